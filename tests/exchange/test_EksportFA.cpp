// The fixed-asset notes routine: each item of a marked note becomes one posting
// row with the note's number and date; notes are marked booked only through the
// documents that were saved.
#include "test_EksportWXFixture.h"

#include "exchange/EksportFA.h"
#include "exchange/EksportWX.h"
#include "exchange/ImportFA.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Runs the fixed-asset routine on module 8 with notes the tests write themselves, beside books
// that hold the accounts 070, 400 and 401 and the symbol PK. nota() stores a note with its items,
// uruchom() runs the routine over the picked note IDs, and the results are read from the captured
// rows, the report, the postings and the booked marks. One test stops at the rows and the other
// goes on into the books.
class EksportFATest : public EksportModulTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the accounts, the symbol and the module are added to
        // what it prepares.
        EksportModulTest::SetUp();
        for (const char* k : {"070", "400", "401"})
            addKonto(QString::fromLatin1(k));
        addSymbol(QStringLiteral("PK"));
        fa = &modul(8, ModuleCatalogueFA());
        exec(*fa, QStringLiteral("insert into F00004FA (ID, NAZWA, OKRESLENIE) values (1, 'Samochód', 'Samochód "
                                 "dostawczy')"));
        // Event 1 points to asset 1, while event 2 points to asset 9, which has no row. Items of
        // event 2 therefore test a missing asset.
        exec(*fa, QStringLiteral("insert into F00007FA (ID, ID_SRODKA) values (1, 1), (2, 9)"));
    }

    int nota(int id, const QString& numer, const QDate& data,
             const QList<std::tuple<QString, QString, double, QString, int>>& pozycje)
    {
        // The note starts as 'N', so a 'T' found later must come from the routine.
        exec(*fa, QStringLiteral("insert into F00008FA (ID, NUMERDOK, DATAWYST, ZAKSIEGOWANE) values (?, ?, ?, 'N')"),
             {id, numer, db::dateToStorage(data)});
        for (const auto& [wn, ma, kwota, info, wyd] : pozycje)
            exec(*fa, QStringLiteral("insert into F00009FA (ID, IDPK, OPERACJA, KONTOWN, KONTOMA, KWOTA, INFO1, IDWYD) "
                                     "values (?, ?, 'Umorzenie', ?, ?, ?, ?, ?)"),
                 {++pozycja, id, wn, ma, kwota, info, wyd});
        return id;
    }
    QString zaksiegowane()
    {
        // Gives the IDs of booked notes joined by commas, such as "1,3", and an empty string when
        // none is booked.
        db::Statement st(fa->connection(), QStringLiteral("select ID from F00008FA where ZAKSIEGOWANE = 'T' order by ID"));
        QStringList ids;
        while (st.step())
            ids << st.text(0);
        return ids.join(u',');
    }

    // Points at the module obtained from modul() and does not own it.
    db::Database* fa = nullptr;
    // Last item ID used. It runs on across notes, so that items of different notes never share an
    // ID within a test.
    int pozycja = 0;
};

TEST_F(EksportFATest, EveryItemOfAMarkedNoteIsOneRowWithTheNotesNumberAndDate)
{
    // The character with code 1, not the digit "1". The second item below carries the digit and
    // must get no asset name.
    const QString kod1(QChar(1));
    nota(1, QStringLiteral("PK/01"), QDate(2024, 5, 31),
         {{QStringLiteral("400"), QStringLiteral("070"), 120.50, kod1, 1},
          {QStringLiteral("401"), QStringLiteral("070"), -20.00, QStringLiteral("1"), 1},
          {QStringLiteral("400"), QStringLiteral("070"), 5.00, kod1, 2}});
    nota(2, QStringLiteral("PK/02"), QDate(2024, 6, 30), {});
    // This note has a valid item but is not picked, so a fourth row would mean that the selection
    // was ignored.
    nota(3, QStringLiteral("PK/03"), QDate(2024, 6, 30), {{QStringLiteral("400"), QStringLiteral("070"), 1, QString(), 0}});
    Przechwyt<TEksportFA> e;
    // Entry into the books is off: the rows can be inspected, and the last check expects no note
    // to be marked.
    e.Enter = false;
    e.Param.Ustawienia.UsunZera = false;
    ASSERT_TRUE(uruchom(e, 8, 0, {{kSiatkaFAPk, {1, 2}}}));
    // All three rows come from PK/01. PK/02 has no items and adds none, yet the summary below
    // counts it among the 2 exported documents.
    ASSERT_EQ(e.Wiersze.size(), 3);
    const struct
    {
        const char* wn;
        double kwota;
        // The expected names differ in kind: empty for the item without code 1, but 70 blanks for
        // the item whose asset is missing.
        QString nazwa;
    } rows[] = {{"400", 120.50, QStringLiteral("Samochód dostawczy")}, {"401", -20.00, QString()}, {"400", 5.00, QString(70, u' ')}};
    for (int i = 0; i < 3; ++i) {
        const TWzorRow& r = e.Wiersze[i];
        EXPECT_EQ(r.NR_DOWODU.trimmed(), QStringLiteral("PK/01"));
        EXPECT_EQ(r.KOD_DEKRET, QStringLiteral("EFA"));
        EXPECT_EQ(r.KONTO_WN, QString::fromLatin1(rows[i].wn));
        EXPECT_EQ(r.KONTO_MA, QStringLiteral("070"));
        EXPECT_DOUBLE_EQ(r.KWOTA, rows[i].kwota);
        EXPECT_EQ(r.DATA_WPROW, QDate(2024, 5, 31));
        EXPECT_EQ(r.DATA_DOW, QDate(2024, 5, 31));
        // The asset's name only for items of code 1; an event without its asset gives blanks.
        EXPECT_EQ(r.NAZWA_FULL, rows[i].nazwa) << i;
        EXPECT_TRUE(r.ROZL_WN && r.ROZL_MA);
    }
    const QStringList plain = e.Raport.PlainLines();
    const int pods = int(plain.indexOf(QStringLiteral("Podsumowanie:")));
    // Must stop the test on failure: with -1 the next check would compare the first three lines of
    // the report.
    ASSERT_GE(pods, 0);
    EXPECT_EQ(plain.mid(pods + 1, 3),
              (QStringList{QStringLiteral("Liczba dokumentów PK wybranych do eksportu: 2 (dekretów: 3)"),
                           QStringLiteral("Z tego:"), QStringLiteral("- wyeksportowano: 2 (dekretów: 3)")}));
    EXPECT_EQ(zaksiegowane(), QString());
}

} // namespace

namespace {

TEST_F(EksportFATest, NotesAreEnteredUnderTheirOwnCodeAndMarkedOnlyWhenSaved)
{
    nota(1, QStringLiteral("PK/1"), QDate(2024, 5, 31),
         {{QStringLiteral("400"), QStringLiteral("070"), 100, QString(), 0},
          {QStringLiteral("401"), QStringLiteral("070"), 20, QString(), 0}});
    // Account 999 is not among those added in SetUp, so this note yields an item that the books
    // cannot take.
    nota(2, QStringLiteral("PK/2"), QDate(2024, 6, 30), {{QStringLiteral("999"), QStringLiteral("070"), 5, QString(), 0}});
    nota(3, QStringLiteral("PK/3"), QDate(2024, 6, 30), {});
    // Enter keeps its default here, unlike in the test above, and the postings do reach the books.
    Przechwyt<TEksportFA> e;
    e.SetSymbol(QStringLiteral("PK"));
    ASSERT_TRUE(uruchom(e, 8, 0, {{kSiatkaFAPk, {1, 2, 3}}}));
    // Each entry reads number, code, debit account, credit account and amount. Both items of PK/1
    // are present and nothing of PK/2.
    EXPECT_EQ(dekrety(), (QStringList{QStringLiteral("PK/1|EFA|400|070|100.00"), QStringLiteral("PK/1|EFA|401|070|20.00")}));
    // PK/2's account has no parent and PK/3 has nothing to book: neither is marked.
    EXPECT_EQ(zaksiegowane(), QStringLiteral("1"));
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

} // namespace
