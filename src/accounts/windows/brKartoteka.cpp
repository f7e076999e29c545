// The shared dictionary window; see brKartoteka.h.
#include "accounts/windows/brKartoteka.h"

#include "accounts/windows/KartotekaKonta.h"
#include "accounts/windows/edKartoteka.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/ZomuQZ.h"
#include "app/windows/frmMainQZ.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using actionkit::actionButton;
using listkit::Common;
using listkit::commonRow;

namespace {

// A null ZoUser counts as a refusal, so with nobody signed in the guarded actions return without
// doing anything.
bool granted(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

// Looks the year's database up by its registered name on each call and keeps no pointer, so a year
// that was closed or changed in between is noticed. With no year open it throws instead of
// returning null, so callers need a handler around it.
db::Database& yearDatabase()
{
    db::Database* year = db::Database::find(QStringLiteral("dbFirmRok"));
    if (!year) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return *year;
}

} // namespace

// Builds all that depends on the definition alone. No table is known yet, and the virtual
// SetupColumns and DetailFields of a descendant cannot be reached from a base constructor, so
// columns and detail fields wait for Bind, and marks and stored layout for FormShow.
TfrmBrowseKartoteka::TfrmBrowseKartoteka(const TKartotekaDef& def, QWidget* parent)
    : listkit::TListWindowBase(parent), def_(def)
{
    setWindowTitle(def_.Caption);
    setKeyPreview(true);
    dseMain = new widgets::DataSourceComponent(this, QStringLiteral("dseMain"));

    // ---- actions -------------------------------------------------------------------
    pumFunkcje = new QMenu(this);
    pumFunkcje->setObjectName(QStringLiteral("pumFunkcje"));
    listkit::ActionTable& table = makeActions(pumFunkcje, Qt::WidgetWithChildrenShortcut);
    // Evaluated at each refresh, not once, and false until Bind has supplied an open table with
    // rows. This lets the actions exist before the table does.
    const auto any = [this] { return table_ && table_->isActive() && !table_->isEmpty(); };
    acnWybor = table.add({.name = "acnWybor",
                          .caption = QStringLiteral("Wy&bierz"),
                          .run = [this] { Wybierz(); },
                          .enabledWhen = [this, any] { return any() && IsChooser(); },
                          .hint = QStringLiteral("Wybór wskazanej pozycji (lub zaznaczonych)")});
    acnEdycja = table.add(commonRow(
        Common::Edit, "acnEdycja", [this] { Edytuj(); }, any));
    // New has no row condition: an empty dictionary must still accept its first entry.
    acnNowy = table.add(commonRow(
        Common::New, "acnNowy", [this] { Nowy(); }, [] { return true; }));
    acnUsun = table.add(commonRow(
        Common::Delete, "acnUsun", [this] { Usun(); }, any));
    // A chooser has to end its modal loop with a result, so closing it means mrCancel. A list
    // window goes through close(), which runs onClose and with it the MDI child handling.
    acnZamknij = table.add(commonRow(Common::Close, "acnZamknij", [this] {
        if (IsChooser())
            setModalResult(mrCancel);
        else
            close();
    }));
    acnPrzypisz = table.add({.name = "acnPrzypisz",
                             .caption = QStringLiteral("Przypisz"),
                             .run = [this] { Przypisz(); },
                             .enabledWhen = any,
                             .hint = QStringLiteral("Przypisanie pozycji do planu kont")});
    acnKonta = table.add({.name = "acnKonta",
                          .caption = QStringLiteral("Konta"),
                          .run = [this] { Konta(); },
                          .enabledWhen = any,
                          .hint = QStringLiteral("Pokazuje konta powiązane ze wskazaną pozycją kartoteki.")});
    // Entries that carry no accounts have no accounts actions.
    acnPrzypisz->setVisible(def_.Kind > 0);
    acnKonta->setVisible(def_.Kind > 0);

    // ---- tool panel ----------------------------------------------------------------
    listkit::GridTools& tools =
        buildGridTools({{Tool::MarkCurrent, sbnSelect, "sbnSelect",
                         QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)")},
                        {Tool::MarkAll, sbnSelectAll, "sbnSelectAll"},
                        {Tool::UnmarkAll, sbnUnselectAll, "sbnUnselectAll"},
                        {Tool::Export, sbnEksport},
                        {Tool::Print, sbnDruk, "sbnDruk"},
                        {Tool::Filter, sbnFiltr, nullptr, {}, std::nullopt, new QToolButton(this)},
                        {Tool::Columns, grcKolumny, "grcKolumny"},
                        {Tool::Search, gsSzukaj, "gsSzukaj"},
                        {Tool::Help, sbnPomoc}},
                       {.exportFile = [this] { Eksport(); },
                        .print = [this] { PrintEntries(); },
                        .help = [] { ShowProgramHelp(); }});
    sbnDruk->setEnabled(def_.Printable);
    sbnFiltr->setEnabled(false);
    // Buttons and glyphs are paired by position, so a button added to the first list needs its
    // glyph at the same place in the second.
    SetSmallButtonGlyphs({sbnSelect, sbnSelectAll, sbnUnselectAll, sbnEksport, sbnDruk, sbnPomoc, sbnFiltr},
                         {bgSelect, bgSelectAll, bgUnselectAll, bgExport, bgPrint, bgHelp, bgFilter});
    grcKolumny->setHelpContext(def_.HelpContext);
    gsSzukaj->setHelpContext(def_.HelpContext);

    // ---- grid ------------------------------------------------------------------------
    dbgMain = new TDBGridSel(this);
    dbgMain->setObjectName(QStringLiteral("dbgMain"));
    dbgMain->setDataSource(dseMain);
    // Marks are kept by the ID field. The grid has no mark set of its own here; FormShow attaches
    // the one given to Bind.
    dbgMain->Selecting().setField(QStringLiteral("ID"));
    dbgMain->Selecting().setActive(true);
    QStringList sortFields;
    for (const auto& s : def_.SortFields)
        sortFields << s.first;
    // The sortable fields are passed as one list, for example NUMER and NAZWA become
    // "NUMER;NAZWA". A definition without sort fields turns sorting off, and the sort submenu is
    // hidden further down.
    dbgMain->Sorting().setValidFields(sortFields.join(u';'));
    dbgMain->Sorting().setActive(!sortFields.isEmpty());

    // ---- bottom buttons ------------------------------------------------------------
    btnEdit = actionButton(this, "btnEdit", acnEdycja);
    btnAdd = actionButton(this, "btnAdd", acnNowy);
    btnDelete = actionButton(this, "btnDelete", acnUsun);
    btnAnuluj = actionButton(this, "btnAnuluj", acnZamknij);
    btnOK = actionButton(this, "btnOK", acnWybor);
    btnDoPlanu = actionButton(this, "btnDoPlanu", acnPrzypisz);
    btnKonta = actionButton(this, "btnKonta", acnKonta);
    SetButtonGlyphs({btnEdit, btnAdd, btnDelete, btnAnuluj, btnOK, btnDoPlanu, btnKonta},
                    {bgEdit, bgNew, bgDelete, bgClose, bgOK, bgAssign, bgAccounts});
    // The grid gets one button for each mode: Edit for the list window and Choose for the chooser.
    dbgMain->ButtonMDI = btnEdit;
    dbgMain->ButtonModal = btnOK;

    // ---- popup menu -------------------------------------------------------------------
    pumFunkcje->addSeparator();
    QList<listkit::SortItem> sorts;
    for (const auto& s : def_.SortFields)
        sorts.append({QStringLiteral("miSort") + s.first, s.second, s.first});
    miSortuj = listkit::addSortMenu(
        pumFunkcje, sorts,
        [this] {
            // The grid's own sort order comes first; when it has none, the order of the table's
            // index is used. The separator is stripped because the result is compared with plain
            // field names: "NUMER;" would not match the item for "NUMER".
            QString current = TDBGridSel::FirstIndexField(dbgMain->Sorting().current()).remove(u';');
            if (current.isEmpty() && table_)
                current = TDBGridSel::FirstIndexField(table_->indexFieldNames()).remove(u';');
            return current;
        },
        [this](const QString& field) { Sortuj(field); });
    miSortuj->menuAction()->setVisible(!def_.SortFields.isEmpty());
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    miKolumny = table.add(toolRow(Tool::Columns));
    // The keys of the export, filter and print tools click them: a dictionary may
    // take a tool over or keep it disabled.
    miEksport = table.add(tools.clickRow(Tool::Export));
    miFiltr = table.add(tools.clickRow(Tool::Filter));
    miDruk = table.add(tools.clickRow(Tool::Print));
    dbgMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcje->popup(dbgMain->viewport()->mapToGlobal(at)); });

    // ---- layout -------------------------------------------------------------------------
    auto* bar = new QHBoxLayout;
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    // An empty box placed before the stretch, so buttons that a descendant adds later stand right
    // after the shared tools and not at the far end of the row.
    pnlTools = new QHBoxLayout;
    pnlTools->setContentsMargins(0, 0, 0, 0);
    bar->addLayout(pnlTools);
    bar->addStretch();

    pnlDane = new QWidget(this);
    pnlDane->setObjectName(QStringLiteral("pnlDane"));
    pnlDane->setVisible(!def_.DetailCaption.isEmpty());
    splMain = new QSplitter(Qt::Horizontal, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->addWidget(dbgMain);
    splMain->addWidget(pnlDane);
    // Extra width is shared three to one: a window widened by 400 pixels gives about 300 to the
    // grid and 100 to the detail panel. A hidden panel takes nothing.
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnOK, btnEdit, btnAdd, btnDelete, btnDoPlanu, btnKonta})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splMain, 1);
    layout->addLayout(buttons);

    apsMain = new TAutoPropertiesStore(this);
    apsMain->setObjectName(QStringLiteral("apsMain"));
    // Only names what is to be stored. The section to read from depends on the mode, which is not
    // settled during construction, so FormShow sets it and loads the layout.
    apsMain->items().Add(dbgMain, {QStringLiteral("Columns"), QStringLiteral("Sorting")});

    // Moving to another row or changing the data can change which actions apply. The call is
    // virtual, so a descendant's own rules run here too.
    dseMain->onDataChange = [this](db::DataSource&, db::Field*) { EnableActions(); };
    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { KeyDown(key, modifiers); };
    onClose = [this](widgets::CloseAction& action) { windowhelpers::closeMdiChild(action, this); };
    resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

TfrmBrowseKartoteka::~TfrmBrowseKartoteka() = default;

// ---- binding ---------------------------------------------------------------------------

void TfrmBrowseKartoteka::Bind(db::Table& table, TBitSelect& marks)
{
    // Only the first Bind builds columns and detail panel; a later one just replaces the pointers,
    // since building again would double the columns. The pointers are set before SetupColumns so
    // that an override can already use Table(). The window does not own the table or the marks, so
    // both must outlive it.
    const bool first = table_ == nullptr;
    table_ = &table;
    marks_ = &marks;
    if (!first) return;
    SetupColumns();
    // The designed layout is the one just set.
    setToolsGrid(dbgMain);
    buildDetailPanel();
}

bool TfrmBrowseKartoteka::IsChooser() const
{
    // The mode is not stored but worked out from how the window is hosted at the moment of the
    // call. That is why the constructor uses it inside lambdas only, where it runs later.
    return !IsMdiChild(this);
}

int TfrmBrowseKartoteka::CurrentId() const
{
    // Unbound, closed and empty all give 0, which the action handlers read as "no entry". This
    // relies on real entries having a nonzero ID, the same rule by which KartotekaEditCloseQuery
    // recognises a new row.
    if (!table_ || !table_->isActive() || table_->isEmpty()) return 0;
    return table_->fieldByName(QStringLiteral("ID")).asInt();
}

void TfrmBrowseKartoteka::SetupColumns() {}

void TfrmBrowseKartoteka::SetTableFilter(const QString& filter)
{
    if (!table_ || !table_->isActive()) return;
    // Off and on again, so that the rows are read anew.
    table_->setFiltered(false);
    table_->setFilter(filter);
    table_->setFiltered(true);
    // The new filter may leave no rows at all, in which case the actions that need a row must go
    // grey.
    EnableActions();
}

void TfrmBrowseKartoteka::ClearTableFilterOnClose()
{
    // Wraps the handler that is set at the time of the call, so it must be called after the base
    // constructor has installed its own. The copy in base runs last, after the table is restored;
    // without it the MDI child would lose its close handling.
    onClose = [this, base = onClose](widgets::CloseAction& action) {
        if (table_ && table_->isActive()) {
            // Read before the filter is touched, because rereading the rows can move the current
            // one. With 0 there was no row to return to and the search is skipped.
            const int id = CurrentId();
            table_->setFiltered(false);
            table_->setFilter(QString());
            table_->setFiltered(true);
            if (id != 0) table_->locate(QStringLiteral("ID"), id);
        }
        if (base) base(action);
    };
}

void TfrmBrowseKartoteka::buildDetailPanel()
{
    if (detailBuilt_ || def_.DetailCaption.isEmpty()) return;
    detailBuilt_ = true;
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    auto* title = new QLabel(def_.DetailCaption, pnlDane);
    title->setObjectName(QStringLiteral("lblDane"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    v->addWidget(title);
    // The fields keep their height and scroll when the window is short.
    const auto newPage = [this](QWidget* parent) {
        auto* scroll = new QScrollArea(parent);
        scroll->setObjectName(QStringLiteral("sbxDane"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* fields = new QWidget(scroll);
        auto* form = new QFormLayout(fields);
        form->setContentsMargins(0, 0, 0, 0);
        scroll->setWidget(fields);
        return std::pair{scroll, form};
    };
    const QList<QPair<QString, QString>> rows = DetailFields();
    QTabWidget* pages = nullptr;
    // Tabs are decided before the loop, since the very first page must already know where it goes.
    // One row without a field is enough: {"Adres", ""}, {"Ulica", "ULICA"} gives a tab "Adres"
    // holding one field, while {"Ulica", "ULICA"} alone gives a plain page without tabs.
    if (std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.second.isEmpty(); })) {
        pages = new QTabWidget(pnlDane);
        pages->setObjectName(QStringLiteral("pcDane"));
        pages->setFocusPolicy(Qt::NoFocus);
        v->addWidget(pages, 1);
    }
    QFormLayout* form = nullptr;
    for (const auto& [caption, field] : rows) {
        // A page starts at a title row, or at the first field when no title came before it. In a
        // tabbed panel such a leading page gets an empty tab title.
        if (field.isEmpty() || !form) {
            auto [scroll, pageForm] = newPage(pnlDane);
            form = pageForm;
            if (pages)
                pages->addTab(scroll, field.isEmpty() ? caption : QString());
            else
                v->addWidget(scroll, 1);
            if (field.isEmpty()) continue;
        }
        auto* edit = new widgets::DBEdit(form->parentWidget());
        edit->setObjectName(QStringLiteral("dbe") + field);
        edit->setDataSource(dseMain);
        edit->setDataField(field);
        // The panel only displays the current row; changes go through EditEntry. Taking no focus
        // keeps the keyboard in the grid.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        form->addRow(caption, edit);
    }
}

// ---- showing -----------------------------------------------------------------------------

void TfrmBrowseKartoteka::FormShow()
{
    // Once: restoring a minimised window shows it again.
    if (shown_) return;
    // Set before the steps run, so a step that throws is not repeated at the next show.
    shown_ = true;
    try {
        // 1. The entry numbers as wide as the year's mask.
        if (table_ && !def_.NumberParam.isEmpty()) {
            // Only the length of the mask counts: a five-character mask gives the format "00000".
            // With an empty mask or no NUMER field the table keeps its own format. The format is
            // set on the field of the shared table, not on the grid column.
            QString mask;
            GetRokParam(def_.NumberParam, mask);
            if (db::Field* numer = table_->findField(QStringLiteral("NUMER")); numer && !mask.isEmpty()) {
                numer->setDisplayFormat(QString(mask.size(), QLatin1Char('0')));
                dbgMain->viewport()->update();
            }
        }
        // 2. The control the dialog keys return to.
        dbgMain->setFocus();
        leftControl_ = dbgMain;
        // 3. The marks of this mode.
        dbgMain->Selecting().setBitSelect(marks_);
        // 4. The layout of this mode.
        apsMain->setIniSection(IsChooser() ? def_.IniModal : def_.IniMdi);
        // The section above must be set before this call. The order of the conditions matters:
        // user and firm are tested before they are dereferenced, and the window's events are
        // hooked only when the store was set up, so otherwise no layout is tied to them.
        if (ZoUser && ZoFirm &&
            SetupPropertiesStore(*apsMain, def_.StoreSuffix, false, ZoUser->Identifier(), ZoFirm->Numer,
                                 CurrentRok.Rok.toInt()))
            apsMain->HookOwnerEvents();
        // 5. What the dictionary adds.
        StartSteps();
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
    // Stands outside the try block, so the actions get a proper state even when a start step
    // failed and the later ones were skipped.
    EnableActions();
}

void TfrmBrowseKartoteka::EnableActions()
{
    actions().refresh();
}

// ---- keys --------------------------------------------------------------------------------------

void TfrmBrowseKartoteka::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In a list window's grid Enter is consumed with or without modifiers, but only plain Enter
    // opens the menu. Setting key to 0 marks it as handled. In a chooser the same key passes on to
    // HandleDialogKeys.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgMain->hasFocus() && !IsChooser()) {
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) PopupCentred(pumFunkcje);
        key = 0;
        return;
    }
    HandleDialogKeys(this, key, shift, leftControl_);
}

void TfrmBrowseKartoteka::PopupCentred(QMenu* menu)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    menu->popup(screen ? screen->geometry().center() : QPoint());
}

void TfrmBrowseKartoteka::AddDetailChecks(std::initializer_list<TDetailCheck> checks)
{
    // The panel gets its layout in buildDetailPanel, on the first Bind. A call before that, or in
    // a window without DetailCaption, does nothing and leaves the flag unset, so a later call can
    // still add the row.
    if (detailChecksAdded_ || !pnlDane || !pnlDane->layout()) return;
    detailChecksAdded_ = true;
    auto* box = qobject_cast<QBoxLayout*>(pnlDane->layout());
    auto* row = new QHBoxLayout;
    for (const TDetailCheck& check : checks) {
        auto* c = new widgets::DBCheck(pnlDane);
        c->setObjectName(QLatin1String(check.objectName));
        // The caption is read as UTF-8 because it may hold Polish letters; object and field names
        // are plain identifiers and are read as Latin-1.
        c->setText(QString::fromUtf8(check.caption));
        c->setValueChecked(QStringLiteral("T"));
        c->setValueUnchecked(QStringLiteral("F"));
        c->setDataSource(dseMain);
        c->setDataField(QLatin1String(check.field));
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
        row->addWidget(c);
    }
    if (box) box->addLayout(row);
}

// ---- the second pane -------------------------------------------------------------------------------

QLabel* TfrmBrowseKartoteka::PozTitle(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(objectName);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

void TfrmBrowseKartoteka::SetupPozPane(TDBGridSel* grid, widgets::DataSourceComponent* source,
                                       TGridSearch* search, QToolButton* exportButton, QMenu* menu,
                                       const QString& exportFile, std::function<db::Table*()> poz)
{
    // Must run after the base constructor, since it reconnects menu actions and changes the layout
    // store made there. It also replaces any onActivate handler set earlier.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });

    connect(exportButton, &QToolButton::clicked, this, [this, grid, exportFile, poz] {
        // The table is asked for at the click, not when the pane is set up, because it may be
        // bound later. No table or a closed one means nothing to export.
        db::Table* rows = poz();
        if (!rows || !rows->isActive()) return;
        try {
            ExportGridColumnsToText(*rows, grid->columns(), exportFile, this);
        } catch (const std::exception& error) {
            ShowError(QString::fromStdString(error.what()));
        }
    });
    // Search and export act on the pane that has the focus.
    miSzukaj->disconnect();
    // The earlier connection has to be removed first, or one key press would start both searches.
    // When the second grid does not have the focus, the main pane's search is used, also when the
    // focus is in neither grid.
    connect(miSzukaj, &QAction::triggered, this,
            [this, grid, search] { (grid->hasFocus() ? search : gsSzukaj)->Click(); });
    miEksport->disconnect();
    connect(miEksport, &QAction::triggered, this,
            [this, grid, exportButton] { (grid->hasFocus() ? exportButton : sbnEksport)->click(); });

    // The list given in the constructor is set anew, so Columns and Sorting are named again beside
    // Width, which matters now that the grid shares its space with another pane.
    if (auto* store = apsMain->items().Find(dbgMain))
        store->setStoredProp({QStringLiteral("Columns"), QStringLiteral("Sorting"), QStringLiteral("Width")});
    apsMain->items().Add(grid, {QStringLiteral("Columns")});

    source->onDataChange = [this](db::DataSource&, db::Field*) { EnableActions(); };
    onActivate = [this, poz] {
        try {
            // Each table is opened only when found closed, so activating the window again costs
            // nothing. The main table comes first; if it fails, the error is reported and the
            // second is not tried.
            if (Table() && !Table()->isActive()) Table()->open();
            if (db::Table* rows = poz(); rows && !rows->isActive()) rows->open();
        } catch (const std::exception& error) {
            widgets::reportDataError(error);
        }
    };
}

void TfrmBrowseKartoteka::FilterPozToCurrent(db::Table* poz, const QString& groupField,
                                             int& filteredGroup) const
{
    if (!poz || !poz->isActive()) return;
    // With no current entry the pane must be empty, hence -1, which matches no item as long as IDs
    // are positive. For a groupField GRUPA the filter is "GRUPA = 12" on entry 12 and "GRUPA = -1"
    // on none.
    const int group = CurrentId() != 0 ? CurrentId() : -1;
    // Without this test each refresh of the actions could reread the items and throw the user back
    // to the first one. A closed table returns earlier and leaves filteredGroup as it was, so the
    // filter is still applied once the table is open.
    if (group == filteredGroup) return;
    // Recorded before the filter changes, so that a nested call caused by the change finds the
    // group already set and returns.
    filteredGroup = group;
    poz->setFiltered(false);
    poz->setFilter(QStringLiteral("%1 = %2").arg(groupField).arg(group));
    poz->setFiltered(true);
    poz->first();
}

// ---- actions -------------------------------------------------------------------------------------

void TfrmBrowseKartoteka::Wybierz()
{
    // Only sets the result. The choice itself is the row the chooser table stands on, which the
    // caller reads afterwards.
    if (IsChooser() && CurrentId() != 0) setModalResult(mrOk);
}

void TfrmBrowseKartoteka::Edytuj()
{
    // The entry is tested before the right, so no right is asked for when there is nothing to
    // edit. A definition with AskRights off skips the right altogether.
    if (CurrentId() == 0 || (def_.AskRights && !granted(Right::EditDictionaryEntry))) return;
    try {
        EditEntry(0);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
}

void TfrmBrowseKartoteka::Nowy()
{
    if (!table_ || (def_.AskRights && !granted(Right::AddDictionaryEntry))) return;
    try {
        const int result = EditEntry(1);
        // NewAssigns acts only after mrOk, while NewAssignsAlways acts even when the editor was
        // cancelled. Kind 0 has no accounts and skips both. The table is passed as the editor left
        // it, so an editor should leave the new entry current.
        if (def_.Kind > 0 && DM && (def_.NewAssignsAlways || (def_.NewAssigns && result == mrOk)))
            AddKartotekaToPlanKont(DM->tblFirmRokPlanKont, *table_, def_.Kind, InnaKartId());
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
}

void TfrmBrowseKartoteka::DeleteEntry()
{
    // Dereferences table and marks without a test; Usun checks both first, so deletion should be
    // started there.
    DeleteKartotekaPozycje(dbgMain->viewport(), *table_, *marks_, def_.NameField, def_.Kind);
}

void TfrmBrowseKartoteka::Usun()
{
    if (!table_ || !marks_ || !table_->isActive()) return;
    try {
        DeleteEntry();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    // Repainted after a failure too, because rows or marks may have changed before the error came.
    dbgMain->viewport()->update();
    EnableActions();
}

void TfrmBrowseKartoteka::Przypisz()
{
    // Adding accounts needs its own right whatever AskRights says, and it is asked last, when an
    // entry, a linked kind and the data module are known to be there.
    if (CurrentId() == 0 || def_.Kind <= 0 || !DM || !granted(Right::AddAccount)) return;
    try {
        AddKartotekaToPlanKont(DM->tblFirmRokPlanKont, *table_, def_.Kind, InnaKartId());
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

QString TfrmBrowseKartoteka::KontaOpis() const
{
    if (!table_ || def_.NameField.isEmpty()) return {};
    const db::Field* name = table_->findField(def_.NameField);
    return name ? name->asString() : QString();
}

void TfrmBrowseKartoteka::Konta()
{
    const int id = CurrentId();
    if (id == 0 || def_.Kind <= 0) return;
    // Not each dictionary has a NUMER field; findField then gives null and an empty number is
    // passed on.
    const db::Field* numer = table_->findField(QStringLiteral("NUMER"));
    SelectKontoKartoteki(def_.Kind, id, numer ? numer->asString() : QString(), false, KontaOpis());
}

void TfrmBrowseKartoteka::Eksport()
{
    if (!table_ || !table_->isActive()) return;
    try {
        if (def_.ExportAllColumns)
            ExportGridToText(*table_, dbgMain->columns(), def_.ExportFile, {}, {}, this);
        else
            ExportGridColumnsToText(*table_, dbgMain->columns(), def_.ExportFile, this);
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
}

void TfrmBrowseKartoteka::Sortuj(const QString& field)
{
    try {
        dbgMain->Sorting().setCurrent(field);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

// ---- editors ---------------------------------------------------------------------------------------

bool KartotekaEditCloseQuery(widgets::Form& editor, db::Dataset& table, int counterKey, int kind,
                             const QString& nameField, const std::function<bool()>& checks,
                             const std::function<QString()>& recheck)
{
    const bool confirmed = editor.modalResult() == mrOk;
    // With the table closed there is nothing to save or discard, so the window may close.
    if (!table.isActive()) return true;
    // Moves what is still being typed into the table. It must come before both branches: a cancel
    // would otherwise miss the last change when looking for modifications, and the checks would
    // judge old values.
    StoreTypedValues(editor);
    if (!confirmed) {
        // Two tests are needed: isModified sees a row still being edited, updatesPending sees
        // changes already posted to the cache but not yet applied.
        const bool modified = table.isModified() || table.updatesPending();
        return SaveCachedUpdates({&table}, false, modified);
    }
    // Runs before the transaction starts, so checks may show messages without holding a lock. A
    // false result keeps the editor open with the typed values.
    if (checks && !checks()) return false;
    db::Field& id = table.fieldByName(QStringLiteral("ID"));
    QString refused;
    bool saved = false;
    int entryId = 0;
    QString name;
    try {
        // The rules asked again, the id and the row: one write transaction.
        db::Transaction tx(yearDatabase());
        // A nonempty text is the refusal. It is asked before the counter, so a refused row takes
        // no new number; tx then leaves its scope uncommitted.
        if (recheck) refused = recheck();
        if (refused.isEmpty()) {
            // Null and 0 both mean a new row; an entry that already has ID 15 keeps it. A row
            // already posted to the cache is back in Browse state and has to be put into edit
            // before the ID can be written.
            if (id.isNull() || id.asInt() == 0) {
                if (table.state() == db::Dataset::State::Browse) table.edit();
                id.setAsInt(int(NextStoredNumber(yearDatabase(), counterKey)));
            }
            // ID and name are copied now, while the row is certainly the current one, because the
            // renaming below happens after the save and the commit.
            entryId = id.asInt();
            name = nameField.isEmpty() ? QString() : table.fieldByName(nameField).asString();
            saved = SaveCachedUpdates({&table}, true, false);
            // Committed only when the updates were applied. In the other case saved stays false,
            // tx ends without a commit and the window remains open.
            if (saved) tx.commit();
        }
    } catch (const IdCounterFailure& failure) {
        // tx is declared inside the try block, so it is already destroyed when a handler runs, and
        // the messages here also appear with no transaction open.
        EndOnIdCounterFailure(failure);
        return false;
    } catch (const db::Error& error) {
        ShowErrorInfo(error, QStringLiteral("Danych nie można zapisać. Inny użytkownik zmienił dane.\n\r"
                                            "Proszę spróbować ponownie."));
        return false;
    }
    // Shown once the transaction is over: no lock is held across a message.
    if (!refused.isEmpty()) ShowInformation(refused);
    if (!saved) return false;
    // The renaming comes after the commit and its failure is only reported: the entry stays saved
    // and the window still closes, with the accounts possibly keeping the old name. Kind 0 has no
    // linked accounts.
    if (kind > 0) {
        try {
            UpdateKontoNazwy(yearDatabase(), name, kind, entryId);
        } catch (const std::exception& error) {
            widgets::reportDataError(error);
        }
    }
    return true;
}
