// Table datasets on real locations: orders (byte-wise and Polish) switched with
// the current record kept, key searches, ranges, master-detail, what posts store
// (keys, cut strings, blanks), record locks and refresh between two Database
// objects of one location, cached updates and their all-or-nothing apply, long
// tables read in chunks, forward-only scans, and re-opening on another folder.
#include "DatasetFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace db;
using dstest::u;

namespace {

class TableTest : public dstest::LocationTest
{
protected:
    // A second Database object on the same folder: another workstation.
    std::unique_ptr<Database> other()
    {
        // The caller must keep the returned object as long as tables from otherTable() are in use,
        // because they reach it by the name dbOther. The tests declare it before those tables, so
        // it is destroyed after them.
        auto d = std::make_unique<Database>(QStringLiteral("dbOther"));
        d->setFolder(folder);
        d->setSchema(&schema);
        d->open();
        return d;
    }

    // Only the name is set here; a test calls other() first to have an open database behind it.
    std::unique_ptr<Table> otherTable(const QString& name)
    {
        auto t = table(name);
        t->setDatabaseName(QStringLiteral("dbOther"));
        return t;
    }

    static int id(Dataset& ds) { return ds.fieldByName(QStringLiteral("ID")).asInt(); }
};

// ---- orders ------------------------------------------------------------------------------

TEST_F(TableTest, OrdersSwitchKeepingTheCurrentRecord)
{
    // IDs run against the other orders on purpose, so a list of IDs shows which order is active.
    // The names mix Polish letters with one lower-case initial to tell the Polish order from the
    // byte-wise one.
    const struct
    {
        int id;
        const char* numer;
        const char* nazwa;
    } rows[] = {
        {1, "2010", "Marek"},  {2, "201-1", "Łukasz"},  {3, "201", "Lucyna"}, {4, "202", "Ćwik"},
        {5, "20", "Cyran"},    {6, "3", "Żaneta"},      {7, "30", "Zenon"},   {8, "2011", "ania"},
        {9, "201-10", "Ąbel"}, {10, "201-2", "Źdźbło"},
    };
    for (const auto& r : rows)
        addKonto(r.id, QString::fromUtf8(r.numer), QString::fromUtf8(r.nazwa));
    auto t = table(QStringLiteral("KONTA"));
    t->open();
    EXPECT_EQ(values(*t, QStringLiteral("ID")), QStringLiteral("1,2,3,4,5,6,7,8,9,10")); // primary key

    ASSERT_TRUE(t->locate(QStringLiteral("ID"), 4));
    t->setIndexFieldNames(QStringLiteral("NUMER"));
    EXPECT_EQ(id(*t), 4);
    // Account 202 is fourth by ID but eighth by NUMER. The minus sign has a lower byte than the
    // digits, so 201-1, 201-10 and 201-2 come before 2010 and 2011, and 202 follows them.
    EXPECT_EQ(t->recNo(), 8);
    // Byte order: a parent account is followed by its sub-accounts.
    EXPECT_EQ(values(*t, QStringLiteral("NUMER")),
              QStringLiteral("20,201,201-1,201-10,201-2,2010,2011,202,3,30"));

    t->locate(QStringLiteral("ID"), 2);
    t->setIndexName(QStringLiteral("IX_NAZWA"));
    EXPECT_EQ(id(*t), 2);
    // In the Polish order case does not separate the names, so "ania" comes first, and Ą, Ć, Ł, Ź
    // and Ż stand right after their base letters.
    EXPECT_EQ(values(*t, QStringLiteral("NAZWA")),
              u("ania,Ąbel,Cyran,Ćwik,Lucyna,Łukasz,Marek,Zenon,Źdźbło,Żaneta"));
    EXPECT_EQ(t->indexFieldNames(), QStringLiteral("NAZWA"));

    // The same field list names the Polish order too; another list is byte-wise.
    t->setIndexFieldNames(QStringLiteral("nazwa"));
    EXPECT_EQ(values(*t, QStringLiteral("ID")), QStringLiteral("8,9,5,4,3,2,1,7,10,6"));
    t->setIndexFieldNames(QStringLiteral("TYP;NAZWA"));
    // TYP is the same in these rows, so NAZWA decides, now by UTF-8 bytes: upper case (Cyran,
    // Lucyna, Marek, Zenon), then "ania", then the names starting with Polish letters, whose first
    // byte is above ASCII.
    EXPECT_EQ(values(*t, QStringLiteral("ID")), QStringLiteral("5,3,1,7,8,9,4,2,10,6"));

    EXPECT_THROW(t->setIndexName(QStringLiteral("IX_BRAK")), Error);
}

TEST_F(TableTest, FindKeyAndFindNearestOnTheCurrentOrder)
{
    const char* numbers[] = {"201", "201-1", "2010", "202", "300"};
    int n = 0;
    for (const char* num : numbers)
        addKonto(++n, QLatin1String(num), u("Konto ") + QLatin1String(num));
    // Two names outside the "Konto" series, used by the searches in the name order at the end.
    addKonto(6, QStringLiteral("400"), u("Łukasz"));
    addKonto(7, QStringLiteral("401"), u("Marek"));
    auto t = table(QStringLiteral("KONTA"));
    t->setIndexFieldNames(QStringLiteral("NUMER"));
    t->open();

    const struct
    {
        const char* key;
        bool nearest;
        bool found;
        // The cases depend on their sequence: the failed findKey("2011") must leave the cursor on
        // 201-1, where the case before put it. With nearest, 2011 lands on the next higher key,
        // 202, while 999 lies past the end and settles on the last record, 401, still returning
        // true.
        const char* numer; // where the cursor stands afterwards
    } cases[] = {
        {"201-1", false, true, "201-1"}, {"2011", false, false, "201-1"}, {"2011", true, true, "202"},
        {"2", true, true, "201"},        {"999", true, true, "401"},      {"201", false, true, "201"},
    };
    for (const auto& c : cases) {
        const QString key = QLatin1String(c.key);
        const bool found = c.nearest ? t->findNearest(key) : t->findKey(key);
        EXPECT_EQ(found, c.found) << c.key;
        EXPECT_EQ(t->fieldByName(QStringLiteral("NUMER")).asString(), QLatin1String(c.numer)) << c.key;
    }
    t->setIndexName(QStringLiteral("IX_NAZWA"));
    // Ł sorts after the "Konto" names and before Marek, so the nearest key is Łukasz.
    EXPECT_TRUE(t->findNearest(u("Ł")));
    EXPECT_EQ(t->fieldByName(QStringLiteral("NAZWA")).asString(), u("Łukasz"));
    EXPECT_TRUE(t->findKey(u("Marek")));
    // An exact key distinguishes case although the order itself places both cases together.
    EXPECT_FALSE(t->findKey(u("marek")));
}

// ---- ranges and master-detail -------------------------------------------------------------------

class DetailTest : public TableTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below need its open database.
        TableTest::SetUp();
        for (int k = 1; k <= 3; ++k)
            addKonto(k, QString::number(100 * k), QStringLiteral("Konto %1").arg(k));
        // The accounts have two, three and one line, so until a test adds lines a record count is
        // enough to tell which account a detail table shows.
        const int lines[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 1}};
        for (const auto& l : lines)
            exec(QStringLiteral("INSERT INTO POZYCJE (IDKONTA, LP, OPIS) VALUES (?, ?, ?)"),
                 {l[0], l[1], QStringLiteral("%1/%2").arg(l[0]).arg(l[1])});
    }
    static QString opisy(Dataset& ds) { return values(ds, QStringLiteral("OPIS")); }
};

TEST_F(DetailTest, RangesOnKeyPrefixesAreKeptUntilCancelled)
{
    auto p = table(QStringLiteral("POZYCJE"));
    p->open();
    // A bound may give just the leading key fields. Here only IDKONTA is compared and LP is left
    // free.
    p->setRange(2, 2); // every line of account 2
    EXPECT_EQ(opisy(*p), QStringLiteral("2/1,2/2,2/3"));
    EXPECT_EQ(p->recordCount(), 3);
    // The range belongs to the table object, not to one reading of the data, so it survives both a
    // refresh and a close and open.
    p->refresh();
    p->close();
    p->open();
    EXPECT_EQ(opisy(*p), QStringLiteral("2/1,2/2,2/3"));

    // Composite bounds compare field by field and include both ends: 1/1 lies below (1, 2) and 2/3
    // above (2, 2), which leaves 1/2, 2/1 and 2/2.
    p->setRange(QVariantList{1, 2}, QVariantList{2, 2});
    EXPECT_EQ(opisy(*p), QStringLiteral("1/2,2/1,2/2"));

    // Cached records obey the range as well.
    p->setCachedUpdates(true);
    p->append();
    p->fieldByName(QStringLiteral("IDKONTA")).setAsInt(2);
    // (2, 0) falls between (1, 2) and (2, 2), so this record is visible at once, in its key place
    // before 2/1.
    p->fieldByName(QStringLiteral("LP")).setAsInt(0);
    p->fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("2/0"));
    p->post();
    p->append();
    p->fieldByName(QStringLiteral("IDKONTA")).setAsInt(3);
    // (3, 5) is above the upper bound: the post succeeds, but the record stays out of view until
    // cancelRange().
    p->fieldByName(QStringLiteral("LP")).setAsInt(5);
    p->fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("3/5"));
    p->post();
    EXPECT_EQ(opisy(*p), QStringLiteral("1/2,2/0,2/1,2/2"));
    p->cancelRange();
    EXPECT_EQ(opisy(*p), QStringLiteral("1/1,1/2,2/0,2/1,2/2,2/3,3/1,3/5"));
    p->cancelUpdates();
    // Both cached inserts are dropped, leaving the six lines of the set-up.
    EXPECT_EQ(p->recordCount(), 6);
}

TEST_F(DetailTest, PolishRangeOnNames)
{
    addKonto(4, QStringLiteral("4"), u("Łukasz"));
    addKonto(5, QStringLiteral("5"), u("Lucyna"));
    addKonto(6, QStringLiteral("6"), u("Marek"));
    addKonto(7, QStringLiteral("7"), u("Mądry"));
    auto t = table(QStringLiteral("KONTA"));
    t->setIndexName(QStringLiteral("IX_NAZWA"));
    t->open();
    // The bounds are compared in the Polish order too. Łukasz lies between L and M there, while
    // byte-wise it would come after Marek and fall out of the range.
    t->setRange(u("L"), u("Maz")); // "Mądry" comes after "Maz"
    EXPECT_EQ(values(*t, QStringLiteral("NAZWA")), u("Lucyna,Łukasz,Marek"));
}

TEST_F(DetailTest, DetailFollowsItsMasterAndTakesItsKeyOnInsert)
{
    auto k = table(QStringLiteral("KONTA"));
    k->open();
    // The source keeps pointing at the master, and the detail at the source, so they are declared
    // in that order and destroyed in reverse.
    DataSource source(k.get());
    auto p = table(QStringLiteral("POZYCJE"));
    p->setMasterSource(&source);
    // The master's ID is paired with IDKONTA, the first field of the detail's key, and works like
    // a range on that prefix.
    p->setMasterFields(QStringLiteral("ID"));
    p->open();
    EXPECT_EQ(opisy(*p), QStringLiteral("1/1,1/2"));
    k->next();
    EXPECT_EQ(opisy(*p), QStringLiteral("2/1,2/2,2/3"));
    k->last();
    EXPECT_EQ(opisy(*p), QStringLiteral("3/1"));

    // The new line gets IDKONTA 3 from the master's current record, so only LP has to be filled
    // in. OPIS stays empty, which is the blank after the comma in the list below.
    p->append();
    EXPECT_EQ(p->fieldByName(QStringLiteral("IDKONTA")).asInt(), 3);
    p->fieldByName(QStringLiteral("LP")).setAsInt(2);
    p->post();
    EXPECT_EQ(opisy(*p), QStringLiteral("3/1,"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POZYCJE WHERE IDKONTA = 3")).toInt(), 2);

    k->disableControls();
    k->first();
    EXPECT_EQ(p->recordCount(), 2); // not following while the master's controls are off
    // Turning the controls back on is enough to bring the detail to account 1; the master does not
    // have to move again.
    k->enableControls();
    EXPECT_EQ(opisy(*p), QStringLiteral("1/1,1/2"));
}

TEST_F(DetailTest, DelayedDetailFollowsOnceTheMasterStandsStill)
{
    auto k = table(QStringLiteral("KONTA"));
    k->open();
    DataSource source(k.get());
    auto p = table(QStringLiteral("POZYCJE"));
    p->setMasterSource(&source);
    p->setMasterFields(QStringLiteral("ID"));
    p->setMasterDelay(20);
    p->open();
    k->next();
    k->next();
    // The event loop has not run since the two moves, so the delay cannot have ended yet however
    // slow the machine is.
    EXPECT_EQ(p->recordCount(), 2); // still account 1
    const QDeadlineTimer deadline(5000);
    // Account 3 is the one with a single line, so a count of 1 means the detail has arrived. The
    // deadline turns a detail that never follows into a failed check instead of an endless loop.
    while (p->recordCount() != 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(opisy(*p), QStringLiteral("3/1"));
}

// ---- what posts store ------------------------------------------------------------------------

TEST_F(TableTest, KeyViolationKeepsTheRecordBeingInserted)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
    auto t = table(QStringLiteral("KONTA"));
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(1);
    t->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("999"));
    EXPECT_THROW(t->post(), KeyViolation);
    // The failed post leaves the table in insert state with the typed values, so correcting the ID
    // and posting again is enough to store the record.
    EXPECT_EQ(t->state(), Dataset::State::Insert);
    EXPECT_EQ(t->fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("999"));
    t->fieldByName(QStringLiteral("ID")).setAsInt(2);
    t->post();
    EXPECT_EQ(column(QStringLiteral("SELECT NUMER FROM KONTA ORDER BY ID")), QStringLiteral("201,999"));
}

TEST_F(TableTest, StringsAreCutAndBlanksStoredAsTheKeyRulesSay)
{
    auto t = table(QStringLiteral("KLUCZE"));
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("A"));
    t->fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("za długi opis"));
    // The cut counts characters, not bytes: "za dł" is five characters but six bytes in UTF-8. It
    // happens when the value is set, before the post.
    EXPECT_EQ(t->fieldByName(QStringLiteral("OPIS")).asString(), QStringLiteral("za dł"));
    t->post();
    // PODKOD was not filled in, yet it is stored as an empty string: quote() gives '' for it,
    // directly followed by the quoted OPIS.
    EXPECT_EQ(column(QStringLiteral("SELECT quote(PODKOD) || quote(OPIS) FROM KLUCZE")),
              QStringLiteral("'''za dł'"));

    t->edit();
    // Outside the key the opposite rule holds: a null string is stored as NULL, not as a blank.
    t->fieldByName(QStringLiteral("OPIS")).setAsString(QString());
    EXPECT_TRUE(t->fieldByName(QStringLiteral("OPIS")).isNull());
    EXPECT_EQ(t->fieldByName(QStringLiteral("OPIS")).asString(), QString());
    t->post();
    EXPECT_EQ(column(QStringLiteral("SELECT quote(OPIS) FROM KLUCZE")), QStringLiteral("NULL"));

    // A second record with the same blank key part collides.
    t->append();
    t->fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("A"));
    // The null string becomes a blank here because PODKOD is part of the key. Stored as NULL it
    // would not collide, since SQLite treats NULLs in a unique key as different from one another.
    t->fieldByName(QStringLiteral("PODKOD")).setAsString(QString());
    EXPECT_THROW(t->post(), KeyViolation);
    t->cancel();
    EXPECT_TRUE(t->locate(QStringLiteral("KOD;PODKOD"), QVariantList{u("A"), u("")}));
}

TEST_F(TableTest, ReadOnlyTableRefusesChangesAndEmptyTableEmptiesIt)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
    auto t = table(QStringLiteral("KONTA"));
    // Read-only is a property of this table object, not of the location, so the second object
    // below can still empty the same table.
    t->setReadOnly(true);
    t->open();
    EXPECT_THROW(t->edit(), Error);
    EXPECT_THROW(t->append(), Error);
    EXPECT_THROW(t->remove(), Error);
    EXPECT_THROW(t->emptyTable(), Error);

    auto w = table(QStringLiteral("KONTA"));
    w->emptyTable(); // closed tables too
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA")).toInt(), 0);
    // The open read-only table learns of the emptying only when it reads again.
    t->refresh();
    EXPECT_TRUE(t->isEmpty());
}

// ---- between workstations -----------------------------------------------------------------

TEST_F(TableTest, RecordLockedElsewhereIsRefusedUntilPostOrCancel)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
    addKonto(2, QStringLiteral("202"), QStringLiteral("Bank"));
    auto db2 = other();
    auto mine = table(QStringLiteral("KONTA"));
    auto theirs = otherTable(QStringLiteral("KONTA"));
    mine->open();
    theirs->open();

    // The lock is taken when editing starts, not at the post, so the other side is turned away
    // before anything is typed.
    mine->edit();
    EXPECT_THROW(theirs->edit(), RecordLocked);
    // A refused edit must not leave the table half in edit state; it can move on to another record
    // straight away.
    EXPECT_EQ(theirs->state(), Dataset::State::Browse);
    EXPECT_THROW(theirs->remove(), RecordLocked);
    theirs->next();
    theirs->edit(); // another record is free
    theirs->cancel();
    // Back to account 1, the record the remaining steps contend for.
    theirs->first();

    mine->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Kasa główna"));
    mine->post();
    // This table was not refreshed after the other side's post. The edit reads the record again
    // under the lock, so the old name cannot be written back over the new one.
    theirs->edit(); // released by the post, and the edit starts from the stored values
    EXPECT_EQ(theirs->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Kasa główna"));
    EXPECT_THROW(mine->edit(), RecordLocked);
    theirs->cancel();
    mine->edit(); // released by the cancel
    // The table is closed in the middle of an edit, without post or cancel, and the lock must go
    // all the same.
    mine->close();
    theirs->edit(); // released by the close
    theirs->cancel();

    // A cached change keeps its lock until it reaches the database.
    mine->setCachedUpdates(true);
    mine->open();
    mine->edit();
    mine->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Kasa 2"));
    // This post only fills the cache, so releasing the lock here would let the other side change a
    // record that applyUpdates() is about to overwrite.
    mine->post();
    EXPECT_THROW(theirs->edit(), RecordLocked);
    // Applying writes the change and gives the lock back.
    mine->applyUpdates();
    EXPECT_FALSE(mine->updatesPending());
    theirs->refresh();
    theirs->edit();
    EXPECT_EQ(theirs->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Kasa 2"));
    theirs->cancel();
}

TEST_F(TableTest, RefreshShowsWhatAnotherWorkstationPosted)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
    addKonto(3, QStringLiteral("203"), QStringLiteral("Rozrachunki"));
    // The second Database is kept in a variable though not used directly: the table made by
    // otherTable() works through it.
    auto db2 = other();
    auto mine = table(QStringLiteral("KONTA"));
    auto theirs = otherTable(QStringLiteral("KONTA"));
    mine->open();
    mine->last();
    theirs->open();
    theirs->append();
    theirs->fieldByName(QStringLiteral("ID")).setAsInt(2);
    theirs->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("202"));
    theirs->post();
    theirs->first();
    theirs->edit();
    theirs->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Kasa zmieniona"));
    theirs->post();

    // Records already read do not change by themselves: the new account 202 is missing until
    // refresh().
    EXPECT_EQ(mine->recordCount(), 2);
    mine->refresh();
    // The current record is kept by its identity, not its position: account 3 was second of two
    // and is now third of three.
    EXPECT_EQ(id(*mine), 3); // still on its record
    EXPECT_EQ(values(*mine, QStringLiteral("NUMER")), QStringLiteral("201,202,203"));
    mine->first();
    EXPECT_EQ(mine->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Kasa zmieniona"));
}

// ---- cached updates --------------------------------------------------------------------------

TEST_F(TableTest, CachedChangesAreSeenByOwnReadsBeforeTheyAreApplied)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"), QStringLiteral("A"));
    addKonto(2, QStringLiteral("202"), QStringLiteral("Bank"), QStringLiteral("A"));
    addKonto(3, QStringLiteral("203"), QStringLiteral("Rozrachunki"), QStringLiteral("P"));
    auto t = table(QStringLiteral("KONTA"));
    t->setIndexFieldNames(QStringLiteral("NUMER"));
    t->open();
    t->setCachedUpdates(true);

    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(4);
    // In byte order 2015 goes between 201 and 202, so the cached insert has to be merged into the
    // middle of the stored records.
    t->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("2015"));
    t->fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("A"));
    t->post();
    EXPECT_EQ(t->fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("2015")); // stays on it
    t->locate(QStringLiteral("ID"), 3);
    t->edit();
    // The key of the active order changes from 203 to 100, the lowest value, so the record moves
    // from the end to the front and the cursor goes with it.
    t->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("100"));
    t->fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("A"));
    t->post();
    EXPECT_EQ(t->recNo(), 1); // moved to its place in the order
    t->locate(QStringLiteral("ID"), 1);
    t->remove();

    EXPECT_EQ(values(*t, QStringLiteral("NUMER")), QStringLiteral("100,2015,202"));
    EXPECT_TRUE(t->locate(QStringLiteral("NUMER"), QStringLiteral("2015")));
    t->setFilter(QStringLiteral("TYP='A'"));
    t->setFiltered(true);
    // Account 3 is still stored with TYP P and passes the filter only through its cached change;
    // account 4 exists in the cache alone. The order is by NUMER: 100, 2015, 202.
    EXPECT_EQ(values(*t, QStringLiteral("ID")), QStringLiteral("3,4,2"));
    t->setFiltered(false);
    t->locate(QStringLiteral("ID"), 3);
    // The old value is the stored one, although the field already shows 100.
    EXPECT_EQ(t->fieldByName(QStringLiteral("NUMER")).oldValue().toString(), QStringLiteral("203"));
    // Plain SQL reads past the cache and sees the three original accounts: no change, insert or
    // removal has reached the database.
    EXPECT_EQ(column(QStringLiteral("SELECT NUMER FROM KONTA ORDER BY ID")), QStringLiteral("201,202,203"));
    EXPECT_TRUE(t->updatesPending());

    t->applyUpdates();
    EXPECT_FALSE(t->updatesPending());
    EXPECT_EQ(column(QStringLiteral("SELECT ID || ':' || NUMER FROM KONTA ORDER BY NUMER")),
              QStringLiteral("3:100,4:2015,2:202"));
    EXPECT_EQ(values(*t, QStringLiteral("ID")), QStringLiteral("3,4,2"));

    t->first();
    t->edit();
    t->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("999"));
    t->post();
    // Switching the cache off with a change in it would have to drop or write that change
    // silently, so the call throws until the caller decides by applying or cancelling.
    EXPECT_THROW(t->setCachedUpdates(false), Error); // a change is pending
    t->cancelUpdates();
    // Cancelling returns to the last applied state, so account 3 has 100 again, not the 203 it
    // started with.
    EXPECT_EQ(values(*t, QStringLiteral("NUMER")), QStringLiteral("100,2015,202"));
    t->setCachedUpdates(false);
    EXPECT_FALSE(t->cachedUpdates());
}

TEST_F(TableTest, TwoTablesApplyInOneTransactionAllOrNothing)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
    auto k = table(QStringLiteral("KONTA"));
    auto p = table(QStringLiteral("POZYCJE"));
    // Three changes are collected below: an update and an insert in KONTA, then a line in POZYCJE
    // that refers to the new account.
    for (Table* t : {k.get(), p.get()}) {
        t->setCachedUpdates(true);
        t->open();
    }
    k->edit();
    k->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Kasa PLN"));
    k->post();
    k->append();
    k->fieldByName(QStringLiteral("ID")).setAsInt(2);
    k->post();
    p->append();
    p->fieldByName(QStringLiteral("IDKONTA")).setAsInt(2);
    p->fieldByName(QStringLiteral("LP")).setAsInt(1);
    p->post();

    // The tables are written in the order of the list, so writes 1 and 2 are the two accounts and
    // write 3 is the line.
    db::testing::failNthWrite(3); // the line of the second table
    EXPECT_THROW(applyUpdates(*db, {k.get(), p.get()}), Error);
    // The two account writes had already gone through when the third failed, so finding the old
    // name and no account 2 shows that they were rolled back.
    EXPECT_EQ(column(QStringLiteral("SELECT ID || NAZWA FROM KONTA ORDER BY ID")), QStringLiteral("1Kasa"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POZYCJE")).toInt(), 0);
    EXPECT_TRUE(k->updatesPending());
    EXPECT_TRUE(p->updatesPending());
    // The caches are kept after the failure and reads still show them. Account 2 has no name,
    // hence the trailing comma.
    EXPECT_EQ(values(*k, QStringLiteral("NAZWA")), QStringLiteral("Kasa PLN,"));

    // Nothing is entered again: the same pending changes are applied in full. Clearing them before
    // the commit would have lost them in the failed attempt.
    applyUpdates(*db, {k.get(), p.get()}); // the retry
    EXPECT_EQ(column(QStringLiteral("SELECT ID || quote(NAZWA) FROM KONTA ORDER BY ID")),
              QStringLiteral("1'Kasa PLN',2NULL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POZYCJE")).toInt(), 1);
    EXPECT_FALSE(k->updatesPending() || p->updatesPending());
    auto db2 = other();
    auto theirs = otherTable(QStringLiteral("KONTA"));
    theirs->open();
    // The lock taken by the first edit of account 1 was held through the pending change and ended
    // with the successful apply. If it were still held, this edit would throw RecordLocked.
    theirs->edit(); // the lock went with the apply
}

TEST_F(TableTest, UpdateErrorsAnsweredBySkipOrAbort)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"));
    auto t = table(QStringLiteral("KONTA"));
    t->setCachedUpdates(true);
    t->open();
    for (int i : {1, 5}) { // 1 collides with the stored record
        t->append();
        t->fieldByName(QStringLiteral("ID")).setAsInt(i);
        t->post();
    }
    QStringList seen;
    // The handler captures this by reference, so one handler can answer Abort in the first attempt
    // and Skip in the second.
    Dataset::UpdateAction answer = Dataset::UpdateAction::Abort;
    t->onUpdateError = [&](Dataset&, const Error& e, Dataset::UpdateKind kind,
                           Dataset::UpdateAction& action) {
        seen << QStringLiteral("%1:%2").arg(int(kind)).arg(dynamic_cast<const KeyViolation*>(&e) ? "key"
                                                                                                 : "other");
        action = answer;
    };
    EXPECT_THROW(t->applyUpdates(), UpdateAborted);
    // One entry means the handler was not asked again after Abort. The 0 is the number of the
    // update kind reported for an insert.
    EXPECT_EQ(seen, QStringList{QStringLiteral("0:key")});
    // Account 5 is not stored either, though it has no fault of its own: an aborted apply leaves
    // nothing behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA")).toInt(), 1);

    answer = Dataset::UpdateAction::Skip;
    // With Skip the apply goes on past the collision and does not throw: account 5 is stored, and
    // the insert with ID 1 stays in the cache.
    t->applyUpdates();
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KONTA ORDER BY ID")), QStringLiteral("1,5"));
    EXPECT_TRUE(t->updatesPending()); // the skipped insert waits
    t->cancelUpdates();
    // The 1 is now the stored account "Kasa", and 5 remains because it was already applied before
    // the cancel.
    EXPECT_EQ(values(*t, QStringLiteral("ID")), QStringLiteral("1,5"));
}

// ---- long tables ------------------------------------------------------------------------------

TEST_F(TableTest, LongTablesReadInChunksWhateverTheOrder)
{
    const int n = 3000;
    db->beginTransaction();
    // 7919 shares no factor with 3000, so the remainders give each number from 0 to 2999 once: ID
    // 0 gets 00000, ID 1 gets 01919, ID 2 gets 00838. Padding to five digits makes byte order
    // equal to numeric order.
    for (int i = 0; i < n; ++i) // rowids ascend with ID, not with NUMER
        addKonto(i, QStringLiteral("%1").arg((i * 7919) % n, 5, 10, QLatin1Char('0')),
                 i % 3 ? QStringLiteral("konto %1").arg(i) : QString());
    db->commit();
    auto t = table(QStringLiteral("KONTA"));
    t->setIndexFieldNames(QStringLiteral("NUMER"));
    t->open();
    EXPECT_EQ(t->recordCount(), n);
    int count = 0;
    QString previous;
    bool ordered = true;
    for (t->first(); !t->eof(); t->next()) {
        const QString numer = t->fieldByName(QStringLiteral("NUMER")).asString();
        // Strictly greater, so a record read twice where one chunk meets the next fails the check
        // just like one out of order. A record left out shows in the count.
        ordered = ordered && numer > previous;
        previous = numer;
        ++count;
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(count, n);
    // The way back takes one off for each record, so 0 means that both directions visited the same
    // number of them.
    for (t->last(); !t->bof(); t->prior())
        --count;
    EXPECT_EQ(count, 0);

    // Searches on a field outside the order go through the database.
    t->setCachedUpdates(true);
    ASSERT_TRUE(t->locate(QStringLiteral("ID"), 2500));
    t->edit();
    t->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Szukane"));
    t->post();
    t->first();
    // The two flags make the search ignore case and accept a beginning: "szuk" matches "Szukane",
    // a name that exists only in the cache.
    EXPECT_TRUE(t->locate(QStringLiteral("NAZWA"), QStringLiteral("szuk"), {true, true}));
    EXPECT_EQ(id(*t), 2500);
    EXPECT_TRUE(t->locate(QStringLiteral("NAZWA"), QStringLiteral("konto 2999")));
    // The database still holds "konto 2500" for this record, so a match found by SQL has to be
    // checked against the cached change, which replaced that name.
    EXPECT_FALSE(t->locate(QStringLiteral("NAZWA"), QStringLiteral("konto 2500")));
    EXPECT_TRUE(t->locate(QStringLiteral("NAZWA"), QString()));
    // A null value matches the records without a name, and the first of them in the NUMER order is
    // ID 0.
    EXPECT_EQ(t->fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("00000"));
    EXPECT_EQ(t->lookup(QStringLiteral("NUMER"), QStringLiteral("01234"), QStringLiteral("ID")).toInt(),
              int(scalar(QStringLiteral("SELECT ID FROM KONTA WHERE NUMER = '01234'")).toLongLong()));
    t->cancelUpdates();
}

TEST_F(TableTest, ForwardOnlyScanReadsEachRecordOnce)
{
    // NUMER falls as ID rises (ID 1 has 9, ID 5 has 5) and odd IDs are of type A, so the filtered
    // scan must give 5, 3, 1.
    for (int i = 1; i <= 5; ++i)
        addKonto(i, QString::number(10 - i), QString(), i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
    auto t = table(QStringLiteral("KONTA"));
    t->setUnidirectional(true);
    t->setIndexFieldNames(QStringLiteral("NUMER"));
    t->setFilter(QStringLiteral("TYP='A'"));
    t->setFiltered(true);
    t->open();
    EXPECT_TRUE(t->isForwardOnly());
    QStringList ids;
    // The loop starts without first(), since open() already stands on the first matching record.
    for (; !t->eof(); t->next())
        ids << t->fieldByName(QStringLiteral("ID")).asString();
    EXPECT_EQ(ids.join(u','), QStringLiteral("5,3,1"));
    // A forward-only scan cannot go back, cannot tell how many records there are and does not
    // allow editing; these calls throw instead of giving a wrong answer.
    EXPECT_THROW(t->prior(), Error);
    EXPECT_THROW(t->recordCount(), Error);
    EXPECT_THROW(t->edit(), Error);
}

// ---- locations -----------------------------------------------------------------------------------

TEST_F(TableTest, ReopensOnTheDatabasesNewFolderAndClosesWithIt)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Rok 2024"));
    auto t = table(QStringLiteral("KONTA"));
    t->open();
    db->close(); // closing the location closes its datasets
    EXPECT_FALSE(t->isActive());

    // The folder is changed while the database is closed. The table is left alone: it is tied to
    // the database by name and follows it to the new place.
    db->setFolder(tmp.path() + QStringLiteral("/rok2025"));
    db->open(true);
    // The new folder starts without tables, so the schema has to be applied before the account can
    // be added.
    bringToVersion(*db, schema);
    // Same ID and number as in the first folder, only the name differs, so NAZWA tells which
    // location the reopened table reads.
    addKonto(1, QStringLiteral("201"), QStringLiteral("Rok 2025"));
    t->open();
    EXPECT_EQ(t->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Rok 2025"));

    Session session(QStringLiteral("ssnTest"));
    session.open();
    Database named(QStringLiteral("dbNamed"), QStringLiteral("ssnTest"));
    // This is the first folder again, which the fixture's own database has left by now.
    named.setFolder(folder);
    named.setSchema(&schema);
    auto s = table(QStringLiteral("KONTA"));
    // The table is given no session name; it takes ssnTest from the database it opens, and that
    // puts it on the session's list of datasets.
    s->setDatabaseName(QStringLiteral("dbNamed")); // opened by the dataset
    s->open();
    EXPECT_TRUE(named.isOpen());
    EXPECT_EQ(s->sessionName(), QStringLiteral("ssnTest"));
    EXPECT_TRUE(session.datasets().contains(s.get()));
    session.close();
    EXPECT_FALSE(s->isActive());
    // Closing also takes the table off the list, so the session keeps no pointer to a table that
    // may be destroyed before it.
    EXPECT_FALSE(session.datasets().contains(s.get()));
}

} // namespace
