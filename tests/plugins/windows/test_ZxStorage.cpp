// The layout storage of a window: a grid layout saved to a settings file comes
// back whole on a window built as designed; stored layouts of an older form,
// damaged ones and missing files; and the per-user way, which checks its set-up
// and then never reads or writes.
#include "plugins/windows/ZxStorage.h"

#include "platform/widgets/GridView.h"
#include "plugins/ZxPropertyStore.h"
#include "services/Services.h"
#include "support/TempDir.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using widgets::GridEditorKind;
using widgets::GridGroupFooters;
using widgets::GridLines;
using widgets::GridSortOrder;
using widgets::GridStyle;
using widgets::GridSummaryKind;
using widgets::GridView;

namespace {

// The stored values of the view sit under this path; the tests append a name to reach one, such as
// "\GridVersion" or "\cxgrid".
const QString kKey = QStringLiteral("\\grid\\cxgvMain");

// A window as designed: four columns, two row styles, a store and its storage.
struct Window
{
    // Parent of the view, styles, store and storage below, which are plain pointers and are not
    // deleted here. Two Windows share no objects, so a layout can pass from one to the other only
    // through a file.
    QWidget widget;
    GridView* view;
    GridStyle* odd;
    TZxPropertyStore* store;
    TZxStorage* storage;

    // With withNewColumn the window gets a fifth column, UWAGI, which a layout saved from the
    // four-column form knows nothing of.
    explicit Window(bool withNewColumn = false)
    {
        view = new GridView(&widget);
        view->setObjectName(QStringLiteral("cxGvMain"));
        view->addColumn(QStringLiteral("SYMBOL"), QStringLiteral("Symbol"), GridEditorKind::Text,
                        QStringLiteral("cxGvMainSYMBOL"));
        view->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), GridEditorKind::Text,
                        QStringLiteral("cxGvMainNAZWA"));
        view->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridEditorKind::Currency,
                        QStringLiteral("cxGvMainKWOTA"));
        view->addColumn(QStringLiteral("OPIS"), QStringLiteral("Opis"), GridEditorKind::Text,
                        QStringLiteral("cxGvMainOPIS"));
        if (withNewColumn)
            view->addColumn(QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), GridEditorKind::Text,
                            QStringLiteral("cxGvMainUWAGI"));
        // One width for all columns, so that any other width found later comes from rearrange(), a
        // test or a loaded file.
        for (int i = 0; i < view->columnCount(); ++i)
            view->column(i)->setWidth(80);
        new GridStyle(&widget, QStringLiteral("cxsGRContentEven"));
        odd = new GridStyle(&widget, QStringLiteral("cxsGRContentOdd"));
        store = new TZxPropertyStore(&widget);
        store->setObjectName(QStringLiteral("RSStorage"));
        storage = new TZxStorage(&widget);
        storage->setObjectName(QStringLiteral("ZxStorage"));
        // The storage needs its store, view and key before it can save or load a file; one without
        // them answers false to both, as MissingFilesAndKeysLeaveTheWindowAsItIs shows.
        storage->setStorage(store);
        storage->setGridView(view);
        storage->setGridStorageKey(kKey);
    }
    widgets::GridViewColumn* col(const char* field) const
    {
        return view->columnByFieldName(QString::fromLatin1(field));
    }
};

// Everything the storage keeps of a view, in one comparable text.
QString layoutOf(const GridView* v)
{
    // Columns are written in the order the view holds them, so comparing two texts compares the
    // column order too.
    QStringList parts;
    for (int i = 0; i < v->columnCount(); ++i) {
        const auto* c = v->column(i);
        parts << QStringLiteral("%1 vis=%2 w=%3 al=%4 sort=%5/%6 grp=%7 sum=%8")
                     .arg(c->fieldName())
                     .arg(c->isVisible())
                     .arg(c->width())
                     .arg(int(c->alignment()))
                     .arg(int(c->sortOrder()))
                     .arg(c->sortIndex())
                     .arg(c->groupIndex())
                     .arg(int(c->summaryKind()));
    }
    // The view hands out its search parameters for writing, hence the cast; they are only read
    // here.
    const TZxcxViewSearchParams& p = const_cast<GridView*>(v)->searchParams();
    // Styles and columns are written by object name, because two windows hold different objects
    // and their pointers would never match. One that is not set gives an empty text.
    parts << QStringLiteral(
                 "footer=%1 box=%2 lines=%3 multi=%4 invert=%5 auto=%6 odd=%7 preview=%8/%9 gf=%10 "
                 "exp=%11 focus=%12")
                 .arg(v->footerVisible())
                 .arg(v->groupByBoxVisible())
                 .arg(int(v->gridLines()))
                 .arg(v->multiSelect())
                 .arg(v->invertSelect())
                 .arg(v->cellAutoHeight())
                 .arg(v->contentOddStyle() ? v->contentOddStyle()->objectName() : QString())
                 .arg(v->previewColumn() ? v->previewColumn()->objectName() : QString())
                 .arg(v->previewVisible())
                 .arg(int(v->groupFooters()))
                 .arg(v->groupsAlwaysExpanded())
                 .arg(v->focusedColumn() ? v->focusedColumn()->objectName() : QString());
    parts << QStringLiteral("search=%1 %2%3%4%5%6")
                 .arg(p.Text)
                 .arg(p.FromNext)
                 .arg(p.Up)
                 .arg(p.IgnoreCase)
                 .arg(p.AddPercentStart)
                 .arg(p.AddPercentEnd);
    return parts.join(QLatin1Char('\n'));
}

// What the user might have changed in a window before closing it.
void rearrange(Window& w)
{
    // Works on the designed state and moves each kind of setting that layoutOf() prints. A setting
    // added to layoutOf() should be changed here too, or the round trip would compare two
    // untouched defaults.
    GridView* v = w.view;
    w.col("OPIS")->setVisible(false);
    w.col("NAZWA")->setWidth(211);
    w.col("SYMBOL")->setAlignment(Qt::AlignRight);
    // Two columns are sorted, in opposite directions, so that the sort index matters as well as
    // the direction.
    w.col("KWOTA")->setSortOrder(GridSortOrder::Descending);
    w.col("NAZWA")->setSortOrder(GridSortOrder::Ascending);
    v->groupBy(w.col("SYMBOL"), true);
    w.col("KWOTA")->setSummaryKind(GridSummaryKind::Sum);
    v->setFooterVisible(true);
    v->setGroupByBoxVisible(true);
    v->setGridLines(GridLines::Vertical);
    v->setMultiSelect(true);
    v->setInvertSelect(true);
    v->setCellAutoHeight(true);
    v->setContentOddStyle(w.odd);
    // The preview column is the one hidden above: being hidden and being the preview are stored
    // separately and both must come back.
    v->setPreviewColumn(w.col("OPIS"));
    v->setPreviewVisible(true);
    v->setGroupFooters(GridGroupFooters::Always);
    v->setGroupsAlwaysExpanded(true);
    v->setFocusedColumn(w.col("KWOTA"));
    // The values are assigned by position, so they depend on the order of the struct's members.
    // One flag stays false so that the flags are not all alike.
    v->searchParams() = {true, QStringLiteral("kow%"), true, true, false, true};
}

class ZxStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes the place of the real message box, so no test stops at a dialog. Each message is
        // kept as "caption|text" and must carry the warning icon; a test that expects silence
        // checks that boxes is empty.
        services::ui().messageBox = [this](const services::MessageRequest& r) {
            boxes.push_back(r.caption + QLatin1Char('|') + r.text);
            EXPECT_EQ(r.icon, services::MessageIcon::Warning);
            return mrOk;
        };
    }
    // The handler holds a pointer to this fixture, so it must be gone from the global services
    // before the fixture is destroyed.
    void TearDown() override { services::ui() = {}; }

    // Must stay above file, whose initial value reads its path.
    zotest::TempDir dir;
    // No test makes the nested folders itself, yet saving here is expected to succeed.
    QString file = dir.path() + QStringLiteral("/Profiles/jan/QZ/wzorce.zxs");
    QStringList boxes;
};

} // namespace

TEST_F(ZxStorageTest, ASavedLayoutComesBackWholeOnAWindowBuiltAsDesigned)
{
    Window first;
    rearrange(first);
    ASSERT_TRUE(first.storage->SaveSettingsToFile(file));
    // The version a current save writes; the old-layout test uses a missing one and 515 as older
    // forms.
    EXPECT_EQ(first.store->readInteger(kKey + QStringLiteral("\\GridVersion")), 516);

    Window second;
    const QString designed = layoutOf(second.view);
    // Guards the comparison below: if rearrange() changed nothing, equal layouts would prove
    // nothing.
    ASSERT_NE(designed, layoutOf(first.view));
    ASSERT_TRUE(second.storage->LoadSettingsFromFile(file));
    EXPECT_EQ(layoutOf(second.view), layoutOf(first.view));
    EXPECT_TRUE(boxes.isEmpty());

    // Saved again unchanged, the file holds the same.
    TZxPropertyStore before;
    // Read before the next save overwrites the file; afterwards the old content could not be
    // compared.
    ASSERT_TRUE(before.loadFromFile(file));
    ASSERT_TRUE(second.storage->SaveSettingsToFile(file));
    TZxPropertyStore after;
    ASSERT_TRUE(after.loadFromFile(file));
    EXPECT_EQ(after.saveToBytes(), before.saveToBytes());
}

TEST_F(ZxStorageTest, OptionsGoneSinceTheLastSaveAreStoredAsNone)
{
    Window w;
    rearrange(w);
    ASSERT_TRUE(w.storage->SaveSettingsToFile(file));
    // The store still holds the values of the first save, so the second one has to remove or
    // overwrite them, not merely skip what is no longer set.
    w.view->setContentOddStyle(nullptr);
    w.view->setPreviewVisible(false); // the column stays set, but nothing is shown
    ASSERT_TRUE(w.storage->SaveSettingsToFile(file));
    // The two options are stored differently: a missing odd style leaves no value at all, while a
    // preview that is not shown leaves an empty text.
    EXPECT_FALSE(w.store->hasValue(kKey + QStringLiteral("\\GridOddStyle")));
    EXPECT_TRUE(w.store->hasValue(kKey + QStringLiteral("\\Preview")));
    // The default "?" tells a stored empty text from a missing value, which would return "?".
    EXPECT_EQ(w.store->readString(kKey + QStringLiteral("\\Preview"), QStringLiteral("?")), QString());

    Window again;
    // Set before loading, so that the last check can tell "left alone" from "cleared".
    again.view->setContentOddStyle(again.odd);
    ASSERT_TRUE(again.storage->LoadSettingsFromFile(file));
    EXPECT_FALSE(again.view->previewVisible());
    EXPECT_EQ(again.view->previewColumn(), nullptr);
    EXPECT_EQ(again.view->contentOddStyle(), again.odd); // no name stored: left as it is
}

TEST_F(ZxStorageTest, AnOldLayoutLoadsByColumnNameAndLeavesNewColumnsAsDesigned)
{
    Window old;
    rearrange(old);
    ASSERT_TRUE(old.storage->SaveGridView(old.view, kKey));
    // An older file: no version, and a column the window no longer defines.
    old.store->deleteKey(kKey + QStringLiteral("\\GridVersion"));
    // Added after the first save, then saved under a second key. Only the column data is copied
    // back below, so the values under kKey stay without a version while their columns include
    // STARE.
    auto* gone = old.view->addColumn(QStringLiteral("STARE"), QString(), GridEditorKind::Text,
                                     QStringLiteral("cxGvMainSTARE"));
    gone->setWidth(5);
    ASSERT_TRUE(old.storage->SaveGridView(old.view, kKey + QStringLiteral("2")));
    old.store->writeBinary(kKey + QStringLiteral("\\cxgrid"),
                           old.store->readBinary(kKey + QStringLiteral("2\\cxgrid")));
    // Here -1 means that no version is written. It has to come first: the store is shared by both
    // rounds, and once 515 is written it stays.
    for (const int version : {-1, 515}) {
        if (version >= 0) old.store->writeInteger(kKey + QStringLiteral("\\GridVersion"), version);
        ASSERT_TRUE(old.store->saveToFile(file));

        Window now(true);
        // A width other than the common 80, so the check below sees whether loading touched a
        // column the file does not name.
        now.col("UWAGI")->setWidth(44);
        ASSERT_TRUE(now.storage->LoadSettingsFromFile(file)) << version;
        // Four designed columns and UWAGI: the stored STARE is passed over, not created.
        EXPECT_EQ(now.view->columnCount(), 5);
        EXPECT_EQ(now.view->columnByFieldName(QStringLiteral("STARE")), nullptr);
        EXPECT_EQ(now.col("UWAGI")->width(), 44);
        EXPECT_TRUE(now.col("UWAGI")->isVisible());
        EXPECT_EQ(now.col("NAZWA")->width(), 211);
        EXPECT_FALSE(now.col("OPIS")->isVisible());
        EXPECT_EQ(now.view->groupedColumns(), QList<widgets::GridViewColumn*>{now.col("SYMBOL")});
        EXPECT_EQ(now.col("KWOTA")->sortOrder(), GridSortOrder::Descending);
    }
}

TEST_F(ZxStorageTest, MissingFilesAndKeysLeaveTheWindowAsItIs)
{
    Window w;
    // Moves the window off its plain state, so a load that wrongly reset the sorting would show in
    // the final comparison.
    w.col("KWOTA")->setSortOrder(GridSortOrder::Ascending);
    const QString designed = layoutOf(w.view);
    // Nothing has been saved yet in this test, so the file does not exist; an empty path is
    // refused in the same way.
    EXPECT_FALSE(w.storage->LoadSettingsFromFile(file));
    EXPECT_FALSE(w.storage->LoadSettingsFromFile(QString()));

    // A settings file of another window: nothing under this key.
    TZxPropertyStore other;
    other.writeInteger(QStringLiteral("\\grid\\dekrety\\GridVersion"), 516);
    ASSERT_TRUE(other.saveToFile(file));
    // True means that the file could be read, not that it held a layout; LoadGridView() is the
    // call that reports the missing key.
    EXPECT_TRUE(w.storage->LoadSettingsFromFile(file));
    EXPECT_FALSE(w.storage->LoadGridView(w.view, kKey));
    EXPECT_EQ(layoutOf(w.view), designed);

    // Has neither store, view nor key. The file exists by now, so the refusal comes from the
    // set-up and not from the path.
    TZxStorage bare;
    EXPECT_FALSE(bare.LoadSettingsFromFile(file));
    EXPECT_FALSE(bare.SaveSettingsToFile(file));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ZxStorageTest, ADamagedColumnLayoutIsReportedAndTheWindowKeepsItsLayout)
{
    Window w;
    // The length is given because the data contains a zero byte, at which a QByteArray made from
    // the bare text would end after four.
    w.store->writeBinary(kKey + QStringLiteral("\\cxgrid"), QByteArray("\x5A\x58\x47\x4C\x00\x01", 6));
    // A sound option beside the damaged columns. The unchanged layout at the end shows that it is
    // not applied either.
    w.store->writeBool(kKey + QStringLiteral("\\MultiSelect"), true);
    ASSERT_TRUE(w.store->saveToFile(file));

    Window again;
    const QString designed = layoutOf(again.view);
    // The damage is told to the user by a message box; the return value still says that the file
    // was read.
    EXPECT_TRUE(again.storage->LoadSettingsFromFile(file));
    // Must stop the test on failure, as the next line reads the first message.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Błąd|Podczas odczytu parametrów okna wystąpił błąd o treści:\r\r"
                                       "\"Zapisany układ kolumn tabeli jest uszkodzony.\""));
    EXPECT_EQ(layoutOf(again.view), designed);
}

TEST_F(ZxStorageTest, AFailedWriteKeepsThePreviousFile)
{
    Window w;
    ASSERT_TRUE(w.storage->SaveSettingsToFile(file));
    w.col("NAZWA")->setWidth(300);
    // The existing settings file is used here as if it were a folder, so nothing can be created
    // below it and the write must fail.
    EXPECT_FALSE(w.storage->SaveSettingsToFile(file + QStringLiteral("/nie/folder.zxs")));
    Window again;
    ASSERT_TRUE(again.storage->LoadSettingsFromFile(file));
    EXPECT_EQ(again.col("NAZWA")->width(), 80);
}

TEST_F(ZxStorageTest, ThePerUserWayChecksItsSetUpAndNeverReadsOrWrites)
{
    Window w;
    struct Case
    {
        std::function<void(TZxStorage&)> change;
        const char* error;
    };
    // The order of this table is the order in which the storage makes its checks; a new check
    // belongs at its place in the sequence.
    const std::vector<Case> cases = {
        {[](TZxStorage&) {}, "\"Transaction\" must have a value."},
        {[](TZxStorage& s) { s.setUserSettingsTableName({}); },
         "\"UserSettingsTableName\" must have a value."},
        {[](TZxStorage& s) { s.setUserSettingsTableGenerator({}); },
         "\"UserSettingsTableGenerator\" must have a value."},
        {[](TZxStorage& s) { s.setBlobTableName({}); }, "\"BlobTableName\" must have a value."},
        {[](TZxStorage& s) { s.setBlobTableGenerator({}); }, "\"BlobTableGenerator\" must have a value."},
    };
    QObject transaction;
    // Round i empties the name under test and those after it, while earlier ones keep their
    // defaults. In round 2 the connection and the settings table name are in place and the last
    // three names are empty, so the generator must be the one reported.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TZxStorage s;
        // Round 0 alone has no connection, which is the "Transaction" the first message speaks of.
        if (i > 0) s.setConnection(&transaction);
        // Every name before the one under test is left empty too: the first check wins.
        for (std::size_t j = i; j < cases.size(); ++j)
            cases[j].change(s);
        try {
            // The failure after it is reached only when nothing was thrown.
            s.LoadSettings(1, 2);
            ADD_FAILURE() << i;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), cases[i].error);
        }
    }

    {
        // Lives only in this block, so that its destruction can be seen from outside.
        QObject connection;
        w.storage->setConnection(&connection);
        rearrange(w);
        // With the set-up complete nothing is thrown, but the answer is still false. The user and
        // settings type are remembered all the same.
        EXPECT_FALSE(w.storage->LoadSettings(7, 3));
        EXPECT_EQ(w.storage->userId(), 7);
        EXPECT_EQ(w.storage->settingsType(), 3);
        EXPECT_FALSE(w.storage->SaveSettings(7, 3, true));
        EXPECT_FALSE(w.storage->DeleteUserSettings(7, 3, true));
    }
    // The destroyed connection is cleared from the component.
    EXPECT_EQ(w.storage->connection(), nullptr);
    // With the connection gone the storage is back in the state of round 0 and throws again,
    // instead of using a dead object.
    EXPECT_THROW(w.storage->LoadSettings(7, 3), std::runtime_error);
    EXPECT_TRUE(boxes.isEmpty());
}
