// Memory tables: layouts copied from other datasets, loading, sorting, and a
// small versioned file format ("ZOMT", version 1: the fields, then the rows
// as QDataStream values) for saving and loading.
#include "platform/db/MemTable.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace db {

namespace {
// Fills, sorts, saves and reloads a table whose rows live in memory, on top of the row store
// inherited from MemoryDataset. Bulk loads put rows straight into that store with addRow and call
// rebuild once at the end, so the visible list is out of date in between. Fields are matched by
// name, and values that do not fit the target field become null instead of stopping the load. The
// two constants open each saved file and are compared before anything else is read.
constexpr quint32 kFileMagic = 0x5A4F4D54; // "ZOMT"
constexpr quint16 kFileVersion = 1;
} // namespace

MemTable::MemTable() = default;

// Closing here, while the object is still a MemTable, lets virtual calls reach this class's
// doClose. An exception leaving a destructor would end the program, so it is swallowed.
MemTable::~MemTable()
{
    try {
        close();
    } catch (...) {
    }
}

void MemTable::doOpen()
{
    if (dataFields().isEmpty()) fail(QStringLiteral("Tabela w pamięci %1 nie ma pól").arg(displayName()));
}

void MemTable::doClose()
{
    clearRows();
}

void MemTable::copyStructure(const Dataset& source)
{
    checkInactive("zmienić pól");
    for (Field* f : dataFields())
        removeField(f->name());
    for (Field* f : source.fields()) {
        if (f->kind() != Field::Kind::Data) continue;
        Field& mine = addField(f->name(), f->type(), f->size());
        mine.setDisplayFormat(f->displayFormat());
        mine.setEditFormat(f->editFormat());
    }
    // Calculated and lookup fields that stayed now stand ahead of the newly added ones, so the
    // data fields are brought to the front again.
    moveDataFieldsFirst();
}

void MemTable::loadFrom(Dataset& source)
{
    if (dataFields().isEmpty()) copyStructure(source);
    if (!isActive()) open();
    checkBrowseMode();
    source.checkBrowseMode();
    const QList<Field*> mine = dataFields();
    // Parallel to mine; nullptr marks a field the source lacks, whose value stays null in each
    // row.
    QVector<Field*> from(mine.size(), nullptr);
    for (int s = 0; s < mine.size(); ++s)
        from[s] = source.findField(mine[s]->name());
    // Builds one row by slot. The caller passes in how a value is read, so both kinds of source
    // share the conversion.
    auto take = [&](auto valueOf) {
        RowValues v(mine.size());
        for (int s = 0; s < mine.size(); ++s) {
            if (!from[s]) continue;
            try {
                v[s] = storedFor(*mine[s], valueOf(from[s]));
            } catch (const Error&) {
                v[s] = QVariant();
            }
        }
        addRow(v);
    };
    // A forward-only source is read by stepping it from its current record to the end. Others are
    // read by row number, which needs no move of their current record.
    if (source.isForwardOnly()) {
        for (; !source.eof(); source.next())
            take([](Field* f) { return f->value(); });
    } else {
        const int n = source.visibleRowCount();
        for (int row = 0; row < n; ++row)
            take([&source, row](Field* f) { return source.valueAt(row, f->index()); });
    }
    rebuild(false);
}

void MemTable::sortOn(const QString& fieldNames, bool descending)
{
    checkActive();
    checkBrowseMode();
    QVector<int> slots;
    for (const QString& n : fieldNames.split(u';', Qt::SkipEmptyParts)) {
        const Field& f = fieldByName(n);
        if (f.kind() != Field::Kind::Data)
            fail(QStringLiteral("Nie można sortować po polu wyliczanym %1").arg(f.name()));
        slots << slotOf(f);
    }
    // Only the ids in order_ move. Ties keep their earlier sequence, so sorting on B and then on A
    // leaves B ordered within equal A.
    std::stable_sort(order_.begin(), order_.end(), [&](RowId a, RowId b) {
        const RowValues& ra = rows_[a];
        const RowValues& rb = rows_[b];
        for (int s : slots) {
            const int c = compareStored(ra.value(s), rb.value(s));
            // Equal rows must answer false in both directions, as std::stable_sort needs a strict
            // order; negating the ascending result would break that.
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    rebuild(true);
}

void MemTable::emptyTable()
{
    // A pending edit is dropped before the row it belongs to disappears.
    if (isActive()) cancel();
    clearRows();
    if (isActive()) rebuild(false);
}

void MemTable::saveToFile(const QString& path)
{
    if (isActive()) checkBrowseMode();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, file.errorString()));
    QDataStream out(&file);
    // Pinned so that a later Qt writes and reads the values in the same encoding; loadFromFile
    // must use the same setting.
    out.setVersion(QDataStream::Qt_6_0);
    out << kFileMagic << kFileVersion;
    const QList<Field*> fields = dataFields();
    out << qint32(fields.size());
    for (const Field* f : fields)
        out << f->name() << qint32(f->type()) << qint32(f->size());
    // Goes by order_, not the visible list, so filtered-out rows are saved too, in the current
    // sort order.
    out << qint64(order_.size());
    for (RowId id : order_) {
        const RowValues& r = rows_[id];
        for (int s = 0; s < fields.size(); ++s)
            out << r.value(s);
    }
    // The status is tested first, so commit does not replace the old file after a failed write.
    if (out.status() != QDataStream::Ok || !file.commit())
        fail(QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, file.errorString()));
}

void MemTable::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(path, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != kFileMagic || version != kFileVersion)
        fail(QStringLiteral("Plik %1 nie jest zapisem tabeli w pamięci").arg(path));
    qint32 count = 0;
    in >> count;
    struct FileField
    {
        QString name;
        FieldType type;
        int size;
    };
    QVector<FileField> fileFields;
    // Stopping on a stream error keeps a damaged count from running on; a negative one skips the
    // loop and is refused below.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        qint32 type = 0, size = 0;
        in >> name >> type >> size;
        fileFields.append({name, FieldType(type), int(size)});
    }
    if (in.status() != QDataStream::Ok || count < 0)
        fail(QStringLiteral("Plik %1 jest uszkodzony").arg(path));
    if (dataFields().isEmpty()) {
        if (isActive()) close();
        for (const FileField& f : fileFields)
            addField(f.name, f.type, f.size);
        moveDataFieldsFirst();
    }
    if (!isActive()) open();
    checkBrowseMode();
    // Parallel to fileFields; nullptr means the file's field has no data field here.
    QVector<Field*> target;
    for (const FileField& f : fileFields) {
        Field* mine = findField(f.name);
        target << (mine && mine->kind() == Field::Kind::Data ? mine : nullptr);
    }
    qint64 rows = 0;
    in >> rows;
    QVector<RowValues> loaded;
    const int nslots = int(dataFields().size());
    for (qint64 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
        RowValues v(nslots);
        for (int i = 0; i < fileFields.size(); ++i) {
            QVariant value;
            in >> value;
            // The value has been read even when it has no target, since skipping it would shift
            // the values after it.
            Field* f = target[i];
            if (!f) continue;
            // With equal type and, for strings, equal size, the stored form is taken as it is.
            // Otherwise it is converted, for example a string of size 20 going into a field of
            // size 10; a failed conversion leaves null.
            if (f->type() == fileFields[i].type &&
                (!isStringType(f->type()) || f->size() == fileFields[i].size)) {
                v[slotOf(*f)] = value;
            } else {
                try {
                    v[slotOf(*f)] = storedFor(*f, fromStorage(fileFields[i].type, value));
                } catch (const Error&) {
                }
            }
        }
        loaded.append(std::move(v));
    }
    if (in.status() != QDataStream::Ok) fail(QStringLiteral("Plik %1 jest uszkodzony").arg(path));
    // The old rows go only now, after the whole file has been read, so damage among the file's
    // rows does not cost the table its records.
    clearRows();
    for (const RowValues& v : loaded)
        addRow(v);
    rebuild(false);
}

} // namespace db
