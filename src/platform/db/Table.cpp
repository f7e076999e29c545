// Table datasets: the columns of the catalogue (or the declared fields), the
// order, ranges and the master link turned into the conditions of the keyed
// reads of SqlDataset, and the same tests in memory for cached and posted rows.
#include "platform/db/Table.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/SqlResult.h"
#include "platform/db/Sqlite.h"

#include <QTimer>

namespace db {

// Listens to the master source and passes on only what can move the detail. A changed record or
// position goes straight to masterChanged(), while an edited field counts only when its name is in
// masterFields_, compared without regard to case.
class Table::MasterLink : public DataLink
{
public:
    explicit MasterLink(Table& table) : table_(table) {}
    void dataSetChanged(DataSource&) override { table_.masterChanged(); }
    void scrolled(DataSource&) override { table_.masterChanged(); }
    void recordChanged(DataSource& source, Field* field) override
    {
        // Without a field or a dataset there is no name to test against the list, so the event is
        // taken as a change of the whole record; masterChanged() still compares the values before
        // it reads anything.
        if (!field || !source.dataSet()) return table_.masterChanged();
        for (const QString& n : table_.masterFields_.split(u';', Qt::SkipEmptyParts)) {
            if (n.trimmed().compare(field->name(), Qt::CaseInsensitive) == 0) return table_.masterChanged();
        }
    }
    // The source is on its way out, so the pointer is cleared; otherwise ~Table and
    // setMasterSource() would call removeLink() on a destroyed object.
    void dataSourceDestroyed(DataSource&) override { table_.master_ = nullptr; }

private:
    Table& table_;
};

namespace {

// Lets callers pass one value or several: 5 becomes the list (5), and a string list becomes a list
// of its strings. A null value gives a list of one null, not an empty list.
QVariantList asList(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList)
        return v.toList();
    return {v};
}

// The in-memory twin of the master conditions in scopeSql(). For string types null and "" are the
// same value; for other types null matches only null.
bool blankOrEqual(const QVariant& stored, const QVariant& wanted, FieldType type)
{
    if (isStringType(type)) {
        const QString a = stored.isNull() ? QString() : stored.toString();
        const QString b = wanted.isNull() ? QString() : wanted.toString();
        return a == b;
    }
    if (stored.isNull() || wanted.isNull()) return stored.isNull() && wanted.isNull();
    return Dataset::compareStored(stored, wanted) == 0;
}

} // namespace

Table::Table() = default;

Table::~Table()
{
    // Closed here because a call from the base destructor would no longer reach Table::doClose().
    // The exception is swallowed, since one that leaves a destructor ends the program.
    try {
        close();
    } catch (...) {
    }
    // The link dies with this object, so a source that outlives the table must not keep the
    // pointer to it.
    if (master_ && link_) master_->removeLink(link_.get());
}

void Table::setTableName(const QString& name)
{
    checkInactive("zmienić tabeli");
    tableName_ = name;
}

void Table::setReadOnly(bool readOnly)
{
    checkInactive("zmienić trybu tylko do odczytu");
    readOnly_ = readOnly;
}

bool Table::canModify() const
{
    return !readOnly_ && SqlDataset::canModify();
}

// ---- order --------------------------------------------------------------------------

void Table::setIndexName(const QString& name)
{
    indexName_ = name;
    // Index name and field list exclude each other. resolveOrder() looks at the field list first,
    // so a leftover list would hide the index named here.
    indexFieldNames_.clear();
    applyOrder();
}

void Table::setIndexFieldNames(const QString& fields)
{
    indexFieldNames_ = fields;
    indexName_.clear();
    applyOrder();
}

QString Table::indexFieldNames() const
{
    // While closed this is just the list as set, so an order that comes from an index name or the
    // primary key shows only once the table is open.
    if (!isActive()) return indexFieldNames_;
    QStringList names;
    for (const Field* f : orderFields_)
        names << f->name();
    return names.join(u';');
}

void Table::resolveOrder(QString& order, QVector<KeyedSource::Part>& parts)
{
    // Picks the order by precedence: field list, then index name, then primary key. The result
    // goes out twice, as SQL terms for reading and as slot parts for comparing in memory, and both
    // must describe the same order.
    QStringList names;
    bool polish = false;
    if (!indexFieldNames_.trimmed().isEmpty()) {
        for (const QString& n : indexFieldNames_.split(u';', Qt::SkipEmptyParts))
            names << n.trimmed();
        // A field list that names exactly the fields of a catalogue index, in the same sequence,
        // takes over its Polish collation. "A;B" matches an index on A, B but not one on A, B, C
        // or on B, A; the first match decides.
        for (const IndexDef& idx : def_.indexes) {
            if (idx.fields.size() != names.size()) continue;
            bool same = true;
            for (int i = 0; same && i < names.size(); ++i)
                same = idx.fields[i].compare(names[i], Qt::CaseInsensitive) == 0;
            if (same) {
                polish = idx.polish;
                break;
            }
        }
    } else if (!indexName_.trimmed().isEmpty()) {
        const IndexDef* idx = def_.index(indexName_);
        if (!idx) fail(QStringLiteral("Brak indeksu %1 tabeli %2").arg(indexName_, tableName_));
        names = idx->fields;
        polish = idx->polish;
    } else {
        names = def_.primaryKey;
    }
    QList<Field*> fields;
    QVector<bool> polishParts;
    QStringList terms;
    parts.clear();
    for (const QString& n : names) {
        Field* f = findField(n);
        const FieldDef* fd = def_.field(n);
        // Only data fields with a column in the catalogue can be ordered by, because each name
        // ends up in ORDER BY and in the key conditions.
        if (!f || f->kind() != Field::Kind::Data || !fd)
            fail(QStringLiteral("Pole %1 porządku nie należy do zbioru danych %2").arg(n, displayName()));
        // The collation applies to string fields alone, and the same flag goes into the SQL term,
        // the part and orderPolish_, so that SQL and memory sort alike.
        const bool p = polish && isStringType(f->type());
        terms << quoteIdentifier(fd->name) + (p ? QStringLiteral(" COLLATE POLISH") : QString());
        parts.append({slotOf(*f), p});
        fields << f;
        polishParts << p;
    }
    order = terms.join(QStringLiteral(", "));
    // Assigned last, so a name that fails above leaves the order fields in force untouched.
    orderFields_ = fields;
    orderPolish_ = polishParts;
}

void Table::applyOrder()
{
    // On a closed table the setting is only remembered; doOpen() resolves it.
    if (!isActive()) return;
    if (isForwardOnly()) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
    checkBrowseMode();
    QString order;
    QVector<KeyedSource::Part> parts;
    resolveOrder(order, parts);
    // Range values belong to the leading fields of the old order and mean nothing in the new one.
    // They are dropped only after resolveOrder() has succeeded.
    hasRange_ = false;
    rangeStart_.clear();
    rangeEnd_.clear();
    setOrder(order, parts);
    rebuild(true);
}

// ---- open ---------------------------------------------------------------------------

void Table::doOpen()
{
    if (tableName_.isEmpty()) fail(QStringLiteral("Zbiór danych %1 nie ma nazwy tabeli").arg(displayName()));
    Database& db = resolveDatabase();
    def_ = db.tableDef(tableName_);
    // With no declared fields the catalogue supplies them all, key fields being required even
    // where the catalogue does not say so. Declared fields may be a subset, but each one must
    // exist in the table.
    if (dataFields().isEmpty()) {
        for (const FieldDef& fd : def_.fields) {
            Field& f = makeDefaultField(fd.name, fd.type, fd.size);
            f.setRequired(fd.required || def_.isKeyField(fd.name));
        }
    } else {
        for (const Field* f : dataFields()) {
            if (!def_.field(f->name()))
                fail(QStringLiteral("Brak pola %1 w tabeli %2").arg(f->name(), tableName_));
        }
    }
    KeyedSource src;
    src.table = tableName_;
    src.from = quoteIdentifier(tableName_);
    src.rowid = QStringLiteral("rowid");
    QStringList select;
    const QList<Field*> fields = dataFields();
    // Select list, written columns and slots run in step: the i-th data field is the i-th column
    // of the result. The forward-only read below relies on this too.
    for (int i = 0; i < fields.size(); ++i) {
        Field* f = fields[i];
        setFieldKey(*f, def_.isKeyField(f->name()));
        const QString col = quoteIdentifier(def_.field(f->name())->name);
        select << col;
        src.writeColumn << col;
        src.columnOfSlot << i;
    }
    src.selectList = select.join(QStringLiteral(", "));
    src.columnSql = select;
    for (const QString& k : def_.primaryKey) {
        const Field* f = findField(k);
        if (!f || f->kind() != Field::Kind::Data) {
            // The key is all or nothing. With a key of A, B and only A declared, A alone could
            // match several rows, so no key slots are given at all.
            src.keySlots.clear();
            break;
        }
        src.keySlots << slotOf(*f);
    }
    // Must come before the range and the master values, since keysFor() and masterValues() convert
    // by the types in orderFields_.
    resolveOrder(src.order, src.orderParts);
    // A range set while closed, or kept from an earlier opening, exists only as the caller's
    // values until it is converted here for the order now in force.
    if (hasRange_ && (!keysFor(rangeStart_, rangeStartStored_) || !keysFor(rangeEnd_, rangeEndStored_)))
        fail(QStringLiteral("Niepoprawne granice zakresu zbioru danych %1").arg(displayName()));
    // Fixed before any row is read: scopeSql() and inScope() test against this copy and do not ask
    // the master again.
    masterApplied_ = masterValues();
    // Copied out because src is moved away by startKeyed(), and the forward-only statement still
    // needs both texts.
    const QString order = src.order;
    const QString selectList = src.selectList;
    startKeyed(std::move(src));
    if (isUnidirectional()) {
        QVariantList binds;
        bool done = false;
        const QString where = whereClause(binds, done, false);
        // The rowid at the end settles ties, so rows with equal order values come in a definite
        // sequence; without any order it is the only term.
        auto st = std::make_unique<Statement>(
            db.connection(),
            QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + quoteIdentifier(tableName_) +
                where + QStringLiteral(" ORDER BY ") +
                (order.isEmpty() ? QStringLiteral("rowid") : order + QStringLiteral(", rowid")));
        bindParameters(*st, binds, {});
        QVector<int> cols;
        for (int i = 0; i < fields.size(); ++i)
            cols << i;
        startForward(std::move(st), cols, false);
    }
}

void Table::doClose()
{
    // A delayed follow still waiting must not fire for a closed table.
    if (masterTimer_) masterTimer_->stop();
    SqlDataset::doClose();
    orderFields_.clear();
}

// ---- keys and ranges ------------------------------------------------------------------

bool Table::keysFor(const QVariant& values, RowValues& keys) const
{
    const QVariantList list = asList(values);
    // Fewer values than order fields are fine and form a key prefix; more have no field to be
    // compared with. A false result means a value did not convert, and keys may then be only
    // partly filled.
    if (list.size() > orderFields_.size())
        fail(QStringLiteral("Więcej wartości niż pól porządku w zbiorze danych %1").arg(displayName()));
    keys = RowValues(list.size());
    for (int i = 0; i < list.size(); ++i) {
        if (!keyToStored(*orderFields_[i], list[i], keys[i])) return false;
    }
    return true;
}

bool Table::findKey(const QVariant& values)
{
    checkActive();
    checkBrowseMode();
    RowValues keys;
    if (!keysFor(values, keys) || keys.isEmpty()) return false;
    // The lower bound is the first row not below the keys, so one comparison tells whether it
    // matches. With the order A;B and the single key 5 this lands on the first row where A is 5.
    // Positions count from 0, record numbers from 1.
    const int p = lowerBound(keys, int(keys.size()));
    if (p >= visible_.size() || compareKeys(probeRow(p), keys, int(keys.size())) != 0) return false;
    setRecNo(p + 1);
    return true;
}

bool Table::findNearest(const QVariant& values)
{
    checkActive();
    checkBrowseMode();
    RowValues keys;
    if (!keysFor(values, keys) || visible_.isEmpty()) return false;
    // When every row lies below the keys the bound is past the end: with 10 rows, 10 is pulled
    // back to 9, which is record 10.
    const int p = std::min(lowerBound(keys, int(keys.size())), int(visible_.size()) - 1);
    setRecNo(p + 1);
    return true;
}

void Table::setRange(const QVariant& start, const QVariant& end)
{
    const QVariantList s = asList(start);
    const QVariantList e = asList(end);
    if (s.size() != e.size() || s.isEmpty())
        fail(
            QStringLiteral("Granice zakresu zbioru danych %1 mają różną liczbę wartości").arg(displayName()));
    if (isActive()) {
        checkBrowseMode();
        if (!keysFor(s, rangeStartStored_) || !keysFor(e, rangeEndStored_))
            fail(QStringLiteral("Niepoprawne granice zakresu zbioru danych %1").arg(displayName()));
    }
    // The caller's values are kept beside the stored ones, so that the next doOpen() can convert
    // them afresh.
    rangeStart_ = s;
    rangeEnd_ = e;
    hasRange_ = true;
    if (isActive()) rebuild(false);
}

void Table::cancelRange()
{
    if (!hasRange_) return;
    if (isActive()) checkBrowseMode();
    hasRange_ = false;
    rangeStart_.clear();
    rangeEnd_.clear();
    if (isActive()) rebuild(true);
}

void Table::scopeSql(QStringList& conditions, QVariantList& binds)
{
    // Values are bound in the order of their question marks: master values first, then the range
    // start, then the range end. Conditions and binds have to be changed together. Master values
    // beyond the last order field are ignored.
    if (master_ && !masterFields_.trimmed().isEmpty()) {
        for (int i = 0; i < masterApplied_.size() && i < orderFields_.size(); ++i) {
            const Field* f = orderFields_[i];
            const QString col = source().writeColumn.value(slotOf(*f));
            const QVariant& v = masterApplied_[i];
            // A blank master value finds details holding null as well as "", and binds nothing. A
            // plain "= ?" would never match a null.
            if (isStringType(f->type()) && (v.isNull() || v.toString().isEmpty())) {
                conditions << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
            } else if (v.isNull()) {
                conditions << col + QStringLiteral(" IS NULL");
            } else {
                conditions << col + QStringLiteral(" = ?");
                binds << v;
            }
        }
    }
    if (hasRange_) {
        const int k = int(rangeStartStored_.size());
        QStringList cols, marks;
        for (int i = 0; i < k; ++i) {
            const Field* f = orderFields_[i];
            cols << source().writeColumn.value(slotOf(*f)) +
                        (orderPolish_.value(i) ? QStringLiteral(" COLLATE POLISH") : QString());
            marks << QStringLiteral("?");
        }
        const QString left = QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString right = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        // Row values compare field by field from the left, not each on its own. A range from (1,
        // 5) to (2, 3) holds (1, 9) but not (2, 4).
        conditions << left + QStringLiteral(" >= ") + right << left + QStringLiteral(" <= ") + right;
        binds += rangeStartStored_;
        binds += rangeEndStored_;
    }
}

int Table::rangeCompare(const RowValues& values, const QVariantList& bound) const
{
    // Row values compare as SQL does: a null decides "unknown".
    for (int i = 0; i < bound.size(); ++i) {
        const QVariant& a = values.value(slotOf(*orderFields_[i]));
        const QVariant& b = bound[i];
        if (a.isNull() || b.isNull()) return -2;
        const int c = compareStored(a, b, orderPolish_.value(i));
        // Later fields count only on a tie. A row (1, null) is below the bound (2, 5) because 1 <
        // 2 decides, but against (1, 5) the null is reached and the answer is unknown.
        if (c != 0) return c;
    }
    return 0;
}

bool Table::inScope(const RowValues& values)
{
    // Repeats the conditions of scopeSql() on a row in memory. A change to one needs the same
    // change in the other, or a row would be in scope here and missing from the next read.
    if (master_ && !masterFields_.trimmed().isEmpty()) {
        for (int i = 0; i < masterApplied_.size() && i < orderFields_.size(); ++i) {
            const Field* f = orderFields_[i];
            if (!blankOrEqual(values.value(slotOf(*f)), masterApplied_[i], f->type())) return false;
        }
    }
    if (hasRange_) {
        const int lo = rangeCompare(values, rangeStartStored_);
        const int hi = rangeCompare(values, rangeEndStored_);
        // Unknown needs its own test: -2 for the upper bound is not above 0, so a row with a null
        // would otherwise pass that side.
        if (lo == -2 || hi == -2 || lo < 0 || hi > 0) return false;
    }
    return true;
}

// ---- master-detail ----------------------------------------------------------------------

void Table::setMasterSource(DataSource* source)
{
    if (source == master_) return;
    // Leaves the old source before the pointer is replaced; the one link object then serves the
    // new source.
    if (master_ && link_) master_->removeLink(link_.get());
    master_ = source;
    if (master_) {
        if (!link_) link_ = std::make_unique<MasterLink>(*this);
        master_->addLink(link_.get());
    }
    masterChanged();
}

void Table::setMasterFields(const QString& fields)
{
    masterFields_ = fields;
    masterChanged();
}

void Table::setMasterDelay(int milliseconds)
{
    masterDelay_ = std::max(0, milliseconds);
}

QVariantList Table::masterValues() const
{
    // Gives one entry per master field, null where there is no value. A closed or empty master
    // therefore makes the detail look for blank link fields instead of losing the condition and
    // showing every row.
    QVariantList values;
    if (!master_ || masterFields_.trimmed().isEmpty()) return values;
    Dataset* m = master_->dataSet();
    const QStringList names = masterFields_.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        QVariant v;
        if (m && m->isActive() && !m->isEmpty() && i < orderFields_.size()) {
            const QVariant raw = m->fieldByName(names[i]).value();
            try {
                // Converted to the stored form of the detail's field, so the values can be bound
                // and compared directly. One that does not convert counts as null.
                v = storedFor(*orderFields_[i], raw);
            } catch (const Error&) {
                v = QVariant();
            }
        }
        values << v;
    }
    return values;
}

void Table::masterChanged()
{
    if (!isActive() || isForwardOnly() || !master_) return;
    // Most scrolling events end here when the link values are the same as those the rows were read
    // for.
    if (masterValues() == masterApplied_) return;
    if (masterDelay_ > 0) {
        if (!masterTimer_) {
            masterTimer_ = std::make_unique<QTimer>();
            masterTimer_->setSingleShot(true);
            // The timer belongs to the table and is destroyed with it, so the captured pointer
            // cannot outlive its object.
            QObject::connect(masterTimer_.get(), &QTimer::timeout, [this] {
                try {
                    followMaster();
                } catch (...) {
                    // Nothing to report to from the event loop; the next change tries again.
                }
            });
        }
        // Each start begins the wait anew. With a delay of 300 ms and a scroll every 100 ms, the
        // detail is read once, 300 ms after the last scroll.
        masterTimer_->start(masterDelay_);
        return;
    }
    followMaster();
}

void Table::followMaster()
{
    // Everything is checked again, because during the delay the table may have closed or the
    // master may have returned to the values already applied.
    if (!isActive() || isForwardOnly()) return;
    const QVariantList values = masterValues();
    if (values == masterApplied_) return;
    // Comes before the assignment: if it throws, masterApplied_ still describes the rows in memory
    // and a later change is still seen as a difference.
    checkBrowseMode();
    masterApplied_ = values;
    rebuild(false);
}

void Table::initRecord(RowValues& values)
{
    Dataset::initRecord(values);
    // A new record starts with the link values, which puts it under the current master. Null ones
    // are skipped and leave what the base class has set.
    for (int i = 0; i < masterApplied_.size() && i < orderFields_.size(); ++i) {
        if (!masterApplied_[i].isNull()) values[slotOf(*orderFields_[i])] = masterApplied_[i];
    }
}

// ---- emptying ------------------------------------------------------------------------------

void Table::emptyTable()
{
    if (readOnly_) fail(QStringLiteral("Zbiór danych %1 jest tylko do odczytu").arg(displayName()));
    Database* db = isActive() ? database() : lookupDatabase();
    if (!db) fail(QStringLiteral("Brak bazy danych %1 (zbiór danych %2)").arg(databaseName(), displayName()));
    if (!db->isOpen()) db->open();
    if (isActive()) {
        // Unposted edits and cached updates refer to rows about to vanish, so they are given up
        // first. The delete itself ignores range and master link.
        cancel();
        cancelUpdates();
    }
    {
        // The block ends the statement and the transaction before the table is read again.
        Transaction tx(*db);
        Statement st(db->connection(), QStringLiteral("DELETE FROM ") + quoteIdentifier(tableName_));
        st.exec();
        tx.commit();
    }
    if (isActive()) {
        discardCache();
        rebuild(false);
    }
}

} // namespace db
