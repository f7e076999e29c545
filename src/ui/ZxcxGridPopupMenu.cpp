// The grid popup menu. The two built-in menus are made once per component; their
// items are set for the view and column before each opening. The header items
// look up the last menu when they run, as the menus of all grids share that one
// notion of "the menu the user is working with".
#include "ui/ZxcxGridPopupMenu.h"

#include "ui/uZxcxGvSearch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>

using widgets::GridGroupFooters;
using widgets::GridHit;
using widgets::GridHitType;
using widgets::GridLines;
using widgets::GridSortOrder;
using widgets::GridStyle;
using widgets::GridSummaryKind;
using widgets::GridView;
using widgets::GridViewColumn;

namespace {

// Chooses, prepares and opens context menus for a grid view, and carries out the items of the
// built-in ones. A request enters through Popup, which turns a mouse position or the keyboard
// focus into a hit; PopupAt then picks a menu, lets onPopup refuse it, stores the view and column,
// and refreshes the item states. Header items hold no target of their own: when triggered they
// resolve it through this shared pointer, so it must be set before a menu opens. It is a QPointer,
// so it turns null when the component it names is destroyed.
QPointer<TcxGridPopupMenu>& lastMenu()
{
    static QPointer<TcxGridPopupMenu> menu;
    return menu;
}

// Draws one horizontal line per span, each 3 pixels below the one before. Four spans from top 3
// land on rows 3, 6, 9 and 12; three spans from top 7 land on rows 7, 10 and 13, still inside a
// 16-pixel picture.
void drawLines(QPainter& p, std::initializer_list<std::pair<int, int>> spans, int top)
{
    for (const auto& [left, right] : spans) {
        p.drawLine(left, top, right, top);
        top += 3;
    }
}

} // namespace

// Paints on a transparent 16 by 16 pixmap, so coordinates run from 0 to 15. A number without a
// case yields a fully transparent icon, not a null one.
QIcon HeaderMenuIcon(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink(0x30, 0x30, 0x30);
    const QColor blue(0x20, 0x50, 0xB0);
    p.setPen(ink);
    switch (number) {
    case 1: // ascending: a small bar above a long one, an arrow up
    case 2: {
        const bool up = number == 1;
        p.setPen(ink);
        for (int i = 0; i < 4; ++i) {
            // For ascending the lengths are 2, 4, 6, 8 from top to bottom, for descending 8, 6, 4,
            // 2, on rows 3, 6, 9 and 12.
            const int length = up ? 2 + i * 2 : 8 - i * 2;
            p.drawLine(1, 3 + i * 3, 1 + length, 3 + i * 3);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        const QPolygonF arrow = up ? QPolygonF{QPointF(10, 7), QPointF(15, 7), QPointF(12.5, 2)}
                                   : QPolygonF{QPointF(10, 9), QPointF(15, 9), QPointF(12.5, 14)};
        p.drawPolygon(arrow);
        // The shaft joins the flat side of the arrow head: pointing up it fills rows 7 to 13 under
        // the base at 7, pointing down it fills rows 2 to 8 above the base at 9.
        p.fillRect(up ? QRect(12, 7, 2, 7) : QRect(12, 2, 2, 7), blue);
        break;
    }
    case 3: // group by: a row above two indented rows
        p.fillRect(QRect(1, 2, 9, 3), blue);
        p.drawRect(5, 7, 10, 2);
        p.drawRect(5, 11, 10, 2);
        p.drawLine(2, 5, 2, 12);
        p.drawLine(2, 8, 4, 8);
        p.drawLine(2, 12, 4, 12);
        break;
    case 4: // align left, right, centre
        drawLines(p, {{1, 14}, {1, 9}, {1, 12}, {1, 7}}, 3);
        break;
    case 5:
        drawLines(p, {{1, 14}, {6, 14}, {3, 14}, {8, 14}}, 3);
        break;
    case 6:
        drawLines(p, {{1, 14}, {4, 11}, {2, 13}, {5, 10}}, 3);
        break;
    case 7: // the group-by box above a header
        // An outline drawn with a one-pixel pen covers one pixel more than the given width and
        // height, so this one spans columns 0 to 15 and rows 1 to 14.
        p.drawRect(0, 1, 15, 13);
        p.fillRect(QRect(2, 3, 7, 4), blue);
        p.drawLine(0, 9, 15, 9);
        p.drawLine(6, 9, 6, 14);
        break;
    case 8: // the column chooser: a window with a list
        p.drawRect(1, 1, 13, 13);
        p.fillRect(QRect(2, 2, 12, 3), blue);
        drawLines(p, {{3, 12}, {3, 12}, {3, 12}}, 7);
        break;
    case 9: // best fit: a double arrow between two bars
        p.drawLine(1, 2, 1, 13);
        p.drawLine(14, 2, 14, 13);
        p.setPen(blue);
        p.drawLine(3, 7, 12, 7);
        p.drawLine(3, 7, 5, 5);
        p.drawLine(3, 7, 5, 9);
        p.drawLine(12, 7, 10, 5);
        p.drawLine(12, 7, 10, 9);
        break;
    case 10:   // summary in the footer: a sigma over a bar
    case 11: { // in the groups: a sigma beside a bracket
        QFont font = QApplication::font();
        // The smaller letter goes with the narrower box starting at column 5, which leaves columns
        // 1 to 3 free for the bracket.
        font.setPixelSize(number == 10 ? 13 : 11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(blue);
        const QRect box = number == 10 ? QRect(0, 0, 16, 13) : QRect(5, 0, 11, 14);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("\u03A3"));
        p.setPen(ink);
        if (number == 10) {
            p.drawLine(1, 14, 14, 14);
        } else {
            p.drawLine(1, 2, 1, 13);
            p.drawLine(1, 2, 3, 2);
            p.drawLine(1, 13, 3, 13);
        }
        break;
    }
    case 12: // expand and collapse all: a box with a plus or a minus
    case 13:
        p.drawRect(3, 3, 9, 9);
        p.drawLine(5, 7, 10, 7);
        // Both pictures share the box and the horizontal stroke; the vertical stroke alone turns
        // the minus into a plus.
        if (number == 12) p.drawLine(7, 5, 7, 10);
        break;
    case 14: // grid lines
        p.setPen(blue);
        for (int x : {1, 6, 10, 14})
            p.drawLine(x, 1, x, 14);
        for (int y : {1, 6, 10, 14})
            p.drawLine(1, y, 14, y);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

// ---- the menus -----------------------------------------------------------------------------

class TcxGridPopupMenu::Menus
{
public:
    // The two top-level menus have no parent widget, so these pointers own them. Submenus and
    // actions are children of their menus and are deleted with them, which is why the other
    // members are plain pointers.
    std::unique_ptr<QMenu> header = std::make_unique<QMenu>();
    std::unique_ptr<QMenu> footer = std::make_unique<QMenu>();
    QMenu* summary = nullptr;
    QMenu* alignment = nullptr;
    QAction *sortAscending, *sortDescending, *clearSorting, *groupByColumn, *groupByBox, *expandAll,
        *collapseAll, *alwaysExpanded, *footerSummary, *groupSummaries, *hideCollapsedSummaries, *gridLines,
        *colouring, *preview, *multiSelect, *hideColumn, *columnChooser, *alignLeft, *alignRight,
        *alignCenter, *bestFit, *bestFitAll, *rowAutoHeight, *filterBuilder, *search;
    QList<QAction*> summaryKinds; // of the footer menu, in the order of GridSummaryKind from Sum

    // Creates an action owned by the menu and appends it, so the order of the calls is the order
    // on screen. An icon number of 0 means no picture.
    static QAction* item(QMenu* menu, const QString& name, const QString& caption, int icon, bool checkable)
    {
        auto* action = new QAction(caption, menu);
        action->setObjectName(name);
        if (icon > 0) action->setIcon(HeaderMenuIcon(icon));
        action->setCheckable(checkable);
        menu->addAction(action);
        return action;
    }
};

namespace {

// What the header items act on: the last menu, its view and the column it was opened on.
struct Target
{
    TcxGridPopupMenu* menu = nullptr;
    GridView* view = nullptr;
    GridViewColumn* column = nullptr;
    // The header handlers test this before touching the view or the column, since each of the
    // three can be null on its own.
    bool ready() const { return menu && view && column; }
};

// Resolved anew at every trigger, because the view or column may have been destroyed since the
// menu opened; the QPointers behind hitView() and hitColumn() then give null. Attaching another
// component also moves last(), and until that one has opened a menu its hit view is null, so
// ready() is false.
Target target()
{
    Target t;
    t.menu = TcxGridPopupMenu::last();
    if (t.menu) {
        t.view = t.menu->hitView();
        t.column = t.menu->hitColumn();
    }
    return t;
}

// The component's window, among whose children styles and columns are found by name.
QObject* ownerOf(const TcxGridPopupMenu* menu)
{
    // The component's parent takes precedence; the grid's window serves only a component created
    // without an owner.
    if (menu->parent()) return menu->parent();
    return menu->grid() ? menu->grid()->window() : nullptr;
}

// Returns null when there is no owner, no name or no match. The empty name is turned away first
// because findChild with a null name accepts any child of the type, which would pick an arbitrary
// style or column.
template <typename T> T* findByName(const TcxGridPopupMenu* menu, const QString& name)
{
    QObject* owner = ownerOf(menu);
    if (!owner || name.isEmpty()) return nullptr;
    return owner->findChild<T*>(name);
}

// Climbs from the focused widget through its parents, as the focus may sit in a child of the grid
// such as an editor. Gives null when no grid view encloses the focus.
GridView* focusedGridView()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* view = dynamic_cast<GridView*>(w)) return view;
    return nullptr;
}

// Makes the target column's order the one set last: clearing comes first, as clearing afterwards
// would wipe the new order. The ready() test stays ahead of beginUpdate() so that every begin is
// matched by an end.
void sortBy(GridSortOrder order)
{
    const Target t = target();
    if (!t.ready()) return;
    t.view->beginUpdate();
    t.view->clearSorting();
    t.column->setSortOrder(order);
    t.view->endUpdate();
}

// Switches between the remembered odd-row style and the even-row style used for both kinds of row.
// With "Odd" remembered and in use, the odd style becomes the even one; on the next call the names
// differ, so "Odd" is looked up and put back. This works only while the remembered name is kept
// when colouring is off.
void switchColouring()
{
    const Target t = target();
    if (!t.ready()) return;
    GridStyle* odd = t.view->contentOddStyle();
    if (!odd && t.menu->oddStyleName().isEmpty()) return; // the view has no odd-row style
    // A view without an odd style counts as having an empty name, so a remembered name differs
    // from it and the style is restored.
    if ((odd ? odd->objectName() : QString()) != t.menu->oddStyleName()) {
        // A remembered style no longer on the window changes nothing.
        if (GridStyle* remembered = findByName<GridStyle>(t.menu, t.menu->oddStyleName()))
            t.view->setContentOddStyle(remembered);
    } else {
        t.view->setContentOddStyle(t.view->contentEvenStyle());
    }
}

// With a preview column set, clears it and hides the preview. Otherwise it looks up the configured
// column by name.
void switchPreview()
{
    const Target t = target();
    if (!t.ready()) return;
    if (t.view->previewColumn()) {
        t.view->setPreviewColumn(nullptr);
        t.view->setPreviewVisible(false);
        return;
    }
    GridViewColumn* column = findByName<GridViewColumn>(t.menu, t.menu->previewColumnName());
    t.view->setPreviewColumn(column);
    // A name that finds nothing leaves both the column null and the preview hidden, so the two
    // settings stay in step.
    t.view->setPreviewVisible(column != nullptr);
}

// Unlike the other header items, this one works without a complete target: it falls back to the
// grid view that has the focus.
void runSearch()
{
    const Target t = target();
    GridView* view = t.view ? t.view : focusedGridView();
    if (!view) return;
    // The column is passed only when the view came from the target too; a column remembered from
    // another grid must not be paired with the focused view.
    ShowGridViewSearch(view, t.view ? t.column : nullptr);
    view->setFocus();
}

} // namespace

// ---- TcxGridPopupMenu ----------------------------------------------------------------------

TcxGridPopupMenu::TcxGridPopupMenu(QObject* owner, const QString& name)
    : QObject(owner), menus_(std::make_unique<Menus>())
{
    // Items are created first and connected afterwards. The header handlers capture no component
    // and go through target(), while the connections use this object as context, so they end with
    // it.
    setObjectName(name);
    Menus& m = *menus_;
    QMenu* h = m.header.get();
    h->setObjectName(QStringLiteral("HeaderMenu"));
    // Object names are plain ASCII, but captions contain Polish letters and must be read as UTF-8.
    auto item = [](QMenu* menu, const char* name, const char* caption, int icon, bool checkable) {
        return Menus::item(menu, QString::fromLatin1(name), QString::fromUtf8(caption), icon, checkable);
    };
    m.sortAscending = item(h, "miSortAscending", "Rosnąco", 1, true);
    m.sortDescending = item(h, "miSortDescending", "Malejąco", 2, true);
    m.clearSorting = item(h, "miClearSorting", "Brak sortowania", 0, false);
    h->addSeparator();
    m.groupByColumn = item(h, "miGroupByColumn", "Grupuj według tej kolumny", 3, false);
    m.groupByBox = item(h, "miGroupByBox", "Pole \"Grupuj według\"", 7, true);
    m.expandAll = item(h, "miExpandAll", "Rozwiń wszystkie grupy", 12, false);
    m.collapseAll = item(h, "miCollapseAll", "Zwiń wszystkie grupy", 13, false);
    m.alwaysExpanded = item(h, "miAlwaysExpanded", "Zawsze rozwijaj grupy", 0, true);
    h->addSeparator();
    m.summary = h->addMenu(QStringLiteral("Podsumowanie"));
    m.summary->setObjectName(QStringLiteral("miSummary"));
    m.footerSummary = item(m.summary, "miFooterSummary", "Podsumowanie w stopce", 10, true);
    m.summary->addSeparator();
    m.groupSummaries = item(m.summary, "miGroupSummaries", "Podsumowanie w grupach", 11, true);
    m.hideCollapsedSummaries =
        item(m.summary, "miHideCollapsedSummaries", "Ukryj podsumowanie po zwinięciu grupy", 0, true);
    h->addSeparator();
    m.gridLines = item(h, "miGridLines", "Siatka", 14, true);
    m.colouring = item(h, "miColouring", "Kolorowanie", 0, true);
    m.preview = item(h, "miPreview", "Opisy", 0, true);
    h->addSeparator();
    m.multiSelect = item(h, "miMultiSelect", "Zaznaczanie wielu pozycji", 0, true);
    h->addSeparator();
    m.hideColumn = item(h, "miHideColumn", "Ukryj tę kolumnę", 0, false);
    m.columnChooser = item(h, "miColumnChooser", "Wybór kolumn", 8, true);
    h->addSeparator();
    m.alignment = h->addMenu(QStringLiteral("Wyrównanie"));
    m.alignment->setObjectName(QStringLiteral("miAlignment"));
    m.alignLeft = item(m.alignment, "miAlignLeft", "Wyrównaj do lewej", 4, true);
    m.alignRight = item(m.alignment, "miAlignRight", "Wyrównaj do prawej", 5, true);
    m.alignCenter = item(m.alignment, "miAlignCenter", "Wyśrodkuj", 6, true);
    m.bestFit = item(h, "miBestFit", "Dopasuj szerokość", 9, false);
    h->addSeparator();
    m.bestFitAll = item(h, "miBestFitAll", "Dopasuj szerokość (wszystkie kolumny)", 0, false);
    m.rowAutoHeight = item(h, "miRowAutoHeight", "Dopasuj wysokość", 0, true);
    h->addSeparator();
    m.filterBuilder = item(h, "miFilterBuilder", "Pokaż kreator filtru", 0, false);
    m.search = item(h, "miSearch", "Wyszukaj", 0, false);

    QObject::connect(m.sortAscending, &QAction::triggered, this, [] { sortBy(GridSortOrder::Ascending); });
    QObject::connect(m.sortDescending, &QAction::triggered, this, [] { sortBy(GridSortOrder::Descending); });
    QObject::connect(m.clearSorting, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->clearSorting();
    });
    QObject::connect(m.groupByColumn, &QAction::triggered, this, [] {
        const Target t = target();
        if (!t.ready()) return;
        t.view->setGroupByBoxVisible(true);
        // A negative group index means the column is not grouped. An index of -1 passes true and
        // groups it, an index of 0 passes false and ungroups it, which matches the caption chosen
        // in updateHeaderMenu().
        t.view->groupBy(t.column, t.column->groupIndex() < 0);
    });
    QObject::connect(m.groupByBox, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->setGroupByBoxVisible(!t.view->groupByBoxVisible());
    });
    QObject::connect(m.expandAll, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->expandAll();
    });
    QObject::connect(m.collapseAll, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->collapseAll();
    });
    QObject::connect(m.alwaysExpanded, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready())
            t.view->setGroupsAlwaysExpanded(!t.view->groupsAlwaysExpanded());
    });
    QObject::connect(m.footerSummary, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->setFooterVisible(!t.view->footerVisible());
    });
    // Any state other than Off goes to Off, so Always is not remembered: switching off and on
    // again ends at VisibleWhenExpanded.
    QObject::connect(m.groupSummaries, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready())
            t.view->setGroupFooters(t.view->groupFooters() != GridGroupFooters::Off
                                        ? GridGroupFooters::Off
                                        : GridGroupFooters::VisibleWhenExpanded);
    });
    // Alternates between VisibleWhenExpanded and Always. From Off it would turn the group footers
    // on, but updateHeaderMenu() disables the item in that state.
    QObject::connect(m.hideCollapsedSummaries, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready())
            t.view->setGroupFooters(t.view->groupFooters() == GridGroupFooters::VisibleWhenExpanded
                                        ? GridGroupFooters::Always
                                        : GridGroupFooters::VisibleWhenExpanded);
    });
    QObject::connect(m.gridLines, &QAction::triggered, this, [] {
        // Any setting other than Both, partial lines included, becomes Both first; only from Both
        // does the item remove the lines.
        if (const Target t = target(); t.ready())
            t.view->setGridLines(t.view->gridLines() == GridLines::Both ? GridLines::None : GridLines::Both);
    });
    QObject::connect(m.colouring, &QAction::triggered, this, [] { switchColouring(); });
    QObject::connect(m.preview, &QAction::triggered, this, [] { switchPreview(); });
    QObject::connect(m.multiSelect, &QAction::triggered, this, [] {
        const Target t = target();
        if (!t.ready()) return;
        t.view->setMultiSelect(!t.view->multiSelect());
        t.view->setInvertSelect(!t.view->invertSelect());
    });
    QObject::connect(m.hideColumn, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.column->setVisible(false);
    });
    QObject::connect(m.columnChooser, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready())
            t.view->setColumnChooserVisible(!t.view->columnChooserVisible());
    });
    // Shared by the three alignment items; it passes purely horizontal flags, the same values
    // updateHeaderMenu() compares against for the check marks.
    auto align = [](Qt::Alignment alignment) {
        if (const Target t = target(); t.ready()) t.column->setAlignment(alignment);
    };
    QObject::connect(m.alignLeft, &QAction::triggered, this, [align] { align(Qt::AlignLeft); });
    QObject::connect(m.alignRight, &QAction::triggered, this, [align] { align(Qt::AlignRight); });
    QObject::connect(m.alignCenter, &QAction::triggered, this, [align] { align(Qt::AlignHCenter); });
    QObject::connect(m.bestFit, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->bestFit(t.column);
    });
    QObject::connect(m.bestFitAll, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->bestFitAll();
    });
    QObject::connect(m.rowAutoHeight, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->setCellAutoHeight(!t.view->cellAutoHeight());
    });
    QObject::connect(m.filterBuilder, &QAction::triggered, this, [] {
        if (const Target t = target(); t.ready()) t.view->showFilterBuilder();
    });
    // No ready() test here, since runSearch() deals with an incomplete target itself.
    QObject::connect(m.search, &QAction::triggered, this, [] { runSearch(); });

    // The footer menu: the kind of the column's summary.
    QMenu* f = m.footer.get();
    f->setObjectName(QStringLiteral("FooterMenu"));
    // A QActionGroup is exclusive by default, so checking one summary kind unchecks the others.
    auto* kinds = new QActionGroup(f);
    // The positions must agree with the names below and with the same list in updateFooterMenu(),
    // which finds each action by its index.
    const GridSummaryKind order[] = {GridSummaryKind::Sum,   GridSummaryKind::Min,     GridSummaryKind::Max,
                                     GridSummaryKind::Count, GridSummaryKind::Average, GridSummaryKind::None};
    const char* names[] = {"miFooterSum",   "miFooterMin",     "miFooterMax",
                           "miFooterCount", "miFooterAverage", "miFooterNone"};
    for (int i = 0; i < 6; ++i) {
        QAction* action =
            Menus::item(f, QString::fromLatin1(names[i]), widgets::summaryKindCaption(order[i]), 0, true);
        kinds->addAction(action);
        m.summaryKinds << action;
        const GridSummaryKind kind = order[i];
        // The kind is captured by value, as the loop variable is gone when the item runs. Footer
        // items use this component's own column and not target(), so attaching or opening another
        // grid's menu does not redirect them.
        QObject::connect(action, &QAction::triggered, this, [this, kind] {
            if (hitColumn_) hitColumn_->setSummaryKind(kind);
        });
    }
}

TcxGridPopupMenu::~TcxGridPopupMenu()
{
    // The handler installed by setGrid() captures this object, so it must be removed before the
    // object goes. The grid may already have been destroyed, in which case the QPointer is null.
    if (grid_) grid_->onContextMenu = nullptr;
}

// Detaches from the old view before attaching to the new one, so a view left behind no longer
// calls this component. Null only detaches: the remembered style name and the last menu stay as
// they were.
void TcxGridPopupMenu::setGrid(GridView* grid)
{
    if (grid_) grid_->onContextMenu = nullptr;
    grid_ = grid;
    if (!grid) return;
    grid->onContextMenu = [this](const QPoint& pos, bool byKeyboard) { Popup(pos, byKeyboard); };
    // A view without an odd-row style keeps the name set earlier, so a name given through
    // setOddStyleName() survives attaching.
    if (GridStyle* odd = grid->contentOddStyle()) oddStyleName_ = odd->objectName();
    lastMenu() = this;
}

TcxGridPopupMenu* TcxGridPopupMenu::last()
{
    return lastMenu();
}

// The menu stays owned by this component. PopupAt() also compares against this pointer to tell the
// built-in menu from the window's own.
QMenu* TcxGridPopupMenu::headerMenu() const
{
    return menus_->header.get();
}

QMenu* TcxGridPopupMenu::footerMenu() const
{
    return menus_->footer.get();
}

// With the mouse, the hit comes from the view's own test at pos. From the keyboard pos is ignored
// and the hit is built from the focused row and column. That path yields only a cell, a record or
// the empty area, so it never leads to the built-in header or footer menu.
bool TcxGridPopupMenu::Popup(const QPoint& pos, bool byKeyboard)
{
    GridView* view = grid_;
    if (!view) return false;
    if (!byKeyboard) return PopupAt(view->hitTest(pos), view->mapToGlobal(pos));
    GridHit hit;
    QPoint place(0, 0);
    const int row = view->focusedRow();
    if (row >= 0) {
        const GridViewColumn* column = view->focusedColumn();
        hit.row = row;
        hit.type = column ? GridHitType::Cell : GridHitType::Record;
        // A focused row without a focused column is reported as a record with column -1.
        hit.column = column ? column->index() : -1;
        // The menu opens at the middle of the focused cell; with no focused row it opens at the
        // view's top left corner, (0, 0).
        place = view->cellRect(row, hit.column).center();
    } else {
        hit.type = GridHitType::EmptyArea;
    }
    return PopupAt(hit, view->mapToGlobal(place));
}

// Picks a menu in a fixed order: the window's registered menus first, then the built-in ones, then
// the onPopup veto. Returns true only when a menu was really shown.
bool TcxGridPopupMenu::PopupAt(const GridHit& hit, const QPoint& globalPos)
{
    if (hit.type == GridHitType::None || !grid_) return false;
    QMenu* menu = nullptr;
    // The first matching entry wins, so an entry for one view must precede a general one for the
    // same place. Entries whose menu has been destroyed are skipped, as their QPointer is null.
    for (const TPopupMenuInfo& info : popupMenus_)
        if (info.menu && (!info.view || info.view == grid_) && info.hitTypes.contains(hit.type)) {
            menu = info.menu;
            break;
        }
    // The built-in menus act on a column, so a header or footer hit without one (column -1) opens
    // neither.
    if (!menu && useBuiltIn_ && hit.column >= 0) {
        if (hit.type == GridHitType::Header) menu = headerMenu();
        if (hit.type == GridHitType::Footer) menu = footerMenu();
    }
    // With alwaysFire_ the callback also runs when no menu was found. It receives the menu pointer
    // by value, so it can refuse the menu but not replace it.
    if (onPopup && (menu || alwaysFire_)) {
        bool allow = true;
        onPopup(menu, hit, globalPos, allow);
        if (!allow) return false;
    }
    if (!menu) return false;
    // The target is stored only after the veto, so a refused request leaves the previous view and
    // column in place. It must be stored before the updates below, which read it.
    hitView_ = grid_;
    hitColumn_ = grid_->column(hit.column);
    lastMenu() = this;
    // Only the built-in menus are refreshed; a menu registered by the window is shown as it
    // stands.
    if (menu == headerMenu()) updateHeaderMenu();
    if (menu == footerMenu()) updateFooterMenu();
    // popup() returns at once, without waiting for a choice. The items run later from the event
    // loop, which is why the target is kept in members.
    menu->popup(globalPos);
    return true;
}

// Brings texts, visibility, enabling and check marks in line with the view. A click flips a
// checkable action by itself, so this refresh before each opening is what keeps the marks true to
// the view.
void TcxGridPopupMenu::updateHeaderMenu()
{
    Menus& m = *menus_;
    GridView* view = hitView_;
    GridViewColumn* column = hitColumn_;
    const bool ready = view && column;
    // Without a view and column every item set through this helper is disabled and unchecked.
    // setChecked() does not emit triggered, so updating a mark never runs the item's handler.
    auto set = [ready](QAction* action, bool enabled, bool checked) {
        action->setEnabled(ready && enabled);
        action->setChecked(ready && checked);
    };
    // Every editor of our columns can sort, group and align.
    const bool sorting = ready && view->allowSorting() && column->allowSorting();
    set(m.sortAscending, sorting, ready && column->sortOrder() == GridSortOrder::Ascending);
    set(m.sortDescending, sorting, ready && column->sortOrder() == GridSortOrder::Descending);
    // Clearing is offered when at least one column is sorted without being grouped. A sorted
    // column with group index 0 does not count on its own; a second sorted one with index -1
    // enables the item.
    bool sortedUngrouped = false;
    for (int c = 0; ready && c < view->columnCount(); ++c)
        sortedUngrouped |=
            view->column(c)->sortOrder() != GridSortOrder::None && view->column(c)->groupIndex() < 0;
    set(m.clearSorting, ready && view->allowSorting() && sortedUngrouped, false);

    const bool grouped = ready && column->groupIndex() >= 0;
    m.groupByColumn->setText(grouped ? QStringLiteral("Anuluj grupowanie według tej kolumny")
                                     : QStringLiteral("Grupuj według tej kolumny"));
    set(m.groupByColumn, ready && view->allowGrouping() && column->allowGrouping(), false);
    m.groupByBox->setVisible(view && view->allowGrouping());
    set(m.groupByBox, true, ready && view->groupByBoxVisible());
    set(m.expandAll, true, false);
    set(m.collapseAll, true, false);
    set(m.alwaysExpanded, true, ready && view->groupsAlwaysExpanded());

    m.summary->menuAction()->setEnabled(ready);
    set(m.footerSummary, true, ready && view->footerVisible());
    // A missing view counts as Off, which also disables the item for hiding collapsed summaries.
    const GridGroupFooters footers = view ? view->groupFooters() : GridGroupFooters::Off;
    set(m.groupSummaries, true, footers != GridGroupFooters::Off);
    set(m.hideCollapsedSummaries, footers != GridGroupFooters::Off,
        footers == GridGroupFooters::VisibleWhenExpanded);

    set(m.gridLines, true, ready && view->gridLines() == GridLines::Both);
    set(m.colouring, true, ready && view->contentOddStyle() != view->contentEvenStyle());
    // Without a configured preview column there is nothing to switch on, so the item disappears
    // instead of being greyed out.
    m.preview->setVisible(!previewColumnName_.isEmpty());
    set(m.preview, true, ready && view->previewColumn() && view->previewVisible());
    set(m.multiSelect, true, ready && view->multiSelect());
    m.hideColumn->setVisible(ready && column->allowHiding());
    set(m.hideColumn, true, false);
    set(m.columnChooser, true, ready && view->columnChooserVisible());

    m.alignment->menuAction()->setVisible(ready && column->hasEditorProperties());
    // The comparisons below are exact, so an alignment that also carries a vertical flag checks
    // none of the three items.
    const Qt::Alignment alignment = ready ? column->alignment() : Qt::Alignment();
    set(m.alignLeft, true, alignment == Qt::AlignLeft);
    set(m.alignRight, true, alignment == Qt::AlignRight);
    set(m.alignCenter, true, alignment == Qt::AlignHCenter);
    set(m.bestFit, true, false);
    set(m.bestFitAll, true, false);
    set(m.rowAutoHeight, true, ready && view->cellAutoHeight());
    set(m.filterBuilder, ready && view->allowFiltering(), false);
    // Enabled even without a target, because runSearch() can use the focused grid instead.
    m.search->setEnabled(true);
}

// Enables each kind the view can compute for the column and checks the current one. The list must
// keep the order used in the constructor, since index i picks both the kind and its action.
void TcxGridPopupMenu::updateFooterMenu()
{
    const GridSummaryKind order[] = {GridSummaryKind::Sum,   GridSummaryKind::Min,     GridSummaryKind::Max,
                                     GridSummaryKind::Count, GridSummaryKind::Average, GridSummaryKind::None};
    GridViewColumn* column = hitColumn_;
    for (int i = 0; i < 6; ++i) {
        QAction* action = menus_->summaryKinds[i];
        // The column and view are tested before the call, so a destroyed one leaves the item
        // disabled.
        action->setEnabled(column && hitView_ && hitView_->canSummarize(column->index(), order[i]));
        action->setChecked(column && column->summaryKind() == order[i]);
    }
}
