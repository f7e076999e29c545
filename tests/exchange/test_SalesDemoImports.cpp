// The demo suite's material for the two imports of other modules' posted work:
// its sample sales file and its fixed-asset folder enter the demo year.
#include "DemoSessionFixture.h"
#include "exchange/ImportFA.h"
#include "exchange/SprzedazJXXml.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "plugins/ZxAPI.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

qint64 rows(db::Database& d, const QString& sql)
{
    db::Statement st(d.connection(), sql);
    return st.step() ? st.int64(0) : -1;
}

class SalesDemoImportsTest : public DemoSessionTest
{
};

TEST_F(SalesDemoImportsTest, TheSampleSalesFileAndTheFixedAssetNotesEnterTheDemoYear)
{
    db::Database& rok = DM->dbFirmRok;
    const qint64 before = rows(rok, QStringLiteral("select count(*) from R00006QZ"));

    // The sample file, as our own writer made it, imports whole.
    const QString file = demo.root + QStringLiteral("/Przyklady/SprzedazJX.xml");
    ASSERT_TRUE(QFileInfo(file).isFile());
    const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
    ASSERT_EQ(doc->LoadFromFile(file, false), 0);
    db::Dataset& docs = *doc->GetDocuments();
    for (docs.first(); !docs.eof(); docs.next())
        doc->AddSelected(docs.fieldByName(QStringLiteral("NUMER_KOLEJNY")).asInt());
    TDM_Import_JX_XML jx(rok);
    jx.SetDocument(doc.get());
    jx.Tryb = TJXTryb::Dodaj;
    jx.Import();
    QStringList lines;
    for (const AccountReportLine& l : jx.Raport)
        lines << l.text;
    ASSERT_EQ(jx.Zapisane.size(), 2) << lines.join(u'\n').toStdString();
    // On the demo customers' accounts, in the demo's sales register, balanced.
    EXPECT_EQ(rows(rok, QStringLiteral("select count(*) from R00030QZ v join R00019QZ r on r.ID = v.IDRODZ join "
                                        "R00006QZ d on d.ID = v.IDDOK where r.NAZWA = 'Sprzedaż krajowa' and "
                                        "d.NUMERDOW like 'FS 10_/04/%'")),
              2);
    EXPECT_EQ(rows(rok, QStringLiteral("select count(*) from R00032QZ z join R00006QZ d on d.ID = z.IDDOK where "
                                        "d.NUMERDOW like 'FS 10_/04/%' and z.KONTOWN in ('201-0001', '201-0002')")),
              4);
    EXPECT_EQ(rows(rok, QStringLiteral("select count(*) from R00015QZ")), 4) << "no contractor is made twice";

    // The fixed-asset notes, into the journal the demo names.
    QString message;
    const std::unique_ptr<db::Database> fa = OpenModuleFA(message);
    ASSERT_TRUE(fa) << message.toStdString();
    const TImportFAWynik w = ImportujPK(*fa, {1, 2, 3}, {1, 2, 3});
    EXPECT_TRUE(w.Odmowy.isEmpty()) << w.Odmowy.join(u'\n').toStdString();
    EXPECT_EQ(w.Zaimportowane, (QList<int>{1, 2, 3}));
    EXPECT_EQ(rows(rok, QStringLiteral("select count(*) from R00006QZ where SYMBOL = 'PK' and KODDEKR = 'EFA'")), 3);
    EXPECT_EQ(rows(rok, QStringLiteral("select count(*) from R00006QZ")), before + 5);
}

} // namespace
