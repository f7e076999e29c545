// User-defined dictionaries: numbers unique per dictionary, names unique over
// all items, and the delete of a dictionary with its items and mask parameter,
// refused while an item carries an account.
#include "AccountsFixture.h"
#include "accounts/InneKartoteki.h"
#include "platform/db/Sqlite.h"

using namespace zotest;

namespace {

// Seeds dictionaries, their items and a mask parameter for each dictionary by direct SQL, then
// calls the InnaKart functions on the same database and checks their answers and the rows left
// behind. The ids are fixed by the tests, so each expected value can be traced by hand. Later
// steps build on earlier ones: the delete tests change the account link or arm a write failure
// between two calls on the same dictionary.
class InneKartotekiTest : public AccountsTest
{
protected:
    void addKart(int id, int numer, const QString& nazwa)
    {
        exec(rok(), QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (?, ?, ?)"),
             {id, numer, nazwa});
        exec(rok(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, '####')"),
             {InnaKartMaskParam(id)});
    }
    void addPoz(int id, int kart, int numer, const QString& nazwa)
    {
        exec(rok(),
             QStringLiteral("insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI, WALUTA) "
                            "values (?, ?, ?, ?, 'PLN')"),
             {id, kart, numer, nazwa});
    }
};

TEST_F(InneKartotekiTest, NumbersPerDictionaryNamesOverAll)
{
    addKart(1, 1, QStringLiteral("Projekty"));
    addKart(2, 2, QStringLiteral("Samochody"));
    addPoz(10, 1, 1, QStringLiteral("Dom 'Pod Lipą'"));
    // The last argument is the id to leave out of the search. With 0 item 10 counts as taken, with
    // 10 it is ignored, so an item can keep its own number.
    EXPECT_TRUE(InnaKartPozNumerZajety(rok(), 1, 1, 0));
    EXPECT_FALSE(InnaKartPozNumerZajety(rok(), 2, 1, 0)) << "another dictionary may share the number";
    EXPECT_FALSE(InnaKartPozNumerZajety(rok(), 1, 1, 10)) << "the item itself";
    EXPECT_TRUE(InnaKartPozNazwaZajeta(rok(), QStringLiteral("Dom 'Pod Lipą'"), 0));
    // Dictionary 1 holds item number 1, so 2 comes next; dictionary 2 has no items and starts at
    // 1.
    EXPECT_EQ(InnaKartPozNastepnyNumer(rok(), 1), 2);
    EXPECT_EQ(InnaKartPozNastepnyNumer(rok(), 2), 1);
    EXPECT_TRUE(InnaKartNazwaZajeta(rok(), QStringLiteral("Projekty"), 2));
    EXPECT_FALSE(InnaKartNazwaZajeta(rok(), QStringLiteral("Projekty"), 1));
    EXPECT_TRUE(InnaKartNumerZajety(rok(), 2, 1));
    EXPECT_EQ(InnaKartNastepnyNumer(rok()), 3);
}

TEST_F(InneKartotekiTest, ADictionaryGoesWithItsItemsAndMaskUnlessLinked)
{
    addKart(1, 1, QStringLiteral("Projekty"));
    addKart(2, 2, QStringLiteral("Samochody"));
    addPoz(10, 1, 1, QStringLiteral("Alfa"));
    addPoz(11, 1, 2, QStringLiteral("Beta"));
    addPoz(20, 2, 1, QStringLiteral("Gamma"));
    const int konto = addKonto(QStringLiteral("500"));
    // IDKARTPOZ 11 is Beta, an item of dictionary 1, and IDKART 7 marks the link as one to an
    // additional dictionary, so the delete must refuse.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 7, IDKARTPOZ = 11 where ID = ?"), {konto});
    EXPECT_EQ(UsunInnaKartoteke(rok(), 1), TUsuniecieKart::Uzywana);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00012QZ where IDINNEKART = 1")), 2);
    // A link of another kind to the same id does not count.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1 where ID = ?"), {konto});
    EXPECT_EQ(UsunInnaKartoteke(rok(), 1), TUsuniecieKart::Usunieta);
    // What stays belongs to dictionary 2: its item Gamma, its own row and its mask parameter.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00012QZ")), 1);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00011QZ")), 1);
    EXPECT_EQ(
        count(rok(), QStringLiteral("select count(*) from R00017QZ where PARNAME like 'DLUGINNEKART%'")), 1);
    EXPECT_EQ(UsunInnaKartoteke(rok(), 1), TUsuniecieKart::Brak);
}

TEST_F(InneKartotekiTest, AFailedDeleteLeavesTheDictionaryWholeAndSaysWhichPartFailed)
{
    addKart(1, 1, QStringLiteral("Projekty"));
    addPoz(10, 1, 1, QStringLiteral("Alfa"));
    const struct
    {
        // Which write of the delete is made to fail. The first is reported as an item failure, the
        // second and third both as a dictionary failure.
        int write;
        TUsuniecieKart result;
    } cases[] = {{1, TUsuniecieKart::BladPozycji},
                 {2, TUsuniecieKart::BladKartoteki},
                 {3, TUsuniecieKart::BladKartoteki}};
    for (const auto& c : cases) {
        db::testing::failNthWrite(c.write);
        EXPECT_EQ(UsunInnaKartoteke(rok(), 1), c.result) << c.write;
        db::testing::failNthWrite(0);
        // In the third case two writes had already gone through, so a count of 1 shows that they
        // were rolled back.
        EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00012QZ")), 1) << c.write;
        EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00011QZ")), 1) << c.write;
    }
    EXPECT_EQ(UsunInnaKartoteke(rok(), 1), TUsuniecieKart::Usunieta);
}

} // namespace
