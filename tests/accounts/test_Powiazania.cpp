// Links of sub-accounts to dictionary entries: which sub-accounts are offered,
// which entry a name proposes, the tax-number rule, and the two writes — the
// links and the kept work — each all or nothing.
#include "accounts/Powiazania.h"

#include "accounts/PlanKont.h"

#include "AccountsFixture.h"
#include "support/books/Books.h"

using namespace zotest;

namespace {

// Helpers over the AccountsTest year: rows go in through plain SQL, so each test controls exactly
// which entries and accounts the checked functions can see.
class PowiazaniaTest : public AccountsTest
{
protected:
    // The id also serves as NUMER, and the short name is the first ten characters of the full one.
    // "Zeta O'Brien sp. z o.o." is therefore stored with the short name "Zeta O'Bri", which the
    // ordering test expects back in Pola.
    void addKontrahent(int id, const QString& nazwa, const QString& nip = QString())
    {
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWAPELNA, NAZWASKROCONA, NIP) "
                            "values (?, ?, ?, ?, ?)"),
             {id, id, nazwa, nazwa.left(10), nip});
    }
    TPozycjaKartoteki pozycja(const char* nazwa)
    {
        TPozycjaKartoteki p;
        p.Nazwa = QString::fromUtf8(nazwa);
        return p;
    }
    qint64 rows(const QString& sql) { return count(rok(), sql); }
};

TEST_F(PowiazaniaTest, TheLongestCommonNormalizedPrefixProposesTheEntry)
{
    // Normalizing drops spaces, hyphens and punctuation, keeps digits and upper-cases Polish
    // letters too. Names typed differently, such as "NOWAK JAN" and "Nowak-Jan", thus compare as
    // equal text.
    EXPECT_EQ(NormalizeNazwa(QString::fromUtf8("Nowak-Jan, ul. Źródlana 5!")),
              QString::fromUtf8("NOWAKJANULŹRÓDLANA5"));
    // The list is deliberately not in name order, because the result is an index into the list as
    // passed. For "nowak" both NOWAKJAN (1) and NOWAKANNA (3) share five characters, and index 3
    // wins since its name sorts first.
    const QList<TPozycjaKartoteki> entries = {pozycja("Nowacki Adam"), pozycja("Nowak-Jan"), pozycja("Kowal"),
                                              pozycja("Nowak Anna"), pozycja("Żuraw")};
    const struct
    {
        const char* account;
        int expected;
    } cases[] = {
        {"NOWAK JAN", 1}, // every character
        {"nowak", 3},     // a tie between Nowak-Jan and Nowak Anna: the first by name
        {"Nowy", 0},      // "NOW" is shared by three; NOWACKIADAM comes first
        {"Kowalski", 2},  //
        {"żurawie", 4},   // Polish letters count
        {"Adamski", -1},  // no common first character
        {"", -1},         //
    };
    for (const auto& c : cases)
        EXPECT_EQ(NajlepszaPozycja(entries, QString::fromUtf8(c.account)), c.expected) << c.account;
}

TEST_F(PowiazaniaTest, TheTaxNumberMustBeTheLastSegment)
{
    // The number is compared without its hyphens to the text after the account's last hyphen, so
    // 521-301-27-59 fits 201-5213012759. An empty number never fits, even where the last segment
    // is empty too ("201-"), and a number differing in one digit is refused.
    const struct
    {
        const char* nip;
        const char* konto;
        bool ok;
    } cases[] = {
        {"521-301-27-59", "201-5213012759", true},
        {"5213012759", "201-1-5213012759", true},
        {"5213012758", "201-5213012759", false},
        {"", "201-", false},
        {"5213012759", "201", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NipZgodnyZKontem(QLatin1String(c.nip), QLatin1String(c.konto)), c.ok)
            << c.nip << " " << c.konto;
}

TEST_F(PowiazaniaTest, OnlyUnlinkedDirectSubAccountsAreOffered)
{
    const int parent = addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-2"));
    addKonto(QStringLiteral("201-1"));
    addKonto(QStringLiteral("201-1-1")); // not direct
    addKonto(QStringLiteral("201-3"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"),
             1); // linked
    // It begins with the text "201" but has no hyphen after it, so it is a separate account and
    // must not be offered as a sub-account.
    addKonto(QStringLiteral("2010"));
    QStringList numbers;
    for (const TPowiazanieKonto& k : KontaDoPowiazania(rok(), parent, QStringLiteral("201"))) {
        numbers << k.Numer;
        EXPECT_EQ(k.IdParent, parent);
    }
    // 201-2 was added before 201-1, so this also fixes the order of the result: by account number,
    // not by insertion.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("201-1"), QStringLiteral("201-2")}));
}

TEST_F(PowiazaniaTest, EntriesComeOrderedByTheirNameWithTheShownFields)
{
    // The apostrophe checks that a name containing a quote character comes back unchanged. Zeta
    // goes in first with the lower id, so only ordering by name can put Alfa ahead of it.
    addKontrahent(7, QStringLiteral("Zeta O'Brien sp. z o.o."), QStringLiteral("123"));
    addKontrahent(8, QStringLiteral("Alfa"));
    const auto entries = PozycjeKartoteki(rok(), DMG->dbGlobal, 1, 0);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).Id, 8);
    EXPECT_EQ(entries.at(1).Nazwa, QStringLiteral("Zeta O'Brien sp. z o.o."));
    EXPECT_EQ(entries.at(1).Nip, QStringLiteral("123"));
    EXPECT_EQ(entries.at(1).Pola, QStringList{QStringLiteral("Zeta O'Bri")});
}

// The links and the kept work reach the year whole or not at all.
TEST_F(PowiazaniaTest, LinksAndKeptWorkAreWrittenAllOrNothing)
{
    const int parent = addKonto(QStringLiteral("201"));
    for (const char* n : {"201-1", "201-2", "201-3"})
        addKonto(QLatin1String(n));
    QList<TPowiazanieKonto> konta = KontaDoPowiazania(rok(), parent, QStringLiteral("201"));
    ASSERT_EQ(konta.size(), 3);
    // The middle account is left without an entry on purpose: kept work may be partial, and only
    // accounts with an entry should come back from ZapamietanePrzypisania.
    konta[0].IdKartPoz = 31;
    konta[2].IdKartPoz = 33;

    EXPECT_GE(sweepWriteFaults(rok(),
                               [&] {
                                   ZapiszPostepPowiazan(rok(), parent, 1, konta);
                                   return true;
                               }),
              2);
    EXPECT_EQ(ZapamietanaKartoteka(rok(), parent), 1);
    const QHash<int, int> kept = ZapamietanePrzypisania(rok(), parent);
    EXPECT_EQ(kept, (QHash<int, int>{{konta[0].Id, 31}, {konta[2].Id, 33}}));

    // Saving again replaces the parent's rows as a whole.
    konta[2].IdKartPoz = 0;
    // Before this call the rows for konta[0] and konta[2] are kept. A zero entry is not stored, so
    // replacing leaves one row; merging would leave the old 33 behind and give two.
    ZapiszPostepPowiazan(rok(), parent, 1, konta);
    EXPECT_EQ(ZapamietanePrzypisania(rok(), parent).size(), 1);

    // Now all three accounts have an entry (31, 32, 33), so the final write has to touch every one
    // of them.
    konta[1].IdKartPoz = 32;
    konta[2].IdKartPoz = 33;
    EXPECT_GE(sweepWriteFaults(rok(),
                               [&] {
                                   ZapiszPowiazania(rok(), parent, 1, konta);
                                   return true;
                               }),
              3);
    for (const TPowiazanieKonto& k : konta) {
        EXPECT_EQ(stored(k.Numer, QStringLiteral("IDKART")), QStringLiteral("1"));
        EXPECT_EQ(stored(k.Numer, QStringLiteral("IDKARTPOZ")), QString::number(k.IdKartPoz));
        EXPECT_EQ(stored(k.Numer, QStringLiteral("KARTOTEKA")), QStringLiteral("KONTRAHENCI"));
    }
    // Writing the links also ends the kept work: its rows are gone and the remembered card file
    // reads as 0, meaning none. The linked accounts drop out of the offered list as well.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from R00044QZ")), 0);
    EXPECT_EQ(ZapamietanaKartoteka(rok(), parent), 0);
    EXPECT_TRUE(KontaDoPowiazania(rok(), parent, QStringLiteral("201")).isEmpty());

    // Unlinking the parent frees its sub-accounts together, or none of them.
    EXPECT_GE(sweepWriteFaults(rok(), [this] { return OdlaczKartoteke(rok(), QStringLiteral("201")) == 4; }),
              1);
    // The unlinking has to report 4, the parent and its three sub-accounts, for the sweep to count
    // it as done. Afterwards all three are offered for linking again.
    EXPECT_EQ(KontaDoPowiazania(rok(), parent, QStringLiteral("201")).size(), 3);
}

} // namespace
