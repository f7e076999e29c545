// The interest tables' rules: unique names compared exactly, one rate change per
// day and table, and a table deleted only without rows.
#include "DocumentsFixture.h"
#include "app/DMFirm.h"
#include "platform/db/Types.h"
#include "settlements/OdsetkiTab.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Calls the uniqueness checks, the rate reader and the delete functions directly on the firm
// database, with no window involved. Rows go in by plain inserts with ids picked by each test, so
// the checks meet data that no editor has filtered first. Results come back as return values or as
// row counts.
class OdsetkiTabTest : public DocumentsTest
{
protected:
    db::Database& firm() { return DMF->dbFirm; }
    void tabela(int id, const QString& nazwa)
    {
        exec(firm(), QStringLiteral("insert into F00001QZ (ID, NAZWA) values (?, ?)"), {id, nazwa});
    }
    void stopa(int id, int tab, const QDate& od, double procent)
    {
        exec(firm(), QStringLiteral("insert into F00002QZ (ID, IDTAB, DATAOD, PROCENT) values (?, ?, ?, ?)"),
             {id, tab, db::dateToStorage(od), procent});
    }
};

TEST_F(OdsetkiTabTest, NamesAndDaysAreUnique)
{
    tabela(1, QStringLiteral("Ustawowe"));
    tabela(2, QStringLiteral("Podatkowe"));
    // The last argument is the ID left out of the search. 0 exempts no row, 2 still finds the name
    // on table 1, and 1 exempts its only holder.
    EXPECT_TRUE(OdsetkiTabNazwaZajeta(firm(), QStringLiteral("Ustawowe"), 0));
    EXPECT_TRUE(OdsetkiTabNazwaZajeta(firm(), QStringLiteral("Ustawowe"), 2));
    EXPECT_FALSE(OdsetkiTabNazwaZajeta(firm(), QStringLiteral("Ustawowe"), 1)) << "the table itself";
    EXPECT_FALSE(OdsetkiTabNazwaZajeta(firm(), QStringLiteral("USTAWOWE"), 0))
        << "letter case makes another name";

    stopa(1, 1, QDate(2024, 1, 1), 11.25);
    EXPECT_TRUE(OdsetkiPozDataZajeta(firm(), 1, QDate(2024, 1, 1), 0));
    EXPECT_FALSE(OdsetkiPozDataZajeta(firm(), 1, QDate(2024, 1, 1), 1)) << "the row itself, date unchanged";
    EXPECT_FALSE(OdsetkiPozDataZajeta(firm(), 2, QDate(2024, 1, 1), 0)) << "another table";
    EXPECT_FALSE(OdsetkiPozDataZajeta(firm(), 1, QDate(2024, 1, 2), 0));
}

TEST_F(OdsetkiTabTest, RatesReadInDayOrder)
{
    tabela(1, QStringLiteral("Ustawowe"));
    // The later day gets the lower ID, so reading in ID order would put July first and fail.
    stopa(1, 1, QDate(2024, 7, 1), 8);
    stopa(2, 1, QDate(2024, 1, 1), 10);
    // A rate of another table dated between the two, which would make three rows if IDTAB were
    // ignored.
    stopa(3, 2, QDate(2024, 3, 1), 99);
    const QList<TStopaOdsetek> stopy = ReadStopyOdsetek(firm(), 1);
    ASSERT_EQ(stopy.size(), 2);
    EXPECT_EQ(stopy[0].DataOd, QDate(2024, 1, 1));
    EXPECT_EQ(stopy[0].Procent, 10);
    EXPECT_EQ(stopy[1].DataOd, QDate(2024, 7, 1));
}

TEST_F(OdsetkiTabTest, ATableGoesOnlyWithoutRows)
{
    tabela(1, QStringLiteral("Ustawowe"));
    stopa(1, 1, QDate(2024, 1, 1), 10);
    stopa(2, 1, QDate(2024, 7, 1), 8);
    // A refusal comes back as its message text; an empty string means the table was deleted.
    EXPECT_EQ(UsunOdsetkiTab(firm(), 1), kOdsetkiTabMaPozycje);
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00001QZ")), 1);

    UsunOdsetkiPoz(firm(), {1, 2});
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00001QZ")), 1)
        << "the last row leaves the table";
    EXPECT_EQ(UsunOdsetkiTab(firm(), 1), QString());
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00001QZ")), 0);
}

} // namespace
