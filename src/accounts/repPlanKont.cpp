// The chart printout; see repPlanKont.h.
#include "accounts/repPlanKont.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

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
const Column kColumns[] = {
    {"NUMER", "Numer konta", 0, 35}, {"NAZWA", "Nazwa konta", 35, 95}, {"WALUTA", "Waluta", 130, 14},
    {"RODZAJ", "Rodzaj", 144, 13},   {"TYP", "Typ", 157, 10},          {"ZABLOKOWANE", "Blok.", 167, 11},
    {"VAT", "VAT", 178, 12},
};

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
        title = Filtered ? QStringLiteral("Lista wybranych kont") : QStringLiteral("Plan kont");
        SetReportMargins(*this);
        buildPageHeader();
        buildDetail();
        buildPageFooter();
        SetReportDataSet(*this, &accounts_);
        SetReportFooter(*this);
        beforePrint = [this] {
            first_ = true;
            last_ = false;
            rows_ = 0;
            page_ = 0;
        };
        report::Band* summary = band(report::BandType::Summary);
        summary->height = 0;
        summary->beforePrint = [this](bool& print) {
            last_ = true;
            print = false;
        };
    }

private:
    void buildPageHeader()
    {
        report::Band* h = band(report::BandType::PageHeader);
        QString adres;
        if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
        const QStringList lines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
        styled(h->addLabel(QStringLiteral("qrlFirma"), QRectF(0, 0, 120, 5),
                           ZoFirm ? ZoFirm->NazwaPelna : QString()),
               true, 10);
        for (int i = 0; i < 2; ++i)
            styled(h->addLabel(QStringLiteral("qrlAdres%1").arg(i + 1), QRectF(0, 5 + 4.5 * i, 120, 4.5),
                               lines.value(i)));
        styled(h->addLabel(QStringLiteral("qrlRok"), QRectF(130, 0, 60, 5),
                           QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok))
            ->alignment = report::HAlign::Right;
        styled(h->addLabel(QStringLiteral("qrlTytul"), QRectF(0, 16, 190, 7), title), true, 12)->alignment =
            report::HAlign::Center;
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
        d->beforePrint = [this](bool&) {
            if (step_) step_();
            // A page holds its count of rows.
            if (rows_ >= limit_) newPage();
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
            if (pageNumber() != page_) {
                page_ = pageNumber();
                rows_ = 0;
            }
            ++rows_;
        };
    }

    void buildPageFooter()
    {
        report::Band* f = band(report::BandType::PageFooter);
        f->height = 8;
        f->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, 190, 1), report::Shape::Kind::HorizontalLine);
        styled(f->addSysData(QStringLiteral("qrsDruk"), QRectF(0, 1.5, 50, 4),
                             report::SysData::Kind::DateTime, QStringLiteral("DRUK : ")));
        styled(f->addLabel(QStringLiteral("qrlWersja"), QRectF(50, 1.5, 60, 4)));
        styled(f->addExpression(QStringLiteral("qrlStrona"), QRectF(110, 1.5, 45, 4), [this] {
            return pageCaption_;
        }))->alignment = report::HAlign::Center;
        styled(f->addSysData(QStringLiteral("qrsStrona"), QRectF(155, 1.5, 35, 4),
                             report::SysData::Kind::PageNumber, QStringLiteral("STRONA : ")))
            ->alignment = report::HAlign::Right;
        f->beforePrint = [this](bool&) {
            pageCaption_.clear();
            GetPageCaption(first_, last_, pageCaption_);
        };
    }

    // The row at a list position (0-based) is a synthetic account.
    bool isSynthetic(int row)
    {
        const db::Field* parent = accounts_.findField(QStringLiteral("IDPARENT"));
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
    bool first_ = true;
    bool last_ = false;
    QString pageCaption_;
};

} // namespace

std::unique_ptr<report::Report> CreateRepPlanKont(db::Dataset& Accounts, bool Filtered,
                                                  std::function<void()> Step)
{
    return std::make_unique<TRepPlanKont>(Accounts, Filtered, std::move(Step));
}
