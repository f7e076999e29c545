// The VAT-7 list's data: the union over every edition's table, the next period,
// the check before a new declaration, the table a period prints from, deleting
// the newest declaration, the sending data; and the start values.
#include "FirmLocationFixture.h"
#include "declarations/vat7/Vat7Lista.h"
#include "declarations/vat7/Vat7StartValues.h"
#include "app/TableCatalogue.h"
#include "platform/db/Types.h"
#include "support/books/Books.h"

#include <gtest/gtest.h>

namespace {

using namespace vat7;

// Runs the VAT-7 list functions against edition tables filled by hand. The database tests insert
// rows straight into those tables, call a vat7 function on the firm's database, and then look at
// the returned list, the findings or the tables themselves. The tests declared with plain TEST do
// without the fixture: they check texts, period arithmetic and table choice from arguments alone,
// and the last one opens a location of its own. Declarations are told apart by year, month and the
// letter M, K or D, so the rows differ mainly in these three.
class Vat7Lista : public zotest::FirmLocationTest
{
protected:
    // Inserts one declaration row: the three key columns first, then the extra columns named in
    // kolumny. The names in kolumny and the entries of wartosci must match in number and order,
    // otherwise the INSERT does not fit its column list.
    void wiersz(const char* tabela, int rok, int miesiac, const char* okres, const QString& kolumny = {},
                const QVariantList& wartosci = {})
    {
        // One more placeholder for each extra value: three values give VALUES (?, ?, ?, ?, ?, ?),
        // the first three being year, month and period letter.
        QString marks;
        for (int i = 0; i < wartosci.size(); ++i)
            marks += QStringLiteral(", ?");
        QVariantList v{rok, miesiac, QLatin1String(okres)};
        v << wartosci;
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // the values are bound.
        exec(QStringLiteral("INSERT INTO %1 (ROK_ID, MIESIAC_ID, OKRES%2) VALUES (?, ?, ?%3)")
                 .arg(QLatin1String(tabela), kolumny.isEmpty() ? QString() : QStringLiteral(", ") + kolumny, marks),
             v);
    }
    // Adds up the rows of every table in TabeleListy, so a row lost or left behind in any listed
    // table changes the result.
    int wszystkie()
    {
        int n = 0;
        for (const TTabelaListy& t : TabeleListy())
            n += value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t.Tabela)).toInt();
        return n;
    }
    void start(const QDate& d) { ZapiszWartPoczVat(*firm, TWartPoczVat{d}); }
};

// The editions keep their amounts in differently named columns, so each row fills the columns of
// its own table and the list must bring them back as the same three fields.
TEST_F(Vat7Lista, TheUnionListsEveryEditionNewestFirstWithItsAmountsAndSending)
{
    // The columns are given in the order Zwrot, Przeniesienie, Wplata, so the values 1, 2, 3 must
    // come back in that order.
    wiersz("F00005QZ", 2003, 12, "M", QStringLiteral("Poz_64, Poz_65, Poz_60"), {1, 2, 3});
    // Just the carried amount is filled here; the other two must read as 0, which gives "2009/1 K
    // 0 10 0".
    wiersz("F00013QZ", 2009, 1, "K", QStringLiteral("Poz_62"), {10});
    wiersz("F00016QZ", 2010, 4, "D", QStringLiteral("Poz_71"), {20});
    wiersz("F00033QZ", 2016, 2, "M", QStringLiteral("Poz_55, Poz_59, Poz_52"), {5, 6, 7});
    wiersz("DeklaracjeVat7v20Vat7Kv14", 2020, 1, "M",
           QStringLiteral("P57, P62, P54, STAN, REFID, STATUS, DATAWYSYLKI"),
           {11, 12, 13, QStringLiteral("przyjęta"), QStringLiteral("ABC"), 200,
            db::dateTimeToStorage(QDateTime(QDate(2020, 2, 20), QTime(10, 5)))});
    // Inserted last but expected second, between 2020/1 and 2016/2, so the order has to come from
    // the period and not from the insertion.
    wiersz("DeklaracjaVat7Dv8", 2016, 7, "D", QStringLiteral("Poz_67"), {2});

    const auto lista = CzytajListe(*firm);
    QStringList got;
    for (const TDeklaracjaListy& d : lista)
        got << QStringLiteral("%1/%2 %3 %4 %5 %6 %7").arg(d.Rok).arg(d.Miesiac).arg(d.Okres).arg(d.Zwrot)
                   .arg(d.Przeniesienie).arg(d.Wplata).arg(d.Tabela);
    EXPECT_EQ(got, (QStringList{"2020/1 M 11 12 13 DeklaracjeVat7v20Vat7Kv14", "2016/7 D 0 2 0 DeklaracjaVat7Dv8",
                                "2016/2 M 5 6 7 F00033QZ", "2010/4 D 0 20 0 F00016QZ", "2009/1 K 0 10 0 F00013QZ",
                                "2003/12 M 1 2 3 F00005QZ"}));
    EXPECT_EQ(lista[0].RefId, QStringLiteral("ABC"));
    EXPECT_EQ(lista[0].Status, 200);
    EXPECT_EQ(DataWysylkiTekst(lista[0].DataWysylki), QStringLiteral("20-02-2020 10:05:00"));
    // The 2016/7 row has no sending date; its text must be empty, not a formatted invalid date.
    EXPECT_EQ(DataWysylkiTekst(lista[1].DataWysylki), QString());
    EXPECT_EQ(StatusTekst(0), QString());
}

// For K and D the month is turned into its quarter: month 4 gives II and month 10 gives IV. Month
// 2 under K and the unknown letter X give an empty text.
TEST(Vat7ListaTeksty, MonthNamesAndQuarters)
{
    EXPECT_EQ(MiesiacTekst(3, QStringLiteral("M")), QStringLiteral("Marzec"));
    EXPECT_EQ(MiesiacTekst(5, QStringLiteral("D")), QStringLiteral("II Kwartał"));
    EXPECT_EQ(MiesiacTekst(4, QStringLiteral("K")), QStringLiteral("II Kwartał"));
    EXPECT_EQ(MiesiacTekst(10, QStringLiteral("K")), QStringLiteral("IV Kwartał"));
    EXPECT_EQ(MiesiacTekst(2, QStringLiteral("K")), QString());
    EXPECT_EQ(MiesiacTekst(2, QStringLiteral("X")), QString());
}

TEST(Vat7ListaOkresy, NextPeriodAfterTheNewestOrFromTheStart)
{
    // Returns the period after the given newest declaration as year * 100 + month, so one number
    // covers both parts: December 2015, monthly, must give 201601.
    const auto po = [](int rok, int miesiac, char okres) {
        TDeklaracjaListy d;
        d.Rok = rok;
        d.Miesiac = miesiac;
        d.Okres = QLatin1Char(okres);
        const TOkresListy o = NastepnyOkres(d, {}, {}, false);
        return o.Rok * 100 + o.Miesiac;
    };
    EXPECT_EQ(po(2015, 12, 'M'), 201601);
    // In 2004 the second quarterly period begins in May: January is followed by 200405, not
    // 200404, and May by 200407, two months on.
    EXPECT_EQ(po(2004, 1, 'K'), 200405);
    EXPECT_EQ(po(2004, 5, 'K'), 200407);
    EXPECT_EQ(po(2019, 10, 'D'), 202001);
    EXPECT_EQ(po(2019, 4, 'K'), 201907);
    // The same packed number when there is no declaration yet. The result then depends on the
    // start month, the current year and whether the firm files quarterly.
    const auto pusta = [](QDate start, QDate rok, bool k) {
        const TOkresListy o = NastepnyOkres(std::nullopt, start, rok, k);
        return o.Rok * 100 + o.Miesiac;
    };
    // Quarterly filing goes back to the first month of the start month's quarter, so March 2005
    // gives 200501, while monthly filing below keeps 200503.
    EXPECT_EQ(pusta(QDate(2005, 3, 1), QDate(2005, 1, 1), true), 200501);
    EXPECT_EQ(pusta(QDate(2005, 3, 1), QDate(2005, 1, 1), false), 200503);
    // June 2004 falls in the shortened quarter and goes back to May, not April; March 2004 still
    // goes back to January.
    EXPECT_EQ(pusta(QDate(2004, 6, 1), QDate(2004, 1, 1), true), 200405);
    EXPECT_EQ(pusta(QDate(2004, 3, 1), QDate(2004, 1, 1), true), 200401);
    // Without a start month, or with one in an earlier year such as August 2019 against 2020, the
    // period is January of the given year.
    EXPECT_EQ(pusta(QDate(), QDate(2021, 1, 1), false), 202101);
    EXPECT_EQ(pusta(QDate(2019, 8, 1), QDate(2020, 1, 1), true), 202001);
}

TEST(Vat7ListaOkresy, TheTableAndTheKindOfAPeriod)
{
    // k marks a quarterly declaration and d a VAT-7D; the VAT-7D cases set both.
    struct C
    {
        int rok, miesiac;
        bool k, d;
        const char* tabela;
    };
    // Many cases stand at a change of edition, which need not fall in the same month for each
    // kind. For October 2019 the monthly form still prints from DeklaracjeVat7v18Vat7Kv12, the
    // quarterly one already from DeklaracjeVat7v20Vat7Kv14. July 2016 leads to three different
    // tables for the three kinds.
    const C cases[] = {
        {2003, 5, false, false, "F00005QZ"},
        {2004, 4, true, false, "F00005QZ"},
        {2005, 8, false, false, "F00007QZ"},
        {2005, 7, true, false, "F00012QZ"},
        {2008, 12, false, false, "F00013QZ"},
        {2008, 10, true, false, "F00013QZ"},
        {2008, 11, false, false, "F00012QZ"},
        {2009, 4, true, true, "F00014QZ"},
        {2010, 1, true, true, "F00016QZ"},
        {2012, 7, false, false, "F00021QZ"},
        {2013, 1, true, true, "F00024QZ"},
        {2013, 4, false, false, "F00025QZ"},
        {2015, 4, true, true, "F00026QZ"},
        {2015, 7, true, true, "F00032QZ"},
        {2016, 7, false, false, "F00033QZ"},
        {2016, 7, true, false, "DeklaracjeVat7v17Vat7Kv11"},
        {2019, 10, false, false, "DeklaracjeVat7v18Vat7Kv12"},
        {2019, 10, true, false, "DeklaracjeVat7v20Vat7Kv14"},
        {2016, 4, true, true, "F00034QZ"},
        {2016, 7, true, true, "DeklaracjaVat7Dv8"},
    };
    for (const C& c : cases)
        EXPECT_EQ(TabelaDruku(c.rok, c.miesiac, c.k, c.d), QLatin1String(c.tabela))
            << c.rok << "/" << c.miesiac << " " << c.k << c.d;
    // GetPdfTableName answers an empty name for a period it has no table for.
    EXPECT_EQ(GetPdfTableName(2015, 12, false, false), QString());

    // The monthly number changes from 22 to 28 between October and November 2019; the quarterly
    // one is already 29 in October. Periods with no kind give 0, as a VAT-7D from January 2017
    // does.
    EXPECT_EQ(RodzajPdf(2019, 10, false, false), 22);
    EXPECT_EQ(RodzajPdf(2019, 11, false, false), 28);
    EXPECT_EQ(RodzajPdf(2019, 7, true, false), 23);
    EXPECT_EQ(RodzajPdf(2019, 10, true, false), 29);
    EXPECT_EQ(RodzajPdf(2016, 7, false, false), 2);
    EXPECT_EQ(RodzajPdf(2016, 7, true, false), 6);
    EXPECT_EQ(RodzajPdf(2016, 4, true, true), 4);
    EXPECT_EQ(RodzajPdf(2016, 10, true, true), 7);
    EXPECT_EQ(RodzajPdf(2017, 1, true, true), 0);
    EXPECT_EQ(RodzajPdf(2020, 11, false, false), 0);
    EXPECT_EQ(RodzajPdf(2021, 1, true, false), 0);
}

TEST_F(Vat7Lista, ANewPeriodIsCheckedAgainstTheStoredOnes)
{
    // Findings are created afresh in each call and joined into one string, so comparing tekst also
    // fails when an unexpected second message appears. Callers that care about the result alone
    // leave tekst out.
    const auto check = [this](int rok, int miesiac, bool k, bool d, QString* tekst = nullptr) {
        services::Findings f;
        const TNowaDeklaracja r = CheckNewDeklaracja(*firm, rok, miesiac, k, d, f);
        if (tekst) *tekst = f.texts().join(u'|');
        return r;
    };
    QString t;
    EXPECT_EQ(check(2004, 4, true, false, &t), TNowaDeklaracja::Odmowa);
    EXPECT_EQ(t, QStringLiteral("Deklaracje kwartalne można wystawiać tylko w miesiącach rozpoczynających kwartał."));
    // No earlier declaration and no start month: the start values are asked for.
    EXPECT_EQ(check(2004, 5, true, false, &t), TNowaDeklaracja::DaneStartowe);
    EXPECT_EQ(t, kKoniecznyStart);

    // A quarterly row is stored under the first month of its quarter; month 4 is reported as
    // quarter 2 in the message.
    wiersz("DeklaracjeVat7v18Vat7Kv12", 2019, 4, "K");
    EXPECT_EQ(check(2019, 4, true, false, &t), TNowaDeklaracja::Odmowa);
    EXPECT_EQ(t, QStringLiteral("Deklaracja za 2 kwartał 2019 już istnieje."));
    EXPECT_EQ(check(2019, 7, true, false), TNowaDeklaracja::Mozna);  // after the quarter
    EXPECT_EQ(check(2019, 4, false, false), TNowaDeklaracja::DaneStartowe); // a monthly one is another kind

    // December 2014 is the month before January 2015, so the search for the previous declaration
    // has to cross the year.
    wiersz("F00025QZ", 2014, 12, "M");
    EXPECT_EQ(check(2015, 1, false, false), TNowaDeklaracja::Mozna);
    EXPECT_EQ(check(2014, 12, false, false, &t), TNowaDeklaracja::Odmowa);
    EXPECT_EQ(t, QStringLiteral("Deklaracja za 12/2014 już istnieje."));

    // A second VAT-7D for a quarter is refused; a VAT-7D quarter counts as the one before.
    wiersz("DeklaracjaVat7Dv8", 2016, 7, "D");
    EXPECT_EQ(check(2016, 7, true, true, &t), TNowaDeklaracja::Odmowa);
    EXPECT_EQ(t, QStringLiteral("Deklaracja za 3 kwartał 2016 już istnieje."));
    EXPECT_EQ(check(2016, 10, true, true), TNowaDeklaracja::Mozna);

    // February 2030 has no declaration. The start month equal to the checked month stands in for
    // it, so the result is Mozna and not DaneStartowe.
    start(QDate(2030, 3, 1));
    EXPECT_EQ(check(2030, 3, false, false), TNowaDeklaracja::Mozna);
}

// Newest is judged within one period letter: the monthly and the quarterly declaration of March
// 2016 stand side by side and neither blocks the other.
TEST_F(Vat7Lista, OnlyTheNewestDeclarationOfItsKindIsDeleted)
{
    wiersz("F00033QZ", 2016, 2, "M");
    wiersz("F00033QZ", 2016, 3, "M");
    wiersz("F00034QZ", 2016, 1, "D");
    wiersz("DeklaracjeVat7v17Vat7Kv11", 2016, 3, "K");
    // The default answers let the first question through, so a deletion with them goes ahead
    // unless a rule or a second question stops it.
    const services::Answers tak = services::Answers::defaults();

    services::Findings f;
    // March is stored as a monthly declaration too, so February is refused with one message and
    // without a question.
    EXPECT_FALSE(DeleteNewest(*firm, 2016, 2, QLatin1Char('M'), f, tak));
    EXPECT_EQ(f.texts(), QStringList{kTylkoNajnowsza});
    EXPECT_EQ(wszystkie(), 4);

    // Answered no: nothing goes.
    services::Answers nie;
    nie.set(QStringLiteral("usun"), services::Answer::No);
    // Findings add up over calls on the same object; without clearing, the exact comparison of
    // texts below would also see the earlier message.
    f.clear();
    EXPECT_FALSE(DeleteNewest(*firm, 2016, 3, QLatin1Char('M'), f, nie));
    EXPECT_EQ(f.texts(), QStringList{QStringLiteral("Czy na pewno usunąć deklarację za 3 2016 ?")});
    EXPECT_EQ(wszystkie(), 4);

    // The monthly one of the newest period goes; the quarterly one of that period stays.
    f.clear();
    EXPECT_TRUE(DeleteNewest(*firm, 2016, 3, QLatin1Char('M'), f, tak));
    EXPECT_EQ(wszystkie(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DeklaracjeVat7v17Vat7Kv11")).toInt(), 1);
}

TEST_F(Vat7Lista, ASentDeclarationAsksAgainNamingItsReference)
{
    // The reference in REFID is what the second question must quote, so the user sees which
    // sending is concerned.
    wiersz("DeklaracjeVat7v20Vat7Kv14", 2020, 1, "M", QStringLiteral("REFID, STAN"),
           {QStringLiteral("a1b2c3"), QStringLiteral("przyjęta")});
    services::Findings f;
    EXPECT_FALSE(DeleteNewest(*firm, 2020, 1, QLatin1Char('M'), f, services::Answers::defaults()));
    // Stops the test before f[1] is read if the second question was not asked.
    ASSERT_EQ(f.size(), 2);
    EXPECT_TRUE(f[1].text.contains(QStringLiteral("a1b2c3")));
    EXPECT_EQ(wszystkie(), 1); // the second question defaults to no

    services::Answers tak;
    // Both questions need an explicit yes here: "usun" for the deletion itself and "wyslana" for
    // the sent declaration.
    tak.set(QStringLiteral("usun"), services::Answer::Yes);
    tak.set(QStringLiteral("wyslana"), services::Answer::Yes);
    f.clear();
    EXPECT_TRUE(DeleteNewest(*firm, 2020, 1, QLatin1Char('M'), f, tak));
    EXPECT_EQ(wszystkie(), 0);
}

TEST_F(Vat7Lista, ADeleteThatFailsHalfWayLeavesEveryTable)
{
    // The period in the oldest and the newest tables of the delete order.
    wiersz("DeklaracjaVat7Dv8", 2016, 7, "M");
    // The same period and letter stand in three tables, one of them a VAT-7D table, so one
    // deletion has to reach all of them. None has a reference, so the default answers are enough.
    wiersz("DeklaracjeVat7v17Vat7Kv11", 2016, 7, "M");
    wiersz("F00005QZ", 2016, 7, "M");
    const int failures = zotest::sweepWriteFaults(*firm, [this] {
        services::Findings f;
        return DeleteNewest(*firm, 2016, 7, QLatin1Char('M'), f, services::Answers::defaults());
    });
    // Three rows in three tables need at least three writes, so at least three points of failure
    // are expected before an attempt succeeds and empties the tables.
    EXPECT_GE(failures, 3);
    EXPECT_EQ(wszystkie(), 0);
}

TEST_F(Vat7Lista, TheSendingDataOfAPdfEraPeriod)
{
    wiersz("DeklaracjeVat7v18Vat7Kv12", 2019, 7, "K", QStringLiteral("STAN"), {QStringLiteral("niewysłana")});
    const QDateTime kiedy(QDate(2019, 10, 20), QTime(8, 0));
    // Year, month and the two flags pick the table: July 2019, quarterly, leads to the row
    // inserted above. The flags must match the stored letter K.
    EXPECT_TRUE(StoreDaneWysylki(*firm, QStringLiteral("ADMIN"), QStringLiteral("REF1"), kiedy, 2019, 7, true, false));
    EXPECT_TRUE(StoreStatus(*firm, 300, QStringLiteral("w toku"), QStringLiteral("w trakcie przetwarzania"), 2019, 7,
                            true, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT WYSYLAJACY, REFID, DATAWYSYLKI, STAN, STATUS, STATUS_OPIS FROM "
                                  "DeklaracjeVat7v18Vat7Kv12")),
              QStringList{QStringLiteral("ADMIN|REF1|2019-10-20 08:00:00|w trakcie przetwarzania|300|w toku")});
    // Resetting empties five of the columns, shown as "-", but puts STAN back to "niewysłana", the
    // value the row began with.
    EXPECT_TRUE(ResetDaneWysylki(*firm, 2019, 7, true, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT WYSYLAJACY, REFID, DATAWYSYLKI, STAN, STATUS, STATUS_OPIS FROM "
                                  "DeklaracjeVat7v18Vat7Kv12")),
              QStringList{QStringLiteral("-|-|-|niewysłana|-|-")});
    EXPECT_FALSE(ResetDaneWysylki(*firm, 2015, 7, true, false)); // no PDF-era table
}

TEST_F(Vat7Lista, StartValuesRoundTripAndTheirCaptions)
{
    TWartPoczVat w;
    w.StartMonth = QDate(2005, 3, 1);
    // 125.5 and 7 are exact in binary, so the values read back can be compared with EXPECT_EQ.
    w.P39 = 125.5;
    w.Zwol[4] = 7;
    ZapiszWartPoczVat(*firm, w);
    ZapiszWartPoczVat(*firm, w); // still a single row
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM F00004QZ")).toInt(), 1);
    const TWartPoczVat r = CzytajWartPoczVat(*firm);
    EXPECT_EQ(r.StartMonth, QDate(2005, 3, 1));
    EXPECT_EQ(r.P39, 125.5);
    EXPECT_EQ(r.Zwol[4], 7.0);
    EXPECT_EQ(StartMonth(*firm), QDate(2005, 3, 1));

    QStringList marzec, styczen, czerwiec, brak;
    // k counts the months back from the start month, from one to five.
    for (int k = 1; k <= 5; ++k) {
        marzec << OpisMiesiacaSprzedazy(QDate(2005, 3, 1), k);
        styczen << OpisMiesiacaSprzedazy(QDate(2005, 1, 1), k);
        czerwiec << OpisMiesiacaSprzedazy(QDate(2005, 6, 1), k);
        brak << OpisMiesiacaSprzedazy(QDate(), k);
    }
    // The year is named just where it differs from the start month's: from March 2005, two months
    // back is "ze stycznia", three back is "z grudnia 2004 roku".
    EXPECT_EQ(marzec, (QStringList{"z lutego :", "ze stycznia :", "z grudnia 2004 roku :",
                                   "z listopada 2004 roku :", "z października 2004 roku :"}));
    EXPECT_EQ(styczen.first(), QStringLiteral("z grudnia 2004 roku :"));
    EXPECT_EQ(styczen.last(), QStringLiteral("z sierpnia 2004 roku :"));
    EXPECT_EQ(czerwiec, (QStringList{"z maja :", "z kwietnia :", "z marca :", "z lutego :", "ze stycznia :"}));
    // An invalid date has no month names to offer, so the captions fall back to the distance in
    // months.
    EXPECT_EQ(brak.first(), QStringLiteral("sprzed miesiąca :"));
    EXPECT_EQ(brak.last(), QStringLiteral("sprzed pięciu miesięcy :"));

    bool ok = true;
    // Values outside 0 to 100 are cut to the nearer limit and reported through ok: 150 becomes 100
    // and -5 becomes 0.
    EXPECT_EQ(ObetnijWspolczynnikVat7(150, &ok), 100);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ObetnijWspolczynnikVat7(-5, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(SprawdzWspolczynnikVat7(1).isEmpty());
    EXPECT_TRUE(SprawdzWspolczynnikVat7(0).isEmpty());
    // An empty parameter gives -1, which keeps "not set" apart from 0, the result for text that is
    // not a number.
    EXPECT_EQ(WspolczynnikZParametru(QString()), -1);
    EXPECT_EQ(WspolczynnikZParametru(QStringLiteral("x")), 0);
}

TEST(Vat7ListaKatalog, AnOlderLocationGainsTheTablesAndColumnsWithItsRowsUntouched)
{
    zotest::TempDir temp;
    db::Database firm(QStringLiteral("dbFirmStara"), QStringLiteral("ssnFirmStara"));
    firm.setFolder(temp.sub(QStringLiteral("firma")));
    firm.open(true);
    // The table is made by hand before the catalogue is applied and lacks columns such as REFID,
    // which the list and the sending data need.
    firm.connection().exec(QStringLiteral("CREATE TABLE DeklaracjeVat7v20Vat7Kv14 (ROK_ID INT NOT NULL, "
                                          "MIESIAC_ID INT NOT NULL, OKRES TEXT, P62 REAL, STAN TEXT, "
                                          "PRIMARY KEY (ROK_ID, MIESIAC_ID))"));
    firm.connection().exec(
        QStringLiteral("INSERT INTO DeklaracjeVat7v20Vat7Kv14 VALUES (2020, 1, 'M', 125, 'przyjęta')"));
    BringToCatalogue(firm, LocationKind::Firm);
    // Looks up the definition of each listed table after the update; a table still absent would
    // fail here under its own name.
    for (const TTabelaListy& t : TabeleListy())
        EXPECT_NO_THROW(firm.tableDef(QLatin1String(t.Tabela))) << t.Tabela;
    const auto lista = CzytajListe(firm);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].Przeniesienie, 125.0);
    EXPECT_EQ(lista[0].Stan, QStringLiteral("przyjęta"));
    // Writing the reference and reading it through the list shows that the added columns can be
    // used on the old row. The sending date is left empty.
    EXPECT_TRUE(StoreDaneWysylki(firm, QStringLiteral("ADMIN"), QStringLiteral("R"), {}, 2020, 1, false, false));
    EXPECT_EQ(CzytajListe(firm)[0].RefId, QStringLiteral("R"));
}

} // namespace
