// The common base of the VAT register printouts: the header that describes the
// register filter, the firm's name and address, and the page footer with its
// three sum rows — the page's sums, the sums carried from the pages before and
// the running totals since the start of the period — and the page-position
// caption. The sums restart whenever the report is generated, so printing again
// from the preview gives the same pages.
#pragma once

#include "documents/RejestrVat.h"
#include "platform/report/CarriedSums.h"
#include "platform/report/Report.h"

#include <QVector>
#include <memory>

namespace db {
class Dataset;
}

// A caption of Size points at Rect (mm).
report::Label* PrintLabel(report::Band* Band, const QString& Name, const QRectF& Rect,
                          const QString& Text = {}, bool Bold = false, double Size = 8);

// The footer line of the VAT and opening-balance printouts on line Top: the print
// time, the program version, the page's place (Position) and its number, at the
// left edges X and widths W (mm).
struct TStopkaDruku
{
    report::Label* Wersja;
    report::ExprText* Pozycja;
};
TStopkaDruku AddStopkaDruku(report::Band* Footer, double Top, const double (&X)[4], const double (&W)[4],
                            std::function<QString()> Position);

class TqrtVATBase : public report::Report
{
public:
    // Columns: the number of summed columns, indexed 1..Columns.
    explicit TqrtVATBase(int Columns);
    ~TqrtVATBase() override;

    static constexpr double kWidth = 277; // A4 landscape between the side margins (mm)
    // "### ### ### ##0.00"; nothing for zero.
    static QString Kwota(double Value);

    report::Band* PageHeader;
    report::Band* Title;
    report::Band* ColumnHeader;
    report::Band* Detail;
    report::Band* Summary;
    report::Band* PageFooter;
    report::Label* qrlFirma;
    report::Label* qrlAdres;
    report::Label* qrlTytul;
    report::Label* qrlEwidencja;
    report::Label* qrlOkres;
    report::Label* qrlRodzaj;
    report::Label* qrlKorekta;
    report::Label* qrlUporzadkowanie;
    report::Label* qrlWersja;
    report::ExprText* qrePagePosition;

    TfltRejVAT Filtr;
    // The entry list (master) and the rate rows of its current entry.
    db::Dataset* Rejestr = nullptr;
    db::Dataset* Pozycje = nullptr;

    // The page sums, carried sums and running totals per column 1..N (column 0
    // unused), rounded to 2 decimals.
    std::shared_ptr<report::CarriedSums> Sumy;
    // The amounts of the entry being printed: set by the printout when its row is
    // filled, added to the page's sums once the row is on its page.
    QVector<double> Wiersz;
    int Lp = 0;          // the entry's number within the printed list
    QString PageCaption; // of the page whose footer prints

    // Fills the row of the entry (cells and Wiersz); a failure is reported as a
    // print error and the row prints with what was filled.
    std::function<void()> onWiersz;

    void SetFiltr(const TfltRejVAT& Filtr);
    void SetTytul(const QString& Text);
    void SetDataSets(db::Dataset* Rejestr, db::Dataset* Pozycje);

    // The three sum rows in the page footer from Top (mm): captions right-aligned
    // up to CaptionRight, then one cell per column at its x and width. Columns
    // listed in AlwaysPrinted print 0,00 instead of nothing. A row may take several
    // lines (Lines, 3 mm each) where columns stand one above the other (Line).
    struct SumColumn
    {
        int Index;
        double X;
        double Width;
        bool AlwaysPrinted = false;
        int Line = 0;
    };
    void AddSumRows(const QList<SumColumn>& Columns, double Top, double CaptionRight, int Lines = 1);
    // The height AddSumRows takes for rows of Lines lines (mm).
    static double SumRowsHeight(int Lines);

    // The texts of the header for a filter record.
    static QString EwidencjaText(const TfltRejVAT& Filtr);
    static QString OkresText(const TfltRejVAT& Filtr);
    static QString RodzajText(const TfltRejVAT& Filtr);
    static QString KorektaText(const TfltRejVAT& Filtr);
    static QString UporzadkowanieText(const TfltRejVAT& Filtr);

private:
    void start();
    int columns_;
};
