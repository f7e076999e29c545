/*
 * Posts a small year, has TZestSald compute the turnovers and balances from it and reads captions,
 * rows and totals back from the laid-out pages of the graphical reports. A test fills
 * TZestSaldArgs, compute() runs the calculation and opens its rows as list, a Create function
 * builds a report over list, and prepared() fixes the print time and lays out the pages. Page
 * fields can be read by name only after that last step. The expected totals all go back to the
 * postings in SetUp(), so a changed amount there moves figures in several tests.
 */
#include "ZestSaldFixture.h"
#include "ledger/windows/repObrotySalda.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "support/TempDir.h"

#include <QFile>

using zotest::ZestSaldTest;

namespace {

// A chart of three synthetic accounts, two of them with analytic accounts, and a
// year of postings: 201 has 300 Wn (two children), 202 130 Ma, 401 120 Ma and an
// opening balance of 50 on 201-1 against 202-1.
class ZestSaldPrintout : public ZestSaldTest
{
protected:
    void SetUp() override
    {
        ZestSaldTest::SetUp();
        addKonto(QStringLiteral("201"), QStringLiteral("B"), QStringLiteral("D"));
        // The ID is kept because opening balances are entered by account ID, while postings name
        // the account by its number.
        bo2011 = addKonto(QStringLiteral("201-1"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("201-2"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("202"), QStringLiteral("B"), QStringLiteral("D"));
        bo2021 = addKonto(QStringLiteral("202-1"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("401"), QStringLiteral("W"), QStringLiteral("D"));
        // With the opening balance, 201-1 ends the year at 50 + 100 + 80 = 230 Wn and 201-2 at
        // 120, so 201 has 350. On the other side 202 has 50 + 180 = 230 Ma and 401 has 120, again
        // 350.
        post(d(2024, 1, 10), QStringLiteral("201-1"), QStringLiteral("202-1"), 100);
        post(d(2024, 2, 10), QStringLiteral("201-2"), QStringLiteral("401"), 120);
        post(d(2024, 2, 11), QStringLiteral("201-1"), QStringLiteral("202-1"), 80);
        addBO(bo2011, 50, 0);
        addBO(bo2021, 0, 50);
        setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    }
    // Computes and opens the list as the window shows it.
    void compute(const TZestSaldArgs& a)
    {
        // Replaces the previous calculation without closing list. A test that computes a second
        // time must close list and drop zest itself first.
        zest = std::make_unique<TZestSald>();
        ASSERT_TRUE(zest->Compute(a));
        zest->OpenTable(list);
    }
    void TearDown() override
    {
        // list was opened by zest, so it is closed before zest goes, and both go before the base
        // fixture takes the database down.
        list.close();
        zest.reset();
        ZestSaldTest::TearDown();
    }
    // Takes the report over and hands it back ready to read. The print time is set before
    // prepare(), because the pages get their stamp while they are laid out.
    static std::unique_ptr<report::Report> prepared(std::unique_ptr<report::Report> rep)
    {
        rep->printedAt = QDateTime(QDate(2025, 1, 15), QTime(10, 30));
        rep->prepare();
        return rep;
    }
    // The reference points into the report's own page store, so the report must outlive it and
    // must not be prepared again in between.
    static const report::Page& lastPage(const report::Report& rep) { return rep.pageStore().pages.back(); }

    int bo2011 = 0, bo2021 = 0;
    std::unique_ptr<TZestSald> zest;
    // Declared after zest and therefore destroyed before it, the same order TearDown() keeps.
    db::Table list;
};

TEST_F(ZestSaldPrintout, MonthEndBalancesSumOnlyTheSyntheticRows)
{
    // The year's postings all fall before the end of February, so these month-end balances equal
    // those at the end of the year.
    TZestSaldArgs a = args(d(2024, 2, 1), d(2024, 2, 29));
    a.PrintKind = 0;
    a.Level = 15;
    compute(a);
    auto rep = prepared(CreateObrotySaldaRep(QStringLiteral("Luty 2024"), QString(), true, list, false));
    ASSERT_EQ(rep->pageCount(), 1);
    const report::Page& p = lastPage(*rep);
    EXPECT_EQ(p.textOf(QStringLiteral("qrlTytul")),
              QStringLiteral("Salda kont analitycznych na koniec miesiąca"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlZaks")), QStringLiteral("Wyłącznie dokumenty zaksięgowane"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlSalda")), QStringLiteral("Wszystkie konta"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlMiesiac")).trimmed(), QStringLiteral("Luty 2024"));
    // Every row prints, the analytic ones among them, but only 201, 202 and 401 count.
    EXPECT_EQ(p.itemsOf(QStringLiteral("qrdNUMER")).size(), 6u);
    // Counting the analytic rows too would give 350 + 230 + 120 = 700 Wn. The expected 350,00 is
    // 201 alone; on the Ma side it is 230 of 202 and 120 of 401.
    EXPECT_EQ(p.textOf(QStringLiteral("qrxSuma2Wn")), QStringLiteral("350,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxSuma2Ma")), QStringLiteral("350,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxSuma0Wn")), QStringLiteral("0,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxSuma3Wn")), QStringLiteral("0,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlStrona")), QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrsDruk")), QStringLiteral("DRUK : 15-01-2025 10:30:00"));
    // Synthetic rows in bold, analytic ones plain.
    const auto numbers = p.itemsOf(QStringLiteral("qrdNUMER"));
    // Row 0 is 201 and row 1 is 201-1.
    EXPECT_TRUE(numbers.at(0)->font.bold);
    EXPECT_FALSE(numbers.at(1)->font.bold);
}

TEST_F(ZestSaldPrintout, MonthlySyntheticListNetsTheYearsTurnoversAndRoundsItsTotals)
{
    // February has 120 + 80 = 200 on each side; January's 100 brings the year to 300, and the
    // opening 50 brings the closing balance to 350.
    TZestSaldArgs a = args(d(2024, 2, 1), d(2024, 2, 29));
    a.PrintKind = 1;
    a.SyntheticOnly = true;
    a.Level = 0;
    compute(a);
    auto rep = prepared(
        CreateObrotySaldaSyntRep(QStringLiteral("Luty 2024"), QStringLiteral("NIEZAMKNIĘTY"), false, list));
    const report::Page& p = lastPage(*rep);
    // The state of the month is appended to its name after a space.
    EXPECT_EQ(p.textOf(QStringLiteral("qrlMiesiac")), QStringLiteral("Luty 2024 NIEZAMKNIĘTY"));
    // Running totals: period 200/200, the year 300/300, opening 50/50, closing 350/350.
    const QStringList razem = {"200,00", "200,00", "300,00", "300,00", "50,00", "50,00", "350,00", "350,00"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.textOf(QStringLiteral("qrxRazem%1").arg(i)), razem.at(i)) << i;
    // "Suma narastająco od początku roku :" nets the turnovers, without the opening balance.
    EXPECT_EQ(p.textOf(QStringLiteral("qrlPodsum3")), QStringLiteral("Suma narastająco od początku roku :"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum3_0")), QStringLiteral("300,00"));
    // 300 Wn less 300 Ma leaves nothing. The opening 50 appears in its own line, checked next.
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum3_2")), QStringLiteral("0,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum0_2")), QStringLiteral("50,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum1_2")), QStringLiteral("0,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlPodsum2")), QStringLiteral("Suma za wybrany okres :"));
}

TEST_F(ZestSaldPrintout, FullListSumsTheTopMostPrintedRowsAndShowsItsChoices)
{
    TZestSaldArgs a = args();
    // Both conditions together choose the combined caption checked below.
    a.NonZeroBalanceOnly = true;
    a.NonZeroTurnoverOnly = true;
    // A name of "-" stands for no choice and prints as a row of dashes, like the empty range and
    // the empty mask.
    a.KartotekaPozNazwa = QStringLiteral("-");
    compute(a);
    auto rep = prepared(CreateObrotySaldaPelne(a, list));
    const report::Page& p = lastPage(*rep);
    EXPECT_EQ(p.textOf(QStringLiteral("qrlTytul")), QStringLiteral("Obroty i salda wybranych kont"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlZakres")), QStringLiteral("Od nr ---------- do nr ----------"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlMaska")), QStringLiteral("Maska numeru konta : ----------"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlNumerPoz")), QStringLiteral("----"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlPozycja")), QStringLiteral("----------"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlSalda")),
              QStringLiteral("Wyłącznie konta o obrotach i saldach większych od zera"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlPoziom")), QStringLiteral("Do 20 poziomu analityki"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlWaluta")), QStringLiteral("PLN"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlOkres")), QStringLiteral("Okres od 01-01-2024 do 31-12-2024"));
    // The closing balances: 201 350 Wn, 202 50+180 Ma, 401 120 Ma.
    EXPECT_EQ(p.textOf(QStringLiteral("qrxRazem6")), QStringLiteral("350,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxRazem7")), QStringLiteral("350,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlPodsum2")), QStringLiteral("Suma za wybrany okres / PER SALDO :"));
    // The year's line shows the closing balances in the full list.
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum3_2")), QStringLiteral("350,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum3_3")), QStringLiteral("350,00"));
    // The line under the year's balances holds their net, 350 - 350.
    EXPECT_EQ(p.textOf(QStringLiteral("qrxPodsum4_2")), QStringLiteral("0,00"));

    // A range starting inside 201 has no 201: its analytic accounts are the top-most rows.
    TZestSaldArgs inside = args();
    inside.AccountFrom = QStringLiteral("201-1");
    inside.AccountTo = QStringLiteral("201-2");
    // compute() leaves this to its caller: the table is closed first, and then the calculation it
    // reads from is dropped.
    list.close();
    zest.reset();
    compute(inside);
    auto part = prepared(CreateObrotySaldaPelne(inside, list));
    const report::Page& q = lastPage(*part);
    EXPECT_EQ(q.textOf(QStringLiteral("qrlZakres")), QStringLiteral("Od nr 201-1 do nr 201-2"));
    // Turnovers are 180 on 201-1 and 120 on 201-2, together 300; the opening 50 makes the closing
    // 350. Both rows count although they are analytic, because no printed row stands above them.
    EXPECT_EQ(q.textOf(QStringLiteral("qrxRazem2")), QStringLiteral("300,00"));
    EXPECT_EQ(q.textOf(QStringLiteral("qrxRazem6")), QStringLiteral("350,00"));
}

TEST_F(ZestSaldPrintout, ShortListKeepsTheBalancesOfTheTopMostRows)
{
    TZestSaldArgs a = args();
    a.BalancesOnly = true;
    a.SyntheticOnly = true;
    // A number below 1000 is padded to four digits, so 7 prints as 0007.
    a.KartotekaPozNumer = 7;
    a.KartotekaText = QStringLiteral("Kontrahenci");
    compute(a);
    auto rep = prepared(CreateObrotySaldaSkrocone(a, list));
    const report::Page& p = lastPage(*rep);
    EXPECT_EQ(p.textOf(QStringLiteral("qrlTytul")), QStringLiteral("Salda wybranych kont"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlPoziom")), QStringLiteral("Wyłącznie syntetyczne"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlNumerPoz")), QStringLiteral("0007"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrlKartoteka")), QStringLiteral("Kontrahenci"));
    // Only 201, 202 and 401 are left once the analytic accounts are excluded.
    EXPECT_EQ(p.itemsOf(QStringLiteral("qrdNUMER")).size(), 3u);
    EXPECT_EQ(p.textOf(QStringLiteral("qrxSuma2Wn")), QStringLiteral("350,00"));
    EXPECT_EQ(p.textOf(QStringLiteral("qrxSuma2Ma")), QStringLiteral("350,00"));
}

// Many pages: each page carries the totals of the pages before it, the captions
// name the first and the last page, and a second pass sums as the first did.
TEST_F(ZestSaldPrintout, PagesCarryTheirTotalsAndASecondPassSumsTheSame)
{
    // Numbers 500 to 589 stay clear of the accounts of SetUp(). Each new account gets one posting
    // of 1,01 against 401, which makes 93 synthetic rows in all.
    for (int i = 0; i < 90; ++i) {
        const QString numer = QString::number(500 + i);
        addKonto(numer);
        post(d(2024, 3, 1), numer, QStringLiteral("401"), 1.01);
    }
    TZestSaldArgs a = args();
    a.PrintKind = 1;
    a.SyntheticOnly = true;
    compute(a);
    auto rep = prepared(CreateObrotySaldaSyntRep(QStringLiteral("Rok"), QString(), false, list));
    // Three pages at least, so that page index 1 is neither the first nor the last and has to go
    // without a caption.
    ASSERT_GE(rep->pageCount(), 3);
    const auto& pages = rep->pageStore().pages;
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qrlStrona")), QStringLiteral("PIERWSZA STRONA WYDRUKU"));
    EXPECT_EQ(pages.at(1).textOf(QStringLiteral("qrlStrona")), QString());
    EXPECT_EQ(pages.back().textOf(QStringLiteral("qrlStrona")), QStringLiteral("OSTATNIA STRONA WYDRUKU"));
    // Nothing precedes the first page, yet it prints the carried amount as zero and does not leave
    // it out.
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qrxPrzen0")), QStringLiteral("0,00"));
    // Starts at the second page and compares what it brings forward with the total at the foot of
    // the page before.
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages.at(i).textOf(QStringLiteral("qrxPrzen2")),
                  pages.at(i - 1).textOf(QStringLiteral("qrxRazem2")))
            << "page " << i + 1;
    // 90 × 1,01 plus the 300 of the year's other postings.
    const QString year = pages.back().textOf(QStringLiteral("qrxRazem2"));
    // 90,90 + 300,00. Amounts with grosze would show a total that drifts as it is carried over the
    // pages.
    EXPECT_EQ(year, QStringLiteral("390,90"));

    // Preparing again must start from zero: totals kept from the first pass would double 390,90 to
    // 781,80. The earlier figure is held as a string of its own because the pages are built anew.
    rep->prepare();
    EXPECT_EQ(rep->pageStore().pages.back().textOf(QStringLiteral("qrxRazem2")), year);
    EXPECT_EQ(rep->pageStore().pages.front().textOf(QStringLiteral("qrlStrona")),
              QStringLiteral("PIERWSZA STRONA WYDRUKU"));

    zotest::TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/zestawienie.pdf");
    report::writePdf(rep->pageStore(), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature; the content is not examined here.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(ZestSaldPrintout, PeriodTextNamesTheMonthAndTheYear)
{
    // The day plays no part: the last day of January and the first of December each give just
    // their month and year.
    EXPECT_EQ(FormatMiesiacRok(d(2013, 1, 31)), QStringLiteral("Styczeń 2013"));
    EXPECT_EQ(FormatMiesiacRok(d(2024, 12, 1)), QStringLiteral("Grudzień 2024"));
}

} // namespace
