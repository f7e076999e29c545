// A banded report: page setup, a master dataset, bands of elements placed in
// millimetres, and the handlers through which a printout's own code fills labels,
// keeps sums and decides what prints. prepare() walks the dataset and lays the
// bands out into pages; the pages are then shown, printed or exported. A report
// can be prepared again (printing from the preview): every handler runs again, so
// sums that a printout restarts in its report or title handler come out the same.
#pragma once

#include "platform/report/Page.h"
#include "platform/report/PrinterSettings.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

class Band;
class Report;

// ---- Elements: placed in mm from the band's top left corner (inside the margins).

class Element
{
public:
    virtual ~Element();

    QString name;
    QRectF rect; // mm within the band
    bool enabled = true; // false: not printed
    Band* band() const { return band_; }

protected:
    explicit Element(Band* band) : band_(band) {}
    friend class Band;

private:
    Band* band_;
};

// The common part of every element that prints a text.
class TextElement : public Element
{
public:
    FontSpec font;
    HAlign alignment = HAlign::Left;
    QColor color = Qt::black;
    bool wordWrap = false;
    // With wordWrap: the band grows when the wrapped text needs more height.
    bool autoStretch = false;
    double angle = 0; // rotated text: degrees, counter-clockwise
    quint8 frame = FrameNone;
    // The text as it prints now (the report's state at the moment its band prints).
    virtual QString text() const = 0;

protected:
    using Element::Element;
};

class Label : public TextElement
{
public:
    QString caption;
    QString text() const override { return caption; }

private:
    using TextElement::TextElement;
    friend class Band;
};

// A field of a dataset: its display text, or the value formatted by a float mask
// ("### ### ##0.00") when the mask is set, without the blanks the mask leaves in
// front (the alignment places the text); a null value prints nothing. The field is
// found by name when the band prints, in the element's dataset or else the
// report's master dataset.
class DBText : public TextElement
{
public:
    db::Dataset* dataset = nullptr;
    QString fieldName;
    QString mask;
    // With a mask: a zero value prints as nothing.
    bool blankWhenZero = false;
    QString text() const override;

private:
    using TextElement::TextElement;
    friend class Band;
};

// A text computed by the printout's code when its band prints.
class ExprText : public TextElement
{
public:
    std::function<QString()> expression;
    QString text() const override { return expression ? expression() : QString(); }

private:
    using TextElement::TextElement;
    friend class Band;
};

// Data of the run: the page number, the page count ("12"), the page of the count
// ("3 z 12"), the date and time of printing (the report's printedAt) in the
// program's formats. The page count is known only when the last page is done: the
// pages get it then.
class SysData : public TextElement
{
public:
    enum class Kind : quint8 { PageNumber, PageCount, Date, Time, DateTime, PageOfCount };
    Kind kind = Kind::PageNumber;
    QString prefix; // printed before the value ("STRONA : ")
    QString text() const override;

private:
    using TextElement::TextElement;
    friend class Band;
};

// Lines, frames and shading. A horizontal line runs through the middle of its
// rect, a vertical one likewise; a rectangle is framed with the pen (none when the
// pen width is 0) and shaded with fill.
class Shape : public Element
{
public:
    enum class Kind : quint8 { HorizontalLine, VerticalLine, Rectangle };
    Kind kind = Kind::HorizontalLine;
    double penWidth = 0.2; // mm
    QColor penColor = Qt::black;
    QColor fill; // shading of a rectangle; invalid: none

private:
    using Element::Element;
    friend class Band;
};

class Image : public Element
{
public:
    QImage image;

private:
    using Element::Element;
    friend class Band;
};

// ---- Bands

enum class BandType : quint8 {
    PageHeader, Title, ColumnHeader, Detail, SubDetail, GroupHeader, GroupFooter, Child, Summary, PageFooter
};

class Band
{
public:
    virtual ~Band();
    BandType type() const { return type_; }
    Report* report() const { return report_; }

    double height = 10; // mm; grows with auto-stretching texts
    bool enabled = true;
    // Starts a new page before the band (not before the first band of a page).
    bool forceNewPage = false;
    // The band and its chain of child bands go to the next page together when they
    // do not fit in what is left of this one.
    bool keepTogether = false;

    // Runs right before the band prints; clearing print skips it this time.
    std::function<void(bool& print)> beforePrint;
    // Runs after the band was considered: printed says whether it printed.
    std::function<void(bool printed)> afterPrint;

    Label* addLabel(const QString& name, const QRectF& rectMm, const QString& caption = QString());
    DBText* addField(const QString& name, const QRectF& rectMm, const QString& fieldName,
                     db::Dataset* dataset = nullptr);
    ExprText* addExpression(const QString& name, const QRectF& rectMm, std::function<QString()> expression);
    SysData* addSysData(const QString& name, const QRectF& rectMm, SysData::Kind kind,
                        const QString& prefix = QString());
    Shape* addShape(const QString& name, const QRectF& rectMm, Shape::Kind kind);
    Image* addImage(const QString& name, const QRectF& rectMm, const QImage& image);

    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    Element* findElement(const QString& name) const;

    // The child band printed right after this one (made on first call).
    Band* child();
    Band* childBand() const { return child_.get(); }

protected:
    Band(Report* report, BandType type) : report_(report), type_(type) {}
    friend class Report;
    friend class SubDetail;
    friend class GroupHeader;

private:
    template <class T> T* add(const QString& name, const QRectF& rectMm);

    Report* report_;
    BandType type_;
    std::vector<std::unique_ptr<Element>> elements_;
    std::unique_ptr<Band> child_;
};

// Prints for each row of the master dataset, after the detail band: walks its own
// dataset from its first row, with an optional header and footer around the rows.
// The printout keeps it in step with the master: the master's data links hear
// nothing during the walk (its controls are disabled), so a master-detail link
// does not follow; the master's afterScroll or the detail band's beforePrint does.
// A sub-detail without a dataset prints nothing.
class SubDetail : public Band
{
public:
    db::Dataset* dataset = nullptr;
    bool printIfEmpty = false; // header and footer also when the dataset is empty
    Band* header();            // made on first call
    Band* footer();
    Band* headerBand() const { return header_.get(); }
    Band* footerBand() const { return footer_.get(); }

private:
    SubDetail(Report* report) : Band(report, BandType::SubDetail) {}
    friend class Report;
    std::unique_ptr<Band> header_;
    std::unique_ptr<Band> footer_;
};

// A group of master rows with the same value of the expression: the header prints
// before the first row of each group, the footer after its last row. Groups nest
// in the order they were added (the first is the outermost). The footer prints when
// the next row's value differs, so the master is already on that next row (after
// the last row: still on the last one); footers show sums kept by handlers.
class GroupHeader : public Band
{
public:
    std::function<QVariant()> expression;
    Band* footer(); // made on first call
    Band* footerBand() const { return footer_.get(); }

private:
    GroupHeader(Report* report) : Band(report, BandType::GroupHeader) {}
    friend class Report;
    std::unique_ptr<Band> footer_;
};

// ---- The report

class Report
{
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;
    Orientation orientation = Orientation::Portrait;
    QSizeF paperSize{210, 297}; // mm, portrait; landscape swaps it
    double topMargin = 10, bottomMargin = 10, leftMargin = 10, rightMargin = 10; // mm
    // The width between the side margins (mm) at the report's orientation.
    double pageWidth() const;
    // The master dataset; without one the detail band prints once, or once for each
    // call of nextRow that returns true when nextRow is set.
    db::Dataset* dataset = nullptr;
    std::function<bool()> nextRow;
    // An empty dataset still gives a page with the headers and footers; when
    // cleared, an empty dataset gives no page at all.
    bool printIfEmpty = true;
    PrinterSettings printerSettings;
    // The date and time the system data prints; invalid: now, taken at prepare().
    QDateTime printedAt;

    // One band of each type except groups, sub-details and children (asking for
    // those throws std::invalid_argument): asking again returns the same band.
    Band* band(BandType type);
    Band* findBand(BandType type) const;
    SubDetail* addSubDetail(db::Dataset* dataset);
    GroupHeader* addGroup(std::function<QVariant()> expression);
    Element* findElement(const QString& name) const;
    // Every DBText without a dataset of its own, and every sub-detail without one,
    // keeps reading the master dataset.
    void setDataSet(db::Dataset* master);

    // Report-level handlers: the start of every generation (before the first band),
    // its end, each page started and finished (page number 1-based), and a
    // generation that replaces earlier pages.
    std::function<void()> beforePrint;
    std::function<void()> afterPrint;
    std::function<void(int page)> onStartPage;
    std::function<void(int page)> onEndPage;
    std::function<void()> onRegenerate;

    // Generates the pages (again, when already prepared). The master dataset is
    // walked from its first row and left after its last.
    void prepare();
    bool prepared() const { return prepared_; }
    int pageCount() const { return store_->pageCount(); }
    const PageStore& pageStore() const { return *store_; }
    std::shared_ptr<const PageStore> sharedPageStore() const { return store_; }

    // During generation: the page being filled (1-based), the height left on it
    // for bands (mm, above the page footer), and a break that makes the next band
    // print on a new page (called from a band's beforePrint: that band). A band
    // that does not fit starts a new page after its beforePrint ran, so sums kept
    // per page are added in afterPrint.
    int pageNumber() const { return pageNumber_; }
    double spaceLeft() const;
    void newPage();

    // Stands for the page count in a text printed during generation (an
    // ExprText's "Strona 3 z " + pageCountPlaceholder()); replaced on every page
    // once the count is known.
    static QString pageCountPlaceholder();

    // Shows the report in the program's own preview window (the registered
    // preview); nothing when none is registered.
    void preview(bool modal = true);
    using PreviewHandler = std::function<void(Report& report, bool modal)>;
    static void setPreviewHandler(PreviewHandler handler);

private:
    class Generator;
    friend class Generator;
    friend class SysData;

    std::vector<std::unique_ptr<Band>> bands_; // in the order made
    std::shared_ptr<PageStore> store_;
    bool prepared_ = false;
    int pageNumber_ = 0;
    int pageCount_ = 0;  // of the last generation
    QDateTime runAt_;    // what the date and time print in this generation
    Generator* generator_ = nullptr;
};

} // namespace report
