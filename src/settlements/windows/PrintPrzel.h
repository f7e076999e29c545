// The transfer printer: lays a transfer order out on one of the five layouts of
// the Polish bank form "Polecenie przelewu / wpłata gotówkowa". Two draw the whole
// form on plain paper (ordinary and tax-office transfer, two or four copies), three
// print only the data into the boxes of pre-printed forms. The layouts differ in
// data only (paper, copies, positions and pitches of the boxes, fallbacks), so one
// builder serves them all. Account numbers, amounts and the tax fields go one
// character per box.
#pragma once

#include "settlements/Przelew.h"

#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

namespace report {
class Report;
}

enum TPrintKind { pkStandard, pkStandardOrg, pkStandardOrgUpr, pkPodatkowy, pkPodatkowyOrg };
enum TPrintDate { pdBrak, pdOstatniOdcinek, pdWszystkieOdcinki };
enum TLiczbaOdcinkow { loDwa, loCztery };

// What decides the look of a printed transfer.
struct TUstawieniaPrzelewu
{
    TPrintKind PrintKind = pkStandard;
    TLiczbaOdcinkow LiczbaOdcinkow = loDwa;
    TPrintDate PrintDate = pdBrak;
    bool AllowGray = true;
    bool PrintAddresses = false;
    double MoveRight = 0; // mm, pre-printed forms only
    double MoveDown = 0;
};

// A row of boxes: the first box's top left corner, the pitch, the number of boxes.
struct TPrzelBoxes
{
    double x = 0, y = 0, pitch = 0;
    int count = 0;
};
// Two text lines at x, one below the other.
struct TPrzelLines
{
    double x = 0, y1 = 0, y2 = 0;
};

// One layout as data (mm from the top left corner of its band).
struct TPrzelLayout
{
    TPrintKind kind = pkStandard;
    bool plainPaper = true;
    bool landscape = false;
    double top = 10, left = 10, right = 10, bottom = 10;
    double bandWidth = 190, bandHeight = 121.7;
    // Pre-printed forms: where each copy of the one band lies.
    std::vector<QPointF> copies{QPointF(0, 0)};
    double nameLimit = 131.0, line2Width = 133.3;
    // The ordinary layouts.
    TPrzelLines odbNazwa, zlecNazwa, tytul;
    TPrzelBoxes odbKonto1, odbKonto2;
    // The tax layouts: fields 01/02, 03, 07/08, 09 to 13.
    TPrzelBoxes us1, us2, usKonto, zob1, zob2, ident, typIdent, okres, symbol, zobowiazanie;
    // Both: the mark letters or boxes, the amount, the payer's account, the date line.
    QPointF markLeft, markRight;
    TPrzelBoxes kwota, zlecKonto;
    QPointF data;
    // The one-label fallbacks of a text longer than its boxes.
    double wideKontoOdb = 0, wideKontoZlec = 0, wideKwota = 0;
};

const TPrzelLayout& PrzelLayout(TPrintKind kind);
bool IsPreprintedKind(TPrintKind kind);

// The copy captions of the plain-paper layouts (copy 1-based).
QString PodpisOdcinka(TPrintKind kind, int copy, int copies);

// The transfer laid out, not yet prepared.
std::unique_ptr<report::Report> CreatePrzelewReport(const TPrzelew& Przelew,
                                                    const TUstawieniaPrzelewu& Ustawienia);

class TPrintPrzel
{
public:
    bool AllowGray = true;
    bool DirectPrintWarning = false;
    double MoveDown = 0;
    double MoveRight = 0;
    // Raised with the prepared report; setting Done stops the print. The handler may
    // take the report over (move it out); one left here stays with the printer.
    std::function<void(std::unique_ptr<report::Report>& Report, bool& Done)> OnPrint;
    bool Preview = true;
    bool PrintAddresses = false;
    TPrintKind PrintKind = pkStandard;
    const TPrzelew* DanePrzelewu = nullptr;
    TPrintDate PrintDate = pdBrak;
    TLiczbaOdcinkow LiczbaOdcinkow = loDwa;

    TPrintPrzel();
    ~TPrintPrzel();
    TPrintPrzel(const TPrintPrzel&) = delete;
    TPrintPrzel& operator=(const TPrintPrzel&) = delete;

    void Print();
    TUstawieniaPrzelewu Ustawienia() const;
    // Reports the OnPrint handler kept with the printer (Done set, not taken).
    const std::vector<std::unique_ptr<report::Report>>& keptReports() const { return kept_; }

private:
    bool printing_ = false;
    std::vector<std::unique_ptr<report::Report>> kept_;
};
