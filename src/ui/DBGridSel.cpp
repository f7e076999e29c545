// The selectable and sortable grid. Cell colours are applied by a delegate that
// asks the grid how each cell looks; marking and sorting work on the grid's dataset.
#include "ui/DBGridSel.h"

#include "platform/db/DatasetGuards.h"
#include "platform/db/Table.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/DBControlKeys.h"
#include "ui/WindowHelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Lets a data grid mark records, sort by a title click and press a button of its window. Painting
// runs from CellDelegate::initStyleOption to cellColors, which lays the sort colours, the mark
// colours, the current cell and the window's handler over one another, the later ones winning.
// Input runs from keyPressEvent and titleClick to TSelecting and TSorting, which change the bit
// set or the table's index fields. No colours are stored per cell, so these changes end with an
// update of the viewport that makes the delegate ask again.
const QColor kInfoBk(0xFF, 0xFF, 0xE1);
const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kNavy(0x00, 0x00, 0x80);

// Writes all four attributes, so a style of 0 strips bold and the rest from the font instead of
// leaving them. A style of 5 is fsBold plus fsUnderline.
void applyStyle(QFont& font, TFontStyles style)
{
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
}

// The grid is also the QObject parent and deletes the delegate, so the plain grid_ pointer carries
// no ownership.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(TDBGridSel* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call goes first because it fills the option from the model; run after the lines
        // below, it could overwrite their font and colours.
        QStyledItemDelegate::initStyleOption(option, index);
        const bool current = option->state & QStyle::State_Selected;
        const TDBGridSel::CellColors colors =
            grid_->cellColors(index.row(), index.column(), current, grid_->hasFocus());
        if (!colors.custom) return;
        applyStyle(option->font, colors.style);
        // A handler that only asks for a font leaves the colours unset: those keep the grid's.
        if (current) {
            // A selected item is painted from the Highlight roles, other items from the background
            // brush and the Text role, hence the two branches.
            if (colors.background.isValid()) option->palette.setColor(QPalette::Highlight, colors.background);
            if (colors.foreground.isValid())
                option->palette.setColor(QPalette::HighlightedText, colors.foreground);
        } else {
            if (colors.background.isValid()) option->backgroundBrush = colors.background;
            if (colors.foreground.isValid()) option->palette.setColor(QPalette::Text, colors.foreground);
        }
    }

private:
    TDBGridSel* grid_;
};

} // namespace

// ---- TSelecting -------------------------------------------------------------------------

void TSelecting::setActive(bool active)
{
    active_ = active;
    grid_->viewport()->update();
}

bool TSelecting::CanSelect() const
{
    const db::Dataset* ds = grid_->dataset();
    // Tests only that a field name was given, not that the dataset has such a field; CurrentNumber
    // turns the db::Error of a failed lookup into -1.
    return ds && !ds->isEmpty() && !field_.isEmpty() && bitSelect_;
}

int TSelecting::CurrentNumber() const
{
    if (!CanSelect()) return 0;
    try {
        bool ok = false;
        // Blanks around the digits are allowed: " 42 " gives 42, while "4a" or an empty text gives
        // -1.
        const int number = grid_->dataset()->fieldByName(field_).asString().trimmed().toInt(&ok);
        return ok ? number : -1;
    } catch (const db::Error&) {
        return -1;
    }
}

void TSelecting::ToggleCurrent()
{
    // The handlers are asked before anything changes, so a refusal leaves the mark and the current
    // record as they were.
    if (!active_ || !grid_->selectionEvents(grid_->onSelectOne)) return;
    if (CanSelect()) {
        const int number = CurrentNumber();
        bitSelect_->SetSelected(number, !bitSelect_->GetSelected(number));
    }
    db::Dataset* ds = grid_->dataset();
    grid_->viewport()->update();
    // Stepping on lets repeated presses of Space run down the list. The number has to be read
    // before this step, or the mark would land on the next record. The step and onSelectDone also
    // happen when CanSelect is false.
    if (ds && !ds->eof()) ds->next();
    if (grid_->onSelectDone) grid_->onSelectDone();
}

void TSelecting::SelectAll()
{
    markAll(true);
}

void TSelecting::UnselectAll()
{
    markAll(false);
}

void TSelecting::markAll(bool state)
{
    if (!active_) return;
    // With question_ off no dialog appears. With it on, any answer but mrYes ends here, before the
    // window's handlers have been asked.
    if (question_ && AskYesNo(state ? QStringLiteral("Czy chcesz zaznaczyć wszystkie pozycje?")
                                    : QStringLiteral("Czy chcesz odznaczyć wszystkie pozycje?")) != mrYes)
        return;
    if (!grid_->selectionEvents(state ? grid_->onSelectAll : grid_->onUnSelectAll)) return;
    if (CanSelect()) bitSelect_->MarkDataSet(grid_->dataset(), field_, state);
    grid_->viewport()->update();
    if (grid_->onSelectDone) grid_->onSelectDone();
}

// ---- TSorting ----------------------------------------------------------------------------

void TSorting::setActive(bool active)
{
    active_ = active;
    grid_->viewport()->update();
}

void TSorting::setValidFields(const QString& fields)
{
    // Stored before the check below, because IsValidField judges Current against the new list.
    validFields_ = fields.toUpper();
    if (!IsValidField(current_)) setCurrent(QString());
}

bool TSorting::IsValidField(const QString& Name) const
{
    if (Name.isEmpty()) return true;
    const QString name = Name.toUpper();
    // In "NAME;CITY" the name "CITY" is found at 5 and ends at 9, the end of the list, so it is
    // valid. "ITY" is found at 6 with "C" before it and is refused.
    const qsizetype at = validFields_.indexOf(name);
    if (at < 0) return false;
    const qsizetype end = at + name.size();
    return (at == 0 || validFields_[at - 1] == u';') &&
           (end == validFields_.size() || validFields_[end] == u';');
}

void TSorting::setCurrent(const QString& fields)
{
    const QString upper = fields.toUpper();
    // Comparing in upper case makes a second click on the same title end here, without setting the
    // table's order again.
    if (upper == current_ || !IsValidField(upper) || !active_) return;
    db::DataSource* source = grid_->dataSource();
    auto* table = dynamic_cast<db::Table*>(source ? source->dataSet() : nullptr);
    // Only a db::Table has index fields to switch; for other datasets, or no source at all, the
    // cast gives null and Current stays unchanged.
    if (!table || table->cachedUpdates()) return;
    current_ = upper;
    // Locals are destroyed in reverse order, so this one, declared before the guard, acts after
    // the controls are enabled again. It also runs when setIndexFieldNames throws.
    struct Repaint
    {
        TDBGridSel* grid;
        ~Repaint() { grid->viewport()->update(); }
    } repaint{grid_};
    db::ControlsDisabled quiet(*table); // woken before the repaint
    table->setIndexFieldNames(current_);
}

// ---- TDBGridSel ----------------------------------------------------------------------------

TDBGridSel::TDBGridSel(QWidget* parent)
    : widgets::DBGrid(parent), sorting_(this), selecting_(this), bgInactive_(kBtnFace),
      // Dark text on the grey of an unfocused grid's current row: white on it
      // cannot be read.
      fgInactive_(Qt::black)
{
    RegisterDataControlKeyRules();
    QFont gridFont(QStringLiteral("MS Sans Serif"));
    gridFont.setPointSize(8);
    setFont(gridFont);
    // Has to follow setFont: the title font is copied from the grid's font, and an earlier call
    // would copy the old face and size.
    setNewStyle(false);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, kInfoBk);
    setPalette(colors);
    setIndicator(true);
    setItemDelegate(new CellDelegate(this));
}

TDBGridSel::~TDBGridSel() = default;

void TDBGridSel::setNewStyle(bool on)
{
    newStyle_ = on;
    QFont titleFont = font();
    titleFont.setBold(!on);
    horizontalHeader()->setFont(titleFont);
    viewport()->update();
}

QString TDBGridSel::FirstIndexField(const QString& Names)
{
    // The separator stays in the result: "Name;City" gives "NAME;" and "Name" gives "NAME".
    const QString upper = Names.toUpper();
    const qsizetype separator = upper.indexOf(u';');
    return separator < 0 ? upper : upper.left(separator + 1);
}

bool TDBGridSel::isMarked(int row)
{
    db::Dataset* ds = dataset();
    TBitSelect* bits = selecting_.bitSelect();
    const db::Field* field = ds ? ds->findField(selecting_.field()) : nullptr;
    // The row counts the dataset's visible rows. A row outside them, a missing set or an unknown
    // field counts as unmarked, and so does a number that cannot be read.
    if (!bits || !field || row < 0 || row >= ds->visibleRowCount()) return false;
    try {
        bool ok = false;
        const int number = ds->valueAt(row, field->index()).toString().trimmed().toInt(&ok);
        return ok && bits->GetSelected(number);
    } catch (const std::exception&) {
        return false;
    }
}

TDBGridSel::CellColors TDBGridSel::cellColors(int row, int column, bool currentCell, bool focused)
{
    CellColors colors;
    bool applied = false;
    if (sorting_.active()) {
        // Only an order given by field names counts; Current follows one set elsewhere.
        auto* table = dynamic_cast<db::Table*>(dataset());
        const QString names =
            table && table->indexName().isEmpty() ? table->indexFieldNames().toUpper() : QString();
        if (!names.isEmpty()) {
            // Assigned directly, because setCurrent would set the table's order again and ask for
            // another repaint in the middle of painting.
            if (names != sorting_.current_ && sorting_.IsValidField(names)) sorting_.current_ = names;
            // For the order "NAME" both tests hold in the NAME column, so that column gets the
            // sort colours in each row that is not overridden below.
            if (FirstIndexField(names) == sorting_.current_ &&
                columnFieldName(column).toUpper() == sorting_.current_) {
                colors = {true, sorting_.foreground(), sorting_.background(), sorting_.style()};
                applied = true;
            }
        }
    }
    // Replaces the whole set of colours, style included, so a marked record looks marked in the
    // sort column too.
    if (selecting_.active() && selecting_.CanSelect() && isMarked(row)) {
        colors = {true, selecting_.foreground(), selecting_.background(), selecting_.style()};
        applied = true;
    }
    if (currentCell) {
        colors.foreground = Qt::white;
        colors.style = 0;
        if (focused) {
            colors.background = kNavy;
        } else {
            colors.foreground = fgInactive_;
            colors.background = bgInactive_;
        }
    }
    // An unmarked current cell outside the sort column of a focused grid holds white on navy here,
    // yet custom is false, so the delegate keeps the grid's own highlight. The values still reach
    // the handler, which can set custom to show them.
    colors.custom = applied || (currentCell && !focused);
    // The window's handler reads the row; a row gone from the dataset (the list
    // refiltered under the grid) keeps the grid's own colours, and nothing it
    // throws reaches the paint.
    db::Dataset* ds = dataset();
    if (onCellColors && (!ds || row < ds->visibleRowCount())) {
        // The handler works on a copy, so changes it made before throwing are dropped as a whole.
        CellColors own = colors;
        try {
            onCellColors(row, column, currentCell, own);
            colors = own;
        } catch (const std::exception&) {
        }
    }
    return colors;
}

bool TDBGridSel::selectionEvents(const std::function<void(bool&)>& own)
{
    bool accept = true;
    // The general handler is asked first; if it refuses, the specific one is not called. A handler
    // that is not set counts as consent.
    if (onSelectionChange) onSelectionChange(accept);
    if (accept && own) own(accept);
    return accept;
}

bool TDBGridSel::pressWindowButton()
{
    // Climbs to the nearest enclosing Form, which decides between the two buttons. Without a Form,
    // or with the button missing, destroyed or disabled, nothing is pressed and the result is
    // false.
    QWidget* w = parentWidget();
    while (w && !dynamic_cast<widgets::Form*>(w))
        w = w->parentWidget();
    if (!w) return false;
    QAbstractButton* button = IsMdiChild(w) ? ButtonMDI.data() : ButtonModal.data();
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

void TDBGridSel::keyPressEvent(QKeyEvent* event)
{
    // The grid never deletes the current record from the keyboard.
    if (event->key() == Qt::Key_Delete && event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    widgets::DBGrid::keyPressEvent(event);
    // "+" and "-" of the main keyboard too, as the hints "(+)" and "(-)" promise;
    // Shift is part of typing "+" on most layouts.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Marking moves the dataset and runs window handlers, which may throw. The error is reported
    // here because Qt does not support exceptions leaving an event handler.
    try {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (pressWindowButton()) event->accept();
            break;
        case Qt::Key_Space:
            selecting_.ToggleCurrent();
            break;
        case Qt::Key_Plus:
            if (plain) selecting_.SelectAll();
            break;
        case Qt::Key_Minus:
            if (plain) selecting_.UnselectAll();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

void TDBGridSel::titleClick(int column)
{
    const QString name = columnFieldName(column);
    try {
        // An empty field name also passes the test and writes an empty order, which is the primary
        // key.
        if (sorting_.IsValidField(name)) sorting_.setCurrent(name);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    // The base class gets the click even when the column may not be sorted on or the switch has
    // failed.
    widgets::DBGrid::titleClick(column);
}

void TDBGridSel::dblClick()
{
    pressWindowButton();
    widgets::DBGrid::dblClick();
}

TBitSelect* TSelecting::bitSelect() const
{
    return bitSelect_.data();
}
