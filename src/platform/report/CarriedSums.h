// The sums a list printout carries from page to page: per column, the page's
// own sum, the sum carried from the pages before ("Z przeniesienia"), the
// running total and the part of it printed in this run; and the caption of the
// page's place in the run ("PIERWSZA STRONA WYDRUKU"…). One object holds them
// for a whole run, so the figures are plain data a test can check without a
// page, and the bands only lay them out (addSumsFooter). Sums are rounded
// through RoundToDecimals at every addition, or kept exact where a printout asks.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace report {

class Band;
class ExprText;
class Report;

// The caption of a page by its place in the run, clearing the flags it used:
// "PIERWSZA I OSTATNIA STRONA WYDRUKU", "OSTATNIA …", "PIERWSZA …", else empty
// (the caption then stays as it was).
void pageCaption(bool& first, bool& last, QString& caption);

class CarriedSums
{
public:
    // Kept exact: sums are never rounded.
    static constexpr int kExact = -1;

    // Columns 0..columns-1; decimals: the places every sum is rounded to.
    explicit CarriedSums(int columns, int decimals = 2);

    int columns() const { return int(page_.size()); }

    // The sums of what came before the printed range (a journal's months before):
    // the first page carries them. Kept across runs.
    void setBefore(int column, double value);
    double before(int column) const { return before_.value(column); }

    // A run starts: nothing on the page, the carried sums back to the ones
    // before, the next page is the first one.
    void startRun();
    // An amount on the current page (a column out of range is ignored).
    void add(int column, double amount);
    // The page is done: its sums join the carried ones and it starts from zero.
    void endPage();

    double page(int column) const { return page_.value(column); }
    double carried(int column) const { return carried_.value(column); }
    // Carried plus the page: the total up to the end of this page.
    double running(int column) const;
    // The running total less the sums before: what this run printed so far.
    double printed(int column) const;

    // The last page's footer comes next (the summary printed).
    void markLastPage() { lastPage_ = true; }
    bool firstPage() const { return firstPage_; }
    bool lastPage() const { return lastPage_; }
    // The caption of the page whose footer prints now (see pageCaption); each
    // call uses up the flags, so the footer asks once per page.
    QString takePageCaption();

private:
    double sum(double a, double b) const;

    int decimals_;
    QList<double> before_, page_, carried_;
    bool firstPage_ = true;
    bool lastPage_ = false;
};

// Hooks the sums to the report's runs: each generation starts a run, each page's
// end closes the page (after its footer printed), and the summary band, when
// the report has one, marks the last page as it prints. Earlier handlers stay.
void hookCarriedSums(Report& report, const std::shared_ptr<CarriedSums>& sums);

// ---- the footer builder

// What a line of sums shows.
enum class SumLine { Carried, Page, Running, Printed };

// The lines of sums, one under another from top, each with a caption at its
// left and one cell per column; every text is an expression read as the band
// prints, so the page shows the sums of the moment.
struct SumsLayout
{
    struct Line
    {
        SumLine kind = SumLine::Page;
        QString caption;
        QString captionName; // the caption label's element name
        // Overrides what the line shows in a column (a netted pair, say).
        std::function<double(const CarriedSums&, int column)> value;
    };
    struct Cell
    {
        int column = 0;
        double x = 0, width = 0;
        int subLine = 0; // cells of one line standing one above the other
    };
    QList<Line> lines;
    QList<Cell> cells;
    double top = 0;           // mm in the band
    double pitch = 4;         // from line to line
    double subPitch = 0;      // from a line's sub-line to the next
    double height = 4.5;      // of each text
    double captionHeight = 0; // of the captions when not height
    double captionX = 0, captionWidth = 0;
    bool captionBold = false;
    double fontSize = 8;
    bool cellsBold = false;
    // The cell's element name by line and column.
    std::function<QString(int line, int column)> cellName;
    // The cell's text by column and value.
    std::function<QString(int column, double value)> format;
};

// Adds the lines to the band; the cells' expressions, by line then cell.
QList<ExprText*> addSums(Band& band, const std::shared_ptr<const CarriedSums>& sums,
                         const SumsLayout& layout);

// The value a line shows in a column.
double sumOf(const CarriedSums& sums, const SumsLayout::Line& line, int column);

} // namespace report
