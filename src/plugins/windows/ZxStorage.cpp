// The layout storage of a window. The grid's column layout ("cxgrid") is a
// small versioned block of our own: the footer and grouping-box switches, then
// per column its object name with visibility, width, alignment, sort order and
// position, grouping level and summary. Loading matches columns by name, so a
// column the window no longer defines is skipped and a column the window added
// since keeps its designed state. Layouts stored before GridVersion was written
// (or with a smaller one) load the same way: the version only matters for
// banded views, which this program's grids are not.
#include "plugins/windows/ZxStorage.h"

#include "platform/widgets/GridView.h"
#include "plugins/ZxPropertyStore.h"
#include "services/MessageBoxes.h"

#include <QDataStream>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

using widgets::GridView;
using widgets::GridViewColumn;

namespace {

constexpr quint32 kLayoutMagic = 0x5A58474C; // "ZXGL"
// The reader accepts this exact number only, so raising it turns every block already stored with 1
// into a damaged one unless applyColumnLayout learns to take both. It is independent of
// GridVersion, which is stored as a value of its own.
constexpr quint16 kLayoutVersion = 1;

// One column record as read back. The stream carries no field names, so the order and integer
// widths here and in the extraction must stay in step with what columnLayout writes.
struct StoredColumn
{
    QString name;
    bool visible = true;
    qint32 width = 0;
    qint32 alignment = 0; // 0: as designed
    qint32 sortOrder = 0;
    qint32 sortIndex = -1;
    qint32 groupIndex = -1;
    qint32 summary = 0;
};

// Lets callers give a key with or without the trailing backslash: "Grid" and "Grid\" both become
// "Grid\", so appending "cxgrid" reaches the same value. Both grid methods turn away an empty key
// before coming here.
QString sectionKey(const QString& key)
{
    return key.endsWith(QLatin1Char('\\')) ? key : key + QLatin1Char('\\');
}

// The alignment worth keeping: the column's own when its field tells the default,
// nothing when the default cannot be known (a closed dataset) for a plain column.
Qt::Alignment keptAlignment(const GridView* view, const GridViewColumn* column)
{
    // The empty alignment is written as 0, which applyColumnLayout takes as an instruction to
    // leave the designed alignment alone.
    if (column->editorKind() == widgets::GridEditorKind::Default && !view->dataset()) return {};
    return column->alignment();
}

// Writes a header (magic, version, two switches, column count) followed by one record per column
// in view order. The count goes first because the reader has no other way to know how many records
// follow.
QByteArray columnLayout(const GridView* view)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pins the encoding of strings and other Qt types, so a block stays readable when the program
    // is built with a later Qt. applyColumnLayout must set the same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << kLayoutMagic << kLayoutVersion << view->footerVisible() << view->groupByBoxVisible()
        << qint32(view->columnCount());
    for (int i = 0; i < view->columnCount(); ++i) {
        const GridViewColumn* c = view->column(i);
        // The casts fix each number at 32 bits, since QDataStream writes as many bytes as the type
        // has and the reader extracts qint32.
        out << c->objectName() << c->isVisible() << qint32(c->width()) << qint32(keptAlignment(view, c))
            << qint32(c->sortOrder()) << qint32(c->sortIndex()) << qint32(c->groupIndex())
            << qint32(c->summaryKind());
    }
    return data;
}

[[noreturn]] void damaged()
{
    throw std::runtime_error("Zapisany układ kolumn tabeli jest uszkodzony.");
}

// Works in two stages: the whole block is parsed and checked first, and only then is the view
// touched. A damaged block therefore throws while the grid still has its previous columns.
void applyColumnLayout(GridView* view, const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    bool footer = false, groupBox = false;
    qint32 count = 0;
    in >> magic >> version >> footer >> groupBox >> count;
    // An empty array also ends up here, because reading the magic runs past the end and sets the
    // stream status.
    if (in.status() != QDataStream::Ok || magic != kLayoutMagic || version != kLayoutVersion || count < 0)
        damaged();
    // The count comes from the data, so no memory is reserved by it; a count larger than the
    // records present ends at the first failed read below.
    std::vector<StoredColumn> stored;
    for (qint32 i = 0; i < count; ++i) {
        StoredColumn s;
        in >> s.name >> s.visible >> s.width >> s.alignment >> s.sortOrder >> s.sortIndex >> s.groupIndex >>
            s.summary;
        if (in.status() != QDataStream::Ok) damaged();
        stored.push_back(s);
    }
    // Bytes left over mean that the count and the records disagree, so the block is refused as a
    // whole.
    if (!in.atEnd()) damaged();

    // Pairs a live column with its record. The record pointer refers into the vector above, which
    // must not grow or be reordered once matches are being collected.
    struct Match
    {
        GridViewColumn* column;
        const StoredColumn* stored;
    };
    std::vector<Match> matches;
    for (const StoredColumn& s : stored)
        for (int i = 0; i < view->columnCount(); ++i)
            if (view->column(i)->objectName() == s.name) {
                matches.push_back({view->column(i), &s});
                break;
            }

    // Every check that calls damaged() lies above this line, so a refused block cannot leave the
    // view between beginUpdate and endUpdate.
    view->beginUpdate();
    view->setFooterVisible(footer);
    view->setGroupByBoxVisible(groupBox);
    // Grouping and sorting start afresh for the stored columns, so the stored
    // levels and orders come back in their own sequence.
    for (int i = 0; i < view->columnCount(); ++i)
        view->column(i)->setGroupIndex(-1);
    // Both resets run over all columns of the view, not just the matched ones. A column without a
    // stored record thus loses its designed grouping and sorting too, while its visibility, width,
    // alignment and summary stay.
    for (int i = 0; i < view->columnCount(); ++i)
        view->column(i)->setSortOrder(widgets::GridSortOrder::None);
    for (const Match& m : matches) {
        m.column->setVisible(m.stored->visible);
        m.column->setWidth(m.stored->width);
        if (m.stored->alignment) m.column->setAlignment(Qt::Alignment(m.stored->alignment));
        const int summary = m.stored->summary;
        // A number outside the enum's range is ignored and the column keeps the summary it has,
        // rather than receiving an invalid enum value.
        if (summary >= int(widgets::GridSummaryKind::None) &&
            summary <= int(widgets::GridSummaryKind::Average))
            m.column->setSummaryKind(widgets::GridSummaryKind(summary));
    }
    std::vector<Match> sorted;
    // Takes only columns with a place in the sort sequence and a real direction, which also makes
    // the cast to GridSortOrder below valid.
    std::copy_if(matches.begin(), matches.end(), std::back_inserter(sorted), [](const Match& m) {
        return m.stored->sortIndex >= 0 && (m.stored->sortOrder == int(widgets::GridSortOrder::Ascending) ||
                                            m.stored->sortOrder == int(widgets::GridSortOrder::Descending));
    });
    // setSortOrder receives no index, so the sequence is conveyed by the order of the calls alone.
    // With B stored at 1 and A at 0, A is set first and B second.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Match& a, const Match& b) {
        return a.stored->sortIndex < b.stored->sortIndex;
    });
    for (const Match& m : sorted)
        m.column->setSortOrder(widgets::GridSortOrder(m.stored->sortOrder));
    std::vector<Match> grouped;
    std::copy_if(matches.begin(), matches.end(), std::back_inserter(grouped),
                 [](const Match& m) { return m.stored->groupIndex >= 0; });
    // Grouping likewise depends on call order, and the stored level is not passed on. If levels 0,
    // 1 and 2 were stored and the column of level 1 is gone, groupBy is called for 0 and then 2.
    std::stable_sort(grouped.begin(), grouped.end(), [](const Match& a, const Match& b) {
        return a.stored->groupIndex < b.stored->groupIndex;
    });
    for (const Match& m : grouped)
        view->groupBy(m.column, true);
    view->endUpdate();
}

// A named object of the window that holds the view.
template <class T> T* findNamed(const GridView* view, const QString& name)
{
    // A null name would make findChildren return every object of the type, and the first of them
    // would be taken. SaveGridView stores an empty name when there is no preview column, so this
    // case is ordinary.
    if (name.isEmpty()) return nullptr;
    // The search starts at the top-level window and goes through all its descendants, so the
    // object need not be a child of the view. With several of the same name the first one found is
    // returned.
    const QWidget* window = view->window();
    for (T* candidate : window->findChildren<T*>(name))
        return candidate;
    return nullptr;
}

void showFailure(const QString& lead, const std::exception& error)
{
    ShowMessageBox(lead + QStringLiteral("\r\r\"") + QString::fromUtf8(error.what()) + QLatin1Char('"'),
                   SBlad(), MB_ICONWARNING);
}

} // namespace

TZxStorage::TZxStorage(QObject* owner) : QObject(owner) {}

// The components are held through QPointer, so none is deleted by these members, and nothing is
// saved on destruction; a caller that wants the layout kept must save it beforehand.
TZxStorage::~TZxStorage() = default;

GridView* TZxStorage::gridView() const
{
    return gridView_;
}

// Null detaches the grid, after which ApplySettings and StoreAll skip their grid step without
// counting that as a failure.
void TZxStorage::setGridView(GridView* view)
{
    gridView_ = view;
}

TZxPropertySaver* TZxStorage::propSaver() const
{
    return propSaver_;
}

void TZxStorage::setPropSaver(TZxPropertySaver* saver)
{
    propSaver_ = saver;
}

TZxPropertyStore* TZxStorage::storage() const
{
    return storage_;
}

void TZxStorage::setStorage(TZxPropertyStore* storage)
{
    storage_ = storage;
}

// ---- the per-user way ------------------------------------------------------------------------

void TZxStorage::CheckProperties() const
{
    // The tests stop at the first gap, so one message is reported at a time. The four names have
    // defaults, so on a freshly built object only the transaction is missing.
    const auto fail = [](const char* text) { throw std::runtime_error(text); };
    if (!connection_) fail("\"Transaction\" must have a value.");
    if (userSettingsTableName_.isEmpty()) fail("\"UserSettingsTableName\" must have a value.");
    if (userSettingsTableGenerator_.isEmpty()) fail("\"UserSettingsTableGenerator\" must have a value.");
    if (blobTableName_.isEmpty()) fail("\"BlobTableName\" must have a value.");
    if (blobTableGenerator_.isEmpty()) fail("\"BlobTableGenerator\" must have a value.");
}

bool TZxStorage::LoadSettings(int UserID, int SettingsType)
{
    // Runs before the members are assigned, so a failed check leaves the previously recorded user
    // and settings type in place.
    CheckProperties();
    userId_ = UserID;
    settingsType_ = SettingsType;
    // The user's settings would come from a settings transaction; no object of
    // this program is one, so nothing is read and the window keeps its design.
    return false;
}

bool TZxStorage::SaveSettings(int UserID, int SettingsType, bool Commit)
{
    CheckProperties();
    userId_ = UserID;
    settingsType_ = SettingsType;
    commit_ = Commit;
    // The persist step reports false, which makes the overall result false even when gathering
    // worked. The grid and property saver steps still run.
    return StoreAll([] { return false; });
}

// Does not call CheckProperties, so unlike loading and saving it cannot throw for an incomplete
// set-up.
bool TZxStorage::DeleteUserSettings(int UserID, int SettingsType, bool Commit)
{
    Q_UNUSED(UserID);
    Q_UNUSED(SettingsType);
    Q_UNUSED(Commit);
    return false;
}

// ---- the file way ----------------------------------------------------------------------------

bool TZxStorage::LoadSettingsFromFile(const QString& FileName)
{
    if (!storage_ || FileName.isEmpty() || !QFileInfo::exists(FileName)) return false;
    if (!storage_->loadFromFile(FileName)) return false;
    // The result is dropped on purpose of the return value's meaning: true says that the file was
    // read, while a layout failure has already been shown to the user by ApplySettings.
    ApplySettings();
    return true;
}

bool TZxStorage::SaveSettingsToFile(const QString& FileName)
{
    if (!storage_ || FileName.isEmpty()) return false;
    // The file is written as the last step of StoreAll, after the grid and the property saver have
    // put their values in place.
    return StoreAll([this, FileName] { return storage_->saveToFile(FileName); });
}

// ---- steps -----------------------------------------------------------------------------------

bool TZxStorage::ApplySettings()
{
    try {
        // A false result, such as no values under the key, is not an error here; only an exception
        // is. When the grid step throws, the property saver is not loaded at all.
        if (gridView_) LoadGridView(gridView_, gridStorageKey_);
        if (propSaver_) LoadPropSaver();
        return true;
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Podczas odczytu parametrów okna wystąpił błąd o treści:"), error);
        return false;
    }
}

bool TZxStorage::StoreAll(const std::function<bool()>& persist)
{
    try {
        // A failure here ends the whole operation before persist, so a half-gathered grid layout
        // is not written out.
        if (gridView_) SaveGridView(gridView_, gridStorageKey_);
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Podczas zapisu parametrów okna wystąpił błąd o treści:"), error);
        return false;
    }
    bool ok = true;
    try {
        // A failing saver is milder than a failing grid: it shows no message and persist still
        // runs, but the result becomes false.
        if (propSaver_) propSaver_->save();
    } catch (const std::exception&) {
        ok = false;
    }
    try {
        if (!persist()) ok = false;
    } catch (const std::exception&) {
        ok = false;
    }
    return ok;
}

bool TZxStorage::LoadGridView(GridView* View, const QString& Key)
{
    if (!storage_ || !View || Key.isEmpty() || !storage_->hasKey(Key)) return false;
    const QString k = sectionKey(Key);
    const TZxPropertyStore& s = *storage_;

    const QByteArray layout = s.readBinary(k + QStringLiteral("cxgrid"));
    // Presence is tested rather than content, so a value that exists but is empty counts as
    // damaged. This comes before the options below, so when it throws none of them has been
    // changed.
    if (s.hasValue(k + QStringLiteral("cxgrid"))) applyColumnLayout(View, layout);

    // Each option is applied only when its value exists, so one missing from the store leaves the
    // view's current setting.
    if (s.hasValue(k + QStringLiteral("RowAutoHeight")))
        View->setCellAutoHeight(s.readBool(k + QStringLiteral("RowAutoHeight")));
    if (s.hasValue(k + QStringLiteral("MultiSelect")))
        View->setMultiSelect(s.readBool(k + QStringLiteral("MultiSelect")));
    if (s.hasValue(k + QStringLiteral("InvertSelect")))
        View->setInvertSelect(s.readBool(k + QStringLiteral("InvertSelect")));
    if (s.hasValue(k + QStringLiteral("ShowGrid"))) {
        const int lines = s.readInteger(k + QStringLiteral("ShowGrid"), 1);
        if (lines >= int(widgets::GridLines::None) && lines <= int(widgets::GridLines::Both))
            View->setGridLines(widgets::GridLines(lines));
    }
    if (s.hasValue(k + QStringLiteral("GridOddStyle")))
        if (auto* style =
                findNamed<widgets::GridStyle>(View, s.readString(k + QStringLiteral("GridOddStyle"))))
            View->setContentOddStyle(style);
    // The preview is cleared first because a stored empty name means none. It also stays off when
    // the named column no longer exists.
    if (s.hasValue(k + QStringLiteral("Preview"))) {
        View->setPreviewColumn(nullptr);
        View->setPreviewVisible(false);
        if (auto* column = findNamed<GridViewColumn>(View, s.readString(k + QStringLiteral("Preview")))) {
            View->setPreviewColumn(column);
            View->setPreviewVisible(true);
        }
    }
    if (s.hasValue(k + QStringLiteral("Group_Footers_Mode"))) {
        const int mode = s.readInteger(k + QStringLiteral("Group_Footers_Mode"), 1);
        if (mode >= int(widgets::GridGroupFooters::Off) && mode <= int(widgets::GridGroupFooters::Always))
            View->setGroupFooters(widgets::GridGroupFooters(mode));
    }
    if (s.hasValue(k + QStringLiteral("GrpAlwaysExpanded")))
        View->setGroupsAlwaysExpanded(s.readBool(k + QStringLiteral("GrpAlwaysExpanded")));
    if (s.hasValue(k + QStringLiteral("FocusedColumnIndex"))) {
        // The focus is kept as a column index, not a name, and -1 stands for no focused column,
        // which leaves the current focus alone.
        const int focused = s.readInteger(k + QStringLiteral("FocusedColumnIndex"), -1);
        if (focused != -1)
            if (GridViewColumn* column = View->column(focused)) View->setFocusedColumn(column);
    }

    // A reference, so the assignments change the view's own parameters. There is no hasValue test
    // here: values missing from the store overwrite the current ones with whatever the store's
    // readers return for them.
    TZxcxViewSearchParams& search = View->searchParams();
    search.Text = s.readString(k + QStringLiteral("GvSearchLastPhrase"));
    search.FromNext = s.readBool(k + QStringLiteral("GvSearchContinue"));
    search.Up = s.readBool(k + QStringLiteral("GvSearchSearchUp"));
    search.IgnoreCase = s.readBool(k + QStringLiteral("GvSearchIgnorecase"));
    search.AddPercentStart = s.readBool(k + QStringLiteral("GvSearchAddAtBegin"));
    search.AddPercentEnd = s.readBool(k + QStringLiteral("GvSearchAddAtEnd"));
    return true;
}

bool TZxStorage::SaveGridView(GridView* View, const QString& Key)
{
    if (!storage_ || !View || Key.isEmpty()) return false;
    const QString k = sectionKey(Key);
    TZxPropertyStore& s = *storage_;

    s.writeBinary(k + QStringLiteral("cxgrid"), columnLayout(View));
    s.writeBool(k + QStringLiteral("RowAutoHeight"), View->cellAutoHeight());
    s.writeBool(k + QStringLiteral("MultiSelect"), View->multiSelect());
    s.writeBool(k + QStringLiteral("InvertSelect"), View->invertSelect());
    s.writeInteger(k + QStringLiteral("ShowGrid"), int(View->gridLines()));
    // Written only while one is set; a stale name would bring back an old colouring.
    const widgets::GridStyle* odd = View->contentOddStyle();
    if (odd && !odd->objectName().isEmpty())
        s.writeString(k + QStringLiteral("GridOddStyle"), odd->objectName());
    else
        s.deleteKey(k + QStringLiteral("GridOddStyle"));
    // A preview column set but switched off counts as none, or it would show on loading.
    const GridViewColumn* preview = View->previewVisible() ? View->previewColumn() : nullptr;
    // An empty name is written instead of deleting the value, so that loading finds it and
    // switches off a preview the window has by design.
    s.writeString(k + QStringLiteral("Preview"), preview ? preview->objectName() : QString());
    s.writeInteger(k + QStringLiteral("Group_Footers_Mode"), int(View->groupFooters()));
    s.writeBool(k + QStringLiteral("GrpAlwaysExpanded"), View->groupsAlwaysExpanded());
    const GridViewColumn* focused = View->focusedColumn();
    s.writeInteger(k + QStringLiteral("FocusedColumnIndex"), focused ? focused->index() : -1);

    const TZxcxViewSearchParams& search = View->searchParams();
    s.writeString(k + QStringLiteral("GvSearchLastPhrase"), search.Text);
    s.writeBool(k + QStringLiteral("GvSearchContinue"), search.FromNext);
    s.writeBool(k + QStringLiteral("GvSearchSearchUp"), search.Up);
    s.writeBool(k + QStringLiteral("GvSearchIgnorecase"), search.IgnoreCase);
    s.writeBool(k + QStringLiteral("GvSearchAddAtBegin"), search.AddPercentStart);
    s.writeBool(k + QStringLiteral("GvSearchAddAtEnd"), search.AddPercentEnd);
    // LoadGridView does not read this number back; the layout block is judged by its own version
    // field.
    s.writeInteger(k + QStringLiteral("GridVersion"), GridVersion);
    return true;
}

bool TZxStorage::LoadPropSaver()
{
    if (!propSaver_ || !storage_) return false;
    try {
        propSaver_->load();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray TZxStorage::ReadStream(const QString& Key) const
{
    // The key is used as given, without an added backslash. An empty result may mean no store as
    // well as no data.
    return storage_ ? storage_->readBinary(Key) : QByteArray();
}

void TZxStorage::WriteStream(const QString& Key, const QByteArray& Stream)
{
    // Without a store the data is dropped and the caller gets no sign of it.
    if (storage_) storage_->writeBinary(Key, Stream);
}
