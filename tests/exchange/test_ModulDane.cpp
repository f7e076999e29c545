// A sibling module's data on folders made for the test: whether the import may
// start (the registry's module entries, the firm's folder), and the grids the
// selection window shows of each module, with their keys, parents and what
// the acceptance reads, per payroll data generation.
#include "app/DataPaths.h"
#include "app/ZoRegistry.h"
#include "exchange/Eksport.h"
#include "exchange/ModulDane.h"
#include "exchange/ModulWH.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Reads sibling modules' tables through WczytajSiatki and checks the grids that come back, after
// checking when a module counts as installed. SetUp gives the modules registry entries and points
// the global DataDir at a temporary folder. A test then builds a small module database with
// lokacja, or with OpenMagazynWH for a warehouse's own data, and loads it. klucze reduces a grid
// to its keys in row order, so selection and sorting are compared in one step.
class ModulDaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.sub(QStringLiteral("suite"));
        for (TZoModule m : {mWH, mWX, mYW, mFA}) {
            reg.SetEntry(m, ekRootPath, root);
            reg.SetEntry(m, ekNetFileDir, dir.sub(QStringLiteral("net")));
        }
        oldDataDir = DataDir;
        DataDir = root; // the warehouse folders are found below the data root
    }
    void TearDown() override
    {
        // The database goes first, while its folder still exists; dir is removed only when the
        // fixture itself is destroyed.
        baza.reset();
        DataDir = oldDataDir;
    }

    // Opens (making it) a location and runs the statements.
    db::Database& lokacja(const QString& folder, const QStringList& sql)
    {
        QDir().mkpath(folder);
        // The new database is constructed before the assignment destroys the former one, so the
        // counter in the name keeps the two apart. The reference returned below is good only until
        // the next call, which replaces baza.
        baza = std::make_unique<db::Database>(QStringLiteral("dbTestModul%1").arg(++n), QStringLiteral("ssnTestModul"));
        baza->setFolder(folder);
        baza->open(true);
        for (const QString& s : sql)
            baza->connection().exec(s);
        return *baza;
    }

    static QStringList klucze(const TSiatkaWyboru& s)
    {
        QStringList k;
        for (const TWierszWyboru& w : s.Wiersze)
            k << w.Klucz;
        return k;
    }

    zotest::TempDir dir;
    QString root, oldDataDir;
    TZoRegistry reg;
    std::unique_ptr<db::Database> baza;
    int n = 0;
};

TEST_F(ModulDaneTest, InstallationIsToldByRegistryAndFirmFolder)
{
    // The registry entries from SetUp are complete, so this refusal comes from the firm's folder,
    // which does not exist yet. An empty answer, as after the mkpath, means the import may start.
    EXPECT_EQ(SprawdzInstalacjeModulu(reg, 4, 1),
              QStringLiteral("Moduł \"%1\" nie jest zainstalowany w bieżącej firmie.").arg(QStringLiteral("Kasa i Bank")));
    QDir().mkpath(FolderModulu(root, 1, 4));
    EXPECT_EQ(SprawdzInstalacjeModulu(reg, 4, 1), QString());
    // The firm's folder is still there, yet a blank net path alone brings the other message.
    reg.SetEntry(mWX, ekNetFileDir, QString());
    EXPECT_EQ(SprawdzInstalacjeModulu(reg, 4, 1),
              QStringLiteral("Moduł \"%1\" nie jest zainstalowany w systemie.").arg(QStringLiteral("Kasa i Bank")));
    // Module 5 has no firm folder in this test, and the system message still wins, so the registry
    // is asked before the folder.
    reg.SetEntry(mYW, ekRootPath, QString());
    EXPECT_TRUE(SprawdzInstalacjeModulu(reg, 5, 1).endsWith(QStringLiteral("nie jest zainstalowany w systemie.")));
}

TEST_F(ModulDaneTest, CashGridKeysByIdInDateOrderAndReadsCancelAndBooked)
{
    db::Database& wx = lokacja(
        FolderModulu(root, 1, 4),
        {QStringLiteral("create table KPKW (ID INT, NUMER TEXT, DATA TEXT, KWOTA REAL, CZYZAKSIEGOWANY INT, "
                        "CZYANULOWANY INT)"),
         QStringLiteral("insert into KPKW values (1, 'KP/2', '2024-03-02 00:00:00', 10, 0, 0), "
                        "(2, 'KP/1', '2024-03-01 00:00:00', 20.5, 1, 0), (3, 'KW/1', '2024-03-01 00:00:00', -5, "
                        "NULL, 1)")});
    QList<services::Finding> bledy;
    const QList<TSiatkaWyboru> s = WczytajSiatki(4, wx, 1, 1, bledy);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].Nazwa, QStringLiteral("WXKpKw"));
    // Rows went in as 1, 2, 3; 2 and 3 share 1 March and 1 is of 2 March, so date order gives 2,
    // 3, 1.
    EXPECT_EQ(klucze(s[0]), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    const TWierszWyboru& kp1 = s[0].Wiersze[0];
    EXPECT_EQ(kp1.Teksty.value(0), QStringLiteral("KP/1"));
    EXPECT_EQ(kp1.Teksty.value(1), QStringLiteral("01-03-2024"));
    EXPECT_EQ(kp1.Teksty.value(2), QStringLiteral("20.50"));
    EXPECT_EQ(kp1.Teksty.value(3), QString()); // a column the table lacks shows blank
    // With iZaks = 1 the booked KP/1 is refused and the unbooked KP/2 passes. KW/1 is refused even
    // with a null filter, so the cancelled flag counts whatever the user filters by.
    TZoFiltr niezaks;
    niezaks.iZaks = 1;
    EXPECT_FALSE(AkceptujRekord(s[0].Rodzaj, &niezaks, kp1.Rekord, false));
    EXPECT_FALSE(AkceptujRekord(s[0].Rodzaj, nullptr, s[0].Wiersze[1].Rekord, false)); // cancelled
    EXPECT_TRUE(AkceptujRekord(s[0].Rodzaj, &niezaks, s[0].Wiersze[2].Rekord, false));
    EXPECT_TRUE(bledy.isEmpty());
}

TEST_F(ModulDaneTest, PayrollContractsFollowTheDataGeneration)
{
    // Contract 11 is in department 7 in F0002Y&W but in 8 in FZlec, bill 5 belongs to contract 11
    // and bill 6 to contract 10. These differences show which table a generation was read from.
    const QStringList wspolne{
        QStringLiteral("create table \"F0004Y&W\" (ID INT, NUMER INT, NAZWAGRUPY TEXT)"),
        QStringLiteral("insert into \"F0004Y&W\" values (7, 1, 'Produkcja')"),
        QStringLiteral("create table \"F0001Y&W\" (ID INT, ROK INT, MIESIAC INT, DZIAL INT, ZAKSIEGOWANE TEXT)"),
        QStringLiteral("insert into \"F0001Y&W\" values (1, 2024, 3, 7, 'N'), (2, 2024, 13, 7, 't')"),
        QStringLiteral("create table \"F0002Y&W\" (ID INT, DZIAL INT, MANYRACH INT, NUMERRACHUNKU TEXT, "
                       "NUMERRACHUNKUUSER TEXT, DATARACHUNKU TEXT, ZAKSIEGOWANE TEXT)"),
        QStringLiteral("insert into \"F0002Y&W\" values (10, 7, 0, 'R1', 'U1', '2024-03-10 00:00:00', 'N'), "
                       "(11, 7, 1, 'R2', 'U2', '2024-03-11 00:00:00', 'N')"),
        QStringLiteral("create table FRach_YW (ID INT, IDUMOWY INT, NUMERRACHUNKUUSER TEXT, DATARACHUNKU TEXT, "
                       "ZAKSIEGOWANE TEXT)"),
        QStringLiteral("insert into FRach_YW values (5, 11, 'B5', '2024-03-20 00:00:00', 'T'), "
                       "(6, 10, 'B6', '2024-03-21 00:00:00', 'N')"),
        QStringLiteral("create table FZlec (ID INT, DZIAL INT, NUMERUMOWY TEXT)"),
        QStringLiteral("insert into FZlec values (10, 7, 'U/10'), (11, 8, 'U/11')"),
    };
    struct Case
    {
        int wariant;
        QStringList klucze;
        QStringList numery; // "Nr rachunku"
    } cases[] = {
        {1, {"10", "11"}, {"R1", "R2"}},
        // Contracts with one bill as they are, each bill of a many-bill contract by itself.
        {2, {"10", "1000005"}, {"U1", "B5"}},
        // Every bill with its contract.
        {3, {"5", "6"}, {"B5", "B6"}},
    };
    int firma = 1;
    for (const Case& c : cases) {
        // Each case gets a firm folder of its own, 1 to 3, because the create table statements
        // would meet existing tables in a folder used before. Firm 9 below keeps clear of them in
        // the same way.
        db::Database& yw = lokacja(FolderModulu(root, firma++, 5), wspolne);
        QList<services::Finding> bledy;
        const QList<TSiatkaWyboru> s = WczytajSiatki(5, yw, c.wariant, 1, bledy);
        ASSERT_EQ(s.size(), 3);
        EXPECT_EQ(s[0].Nazwa, QStringLiteral("YWDzialy"));
        EXPECT_FALSE(s[0].Dokumenty);
        EXPECT_EQ(klucze(s[0]), QStringList{QStringLiteral("7")});
        const TSiatkaWyboru& etaty = s[1];
        EXPECT_EQ(etaty.Rodzic, QStringLiteral("YWDzialy"));
        ASSERT_EQ(etaty.Wiersze.size(), 2);
        EXPECT_EQ(etaty.Wiersze[0].Rodzic, QStringLiteral("7"));
        // A payroll row has only a year and a month, so its date is the first of the month: 2024
        // and 3 give 2024-03-01. Month 13 gives no date, but the row is still listed, with
        // DataBledna set.
        EXPECT_EQ(etaty.Wiersze[0].Rekord.Data.date(), QDate(2024, 3, 1));
        EXPECT_TRUE(etaty.Wiersze[1].DataBledna); // month 13
        EXPECT_FALSE(etaty.Wiersze[1].Rekord.Data.isValid());

        const TSiatkaWyboru& zl = s[2];
        QStringList numery;
        for (const TWierszWyboru& w : zl.Wiersze)
            numery << w.Teksty.value(5);
        // In generation 2 contract 10 has MANYRACH 0 and stays one row, so its bill 6 is left out.
        // Contract 11 has 1 and is replaced by its bill 5, keyed 1000000 + 5 = 1000005, which
        // keeps it apart from a contract with id 5.
        EXPECT_EQ(klucze(zl), c.klucze) << c.wariant;
        EXPECT_EQ(numery, c.numery) << c.wariant;
    }
    // Generation 3: the booked flag and the department come from bill and contract.
    db::Database& yw = lokacja(FolderModulu(root, 9, 5), wspolne);
    QList<services::Finding> bledy;
    const TSiatkaWyboru zl = WczytajSiatki(5, yw, 3, 1, bledy)[2];
    // Bill 5 is booked 'T' and hangs on contract 11, whose FZlec row names department 8. F0004Y&W
    // has no such department, so a row's parent key may name one that the first grid does not
    // list.
    EXPECT_EQ(zl.Wiersze[0].Rekord.Zaksiegowany.toString(), QStringLiteral("T"));
    EXPECT_EQ(zl.Wiersze[1].Rodzic, QStringLiteral("7"));
    EXPECT_EQ(zl.Wiersze[0].Rodzic, QStringLiteral("8"));
}

TEST_F(ModulDaneTest, WarehouseDocumentsOfEveryWarehouseAndAMissingOneIsTold)
{
    {
        QString msg;
        // Opening the warehouse also makes its tables, since FAKTURY is filled below without being
        // created here. The block drops this handle before WczytajSiatki reads the same warehouse.
        auto mag = OpenMagazynWH(root, 1, 1, msg, QStringLiteral("ssnTestModul"), true);
        ASSERT_TRUE(mag) << msg.toStdString();
        mag->connection().exec(QStringLiteral(
            "insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, ZAKSIEGOWANO) values "
            "(1, 'F/1', '2024-03-01 10:30:00', 'F', 0), (2, 'P/1', '2024-03-02 00:00:00', 'P', 1)"));
    }
    db::Database& wh = lokacja(FolderModulu(root, 1, 3),
                               {QStringLiteral("create table MAGAZYN (NUMER INT, NAZWA TEXT)"),
                                QStringLiteral("insert into MAGAZYN values (2, 'Hurtownia'), (1, 'Sklep')")});
    QList<services::Finding> bledy;
    const QList<TSiatkaWyboru> s = WczytajSiatki(3, wh, 1, 1, bledy);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(klucze(s[0]), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The key joins the warehouse's number with the document's ID, because each warehouse has its
    // own database and IDs may repeat between them.
    EXPECT_EQ(klucze(s[1]), (QStringList{KluczDokumentuWH(1, 1), KluczDokumentuWH(1, 2)}));
    EXPECT_EQ(s[1].Wiersze[0].Teksty.value(0), QStringLiteral("1")); // the warehouse's number
    EXPECT_EQ(s[1].Wiersze[0].Rekord.Rodzaj, QStringLiteral("F"));
    EXPECT_EQ(s[1].Wiersze[0].Rekord.Data, QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
    // Warehouse 2 is listed in MAGAZYN but has no data folder. Its row stays in the first grid,
    // and the failure becomes one finding instead of stopping the documents of warehouse 1.
    ASSERT_EQ(bledy.size(), 1);
    EXPECT_EQ(bledy[0].text, QStringLiteral("Brak dostępu do danych magazynu nr 2."));
    EXPECT_EQ(bledy[0].detail, QStringLiteral("UM_0393"));
}

} // namespace
