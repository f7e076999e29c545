// The printouts of the financial statements: the balance sheet of one side, the
// profit and loss statement as one list or as costs beside incomes, and the two
// definitions with their assigned accounts. Each walks a memory table that the
// statement windows fill (the rows they show, in their order) and goes to the
// shared preview, or to the printer when the user's setting DRUKBEZP is "T".
#pragma once

#include "ledger/BilansSumy.h"

#include <QString>
#include <memory>

namespace db {
class Dataset;
class MemTable;
} // namespace db
namespace report {
class Report;
}

// The header texts every statement printout shares.
struct TNaglowekZestawienia
{
    TOkresZestawienia Okres;
    QString TytulPop; // the previous column's title
    QString TytulKwota;
};

// The balance sheet: rows NAZWA, POZ, CALCKWOTAPOP, CALCKWOTA; Side 'A' or 'P'.
// "SUMA BILANSOWA" sums the rows with POZ 1.
std::unique_ptr<report::Report> CreateRepBilans(const TNaglowekZestawienia& N, QChar Side, db::Dataset& Rows);
void PrintBilansTab(const TNaglowekZestawienia& N, QChar Side, db::Dataset& Rows);

// The profit and loss statement as one list: rows NAZWA, IDPARENT, CALCKWOTAPOP, CALCKWOTA.
std::unique_ptr<report::Report> CreateRepRachunekWer2(const TNaglowekZestawienia& N, int Wariant,
                                                      const QString& Rodzaj, db::Dataset& Rows);
// Costs beside incomes: rows KOSZTY, PRZYCHODY, CALCKWOTAPOPK, CALCKWOTAPOPP, CALCKWOTAK, CALCKWOTAP, K, P.
std::unique_ptr<report::Report> CreateRepRachunekWer1(const TNaglowekZestawienia& N, const QString& Rodzaj,
                                                      db::Dataset& Rows);
void PrintRachunekWer2(const TNaglowekZestawienia& N, int Wariant, const QString& Rodzaj, db::Dataset& Rows);
void PrintRachunekWer1(const TNaglowekZestawienia& N, const QString& Rodzaj, db::Dataset& Rows);

// A definition: rows LP, NAZWA, POZ, WN, MA (one line per pair of accounts; the
// position's number and name on its first line only).
std::unique_ptr<report::Report> CreateRepDefinicja(const QString& Tytul, const QString& Rodzaj,
                                                   db::Dataset& Rows);
void PrintDefinicja(const QString& Tytul, const QString& Rodzaj, db::Dataset& Rows);

// The merge of the costs and the incomes lists by their print lines POZ_DRUK
// into the rows of CreateRepRachunekWer1. Each list: POZ_DRUK, NAZWA, IDPARENT,
// CALCKWOTAPOP, CALCKWOTA in its order.
void MergeKosztyPrzychody(db::Dataset& Koszty, db::Dataset& Przychody, db::MemTable& Out);
