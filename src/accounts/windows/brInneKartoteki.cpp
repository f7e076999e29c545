// The user-defined dictionaries window; see brInneKartoteki.h.
#include "accounts/windows/brInneKartoteki.h"

#include "accounts/DMKonta.h"
#include "accounts/InneKartoteki.h"
#include "accounts/windows/KartotekaKonta.h"
#include "accounts/windows/edInneKartoteki.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "app/windows/DMWindows.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using actionkit::newAction;
using actionkit::toolButton;

// Shows user-defined dictionaries at the left and the items of the current one at the right, and
// edits, deletes, chooses and links items to the chart of accounts. A change of the current
// dictionary runs kartotekaZmieniona, which filters the shared item table by IDINNEKART and then
// updates the actions; a change of the item only updates the actions. The base class keeps the
// left grid, while choosing, assigning and showing accounts are redirected to the items. The
// chooser is locked to one dictionary, and its answer is the current row of the item table. Both
// tables must be bound before the window is shown, and closing removes the item filter.
QPointer<TfrmBrowseInneKartoteki> frmBrowseInneKartoteki;
QPointer<TfrmBrowseInneKartoteki> frmBrowseInneKartotekiDLG;

namespace {

// The kind handed to the shared account routines for an item of these dictionaries. Adding to the
// chart, deleting items and listing accounts must all pass the same value to speak of the same
// accounts.
constexpr int kInneKartKind = 7;

TKartotekaDef inneDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("Kartoteki - [ Inne Kartoteki ]");
    d.HelpContext = 3600;
    d.IniMdi = QStringLiteral("KARTINNEKARTMDI");
    d.IniModal = QStringLiteral("KARTINNEKARTMODAL");
    d.StoreSuffix = QStringLiteral("1");
    d.SortFields = {{QStringLiteral("NUMER"), QStringLiteral("&Numer")},
                    {QStringLiteral("NAZWA"), QStringLiteral("&Nazwa")}};
    d.ExportFile = QStringLiteral("KartotekiDodatkowe.txt");
    d.NameField = QStringLiteral("NAZWA");
    // The dictionaries themselves carry no accounts; their items do (handled here).
    d.NewAssigns = false;
    return d;
}

// Without a logged user object every right counts as refused.
bool granted(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

// Centres on the primary screen, not on the window. If Qt reports no screen, the menu opens at the
// point 0, 0.
void popupAtCentre(QMenu* menu)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    menu->popup(screen ? screen->geometry().center() : QPoint());
}

} // namespace

TfrmBrowseInneKartoteki::TfrmBrowseInneKartoteki(QWidget* parent) : TfrmBrowseKartoteka(inneDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseInneKartoteki"));
    // Choose, Assign and Accounts act on the items.
    for (QAction* a : {acnWybor, acnPrzypisz, acnKonta})
        disconnect(a, &QAction::triggered, this, nullptr);
    // The disconnect above has to come first. Qt calls every connected slot, so without it one
    // trigger would run the base handler for the dictionary as well as the handler for the item.
    connect(acnWybor, &QAction::triggered, this, [this] { WybierzPoz(); });
    connect(acnPrzypisz, &QAction::triggered, this, [this] { PrzypiszPoz(); });
    connect(acnKonta, &QAction::triggered, this, [this] { KontaPoz(); });
    acnPrzypisz->setVisible(true);
    acnKonta->setVisible(true);
    btnDoPlanu->setVisible(true);
    btnKonta->setVisible(true);
    sbnDruk->setVisible(false);
    sbnFiltr->setVisible(false);
    // F2, Ins and Del belong to the grid that has the focus.
    for (QAction* a : {acnEdycja, acnNowy, acnUsun}) {
        // Moved from the window to the dictionaries' grid, because the item actions created below
        // carry the same three keys for dbgPoz.
        removeAction(a);
        dbgMain->addAction(a);
    }

    // ---- the item panel ------------------------------------------------------------------
    pnlDane->setVisible(true);
    lblPozycje = new QLabel(QStringLiteral("POZYCJE KARTOTEKI"), pnlDane);
    lblPozycje->setObjectName(QStringLiteral("lblPozycje"));
    lblPozycje->setAlignment(Qt::AlignCenter);
    QFont bold = lblPozycje->font();
    bold.setBold(true);
    lblPozycje->setFont(bold);
    dsePoz = new widgets::DataSourceComponent(this, QStringLiteral("dsePoz"));
    dbgPoz = new TDBGridSel(pnlDane);
    dbgPoz->setObjectName(QStringLiteral("dbgPoz"));
    dbgPoz->setDataSource(dsePoz);
    // Item marks are kept by ID, so they survive refiltering and sorting.
    dbgPoz->Selecting().setField(QStringLiteral("ID"));
    dbgPoz->Selecting().setActive(true);
    // The names here must agree with those of the "Sortuj" submenu below, which passes its field
    // name straight to the sorting.
    dbgPoz->Sorting().setValidFields(QStringLiteral("NUMER;NAZWAPOZYCJI"));
    dbgPoz->Sorting().setActive(true);

    acnPozEdycja = newAction(dbgPoz, "acnPozEdycja", QStringLiteral("&Edytuj"),
                             QStringLiteral("Edycja pozycji w kartotece (F2)"), QKeySequence(Qt::Key_F2));
    acnPozNowy = newAction(dbgPoz, "acnPozNowy", QStringLiteral("&Nowy"),
                           QStringLiteral("Nowa pozycja w kartotece (Ins)"), QKeySequence(Qt::Key_Insert));
    acnPozUsun =
        newAction(dbgPoz, "acnPozUsun", QStringLiteral("&Usuń"),
                  QStringLiteral("Usunięcie pozycji z kartoteki (Del)"), QKeySequence(Qt::Key_Delete));
    // Mode 0 edits the current item and mode 1 creates a new one; EdytujPoz picks the required
    // right and its checks by this number.
    connect(acnPozEdycja, &QAction::triggered, this, [this] { EdytujPoz(0); });
    connect(acnPozNowy, &QAction::triggered, this, [this] { EdytujPoz(1); });
    connect(acnPozUsun, &QAction::triggered, this, [this] { UsunPoz(); });

    sbnPozSelect = toolButton(new QToolButton(pnlDane), "sbnPozSelect",
                              QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)"));
    sbnPozSelectAll =
        toolButton(new QToolButton(pnlDane), "sbnPozSelectAll", QStringLiteral("Zaznacz wszystko (+)"));
    sbnPozUnselectAll =
        toolButton(new QToolButton(pnlDane), "sbnPozUnselectAll", QStringLiteral("Odznacz wszystko (-)"));
    sbnPozDruk = toolButton(new QToolButton(pnlDane), "sbnPozDruk", QStringLiteral("Drukowanie (Ctrl+D)"));
    sbnPozPomoc = toolButton(new QToolButton(pnlDane), "sbnPozPomoc", QStringLiteral("Pomoc (F1)"));
    sbnPozEksport = toolButton(new QToolButton(pnlDane), "sbnPozEksport",
                               QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"));
    gsPozSzukaj = new TGridSearch(pnlDane);
    toolButton(gsPozSzukaj, "gsPozSzukaj", QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    gsPozSzukaj->setHelpContext(3600);
    sbnPozDruk->setEnabled(false);
    btnPozEdit = toolButton(new QToolButton(pnlDane), "btnPozEdit", acnPozEdycja->toolTip());
    btnPozAdd = toolButton(new QToolButton(pnlDane), "btnPozAdd", acnPozNowy->toolTip());
    btnPozDelete = toolButton(new QToolButton(pnlDane), "btnPozDelete", acnPozUsun->toolTip());
    // A default action gives the button its enabled state, tooltip and trigger. EnableActions
    // therefore sets only the actions, and these buttons follow.
    btnPozEdit->setDefaultAction(acnPozEdycja);
    btnPozAdd->setDefaultAction(acnPozNowy);
    btnPozDelete->setDefaultAction(acnPozUsun);
    // Buttons and glyphs are paired by position, nine of each, so a button added to the first list
    // needs its glyph at the same place in the second.
    SetSmallButtonGlyphs(
        {sbnPozSelect, sbnPozSelectAll, sbnPozUnselectAll, sbnPozDruk, sbnPozPomoc, sbnPozEksport, btnPozEdit,
         btnPozAdd, btnPozDelete},
        {bgSelect, bgSelectAll, bgUnselectAll, bgPrint, bgHelp, bgExport, bgEdit, bgNew, bgDelete});
    connect(sbnPozSelect, &QToolButton::clicked, this, [this] { dbgPoz->Selecting().ToggleCurrent(); });
    connect(sbnPozSelectAll, &QToolButton::clicked, this, [this] { dbgPoz->Selecting().SelectAll(); });
    connect(sbnPozUnselectAll, &QToolButton::clicked, this, [this] { dbgPoz->Selecting().UnselectAll(); });
    connect(sbnPozPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });
    connect(sbnPozEksport, &QToolButton::clicked, this, [this] {
        // Before BindPoz, or with the table closed, there is nothing to export and the click does
        // nothing.
        if (!poz_ || !poz_->isActive()) return;
        try {
            ExportGridColumnsToText(*poz_, dbgPoz->columns(), QStringLiteral("PozycjeKartotekiDod.txt"),
                                    this);
        } catch (const std::exception& error) {
            ShowError(QString::fromStdString(error.what()));
        }
    });
    // In the list window the grid's button is the item editor; in the chooser it is OK, which
    // takes the item.
    dbgPoz->ButtonMDI = btnPozEdit;
    dbgPoz->ButtonModal = btnOK;

    pumFunkcjePoz = new QMenu(this);
    pumFunkcjePoz->setObjectName(QStringLiteral("pumFunkcjePoz"));
    // The menu shares its actions with the window, so the enabled states set in EnableActions hold
    // here too.
    for (QAction* a : {acnWybor, acnPozEdycja, acnPozNowy, acnPozUsun, acnPrzypisz, acnKonta})
        pumFunkcjePoz->addAction(a);
    pumFunkcjePoz->addSeparator();
    QMenu* sortPoz = pumFunkcjePoz->addMenu(QStringLiteral("Sortuj"));
    auto* group = new QActionGroup(sortPoz);
    for (const auto& [field, caption] : {std::pair{"NUMER", "&Numer"}, std::pair{"NAZWAPOZYCJI", "&Nazwa"}}) {
        QAction* a = sortPoz->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        group->addAction(a);
        // The lambda below outlives this loop, so it captures its own QString by value. The same
        // name is stored as the action's data for the check mark.
        const QString name = QLatin1String(field);
        a->setData(name);
        connect(a, &QAction::triggered, this, [this, name] { dbgPoz->Sorting().setCurrent(name); });
    }
    // The marks are set each time the submenu opens, because the sorting can be changed without
    // this menu. A separator left on the field name is stripped before comparing: "NUMER;" becomes
    // "NUMER" and matches the first entry.
    connect(sortPoz, &QMenu::aboutToShow, this, [this, sortPoz] {
        const QString current = TDBGridSel::FirstIndexField(dbgPoz->Sorting().current()).remove(u';');
        for (QAction* a : sortPoz->actions())
            a->setChecked(a->data().toString() == current);
    });
    pumFunkcjePoz->addAction(miPomoc);
    dbgPoz->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt reports the position in viewport coordinates, so the viewport does the
    // mapping; mapping from the grid itself would be off by its header and frame.
    connect(dbgPoz, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcjePoz->popup(dbgPoz->viewport()->mapToGlobal(at)); });

    auto* tools = new QHBoxLayout;
    // The cast gives the braced list a single element type, which the loop needs to deduce it.
    for (QToolButton* b : {sbnPozSelect, sbnPozSelectAll, sbnPozUnselectAll, sbnPozDruk, sbnPozPomoc,
                           static_cast<QToolButton*>(gsPozSzukaj), sbnPozEksport})
        tools->addWidget(b);
    tools->addSpacing(12);
    for (QToolButton* b : {btnPozEdit, btnPozAdd, btnPozDelete})
        tools->addWidget(b);
    tools->addStretch();
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    v->addWidget(lblPozycje);
    v->addLayout(tools);
    v->addWidget(dbgPoz, 1);
    // Extra width is shared about 2 to 3: of 100 added pixels some 40 go to the first pane and 60
    // to the second.
    splMain->setStretchFactor(0, 2);
    splMain->setStretchFactor(1, 3);
    apsMain->items().Add(dbgPoz, {QStringLiteral("Columns"), QStringLiteral("Sorting")});
    apsMain->items().Add(dbgMain, {QStringLiteral("Width")}); // the left pane

    // Only the dictionary's source may call kartotekaZmieniona. That method refilters or refreshes
    // poz_, so calling it from the items' source could make it start itself again.
    dseMain->onDataChange = [this](db::DataSource&, db::Field*) { kartotekaZmieniona(); };
    dsePoz->onDataChange = [this](db::DataSource&, db::Field*) { EnableActions(); };
    // Others look items up by id in the shared tables: they go back unfiltered.
    onClose = [this, base = onClose](widgets::CloseAction& action) {
        if (poz_ && poz_->isActive()) {
            // The id is read while the filter is still on, since removing the filter can move the
            // cursor. Locating it afterwards keeps the chosen or last viewed item current.
            const int id = CurrentPozId();
            poz_->setFiltered(false);
            poz_->setFilter(QString());
            if (id != 0) poz_->locate(QStringLiteral("ID"), id);
        }
        // The handler that was set before this one was captured in base and runs last, on the
        // unfiltered table; without this call its work would be lost.
        if (base) base(action);
    };
}

void TfrmBrowseInneKartoteki::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 70},
                         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200}});
    // In the chooser the dictionaries' grid leads to editing and not to OK, because what is chosen
    // there is an item and not a dictionary.
    dbgMain->ButtonModal = btnEdit;
    gsSzukaj->setGrid(dbgMain);
}

// May be called at each opening. The table and marks are taken over every time, but the columns
// are set only at the first call, so a reused window keeps the column layout it has. Neither
// object is owned here.
void TfrmBrowseInneKartoteki::BindPoz(db::Table& table, TBitSelect& marks)
{
    const bool first = poz_ == nullptr;
    poz_ = &table;
    pozMarks_ = &marks;
    if (!first) return;
    dbgPoz->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 70},
                        {QStringLiteral("NAZWAPOZYCJI"), QStringLiteral("NAZWA POZYCJI"), 200},
                        {QStringLiteral("WALUTA"), QStringLiteral("WALUTA"), 60},
                        {QStringLiteral("UWAGI"), QStringLiteral("UWAGI"), 200}});
    gsPozSzukaj->setGrid(dbgPoz);
}

// Returns 0 when the table is unbound, closed or empty; the other methods take 0 as "no item".
int TfrmBrowseInneKartoteki::CurrentPozId() const
{
    if (!poz_ || !poz_->isActive() || poz_->isEmpty()) return 0;
    return poz_->fieldByName(QStringLiteral("ID")).asInt();
}

void TfrmBrowseInneKartoteki::StartSteps()
{
    // BindPoz only stored the marks; the grid receives them here, before the items are filtered
    // and drawn.
    dbgPoz->Selecting().setBitSelect(pozMarks_);
    kartotekaZmieniona();
    // A locked window disables the dictionaries' grid, and a disabled widget cannot take the
    // focus, so the items get it.
    if (locked_)
        dbgPoz->setFocus();
    else
        dbgMain->setFocus();
}

// Brings the item pane in line with the current dictionary: number format, filter, repaint and
// actions. It runs on each change reported by the dictionaries' source and after a dictionary is
// edited or deleted. With the item table unbound or closed it only updates the actions.
void TfrmBrowseInneKartoteki::kartotekaZmieniona()
{
    if (!poz_ || !poz_->isActive()) {
        EnableActions();
        return;
    }
    const int id = CurrentId();
    // The item numbers as wide as the dictionary's mask.
    QString mask;
    if (id != 0) GetRokParam(InnaKartMaskParam(id), mask);
    // Only the length of the mask counts: a mask of four characters gives the format "0000". With
    // no mask the format is left alone.
    if (db::Field* numer = poz_->findField(QStringLiteral("NUMER")); numer && !mask.isEmpty())
        numer->setDisplayFormat(QString(mask.size(), QLatin1Char('0')));
    // Shared outside this window, so it has to follow every change of dictionary; EdytujPoz sets
    // it again just before it opens the item editor.
    CurrentInneKartId = id;
    // The id is the table's own integer, never typed text.
    const QString filter = QStringLiteral("IDINNEKART = %1").arg(id);
    // Going from dictionary 3 to 5 changes the text to "IDINNEKART = 5" and filters anew. When the
    // same dictionary is still current and filtered, a refresh is enough to pick up changed rows.
    if (poz_->filter() != filter || !poz_->isFiltered()) {
        // The filter is switched off while its text changes and then on again, so the new
        // condition is applied once.
        poz_->setFiltered(false);
        poz_->setFilter(filter);
        poz_->setFiltered(true);
    } else {
        poz_->refresh();
    }
    dbgPoz->viewport()->update();
    EnableActions();
}

// Sets the states for both panes by itself and does not call the base version. A lock stops moving
// to, adding or deleting a dictionary, but the current one can still be edited and its items
// remain open to changes.
void TfrmBrowseInneKartoteki::EnableActions()
{
    const bool anyKart = Table() && Table()->isActive() && !Table()->isEmpty();
    const bool anyPoz = poz_ && poz_->isActive() && !poz_->isEmpty();
    dbgMain->setEnabled(!locked_);
    // The explicit type is needed because the listed widgets are of different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{sbnSelect, sbnSelectAll, sbnUnselectAll, sbnEksport,
                                                      grcKolumny, gsSzukaj})
        w->setEnabled(!locked_);
    acnWybor->setEnabled(IsChooser() && anyPoz);
    acnEdycja->setEnabled(anyKart);
    acnNowy->setEnabled(!locked_);
    acnUsun->setEnabled(!locked_ && anyKart);
    acnPrzypisz->setEnabled(anyPoz);
    acnKonta->setEnabled(anyPoz);
    acnPozEdycja->setEnabled(anyPoz);
    acnPozUsun->setEnabled(anyPoz);
    // A new item needs only a dictionary, not an existing item; otherwise an empty dictionary
    // could never get its first one.
    acnPozNowy->setEnabled(anyKart);
}

void TfrmBrowseInneKartoteki::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In the list window Enter on the items opens their menu. With a modifier the key is swallowed
    // without a menu. In the chooser this branch is skipped and the base class decides.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgPoz->hasFocus() && !IsChooser()) {
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            popupAtCentre(pumFunkcjePoz);
        key = 0;
        return;
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

// ---- dictionaries --------------------------------------------------------------------------------

int TfrmBrowseInneKartoteki::EditEntry(int mode)
{
    // Mode 1 would add a dictionary, which a locked chooser must not do; editing the fixed one is
    // still allowed.
    if (mode == 1 && locked_) return mrCancel;
    QPointer<TfrmEditInneKartoteki> editor = new TfrmEditInneKartoteki(this);
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    // The edit may have changed the number mask, so the item format is worked out again even if
    // the dictionary stayed the same.
    kartotekaZmieniona();
    return result;
}

void TfrmBrowseInneKartoteki::DeleteEntry()
{
    // The lock and the right are checked here as well as through the action's state, so a direct
    // call is held to the same rules.
    if (locked_ || !DM || CurrentId() == 0 || !granted(Right::DeleteDictionaryEntry)) return;
    const int id = CurrentId();
    const QString uzywana =
        QStringLiteral("Kartoteki nie można skasować. Pozycje kartoteki przypisane są do planu kont.");
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (InnaKartUzywana(DM->dbFirmRok, id)) {
        ShowInformation(uzywana);
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej kartotece i jej "
                                       "pozycjach?"),
                        2) != mrYes)
        return;
    // The deletion reports for itself whether the dictionary is in use, as that may have changed
    // while the question was open. The three failures show a message and return, leaving marks and
    // grid as they were.
    switch (UsunInnaKartoteke(DM->dbFirmRok, id)) {
    case TUsuniecieKart::Uzywana:
        ShowInformation(uzywana);
        return;
    case TUsuniecieKart::BladPozycji:
        ShowError(QStringLiteral("Wystąpił błąd przy usuwaniu pozycji kartoteki."));
        return;
    case TUsuniecieKart::BladKartoteki:
        ShowError(QStringLiteral("Wystąpił błąd przy usuwaniu kartoteki."));
        return;
    case TUsuniecieKart::Usunieta:
    // A dictionary that is already gone counts as deleted, so the window still refreshes and drops
    // its row.
    case TUsuniecieKart::Brak:
        break;
    }
    // The id no longer has a row, and a mark left on it would still be counted.
    Marks()->SetSelected(id, false);
    Table()->refresh();
    kartotekaZmieniona();
}

// ---- items ------------------------------------------------------------------------------------------

int TfrmBrowseInneKartoteki::EdytujPoz(int mode)
{
    if (!poz_ || !DM || CurrentId() == 0) return mrCancel;
    // Editing needs a current item, while adding needs only the dictionary checked above.
    if (mode == 0 && CurrentPozId() == 0) return mrCancel;
    if (!granted(mode == 1 ? Right::AddDictionaryEntry : Right::EditDictionaryEntry)) return mrCancel;
    int result = mrCancel;
    try {
        CurrentInneKartId = CurrentId();
        QPointer<TfrmEditInneKartotekiPoz> editor = new TfrmEditInneKartotekiPoz(this);
        result = ShowEditForm(editor, {poz_}, {&editor->tblEdit}, mode, false);
        // Only a newly saved item goes on to the chart of accounts. If that step throws, result is
        // already mrOk and stays so, because the item itself was saved.
        if (mode == 1 && result == mrOk)
            AddKartotekaToPlanKont(DM->tblFirmRokPlanKont, *poz_, kInneKartKind, CurrentId());
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
    return result;
}

void TfrmBrowseInneKartoteki::UsunPoz()
{
    if (!poz_ || !pozMarks_ || !poz_->isActive()) return;
    try {
        // The marks go along with the table, so the routine can work on the marked items. The
        // actions are set again afterwards, since the last item may be gone.
        DeleteKartotekaPozycje(dbgPoz->viewport(), *poz_, *pozMarks_, QStringLiteral("NAZWAPOZYCJI"),
                               kInneKartKind);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
}

void TfrmBrowseInneKartoteki::WybierzPoz()
{
    // The modal result says only that a choice was made; the caller reads the item from the
    // current row of the item table.
    if (IsChooser() && CurrentPozId() != 0) setModalResult(mrOk);
}

// Does on request what EdytujPoz does after adding an item, here for the current item and only
// with the right to add accounts.
void TfrmBrowseInneKartoteki::PrzypiszPoz()
{
    if (CurrentPozId() == 0 || !DM || !granted(Right::AddAccount)) return;
    try {
        AddKartotekaToPlanKont(DM->tblFirmRokPlanKont, *poz_, kInneKartKind, CurrentId());
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

void TfrmBrowseInneKartoteki::KontaPoz()
{
    // Read once and checked first, because the field reads below need an open table with a current
    // row.
    const int id = CurrentPozId();
    if (id == 0) return;
    SelectKontoKartoteki(kInneKartKind, id, poz_->fieldByName(QStringLiteral("NUMER")).asString(), false,
                         poz_->fieldByName(QStringLiteral("NAZWAPOZYCJI")).asString());
}

// ---- openers -------------------------------------------------------------------------------------------

void ShowInneKartoteki()
{
    if (!DM || !DMW) return;
    if (!CreateMdiForm(frmBrowseInneKartoteki)) return;
    // Both tables are bound before the show, since StartSteps uses the marks and the filter at
    // once.
    frmBrowseInneKartoteki->Bind(DMKonta->tblFirmRokInneKart, DMW->bstInne);
    frmBrowseInneKartoteki->BindPoz(DMKonta->tblFirmRokInneKartPoz, DMW->bstInnePoz);
    ShowMdiChildWithDataSets(frmBrowseInneKartoteki.data(),
                             {frmBrowseInneKartoteki->dseMain, frmBrowseInneKartoteki->dsePoz},
                             {&DMKonta->tblFirmRokInneKart, &DMKonta->tblFirmRokInneKartPoz});
}

// Lets the user pick an item of one given dictionary. The tables are opened and the dictionary is
// located before any window is made, so an id that no longer exists ends in a message and
// mrCancel.
ModalResult ChooseInnaKartotekaPoz(int kartotekaId)
{
    if (!DM || !DMW) return mrCancel;
    db::Table& kart = DMKonta->tblFirmRokDLGInneKart;
    db::Table& poz = DMKonta->tblFirmRokDLGInneKartPoz;
    try {
        if (!kart.isActive()) kart.open();
        if (!poz.isActive()) poz.open();
        if (!kart.locate(QStringLiteral("ID"), kartotekaId)) {
            ShowInformation(
                QStringLiteral("Nie można wybrać wskazanej kartoteki. Prawdopodobnie została usunięta."));
            return mrCancel;
        }
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return mrCancel;
    }
    if (!CreateMdiForm(frmBrowseInneKartotekiDLG)) return mrCancel;
    // Locked before the show, because StartSteps chooses the focus and EnableActions the disabled
    // controls by it. The dictionary located above is the current row of kart, and the lock keeps
    // the user on it.
    frmBrowseInneKartotekiDLG->Lock();
    frmBrowseInneKartotekiDLG->Bind(kart, DMW->bstDLGInne);
    frmBrowseInneKartotekiDLG->BindPoz(poz, DMW->bstDLGInnePoz);
    // The sources and the tables are given in the same order, dictionaries first and items second,
    // followed by the list window's own pair.
    return ShowModalWithDataSets(
        frmBrowseInneKartotekiDLG, {frmBrowseInneKartotekiDLG->dseMain, frmBrowseInneKartotekiDLG->dsePoz},
        {&kart, &poz}, {&DMKonta->tblFirmRokInneKart, &DMKonta->tblFirmRokInneKartPoz});
}
