// The statement position rows that come with a new fiscal year: the balance
// sheet of the layout a new year uses (R00003QZ, version 1, the firm's balance
// sheet of the accounting act in full), the comparative profit and loss account
// (R00022QZ, variant 6, its letters, Roman numerals and "in which" rows, the
// results computed by POLICZ), and the 176 rows of the F-01 (R00035QZ) with the
// comparative variant's default formulas. They are installation data written
// into the "ROK" template; a year made before keeps the rows it was made with.
#pragma once

#include <QList>
#include <QString>

namespace db {
class Database;
}

// The balance-sheet version and the profit and loss variant the rows are for.
constexpr int kLayoutWersjaTB = 1;
constexpr int kLayoutWariantRW = 6;
// Their first position ids: a position's id is the first id - 1 + its LP (POZ).
constexpr int kLayoutBilansFirstId = 86;
constexpr int kLayoutRachunekFirstId = 204;
// The balance sheet's result position of version 1 and the variant's net result.
constexpr int kLayoutBilansWynikId = 168;
constexpr int kLayoutRachunekWynikId = 251;

struct BilansLayoutRow
{
    int id = 0;
    int idParent = -1;
    QString nazwa;
    QString typ; // "A" assets, "P" liabilities
    int wersja = 0;
    QString wydruk; // "S": left out of the short form
    int poz = 0;    // 1 letter heading, 2 Roman numeral, 3 below
    int lp = 0;
};

struct RachunekLayoutRow
{
    int pozDruk = 0;
    int id = 0;
    int idParent = -1;
    QString nazwa;
    QString konta; // "T" takes accounts, "N" not
    int znakWn = 0;
    int znakMa = 0;
    QString typ; // the variant as text
    int poz = 0;
    QString policz;
};

struct F01LayoutRow
{
    int id = 0;
    QString nazwa;
    int numer = 0; // 0: no number (a row without a formula)
    QString typ;   // "D", "G" headings, "" plain
};

const QList<BilansLayoutRow>& BilansLayout();
const QList<RachunekLayoutRow>& RachunekLayout();
const QList<F01LayoutRow>& F01Layout();

// Replaces the rows of R00003QZ, R00022QZ and R00035QZ of a year location with
// the layouts, the F-01 rows carrying the default formulas of variant 6. The
// caller holds the transaction.
void WriteStatementLayouts(db::Database& location);
