// The host services the e-filing library's JPK window asks of the program:
// storage for its window settings, the taxpayer's identification and address,
// the product name, the JPK rights, the choice of server, a direct connection
// in place of a proxy, the program's folder and a few switches.
#pragma once

#include "declarations/jpk/JpkInterfaces.h"

#include <QBuffer>
#include <functional>
#include <memory>

// The settings file of a library window ("…/jpk_ustawienia_przeglad.bin");
// throws EZxError "Nieznany identyfikator okna." for an unknown id.
QString PlikUstawienJPK(std::int32_t IdOkna);

class TZoJPKProxyDirectParamsSupplier final : public TInterfacedObject, public IZxHttpProxyParamsSupplier
{
public:
    bool GetParametry(std::int32_t, TZxShortText<255>& Host, std::uint16_t& Port,
                      TZxShortText<255>& Uzytkownik, TZxShortText<255>& Haslo) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TZoJPKAdmin final : public TInterfacedObject, public IZxJPKAdmin
{
public:
    TZoJPKAdmin();
    ~TZoJPKAdmin() override;

    void ZapiszUstawienia(QIODevice* S, std::int32_t IdOkna) override;
    void UsunUstawienia(std::int32_t IdOkna) override;
    void WczytajUstawienia(QIODevice* S, std::int32_t IdOkna) override;
    std::uint8_t GetRodzajSystemu() override { return 4; }
    void PustaOperacja() override {}
    void GetPodmiot(TZxJPKPodmiot& P) override;
    void GetNazwaSystemu(TZxShortText<32>& Nazwa) override;
    bool MaPrawo128() override { return prawo(128); }
    bool MaPrawo129() override { return prawo(129); }
    bool MaPrawo130() override { return prawo(130); }
    bool MaPrawo131() override { return prawo(131); }
    bool MaPrawo132() override { return prawo(132); }
    quintptr GetUchwytAplikacji() override;
    QIODevice* GetIkona() override;
    bool CzySerwerProdukcyjny() override;
    void GetParametryProxy(ZxPtr<IZxHttpProxyParamsSupplier>& P) override;
    void GetFolderProgramu(QString& Folder) override;
    std::int32_t InicjujFiltr(std::uint8_t* Filtr) override;
    bool CzyOpcja(const QString& Nazwa) override;

    // The tax office code of a postal code when the firm has none stored (the
    // e-filing library's answer); the window layer fills it.
    static std::function<QString(const QString& KodPocztowy)>& KodUrzeduZPocztowego();

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    static bool prawo(int Numer);
    void budujPodmiot();

    TZxJPKPodmiot podmiot_{};
    std::unique_ptr<QBuffer> ikona_;
    ZxPtr<IZxHttpProxyParamsSupplier> proxy_;
};
