// The fiscal years of a period: newest first, only the start compared.
#include "FirmLocationFixture.h"
#include "declarations/ZoLataObrotowe.h"
#include "platform/db/Types.h"

namespace {

class LataObrotowe : public zotest::FirmLocationTest
{
protected:
    void SetUp() override
    {
        FirmLocationTest::SetUp();
        // Two fiscal years: a calendar 2023 and a long 2024 from 1 January 2024 to 30 June 2025.
        addRok(1, 2023, QDate(2023, 1, 1), QDate(2023, 12, 31));
        addRok(2, 2024, QDate(2024, 1, 1), QDate(2025, 6, 30));
    }
    void addRok(int id, int rok, const QDate& from, const QDate& to)
    {
        exec(QStringLiteral("insert into F00006QZ (ID, ROK, POCZROKU, KONIECROKU) values (?, ?, ?, ?)"),
             {id, rok, db::dateToStorage(from), db::dateToStorage(to)});
    }
    // The years walked from the day, newest first.
    static QList<int> walk(const QDateTime& day)
    {
        TZoLataObrotowe lata;
        lata.Open(day);
        QList<int> out;
        while (!lata.Eof()) {
            out << lata.Rok();
            lata.Next();
        }
        EXPECT_EQ(lata.Count(), out.size());
        return out;
    }
};

QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

} // namespace

TEST_F(LataObrotowe, NewestFirstFromTheYearOfTheDay)
{
    EXPECT_EQ(walk(at(2024, 3, 31)), (QList<int>{2024, 2023}));
    EXPECT_EQ(walk(at(2023, 12, 31, 23)), QList<int>{2023});
    // A day equal to a year's first day, whatever its time, finds that year first.
    EXPECT_EQ(walk(at(2024, 1, 1, 15)), (QList<int>{2024, 2023}));
    // After the last year's end: the last year still comes first.
    EXPECT_EQ(walk(at(2030, 1, 1)), (QList<int>{2024, 2023}));
    // Before the first year: nothing, at its end at once.
    EXPECT_TRUE(walk(at(2022, 12, 31)).isEmpty());
}

TEST_F(LataObrotowe, FindRokObrotowy)
{
    EXPECT_EQ(FindRokObrotowy(at(2025, 2, 1)), 2024);
    EXPECT_EQ(FindRokObrotowy(at(2023, 6, 1)), 2023);
    EXPECT_EQ(FindRokObrotowy(at(2022, 6, 1)), -1);
}

TEST_F(LataObrotowe, TheYearBeforeTheOneOfADay)
{
    TZoLataObrotowe lata;
    lata.Open(at(2024, 5, 1));
    lata.Next();
    ASSERT_FALSE(lata.Eof());
    EXPECT_EQ(lata.Rok(), 2023);
    lata.Next();
    EXPECT_TRUE(lata.Eof());
}
