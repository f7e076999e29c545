// Dictionaries of the open year into the export/import engine's data sets, for
// the SQL edition: contractors and employees as contacts, document symbols as
// document kinds, and the chart of accounts with its opening balances, its
// statement positions and the cards of its dictionary accounts. The caller
// opens the engine and writes its header; these routines fill the rows from the
// caller's dataset (walked from its first row); the caller saves the file.
//
// The id list selects rows by ID: whole numbers separated by commas or blanks,
// empty meaning every row; a list holding anything else is refused whole.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class IZxExportImport;
namespace db {
class Dataset;
class Table;
} // namespace db

struct TEksportKartotek
{
    IZxExportImport* Engine = nullptr;
    db::Dataset* Source = nullptr;
    QString Ids;
    bool Progress = false;
    bool Metadata = false;
    // Source row ID -> contact id, for every contact written (contacts only).
    QHash<int, int>* IdMap = nullptr;
    // The first contact id is Offset + 1 (employees after contractors).
    int Offset = 0;
};

// A table of the logged-in year (dbFirmRok), open. Throws db::Error.
std::unique_ptr<db::Table> yearTable(const QString& name);

// The id list as numbers; nothing when it holds anything but whole numbers.
std::optional<QList<int>> ParseIdList(const QString& ids);

// True when the walk reached the end (false without an engine, a source, a
// data object, on a refused id list or a stop).
bool ExportKontrahenci(const TEksportKartotek& a);
bool ExportPracownicy(const TEksportKartotek& a);
bool ExportSymbole(const TEksportKartotek& a);
bool ExportPlanKont(const TEksportKartotek& a);
// Settlement items with their allocations, and the contractors and employees
// owning them as contacts (IdMap and Offset are not used). An item whose account
// has no owner is left out with a line in Odrzucone. True when both contact
// exports succeeded and the walk was not stopped.
bool ExportRozrachunki(const TEksportKartotek& a, QStringList* Odrzucone = nullptr);

// Statement type numbers; a value without a number throws std::logic_error
// with the system's text.
int BilansWersjaToExportNo(int wersja);
int RachunekWynikowToExportNo(int wariant);
