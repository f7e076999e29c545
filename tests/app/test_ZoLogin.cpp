// The login scripted through the dialog handler on a suite made by zoadmin: a
// user logs in, chooses a firm and finds the station row written; logout
// removes it. Then the ways a login ends early: wrong identifiers and
// passwords, three tries, the single user without a password, the exclusive
// holder, stale and live station rows, NetFileDir mismatches, the last firm
// and the data version.
#include "AdminSuiteFixture.h"

#include "app/DataVersion.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/sys/Host.h"

#include <QDateTime>
#include <QDir>

using namespace zotest;

namespace {

// Gives each test two firms and two users, of whom only JAN has rights. He holds the list "1-30"
// in firm 1 and just "1" in firm 2, so asking for right 2 tells which firm's rights are loaded.
// The user, the firm and the login are handed the same registry and the same connection.
class ZoLoginTest : public AdminSuiteTest
{
protected:
    void SetUp() override
    {
        AdminSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa sp. z o.o."), 1);
        addFirm(QStringLiteral("Beta S.A."), 2);
        addUser(QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"), QStringLiteral("tajne1"));
        addUser(QStringLiteral("EWA"), QStringLiteral("Ewa Nowak"), QStringLiteral("haslo"));
        suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("1-30"));
        suite->grantUser(QStringLiteral("JAN"), mQZ, 2, QStringLiteral("1"));
        // The three objects below are given the raw pointer that connection holds at that moment,
        // so connect() has to come first.
        connect();
        user = std::make_unique<TZoUser>(&registry, connection.get());
        firm = std::make_unique<TZoFirm>(&registry, connection.get());
        login = std::make_unique<TZoLogin>(&registry, connection.get());
    }
    void TearDown() override
    {
        // The objects hold raw pointers to the registry and the connection, so they go, in the
        // reverse order of their making, before the base fixture is torn down.
        login.reset();
        firm.reset();
        user.reset();
        AdminSuiteTest::TearDown();
    }

    // The result is a code: 1 is a finished login, 0 a cancelled window, and other values name the
    // reason for stopping. The login runs to its end inside this call, so the answers for its
    // windows and messages must be queued beforehand, in the order in which they will appear.
    int doLogin(bool alwaysAsk = false)
    {
        return login->Login(mQZ, *user, *firm, true, alwaysAsk, true, true);
    }
    // Counts the rows of every module and user, so a planted row is counted together with the one
    // the login writes.
    qint64 stations() { return countAdmin(QStringLiteral("select count(*) from D00011UM")); }
    // Plants a row as if another session had written it. The module is fixed to QZ, the one
    // doLogin uses, and a lockModul of 1 makes the named user the exclusive holder.
    void addStation(const QString& name, const QString& computer, const QString& ip, const QString& netDir,
                    int lockModul = 0)
    {
        execAdmin(
            QStringLiteral("insert into D00011UM (MODUL, USERNAME, COMPUTERNAME, IP, NETFILEDIR, LOCKMODUL) "
                           "values (:P1, :P2, :P3, :P4, :P5, :P6)"),
            {QStringLiteral("QZ"), name, computer, ip, netDir, lockModul});
    }
    // Reads the value held in memory by the shared registry object, which does not show by itself
    // that the setting has reached the file.
    QString netFileDir() const { return registry.GetEntry(mQZ, ekNetFileDir); }

    std::unique_ptr<TZoUser> user;
    std::unique_ptr<TZoFirm> firm;
    std::unique_ptr<TZoLogin> login;
};

TEST_F(ZoLoginTest, LogsInChoosesAFirmAndWritesTheStationRow)
{
    // Two windows are expected, so two answers are queued: first the identification, then the
    // choice of the firm.
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    answerFirm(QStringLiteral("Beta S.A."));
    ASSERT_EQ(doLogin(), 1);
    EXPECT_EQ(user->Identifier(), QStringLiteral("JAN"));
    EXPECT_EQ(firm->NazwaPelna, QStringLiteral("Beta S.A."));
    // Right 1 is granted in both firms and right 2 only in firm 1. Together the two checks prove
    // that the rights were loaded for the chosen firm.
    EXPECT_TRUE(user->HasRight(1, false));
    EXPECT_FALSE(user->HasRight(2, false)); // the rights of firm 2
    EXPECT_EQ(login->FirmNumbers(), (QList<int>{1, 2}));

    db::Query row;
    row.setDatabaseName(suite->database().name());
    row.setSql(QStringLiteral("select COMPUTERNAME, IP, NETFILEDIR, LOCKMODUL, FIRM from D00011UM "
                              "where MODUL=:MODUL and USERNAME=:USERNAME"));
    row.paramByName(QStringLiteral("MODUL")).setValue(QStringLiteral("QZ"));
    // The station row names the user by the full name, not by the identifier JAN.
    row.paramByName(QStringLiteral("USERNAME")).setValue(QStringLiteral("Jan Kowalski"));
    row.open();
    ASSERT_EQ(row.recordCount(), 1);
    // The computer name is stored cut to 15 characters, so a longer host name has to be cut the
    // same way before comparing.
    EXPECT_EQ(row.fieldByName(QStringLiteral("COMPUTERNAME")).asString(), sys::computerName().left(15));
    EXPECT_EQ(row.fieldByName(QStringLiteral("IP")).asString(), sys::localIpAddress());
    EXPECT_EQ(row.fieldByName(QStringLiteral("NETFILEDIR")).asString(), netFileDir());
    EXPECT_EQ(row.fieldByName(QStringLiteral("LOCKMODUL")).asInt(), 0);
    EXPECT_EQ(row.fieldByName(QStringLiteral("FIRM")).asInt(), 2);
    row.close();
    // LASTFIRMAID keeps the id of the firm's row, not its number, hence the detour through
    // firmId(2).
    EXPECT_EQ(
        countAdmin(QStringLiteral("select LASTFIRMAID from D00012UM where UZYTKOWNIKID=:P1"), {user->ID()}),
        suite->firmId(2));

    // False is no failure here. Logout gives true when the archive reminder is shown and answered
    // with Yes, and this call does not ask for the reminder.
    EXPECT_FALSE(login->Logout(mQZ, *user, *firm, false, false));
    EXPECT_EQ(stations(), 0);

    // The next login takes the last firm without asking; "/ASK" asks again.
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    ASSERT_EQ(doLogin(), 1);
    EXPECT_EQ(firm->Numer, 2);
    login->Logout(mQZ, *user, *firm, false, false);
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    ASSERT_EQ(doLogin(true), 1);
    EXPECT_EQ(firm->Numer, 1);
}

TEST_F(ZoLoginTest, WrongEntriesAndThreeTries)
{
    // Identifiers are exact: "jan" is nobody. No new try: -7.
    answerLogin(QStringLiteral("jan"), QStringLiteral("tajne1"));
    // A failed entry ends in a question whether to try again. No stops the login, and the result
    // then tells what was wrong: -7 for the identifier, -5 for the password.
    dialogs.answer(mrNo);
    EXPECT_EQ(doLogin(), -7);
    EXPECT_TRUE(lastMessage().text.startsWith(
        QStringLiteral("Nie znaleziono użytkownika o identyfikatorze \"jan\".")));

    // The identifier is right and the password differs only in the case of its letters, which is
    // enough to refuse it.
    answerLogin(QStringLiteral("JAN"), QStringLiteral("TAJNE1"));
    dialogs.answer(mrNo);
    EXPECT_EQ(doLogin(), -5);
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("Podane hasło jest nieprawidłowe.")));

    // Each round uses up two answers, the window and the Yes to another try. The limit is reported
    // after the third Yes, in a message of its own that takes the OK queued below, so seven
    // answers are used in all.
    for (int i = 0; i < 3; ++i) {
        answerLogin(QStringLiteral("JAN"), QStringLiteral("zle"));
        dialogs.answer(mrYes);
    }
    dialogs.answer(mrOk);
    EXPECT_EQ(doLogin(), -4);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0132")));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("Przekroczono dopuszczalną liczbę prób")));
    EXPECT_EQ(stations(), 0);
    EXPECT_EQ(user->ID(), 0); // the caller's user is untouched

    // The password is trimmed before it is compared; cancelling the window ends the login.
    answerLogin(QStringLiteral(" JAN "), QStringLiteral(" tajne1 "));
    answerFirm(QStringLiteral("nikt")); // cancels the chooser
    // Getting as far as the chooser proves that the identifier and the password were accepted with
    // blanks around them. Otherwise a question would have come up and the result would be -7 or
    // -5.
    EXPECT_EQ(doLogin(), 0);
    EXPECT_EQ(stations(), 0);
    dialogs.answer(mrCancel);
    EXPECT_EQ(doLogin(), 0);
}

TEST_F(ZoLoginTest, AnEmptyIdentifierKeepsTheWindowOpen)
{
    // The handler works inside the open window: it presses OK with the field empty, then fills in
    // both fields and presses OK again. The message raised by the first press takes the next
    // queued answer while the handler is still running, so that answer stands between this one and
    // the firm.
    dialogs.answerDialog([](QDialog& d) {
        click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        EXPECT_TRUE(d.isVisible());
        child<QLineEdit>(&d, QStringLiteral("edtIdentyfikator"))->setText(QStringLiteral("JAN"));
        child<QLineEdit>(&d, QStringLiteral("edtHaslo"))->setText(QStringLiteral("tajne1"));
        click(child<QPushButton>(&d, QStringLiteral("btnOK")));
    });
    dialogs.answer(mrOk); // the information
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    EXPECT_EQ(doLogin(), 1);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().front().request.text,
              QStringLiteral("Należy podać identyfikator użytkownika."));
}

TEST_F(ZoLoginTest, AUserWithoutTheRightToStartIsAsked)
{
    suite->setPassword(QStringLiteral("EWA"), QString());
    execAdmin(QStringLiteral("update D00013UM set OPCJEAD=:P1 where IDENTYFIKATOR=:P2"),
              {QStringLiteral("1"), QStringLiteral("EWA")});
    // The window still opens although EWA has no password, because there are two users. Her
    // entries are correct, so the refusal with -6 comes from the options cut down to "1" above.
    answerLogin(QStringLiteral("EWA"), QString());
    dialogs.answer(mrNo);
    EXPECT_EQ(doLogin(), -6);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("do uruchamiania programu ZOMU ORBIT - QZ")));
}

TEST_F(ZoLoginTest, TheSingleUserWithoutPasswordSeesNoWindow)
{
    // Two conditions let the window be skipped: one user is left in the table and that user has no
    // password. The end of this test gives JAN a password again and the window returns.
    execAdmin(QStringLiteral("delete from D00013UM where IDENTYFIKATOR=:P1"), {QStringLiteral("EWA")});
    suite->setPassword(QStringLiteral("JAN"), QString());
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    ASSERT_EQ(doLogin(), 1);
    EXPECT_EQ(user->Identifier(), QStringLiteral("JAN"));
    ASSERT_EQ(dialogs.dialogs().size(), 1u); // the chooser only
    EXPECT_EQ(stations(), 1);

    // The same user logged in elsewhere: told so, no new try.
    login->Logout(mQZ, *user, *firm, false, false);
    addStation(QStringLiteral("Jan Kowalski"), QStringLiteral("INNY-KOMPUTER"), QStringLiteral("10.9.9.9"),
               netFileDir());
    // With no identification window there is nothing to enter again, so the message is a plain
    // statement closed with OK. That is why its whole text is compared below, while the variant
    // with the window goes on with a question.
    dialogs.answer(mrOk);
    EXPECT_EQ(doLogin(), -9);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Użytkownik \"Jan Kowalski\" jest już zalogowany."));

    // A single user with a password sees the window.
    execAdmin(QStringLiteral("delete from D00011UM"));
    suite->setPassword(QStringLiteral("JAN"), QStringLiteral("x"));
    dialogs.answer(mrCancel);
    EXPECT_EQ(doLogin(), 0);
    EXPECT_EQ(dialogs.dialogs().back().title, QStringLiteral("IDENTYFIKACJA UŻYTKOWNIKA"));
}

TEST_F(ZoLoginTest, TheExclusiveHolderBlocksEveryLogin)
{
    // The last argument sets LOCKMODUL to 1. Without it this would be an ordinary row of another
    // user with the same NetFileDir, which does not stop a login.
    addStation(QStringLiteral("Ewa Nowak"), QStringLiteral("KSIEGOWOSC"), QString(), netFileDir(), 1);
    dialogs.answer(mrOk);
    EXPECT_EQ(doLogin(), -17);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0014")));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("Użytkownik \"Ewa Nowak\" wykonuje operacje")));
    // The login object keeps the name of the holder after the refusal, so a caller can still ask
    // who it is.
    EXPECT_EQ(login->ExclusiveHolder(), QStringLiteral("Ewa Nowak"));
    EXPECT_TRUE(dialogs.dialogs().empty()); // before any window
}

TEST_F(ZoLoginTest, StationRowsOfThisAndOtherComputers)
{
    // A crashed session of this very station is replaced.
    addStation(QStringLiteral("Jan Kowalski"), sys::computerName().left(15), sys::localIpAddress(),
               netFileDir());
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    ASSERT_EQ(doLogin(true), 1);
    // One row and not two: the planted row has the same user, computer name and address, so the
    // new session takes its place.
    EXPECT_EQ(stations(), 1);
    login->Logout(mQZ, *user, *firm, false, false);

    // On another computer the user is told he is logged in; Yes gives a new try.
    addStation(QStringLiteral("Jan Kowalski"), QStringLiteral("INNY-KOMPUTER"), sys::localIpAddress(),
               netFileDir());
    // The planted row carries this station's own address but a different computer name. An equal
    // address alone therefore does not make it a row of this station.
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    dialogs.answer(mrYes);
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    dialogs.answer(mrNo);
    EXPECT_EQ(doLogin(), -9);
    EXPECT_TRUE(
        lastMessage().text.startsWith(QStringLiteral("Użytkownik \"Jan Kowalski\" jest już zalogowany.\r\n"
                                                     "Czy chcesz zalogować się")));
    EXPECT_EQ(stations(), 1); // the other station's row stays
}

TEST_F(ZoLoginTest, NetFileDirMismatch)
{
    // The folder is really created, because the last case accepts it and a folder that cannot be
    // found is not taken over.
    const QString theirs = dir.sub(QStringLiteral("other-net"));
    QDir().mkpath(theirs);
    const QString mine = netFileDir();

    // Declined: refused, nothing changes.
    addStation(QStringLiteral("Ewa Nowak"), QStringLiteral("KSIEGOWOSC"), QString(), theirs);
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    dialogs.answer(mrNo);
    EXPECT_EQ(doLogin(), -1);
    EXPECT_EQ(lastMessage().caption, QStringLiteral("Ostrzeżenie"));
    // The default button is No, so pressing Enter without reading does not change the setting.
    EXPECT_EQ(lastMessage().defaultButton, mrNo);
    EXPECT_TRUE(
        lastMessage().text.contains(QStringLiteral("• \"NetFileDir\" innego użytkownika: ") + theirs));
    EXPECT_EQ(netFileDir(), mine);

    // The other station's folder is missing here: never written into the settings.
    execAdmin(QStringLiteral("update D00011UM set NETFILEDIR=:P1"),
              QVariantList{QString(dir.path() + QStringLiteral("/gone"))});
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    // Yes accepts the other folder, but a second message then reports the problem and takes the
    // OK. The result is still -1 and the own setting stays.
    dialogs.answer(mrYes);
    dialogs.answer(mrOk);
    EXPECT_EQ(doLogin(), -1);
    EXPECT_EQ(netFileDir(), mine);

    // This station on a network path, the other not: refused outright.
    registry.SetEntry(mQZ, ekNetFileDir, QStringLiteral("\\\\serwer\\net"));
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    // A single OK is queued, since this case offers no choice of taking over the other folder.
    dialogs.answer(mrOk);
    EXPECT_EQ(doLogin(), -1);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0021")));
    // The local folder is put back, or the next case would be refused again because of the network
    // path.
    registry.SetEntry(mQZ, ekNetFileDir, mine);

    // Accepted: the other station's folder becomes this station's setting.
    execAdmin(QStringLiteral("update D00011UM set NETFILEDIR=:P1"), QVariantList{theirs});
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    dialogs.answer(mrYes);
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    ASSERT_EQ(doLogin(), 1);
    EXPECT_EQ(netFileDir(), theirs);
    // A second registry object reads the files afresh, which proves that the accepted folder was
    // saved and not just kept in memory.
    TZoRegistry reread;
    reread.ReadAndCheck();
    EXPECT_EQ(reread.GetEntry(mQZ, ekNetFileDir), theirs);
}

TEST_F(ZoLoginTest, DataVersionOfTheFirmFolder)
{
    const QString folder = TZoLogin::FirmFolder(root(), 1, mQZ);
    EXPECT_EQ(folder, root() + QStringLiteral("/DATA/F00001/QZ"));
    // Changes the version in the existing row of verinf through a database name of its own. The
    // table and the database are closed before it returns, so the check that follows opens the
    // folder by itself.
    auto setVersion = [&](int version) {
        db::Database location(QStringLiteral("dbVersionTest"));
        location.setFolder(folder);
        location.open();
        db::Table t;
        t.setDatabaseName(location.name());
        t.setTableName(QStringLiteral("verinf"));
        t.open();
        t.edit();
        t.fieldByName(QStringLiteral("Wersja")).setAsInt(version);
        t.post();
        t.close();
        location.close();
    };
    // The versions are counted from kDataVersion, so the cases hold when that constant is raised.
    const struct
    {
        int version;
        const char* warning; // nullptr: silent
    } cases[] = {
        {kDataVersion, nullptr},
        {kDataVersion + 1, "w wersji nowszej niż wymagana"},
        {kDataVersion - 1, "w wersji starszej niż wymagana"},
    };
    for (const auto& c : cases) {
        setVersion(c.version);
        // Drops the messages of the case before, so that the size checked below counts this case
        // alone.
        dialogs.clear();
        if (c.warning) dialogs.answer(mrOk);
        // A newer or older version is a warning and not a refusal: the result is 1 in all three
        // cases.
        EXPECT_EQ(login->CheckDatabaseVersion(root(), 1, true, mQZ), 1);
        if (c.warning) {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(lastMessage().text.contains(QString::fromUtf8(c.warning)));
        } else {
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }

    // Unreadable: the login ends with -1 and the station row removed.
    QFile::remove(folder + QStringLiteral("/data.sqlite"));
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    // The firm is chosen before its data is checked, so the chooser still needs an answer although
    // the file is gone.
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    dialogs.answer(mrOk);
    EXPECT_EQ(doLogin(), -1);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0029")));
    EXPECT_EQ(stations(), 0);
}

TEST_F(ZoLoginTest, NoRightsInTheLastFirmAndTheArchiveReminder)
{
    // This first login makes Beta the last firm, which the next login then takes without a
    // chooser.
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    answerFirm(QStringLiteral("Beta S.A."));
    ASSERT_EQ(doLogin(), 1);
    login->Logout(mQZ, *user, *firm, false, false);

    // The rights in the last firm were taken away: asked, declined.
    execAdmin(QStringLiteral("delete from D00008UM where FIRMAID=:P1"), {suite->firmId(2)});
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    dialogs.answer(mrNo);
    // The result 2 is positive although nobody is logged in, so a caller has to compare with 1 and
    // not just test for a value above zero.
    EXPECT_EQ(doLogin(), 2);
    EXPECT_TRUE(
        lastMessage().text.startsWith(QStringLiteral("Brak uprawnień do operowania na danych firmy:\r\n"
                                                     "\"Beta S.A.\".")));
    EXPECT_EQ(stations(), 0);

    // The reminder counts from the last archiving, or from the module's start.
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    // After the refusal the login goes straight to the chooser, without asking about Beta again.
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    ASSERT_EQ(doLogin(), 1);
    suite->setArchiveDate(mQZ, 1, QDateTime::currentDateTime().addDays(-10));
    dialogs.answer(mrYes);
    EXPECT_TRUE(login->Logout(mQZ, *user, *firm, true, false));
    EXPECT_EQ(lastMessage().caption, QStringLiteral("Przypomnienie"));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("ponad 10 dni temu")));

    // With the archiving rows gone the reminder falls back on the start of the module, set 30 days
    // back, and its text changes accordingly.
    execAdmin(QStringLiteral("delete from D00001UM"));
    suite->setModuleStart(mQZ, QDateTime::currentDateTime().addDays(-30));
    dialogs.answer(mrNo);
    EXPECT_FALSE(login->Logout(mQZ, *user, *firm, true, false));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("nie były jeszcze archiwizowane")));

    suite->setModuleStart(mQZ, QDateTime::currentDateTime().addDays(-2));
    // Messages pile up over the whole test, so the number shown so far is kept and compared after
    // the call.
    const size_t shown = dialogs.messages().size();
    EXPECT_FALSE(login->Logout(mQZ, *user, *firm, true, false));
    EXPECT_EQ(dialogs.messages().size(), shown); // not due yet
}

TEST_F(ZoLoginTest, LastYearAndChangeOfFirm)
{
    answerLogin(QStringLiteral("JAN"), QStringLiteral("tajne1"));
    answerFirm(QStringLiteral("Alfa sp. z o.o."));
    ASSERT_EQ(doLogin(), 1);
    // -1 means that no year has been saved yet for this module and user.
    EXPECT_EQ(login->GetLastRok(mQZ, user->ID()), -1);
    EXPECT_TRUE(login->SaveLastRok(mQZ, user->ID(), 2024));
    EXPECT_EQ(login->GetLastRok(mQZ, user->ID()), 2024);

    answerFirm(QStringLiteral("Beta S.A."));
    // The user and the firm passed in are changed in place: the firm becomes Beta and the rights
    // are loaded again for it.
    EXPECT_TRUE(login->ChangeFirm(mQZ, *user, true, true, *firm));
    EXPECT_EQ(firm->Numer, 2);
    EXPECT_FALSE(user->HasRight(2, false));

    // Cancelled: silently back to the firm before.
    answerFirm(QStringLiteral("nikt"));
    EXPECT_FALSE(login->ChangeFirm(mQZ, *user, true, true, *firm));
    EXPECT_EQ(firm->Numer, 2);
    // RightsFirm gives the id of the firm, not its number. The rights have to go back together
    // with the firm, or the user would work in one firm with the rights of another.
    EXPECT_EQ(user->RightsFirm(), suite->firmId(2));
}

} // namespace
