// The generation of a report's pages. The generator walks the master dataset and
// prints bands in the order of a banded report: page header, title, column header,
// then for each row the group headers, the detail band with its children and the
// sub-details, the group footers after the last row of a group, and the summary.
// A band is laid out once, with the texts its beforePrint left, then placed: on the
// page when it fits, otherwise on a new page (footer of the old page, its end, the
// start of the next, its page header and column header). The page footer stands at
// the bottom of every page. Texts of the page count wait for the end of the run.
// A finished page may go to a page file at once (PageFile.h): nothing looks at it
// again during the run.
#include "platform/report/Report.h"

#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/report/PageCheck.h"
#include "platform/report/PageFile.h"
#include "platform/report/TextMetrics.h"

#include <QScopeGuard>

#include <optional>

namespace report {

namespace {

constexpr double kFitTolerance = 1e-6; // mm: a band exactly as tall as the space left fits

// A band laid out at the top of a band of its own, ready to be moved into place.
struct LaidBand
{
    std::vector<PageItem> items;
    double height = 0;
};

PageItem textItem(const TextElement& e, const QString& text, const QRectF& rect)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.name = e.name;
    item.rect = rect;
    item.text = text;
    item.font = e.font;
    item.align = e.alignment;
    item.wordWrap = e.wordWrap;
    item.angle = e.angle;
    item.color = e.color;
    return item;
}

} // namespace

class Report::Generator
{
public:
    explicit Generator(Report& report) : r_(report), store_(std::make_shared<PageStore>())
    {
        store_->title = r_.title;
        store_->orientation = r_.orientation;
        const QSizeF paper = r_.paperSize;
        paper_ = r_.orientation == Orientation::Landscape ? paper.transposed() : paper;
    }

    std::shared_ptr<PageStore> run();

    double spaceLeft() const { return pageOpen_ ? bodyBottom() - y_ : 0; }
    void requestBreak() { breakRequested_ = true; }

private:
    double bodyBottom() const
    {
        const Band* footer = r_.findBand(BandType::PageFooter);
        const double footerHeight = footer && footer->enabled ? footer->height : 0;
        return paper_.height() - r_.bottomMargin - footerHeight;
    }
    double bodyHeight() const;

    void beginPage();
    void endPage();
    void printFooter();
    bool printBand(Band* band, bool pageFrame = false);
    void printChain(Band* band, bool pageFrame = false);
    LaidBand layout(Band& band) const;
    void place(LaidBand& laid, double clipHeight);
    void walkMaster();
    void printRow();
    void walkSubDetail(SubDetail& sd);
    std::vector<GroupHeader*> groups() const;
    template <class T> std::vector<T*> bandsOf(BandType type) const;
    void fillPageCount();

    Report& r_;
    std::shared_ptr<PageStore> store_;
    QSizeF paper_;
    bool pageOpen_ = false;
    double y_ = 0;               // mm from the paper's top: where the next band goes
    int contentBands_ = 0;       // bands on this page besides its page and column headers
    bool columnHeaders_ = false; // the title is done: pages carry the column header
    bool breakRequested_ = false;
    size_t lastPageItems_ = 0; // items of the page finished last
    PageSpill spill_;
};

template <class T> std::vector<T*> Report::Generator::bandsOf(BandType type) const
{
    std::vector<T*> out;
    for (const auto& b : r_.bands_)
        if (b->type() == type) out.push_back(static_cast<T*>(b.get()));
    return out;
}

std::vector<GroupHeader*> Report::Generator::groups() const
{
    return bandsOf<GroupHeader>(BandType::GroupHeader);
}

double Report::Generator::bodyHeight() const
{
    double top = r_.topMargin;
    for (BandType t : {BandType::PageHeader, BandType::ColumnHeader}) {
        const Band* b = r_.findBand(t);
        for (; b; b = b->childBand())
            if (b->enabled) top += b->height;
    }
    return bodyBottom() - top;
}

std::shared_ptr<PageStore> Report::Generator::run()
{
    if (r_.beforePrint) r_.beforePrint();

    db::Dataset* master = r_.dataset;
    std::optional<db::ControlsDisabled> quiet;
    if (master) {
        if (!master->isActive()) master->open();
        quiet.emplace(*master);
        master->first();
        if (master->eof() && !r_.printIfEmpty) {
            if (r_.afterPrint) r_.afterPrint();
            return store_;
        }
    }
    // Without a dataset the rows come from nextRow; its first answer decides
    // whether there is anything to print.
    bool firstRow = true;
    if (!master && r_.nextRow) {
        firstRow = r_.nextRow();
        if (!firstRow && !r_.printIfEmpty) {
            if (r_.afterPrint) r_.afterPrint();
            return store_;
        }
    }

    beginPage();
    printChain(r_.findBand(BandType::Title));
    columnHeaders_ = true;
    printChain(r_.findBand(BandType::ColumnHeader), true);

    const std::vector<GroupHeader*> groupList = groups();
    std::vector<QVariant> last(groupList.size());
    bool anyRow = false;
    auto row = [&] {
        std::vector<QVariant> now;
        now.reserve(groupList.size());
        for (GroupHeader* g : groupList)
            now.push_back(g->expression ? g->expression() : QVariant());
        size_t level = 0;
        if (anyRow) {
            while (level < now.size() && now[level] == last[level])
                ++level;
            for (size_t i = groupList.size(); i-- > level;)
                printChain(groupList[i]->footerBand());
        }
        for (size_t i = level; i < groupList.size(); ++i)
            printChain(groupList[i]);
        last = std::move(now);
        anyRow = true;
        printRow();
    };

    if (master) {
        for (; !master->eof(); master->next())
            row();
    } else if (r_.nextRow) {
        for (bool more = firstRow; more; more = r_.nextRow())
            row();
    } else {
        row();
    }
    if (anyRow)
        for (size_t i = groupList.size(); i-- > 0;)
            printChain(groupList[i]->footerBand());

    printChain(r_.findBand(BandType::Summary));
    endPage();
    fillPageCount();
    if (r_.afterPrint) r_.afterPrint();
    return store_;
}

void Report::Generator::printRow()
{
    printChain(r_.findBand(BandType::Detail));
    for (SubDetail* sd : bandsOf<SubDetail>(BandType::SubDetail))
        walkSubDetail(*sd);
}

void Report::Generator::walkSubDetail(SubDetail& sd)
{
    db::Dataset* ds = sd.dataset;
    if (!ds || !sd.enabled) return;
    if (!ds->isActive()) ds->open();
    db::ControlsDisabled quiet(*ds);
    ds->first();
    if (ds->eof() && !sd.printIfEmpty) return;
    printChain(sd.headerBand());
    for (; !ds->eof(); ds->next())
        printChain(&sd);
    printChain(sd.footerBand());
}

void Report::Generator::beginPage()
{
    // A page holds about as many items as the one before it.
    store_->pages.emplace_back(paper_);
    store_->pages.back().items().reserve(lastPageItems_);
    pageOpen_ = true;
    r_.pageNumber_ = store_->pageCount();
    y_ = r_.topMargin;
    contentBands_ = 0;
    if (r_.onStartPage) r_.onStartPage(r_.pageNumber_);
    printChain(r_.findBand(BandType::PageHeader), true);
    if (columnHeaders_) printChain(r_.findBand(BandType::ColumnHeader), true);
}

void Report::Generator::endPage()
{
    printFooter();
    pageOpen_ = false;
    if (r_.onEndPage) r_.onEndPage(r_.pageNumber_);
    lastPageItems_ = store_->pages.back().items().size();
    spill_.pageDone(store_->pages);
}

void Report::Generator::printFooter()
{
    Band* footer = r_.findBand(BandType::PageFooter);
    if (!footer || !footer->enabled) return;
    bool print = true;
    if (footer->beforePrint) footer->beforePrint(print);
    if (print) {
        LaidBand laid = layout(*footer);
        // The footer keeps the height the page reserved for it, whatever it holds.
        y_ = paper_.height() - r_.bottomMargin - footer->height;
        place(laid, footer->height);
    }
    if (footer->afterPrint) footer->afterPrint(print);
}

void Report::Generator::printChain(Band* band, bool pageFrame)
{
    if (!band || !printBand(band, pageFrame)) return;
    for (Band* c = band->childBand(); c; c = c->childBand())
        if (!printBand(c, pageFrame)) break;
}

bool Report::Generator::printBand(Band* band, bool pageFrame)
{
    if (!band->enabled) return false;
    bool print = true;
    if (band->beforePrint) band->beforePrint(print);
    if (!print) {
        if (band->afterPrint) band->afterPrint(false);
        return false;
    }
    LaidBand laid = layout(*band);

    if (!pageFrame) {
        bool breakNow = false;
        if (breakRequested_) {
            breakRequested_ = false;
            breakNow = contentBands_ > 0;
        }
        if (band->forceNewPage && contentBands_ > 0) breakNow = true;
        if (!breakNow && contentBands_ > 0) {
            double need = laid.height;
            if (band->keepTogether)
                for (const Band* c = band->childBand(); c; c = c->childBand())
                    if (c->enabled) need += c->height;
            const bool fits = laid.height <= spaceLeft() + kFitTolerance;
            const bool chainFits = need <= spaceLeft() + kFitTolerance;
            // A chain taller than a whole page cannot be kept together: it starts here.
            breakNow = !fits || (band->keepTogether && !chainFits && need <= bodyHeight() + kFitTolerance);
        }
        if (breakNow) {
            endPage();
            beginPage();
        }
        ++contentBands_;
    }
    // On a fresh page a band taller than the page is cut at the footer, so that
    // the run goes on instead of starting page after page.
    place(laid, pageFrame ? laid.height : std::max(0.0, std::min(laid.height, spaceLeft())));
    if (band->afterPrint) band->afterPrint(true);
    return true;
}

LaidBand Report::Generator::layout(Band& band) const
{
    LaidBand laid;
    laid.height = band.height;
    laid.items.reserve(band.elements().size());
    for (const auto& element : band.elements()) {
        if (!element->enabled) continue;
        QRectF rect = element->rect;
        if (const auto* te = dynamic_cast<const TextElement*>(element.get())) {
            const QString text = te->text();
            if (te->wordWrap && te->autoStretch) {
                const double need = textHeightMm(te->font, text, rect.width(), true);
                if (need > rect.height()) rect.setHeight(need);
                laid.height = std::max(laid.height, rect.bottom());
            }
            if (te->frame != FrameNone) {
                PageItem frame;
                frame.kind = PageItem::Kind::Rect;
                frame.name = te->name;
                frame.rect = rect;
                frame.frame = te->frame;
                laid.items.push_back(std::move(frame));
            }
            laid.items.push_back(textItem(*te, text, rect));
        } else if (const auto* shape = dynamic_cast<const Shape*>(element.get())) {
            PageItem item;
            item.name = shape->name;
            item.penWidth = shape->penWidth;
            item.penColor = shape->penColor;
            switch (shape->kind) {
            case Shape::Kind::HorizontalLine:
                item.kind = PageItem::Kind::Line;
                item.rect =
                    QRectF(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
                break;
            case Shape::Kind::VerticalLine:
                item.kind = PageItem::Kind::Line;
                item.rect =
                    QRectF(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
                break;
            case Shape::Kind::Rectangle:
                item.kind = PageItem::Kind::Rect;
                item.rect = rect;
                item.frame = shape->penWidth > 0 ? FrameAll : FrameNone;
                item.fill = shape->fill;
                break;
            }
            laid.items.push_back(std::move(item));
        } else if (const auto* image = dynamic_cast<const Image*>(element.get())) {
            PageItem item;
            item.kind = PageItem::Kind::Image;
            item.name = image->name;
            item.rect = rect;
            item.image = image->image;
            laid.items.push_back(std::move(item));
        }
    }
    return laid;
}

void Report::Generator::place(LaidBand& laid, double clipHeight)
{
    const double dx = r_.leftMargin;
    const double dy = y_;
    Page& page = store_->pages.back();
    for (PageItem& item : laid.items) {
        if (clipHeight < laid.height) {
            // Only what starts above the cut prints, and no lower than the cut.
            const double top = std::min(item.rect.top(), item.rect.bottom());
            if (top >= clipHeight) continue;
            if (item.rect.bottom() > clipHeight) item.rect.setBottom(clipHeight);
        }
        item.rect.translate(dx, dy);
        page.items().push_back(std::move(item));
    }
    y_ += std::min(laid.height, clipHeight);
}

void Report::Generator::fillPageCount()
{
    const QString marker = Report::pageCountPlaceholder();
    const QString count = QString::number(store_->pageCount());
    spill_.setPageCount(store_->pageCount());
    for (Page& page : store_->pages) {
        if (page.inPageFile()) continue; // the file puts the count in as the page is read
        for (PageItem& item : page.items())
            if (item.kind == PageItem::Kind::Text && item.text.contains(marker))
                item.text.replace(marker, count);
    }
}

// ---- the report's side

void Report::prepare()
{
    if (generator_) throw std::logic_error("report::Report::prepare: called during its own generation");
    if (prepared_ && onRegenerate) onRegenerate();
    runAt_ = printedAt.isValid() ? printedAt : QDateTime::currentDateTime();
    Generator generator(*this);
    generator_ = &generator;
    auto done = qScopeGuard([this] { generator_ = nullptr; });
    std::shared_ptr<PageStore> store = generator.run();
    pageCount_ = store->pageCount();
    store_ = std::move(store);
    prepared_ = true;
    runPreparedCheck(*this);
}

double Report::spaceLeft() const
{
    return generator_ ? generator_->spaceLeft() : 0;
}

void Report::newPage()
{
    if (generator_) generator_->requestBreak();
}

} // namespace report
