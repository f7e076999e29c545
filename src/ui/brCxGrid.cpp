// The grid list window: the grid, its header buttons and menus, the selection
// answers, the default action, keeping the focus across refresh and delete, the
// printout and the export.
#include "ui/brCxGrid.h"

#include "platform/db/Dataset.h"
#include "platform/report/Export.h"
#include "platform/report/ModelReport.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridView.h"
#include "plugins/windows/ZxStorage.h"
#include "services/MessageBoxes.h"
#include "ui/GridExport.h"
#include "ui/WindowUtils.h"
#include "ui/ZxcxGridPopupMenu.h"
#include "ui/prnPrev.h"
#include "ui/uZxcxGvSearch.h"
#include "ui/untZxPopupMenu.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using widgets::GridHitType;
using widgets::GridView;
using widgets::GridViewColumn;

namespace {

// Resolution handed to WriteTiffPages in ExportToFile; the PDF and RTF branches do not use it.
constexpr int kTiffDpi = 96;

// The filter goes to the save dialog alone. ExportToFile picks the format from the suffix of the
// returned name, so a new format needs an entry here and a branch there.
const QString kExportFilter = QStringLiteral(
    "Pliki tekstowe (*.TXT);;Pliki HTML (*.HTML);;Pliki XML (*.XML);;Pliki XLS (*.XLS);;Pliki PDF (*.PDF);;"
    "Pliki RTF (*.RTF);;Pliki TIFF (*.TIF)");

// The grid's printout: A4 landscape, 10 mm margins, the program's name and the
// page count in the footer.
report::ModelReportOptions gridReportOptions()
{
    // Shared by the printed table and by the PDF, RTF and TIFF exports, so a change here alters
    // all of them alike.
    report::ModelReportOptions options;
    options.orientation = report::Orientation::Landscape;
    options.margin = 10;
    options.footerLeft = QStringLiteral("Wydrukowano z Zomu Vanta");
    options.footerRight = QStringLiteral("[Strona # ze stron #]");
    options.font = report::FontSpec{QStringLiteral("Tahoma"), 8};
    return options;
}

// Replaces the last suffix, or appends one when the name has none. "raport.xls" with "xlsx" keeps
// 10 - 3 - 1 = 6 characters and gives "raport.xlsx"; "raport" gives the same result.
QString withSuffix(const QString& fileName, const QString& suffix)
{
    const QFileInfo info(fileName);
    const QString base =
        info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + suffix;
}

// Appends the name unless the list already holds it in any letter case. The first spelling met is
// the one that stays: after "Nazwa", a later "NAZWA" is dropped.
void ensureSuffix(QStringList& names, const QString& name)
{
    for (const QString& n : std::as_const(names))
        if (n.compare(name, Qt::CaseInsensitive) == 0) return;
    names << name;
}

} // namespace

// Builds the grid first, then the actions, then the buttons and menus that show those actions. The
// order matters because the later steps take the view and action pointers by value. The data
// source stays unset until FormShow.
TfrmBrCxGrid::TfrmBrCxGrid(QWidget* parent) : TfrmBrPanels(parent)
{
    setObjectName(QStringLiteral("frmBrCxGrid"));
    resize(670, 591);

    pnlGrid = new QWidget(dxlcMain);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    auto* gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxpclMain = new QTabWidget(pnlGrid);
    cxpclMain->setObjectName(QStringLiteral("cxpclMain"));
    cxpclMain->tabBar()->hide();
    cxpclMain->setDocumentMode(true);
    tbsMainGrid = new QWidget;
    tbsMainGrid->setObjectName(QStringLiteral("tbsMainGrid"));
    cxpclMain->addTab(tbsMainGrid, QString());
    gridLayout->addWidget(cxpclMain);
    auto* sheetLayout = new QVBoxLayout(tbsMainGrid);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    cxGrMain = new QWidget(tbsMainGrid);
    cxGrMain->setObjectName(QStringLiteral("cxGrMain"));
    sheetLayout->addWidget(cxGrMain);
    auto* grLayout = new QVBoxLayout(cxGrMain);
    grLayout->setContentsMargins(0, 0, 0, 0);
    dxlcMainLayout->insertWidget(1, pnlGrid, 1);

    cxGvMain = new GridView(cxGrMain);
    cxGvMain->setObjectName(QStringLiteral("cxGvMain"));
    grLayout->addWidget(cxGvMain);
    cxsGRContentEven = new widgets::GridStyle(this, QStringLiteral("cxsGRContentEven"), QColor(Qt::white));
    cxsGRContentOdd = new widgets::GridStyle(this, QStringLiteral("cxsGRContentOdd"), QColor(243, 243, 243));
    cxGvMain->setContentEvenStyle(cxsGRContentEven);
    cxGvMain->setContentOddStyle(cxsGRContentOdd);
    cxGvMain->setGridLines(widgets::GridLines::Both);
    cxGvMain->setInvertSelect(false);
    // The hidden ID column carries the record id that RowId, findRecord and the position handling
    // rely on. It must exist even though users can neither show it, sort by it nor group by it;
    // ExportTable leaves it out by pointer.
    cxGvMainID = cxGvMain->addColumn(QStringLiteral("ID"), QStringLiteral("ID"),
                                     widgets::GridEditorKind::Default, QStringLiteral("cxGvMainID"));
    cxGvMainID->setVisible(false);
    cxGvMainID->setAllowHiding(false);
    cxGvMainID->setAllowSorting(false);
    cxGvMainID->setAllowGrouping(false);
    // Two filters are needed because Qt delivers key presses to the tree itself but mouse events
    // to its viewport; eventFilter tells the two apart by the watched object.
    cxGvMain->treeView()->installEventFilter(this);
    cxGvMain->treeView()->viewport()->installEventFilter(this);
    // Selection and current row change separately, for example when the focus moves without
    // marking a row, so both signals refresh the enabled states.
    QObject::connect(cxGvMain->treeView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { UpdateActions(); });
    QObject::connect(cxGvMain->treeView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this] { UpdateActions(); });

    ZxStorage->setGridView(cxGvMain);
    ZxStorage->setGridStorageKey(QStringLiteral("\\grid\\cxgvMain"));

    cxGridPmMain = new TcxGridPopupMenu(this, QStringLiteral("cxGridPmMain"));
    cxGridPmMain->setGrid(cxGvMain);
    cxGridPmMain->popupMenus().append(
        {cxGvMain, {GridHitType::EmptyArea, GridHitType::Cell, GridHitType::Record}, pmnMain});
    // No handler yet: FormShow installs the one that opens pmnMain itself.
    cxGridPmMain->onPopup = nullptr;

    acnExportFromGrid = NewAction(QStringLiteral("acnExportFromGrid"), QStringLiteral("Eksportuj tabelę"),
                                  QStringLiteral("Eksportuj tabelę"), QKeySequence(Qt::CTRL | Qt::Key_E));
    acnPrintGrid = NewAction(QStringLiteral("acnPrintGrid"), QStringLiteral("Drukuj tabelę"),
                             QStringLiteral("Drukuj tabelę"), QKeySequence(Qt::CTRL | Qt::Key_T));
    acnPrint = NewAction(QStringLiteral("acnPrint"), QStringLiteral("Pokaż menu wydruków"),
                         QStringLiteral("Drukuj"), QKeySequence(Qt::CTRL | Qt::Key_D));
    acnExportMenu =
        NewAction(QStringLiteral("acnExportMenu"), QStringLiteral("Pokaż menu eksportów"),
                  QStringLiteral("Pokaż menu eksportów"), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_E));
    acnSelectAll = NewAction(QStringLiteral("acnSelectAll"), QStringLiteral("Zaznacz wszystko"),
                             QStringLiteral("Zaznacz wszystko"), QKeySequence(Qt::CTRL | Qt::Key_A));
    acnUnselectAll = NewAction(QStringLiteral("acnUnselectAll"), QStringLiteral("Odznacz wszystko"),
                               QStringLiteral("Odznacz wszystko"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    acnSearchGrid = NewAction(QStringLiteral("acnSearchGrid"), QStringLiteral("Wyszukaj"),
                              QStringLiteral("Wyszukaj tekst w tabeli"), QKeySequence(Qt::CTRL | Qt::Key_H));

    // Both helpers hold just the window pointer and are copied into the update handlers below, so
    // they remain usable after the constructor returns.
    auto rowsShown = [this](QAction* a) { a->setEnabled(cxGvMain->rowCount() > 0); };
    auto selectable = [this](QAction* a) {
        a->setEnabled(cxGvMain->rowCount() > 0 && cxGvMain->multiSelect());
    };
    SetActionHandlers(
        acnExportFromGrid, [this] { acnExportFromGridExecute(); },
        [this, rowsShown] { rowsShown(acnExportFromGrid); });
    SetActionHandlers(
        acnPrintGrid, [this] { acnPrintGridExecute(); }, [this] { UpdateGridActions(); });
    // ZxpmPrint is created further down. The handler reads the member when the action fires, not
    // now, so the order does no harm; capturing the pointer by value here would.
    SetActionHandlers(
        acnPrint, [this] { ZxpmPrint->Popup(); }, [this] { UpdateGridActions(); });
    SetActionHandlers(
        acnExportMenu,
        [this] {
            // The shortcut follows the header button: if the button is hidden or disabled, the
            // menu stays closed.
            if (sbnExportFromGrid->isVisible() && sbnExportFromGrid->isEnabled()) zxbpmExport->Popup();
        },
        [this] { UpdateGridActions(); });
    SetActionHandlers(
        acnSelectAll, [this] { cxGvMain->selectAllRows(); },
        [this, selectable] { selectable(acnSelectAll); });
    SetActionHandlers(
        acnUnselectAll, [this] { cxGvMain->clearSelection(); },
        [this, selectable] { selectable(acnUnselectAll); });
    SetActionHandlers(
        acnSearchGrid,
        [this] {
            // The search takes the focus away from the grid, so it is given back afterwards and
            // the keyboard works on the rows again.
            ShowGridViewSearch(cxGvMain, nullptr);
            FocusGrid();
        },
        nullptr);

    // The header buttons open their menus below them.
    auto headerButton = [this](const QString& name, const QString& glyph, const QString& hint) {
        auto* button = new QToolButton(dxlcgHeader);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(glyph);
        button->setToolTip(hint);
        // Each new button goes directly before sbnRefreshData, so buttons appear in the order they
        // are created: print, export, refresh.
        dxlcgHeaderLayout->insertWidget(dxlcgHeaderLayout->indexOf(sbnRefreshData), button);
        return button;
    };
    auto buttonMenu = [this](const QString& name, QToolButton* button, QAction* item) {
        auto* menu = new TZxButtonPopupMenu(this);
        menu->setObjectName(name);
        menu->setPozycjaMenu(pmPod);
        menu->addAction(item);
        menu->setSpeedButton(button);
        // Refreshes the actions as the menu opens, so its items show the current state of the
        // grid.
        menu->onPopup = [this](TZxButtonPopupMenu*) { UpdateActions(); };
        return menu;
    };
    sbnPrintGrid = headerButton(QStringLiteral("sbnPrintGrid"), QStringLiteral("Drukuj"),
                                QStringLiteral("Pokaż menu wydruków (Ctrl+D)"));
    sbnExportFromGrid = headerButton(QStringLiteral("sbnExportFromGrid"), QStringLiteral("Eksport"),
                                     QStringLiteral("Pokaż menu eksportów (Shift+Alt+E)"));
    ZxpmPrint = buttonMenu(QStringLiteral("ZxpmPrint"), sbnPrintGrid, acnPrintGrid);
    zxbpmExport = buttonMenu(QStringLiteral("zxbpmExport"), sbnExportFromGrid, acnExportFromGrid);

    // The popup menu: printing and export after the inherited items, the selection
    // and the search at the top of the tool bar's submenu.
    auto hiddenItem = [](QMenu* menu, const QString& name, QAction* action) {
        QAction* item = menu->addAction(action->text());
        item->setObjectName(name);
        item->setVisible(false);
        QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    };
    pmnMain->addSeparator();
    miDrukuj = pmnMain->addMenu(QStringLiteral("Drukuj"));
    miDrukuj->setObjectName(QStringLiteral("miDrukuj"));
    hiddenItem(miDrukuj, QStringLiteral("miPokazMenuWydrukow"), acnPrint);
    miDrukuj->addAction(acnPrintGrid);
    miEksportImport = pmnMain->addMenu(QStringLiteral("Eksport / import"));
    miEksportImport->setObjectName(QStringLiteral("miEksportImport"));
    miEksportImport->menuAction()->setToolTip(QStringLiteral("Eksport / import danych"));
    hiddenItem(miEksportImport, QStringLiteral("miPokazMenuEksportow"), acnExportMenu);
    miEksportImport->addAction(acnExportFromGrid);
    // Every insertion goes before the same old first item, which keeps the order select, unselect,
    // search, separator. On an empty menu value(0) is null and Qt appends instead.
    QAction* first = miPasekNarzedzi->actions().value(0);
    miPasekNarzedzi->insertAction(first, acnSelectAll);
    miPasekNarzedzi->insertAction(first, acnUnselectAll);
    miPasekNarzedzi->insertAction(first, acnSearchGrid);
    miPasekNarzedzi->insertSeparator(first);

    // Creation: the view waits for the show to be bound.
    cxGvMain->setDataSource(nullptr);
}

TfrmBrCxGrid::~TfrmBrCxGrid()
{
    // Detaches the view from the data while both still exist; the child widgets are deleted later,
    // in the base class destructors.
    cxGvMain->setDataSource(nullptr);
}

// ---- showing ---------------------------------------------------------------------------------

void TfrmBrCxGrid::FormShow()
{
    TfrmBrPanels::FormShow();
    // Mode 2 forces multiple selection on and mode 1 forces it off. Any other value leaves the
    // view's own setting untouched.
    if (MultiSelectMode == 2) cxGvMain->setMultiSelect(true);
    if (MultiSelectMode == 1) cxGvMain->setMultiSelect(false);

    // Pairs with the endUpdate in finish. finish runs on the normal path and on the exception
    // path, so a failed binding does not leave the view locked in its update state.
    cxGvMain->beginUpdate();
    auto finish = [this] {
        cxGridPmMain->onPopup = [this](QMenu* menu, const widgets::GridHit&, const QPoint& globalPos,
                                       bool& allow) {
            // Menus other than pmnMain keep their default handling. For pmnMain the built-in
            // showing is refused and the menu is opened here, after the actions have been
            // refreshed.
            if (menu != pmnMain) return;
            allow = false;
            UpdateActions();
            pmnMain->popup(globalPos);
        };
        cxGridPmMain->setPreviewColumnName(PreviewColumnName);
        BeforeGridShown();
        cxGvMain->endUpdate();
        FocusGrid();
        // Without a start id the first row gets the focus. With one, the choice is left to the
        // lookup after the update has ended.
        if (StartId <= 0 && cxGvMain->rowCount() > 0) cxGvMain->setFocusedRow(0);
    };
    try {
        cxGvMain->setDataSource(dseMain);
        cxpclMain->setFocusPolicy(Qt::NoFocus);
    } catch (...) {
        finish();
        throw;
    }
    finish();

    if (StartId > 0 && cxGvMain->rowCount() > 0) {
        int row = -1;
        try {
            // findRecord yields a record number and makeRecordVisible turns it into a view row,
            // which differs from it once rows are grouped or sorted. A negative result or an
            // exception falls back to row 0, so an id no longer in the data still leaves a focused
            // row.
            row = cxGvMain->makeRecordVisible(cxGvMain->findRecord(cxGvMainID->index(), StartId));
        } catch (const std::exception&) {
            row = -1;
        }
        cxGvMain->setFocusedRow(row >= 0 ? row : 0);
    }
    AfterDataShown();
    UpdateActions();
}

// Marks the rows listed in SelectedIdsText, the same comma-separated form that GetSelectedIds
// returns. An empty text leaves the selection as it is.
void TfrmBrCxGrid::AfterDataShown()
{
    if (SelectedIdsText.isEmpty()) return;
    BeginWaitCursor();
    try {
        // Only the rows asked for are marked: the focused row is not chosen by being focused.
        cxGvMain->clearSelection();
        // Bad parts are skipped, not reported: "5,,x, 7" marks the rows of 5 and 7, because empty
        // parts are dropped, "x" is no number and the blank before 7 is trimmed. Ids without a row
        // are passed over as well.
        for (const QString& part : SelectedIdsText.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (!ok) continue;
            const int row = cxGvMain->makeRecordVisible(cxGvMain->findRecord(cxGvMainID->index(), id));
            if (row >= 0) cxGvMain->selectRow(row, true);
        }
    } catch (...) {
        // The wait cursor is ended before the exception travels on, so each begin has its end on
        // both paths.
        EndWaitCursor();
        throw;
    }
    EndWaitCursor();
}

void TfrmBrCxGrid::FocusGrid()
{
    // Does nothing while the grid is hidden or disabled, so callers may use it at any moment
    // without checking first.
    if (cxGvMain->isVisible() && cxGvMain->isEnabled()) cxGvMain->setFocus(Qt::OtherFocusReason);
}

// ---- the default action ----------------------------------------------------------------------

void TfrmBrCxGrid::ResolveDefaultAction(uint8_t& Action)
{
    // Action codes are 1 for edit and 2 for select. With PreferEdit set, a select that is disabled
    // turns into an edit if that is enabled; otherwise the code passes through unchanged.
    if (PreferEdit && Action == 2 && !acnSelect->isEnabled() && acnEdit->isEnabled()) Action = 1;
}

int TfrmBrCxGrid::QueryCustomFlag(bool& Flag)
{
    Flag = false;
    return 0;
}

void TfrmBrCxGrid::RunDefaultAction()
{
    // Must come first: ResolveDefaultAction reads the enabled states of the actions, which could
    // otherwise be out of date.
    UpdateActions();
    // Selection mode starts from select, browsing from edit. An override of the resolving step
    // that leaves any other code makes the default action do nothing.
    uint8_t action = IsSelectionMode() ? 2 : 1;
    ResolveDefaultAction(action);
    if (action == 1) acnEdit->trigger();
    if (action == 2) acnSelect->trigger();
}

bool TfrmBrCxGrid::eventFilter(QObject* watched, QEvent* event)
{
    QTreeView* tree = cxGvMain->treeView();
    if (watched == tree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad arrives with KeypadModifier set; masking it makes both Enter
        // keys count as unmodified. Combinations with Ctrl, Shift or Alt go on to the base class.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            RunDefaultAction();
            return true;
        }
    }
    if (watched == tree->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event position is relative to the viewport while hitTest is given coordinates of the
        // whole view, so a visible header would shift the row without this mapping.
        const widgets::GridHit hit =
            cxGvMain->hitTest(tree->viewport()->mapTo(cxGvMain, mouse->position().toPoint()));
        // A group row opens and closes as the view decides.
        if ((hit.type == GridHitType::Cell || hit.type == GridHitType::Record) && hit.row >= 0 &&
            !cxGvMain->isGroupRow(hit.row)) {
            RunDefaultAction();
            return true;
        }
    }
    return TfrmBrPanels::eventFilter(watched, event);
}

// ---- selection -------------------------------------------------------------------------------

int TfrmBrCxGrid::RowId(int Row) const
{
    // Returns -1 for a missing, null or non-numeric id. The callers read -1 as "no id", so a
    // record whose real id is -1 could not be told apart from that.
    const QVariant id = cxGvMain->value(Row, cxGvMainID->index());
    if (!id.isValid() || id.isNull()) return -1;
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok ? value : -1;
}

int TfrmBrCxGrid::GetSelectedCount()
{
    return int(cxGvMain->selectedRows().size());
}

// Index counts within the selected rows, not within the view. Out of range, or on an exception
// from the view, the answer is -1, the same as for a row without an id.
int TfrmBrCxGrid::GetSelectedId(int Index)
{
    try {
        const QList<int> rows = cxGvMain->selectedRows();
        if (Index < 0 || Index >= rows.size()) return -1;
        return RowId(rows[Index]);
    } catch (const std::exception&) {
        return -1;
    }
}

QString TfrmBrCxGrid::GetSelectedIds()
{
    QStringList ids;
    const int count = GetSelectedCount();
    for (int i = 0; i < count; ++i) {
        const int id = GetSelectedId(i);
        // Selected rows without an id are left out, so the list can be shorter than
        // GetSelectedCount.
        if (id != -1) ids << QString::number(id);
    }
    return ids.join(u',');
}

// Picks the row the field getters read. With rows 4 and 7 selected, Index 1 gives 7 and Index 2
// gives -1. With nothing selected, Index is ignored and the focused row is used. Group rows give
// -1 because they hold no record.
int TfrmBrCxGrid::fieldRow(int Index) const
{
    const QList<int> rows = cxGvMain->selectedRows();
    int row = -1;
    if (rows.isEmpty())
        row = cxGvMain->focusedRow();
    else if (Index >= 0 && Index < rows.size())
        row = rows[Index];
    return row < 0 || cxGvMain->isGroupRow(row) ? -1 : row;
}

// Gives the text as the grid shows it, while GetFieldValue gives the raw value. An unknown field,
// no usable row and an exception all end in an empty string, so callers can't tell these cases
// apart.
QString TfrmBrCxGrid::GetFieldText(const QString& FieldName, int Index)
{
    try {
        const GridViewColumn* column = cxGvMain->columnByFieldName(FieldName);
        if (!column) return QString();
        const int row = fieldRow(Index);
        if (row < 0) return QString();
        return cxGvMain->displayText(row, column->index());
    } catch (const std::exception&) {
        return QString();
    }
}

QVariant TfrmBrCxGrid::GetFieldValue(const QString& FieldName, int Index)
{
    try {
        const GridViewColumn* column = cxGvMain->columnByFieldName(FieldName);
        if (!column) return QVariant();
        const int row = fieldRow(Index);
        if (row < 0) return QVariant();
        return cxGvMain->value(row, column->index());
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Takes effect when FormShow reads it, so it has to be set before the window is shown. Zero or
// less means no start record.
void TfrmBrCxGrid::SetStartId(int ID)
{
    StartId = ID;
}

// Lists the fields the view needs, without duplicates. A null View means this window's own grid.
QString TfrmBrCxGrid::GetUsedFieldNames(GridView* View)
{
    GridView* view = View ? View : cxGvMain;
    QStringList names;
    for (int c = 0; c < view->columnCount(); ++c) {
        const GridViewColumn* column = view->column(c);
        const QString name = column->fieldName().trimmed();
        if (name.isEmpty()) continue;
        // A hidden column still counts when the view sorts, groups or summarises by it, since its
        // values are needed even though they aren't shown.
        if (column->isVisible() || column->sortOrder() != widgets::GridSortOrder::None ||
            column->summaryKind() != widgets::GridSummaryKind::None || column->groupIndex() >= 0)
            ensureSuffix(names, name);
    }
    // Sorting makes the result independent of the column order, so moving columns about does not
    // change the list.
    names.sort(Qt::CaseInsensitive);
    return names.join(u',');
}

// ---- actions ---------------------------------------------------------------------------------

void TfrmBrCxGrid::UpdateDataAction(QAction* Action)
{
    const db::Dataset* ds = dseMain->dataSet();
    // The null check has to stay first. The row count is tested besides the dataset because the
    // view can show no rows while the dataset has some.
    Action->setEnabled(ds && ds->isActive() && !ds->isEmpty() && cxGvMain->rowCount() > 0);
}

// Sets the whole group of print and export controls at once. Several actions use it as their
// update handler, so whichever is updated brings the others into step.
void TfrmBrCxGrid::UpdateGridActions()
{
    const bool rows = cxGvMain->rowCount() > 0;
    acnPrintGrid->setEnabled(rows);
    acnPrint->setEnabled(rows);
    sbnPrintGrid->setEnabled(rows);
    acnExportMenu->setEnabled(rows);
    // ForceExportButton keeps the button usable on an empty grid; the actions above depend on the
    // rows alone.
    sbnExportFromGrid->setEnabled(ForceExportButton || rows);
}

void TfrmBrCxGrid::acnEditUpdate(QAction* Action)
{
    Action->setEnabled(cxGvMain->rowCount() > 0);
    UpdateGridActions();
}

void TfrmBrCxGrid::acnEditExecute()
{
    TfrmBrPanels::acnEditExecute();
    FocusGrid();
}

void TfrmBrCxGrid::acnAddExecute()
{
    TfrmBrPanels::acnAddExecute();
    FocusGrid();
}

void TfrmBrCxGrid::acnDeleteExecute()
{
    // The position has to be taken before the base class deletes, while the row and its neighbour
    // still exist. It is restored after a failure too, and then the exception goes on.
    RememberPosition();
    try {
        TfrmBrPanels::acnDeleteExecute();
    } catch (...) {
        RestorePosition();
        FocusGrid();
        throw;
    }
    RestorePosition();
    FocusGrid();
}

void TfrmBrCxGrid::acnRefreshDataExecute()
{
    // Leaves before the wait cursor is started when the view data offers no browsing interface.
    auto data = Supports<IZxBrowseData>(ViewData);
    if (!data) return;
    // The id is read before the refresh, because reloading loses the current record. It stays
    // invalid for empty data, for data without an ID field or for a grid without rows, and then no
    // record is looked for.
    QVariant id;
    if (!data->IsEmpty() && data->FieldExists(QStringLiteral("ID")) && cxGvMain->rowCount() > 0)
        id = data->GetFieldValue(QStringLiteral("ID"));

    // Runs after success and after failure alike. It returns the dataset to the remembered record,
    // or focuses the first row if that record is gone, and ends the wait cursor.
    auto finish = [&] {
        if (!data->IsEmpty() && id.isValid() && !id.isNull()) {
            db::Dataset* ds = data->GetDataSet();
            bool found = false;
            try {
                found = ds && ds->locate(QStringLiteral("ID"), id);
            } catch (const std::exception&) {
                found = false;
            }
            if (!found && cxGvMain->rowCount() > 0) cxGvMain->setFocusedRow(0);
        }
        EndWaitCursor();
    };
    BeginWaitCursor();
    try {
        RefreshData();
        cxGvMain->clearSelection();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TfrmBrCxGrid::RememberPosition()
{
    const int focused = cxGvMain->focusedRow();
    // A group row has no record id to remember, so the group is opened and the focus moves to the
    // row beneath it.
    if (focused >= 0 && cxGvMain->isGroupRow(focused)) {
        cxGvMain->setExpanded(focused, true);
        cxGvMain->setFocusedRow(focused + 1);
    }
    // Clears what an earlier delete left, so RestorePosition can't go to a stale id when the grid
    // is empty now.
    FocusedIdBeforeDelete = -1;
    NeighbourIdBeforeDelete = -1;
    const int rows = cxGvMain->rowCount();
    if (rows > 0) {
        FocusedIdBeforeDelete = RowId(cxGvMain->focusedRow());
        TopRowBeforeDelete = cxGvMain->topRow();
    }
    // A neighbour exists only from two rows up. It is normally the row above: with row 4 focused,
    // the id of row 3 is kept; with row 0 focused, that of row 1.
    if (rows > 1) {
        const int row = cxGvMain->focusedRow();
        if (row >= 0) {
            if (row == 0 || cxGvMain->recordIndex(row) == 0)
                NeighbourIdBeforeDelete = RowId(1);
            else
                NeighbourIdBeforeDelete = RowId(row - 1);
        }
    }
}

void TfrmBrCxGrid::RestorePosition()
{
    FocusGrid();
    const int idColumn = cxGvMainID->index();
    // Tries the focused record first, which is still there if the delete was refused or failed,
    // then its neighbour, and last the first row. Ids are searched instead of row numbers because
    // deleting shifts the rows.
    int record = FocusedIdBeforeDelete != -1 ? cxGvMain->findRecord(idColumn, FocusedIdBeforeDelete) : -1;
    if (record < 0 && NeighbourIdBeforeDelete != -1)
        record = cxGvMain->findRecord(idColumn, NeighbourIdBeforeDelete);
    const int row = cxGvMain->makeRecordVisible(record);
    if (row >= 0)
        cxGvMain->setFocusedRow(row);
    else if (cxGvMain->rowCount() > 0)
        cxGvMain->setFocusedRow(0);
    // Set last, so that focusing a row does not undo the remembered scroll position.
    cxGvMain->setTopRow(TopRowBeforeDelete);
}

// ---- printout and export ---------------------------------------------------------------------

TGridExportTable TfrmBrCxGrid::ExportTable()
{
    // Collapsed groups hide their records from the row loop, so everything is expanded first. The
    // groups stay open afterwards, which the user sees after an export or a print.
    cxGvMain->expandAll();
    TGridExportTable table;
    QList<int> columns;
    for (int c = 0; c < cxGvMain->columnCount(); ++c) {
        const GridViewColumn* column = cxGvMain->column(c);
        // Skips what the user can't see. The kept indexes go into columns in step with
        // table.columns, so each row's texts and values line up with the headings.
        if (!column->isVisible() || column == cxGvMainID) continue;
        columns << c;
        table.columns << TGridExportColumn{column->fieldName(), column->caption(), column->alignment(),
                                           column->editorKind() == widgets::GridEditorKind::Currency};
    }
    const QList<GridViewColumn*> grouped = cxGvMain->groupedColumns();
    for (int row = 0; row < cxGvMain->rowCount(); ++row) {
        TGridExportRow out;
        if (cxGvMain->isGroupRow(row)) {
            out.group = true;
            out.level = cxGvMain->rowLevel(row);
            // The row's level serves as the index into the grouped columns; value() gives null
            // when it is out of range and the text is then empty. A column captioned "Konto"
            // yields a line such as "Konto : 101".
            const GridViewColumn* by = grouped.value(out.level);
            out.texts << (by ? by->caption() + QStringLiteral(" : ") + cxGvMain->displayText(row, by->index())
                             : QString());
        } else {
            for (int c : std::as_const(columns)) {
                out.texts << cxGvMain->displayText(row, c);
                out.values << cxGvMain->value(row, c);
            }
        }
        table.rows << out;
    }
    return table;
}

// The suffix, compared in lower case, chooses the format. Returns the path really written, which
// can differ from the one asked for, so callers should report the result and not their own name.
QString TfrmBrCxGrid::ExportToFile(const QString& FileName)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    const TGridExportTable table = ExportTable();
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("rtf") || suffix == QLatin1String("tif") ||
        suffix == QLatin1String("tiff")) {
        // Declared before the printout, which is built on it, so it is destroyed after the
        // printout.
        const std::unique_ptr<QAbstractItemModel> model = GridExportModel(table);
        const std::unique_ptr<report::Report> printout = report::makeModelReport(*model, gridReportOptions());
        // The pages have to be laid out before pageStore is read by any of the three writers.
        printout->prepare();
        if (suffix == QLatin1String("pdf"))
            report::writePdf(printout->pageStore(), FileName);
        else if (suffix == QLatin1String("rtf"))
            report::exportPages(printout->pageStore(), report::ExportFormat::Rtf, FileName);
        else
            WriteTiffPages(printout->pageStore(), FileName, kTiffDpi);
        return FileName;
    }
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        // Both spellings end in one: "lista.htm" is written as "lista.html".
        const QString path = withSuffix(FileName, QStringLiteral("html"));
        ExportGridToHtml(table, path, windowTitle());
        return path;
    }
    if (suffix == QLatin1String("xml")) {
        const QString path = withSuffix(FileName, QStringLiteral("xml"));
        ExportGridToXml(table, path);
        return path;
    }
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx")) {
        // A workbook of the current format: its name must say so, or the
        // spreadsheet programs refuse or question it.
        const QString path = withSuffix(FileName, QStringLiteral("xlsx"));
        ExportGridToXlsx(table, path);
        return path;
    }
    // Everything else becomes plain text, including names without a suffix: "dane.csv" is written
    // as "dane.txt".
    const QString path = withSuffix(FileName, QStringLiteral("txt"));
    ExportGridToText(table, path);
    return path;
}

void TfrmBrCxGrid::acnExportFromGridExecute()
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("Eksport do zbioru tekstowego");
    request.filter = kExportFilter;
    request.defaultSuffix = QStringLiteral("TXT");
    const QString fileName = widgets::Dialogs::saveFileName(this, request);
    // An empty name means no file was chosen; nothing has been started yet, so there is nothing to
    // undo.
    if (fileName.isEmpty()) return;
    QString written;
    BeginWaitCursor();
    try {
        written = ExportToFile(fileName);
    } catch (const std::exception& e) {
        // The file and the reason; the window stays as it was.
        EndWaitCursor();
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    EndWaitCursor();
    // Names the file really written: choosing "dane.xls" reports "dane.xlsx".
    ShowMessageBox(QStringLiteral("Eksport do zbioru \"%1\" został zakończony.").arg(written),
                   QStringLiteral("Informacja"), MB_OK | MB_ICONINFORMATION);
}

// Prints the same table that the export writes, so hidden columns are missing here too and all
// groups are left expanded.
void TfrmBrCxGrid::acnPrintGridExecute()
{
    // The model stays with the window while the preview may still print from it.
    printModel_ = GridExportModel(ExportTable());
    PreviewOrPrint(report::makeModelReport(*printModel_, gridReportOptions()));
}
