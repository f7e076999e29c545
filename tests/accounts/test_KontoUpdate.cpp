// The account rules on a real fiscal year: every refusal with its code and text,
// the defaults taken from the parent, the correction questions, the bracket
// applied or dropped, the changes carried down to sub-accounts and the usage
// tests that no pattern character in a number can widen.
#include "accounts/KontoUpdate.h"

#include "AccountsFixture.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "support/ChildProcess.h"

#include <functional>

namespace {

// Sends account records through SaveKonto inside the bracket that BeginKontoUpdate opens and
// EndKontoUpdate applies or drops, then reads the chart by SQL to see what was really written.
// konto builds the input record; a field left empty is for the rules to fill. In the fixture,
// saveNew and saveEdit prepare a record in last and hand it to save, which gives it a bracket of
// its own and leaves the refusal in msg and code. Tests that need several saves in one bracket
// call begin and SaveKonto themselves. Seed data goes in by plain SQL, outside the bracket.
TKontoRec konto(const QString& numer, const QString& rodzaj = {}, const QString& waluta = {},
                const QString& vat = {}, int idKart = 0, const QString& typ = {})
{
    TKontoRec rec;
    rec.NUMER = numer;
    rec.NAZWA = QStringLiteral("Nowe ") + numer;
    rec.RODZAJ = rodzaj;
    rec.WALUTA = waluta;
    rec.VAT = vat;
    rec.IDKART = idKart;
    rec.IDKARTPOZ = idKart ? 7 : 0;
    rec.TYP = typ;
    return rec;
}

class KontoUpdateTest : public zotest::AccountsTest
{
protected:
    void TearDown() override
    {
        // The first false drops what is cached and the second suppresses the question about
        // unsaved data, so the clean-up cannot stop at a dialog. The result is ignored because
        // usually no bracket is open here and the call returns false.
        EndKontoUpdate(false, false); // a failed test leaves no bracket behind
        AccountsTest::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on with
    // the failure recorded.
    void begin() { ASSERT_TRUE(BeginKontoUpdate(DM->dbFirmRok, DM->tblFirmNumery)); }

    // One save in a bracket of its own, applied when it succeeds.
    bool save(bool isNew, TKontoRec& rec, bool checkParent = true, bool ask = false)
    {
        begin();
        // Cleared before each save, so a code or text left by an earlier refusal cannot pass for
        // the result of this one.
        msg.clear();
        code = 0;
        const bool ok = SaveKonto(isNew, rec, checkParent, msg, code, ask);
        // A successful save is applied; after a refusal the bracket is dropped without a question.
        // Ending it must succeed in both cases.
        EXPECT_TRUE(EndKontoUpdate(ok, ok));
        return ok;
    }
    bool saveNew(TKontoRec rec, bool checkParent = true, bool ask = false)
    {
        // SaveKonto changes the record it is given, for example by filling in the ID or raising
        // the number to upper case. The copy in last lets the test read those changes.
        last = rec;
        return save(true, last, checkParent, ask);
    }
    // Starts from the stored kind, currency, VAT flag and type, so that besides the name only what
    // change sets differs from the chart. The name becomes "Nowe " plus the number unless change
    // replaces it.
    bool saveEdit(const QString& numer, const std::function<void(TKontoRec&)>& change, bool ask = false)
    {
        last = konto(numer, stored(numer, QStringLiteral("RODZAJ")), stored(numer, QStringLiteral("WALUTA")),
                     stored(numer, QStringLiteral("VAT")), 0, stored(numer, QStringLiteral("TYP")));
        change(last);
        return save(false, last, true, ask);
    }

    QString msg;
    int code = 0;
    TKontoRec last;
};

TEST_F(KontoUpdateTest, RefusalsGiveTheirCodeAndTextAndWriteNothing)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("202"), QStringLiteral("W"));
    addKonto(QStringLiteral("203"), QStringLiteral("B"), QStringLiteral("EUR"));
    addKonto(QStringLiteral("204"));
    // The debit side is on 204, which is what refuses 204-1 with code 8.
    addZapis(QStringLiteral("204"), QStringLiteral("201"));
    addKonto(QStringLiteral("205"));
    addBO(QStringLiteral("205")); // zero balances count too
    addKonto(QStringLiteral("206"));
    addRozrach(QStringLiteral("206"));
    addKonto(QStringLiteral("207"));
    // A sub-account linked to dictionary kind 1 reserves 207 for dictionary entries, so the
    // unlinked 207-9 gets code 9.
    addKonto(QStringLiteral("207-00001"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"), 1);
    addKonto(QStringLiteral("208"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("T"));
    addKonto(QStringLiteral("300"));
    // The USD sub-account stands in the way of changing 300 to EUR, code 10.
    addKonto(QStringLiteral("300-1"), QStringLiteral("B"), QStringLiteral("USD"));
    // Three EUR accounts, each with one sub-account. Every sub-account gets a currency amount of
    // 25 in a different place, a posting, a settlement item or an opening balance, which leads to
    // codes 11, 12 and 13.
    for (const char* n : {"310", "320", "330"}) {
        addKonto(QString::fromLatin1(n), QStringLiteral("B"), QStringLiteral("EUR"));
        addKonto(QString::fromLatin1(n) + QStringLiteral("-1"), QStringLiteral("B"), QStringLiteral("EUR"));
    }
    addZapis(QStringLiteral("310-1"), QStringLiteral("201"), 25);
    addRozrach(QStringLiteral("320-1"), 25);
    // The amount is on the second balance side only, so a test of the first side alone would miss
    // it.
    addBO(QStringLiteral("330-1"), 0, 25);
    addKonto(QStringLiteral("340"), QStringLiteral("R"));
    addKonto(QStringLiteral("340-1"), QStringLiteral("R"));
    // The settlement item is on the sub-account, yet it must stop the change of kind on 340
    // itself.
    addRozrach(QStringLiteral("340-1"));
    addKonto(QStringLiteral("350"));
    addKonto(QStringLiteral("350-1"));
    addBilans(QStringLiteral("350-1"));
    addKonto(QStringLiteral("360"), QStringLiteral("W"));
    addRachunekWyn(QStringLiteral("360"));
    addKonto(QStringLiteral("370"));
    // Account 370 stands on the credit side here, so code 17 also depends on that side being
    // searched.
    addZapis(QStringLiteral("201"), QStringLiteral("370"));

    const auto rodzaj = [](const char* r) {
        return [r](TKontoRec& k) { k.RODZAJ = QString::fromLatin1(r); };
    };
    const auto waluta = [](const char* w) {
        return [w](TKontoRec& k) { k.WALUTA = QString::fromLatin1(w); };
    };
    const struct
    {
        bool isNew;
        TKontoRec rec;                          // for a new account
        // Applied to a record filled from the chart, so the edit differs from the stored account
        // in the one field the case is about.
        std::function<void(TKontoRec&)> change; // for an edit of rec.NUMER
        int code;
        const char* text;
    } cases[] = {
        {true, konto(""), nullptr, 1, "Brak numeru konta."},
        {true, konto("201-"), nullptr, 2,
         "Pierwszy i ostatni znak numeru konta \"201-\" musi by inny niż \"-\"."},
        {true, konto("-201"), nullptr, 2,
         "Pierwszy i ostatni znak numeru konta \"-201\" musi by inny niż \"-\"."},
        {true, konto("201"), nullptr, 3, "Konto o numerze 201 już istnieje!"},
        {true, konto("201-1-1"), nullptr, 4, "Nie znaleziono konta nadrzędnego dla konta 201-1-1!"},
        {true, konto("202-5", "B"), nullptr, 5,
         "Rodzaj konta 202-5 nie jest zgodny z rodzajem konta nadrzędnego."},
        {true, konto("208-1", "", "", "N"), nullptr, 6, "Konto 208-1 musi być oznaczone jako konto VAT."},
        {true, konto("203-1", "", "USD"), nullptr, 7,
         "Waluta konta 203-1 musi być zgodna z kontem nadrzędnym."},
        {true, konto("204-1"), nullptr, 8,
         "Nie można stworzyć konta numerze 204-1. Istnieją dekrety na koncie nadrzędnym."},
        {true, konto("207-9"), nullptr, 9,
         "Konto o numerze 207-9 może zostać stworzone tylko jako pozycja kartoteki."},
        {false, konto("300"), waluta("EUR"), 10,
         "Nie można zmienić waluty konta 300. W kontach podrzędnych występuje inna waluta."},
        {false, konto("310"), waluta("PLN"), 11,
         "Nie można zmienić waluty konta 310. Istnieją zapisy w walucie na tym koncie lub kontach "
         "podrzędnych."},
        {false, konto("320"), waluta("PLN"), 12,
         "Nie można zmienić waluty konta 320. Istnieją rozrachunki w walucie na tym koncie lub kontach "
         "podrzędnych."},
        {false, konto("330"), waluta("PLN"), 13,
         "Nie można zmienić waluty konta 330. Istnieje bilans otwarcia w walucie na tym koncie lub kontach "
         "podrzędnych."},
        {false, konto("340"), rodzaj("B"), 14,
         "Nie można zmienić rodzaju konta 340. Istnieją rozrachunki na tym koncie lub na kontach "
         "podrzędnych."},
        {false, konto("350"), rodzaj("W"), 15,
         "Nie można zmienić rodzaju konta 350. To konto (lub podrzędne) jest przypisane do tabeli bilansu."},
        {false, konto("360"), rodzaj("B"), 16,
         "Nie można zmienić rodzaju konta 360. To konto (lub podrzędne) jest przypisane do rachunku zysków i "
         "strat."},
        {false, konto("370"), [](TKontoRec& k) { k.TYP = QStringLiteral("D"); }, 17,
         "Nie można zmienić typu konta 370 na dwusaldowe. Istnieją zapisy, rozrachunki lub bilans otwarcia!"},
        {true, konto("205-1"), nullptr, 18,
         "Nie można stworzyć konta o numerze 205-1. Istnieje bilans otwarcia na koncie nadrzędnym."},
        {true, konto("206-1"), nullptr, 19,
         "Nie można stworzyć konta o numerze 206-1. Istnieją rozrachunki na koncie nadrzędnym."},
        // An edit of a number the chart does not hold changes nothing else.
        {false, konto("299"), rodzaj("W"), kKontoNieIstnieje, "Konto o numerze 299 nie istnieje!"},
    };
    // Taken after the seeding and compared after the loop, so a single account written by any of
    // the refused saves would show.
    const qint64 before = kontaCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rec.NUMER.toStdString());
        begin();
        TKontoRec rec = c.rec;
        if (!c.isNew) {
            // The fields are read again from the chart because konto(number) leaves them empty.
            // For 299, which is not in the chart, they stay empty.
            rec = konto(rec.NUMER, stored(rec.NUMER, QStringLiteral("RODZAJ")),
                        stored(rec.NUMER, QStringLiteral("WALUTA")), stored(rec.NUMER, QStringLiteral("VAT")),
                        0, stored(rec.NUMER, QStringLiteral("TYP")));
            c.change(rec);
        }
        msg.clear();
        code = 0;
        EXPECT_FALSE(SaveKonto(c.isNew, rec, true, msg, code, false));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, QString::fromUtf8(c.text));
        // A refused save must leave nothing in the cache either, otherwise the next apply would
        // write it.
        EXPECT_FALSE(GetKontoTable().updatesPending());
        // Asking to apply an empty bracket succeeds and closes it, so the next case can open its
        // own.
        EXPECT_TRUE(EndKontoUpdate(true, true));
    }
    EXPECT_EQ(kontaCount(), before);
    // One edited account for each changed field: currency, kind and type still have their seeded
    // values.
    EXPECT_EQ(stored(QStringLiteral("300"), QStringLiteral("WALUTA")), QStringLiteral("PLN"));
    EXPECT_EQ(stored(QStringLiteral("340"), QStringLiteral("RODZAJ")), QStringLiteral("R"));
    EXPECT_EQ(stored(QStringLiteral("370"), QStringLiteral("TYP")), QStringLiteral("J"));
}

TEST_F(KontoUpdateTest, NewAccountsTakeDefaultsAndTheParentsData)
{
    ASSERT_TRUE(saveNew(konto("202")));
    const int id202 = kontoId(QStringLiteral("202"));
    // The ID assigned during the save is written back to the record and matches the stored row.
    EXPECT_EQ(last.ID, id202);
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("RODZAJ")), QStringLiteral("B"));
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("TYP")), QStringLiteral("J"));
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("ZABLOKOWANE")), QStringLiteral("N"));
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("WALUTA")), QStringLiteral("PLN"));
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("VAT")), QStringLiteral("N"));
    // -1 stands for an account without a parent, and its level is 0.
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("IDPARENT")), QStringLiteral("-1"));
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("POZIOM")), QStringLiteral("0"));
    // A record with dictionary kind 0 is stored with null, which stored returns as an empty
    // string.
    EXPECT_EQ(stored(QStringLiteral("202"), QStringLiteral("IDKART")), QString());

    TKontoRec lower = konto("201a");
    lower.NAZWA = QStringLiteral("  Kasa  ");
    ASSERT_TRUE(saveNew(lower));
    // The number is raised to upper case and the name is trimmed before they are stored.
    EXPECT_EQ(last.NUMER, QStringLiteral("201A"));
    EXPECT_EQ(stored(QStringLiteral("201A"), QStringLiteral("NAZWA")), QStringLiteral("Kasa"));

    // The parent differs from the defaults in kind, currency and VAT flag, so values copied from
    // it cannot be mistaken for B, PLN and N.
    addKonto(QStringLiteral("700"), QStringLiteral("W"), QStringLiteral("EUR"), QStringLiteral("T"));
    // A kind made of a blank is treated like an empty one and taken from the parent.
    ASSERT_TRUE(saveNew(konto("700-1", " ", "", "", 4)));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("RODZAJ")), QStringLiteral("W"));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("WALUTA")), QStringLiteral("EUR"));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("VAT")), QStringLiteral("T"));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("IDPARENT")),
              QString::number(kontoId(QStringLiteral("700"))));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("POZIOM")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("IDKART")), QStringLiteral("4"));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("IDKARTPOZ")), QStringLiteral("7"));
    EXPECT_EQ(stored(QStringLiteral("700-1"), QStringLiteral("KARTOTEKA")), QStringLiteral("ŚRODKI TRWAŁE"));
    // Refers to the same dictionary entry 7 as 700-1. It is accepted because its number is
    // different, and it gets an ID of its own.
    ASSERT_TRUE(saveNew(konto("700-2", "", "", "", 4)));
    EXPECT_EQ(last.ID, kontoId(QStringLiteral("700-2")));
    EXPECT_NE(last.ID, kontoId(QStringLiteral("700-1")));

    // The dictionary captions by kind.
    const struct
    {
        // Kind 4 is missing from the list because 700-1 has already shown its caption.
        int kind;
        const char* caption;
    } kinds[] = {{1, "KONTRAHENCI"}, {2, "PRACOWNICY"},       {3, "UDZIAŁOWCY"},
                 {5, "URZĘDY"},      {6, "RACHUNKI BANKOWE"}, {7, "KARTOTEKA DODATKOWA"}};
    for (const auto& k : kinds) {
        const QString numer = QStringLiteral("71%1").arg(k.kind);
        ASSERT_TRUE(saveNew(konto(numer, "", "", "", k.kind)));
        EXPECT_EQ(stored(numer, QStringLiteral("KARTOTEKA")), QString::fromUtf8(k.caption));
    }

    // A parent in PLN allows any currency below it; siblings of one dictionary kind.
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-00001"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"), 1);
    // The USD is kept although the parent is in PLN; compare 203-1, where a parent in EUR refuses
    // it. The dictionary kind has to be 1 like that of 201-00001.
    EXPECT_TRUE(saveNew(konto("201-00002", "", "USD", "", 1)));
    EXPECT_EQ(stored(QStringLiteral("201-00002"), QStringLiteral("WALUTA")), QStringLiteral("USD"));
}

TEST_F(KontoUpdateTest, ParentDataIsCheckedOnlyWhenAsked)
{
    addKonto(QStringLiteral("204"));
    // Posts to one side only; the other account number stays empty.
    addZapis(QStringLiteral("204"), QStringLiteral(""));
    EXPECT_FALSE(saveNew(konto("204-1")));
    EXPECT_EQ(code, 8);
    // With checkParent off the same record is accepted although the posting on 204 is still there.
    EXPECT_TRUE(saveNew(konto("204-1"), false));
    EXPECT_EQ(stored(QStringLiteral("204-1"), QStringLiteral("NUMER")), QStringLiteral("204-1"));
}

TEST_F(KontoUpdateTest, TwoBalanceTypeOnlyWithoutBookedData)
{
    addKonto(QStringLiteral("370"));
    addKonto(QStringLiteral("371"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"), 0,
             QStringLiteral("D"));
    addZapis(QStringLiteral("371"), QStringLiteral(""));
    // Account 370 has no booked data, so it may become two-balance.
    EXPECT_TRUE(saveEdit(QStringLiteral("370"), [](TKontoRec& k) { k.TYP = QStringLiteral("D"); }));
    EXPECT_EQ(stored(QStringLiteral("370"), QStringLiteral("TYP")), QStringLiteral("D"));
    EXPECT_TRUE(saveEdit(QStringLiteral("371"), [](TKontoRec& k) { k.TYP = QStringLiteral("J"); }))
        << "D to J is never refused";
    // A new account whose number postings already use.
    addZapis(QStringLiteral("372"), QStringLiteral(""));
    // Postings can carry a number before its account exists. Creating 372 as type D is therefore
    // refused like the change of an existing account, while type J goes through.
    EXPECT_FALSE(saveNew(konto("372", "", "", "", 0, "D")));
    EXPECT_EQ(code, 17);
    EXPECT_TRUE(saveNew(konto("372", "", "", "", 0, "J")));
}

TEST_F(KontoUpdateTest, CorrectionQuestionsDecideTheSave)
{
    // Each parent forces one property on its sub-accounts: 202 the kind W, 208 the VAT flag and
    // 203 the currency EUR.
    addKonto(QStringLiteral("202"), QStringLiteral("W"));
    addKonto(QStringLiteral("208"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("T"));
    addKonto(QStringLiteral("203"), QStringLiteral("B"), QStringLiteral("EUR"));
    const struct
    {
        TKontoRec rec;
        const char* question;
        ModalResult answer;
        // Answering No gives the same code as a save that does not ask.
        int code; // 0: saved
        const char* fieldName;
        const char* storedValue;
    } cases[] = {
        {konto("202-5", "B"),
         "Rodzaj konta 202-5 (Nowe 202-5) musi być taki jak w koncie nadrzędnym.\r\nCzy zmienić rodzaj na "
         "prawidłowy?",
         mrYes, 0, "RODZAJ", "W"},
        {konto("202-6", "B"),
         "Rodzaj konta 202-6 (Nowe 202-6) musi być taki jak w koncie nadrzędnym.\r\nCzy zmienić rodzaj na "
         "prawidłowy?",
         mrNo, 5, "RODZAJ", ""},
        {konto("208-1", "", "", "N"),
         "Konto 208-1 (Nowe 208-1) musi być oznaczone jako konto VAT.\r\nCzy zaznaczyć?", mrYes, 0, "VAT",
         "T"},
        {konto("208-2", "", "", "N"),
         "Konto 208-2 (Nowe 208-2) musi być oznaczone jako konto VAT.\r\nCzy zaznaczyć?", mrNo, 6, "VAT", ""},
        {konto("203-1", "", "USD"),
         "Waluta konta 203-1 (Nowe 203-1) musi być taka jak w koncie nadrzędnym.\r\nCzy zmienić walutę konta "
         "na \"EUR\" ?",
         mrYes, 0, "WALUTA", "EUR"},
        {konto("203-2", "", "USD"),
         "Waluta konta 203-2 (Nowe 203-2) musi być taka jak w koncie nadrzędnym.\r\nCzy zmienić walutę konta "
         "na \"EUR\" ?",
         mrNo, 7, "WALUTA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rec.NUMER.toStdString());
        // Must be queued before the save, which asks the question while it runs. The handler
        // refers to c, which lives until the end of this round.
        dialogs.answerMessage([&](const widgets::MessageRequest& r) {
            EXPECT_EQ(r.text, QString::fromUtf8(c.question));
            EXPECT_EQ(r.caption, QStringLiteral("Potwierdzenie"));
            EXPECT_EQ(r.buttons, widgets::MessageButtons::YesNo);
            return c.answer;
        });
        EXPECT_EQ(saveNew(c.rec, true, true), c.code == 0);
        EXPECT_EQ(code, c.code);
        // After Yes the corrected value from the parent is stored; after No the account does not
        // exist and the field reads as empty.
        EXPECT_EQ(stored(c.rec.NUMER, QString::fromLatin1(c.fieldName)), QString::fromUtf8(c.storedValue));
    }
}

TEST_F(KontoUpdateTest, SettlementSubAccountOfAVatParentCarriesNoVatFlag)
{
    // A damaged parent: kind "R" with the VAT flag.
    addKonto(QStringLiteral("240"), QStringLiteral("R"), QStringLiteral("PLN"), QStringLiteral("T"));
    const struct
    {
        const char* numer;
        const char* vat;
    } cases[] = {{"240-1", ""}, {"240-2", "T"}, {"240-3", "N"}};
    // Whatever flag comes in, empty, T or N, the account inherits kind R and is stored with N.
    // Without this exception 240-3 would be refused with code 6 for lacking its parent's flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numer);
        const QString numer = QString::fromLatin1(c.numer);
        EXPECT_TRUE(saveNew(konto(numer, "", "", QString::fromLatin1(c.vat)))) << "no question, no refusal";
        EXPECT_EQ(stored(numer, QStringLiteral("VAT")), QStringLiteral("N"));
        EXPECT_EQ(stored(numer, QStringLiteral("RODZAJ")), QStringLiteral("R"));
    }
}

TEST_F(KontoUpdateTest, OneBracketHoldsSeveralSavesUntilItEnds)
{
    // The dropped round comes first and leaves the chart empty, so the second round can use the
    // same numbers and the counts still hold.
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        begin();
        TKontoRec parent = konto("400", "W");
        TKontoRec child = konto("400-1");
        // The parent goes first: the child finds it in the cache of the open bracket, where its ID
        // is already assigned.
        ASSERT_TRUE(SaveKonto(true, parent, true, msg, code, false));
        ASSERT_TRUE(SaveKonto(true, child, true, msg, code, false)) << msg.toStdString();
        // The count is an SQL query on the stored table and does not see the cached rows.
        EXPECT_EQ(kontaCount(), 0) << "nothing before the bracket ends";
        // The cached rows are seen: a second 400 is refused, 400-1 took its parent's kind.
        TKontoRec again = konto("400");
        EXPECT_FALSE(SaveKonto(true, again, true, msg, code, false));
        EXPECT_EQ(code, 3);
        // The false for the question lets the first round drop its cached rows without a dialog.
        EXPECT_TRUE(EndKontoUpdate(apply, false));
        EXPECT_EQ(kontaCount(), apply ? 2 : 0);
        if (apply) {
            // The IDs handed out while the rows were cached are kept when they are written;
            // otherwise the child's IDPARENT would point to nothing.
            EXPECT_EQ(kontoId(QStringLiteral("400")), parent.ID);
            EXPECT_EQ(kontoId(QStringLiteral("400-1")), child.ID);
            EXPECT_EQ(stored(QStringLiteral("400-1"), QStringLiteral("IDPARENT")),
                      QString::number(parent.ID));
            EXPECT_EQ(stored(QStringLiteral("400-1"), QStringLiteral("RODZAJ")), QStringLiteral("W"));
        }
    }
    EXPECT_FALSE(EndKontoUpdate(true, true)) << "no bracket is open";
}

TEST_F(KontoUpdateTest, TwoWorkstationsAddingOneNumberStoreItOnce)
{
    // As on a location whose stored duplicates kept the unique order out: the
    // check inside the write transaction is what refuses the second one.
    exec(rok(), QStringLiteral("DROP INDEX IF EXISTS R00013QZ__NUMER_UNIQUE"));
    addKonto(QStringLiteral("400"));
    const QString folder = rok().folder();
    // The body runs in a second process and signals through self. The folder is captured by value
    // because it is all this process needs to open the same data itself.
    zotest::ChildProcess other([folder](zotest::ChildProcess& self) {
        // A connection with a name and schema of its own on the same folder, acting as the second
        // workstation.
        db::Database own(QStringLiteral("dbDrugieStanowisko"));
        own.setFolder(folder);
        own.setSchema(&YearCatalogue());
        own.open();
        // The counter table has to belong to the connection of this process, so it is bound by
        // that connection's name instead of using the one in DM.
        db::Table counters;
        counters.setDatabaseName(own.name());
        counters.setTableName(QStringLiteral("R00016QZ"));
        // Waits until the first process has cached its own 500, so that neither save can see the
        // other's number.
        self.awaitGo();
        // The exit codes 2, 3 and 4 tell which step failed; the first process expects 0 from wait.
        if (!BeginKontoUpdate(own, counters)) return 2;
        TKontoRec rec = konto(QStringLiteral("500"));
        QString msg;
        int code = 0;
        if (!SaveKonto(true, rec, true, msg, code, false)) return 3;
        if (!EndKontoUpdate(true, false)) return 4;
        self.ready();
        return 0;
    });

    // Both brackets hold 500 at once; the other workstation applies first.
    begin();
    TKontoRec mine = konto(QStringLiteral("500"));
    TKontoRec other400 = konto(QStringLiteral("400-1"));
    // This record has no conflict. It shares the bracket with 500 to show that a refusal at the
    // end drops all of its rows, not just the one in conflict.
    ASSERT_TRUE(SaveKonto(true, other400, true, msg, code, false)) << msg.toStdString();
    ASSERT_TRUE(SaveKonto(true, mine, true, msg, code, false)) << msg.toStdString();
    other.go();
    // Returns once the other process has applied its bracket. Only then may this one be applied,
    // or the order of the two would be left to chance.
    ASSERT_TRUE(other.awaitReady());
    EXPECT_EQ(other.wait(), 0);

    try {
        // A number taken in the meantime is reported by an exception, not by the return value.
        EndKontoUpdate(true, false);
        ADD_FAILURE() << "the number taken meanwhile was stored again";
    } catch (const db::ValueTaken& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Konto o numerze 500 już istnieje!"));
    }
    // The one row is that of the other workstation.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00013QZ where NUMER = '500'")), 1);
    EXPECT_EQ(kontoId(QStringLiteral("400-1")), 0) << "nothing of the refused bracket is written";
    // The bracket stays open and empty: a new number goes through.
    TKontoRec next = konto(QStringLiteral("501"));
    // There is no new begin here, so this save depends on the bracket having stayed open after the
    // exception.
    ASSERT_TRUE(SaveKonto(true, next, true, msg, code, false)) << msg.toStdString();
    EXPECT_TRUE(EndKontoUpdate(true, false));
    EXPECT_NE(kontoId(QStringLiteral("501")), 0);
}

TEST_F(KontoUpdateTest, LeavingUnsavedAsksAndABracketStartsEmpty)
{
    begin();
    TKontoRec rec = konto("500");
    ASSERT_TRUE(SaveKonto(true, rec, true, msg, code, false));
    dialogs.answerMessage([](const widgets::MessageRequest& r) {
        EXPECT_EQ(r.text, QStringLiteral("Niezapisane dane. Czy chcesz kontynuować wyjście?"));
        return mrNo;
    });
    // The cached account 500 makes the bracket ask before dropping it, and No cancels the ending,
    // hence false.
    EXPECT_FALSE(EndKontoUpdate(false, true));
    EXPECT_TRUE(GetKontoTable().updatesPending()) << "the bracket stays open";
    // A new bracket drops what the earlier one left.
    begin();
    // Beginning again without ending first throws away the cached 500.
    EXPECT_FALSE(GetKontoTable().updatesPending());
    // Asking is on, but with nothing pending no question comes up, so no answer is queued.
    EXPECT_TRUE(EndKontoUpdate(true, true));
    EXPECT_EQ(kontaCount(), 0);
}

TEST_F(KontoUpdateTest, ChangesAreCarriedDownToEverySubAccount)
{
    addKonto(QStringLiteral("300"));
    addKonto(QStringLiteral("300-1"));
    addKonto(QStringLiteral("300-1-1"), QStringLiteral("B"), QStringLiteral("EUR"));
    addKonto(QStringLiteral("300-2"));
    addKonto(QStringLiteral("3000")); // not a sub-account
    // Includes 300-1-1, two levels down, which must change although its own parent is not the
    // edited account.
    const QStringList subs = {QStringLiteral("300-1"), QStringLiteral("300-1-1"), QStringLiteral("300-2")};

    ASSERT_TRUE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) {
        k.WALUTA = QStringLiteral("EUR");
        k.RODZAJ = QStringLiteral("W");
        k.VAT = QStringLiteral("T");
    })) << msg.toStdString();
    for (const QString& n : subs) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_EQ(stored(n, QStringLiteral("WALUTA")), QStringLiteral("EUR"));
        EXPECT_EQ(stored(n, QStringLiteral("RODZAJ")), QStringLiteral("W"));
        EXPECT_EQ(stored(n, QStringLiteral("VAT")), QStringLiteral("T"));
    }
    // 3000 begins with the same digits but has no dash after 300, so it must not be taken for a
    // sub-account.
    EXPECT_EQ(stored(QStringLiteral("3000"), QStringLiteral("WALUTA")), QStringLiteral("PLN"));
    EXPECT_EQ(stored(QStringLiteral("3000"), QStringLiteral("RODZAJ")), QStringLiteral("B"));

    // Back to PLN and the flag cleared stay with the account itself.
    ASSERT_TRUE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) {
        // Only a foreign currency and a set VAT flag are passed down. PLN and N put no demand on
        // sub-accounts, so these keep EUR and T.
        k.WALUTA = QStringLiteral("PLN");
        k.VAT = QStringLiteral("N");
    })) << msg.toStdString();
    EXPECT_EQ(stored(QStringLiteral("300"), QStringLiteral("WALUTA")), QStringLiteral("PLN"));
    EXPECT_EQ(stored(QStringLiteral("300"), QStringLiteral("VAT")), QStringLiteral("N"));
    for (const QString& n : subs) {
        EXPECT_EQ(stored(n, QStringLiteral("WALUTA")), QStringLiteral("EUR"));
        EXPECT_EQ(stored(n, QStringLiteral("VAT")), QStringLiteral("T"));
    }
    // A name alone touches no sub-account.
    exec(rok(), QStringLiteral("update R00013QZ set RODZAJ = 'B' where NUMER = '300-2'"));
    // 300-2 was just set to B while 300 is W. Were the kind passed down on each save and not only
    // when it changes, it would be overwritten here.
    ASSERT_TRUE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) { k.NAZWA = QStringLiteral("Materiały"); }));
    EXPECT_EQ(stored(QStringLiteral("300"), QStringLiteral("NAZWA")), QStringLiteral("Materiały"));
    EXPECT_EQ(stored(QStringLiteral("300-2"), QStringLiteral("RODZAJ")), QStringLiteral("B"));
}

TEST_F(KontoUpdateTest, CurrencyChangesAgainstSubAccountsAndBookedData)
{
    addKonto(QStringLiteral("300"));
    addKonto(QStringLiteral("300-1"));
    addKonto(QStringLiteral("300-2"), QStringLiteral("B"), QStringLiteral("EUR"));
    // The sub-accounts are in PLN and in EUR, the new currency itself. Neither blocks the change;
    // only a third currency would, as USD does for code 10.
    ASSERT_TRUE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) { k.WALUTA = QStringLiteral("EUR"); }));
    EXPECT_EQ(stored(QStringLiteral("300-1"), QStringLiteral("WALUTA")), QStringLiteral("EUR"));

    // Back to PLN: refused by a currency amount on a sub-account, not by a złoty one.
    addZapis(QStringLiteral("300-1"), QStringLiteral(""), 0);
    // The posting, the settlement item and the opening balance all have a currency amount of 0, so
    // none of them holds up the return to PLN.
    addRozrach(QStringLiteral("300-2"), 0);
    addBO(QStringLiteral("300-2"), 0, 0);
    ASSERT_TRUE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) { k.WALUTA = QStringLiteral("PLN"); }))
        << msg.toStdString();
    EXPECT_EQ(stored(QStringLiteral("300-1"), QStringLiteral("WALUTA")), QStringLiteral("EUR"));
    // The account has to be in EUR again, otherwise the edit to PLN below would change nothing and
    // no rule would be tested.
    ASSERT_TRUE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) { k.WALUTA = QStringLiteral("EUR"); }));
    // The currency amount is on the credit side of a sub-account, and that is enough for code 11.
    addZapis(QStringLiteral(""), QStringLiteral("300-1"), 10);
    EXPECT_FALSE(saveEdit(QStringLiteral("300"), [](TKontoRec& k) { k.WALUTA = QStringLiteral("PLN"); }));
    EXPECT_EQ(code, 11);
}

TEST_F(KontoUpdateTest, UsageTestsMatchTheNumberAndItsSubAccountsOnly)
{
    addKonto(QStringLiteral("2A1"));
    addKonto(QStringLiteral("2A1-1"));
    addKonto(QStringLiteral("2101"));
    addZapis(QStringLiteral("2A1-1"), QStringLiteral(""));
    addZapis(QStringLiteral(""), QStringLiteral("2101"), 5);
    addRozrach(QStringLiteral("2A1-1"), 3);
    addRozrach(QStringLiteral("2101"));
    addBO(QStringLiteral("2A1-1"), 4, 0);
    addBilans(QStringLiteral("2A1-1"));
    addRachunekWyn(QStringLiteral("2101"));
    // Read as search patterns, 2_1 would match 2A1, and 2% and 2%1 would match 2A1 and 2101 as
    // well. 2A is only the beginning of a number, without a dash after it. None of them may find
    // anything.
    for (const char* hidden : {"2_1", "2%", "2%1", "2A"}) {
        SCOPED_TRACE(hidden);
        const QString n = QString::fromLatin1(hidden);
        EXPECT_FALSE(IsKontoInZapisy(true, false, n));
        EXPECT_FALSE(IsKontoInRozrach(true, false, n));
        EXPECT_FALSE(IsKontoInBO(true, false, n));
        EXPECT_FALSE(IsKontoInBilansTab(n));
        EXPECT_FALSE(IsKontoInRachunekWyn(n));
    }
    const QString a = QStringLiteral("2A1");
    // The first flag includes sub-accounts and the second asks for a currency amount. The posting
    // is on 2A1-1, so 2A1 alone finds nothing.
    EXPECT_FALSE(IsKontoInZapisy(false, false, a));
    EXPECT_TRUE(IsKontoInZapisy(true, false, a));
    EXPECT_FALSE(IsKontoInZapisy(true, true, a)) << "no currency amount";
    EXPECT_TRUE(IsKontoInZapisy(false, true, QStringLiteral("2101"))) << "the Ma side counts too";
    EXPECT_TRUE(IsKontoInRozrach(true, true, a));
    EXPECT_FALSE(IsKontoInRozrach(false, false, a));
    // The settlement item on 2101 exists, but its currency amount is 0.
    EXPECT_FALSE(IsKontoInRozrach(false, true, QStringLiteral("2101")));
    EXPECT_TRUE(IsKontoInBO(true, true, a));
    EXPECT_FALSE(IsKontoInBO(false, false, a));
    // The statement tests have no flag for sub-accounts and include them: 2A1 is found through
    // 2A1-1.
    EXPECT_TRUE(IsKontoInBilansTab(a));
    EXPECT_FALSE(IsKontoInBilansTab(QStringLiteral("2101")));
    EXPECT_TRUE(IsKontoInRachunekWyn(QStringLiteral("2101")));
    EXPECT_FALSE(IsKontoInRachunekWyn(a));
}

// The number of dashes is the depth of an account, 0 for 201 and 2 for 201-1-2. Needs no database,
// hence no fixture.
TEST(KontoNumbers, CountDashes)
{
    EXPECT_EQ(CountDashes(QString()), 0);
    EXPECT_EQ(CountDashes(QStringLiteral("201")), 0);
    EXPECT_EQ(CountDashes(QStringLiteral("201-1-2")), 2);
}

TEST_F(KontoUpdateTest, ParentAndOtherCurrencyLookupsSeeTheCache)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("B"), QStringLiteral("USD"));
    begin();
    // The parent's number is what stands before the last dash, so 201-1-2 leads to 201-1 and not
    // to 201.
    EXPECT_EQ(FindParentKontoId(QStringLiteral("201-1-2")), kontoId(QStringLiteral("201-1")));
    EXPECT_EQ(FindParentKontoId(QStringLiteral("209-1")), -1);
    TKontoRec rec = konto("209");
    ASSERT_TRUE(SaveKonto(true, rec, true, msg, code, false));
    // Account 209 exists only in the cache so far, yet its ID is found where the same lookup gave
    // -1 before the save.
    EXPECT_EQ(FindParentKontoId(QStringLiteral("209-1")), rec.ID);
    EXPECT_TRUE(HasOtherWaluta(QStringLiteral("201"), QStringLiteral("EUR")));
    // 201 itself is in PLN, so false for USD shows that only its sub-accounts are compared. 209
    // has none and gives false as well.
    EXPECT_FALSE(HasOtherWaluta(QStringLiteral("201"), QStringLiteral("USD")));
    EXPECT_FALSE(HasOtherWaluta(QStringLiteral("209"), QStringLiteral("EUR")));
    // The chart has three accounts counting the cached one, but the table still shows one: the
    // lookups put back the restriction they found.
    EXPECT_EQ(GetKontoTable().recordCount(), 1) << "the restriction stays";
    EXPECT_TRUE(EndKontoUpdate(false, false));
}

} // namespace
