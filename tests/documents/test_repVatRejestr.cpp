// The VAT register printouts on a small year with several rates, kinds, a margin
// and corrections: for every layout each page's sums equal its rows, the carried
// sums the previous page's totals, and the last totals the register's own sums
// (read from the page store, the PDF through pdftotext -layout and the text
// export); the page captions; an empty register; the summaries against the
// registers; the rate and kind rules on single entries.
#include "VatRejFixture.h"
#include "documents/repVatRejestr.h"
#include "documents/repVatSuma.h"
#include "platform/db/MemTable.h"
#include "platform/report/Export.h"
#include "platform/sys/Rounding.h"
#include "support/Golden.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

using namespace zotest;

namespace {

// One row of a VAT entry as the tests write it: the rate's id, the net amount and the VAT. The VAT
// is given, not worked out from the rate.
struct Stawka
{
    int id;
    double netto;
    double vat;
};

// Reads a printed amount back: "1 234,50" becomes 1234.5. A blank cell counts as 0, since some
// layouts print nothing where there is no amount.
double amount(const QString& text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.isEmpty() ? 0 : t.toDouble();
}

// Rounds to two decimals after every addition, so that sums made here follow the same steps as the
// report's and can be compared without drift.
double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Entries are written to the year's database with wpis(), loaded into dane by print(), and printed
// from there. The expected sums come from the same rows by SQL, so they do not depend on the
// printing code.
class RepVatRejestrTest : public VatRejTest
{
protected:
    void SetUp() override
    {
        VatRejTest::SetUp();
        const struct
        {
            int id;
            const char* nazwa;
            double wartosc;
        } rates[] = {{101, "22%", 22}, {110, "8%", 8}, {112, "5%", 5},  {113, "4%", 4}, {104, "0%", 0},
                     {105, "zw", 0},   {107, "np", 0}, {106, "R5%", 5}, {111, "R7%", 7}};
        // Rate 109 is used by year() but is not in this list. The summary pages test likewise
        // leaves it out when it adds its rates.
        for (const auto& r : rates)
            exec(rok(), QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC) values (?, ?, ?)"),
                 {r.id, QString::fromUtf8(r.nazwa), r.wartosc});
        // dane keeps plain pointers to the current and previous year's databases, which the
        // fixture owns.
        dane.Biezacy = {&rok(), 2024};
        dane.Poprzedni = {poprzedni.get(), 2023};
        dane.PoczRoku = QDate(2024, 1, 1);
    }

    void wpis(int id, QChar typ, int rodzaj, std::initializer_list<Stawka> rows, bool korekta = false,
              double marza = 0)
    {
        // Writes three linked records: the document, its VAT entry under the same id, and the
        // entry's rate rows. The tax number is padded to ten digits, so id 7 gives 5200000007, and
        // id % 300 keeps the dates inside the year that starts at poczatek.
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, NIP, NAZWASKROCONA, "
                 "KODKRAJU, DATADOWODU) values (?, 'FV', ?, ?, ?, ?, ?, 'PL', ?)"),
             {id, id, QStringLiteral("FV %1").arg(id), QStringLiteral("F/%1").arg(id),
              QStringLiteral("52%1").arg(id, 8, 10, QLatin1Char('0')), QStringLiteral("Firma %1").arg(id),
              QDateTime(poczatek.addDays(id % 300), QTime(0, 0))});
        // The margin goes to the column of the entry's own side, sales or purchases, and the other
        // one is set to 0.
        exec(rok(),
             QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ, "
                            "SPRZEDAZ_BRUTTO_MARZA, ZAKUP_BRUTTO_MARZA) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, QString(typ), id, QDateTime(poczatek.addDays(id % 300), QTime(0, 0)), rodzaj,
              korekta ? QStringLiteral("T") : QStringLiteral("N"), typ == QLatin1Char('S') ? 1 : 2,
              typ == QLatin1Char('S') ? marza : 0, typ == QLatin1Char('S') ? 0 : marza});
        int n = 0;
        // Row ids are the entry's id times ten plus the row's index: entry 101 gets 1010 and 1011.
        // They stay unique as long as an entry has at most ten rows.
        for (const Stawka& s : rows)
            exec(rok(),
                 QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) "
                                "values (?, ?, ?, ?, ?)"),
                 {id * 10 + n++, id, s.netto, s.id, s.vat});
    }

    // A year of 30 sales and 30 purchase entries over every rate and kind, with
    // corrections of negative amounts and margins.
    void year()
    {
        // The two arrays run in parallel: sValues[a] is the percentage of rate sRates[a], so a
        // change to one needs the same change to the other.
        const int sRates[] = {109, 110, 112, 113, 101, 104, 105, 107, 106};
        const double sValues[] = {23, 8, 5, 4, 22, 0, 0, 0, 5};
        for (int i = 1; i <= 30; ++i) {
            // Entries 10, 20 and 30 are corrections: kind 23, with both rows negative.
            const bool korekta = i % 10 == 0;
            const double sign = korekta ? -1 : 1;
            // The two rows usually differ in rate: entry 1 takes indexes 1 and 4, that is 8 % and
            // 22 %. For multiples of 3 they coincide, so some entries have two rows of one rate to
            // be added up.
            const int a = i % 9, b = (i * 4) % 9;
            const double n1 = sign * (i * 13.37 + 0.01), n2 = sign * (i * 7.05);
            wpis(i, QLatin1Char('S'), korekta ? 23 : 1,
                 {{sRates[a], n1, round2(n1 * sValues[a] / 100)},
                  {sRates[b], n2, round2(n2 * sValues[b] / 100)}},
                 korekta, i % 7 == 0 ? 123.45 : 0);
        }
        const int zRates[] = {109, 110, 111, 106, 104, 105, 112};
        const double zValues[] = {23, 8, 7, 5, 0, 0, 5};
        const int zKinds[] = {1, 2, 3, 4, 5, 8};
        for (int i = 1; i <= 30; ++i) {
            // Entry 1 gets kind 2, entry 5 kind 8 and entry 6 kind 1. Kind 8 is the correction, so
            // its generated row is negative, while the fixed second row of 10 at 23 % stays
            // positive.
            const int k = zKinds[i % 6];
            const double sign = k == 8 ? -1 : 1;
            const int a = i % 7;
            const double n1 = sign * (i * 21.11);
            // Purchases take ids from 101 up, clear of the sales' 1 to 30, because both sides
            // share the same tables.
            wpis(100 + i, QLatin1Char('Z'), k,
                 {{zRates[a], n1, round2(n1 * zValues[a] / 100)}, {109, 10, 2.3}}, k == 8,
                 i % 5 == 0 ? 50 : 0);
        }
    }

    // A year before May 2004: the old rate set (ids up to 100), rates of other
    // ids on a few sales, every old purchase kind and exempt rows on them.
    void oldYear()
    {
        // Has to come before the first wpis(), which counts its dates from here.
        poczatek = QDate(2004, 1, 1);
        const struct
        {
            int id;
            const char* nazwa;
            double wartosc;
        } rates[] = {{1, "22%", 22}, {2, "7%", 7}, {3, "0%", 0},  {4, "0% eksp", 0},
                     {5, "21d", 0},  {6, "zw", 0}, {7, "12%", 12}};
        for (const auto& r : rates)
            exec(rok(), QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC) values (?, ?, ?)"),
                 {r.id, QString::fromUtf8(r.nazwa), r.wartosc});
        const double values[] = {22, 7, 0, 0, 0, 0, 12};
        for (int i = 1; i <= 40; ++i) {
            const bool korekta = i % 10 == 0;
            const double sign = korekta ? -1 : 1;
            // The old ids start at 1, so values is read at a - 1. Entry 4 takes rates 5 and 6,
            // while entry 7 takes rate 1 twice.
            const int a = i % 7 + 1, b = (i * 3) % 7 + 1;
            const double n1 = sign * (i * 13.37 + 0.01), n2 = sign * (i * 7.05);
            wpis(i, QLatin1Char('S'), 1,
                 {{a, n1, round2(n1 * values[a - 1] / 100)}, {b, n2, round2(n2 * values[b - 1] / 100)}},
                 korekta);
            const int k = i % 6 + 1; // 6: a kind the old register does not count
            // Every purchase, a correction too, has a second row of 10 under exempt rate 6, so
            // exempt amounts turn up under each of the six kinds.
            wpis(100 + i, QLatin1Char('Z'), k, {{a, n1, round2(n1 * values[a - 1] / 100)}, {6, 10, 0}},
                 korekta);
        }
    }

    // Checks every page's sums, carried sums and running totals against the
    // page's rows, and the PDF's pages (pdftotext) against the pages' texts;
    // returns the final totals per column.
    QVector<double> checkPages(TqrtVATRejestr& r)
    {
        // The column count comes from the layout, which is what lets one check serve all the old
        // registers, including the sheet whose columns depend on the rates given to it.
        const int kolumny = r.Uklad.Kolumny;
        const std::vector<report::Page>& pages = r.pageStore().pages;
        // Columns count from 1, as in the element names, so index 0 stays unused and callers can
        // index the result with the layout's column constants.
        QVector<double> total(kolumny + 1, 0.0);
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const report::Page& page = pages[p];
            for (int k = 1; k <= kolumny; ++k) {
                const double strony = amount(page.textOf(QStringLiteral("qreSumaStrony_%1").arg(k)));
                const double przen = amount(page.textOf(QStringLiteral("qreSumaPrzeniesienia_%1").arg(k)));
                const double razem = amount(page.textOf(QStringLiteral("qreSumaRazem_%1").arg(k)));
                double rows = 0;
                // The row cells are printed amounts, already rounded. Adding them with a rounding
                // at each step repeats how the report makes its page sum.
                for (const report::PageItem* item : page.itemsOf(QStringLiteral("qreKwota%1").arg(k)))
                    rows = round2(rows + amount(item->text));
                EXPECT_DOUBLE_EQ(strony, rows) << "column " << k;
                EXPECT_DOUBLE_EQ(przen, total[k]) << "column " << k;
                EXPECT_DOUBLE_EQ(razem, round2(strony + przen)) << "column " << k;
                // Updated last, so that on the next page total[k] still holds this page's running
                // total for the carried sum to be compared with.
                total[k] = razem;
            }
        }
        const QString pdf = tmp.path() + QStringLiteral("/rejestr.pdf");
        report::writePdf(r.pageStore(), pdf);
        // pdftotext ends a page with a form feed. Splitting there gives one piece per page and one
        // more after the last, hence the check for at least as many pieces as pages.
        const QStringList pdfPages =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        EXPECT_GE(pdfPages.size(), qsizetype(pages.size()));
        // The second condition is needed because EXPECT_GE above does not stop the test: with too
        // few PDF pages the loop ends early instead of indexing past the list.
        for (size_t p = 0; p < pages.size() && qsizetype(p) < pdfPages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            for (const char* name : {"qreSumaStrony_1", "qreSumaPrzeniesienia_1", "qreSumaRazem_1"})
                EXPECT_TRUE(pdfPages[qsizetype(p)].contains(pages[p].textOf(QLatin1String(name)))) << name;
            EXPECT_TRUE(pdfPages[qsizetype(p)].contains(QStringLiteral("STRONA : %1").arg(p + 1)));
        }
        return total;
    }

    // Sets only the side. Everything else keeps its default, so the whole year is printed with no
    // kind chosen.
    TfltRejVAT filtr(QChar typ) const
    {
        TfltRejVAT f;
        f.Typ = typ;
        return f;
    }

    // Loads dane for the filter first, as the report prints from its lists. Each call loads them
    // again, so anything that needs the lists of this filter has to run before the next print().
    // The finished pages stay in the report returned.
    std::unique_ptr<TqrtVATRejestr> print(const TVatUklad& uklad, const TfltRejVAT& f)
    {
        dane.Load(f);
        auto r = std::make_unique<TqrtVATRejestr>(uklad);
        r->SetFiltr(f);
        r->SetDataSets(&dane.mdRejestr, &dane.mdPozycje);
        r->prepare();
        return r;
    }

    // Sum over the register rows by SQL: net, VAT and net + VAT of a side.
    double sql(const QString& expression, QChar typ, const QString& where = QString())
    {
        // The expression and the extra condition are pasted into the statement, and only the side
        // is bound. coalesce turns the null sum of no rows into 0, and round2 removes what
        // floating-point addition leaves behind.
        return round2(value(rok(),
                            QStringLiteral("select coalesce(sum(") + expression +
                                QStringLiteral("), 0) from R00031QZ P join R00030QZ V on V.ID = P.IDVATREJ "
                                               "where V.TYP = ?") +
                                where,
                            {QString(typ)})
                          .toDouble());
    }

    TRejestrVat dane;
    TempDir tmp;
    QDate poczatek{2024, 1, 1}; // the first VAT date of the generated entries
};

// Pairs a layout with a name for the failure trace. It holds the function that returns the layout,
// so a list of these can be written out before any layout is used.
struct Uklad
{
    const char* name;
    const TVatUklad& (*uklad)();
};

// Runs the three layouts over the same year. Each is checked in turn from its rows to its page
// sums, from page to page, against SQL totals, and last in the PDF and the text export.
TEST_F(RepVatRejestrTest, EveryPageSumsItsRowsCarriesTheTotalsAndEndsOnTheRegistersSums)
{
    year();
    const Uklad uklady[] = {{"sprzedaz stawki", &UkladSprzedazStawki},
                            {"zakup rodzaje", &UkladZakupRodzaje},
                            {"zakup stawki", &UkladZakupStawki}};
    for (const Uklad& u : uklady) {
        SCOPED_TRACE(u.name);
        const TVatUklad& uklad = u.uklad();
        auto r = print(uklad, filtr(uklad.Strona));
        const std::vector<report::Page>& pages = r->pageStore().pages;
        // With at least three pages there is one that is neither first nor last, so the blank
        // caption gets tested too.
        ASSERT_GE(pages.size(), 3u);
        QVector<double> total(uklad.Kolumny + 1, 0.0);
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const report::Page& page = pages[p];
            EXPECT_EQ(page.textOf(QStringLiteral("qrePagePosition")),
                      p == 0                  ? QStringLiteral("PIERWSZA STRONA WYDRUKU")
                      : p + 1 == pages.size() ? QStringLiteral("OSTATNIA STRONA WYDRUKU")
                                              : QString());
            for (int k = 1; k <= uklad.Kolumny; ++k) {
                const double strony = amount(page.textOf(QStringLiteral("qreSumaStrony_%1").arg(k)));
                const double przen = amount(page.textOf(QStringLiteral("qreSumaPrzeniesienia_%1").arg(k)));
                const double razem = amount(page.textOf(QStringLiteral("qreSumaRazem_%1").arg(k)));
                double rows = 0;
                for (const report::PageItem* item : page.itemsOf(QStringLiteral("qreKwota%1").arg(k)))
                    rows = round2(rows + amount(item->text));
                EXPECT_DOUBLE_EQ(strony, rows) << "column " << k;
                // total still holds the previous page's running totals here, and zeros on the
                // first page.
                EXPECT_DOUBLE_EQ(przen, total[k]) << "column " << k;
                EXPECT_DOUBLE_EQ(razem, round2(strony + przen)) << "column " << k;
                total[k] = razem;
            }
        }
        // The register's own sums, straight from the stored amounts.
        const QChar typ = uklad.Strona;
        // The register by kinds numbers its columns by VatRodzKol and the other two by VatKol, so
        // the totals have to be read with the constants of the right layout.
        if (uklad.Rodzaj == TVatUklad::Kwoty::ZakupRodzaje) {
            // Kind 5 has a column pair of its own but does not enter the overall net and VAT, so
            // the SQL for those two leaves it out.
            const QString bez5 = QStringLiteral(" and V.RODZAJ <> 5");
            EXPECT_DOUBLE_EQ(total[VatRodzKol::Netto], sql(QStringLiteral("P.KWOTANETTO"), typ, bez5));
            EXPECT_DOUBLE_EQ(total[VatRodzKol::Vat], sql(QStringLiteral("P.KWOTAVAT"), typ, bez5));
            // Here kind 5 is included, since each kind's own column must hold all of its rows.
            for (int k = 1; k <= 5; ++k)
                EXPECT_DOUBLE_EQ(
                    total[VatRodzKol::RodzNetto(k)],
                    sql(QStringLiteral("P.KWOTANETTO"), typ, QStringLiteral(" and V.RODZAJ = %1").arg(k)))
                    << "kind " << k;
            EXPECT_DOUBLE_EQ(total[VatRodzKol::KorVat],
                             sql(QStringLiteral("P.KWOTAVAT"), typ, QStringLiteral(" and V.RODZAJ = 8")));
            // Correction entries lower the VAT, so the column has to keep its minus sign. An empty
            // column would pass the comparison above but not this one.
            EXPECT_LT(total[VatRodzKol::KorVat], 0);
        } else {
            // Only purchases leave kind 5 out. Sales are summed whole, whatever their kind.
            const QString where = uklad.Rodzaj == TVatUklad::Kwoty::ZakupStawki
                                      ? QStringLiteral(" and V.RODZAJ <> 5")
                                      : QString();
            EXPECT_DOUBLE_EQ(total[VatKol::Netto], sql(QStringLiteral("P.KWOTANETTO"), typ, where));
            EXPECT_DOUBLE_EQ(total[VatKol::Vat], sql(QStringLiteral("P.KWOTAVAT"), typ, where));
            EXPECT_DOUBLE_EQ(total[VatKol::Brutto],
                             sql(QStringLiteral("P.KWOTANETTO + P.KWOTAVAT"), typ, where));
            EXPECT_DOUBLE_EQ(total[VatKol::N23], sql(QStringLiteral("P.KWOTANETTO"), typ,
                                                     where + QStringLiteral(" and P.IDSTAWKI = 109")));
            EXPECT_DOUBLE_EQ(total[VatKol::V8], sql(QStringLiteral("P.KWOTAVAT"), typ,
                                                    where + QStringLiteral(" and P.IDSTAWKI = 110")));
            // Flat-rate columns belong to purchases. year() does sell at rate 106, for example in
            // entry 8, so the zero expected for sales shows that such rows are kept out of the
            // column, not that there are none.
            if (typ == QLatin1Char('Z'))
                EXPECT_DOUBLE_EQ(total[VatKol::NR7], sql(QStringLiteral("P.KWOTANETTO"), typ,
                                                         where + QStringLiteral(" and P.IDSTAWKI = 111")));
            else
                EXPECT_DOUBLE_EQ(total[VatKol::NR5], 0) << "no flat-rate columns in sales";
        }

        // What a reader of the PDF and of the text export sees: every page's
        // running total of the first column, and the captions.
        const QString pdf = tmp.path() + QStringLiteral("/rejestr.pdf");
        // Every layout writes to the same two paths, so the files must be read back before the
        // next turn of the loop.
        report::writePdf(r->pageStore(), pdf);
        const QStringList pdfPages =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        const QString txt = tmp.path() + QStringLiteral("/rejestr.txt");
        // The PDF is examined page by page, but the text export is one file for the whole report.
        // A running total is therefore looked for anywhere in that text.
        report::exportPages(r->pageStore(), report::ExportFormat::Text, txt);
        QFile file(txt);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ASSERT_GE(pdfPages.size(), qsizetype(pages.size()));
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const QString razem = pages[p].textOf(QStringLiteral("qreSumaRazem_1"));
            // Every text contains an empty one, so the search below would prove nothing if this
            // total were blank.
            ASSERT_FALSE(razem.isEmpty());
            const QString line = QStringLiteral("Razem od początku okresu :");
            for (const QString& seen : {pdfPages[qsizetype(p)], text}) {
                const qsizetype at = seen.indexOf(line);
                ASSERT_GE(at, 0);
                EXPECT_TRUE(seen.contains(razem));
            }
            EXPECT_TRUE(pdfPages[qsizetype(p)].contains(QStringLiteral("STRONA : %1").arg(p + 1)));
        }
        EXPECT_TRUE(pdfPages.front().contains(QStringLiteral("PIERWSZA STRONA WYDRUKU")));
        // Indexed by the number of pages, not taken with back(), because the last piece after
        // splitting follows the final form feed and is not a page.
        EXPECT_TRUE(
            pdfPages[qsizetype(pages.size()) - 1].contains(QStringLiteral("OSTATNIA STRONA WYDRUKU")));
        EXPECT_TRUE(text.contains(uklad.Tytul));
    }
}

TEST_F(RepVatRejestrTest, AnEmptyRegisterPrintsOnePageOfZeroSums)
{
    for (const Uklad& u :
         {Uklad{"sprzedaz stawki", &UkladSprzedazStawki}, Uklad{"zakup rodzaje", &UkladZakupRodzaje},
          Uklad{"zakup stawki", &UkladZakupStawki}}) {
        SCOPED_TRACE(u.name);
        // No entries were written, so the load gives empty lists, and the report still has to
        // produce a page with its foot.
        auto r = print(u.uklad(), filtr(u.uklad().Strona));
        ASSERT_EQ(r->pageCount(), 1);
        const report::Page& page = r->pageStore().pages[0];
        EXPECT_EQ(page.textOf(QStringLiteral("qrePagePosition")),
                  QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU"));
        EXPECT_TRUE(page.itemsOf(QStringLiteral("qreLp")).empty());
        // The layouts differ on empty sums: the register by kinds prints 0,00, the two by rates
        // leave the cell blank.
        const bool always = u.uklad().Rodzaj == TVatUklad::Kwoty::ZakupRodzaje;
        EXPECT_EQ(page.textOf(QStringLiteral("qreSumaRazem_1")), always ? QStringLiteral("0,00") : QString());
        EXPECT_EQ(page.textOf(QStringLiteral("qreSumaRazem_3")), always ? QStringLiteral("0,00") : QString());
        EXPECT_TRUE(page.containsText(QStringLiteral("Razem od początku okresu :")));
    }
}

TEST_F(RepVatRejestrTest, TheSummariesEqualTheRegistersSums)
{
    year();
    // Sales: every rate row of kinds 1 and 23 in its row, all in "RAZEM".
    auto s = print(UkladSprzedazStawki(), filtr(QLatin1Char('S')));
    TVatSumaSprzed sprzed;
    ASSERT_EQ(SumujVatSprzed(dane.mdRejestr, dane.mdPozycje, sprzed), TVatSumaWynik::Gotowe);
    // A reference into the page store of s, used by the lambda below, so s must not be prepared
    // again or destroyed while the comparisons run.
    const report::Page& last = s->pageStore().pages.back();
    auto razem = [&last](int k) { return amount(last.textOf(QStringLiteral("qreSumaRazem_%1").arg(k))); };
    // Row 14 of the sales summary is the grand total.
    EXPECT_DOUBLE_EQ(sprzed.Netto[14], razem(VatKol::Netto));
    EXPECT_DOUBLE_EQ(sprzed.Vat[14], razem(VatKol::Vat));
    // The summary has a single row for 23 % and 22 % where the register has a column pair for
    // each, so two register totals are added.
    EXPECT_DOUBLE_EQ(sprzed.Netto[5], round2(razem(VatKol::N23) + razem(VatKol::N22)));
    EXPECT_DOUBLE_EQ(sprzed.Vat[5], round2(razem(VatKol::V23) + razem(VatKol::V22)));
    EXPECT_DOUBLE_EQ(sprzed.Netto[4], razem(VatKol::N8));
    EXPECT_DOUBLE_EQ(sprzed.Netto[3], razem(VatKol::N5));
    EXPECT_DOUBLE_EQ(sprzed.Netto[1], razem(VatKol::Zw));
    EXPECT_DOUBLE_EQ(sprzed.Netto[2], razem(VatKol::N0));
    EXPECT_EQ(dane.mdRejestr.tag, 0) << "the list's tag comes back";

    // Purchases: per kind as the register by kinds, the rate list as the register by rates.
    auto k = print(UkladZakupRodzaje(), filtr(QLatin1Char('Z')));
    TVatSumaZak zak;
    // Counted before the next print(), which loads dane again.
    ASSERT_EQ(SumujVatZak(dane.mdRejestr, dane.mdPozycje, zak), TVatSumaWynik::Gotowe);
    const report::Page& lastK = k->pageStore().pages.back();
    for (int kind = 1; kind <= 5; ++kind) {
        // The net column of a kind is followed directly by its VAT column, which is why n + 1 is
        // read for the VAT.
        const int n = VatRodzKol::RodzNetto(kind);
        EXPECT_DOUBLE_EQ(zak.RodzajNetto[kind],
                         amount(lastK.textOf(QStringLiteral("qreSumaRazem_%1").arg(n))));
        EXPECT_DOUBLE_EQ(zak.RodzajVat[kind],
                         amount(lastK.textOf(QStringLiteral("qreSumaRazem_%1").arg(n + 1))));
    }
    const QList<TVatSumaZakWiersz> lista = zak.Lista();
    ASSERT_EQ(lista.size(), 14);
    EXPECT_EQ(lista.back().Stawka, QStringLiteral("RAZEM"));
    EXPECT_DOUBLE_EQ(lista.back().Procent, 100);
    // A kind of 0 means that none is chosen. In that case the register by rates passes over kind
    // 5.
    TfltRejVAT f = filtr(QLatin1Char('Z'));
    f.Rodzaj = 0;
    auto st = print(UkladZakupStawki(), f);
    const report::Page& lastS = st->pageStore().pages.back();
    auto razemS = [&lastS](int c) { return amount(lastS.textOf(QStringLiteral("qreSumaRazem_%1").arg(c))); };
    // The register by rates leaves kind 5 out when no kind is chosen; the summary does not.
    EXPECT_DOUBLE_EQ(lista.back().Netto, round2(razemS(VatKol::Netto) + zak.RodzajNetto[5]));
    EXPECT_DOUBLE_EQ(lista.back().Vat, round2(razemS(VatKol::Vat) + zak.RodzajVat[5]));
    EXPECT_EQ(lista[4].Stawka, QStringLiteral("ryczałt 7%"));
}

// Both summaries' pages as printed, text by text, on the year above with every
// sale kind over every rate, the old rates among them (one of 3 % by its value).
TEST_F(RepVatRejestrTest, SummaryPagesOfAYear)
{
    for (const auto& [rate, nazwa, wartosc] : {std::tuple{1, "22%", 22},
                                               {2, "7%", 7},
                                               {3, "0%", 0},
                                               {4, "0% eksp", 0},
                                               {5, "21d", 0},
                                               {6, "zw", 0},
                                               {8, "3%", 3},
                                               {102, "7%", 7},
                                               {103, "3%", 3},
                                               {109, "23%", 23}})
        if (rate != 109)
            exec(rok(), QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC) values (?, ?, ?)"),
                 {rate, QString::fromUtf8(nazwa), wartosc});
    year();
    // The 19 rate ids used here, old and new mixed. The length matters: it is the 19 in the two
    // remainders below.
    const int rates[] = {1, 2, 3, 4, 5, 6, 8, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113};
    for (int rodzaj = 0; rodzaj <= 24; ++rodzaj) {
        // The two indexes move at different speeds. Kind 0 takes rates 1 and 4, kind 1 takes 2 and
        // 103. As 7 and 19 have no common divisor, b also passes through all the rates within 19
        // kinds.
        const int a = rates[rodzaj % 19], b = rates[(rodzaj * 7 + 3) % 19];
        // Ids from 500 keep clear of the entries of year(). The extra 0.005 puts net amounts on
        // half a cent, so the pages depend on where rounding is done: kind 0 stores 0.005 and kind
        // 2 stores 20.025.
        wpis(500 + rodzaj, QLatin1Char('S'), rodzaj,
             {{a, rodzaj * 10.01 + 0.005, rodzaj * 1.23},
              {b, 3.33, 0.77},
              {109, 1.1, 0.25},
              {104, 2.02, 0},
              {107, 1.01, 0}});
    }
    // The printouts are compared with stored text, so the print time must not come from the clock.
    const QDateTime druk(QDate(2024, 12, 31), QTime(12, 0));
    const auto strony = [](report::Report& r) {
        // Joins each page's texts line by line and ends it with a form feed, so that a text moving
        // to another page shows up as a difference.
        QString out;
        for (const report::Page& page : r.pageStore().pages)
            out += page.texts().join(u'\n') + QStringLiteral("\n\f\n");
        return out;
    };
    TfltRejVAT f = filtr(QLatin1Char('S'));
    // The summaries need only the loaded lists. No register has to be printed first.
    dane.Load(f);
    TVatSumaSprzed sprzed;
    ASSERT_EQ(SumujVatSprzed(dane.mdRejestr, dane.mdPozycje, sprzed), TVatSumaWynik::Gotowe);
    auto rs = CreateVatSumaSprzedReport(sprzed, f);
    rs->printedAt = druk;
    rs->prepare();
    expectGolden(QStringLiteral("documents/golden/vat_suma_sprzedaz.txt"), strony(*rs));

    // Only the side changes. All the purchases come from year(), because the loop above writes
    // sales.
    f = filtr(QLatin1Char('Z'));
    dane.Load(f);
    TVatSumaZak zak;
    ASSERT_EQ(SumujVatZak(dane.mdRejestr, dane.mdPozycje, zak), TVatSumaWynik::Gotowe);
    const QList<TVatSumaZakWiersz> lista = zak.Lista();
    auto rz = CreateVatSumaZakReport(zak, lista, f);
    rz->printedAt = druk;
    rz->prepare();
    expectGolden(QStringLiteral("documents/golden/vat_suma_zakup.txt"), strony(*rz));
}

// Calls the sorting functions directly with hand-made rows, so a wrong column shows here without a
// whole register having to be printed.
TEST_F(RepVatRejestrTest, RatesAndKindsGoToTheirColumns)
{
    QVector<double> out;
    // 23 % fills its own column, not the 22 % one; 106 counts in the totals only in sales.
    VatKwotyStawki({{109, 23, 100, 23}, {106, 5, 10, 0.5}}, 7, false, out);
    // 100 + 23 + 10 + 0.50: in sales the flat-rate row counts in the totals although it has no
    // column of its own, as NR5 below shows.
    EXPECT_DOUBLE_EQ(out[VatKol::Brutto], 133.5);
    EXPECT_DOUBLE_EQ(out[VatKol::N23], 100);
    EXPECT_DOUBLE_EQ(out[VatKol::V23], 23);
    EXPECT_DOUBLE_EQ(out[VatKol::N22], 0);
    EXPECT_DOUBLE_EQ(out[VatKol::NR5], 0);
    EXPECT_DOUBLE_EQ(out[VatKol::Marza], 7);
    // With true the rows are treated as purchases, and 106 and 111 fill the flat-rate columns. Id
    // 7 has no column by its number and is placed by its value of 22 %.
    VatKwotyStawki({{106, 5, 10, 0.5}, {111, 7, 20, 1.4}, {7, 22, 1, 0.22}}, 0, true, out);
    EXPECT_DOUBLE_EQ(out[VatKol::NR5], 10);
    EXPECT_DOUBLE_EQ(out[VatKol::NR7], 20);
    EXPECT_DOUBLE_EQ(out[VatKol::N22], 1) << "an old rate by its value";
    // Every addition rounded: three rows of 0.005 give 0.03, not 0.015.
    VatKwotyStawki({{109, 23, 0.005, 0}, {109, 23, 0.005, 0}, {109, 23, 0.005, 0}}, 0, false, out);
    // The steps are 0.01, then 0.015 rounded to 0.02, then 0.025 rounded to 0.03. It also shows
    // that out starts again at each call: the first one left 100 in this column.
    EXPECT_DOUBLE_EQ(out[VatKol::N23], 0.03);

    // Kind 5 only in its own column; a correction's VAT in "Korekta podatku" and in the totals.
    VatKwotyRodzaje(5, {{109, 23, 100, 23}}, 0, out);
    // Nothing in the overall net although the kind's own column has 100. The SQL checks of the
    // printed register make the same exception.
    EXPECT_DOUBLE_EQ(out[VatRodzKol::Netto], 0);
    EXPECT_DOUBLE_EQ(out[VatRodzKol::RodzNetto(5)], 100);
    EXPECT_DOUBLE_EQ(out[VatRodzKol::RodzNetto(5) + 1], 23);
    VatKwotyRodzaje(8, {{109, 23, -50, -11.5}}, 0, out);
    EXPECT_DOUBLE_EQ(out[VatRodzKol::KorVat], -11.5);
    // -50 and -11.50 together: a correction's net and VAT both enter the gross total with their
    // sign.
    EXPECT_DOUBLE_EQ(out[VatRodzKol::Brutto], -61.5);
    VatKwotyRodzaje(12, {{109, 23, 10, 2.3}}, 0, out);
    EXPECT_DOUBLE_EQ(out[VatRodzKol::Netto], 10) << "a kind out of range counts once in the totals";

    // A text of exactly the given length stays whole. One character more puts a space after the
    // fifteenth, where the text can then wrap.
    EXPECT_EQ(VatZlamany(QStringLiteral("123456789012345"), 15), QStringLiteral("123456789012345"));
    EXPECT_EQ(VatZlamany(QStringLiteral("1234567890123456"), 15), QStringLiteral("123456789012345 6"));

    // The sales summary's rows.
    TVatSumaSprzed s;
    // The arguments are kind, rate id, percentage, net and VAT.
    s.Dodaj(1, 109, 23, 100, 23);
    s.Dodaj(23, 110, 8, 10, 0.8);
    s.Dodaj(23, 113, 4, 5, 0.2);
    s.Dodaj(17, 109, 23, 1, 0.23);
    s.Dodaj(0, 5, 0, 7, 0);
    s.Dodaj(0, 3, 0, 3, 0);
    EXPECT_DOUBLE_EQ(s.Netto[5], 100);
    EXPECT_DOUBLE_EQ(s.Netto[4], 10);
    EXPECT_DOUBLE_EQ(s.Netto[17], 0) << "4 % takes kinds 1 to 4 only";
    EXPECT_DOUBLE_EQ(s.Netto[8], 7);
    EXPECT_DOUBLE_EQ(s.Netto[2], 3);
    // 100 + 10 + 5 + 1 + 7 + 3. The 4 % row of kind 23 and the row of kind 17 are part of the
    // grand total although the rate rows checked above do not show them.
    EXPECT_DOUBLE_EQ(s.Netto[14], 126);

    // Purchases: 101 and 1 are one 22 % row; an old 17 % counts only in "RAZEM"; a kind 0 is faulty.
    TVatSumaZak z;
    EXPECT_TRUE(z.Dodaj(1, 101, 22, 100, 22));
    EXPECT_TRUE(z.Dodaj(2, 1, 22, 100, 22));
    EXPECT_TRUE(z.Dodaj(2, 9, 17, 100, 17));
    const QList<TVatSumaZakWiersz> lista = z.Lista();
    EXPECT_EQ(lista[8].Stawka, QStringLiteral("22%"));
    EXPECT_DOUBLE_EQ(lista[8].Netto, 200);
    // The two rows of 22 % and the one of 17 %, which has no row of its own. The gross is 300 + 22
    // + 22 + 17 = 361.
    EXPECT_DOUBLE_EQ(lista.back().Netto, 300);
    EXPECT_DOUBLE_EQ(lista.back().Brutto, 361);
    // The return value tells the caller that the kind is faulty.
    EXPECT_FALSE(z.Dodaj(0, 109, 23, 1, 0.23));
    TVatSumaZak zero;
    // Nothing was added, so the total that the shares are taken of is 0. Each percentage must come
    // out as 0 and not as the result of dividing by zero.
    for (const TVatSumaZakWiersz& w : zero.Lista())
        EXPECT_DOUBLE_EQ(w.Procent, 0);
}

TEST_F(RepVatRejestrTest, PurchasesByRatesLeaveOutKindFiveUnlessItIsChosen)
{
    // The ids fall on consecutive days, so the kind 5 entry stands between the other two and
    // leaving it out makes a visible gap.
    wpis(201, QLatin1Char('Z'), 1, {{109, 100, 23}});
    wpis(202, QLatin1Char('Z'), 5, {{109, 50, 11.5}});
    wpis(203, QLatin1Char('Z'), 2, {{109, 10, 2.3}});
    auto r = print(UkladZakupStawki(), filtr(QLatin1Char('Z')));
    const report::Page& page = r->pageStore().pages[0];
    QStringList lp;
    for (const report::PageItem* item : page.itemsOf(QStringLiteral("qreLp")))
        lp << item->text;
    // The numbers are not closed up: the entry left out keeps number 2, and the next one prints as
    // 3. The net total is 100 + 10.
    EXPECT_EQ(lp, (QStringList{"1", "3"}));
    EXPECT_EQ(page.textOf(QStringLiteral("qreSumaRazem_2")), QStringLiteral("110,00"));
    TfltRejVAT f = filtr(QLatin1Char('Z'));
    // Choosing kind 5 in the filter lifts the exception, and its entry is then summed like any
    // other.
    f.Rodzaj = 5;
    auto piec = print(UkladZakupStawki(), f);
    EXPECT_EQ(piec->pageStore().pages[0].textOf(QStringLiteral("qreSumaRazem_2")), QStringLiteral("50,00"));
}

// Needs no database: one row with a country code and a tax number is all that the function is
// given. The cases cover a code to be added, a code already at the front, and no code.
TEST(VatTekstWpisuTest, TheBuyersNumberCarriesItsCountryOnce)
{
    const struct
    {
        const char* kraj;
        const char* nip;
        const char* printed;
    } cases[] = {{"PL", "7771234567", "PL7771234567"},
                 {"DE", "DE811234567", "DE811234567"},
                 {"DE", "811234567", "DE811234567"},
                 {"", "7771234567", "7771234567"}};
    for (const auto& c : cases) {
        // A new table for each case, so it holds a single row and the cursor stands on it after
        // post().
        db::MemTable m;
        m.addField(QStringLiteral("KODKRAJU"), db::FieldType::String, 2);
        m.addField(QStringLiteral("NIP"), db::FieldType::String, 20);
        m.open();
        m.append();
        m.fieldByName(QStringLiteral("KODKRAJU")).setAsString(QLatin1String(c.kraj));
        m.fieldByName(QStringLiteral("NIP")).setAsString(QLatin1String(c.nip));
        m.post();
        EXPECT_EQ(VatTekstWpisu(TVatTekst::Nip, m, QLatin1Char('S'), 1), QLatin1String(c.printed)) << c.nip;
    }
}

} // namespace

TEST_F(RepVatRejestrTest, TheRegistersBeforeMay2004SumTheirPagesAndEndOnTheRegistersSums)
{
    oldYear();
    const QChar s = QLatin1Char('S'), z = QLatin1Char('Z');
    {
        SCOPED_TRACE("sprzedaz stara");
        auto r = print(UkladSprzedazStare(), filtr(s));
        // Three pages at least, so that sums are carried more than once.
        ASSERT_GE(r->pageStore().pages.size(), 3u);
        const QVector<double> total = checkPages(*r);
        using namespace VatStareSprzKol;
        // The column names here come from VatStareSprzKol. Each sheet has its own block because
        // the purchase columns use some of the same names, such as Brutto, and the two sets must
        // not be visible together.
        EXPECT_DOUBLE_EQ(total[Netto], sql(QStringLiteral("P.KWOTANETTO"), s));
        EXPECT_DOUBLE_EQ(total[Vat], sql(QStringLiteral("P.KWOTAVAT"), s));
        EXPECT_DOUBLE_EQ(total[Brutto], sql(QStringLiteral("P.KWOTANETTO + P.KWOTAVAT"), s));
        // The ids are pasted into the list of the SQL condition, so several rates can make up one
        // column, as "4, 5" does below.
        const auto netto = [&](const char* ids) {
            return sql(QStringLiteral("P.KWOTANETTO"), s,
                       QStringLiteral(" and P.IDSTAWKI in (%1)").arg(QLatin1String(ids)));
        };
        EXPECT_DOUBLE_EQ(total[N22], netto("1"));
        EXPECT_DOUBLE_EQ(total[V22],
                         sql(QStringLiteral("P.KWOTAVAT"), s, QStringLiteral(" and P.IDSTAWKI = 1")));
        EXPECT_DOUBLE_EQ(total[N7], netto("2"));
        EXPECT_DOUBLE_EQ(total[Kraj0], netto("3"));
        // Rate 5 counts twice: in the export column together with rate 4, and again by itself in
        // Art21d. Adding up all the columns would therefore exceed the net total.
        EXPECT_DOUBLE_EQ(total[Eksport], netto("4, 5"));
        EXPECT_DOUBLE_EQ(total[Art21d], netto("5"));
        EXPECT_DOUBLE_EQ(total[Zw], netto("6"));
        // Rate 7 is none of the sheet's columns: it is counted for the other sheet.
        EXPECT_EQ(r->InneStawki,
                  value(rok(), QStringLiteral("select count(*) from R00031QZ P join R00030QZ V on "
                                              "V.ID = P.IDVATREJ where V.TYP = 'S' and P.IDSTAWKI = 7"))
                      .toInt());
        EXPECT_GT(r->InneStawki, 0);
        EXPECT_EQ(r->pageStore().pages.front().textOf(QStringLiteral("qrePagePosition")),
                  QStringLiteral("PIERWSZA STRONA WYDRUKU"));
    }
    {
        // Sheet B: a column per other rate; an unknown id has no rows.
        SCOPED_TRACE("sprzedaz inne stawki");
        // Loaded by hand because print() builds a TqrtVATRejestr from a fixed layout, while this
        // sheet is made from a list of rates.
        dane.Load(filtr(s));
        TqrtVATSpInneStawki r({{QStringLiteral("12%"), 12}, {QStringLiteral("15%"), 15}});
        r.SetFiltr(filtr(s));
        r.SetDataSets(&dane.mdRejestr, &dane.mdPozycje);
        r.prepare();
        ASSERT_GE(r.pageStore().pages.size(), 2u);
        const QVector<double> total = checkPages(r);
        // Two rates with a net and a VAT column each make four, and index 0 is unused. Columns 1
        // and 2 belong to 12 %, 3 and 4 to 15 %.
        ASSERT_EQ(total.size(), 5);
        const QString siedem = QStringLiteral(" and P.IDSTAWKI = 7");
        EXPECT_DOUBLE_EQ(total[1], sql(QStringLiteral("P.KWOTANETTO"), s, siedem));
        EXPECT_DOUBLE_EQ(total[2], sql(QStringLiteral("P.KWOTAVAT"), s, siedem));
        // Makes sure the comparisons above are not merely zero against zero.
        EXPECT_NE(total[2], 0);
        // No entry has a 15 % rate, so its column stays empty, but its heading still has to be
        // printed.
        EXPECT_DOUBLE_EQ(total[3], 0);
        EXPECT_TRUE(
            r.pageStore().pages.front().textOf(QStringLiteral("qrlKol4")).contains(QStringLiteral("15%")));
    }
    {
        SCOPED_TRACE("zakup stary");
        auto r = print(UkladZakupStary(), filtr(z));
        ASSERT_GE(r->pageStore().pages.size(), 2u);
        const QVector<double> total = checkPages(*r);
        using namespace VatStareZakKol;
        // The %1 is left open here and filled with the kind in the loop below. Exempt rows are
        // excluded, as they go to the untaxed column.
        const QString opod = QStringLiteral(" and P.IDSTAWKI <> 6 and V.RODZAJ = %1");
        // The first element only fills index 0, so that a kind from 1 to 4 finds its net column
        // directly. The VAT column is the next one.
        const int grupy[] = {0, StOpod, PozOpod, StOpodZw, PozOpodZw};
        for (int k = 1; k <= 4; ++k) {
            EXPECT_DOUBLE_EQ(total[grupy[k]], sql(QStringLiteral("P.KWOTANETTO"), z, opod.arg(k))) << k;
            EXPECT_DOUBLE_EQ(total[grupy[k] + 1], sql(QStringLiteral("P.KWOTAVAT"), z, opod.arg(k))) << k;
        }
        // Exempt rows are untaxed whatever the kind (also kind 6); kind 5 is untaxed.
        const QString nieopod = QStringLiteral(" and (P.IDSTAWKI = 6 or V.RODZAJ = 5)");
        EXPECT_DOUBLE_EQ(total[Nieopod], sql(QStringLiteral("P.KWOTANETTO"), z, nieopod));
        // A kind 6 entry counts only by its exempt rows. Purchase 111 shows it: its rate 5 row is
        // left out of the gross total, while its exempt row of 10 is included.
        EXPECT_DOUBLE_EQ(total[Brutto],
                         sql(QStringLiteral("P.KWOTANETTO + P.KWOTAVAT"), z,
                             QStringLiteral(" and (P.IDSTAWKI = 6 or V.RODZAJ between 1 and 5)")));
    }
}
