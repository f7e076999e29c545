// Page sums carried through a printout; see CarriedSums.h.
#include "platform/report/CarriedSums.h"

#include "platform/report/Report.h"
#include "platform/sys/Rounding.h"

namespace report {

void pageCaption(bool& first, bool& last, QString& caption)
{
    // The double case comes first: otherwise a one-page run would be captioned as last only and
    // leave first set.
    if (first && last) {
        first = last = false;
        caption = QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU");
    } else if (last) {
        last = false;
        caption = QStringLiteral("OSTATNIA STRONA WYDRUKU");
    } else if (first) {
        first = false;
        caption = QStringLiteral("PIERWSZA STRONA WYDRUKU");
    }
}

CarriedSums::CarriedSums(int columns, int decimals)
    : decimals_(decimals), before_(columns, 0.0), page_(columns, 0.0), carried_(columns, 0.0)
{
}

double CarriedSums::sum(double a, double b) const
{
    // The addition is done in long double, so rounding starts from the wider sum.
    return decimals_ == kExact ? a + b : double(RoundToDecimals(decimals_, (long double)a + b));
}

void CarriedSums::setBefore(int column, double value)
{
    // Reaches the carried sums only at the next startRun(), while printed() subtracts the new
    // value at once.
    if (column >= 0 && column < before_.size()) before_[column] = value;
}

void CarriedSums::startRun()
{
    page_.fill(0.0);
    carried_ = before_;
    firstPage_ = true;
    lastPage_ = false;
}

void CarriedSums::add(int column, double amount)
{
    if (column < 0 || column >= page_.size()) return;
    page_[column] = sum(page_[column], amount);
}

void CarriedSums::endPage()
{
    for (qsizetype i = 0; i < page_.size(); ++i) {
        // Must come before the page is zeroed, as running() reads it: carried 100 and page 25
        // become carried 125 and page 0, and the running total stays 125.
        carried_[i] = running(int(i));
        page_[i] = 0;
    }
}

double CarriedSums::running(int column) const
{
    return sum(carried(column), page(column));
}

double CarriedSums::printed(int column) const
{
    // With 100 before the range, 150 carried and 25 on the page, the result is 175 - 100 = 75.
    return running(column) - before(column);
}

QString CarriedSums::takePageCaption()
{
    QString caption;
    pageCaption(firstPage_, lastPage_, caption);
    return caption;
}

void hookCarriedSums(Report& report, const std::shared_ptr<CarriedSums>& sums)
{
    report.beforePrint = [sums, chained = report.beforePrint] {
        // Reset first, so an earlier handler already works on the new run's sums.
        sums->startRun();
        if (chained) chained();
    };
    report.onEndPage = [sums, chained = report.onEndPage](int page) {
        // The earlier handler goes first, while the page's sums are still there; endPage() then
        // clears them.
        if (chained) chained(page);
        sums->endPage();
    };
    if (Band* summary = report.findBand(BandType::Summary))
        summary->afterPrint = [sums, chained = summary->afterPrint](bool printed) {
            if (chained) chained(printed);
            // A summary that did not print leaves the flag alone, so no page is captioned as last
            // on its account.
            if (printed) sums->markLastPage();
        };
}

double sumOf(const CarriedSums& sums, const SumsLayout::Line& line, int column)
{
    // A line's own function wins over its kind.
    if (line.value) return line.value(sums, column);
    switch (line.kind) {
    case SumLine::Carried:
        return sums.carried(column);
    case SumLine::Page:
        return sums.page(column);
    case SumLine::Running:
        return sums.running(column);
    case SumLine::Printed:
        return sums.printed(column);
    }
    return 0;
}

QList<ExprText*> addSums(Band& band, const std::shared_ptr<const CarriedSums>& sums, const SumsLayout& layout)
{
    QList<ExprText*> cells;
    for (int l = 0; l < layout.lines.size(); ++l) {
        const SumsLayout::Line& line = layout.lines[l];
        // With top 2 and pitch 4, the third line (l = 2) starts at 2 + 2 * 4 = 10 mm.
        const double top = layout.top + l * layout.pitch;
        // A name alone is enough for a label, so a blank caption can still be found by its name.
        if (!line.caption.isEmpty() || !line.captionName.isEmpty()) {
            Label* caption =
                band.addLabel(line.captionName,
                              QRectF(layout.captionX, top, layout.captionWidth,
                                     layout.captionHeight > 0 ? layout.captionHeight : layout.height),
                              line.caption);
            caption->alignment = HAlign::Right;
            caption->font.bold = layout.captionBold;
            caption->font.pointSize = layout.fontSize;
        }
        for (const SumsLayout::Cell& c : layout.cells) {
            const int column = c.column;
            const auto format = layout.format;
            // The lambda runs when the band prints, perhaps after layout is gone, so it holds
            // copies of the line and the formatter, and its shared pointer keeps the sums alive.
            ExprText* e =
                band.addExpression(layout.cellName ? layout.cellName(l, column) : QString(),
                                   QRectF(c.x, top + c.subLine * layout.subPitch, c.width, layout.height),
                                   [sums, line, column, format] {
                                       const double v = sumOf(*sums, line, column);
                                       return format ? format(column, v) : QString::number(v, 'f', 2);
                                   });
            e->alignment = HAlign::Right;
            e->font.pointSize = layout.fontSize;
            e->font.bold = layout.cellsBold;
            // Cells are stored line by line: with 3 cells to a line, the last cell of the second
            // line is at index 5.
            cells << e;
        }
    }
    return cells;
}

} // namespace report
