// The dataset routines on a real fiscal-year location: the maximum of a column
// and the names it refuses, saving cached changes all or nothing with the real
// result, closing a data module's components, looking up without moving, and
// the sums of a document's postings.
#include "app/DataSetUtils.h"

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/ZxInfoWindowFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {

// Tables and queries in these tests are tied to the database by this name alone, through
// setDatabaseName, so it has to be the one the fixture's Database is built with.
const QString kDb = QStringLiteral("dbUtilsTest");

// Gives each test its own year database in a temporary folder, with four accounts stored. Helpers
// exec, count and addPosting run statements directly on the database's connection, past the
// datasets, so a test can compare what is stored with what a dataset shows.
class DataSetUtilsTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        database = std::make_unique<db::Database>(kDb);
        database->setFolder(tmp.path() + QStringLiteral("/rok"));
        database->open(true);
        // The inserts below go into tables of the year catalogue, so the fresh location has to be
        // brought to it first.
        BringToCatalogue(*database, LocationKind::Year);
        // Accounts: 201 on balance, 990 and 990-1 off balance.
        const struct
        {
            int id;
            const char* numer;
            const char* rodzaj;
            const char* nazwa;
        } accounts[] = {{1, "201", "B", "Rozrachunki"},
                        {2, "990", "P", "Pozabilansowe"},
                        {3, "990-1", "P", "Pozabilansowe 1"},
                        {4, "300", "B", "Materiały"}};
        // Later tests count on these rows: 300 is ID 4 and is the account that gets renamed, 990-1
        // is ID 3, and there are four accounts before a test adds its own.
        for (const auto& a : accounts)
            exec(QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, RODZAJ, NAZWA) VALUES (?, ?, ?, ?)"),
                 {a.id, QString::fromUtf8(a.numer), QString::fromUtf8(a.rodzaj), QString::fromUtf8(a.nazwa)});
    }
    void TearDown() override
    {
        // The failure a test plants is set through a free function and is not part of the fixture
        // object, so it is reset here to keep it from reaching the next test.
        db::testing::failNthWrite(0);
        GuiTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(database->connection(), sql);
        st.bindAll(params);
        st.exec();
    }
    qint64 count(const QString& table)
    {
        // A table name cannot be a bound parameter, so it is pasted in; callers pass only fixed
        // names. COUNT(*) yields one row even for an empty table, so the step needs no check.
        db::Statement st(database->connection(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
        st.step();
        return st.int64(0);
    }
    void addPosting(int id, int idDok, const char* wn, const char* ma, double kwota)
    {
        // A null wn or ma is passed as an invalid QVariant, which keeps "no account on this side"
        // apart from an account with an empty number.
        exec(QStringLiteral(
                 "INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA) VALUES (?, ?, ?, ?, ?)"),
             {id, idDok, wn ? QVariant(QString::fromUtf8(wn)) : QVariant(),
              ma ? QVariant(QString::fromUtf8(ma)) : QVariant(), kwota});
    }
    // The table comes back closed and owned by the caller, so options such as cached updates or an
    // index can be set before it is opened.
    std::unique_ptr<db::Table> table(const QString& name)
    {
        auto t = std::make_unique<db::Table>();
        t->setName(QStringLiteral("tbl") + name);
        t->setDatabaseName(kDb);
        t->setTableName(name);
        return t;
    }

    // Members are destroyed in reverse order of declaration, so the database goes before the
    // folder that holds its file. Keep tmp first.
    zotest::TempDir tmp;
    std::unique_ptr<db::Database> database;
};

// ---- SelectMaxValue -------------------------------------------------------------

TEST_F(DataSetUtilsTest, SelectMaxValueReadsTheLargestValueWithBoundConditions)
{
    // The largest ID is neither the first nor the last row inserted, and document 2 has its own
    // maximum: 7 over the whole table, 5 under the condition. Dropping the condition would
    // therefore show.
    addPosting(3, 1, "201", nullptr, 10);
    addPosting(7, 1, nullptr, "201", 10);
    addPosting(5, 2, "300", nullptr, 10);
    auto postings = table(QStringLiteral("R00032QZ"));
    EXPECT_EQ(SelectMaxValue(*postings, QStringLiteral("ID")), 7);
    EXPECT_EQ(SelectMaxValue(*postings, QStringLiteral("ID"), QStringLiteral("IDDOK = :IDDOK"),
                             {{QStringLiteral("IDDOK"), 2}}),
              5);
    // A value that would break pasted SQL is only a value here.
    EXPECT_EQ(SelectMaxValue(*postings, QStringLiteral("ID"), QStringLiteral("KONTOWN = :KONTO"),
                             {{QStringLiteral("KONTO"), QStringLiteral("201' OR '1'='1")}}),
              0);
    // With no row to take a maximum from, the result is 0, the same as for a condition that
    // matches nothing.
    EXPECT_EQ(SelectMaxValue(*table(QStringLiteral("R00014QZ")), QStringLiteral("ID")), 0) << "empty table";
    EXPECT_FALSE(postings->isActive()) << "the table itself is not opened";
}

TEST_F(DataSetUtilsTest, SelectMaxValueRefusesNamesTheLocationDoesNotKnow)
{
    // This single row is the witness for the count at the end: had the DELETE text in a table name
    // been run, the count would be 0.
    addPosting(3, 1, "201", nullptr, 10);
    const struct
    {
        const char* table;
        const char* field;
    } cases[] = {
        {"R99999QZ", "ID"},                       // no such table
        {"R00032QZ", "NIEMA"},                    // no such field
        {"R00032QZ", "ID) FROM R00013QZ --"},     // not an identifier
        {"R00032QZ; DELETE FROM R00032QZ", "ID"}, // not an identifier
        {"R00032QZ", ""},
    };
    for (const auto& c : cases) {
        // Setting a bad name on the table must itself pass quietly, since this line is outside
        // EXPECT_THROW; the refusal is expected from SelectMaxValue.
        auto t = table(QString::fromUtf8(c.table));
        EXPECT_THROW(SelectMaxValue(*t, QString::fromUtf8(c.field)), db::Error)
            << c.table << " / " << c.field;
    }
    EXPECT_EQ(count(QStringLiteral("R00032QZ")), 1);
}

// ---- SaveCachedUpdates ------------------------------------------------------------

class SaveCachedUpdatesTest : public DataSetUtilsTest
{
protected:
    void SetUp() override
    {
        DataSetUtilsTest::SetUp();
        addPosting(1, 1, "201", nullptr, 10);
        addPosting(2, 1, nullptr, "201", 10);
        postings = table(QStringLiteral("R00032QZ"));
        accounts = table(QStringLiteral("R00013QZ"));
        for (db::Table* t : {postings.get(), accounts.get()}) {
            // Caching is switched on before the table opens, so the posts in makeChanges stay in
            // memory and the stored rows remain as set up until a save applies them.
            t->setCachedUpdates(true);
            t->open();
        }
        makeChanges();
    }
    // One change in each dataset: a new posting, a renamed account.
    void makeChanges()
    {
        postings->last();
        postings->append();
        postings->fieldByName(QStringLiteral("ID")).setAsInt(3);
        postings->fieldByName(QStringLiteral("IDDOK")).setAsInt(1);
        postings->fieldByName(QStringLiteral("KWOTA")).setAsDouble(5);
        postings->post();
        // Moves off the new record to the first one, while accounts stays on 300. The test of kept
        // positions checks for exactly these two places.
        postings->first();
        accounts->locate(QStringLiteral("NUMER"), QStringLiteral("300"));
        accounts->edit();
        accounts->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Towary"));
        accounts->post();
    }
    QString storedName()
    {
        // Reads the stored name of account 300, not the dataset's copy, and so tells whether the
        // cached rename has reached the database.
        db::Statement st(database->connection(), QStringLiteral("SELECT NAZWA FROM R00013QZ WHERE ID = 4"));
        st.step();
        return st.text(0);
    }
    QList<db::Dataset*> both() const { return {postings.get(), accounts.get()}; }

    std::unique_ptr<db::Table> postings;
    std::unique_ptr<db::Table> accounts;
};

TEST_F(SaveCachedUpdatesTest, AppliedChangesAreWrittenTogetherAndPositionsKept)
{
    EXPECT_TRUE(SaveCachedUpdates(both(), true, true)) << "no question when applying";
    EXPECT_EQ(count(QStringLiteral("R00032QZ")), 3);
    EXPECT_EQ(storedName(), QStringLiteral("Towary"));
    EXPECT_FALSE(postings->updatesPending());
    EXPECT_FALSE(accounts->updatesPending());
    // Applying must leave each dataset where makeChanges left it: postings on record 1, accounts
    // on 300.
    EXPECT_EQ(postings->recNo(), 1);
    EXPECT_EQ(accounts->fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("300"));
    EXPECT_FALSE(postings->controlsDisabled());
    EXPECT_FALSE(accounts->controlsDisabled());
}

TEST_F(SaveCachedUpdatesTest, FailedApplyWritesNothingReportsAndReturnsFalse)
{
    db::testing::failNthWrite(2); // the second of the two writes: the first is rolled back
    // The answer is queued before the call because the error window is modal: SaveCachedUpdates
    // returns only after the handler has clicked OK.
    dialogs.answerDialog([](QDialog& d) {
        auto* w = dynamic_cast<TZxfrmInfoWindow*>(&d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Błąd"));
        EXPECT_EQ(w->lblError->text(),
                  QStringLiteral("Danych nie można zapisać. Inny użytkownik zmienił dane.\n"
                                 "Proszę spróbować ponownie.\n"));
        EXPECT_FALSE(w->cbxInfo->isChecked());
        EXPECT_FALSE(w->memInfo->toPlainText().isEmpty()) << "the engine's text among the details";
        zotest::click(w->btnOk);
    });
    EXPECT_FALSE(SaveCachedUpdates(both(), true, false));
    // Two postings are those of SetUp; the third, ID 3, must not survive although only one of the
    // two writes failed.
    EXPECT_EQ(count(QStringLiteral("R00032QZ")), 2);
    EXPECT_EQ(storedName(), QStringLiteral("Materiały"));
    // What was not written is given up: the datasets show the stored rows again.
    EXPECT_FALSE(postings->updatesPending());
    EXPECT_FALSE(accounts->updatesPending());
    EXPECT_EQ(postings->recordCount(), 2);
    EXPECT_EQ(accounts->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Materiały"));
    EXPECT_FALSE(postings->controlsDisabled());
}

TEST_F(SaveCachedUpdatesTest, WithoutApplyTheQuestionDecides)
{
    const struct
    {
        bool ask;
        ModalResult answer; // mrNone: no question expected
        bool result;
        bool pendingAfter;
    } cases[] = {
        {true, mrNo, false, true},  // the caller stays with its changes
        {true, mrYes, true, false}, // leave: the changes are dropped
        {false, mrNone, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The cases share one set of changes, so their order matters. The first leaves them
        // pending for the second, the second drops them, and only the third has to make them
        // again. Calling makeChanges while they are pending would append ID 3 twice.
        if (!postings->updatesPending()) makeChanges();
        // mrNone is zero, so no answer is queued for the case in which no question may appear.
        if (c.answer) {
            dialogs.answerMessage([&](const widgets::MessageRequest& r) {
                EXPECT_EQ(r.text, QStringLiteral("Niezapisane dane. Czy chcesz kontynuować wyjście?"));
                EXPECT_EQ(r.buttons, widgets::MessageButtons::YesNo);
                return c.answer;
            });
        }
        EXPECT_EQ(SaveCachedUpdates(both(), false, c.ask), c.result);
        EXPECT_EQ(postings->updatesPending(), c.pendingAfter);
        EXPECT_EQ(accounts->updatesPending(), c.pendingAfter);
        EXPECT_EQ(count(QStringLiteral("R00032QZ")), 2) << "nothing is written without Apply";
        EXPECT_EQ(storedName(), QStringLiteral("Materiały"));
    }
}

// ---- CloseDataModuleSets ---------------------------------------------------------

TEST_F(DataSetUtilsTest, CloseDataModuleSetsClosesInOrderAndStopsAtAFailure)
{
    db::Session session(QStringLiteral("ssnUtilsTest"));
    session.setPrivateDir(tmp.sub(QStringLiteral("S1")));
    session.open();
    auto first = table(QStringLiteral("R00013QZ"));
    auto refusing = table(QStringLiteral("R00032QZ"));
    auto last = table(QStringLiteral("R00014QZ"));
    auto closed = table(QStringLiteral("R00009QZ")); // never opened: left alone
    for (db::Table* t : {first.get(), refusing.get(), last.get()})
        t->open();

    // The list order is the closing order. The never opened table stands before the refusing one,
    // so it is passed over before the failure, and last stands after it to show where the work
    // stops.
    const QList<DataModuleComponent> module = {&session, first.get(), closed.get(), refusing.get(),
                                               last.get()};
    // The exception must not leave CloseDataModuleSets; it turns into a false result.
    refusing->beforeClose = [](db::Dataset&) { throw db::Error(QStringLiteral("nie")); };
    EXPECT_FALSE(CloseDataModuleSets(module));
    EXPECT_FALSE(session.isActive());
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(last->isActive()) << "nothing after the failure";

    refusing->beforeClose = nullptr;
    // The second call gets the same list, with the session and the first table already closed.
    // These do not count as failures, so a caller can simply repeat the call once the obstacle is
    // gone.
    EXPECT_TRUE(CloseDataModuleSets(module));
    EXPECT_FALSE(refusing->isActive());
    EXPECT_FALSE(last->isActive());
    EXPECT_FALSE(closed->isActive());
}

// ---- LookupFieldValue ---------------------------------------------------------------

TEST_F(DataSetUtilsTest, LookupFieldValueAnswersWithoutMoving)
{
    auto accounts = table(QStringLiteral("R00013QZ")); // in NUMER order: 201, 300, 990, 990-1
    accounts->setIndexFieldNames(QStringLiteral("NUMER"));
    accounts->open();
    // Record 2 is account 300, which no case looks for, so a look-up that left the cursor on its
    // match would be noticed.
    accounts->setRecNo(2);
    // Several key fields are joined by semicolons and take a QVariantList in the same order; a
    // single key takes a plain value. All keys have to match: 990-1 with P gives ID 3, with B
    // nothing. No match gives an invalid QVariant. The last case searches by ID although the table
    // is ordered by NUMER.
    const struct
    {
        const char* keys;
        QVariant values;
        const char* result;
        QVariant expected;
    } cases[] = {
        {"NUMER", QStringLiteral("990"), "NAZWA", QStringLiteral("Pozabilansowe")},
        {"NUMER", QStringLiteral("999"), "NAZWA", QVariant()},
        {"NUMER;RODZAJ", QVariantList{QStringLiteral("990-1"), QStringLiteral("P")}, "ID", 3},
        {"NUMER;RODZAJ", QVariantList{QStringLiteral("990-1"), QStringLiteral("B")}, "ID", QVariant()},
        {"ID", 1, "NUMER", QStringLiteral("201")},
    };
    for (const auto& c : cases) {
        const QVariant v =
            LookupFieldValue(*accounts, QString::fromUtf8(c.keys), c.values, QString::fromUtf8(c.result));
        EXPECT_EQ(v, c.expected) << c.keys << " " << c.values.toString().toStdString();
        EXPECT_EQ(accounts->recNo(), 2);
    }
    EXPECT_FALSE(accounts->controlsDisabled());
}

TEST_F(DataSetUtilsTest, LookupFieldValuePostsAPendingEditAndEditsAgain)
{
    auto accounts = table(QStringLiteral("R00013QZ"));
    accounts->open();
    accounts->locate(QStringLiteral("NUMER"), QStringLiteral("300"));
    accounts->edit();
    accounts->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Towary"));
    // The look-up sees the change, because it is posted first.
    EXPECT_EQ(LookupFieldValue(*accounts, QStringLiteral("ID"), 4, QStringLiteral("NAZWA")),
              QStringLiteral("Towary"));
    EXPECT_EQ(accounts->state(), db::Dataset::State::Edit);
    EXPECT_EQ(accounts->fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("300"));
    // Only the edit reopened by the look-up is cancelled. The rename was already posted, and this
    // table has no cached updates.
    accounts->cancel();

    // A record being inserted becomes a stored one, edited again.
    accounts->append();
    accounts->fieldByName(QStringLiteral("ID")).setAsInt(9);
    accounts->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("700"));
    EXPECT_EQ(
        LookupFieldValue(*accounts, QStringLiteral("NUMER"), QStringLiteral("201"), QStringLiteral("ID")), 1);
    EXPECT_EQ(accounts->state(), db::Dataset::State::Edit);
    EXPECT_EQ(accounts->fieldByName(QStringLiteral("ID")).asInt(), 9);
    accounts->cancel();
    // Four accounts from the fixture plus number 700: the look-up posted the insertion, so the
    // cancel after it does not take the record away.
    EXPECT_EQ(count(QStringLiteral("R00013QZ")), 5);
}

// ---- SumPostingSides ------------------------------------------------------------------

TEST_F(DataSetUtilsTest, SumPostingSidesSplitsOffBalanceAccounts)
{
    // Off-balance amounts count in the full sums and again in the separate ones. In document 2 the
    // Wn side is 10.01 + 0.13 + 1.00 = 11.14, of which 0.13 is off balance; the Ma side is 10.01 +
    // 0.13 = 10.14, again with 0.13 off balance. Rounding only the total would give 11.13 for Wn,
    // from 11.134.
    const struct
    {
        int id, idDok;
        const char* wn;
        const char* ma;
        double kwota;
    } postings[] = {
        // document 1: only 100 on an off-balance account on the Wn side
        {1, 1, "990", nullptr, 100},
        // document 2: both sides, amounts rounded to grosze before summing
        {2, 2, "201", "300", 10.005},
        {3, 2, "990-1", nullptr, 0.125},
        {4, 2, nullptr, "990", 0.125},
        {5, 2, "300", nullptr, 1.004},
    };
    for (const auto& p : postings)
        addPosting(p.id, p.idDok, p.wn, p.ma, p.kwota);

    const struct
    {
        int idDok;
        double wn, ma, wnOff, maOff;
    } cases[] = {
        {1, 100, 0, 100, 0},
        {2, 10.01 + 0.13 + 1.0, 10.01 + 0.13, 0.13, 0.13},
        {3, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        db::Query q;
        q.setDatabaseName(kDb);
        q.setSql(QStringLiteral("SELECT * FROM R00032QZ WHERE IDDOK = :IDDOK ORDER BY ID"));
        q.paramByName(QStringLiteral("IDDOK")).setValue(c.idDok);
        q.open();
        // Starting on the last record shows that the summing covers the rows before the current
        // one too, and that it returns to where it began.
        q.last();
        // No expected sum is 9, so an output left unset fails the check, even for document 3,
        // which has no postings and must give four zeros.
        double wn = 9, ma = 9, wnOff = 9, maOff = 9;
        SumPostingSides(q, wn, ma, wnOff, maOff);
        EXPECT_DOUBLE_EQ(wn, c.wn) << c.idDok;
        EXPECT_DOUBLE_EQ(ma, c.ma) << c.idDok;
        EXPECT_DOUBLE_EQ(wnOff, c.wnOff) << c.idDok;
        EXPECT_DOUBLE_EQ(maOff, c.maOff) << c.idDok;
        EXPECT_EQ(q.recNo(), q.recordCount()) << "back on its record";
    }
}

TEST_F(DataSetUtilsTest, SumPostingSidesSignalsAnErrorByItsSums)
{
    addPosting(1, 1, "990", nullptr, 100);
    db::Query q; // no KWOTA among its columns
    q.setDatabaseName(kDb);
    q.setSql(QStringLiteral("SELECT ID, KONTOWN, KONTOMA FROM R00032QZ"));
    q.open();
    double wn = 9, ma = 9, wnOff = 9, maOff = 9;
    // The missing column does not raise an exception to the caller. Both Wn sums become -1 and
    // both Ma sums 0, so a caller has to test for -1 before using the amounts.
    SumPostingSides(q, wn, ma, wnOff, maOff);
    EXPECT_EQ(wn, -1);
    EXPECT_EQ(ma, 0);
    EXPECT_EQ(wnOff, -1);
    EXPECT_EQ(maOff, 0);
    // The controls must be enabled again on the error path as well, or the dataset's display would
    // stay frozen.
    EXPECT_FALSE(q.controlsDisabled());
}

} // namespace
