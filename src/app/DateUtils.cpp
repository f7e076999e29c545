// Date ranges and month names: see DateUtils.h.
#include "app/DateUtils.h"

namespace {

// Calendar arithmetic on QDate: the range functions replace a null date with today through orToday
// and return both ends by reference, while SameMonth and DaysInclusive take their dates as given.
QDate orToday(QDate date)
{
    return date.isNull() ? QDate::currentDate() : date;
}

} // namespace

void WeekRange(QDate Date, QDate& First, QDate& Last)
{
    First = orToday(Date);
    // From Wednesday 2024-05-15 this steps back to Sunday 2024-05-12, and Last becomes Saturday
    // 2024-05-18. The step limit keeps the loop finite.
    for (int step = 0; step < 7 && First.dayOfWeek() != Qt::Sunday; ++step)
        First = First.addDays(-1);
    Last = First.addDays(6);
}

void MonthRange(QDate Date, QDate& First, QDate& Last)
{
    const QDate date = orToday(Date);
    First = QDate(date.year(), date.month(), 1);
    Last = QDate(date.year(), date.month(), date.daysInMonth());
}

void YearRange(QDate Date, QDate& First, QDate& Last)
{
    const int year = orToday(Date).year();
    First = QDate(year, 1, 1);
    Last = QDate(year, 12, 31);
}

bool SameMonth(QDate A, QDate B)
{
    return A.year() == B.year() && A.month() == B.month();
}

int DaysInclusive(QDate From, QDate To)
{
    if (From > To) return -1;
    // The added 1 counts the starting day, so equal dates give 1.
    return static_cast<int>(From.daysTo(To)) + 1;
}

QString MonthName(int N)
{
    static const char* const names[] = {"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                        "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                        "Wrzesień", "Październik", "Listopad", "Grudzień"};
    if (N < 1 || N > 12) return QString();
    return QString::fromUtf8(names[N - 1]);
}
