// The opening balance without a window: the roll-up of leaf balances into
// one- and two-balance parents, the totals without off-balance accounts, the
// rules of one account's row, and the carry-over of the previous year's closing
// balances through a stand-in for the ledger's turnover list.
#include "DocumentsFixture.h"
#include "app/GlobalRoutines.h"
#include "documents/dmZestBilansOtw.h"
#include "platform/db/Field.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/sys/Dates.h"
#include "services/Services.h"
#include "support/books/Books.h"

#include <array>
#include <map>

using namespace zotest;

namespace {

using Saldo = std::array<double, 4>; // Wn, Ma, currency Wn, currency Ma

// Opening balances are kept in R00004QZ, one row per account id, and the tests check both how they
// are rolled up for display and how they are changed. A test adds accounts, stores balances with
// bo(), runs the code, then reads the computed list through shown() or the table itself through
// stored(). CarryOverTest adds a closed previous year and replaces the ledger's computeSaldaOkresu
// with its own list. That service is shared by the whole program, so it is cleared after each
// test.
class BilansOtwTest : public DocumentsTest
{
protected:
    // The function set by CarryOverTest captures its fixture, so leaving it in place would let a
    // later test call into a destroyed object.
    void TearDown() override
    {
        services::ledger().computeSaldaOkresu = nullptr;
        DocumentsTest::TearDown();
    }

    // The id is the one addKonto returned. Amounts go in the order of Saldo: Wn, Ma, then the
    // currency pair.
    void bo(int id, double wn, double ma, double walWn = 0, double walMa = 0)
    {
        exec(
            rok(),
            QStringLiteral(
                "insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) values (?, ?, ?, ?, ?)"),
            {id, wn, ma, walWn, walMa});
    }
    // The balances the account list shows, by number; accounts without any are left out.
    std::map<QString, Saldo> shown(TdmBilansOtw& m)
    {
        // Walking the list moves its cursor to the end, so any check of the current row has to
        // come before this call.
        std::map<QString, Saldo> out;
        db::Table& t = m.tblKontaBO;
        for (t.first(); !t.eof(); t.next()) {
            // A null SALDOWN marks an account without a balance, which differs from a balance of
            // zero.
            if (t.fieldByName(QStringLiteral("SALDOWN")).isNull()) continue;
            Saldo s;
            int i = 0;
            for (const char* f : {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"})
                s[size_t(i++)] = t.fieldByName(QLatin1String(f)).asDouble();
            out[t.fieldByName(QStringLiteral("NUMER")).asString()] = s;
        }
        return out;
    }
    Saldo stored(int id)
    {
        Saldo s{};
        for (int i = 0; i < 4; ++i) {
            static const char* names[] = {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"};
            // A column name cannot be bound as a parameter, so it is put into the query text,
            // while the id is bound.
            s[size_t(i)] =
                value(rok(),
                      QStringLiteral("select %1 from R00004QZ where ID = ?").arg(QLatin1String(names[i])),
                      {id})
                    .toDouble();
        }
        return s;
    }
    qint64 rows() { return count(rok(), QStringLiteral("select count(*) from R00004QZ")); }
    // Reads the stored flag directly, "T" for approved and "N" for not, without going through
    // IsApproved().
    QString zatw()
    {
        return value(rok(), QStringLiteral("select PARVALUE from R00017QZ where PARNAME = 'BILANS_ZATW'"))
            .toString();
    }
};

TEST_F(BilansOtwTest, ParentsRollUpNettedOrBothSidesAndOffBalanceStaysOutOfTheTotals)
{
    // The comma operator adds the parent 201 first and drops its id; the variable keeps the id of
    // 201-1, which carries the balance.
    const int k201_1 = (addKonto(QStringLiteral("201")), addKonto(QStringLiteral("201-1")));
    const int k201_2 = addKonto(QStringLiteral("201-2"));
    // Type "D" makes 202 a two-balance account, so its sub-accounts' sides are summed but not set
    // off against each other.
    addKonto(QStringLiteral("202"), QStringLiteral("B"), QStringLiteral("D"));
    const int k202_1 = addKonto(QStringLiteral("202-1"));
    const int k202_2 = addKonto(QStringLiteral("202-2"));
    // Three levels: the middle one nets, the top one nets what it gets.
    addKonto(QStringLiteral("203"));
    addKonto(QStringLiteral("203-1"));
    const int k203_1_1 = addKonto(QStringLiteral("203-1-1"));
    const int k203_2 = addKonto(QStringLiteral("203-2"));
    // A currency parent nets its currency pair by its own minimum.
    addKonto(QStringLiteral("204"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("EUR"));
    const int k204_1 =
        addKonto(QStringLiteral("204-1"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("EUR"));
    const int k204_2 =
        addKonto(QStringLiteral("204-2"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("EUR"));
    // Kind "P" is off-balance: the account is still listed with its amount but must not enter the
    // totals.
    const int k900 = addKonto(QStringLiteral("900"), QStringLiteral("P"));
    addKonto(QStringLiteral("999")); // no balance at all
    bo(k201_1, 100, 0);
    bo(k201_2, 0, 30);
    bo(k202_1, 100, 0);
    bo(k202_2, 0, 30);
    // The half grosz shows where rounding happens: the list keeps 10.005 and 6.005 unrounded, and
    // the total counts 6.01.
    bo(k203_1_1, 10.005, 0);
    bo(k203_2, 0, 4);
    bo(k204_1, 400, 0, 100, 0);
    bo(k204_2, 0, 40, 0, 10);
    bo(k900, 50, 0);

    TdmBilansOtw m;
    m.Calculate();
    // Calculate() walks the accounts, so it has to bring the cursor back to the start. This is
    // checked before shown() moves it.
    EXPECT_EQ(m.tblKontaBO.recNo(), 1) << "the list stands on its first row";
    const std::map<QString, Saldo> s = shown(m);
    // 201 is single-balance, so 100 on Wn and 30 on Ma become 70 on Wn.
    EXPECT_EQ(s.at(QStringLiteral("201")), (Saldo{70, 0, 0, 0}));
    EXPECT_EQ(s.at(QStringLiteral("201-2")), (Saldo{0, 30, 0, 0}));
    EXPECT_EQ(s.at(QStringLiteral("202")), (Saldo{100, 30, 0, 0}));
    EXPECT_EQ(s.at(QStringLiteral("203-1")), (Saldo{10.005, 0, 0, 0}));
    // 203-1 passes up 10.005 on Wn and 203-2 gives 4 on Ma, leaving 6.005. The tolerance covers
    // the floating-point subtraction.
    EXPECT_NEAR(s.at(QStringLiteral("203"))[0], 6.005, 1e-9);
    // Each pair is netted by itself: 400 less 40 gives 360, and 100 less 10 gives 90 in the
    // currency.
    EXPECT_EQ(s.at(QStringLiteral("204")), (Saldo{360, 0, 90, 0}));
    EXPECT_EQ(s.at(QStringLiteral("900")), (Saldo{50, 0, 0, 0}));
    EXPECT_EQ(s.count(QStringLiteral("999")), 0u);
    // 70 + 100 + 6.01 + 360 on Wn, 30 on Ma; the off-balance 900 is not counted.
    EXPECT_DOUBLE_EQ(m.GetTotal(QLatin1Char('W')), 536.01);
    EXPECT_DOUBLE_EQ(m.GetTotal(QLatin1Char('M')), 30);
    // A letter other than W or M gives zero and no error.
    EXPECT_EQ(m.GetTotal(QLatin1Char('X')), 0);

    // A second run reads the rows again.
    exec(rok(), QStringLiteral("delete from R00004QZ where ID = ?"), {k201_2});
    m.Calculate();
    // Without 201-2 nothing is set off, so the parent shows the full 100. The earlier 70 must not
    // be carried into the new result.
    EXPECT_EQ(shown(m).at(QStringLiteral("201")), (Saldo{100, 0, 0, 0}));
}

TEST_F(BilansOtwTest, RulesOfOneAccountsRow)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-1"));
    addKonto(QStringLiteral("2010"));
    addKonto(QStringLiteral("20_"));
    EXPECT_EQ(CountPodrzedne(QStringLiteral("201")), 1) << "2010 is no sub-account of 201";
    // 201 and 2010 both begin with 20, yet neither counts, because a sub-account's number
    // continues its parent's with a dash.
    EXPECT_EQ(CountPodrzedne(QStringLiteral("20")), 0);
    // In an SQL LIKE pattern an underscore matches any one character, so an unescaped 20_-% would
    // match 201-1 and give 1.
    EXPECT_EQ(CountPodrzedne(QStringLiteral("20_")), 0) << "no wildcard in a number";

    // A row can be edited when the account is not blocked, has one balance and has no
    // sub-accounts. The lower-case "t" and "d" check that case does not matter.
    const struct
    {
        const char* zablokowane;
        const char* typ;
        int podrzedne;
        bool editable;
    } cases[] = {{"N", "J", 0, true}, {"t", "J", 0, false}, {"N", "d", 0, false}, {"N", "J", 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(BilansOtwEditable(QLatin1String(c.zablokowane), QLatin1String(c.typ), c.podrzedne),
                  c.editable)
            << c.zablokowane << c.typ << c.podrzedne;

    double wn = 100, ma = 40, walWn = 5, walMa = 7;
    EXPECT_TRUE(NeedsNetting(wn, ma, walWn, walMa));
    // Takes the smaller side of each pair off both sides: 100/40 becomes 60/0 and 5/7 becomes 0/2.
    // The pairs may end up on opposite sides, as they do here.
    NetBalances(wn, ma, walWn, walMa);
    EXPECT_EQ((Saldo{wn, ma, walWn, walMa}), (Saldo{60, 0, 0, 2}));
    // Once one side of each pair is zero there is nothing left to net.
    EXPECT_FALSE(NeedsNetting(wn, ma, walWn, walMa));

    const int id = addKonto(QStringLiteral("300"));
    // The only amount is in the last currency column, so a check of the złoty pair alone would
    // delete the row wrongly.
    bo(id, 0, 0, 0, 1);
    DeleteZeroBilansOtw(id);
    EXPECT_EQ(rows(), 1) << "a row with an amount stays";
    // The table holds a single row here, so the update needs no condition. It turns the 1 into a
    // null beside three zeros.
    exec(rok(), QStringLiteral("update R00004QZ set SALDOWALMA = NULL"));
    DeleteZeroBilansOtw(id);
    EXPECT_EQ(rows(), 0) << "zeros and empty amounts count alike";
}

TEST_F(BilansOtwTest, ApprovalFlagAndClearingLeavesItAlone)
{
    const int id = addKonto(QStringLiteral("100"));
    bo(id, 10, 0);
    TdmBilansOtw m;
    // A year in which the flag has not been set counts as not approved.
    EXPECT_FALSE(m.IsApproved());
    EXPECT_TRUE(SetBilansZatw(true));
    EXPECT_TRUE(m.IsApproved());
    ClearBilansOtw();
    // Calculated again after the clearing, so that the zero total below comes from the emptied
    // table.
    m.Calculate();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(m.IsApproved());
    EXPECT_EQ(m.GetTotal(QLatin1Char('W')), 0);
    EXPECT_TRUE(SetBilansZatw(false));
    EXPECT_FALSE(m.IsApproved());
}

// ---- the carry-over ----------------------------------------------------------------------

struct ZestRow
{
    // The fields go in the order in which they are handed to services::SaldoKonta. childs is the
    // number of sub-accounts in the previous year, and an account with any is passed over without
    // a message.
    QString numer, typ, waluta;
    int childs;
    double wn, ma;
};

// Adds 2023 as the previous year, closed to its last day, which the carry-over demands before it
// asks for balances. Tests fill zest with closing balances by currency and set failOn to the
// currency whose pass should fail.
class CarryOverTest : public BilansOtwTest
{
protected:
    void SetUp() override
    {
        BilansOtwTest::SetUp();
        makeYear(spec(1, 2023));
        // The closing date is stored as a day number written as text, not as a date string.
        setPrevParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(sys::dayNumber(QDate(2023, 12, 31))));
        // The stand-in for the ledger: the rows of the pass's currency.
        services::ledger().computeSaldaOkresu =
            [this](int firm, const QDate& from, const QDate& to,
                   const QString& currency) -> std::optional<std::vector<services::SaldoKonta>> {
            // Each request is recorded, so tests can check the firm, the period and the order of
            // the currencies.
            calls << QStringLiteral("%1 %2 %3 %4")
                         .arg(firm)
                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate), currency);
            // No value means that the list could not be run, which stops the carry-over; an empty
            // list is a normal answer.
            if (failOn == currency) return std::nullopt;
            std::vector<services::SaldoKonta> out;
            // Indexing the map creates an empty list for a currency without rows, so such a pass
            // succeeds with no balances.
            for (const ZestRow& r : zest[currency])
                out.push_back({r.numer, r.typ, r.waluta, r.childs, r.wn, r.ma});
            return out;
        };
    }
    void setPrevParam(const QString& name, const QVariant& v)
    {
        auto prev = rokLocation(1, QStringLiteral("2023"));
        // The old value is deleted first, whatever the case of its name, so at most one row
        // remains. A null value leaves the parameter missing, which is how the unreadable-date
        // case is made.
        exec(*prev, QStringLiteral("delete from R00017QZ where upper(PARNAME) = upper(?)"), {name});
        if (!v.isNull())
            exec(*prev, QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, ?)"), {name, v});
    }
    TBilansOtwImport run(QStringList& lines)
    {
        TBilansOtwImportHooks hooks;
        hooks.progressStart = [this](int max) { progress << QStringLiteral("start %1").arg(max); };
        hooks.progressStep = [this](const QString& info) { progress << info; };
        return ImportBilansOtw(hooks, lines);
    }
    QStringList calls, progress;
    std::map<QString, QList<ZestRow>> zest;
    QString failOn;
};

TEST_F(CarryOverTest, PlnAndCurrencyPassesWithTheRefusalsListed)
{
    const int k100 = addKonto(QStringLiteral("100"));
    const int k130 =
        addKonto(QStringLiteral("130"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("EUR"));
    addKonto(QStringLiteral("201"));
    const int k201_1 = addKonto(QStringLiteral("201-1"));
    addKonto(QStringLiteral("240"), QStringLiteral("B"), QStringLiteral("D"));
    addKonto(QStringLiteral("300"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
             QStringLiteral("N"), QStringLiteral("T"));
    addKonto(QStringLiteral("500"));
    addKonto(QStringLiteral("600"));
    addKonto(QStringLiteral("700"));
    const int k800 = addKonto(QStringLiteral("800"));
    const int k900 = addKonto(QStringLiteral("900"));
    const int k950 = addKonto(QStringLiteral("950"));
    bo(k800, 1, 2);       // not reached: it had sub-accounts last year
    bo(k900, 7, 0);       // not reached: no closing balance
    bo(k950, 5, 0);       // overwritten by zeros? no: the list gives it 0/0 and it is skipped
    bo(k130, 0, 0, 0, 3); // its currency pair is overwritten in its own pass
    EXPECT_TRUE(SetBilansZatw(true));

    // Each row is set up for one outcome: carried over, refused with a message or silently passed
    // over. Account 500 is left out on purpose, to be reported as missing from the previous year.
    zest[QStringLiteral("PLN")] = {
        {"100", "J", "PLN", 0, 1500, 0}, {"130", "J", "EUR", 0, 4000, 0}, {"201", "J", "PLN", 0, 80, 0},
        {"201-1", "J", "PLN", 0, 80, 0}, {"240", "J", "PLN", 0, 1, 0},    {"300", "J", "PLN", 0, 2, 0},
        {"600", "D", "PLN", 0, 3, 1},    {"700", "J", "USD", 0, 4, 0},    {"800", "J", "PLN", 3, 9, 0},
        {"900", "J", "PLN", 0, 0, 0},    {"950", "J", "PLN", 0, 0, 0}};
    // The same account comes in both passes: the PLN pass gives its złoty amount 4000, the EUR
    // pass its 900 in currency.
    zest[QStringLiteral("EUR")] = {{"130", "J", "EUR", 0, 900, 0}};

    QStringList lines;
    EXPECT_EQ(run(lines), TBilansOtwImport::Done);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("1 2023-01-01 2023-12-31 EUR"),
                                  QStringLiteral("1 2023-01-01 2023-12-31 PLN")}))
        << "one pass per currency of the chart, in order, over the previous year";
    EXPECT_EQ(stored(k100), (Saldo{1500, 0, 0, 0}));
    // The EUR pass runs first, so the złoty pass must fill its own pair without wiping the 900.
    // The 3 stored earlier on the currency Ma side is gone.
    EXPECT_EQ(stored(k130), (Saldo{4000, 0, 900, 0}));
    EXPECT_EQ(stored(k201_1), (Saldo{80, 0, 0, 0}));
    // Last year 800 had three sub-accounts, so its 9 is not taken and the row keeps its old
    // amounts, with no message.
    EXPECT_EQ(stored(k800), (Saldo{1, 2, 0, 0}));
    EXPECT_EQ(stored(k900), (Saldo{7, 0, 0, 0}));
    EXPECT_EQ(stored(k950), (Saldo{5, 0, 0, 0}));
    // Messages follow the account numbers. 800, 900 and 950 are missing because passing them over
    // is not a refusal.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Konto 201 posiada konta analityczne."),
                         QStringLiteral("Konto 240 jest dwusaldowe."),
                         QStringLiteral("Konto 300 jest zablokowane w bieżącym roku."),
                         QStringLiteral("Konto 500 nie istnieje w poprzednim roku."),
                         QStringLiteral("Konto 600 jest w poprzednim roku dwusaldowe i posiada saldo."),
                         QStringLiteral("Konto 700 posiada przypisaną inną walutę niż w roku poprzednim.")}));
    // The flag was set to approved before the run, so the carry-over itself has reset it.
    EXPECT_EQ(zatw(), QStringLiteral("N")) << "a carried-over balance waits for approval";
    EXPECT_TRUE(progress.contains(QStringLiteral("Salda konta: 130")));
    EXPECT_TRUE(dialogs.messages().empty());

    // Carried over again, a currency account refused in the złoty pass is refused in its own pass too.
    exec(rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'T' where ID = ?"), {k130});
    calls.clear();
    EXPECT_EQ(run(lines), TBilansOtwImport::Done);
    // One message comes from the EUR pass and one from the PLN pass, since each checks the account
    // for itself.
    EXPECT_EQ(lines.count(QStringLiteral("Konto 130 jest zablokowane w bieżącym roku.")), 2);
}

TEST_F(CarryOverTest, RefusedWithoutAClosedPreviousYearAndStoppedWhenTheListCannotRun)
{
    const int k100 = addKonto(QStringLiteral("100"));
    bo(k100, 5, 0);
    zest[QStringLiteral("PLN")] = {{"100", "J", "PLN", 0, 1500, 0}};
    QStringList lines;

    // Closed only to the end of November: the closed period has to reach the last day of the
    // previous year.
    setPrevParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(sys::dayNumber(QDate(2023, 11, 30))));
    // The answer is queued before the run, because the message box opens inside it.
    dialogs.answer(mrOk);
    EXPECT_EQ(run(lines), TBilansOtwImport::Refused);
    setPrevParam(QStringLiteral("DATAZAMKNIECIA"), QVariant());
    dialogs.answer(mrOk);
    EXPECT_EQ(run(lines), TBilansOtwImport::Refused);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Poprzedni rok obrachunkowy nie został jeszcze zamknięty."));
    EXPECT_EQ(
        dialogs.messages()[1].request.text,
        QStringLiteral(
            "W poprzednim roku obrachunkowym nie można odczytać parametru określającego zamknięty okres."));
    // Both refusals come before the ledger is asked for any balances.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(stored(k100), (Saldo{5, 0, 0, 0})) << "nothing written";

    setPrevParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(sys::dayNumber(QDate(2023, 12, 31))));
    // The chart here holds a single złoty account, so the PLN pass is the first and only one, and
    // it fails.
    failOn = QStringLiteral("PLN");
    dialogs.answer(mrOk);
    EXPECT_EQ(run(lines), TBilansOtwImport::Stopped);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Zamknij \"Zestawienie Obrotów i Sald\" i spróbuj ponownie."));
    EXPECT_EQ(stored(k100), (Saldo{5, 0, 0, 0}));
}

TEST_F(BilansOtwTest, NoCarryOverIntoTheFirstYear)
{
    // A call is reported as a test failure, so the refusal has to come before any balances are
    // requested. This fixture, unlike CarryOverTest, sets up no 2023.
    services::ledger().computeSaldaOkresu = [](int, const QDate&, const QDate&, const QString&) {
        ADD_FAILURE() << "no list for a first year";
        return std::optional<std::vector<services::SaldoKonta>>();
    };
    EXPECT_TRUE(SetBilansZatw(true));
    QStringList lines;
    dialogs.answer(mrOk);
    EXPECT_EQ(ImportBilansOtw({}, lines), TBilansOtwImport::Refused);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(
        dialogs.messages()[0].request.text,
        QStringLiteral("Nie można importować z poprzedniego roku.\r\nTen rok obrachunkowy jest pierwszym ze "
                       "zdefiniowanych."));
    // The approval set above survives, so a refused run must not reset it, unlike a completed one.
    EXPECT_EQ(zatw(), QStringLiteral("T")) << "nothing changes";
}

} // namespace

// The carry-over fails at each of its writes in turn: the opening balance is
// carried over whole or not at all.
TEST_F(CarryOverTest, EveryFailingWriteLeavesTheOpeningBalanceAsItWas)
{
    const int k100 = addKonto(QStringLiteral("100"));
    addKonto(QStringLiteral("201"));
    const int k201_1 = addKonto(QStringLiteral("201-1"));
    // Its closing balance is zero, so the stored 7 must survive both the failing runs and the
    // final successful one.
    const int k240 = addKonto(QStringLiteral("240"));
    bo(k100, 5, 0);
    bo(k240, 7, 0);
    zest[QStringLiteral("PLN")] = {{"100", "J", "PLN", 0, 1500, 0},
                                   {"201", "J", "PLN", 0, 80, 0},
                                   {"201-1", "J", "PLN", 0, 80, 0},
                                   {"240", "J", "PLN", 0, 0, 0}};
    // The balance is marked unapproved first, in a write of its own: a failure after
    // it leaves the old balance waiting for approval, which is safe.
    SweepOptions options;
    // The approval flag lives in R00017QZ, so that table is exempt from the demand that a failed
    // run leaves everything unchanged.
    options.mayChange << QStringLiteral("R00017QZ");
    const int failures = sweepWriteFaults(
        rok(),
        [this] {
            // The same function runs once for each failing write and again for the success, so
            // answers left over from the run before are dropped first.
            dialogs.clear();
            dialogs.answer(mrOk); // the writer's error of a failed run
            dialogs.answer(mrOk); // and that the carry-over did not save
            QStringList lines;
            // Tells the sweep whether the run got through; any result but Done counts as a failed
            // one.
            return run(lines) == TBilansOtwImport::Done;
        },
        options);
    dialogs.clear();
    // More than one failure proves that later writes were reached too, not just the first.
    EXPECT_GT(failures, 1);
    // The sweep ends with a run that succeeds, so these are the carried-over amounts, not the old
    // ones.
    EXPECT_EQ(stored(k100), (Saldo{1500, 0, 0, 0}));
    EXPECT_EQ(stored(k201_1), (Saldo{80, 0, 0, 0}));
    EXPECT_EQ(stored(k240), (Saldo{7, 0, 0, 0})) << "no closing balance: kept";
}
