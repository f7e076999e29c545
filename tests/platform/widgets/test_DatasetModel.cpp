// The dataset model: consistent for Qt's model tester through every change a
// dataset goes through (over a table and a memory table), display texts through
// formats and text handlers, the cursor followed, and silence while the dataset's
// controls are disabled.
#include "platform/widgets/DatasetModel.h"

#include "DataFixture.h"
#include "platform/sys/Format.h"
#include "support/gui/GuiInput.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using widgets::DatasetModel;

namespace {

// Collects what the model tester reports instead of letting it print.
class TesterMessages
{
public:
    // The message handler is global to the process, so the earlier one is kept and put back by the
    // destructor.
    TesterMessages() { previous_ = qInstallMessageHandler(&TesterMessages::handle); }
    ~TesterMessages() { qInstallMessageHandler(previous_); }
    // The handler is a plain function pointer with no object behind it, so the texts go to a
    // static list. It outlives each collector and has to be cleared before use.
    static QStringList& list()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The category may be null and is checked first. Messages of other categories are dropped
        // while the collector is installed.
        if (type != QtDebugMsg && context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            list() << text;
    }
    QtMessageHandler previous_;
};

// Adds to the database fixture one run of dataset changes, written against the base Dataset, so
// the same steps serve a stored table and a memory table.
class DatasetModelTest : public wtest::DataTest
{
protected:
    // Every change a list window's dataset sees, checked by the tester after each.
    void exercise(db::Dataset& ds, DatasetModel& model)
    {
        // Installed before the tester is created, so that nothing it reports from its construction
        // on is lost.
        TesterMessages messages;
        TesterMessages::list().clear();
        // In Warning mode a broken rule becomes a log message that the collector catches, rather
        // than the end of the program; the check on the list at the end turns it into a test
        // failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // The values are thrown away: what counts is that each cell can be read in the state
        // reached, including a half-filled new row and a closed dataset.
        const auto touchAll = [&] {
            for (int r = 0; r < model.rowCount(); ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    model.data(model.index(r, c));
        };
        ds.last();
        ds.append();
        ds.fieldByName(QStringLiteral("ID")).setAsInt(99);
        ds.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Nowe"));
        touchAll();
        ds.post();
        ds.first();
        ds.edit();
        ds.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Zmienione"));
        ds.cancel();
        // An insert given up at once makes a row appear and vanish again without a post.
        ds.insert();
        ds.cancel();
        ds.remove();
        // The filter takes out rows with low ids and its removal brings them back, so the row
        // count both falls and rises.
        ds.setFilter(QStringLiteral("ID > 2"));
        ds.setFiltered(true);
        touchAll();
        ds.setFiltered(false);
        ds.close();
        touchAll();
        ds.open();
        touchAll();
        EXPECT_TRUE(TesterMessages::list().isEmpty()) << TesterMessages::list().join(u'\n').toStdString();
    }
};

TEST_F(DatasetModelTest, ConsistentForTheModelTesterOverATableAndAMemoryTable)
{
    addKonta(5);
    const auto table = openTable();
    const auto mem = memTable(5);
    for (db::Dataset* ds : std::initializer_list<db::Dataset*>{table.get(), mem.get()}) {
        // A new source and model for each dataset, with the model declared last so that it is
        // destroyed before the source it uses.
        db::DataSource source(ds);
        DatasetModel model;
        model.setDataSource(&source);
        exercise(*ds, model);
        EXPECT_EQ(model.rowCount(), ds->recordCount()) << ds->name().toStdString();
    }
}

TEST_F(DatasetModelTest, CellsShowTheFieldsDisplayTexts)
{
    addKonta(3);
    const auto table = openTable();
    table->fieldByName(QStringLiteral("KWOTA")).setDisplayFormat(QStringLiteral("### ##0.00"));
    // The handler replaces the display text and leaves the stored name as it was.
    table->fieldByName(QStringLiteral("NAZWA")).onGetText = [](const db::Field& f, QString& text, bool) {
        text = f.asString().toUpper();
    };
    db::DataSource source(table.get());
    DatasetModel model;
    model.setDataSource(&source);
    QList<widgets::GridColumn> columns;
    // BRAK is no field of the table; its column still counts, and its cells read blank.
    for (const char* name : {"NUMER", "NAZWA", "KWOTA", "DATA", "BRAK"}) {
        columns << widgets::GridColumn();
        columns.last().fieldName = QString::fromLatin1(name);
    }
    // Just the first column gets a title; the others fall back to the field name, as the header of
    // column 1 shows.
    columns[0].title = QStringLiteral("Numer konta");
    model.setColumns(columns);

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QStringLiteral("Numer konta"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QStringLiteral("NAZWA"));
    // Row 1 is id 2, so its day is 2 % 9 + 1 = 3. Row 2 is id 3 with 3 * 10.5 = 31.5, and its text
    // is built by formatFloat so that the separators agree.
    const struct
    {
        int row, column;
        QString text;
    } cells[] = {{0, 0, QStringLiteral("101")},
                 {1, 1, QStringLiteral("KONTO 2")},
                 {2, 2, sys::formatFloat(QStringLiteral("### ##0.00"), 31.5)},
                 {1, 3, QStringLiteral("03-03-2024")},
                 {0, 4, QString()}};
    for (const auto& c : cells)
        EXPECT_EQ(model.data(model.index(c.row, c.column)).toString(), c.text) << c.row << "," << c.column;
    // The mask leaves out the vertical flag that may come with the alignment.
    EXPECT_EQ(model.data(model.index(2, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(1, 0), DatasetModel::ValueRole).toString(), QStringLiteral("102"));
    EXPECT_EQ(table->recNo(), 1) << "reading cells never moves the cursor";
}

TEST_F(DatasetModelTest, FollowsTheCursorAndShowsTheEditState)
{
    const auto mem = memTable(4);
    db::DataSource source(mem.get());
    DatasetModel model;
    QList<int> told;
    // Set before the data source, so that the row reported on binding is recorded too; it is the 0
    // expected first in the list.
    model.onCurrentRowChanged = [&](int row) { told << row; };
    model.setDataSource(&source);
    // Created after the binding, so a reset caused by that is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    mem->setRecNo(3);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QString());
    mem->edit();
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("I"));
    mem->cancel();
    mem->last();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), 0);
    EXPECT_EQ(told.last(), 3);
    EXPECT_EQ(resets.count(), 1) << "only the cancel re-read the rows";

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    mem->edit();
    mem->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Inna"));
    // Entering the edit state changes no cell, so the single signal comes from the new value and
    // names its row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("Inna"));
}

TEST_F(DatasetModelTest, SilentWhileTheControlsAreDisabledThenOneReset)
{
    const auto mem = memTable(5);
    db::DataSource source(mem.get());
    DatasetModel model;
    model.setDataSource(&source);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);

    // Disabled twice on purpose: the calls nest, and the model may speak again only after as many
    // enableControls calls.
    mem->disableControls();
    mem->disableControls();
    for (mem->first(); !mem->eof(); mem->next()) {
        mem->edit();
        mem->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("X"));
        mem->post();
    }
    mem->last();
    // The dataset now has 4 rows while the model still reports 5. Lowering the count without a
    // signal would break Qt's contract with the view.
    mem->remove();
    EXPECT_EQ(model.rowCount(), 5) << "the model keeps the rows it told the view";
    EXPECT_FALSE(model.data(model.index(4, 0)).isValid()) << "a row the dataset no longer has reads blank";
    mem->enableControls();
    // The first enableControls only lowers the nesting, so nothing may be heard yet.
    EXPECT_EQ(resets.count() + changed.count() + headers.count(), 0);
    mem->enableControls();
    // One reset stands for the five edits and the removal together.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changed.count() + headers.count(), 0);
    EXPECT_EQ(model.rowCount(), 4);
    // The cursor moved while the model was silent, so the reset must bring the current row up to
    // date as well.
    EXPECT_EQ(model.currentRow(), mem->currentRow());
}

} // namespace
