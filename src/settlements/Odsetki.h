// Interest for late payment: the interest of an amount between two days by the
// rates of an interest table, split into one period per rate in force, and the
// rows of the interest note ("Nota odsetkowa") for one settlement item, either on
// its open amount up to a payment day or on its late payments (its allocations
// against documents dated after the due date).
//
// Interest runs from the day after the due date up to the payment day, both
// counted; every period's interest is Procent/100 × amount × days / 365 (365 in
// leap years too), rounded to 2 decimals on its own.
#pragma once

#include "settlements/OdsetkiTab.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// One period of one rate.
struct TOdsetkiProc
{
    double Procent = 0; // annual rate in percent
    int Dni = 0;
    double Odsetki = 0; // rounded to 2 decimals
};

// Appends to Periods the rate periods of the interest on Amount for the days
// after DateFrom up to DateTo. False, with nothing appended, when no rate is in
// force on the first interest day. A DateTo before that day gives true and no
// periods; a negative Amount gives negative interest.
bool ComputeOdsetki(const QList<TStopaOdsetek>& Stopy, QList<TOdsetkiProc>& Periods, QDate DateFrom,
                    QDate DateTo, double Amount);
// The same with the rates of table TableId of the firm location.
bool ComputeOdsetki(db::Database& Firm, int TableId, QList<TOdsetkiProc>& Periods, QDate DateFrom,
                    QDate DateTo, double Amount);
// The sum of the periods' interest; 0 when either day is missing or when the
// table lacks the rate (then *Missing is set).
double OdsetkiOdKwoty(const QList<TStopaOdsetek>& Stopy, QDate DateFrom, QDate DateTo, double Amount,
                      bool* Missing = nullptr);

// One row of the interest note. The first row of an item carries NumerDow and
// DataPlat, the first row of each payment DataZap and Kwota; further rows of the
// same payment only the rate, the days and the interest.
struct TNotaOdsetkiPoz
{
    QString NumerDow;
    QString DataPlat; // the due date as text
    QString DataZap;  // the payment date as text
    QString Kwota;    // the amount, "### ### ### ### ##0.00"
    double OdsetkiProc = 0;
    int Dni = 0;
    double OdsetkiKwota = 0;
};

inline const QString kBrakDanychOdsetek = QStringLiteral("Brak danych w tabeli odsetek.");

// What the interest note asks of one item.
struct TNotaOdsetkiArgs
{
    int ItemId = 0;
    QChar Strona;      // 'W' receivable (positive amounts), 'M' payable (negated)
    double OpenAmount; // KWOTAROZL
    QString NumerDow;
    QDate DataPlat;          // due date; an item without one gives no rows
    bool PaidMode = false;   // "zapłaconych": on its late payments; else on the open amount up to PayDate
    bool MarkIssued = false; // "Zaznacz notę jako wystawioną": the counted allocations get NOTA "T"
    bool SkipIssued =
        false;     // "Uwzględnij poprzednie wystawione noty…": allocations with NOTA "T" are left out
    QDate PayDate; // "Data zapłaty"
};

// Appends the note rows of one item to Note. Rok: the year location with the
// item's allocations (R00021QZ) and their partner items (R00020QZ). A payment
// whose periods cannot be computed adds kBrakDanychOdsetek to Messages and no
// rows. With MarkIssued the marks are written in one transaction once the item
// is done. Throws db::Error when that write fails (nothing is marked then).
void AddOdsetkiRozrach(db::Database& Rok, const QList<TStopaOdsetek>& Stopy, const TNotaOdsetkiArgs& Args,
                       QList<TNotaOdsetkiPoz>& Note, QStringList& Messages);
