// The JPK data provider the e-filing library receives when its JPK window opens:
// the firm, the settings service, the data sources, the declaration-part lookup,
// the currencies, and the register of JPK files made and sent (table plikiJPK
// with the files in the firm's JPK folder). Also the register browser
// (TZoPliki) and the currency list (TZoJPKWaluty) it hands out.
#pragma once

#include "declarations/jpk/JpkInterfaces.h"
#include "declarations/jpk/ZoJPKPolaczenia.h"

#include <QDate>

#include <memory>

namespace db {
class Statement;
}

// The product name the library shows; also the settings service's.
QString NazwaSystemuJPK();

class TZoJPKDane final : public TInterfacedObject, public IZxJPKDane
{
public:
    // Connects the JPK connections; throws EZxError with kNiePolaczonoJPK.
    TZoJPKDane();
    ~TZoJPKDane() override;

    void GetAdmin(ZxPtr<IZxJPKAdmin>& Admin) override;
    void GetPliki(ZxPtr<IZxPliki>& Pliki) override;
    std::int32_t GetWersjaDostawcy() override { return 1; }
    void GetDaneFirmy(TZxJPKFirma& F) override { GetFirma(F); }
    void GetFirma(TZxJPKFirma& F) override;
    void GetWaluty(ZxPtr<IZxJPKWaluty>& W) override;
    void GetZrodloNieobslugiwane1(ZxPtr<IUnknown>&) override { nieobslugiwane(); }
    void GetZrodloNieobslugiwane2(ZxPtr<IUnknown>&) override { nieobslugiwane(); }
    void GetZrodloNieobslugiwane3(ZxPtr<IUnknown>&) override { nieobslugiwane(); }
    void GetZrodloNieobslugiwane4(ZxPtr<IUnknown>&) override { nieobslugiwane(); }
    void GetZrodloNieobslugiwane5(ZxPtr<IUnknown>&) override { nieobslugiwane(); }
    void GetZrodloVat(ZxPtr<IZxJPKZrodloEVAT>& Z) override;
    void GetZrodloVat7(ZxPtr<IZxJPKZrodloEVAT>& Z) override;
    void GetZrodloNieobslugiwane6(ZxPtr<IUnknown>&) override { nieobslugiwane(); }
    void GetZrodloKR(ZxPtr<IZxJPKDaneKR>& Z) override;
    bool DodajPlik(TZxJPKPlik& P, QIODevice* Tresc) override;
    bool UsunPlik(std::int32_t Id) override;
    bool GetPlik(std::int32_t Id, TZxJPKPlik& P) override;
    bool ZmienPlik(std::int32_t Id, TZxJPKPlik& P) override;
    bool GetTrescPliku(std::int32_t Id, QIODevice* S) override;
    bool GetKomunikaty(std::int32_t Id, QIODevice* S) override;
    bool GetUPO(std::int32_t Id, QIODevice* S) override;
    bool ZapiszWyslanie(std::int32_t Id, IZxJPKStatusWysylki* W) override;
    bool ZapiszStatus(std::int32_t Id, IZxJPKStatusWysylki* W) override;
    bool ZapiszStatusPliku(std::int32_t Id, std::uint8_t Status, double DataZmiany,
                           const TZxShortText<255>& Kod, const TZxShortText<255>& Opis, QIODevice* Komunikaty,
                           QIODevice* UPO) override;
    void GetNazwaSystemu(QString& Nazwa) override { Nazwa = NazwaSystemuJPK(); }
    std::int32_t GetMaxCelZlozenia(std::uint8_t K, std::int32_t Wersja, const TZxJPKOkres& O) override;
    std::int32_t GetWersjaSystemowa(std::uint8_t K, std::int32_t Wersja, const TZxJPKOkres& O) override;
    void GetIdentyfikatoryPlikow(QVector<std::int32_t>& Ids) override;
    void GetDeklaracje(ZxPtr<IZxJPKDeklaracje>& D) override;
    void GetBrak(ZxPtr<IUnknown>& B) override { B.reset(); }

    IZoJPKPolaczenia& Polaczenia() { return *polaczenia_; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    [[noreturn]] static void nieobslugiwane();
    QString sciezkaPliku(std::int32_t Id);
    void zapiszStatus(std::int32_t Id, IZxJPKStatusWysylki* W, bool wyslanie);

    ZxPtr<IZoJPKPolaczenia> polaczenia_;
    ZxPtr<IZxJPKAdmin> admin_;
};

// Fills the firm block of a record from the session's firm (bytes 151 to 203 stay).
void WypelnijFirmeJPK(TZxJPKFirma& F);
// Fills a register record from a row of plikiJPK selected with the register's
// columns (see TZoPliki); the firm block as GetFirma.
void WypelnijPlikJPK(db::Statement& Row, TZxJPKPlik& P, bool ZWersjaSystemowa);

class TZoPliki final : public TInterfacedObject, public IZxPliki
{
public:
    explicit TZoPliki(IZoJPKPolaczenia* Polaczenia);
    ~TZoPliki() override;

    bool Otworz(std::uint8_t K, std::int32_t Od, std::int32_t Do, std::int32_t) override;
    double GetNastepnyKoniecOkresu(std::uint8_t K) override;
    void GetKontakt(std::uint8_t K, std::int32_t, TZxShortText<255>& Email,
                    TZxShortText<255>& Telefon) override;
    bool Nastepny(TZxJPKPlik& P) override;
    std::int32_t GetFiltr(TZxShortText<255>& F) override
    {
        F.clear();
        return 0;
    }
    void Zamknij() override;

    // The day the next end of period is counted from (today unless a test says otherwise).
    QDate Dzis;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    ZxPtr<IZoJPKPolaczenia> polaczenia_;
    // The register is small: read whole at Otworz, so no statement stays open.
    QVector<TZxJPKPlik> lista_;
    int pozycja_ = 0;
    std::uint8_t kategoria_ = 0;
};

class TZoJPKWaluty final : public TInterfacedObject, public IZxJPKWaluty
{
public:
    bool Otworz() override;
    bool Nastepny(TZxJPKWaluta& W) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    QVector<QPair<int, QString>> waluty_;
    int pozycja_ = 0;
};
