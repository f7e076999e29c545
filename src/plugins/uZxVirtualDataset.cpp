// The virtual dataset over its adapter. The base dataset keeps the cursor and
// the list of visible ids; this class maps ids to row indexes of the
// container (ids only grow along the container, since new rows are appended),
// converts the texts the adapter reads into stored values, and follows its
// master: when the master moves to another row, the detail's rows are those
// under the new row.
#include "plugins/uZxVirtualDataset.h"

#include "platform/db/DataSource.h"

#include <algorithm>

using db::RowId;
using db::RowValues;

// Each notification ends in masterChanged, which compares master row ids, so a repeated or
// irrelevant one costs an open detail no re-read.
class TZxVirtualDataset::MasterLink : public db::DataLink
{
public:
    explicit MasterLink(TZxVirtualDataset& detail) : detail_(detail) {}
    void dataSetChanged(db::DataSource&) override { detail_.masterChanged(); }
    void scrolled(db::DataSource&) override { detail_.masterChanged(); }
    void recordChanged(db::DataSource&, db::Field* field) override
    {
        // With a field given, one value of the same master row changed, so the detail's rows stay.
        if (!field) detail_.masterChanged();
    }
    void stateChanged(db::DataSource&) override { detail_.masterChanged(); }
    // Clearing the pointer keeps setMasterSource and the destructor from calling removeLink on a
    // destroyed source; the link object stays for the next master.
    void dataSourceDestroyed(db::DataSource&) override { detail_.master_ = nullptr; }

private:
    TZxVirtualDataset& detail_;
};

TZxVirtualDataset::TZxVirtualDataset() = default;

TZxVirtualDataset::~TZxVirtualDataset()
{
    // Closed here because the base destructor could no longer reach this class's doClose; an
    // exception leaving a destructor would end the program.
    try {
        close();
    } catch (...) {
    }
    if (master_ && link_) master_->removeLink(link_.get());
    if (adapter_) adapter_->DetachDataSet(this);
}

void TZxVirtualDataset::SetAdapter(ZxPtr<IRxVirtualDataSetAdapter> adapter)
{
    if (adapter == adapter_) return;
    if (adapter_) adapter_->DetachDataSet(this);
    adapter_ = std::move(adapter);
    if (adapter_) adapter_->AttachDataSet(this);
    // An open dataset cannot serve rows without an adapter, so it closes; with a new one it reads
    // everything again.
    if (isActive()) {
        if (!adapter_) {
            close();
            return;
        }
        DocumentReplaced();
    }
}

IRxVirtualDataSetAdapter& TZxVirtualDataset::adapter() const
{
    if (!adapter_) fail(QStringLiteral("Zbiór danych %1 nie ma adaptera danych").arg(displayName()));
    return *adapter_;
}

void TZxVirtualDataset::SetFieldDescription(const QString& fieldName, const QString& description)
{
    descriptions_.insert(fieldName.trimmed().toUpper(), description);
}

QString TZxVirtualDataset::FieldDescription(const QString& fieldName) const
{
    return descriptions_.value(fieldName.trimmed().toUpper());
}

// ---- master -------------------------------------------------------------------------------

void TZxVirtualDataset::setMasterSource(db::DataSource* source)
{
    if (source == master_) return;
    // The checks run before anything changes, so a refusal leaves the old master linked. A source
    // that has no dataset yet passes, and doOpen checks it again.
    if (source) {
        auto* m = dynamic_cast<TZxVirtualDataset*>(source->dataSet());
        if (!m && source->dataSet())
            fail(QStringLiteral("Zbiór nadrzędny zbioru danych %1 musi być zbiorem wirtualnym")
                     .arg(displayName()));
        // Walks up the chain of masters: if B already follows A, giving A the master B visits B,
        // then A, and fails.
        for (TZxVirtualDataset* up = m; up; up = up->masterDataset()) {
            if (up == this)
                fail(QStringLiteral("Zbiór danych %1 nie może być nadrzędny sam dla siebie")
                         .arg(displayName()));
        }
    }
    if (master_ && link_) master_->removeLink(link_.get());
    master_ = source;
    if (master_) {
        if (!link_) link_ = std::make_unique<MasterLink>(*this);
        master_->addLink(link_.get());
    }
    masterChanged();
}

TZxVirtualDataset* TZxVirtualDataset::masterDataset() const
{
    return master_ ? dynamic_cast<TZxVirtualDataset*>(master_->dataSet()) : nullptr;
}

RowId TZxVirtualDataset::masterRowId() const
{
    const TZxVirtualDataset* m = masterDataset();
    // Row ids start at 1, so 0 is free to mean "no master row".
    if (!m || !m->isActive() || m->pos_ < 0 || m->pos_ >= m->visible_.size()) return 0;
    const RowId id = m->visible_[m->pos_];
    return m->indexOf(id) >= 0 ? id : 0; // 0 also for a record the master is inserting
}

int TZxVirtualDataset::MasterRowIndex() const
{
    const TZxVirtualDataset* m = masterDataset();
    // Answers from the remembered masterRow_, not the master's cursor, so while masterChanged
    // finishes pending changes this still gives the row they belong to.
    return m && masterRow_ != 0 ? m->indexOf(masterRow_) : -1;
}

void TZxVirtualDataset::masterChanged()
{
    if (!isActive()) return;
    const RowId now = masterRowId();
    if (now == masterRow_) return;
    // Changes pending here belong under the row the detail was read for; when
    // that row is gone they went with it.
    const TZxVirtualDataset* m = masterDataset();
    if (masterRow_ != 0 && m && m->indexOf(masterRow_) >= 0)
        checkBrowseMode();
    else
        cancel();
    // Moved on only after the pending changes are settled; an exception from checkBrowseMode
    // leaves the detail under its old row.
    masterRow_ = now;
    resetRows();
    rebuild(false);
}

// ---- rows -------------------------------------------------------------------------------

int TZxVirtualDataset::CurrentRowIndex() const
{
    if (!isActive() || pos_ < 0 || pos_ >= visible_.size()) return -1;
    return indexOf(visible_[pos_]);
}

int TZxVirtualDataset::indexOf(RowId id) const
{
    // The binary search needs rowIds_ ascending: ids are appended from a growing counter and
    // removals keep the order. With [1, 3] left after a delete, id 3 gives index 1 and id 2 gives
    // -1.
    const auto it = std::lower_bound(rowIds_.cbegin(), rowIds_.cend(), id);
    return it != rowIds_.cend() && *it == id ? int(it - rowIds_.cbegin()) : -1;
}

void TZxVirtualDataset::syncRows()
{
    const int count = std::max(0, adapter().GetRecordCount(this));
    // A smaller count drops ids from the end, a larger one appends new ones: [1, 3] with a count
    // of 4 and nextRowId_ 4 becomes [1, 3, 4, 5]. A negative count is taken as 0.
    if (rowIds_.size() > count) rowIds_.resize(count);
    while (rowIds_.size() < count)
        rowIds_.append(nextRowId_++);
}

void TZxVirtualDataset::resetRows()
{
    // nextRowId_ is not reset, so an id of the former container cannot match a row of the new one:
    // after ids 1 to 3, two new rows get 4 and 5.
    rowIds_.clear();
    syncRows();
}

bool TZxVirtualDataset::MarkDocument(const QString& mark)
{
    return adapter_ ? adapter_->MarkDocument(mark) : true;
}

void TZxVirtualDataset::DocumentReplaced()
{
    if (!isActive()) return;
    cancel(); // an edit of the old document has nowhere to go
    // A master that has re-read its rows has new ids too, so the remembered one is renewed before
    // resetRows asks the adapter for a count.
    masterRow_ = masterRowId();
    resetRows();
    rebuild(false);
}

// ---- the kind's hooks ----------------------------------------------------------------------

void TZxVirtualDataset::doOpen()
{
    // Called only for its check: opening fails here when there is no adapter.
    adapter();
    if (dataFields().isEmpty()) fail(QStringLiteral("Zbiór danych %1 nie ma pól").arg(displayName()));
    if (master_ && master_->dataSet() && !masterDataset())
        fail(QStringLiteral("Zbiór nadrzędny zbioru danych %1 musi być zbiorem wirtualnym")
                 .arg(displayName()));
    masterRow_ = masterRowId();
    // Left empty on purpose; buildList fills it through syncRows.
    rowIds_.clear();
    inserting_ = false;
}

void TZxVirtualDataset::doClose()
{
    rowIds_.clear();
    masterRow_ = 0;
    inserting_ = false;
}

void TZxVirtualDataset::buildList(QVector<RowId>& out)
{
    syncRows();
    out.clear();
    out.reserve(rowIds_.size());
    const bool filtering = needsRowFilter(false);
    for (int i = 0; i < rowIds_.size(); ++i) {
        if (filtering) {
            // The visible list is still being built, so the row is asked for by container index:
            // row 4 is passed as -5, and fetchRow turns it back with -1 - (-5) = 4.
            const RowValues values = fetchRow(-1 - i);
            if (!acceptRow(values)) continue;
        }
        out.append(rowIds_[i]);
    }
}

// pos >= 0: a place in the list; pos < 0: the container row -1 - pos (filtering).
RowValues TZxVirtualDataset::fetchRow(int pos)
{
    const QList<db::Field*> fields = dataFields();
    RowValues values(fields.size());
    // A place past the end of the list yields id 0, which no row has, so the record comes back
    // with its values unset.
    const int index = pos >= 0 ? indexOf(visible_.value(pos)) : -1 - pos;
    if (index < 0 || index >= rowIds_.size()) return values;
    IRxVirtualDataSetAdapter& a = adapter();
    for (db::Field* f : fields) {
        QVariant text;
        a.ReadField(this, f, index, text);
        if (!text.isValid() || text.isNull()) continue;
        try {
            values[slotOf(*f)] = storedFor(*f, text);
        } catch (const db::Error&) {
            // The message counts rows from 1, so index 0 is reported as row 1.
            fail(QStringLiteral("Niepoprawna wartość \"%1\" pola %2 w wierszu %3 zbioru danych %4")
                     .arg(text.toString(), f->name())
                     .arg(index + 1)
                     .arg(displayName()));
        }
    }
    return values;
}

RowId TZxVirtualDataset::doInsert(RowValues&, int)
{
    syncRows();
    // The index one past the last row stands for a new record: with 3 rows it is 3. The id is
    // issued afterwards, so a failing post leaves rowIds_ as it was.
    adapter().PostRecord(this, int(rowIds_.size()));
    const RowId id = nextRowId_++;
    rowIds_.append(id);
    inserting_ = true;
    return id;
}

void TZxVirtualDataset::doUpdate(RowId id, const RowValues&, RowValues&)
{
    const int index = indexOf(id);
    if (index < 0) fail(QStringLiteral("Wiersz zbioru danych %1 już nie istnieje").arg(displayName()));
    adapter().PostRecord(this, index);
}

void TZxVirtualDataset::doDelete(RowId id, const RowValues&)
{
    const int index = indexOf(id);
    if (index < 0) fail(QStringLiteral("Wiersz zbioru danych %1 już nie istnieje").arg(displayName()));
    adapter().DeleteRecord(this, index);
    // Removed only once the adapter has deleted the row; later rows move down one index but keep
    // their ids.
    rowIds_.removeAt(index);
}

int TZxVirtualDataset::placeRecord(RowId id, const RowValues& values, int oldPos)
{
    // The exchange clears the flag as it reads it, so only the first placement after doInsert is
    // treated as an insert.
    if (!std::exchange(inserting_, false)) return Dataset::placeRecord(id, values, oldPos);
    // A new row is appended to its container, so it shows last.
    if (needsRowFilter(false) && !acceptRow(values)) return -1;
    return int(visible_.size());
}
