// Week, month and year ranges of the filter buttons, day counts and month names.
#include "app/DateUtils.h"

#include <gtest/gtest.h>

namespace {

// Compares calendar ranges and small date helpers with results worked out by hand. The range
// functions return both ends through output arguments, so the tests pass in two empty dates and
// check them afterwards.
struct RangeCase
{
    QDate date;
    QDate first;
    QDate last;
};

TEST(DateRanges, WeekRunsSundayToSaturday)
{
    // The last row crosses a year: 3 January 2024 is a Wednesday, so its week began three days
    // earlier, on 31 December 2023.
    const RangeCase cases[] = {
        {QDate(2024, 3, 3), QDate(2024, 3, 3), QDate(2024, 3, 9)}, // a Sunday starts its own week
        {QDate(2024, 3, 9), QDate(2024, 3, 3), QDate(2024, 3, 9)}, // a Saturday ends it
        {QDate(2024, 1, 3), QDate(2023, 12, 31), QDate(2024, 1, 6)},
    };
    for (const RangeCase& c : cases) {
        QDate first, last;
        WeekRange(c.date, first, last);
        EXPECT_EQ(first, c.first) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(last, c.last) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(DateRanges, MonthAndYear)
{
    // February is taken in a leap year and a common one, and the inputs include a first day, a
    // last day and 31 December, which must not roll into the next year.
    const RangeCase months[] = {
        {QDate(2024, 2, 15), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 2, 1), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2024, 12, 31), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2024, 4, 30), QDate(2024, 4, 1), QDate(2024, 4, 30)},
    };
    for (const RangeCase& c : months) {
        QDate first, last;
        MonthRange(c.date, first, last);
        EXPECT_EQ(first, c.first) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(last, c.last) << c.date.toString(Qt::ISODate).toStdString();
    }

    QDate first, last;
    YearRange(QDate(2024, 6, 15), first, last);
    EXPECT_EQ(first, QDate(2024, 1, 1));
    EXPECT_EQ(last, QDate(2024, 12, 31));
}

TEST(DateRanges, NoDateMeansToday)
{
    const QDate today = QDate::currentDate();
    QDate first, last;
    WeekRange(QDate(), first, last);
    // Qt numbers weekdays from Monday as 1 to Sunday as 7, so the week's start is recognised by
    // its weekday and not by a fixed date.
    EXPECT_EQ(first.dayOfWeek(), Qt::Sunday);
    EXPECT_TRUE(first <= today && today <= last);
    MonthRange(QDate(), first, last);
    EXPECT_EQ(first, QDate(today.year(), today.month(), 1));
    YearRange(QDate(), first, last);
    EXPECT_EQ(first, QDate(today.year(), 1, 1));
}

TEST(DateHelpers, SameMonthAndDaysInclusive)
{
    EXPECT_TRUE(SameMonth(QDate(2024, 1, 31), QDate(2024, 1, 1)));
    // The year counts too: March 2023 and March 2024 are different months.
    EXPECT_FALSE(SameMonth(QDate(2023, 3, 15), QDate(2024, 3, 15)));
    EXPECT_FALSE(SameMonth(QDate(2024, 3, 31), QDate(2024, 4, 1)));

    EXPECT_EQ(DaysInclusive(QDate(2024, 5, 7), QDate(2024, 5, 7)), 1);
    // 28 February, 29 February and 1 March make three days, because both ends count and 2024 is a
    // leap year.
    EXPECT_EQ(DaysInclusive(QDate(2024, 2, 28), QDate(2024, 3, 1)), 3);
    EXPECT_EQ(DaysInclusive(QDate(2024, 1, 1), QDate(2024, 12, 31)), 366);
    // Reversed dates give the plain difference of -1; adding one for the inclusive count would
    // have given 0.
    EXPECT_EQ(DaysInclusive(QDate(2024, 5, 8), QDate(2024, 5, 7)), -1);
}

TEST(DateHelpers, MonthNames)
{
    // Numbers outside 1 to 12 give an empty text. The names are compared as UTF-8, which is what
    // toStdString produces.
    const struct
    {
        int n;
        const char* name;
    } cases[] = {{1, "Styczeń"},   {2, "Luty"},      {3, "Marzec"},   {4, "Kwiecień"}, {5, "Maj"},
                 {6, "Czerwiec"},  {7, "Lipiec"},    {8, "Sierpień"}, {9, "Wrzesień"}, {10, "Październik"},
                 {11, "Listopad"}, {12, "Grudzień"}, {0, ""},         {13, ""},        {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthName(c.n).toStdString(), c.name) << c.n;
}

} // namespace
