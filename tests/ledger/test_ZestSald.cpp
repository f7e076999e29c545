/*
 * Checks the trial balance of a fiscal year: turnovers and balances per account, rolled up from
 * sub-accounts into their parents. The tests write accounts, postings and opening balances into
 * the year's database, compute a list, then compare the work table's rows, the accounts the list
 * shows and its footer totals with figures worked out by hand or by a plain sum. Opening balances
 * count once the parameter BILANS_ZATW is "T", so tests that need them set it before computing. A
 * TZestSald that computed successfully stays the open list while it lives and a second one is
 * refused, which is why several tests keep theirs in an inner scope. ComputeZestSald is used where
 * just the table matters, and ComputeSaldaOkresu must give the same rows as a value.
 */
#include "ZestSaldFixture.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/TableCatalogue.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Schema.h"
#include "platform/sys/Rounding.h"

#include <QRandomGenerator>

using zotest::ZestSaldTest;

// A small chart: 201 (two balances) with 201-1 (one balance, two contractors) and
// 201-2; 202 alone; 401 a result account.
class ZestSaldTree : public ZestSaldTest
{
protected:
    void SetUp() override
    {
        ZestSaldTest::SetUp();
        // The second argument is B for a balance account or W for a result account. The third is D
        // for an account that keeps both sides of its balance or J for one that nets them. 201-1
        // is the sole J here, set between a D parent and D children, so the roll-up has to change
        // its rule from level to level.
        k201 = addKonto(QStringLiteral("201"), QStringLiteral("B"), QStringLiteral("D"));
        k2011 = addKonto(QStringLiteral("201-1"), QStringLiteral("B"), QStringLiteral("J"));
        k20111 = addKonto(QStringLiteral("201-1-1"), QStringLiteral("B"), QStringLiteral("D"));
        k20112 = addKonto(QStringLiteral("201-1-2"), QStringLiteral("B"), QStringLiteral("D"));
        k2012 = addKonto(QStringLiteral("201-2"), QStringLiteral("B"), QStringLiteral("D"));
        k202 = addKonto(QStringLiteral("202"), QStringLiteral("B"), QStringLiteral("D"));
        k401 = addKonto(QStringLiteral("401"), QStringLiteral("W"), QStringLiteral("D"));
    }
    // Account ids, filled by SetUp; addBO takes these and not the account numbers.
    int k201 = 0, k2011 = 0, k20111 = 0, k20112 = 0, k2012 = 0, k202 = 0, k401 = 0;
};

TEST_F(ZestSaldTree, RollsAnalyticAccountsUpIntoTheirParents)
{
    post(d(2024, 2, 1), QStringLiteral("201-1-1"), QStringLiteral("202"), 100);
    post(d(2024, 3, 1), QStringLiteral("202"), QStringLiteral("201-1-2"), 30);
    post(d(2024, 5, 10), QStringLiteral("201-2"), QStringLiteral("401"), 50.25);
    post(d(2024, 6, 1), QStringLiteral("201-1-1"), QStringLiteral("401"), 20);

    // The period is May to June: February and March are before it.
    ASSERT_TRUE(ComputeZestSald(args(d(2024, 5, 1), d(2024, 6, 30))));
    const auto t = table();
    ASSERT_EQ(t.size(), 7);

    // The 100 of February falls before the period and the 20 of June inside it, so the period's
    // columns hold 20, the cumulative ones 120, and SaldoPop the 100 carried into May.
    const TZestSaldRow& leaf = t[QStringLiteral("201-1-1")];
    EXPECT_EQ(leaf.Childs, 0);
    EXPECT_DOUBLE_EQ(leaf.ObrotyWn, 20);
    EXPECT_DOUBLE_EQ(leaf.ObrotyNarWn, 120);
    EXPECT_DOUBLE_EQ(leaf.SaldoPopWn, 100);
    EXPECT_DOUBLE_EQ(leaf.SaldoWn, 20);
    EXPECT_DOUBLE_EQ(leaf.SaldoNarWn, 120);

    // 201-1 is one-balance: its children's 120 Wn and 30 Ma net to 90 Wn.
    const TZestSaldRow& j = t[QStringLiteral("201-1")];
    EXPECT_EQ(j.Childs, 1);
    EXPECT_DOUBLE_EQ(j.ObrotyNarWn, 120);
    EXPECT_DOUBLE_EQ(j.ObrotyNarMa, 30);
    EXPECT_EQ(balances(j), QStringLiteral("90/0"));
    // The balance before the period is netted by the same rule: 100 Wn less 30 Ma of the children
    // gives 70 Wn.
    EXPECT_DOUBLE_EQ(j.SaldoPopWn, 70);
    EXPECT_DOUBLE_EQ(j.SaldoPopMa, 0);

    // 201 is two-balance: it keeps the sums of its children's final balances.
    const TZestSaldRow& top = t[QStringLiteral("201")];
    // Turnovers add up without netting: 20 + 50.25 in the period, and 100 + 20 + 50.25 since the
    // start of the year. The balance is instead built from the children's finished balances, 90 of
    // 201-1 plus 50.25 of 201-2. The children therefore have to be closed before their parent;
    // from its own turnovers 201 would show 170.25/30.
    EXPECT_DOUBLE_EQ(top.ObrotyWn, 70.25);
    EXPECT_DOUBLE_EQ(top.ObrotyNarWn, 170.25);
    EXPECT_DOUBLE_EQ(top.ObrotyNarMa, 30);
    EXPECT_EQ(balances(top), QStringLiteral("140.25/0"));
    EXPECT_DOUBLE_EQ(top.SaldoWn, 70.25);

    // 202 has no sub-accounts and keeps both sides, so its 30 Wn and 100 Ma stand unnetted.
    EXPECT_EQ(balances(t[QStringLiteral("202")]), QStringLiteral("30/100"));
    EXPECT_EQ(balances(t[QStringLiteral("401")]), QStringLiteral("0/70.25"));
}

// A one-balance account puts the difference on the larger side. A two-balance account keeps both
// sides, except that a negative turnover crosses over with its sign changed: -40 Wn beside 10 Ma
// becomes 50 Ma.
TEST_F(ZestSaldTest, OneBalanceAccountsNetAndTwoBalanceAccountsKeepBothSides)
{
    struct Case
    {
        const char* typ;
        double wn, ma;
        const char* saldo;
    };
    const Case cases[] = {
        {"J", 100, 30, "70/0"},    {"D", 100, 30, "100/30"},
        {"J", 30, 100, "0/70"},    {"J", -40, 0, "0/40"}, // stornos above the debits: a Ma balance
        {"D", -40, 10, "0/50"},                           // the negative Wn turnover goes to the Ma side
        {"D", 0, -25.5, "25.5/0"},
    };
    // 999 takes the opposite side of each posting, so a tested account receives nothing but its
    // own case's amounts.
    addKonto(QStringLiteral("999"));
    int n = 0;
    for (const Case& c : cases) {
        const QString numer = QStringLiteral("3%1").arg(++n, 2, 10, QLatin1Char('0'));
        addKonto(numer, QStringLiteral("B"), QString::fromLatin1(c.typ));
        // A zero side gets no posting, so those cases also cover an account with postings on one
        // side alone.
        if (c.wn != 0) post(d(2024, 4, 1), numer, QStringLiteral("999"), c.wn);
        if (c.ma != 0) post(d(2024, 4, 1), QStringLiteral("999"), numer, c.ma);
    }
    ASSERT_TRUE(ComputeZestSald(args()));
    const auto t = table();
    // The counter restarts so that the second loop rebuilds the same numbers, 301 to 306, in the
    // order in which the first one created them.
    n = 0;
    for (const Case& c : cases) {
        const QString numer = QStringLiteral("3%1").arg(++n, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(numer.toStdString());
        EXPECT_EQ(balances(t[numer]), QString::fromLatin1(c.saldo));
        // Nothing was posted before the period and there is no opening balance, so the period's
        // balance must equal the closing one.
        EXPECT_EQ(QStringLiteral("%1/%2").arg(t[numer].SaldoWn).arg(t[numer].SaldoMa),
                  QString::fromLatin1(c.saldo));
        // Turnovers keep their side and sign even where the balance moves: the J account with -40
        // Wn still reports -40 here while its balance reads 0/40.
        EXPECT_DOUBLE_EQ(t[numer].ObrotyWn, c.wn);
        EXPECT_DOUBLE_EQ(t[numer].ObrotyMa, c.ma);
    }
}

TEST_F(ZestSaldTree, RangeToASyntheticAccountRollsUpItsSubAccountsButShowsOnlyIt)
{
    post(d(2024, 2, 1), QStringLiteral("201-1-1"), QStringLiteral("202"), 100);
    post(d(2024, 2, 1), QStringLiteral("201-2"), QStringLiteral("401"), 7);
    TZestSaldArgs a = args();
    a.AccountTo = QStringLiteral("201");
    {
        // The block ends the first list before the next is computed; while it lived, the second
        // Compute would be refused.
        TZestSald zest;
        ASSERT_TRUE(zest.Compute(a));
        const auto t = table();
        // Everything below the next synthetic account (202) is in the table.
        EXPECT_EQ(t.keys(), (QStringList{"201", "201-1", "201-1-1", "201-1-2", "201-2"}));
        EXPECT_EQ(balances(t[QStringLiteral("201")]), QStringLiteral("107/0"));
        EXPECT_EQ(shown(zest), QStringList{QStringLiteral("201")});
        // The footer follows the shown rows: 201 alone, with 100 from 201-1-1 and 7 from 201-2
        // already rolled into it.
        EXPECT_DOUBLE_EQ(zest.Totals().SaldoNarWn, 107);
    }
    // A range ending at an analytic account takes its whole synthetic account.
    a.AccountTo = QStringLiteral("201-1");
    TZestSald zest;
    ASSERT_TRUE(zest.Compute(a));
    // The table still has five rows, 201-2 among them, because 201 needs all its sub-accounts for
    // a full sum. The end of the range limits what is shown, not what is computed.
    EXPECT_EQ(table().size(), 5);
    EXPECT_EQ(shown(zest), (QStringList{"201", "201-1"}));
}

TEST_F(ZestSaldTree, RangeStartingInsideAnAccountLeavesItsParentOutAndSumsTheTopMostRows)
{
    post(d(2024, 2, 1), QStringLiteral("201-1-1"), QStringLiteral("202"), 100);
    post(d(2024, 2, 1), QStringLiteral("201-2"), QStringLiteral("202"), 7);
    TZestSaldArgs a = args();
    // The start of the range works differently from its end: 201 sorts before 201-1 and gets no
    // row at all, so 201-1 and 201-2 become the topmost rows.
    a.AccountFrom = QStringLiteral("201-1");
    a.AccountTo = QStringLiteral("201-2");
    TZestSald zest;
    ASSERT_TRUE(zest.Compute(a));
    EXPECT_EQ(shown(zest), (QStringList{"201-1", "201-1-1", "201-1-2", "201-2"}));
    EXPECT_FALSE(table().contains(QStringLiteral("201")));
    // 201-1 stands for its children; 201-2 counts as its parent is not shown.
    EXPECT_DOUBLE_EQ(zest.Totals().SaldoNarWn, 107);
    // 100 of 201-1 plus 7 of 201-2. Adding 201-1-1 as well would count its 100 twice and give 207.
    EXPECT_DOUBLE_EQ(zest.Totals().ObrotyNarWn, 107);

    db::Table shownTable;
    zest.OpenTable(shownTable);
    // The footer computed from an opened table has to match the list's own totals, so both must
    // apply the same rule for topmost rows to the same filtered set.
    EXPECT_EQ(ComputeFooterTotals(shownTable), zest.Totals());
}

TEST_F(ZestSaldTree, FooterSumsOnlyTheTopMostVisibleRows)
{
    post(d(2024, 2, 1), QStringLiteral("201-1-1"), QStringLiteral("202"), 100);
    post(d(2024, 8, 1), QStringLiteral("401"), QStringLiteral("201-2"), 40);
    addBO(k20111, 10, 0);
    addBO(k202, 0, 10);
    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    TZestSald zest;
    ASSERT_TRUE(zest.Compute(args(d(2024, 7, 1), d(2024, 12, 31))));
    const TZestSaldTotals& t = zest.Totals();
    // The topmost rows are 201, 202 and 401. The opening 10 Wn comes up to 201 from 201-1-1, and
    // the 10 Ma is that of 202. The February posting lies before the period, so it enters the
    // cumulative 140 but not the period's 40.
    EXPECT_DOUBLE_EQ(t.BoSaldoWn, 10);
    EXPECT_DOUBLE_EQ(t.BoSaldoMa, 10);
    EXPECT_DOUBLE_EQ(t.ObrotyWn, 40);
    EXPECT_DOUBLE_EQ(t.ObrotyMa, 40);
    EXPECT_DOUBLE_EQ(t.ObrotyNarWn, 140);
    EXPECT_DOUBLE_EQ(t.ObrotyNarMa, 140);
    // 201: 110 Wn and 40 Ma of its children; 202: 110 Ma; 401: 40 Wn.
    EXPECT_DOUBLE_EQ(t.SaldoNarWn, 110 + 40);
    EXPECT_DOUBLE_EQ(t.SaldoNarMa, 40 + 110);

    db::Table shownTable;
    zest.OpenTable(shownTable);
    EXPECT_EQ(ComputeFooterTotals(shownTable), t);
    // Printing only some rows: 201-1 and its child; the child is covered by its parent.
    const auto t2 = table();
    const QSet<int32_t> printed{t2[QStringLiteral("201-1")].Id, t2[QStringLiteral("201-1-1")].Id};
    // The filter is set after the table was opened, so refilter() has to run for the table to drop
    // rows. The lambda holds printed by reference; the set must outlive each use of the filter.
    zest.PrintFilter = [&printed](int32_t id) { return printed.contains(id); };
    shownTable.refilter();
    EXPECT_EQ(shownTable.recordCount(), 2);
    // With 201 hidden, 201-1 becomes the topmost row: its 100 of postings and 10 of opening
    // balance give 110. Its child adds nothing more.
    EXPECT_DOUBLE_EQ(ComputeFooterTotals(shownTable).SaldoNarWn, 110);
}

TEST_F(ZestSaldTree, OpeningBalanceCountsOnlyWhenApproved)
{
    addBO(k20111, 500, 0);
    addBO(k20112, 0, 200);
    addBO(k202, 0, 300);
    addBO(k201, 1, 1); // a parent's own row gives way to its children's sums
    post(d(2024, 3, 1), QStringLiteral("201-1-2"), QStringLiteral("202"), 50);

    // The same data is computed under both values of the parameter, so any difference between the
    // two passes comes from the approval alone.
    for (const char* zatw : {"N", "T"}) {
        SCOPED_TRACE(zatw);
        setRokParam(QStringLiteral("BILANS_ZATW"), QString::fromLatin1(zatw));
        ASSERT_TRUE(ComputeZestSald(args()));
        const auto t = table();
        // Wrapped in a QByteArray to compare the text; two char pointers would compare addresses.
        if (QByteArray(zatw) == "T") {
            EXPECT_DOUBLE_EQ(t[QStringLiteral("201-1-1")].BoSaldoWn, 500);
            // 201-1 is one-balance: 500 Wn and 200 Ma of its children open as 300 Wn.
            EXPECT_DOUBLE_EQ(t[QStringLiteral("201-1")].BoSaldoWn, 300);
            EXPECT_DOUBLE_EQ(t[QStringLiteral("201-1")].BoSaldoMa, 0);
            EXPECT_DOUBLE_EQ(t[QStringLiteral("201")].BoSaldoWn, 300);
            // 201 has its own opening row of 1 Wn and 1 Ma. On Wn the children's 300 takes its
            // place, while on Ma, where the children sum to 0, the own 1 is what remains.
            EXPECT_DOUBLE_EQ(t[QStringLiteral("201")].BoSaldoMa, 1);
            // The opening 200 Ma meets 50 Wn of turnover. This account keeps both sides, but its
            // parent 201-1 nets the children's 500 + 50 Wn against 200 Ma to 350 Wn.
            EXPECT_EQ(balances(t[QStringLiteral("201-1-2")]), QStringLiteral("50/200"));
            EXPECT_EQ(balances(t[QStringLiteral("201-1")]), QStringLiteral("350/0"));
            EXPECT_EQ(balances(t[QStringLiteral("202")]), QStringLiteral("0/350"));
            // The balance at the start of the period is the opening balance plus SALDOPOP.
            EXPECT_DOUBLE_EQ(t[QStringLiteral("202")].SaldoPopMa, 0);
        } else {
            for (const TZestSaldRow& r : t) {
                EXPECT_EQ(r.BoSaldoWn, 0) << r.Numer.toStdString();
                EXPECT_EQ(r.BoSaldoMa, 0) << r.Numer.toStdString();
            }
            // Unapproved, the opening 300 Ma of 202 drops out and the posting's 50 is the whole
            // balance.
            EXPECT_EQ(balances(t[QStringLiteral("202")]), QStringLiteral("0/50"));
        }
    }
}

// The balances as a value are the list's rows, for a period within the year and
// for posted documents only, and no work table is left behind.
TEST_F(ZestSaldTree, BalancesOfAPeriodAreTheListsRowsWithoutAWorkTable)
{
    // The data touches each column compared below: an opening balance, a posting before the
    // period, one inside it, an unposted one inside it and one after its end.
    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    addBO(k20111, 500, 0);
    addBO(k202, 0, 300);
    post(d(2024, 2, 1), QStringLiteral("201-1-1"), QStringLiteral("202"), 100);
    post(d(2024, 5, 10), QStringLiteral("201-2"), QStringLiteral("401"), 50.25);
    post(d(2024, 6, 1), QStringLiteral("202"), QStringLiteral("201-1-2"), 30, "N");
    post(d(2024, 8, 1), QStringLiteral("401"), QStringLiteral("201-1-1"), 7);
    // Puts a row into one line of text, ids, parent, level and child count included, so that one
    // comparison of lists covers both the values and the order of the rows, and a mismatch names
    // its account.
    const auto opis = [](const TZestSaldRow& r) {
        return QStringLiteral("%1 %2 %3 %4 %5 | %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17")
            .arg(r.Numer)
            .arg(r.Id)
            .arg(r.IdParent)
            .arg(r.Poziom)
            .arg(r.Childs)
            .arg(r.BoSaldoWn)
            .arg(r.BoSaldoMa)
            .arg(r.ObrotyWn)
            .arg(r.ObrotyMa)
            .arg(r.ObrotyNarWn)
            .arg(r.ObrotyNarMa)
            .arg(r.SaldoWn)
            .arg(r.SaldoMa)
            .arg(r.SaldoNarWn)
            .arg(r.SaldoNarMa)
            .arg(r.SaldoPopWn)
            .arg(r.SaldoPopMa);
    };
    // The June document is marked "N", so the two passes differ by its 30 on 202 and 201-1-2.
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted);
        TZestSaldArgs a = args(d(2024, 5, 1), d(2024, 6, 30));
        a.PostedOnly = posted;
        ASSERT_TRUE(ComputeZestSald(a));
        QStringList lista;
        for (const TZestSaldRow& r : table())
            lista << opis(r);
        // The list's own table is dropped first; otherwise the check further down, that no work
        // table exists, would find this one instead of testing ComputeSaldaOkresu.
        db::dropTable(DM->ssnFirmRok.privateDatabase(), a.TableName);
        // A computed year is held until the events run, so they are run here to let the list's
        // year go before the balances are computed.
        QCoreApplication::processEvents();

        const TSaldaOkresuPtr salda =
            ComputeSaldaOkresu({ZoFirm->Numer, a.DateFrom, a.DateTo, QString(), posted});
        ASSERT_TRUE(salda);
        QStringList wartosc;
        for (const TZestSaldRow& r : salda->Konta())
            wartosc << opis(r);
        EXPECT_EQ(wartosc, lista);
        // Checked before the comparison that follows, where two null pointers would pass as equal.
        // byId gives null for an id that is not in the chart.
        ASSERT_TRUE(salda->byNumer(QStringLiteral("201-1")));
        EXPECT_EQ(salda->byId(k2011), salda->byNumer(QStringLiteral("201-1")));
        EXPECT_EQ(salda->byId(-5), nullptr);
        EXPECT_FALSE(db::tableExists(DM->ssnFirmRok.privateDatabase(), a.TableName));
        EXPECT_EQ(TZestSald::Active(), nullptr) << "the computation lets its connections go";
    }
    // While the list is open the balances are refused with the list's words.
    TZestSald open;
    ASSERT_TRUE(open.Compute(args()));
    dialogs.answer(mrOk);
    EXPECT_FALSE(ComputeSaldaOkresu({ZoFirm->Numer, d(2024, 1, 1), d(2024, 1, 31), QString(), false}));
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Proszę zamknąć Zestawienie Obrotów i Sald i spróbować ponownie.!"));
}

// Both documents lie in the same period and differ just in the flag: 10 + 5 without the
// restriction, 10 with it.
TEST_F(ZestSaldTree, PostedOnlyLeavesOutDocumentsNotPosted)
{
    post(d(2024, 3, 1), QStringLiteral("202"), QStringLiteral("401"), 10, "T");
    post(d(2024, 3, 1), QStringLiteral("202"), QStringLiteral("401"), 5, "N");
    TZestSaldArgs a = args();
    ASSERT_TRUE(ComputeZestSald(a));
    EXPECT_DOUBLE_EQ(table()[QStringLiteral("202")].ObrotyWn, 15);
    a.PostedOnly = true;
    ASSERT_TRUE(ComputeZestSald(a));
    EXPECT_DOUBLE_EQ(table()[QStringLiteral("202")].ObrotyWn, 10);
}

TEST_F(ZestSaldTest, MarkerModeCountsOnlyPostingsWithAMatchingMarker)
{
    const int wn = addKonto(QStringLiteral("100"));
    addKonto(QStringLiteral("200"));
    exec(rok(), QStringLiteral("insert into R00043QZ (ID, ID_GRUPY, NAZWA) values (1, 1, 'PROJ-A'), "
                               "(2, 1, 'PROJ-B'), (3, 1, 'INNE')"));
    const int dok = addDokument(d(2024, 3, 1));
    // The last argument is the marker's id. The amounts double each time, so a sum tells which
    // postings went into it: 150 is all four and 30 is PROJ-A with PROJ-B. The 80 carries no
    // marker.
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 10, 0, 1);
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 20, 0, 2);
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 40, 0, 3);
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 80);
    addBO(wn, 1000, 0);
    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));

    TZestSaldArgs a = args();
    // Written in lower case on purpose: it has to match PROJ-A and PROJ-B whatever the case.
    a.MarkerMask = QStringLiteral("proj-*");
    {
        // Without the test switch the mask is ignored.
        TZestSald zest;
        ASSERT_TRUE(zest.Compute(a));
        EXPECT_FALSE(zest.MarkerMode());
        EXPECT_DOUBLE_EQ(table()[QStringLiteral("100")].ObrotyWn, 150);
    }
    // Switched on after the first list, which had to be computed without it, and before the second
    // Compute, which reads it to enter marker mode.
    TestZnaczniki = true;
    TZestSald zest;
    ASSERT_TRUE(zest.Compute(a));
    EXPECT_TRUE(zest.MarkerMode());
    EXPECT_EQ(zest.MarkerCaption(), QStringLiteral("Zestawienie dla znaczników pasujących do maski: proj-*"));
    const auto t = table();
    EXPECT_DOUBLE_EQ(t[QStringLiteral("100")].ObrotyWn, 30);
    EXPECT_DOUBLE_EQ(t[QStringLiteral("200")].ObrotyMa, 30);
    // The opening balance counts whatever the markers.
    EXPECT_EQ(balances(t[QStringLiteral("100")]), QStringLiteral("1030/0"));
}

// Markers as the markers window files them: two groups, ids from the year's
// counters. The mask picks markers by name across the groups.
TEST_F(ZestSaldTest, MarkerMaskPicksMarkersOfEveryGroupByName)
{
    addKonto(QStringLiteral("100"));
    addKonto(QStringLiteral("200"));
    // Returns the id taken from the counter, because a marker's row must name its group.
    const auto group = [this](const char* nazwa) {
        const qint64 id = NextStoredNumber(rok(), kMarkerGroupCounter);
        exec(rok(), QStringLiteral("insert into R00042QZ (ID, NAZWA) values (?, ?)"),
             {id, QLatin1String(nazwa)});
        return id;
    };
    const auto marker = [this](qint64 grupa, const char* nazwa) {
        const qint64 id = NextStoredNumber(rok(), kMarkerCounter);
        exec(rok(), QStringLiteral("insert into R00043QZ (ID, ID_GRUPY, NAZWA) values (?, ?, ?)"),
             {id, grupa, QLatin1String(nazwa)});
        return id;
    };
    const qint64 projekty = group("PROJEKTY");
    const qint64 dzialy = group("DZIAŁY");
    const int dok = addDokument(d(2024, 5, 1));
    // Each amount is a power of two, so a total names its postings without doubt. P3 sits in the
    // second group to show that the mask looks at names and not at groups, and the 16 has no
    // marker.
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 1, 0, marker(projekty, "P1"));
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 2, 0, marker(projekty, "P2"));
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 4, 0, marker(dzialy, "D1"));
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 8, 0, marker(dzialy, "P3"));
    addZapis(dok, QStringLiteral("100"), QStringLiteral("200"), 16);
    TestZnaczniki = true;
    // "P*" takes 1 + 2 from the first group and 8 from the second, and "?1" takes 1 of P1 and 4 of
    // D1. "*" gives 15 and not 31: a posting without a marker matches no mask, not even the
    // widest. With "X*" the accounts keep their rows, with zero turnovers.
    const struct
    {
        const char* mask;
        double wn;
    } cases[] = {{"P*", 11}, {"P1", 1}, {"?1", 5}, {"*", 15}, {"X*", 0}};
    for (const auto& c : cases) {
        TZestSaldArgs a = args();
        a.MarkerMask = QLatin1String(c.mask);
        ASSERT_TRUE(ComputeZestSald(a));
        const auto t = table();
        EXPECT_DOUBLE_EQ(t[QStringLiteral("100")].ObrotyWn, c.wn) << c.mask;
        EXPECT_DOUBLE_EQ(t[QStringLiteral("200")].ObrotyMa, c.wn) << c.mask;
    }
}

// The period is July to December, so the February posting gives 201-2 a closing balance of 5 with
// no turnover in the period. 402 is its opposite, with 4 on both sides and no balance left.
TEST_F(ZestSaldTree, NonZeroFiltersKeepTheAncestorsOfTheRowsTheyKeep)
{
    // 201-2 has a balance without turnovers of the period.
    post(d(2024, 2, 1), QStringLiteral("201-2"), QStringLiteral("202"), 5);
    post(d(2024, 8, 1), QStringLiteral("201-1-2"), QStringLiteral("202"), 9);
    post(d(2024, 8, 2), QStringLiteral("202"), QStringLiteral("201-1-2"), 9);
    // A one-balance account whose turnovers leave no balance.
    addKonto(QStringLiteral("402"), QStringLiteral("W"), QStringLiteral("J"));
    post(d(2024, 9, 1), QStringLiteral("402"), QStringLiteral("202"), 4);
    post(d(2024, 9, 2), QStringLiteral("202"), QStringLiteral("402"), 4);
    struct Case
    {
        bool balance, turnover;
        QStringList shown;
    };
    // With both filters on, a row has to pass both: 201-2 fails on turnovers and 402 on balance.
    // 201-1-1 and 401 have neither and appear just in the unfiltered case. A parent stays as long
    // as one account below it does, so the tree has no gaps.
    const Case cases[] = {
        {false, false, {"201", "201-1", "201-1-1", "201-1-2", "201-2", "202", "401", "402"}},
        // 201-1 nets to nothing but stays for its child 201-1-2 (9 on both sides).
        {true, false, {"201", "201-1", "201-1-2", "201-2", "202"}},
        {false, true, {"201", "201-1", "201-1-2", "202", "402"}},
        {true, true, {"201", "201-1", "201-1-2", "202"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.join(u' ').toStdString());
        TZestSaldArgs a = args(d(2024, 7, 1), d(2024, 12, 31));
        a.NonZeroBalanceOnly = c.balance;
        a.NonZeroTurnoverOnly = c.turnover;
        TZestSald zest;
        ASSERT_TRUE(zest.Compute(a));
        EXPECT_EQ(shown(zest), c.shown);
    }
}

TEST_F(ZestSaldTree, FiltersOfTheListHideRowsWithoutChangingTheTable)
{
    // Ties 201-1-2 to entry 7 of dictionary kind 1, the pair that the dictionary case asks for.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = 7 where NUMER = '201-1-2'"));
    // Puts 202 and 201-1 into group 5. Group 6 gets no members, and the list then shows every
    // account rather than none.
    exec(rok(),
         QStringLiteral("insert into R00010QZ (ID, IDGW, NUMER) values (1, 5, '202'), (2, 5, '201-1')"));
    struct Case
    {
        const char* what;
        std::function<void(TZestSaldArgs&)> set;
        QStringList shown;
    };
    // Level 1 admits accounts with at most one dash. The mask 201-?-* asks for two dashes, so it
    // picks the children of 201-1 and neither 201-1 nor 201-2. The mask with the quote matches no
    // number: were it spliced into the condition as text, its OR would let every row through.
    const Case cases[] = {
        {"level 1", [](TZestSaldArgs& a) { a.Level = 1; }, {"201", "201-1", "201-2", "202", "401"}},
        {"synthetic", [](TZestSaldArgs& a) { a.SyntheticOnly = true; }, {"201", "202", "401"}},
        {"result accounts", [](TZestSaldArgs& a) { a.KindFilter = 3; }, {"401"}},
        {"balance accounts",
         [](TZestSaldArgs& a) { a.KindFilter = 2; },
         {"201", "201-1", "201-1-1", "201-1-2", "201-2", "202"}},
        {"mask", [](TZestSaldArgs& a) { a.AccountMask = QStringLiteral("201-?-*"); }, {"201-1-1", "201-1-2"}},
        {"mask without match", [](TZestSaldArgs& a) { a.AccountMask = QStringLiteral("9*"); }, {}},
        {"group", [](TZestSaldArgs& a) { a.GrupaId = 5; }, {"201-1", "202"}},
        {"group without members",
         [](TZestSaldArgs& a) { a.GrupaId = 6; },
         {"201", "201-1", "201-1-1", "201-1-2", "201-2", "202", "401"}},
        {"mask and group",
         [](TZestSaldArgs& a) {
             // A mask and a group widen each other: 401 comes from the mask, 201-1 and 202 from
             // the group. Were both required, nothing would be left.
             a.GrupaId = 5;
             a.AccountMask = QStringLiteral("4*");
         },
         {"201-1", "202", "401"}},
        {"dictionary entry",
         [](TZestSaldArgs& a) {
             a.KartotekaKind = 1;
             a.KartotekaPozId = 7;
         },
         {"201-1-2"}},
        {"quote in the mask", [](TZestSaldArgs& a) { a.AccountMask = QStringLiteral("2' OR '1'='1"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh arguments for each case, so that one filter does not leak into the next.
        TZestSaldArgs a = args();
        c.set(a);
        TZestSald zest;
        ASSERT_TRUE(zest.Compute(a));
        EXPECT_EQ(shown(zest), c.shown);
        // The filters act on what is shown. The table keeps the whole chart, so parents keep sums
        // that include hidden children.
        EXPECT_EQ(table().size(), 7);
    }
}

// The dash sorts before the digits, so 201-1-1 comes before 201-10, and 201-2 before 2010. A
// collation that skips punctuation would mix 2010 in among the sub-accounts of 201 and break a
// roll-up that expects a family to be in one run.
TEST_F(ZestSaldTest, AccountNumbersOrderByteWiseSoEveryParentPrecedesItsSubAccounts)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("2010"));
    addKonto(QStringLiteral("201-1"));
    addKonto(QStringLiteral("201-10"));
    addKonto(QStringLiteral("201-1-1"));
    addKonto(QStringLiteral("201-10-1"));
    addKonto(QStringLiteral("201-2"));
    addKonto(QStringLiteral("999"));
    post(d(2024, 1, 5), QStringLiteral("201-1-1"), QStringLiteral("999"), 1);
    post(d(2024, 1, 5), QStringLiteral("201-10-1"), QStringLiteral("999"), 10);
    post(d(2024, 1, 5), QStringLiteral("201-2"), QStringLiteral("999"), 100);
    post(d(2024, 1, 5), QStringLiteral("2010"), QStringLiteral("999"), 1000);
    TZestSald zest;
    ASSERT_TRUE(zest.Compute(args()));
    EXPECT_EQ(shown(zest),
              (QStringList{"201", "201-1", "201-1-1", "201-10", "201-10-1", "201-2", "2010", "999"}));
    const auto t = table();
    // The amounts are powers of ten, so a sum shows whose postings it holds: 201 has 1 + 10 + 100.
    // The 10 of 201-10 must not reach 201-1, nor the 1000 of 2010 reach 201, though the numbers
    // begin alike.
    EXPECT_DOUBLE_EQ(t[QStringLiteral("201-1")].SaldoNarWn, 1);
    EXPECT_DOUBLE_EQ(t[QStringLiteral("201-10")].SaldoNarWn, 10);
    EXPECT_DOUBLE_EQ(t[QStringLiteral("201")].SaldoNarWn, 111);
    EXPECT_DOUBLE_EQ(t[QStringLiteral("2010")].SaldoNarWn, 1000);
    EXPECT_EQ(t[QStringLiteral("201-1")].Childs, 1);
    EXPECT_EQ(t[QStringLiteral("201-1-1")].Childs, 0);
}

TEST_F(ZestSaldTest, ForeignCurrencyListTakesTheCurrencyAccountsAndTheirCurrencyAmounts)
{
    // The fourth argument is the account's currency. 131 and 999 have none given and so stay out
    // of the EUR list.
    const int eur =
        addKonto(QStringLiteral("132"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("EUR"));
    addKonto(QStringLiteral("131"));
    addKonto(QStringLiteral("999"));
    const int dok = addDokument(d(2024, 3, 1));
    // 430 is the amount in zlotys and 100 the amount in the account's currency. The opening
    // balance likewise holds 4300 and 1000.
    addZapis(dok, QStringLiteral("132"), QStringLiteral("999"), 430, 100);
    addZapis(dok, QStringLiteral("131"), QStringLiteral("999"), 50, 0);
    addBO(eur, 4300, 0, 1000, 0);
    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    TZestSaldArgs a = args();
    a.Currency = QStringLiteral("EUR");
    ASSERT_TRUE(ComputeZestSald(a));
    const auto t = table();
    EXPECT_EQ(t.keys(), QStringList{QStringLiteral("132")});
    // Currency amounts on both parts: 1000 of the opening balance plus 100 posted.
    EXPECT_EQ(balances(t[QStringLiteral("132")]), QStringLiteral("1100/0"));
    // Asking for zlotys, here in lower case, takes the ordinary amounts of the same account: 4300
    // + 430.
    a.Currency = QStringLiteral("pln");
    ASSERT_TRUE(ComputeZestSald(a));
    EXPECT_EQ(balances(table()[QStringLiteral("132")]), QStringLiteral("4730/0"));
}

TEST_F(ZestSaldTest, RefusesDatesOutsideOneFiscalYearAndASecondListWhileOneIsOpen)
{
    // Both years exist, so the refusal below is due to the dates crossing from one into the other
    // and not to a missing year.
    makeYear(spec(1, 2025));
    dialogs.answer(mrOk);
    TZestSald failed;
    EXPECT_FALSE(failed.Compute(args(d(2024, 12, 1), d(2025, 1, 31))));
    // A failed Compute leaves no open list and no year database behind. That is why the next
    // computation succeeds although the failed object is still in scope.
    EXPECT_EQ(TZestSald::Active(), nullptr) << "a failed list is not the open one";
    EXPECT_EQ(failed.RokDatabase(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Firma 1 nie posiada zdefiniowanego roku obrachunkowego dla wymaganych dat."));

    // The other year is found by the dates: a list of 2025 computes from its own location.
    EXPECT_TRUE(ComputeZestSald(args(d(2025, 1, 1), d(2025, 1, 31))));

    // From here the list is held open, so the call below is refused although its arguments are the
    // same valid ones.
    TZestSald open;
    ASSERT_TRUE(open.Compute(args()));
    EXPECT_EQ(TZestSald::Active(), &open);
    dialogs.answer(mrOk);
    EXPECT_FALSE(ComputeZestSald(args()));
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Proszę zamknąć Zestawienie Obrotów i Sald i spróbować ponownie.!"));
}

TEST_F(ZestSaldTest, EachNameHasItsOwnWorkTableWithBothOrders)
{
    addKonto(QStringLiteral("100"));
    TZestSaldArgs a = args();
    ASSERT_TRUE(ComputeZestSald(a));
    // A second name on the same arguments. Both tables must exist afterwards, so computing one may
    // not drop or reuse the other.
    a.TableName = QStringLiteral("SALDABILANS");
    ASSERT_TRUE(ComputeZestSald(a));
    db::Database& work = DM->ssnFirmRok.privateDatabase();
    EXPECT_TRUE(db::tableExists(work, QStringLiteral("ZESTSALD")));
    EXPECT_TRUE(db::tableExists(work, QStringLiteral("SALDABILANS")));
    const db::TableDef def = db::readTableDef(work, QStringLiteral("SALDABILANS"));
    EXPECT_EQ(def.primaryKey, QStringList{QStringLiteral("ID")});
    EXPECT_EQ(def.fields.size(), 23);
    // The account number comes second, after the ID that forms the primary key; code that reads
    // the columns by position depends on this place.
    EXPECT_EQ(def.fields.at(1).name, QStringLiteral("NUMER"));
    // The computed year stays reachable until the events run.
    QCoreApplication::processEvents();
}

// Over a generated year: the list sums to the postings and the opening balance,
// and both sides agree.
TEST_F(ZestSaldTest, TotalsOfAGeneratedYearEqualThePostingsAndTheOpeningBalance)
{
    // The seed is fixed, so each run builds the same year and a failure can be repeated.
    QRandomGenerator rnd(20240101);
    QStringList leaves;
    QList<int> leafIds;
    for (int s = 0; s < 12; ++s) {
        const QString synt = QString::number(100 + s * 7);
        addKonto(synt, s % 3 == 0 ? QStringLiteral("W") : QStringLiteral("B"),
                 s % 2 ? QStringLiteral("J") : QStringLiteral("D"));
        for (int a = 1; a <= 1 + s % 3; ++a) {
            const QString an = synt + QLatin1Char('-') + QString::number(a);
            addKonto(an, QStringLiteral("B"), a % 2 ? QStringLiteral("J") : QStringLiteral("D"));
            // An analytic account gets none, one or two sub-accounts. For s = 0, a = 1 the
            // remainder is 1 and 100-1-5 is made; for s = 2, a = 1 it is 0 and 114-1 stays without
            // any.
            for (int b = 1; b <= (a + s) % 3; ++b) {
                const QString leaf = an + QLatin1Char('-') + QString::number(b * 5);
                leafIds << addKonto(leaf, QStringLiteral("B"),
                                    b % 2 ? QStringLiteral("D") : QStringLiteral("J"));
                leaves << leaf;
            }
            // An analytic account without sub-accounts is itself a leaf and takes postings.
            // Posting to leaves alone keeps each amount from standing on a parent's own row.
            if ((a + s) % 3 == 0) {
                leaves << an;
                leafIds << int(
                    value(rok(), QStringLiteral("select ID from R00013QZ where NUMER = ?"), {an}).toInt());
            }
        }
    }
    const QDate from = d(2024, 4, 1), to = d(2024, 9, 30);
    long double year = 0, period = 0;
    // The 400 documents with three postings each are written in one transaction, committed before
    // the list is computed.
    db::Transaction tx(rok());
    for (int i = 0; i < 400; ++i) {
        const QDate day = d(2024, 1 + int(rnd.bounded(12)), 1 + int(rnd.bounded(28)));
        const int dok = addDokument(day);
        for (int k = 0; k < 3; ++k) {
            // Amounts run from -3000.00 to 16999.99, so stornos occur too and balances change
            // sides.
            const double kwota = (double(rnd.bounded(2000000)) - 300000) / 100.0;
            addZapis(dok, leaves.at(int(rnd.bounded(leaves.size()))),
                     leaves.at(int(rnd.bounded(leaves.size()))), kwota);
            // Counts from January up to the last day of the period, which is what the cumulative
            // columns hold; later postings belong to neither sum. Both sums use long double and
            // are rounded once, when compared.
            if (day <= to) year += kwota;
            if (day >= from && day <= to) period += kwota;
        }
    }
    // A balanced opening balance on the leaves.
    for (int i = 0; i + 1 < leafIds.size(); i += 2) {
        const double v = double(rnd.bounded(100000)) / 100.0;
        addBO(leafIds.at(i), v, 0);
        addBO(leafIds.at(i + 1), 0, v);
    }
    tx.commit();
    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));

    TZestSald zest;
    ASSERT_TRUE(zest.Compute(args(from, to)));
    // Turnovers are never netted: both sides sum to the postings. Balances net on
    // one-balance accounts, which takes the same from both sides.
    const TZestSaldTotals& t = zest.Totals();
    EXPECT_NEAR(t.ObrotyNarWn, double(RoundToDecimals(2, year)), 0.005);
    EXPECT_NEAR(t.ObrotyNarMa, double(RoundToDecimals(2, year)), 0.005);
    EXPECT_NEAR(t.ObrotyWn, double(RoundToDecimals(2, period)), 0.005);
    EXPECT_NEAR(t.ObrotyMa, double(RoundToDecimals(2, period)), 0.005);
    // Guards the comparison after it: had the opening balances been left out, both sides would be
    // 0 and would still agree.
    EXPECT_GT(t.BoSaldoWn, 0);
    EXPECT_NEAR(t.BoSaldoWn, t.BoSaldoMa, 0.005);
    EXPECT_NEAR(t.SaldoNarWn, t.SaldoNarMa, 0.005);
    EXPECT_NEAR(t.SaldoWn, t.SaldoMa, 0.005);

    // Every account: the closing balance is the opening balance plus the turnovers,
    // and the balance before the period plus that of the period.
    for (const TZestSaldRow& r : table()) {
        SCOPED_TRACE(r.Numer.toStdString());
        // The difference of the sides is compared, since netting takes the same amount off both
        // and the sides alone would depend on the account's type.
        const double net = r.SaldoNarWn - r.SaldoNarMa;
        EXPECT_NEAR(net, r.BoSaldoWn - r.BoSaldoMa + r.ObrotyNarWn - r.ObrotyNarMa, 0.005);
        // Neither the balance before the period nor that of the period holds the opening balance,
        // so together they must equal the cumulative turnovers alone.
        EXPECT_NEAR(r.SaldoPopWn - r.SaldoPopMa + r.SaldoWn - r.SaldoMa, r.ObrotyNarWn - r.ObrotyNarMa,
                    0.005);
    }
}

// The turnovers of every account, parents included, against a plain sum of the
// postings of its family, for periods inside and across the year, with and
// without the documents not yet posted. The year has postings in every month,
// unposted documents, postings on a number outside the chart and with an empty
// side, a document whose id lies far beyond the others, and an approved opening
// balance that the closing balances of the leaves carry.
TEST_F(ZestSaldTree, TurnoversOfEveryAccountEqualAPlainSumOfItsFamilysPostings)
{
    // A copy of each posting kept in memory, from which the expected sums are made without asking
    // the database or the code under test.
    struct Posting
    {
        QDate day;
        bool posted;
        QString wn, ma;
        double kwota;
    };
    const QStringList leaves{QStringLiteral("201-1-1"), QStringLiteral("201-1-2"), QStringLiteral("201-2"),
                             QStringLiteral("202"), QStringLiteral("401")};
    // 999 is not in this chart and the empty string is a missing side. Such a posting must still
    // count on its other side, and neither may add a row to the table.
    const QStringList sides = leaves + QStringList{QStringLiteral("999"), QString()};
    QList<Posting> postings;
    QRandomGenerator rnd(36);
    db::Transaction tx(rok());
    for (int m = 1; m <= 12; ++m) {
        for (int k = 0; k < 4; ++k) {
            const QDate day = d(2024, m, 1 + int(rnd.bounded(28)));
            // The fourth document of each month is left unposted, so the periods tried below have
            // something for the posted-only switch to leave out.
            const bool posted = k != 3;
            const int dok = addDokument(day, posted ? "T" : "N");
            for (int p = 0; p < 3; ++p) {
                const Posting z{day, posted, sides.at(int(rnd.bounded(sides.size()))),
                                sides.at(int(rnd.bounded(sides.size()))),
                                (double(rnd.bounded(200000)) - 50000) / 100.0};
                addZapis(dok, z.wn, z.ma, z.kwota);
                postings << z;
            }
        }
    }
    // Far beyond the counter's ids, so that the documents are not looked up by
    // their place in an array.
    exec(rok(),
         QStringLiteral("insert into R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS) values (2000000000, 'PK', "
                        "'X', ?, 'T')"),
         {db::dateToStorage(d(2024, 6, 15))});
    addZapis(2000000000, QStringLiteral("201-2"), QStringLiteral("401"), 1234.56);
    postings << Posting{d(2024, 6, 15), true, QStringLiteral("201-2"), QStringLiteral("401"), 1234.56};
    // A posting whose document is missing counts nowhere.
    addZapis(1999999999, QStringLiteral("201-2"), QStringLiteral("401"), 99);
    // The sides balance at 580: 500 + 80 Wn against 120.5 + 459.5 Ma. 401 has no opening balance.
    const QHash<QString, std::pair<double, double>> bo{{QStringLiteral("201-1-1"), {500, 0}},
                                                       {QStringLiteral("201-1-2"), {0, 120.5}},
                                                       {QStringLiteral("201-2"), {80, 0}},
                                                       {QStringLiteral("202"), {0, 459.5}}};
    for (auto it = bo.begin(); it != bo.end(); ++it)
        addBO(value(rok(), QStringLiteral("select ID from R00013QZ where NUMER = ?"), {it.key()}).toInt(),
              it->first, it->second);
    tx.commit();
    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));

    // The first two cases differ in the switch alone. The third has nothing before the period, so
    // its period and cumulative sums coincide, and the last takes a single month with postings
    // both before and after it.
    const struct
    {
        QDate from, to;
        bool postedOnly;
    } cases[] = {{d(2024, 4, 1), d(2024, 9, 30), false},
                 {d(2024, 4, 1), d(2024, 9, 30), true},
                 {d(2024, 1, 1), d(2024, 12, 31), false},
                 {d(2024, 3, 1), d(2024, 3, 31), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 %3")
                         .arg(c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate))
                         .arg(c.postedOnly)
                         .toStdString());
        TZestSaldArgs a = args(c.from, c.to);
        a.PostedOnly = c.postedOnly;
        ASSERT_TRUE(ComputeZestSald(a));
        const auto t = table();
        ASSERT_EQ(t.size(), 7);
        for (const TZestSaldRow& r : t) {
            SCOPED_TRACE(r.Numer.toStdString());
            // The dash is part of the prefix, so that 201 takes 201-1 but would not take a number
            // such as 2010.
            const auto inFamily = [&r](const QString& konto) {
                return konto == r.Numer || konto.startsWith(r.Numer + QLatin1Char('-'));
            };
            long double okresWn = 0, okresMa = 0, narWn = 0, narMa = 0;
            // The two sides are tested separately, so a posting between two accounts of one family
            // adds to both turnovers of their parent. A posting before the first day still counts
            // in the cumulative sums.
            for (const Posting& z : postings) {
                if (z.day > c.to || (c.postedOnly && !z.posted)) continue;
                const bool okres = z.day >= c.from;
                if (inFamily(z.wn)) {
                    narWn += z.kwota;
                    if (okres) okresWn += z.kwota;
                }
                if (inFamily(z.ma)) {
                    narMa += z.kwota;
                    if (okres) okresMa += z.kwota;
                }
            }
            EXPECT_DOUBLE_EQ(r.ObrotyWn, double(RoundToDecimals(2, okresWn)));
            EXPECT_DOUBLE_EQ(r.ObrotyMa, double(RoundToDecimals(2, okresMa)));
            EXPECT_DOUBLE_EQ(r.ObrotyNarWn, double(RoundToDecimals(2, narWn)));
            EXPECT_DOUBLE_EQ(r.ObrotyNarMa, double(RoundToDecimals(2, narMa)));
            // The opening balances in bo are listed for leaves alone; a parent's would first have
            // to be rolled up.
            if (r.Childs != 0) continue;
            // A leaf closes at its opening balance plus its turnovers of the year.
            const auto [boWn, boMa] = bo.value(r.Numer, {0.0, 0.0});
            EXPECT_DOUBLE_EQ(r.BoSaldoWn, boWn);
            EXPECT_DOUBLE_EQ(r.BoSaldoMa, boMa);
            // Compared as a difference, because a negative turnover moves to the other side of the
            // balance and the sides one by one need not match the plain sums.
            EXPECT_NEAR(r.SaldoNarWn - r.SaldoNarMa, double(boWn - boMa + narWn - narMa), 0.005);
        }
    }
}

TEST_F(ZestSaldTest, ANameLongerThanTheListKeepsIsCutWithAnEllipsis)
{
    // 67 characters, well over the 50 that the list keeps. The second name has 48, but more than
    // 50 bytes in UTF-8 because of its Polish letters, so it stays whole only if the limit counts
    // characters.
    const QString dluga =
        QStringLiteral("Umorzenie środków trwałych oraz wartości niematerialnych i prawnych");
    const QString pelna = QStringLiteral("Rozliczenie zakupu środków trwałych i materiałów"); // 48 characters
    addKonto(QStringLiteral("070"));
    addKonto(QStringLiteral("300"));
    exec(rok(), QStringLiteral("update R00013QZ set NAZWA = ? where NUMER = '070'"), {dluga});
    exec(rok(), QStringLiteral("update R00013QZ set NAZWA = ? where NUMER = '300'"), {pelna});
    ASSERT_TRUE(ComputeZestSald(args()));
    // Reads the stored names straight from the work table. The order by number puts 070 first,
    // which the indexes below rely on.
    db::Statement st(
        DM->ssnFirmRok.privateDatabase().connection(),
        QStringLiteral("select NUMER, NAZWA from ZESTSALD where NUMER in ('070', '300') order by NUMER"));
    QStringList names;
    while (st.step())
        names << st.text(1);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].size(), 50);
    // The ellipsis takes one of the 50 places, so 49 characters of the name remain.
    EXPECT_EQ(names[0], dluga.left(49) + QChar(0x2026));
    EXPECT_EQ(names[1], pelna);
}
