// Numbers of documents as the document editor proposes, checks and fixes them,
// without a window: the numbering rules a symbol follows (the all-documents
// record's under uniform numbering), the proposed, highest and expected numbers
// of a journal, another document already holding a number, and the numbered
// save. Numbers are final only under the numbering lock (-3): every workstation
// takes it before it draws the last number and writes a document, so two
// documents of one automatic journal never share a number.
#pragma once

#include "services/Findings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Database;
class Dataset;
} // namespace db

// One document kind: the list text and the value stored in a symbol's
// RODZAJ_DOWODU and a document's TYP_DOK.
struct TRodzajDowodu
{
    QString Tekst;
    int Wartosc = 0;
};
// The fifteen document kinds in the order every list shows them.
const QList<TRodzajDowodu>& RodzajeDowodow();

// How the documents of one symbol are numbered.
struct TSymbolNumbering
{
    bool Exists = false;     // the symbol is a row of R00027QZ
    bool RulesFound = false; // the record with the rules (the symbol's or the all-documents one)
    bool Manual = false;     // NUMERAUTO "R" of the rules record: the user types the number
    bool Monthly = false;    // NUMERNARAST "M" of the rules record
    int Start = 0;           // NUMERSTARTOWY of the rules record (0 when none)
    bool StartKnown = false; // NUMERSTARTOWY is set
    QString Zbiorcze;        // ZBIORCZE of the symbol itself
    int RodzajDowodu = 0;    // the symbol's default document kind (0 when none)
    QString NumberingSymbol; // whose documents share the sequence: the symbol, "" for all documents
};

// The rules of Symbol; Uniform: the year parameter NUM_NIEZAL is "T".
TSymbolNumbering ReadSymbolNumbering(db::Database& Db, const QString& Symbol, bool Uniform);

// The largest NUMERLICZBA of the documents of NumberingSymbol ("" every
// document), of DataKs's month when Monthly; 0 when there is none.
int HighestDocumentNumber(db::Database& Db, const QString& NumberingSymbol, bool Monthly,
                          const QDate& DataKs);
// The number offered for a manual symbol: the highest plus 1, or, for a journal
// without numbered documents, the start number plus 1 (2 without a start number).
int ProposedDocumentNumber(db::Database& Db, const TSymbolNumbering& Numbering, const QDate& DataKs);
// The number that should follow the documents below Number: the largest
// NUMERLICZBA under it plus 1 (1 when there is none), counted as above.
int ExpectedDocumentNumber(db::Database& Db, const TSymbolNumbering& Numbering, const QDate& DataKs,
                           int Number);

// Another document (not Id) with the same SYMBOL and NUMER.
struct TDuplicateDocument
{
    bool Found = false;
    QString Symbol;
    QString Numer;
    QDate DataKs;
};
TDuplicateDocument FindDuplicateNumber(db::Database& Db, int Id, const QString& Symbol, const QString& Numer);

// Where the editor takes its numbering from besides the header.
struct TNumberingContext
{
    db::Database* Db = nullptr;
    db::Dataset* Symbols = nullptr; // the symbols table (opened when closed)
    bool Uniform = false;
    QDate YearStart;
    QDate YearEnd;
};

// The number of the header row Dok (in edit or insert state): NUMERLICZBA :=
// Number, then the mask of the numbering record expanded with DATAKS; with
// NextIfAuto on an automatic symbol, or NextAlways, the next free number is drawn
// first. NUMERLICZBA and NUMER take what came back; a symbol without mask or
// start number leaves NUMER empty. Throws db::Error.
void NumberDokument(const TNumberingContext& Context, db::Dataset& Dok, int Number, bool NextIfAuto,
                    bool NextAlways);

// Takes the numbering lock for Ident (full name Name). While another
// workstation holds it, Wait runs with a routine that tries once more (true:
// the lock is now held); Wait gives true once it holds the lock, false when the
// user gave up.
using TLockWait = std::function<bool(const std::function<bool()>& TryLock)>;
bool LockNumeracja(db::Database& Db, const QString& Ident, const QString& Name, const TLockWait& Wait);

// The last steps of saving a document, under the numbering lock.
struct TNumberedSave
{
    db::Database* Db = nullptr;
    QString Ident; // the user taking the lock
    QString Name;
    TLockWait Wait;             // the lock is held elsewhere (see LockNumeracja)
    db::Dataset* Dok = nullptr; // the header: ID, SYMBOL, NUMER, DATAKS
    QString SymbolAtOpening;    // what the document carried when it was opened
    QString NumerAtOpening;
    // Fixes the number now that no other workstation can draw one (the editor's
    // symbol change); the header then holds the final SYMBOL and NUMER.
    std::function<void()> Renumber;
    // Writes the document (the header row already posted); false after a rollback.
    std::function<bool()> Write;
    // Takes the notes and the question of the collective document met under the
    // lock; empty: they go through the message boxes.
    services::Asker Ask;
};

enum class TNumberedSaveResult {
    Saved,           // written
    NotSaved,        // the write was rolled back (and reported)
    GaveUp,          // the user stopped waiting for the lock
    DuplicateNumber, // another document holds the number
    DuplicateDate,   // a part of a collective document on another booking day
};

// Takes the lock, renumbers (telling the user when the number changed), refuses
// a number another document holds (a collective symbol may take it after a
// question when the booking day is the same), posts the header and writes.
// The lock is released on every way out. Messages go to Save.Ask (the message
// boxes when it is empty).
[[nodiscard]] TNumberedSaveResult SaveNumberedDokument(const TNumberedSave& Save);
