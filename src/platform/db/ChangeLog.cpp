// Change logs: loading, logging and writing the log through the row writer.
// Changes to one row fold into one entry (an insert edited stays an insert, an
// insert deleted leaves nothing), so the log holds at most one entry per row.
#include "platform/db/ChangeLog.h"

#include "platform/db/Database.h"
#include "platform/db/RowWriter.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlResult.h"
#include "platform/db/Sqlite.h"

namespace db {

// Keeps two pictures of the rows: the current ones (rows_, order_) and the ones last loaded or
// committed (loaded_, loadedOrder_), while log_ records by row id which rows were touched. load
// fills the pending buffers and opens the dataset, and doOpen builds fields and rows from them.
// The edit hooks extend the log and writeUpdates replays it against the target table. After that
// commitUpdates brings the loaded picture up to the current one, or cancelUpdates puts the current
// one back.
ChangeLog::ChangeLog() = default;

ChangeLog::~ChangeLog()
{
    // Closing has to happen here, because once the base destructor runs a virtual call no longer
    // reaches this class's doClose. An exception leaving a destructor would end the program, so it
    // is swallowed.
    try {
        close();
    } catch (...) {
    }
}

void ChangeLog::setCachedUpdates(bool on)
{
    if (!on) fail(QStringLiteral("Kopia zmian %1 zawsze zapamiętuje zmiany").arg(displayName()));
}

void ChangeLog::load(Database& db, const QString& sql, const QVariantMap& params)
{
    close();
    Statement st(db.connection(), sql);
    // Parameter keys match with or without a leading colon and in either case, so ":id" and "ID"
    // both serve :ID. A name without a value fails instead of being bound as null.
    bindParameters(st, {}, [&](const QString& name) {
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            QString key = it.key();
            if (key.startsWith(u':')) key.remove(0, 1);
            if (key.compare(name, Qt::CaseInsensitive) == 0) return it.value();
        }
        fail(QStringLiteral("Brak wartości parametru %1 (%2)").arg(name, displayName()));
    });
    QVector<ResultColumn> columns = describeColumns(db, st);
    QVector<RowValues> raw;
    const int n = st.columnCount();
    while (st.step())
        raw.append(readRow(st, 0, n));
    // Works from the values as well as the declared columns, so the whole result is read before
    // any field is described.
    typeFromValues(columns, raw);
    pendingNames_.clear();
    pendingTypes_.clear();
    pendingSizes_.clear();
    for (const ResultColumn& c : columns) {
        pendingNames_ << c.name;
        pendingTypes_ << int(c.type);
        pendingSizes_ << c.size;
    }
    pendingRows_ = std::move(raw);
    databaseName_ = db.name();
    loading_ = true;
    // Runs even when open throws, so a later plain open cannot mistake leftover rows for its own.
    struct Done
    {
        ChangeLog& log;
        ~Done()
        {
            log.loading_ = false;
            log.pendingRows_.clear();
        }
    } done{*this};
    open();
}

void ChangeLog::doOpen()
{
    if (loading_) {
        // Holds, for each data field, the index of its query column. Fields ID, NAME over columns
        // name, id give {1, 0}; a field the query lacks gets -1 and null values, and a column
        // without a field is dropped.
        QVector<int> map;
        if (dataFields().isEmpty()) {
            for (int i = 0; i < pendingNames_.size(); ++i) {
                makeDefaultField(pendingNames_[i], FieldType(pendingTypes_[i]), pendingSizes_[i]);
                map << i;
            }
        } else {
            for (const Field* f : dataFields()) {
                int found = -1;
                for (int i = 0; i < pendingNames_.size() && found < 0; ++i) {
                    if (pendingNames_[i].compare(f->name(), Qt::CaseInsensitive) == 0) found = i;
                }
                map << found;
            }
        }
        for (const RowValues& r : pendingRows_) {
            RowValues v(map.size());
            for (int s = 0; s < map.size(); ++s)
                v[s] = map[s] >= 0 ? r.value(map[s]) : QVariant();
            addRow(v);
        }
    } else if (dataFields().isEmpty()) {
        fail(QStringLiteral("Kopia zmian %1 nie ma pól").arg(displayName()));
    }
    // Taken after addRow, since the copy is keyed by the row ids handed out there.
    loaded_ = rows_;
    loadedOrder_ = order_;
    log_.clear();
}

void ChangeLog::doClose()
{
    clearRows();
    log_.clear();
    loaded_.clear();
    loadedOrder_.clear();
}

int ChangeLog::entryOf(RowId id) const
{
    for (int i = 0; i < log_.size(); ++i) {
        if (log_[i].id == id) return i;
    }
    return -1;
}

RowId ChangeLog::doInsert(RowValues& values, int pos)
{
    const RowId id = MemoryDataset::doInsert(values, pos);
    // Logged only after the base has inserted the row, which is what yields the id.
    log_.append({id, UpdateKind::Insert});
    return id;
}

void ChangeLog::doUpdate(RowId id, const RowValues& before, RowValues& values)
{
    MemoryDataset::doUpdate(id, before, values);
    // A row already logged needs no second entry, because values are read from rows_ when the log
    // is written: a row inserted with 10 and changed to 20 is written once, as an insert of 20.
    if (entryOf(id) < 0) log_.append({id, UpdateKind::Modify});
}

void ChangeLog::doDelete(RowId id, const RowValues& values)
{
    MemoryDataset::doDelete(id, values);
    const int e = entryOf(id);
    // A modified row keeps its place in the log and only changes kind; an inserted one leaves the
    // log, as the database has no row to delete.
    if (e < 0)
        log_.append({id, UpdateKind::Delete});
    else if (log_[e].kind == UpdateKind::Insert)
        log_.removeAt(e);
    else
        log_[e].kind = UpdateKind::Delete;
}

QVariant ChangeLog::originalValue(const Field& field)
{
    if (field.kind() != Field::Kind::Data) return Dataset::originalValue(field);
    if (state() == State::Insert) return QVariant();
    const auto it = loaded_.constFind(currentId());
    return it == loaded_.constEnd() ? QVariant() : it->value(slotOf(field));
}

Database* ChangeLog::updateDatabase()
{
    return Database::find(databaseName_);
}

void ChangeLog::applyUpdates(Database& db)
{
    checkActive();
    checkBrowseMode();
    // The qualifier is needed, because inside the class the plain name finds the member functions.
    if (updatesPending()) db::applyUpdates(db, {this});
}

void ChangeLog::writeUpdates(Database& db)
{
    if (updateTable_.isEmpty())
        fail(QStringLiteral("Kopia zmian %1 nie ma tabeli docelowej").arg(displayName()));
    const TableDef def = db.tableDef(updateTable_);
    RowWriter::Target target;
    target.table = def.name.isEmpty() ? updateTable_ : def.name;
    for (const Field* f : dataFields()) {
        const FieldDef* fd = def.field(f->name());
        // A field without a column in the table still takes an empty entry, so that positions here
        // stay equal to the row slots.
        target.columns << (fd ? quoteIdentifier(fd->name) : QString());
        target.stringKey << (fd && def.isKeyField(fd->name) && isStringType(fd->type));
    }
    const Field* key = findField(keyField_);
    if (!key || key->kind() != Field::Kind::Data || target.columns.value(slotOf(*key)).isEmpty())
        fail(QStringLiteral("Kopia zmian %1: brak pola klucza %2 w tabeli %3")
                 .arg(displayName(), keyField_, updateTable_));
    target.keySlots = {slotOf(*key)};
    RowWriter writer;
    writer.setTarget(db, std::move(target));
    for (Entry& e : log_) {
        // An insert takes the current values, a delete the loaded ones because the row has left
        // rows_, and a modification needs both. The skipped mark is read later by commitUpdates.
        e.skipped = !applyChange(db, e.kind, [&] {
            switch (e.kind) {
            case UpdateKind::Insert:
                writer.insert(rows_[e.id]);
                break;
            case UpdateKind::Modify:
                writer.update(0, loaded_[e.id], rows_[e.id]);
                break;
            case UpdateKind::Delete:
                writer.remove(0, loaded_[e.id]);
                break;
            }
        });
    }
}

void ChangeLog::commitUpdates()
{
    QVector<Entry> kept;
    for (const Entry& e : log_) {
        // A skipped entry stays pending and its loaded values stay old, so it can be written again
        // or cancelled.
        if (e.skipped) {
            kept.append(e);
            continue;
        }
        if (e.kind == UpdateKind::Delete)
            loaded_.remove(e.id);
        else
            loaded_[e.id] = rows_[e.id];
    }
    log_ = kept;
    // With loaded rows 1, 2, 3, a skipped delete of 2 and a written insert of 4, the current order
    // 1, 3, 4 becomes 1, 3, 4, 2. A skipped insert is left out, as loaded_ does not hold it.
    QVector<RowId> order;
    for (RowId id : order_) {
        if (loaded_.contains(id)) order << id;
    }
    for (RowId id : loadedOrder_) {
        if (loaded_.contains(id) && !order.contains(id)) order << id; // a skipped delete
    }
    loadedOrder_ = order;
}

void ChangeLog::cancelUpdates()
{
    // An edit in progress is dropped first, while the rows it belongs to still exist.
    if (isActive()) cancel();
    rows_ = loaded_;
    order_ = loadedOrder_;
    log_.clear();
    if (isActive()) rebuild(true);
}

} // namespace db
