// The PIT-5 table of a global location written before it held the positions:
// brought to the catalogue, it gets them, and position 4 turns from a date into
// the month text the declaration writes, the stored rows kept.
#include "FirmLocationFixture.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <gtest/gtest.h>

class PitKatalog : public zotest::FirmLocationTest
{
};

TEST_F(PitKatalog, OlderPit5TableGetsItsPositionsAndTextPeriod)
{
    db::Database global(QStringLiteral("dbGlobalPitKatalog"), QStringLiteral("ssnFirm"));
    global.setFolder(temp.sub(QStringLiteral("global")));
    global.open(true);
    BringToCatalogue(global, LocationKind::Global);
    // The table as version 5 declared it: the ids, a date POZ_4 and the two summed amounts.
    db::TableDef dawna = *Catalogue(LocationKind::Global).table(QStringLiteral("D00019QZ"));
    QList<db::FieldDef> pola;
    for (const db::FieldDef& f : dawna.fields)
        if (QStringList{"IDWLASCICIELA", "ROKID", "MIESIACID", "WERSJA", "POZ_4", "POZ_62", "POZ_63"}
                .contains(f.name.toUpper()))
            pola << f;
    dawna.fields = pola;
    dawna.fields[dawna.fieldIndex(QStringLiteral("POZ_4"))].type = db::FieldType::Date;
    dawna.indexes.clear();
    db::Connection& c = global.connection();
    c.exec(QStringLiteral("DROP TABLE D00019QZ"));
    c.exec(db::createTableSql(dawna));
    c.exec(QStringLiteral(
        "INSERT INTO D00019QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA, POZ_4, POZ_62, POZ_63) "
        "VALUES (1, 2024, 3, 14, '2024-03-01 00:00:00', 120, 5), "
        "(1, 2024, 4, 14, '04 - 2024', 80, NULL)"));
    c.exec(QStringLiteral("INSERT OR REPLACE INTO zo_meta (name, value) VALUES ('version', '5')"));

    BringToCatalogue(global, LocationKind::Global);

    const db::TableDef teraz = db::readTableDef(global, QStringLiteral("D00019QZ"));
    EXPECT_EQ(Catalogue(LocationKind::Global)
                  .table(QStringLiteral("D00019QZ"))
                  ->field(QStringLiteral("POZ_4"))
                  ->type,
              db::FieldType::String);
    for (const char* poz : {"POZ_1", "POZ_44", "POZ_108_1", "POZ_124_3", "POZ_149"})
        EXPECT_NE(teraz.field(QLatin1String(poz)), nullptr) << poz;
    EXPECT_NE(db::readTableDef(global, QStringLiteral("D00016QZ")).field(QStringLiteral("POZ_112")), nullptr);
    db::Statement st(c, QStringLiteral("SELECT group_concat(MIESIACID || ':' || POZ_4 || ':' || POZ_62, ' ') "
                                       "FROM (SELECT * FROM D00019QZ ORDER BY MIESIACID)"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("3:03 - 2024:120.0 4:04 - 2024:80.0"));
    EXPECT_EQ(db::recordedVersion(global), kCatalogueVersion);
}
