// The statements' definitions as the user changes them: accounts assigned to and
// removed from balance-sheet and profit-and-loss positions (all or nothing), the
// one-time carrying of assignments from a layout valid until 2015 to its
// successor (what fits is kept), and the check that the assignments of a
// statement count no account twice and miss none with a balance, run before its
// numbers are shown. The rules of each assignment are StatementAssignments'.
// Changing assignments takes the right of the definition windows
// (StatementDefinitions); a refusal is told by the rights check.
#pragma once

#include "ledger/RachunekWyn.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// Balance-sheet position ids of each version, as filters on R00002QZ select them.
bool BilansIdInVersion(int Id, int Wersja);
// Headings (POZ 1) that still take accounts.
bool IsOpenHeadingBilansu(int Id);
// The LP of version 3 for an LP of version 1; -1 when none.
int MapLpBilansu1na3(int Lp);
// Positions of the variants exempt from the relatives and duplicate rules, by POZ.
bool RachunekNeedsRelativesCheck(int Wariant, int Poz);

// The accounts onto the position, on side 0 Wn, 1 Ma, 2 both: every one or none.
// Refusals are lines in Bledy. False when refused (nothing kept).
bool AddKontaToBilans(db::Database& Db, int PozId, const QList<int>& Konta, int Side, QString& Bledy);
bool AddKontaToRachWyn(db::Database& Db, int PozId, const QList<int>& Konta, int Side, QString& Bledy);
// Deletes assignment rows by id (R00002QZ or R00023QZ): every one or none.
bool DeletePrzypisaniaBilansu(db::Database& Db, const QList<int>& Ids);
bool DeletePrzypisaniaRachunku(db::Database& Db, const QList<int>& Ids);

// The source version (variant) whose assignments may be carried into the one in
// force, -1 when there is nothing to offer.
int MigracjaBilansuZ(db::Database& Db, int Wersja);
int MigracjaRachunkuZ(db::Database& Db, int Wariant);
// Carries the assignments; the accepted ones stay, refusals are lines in Bledy.
// The number carried; -1 without the right.
int MigratePowiazaniaBilansu(db::Database& Db, int Zrodlo, int Cel, QString& Bledy);
int MigratePowiazaniaRachunku(db::Database& Db, int Zrodlo, int Cel, QString& Bledy);

// What the assignments of the version (variant) would get wrong on these
// balances: an account counted twice on a side, an account whose balance no
// assignment takes. One line each; empty when all is well.
QStringList CheckPrzypisaniaBilansu(db::Database& Db, int Wersja, const TSaldaKont& Salda);
QStringList CheckPrzypisaniaRachunku(db::Database& Db, int Wariant, const TSaldaKont& Salda);
