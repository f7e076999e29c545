// Ageing of settlements ("Wiekowanie rozrachunków"): the open receivables or
// payables of the year spread over five age brackets counted in days back from
// a calculation day, per settlement account, optionally with every item. Only
// items with a positive open PLN amount count, at their stored open amount; the
// settlements window's filter plays no part. Every sum is rounded to 2 decimals
// after each addition.
#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace db {
class Database;
}

struct TWiekParams
{
    QChar Wedlug = QLatin1Char('D'); // 'D' by document date (DATADOW), 'P' by due date (DATAPLATNOSCI)
    QChar Strona = QLatin1Char('W'); // 'W' receivables, 'M' payables
    int Okres1 = 90, Okres2 = 180, Okres3 = 270, Okres4 = 360; // upper limits of brackets 1..4 in days
    QDate DataObliczen;
    bool Operacje = false;             // list the items under each account
    QChar SortPole = QLatin1Char('3'); // '1' total overdue, '2' oldest item, '3' account name
    QChar SortTryb = QLatin1Char('2'); // '1' descending, '2' ascending
    bool Sortuj = false;
};

struct TWiekOperacja
{
    QString NumerDow;
    QDate Data;                    // the ageing date
    std::array<double, 5> Kwoty{}; // only its own bracket is not zero
};

struct TWiekKonto
{
    QString Konto;
    QString Nazwa;
    std::array<double, 5> Kwoty{};
    QDate NajstarszaData;
    double Suma = 0;
    QList<TWiekOperacja> Operacje;
};

// The bracket (0..4) of an item Days old.
int WiekPrzedzial(const TWiekParams& Params, int Days);

// Fills Data, one element per account in account order unless sorted. False
// when no item qualifies.
bool ComputeWiekowanie(db::Database& Rok, const TWiekParams& Params, QList<TWiekKonto>& Data);

// Sorts the accounts as the parameters ask (equal keys keep their order).
void SortWiekowanie(const TWiekParams& Params, QList<TWiekKonto>& Data);

// The dialog's check of the four limits as typed (an empty text is not filled):
// the index (0..3) of the first limit at fault with its message in Message, or
// -1 when all are right.
int CheckWiekowanieOkresy(const std::array<QString, 4>& Limits, QString& Message);

inline const QString kWiekOkresyPuste =
    QStringLiteral("Pola określające przedziały czasowe wiekowania muszą być wypełnione.");
inline const QString kWiekOkresZaMaly =
    QStringLiteral("Podana wartość musi być większa niż początek okresu.");
inline const QString kWiekBrak =
    QStringLiteral("Nie znaleziono rozrachunków spełaniających podane kryteria.");
