// The account entries browser and its dialogs; see brZapisyKonta.h.
#include "ledger/windows/brZapisyKonta.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "documents/windows/dlgObroty.h"
#include "ledger/LedgerFormats.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "ledger/windows/repZapisyKonta.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QSet>
#include <functional>
#include <optional>

using namespace ledgerkit;

// Asks for an account and a period, then shows the account's postings in a window where they can
// be filtered, marked and printed. ShowZapisyKonta runs the account dialog and hands its request
// to OpenZapisyKonta, which creates the window, calls Open and shows the window only if loading
// succeeded. Open sets the account, the day bounds and the query before it switches filtering on,
// because passes reads that state for the rows it judges, and it ends with the sums. FiltrClick
// changes the user's filter and recomputes; Drukuj narrows the same query to the marked rows and
// then puts the filter back.
QPointer<TfrmBrowseZapisyKonta> frmBrowseZapisyKonta;

namespace {

const QString kJuzIstnieje = QStringLiteral(
    "Wymagane zestawienie już istnieje.\r\nProszę zamknąć okno zestawienia i spróbować ponownie.");

// Read from CurrentRok at each call, not kept in a constant, so the default bounds follow the year
// that is current when a browser is opened.
QDate yearStart()
{
    return CurrentRok.PoczRoku.date();
}
QDate yearEnd()
{
    return CurrentRok.KoniecRoku.date();
}

} // namespace

// ---- the account dialog -----------------------------------------------------------

TfrmZapisyKonta::TfrmZapisyKonta(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("ZESTZAPISOWKONTA"))
{
    setObjectName(QStringLiteral("frmZapisyKonta"));
    setWindowTitle(QStringLiteral("Zapisy na pojedynczym koncie"));
    setKeyPreview(true);
    auto* numer = new listkit::TChooserEdit(this, "edtNumer", 20);
    numer->setChooser([](const QString& current) { return chooseKonto(current); });
    edtNumer = numer;
    edtNumerButton = numer->button();
    detOd = new listkit::TNullableDateEdit(this, "detOd");
    detDo = new listkit::TNullableDateEdit(this, "detDo");
    ckbZaks = new QCheckBox(this);
    ckbZaks->setObjectName(QStringLiteral("ckbZaks"));
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only Anuluj gets a fixed modal result. Zatwierdź has none, so the dialog stays open until
    // Zatwierdz has accepted the number and sets mrOk itself.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });

    auto* daty = new QHBoxLayout;
    daty->addWidget(new QLabel(QStringLiteral("od:"), this));
    daty->addWidget(detOd);
    daty->addWidget(new QLabel(QStringLiteral("do:"), this));
    daty->addWidget(detDo);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer konta:"), edtNumer);
    form->addRow(QStringLiteral("Data ujęcia w księgach:"), daty);
    form->addRow(QStringLiteral("Tylko zaksięgowane:"), ckbZaks);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };

    ustawienia_.add(edtNumer);
    ustawienia_.add(detOd);
    ustawienia_.add(detDo);
    ustawienia_.add(ckbZaks);
    // Restoring comes after the add calls, so that the registered editors exist and take their
    // stored values before the dialog is shown.
    ustawienia_.Restore();
}

// Collects at most one message: an empty number is refused without touching the database, any
// other is looked up. With a message the dialog stays open, focus returns to the number and
// nothing is stored, so a wrong number never replaces the remembered one.
void TfrmZapisyKonta::Zatwierdz()
{
    // Cut to 20 characters here, in Request and again in Open, so the number checked is the same
    // one that is later loaded.
    const QString numer = edtNumer->text().left(20);
    QString message;
    if (numer.isEmpty()) {
        message = QStringLiteral("Numer konta musi być podany!");
    } else {
        db::Query q;
        q.setDatabaseName(QStringLiteral("dbFirmRok"));
        q.setSql(QStringList{QStringLiteral("select count(ID) as ILE "), QStringLiteral("from R00013Qz "),
                             QStringLiteral("where numer=:NUMER")});
        q.paramByName(QStringLiteral("NUMER")).setAsString(numer);
        q.open();
        // A count query returns one row even when nothing matches, so ILE can be read without
        // testing for an empty result; an unknown account gives 0.
        if (q.fieldByName(QStringLiteral("ILE")).asInt() < 1)
            message = QStringLiteral("Konto o podanym numerze nie istnieje!");
    }
    if (!message.isEmpty()) {
        ShowInformation(message);
        edtNumer->setFocus();
        return;
    }
    ustawienia_.Store();
    setModalResult(mrOk);
}

// Dates pass through as dateOf gives them, and an invalid one is legal here: Open replaces it with
// the matching bound of the fiscal year.
TZapisyKontaRequest TfrmZapisyKonta::Request() const
{
    TZapisyKontaRequest r;
    r.Konto = edtNumer->text().left(20);
    r.DataOd = dateOf(detOd);
    r.DataDo = dateOf(detDo);
    r.TylkoZaks = ckbZaks->isChecked();
    return r;
}

// ---- the entries filter dialog -----------------------------------------------------

TfrmFiltrZapisy::TfrmFiltrZapisy(const QString& Section, QWidget* parent)
    : widgets::Form(parent), ustawienia_(Section)
{
    setObjectName(QStringLiteral("frmFiltrZapisy"));
    setWindowTitle(QStringLiteral("Kryteria wyboru zapisów"));
    setKeyPreview(true);
    auto* symbol = new listkit::TChooserEdit(this, "edtSymbol", 3);
    symbol->setChooser([](const QString&) { return chooseSymbol(); });
    edtSymbol = symbol;
    edtSymbolButton = symbol->button();
    auto* strona = new QGroupBox(QStringLiteral("Strona :"), this);
    strona->setObjectName(QStringLiteral("rgrStrona"));
    rbNieFiltruj = new QRadioButton(QStringLiteral("NIE FILTRUJ"), strona);
    rbNieFiltruj->setObjectName(QStringLiteral("rbNieFiltruj"));
    rbWn = new QRadioButton(QStringLiteral("WN"), strona);
    rbWn->setObjectName(QStringLiteral("rbWn"));
    rbMa = new QRadioButton(QStringLiteral("MA"), strona);
    rbMa->setObjectName(QStringLiteral("rbMa"));
    grpStrona = new QButtonGroup(this);
    grpStrona->addButton(rbNieFiltruj, 0);
    grpStrona->addButton(rbWn, 1);
    grpStrona->addButton(rbMa, 2);
    // The default for a section with nothing stored yet. It has to precede Restore, otherwise it
    // would overwrite the remembered side.
    rbNieFiltruj->setChecked(true);
    auto* sl = new QHBoxLayout(strona);
    sl->addWidget(rbNieFiltruj);
    sl->addWidget(rbWn);
    sl->addWidget(rbMa);
    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zapisz(); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Symbol dokumentu:"), edtSymbol);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(strona);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };

    ustawienia_.add(edtSymbol);
    // The group is registered as a whole under its own name, so the three buttons are kept as one
    // choice and not as three separate states.
    ustawienia_.add(grpStrona, QStringLiteral("rgrStrona"));
    ustawienia_.Restore();
}

TFiltrZapisow TfrmFiltrZapisy::Filtr() const
{
    TFiltrZapisow f;
    f.Symbol = edtSymbol->text();
    // Exactly one side comes out: WN gives 'W', MA gives 'M', and with neither checked the blank
    // means that both sides pass.
    f.Strona = rbWn->isChecked() ? u'W' : rbMa->isChecked() ? u'M' : u' ';
    return f;
}

void TfrmFiltrZapisy::Zapisz()
{
    ustawienia_.Store();
    setModalResult(mrOk);
}

namespace {

// The dialog object is built even when ask is false, because its constructor restores the stored
// choices and Filtr reads them from the widgets. So without asking the result is the last saved
// filter and always true; false comes only from a dialog that was not confirmed, and then filtr
// keeps its old value.
bool executeFiltr(const QString& section, TFiltrZapisow& filtr, bool ask)
{
    TfrmFiltrZapisy dialog(section);
    if (ask && dialog.showModal() != mrOk) return false;
    filtr = dialog.Filtr();
    return true;
}

} // namespace

bool ExecuteFiltrZapisyKonta(TFiltrZapisow& Filtr, bool Ask)
{
    return executeFiltr(QStringLiteral("FLTZAPISYKONTA"), Filtr, Ask);
}

bool ExecuteFiltrZapisyGrupy(TFiltrZapisow& Filtr, bool Ask)
{
    return executeFiltr(QStringLiteral("FLTZAPISYGRUPY"), Filtr, Ask);
}

// ---- the browser -----------------------------------------------------------------

TfrmBrowseZapisyKonta::TfrmBrowseZapisyKonta(QWidget* parent)
    : TBrowseZapisyBase(
          {.objectName = QStringLiteral("frmBrowseZapisyKonta"),
           .title = QStringLiteral("Zapisy na pojedynczym koncie"),
           .queryName = QStringLiteral("qryZapisyKonta"),
           .bitSelectName = QStringLiteral("bstZapisyKonta"),
           .dataSourceName = QStringLiteral("dsZapisyKonta"),
           .headCaption = QStringLiteral("Zapisy na koncie:"),
           .headLabelName = QStringLiteral("lblKonto"),
           .columns = entryColumns(),
           .amountFields = {QStringLiteral("KWOTAWN"), QStringLiteral("KWOTAMA"),
                            QStringLiteral("KWOTAWNWAL"), QStringLiteral("KWOTAMAWAL")},
           .iniSection = QStringLiteral("BRZAPISYKONTA"),
           .exportFile = QStringLiteral("ZapisyKonta.txt"),
           .closed = [](widgets::CloseAction& action) { CloseMdiChild(action, frmBrowseZapisyKonta); }},
          parent),
      lblKonto(lblNaglowek), qryZapisyKonta(qryZapisy), dsZapisyKonta(dsZapisy), bstZapisyKonta(bstZapisy)
{
    // The account is handed over as a function, not a value: Konto is still empty while the window
    // is constructed and is set only in Open.
    AddZapisyKontaFields(qryZapisyKonta, [this] { return Konto; });
    // The handler stays installed for the window's life, and Drukuj swaps it only for the time of
    // a printout. It reads the members at call time, so a changed filter needs no new handler.
    qryZapisyKonta.onFilterRecord = [this](db::Dataset& ds, bool& accept) { accept = passes(ds); };
    QFont bold = lblKonto->font();
    bold.setBold(true);
    lblKonto->setFont(bold);
}

// A row must pass the day range, when filtrDat_ is on, and then the user's symbol and side filter.
// Both bounds are inclusive. Days are compared as text, which relies on DzienKs and DZIENKS
// sharing a form that sorts in date order.
bool TfrmBrowseZapisyKonta::passes(const db::Dataset& ds) const
{
    if (filtrDat_) {
        const QString d = ds.fieldByName(QStringLiteral("DZIENKS")).asString();
        if (d > dzienDo_ || d < dzienOd_) return false;
    }
    return FiltrZapisowPasses(FiltrUzytkownika, Konto, ds);
}

void TfrmBrowseZapisyKonta::Open(const TZapisyKontaRequest& Request)
{
    // Starts from an empty filter, so nothing chosen for an earlier account is left if the steps
    // below fail.
    FiltrUzytkownika = TFiltrZapisow();
    Konto = Request.Konto.left(20);
    {
        db::Query q;
        q.setDatabaseName(QStringLiteral("dbFirmRok"));
        q.setSql(QStringLiteral("select NAZWA, WALUTA from R00013QZ where NUMER = :NUMER"));
        q.paramByName(QStringLiteral("NUMER")).setAsString(Konto);
        q.open();
        // An account that is not found leaves the name and currency empty and loading goes on; the
        // empty currency then keeps the currency box disabled.
        NazwaKonta = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NAZWA")).asString();
        WalutaKonta = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("WALUTA")).asString();
    }
    // Each bound is defaulted on its own. A request with only a start of 1 March runs from 1 March
    // to the end of the fiscal year.
    DataOd = Request.DataOd.isValid() ? Request.DataOd : yearStart();
    DataDo = Request.DataDo.isValid() ? Request.DataDo : yearEnd();
    TylkoZaks = Request.TylkoZaks;
    // Must be set before filtering is switched on. With an empty dzienDo_ every non-empty day
    // would compare as later and be rejected by the range test.
    dzienOd_ = DzienKs(DataOd);
    dzienDo_ = DzienKs(DataDo);
    // Amounts in currency make sense only for an account kept in another one: 'EUR' enables the
    // box, 'PLN' or an empty currency disables it.
    ckbWaluta->setEnabled(!WalutaKonta.isEmpty() && WalutaKonta != QLatin1String("PLN"));
    lblKonto->setText(Konto + QStringLiteral(" ,  ") + NazwaKonta);
    lblDaty->setText(
        QStringLiteral("za okres od: ") + dataText(DataOd) + QStringLiteral(" do: ") + dataText(DataDo) +
        QStringLiteral(",   ") +
        (TylkoZaks ? QStringLiteral("tylko ZAKSIĘGOWANE dokumenty") : QStringLiteral("WSZYSTKIE dokumenty")));

    // Only the end date limits the query. Postings before DataOd are loaded too, since the
    // turnovers before the period are computed from them; for a period of March, those of February
    // are fetched and it is passes that can hide them.
    PrepareZapisyKonta(qryZapisyKonta, Konto, DataDo, TylkoZaks);
    qryZapisyKonta.open();
    Bo = ReadBilansOtwarciaKonta(DM->dbFirmRok, Konto, BilansOtwarciaZatwierdzony());
    openPeriod(DataOd, DataDo);
    // Takes the stored filter without showing the dialog and lights the filter button if it
    // restricts anything, so the user can see why rows are absent.
    if (ExecuteFiltrZapisyKonta(FiltrUzytkownika, false)) sbnFiltr->setActive(!FiltrUzytkownika.isEmpty());
    qryZapisyKonta.setFiltered(true);
    RecomputeZapisyKonta();
}

// Passes the full open query with both dates, and the computation splits the amounts into before
// and within the period. It fills both month tables and Sumy, from which Drukuj later takes the
// earlier turnovers.
void TfrmBrowseZapisyKonta::RecomputeZapisyKonta()
{
    recomputeWith([this] {
        ComputeObrotyMiesieczne(false, true, false, Konto, qryZapisyKonta, DataOd, DataDo, mtbMiesiace,
                                mtbMiesiaceWal, Sumy);
    });
}

// Matches either name of each pair, so the same call switches in both directions. With 'EUR' and
// wal true, KWOTAWN becomes KWOTAWNWAL titled KWOTA WN W 'EUR'; a later call with wal false turns
// it back. Other columns are left alone.
void TfrmBrowseZapisyKonta::currencyColumn(widgets::GridColumn& c, bool wal) const
{
    const QString f = c.fieldName.toUpper();
    if (f == QLatin1String("KWOTAWN") || f == QLatin1String("KWOTAWNWAL")) {
        c.fieldName = wal ? QStringLiteral("KWOTAWNWAL") : QStringLiteral("KWOTAWN");
        c.title = wal ? QStringLiteral("KWOTA WN W '") + WalutaKonta + u'\'' : QStringLiteral("KWOTA WN");
    } else if (f == QLatin1String("KWOTAMA") || f == QLatin1String("KWOTAMAWAL")) {
        c.fieldName = wal ? QStringLiteral("KWOTAMAWAL") : QStringLiteral("KWOTAMA");
        c.title = wal ? QStringLiteral("KWOTA MA W '") + WalutaKonta + u'\'' : QStringLiteral("KWOTA MA");
    }
}

void TfrmBrowseZapisyKonta::FiltrClick()
{
    // Cancelling leaves the filter, the button and the sums as they were.
    if (!ExecuteFiltrZapisyKonta(FiltrUzytkownika, true)) return;
    sbnFiltr->setActive(!FiltrUzytkownika.isEmpty());
    RecomputeZapisyKonta();
}

void TfrmBrowseZapisyKonta::describe(TObrotyMiesArgs& a) const
{
    a.AccountText = Konto;
    a.AccountName = NazwaKonta;
    a.PostedOnly = TylkoZaks;
    a.DateFrom = DataOd;
    a.DateTo = DataDo;
    a.IsGroup = false;
}

// Adds the current row only, on top of what the arguments already hold, so the totals must start
// at zero and the query must stand on the marked posting.
void TfrmBrowseZapisyKonta::markedAmounts(double& wn, double& ma, double& walWn, double& walMa)
{
    // The sides as the columns show them: a posting within the family counts on both.
    wn += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAWN")).asDouble();
    ma += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAMA")).asDouble();
    walWn += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAWNWAL")).asDouble();
    walMa += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAMAWAL")).asDouble();
}

void TfrmBrowseZapisyKonta::Drukuj()
{
    if (qryZapisyKonta.isEmpty()) return;
    // Marked postings alone print when some are marked.
    QSet<int> marked;
    {
        // The walk moves the cursor through the whole set, so the attached controls are silenced
        // and the user's row is restored by bookmark afterwards.
        db::ControlsDisabled quiet(qryZapisyKonta);
        const db::Dataset::Bookmark mark = qryZapisyKonta.bookmark();
        for (qryZapisyKonta.first(); !qryZapisyKonta.eof(); qryZapisyKonta.next()) {
            const int id = qryZapisyKonta.fieldByName(QStringLiteral("ID")).asInt();
            if (bstZapisyKonta->GetSelected(id)) marked.insert(id);
        }
        if (qryZapisyKonta.bookmarkValid(mark)) qryZapisyKonta.gotoBookmark(mark);
    }
    // The marked postings are filtered in for the printout; the grid leaves the
    // list meanwhile, so that it never reads a row filtered away, and the filter
    // goes back on every way out.
    std::optional<widgets::GridDetached> detached;
    // Declaration order matters: locals are destroyed in reverse, so restore puts the filter back
    // first, while controls are still disabled and the grid still detached, and only then are
    // those two released.
    std::optional<db::ControlsDisabled> quiet;
    struct RestoreFilter
    {
        TfrmBrowseZapisyKonta& w;
        std::function<void(db::Dataset&, bool&)> previous;
        bool active = false;
        ~RestoreFilter()
        {
            // With no marked postings the filter was never replaced, so there is nothing to undo.
            if (!active) return;
            w.qryZapisyKonta.onFilterRecord = previous;
            try {
                w.qryZapisyKonta.refilter();
            } catch (const std::exception& e) {
                // The error is reported here because an exception leaving a destructor would end
                // the program.
                widgets::reportDataError(e);
            }
        }
    } restore{*this, qryZapisyKonta.onFilterRecord};
    if (!marked.isEmpty()) {
        detached.emplace(dbgZapisy);
        quiet.emplace(qryZapisyKonta);
        // Set before the handler is replaced, so that a refilter that throws is undone as well.
        restore.active = true;
        qryZapisyKonta.onFilterRecord = [this, marked](db::Dataset& ds, bool& accept) {
            // The marks narrow the usual filter and do not replace it: a marked posting outside
            // the shown range or side is not printed. The set is captured by value, so the handler
            // does not depend on the local one.
            accept = passes(ds) && marked.contains(ds.fieldByName(QStringLiteral("ID")).asInt());
        };
        qryZapisyKonta.refilter();
    }
    TZapisyKontaPrint p;
    p.ShowPreview = true;
    p.AccountText = Konto;
    p.AccountName = NazwaKonta;
    p.DateFrom = DataOd;
    p.DateTo = DataDo;
    p.PostedOnly = TylkoZaks;
    p.IsGroup = false;
    const bool wal = ckbWaluta->isChecked();
    // The currency label and the four amounts must switch together, or the printout would mix
    // figures of two currencies. They come from the last computed Bo and Sumy, so marking postings
    // changes the printed rows but not these opening figures.
    p.Currency = wal ? WalutaKonta : QStringLiteral("PLN");
    p.BoWn = wal ? Bo.WalWn : Bo.Wn;
    p.BoMa = wal ? Bo.WalMa : Bo.Ma;
    p.PrzedWn = wal ? Sumy.PrzedWalWn : Sumy.PrzedWn;
    p.PrzedMa = wal ? Sumy.PrzedWalMa : Sumy.PrzedMa;
    try {
        PrintZapisyKonta(p, qryZapisyKonta);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

// ---- entry points -----------------------------------------------------------------

void ShowZapisyKonta()
{
    // The pointer is a QPointer and becomes null once the window is destroyed, so a new statement
    // can be asked for after the old one is closed.
    if (frmBrowseZapisyKonta) {
        ShowInformation(kJuzIstnieje);
        CreateMdiForm(frmBrowseZapisyKonta); // to the front
        return;
    }
    std::unique_ptr<TfrmZapisyKonta> dialog;
    {
        // The block ends the wait cursor before the dialog is shown; it covers only the
        // construction, which also restores the stored choices.
        widgets::WaitCursor wait;
        dialog = std::make_unique<TfrmZapisyKonta>();
    }
    if (dialog->showModal() != mrOk) return;
    const TZapisyKontaRequest request = dialog->Request();
    // The request is a copy, so the dialog can be destroyed before the browser is opened.
    dialog.reset();
    OpenZapisyKonta(request);
}

void OpenZapisyKonta(const TZapisyKontaRequest& Request)
{
    if (!CreateMdiForm(frmBrowseZapisyKonta)) return;
    TfrmBrowseZapisyKonta* window = frmBrowseZapisyKonta;
    try {
        window->Open(Request);
    } catch (const std::exception& e) {
        // Deleting the half-loaded window also clears frmBrowseZapisyKonta, so the next attempt
        // creates a new one instead of finding this one.
        delete window;
        widgets::reportDataError(e);
        return;
    }
    // Reached only after Open has succeeded, so the user never sees a window whose postings failed
    // to load.
    ShowMdiChildWithDataSets(window, {window->dsZapisyKonta}, {&window->qryZapisyKonta});
    window->dbgZapisy->setFocus();
}
