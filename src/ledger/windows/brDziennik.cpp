// The journal of postings, its criteria dialog and printout; see brDziennik.h.
#include "ledger/windows/brDziennik.h"

#include "app/DateUtils.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "documents/windows/dlgObroty.h"
#include "ledger/DMKsiegi.h"
#include "ledger/LedgerFormats.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgerkit;

// Shows the postings journal by stored or newly entered criteria, sums the marked postings and
// prints or exports the list. TfrmFiltrDziennik turns its controls into a TFltDziennik record,
// ExecuteFiltrDziennik builds the TDziennikWarunek condition from it, and
// TfrmDziennik::ApplyFilter applies that condition to the query in DMKsiegi, which the window uses
// but does not own. The window's Filtr record has to be set before ApplyFilter, because the sort
// order is taken from it; the grid colouring and the printout headings read it too. Marks are kept
// in bstDziennik by ID_DEK, and summing and printing walk the whole query and test each posting's
// id against them.
QPointer<TfrmDziennik> frmDziennik;

namespace {

// The table name is put into the SQL text itself, since a table name cannot be bound as a
// parameter. Pass only fixed names, as both calls in the dialog's constructor do.
void fillMarkers(QComboBox* combo, const QString& table)
{
    // The blank first entry carries 0, so "no marker" reads as 0 through currentData().toInt(),
    // the same value an unset choice gives.
    combo->addItem(QString(), 0);
    db::Query q;
    q.setDatabaseName(QStringLiteral("dbFirmRok"));
    q.setSql(QStringLiteral("select ID, NAZWA, OPIS from %1 order by NAZWA").arg(table));
    q.open();
    for (q.first(); !q.eof(); q.next())
        combo->addItem(q.fieldByName(QStringLiteral("NAZWA")).asString() + QStringLiteral("  ") +
                           q.fieldByName(QStringLiteral("OPIS")).asString(),
                       int(q.fieldByName(QStringLiteral("ID")).asInt()));
}

} // namespace

// ---- the dialog -------------------------------------------------------------------

TfrmFiltrDziennik::TfrmFiltrDziennik(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("FLTDZIENNIK"))
{
    setObjectName(QStringLiteral("frmFiltrDziennik"));
    setWindowTitle(QStringLiteral("Kryteria wyboru dokumentów"));
    // The order in this constructor matters: controls are created and given defaults, then the
    // lists are filled, then signals are connected, and only at the end are the stored choices
    // restored over the defaults.
    setKeyPreview(true);

    auto* grpDaty = new QGroupBox(QStringLiteral("Data ujęcia w księgach:"), this);
    detOd = dateEdit(grpDaty, "detOd");
    detDo = dateEdit(grpDaty, "detDo");
    ckbWszystkie = new QCheckBox(QStringLiteral("Wszystkie"), grpDaty);
    ckbWszystkie->setObjectName(QStringLiteral("ckbWszystkie"));
    // This default holds when nothing has been stored yet; it is set before the toggled signal is
    // connected, so enableDates does not run from here.
    ckbWszystkie->setChecked(true);
    auto button = [grpDaty](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), grpDaty);
        b->setObjectName(QLatin1String(name));
        // Keeps the period buttons from becoming the default button that Enter would press in
        // place of confirming the dialog.
        b->setAutoDefault(false);
        return b;
    };
    btnRokObr = button("btnRokObr", "Rok obrachunkowy");
    btnRokKal = button("btnRokKal", "Rok kalendarzowy");
    btnTydzien = button("btnTydzien", "Tydzień");
    btnMiesiac = button("btnMiesiac", "Miesiąc");
    btnDzien = button("btnDzien", "Dzień");
    auto* daty = new QGridLayout(grpDaty);
    daty->addWidget(new QLabel(QStringLiteral("Od:"), grpDaty), 0, 0);
    daty->addWidget(detOd, 0, 1);
    daty->addWidget(new QLabel(QStringLiteral("Do:"), grpDaty), 0, 2);
    daty->addWidget(detDo, 0, 3);
    daty->addWidget(ckbWszystkie, 0, 4);
    int c = 0;
    for (QPushButton* b : {btnRokObr, btnRokKal, btnTydzien, btnMiesiac, btnDzien})
        daty->addWidget(b, 1, c++);

    edtSymbol = chooserEdit(this, "edtSymbol", 3, edtSymbolButton);
    edtOperator = new QLineEdit(this);
    edtOperator->setObjectName(QStringLiteral("edtOperator"));
    edtOperator->setMaxLength(8);
    auto* grpZaksBox = new QGroupBox(QStringLiteral("Znacznik zaksięgowania"), this);
    rbWszystkie = new QRadioButton(QStringLiteral("Wszystkie"), grpZaksBox);
    rbWszystkie->setObjectName(QStringLiteral("rbWszystkie"));
    rbZaksiegowane = new QRadioButton(QStringLiteral("Zaksięgowane"), grpZaksBox);
    rbZaksiegowane->setObjectName(QStringLiteral("rbZaksiegowane"));
    rbNiezaksiegowane = new QRadioButton(QStringLiteral("Niezaksięgowane"), grpZaksBox);
    rbNiezaksiegowane->setObjectName(QStringLiteral("rbNiezaksiegowane"));
    // The group makes the three radio buttons one stored choice with ids 0 to 2. Filtr() reads the
    // radio buttons themselves and not these ids, so a new button needs a branch there as well.
    grpZaks = new QButtonGroup(this);
    grpZaks->addButton(rbWszystkie, 0);
    grpZaks->addButton(rbZaksiegowane, 1);
    grpZaks->addButton(rbNiezaksiegowane, 2);
    rbWszystkie->setChecked(true);
    auto* zaks = new QHBoxLayout(grpZaksBox);
    for (QRadioButton* r : {rbWszystkie, rbZaksiegowane, rbNiezaksiegowane})
        zaks->addWidget(r);
    edtWaluta = chooserEdit(this, "edtWaluta", 3, edtWalutaButton);
    edtKwotaOd = new QLineEdit(this);
    edtKwotaOd->setObjectName(QStringLiteral("edtKwotaOd"));
    edtKwotaDo = new QLineEdit(this);
    edtKwotaDo->setObjectName(QStringLiteral("edtKwotaDo"));
    cbxSortuj = new QComboBox(this);
    cbxSortuj->setObjectName(QStringLiteral("cbxSortuj"));
    const QList<TDziennikSort>& sorts = DziennikSorts();
    // Outside marker mode the last sort order is left out: a list of six would give items 0 to 4.
    // Only the tail may be dropped, because Filtr() uses the combo index directly as an index into
    // DziennikSorts(); skipping an entry in the middle would shift all those after it.
    for (int i = 0; i < sorts.size() - (TestZnaczniki ? 0 : 1); ++i)
        cbxSortuj->addItem(sorts[i].Item);
    cbxSortuj->setCurrentIndex(0);
    cbxZnacznik = new QComboBox(this);
    cbxZnacznik->setObjectName(QStringLiteral("cbxZnacznik"));
    cbxGrupaZnacznikow = new QComboBox(this);
    cbxGrupaZnacznikow->setObjectName(QStringLiteral("cbxGrupaZnacznikow"));
    // Both marker combos exist in either mode, because the settings store and the hide calls below
    // use them, but their tables are queried only in marker mode.
    if (TestZnaczniki) {
        fillMarkers(cbxZnacznik, QStringLiteral("R00043QZ"));
        fillMarkers(cbxGrupaZnacznikow, QStringLiteral("R00042QZ"));
    }
    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only the cancel button gets a modal result of its own. btnOK goes through Zapisz(), which
    // has to check the amounts and store the choices before the dialog closes.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* kwoty = new QHBoxLayout;
    kwoty->addWidget(new QLabel(QStringLiteral("od:"), this));
    kwoty->addWidget(edtKwotaOd);
    kwoty->addWidget(new QLabel(QStringLiteral("do:"), this));
    kwoty->addWidget(edtKwotaDo);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Symbol dokumentu:"), edtSymbol);
    form->addRow(QStringLiteral("Operator:"), edtOperator);
    form->addRow(grpZaksBox);
    form->addRow(QStringLiteral("Waluta:"), edtWaluta);
    form->addRow(QStringLiteral("Kwota:"), kwoty);
    form->addRow(QStringLiteral("Sortuj według:"), cbxSortuj);
    if (TestZnaczniki) {
        form->addRow(QStringLiteral("Znacznik:"), cbxZnacznik);
        form->addRow(QStringLiteral("Grupa znaczników:"), cbxGrupaZnacznikow);
    } else {
        // The combos are children of the dialog but sit in no layout here, so without hiding they
        // would appear over the other controls in the top left corner.
        cbxZnacznik->hide();
        cbxGrupaZnacznikow->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpDaty);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    // The date edits are only disabled, not cleared, so the dates come back into use when the box
    // is unticked.
    auto enableDates = [this] {
        detOd->setEnabled(!ckbWszystkie->isChecked());
        detDo->setEnabled(!ckbWszystkie->isChecked());
    };
    connect(ckbWszystkie, &QCheckBox::toggled, this, enableDates);
    // The fiscal year comes from CurrentRok, whereas the calendar year, week, month and day
    // buttons below start from today's date. The two year buttons therefore differ when the fiscal
    // year is not the calendar year or when an earlier year is open.
    connect(btnRokObr, &QPushButton::clicked, this,
            [this] { setDates(CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date()); });
    connect(btnRokKal, &QPushButton::clicked, this, [this] {
        QDate a, b;
        YearRange(QDate::currentDate(), a, b);
        setDates(a, b);
    });
    connect(btnTydzien, &QPushButton::clicked, this, [this] {
        QDate a, b;
        WeekRange(QDate::currentDate(), a, b);
        setDates(a, b);
    });
    connect(btnMiesiac, &QPushButton::clicked, this, [this] {
        QDate a, b;
        MonthRange(QDate::currentDate(), a, b);
        setDates(a, b);
    });
    connect(btnDzien, &QPushButton::clicked, this,
            [this] { setDates(QDate::currentDate(), QDate::currentDate()); });
    // textEdited is emitted for the user's typing and not for setText, so the handler does not
    // call itself. Text that is already upper case is left alone, because setText would move the
    // cursor to the end at each keystroke.
    connect(edtOperator, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) edtOperator->setText(t.toUpper());
    });
    // An empty result from the chooser keeps the symbol already in the edit; the currency chooser
    // below works the same way.
    connect(edtSymbolButton, &QAction::triggered, this, [this] {
        const QString symbol = chooseSymbol();
        if (!symbol.isEmpty()) edtSymbol->setText(symbol);
    });
    connect(edtWalutaButton, &QAction::triggered, this, [this] {
        const QString kod = chooseWaluta();
        if (!kod.isEmpty()) edtWaluta->setText(kod);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { Zapisz(); });
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };

    // A control takes part in storing and restoring only when it is added here. A new criterion
    // that is missing from this list would return to its default each time, also when the journal
    // opens without asking.
    for (QLineEdit* e : {edtSymbol, edtOperator, edtWaluta, edtKwotaOd, edtKwotaDo})
        ustawienia_.add(e);
    ustawienia_.add(ckbWszystkie);
    ustawienia_.add(detOd);
    ustawienia_.add(detDo);
    // The button group is given no object name in this constructor, so it gets an explicit key.
    // Changing the key would lose the users' stored choice.
    ustawienia_.add(grpZaks, QStringLiteral("rgrZaks"));
    ustawienia_.add(cbxSortuj);
    ustawienia_.add(cbxZnacznik);
    ustawienia_.add(cbxGrupaZnacznikow);
    // Comes after the combos are filled, so that a stored choice has its item to select.
    ustawienia_.Restore();
    // Called directly because toggled is emitted only on a change: when the restored box stays
    // ticked as set above, no signal arrives and the date edits would remain enabled.
    enableDates();
}

void TfrmFiltrDziennik::setDates(const QDate& from, const QDate& to)
{
    setDate(detOd, from);
    setDate(detDo, to);
}

TFltDziennik TfrmFiltrDziennik::Filtr() const
{
    TFltDziennik f;
    f.WszystkieDaty = ckbWszystkie->isChecked();
    f.DataOd = dateOf(detOd);
    f.DataDo = dateOf(detDo);
    // Z stands for posted, N for not posted and W for all. W is also the result when no radio
    // button is checked.
    f.Zaks = rbZaksiegowane->isChecked() ? u'Z' : rbNiezaksiegowane->isChecked() ? u'N' : u'W';
    f.Symbol = edtSymbol->text();
    f.Operator = edtOperator->text();
    // The two flags tell an empty edit from a typed 0, which the amounts alone cannot do. With
    // "100" in the lower edit and nothing in the upper one, KwotaOdPodana and CzyKwoty are true
    // and KwotaDoPodana is false.
    f.KwotaOdPodana = !edtKwotaOd->text().trimmed().isEmpty();
    f.KwotaDoPodana = !edtKwotaDo->text().trimmed().isEmpty();
    f.CzyKwoty = f.KwotaOdPodana || f.KwotaDoPodana;
    f.KwotaOd = sys::parseAmount(edtKwotaOd->text());
    f.KwotaDo = sys::parseAmount(edtKwotaDo->text());
    f.Waluta = edtWaluta->text();
    // Outside marker mode the combos are empty and hidden, so the record keeps its initial marker
    // values.
    if (TestZnaczniki) {
        f.Znacznik = cbxZnacznik->currentData().toInt();
        f.GrupaZnacznikow = cbxGrupaZnacznikow->currentData().toInt();
    }
    f.SortIndex = cbxSortuj->currentIndex();
    const QList<TDziennikSort>& sorts = DziennikSorts();
    // The index is checked because a combo without a selection returns -1; the sort field is then
    // empty.
    f.SortField = f.SortIndex >= 0 && f.SortIndex < sorts.size() ? sorts[f.SortIndex].SortField : QString();
    return f;
}

// Confirms the dialog. A wrong amount brings a message but does not keep the dialog open: the
// choices are stored and the result is mrOk in either case.
void TfrmFiltrDziennik::Zapisz()
{
    // Text that is no number is told; the filter then takes the edit's value.
    bool ok = true;
    if (!edtKwotaOd->text().trimmed().isEmpty()) sys::parseAmount(edtKwotaOd->text(), &ok);
    if (!ok) ShowInformation(QStringLiteral("Kwota minimalna nie została prawidłowo podana!"));
    // Reset because the second parse is skipped for an empty edit. With "abc" as the lower amount
    // and no upper one, the false left from the first check would otherwise also report the upper
    // amount.
    ok = true;
    if (!edtKwotaDo->text().trimmed().isEmpty()) sys::parseAmount(edtKwotaDo->text(), &ok);
    if (!ok) ShowInformation(QStringLiteral("Kwota maksymalna nie została prawidłowo podana!"));
    ustawienia_.Store();
    setModalResult(mrOk);
}

bool ExecuteFiltrDziennik(TDziennikWarunek& Warunek, TFltDziennik& Filtr, bool Ask)
{
    // The constructor restores the stored choices, so without Ask the dialog serves as a reader of
    // the settings and is never shown.
    TfrmFiltrDziennik dialog;
    // Returning before either output is written is what leaves the caller's record and condition
    // untouched on cancel.
    if (Ask && dialog.showModal() != mrOk) return false;
    Filtr = dialog.Filtr();
    Warunek = BuildDziennikWarunek(Filtr, TestZnaczniki);
    return true;
}

// ---- the window -------------------------------------------------------------------

TfrmDziennik::TfrmDziennik(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmDziennik"));
    setWindowTitle(QStringLiteral("Dziennik"));
    setKeyPreview(true);
    // The tool buttons get their handlers here; the menu actions for the same tools are added
    // further down through toolRow, so the grid tools have to be built first.
    buildGridTools({{Tool::UnmarkAll, sbnOdznacz, "sbnOdznacz"},
                    {Tool::MarkAll, sbnZaznacz, "sbnZaznacz"},
                    {Tool::MarkCurrent, sbnZaznaczBiezacy, "sbnZaznaczBiezacy",
                     QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji w tabeli (Spacja)")},
                    {Tool::Filter, sbnFiltr},
                    {Tool::Export, sbnEksport},
                    {Tool::Search, sbnSzukaj},
                    {Tool::Print, sbnDrukuj},
                    {Tool::Help, sbnPomoc}},
                   {.exportFile = [this] { Eksport(); },
                    .filter = [this] { FiltrClick(); },
                    .print = [this] { Drukuj(); },
                    .help = [] { ShowProgramHelp(); }});
    btnSumuj = addButton(QStringLiteral("&Sumuj"), QStringLiteral("btnSumuj"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));

    bstDziennik = new TBitSelect(this);
    bstDziennik->setObjectName(QStringLiteral("bstDziennik"));
    dsDziennik = new widgets::DataSourceComponent(this, QStringLiteral("dsDziennik"));
    dbgDziennik = new TDBGridSel(this);
    dbgDziennik->setObjectName(QStringLiteral("dbgDziennik"));
    dbgDziennik->setDataSource(dsDziennik);
    // Marks are held by the value of ID_DEK and not by row position, so they do not depend on the
    // sort order. Sumuj() and the printout look them up by the same field; changing it here means
    // changing it there.
    dbgDziennik->Selecting().setBitSelect(bstDziennik);
    dbgDziennik->Selecting().setField(QStringLiteral("ID_DEK"));
    dbgDziennik->Selecting().setActive(true);
    dbgDziennik->setColumns({{QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
                             {QStringLiteral("DATAOPERACJI"), QStringLiteral("DATA OPER"), 80},
                             {QStringLiteral("SYMBOL"), QString(), 50},
                             {QStringLiteral("NUMER"), QString(), 110},
                             {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOW"), 110},
                             {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOWODU"), 80},
                             {QStringLiteral("ZAKS"), QString(), 40},
                             {QStringLiteral("KONTOWN"), QStringLiteral("KONTO WN"), 100},
                             {QStringLiteral("KONTOMA"), QStringLiteral("KONTO MA"), 100},
                             {QStringLiteral("KWOTA"), QString(), 110},
                             {QStringLiteral("KWOTAWAL"), QStringLiteral("KWOTA WAL"), 110},
                             {QStringLiteral("OPIS"), QString(), 200},
                             {QStringLiteral("IDKS"), QStringLiteral("NR DZIENNIKA GŁ"), 80},
                             {QStringLiteral("NAZWA"), QStringLiteral("ZNACZNIK"), 80, TestZnaczniki}});
    // The sort field is given as a function, so the grid reads the current Filtr when it paints.
    // That is why FiltrClick() only has to repaint the viewport after changing the record.
    colourGrid(dbgDziennik, [this] { return Filtr.SortField; },
               {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")});
    setToolsGrid(dbgDziennik);

    pmnDziennik = new QMenu(this);
    listkit::ActionTable& table = makeActions(pmnDziennik);
    // Printing needs an open query with at least one row, and both are tested because the query is
    // not yet open while the window is being built.
    const auto rows = [this] { return Query().isActive() && !Query().isEmpty(); };
    miZamknij = table.add(closeRow(btnZamknij));
    // Summing is enabled by marks alone, with no look at the rows; Sumuj() itself counts just the
    // marked postings present in the list.
    miSumuj = table.add({.name = "miSumuj",
                         .caption = QStringLiteral("S&umuj"),
                         .run = [this] { Sumuj(); },
                         .enabledWhen = [this] { return bstDziennik->AnyWithState(true); },
                         .buttons = {btnSumuj}});
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    miEksport = table.add(toolRow(Tool::Export));
    miFiltr = table.add(toolRow(Tool::Filter));
    miDruk = table.add(toolRow(Tool::Print, rows));
    enterOpensMenu(dbgDziennik, pmnDziennik);
    // Marking rows and moving to another row both change what the actions allow, so each refreshes
    // them. The destructor clears both callbacks again.
    dbgDziennik->onSelectDone = [this] { updateActions(); };
    dbgDziennik->datasetModel()->onCurrentRowChanged = [this](int) { updateActions(); };

    auto* top = new QHBoxLayout;
    for (QWidget* w : gridTools())
        top->addWidget(w);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgDziennik, 1);
    layout->addLayout(buttonRow({btnSumuj, btnZamknij}));

    apsKolumny = new TAutoPropertiesStore(this);
    apsKolumny->setObjectName(QStringLiteral("apsKolumny"));
    apsKolumny->setIniSection(QStringLiteral("DZIENNIK"));
    apsKolumny->items().Add(dbgDziennik, {QStringLiteral("Columns")});
    // The settings are kept per user, firm and fiscal year. Without a user or a firm the store is
    // not set up at all, hence the file name check when the window closes.
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsKolumny, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    apsKolumny->setActive(false);
    // Outside marker mode the marker column stays hidden whatever was stored.
    if (!TestZnaczniki) {
        // This is a copy of the grid's columns, so the change takes effect only through
        // setColumns. It has to follow the setup of the store above, which could otherwise bring a
        // stored visible column back.
        QList<widgets::GridColumn> columns = dbgDziennik->columns();
        for (widgets::GridColumn& c : columns)
            if (c.fieldName == QLatin1String("NAZWA")) c.visible = false;
        dbgDziennik->setColumns(columns);
    }
    onClose = [this](widgets::CloseAction& action) {
        // Column settings are saved here, at closing, and only when the store has a file to write
        // to.
        if (!apsKolumny->iniFileName().isEmpty()) apsKolumny->SaveProperties();
        CloseMdiChild(action, frmDziennik);
    };
}

TfrmDziennik::~TfrmDziennik()
{
    // The callbacks are cleared first, so that nothing set off by detaching the data can call
    // updateActions() on a window being destroyed. The query then has to be released from
    // dsDziennik, because it belongs to DMKsiegi and outlives the window.
    dbgDziennik->onSelectDone = nullptr;
    dbgDziennik->datasetModel()->onCurrentRowChanged = nullptr;
    dbgDziennik->setDataSource(nullptr);
    dsDziennik->setDataSet(nullptr);
}

// Returns the data module's own query, not a copy. Moving its cursor or reopening it affects
// whatever else uses it, so methods here that walk the rows put the cursor back afterwards or
// leave that to their caller.
db::Query& TfrmDziennik::Query() const
{
    return DMKsiegi->qryDziennik;
}

// Takes the condition as a parameter but the sort order from the Filtr member, so the member must
// already hold the record that the condition was built from.
void TfrmDziennik::ApplyFilter(const TDziennikWarunek& Warunek)
{
    widgets::WaitCursor wait;
    ApplyDziennikWarunek(Query(), Warunek, Filtr.SortIndex);
    // The filter button shows as active only when the condition has SQL text, so choices that
    // restrict nothing leave it inactive.
    sbnFiltr->setActive(!Warunek.Sql.isEmpty());
    updateActions();
}

void TfrmDziennik::FiltrClick()
{
    TDziennikWarunek warunek;
    TFltDziennik filtr;
    if (!ExecuteFiltrDziennik(warunek, filtr, true)) return;
    // The record is taken over before ApplyFilter(), which reads the sort index from it; the other
    // way round the list would be opened in the previous order.
    Filtr = filtr;
    dbgDziennik->viewport()->update();
    ApplyFilter(warunek);
}

void TfrmDziennik::updateActions()
{
    actions().refresh();
}

// Adds KWOTA to a side when the posting has an account on that side. A posting of 100 with both
// accounts and one of 50 with only KONTOWN give Wn 150 and Ma 100. The sums are always in KWOTA,
// also when the list is filtered by a currency.
void TfrmDziennik::Sumuj()
{
    db::Query& q = Query();
    double wn = 0, ma = 0;
    {
        // Keeps the grid from following the cursor through every row. The block ends before the
        // result is shown, so the grid is live again and back on its row by then.
        db::ControlsDisabled quiet(q);
        const db::Dataset::Bookmark mark = q.bookmark();
        for (q.first(); !q.eof(); q.next()) {
            if (!bstDziennik->GetSelected(q.fieldByName(QStringLiteral("ID_DEK")).asInt())) continue;
            const double kwota = q.fieldByName(QStringLiteral("KWOTA")).asDouble();
            if (!q.fieldByName(QStringLiteral("KONTOWN")).asString().isEmpty()) wn += kwota;
            if (!q.fieldByName(QStringLiteral("KONTOMA")).asString().isEmpty()) ma += kwota;
        }
        if (q.bookmarkValid(mark)) q.gotoBookmark(mark);
    }
    ShowObrotyZapisow(wn, ma);
}

void TfrmDziennik::Drukuj()
{
    // Errors are caught here because the method runs from a button or menu handler, and exceptions
    // must not pass through Qt's event loop.
    try {
        PrintDziennikWybrane(Query(), *bstDziennik, Filtr);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void TfrmDziennik::Eksport()
{
    try {
        ExportGridColumnsToText(Query(), dbgDziennik->columns(), QStringLiteral("Dziennik.txt"), this);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void ShowDziennik()
{
    // The global pointer is filled by CreateMdiForm; when it returns false there is no new window
    // to load and nothing more is done.
    if (!CreateMdiForm(frmDziennik)) return;
    TfrmDziennik* window = frmDziennik;
    TDziennikWarunek warunek;
    try {
        // The window opens with the stored criteria and without asking. They go straight into
        // window->Filtr, so the record is in place when ApplyFilter() runs.
        if (ExecuteFiltrDziennik(warunek, window->Filtr, false)) window->ApplyFilter(warunek);
    } catch (const std::exception& e) {
        // The window has not been shown yet, so it is simply deleted; frmDziennik is a QPointer
        // and turns null by itself, which lets a later call create the window anew.
        delete window;
        widgets::reportDataError(e);
        return;
    }
    ShowMdiChildWithDataSets(window, {window->dsDziennik}, {&window->Query()});
}

// ---- printout ---------------------------------------------------------------------

std::unique_ptr<report::Report> CreateDziennikWybraneRep(db::Dataset& List, TBitSelect& Selection,
                                                         const TFltDziennik& Filtr)
{
    // A first pass counts the rows before the report is built. Marks are counted over the list and
    // not asked of Selection, so marks on postings outside the current list do not turn on the
    // marked-only printout. The pass leaves the cursor at the end; the caller restores it.
    int marked = 0;
    int rows = 0;
    {
        db::ControlsDisabled quiet(List);
        for (List.first(); !List.eof(); List.next()) {
            ++rows;
            if (Selection.GetSelected(List.fieldByName(QStringLiteral("ID_DEK")).asInt())) ++marked;
        }
    }
    const bool onlyMarked = marked > 0;
    // The number of rows expected on paper: of 12 rows with 3 marked it is 3, with none marked it
    // is 12. The summary band compares the printed count with it.
    const int toPrint = onlyMarked ? marked : rows;
    TRepFrame f(onlyMarked ? QStringLiteral("Lista zaznaczonych zapisów")
                           : QStringLiteral("Lista wybranych zapisów"));
    f.rep->dataset = &List;
    SetReportDataSet(*f.rep, &List);
    // An empty currency and PLN both print KWOTA; another code, such as EUR, prints KWOTAWAL. The
    // detail column and the page sums use the same kwotaField, so they agree.
    const bool waluta = !Filtr.Waluta.isEmpty() && Filtr.Waluta != QLatin1String("PLN");
    const QString kwotaField = waluta ? QStringLiteral("KWOTAWAL") : QStringLiteral("KWOTA");

    const QList<TDziennikSort>& sorts = DziennikSorts();
    auto header = [&](const char* name, const QString& text, double x, double w) {
        f.label(f.header, QLatin1String(name), text, x, f.y, w);
    };
    header("qrlSortowanie",
           QStringLiteral("Sortowanie według: ") + (Filtr.SortIndex >= 0 && Filtr.SortIndex < sorts.size()
                                                        ? sorts[Filtr.SortIndex].PrintText
                                                        : QString()),
           0, 90);
    header("qrlZaks",
           Filtr.Zaks == u'N'   ? QStringLiteral("Wyłącznie dokumenty niezaksięgowane")
           : Filtr.Zaks == u'Z' ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                                : QStringLiteral("Wszystkie dokumenty"),
           100, 90);
    // Headings come in pairs at x 0 and 100 on one line, and f.y moves on only after the pair. A
    // label added after this step belongs to the next line.
    f.y += 4;
    // A missing date is printed as the matching limit of the fiscal year.
    const QDate od = Filtr.DataOd.isValid() ? Filtr.DataOd : CurrentRok.PoczRoku.date();
    const QDate doo = Filtr.DataDo.isValid() ? Filtr.DataDo : CurrentRok.KoniecRoku.date();
    header("qrlDaty",
           Filtr.WszystkieDaty ? QStringLiteral("Daty ujęcia w księgach : wszystkie")
                               : QStringLiteral("Daty ujęcia w księgach : od ") + dataText(od) +
                                     QStringLiteral(" do ") + dataText(doo),
           0, 90);
    header("qrlSymbol",
           QStringLiteral("Symbol dokumentu : ") +
               (Filtr.Symbol.isEmpty() ? QStringLiteral("wszystkie") : Filtr.Symbol),
           100, 90);
    f.y += 4;
    header("qrlOperator",
           QStringLiteral("Operator : ") +
               (Filtr.Operator.isEmpty() ? QStringLiteral("wszyscy") : Filtr.Operator),
           0, 60);
    header("qrlWaluta", QStringLiteral("Waluta : ") + (waluta ? Filtr.Waluta : QStringLiteral("PLN")), 65,
           30);
    if (Filtr.CzyKwoty)
        header("qrlKwoty",
               QStringLiteral("Kwoty od : ") + kwota(Filtr.KwotaOd) + QStringLiteral(" do ") +
                   kwota(Filtr.KwotaDo),
               100, 90);
    f.y += 5;
    // Left edges of the ten columns, shared by the titles and the fields. Each field has to end by
    // the next edge: NUMER starts at 8 and is 23 wide, ending at 31 before KONTOWN at 32, while
    // NUMERDOW ends exactly at 104. Widening one means moving those after it.
    const QList<double> x{0, 8, 32, 52, 72, 82, 104, 128, 138, 148};
    f.columnTitles({QStringLiteral("Sym."), QStringLiteral("Numer"), QStringLiteral("Konto Wn"),
                    QStringLiteral("Konto Ma"), QStringLiteral("D.Ks."), QStringLiteral("Numer dowodu"),
                    QStringLiteral("Kwota"), QStringLiteral("D.Op."), QStringLiteral("D.Dw."),
                    QStringLiteral("Opis")},
                   x, f.y);
    f.field(f.detail, QStringLiteral("SYMBOL"), x[0], 0, 8);
    f.field(f.detail, QStringLiteral("NUMER"), x[1], 0, 23);
    f.field(f.detail, QStringLiteral("KONTOWN"), x[2], 0, 20);
    f.field(f.detail, QStringLiteral("KONTOMA"), x[3], 0, 20);
    f.expr(f.detail, QStringLiteral("qreDataKs"), x[4], 0, 10, dzienMiesiac(&List, QStringLiteral("DATAKS")),
           report::HAlign::Center);
    f.field(f.detail, QStringLiteral("NUMERDOW"), x[5], 0, 22);
    // The field is renamed, so its name is the same whichever of the two amount fields it prints.
    f.field(f.detail, kwotaField, x[6], 0, 23, ledger::kMaskaSumy)->name = QStringLiteral("qrdKwota");
    f.expr(f.detail, QStringLiteral("qreDataOp"), x[7], 0, 10,
           dzienMiesiac(&List, QStringLiteral("DATAOPERACJI")), report::HAlign::Center);
    f.expr(f.detail, QStringLiteral("qreDataDow"), x[8], 0, 10,
           dzienMiesiac(&List, QStringLiteral("DATADOWODU")), report::HAlign::Center);
    f.field(f.detail, QStringLiteral("OPIS"), x[9], 0, 42);

    // The sums and the counter are shared pointers because the band handlers use them after this
    // function has returned.
    const std::shared_ptr<report::CarriedSums> sums = SumyStronDziennika(); // nothing before: from 0
    auto printed = std::make_shared<int>(0);
    // Reset at each start, since the same report may run more than once. A count left from an
    // earlier run would satisfy the end line's condition too early.
    f.rep->beforePrint = [printed] { *printed = 0; };
    // The handlers keep a pointer to Selection and a reference to List, so both must outlive the
    // report.
    TBitSelect* selection = &Selection;
    f.detail->beforePrint = [onlyMarked, selection, &List](bool& print) {
        if (onlyMarked && !selection->GetSelected(List.fieldByName(QStringLiteral("ID_DEK")).asInt()))
            print = false;
    };
    // Only rows that were really printed are counted and summed, so postings skipped for want of a
    // mark do not enter the page totals.
    f.detail->afterPrint = [sums, printed, &List, kwotaField](bool done) {
        if (!done) return;
        ++*printed;
        DodajZapisDoSum(*sums, List.fieldByName(QStringLiteral("KONTOWN")).asString(),
                        List.fieldByName(QStringLiteral("KONTOMA")).asString(),
                        List.fieldByName(kwotaField).asDouble());
    };
    f.label(f.footer, QStringLiteral("qrlWn"), QStringLiteral("Wn"), 110, 0.5, 30, true)->alignment =
        report::HAlign::Right;
    f.label(f.footer, QStringLiteral("qrlMa"), QStringLiteral("Ma"), 150, 0.5, 30, true)->alignment =
        report::HAlign::Right;
    // Starting from 0, pages with 100 and 50 on a side give for the second page 100 carried, 50
    // for the page and 150 in total.
    AddSumyWnMa(f, sums,
                {{report::SumLine::Carried, QStringLiteral("Z przeniesienia")},
                 {report::SumLine::Page, QStringLiteral("Suma strony")},
                 {report::SumLine::Running, QStringLiteral("Razem")}},
                4.5, 20, 88, 110, 150, 30);
    f.footerLines(17, [sums] { return sums->takePageCaption(); });
    // The end line under the last printed row.
    f.line(f.summary, QStringLiteral("qrsKoniec"), 0.2);
    f.summary->height = 1;
    // Drawn only once all expected rows are out, for example at 3 printed of 3.
    f.summary->beforePrint = [printed, toPrint](bool& print) { print = *printed >= toPrint; };
    report::hookCarriedSums(*f.rep, sums);
    // The end line may be left out, yet the page it would end on is the last one.
    f.summary->afterPrint = [sums](bool) { sums->markLastPage(); };
    SetReportMargins(*f.rep);
    // The report is a member of the local frame, so it is not moved implicitly and needs the
    // explicit std::move.
    return std::move(f.rep);
}

void PrintDziennikWybrane(db::Dataset& List, TBitSelect& Selection, const TFltDziennik& Filtr)
{
    // Building and printing both run through the list, so the user's row is remembered first. The
    // report is used up inside the block, while the grid is quiet, and the cursor goes back after
    // the block, so the grid shows the row again.
    const db::Dataset::Bookmark mark = List.bookmark();
    {
        db::ControlsDisabled quiet(List);
        PreviewOrPrint(CreateDziennikWybraneRep(List, Selection, Filtr));
    }
    if (List.bookmarkValid(mark)) List.gotoBookmark(mark);
}
