// Analytic accounts made from dictionary entries: the segment from the number
// mask, the contractor's NIP or index, the 20-character limit, the names, the
// account rules' refusals, which dictionary an account takes, and the contractor
// names update.
#include "AccountsFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/KartotekaAnalityka.h"
#include "app/GlobalRoutines.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "support/gui/DialogHandler.h"

using namespace zotest;

namespace {

// Follows a contractor row on its way to an analytic account: KartotekaSegment picks the last part
// of the number, AddKartotekaPozycja creates the account below a parent, and
// UpdateKontrahKontaNazwy copies the contractor names into linked accounts again. Contractors are
// inserted by SQL but read through the one shared table of DMKonta, so that table is refreshed
// before each use. Firm and year parameters decide the segment and are set just before the call
// they affect. Refusals come back as lines in a string list.
class KartotekaAnalitykaTest : public AccountsTest
{
protected:
    // An answer still queued here means that an expected question was not asked, so the count must
    // be back at zero.
    void TearDown() override
    {
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        AccountsTest::TearDown();
    }

    // The id comes from the stored counter and has nothing to do with numer; callers link by the
    // returned id. Empty nip, indeks and waluta go in as null, which is how a contractor without
    // them is set up.
    int addKontrah(int numer, const QString& nazwa, const QString& nip = QString(),
                   const QString& indeks = QString(), const QString& waluta = QString())
    {
        const int id = int(NextStoredNumber(rok(), 17));
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, NIP, INDEKS, WALUTA, "
                            "CZYDOSTAWCA, CZYODBIORCA, CZYINNY) values (?, ?, ?, ?, ?, ?, ?, 'T', 'F', 'F')"),
             {id, numer, nazwa, QString(nazwa + QStringLiteral(" sp. z o.o.")), orNull(nip), orNull(indeks),
              orNull(waluta)});
        return id;
    }
    static QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
    // The data module's contractor table standing on the contractor.
    db::Dataset& kontrah(int id)
    {
        // The result is a reference to the shared table, so a second call moves the cursor under a
        // reference kept from the first one.
        db::Table& t = DMKonta->tblFirmRokKontrah;
        // The row was inserted behind the table's back, so a table that is already open has to be
        // refreshed before locate can count on finding it.
        if (t.isActive()) t.refresh(); else t.open();
        EXPECT_TRUE(t.locate(QStringLiteral("ID"), id));
        return t;
    }
    // Adds the contractor below parent as dictionary kind 1, the value the tests later read back
    // from IDKART.
    bool add(QStringList& messages, const QString& parent, int id)
    {
        return AddKartotekaPozycja(messages, parent, 1, kontrah(id), false);
    }

    DialogHandler dialogs;
};

TEST_F(KartotekaAnalitykaTest, TheSegmentComesFromTheMaskTheNipOrTheIndex)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    const int a = addKontrah(12, QStringLiteral("Alfa"), QStringLiteral("123-456-78-90"), QStringLiteral("ALF"));
    const int b = addKontrah(13, QStringLiteral("Beta"));

    QString segment, msg;
    // Year opening writes "####" into every missing mask.
    ASSERT_TRUE(KartotekaSegment(1, kontrah(a), segment, msg));
    EXPECT_EQ(segment, QStringLiteral("0012"));

    // From here the segment is taken from the NIP: 123-456-78-90 gives 1234567890, and the number
    // mask no longer matters.
    SetFirmParam(QStringLiteral("NIP_KONTRAH"), QStringLiteral("T"));
    ASSERT_TRUE(KartotekaSegment(1, kontrah(a), segment, msg));
    EXPECT_EQ(segment, QStringLiteral("1234567890")) << "the NIP without its dashes";
    // Beta was stored without a NIP. The message shows its number 13 with the mask applied, as
    // 0013.
    EXPECT_FALSE(KartotekaSegment(1, kontrah(b), segment, msg));
    EXPECT_EQ(msg, QStringLiteral("Kontrahent o numerze [0013] ma wpisany nieprawidłowy numer NIP. Popraw pozycję "
                                  "kartoteki i spróbuj ją przypisać ponownie."));

    // The NIP switch goes off before the index switch goes on, so only one is active and the
    // segment can come from nowhere but the index.
    SetFirmParam(QStringLiteral("NIP_KONTRAH"), QStringLiteral("N"));
    SetFirmParam(QStringLiteral("IND_KONTRAH"), QStringLiteral("T"));
    ASSERT_TRUE(KartotekaSegment(1, kontrah(a), segment, msg));
    EXPECT_EQ(segment, QStringLiteral("ALF"));
    EXPECT_FALSE(KartotekaSegment(1, kontrah(b), segment, msg));
    EXPECT_EQ(msg, QStringLiteral("Kontrahent o numerze [0013] ma wpisany nieprawidłowy indeks. Popraw pozycję "
                                  "kartoteki i spróbuj ją przypisać ponownie."));
}

TEST_F(KartotekaAnalitykaTest, MaskExpansion)
{
    // The mask length is a minimum width filled with zeros on the left: four marks turn 12 into
    // 0012, while an empty mask leaves 5 as it is.
    const struct
    {
        const char* mask;
        qint64 numer;
        const char* expected;
    } cases[] = {
        {"####", 12, "0012"},
        {"######", 7, "000007"},
        {"##", 12345, "12345"}, // never cut: two entries would share an account
        {"", 5, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandKartotekaNumer(QString::fromUtf8(c.mask), c.numer), QString::fromUtf8(c.expected)) << c.mask;
}

TEST_F(KartotekaAnalitykaTest, AnEntryBecomesALinkedAccountNamedAfterIt)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    // The contractor is in EUR and the parent account in PLN, so the checks below can tell which
    // of the two the currency is taken from.
    const int a = addKontrah(12, QStringLiteral("Alfa"), QString(), QString(), QStringLiteral("EUR"));
    QStringList messages;
    ASSERT_TRUE(add(messages, QStringLiteral("201"), a)) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("201-0012"), QStringLiteral("NAZWA")), QStringLiteral("Alfa"));
    EXPECT_EQ(stored(QStringLiteral("201-0012"), QStringLiteral("IDKART")), QStringLiteral("1"));
    // The link holds the contractor's id, not its number 12, which appears only in the account
    // number.
    EXPECT_EQ(stored(QStringLiteral("201-0012"), QStringLiteral("IDKARTPOZ")), QString::number(a));
    EXPECT_EQ(stored(QStringLiteral("201-0012"), QStringLiteral("WALUTA")), QStringLiteral("EUR"));
    EXPECT_EQ(stored(QStringLiteral("201-0012"), QStringLiteral("RODZAJ")), QStringLiteral("R")) << "from the parent";

    // The same entry again under the same parent: the account rules refuse it.
    EXPECT_FALSE(add(messages, QStringLiteral("201"), a));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(KartotekaAnalitykaTest, ANumberPastTwentyCharactersIsListedAndSkipped)
{
    // The chain is built from the top down because addKonto looks up the id of each parent. The
    // last account is 16 characters long.
    addKonto(QStringLiteral("202"));
    addKonto(QStringLiteral("202-1234567890"));
    addKonto(QStringLiteral("202-1234567890-1"));
    // Six mask marks make the new number 16 + 1 + 6 = 23 characters, over the limit of 20.
    SetRokParam(QStringLiteral("DLUGKART1"), QStringLiteral("######"));
    const int a = addKontrah(3, QStringLiteral("Alfa"));
    const qint64 before = kontaCount();
    QStringList messages;
    EXPECT_FALSE(add(messages, QStringLiteral("202-1234567890-1"), a));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Zbyt długi numer konta: 202-1234567890-1-000003")});
    EXPECT_EQ(kontaCount(), before);

    // Exactly 20 characters still fit.
    SetRokParam(QStringLiteral("DLUGKART1"), QStringLiteral("###"));
    // The list still holds the line of the refused attempt. With three marks the number is 16 + 1
    // + 3 = 20 characters and is accepted.
    messages.clear();
    EXPECT_TRUE(add(messages, QStringLiteral("202-1234567890-1"), a));
    EXPECT_EQ(stored(QStringLiteral("202-1234567890-1-003"), QStringLiteral("IDKART")), QStringLiteral("1"));
}

TEST_F(KartotekaAnalitykaTest, AParentWithPostingsRefusesAndEarlierEntriesStay)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("202"), QStringLiteral("R"));
    // The posting stands on 202 itself, so no sub-account may be created below it any more.
    addZapis(QStringLiteral("202"), QStringLiteral("201"));
    const int a = addKontrah(1, QStringLiteral("Alfa"));
    QStringList messages;
    EXPECT_FALSE(add(messages, QStringLiteral("202"), a));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(stored(QStringLiteral("202-0001"), QStringLiteral("ID")).isEmpty());
}

TEST_F(KartotekaAnalitykaTest, NamesOfEachKind)
{
    // One row carries the fields of several dictionary kinds, so the same entry can be named as a
    // person, an office or a bank account just by changing the kind.
    db::MemTable entry;
    for (const char* f : {"NAZWISKO", "IMIEPIERWSZE", "IMIEDRUGIE", "NAZWA", "ODDZIAL", "NRRACHUNKU"})
        entry.addField(QString::fromUtf8(f), db::FieldType::String, 70);
    entry.open();
    entry.append();
    entry.fieldByName(QStringLiteral("NAZWISKO")).setAsString(QStringLiteral("Nowak"));
    entry.fieldByName(QStringLiteral("IMIEPIERWSZE")).setAsString(QStringLiteral("Jan"));
    entry.fieldByName(QStringLiteral("IMIEDRUGIE")).setAsString(QStringLiteral("Maria"));
    entry.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Bank Pierwszy"));
    entry.fieldByName(QStringLiteral("ODDZIAL")).setAsString(QStringLiteral("O/Kraków"));
    entry.fieldByName(QStringLiteral("NRRACHUNKU")).setAsString(QStringLiteral("11 2222 3333"));
    entry.post();
    EXPECT_EQ(KartotekaKontoNazwa(2, entry, false), QStringLiteral("Nowak, Jan Maria"));
    EXPECT_EQ(KartotekaKontoNazwa(5, entry, false), QStringLiteral("Bank Pierwszy, O/Kraków"));
    // For kind 6 the last argument chooses the form: true gives the account number, false gives
    // the bank name and branch just as for kind 5.
    EXPECT_EQ(KartotekaKontoNazwa(6, entry, true), QStringLiteral("Rk nr , 11 2222 3333"));
    EXPECT_EQ(KartotekaKontoNazwa(6, entry, false), QStringLiteral("Bank Pierwszy, O/Kraków"));
}

TEST_F(KartotekaAnalitykaTest, TheFirstSubAccountDecidesTheDictionary)
{
    const int bez = addKonto(QStringLiteral("100"));
    const int reczne = addKonto(QStringLiteral("200"));
    addKonto(QStringLiteral("200-1"));
    const int kontr = addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"), 1);
    // Both start at -1, so the 0 expected for an account without sub-accounts must have been
    // written by the call.
    int kind = -1, inna = -1;
    EXPECT_TRUE(KartotekaOfKonto(rok(), bez, kind, inna));
    EXPECT_EQ(kind, 0);
    // The first sub-account 200-1 was made by hand, without a dictionary, so account 200 cannot
    // take entries from one.
    EXPECT_FALSE(KartotekaOfKonto(rok(), reczne, kind, inna));
    EXPECT_TRUE(KartotekaOfKonto(rok(), kontr, kind, inna));
    EXPECT_EQ(kind, 1);
}

TEST_F(KartotekaAnalitykaTest, ContractorNamesUpdateCountsTheRenamedAccounts)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("202"));
    const int a = addKontrah(1, QStringLiteral("Alfa"));
    const int b = addKontrah(2, QStringLiteral("Beta"));
    QStringList messages;
    ASSERT_TRUE(add(messages, QStringLiteral("201"), a));
    ASSERT_TRUE(add(messages, QStringLiteral("202"), a));
    ASSERT_TRUE(add(messages, QStringLiteral("201"), b));
    // All three linked accounts get a marker name, so each name that changes afterwards was
    // written by the update under test.
    exec(rok(), QStringLiteral("update R00013QZ set NAZWA = 'stara' where IDKART = 1"));
    exec(rok(), QStringLiteral("update R00015QZ set NAZWASKROCONA = 'Alfa Nowa' where ID = ?"), {a});

    // This scope takes an account id and covers the accounts below it: 201-0001 and 201-0002, but
    // not 202-0001.
    EXPECT_EQ(UpdateKontrahKontaNazwy(rok(), TKontrahUpdZakres::AnalitykiKonta, kontoId(QStringLiteral("201"))), 2);
    EXPECT_EQ(stored(QStringLiteral("202-0001"), QStringLiteral("NAZWA")), QStringLiteral("stara"));
    // This scope takes a contractor id. Alfa has 201-0001 and 202-0001; the first already carries
    // the new name from the previous call and is counted all the same.
    EXPECT_EQ(UpdateKontrahKontaNazwy(rok(), TKontrahUpdZakres::Wskazany, a), 2);
    EXPECT_EQ(stored(QStringLiteral("202-0001"), QStringLiteral("NAZWA")), QStringLiteral("Alfa Nowa"));

    // An account whose contractor is gone keeps its name.
    exec(rok(), QStringLiteral("delete from R00015QZ where ID = ?"), {b});
    exec(rok(), QStringLiteral("update R00013QZ set NAZWA = 'stara' where IDKART = 1"));
    // Three accounts are linked, but the contractor of 201-0002 has been deleted, so two are
    // counted.
    EXPECT_EQ(UpdateKontrahKontaNazwy(rok(), TKontrahUpdZakres::Wszyscy, 0), 2);
    EXPECT_EQ(stored(QStringLiteral("201-0002"), QStringLiteral("NAZWA")), QStringLiteral("stara"));
}

} // namespace
