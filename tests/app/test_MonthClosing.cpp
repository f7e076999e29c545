// Month closing on an open year: the months of a July-June year, the date that
// is stored (or kept while unposted documents remain) together with the removal
// of the lock row, a write that fails half-way, the reopen code setting,
// "Korekta bilansu", the locks that stop a closing, and the checks of the
// financial-result entries.
#include "app/MonthClosing.h"

#include "OpenYearFixture.h"
#include "app/DMGServer.h"
#include "platform/db/Sqlite.h"

#include <csignal>

using namespace zotest;

namespace {

TEST(MonthClosingMonths, AJulyToJuneYearHasTwelveMonthsClosedUpToTheDate)
{
    // Dates are handled as whole day numbers, so they can be compared and stepped by adding or
    // subtracting days.
    auto day = [](int y, int m, int d) { return sys::dayNumber(QDate(y, m, d)); };
    const int start = day(2024, 7, 1);
    const struct
    {
        int yearEnd;
        int closing;
        // Both are positions counted from 0 at July, with -1 for none. A closing date of 30
        // September closes positions 0 to 2, so the last closed month is 2 and the first open one
        // is 3.
        int firstOpen, lastClosed;
    } cases[] = {
        {day(2025, 6, 30), day(2024, 6, 30), 0, -1}, // nothing closed
        {day(2025, 6, 30), day(2024, 9, 30), 3, 2},  // October is the first open month
        {day(2025, 6, 30), day(2024, 9, 1), 3, 2},   // a month counts closed from its first day
        {day(2025, 6, 30), day(2024, 8, 31), 2, 1},
        {day(2025, 6, 30), day(2025, 6, 30), -1, 11}, // everything closed
        {day(2025, 6, 15), day(2025, 5, 31), 11, 10}, // a year ending mid-month keeps its month
    };
    for (const auto& c : cases) {
        const QList<TMiesiacZamk> months = ClosingMonths(start, c.yearEnd, c.closing);
        ASSERT_EQ(months.size(), 12);
        EXPECT_EQ(months.first().Rok, 2024);
        EXPECT_EQ(months.first().Miesiac, 7);
        EXPECT_EQ(months.last().Rok, 2025);
        EXPECT_EQ(months.last().Miesiac, 6);
        EXPECT_EQ(FirstOpenMonth(months), c.firstOpen) << c.closing;
        EXPECT_EQ(LastClosedMonth(months), c.lastClosed) << c.closing;
        // Closed months form an unbroken run from the start of the year: every position before the
        // first open month is closed and none after it. With no open month, all twelve are closed.
        for (int i = 0; i < months.size(); ++i)
            EXPECT_EQ(months[i].Zamk, c.firstOpen < 0 || i < c.firstOpen) << i;
    }
    // 2024 is a leap year, so February has to end on the 29th.
    EXPECT_EQ(MonthLastDay({2024, 2, false}), day(2024, 2, 29));
    // The day before a month's first day is the end of the previous month, so reopening December
    // means storing 30 November.
    EXPECT_EQ(MonthFirstDay({2024, 12, false}) - 1, day(2024, 11, 30));
}

TEST(MonthClosingCode, OnlyFiveCapitalsAndDigitsMakeACode)
{
    EXPECT_EQ(DefaultMonthReopenCode(), QStringLiteral("K7ZM2"));
    for (const char* good : {"K7ZM2", "ABCDE", "12345"})
        EXPECT_TRUE(IsValidMonthReopenCode(QString::fromLatin1(good))) << good;
    // The last sample has five characters and its final one is a capital, but not one from A to Z.
    // It needs fromUtf8, as reading it as Latin-1 would turn that letter into two characters.
    for (const char* bad : {"", "k7zm2", "K7ZM", "K7ZM22", "K7ZM-", "K7ZMĄ"})
        EXPECT_FALSE(IsValidMonthReopenCode(QString::fromUtf8(bad))) << bad;
}

// Works on the open July-June year as user JAN. A closing has two steps, taking the lock and then
// storing the date, and the second step also gives the lock up. Each further attempt in a test
// therefore starts with take() again.
class MonthClosingTest : public OpenYearTest
{
protected:
    // Returns the lock rows as text in the form id:user. The closing lock has id -1, so JAN
    // holding it alone reads -1:JAN.
    QString take()
    {
        EXPECT_TRUE(TakeClosingLock(year(), QStringLiteral("JAN"), QStringLiteral("Jan Kowalski")));
        return lockRows();
    }
    // The year's last day goes along because a later date is cut back to it.
    TZapisZamkniecia store(int date)
    {
        return StoreClosingDate(year(), dm->tblParams, date, YearEndDay(), QStringLiteral("JAN"));
    }
};

TEST_F(MonthClosingTest, TheYearStartsWithNothingClosed)
{
    EXPECT_EQ(GetClosingDate(), dayOf(2024, 6, 30));
    EXPECT_EQ(YearStartDay(), dayOf(2024, 7, 1));
    EXPECT_EQ(YearEndDay(), dayOf(2025, 6, 30));
}

TEST_F(MonthClosingTest, TheDateIsStoredOnlyWithoutUnpostedDocumentsAndTheLockGoesEitherWay)
{
    addDocument(1, QDate(2024, 7, 10), "T");
    addDocument(2, QDate(2024, 8, 1), "N"); // after July: no obstacle to closing July
    EXPECT_EQ(take(), QStringLiteral("-1:JAN"));
    EXPECT_EQ(store(dayOf(2024, 7, 31)), TZapisZamkniecia::Saved);
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 7, 31));
    EXPECT_EQ(GetClosingDate(), dayOf(2024, 7, 31));
    EXPECT_EQ(lockRows(), QString());
    EXPECT_TRUE(dialogs.messages().empty());

    take();
    // The reply has to be queued before the call, since the message is shown and answered inside
    // it.
    dialogs.answer(mrOk);
    EXPECT_EQ(store(dayOf(2024, 8, 31)), TZapisZamkniecia::Unposted) << "document 2 is booked on 1 August";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(
        lastMessage().text,
        QStringLiteral("Nie można zamknąć wybranego miesiąca.\n\rPozostały niezaksięgowane dokumenty."));
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 7, 31));
    EXPECT_EQ(lockRows(), QString());

    // With document 2 posted, nothing stands in the way of closing any month, so the next result
    // depends only on the date limit.
    exec(year(), QStringLiteral("UPDATE R00006QZ SET ZAKS = 'T'"));
    take();
    EXPECT_EQ(store(dayOf(2025, 7, 31)), TZapisZamkniecia::Saved);
    EXPECT_EQ(storedClosingDate(), dayOf(2025, 6, 30)) << "a date after the year's end is cut to it";
}

// The date and the removal of the lock are one write: when the removal fails,
// the old date stays, and the lock is released after all.
TEST_F(MonthClosingTest, AFailedWriteKeepsTheOldDateAndReleasesTheLock)
{
    take();
    db::testing::failNthWrite(2); // the parameter, then the lock row
    dialogs.answer(mrOk);         // the error
    EXPECT_EQ(store(dayOf(2024, 7, 31)), TZapisZamkniecia::Failed);
    // Switches the planned failure off before the results are read, so that it cannot hit a later
    // write.
    db::testing::failNthWrite(0);
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 6, 30));
    EXPECT_EQ(GetClosingDate(), dayOf(2024, 6, 30)) << "the cache dropped the new date too";
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(MonthClosingTest, TheReopenCodeIsAGlobalSettingWithTheOldDefault)
{
    EXPECT_EQ(MonthReopenCode(), QStringLiteral("K7ZM2"));
    // Changes the setting in the table's cache only, and the code is read from there at once,
    // before anything is saved.
    SetParam(dmg->tblParams, QStringLiteral("KODOTWMIES"), QStringLiteral("QZ123"));
    EXPECT_EQ(MonthReopenCode(), QStringLiteral("QZ123"));
    SetParam(dmg->tblParams, QStringLiteral("KODOTWMIES"), QStringLiteral("qz12"));
    EXPECT_EQ(MonthReopenCode(), QStringLiteral("K7ZM2")) << "a malformed code falls back to the default";
    // Drops the unsaved edits, so the malformed code never gets stored.
    dmg->tblParams.cancelUpdates();
}

TEST_F(MonthClosingTest, OnlyLiveLocksOfOthersAndAllOfOnesOwnStopAClosing)
{
    take();
    EXPECT_FALSE(OtherLocksHeld(year(), QStringLiteral("JAN"))) << "the closing lock itself";
    // Anna's lock is held by a separate process that can be killed. That gives a lock whose owner
    // is first alive and then gone.
    auto anna = annaHolds(-3);
    EXPECT_TRUE(OtherLocksHeld(year(), QStringLiteral("JAN")));
    anna->kill();
    // A negative signal number shows that the process was ended by the kill and did not finish by
    // itself.
    EXPECT_EQ(anna->wait(), -SIGKILL);
    EXPECT_FALSE(OtherLocksHeld(year(), QStringLiteral("JAN"))) << "a workstation that is gone";
    // No live process stands behind this row, yet it blocks: one's own lock is not subject to the
    // test that lets a vanished colleague's lock pass.
    exec(year(), QStringLiteral("INSERT INTO R00007QZ (ID, IDENT) VALUES (7, 'JAN')"));
    EXPECT_TRUE(OtherLocksHeld(year(), QStringLiteral("JAN"))) << "a document of one's own";
}

TEST_F(MonthClosingTest, TheClosingLockOfAnotherLiveWorkstationIsRefusedAndADeadOneTakenOver)
{
    auto anna = annaHolds(-1);
    EXPECT_FALSE(TakeClosingLock(year(), QStringLiteral("JAN"), QStringLiteral("Jan Kowalski")));
    // A refused attempt must leave the holder's row as it was.
    EXPECT_EQ(lockRows(), QStringLiteral("-1:ANNA"));
    anna->kill();
    // Waits until the process is really gone. Without this the next attempt could still find Anna
    // alive and be refused.
    anna->wait();
    EXPECT_EQ(take(), QStringLiteral("-1:JAN"));
    EXPECT_EQ(take(), QStringLiteral("-1:JAN")) << "one's own row is taken over";
}

TEST_F(MonthClosingTest, TheFinancialResultEntriesAreCheckedInOrder)
{
    exec(year(), QStringLiteral("INSERT INTO R00013QZ (ID, IDPARENT, NUMER, RODZAJ) VALUES "
                                "(1, -1, '860', 'W'), (2, -1, '490', 'W')"));
    exec(year(), QStringLiteral("INSERT INTO R00027QZ (ID, SYMBOL) VALUES (1, 'PK')"));
    // Closes July to September, so 1 October is the first date accepted and 30 September the last
    // one refused.
    setClosingDate(dayOf(2024, 9, 30));
    const struct
    {
        const char *wn, *ma, *symbol;
        QDate dataKs;
        TWynikFinField field;
        // The first failing check decides field and message. 30 June 2024 lies both before the
        // year and in closed time, and it is reported as outside the year, so that check runs
        // before the one for closed periods. An empty date also counts as outside the year.
        const char* message;
    } cases[] = {
        {"999", "490", "PK", {2024, 10, 1}, TWynikFinField::KontoWn, "Konto WN nie istnieje."},
        {"", "490", "PK", {2024, 10, 1}, TWynikFinField::KontoWn, "Konto WN nie istnieje."},
        {"860", "", "PK", {2024, 10, 1}, TWynikFinField::KontoMa, "Konto MA nie istnieje."},
        {"860",
         "490",
         "XX",
         {2024, 10, 1},
         TWynikFinField::Symbol,
         "Dziennik o podanym symbolu nie istnieje."},
        {"860",
         "490",
         "PK",
         {2024, 6, 30},
         TWynikFinField::DataKs,
         "Data ujęcia w księgach musi być z bieżącego roku obrachunkowego."},
        {"860",
         "490",
         "PK",
         {2025, 7, 1},
         TWynikFinField::DataKs,
         "Data ujęcia w księgach musi być z bieżącego roku obrachunkowego."},
        {"860",
         "490",
         "PK",
         {},
         TWynikFinField::DataKs,
         "Data ujęcia w księgach musi być z bieżącego roku obrachunkowego."},
        {"860",
         "490",
         "PK",
         {2024, 9, 30},
         TWynikFinField::DataKs,
         "Data ujęcia w księgach pochodzi z zamkniętego okresu."},
        {"860", "490", "PK", {2024, 10, 1}, TWynikFinField::None, ""},
        {"860", "490", "", {2025, 6, 30}, TWynikFinField::None, ""}, // no symbol is no obstacle
    };
    for (const auto& c : cases) {
        TWynikFinResult entries;
        entries.KontoWn = QString::fromLatin1(c.wn);
        entries.KontoMa = QString::fromLatin1(c.ma);
        entries.Symbol = QString::fromLatin1(c.symbol);
        entries.DataKs = c.dataKs;
        QString message;
        EXPECT_EQ(CheckWynikFin(entries, message), c.field) << c.wn << " " << c.ma << " " << c.symbol;
        // Accepted entries must leave the message empty, which the two cases with field None
        // verify.
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

// A calendar year, for "Korekta bilansu" from 31 December.
class CalendarYearTest : public OpenedYearTest
{
protected:
    // Reads the table itself and not the parameter cache, so it shows what was really written. The
    // date is kept as a day number in text form.
    QString stored()
    {
        return value(dm->dbFirmRok,
                     QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE PARNAME = 'DATAZAMKNIECIA'"))
            .toString();
    }
};

TEST_F(CalendarYearTest, KorektaBilansuReopensDecemberOnlyWhenTheYearIsClosed)
{
    const QString december31 = QString::number(sys::dayNumber(QDate(2024, 12, 31)));
    const QString november30 = QString::number(sys::dayNumber(QDate(2024, 11, 30)));
    SetRokParam(QStringLiteral("DATAZAMKNIECIA"), december31);
    // SetRokParam alone changes only the cache. The date has to reach the table before the
    // reopening starts.
    ASSERT_TRUE(ApplyParamUpdates(dm->tblParams));

    dialogs.answer(mrOk);
    // The closing date goes back by one month, from 31 December to 30 November, which opens
    // December and leaves the earlier months closed.
    KorektaBilansu();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Ostatni miesiąc roku obrachunkowego został otworzony."));
    EXPECT_EQ(stored(), november30);

    dialogs.answer(mrOk);
    // The year is no longer closed to its end, so the second call only reports that. Without this
    // condition each call would open one more month.
    KorektaBilansu();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Ostatni miesiąc roku obrachunkowego jest otwarty."));
    EXPECT_EQ(stored(), november30);
}

} // namespace
