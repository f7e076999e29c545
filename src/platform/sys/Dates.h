// Dates as the system computes with them: a day number counts days from
// 30-12-1899 (day 0), and a date-time value is a double whose integer part is the
// day number and whose fraction is the time of day. For days before day 0 the
// fraction still counts forward from midnight, so -1.25 is 29-12-1899 06:00.
#pragma once

#include <QDate>
#include <QDateTime>

namespace sys {

// Pins the process to the machine's zone file when TZ is not set. Without it the C
// library looks at /etc/localtime again for every local date-time it converts, and
// a report of many dated rows spends most of its time there. Call before the
// application object is made.
void pinLocalTimeZone();

// Day number of a date; an invalid (empty) date counts as day 0, the value the
// system stores for "no date".
int dayNumber(const QDate& date);
QDate dateFromDayNumber(int day);

// Date-time value, milliseconds kept. An invalid QDateTime gives 0.
double toDateTimeValue(const QDateTime& dateTime);
// The local date-time of a value, the time rounded to the millisecond; an invalid
// QDateTime for a value that is not finite or lies beyond year 9999.
QDateTime fromDateTimeValue(double value);

} // namespace sys
