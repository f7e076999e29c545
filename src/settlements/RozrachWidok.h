// What the settlements window shows, without the window: the items table of the
// year (TDM.tblFirmRokRozr) under the filter record, with the settled-amount
// cache as of the state day built once per application of the filter, the
// account list of the contractor and currency read once, the record filter of
// kinds and accounts, the calculated amount fields and the sums of the shown or
// marked items. No query runs per row: each row looks its item up in the cache.
#pragma once

#include "settlements/FltRozrach.h"
#include "settlements/RozrachStan.h"

#include <QDateTime>
#include <QSet>
#include <functional>
#include <optional>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

// The receivables and payables of the shown (or marked) items, and of those overdue.
struct TSumyRozrach
{
    double Naleznosci = 0, Zobowiazania = 0;
    double NaleznosciPo = 0, ZobowiazaniaPo = 0; // overdue
};

class TRozrachWidok
{
public:
    TfltRozrach Filtr;
    bool Waluta = false; // the currency columns (only in the currency mode)

    // Applies the filter to the table: the cache (state mode) or none, the
    // account list, the filter text and the record filter when one is needed.
    // Throws db::Error.
    void Zastosuj(db::Table& Tabela, const TfltRozrach& Flt);
    // Takes the record filter and the calculated fields off the table.
    void Odlacz(db::Table& Tabela);
    // The calculated fields and the record filter, bound to this object.
    void Podlacz(db::Table& Tabela);

    bool TrybWalutowy() const { return Filtr.TrybWalutowy() && Waluta; }
    const QSet<QString>& Konta() const { return konta_; }

    // The state of the table's current row as the window shows it.
    TRozrachStan Stan(db::Dataset& Row) const;
    // The record filter of a row.
    bool Akceptuj(db::Dataset& Row) const;
    void ObliczPola(db::Dataset& Row) const;

    // Sums over the table as filtered, or over the marked ids only when any are
    // marked (Marked says whether an id is marked); overdue as of Teraz.
    TSumyRozrach Sumuj(db::Dataset& Tabela, const std::function<bool(int)>& Marked, const QDateTime& Teraz);

private:
    QSet<QString> konta_;
};

// The first document (by id) of a voucher number and date, as the window's
// document panel shows it; dates that cannot be read are invalid.
struct TDokumentDowodu
{
    QString Symbol, Numer;
    QDate DataKs, DataZmiany;
    QString IdentZmiany, NazwaSkrocona;
};
std::optional<TDokumentDowodu> DokumentDowodu(db::Database& Rok, const QString& NumerDow,
                                              const QDate& DataDow);

// The fields CalcNal, CalcZob, CalcNalWal, CalcZobWal, CalcRozl, CalcRozlWal.
inline const char* const kPolaObliczane[] = {"CALCNAL",    "CALCZOB",  "CALCNALWAL",
                                             "CALCZOBWAL", "CALCROZL", "CALCROZLWAL"};
