// The printed sheets of VAT-UE and VAT-UEK of form versions 1 to 3 (periods up to
// 2016): the classic page class over the report engine (vat7::TStronaDruku), one
// page description per sheet (vateu/druki/*.txt, compiled in as resources).
//
// VAT-UE prints its two main sheets and, per kind of row that the main form could
// not hold, numbered two-sheet attachments (VAT-UE/A, /B, /C) that take the rows
// on. VAT-UEK has no attachments: its two-sheet form is printed again, numbered
// "i/n", until every part's rows are out, each part continuing where it stopped.
// Full mode draws the sheet; with the year parameter VATUEORG "T" only the values
// print, shifted by VATUELEWY1/VATUEGORA1, onto the pre-printed form.
//
// Value labels are tied to the data by name: qrlPoz_{n} is the header column
// Poz_{n}; on an attachment qrlPoz_{L}_{r}_{c} is column Poz_{c} of its r-th row;
// on a correction qrlPoz_{P}_{B|J}_{c}{r} is the filed (B) or correct (J) side of
// row r of part P. Nothing here shows a window: notes come back as findings.
#pragma once

#include "declarations/vat7/Vat7Druk.h"
#include "declarations/vateu/VatUELista.h"
#include "services/Findings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TUstawieniaDrukuVatUE
{
    bool Oryginal = false; // VATUEORG "T": values only, onto the pre-printed form
    int Lewy = 0, Gora = 0; // mm added to the left and top margins of every sheet
};

// The settings from the year parameters VATUEORG, VATUELEWY1, VATUEGORA1 read
// through param. In pre-printed mode an offset that is not a whole number (an
// empty one too) stops the printout: nullopt, with the error in F.
std::optional<TUstawieniaDrukuVatUE> UstawieniaDrukuVatUE(const std::function<QString(const char*)>& param,
                                                          services::Findings& F);
// The same from the open fiscal year's parameters.
std::optional<TUstawieniaDrukuVatUE> UstawieniaDrukuVatUE(services::Findings& F);

// What a sheet is within its form.
enum class TArkuszVatUE : quint8 { Glowny1, Glowny2, Zalacznik1, Zalacznik2, Korekta1, Korekta2 };

class TfrmRepVatUEStrona : public vat7::TStronaDruku
{
public:
    // Wersja: the VAT-UE/VAT-UEK form version (1-3) the sheet belongs to.
    TfrmRepVatUEStrona(const QString& Klasa, int Wersja, TArkuszVatUE Arkusz);

    int Wersja() const { return wersja_; }
    TArkuszVatUE Arkusz() const { return arkusz_; }
    // Version 1: amounts in whole zloty (else with grosze unless pre-printed).
    bool PelneZlote = false;

    // A main-form sheet: from the header's current row. The second sheet of an
    // attachment: Data are its rows, taken from the current one on.
    void FillReport(db::Dataset& Data, const TUstawieniaDrukuVatUE& U);
    // First sheet of an attachment: the heading, its number, and the rows from the
    // current one of Rows on; Rows is left after the last row used.
    void FillReport(int Number, db::Dataset& Header, db::Dataset& Rows, const TUstawieniaDrukuVatUE& U);
    // A correction sheet, once per part it holds (FirstPart: the first of them),
    // Rows filtered to that part. Position: 0 from the first row, a row's ID after
    // that row, -1 the part is finished; updated. CopyText ("2/3") is printed on
    // sheet 1 only.
    void FillReport(const QString& CopyText, int& Position, db::Dataset& Header, db::Dataset& Rows, bool FirstPart,
                    const TUstawieniaDrukuVatUE& U);

    // The parts whose rows a correction sheet holds, in fill order ("CD").
    QString Czesci() const;
    // The row numbers of part P (or of an attachment, P 0) on this sheet.
    std::vector<int> Wiersze(QChar P = QChar()) const;

private:
    void tryb(const TUstawieniaDrukuVatUE& U);
    void naglowek(db::Dataset& Header, const QString& Numer, const TUstawieniaDrukuVatUE& U);
    void wierszeZalacznika(db::Dataset& Rows, const TUstawieniaDrukuVatUE& U);
    void czescKorekty(QChar P, int& Position, db::Dataset& Rows, const TUstawieniaDrukuVatUE& U);
    QString kwota(const db::Field& f, const TUstawieniaDrukuVatUE& U, bool PustaGdyZero) const;
    void ustaw(const vat7::TElementDruku& p, const db::Field& f, const TUstawieniaDrukuVatUE& U, bool PustaGdyZero);

    int wersja_;
    TArkuszVatUE arkusz_;
    bool trybUstawiony_ = false;
};

// ---- page sets ------------------------------------------------------------------------

struct TZestawDrukuVatUE
{
    bool Korekta = false; // VAT-UEK
    int Wersja = 0;
    QString Naglowek, Wiersze; // the version's tables
    QStringList Glowne;         // the two sheets of the form
    // VAT-UE: the attachment's two sheets per kind of row (RODZAJ 1, 2, 3).
    std::vector<QStringList> Zalaczniki;
    int WierszeKopii = 0; // VAT-UEK: rows of each part on one copy of the form
};

const std::vector<TZestawDrukuVatUE>& ZestawyDrukuVatUE();
const TZestawDrukuVatUE& ZestawDrukuVatUE(bool Korekta, int Wersja);

using TStronyVatUE = std::vector<std::unique_ptr<TfrmRepVatUEStrona>>;

// The sheets of a declaration of version Wersja for year Rok, made and filled in
// print order from its header row and its rows (Rows is filtered by RODZAJ here).
TStronyVatUE PrzygotujStronyVatUE(int Wersja, int Rok, db::Dataset& Header, db::Dataset& Rows,
                                  const TUstawieniaDrukuVatUE& U);
TStronyVatUE PrzygotujStronyVatUEK(int Wersja, int Rok, db::Dataset& Header, db::Dataset& Rows,
                                   const TUstawieniaDrukuVatUE& U);

struct TDrukVatUE
{
    TStronyVatUE Strony;
    services::Findings Uwagi; // an error when nothing prints
};

// The stored VAT-UE or VAT-UEK of a period before 2017 on its sheets, with the
// fiscal year's print settings. Database errors go on to the caller; the print
// queries are closed on every path.
TDrukVatUE DrukujVatUEStara(const TOkresUE& Okres);
TDrukVatUE DrukujVatUEKStara(const TOkresUE& Okres);
