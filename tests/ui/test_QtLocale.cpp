// Qt's own texts in Polish after the start-up set-up (which the test main runs as
// the program does), while what the program stores and exports keeps its forms:
// a date written to a table, an amount in an export file.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/QtLocale.h"
#include "support/TempDir.h"
#include "ui/GridExport.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Checks the two sides of the Polish set-up: Qt's own texts are translated, while stored values
// keep a form that does not depend on the locale. The second test writes one record through a
// table, reads it back with plain SQL, and then exports the same fields as display text. The
// difference between the two results shows where formatting comes in.
TEST(QtLocale, QtsOwnTextsArePolish)
{
    EXPECT_EQ(QLocale().language(), QLocale::Polish);
    QCalendarWidget calendar;
    // The standalone form is the nominative "kwiecień", not the genitive "kwietnia" that is used
    // within a date.
    EXPECT_EQ(calendar.locale().standaloneMonthName(4), QStringLiteral("kwiecień"));

    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The locale checks above need no translation file, so they run before the test can be
    // skipped.
    if (!QFile::exists(dir + QStringLiteral("/qtbase_pl.qm")))
        GTEST_SKIP() << "Qt's Polish translations are not installed (qt6-translations-l10n)";
    EXPECT_TRUE(sys::installQtPolish());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
}

TEST(QtLocale, StoredAndExportedValuesKeepTheirForms)
{
    // Without a Polish locale the checks below would prove nothing, since a point as decimal mark
    // would be expected anyway.
    ASSERT_EQ(QLocale().language(), QLocale::Polish);
    zotest::TempDir tmp;
    db::Schema schema{1};
    db::TableDef def;
    def.name = QStringLiteral("ZAPISY");
    def.fields = {{QStringLiteral("ID"), db::FieldType::Integer, 0, false},
                  {QStringLiteral("DATA"), db::FieldType::Date, 0, false},
                  {QStringLiteral("KWOTA"), db::FieldType::Money, 0, false}};
    def.primaryKey = {QStringLiteral("ID")};
    schema.add(def);
    db::Database database(QStringLiteral("dbLocale"), QStringLiteral("ssnLocale"));
    database.setFolder(tmp.path() + QStringLiteral("/rok"));
    // The database is given the schema's address, so the schema is declared first and outlives it.
    // The table is opened only after bringToVersion has run.
    database.setSchema(&schema);
    database.open(true);
    db::bringToVersion(database, schema);

    db::Table table;
    table.setDatabaseName(QStringLiteral("dbLocale"));
    table.setTableName(QStringLiteral("ZAPISY"));
    table.open();
    table.append();
    table.fieldByName(QStringLiteral("ID")).setAsInt(1);
    table.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 4, 5));
    table.fieldByName(QStringLiteral("KWOTA")).setAsDouble(1234567.5);
    table.post();

    // Reading by SQL goes round the fields' display formatting. The date comes back with a zero
    // time, and the amount with a point and no grouping.
    db::Statement st(database.connection(), QStringLiteral("SELECT DATA, CAST(KWOTA AS TEXT) FROM ZAPISY"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("2026-04-05 00:00:00"));
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("1234567.5"));

    db::Field& kwota = table.fieldByName(QStringLiteral("KWOTA"));
    // The comma and the point in the pattern stand for the grouping and decimal marks, so
    // 1234567.5 is shown as 1 234 567,50.
    kwota.setDisplayFormat(QStringLiteral("#,##0.00"));
    TGridExportTable exported;
    exported.columns = {{QStringLiteral("DATA"), QStringLiteral("Data")},
                        {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), Qt::AlignRight, true}};
    // The row carries both the display texts and the raw values. The text file is expected to hold
    // the display texts, separated by tabs, with \r\n after the last line too.
    exported.rows = {{false,
                      0,
                      {table.fieldByName(QStringLiteral("DATA")).displayText(), kwota.displayText()},
                      {table.fieldByName(QStringLiteral("DATA")).value(), kwota.value()}}};
    const QString path = tmp.path() + QStringLiteral("/zapisy.txt");
    ExportGridToText(exported, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("Data\tKwota\r\n05-04-2026\t1 234 567,50\r\n"));
    table.close();
}

} // namespace
