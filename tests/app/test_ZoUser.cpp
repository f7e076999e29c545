// The user and the rights on a suite made by zoadmin: own and group rights and
// options, the modules and firms that have none, the numbers always granted,
// the messages of a missing user and of a connection that is down, and the
// user's own settings file.
#include "AdminSuiteFixture.h"

#include "app/ZoUser.h"

using namespace zotest;

namespace {

// Gives each test one user who belongs to two groups. No module rights are granted here; a test
// grants what it needs before loading them, so it controls which part comes from the user and
// which from a group.
class ZoUserTest : public AdminSuiteTest
{
protected:
    void SetUp() override
    {
        AdminSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa sp. z o.o."), 1);
        addFirm(QStringLiteral("Beta S.A."), 2);
        // The groups get different options, 5 and 6, so each can be traced to its source.
        suite->addGroup(QStringLiteral("Księgowi"), QStringLiteral("5"));
        suite->addGroup(QStringLiteral("Kadry"), QStringLiteral("6"));
        janId = addUser(QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"), QString(),
                        {QStringLiteral("Księgowi"), QStringLiteral("Kadry")});
        connect();
    }

    // The rights as the numbers granted.
    static QList<int> granted(const TZoUser& user)
    {
        QList<int> list;
        // Stays within the valid range, since numbers outside it count as granted and would spoil
        // the list. The false keeps refusals silent, or each missing right would need an answer.
        for (int n = 1; n <= TZoUser::kRightsLength; ++n)
            if (user.HasRight(n, false)) list.append(n);
        return list;
    }

    int janId = 0;
};

TEST_F(ZoUserTest, LoadsTheUserWithOwnAndGroupOptions)
{
    TZoUser user(&registry, connection.get());
    ASSERT_EQ(user.LoadUser(janId), 1);
    EXPECT_EQ(user.Identifier(), QStringLiteral("JAN"));
    EXPECT_EQ(user.FullName(), QStringLiteral("Jan Kowalski"));
    EXPECT_FALSE(user.IsAdmin());
    // 5 comes from the first group and 6 from the second. 1 and 11 are in neither, so they are the
    // user's own.
    for (int option : {1, 5, 6, 11})
        EXPECT_TRUE(user.HasAdminOption(option, false)) << option;
    EXPECT_FALSE(user.HasAdminOption(7, false));
    EXPECT_TRUE(user.CanRunModule(mQZ));
    EXPECT_FALSE(user.CanRunModule(mWH));
    // Loading the user does not load the rights for a module; they stay at none until LoadRights
    // is called.
    EXPECT_EQ(user.ModuleRights(), TZoUser::NoRights());
}

TEST_F(ZoUserTest, RightsAreTheUnionOfTheOwnRowAndTheGroups)
{
    suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("1,2"));
    suite->grantGroup(QStringLiteral("Księgowi"), mQZ, 2, QStringLiteral("21"));
    suite->grantGroup(QStringLiteral("Kadry"), mQZ, 2, QStringLiteral("22,255"));
    suite->grantGroup(QStringLiteral("Kadry"), mQZ, 1, QStringLiteral("3"));
    const struct
    {
        TZoModule module;
        int firm;
        QList<int> expected;
        bool found;
    } cases[] = {
        {mQZ, 1, {1, 2, 3}, true},     // own row and a group
        {mQZ, 2, {21, 22, 255}, true}, // two groups, no own row
        {mWH, 1, {}, false},           // nothing for the module
        {mUM, 1, {}, false},           // the administration module: never
        {mQZ, 0, {}, false},           // no firm: never
    };
    // One object serves all cases on purpose: each load must replace the rights of the one before,
    // or 1, 2 and 3 from firm 1 would turn up in firm 2.
    TZoUser user(&registry, connection.get());
    ASSERT_EQ(user.LoadUser(janId), 1);
    for (const auto& c : cases) {
        // The result is 1 even when nothing is granted. Whether a row was found is told by
        // HasRightsDefined.
        ASSERT_EQ(user.LoadRights(c.module, c.firm), 1);
        EXPECT_EQ(granted(user), c.expected) << c.module << "/" << c.firm;
        EXPECT_EQ(user.HasRightsDefined(), c.found) << c.module << "/" << c.firm;
        EXPECT_EQ(user.RightsFirm(), c.firm);
    }
}

TEST_F(ZoUserTest, NumbersOutsideTheRangeAreGrantedAndRefusalsSpeak)
{
    suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("255"));
    TZoUser user(&registry, connection.get());
    ASSERT_EQ(user.LoadUser(janId), 1);
    ASSERT_EQ(user.LoadRights(mQZ, 1), 1);
    // 0 and 256 lie just outside the range and 255 is its last number. None of the three may bring
    // up a message, though messages are asked for.
    EXPECT_TRUE(user.HasRight(0, true));
    EXPECT_TRUE(user.HasRight(256, true));
    EXPECT_TRUE(user.HasRight(255, true));
    EXPECT_TRUE(dialogs.messages().empty());
    dialogs.answer(mrOk);
    EXPECT_FALSE(user.HasRight(254, true));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0134")));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("Brak uprawnień")));
}

TEST_F(ZoUserTest, ARightByNameAsksItsNumber)
{
    suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("3,121,128"));
    TZoUser user(&registry, connection.get());
    ASSERT_EQ(user.LoadUser(janId), 1);
    ASSERT_EQ(user.LoadRights(mQZ, 1), 1);
    // Granted and refused names alternate, so a name tied to a wrong number shows up as a wrong
    // answer.
    const struct
    {
        Right right;
        bool granted;
    } cases[] = {
        {Right::DeleteDictionaryEntry, true},
        {Right::EditDictionaryEntry, false},
        {Right::CreateFiscalYear, true},
        {Right::DeleteFiscalYear, false},
        {Right::ExportJpk, true},
        {Right::JpkFunction1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(user.HasRight(c.right, false), c.granted) << int(c.right);
    dialogs.answer(mrOk);
    EXPECT_FALSE(user.HasRight(Right::DeleteFiscalYear, true));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0134")));
}

TEST_F(ZoUserTest, MissingUserAndMissingConnection)
{
    TZoUser user(&registry, connection.get());
    dialogs.answer(mrOk);
    EXPECT_EQ(user.LoadUser(77), -2);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0004")));
    EXPECT_TRUE(
        lastMessage().text.contains(QStringLiteral("Nie znaleziono użytkownika o identyfikatorze \"77\".")));

    dialogs.answer(mrOk);
    // The failed load above left no user in the object, so there is nobody whose rights could be
    // read.
    EXPECT_EQ(user.LoadRights(mQZ, 1), -1); // nobody loaded
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0006")));

    connection->Disconnect();
    EXPECT_TRUE(connection->GetSessionName().isEmpty());
    EXPECT_TRUE(connection->GetDatabaseName().isEmpty());
    QString window;
    // A lost connection is reported in an error window and not in a plain message. Its text is
    // caught here for the check below, and the answer must be queued before the call.
    answerErrorWindow(&window);
    EXPECT_EQ(user.LoadUser(janId), -3);
    EXPECT_TRUE(window.contains(QStringLiteral("UM_0003"))) << window.toStdString();
}

TEST_F(ZoUserTest, UserSettingsLiveInTheProfileFolder)
{
    TZoUser user(&registry, connection.get());
    ASSERT_EQ(user.LoadUser(janId), 1);
    // The functions below take no user and work on this global pointer.
    ZoUser = &user;
    EXPECT_TRUE(WriteUserData(QStringLiteral("KOLOR"), QStringLiteral("12")));
    QString value;
    EXPECT_TRUE(ReadUserData(QStringLiteral("KOLOR"), value));
    EXPECT_EQ(value, QStringLiteral("12"));
    QString path;
    EXPECT_TRUE(GetUserIniFileName(path));
    EXPECT_EQ(path, root() + QStringLiteral("/Profiles/JAN/QZ/JAN.ini"));
    // The pointer is cleared before the local user it points to goes out of scope, or later code
    // would reach a destroyed object.
    ZoUser = nullptr;
}

} // namespace
