// The rules of the global currency dictionaries: currency codes, the single
// default rate kind, one rate per day, currency and kind, and the places that
// keep a currency in use. Bound queries on the locations given; no windows.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
}

// Another currency (ID other than Id) has the code (letter case ignored).
bool WalutaKodZajety(db::Database& Global, const QString& Kod, int Id);
// Where the open year keeps the currency: the chart of accounts (WALUTA of
// R00013QZ), the contractors and the bank accounts; "" when nowhere. The
// message names every place that holds it.
QString WalutaUzywana(db::Database& Rok, const QString& Kod);

// The default rate kind other than Id (AKT "T"); 0 when none.
int InnyDomyslnyRodzajKursu(db::Database& Global, int Id);
// The default rate kind, 0 when none.
int DomyslnyRodzajKursu(db::Database& Global);
// The rate kind with the lowest ID, 0 when there is none.
int PierwszyRodzajKursu(db::Database& Global);
// The kind's name; a null text when the kind is gone.
QString NazwaRodzajuKursu(db::Database& Global, int Id);
// Rates of the kind exist.
bool RodzajKursuUzywany(db::Database& Global, int Id);

// Another rate (ID other than Id) of the same day, currency and kind exists.
bool KursZajety(db::Database& Global, const QDate& Dzien, const QString& KodWaluty, int IdRodzaj, int Id);
// The days that have rates of the kind, newest first.
QList<QDate> DniKursow(db::Database& Global, int IdRodzaj);
// The day of the latest rate of KodWaluty, of an active rate kind (AKT = 'T'),
// on or before Dzien (its start): where the rate chooser opens. Invalid when
// there is none.
QDate OstatniDzienKursu(db::Database& Global, const QString& KodWaluty, const QDate& Dzien);
