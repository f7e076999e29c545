// Document symbols (journals, R00027QZ) and their numbering masks: what the
// symbol editor checks before it saves a symbol, the state it computes when it
// opens, the mask expansion, and the rewriting of document numbers after a mask
// change. Renumbering itself is RenumberDocuments (app/DocumentNumbering.h)
// under the numbering lock (app/ParamCatalogue.h, RenumberDocumentsLocked).
#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Database;
}

// What the editor knows of a symbol's use when it opens and again when it saves.
struct TSymbolFlags
{
    bool AnyDocuments = false; // the year has documents
    bool Uniform = false;      // NUM_NIEZAL is "T"
    bool AllRecord = false;    // the record is the all-documents record
    bool InUse = false;        // see ComputeSymbolFlags
};
// InUse: the all-documents record under uniform numbering in a year with
// documents; otherwise at least one document carries Symbol.
TSymbolFlags ComputeSymbolFlags(db::Database& Db, bool Uniform, bool AllRecord, const QString& Symbol);

// Whether posted documents exist: of Symbol, or of the whole year with WholeYear.
bool HasPostedDocuments(db::Database& Db, const QString& Symbol, bool WholeYear);
// Whether another record than Id is the all-documents record.
bool OtherAllDocumentsRecord(db::Database& Db, int Id);
// Whether another record than Id has Symbol.
bool SymbolTaken(db::Database& Db, const QString& Symbol, int Id);
// Whether the year's parameter SYMBOL_IMPORTST names Symbol.
bool SymbolInParams(db::Database& Db, const QString& Symbol);
// Whether a document of Symbol shares its NUMER with another document of it.
bool HasSharedNumbers(db::Database& Db, const QString& Symbol);

// The day after the last day of the month in which the fiscal year begins.
QDate SecondMonthStart(const QDate& YearStart);
// Whether switching monthly / cumulative numbering is refused: posted documents
// booked on or after SecondMonthStart, over the whole year with WholeYear (the
// all-documents record), else of Symbol.
bool NarastChangeRefused(db::Database& Db, const QString& Symbol, bool WholeYear, const QDate& YearStart);

// The mask checks of the editor, in order; "" when the mask passes.
QString CheckMaska(const QString& Maska, bool Monthly);

// The mask expanded with a date and a number ("$" year, "@" month, "%" day,
// "#" number never cut, padded with "0").
QString ExpandMaska(const QString& Maska, const QDate& Date, qint64 Number);

// Rewrites the NUMER of the documents of Symbol (every document with
// WholeYear) to Maska expanded with each one's DATAKS and NUMERLICZBA, in the
// order of DATAKS, SYMBOL, NUMERLICZBA; NUMERLICZBA never changes. One write
// transaction; the caller holds the numbering lock. OnProgress(max, done) is
// optional. The number of documents changed. Throws db::Error.
int RewriteDocumentNumbers(db::Database& Db, const QString& Symbol, bool WholeYear, const QString& Maska,
                           const std::function<void(int, int)>& OnProgress = {});

// Why a symbol cannot be deleted, in the order of the refusals; "" when it can.
QString CheckUsunSymbol(db::Database& Db, const QString& Symbol, bool AllRecord, bool Uniform);
