// Document numbers of the symbols (journals) of R00027QZ: the next number of a
// symbol from the largest one already given (per month for monthly symbols),
// expanded through the symbol's mask, and the renumbering of the documents of
// one symbol or of all symbols in date order around the posted ones.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Database;
class Dataset;
} // namespace db

// The expanded number of a document of Symbol dated Date, or "" for an unknown
// symbol (Number untouched). When (NUMERAUTO = "A" and RecomputeIfAuto) or
// ForceRecompute, Number becomes the largest NumberField of TableName plus one
// over the rows of the symbol (and of Date's month for a monthly symbol, else of
// PeriodStart..PeriodEnd when UsePeriod), or the symbol's start number for the
// first one. The maximum is read on Db, which must then be in the caller's write
// transaction, the same one that stores the document, so that two workstations
// never get the same number. Symbols is the symbols table (opened when closed).
// Table and field names must be the location's own. Throws db::Error.
QString GenerateDocumentNumber(db::Dataset& Symbols, db::Database& Db, const QString& Symbol,
                               const QString& SymbolField, const QString& DateField,
                               const QString& NumberField, const QString& TableName, int& Number,
                               const QDate& Date, const QDate& PeriodStart = QDate(),
                               const QDate& PeriodEnd = QDate(), bool RecomputeIfAuto = true,
                               bool ForceRecompute = false, bool UsePeriod = false);

// Gives the documents of DocumentsTable on Db new numbers in the order of date,
// symbol and old number: those of Symbol (all documents under the common
// numbering row when Symbol is empty), or of every symbol with AllSymbols.
// Posted documents (LockField = "T") keep their numbers and the others go
// around them; a document whose number and text already match is not written.
// The whole renumbering is one transaction. Callers hold the numbering lock -3.
// LockField is required. OnProgress(max, position) is optional. Throws db::Error.
void RenumberDocuments(db::Dataset& Symbols, db::Database& Db, const QString& DocumentsTable,
                       const QString& Symbol, const QString& SymbolField, const QString& DateField,
                       const QString& NumberField, const QString& TextField, const QString& LockField,
                       bool AllSymbols, const std::function<void(int, int)>& OnProgress = {});
