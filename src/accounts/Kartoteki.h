// The small lookups of the dictionaries that live in no window: whether a name
// or code is taken, whether an entry is used elsewhere, the days of the rate
// tables, the members of an account group. Each is one bound query on the
// location given, so the windows and the tests ask the same question.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Database;
}

// The first column of the first row of a bound statement (null when none).
QVariant KartotekaValue(db::Database& Db, const QString& Sql, const QVariantList& Params = {});
// Runs a bound statement (parameters :P1, :P2… in order); the rows it touched.
int KartotekaExec(db::Database& Db, const QString& Sql, const QVariantList& Params = {});

// ---- VAT register names (R00019QZ) ----------------------------------------------------
// Another register (ID other than Id) has exactly this name, purchases and sales together.
bool PrzedmiotNazwaZajeta(db::Database& Rok, const QString& Nazwa, int Id);
// A VAT register entry of the year names the register.
bool PrzedmiotUzywany(db::Database& Rok, int Id);
