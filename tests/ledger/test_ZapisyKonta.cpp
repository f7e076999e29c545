// The account entries' engine: the postings of an account's family with their
// amounts by side, the opening balance, the entries filter, and the dictionary
// description of an account.
#include "LedgerEntriesFixture.h"
#include "ledger/ZapisyKonta.h"
#include "platform/db/Field.h"

using zotest::LedgerEntriesTest;

namespace {

// Reads literals as UTF-8, so Polish letters such as those of 'Leśna' compare equal to the
// database's text.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// "KONTOWN/KONTOMA wn=KWOTAWN ma=KWOTAMA kor=KontoKor idks=text" per row.
QStringList rows(db::Query& q)
{
    // The amounts go through displayText, so an empty side prints as nothing rather than as 0,00.
    // The walk starts from first() and leaves the query at its end.
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringLiteral("%1/%2 wn=%3 ma=%4 kor=%5 idks=%6")
                   .arg(q.fieldByName(u("KONTOWN")).asString(), q.fieldByName(u("KONTOMA")).asString(),
                        q.fieldByName(u("KWOTAWN")).displayText().trimmed(),
                        q.fieldByName(u("KWOTAMA")).displayText().trimmed(),
                        q.fieldByName(u("KontoKor")).asString(), q.fieldByName(u("IDKS")).displayText());
    return out;
}

} // namespace

// Each side of a posting is tested on its own: 2010/201 is listed for its Ma side alone, so its Wn
// amount stays empty, while 201-1/201-2 lies in the family on both sides and shows 50,00 twice.
TEST_F(LedgerEntriesTest, ZapisyKontaListTheFamilyWithTheAmountsByItsSides)
{
    post(d(2024, 1, 5), u("201-1"), u("202"), 100);
    post(d(2024, 2, 5), u("2010"), u("201"), 7);
    post(d(2024, 3, 5), u("201-1"), u("201-2"), 50);
    post(d(2024, 3, 6), u("300"), u("400"), 1);             // not the account
    post(d(2024, 4, 1), u("201-1-3"), u("300"), 2, 0, "N"); // not posted
    post(d(2024, 5, 1), u("201"), u("300"), 3);             // after the last day
    exec(rok(), u("update R00032QZ set IDKS = 12 where ID = 1"));

    db::Query q;
    QString konto = u("201");
    // The fields are added once and take the account through the callback. The lambda captures
    // konto by reference, so a later change of konto reaches the calculated amounts without adding
    // the fields again.
    AddZapisyKontaFields(q, [&konto] { return konto; });
    PrepareZapisyKonta(q, konto, d(2024, 4, 30), false);
    q.open();
    EXPECT_EQ(rows(q), (QStringList{u("201-1/202 wn=100,00 ma= kor=202 idks=12"),
                                    u("2010/201 wn= ma=7,00 kor=2010 idks="),
                                    u("201-1/201-2 wn=50,00 ma=50,00 kor=201-2 idks="),
                                    u("201-1-3/300 wn=2,00 ma= kor=300 idks=")}));

    // Only posted documents; another account of the same query.
    PrepareZapisyKonta(q, konto, d(2024, 4, 30), true);
    // Three of the four rows remain: the document of 201-1-3/300 is marked "N".
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    // konto changes before the query is prepared again, so the rows and the amounts speak of the
    // same account. For 201-1 the posting 201-1/201-2 keeps its Wn amount but loses the Ma one, as
    // 201-2 is a sibling and not a sub-account.
    konto = u("201-1");
    PrepareZapisyKonta(q, konto, d(2024, 12, 31), false);
    q.open();
    EXPECT_EQ(rows(q).value(1), u("201-1/201-2 wn=50,00 ma= kor=201-2 idks="));
}

// The symbol K'1 carries a quote, so a filter that pasted it into a condition as text would break.
// Both PK postings have the family of 201 on Ma: 202/201 plainly, and 2010/201-1 because 2010
// merely begins with the same digits.
TEST_F(LedgerEntriesTest, ZapisyKontaEntriesFilterKeepsSymbolsAsValues)
{
    addSymbol(u("K'1"));
    addZapis(addDok(d(2024, 1, 5), u("K'1")), u("201"), u("202"), 1);
    addZapis(addDok(d(2024, 1, 6), u("PK")), u("202"), u("201"), 2);
    addZapis(addDok(d(2024, 1, 7), u("PK")), u("2010"), u("201-1"), 3); // 2010 is not on 201's Wn side
    db::Query q;
    AddZapisyKontaFields(q, [] { return u("201"); });
    PrepareZapisyKonta(q, u("201"), d(2024, 12, 31), false);
    q.open();
    // Filters row by row over the open query, so each filter is tried on the same rows without
    // reopening it.
    auto passing = [&](const TFiltrZapisow& f) {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            if (FiltrZapisowPasses(f, u("201"), q)) out << q.fieldByName(u("SYMBOL")).asString();
        return out;
    };
    EXPECT_EQ(passing({}), (QStringList{u("K'1"), u("PK"), u("PK")}));
    EXPECT_EQ(passing({u("K'1"), QChar(u' ')}), QStringList{u("K'1")});
    EXPECT_EQ(passing({QString(), QChar(u'W')}), QStringList{u("K'1")});
    EXPECT_EQ(passing({QString(), QChar(u'M')}), (QStringList{u("PK"), u("PK")}));
    // Symbol and side must both hold: PK alone passes two rows and W alone one, but no PK row has
    // the account on Wn.
    EXPECT_EQ(passing({u("PK"), QChar(u'W')}), QStringList());
}

TEST_F(LedgerEntriesTest, ZapisyKontaOpeningBalanceSumsTheFamilyOnlyWhenApproved)
{
    const int k201 = addKonto(u("201"));
    const int k2011 = addKonto(u("201-1"));
    const int k2010 = addKonto(u("2010"));
    addBO(k201, 10, 0);
    addBO(k2011, 0, 40, 1, 5);
    addBO(k2010, 500, 0);
    // The family's sides are summed and then netted: 10 Wn of 201 against 40 Ma of 201-1 leaves 30
    // Ma, and 1 against 5 in currency leaves 4. The 500 of 2010 stays out.
    TBilansOtwarcia bo = ReadBilansOtwarciaKonta(rok(), u("201"), true);
    EXPECT_EQ(bo.Wn, 0);
    EXPECT_EQ(bo.Ma, 30);
    EXPECT_EQ(bo.WalWn, 0);
    EXPECT_EQ(bo.WalMa, 4);
    bo = ReadBilansOtwarciaKonta(rok(), u("201"), false);
    EXPECT_EQ(bo.Ma, 0);

    EXPECT_FALSE(BilansOtwarciaZatwierdzony());
    setRokParam(u("BILANS_ZATW"), u("T"));
    // The refresh follows the write, so that tblParams can show the new value to the check.
    DM->tblParams.refresh();
    EXPECT_TRUE(BilansOtwarciaZatwierdzony());
}

TEST_F(LedgerEntriesTest, KartotekaOpisDescribesTheDictionaryEntryOfTheAccount)
{
    // The account has to exist before the update, which otherwise matches no row. The pair names a
    // dictionary and the ID of an entry in it.
    auto bind = [&](const QString& numer, int kind, int entry) {
        addKonto(numer);
        exec(rok(), u("update R00013QZ set IDKART = ?, IDKARTPOZ = ? where NUMER = ?"), {kind, entry, numer});
    };
    exec(rok(), u("insert into R00015QZ (NUMER, ID, NAZWAPELNA, ULICA, DOM, KOD, MIEJSCOWOSC, PANSTWO) "
                  "values (1, 7, 'Beta S.A.', 'Polna', '3', '00-950', 'Warszawa', 'Polska')"));
    exec(rok(),
         u("insert into R00015QZ (NUMER, ID, NAZWAPELNA, ULICA, DOM) values (2, 8, 'Gamma', 'Leśna', '1')"));
    exec(rok(), u("insert into R00015QZ (NUMER, ID, NAZWAPELNA, ULICA, DOM, KOD, MIEJSCOWOSC) "
                  "values (3, 10, 'Transbud', 'Kolejowa', '12', '26-600', 'Radom')"));
    exec(rok(),
         u("insert into R00018QZ (ID, NUMER, IMIEPIERWSZE, IMIEDRUGIE, NAZWISKO, NIP, MIEJSCEURODZENIA, "
           "DZIAL) values (3, 1, 'Anna', 'Maria', 'Nowak', '123', 'Kraków', 4)"));
    exec(rok(), u("insert into R00029QZ (ID, NUMER, NAZWA, ULICA, DOM, KODPOCZTOWY, MIASTO) "
                  "values (4, 1, 'US Mokotów', 'Wałbrzyska', '3', '02-739', 'Warszawa')"));
    exec(rok(), u("insert into R00001QZ (ID, NUMER, NAZWA, ODDZIAL) values (5, 1, 'Bank', 'O/Kraków')"));
    exec(rok(), u("insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI, UWAGI) values (6, 1, 1, "
                  "'Auto', 'WX 1')"));
    exec(DMG->dbGlobal, u("insert into D00008QZ (ID, NUMER, IMIEPIERWSZE, NAZWISKO, ULICA, DOM, LOKAL, "
                          "KODPOCZTOWY, MIEJSCOWOSC, KRAJ) values (9, 1, 'Jan', 'Kos', 'Długa', '5', '2', "
                          "'30-001', 'Kraków', 'Polska')"));
    // The kind picks the table and the entry is its ID, not its NUMER: 1 reads R00015QZ, 2
    // R00018QZ, 3 D00008QZ of the global database, 5 R00029QZ, 6 R00001QZ and 7 R00012QZ.
    bind(u("201"), 1, 7);
    bind(u("202"), 1, 8);
    bind(u("230"), 2, 3);
    bind(u("231"), 3, 9);
    bind(u("222"), 5, 4);
    bind(u("131"), 6, 5);
    bind(u("240"), 7, 6);
    bind(u("203"), 1, 10);
    bind(u("241"), 1, 99); // an entry that is gone
    addKonto(u("100"));

    const struct
    {
        const char* konto;
        const char* lines;
    } cases[] = {
        {"201", "Beta S.A.|Polna 3|00-950 Warszawa, Polska"},
        {"202", "Gamma|Leśna 1|"},                    // no town, code or country: no third line
        {"203", "Transbud|Kolejowa 12|26-600 Radom"}, // no country: no comma after the town
        {"230", "Anna Maria Nowak|123 Kraków|4"},
        {"231", "Jan Kos|Długa 5 lok. 2|30-001 Kraków, Polska"},
        {"222", "US Mokotów|Wałbrzyska 3|02-739 Warszawa"},
        {"131", "Bank|O/Kraków|"}, // " ,  ": no third line
        {"240", "Auto|WX 1|"},
        {"241", "||"},
        {"100", "||"},
        {"999", "||"},
    };
    for (const auto& c : cases) {
        // The first line starts as "x" to prove that the call clears it: accounts 241, 100 and 999
        // must give three empty lines, not leave the caller's old text.
        QString l1 = u("x"), l2, l3;
        GetKartotekaOpis(l1, l2, l3, u(c.konto));
        EXPECT_EQ(l1 + u'|' + l2 + u'|' + l3, u(c.lines)) << c.konto;
    }
}
