// The e-declaration files of VAT-UE, VAT-UEK and VAT-27, one per form version:
// the form found from the row's version and its own columns, the rows of the
// parts written per part (on the continuation sheets too), the checks.
#include "declarations/efiling/EDeklaracja.h"
#include "support/Golden.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Builds one field from its name, value and type code. Field names are plain ASCII, so fromLatin1
// is enough; a text value goes straight into QVariant, which reads a const char* as UTF-8 and so
// keeps the Polish letters.
TPoleEDeklaracji p(const char* n, QVariant v, std::uint8_t t)
{
    return {QString::fromLatin1(n), std::move(v), t};
}

constexpr std::uint8_t S = 1, I = 3, F = 6, B = 5, D = 9;

// The columns VAT-UE and VAT-UEK share. The order matters: P1 must stay at index 5, because the
// wrong NIP case below reaches it by position. The ampersand in P6 makes the golden files cover
// XML escaping.
TZestawEDeklaracji naglowek(int wersja, const char* typ, int miesiac)
{
    return {p("ID", 7, I),          p("ROK_ID", 2024, I),          p("MIESIAC_ID", miesiac, I),
            p("WERSJA", wersja, I), p("TYP", typ, S),              p("P1", "PL1234563218", S),
            p("P4", miesiac, I),    p("P5", 2024, I),              p("P6", "Urząd Skarbowy & Co", S),
            p("P7_1", true, B),     p("P7_2", false, B),           p("P8", "Firma, 123456789", S),
            p("P12", QDate(2024, 2, 10), D)};
}

QVector<TZestawEDeklaracji> vatUE(int wersja)
{
    TZestawEDeklaracji d = naglowek(wersja, "VAT-UE", 1);
    // Part C has two filled rows for the same DE 111 that differ in amount and flag, then a row
    // with null values and a false flag.
    d << p("PC1A", "DE", S) << p("PC1B", "111", S) << p("PC1C", 400.0, F) << p("PC1D", false, B)
      << p("PC2A", "DE", S) << p("PC2B", "111", S) << p("PC2C", 200.0, F) << p("PC2D", true, B)
      << p("PC3A", QVariant(), S) << p("PC3B", QVariant(), S) << p("PC3C", QVariant(), F) << p("PC3D", false, B)
      << p("PE1A", "AT", S) << p("PE1B", "5", S) << p("PE1C", 31.0, F);
    // The main set has no PD columns at all, so the only row of part D comes from this
    // continuation sheet.
    TZestawEDeklaracji k{p("NAZWA_ZALACZNIKA", "Kontynuacja części D", S), p("WERSJA_ZALACZNIKA", wersja, I),
                         p("PD1A", "FR", S), p("PD1B", "F9", S), p("PD1C", 90.0, F), p("PD1D", false, B)};
    if (wersja == 5) d << p("PF1A", "CZ", S) << p("PF1B", "CZ1", S) << p("PF1C", "CZ2", S) << p("PF1D", false, B)
                       << p("PFWIECEJ", false, B) << p("WERSJA_SCHEMY", "2-0E", S);
    return {d, k};
}

QVector<TZestawEDeklaracji> vatUEK(int wersja)
{
    TZestawEDeklaracji d = naglowek(wersja, "VAT-UEK", 5);
    // Each plain column is paired with one ending in K, as 1000 in PC1C with 1200 in PC1CK. The
    // row of part D fills only the K half and leaves the plain half null.
    d << p("PC1A", "DE", S) << p("PC1AK", "DE", S) << p("PC1B", "S1", S) << p("PC1BK", "S1", S)
      << p("PC1C", 1000.0, F) << p("PC1CK", 1200.0, F) << p("PC1D", false, B) << p("PC1DK", false, B)
      << p("PD1A", QVariant(), S) << p("PD1AK", "FR", S) << p("PD1B", QVariant(), S) << p("PD1BK", "S4", S)
      << p("PD1C", QVariant(), F) << p("PD1CK", 400.0, F);
    if (wersja == 5) d << p("WERSJA_SCHEMY", "2-1E", S);
    return {d};
}

QVector<TZestawEDeklaracji> vat27()
{
    TZestawEDeklaracji d{p("ID", 3, I),          p("ROK_ID", 2024, I),     p("MIESIAC_ID", 1, I),
                         p("WERSJA", 2, I),      p("TYP", "VAT-27", S),    p("P1", "1234563218", S),
                         p("P4", 1, I),          p("P5", 2024, I),         p("P7_1", true, B),
                         p("P7_2", false, B),    p("P8_1", true, B),       p("P8_2", false, B),
                         p("P9", "Firma", S),    p("P10", 175.5, F),       p("P11", 300.0, F),
                         p("P15", QDate(2024, 2, 10), D), p("PC1A", false, B), p("PC1B", "111", S),
                         p("PC1C", "Alfa Sp. z o.o.", S), p("PC1D", 75.5, F), p("PD1A", false, B),
                         p("PD1B", "333", S),    p("PD1C", "Gamma", S),    p("PD1D", 300.0, F),
                         p("ISTNIEJA_ZALACZNIKI_VAT27", false, B)};
    return {d};
}

TEST(EFilingVatUE, OneFilePerFormVersion)
{
    const struct
    {
        QVector<TZestawEDeklaracji> zestawy;
        const char* kod;
        const char* golden;
    } cases[] = {
        {vatUE(4), "VAT-UE (4)", "declarations/golden/edeklaracja_vatue_4.xml"},
        {vatUE(5), "VAT-UE (5)", "declarations/golden/edeklaracja_vatue_5.xml"},
        {vatUEK(4), "VAT-UEK (4)", "declarations/golden/edeklaracja_vatuek_4.xml"},
        {vatUEK(5), "VAT-UEK (5)", "declarations/golden/edeklaracja_vatuek_5.xml"},
        {vat27(), "VAT-27 (2)", "declarations/golden/edeklaracja_vat27_2.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kod);
        // The form is looked up from the first set alone. ASSERT is needed because m is
        // dereferenced next; a failure here also ends the test, leaving the later cases unrun.
        const TMapaFormularza* m = ZnajdzFormularz(c.zestawy.first());
        ASSERT_TRUE(m);
        EXPECT_STREQ(m->KodSystemowy, c.kod);
        EXPECT_TRUE(SprawdzEDeklaracje(c.zestawy).isEmpty()) << SprawdzEDeklaracje(c.zestawy).join(u' ').toStdString();
        zotest::expectGolden(QString::fromLatin1(c.golden), QString::fromUtf8(EDeklaracjaXml(c.zestawy)));
    }
    // A wrong NIP is found as on every form.
    QVector<TZestawEDeklaracji> zly = vatUE(5);
    // The weighted sum of the NIP's first nine digits is 118, and 118 mod 11 is 8, so 1234563218
    // passes and a final 9 must give exactly one message.
    zly.first()[5].Wartosc = QStringLiteral("PL1234563219");
    EXPECT_EQ(SprawdzEDeklaracje(zly).size(), 1);
}

} // namespace
