// The cash-and-bank routine: cash documents by their symbol and the scheme's
// templates to WZOR rows, then to documents of the books, and the marks written
// back only for documents that were saved.
#include "test_EksportWXFixture.h"

#include "exchange/EksportWX.h"
#include "exchange/ModulWX.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// For a receipt a positive settlement number decides: 7 gives R, while 0 and -1 give P, even with
// the advance flag set. For a payment the advance flag decides between Z and W. The unknown kind
// XX is handled like an ordinary payment.
TEST(SymbolKwotyWX, ReceiptsSettlingAnAdvanceAndAdvancePaymentsHaveTheirOwnSymbols)
{
    const struct
    {
        const char* rodzaj;
        int rozliczenie;
        bool zaliczka;
        const char* symbol;
    } cases[] = {
        {"KP", 7, false, "R"}, {"KP", 0, false, "P"}, {"KP", -1, true, "P"},
        {"KW", 7, true, "Z"},  {"KW", 0, false, "W"}, {"XX", 0, false, "W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SymbolKwotyWX(QString::fromLatin1(c.rodzaj), c.rozliczenie, c.zaliczka), QString::fromLatin1(c.symbol))
            << c.rodzaj << " " << c.rozliczenie;
}

// Sets up the books and a cash module for one firm. Tests add documents with kpkw, run the export
// through the base fixture and read the marks back from the same module database.
class EksportWXTest : public EksportModulTest
{
protected:
    void SetUp() override
    {
        EksportModulTest::SetUp();
        addKonto(QStringLiteral("100"));
        // These accounts are created with the R mark, unlike 100. The analytic accounts below must
        // exist too, as the #### in a template is filled from the contractor's number: 1 becomes
        // 201-0001 and 3 becomes 202-0003.
        for (const char* k : {"201", "202", "234"})
            addKonto(QString::fromLatin1(k), QStringLiteral("R"));
        addKonto(QStringLiteral("201-0001"), QStringLiteral("R"));
        addKonto(QStringLiteral("202-0003"), QStringLiteral("R"));
        // The document symbol that the entering runs below select with SetSymbol.
        addSymbol(QStringLiteral("KB"));
        wx = &modul(4, ModuleCatalogueWX());
        // The two contractors differ on purpose: the first has a tax number, phone and fax, the
        // third has an empty tax number and null phones. Number 99, used by one document, is left
        // out.
        exec(*wx, QStringLiteral("insert into KONTRAH (NUMER, NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, MIEJSCOWOSC, "
                                 "ULICADOM, TELEFON, FAX) values "
                                 "(1, '777-123-45-67', '1', 'Kasztan', 'Hurtownia Kasztan', '60-101', 'Poznań', "
                                 "'Głogowska 15', '61 111', '61 222'), "
                                 "(3, '', '3', 'Transbud', 'Transbud Sp. z o.o.', '26-600', 'Radom', 'Kolejowa 12', "
                                 "null, null)"));
    }

    // Documents start neither annulled nor booked. Payments are passed with a negative amount, as
    // the module stores them. whId and whMag point to a warehouse invoice and its warehouse; zeros
    // mean there is none.
    void kpkw(int id, const QString& numer, const QDate& data, int kontrah, double kwota, const QString& rodzaj,
              bool zaliczka = false, int rozliczenie = 0, int whId = 0, int whMag = 0)
    {
        exec(*wx, QStringLiteral("insert into KPKW (ID, NUMER, DATA, KONTRAHID, KWOTA, RODZAJ, CZYZALICZKA, "
                                 "IDROZLICZENIA, WHIDDOKUMENTU, WHNRMAGAZYNU, CZYANULOWANY, CZYZAKSIEGOWANY) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
             {id, numer, db::dateToStorage(data), kontrah, kwota, rodzaj, zaliczka, rozliczenie, whId, whMag});
    }
    // Reads the marks straight from the table, in ID order, so the result can be compared with a
    // plain list whatever order the export worked in.
    QList<int> zaksiegowane()
    {
        QList<int> ids;
        db::Statement st(wx->connection(), QStringLiteral("select ID from KPKW where CZYZAKSIEGOWANY = 1 order by ID"));
        while (st.step())
            ids << int(st.int64(0));
        return ids;
    }

    // Not owned here: the fixture's modul call returns the database by reference, and SetUp stores
    // its address.
    db::Database* wx = nullptr;
};

TEST_F(EksportWXTest, MarkedDocumentsBecomeRowsByTheirSymbolsTemplates)
{
    // The walk goes in date order; the keys are the documents' IDs, not positions.
    kpkw(1, QStringLiteral("KP0012"), QDate(2024, 3, 9), 1, 200.00, QStringLiteral("KP"), false, 7);
    // Points to invoice 5 of warehouse 1, whose number should end up in NR_PIERW.
    kpkw(2, QStringLiteral("KP/2"), QDate(2024, 3, 1), 1, 1230.00, QStringLiteral("KP"), false, 0, 5, 1);
    kpkw(3, QStringLiteral("KW/1"), QDate(2024, 3, 2), 3, -150.00, QStringLiteral("KW"));
    // An advance payment has the symbol Z, for which the scheme below holds no template, so this
    // document ends as skipped.
    kpkw(4, QStringLiteral("KW/2"), QDate(2024, 3, 3), 3, -50.00, QStringLiteral("KW"), true);
    kpkw(5, QStringLiteral("KP/5"), QDate(2024, 3, 4), 1, 10.00, QStringLiteral("KP"));
    kpkw(6, QStringLiteral("KP/6"), QDate(2024, 3, 5), 99, 20.00, QStringLiteral("KP"), false, 0, 7, 2);
    // The warehouse invoice the receipt KP/2 pays; warehouse 2 has no folder.
    db::Schema faktury(1);
    // Two columns are enough here: the ID to find the invoice by and the number to copy.
    faktury.add({QStringLiteral("FAKTURY"),
                 {{QStringLiteral("ID"), db::FieldType::Integer, 0, false},
                  {QStringLiteral("NUMER"), db::FieldType::String, 20, false}},
                 {QStringLiteral("ID")},
                 {}});
    exec(modul(3, faktury, FolderModulu(DataDir, ZoFirm->Numer, 3) + QStringLiteral("/MAG001")),
         QStringLiteral("insert into FAKTURY (ID, NUMER) values (5, 'FV/5/2024')"));

    // Templates are chosen by the symbol in their amount type. Two of them answer to W: the first
    // wants the contractor's tax number for 202-%, the second the analytic number. KW/1 fails the
    // first and is still booked by the second, so one misfit must not end the document.
    const int s = schemat(4, {wzorzec(QStringLiteral("100"), QStringLiteral("234"), typKwoty(4, QStringLiteral("R")),
                                      QStringLiteral("Zwrot zaliczki")),
                              wzorzec(QStringLiteral("100"), QStringLiteral("201-####"), typKwoty(4, QStringLiteral("P")),
                                      QStringLiteral("Wpłata należności")),
                              wzorzec(QStringLiteral("202-%"), QStringLiteral("100"), typKwoty(4, QStringLiteral("W")),
                                      QStringLiteral("Zapłata z NIP")),
                              wzorzec(QStringLiteral("202-####"), QStringLiteral("2"), typKwoty(4, QStringLiteral("W")),
                                      QStringLiteral("Zapłata zobowiązania"))});
    Przechwyt<TEksportWX> e;
    // Stops the run before documents are entered, leaving the prepared rows in Wiersze to be
    // examined.
    e.Enter = false;
    // With this setting KP0012 appears in the rows as KP12.
    e.Param.Ustawienia.UsunZera = true;
    // Document 5 is left unmarked and must not appear in the rows or in the count of five.
    ASSERT_TRUE(uruchom(e, 4, s, {{kSiatkaWXKpKw, {1, 2, 3, 4, 6}}}));

    QStringList wiersze;
    for (const TWzorRow& r : e.Wiersze)
        wiersze << QStringLiteral("%1|%2|%3|%4|%5%6|%7|%8")
                       .arg(r.NR_DOWODU.trimmed(), r.KONTO_WN.trimmed(), r.KONTO_MA.trimmed())
                       .arg(r.KWOTA, 0, 'f', 2)
                       .arg(QChar(r.ROZL_WN ? u'T' : u'N'))
                       .arg(QChar(r.ROZL_MA ? u'T' : u'N'))
                       .arg(r.NR_PIERW.trimmed(), r.DATA_WPROW.toString(Qt::ISODate));
    // Sorted by number; KW/1's NIP template does not fit a contractor without a NIP,
    // and the single "2" keeps its side's settlement wish.
    EXPECT_EQ(wiersze, (QStringList{
                           QStringLiteral("KP/2|100|201-0001|1230.00|TN|FV/5/2024|2024-03-01"),
                           QStringLiteral("KP12|100|234|200.00|TN||2024-03-09"),
                           QStringLiteral("KW/1|202-0003|2|150.00|NT||2024-03-02"),
                       }));
    // The first row is KP/2, since the rows are sorted by number and a slash sorts before a digit.
    const TWzorRow& kp = e.Wiersze[0];
    EXPECT_EQ(kp.KOD_DEKRET, QStringLiteral("RWX"));
    EXPECT_EQ(kp.KOD_WAL, QStringLiteral("PZL"));
    // The fallback of -1 tells a missing currency amount from a stored zero; zero is what is
    // wanted.
    EXPECT_EQ(kp.KWOTA_WAL.value_or(-1), 0.0);
    EXPECT_EQ(kp.NAZWA_SKR.trimmed(), QStringLiteral("Kasztan"));
    // Postal code and town share one field, as do phone and fax below, each pair joined by a
    // space.
    EXPECT_EQ(kp.KOD_MIASTO.trimmed(), QStringLiteral("60-101 Poznań"));
    EXPECT_EQ(kp.TEL_FAX.trimmed(), QStringLiteral("61 111 61 222"));
    EXPECT_EQ(kp.NR_NIP.trimmed(), QStringLiteral("777-123-45-67"));
    EXPECT_EQ(kp.OPIS_TRANS.trimmed(), QStringLiteral("Wpłata należności"));

    const QStringList punkty = linie(e, 4);
    EXPECT_TRUE(punkty.contains(
        QStringLiteral("Dokument KW/1: dane kontrahenta (numer analityki lub NIP) nie pasują do maski konta Winien.")));
    EXPECT_TRUE(punkty.contains(QStringLiteral("Brak wzorca księgowań dla dokumentu KW/2")));
    // A contractor that is not there is said, and lends nothing of the previous row.
    EXPECT_TRUE(punkty.contains(
        QStringLiteral("Dokument KP/6: brak kontrahenta o numerze 99 w kartotece kontrahentów modułu WX.")));
    EXPECT_TRUE(punkty.contains(QStringLiteral("Nie utworzono żadnej pozycji dla dokumentu KP/6")));
    const QStringList plain = e.Raport.PlainLines();
    const int pods = int(plain.indexOf(QStringLiteral("Podsumowanie:")));
    // Without the heading indexOf gives -1, and the slice below would start at the top of the
    // report and compare unrelated lines.
    ASSERT_GE(pods, 0);
    // The parts add up to the five marked documents: three exported, KW/2 without a template, KP/6
    // without a contractor. KW/1 counts as exported although one of its templates was reported as
    // not fitting.
    EXPECT_EQ(plain.mid(pods + 1, 5),
              (QStringList{QStringLiteral("Liczba dokumentów KP/KW wybranych do eksportu: 5"), QStringLiteral("Z tego:"),
                           QStringLiteral("- wyeksportowano: 3"),
                           QStringLiteral("- pominięto z uwagi na brak odpowiedniego wzorca księgowań: 1"),
                           QStringLiteral("- pominięto z uwagi na błędnie określony numer analityki kontrahenta: 1")}));
    // Nothing was entered, so nothing is marked booked.
    EXPECT_EQ(zaksiegowane(), QList<int>());
}

} // namespace

namespace {

// Here the rows go on into the books. The marks must follow what was saved, not what was selected,
// so the set mixes two good documents, one refused and one left unmarked.
TEST_F(EksportWXTest, SavedDocumentsAreInTheBooksAndOnlyTheyAreMarkedBooked)
{
    kpkw(1, QStringLiteral("KP/1"), QDate(2024, 4, 2), 1, 120.00, QStringLiteral("KP"));
    kpkw(2, QStringLiteral("KW/1"), QDate(2024, 4, 3), 3, -50.00, QStringLiteral("KW"));
    // Dated after the fiscal year: refused, so it stays to be offered again.
    kpkw(3, QStringLiteral("KW/2"), QDate(2025, 1, 2), 3, -10.00, QStringLiteral("KW"));
    kpkw(4, QStringLiteral("KP/9"), QDate(2024, 4, 4), 1, 7.00, QStringLiteral("KP")); // not marked
    const int s = schemat(4, {wzorzec(QStringLiteral("100"), QStringLiteral("201-####"), typKwoty(4, QStringLiteral("P")),
                                      QStringLiteral("Wpłata należności")),
                              wzorzec(QStringLiteral("202-####"), QStringLiteral("100"), typKwoty(4, QStringLiteral("W")),
                                      QStringLiteral("Zapłata zobowiązania"))});
    Przechwyt<TEksportWX> e;
    // The entering runs name the symbol under which the new documents are filed; the run above
    // that stopped at the rows did without it.
    e.SetSymbol(QStringLiteral("KB"));
    ASSERT_TRUE(uruchom(e, 4, s, {{kSiatkaWXKpKw, {1, 2, 3}}}));
    EXPECT_EQ(dekrety().size(), 2) << e.Raport.PlainLines().join(u'\n').toStdString();
    // The payment of -50.00 is posted as a positive 50.00, its direction being carried by the
    // accounts: 202-0003 on the debit side and 100 on the credit side.
    EXPECT_EQ(dekrety(), (QStringList{QStringLiteral("KP/1|RWX|100|201-0001|120.00"),
                                      QStringLiteral("KW/1|RWX|202-0003|100|50.00")}));
    // Document 3 was selected but refused and 4 was not selected, so both stay unmarked.
    EXPECT_EQ(zaksiegowane(), (QList<int>{1, 2}));
    EXPECT_TRUE(linie(e, 6).join(u'\n').contains(QStringLiteral("KW/2"))) << linie(e, 6).join(u'\n').toStdString();
    // The contractor's side asked for settlement items; the books stay sound and the lock is gone.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ")), 2);
    EXPECT_EQ(bookProblems(rok()), QStringList());
    EXPECT_EQ(lockRows(), QString());

    // A second run offers only what was not booked.
    Przechwyt<TEksportWX> drugi;
    drugi.SetSymbol(QStringLiteral("KB"));
    // Moves the refused payment to the last day of the fiscal year, which is still accepted. The
    // text has the time part that the module's stored dates use.
    exec(*wx, QStringLiteral("update KPKW set DATA = '2024-12-31 00:00:00' where ID = 3"));
    ASSERT_TRUE(uruchom(drugi, 4, s, {{kSiatkaWXKpKw, {3}}}));
    EXPECT_EQ(zaksiegowane(), (QList<int>{1, 2, 3}));
    // Two documents from the first run and one from this; a larger number would mean that
    // something was booked twice.
    EXPECT_EQ(dekrety().size(), 3);
}

} // namespace
