// Filling and reading the JPK records: texts go in as cp1250 cut to the field's
// width, dates as day-number doubles.
#pragma once

#include "declarations/jpk/JpkRekordy.h"

#include <QDateTime>
#include <QString>

void UstawTekstCp1250(std::uint8_t& Len, char* Data, int Max, const QString& Text);
QString TekstCp1250(const std::uint8_t& Len, const char* Data, int Max);

template <int N> void UstawTekst(TZxShortText<N>& T, const QString& Text)
{
    UstawTekstCp1250(T.Len, T.Data, N, Text);
}
template <int N> QString Tekst(const TZxShortText<N>& T)
{
    return TekstCp1250(T.Len, T.Data, N);
}

// The day-number value of a date-time (0 for an invalid one) and back.
double DataJPK(const QDateTime& Data);
double DataJPK(const QDate& Data);
QDateTime DataZJPK(double Wartosc);
// The day-number value of a date-time as the tables store it (0 for an invalid one).
double DataJPKZBazy(const QString& Tekst);
