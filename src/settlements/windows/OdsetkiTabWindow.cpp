// The interest tables window and its editors; see OdsetkiTabWindow.h.
#include "settlements/windows/OdsetkiTabWindow.h"

#include "app/DMFirm.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "settlements/OdsetkiTab.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Shows the interest tables with the rate rows of the current one beside them, and edits both
// through modal editor forms. An opener binds a pair of DMF datasets to the window before showing
// it: one pair serves the list, another the chooser, so the two can stand on different records.
// EnableActions drives the rows pane: it refilters the rows to the current table and then sets the
// row actions from what is left. After a table is edited or deleted filteredTable_ is reset, so
// that the rows are filtered afresh. The editors refuse a duplicate in ValidateData through the
// same Recheck that the base form can call again while storing.
QPointer<TfrmBrowseOdsetkiTab> frmBrowseOdsetkiTab, frmBrowseOdsetkiTabDLG;

using actionkit::actionButton;
using actionkit::newAction;
using actionkit::toolButton;

namespace {

// Both editors pass this database and session to TfrmEditKartoteka, so a table and its rows are
// written through the same connection.
const QString kFirmDb = QStringLiteral("dbFirm");
const QString kFirmSession = QStringLiteral("ssnFirm");

TKartotekaDef odsetkiDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("Tabele odsetek");
    d.IniMdi = QStringLiteral("TABELEODSETEKMDI");
    d.IniModal = QStringLiteral("TABELEODSETEKMODAL");
    d.ExportFile = QStringLiteral("TabelaOdsetek.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.NewAssigns = false;
    return d;
}

// Without a ZoUser object the answer is no, so a command that asks here is refused instead of
// reading a null pointer.
bool granted(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

// The sets are function-local statics: they outlive the windows, so the pointer a grid holds stays
// valid, and marks survive closing and reopening. List and chooser have one set each, so marking
// in one leaves the other alone.
TBitSelect& tabMarks(bool chooser)
{
    static TBitSelect list, dlg;
    return chooser ? dlg : list;
}

// Kept apart from tabMarks because marks are looked up by ID: in a shared set, marking table 5
// would also mark row 5.
TBitSelect& pozMarks(bool chooser)
{
    static TBitSelect list, dlg;
    return chooser ? dlg : list;
}

int idOf(db::Dataset& t)
{
    return t.fieldByName(QStringLiteral("ID")).asInt();
}

} // namespace

// ---- the window --------------------------------------------------------------------------------

TfrmBrowseOdsetkiTab::TfrmBrowseOdsetkiTab(QWidget* parent) : TfrmBrowseKartoteka(odsetkiDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseOdsetkiTab"));
    dsePoz = new widgets::DataSourceComponent(this, QStringLiteral("dsePoz"));

    acnEdytujPoz = newAction(this, "acnEdytujPoz", QStringLiteral("&Edytuj"));
    acnNowyPoz = newAction(this, "acnNowyPoz", QStringLiteral("&Nowy"));
    acnUsunPoz = newAction(this, "acnUsunPoz", QStringLiteral("&Usuń"));
    connect(acnEdytujPoz, &QAction::triggered, this, [this] { EdytujPoz(); });
    connect(acnNowyPoz, &QAction::triggered, this, [this] { NowyPoz(); });
    connect(acnUsunPoz, &QAction::triggered, this, [this] { UsunPoz(); });

    // pnlDane comes from the base window; the whole rows pane is built inside it.
    pnlDane->setVisible(true);
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    QLabel* title = PozTitle(pnlDane, QStringLiteral("lblPozycje"), QStringLiteral("POZYCJE TABELI ODSETEK"));
    sbnEksportPoz = toolButton(new QToolButton(pnlDane), "sbnEksportPoz",
                               QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"));
    gsSzukajPoz = toolButton(new TGridSearch(pnlDane), "gsSzukajPoz",
                             QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    SetSmallButtonGlyphs({sbnEksportPoz}, {bgExport});
    auto* tools = new QHBoxLayout;
    tools->addWidget(sbnEksportPoz);
    tools->addWidget(gsSzukajPoz);
    tools->addStretch();

    dbgPoz = new TDBGridSel(pnlDane);
    dbgPoz->setObjectName(QStringLiteral("dbgPoz"));
    dbgPoz->setDataSource(dsePoz);
    dbgPoz->setColumns({{QStringLiteral("DATAOD"), QStringLiteral("OD DATY"), 100},
                        {QStringLiteral("PROCENT"), QStringLiteral("PROCENT [%]"), 100}});
    // Marks are stored under ID, the same value UsunPoz passes to GetSelected; the two must stay
    // on the same field.
    dbgPoz->Selecting().setField(QStringLiteral("ID"));
    dbgPoz->Selecting().setActive(true);
    gsSzukajPoz->setGrid(dbgPoz);

    btnEdytujPoz = actionButton(pnlDane, "btnEdytujPoz", acnEdytujPoz);
    btnNowyPoz = actionButton(pnlDane, "btnNowyPoz", acnNowyPoz);
    btnUsunPoz = actionButton(pnlDane, "btnUsunPoz", acnUsunPoz);
    SetButtonGlyphs({btnEdytujPoz, btnNowyPoz, btnUsunPoz}, {bgEdit, bgNew, bgDelete});
    dbgPoz->ButtonMDI = btnEdytujPoz;
    dbgPoz->ButtonModal = btnOK;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEdytujPoz);
    buttons->addWidget(btnNowyPoz);
    buttons->addWidget(btnUsunPoz);
    buttons->addStretch();
    v->addWidget(title);
    v->addLayout(tools);
    v->addWidget(dbgPoz, 1);
    v->addLayout(buttons);

    pumPoz = new QMenu(this);
    pumPoz->setObjectName(QStringLiteral("pumPoz"));
    pumPoz->addAction(acnEdytujPoz);
    pumPoz->addAction(acnNowyPoz);
    pumPoz->addAction(acnUsunPoz);
    // poz_ is still null here. The lambda reads it when called, so it finds the dataset that
    // BindPoz sets later.
    SetupPozPane(dbgPoz, dsePoz, gsSzukajPoz, sbnEksportPoz, pumPoz, QStringLiteral("TabelaOdsetekPoz.txt"),
                 [this] { return poz_; });
}

void TfrmBrowseOdsetkiTab::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200}});
}

// Call this before the window is shown: until then poz_ is null and the row commands do nothing.
// Both objects are only pointed to, so they must outlive the window.
void TfrmBrowseOdsetkiTab::BindPoz(db::Table& rows, TBitSelect& marks)
{
    poz_ = &rows;
    dbgPoz->Selecting().setBitSelect(&marks);
}

// Resets the marker to -2, which is no table's ID and also differs from the 0 that CurrentId()
// gives when there is no table, so the first filtering cannot be taken for one already done.
void TfrmBrowseOdsetkiTab::StartSteps()
{
    filteredTable_ = -2;
    FiltrujPozycje();
}

// Limits the rows to those whose IDTAB is the current table's ID. filteredTable_ goes along as the
// record of the last table filtered, which is why code that may change the tables behind it puts
// it back to -2.
void TfrmBrowseOdsetkiTab::FiltrujPozycje()
{
    FilterPozToCurrent(poz_, QStringLiteral("IDTAB"), filteredTable_);
}

void TfrmBrowseOdsetkiTab::EnableActions()
{
    // Has to come first: the emptiness test below must see the new table's rows. Moving from a
    // table with three rows to one with none would otherwise leave edit and delete enabled.
    FiltrujPozycje();
    TfrmBrowseKartoteka::EnableActions();
    const bool tables = CurrentId() != 0;
    const bool rows = tables && poz_ && poz_->isActive() && !poz_->isEmpty();
    // Adding needs only a table to add to, while editing and deleting need a row as well. An empty
    // table therefore offers just the new-row action.
    acnNowyPoz->setEnabled(tables);
    acnEdytujPoz->setEnabled(rows);
    acnUsunPoz->setEnabled(rows);
}

void TfrmBrowseOdsetkiTab::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In the list window Enter on the rows opens their menu. With Shift, Ctrl or Alt it is
    // swallowed without the menu. In the chooser this branch is skipped and Enter goes on to the
    // base window.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgPoz->hasFocus() && !IsChooser()) {
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) PopupCentred(pumPoz);
        key = 0;
        return;
    }
    if (dbgPoz->hasFocus() && !(shift & (Qt::ControlModifier | Qt::AltModifier))) {
        const int k = key;
        // The key is consumed even when its action is disabled. Passed on, Delete pressed on an
        // empty rows grid would reach the base window's handling, although the focus is on the
        // rows.
        if (k == Qt::Key_F2 || k == Qt::Key_Insert || k == Qt::Key_Delete) {
            key = 0;
            QAction* action =
                k == Qt::Key_F2 ? acnEdytujPoz : (k == Qt::Key_Insert ? acnNowyPoz : acnUsunPoz);
            if (action->isEnabled()) action->trigger();
            return;
        }
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

// The marker is reset after the editor closes, because the current table may then be another one;
// the next EnableActions filters the rows anew.
int TfrmBrowseOdsetkiTab::EditEntry(int mode)
{
    QPointer<TfrmEditOdsetkiTab> editor = new TfrmEditOdsetkiTab(this);
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    filteredTable_ = -2;
    return result;
}

// Tests run from cheap to final: a current table, the right, no rows left, the user's answer, then
// the delete itself, which can still refuse.
void TfrmBrowseOdsetkiTab::DeleteEntry()
{
    const int id = CurrentId();
    if (id == 0 || !DMF || !granted(Right::DeleteDictionaryEntry)) return;
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused at once.
    if (OdsetkiTabMaPozycje(DMF->dbFirm, id)) {
        ShowInformation(kOdsetkiTabMaPozycje);
        return;
    }
    if (AskYesNo(QStringLiteral("Czy na pewno usunąć tabelę odsetek?")) != mrYes) return;
    // Asked again in the delete's own transaction: a row may have come meanwhile.
    const QString refused = UsunOdsetkiTab(DMF->dbFirm, id);
    // An empty text means the table was deleted. The list is refreshed in either case, since a
    // refusal here means the data changed while the question was open.
    if (!refused.isEmpty()) ShowInformation(refused);
    Table()->refresh();
    filteredTable_ = -2;
}

// Shared by EdytujPoz (mode 0) and NowyPoz (mode 1). Without a bound dataset or a current table it
// returns mrCancel and opens nothing.
int TfrmBrowseOdsetkiTab::editPoz(int mode)
{
    if (!poz_ || CurrentId() == 0) return mrCancel;
    QPointer<TfrmEditOdsetkiPoz> editor = new TfrmEditOdsetkiPoz(this);
    // Set before the form runs, because the editor's onNewRecord reads it when the new record is
    // started.
    editor->IdTab = CurrentId();
    const int result = ShowEditForm(editor, {poz_}, {&editor->tblEdit}, mode, false);
    // Adding the first row must enable edit and delete, so the action state is worked out again.
    EnableActions();
    return result;
}

void TfrmBrowseOdsetkiTab::EdytujPoz()
{
    if (!poz_ || poz_->isEmpty() || !granted(Right::EditDictionaryEntry)) return;
    // This runs from a Qt signal, and an exception must not pass through Qt's event handling, so
    // data errors are reported here. NowyPoz and UsunPoz do the same.
    try {
        editPoz(0);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

void TfrmBrowseOdsetkiTab::NowyPoz()
{
    // Unlike EdytujPoz this does not ask for an existing row, as a table's first row is added this
    // way too.
    if (CurrentId() == 0 || !granted(Right::AddDictionaryEntry)) return;
    try {
        editPoz(1);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

// Deletes the marked rows if there are marks, otherwise the current row. The IDs are collected
// first and handed over in one call.
void TfrmBrowseOdsetkiTab::UsunPoz()
{
    if (!poz_ || !DMF || !poz_->isActive() || poz_->isEmpty() || !granted(Right::DeleteDictionaryEntry))
        return;
    TBitSelect* marks = dbgPoz->Selecting().bitSelect();
    try {
        QList<int> ids;
        if (marks && marks->SelectedCount() > 0) {
            if (AskYesNo(QStringLiteral("Czy na pewno usunąć zaznaczone pozycje z tabeli odsetek?")) != mrYes)
                return;
            // Keeps the bound controls from following the scan row by row. The guard ends with
            // this block, before the refresh below.
            db::ControlsDisabled quiet(*poz_);
            // The scan meets only rows the filter lets through. With rows 4 and 9 marked and only
            // 9 in the current table, ids becomes {9}.
            for (poz_->first(); !poz_->eof(); poz_->next())
                if (marks->GetSelected(idOf(*poz_))) ids.append(idOf(*poz_));
        } else {
            if (AskYesNo(QStringLiteral("Czy na pewno usunąć pozycję z tabeli odsetek?")) != mrYes) return;
            ids.append(idOf(*poz_));
        }
        UsunOdsetkiPoz(DMF->dbFirm, ids);
        // Dropped after the delete, or the IDs of rows that are gone would still count as marked.
        // This clears marks set in other tables as well.
        if (marks) marks->SetAll(false);
        poz_->refresh();
        poz_->first();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    // Outside the try block, so the grid and the actions are brought up to date after a failed
    // delete too.
    dbgPoz->viewport()->update();
    EnableActions();
}

// ---- the editors -------------------------------------------------------------------------------

TfrmEditOdsetkiTab::TfrmEditOdsetkiTab(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Tabela odsetek"), QStringLiteral("F00001QZ"), kFirmDb, kFirmSession,
                        parent)
{
    setObjectName(QStringLiteral("frmEditOdsetkiTab"));
    GlobalKey = true; // the largest ID plus one, taken inside the write transaction
    edtNazwa = AddEdit(QStringLiteral("Nazwa tabeli :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
}

// Refuse receives the message and the field it concerns, and its result becomes the answer.
bool TfrmEditOdsetkiTab::ValidateData()
{
    const QString refused = Recheck();
    return refused.isEmpty() || Refuse(refused, edtNazwa);
}

// Returns an empty text to accept, or the refusal with refusedControl_ set to the field to
// correct. The record's own ID goes along with the name, so that a table saved under its unchanged
// name can be told from another table using it.
QString TfrmEditOdsetkiTab::Recheck()
{
    if (!DMF) return {};
    if (!OdsetkiTabNazwaZajeta(DMF->dbFirm, tblEdit.fieldByName(QStringLiteral("NAZWA")).asString(),
                               idOf(tblEdit)))
        return {};
    refusedControl_ = edtNazwa;
    return kOdsetkiTabNazwaZajeta;
}

TfrmEditOdsetkiPoz::TfrmEditOdsetkiPoz(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Pozycja tabeli odsetek"), QStringLiteral("F00002QZ"), kFirmDb,
                        kFirmSession, parent)
{
    setObjectName(QStringLiteral("frmEditOdsetkiPoz"));
    GlobalKey = true;
    dteDataOd = new widgets::DBDateEdit(this);
    dteDataOd->setObjectName(QStringLiteral("dteDataOd"));
    dteDataOd->setDataSource(dseEdit);
    dteDataOd->setDataField(QStringLiteral("DATAOD"));
    pnlPola->addRow(QStringLiteral("Obowiązuje od :"), dteDataOd);
    edtProcent =
        AddEdit(QStringLiteral("Stawka [%] :"), QStringLiteral("PROCENT"), QStringLiteral("edtProcent"));
    // Fills in the parent table when a new record starts. It captures the form, not the value,
    // because IdTab is still 0 at this point and is set by editPoz.
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("IDTAB")).setAsInt(IdTab);
    };
}

bool TfrmEditOdsetkiPoz::ValidateData()
{
    const QString refused = Recheck();
    return refused.isEmpty() || Refuse(refused, dteDataOd);
}

QString TfrmEditOdsetkiPoz::Recheck()
{
    if (!DMF) return {};
    // Only the day counts: the time part is dropped, so two rows of one table cannot differ by
    // hour alone.
    const QDate day = tblEdit.fieldByName(QStringLiteral("DATAOD")).asDateTime().date();
    // The table ID is read from the record itself. It is part of the question, so two tables may
    // each have a row starting on the same day.
    if (!OdsetkiPozDataZajeta(DMF->dbFirm, tblEdit.fieldByName(QStringLiteral("IDTAB")).asInt(), day,
                              idOf(tblEdit)))
        return {};
    refusedControl_ = dteDataOd;
    return kOdsetkiPozDataZajeta;
}

// ---- openers -------------------------------------------------------------------------------------

void ShowOdsetkiTab()
{
    // Both Bind calls must precede showing, as StartSteps and EnableActions already work on the
    // bound datasets. Sources and datasets are listed in matching order: tables, then rows.
    if (!DMF) return;
    if (!CreateMdiForm(frmBrowseOdsetkiTab)) return;
    frmBrowseOdsetkiTab->Bind(DMF->tblOdsetkiTab, tabMarks(false));
    frmBrowseOdsetkiTab->BindPoz(DMF->tblOdsetkiTabPoz, pozMarks(false));
    ShowMdiChildWithDataSets(frmBrowseOdsetkiTab.data(),
                             {frmBrowseOdsetkiTab->dseMain, frmBrowseOdsetkiTab->dsePoz},
                             {&DMF->tblOdsetkiTab, &DMF->tblOdsetkiTabPoz});
}

// Works on the DLG datasets, so choosing a table moves neither the current record nor the row
// filter of an open list window. The list's own two datasets are passed as the last argument.
ModalResult SelectOdsetkiTab()
{
    if (!DMF) return mrCancel;
    if (!CreateMdiForm(frmBrowseOdsetkiTabDLG)) return mrCancel;
    frmBrowseOdsetkiTabDLG->Bind(DMF->tblOdsetkiTabDLG, tabMarks(true));
    frmBrowseOdsetkiTabDLG->BindPoz(DMF->tblOdsetkiTabPozDLG, pozMarks(true));
    return ShowModalWithDataSets(
        frmBrowseOdsetkiTabDLG, {frmBrowseOdsetkiTabDLG->dseMain, frmBrowseOdsetkiTabDLG->dsePoz},
        {&DMF->tblOdsetkiTabDLG, &DMF->tblOdsetkiTabPozDLG}, {&DMF->tblOdsetkiTab, &DMF->tblOdsetkiTabPoz});
}
