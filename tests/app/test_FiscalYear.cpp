// Building fiscal years from the templates and from another firm's year, the
// entry checks (overlapping years refused), and deleting a year: refused with
// an empty year text and while another process has the year open.
#include "YearSuiteFixture.h"
#include "support/ChildProcess.h"
#include "zoadmin/ChartsOfAccounts.h"

#include <QDir>
#include <QFileInfo>

using namespace zotest;

namespace {

// Builds fiscal years in a suite with two firms, Alfa as 1 and Beta as 2, and checks what lands in
// the new year's database, in the firm's row for it and on disk. A test fills in a spec, passes it
// to makeYear, or to CheckNewRok and BuildFiscalYear when a refusal is expected, and then opens
// the locations to read the result. The deletion tests build on the same fixture and remove a
// finished year. Refused or failed operations are checked for leaving rows and folders as they
// were.
class FiscalYearTest : public YearSuiteTest
{
protected:
    void SetUp() override
    {
        // The base must run first, since the firms are added to the suite it prepares.
        YearSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa"), 1);
        addFirm(QStringLiteral("Beta"), 2);
    }
};

TEST_F(FiscalYearTest, TemplateYearHasTheChartCountersAndItsRow)
{
    // Template 0 makes year 2024 and template 1 makes 2025. The expected sizes come from the chart
    // and the counter list themselves, so the test follows changes to either.
    for (int n : {0, 1}) {
        NewRokSpec s = spec(1, 2024 + n, NewRokSpec::Import::Template);
        s.templateNumber = n;
        s.userId = 7;
        makeYear(s);
        auto year = rokLocation(1, s.rok);
        EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00013QZ")), ChartOfAccounts(n).size());
        EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00016QZ")), IdCounterKinds().size());
        EXPECT_EQ(value(*year, QStringLiteral("select NAZWA from R00013QZ where NUMER = '201'")).toString(),
                  QStringLiteral("Rozrachunki z odbiorcami"));
    }
    auto firmDb = firmLocation(1);
    // count returns the number in the first column of the result, so it also reads plain values:
    // here the ID of the second year built, and below it the user who built the first.
    EXPECT_EQ(count(*firmDb, QStringLiteral("select ID from F00006QZ where ROK = 2025")), 2);
    EXPECT_EQ(count(*firmDb, QStringLiteral("select UZYTID from F00006QZ where ROK = 2024")), 7);
    EXPECT_EQ(value(*firmDb, QStringLiteral("select POCZROKU from F00006QZ where ROK = 2024")).toString(),
              QStringLiteral("2024-01-01 00:00:00"));

    // Without a chart: the base tables only.
    makeYear(spec(1, 2026));
    EXPECT_EQ(count(*rokLocation(1, QStringLiteral("2026")), QStringLiteral("select count(*) from R00013QZ")),
              0);
}

TEST_F(FiscalYearTest, OtherFirmsYearWithoutKartoteki)
{
    makeYear(spec(2, 2024, NewRokSpec::Import::Template));
    {
        auto source = rokLocation(2, QStringLiteral("2024"));
        // Every account gets card links, so finding none after the copy shows that they were
        // cleared and not merely missing in the source.
        exec(*source,
             QStringLiteral("update R00013QZ set IDKART = 5, IDKARTPOZ = 6, KARTOTEKA = 'Kontrahenci'"));
        exec(*source,
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA) values (1, 1, 'Gamma')"));
        exec(*source, QStringLiteral("insert into R00014QZ (ID, OPIS) values (1, 'Opis')"));
        // Four of these parameters must stay behind and DRUZAM must be copied, which shows that
        // the parameters are filtered one by one and not dropped as a whole.
        for (const char* p : {"DATAZAMKNIECIA", "BILANS_ZATW", "OLDRW_START", "OLDRW_FINISH", "DRUZAM"})
            exec(*source, QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, '1')"),
                 {QString::fromLatin1(p)});
    }
    NewRokSpec s = spec(1, 2025, NewRokSpec::Import::OtherFirm);
    s.sourceFirm = 2;
    s.sourceRok = QStringLiteral("2024");
    // Leaves out the contractors and the accounts' links to cards; the accounts themselves are
    // still copied.
    s.kartoteki = false;
    s.opisy = false;
    makeYear(s);

    auto year = rokLocation(1, QStringLiteral("2025"));
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00013QZ")), ChartOfAccounts(0).size());
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00013QZ where IDKART is not null or "
                                          "IDKARTPOZ is not null or KARTOTEKA is not null")),
              0);
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00015QZ")), 0); // dictionaries not taken
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00014QZ")), 0); // descriptions not taken
    // A copied year starts unclosed and without an approved balance; other keys come along.
    EXPECT_EQ(value(*year, QStringLiteral("select group_concat(PARNAME) from R00017QZ")).toString(),
              QStringLiteral("DRUZAM"));
    // The counters are complete in a copied year too, with one row for each kind.
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00016QZ")), IdCounterKinds().size());
}

TEST_F(FiscalYearTest, ASourceYearWithSharedNumbersIsCopiedWithoutTheirUniqueOrder)
{
    makeYear(spec(2, 2024, NewRokSpec::Import::Template));
    {
        // A year of an older catalogue: two contractors share number 1.
        auto source = rokLocation(2, QStringLiteral("2024"));
        // The unique index has to go first, or SQLite would refuse the second contractor with
        // number 1.
        exec(*source, QStringLiteral("drop index R00015QZ__NUMER_UNIQUE"));
        exec(*source,
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA) values (1, 1, 'Gamma'), "
                            "(2, 1, 'Delta')"));
    }
    NewRokSpec s = spec(1, 2025, NewRokSpec::Import::OtherFirm);
    s.sourceFirm = 2;
    s.sourceRok = QStringLiteral("2024");
    s.kartoteki = true;
    makeYear(s);

    auto year = rokLocation(1, QStringLiteral("2025"));
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00015QZ where NUMER = 1")), 2);
    // sqlite_master lists the indexes of a database, so a count of 1 means that the named index
    // exists.
    const auto hasOrder = [&year](const char* name) {
        return count(*year,
                     QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?"),
                     {QString::fromLatin1(name)}) == 1;
    };
    // SQLite cannot build a unique index over duplicate values. Both contractors are kept and
    // their table goes without the index, while other tables still get theirs.
    EXPECT_FALSE(hasOrder("R00015QZ__NUMER_UNIQUE"));
    EXPECT_TRUE(hasOrder("R00013QZ__NUMER_UNIQUE")) << "the chart copied from the source shares no number";
}

TEST_F(FiscalYearTest, SharesEndingInDecemberRunOnThroughTheNewYear)
{
    {
        auto global = location(GlobalFolder(suite->root()), LocationKind::Global);
        // NUMERWSYSTEMIE ties a source to a firm: source 3 belongs to firm 1 and source 4 to firm
        // 2.
        exec(*global,
             QStringLiteral("insert into D00012QZ (ID, NAZWA, NUMERWSYSTEMIE) values (3, 'Alfa', 1)"));
        exec(*global,
             QStringLiteral("insert into D00012QZ (ID, NAZWA, NUMERWSYSTEMIE) values (4, 'Beta', 2)"));
        // The values are ID, year, share, owner, source, first month and last month. For firm 1
        // opening 2025, a share must come from source 3, belong to 2024 and run to month 12, which
        // leaves row 1.
        const QVariantList rows[] = {
            {1, 2024, 0.5, 10, 3, 4, 12}, // carried as 1..12
            {2, 2024, 0.3, 11, 3, 1, 11}, // ends in November: not carried
            {3, 2024, 0.2, 12, 4, 1, 12}, // another firm's source
            {4, 2023, 0.2, 13, 3, 1, 12}, // an earlier year
        };
        for (const QVariantList& r : rows)
            exec(*global,
                 QStringLiteral("insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                                "MIES_KONIEC) values (?, ?, ?, ?, ?, ?, ?)"),
                 r);
    }
    // No import is asked for, so shares are carried forward even into a year built without a
    // source.
    makeYear(spec(1, 2025));
    auto global = location(GlobalFolder(suite->root()), LocationKind::Global);
    db::Statement st(
        global->connection(),
        QStringLiteral("select ID, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, MIES_KONIEC from "
                       "D00009QZ where ROK = 2025"));
    ASSERT_TRUE(st.step());
    // The copy gets the next free ID after 4. It keeps the share, owner and source but starts in
    // month 1, although the original started in month 4.
    EXPECT_EQ(st.int64(0), 5);
    EXPECT_DOUBLE_EQ(st.real(1), 0.5);
    EXPECT_EQ(st.int64(2), 10);
    EXPECT_EQ(st.int64(3), 3);
    EXPECT_EQ(st.int64(4), 1);
    EXPECT_EQ(st.int64(5), 12);
    // A second row would mean that one of the other three shares had been carried as well.
    EXPECT_FALSE(st.step());
}

TEST_F(FiscalYearTest, EntryChecks)
{
    // This is the year that the entries below collide with.
    makeYear(spec(1, 2024));
    auto firmDb = firmLocation(1);
    // Every refusal yields a message and the entry it concerns, so both are compared.
    struct Case
    {
        const char* rok;
        QDateTime start, end;
        NewRokSpec::Import import;
        const char* message;
        RokEntry entry;
    };
    const QDateTime none;
    const auto other = NewRokSpec::Import::OtherFirm;
    const auto plain = NewRokSpec::Import::None;
    // A start on 31 December 2024 or an end on 1 January 2024 falls inside the existing year. The
    // range from 2023 to 2025 has neither end inside it but encloses it, so it needs a check of
    // its own. An end equal to the start is refused, and the last row passes with an empty
    // message.
    const Case cases[] = {
        {"2024", day(2025, 1, 1), day(2025, 12, 31), plain, "Wpisany rok obrachunkowy już istnieje.",
         RokEntry::Rok},
        {"", day(2025, 1, 1), day(2025, 12, 31), plain, "Musisz wypełnić pozycję ROK OBRACHUNKOWY.",
         RokEntry::Rok},
        {"20a5", day(2025, 1, 1), day(2025, 12, 31), plain,
         "Rok obrachunkowy musi być liczbą czterocyfrową od 1900 do 2999.", RokEntry::Rok},
        {"2025", none, day(2025, 12, 31), plain, "Musisz określić początek roku obrachunkowego.",
         RokEntry::PoczRoku},
        {"2025", day(2024, 12, 31), day(2025, 12, 31), plain,
         "Wybrana data początku roku koliduje z innym rokiem obrachunkowym.", RokEntry::PoczRoku},
        {"2025", day(2025, 1, 1), none, plain, "Musisz określić koniec roku obrachunkowego.",
         RokEntry::KoniecRoku},
        {"2023", day(2023, 1, 1), day(2024, 1, 1), plain,
         "Wybrana data końca roku koliduje z innym rokiem obrachunkowym.", RokEntry::KoniecRoku},
        {"2025", day(2025, 1, 1), day(2025, 1, 1), plain,
         "Data końca roku obrachunkowego musi być późniejsza niż początek.", RokEntry::KoniecRoku},
        {"2023", day(2023, 1, 1), day(2025, 12, 31), plain,
         "Wybrane daty roku obejmują inny rok obrachunkowy. Lata obrachunkowe nie mogą na siebie zachodzić.",
         RokEntry::PoczRoku},
        {"2025", day(2025, 1, 1), day(2025, 12, 31), other,
         "Należy wybrać firmę i rok z którego będą importowane dane.", RokEntry::Firma},
        {"2025", day(2025, 1, 1), day(2025, 12, 31), plain, "", RokEntry::None},
    };
    for (const Case& c : cases) {
        NewRokSpec s = spec(1, 2025, c.import);
        s.rok = QString::fromLatin1(c.rok);
        s.poczRoku = c.start;
        s.koniecRoku = c.end;
        const RokCheck check = CheckNewRok(*firmDb, s);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.rok;
        EXPECT_EQ(check.entry, c.entry) << c.rok;
    }
}

TEST_F(FiscalYearTest, TheYearsRowAndFolderComeFromOnePlainYear)
{
    auto firmDb = firmLocation(1);
    const QString refused = QStringLiteral("Rok obrachunkowy musi być liczbą czterocyfrową od 1900 do 2999.");
    // A lenient conversion could read 02024 and +2024 as 2024, and the row and the folder would
    // then disagree on the name. Full-width digits and a blank inside the number are refused as
    // well, and 0999, 1899 and 3000 lie outside the range.
    for (const char* typed : {"02024", "+2024", "0999", "1899", "3000", "２０２４", "20 24"}) {
        NewRokSpec s = spec(1, 2024);
        s.rok = QString::fromUtf8(typed);
        EXPECT_EQ(CheckNewRok(*firmDb, s).message, refused) << typed;
        QString error;
        // Building repeats the entry check, so a caller that skips CheckNewRok gets the same
        // refusal, and no folder is made.
        EXPECT_FALSE(BuildFiscalYear(*firmDb, s, error)) << typed;
        EXPECT_EQ(error, refused) << typed;
        EXPECT_FALSE(QFileInfo::exists(RokFolder(suite->root(), 1, s.rok))) << typed;
    }
    EXPECT_EQ(count(*firmDb, QStringLiteral("select count(*) from F00006QZ")), 0);

    // Blanks around the number are dropped for both; the year opens under its number.
    NewRokSpec s = spec(1, 2024);
    s.rok = QStringLiteral(" 2024 ");
    EXPECT_TRUE(CheckNewRok(*firmDb, s).message.isEmpty());
    firmDb.reset();
    makeYear(s);
    // Reads the stored year itself: the number 2024 without the blanks.
    EXPECT_EQ(count(*firmLocation(1), QStringLiteral("select ROK from F00006QZ")), 2024);
    EXPECT_NO_THROW(rokLocation(1, QStringLiteral("2024")));
    EXPECT_TRUE(QFileInfo::exists(RokFolder(suite->root(), 1, QStringLiteral("2024")) +
                                  QStringLiteral("/data.sqlite")));
}

TEST_F(FiscalYearTest, AMissingTemplateLeavesNothingBehind)
{
    // Template number 1 lives in folder W1, so removing that folder makes the build below fail for
    // lack of its source files.
    QDir(RokTemplateFolder(suite->root(), QStringLiteral("W1"))).removeRecursively();
    NewRokSpec s = spec(1, 2025, NewRokSpec::Import::Template);
    s.templateNumber = 1;
    auto firmDb = firmLocation(1);
    QString error;
    EXPECT_FALSE(BuildFiscalYear(*firmDb, s, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Brak plików w danych wzorcowych roku")));
    // A failed build must leave neither a folder nor a row; either one alone would be a half-made
    // year.
    EXPECT_FALSE(QFileInfo::exists(RokFolder(suite->root(), 1, QStringLiteral("2025"))));
    EXPECT_EQ(count(*firmDb, QStringLiteral("select count(*) from F00006QZ")), 0);
}

// Adds one finished year, 2024 of firm 1, and a remove helper that deletes it with scripted
// answers in place of dialogs.
class DeleteYearTest : public FiscalYearTest
{
protected:
    void SetUp() override
    {
        FiscalYearTest::SetUp();
        makeYear(spec(1, 2024));
        firmDb = firmLocation(1);
        // The row's ID stays fixed for the fixture, while tests pass the year's text freely,
        // including texts that do not match the row.
        rokId = int(count(*firmDb, QStringLiteral("select ID from F00006QZ where ROK = 2024")));
    }
    // answer is the reply to any question asked, and informed collects the messages shown; without
    // a list they are dropped. The result tells whether the year was deleted.
    bool remove(const QString& rok, QStringList* informed = nullptr, bool answer = true)
    {
        RokDeleteUi ui;
        ui.confirm = [answer](const QString&) { return answer; };
        ui.inform = [informed](const QString& text) {
            if (informed) informed->append(text);
        };
        return DeleteFiscalYear(*firmDb, suite->root(), 1, rokId, rok, ui);
    }
    QString folder() const { return RokFolder(suite->root(), 1, QStringLiteral("2024")); }
    qint64 rows() { return count(*firmDb, QStringLiteral("select count(*) from F00006QZ")); }

    std::unique_ptr<db::Database> firmDb;
    int rokId = 0;
};

TEST_F(DeleteYearTest, AnEmptyYearTextNeverTouchesTheFirmFolder)
{
    // Joined to a path, these texts could point at the firm's folder itself, its parent or a
    // nested path. Each is refused with exactly one message, although the row ID passed along is
    // valid.
    for (const char* rok : {"", " ", "..", "20/24"}) {
        QStringList informed;
        EXPECT_FALSE(remove(QString::fromLatin1(rok), &informed));
        EXPECT_EQ(informed.size(), 1);
    }
    // Both databases must survive: the firm's own and that of its year.
    EXPECT_TRUE(
        QFileInfo::exists(TZoLogin::FirmFolder(suite->root(), 1, mQZ) + QStringLiteral("/data.sqlite")));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/data.sqlite")));
    EXPECT_EQ(rows(), 1);
}

TEST_F(DeleteYearTest, RefusedWhileAnotherProcessHasTheYearOpen)
{
    // The child opens the year, reports that it is ready and keeps it open until told to go on, so
    // the first attempt to delete surely meets an open year.
    zotest::ChildProcess child([this](zotest::ChildProcess& self) {
        db::Database own(QStringLiteral("dbChildYear"));
        own.setFolder(folder());
        own.open(false);
        self.ready();
        self.awaitGo();
        own.close();
        return 0;
    });
    // Stops the test here if the child never got the year open, because the deletion below would
    // then meet no obstacle.
    ASSERT_TRUE(child.awaitReady());
    QStringList informed;
    EXPECT_FALSE(remove(QStringLiteral("2024"), &informed));
    // value(0) gives an empty text when no message arrived, so the check fails instead of reading
    // past the end of the list.
    EXPECT_TRUE(informed.value(0).startsWith(QStringLiteral("Nie można skasować roku.")));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/data.sqlite")));
    EXPECT_EQ(rows(), 1);

    child.go();
    // Waiting for the child to exit ensures that its hold on the year is gone before the second
    // attempt.
    EXPECT_EQ(child.wait(), 0);

    // Once alone, the year goes with its folder.
    EXPECT_TRUE(remove(QStringLiteral("2024")));
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(rows(), 0);
}

TEST_F(DeleteYearTest, DocumentsAskFirst)
{
    {
        auto year = rokLocation(1, QStringLiteral("2024"));
        exec(*year, QStringLiteral("insert into R00006QZ (ID) values (1)"));
    }
    // The answer is no: the deletion reports false, and the folder and row remain.
    EXPECT_FALSE(remove(QStringLiteral("2024"), nullptr, false));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/data.sqlite")));
    EXPECT_EQ(rows(), 1);
    // The closing mark went with the refusal: the year opens again.
    EXPECT_NO_THROW(rokLocation(1, QStringLiteral("2024")));
    EXPECT_TRUE(remove(QStringLiteral("2024"), nullptr, true));
    EXPECT_EQ(rows(), 0);
}

TEST_F(DeleteYearTest, AMissingFolderOnlyDropsTheRow)
{
    // The folder disappears while the firm's row stays, so the list names a year without data.
    QDir(folder()).removeRecursively();
    QStringList informed;
    // This counts as success: the user is told that the folder does not exist, and the leftover
    // row is removed.
    EXPECT_TRUE(remove(QStringLiteral("2024"), &informed));
    EXPECT_TRUE(
        informed.value(0).startsWith(QStringLiteral("Katalog z danymi dla wskazanego roku nie istnieje.")));
    EXPECT_EQ(rows(), 0);
}

} // namespace
