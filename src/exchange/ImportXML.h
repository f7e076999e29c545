// The import of the XML exchange file into the open fiscal year (TDM_Import_XML):
// the file read in one streamed pass into memory tables, the documents the user
// marks, the merge of the symbols, VAT rates, register designations and accounts
// with their dictionary entries, and the document step: each marked document
// checked against the books, its allocations matched against the open items, and
// written in one transaction or not at all. Nothing here asks: every refusal is a
// line of the run's report (RaportWymiany.h); the windows ask before the run.
// Dictionary rows merged stay in the books whatever happens to the documents.
#pragma once

#include "exchange/RaportWymiany.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <climits>
#include <utility>
#include <set>

namespace db {
struct TableDef;
class Database;
} // namespace db

// One memory table: the file's records of one kind, values in stored form in the
// column order of the record's table, and each row's target id in the books.
struct TMemTable
{
    static constexpr int kBrak = INT_MIN; // no target id: the row is excluded

    const db::TableDef* Def = nullptr;
    QVector<QVector<QVariant>> Rows;
    QVector<int> Target;

    int Col(const char* name) const;
    const QVariant& Value(int row, const char* name) const;
    QString Text(int row, const char* name) const;
    int Int(int row, const char* name) const;
    // The first row whose field holds the value (compared as text); -1 when none.
    int Find(const char* name, const QVariant& value) const;
    int Count() const { return int(Rows.size()); }
    void Clear()
    {
        Rows.clear();
        Target.clear();
    }

private:
    // Column numbers asked by name, keyed by the name's address and checked
    // against its text: the document step asks the same few names per row.
    mutable QHash<const char*, std::pair<QByteArray, int>> cols_;
};

enum class TImportXmlLoad {
    Loaded,
    Older,     // the file comes from an older build
    Newer,     // from a newer build
    Cancelled, // the user stopped the reading
    Failed,    // not a file of ours, or unreadable; Message says why
};

class TImportXML
{
public:
    TImportXML();
    ~TImportXML();
    TImportXML(const TImportXML&) = delete;
    TImportXML& operator=(const TImportXML&) = delete;

    // Reads the file whole into the memory tables (emptied first). Build: the
    // program's build number; empty: VersionBuild.
    TImportXmlLoad LoadFile(const QString& Path, const QString& Build = QString());
    QString Message; // the text for the user when the load did not end Loaded

    // One pass over the open fiscal year (DM, DMG): merges, then the marked
    // documents, everything into the report. Dictionary rows are written as they
    // are merged, each document in its own transaction.
    void Import(TRaportWymiany& Raport);

    // The documents in the order they are visited (by SortField, then file order).
    QList<int> DocumentOrder() const;
    QString SortField = QStringLiteral("SYMBOL");

    // Marked document ids (bstDok).
    std::set<int> Marked;

    // The memory tables of the file.
    TMemTable memDok, memDekrety, memRozrach, memRozrPoz, memRejVAT, memVATPoz;
    TMemTable memSymbole, memStawki, memRejestry, memKonta, memKontrah, memPrac, memUdzial, memSrodki,
        memRach, memUS, memInneNag, memInnePoz;

    // The detail rows of a document (indices into the memory tables).
    QList<int> Dekrety(int DokRow) const;
    QList<int> RejestryVat(int DokRow) const;
    QList<int> PozycjeVat(int RejRow) const;
    QList<int> Rozrachunki(int DokRow) const;

    bool Cancelled() const { return cancelled_; }

private:
    struct Impl;
    Impl* d_;
    bool cancelled_ = false;
    friend struct Impl;
};
