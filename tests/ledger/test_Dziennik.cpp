// The journals' engine: the month's entries and the sums before it, the carried
// page sums, the criteria of the journal of postings as bound values, and the
// turnovers of the partial journals.
#include "LedgerEntriesFixture.h"
#include "ledger/DMKsiegi.h"
#include "ledger/Dziennik.h"
#include "platform/db/Field.h"
#include "platform/report/CarriedSums.h"

using zotest::LedgerEntriesTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Reads one field from all rows as text, in the query's order. It starts with first(), so it can
// be used on an open query wherever its cursor stands.
QStringList column(db::Query& q, const char* field)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QLatin1String(field)).asString();
    return out;
}

} // namespace

TEST_F(LedgerEntriesTest, ZestDziennikListsTheMonthAndSumsTheYearBeforeIt)
{
    addSymbol(u("FV"));
    addSymbol(u("RK"));
    addZapis(addDok(d(2024, 1, 10), u("FV")), u("201"), u("700"), 100);
    addZapis(addDok(d(2024, 1, 20), u("RK")), u("100"), QString(), 40); // Wn only
    addZapis(addDok(d(2024, 1, 31), u("RK")), QString(), u("201"), 5);  // Ma only
    // The February entries are inserted with IDKS 3, 0 and 2, out of order on purpose, so that the
    // sort of the listing can be seen.
    const int fv = addDok(d(2024, 2, 3), u("FV"));
    addZapis(fv, u("201"), u("700"), 7, 0, 3);
    addZapis(addDok(d(2024, 2, 1), u("RK"), "N"), u("100"), u("201"), 2, 0, 0); // not posted
    addZapis(addDok(d(2024, 2, 29), u("RK")), u("100"), u("201"), 9, 0, 2);
    addZapis(addDok(d(2024, 3, 1), u("FV")), u("201"), u("700"), 1000);

    // Both sums start at -1, a value the function cannot give here, so that a later 0 is known to
    // have been written by it.
    double wn = -1, ma = -1;
    SumyPrzedMiesiacem(d(2024, 2, 1), QString(), wn, ma);
    // January gives 100 + 40 = 140 on Wn and 100 + 5 = 105 on Ma. The entry of 31 January still
    // counts, and nothing from 1 February on does.
    EXPECT_EQ(wn, 140);
    EXPECT_EQ(ma, 105);
    SumyPrzedMiesiacem(d(2024, 2, 1), u("RK"), wn, ma);
    EXPECT_EQ(wn, 40);
    EXPECT_EQ(ma, 5);
    // Nothing precedes the first month of the year, so both sums are set to 0.
    SumyPrzedMiesiacem(d(2024, 1, 1), QString(), wn, ma);
    EXPECT_EQ(wn, 0);
    EXPECT_EQ(ma, 0);

    db::Query q;
    // Both ends of the range belong to it: the entries of 1 and 29 February are listed and the one
    // of 1 March is not. An empty symbol means all journals.
    PrepareZestDziennik(q, d(2024, 2, 1), d(2024, 2, 29), QString(), 0);
    q.open();
    EXPECT_EQ(column(q, "IDKS"), (QStringList{u("0"), u("2"), u("3")})); // the unposted entry first
    // The symbol narrows February to its two RK entries, of which one is unposted; the FV entry of
    // 3 February drops out.
    PrepareZestDziennik(q, d(2024, 2, 1), d(2024, 2, 29), u("RK"), 1);
    q.open();
    EXPECT_EQ(column(q, "DATAKS").size(), 2);
    EXPECT_EQ(column(q, "SYMBOL"), (QStringList{u("RK"), u("RK")}));
    PrepareZestDziennik(q, d(2024, 2, 1), d(2024, 2, 29), u("X'Y"), 2); // no such journal: nothing
    q.open();
    EXPECT_TRUE(q.isEmpty());

    // An empty symbol names the main journal and a known one is looked up by its stored name, with
    // the word "Dziennik" put in front. The word is doubled for FV because the stored name already
    // begins with it. An unknown symbol gives a placeholder text instead of an error.
    EXPECT_EQ(OpisDziennika(QString()), u("Dziennik Główny"));
    EXPECT_EQ(OpisDziennika(u("FV")), u("Dziennik Dziennik FV"));
    EXPECT_EQ(OpisDziennika(u("X'Y")), u("[brak nazwy]"));
    EXPECT_TRUE(SymbolIstnieje(u("RK")));
    EXPECT_FALSE(SymbolIstnieje(u("X'Y")));
    EXPECT_EQ(ZestDziennikSorts().size(), 5);
    EXPECT_EQ(ZestDziennikSorts()[3].PrintText, u("numer dokumentu"));
}

TEST_F(LedgerEntriesTest, PartialJournalsAreDefinedByMoreThanTheCommonSymbol)
{
    // A single symbol with WSZYSTKIE 'T' is the common one and does not count as a partial
    // journal. The answer turns true when that symbol is no longer common, or when a second one
    // stands beside it.
    EXPECT_FALSE(DziennikiCzescioweZdefiniowane());
    addSymbol(u("PK"));
    exec(rok(), u("update R00027QZ set WSZYSTKIE = 'T'"));
    EXPECT_FALSE(DziennikiCzescioweZdefiniowane());
    exec(rok(), u("update R00027QZ set WSZYSTKIE = 'N'"));
    EXPECT_TRUE(DziennikiCzescioweZdefiniowane());
    exec(rok(), u("update R00027QZ set WSZYSTKIE = 'T'"));
    addSymbol(u("FV"));
    EXPECT_TRUE(DziennikiCzescioweZdefiniowane());
}

TEST(SumyStronDziennika, CarriedSumsRunFromTheSumsBeforeAcrossPagesAndRestartEachRun)
{
    const std::shared_ptr<report::CarriedSums> sums = SumyStronDziennika(100, 50);
    report::CarriedSums& s = *sums;
    // The whole report is run twice with the same sums object. The second pass must repeat the
    // numbers of the first, so startRun has to bring the carried sums back to 100 and 50.
    for (int run = 0; run < 2; ++run) {
        s.startRun();
        // Page 1: an entry on both sides, one Wn only.
        DodajZapisDoSum(s, u("201"), u("700"), 10);
        // An entry with an empty account on one side adds to the other side only, so the 5 goes to
        // Wn and Ma stays at 10.
        DodajZapisDoSum(s, u("100"), QString(), 5);
        EXPECT_EQ(s.carried(kSumaWn), 100);
        EXPECT_EQ(s.page(kSumaWn), 15);
        EXPECT_EQ(s.page(kSumaMa), 10);
        // The running sum is the carried sum plus the page sum: 100 + 15 on Wn and 50 + 10 on Ma.
        EXPECT_EQ(s.running(kSumaWn), 115);
        EXPECT_EQ(s.running(kSumaMa), 60);
        EXPECT_EQ(s.takePageCaption(), u("PIERWSZA STRONA WYDRUKU"));
        // Ending the page turns its running sums, 115 and 60, into the carried sums of the next
        // page, so it must come after everything printed on this one.
        s.endPage();
        // Page 2, the last.
        DodajZapisDoSum(s, QString(), u("201"), 3);
        // The last page has to be marked before its caption is taken, since the caption depends on
        // the mark.
        s.markLastPage();
        EXPECT_EQ(s.carried(kSumaWn), 115);
        EXPECT_EQ(s.carried(kSumaMa), 60);
        EXPECT_EQ(s.running(kSumaMa), 63);
        // The printed sums cover the entries of this run without the opening 100 and 50: 10 + 5 =
        // 15 on Wn and 10 + 3 = 13 on Ma.
        EXPECT_EQ(s.printed(kSumaWn), 15);
        EXPECT_EQ(s.printed(kSumaMa), 13);
        EXPECT_EQ(s.takePageCaption(), u("OSTATNIA STRONA WYDRUKU"));
        s.endPage();
    }
    // One page: both flags.
    s.startRun();
    s.markLastPage();
    EXPECT_EQ(s.takePageCaption(), u("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
    // Taking the caption uses it up, so a second request on the same page gets an empty text.
    EXPECT_EQ(s.takePageCaption(), QString());
}

TEST_F(LedgerEntriesTest, DziennikCriteriaAreBoundValuesAndCombine)
{
    addSymbol(u("K'1"));
    const int a = addDok(d(2024, 1, 10), u("K'1"));
    addZapis(a, u("201"), u("700"), 100, 25, 1, QString(), u("EUR"));
    const int b = addDok(d(2024, 2, 10), u("PK"), "N");
    addZapis(b, u("201"), u("700"), 50, 0, 0);
    const int c = addDok(d(2024, 3, 10), u("PK"));
    addZapis(c, u("100"), u("201"), 75, 0, 2);
    exec(rok(), u("update R00006QZ set KODOPER = 'O''Neil' where ID = ?"), {c});

    db::Query& q = DMKsiegi->qryDziennik;
    // Takes a filter the whole way: it is built into a condition, applied to the data module's
    // query in the chosen order, and read back as the ids of the listed entries in one string.
    // Order and content are thus compared together.
    auto ids = [&](const TFltDziennik& f) {
        ApplyDziennikWarunek(q, BuildDziennikWarunek(f, false), f.SortIndex);
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(u("ID_DEK")).asString();
        return out.join(QChar(u','));
    };
    TFltDziennik f;
    f.SortIndex = 1;
    // A default filter adds no condition text at all, and all three entries are listed.
    EXPECT_EQ(BuildDziennikWarunek(f, false).Sql, QString());
    EXPECT_EQ(ids(f), u("1,2,3"));

    // An apostrophe in a symbol or an operator is a value like any other.
    f.Symbol = u("K'1");
    EXPECT_EQ(ids(f), u("1"));
    EXPECT_FALSE(BuildDziennikWarunek(f, false).Sql.contains(u("K'1")));
    f.Symbol.clear();
    f.Operator = u("O'Neil");
    EXPECT_EQ(ids(f), u("3"));
    f.Operator.clear();

    // Posted documents of a date range.
    f.WszystkieDaty = false;
    f.DataOd = d(2024, 2, 1);
    f.Zaks = u'Z';
    EXPECT_EQ(ids(f), u("3"));
    f.Zaks = u'N';
    EXPECT_EQ(ids(f), u("2"));
    f.WszystkieDaty = true; // the dates are kept, not applied
    f.Zaks = u'W';
    EXPECT_EQ(ids(f), u("1,2,3"));

    // PLN keeps the amount on KWOTA; another currency moves it to KWOTAWAL.
    f.KwotaOdPodana = true;
    f.KwotaOd = 60;
    f.Waluta = u("PLN");
    EXPECT_EQ(ids(f), u("3"));
    // The currency is typed in lower case here and still moves the limit to KWOTAWAL. Entry 1 then
    // passes with 25 against the limit of 20.
    f.Waluta = u("eur");
    f.KwotaOd = 20;
    EXPECT_EQ(BuildDziennikWarunek(f, false).Sql.contains(u("Z.KWOTAWAL >= :KWOTAOD")), true);
    f.Waluta = u("EUR");
    EXPECT_EQ(ids(f), u("1"));

    // Orders; the marker criteria only in marker mode.
    f = TFltDziennik();
    f.SortIndex = 0;
    EXPECT_EQ(ids(f), u("2,1,3"));
    f.Znacznik = 5;
    EXPECT_FALSE(BuildDziennikWarunek(f, false).Sql.contains(u("C.ID")));
    EXPECT_TRUE(BuildDziennikWarunek(f, true).Sql.contains(u("(C.ID = :ZNACZNIK)")));
}

TEST_F(LedgerEntriesTest, ObrotyDziennikowListSymbolsWithWnPostingsOfTheMonth)
{
    addSymbol(u("FV"));
    addSymbol(u("RK"));
    addSymbol(u("WB"));
    // FV has two Wn postings, 10 + 5 = 15, but only the first has a Ma side, hence 10. RK has no
    // Ma side at all, and WB posts only in March and is not listed.
    addZapis(addDok(d(2024, 2, 3), u("FV")), u("201"), u("700"), 10);
    addZapis(addDok(d(2024, 2, 4), u("FV")), u("201"), QString(), 5);
    addZapis(addDok(d(2024, 2, 5), u("RK")), u("100"), QString(), 7);
    addZapis(addDok(d(2024, 3, 5), u("WB")), u("100"), u("130"), 1);
    db::Query q;
    PrepareObrotyDziennikow(q, d(2024, 2, 1), d(2024, 2, 29));
    q.open();
    // The null test keeps a missing Ma sum ("-") apart from a sum of zero.
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(u("SYMBOL")).asString() + QChar(u' ') +
                    QString::number(q.fieldByName(u("SUMAWN")).asDouble()) + QChar(u' ') +
                    (q.fieldByName(u("SUMAMA")).isNull()
                         ? u("-")
                         : QString::number(q.fieldByName(u("SUMAMA")).asDouble()));
    EXPECT_EQ(rows, (QStringList{u("FV 15 10"), u("RK 7 -")}));
}
