// Date ranges behind the "Tydzień", "Miesiąc" and "Rok" buttons of the filter
// dialogs, day counts for interest, and the Polish month names of lists and
// printouts. A null QDate given as the date of a range stands for today.
#pragma once

#include <QDate>
#include <QString>

// Sunday to Saturday of the date's week.
void WeekRange(QDate Date, QDate& First, QDate& Last);
// First and last day of the date's month.
void MonthRange(QDate Date, QDate& First, QDate& Last);
// 1 January and 31 December of the date's year.
void YearRange(QDate Date, QDate& First, QDate& Last);

bool SameMonth(QDate A, QDate B);

// Days from From to To counting both ends; -1 when From is later than To.
int DaysInclusive(QDate From, QDate To);

// "Styczeń" .. "Grudzień" for 1..12, empty otherwise.
QString MonthName(int N);
