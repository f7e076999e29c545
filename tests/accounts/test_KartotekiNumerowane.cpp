// The bank-account, fixed-asset and shareholder checks in their order with the
// taken-number question, and the shareholder's delete: refused while a
// declaration names it or an account is linked to it, otherwise gone with all
// its shares and nothing else.
#include "AccountsFixture.h"
#include "accounts/KartotekiNumerowane.h"
#include "app/DMGServer.h"

using namespace zotest;

namespace {

// Works on two databases at once: shareholders, their shares and declarations lie in the global
// one, while banks, fixed assets and the chart of accounts lie in the year database. The Check
// functions take a small record and return a message, the field it concerns and whether it is a
// question, and all three are compared. UsunUdzialowca needs both databases because an account
// link in the year blocks a delete in the global one; it returns the reason for a refusal, or an
// empty string once the owner is gone.
class KartotekiNumerowaneTest : public AccountsTest
{
protected:
    db::Database& global() { return DMG->dbGlobal; }
    void addUdzialowiec(int id, int numer, const QString& nazwisko)
    {
        exec(global(),
             QStringLiteral(
                 "insert into D00008QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE) values (?, ?, ?, 'Jan')"),
             {id, numer, nazwisko});
    }
    void addUdzial(int id, int owner)
    {
        exec(global(),
             QStringLiteral(
                 "insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA) values (?, 2024, 50, "
                 "?, 1)"),
             {id, owner});
    }
    // Counts what is left of an owner. The owner table is searched by its own ID, any other table
    // by the owner reference IDWLASCICIELA.
    qint64 rows(const char* table, int owner)
    {
        const QString field = QLatin1String(table) == QLatin1String("D00008QZ")
                                  ? QStringLiteral("ID")
                                  : QStringLiteral("IDWLASCICIELA");
        return count(global(),
                     QStringLiteral("select count(*) from %1 where %2 = ?").arg(QLatin1String(table), field),
                     {owner});
    }
};

TEST_F(KartotekiNumerowaneTest, ChecksRunInTheirOrderAndATakenNumberAsks)
{
    // Bank, asset and owner all get id 1 and number 5. Number 5 is therefore taken for a new entry
    // with id 0 but free for the entry with id 1.
    exec(rok(), QStringLiteral("insert into R00001QZ (ID, NUMER, NAZWA) values (1, 5, 'Bank')"));
    exec(rok(), QStringLiteral("insert into R00025QZ (ID, NUMER, OKRESLENIE) values (1, 5, 'Auto')"));
    addUdzialowiec(1, 5, QStringLiteral("Kowalski"));
    const QString taken = NumerZajetyPytanie();
    // Numbers are passed as text, so an empty field can be told from 0.
    const auto bank = [this](const char* numer, const char* nazwa, int id = 0) {
        return CheckBank(rok(), {id, QString::fromUtf8(numer), QString::fromUtf8(nazwa)});
    };
    const auto srodek = [this](const char* numer, int id = 0) {
        return CheckSrodekTrwaly(rok(), {id, QString::fromUtf8(numer)});
    };
    const auto udzialowiec = [this](const char* numer, const char* nazwisko, const char* imie, int id = 0) {
        return CheckUdzialowiec(
            global(), {id, QString::fromUtf8(numer), QString::fromUtf8(nazwisko), QString::fromUtf8(imie)});
    };
    // The checks run while this array is being built, so the rows above must already be stored.
    // Several cases break two rules at once to fix the order: bank -1 has no name either but
    // reports the number, and an owner with the taken number 5 and no surname reports the surname.
    const struct
    {
        TKartotekaCheck check;
        const char* what;
        QString msg;
        const char* pole;
        // True only for a taken number, which the user may confirm; the other messages are plain
        // refusals.
        bool pytanie;
    } cases[] = {
        {bank("", ""), "bank without number", QStringLiteral("Pole \"Numer banku\" musi być wypełnione!"),
         "NUMER", false},
        {bank("-1", ""), "negative bank number",
         QStringLiteral("Wartość pola \"Numer banku\" musi być dodatnia!"), "NUMER", false},
        {bank("0", " "), "bank without name", QStringLiteral("Pole \"Nazwa banku\" musi być wypełnione!"),
         "NAZWA", false},
        {bank("5", "Drugi"), "taken bank number", taken, "NUMER", true},
        {bank("0", "O'Brien"), "bank number 0", QString(), "", false},
        {bank("5", "Bank", 1), "the bank's own number", QString(), "", false},
        {srodek(""), "asset without number", QStringLiteral("NUMER musi być podany!"), "NUMER", false},
        {srodek("5"), "taken asset number", taken, "NUMER", true},
        {srodek("6"), "free asset number", QString(), "", false},
        {udzialowiec("5", "", ""), "owner without surname", QStringLiteral("Nazwisko musi być podane!"),
         "NAZWISKO", false},
        {udzialowiec("5", "Nowak", ""), "owner without first name", QStringLiteral("Imię musi być podane!"),
         "IMIEPIERWSZE", false},
        {udzialowiec("5", "Nowak", "Anna"), "taken owner number", taken, "NUMER", true},
        {udzialowiec("5", "Kowalski", "Jan", 1), "the owner's own number", QString(), "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.check.Msg, c.msg) << c.what;
        EXPECT_EQ(c.check.Pole, QLatin1String(c.pole)) << c.what;
        EXPECT_EQ(c.check.Pytanie, c.pytanie) << c.what;
    }
    // The highest bank number is 5, so 6 follows.
    EXPECT_EQ(KartotekaNastepnyNumer(rok(), QStringLiteral("R00001QZ")), 6);
    EXPECT_EQ(KartotekaNastepnyNumer(rok(), QStringLiteral("R00018QZ")), 1) << "an empty table";
}

TEST_F(KartotekiNumerowaneTest, AnOwnerNamedByADeclarationIsNotDeleted)
{
    const QString msg = QStringLiteral(
        "Nie można usunąć udziałowca, dla którego została wystawiona przynajmniej jedna deklaracja PIT-5.");
    int id = 0;
    // Each declaration table gets an owner of its own, with ids 1 to 7, so a refusal can only come
    // from the table of that round.
    for (const char* table :
         {"D00003QZ", "D00014QZ", "D00015QZ", "D00016QZ", "D00017QZ", "D00018QZ", "D00019QZ"}) {
        ++id;
        const bool annex = QLatin1String(table) == QLatin1String("D00016QZ"); // keyed by the form too
        addUdzialowiec(id, id, QStringLiteral("O'Neil"));
        addUdzial(id, id);
        exec(global(),
             QStringLiteral("insert into %1 (IDWLASCICIELA, ROKID, MIESIACID%2) values (?, 2024, 1%3)")
                 .arg(QLatin1String(table), annex ? QStringLiteral(", DEKLARACJA") : QString(),
                      annex ? QStringLiteral(", 0") : QString()),
             {id});
        // The check alone and the delete must give the same text, and the delete must leave both
        // the owner and the share in place.
        EXPECT_EQ(UdzialowiecBlokada(global(), rok(), id), msg) << table;
        EXPECT_EQ(UsunUdzialowca(global(), rok(), id), msg) << table;
        EXPECT_EQ(rows("D00008QZ", id), 1) << table;
        EXPECT_EQ(rows("D00009QZ", id), 1) << table;
    }
}

TEST_F(KartotekiNumerowaneTest, AnOwnerWithAnAccountIsNotDeletedOtherwiseItGoesWithItsShares)
{
    addUdzialowiec(1, 1, QStringLiteral("Kowalski"));
    addUdzialowiec(2, 2, QStringLiteral("D'Arc"));
    // Shares 1 to 3 belong to owner 2 and share 4 to owner 1, so a delete that reached too far
    // would show in the last count.
    for (int share = 1; share <= 3; ++share)
        addUdzial(share, 2);
    addUdzial(4, 1);
    addKonto(QStringLiteral("249"));
    addKonto(QStringLiteral("249-01"));
    // IDKART 3 is the shareholder kind and IDKARTPOZ 1 is the owner's id, so only owner 1 is
    // linked to an account.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 3, IDKARTPOZ = 1 where NUMER = '249-01'"));

    EXPECT_EQ(UsunUdzialowca(global(), rok(), 1),
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
    EXPECT_EQ(rows("D00008QZ", 1), 1);

    EXPECT_EQ(UsunUdzialowca(global(), rok(), 2), QString());
    EXPECT_EQ(rows("D00008QZ", 2), 0);
    EXPECT_EQ(rows("D00009QZ", 2), 0) << "its three shares";
    EXPECT_EQ(rows("D00009QZ", 1), 1) << "another owner's share stays";
}

} // namespace
