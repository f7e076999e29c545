// The chart printout; see repPlanKont.h.
#include "accounts/repPlanKont.h"

#include "app/GlobalRoutines.h"
#include "app/ReportFrame.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"

namespace {

constexpr double kLine = 4.5; // mm: one account
constexpr double kFont = 8;
// Rows of a page before a synthetic account gets the closing line above the break.
constexpr int kRowsPerPage = 50;

struct Column
{
    const char* name;
    const char* caption;
    double x;
    double width;
};
// Each column starts where the one before it ends (0 + 35 = 35, 35 + 95 = 130), and the last ends
// at 178 + 12 = 190, the width of the lines drawn across the page. A changed width therefore moves
// every x after it.
const Column kColumns[] = {
    {"NUMER", "Numer konta", 0, 35}, {"NAZWA", "Nazwa konta", 35, 95}, {"WALUTA", "Waluta", 130, 14},
    {"RODZAJ", "Rodzaj", 144, 13},   {"TYP", "Typ", 157, 10},          {"ZABLOKOWANE", "Blok.", 167, 11},
    {"VAT", "VAT", 178, 12},
};

// Hands back the element it was given, so a call can wrap addLabel or addField and the result can
// still go into a list.
template <class T> T* styled(T* element, bool bold = false, double size = kFont)
{
    element->font.pointSize = size;
    element->font.bold = bold;
    return element;
}

class TRepPlanKont : public report::Report
{
public:
    TRepPlanKont(db::Dataset& Accounts, bool Filtered, std::function<void()> Step)
        : accounts_(Accounts), limit_(Filtered ? kRowsPerPage + 1 : kRowsPerPage), step_(std::move(Step))
    {
        // Set before buildPageHeader(), which reads title for the printed heading.
        title = Filtered ? QStringLiteral("Lista wybranych kont") : QStringLiteral("Plan kont");
        SetReportMargins(*this);
        buildPageHeader();
        buildDetail();
        buildPageFooter();
        SetReportDataSet(*this, &accounts_);
        // Clears the counters at the start of a run, so a second run of the same report does not
        // break its first page early.
        beforePrint = [this] {
            footer_.Restart();
            rows_ = 0;
            page_ = 0;
        };
    }

private:
    void buildPageHeader()
    {
        report::Band* h = band(report::BandType::PageHeader);
        AddReportFirmHeader(*h, 120, 130, 190);
        AddReportTitle(*h, title, 16, 190);
        for (const Column& c : kColumns)
            styled(h->addLabel(QStringLiteral("qrh") + QLatin1String(c.name), QRectF(c.x, 25, c.width, 4.5),
                               QString::fromUtf8(c.caption)),
                   true);
        h->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, 29.5, 190, 1),
                    report::Shape::Kind::HorizontalLine);
        h->height = 31;
    }

    void buildDetail()
    {
        report::Band* d = band(report::BandType::Detail);
        d->height = kLine;
        lineAbove_ = d->addShape(QStringLiteral("qrsSyntetyka"), QRectF(0, 0, 190, 0.2),
                                 report::Shape::Kind::HorizontalLine);
        lineBelow_ = d->addShape(QStringLiteral("qrsZamkniecie"), QRectF(0, kLine - 0.2, 190, 0.2),
                                 report::Shape::Kind::HorizontalLine);
        for (const Column& c : kColumns)
            texts_ << styled(d->addField(QStringLiteral("qrd") + QLatin1String(c.name),
                                         QRectF(c.x, 0.4, c.width, kLine - 0.6), QLatin1String(c.name)));
        // Both row tests rest on rows_, the rows already on the current page. With a limit of 50,
        // rows_ = 49 means the 50th row is about to print, and 49 % 50 = 49 allows the closing
        // line. With rows_ = 50 a new page is asked for; rows_ is still 50 then, and 50 % 50 = 0
        // treats the row as the first of its page.
        d->beforePrint = [this](bool&) {
            if (step_) step_();
            // A page holds its count of rows.
            if (rows_ >= limit_) newPage();
            // recNo() counts from 1 and isSynthetic() from 0, so recNo() - 1 is the current row
            // and plain recNo(), used for the closing line, is the one after it.
            const bool synthetic = isSynthetic(accounts_.recNo() - 1);
            lineAbove_->enabled = synthetic;
            for (report::DBText* t : texts_)
                t->font.bold = synthetic;
            // The page ends with this row: close it when the next page opens with a synthetic account.
            lineBelow_->enabled = rows_ % limit_ == limit_ - 1 &&
                                  accounts_.recNo() < accounts_.recordCount() &&
                                  isSynthetic(accounts_.recNo());
        };
        // Counted once the row stands on its page (a row that did not fit went to the next one).
        d->afterPrint = [this](bool printed) {
            if (!printed) return;
            // The count restarts here and not at newPage(), so a page opened for lack of room is
            // noticed as well; its first row leaves rows_ at 1.
            if (pageNumber() != page_) {
                page_ = pageNumber();
                rows_ = 0;
            }
            ++rows_;
        };
    }

    void buildPageFooter() { footer_.Build(*this, 190, 110, 155); }

    // The row at a list position (0-based) is a synthetic account.
    bool isSynthetic(int row)
    {
        const db::Field* parent = accounts_.findField(QStringLiteral("IDPARENT"));
        // A dataset without IDPARENT, or a position outside the visible rows, counts as not
        // synthetic, so the row prints plain.
        if (!parent || row < 0 || row >= accounts_.visibleRowCount()) return false;
        const QVariant v = accounts_.valueAt(row, parent->index());
        return v.isNull() || v.toInt() == -1;
    }

    db::Dataset& accounts_;
    const int limit_;
    std::function<void()> step_;
    report::Shape* lineAbove_ = nullptr;
    report::Shape* lineBelow_ = nullptr;
    QList<report::DBText*> texts_;
    int rows_ = 0; // printed on page_
    int page_ = 0;
    TReportPageFooter footer_;
};

} // namespace

std::unique_ptr<report::Report> CreateRepPlanKont(db::Dataset& Accounts, bool Filtered,
                                                  std::function<void()> Step)
{
    return std::make_unique<TRepPlanKont>(Accounts, Filtered, std::move(Step));
}
