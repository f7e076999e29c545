// Carrying settlement items into the year: which items of the previous year are
// carried and how, the items made from the opening balance, all or nothing per
// run, and a second run that adds nothing.
#include "DocumentsFixture.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "services/Services.h"
#include "settlements/Przenies.h"
#include "settlements/RozrachStan.h"
#include "settlements/windows/SettlementsWindowServices.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Runs the carrying of items between two year databases: prev, the year 2023 filled by the helpers
// here, and rok(), the current year that receives the items. Tests insert accounts and items, run
// an import, then read R00020QZ of the current year and the counters in TPrzeniesWynik. Opening
// balances take a second path, from a list of accounts instead of the previous year's items. The
// last test reaches both imports through the registered commands, with answers queued for their
// questions.
class PrzeniesTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        // The year is created first, so that rokLocation has a database to open.
        makeYear(spec(1, 2023));
        prev = rokLocation(1, QStringLiteral("2023"));
    }
    void TearDown() override
    {
        // Lets go of the previous year's database before the base fixture cleans up.
        prev.reset();
        DocumentsTest::TearDown();
    }
    void kontoPrev(const QString& numer, const QString& waluta = QStringLiteral("PLN"))
    {
        // Static, so the numbers run on through all calls; the first account gets 1001.
        static int id = 1000;
        exec(*prev,
             QStringLiteral(
                 "insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                 "VAT, POZIOM) values (?, ?, -1, ?, 'R', 'J', 'N', ?, 'N', 0)"),
             {++id, numer, numer, waluta});
    }
    // The parameters are the open amounts. The full amounts are stored 100 and 10 higher, so an
    // import that copied the wrong column would show: item 1 is open for 500 out of 600, and 500
    // is what must arrive.
    void itemPrev(int id, const QString& konto, const QString& strona, double kwotaRozl, double walRozl = 0,
                  const QString& opis = QStringLiteral("Faktura"))
    {
        exec(*prev,
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) "
                 "values (?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, strona, db::dateToStorage(QDate(2024, 1, 15)), QStringLiteral("FV/%1/2023").arg(id),
              kwotaRozl + 100, kwotaRozl, walRozl + 10, walRozl, db::dateToStorage(QDate(2023, 12, 20)),
              db::dateToStorage(QDate(2023, 12, 18)), konto, opis});
    }
    qint64 items() { return count(rok(), QStringLiteral("select count(*) from R00020QZ")); }
    std::unique_ptr<db::Database> prev;
};

TEST_F(PrzeniesTest, OpenItemsOfThePreviousYearAreCarriedOnce)
{
    // Each account of the current year stands for one outcome: 201 and 202 accept items, 203
    // differs in currency, 130 is of another kind and 204 is blocked. Account 209 is left out on
    // purpose.
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("202"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
    addKonto(QStringLiteral("203"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
    addKonto(QStringLiteral("130"), QStringLiteral("B"));
    addKonto(QStringLiteral("204"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("PLN"),
             QStringLiteral("N"), QStringLiteral("T"));
    // Only these two accounts exist in the previous year's chart. Item 1 on 201 is carried all the
    // same, since it has no open currency amount.
    kontoPrev(QStringLiteral("202"), QStringLiteral("EUR"));
    kontoPrev(QStringLiteral("203"), QStringLiteral("USD"));

    itemPrev(1, QStringLiteral("201"), QStringLiteral("W"), 500, 0,
             QStringLiteral("Opis na całe trzydzieści znaków"));
    itemPrev(2, QStringLiteral("201"), QStringLiteral("M"), 0);      // settled: not carried, not listed
    itemPrev(3, QStringLiteral("202"), QStringLiteral("W"), 0, 25);  // open only in currency
    itemPrev(4, QStringLiteral("203"), QStringLiteral("W"), 40, 10); // currency changed
    itemPrev(5, QStringLiteral("203"), QStringLiteral("W"), 40, 0);  // PLN only: the currency plays no part
    itemPrev(6, QStringLiteral("130"), QStringLiteral("W"), 10);     // not a settlement account
    itemPrev(7, QStringLiteral("204"), QStringLiteral("W"), 10);     // blocked
    itemPrev(8, QStringLiteral("209"), QStringLiteral("W"), 10);     // missing
    itemPrev(9, QStringLiteral("209"), QStringLiteral("M"), 10);     // missing, listed once

    TPrzeniesWynik w;
    QList<int> seen;
    ASSERT_EQ(ImportPoprzedniRok(QString(), w, [&](int id) { seen << id; }), TPrzeniesStan::Gotowe);
    // The callback gets the ID of each item read, in ID order, including those that are then
    // skipped.
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Items 1, 3 and 5. The total of 9 also counts the settled item 2, so six are reported as
    // skipped although item 2 appears in none of the lists below.
    EXPECT_EQ(w.Zaimportowano, 3);
    EXPECT_EQ(w.Wszystkie, 9);
    EXPECT_EQ(w.BrakKonta, QStringList{QStringLiteral("209")});
    EXPECT_EQ(w.NieRozrachunkowe, QStringList{QStringLiteral("130")});
    EXPECT_EQ(w.Zablokowane, QStringList{QStringLiteral("204")});
    EXPECT_EQ(w.NiezgodnaWaluta, QStringList{QStringLiteral("203")});
    EXPECT_EQ(w.Linie(),
              (QStringList{QStringLiteral("Zaimportowano 3, pominięto 6 ."), QStringLiteral("Brak konta 209"),
                           QStringLiteral("Konto 130 nie jest rozrachunkowe."),
                           QStringLiteral("Konto 204 jest zablokowane."),
                           QStringLiteral("Waluta konta 203 nie jest zgodna.")}));

    EXPECT_EQ(items(), 3);
    db::Statement st(
        rok().connection(),
        QStringLiteral("select CZYBO, STRONA, KWOTA, KWOTAROZL, KWOTAWAL, KWOTAWALROZL, OPIS, NUMERDOW, "
                       "DATAKS, DATADOW, DATAPLATNOSCI, KONTO from R00020QZ order by KONTO, ID"));
    ASSERT_TRUE(st.step());
    // Carried items are marked T, though their sources were stored with N.
    EXPECT_EQ(st.text(0), QStringLiteral("T"));
    EXPECT_EQ(st.text(1), QStringLiteral("W"));
    EXPECT_EQ(st.real(2), 500);
    EXPECT_EQ(st.real(3), 500);
    // The source text has 31 characters and the field takes 30, so the last letter goes and no
    // room is left for the import note. Faktura with its note, further down, has 26 and fits
    // whole.
    EXPECT_EQ(st.text(6), QStringLiteral("Opis na całe trzydzieści znakó")) << "cut to the field";
    EXPECT_EQ(st.text(7), QStringLiteral("FV/1/2023"));
    EXPECT_EQ(st.text(8), QStringLiteral("2023-12-20 00:00:00"));
    EXPECT_EQ(st.text(9), QStringLiteral("2023-12-18 00:00:00"));
    EXPECT_EQ(st.text(10), QStringLiteral("2024-01-15 00:00:00"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(11), QStringLiteral("202"));
    EXPECT_EQ(st.real(2), 0) << "open only in currency: PLN amount 0";
    EXPECT_EQ(st.real(4), 25);
    EXPECT_EQ(st.real(5), 25);
    EXPECT_EQ(st.text(6), QStringLiteral("Faktura (imp. z pop. roku)"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(11), QStringLiteral("203"));
    // Ends the read before the writes below; an unfinished SQLite select keeps its read
    // transaction open.
    st.reset();

    // A second run carries nothing more, even after the carried item was partly settled.
    exec(rok(), QStringLiteral("update R00020QZ set KWOTAROZL = 200 where KONTO = '201'"));
    ASSERT_EQ(ImportPoprzedniRok(QString(), w), TPrzeniesStan::Gotowe);
    // The same w served the first run, so 0 also shows that the counters start anew instead of
    // adding to the earlier 3.
    EXPECT_EQ(w.Zaimportowano, 0);
    EXPECT_EQ(w.JuzPrzeniesione, 3);
    EXPECT_EQ(items(), 3);

    // An item of the previous year added since is carried by the next run.
    itemPrev(10, QStringLiteral("201"), QStringLiteral("W"), 70);
    ASSERT_EQ(ImportPoprzedniRok(QString(), w), TPrzeniesStan::Gotowe);
    EXPECT_EQ(w.Zaimportowano, 1);
    EXPECT_EQ(items(), 4);
}

TEST_F(PrzeniesTest, AnAccountMaskAndAllOrNothing)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
    addKonto(QStringLiteral("201-2"), QStringLiteral("R"));
    addKonto(QStringLiteral("202"), QStringLiteral("R"));
    itemPrev(1, QStringLiteral("201-1"), QStringLiteral("W"), 10);
    itemPrev(2, QStringLiteral("201-2"), QStringLiteral("W"), 20);
    itemPrev(3, QStringLiteral("202"), QStringLiteral("W"), 30);
    itemPrev(4, QStringLiteral("201-2"), QStringLiteral("M"), 40);

    TPrzeniesWynik w;
    // Makes the first write fail, then the second, and so on, until a run finishes before reaching
    // write n. A run of k writes therefore fails k times and succeeds at n = k + 1, which tries a
    // failure at each write once.
    for (int n = 1;; ++n) {
        db::testing::failNthWrite(n);
        bool failed = false;
        try {
            ImportPoprzedniRok(QStringLiteral("201-*"), w);
        } catch (const db::Error&) {
            failed = true;
        }
        // Switches the failure off again, so that a leftover count cannot hit a later write.
        db::testing::failNthWrite(0);
        if (!failed) break;
        ASSERT_EQ(items(), 0) << "write " << n << " failed: nothing stays";
        // Stops the loop if the import never succeeds.
        ASSERT_LT(n, 50);
    }
    // The result of the one run that finished. The mask takes items 1, 2 and 4 and leaves out item
    // 3 on account 202.
    EXPECT_EQ(w.Zaimportowano, 3);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ where KONTO like '201-%'")), 3);
    // The three new rows must also have received three different IDs.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(distinct ID) from R00020QZ")), 3);
}

TEST_F(PrzeniesTest, NoEarlierYearOrNoItems)
{
    TPrzeniesWynik w;
    // The year 2023 exists but holds no items, which is a different answer from having no earlier
    // year.
    EXPECT_EQ(ImportPoprzedniRok(QString(), w), TPrzeniesStan::BrakPozycji);
    // The earlier year is looked up in the firm's list of years: with its row gone, 2024 counts as
    // the first, even though the 2023 database is still open here.
    exec(DMF->dbFirm, QStringLiteral("delete from F00006QZ where ROK = '2023'"));
    EXPECT_EQ(ImportPoprzedniRok(QString(), w), TPrzeniesStan::PierwszyRok);
}

TEST_F(PrzeniesTest, ItemsFromTheOpeningBalance)
{
    // The defaults describe an unblocked settlement account without children, so each row below
    // spells out only its balances and the trait that rules it out.
    auto bo = [](const char* numer, double wn, double ma, double walWn = 0, double walMa = 0,
                 const char* typ = "J", const char* rodzaj = "R", bool parent = false,
                 const char* blok = "N") {
        TKontoBO k;
        k.Numer = QLatin1String(numer);
        k.Nadrzedne = parent;
        k.Rodzaj = QLatin1String(rodzaj);
        k.Typ = QLatin1String(typ);
        k.Zablokowane = QLatin1String(blok);
        k.SaldoWn = wn;
        k.SaldoMa = ma;
        k.SaldoWalWn = walWn;
        k.SaldoWalMa = walMa;
        return k;
    };
    const QList<TKontoBO> konta = {
        bo("201", 900, 0, 0, 0, "J", "R", true),       // a parent: none
        bo("201-1", 500, 0),                           // W
        bo("201-2", 0, 400),                           // M
        bo("202-1", 0, 0, 0, 30),                      // M in currency only
        bo("202-2", 0, 0, 20, 0),                      // W in currency only
        bo("203", 100, 0, 0, 0, "D"),                  // two balances: none
        bo("204", 100, 0, 0, 0, "J", "B"),             // not a settlement account: none
        bo("205", 100, 0, 0, 0, "J", "R", false, "T"), // blocked: none
        bo("206", 0, 0),                               // no balance: none
    };
    TPrzeniesWynik w;
    // The year text ends up in the document number and the date in both the document and the
    // posting date. Four of the nine accounts qualify.
    PrzeniesZBO(rok(), konta, QStringLiteral("2024"), QDate(2024, 1, 1), w);
    EXPECT_EQ(w.Zaimportowano, 4);
    db::Statement st(
        rok().connection(),
        QStringLiteral("select KONTO, STRONA, KWOTA, KWOTAROZL, KWOTAWAL, KWOTAWALROZL, NUMERDOW, DATADOW, "
                       "DATAKS, DATAPLATNOSCI, OPIS, CZYBO from R00020QZ order by KONTO"));
    struct Row
    {
        const char* konto;
        const char* strona;
        double kwota, wal;
    };
    // A balance in SaldoWn becomes a W item and one in SaldoMa an M item. The full and the open
    // amount are equal, since nothing is settled yet.
    const Row rows[] = {
        {"201-1", "W", 500, 0}, {"201-2", "M", 400, 0}, {"202-1", "M", 0, 30}, {"202-2", "W", 0, 20}};
    for (const Row& r : rows) {
        ASSERT_TRUE(st.step()) << r.konto;
        EXPECT_EQ(st.text(0), QLatin1String(r.konto));
        EXPECT_EQ(st.text(1), QLatin1String(r.strona)) << r.konto;
        EXPECT_EQ(st.real(2), r.kwota);
        EXPECT_EQ(st.real(3), r.kwota);
        EXPECT_EQ(st.real(4), r.wal);
        EXPECT_EQ(st.real(5), r.wal);
        EXPECT_EQ(st.text(6), QStringLiteral("BO 2024 roku"));
        EXPECT_EQ(st.text(7), QStringLiteral("2024-01-01 00:00:00"));
        EXPECT_EQ(st.text(8), QStringLiteral("2024-01-01 00:00:00"));
        // An opening balance has no payment term, so the due date stays null.
        EXPECT_TRUE(st.isNull(9));
        // The trailing space is the thirtieth character, so it belongs to the expected text.
        EXPECT_EQ(st.text(10), QStringLiteral("Przeniesienie salda z bilansu ")) << "cut to the field";
        EXPECT_EQ(st.text(11), QStringLiteral("T"));
    }
    EXPECT_FALSE(st.step());
    st.reset();

    // The same list again: the four items are recognised as already carried, and the five accounts
    // that never qualified are not counted with them.
    PrzeniesZBO(rok(), konta, QStringLiteral("2024"), QDate(2024, 1, 1), w);
    EXPECT_EQ(w.Zaimportowano, 0);
    EXPECT_EQ(w.JuzPrzeniesione, 4);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ")), 4);
}

TEST_F(PrzeniesTest, TheOpeningBalanceOfTheChart)
{
    const int parent = addKonto(QStringLiteral("201"), QStringLiteral("R"));
    const int leaf = addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
    // The balance is stored for the leaf only, under the ID of its account.
    exec(rok(),
         QStringLiteral("insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) "
                        "values (?, 750, 0, 0, 0)"),
         {leaf});
    // The parent comes back with the leaf's 750 added up. The Nadrzedne flag is what lets
    // PrzeniesZBO pass over it; otherwise the same 750 would be carried twice.
    const QList<TKontoBO> konta = KontaBilansuOtwarcia();
    ASSERT_EQ(konta.size(), 2);
    EXPECT_TRUE(konta[0].Nadrzedne);
    EXPECT_EQ(konta[0].SaldoWn, 750) << "rolled up";
    EXPECT_FALSE(konta[1].Nadrzedne);
    EXPECT_EQ(konta[1].Numer, QStringLiteral("201-1"));
    EXPECT_EQ(konta[1].SaldoWn, 750);
    (void)parent;
}

TEST_F(PrzeniesTest, TheCommandsAskFirstAndReport)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    itemPrev(1, QStringLiteral("201"), QStringLiteral("W"), 50);
    registerSettlementsWindowServices();
    services::SettlementCommands& c = services::settlementCommands();
    // Returns a copy of the newest message text. It needs at least one message, so it is called
    // only after a command.
    auto last = [this] { return dialogs.messages().back().request.text; };
    TRozrachKontekst k;
    // A single answer: after No the question is the last message, with no report behind it.
    dialogs.answer(mrNo);
    c.importPoprzedniRok(k);
    EXPECT_EQ(last(), QStringLiteral("Czy zaimportować wszystkie nierozliczone pozycje z zeszłego roku?"));
    EXPECT_EQ(items(), 0);

    // An account in the filter narrows the import and is named in the question. Yes starts the run
    // and mrOk closes the report.
    k.Filtr.Konto = QStringLiteral("201");
    dialogs.answer(mrYes);
    dialogs.answer(mrOk);
    c.importPoprzedniRok(k);
    const auto& shown = dialogs.messages();
    // Makes sure that size() - 2 below cannot wrap around.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(
        shown[shown.size() - 2].request.text,
        QStringLiteral("Czy zaimportować wszystkie nierozliczone pozycje z zeszłego roku dla konta: 201 ?"));
    EXPECT_EQ(
        last(),
        QStringLiteral("Import pozycji rozrachunkowych został zakończony.\nZaimportowano 1, pominięto 0 ."));
    dialogs.answer(mrYes);
    dialogs.answer(mrOk);
    c.importPoprzedniRok(k);
    EXPECT_TRUE(last().endsWith(QStringLiteral("Pominięto 1 pozycji przeniesionych już wcześniej.")))
        << last().toStdString();
    EXPECT_EQ(items(), 1);

    // Not approved: asked again, and No leaves the year as it was.
    dialogs.answer(mrYes);
    dialogs.answer(mrNo);
    c.importBO(k);
    EXPECT_EQ(last(),
              QStringLiteral("Bilans Otwarcia nie został zatwierdzony.\nCzy mimo to zaimportować salda?"));
    EXPECT_EQ(items(), 1);
    // Empties the shared command table, so the functions registered above do not stay for later
    // tests.
    services::settlementCommands() = {};
}

} // namespace
