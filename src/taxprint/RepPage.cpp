/*
 * Builds the report of one form page from its PageLayout and brings the data of a row into it. The
 * constructor creates the elements once and indexes them by name in components_, which the later
 * steps use to find them. A PIT page gets plain labels that Fill overwrites before printing, so
 * its dataset must be in place and on the right row by then. A CIT page gets texts that read the
 * report's dataset while it prints, and BindDataSet must run after that dataset is set. Both kinds
 * share the step that shrinks wrapped texts just before the band prints.
 */
#include "taxprint/RepPage.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/TextMetrics.h"

#include <stdexcept>

namespace taxprint {

namespace {

constexpr double kSmallestFit = 5; // points: below this a position is no longer read

QString boxName(int n)
{
    return QStringLiteral("qrsTlo_") + QString::number(n);
}

void applyText(report::TextElement& e, const LayoutItem& item)
{
    e.font = item.font;
    e.alignment = item.align;
    e.wordWrap = item.wordWrap;
    e.enabled = item.enabled;
}

} // namespace

// The layout is copied, so the caller's may go away afterwards. The report must exist before
// build() runs, because build() fills it and keeps pointers into it.
TfrmRepPage::TfrmRepPage(const PageLayout& layout) : layout_(layout), report_(std::make_unique<PageReport>())
{
    build();
}

TfrmRepPage::~TfrmRepPage() = default;

void TfrmRepPage::build()
{
    PageReport& r = *report_;
    r.objectName = layout_.reportName;
    r.title = layout_.className;
    r.orientation = report::Orientation::Portrait;
    r.paperSize = QSizeF(210, 297);
    r.topMargin = layout_.topMargin;
    r.bottomMargin = layout_.bottomMargin;
    r.leftMargin = layout_.leftMargin;
    r.rightMargin = layout_.rightMargin;
    // Pages that take their row through PageDataSet have no report dataset and still have to give
    // their sheet.
    r.printIfEmpty = true;

    // One title band covering the printable page: a page always prints as one sheet.
    report::Band* band = r.band(report::BandType::Title);
    band->height = layout_.bandHeight;

    for (const LayoutItem& item : layout_.items) {
        report::Element* element = nullptr;
        switch (item.type) {
        case LayoutItem::Type::Shape: {
            report::Shape* s = band->addShape(item.name, item.rect, item.shape);
            s->penWidth = item.penWidth;
            s->fill = item.fill;
            s->enabled = item.enabled;
            element = s;
            break;
        }
        case LayoutItem::Type::Text: {
            report::Label* l = band->addLabel(item.name, item.rect, item.caption);
            applyText(*l, item);
            element = l;
            break;
        }
        case LayoutItem::Type::Data:
            // On a PIT page the designed caption is only a start: fillPosition replaces it, or
            // switches a mark on or off.
            if (layout_.family == PageFamily::Pit) {
                report::Label* l = band->addLabel(item.name, item.rect, item.caption);
                applyText(*l, item);
                element = l;
            } else if (item.kind == PrintKind::CitPlain) {
                // The field's display text, from whatever dataset BindDataSet gives it.
                report::DBText* t = band->addField(item.name, item.rect, item.field);
                applyText(*t, item);
                element = t;
            } else {
                // Formatted while the report prints, from the page report's dataset.
                const QString field = item.field;
                const PrintKind kind = item.kind;
                const QString option = item.markOption;
                // A plain pointer is enough, since the text holding this function belongs to the
                // report it points to.
                PageReport* owner = report_.get();
                report::ExprText* t = band->addExpression(item.name, item.rect, [owner, field, kind, option] {
                    // Looked up at each evaluation, so the dataset may be set or replaced after
                    // the page is built. Without an open dataset the text prints blank.
                    db::Dataset* ds = owner->dataset;
                    if (!ds || !ds->isActive()) return QString();
                    const db::Field& f = ds->fieldByName(field);
                    // Here a mark compares with its own option instead of a fixed "T", so several
                    // boxes can share one field: with the field at "2", only the box whose option
                    // is "2" gets its x.
                    if (kind == PrintKind::MarkOnT)
                        return readText(f) == option ? QStringLiteral("x") : QString();
                    return captionFor(kind, f);
                });
                applyText(*t, item);
                element = t;
            }
            break;
        }
        // Unnamed elements print but cannot be found later. If a name occurs twice, the later
        // element takes its place in the index.
        if (element && !item.name.isEmpty()) components_.insert(item.name, element);
    }

    if (layout_.family == PageFamily::Cit && layout_.boxes > 0) {
        // Every background box prints, whatever its designed state.
        r.beforePrint = [this] { enableBoxes(); };
    }

    // A wrapping position whose text needs more lines than its box holds (a tax
    // office with its address) prints smaller instead of being cut at the box's foot.
    std::vector<std::pair<report::TextElement*, double>> wrapping;
    // Runs after the first loop because it finds the elements through components_; only wrapped
    // data positions take part, not fixed texts.
    for (const LayoutItem& item : layout_.items)
        if (item.type == LayoutItem::Type::Data && item.wordWrap)
            if (auto* t = dynamic_cast<report::TextElement*>(components_.value(item.name)))
                wrapping.emplace_back(t, item.font.pointSize);
    if (!wrapping.empty())
        band->beforePrint = [wrapping](bool&) {
            for (const auto& [t, size] : wrapping) {
                // Start again from the designed size: the band can print more than once with other
                // texts, and a size reduced for a long one would otherwise stay.
                t->font.pointSize = size;
                // Asked for only now, because a data-aware text has no content before the report
                // prints.
                const QString text = t->text();
                const double height = t->rect.height();
                while (t->font.pointSize > kSmallestFit &&
                       report::textHeightMm(t->font, text, t->rect.width(), true) > height)
                    t->font.pointSize -= 0.5;
            }
        };
}

// Box numbers run from 1 to layout_.boxes inclusive, and a number without an element on the page
// is passed over.
void TfrmRepPage::enableBoxes()
{
    for (int n = 1; n <= layout_.boxes; ++n)
        if (report::Element* box = component(boxName(n))) box->enabled = true;
}

void TfrmRepPage::setEditionCaptions(bool later)
{
    for (const EditionCaption& c : layout_.editionCaptions)
        if (auto* label = dynamic_cast<report::Label*>(component(c.name)))
            label->caption = later ? c.later : c.earlier;
}

void TfrmRepPage::Fill()
{
    fill(false);
}

// Turns an edition number into the earlier or later variant: PIT-5 edition 14 is earlier and 15
// later, PIT-5L edition 2 is earlier and 3 later. For the attachment any number but 0 means later.
void TfrmRepPage::Fill(int edition)
{
    switch (layout_.edition) {
    case EditionKind::Pit5:
        fill(edition >= 15);
        break;
    case EditionKind::Pit5L:
        fill(edition >= 3);
        break;
    case EditionKind::Pit5A:
        fill(edition != 0);
        break;
    case EditionKind::None:
        fill(false);
        break;
    }
}

// The conversion to 1 or 0 picks the int overload; passing the bool on would call this method
// again without end.
void TfrmRepPage::Fill(bool withPit5L)
{
    Fill(withPit5L ? 1 : 0);
}

void TfrmRepPage::fill(bool later)
{
    if (layout_.family != PageFamily::Pit) return;
    // A page with its own row reads PageDataSet alone and does not fall back to the report's
    // dataset.
    db::Dataset* row = layout_.pageDataSet ? PageDataSet : report_->dataset;
    if (!row)
        throw std::logic_error(
            QString(QStringLiteral("Strona ") + layout_.className + QStringLiteral(" nie ma zbioru danych"))
                .toStdString());
    const bool editionPage = layout_.edition != EditionKind::None;
    // The attachment shows its edition first; the declarations right after the boxes.
    if (editionPage && layout_.edition == EditionKind::Pit5A) setEditionCaptions(later);
    enableBoxes();
    if (editionPage && layout_.edition != EditionKind::Pit5A) setEditionCaptions(later);
    for (const FillStep& step : layout_.fill)
        fillStep(*row, step, later);
}

// A guard is a position that decides whether its group prints. With guardAfterFill the positions
// are read first and blanked afterwards, so an unreadable field stops the fill even in a group
// that ends up blank; otherwise an empty guard means none of them is read.
void TfrmRepPage::fillStep(db::Dataset& row, const FillStep& step, bool later)
{
    const QString guardField = QStringLiteral("Poz_") + step.guard;
    if (step.guard.isEmpty()) {
        for (const FillPosition& p : step.positions)
            fillPosition(row, p, later);
    } else if (layout_.guardAfterFill) {
        for (const FillPosition& p : step.positions)
            fillPosition(row, p, later);
        if (readText(row.fieldByName(guardField)).isEmpty()) blank(step);
    } else if (readText(row.fieldByName(guardField)).isEmpty()) {
        // Nothing of the group is read: it prints blank whatever it holds.
        blank(step);
    } else {
        for (const FillPosition& p : step.positions)
            fillPosition(row, p, later);
    }
}

// Suffix "12" joins the element qrlPoz_12 to the field Poz_12. The field is looked up even when
// the page has no such element, so a field lacking in the row still raises its error.
void TfrmRepPage::fillPosition(db::Dataset& row, const FillPosition& position, bool later)
{
    report::Element* element = component(QStringLiteral("qrlPoz_") + position.suffix);
    const db::Field& field = row.fieldByName(QStringLiteral("Poz_") + position.suffix);
    if (isMark(position.kind)) {
        const bool shown = markShown(position.kind, field);
        // Set both ways, so filling again for another row brings back a mark hidden by the one
        // before.
        if (element) element->enabled = shown;
        return;
    }
    // The edition arrives in captionFor as wholeAmounts, so the later edition prints
    // AmountByEdition positions without decimals.
    const QString caption = captionFor(position.kind, field, later);
    if (auto* label = dynamic_cast<report::Label*>(element)) label->caption = caption;
}

// Clears what the design or an earlier fill left in the group, without touching the row: marks are
// hidden and labels lose their caption.
void TfrmRepPage::blank(const FillStep& step)
{
    for (const FillPosition& p : step.positions) {
        report::Element* element = component(QStringLiteral("qrlPoz_") + p.suffix);
        if (!element) continue;
        if (isMark(p.kind))
            element->enabled = false;
        else if (auto* label = dynamic_cast<report::Label*>(element))
            label->caption.clear();
    }
}

// Copies the pointer the report holds now, so it has to be called again after the report gets
// another dataset. A PIT page has no such texts and is left unchanged.
void TfrmRepPage::BindDataSet()
{
    db::Dataset* ds = report_->dataset;
    // Only the data-aware texts themselves; the formatted ones read the report's
    // dataset when they print.
    for (const auto& element : report_->band(report::BandType::Title)->elements())
        if (auto* text = dynamic_cast<report::DBText*>(element.get())) text->dataset = ds;
}

} // namespace taxprint
