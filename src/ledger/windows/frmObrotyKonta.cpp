// The summary window of an account's monthly turnovers, its printout and the sums
// of marked entries.
#include "ledger/windows/frmObrotyKonta.h"

#include "app/GlobalRoutines.h"
#include "ledger/LedgerFormats.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ledgerkit;

// Builds the modal summary of an account's monthly turnovers and the printed report with the same
// figures. The window copies the argument structure into args_, and its Ctrl+D action and print
// button both hand that copy to PrintObrotyMies, which builds a report, previews or prints it and
// puts the month table back on its former row. The month table itself is not copied: the grid and
// the report read the caller's dataset through a plain pointer, so the caller must keep it alive
// for as long as either is in use.
TfrmObrotyMiesKonta::TfrmObrotyMiesKonta(const TObrotyMiesArgs& Args, QWidget* parent)
    : widgets::Form(parent), args_(Args)
{
    setObjectName(QStringLiteral("frmObrotyMiesKonta"));
    setWindowTitle(QStringLiteral("PODSUMOWANIE OBROTÓW KONTA"));
    resize(760, 560);
    lblKonto = new QLabel(Args.AccountText + QStringLiteral("  ") + Args.AccountName, this);
    lblKonto->setObjectName(QStringLiteral("lblKonto"));
    lblZakres = new QLabel(QStringLiteral("od: ") + dataText(Args.DateFrom) + QStringLiteral("   do: ") +
                               dataText(Args.DateTo),
                           this);
    lblZakres->setObjectName(QStringLiteral("lblZakres"));
    lblZaks = new QLabel(Args.PostedOnly ? QStringLiteral("tylko zaksięgowane dokumenty")
                                         : QStringLiteral("wszystkie dokumenty"),
                         this);
    lblZaks->setObjectName(QStringLiteral("lblZaks"));
    lblWaluta = new QLabel(Args.Currency, this);
    lblWaluta->setObjectName(QStringLiteral("lblWaluta"));

    pnlObroty = new TPanelObrotow(this);
    pnlObroty->setObjectName(QStringLiteral("pnlObroty"));
    pnlObroty->caption(0)->setText(QStringLiteral("Bilans otwarcia:"));
    pnlObroty->setCaptions(QStringLiteral("Od początku roku do pocz. okresu:"),
                           QStringLiteral("Za wybrany okres:"), QStringLiteral("Narastająco:"));
    // The panel gets the opening, before-period and period amounts as separate pairs, as the
    // report does, so neither depends on figures worked out by the other.
    pnlObroty->show(
        ComputePodsumowanie(Args.BoWn, Args.BoMa, Args.PrzedWn, Args.PrzedMa, Args.OkresWn, Args.OkresMa));

    auto* bar = new QLabel(QStringLiteral("OBROTY ZA POSZCZEGÓLNE MIESIĄCE"), this);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFrameShape(QFrame::StyledPanel);
    dsMiesiace = new widgets::DataSourceComponent(this, QStringLiteral("dsMiesiace"), Args.Months);
    dbgMiesiace = new TDBGridSel(this);
    dbgMiesiace->setObjectName(QStringLiteral("dbgMiesiace"));
    dbgMiesiace->setDataSource(dsMiesiace);
    dbgMiesiace->setColumns({{QStringLiteral("Miesiac"), QStringLiteral("MIESIĄC"), 110},
                             {QStringLiteral("Rok"), QStringLiteral("ROK"), 60},
                             {QStringLiteral("ObrotyWN"), QStringLiteral("OBROTY WN"), 130},
                             {QStringLiteral("ObrotyMa"), QStringLiteral("OBROTY MA"), 130},
                             {QStringLiteral("SaldoWn"), QStringLiteral("SALDO WN"), 130},
                             {QStringLiteral("SaldoMA"), QStringLiteral("SALDO MA"), 130}});

    btnDrukuj = addButton(QStringLiteral("Drukowanie"), QStringLiteral("btnDrukuj"));
    btnDrukuj->setToolTip(QStringLiteral("Drukowanie (Ctrl+D)"));
    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);
    // The action is attached to the window itself and not to a menu, so the shortcut works
    // wherever the focus is inside the window.
    auto* druk = new QAction(QStringLiteral("Drukowanie"), this);
    druk->setObjectName(QStringLiteral("miDrukowanie"));
    druk->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    addAction(druk);
    connect(druk, &QAction::triggered, this, [this] { PrintObrotyMies(args_); });
    connect(btnDrukuj, &QPushButton::clicked, this, [this] { PrintObrotyMies(args_); });

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Konto:"), lblKonto);
    top->addRow(QStringLiteral("Zakres:"), lblZakres);
    top->addRow(QString(), lblZaks);
    top->addRow(QStringLiteral("Waluta:"), lblWaluta);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pnlObroty);
    layout->addWidget(bar);
    layout->addWidget(dbgMiesiace, 1);
    layout->addLayout(buttonRow({btnDrukuj, btnZamknij}));
}

// Returns only after the window is closed. The window lives on the stack, so the month dataset has
// to last just for this call.
void ShowObrotyMies(const TObrotyMiesArgs& Args)
{
    TfrmObrotyMiesKonta window(Args);
    window.showModal();
}

// Lays out header, month rows, summary and page footer from top to bottom, with f.y as the running
// height of the header. Texts and sums are fixed when the report is built, while the month rows
// are read from Args.Months during printing, so the dataset must outlive the returned report.
std::unique_ptr<report::Report> CreateObrotyMiesRep(const TObrotyMiesArgs& Args)
{
    TRepFrame f(Args.IsGroup
                    ? QStringLiteral("ZESTAWIENIE OBROTÓW MIESIĘCZNYCH GRUPY KONT ") + Args.AccountText
                    : QStringLiteral("ZESTAWIENIE OBROTÓW MIESIĘCZNYCH KONTA ") + Args.AccountText);
    f.rep->dataset = Args.Months;
    f.label(f.header, QStringLiteral("qrlNazwaKonta"), Args.AccountName, 0, f.y, TRepFrame::kWidth, true)
        ->alignment = report::HAlign::Center;
    f.y += 5;
    f.label(f.header, QStringLiteral("qrlOkres"),
            QStringLiteral("Okres od ") + dataText(Args.DateFrom) + QStringLiteral(" do ") +
                dataText(Args.DateTo),
            0, f.y, 90, true);
    // The last argument is true only for a currency other than PLN. The account name and the
    // period above get the same flag unconditionally.
    f.label(f.header, QStringLiteral("qrlWaluta"), QStringLiteral("Waluta : ") + Args.Currency, 95, f.y, 40,
            Args.Currency != QLatin1String("PLN"));
    report::Label* zaks = f.label(f.header, QStringLiteral("qrlZaks"),
                                  Args.PostedOnly ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                                                  : QStringLiteral("Wszystkie dokumenty"),
                                  130, f.y, 60);
    zaks->font.italic = true;
    zaks->alignment = report::HAlign::Right;
    f.y += 6;
    // Left edges of the six month columns, shared by the titles and the detail fields. Amount
    // columns are 32 apart and 31 wide, which leaves a gap of 1. The last one starts at 156 and
    // ends at 187.
    const QList<double> x{0, 40, 60, 92, 124, 156};
    f.columnTitles({QStringLiteral("Miesiąc"), QStringLiteral("Rok"), QStringLiteral("Obroty Wn"),
                    QStringLiteral("Obroty Ma"), QStringLiteral("Saldo Wn"), QStringLiteral("Saldo Ma")},
                   x, f.y);
    f.field(f.detail, QStringLiteral("Miesiac"), x[0], 0, 38);
    f.field(f.detail, QStringLiteral("Rok"), x[1], 0, 18);
    // Field names as the month dataset spells them, the same as in the window's grid. Index i goes
    // with x[2 + i], so ObrotyWN stands at 60 and SaldoMA at 156.
    const char* amounts[] = {"ObrotyWN", "ObrotyMa", "SaldoWn", "SaldoMA"};
    for (int i = 0; i < 4; ++i)
        f.field(f.detail, QLatin1String(amounts[i]), x[2 + i], 0, 31, ledger::kMaskaSumy);

    // The summary of the period.
    double przedWn = Args.PrzedWn, przedMa = Args.PrzedMa, okresWn = Args.OkresWn, okresMa = Args.OkresMa;
    // The cumulative balance includes the opening balance. With 100 opening, 50 before the period
    // and 30 within it, narWn is 180 before netting.
    double narWn = Args.BoWn + Args.PrzedWn + Args.OkresWn, narMa = Args.BoMa + Args.PrzedMa + Args.OkresMa;
    NetOffAmounts(przedWn, przedMa);
    NetOffAmounts(okresWn, okresMa);
    NetOffAmounts(narWn, narMa);
    struct Line
    {
        QString caption;
        QString obrotyWn, obrotyMa, saldoWn, saldoMa;
    };
    // The opening balance has no turnovers, so its turnover cells stay empty. In the last row the
    // turnovers leave the opening balance out and the balances include it: with 100, 50 and 30 the
    // turnover is 80, while the balance starts from 180.
    const QList<Line> lines{
        {QStringLiteral("Z bilansu otwarcia"), QString(), QString(), kwota(Args.BoWn), kwota(Args.BoMa)},
        {QStringLiteral("Od początku roku do ") + PrzedOkresemText(Args.DateFrom), kwota(Args.PrzedWn),
         kwota(Args.PrzedMa), kwota(przedWn), kwota(przedMa)},
        {QStringLiteral("Od dnia ") + dataText(Args.DateFrom) + QStringLiteral(" do dnia ") +
             dataText(Args.DateTo),
         kwota(Args.OkresWn), kwota(Args.OkresMa), kwota(okresWn), kwota(okresMa)},
        {QStringLiteral("Narastająco na dzień ") + dataText(Args.DateTo), kwota(Args.PrzedWn + Args.OkresWn),
         kwota(Args.PrzedMa + Args.OkresMa), kwota(narWn), kwota(narMa)},
    };
    double y = 2;
    f.line(f.summary, QStringLiteral("qrsSumy"), 0);
    const char* heads[] = {"Okres", "Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:"};
    const QList<double> sx{0, 62, 94, 126, 158};
    for (int c = 0; c < 5; ++c)
        f.label(f.summary, QStringLiteral("qrlSumaKol%1").arg(c), QString::fromUtf8(heads[c]), sx[c], y,
                c ? 31 : 60, true)
            ->alignment = c ? report::HAlign::Right : report::HAlign::Left;
    y += 5;
    // Headings stand at 2 and the four rows at 7, 11.5, 16 and 20.5. The loop leaves y at 25, so
    // the band becomes 27 high. A further row in the list needs no other change here.
    for (int l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const QString texts[] = {line.caption, line.obrotyWn, line.obrotyMa, line.saldoWn, line.saldoMa};
        // Column 0 is the wide, left-aligned caption; the others are amounts aligned to the right
        // under their headings. The label name carries row and column, so each is unique.
        for (int c = 0; c < 5; ++c)
            f.label(f.summary, QStringLiteral("qrlSuma%1_%2").arg(l).arg(c), texts[c], sx[c], y, c ? 31 : 62)
                ->alignment = c ? report::HAlign::Right : report::HAlign::Left;
        y += 4.5;
    }
    f.summary->height = y + 2;

    // State shared by three callbacks that run after this function has returned, hence the shared
    // pointer. The second flag turns true once the summary band has really been printed, and the
    // footer text is made from both flags.
    auto caption = std::make_shared<std::pair<bool, bool>>(true, false);
    // Each run starts from the initial flags; without this a second run of the same report would
    // begin with the summary already marked as printed.
    f.rep->beforePrint = [caption] { *caption = {true, false}; };
    f.summary->afterPrint = [caption](bool printed) {
        if (printed) caption->second = true;
    };
    f.footerLines(0, [caption] {
        QString text;
        GetPageCaption(caption->first, caption->second, text);
        return text;
    });
    // The report is a member of the local frame, so a plain return would try to copy the unique
    // pointer. The explicit move passes ownership to the caller.
    return std::move(f.rep);
}

// Does nothing without a month table. Printing walks the same dataset that the window's grid
// shows, so the current row is remembered first and the controls stay disabled until the function
// ends, after the row has been restored.
void PrintObrotyMies(const TObrotyMiesArgs& Args)
{
    if (!Args.Months) return;
    const db::Dataset::Bookmark mark = Args.Months->bookmark();
    db::ControlsDisabled quiet(*Args.Months);
    PreviewOrPrint(CreateObrotyMiesRep(Args));
    // If the bookmark no longer points to a row, the cursor stays where printing left it.
    if (Args.Months->bookmarkValid(mark)) Args.Months->gotoBookmark(mark);
}
