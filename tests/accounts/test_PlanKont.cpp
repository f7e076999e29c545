// The chart's own operations on a real fiscal year: the delete with each refusal
// and what it takes along, positioning by a typed number, the parent-link repair,
// detaching dictionaries and the VAT flag of settlement accounts, the move of
// booked data to a new analytic account (all or nothing), the tree and the
// filter record's row test.
#include "accounts/FiltrPlanKont.h"
#include "accounts/KontoUpdate.h"
#include "accounts/PlanKont.h"
#include "accounts/PlanKontTree.h"
#include "accounts/repPlanKont.h"

#include "AccountsFixture.h"
#include "app/GlobalRoutines.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "support/books/Books.h"

namespace {

// Common ground for the chart tests: helpers that write rows straight into the year's database,
// beside those inherited from AccountsTest, and a view of the chart's table. What the tests share
// through DM, the filter record and the open tables, has to be put back or refreshed by hand.
class PlanKontTest : public zotest::AccountsTest
{
protected:
    // Runs even when an ASSERT ends a test early, so a write fault still armed or an account
    // update still open cannot reach the next test. Both are cleared before the base class takes
    // its part down.
    void TearDown() override
    {
        db::testing::failNthWrite(0);
        EndKontoUpdate(false, false);
        AccountsTest::TearDown();
    }
    // The row goes in by SQL, past the open tblParams, so the table is refreshed for code that
    // reads parameters through it.
    void setRokParam(const QString& name, const QString& value)
    {
        exec(rok(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, ?)"), {name, value});
        if (DM->tblParams.isActive()) DM->tblParams.refresh();
    }
    qint64 rows(const QString& sql) { return count(rok(), sql); }
    // The texts of the boxes shown so far.
    QStringList shown() const
    {
        QStringList texts;
        for (const auto& m : dialogs.messages())
            texts << m.request.text;
        return texts;
    }
    // Puts the account on the debit side of template 1 and leaves the credit side empty. The ID
    // comes from the shared counter nextRow, which keeps it apart from the other helpers' rows.
    int addTemplateLine(const QString& wn)
    {
        exec(rok(),
             QStringLiteral("insert into R00024QZ (ID, ID_WZORCA, KONTOWN, KONTOMA) values (?, 1, ?, '')"),
             {++nextRow, wn});
        return nextRow;
    }
    // The balance row has no account number: its ID is the account's own ID, so the account must
    // be added first.
    void addBOSalda(const QString& numer, double wn)
    {
        exec(rok(),
             QStringLiteral("insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) "
                            "values (?, ?, 0, 0, 0)"),
             {kontoId(numer), wn});
    }
    // Membership is stored by account number, not by ID, so the row can be written without looking
    // the account up.
    void addGrupa(int idGw, const QString& numer)
    {
        exec(rok(), QStringLiteral("insert into R00010QZ (ID, IDGW, NUMER) values (?, ?, ?)"),
             {++nextRow, idGw, numer});
    }
    // The chart's table as the browser has it, ordered by number.
    db::Table& plan()
    {
        db::Table& t = DM->tblFirmRokPlanKont;
        if (!t.isActive()) t.open();
        t.refresh();
        return t;
    }
};

// ---- delete ------------------------------------------------------------------------------

TEST_F(PlanKontTest, DeleteRefusesBookedOrUsedAccountsAndChangesNothing)
{
    // numer is the account asked to be deleted, which often differs from the one setUp puts to
    // use: a use on 201-3 must also block 201.
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        QString numer;
        const char* message;
    };
    const Case cases[] = {
        {"posting on a sub-account's credit side", [this] { addZapis(QString(), QStringLiteral("201-3")); },
         QStringLiteral("201"), "Istnieją zapisy na tym koncie lub kontach podrzędnych!"},
        {"parameter holds a sub-account",
         [this] { setRokParam(QStringLiteral("VATNALICZ"), QStringLiteral("223-1")); }, QStringLiteral("223"),
         "Nie można usunąć. Wskazane konto lub jego konto podrzędne występuje jako parametr programu."},
        {"parameter holds the account",
         [this] { setRokParam(QStringLiteral("DODROZKUR"), QStringLiteral("223")); }, QStringLiteral("223"),
         "Nie można usunąć. Wskazane konto lub jego konto podrzędne występuje jako parametr programu."},
        {"settlement item", [this] { addRozrach(QStringLiteral("201-3")); }, QStringLiteral("201"),
         "Istnieją rozrachunki na tym koncie lub kontach podrzędnych!"},
        {"non-zero opening balance", [this] { addBOSalda(QStringLiteral("201-3"), 5); },
         QStringLiteral("201"),
         "Wskazane konto lub konto podrzędne posiada niezerowe salda w bilansie otwarcia.\r\nNie można "
         "skasować."},
        {"posting template", [this] { addTemplateLine(QStringLiteral("201-3")); }, QStringLiteral("201"),
         "Wskazane konto lub konto podrzędne występuje we wzorcu księgowań.\r\nNie można usunąć."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one database, so each begins with emptied tables. A posting left from
        // the first case would otherwise be refused before the later reasons are reached.
        exec(rok(), QStringLiteral("delete from R00013QZ"));
        for (const char* table : {"R00032QZ", "R00017QZ", "R00020QZ", "R00004QZ", "R00024QZ"})
            exec(rok(), QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // The rows were deleted by SQL; without the refresh the open table could still show the
        // parameter of the case before.
        if (DM->tblParams.isActive()) DM->tblParams.refresh();
        // 2010 begins with the same digits as 201 but is no sub-account of it. These five accounts
        // are the 5 expected at the end of the case.
        for (const char* n : {"201", "201-3", "2010", "223", "223-1"})
            addKonto(QLatin1String(n));
        c.setUp();
        dialogs.clear();
        // A refusal shows a single box, and this is the answer to it. The count of shown texts
        // below confirms that no question came before or after.
        dialogs.answer(mrOk);
        EXPECT_FALSE(DeletePlanKonto(rok(), c.numer));
        ASSERT_EQ(shown().size(), 1);
        EXPECT_EQ(shown().front(), QString::fromUtf8(c.message));
        EXPECT_EQ(kontaCount(), 5);
    }
}

TEST_F(PlanKontTest, DeleteTakesZeroBalancesAndHiddenSubAccountsAlong)
{
    // The delete of 300 covers four accounts: 300, 300-1, 300-2 and 300-2-1. 3000 and 301 are
    // there to show that a similar number alone does not count as a sub-account.
    for (const char* n : {"300", "300-1", "300-2", "300-2-1", "3000", "301"})
        addKonto(QLatin1String(n));
    addBO(QStringLiteral("300-2")); // all zero
    addBO(QStringLiteral("3000"));
    addBilans(QStringLiteral("300-1"));
    addGrupa(1, QStringLiteral("300-2-1"));
    addGrupa(1, QStringLiteral("301"));
    // A filter of the view shows only 300 and 300-1: the delete does not care.
    DM->fltPlanKont = TFltPlanKont();
    // The range ends at 300-1, so 300-2 and 300-2-1 are hidden from the view although the delete
    // must still take them.
    DM->fltPlanKont.Aktywny = true;
    DM->fltPlanKont.BezZakresu = false;
    DM->fltPlanKont.NumerOd = QStringLiteral("300");
    DM->fltPlanKont.NumerDo = QStringLiteral("300-1");
    db::Table& t = plan();
    t.setFiltered(true);
    t.refilter();
    ASSERT_EQ(t.recordCount(), 2);

    int progressSteps = 0;
    TPlanKontProgress progress;
    // The text test would also accept 3000, since it begins with 300. The count of 4 further down
    // is what shows that 3000 was not visited.
    progress.step = [&](const QString& text) {
        ++progressSteps;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Sprawdzanie konta: 300")));
    };
    // The answers are used in the order the boxes appear: the balance-sheet assignment of 300-1,
    // the group membership of 300-2-1, then the final question. All-zero opening balances bring no
    // question of their own.
    dialogs.answer(mrYes); // balance-sheet assignments
    dialogs.answer(mrYes); // group members
    dialogs.answerMessage([](const widgets::MessageRequest& r) {
        EXPECT_EQ(r.text,
                  QStringLiteral("Czy chcesz usunąć konto nr 300 wraz z wszystkimi jego subkontami?"));
        EXPECT_EQ(r.defaultButton, mrNo);
        return mrYes;
    });
    ASSERT_TRUE(DeletePlanKonto(rok(), QStringLiteral("300"), progress));
    EXPECT_EQ(progressSteps, 4);
    // The pattern 300% matches 3000 as well, hence 1 and not 0.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00013QZ where NUMER like '300%'")), 1)
        << "3000 stays";
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00004QZ")), 1) << "only the balance of 3000 stays";
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00002QZ")), 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00010QZ")), 1) << "301's membership stays";
    // The table is shared through DM, so the filter is taken off again once the counts are done.
    t.setFiltered(false);
}

TEST_F(PlanKontTest, DeleteAnsweredNoLeavesEverything)
{
    for (const char* n : {"400", "400-1"})
        addKonto(QLatin1String(n));
    addBO(QStringLiteral("400-1"));
    addBilans(QStringLiteral("400"));
    addRachunekWyn(QStringLiteral("400-1"));

    // This run uses up one answer and stops there. The next run asks about the balance sheet
    // again, which shows that the earlier No left nothing behind.
    dialogs.answer(mrNo); // balance sheet: the delete ends here
    EXPECT_FALSE(DeletePlanKonto(rok(), QStringLiteral("400")));
    dialogs.answer(mrYes); // balance sheet
    dialogs.answer(mrYes); // profit and loss
    dialogs.answer(mrNo);  // the final question
    EXPECT_FALSE(DeletePlanKonto(rok(), QStringLiteral("400")));
    // Both runs ended in No, the second after two agreements, so the accounts, the zero balance
    // and both statement assignments must all be found as they were set up.
    EXPECT_EQ(kontaCount(), 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00004QZ")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00002QZ")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00023QZ")), 1);
}

TEST_F(PlanKontTest, DeleteFailingHalfWayWritesNothing)
{
    for (const char* n : {"500", "500-1", "500-2"})
        addKonto(QLatin1String(n));
    addBO(QStringLiteral("500-1"));
    // A zero balance and no assignments leave just the final question to agree to.
    dialogs.answer(mrYes);
    dialogs.answer(mrOk);         // the error window
    // Two writes go through before this one fails, so the unchanged counts below prove that those
    // were taken back and not merely that nothing had started.
    db::testing::failNthWrite(3); // the second account's delete
    EXPECT_FALSE(DeletePlanKonto(rok(), QStringLiteral("500")));
    db::testing::failNthWrite(0);
    EXPECT_EQ(kontaCount(), 3);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00004QZ")), 1);
}

// The delete fails at each of its writes in turn: the accounts with their balances
// go together or not at all.
TEST_F(PlanKontTest, EveryFailingWriteOfTheDeleteWritesNothing)
{
    for (const char* n : {"500", "500-1", "500-2"})
        addKonto(QLatin1String(n));
    addBO(QStringLiteral("500-1"));
    // Each attempt uses up its answers, so they are queued afresh inside the callback. The sweep
    // goes on with a later failing write until an attempt completes, and returns how many attempts
    // failed.
    const int failures = zotest::sweepWriteFaults(rok(), [this] {
        dialogs.clear();
        dialogs.answer(mrYes); // the question
        dialogs.answer(mrOk);  // the error window of a failed run
        return DeletePlanKonto(rok(), QStringLiteral("500"));
    });
    // The completed attempt shows no error window, so its second answer is still queued and is
    // dropped here.
    dialogs.clear();
    // More than two failures show that the sweep reached well into the delete. The zero counts
    // below belong to the final, completed attempt.
    EXPECT_GT(failures, 2);
    EXPECT_EQ(kontaCount(), 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00004QZ")), 0);
}

// ---- positioning -------------------------------------------------------------------------------

TEST_F(PlanKontTest, StartNumberPositionsOnTheLongestMatchingPrefix)
{
    // The set mixes plain numbers, a sub-account, a longer number without a hyphen and one with a
    // letter, so that shortening the typed text meets each kind of neighbour.
    for (const char* n : {"10", "200", "201", "201-1", "2015", "202", "30", "A1"})
        addKonto(QLatin1String(n));
    db::Table& t = plan();
    TPlanKontTree tree;
    tree.build(t);
    // The typed text is shortened from the right until some account begins with it, and the first
    // such account in number order wins. "209" matches nothing, "20" does, and its first account
    // is 200; "2019" falls back to "201". "a" finds A1, so case is ignored.
    const struct
    {
        const char* start;
        const char* found; // "" none
    } cases[] = {{"2011", "201"}, {"201-", "201-1"}, {"2015", "2015"}, {"2019", "201"},
                 {"209", "200"},  {"a", "A1"},       {"9", ""},        {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Starts from the first row, 10, so that a search without a hit can be seen to leave the
        // table where it was.
        t.first();
        const bool found = LocateKontoPrefix(t, QLatin1String(c.start));
        EXPECT_EQ(found, *c.found != 0);
        EXPECT_EQ(t.fieldByName(QStringLiteral("NUMER")).asString(),
                  *c.found ? QLatin1String(c.found) : QStringLiteral("10"));
        // The tree has its own search over its nodes and must land on the same account as the
        // table. A negative index stands for no match.
        const int node = tree.findPrefix(QLatin1String(c.start));
        EXPECT_EQ(node < 0 ? QString() : tree.node(node).text[TPlanKontTree::Numer], QLatin1String(c.found));
    }
}

TEST_F(PlanKontTest, TreeHangsEveryAccountUnderItsParentInNumberOrder)
{
    for (const char* n : {"201", "201-1", "201-1-1", "201-2", "202", "202-9"})
        addKonto(QLatin1String(n));
    TPlanKontTree tree;
    // The tree is filled from the rows the table shows at this moment; a later change of filter
    // needs another build.
    tree.build(plan());
    ASSERT_EQ(tree.roots().size(), 2);
    const TPlanKontTree::Node& n201 = tree.node(tree.roots()[0]);
    EXPECT_EQ(n201.text[TPlanKontTree::Numer], QStringLiteral("201"));
    ASSERT_EQ(n201.children.size(), 2);
    EXPECT_EQ(tree.node(n201.children[1]).text[TPlanKontTree::Numer], QStringLiteral("201-2"));
    // Goes two levels down, from 201 to its first child 201-1 and on to that one's first child.
    EXPECT_EQ(tree.node(tree.node(n201.children[0]).children[0]).text[TPlanKontTree::Numer],
              QStringLiteral("201-1-1"));

    // A sub-account whose parent the filter hides stands at the top.
    DM->fltPlanKont = TFltPlanKont();
    DM->fltPlanKont.Aktywny = true;
    DM->fltPlanKont.Maska = QStringLiteral("201-*");
    db::Table& t = plan();
    t.setFiltered(true);
    t.refilter();
    // The mask hides 201 itself and 202 with its sub-account. 201-1-1 still has its parent in view
    // and therefore does not count as a root.
    tree.build(t);
    EXPECT_EQ(tree.roots().size(), 2); // 201-1 (with 201-1-1) and 201-2
    t.setFiltered(false);
}

// ---- repairs and shortcut functions ----------------------------------------------------------------

TEST_F(PlanKontTest, WpiszIdParentPointsEveryAccountAtItsNearestAncestor)
{
    for (const char* n : {"201", "201-1", "201-1-1", "202", "203-5"})
        addKonto(QLatin1String(n));
    // Three kinds of wrong link are set up: 201-1-1 under an unrelated account, 203-5 with a fixed
    // ID although there is no 203, and 202 under 201 although it is not its sub-account.
    exec(rok(), QStringLiteral("update R00013QZ set IDPARENT = ? where NUMER = '201-1-1'"),
         {kontoId(QStringLiteral("202"))});
    exec(rok(), QStringLiteral("update R00013QZ set IDPARENT = 77 where NUMER = '203-5'"));
    exec(rok(), QStringLiteral("update R00013QZ set IDPARENT = ? where NUMER = '202'"),
         {kontoId(QStringLiteral("201"))});

    db::Table& t = plan();
    EXPECT_TRUE(NaprawPlanKont(t, TNaprawaPlanKont::IdParent));
    const auto parentOf = [&](const char* n) {
        return stored(QLatin1String(n), QStringLiteral("IDPARENT")).toInt();
    };
    EXPECT_EQ(parentOf("201-1-1"), kontoId(QStringLiteral("201-1")));
    EXPECT_EQ(parentOf("201-1"), kontoId(QStringLiteral("201")));
    // -1 is the stored mark of an account without a parent. It must replace the wrong link to 201
    // and not just be set on new accounts.
    EXPECT_EQ(parentOf("202"), -1);
    EXPECT_EQ(parentOf("203-5"), -1) << "no 203: a synthetic account";
    // WpiszIdParent returns the number of accounts it changed, so 0 shows that the repair through
    // the table has already written the right links.
    EXPECT_EQ(WpiszIdParent(rok()), 0) << "a second run finds nothing to change";
}

TEST_F(PlanKontTest, RepairsOfTheViewFixLettersCurrencyAndLevels)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-1"));
    // Spoils one field for each repair: lower-case letters, F in place of N in both flags, a
    // mistyped currency, and level 7 for a number with one hyphen.
    exec(rok(), QStringLiteral("update R00013QZ set TYP = 'j', RODZAJ = 'w', ZABLOKOWANE = 'f', VAT = 'F', "
                               "WALUTA = 'pzl', POZIOM = 7 where NUMER = '201-1'"));
    exec(rok(), QStringLiteral("update R00013QZ set WALUTA = null where NUMER = '201'"));
    db::Table& t = plan();
    // The repairs run one after another on the same open table, so each must leave the corrections
    // of those before it in place.
    for (TNaprawaPlanKont item :
         {TNaprawaPlanKont::TypDuze, TNaprawaPlanKont::RodzajDuze, TNaprawaPlanKont::BlokadaVat,
          TNaprawaPlanKont::WalutaPLN, TNaprawaPlanKont::Poziom})
        EXPECT_TRUE(NaprawPlanKont(t, item));
    // The fields are joined into one text to compare them at once: J, W, N, N, PLN and level 1,
    // the count of hyphens in 201-1.
    EXPECT_EQ(stored(QStringLiteral("201-1"),
                     QStringLiteral("TYP || RODZAJ || ZABLOKOWANE || VAT || WALUTA || POZIOM")),
              QStringLiteral("JWNNPLN1"));
    // A missing currency is filled in as well, not just a wrong one.
    EXPECT_EQ(stored(QStringLiteral("201"), QStringLiteral("WALUTA")), QStringLiteral("PLN"));
}

TEST_F(PlanKontTest, RepairMenuCodeIsASettingWithTheOldDefault)
{
    EXPECT_EQ(RepairMenuCode(), QStringLiteral("KESTRAV"));
    SetParam(DMG->tblParams, QStringLiteral("KODNAPRAWY"), QStringLiteral("NAPRAWA7"));
    EXPECT_EQ(RepairMenuCode(), QStringLiteral("NAPRAWA7"));
    // A stored value with a hyphen and a Polish letter is not taken over; the default comes back
    // instead of the previous valid setting.
    SetParam(DMG->tblParams, QStringLiteral("KODNAPRAWY"), QStringLiteral("zła-1"));
    EXPECT_EQ(RepairMenuCode(), QStringLiteral("KESTRAV"));
}

TEST_F(PlanKontTest, DetachAndVatOffWorkOnTheirAccountsOnly)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"), QStringLiteral("PLN"), QStringLiteral("T"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("R"), QStringLiteral("PLN"), QStringLiteral("T"), 1);
    addKonto(QStringLiteral("2011"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("T"), 1);
    // Both accounts with entry 1, 201-1 and 2011, get the dictionary name, so 2011 can show that
    // detaching 201 does not spill over to it.
    exec(rok(), QStringLiteral("update R00013QZ set KARTOTEKA = 'KONTRAHENCI' where IDKART = 1"));

    // The result counts 201 itself along with 201-1, though just the sub-account was given an
    // entry here.
    EXPECT_EQ(OdlaczKartoteke(rok(), QStringLiteral("201")), 2);
    // coalesce lets an emptied field read the same whether it was stored as null or as 0 or '-'.
    EXPECT_EQ(
        stored(QStringLiteral("201-1"), QStringLiteral("coalesce(IDKART, 0) || coalesce(KARTOTEKA, '-')")),
        QStringLiteral("0-"));
    EXPECT_EQ(stored(QStringLiteral("2011"), QStringLiteral("IDKART")), QStringLiteral("1"));

    EXPECT_FALSE(WylaczVatRozrachunkowe(rok(), kontoId(QStringLiteral("2011")))) << "kind B is left alone";
    EXPECT_EQ(stored(QStringLiteral("2011"), QStringLiteral("VAT")), QStringLiteral("T"));
    // The account is given by ID and handled alone: 201 loses the flag, while its sub-account
    // 201-1, also of kind R, keeps it.
    EXPECT_TRUE(WylaczVatRozrachunkowe(rok(), kontoId(QStringLiteral("201"))));
    EXPECT_EQ(stored(QStringLiteral("201"), QStringLiteral("VAT")), QStringLiteral("N"));
    EXPECT_EQ(stored(QStringLiteral("201-1"), QStringLiteral("VAT")), QStringLiteral("T"));
}

// ---- the move to an analytic account -------------------------------------------------------------------

class PrzeniesTest : public PlanKontTest
{
protected:
    // Gives 145 five postings: three on the debit side, one on the credit side and one on both.
    // With two settlement items and an opening balance on top, on145() starts at 5 + 2 + 1 = 8.
    void SetUp() override
    {
        PlanKontTest::SetUp();
        id145 = addKonto(QStringLiteral("145"));
        // The move refuses an account that is not blocked, so the flag is set here for the tests
        // that need to get further.
        exec(rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'T' where ID = ?"), {id145});
        addKonto(QStringLiteral("146"));
        // The document the postings belong to.
        exec(rok(), QStringLiteral("insert into R00006QZ (ID, ZAKS) values (1, 'N')"));
        for (int i = 0; i < 3; ++i)
            addZapis(QStringLiteral("145"), QStringLiteral("146"));
        addZapis(QStringLiteral("146"), QStringLiteral("145"));
        addZapis(QStringLiteral("145"), QStringLiteral("145"));
        addRozrach(QStringLiteral("145"));
        addRozrach(QStringLiteral("145"));
        addBO(QStringLiteral("145"), 3, 0);
    }
    // The callback takes the place of the window that asks for the analytic number and name. It
    // notes the length offered and returns true, which accepts the entry.
    bool przenies(const QString& analityka = QStringLiteral("01"))
    {
        return PrzeniesDoAnalityki(rok(), DM->tblFirmNumery, id145,
                                   [analityka, this](QString& numer, QString& nazwa, int maxLength) {
                                       asked = maxLength;
                                       numer = analityka;
                                       nazwa = QStringLiteral("Analityka");
                                       return true;
                                   });
    }
    // A posting with 145 on both sides is one row and counts once. The balance is found by ID, the
    // other two tables by account number.
    qint64 on145()
    {
        return rows(
                   QStringLiteral("select count(*) from R00032QZ where KONTOWN = '145' or KONTOMA = '145'")) +
               rows(QStringLiteral("select count(*) from R00020QZ where KONTO = '145'")) +
               rows(QStringLiteral("select count(*) from R00004QZ where ID = %1").arg(id145));
    }
    int id145 = 0;
    int asked = 0;
};

TEST_F(PrzeniesTest, MovesPostingsSettlementsAndOpeningBalanceToTheNewAccount)
{
    ASSERT_TRUE(przenies());
    // "145-" takes four characters and 16 are left for the analytic part, 20 in all.
    EXPECT_EQ(asked, 16);
    const int idNew = kontoId(QStringLiteral("145-01"));
    ASSERT_NE(idNew, 0);
    // Name and parent are read as one text, so the expected value is the name followed directly by
    // the ID of 145.
    EXPECT_EQ(stored(QStringLiteral("145-01"), QStringLiteral("NAZWA || IDPARENT")),
              QStringLiteral("Analityka") + QString::number(id145));
    // None of the eight rows may still name the old account; the checks that follow find them
    // again under the new one.
    EXPECT_EQ(on145(), 0);
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from R00032QZ where KONTOWN = '145-01' and KONTOMA = '145-01'")),
        1)
        << "both sides of a posting";
    // The same five postings as before the move, the one with both sides counted once.
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from R00032QZ where KONTOWN = '145-01' or KONTOMA = '145-01'")),
        5);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00020QZ where KONTO = '145-01'")), 2);
    // The balance row has to carry the ID of the new account and keep the 3 it was set up with.
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from R00004QZ where ID = %1 and SALDOWALWN = 3").arg(idNew)), 1);
}

TEST_F(PrzeniesTest, RefusalsAndFailuresWriteNothing)
{
    // Taken once and compared at the end, after all three attempts, so a stray write by one of
    // them would show.
    const qint64 before = on145();
    // Unblocked: refused before any question.
    exec(rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'N' where ID = ?"), {id145});
    dialogs.answer(mrOk);
    EXPECT_FALSE(przenies());
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral(
                  "Do wykonania tej funkcji konto musi być zablokowane.\r\nWywołaj edycję konta i zaznacz "
                  "pole \"Zablokowane\"."));
    exec(rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'T' where ID = ?"), {id145});

    // A posted document: No leaves everything.
    exec(rok(), QStringLiteral("update R00006QZ set ZAKS = 'T' where ID = 1"));
    // The account is blocked again at this point, so the attempt gets as far as the question about
    // posted documents.
    dialogs.answer(mrNo);
    EXPECT_FALSE(przenies());

    // A sub-account: refused before the question on posted documents.
    dialogs.answer(mrOk);
    // The document is still marked as posted here. Seeing the message about sub-accounts as the
    // last box shows that this check comes first.
    addKonto(QStringLiteral("145-02"));
    EXPECT_FALSE(przenies(QStringLiteral("02")));
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Ta funkcja działa tylko na kontach które nie posiadają kont podrzędnych."));
    EXPECT_EQ(on145(), before);
}

TEST_F(PrzeniesTest, AFailingWriteAnywhereLeavesNothingOfTheMove)
{
    // Queues more answers than a run may need, after dropping what the run before left over.
    const auto answerBoth = [this] {
        dialogs.clear();
        dialogs.answer(mrOk);
        dialogs.answer(mrOk);
    };
    answerBoth();
    zotest::SweepOptions options;
    // Each failed attempt is followed by another one that needs its own answers, so they are
    // queued again from this hook.
    options.afterFailure = [&](int) { answerBoth(); };
    EXPECT_GT(zotest::sweepWriteFaults(rok(), [this] { return przenies(); }, options), 0);
    dialogs.clear(); // the run that completes shows no box
    // The last attempt goes through, so 145 must be empty and 145-01 must exist, in spite of the
    // failed attempts before it.
    EXPECT_EQ(on145(), 0);
    EXPECT_NE(kontoId(QStringLiteral("145-01")), 0);
}

TEST_F(PrzeniesTest, TooLongNumbersAreRefused)
{
    // With the hyphen the number reaches 20 characters, which leaves no room for an analytic part.
    // The callback would accept, so the refusal cannot come from the entry.
    const int longId = addKonto(QStringLiteral("1234567890123456789")); // 19 characters
    exec(rok(), QStringLiteral("update R00013QZ set ZABLOKOWANE = 'T' where ID = ?"), {longId});
    dialogs.answer(mrOk);
    EXPECT_FALSE(
        PrzeniesDoAnalityki(rok(), DM->tblFirmNumery, longId, [](QString&, QString&, int) { return true; }));
    EXPECT_EQ(
        dialogs.messages().back().request.text,
        QStringLiteral("Nie można dopisać numeru analityki.\r\nNumer konta osiągnął maksymalną długość."));
}

// ---- the filter record -------------------------------------------------------------------------------

TEST_F(PlanKontTest, FilterRecordRowTest)
{
    // These accounts keep the fixture's default kind, currency and VAT flag. 201 and 202 are added
    // separately because the kind, currency and VAT cases need them to differ.
    for (const char* n : {"200", "201-1", "202-1", "30", "300", "300-1"})
        addKonto(QLatin1String(n));
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("202"), QStringLiteral("R"), QStringLiteral("EUR"), QStringLiteral("T"));
    addGrupa(5, QStringLiteral("201"));
    addGrupa(5, QStringLiteral("202-1"));
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = 9 where NUMER = '300-1'"));

    TBitSelect grupa;
    // The filter asks for group membership through this hook. It refers to the local set grupa, so
    // it must not outlive the test.
    DM->inAccountGroup = [&grupa](int id) { return grupa.GetSelected(id); };
    // Takes one set of criteria through the whole path: builds the filter record, loads the
    // group's members into the set, filters the table and returns the visible numbers in order.
    // active reports whether the record counts as a filter at all.
    const auto view = [&](const TFiltrPlanKontValues& v, bool* active = nullptr) {
        QList<int> members;
        DM->fltPlanKont = BuildFltPlanKont(v, false, &rok(), &members);
        // Clears the members of the case before; otherwise group 5 would still be selected in the
        // cases that follow it.
        grupa.SetAll(false);
        for (int id : members)
            grupa.SetSelected(id, true);
        if (active) *active = DM->fltPlanKont.Aktywny;
        db::Table& t = plan();
        t.setFiltered(true);
        t.refilter();
        QStringList numbers;
        // Moves through the table while the filter is on, so the filter is switched off only after
        // the numbers have been collected.
        for (t.first(); !t.eof(); t.next())
            numbers << t.fieldByName(QStringLiteral("NUMER")).asString();
        t.setFiltered(false);
        return numbers.join(QLatin1Char(' '));
    };
    struct Case
    {
        const char* what;
        std::function<void(TFiltrPlanKontValues&)> set;
        const char* shown;
        bool active;
    };
    const Case cases[] = {
        {"range in string order",
         [](auto& v) {
             // Numbers compare as text: "30" comes after "202-1" and before "300", so it is in the
             // range, while "300-1" sorts after the upper bound and drops out.
             v.Wszystkie = false;
             v.Od = QStringLiteral("200");
             v.Do = QStringLiteral("300");
         },
         "200 201 201-1 202 202-1 30 300", true},
        {"mask with a kind",
         [](auto& v) {
             // The mask alone would also show 200, 201-1 and 202-1. Kind 3 narrows it to the two
             // accounts added with R; both criteria must hold.
             v.Maska = QStringLiteral("2*");
             v.Rodzaj = 3;
         },
         "201 202", true},
        {"group members compared exactly", [](auto& v) { v.IdGrupy = 5; }, "201 202-1", true},
        {"dictionary kind without an entry", [](auto& v) { v.RodzajKart = 1; },
         "200 201 201-1 202 202-1 30 300 300-1", false},
        {"dictionary kind and entry",
         [](auto& v) {
             // Both the dictionary kind and the entry are needed. The case above, with the kind
             // alone, shows all accounts and leaves the filter inactive.
             v.RodzajKart = 1;
             v.PozycjaKart = 9;
         },
         "300-1", true},
        {"currency and VAT",
         [](auto& v) {
             // Value 1 asks for accounts with the VAT flag T; 202 is the one that has it, together
             // with EUR.
             v.Waluta = QStringLiteral("EUR");
             v.Vat = 1;
         },
         "202", true},
        {"synthetic only", [](auto& v) { v.UkryjAnalityki = true; }, "200 201 202 30 300", true},
        {"no criterion", [](auto&) {}, "200 201 201-1 202 202-1 30 300 300-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so that a case sets just its own criteria on top of the
        // defaults.
        TFiltrPlanKontValues v;
        c.set(v);
        bool active = false;
        EXPECT_EQ(view(v, &active), QLatin1String(c.shown));
        EXPECT_EQ(active, c.active);
    }
    // Taken away before grupa is destroyed, since the hook holds a reference to it.
    DM->inAccountGroup = nullptr;
}

// ---- the printout -------------------------------------------------------------------------------------

TEST_F(PlanKontTest, PrintoutListsTheViewWithSyntheticAccountsBoldUnderALine)
{
    // Twelve synthetic accounts with nine sub-accounts each make 120 rows. At 50 rows a page that
    // gives pages of 50, 50 and 20.
    for (int s = 0; s < 12; ++s) {
        const QString syn = QString::number(100 + s);
        addKonto(syn);
        for (int k = 1; k <= 9; ++k)
            addKonto(syn + QLatin1Char('-') + QString::number(k));
    }
    db::Table& t = plan();
    // Collects what one named element printed on a page, with pages counted from 0; for a detail
    // field that is one item for each row.
    const auto page = [](const report::Report& rep, int p, const char* element) {
        QList<const report::PageItem*> items;
        for (const report::PageItem* item :
             rep.pageStore().pages.at(size_t(p)).itemsOf(QLatin1String(element)))
            items << item;
        return items;
    };
    // Lines carry no text, so they are counted by kind and by the name of the element that drew
    // them.
    const auto lines = [](const report::Report& rep, int p, const char* element) {
        int n = 0;
        for (const report::PageItem& item : rep.pageStore().pages.at(size_t(p)).items())
            n += item.kind == report::PageItem::Kind::Line && item.name == QLatin1String(element);
        return n;
    };
    std::unique_ptr<report::Report> rep = CreateRepPlanKont(t, false);
    rep->prepare();
    ASSERT_EQ(rep->pageCount(), 3);
    EXPECT_EQ(page(*rep, 0, "qrlTytul").front()->text, QStringLiteral("Plan kont"));
    const auto numbers = page(*rep, 0, "qrdNUMER");
    ASSERT_EQ(numbers.size(), 50);
    EXPECT_EQ(numbers[0]->text, QStringLiteral("100"));
    // Row 0 is the synthetic 100 and prints bold; row 1 is 100-1 and does not.
    EXPECT_TRUE(numbers[0]->font.bold);
    EXPECT_FALSE(numbers[1]->font.bold);
    // The first 50 rows hold the synthetic accounts 100 to 104, one line for each.
    EXPECT_EQ(lines(*rep, 0, "qrsSyntetyka"), 5);
    // Row 50 (104-9) is followed by the synthetic 105 on the next page: the page is closed.
    EXPECT_EQ(lines(*rep, 0, "qrsZamkniecie"), 1);
    EXPECT_EQ(page(*rep, 2, "qrdNUMER").size(), 20);

    // A filtered view: its own title, 51 rows a page.
    DM->fltPlanKont = TFltPlanKont();
    DM->fltPlanKont.Aktywny = true;
    // The mask matches all 120 accounts, so the rows stay the same and the differences come from
    // the printout of a filtered view.
    DM->fltPlanKont.Maska = QStringLiteral("1*");
    t.setFiltered(true);
    t.refilter();
    rep = CreateRepPlanKont(t, true);
    rep->prepare();
    EXPECT_EQ(page(*rep, 0, "qrlTytul").front()->text, QStringLiteral("Lista wybranych kont"));
    EXPECT_EQ(page(*rep, 0, "qrdNUMER").size(), 51);
    t.setFiltered(false);
}

} // namespace
