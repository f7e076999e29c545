// The PIT-5 and PIT-5L tables of a global location written before they held the
// positions: brought to the catalogue, each gets them, and position 4 turns from
// a date into the month text the declaration writes, the stored rows kept.
#include "FirmLocationFixture.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <gtest/gtest.h>

namespace {

struct DawnaTabela
{
    const char* tabela;
    int wersja;         // the catalogue version the location was left at
    const char* kwota1; // the two amounts the list sums, present then
    const char* kwota2;
    std::vector<const char*> nowePola;
};

class PitKatalog : public zotest::FirmLocationTest, public testing::WithParamInterface<DawnaTabela>
{
};

} // namespace

TEST_P(PitKatalog, OlderTableGetsItsPositionsAndTextPeriod)
{
    const DawnaTabela& c = GetParam();
    const QString tabela = QLatin1String(c.tabela);
    db::Database global(QStringLiteral("dbGlobalPitKatalog"), QStringLiteral("ssnFirm"));
    global.setFolder(temp.sub(QStringLiteral("global")));
    global.open(true);
    BringToCatalogue(global, LocationKind::Global);
    // The table as the older version declared it: the ids, a date POZ_4 and the two summed amounts.
    db::TableDef dawna = *Catalogue(LocationKind::Global).table(tabela);
    const QStringList zostaja = {QStringLiteral("IDWLASCICIELA"), QStringLiteral("ROKID"),
                                 QStringLiteral("MIESIACID"),     QStringLiteral("WERSJA"),
                                 QStringLiteral("POZ_4"),         QLatin1String(c.kwota1),
                                 QLatin1String(c.kwota2)};
    QList<db::FieldDef> pola;
    for (const db::FieldDef& f : dawna.fields)
        if (zostaja.contains(f.name.toUpper())) pola << f;
    dawna.fields = pola;
    dawna.fields[dawna.fieldIndex(QStringLiteral("POZ_4"))].type = db::FieldType::Date;
    dawna.indexes.clear();
    db::Connection& conn = global.connection();
    conn.exec(QStringLiteral("DROP TABLE ") + tabela);
    conn.exec(db::createTableSql(dawna));
    conn.exec(QStringLiteral("INSERT INTO %1 (IDWLASCICIELA, ROKID, MIESIACID, WERSJA, POZ_4, %2, %3) "
                             "VALUES (1, 2024, 3, 1, '2024-03-01 00:00:00', 120, 5), "
                             "(1, 2024, 4, 1, '04 - 2024', 80, NULL)")
                  .arg(tabela, QLatin1String(c.kwota1), QLatin1String(c.kwota2)));
    conn.exec(QStringLiteral("INSERT OR REPLACE INTO zo_meta (name, value) VALUES ('version', '%1')")
                  .arg(c.wersja));

    BringToCatalogue(global, LocationKind::Global);

    const db::TableDef teraz = db::readTableDef(global, tabela);
    EXPECT_EQ(Catalogue(LocationKind::Global).table(tabela)->field(QStringLiteral("POZ_4"))->type,
              db::FieldType::String);
    for (const char* poz : c.nowePola)
        EXPECT_NE(teraz.field(QLatin1String(poz)), nullptr) << poz;
    EXPECT_NE(db::readTableDef(global, QStringLiteral("D00016QZ")).field(QStringLiteral("POZ_112")), nullptr);
    db::Statement st(conn, QStringLiteral("SELECT group_concat(MIESIACID || ':' || POZ_4 || ':' || %1, ' ') "
                                          "FROM (SELECT * FROM %2 ORDER BY MIESIACID)")
                               .arg(QLatin1String(c.kwota1), tabela));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("3:03 - 2024:120.0 4:04 - 2024:80.0"));
    EXPECT_EQ(db::recordedVersion(global), kCatalogueVersion);
}

INSTANTIATE_TEST_SUITE_P(
    Tabele, PitKatalog,
    testing::Values(
        DawnaTabela{
            "D00019QZ", 5, "POZ_62", "POZ_63", {"POZ_1", "POZ_44", "POZ_108_1", "POZ_124_3", "POZ_149"}},
        DawnaTabela{"D00018QZ",
                    6,
                    "POZ_41",
                    "POZ_42",
                    {"POZ_1", "POZ_8", "POZ_27", "POZ_34", "POZ_43", "POZ_78", "POZ_81"}}),
    [](const testing::TestParamInfo<DawnaTabela>& info) { return std::string(info.param.tabela); });
