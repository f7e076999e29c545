// The opening-balance window; see brBilansOtw.h.
#include "documents/windows/brBilansOtw.h"
#include "documents/windows/repBilansOtwDruk.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "documents/DMDokumenty.h"
#include "documents/dmZestBilansOtw.h"
#include "documents/windows/edBilansOtw.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// A QPointer turns null by itself once the window is destroyed.
QPointer<TfrmBilansOtw> frmBilansOtw;

using actionkit::actionButton;
using actionkit::newAction;
using actionkit::speedButton;
using actionkit::toolButton;

namespace {

const QString kTotalFormat = QStringLiteral("### ### ### ##0.00");

QString field(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

} // namespace

// Builds the actions, buttons, grid, popup menu and layout, then installs the form's event
// handlers. The balance is not calculated here but in FormShow, when the window first appears.
TfrmBilansOtw::TfrmBilansOtw(QWidget* parent) : widgets::Form(parent), dm_(std::make_unique<TdmBilansOtw>())
{
    setObjectName(QStringLiteral("frmBilansOtw"));
    setWindowTitle(QStringLiteral("Bilans otwarcia."));
    setKeyPreview(true);

    dseBilansOtw = new widgets::DataSourceComponent(this, QStringLiteral("dseBilansOtw"));

    acnEdycja = newAction(this, "acnEdycja", QStringLiteral("&Edytuj"),
                          QStringLiteral("Edycja wskazywanej pozycji"), QKeySequence(Qt::Key_F2));
    acnPrzelicz = newAction(this, "acnPrzelicz", QStringLiteral("&Przelicz"),
                            QStringLiteral("Przelicza Bilans Otwarcia"));
    acnImport = newAction(this, "acnImport", QStringLiteral("Import"),
                          QStringLiteral("Import bilansu zamknięcia z zeszłego roku"));
    acnClear = newAction(this, "acnClear", QStringLiteral("Wyczyść"),
                         QStringLiteral("Usuwa wszystkie salada z Bilansu Otwarcia"));
    acnZamknij = newAction(this, "acnZamknij", QStringLiteral("&Zamknij"), QStringLiteral("Zamknięcie okna"));
    connect(acnEdycja, &QAction::triggered, this, [this] { Edytuj(); });
    connect(acnPrzelicz, &QAction::triggered, this, [this] { Przelicz(); });
    connect(acnImport, &QAction::triggered, this, [this] { ImportFromPreviousYear(); });
    connect(acnClear, &QAction::triggered, this, [this] { Wyczysc(); });
    connect(acnZamknij, &QAction::triggered, this, [this] { close(); });

    sbnDruk = speedButton(this, "sbnDruk", QStringLiteral("Drukowanie (Ctrl+D)"), QStyle::SP_FileIcon);
    sbnDrukTxt = speedButton(this, "sbnDrukTxt", QStringLiteral("Wydruk tekstowy (Ctrl+T)"),
                             QStyle::SP_FileDialogInfoView);
    sbnEksport = speedButton(this, "sbnEksport", QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)"),
                             QStyle::SP_DialogSaveButton);
    gsSzukaj =
        toolButton(new TGridSearch(this), "gsSzukaj", QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"),
                   QStyle::SP_FileDialogContentsView);
    gsSzukaj->setHelpContext(HelpContext);
    sbnPomoc = speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_MessageBoxQuestion);
    // The table is looked up when the button is clicked, so the printout uses the list as it
    // stands then.
    connect(sbnDruk, &QToolButton::clicked, this, [this] { PrintBilansOtw(Data().tblKontaBO); });
    connect(sbnDrukTxt, &QToolButton::clicked, this, [this] { PrintBilansOtwTxt(Data().tblKontaBO); });
    // The character printer's settings come from the ledger's printouts.
    sbnDrukTxt->setEnabled(bool(services::textPrinter().applySettings));

    dbgBilansOtw = new TDBGridSel(this);
    dbgBilansOtw->setObjectName(QStringLiteral("dbgBilansOtw"));
    dbgBilansOtw->setDataSource(dseBilansOtw);
    dbgBilansOtw->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 120},
                              {QStringLiteral("SALDOWN"), QStringLiteral("SALDO WN"), 110},
                              {QStringLiteral("SALDOMA"), QStringLiteral("SALDO MA"), 110},
                              {QStringLiteral("SALDOWALWN"), QStringLiteral("SALDO WAL WN"), 110},
                              {QStringLiteral("SALDOWALMA"), QStringLiteral("SALDO WAL MA"), 110},
                              {QStringLiteral("WALUTA"), QStringLiteral("WALUTA"), 50},
                              {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 250}});
    gsSzukaj->setGrid(dbgBilansOtw);
    // Top-level accounts in bold; the currency columns of złoty accounts do not show.
    dbgBilansOtw->onCellColors = [this](int row, int column, bool current, TDBGridSel::CellColors& colors) {
        db::Dataset* ds = dbgBilansOtw->dataset();
        // The grid can ask about a cell with no record behind it, for instance when no dataset is
        // attached.
        if (!ds || row < 0 || row >= ds->visibleRowCount()) return;
        // Either field may be absent from the dataset. The null checks below then drop the rule
        // that depends on it.
        const db::Field* parent = ds->findField(QStringLiteral("IDPARENT"));
        const db::Field* waluta = ds->findField(QStringLiteral("WALUTA"));
        const QString name = dbgBilansOtw->columnFieldName(column).toUpper();
        // An account with no parent carries -1 in IDPARENT.
        const bool top = parent && ds->valueAt(row, parent->index()).toInt() == -1;
        // The current cell is left out, so its amount remains readable even on a PLN account.
        const bool hide = !current && waluta &&
                          (name == QLatin1String("SALDOWALWN") || name == QLatin1String("SALDOWALMA")) &&
                          ds->valueAt(row, waluta->index()).toString().toUpper() == QLatin1String("PLN");
        if (!top && !hide) return;
        // Starts from the plain palette only when no colours were set earlier; otherwise the
        // existing ones are kept and merely adjusted.
        if (!colors.custom) {
            colors.custom = true;
            colors.background = dbgBilansOtw->palette().color(QPalette::Base);
            colors.foreground = dbgBilansOtw->palette().color(QPalette::Text);
            colors.style = 0;
        }
        if (top) colors.style |= fsBold;
        if (hide) {
            // Text in the colour of its background makes the amount invisible without touching the
            // data.
            colors.background = dbgBilansOtw->palette().color(QPalette::Button);
            colors.foreground = colors.background;
        }
    };

    btnEdycja = actionButton(this, "btnEdycja", acnEdycja);
    btnPrzelicz = actionButton(this, "btnPrzelicz", acnPrzelicz);
    btnImport = actionButton(this, "btnImport", acnImport);
    btnClear = actionButton(this, "btnClear", acnClear);
    btnZamknij = actionButton(this, "btnZamknij", acnZamknij);
    dbgBilansOtw->ButtonMDI = btnEdycja;

    connect(sbnEksport, &QToolButton::clicked, this, [this] {
        db::Dataset* ds = dbgBilansOtw->dataset();
        if (!ds) return;
        // Qt does not support exceptions leaving a slot, so a failed export has to end here as a
        // message.
        try {
            ExportGridColumnsToText(*ds, dbgBilansOtw->columns(), QStringLiteral("BilansOtwarcia.txt"), this);
        } catch (const std::runtime_error& e) {
            ShowError(QString::fromStdString(e.what()));
        }
    });
    connect(sbnPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });

    // ---- the popup menu ----------------------------------------------------------------------
    pumFunkcje = new QMenu(this);
    pumFunkcje->setObjectName(QStringLiteral("pumFunkcje"));
    pumFunkcje->addAction(acnEdycja);
    pumFunkcje->addAction(acnZamknij);
    pumFunkcje->addAction(acnPrzelicz);
    QAction* miSzukaj =
        newAction(this, "miSzukaj", QStringLiteral("&Szukaj"), QString(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* miPomoc =
        newAction(this, "miPomoc", QStringLiteral("Pomoc"), QString(), QKeySequence(Qt::Key_F1));
    QAction* miEksport = newAction(this, "miEksport", QStringLiteral("Eksport"), QString(),
                                   QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* miDruk =
        newAction(this, "miDruk", QStringLiteral("Druk"), QString(), QKeySequence(Qt::CTRL | Qt::Key_D));
    QAction* miDrukTxt = newAction(this, "miDrukTxt", QStringLiteral("Wydruk tekstowy"), QString(),
                                   QKeySequence(Qt::CTRL | Qt::Key_T));
    pumFunkcje->addAction(miSzukaj);
    pumFunkcje->addAction(miPomoc);
    // Ctrl+E, Ctrl+D and Ctrl+T are the window's own keys, not menu items: Qt
    // ignores the key of a hidden action.
    connect(miSzukaj, &QAction::triggered, this, [this] { gsSzukaj->Click(); });
    connect(miPomoc, &QAction::triggered, this, [] { ShowProgramHelp(); });
    // These three keys go through the buttons' click(), which does nothing on a disabled button.
    // Ctrl+T is therefore dead whenever the text printout is unavailable.
    connect(miEksport, &QAction::triggered, sbnEksport, &QToolButton::click);
    connect(miDruk, &QAction::triggered, sbnDruk, &QToolButton::click);
    connect(miDrukTxt, &QAction::triggered, sbnDrukTxt, &QToolButton::click);
    dbgBilansOtw->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so the viewport has to do the
    // mapping, not the grid itself.
    connect(dbgBilansOtw, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcje->popup(dbgBilansOtw->viewport()->mapToGlobal(at)); });

    // ---- layout -------------------------------------------------------------------------------
    auto* tools = new QHBoxLayout;
    for (QToolButton* b :
         std::initializer_list<QToolButton*>{sbnDruk, sbnDrukTxt, sbnEksport, gsSzukaj, sbnPomoc})
        tools->addWidget(b);
    tools->addStretch();
    auto* totals = new QHBoxLayout;
    auto* lblWn = new QLabel(QStringLiteral("Suma sald WINIEN:"), this);
    lblWn->setObjectName(QStringLiteral("lblWn"));
    lblSumaWn = new QLabel(this);
    lblSumaWn->setObjectName(QStringLiteral("lblSumaWn"));
    auto* lblMa = new QLabel(QStringLiteral("Suma sald MA:"), this);
    lblMa->setObjectName(QStringLiteral("lblMa"));
    lblSumaMa = new QLabel(this);
    lblSumaMa->setObjectName(QStringLiteral("lblSumaMa"));
    for (QLabel* l : {lblSumaWn, lblSumaMa}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setMinimumWidth(130);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    totals->addWidget(lblWn);
    totals->addWidget(lblSumaWn);
    totals->addSpacing(24);
    totals->addWidget(lblMa);
    totals->addWidget(lblSumaMa);
    totals->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnEdycja, btnPrzelicz, btnImport, btnClear})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(dbgBilansOtw, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);

    apsBO = new TAutoPropertiesStore(this);
    apsBO->setObjectName(QStringLiteral("apsBO"));
    apsBO->setIniSection(QStringLiteral("BILANSOTW"));
    // Only names what is kept, the grid's columns. The store is set up in FormShow, where the user
    // and firm are known.
    apsBO->items().Add(dbgBilansOtw, {QStringLiteral("Columns")});

    iwImport = std::make_unique<TZoInfoWindow>();
    iwImport->setCaption(QStringLiteral("Importowanie kwot do bilansu otwarcia"));
    iwImport->setText(QStringLiteral("Salda niektórych kont z zeszłego roku nie zostały przepisane"));
    iwImport->setIconType(itWarning);

    // The handler already installed is copied into the capture before it is replaced, and is
    // called first. Without this chaining its work on a row change would be lost.
    dbgBilansOtw->datasetModel()->onCurrentRowChanged =
        [this, follow = dbgBilansOtw->datasetModel()->onCurrentRowChanged](int row) {
            if (follow) follow(row);
            EnableActions();
        };

    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        QPointer<QWidget> remembered;
        HandleDialogKeys(this, key, shift, remembered);
    };
    // The order matters: approval still needs the open table, then the grid's source is detached,
    // and only then is the table closed. A refused or failed approval does not keep the window
    // open.
    onClose = [this](widgets::CloseAction& action) {
        Zatwierdz();
        dseBilansOtw->setDataSet(nullptr);
        if (DMDok) DMDok->tblKontaBO.close();
        CloseMdiChild(action, frmBilansOtw);
    };
    resize(DefaultMdiChildWidth, DefaultMdiChildHeight);
}

TfrmBilansOtw::~TfrmBilansOtw()
{
    // The grid lets go of the list before the module it reads goes.
    dbgBilansOtw->datasetModel()->onCurrentRowChanged = nullptr;
    dseBilansOtw->setDataSet(nullptr);
}

// Does its work on the first show only. The flag is set before calculating, so a failed
// calculation is not repeated each time the window reappears.
void TfrmBilansOtw::FormShow()
{
    if (shown_) return;
    shown_ = true;
    // An error is reported and the window still opens, with the buttons and title set from
    // whatever state was reached.
    try {
        Przelicz();
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    // The layout is kept separately by user, firm and year, so without a user or firm it is
    // neither set up nor hooked.
    if (ZoUser && ZoFirm) {
        SetupPropertiesStore(*apsBO, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
        apsBO->HookOwnerEvents();
    }
    EnableActions();
    UpdateCaption();
}

// Runs after each change of the current row as well as on first show, so the buttons follow the
// list becoming empty or filled.
void TfrmBilansOtw::EnableActions()
{
    const bool any = dm_->tblKontaBO.isActive() && !dm_->tblKontaBO.isEmpty();
    acnEdycja->setEnabled(any);
    acnPrzelicz->setEnabled(any);
    // The carry-over needs the ledger's turnover list.
    acnImport->setEnabled(bool(services::ledger().computeSaldaOkresu));
    acnClear->setEnabled(true);
}

// Asks for the approval state afresh each time. Code that may change that state has to call this
// afterwards, since nothing refreshes the title by itself.
void TfrmBilansOtw::UpdateCaption()
{
    setWindowTitle(dm_->IsApproved() ? QStringLiteral("Bilans Otwarcia - ZATWIERDZONY.")
                                     : QStringLiteral("Bilans Otwarcia - NIEZATWIERDZONY."));
}

// Recalculates the list, refreshes both totals and returns to the account that was current.
// Exceptions pass to the caller; FormShow catches them for the first run.
void TfrmBilansOtw::Przelicz()
{
    db::Table& konta = dm_->tblKontaBO;
    // The position is remembered by ID because recalculation may move the current record. Zero
    // stands for no row and skips the search at the end.
    const int id = konta.isActive() && !konta.isEmpty() ? konta.fieldByName(QStringLiteral("ID")).asInt() : 0;
    // Stays in force until the method returns, so the grid does not follow the recalculation or
    // the final search step by step.
    db::ControlsDisabled quiet(konta);
    dm_->Calculate();
    // Attaches the list only when no dataset is set, leaving one given by ShowBilansOtw in place.
    if (!dseBilansOtw->dataSet()) dseBilansOtw->setDataSet(&konta);
    lblSumaWn->setText(sys::formatFloat(kTotalFormat, dm_->GetTotal(QLatin1Char('W'))).trimmed());
    lblSumaMa->setText(sys::formatFloat(kTotalFormat, dm_->GetTotal(QLatin1Char('M'))).trimmed());
    if (id != 0) konta.locate(QStringLiteral("ID"), id);
}

// Checks the account, withdraws approval, runs the editor and recalculates. The row's values are
// copied into locals first, so later steps do not depend on the current record.
void TfrmBilansOtw::Edytuj()
{
    db::Table& konta = dm_->tblKontaBO;
    if (!konta.isActive() || konta.isEmpty()) return;
    const int id = konta.fieldByName(QStringLiteral("ID")).asInt();
    const QString numer = field(konta, "NUMER");
    const QString typ = field(konta, "TYP");
    const QString waluta = field(konta, "WALUTA");
    // The lock flag, the account type and the number of subordinate accounts together decide
    // whether the balance may be entered here.
    if (!BilansOtwEditable(field(konta, "ZABLOKOWANE"), typ, CountPodrzedne(numer))) {
        ShowInformation(QStringLiteral("Konto jest zablokowane, dwusaldowe lub posiada konta analityczne.\r\n"
                                       "Nie można edytować tej pozycji."));
        return;
    }
    if (field(konta, "RODZAJ").toUpper() == QLatin1String("W") &&
        AskYesNo(QStringLiteral(
            "To jest konto wynikowe.\r\nCzy na pewno chcesz wprowadzić saldo otwarcia?")) != mrYes)
        return;
    // An approved balance is never changed: a failed write (shown) stops the edit.
    if (!SetBilansZatw(false)) return;
    // Approval is already withdrawn at this point and is not restored if the editor is cancelled.
    // The question asked on closing is the way to approve again.
    UpdateCaption();
    // The editor gets mode 1 when all four amounts are zero, otherwise 0. A SALDOWN of 150.00 with
    // the other three at zero gives 0.
    bool empty = true;
    for (const char* f : {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"})
        if (konta.fieldByName(QLatin1String(f)).asDouble() != 0) empty = false;
    auto* editor = new TfrmEditBilansOtw(typ, waluta);
    if (!editor->EditRecord(id, empty ? 1 : 0, &konta, false)) return;
    DeleteZeroBilansOtw(id);
    Przelicz();
}

// Clears the whole balance, not just the current account, and anything but an explicit yes leaves
// it alone.
void TfrmBilansOtw::Wyczysc()
{
    if (AskYesNo(QStringLiteral("Czy wyzerować Bilans Otwarcia?")) != mrYes) return;
    {
        // The inner block ends this guard before Przelicz takes its own on the same table.
        db::ControlsDisabled quiet(dm_->tblKontaBO);
        ClearBilansOtw();
    }
    Przelicz();
}

// Carries last year's closing balances over through ImportBilansOtw, which reports back by hooks.
// The list and totals are recalculated only when the result is Done.
void TfrmBilansOtw::ImportFromPreviousYear()
{
    if (!services::ledger().computeSaldaOkresu) return;
    if (AskYesNo(QStringLiteral(
            "Czy przepisać do Bilansu Otwarcia salda Bilansu Zamknięcia poprzedniego roku?")) != mrYes)
        return;
    TProgressBox box;
    // The hooks hold references to the local progress box, so they must not be kept beyond this
    // call.
    TBilansOtwImportHooks hooks;
    // Lets the title show the withdrawn approval while the import is still running.
    hooks.unapproved = [this] { UpdateCaption(); };
    hooks.progressStart = [&box](int max) {
        box.Caption = QStringLiteral("Przepisywanie sald z poprzedniego roku...");
        box.Info = QString();
        box.Min = 0;
        box.Max = max;
        box.Done = 0;
        box.Show();
    };
    hooks.progressStep = [&box](const QString& info) {
        box.Info = info;
        box.StepIt();
    };
    hooks.progressFinish = [&box] { box.Close(); };
    QStringList lines;
    TBilansOtwImport result;
    try {
        // Declared inside the try block, so the controls are enabled again before the handler
        // shows its message.
        db::ControlsDisabled quiet(dm_->tblKontaBO);
        result = ImportBilansOtw(hooks, lines);
    } catch (const std::exception& e) {
        // The import may have stopped before calling progressFinish, so the box is closed here
        // ahead of the error message.
        box.Close();
        widgets::reportDataError(e);
        UpdateCaption();
        return;
    }
    box.Close();
    // The title is refreshed even without a completed import, because approval may have been
    // withdrawn before it stopped.
    if (result != TBilansOtwImport::Done) {
        UpdateCaption();
        return;
    }
    // Collected lines do not make the import fail: they are shown as a warning, and the
    // recalculation follows.
    if (!lines.isEmpty()) {
        iwImport->setInfo(lines);
        iwImport->setShowInfo(true);
        iwImport->Execute();
    }
    Przelicz();
    UpdateCaption();
}

// Called while the window closes. An already approved balance raises no question, and any answer
// but yes leaves it unapproved.
void TfrmBilansOtw::Zatwierdz()
{
    if (!DM || dm_->IsApproved()) return;
    if (AskYesNo(QStringLiteral("Czy zatwierdzić Bilans Otwarcia?")) != mrYes) return;
    // Brings the totals up to date first, so the comparison does not rest on figures from before
    // the latest changes.
    Przelicz();
    // There is no tolerance: 1000.00 against 999.99 already prevents approval.
    if (dm_->GetTotal(QLatin1Char('M')) != dm_->GetTotal(QLatin1Char('W'))) {
        ShowInformation(
            QStringLiteral("Sumy sald nie są zgodne.\r\nBilans Otwarcia pozostanie niezatwierdzony."));
        return;
    }
    (void)SetBilansZatw(true); // a failed write is shown; the balance stays unapproved
}

// Does nothing without the data module or when CreateMdiForm returns false. The list is attached
// before the window is shown, so the first calculation finds it in place.
void ShowBilansOtw()
{
    if (!DM || !CreateMdiForm(frmBilansOtw)) return;
    frmBilansOtw->dseBilansOtw->setDataSet(&DMDok->tblKontaBO);
    ShowMdiChildWithDataSets(frmBilansOtw, {frmBilansOtw->dseBilansOtw}, {&DMDok->tblKontaBO});
}
