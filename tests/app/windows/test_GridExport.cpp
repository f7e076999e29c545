// Grid export to a text file: which columns and titles each way of calling it
// writes, the dialog and the closing message, cancelling, and a file that
// cannot be written (the dataset is restored all the same).
#include "app/windows/GridExport.h"

#include "platform/db/MemTable.h"
#include "platform/widgets/DatasetModel.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// Exports a small in-memory dataset through both export functions and compares the resulting file
// character by character. The fixture supplies three records and a grid description; each test
// queues the user's answers first, then calls the export, then looks at the file, the messages and
// the state of the dataset. Whether the export succeeds or throws, the dataset must be back on its
// record with its controls enabled.
class GridExportTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        rows.addField(QStringLiteral("NUMER"), db::FieldType::String, 20);
        db::Field& nazwa = rows.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
        rows.addField(QStringLiteral("KWOTA"), db::FieldType::Float);
        // Makes the display text differ from the stored one: finding ŁÓDŹ in the file, where Łódź
        // was stored, proves that the export takes the display text.
        nazwa.onGetText = [](const db::Field& f, QString& text, bool) { text = f.asString().toUpper(); };
        rows.open();
        const struct
        {
            const char* numer;
            const char* nazwa;
            double kwota;
        } data[] = {{"201", "Łódź", 1.5}, {"300", "Kraków", -2}, {"990", "", 0}};
        for (const auto& d : data) {
            rows.append();
            rows.fieldByName(QStringLiteral("NUMER")).setAsString(QString::fromUtf8(d.numer));
            rows.fieldByName(QStringLiteral("NAZWA")).setAsString(QString::fromUtf8(d.nazwa));
            rows.fieldByName(QStringLiteral("KWOTA")).setAsDouble(d.kwota);
            rows.post();
        }
        // The middle of three records, so an export that leaves the dataset on the first or last
        // one is noticed.
        rows.setRecNo(2);
    }

    // Opened without text translation, so the \r\n line ends are compared as written. The marker
    // for an unreadable file keeps it distinct from an empty one.
    QString readFile(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
        return QString::fromUtf8(f.readAll());
    }

    // A grid: number, a hidden amount, the name, and an untitled column whose field
    // the dataset lacks.
    const QList<widgets::GridColumn> columns = {
        {QStringLiteral("NUMER"), QStringLiteral("Numer"), 0, true},
        {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 0, false},
        {QStringLiteral("NAZWA"), QStringLiteral("Nazwa konta"), 0, true},
        {QStringLiteral("OPIS"), QString(), 0, true},
    };
    zotest::TempDir tmp;
    db::MemTable rows;
};

TEST_F(GridExportTest, HeaderAndColumnsByTheWayItIsCalled)
{
    const QString path = tmp.path() + QStringLiteral("/plan.TXT");
    const struct
    {
        const char* what;
        QStringList fieldNames;
        QStringList captions;
        bool visibleOnly;
        // A tab follows each cell, the last one included, and \r\n ends each line. A column whose
        // field is missing gives an empty cell only when the whole grid is exported; in the listed
        // and visible-only cases its title stays in the header while the records have one cell
        // fewer.
        const char* expected;
    } cases[] = {
        {"every column, hidden ones and missing fields included; an untitled one by its field",
         {},
         {},
         false,
         "Numer\tKwota\tNazwa konta\tOPIS\t\r\n"
         "201\t1,5\tŁÓDŹ\t\t\r\n"
         "300\t-2\tKRAKÓW\t\t\r\n"
         "990\t0\t\t\t\r\n"},
        {"listed fields with captions; names the dataset lacks are left out of the records",
         {QStringLiteral("KWOTA"), QStringLiteral("BRAK"), QStringLiteral("NUMER")},
         {QStringLiteral("Kwota"), QStringLiteral("Brak"), QStringLiteral("Konto")},
         false,
         "Kwota\tBrak\tKonto\t\r\n"
         "1,5\t201\t\r\n"
         "-2\t300\t\r\n"
         "0\t990\t\r\n"},
        {"listed fields without captions",
         {QStringLiteral("NUMER")},
         {},
         false,
         "NUMER\t\r\n201\t\r\n300\t\r\n990\t\r\n"},
        {"the visible columns with their titles",
         {},
         {},
         true,
         "Numer\tNazwa konta\tOPIS\t\r\n"
         "201\tŁÓDŹ\t\r\n"
         "300\tKRAKÓW\t\r\n"
         "990\t\t\r\n"},
    };
    // The cases share one path, so each export must replace the previous content entirely.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both answers are queued before the call, because the file dialog and the closing message
        // come up inside it.
        dialogs.answerFile(path);
        dialogs.answer(mrOk);
        const QString written =
            c.visibleOnly
                ? ExportGridColumnsToText(rows, columns, QStringLiteral("Plan.txt"))
                : ExportGridToText(rows, columns, QStringLiteral("Plan.txt"), c.fieldNames, c.captions);
        EXPECT_EQ(written, path);
        EXPECT_EQ(readFile(path), QString::fromUtf8(c.expected));
        EXPECT_EQ(rows.recNo(), 2) << "the dataset keeps its record";
        EXPECT_FALSE(rows.controlsDisabled());
    }
    // Asserted rather than expected, since back() on an empty list is undefined.
    ASSERT_FALSE(dialogs.fileRequests().empty());
    const widgets::FileRequest& request = dialogs.fileRequests().back();
    EXPECT_EQ(request.caption, QStringLiteral("Eksport do zbioru tekstowego"));
    EXPECT_EQ(request.fileName, QStringLiteral("Plan.txt"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("TXT"));
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Eksport do zbioru \"%1\" zakończony.").arg(path));
    EXPECT_EQ(dialogs.messages().back().request.icon, widgets::MessageIcon::Information);
}

// An amount is written as the grid shows it, through its display format, not as
// the bare number it holds.
TEST_F(GridExportTest, AmountsAreWrittenInTheirDisplayFormat)
{
    // Set for this test only: 1.5 now comes out as 1,50, where the table above has 1,5.
    rows.fieldByName(QStringLiteral("KWOTA")).setDisplayFormat(QStringLiteral("###########0.00"));
    const QString path = tmp.path() + QStringLiteral("/kwoty.TXT");
    dialogs.answerFile(path);
    dialogs.answer(mrOk);
    // No captions are passed, so the header is the field name KWOTA and not the grid's title
    // Kwota.
    ASSERT_EQ(ExportGridToText(rows, columns, QStringLiteral("Kwoty.txt"), {QStringLiteral("KWOTA")}), path);
    EXPECT_EQ(readFile(path), QStringLiteral("KWOTA\t\r\n1,50\t\r\n-2,00\t\r\n0,00\t\r\n"));
}

TEST_F(GridExportTest, CancelWritesNothing)
{
    // An empty file name plays the cancelled dialog. No message answer is queued, as none may be
    // shown.
    dialogs.answerFile(QString());
    EXPECT_EQ(ExportGridToText(rows, columns, QStringLiteral("Plan.txt")), QString());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}

TEST_F(GridExportTest, AFileThatCannotBeWrittenThrowsAndRestoresTheDataset)
{
    // The folders in this path are never created, so the file cannot be opened for writing.
    dialogs.answerFile(tmp.path() + QStringLiteral("/brak/katalogu/plan.txt"));
    EXPECT_THROW(ExportGridToText(rows, columns, QStringLiteral("Plan.txt")), std::runtime_error);
    // The exception has already left the export, so the record and the controls must have been
    // restored on the way out.
    EXPECT_EQ(rows.recNo(), 2);
    EXPECT_FALSE(rows.controlsDisabled());
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
