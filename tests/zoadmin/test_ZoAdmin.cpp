// zoadmin, the stand-in for the suite's administration program: its commands
// build a suite that the program's objects read (users with hashed passwords,
// groups, rights, firms with their data version, the registry files), it
// refuses what the login could not use, it names the switches it does not
// perform, and a second copy is refused while one runs, in this process or another.
// Values it could not give back are refused up front, a failed command leaves
// nothing behind, what it makes is not readable by others, and "check" reads
// every location of a suite as the program opens it, with the data layer's
// collation and functions.
#include "app/AdminCatalogue.h"
#include "app/DataVersion.h"
#include "app/FiscalYear.h"
#include "app/Passwords.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZomuUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "support/TempDir.h"
#include "support/gui/GuiInput.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/ZoAdmin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <functional>

namespace {

// Fixture that drives RunZoAdmin in this process against a suite in a fresh temporary folder.
// SetUp points the configuration variable at that folder, run() performs one command line and
// keeps what it printed, and count() and text() then open the administration database afresh to
// see what the command stored. Nothing is made up front: a test that needs a suite runs init or
// demo first, and count() and text() need that suite at root().
class ZoAdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Argon2 is slow on purpose. Its encoded hash carries its own cost parameters, so
        // VerifyPassword is exercised the same way at the minimal cost.
        SetPasswordHashCost(PasswordHashCost::Minimal);
        // The flag is kept beside the value because qgetenv gives an empty array both for an unset
        // variable and for an empty one; TearDown needs to tell the two apart.
        had_ = qEnvironmentVariableIsSet("ZOMUQZ_CONFIG_DIR");
        old_ = qgetenv("ZOMUQZ_CONFIG_DIR");
        // This has to precede the first command: the registry files and the single-instance guard
        // live in the configuration folder, and without it they would land in the folder of
        // whoever runs the tests.
        qputenv("ZOMUQZ_CONFIG_DIR", config().toLocal8Bit());
    }
    void TearDown() override
    {
        if (had_)
            qputenv("ZOMUQZ_CONFIG_DIR", old_);
        else
            qunsetenv("ZOMUQZ_CONFIG_DIR");
    }

    QString config() const { return dir.path() + QStringLiteral("/config"); }
    // Only a path; the folder does not exist until a command makes it, and several tests check
    // that a refused command has not.
    QString root() const { return dir.path() + QStringLiteral("/suite"); }

    // One command line; stdin holds `input`, out and err are kept.
    int run(const QStringList& args, const QString& input = QString())
    {
        // Cleared on each call, so a check on out or err sees the last command only and must come
        // before the next run().
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        // Splitting drops the line ends: "tajne1\n" becomes "tajne1" and an empty line. The
        // default empty input still gives one empty line, and once the list is used up every
        // further read returns a null string, so a command that asks for more than the test
        // supplied does not wait.
        QStringList lines = input.split(QLatin1Char('\n'));
        ZoAdminIo io{o, e,
                     [&lines](const QString&) { return lines.isEmpty() ? QString() : lines.takeFirst(); }};
        const int code = RunZoAdmin(args, io);
        o.flush();
        e.flush();
        return code;
    }
    qint64 count(const QString& sql)
    {
        // The suite is opened for this one query and closed on return, so the answer comes from
        // what is stored, and no connection of the test stays open while the next command runs.
        // The query is declared after the suite and therefore goes away before the database it
        // names.
        AdminSuite suite(root());
        db::Query q;
        q.setDatabaseName(suite.database().name());
        q.setSql(sql);
        return q.firstColumnAsInt();
    }
    QString text(const QString& sql)
    {
        AdminSuite suite(root());
        db::Query q;
        q.setDatabaseName(suite.database().name());
        q.setSql(sql);
        q.open();
        // A result without rows and an empty value both come back as an empty string; use count()
        // where the difference matters.
        return q.isEmpty() ? QString() : q.field(0).asString();
    }

    zotest::TempDir dir;
    QString out;
    QString err;

private:
    bool had_ = false;
    QByteArray old_;
};

// Runs the commands in the order they depend on each other: the group before the user who joins
// it, the user and the firm before the rights that name them. Only init is given the folder; the
// later commands find the suite through the registry.
TEST_F(ZoAdminTest, CommandsBuildASuiteTheProgramReads)
{
    ASSERT_EQ(
        run({QStringLiteral("init"), root(), QStringLiteral("--temp"), dir.path() + QStringLiteral("/tmp")}),
        kZoAdminOk)
        << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("add-group"), QStringLiteral("Księgowi"), QStringLiteral("--options"),
                   QStringLiteral("5")}),
              kZoAdminOk);
    ASSERT_EQ(run({QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"),
                   QStringLiteral("--group"), QStringLiteral("Księgowi"), QStringLiteral("--password-stdin")},
                  QStringLiteral("tajne1\n")),
              kZoAdminOk)
        << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("add-firm"), QStringLiteral("Alfa sp. z o.o."), QStringLiteral("--number"),
                   QStringLiteral("3"), QStringLiteral("--short"), QStringLiteral("Alfa")}),
              kZoAdminOk);
    // The list "1-3,21" goes to the user and 22 to the group just below, so the stored strings can
    // show that the two grants stay apart.
    ASSERT_EQ(run({QStringLiteral("grant"), QStringLiteral("--user"), QStringLiteral("JAN"),
                   QStringLiteral("--firm"), QStringLiteral("3"), QStringLiteral("1-3,21")}),
              kZoAdminOk)
        << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("grant"), QStringLiteral("--group"), QStringLiteral("Księgowi"),
                   QStringLiteral("--firm"), QStringLiteral("3"), QStringLiteral("22")}),
              kZoAdminOk);
    EXPECT_FALSE(out.contains(QStringLiteral("tajne1")));
    EXPECT_FALSE(err.contains(QStringLiteral("tajne1")));

    // The registry points the program at the suite.
    TZoRegistry registry;
    registry.ReadAndCheck();
    EXPECT_EQ(registry.GetEntry(mUM, ekDataPath), root() + QStringLiteral("/DATA/UM"));
    EXPECT_EQ(registry.GetEntry(mQZ, ekDataPath), root() + QStringLiteral("/DATA/QZ"));
    EXPECT_TRUE(QFileInfo(registry.GetEntry(mQZ, ekNetFileDir)).isDir());
    EXPECT_EQ(registry.GetTempDir(), dir.path() + QStringLiteral("/tmp"));

    // The password is a hash, whole; the rights and options strings are full length.
    const QString hash = text(QStringLiteral("select HASLO from D00013UM"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2")));
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("tajne1")));
    // The right password less its last character: a comparison that stopped at the shorter text
    // would accept it.
    EXPECT_FALSE(VerifyPassword(hash, QStringLiteral("tajne")));
    const QString rights = text(QStringLiteral("select UPRAWNIENIA from D00008UM"));
    EXPECT_EQ(rights.size(), 255);
    // Character n stands for right n: 1 to 3 are set, 4 to 20 are not, 21 is, and 22 stays "0"
    // because that right was granted to the group and not to the user.
    EXPECT_EQ(rights.left(22), QStringLiteral("1110000000000000000010"));
    // Twenty flags for the firm, of which add-firm sets just the second.
    EXPECT_EQ(text(QStringLiteral("select MODULY from D00002UM")),
              QStringLiteral("01") + QString(18, QLatin1Char('0')));
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00006UM")), 1);

    // The firm's location carries the program's data version.
    {
        // Opened directly by folder under a name of its own, which the query uses to find it. The
        // block closes the location again before the next commands run.
        db::Database location(QStringLiteral("dbFirmCheck"));
        location.setFolder(TZoLogin::FirmFolder(root(), 3, mQZ));
        location.open();
        db::Query q;
        q.setDatabaseName(location.name());
        q.setSql(QStringLiteral("select Wersja from verinf"));
        EXPECT_EQ(q.firstColumnAsInt(), kDataVersion);
    }

    // A new password, then none: an empty line clears it.
    ASSERT_EQ(run({QStringLiteral("passwd"), QStringLiteral("JAN")}, QStringLiteral("inne\n")), kZoAdminOk);
    EXPECT_TRUE(VerifyPassword(text(QStringLiteral("select HASLO from D00013UM")), QStringLiteral("inne")));
    ASSERT_EQ(run({QStringLiteral("passwd"), QStringLiteral("JAN")}, QStringLiteral("\n")), kZoAdminOk);
    EXPECT_TRUE(text(QStringLiteral("select HASLO from D00013UM")).isEmpty());

    // A second suite in the same folder is refused.
    EXPECT_EQ(run({QStringLiteral("init"), root()}), kZoAdminFailed);
}

// The exit codes split the refusals in two. A line that cannot be understood (a missing argument,
// an unknown option or command) ends with kZoAdminUsage, and one that is understood but asks for
// something unacceptable ends with kZoAdminFailed.
TEST_F(ZoAdminTest, RefusesWhatTheLoginCouldNotUse)
{
    ASSERT_EQ(run({QStringLiteral("init"), root()}), kZoAdminOk);
    // The cases share one suite and run in order. The grant row expects JAN to be missing, which
    // holds only because each add-user row before it was refused. Among the passwords, "dziewiec9"
    // has nine characters against a limit of eight, while " x" is short enough but begins with a
    // space.
    const struct
    {
        QStringList args;
        QString input;
        int code;
        // A fragment of the expected message in UTF-8, hence the fromUtf8 below; Latin-1 would
        // garble the Polish letters.
        const char* says;
    } cases[] = {
        {{QStringLiteral("add-user"), QStringLiteral("../X"), QStringLiteral("X")},
         {},
         kZoAdminFailed,
         "identyfikator"},
        {{QStringLiteral("add-user"), QStringLiteral("A/B"), QStringLiteral("X")},
         {},
         kZoAdminFailed,
         "identyfikator"},
        {{QStringLiteral("add-user"), QStringLiteral("DZIEWIĘĆZN"), QStringLiteral("X")},
         {},
         kZoAdminFailed,
         "identyfikator"},
        {{QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan"),
          QStringLiteral("--password-stdin")},
         QStringLiteral("dziewiec9"),
         kZoAdminFailed,
         "najwyżej 8 znaków"},
        {{QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan"),
          QStringLiteral("--password-stdin")},
         QStringLiteral(" x"),
         kZoAdminFailed,
         "odstępem"},
        {{QStringLiteral("add-user"), QStringLiteral("JAN")}, {}, kZoAdminUsage, "Użycie"},
        {{QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan"),
          QStringLiteral("--bogus")},
         {},
         kZoAdminUsage,
         "Nieznana opcja"},
        {{QStringLiteral("grant"), QStringLiteral("--user"), QStringLiteral("JAN"), QStringLiteral("--firm"),
          QStringLiteral("1"), QStringLiteral("1")},
         {},
         kZoAdminFailed,
         "Nie ma użytkownika"},
        {{QStringLiteral("frobnicate")}, {}, kZoAdminUsage, "nieznane polecenie"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args, c.input), c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
    }
    // Several refused rows carry a valid identifier and name and fail on the password or an
    // option, so this also shows that no user is stored before the whole line is accepted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00013UM")), 0);

    // Full names are unique: the station register is keyed by them.
    ASSERT_EQ(run({QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan")}), kZoAdminOk);
    // The identifier differs, so the full name alone is the cause of the refusal.
    EXPECT_EQ(run({QStringLiteral("add-user"), QStringLiteral("JAN2"), QStringLiteral("Jan")}),
              kZoAdminFailed);
}

// RightsFromList turns a list of numbers and ranges into a string of 255 characters, "1" for each
// granted right. An empty list is valid and grants nothing; 0 and 256 lie just outside the range,
// "5-2" runs backwards and "x" is no number, and these throw AdminError.
TEST_F(ZoAdminTest, RightsLists)
{
    const struct
    {
        const char* list;
        QList<int> granted; // empty with ok=false: refused
        bool ok;
    } cases[] = {
        {"1-3,21", {1, 2, 3, 21}, true},
        {"255", {255}, true},
        {"", {}, true},
        {"0", {}, false},
        {"256", {}, false},
        {"5-2", {}, false},
        {"x", {}, false},
    };
    for (const auto& c : cases) {
        QString rights;
        try {
            rights = RightsFromList(QString::fromLatin1(c.list));
        } catch (const AdminError&) {
            // A throw is right only for a row marked as refused. A row that does not throw goes on
            // to the ASSERT_TRUE below, so both kinds of mismatch are reported.
            EXPECT_FALSE(c.ok) << c.list;
            continue;
        }
        ASSERT_TRUE(c.ok) << c.list;
        ASSERT_EQ(rights.size(), 255);
        QList<int> granted;
        // Rights count from 1 and string positions from 0, hence n - 1. Collecting the numbers
        // again compares the whole string, so for "1-3,21" a stray "1" anywhere else would show as
        // an extra entry.
        for (int n = 1; n <= 255; ++n)
            if (rights.at(n - 1) == QLatin1Char('1')) granted << n;
        EXPECT_EQ(granted, c.granted) << c.list;
    }
    EXPECT_EQ(RightsFromList(QStringLiteral("all")), QString(255, QLatin1Char('1')));
}

TEST_F(ZoAdminTest, NamesTheSwitchesItDoesNotPerform)
{
    // No suite exists here and none is needed: a switch that is not performed still ends with
    // kZoAdminOk, and the notice on stderr is the only sign that nothing was done.
    EXPECT_EQ(run({QStringLiteral("/F"), QStringLiteral("/QZ")}), kZoAdminOk);
    EXPECT_TRUE(err.contains(QStringLiteral("przełącznik /F (firmy modułu) nie jest wykonywany")));
    EXPECT_TRUE(err.contains(QStringLiteral("przełącznik /QZ")));
    EXPECT_EQ(run({QStringLiteral("/ARCH")}), kZoAdminOk);
    EXPECT_TRUE(err.contains(QStringLiteral("/ARCH (archiwizacja danych) nie jest wykonywany")));
}

// Tries the guard twice, first with the command run in this process and then with the built
// zoadmin program as a child, while the test itself holds the instance name.
TEST_F(ZoAdminTest, ASecondCopyIsRefusedWhileOneRuns)
{
    sys::SingleInstance running(AdministratorInstanceName());
    ASSERT_TRUE(running.tryAcquire());
    EXPECT_EQ(run({QStringLiteral("init"), root()}), kZoAdminRunning);
    EXPECT_TRUE(err.contains(
        QStringLiteral("Program ZOMU ORBIT Administrator jest już uruchomiony na tym stanowisku.")));
    // The guard is asked before the command does its work, so the refused init has not even made
    // the folder.
    EXPECT_FALSE(QFileInfo::exists(root()));

    // The program itself, as another process.
    // The build tree: named by the test environment, else two levels above this test.
    QString build = zotest::binaryDir();
    if (build.isEmpty())
        build = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")).absolutePath();
    const QString program = build + QStringLiteral("/bin/zoadmin");
    // The second half needs the built program; stopping here with its path is clearer than a
    // process that fails to start.
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The guard is kept in the configuration folder, so the child must be given the same folder or
    // it would not meet the instance held here.
    env.insert(QStringLiteral("ZOMUQZ_CONFIG_DIR"), config());
    process.setProcessEnvironment(env);
    // The switch does nothing but print its notice and would otherwise end with kZoAdminOk, so the
    // exit code depends on the guard alone.
    process.start(program, {QStringLiteral("/ARCH")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), kZoAdminRunning);
    EXPECT_TRUE(
        QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("już uruchomiony")));

    // The same command line with the same environment now gets through, which ties the refusal
    // above to the held name and not to the way the program was started.
    running.release();
    process.start(program, {QStringLiteral("/ARCH")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), kZoAdminOk);
    EXPECT_TRUE(
        QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("nie jest wykonywany")));
}

// Covers a line feed, a carriage return, a tab, an escape and the character U+2028, which is a
// line separator and not a control character in Unicode's sense but is refused with the same
// message. Commands that take a folder come first, while there is no suite, and those that fill an
// existing suite follow.
TEST_F(ZoAdminTest, ControlCharactersAreRefusedBeforeAnythingIsMade)
{
    const QString net = dir.path() + QStringLiteral("/net");
    const QStringList refusedInit[] = {
        {QStringLiteral("init"), root() + QStringLiteral("\nx")},
        {QStringLiteral("init"), root(), QStringLiteral("--net"), net + QStringLiteral("\n[SOFTWARE]")},
        {QStringLiteral("init"), root(), QStringLiteral("--temp"), dir.path() + QStringLiteral("/t\tmp")},
        {QStringLiteral("demo"), root() + QStringLiteral("\r")},
        {QStringLiteral("check"), root() + QStringLiteral("\n")},
    };
    for (const QStringList& args : refusedInit) {
        EXPECT_EQ(run(args), kZoAdminFailed) << args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("znaków sterujących"))) << err.toStdString();
        // Only the configuration folder, which holds the single-instance guard.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("config")})
            << "nothing made: " << args.join(u' ').toStdString();
    }

    ASSERT_EQ(run({QStringLiteral("init"), root()}), kZoAdminOk);
    const struct
    {
        QStringList args;
        QString input;
    } refused[] = {
        {{QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan\nKowalski")}, {}},
        {{QStringLiteral("add-user"), QStringLiteral("J\tN"), QStringLiteral("Jan")}, {}},
        {{QStringLiteral("add-user"), QStringLiteral("JAN"), QStringLiteral("Jan"),
          QStringLiteral("--password-stdin")},
         QStringLiteral("ta\x1bjne")},
        {{QStringLiteral("add-group"), QStringLiteral("Ksi\x01gowi")}, {}},
        {{QStringLiteral("add-firm"), QStringLiteral("Alfa\nsp. z o.o.")}, {}},
        {{QStringLiteral("add-firm"), QStringLiteral("Alfa"), QStringLiteral("--short"),
          QStringLiteral("A\u2028B")},
         {}},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(run(c.args, c.input), kZoAdminFailed) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("znaków sterujących"))) << err.toStdString();
    }
    // The three counts are added up, and as none can be negative a total of 0 means that each
    // table is empty.
    EXPECT_EQ(
        count(QStringLiteral("select (select count(*) from D00013UM) + (select count(*) from D00005UM) + "
                             "(select count(*) from D00002UM)")),
        0);
    // The refused firms were given no number, so the folder looked for is that of firm 1.
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/DATA/F00001")));
}

TEST_F(ZoAdminTest, AFailedCommandRemovesWhatItMadeSoThatARetryWorks)
{
    // The n-th write fails, n growing by half each time (early, middle and late
    // writes of a long command), until the command gets through.
    const auto untilItWorks = [this](const QStringList& args, const std::function<void(int)>& nothingLeft) {
        int failures = 0;
        // With integer division n runs 1, 2, 3, 4, 6, 9, 13, 19, 28, 42 and so on, so a command
        // with hundreds of writes needs only a dozen or so tries. Each try repeats the same
        // arguments on whatever the failed one left, so the final success is itself the proof that
        // a retry works.
        for (int n = 1;; n += std::max(1, n / 2)) {
            db::testing::failNthWrite(n);
            const int code = run(args);
            // Switched off before anything is checked: nothingLeft may open the suite, and a
            // failure still pending from this run must not strike there or in a later command.
            db::testing::failNthWrite(0);
            if (code == kZoAdminOk) break;
            EXPECT_EQ(code, kZoAdminFailed) << n;
            // The statement assignment routines tell a write error in the program's own words.
            EXPECT_TRUE(err.contains(QStringLiteral("Symulowany błąd zapisu")) ||
                        err.contains(QStringLiteral("Wystąpił błąd bazy danych.")))
                << err.toStdString();
            nothingLeft(n);
            // A bound for a command that fails for some other reason and would keep the loop going
            // for ever; n is still well inside the range of int by then.
            if (++failures > 40) {
                ADD_FAILURE() << "the command never gets through: " << args.join(u' ').toStdString();
                break;
            }
        }
        // The callers require more than 0, because a command that worked at the first try would
        // mean the simulated failure was never met and nothing was tested.
        return failures;
    };
    // The three commands build on each other: the suite that init finally makes is the one
    // add-firm works in, and its registry entry is what the demo must leave alone while it fails.
    EXPECT_GT(untilItWorks({QStringLiteral("init"), root()},
                           [this](int n) {
                               EXPECT_FALSE(QFileInfo::exists(root())) << n;
                               EXPECT_FALSE(QFileInfo::exists(RegistryMachineFile())) << n;
                           }),
              0);
    const QString firm = root() + QStringLiteral("/DATA/F00003");
    EXPECT_GT(untilItWorks({QStringLiteral("add-firm"), QStringLiteral("Alfa"), QStringLiteral("--number"),
                            QStringLiteral("3")},
                           [&](int n) {
                               EXPECT_FALSE(QFileInfo::exists(firm)) << n;
                               // The folder and the row have to go together; a row left without
                               // its folder would be a firm that cannot be opened, and could stand
                               // in the way of the retry with the same number.
                               EXPECT_EQ(count(QStringLiteral("select count(*) from D00002UM")), 0) << n;
                           }),
              0);
    EXPECT_TRUE(QFileInfo::exists(firm + QStringLiteral("/QZ/data.sqlite")));

    // The demo names its suite in the registry only once the whole suite is made.
    const auto registry = [] {
        // The whole file as bytes, so that any change shows; a file that is missing or cannot be
        // opened reads as empty.
        QFile file(RegistryMachineFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Taken after init succeeded, so the file already names the first suite and a failed demo must
    // leave it exactly so.
    const QByteArray before = registry();
    const QString demo = dir.path() + QStringLiteral("/demo");
    EXPECT_GT(untilItWorks({QStringLiteral("demo"), demo},
                           [&](int n) {
                               EXPECT_FALSE(QFileInfo::exists(demo)) << n;
                               EXPECT_EQ(registry(), before) << n;
                           }),
              0);
}

TEST_F(ZoAdminTest, WhatItMakesIsTheOwnersAndTheGroupsOnly)
{
    ASSERT_EQ(run({QStringLiteral("init"), root()}), kZoAdminOk);
    ASSERT_EQ(run({QStringLiteral("add-firm"), QStringLiteral("Alfa"), QStringLiteral("--number"),
                   QStringLiteral("1")}),
              kZoAdminOk);
    const QString data = root() + QStringLiteral("/DATA");
    // Samples each kind of thing the commands make: the registry file and its folder, the suite's
    // folders, and the databases of the administration, the year template and the firm.
    for (const QString& path :
         QStringList{RegistryMachineFile(), sys::configDir(), root(), data, data + QStringLiteral("/UM"),
                     data + QStringLiteral("/UM/data.sqlite"), data + QStringLiteral("/QZ/ROK/data.sqlite"),
                     data + QStringLiteral("/F00001"), data + QStringLiteral("/F00001/QZ/data.sqlite"),
                     root() + QStringLiteral("/NET")}) {
        const QFileInfo info(path);
        // Checked first because a missing file reports no permissions at all and would pass the
        // mask below.
        ASSERT_TRUE(info.exists()) << path.toStdString();
        // Any one of these bits fails the check. Mode 0750 passes, while 0755 fails on the others'
        // read and execute bits and 0770 on the group's write bit; reading by the group is
        // deliberately outside the mask.
        EXPECT_FALSE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                           QFileDevice::ExeOther | QFileDevice::WriteGroup))
            << path.toStdString();
    }
}

// Points index `name`'s definition at another column: its entries no longer match the rows.
void breakIndexOf(const QString& file, const QString& table)
{
    db::Connection conn;
    conn.open(file, false);
    QString name, sql;
    {
        // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no SQL text to rewrite,
        // so they are passed over. The block ends the reading statement before the schema is
        // changed.
        db::Statement st(conn, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                              "tbl_name = ? AND sql IS NOT NULL"));
        st.bind(1, table);
        ASSERT_TRUE(st.step());
        name = st.text(0);
        sql = st.text(1);
    }
    // SQLite refuses an UPDATE of sqlite_master without this setting, which holds for this
    // connection only.
    conn.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    db::Statement st(conn, QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = ?"));
    // Keeps the text up to the first parenthesis after " ON " and puts a new column list there: an
    // index on t ("NUMER") becomes one on t ("NAZWA"). Only the definition changes; the stored
    // entries are not rebuilt and still hold the old column's values.
    const QString other =
        sql.left(sql.indexOf(u'(', sql.indexOf(QStringLiteral(" ON ")))) + QStringLiteral("(\"NAZWA\")");
    st.bindAll({other, name});
    st.exec();
}

// Runs check once without a folder, so that it takes the suite from the registry, and once with
// one. The damage then goes into the year alone, to show that one bad location is counted as one
// and does not stop the others from being read.
TEST_F(ZoAdminTest, CheckReadsEveryLocationWithOurCollation)
{
    ASSERT_EQ(run({QStringLiteral("demo"), root()}), kZoAdminOk) << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("check")}), kZoAdminOk) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("wszystkie są poprawne"))) << out.toStdString();
    const QString year = RokFolder(root(), 1, QString::number(QDate::currentDate().year()));
    for (const QString& folder : QStringList{root() + QStringLiteral("/DATA/UM"), GlobalFolder(root()),
                                             RokTemplateFolder(root(), QStringLiteral("W1")),
                                             TZoLogin::FirmFolder(root(), 1, mQZ), year})
        EXPECT_TRUE(out.contains(QStringLiteral("poprawna: ") + folder)) << folder.toStdString();

    breakIndexOf(year + QStringLiteral("/data.sqlite"), QStringLiteral("R00013QZ"));
    EXPECT_EQ(run({QStringLiteral("check"), root()}), kZoAdminFailed);
    EXPECT_TRUE(out.contains(QStringLiteral("USZKODZONA: ") + year)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("poprawna: ") + TZoLogin::FirmFolder(root(), 1, mQZ)));
    EXPECT_TRUE(err.contains(QStringLiteral("uszkodzone: 1"))) << err.toStdString();
}

// A file the program refuses to open as a location is refused by "check" too, though
// the engine's own integrity check finds nothing wrong in any of them.
TEST_F(ZoAdminTest, CheckRefusesWhatTheProgramWouldNotOpen)
{
    ASSERT_EQ(run({QStringLiteral("demo"), root()}), kZoAdminOk) << err.toStdString();
    const QString year = RokFolder(root(), 1, QString::number(QDate::currentDate().year()));
    const QString global = GlobalFolder(root());
    const QString firm = TZoLogin::FirmFolder(root(), 1, mQZ);
    const QString admin = root() + QStringLiteral("/DATA/UM");
    const auto rewrite = [](const QString& file, const std::function<void(QFile&)>& change) {
        // ReadWrite does not truncate, so the change works on the existing bytes; the file is
        // closed when f goes out of scope, before check opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
        change(f);
    };
    const auto poke = [&rewrite](qint64 at, int value) {
        // Returns the damage as a function to be run later from the table, so the offset and the
        // value are captured by copy; poke's own parameters are gone by then.
        return [=](const QString& file) {
            rewrite(file, [=](QFile& f) {
                f.seek(at);
                // Overwrites a single byte and leaves the file's length alone; 0xFF is stored as
                // the byte 255 whether or not char is signed.
                const char b = char(value);
                f.write(&b, 1);
            });
        };
    };
    const struct
    {
        const char* what;
        QString folder;
        std::function<void(const QString& file)> damage;
        const char* said = nullptr; // what the report says of the file
    } cases[] = {
        {"an empty year file", year,
         [&](const QString& file) { rewrite(file, [](QFile& f) { f.resize(0); }); }},
        {"a zero-length global file", global,
         [&](const QString& file) { rewrite(file, [](QFile& f) { f.resize(0); }); }},
        {"another program's database in place of a year", year,
         [](const QString& file) {
             // The old file has to go first, or the connection would open the real year and the
             // CREATE TABLE would meet the table already there.
             ASSERT_TRUE(QFile::remove(file));
             db::Connection conn;
             conn.open(file, true);
             conn.exec(QStringLiteral("CREATE TABLE R00013QZ (NUMER TEXT)"));
         }},
        {"a damaged header (the application id)", year,
         [&](const QString& file) {
             rewrite(file, [](QFile& f) {
                 // SQLite keeps the application id in bytes 68 to 71 of the header, so the four
                 // characters replace that field and nothing beside it.
                 f.seek(68);
                 f.write("XXXX", 4);
             });
         }},
        // Header bytes the engine reads past: every page still reads, so only the
        // header check finds them, and it says which file and which byte.
        {"the year's write version", year, poke(18, 3), "bajt 18 (wersja zapisu) ma wartość 3 zamiast 1"},
        {"the firm's write version (WAL)", firm, poke(18, 2), "bajt 18 (wersja zapisu) ma wartość 2"},
        {"the administration file's write version", admin, poke(18, 0xFF), "bajt 18"},
        {"the global file's read version", global, poke(19, 0), "bajt 19 (wersja odczytu)"},
        {"the payload fraction", year, poke(21, 32), "bajt 21"},
        {"the reserved expansion area", year, poke(80, 1), "bajt 80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.folder + QStringLiteral("/data.sqlite");
        // The sound file is held in memory whole, because the damage may empty or replace it and
        // could not be undone step by step.
        QByteArray sound;
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            sound = f.readAll();
        }
        c.damage(file);
        EXPECT_EQ(run({QStringLiteral("check"), root()}), kZoAdminFailed) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("USZKODZONA: ") + c.folder)) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("wszystkie są poprawne")));
        EXPECT_TRUE(err.contains(QStringLiteral("uszkodzone: 1"))) << err.toStdString();
        // Only the header cases promise a particular wording. For them the report must also give
        // the path of the file, not just its folder.
        if (c.said) {
            EXPECT_TRUE(out.contains(file) && out.contains(QString::fromUtf8(c.said))) << out.toStdString();
        }
        {
            QFile f(file);
            // Truncating matters where the damaged file could be longer than the sound one;
            // leftover bytes would otherwise follow the restored contents.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(sound);
        }
        // Confirms the repair before the next case. That case expects a count of 1, which would be
        // wrong if this damage were still there, so the test stops here if the suite is not sound
        // again.
        ASSERT_EQ(run({QStringLiteral("check"), root()}), kZoAdminOk) << out.toStdString();
    }
}

} // namespace
