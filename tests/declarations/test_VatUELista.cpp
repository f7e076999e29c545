// The EU VAT lists as functions: the next period, the first period, the order
// of a year holding monthly and quarterly declarations, deleting with the pages
// and the older versions' rows in one transaction, the sent declaration's
// second question, and the corrections' chooser states.
#include "VatUEFixture.h"
#include "support/books/Books.h"
#include "declarations/vateu/VatUELista.h"

#include <gtest/gtest.h>

namespace {

// Periods are written as year, quarter, month. Month 0 means a quarterly declaration, and quarter
// 0 appears where only the year and month are given.
TEST(VatUELista, TheNextPeriodOfANewVatUE)
{
    struct C
    {
        const char* what;
        // No value stands for an empty list; only those cases fill in the first period, the others
        // leave it zeroed.
        std::optional<TOkresUE> newest;
        TOkresUE first;
        int asked; // -1 not asked, else the answer given
        TOkresUE next;
    };
    // The answer decides between quarter and month: after April 2012, yes gives quarter III (2012,
    // 3, 0) and no gives May (2012, 2, 5). The last case starts with quarter 0, so the 2 in the
    // result has to be worked out from month 6.
    const C cases[] = {
        {"empty list, start March 2006", std::nullopt, {2006, 1, 3}, -1, {2006, 1, 0}},
        {"empty list, no start", std::nullopt, PierwszyOkresVatUE({}), -1, {2004, 2, 0}},
        {"2008 IV, version 1", TOkresUE{2008, 4, 0}, {}, -1, {2009, 1, 0}},
        {"2009 IV, quarterly", TOkresUE{2009, 4, 0}, {}, 1, {2010, 1, 0}},
        {"2009 IV, monthly", TOkresUE{2009, 4, 0}, {}, 0, {2010, 1, 1}},
        {"2012 month 4, quarterly", TOkresUE{2012, 2, 4}, {}, 1, {2012, 3, 0}},
        {"2012 month 4, monthly", TOkresUE{2012, 2, 4}, {}, 0, {2012, 2, 5}},
        {"2012 month 10, quarterly", TOkresUE{2012, 4, 10}, {}, 1, {2013, 1, 0}},
        {"2012 month 10, monthly", TOkresUE{2012, 4, 10}, {}, 0, {2012, 4, 11}},
        {"2013 month 6, monthly", TOkresUE{2013, 2, 6}, {}, 0, {2013, 3, 7}},
        {"2016 month 10: no question", TOkresUE{2016, 4, 10}, {}, -1, {2016, 4, 11}},
        {"2016 month 12: no question", TOkresUE{2016, 4, 12}, {}, -1, {2017, 1, 1}},
        {"2020 month 5", TOkresUE{2020, 0, 5}, {}, -1, {2020, 2, 6}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        // The callback records that it was called, so a case fails both when a needed question is
        // skipped and when a needless one is asked. For -1 it would return false, but the check on
        // asked fails first.
        const TOkresUE o = NastepnyOkresVatUE(c.newest, c.first, [&] {
            asked = true;
            return c.asked == 1;
        });
        EXPECT_EQ(asked, c.asked >= 0);
        EXPECT_EQ(o, c.next);
    }
    // The same function gives a whole quarter for a start in April 2004 and a single month, with
    // its quarter, for August 2011.
    EXPECT_EQ(PierwszyOkresVatUE(QDate(2004, 4, 1)), (TOkresUE{2004, 2, 0}));
    EXPECT_EQ(PierwszyOkresVatUE(QDate(2011, 8, 1)), (TOkresUE{2011, 3, 8}));
    EXPECT_EQ(NastepnyOkresVat27({2018, 0, 12}), (TOkresUE{2019, 1, 1}));
    EXPECT_EQ(NastepnyOkresVat27({2019, 0, 3}), (TOkresUE{2019, 2, 4}));
}

class VatUEListaTest : public VatUETest
{
protected:
    // Adds a declaration to a table that stores year, quarter and month in POZ_6, POZ_5 and POZ_4.
    // The table name is joined into the text because SQL cannot bind it as a parameter.
    void naglowek(const char* tabela, int rok, int kwartal, int miesiac)
    {
        exec(firma(),
             QStringLiteral("insert into ") + QLatin1String(tabela) +
                 QStringLiteral(" (POZ_6, POZ_5, POZ_4) values (?, ?, ?)"),
             {rok, kwartal, miesiac});
    }
    // Adds a declaration to a table that has no quarter column here. Year and month are written
    // twice, as ROK_ID and MIESIAC_ID and again as P5 and P4, so the last two bound values are
    // month first, then year.
    void pdf(const char* tabela, int id, int rok, int miesiac, int wersja, const QString& stan = QString(),
             const QString& refid = QString())
    {
        exec(firma(),
             QStringLiteral("insert into ") + QLatin1String(tabela) +
                 QStringLiteral(" (ID, ROK_ID, MIESIAC_ID, WERSJA, STAN, REFID, P4, P5) values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, rok, miesiac, wersja, stan, refid, miesiac, rok});
    }
    // Refreshes the list, then moves the query's cursor row by row, since Biezacy takes no index
    // and reads the row the cursor stands on. The result keeps the list's own order, with the
    // period as year/quarter/month.
    QStringList okresy(TdmDeklaracjeUE& d)
    {
        d.RefreshList();
        QStringList out;
        for (d.qryLista.first(); !d.qryLista.eof(); d.qryLista.next()) {
            const TWierszListyUE w = *d.Biezacy();
            out << QStringLiteral("%1/%2/%3").arg(w.Okres.Rok).arg(w.Okres.Kwartal).arg(w.Okres.Miesiac);
        }
        return out;
    }
};

TEST_F(VatUEListaTest, AYearWithMonthlyAndQuarterlyDeclarationsOrdersByTheEndOfThePeriod)
{
    naglowek("F00017QZ", 2012, 2, 4);
    naglowek("F00017QZ", 2012, 3, 0);
    naglowek("F00017QZ", 2011, 4, 0);
    pdf("DeklaracjeVatUEv04", 1, 2017, 1, 4);
    TdmDeklaracjeUE d(TListaUE::VatUE);
    // Quarter III of 2012 ends in September and so stands above April 2012, although its month is
    // 0. The newest period comes first, and the 2017 row shows quarter 0.
    EXPECT_EQ(okresy(d), (QStringList{"2017/0/1", "2012/3/0", "2012/2/4", "2011/4/0"}));
    EXPECT_EQ(d.Najnowszy()->Okres, (TOkresUE{2017, 0, 1}));
}

TEST_F(VatUEListaTest, DeletingTheNewestTakesItsPagesAndAsksAgainWhenSent)
{
    pdf("DeklaracjeVatUEv05", 7, 2024, 2, 5, QStringLiteral("przyjęta"), QStringLiteral("REF-7"));
    pdf("DeklaracjeVatUEv05", 6, 2024, 1, 5, QStringLiteral("niewysłana"));
    // All three page rows belong to declaration 7 and none to 6, so the page table must be empty
    // once 7 is deleted.
    for (int i = 0; i < 3; ++i)
        exec(firma(),
             QStringLiteral("insert into DeklaracjaVatUEv05Zalaczniki (ID_DEKLARACJI, ID_ZALACZNIKA, NAZWA_ZALACZNIKA, "
                            "WERSJA_ZALACZNIKA, NAZWA_POLA, WARTOSC_POLA) values (7, ?, 'Kontynuacja części C', 5, ?, 'x')"),
             {100 + i, QStringLiteral("PC%1A").arg(i + 1)});
    TdmDeklaracjeUE d(TListaUE::VatUE);
    d.RefreshList();
    const TWierszListyUE najnowszy = *d.Najnowszy();
    // Only the period and Id differ from the newest row, so the refusal comes from the row not
    // being the newest.
    TWierszListyUE starszy = najnowszy;
    starszy.Okres = {2024, 0, 1};
    starszy.Id = 6;

    services::Findings f;
    EXPECT_FALSE(d.Usun(starszy, f, services::Answers::defaults()));
    EXPECT_EQ(f.texts(), QStringList{QStringLiteral("Można usuwać tylko najnowszą deklarację!")});

    // The plain question, then the one naming the reference number (No by default).
    f.clear();
    // With no answers given, the deletion stops at the first question, hence one finding.
    // Answering "usun" with Yes leads on to the second, and the defaults also end in a refusal, so
    // both declarations are still there.
    EXPECT_FALSE(d.Usun(najnowszy, f, {}));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f.front().text, QStringLiteral("Czy na pewno usunąć deklarację za miesiąc: 2 / 2024 ?"));
    services::Answers a;
    a.set(QStringLiteral("usun"), services::Answer::Yes);
    f.clear();
    EXPECT_FALSE(d.Usun(najnowszy, f, a));
    ASSERT_EQ(f.size(), 2);
    EXPECT_TRUE(f.back().text.contains(QStringLiteral("REF-7")));
    f.clear();
    EXPECT_FALSE(d.Usun(najnowszy, f, services::Answers::defaults()));
    EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from DeklaracjeVatUEv05")), 2);

    a.set(QStringLiteral("wyslana"), services::Answer::Yes);
    zotest::SweepOptions opcje;
    opcje.books = false;
    opcje.mayChange = QStringList{};
    // Repeats the deletion with write faults injected. Each run gets its own Findings, so texts do
    // not pile up between runs. A count above zero shows that faults really struck, and the row
    // counts afterwards show that the deletion finally went through with its pages.
    const int failed = zotest::sweepWriteFaults(
        firma(),
        [&] {
            services::Findings ff;
            return d.Usun(najnowszy, ff, a);
        },
        opcje);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from DeklaracjeVatUEv05")), 1);
    EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from DeklaracjaVatUEv05Zalaczniki")), 0);
}

TEST_F(VatUEListaTest, TheCorrectionsChooserKnowsWhichPeriodsHaveAVatUE)
{
    naglowek("F00017QZ", 2013, 2, 0);
    naglowek("F00029QZ", 2013, 3, 8);
    pdf("DeklaracjeVatUEv04", 1, 2020, 5, 4);
    pdf("DeklaracjeVatUEv05", 2, 2020, 6, 5);
    TdmDeklaracjeUE d(TListaUE::VatUEK);
    // Indexes 0 to 3 are the quarters, 4 is the quarterly item and 4 + m is month m, so August is
    // 12. A declaration gives 1 only to its own period: August leaves quarter III at 0, and
    // quarter II leaves June at 0.
    const auto s2013 = d.StanyOkresow(2013);
    EXPECT_EQ(s2013[1], 1); // quarter II, version 2
    EXPECT_EQ(s2013[2], 0); // quarter III, version 3 has the month only
    EXPECT_EQ(s2013[4], 2); // the quarterly item
    EXPECT_EQ(s2013[4 + 8], 1);
    EXPECT_EQ(s2013[4 + 6], 0);
    const auto s2020 = d.StanyOkresow(2020);
    EXPECT_EQ(s2020[0], 2);
    EXPECT_EQ(s2020[4 + 5], 1);
    EXPECT_EQ(s2020[4 + 6], 1);
    EXPECT_EQ(s2020[4 + 7], 0);
    EXPECT_EQ(d.StanyOkresow(2004)[0], 2);
    EXPECT_EQ(d.PropozycjaKorekty(), (TOkresUE{2020, 1, 0}));

    // The VAT-UE for June 2020 already exists, yet the answer is false until a row is added to the
    // corrections' own table.
    EXPECT_FALSE(d.KorektaIstnieje({2020, 0, 6}));
    pdf("DeklaracjeVatUEKv05", 3, 2020, 6, 5);
    EXPECT_TRUE(d.KorektaIstnieje({2020, 0, 6}));
    naglowek("F00019QZ", 2013, 2, 0);
    EXPECT_TRUE(d.KorektaIstnieje({2013, 2, 0}));
    // The match is on the exact period: a correction for quarter II does not count as one for May.
    EXPECT_FALSE(d.KorektaIstnieje({2013, 2, 5}));
    // Deleting a quarterly correction leaves the months of its quarter.
    naglowek("F00019QZ", 2013, 2, 5);
    d.RefreshList();
    services::Findings f;
    // The row carries only its period. Quarter II of 2013 is older than the June 2020 correction
    // and still goes, so the rule of deleting only the newest, seen for VAT-UE, does not hold in
    // this list.
    ASSERT_TRUE(d.Usun({{2013, 2, 0}}, f, services::Answers::defaults()));
    EXPECT_FALSE(d.KorektaIstnieje({2013, 2, 0}));
    EXPECT_TRUE(d.KorektaIstnieje({2013, 2, 5}));
}

} // namespace
