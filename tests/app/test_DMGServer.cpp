// The global data module on a fresh location: lookups through the currency and
// shareholder tables (a lookup of a calculated name included), the calculated
// names and income sums, and the display texts of its fields.
#include "app/DMGServer.h"

#include "app/TableCatalogue.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DMGTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dmg = std::make_unique<TDMG>();
        dmg->Open(tmp.sub(QStringLiteral("global")), tmp.sub(QStringLiteral("priv")), true);
    }
    // Writes through the connection, past the module's datasets, so the tests insert their rows
    // before they open the tables.
    void exec(const QString& sql)
    {
        db::Statement st(dmg->dbGlobal.connection(), sql);
        st.exec();
    }
    // Trimming removes the leading blanks a number mask leaves. Where a blank is itself the point,
    // as in "Anna ", the test reads asString() instead.
    static QString text(db::Dataset& ds, const char* field)
    {
        return ds.fieldByName(QLatin1String(field)).displayText().trimmed();
    }

    // Declared before the module, so the folder is removed after the module has been destroyed.
    zotest::TempDir tmp;
    std::unique_ptr<TDMG> dmg;
};

TEST_F(DMGTest, LookupsAndCalculatedFields)
{
    exec(QStringLiteral(
        "INSERT INTO D00010QZ (ID, KOD, NAZWA) VALUES (1, 'EUR', 'euro'), (2, 'USD', 'dolar')"));
    exec(QStringLiteral("INSERT INTO D00006QZ (ID, KODWALUTY, KURS) VALUES (1, 'USD', 4), (2, 'GBP', 5)"));
    // The missing second name is there for CALCIMIONA, which keeps its separator and gives "Anna
    // ", while CALCNAZWA gives "Anna Nowak" with a single blank.
    exec(QStringLiteral("INSERT INTO D00008QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE, IMIEDRUGIE, DEKLARACJA) "
                        "VALUES (7, 12, 'Nowak', 'Anna', NULL, 1)"));
    exec(QStringLiteral("INSERT INTO D00012QZ (ID, NAZWA) VALUES (3, 'Sklep')"));
    // Points to shareholder 7 and source 3 by ID; the lookups below have to turn these into "Anna
    // Nowak" and "Sklep".
    exec(QStringLiteral("INSERT INTO D00009QZ (ID, ROK, IDWLASCICIELA, IDZRODLA, MIES_START, MIES_KONIEC) "
                        "VALUES (1, 2024, 7, 3, 1, 12)"));
    exec(QStringLiteral(
        "INSERT INTO D00013QZ (ID, M0_PRZYCHOD, M11_PRZYCHOD, M5_KOSZTY) VALUES (1, 1000, 234.5, 10)"));

    // The cast yields null for datasets that are not tables, so queries are skipped here and
    // opened where they are needed.
    for (db::Dataset* ds : dmg->DataSets()) {
        if (auto* t = dynamic_cast<db::Table*>(ds)) t->open();
    }
    db::Table& kursy = dmg->tblGlobalDLGTabelaKursow;
    EXPECT_EQ(text(kursy, "CALCNAZWA"), QString()); // GBP is not in the currency table
    // The table opens on GBP although that row has the higher ID, so its order is not by ID and
    // USD comes last.
    kursy.last();
    EXPECT_EQ(text(kursy, "CALCNAZWA"), QStringLiteral("dolar"));

    db::Table& udz = dmg->tblGlobalUdzialowiec;
    EXPECT_EQ(udz.fieldByName(QStringLiteral("CALCNAZWA")).asString(), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(udz.fieldByName(QStringLiteral("CALCIMIONA")).asString(), QStringLiteral("Anna "));
    EXPECT_EQ(text(udz, "NUMER"), QStringLiteral("000012"));
    EXPECT_EQ(text(udz, "DEKLARACJA"), QStringLiteral("PIT-5L"));

    dmg->tblGlobalUdzialy.open();
    EXPECT_EQ(text(dmg->tblGlobalUdzialy, "Zrodlo"), QStringLiteral("Sklep"));
    // The looked-up field is itself calculated in the shareholder table, so this works only if
    // that table fills CALCNAZWA for the record found.
    EXPECT_EQ(text(dmg->tblGlobalUdzialy, "UdzialowiecNazwisko"), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(text(dmg->tblGlobalUdzialy, "MIES_START"), QString::fromUtf8("Styczeń"));
    EXPECT_EQ(text(dmg->tblGlobalUdzialy, "MIES_KONIEC"), QString::fromUtf8("Grudzień"));
    dmg->qryUdzialyUzk.open();
    EXPECT_EQ(text(dmg->qryUdzialyUzk, "ZRODLO"), QStringLiteral("Sklep"));

    db::Table& zysk = dmg->tblGlobalZyskZrodelPrzych;
    // 1000 from M0 and 234.5 from M11 add up to 1234.5; the months left NULL count as nothing
    // instead of making the whole sum NULL.
    EXPECT_EQ(text(zysk, "CalcPrzychody"), QStringLiteral("1 234,50"));
    EXPECT_DOUBLE_EQ(zysk.fieldByName(QStringLiteral("CalcKoszty")).asDouble(), 10.0);
}

TEST_F(DMGTest, DisplayTexts)
{
    // Only T is shown: both N and NULL must give an empty text.
    exec(QStringLiteral(
        "INSERT INTO D00007QZ (ID, NAZWA, AKT) VALUES (1, 'a', 'T'), (2, 'b', 'N'), (3, 'c', NULL)"));
    // A DEKLARACJA of 0 and a NULL one both read PIT-5, against PIT-5L for the 1 in the test
    // above.
    exec(QStringLiteral("INSERT INTO D00008QZ (ID, NUMER, DEKLARACJA) VALUES (1, 1, 0), (2, 2, NULL)"));
    exec(QStringLiteral("INSERT INTO D00005QZ (ID, DOLNYPROG, STAWKA) VALUES (1, 85528, 18)"));
    exec(QStringLiteral(
        "INSERT INTO D00009QZ (ID, ROK, IDWLASCICIELA, IDZRODLA, MIES_START) VALUES (1, 2024, 1, 1, NULL)"));
    // The texts stand in the dataset's record order, one for each record, so a missing or extra
    // row fails the comparison as well as a wrong text.
    const struct
    {
        db::Dataset* ds;
        const char* field;
        QStringList texts;
    } cases[] = {
        {&dmg->tblGlobalRodzajeKursow, "AKT", {QStringLiteral("T"), QString(), QString()}},
        {&dmg->tblGlobalDLGUdzialowiec, "DEKLARACJA", {QStringLiteral("PIT-5"), QStringLiteral("PIT-5")}},
        {&dmg->tblGlobalStawkiPod, "DOLNYPROG", {QStringLiteral("85 528,00")}},
        {&dmg->tblGlobalStawkiPod, "STAWKA", {QStringLiteral("18,00")}},
        {&dmg->qryDLGUdzialyUzk, "MIES_START", {QString()}},
    };
    for (const auto& c : cases) {
        c.ds->open();
        QStringList got;
        for (c.ds->first(); !c.ds->eof(); c.ds->next())
            got << text(*c.ds, c.field);
        EXPECT_EQ(got, c.texts) << c.ds->name().toStdString() << "." << c.field;
    }
}

} // namespace
