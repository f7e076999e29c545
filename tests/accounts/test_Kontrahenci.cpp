// The contractor checks in their order, the NIP rule of firms that number
// contractor accounts by NIP, and the duplicate-NIP question.
#include "AccountsFixture.h"
#include "accounts/Kontrahenci.h"

using namespace zotest;

namespace {

// Each test starts from a record that passes, changes a few fields and reads back the first check
// that refuses, with its message and the field it points to.
class KontrahenciTest : public AccountsTest
{
protected:
    // Nip and Indeks stay empty here. With default TKontrahParams that still passes, so a test
    // that turns on a parameter must fill the matching field itself.
    static TKontrahDane valid()
    {
        TKontrahDane d;
        d.Numer = QStringLiteral("1");
        d.NazwaSkrocona = QStringLiteral("Alfa");
        d.NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
        d.Odbiorca = true;
        return d;
    }
};

TEST_F(KontrahenciTest, ChecksRunInTheirOrder)
{
    // The first two cases spoil two fields at once to pin the order: the missing number is
    // reported before the missing short name, and the missing type before the missing full name.
    const struct
    {
        std::function<void(TKontrahDane&)> change;
        const char* msg;
        TKontrahPole pole;
    } cases[] = {
        {[](TKontrahDane& d) { d.Numer.clear(); d.NazwaSkrocona.clear(); }, "Numer kontrahenta musi być wypełniony!",
         TKontrahPole::Numer},
        {[](TKontrahDane& d) { d.Odbiorca = false; d.NazwaPelna.clear(); },
         "Typ kontrahenta musi być określony (odbiorca/dostawca/inny)", TKontrahPole::Odbiorca},
        {[](TKontrahDane& d) { d.NazwaSkrocona.clear(); }, "Nazwa skrócona musi być wypełniona!",
         TKontrahPole::NazwaSkrocona},
        {[](TKontrahDane& d) { d.NazwaPelna.clear(); }, "Nazwa pełna musi być wypełniona!", TKontrahPole::NazwaPelna},
    };
    for (const auto& c : cases) {
        TKontrahDane d = valid();
        c.change(d);
        const TKontrahCheck check = CheckKontrah(rok(), d, {}, false);
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
        EXPECT_FALSE(check.Pytanie);
    }
    EXPECT_TRUE(CheckKontrah(rok(), valid(), {}, false).ok());
}

TEST_F(KontrahenciTest, NipRuleWhenAccountsAreNumberedByNip)
{
    const TKontrahParams byNip{true, false};
    // Hyphens and a two-letter prefix in either case are accepted, while spaces and slashes are
    // refused. "---" fails like the empty text, since it holds no digit.
    const struct
    {
        const char* nip;
        bool ok;
    } cases[] = {
        {"123-456-78-90", true}, {"1234567890", true}, {"PL1234567890", true}, {"de123456789", true},
        {"123 456 78 90", false}, {"123/456/78/90", false}, {"", false}, {"---", false},
    };
    for (const auto& c : cases) {
        TKontrahDane d = valid();
        d.Nip = QString::fromUtf8(c.nip);
        const TKontrahCheck check = CheckKontrah(rok(), d, byNip, false);
        EXPECT_EQ(check.ok(), c.ok) << c.nip;
        if (!c.ok) {
            EXPECT_EQ(check.Pole, TKontrahPole::Nip) << c.nip;
        }
    }
    TKontrahDane d = valid();
    EXPECT_EQ(CheckKontrah(rok(), d, byNip, false).Msg, QStringLiteral("Numer NIP kontrahenta musi być podany."));
    d.Nip = QStringLiteral("12 34");
    EXPECT_TRUE(CheckKontrah(rok(), d, TKontrahParams{}, false).ok()) << "any NIP without the parameters";

    // d still carries "12 34" as its NIP, which this parameter set lets through, so the missing
    // index is what gets reported.
    const TKontrahParams byIndex{false, true};
    EXPECT_EQ(CheckKontrah(rok(), d, byIndex, false).Msg, QStringLiteral("Indeks kontrahenta musi być podany."));
    d.Indeks = QStringLiteral("ALF");
    EXPECT_TRUE(CheckKontrah(rok(), d, byIndex, false).ok());
}

TEST_F(KontrahenciTest, ADuplicateNipAsksAndTheChecksGoOnAfterYes)
{
    exec(rok(),
         QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, NIP) values (5, 1, 'B', 'B', "
                        "'123-456-78-90')"));
    TKontrahDane d = valid();
    d.Nip = QStringLiteral("123-456-78-90");
    // The last argument says whether the question was already answered with yes. With false the
    // check stops at the question; with true it goes on and meets the empty Indeks.
    const TKontrahCheck q = CheckKontrah(rok(), d, TKontrahParams{false, true}, false);
    EXPECT_TRUE(q.Pytanie);
    EXPECT_EQ(q.Msg, QStringLiteral("Kontrahent o podanym numerze NIP jest już w kartotece.\r\nCzy zapisać dane?"));
    EXPECT_EQ(CheckKontrah(rok(), d, TKontrahParams{false, true}, true).Msg,
              QStringLiteral("Indeks kontrahenta musi być podany."));
    // The stored row has ID 5, so a record with that Id finds only itself and is not asked about.
    d.Id = 5;
    EXPECT_TRUE(CheckKontrah(rok(), d, {}, false).ok()) << "its own NIP";
    // Back to an Id other than the stored row's, so that the pass below comes from the differing
    // text and not from the record's own row.
    d.Id = 0;
    d.Nip = QStringLiteral("1234567890");
    EXPECT_TRUE(CheckKontrah(rok(), d, {}, false).ok()) << "the stored texts are compared";
}

} // namespace
