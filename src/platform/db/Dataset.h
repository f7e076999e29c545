// The dataset every window and report of the program works through: a cursor
// over an ordered, filtered list of records with fields, editing states and the
// events the data modules hang their handlers on. The concrete kinds (tables,
// queries, memory tables, change logs) supply the rows; this base keeps the
// cursor, the states, filters, calculated and lookup fields, bookmarks and the
// notifications that data-aware controls follow through a DataSource.
//
// Records are kept in the stored form of Types.h (strings, 64-bit integers,
// doubles, date texts), so that what a dataset compares and writes back is
// exactly what the database holds; fields convert on the way in and out.
#pragma once

#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Filter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace db {

class Database;
class DataSource;
class Dataset;

using RowId = qint64;
using RowValues = QVector<QVariant>; // one stored value per data field

// Raised when an onUpdateError handler answers Abort: the apply stops and is
// rolled back without an error message of its own.
class UpdateAborted : public Error
{
public:
    using Error::Error;
};

// Applies the cached updates of several datasets of one database in ONE
// transaction: all or nothing. On failure everything is rolled back and every
// dataset keeps its cache as it was (ready for a retry). Called inside a
// transaction of the caller's, the caches are kept until the caller, after its
// commit, calls commitUpdates() on each.
void applyUpdates(Database& db, const QList<Dataset*>& datasets);

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // string values match the start of the field
};

class Dataset
{
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields, Filter };
    enum class UpdateKind { Insert, Modify, Delete };
    enum class UpdateAction { Fail, Abort, Skip, Retry };

    using LocateOptions = db::LocateOptions;

    // A remembered record; a plain value, nothing to free. A default one is null.
    struct Bookmark
    {
        RowId row = 0;
        const Dataset* owner = nullptr;
        bool isNull() const { return owner == nullptr; }
        bool operator==(const Bookmark&) const = default;
    };

    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // The component name ("tblFirmRokKontrah"), used in messages.
    void setName(const QString& name) { name_ = name; }
    const QString& name() const { return name_; }
    // The database and session the dataset resolves at open (empty for memory kinds).
    virtual QString databaseName() const { return QString(); }
    virtual QString sessionName() const { return QString(); }

    // ---- open and close -----------------------------------------------------
    void open();
    void close(); // drops a pending edit and unapplied cached updates, releases record locks
    void setActive(bool active);
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return inTempState_ ? tempState_ : state_; }

    // ---- fields -------------------------------------------------------------
    // Declared before open. Declared data fields are the dataset's columns (a table
    // reads only those); without any, default fields are made from the table or
    // result at open and dropped at close.
    Field& addField(const QString& name, FieldType type, int size = 0);
    Field& addCalcField(const QString& name, FieldType type, int size = 0);
    Field& addLookupField(const QString& name, FieldType type, int size, const Field::LookupDef& def);
    void removeField(const QString& name);
    QList<Field*> fields() const;
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int index) const;
    Field& fieldByName(const QString& name) const; // throws db::Error naming field and dataset
    Field* findField(const QString& name) const;   // nullptr when missing

    // ---- navigation -----------------------------------------------------------
    // bof() holds after first() or a move before the first record, eof() after
    // last() or a move past the last; both on an empty dataset. Moving posts a
    // modified pending edit (or cancels an unmodified one) first.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const;        // 1-based place in the filtered list; 0 when empty
    void setRecNo(int recNo); // clamped to the list
    int recordCount() const;  // records passing the filter (a record being inserted not counted)
    bool isEmpty() const;

    // ---- editing -------------------------------------------------------------
    void append(); // new record at the end
    void insert(); // new record before the current one
    void edit();   // on an empty dataset: insert()
    void post();
    void cancel();
    void remove(); // deletes the current record (cancels an insert)
    // Posts a modified pending edit, cancels an unmodified one.
    void checkBrowseMode();
    bool isModified() const { return modified_; }
    virtual bool canModify() const { return true; }
    // A forward-only dataset reads each record once (first, next, eof) and keeps no list.
    virtual bool isForwardOnly() const { return false; }

    // ---- searching -------------------------------------------------------------
    // keyFields "A;B"; values a single QVariant or a QVariantList with one value
    // per field. locate moves to the first match; lookup answers without moving
    // (resultFields "X" gives a QVariant, "X;Y" a QVariantList; null when missing).
    bool locate(const QString& keyFields, const QVariant& values, LocateOptions options = {});
    [[nodiscard]] QVariant lookup(const QString& keyFields, const QVariant& values,
                                  const QString& resultFields);

    // ---- bookmarks ----------------------------------------------------------------
    [[nodiscard]] Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark); // throws db::Error when the record is gone
    bool bookmarkValid(const Bookmark& bookmark) const;

    // ---- controls ------------------------------------------------------------------
    // Nested; while disabled, data sources (and master-detail links) hear nothing;
    // the last enableControls() sends one "dataset changed".
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Re-reads the records, keeping the current one (or the nearest place when it vanished).
    void refresh();

    // Debug builds: asserts that the cursor, the state and the edit buffers agree
    // (an inactive dataset holds nothing, a non-empty list has a current place,
    // a record being inserted or edited is the current one with a full buffer…).
    // Run at every change of state in every build; the walk of the whole list only
    // under the deep checks of the tests.
    void checkInvariants() const;

    // ---- filters -------------------------------------------------------------------
    // The expression and onFilterRecord act together while filtered is on.
    void setFilter(const QString& expression); // a bad expression throws db::Error naming it
    const QString& filter() const { return filterText_; }
    void setFilterOptions(FilterOptions options);
    FilterOptions filterOptions() const { return filterOptions_; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return filtered_; }
    // Applies a changed filter callback (or state it reads) to the open dataset.
    void refilter();

    // ---- cached updates ----------------------------------------------------------------
    // While on, posted changes stay in the dataset (visible to its own reads)
    // until applied. Switching off with changes pending throws db::Error.
    virtual void setCachedUpdates(bool on);
    virtual bool cachedUpdates() const { return false; }
    virtual bool updatesPending() const { return false; }
    // Writes the pending changes in one transaction (a savepoint inside the
    // caller's). Outside a transaction of the caller's the cache is then cleared;
    // inside one it is kept until commitUpdates() (after the caller's commit).
    void applyUpdates();
    virtual void commitUpdates() {} // forgets changes that were written
    virtual void cancelUpdates() {} // drops pending changes

    // ---- views (grid models) ---------------------------------------------------------
    // The rows a view shows: recordCount() plus a record being inserted.
    int visibleRowCount() const;
    int currentRow() const; // 0-based, -1 when none
    // A row's value and text without moving the cursor (no events).
    QVariant valueAt(int row, int fieldIndex);
    QString displayTextAt(int row, int fieldIndex);

    // ---- events --------------------------------------------------------------------------
    using Event = std::function<void(Dataset&)>;
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event onNewRecord;
    Event onCalcFields; // sets the calculated fields of the record being read
    std::function<void(Dataset&, bool& accept)> onFilterRecord;
    std::function<void(Dataset&, const Error& error, UpdateKind kind, UpdateAction& action)> onUpdateError;

    int tag = 0;

    // Compares two stored values as SQLite orders them: null first, numbers, then
    // text (code points, or the Polish order), then blobs.
    static int compareStored(const QVariant& a, const QVariant& b, bool polish = false);
    // Whether a column's value is unchanged: both null, or equal and both text or both not.
    static bool sameStored(const QVariant& a, const QVariant& b);

protected:
    Dataset();

    // ---- what a concrete kind supplies ------------------------------------------------
    // Makes the fields (makeDefaultField / declared ones bound with bindDataField)
    // and gets the rows ready; the list is built afterwards by buildList.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    // The ordered ids of the records in scope that pass acceptRow().
    virtual void buildList(QVector<RowId>& out) = 0;
    // The stored values of the record at `pos` of the list (never the inserted one).
    virtual RowValues fetchRow(int pos) = 0;
    // One stored value of that record; the default takes it from fetchRow (kept for
    // the last position asked). Kinds that read by column override it.
    virtual const QVariant& fetchCell(int pos, int slot);
    // Writes (or caches) a posted record; `pos` is the place of the new record in
    // the list. Returns the new record's id.
    virtual RowId doInsert(RowValues& values, int pos) = 0;
    virtual void doUpdate(RowId id, const RowValues& before, RowValues& values) = 0;
    virtual void doDelete(RowId id, const RowValues& values) = 0;
    // Called by edit() before the state changes (record locks; may re-read the row).
    virtual void prepareEdit(RowId) {}
    // After post (posted=true) or cancel of an edit, or after a delete.
    virtual void finishEdit(RowId, bool /*posted*/) {}
    // Where a posted record goes in the list (which no longer holds it); -1 hides it.
    virtual int placeRecord(RowId id, const RowValues& values, int oldPos);
    // Fills a new record: nulls, '' in string key fields.
    virtual void initRecord(RowValues& values);
    // The value before the pending change.
    virtual QVariant originalValue(const Field& field);
    // The first list position whose record matches, -1 when none; the default walks the list.
    virtual int findRecord(const QList<Field*>& fields, const RowValues& keys, LocateOptions options);
    // Forward-only kinds: step to the next record (through acceptRow); false at the end.
    virtual bool forwardNext() { return false; }
    // Cached updates: write the pending changes (inside the caller's transaction).
    virtual void writeUpdates(Database& db);
    virtual Database* updateDatabase() { return nullptr; }
    // Drops rows kept from the store, so that refresh() reads them again.
    virtual void discardCache() {}
    // The id a bookmarked record has now (ids of applied inserts change).
    virtual RowId mapRowId(RowId id) const { return id; }
    // What messages call the dataset when it has no name (its table, "zapytanie").
    virtual QString objectLabel() const { return QStringLiteral("zbiór danych"); }
    friend void applyUpdates(Database& db, const QList<Dataset*>& datasets);

    // ---- helpers for the concrete kinds -----------------------------------------------------
    Field& makeDefaultField(const QString& name, FieldType type, int size);
    void setFieldKey(Field& field, bool key) { field.key_ = key; }
    // Puts the data fields before the calculated and lookup ones (keeping each group's order).
    void moveDataFieldsFirst();
    static int slotOf(const Field& field) { return field.slot_; } // column of a data field in the record
    QList<Field*> dataFields() const { return dataFields_; }
    // Filter and onFilterRecord on a record; expressionDone when the expression
    // was already applied by the store (pushed into SQL).
    bool acceptRow(const RowValues& values, bool expressionDone = false);
    // acceptRow on a row of which only the slots marked in `held` were read, so
    // that a list is filtered without converting columns the filter never
    // looks at. A data field read that is not held reads as null and its slot
    // goes to `missing`; the answer stands only when `missing` stays empty
    // (else the caller completes the row and asks again).
    bool acceptHeldRow(const RowValues& values, const QVector<bool>& held, QVector<int>& missing,
                       bool expressionDone);
    // Both: the held slots and the missing list, or neither (a row read whole).
    bool acceptRowReading(const RowValues& values, const QVector<bool>* held, QVector<int>* missing,
                          bool expressionDone);
    bool filterActive() const { return filtered_ && (!filterExpr_.isEmpty() || bool(onFilterRecord)); }
    bool needsRowFilter(bool expressionDone) const;
    const FilterExpression& filterExpression() const { return filterExpr_; }
    // The stored form of a value for a field (strings cut); throws db::Error.
    static QVariant storedFor(const Field& field, const QVariant& value);
    // Writes one pending change (cached updates) inside db's transaction, asking
    // onUpdateError about a failure: Retry writes again, Skip returns false (the
    // change stays pending), Fail rethrows, Abort throws UpdateAborted. A failure
    // that made the engine undo the whole transaction is rethrown without asking,
    // since nothing written after it would belong to the transaction.
    bool applyChange(Database& db, UpdateKind kind, const std::function<void()>& write);
    // The id of the current record, 0 when none (or the one being inserted).
    RowId currentId() const;
    // Whether a stored value matches a locate key (blank strings equal null).
    static bool matchesKey(const QVariant& stored, const QVariant& key, FieldType type,
                           LocateOptions options);
    // Stored form of a key value for a field; false when it does not convert.
    static bool keyToStored(const Field& field, const QVariant& value, QVariant& stored);
    // Rebuilds the list keeping the current record (or the nearest place; or the first).
    void rebuild(bool keepPosition);
    // Puts the cursor on a list position without events (after a rebuild).
    void resetCursor(int pos);
    RowValues rowAt(int pos); // the list's record at pos (the edit buffer for the edited one)
    void notifyDataSetChanged();
    void invalidateRecord(); // the current record's values changed in the store
    void checkActive() const;
    void checkInactive(const char* what) const;
    [[noreturn]] void fail(const QString& message) const;
    const QString& displayName() const;

    QVector<RowId> visible_;
    int pos_ = -1;

private:
    friend class Field;
    friend class DataSource;
    static constexpr RowId kInsertedRow = std::numeric_limits<RowId>::min();

    enum class Note { DataSetChanged, RecordChanged, Scrolled, StateChanged, UpdateData };
    void notify(Note note, Field* field = nullptr);
    void setState(State state);
    void startInsert(int at);
    void moveTo(int pos, bool bof, bool eof);
    void scrollTo(int pos);
    void fire(const Event& event)
    {
        if (event) event(*this);
    }
    class ReadScope;
    class TempState;
    const QVariant& readStored(const Field& field);
    void writeStored(Field& field, QVariant stored);
    void computeCalcFields();
    void checkRequired();
    void checkEditable();
    void bindFilter();
    void dropDefaultFields();
    void indexFields();
    QList<Field*> fieldList(const QString& names) const;
    QVariantList splitValues(const QVariant& values, int count) const;
    int locateRow(const QString& keyFields, const QVariant& values, LocateOptions options);
    Field& addDeclared(const QString& name, FieldType type, int size, Field::Kind kind);

    QString name_;
    State state_ = State::Inactive;
    State tempState_ = State::Inactive; // CalcFields / Filter while a handler runs
    bool inTempState_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;

    std::vector<std::unique_ptr<Field>> fields_;
    QList<Field*> dataFields_;
    QList<Field*> calcFields_;
    QHash<QString, Field*> fieldIndex_; // upper-cased name

    // The record fields read: the current one, or one being filtered (readOverride_)
    // or shown by a view (readPos_).
    RowValues current_; // fetchCell's copy of the row at currentPos_
    int currentPos_ = -1;
    bool currentValid_ = false;
    const RowValues* readOverride_ = nullptr;
    int readPos_ = -1;
    const QVector<bool>* readHeld_ = nullptr; // with readOverride_: the slots it holds
    QVector<int>* readMissing_ = nullptr;     // slots read that it does not hold
    QVector<QVariant> calcBuf_;
    bool calcValid_ = false;
    bool inCalc_ = false;

    RowValues editBuf_;
    RowValues editBefore_;
    RowId editId_ = 0;
    int insertReturn_ = -1; // where cancel of an insert goes back to

    QString filterText_;
    FilterOptions filterOptions_;
    FilterExpression filterExpr_;
    QList<Field*> filterFields_;
    bool filtered_ = false;

    int disableCount_ = 0;
    QList<DataSource*> sources_;
};

} // namespace db
