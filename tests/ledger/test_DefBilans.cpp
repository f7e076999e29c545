// The statements' definitions: assignments added all or nothing, removed, carried
// from the layouts valid until 2015 (once), and refused without the right of the
// definition windows.
#include "StatementsFixture.h"
#include "app/StatementAssignments.h"
#include "ledger/DefBilans.h"

using namespace zotest;

namespace {

class DefBilansTest : public StatementsTest
{
protected:
    // Creates the user with the given right ranges for this firm and makes it the current one. The
    // user is loaded first and the rights of firm 1 after it, so a test calls this once its data
    // is ready and only the refused action is left.
    void loginAs(const QString& login, const QString& rights)
    {
        const int id = addUser(login, login, QStringLiteral("tajne1"));
        suite->grantUser(login, mQZ, 1, rights);
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
    // Flattens the balance sheet assignments into sorted words of position, account and side, such
    // as "240:201-1:W". One string comparison then catches missing, extra and left-over rows,
    // whatever order they were inserted in.
    QString bilansRows()
    {
        db::Statement st(
            rok().connection(),
            QStringLiteral("select IDBILANS, NUMER, TYP from R00002QZ order by IDBILANS, NUMER, TYP"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2:%3").arg(st.int64(0)).arg(st.text(1), st.text(2));
        return out.join(u' ');
    }
    // The profit and loss counterpart of bilansRows, where the account number stands in KONTO
    // instead of NUMER.
    QString rachRows()
    {
        db::Statement st(rok().connection(),
                         QStringLiteral("select IDRW, KONTO, TYP from R00023QZ order by IDRW, KONTO, TYP"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2:%3").arg(st.int64(0)).arg(st.text(1), st.text(2));
        return out.join(u' ');
    }
    QString bledy;
};

TEST_F(DefBilansTest, ASelectionIsAssignedWhollyOrNotAtAll)
{
    param(QStringLiteral("WERSJA_TB"), QStringLiteral("3"));
    // Positions 240 and 241 are siblings under 239, while 250 hangs from the root -2 and so lies
    // outside their tree.
    bilansPoz(239, -1, "A", 3, 1, 1);
    bilansPoz(240, 239, "A", 3, 2, 2);
    bilansPoz(241, 239, "A", 3, 3, 2);
    bilansPoz(250, -2, "A", 3, 9, 2);
    const int k201 = addKonto(QStringLiteral("201"));
    const int k2011 = addKonto(QStringLiteral("201-1"));
    const int k202 = addKonto(QStringLiteral("202"));

    // 201 and its own child 201-1 clash within one selection. 202 has no relatives here and stands
    // first in the list, so the empty table afterwards shows that the rows already added are
    // undone too.
    EXPECT_FALSE(AddKontaToBilans(rok(), 240, {k202, k201, k2011}, kStronaWn, bledy));
    EXPECT_TRUE(bledy.contains(QStringLiteral("Konto 201 nie może być wybrane jednocześnie")));
    EXPECT_EQ(bilansRows(), QString()) << "202 went in, and went back with the rest";

    bledy.clear();
    // kStronaObie writes one row for each side, so two accounts make four rows; in the sorted text
    // M comes before W.
    EXPECT_TRUE(AddKontaToBilans(rok(), 240, {k202, k2011}, kStronaObie, bledy)) << bledy.toStdString();
    EXPECT_EQ(bilansRows(), QStringLiteral("240:201-1:M 240:201-1:W 240:202:M 240:202:W"));
    // 201 itself is not assigned yet, but its child 201-1 already sits on 240. The check for
    // relatives therefore reaches across positions, and the same account is accepted on 250.
    EXPECT_FALSE(AddKontaToBilans(rok(), 241, {k201}, kStronaWn, bledy));
    EXPECT_TRUE(AddKontaToBilans(rok(), 250, {k201}, kStronaWn, bledy)) << "the exempt branch";

    // Deleting goes by the ids of the assignment rows, not by accounts or positions. 202 has two
    // rows, one for each side, and both have to be collected to remove it.
    QList<int> ids;
    db::Statement st(rok().connection(), QStringLiteral("select ID from R00002QZ where NUMER = '202'"));
    while (st.step())
        ids << int(st.int64(0));
    EXPECT_TRUE(DeletePrzypisaniaBilansu(rok(), ids));
    EXPECT_EQ(bilansRows(), QStringLiteral("240:201-1:M 240:201-1:W 250:201:W"));
}

TEST_F(DefBilansTest, ExemptProfitAndLossPositionsTakeRelatives)
{
    param(QStringLiteral("RACHWYNPODATK"), QStringLiteral("9"));
    rachPoz(373, -1, 9, 1, 1, 1);
    rachPoz(374, 373, 9, 1, 1, 2);
    rachPoz(403, 373, 9, 1, 1, 31); // exempt in variant 9
    const int k700 = addKonto(QStringLiteral("700"), QStringLiteral("W"));
    const int k7001 = addKonto(QStringLiteral("700-1"), QStringLiteral("W"));
    // Parent 700 goes to 374 and its child 700-1 to 403. Such a pair is normally refused, and it
    // passes here because the second target is exempt from the relatives check.
    EXPECT_TRUE(AddKontaToRachWyn(rok(), 374, {k700}, kStronaMa, bledy));
    EXPECT_TRUE(AddKontaToRachWyn(rok(), 403, {k7001}, kStronaMa, bledy)) << bledy.toStdString();
    EXPECT_FALSE(RachunekNeedsRelativesCheck(9, 31));
    EXPECT_TRUE(RachunekNeedsRelativesCheck(9, 30));
    EXPECT_EQ(rachRows(), QStringLiteral("374:700:M 403:700-1:M"));
}

TEST_F(DefBilansTest, Version1AssignmentsCarryIntoVersion3ByTheirNumbersOnce)
{
    param(QStringLiteral("WERSJA_TB"), QStringLiteral("3"));
    // Version 1 LP 18 and 77, version 3 their places LP 19 and 86; LP 5 has none in version 3.
    bilansPoz(100, -1, "A", 1, 18, 2);
    bilansPoz(101, -1, "P", 1, 77, 2);
    bilansPoz(102, -1, "A", 1, 5, 2);
    bilansPoz(260, -1, "A", 3, 19, 2);
    bilansPoz(300, -1, "P", 3, 86, 2);
    const int k100 = addKonto(QStringLiteral("100"));
    const int k801 = addKonto(QStringLiteral("801"));
    const int k130 = addKonto(QStringLiteral("130"));
    bilansKonto(100, k100, "W");
    bilansKonto(101, k801, "M");
    bilansKonto(102, k130, "W");
    // The result is the version whose assignments can be carried into the given one, or -1 when
    // there is nothing to offer: version 3 can take from 1, version 1 from none.
    EXPECT_EQ(MigracjaBilansuZ(rok(), 3), 1);
    EXPECT_EQ(MigracjaBilansuZ(rok(), 1), -1);
    // The return value counts the carried assignments. It is 2 and not 3, because 130 sits on LP
    // 5. The version 1 rows stay where they were, so the new rows 260 and 300 appear beside them.
    EXPECT_EQ(MigratePowiazaniaBilansu(rok(), 1, 3, bledy), 2) << bledy.toStdString();
    EXPECT_EQ(bilansRows(), QStringLiteral("100:100:W 101:801:M 102:130:W 260:100:W 300:801:M"));
    EXPECT_EQ(MigracjaBilansuZ(rok(), 3), -1) << "offered once";
    // The mapping is no fixed shift, which is why the pairs are sampled along the range: 17 stays
    // 17, 18 moves by one, 28 by six, and 77 lands on 86, before the 89 of 76. Numbers outside the
    // range, 0 and 125, give -1.
    const struct
    {
        int from, to;
    } lp[] = {{17, 17}, {18, 19},  {27, 28},   {28, 34},   {50, 61},   {76, 89},  {77, 86}, {81, 94},
              {82, 97}, {96, 112}, {106, 123}, {107, 129}, {124, 146}, {125, -1}, {0, -1}};
    for (const auto& c : lp)
        EXPECT_EQ(MapLpBilansu1na3(c.from), c.to) << c.from;
}

TEST_F(DefBilansTest, Variant6AssignmentsCarryIntoVariant9ExceptPositions41And42)
{
    param(QStringLiteral("RACHWYNPODATK"), QStringLiteral("9"));
    rachPoz(204, -1, 6, 1, 1, 1);
    // This is position 41 of variant 6. Its account 401 must not be carried over, so the migration
    // below counts 1 and only 400 reaches position 374.
    rachPoz(244, -1, 6, 1, 1, 41);
    rachPoz(374, -1, 9, 1, 1, 1);
    const int k400 = addKonto(QStringLiteral("400"), QStringLiteral("W"));
    const int k401 = addKonto(QStringLiteral("401"), QStringLiteral("W"));
    rachKonto(204, k400, "W");
    rachKonto(244, k401, "M");
    EXPECT_EQ(MigracjaRachunkuZ(rok(), 9), 6);
    EXPECT_EQ(MigratePowiazaniaRachunku(rok(), 6, 9, bledy), 1);
    EXPECT_EQ(rachRows(), QStringLiteral("204:400:W 244:401:M 374:400:W"));
    // Once variant 9 has assignments of its own, variant 6 is no longer offered as a source.
    EXPECT_EQ(MigracjaRachunkuZ(rok(), 9), -1);
}

// Changing the definitions takes the right of their menu entries.
TEST_F(DefBilansTest, WithoutTheDefinitionsRightNothingChanges)
{
    param(QStringLiteral("WERSJA_TB"), QStringLiteral("3"));
    bilansPoz(240, -1, "A", 3, 2, 2);
    const int k100 = addKonto(QStringLiteral("100"));
    bilansKonto(240, k100, "W");
    // The rights are a list of number ranges; this one grants everything from 1 to 255 except 102,
    // the right that the three calls below need.
    loginAs(QStringLiteral("EWA"), QStringLiteral("1-101,103-255"));
    // Each of the three refused calls shows its own message box, so three answers have to be
    // queued before the first call.
    for (int i = 0; i < 3; ++i)
        dialogs.answer(mrOk);
    EXPECT_FALSE(AddKontaToBilans(rok(), 240, {addKonto(QStringLiteral("130"))}, kStronaWn, bledy));
    EXPECT_FALSE(DeletePrzypisaniaBilansu(rok(), {1001}));
    // A refused migration returns -1, which keeps it apart from a migration that ran and carried 0
    // rows.
    EXPECT_EQ(MigratePowiazaniaBilansu(rok(), 1, 3, bledy), -1);
    EXPECT_EQ(bilansRows(), QStringLiteral("240:100:W"));
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("Brak uprawnień")));
}

// Storing and zeroing the statement take the right of the statements' menu entry.
TEST_F(DefBilansTest, WithoutTheStatementsRightTheStoredStatementStaysAsItIs)
{
    smallBook();
    // The statement is computed before the login changes, while the rights still allow it. The
    // refusal is thus tested on storing alone; here the list leaves out 101.
    auto rw = CreateRachunekWyn(okres(), nullptr, false, false, false);
    ASSERT_TRUE(rw);
    loginAs(QStringLiteral("OLA"), QStringLiteral("1-100,102-255"));
    dialogs.answer(mrOk);
    EXPECT_FALSE(rw->Zapamietaj());
    EXPECT_FALSE(rw->Zapamietany());
    // Storing would fill SUMNAR, so no row with a value there shows that the refusal came before
    // any write.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00022QZ where SUMNAR is not null")), 0);
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("Brak uprawnień")));
}

} // namespace
