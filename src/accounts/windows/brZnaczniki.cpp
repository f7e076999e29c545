// The markers window; see brZnaczniki.h.
#include "accounts/windows/brZnaczniki.h"

#include "accounts/DMKonta.h"
#include "accounts/Znaczniki.h"
#include "accounts/windows/edZnaczniki.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "app/windows/DMWindows.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// Shows marker groups in a left grid and the current group's markers in a right one, and lets the
// user edit, add and delete in both. ShowZnaczniki creates the window, binds both tables with
// their mark sets and then shows it. After that EnableActions is the hub: it filters the markers
// to the current group, then sets the actions by the rows that remain. Edits go through
// ShowEditForm; deletions go through a check, a question and the delete call. Whether dbgPoz has
// the focus decides if F2, Ins and Del mean a marker or a group.
QPointer<TfrmBrowseZnaczniki> frmBrowseZnaczniki;

using actionkit::actionButton;
using actionkit::newAction;
using actionkit::toolButton;

namespace {

constexpr int kHelpContext = 3650;

TKartotekaDef znacznikiDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("Grupy znaczników / Znaczniki");
    d.HelpContext = kHelpContext;
    // IniMdi and IniModal hold the same key, so both ways of opening the window share one settings
    // entry; change them together.
    d.IniMdi = QStringLiteral("KARTZNACZNIKIMDI");
    d.IniModal = QStringLiteral("KARTZNACZNIKIMDI");
    d.StoreSuffix = QStringLiteral("1");
    d.SortFields = {{QStringLiteral("NAZWA"), QStringLiteral("&Nazwa")}};
    d.ExportFile = QStringLiteral("GrupyZnacznikow.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.NewAssigns = false;
    return d;
}

// Gives false while ZoUser is null, so the callers' early returns also cover the time without a
// user object.
bool granted(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

} // namespace

// Builds the markers pane inside pnlDane and wires its actions, but binds no data. poz_ stays null
// until BindPoz, so handlers set up here must test it or read it when they run.
TfrmBrowseZnaczniki::TfrmBrowseZnaczniki(QWidget* parent) : TfrmBrowseKartoteka(znacznikiDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseZnaczniki"));
    dsePoz = new widgets::DataSourceComponent(this, QStringLiteral("dsePoz"));

    acnWyborPoz = newAction(this, "acnWyborPoz", QStringLiteral("Wy&bierz"));
    acnEdycjaPoz = newAction(this, "acnEdycjaPoz", QStringLiteral("&Edytuj"));
    acnNowyPoz = newAction(this, "acnNowyPoz", QStringLiteral("&Nowy"));
    acnUsunPoz = newAction(this, "acnUsunPoz", QStringLiteral("&Usuń"));
    acnWyborPoz->setEnabled(false);
    connect(acnEdycjaPoz, &QAction::triggered, this, [this] { EdytujZnacznik(); });
    connect(acnNowyPoz, &QAction::triggered, this, [this] { NowyZnacznik(); });
    connect(acnUsunPoz, &QAction::triggered, this, [this] { UsunZnacznik(); });

    pnlDane->setVisible(true);
    // Extra width is shared about 1 to 2 between the panes: of 300 added pixels, some 100 go to
    // the first and 200 to the second.
    splMain->setStretchFactor(0, 1);
    splMain->setStretchFactor(1, 2);
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    QLabel* title = PozTitle(pnlDane, QStringLiteral("lblZnaczniki"), QStringLiteral("ZNACZNIKI"));

    sbnSelectPoz = toolButton(new QToolButton(pnlDane), "sbnSelectPoz",
                              QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)"));
    sbnSelectAllPoz =
        toolButton(new QToolButton(pnlDane), "sbnSelectAllPoz", QStringLiteral("Zaznacz wszystko (+)"));
    sbnUnselectAllPoz =
        toolButton(new QToolButton(pnlDane), "sbnUnselectAllPoz", QStringLiteral("Odznacz wszystko (-)"));
    sbnDrukPoz = toolButton(new QToolButton(pnlDane), "sbnDrukPoz", QStringLiteral("Drukowanie (Ctrl+D)"));
    sbnPomocPoz = toolButton(new QToolButton(pnlDane), "sbnPomocPoz", QStringLiteral("Pomoc (F1)"));
    gsSzukajPoz = toolButton(new TGridSearch(pnlDane), "gsSzukajPoz",
                             QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    sbnEksportPoz = toolButton(new QToolButton(pnlDane), "sbnEksportPoz",
                               QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"));
    sbnDrukPoz->setEnabled(false);
    // Buttons and glyphs are matched by position, six of each, so a button added to one list needs
    // its glyph at the same place in the other.
    SetSmallButtonGlyphs(
        {sbnSelectPoz, sbnSelectAllPoz, sbnUnselectAllPoz, sbnDrukPoz, sbnPomocPoz, sbnEksportPoz},
        {bgSelect, bgSelectAll, bgUnselectAll, bgPrint, bgHelp, bgExport});
    auto* tools = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{sbnSelectPoz, sbnSelectAllPoz, sbnUnselectAllPoz,
                                                      sbnDrukPoz, sbnPomocPoz, gsSzukajPoz, sbnEksportPoz})
        tools->addWidget(b);
    tools->addStretch();

    dbgPoz = new TDBGridSel(pnlDane);
    dbgPoz->setObjectName(QStringLiteral("dbgPoz"));
    dbgPoz->setDataSource(dsePoz);
    dbgPoz->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 120},
                        {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 300}});
    // Marks are kept by the marker's ID and not by its row number, so they still fit after the
    // rows are filtered or refreshed.
    dbgPoz->Selecting().setField(QStringLiteral("ID"));
    dbgPoz->Selecting().setActive(true);
    gsSzukajPoz->setGrid(dbgPoz);
    gsSzukajPoz->setHelpContext(kHelpContext);
    connect(sbnSelectPoz, &QToolButton::clicked, this, [this] { dbgPoz->Selecting().ToggleCurrent(); });
    connect(sbnSelectAllPoz, &QToolButton::clicked, this, [this] {
        // Walks poz_, which is filtered to the current group, so other groups' markers are not
        // marked. With rows of ID 11, 12 and 15 it sets those three marks, and the final first()
        // leaves the first row current, whichever row was current before.
        if (TBitSelect* marks = dbgPoz->Selecting().bitSelect(); marks && poz_ && poz_->isActive()) {
            for (poz_->first(); !poz_->eof(); poz_->next())
                marks->SetSelected(poz_->fieldByName(QStringLiteral("ID")).asInt(), true);
            poz_->first();
            dbgPoz->viewport()->update();
        }
    });
    connect(sbnUnselectAllPoz, &QToolButton::clicked, this, [this] {
        // Clears the whole mark set without walking the table, so marks made in other groups go
        // too.
        if (TBitSelect* marks = dbgPoz->Selecting().bitSelect()) marks->SetAll(false);
        dbgPoz->viewport()->update();
    });

    btnEditPoz = actionButton(pnlDane, "btnEditPoz", acnEdycjaPoz);
    btnAddPoz = actionButton(pnlDane, "btnAddPoz", acnNowyPoz);
    btnDeletePoz = actionButton(pnlDane, "btnDeletePoz", acnUsunPoz);
    btnEditPoz->setToolTip(QStringLiteral("Edycja pozycji w kartotece (F2)"));
    btnAddPoz->setToolTip(QStringLiteral("Nowa pozycja w kartotece (Ins)"));
    btnDeletePoz->setToolTip(QStringLiteral("Usunięcie pozycji z kartoteki (Del)"));
    SetButtonGlyphs({btnEditPoz, btnAddPoz, btnDeletePoz}, {bgEdit, bgNew, bgDelete});
    dbgPoz->ButtonMDI = btnEditPoz;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEditPoz);
    buttons->addWidget(btnAddPoz);
    buttons->addWidget(btnDeletePoz);
    buttons->addStretch();
    v->addWidget(title);
    v->addLayout(tools);
    v->addWidget(dbgPoz, 1);
    v->addLayout(buttons);

    pumFunkcjePoz = new QMenu(this);
    pumFunkcjePoz->setObjectName(QStringLiteral("pumFunkcjePoz"));
    for (QAction* a : {acnWyborPoz, acnEdycjaPoz, acnNowyPoz, acnUsunPoz, acnZamknij, miSzukaj, miPomoc})
        pumFunkcjePoz->addAction(a);
    // Comes last because it takes the finished grid, search box, export button and menu. The table
    // is passed as a function, since poz_ is still null here and is set later by BindPoz.
    SetupPozPane(dbgPoz, dsePoz, gsSzukajPoz, sbnEksportPoz, pumFunkcjePoz,
                 QStringLiteral("ZnacznikiGrupy.txt"), [this] { return poz_; });
}

void TfrmBrowseZnaczniki::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 250}});
}

// Keeps pointers to the caller's table and mark set, so both must live as long as the window uses
// them. Call it before the window is shown.
void TfrmBrowseZnaczniki::BindPoz(db::Table& markers, TBitSelect& marks)
{
    poz_ = &markers;
    dbgPoz->Selecting().setBitSelect(&marks);
}

void TfrmBrowseZnaczniki::StartSteps()
{
    // -2 is the starting value of filteredGroup_ and stands for no remembered group; setting it
    // again makes the filter call below start afresh instead of relying on the group seen last.
    filteredGroup_ = -2;
    FiltrujZnaczniki();
}

void TfrmBrowseZnaczniki::FiltrujZnaczniki()
{
    FilterPozToCurrent(poz_, QStringLiteral("ID_GRUPY"), filteredGroup_);
}

void TfrmBrowseZnaczniki::EnableActions()
{
    // The filter must come first: the emptiness test below has to see the current group's markers,
    // not those of the group left behind.
    FiltrujZnaczniki();
    TfrmBrowseKartoteka::EnableActions();
    // Follows the base call, which could otherwise leave choosing enabled in this window.
    acnWybor->setEnabled(false);
    const bool group = CurrentId() != 0;
    const bool markers = poz_ && poz_->isActive() && !poz_->isEmpty();
    // Adding needs just a group, so the first marker can be entered into an empty one; editing and
    // deleting also need a marker row.
    acnNowyPoz->setEnabled(group);
    acnEdycjaPoz->setEnabled(markers);
    acnUsunPoz->setEnabled(markers);
}

void TfrmBrowseZnaczniki::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgPoz->hasFocus()) {
        // Plain Enter opens the markers' menu. With Shift, Ctrl or Alt nothing opens, yet the key
        // is still consumed, so the base class does not treat it as Enter on the group list.
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            PopupCentred(pumFunkcjePoz);
        key = 0;
        return;
    }
    if (dbgPoz->hasFocus() && !(shift & (Qt::ControlModifier | Qt::AltModifier))) {
        // F2, Ins and Del act on the pane that has the focus.
        QAction* action = key == Qt::Key_F2       ? acnEdycjaPoz
                          : key == Qt::Key_Insert ? acnNowyPoz
                          : key == Qt::Key_Delete ? acnUsunPoz
                                                  : nullptr;
        if (action) {
            // A disabled action consumes its key as well. With an empty markers pane, Del ends
            // here with key set to 0 and does not fall through to the base class, where it could
            // reach the group.
            if (action->isEnabled()) action->trigger();
            key = 0;
            return;
        }
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

int TfrmBrowseZnaczniki::EditEntry(int mode)
{
    // The window's F2 and Ins act on the pane that has the focus.
    if (dbgPoz->hasFocus()) {
        // Mode 1 adds and mode 0 edits, as NowyZnacznik and EdytujZnacznik pass them. The action's
        // enabled state stands in for the row checks, and a refusal looks to the caller like a
        // cancelled dialog.
        const bool allowed = mode == 1 ? acnNowyPoz->isEnabled() : acnEdycjaPoz->isEnabled();
        return allowed ? editZnacznik(mode) : int(mrCancel);
    }
    QPointer<TfrmEdGrupaZnacznikow> editor = new TfrmEdGrupaZnacznikow(this);
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    // The edit may have changed or added a group, so the remembered one is dropped and the next
    // filter call works from the row that is current then.
    filteredGroup_ = -2;
    return result;
}

int TfrmBrowseZnaczniki::editZnacznik(int mode)
{
    QPointer<TfrmEdZnacznik> editor = new TfrmEdZnacznik(this);
    // The group's id has to reach the editor before the form is shown, as a new marker has no row
    // of its own to take it from.
    editor->IdGrupy = CurrentId();
    return ShowEditForm(editor, {poz_}, {&editor->tblEdit}, mode, false);
}

void TfrmBrowseZnaczniki::DeleteEntry()
{
    if (dbgPoz->hasFocus()) {
        UsunZnacznik();
        return;
    }
    const int id = CurrentId();
    if (id == 0 || !DM || !granted(Right::DeleteDictionaryEntry)) return;
    // Asked before the confirmation, so the user is not made to confirm a deletion that would be
    // refused anyway.
    QString refusal = BlokadaUsunieciaGrupyZnacznikow(DM->dbFirmRok, id);
    if (!refusal.isEmpty()) {
        ShowInformation(refusal);
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej grupie znaczników "
                                       "i jej znacznikach?"),
                        2) != mrYes)
        return;
    try {
        // The delete call can still refuse, for example if the group came into use while the
        // question was open. On db::Error refusal keeps its empty value from the check above, so
        // just the error message appears.
        refusal = UsunGrupeZnacznikow(DM->dbFirmRok, id);
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Wystąpił błąd przy usuwaniu grupy znaczników."));
    }
    if (!refusal.isEmpty()) ShowInformation(refusal);
    filteredGroup_ = -2;
    try {
        Table()->refresh();
        // The markers are reloaded too, because deleting a group takes its markers with it. Both
        // refreshes run after a refusal or an error as well, so the grids show what the database
        // holds.
        if (poz_) poz_->refresh();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

void TfrmBrowseZnaczniki::EdytujZnacznik()
{
    if (!poz_ || !poz_->isActive() || poz_->isEmpty() || !granted(Right::EditDictionaryEntry)) return;
    try {
        editZnacznik(0);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    // Runs after a failed edit too, so the filter and the actions match the table again.
    EnableActions();
}

void TfrmBrowseZnaczniki::NowyZnacznik()
{
    if (!poz_ || CurrentId() == 0 || !granted(Right::AddDictionaryEntry)) return;
    try {
        editZnacznik(1);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
}

void TfrmBrowseZnaczniki::UsunZnacznik()
{
    if (!poz_ || !poz_->isActive() || poz_->isEmpty() || !DM || !granted(Right::DeleteDictionaryEntry))
        return;
    // The id is read once, before any dialog, so that the check and the deletion concern the same
    // marker.
    const int id = poz_->fieldByName(QStringLiteral("ID")).asInt();
    QString refusal = BlokadaUsunieciaZnacznika(DM->dbFirmRok, id);
    if (!refusal.isEmpty()) {
        ShowInformation(refusal);
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym znaczniku?"), 2) !=
        mrYes)
        return;
    try {
        // The leading :: picks the free function; without it the member of the same name, which
        // takes no arguments, would hide it and the call would not compile.
        refusal = ::UsunZnacznik(DM->dbFirmRok, id);
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Wystąpił błąd przy usuwaniu znacznika."));
    }
    if (!refusal.isEmpty()) ShowInformation(refusal);
    try {
        poz_->refresh();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    dbgPoz->viewport()->update();
    EnableActions();
}

void ShowZnaczniki()
{
    if (!DM || !DMW) return;
    if (!CreateMdiForm(frmBrowseZnaczniki)) return;
    // Both binds come before the window is shown, because its first steps filter poz_. The mark
    // sets belong to DMW, so the marks do not depend on the window's life.
    frmBrowseZnaczniki->Bind(DMKonta->tblGrupyZnacznikow, DMW->bstGrupyZnacznikow);
    frmBrowseZnaczniki->BindPoz(DMKonta->tblZnaczniki, DMW->bstZnaczniki);
    // Data sources and tables are listed in the same order: groups first, markers second.
    ShowMdiChildWithDataSets(frmBrowseZnaczniki.data(),
                             {frmBrowseZnaczniki->dseMain, frmBrowseZnaczniki->dsePoz},
                             {&DMKonta->tblGrupyZnacznikow, &DMKonta->tblZnaczniki});
}
