// The turnovers of the partial journals; see brObrDziennikiZest.h.
#include "ledger/windows/brObrDziennikiZest.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "ledger/Dziennik.h"
#include "ledger/LedgerFormats.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ComboBoxMonth.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"
#include "ui/uZxWaitForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgerkit;

// Shows and prints the turnovers of the partial journals for one chosen month.
// ShowObrDziennikiZest checks that such journals are defined, asks for the month in
// TfrmFiltrDziennikiZest, and has TfrmObrDziennikiZest::Open run the query before the window is
// shown. Open also fetches the sums from before the month, which the printout needs as the start
// of its running totals. Printing therefore relies on the period and sums that the last Open left
// in the window.
QPointer<TfrmObrDziennikiZest> frmObrDziennikiZest;

namespace {

// A turnover shown rounded to the grosz; an empty one as the formatted zero.
void turnoverText(const db::Field& field, QString& text, bool)
{
    // Only the displayed text is rounded: 1234.567 shows as 1234.57 while the field keeps its
    // value. The printout adds up the field values themselves, not these texts.
    const double value = field.isNull() ? 0 : double(RoundToDecimals(2, field.asDouble()));
    text = sys::formatFloat(ledger::kMaskaSumy, value);
}

} // namespace

TfrmFiltrDziennikiZest::TfrmFiltrDziennikiZest(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("DZIENNIKIOBR"))
{
    setObjectName(QStringLiteral("frmFiltrDziennikiZest"));
    setWindowTitle(QStringLiteral("Obroty dzienników częściowych"));
    setKeyPreview(true);
    cbxMiesiac = new TComboBoxMonth(this);
    cbxMiesiac->setObjectName(QStringLiteral("cbxMiesiac"));
    cbxMiesiac->FillMonths(CurrentRok.KoniecRoku.date(), CurrentRok.PoczRoku.date());
    // No month is selected by default, so when no choice is restored Zatwierdz() makes the user
    // pick one.
    cbxMiesiac->setCurrentIndex(-1);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Miesiąc:"), cbxMiesiac);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // While the month list is dropped down, keys such as Enter and Esc belong to it. Without this
    // return the dialog would handle them as its own.
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) {
        if (cbxMiesiac->view() && cbxMiesiac->view()->isVisible()) return;
        HandleDialogKeys(this, key, m, leftControl_);
    };
    ustawienia_.add(cbxMiesiac);
    ustawienia_.Restore();
}

void TfrmFiltrDziennikiZest::Zatwierdz()
{
    // The selection has to be applied before monthStart() is read, so that the check sees the
    // month the user has just entered.
    cbxMiesiac->ApplySelection();
    // Without a valid month the dialog stays open and nothing is stored, so the settings receive
    // only a month that passed this check.
    if (!cbxMiesiac->monthStart().isValid()) {
        ShowInformation(QStringLiteral("Trzeba wybrać miesiąc do zestawienia!"));
        cbxMiesiac->setFocus();
        return;
    }
    ustawienia_.Store();
    setModalResult(mrOk);
}

TfrmObrDziennikiZest::TfrmObrDziennikiZest(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmObrDziennikiZest"));
    setWindowTitle(QStringLiteral("Zestawienie obrotów dzienników częściowych"));
    setKeyPreview(true);
    qryObroty.setName(QStringLiteral("qryObroty"));
    // Set before Open() runs the query, because the fields are looked up each time it has been
    // opened. A missing field is skipped.
    qryObroty.afterOpen = [](db::Dataset& ds) {
        for (const char* name : {"SUMAWN", "SUMAMA"})
            if (db::Field* f = ds.findField(QLatin1String(name))) f->onGetText = turnoverText;
    };
    lblDaty = new QLabel(this);
    lblDaty->setObjectName(QStringLiteral("lblDaty"));
    buildGridTools(
        {{Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Search, sbnSzukaj},
         {Tool::Print, sbnDrukuj},
         {Tool::Help, sbnPomoc}},
        {.exportFile = [this] { Eksport(); },
         .print = [this] { Drukuj(); },
         .help = [] { ShowProgramHelp(); }});
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    dsObroty = new widgets::DataSourceComponent(this, QStringLiteral("dsObroty"));
    dbgObroty = new TDBGridSel(this);
    dbgObroty->setObjectName(QStringLiteral("dbgObroty"));
    dbgObroty->setDataSource(dsObroty);
    dbgObroty->setColumns({{QStringLiteral("SYMBOL"), QString(), 60},
                           {QStringLiteral("NAZWA"), QString(), 250},
                           {QStringLiteral("SUMAWN"), QStringLiteral("OBROTY WN"), 130},
                           {QStringLiteral("SUMAMA"), QStringLiteral("OBROTY MA"), 130}});
    setToolsGrid(dbgObroty);
    pmnObroty = new QMenu(this);
    listkit::ActionTable& table = makeActions(pmnObroty);
    miZamknij = table.add(closeRow(btnZamknij));
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    miEksport = table.add(toolRow(Tool::Export));
    // Looks at the query when the actions are refreshed, so printing stays disabled until there
    // are rows.
    miDruk = table.add(toolRow(Tool::Print, [this] { return qryObroty.isActive() && !qryObroty.isEmpty(); }));
    enterOpensMenu(dbgObroty, pmnObroty);
    dbgObroty->datasetModel()->onCurrentRowChanged = [this](int) { updateActions(); };
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Okres:"), this));
    top->addWidget(lblDaty, 1);
    for (QWidget* w : gridTools())
        top->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgObroty, 1);
    layout->addLayout(buttonRow({btnZamknij}));
    onClose = [](widgets::CloseAction& action) { CloseMdiChild(action, frmObrDziennikiZest); };
}

TfrmObrDziennikiZest::~TfrmObrDziennikiZest()
{
    // The callback goes first, so that detaching the data cannot call updateActions() on a window
    // being destroyed; then the grid and the data source let go of the query while all of them
    // still exist.
    dbgObroty->datasetModel()->onCurrentRowChanged = nullptr;
    dbgObroty->setDataSource(nullptr);
    dsObroty->setDataSet(nullptr);
}

// Loads the window for one month; call it before printing. The dates are kept because the query
// and the closing caption on the printout use them. Errors pass to the caller, which discards the
// window.
void TfrmObrDziennikiZest::Open(const QDate& St, const QDate& Fi, const QString& Period)
{
    DataSt = St;
    DataFi = Fi;
    PeriodText = Period;
    lblDaty->setText(PeriodText);
    PrepareObrotyDziennikow(qryObroty, DataSt, DataFi);
    qryObroty.open();
    // Fills the two sums with the turnovers from before DataSt, from which the printout's running
    // total continues.
    SumyPrzedMiesiacem(DataSt, QString(), SumaWN, SumaMA);
}

void TfrmObrDziennikiZest::updateActions()
{
    actions().refresh();
}

void TfrmObrDziennikiZest::Drukuj()
{
    // An empty list has nothing to print, so the method returns without a message.
    if (qryObroty.isEmpty()) return;
    try {
        // The Ma sum is passed before the Wn sum, the reverse of the call in Open(). Both are
        // doubles, so the compiler would not notice a swap.
        PrintObrotyDziennikow(PeriodText, GetZamknietyCaption(DataFi), qryObroty, SumaMA, SumaWN);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void TfrmObrDziennikiZest::Eksport()
{
    try {
        ExportGridColumnsToText(qryObroty, dbgObroty->columns(), QStringLiteral("Dziennik.txt"), this);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void ShowObrDziennikiZest()
{
    if (!DziennikiCzescioweZdefiniowane()) {
        ShowInformation(QStringLiteral(
            "Nie zdefiniowano symboli dzienników częściowych (Kartoteki - Symbole dokumentów)."));
        return;
    }
    // The dialog stays alive to the end of the function because the month's dates and its text are
    // read from it after it has closed. The window is created only after confirmation, so
    // cancelling leaves nothing behind.
    TfrmFiltrDziennikiZest dialog;
    if (dialog.showModal() != mrOk) return;
    if (!CreateMdiForm(frmObrDziennikiZest)) return;
    TfrmObrDziennikiZest* window = frmObrDziennikiZest;
    try {
        // The wait form lives only inside the try block, so it is gone before the window is shown
        // and also when Open() throws.
        TZxWaitForm wait;
        wait.setText(QStringLiteral("Trwa obliczanie zestawienia..."));
        wait.Show();
        window->Open(dialog.cbxMiesiac->monthStart(), dialog.cbxMiesiac->monthEnd(),
                     dialog.cbxMiesiac->currentText());
    } catch (const std::exception&) {
        // The window was never shown; deleting it also clears the global QPointer, so the next
        // call can create a new one.
        delete window;
        return;
    }
    ShowMdiChildWithDataSets(window, {window->dsObroty}, {&window->qryObroty});
}

// Builds the report without restoring the list's cursor, which is left to PrintObrotyDziennikow.
// List is used by the band handlers, so it must outlive the report.
std::unique_ptr<report::Report> CreateObrotyDziennikowRep(const QString& PeriodText, const QString& Zamkniety,
                                                          db::Dataset& List, double SumaMA, double SumaWN)
{
    TRepFrame f(QStringLiteral("Zestawienie obrotów dzienników częściowych"));
    f.rep->title = QStringLiteral("Obroty dziennik");
    f.rep->dataset = &List;
    SetReportDataSet(*f.rep, &List);
    f.label(f.header, QStringLiteral("qrlZaMiesiac"), QStringLiteral("Za miesiąc :"), 0, f.y, 20);
    f.label(f.header, QStringLiteral("qrlOkres"), PeriodText + u' ' + Zamkniety, 20, f.y, 80, true);
    f.y += 6;
    // Shared by titles and fields, so widths have to fit between neighbours: NAZWA starts at 20
    // and is 98 wide, ending at 118 before the Wn column at 120.
    const QList<double> x{0, 20, 120, 155};
    f.columnTitles({QStringLiteral("Symbol"), QStringLiteral("Nazwa dziennika"),
                    QStringLiteral("Obroty Winien"), QStringLiteral("Obroty Ma")},
                   x, f.y, {2, 3});
    f.field(f.detail, QStringLiteral("SYMBOL"), x[0], 0, 18);
    f.field(f.detail, QStringLiteral("NAZWA"), x[1], 0, 98);
    f.field(f.detail, QStringLiteral("SUMAWN"), x[2], 0, 33, ledger::kMaskaSumy);
    f.field(f.detail, QStringLiteral("SUMAMA"), x[3], 0, 33, ledger::kMaskaSumy);

    const std::shared_ptr<report::CarriedSums> sums = SumyStronDziennika(SumaWN, SumaMA);
    f.detail->afterPrint = [sums, &List](bool printed) {
        // A row that was not printed must not reach the sums, or the page totals would not match
        // the rows on the page.
        if (!printed) return;
        sums->add(kSumaWn, List.fieldByName(QStringLiteral("SUMAWN")).asDouble());
        sums->add(kSumaMa, List.fieldByName(QStringLiteral("SUMAMA")).asDouble());
    };
    // The Printed line covers the month's rows alone, while Running includes the sums from before
    // it; both are needed because the carried sums do not start from 0.
    AddSumyWnMa(f, sums,
                {{report::SumLine::Carried, QStringLiteral("Z przeniesienia")},
                 {report::SumLine::Page, QStringLiteral("Suma strony")},
                 {report::SumLine::Running, QStringLiteral("Suma obrotów narastająco od początku roku")},
                 {report::SumLine::Printed, QStringLiteral("Ogółem miesiąc ") + PeriodText}},
                1.5, 20, 88, 120, 155, 33);
    f.footerLines(18, [sums] { return sums->takePageCaption(); });
    f.summary->height = 0.5;
    report::hookCarriedSums(*f.rep, sums);
    SetReportMargins(*f.rep);
    // The explicit move is needed because the report is a member of the local frame object.
    return std::move(f.rep);
}

void PrintObrotyDziennikow(const QString& PeriodText, const QString& Zamkniety, db::Dataset& List,
                           double SumaMA, double SumaWN)
{
    // Printing walks the list, so the current row is kept and restored once the report is done.
    // The restore stands after the block so that the grid, live again, follows it.
    const db::Dataset::Bookmark mark = List.bookmark();
    {
        db::ControlsDisabled quiet(List);
        PreviewOrPrint(CreateObrotyDziennikowRep(PeriodText, Zamkniety, List, SumaMA, SumaWN));
    }
    if (List.bookmarkValid(mark)) List.gotoBookmark(mark);
}
