// The XML import: the round trip into an empty year, the merges and their
// conflicts, the documents refused and why, the matching of allocations, and a
// document that fails half-way leaving nothing of it.
#include "XmlWymianaFixture.h"
#include "platform/sys/Dates.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// What a document must keep across the trip, ids aside: header, postings with
// their settlement items, VAT entries with rates by name, allocations by their
// items, and the turnover of every account.
QStringList tresc(db::Database& d)
{
    // The result is a flat list of tagged lines: D for a header, Z and V indented beneath it, then
    // R and O for the whole book. Ids never get into a line, because the target database gives its
    // own.
    QStringList out;
    // Sorting by symbol and number instead of ID gives two databases the same order even when
    // their documents were inserted in a different one. ID is selected as column 0 only to bind
    // the queries below, so the header loop starts at column 1.
    db::Statement dok(
        d.connection(),
        QStringLiteral("select ID, SYMBOL, NUMER, NUMERLICZBA, NUMERDOW, DATAKS, DATAOPERACJI, DATAWPR, "
                       "DATADOWODU, KODDEKR, NIP, NAZWASKROCONA, MIEJSCOWOSC from R00006QZ "
                       "order by SYMBOL, NUMER"));
    while (dok.step()) {
        QStringList head;
        for (int i = 1; i < dok.columnCount(); ++i)
            head << dok.value(i).toString();
        out << QStringLiteral("D ") + head.join(u'|');
        const qint64 id = dok.int64(0);
        // The left join keeps postings that have no settlement item; an inner join would drop them
        // from both sides of the comparison and hide their loss. Here ID only sorts, so the order
        // of postings within a document is part of what is compared.
        for (const QString& r :
             rows(d,
                  QStringLiteral(
                      "select z.KONTOWN, z.KONTOMA, z.KWOTA, z.KWOTAWAL, z.KODWAL, z.OPIS, r.STRONA, "
                      "r.KONTO, r.NUMERDOW, r.KWOTA, r.KWOTAROZL, r.DATAPLATNOSCI, r.OPIS from R00032QZ z "
                      "left join R00020QZ r on r.ID = z.IDROZR where z.IDDOK = ? order by z.ID"),
                  {id}))
            out << QStringLiteral("  Z ") + r;
        // The date 1899-12-30 counts as no sale date, so a book that stores it and one that stores
        // null compare equal. Register and rate are read through their joins by name, type and
        // value, since their ids differ between databases.
        for (const QString& r :
             rows(d,
                  QStringLiteral(
                      "select v.TYP, v.DATAVAT, v.RODZAJ, "
                      "nullif(v.DATA_SPRZEDAZY, '1899-12-30 00:00:00'), g.NAZWA, g.TYP, p.KWOTANETTO, "
                      "p.KWOTAVAT, s.NAZWA, s.WARTOSC from R00030QZ v join R00019QZ g on g.ID = v.IDRODZ "
                      "join R00031QZ p on p.IDVATREJ = v.ID join R00026QZ s on s.ID = p.IDSTAWKI "
                      "where v.IDDOK = ? order by v.ID, p.ID"),
                  {id}))
            out << QStringLiteral("  V ") + r;
    }
    // Each allocation is described by account, document number and side of its two items instead
    // of their ids. The sort uses column positions 2 to 8, which end with the amount, so it does
    // not depend on the order of insertion.
    out << rows(d, QStringLiteral(
                       "select 'R', w.KONTO, w.NUMERDOW, w.STRONA, m.KONTO, m.NUMERDOW, m.STRONA, a.KWOTA, "
                       "a.KWOTAWAL, a.TYP, a.NOTA from R00021QZ a join R00020QZ w on w.ID = a.IDWN "
                       "join R00020QZ m on m.ID = a.IDMA order by 2, 3, 4, 5, 6, 7, 8"));
    // Each posting enters twice, once as debit of KONTOWN and once as credit of KONTOMA. It has to
    // be union all: a plain union would merge two equal postings to one account and understate its
    // turnover.
    out << rows(d, QStringLiteral(
                       "select 'O', k, sum(wn), sum(ma) from (select KONTOWN k, KWOTA wn, 0 ma from R00032QZ "
                       "union all select KONTOMA, 0, KWOTA from R00032QZ) group by k order by k"));
    return out;
}

// Builds the report line expected for one document. With "FV 001/2024", "01-02-2024" and a reason
// as suffix it gives: - dokument "FV 001/2024 z dnia 01-02-2024", followed by the reason.
QString dok(const char* symbolNumer, const char* dzien, const char* suffix)
{
    // The number and day are plain ASCII, so Latin-1 will do for them. The suffix holds Polish
    // letters and has to be decoded as UTF-8, or the comparison with the report would fail.
    return QStringLiteral("- dokument \"%1 z dnia %2\"")
               .arg(QLatin1String(symbolNumer), QLatin1String(dzien)) +
           QString::fromUtf8(suffix);
}

} // namespace

// The books go from src to a file and into rok(), and are then compared by report, by content and
// by links. The same import is run once more at the end to show that repeating it adds no
// documents.
TEST_F(XmlWymianaTest, RoundTripIntoAnEmptyYearKeepsTheBooks)
{
    const Ksiega k = ksiega();
    ASSERT_TRUE(eksport({k.fv1, k.wb1, k.fv2}).Written);
    // The parents of the analytic accounts: the file carries only the accounts posted to.
    konto(rok(), QStringLiteral("201"));
    // An analytic account is not added without its parent: where 201 is absent, as in the merge
    // conflict test, the import reports 201-1 as not added.
    konto(rok(), QStringLiteral("550"), 0, 0, QStringLiteral("W"));

    TImportXML imp;
    const QStringList lines = importAll(imp);
    // The sections run from the dictionaries to the documents that refer to them. Inside the
    // accounts section, a missing card file and its position are reported before the account that
    // links to them. "Wykonano pomyślnie." closes only the documents here, because the other
    // sections each had something to add.
    const QStringList expected = {
        QStringLiteral(" "),
        QStringLiteral("Import dokumentów i kartotek z pliku XML."),
        QStringLiteral(" "),
        QStringLiteral("Import symboli dokumentów."),
        QStringLiteral("- brak symbolu \"FV\" - dodano symbol."),
        QStringLiteral("- brak symbolu \"WB\" - dodano symbol."),
        QStringLiteral(" "),
        QStringLiteral("Import stawek VAT."),
        QStringLiteral("- brak stawki VAT \"ZW-X\" - dodano stawkę."),
        QStringLiteral(" "),
        QStringLiteral("Import oznaczeń rejestrów VAT."),
        QStringLiteral("- brak rejestru VAT \"Sprzedaż krajowa\" - dodano rejestr."),
        QStringLiteral(" "),
        QStringLiteral("Import kont księgowych."),
        QStringLiteral("- kartoteka \"Kontrahenci\" brak pozycji dla konta \"201-1\" - dodano pozycję."),
        QStringLiteral("- brak konta \"201-1\" - dodano konto."),
        QStringLiteral("- brak konta \"700\" - dodano konto."),
        QStringLiteral("- brak konta \"221\" - dodano konto."),
        QStringLiteral("- brak konta \"130\" - dodano konto."),
        QStringLiteral("- brak kartoteki dodatkowej \"Projekty\" - dodano kartotekę."),
        QStringLiteral("- kartoteka \"Projekty\" brak pozycji dla konta \"550-9\" - dodano pozycję."),
        QStringLiteral("- brak konta \"550-9\" - dodano konto."),
        QStringLiteral(" "),
        QStringLiteral("Import dokumentów."),
        QStringLiteral("Wykonano pomyślnie."),
    };
    // The whole list is compared, so an extra line, a missing one or a changed order fails the
    // test, not just a wrong text.
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    EXPECT_EQ(tresc(rok()), tresc(*src));
    EXPECT_TRUE(bookProblems(rok()).isEmpty()) << bookProblems(rok()).join(u'\n').toStdString();

    // Imported unposted, without journal numbers, markers or the kind of proof.
    EXPECT_EQ(
        count(rok(), QStringLiteral("select count(*) from R00006QZ where ZAKS = 'N' and TYP_DOK is null")),
        3);
    EXPECT_EQ(count(rok(), QStringLiteral(
                               "select count(*) from R00032QZ where IDKS is null and ID_ZNACZNIKA is null")),
              4);
    // The accounts keep their dictionary links, to the rows made here.
    EXPECT_EQ(
        value(rok(), QStringLiteral("select k.NUMER from R00013QZ a join R00015QZ k on k.ID = a.IDKARTPOZ "
                                    "where a.NUMER = '201-1' and a.IDKART = 1"))
            .toInt(),
        7);
    // The link takes two steps, from the account to the position and from there to the card file.
    // Reading the name at the far end shows that both ids were translated to rows of this
    // database.
    EXPECT_EQ(
        value(rok(), QStringLiteral("select n.NAZWA from R00013QZ a join R00012QZ p on p.ID = a.IDKARTPOZ "
                                    "join R00011QZ n on n.ID = p.IDINNEKART where a.NUMER = '550-9'"))
            .toString(),
        QStringLiteral("Projekty"));
    // The year's own rate got an id of this year, not the file's.
    EXPECT_NE(value(rok(), QStringLiteral("select ID from R00026QZ where POZDEKL = 'K_10'")).toInt(), 50);

    // A second pass finds every dictionary row and refuses the documents already in.
    TRaportWymiany again;
    // The object keeps the loaded file, so Import can run again without LoadFile. The fresh report
    // holds the lines of this pass alone.
    imp.Import(again);
    const QStringList second = again.PlainLines();
    // Four success lines stand for the four dictionary sections: symbols, rates, registers and
    // accounts. The documents section has none, as its documents are refused.
    EXPECT_EQ(second.count(QStringLiteral("Wykonano pomyślnie.")), 4);
    EXPECT_TRUE(second.contains(dok("FV 001/2024", "01-02-2024", " - istnieje dokument o tym numerze.")));
    EXPECT_TRUE(second.contains(dok("WB 001/2024", "10-02-2024", " - istnieje dokument o tym numerze.")));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 3);
}

// The target is filled beforehand with rows that share a key with the file but differ in some
// field. Each difference should give its own line, and the documents built on those rows should
// stay out.
TEST_F(XmlWymianaTest, MergeConflictsAreReportedAndTheirRowsExcluded)
{
    const Ksiega k = ksiega();
    ASSERT_TRUE(eksport({k.fv1, k.wb1, k.fv2}).Written);
    symbol(rok(), QStringLiteral("FV"), QStringLiteral("#/$$"));
    // This one row differs from the file's WB in three respects, and three lines are expected
    // below, so the comparison must not stop at the first difference.
    exec(rok(),
         QStringLiteral("insert into R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
                        "NUMERNARAST, ZBIORCZE) values (90, 'WB', 'Bank', 5, '###/$$$$', 'R', 'R', 'T')"));
    // This makes the 23% rate collide by value, while the next line does the same for ZW-X with a
    // row of its own.
    exec(rok(), QStringLiteral("update R00026QZ set WARTOSC = 22 where ID = 109"));
    stawka(rok(), 60, QStringLiteral("ZW-X"), 5, QStringLiteral("K_10"));
    // The file has this register with type S, so type Z makes it collide.
    rejestr(rok(), QStringLiteral("Sprzedaż krajowa"), QStringLiteral("Z"));
    konto(rok(), QStringLiteral("700"), 0, 0, QStringLiteral("B"));
    konto(rok(), QStringLiteral("221"), 0, 0, QStringLiteral("B"), QStringLiteral("D"));
    konto(rok(), QStringLiteral("130"));
    // Two differences on one account, currency and VAT mark, again expected as two lines. Account
    // 201 is deliberately not created, which gives the last line of the list below.
    exec(rok(), QStringLiteral("update R00013QZ set WALUTA = 'EUR', VAT = 'T' where NUMER = '130'"));
    const QString before = locationSnapshot(rok(), {QStringLiteral("R00016QZ")});

    TImportXML imp;
    const QStringList lines = importAll(imp);
    // A count of exactly 1 also catches a conflict reported twice, which a contains check would
    // let through.
    for (const char* l : {
             "- symbol \"FV\" - inna maska dokumentu [błąd].",
             "- symbol \"WB\" - inny numer startowy [błąd].",
             "- symbol \"WB\" - inny sposób numeracji [błąd].",
             "- symbol \"WB\" - inne oznaczenie dla \"Zbiorcze\" [błąd].",
             "- stawka VAT \"23%\" - inna wartość procentowa [błąd].",
             "- stawka VAT \"ZW-X\" - inna wartość procentowa [błąd].",
             "- rejestr VAT \"Sprzedaż krajowa\" - inny typ rejestru (zakup/sprzedaż) [błąd].",
             "- konto \"700\" - inny rodzaj konta [błąd].",
             "- konto \"221\" - inny typ konta [błąd].",
             "- konto \"130\" - inna waluta konta [błąd].",
             "- konto \"130\" - inne oznaczenie \"VAT\" [błąd].",
             "- brak konta \"201-1\" - nie dodano konta [Nie znaleziono konta nadrzędnego dla konta 201-1!].",
         })
        EXPECT_EQ(lines.count(QString::fromUtf8(l)), 1) << l << "\n" << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(dok("FV 001/2024", "01-02-2024", " - dane symbolu nie są zgodne.")));
    EXPECT_TRUE(lines.contains(dok("FV 002/2024", "15-02-2024", " - dane symbolu nie są zgodne.")));
    EXPECT_TRUE(lines.contains(dok("WB 001/2024", "10-02-2024", " - dane symbolu nie są zgodne.")));
    // indexOf finds the first success line. Every dictionary section has a conflict here, so the
    // only place left for such a line would be after the documents heading.
    EXPECT_FALSE(lines.contains(QStringLiteral("Wykonano pomyślnie.")) &&
                 lines.indexOf(QStringLiteral("Wykonano pomyślnie.")) >
                     lines.indexOf(QStringLiteral("Import dokumentów.")));
    // No document came in; of the dictionaries only what did not collide.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 0);
    EXPECT_NE(locationSnapshot(rok(), {QStringLiteral("R00016QZ")}), before);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00013QZ where NUMER = '201-1'")), 0);
}

// No symbols are made in the target, so they are added without conflict and the refusals come from
// accounts, registers and rates instead. The second half repairs the target step by step and
// imports again.
TEST_F(XmlWymianaTest, DocumentsOnExcludedRowsAreRefusedNamingEveryOffendingRow)
{
    const Ksiega k = ksiega();
    ASSERT_TRUE(eksport({k.fv1, k.wb1, k.fv2}).Written);
    konto(rok(), QStringLiteral("201"));
    konto(rok(), QStringLiteral("550"), 0, 0, QStringLiteral("W"));
    konto(rok(), QStringLiteral("700"), 0, 0, QStringLiteral("W"));
    // Having a child account turns 700 into a parent, and postings to a parent are refused even
    // though 700 itself may match the file.
    konto(rok(), QStringLiteral("700-1"), 0, 0, QStringLiteral("W"));
    konto(rok(), QStringLiteral("130"));
    exec(rok(), QStringLiteral("update R00013QZ set WALUTA = 'EUR' where NUMER = '130'"));
    rejestr(rok(), QStringLiteral("Sprzedaż krajowa"), QStringLiteral("Z"));

    TImportXML imp;
    QStringList lines = importAll(imp);
    // FV 001/2024 must get two lines, one for the account and one for the register. The check
    // therefore has to go through all its rows before refusing the document.
    EXPECT_TRUE(lines.contains(
        dok("FV 001/2024", "01-02-2024", " - dekretacja na koncie posiadającym analityki (700).")));
    EXPECT_TRUE(lines.contains(
        dok("FV 001/2024", "01-02-2024", " - wpis do wykluczonego rejestru VAT (Sprzedaż krajowa).")));
    EXPECT_TRUE(
        lines.contains(dok("WB 001/2024", "10-02-2024", " - dekretacja na wykluczonym koncie (130).")));
    EXPECT_TRUE(lines.contains(
        dok("FV 002/2024", "15-02-2024", " - dekretacja na koncie posiadającym analityki (700).")));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 0);
    // Settlement items are counted too, since a refused document must not leave its items behind.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ")), 0);

    // A rate that collides refuses the entry's document, named by the rate.
    exec(rok(), QStringLiteral("delete from R00013QZ where NUMER = '700-1'"));
    // With 700-1 deleted and the currency back to PLN, accounts 700 and 130 can be used again. The
    // next line does the same for the register.
    exec(rok(), QStringLiteral("update R00013QZ set WALUTA = 'PLN' where NUMER = '130'"));
    exec(rok(), QStringLiteral("update R00019QZ set TYP = 'S'"));
    // The first pass already added this rate to the target, so it can now be changed there to
    // collide with the file.
    exec(rok(), QStringLiteral("update R00026QZ set WARTOSC = 5 where POZDEKL = 'K_10'"));
    TRaportWymiany raport;
    // The dictionaries are compared afresh on each Import: rows excluded in the first pass are
    // accepted now, and the rate accepted then is excluded.
    imp.Import(raport);
    lines = raport.PlainLines();
    EXPECT_TRUE(lines.contains(dok("FV 001/2024", "01-02-2024", " - użycie wykluczonej stawki VAT (ZW-X).")));
    // Only FV 001/2024 has VAT entries, so the excluded rate stops that document alone. The
    // payment WB 001/2024 comes in without the invoice it settles, and the books must still be
    // consistent.
    EXPECT_EQ(rows(rok(), QStringLiteral("select SYMBOL || NUMER from R00006QZ order by 1")),
              QStringList({QStringLiteral("FV002/2024"), QStringLiteral("WB001/2024")}));
    EXPECT_TRUE(bookProblems(rok()).isEmpty());
}

// An allocation of 100 has to be spread over two open items of the target that are each too small
// for it.
TEST_F(XmlWymianaTest, AllocationsTakeTheLeastOfTheRemainingAmounts)
{
    db::Database& d = *src;
    symbol(d, QStringLiteral("FV"));
    konto(d, QStringLiteral("202"));
    konto(d, QStringLiteral("300"));
    const int dok1 = dokument(d, QStringLiteral("FV"), 1, QDate(2024, 3, 1), QStringLiteral("Z 7"));
    const int item =
        rozrachunek(d, QStringLiteral("W"), QStringLiteral("202"), QStringLiteral("Z 7"), 100, 0);
    dekret(d, dok1, QStringLiteral("202"), QStringLiteral("300"), 100, item);
    // No posting of the exported document uses this item. The import can find its counterpart only
    // by the account, number and side written in the allocation.
    const int other =
        rozrachunek(d, QStringLiteral("M"), QStringLiteral("202"), QStringLiteral("P 1"), 100, 0);
    rozliczenie(d, item, other, 100);
    ASSERT_TRUE(eksport({dok1}).Written);

    // Two open items of the target books with the counterpart's account, number and side.
    const int c1 =
        rozrachunek(rok(), QStringLiteral("M"), QStringLiteral("202"), QStringLiteral("P 1"), 60, 60);
    // The last two arguments are the amount and what is still open, so this item of 80 can take
    // only 50 more.
    const int c2 =
        rozrachunek(rok(), QStringLiteral("M"), QStringLiteral("202"), QStringLiteral("P 1"), 80, 50);
    // Same account and number but the opposite side: a match that ignored the side would settle
    // this item by mistake.
    rozrachunek(rok(), QStringLiteral("W"), QStringLiteral("202"), QStringLiteral("P 1"), 80, 80);

    TImportXML imp;
    importAll(imp);
    const int nowy = value(rok(), QStringLiteral("select ID from R00020QZ where NUMERDOW = 'Z 7'")).toInt();
    // The new item has 100 open. The first counterpart takes min(100, 60) = 60, which leaves 40,
    // and the second takes min(40, 50) = 40.
    EXPECT_EQ(
        rows(rok(), QStringLiteral("select IDWN, IDMA, KWOTA, TYP, NOTA, IDDEK from R00021QZ order by ID")),
        QStringList({QStringLiteral("%1|%2|60|N|N|0").arg(nowy).arg(c1),
                     QStringLiteral("%1|%2|40|N|N|0").arg(nowy).arg(c2)}));
    // What stays open is 60 - 60 = 0 on the first item, 50 - 40 = 10 on the second and 100 - 60 -
    // 40 = 0 on the new one. The item on the wrong side, whose id is c2 + 1 as the next one
    // inserted, keeps its 80.
    EXPECT_EQ(rows(rok(), QStringLiteral("select ID, KWOTAROZL from R00020QZ order by ID")),
              QStringList({QStringLiteral("%1|0").arg(c1), QStringLiteral("%1|10").arg(c2),
                           QStringLiteral("%1|80").arg(c2 + 1), QStringLiteral("%1|0").arg(nowy)}));
    EXPECT_TRUE(bookProblems(rok()).isEmpty());
}

// Four documents of one symbol, of which three each meet a different reason for refusal and one
// gets in.
TEST_F(XmlWymianaTest, NumbersDaysAndClosedMonthsRefuseDocuments)
{
    db::Database& d = *src;
    symbol(d, QStringLiteral("PK"), QStringLiteral("###/$$$$"), QStringLiteral("T"));
    konto(d, QStringLiteral("400"));
    konto(d, QStringLiteral("490"));
    // In order: a day in the closed month, a day that differs from the one its number has in the
    // target, a day with no obstacle, and a day outside the accounting year.
    const QDate days[] = {QDate(2024, 1, 10), QDate(2024, 1, 20), QDate(2024, 3, 5), QDate(2025, 1, 2)};
    QList<int> ids;
    // The numbers run from 1 to 4 and the amounts from 10 to 13, so the document numbered i + 1
    // has the day days[i].
    for (int i = 0; i < 4; ++i) {
        ids << dokument(d, QStringLiteral("PK"), i + 1, days[i]);
        dekret(d, ids.last(), QStringLiteral("400"), QStringLiteral("490"), 10 + i);
    }
    ASSERT_TRUE(eksport(ids).Written);
    // The collective journal holds number 1 on its day and number 2 on another one.
    symbol(rok(), QStringLiteral("PK"), QStringLiteral("###/$$$$"), QStringLiteral("T"));
    // Number 1 is taken on the same day as in the file, so the date mismatch does not apply to it
    // and the closed month is the reason expected below. Number 2 is on the 21st here and on the
    // 20th in the file.
    dokument(rok(), QStringLiteral("PK"), 1, QDate(2024, 1, 10));
    dokument(rok(), QStringLiteral("PK"), 2, QDate(2024, 1, 21));
    // January is closed for documents.
    setRokParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(sys::dayNumber(QDate(2024, 1, 15))));

    TImportXML imp;
    const QStringList lines = importAll(imp);
    EXPECT_TRUE(
        lines.contains(dok("PK 002/2024", "20-01-2024",
                           " - istnieją dokumenty o tym numerze i symbolu, ale innej dacie księgowania.")));
    EXPECT_TRUE(
        lines.contains(dok("PK 001/2024", "10-01-2024", " - data księgowania z zamkniętego miesiąca.")));
    EXPECT_TRUE(
        lines.contains(dok("PK 004/2024", "02-01-2025", " - data księgowania spoza roku obrachunkowego.")));
    // The ZAKS = 'N' filter picks out the imported document; the two documents put in the target
    // by hand do not show up in the result.
    EXPECT_EQ(rows(rok(), QStringLiteral("select NUMER from R00006QZ where ZAKS = 'N'")),
              QStringList({QStringLiteral("003/2024")}));
}

// The payment is imported again and again while its writes are made to fail. Each failed attempt
// must be undone in full, or its remains would show in the final tables.
TEST_F(XmlWymianaTest, ADocumentThatFailsHalfWayLeavesNothing)
{
    const Ksiega k = ksiega();
    ASSERT_TRUE(eksport({k.fv1, k.wb1}).Written);
    konto(rok(), QStringLiteral("201"));
    {
        // The dictionaries and the invoice come in first; the payment's write is swept.
        ASSERT_TRUE(SyncIdCounters(rok()));
        TImportXML first;
        ASSERT_EQ(first.LoadFile(path), TImportXmlLoad::Loaded);
        // Marked chooses the documents to import by their id in the file, which is the source's id
        // and not one from the target.
        first.Marked.insert(k.fv1);
        TRaportWymiany raport;
        first.Import(raport);
        ASSERT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 1);
    }
    // Each attempt loads the file into a new object, so nothing held in memory carries over from a
    // failed one. Success means two documents: the invoice that is already there and the payment.
    const int failures = sweepWriteFaults(rok(), [&] {
        TImportXML imp;
        if (imp.LoadFile(path) != TImportXmlLoad::Loaded) return false;
        imp.Marked.insert(k.wb1);
        TRaportWymiany raport;
        imp.Import(raport);
        return count(rok(), QStringLiteral("select count(*) from R00006QZ")) == 2;
    });
    // More than three failures show that the payment takes several writes, so the sweep really
    // interrupts it part of the way through.
    EXPECT_GT(failures, 3);
    // The payment met the invoice's item and settled it down to the VAT part.
    EXPECT_EQ(rows(rok(), QStringLiteral("select STRONA, KWOTA, KWOTAROZL from R00020QZ order by ID")),
              QStringList({QStringLiteral("W|1230|230"), QStringLiteral("M|1000|0")}));
    // 1230 - 1000 = 230 stays open on the invoice and nothing on the payment. A single allocation
    // of 1000 shows that no earlier attempt left one behind.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00021QZ where KWOTA = 1000")), 1);
}
