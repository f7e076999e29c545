// The journal statement, its dialog and printouts; see brZestDziennik.h.
#include "ledger/windows/brZestDziennik.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "ledger/LedgerFormats.h"
#include "ledger/windows/frmTxtRep.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/ComboBoxMonth.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgerkit;

// Shows the journal entries of one month in an MDI window and prints them as a page report or as a
// text report. ShowZestDziennik runs the dialog and passes its month, symbol and sort index to
// Open, which loads the entries and the sums from before the month. Both printouts walk that same
// open dataset and build their page totals on those earlier sums, adding each entry after it has
// been printed. The sort index ties the parts together: the dialog's combo, the query, the
// coloured column and the printed caption all refer to one position in ZestDziennikSorts.
QPointer<TfrmZestDziennik> frmZestDziennik;

// ---- the dialog -------------------------------------------------------------------

TfrmFiltrDziennikZest::TfrmFiltrDziennikZest(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("DZIENNIKZEST"))
{
    setObjectName(QStringLiteral("frmFiltrDziennikZest"));
    setWindowTitle(QStringLiteral("Wydruk Dziennika Głównego / częściowego"));
    setKeyPreview(true);
    cbxMiesiac = new TComboBoxMonth(this);
    cbxMiesiac->setObjectName(QStringLiteral("cbxMiesiac"));
    cbxMiesiac->FillMonths(CurrentRok.KoniecRoku.date(), CurrentRok.PoczRoku.date());
    // No month is chosen in advance. Unless Restore brings one back, Zatwierdz makes the user pick
    // it.
    cbxMiesiac->setCurrentIndex(-1);
    edtSymbol = chooserEdit(this, "edtSymbol", 3, edtSymbolButton);
    lblOpis = new QLabel(this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    cbxSortuj = new QComboBox(this);
    cbxSortuj->setObjectName(QStringLiteral("cbxSortuj"));
    // The items are added in list order, so the combo's index can be used directly as the index
    // into ZestDziennikSorts. Sorting or filtering the combo would break that link.
    for (const TDziennikSort& s : ZestDziennikSorts())
        cbxSortuj->addItem(s.Item);
    cbxSortuj->setCurrentIndex(0);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    connect(edtSymbolButton, &QAction::triggered, this, [this] {
        const QString symbol = chooseSymbol();
        // An empty answer from the chooser keeps the symbol already entered.
        if (!symbol.isEmpty()) edtSymbol->setText(symbol);
    });
    // The description follows each change of the symbol, typed or chosen. It is more than a hint:
    // ShowZestDziennik takes the label's text as the heading of the window and of both printouts.
    connect(edtSymbol, &QLineEdit::textChanged, this,
            [this](const QString& s) { lblOpis->setText(OpisDziennika(s)); });

    auto* symbol = new QHBoxLayout;
    symbol->addWidget(edtSymbol);
    symbol->addWidget(lblOpis, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Miesiąc:"), cbxMiesiac);
    form->addRow(QStringLiteral("Symbol:"), symbol);
    form->addRow(QStringLiteral("Sortuj według:"), cbxSortuj);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) {
        // An open month list keeps its keys; the dialog's own key handling waits until the list is
        // closed.
        if (cbxMiesiac->view() && cbxMiesiac->view()->isVisible()) return;
        HandleDialogKeys(this, key, m, leftControl_);
    };

    ustawienia_.add(cbxMiesiac);
    ustawienia_.add(edtSymbol);
    ustawienia_.add(cbxSortuj);
    // Runs after the months and sort items have been filled in, so that a remembered choice can
    // find its item.
    ustawienia_.Restore();
    // Set once by hand, because textChanged is not emitted when restoring leaves the symbol as it
    // was, for example empty.
    lblOpis->setText(OpisDziennika(edtSymbol->text()));
}

// Checks the month first and then the symbol, and puts the focus on the field that stopped it. The
// dialog closes with mrOk only when both checks pass.
void TfrmFiltrDziennikZest::Zatwierdz()
{
    // Must precede the reading of monthStart, so that the check works on the month the user has
    // just picked.
    cbxMiesiac->ApplySelection();
    if (!cbxMiesiac->monthStart().isValid()) {
        // Without a month nothing could open: the user is told why.
        ShowInformation(QStringLiteral("Trzeba wybrać miesiąc do zestawienia!"));
        cbxMiesiac->setFocus();
        return;
    }
    // An empty symbol is allowed and goes on to the query as it is; only a symbol that was filled
    // in has to exist.
    if (!edtSymbol->text().isEmpty() && !SymbolIstnieje(edtSymbol->text())) {
        ShowInformation(QStringLiteral("Dziennik o podanym symbolu nie istnieje."));
        edtSymbol->setFocus();
        return;
    }
    // Reached only by accepted values, so the next dialog never starts from an entry that was
    // refused here.
    ustawienia_.Store();
    setModalResult(mrOk);
}

// ---- the window -------------------------------------------------------------------

TfrmZestDziennik::TfrmZestDziennik(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmZestDziennik"));
    setWindowTitle(QStringLiteral("Dziennik Główny / częściowy"));
    setKeyPreview(true);
    qryZestDziennik.setName(QStringLiteral("qryZestDziennik"));
    // The format is set after every opening, when the fields of the result are there to be found.
    // A column absent from the result is skipped, because findField then gives null.
    qryZestDziennik.afterOpen = [](db::Dataset& ds) {
        for (const char* name : {"KWOTA", "KWOTAWAL"})
            if (db::Field* f = ds.findField(QLatin1String(name))) f->setDisplayFormat(ledger::kMaskaSiatki);
    };

    lblDaty = new QLabel(this);
    lblDaty->setObjectName(QStringLiteral("lblDaty"));
    lblDziennik = new QLabel(this);
    lblDziennik->setObjectName(QStringLiteral("lblDziennik"));
    buildGridTools(
        {{Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Search, sbnSzukaj},
         {Tool::Print, sbnDrukuj},
         {Tool::TextPrint, sbnDrukTekst},
         {Tool::Help, sbnPomoc}},
        {.exportFile = [this] { Eksport(); },
         .print = [this] { Drukuj(); },
         .textPrint = [this] { DrukTekstowy(); },
         .help = [] { ShowProgramHelp(); }});
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));

    dsDziennik = new widgets::DataSourceComponent(this, QStringLiteral("dsDziennik"));
    dbgDziennik = new TDBGridSel(this);
    dbgDziennik->setObjectName(QStringLiteral("dbgDziennik"));
    dbgDziennik->setDataSource(dsDziennik);
    dbgDziennik->setColumns({{QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
                             {QStringLiteral("DATAOPERACJI"), QStringLiteral("DATA OPER"), 80},
                             {QStringLiteral("SYMBOL"), QString(), 50},
                             {QStringLiteral("NUMER"), QString(), 110},
                             {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOW"), 110},
                             {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOW"), 80},
                             {QStringLiteral("ZAKS"), QString(), 40},
                             {QStringLiteral("KONTOWN"), QStringLiteral("KONTO WN"), 100},
                             {QStringLiteral("KONTOMA"), QStringLiteral("KONTO MA"), 100},
                             {QStringLiteral("KWOTA"), QString(), 110},
                             {QStringLiteral("KWOTAWAL"), QStringLiteral("KWOTA WAL"), 110},
                             {QStringLiteral("OPIS"), QString(), 200},
                             {QStringLiteral("IDKS"), QStringLiteral("NR DZIENNIKA GŁ"), 80}});
    // The sort column is passed as a function because it is still unknown here: Open sets
    // SortField long after the constructor has finished.
    colourGrid(dbgDziennik, [this] { return SortField; },
               {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")});
    setToolsGrid(dbgDziennik);

    pmnDziennik = new QMenu(this);
    listkit::ActionTable& table = makeActions(pmnDziennik);
    miZamknij = table.add(closeRow(btnZamknij));
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    miEksport = table.add(toolRow(Tool::Export));
    // The page printout is offered only for an open list with rows in it. The text printout below
    // carries no such condition.
    miDruk = table.add(
        toolRow(Tool::Print, [this] { return qryZestDziennik.isActive() && !qryZestDziennik.isEmpty(); }));
    miDrukTekst = table.add(toolRow(Tool::TextPrint));
    enterOpensMenu(dbgDziennik, pmnDziennik);

    dbgDziennik->datasetModel()->onCurrentRowChanged = [this](int) { updateActions(); };

    auto* top = new QHBoxLayout;
    auto* labels = new QFormLayout;
    labels->addRow(QStringLiteral("Okres:"), lblDaty);
    labels->addRow(QStringLiteral("Dziennik:"), lblDziennik);
    top->addLayout(labels, 1);
    for (QWidget* w : gridTools())
        top->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgDziennik, 1);
    layout->addLayout(buttonRow({btnZamknij}));
    // The global pointer is handed over on closing, the same one that ShowZestDziennik fills when
    // it creates the window.
    onClose = [](widgets::CloseAction& action) { CloseMdiChild(action, frmZestDziennik); };
}

// The grid and the data source are child widgets or objects that outlive the query member for a
// moment, so they are cut off from it here. The callback goes first, since detaching may itself
// change the current row.
TfrmZestDziennik::~TfrmZestDziennik()
{
    dbgDziennik->datasetModel()->onCurrentRowChanged = nullptr;
    dbgDziennik->setDataSource(nullptr);
    dsDziennik->setDataSet(nullptr);
}

// Takes over the dialog's choices, keeps them for the printouts and opens the query last. The
// members set here are what Drukuj and DrukTekstowy pass on, so a printout always describes the
// list on the screen. Errors are left to the caller.
void TfrmZestDziennik::Open(const QDate& St, const QDate& Fi, const QString& Period, const QString& Sym,
                            const QString& Desc, int Sort)
{
    DataSt = St;
    DataFi = Fi;
    PeriodText = Period;
    Symbol = Sym;
    Opis = Desc;
    SortIndex = Sort;
    lblDaty->setText(PeriodText);
    lblDziennik->setText(Symbol + QStringLiteral("   ") + Opis);
    PrepareZestDziennik(qryZestDziennik, DataSt, DataFi, Symbol, SortIndex);
    // Fills SumaWN and SumaMA with the turnover from before DataSt. For a March statement they
    // carry the earlier months, from which the printed cumulative totals go on.
    SumyPrzedMiesiacem(DataSt, Symbol, SumaWN, SumaMA);
    const QList<TDziennikSort>& sorts = ZestDziennikSorts();
    // An index outside the list, such as -1 from a combo without a selection, gives an empty field
    // name and so no sort column.
    SortField = SortIndex >= 0 && SortIndex < sorts.size() ? sorts[SortIndex].SortField : QString();
    qryZestDziennik.open();
}

void TfrmZestDziennik::updateActions()
{
    actions().refresh();
}

void TfrmZestDziennik::Drukuj()
{
    // With no entries there is nothing to print, and the method ends without a message.
    if (qryZestDziennik.isEmpty()) return;
    try {
        // The sums are passed with Ma before Wn. Both are plain doubles, so an exchanged pair
        // would compile and silently swap the two columns of totals.
        PrintZestDziennik(Opis, PeriodText, GetZamknietyCaption(DataFi), SortIndex, qryZestDziennik, SumaMA,
                          SumaWN);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void TfrmZestDziennik::DrukTekstowy()
{
    try {
        // Takes the same arguments in the same order as the page printout, so both show the same
        // heading and start from the same sums.
        PrintZestDziennikTxt(Opis, PeriodText, GetZamknietyCaption(DataFi), SortIndex, qryZestDziennik,
                             SumaMA, SumaWN);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void TfrmZestDziennik::Eksport()
{
    try {
        // Writes the columns of the grid as they stand, taking the values from the whole query and
        // not only from the rows in view.
        ExportGridColumnsToText(qryZestDziennik, dbgDziennik->columns(), QStringLiteral("Dziennik.txt"),
                                this);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void ShowZestDziennik()
{
    // Checked before the dialog appears: without any partial journal defined the command ends with
    // an explanation.
    if (!DziennikiCzescioweZdefiniowane()) {
        ShowInformation(QStringLiteral(
            "Nie zdefiniowano symboli dzienników częściowych (Kartoteki - Symbole dokumentów)."));
        return;
    }
    // The dialog lives until the end of the function, because Open reads the month, symbol,
    // description and sort index straight from its controls.
    TfrmFiltrDziennikZest dialog;
    if (dialog.showModal() != mrOk) return;
    if (!CreateMdiForm(frmZestDziennik)) return;
    TfrmZestDziennik* window = frmZestDziennik;
    try {
        widgets::WaitCursor wait;
        // The period text is the month as the combo shows it; it serves only as a caption, while
        // the two dates select the entries.
        window->Open(dialog.cbxMiesiac->monthStart(), dialog.cbxMiesiac->monthEnd(),
                     dialog.cbxMiesiac->currentText(), dialog.edtSymbol->text(), dialog.lblOpis->text(),
                     dialog.cbxSortuj->currentIndex());
    } catch (const std::exception&) {
        delete window; // the window is released silently
        return;
    }
    // Only a window whose Open succeeded gets here, with its query already open for the data
    // source.
    ShowMdiChildWithDataSets(window, {window->dsDziennik}, {&window->qryZestDziennik});
}

// ---- page printout ----------------------------------------------------------------

std::unique_ptr<report::Report> CreateZestDziennikRep(const QString& Opis, const QString& PeriodText,
                                                      const QString& Zamkniety, int SortIndex,
                                                      db::Dataset& Entries, double SumaMA, double SumaWN)
{
    // The frame is a local helper that builds the report; only f.rep leaves this function, so the
    // callbacks set below must not refer to f.
    TRepFrame f(Opis);
    f.rep->title = QStringLiteral("Dziennik");
    f.rep->dataset = &Entries;
    SetReportDataSet(*f.rep, &Entries);
    f.label(f.header, QStringLiteral("qrlZaMiesiac"), QStringLiteral("Za miesiąc :"), 0, f.y, 20);
    f.label(f.header, QStringLiteral("qrlOkres"), PeriodText + u' ' + Zamkniety, 20, f.y, 80, true);
    const QList<TDziennikSort>& sorts = ZestDziennikSorts();
    // The index is checked against the list before use; a value outside it prints the label with
    // no sort name after it.
    f.label(f.header, QStringLiteral("qrlSortowanie"),
            QStringLiteral("Sortowanie według: ") +
                (SortIndex >= 0 && SortIndex < sorts.size() ? sorts[SortIndex].PrintText : QString()),
            110, f.y, 80)
        ->alignment = report::HAlign::Right;
    f.y += 6;
    // Left edges of the nine columns, shared by the titles and the detail fields so that both move
    // together. Each field must end before the next edge: NUMER starts at 8 and is 24 wide, so it
    // ends at 32, just before 33.
    const QList<double> x{0, 8, 33, 43, 70, 92, 114, 140, 152};
    f.columnTitles({QStringLiteral("Sym."), QStringLiteral("Numer"), QStringLiteral("D.Ks. "),
                    QStringLiteral("Numer dowodu"), QStringLiteral("Konto Winien"),
                    QStringLiteral("Konto Ma"), QStringLiteral("Kwota"), QStringLiteral("Nr poz."),
                    QStringLiteral("Opis")},
                   x, f.y, {6, 7});
    f.field(f.detail, QStringLiteral("SYMBOL"), x[0], 0, 8);
    f.field(f.detail, QStringLiteral("NUMER"), x[1], 0, 24);
    f.expr(f.detail, QStringLiteral("qreDataKs"), x[2], 0, 10,
           dzienMiesiac(&Entries, QStringLiteral("DATAKS")), report::HAlign::Center);
    f.field(f.detail, QStringLiteral("NUMERDOW"), x[3], 0, 26);
    f.field(f.detail, QStringLiteral("KONTOWN"), x[4], 0, 21);
    f.field(f.detail, QStringLiteral("KONTOMA"), x[5], 0, 21);
    f.field(f.detail, QStringLiteral("KWOTA"), x[6], 0, 25, ledger::kMaskaSumy);
    // An entry whose IDKS is 0 prints an empty column instead of a zero.
    f.field(f.detail, QStringLiteral("IDKS"), x[7], 0, 11, QStringLiteral("#"))->blankWhenZero = true;
    // A long description wraps inside its column up to the right margin and the line grows.
    report::DBText* opis = f.field(f.detail, QStringLiteral("OPIS"), x[8], 0, TRepFrame::kWidth - x[8]);
    opis->wordWrap = true;
    opis->autoStretch = true;

    // The sums are shared, since the callbacks below use them after this function has returned.
    // Note the order: this call takes Wn first, while the parameters of the function bring Ma
    // first.
    const std::shared_ptr<report::CarriedSums> sums = SumyStronDziennika(SumaWN, SumaMA);
    // Adds the entry only once its line has really been printed, so that a line which did not
    // appear does not enter the totals. The values come from the current row of Entries, which is
    // held by reference and has to outlive the report.
    f.detail->afterPrint = [sums, &Entries](bool printed) {
        if (printed)
            DodajZapisDoSum(*sums, Entries.fieldByName(QStringLiteral("KONTOWN")).asString(),
                            Entries.fieldByName(QStringLiteral("KONTOMA")).asString(),
                            Entries.fieldByName(QStringLiteral("KWOTA")).asDouble());
    };
    f.label(f.footer, QStringLiteral("qrlWn"), QStringLiteral("Wn"), 110, 0.5, 30, true)->alignment =
        report::HAlign::Right;
    f.label(f.footer, QStringLiteral("qrlMa"), QStringLiteral("Ma"), 150, 0.5, 30, true)->alignment =
        report::HAlign::Right;
    // Four lines of totals for each page, with Wn and Ma under the headings placed at 110 and 150
    // above. The last line names the month through PeriodText.
    AddSumyWnMa(f, sums,
                {{report::SumLine::Carried, QStringLiteral("Z przeniesienia")},
                 {report::SumLine::Page, QStringLiteral("Suma strony")},
                 {report::SumLine::Running, QStringLiteral("Suma obrotów narastająco od początku roku")},
                 {report::SumLine::Printed, QStringLiteral("Ogółem miesiąc ") + PeriodText}},
                4.5, 20, 88, 110, 150, 30);
    f.footerLines(21, [sums] { return sums->takePageCaption(); });
    f.summary->height = 0.5;
    // Ties the sums to the run of the report. The lines above only read them; this call lets them
    // follow the pages.
    report::hookCarriedSums(*f.rep, sums);
    SetReportMargins(*f.rep);
    // The move is required: f.rep is a member of a local object, so the language does not move it
    // out by itself.
    return std::move(f.rep);
}

// Prints from the same dataset the grid shows. The report moves through its rows, so the position
// is remembered before and restored after, and the grid is held still in between.
void PrintZestDziennik(const QString& Opis, const QString& PeriodText, const QString& Zamkniety,
                       int SortIndex, db::Dataset& Entries, double SumaMA, double SumaWN)
{
    const db::Dataset::Bookmark mark = Entries.bookmark();
    {
        db::ControlsDisabled quiet(Entries);
        PreviewOrPrint(
            CreateZestDziennikRep(Opis, PeriodText, Zamkniety, SortIndex, Entries, SumaMA, SumaWN));
    }
    // The position is restored after the inner block has switched the controls back on, and only
    // if the bookmark still points at a row.
    if (Entries.bookmarkValid(mark)) Entries.gotoBookmark(mark);
}

// ---- text printout ----------------------------------------------------------------

QString FirmAdresTxt()
{
    if (!ZoFirm) return QString();
    QString adres;
    FormatFirmAdres(*ZoFirm, adres);
    return adres.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TfrmTxtDziennik::TfrmTxtDziennik(const QString& Opis, const QString& PeriodText, const QString& Zamkniety,
                                 int SortIndex, db::Dataset& Entries, double SumaMA, double SumaWN)
{
    using report::TextAlign;
    using report::TextBandType;
    // Report and Sumy are members, and the callbacks below capture this. The object must therefore
    // stay in place, neither moved nor destroyed, while the report runs.
    report::TextReport& r = Report;
    r.title = QStringLiteral("Dziennik główny");
    r.dataset = &Entries;
    // The sums from before the month are set per column before anything is printed. The names are
    // matched here because the parameters arrive with Ma ahead of Wn.
    Sumy.setBefore(kSumaWn, SumaWN);
    Sumy.setBefore(kSumaMa, SumaMA);

    report::TextBand* header = r.band(TextBandType::PageHeader);
    // Ten rows, numbered 0 to 9, with the closing rule in the last one. Another header line means
    // raising this height and shifting the rows below it.
    header->height = 10;
    // Positions and widths count characters on a line of 132. In this row the name takes 0 to 99,
    // the year's label starts at 108 and ends at 124, and the year fills 126 to 131.
    header->addLabel(QStringLiteral("txtFirma"), 0, 0, 100, ZoFirm ? ZoFirm->NazwaPelna : QString());
    header->addLabel(QStringLiteral("txtRokEt"), 108, 0, 17, QStringLiteral("Rok obrachunkowy:"));
    header->addLabel(QStringLiteral("txtRok"), 126, 0, 6, CurrentRok.Rok);
    // The address may take two rows, 1 and 2, which is why the title starts in row 3.
    header->addLabel(QStringLiteral("txtAdres"), 0, 1, 60, FirmAdresTxt())->height = 2;
    auto* tytul = header->addLabel(QStringLiteral("txtTytul"), 0, 3, 132, Opis);
    tytul->alignment = TextAlign::Center;
    tytul->setBold(true);
    header->addLabel(QStringLiteral("txtZaMiesiac"), 0, 4, 12, QStringLiteral("Za miesiąc:"));
    header->addLabel(QStringLiteral("txtOkres"), 12, 4, 60, PeriodText + u' ' + Zamkniety)->setBold(true);
    const QList<TDziennikSort>& sorts = ZestDziennikSorts();
    header->addLabel(QStringLiteral("txtSortowanieEt"), 80, 4, 12, QStringLiteral("Sortowanie:"));
    header->addLabel(QStringLiteral("txtSortowanie"), 92, 4, 40,
                     SortIndex >= 0 && SortIndex < sorts.size() ? sorts[SortIndex].PrintText : QString());
    header->addRule(QStringLiteral("txtLinia1"), 0, 6, 132, u'=');
    // Rows 7 and 8 hold the headings for the two lines of an entry. Their columns repeat those of
    // the detail fields: "Numer" and fldNUMER both start at 15 with a width of 30, so a change in
    // one place needs the same in the other.
    header->addLabel(QStringLiteral("txtNrPoz"), 0, 7, 10, QStringLiteral("Nr poz."))->alignment =
        TextAlign::Right;
    header->addLabel(QStringLiteral("txtSym"), 11, 7, 3, QStringLiteral("Sym"));
    header->addLabel(QStringLiteral("txtNumer"), 15, 7, 30, QStringLiteral("Numer"));
    header->addLabel(QStringLiteral("txtDataKs"), 46, 7, 5, QStringLiteral("D.Ks."));
    header->addLabel(QStringLiteral("txtNumerDow"), 52, 7, 30, QStringLiteral("Numer dowodu"));
    header->addLabel(QStringLiteral("txtKwota"), 117, 7, 14, QStringLiteral("Kwota"))->alignment =
        TextAlign::Right;
    header->addLabel(QStringLiteral("txtKontoWn"), 15, 8, 20, QStringLiteral("Konto Winien"));
    header->addLabel(QStringLiteral("txtKontoMa"), 36, 8, 20, QStringLiteral("Konto Ma"));
    header->addLabel(QStringLiteral("txtOpis"), 57, 8, 40, QStringLiteral("Opis"));
    header->addRule(QStringLiteral("txtLinia2"), 0, 9, 132);

    report::TextBand* detail = r.band(TextBandType::Detail);
    // Every entry takes two lines: numbers, date and amount in the first, both accounts and the
    // description in the second.
    detail->height = 2;
    auto* idks = detail->addField(QStringLiteral("fldIDKS"), 0, 0, 10, QStringLiteral("IDKS"));
    idks->mask = QStringLiteral("#");
    // As in the page report, an IDKS of 0 is left blank.
    idks->blankWhenZero = true;
    idks->alignment = TextAlign::Right;
    detail->addField(QStringLiteral("fldSYMBOL"), 11, 0, 3, QStringLiteral("SYMBOL"));
    detail->addField(QStringLiteral("fldNUMER"), 15, 0, 30, QStringLiteral("NUMER"));
    detail->addExpression(QStringLiteral("fldDATAKS"), 46, 0, 5,
                          dzienMiesiac(&Entries, QStringLiteral("DATAKS")));
    detail->addField(QStringLiteral("fldNUMERDOW"), 52, 0, 30, QStringLiteral("NUMERDOW"));
    auto* fldKwota = detail->addField(QStringLiteral("fldKWOTA"), 117, 0, 14, QStringLiteral("KWOTA"));
    fldKwota->mask = ledger::kMaskaTxt;
    fldKwota->alignment = TextAlign::Right;
    detail->addField(QStringLiteral("fldKONTOWN"), 15, 1, 20, QStringLiteral("KONTOWN"));
    detail->addField(QStringLiteral("fldKONTOMA"), 36, 1, 20, QStringLiteral("KONTOMA"));
    detail->addField(QStringLiteral("fldOPIS"), 57, 1, 40, QStringLiteral("OPIS"));
    // Counts an entry after it has been printed, with the same function as the page report, so the
    // two printouts follow one rule for what goes to Wn and Ma.
    detail->afterPrint = [this, &Entries](bool printed) {
        if (printed)
            DodajZapisDoSum(Sumy, Entries.fieldByName(QStringLiteral("KONTOWN")).asString(),
                            Entries.fieldByName(QStringLiteral("KONTOMA")).asString(),
                            Entries.fieldByName(QStringLiteral("KWOTA")).asDouble());
    };

    report::TextBand* summary = r.band(TextBandType::ReportFooter);
    // The band takes up no paper. It is here for its callback, which tells the sums that the
    // entries have ended and this is the last page.
    summary->height = 0;
    summary->afterPrint = [this](bool printed) {
        if (printed) Sumy.markLastPage();
    };

    report::TextBand* footer = r.band(TextBandType::PageFooter);
    footer->height = 9;
    footer->addRule(QStringLiteral("txtStopkaLinia"), 0, 0, 132);
    footer->addLabel(QStringLiteral("txtWn"), 90, 0, 20, QStringLiteral(" Wn "))->alignment =
        TextAlign::Right;
    footer->addLabel(QStringLiteral("txtMa"), 111, 0, 20, QStringLiteral(" Ma "))->alignment =
        TextAlign::Right;
    // The captions stand in the same order as the kinds array inside the loop, and the index i
    // pairs them. A line added to one must be added to the other, and the loop limit of 4 raised.
    const QStringList captions{QStringLiteral("Z przeniesienia:"), QStringLiteral("Suma strony:"),
                               QStringLiteral("Suma obrotów narastająco od początku roku:"),
                               QStringLiteral("Ogółem miesiąc ") + PeriodText + u':'};
    // Each pass makes one row of the footer below the Wn and Ma headings. For i = 2 the caption
    // goes to row 3, ending at column 88, with the Running sums starting at 90 and 111 beside it.
    for (int i = 0; i < 4; ++i) {
        footer->addLabel(QStringLiteral("txtStopka%1").arg(i), 30, 1 + i, 59, captions[i])->alignment =
            TextAlign::Right;
        // Static, so the lambda can use the array without capturing it and still find it at print
        // time, after the constructor has returned.
        static const report::SumLine kinds[] = {report::SumLine::Carried, report::SumLine::Page,
                                                report::SumLine::Running, report::SumLine::Printed};
        // The index is captured by value because the lambda runs when a footer is printed, long
        // after the loop variable has gone. A reference would be dangling by then.
        auto value = [this, i](bool wn) {
            return report::sumOf(Sumy, {kinds[i], {}, {}, {}}, wn ? kSumaWn : kSumaMa);
        };
        footer
            ->addExpression(QStringLiteral("txtStopkaWn%1").arg(i), 90, 1 + i, 20,
                            [value] { return kwota(value(true)); })
            ->alignment = TextAlign::Right;
        footer
            ->addExpression(QStringLiteral("txtStopkaMa%1").arg(i), 111, 1 + i, 20,
                            [value] { return kwota(value(false)); })
            ->alignment = TextAlign::Right;
    }
    // Row 5 closes the totals, which fill rows 1 to 4. A fifth total would need this rule and the
    // rows below it moved down.
    footer->addRule(QStringLiteral("txtStopkaLinia2"), 0, 5, 132);
    footer->addSysData(QStringLiteral("txtDruk"), 0, 6, 30, report::TextSysData::Kind::DateTime,
                       QStringLiteral("Druk: "));
    footer->addLabel(QStringLiteral("txtWersja"), 35, 6, 60,
                     ProgramTitle() + QStringLiteral(", wersja ") + VersionText);
    footer->addLabel(QStringLiteral("txtStronaEt"), 102, 6, 8, QStringLiteral("Strona:"));
    footer->addSysData(QStringLiteral("txtStrona"), 110, 6, 6, report::TextSysData::Kind::PageNumber);
    footer->addExpression(QStringLiteral("txtKartka"), 72, 7, 40, [this] { return Sumy.takePageCaption(); });

    // The sums have to learn of the start of a run and of the end of each page; the division into
    // carried, page and running totals depends on both calls.
    r.beforePrint = [this] { Sumy.startRun(); };
    r.onEndPage = [this](int) { Sumy.endPage(); };
}

// Runs the text report over the shown dataset and puts the user back on the same row afterwards,
// like PrintZestDziennik. An empty list is not filtered out here.
void PrintZestDziennikTxt(const QString& Opis, const QString& PeriodText, const QString& Zamkniety,
                          int SortIndex, db::Dataset& Entries, double SumaMA, double SumaWN)
{
    const db::Dataset::Bookmark mark = Entries.bookmark();
    {
        // The report is declared before the guard, so the controls come back on first and the
        // report, whose callbacks refer to Entries, is destroyed after that, still inside the
        // block.
        TfrmTxtDziennik rep(Opis, PeriodText, Zamkniety, SortIndex, Entries, SumaMA, SumaWN);
        db::ControlsDisabled quiet(Entries);
        ApplyTextPrinterSettings(rep);
    }
    if (Entries.bookmarkValid(mark)) Entries.gotoBookmark(mark);
}
