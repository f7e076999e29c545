// The income sources and shares windows; see brZrodlaPrzych.h.
#include "accounts/windows/brZrodlaPrzych.h"

#include "accounts/ZrodlaPrzych.h"
#include "accounts/windows/edZrodlaPrzych.h"
#include "app/DMGServer.h"
#include "app/DataSetUtils.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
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

// Runs two list windows over DMG's datasets: income sources with yearly revenues and costs, and
// income sources with the owners' shares. In both the left grid leads: a change of its row
// rewrites an IDZRODLA filter on the right-hand dataset, and EnableActions then sets the actions
// by the rows left. An opener creates the window, binds the sources, binds the right-hand dataset
// and shows it, in that order, as the pointers are null until bound. Deleting a source or a share
// is refused where a PIT-5 declaration exists, which is tested before the question and again
// through the delete call's answer.
QPointer<TfrmBrowseZrodlaPrzych> frmBrowseZrodlaPrzych;
QPointer<TfrmEditUdzialy> frmEditUdzialy;

namespace {

// No user object means no right: a null ZoUser gives false instead of being dereferenced.
bool granted(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

// Holds one mark set per window, 0 for the sources and 1 for the shares; other indexes fall
// outside the array, and there is no range check. Being static, the sets outlive the windows that
// are given a reference to them. Bind takes a set even though listOnly turns marking off.
TBitSelect& marks(int which)
{
    static TBitSelect sets[2];
    return sets[which];
}

QLabel* panelTitle(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    // The label's own font is copied and changed, so the title keeps the family and size of the
    // window and differs in weight alone.
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// The window lists only: no choosing, marking or accounts.
void listOnly(TfrmBrowseKartoteka& w)
{
    // Works on widgets that the base constructor creates, so it can be called from a derived
    // constructor's body. Hiding them, not deleting them, keeps the base class's pointers valid.
    for (QWidget* b : std::initializer_list<QWidget*>{w.sbnSelect, w.sbnSelectAll, w.sbnUnselectAll,
                                                      w.sbnDruk, w.sbnFiltr, w.btnOK})
        b->setVisible(false);
    w.acnWybor->setVisible(false);
    w.dbgMain->Selecting().setActive(false);
}

} // namespace

// ---- income sources --------------------------------------------------------------------------------

namespace {

// Offers two sort orders, by number and by name; both ini names are the same key and should stay
// equal.
TKartotekaDef zrodlaDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("KARTOTEKI - [ ŹRÓDŁA PRZYCHODÓW ]");
    d.HelpContext = 2610;
    d.IniMdi = QStringLiteral("KARTZRODLAMDI");
    d.IniModal = QStringLiteral("KARTZRODLAMDI");
    d.StoreSuffix = QStringLiteral("1");
    d.SortFields = {{QStringLiteral("ID"), QStringLiteral("&Numer")},
                    {QStringLiteral("NAZWA"), QStringLiteral("&Nazwa")}};
    d.ExportFile = QStringLiteral("Źródła przychodów.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.NewAssigns = false;
    return d;
}

} // namespace

TfrmBrowseZrodlaPrzych::TfrmBrowseZrodlaPrzych(QWidget* parent) : TfrmBrowseKartoteka(zrodlaDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseZrodlaPrzych"));
    listOnly(*this);
    // The base actions move from the window to the left grid, because the yearly rows get their
    // own F2, Ins and Del below. In Qt a key shared by two actions in scope is ambiguous and
    // triggers neither.
    for (QAction* a : {acnEdycja, acnNowy, acnUsun}) {
        removeAction(a);
        dbgMain->addAction(a);
    }
    pnlDane->setVisible(true);
    dseZysk = new widgets::DataSourceComponent(this, QStringLiteral("dseZysk"));
    dbgZysk = new TDBGridSel(pnlDane);
    dbgZysk->setObjectName(QStringLiteral("dbgZysk"));
    dbgZysk->setDataSource(dseZysk);
    acnZyskEdycja = newAction(dbgZysk, "acnZyskEdycja", QStringLiteral("&Edytuj"),
                              QStringLiteral("Edycja wskazywanej pozycji"), QKeySequence(Qt::Key_F2));
    acnZyskNowy = newAction(dbgZysk, "acnZyskNowy", QStringLiteral("&Nowy"),
                            QStringLiteral("Dodanie nowej pozycji"), QKeySequence(Qt::Key_Insert));
    acnZyskUsun = newAction(dbgZysk, "acnZyskUsun", QStringLiteral("&Usuń"),
                            QStringLiteral("Usunięcie wskazanej pozycji"), QKeySequence(Qt::Key_Delete));
    connect(acnZyskEdycja, &QAction::triggered, this, [this] { EdytujZysk(0); });
    connect(acnZyskNowy, &QAction::triggered, this, [this] { EdytujZysk(1); });
    connect(acnZyskUsun, &QAction::triggered, this, [this] { UsunZysk(); });
    auto* btnZyskEdit = toolButton(new QToolButton(pnlDane), "btnZyskEdit", acnZyskEdycja->toolTip());
    auto* btnZyskAdd = toolButton(new QToolButton(pnlDane), "btnZyskAdd", acnZyskNowy->toolTip());
    auto* btnZyskDelete = toolButton(new QToolButton(pnlDane), "btnZyskDelete", acnZyskUsun->toolTip());
    // As default action, the QAction hands the button its tooltip and enabled state, and a click
    // triggers it. EnableActions therefore sets just the actions, and the buttons follow.
    btnZyskEdit->setDefaultAction(acnZyskEdycja);
    btnZyskAdd->setDefaultAction(acnZyskNowy);
    btnZyskDelete->setDefaultAction(acnZyskUsun);
    SetSmallButtonGlyphs({btnZyskEdit, btnZyskAdd, btnZyskDelete}, {bgEdit, bgNew, bgDelete});
    dbgZysk->ButtonMDI = btnZyskEdit;
    pumFunkcjeZysk = new QMenu(this);
    pumFunkcjeZysk->setObjectName(QStringLiteral("pumFunkcjeZysk"));
    for (QAction* a : {acnZyskEdycja, acnZyskNowy, acnZyskUsun})
        pumFunkcjeZysk->addAction(a);
    dbgZysk->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas report this position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid itself would shift the menu by the header and frame.
    connect(dbgZysk, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcjeZysk->popup(dbgZysk->viewport()->mapToGlobal(at)); });
    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {btnZyskEdit, btnZyskAdd, btnZyskDelete})
        tools->addWidget(b);
    tools->addStretch();
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    v->addWidget(panelTitle(QStringLiteral("PRZYCHODY I KOSZTY"), pnlDane));
    v->addLayout(tools);
    v->addWidget(dbgZysk, 1);
    apsMain->items().Add(dbgMain, {QStringLiteral("Width")}); // the left pane
    // Moving to another source must refilter the yearly rows, whereas a move among the yearly rows
    // just re-evaluates the actions. If the second handler refiltered as well, it would change the
    // very table that raised the event and could call itself again.
    dseMain->onDataChange = [this](db::DataSource&, db::Field*) { zrodloZmienione(); };
    dseZysk->onDataChange = [this](db::DataSource&, db::Field*) { EnableActions(); };
    // The tables belong to DMG and not to the window, so a filter left on them would still be
    // there for their next reader.
    ClearTableFilterOnClose();
}

void TfrmBrowseZrodlaPrzych::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("ID"), QStringLiteral("NUMER"), 60},
                         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200},
                         {QStringLiteral("RODZAJDZIALALNOSCI"), QStringLiteral("RODZAJ DZIAŁALNOŚCI"), 150},
                         {QStringLiteral("MIEJSCEDZIALALNOSCI"), QStringLiteral("MIEJSCE DZIAŁALNOŚCI"), 200},
                         {QStringLiteral("NIP"), QStringLiteral("NIP"), 110},
                         {QStringLiteral("REGON"), QStringLiteral("REGON"), 90},
                         {QStringLiteral("UZYTID"), QStringLiteral("UŻYT ID"), 60}});
}

// Stores a pointer to the caller's table and sets the right grid's columns, which SetupColumns
// leaves out because it deals with the left grid. The amounts come from the Calc fields.
void TfrmBrowseZrodlaPrzych::BindZysk(db::Table& table)
{
    zysk_ = &table;
    dbgZysk->setColumns({{QStringLiteral("ROK"), QStringLiteral("ROK"), 60},
                         {QStringLiteral("CalcPrzychody"), QStringLiteral("PRZYCHODY"), 130},
                         {QStringLiteral("CalcKoszty"), QStringLiteral("KOSZTY"), 130}});
}

// Returns 0 when the table is unbound, closed or empty. Callers take 0 as no row, so they need no
// tests of their own before reading fields.
int TfrmBrowseZrodlaPrzych::CurrentZyskId() const
{
    if (!zysk_ || !zysk_->isActive() || zysk_->isEmpty()) return 0;
    return zysk_->fieldByName(QStringLiteral("ID")).asInt();
}

void TfrmBrowseZrodlaPrzych::StartSteps()
{
    // Sets the first filter, so that the yearly rows match the current source before the user has
    // moved in the left grid.
    zrodloZmienione();
}

void TfrmBrowseZrodlaPrzych::zrodloZmienione()
{
    // Filtering is switched off while the text changes, so the new condition takes effect in one
    // step. Source 7 gives IDZRODLA = 7; with no source CurrentId is 0 and the filter becomes
    // IDZRODLA = 0. The actions are set afterwards, because they depend on the rows that remain.
    if (zysk_ && zysk_->isActive()) {
        // The source's own id, never typed text.
        zysk_->setFiltered(false);
        zysk_->setFilter(QStringLiteral("IDZRODLA = %1").arg(CurrentId()));
        zysk_->setFiltered(true);
    }
    EnableActions();
}

void TfrmBrowseZrodlaPrzych::EnableActions()
{
    TfrmBrowseKartoteka::EnableActions();
    // Has to follow the base call, which may set this action itself.
    acnWybor->setEnabled(false);
    // A registered firm's results are not entered here.
    const bool reczne =
        CurrentId() != 0 && Table()->fieldByName(QStringLiteral("NUMERWSYSTEMIE")).asInt() == 0;
    const bool anyZysk = CurrentZyskId() != 0;
    acnZyskNowy->setEnabled(reczne);
    acnZyskEdycja->setEnabled(reczne && anyZysk);
    acnZyskUsun->setEnabled(reczne && anyZysk);
}

void TfrmBrowseZrodlaPrzych::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgZysk->hasFocus()) {
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // The menu opens with its corner at the centre of the primary screen. Qt may report no
            // screen, and then the point 0, 0 is used. With a modifier key nothing opens, but
            // Enter is consumed all the same.
            const QScreen* screen = QGuiApplication::primaryScreen();
            pumFunkcjeZysk->popup(screen ? screen->geometry().center() : QPoint());
        }
        key = 0;
        return;
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

int TfrmBrowseZrodlaPrzych::EditEntry(int mode)
{
    QPointer<TfrmEditZrodlaPrzych> editor = new TfrmEditZrodlaPrzych(this);
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    // Done after a cancelled edit too: the dialog may have left another source current, and the
    // yearly rows must belong to the one now shown.
    zrodloZmienione();
    return result;
}

void TfrmBrowseZrodlaPrzych::DeleteEntry()
{
    if (!DMG || CurrentId() == 0 || !granted(Right::DeleteDictionaryEntry)) return;
    // Taken before the dialogs, so the check and the deletion refer to the same source.
    const int id = CurrentId();
    const QString pit5 = QStringLiteral("Nie można usunąć źródła przychodów, dla którego została wystawiona "
                                        "przynajmniej jedna deklaracja PIT-5.");
    if (ZrodloMaPit5(DMG->dbGlobal, id)) {
        ShowInformation(pit5);
        return;
    }
    if (AskConfirmation(
            QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym źrodle przychodów?"), 2) !=
        mrYes)
        return;
    // The delete call reports for itself whether the source is blocked, which covers a declaration
    // issued while the question was open. The user then sees the same text as for the first check,
    // and nothing is reloaded.
    if (UsunZrodlo(DMG->dbGlobal, id) == TUsuniecie::Zablokowane) {
        ShowInformation(pit5);
        return;
    }
    Table()->refresh();
    // After the refresh another source is current, or none, so the yearly rows are filtered again.
    zrodloZmienione();
}

int TfrmBrowseZrodlaPrzych::EdytujZysk(int mode)
{
    // Repeats the conditions EnableActions puts on the actions, since this method is public and
    // can be called without them. Mode 0 needs a yearly row, mode 1 just a source. A refusal
    // returns mrCancel, as a cancelled dialog would.
    if (!zysk_ || CurrentId() == 0 || (mode == 0 && CurrentZyskId() == 0)) return mrCancel;
    if (Table()->fieldByName(QStringLiteral("NUMERWSYSTEMIE")).asInt() != 0) return mrCancel;
    if (!granted(Right::EditDictionaryEntry)) return mrCancel;
    int result = mrCancel;
    try {
        QPointer<TfrmEditZyskZrodla> editor = new TfrmEditZyskZrodla(this);
        // The source's id and name are handed over before the form is shown; a new yearly row
        // cannot supply them itself.
        editor->IdZrodla = CurrentId();
        editor->NazwaZrodla = Table()->fieldByName(QStringLiteral("NAZWA")).asString();
        result = ShowEditForm(editor, {zysk_}, {&editor->tblEdit}, mode, false);
    } catch (const std::exception& error) {
        // An exception is reported here and goes no further; result then still holds mrCancel, so
        // the caller does not take the edit as saved.
        widgets::reportDataError(error);
    }
    EnableActions();
    return result;
}

void TfrmBrowseZrodlaPrzych::UsunZysk()
{
    // A zero id also covers an unbound table, so zysk_ can be used below without another test.
    if (CurrentZyskId() == 0 || !granted(Right::DeleteDictionaryEntry)) return;
    if (AskConfirmation(QStringLiteral("Czy usunąć wskazaną pozycję?"), 1) != mrYes) return;
    try {
        // Removing the row and writing the change are two steps: SaveCachedUpdates does the write,
        // and when it returns false the refresh undoes the removal in the grid.
        zysk_->remove();
        // A refused write leaves the row where it was.
        if (!SaveCachedUpdates({zysk_}, true, false)) zysk_->refresh();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
}

// ---- shares ------------------------------------------------------------------------------------------

namespace {

// Sets no sort fields, export file or ini names; the constructor hides the export, column and
// search controls to match.
TKartotekaDef udzialyDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("Udziały");
    d.HelpContext = 2710;
    d.NewAssigns = false;
    return d;
}

} // namespace

// Turns the base window round: the left grid just picks the source, while the inherited edit, new
// and delete actions work on the shares at the right through EditEntry and DeleteEntry.
TfrmEditUdzialy::TfrmEditUdzialy(QWidget* parent) : TfrmBrowseKartoteka(udzialyDef(), parent)
{
    setObjectName(QStringLiteral("frmEditUdzialy"));
    listOnly(*this);
    for (QWidget* b : std::initializer_list<QWidget*>{sbnEksport, grcKolumny, gsSzukaj})
        b->setVisible(false);
    pnlDane->setVisible(true);
    dseUdzialy = new widgets::DataSourceComponent(this, QStringLiteral("dseUdzialy"));
    dbgUdzialy = new TDBGridSel(pnlDane);
    dbgUdzialy->setObjectName(QStringLiteral("dbgUdzialy"));
    dbgUdzialy->setDataSource(dseUdzialy);
    dbgUdzialy->ButtonMDI = btnEdit;
    // Edit, New and Delete act on the shares; the keys follow them there.
    for (QAction* a : {acnEdycja, acnNowy, acnUsun}) {
        removeAction(a);
        dbgUdzialy->addAction(a);
    }
    dbgUdzialy->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgUdzialy, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcje->popup(dbgUdzialy->viewport()->mapToGlobal(at)); });
    // The left grid needs a title above it, so it is put into a panel of its own. Adding it to the
    // layout gives it that panel as parent, and the panel then takes the first place in the
    // splitter, left of the shares.
    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(panelTitle(QStringLiteral("ŹRÓDŁA"), left));
    lv->addWidget(dbgMain, 1);
    splMain->insertWidget(0, left);
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    v->addWidget(panelTitle(QStringLiteral("UDZIAŁY"), pnlDane));
    v->addWidget(dbgUdzialy, 1);
    // A new current source refilters the shares; a new current share just updates the actions,
    // which keeps the filter change from setting itself off again.
    dseMain->onDataChange = [this](db::DataSource&, db::Field*) { CzytajUdzialy(); };
    dseUdzialy->onDataChange = [this](db::DataSource&, db::Field*) { EnableActions(); };
}

void TfrmEditUdzialy::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 180},
                         {QStringLiteral("RODZAJDZIALALNOSCI"), QStringLiteral("RODZAJ DZIAŁALNOŚCI"), 120},
                         {QStringLiteral("MIEJSCEDZIALALNOSCI"), QStringLiteral("MIEJSCE DZIAŁALNOŚCI"), 150},
                         {QStringLiteral("NIP"), QStringLiteral("NIP"), 100},
                         {QStringLiteral("REGON"), QStringLiteral("REGON"), 80}});
}

// Takes a general Dataset and keeps a pointer to it, so it must outlive its use here. The columns
// are set on binding, as SetupColumns covers the sources' grid alone.
void TfrmEditUdzialy::BindUdzialy(db::Dataset& shares)
{
    udzialy_ = &shares;
    dbgUdzialy->setColumns({{QStringLiteral("UdzialowiecNazwisko"), QStringLiteral("UDZIAŁOWIEC"), 160},
                            {QStringLiteral("ROK"), QStringLiteral("ROK"), 50},
                            {QStringLiteral("MIES_START"), QStringLiteral("OD"), 90},
                            {QStringLiteral("MIES_KONIEC"), QStringLiteral("DO"), 90},
                            {QStringLiteral("UDZIAL"), QStringLiteral("UDZIAŁ [%]"), 80}});
}

// Gives 0 for an unbound, closed or empty dataset; a nonzero result thus also tells DeleteEntry
// that udzialy_ can be read.
int TfrmEditUdzialy::CurrentUdzialId() const
{
    if (!udzialy_ || !udzialy_->isActive() || udzialy_->isEmpty()) return 0;
    return udzialy_->fieldByName(QStringLiteral("ID")).asInt();
}

void TfrmEditUdzialy::CzytajUdzialy()
{
    // Renews the filter but does not reopen the dataset itself, which is why DeleteEntry closes
    // and opens it first. With source 4 current the filter reads IDZRODLA = 4.
    if (udzialy_ && udzialy_->isActive()) {
        udzialy_->setFiltered(false);
        udzialy_->setFilter(QStringLiteral("IDZRODLA = %1").arg(CurrentId()));
        udzialy_->setFiltered(true);
    }
    EnableActions();
}

void TfrmEditUdzialy::StartSteps()
{
    // The owners' names of the shares come from the shareholders.
    if (DMG && !DMG->tblGlobalUdzialowiec.isActive()) DMG->tblGlobalUdzialowiec.open();
    CzytajUdzialy();
}

void TfrmEditUdzialy::EnableActions()
{
    // The base version is not called, so the inherited actions this window uses must be set here
    // one by one. Edit and delete depend on a share, not on the source: a source without shares
    // allows just a new one.
    const bool zrodlo = CurrentId() != 0;
    const bool udzial = CurrentUdzialId() != 0;
    acnWybor->setEnabled(false);
    acnNowy->setEnabled(zrodlo);
    acnEdycja->setEnabled(udzial);
    acnUsun->setEnabled(udzial);
    acnPrzypisz->setEnabled(false);
    acnKonta->setEnabled(false);
}

int TfrmEditUdzialy::EditEntry(int mode)
{
    // Adding needs a source and editing needs a share as well; otherwise mrCancel is returned
    // before an editor is created.
    if (!udzialy_ || CurrentId() == 0 || (mode == 0 && CurrentUdzialId() == 0)) return mrCancel;
    QPointer<TfrmEditUdzial> editor = new TfrmEditUdzial(this);
    editor->IdZrodla = CurrentId();
    const int result = ShowEditForm(editor, {udzialy_}, {&editor->tblEdit}, mode, false);
    // The filter is set again whatever the result, so that a new or changed share appears under
    // its source and the actions follow.
    CzytajUdzialy();
    return result;
}

void TfrmEditUdzialy::DeleteEntry()
{
    const int id = CurrentUdzialId();
    if (!DMG || id == 0 || !granted(Right::DeleteDictionaryEntry)) return;
    const QString pit5 =
        QStringLiteral("Nie można usunąć udziału, gdyż są wystawione deklaracje PIT-5 dla tego "
                       "udziału.");
    // Reads whole numbers from the current share. It relies on the id test above, which has
    // already shown that udzialy_ is bound, open and not empty.
    auto field = [this](const char* f) { return udzialy_->fieldByName(QLatin1String(f)).asInt(); };
    // The check goes by owner, year and month range rather than by the share's id: a share held
    // from 3 to 8 passes its owner, its year, 3 and 8.
    if (UdzialMaPit5(DMG->dbGlobal, field("IDWLASCICIELA"), field("ROK"), field("MIES_START"),
                     field("MIES_KONIEC"))) {
        ShowInformation(pit5);
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym udziale?"), 2) !=
        mrYes)
        return;
    // A second answer after the question: the share may have become blocked meanwhile, and then
    // the dataset stays as it is and the same message is shown.
    if (UsunUdzial(DMG->dbGlobal, id) == TUsuniecie::Zablokowane) {
        ShowInformation(pit5);
        return;
    }
    // The share was deleted through the database and not through this dataset, so it is reopened
    // to drop the row; the filter and actions are then set anew.
    udzialy_->close();
    udzialy_->open();
    CzytajUdzialy();
}

// ---- openers -------------------------------------------------------------------------------------------

void ShowZrodlaPrzych()
{
    if (!DMG) return;
    if (!CreateMdiForm(frmBrowseZrodlaPrzych)) return;
    // The yearly table is bound before the window is shown, because StartSteps filters it. In the
    // call below, data sources and tables are listed in matching order.
    frmBrowseZrodlaPrzych->Bind(DMG->tblGlobalZrodlaPrzych, marks(0));
    frmBrowseZrodlaPrzych->BindZysk(DMG->tblGlobalZyskZrodelPrzych);
    ShowMdiChildWithDataSets(frmBrowseZrodlaPrzych.data(),
                             {frmBrowseZrodlaPrzych->dseMain, frmBrowseZrodlaPrzych->dseZysk},
                             {&DMG->tblGlobalZrodlaPrzych, &DMG->tblGlobalZyskZrodelPrzych});
}

void ShowUdzialy()
{
    if (!DMG) return;
    if (!CreateMdiForm(frmEditUdzialy)) return;
    // This window reads its sources from tblZrodlaUdz, a dataset apart from the one in the sources
    // window, so moving in one list does not move the other. It has its own mark set for the same
    // reason.
    frmEditUdzialy->Bind(DMG->tblZrodlaUdz, marks(1));
    frmEditUdzialy->BindUdzialy(DMG->tblGlobalUdzialy);
    ShowMdiChildWithDataSets(frmEditUdzialy.data(), {frmEditUdzialy->dseMain, frmEditUdzialy->dseUdzialy},
                             {&DMG->tblZrodlaUdz, &DMG->tblGlobalUdzialy});
}
