// The import of the fixed-asset module's accounting notes (PK): the module keeps,
// per firm, note headers and their items (a debit and a credit account, an
// amount, the operation and the event it comes from) in its own data folder.
// Marked notes become documents with postings of the open fiscal year, each
// written in its own transaction under the numbering lock, and an imported note
// is marked as posted in the module's table.
//
// The module's folder is a location of its own, with the four tables this
// program reads (ModuleCatalogue); the module's own tables hold more columns.
#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
class Schema;
} // namespace db

// Opens a sibling module's location in Folder with the tables of Schema (made first
// when Create). Throws when it cannot be opened or a table of Schema is missing.
std::unique_ptr<db::Database> OpenModuleLocation(const QString& Name, const QString& Session, const QString& Folder,
                                                 const db::Schema* Schema, bool Create = false);

// The tables of the fixed-asset module that the import reads.
const db::Schema& ModuleCatalogueFA();

// The module's data folder of firm FirmNumber under the suite's folder Root.
QString FolderFA(const QString& Root, int FirmNumber);

// Opens the module's location of the current firm under the name
// "SrodkiTrwale"; nothing and Message (what and why) when it cannot be opened.
std::unique_ptr<db::Database> OpenModuleFA(QString& Message);

// The settings of the notes' filter dialog.
struct TFiltrPK
{
    bool PokazZaksiegowane = true;
    bool WszystkieWyst = true;
    QDate WystOd, WystDo;
    bool WszystkieKsieg = true;
    QDate KsiegOd, KsiegDo;
};
// The filter expression of the note headers: dates compared as dates.
QString BuildFilter(const TFiltrPK& Filtr);
// The refusal of the dialog's input ("" when valid).
QString CheckFilter(const TFiltrPK& Filtr);

struct TImportFAWynik
{
    bool Wykonano = false;    // the notes were walked (right, lock and parameter in order)
    QString Komunikat;        // why not, or the closing note when nothing was refused
    QStringList Odmowy;       // the refusals, for the info window
    QList<int> Zaimportowane; // the notes now posted
};

// Imports the notes of Marked, walking the notes of the view in order (Widok,
// note ids). The right to enter documents and the numbering lock are asked first.
TImportFAWynik ImportujPK(db::Database& Modul, const QList<int>& Widok, const QSet<int>& Marked);
