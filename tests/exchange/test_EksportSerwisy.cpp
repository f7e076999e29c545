// The small services the module routines share: account cleaning and making,
// account masks, payroll amounts, the WZOR rows and the pick of documents.
#include "exchange/Eksport.h"
#include "exchange/Wzor.h"

#include <gtest/gtest.h>

namespace {

// CleanKonto changes its argument in place. Taking the account by value gives it a copy to work
// on, so the tables below can compare the input with a returned result.
QString cleaned(QString k)
{
    TEksport::CleanKonto(k);
    return k;
}

} // namespace

TEST(EksportSerwisy, CleanKontoDropsPlaceholdersAndEmptySegments)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"201-????", "201"},      {"201-0000", "201"},          {"  -  ", ""},
        {"201-1-0000", "201-1"},  {"201-", "201"},              {"201-1", "201-1"},
        {"", ""},                 {"????", ""},                 {"201-????" "-????", "201"},
        {"201-0000-", "201"},     {"201-00001", "201-00001"},   {"  202-3  ", "202-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleaned(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(EksportSerwisy, MakeKontoPutsTheAnalyticInPlaceOfTheLastSegment)
{
    const struct
    {
        const char* analityka;
        const char* prefix;
        const char* out;
    } cases[] = {
        {"1234567890", "201-????", "201-1234567890"},
        {"7", "201-1", "201-7"},
        {"7", "201", "201-7"},
        {"7", "201-1-????", "201-7"},
        {"7", "", ""},
        {"7", "????", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEksport::MakeKonto(QString::fromLatin1(c.analityka), QString::fromLatin1(c.prefix)),
                  QString::fromLatin1(c.out))
            << c.prefix;
}

TEST(EksportSerwisy, FillMaskaFillsEachRunAndMarksNipAccounts)
{
    // A run of # takes digits from the end of the analytic (123456 with ## gives 56), a run of @
    // takes characters from its start (ABCDEF with @@@ gives ABC), a star before either takes it
    // whole, and % takes the tax number. Other characters, zeros included, are copied. In the last
    // case # gives 2, % gives 555 and @ gives 1, hence "22-555-1". If a part cannot be filled, the
    // whole result is empty.
    const struct
    {
        const char* analityka;
        const char* nip;
        const char* maska;
        const char* out;
        bool nipKonto;
    } cases[] = {
        {"00045", "", "202-###", "202-045", false},
        {"45", "", "202-*#", "202-45", false},
        {"AB1", "", "202-###", "", false},
        {"", "1234567890", "202-%", "202-1234567890", true},
        {"X", "", "202-@@@", "202-X", false},
        {"ABCDEF", "", "202-@@@", "202-ABC", false},
        {"ABCDEF", "", "202-*@", "202-ABCDEF", false},
        {"123456", "", "202-##", "202-56", false},
        {"7", "", "202-0000", "202-0000", false},
        {"  ", "", "202-###", "", false},
        {"7", " ", "202-%", "", false},
        {"12", "555", "2#-%-@", "22-555-1", true},
    };
    for (const auto& c : cases) {
        // A new object for each case, because NipKonto is state that FillMaska leaves on the
        // object and an earlier case could otherwise show through.
        TEksport e(QStringLiteral("JAN"));
        EXPECT_EQ(e.FillMaska(QString::fromLatin1(c.analityka), QString::fromLatin1(c.nip), QString::fromLatin1(c.maska)),
                  QString::fromLatin1(c.out))
            << c.maska << " " << c.analityka;
        // Set only when the tax number was really put in: the case with % and a blank number
        // expects false.
        EXPECT_EQ(e.NipKonto, c.nipKonto) << c.maska;
    }
}

TEST(EksportSerwisy, GetKwotaYWSumsTheInsuranceShareOrReadsOnlyAPlainColumn)
{
    // Kind 1 reads SumyEtaty and kind 2 reads SumyZlec. W adds the three employee shares and D the
    // three employer shares, while B and N read the column named in the third argument.
    TEksport e(QStringLiteral("JAN"));
    e.SumyEtaty = {{QStringLiteral("ZUSKwotaEmeryt_Pracownik"), 97.6},
                   {QStringLiteral("ZUSKwotaRentowe_Pracownik"), 15.004},
                   {QStringLiteral("ZUSKwotaChorob_Pracownik"), 24.5},
                   {QStringLiteral("ZUSKwotaEmeryt_Pracodaw"), 97.6},
                   {QStringLiteral("ZUSKwotaRentowe_Pracodaw"), 65},
                   {QStringLiteral("ZUSKwotaWypadkow_Pracodaw"), 16.7},
                   {QStringLiteral("BRUTTO"), 1000}};
    e.SumyZlec = {{QStringLiteral("KwotaEmerPrac"), 1},  {QStringLiteral("KwotaRentPrac"), 2},
                  {QStringLiteral("KwotaChroPrac"), 3},  {QStringLiteral("KwotaEmerPracod"), 4},
                  {QStringLiteral("KwotaRentPracod"), 5}, {QStringLiteral("KwotaWypadPracod"), 6},
                  {QStringLiteral("Netto"), 80}};
    // For kind 1, W gives 97.6 + 15.004 + 24.5 = 137.104, rounded to 137.10, and D gives 97.6 + 65
    // + 16.7 = 179.30. An unknown kind or column yields 0 and no error.
    const struct
    {
        int rodzaj;
        const char* symbol;
        const char* pole;
        double out;
    } cases[] = {
        {1, "W", "", 137.10},          // rounded to 2 places
        {1, "D", "", 179.30},
        {2, "W", "", 6},
        {2, "D", "", 15},
        {1, "B", "BRUTTO", 1000},
        {1, "B", "brutto", 1000},      // column names without regard to case
        {2, "N", "Netto", 80},
        {1, "B", "BRAK", 0},
        {1, "B", "BRUTTO) from x;--", 0}, // never a name that is not a plain one
        {3, "W", "", 0},
        {0, "B", "BRUTTO", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(e.GetKwotaYW(c.rodzaj, QString::fromLatin1(c.symbol), QString::fromLatin1(c.pole)), c.out)
            << c.rodzaj << c.symbol << c.pole;
}

TEST(EksportSerwisy, PayrollDataVariantFollowsTheVersionThresholds)
{
    // Both sides of each threshold are listed: up to 32 is variant 1, 33 to 37 is variant 2, and
    // 38 onwards is variant 3. The value -1 falls into variant 1 as well.
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {32, 1}, {33, 2}, {37, 2}, {38, 3}, {60, 3}};
    for (const auto& [wersja, wariant] : cases)
        EXPECT_EQ(TEksport::WariantDanychYW(wersja), wariant) << wersja;
}

TEST(EksportSerwisy, WzorRowsStartBlankToTheFileWidthsAndSortByNumberWithoutCase)
{
    TWzorTable t;
    // Refers to a row inside the table, so it must not be used once Rows is cleared further down.
    TWzorRow& r = t.Append();
    EXPECT_EQ(r.NR_DOWODU, QString(16, u' '));
    EXPECT_EQ(r.KONTO_WN, QString(12, u' '));
    EXPECT_EQ(r.NAZWA_FULL, QString(70, u' '));
    EXPECT_EQ(r.UWAGI, QString(50, u' '));
    EXPECT_TRUE(r.KONTO_WN.trimmed().isEmpty()); // only blank-filled: no account on that side
    // Every character field of the layout is blank-filled, and to its file width.
    for (const TWzorPole& p : WzorPola())
        if (p.Type == 'C') {
            EXPECT_EQ(r.value(QString::fromLatin1(p.Name)).toString().size(), p.Width) << p.Name;
        }

    // A 20-character account fits the memory form.
    EXPECT_TRUE(r.setValue(QStringLiteral("KONTO_MA"), QStringLiteral("201-2-3-4-5-6-7-8-90")));
    // The account keeps all 20 characters although the field starts out 12 wide: setting a value
    // does not cut it to the file width.
    EXPECT_EQ(r.KONTO_MA.size(), 20);
    // An unknown field name is reported by the return value when setting and by a null value when
    // reading.
    EXPECT_FALSE(r.setValue(QStringLiteral("NIEMA"), 1));
    EXPECT_TRUE(r.value(QStringLiteral("NIEMA")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("KWOTA_WAL")).isNull());

    t.Rows.clear();
    for (const char* n : {"b2", "A1", "a1", "", "B1"}) {
        // The reference is used only until the next Append, which may move the rows.
        TWzorRow& row = t.Append();
        row.NR_DOWODU = QString::fromLatin1(n).leftJustified(16);
        // Numbers the rows 1 to 5 in the order they were added, so the sorted list shows where
        // each came from.
        row.KWOTA = t.Count();
    }
    t.Sort(0);
    QStringList order;
    for (const TWzorRow& row : t.Rows)
        order << row.NR_DOWODU.trimmed() + QString::number(row.KWOTA);
    // The empty number sorts first. A1 and a1 compare equal and keep their order, 2 before 3.
    EXPECT_EQ(order.join(u' '), QStringLiteral("4 A12 a13 B15 b21")); // stable within a number

    // The field counts are fixed here, so adding or removing a field in either layout fails this
    // test until the number is changed as well.
    EXPECT_EQ(WzorPola().size(), 44);
    EXPECT_EQ(WzorPxPola().size(), 49);
    EXPECT_TRUE(WzorCreateSql(false).startsWith(QStringLiteral("CREATE TABLE \"WZOR.DBF\"")));
    EXPECT_TRUE(WzorCreateSql(false).contains(QStringLiteral("KONTO_WN CHAR(12)")));
    EXPECT_TRUE(WzorCreateSql(true).contains(QStringLiteral("TYP_MAG NUMERIC(1,0)")));

    TWzorPxRow px;
    EXPECT_TRUE(px.addValue(QStringLiteral("INNE_N"), 10));
    // The second call adds to the first, 10 + 5 = 15, where setValue on the other row type
    // replaces.
    EXPECT_TRUE(px.addValue(QStringLiteral("INNE_N"), 5));
    EXPECT_DOUBLE_EQ(px.INNE_N, 15);
    // A field that cannot be summed is refused by the return value.
    EXPECT_FALSE(px.addValue(QStringLiteral("KTO_NAZWA"), 1));
}

TEST(EksportSerwisy, APickedDocumentIsMarkedInItsGridAndPassesTheFilter)
{
    TWyborEksportu w;
    w.Zaznacz(QStringLiteral("WXKpKw"), QStringLiteral("7"));
    w.Zaznacz(QStringLiteral("WXKpKw"), QStringLiteral("8"));
    // No Akceptuj is set yet, so the mark alone decides. The same key in another grid is not
    // picked.
    EXPECT_TRUE(w.Wybrany(QStringLiteral("WXKpKw"), QStringLiteral("7")));
    EXPECT_FALSE(w.Wybrany(QStringLiteral("YWEtaty"), QStringLiteral("7")));
    // The filter applies to marks made before it was set: 8 is still marked but no longer counts
    // as picked.
    w.Akceptuj = [](const QString&, const QString& k) { return k != QLatin1String("8"); };
    EXPECT_FALSE(w.Wybrany(QStringLiteral("WXKpKw"), QStringLiteral("8")));
    w.Odznacz(QStringLiteral("WXKpKw"), QStringLiteral("7"));
    // 7 passes the filter, so this false comes from the removed mark.
    EXPECT_FALSE(w.Wybrany(QStringLiteral("WXKpKw"), QStringLiteral("7")));
}
