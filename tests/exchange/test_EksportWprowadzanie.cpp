// Posting rows made by hand entered into the year 2024: one document per
// document number, the refusals and what they leave, new accounts with entries
// of every dictionary, the booking date rules, the write-fault sweep, the
// numbering lock of a run, and the run's report.
#include "DokumentFixture.h"
#include "app/DMGServer.h"
#include "app/DataPaths.h"
#include "app/ZoFirm.h"
#include "exchange/EksportBase.h"
#include "exchange/ImportFA.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "support/books/Books.h"

#include <QDir>
#include <gtest/gtest.h>

#include <tuple>

using namespace zotest;

namespace {

// Feeds hand-made posting rows to a TEksportWX engine and checks with SQL what reached the fixture
// year. A test appends rows with row(), import() runs ImportToQZ on them and empties the working
// set, and documents() and text() read back the stored result. One engine lives through a whole
// test, so its counters and report carry over between imports, and a step to run after saving has
// to be registered before the import. The numbering lock is taken only where a test calls
// BeforeExport or Execute; EksportRunTest adds the module folder that Execute needs.
class EksportWprowadzanieTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        DokumentTest::SetUp();
        // These four accounts are the whole chart until a test adds more. 201-1 is the settlement
        // account whose postings open items, and no account 999 exists, which the refusal tests
        // count on. The last test expects exactly four accounts.
        addKonto(QStringLiteral("100"));
        addKonto(QStringLiteral("700"), QStringLiteral("W"));
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
        // The mask turns running number 1 of 2024 into 001/2024. The import numbers its documents
        // under this symbol.
        addSymbol(QStringLiteral("RK"), QStringLiteral("###/$$$$"), QStringLiteral("A"), QStringLiteral("R"), 1);
        e = std::make_unique<TEksportWX>(QStringLiteral("JAN"));
        e->SetSymbol(QStringLiteral("RK"));
    }
    void TearDown() override
    {
        // The engine goes first, so it never outlives the databases that the base fixture takes
        // down.
        e.reset();
        DokumentTest::TearDown();
    }

    // Texts are padded to fixed widths, so the import has to trim them: KP/1 goes in with twelve
    // trailing blanks and is expected back without them. Fill further fields through the returned
    // reference before the next call, since appending may move the rows.
    TWzorRow& row(const QString& numer, const QString& wn, const QString& ma, double kwota,
                  const QDate& data = QDate(2024, 5, 10))
    {
        TWzorRow& r = e->GetWzorData().Append();
        r.NR_DOWODU = numer.leftJustified(16);
        r.KONTO_WN = wn.leftJustified(12);
        r.KONTO_MA = ma.leftJustified(12);
        r.KWOTA = kwota;
        r.DATA_WPROW = r.DATA_DOW = r.DATA_TRANS = data;
        r.OPIS_TRANS = QStringLiteral("Wpłata").leftJustified(30);
        r.KOD_WAL = QStringLiteral("PZL");
        return r;
    }
    QStringList import()
    {
        QString errors;
        e->ImportToQZ(errors);
        // Without this a second import in the same test would enter the old rows again. The
        // engine's counters are not reset here.
        e->GetWzorData().Clear();
        // The engine joins its messages with CRLF into one string. No message is handled apart
        // because split would turn an empty string into a list of one empty entry, which does not
        // equal an empty list.
        return errors.isEmpty() ? QStringList() : errors.split(QStringLiteral("\r\n"));
    }
    qint64 documents() { return count(rok(), QStringLiteral("select count(*) from R00006QZ")); }
    QString text(const QString& sql, const QVariantList& p = {}) { return value(rok(), sql, p).toString(); }

    // A parent whose first sub-account is linked to dictionary Kind.
    void linkedParent(const QString& numer, int kind, int idKartPoz = 0)
    {
        addKonto(numer);
        addKonto(numer + QStringLiteral("-1"));
        // Only the sub-account gets the link, the parent gets none. A later account such as
        // 230-0009 can therefore learn its dictionary only from this sibling.
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = ?, IDKARTPOZ = ? where NUMER = ?"),
             {kind, idKartPoz, QString(numer + QStringLiteral("-1"))});
    }

    std::unique_ptr<TEksportWX> e;
};

} // namespace

TEST_F(EksportWprowadzanieTest, EachDocumentNumberBecomesOneDocumentWithItsPostingsAndSettlements)
{
    // The trailing dash is dropped: the posting is expected on 201-1. KP/2 comes before KP/1 here,
    // yet KP/1 becomes the first document, so the order follows the document numbers and not the
    // rows.
    row(QStringLiteral("KP/2"), QStringLiteral("201-1-"), QStringLiteral("700"), 30);
    row(QStringLiteral("KP/1"), QStringLiteral("100"), QStringLiteral("201-1"), 50);
    row(QStringLiteral("KP/1"), QStringLiteral("100"), QStringLiteral("700"), 0); // kept, but no posting
    // Amounts are stored to the grosz: 20.004 becomes 20.00.
    row(QStringLiteral("KP/2"), QStringLiteral("201-1"), QStringLiteral("700"), 20.004);
    // A row without a document number belongs to no document. Such rows are counted in one message
    // and do not raise Przetworzone.
    row(QString(), QStringLiteral("100"), QStringLiteral("700"), 5);
    // The only row of KP/3 has a zero amount, so the document would have no posting and is refused
    // as a whole.
    row(QStringLiteral("KP/3"), QStringLiteral("100"), QStringLiteral("700"), 0);

    const QStringList errors = import();
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Pozycje bez numeru dowodu (1) nie zostały wprowadzone."),
                                   QStringLiteral("Dokument KP/3: W dokumencie brak jest dekretów.")}));
    EXPECT_EQ(documents(), 2);
    EXPECT_EQ(text(QStringLiteral("select group_concat(NUMERDOW || '|' || NUMER || '|' || SYMBOL || '|' || KODDEKR || "
                                  "'|' || ZAKS || '|' || substr(DATAKS, 1, 10), ' ') from (select * from R00006QZ "
                                  "order by ID)")),
              QStringLiteral("KP/1|001/2024|RK|RWX|N|2024-05-10 KP/2|002/2024|RK|RWX|N|2024-05-10"));
    // KP/1 has two rows but one posting, as its zero row makes none. The two rows of KP/2 stay
    // separate postings although their accounts are the same.
    EXPECT_EQ(text(QStringLiteral("select group_concat(d.NUMERDOW || ':' || coalesce(z.KONTOWN, '') || '/' || "
                                  "coalesce(z.KONTOMA, '') || '=' || z.KWOTA || ':' || z.OPIS, ' ') from (select * "
                                  "from R00032QZ order by ID) z join R00006QZ d on d.ID = z.IDDOK")),
              QStringLiteral("KP/1:100/201-1=50.0:Wpłata KP/2:201-1/700=30.0:Wpłata KP/2:201-1/700=20.0:Wpłata"));
    // The settlement account's postings opened items on their side.
    EXPECT_EQ(text(QStringLiteral("select group_concat(STRONA || sum, ' ') from (select STRONA, sum(KWOTA) as sum "
                                  "from R00020QZ where KONTO = '201-1' group by STRONA order by STRONA)")),
              QStringLiteral("M50.0 W50.0"));
    // KP/1, KP/2 and KP/3 were tried and the first two saved; the difference, 3 - 2 = 1, is the
    // skipped count in the summary.
    EXPECT_EQ(e->Przetworzone, 3);
    EXPECT_EQ(e->Wprowadzone, 2);
    QString summary;
    // import() goes straight to ImportToQZ, so the closing step has to be called by hand.
    e->AfterExport(summary);
    EXPECT_EQ(summary, QStringLiteral("Liczba dokumentów wprowadzonych do QZ:\r\n- wprowadzono: 2\r\n- pominięto: 1"));
    // AfterExport only hands the summary back. The report still ends with the import's own
    // heading; the run through Execute is what adds the summary to it.
    EXPECT_EQ(e->Raport.PlainLines().last(), QStringLiteral("KONTROLA DANYCH PRZED WPROWADZENIEM DO MODUŁU QZ"));
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

TEST_F(EksportWprowadzanieTest, ARefusedDocumentLeavesNothingButTheAccountsMadeForIt)
{
    addKonto(QStringLiteral("202"), QStringLiteral("R"));
    int steps = 0;
    // Steps are tied to a document number and can be registered before any row exists. The amounts
    // 1 and 10 show in the final sum which of them ran.
    e->PoZapisie(QStringLiteral("KP/1"), [&] { ++steps; });
    e->PoZapisie(QStringLiteral("KP/2"), [&] { steps += 10; });
    // 202 exists but 202-0001 does not, so the import creates the account, and a contractor named
    // from this row to go with it.
    TWzorRow& r = row(QStringLiteral("KP/1"), QStringLiteral("202-0001"), QStringLiteral("700"), 10);
    r.NAZWA_SKR = QStringLiteral("Hurtownia Ala");
    // There is no account 999 to hang this one under. One such row refuses all of KP/1, with the
    // good rows before and after it.
    row(QStringLiteral("KP/1"), QStringLiteral("999-1"), QStringLiteral("700"), 10);
    row(QStringLiteral("KP/1"), QStringLiteral("100"), QStringLiteral("700"), 10);
    row(QStringLiteral("KP/2"), QStringLiteral("100"), QStringLiteral("700"), 10);

    const QStringList errors = import();
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Dokument KP/1: Dodano pozycję do kartoteki kontrahentów (pozycja: 1)."),
                                   QStringLiteral("Dodano konto o numerze 202-0001 ."),
                                   QStringLiteral("Dokument KP/1: Brak konta nadrzędnego dla konta 999-1 lub jest to "
                                                  "nieistniejące konto syntetyczne.")}))
        << errors.join(u'|').toStdString();
    EXPECT_EQ(text(QStringLiteral("select group_concat(NUMERDOW) from R00006QZ")), QStringLiteral("KP/2"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ")), 1);
    // The row on 202-0001 belonged to a settlement account; an item left open here would have no
    // posting behind it.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ")), 0);
    // The account and its contractor stay; the refused document's step never ran.
    EXPECT_EQ(text(QStringLiteral("select NAZWA || '|' || IDKART from R00013QZ where NUMER = '202-0001'")),
              QStringLiteral("Hurtownia Ala|1"));
    // 10 means that only the step of KP/2 ran; 11 would mean that the refused KP/1 ran its step
    // too.
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

TEST_F(EksportWprowadzanieTest, NewAnalyticAccountsTakeEntriesOfTheDictionaryTheirSiblingsUse)
{
    // Contractors under a parent without sub-accounts; number 5 is taken already.
    addKonto(QStringLiteral("202"), QStringLiteral("R"));
    // The ID is drawn from the year's own numbering, so the contractor that the import adds later
    // cannot receive the same one.
    exec(rok(), QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA) values (?, 5, 'Stary')"),
         {int(NextStoredNumber(rok(), 17))});
    // Kinds 2 to 6 lead, in this order, to employees, shareholders, fixed assets, offices and bank
    // accounts. The messages expected below follow the same order as the rows.
    linkedParent(QStringLiteral("230"), 2);
    linkedParent(QStringLiteral("231"), 3);
    linkedParent(QStringLiteral("232"), 4);
    linkedParent(QStringLiteral("233"), 5);
    linkedParent(QStringLiteral("234"), 6);
    const int item = int(NextStoredNumber(rok(), 16));
    // Number 9 is taken within group 3, so the entry for 235-0009 cannot keep the 9 from its
    // account number and gets 10.
    exec(rok(), QStringLiteral("insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI) values (?, 3, 9, 'Zajęta')"),
         {item});
    // Kind 7 needs an item as well: the sibling's item tells which group, here 3, the new entry
    // has to join.
    linkedParent(QStringLiteral("235"), 7, item);

    TWzorRow& k = row(QStringLiteral("KP/1"), QStringLiteral("100"), QStringLiteral("202-0005"), 100);
    k.NAZWA_SKR = QStringLiteral("Hurtownia Ala");
    k.NAZWA_FULL = QStringLiteral("Hurtownia Ala Sp. z o.o.");
    k.NR_NIP = QStringLiteral("5250001009");
    k.TEL_FAX = QStringLiteral("022 111 22 33 / 022 111 22 44;fax 022 55");
    // The field is cut by position: the first 30 characters become the telephone and the last 10
    // the fax. The sample fills both parts exactly, and another length would move the cut.
    ASSERT_EQ(k.TEL_FAX.size(), 40);
    // The last part of the account number is the wanted dictionary number, so 0009 asks for 9.
    // These rows carry no name, which makes the import fill in a placeholder.
    for (const char* wn : {"230-0009", "231-0009", "232-0009", "233-0009", "234-0009", "235-0009"})
        row(QStringLiteral("KP/1"), QString::fromLatin1(wn), QStringLiteral("100"), 1);

    const QStringList errors = import();
    // Messages alone do not mean refusal. Here they report the entries and accounts that were
    // added, and the document is still saved.
    EXPECT_EQ(documents(), 1) << errors.join(u'|').toStdString();
    const QString all = errors.join(u'|');
    for (const char* m :
         {"kontrahentów (pozycja: 6)", "pracowników (pozycja: 9)", "udziałowców (pozycja: 9)",
          "środków trwałych (pozycja: 9)", "urzędów (pozycja: 9)", "rachunków bankowych (pozycja: 9)",
          "dodatkowej (pozycja: 10)"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(m))) << m << " in " << all.toStdString();

    // The contractor's number was claimed: no two share 5; its data from the row, flags T/N.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00015QZ where NUMER = 5")), 1);
    // Number 6 is the next after the taken 5. The contractor's currency is PLN although the row
    // itself carries the code PZL.
    EXPECT_EQ(text(QStringLiteral("select NUMER || '|' || NAZWAPELNA || '|' || NIP || '|' || TELEFON || '|' || FAX || '|' "
                                  "|| CZYODBIORCA || CZYDOSTAWCA || CZYINNY || '|' || WALUTA from R00015QZ where "
                                  "NAZWASKROCONA = 'Hurtownia Ala'")),
              QStringLiteral("6|Hurtownia Ala Sp. z o.o.|5250001009|022 111 22 33 / 022 111 22 44;|fax 022 55|NTN|PLN"));
    // Each new account is linked to the entry made for it.
    const struct
    {
        const char* konto;
        const char* join;
    } links[] = {
        {"202-0005", "R00015QZ"}, {"230-0009", "R00018QZ"}, {"232-0009", "R00025QZ"},
        {"233-0009", "R00029QZ"}, {"234-0009", "R00001QZ"}, {"235-0009", "R00012QZ"},
    };
    // The join finds a row only if IDKARTPOZ holds the ID of an entry in that dictionary's own
    // table. 231-0009 is not in the list because its entry lies in the global database, which the
    // next check reads.
    for (const auto& l : links)
        EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00013QZ k join ") + QString::fromLatin1(l.join) +
                                   QStringLiteral(" e on e.ID = k.IDKARTPOZ where k.NUMER = ?"),
                        {QString::fromLatin1(l.konto)}),
                  1)
            << l.konto;
    EXPECT_EQ(value(DMG->dbGlobal, QStringLiteral("select NAZWISKO from D00008QZ where NUMER = 9")).toString(),
              QStringLiteral("# z importu #"));
    EXPECT_EQ(text(QStringLiteral("select ETAT || ZLECENIE from R00018QZ where NUMER = 9")), QStringLiteral("TT"));
    // The group was copied from the sibling's item, not taken from the account number.
    EXPECT_EQ(text(QStringLiteral("select IDINNEKART from R00012QZ where NUMER = 10")), QStringLiteral("3"));
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

TEST_F(EksportWprowadzanieTest, TheBookingDateMustBeInTheOpenYearAndAfterItsClosingDay)
{
    // The closing day itself counts as closed: 31 March is refused and 1 April is the first day
    // accepted.
    setParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(dayOf(2024, 3, 31)));
    const QString inny = QStringLiteral("Data księgowania pochodzi z innego roku obrachunkowego.");
    const QString zamkniety = QStringLiteral("Data księgowania pochodzi z zamkniętego okresu.");
    // An empty message stands for an accepted date. An invalid date is reported as belonging to
    // another year, and so is 31 December 2023, though it also lies before the closing day: the
    // year is checked first.
    const struct
    {
        QDate data;
        QString message;
    } cases[] = {
        {QDate(2023, 12, 31), inny}, {QDate(2025, 1, 1), inny},   {QDate(), inny},
        {QDate(2024, 3, 31), zamkniety}, {QDate(2024, 1, 1), zamkniety},
        {QDate(2024, 4, 1), QString()}, {QDate(2024, 12, 31), QString()},
    };
    for (const auto& c : cases) {
        QString message;
        EXPECT_EQ(TEksportBase::CheckDataKs(c.data, message), c.message.isEmpty()) << c.data.toString().toStdString();
        EXPECT_EQ(message, c.message);
    }
    // The same rule applies inside an import, where the refusal is prefixed with the document's
    // number. This engine takes the date from the row.
    row(QStringLiteral("KP/1"), QStringLiteral("100"), QStringLiteral("700"), 1, QDate(2024, 3, 31));
    EXPECT_EQ(import(), QStringList{QStringLiteral("Dokument KP/1: ") + zamkniety});
    EXPECT_EQ(documents(), 0);

    // The payroll engine books every document on the dialog's date.
    TEksportYW yw(QStringLiteral("JAN"));
    yw.SetSymbol(QStringLiteral("RK"));
    // The row below is dated 1 January, in the closed period, and would be refused on its own
    // date. It passes only because the dialog's date replaces it.
    yw.SetDataKs(QDate(2024, 4, 30));
    TWzorRow& r = yw.GetWzorData().Append();
    r.NR_DOWODU = QStringLiteral("L/1");
    r.KONTO_WN = QStringLiteral("100");
    r.KONTO_MA = QStringLiteral("700");
    r.KWOTA = 1;
    r.DATA_WPROW = QDate(2024, 1, 1);
    QString errors;
    yw.ImportToQZ(errors);
    EXPECT_EQ(errors, QString());
    EXPECT_EQ(text(QStringLiteral("select KODDEKR || substr(DATAKS, 1, 10) from R00006QZ")),
              QStringLiteral("RYW2024-04-30"));
}

TEST_F(EksportWprowadzanieTest, AFailedWriteLeavesNoRowOfTheDocumentAndItsStepRunsOnlyOnceSaved)
{
    int steps = 0;
    // Each attempt builds a new engine, so Wprowadzone starts from zero and the returned value
    // speaks for that attempt alone.
    const int failed = sweepWriteFaults(rok(), [&] {
        TEksportWX w(QStringLiteral("JAN"));
        w.SetSymbol(QStringLiteral("RK"));
        w.PoZapisie(QStringLiteral("KP/1"), [&] { ++steps; });
        // With two rows, one of them already written when the next fails, a fault can strike in
        // the middle of the document. Account 201-1 brings the writes of settlement items into the
        // sweep as well.
        for (double kwota : {50.0, 25.0}) {
            TWzorRow& r = w.GetWzorData().Append();
            r.NR_DOWODU = QStringLiteral("KP/1");
            r.KONTO_WN = QStringLiteral("100");
            r.KONTO_MA = QStringLiteral("201-1");
            r.KWOTA = kwota;
            r.DATA_WPROW = QDate(2024, 6, 1);
        }
        QString errors;
        w.ImportToQZ(errors);
        return w.Wprowadzone == 1;
    });
    // More than three attempts must have failed, otherwise the faults did not reach the later
    // writes of the document.
    EXPECT_GT(failed, 3);
    // The step was registered in every attempt but ran in the one that saved. Leftovers of a
    // failed attempt would raise the two counts below above 1 and 2.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ")), 2);
}

// Under the numbering lock a run numbers on from its own last number: the
// numbers are those the books' largest would give, per month for a monthly
// symbol, and a refused document takes none.
TEST_F(EksportWprowadzanieTest, UnderTheLockARunNumbersAsTheBooksLargestNumberWould)
{
    addSymbol(QStringLiteral("RM"), QStringLiteral("###/@@/$$$$"), QStringLiteral("A"), QStringLiteral("M"),
              1);
    // The IDs 900 and 901 keep these older documents out of the query below, which reads IDs under
    // 900. They set the starting points: the next RM number in June is 8, the next RK number in
    // the year is 5.
    for (const auto& [id, symbol, liczba, data] :
         {std::tuple{900, "RM", 7, "2024-06-03"}, std::tuple{901, "RK", 4, "2024-03-01"}})
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS) values (?, ?, ?, ?, ?)"),
             {id, QString::fromLatin1(symbol), liczba, QStringLiteral("stary"),
              QString(QString::fromLatin1(data) + QStringLiteral(" 00:00:00"))});
    const QString numery =
        QStringLiteral("select group_concat(NUMERDOW || '=' || NUMERLICZBA || ':' || NUMER, ' ') "
                       "from (select * from R00006QZ where SYMBOL = ? and ID < 900 order by NUMERDOW)");
    // RM counts per month: A1 opens May with 1, A2 follows June's 7 with 8, and A5 gets 2 in May
    // because the refused A3 used nothing. RK counts through the year, so B2 gets 6 after B1's 5
    // even though its date is earlier.
    struct
    {
        const char* symbol;
        QList<std::pair<const char*, QDate>> dokumenty;
        const char* oczekiwane;
    } const przypadki[] = {
        {"RM",
         {{"A1", QDate(2024, 5, 6)},
          {"A2", QDate(2024, 6, 6)},
          {"A3", QDate(2024, 5, 7)},
          {"A4", QDate(2024, 6, 7)},
          {"A5", QDate(2024, 5, 8)}},
         "A1=1:001/05/2024 A2=8:008/06/2024 A4=9:009/06/2024 A5=2:002/05/2024"},
        {"RK",
         {{"B1", QDate(2024, 5, 6)},
          {"B2", QDate(2024, 1, 2)},
          {"B3", QDate(2024, 7, 1)},
          {"B4", QDate(2024, 12, 31)}},
         "B1=5:005/2024 B2=6:006/2024 B4=7:007/2024"},
    };
    for (const auto& p : przypadki) {
        e->SetSymbol(QString::fromLatin1(p.symbol));
        QString blad;
        // Takes the numbering lock that Execute would take. The engine is shared by both symbols,
        // so the last number remembered for RM must not leak into RK.
        e->BeforeExport(blad);
        ASSERT_EQ(blad, QString());
        for (const auto& [numer, data] : p.dokumenty) {
            // The third document is refused: its account has no parent.
            const bool odmowa = QByteArray(numer).endsWith('3');
            row(QString::fromLatin1(numer), odmowa ? QStringLiteral("999-1") : QStringLiteral("100"),
                QStringLiteral("700"), 10, data);
        }
        import();
        QString podsumowanie;
        // Ends the run and gives the lock back; without it the check after the loop would still
        // find a lock row.
        e->AfterExport(podsumowanie);
        EXPECT_EQ(text(numery, {QString::fromLatin1(p.symbol)}), QString::fromLatin1(p.oczekiwane))
            << p.symbol;
    }
    EXPECT_EQ(lockRows(), QString());
}

namespace {

// A run over the fixed-asset module's folder (any module's folder will do).
class EksportRunTest : public EksportWprowadzanieTest
{
protected:
    void SetUp() override
    {
        EksportWprowadzanieTest::SetUp();
        const QString folder = FolderModulu(RootModulu(8), ZoFirm->Numer, 8);
        QDir().mkpath(folder);
        // A local connection is enough: it creates the module's tables on disk and closes with
        // SetUp, and the engine opens the folder itself during Execute.
        db::Database modul(QStringLiteral("dbTestModul"), QStringLiteral("ssnTestModul"));
        modul.setFolder(folder);
        modul.setSchema(&ModuleCatalogueFA());
        modul.open(true);
        db::bringToVersion(modul, ModuleCatalogueFA());
        e->Param.Ustawienia.RaportShow = false;
        // Collects what a user would be shown, as number and text, so an empty list proves that no
        // error was raised.
        e->PokazBlad = [this](const QString& n, const QString& t) { shown << n + QStringLiteral(" ") + t; };
    }
    QStringList shown;
};

} // namespace

TEST_F(EksportRunTest, ARunHoldsTheNumberingLockWhileItEntersAndWritesItsReport)
{
    QString lockDuringRun;
    // Stands in for a module's routine and gets the scheme number passed to Execute. The lock can
    // be observed only from in here, since it is gone once Execute returns.
    e->Routine = [&](TEksport& x, int scheme) {
        EXPECT_EQ(scheme, 12);
        // The module's database is there only while the routine runs; after Execute the pointer is
        // null again.
        EXPECT_TRUE(x.DaneModulu != nullptr);
        lockDuringRun = lockRows();
        row(QStringLiteral("KP/1"), QStringLiteral("100"), QStringLiteral("700"), 10);
        QString errors;
        x.ImportToQZ(errors);
        if (!errors.isEmpty()) x.Raport.AddLine(errors, 6);
        return true;
    };
    // Stays -1 if the report is never saved, and the comparison with the line count then fails.
    int savedLines = -1;
    e->Param.Ustawienia.RaportSave = true;
    e->ZapiszRaport = [&](TEksport& x, const QString& plik) {
        EXPECT_EQ(plik, x.Param.GetRaportFile());
        savedLines = x.Raport.LineCount();
    };
    EXPECT_TRUE(e->Execute(8, ZoFirm->Numer, 12));
    // A lock row reads as key and user: -3 is the numbering lock, held by JAN.
    EXPECT_EQ(lockDuringRun, QStringLiteral("-3:JAN"));
    EXPECT_EQ(lockRows(), QString());
    EXPECT_EQ(documents(), 1);
    EXPECT_TRUE(e->DaneModulu == nullptr);
    const QStringList lines = e->Raport.PlainLines();
    EXPECT_EQ(lines.first(), QStringLiteral("Raport z eksportu danych"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Nr firmy: \"%1\"").arg(ZoFirm->Numer)));
    EXPECT_TRUE(lines.contains(QStringLiteral("Użytkownik: JAN")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Przebieg eksportu:")));
    // The summary follows the saved file's last line.
    EXPECT_EQ(savedLines, lines.size() - 2);
    EXPECT_EQ(lines.last(), QStringLiteral("Liczba dokumentów wprowadzonych do QZ:\r\n- wprowadzono: 1\r\n- pominięto: 0"));
    EXPECT_EQ(shown, QStringList());
}

TEST_F(EksportRunTest, AnotherUsersLockOrACancelledPickStopsTheRunBeforeTheRoutine)
{
    int routines = 0;
    e->Routine = [&](TEksport&, int) {
        ++routines;
        return true;
    };
    e->Raport.AddLine(QStringLiteral("poprzedni raport"), 2);
    // A cancelled pick ends the run before the report is cleared, so the previous report survives
    // it.
    e->Wybierz = [](TEksport&) { return false; };
    EXPECT_FALSE(e->Execute(8, ZoFirm->Numer, 0));
    EXPECT_EQ(e->Raport.PlainLines(), QStringList{QStringLiteral("poprzedni raport")}); // untouched

    e->Wybierz = nullptr;
    int showings = 0;
    e->Param.Ustawienia.RaportShow = true;
    e->PokazRaport = [&](TEksport&) { ++showings; };
    // Another user holds the same lock until go() is called. The run is refused instead of
    // waiting, and the routine is not reached.
    const auto anna = annaHolds(-3);
    EXPECT_FALSE(e->Execute(8, ZoFirm->Numer, 0));
    EXPECT_EQ(routines, 0);
    // A run refused by the lock still shows its report, which holds the reason. The cancelled run
    // does not count here, as showing was switched on after it.
    EXPECT_EQ(showings, 1);
    EXPECT_EQ(e->Raport.PlainLines().last(), QStringLiteral("Inny użytkownik zapisuje dokument.\r\nSpróbuj ponownie za chwilę."));
    anna->go();
    EXPECT_EQ(anna->wait(), 0);
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(EksportRunTest, AModuleWithoutItsDataFolderIsRefusedWithItsNumber)
{
    e->Raport.AddLine(QStringLiteral("poprzedni raport"), 2);
    // SetUp made a folder for module 8 only. The refusal comes before the report is touched, so it
    // goes to PokazBlad and the old line stays.
    EXPECT_FALSE(e->Execute(4, ZoFirm->Numer, 0));
    EXPECT_EQ(shown, QStringList{QStringLiteral("UM_0392 Brak dostępu do baz danych modułu WX.")});
    EXPECT_EQ(e->Raport.LineCount(), 1);

    // The payroll data version of its own table; -1 without it.
    db::Database yw(QStringLiteral("dbTestYW"), QStringLiteral("ssnTestYW"));
    yw.setFolder(FolderModulu(RootModulu(5), ZoFirm->Numer, 5));
    QDir().mkpath(FolderModulu(RootModulu(5), ZoFirm->Numer, 5));
    // Opened without a schema, the database has no version table at first, which gives -1 and not
    // an error.
    yw.open(true);
    EXPECT_EQ(TEksport::GetWersjaDanych(yw), -1);
    exec(yw, QStringLiteral("create table verinf (Wersja integer)"));
    exec(yw, QStringLiteral("insert into verinf values (38)"));
    EXPECT_EQ(TEksport::GetWersjaDanych(yw), 38);
}

TEST_F(EksportWprowadzanieTest, LookupsOnTheBooksTakeOnlyCatalogueNamesAndBindTheirValues)
{
    exec(rok(), QStringLiteral("insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI) values (1, 3, 9, 'A'), "
                               "(2, 4, 12, 'B')"));
    EXPECT_FALSE(CzyBrakWartosci(QStringLiteral("R00012QZ"), QStringLiteral("NUMER"), 9));
    // True means that the value is missing. Number 9 exists, but in group 3, so within group 4 it
    // is free.
    EXPECT_TRUE(CzyBrakWartosci(QStringLiteral("R00012QZ"), QStringLiteral("NUMER"), 9, QStringLiteral("IDINNEKART"), 4));
    // The quotes are part of the searched text. Pasted into the SQL they would match every row and
    // turn the answer to false.
    EXPECT_TRUE(CzyBrakWartosci(QStringLiteral("R00012QZ"), QStringLiteral("NAZWAPOZYCJI"), QStringLiteral("A' or '1'='1")));
    // The result is the largest value plus one: 12 gives 13 over the whole table, 9 gives 10
    // within group 3, and an empty table gives 1.
    EXPECT_EQ(MaxWartosc(QStringLiteral("R00012QZ"), QStringLiteral("NUMER")), 13);
    EXPECT_EQ(MaxWartosc(QStringLiteral("R00012QZ"), QStringLiteral("NUMER"), QStringLiteral("IDINNEKART"), 3), 10);
    EXPECT_EQ(MaxWartosc(QStringLiteral("R00025QZ"), QStringLiteral("NUMER")), 1); // an empty table
    EXPECT_EQ(MaxWartosc(QStringLiteral("D00008QZ"), QStringLiteral("NUMER")), 1);  // the global database
    // Names cannot be bound like values, so they are checked against the catalogue: extra SQL
    // after a table or field, an unknown prefix, an unknown table and a field that the table lacks
    // must all throw.
    const std::pair<const char*, const char*> refused[] = {
        {"R00012QZ; drop table R00013QZ", "NUMER"}, {"X00012QZ", "NUMER"}, {"R99999QZ", "NUMER"},
        {"R00012QZ", "NUMER) from R00013QZ --"}, {"R00012QZ", "BRAK"},
    };
    for (const auto& [t, f] : refused) {
        EXPECT_THROW(CzyBrakWartosci(QString::fromLatin1(t), QString::fromLatin1(f), 1), db::Error) << t << f;
        EXPECT_THROW(MaxWartosc(QString::fromLatin1(t), QString::fromLatin1(f)), db::Error) << t << f;
    }
    // The name of the filter field goes through the same check as the other two names.
    EXPECT_THROW(MaxWartosc(QStringLiteral("R00012QZ"), QStringLiteral("NUMER"), QStringLiteral("1=1 or IDINNEKART"), 3),
                 db::Error);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00013QZ")), 4); // nothing dropped
}
