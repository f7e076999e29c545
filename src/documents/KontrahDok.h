// The contractor of a document found from its postings: the contractors whose
// analytic accounts the postings touch, and the copy of one of them into the
// document header.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Dataset;
} // namespace db

// A contractor with one of its analytic accounts among the postings' accounts.
struct TKontrahDok
{
    int Id = 0;
    int Numer = 0;
    QString Konto; // the analytic account found
    QString NazwaPelna, NazwaSkrocona, Nip, Regon, Panstwo, KodKraju, Ulica, Dom, Kod, Miejscowosc;
    // "miejscowość kod, ulica dom, państwo", as the chooser lists it.
    QString Adres() const;
};

// The contractors owning an analytic account (IDKART 1) numbered as one of Konta,
// once per such account, by account number. Each number is a bound value.
// Throws db::Error.
QList<TKontrahDok> FindKontrahenciDok(db::Database& Db, const QStringList& Konta);

// Copies the contractor's short name, NIP, city, postal code, street, house
// number and country code into the header's current row (into edit state first).
void TakeKontrahDok(db::Dataset& Header, const TKontrahDok& Kontrah);
