// The shared routines: parameters found ignoring case and kept in the
// workstation's cache until applied, the sales coefficients that repair
// themselves, the text helpers, the small data routines of a year, and the
// printouts' captions, footer and margins.
#include "app/GlobalRoutines.h"

#include "AdminSuiteFixture.h"
#include "YearLocation.h"
#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/db/ChangeLog.h"
#include "platform/report/Report.h"
#include "platform/sys/Dates.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"

#include <QFile>
#include <optional>

namespace {

// ---- parameters ------------------------------------------------------------------

class ParametersTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The firm is opened before the year, and the year's folder lies inside the firm's, so
        // both data modules work on one temporary tree.
        dmf->Open(tmp.sub(QStringLiteral("firma")), tmp.sub(QStringLiteral("priv/S2")), true);
        dm->Open(tmp.sub(QStringLiteral("firma/2024")), tmp.sub(QStringLiteral("priv/S3")), true);
        // Written by plain SQL, so the row is in the file itself and owes nothing to the parameter
        // cache the tests examine.
        zotest::execSql(
            year(),
            QStringLiteral("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('DATAZAMKNIECIA', '45351')"));
        rokParams = &dm->tblParams;
        firmParams = &dmf->tblParams;
    }
    db::Database& year() { return dm->dbFirmRok; }
    db::Database& firm() { return dmf->dbFirm; }
    // What another workstation reads: the file itself.
    static QString stored(db::Database& location, const QString& table, const QString& key)
    {
        // A table name cannot be bound in SQL, so it is joined into the text while the key is
        // bound. A key without a row comes back as an empty string, which the check made before
        // applying relies on.
        return zotest::selectValue(location,
                                   QStringLiteral("SELECT PARVALUE FROM ") + table +
                                       QStringLiteral(" WHERE PARNAME = ?"),
                                   {key})
            .toString();
    }

    // Members are destroyed in reverse order: dm goes first, then dmf, and the folder last, so the
    // database files outlive the modules that hold them open. Keep tmp above both.
    zotest::TempDir tmp;
    // The parameter tables are the data modules' own.
    std::unique_ptr<TDMF> dmf = std::make_unique<TDMF>();
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    // These two point into dm and dmf and own nothing; once a module is reset, its pointer must
    // not be used.
    db::Table* rokParams = nullptr;
    db::Table* firmParams = nullptr;
};

TEST_F(ParametersTest, KeysAreFoundIgnoringCase)
{
    QString value;
    for (const char* key : {"DATAZAMKNIECIA", "datazamkniecia", "DataZamkniecia"}) {
        GetRokParam(QString::fromUtf8(key), value);
        EXPECT_EQ(value, QStringLiteral("45351")) << key;
    }
    // value still holds 45351 from the loop, so an empty result shows that an unknown key clears
    // the output instead of leaving it as it was.
    GetRokParam(QStringLiteral("BRAK"), value);
    EXPECT_EQ(value, QString());
    // The spelling differs from the stored key on purpose. Had the write missed the existing row
    // and added its own, the count below would be 2.
    SetRokParam(QStringLiteral("dataZamkniecia"), QStringLiteral("45000"));
    ASSERT_TRUE(ApplyParamUpdates(*rokParams));
    EXPECT_EQ(zotest::selectValue(year(), QStringLiteral("SELECT count(*) FROM R00017QZ")).toInt(), 1)
        << "the row is updated";
    EXPECT_EQ(stored(year(), QStringLiteral("R00017QZ"), QStringLiteral("DATAZAMKNIECIA")),
              QStringLiteral("45000"));
}

TEST_F(ParametersTest, WrittenValuesStayInTheCacheUntilApplied)
{
    // The two writes cover both kinds of pending change: DRUZAM has no row yet and must be
    // inserted, while DATAZAMKNIECIA has one to be updated.
    SetRokParam(QStringLiteral("DRUZAM"), QStringLiteral("T"));
    SetRokParam(QStringLiteral("DATAZAMKNIECIA"), QStringLiteral("45400"));
    QString value;
    GetRokParam(QStringLiteral("druzam"), value);
    EXPECT_EQ(value, QStringLiteral("T")) << "read back on this workstation";
    EXPECT_EQ(stored(year(), QStringLiteral("R00017QZ"), QStringLiteral("DRUZAM")), QString());
    EXPECT_EQ(stored(year(), QStringLiteral("R00017QZ"), QStringLiteral("DATAZAMKNIECIA")),
              QStringLiteral("45351"));
    ASSERT_TRUE(ApplyParamUpdates(*rokParams));
    // Applying also closes the table, so code that goes on using rokParams directly cannot count
    // on it being open.
    EXPECT_FALSE(rokParams->isActive());
    EXPECT_EQ(stored(year(), QStringLiteral("R00017QZ"), QStringLiteral("DRUZAM")), QStringLiteral("T"));
    EXPECT_EQ(stored(year(), QStringLiteral("R00017QZ"), QStringLiteral("DATAZAMKNIECIA")),
              QStringLiteral("45400"));
}

TEST_F(ParametersTest, WithoutAnOpenTableReadingGivesEmptyAndWritingThrows)
{
    // This destroys the table rokParams points to, so the rest of the test goes through the
    // routines alone.
    dm.reset(); // no year open
    QString value = QStringLiteral("x");
    GetRokParam(QStringLiteral("DATAZAMKNIECIA"), value);
    EXPECT_EQ(value, QString());
    EXPECT_THROW(SetRokParam(QStringLiteral("A"), QStringLiteral("1")), db::Error);
}

TEST_F(ParametersTest, SalesCoefficientsRepairThemselves)
{
    // A usable number is returned silently. Text that is no number, a missing row and an empty
    // value each give 100, one message and a saved repair.
    const struct
    {
        const char* stored; // nullptr: no row
        int expected;
        bool told;
    } cases[] = {{"75", 75, false}, {"abc", 100, true}, {nullptr, 100, true}, {"", 100, true}};
    for (const auto& c : cases) {
        // A repaired case leaves a row holding 100, which the next case would read instead of its
        // own value, so every round starts from an empty table.
        zotest::execSql(firm(), QStringLiteral("DELETE FROM F00003QZ"));
        // nullif turns the empty text into NULL, so the last case is a row without a value,
        // distinct from the case with no row.
        if (c.stored)
            zotest::execSql(
                firm(),
                QStringLiteral(
                    "INSERT INTO F00003QZ (PARNAME, PARVALUE) VALUES ('WSP_SPRZEDAZY', nullif(?, ''))"),
                {QString::fromUtf8(c.stored)});
        // The rows were changed by SQL behind the table's back. Closing it drops what it had
        // loaded, and the routine has to open it again and read the new state.
        firmParams->close();
        dialogs.clear();
        // An answer is queued only where a message is due, so the silent case leaves none over for
        // a later round.
        if (c.told) dialogs.answer(mrOk);
        EXPECT_EQ(GetWspSprzedazy(), c.expected) << (c.stored ? c.stored : "none");
        EXPECT_EQ(dialogs.messages().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(
                QStringLiteral("W danych startowych deklaracji VAT-7 brak było współczynnika sprzedaży")));
            // The test never calls ApplyParamUpdates here, so finding 100 in the file shows that
            // the repair applies its own change.
            EXPECT_EQ(stored(firm(), QStringLiteral("F00003QZ"), QStringLiteral("WSP_SPRZEDAZY")),
                      QStringLiteral("100"))
                << "saved at once";
        }
    }
    // The 100 just saved for VAT-7 does not serve the JPK coefficient, which is repaired with a
    // message of its own and so needs another answer.
    dialogs.answer(mrOk);
    EXPECT_EQ(GetWspSprzedazyJpk(), 100);
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("JPK-V7")));
}

TEST_F(ParametersTest, ClosedCaptionFollowsTheClosingDate)
{
    const int closed = 45351; // 29-02-2024
    // Ties the stored number to a date before anything depends on it: 1 January 2024 is day 45292,
    // and 31 + 28 days later is 45351, 29 February.
    ASSERT_EQ(sys::dayNumber(QDate(2024, 2, 29)), closed);
    // The closing date is already stored, yet without DRUZAM the caption stays empty even for a
    // day before it.
    EXPECT_EQ(GetZamknietyCaption(QDate(2024, 2, 1)), QString()) << "DRUZAM not set";
    SetRokParam(QStringLiteral("DRUZAM"), QStringLiteral("T"));
    // The closing date itself counts as closed; the first open day is the one after it. DRUZAM has
    // not been applied, so the caption is worked out from the cached value.
    EXPECT_EQ(GetZamknietyCaption(QDate(2024, 2, 29)), QStringLiteral("ZAMKNIĘTY"));
    EXPECT_EQ(GetZamknietyCaption(QDate(2024, 3, 1)), QStringLiteral("NIEZAMKNIĘTY"));
}

// ---- texts and numbers ------------------------------------------------------------

TEST(GlobalRoutines, AccountNumberSegments)
{
    // The split is at the last dash: 201-1-25 gives 201-1 and 25. A number without a dash has
    // neither part, so 201 is not its own last segment.
    const struct
    {
        const char* numer;
        const char* parent;
        const char* last;
    } cases[] = {{"201-1-2", "201-1", "2"}, {"201", "", ""}, {"201-1-25", "201-1", "25"}, {"-", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetParentNumer(QString::fromUtf8(c.numer)), QString::fromUtf8(c.parent)) << c.numer;
        EXPECT_EQ(GetLastSegment(QString::fromUtf8(c.numer)), QString::fromUtf8(c.last)) << c.numer;
    }
}

TEST(GlobalRoutines, SmallTextAndNumberHelpers)
{
    // Calendar months touched are counted, both ends included and days ignored. November 2023 to
    // February 2024 is 12 + 2 - 11 + 1 = 4; 31 January back to 1 January is still 1, and March
    // back to February is 0.
    const struct
    {
        QDate start, end;
        int months;
    } spans[] = {{{2024, 1, 31}, {2024, 1, 1}, 1},
                 {{2024, 1, 15}, {2024, 3, 1}, 3},
                 {{2023, 11, 1}, {2024, 2, 28}, 4},
                 {{2024, 3, 1}, {2024, 2, 29}, 0}};
    for (const auto& s : spans)
        EXPECT_EQ(MonthsBetween(s.start, s.end), s.months) << s.start.toString().toStdString();

    // The smaller amount is taken off both sides: 100 and 30 each lose 30. Whole numbers this
    // small are exact in a double, so comparing for equality is sound.
    double a = 100, b = 30;
    NetOffAmounts(a, b);
    EXPECT_EQ(a, 70);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(FormatDayMonth(QDate(2024, 3, 5)), QStringLiteral("05-03"));
    EXPECT_EQ(RemoveDots(QStringLiteral("1.234.5")), QStringLiteral("12345"));
    // Every zero date in the text is replaced, not just the first, and the quotes around it stay.
    EXPECT_EQ(FixZeroDates(QStringLiteral("a '00/00/0000' b '00/00/0000'")),
              QStringLiteral("a '12/30/1899' b '12/30/1899'"));

    // The parts go into globals that outlast this test, so a test that depends on the version has
    // to read in its own.
    ReadVersionInfo(QStringLiteral("3.12.0.417"));
    EXPECT_EQ(VersionText, QStringLiteral("3.12.0.417"));
    EXPECT_EQ(VersionMajorMinor, QStringLiteral("3.12"));
    EXPECT_EQ(VersionBuild, QStringLiteral("417"));
    ReadTestSwitches(
        {QStringLiteral("/usr/bin/zomuqz"), QStringLiteral("/ASK"), QStringLiteral("/test_Znaczniki")});
    EXPECT_TRUE(TestZnaczniki);
    // The second call must clear the flag the first one set, and a longer switch that merely
    // begins with the known name must not count as it.
    ReadTestSwitches({QStringLiteral("/usr/bin/zomuqz"), QStringLiteral("/TEST_ZNACZNIKI2")});
    EXPECT_FALSE(TestZnaczniki);
}

// ---- data routines ---------------------------------------------------------------

class YearRoutinesTest : public zotest::GuiTest
{
protected:
    zotest::YearLocation year{QStringLiteral("dbRoutinesRok")};
};

TEST_F(YearRoutinesTest, DictionaryEntriesTiedToAccounts)
{
    // Both accounts belong to dictionary kind 3 and differ in the entry, 7 and 8, so a match on
    // the kind alone would show up as a wrong result.
    year.exec(QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, NAZWA, IDKART, IDKARTPOZ) VALUES (1, '201-1', "
                             "'Stara', 3, 7), (2, '201-2', 'Inna', 3, 8)"));
    // The entry comes before the kind here, whereas UpdateKontoNazwy below takes the kind first.
    // An entry is held only when both match: 9 under kind 3 and 7 under kind 4 are free.
    EXPECT_TRUE(CanDeleteKartotekaPoz(*year.db, 9, 3, true));
    EXPECT_TRUE(CanDeleteKartotekaPoz(*year.db, 7, 4, true));
    // The last argument decides only whether the user is told; the refusal is the same either way.
    EXPECT_FALSE(CanDeleteKartotekaPoz(*year.db, 7, 3, false));
    EXPECT_TRUE(dialogs.messages().empty());
    dialogs.answer(mrOk);
    EXPECT_FALSE(CanDeleteKartotekaPoz(*year.db, 7, 3, true));
    EXPECT_EQ(dialogs.messages().at(0).request.text,
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));

    UpdateKontoNazwy(*year.db, QStringLiteral("Nowa O'Brien"), 3, 7);
    // Kind 0 matches neither account, though entry 8 exists under kind 3, so the second name has
    // to stay.
    UpdateKontoNazwy(*year.db, QStringLiteral("Zero"), 0, 8);
    // The inner query fixes the order of the rows before group_concat joins them.
    EXPECT_EQ(
        year.value(QStringLiteral("SELECT group_concat(NAZWA, '|') FROM (SELECT NAZWA FROM R00013QZ ORDER "
                                  "BY ID)"))
            .toString(),
        QStringLiteral("Nowa O'Brien|Inna"));
}

TEST_F(YearRoutinesTest, CountsAndTheMonthClosingLock)
{
    EXPECT_EQ(CountDokumenty(*year.db), 0);
    year.exec(QStringLiteral("INSERT INTO R00006QZ (ID) VALUES (1), (2)"));
    EXPECT_EQ(CountDokumenty(*year.db), 2);
    EXPECT_FALSE(IsMonthClosingRunning(*year.db));
    // The lock is an ordinary row, here with ID -1; while the table is empty, no closing is
    // running.
    year.exec(QStringLiteral("INSERT INTO R00007QZ (ID, IDENT) VALUES (-1, 'JAN')"));
    EXPECT_TRUE(IsMonthClosingRunning(*year.db));
    auto docs = year.table(QStringLiteral("R00006QZ"));
    // The condition's :ID is bound to 2, which leaves out the second document and makes 1 the
    // largest of the rest.
    EXPECT_EQ(
        GetMaxValue(*docs, QStringLiteral("ID"), QStringLiteral("ID < :ID"), {{QStringLiteral("ID"), 2}}), 1);
}

TEST_F(YearRoutinesTest, WebCacheUpdatesAreBoundNotQuoted)
{
    year.exec(QStringLiteral("INSERT INTO R00006QZ (ID, NAZWASKROCONA) VALUES (1, 'A'), (2, 'B')"));
    db::ChangeLog log;
    log.setUpdateTable(QStringLiteral("R00006QZ"));
    log.load(*year.db, QStringLiteral("SELECT ID, NAZWASKROCONA FROM R00006QZ ORDER BY ID"));
    // The edit is left unposted on purpose, so the log still has an open edit when it is applied.
    log.locate(QStringLiteral("ID"), 2);
    log.edit();
    // Pasted into the SQL text, the quote would end the literal early. The value read back whole
    // below shows that it travelled as a parameter.
    log.fieldByName(QStringLiteral("NAZWASKROCONA"))
        .setValue(QStringLiteral("O'Brien'); DROP TABLE R00013QZ; --"));
    ApplyWebCacheUpdates(log, *year.db); // the pending edit is posted first
    EXPECT_EQ(year.value(QStringLiteral("SELECT NAZWASKROCONA FROM R00006QZ WHERE ID = 2")).toString(),
              QStringLiteral("O'Brien'); DROP TABLE R00013QZ; --"));
    EXPECT_FALSE(log.updatesPending());
    ApplyWebCacheUpdates(log, *year.db); // nothing to do
}

TEST_F(YearRoutinesTest, ListFilesAndTheUpdateErrorMessage)
{
    for (const char* name : {"a.txt", "b.txt", "c.csv"}) {
        QFile f(year.tmp.path() + u'/' + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList list{QStringLiteral("old")};
    // With true the list is emptied first, so "old" disappears; with false the names are added,
    // and two txt files plus one csv make 3.
    EXPECT_TRUE(ListFiles(year.tmp.path() + QStringLiteral("/*.txt"), list, true));
    EXPECT_EQ(list, (QStringList{year.tmp.path() + QStringLiteral("/a.txt"),
                                 year.tmp.path() + QStringLiteral("/b.txt")}));
    EXPECT_TRUE(ListFiles(year.tmp.path() + QStringLiteral("/*.csv"), list, false));
    EXPECT_EQ(list.size(), 3);
    // A folder that does not exist gives false.
    EXPECT_FALSE(ListFiles(year.tmp.path() + QStringLiteral("/brak/*.txt"), list, false));

    for (auto kind : {db::Dataset::UpdateKind::Modify, db::Dataset::UpdateKind::Insert,
                      db::Dataset::UpdateKind::Delete}) {
        dialogs.answer(mrOk);
        ShowDataSetError(kind);
    }
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Bład podczas modyfikacji danych"));
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Bład podczas dodania danych"));
    EXPECT_EQ(dialogs.messages()[2].request.text, QStringLiteral("Bład podczas skasowania danych"));
}

// ---- choosers --------------------------------------------------------------------

TEST(GlobalRoutines, TheDictionaryChooser)
{
    int kind = 3, id = 5;
    services::accounts().chooseKartoteka = nullptr;
    ChooseKartoteka(kind, id);
    EXPECT_EQ(std::make_pair(kind, id), std::make_pair(0, 0)) << "no chooser yet";
    // -1 is not a value the test passes in, so finding 2 here later proves that the chooser
    // received the caller's kind before overwriting it.
    int preset = -1;
    services::accounts().chooseKartoteka = [&](int& k, int& i) {
        preset = k;
        k = 7;
        i = 12;
        return true;
    };
    kind = 2;
    ChooseKartoteka(kind, id);
    EXPECT_EQ(preset, 2);
    EXPECT_EQ(std::make_pair(kind, id), std::make_pair(7, 12));
    // The previous chooser captured preset by reference and the service outlives this test.
    // Replacing it with one that captures nothing leaves no reference to a dead local.
    services::accounts().chooseKartoteka = [](int&, int&) { return false; };
    ChooseKartoteka(kind, id);
    EXPECT_EQ(std::make_pair(kind, id), std::make_pair(0, 0)) << "cancelled";
}

// ---- printouts ------------------------------------------------------------------

TEST(GlobalRoutines, PageCaptionClearsTheFlagItUses)
{
    // The flags are both input and output. When both are set, one caption covers them and both are
    // cleared; when neither is, the caption keeps the caller's text.
    const struct
    {
        bool first, last;
        const char* caption;
        bool firstAfter, lastAfter;
    } cases[] = {
        {true, true, "PIERWSZA I OSTATNIA STRONA WYDRUKU", false, false},
        {false, true, "OSTATNIA STRONA WYDRUKU", false, false},
        {true, false, "PIERWSZA STRONA WYDRUKU", false, false},
        {false, false, "bez zmian", false, false},
    };
    for (const auto& c : cases) {
        bool first = c.first, last = c.last;
        QString caption = QStringLiteral("bez zmian");
        GetPageCaption(first, last, caption);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(first, c.firstAfter) << c.caption;
        EXPECT_EQ(last, c.lastAfter) << c.caption;
    }
}

TEST(GlobalRoutines, ReportFooterShowsTheProgramAndVersion)
{
    ReadVersionInfo(QStringLiteral("1.2.3.4"));
    report::Report printout;
    report::Label* wersja = printout.band(report::BandType::PageFooter)
                                ->addLabel(QStringLiteral("qrlWersja"), QRectF(0, 0, 60, 5));
    SetReportFooter(printout);
    EXPECT_EQ(wersja->caption, QStringLiteral("zomuqz wersja 1.2.3.4"));
    report::Report without;
    SetReportFooter(without); // nothing to fill, nothing happens
}

class ReportMarginsTest : public zotest::AdminSuiteTest
{
protected:
    void SetUp() override
    {
        // The order matters: the user has to exist before it is loaded, and it is built on the
        // connection that connect() provides.
        AdminSuiteTest::SetUp();
        const int id = addUser(QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"));
        connect();
        ASSERT_EQ(user.emplace(&registry, connection.get()).LoadUser(id), 1);
        // A bare pointer into the optional, valid only until user is reset.
        ZoUser = &*user;
    }
    void TearDown() override
    {
        // Undone in reverse: first the global pointer, then the user, and last the base fixture
        // with the registry and connection the user was built on.
        ZoUser = nullptr;
        user.reset();
        AdminSuiteTest::TearDown();
    }
    // Optional because the user can be built only after connect(), later than the fixture itself.
    std::optional<TZoUser> user;
};

TEST_F(ReportMarginsTest, TheUsersTopMarginAndTwentyLessIt)
{
    // The two margins share 20: 15 leaves 5, and 35 is cut to 20 and leaves 0. A missing or
    // unreadable setting gives 10 and 10. Settings persist from one round to the next, so the case
    // that was never written must stay first.
    const struct
    {
        const char* setting; // nullptr: never written
        double first, opposite;
    } cases[] = {{nullptr, 10, 10}, {"15", 15, 5}, {"abc", 10, 10}, {"0", 0, 20}, {"35", 20, 0}};
    for (const auto& c : cases) {
        if (c.setting) {
            ASSERT_TRUE(WriteUserData(QStringLiteral("DRUK_MARG_GORA"), QString::fromUtf8(c.setting)));
        }
        report::Report portrait;
        SetReportMargins(portrait);
        EXPECT_EQ(portrait.topMargin, c.first) << c.setting;
        EXPECT_EQ(portrait.bottomMargin, c.opposite) << c.setting;
        report::Report landscape;
        // On a landscape page the same setting goes to the left side and its remainder to the
        // right, while the top keeps its 10 whatever the user chose.
        landscape.orientation = report::Orientation::Landscape;
        SetReportMargins(landscape);
        EXPECT_EQ(landscape.leftMargin, c.first) << c.setting;
        EXPECT_EQ(landscape.rightMargin, c.opposite) << c.setting;
        EXPECT_EQ(landscape.topMargin, 10) << "the other sides stay";
    }
}

} // namespace
