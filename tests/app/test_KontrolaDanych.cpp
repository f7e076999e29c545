// The data check on a small year with each fault planted: the check finds it,
// the repair mends exactly it, and the check then comes back clean.
#include "app/KontrolaDanych.h"

#include "YearLocation.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

using zotest::YearLocation;

// The tests reuse the same small ids for documents, postings and items, which works because each
// one starts from its own year holding only the chart of accounts. The helpers write raw rows, so
// a fault can be planted that the checks are then expected to list. A test usually plants rows,
// counts what a check lists, runs the repair and counts again.
class KontrolaDanychTest : public ::testing::Test
{
protected:
    // The ids are fixed because some tests point at accounts by id and not by number: the
    // statement assignments use 1 for 201, 6 for 700-1 and 7 for 221.
    void SetUp() override
    {
        // 201 > 201-1, 201-2 (settlement); 402 result; 700 > 700-1; 221 VAT with 221-1.
        const struct
        {
            // The parent is the id of another row in this table, and -1 marks a top-level account.
            // So 700-1 (id 6) hangs under 700 (id 5).
            int id, parent;
            const char *numer, *rodzaj;
        } chart[] = {{1, -1, "201", "R"}, {2, 1, "201-1", "R"}, {3, 1, "201-2", "R"},
                     {4, -1, "402", "W"}, {5, -1, "700", "W"},  {6, 5, "700-1", "W"},
                     {7, -1, "221", "B"}, {8, 7, "221-1", "B"}, {9, -1, "990", "P"}};
        for (const auto& k : chart)
            year.exec(
                QStringLiteral("INSERT INTO R00013QZ (ID, IDPARENT, NUMER, RODZAJ) VALUES (?, ?, ?, ?)"),
                {k.id, k.parent, QString::fromLatin1(k.numer), QString::fromLatin1(k.rodzaj)});
    }

    // Every document gets the same March 2024 date and stays unposted. A test that depends on
    // dates must therefore set them on the VAT entries and not here.
    void dok(int id, const char* numer, const char* samvat = "N")
    {
        year.exec(QStringLiteral("INSERT INTO R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS, SAMVAT) VALUES "
                                 "(?, 'FS', ?, '2024-03-01 00:00:00', 'N', ?)"),
                  {id, QString::fromLatin1(numer), QString::fromLatin1(samvat)});
    }
    // An empty account is stored as NULL, so a one-sided posting has no account at all on its
    // other side. The default link is 0, which means that the posting refers to no settlement
    // item.
    void dekret(int id, int idDok, const QString& wn, const QString& ma, double kwota, int idRozr = 0,
                const char* kodWal = "PLN")
    {
        year.exec(
            QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, "
                           "IDROZR) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
            {id, idDok, wn.isEmpty() ? QVariant() : wn, ma.isEmpty() ? QVariant() : ma, kwota,
             QString::fromLatin1(kodWal), idRozr});
    }
    // One call writes two rows, the entry itself and a single rate row that carries the amounts. A
    // repair that deletes entries has to take the rate rows along.
    void vat(int id, int idDok, const char* typ, double netto, double kwotaVat, int idStawki = 101,
             const char* data = "2024-03-01 00:00:00", int rodzaj = 1, int idRodz = 1)
    {
        year.exec(QStringLiteral("INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, IDRODZ) VALUES "
                                 "(?, ?, ?, ?, ?, ?)"),
                  {id, QString::fromLatin1(typ), idDok, QString::fromLatin1(data), rodzaj, idRodz});
        // The rate row's id is ten times the entry's, so entry 2 owns rate row 20. Sorting rate
        // rows by id thus gives the order of the entries.
        year.exec(QStringLiteral("INSERT INTO R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) VALUES "
                                 "(?, ?, ?, ?, ?)"),
                  {id * 10, id, netto, idStawki, kwotaVat});
    }
    // Settled, currency and opening-balance values default to a plain open zloty item. The settled
    // currency amount is fixed at 0, so a fraction can be planted in three of the amounts only.
    void rozrach(int id, const char* konto, double kwota, double kwotaRozl = 0, double kwotaWal = 0,
                 const char* czyBo = "N")
    {
        year.exec(
            QStringLiteral("INSERT INTO R00020QZ (ID, CZYBO, STRONA, KONTO, KWOTA, KWOTAROZL, KWOTAWAL, "
                           "KWOTAWALROZL) VALUES (?, ?, 'W', ?, ?, ?, ?, 0)"),
            {id, QString::fromLatin1(czyBo), QString::fromLatin1(konto), kwota, kwotaRozl, kwotaWal});
    }
    // Opens the check afresh on each call, so a call after a repair sees the repaired tables. Zero
    // means that the check finds nothing.
    int rows(int check)
    {
        db::Query q;
        OtworzKontrole(q, *year.db, check);
        return q.recordCount();
    }
    int count(const char* sql) { return year.value(QString::fromLatin1(sql)).toInt(); }

    YearLocation year{QStringLiteral("dbKontrola")};
};

TEST_F(KontrolaDanychTest, OrphanedVatEntriesAndPostingsAreListedSummedAndDeleted)
{
    dok(1, "1/24");
    vat(1, 1, "S", 100, 23);
    vat(2, 99, "S", 100.004, 23.006); // its document was deleted
    vat(3, 98, "Z", 50, 4);
    dekret(1, 1, "201-1", "700-1", 123);
    dekret(2, 99, "201-1", "700-1", 10);

    db::Query q;
    OtworzKontrole(q, *year.db, kkNiepowVAT);
    EXPECT_EQ(q.recordCount(), 2);
    // Net: 100.004 becomes 100.00, plus 50 gives 150.00. VAT: 23.006 becomes 23.01, plus 4 gives
    // 27.01. Adding the raw amounts would give 150.004 and 27.006.
    const TSumyNiepowVat sumy = SumyNiepowVat(q);
    EXPECT_DOUBLE_EQ(double(sumy.Netto), 150.0); // each amount rounded before adding
    EXPECT_DOUBLE_EQ(double(sumy.Vat), 27.01);
    // Thousands are split by spaces, the decimal sign is a comma and two decimals are always
    // written out, so 1234567.5 gains a trailing zero.
    EXPECT_EQ(KwotaKontroli(1234567.5), QStringLiteral("1 234 567,50"));
    q.close();

    // The result counts entries and not deleted rows: entries 2 and 3 go together with their two
    // rate rows, yet the answer is 2.
    EXPECT_EQ(UsunNiepowVat(*year.db), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM R00031QZ"), 1); // the rate rows went with them
    EXPECT_EQ(rows(kkNiepowVAT), 0);

    // Only posting 2 names the absent document 99. Posting 1 belongs to document 1 and is the one
    // row left after the repair.
    EXPECT_EQ(rows(kkNiepowDek), 1);
    EXPECT_EQ(UsunNiepowDekrety(*year.db), 1);
    EXPECT_EQ(rows(kkNiepowDek), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM R00032QZ"), 1);
}

TEST_F(KontrolaDanychTest, PostingsOnParentOrMissingAccountsAndForeignCurrencyItemsAreListed)
{
    dok(1, "1/24");
    dekret(1, 1, "201-1", "700-1", 10);
    dekret(2, 1, "201", "700-1", 10);     // on a parent account
    dekret(3, 1, "201-1", "", 10);        // one-sided: the blank side is no account
    dekret(4, 1, "201-9", "700-1", 10);   // no such account
    dekret(5, 1, "O'Brien", "700-1", 10); // an apostrophe does not break the statement
    // Only posting 2 counts: it uses 201, which has 201-1 and 201-2 below it.
    EXPECT_EQ(rows(kkDekSynt), 1);
    // Postings 4 and 5 name accounts that the chart lacks. Posting 3 stays out because its NULL
    // side names nothing that could be missing.
    EXPECT_EQ(rows(kkDekBrakKont), 2);

    // The currency amount of 25 is what makes this a currency item. Item 2 has the same zloty
    // amount but a currency amount of 0.
    rozrach(1, "201-1", 100, 0, 25); // a currency item
    rozrach(2, "201-1", 100);
    // The lower-case code must still read as zloty, so this posting disagrees with currency item 1
    // and is listed. Posting 7 is also in zloty, but its item 2 has no currency amount, so the two
    // agree.
    dekret(6, 1, "201-1", "700-1", 100, 1, "pln"); // linked to a zloty posting
    dekret(7, 1, "201-1", "700-1", 100, 2);
    EXPECT_EQ(rows(kkRoznaWaluta), 1);
}

TEST_F(KontrolaDanychTest, SettlementItemsNobodyRefersToSkipOpeningBalanceAndBlankFlags)
{
    dok(1, "1/24");
    rozrach(1, "201-1", 100);            // linked below
    rozrach(2, "201-1", 100);            // orphaned
    rozrach(3, "201-1", 100, 0, 0, "T"); // from the opening balance
    // The row leaves CZYBO out altogether. Such an item must be treated as not coming from the
    // opening balance, otherwise item 4 would drop out of the list.
    year.exec(
        QStringLiteral("INSERT INTO R00020QZ (ID, KONTO, KWOTA) VALUES (4, '201-2', 5)")); // blank CZYBO
    dekret(1, 1, "201-1", "700-1", 100, 1);
    dekret(2, 1, "402", "700-1", 100); // IDROZR 0
    // A NULL link is the awkward case: in SQL, NOT IN over a list that contains NULL is never
    // true, so a check written that way would list nothing as soon as one such posting exists.
    year.exec(
        QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KWOTA) VALUES (3, 1, '402', 1)")); // NULL
    db::Query q;
    OtworzKontrole(q, *year.db, kkNiepowRozr);
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << int(q.fieldByName(QStringLiteral("ID")).asInt());
    // Item 1 is linked by posting 1 and item 3 is an opening balance, which leaves 2 and 4. The
    // comparison also fixes their order.
    EXPECT_EQ(ids, (QList<int>{2, 4}));
}

TEST_F(KontrolaDanychTest, LeftOverGroszFractionsOfSettledItemsAreZeroed)
{
    rozrach(1, "201-1", 100, 100);
    rozrach(2, "201-1", 0.0000001, 0);
    rozrach(3, "201-1", 0, 0);
    // All three amounts are below half a grosz, one of them negative, so the check has to look at
    // the size of a fraction and not at its sign.
    rozrach(4, "201-1", 0.004, 0.001, -0.002);
    // Items 2 and 4 are listed. Item 1 is settled in full but holds real amounts, and item 3 is
    // already exactly zero.
    EXPECT_EQ(rows(kkRozrZer), 2);
    // The result counts amounts and not items: one in item 2 and three in item 4 make 4, although
    // only two items were listed.
    EXPECT_EQ(PoprawRozrZer(*year.db), 4);
    EXPECT_EQ(rows(kkRozrZer), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM R00020QZ WHERE KWOTA = 100"), 1);
}

TEST_F(KontrolaDanychTest, VatEntriesByRegisterSayWhatIsWrongAndMoveToTheChosenRegister)
{
    year.exec(QStringLiteral(
        "INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (1, 'Sprzedaż', 'S'), (2, 'Zakup', 'Z')"));
    dok(1, "1/24");
    vat(1, 1, "S", 100, 23);                                   // right
    vat(2, 1, "Z", 100, 23, 101, "2024-03-05 00:00:00", 1, 1); // a purchase in the sales register
    vat(3, 1, "S", 100, 23, 101, "2024-03-07 00:00:00", 1, 7); // the register is gone
    // It differs from entry 3 only in its date, so both must fall into one group with a count of
    // 2.
    vat(4, 1, "S", 100, 23, 101, "2024-03-09 00:00:00", 1, 7);
    db::MemTable t;
    KontrolaZagubioneRej(*year.db, t);
    // The key joins the entry type with the register name, and the value joins the message with
    // the count. Entries 3 and 4 give the key S[BRAK] and a value ending in /2.
    QMap<QString, QString> bledy;
    for (t.first(); !t.eof(); t.next())
        bledy.insert(t.fieldByName(QStringLiteral("TYP")).asString() +
                         t.fieldByName(QStringLiteral("NAZWA")).asString(),
                     t.fieldByName(QStringLiteral("Blad")).asString() + u'/' +
                         t.fieldByName(QStringLiteral("ILOSC")).asString());
    EXPECT_EQ(bledy.value(QStringLiteral("SSprzedaż")), QStringLiteral("DANE POPRAWNE./1"));
    EXPECT_EQ(bledy.value(QStringLiteral("ZSprzedaż")),
              QStringLiteral("Wpis do rejestru zakupu z nazwą rejestru sprzedaży./1"));
    EXPECT_EQ(bledy.value(QStringLiteral("S[BRAK]")), QStringLiteral("Brak rejestru sprzedaży./2"));
    // These two calls reach messages that the planted rows do not produce: a purchase whose
    // register is gone, and a sale in a purchase register. The last argument tells whether the
    // register exists.
    EXPECT_EQ(ZagubioneRejBlad(QStringLiteral("Z"), QString(), false),
              QStringLiteral("Brak rejestru zakupu."));
    EXPECT_EQ(ZagubioneRejBlad(QStringLiteral("S"), QStringLiteral("Z"), true),
              QStringLiteral("Wpis do rejestru sprzedaży z nazwą rejestru zakupu."));

    // The move picks entries by type and by old register. From register 7 it takes sales entries 3
    // and 4.
    EXPECT_EQ(PrzeniesDoRejestru(*year.db, QStringLiteral("S"), 7, 1), 2);
    // Register 1 now holds sales entries as well as purchase entry 2, and only the purchase may
    // move, hence 1.
    EXPECT_EQ(PrzeniesDoRejestru(*year.db, QStringLiteral("Z"), 1, 2), 1);
    KontrolaZagubioneRej(*year.db, t);
    for (t.first(); !t.eof(); t.next())
        EXPECT_EQ(t.fieldByName(QStringLiteral("Blad")).asString(), QStringLiteral("DANE POPRAWNE."));
    // The loop above would also pass on an empty table, so the count matters: one group of three
    // sales and one of a single purchase. It also shows that the second call replaced the table's
    // earlier three groups.
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(KontrolaDanychTest, PostingTotalsAreSummedAndRepairedRowsRoundedAndTrimmed)
{
    dok(1, "1/24");
    dekret(1, 1, " 201-1 ", "700-1", 10.004);
    dekret(2, 1, "201-1", "", 5);
    dekret(3, 1, "", "700-1", 2.5);
    dekret(4, 1, "201-1", "700-1", 1);
    const TSumyDekretow sumy = SumyDekretow(*year.db);
    // Wn adds the postings that have a Wn account: 10.004 + 5 + 1 = 16.004. Ma takes 10.004 + 2.5
    // + 1 = 13.504. The totals keep the fraction, which the repair then removes.
    EXPECT_NEAR(double(sumy.Wn), 16.004, 1e-9);
    EXPECT_NEAR(double(sumy.Ma), 13.504, 1e-9);
    EXPECT_EQ(
        SumyDekretowTekst({16, 13.5}),
        QStringLiteral("Kwota zaksięgowana po stronie WN: 16,00\r\nKwota zaksięgowana po stronie MA: 13,50"));
    // Only posting 1 needs mending. Its padded account and its 10.004 are corrected in the same
    // row, so they count once.
    EXPECT_EQ(NaprawSumyDekretow(*year.db), 1);
    EXPECT_EQ(
        year.value(QStringLiteral("SELECT KONTOWN || '|' || KWOTA FROM R00032QZ WHERE ID = 1")).toString(),
        QStringLiteral("201-1|10.0"));
    // A second run finds nothing to change, so the repair counts only rows that really differ.
    EXPECT_EQ(NaprawSumyDekretow(*year.db), 0);
}

TEST_F(KontrolaDanychTest, OldVatRatesAfterMay2004AreMappedToTheNewSet)
{
    dok(1, "1/24");
    dok(2, "2/04");
    vat(1, 1, "S", 100, 22, 1, "2004-05-01 00:00:00", 0);
    vat(2, 1, "S", 100, 7, 4, "2004-06-01 00:00:00", 1);
    // Document 2 itself carries the helper's 2024 date, so this entry can stay out only if the
    // limit is tested on the entry's own date. 1 May 2004 is already on the new side.
    vat(3, 2, "S", 100, 22, 1, "2004-04-30 00:00:00", 0); // before: stays
    EXPECT_EQ(rows(kkNaprawaStawek), 1);
    // The check listed one row, but the repair counts single changes: rate 1 to 101, rate 4 to
    // 104, and the kind of entry 1, which was 0.
    EXPECT_EQ(NaprawaStawek(*year.db), 3); // two rate rows and one kind
    EXPECT_EQ(rows(kkNaprawaStawek), 0);
    // Read in the order of rate rows 10, 20 and 30, so the last value shows that the April entry
    // kept its old rate.
    EXPECT_EQ(
        year.value(QStringLiteral(
                       "SELECT group_concat(IDSTAWKI) FROM (SELECT IDSTAWKI FROM R00031QZ ORDER BY ID)"))
            .toString(),
        QStringLiteral("101,104,1"));
    // The one entry still of kind 0 is number 3. Entry 1 had the same kind and has been changed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM R00030QZ WHERE RODZAJ = 0"), 1);
}

TEST_F(KontrolaDanychTest, SettlementLinksOfPostingsBetweenResultAccountsAreCleared)
{
    dok(1, "1/24");
    rozrach(1, "201-1", 10);
    dekret(1, 1, "402", "700-1", 10, 1); // between two result accounts: cleared
    dekret(2, 1, "201-1", "700-1", 10, 1);
    // One settlement account on either side is enough to keep the link: here it is on Ma, in
    // posting 2 on Wn.
    dekret(3, 1, "402", "201-2", 10, 1);
    dekret(4, 1, "402", "700-1", 10, 0);
    const TPowiazaniaRozrach wynik = NaprawPowiazaniaRozrach(*year.db);
    // The total of 3 covers postings that carry a link. Posting 4 has link 0 and is not among
    // them.
    EXPECT_EQ(PowiazaniaRozrachTekst(wynik), QStringLiteral("Naprawiono dekretów: 1 z 3"));
    // The cleared link becomes NULL and not 0.
    EXPECT_TRUE(year.value(QStringLiteral("SELECT IDROZR FROM R00032QZ WHERE ID = 1")).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM R00032QZ WHERE IDROZR = 1"), 2);

    // A stop before the first row changes nothing.
    year.exec(QStringLiteral("UPDATE R00032QZ SET IDROZR = 1 WHERE ID = 1"));
    EXPECT_EQ(NaprawPowiazaniaRozrach(*year.db, [](int, int, const QString&) { return false; }).Naprawione,
              0);
    // Postings 2 and 3 kept their links and posting 1 has just had its link put back, so 3 means
    // that the stopped run cleared none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM R00032QZ WHERE IDROZR = 1"), 3);
}

TEST_F(KontrolaDanychTest, VatPostedIsComparedWithTheRegisterPerDocument)
{
    TKontaVat konta;
    konta.Rozliczen = {QStringLiteral("221"), QStringLiteral("222"), QStringLiteral("223"),
                       QStringLiteral("224")};
    konta.Nieodliczane = {QStringLiteral("402")};
    dok(1, "zgodny");
    vat(1, 1, "S", 100, 23);
    dekret(1, 1, "201-1", "700-1", 100);
    dekret(2, 1, "201-1", "221-1", 23); // a sub-account of a VAT account
    dok(2, "niezgodny");
    vat(2, 2, "S", 100, 23);
    // One grosz short of the 23.00 in the register is already a disagreement.
    dekret(3, 2, "201-1", "221", 22.99);
    dok(3, "samvat", "T"); // VAT-only documents are not checked
    vat(3, 3, "S", 100, 23);
    dok(4, "nieodliczony"); // a non-deductible purchase: its net counts as VAT
    // Kind 5 makes this the non-deductible case. The register side becomes 10 + 40 = 50, matched
    // by 10 on 221 and 40 on 402.
    vat(4, 4, "Z", 40, 10, 101, "2024-03-01 00:00:00", 5);
    dekret(4, 4, "221", "201-1", 10);
    dekret(5, 4, "402", "201-1", 40);
    dok(5, "bez VAT");
    dekret(6, 5, "201-1", "700-1", 5);

    db::MemTable t;
    const auto listed = [&] {
        QStringList numery;
        for (t.first(); !t.eof(); t.next())
            numery << t.fieldByName(QStringLiteral("NUMER")).asString();
        return numery.join(u',');
    };
    int kroki = 0;
    KontrolaNiezgodVat(*year.db, konta, t, [&](int, int razem, const QString&) {
        // Documents 1, 2, 4 and 5 make up the total. The VAT-only document 3 is left out before
        // counting, while document 5 is counted although it has no VAT entry.
        EXPECT_EQ(razem, 4);
        ++kroki;
        return true;
    });
    EXPECT_EQ(kroki, 4);
    EXPECT_EQ(listed(), QStringLiteral("niezgodny"));

    // Without the non-deductible rule the net sum stays out, the postings still count.
    konta.BezOdliczen = false;
    // For document 4 the register side falls to 10 while the postings still give 50, so it joins
    // the list.
    KontrolaNiezgodVat(*year.db, konta, t);
    EXPECT_EQ(listed(), QStringLiteral("niezgodny,nieodliczony"));

    // The re-check after an edit looks at the four VAT accounts only.
    EXPECT_TRUE(CheckDokumentVat(*year.db, konta, 1));
    EXPECT_FALSE(CheckDokumentVat(*year.db, konta, 2));
    year.exec(QStringLiteral("UPDATE R00032QZ SET KWOTA = 23 WHERE ID = 3"));
    EXPECT_TRUE(CheckDokumentVat(*year.db, konta, 2));
}

TEST_F(KontrolaDanychTest, AccountsOutsideTheStatementsAreFoundThroughTheFamilyAndAssignedWnEqualsMa)
{
    year.exec(
        QStringLiteral("INSERT INTO R00003QZ (ID, IDPARENT, WERSJA) VALUES (300, -1, 1), (301, -1, 2)"));
    year.exec(QStringLiteral("INSERT INTO R00022QZ (ID, IDPARENT, TYP) VALUES (500, -1, '5')"));
    // 201 on both sides through its parent's assignment; 201-x inherit it.
    year.exec(QStringLiteral("INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP) VALUES (1, 300, 1, 'W'), "
                             "(2, 300, 1, 'M'), (3, 301, 7, 'W')")); // version 2 does not count
    // 700-1 assigned on Wn only: the parent 700 gets Wn through its child, Ma stays open.
    year.exec(QStringLiteral("INSERT INTO R00023QZ (ID, IDRW, IDKONTO, TYP) VALUES (1, 500, 6, 'W')"));
    dok(1, "1/24");
    dekret(1, 1, "201-1", "700-1", 10);
    // The assignments above were given ids by hand, up to 3 in one table and 1 in the other. The
    // counters have to match, or a new assignment could be given an id already in use.
    year.exec(QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (1, 3), (2, 1)")); // the id counters

    db::MemTable t;
    TKontrolaBilansu k = KontrolaNiepowBilans(*year.db, 1, QStringLiteral("5"), t);
    EXPECT_TRUE(k.Komunikat.isEmpty());
    QStringList listed;
    // Each account is written as number:Wn/Ma/used/kind. Account 700 reads as used through the
    // posting on its sub-account 700-1, although nothing is posted on 700 itself.
    for (t.first(); !t.eof(); t.next())
        listed << t.fieldByName(QStringLiteral("NUMER")).asString() + u':' +
                      t.fieldByName(QStringLiteral("JestWN")).asString() + u'/' +
                      t.fieldByName(QStringLiteral("JestMA")).asString() + u'/' +
                      t.fieldByName(QStringLiteral("Uzywane")).asString() + u'/' +
                      t.fieldByName(QStringLiteral("RODZAJ")).displayText();
    // 402 and 221 with 221-1 have nothing; 990 is off-balance and not read.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("221:brak/brak/nie/bilansowe"),
                                   QStringLiteral("221-1:brak/brak/nie/bilansowe"),
                                   QStringLiteral("402:brak/brak/nie/wynikowe"),
                                   QStringLiteral("700:jest/brak/tak/wynikowe"),
                                   QStringLiteral("700-1:jest/brak/tak/wynikowe")}));

    // Needs both the table and the result of the check just run, so the check has to come first.
    EXPECT_EQ(PrzypiszWnMa(*year.db, t, k), 1); // 700-1's Ma to position 500; 700's Wn is only through it
    EXPECT_EQ(year.value(QStringLiteral(
                             "SELECT IDRW || TYP || KONTO FROM R00023QZ WHERE IDKONTO = 6 AND TYP = 'M'"))
                  .toString(),
              QStringLiteral("500M700-1"));
    k = KontrolaNiepowBilans(*year.db, 1, QStringLiteral("5"), t);
    // Giving 700-1 its Ma also completes its parent 700, so both leave the list. What remains is
    // 221, 221-1 and 402, which have no side to copy from.
    EXPECT_EQ(t.recordCount(), 3);

    year.exec(QStringLiteral("DELETE FROM R00013QZ"));
    // An empty chart has no unassigned accounts either, so it is reported by a message; an empty
    // list alone would look like a good result.
    EXPECT_EQ(KontrolaNiepowBilans(*year.db, 1, QStringLiteral("5"), t).Komunikat,
              QStringLiteral("Plan kont jest pusty. Nie można przeprowadzić kontroli."));
}

} // namespace
