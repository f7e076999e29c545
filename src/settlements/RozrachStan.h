// The state of a settlement item as the settlements window shows it: the item,
// its amounts, and its settled and open amounts either as stored or as of a
// day. As of a day, an allocation counts only when both of its items are booked
// on or before that day; the settled sums of all items come from one grouped
// statement over items and allocations (the year data module's cache, or
// WczytajStany for a list of items), never from a walk over the allocations.
#pragma once

#include "settlements/FltRozrach.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <cstdint>

namespace db {
class Database;
class Dataset;
} // namespace db

struct TRozrachStan
{
    int32_t Id = 0;
    QString CzyBo;  // "T" / "N"
    QString Strona; // "W" receivable, "M" payable
    QString Konto;
    QString NumerDow;
    QString Opis;
    QDate DataDow, DataKs, DataPlatnosci; // invalid: none
    int32_t IdPrzel = 0;
    double Kwota = 0, KwotaWal = 0;           // the item's amounts
    double KwotaRozl = 0, KwotaWalRozl = 0;   // open amounts as stored
    double Rozliczono = 0, RozliczonoWal = 0; // settled as of the state (stored when none)
    double Otwarte = 0, OtwarteWal = 0;       // open as of the state

    bool Naleznosc() const { return Strona == QLatin1String("W"); }
    // The open amount in the receivables or payables column (0 in the other),
    // in PLN or, with Waluta, in the currency.
    double Nal(bool Waluta = false) const { return Naleznosc() ? (Waluta ? OtwarteWal : Otwarte) : 0; }
    double Zob(bool Waluta = false) const { return Naleznosc() ? 0 : (Waluta ? OtwarteWal : Otwarte); }
    double Razem(bool Waluta = false) const { return Waluta ? KwotaWal : Kwota; }
    double Rozl(bool Waluta = false) const { return Waluta ? RozliczonoWal : Rozliczono; }
    // Open (stored amounts) and due before Dzien: drawn red in the window.
    bool Przeterminowany(const QDate& Dzien) const;
};

// Settled amounts of one item as of a day.
struct TRozliczenieNaDzien
{
    int32_t Id = 0;
    double Kwota = 0;
    double KwotaWal = 0;
};

// The settled sums of every item booked on or before Dzien, ordered by id:
// one grouped statement over R00020QZ and R00021QZ, each sum rounded to 2 decimals.
QVector<TRozliczenieNaDzien> RozliczeniaNaDzien(db::Database& Db, const QDate& Dzien);

// The item of a row of R00020QZ (a dataset standing on it) with its state: as
// stored, or as of the day when Settled gives the settled sums (nullptr: the
// item is not booked by then, settled 0).
TRozrachStan RozrachStanZ(db::Dataset& Row);
void UstawStan(TRozrachStan& Stan, const TRozliczenieNaDzien* Settled);

// The items of Ids (all items when Ids is empty), in the order of Ids (by id
// when empty), with their state as of Dzien (invalid: as stored), read in one
// grouped statement.
QVector<TRozrachStan> WczytajStany(db::Database& Db, const QList<int>& Ids, const QDate& Dzien);

// What the settlements window hands every command it starts: its filter, the
// currency switch, the day of the state and the items.
struct TRozrachKontekst
{
    TfltRozrach Filtr;
    bool Waluta = false;   // the currency columns are on
    QDate NaDzien;         // the state day (Filtr.DataStanu()); invalid: stored amounts
    QList<int> Widoczne;   // ids shown, in the window's order
    QList<int> Zaznaczone; // marked ids among them, ascending
    int Biezacy = -1;      // the current item, -1 none
};
