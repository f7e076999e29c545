// The posting check on a small chart: the order of its rules (the first failing
// rule ends it; within one account the last fault found is reported), the flags
// that say where the fault is, and the posting currency of two accounts.
#include "DekretFixture.h"
#include "documents/CheckDekret.h"

using zotest::DekretTest;

namespace {

// One row of the posting-check table: the two account numbers and the amounts handed to
// CheckDekret, then the message and the three flags it must give back. The strings are UTF-8,
// since the messages hold Polish letters, and go through fromUtf8 on both sides of the comparison.
struct Case
{
    const char* wn;
    const char* ma;
    double kwota;
    double kwotaWal;
    const char* message; // "" passes
    bool errorWn;
    bool errorMa;
    bool errorKwota;
};

} // namespace

TEST_F(DekretTest, CheckDekretReportsTheFirstFailingRule)
{
    // An account that is two-balance, blocked and a parent at once.
    addKonto(QStringLiteral("250"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("PLN"),
             QStringLiteral("N"), QStringLiteral("T"));
    // This sub-account is what makes 250 a parent. The row for 100 / 250 then expects the message
    // about sub-accounts, which shows that of the three faults on 250 this one is found last and
    // replaces the others.
    addKonto(QStringLiteral("250-1"));

    // Rows with several faults fix the order of the rules. 999 / 998 with amount 0 breaks three of
    // them, yet expects only the WINIEN message and errorMa false, so the check ends before it
    // looks at MA or at the amount. An amount of 0.004 counts as zero because it is less than half
    // a grosz.
    const Case cases[] = {
        {"", "", 100, 0, "Brak konta WINIEN i konta MA.", true, true, false},
        {"100", "100", 100, 0, "To samo konto (100) występuje po stronie WINIEN i MA!", true, true, false},
        {"999", "100", 100, 0, "Konto WINIEN (999) nie istnieje!", true, false, false},
        {"100", "999", 100, 0, "Konto MA (999) nie istnieje!", false, true, false},
        {"999", "998", 0, 0, "Konto WINIEN (999) nie istnieje!", true, false, false},
        {"240", "100", 100, 0, "Konto WINIEN (240) jest dwusaldowe!", true, false, false},
        {"100", "300", 100, 0, "Konto MA (300) jest zablokowane!", false, true, false},
        {"201", "100", 100, 0, "Konto WINIEN (201) posiada konta podrzędne!", true, false, false},
        {"100", "250", 100, 0, "Konto MA (250) posiada konta podrzędne!", false, true, false},
        // Wildcards typed into a number are characters, not patterns over the chart.
        {"20_", "100", 100, 0, "Konto WINIEN (20_) nie istnieje!", true, false, false},
        {"100", "20%", 100, 0, "Konto MA (20%) nie istnieje!", false, true, false},
        {"130", "131", 100, 25, "Oba konta są walutowe (waluty różne od PLN)!", true, true, false},
        {"201-1", "202", 100, 0, "Oba konta są rozrachunkowe (trzeba stworzyć dwa oddzielne dekrety)!", true,
         true, false},
        {"130", "203", 100, 25, "", false, false, false}, // one currency on both sides
        {"100", "401", 0, 0, "Kwota dekretu nie może być zerowa!", false, false, true},
        {"100", "401", 0.004, 0, "Kwota dekretu nie może być zerowa!", false, false, true},
        {"130", "100", -100, 25, "Kwota złotówkowa i kwota walutowa\r\nmuszą być obie dotatnie lub ujemne!",
         false, false, true},
        {"130", "100", 100, -25, "Kwota złotówkowa i kwota walutowa\r\nmuszą być obie dotatnie lub ujemne!",
         false, false, true},
        {"130", "100", 100, 25, "", false, false, false},
        {"130", "100", -100, -25, "", false, false, false},
        {"130", "100", 100, 0, "", false, false, false},
        {"130", "100", -100, 0, "", false, false, false},
        {"130", "132", 100, 25, "", false, false, false}, // an account without a code is a złoty one
        {"", "100", 100, 0, "", false, false, false},
        {"201-1", "", 100, 0, "", false, false, false},
        {"130", "130-X", 100, 0, "Konto MA (130-X) nie istnieje!", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wn) + " / " + c.ma + " / " + std::to_string(c.kwota));
        // The outputs start out wrong on purpose. A passing row such as 130 / 100 expects an empty
        // message and three false flags, so it fails if CheckDekret leaves any output untouched
        // instead of resetting it.
        QString message = QStringLiteral("stale");
        bool errorWn = true;
        bool errorMa = true;
        bool errorKwota = true;
        CheckDekret(QString::fromUtf8(c.wn), QString::fromUtf8(c.ma), c.kwota, c.kwotaWal, message, errorWn,
                    errorMa, errorKwota);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(errorWn, c.errorWn);
        EXPECT_EQ(errorMa, c.errorMa);
        EXPECT_EQ(errorKwota, c.errorKwota);
    }
}

TEST_F(DekretTest, SubAccountsAreFoundByTheLiteralNumber)
{
    // A sub-account is the parent's full number followed by a dash, so 201-1 belongs to 201 and a
    // shorter prefix does not count.
    EXPECT_TRUE(KontoMaPodrzedne(QStringLiteral("201")));
    EXPECT_FALSE(KontoMaPodrzedne(QStringLiteral("201-1")));
    EXPECT_FALSE(KontoMaPodrzedne(QStringLiteral("20"))) << "201-1 is not a sub-account of 20";
    // Read as SQL LIKE patterns, 20_ and 2% would both match 201, and the answer would wrongly be
    // true. The number has to be compared as plain text.
    EXPECT_FALSE(KontoMaPodrzedne(QStringLiteral("20_")));
    EXPECT_FALSE(KontoMaPodrzedne(QStringLiteral("2%")));
    EXPECT_FALSE(KontoMaPodrzedne(QString()));

    TKontoRec konto;
    ASSERT_TRUE(ReadDekretKonto(QStringLiteral("203"), konto));
    EXPECT_EQ(konto.RODZAJ, QStringLiteral("R"));
    EXPECT_EQ(konto.WALUTA, QStringLiteral("EUR"));
    EXPECT_EQ(konto.NAZWA, QStringLiteral("Konto 203"));
    // The record still holds account 203 from the read above. A failed read must empty it, or a
    // caller that ignores the result would go on working with the previous account.
    EXPECT_FALSE(ReadDekretKonto(QStringLiteral("20"), konto));
    EXPECT_TRUE(konto.NUMER.isEmpty());
}

TEST(DekretWalutaTest, TheForeignCodeOfEitherAccountOrTheCommonOne)
{
    // An empty code counts as PLN, so EUR with an empty code gives EUR. Two different foreign
    // codes have no common currency and fall back to PLN, as EUR with USD shows.
    const struct
    {
        const char* wn;
        const char* ma;
        const char* waluta;
    } cases[] = {
        {"EUR", "PLN", "EUR"}, {"EUR", "", "EUR"},    {"PLN", "USD", "USD"},
        {"", "USD", "USD"},    {"EUR", "EUR", "EUR"}, {"EUR", "USD", "PLN"},
        {"PLN", "PLN", "PLN"}, {"", "", "PLN"},       {"PLN", "", "PLN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DekretWaluta(QLatin1String(c.wn), QLatin1String(c.ma)), QLatin1String(c.waluta))
            << c.wn << " / " << c.ma;
}
