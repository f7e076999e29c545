// The report's parts: elements, bands and the report object that owns them. The
// generation itself (walking the data and laying bands out into pages) is in
// Generator.cpp.
#include "platform/report/Report.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"

#include <stdexcept>

namespace report {

Element::~Element() = default;

// ---- texts of the elements

QString DBText::text() const
{
    db::Dataset* ds = dataset ? dataset : band()->report()->dataset;
    if (!ds || !ds->isActive() || fieldName.isEmpty()) return QString();
    const db::Field& field = ds->fieldByName(fieldName);
    if (mask.isEmpty()) return field.displayText();
    // Null is settled before the conversion, so it prints blank even when blankWhenZero is off.
    if (field.isNull()) return QString();
    const double value = field.asDouble();
    // The stored value is tested, not its formatted text: 0.001 under a two-decimal mask is still
    // formatted and printed.
    if (blankWhenZero && value == 0) return QString();
    return sys::formatFloat(mask, value).trimmed();
}

QString SysData::text() const
{
    const Report& r = *band()->report();
    switch (kind) {
    case Kind::PageNumber: return prefix + QString::number(r.pageNumber());
    case Kind::PageCount:
        // While generator_ is set the text gets the placeholder, because the final count is not
        // known yet; otherwise it gets the number kept in pageCount_.
        return prefix + (r.generator_ ? Report::pageCountPlaceholder() : QString::number(r.pageCount_));
    case Kind::PageOfCount:
        return prefix + QString::number(r.pageNumber()) + QStringLiteral(" z ") +
               (r.generator_ ? Report::pageCountPlaceholder() : QString::number(r.pageCount_));
    case Kind::Date: return prefix + sys::formatDate(r.runAt_.date());
    case Kind::Time: return prefix + sys::formatTime(r.runAt_.time());
    case Kind::DateTime: return prefix + sys::formatDateTime(r.runAt_);
    }
    return prefix;
}

// ---- bands

Band::~Band() = default;

// Shared by the public add functions: elements_ owns the element, and the returned pointer is only
// for setting it up. That pointer stays valid as more elements are added, since the vector moves
// the unique_ptrs and not the elements.
template <class T> T* Band::add(const QString& name, const QRectF& rectMm)
{
    T* element = new T(this);
    elements_.emplace_back(element);
    element->name = name;
    element->rect = rectMm;
    return element;
}

Label* Band::addLabel(const QString& name, const QRectF& rectMm, const QString& caption)
{
    Label* label = add<Label>(name, rectMm);
    label->caption = caption;
    return label;
}

DBText* Band::addField(const QString& name, const QRectF& rectMm, const QString& fieldName, db::Dataset* dataset)
{
    DBText* text = add<DBText>(name, rectMm);
    text->fieldName = fieldName;
    text->dataset = dataset;
    return text;
}

ExprText* Band::addExpression(const QString& name, const QRectF& rectMm, std::function<QString()> expression)
{
    ExprText* text = add<ExprText>(name, rectMm);
    text->expression = std::move(expression);
    return text;
}

SysData* Band::addSysData(const QString& name, const QRectF& rectMm, SysData::Kind kind, const QString& prefix)
{
    SysData* data = add<SysData>(name, rectMm);
    data->kind = kind;
    data->prefix = prefix;
    return data;
}

Shape* Band::addShape(const QString& name, const QRectF& rectMm, Shape::Kind kind)
{
    Shape* shape = add<Shape>(name, rectMm);
    shape->kind = kind;
    return shape;
}

Image* Band::addImage(const QString& name, const QRectF& rectMm, const QImage& image)
{
    Image* element = add<Image>(name, rectMm);
    element->image = image;
    return element;
}

// Looks at this band's own elements only, not at its child band; with duplicate names the one
// added first is returned.
Element* Band::findElement(const QString& name) const
{
    for (const auto& e : elements_)
        if (e->name == name) return e.get();
    return nullptr;
}

// The child is itself a Band, so calling child() on it builds a longer chain, which childBand()
// walks without creating anything.
Band* Band::child()
{
    if (!child_) child_.reset(new Band(report_, BandType::Child));
    return child_.get();
}

// Marked GroupHeader but made as a plain Band, so it must not be cast to the GroupHeader class. To
// ask whether a header exists, use headerBand(), as this call would create one.
Band* SubDetail::header()
{
    if (!header_) header_.reset(new Band(report(), BandType::GroupHeader));
    return header_.get();
}

Band* SubDetail::footer()
{
    if (!footer_) footer_.reset(new Band(report(), BandType::GroupFooter));
    return footer_.get();
}

Band* GroupHeader::footer()
{
    if (!footer_) footer_.reset(new Band(report(), BandType::GroupFooter));
    return footer_.get();
}

// ---- the report

namespace {

Report::PreviewHandler& previewHandler()
{
    static Report::PreviewHandler handler;
    return handler;
}

// Every band of the report that can hold elements: each band, its children, and
// the headers and footers of sub-details and groups.
template <class F> void forEachBand(const std::vector<std::unique_ptr<Band>>& bands, F&& f)
{
    auto chain = [&](Band* b) {
        // A null start ends the loop at once, so a header or footer that was not made needs no
        // test by the callers.
        for (; b; b = b->childBand()) f(b);
    };
    for (const auto& b : bands) {
        chain(b.get());
        if (b->type() == BandType::SubDetail) {
            // The casts here rely on band() refusing these types: only addSubDetail and addGroup
            // put them into bands_, with the matching class.
            auto* sd = static_cast<SubDetail*>(b.get());
            chain(sd->headerBand());
            chain(sd->footerBand());
        } else if (b->type() == BandType::GroupHeader) {
            chain(static_cast<GroupHeader*>(b.get())->footerBand());
        }
    }
}

} // namespace

// The store exists from the start, so pageCount() and pageStore() can dereference it before
// prepare().
Report::Report() : store_(std::make_shared<PageStore>()) {}

Report::~Report() = default;

Band* Report::band(BandType type)
{
    switch (type) {
    case BandType::SubDetail:
    case BandType::GroupHeader:
    case BandType::GroupFooter:
    case BandType::Child:
        throw std::invalid_argument("report::Report::band: groups, sub-details and children are made otherwise");
    default: break;
    }
    if (Band* b = findBand(type)) return b;
    bands_.emplace_back(new Band(this, type));
    return bands_.back().get();
}

Band* Report::findBand(BandType type) const
{
    for (const auto& b : bands_)
        if (b->type() == type) return b.get();
    return nullptr;
}

SubDetail* Report::addSubDetail(db::Dataset* detail)
{
    auto* sd = new SubDetail(this);
    bands_.emplace_back(sd);
    sd->dataset = detail;
    return sd;
}

GroupHeader* Report::addGroup(std::function<QVariant()> expression)
{
    auto* group = new GroupHeader(this);
    bands_.emplace_back(group);
    group->expression = std::move(expression);
    return group;
}

Element* Report::findElement(const QString& name) const
{
    Element* found = nullptr;
    forEachBand(bands_, [&](Band* b) {
        // forEachBand cannot stop early, so the test keeps the first match; a band comes before
        // its children, and those before a sub-detail's header and footer.
        if (!found) found = b->findElement(name);
    });
    return found;
}

double Report::pageWidth() const
{
    // With the default paper and margins this gives 210 - 10 - 10 = 190 mm in portrait and 297 -
    // 10 - 10 = 277 mm in landscape.
    const double paper = orientation == Orientation::Landscape ? paperSize.height() : paperSize.width();
    return paper - leftMargin - rightMargin;
}

void Report::setDataSet(db::Dataset* master)
{
    // Only the pointer is stored; DBText::text() looks it up at each call, so existing elements
    // need no update.
    dataset = master;
}

QString Report::pageCountPlaceholder()
{
    // A character of the private-use area: no printed text holds it by chance.
    return QString(QChar(0xE000));
}

void Report::preview(bool modal)
{
    if (previewHandler()) previewHandler()(*this, modal);
}

void Report::setPreviewHandler(PreviewHandler handler)
{
    // Replaces the earlier handler; an empty one makes preview() do nothing.
    previewHandler() = std::move(handler);
}

} // namespace report
