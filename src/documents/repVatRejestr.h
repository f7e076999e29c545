// The VAT register printouts of entries from May 2004 on: the sales register by
// rates, the purchase register by kinds and the purchase register by rates. They
// differ only in data: which amounts an entry gives per column (the rules below)
// and where the texts and amounts of an entry stand on the page (a layout
// table). One report class prints any layout on the common base TqrtVATBase,
// which keeps the page sums, the carried sums and the running totals.
#pragma once

#include "documents/qrtVATBase.h"

#include <QList>
#include <QStringList>
#include <QVector>

namespace db {
class Dataset;
}

// Columns of the registers by rates (sales and purchases share the numbering;
// the flat-rate columns stay zero in sales).
namespace VatKol {
enum : int {
    Brutto = 1,
    Netto = 2,
    Vat = 3,
    N22 = 4,
    V22 = 5,
    N7 = 6,
    V7 = 7,
    N3 = 8,
    V3 = 9,
    NR5 = 10,
    VR5 = 11,
    N0 = 12,
    Zw = 13,
    Np = 14,
    NR6 = 15,
    VR6 = 16,
    N23 = 17,
    V23 = 18,
    N8 = 19,
    V8 = 20,
    NR7 = 21,
    VR7 = 22,
    N5 = 23,
    V5 = 24,
    N4 = 25,
    V4 = 26,
    Marza = 27,
    Count = 27
};
}

// Columns of the purchase register by kinds: kind k (1..5) has its net at
// RodzNetto(k) and its VAT next to it.
namespace VatRodzKol {
enum : int { Brutto = 1, Netto = 2, Vat = 3, KorNetto = 14, KorVat = 15, Marza = 16, Count = 16 };
constexpr int RodzNetto(int k)
{
    return 2 + 2 * k;
}
} // namespace VatRodzKol

// Columns of the registers of entries before May 2004 (the rate set of that
// time, ids up to 100). Sales, sheet A: gross, net, VAT, 22 %, 7 %, export 0 %
// and of it art. 21d, domestic 0 %, exempt.
namespace VatStareSprzKol {
enum : int {
    Brutto = 1,
    Netto = 2,
    Vat = 3,
    N22 = 4,
    V22 = 5,
    N7 = 6,
    V7 = 7,
    Eksport = 8,
    Art21d = 9,
    Kraj0 = 10,
    Zw = 11,
    Count = 11
};
}
// Purchases: gross, then net and VAT of fixed assets for taxed sales, for taxed
// and exempt sales, other purchases for taxed sales, for taxed and exempt sales,
// and untaxed purchases or those without deduction.
namespace VatStareZakKol {
enum : int { Brutto = 1, StOpod = 2, StOpodZw = 4, PozOpod = 6, PozOpodZw = 8, Nieopod = 10, Count = 11 };
}

// One rate row of an entry as the printouts read it.
struct TVatStawkaWiersz
{
    int IdStawki = 0;
    double Wartosc = 0; // the rate's value
    double Netto = 0;
    double Vat = 0;
};

// The rate rows of the entry the rate-row list holds (IDSTAWKI, stawkawartosc,
// KWOTANETTO, KWOTAVAT).
QList<TVatStawkaWiersz> VatStawkaWiersze(db::Dataset& Pozycje);

// The net and VAT column of a rate row in the registers by rates (0: none);
// flat rates have columns only in purchases (Ryczalty).
struct TVatStawkaKolumny
{
    int Netto = 0;
    int Vat = 0;
};
TVatStawkaKolumny VatStawkaKolumny(int IdStawki, double Wartosc, bool Ryczalty);

// An entry's amounts per column (index 0 unused; Out is resized), every addition
// rounded to 2 decimals.
void VatKwotyStawki(const QList<TVatStawkaWiersz>& Wiersze, double Marza, bool Ryczalty,
                    QVector<double>& Out);
void VatKwotyRodzaje(int Rodzaj, const QList<TVatStawkaWiersz>& Wiersze, double Marza, QVector<double>& Out);
// Before May 2004. Sales return the count of rows of rates other than 1 to 6
// (printed on the sheet of other rates).
int VatKwotySprzedazStare(const QList<TVatStawkaWiersz>& Wiersze, QVector<double>& Out);
void VatKwotyZakupStare(int Rodzaj, const QList<TVatStawkaWiersz>& Wiersze, QVector<double>& Out);

// "Lp" and the other texts of an entry's row.
enum class TVatTekst : quint8 {
    Lp,
    SymbolNumer,
    NumerDow,
    NazwaUslugi,
    TypDowodu,     // the code ("RO", "VAT_RR", ...)
    TypDowoduOpis, // as the browser displays it
    Procedury,     // a long list broken after 15 characters
    ProceduryCale, // as stored
    Gtu,           // without "GTU_", broken after 16 characters
    DataWyst,
    DataVat,
    Nazwa,
    Nip,
    Adres,
    AdresStary,     // the four parts joined by blanks (sales before May 2004)
    KorektaNumerDow // "K" for a correction, then the invoice number
};
// The text for the current entry of the list (Lp given by the caller).
QString VatTekstWpisu(TVatTekst Kind, db::Dataset& Rejestr, QChar Strona, int Lp);
// A text longer than Width broken by a blank after its first Width characters.
QString VatZlamany(const QString& Text, int Width);

// The layout of one register printout.
struct TVatUklad
{
    enum class Kwoty : quint8 {
        SprzedazStawki,
        ZakupStawki,
        ZakupRodzaje,
        SprzedazStare,
        ZakupStary,
        InneStawki
    };
    struct Tekst
    {
        TVatTekst Kind;
        double X;
        double Width;
        int Line;
        bool Right = false;
    };
    // A column of amounts, up to four lines one above the other; 0: an empty line.
    struct Blok
    {
        QStringList Naglowek; // printed above the column, line by line
        int Kolumny[4];
        bool ZawszeWSumie = false; // the sum rows print 0,00 (else nothing for zero)
        int TylkoVat = 0;          // a column printed as its VAT alone
    };
    QString Tytul;
    QChar Strona;
    Kwoty Rodzaj;
    int Kolumny;                                // summed columns
    int Linie;                                  // lines of an entry's row
    QList<std::pair<QString, QRectF>> Naglowki; // titles of the text columns (mm)
    QList<Tekst> Teksty;
    double KwotyX;     // where the amount columns start (mm)
    QList<Blok> Bloki; // the amount columns, left to right
};

const TVatUklad& UkladSprzedazStawki();
const TVatUklad& UkladZakupRodzaje();
const TVatUklad& UkladZakupStawki();
const TVatUklad& UkladSprzedazStare();
const TVatUklad& UkladZakupStary();

// A register printout of one layout over the browser's lists.
class TqrtVATRejestr : public TqrtVATBase
{
public:
    explicit TqrtVATRejestr(const TVatUklad& Uklad);
    const TVatUklad& Uklad;

    // The texts of the entry being printed, one per text cell, and its amounts'
    // texts by column.
    QStringList Teksty;
    QStringList KwotyTeksty;
    // Rows of rates other than 1 to 6 met since the report started (sales
    // before May 2004).
    int InneStawki = 0;
    // Sheet B: the rates of its columns, left to right (by name and value, as
    // rates of two years meet in one list).
    QList<std::pair<QString, double>> KolumnyStawek;

    static constexpr double kLinia = 3; // mm a line of an entry's row

private:
    QStringList komorki_; // the texts of a column, line by line
    QList<std::pair<report::ExprText*, QList<int>>> komorkiEl_;
    QList<std::pair<report::ExprText*, int>> kwotyEl_;
};

class TqrtVATSprzedazStawki : public TqrtVATRejestr
{
public:
    TqrtVATSprzedazStawki() : TqrtVATRejestr(UkladSprzedazStawki()) {}
};

class TqrtVATZakupRodz : public TqrtVATRejestr
{
public:
    TqrtVATZakupRodz() : TqrtVATRejestr(UkladZakupRodzaje()) {}
};

class TqrtVATZakupStawki : public TqrtVATRejestr
{
public:
    TqrtVATZakupStawki() : TqrtVATRejestr(UkladZakupStawki()) {}
};

// The sales register before May 2004, sheet A (the rates of that time).
class TqrtVATSprzedazStare : public TqrtVATRejestr
{
public:
    TqrtVATSprzedazStare() : TqrtVATRejestr(UkladSprzedazStare()) {}
};

// The purchase register before May 2004.
class TqrtVATZakupStary : public TqrtVATRejestr
{
public:
    TqrtVATZakupStary() : TqrtVATRejestr(UkladZakupStary()) {}
};

// The rates of the sheet of other rates: the browser's rates with an id above 6.
struct TVatInnaStawka
{
    QString Nazwa;
    double Wartosc = 0;
};

// Sheet B of the sales register before May 2004: a net and a VAT column for
// each other rate (room for 15; further rates are left out), one row per entry
// numbered as on sheet A.
struct TVatUkladInne
{
    TVatUklad UkladInne;
};
class TqrtVATSpInneStawki : private TVatUkladInne, public TqrtVATRejestr
{
public:
    explicit TqrtVATSpInneStawki(const QList<TVatInnaStawka>& Stawki);
    static constexpr int kMaxStawek = 15;
};
