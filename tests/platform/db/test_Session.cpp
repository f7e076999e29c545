// Named sessions within one process: the private folder and its scratch file,
// emptied at start and guarded against a second user, and closing a session
// closing the databases opened under its name.
#include "platform/db/Session.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Members are destroyed in reverse order, so the session goes before tmp and its private folder
// still exists while it does.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = tmp.path() + QStringLiteral("/QZ/S3");
        session.setPrivateDir(dir);
    }

    zotest::TempDir tmp;
    QString dir;
    Session session{QStringLiteral("ssnFirmRok")};
};

TEST_F(SessionTest, FoundByNameAndListed)
{
    // Names are matched without regard to case: the session was made as ssnFirmRok.
    EXPECT_EQ(Session::find(QStringLiteral("SSNFIRMROK")), &session);
    const auto before = Session::all().size(); // other tests of the run may have left the default session
    {
        Session other(QStringLiteral("ssnGlobal"));
        EXPECT_EQ(Session::all().size(), before + 1);
        EXPECT_TRUE(Session::all().contains(&other));
        EXPECT_EQ(Session::find(QStringLiteral("ssnGlobal")), &other);
    }
    // The destructor of the inner session took it off the list, so a lookup after the block must
    // give null rather than a dangling pointer.
    EXPECT_EQ(Session::find(QStringLiteral("ssnGlobal")), nullptr);
}

TEST_F(SessionTest, ScratchFileIsEmptiedWhenTheSessionStarts)
{
    EXPECT_FALSE(Session::isFolderInUse(dir));
    session.open();
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_TRUE(Session::isFolderInUse(dir));

    Database& scratch = session.privateDatabase();
    EXPECT_EQ(scratch.name(), QStringLiteral("ssnFirmRok.priv"));
    EXPECT_EQ(Database::find(QStringLiteral("ssnFirmRok.priv")), &scratch);
    EXPECT_EQ(scratch.connection().journalMode(), QStringLiteral("wal"));
    // This table is only a marker: if it is still there after the second open(), the scratch file
    // was not emptied.
    Statement(scratch.connection(), QStringLiteral("CREATE TABLE PRZEK_WY (ID INT)")).exec();

    session.close();
    // close() shuts the scratch database but must leave the object alive, since this reference is
    // read afterwards. After the next open() the test asks the session for the database again
    // instead of using the old reference.
    EXPECT_FALSE(scratch.isOpen());
    EXPECT_FALSE(Session::isFolderInUse(dir));

    session.open();
    EXPECT_FALSE(tableExists(session.privateDatabase(), QStringLiteral("PRZEK_WY")));
}

TEST_F(SessionTest, SecondSessionOnTheSameFolderIsRefused)
{
    session.open();
    Session second(QStringLiteral("ssnCopy"));
    // The same folder spelled another way: /QZ/S3/../S3 leads back to /QZ/S3. Comparing the two
    // texts would miss it, so the guard has to compare the folders they lead to.
    second.setPrivateDir(dir + QStringLiteral("/../S3"));
    EXPECT_THROW(second.open(), InUse);
    EXPECT_FALSE(second.isActive());
    session.close();
    // The refusal left nothing behind in the second session: once the first one lets go, the same
    // object opens without being set up again.
    second.open();
    EXPECT_TRUE(second.isActive());
}

TEST_F(SessionTest, ClosingTheSessionClosesItsDatabasesOnly)
{
    session.open();
    Database own(QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"));
    // The two databases differ in the session name given to the constructor, and that name alone
    // decides which of them session.close() reaches.
    Database foreign(QStringLiteral("dbGlobal"), QStringLiteral("ssnGlobal"));
    for (Database* d : {&own, &foreign}) {
        d->setFolder(tmp.path() + QLatin1Char('/') + d->name());
        d->open(true);
    }
    EXPECT_TRUE(session.databases().contains(&own));
    EXPECT_FALSE(session.databases().contains(&foreign));

    session.close();
    EXPECT_FALSE(own.isOpen());
    EXPECT_TRUE(foreign.isOpen());
    EXPECT_FALSE(session.isActive());
}

TEST_F(SessionTest, ClosingTheDatabaseOrTheSessionClosesTheirDatasets)
{
    session.open();
    Database own(QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"));
    own.setFolder(tmp.path() + QStringLiteral("/rok"));
    own.open(true);
    Statement(own.connection(), QStringLiteral("CREATE TABLE KONTA (ID INT NOT NULL PRIMARY KEY)")).exec();
    Table accounts;
    // The table holds no pointer to its database. It finds it by session and database name, which
    // is why open() below can bring a closed database back.
    accounts.setSessionName(QStringLiteral("ssnFirmRok"));
    accounts.setDatabaseName(QStringLiteral("dbFirmRok"));
    accounts.setTableName(QStringLiteral("KONTA"));
    accounts.open();
    EXPECT_TRUE(session.datasets().contains(&accounts));

    own.close();
    EXPECT_FALSE(accounts.isActive());
    accounts.open(); // opens its database again
    EXPECT_TRUE(own.isOpen());
    session.close();
    EXPECT_FALSE(accounts.isActive());
    EXPECT_FALSE(own.isOpen());
}

TEST(SessionWithoutFolder, HasNoScratchFile)
{
    Session s(QStringLiteral("ssnBare"));
    s.open();
    EXPECT_TRUE(s.isActive());
    // Opening without a private folder is allowed; asking for the scratch database is what fails,
    // with an exception.
    EXPECT_THROW(s.privateDatabase(), Error);
}

} // namespace
