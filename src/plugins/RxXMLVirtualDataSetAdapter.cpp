// The XML adapter: rows of virtual datasets as elements of the data document,
// the metadata section describing them, and the source / schema /
// transformation services with their operation log. The log's titles and
// result lines are the ones the program has always written, so that logs read
// the same as before.
#include "plugins/RxXMLVirtualDataSetAdapter.h"

#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/xml/Stylesheet.h"
#include "plugins/uZxVirtualDataset.h"
#include "services/MessageBoxes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {

// The same encoding in two spellings: plain saves and streams pass the first, indented saves the
// second.
const QByteArray kDataEncoding = QByteArrayLiteral("Windows-1250");
const QByteArray kIndentedEncoding = QByteArrayLiteral("windows-1250");
const QString kMetadata = QStringLiteral("METADANE");

QString now()
{
    return sys::formatTime(QTime::currentTime());
}

// An empty text is no value for these kinds; strings, memos and blobs read it as "".
bool emptyIsNull(db::FieldType type)
{
    switch (type) {
    case db::FieldType::String:
    case db::FieldType::Memo:
    case db::FieldType::Blob:
        return false;
    default:
        return true;
    }
}

// The names BuildMetadata() writes as the type of a field. Several kinds share a name, so the
// exact kind cannot be read back from it: SmallInt and LargeInt both become "Integer", Money
// becomes "Float".
QString typeName(db::FieldType type)
{
    switch (type) {
    case db::FieldType::String:
        return QStringLiteral("String");
    case db::FieldType::Integer:
    case db::FieldType::SmallInt:
    case db::FieldType::LargeInt:
        return QStringLiteral("Integer");
    case db::FieldType::Logical:
        return QStringLiteral("Boolean");
    case db::FieldType::Float:
    case db::FieldType::Money:
        return QStringLiteral("Float");
    case db::FieldType::Date:
        return QStringLiteral("Date");
    case db::FieldType::DateTime:
        return QStringLiteral("DateTime");
    case db::FieldType::Memo:
        return QStringLiteral("BLOB.text");
    case db::FieldType::Blob:
        return QStringLiteral("BLOB.bin");
    }
    // Reached only by a value that is none of the listed kinds.
    return QStringLiteral("Unknown");
}

// Shown by SaveToFile() when its caller gave no text of its own.
QString defaultSaveError()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Nie udał się zapis danych do pliku.") + crlf +
           QStringLiteral("Możliwe przyczyny niepowodzenia to:") + crlf +
           QStringLiteral(" - podano nieprawidłową ścieżkę i/lub nazwę pliku") + crlf +
           QStringLiteral(" - brak uprawnień do zapisu we wskazanej lokalizacji") + crlf +
           QStringLiteral(" - jeśli zapisywano na dysku sieciowym, być może utracono połączenie z serwerem") +
           crlf + QStringLiteral(" - wskazany plik już istnieje i jest używany przez inną aplikację.");
}

// Written under a temporary name and renamed into place, so a failure never
// leaves half a file under the real name.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    // A short write counts as a failure. Without a successful commit the temporary file is
    // discarded and a file already under the name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EZxError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(fileName, file.errorString()));
}

// The same for the data document, written straight into the file.
void writeFile(const QString& fileName, const xml::DataDocument& document, const QByteArray& encoding)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EZxError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(fileName, file.errorString()));
    // An xml::Error here can mean a failed write or a name the encoding lacks characters for. The
    // state of the file tells which, and only the first is reported as a file problem.
    try {
        document.write(file, encoding);
    } catch (const xml::Error&) {
        // Both are read before cancelWriting(), which sets an error and a text of its own.
        const bool deviceFailed = file.error() != QFileDevice::NoError;
        const QString reason = file.errorString();
        file.cancelWriting();
        if (deviceFailed)
            throw EZxError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(fileName, reason));
        throw; // a name the encoding cannot write
    }
    if (!file.commit())
        throw EZxError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(fileName, file.errorString()));
}

// A stream that is already open is read from where it stands. One opened here stays open: closing
// it is up to its owner.
QIODevice& openForReading(QIODevice* stream)
{
    if (!stream) throw EZxError(QStringLiteral("Brak strumienia do odczytu"));
    if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly))
        throw EZxError(QStringLiteral("Nie można otworzyć strumienia: %1").arg(stream->errorString()));
    return *stream;
}

QByteArray readStream(QIODevice* stream)
{
    return openForReading(stream).readAll();
}

QIODevice& openForWriting(QIODevice* stream)
{
    if (!stream) throw EZxError(QStringLiteral("Brak strumienia do zapisu"));
    if (!stream->isOpen() && !stream->open(QIODevice::WriteOnly))
        throw EZxError(QStringLiteral("Nie można otworzyć strumienia: %1").arg(stream->errorString()));
    return *stream;
}

void writeStream(QIODevice* stream, const QByteArray& bytes)
{
    // As with reading, an open stream is written from its current position and is not closed
    // afterwards.
    QIODevice& out = openForWriting(stream);
    if (out.write(bytes) != bytes.size())
        throw EZxError(QStringLiteral("Nie można zapisać do strumienia: %1").arg(out.errorString()));
}

// The names of a path made of child steps only ("A", "A/B", "/A/B"), added
// to steps; false for anything else (predicates, axes, wildcards, functions).
// What such a path selects can change only when an element of one of those
// names comes or goes.
bool childSteps(const QString& path, QStringList& steps)
{
    // A colon is not accepted, so a path with namespace prefixes is not taken as plain child
    // steps.
    const auto isName = [](QStringView part) {
        if (part.isEmpty() || !(part.front().isLetter() || part.front() == u'_')) return false;
        return std::all_of(part.begin(), part.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-';
        });
    };
    // "/A/B" splits into "", "A" and "B", and only the leading empty part is skipped. "A//B" has
    // an empty part in the middle and is refused, as are "/" and an empty path. On false, steps
    // may already hold names: "A/B[1]" leaves "A", which is why select() clears the list.
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == 0 && parts[i].isEmpty() && parts.size() > 1) continue; // an absolute path
        if (!isName(parts[i])) return false;
        steps.append(parts[i]);
    }
    return true;
}

// The program's own exceptions carry their text as a QString; the others are read from what() as
// UTF-8.
QString messageOf(const std::exception& e)
{
    if (auto* x = dynamic_cast<const xml::Error*>(&e)) return x->message();
    if (auto* z = dynamic_cast<const EZxError*>(&e)) return z->message();
    if (auto* d = dynamic_cast<const db::Error*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// The title, "<" and the time on entry; the closing line, the time and ">" on exit.
class TRxXMLVirtualDataSetAdapter::LogScope
{
public:
    LogScope(TRxXMLVirtualDataSetAdapter& adapter, const QString& title, const QString& closing)
        : adapter_(adapter), closing_(closing)
    {
        adapter_.WriteLog(title);
        adapter_.WriteLog(QStringLiteral("<"));
        adapter_.WriteLog(now());
    }
    // Runs on every way out, early returns and exceptions included, so each block opened in the
    // log gets its closing ">".
    ~LogScope()
    {
        adapter_.WriteLog(closing_);
        adapter_.WriteLog(now());
        adapter_.WriteLog(QStringLiteral(">"));
    }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

private:
    TRxXMLVirtualDataSetAdapter& adapter_;
    QString closing_;
};

TRxXMLVirtualDataSetAdapter::TRxXMLVirtualDataSetAdapter() = default;

TRxXMLVirtualDataSetAdapter::~TRxXMLVirtualDataSetAdapter()
{
    masters_.clear();
    closeLog();
}

// Each cast picks the base the caller will use. With several bases their addresses differ, so
// storing plain this in a void pointer would give callers the wrong one. Identifiers not known
// here go to the base class.
bool TRxXMLVirtualDataSetAdapter::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IRxXMLDocumentAdapter::IID) {
        *obj = static_cast<IRxXMLDocumentAdapter*>(this);
        return true;
    }
    if (iid == IRxXMLVirtualDataSetAdapter::IID) {
        *obj = static_cast<IRxXMLVirtualDataSetAdapter*>(this);
        return true;
    }
    if (iid == IRxVirtualDataSetAdapter::IID) {
        *obj = static_cast<IRxVirtualDataSetAdapter*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

// ---- paths ----------------------------------------------------------------------------------

TZxVirtualDataset& TRxXMLVirtualDataSetAdapter::virtualOf(db::Dataset* dataSet) const
{
    // The cast gives null for a null dataset as well, so both end in the same error.
    auto* ds = dynamic_cast<TZxVirtualDataset*>(dataSet);
    if (!ds) throw EZxError(QStringLiteral("Adapter XML obsługuje tylko zbiory wirtualne"));
    return *ds;
}

// The masters from the top one down to the nearest, each with the row its
// detail was read under.
void TRxXMLVirtualDataSetAdapter::collectMasters(const TZxVirtualDataset& dataSet)
{
    // For C under B under A the loop first puts in B with the row index held by C, then A with the
    // index held by B, in front: the list reads A, B.
    masters_.clear();
    const TZxVirtualDataset* detail = &dataSet;
    while (const TZxVirtualDataset* m = detail->masterDataset()) {
        masters_.prepend({m->RootElementName, m->ElementName, detail->MasterRowIndex()});
        detail = m;
    }
}

// Walks from the document down the masters: select a container, take the recorded row, go on from
// that row. A null node means that there is no master or that some level has no such container or
// row; containerOf() sorts out the first case before calling.
xml::DataNode TRxXMLVirtualDataSetAdapter::masterRowOf(const TZxVirtualDataset& dataSet)
{
    collectMasters(dataSet);
    if (masters_.isEmpty()) return {};
    xml::DataNode row;
    xml::DataNode from = data_.documentNode();
    for (const TRxMasterDatasetInfo& m : std::as_const(masters_)) {
        const xml::DataNode container = select(from, m.RootElementName);
        // A negative index means that the detail has no master row to stand under.
        if (!container || m.RecordIndex < 0) return {};
        row = rowAt(container, m.RecordIndex);
        if (!row) return {};
        from = row;
    }
    return row;
}

// Without a master the container is looked for from the document, otherwise from the master's row.
// A missing master row gives a null container and never falls back to the document, where the same
// path could find another element.
xml::DataNode TRxXMLVirtualDataSetAdapter::containerOf(const TZxVirtualDataset& dataSet)
{
    if (!dataSet.masterDataset()) return select(data_.documentNode(), dataSet.RootElementName);
    const xml::DataNode row = masterRowOf(dataSet);
    return row ? select(row, dataSet.RootElementName) : xml::DataNode();
}

// Looks a path up through a cache keyed by the starting node and the path. Only paths of plain
// child steps are cached, since forgetSelections() can tell from the names when they go stale;
// others are evaluated each time. A lookup that found nothing is cached too.
xml::DataNode TRxXMLVirtualDataSetAdapter::select(const xml::DataNode& from, const QString& path)
{
    std::pair<quint32, QString> key(from.id(), path);
    const auto known = selected_.constFind(key);
    if (known != selected_.constEnd()) return known->node;
    // The same few paths come back under every master row: their names once.
    auto steps = pathSteps_.constFind(path);
    if (steps == pathSteps_.constEnd()) {
        QStringList names;
        // An empty list marks a path that must not be cached.
        if (!childSteps(path, names)) names.clear();
        steps = pathSteps_.insert(path, names);
    }
    // Child steps from a node without children select nothing: most master
    // rows have no details.
    if (!steps->isEmpty() && !path.startsWith(u'/') && !from.firstChild()) return {};
    const xml::DataNode node = from.selectSingleNode(path);
    if (!steps->isEmpty()) {
        // Each master row read adds its details' paths: a bound, cheap to refill.
        constexpr qsizetype kMaxSelected = 256;
        // The whole cache goes at once, with no track kept of which entries were used last.
        if (selected_.size() >= kMaxSelected) selected_.clear();
        // The set may hold names whose entries are gone by now; that costs a needless search in
        // forgetSelections(), never a stale result.
        for (const QString& name : *steps)
            stepNames_.insert(name);
        selected_.insert(std::move(key), {node, *steps});
    }
    return node;
}

// Must run whenever an element of this name is added: a cached "nothing there" would hide the new
// element. With "A/B" cached, adding an A or a B drops the entry, adding a C keeps it.
void TRxXMLVirtualDataSetAdapter::forgetSelections(const QString& added)
{
    // Most added elements appear in no cached path, and this ends the call without a walk through
    // the cache.
    if (!stepNames_.contains(added)) return;
    for (auto it = selected_.begin(); it != selected_.end();)
        it = it->steps.contains(added) ? selected_.erase(it) : std::next(it);
}

xml::DataNode TRxXMLVirtualDataSetAdapter::rowAt(const xml::DataNode& container, int index)
{
    // A null container or an index outside the rows gives a null node; callers test for that
    // instead of checking the range.
    if (!container || index < 0) return {};
    const QVector<xml::DataNode>& rows = rowsOf(container);
    return index < rows.size() ? rows[index] : xml::DataNode();
}

const QVector<xml::DataNode>& TRxXMLVirtualDataSetAdapter::rowsOf(const xml::DataNode& container)
{
    // Enough for the containers of a master-detail chain being walked; the
    // detail containers of rows read before fall out first.
    constexpr qsizetype kMaxRowIndexes = 32;
    // Rows are the children of the container in document order, whatever their names. The list is
    // built on first use, so going through n rows by index does not walk the siblings again for
    // each. The reference returned points into rowIndexes_ and holds only until that table
    // changes.
    auto it = rowIndexes_.find(container.id());
    if (it == rowIndexes_.end()) {
        if (rowIndexes_.size() >= kMaxRowIndexes) {
            // The entry with the smallest stamp was used longest ago: of the stamps 7, 3 and 9 the
            // one with 3 goes. With at most 32 entries a plain search is enough.
            auto oldest = rowIndexes_.begin();
            for (auto i = rowIndexes_.begin(); i != rowIndexes_.end(); ++i)
                if (i->used < oldest->used) oldest = i;
            rowIndexes_.erase(oldest);
        }
        RowIndex index{container, {}, 0};
        for (xml::DataNode row = container.firstChild(); row; row = row.nextSibling())
            index.rows.append(row);
        it = rowIndexes_.insert(container.id(), std::move(index));
    }
    // Stamped on every use, a new entry included, so the zero it was built with never counts.
    it->used = ++useClock_;
    return it->rows;
}

// Drops the row lists of containers inside the node, and of the node itself when withNode is set.
// It climbs the parents of each container, so it must run while the node is still in the tree. For
// a row R the list of R/Details goes, while the list that holds R stays and is the caller's to
// adjust.
void TRxXMLVirtualDataSetAdapter::forgetRowsBelow(const xml::DataNode& node, bool withNode)
{
    for (auto it = rowIndexes_.begin(); it != rowIndexes_.end();) {
        bool below = false;
        // With withNode the climb starts at the container itself, otherwise at its parent, so that
        // the node's own list survives.
        for (xml::DataNode up = withNode ? it->container : it->container.parent(); up && !below;
             up = up.parent())
            below = up == node;
        it = below ? rowIndexes_.erase(it) : std::next(it);
    }
}

// For changes too wide to follow entry by entry. pathSteps_ stays, since it depends on the text of
// the paths and not on the document.
void TRxXMLVirtualDataSetAdapter::documentChanged()
{
    rowIndexes_.clear();
    selected_.clear();
    stepNames_.clear();
}

// ---- records ----------------------------------------------------------------------------------

int TRxXMLVirtualDataSetAdapter::GetRecordCount(db::Dataset* dataSet)
{
    const xml::DataNode container = containerOf(virtualOf(dataSet));
    // The first call lists the rows, later ones take the size of that list. An empty container
    // gives 0, which is not the same as -1 for none.
    return container ? int(rowsOf(container).size()) : -1;
}

// The row is found afresh on each call, through the caches of select() and rowsOf(), so reading a
// whole row field by field stays cheap.
void TRxXMLVirtualDataSetAdapter::ReadField(db::Dataset* dataSet, db::Field* field, int rowIndex,
                                            QVariant& value)
{
    try {
        const TZxVirtualDataset& ds = virtualOf(dataSet);
        const xml::DataNode row = rowAt(containerOf(ds), rowIndex);
        if (!row || !field) return;
        QString text;
        if (ds.StoreInAttributes) {
            if (!row.readAttribute(field->name(), text)) return;
        } else {
            // The field name is evaluated as a path from the row and bypasses the cache of
            // select().
            const xml::DataNode element = row.selectSingleNode(field->name());
            if (!element) return;
            text = element.text();
        }
        // An Integer field with empty text becomes a null value, a String field keeps "". Other
        // texts are handed over as they stand, without conversion to the field's type.
        if (text.isEmpty() && emptyIsNull(field->type()))
            value = QVariant();
        else
            value = text;
    } catch (const std::exception&) {
        // The value stays as it was.
    }
}

// An insert appends a row, creating the container when there is none; otherwise the row at
// rowIndex is rewritten. Then the fields go in as attributes or as child elements. The caches are
// adjusted along the way, so that the next read finds the new state. On an insert rowIndex is not
// used.
void TRxXMLVirtualDataSetAdapter::PostRecord(db::Dataset* dataSet, int rowIndex)
{
    TZxVirtualDataset& ds = virtualOf(dataSet);
    xml::DataNode container = containerOf(ds);
    xml::DataNode target;
    xml::DataNode created; // what to take out again when the row cannot be written
    if (ds.state() == db::Dataset::State::Insert) {
        if (TZxVirtualDataset* m = ds.masterDataset()) {
            // A detail row needs a settled master row to hang under. The insert is cancelled
            // before the error is raised, so the dataset does not stay in insert state.
            const db::Dataset::State s = m->state();
            if (s == db::Dataset::State::Insert || s == db::Dataset::State::Edit) {
                ds.cancel();
                throw db::Error(QStringLiteral(
                    "\r\nMaster dataset in insert or edit mode. Post changes in master dataset.\r\n"));
            }
        }
        if (!container) {
            // The new container goes under the master's row, or under the document node for a
            // dataset without a master.
            xml::DataNode parent = ds.masterDataset() ? masterRowOf(ds) : data_.documentNode();
            if (!parent)
                throw EZxError(
                    QStringLiteral("Brak bieżącego wiersza nadrzędnego dla nowego wiersza zbioru %1")
                        .arg(ds.name()));
            // containerOf() may just have cached "nothing" for this path; without this the next
            // read would miss the container made below.
            forgetSelections(ds.RootElementName);
            container = parent.appendElement(ds.RootElementName);
            created = container;
        }
        forgetSelections(ds.ElementName);
        target = container.appendElement(ds.ElementName);
        // When the container is new too, taking it out takes the row with it, so only the topmost
        // new node is remembered.
        if (!created) created = target;
        // The row was appended last, so adding it to the end of the known list keeps the document
        // order. With no list yet there is nothing to adjust: rowsOf() builds it later with the
        // row in it.
        const auto known = rowIndexes_.find(container.id());
        if (known != rowIndexes_.end()) known->rows.append(target);
    } else {
        target = rowAt(container, rowIndex);
        // Children of any kind are listed as rows, so a hit must still be an element to take
        // fields. The message counts rows from 1: index 0 is reported as row 1.
        if (!target.isElement())
            throw EZxError(QStringLiteral("Brak wiersza %1 zbioru %2 w dokumencie XML")
                               .arg(rowIndex + 1)
                               .arg(ds.name()));
    }
    // Field elements are added or get their text replaced: containers inside
    // them go, and a path may now select one of them.
    if (!ds.StoreInAttributes) {
        // Done before the fields are written, while the containers inside the row are still
        // attached and their parents can be followed.
        forgetRowsBelow(target, true);
        selected_.clear();
    }
    try {
        const QList<db::Field*> fields = ds.fields();
        if (ds.StoreInAttributes) {
            // The whole row in one step; attributes that name no field go.
            QList<std::pair<QString, QString>> values;
            values.reserve(fields.size());
            for (db::Field* f : fields)
                values.append({f->name(), f->asString()});
            target.setAttributes(values, true);
        } else {
            for (db::Field* f : fields) {
                const QString text = f->asString();
                // Elements already there get new text in their place; missing ones are appended in
                // field order. Children that match no field are left alone, unlike attributes in
                // the other branch.
                xml::DataNode element = target.selectSingleNode(f->name());
                if (!element) element = target.appendElement(f->name());
                element.setText(text);
            }
        }
    } catch (...) {
        // Takes an inserted row out again, for example when a field name cannot be an element
        // name, and passes the error on. The caches are cleared first, while the parents of the
        // nodes can still be followed.
        if (created) {
            forgetRowsBelow(created, true);
            // The list may already hold the row being taken out; the next read builds it anew.
            rowIndexes_.remove(container.id());
            selected_.clear();
            created.remove();
        }
        throw;
    }
}

// The order matters: lists inside the row are dropped while it is attached, then the row leaves
// its container's list, and the node goes last.
void TRxXMLVirtualDataSetAdapter::DeleteRecord(db::Dataset* dataSet, int rowIndex)
{
    const TZxVirtualDataset& ds = virtualOf(dataSet);
    const xml::DataNode container = containerOf(ds);
    xml::DataNode row = rowAt(container, rowIndex);
    if (!row)
        throw EZxError(
            QStringLiteral("Brak wiersza %1 zbioru %2 w dokumencie XML").arg(rowIndex + 1).arg(ds.name()));
    forgetRowsBelow(row, true);
    selected_.clear();
    const auto known = rowIndexes_.find(container.id());
    // Keeps the list in step with the document: after index 2 is removed, the former row 3 is row
    // 2, as the dataset expects.
    if (known != rowIndexes_.end()) known->rows.remove(rowIndex);
    row.remove();
}

void TRxXMLVirtualDataSetAdapter::AttachDataSet(TZxVirtualDataset* dataSet)
{
    // Only the pointer is kept, so a dataset has to be detached before it is destroyed. Attaching
    // twice has no effect, which keeps it from being told twice of a new document.
    if (dataSet && !dataSets_.contains(dataSet)) dataSets_.append(dataSet);
}

void TRxXMLVirtualDataSetAdapter::DetachDataSet(TZxVirtualDataset* dataSet)
{
    dataSets_.removeAll(dataSet);
}

// ---- the data document ---------------------------------------------------------------------------

void TRxXMLVirtualDataSetAdapter::replaceData(QIODevice& in, const QString& url)
{
    try {
        // The assignment happens only when the whole input was read; an exception leaves data_ and
        // its caches as they were.
        data_ = xml::DataDocument::read(in, url, {preserveWhiteSpace_});
        LastError = {};
    } catch (const xml::Error& e) {
        // Nothing half-read replaces the rows the datasets show; the document
        // keeps them, and no save may now write them over the file that failed.
        LastError = e.detail();
        loadFailed(url);
        throw EZxError(e.message());
    }
    // The flags are reset before the datasets are told, so whatever they do in response meets the
    // state of the new document.
    loadFailed_ = false;
    failedFileName_.clear();
    documentReplaced();
}

// Holds back saves of the data document until a load succeeds. An empty name, as for a stream,
// picks the message without a file name.
void TRxXMLVirtualDataSetAdapter::loadFailed(const QString& fileName)
{
    loadFailed_ = true;
    failedFileName_ = fileName;
}

void TRxXMLVirtualDataSetAdapter::refuseSaveAfterFailedLoad(bool silent)
{
    if (!loadFailed_) return;
    const QString text =
        failedFileName_.isEmpty()
            ? QStringLiteral("Dokument XML nie został wczytany. Zapis danych wstrzymano, aby nie utracić "
                             "zawartości pliku.")
            : QStringLiteral("Nie udało się wczytać pliku %1. Zapis danych wstrzymano, aby nie utracić "
                             "zawartości pliku.")
                  .arg(failedFileName_);
    // A silent caller gets the text in the exception. Otherwise the box has already told the user,
    // and SilentAbort ends the operation without carrying the text again.
    if (silent) throw EZxError(text);
    ShowMessageBox(text, SBlad(), MB_OK);
    throw SilentAbort();
}

bool TRxXMLVirtualDataSetAdapter::MarkDocument(const QString& mark)
{
    if (documentMarks_.contains(mark)) return false;
    documentMarks_.insert(mark);
    return true;
}

void TRxXMLVirtualDataSetAdapter::documentReplaced()
{
    // Marks and caches go before the datasets are told: they read their rows again, and an old
    // list would hand them nodes of the replaced document.
    documentMarks_.clear();
    documentChanged();
    // Goes over a copy, because a dataset may attach or detach while it reacts.
    for (TZxVirtualDataset* ds : QList<TZxVirtualDataset*>(dataSets_))
        ds->DocumentReplaced();
}

void TRxXMLVirtualDataSetAdapter::LoadFromFile(const QString& fileName)
{
    // The handler takes over the whole load, so the opening and the error handling below are
    // skipped.
    if (loadHandler_) {
        loadHandler_(fileName);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message =
            file.exists()
                ? QStringLiteral("Nie można odczytać pliku %1: %2").arg(fileName, file.errorString())
                : QStringLiteral("Plik %1 nie istnieje").arg(fileName);
        // Recorded before the throw: the file may be there but unreadable, and a later save must
        // not replace it with the rows still in memory.
        loadFailed(fileName);
        throw EZxError(message);
    }
    replaceData(file, fileName);
}

void TRxXMLVirtualDataSetAdapter::LoadFromStream(QIODevice* stream)
{
    replaceData(openForReading(stream), QString());
}

void TRxXMLVirtualDataSetAdapter::SaveToFile(const QString& fileName, bool silent, const QString& errorText,
                                             bool indent)
{
    // Only option 0 writes the data document, so only it is held back after a failed load; the
    // result of a transformation does not come from that save path.
    switch (SaveOption) {
    case 0:
        refuseSaveAfterFailedLoad(silent);
        try {
            if (indent) {
                // Indenting goes through a copy of the whole document and a byte array in memory,
                // while the plain save below writes straight to the file.
                writeFile(fileName, data_.toDocument().save(kIndentedEncoding, true));
            } else {
                // This stays set after the save: SaveToStream() then writes Windows-1250 instead
                // of UTF-8, and metadataPlace() finds no default place any more.
                data_.setHasDeclaration(true);
                writeFile(fileName, data_, kDataEncoding);
            }
        } catch (const std::exception& e) {
            // Silent means no box, never an unnoticed failure: the caller hears of it.
            if (silent) throw EZxError(messageOf(e));
            ShowMessageBox(errorText.isEmpty() ? defaultSaveError() : errorText, SBlad(), MB_OK);
            throw SilentAbort();
        }
        return;
    case 1:
        if (!SaveTransformedToFile(fileName))
            throw EZxError(QStringLiteral("Błąd zapisu wyniku transformacji do pliku %1").arg(fileName));
        return;
    case 2:
        // The transformation runs first and fills the result that the next step writes; when it
        // fails the file is not touched.
        if (!Transform()) throw EZxError(QStringLiteral("Błąd transformacji XML do pliku %1").arg(fileName));
        if (!SaveTransformedToFile(fileName))
            throw EZxError(QStringLiteral("Błąd zapisu wyniku transformacji do pliku %1").arg(fileName));
        return;
    default:
        throw EZxError(QStringLiteral("Nieznana opcja zapisu!"));
    }
}

void TRxXMLVirtualDataSetAdapter::SaveToStream(QIODevice* stream)
{
    if (SaveOption == 1) {
        if (!SaveTransformedToStream(stream))
            throw EZxError(QStringLiteral("Błąd zapisu wyniku transformacji do strumienia"));
        return;
    }
    // Streams have no message box: a held-back save is always reported by the exception.
    refuseSaveAfterFailedLoad(true);
    // The document as it stands: declared Windows-1250 once a declaration was
    // written, plain UTF-8 before.
    QIODevice& out = openForWriting(stream);
    if (data_.hasDeclaration())
        data_.write(out, kDataEncoding);
    else
        data_.write(out, QByteArrayLiteral("UTF-8"), false);
}

// ---- metadata ------------------------------------------------------------------------------------------

// A null node: the first child of the document's first child. Once a
// declaration heads the document (loaded with one, or saved) that first child
// is the declaration, which has none: the operations find no place.
xml::DataNode TRxXMLVirtualDataSetAdapter::metadataPlace(xml::DataNode node) const
{
    if (node) return node;
    if (data_.hasDeclaration()) return {};
    return data_.documentNode().firstChild().firstChild();
}

void TRxXMLVirtualDataSetAdapter::RemoveMetadata(xml::DataNode node)
{
    const xml::DataNode place = metadataPlace(node);
    if (!place) return;
    // Changes of the metadata move elements outside the row operations, so all the caches go and
    // not just selected entries.
    documentChanged();
    xml::DataNode metadata = place.selectSingleNode(kMetadata);
    metadata.remove();
}

// Builds METADANE / master elements / the dataset's own element, with one POLE for each field. The
// elements of the masters are shared by the datasets below them. The dataset's own element is
// always appended, so a second call adds a second description unless RemoveMetadata() ran between.
void TRxXMLVirtualDataSetAdapter::BuildMetadata(db::Dataset* dataSet, xml::DataNode node)
{
    const TZxVirtualDataset& ds = virtualOf(dataSet);
    xml::DataNode place = metadataPlace(node);
    if (!place) return;
    documentChanged();
    xml::DataNode metadata = place.selectSingleNode(kMetadata);
    if (!metadata) metadata = place.insertElementFirst(kMetadata);

    // Collected from the nearest master upwards but put in at the front, so the elements nest from
    // the top master down.
    QList<const TZxVirtualDataset*> chain;
    for (const TZxVirtualDataset* m = ds.masterDataset(); m; m = m->masterDataset())
        chain.prepend(m);
    xml::DataNode parent = metadata;
    for (const TZxVirtualDataset* m : std::as_const(chain)) {
        // An element left by another dataset under the same master is used again instead of
        // doubled.
        xml::DataNode element = parent.selectSingleNode(m->RootElementName);
        if (!element) element = parent.appendElement(m->RootElementName);
        parent = element;
    }
    xml::DataNode described = parent.appendElement(ds.RootElementName);
    for (const db::Field* f : ds.fields()) {
        xml::DataNode pole = described.appendElement(QStringLiteral("POLE"));
        // Only strings have a width: a String of size 40 gives "40", an Integer "0". A field
        // counts as required when its tag is 1.
        pole.setAttributes(
            {{QStringLiteral("NAZWA"), f->name()},
             {QStringLiteral("TYP"), typeName(f->type())},
             {QStringLiteral("SZEROKOŚĆ"),
              QString::number(f->type() == db::FieldType::String ? f->size() : 0)},
             {QStringLiteral("OPIS"), ds.FieldDescription(f->name())},
             {QStringLiteral("WYMAGANE"), f->tag == 1 ? QStringLiteral("Tak") : QStringLiteral("Nie")}},
            false);
    }
}

// ---- the document services ---------------------------------------------------------------------------

ZxPtr<IRxXMLDocumentAdapter> TRxXMLVirtualDataSetAdapter::SetLoadHandler(LoadHandler handler)
{
    loadHandler_ = std::move(handler);
    // Returns the adapter itself, so that settings can be chained in one expression.
    return ZxPtr<IRxXMLDocumentAdapter>(static_cast<IRxXMLDocumentAdapter*>(this));
}

ZxPtr<IRxXMLDocumentAdapter> TRxXMLVirtualDataSetAdapter::SetSaveOption(uint8_t option)
{
    // Taken unchecked; SaveToFile() throws for a value above 2.
    SaveOption = option;
    return ZxPtr<IRxXMLDocumentAdapter>(static_cast<IRxXMLDocumentAdapter*>(this));
}

void TRxXMLVirtualDataSetAdapter::logParseError(const xml::ParseError& e)
{
    // Forms a block of its own inside that of the running operation, but without times.
    WriteLog(QStringLiteral("Błąd parsowania"));
    WriteLog(QStringLiteral("<"));
    WriteLog(QStringLiteral("Kod błędu (Error code): %1").arg(e.code));
    WriteLog(QStringLiteral("Url: %1").arg(e.url));
    WriteLog(QStringLiteral("Powód (Reason): %1").arg(e.reason));
    WriteLog(QStringLiteral("Kod źródłowy (Source text): %1").arg(e.srcText));
    WriteLog(QStringLiteral("Linia (Line): %1; pozycja w linii (line position): %2, pozycja w pliku (file "
                            "position): %3")
                 .arg(e.line)
                 .arg(e.linePos)
                 .arg(e.filePos));
    WriteLog(QStringLiteral(">"));
}

// The common part of loading a source and a transformation from a file: the references say which
// document, flag and name to set, the texts what to log. The old document is dropped first, so
// after a failure none counts as loaded.
bool TRxXMLVirtualDataSetAdapter::loadFileInto(const QString& fileName,
                                               std::shared_ptr<xml::Document>& target, bool& loaded,
                                               QString& loadedName, const QString& title,
                                               const QString& failed, const QString& done)
{
    LogScope log(*this, title, QStringLiteral("KONIEC ŁADOWANIA"));
    target.reset();
    loaded = false;
    loadedName.clear();
    if (!QFileInfo::exists(fileName)) {
        WriteLog(QStringLiteral("Plik %1 nie istnieje").arg(fileName));
        return false;
    }
    try {
        // Only XML errors are turned into a false result with a log entry; other exceptions go to
        // the caller, after the log scope has closed its block.
        target = std::make_shared<xml::Document>(xml::Document::load(fileName));
    } catch (const xml::Error& e) {
        LastError = e.detail();
        WriteLog(failed);
        logParseError(e.detail());
        return false;
    }
    loaded = true;
    loadedName = fileName;
    WriteLog(done);
    return true;
}

bool TRxXMLVirtualDataSetAdapter::LoadDocumentFromFile(const QString& fileName)
{
    return loadFileInto(fileName, source_, DocumentLoaded, documentFileName_,
                        QStringLiteral("OPERACJA ŁADOWANIA DOKUMENTU XML Z PLIKU (%1)").arg(fileName),
                        QStringLiteral("Wystąpił błąd w czasie analizy dokumentu"),
                        QStringLiteral("Dokument XML został załadowany bez błędów"));
}

bool TRxXMLVirtualDataSetAdapter::LoadDocumentFromStream(QIODevice* stream)
{
    LogScope log(*this, QStringLiteral("OPERACJA ŁADOWANIA DOKUMENTU XML ZE STRUMIENIA"),
                 QStringLiteral("KONIEC ŁADOWANIA"));
    source_.reset();
    DocumentLoaded = false;
    documentFileName_.clear();
    try {
        source_ = std::make_shared<xml::Document>(xml::Document::parse(readStream(stream)));
    } catch (const xml::Error& e) {
        LastError = e.detail();
        WriteLog(QStringLiteral("Wystąpił błąd w czasie analizy dokumentu"));
        logParseError(e.detail());
        return false;
    } catch (const std::exception& e) {
        // Comes from the stream, which is missing or cannot be opened, so there is no place in a
        // document to log and LastError is left alone.
        WriteLog(QStringLiteral("Ładowanie zakończone błędem: %1").arg(messageOf(e)));
        return false;
    }
    DocumentLoaded = true;
    WriteLog(QStringLiteral("Dokument został poprawnie załadowany"));
    return true;
}

bool TRxXMLVirtualDataSetAdapter::LoadDocumentFromDOM(std::shared_ptr<xml::Document> document)
{
    LogScope log(*this, QStringLiteral("OPERACJA ŁADOWANIA DOKUMENTU XML DOM Z MSXML"),
                 QStringLiteral("KONIEC ŁADOWANIA"));
    if (!document) {
        source_.reset();
        DocumentLoaded = false;
        WriteLog(QStringLiteral("Wystąpił błąd %1").arg(QStringLiteral("brak dokumentu")));
        return false;
    }
    // The document is shared, not copied: changes its other owners make before Validate() or
    // Transform() take effect there. The address is read from source_ because the parameter is
    // empty after the move.
    source_ = std::move(document);
    DocumentLoaded = true;
    documentFileName_ = source_->url();
    WriteLog(QStringLiteral("Dokument XML został załadowany bez błędów"));
    return true;
}

bool TRxXMLVirtualDataSetAdapter::LoadSchemaFromFile(const QString& fileName)
{
    LogScope log(*this, QStringLiteral("OPERACJA ŁADOWANIA DOKUMENTU XSD Z PLIKU (%1)").arg(fileName),
                 QStringLiteral("KONIEC ŁADOWANIA"));
    if (!QFileInfo::exists(fileName)) {
        WriteLog(QStringLiteral("Plik %1 nie istnieje").arg(fileName));
        return false;
    }
    try {
        schema_ = xml::Schema::load(fileName);
    } catch (const xml::Error& e) {
        // The schema, its flag and its name are reset together, since Validate() goes by the flag
        // alone.
        schema_ = xml::Schema();
        SchemaLoaded = false;
        schemaFileName_.clear();
        LastError = e.detail();
        WriteLog(QStringLiteral("Błąd ładowania schematu %1").arg(e.message()));
        return false;
    }
    SchemaLoaded = true;
    schemaFileName_ = fileName;
    WriteLog(QStringLiteral("Schemat załadowany bez błędów"));
    return true;
}

bool TRxXMLVirtualDataSetAdapter::LoadTransformFromFile(const QString& fileName)
{
    return loadFileInto(fileName, transform_, TransformLoaded, transformFileName_,
                        QStringLiteral("OPERACJA ŁADOWANIA TRANSFORMATY XSL(T) Z PLIKU (%1)").arg(fileName),
                        QStringLiteral("Wystąpił błąd"), QStringLiteral("Transformata załdowana bez błędów"));
}

bool TRxXMLVirtualDataSetAdapter::LoadTransformFromStream(QIODevice* stream)
{
    LogScope log(*this, QStringLiteral("OPERACJA ŁADOWANIA DOKUMENTU XSL ZE STRUMIENIA"),
                 QStringLiteral("KONIEC ŁADOWANIA"));
    // Reset before reading, so a stream that fails leaves no transformation instead of the
    // previous one.
    transform_.reset();
    TransformLoaded = false;
    transformFileName_.clear();
    try {
        transform_ = std::make_shared<xml::Document>(xml::Document::parse(readStream(stream)));
    } catch (const xml::Error& e) {
        LastError = e.detail();
        WriteLog(QStringLiteral("Wystąpił błąd w czasie analizy dokumentu"));
        logParseError(e.detail());
        return false;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Ładowanie zakończone błędem: %1").arg(messageOf(e)));
        return false;
    }
    TransformLoaded = true;
    WriteLog(QStringLiteral("Transformata została poprawnie załadowana"));
    return true;
}

bool TRxXMLVirtualDataSetAdapter::LoadTransformFromDOM(std::shared_ptr<xml::Document> document)
{
    LogScope log(*this, QStringLiteral("OPERACJA ŁADOWANIA DOKUMENTU XSL Z MSXML"),
                 QStringLiteral("KONIEC ŁADOWANIA"));
    if (!document) {
        transform_.reset();
        TransformLoaded = false;
        WriteLog(QStringLiteral("Ładowanie zakończone błędem: %1").arg(QStringLiteral("brak dokumentu")));
        return false;
    }
    // Shared with the caller like the source; it is compiled only when Transform() runs, so
    // mistakes in the XSL(T) itself show up there and not here.
    transform_ = std::move(document);
    TransformLoaded = true;
    transformFileName_ = transform_->url();
    WriteLog(QStringLiteral("Transformata została poprawnie załadowana"));
    return true;
}

bool TRxXMLVirtualDataSetAdapter::Validate()
{
    LogScope log(*this, QStringLiteral("OPERACJA WALIDACJI XML v. XSD."), QStringLiteral("KONIEC WALIDACJI"));
    // Tested before the document: without a schema the answer is true even when no document is
    // loaded. With a schema a missing document gives false.
    if (!SchemaLoaded) {
        WriteLog(QStringLiteral("Schemat XML (XSD) nie został określony."));
        WriteLog(
            QStringLiteral("Dokument XML %1 nie zostanie sprawdzony wzgl. XSD (przjmuje się go za poprawny).")
                .arg(documentFileName_));
        return true;
    }
    if (!DocumentLoaded || !source_) {
        WriteLog(QStringLiteral("Dokument XML nie został podany - brak obiektu do sprawdzenia"));
        return false;
    }
    try {
        xml::ParseError error;
        if (schema_.validate(*source_, &error)) {
            WriteLog(QStringLiteral("Dokument XML jest poprawny względem zadanego XSD"));
            return true;
        }
        // Kept for GetLastObject(), in the same place as the errors of failed loads.
        LastError = error;
        WriteLog(QStringLiteral("Dokument XML nie jest poprawny"));
        logParseError(error);
        return false;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Wystąpił błąd w czasie ładowania pliku schematu (XSD) do pamięci- ") +
                 messageOf(e));
        return false;
    }
}

// Compiles the stylesheet and runs it over the loaded source, or over the data document when none
// is loaded. The bytes stay in result_ for the save methods and GetResultStream(). Each call uses
// up the loaded documents and closes the log, whether it succeeds or not.
bool TRxXMLVirtualDataSetAdapter::Transform(QString* errorText)
{
    // Kept apart from TransformDone, which is set at the very end.
    bool done = false;
    {
        LogScope log(*this,
                     QStringLiteral("OPERACJA PRZEKSZTAŁCANIA (zadanego dokumentu XML wg przekazanej "
                                    "transformaty XSL(T))."),
                     QStringLiteral("KONIEC PRZEKSZTAŁCANIA"));
        // The data document is copied for libxml2 only when it is the source.
        std::optional<xml::Document> copy;
        const xml::Document* source = DocumentLoaded && source_ ? source_.get() : nullptr;
        // The copy is declared outside this statement because source points into it until the
        // transformation has run.
        if (!source && !data_.isEmpty()) source = &copy.emplace(data_.toDocument());
        if (!source || source->isEmpty()) {
            WriteLog(QStringLiteral("Błąd: dokument XML nie został załadowany"));
        } else if (!TransformLoaded || !transform_) {
            WriteLog(QStringLiteral("Błąd: transformata XSL(T) nie została określona"));
        } else {
            try {
                // resultStream_ may still be open on result_ from an earlier GetResultStream(), so
                // it is closed before the bytes under it change.
                resultStream_.close();
                result_.clear();
                const xml::Stylesheet style = xml::Stylesheet::compile(*transform_);
                result_ = style.apply(*source);
                WriteLog(QStringLiteral("Przekształcenie wykonało się bez błędów."));
                done = true;
            } catch (const std::exception& e) {
                result_.clear();
                WriteLog(QStringLiteral("Wystąpił błąd w trakcie przekształcenia- %1").arg(messageOf(e)));
                // Filled only when compiling or running fails; a missing document or
                // transformation is told by the return value and the log.
                if (errorText) *errorText = messageOf(e);
            }
        }
        // Source, schema and transformation are used up: the next run loads them again.
        ResetDocuments();
    }
    // Comes after the inner block, whose log scope has to write its closing lines first. From here
    // WriteLog() does nothing until OpenLog() is called again.
    closeLog();
    // The save methods and GetResultStream() go by this flag, so after a failed run no earlier
    // result is handed out.
    TransformDone = done;
    return done;
}

void TRxXMLVirtualDataSetAdapter::GetLastObject(xml::ParseError& error)
{
    error = LastError;
}

bool TRxXMLVirtualDataSetAdapter::SaveTransformedToFile(const QString& fileName)
{
    LogScope log(*this, QStringLiteral("OPERACJA - ZAPIS WYNIKU TRANSFORMACJI DO PLIKU %1").arg(fileName),
                 QStringLiteral("KONIEC ZAPISU"));
    try {
        // Thrown inside the try, so a missing result is logged and answered with false in the same
        // way as a failed write.
        if (!TransformDone) throw EZxError(QStringLiteral("Transformacja nie została wykonana"));
        writeFile(fileName, result_);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Wystąpił błąd w czasie zapisywania wyniku transformacji do pliku %1- %2")
                     .arg(fileName, messageOf(e)));
        return false;
    }
    WriteLog(QStringLiteral("Zapis wykonany poprawnie"));
    return true;
}

bool TRxXMLVirtualDataSetAdapter::SaveTransformedToStream(QIODevice* stream)
{
    LogScope log(*this, QStringLiteral("ZAPIS WYNIKU TRANSFORMACJI DO STRUMIENIA"),
                 QStringLiteral("KONIEC ZAPISU"));
    // Checked before the stream is touched: with no result it is neither opened nor written.
    if (!TransformDone) {
        WriteLog(QStringLiteral("Transformacja nie została wykonana"));
        return false;
    }
    try {
        writeStream(stream, result_);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Błąd zapisu do strumienia: %1").arg(messageOf(e)));
        return false;
    }
    return true;
}

QIODevice* TRxXMLVirtualDataSetAdapter::GetResultStream()
{
    if (!TransformDone) return nullptr;
    // A QBuffer takes a new byte array only while closed, and opening it again puts the position
    // at the start. The stream reads result_ itself, so its content lasts until the next
    // Transform().
    resultStream_.close();
    resultStream_.setBuffer(&result_);
    resultStream_.open(QIODevice::ReadOnly);
    return &resultStream_;
}

void TRxXMLVirtualDataSetAdapter::SetPreserveWhiteSpace(bool value)
{
    // Applies from the next load of the data document; the one in memory is not read again.
    preserveWhiteSpace_ = value;
}

bool TRxXMLVirtualDataSetAdapter::OpenLog(const QString& fileName)
{
    closeLog();
    log_.setFileName(fileName);
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // Set before the heading is written, because WriteLog() ignores lines while it is false.
    logOpen_ = true;
    WriteLog(QStringLiteral(" [ DZIENNIK: %1 ]").arg(sys::formatDateTime(QDateTime::currentDateTime())));
    // WriteLog() reports nothing, so the state of the file shows whether the heading got through.
    // A log that cannot be written is closed at once and later lines are dropped.
    if (log_.error() != QFileDevice::NoError) {
        closeLog();
        return false;
    }
    return true;
}

void TRxXMLVirtualDataSetAdapter::WriteLog(const QString& line)
{
    // Lets the operations log without asking whether a log is open.
    if (!logOpen_) return;
    log_.write(line.toUtf8() + '\n');
    // Each line is passed on at once, so the log can be followed while an operation runs.
    log_.flush();
}

void TRxXMLVirtualDataSetAdapter::closeLog()
{
    // Can be called with no log open, as OpenLog() and the destructor do.
    if (log_.isOpen()) log_.close();
    logOpen_ = false;
}

// Drops the inputs of validation and transformation only. The data document, the result,
// TransformDone and LastError stay, so a result can be saved after Transform() has called this.
void TRxXMLVirtualDataSetAdapter::ResetDocuments()
{
    source_.reset();
    transform_.reset();
    schema_ = xml::Schema();
    DocumentLoaded = SchemaLoaded = TransformLoaded = false;
    documentFileName_.clear();
    schemaFileName_.clear();
    transformFileName_.clear();
}
