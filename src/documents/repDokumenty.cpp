// The printout of chosen documents with their postings; see repDokumenty.h.
#include "documents/repDokumenty.h"

#include "app/GlobalRoutines.h"
#include "app/ReportFrame.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <QColor>

namespace {

// Posting amounts take this as a field mask and totals through amount(), so both print in the same
// form.
const QString kAmountMask = QStringLiteral("### ### ### ##0.00");
const QColor kShade(0xD8, 0xD8, 0xD8);

// These heights size the bands and also feed the keep-together estimate in documentBeforePrint; a
// band given another height by hand would make that estimate wrong.
constexpr double kDocLine = 5.0;     // mm: a document line
constexpr double kPostingLine = 4.5; // a posting line
constexpr double kTotalLine = 5.0;   // the total of a document
constexpr double kFont = 8;

// One printed column. The name serves twice: as the data set's field and, behind a prefix, as the
// name of the caption and of the value element.
struct Column
{
    const char* name;
    const char* caption;
    double x;
    double width;
    report::HAlign align = report::HAlign::Left;
};

// The document line and the posting lines under it.
const Column kDocColumns[] = {
    {"SYMBOL", "Sym.", 0, 10},
    {"NUMER", "Numer", 10, 35},
    {"DATAKS", "Data ks.", 45, 20},
    {"NUMERDOW", "Numer dowodu", 65, 40},
    {"KODDEKR", "Kod dekret.", 105, 16},
    {"DATAOPERACJI", "Data op.", 121, 20},
    {"DATADOWODU", "Data dow.", 141, 20},
    {"KODOPER", "Wprowadził", 161, 29},
};
// The lines start at x 4, set in from the document line. The amounts' places, 64 and 91 with width
// 27, are repeated as plain numbers in the total's footer and have to change together with it.
const Column kPostingColumns[] = {
    {"KONTOWN", "Konto Wn", 4, 30},
    {"KONTOMA", "Konto Ma", 34, 30},
    {"KWOTA", "Kwota", 64, 27, report::HAlign::Right},
    {"KWOTAWAL", "Kwota w walucie", 91, 27, report::HAlign::Right},
    {"KODWAL", "Wal.", 120, 9},
    {"OPIS", "Opis", 129, 48},
    {"IDKS", "Poz. Gł.", 177, 13, report::HAlign::Right},
};

template <class T> T* styled(T* element, report::HAlign align = report::HAlign::Left, bool bold = false)
{
    element->font.pointSize = kFont;
    element->font.bold = bold;
    element->alignment = align;
    return element;
}

// Lays a borderless grey rectangle over the full 190 width. Both callers add it ahead of the
// band's texts.
void shade(report::Band* band, const QString& name, double height)
{
    report::Shape* s = band->addShape(name, QRectF(0, 0, 190, height), report::Shape::Kind::Rectangle);
    s->penWidth = 0;
    s->fill = kShade;
}

// Uses findField and tests the pointer, so a data set without the column gives an empty text, as a
// null date does.
QString dateText(db::Dataset& ds, const char* field)
{
    const db::Field* f = ds.findField(QLatin1String(field));
    return f && !f->isNull() ? sys::formatDate(f->asDate()) : QString();
}

// Walks the documents in the Detail band and reopens the postings query for each marked one.
// documentBeforePrint decides on the document and sets printing_, which the postings band and its
// total then follow; the two sums are cleared there, grow with each printed posting and are read
// by the total.
class TRepDokument : public report::Report
{
public:
    TRepDokument(db::Dataset& Documents, db::Query& Postings, std::function<bool(int Id)> Marked,
                 bool KeepTogether, TRepDokumentyProgress Progress)
        : documents_(Documents), postings_(Postings), marked_(std::move(Marked)), keepTogether_(KeepTogether),
          progress_(std::move(Progress))
    {
        // The title comes first because buildPageHeader prints it.
        title = QStringLiteral("Dekretacja wybranych dokumentów");
        SetReportMargins(*this);
        buildPageHeader();
        buildDocumentLine();
        buildPostings();
        buildPageFooter();
        SetReportDataSet(*this, &documents_);

        // A report can be generated more than once, so the page footer's state and the progress
        // start anew here. The callbacks are optional, and calling an empty std::function would
        // throw, hence the tests.
        beforePrint = [this] {
            footer_.Restart();
            if (progress_.start) progress_.start(documents_.recordCount());
        };
        afterPrint = [this] {
            if (progress_.finish) progress_.finish();
        };
    }

private:
    void buildPageHeader()
    {
        report::Band* h = band(report::BandType::PageHeader);
        AddReportFirmHeader(*h, 120, 130, 190);
        AddReportTitle(*h, title, 16, 190);
        // Two caption rows of 4.5 follow from y 25, one for documents and one for postings. The
        // rule then lies at 34 and the band ends at 36.
        double y = 25;
        for (const Column& c : kDocColumns)
            styled(h->addLabel(QStringLiteral("qrh") + QLatin1String(c.name), QRectF(c.x, y, c.width, 4.5),
                               QString::fromUtf8(c.caption)),
                   c.align, true);
        y += 4.5;
        for (const Column& c : kPostingColumns)
            styled(h->addLabel(QStringLiteral("qrhZ") + QLatin1String(c.name), QRectF(c.x, y, c.width, 4.5),
                               QString::fromUtf8(c.caption)),
                   c.align, true);
        y += 4.5;
        h->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, y, 190, 1), report::Shape::Kind::HorizontalLine);
        h->height = y + 2;
    }

    void buildDocumentLine()
    {
        report::Band* d = band(report::BandType::Detail);
        d->height = kDocLine;
        shade(d, QStringLiteral("qrsDokument"), kDocLine);
        for (const Column& c : kDocColumns) {
            const QRectF rect(c.x, 0.5, c.width, kDocLine - 1);
            const QString name = QStringLiteral("qrd") + QLatin1String(c.name);
            // DATAKS, DATAOPERACJI and DATADOWODU go through dateText; the other columns are plain
            // fields.
            if (QByteArray(c.name).startsWith("DATA")) {
                // The lambda keeps this pointer and runs long after the loop. It points at a
                // string literal, so it stays valid.
                const char* field = c.name;
                styled(d->addExpression(name, rect, [this, field] { return dateText(documents_, field); }),
                       c.align, true);
            } else {
                styled(d->addField(name, rect, QLatin1String(c.name)), c.align, true);
            }
        }
        d->beforePrint = [this](bool& print) { documentBeforePrint(print); };
    }

    void buildPostings()
    {
        report::SubDetail* s = addSubDetail(&postings_);
        // Kept so that documentBeforePrint can switch the band on and off for each document.
        postingsBand_ = s;
        s->height = kPostingLine;
        for (const Column& c : kPostingColumns) {
            const QRectF rect(c.x, 0.25, c.width, kPostingLine - 0.5);
            const QString name = QStringLiteral("qrz") + QLatin1String(c.name);
            const QString field = QLatin1String(c.name);
            // Złoty is the usual currency and prints as nothing; another code is shown.
            if (field == QLatin1String("KODWAL")) {
                styled(s->addExpression(name, rect, [this] {
                    const QString kod = postings_.fieldByName(QStringLiteral("KODWAL")).asString();
                    return kod == QLatin1String("PLN") ? QString() : kod;
                }));
            } else if (field == QLatin1String("IDKS")) {
                // Not posted yet: no journal position.
                styled(s->addExpression(name, rect,
                                        [this] {
                                            const db::Field& f =
                                                postings_.fieldByName(QStringLiteral("IDKS"));
                                            return f.isNull() || f.asInt() == 0 ? QString() : f.asString();
                                        }),
                       c.align);
            } else {
                report::DBText* t = styled(s->addField(name, rect, field, &postings_), c.align);
                // The prefix covers both KWOTA and KWOTAWAL.
                if (field.startsWith(QLatin1String("KWOTA"))) t->mask = kAmountMask;
            }
        }
        s->beforePrint = [this](bool& print) { print = printing_; };
        // Sums are taken after printing and just for rows that did print, so the total agrees with
        // the lines above it.
        s->afterPrint = [this](bool printed) {
            if (!printed) return;
            sumKwota_ += postings_.fieldByName(QStringLiteral("KWOTA")).asDouble();
            sumKwotaWal_ += postings_.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
        };

        report::Band* f = s->footer();
        f->height = kTotalLine;
        shade(f, QStringLiteral("qrsRazem"), kTotalLine);
        styled(f->addLabel(QStringLiteral("qrlRazem"), QRectF(4, 0.5, 60, kTotalLine - 1),
                           QStringLiteral("DOKUMENT RAZEM:")),
               report::HAlign::Left, true);
        styled(f->addExpression(QStringLiteral("qreRazemKwota"), QRectF(64, 0.5, 27, kTotalLine - 1),
                                [this] { return amount(sumKwota_); }),
               report::HAlign::Right, true);
        styled(f->addExpression(QStringLiteral("qreRazemKwotaWal"), QRectF(91, 0.5, 27, kTotalLine - 1),
                                [this] { return amount(sumKwotaWal_); }),
               report::HAlign::Right, true);
        f->beforePrint = [this](bool& print) { print = printing_; };
    }

    void buildPageFooter() { footer_.Build(*this, 190, 110, 155); }

    // Runs before each document line and settles everything the bands below rely on: whether to
    // print, which postings are open, empty sums and, if asked, a new page.
    void documentBeforePrint(bool& print)
    {
        // Steps before the mark is tested, because start was given the count of all documents, not
        // of the marked ones.
        if (progress_.step) progress_.step();
        const int id = documents_.fieldByName(QStringLiteral("ID")).asInt();
        // Without a Marked function no document is printed.
        printing_ = marked_ && marked_(id);
        print = printing_;
        // The postings of a document passed over are not even read.
        postingsBand_->enabled = printing_;
        if (!printing_) return;

        // The query is closed before IDDOK changes and opened again, so that its rows are this
        // document's. This has to precede recordCount below.
        postings_.close();
        postings_.paramByName(QStringLiteral("IDDOK")).setAsInt(id);
        postings_.open();
        sumKwota_ = 0;
        sumKwotaWal_ = 0;
        if (!keepTogether_) return;
        const int count = postings_.recordCount();
        // With 10 postings the need is 5 + 45 + 5 = 55. If 40 are left on the page and the body
        // holds more than 55, a new page starts; if the body holds 55 or less, the document begins
        // where it stands and runs over. Without postings just the document line, 5, is needed.
        const double need = kDocLine + kPostingLine * count + (count > 0 ? kTotalLine : 0);
        if (need > spaceLeft() && need < pageBody()) newPage();
    }

    // The height bands have on a page between its header and its footer.
    double pageBody() const
    {
        // paperSize is taken as the upright sheet, so lying down its width becomes the height.
        const double paper =
            orientation == report::Orientation::Landscape ? paperSize.width() : paperSize.height();
        // A missing band counts as no height. Both are looked up at each call, so later changes of
        // their heights are taken in.
        const report::Band* header = findBand(report::BandType::PageHeader);
        const report::Band* footer = findBand(report::BandType::PageFooter);
        return paper - topMargin - bottomMargin - (header ? header->height : 0) -
               (footer ? footer->height : 0);
    }

    // Rounds to two decimals before formatting, then trims the blanks that the mask's empty groups
    // may leave in front.
    static QString amount(long double value)
    {
        return sys::formatFloat(kAmountMask, double(RoundToDecimals(2, value))).trimmed();
    }

    db::Dataset& documents_;
    db::Query& postings_;
    std::function<bool(int Id)> marked_;
    bool keepTogether_;
    TRepDokumentyProgress progress_;

    // Set by buildPostings in the constructor, before a band handler can run.
    report::SubDetail* postingsBand_ = nullptr;
    bool printing_ = false; // the current document is printed
    long double sumKwota_ = 0;
    long double sumKwotaWal_ = 0;
    TReportPageFooter footer_;
};

} // namespace

// The class stays private to this file; callers hold it as a plain report::Report. The callables
// are moved in, while the data sets are held by reference.
std::unique_ptr<report::Report> CreateRepDokumenty(db::Dataset& Documents, db::Query& Postings,
                                                   std::function<bool(int Id)> Marked, bool KeepTogether,
                                                   TRepDokumentyProgress Progress)
{
    return std::make_unique<TRepDokument>(Documents, Postings, std::move(Marked), KeepTogether,
                                          std::move(Progress));
}
