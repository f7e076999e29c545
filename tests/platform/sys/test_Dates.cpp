// Day numbers and date-time values as the system computes with them.
#include "platform/sys/Dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Dates, DayNumbers)
{
    const std::pair<int, QDate> cases[] = {
        {0, QDate(1899, 12, 30)},     {1, QDate(1899, 12, 31)},   {2, QDate(1900, 1, 1)},
        {-1, QDate(1899, 12, 29)},    {45292, QDate(2024, 1, 1)}, {45351, QDate(2024, 2, 29)},
        {45657, QDate(2024, 12, 31)}, {-693593, QDate(1, 1, 1)},  {2958465, QDate(9999, 12, 31)},
    };
    for (const auto& [day, date] : cases) {
        EXPECT_EQ(sys::dayNumber(date), day) << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(sys::dateFromDayNumber(day), date) << day;
    }
    EXPECT_EQ(sys::dayNumber(QDate()), 0); // an empty date is stored as day 0
}

TEST(Dates, DateTimeValues)
{
    const std::pair<double, QDateTime> cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {0.25, QDateTime(QDate(1899, 12, 30), QTime(6, 0))},
        {45292.5, QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
        {45292.75, QDateTime(QDate(2024, 1, 1), QTime(18, 0))},
        // Before day 0 the fraction still counts forward from midnight.
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-1.75, QDateTime(QDate(1899, 12, 29), QTime(18, 0))},
        {-2, QDateTime(QDate(1899, 12, 28), QTime(0, 0))},
    };
    for (const auto& [value, dateTime] : cases) {
        EXPECT_DOUBLE_EQ(sys::toDateTimeValue(dateTime), value) << value;
        EXPECT_EQ(sys::fromDateTimeValue(value), dateTime) << value;
    }

    // -0.5 has no day part: it is 30-12-1899 at noon, as 0.5 is.
    EXPECT_EQ(sys::fromDateTimeValue(-0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    // A fraction a hair below the next midnight rounds into the next day.
    EXPECT_EQ(sys::fromDateTimeValue(45292.9999999999), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_EQ(sys::fromDateTimeValue(-1.9999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

    EXPECT_EQ(sys::toDateTimeValue(QDateTime()), 0);
    EXPECT_FALSE(sys::fromDateTimeValue(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(sys::fromDateTimeValue(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_FALSE(sys::fromDateTimeValue(1e12).isValid());
}

TEST(Dates, MillisecondsSurviveTheRoundTrip)
{
    const QDateTime cases[] = {
        QDateTime(QDate(2024, 7, 15), QTime(13, 45, 12, 345)),
        QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1850, 1, 1), QTime(0, 0, 0, 1)),
    };
    for (const QDateTime& dt : cases)
        EXPECT_EQ(sys::fromDateTimeValue(sys::toDateTimeValue(dt)), dt)
            << dt.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace
