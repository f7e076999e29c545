// The classic print pages of the VAT-7, VAT-7K and VAT-7D declarations up to 2015:
// one page class (TfrmRepVat7Strona) over the report engine, built from a page
// description, a data file per sheet of the official form (druki/*.txt, compiled
// in as resources). A description holds the drawing (frames, shading, lines,
// static texts), one value label per box the system fills (kind, stored column,
// rectangle in mm, alignment, font size) and what a VAT-7K changes on the sheet.
// FillReport copies the stored row into the labels, in full mode or, for the
// pre-printed paper form, values alone shifted by the user's offsets.
//
// A page set is the sheets of one form edition, found by its declaration table;
// DrukujDeklaracjeVat7 reads the stored row of a period from that table and gives
// the filled sheets for the preview. Nothing here shows a window: what the user
// should be told comes back as findings.
#pragma once

#include "platform/report/Report.h"
#include "services/Findings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
class Field;
}

namespace vat7 {

// ---- page descriptions ----------------------------------------------------------

enum class TRodzajPolaDruku : quint8 {
    Tekst,   // the stored text
    Kwota,   // whole units, grouped ("%.0n")
    Kwadrat, // "x" when the logical column is true
    Data,    // dd-mm-yyyy
    Liczba,  // a count printed only when its gate square (argument) is true
    Stawka,  // edition (7): a rate that gates its row (argument: the row's labels)
    TakNie,  // edition (7): square 1 or 2 (argument) of a "T"/other text
};

struct TElementDruku
{
    enum class Typ : quint8 { Ramka, Tlo, Linia, Tekst, Pole };
    Typ typ = Typ::Tekst;
    QString nazwa;
    QRectF rect; // mm in the band; a line runs from topLeft to bottomRight
    double pioro = 0.2;
    QString tekst; // static text or design caption
    report::HAlign wyrownanie = report::HAlign::Left;
    double rozmiar = 10; // pt
    bool pogrubienie = false;
    bool zawijanie = false;
    // Pole
    TRodzajPolaDruku rodzaj = TRodzajPolaDruku::Tekst;
    QString kolumna;  // "Poz_20", "Poz_7_1"
    QString argument; // Liczba: gate column; Stawka: labels of its row; TakNie: "1" or "2"
};

// What a VAT-7K (OKRES "K") changes on a VAT-7 sheet.
struct TZmianaKwartalna
{
    enum class Typ : quint8 { Napis, Zamiana, Przesuniecie };
    Typ typ = Typ::Napis;
    QStringList nazwy; // the labels (several for a move)
    QString tekst;     // Napis: the new caption; Zamiana: the text replaced
    QString zamiennik; // Zamiana: its replacement (first occurrence, exact case)
    double dx = 0;     // Przesuniecie: mm to the right
};

struct TOpisStrony
{
    QString klasa; // "TfrmRepVAT7_V11_1"
    int arkusz = 1;
    int arkuszy = 1;
    std::vector<TElementDruku> elementy; // painting order; value labels fill in this order
    std::vector<TZmianaKwartalna> kwartalne;

    // The value labels, in fill order.
    std::vector<const TElementDruku*> pola() const;
    const TElementDruku* element(const QString& nazwa) const;
};

// Parses a page description. Throws std::invalid_argument naming the line on a
// malformed one.
TOpisStrony CzytajOpisStrony(const QString& tekst);
// The description of a page class, read once from the program's resources (the
// folder of the form's sheets). Throws std::invalid_argument when there is none.
const TOpisStrony& OpisStrony(const QString& klasa, const QString& katalog = QStringLiteral(":/vat7/druki/"));

// ---- print settings -------------------------------------------------------------

struct TUstawieniaDrukuVat7
{
    bool Oryginal = false; // VAT7ORG "T": values only, onto the pre-printed form
    int Lewy1 = 0, Gora1 = 0, Lewy2 = 0, Gora2 = 0; // mm added to the margins
};

// The settings from the year parameters VAT7ORG, VAT7LEWY1, VAT7GORA1, VAT7LEWY2,
// VAT7GORA2 read through param. The offsets are read in pre-printed mode only;
// one that is empty or not a whole number counts as 0 and is reported in uwagi.
TUstawieniaDrukuVat7 UstawieniaDrukuVat7(const std::function<QString(const char*)>& param,
                                         services::Findings& uwagi);
// The same from the open fiscal year's parameters.
TUstawieniaDrukuVat7 UstawieniaDrukuVat7(services::Findings& uwagi);

// ---- the page class ---------------------------------------------------------------

// A printed sheet built from its description: one title band over the printable
// area of an A4 sheet with 10 mm margins, an element per line of the description.
// The forms' own page classes fill its value labels.
class TStronaDruku : public report::Report
{
public:
    explicit TStronaDruku(const TOpisStrony& opis);

    const QString& klasa() const { return opis_.klasa; }
    int arkusz() const { return opis_.arkusz; }
    const TOpisStrony& opis() const { return opis_; }
    report::Element* component(const QString& nazwa) const { return elementy_.value(nazwa, nullptr); }

protected:
    TOpisStrony opis_;
    QHash<QString, report::Element*> elementy_;

private:
    void zbuduj();
};

class TfrmRepVat7Strona : public TStronaDruku
{
public:
    explicit TfrmRepVat7Strona(const TOpisStrony& opis) : TStronaDruku(opis) {}

    // Copies the current row into the value labels and sets which elements print
    // and the margins. VAT-7D sheets never read OKRES. A column the sheet needs and
    // the row lacks throws the dataset's db::Error.
    void FillReport(db::Dataset& wiersz, const TUstawieniaDrukuVat7& ustawienia);

private:
    void ustawKwartalne();
};

// Value texts shared by the printed sheets: an amount rounded half away from zero
// to Miejsc decimals and grouped ("%.0n", "%.2n"); a date as dd-mm-yyyy, empty
// for none.
QString TekstKwotyDruku(double Kwota, int Miejsc);
QString TekstDatyDruku(const db::Field& Pole);

// ---- page sets ----------------------------------------------------------------------

struct TZestawDrukuVat7
{
    QString Tabela;     // the edition's declaration table
    bool Vat7D = false; // VAT-7D sheets (no quarterly captions)
    int Edycja = 0;     // the form's edition: VAT-7 (7)…(15), VAT-7D (1)…(6)
    QStringList Strony; // page classes in sheet order
};

// Every classic page set, VAT-7 editions first.
const std::vector<TZestawDrukuVat7>& ZestawyDrukuVat7();
// The set of a declaration table; nullptr when the table has none.
const TZestawDrukuVat7* ZestawDrukuVat7(const QString& tabela);

// The declaration table of a period up to December 2015 (a quarter named by its
// first month); empty for later periods, which print on the PDF form.
QString TabelaDrukuVat7(int Rok, int Miesiac, bool Kwartalna, bool Vat7D);

// The set's sheets, made and filled from the row one after another.
std::vector<std::unique_ptr<TfrmRepVat7Strona>> PrzygotujStronyVat7(const TZestawDrukuVat7& zestaw,
                                                                     db::Dataset& wiersz,
                                                                     const TUstawieniaDrukuVat7& ustawienia);

struct TDrukVat7
{
    std::vector<std::unique_ptr<TfrmRepVat7Strona>> Strony;
    services::Findings Uwagi; // notes to show; an error when nothing prints
};

// The stored declaration of the period in the edition's table (on "dbFirm" of
// "ssnFirm"), on its sheets with the fiscal year's print settings. Database errors
// go on to the caller; the print query is closed on every path.
TDrukVat7 DrukujDeklaracjeVat7(const QString& tabela, int Rok, int Miesiac);

} // namespace vat7
