// Opening the three locations of a logged-in user and choosing the year: the
// remembered year, "/ASK", the default parameters of a new year, the year window
// cancelled; and emptying the private area at start without touching what is
// not ours or what a running copy holds.
#include "YearSuiteFixture.h"
#include "app/DataPaths.h"
#include "app/SessionState.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DBGrid.h"
#include "services/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zotest;

namespace {

class DataPathsTest : public OpenedSuiteTest
{
protected:
    void SetUp() override
    {
        OpenedSuiteTest::SetUp();
        makeYear(spec(1, 2024));
        makeYear(spec(1, 2025));
        CommandLine = {QStringLiteral("zomuqz")};
        ASSERT_TRUE(ReadDataPaths());
    }
    void TearDown() override
    {
        CommandLine.clear();
        ClearCurrentRok();
        OpenedSuiteTest::TearDown();
    }

    // The user at the year window: picks the row of `rok` and confirms.
    void answerYearWindow(const QString& rok)
    {
        dialogs.answerDialog([rok](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybór roku"));
            auto* grid = child<widgets::DBGrid>(&d, QStringLiteral("dbgLataObr"));
            ASSERT_TRUE(grid->dataset()->locate(QStringLiteral("ROK"), rok.toInt()));
            click(child<QPushButton>(&d, QStringLiteral("btnWybierz")));
        });
    }
    QString rokParam(const QString& key)
    {
        auto year = rokLocation(1, CurrentRok.Rok);
        return value(*year, QStringLiteral("select PARVALUE from R00017QZ where PARNAME = ?"), {key})
            .toString();
    }
};

TEST_F(DataPathsTest, OpensTheThreeLocationsAndTheRememberedYear)
{
    EXPECT_EQ(DataDir, suite->root());
    EXPECT_EQ(FirmDirName(7), QStringLiteral("/F00007/"));
    EXPECT_EQ(FirmDirName(123456), QStringLiteral("/F123456/"));
    ASSERT_TRUE(OpenGlobalData());
    ASSERT_TRUE(OpenFirmData());
    EXPECT_EQ(FirmLabel(), QStringLiteral("Alfa"));
    EXPECT_EQ(YearLabel(), QStringLiteral("BRAK"));
    EXPECT_TRUE(dmg->dbGlobal.isOpen());
    EXPECT_EQ(dmf->dbFirm.folder(), TZoLogin::FirmFolder(suite->root(), 1, mQZ));
    EXPECT_EQ(dmf->ssnFirm.privateDir(), BaseDir + QStringLiteral("/QZ/S2"));

    setLastRok(2024);
    ASSERT_TRUE(ChooseRok(true)); // no window: the dialog handler would fail the test
    EXPECT_EQ(CurrentRok.Rok, QStringLiteral("2024"));
    EXPECT_EQ(YearLabel(), QStringLiteral("2024"));
    EXPECT_EQ(CurrentRok.PoczRoku, day(2024, 1, 1));
    EXPECT_EQ(RokDataPath, RokFolder(suite->root(), 1, QStringLiteral("2024")));
    EXPECT_TRUE(dm->tblFirmRokPlanKont.isActive());
    EXPECT_TRUE(dm->tblDokZajete.isActive());

    // A change of year always shows the window.
    answerYearWindow(QStringLiteral("2025"));
    ASSERT_TRUE(ChooseRok(false));
    EXPECT_EQ(CurrentRok.Rok, QStringLiteral("2025"));
    EXPECT_EQ(lastRok().toInt(), 2025);
}

TEST_F(DataPathsTest, AskSwitchAndAForgottenYearShowTheWindow)
{
    ASSERT_TRUE(OpenGlobalData());
    ASSERT_TRUE(OpenFirmData());
    struct Case
    {
        QStringList commandLine;
        int remembered;
    };
    const Case cases[] = {
        {{QStringLiteral("zomuqz"), QStringLiteral("/ASK")}, 2024},
        {{QStringLiteral("zomuqz")}, 2031}, // no such year any more
    };
    for (const Case& c : cases) {
        CommandLine = c.commandLine;
        setLastRok(c.remembered);
        answerYearWindow(QStringLiteral("2025"));
        ASSERT_TRUE(ChooseRok(true));
        EXPECT_EQ(CurrentRok.Rok, QStringLiteral("2025"));
        EXPECT_EQ(dialogs.dialogs().size(), 1u);
        dialogs.clear();
    }
}

TEST_F(DataPathsTest, CancellingTheWindow)
{
    ASSERT_TRUE(OpenGlobalData());
    ASSERT_TRUE(OpenFirmData());
    // With no year open the program is told to end.
    int ended = 0;
    const services::AppWindows registered = services::appWindows();
    services::appWindows().terminateApplication = [&ended] { ++ended; };
    dialogs.answer(mrCancel);
    dialogs.answer(mrOk);
    EXPECT_FALSE(ChooseRok(true));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Nie wybrano roku dla firmy. Nastąpi zamknięcie programu."));
    EXPECT_TRUE(CurrentRok.Rok.isEmpty());

    // A cancelled change of year keeps the open one.
    setLastRok(2024);
    ASSERT_TRUE(ChooseRok(true));
    dialogs.clear();
    dialogs.answer(mrCancel);
    EXPECT_FALSE(ChooseRok(false));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(CurrentRok.Rok, QStringLiteral("2024"));
    EXPECT_TRUE(dm->dbFirmRok.isOpen());
    EXPECT_EQ(ended, 1);
    services::appWindows() = registered;
}

TEST_F(DataPathsTest, DefaultParametersOfANewYear)
{
    {
        auto year = rokLocation(1, QStringLiteral("2024"));
        exec(*year, QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (3, 1, 'Maszyny')"));
        exec(*year, QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (8, 2, 'Projekty')"));
        // A stored empty value counts as missing; a stored value stays.
        exec(*year, QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values ('WERSJA_TB', NULL)"));
        exec(*year, QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values ('DLUGKART2', '##')"));
    }
    ASSERT_TRUE(OpenGlobalData());
    ASSERT_TRUE(OpenFirmData());
    setLastRok(2024);
    ASSERT_TRUE(ChooseRok(true));

    const struct
    {
        const char* key;
        QString value;
    } expected[] = {
        // 2024-01-01 is day 45292; the day before it closes nothing of the year.
        {"DATAZAMKNIECIA", QStringLiteral("45291")}, {"WERSJA_TB", QStringLiteral("1")},
        {"DLUGKART1", QStringLiteral("####")},       {"DLUGKART2", QStringLiteral("##")},
        {"DLUGKART6", QStringLiteral("####")},       {"DLUGINNEKART3", QStringLiteral("####")},
        {"DLUGINNEKART8", QStringLiteral("####")},
    };
    for (const auto& e : expected)
        EXPECT_EQ(rokParam(QString::fromLatin1(e.key)), e.value) << e.key;
    auto firmDb = firmLocation(1);
    EXPECT_EQ(
        value(*firmDb, QStringLiteral("select PARVALUE from F00003QZ where PARNAME = 'REFRESH'")).toString(),
        QStringLiteral("0"));
}

TEST_F(DataPathsTest, StartEmptiesOnlyOurOwnFreeFolders)
{
    const QString area = BaseDir + QStringLiteral("/QZ");
    for (const char* sub : {"S1/deep", "S3", "Obcy"})
        ASSERT_TRUE(QDir().mkpath(area + QLatin1Char('/') + QLatin1String(sub)));
    auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(area + QStringLiteral("/S1/deep/old.tmp"));
    touch(area + QStringLiteral("/Obcy/keep.txt"));
    // A link into a folder that is not ours must not be followed.
    const QString outside = dir.path() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    touch(outside + QStringLiteral("/precious.txt"));
    ASSERT_TRUE(QFile::link(outside, area + QStringLiteral("/S3/link")));
    // A running copy's session holds S2.
    db::Session running(QStringLiteral("ssnRunningCopy"));
    running.setPrivateDir(area + QStringLiteral("/S2"));
    running.open();
    touch(area + QStringLiteral("/S2/work.tmp"));

    ASSERT_TRUE(ReadDataPaths());
    EXPECT_FALSE(QFileInfo::exists(area + QStringLiteral("/S1")));
    EXPECT_FALSE(QFileInfo::exists(area + QStringLiteral("/S3")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
    EXPECT_TRUE(QFileInfo::exists(area + QStringLiteral("/Obcy/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(area + QStringLiteral("/S2/work.tmp")));
    running.close();
}

TEST_F(DataPathsTest, ADamagedYearShowsItsMessageAndTheWindowAgain)
{
    ASSERT_TRUE(OpenGlobalData());
    ASSERT_TRUE(OpenFirmData());
    {
        QFile f(RokFolder(suite->root(), 1, QStringLiteral("2024")) + QStringLiteral("/data.sqlite"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("to nie jest baza danych, tylko zwykły tekst o długości ponad stu bajtów, aby nagłówek "
                "pliku był na pewno nieprawidłowy");
    }
    setLastRok(2024);
    QString error;
    answerErrorWindow(&error);
    answerYearWindow(QStringLiteral("2025"));
    ASSERT_TRUE(ChooseRok(true));
    EXPECT_TRUE(error.contains(QStringLiteral("Dane roku w lokalizacji: \"")));
    EXPECT_TRUE(error.contains(QStringLiteral("\" są uszkodzone.")));
    EXPECT_EQ(CurrentRok.Rok, QStringLiteral("2025"));
}

// Another workstation holding the year's file past the wait: the year is busy,
// not damaged, and the year window comes back.
TEST_F(DataPathsTest, ABusyYearIsNotCalledDamaged)
{
    ASSERT_TRUE(OpenGlobalData());
    ASSERT_TRUE(OpenFirmData());
    db::Connection holder; // another workstation in the middle of a write
    const QString file = RokFolder(suite->root(), 1, QStringLiteral("2024")) + QStringLiteral("/data.sqlite");
    holder.open(file, false);
    holder.exec(QStringLiteral("BEGIN IMMEDIATE"));
    db::testing::setBusyTimeout(20);
    setLastRok(2024);
    QString error;
    answerErrorWindow(&error);
    answerYearWindow(QStringLiteral("2025"));
    const bool chosen = ChooseRok(true);
    db::testing::setBusyTimeout(0);
    holder.close();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(error.contains(QStringLiteral("\" są zajęte przez innego użytkownika.")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("uszkodzone")));
    EXPECT_EQ(CurrentRok.Rok, QStringLiteral("2025"));
}

} // namespace
