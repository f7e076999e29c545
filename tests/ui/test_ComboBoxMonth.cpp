// TComboBoxMonth: the months listed between two dates and the chosen month's days.
#include "ui/ComboBoxMonth.h"

#include <gtest/gtest.h>

namespace {

TEST(ComboBoxMonthTest, MonthsBetweenTwoDatesAndTheChosenMonth)
{
    TComboBoxMonth combo;
    combo.setDateFinish(QDate(2013, 2, 3));
    // Only the month and year of the bounds count: 15 November to 3 February gives four entries,
    // though the last day falls earlier in its month than the first.
    combo.setDateStart(QDate(2012, 11, 15));
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Listopad 2012"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Grudzień 2012"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Styczeń 2013"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Luty 2013"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.monthStart().isValid());

    int changes = 0;
    combo.onChange = [&](TComboBoxMonth*) { ++changes; };
    const struct
    {
        int index;
        QDate first, last;
    } cases[] = {
        {0, QDate(2012, 11, 1), QDate(2012, 11, 30)},
        {3, QDate(2013, 2, 1), QDate(2013, 2, 28)},
        {-1, QDate(), QDate()},
    };
    // Each round chooses by index and then applies it. Index -1 clears both dates and still counts
    // as a change, hence three calls in all.
    for (const auto& c : cases) {
        combo.setCurrentIndex(c.index);
        combo.ApplySelection();
        EXPECT_EQ(combo.monthStart(), c.first) << c.index;
        EXPECT_EQ(combo.monthEnd(), c.last) << c.index;
    }
    EXPECT_EQ(changes, 3);
}

TEST(ComboBoxMonthTest, RefillKeepsTheChosenMonthUntilTheNextChoice)
{
    TComboBoxMonth combo;
    // The finish date comes first, then the start. Index 1 is thus February 2024, a leap year, so
    // its end is the 29th.
    combo.FillMonths(QDate(2024, 3, 31), QDate(2024, 1, 1));
    combo.setCurrentIndex(1);
    combo.ApplySelection();
    // June to December gives seven entries; February is not among them, yet the dates applied
    // earlier stay.
    combo.FillMonths(QDate(2024, 12, 31), QDate(2024, 6, 1));
    EXPECT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.monthStart(), QDate(2024, 2, 1));
    EXPECT_EQ(combo.monthEnd(), QDate(2024, 2, 29));

    combo.FillMonths(QDate(2024, 1, 31), QDate(2024, 2, 1));
    EXPECT_EQ(combo.count(), 0) << "start in a later month than finish";
    EXPECT_EQ(combo.dropDownCount(), 8);
}

} // namespace
