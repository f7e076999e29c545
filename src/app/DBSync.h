// The record copier: copies records of a table (Source) into an editing copy
// (Dest, a memory table or a cached dataset) matched by an id field, and writes
// the edited copy back, deleting from the table the copied records the user
// removed from the copy. The year data module edits a document's settlement
// items and VAT entries this way. Two sorted trees map ids to record numbers, so
// that a bulk copy moves to a record by number instead of searching for it.
#pragma once

#include "platform/db/DataSource.h"
#include "plugins/ZoSortedTree.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDBSync
{
public:
    // (form, minimum, position, maximum): position runs from 1 to the number of
    // records to write back.
    using ProgressEvent = std::function<void(QObject* form, int min, int position, int max)>;

    TDBSync();
    ~TDBSync();
    TDBSync(const TDBSync&) = delete;
    TDBSync& operator=(const TDBSync&) = delete;

    // Source and Dest are never the same dataset (such a setting is ignored); a
    // dataset that is destroyed drops out of its property.
    db::Dataset* Source() const { return source_.link.dataSet(); }
    void SetSource(db::Dataset* dataset);
    db::Dataset* Dest() const { return dest_.link.dataSet(); }
    void SetDest(db::Dataset* dataset);
    const QString& FieldID() const { return fieldId_; }
    void SetFieldID(const QString& name) { fieldId_ = name; }

    // Each copy puts the Source record into Dest (editing the Dest record of the same
    // id, else appending one) with every Source field Dest has. A failing copy stops
    // silently and leaves Dest partly filled; both datasets keep their records.
    // True when the Source record with that id was found and copied.
    bool CopyRecord(const QVariant& ID);
    // Every Source record whose field equals Value; false only when Source, Dest,
    // FieldID or the field are missing.
    bool CopyWhere(const QString& FieldName, const QVariant& Value);
    bool CopyAll(); // false when Source, Dest or FieldID are missing

    // Writes every Dest record into Source (the record of the same id, or a new one)
    // and removes it from Dest; then, only when every record was written, deletes
    // from Source the copied records that were no longer in Dest. True when all of
    // it was done; false (writing stopped at a failure, nothing deleted) otherwise.
    bool WriteBack(const ProgressEvent& OnProgress = {}, QObject* Form = nullptr);

private:
    struct Side
    {
        db::DataSource link;
        ZxPtr<IZoSortedTree> index; // id text → record number (1-based)
        bool indexValid = false;
        bool scanning = false; // controls held by a scan
        bool marked = false;
        db::Dataset::Bookmark mark;
        bool filtered = false;
        bool wasEditing = false;
    };

    class Scans;
    bool ready() const;
    static void beginScan(Side& side);
    static void endScan(Side& side) noexcept;
    static void dropPendingEdit(Side& side) noexcept;
    void buildIndex(Side& side);
    QString idText(const db::Dataset& ds) const;
    bool seek(Side& side, const QString& id, const QVariant& value);
    bool copyCurrent();
    bool writeCurrent();

    Side source_;
    Side dest_;
    QString fieldId_;
    QStringList copied_; // ids (as text) copied from Source and not yet written back
};
