// The series of accounts; see brZapisySeria.h.
#include "ledger/windows/brZapisySeria.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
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
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgerkit;

// Asks for a series of accounts in a modal dialog and shows it in one MDI window, the accounts in
// one grid and the entries of the current account in the other. ShowZapisySeria copies the
// dialog's answers, and Open prepares both queries from them. From then on each move in the
// account grid reaches kontoChanged, which stores the number in Konto and refilters the entries
// through a filter that reads Konto, Zakres and filtrDat_. ComputeKonto fills Bo, Sumy and the
// month tables for the account in Konto, so it has to run before the turnover window or a
// statement uses them. Drukuj sets Konto itself, account by account, with kontoChanged switched
// off.
QPointer<TfrmBrowseZapisySeria> frmBrowseZapisySeria;

namespace {

const QString kJuzIstnieje = QStringLiteral(
    "Wymagane zestawienie już istnieje.\r\nProszę zamknąć okno zestawienia i spróbować ponownie.");

// Event filter for the read-only group field. Delete empties the visible name and the hidden id
// together, since an id left behind would go on limiting the series with no group shown. It is a
// child of the name field and is destroyed with it.
class ClearGroup : public QObject
{
public:
    ClearGroup(QLineEdit* name, QLineEdit* id) : QObject(name), name_(name), id_(id) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events return false here and go on to the field as usual.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
            return false;
        name_->clear();
        id_->clear();
        // Returning true consumes the key press, so the field itself never handles this Delete.
        return true;
    }

private:
    QLineEdit* name_;
    QLineEdit* id_;
};

} // namespace

// ---- the dialog -------------------------------------------------------------------

TfrmZapisySeria::TfrmZapisySeria(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("ZESTZAPISOWSERIA"))
{
    setObjectName(QStringLiteral("frmZapisySeria"));
    setWindowTitle(QStringLiteral("Zapisy dla serii kont"));
    setKeyPreview(true);
    detOd = dateEdit(this, "detOd");
    detDo = dateEdit(this, "detDo");
    edtKontoOd = chooserEdit(this, "edtKontoOd", 20, edtKontoOdButton);
    edtKontoDo = chooserEdit(this, "edtKontoDo", 20, edtKontoDoButton);
    cbxRodzaj = new QComboBox(this);
    cbxRodzaj->setObjectName(QStringLiteral("cbxRodzaj"));
    cbxRodzaj->addItems(
        {QStringLiteral("wszystkie"), QStringLiteral("syntetyczne"), QStringLiteral("\"analityczne\"")});
    ckbZaks = new QCheckBox(QStringLiteral("Tylko zaksięgowane"), this);
    ckbZaks->setObjectName(QStringLiteral("ckbZaks"));
    edtGrupa = chooserEdit(this, "edtGrupa", 50, edtGrupaButton);
    // The name can change only through the chooser, Delete or restored settings, and these handle
    // the id alongside it; free typing would separate the two.
    edtGrupa->setReadOnly(true);
    edtGrupaId = new QLineEdit(this);
    edtGrupaId->setObjectName(QStringLiteral("edtGrupaId"));
    // The hidden field carries the value that counts: Zatwierdz and Args read the group id from
    // here, and the visible name serves only for display.
    edtGrupaId->hide();
    edtGrupa->installEventFilter(new ClearGroup(edtGrupa, edtGrupaId));
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only Anuluj has a fixed modal result. OK goes through Zatwierdz, which may refuse and leave
    // the dialog open.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    for (auto [edit, button] :
         {std::pair{edtKontoOd, edtKontoOdButton}, std::pair{edtKontoDo, edtKontoDoButton}})
        connect(button, &QAction::triggered, this, [edit] {
            const QString numer = chooseKonto(edit->text());
            // An empty answer from the chooser leaves the number already entered as it was.
            if (!numer.isEmpty()) edit->setText(numer);
        });
    connect(edtGrupaButton, &QAction::triggered, this, [this] {
        int id = 0;
        QString nazwa;
        // Name and id are written only after the chooser reports success, so a cancelled choice
        // keeps the previous pair intact.
        if (!chooseGrupaKont(id, nazwa)) return;
        edtGrupa->setText(nazwa);
        edtGrupaId->setText(QString::number(id));
    });
    auto* daty = new QHBoxLayout;
    daty->addWidget(new QLabel(QStringLiteral("od:"), this));
    daty->addWidget(detOd);
    daty->addWidget(new QLabel(QStringLiteral("do:"), this));
    daty->addWidget(detDo);
    auto* konta = new QHBoxLayout;
    konta->addWidget(edtKontoOd);
    konta->addWidget(new QLabel(QStringLiteral("do konta:"), this));
    konta->addWidget(edtKontoDo);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data ujęcia w księgach:"), daty);
    form->addRow(QStringLiteral("Od konta:"), konta);
    form->addRow(QStringLiteral("Rodzaj:"), cbxRodzaj);
    form->addRow(ckbZaks);
    form->addRow(QStringLiteral("Należące do grupy:"), edtGrupa);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) {
        // While the drop-down list of the combo is open, the keys are left to it; otherwise a key
        // meant for the list could act on the whole dialog.
        if (cbxRodzaj->view() && cbxRodzaj->view()->isVisible()) return;
        HandleDialogKeys(this, key, m, leftControl_);
    };
    // The hidden id is registered along with the name. Without it a restored dialog would show a
    // group that Args reads as 0.
    for (QLineEdit* e : {edtKontoOd, edtKontoDo, edtGrupa, edtGrupaId})
        ustawienia_.add(e);
    ustawienia_.add(detOd);
    ustawienia_.add(detDo);
    ustawienia_.add(cbxRodzaj);
    ustawienia_.add(ckbZaks);
    // Restore comes last, when the controls are registered and the combo already has its items to
    // select from.
    ustawienia_.Restore();
}

// Accepts the dialog when at least one of the three limits is given. A start account of 201 with
// no end account and no group passes; three empty fields keep the dialog open. An empty or
// non-numeric id converts to 0, which stands for no group.
void TfrmZapisySeria::Zatwierdz()
{
    if (edtKontoOd->text().isEmpty() && edtKontoDo->text().isEmpty() && edtGrupaId->text().toInt() == 0) {
        ShowInformation(QStringLiteral("Należy podać konto początkowe i końcowe lub grupę kont!"));
        edtKontoOd->setFocus();
        return;
    }
    // Settings are stored only after the check has passed, so a refused or cancelled dialog does
    // not replace the remembered ones.
    ustawienia_.Store();
    setModalResult(mrOk);
}

// Turns the controls into the arguments of the queries. It does no checking of its own, so it is
// called after the dialog has closed with mrOk.
TZapisySeriaArgs TfrmZapisySeria::Args() const
{
    TZapisySeriaArgs a;
    a.KontoOd = edtKontoOd->text();
    a.KontoDo = edtKontoDo->text();
    a.GrupaId = edtGrupaId->text().toInt();
    // Index 1 gives S and index 2 gives A. Everything else gives W, which covers item 0 and also
    // -1, a combo with nothing selected. The order of the items added in the constructor must
    // match this mapping.
    a.Rodzaj = cbxRodzaj->currentIndex() == 1 ? u'S' : cbxRodzaj->currentIndex() == 2 ? u'A' : u'W';
    // A date left empty falls back to the edge of the current financial year, so the window always
    // works with both ends of the range filled in. The order of the two dates is not compared
    // here.
    a.DataOd = dateOf(detOd).isValid() ? dateOf(detOd) : CurrentRok.PoczRoku.date();
    a.DataDo = dateOf(detDo).isValid() ? dateOf(detDo) : CurrentRok.KoniecRoku.date();
    a.TylkoZaks = ckbZaks->isChecked();
    return a;
}

// ---- the window -------------------------------------------------------------------

TfrmBrowseZapisySeria::TfrmBrowseZapisySeria(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmBrowseZapisySeria"));
    setWindowTitle(QStringLiteral("Wydruk seryjny zapisów na kontach"));
    setKeyPreview(true);
    qryKonta.setName(QStringLiteral("qryKontaSerii"));
    qryZapisy.setName(QStringLiteral("qryZapisySerii"));
    // The account is passed as a function, not as a value, because Konto changes with each row of
    // the account grid and with each statement printed.
    AddZapisyKontaFields(qryZapisy, [this] { return Konto; });
    // Decides which entries belong to the current account. The start date is checked only while
    // filtrDat_ is set, and as text, so DZIENKS and the result of DzienKs must share a format that
    // sorts in date order. The end date is not tested here because Open passes it to the query.
    qryZapisy.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
        accept =
            (!filtrDat_ || ds.fieldByName(QStringLiteral("DZIENKS")).asString() >= DzienKs(Zakres.DataOd)) &&
            ZapisKontaSerii(Konto, ds);
    };
    DefineMiesiaceTable(mtbMiesiace);
    DefineMiesiaceTable(mtbMiesiaceWal);

    lblKonta = new QLabel(this);
    lblKonta->setObjectName(QStringLiteral("lblKonta"));
    lblDaty = new QLabel(this);
    lblDaty->setObjectName(QStringLiteral("lblDaty"));
    buildGridTools({Tool::Marking, Tool::Print, Tool::Help, Tool::Search, Tool::Columns, Tool::Export},
                   {.exportFile = [this] { Eksport(); },
                    .print = [this] { Drukuj(); },
                    .help = [] { ShowProgramHelp(); }});

    bstKonta = new TBitSelect(this);
    bstKonta->setObjectName(QStringLiteral("bstKonta"));
    bstZapisy = new TBitSelect(this);
    bstZapisy->setObjectName(QStringLiteral("bstZapisy"));
    dsKonta = new widgets::DataSourceComponent(this, QStringLiteral("dsKonta"));
    dsZapisy = new widgets::DataSourceComponent(this, QStringLiteral("dsZapisy"));
    splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    dbgKonta = new TDBGridSel(splitter);
    dbgKonta->setObjectName(QStringLiteral("dbgKonta"));
    dbgKonta->setDataSource(dsKonta);
    // Marks are kept by the ID of the record, and Drukuj and Sumuj later ask GetSelected with that
    // same ID. Changing the field here means changing those lookups too.
    dbgKonta->Selecting().setBitSelect(bstKonta);
    dbgKonta->Selecting().setField(QStringLiteral("ID"));
    dbgKonta->Selecting().setActive(true);
    dbgKonta->setColumns({{QStringLiteral("NUMER"), QString(), 100},
                          {QStringLiteral("WALUTA"), QStringLiteral("WAL"), 40},
                          {QStringLiteral("RODZAJ"), QStringLiteral("R"), 25},
                          {QStringLiteral("TYP"), QStringLiteral("T"), 25},
                          {QStringLiteral("ZABLOKOWANE"), QStringLiteral("B"), 25},
                          {QStringLiteral("VAT"), QStringLiteral("V"), 25},
                          {QStringLiteral("NAZWA"), QString(), 180},
                          {QStringLiteral("KARTOTEKA"), QString(), 100}});
    dbgZapisy = new TDBGridSel(splitter);
    dbgZapisy->setObjectName(QStringLiteral("dbgZapisy"));
    dbgZapisy->setDataSource(dsZapisy);
    dbgZapisy->Selecting().setBitSelect(bstZapisy);
    dbgZapisy->Selecting().setField(QStringLiteral("ID"));
    dbgZapisy->Selecting().setActive(true);
    dbgZapisy->setColumns(ledgerkit::entryColumns());
    colourGrid(dbgZapisy, {}, {QStringLiteral("KWOTAWN"), QStringLiteral("KWOTAMA")});
    setToolsGrid(dbgZapisy);

    btnEdytuj = addButton(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytuj"));
    btnObroty = addButton(QStringLiteral("&Obroty"), QStringLiteral("btnObroty"));
    btnSumuj = addButton(QStringLiteral("&Sumuj"), QStringLiteral("btnSumuj"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    pmnSeria = new QMenu(this);
    listkit::ActionTable& table = makeActions(pmnSeria);
    miEdytuj = table.add({.name = "miEdytuj",
                          .caption = QStringLiteral("&Edytuj"),
                          .shortcut = QKeySequence(Qt::Key_F2),
                          .run = [this] { Edytuj(); },
                          .enabledWhen =
                              [this] {
                                  // Editing needs an open list with a row in it and an installed
                                  // editDokument service; the bool conversion tests whether the
                                  // service function has been set.
                                  return qryZapisy.isActive() && !qryZapisy.isEmpty() &&
                                         bool(services::documents().editDokument);
                              },
                          .buttons = {btnEdytuj}});
    miObroty = table.add({.name = "miObroty",
                          .caption = QStringLiteral("&Obroty"),
                          .run = [this] { Obroty(); },
                          .buttons = {btnObroty}});
    miSumuj = table.add({.name = "miSumuj",
                         .caption = QStringLiteral("&Sumuj"),
                         .run = [this] { Sumuj(); },
                         .buttons = {btnSumuj}});
    miZamknij = table.add(closeRow(btnZamknij));
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    miKolumny = table.add(toolRow(Tool::Columns));
    miEksport = table.add(toolRow(Tool::Export));
    // The printout runs over the accounts of the series.
    miDruk = table.add(toolRow(Tool::Print, [this] { return qryKonta.isActive() && !qryKonta.isEmpty(); }));
    enterOpensMenu(dbgZapisy, pmnSeria);
    enterOpensMenu(dbgKonta, pmnSeria);

    // A new row in the account grid changes which entries are visible, while a new row in the
    // entry grid only refreshes the state of the actions.
    dbgKonta->datasetModel()->onCurrentRowChanged = [this](int) { kontoChanged(); };
    dbgZapisy->datasetModel()->onCurrentRowChanged = [this](int) { updateActions(); };

    auto* top = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    auto* kontaRow = new QHBoxLayout;
    kontaRow->addWidget(new QLabel(QStringLiteral("Zapisy na kontach:"), this));
    kontaRow->addWidget(lblKonta, 1);
    labels->addLayout(kontaRow);
    labels->addWidget(lblDaty);
    top->addLayout(labels, 1);
    for (QWidget* w : gridTools())
        top->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow({btnEdytuj, btnObroty, btnSumuj, btnZamknij}));

    apsKolumny = new TAutoPropertiesStore(this);
    apsKolumny->setObjectName(QStringLiteral("apsKolumny"));
    apsKolumny->setIniSection(QStringLiteral("BRZAPISYSERII"));
    apsKolumny->items().Add(dbgKonta, {QStringLiteral("Columns")});
    apsKolumny->items().Add(dbgZapisy, {QStringLiteral("Columns")});
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };
    // Column layouts are written on closing, and only when the store has a file name. Open sets
    // the store up only if a user and a firm are present, so the name may be missing.
    onClose = [this](widgets::CloseAction& action) {
        if (!apsKolumny->iniFileName().isEmpty()) apsKolumny->SaveProperties();
        CloseMdiChild(action, frmBrowseZapisySeria);
    };
}

// The grids and data sources are child objects, deleted by the QWidget base after the queries,
// which are members, have gone. They are therefore detached here, while both sides still exist,
// and the callbacks holding this window's pointer are removed first.
TfrmBrowseZapisySeria::~TfrmBrowseZapisySeria()
{
    for (TDBGridSel* g : {dbgKonta, dbgZapisy}) {
        g->datasetModel()->onCurrentRowChanged = nullptr;
        g->setDataSource(nullptr);
    }
    dsKonta->setDataSet(nullptr);
    dsZapisy->setDataSet(nullptr);
}

// Loads the series and leaves the window on its first account. On false only the account query has
// been opened and the labels are untouched, so the caller has to discard the window. Errors from
// the queries are passed on to the caller.
bool TfrmBrowseZapisySeria::Open(const TZapisySeriaArgs& Args, const QString& Nazwa)
{
    Zakres = Args;
    GrupaNazwa = Nazwa;
    PrepareKontaSerii(qryKonta, Zakres);
    qryKonta.open();
    if (qryKonta.isEmpty()) return false;
    QString konta;
    // Each limit adds its own part, so the label shows just what was given: accounts 201 and 210
    // without a group read "od konta: 201 do konta: 210".
    if (!Zakres.KontoOd.isEmpty()) konta += QStringLiteral("od konta: ") + Zakres.KontoOd;
    if (!Zakres.KontoDo.isEmpty()) konta += QStringLiteral(" do konta: ") + Zakres.KontoDo;
    if (Zakres.GrupaId != 0) konta += QStringLiteral(" dla grupy: \"") + GrupaNazwa + u'"';
    lblKonta->setText(konta);
    lblDaty->setText(QStringLiteral("za okres od: ") + dataText(Zakres.DataOd) + QStringLiteral(" do: ") +
                     dataText(Zakres.DataDo) + QStringLiteral(",   ") +
                     (Zakres.TylkoZaks ? QStringLiteral("tylko ZAKSIĘGOWANE dokumenty")
                                       : QStringLiteral("wszystkie dokumenty")));
    // The query receives the end date but neither an account nor the start date. One result set
    // serves the whole series, and the entries before the range stay available to ComputeKonto for
    // the sums preceding it.
    PrepareZapisySerii(qryZapisy, Zakres.DataDo, Zakres.TylkoZaks);
    qryZapisy.open();
    qryZapisy.setFiltered(true);
    qryKonta.first();
    // Called directly, since any row change that came before qryZapisy was open has been ignored
    // by kontoChanged.
    kontoChanged();
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsKolumny, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    apsKolumny->setActive(false);
    return true;
}

// Makes the entry list follow the account grid. It does nothing until both queries are open, nor
// while Drukuj has cleared sledzKonto_ and drives Konto itself.
void TfrmBrowseZapisySeria::kontoChanged()
{
    if (!sledzKonto_ || !qryKonta.isActive() || !qryZapisy.isActive()) return;
    const QString numer =
        qryKonta.isEmpty() ? QString() : qryKonta.fieldByName(QStringLiteral("NUMER")).asString();
    // The same account with the filter already on needs no second pass over the entries. Code that
    // changes the filter in another way must clear Konto first, as Drukuj does at its end.
    if (numer == Konto && qryZapisy.isFiltered()) return;
    Konto = numer;
    filtrDat_ = true;
    qryZapisy.refilter();
    updateActions();
}

// Computes the figures for the account in Konto and leaves them in Bo, Sumy and the two month
// tables, where Obroty and Drukuj pick them up. Each call replaces the results of the previous
// account.
void TfrmBrowseZapisySeria::ComputeKonto()
{
    Bo = ReadBilansOtwarciaKonta(DM->dbFirmRok, Konto, true); // this window takes the table as it stands
    mtbMiesiace.close();
    mtbMiesiaceWal.close();
    mtbMiesiace.open();
    mtbMiesiaceWal.open();
    // The start date is lifted for the computation. With a range from 1 March, the January and
    // February entries must be visible, or nothing could be counted into PrzedWn and PrzedMa.
    filtrDat_ = false;
    qryZapisy.refilter();
    ComputeObrotyMiesieczne(false, true, false, Konto, qryZapisy, Zakres.DataOd, Zakres.DataDo, mtbMiesiace,
                            mtbMiesiaceWal, Sumy);
    // The date condition returns before anyone shows or prints the list, so a statement gets only
    // the entries inside the range.
    filtrDat_ = true;
    qryZapisy.refilter();
}

void TfrmBrowseZapisySeria::updateActions()
{
    actions().refresh();
}

void TfrmBrowseZapisySeria::Edytuj()
{
    const auto& edit = services::documents().editDokument;
    // The service and the list are checked again here, so the method does not depend on the action
    // having been disabled.
    if (!edit || qryZapisy.isEmpty()) return;
    int id = qryZapisy.fieldByName(QStringLiteral("IDDOK")).asInt();
    if (edit(id, 0, u'N', u'Z') == mrCancel) return;
    // Any answer except mrCancel counts as a change, and the entries are read again from the
    // database.
    qryZapisy.close();
    qryZapisy.open();
}

void TfrmBrowseZapisySeria::Obroty()
{
    // Must come first: until it runs, Bo, Sumy and mtbMiesiace may still hold another account or
    // nothing.
    ComputeKonto();
    TObrotyMiesArgs a;
    a.AccountText = Konto;
    a.AccountName = qryKonta.fieldByName(QStringLiteral("NAZWA")).asString();
    a.PostedOnly = Zakres.TylkoZaks;
    a.DateFrom = Zakres.DataOd;
    a.DateTo = Zakres.DataDo;
    a.Currency = QStringLiteral("PLN");
    a.BoWn = Bo.Wn;
    a.BoMa = Bo.Ma;
    a.PrzedWn = Sumy.PrzedWn;
    a.PrzedMa = Sumy.PrzedMa;
    a.OkresWn = Sumy.OkresWn;
    a.OkresMa = Sumy.OkresMa;
    // The months go by address. The table belongs to this window and is refilled by the next
    // ComputeKonto.
    a.Months = &mtbMiesiace;
    ShowObrotyMies(a);
}

// Adds up the marked entries among those the filter lets through. Marked rows with 100 and 50 in
// KWOTAWN and 30 in KWOTAMA give 150 and 30; with nothing marked both sums are 0.
void TfrmBrowseZapisySeria::Sumuj()
{
    double wn = 0, ma = 0;
    {
        // The grid stays still while the loop walks the list. The block ends before the result is
        // shown, so the grid is live again and back on its row by then.
        db::ControlsDisabled quiet(qryZapisy);
        const db::Dataset::Bookmark mark = qryZapisy.bookmark();
        for (qryZapisy.first(); !qryZapisy.eof(); qryZapisy.next()) {
            if (!bstZapisy->GetSelected(qryZapisy.fieldByName(QStringLiteral("ID")).asInt())) continue;
            wn += qryZapisy.fieldByName(QStringLiteral("KWOTAWN")).asDouble();
            ma += qryZapisy.fieldByName(QStringLiteral("KWOTAMA")).asDouble();
        }
        if (qryZapisy.bookmarkValid(mark)) qryZapisy.gotoBookmark(mark);
    }
    ShowObrotyZapisow(wn, ma);
}

void TfrmBrowseZapisySeria::Drukuj()
{
    if (AskYesNo(
            QStringLiteral("Uwaga! To zestawienie jest kierowane wprost do druku, z pominięciem podglądu.\r\n"
                           "Czy kontynuować?")) != mrYes)
        return;
    // With no account marked the whole series is printed; a single mark is enough to limit the run
    // to marked accounts.
    const bool anyMarked = bstKonta->AnyWithState(true);
    const int remembered = qryKonta.fieldByName(QStringLiteral("ID")).asInt();
    // Each account's postings are read into the lower list in turn while the
    // progress box lets the windows repaint: that grid leaves its list meanwhile,
    // so that it never reads a row of another account or one no longer there.
    widgets::GridDetached detached(dbgZapisy);
    db::ControlsDisabled quietKonta(qryKonta);
    db::ControlsDisabled quietZapisy(qryZapisy);
    // The loop moves qryKonta and sets Konto itself, so kontoChanged must not react to those moves
    // and refilter in the middle of a statement.
    sledzKonto_ = false;
    TProgressBox progress;
    progress.Caption = QStringLiteral("Drukowanie zestawienia");
    progress.CanCancel = true;
    progress.Max = qryKonta.recordCount();
    progress.Show();
    try {
        // Cancelling is noticed between accounts, so the statement already begun is finished
        // first.
        for (qryKonta.first(); !qryKonta.eof() && !progress.Cancelled(); qryKonta.next()) {
            if (anyMarked && !bstKonta->GetSelected(qryKonta.fieldByName(QStringLiteral("ID")).asInt()))
                continue;
            Konto = qryKonta.fieldByName(QStringLiteral("NUMER")).asString();
            progress.Info = QStringLiteral("Drukuję zestawienie dla konta: ") + Konto;
            progress.StepIt();
            // Has to follow the assignment of Konto and precede the filling of p. It also leaves
            // qryZapisy filtered to this account and range, which is the list printed below.
            ComputeKonto();
            TZapisyKontaPrint p;
            p.ShowPreview = false;
            p.AccountText = Konto;
            p.AccountName = qryKonta.fieldByName(QStringLiteral("NAZWA")).asString();
            p.DateFrom = Zakres.DataOd;
            p.DateTo = Zakres.DataDo;
            p.PostedOnly = Zakres.TylkoZaks;
            p.Currency = QStringLiteral("PLN");
            p.BoWn = Bo.Wn;
            p.BoMa = Bo.Ma;
            p.PrzedWn = Sumy.PrzedWn;
            p.PrzedMa = Sumy.PrzedMa;
            PrintZapisyKonta(p, qryZapisy);
        }
    } catch (const std::exception& e) {
        // An error ends the series, but the steps below still run, so the tracking of the account
        // and the user's position are brought back.
        widgets::reportDataError(e);
    }
    sledzKonto_ = true;
    progress.Close();
    qryKonta.locate(QStringLiteral("ID"), remembered);
    // Konto may hold the last printed number. If that is also the remembered account, kontoChanged
    // would return early, so it is cleared to force a fresh filter, which also sets filtrDat_
    // again.
    Konto.clear();
    kontoChanged();
}

void TfrmBrowseZapisySeria::Eksport()
{
    try {
        // The focused grid decides what is exported. Unless the account grid has the focus, the
        // entries of the current account go out.
        if (dbgKonta->hasFocus())
            ExportGridColumnsToText(qryKonta, dbgKonta->columns(), QStringLiteral("SeriaKont.txt"), this);
        else
            ExportGridColumnsToText(qryZapisy, dbgZapisy->columns(), QStringLiteral("ZapisyKonta.txt"), this);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void ShowZapisySeria()
{
    // Only one such window may exist. The QPointer turns null by itself when the window is
    // destroyed, which makes the command available again.
    if (frmBrowseZapisySeria) {
        ShowInformation(kJuzIstnieje);
        CreateMdiForm(frmBrowseZapisySeria);
        return;
    }
    std::unique_ptr<TfrmZapisySeria> dialog;
    {
        widgets::WaitCursor wait;
        dialog = std::make_unique<TfrmZapisySeria>();
    }
    if (dialog->showModal() != mrOk) return;
    // The arguments and the group name are copied out before the dialog is destroyed, because Open
    // needs them afterwards.
    const TZapisySeriaArgs args = dialog->Args();
    const QString nazwa = dialog->edtGrupa->text();
    dialog.reset();
    if (!CreateMdiForm(frmBrowseZapisySeria)) return;
    TfrmBrowseZapisySeria* window = frmBrowseZapisySeria;
    bool found = false;
    try {
        widgets::WaitCursor wait;
        found = window->Open(args, nazwa);
    } catch (const std::exception& e) {
        // A window that failed to load is deleted before the error is shown; this also empties
        // frmBrowseZapisySeria, so the next call starts afresh.
        delete window;
        widgets::reportDataError(e);
        return;
    }
    if (!found) {
        delete window;
        ShowInformation(QStringLiteral("Nie znaleziono kont o podanych parametrach."));
        return;
    }
    // The window is shown only after both queries have loaded. The two lists run in parallel:
    // dsKonta goes with qryKonta and dsZapisy with qryZapisy.
    ShowMdiChildWithDataSets(window, {window->dsKonta, window->dsZapisy},
                             {&window->qryKonta, &window->qryZapisy});
}
