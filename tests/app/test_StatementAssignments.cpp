// Account assignments of the statements on a small chart: the family of an
// account, the kind, family and duplicate refusals per profit-and-loss variant
// and per balance-sheet version and side, the exempt branch, and which
// positions may take accounts.
#include "app/StatementAssignments.h"

#include "YearLocation.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

namespace {

// The expected refusals end with this pair; the refusal tables below leave it out and add it when
// comparing.
const QString kBr = QStringLiteral("\r\n");

// Holds one small year database for each test. The chart is built so that number and family can
// disagree: 201 > 201-1 > 201-1-5 is a real branch, while 2010 only begins with the same digits.
// The position trees are fixed by SetUp, and the assignment tables start without rows, so each
// test decides what is already taken.
class StatementAssignmentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RODZAJ decides which statement takes an account: W goes to profit and loss, B and R to
        // the balance sheet, P to neither. 860-1 has a lower-case w on purpose, so a
        // case-sensitive comparison would refuse it.
        const struct
        {
            int id;
            int parent;
            const char* numer;
            const char* rodzaj;
        } chart[] = {
            {1, -1, "201", "B"},  {2, 1, "201-1", "B"}, {3, 2, "201-1-5", "B"}, {4, -1, "2010", "B"},
            {5, -1, "202", "R"},  {6, -1, "203", "B"},  {10, -1, "860", "W"},   {11, 10, "860-1", "w"},
            {12, -1, "870", "W"}, {20, -1, "990", "P"},
        };
        for (const auto& k : chart)
            year.exec(
                QStringLiteral("INSERT INTO R00013QZ (ID, IDPARENT, NUMER, RODZAJ) VALUES (?, ?, ?, ?)"),
                {k.id, k.parent, QString::fromLatin1(k.numer), QString::fromLatin1(k.rodzaj)});
        // Profit and loss: variant 5 with a root and two children, variant 6 alone.
        for (const auto& [id, parent, typ] :
             {std::tuple{100, -1, "5"}, {101, 100, "5"}, {102, 100, "5"}, {200, -1, "6"}})
            year.exec(QStringLiteral("INSERT INTO R00022QZ (ID, IDPARENT, TYP) VALUES (?, ?, ?)"),
                      {id, parent, QString::fromLatin1(typ)});
        // Balance sheet, version 1: 300 > 301 > 302 and 300 > 303; 310 > 311 under the
        // exempt branch. Version 3: 400.
        for (const auto& [id, parent, wersja] : {std::tuple{300, -1, 1},
                                                 {301, 300, 1},
                                                 {302, 301, 1},
                                                 {303, 300, 1},
                                                 {310, -2, 1},
                                                 {311, 310, 1},
                                                 {400, -1, 3}})
            year.exec(QStringLiteral("INSERT INTO R00003QZ (ID, IDPARENT, WERSJA) VALUES (?, ?, ?)"),
                      {id, parent, wersja});
        // AddKontoToBilans gets no version argument. The year itself carries version 1 here, the
        // version of positions 300 to 311; position 400 belongs to version 3.
        year.exec(QStringLiteral("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('WERSJA_TB', '1')"));
        rw = year.table(QStringLiteral("R00023QZ"));
        bilans = year.table(QStringLiteral("R00002QZ"));
    }

    // Adds through the shared table and message. Side 0 writes a W row, side 1 an M row, and side
    // 2 both. Refusals are appended to message, so a test that compares single texts must clear it
    // first.
    bool addRw(int poz, int konto, int variant, int side, bool check = true,
               const std::function<bool(int)>& chooser = {})
    {
        return AddKontoToRachWyn(*year.db, *rw, poz, konto, check, message, variant, side, chooser);
    }
    // The order of arguments here differs from that of AddKontoToBilans, which wants the side
    // before the account. All are plain ints, so the compiler would not notice a swap.
    bool addBilans(int poz, int parent, int konto, int side, const std::function<bool(int)>& chooser = {})
    {
        return AddKontoToBilans(*year.db, *bilans, poz, parent, message, side, konto, chooser);
    }
    // "position:account:side" of every row of an assignment table.
    QString rows(const QString& table, const QString& posField, const QString& numField)
    {
        // Table and field names cannot be bound as parameters, so they are put into the text; the
        // callers pass literals. ORDER BY ID makes the result comparable as one string, in the
        // order of the row ids.
        db::Statement st(
            year.db->connection(),
            QStringLiteral("SELECT %1, %2, TYP FROM %3 ORDER BY ID").arg(posField, numField, table));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2:%3").arg(st.int64(0)).arg(st.text(1), st.text(2));
        return out.join(u' ');
    }

    zotest::YearLocation year{QStringLiteral("dbAssignmentsTest")};
    // Declared after year, so they are destroyed before the database they were taken from.
    std::unique_ptr<db::Table> rw, bilans;
    QString message;
};

TEST_F(StatementAssignmentsTest, TheFamilyIsAncestorsAndSubAccountsByNumber)
{
    // The result set holds ids of the chart, not account numbers: 1 is 201, 2 is 201-1 and 3 is
    // 201-1-5.
    QSet<int> family;
    EXPECT_TRUE(SelectKontoFamily(*year.db, 2, message, family));
    EXPECT_EQ(family, (QSet<int>{1, 3})) << "201 and 201-1-5; neither 201-1 itself nor 2010";
    // Emptied so that ids left from the first account cannot make the second comparison pass or
    // fail.
    family.clear();
    EXPECT_TRUE(SelectKontoFamily(*year.db, 1, message, family));
    // 201 has no ancestor, so only its two levels of sub-accounts come back. Id 4 (2010) stays
    // out, which a bare prefix match on 201 would let in.
    EXPECT_EQ(family, (QSet<int>{2, 3}));
    EXPECT_TRUE(message.isEmpty());
    // An id that is not in the chart gives false and a message with the id in brackets, not an
    // empty family.
    EXPECT_FALSE(SelectKontoFamily(*year.db, 99, message, family));
    EXPECT_EQ(message, QStringLiteral("Konto prawdopodobnie zostało usunięte. (99)") + kBr);
}

// The cases run on one table and build on each other, so their order matters. 860-1 on side 0 of
// variant 5 blocks its parent 860 there, yet 860 goes into variant 6. Asking for both sides of
// 860-1 fails because one is taken, and writes nothing for the free one; the next case can still
// add side 1.
TEST_F(StatementAssignmentsTest, ProfitAndLossRefusesOtherKindsFamiliesAndDuplicatesPerVariant)
{
    const struct
    {
        int poz, konto, variant, side;
        // False lets a duplicate through, but the kind is still tested: 990 is refused with the
        // check off.
        bool check;
        bool added;
        // Used only for refused cases; an added one must leave the message empty.
        const char* refusal;
    } cases[] = {
        {101, 11, 5, 0, true, true, ""},
        {102, 10, 5, 0, true, false,
         "Konto 860 nie może być przypisane, gdyż przypisane jest już konto nadrzędne lub podrzędne."},
        {200, 10, 6, 2, true, true, ""}, // another variant: both sides, two rows
        {102, 11, 5, 0, true, false,
         "Konto 860-1 nie może być przypisane, gdyż zostało już przypisane do tego Rachunku Zysków i Strat."},
        {102, 11, 5, 2, true, false,
         "Konto 860-1 nie może być przypisane, gdyż zostało już przypisane do tego Rachunku Zysków i Strat."},
        {102, 11, 5, 1, true, true, ""}, // the other side is free
        {102, 12, 5, 0, false, true, ""},
        {101, 12, 5, 0, false, true, ""}, // unchecked: a duplicate goes in
        {101, 1, 5, 0, true, false, "Nie można przypisywać kont innych niż wynikowe! (konto: 201 )"},
        {101, 20, 5, 0, false, false, "Nie można przypisywać kont innych niż wynikowe! (konto: 990 )"},
        {101, 99, 5, 0, true, false, "Wskazane konto zostało usunięte."},
    };
    for (const auto& c : cases) {
        // The functions append to message, so without this a case would also see the refusals
        // before it.
        message.clear();
        EXPECT_EQ(addRw(c.poz, c.konto, c.variant, c.side, c.check), c.added) << c.poz << " " << c.konto;
        EXPECT_EQ(message, c.added ? QString() : QString::fromUtf8(c.refusal) + kBr) << c.konto;
    }
    // Five cases were added but six rows are expected, since side 2 wrote both a W and an M row
    // for 860. A refused case that left a row behind would show up here.
    EXPECT_EQ(rows(QStringLiteral("R00023QZ"), QStringLiteral("IDRW"), QStringLiteral("KONTO")),
              QStringLiteral("101:860-1:W 200:860:W 200:860:M 102:860-1:M 102:870:W 101:870:W"));
    EXPECT_TRUE(RachWynHasAssignments(*year.db, 5));
    EXPECT_FALSE(RachWynHasAssignments(*year.db, 7));
}

TEST_F(StatementAssignmentsTest, AnAccountChosenWithItsRelativeIsRefused)
{
    const auto chooser = [](int id) { return id == 10 || id == 11; }; // 860 and 860-1 marked together
    // No account is assigned yet, so only the chooser can cause this refusal: 860 is marked too
    // and is the parent of 860-1.
    EXPECT_FALSE(addRw(101, 11, 5, 0, true, chooser));
    // The relative lies below this time: 201-1 is chosen together with its sub-account 201-1-5.
    EXPECT_FALSE(addBilans(301, 300, 2, 0, [](int id) { return id == 2 || id == 3; }));
    // Message was not cleared between the two calls, so it must hold both refusals in the order of
    // the calls.
    EXPECT_EQ(message,
              QStringLiteral("Konto 860-1 nie może być wybrane jednocześnie z kontami nadrzędnymi lub "
                             "podrzędnymi.") +
                  kBr +
                  QStringLiteral("Konto 201-1 nie może być wybrane jednocześnie z kontami nadrzędnymi lub "
                                 "podrzędnymi.") +
                  kBr);
    EXPECT_TRUE(addRw(101, 12, 5, 0, true, chooser)) << "870 has no relative among the marked";
}

// The cases share one table and depend on their order. 201-1 on side 0 blocks 201 there but not on
// side 1, and asking for both sides of 201-1 is refused because side 0 holds it. Position 310 then
// takes 201-1 on the same side 0, as its parent is -2.
TEST_F(StatementAssignmentsTest, BalanceSheetRefusesFamiliesPerSideAndVersionOutsideTheExemptBranch)
{
    const struct
    {
        // The parent repeats the IDPARENT that SetUp gave the position; -2 is the value that marks
        // the exempt branch.
        int poz, parent, konto, side;
        bool added;
        const char* refusal;
    } cases[] = {
        {301, 300, 2, 0, true, ""},
        {303, 300, 1, 0, false,
         "Konto 201 nie może być przypisane, gdyż przypisane jest już konto nadrzędne lub podrzędne."},
        {303, 300, 1, 1, true, ""}, // the credit side is free
        {302, 301, 2, 2, false, "Konto 201-1 jest już przypisane w Tabeli Bilansu."},
        {310, -2, 2, 0, true, ""},  // the exempt branch skips the family check
        {303, 300, 4, 0, true, ""}, // 2010 is no relative of 201
        {303, 300, 20, 0, false, "Nie można przypisywać kont pozabilansowych i wynikowych! (konto: 990 )"},
        {303, 300, 10, 0, false, "Nie można przypisywać kont pozabilansowych i wynikowych! (konto: 860 )"},
        {303, 300, 5, 2, true, ""}, // a settlement account may be assigned
        {99, 300, 77, 0, false, "Wskazane konto zostało usunięte."},
    };
    for (const auto& c : cases) {
        message.clear();
        EXPECT_EQ(addBilans(c.poz, c.parent, c.konto, c.side), c.added) << c.poz << " " << c.konto;
        EXPECT_EQ(message, c.added ? QString() : QString::fromUtf8(c.refusal) + kBr) << c.konto;
    }
    // Assignments under the exempt branch and of another version block nobody.
    year.exec(QStringLiteral("INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP, NUMER) VALUES "
                             "(900, 310, 6, 'W', '203'), (901, 400, 6, 'W', '203')"));
    // 203 is already on the same side at 310 and at 400, but neither is a reason to refuse it at
    // 302.
    EXPECT_TRUE(addBilans(302, 301, 6, 0)) << message.toStdString();
    // The row for 302 comes before the two inserted by hand, so its new ID lies below 900 and is
    // not one above the largest ID in the table.
    EXPECT_EQ(rows(QStringLiteral("R00002QZ"), QStringLiteral("IDBILANS"), QStringLiteral("NUMER")),
              QStringLiteral("301:201-1:W 303:201:M 310:201-1:W 303:2010:W 303:202:W 303:202:M 302:203:W "
                             "310:203:W 400:203:W"));
    EXPECT_TRUE(BilansHasAssignments(*year.db, 1));
    // Version 3 counts only through the row inserted by hand for position 400; version 2 has no
    // positions at all.
    EXPECT_TRUE(BilansHasAssignments(*year.db, 3));
    EXPECT_FALSE(BilansHasAssignments(*year.db, 2));
}

// A position takes accounts only where no ancestor or descendant has any; its
// own assignments and its siblings' do not count.
TEST_F(StatementAssignmentsTest, RelativesFreeLooksAlongTheBranchOnly)
{
    // The occupied positions are 301 in the ordinary tree and 310 in the exempt branch. So 300 is
    // blocked from below and 302 from above, while 301 and its sibling 303 stay free. 311 stays
    // free too, although its parent 310 has an account.
    year.exec(QStringLiteral("INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP) VALUES (1, 301, 2, 'W'), "
                             "(2, 310, 3, 'W')"));
    // Only 101 is occupied here: its parent 100 is blocked, and 101 itself, its sibling 102 and
    // the separate 200 are free.
    year.exec(QStringLiteral("INSERT INTO R00023QZ (ID, IDRW, IDKONTO, TYP) VALUES (1, 101, 11, 'W')"));
    const struct
    {
        int poz;
        // Just one of the two answers is read for a position of either tree; the other is a
        // filler. For 999 both are read.
        bool bilans, rachWyn;
    } cases[] = {
        {300, false, false}, {301, true, false}, {302, false, false}, {303, true, false},
        {310, true, false},  {311, true, false}, {100, false, false}, {101, false, true},
        {102, false, true},  {200, false, true}, {999, false, false},
    };
    for (const auto& c : cases) {
        // 999 exists in neither tree, so both functions are asked, and both must answer false for
        // an unknown position.
        if (c.poz < 300 || c.poz == 999) {
            EXPECT_EQ(RachWynPozRelativesFree(*year.db, c.poz), c.rachWyn) << c.poz;
        }
        if (c.poz >= 300) {
            EXPECT_EQ(BilansPozRelativesFree(*year.db, c.poz), c.bilans) << c.poz;
        }
    }
    // Children with smaller ids than their parents are found all the same.
    year.exec(QStringLiteral("INSERT INTO R00003QZ (ID, IDPARENT, WERSJA) VALUES (5, 303, 1)"));
    year.exec(QStringLiteral("INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP) VALUES (3, 5, 4, 'W')"));
    // 303 was free in the loop above and is blocked only by its new child 5. A single pass through
    // the positions by rising id would meet 5 before its parent and miss it.
    EXPECT_FALSE(BilansPozRelativesFree(*year.db, 303));
}

} // namespace
