// The data modules on three fresh locations: every statement of the three modules
// prepares and every table opens; the year module's counter hook, the settled-
// amount cache, the posting cache with its rounding before post, the chart-of-
// accounts filters, the calculated and lookup fields and the display texts.
#include "accounts/DMKonta.h"
#include "app/DMFirm.h"
#include "app/DMServer.h"

#include "app/TableCatalogue.h"
#include "documents/DMDokumenty.h"
#include "ledger/DMKsiegi.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <memory>

namespace {

// Holds the global, firm and year modules together, as many tests need tables of more than one.
// The GUI base class supplies the dialogs object, which answers message boxes and keeps them for
// checking.
class DMTest : public zotest::GuiTest
{
protected:
    // Each module gets a private folder of its own. The year's folder lies inside the firm's, so
    // the firm is opened before the year.
    void SetUp() override
    {
        dmg = std::make_unique<TDMG>();
        dm = std::make_unique<TDM>();
        dmf = std::make_unique<TDMF>();
        dmg->Open(tmp.sub(QStringLiteral("global")), tmp.sub(QStringLiteral("priv/S1")), true);
        dmf->Open(tmp.sub(QStringLiteral("firma")), tmp.sub(QStringLiteral("priv/S2")), true);
        dm->Open(tmp.sub(QStringLiteral("firma/2024")), tmp.sub(QStringLiteral("priv/S3")), true);
    }
    // The base class's TearDown runs before the fixture's members are destroyed, so the modules
    // are released by hand here, while the GUI support is still up and the folder still exists.
    void TearDown() override
    {
        dmf.reset();
        dm.reset();
        dmg.reset();
        zotest::GuiTest::TearDown();
    }

    // Runs on the year database alone and past its datasets. A table that is already open needs
    // refresh() before it shows a row inserted this way.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(dm->dbFirmRok.connection(), sql);
        st.bindAll(params);
        st.exec();
    }

    // Account rows: numer, id, parent, rodzaj, typ, zablokowane, waluta, vat, idkart, idkartpoz.
    void addAccounts()
    {
        // The numbers are chosen for string order: '-' sorts before '0', so 201-1 stands between
        // 201 and 2010. Account 202 is blocked while its child 202-1 is not, and the two children
        // alone carry dictionary item 7, so that each filter case picks a different set.
        const struct
        {
            const char* numer;
            int id;
            int parent;
            const char* rodzaj;
            const char* typ;
            const char* zablokowane;
            const char* waluta;
            const char* vat;
            int idkart;
            int idkartpoz;
        } rows[] = {
            {"201", 1, -1, "R", "D", "N", "PLN", "N", 1, 0},
            {"201-1", 2, 1, "R", "D", "N", "PLN", "N", 1, 7},
            {"2010", 3, -1, "B", "J", "N", "PLN", "N", 0, 0},
            {"202", 4, -1, "R", "D", "T", "EUR", "N", 0, 0},
            {"202-1", 5, 4, "R", "D", "N", "EUR", "T", 1, 7},
            {"300", 6, -1, "B", "J", "N", "PLN", "T", 0, 0},
        };
        for (const auto& r : rows)
            exec(QStringLiteral("INSERT INTO R00013QZ (NUMER, ID, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, "
                                "WALUTA, VAT, IDKART, IDKARTPOZ) VALUES (?, ?, ?, 'x', ?, ?, ?, ?, ?, ?, ?)"),
                 {QLatin1String(r.numer), r.id, r.parent, QLatin1String(r.rodzaj), QLatin1String(r.typ),
                  QLatin1String(r.zablokowane), QLatin1String(r.waluta), QLatin1String(r.vat), r.idkart,
                  r.idkartpoz});
    }

    // The display texts of a field down the dataset; trimmed for number masks,
    // which keep their leading blanks.
    static QStringList column(db::Dataset& ds, const QString& field, bool trimmed = false)
    {
        // Walks the dataset from its first record and leaves the cursor past the last one, so a
        // test that needs a certain record afterwards has to position again.
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << (trimmed ? ds.fieldByName(field).displayText().trimmed()
                            : ds.fieldByName(field).displayText());
        return out;
    }

    // Searches the statements of the year and document modules by component name. An unknown name
    // gives an empty string and not a failure, so the name passed must match exactly.
    static QString sqlOf(const QString& component)
    {
        for (const DMStatement& s : TDM::Statements() + TDMDok::Statements()) {
            if (s.component == component) return s.sql;
        }
        return QString();
    }

    zotest::TempDir tmp;
    std::unique_ptr<TDMG> dmg;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDMF> dmf;
};

TEST_F(DMTest, GlobalReferencesFollowTheModules)
{
    // The constructors set these references and the destructors clear them; no call to Open is
    // involved. Releasing the firm module must leave null behind and not a pointer to a dead
    // module.
    EXPECT_EQ(DMG, dmg.get());
    EXPECT_EQ(DM, dm.get());
    EXPECT_EQ(DMF, dmf.get());
    dmf.reset();
    EXPECT_EQ(DMF, nullptr);
}

TEST_F(DMTest, SubsystemModulesLiveAndCloseWithTheYearModule)
{
    ASSERT_NE(DMDok, nullptr);
    // Their datasets are listed after the year module's own, and closing the year's
    // components closes them too.
    const QList<db::Dataset*> all = dm->DataSets();
    // indexOf gives -1 for a dataset that is not listed, so the position is checked before others
    // are compared with it. As it is at least 0, a higher position for qryDziennik also proves
    // that the journal is in the list.
    const int awc = int(all.indexOf(&DMDok->awcZapis));
    ASSERT_GE(awc, 0);
    EXPECT_GT(awc, all.indexOf(&DMKonta->tblFirmRokOchronaDanych));
    // In the subsystems' order, whichever file registered first.
    ASSERT_NE(DMKsiegi, nullptr);
    EXPECT_GT(all.indexOf(&DMKsiegi->qryDziennik), awc);
    EXPECT_TRUE(dm->Components().contains(DataModuleComponent(&DMDok->tblStawkiVat)));
    // One table and one editing copy of the document module are opened so that closing through the
    // year module's component list can be seen to reach both.
    DMDok->tblStawkiVat.open();
    DMDok->mdVAT.open();
    ASSERT_TRUE(CloseDataModuleSets(dm->Components()));
    EXPECT_FALSE(DMDok->tblStawkiVat.isActive());
    EXPECT_FALSE(DMDok->mdVAT.isActive());
    // A second year module takes the references over; each module goes with its own.
    const TDMDok* first = DMDok;
    {
        // Its constructor points DMDok to its own document module. When it is destroyed the
        // reference becomes null and does not go back to the first one, although dm is still
        // alive; releasing dm afterwards must cope with a reference that is already null.
        TDM second;
        EXPECT_NE(DMDok, first);
        EXPECT_NE(DMDok, nullptr);
    }
    EXPECT_EQ(DMDok, nullptr);
    dm.reset();
    EXPECT_EQ(DMDok, nullptr);
    EXPECT_EQ(DM, nullptr);
}

TEST_F(DMTest, OtherComponentsStartAsTheWindowsExpect)
{
    // The number sign fills four places with leading zeros: an unset value gives 0000 and 42 gives
    // 0042. The parameter is found by its sign N, so the test does not depend on its position in
    // the list.
    EXPECT_EQ(dm->mswNumer.MaskCal(), QStringLiteral("0000"));
    dm->mswNumer.Params.Item(dm->mswNumer.IndexOfSign(QLatin1Char('N'))).SetReplaceValue(42);
    EXPECT_EQ(dm->mswNumer.MaskCal(), QStringLiteral("0042"));
    EXPECT_FALSE(dm->fltPlanKont.Aktywny);
    EXPECT_TRUE(dm->fltDLGPlanKont.BezZakresu);
    EXPECT_EQ(dm->fltDLGPlanKont.MaskaVat, QLatin1Char('*'));
    // -1 means that no employee is set explicitly; the data protection rows then follow the cursor
    // of the employee table.
    EXPECT_EQ(DMKonta->iOchronaDanychPracownik, -1);
}

TEST_F(DMTest, EveryStatementPreparesAndEveryTableOpens)
{
    // Each statement list is paired with the database its statements run on. The document, ledger
    // and account modules have no database of their own and use the year's.
    const struct
    {
        const QList<DMStatement>* statements;
        QString database;
    } modules[] = {{&TDMG::Statements(), QStringLiteral("dbGlobal")},
                   {&TDMF::Statements(), QStringLiteral("dbFirm")},
                   {&TDM::Statements(), QStringLiteral("dbFirmRok")},
                   {&TDMDok::Statements(), QStringLiteral("dbFirmRok")},
                   {&TDMKsiegi::Statements(), QStringLiteral("dbFirmRok")},
                   {&TDMKonta::Statements(), QStringLiteral("dbFirmRok")}};
    int prepared = 0;
    for (const auto& m : modules) {
        for (const DMStatement& s : *m.statements) {
            db::Query q;
            q.setDatabaseName(m.database);
            q.setSql(s.sql);
            // Preparing makes SQLite resolve the tables and columns of a statement without running
            // it, so a misspelt name shows up here even with no rows and no parameter values.
            EXPECT_NO_THROW(q.prepare()) << s.component.toStdString();
            ++prepared;
        }
    }
    // The sum has no term for TDMF, so it matches while that list is empty; a statement added to
    // the firm module needs its size added here.
    EXPECT_EQ(prepared, TDMG::Statements().size() + TDM::Statements().size() + TDMDok::Statements().size() +
                            TDMKsiegi::Statements().size() + TDMKonta::Statements().size());

    // Every table of the three modules opens with its declared fields and order.
    QList<db::Dataset*> all = dmg->DataSets() + dmf->DataSets() + dm->DataSets();
    // The list holds queries and memory datasets too; the cast picks the tables. Each one is
    // closed again before the next is opened.
    for (db::Dataset* ds : all) {
        if (auto* t = dynamic_cast<db::Table*>(ds)) {
            EXPECT_NO_THROW(t->open()) << t->name().toStdString();
            t->close();
        }
    }
}

TEST_F(DMTest, QueriesReadTheirRows)
{
    // The journal joins documents, postings and marker names under aliases.
    exec(QStringLiteral("INSERT INTO R00006QZ (ID, SYMBOL, DATAKS) VALUES (1, 'PK', '2024-01-05 00:00:00')"));
    exec(QStringLiteral("INSERT INTO R00043QZ (ID, NAZWA) VALUES (9, 'Projekt')"));
    // Posting 5 carries marker 9 and posting 6 carries none. Both must come out, the second with
    // an empty name, so the join to the marker names may not drop postings without a marker.
    exec(QStringLiteral(
        "INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KWOTA, ID_ZNACZNIKA) VALUES (5, 1, '201', 10, 9)"));
    exec(QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOMA, KWOTA) VALUES (6, 1, '300', 10)"));
    DMKsiegi->qryDziennik.open();
    EXPECT_EQ(column(DMKsiegi->qryDziennik, QStringLiteral("ID_DEK")),
              (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(column(DMKsiegi->qryDziennik, QStringLiteral("NAZWA")),
              (QStringList{QStringLiteral("Projekt"), QString()}));

    // CIT advances: positions cut to whole zlotys, rows inside the period only.
    exec(QStringLiteral("INSERT INTO R00033QZ (ROK_ID, MIESIAC_ID, POZ_4, POZ_41) VALUES (1, 3, '2024-03-31 "
                        "00:00:00', 120.9)"));
    // The month number 4 would fit the period from March to April, but the date in POZ_4 is one
    // day past its end, so the row is left out by the date and not by the month. In the row that
    // stays, 120.9 has to give 120, where rounding would give 121.
    exec(QStringLiteral(
        "INSERT INTO R00033QZ (ROK_ID, MIESIAC_ID, POZ_4, POZ_41) VALUES (1, 4, '2024-05-01 00:00:00', 7)"));
    dm->qryCIT2.paramByName(QStringLiteral("DATA_OD")).setAsDate(QDate(2024, 3, 1));
    dm->qryCIT2.paramByName(QStringLiteral("DATA_DO")).setAsDate(QDate(2024, 4, 30));
    dm->qryCIT2.open();
    ASSERT_EQ(dm->qryCIT2.recordCount(), 1);
    EXPECT_EQ(dm->qryCIT2.fieldByName(QStringLiteral("ZALICZKA")).asInt(), 120);
    EXPECT_EQ(dm->qryCIT2.fieldByName(QStringLiteral("MIESIAC_ID")).displayText(),
              QString::fromUtf8("Marzec"));
}

TEST_F(DMTest, ConnectingTheYearSynchronisesEveryCounter)
{
    // Asks for the connection anew on each call, because the test closes the database and later
    // opens another year between the calls.
    auto counters = [&] {
        QList<int> kinds;
        db::Statement st(dm->dbFirmRok.connection(), QStringLiteral("SELECT ID FROM R00016QZ ORDER BY ID"));
        while (st.step())
            kinds << int(st.int64(0));
        return kinds;
    };
    QList<int> every;
    for (const IdCounterKind& k : IdCounterKinds())
        every << k.kind;
    // The counters are read in ID order while the list of kinds may come in another, so it is
    // sorted before the two are compared.
    std::sort(every.begin(), every.end());
    // A new year opened through the module, a reconnection by a dataset, another new year:
    // every counter row is there each time, and no counter met a missing table.
    EXPECT_EQ(counters(), every);
    // With the rows gone and the database closed, opening a dataset connects again by itself, and
    // that connection alone must put every counter row back, without a call to Open.
    exec(QStringLiteral("DELETE FROM R00016QZ"));
    dm->dbFirmRok.close();
    dm->tblFirmNumery.open();
    EXPECT_EQ(counters(), every);
    dm->tblFirmNumery.close();
    // The session is closed before the same module is opened on the folder of another year.
    dm->ssnFirmRok.close();
    dm->Open(tmp.sub(QStringLiteral("firma/2025")), tmp.sub(QStringLiteral("priv/S3")), true);
    EXPECT_EQ(counters(), every);
    // A counter that cannot be synchronised shows a message box, so an empty list means that each
    // table a counter follows existed when it was read.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(DMTest, OneCounterFollowsItsTableAndAFailureIsShown)
{
    exec(QStringLiteral("INSERT INTO R00026QZ (ID) VALUES (4)"));
    // Counter 7 follows table R00026QZ. Its highest ID is 4, so the counter has to hold 5, the
    // next free one.
    dm->SyncIdCounter(7, 26);
    {
        db::Statement st(dm->dbFirmRok.connection(),
                         QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = 7"));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), 5);
    }
    exec(QStringLiteral("DROP TABLE R00030QZ"));
    // The answer is queued before the call, because the message box comes up inside it. The
    // missing table must end in this one message, naming counter and table, and not in an
    // exception.
    dialogs.answer(mrOk);
    dm->SyncIdCounter(6, 30);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(
        QStringLiteral("Nie udało się uzgodnić licznika identyfikatorów 6 (R00030QZ)")));
}

TEST_F(DMTest, EveryDatasetIsListedOnceAsItWasSetUp)
{
    EXPECT_EQ(DM->Components().size(), DM->DataSets().size() + 1);
    // Each dataset is listed once, as it was set up: named, on its module's session.
    const struct
    {
        QList<db::Dataset*> sets;
        QString session;
    } modules[] = {{DMG->DataSets(), QStringLiteral("ssnGlobal")},
                   {DMF->DataSets(), QStringLiteral("ssnFirm")},
                   {DM->DataSets(), QStringLiteral("ssnFirmRok")}};
    for (const auto& m : modules) {
        // Started anew for each module: a name has to be unique among the datasets of its module,
        // while the same name in two modules is not ruled out here.
        QSet<QString> names;
        for (db::Dataset* ds : m.sets) {
            EXPECT_FALSE(ds->name().isEmpty());
            EXPECT_FALSE(names.contains(ds->name())) << ds->name().toStdString();
            names.insert(ds->name());
            // Tables and queries reach their database through a session, so theirs is compared;
            // for other datasets the name is all that is checked.
            if (dynamic_cast<db::Table*>(ds) || dynamic_cast<db::Query*>(ds)) {
                EXPECT_EQ(ds->sessionName(), m.session) << ds->name().toStdString();
            }
        }
    }
}

TEST_F(DMTest, SettledAmountCache)
{
    // Items 10, 20, 30 booked up to 31-03; item 40 booked after it.
    const struct
    {
        int id;
        const char* dataks;
    } items[] = {{30, "2024-03-31 00:00:00"},
                 {10, "2024-01-10 00:00:00"},
                 {20, "2024-02-01 00:00:00"},
                 {40, "2024-04-01 00:00:00"}};
    // The items go in out of ID order, 30 first, so that finding an entry in the cache cannot
    // depend on the order of insertion.
    for (const auto& i : items)
        exec(QStringLiteral("INSERT INTO R00020QZ (ID, DATAKS) VALUES (?, ?)"),
             {i.id, QLatin1String(i.dataks)});
    const struct
    {
        int id, wn, ma;
        double kwota, kwotaWal;
    } matches[] = {
        {1, 10, 20, 10.004, 1.0},                         // an item's sum is rounded once: 20.008 gives 20.01
        {2, 10, 20, 10.004, 0.5}, {3, 40, 30, 99.0, 9.0}, // Wn booked after the date: neither side counts
        {4, 20, 30, 5.0, 0.0},    {5, 10, 77, 1.0, 1.0},  // unknown item
    };
    // Match 3 has item 40, booked on 1 April, on one side, so with a date of 31 March it counts
    // for item 30 neither. Match 5 names item 77, which does not exist, so its 1.0 is not added to
    // item 10 either.
    for (const auto& m : matches)
        exec(QStringLiteral("INSERT INTO R00021QZ (ID, IDWN, IDMA, KWOTA, KWOTAWAL) VALUES (?, ?, ?, ?, ?)"),
             {m.id, m.wn, m.ma, m.kwota, m.kwotaWal});

    dm->BuildRozliczeniaCache(QDate(2024, 3, 31));
    ASSERT_TRUE(dm->bRozliczeniaCache);
    ASSERT_EQ(dm->aRozliczenia.size(), 3);
    // Item 10 gets 10.004 + 10.004 = 20.008, rounded to 20.01; rounding each match first would
    // give 20.00. Item 20 adds the 5.0 of match 4: 25.008 becomes 25.01. Item 30 keeps that 5.0
    // alone. The currency amounts of items 10 and 20 are 1.0 + 0.5 = 1.5.
    const struct
    {
        int id;
        double kwota, kwotaWal;
    } expected[] = {{10, 20.01, 1.5}, {20, 25.01, 1.5}, {30, 5.0, 0.0}};
    for (const auto& e : expected) {
        const int i = dm->FindRozliczenie(e.id);
        ASSERT_GE(i, 0) << e.id;
        EXPECT_EQ(dm->aRozliczenia[i].Id, e.id);
        EXPECT_DOUBLE_EQ(dm->aRozliczenia[i].Kwota, e.kwota) << e.id;
        EXPECT_DOUBLE_EQ(dm->aRozliczenia[i].KwotaWal, e.kwotaWal) << e.id;
    }
    // The absent numbers cover a value below the first item, the gaps between items, the item
    // booked too late and the one that does not exist. Each must give -1 and not the index of a
    // neighbour.
    for (int absent : {0, 5, 15, 25, 40, 77})
        EXPECT_EQ(dm->FindRozliczenie(absent), -1) << absent;

    // An earlier date leaves the later items out; a date before everything empties it.
    dm->BuildRozliczeniaCache(QDate(2024, 1, 31));
    // Item 10, booked on 10 January, is the one left. Its matches are with item 20 of 1 February,
    // which is now too late, so the item stays in the cache with a sum of 0.
    ASSERT_EQ(dm->aRozliczenia.size(), 1);
    EXPECT_DOUBLE_EQ(dm->aRozliczenia[0].Kwota, 0.0);
    dm->BuildRozliczeniaCache(QDate(2023, 12, 31));
    EXPECT_TRUE(dm->aRozliczenia.isEmpty());
    EXPECT_EQ(dm->FindRozliczenie(10), -1);
}

TEST_F(DMTest, PostingCacheFollowsTheEditingCopy)
{
    // The accounts come first, because the kind and VAT flag of each posting side are taken from
    // the account with that number.
    addAccounts();
    exec(QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, IDROZR) "
                        "VALUES (11, 1, '201', '300', 100, 0, 4)"));
    exec(QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KWOTA) VALUES (12, 1, '202-1', 50)"));
    exec(QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KWOTA) VALUES (13, 2, '300', 1)"));

    // Loads the postings of document 1 with the module's own SQL and fills aZapisy along with the
    // editing copy. Posting 13 belongs to document 2 and must not get into the cache.
    DMDok->awcZapis.load(dm->dbFirmRok, sqlOf(QStringLiteral("qryZapisy")), {{QStringLiteral("IDDOK"), 1}});
    ASSERT_EQ(DMDok->aZapisy.size(), 2);
    const TZapisCache& a = DMDok->aZapisy[DMDok->FindPostingInCache(11)];
    EXPECT_EQ(a.KontoWn, QStringLiteral("201"));
    EXPECT_EQ(a.RodzajWn, QStringLiteral("R"));
    EXPECT_EQ(a.VatWn, QStringLiteral("N"));
    EXPECT_EQ(a.RodzajMa, QStringLiteral("B"));
    EXPECT_EQ(a.VatMa, QStringLiteral("T"));
    EXPECT_EQ(a.IdRozr, 4);
    const TZapisCache& b = DMDok->aZapisy[DMDok->FindPostingInCache(12)];
    EXPECT_EQ(b.VatWn, QStringLiteral("T"));
    EXPECT_TRUE(b.KontoMa.isEmpty());
    EXPECT_TRUE(b.RodzajMa.isEmpty()); // an empty side asks nothing
    EXPECT_EQ(DMDok->FindPostingInCache(13), -1);

    // Before edit the old values are kept; the amounts are rounded at post; the entry follows.
    ASSERT_TRUE(DMDok->awcZapis.locate(QStringLiteral("ID"), 11));
    // Entering edit state copies the current record into ZapisPrzed, so the old account and amount
    // can still be read after the fields below have changed.
    DMDok->awcZapis.edit();
    EXPECT_EQ(DMDok->ZapisPrzed.KontoWn, QStringLiteral("201"));
    EXPECT_DOUBLE_EQ(DMDok->ZapisPrzed.Kwota, 100.0);
    // Rounding is to two places with halves going away from zero: 12.345 becomes 12.35 and -0.125,
    // an exact half in binary, becomes -0.13.
    DMDok->awcZapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(12.345);
    DMDok->awcZapis.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(-0.125);
    // Account 300 is of kind B and 202 of kind R, so the cached kind is right after the post only
    // if the account is looked up again.
    DMDok->awcZapis.fieldByName(QStringLiteral("KONTOMA")).setAsString(QStringLiteral("202"));
    DMDok->awcZapis.post();
    EXPECT_DOUBLE_EQ(DMDok->awcZapis.fieldByName(QStringLiteral("KWOTA")).asDouble(), 12.35);
    EXPECT_DOUBLE_EQ(DMDok->awcZapis.fieldByName(QStringLiteral("KWOTAWAL")).asDouble(), -0.13);
    // Looked up anew instead of reusing the reference taken before the edit, since a change to the
    // cache may replace or move its entries.
    const TZapisCache& edited = DMDok->aZapisy[DMDok->FindPostingInCache(11)];
    EXPECT_DOUBLE_EQ(edited.Kwota, 12.35);
    EXPECT_EQ(edited.RodzajMa, QStringLiteral("R"));

    // A new posting clears the remembered values and is appended.
    DMDok->awcZapis.append();
    // A new record has no earlier values. If those of posting 11 were left here, the new posting
    // would seem to replace them.
    EXPECT_TRUE(DMDok->ZapisPrzed.KontoWn.isEmpty());
    DMDok->awcZapis.fieldByName(QStringLiteral("ID")).setAsInt(14);
    DMDok->awcZapis.fieldByName(QStringLiteral("KONTOWN")).setAsString(QStringLiteral("2010"));
    // Half a grosz is rounded up on a new posting as well, so 0.005 is stored and cached as 0.01.
    DMDok->awcZapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(0.005);
    DMDok->awcZapis.post();
    ASSERT_EQ(DMDok->aZapisy.size(), 3);
    EXPECT_EQ(DMDok->aZapisy.last().Id, 14);
    EXPECT_DOUBLE_EQ(DMDok->aZapisy.last().Kwota, 0.01);

    // A deleted posting leaves the cache and the later entries move up.
    ASSERT_TRUE(DMDok->awcZapis.locate(QStringLiteral("ID"), 11));
    // Removing posting 11 shifts the indexes behind it, so an index from FindPostingInCache does
    // not outlive a deletion. Finding 12 again and reading its account shows that entry and index
    // still belong together.
    DMDok->awcZapis.remove();
    ASSERT_EQ(DMDok->aZapisy.size(), 2);
    EXPECT_EQ(DMDok->FindPostingInCache(11), -1);
    EXPECT_EQ(DMDok->aZapisy[DMDok->FindPostingInCache(12)].KontoWn, QStringLiteral("202-1"));
}

TEST_F(DMTest, ChartOfAccountsFilterCases)
{
    addAccounts();
    // Stands for the group selection of the chooser: it accepts IDs 3 and 6, which are accounts
    // 2010 and 300. The browse table has a selection of its own, which this test leaves unset.
    dm->inAccountGroupDlg = [](int id) { return id == 3 || id == 6; };
    const auto none = [](TFltPlanKont&) {};
    // Each case changes a few members of a fresh, active filter and lists the accounts that
    // remain, in table order. In the mask case '?' stands for exactly one character, so "20?"
    // takes 201 and 202 but not 2010.
    const struct
    {
        const char* what;
        std::function<void(TFltPlanKont&)> set;
        QStringList accepted;
    } cases[] = {
        {"inactive",
         [](TFltPlanKont& f) {
             // The range from 999 would shut out all six accounts; with the filter inactive it has
             // to be ignored.
             f.Aktywny = false;
             f.NumerOd = QStringLiteral("999");
             f.BezZakresu = false;
         },
         {"201", "201-1", "2010", "202", "202-1", "300"}},
        {"active, nothing asked", none, {"201", "201-1", "2010", "202", "202-1", "300"}},
        {"range compared as strings",
         [](TFltPlanKont& f) {
             // As strings, "201-1" and "2010" lie between "201" and "202", while "202-1" is longer
             // than the upper limit and so falls behind it.
             f.BezZakresu = false;
             f.NumerOd = QStringLiteral("201");
             f.NumerDo = QStringLiteral("202");
         },
         {"201", "201-1", "2010", "202"}},
        {"range ignored without its flag",
         [](TFltPlanKont& f) {
             // BezZakresu keeps its default here, which means no range, so the limits of "3" have
             // no effect although they would exclude every account.
             f.NumerOd = QStringLiteral("3");
             f.NumerDo = QStringLiteral("3");
         },
         {"201", "201-1", "2010", "202", "202-1", "300"}},
        {"open end",
         [](TFltPlanKont& f) {
             // An empty NumerDo sets no upper limit; taken as a plain string it would sort before
             // every number and leave nothing.
             f.BezZakresu = false;
             f.NumerOd = QStringLiteral("202");
         },
         {"202", "202-1", "300"}},
        {"mask", [](TFltPlanKont& f) { f.Maska = QStringLiteral("20?"); }, {"201", "202"}},
        {"group selection", [](TFltPlanKont& f) { f.FiltrGrupy = true; }, {"2010", "300"}},
        {"dictionary item",
         [](TFltPlanKont& f) {
             // Kind and item both have to match: account 201 has kind 1 but item 0 and drops out,
             // while 201-1 and 202-1 carry the pair 1 and 7.
             f.RodzajKart = 1;
             f.PozycjaKart = 7;
         },
         {"201-1", "202-1"}},
        {"dictionary kind alone does not filter",
         [](TFltPlanKont& f) { f.RodzajKart = 1; },
         {"201", "201-1", "2010", "202", "202-1", "300"}},
        {"kind and type masks",
         [](TFltPlanKont& f) {
             f.MaskaRodzaj = QLatin1Char('B');
             f.MaskaTyp = QLatin1Char('J');
         },
         {"2010", "300"}},
        {"currency", [](TFltPlanKont& f) { f.Waluta = QStringLiteral("EUR"); }, {"202", "202-1"}},
        {"blocked and VAT masks",
         [](TFltPlanKont& f) {
             // The lower-case letter must work like N. It drops the blocked account 202, and the
             // VAT mask then leaves 202-1 and 300, the accounts with T.
             f.MaskaZablokowane = QLatin1Char('n');
             f.MaskaVat = QLatin1Char('T');
         },
         {"202-1", "300"}},
        {"top level only", [](TFltPlanKont& f) { f.TylkoGlowne = true; }, {"201", "2010", "202", "300"}},
        {"all together",
         [](TFltPlanKont& f) {
             // The conditions are joined with "and": every number is at or above "2", the top
             // level leaves 201, 2010, 202 and 300, and kind R keeps 201 and 202 of these.
             f.BezZakresu = false;
             f.NumerOd = QStringLiteral("2");
             f.TylkoGlowne = true;
             f.MaskaRodzaj = QLatin1Char('R');
         },
         {"201", "202"}},
    };
    db::Table& dlg = dm->tblFirmRokDLGPlanKont;
    db::Table& browse = dm->tblFirmRokPlanKont;
    // The browse table applies its filter only after this call; the chooser filters without one.
    browse.setFiltered(true);
    dlg.open();
    browse.open();
    for (const auto& c : cases) {
        TFltPlanKont f;
        f.Aktywny = true;
        c.set(f);
        // Assigning a filter changes nothing in the open table by itself; the rows are chosen
        // again by refilter(), so both tables get that call after each change.
        dm->fltDLGPlanKont = f;
        dm->fltPlanKont = TFltPlanKont(); // inactive: the browse table shows everything
        dlg.refilter();
        browse.refilter();
        QStringList expected;
        for (const QString& n : c.accepted)
            expected << n;
        EXPECT_EQ(column(dlg, QStringLiteral("NUMER")), expected) << c.what;
        EXPECT_EQ(browse.recordCount(), 6) << c.what;
        // The same filter on the browse table, through its own group selection (empty).
        dm->fltPlanKont = f;
        // The roles are swapped: the chooser now has the inactive filter and must show all six
        // accounts, which proves that neither table reads the other's filter.
        dm->fltDLGPlanKont = TFltPlanKont();
        browse.refilter();
        dlg.refilter();
        if (!f.FiltrGrupy)
            EXPECT_EQ(column(browse, QStringLiteral("NUMER")), expected) << c.what;
        else
            EXPECT_EQ(browse.recordCount(), 0) << c.what;
        EXPECT_EQ(dlg.recordCount(), 6) << c.what;
    }
}

TEST_F(DMTest, ChartOfAccountsRowsTextsAndChooserPlace)
{
    addAccounts();
    db::Table& t = dm->tblFirmRokDLGPlanKont;
    t.open();
    // One account for each pair of letters: 201 is stored with R and D, 2010 with B and J. The two
    // calculated fields turn the letters into words.
    const struct
    {
        const char* numer;
        const char* rodzaj;
        const char* typ;
    } rows[] = {{"201", "rozrachunkowe", "dwusaldowe"}, {"2010", "bilansowe", "jednosaldowe"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(t.locate(QStringLiteral("NUMER"), QLatin1String(r.numer)));
        EXPECT_EQ(t.fieldByName(QStringLiteral("RodzajNew")).displayText(), QLatin1String(r.rodzaj));
        EXPECT_EQ(t.fieldByName(QStringLiteral("TypNew")).displayText(), QLatin1String(r.typ));
    }
    // Lower-case stored letters show upper-cased, an unknown kind shows nothing.
    exec(QStringLiteral("INSERT INTO R00013QZ (NUMER, ID, RODZAJ, TYP, ZABLOKOWANE, VAT) VALUES ('400', 7, "
                        "'x', 'd', 't', 'n')"));
    // The row was inserted past the open table, so locate() finds account 400 only after this
    // refresh.
    t.refresh();
    ASSERT_TRUE(t.locate(QStringLiteral("NUMER"), QStringLiteral("400")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("RodzajNew")).displayText(), QString());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TypNew")).displayText(), QStringLiteral("dwusaldowe"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("ZABLOKOWANE")).displayText(), QStringLiteral("T"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VAT")).displayText(), QStringLiteral("N"));

    // The chooser comes back to its account after closing.
    ASSERT_TRUE(t.locate(QStringLiteral("NUMER"), QStringLiteral("202")));
    // Closing stores the ID of the current account, 4 for number 202, and the next open goes back
    // to it instead of staying on the first row.
    t.close();
    EXPECT_EQ(dm->iDLGPlanKontId, 4);
    t.open();
    EXPECT_EQ(t.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("202"));

    // New accounts start as balance, single-balance, open, PLN, without VAT.
    t.append();
    EXPECT_EQ(t.fieldByName(QStringLiteral("RODZAJ")).asString(), QStringLiteral("B"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TYP")).asString(), QStringLiteral("J"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("ZABLOKOWANE")).asString(), QStringLiteral("N"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("WALUTA")).asString(), QStringLiteral("PLN"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VAT")).asString(), QStringLiteral("N"));
    // Drops the unfinished account, so the defaults just checked are not stored.
    t.cancel();

    // An empty chart shows empty kind texts.
    db::Table& browse = dm->tblFirmRokPlanKont;
    // No account has the number 9, so the table opens without a record, and the calculated field
    // must cope with having no letter to read.
    browse.setRange(QStringLiteral("9"), QStringLiteral("9"));
    browse.open();
    EXPECT_EQ(browse.fieldByName(QStringLiteral("RodzajNew")).displayText(), QString());
}

TEST_F(DMTest, CalculatedAndLookupFields)
{
    exec(QStringLiteral(
        "INSERT INTO R00015QZ (NUMER, ID, ULICA, DOM, MIEJSCOWOSC, KOD) VALUES (1, 1, NULL, NULL, "
        "'Kraków', '30-001')"));
    exec(QStringLiteral("INSERT INTO R00015QZ (NUMER, ID, ULICA, DOM) VALUES (2, 2, 'Długa', '5')"));
    // The separating blank stays when both parts are NULL, so a contractor without street and
    // house shows " " and not an empty text.
    DMKonta->tblFirmRokKontrah.open();
    EXPECT_EQ(column(DMKonta->tblFirmRokKontrah, QStringLiteral("CALCADRES")),
              (QStringList{QStringLiteral(" "), QString::fromUtf8("Długa 5")}));
    EXPECT_EQ(column(DMKonta->tblFirmRokKontrah, QStringLiteral("CALCMIASTOKOD")),
              (QStringList{QString::fromUtf8("Kraków 30-001"), QStringLiteral(" ")}));
    EXPECT_EQ(column(DMKonta->tblFirmRokKontrah, QStringLiteral("NUMER")),
              (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));

    exec(QStringLiteral("INSERT INTO R00018QZ (ID, NUMER, IMIEPIERWSZE, IMIEDRUGIE, DATAURODZENIA) VALUES "
                        "(3, 1, 'Jan', 'Maria', '1980-02-03 00:00:00')"));
    DMKonta->tblFirmRokDLGPracownik.open();
    EXPECT_EQ(DMKonta->tblFirmRokDLGPracownik.fieldByName(QStringLiteral("CALCIMIONA")).asString(),
              QStringLiteral("Jan Maria"));
    EXPECT_EQ(DMKonta->tblFirmRokDLGPracownik.fieldByName(QStringLiteral("DATAURODZENIA")).displayText(),
              QStringLiteral("03-02-1980"));
    EXPECT_EQ(DMKonta->tblFirmRokDLGPracownik.fieldByName(QStringLiteral("ID")).displayText(),
              QStringLiteral("000003"));

    // VAT register subjects: the side upper-cased, blank taken for purchases.
    exec(QStringLiteral("INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (1, 'A zakupy', NULL), (2, 'B "
                        "sprzedaż', 's'), (3, 'C inne', 'X')"));
    // The stored sides are NULL, a small s and an unknown X, which must give ZAKUP, SPRZEDAŻ and
    // nothing.
    DMKonta->tblFirmRokPrzedmiot.open();
    EXPECT_EQ(column(DMKonta->tblFirmRokPrzedmiot, QStringLiteral("CALCTYP")),
              (QStringList{QStringLiteral("ZAKUP"), QString::fromUtf8("SPRZEDAŻ"), QString()}));

    // VAT entries (editing copy): kind text and register name looked up.
    DMDok->mdVAT.open();
    DMDok->mdVAT.append();
    DMDok->mdVAT.fieldByName(QStringLiteral("ID")).setAsInt(1);
    DMDok->mdVAT.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("z"));
    DMDok->mdVAT.fieldByName(QStringLiteral("RODZAJ")).setAsInt(7);
    // The first day on which kind 7 of a purchase has a text; a day earlier it would be empty. The
    // register name is found by ID alone: entry type z with register 2 gives "B sprzedaż",
    // although that register is one for sales.
    DMDok->mdVAT.fieldByName(QStringLiteral("DATAVAT")).setAsDate(QDate(2004, 5, 1));
    DMDok->mdVAT.fieldByName(QStringLiteral("IDRODZ")).setAsInt(2);
    DMDok->mdVAT.post();
    EXPECT_EQ(DMDok->mdVAT.fieldByName(QStringLiteral("CalcRodzZak")).displayText(),
              QString::fromUtf8("Korekta podatku naliczonego od pozostałych nabyć"));
    EXPECT_EQ(DMDok->mdVAT.fieldByName(QStringLiteral("NAZWAREJ")).asString(),
              QString::fromUtf8("B sprzedaż"));

    // Settlement items of a document: the side decides the column; only visible ids pass.
    DMDok->mdRozrach.open();
    for (int id : {1, 2}) {
        DMDok->mdRozrach.append();
        DMDok->mdRozrach.fieldByName(QStringLiteral("ID")).setAsInt(id);
        DMDok->mdRozrach.fieldByName(QStringLiteral("STRONA"))
            .setAsString(id == 1 ? QStringLiteral("W") : QStringLiteral("M"));
        DMDok->mdRozrach.fieldByName(QStringLiteral("KWOTA")).setAsDouble(10.0 * id);
        DMDok->mdRozrach.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(id);
        DMDok->mdRozrach.post();
    }
    // Without a settlementShown function no item passes, so both posted records are in the copy
    // but hidden.
    EXPECT_EQ(DMDok->mdRozrach.recordCount(), 0);
    QSet<int> shown{1, 2};
    // The set is captured by reference, so taking 1 out of it later changes what the function
    // answers, and the next refilter() hides that item.
    dm->settlementShown = [&shown](int id) { return shown.contains(id); };
    DMDok->mdRozrach.refilter();
    ASSERT_EQ(DMDok->mdRozrach.recordCount(), 2);
    DMDok->mdRozrach.first();
    // Item 1 has side W, so its 10 goes to CalcNal and CalcZob stays NULL; item 2 with side M
    // fills the CalcZob pair instead. The unused side is NULL and not 0, so that it shows as
    // blank.
    EXPECT_DOUBLE_EQ(DMDok->mdRozrach.fieldByName(QStringLiteral("CalcNal")).asDouble(), 10.0);
    EXPECT_DOUBLE_EQ(DMDok->mdRozrach.fieldByName(QStringLiteral("CalcNalWal")).asDouble(), 1.0);
    EXPECT_TRUE(DMDok->mdRozrach.fieldByName(QStringLiteral("CalcZob")).isNull());
    DMDok->mdRozrach.next();
    EXPECT_DOUBLE_EQ(DMDok->mdRozrach.fieldByName(QStringLiteral("CalcZobWal")).asDouble(), 2.0);
    EXPECT_TRUE(DMDok->mdRozrach.fieldByName(QStringLiteral("CalcNal")).isNull());
    shown.remove(1);
    DMDok->mdRozrach.refilter();
    EXPECT_EQ(column(DMDok->mdRozrach, QStringLiteral("ID")), QStringList{QStringLiteral("2")});

    // The chooser of settlement items shows the settled amount on its side.
    exec(QStringLiteral(
        "INSERT INTO R00020QZ (ID, STRONA, KWOTAROZL) VALUES (1, 'W', 5), (2, 'M', 6), (3, NULL, 7)"));
    // The item with a NULL side must show its 7 in neither column.
    dm->tblFirmRokDLGRozr.open();
    EXPECT_EQ(column(dm->tblFirmRokDLGRozr, QStringLiteral("CalcNal"), true),
              (QStringList{QStringLiteral("5,00"), QString(), QString()}));
    EXPECT_EQ(column(dm->tblFirmRokDLGRozr, QStringLiteral("CalcZob"), true),
              (QStringList{QString(), QStringLiteral("6,00"), QString()}));

    // The opening-balance view shows the balances of accounts marked present.
    addAccounts();
    // The array is indexed by account ID, so seven entries cover IDs 1 to 6. The first two rows of
    // the view are accounts 201 and 201-1, with IDs 1 and 2.
    DMDok->aBilansOtw = QVector<TBilansOtwCache>(7);
    DMDok->aBilansOtw[1] = {1234.5, 0, 10, 0, true};
    // The last member is false, so the 99 must not be shown: the view leaves the balance of such
    // an account blank.
    DMDok->aBilansOtw[2] = {99, 99, 99, 99, false};
    DMDok->tblKontaBO.open();
    EXPECT_EQ(column(DMDok->tblKontaBO, QStringLiteral("SALDOWN"), true).mid(0, 2),
              (QStringList{QStringLiteral("1 234,50"), QString()}));
    // A handler hung on the view by someone else is taken off when the view closes.
    bool foreign = false;
    // Replaces the module's own handler for calculated fields. After closing and opening again the
    // balance is 1234.5 once more, so opening the view must put the module's handler back.
    DMDok->tblKontaBO.onCalcFields = [&](db::Dataset&) { foreign = true; };
    DMDok->tblKontaBO.close();
    DMDok->tblKontaBO.open();
    // Cleared after the reopening, so that a call made while the foreign handler was still in
    // place does not count.
    foreign = false;
    EXPECT_EQ(DMDok->tblKontaBO.fieldByName(QStringLiteral("SALDOWN")).asDouble(), 1234.5);
    EXPECT_FALSE(foreign);
}

TEST_F(DMTest, DisplayTexts)
{
    // Both NULL and the date 1899-12-30 stand for no payment date and show as blank.
    exec(QStringLiteral(
        "INSERT INTO R00020QZ (ID, DATAPLATNOSCI) VALUES (1, NULL), (2, '1899-12-30 00:00:00'), "
        "(3, '2024-03-05 00:00:00')"));
    dm->tblFirmRokRozr.open();
    EXPECT_EQ(column(dm->tblFirmRokRozr, QStringLiteral("DATAPLATNOSCI")),
              (QStringList{QString(), QString(), QStringLiteral("05-03-2024")}));

    // A document number of 0 counts as none, just like NULL.
    exec(QStringLiteral("INSERT INTO R00006QZ (ID, NUMERLICZBA) VALUES (1, NULL), (2, 0), (3, 42)"));
    DMDok->qryDok.setSql(QStringLiteral("select * from R00006QZ order by ID"));
    DMDok->qryDok.open();
    EXPECT_EQ(column(DMDok->qryDok, QStringLiteral("NUMERLICZBA")),
              (QStringList{QString(), QString(), QStringLiteral("42")}));

    exec(QStringLiteral("INSERT INTO R00005QZ (ROK_ID, MIESIAC_ID) VALUES (1, 1), (1, 12)"));
    dm->tblCIT2.open();
    EXPECT_EQ(column(dm->tblCIT2, QStringLiteral("Miesiac_ID")),
              (QStringList{QString::fromUtf8("Styczeń"), QString::fromUtf8("Grudzień")}));

    // VAT entry kinds: purchases and sales on both sides of 2004-05-01.
    const struct
    {
        const char* typ;
        int rodzaj;
        QDate date;
        const char* text;
    } kinds[] = {
        {"Z", 7, QDate(2004, 4, 30), ""},
        {"Z", 7, QDate(2004, 5, 1), "Korekta podatku naliczonego od pozostałych nabyć"},
        {"z", 1, QDate(2010, 1, 1), "Nabycie środka trwałego na własne potrzeby - odliczenie VAT w całości"},
        {"Z", 10, QDate(2010, 1, 1), ""},
        {"Z", 5, QDate(2004, 4, 30), "Zakup nieopodatkowany lub bez odliczeń podatku."},
        {"Z", 6, QDate(2004, 4, 30), ""},
        {"S", 1, QDate(2004, 4, 30), ""},
        {"S", 24, QDate(2004, 5, 1),
         "Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 4 ustawy"},
        {"S", 25, QDate(2004, 5, 1), ""},
        {"S", 0, QDate(2004, 5, 1), ""},
        {"", 1, QDate(2004, 5, 1), ""},
        {"Z", 1, QDate(), "Zakup środków trwałych służący sprzedaży opodatkowanej."},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(TDMDok::RodzajZakupuText(QLatin1String(k.typ), k.rodzaj, k.date), QString::fromUtf8(k.text))
            << k.typ << k.rodzaj;
}

TEST_F(DMTest, BalanceSheetRow22IsRenamedOnlyWhenExact)
{
    // The comparison is exact: other letter case or one trailing blank leaves the name as it is.
    const struct
    {
        const char* name;
        const char* shown;
    } cases[] = {{"B. MAJĄTEK TRWAŁY", "B. MAJĄTEK OBROTOWY"},
                 {"B. Majątek trwały", "B. Majątek trwały"},
                 {"B. MAJĄTEK TRWAŁY ", "B. MAJĄTEK TRWAŁY "}};
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM R00003QZ"));
        exec(QStringLiteral("INSERT INTO R00003QZ (ID, NAZWA) VALUES (1, 'A'), (22, ?)"),
             {QString::fromUtf8(c.name)});
        // Opening the table does the renaming and must then stand on the first record, ID 1, and
        // not on row 22.
        DMKsiegi->tblfirmRokBilans.open();
        EXPECT_EQ(DMKsiegi->tblfirmRokBilans.fieldByName(QStringLiteral("ID")).asInt(), 1);
        DMKsiegi->tblfirmRokBilans.close();
        // A separate query reads the name after the table was closed, which shows that the new
        // name is stored and not merely displayed.
        db::Query q;
        q.setDatabaseName(QStringLiteral("dbFirmRok"));
        q.setSql(QStringLiteral("select NAZWA from R00003QZ where ID=22"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("NAZWA")).asString(), QString::fromUtf8(c.shown)) << c.name;
    }
}

TEST_F(DMTest, ContractorUpdateErrorShowsTheSharedMessageAndAborts)
{
    exec(QStringLiteral("INSERT INTO R00015QZ (NUMER, ID) VALUES (1, 1)"));
    db::Table& t = DMKonta->tblFirmRokKontrah;
    // With cached updates post() keeps the record in memory, so the duplicate ID goes unnoticed
    // until applyUpdates() sends it to the database.
    t.setCachedUpdates(true);
    t.open();
    t.append();
    t.fieldByName(QStringLiteral("ID")).setAsInt(1); // a duplicate key
    t.fieldByName(QStringLiteral("NUMER")).setAsInt(2);
    t.post();
    dialogs.answer(mrOk);
    // The error handler shows its message first and then aborts, so the caller gets UpdateAborted,
    // and one message box in all.
    EXPECT_THROW(t.applyUpdates(), db::UpdateAborted);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Bład podczas dodania danych"));
}

TEST_F(DMTest, DataProtectionRowsOfOneEmployee)
{
    exec(QStringLiteral("INSERT INTO R00018QZ (ID, NUMER) VALUES (1, 1), (2, 2)"));
    exec(QStringLiteral(
        "INSERT INTO OchronaDanych (ID, ID_pracownika, CEL) VALUES (1, 1, 'a'), (2, 2, 'b'), (3, 2, 'c')"));
    DMKonta->tblFirmRokPracownik.open(); // on employee 1
    DMKonta->tblFirmRokOchronaDanych.open();
    EXPECT_EQ(column(DMKonta->tblFirmRokOchronaDanych, QStringLiteral("CEL")),
              QStringList{QStringLiteral("a")});
    // The employee table is still on employee 1; an explicit number takes precedence over its
    // cursor and filters the rows at once.
    DMKonta->SetOchronaDanychPracownik(2);
    EXPECT_EQ(column(DMKonta->tblFirmRokOchronaDanych, QStringLiteral("CEL")),
              (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    DMKonta->SetOchronaDanychPracownik(-1);
    DMKonta->tblFirmRokPracownik.last();
    // Moving the employee table does not by itself choose the rows again. With -1 in force this
    // call takes employee 2 from the cursor and finds rows b and c.
    DMKonta->tblFirmRokOchronaDanych.refilter();
    EXPECT_EQ(DMKonta->tblFirmRokOchronaDanych.recordCount(), 2);
}

} // namespace
