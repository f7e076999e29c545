// The account groups window; see brGrupyKont.h.
#include "accounts/windows/brGrupyKont.h"

#include "accounts/DMKonta.h"
#include "accounts/GrupyKont.h"
#include "accounts/windows/edGrupyKont.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/windows/ButtonGlyphs.h"
#include "app/windows/DMWindows.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/GridSearch.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Shows account groups beside the members of the current group, and adds or removes those members
// directly in the database. The base class drives the groups' grid; this class adds a second pane
// whose table is kept filtered to the current group. That filter is remembered in filteredGroup_,
// which is set back to -2 wherever the group's rows may have changed, so that the next
// EnableActions filters afresh. A window must get both Bind and BindPoz before it is shown. The
// list and the chooser are separate windows with separate tables and marks.
QPointer<TfrmBrowseGrupyKont> frmBrowseGrupyKont;
QPointer<TfrmBrowseGrupyKont> frmBrowseGrupyKontDLG;

using actionkit::actionButton;
using actionkit::newAction;
using actionkit::toolButton;

namespace {

TKartotekaDef grupyDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("Dokumenty - [ Grupy kont ]");
    d.HelpContext = 1500;
    d.IniMdi = QStringLiteral("KARTGRUPYKONTMDI");
    d.IniModal = QStringLiteral("KARTGRUPYKONTMODAL");
    d.StoreSuffix = QStringLiteral("1");
    d.SortFields = {{QStringLiteral("KOD"), QStringLiteral("&Kod")},
                    {QStringLiteral("NAZWA"), QStringLiteral("&Nazwa")}};
    d.ExportFile = QStringLiteral("GrupyKont.txt");
    d.NameField = QStringLiteral("KOD");
    d.NewAssigns = false;
    d.AskRights = false; // the groups ask no rights
    return d;
}

} // namespace

// The static pair lives as long as the program, so a reference given to a window stays valid after
// that window is gone. Group marks and member marks are kept in different sets because both are
// keyed by ID, and the same number can occur in both tables.
TBitSelect& GrupyKontMarks(bool chooser)
{
    static TBitSelect list, dlg;
    return chooser ? dlg : list;
}

TBitSelect& GrupyKontPozMarks(bool chooser)
{
    static TBitSelect list, dlg;
    return chooser ? dlg : list;
}

TfrmBrowseGrupyKont::TfrmBrowseGrupyKont(QWidget* parent) : TfrmBrowseKartoteka(grupyDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseGrupyKont"));
    dsePoz = new widgets::DataSourceComponent(this, QStringLiteral("dsePoz"));

    acnNowyPoz = newAction(this, "acnNowyPoz", QStringLiteral("&Nowy"));
    acnUsunPoz = newAction(this, "acnUsunPoz", QStringLiteral("&Usuń"));
    connect(acnNowyPoz, &QAction::triggered, this, [this] { DodajKonta(); });
    connect(acnUsunPoz, &QAction::triggered, this, [this] { UsunKonta(); });

    pnlDane->setVisible(true);
    auto* v = new QVBoxLayout(pnlDane);
    v->setContentsMargins(4, 0, 0, 0);
    QLabel* title = PozTitle(pnlDane, QStringLiteral("lblKontaGrupy"), QStringLiteral("KONTA  GRUPY"));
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
    dbgPoz->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 150}});
    // Marks are kept by ID and not by row position, so they still point at the same members after
    // a refilter or a deletion.
    dbgPoz->Selecting().setField(QStringLiteral("ID"));
    dbgPoz->Selecting().setActive(true);
    gsSzukajPoz->setGrid(dbgPoz);
    gsSzukajPoz->setHelpContext(Def().HelpContext);

    btnNowyPoz = actionButton(pnlDane, "btnNowyPoz", acnNowyPoz);
    btnUsunPoz = actionButton(pnlDane, "btnUsunPoz", acnUsunPoz);
    SetButtonGlyphs({btnNowyPoz, btnUsunPoz}, {bgNew, bgDelete});
    // A double click on a member adds members; in the chooser it chooses the group.
    dbgPoz->ButtonMDI = btnNowyPoz;
    dbgPoz->ButtonModal = btnOK;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNowyPoz);
    buttons->addWidget(btnUsunPoz);
    buttons->addStretch();
    v->addWidget(title);
    v->addLayout(tools);
    v->addWidget(dbgPoz, 1);
    v->addLayout(buttons);

    pumPoz = new QMenu(this);
    pumPoz->setObjectName(QStringLiteral("pumPoz"));
    pumPoz->addAction(acnNowyPoz);
    pumPoz->addAction(acnUsunPoz);
    // The pane gets the table through a lambda and not as a value, because poz_ is still null here
    // and is set only later by BindPoz.
    SetupPozPane(dbgPoz, dsePoz, gsSzukajPoz, sbnEksportPoz, pumPoz, QStringLiteral("NumeryKont.txt"),
                 [this] { return poz_; });
}

void TfrmBrowseGrupyKont::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("KOD"), QStringLiteral("KOD"), 100},
                         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 250}});
}

// Stores the address only; the table and the marks belong to the caller and must outlive their use
// by this window.
void TfrmBrowseGrupyKont::BindPoz(db::Table& members, TBitSelect& marks)
{
    poz_ = &members;
    dbgPoz->Selecting().setBitSelect(&marks);
}

void TfrmBrowseGrupyKont::StartSteps()
{
    // Forgets the last filtered group, so that a window opened again filters its members even when
    // the same group is current. The value -2 also differs from the 0 that CurrentId gives when
    // there is no group.
    filteredGroup_ = -2;
    FiltrujPozycje();
}

void TfrmBrowseGrupyKont::FiltrujPozycje()
{
    FilterPozToCurrent(poz_, QStringLiteral("IDGW"), filteredGroup_);
}

void TfrmBrowseGrupyKont::EnableActions()
{
    // The filter must come first: the state of the delete action below depends on whether the
    // current group has members, and an old filter would answer for the previous group.
    FiltrujPozycje();
    TfrmBrowseKartoteka::EnableActions();
    const bool group = CurrentId() != 0;
    // Adding needs a group to add to and a registered chart chooser. The window slot may be empty,
    // in which case the action stays disabled.
    acnNowyPoz->setEnabled(group && bool(services::windows().chooseKonto));
    acnUsunPoz->setEnabled(group && poz_ && poz_->isActive() && !poz_->isEmpty());
}

void TfrmBrowseGrupyKont::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In the list window Enter on the members' grid opens the members' menu. With Shift, Ctrl or
    // Alt the key is swallowed without a menu, and in both cases the base class does not see it.
    // The chooser skips this branch, so there Enter reaches the base handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgPoz->hasFocus() && !IsChooser()) {
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) PopupCentred(pumPoz);
        key = 0;
        return;
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

int TfrmBrowseGrupyKont::EditEntry(int mode)
{
    QPointer<TfrmEditGrupyKont> editor = new TfrmEditGrupyKont(this);
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    // Reset whatever the result of the editor, so the members are filtered again at the next
    // EnableActions.
    filteredGroup_ = -2;
    return result;
}

void TfrmBrowseGrupyKont::DeleteEntry()
{
    if (CurrentId() == 0 || !DM) return;
    const QString kod = Table()->fieldByName(QStringLiteral("KOD")).asString();
    QString grupaKup;
    GetRokParam(QStringLiteral("GRUPAKUP"), grupaKup);
    // The group named in the year parameter GRUPAKUP is refused by its code. An empty parameter
    // protects nothing, which also keeps a group with an empty code from matching it.
    if (!grupaKup.isEmpty() && kod == grupaKup) {
        ShowInformation(
            QStringLiteral("Tej grupy nie można usunąć, gdyż jest używana w parametrach programu."));
        return;
    }
    // Only an empty group can go, so its members must be removed first with UsunKonta. Both
    // refusals come before the question, and the user is not asked about a deletion that cannot
    // happen.
    if (GrupaMaKonta(DM->dbFirmRok, CurrentId())) {
        ShowInformation(QStringLiteral("Tej grupy nie można usunąć, należy usunąć z grupy wszystkie konta."));
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy chcesz usunąć grupę kont \"%1\"?").arg(kod), 2) == mrYes) {
        Table()->remove();
        filteredGroup_ = -2;
    }
}

// Opens the chart's chooser and adds the marked accounts, or the chooser's current account when
// none is marked. The group's id is read before the chooser opens, so all accounts go to the group
// that was current at the start.
void TfrmBrowseGrupyKont::DodajKonta()
{
    const int group = CurrentId();
    const auto& choose = services::windows().chooseKonto;
    if (group == 0 || !choose || !DM || !DMW || !poz_) return;
    if (choose(QString(), 0) != mrOk) return;
    db::Table& chart = DM->tblFirmRokDLGPlanKont;
    TBitSelect& marks = DMW->bstDLGPlanKont;
    try {
        if (marks.SelectedCount() > 0) {
            TProgressBox progress;
            progress.Caption = QStringLiteral("Dodawanie pozycji do grupy.");
            progress.Info = QStringLiteral("Proszę czekać...");
            // The bar counts rows visited, not accounts added: with 200 rows and 3 marks it makes
            // 200 steps and DodajKontoDoGrupy runs 3 times.
            progress.Max = chart.recordCount();
            progress.Show();
            {
                // The inner block ends both guards before the progress box closes, so the chart
                // has its position and its controls back by then, also when an insert throws.
                db::ControlsDisabled quiet(chart);
                db::KeepPosition kept(chart);
                for (chart.first(); !chart.eof(); chart.next()) {
                    if (marks.GetSelected(chart.fieldByName(QStringLiteral("ID")).asInt()))
                        DodajKontoDoGrupy(DM->dbFirmRok, group,
                                          chart.fieldByName(QStringLiteral("NUMER")).asString());
                    progress.StepIt();
                }
            }
            progress.Close();
        } else if (chart.isActive() && !chart.isEmpty()) {
            DodajKontoDoGrupy(DM->dbFirmRok, group, chart.fieldByName(QStringLiteral("NUMER")).asString());
        }
        // The marks are cleared only after the adding succeeded; an exception jumps past this line
        // and leaves them set.
        marks.SetAll(false);
        // The members were written through the database and not through poz_, so the table has to
        // read them again.
        poz_->refresh();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    EnableActions();
}

// Removes the marked members, or the current one when none is marked. Each way asks first, and a
// refusal changes nothing.
void TfrmBrowseGrupyKont::UsunKonta()
{
    if (!poz_ || !poz_->isActive() || poz_->isEmpty()) return;
    TBitSelect* marks = dbgPoz->Selecting().bitSelect();
    try {
        if (marks && marks->SelectedCount() > 0) {
            if (AskYesNo(QStringLiteral("Czy usunąć wskazane konta z grupy?")) != mrYes) return;
            TProgressBox progress;
            progress.Caption = QStringLiteral("Usuwanie pozycji z grupy.");
            progress.Info = QStringLiteral("Proszę czekać...");
            progress.Max = poz_->recordCount();
            progress.Show();
            {
                db::ControlsDisabled quiet(*poz_);
                // The id is remembered because the walk moves the cursor. If that row itself was
                // removed, the search below fails and the first row becomes current.
                const int current = poz_->fieldByName(QStringLiteral("ID")).asInt();
                // Record numbers shift as rows go: walk from the end.
                for (int recNo = poz_->recordCount(); recNo >= 1; --recNo) {
                    // With rows 1 to 5 and marks on 2 and 3, the walk removes 3, then 2, and rows
                    // not yet visited keep their numbers. Going upwards, removing 2 would move the
                    // old 3 into its place and the next step would pass it by.
                    poz_->setRecNo(recNo);
                    if (marks->GetSelected(poz_->fieldByName(QStringLiteral("ID")).asInt())) poz_->remove();
                    progress.StepIt();
                }
                if (!poz_->locate(QStringLiteral("ID"), current)) poz_->first();
            }
            progress.Close();
            // The ids just removed must not stay counted as marked, or the next call would take
            // the branch for marked members with nothing to remove.
            marks->SetAll(false);
        } else if (AskYesNo(QStringLiteral("Czy usunąć wskazane konto z grupy?")) == mrYes) {
            poz_->remove();
        }
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
    dbgPoz->viewport()->update();
    EnableActions();
}

void ShowGrupyKont()
{
    if (!DM) return;
    if (!CreateMdiForm(frmBrowseGrupyKont)) return;
    // Bind and BindPoz come before the show, since the filter and the actions work on the bound
    // tables.
    frmBrowseGrupyKont->Bind(DMKonta->tblFirmRokGrupyKont, GrupyKontMarks(false));
    frmBrowseGrupyKont->BindPoz(DMKonta->tblFirmRokGrupyKontPoz, GrupyKontPozMarks(false));
    ShowMdiChildWithDataSets(frmBrowseGrupyKont.data(),
                             {frmBrowseGrupyKont->dseMain, frmBrowseGrupyKont->dsePoz},
                             {&DMKonta->tblFirmRokGrupyKont, &DMKonta->tblFirmRokGrupyKontPoz});
}

ModalResult ChooseGrupaKont()
{
    if (!DM) return mrCancel;
    if (!CreateMdiForm(frmBrowseGrupyKontDLG)) return mrCancel;
    frmBrowseGrupyKontDLG->Bind(DM->tblFirmRokDLGGrupyKont, GrupyKontMarks(true));
    frmBrowseGrupyKontDLG->BindPoz(DMKonta->tblFirmRokDLGGrupyKontPoz, GrupyKontPozMarks(true));
    // The data sources and the tables are listed in the same order, groups first and members
    // second. The last list names the list window's tables for the same two kinds of rows.
    return ShowModalWithDataSets(frmBrowseGrupyKontDLG,
                                 {frmBrowseGrupyKontDLG->dseMain, frmBrowseGrupyKontDLG->dsePoz},
                                 {&DM->tblFirmRokDLGGrupyKont, &DMKonta->tblFirmRokDLGGrupyKontPoz},
                                 {&DMKonta->tblFirmRokGrupyKont, &DMKonta->tblFirmRokGrupyKontPoz});
}
