// The interest tables of the firm (F00001QZ, the named tables; F00002QZ, their
// rate changes): reading a table's rates for the interest computation, and the
// rules that keep the tables sound. A table's name is given once (compared
// exactly, so names differing in case are two tables), a table holds one rate
// change per day, and a table is deleted only once it has no rows. The rules are
// asked again inside the write transaction that stores or deletes, where another
// workstation may have written since the dialog opened.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
}

// One rate change of a table: from DataOd on the annual rate is Procent percent.
struct TStopaOdsetek
{
    QDate DataOd;
    double Procent = 0;
};

inline const QString kOdsetkiTabNazwaZajeta = QStringLiteral("Tabela odsetek o podanej nazwie już istnieje.");
inline const QString kOdsetkiPozDataZajeta =
    QStringLiteral("Istneje pozycja określająca zmianę oprocentowania w tym dniu.\r\nWybierz inną datę.");
inline const QString kOdsetkiTabMaPozycje =
    QStringLiteral("Nie można skasować tej tabeli odsetek. Najpierw trzeba usunąć pozycje.");

// The rates of table IdTab in DATAOD order (the day part only).
QList<TStopaOdsetek> ReadStopyOdsetek(db::Database& Firm, int IdTab);

// Another table (ID other than Id) is named Nazwa, compared exactly.
bool OdsetkiTabNazwaZajeta(db::Database& Firm, const QString& Nazwa, int Id);
// Another row (ID other than Id) of table IdTab starts on the day DataOd.
bool OdsetkiPozDataZajeta(db::Database& Firm, int IdTab, const QDate& DataOd, int Id);
// Table IdTab has rate rows.
bool OdsetkiTabMaPozycje(db::Database& Firm, int IdTab);

// Deletes table IdTab when it has no rows, the check and the delete in one write
// transaction. The refusal text (kOdsetkiTabMaPozycje), or "" when deleted.
QString UsunOdsetkiTab(db::Database& Firm, int IdTab);
// Deletes the rows Ids of the rate tables in one write transaction.
void UsunOdsetkiPoz(db::Database& Firm, const QList<int>& Ids);
