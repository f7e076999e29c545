// The VAT register data source of JPK_VAT and JPK_V7M/JPK_V7K: every sale and
// purchase entry of the registers whose VAT date lies in the period, from the
// logged-in fiscal year and then from the year before it, with the amounts put
// by the entry's kind (RODZAJ) and rate, and the GTU and procedure numbers of
// each row. Rows are read in pages by key (VAT date, document, entry), so a
// month of any size is never held in memory at once and no statement stays
// open between the library's calls. Also the period check shared with the
// books source (TZoJPKZrodloDanychRokRobrotowy).
#pragma once

#include "declarations/jpk/JpkInterfaces.h"
#include "declarations/jpk/ZoJPKPolaczenia.h"
#include "documents/RegulyVat.h"

#include <QDate>
#include <QHash>
#include <QVector>

#include <memory>
#include <vector>

namespace db {
class Statement;
}

class TZoJPKZrodloDanychRokRobrotowy : public TInterfacedObject, public virtual IZxJPKZrodloDanychRokObrotowy
{
public:
    bool SprawdzZakres(const TZxJPKOkres& O, TZxShortText<255>& Pole, TZxShortText<255>& Komunikat) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// The numbers of the GTU or procedure codes of the rows delivered, by row key.
class TZoRejestrVatLista
{
public:
    virtual ~TZoRejestrVatLista() = default;
    virtual int Kod(const QString& Kod, const QString& Strona) const = 0;
    void Zapisz(std::int32_t Klucz, const QString& Lista, const QString& Strona);
    bool Wypelnij(IZxJPKRejestrVatSlownik* S, std::int32_t Klucz) const;
    bool Istnieje(std::int32_t Klucz) const { return lista_.contains(Klucz); }
    QString GetTekst(std::int32_t Klucz) const { return lista_.value(Klucz); }

private:
    QHash<std::int32_t, QString> lista_;
};

class TZoRejestrVatListaGTU final : public TZoRejestrVatLista
{
public:
    int Kod(const QString& Kod, const QString& Strona) const override;
};

class TZoRejestrVatListaProcedur final : public TZoRejestrVatLista
{
public:
    int Kod(const QString& Kod, const QString& Strona) const override;
};

class TZxJPKRejestrVatSlownik final : public TInterfacedObject, public IZxJPKRejestrVatSlownik
{
public:
    void Wyczysc() override { wartosci_.clear(); }
    void Dodaj(std::int32_t V) override { wartosci_ << V; }
    bool Zawiera(std::int32_t V) override { return wartosci_.contains(V); }
    QVector<std::int32_t> Wartosci() override { return wartosci_; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    QVector<std::int32_t> wartosci_;
};

// The source document type code of a document's TYP_DOK.
std::int32_t TypDokumentuJPK(const QVariant& TypDok);
// "ULICA DOM, KOD MIEJSCOWOSC" as the registers build it.
QString AdresKontrahentaJPK(const QString& Ulica, const QString& Dom, const QString& Kod,
                            const QString& Miejscowosc);

class TZoJPKDaneEVAT final : public TZoJPKZrodloDanychRokRobrotowy,
                             public IZxJPKZrodloEVAT,
                             public IZxJPKDaneEVAT
{
public:
    // Procent: the sale coefficient in percent (purchases of kinds 3 and 4).
    TZoJPKDaneEVAT(IZoJPKPolaczenia* Polaczenia, int Procent);
    ~TZoJPKDaneEVAT() override;

    bool SprawdzZakres(const TZxJPKOkres& O, TZxShortText<255>& Pole, TZxShortText<255>& Komunikat) override
    {
        return TZoJPKZrodloDanychRokRobrotowy::SprawdzZakres(O, Pole, Komunikat);
    }
    bool OtworzSprzedaz(double DataOd, double DataDo) override;
    bool NastepnaSprzedaz(TZxJPKWierszSprzedazy& R) override;
    bool OtworzZakup(double DataOd, double DataDo) override;
    bool NastepnyZakup(TZxJPKWierszZakupu& R) override;
    bool GetGTU(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S) override;
    bool GetProcedury(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S) override;

    int PoprzedniRok() const { return poprzedniRok_; }
    // Rows read per page (tests make it small to cross page ends).
    static int& RozmiarStrony();

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

public:
    struct Wiersz;
    struct Kursor;

private:
    bool otworz(const QString& Strona, double DataOd, double DataDo);
    const Wiersz* nastepny(const QString& Strona, int& Liczba);
    // The next row of a side into a cleared record (no-value fields -1, the side's row count set); nullptr at
    // the end.
    template <class TRekord> const Wiersz* nastepnyRekord(TRekord& R, const QString& Strona);
    std::vector<TWierszStawkiVat> stawki(std::int64_t IdWpisu);
    TSumyVat sumuj(QChar Strona, const Wiersz& W) const;

    ZxPtr<IZoJPKPolaczenia> polaczenia_;
    double wspolczynnik_;
    std::int32_t numer_ = 0;
    int rok_ = -1;
    int poprzedniRok_ = -1;
    std::unique_ptr<Kursor> sprzedaz_[2];
    std::unique_ptr<Kursor> zakup_[2];
    std::unique_ptr<db::Statement> sumySt_;
    std::int32_t sumyPokolenie_ = -1;
    TZoRejestrVatListaGTU gtu_;
    TZoRejestrVatListaProcedur procedury_;
};
