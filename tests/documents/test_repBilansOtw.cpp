// The opening balance's page printout on a chart of 120 accounts, 20 of them
// top-level (one off-balance): 47 rows a page, the carried totals at each
// page's head equal to the previous page's "Razem :", the last "Razem :" the
// sum of the top-level rows, and the same totals when printed again.
#include "DocumentsFixture.h"
#include "documents/repBilansOtw.h"
#include "documents/txtBilansOtwarcia.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/sys/Rounding.h"

using namespace zotest;

namespace {

// Builds the chart of accounts in memory. Only top-level rows may reach the totals, so the
// sub-accounts carry amounts that would spoil the sums if they were counted.
class RepBilansOtwTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        const char* fields[] = {"NUMER", "NAZWA", "WALUTA"};
        for (const char* f : fields)
            konta.addField(QLatin1String(f), db::FieldType::String, 40);
        konta.addField(QStringLiteral("IDPARENT"), db::FieldType::Integer);
        for (const char* f : {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"})
            konta.addField(QLatin1String(f), db::FieldType::Float);
        konta.open();
        // Each top-level account followed by its five sub-accounts.
        for (int t = 0; t < 20; ++t)
            for (int s = 0; s < 6; ++s) {
                konta.append();
                const bool top = s == 0;
                // Gives 100, 100-1 to 100-5, then 110 and so on up to 290-5, so each top-level
                // account stands directly before its own sub-accounts.
                konta.fieldByName(QStringLiteral("NUMER"))
                    .setAsString(top ? QStringLiteral("%1").arg(100 + t * 10)
                                     : QStringLiteral("%1-%2").arg(100 + t * 10).arg(s));
                konta.fieldByName(QStringLiteral("NAZWA"))
                    .setAsString(QStringLiteral("Konto %1/%2").arg(t).arg(s));
                // Only -1 marks a top-level account. Sub-accounts get the group's index, which
                // starts at 0, so a parent of 0 must still count as a parent.
                konta.fieldByName(QStringLiteral("IDPARENT")).setAsInt(top ? -1 : t);
                // The top-level amounts add up to 1000.10 × 210 = 210021.00. The hundred
                // sub-accounts would add 700 more if they were summed too.
                konta.fieldByName(QStringLiteral("SALDOWN")).setAsDouble(top ? 1000.10 * (t + 1) : 7);
                // Odd groups only: ten top-level accounts of 55.55 give 555.50.
                konta.fieldByName(QStringLiteral("SALDOMA")).setAsDouble(top && t % 2 ? 55.55 : 0);
                konta.fieldByName(QStringLiteral("SALDOWALWN")).setAsDouble(top && t == 3 ? 12.5 : 0);
                konta.post();
            }
    }
    static double amount(const QString& text)
    {
        QString t = text;
        t.remove(QLatin1Char(' '));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
    }
    db::MemTable konta;
};

TEST_F(RepBilansOtwTest, TotalsOfTopLevelAccountsAreCarriedFromPageToPage)
{
    TfrmBilansOtwRep r(konta);
    // The same report object is prepared twice. If its totals were not reset, the second pass
    // would find a carried amount on the first page where previous is still 0.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        r.prepare();
        const std::vector<report::Page>& pages = r.pageStore().pages;
        // The 120 rows at 47 a page make pages of 47, 47 and 26. The check has to stop the test on
        // failure, since pages[2] is read below.
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0].itemsOf(QStringLiteral("qrdNUMER")).size(),
                  size_t(TfrmBilansOtwRep::kWierszyNaStronie));
        double previous[4] = {0, 0, 0, 0};
        for (size_t p = 0; p < pages.size(); ++p)
            for (int i = 1; i <= 4; ++i) {
                // The carried amount is compared before previous takes over this page's total, so
                // each page is checked against the one before it.
                EXPECT_DOUBLE_EQ(amount(pages[p].textOf(QStringLiteral("qreZPrzeniesienia%1").arg(i))),
                                 previous[i - 1]);
                previous[i - 1] = amount(pages[p].textOf(QStringLiteral("qreRazem%1").arg(i)));
            }
        // 1000.10 × (1 + … + 20), ten times 55.55, 12.50: the sub-accounts do not count.
        EXPECT_DOUBLE_EQ(previous[0], double(RoundToDecimals(2, 1000.10L * 210)));
        EXPECT_DOUBLE_EQ(previous[1], 555.5);
        EXPECT_DOUBLE_EQ(previous[2], 12.5);
        EXPECT_EQ(pages[0].textOf(QStringLiteral("qrePagePosition")),
                  QStringLiteral("PIERWSZA STRONA WYDRUKU"));
        EXPECT_EQ(pages[2].textOf(QStringLiteral("qrePagePosition")),
                  QStringLiteral("OSTATNIA STRONA WYDRUKU"));
        // Compared as text because amount() reads a blank as 0 too: the first page has to print
        // its zero.
        EXPECT_EQ(pages[0].textOf(QStringLiteral("qreZPrzeniesienia1")), QStringLiteral("0,00"));
    }
    // A top-level row prints bold under its line, a sub-account plain.
    const report::Page& first = r.pageStore().pages[0];
    // Rows 0 and 1 are account 100 and its sub-account 100-1.
    const auto numbers = first.itemsOf(QStringLiteral("qrdNUMER"));
    EXPECT_TRUE(numbers[0]->font.bold);
    EXPECT_FALSE(numbers[1]->font.bold);
}

TEST_F(RepBilansOtwTest, TheCharacterPrinterReportCarriesTheSameTotals)
{
    TfrmTxtBO form(konta);
    // The heading is set before prepare(), since the address line checked at the end is printed
    // from it.
    form.SetNaglowek(QStringLiteral("Firma"), TfrmTxtBO::Adres("00-001", "Warszawa", "Prosta", "1"),
                     QStringLiteral("2024"));
    form.Report.prepare();
    const std::vector<report::TextPage>& pages = form.Report.pages();
    ASSERT_GE(pages.size(), 3u);
    // The four amounts of a line, right-aligned in 16 columns each.
    auto amounts = [](const report::TextPage& page, const QString& caption) {
        // A missing caption is reported and gives four zeros. ASSERT_GE cannot be used here,
        // because it returns without a value and this lambda has to return one.
        std::array<double, 4> out{};
        const int line = page.lineOf(caption);
        EXPECT_GE(line, 0) << qPrintable(caption);
        if (line < 0) return out;
        const QString text = page.lines[size_t(line)].text;
        // Each column starts 17 characters after the last: 16 for the amount and one between them,
        // so the first takes positions 57 to 72 and the next begins at 74.
        const int columns[] = {57, 74, 91, 108};
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = amount(text.mid(columns[i], 16).trimmed());
        return out;
    };
    std::array<double, 4> previous{};
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        // Exact equality of doubles holds here, as both sides are parsed from amounts printed with
        // the same decimals.
        EXPECT_EQ(amounts(pages[p], QStringLiteral("Z PRZENIESIENIA SUMA BO:")), previous);
        previous = amounts(pages[p], QStringLiteral("Razem:"));
    }
    EXPECT_DOUBLE_EQ(previous[0], double(RoundToDecimals(2, 1000.10L * 210)));
    EXPECT_DOUBLE_EQ(previous[1], 555.5);
    EXPECT_TRUE(pages.front().contains(QStringLiteral("PIERWSZA STRONA WYDRUKU")));
    EXPECT_TRUE(pages.back().contains(QStringLiteral("OSTATNIA STRONA WYDRUKU")));
    EXPECT_TRUE(pages.front().contains(QStringLiteral("ul. Prosta 1")));
    EXPECT_EQ(form.Report.title, QStringLiteral("Bilans otwarcia"));
}

} // namespace
