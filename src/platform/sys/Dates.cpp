/*
 * Converts between Qt dates and numeric day values, measuring both ways from the one origin in
 * dayZero. The sign of the day decides whether the time fraction is added or subtracted.
 */
#include "platform/sys/Dates.h"

#include <QtGlobal>

#include <cmath>

namespace sys {

void pinLocalTimeZone()
{
    // An empty TZ counts as unset here and is overwritten too.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
}

namespace {

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

constexpr double kMsPerDay = 86400000.0;
// Beyond 31-12-9999 (day 2958465) or before 01-01-0100: not a date the system knows.
constexpr double kLastDay = 2958466.0;
constexpr double kFirstDay = -657435.0;

} // namespace

int dayNumber(const QDate& date)
{
    return date.isValid() ? int(dayZero().daysTo(date)) : 0;
}

QDate dateFromDayNumber(int day)
{
    return dayZero().addDays(day);
}

double toDateTimeValue(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) return 0;
    const int day = dayNumber(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Subtracting keeps the integer part equal to the day: 29-12-1899 06:00 is day -1 and fraction
    // 0.25, giving -1.25.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime fromDateTimeValue(double value)
{
    // Both bounds are exclusive, and testing them first keeps the cast to qint64 in range.
    if (!std::isfinite(value) || value >= kLastDay || value <= kFirstDay) return {};
    double whole = 0;
    const double fraction = std::fabs(std::modf(value, &whole));
    qint64 day = qint64(whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    if (ms >= qint64(kMsPerDay)) { // a fraction that rounds up to the next midnight
        ms -= qint64(kMsPerDay);
        ++day;
    }
    return QDateTime(dayZero().addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace sys
