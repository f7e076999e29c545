// The warehouse and sales module's import (module 3): its routine turns the
// picked sales invoices and corrections of every warehouse into posting rows
// (the contractor's receivable, the sale by VAT rate, the VAT, the cost of the
// goods issued), valued again from their lines, on the accounts the module keeps
// per warehouse and per contractor; its engine enters them with the common
// algorithm and adds to each sale a sales VAT register entry with one amount row
// per rate, the contractor's data on the document, the payment date on the
// settlement items, and the checks of the register against the postings, of the
// cost circle and of the balance before the document is written.
//
// The VAT rates: the module's rate codes mapped to the year's rates (with the
// change of the rate set on 1 May 2004), and the user rates made on the way.
// The checks only read what they are given and return findings; the engine
// decides what blocks a document.
#pragma once

#include "exchange/EksportBase.h"
#include "services/Findings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Database;
}

// Rate codes of the warehouse module as its sale rows carry them.
enum TKodStawkiWH : int {
    kwh22 = 1,
    kwh7 = 2,
    kwh0Kraj = 3,    // until 30 April 2004
    kwh0Eksport = 4, // until 30 April 2004
    kwhZw = 6,
    kwh0 = 8, // from 1 May 2004
    kwhDodatkowa1 = 17,
    kwhDodatkowa2 = 18,
};

// The first day of the rate set in force from 1 May 2004.
inline QDate DataZmianyStawek() { return QDate(2004, 5, 1); }

// The warehouse codes' rates of the year, and the user rates a run makes.
class TdmStawkiVat
{
public:
    struct TStawkaUzytkownika
    {
        int Id = 0;
        int Kod = 0; // warehouse code it is bound to; 0 while unbound
        bool Nowa = false;
        int Wartosc = 0; // per cent
    };

    explicit TdmStawkiVat(db::Database& Rok) : rok_(Rok) {}

    // The user rates of the year's old list (R00026QZ), none bound yet.
    void WczytajStawki();
    // The rate id of code Kod with rate value Wartosc on tax date DataPodat; 0 and
    // Komunikat (Blad set) when the code is not allowed on that date. Dodano: a
    // new user rate was made (written by ZapiszNoweStawki). Throws db::Error
    // when no id can be drawn.
    int ZnajdzStawke(int Kod, bool& Blad, QString& Komunikat, bool& Dodano, const QDate& DataPodat,
                     double Wartosc);
    // Writes every new user rate in a transaction of its own; the caller is in none.
    void ZapiszNoweStawki();

    const QList<TStawkaUzytkownika>& Stawki() const { return stawki_; }

private:
    db::Database& rok_;
    QList<TStawkaUzytkownika> stawki_;
};

// ---- the end-of-document checks ----------------------------------------------------------

// One posting as the checks see it; the flags come from the chart of accounts.
struct TWHDekret
{
    QString KontoWn, KontoMa;
    double Kwota = 0;
    bool VatWn = false, VatMa = false;   // the account's VAT flag is "T"
    bool PozaWn = false, PozaMa = false; // an off-balance account
};

// One VAT register entry with the sums of its rate rows.
struct TWHWpisVat
{
    QChar Typ = u'S'; // "S" a sale, anything else a purchase
    QDate DataVat;
    double Netto = 0, Vat = 0;
};

// The year parameters the checks read.
struct TWHParametryKontroli
{
    QString VatNalez, VatNalezNast, VatNalicz, VatNaliczNast;
    bool ZgodnoscVat = false;   // WPROZGOVAT
    bool ZgodnoscNetto = false; // WPROZGONETTO
    QString KragWyw, KragZam;
    bool KragZgodnosc = false; // KRAGZGO

    // The logged-in year's parameters.
    static TWHParametryKontroli zRoku();
};

// The register's totals by kind (VAT or net) and period.
struct TWHSumyRejestru
{
    double SprzedazOkres = 0, SprzedazNast = 0, ZakupOkres = 0, ZakupNast = 0;
};
// An entry dated after the booking date in another month counts as next months.
TWHSumyRejestru SumujRejestrVat(const QList<TWHWpisVat>& Wpisy, bool Vat, const QDate& DataKs);

// The postings on a VAT account parameter (its account or any sub-account):
// output VAT counted on the credit side less the debit side, input VAT the other way.
double SumujKontoVat(const QList<TWHDekret>& Dekrety, const QString& Konto, bool Nalezny);
// The amounts posted on the chart's VAT-flagged accounts, by side.
struct TWHSumyNetto
{
    double Wn = 0, Ma = 0;
};
TWHSumyNetto SumujKontaVatNetto(const QList<TWHDekret>& Dekrety);
// The amounts whose account on the side (debit when Wn) matches the mask; 0 for no mask.
double SumujKontoMaska(const QList<TWHDekret>& Dekrety, const QString& Maska, bool Wn);

// The four checks in their order. Each failing comparison is one error finding
// (keys of the documents engine: kwoty-vat, kwoty-netto, krag-bilans,
// suma-wn-ma, suma-pozabilansowe); the VAT and net findings come only when
// their parameter switches them on, the cost circle's when KRAGZGO does, the
// balance's always.
services::Findings KontrolaDokumentuWH(const QList<TWHDekret>& Dekrety, const QList<TWHWpisVat>& Wpisy,
                                       const QDate& DataKs, const TWHParametryKontroli& P);

// ---- the routine and the engine -----------------------------------------------------------

// The grid of the warehouse documents in the run's selection, and a document's
// key there: the warehouse number and the document's ID, "3/17", as the
// selection window keys them. A warehouse whose accounts are missing is put to
// UzupelnijKontaMagazynu (ModulWH.h).
inline const QString kSiatkaFakturWH = QStringLiteral("WHFaktury");
QString KluczFakturyWH(int Magazyn, int Id);

// One sales document of a warehouse as the walk meets it.
struct TFakturaWH
{
    int Magazyn = 0;
    int Id = 0;
    QString Numer;
    QDateTime Data;
};
// The sales documents of every warehouse of the module's firm folder (Modul), by
// warehouse number, then in the module's order (number, date, ID). Warehouse
// folders under Root that cannot be opened add nothing.
QList<TFakturaWH> ListaFakturWH(db::Database& Modul, const QString& Root, int Firma);

// The turnover of a sale row by warehouse rate code, in the order its amount
// rows are made (a zero rate by the change of the rate set on its tax date).
struct TObrotStawki
{
    int Kod = 0;
    double Netto = 0, Vat = 0, Stawka = 0;
};
QList<TObrotStawki> ObrotyWiersza(const TWzorRow& Row);

class TEksportWH : public TEksportBase
{
public:
    explicit TEksportWH(const QString& User);
    ~TEksportWH() override;

    // The sales register (R00019QZ) the entries go to, chosen in the dialog.
    int IdRejestruSprzedazy = 0;
    void SetRejestr(int Id) { IdRejestruSprzedazy = Id; }

    // An information box of the walk (windows); empty: the report line alone.
    std::function<void(const QString& Tekst)> PokazInformacje;

    // The module routine: walks the picked documents, makes their rows and
    // enters them; false when the walk ended on a failure.
    bool ExportWH();

    void BeforeExport(QString& Error) override;
    void AfterExport(QString& Summary) override;
    void ImportToQZ(QString& Errors) override;

    // Counters of the last walk.
    int Wybrane = 0, Wyeksportowane = 0, Pominiete = 0, Wiersze = 0;

    TdmStawkiVat* Stawki() { return stawki_.get(); }

protected:
    QString KodDekretu() const override { return QStringLiteral("RWH"); }
    QDate DataPlatnosci(const TWzorRow& Row) const override { return Row.DATA_PLATN; }
    void NowyDokument(TDokumentImportu& D, const TWzorRow& Row) override;
    void PoDekrecie(TDokumentImportu& D, const TWzorRow& Row, QStringList& Bledy) override;
    void KoniecDokumentu(TDokumentImportu& D, QStringList& Bledy) override;

private:
    // Adds one amount row to the entry; false with Komunikat when the rate is refused.
    bool DodajPozycjeVat(int IdVatRej, int Kod, QString& Komunikat, double Vat, double Netto, const QDate& DataPodat,
                         double Stawka);

    std::unique_ptr<TdmStawkiVat> stawki_;
    std::unique_ptr<db::ChangeLog> vat_, vatPoz_;
    // The year's check parameters, read once a run.
    std::unique_ptr<TWHParametryKontroli> parametry_;
};

// Registers the routine of module 3 with the engine.
void RegisterEksportWH();
