// The warehouse import end to end on a warehouse module folder made for the test:
// the rows the routine makes, the documents, postings, settlement items and VAT
// entries they become, the source documents marked only once entered, the
// warehouse whose accounts are missing, and the register and turnovers
// against the source amounts.
#include "DokumentFixture.h"
#include "app/DataPaths.h"
#include "app/ZoFirm.h"
#include "exchange/EksportWH.h"
#include "exchange/ModulWH.h"
#include "exchange/dmWH.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"
#include "support/books/Books.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Keeps the rows the routine made before they are entered.
class TEksportWHTest : public TEksportWH
{
public:
    using TEksportWH::TEksportWH;
    // Filled during Execute and still readable after it, including the rows of documents that the
    // books then refuse.
    QVector<TWzorRow> Wiersze;
    void ImportToQZ(QString& Errors) override
    {
        // Copied before the base method runs, so the tests see the rows as the routine built them,
        // whatever the entry does to its own table.
        Wiersze = GetWzorData().Rows;
        TEksportWH::ImportToQZ(Errors);
    }
};

// One line of an invoice or a correction, filled by position: {0x100, 2, 100, 60, "22", 22} is
// article 0x100, quantity 2, sale price 100, purchase price 60, then the rate as text and as a
// number. The text is needed because an exempt line ("ZW.") and a zero-rated one ("0") both have
// the number 0.
struct Linia
{
    int artykul;
    double ilosc, cena, zakup;
    const char* stawka;
    double wartosc;
};

// Sets up one firm with open books, a warehouse module and two warehouse databases, so that the
// routine can run from source documents to postings. Tests write documents with faktura() and
// korekta(), pick them by warehouse and ID in run(), then compare the captured rows, the books,
// the report and the marks in the source. Warehouse 1 has all its required accounts and warehouse
// 2 lacks one, which brings the shared hook into play.
class EksportWHTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the accounts, symbol and parameters below are written
        // into the books it opens.
        DokumentTest::SetUp();
        RegisterEksportWH();
        // Saved before the first ASSERT below, so that TearDown has the right value to restore
        // even if the set-up stops early.
        zapisanyHook = UzupelnijKontaMagazynuHook();
        // 201 is the parent of the two contractor accounts. Postings go to 201-0001, while the
        // turnover test reads 201.
        for (const char* k : {"201", "201-0001", "201-0002"})
            addKonto(QString::fromLatin1(k), QStringLiteral("R"));
        addKonto(QStringLiteral("730"), QStringLiteral("W"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T"));
        for (const char* k : {"731", "330", "222", "221"})
            addKonto(QString::fromLatin1(k));
        addSymbol(QStringLiteral("SP"));
        // Names the accounts on which the end checks look for output VAT. It matches the VAT
        // account of warehouse 1, so by default these checks find the amounts in agreement.
        setParam(QStringLiteral("VATNALEZ"), QStringLiteral("222"));
        setParam(QStringLiteral("VATNALEZNAST"), QStringLiteral("222"));
        // With 'T' a difference between the register and the posted VAT keeps a document out of
        // the books; one test switches this to 'N'.
        setParam(QStringLiteral("WPROZGOVAT"), QStringLiteral("T"));
        setParam(QStringLiteral("WPROZGONETTO"), QStringLiteral("T"));
        // The sales register that run() selects with SetRejestr(5).
        exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (5, 'Sprzedaż krajowa', 'S')"));

        QString blad;
        modul = OpenModuleWH(DataDir, ZoFirm->Numer, blad, QStringLiteral("ssnTestWH"), true);
        ASSERT_TRUE(modul) << blad.toStdString();
        // The VAT account of warehouse 2 is one blank, which counts as missing. Its other accounts
        // are the same as those of warehouse 1.
        exec(*modul, QStringLiteral("insert into MAGAZYN (NUMER, NAZWA, KONTOQZ, KONTOQZMA, KONTOQZWN, KONTOQZVATMA) "
                                    "values (1, 'Główny', '330', '730', '731', '222'), (2, 'Hurtownia', '330', '730', "
                                    "'731', ' ')"));
        // Contractor 1 has both a tax number and an account. Contractor 2 has neither, so
        // documents for it cannot be given a receivable account.
        exec(*modul, QStringLiteral("insert into KONTRAH (NUMER, NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, "
                                    "MIEJSCOWOSC, ULICADOM, TELEFON, FAX) values (1, '777-123-45-67', '201-0001', "
                                    "'Kasztan', 'Hurtownia Kasztan', '60-101', 'Poznań', 'Głogowska 15', '61 1', "
                                    "'61 2'), (2, '', '', 'Bez konta', 'Bez konta', '', '', '', '', '')"));
        for (int m : {1, 2}) {
            mag[m] = OpenMagazynWH(DataDir, ZoFirm->Numer, m, blad, QStringLiteral("ssnTestWH"), true);
            ASSERT_TRUE(mag[m]) << blad.toStdString();
        }
    }
    void TearDown() override
    {
        // The hook outlives the fixture, and a test may leave in it a lambda that captures this
        // fixture.
        UzupelnijKontaMagazynuHook() = zapisanyHook;
        // The databases are closed before the base class takes down what they were opened on.
        // reset() does nothing on a pointer that SetUp never filled.
        mag[1].reset();
        mag[2].reset();
        modul.reset();
        DokumentTest::TearDown();
    }

    // An invoice with one goods-issue document dated wz; its ID.
    int faktura(int m, const char* numer, const QDate& data, const QDate& wz, int kontrah, double doZaplaty,
                const QList<Linia>& linie)
    {
        // The same ID serves the invoice and its goods issue, so the first document of a test gets
        // the issue number "WZ 1".
        const int id = ++lastId;
        // The contractor's name and tax number are fixed text whatever kontrah is, which is why
        // the messages about contractors 2 and 3 also say "Kasztan". Payment is due 14 days after
        // the invoice date: 4 March gives 18 March.
        exec(*mag[m],
             QStringLiteral("insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, TERMINPLATNOSCI, "
                            "KONTRAHID, KONTRAHNAZWA, KONTRAHNIP, UWAGI, ZAKSIEGOWANO, CZYPPO, RN, LICZENIEDOK) "
                            "values (?, ?, ?, 'F', ?, ?, ?, 'Kasztan', '7771234567', 'uwagi', 0, 0, 0, 0)"),
             {id, QString::fromLatin1(numer), db::dateToStorage(data), doZaplaty, db::dateToStorage(data.addDays(14)),
              kontrah});
        // The goods issue has its own date, wz, which the rows carry as transaction date. The
        // lines hang on this document and not directly on the invoice.
        exec(*mag[m], QStringLiteral("insert into DOKOUT (ID, NUMER, DATA, FAKTURAID) values (?, ?, ?, ?)"),
             {id, QStringLiteral("WZ %1").arg(id), db::dateToStorage(wz), id});
        for (const Linia& l : linie)
            exec(*mag[m],
                 QStringLiteral("insert into ARTOUT (ID, ARTYKULID, ILOSC, CENAZAKUPU, STAWKAVAT, WARTOSCVAT, DOKOUTID, "
                                "CENASPRZEDAZY, RN) values (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                 {++lastLine, l.artykul, l.ilosc, l.zakup, QString::fromLatin1(l.stawka), l.wartosc, id, l.cena});
        return id;
    }
    // A correction of invoice fid changing the quantity of one article.
    int korekta(int m, const char* numer, const QDate& data, int fid, double doZaplaty, const Linia& l, double przed)
    {
        // Corrections live in the same table as invoices and so draw on the same counter.
        const int id = ++lastId;
        exec(*mag[m],
             QStringLiteral("insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, TERMINPLATNOSCI, "
                            "KONTRAHID, KONTRAHNAZWA, ZAKSIEGOWANO, CZYPPO, RN, LICZENIEDOK, DOKKORID) "
                            "values (?, ?, ?, 'FK', ?, ?, 1, 'Kasztan', 0, 0, 0, 0, ?)"),
             {id, QString::fromLatin1(numer), db::dateToStorage(data), doZaplaty, db::dateToStorage(data), fid});
        // Columns ending in an underscore hold the state before the correction. Only the quantity
        // differs between the two: ILOSC comes from the line and ILOSC_ from przed. Going from 2
        // to 1 at a price of 100 is therefore a change of -100 net.
        exec(*mag[m],
             QStringLiteral("insert into ARTKOR (ID, ARTYKULID, ILOSC, ILOSC_, CENAZAKUPU, STAWKAVAT, STAWKAVAT_, "
                            "WARTOSCVAT, WARTOSCVAT_, FAKKORID, CENASPRZEDAZY, CENASPRZEDAZY_, RN, RN_) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
             {++lastLine, l.artykul, l.ilosc, przed, l.zakup, QString::fromLatin1(l.stawka),
              QString::fromLatin1(l.stawka), l.wartosc, l.wartosc, id, l.cena, l.cena});
        return id;
    }
    int zaksiegowano(int m, int id)
    {
        // The mark in the source document: faktura() and korekta() write 0, and a successful entry
        // is expected to make it 1.
        return value(*mag[m], QStringLiteral("select ZAKSIEGOWANO from FAKTURY where ID = ?"), {id}).toInt();
    }
    // One run over the picked documents.
    bool run(TEksportWHTest& e, const QList<std::pair<int, int>>& wybrane)
    {
        // Symbol and register are those added in SetUp; both are set before Execute.
        e.SetSymbol(QStringLiteral("SP"));
        e.SetRejestr(5);
        // The key joins warehouse and ID, so a pick is tied to one warehouse.
        for (const auto& [m, id] : wybrane)
            e.Wybor.Zaznacz(kSiatkaFakturWH, KluczFakturyWH(m, id));
        return e.Execute(3, ZoFirm->Numer, 0);
    }
    // Lines are joined with \n, but an entry may contain \r\n of its own, as one expected text
    // below does.
    QString raport(const TEksport& e) { return e.Raport.PlainLines().join(u'\n'); }

    std::unique_ptr<db::Database> modul;
    // Indexed by warehouse number, so element 0 stays empty.
    std::unique_ptr<db::Database> mag[3];
    std::function<TDecyzjaKontMag(db::Database&, int)> zapisanyHook;
    // Counters shared by both warehouses: no two documents of a test have the same ID, whichever
    // warehouse they are in.
    int lastId = 0, lastLine = 0;
};

const QDate kMarzec4(2024, 3, 4);

TEST_F(EksportWHTest, InvoicesAndCorrectionsBecomeDocumentsWithTheirVatEntriesAndAreMarked)
{
    // Net is 2 x 100 at 22 % plus 50 at 7 %, so VAT is 44 + 3.5 and the gross 297.5. The goods
    // left on 2 March, two days before the invoice date, which lets the rows show which date they
    // use.
    const int f1 = faktura(1, "F1/001", kMarzec4, QDate(2024, 3, 2), 1, 297.5,
                           {{0x100, 2, 100, 60, "22", 22}, {0x201, 1, 50, 30, "7", 7}});
    const int k1 = korekta(1, "K1/001", QDate(2024, 3, 10), f1, -122, {0x100, 1, 100, 60, "22", 22}, 2);
    // A 23 % rate has no warehouse code after 1 May 2004: the document is refused, and stays unmarked.
    const int f2 = faktura(1, "F1/002", QDate(2024, 3, 12), QDate(2024, 3, 12), 1, 123, {{0x300, 1, 100, 0, "23", 23}});
    // Correct in every respect but not picked, so it must stay out of the books and unmarked.
    const int f3 = faktura(1, "F1/003", QDate(2024, 3, 13), QDate(2024, 3, 13), 1, 122, {{0x100, 1, 100, 60, "22", 22}});
    // Belongs to contractor 2, who has no account, and is refused before any row is made for it.
    const int bezKonta = faktura(1, "F1/004", QDate(2024, 3, 14), QDate(2024, 3, 14), 2, 122,
                                 {{0x100, 1, 100, 60, "22", 22}});

    TEksportWHTest e(QStringLiteral("JAN"));
    // Refused documents do not make the run fail: two of the four picked here are not entered and
    // the result is still true.
    EXPECT_TRUE(run(e, {{1, f1}, {1, k1}, {1, f2}, {1, bezKonta}}));
    const QString log = raport(e);

    // The rows of the invoice: receivable, sale by rate, VAT and the cost of its goods issue.
    QList<QString> f1Rows;
    for (const TWzorRow& r : e.Wiersze)
        if (r.NR_DOWODU.trimmed() == QLatin1String("F1/001"))
            f1Rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7/%8 %9/%10|%11")
                          .arg(r.KONTO_WN.trimmed(), r.KONTO_MA.trimmed())
                          .arg(r.KWOTA)
                          .arg(r.DATA_TRANS.toString(Qt::ISODate), r.DATA_PLATN.toString(Qt::ISODate))
                          .arg(r.TYP_TRANS.trimmed())
                          .arg(r.OBROT_22)
                          .arg(r.PODATEK_22)
                          .arg(r.OBROT_7)
                          .arg(r.PODATEK_7)
                          .arg(r.NR_PIERW.trimmed());
    // The amounts by rate stand on the sale row alone. The VAT row carries 44 + 3.5 = 47.5, and
    // the cost row 2 x 60 + 30 = 150, with no payment date but with the number of the goods issue.
    EXPECT_EQ(f1Rows, (QList<QString>{
                          "201-0001||297.5|2024-03-02|2024-03-18||0/0 0/0|",
                          "|730|250|2024-03-02|2024-03-18|s|200/44 50/3.5|",
                          "|222|47.5|2024-03-02|2024-03-18||0/0 0/0|",
                          "731|330|150|2024-03-02|||0/0 0/0|WZ 1",
                      }));

    // The invoice and the correction are in the books; the refused and the unpicked ones are not.
    EXPECT_EQ(value(rok(), QStringLiteral("select group_concat(NUMERDOW || ':' || KODDEKR || ':' || coalesce(NIP, '') || "
                                          "':' || NAZWASKROCONA, ' ') from (select * from R00006QZ order by NUMERDOW)"))
                  .toString(),
              QStringLiteral("F1/001:RWH:777-123-45-67:Kasztan K1/001:RWH:777-123-45-67:Kasztan"));
    // The correction gives the same four postings as an invoice, on the same sides but with
    // negative amounts: -100 net, -22 VAT, -122 receivable and -60 cost.
    EXPECT_EQ(value(rok(), QStringLiteral("select group_concat(KONTOWN || '/' || KONTOMA || '=' || KWOTA, ' ') from "
                                          "(select coalesce(KONTOWN, '') as KONTOWN, coalesce(KONTOMA, '') as KONTOMA, "
                                          "KWOTA from R00032QZ z join R00006QZ d on d.ID = z.IDDOK where d.NUMERDOW = "
                                          "'K1/001' order by z.ID)"))
                  .toString(),
              QStringLiteral("201-0001/=-122.0 /730=-100.0 /222=-22.0 731/330=-60.0"));
    // The receivable's settlement item is due on the invoice's payment date.
    EXPECT_EQ(value(rok(), QStringLiteral("select substr(DATAPLATNOSCI, 1, 10) || ' ' || KWOTA from R00020QZ where "
                                          "KONTO = '201-0001' and NUMERDOW = 'F1/001'"))
                  .toString(),
              QStringLiteral("2024-03-18 297.5"));
    // One sales entry per document with its amounts by rate; the correction's is marked so.
    EXPECT_EQ(value(rok(), QStringLiteral("select group_concat(x, ' ') from (select d.NUMERDOW || ':' || v.TYP || v.CZYKOR "
                                          "|| v.RODZAJ || v.IDRODZ || ':' || substr(v.DATAVAT, 1, 10) || ':' || p.IDSTAWKI "
                                          "|| '=' || p.KWOTANETTO || '/' || p.KWOTAVAT as x from R00030QZ v join R00006QZ "
                                          "d on d.ID = v.IDDOK join R00031QZ p on p.IDVATREJ = v.ID order by d.NUMERDOW, "
                                          "p.IDSTAWKI)"))
                  .toString(),
              QStringLiteral("F1/001:SN15:2024-03-04:101=200.0/44.0 F1/001:SN15:2024-03-04:102=50.0/3.5 "
                             "K1/001:ST15:2024-03-10:101=-100.0/-22.0"));

    // Only the two documents that reached the books carry the mark; being picked is not enough.
    EXPECT_EQ(zaksiegowano(1, f1), 1);
    EXPECT_EQ(zaksiegowano(1, k1), 1);
    EXPECT_EQ(zaksiegowano(1, f2), 0);
    EXPECT_EQ(zaksiegowano(1, f3), 0);
    EXPECT_EQ(zaksiegowano(1, bezKonta), 0);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Dokument F1/002: wystąpiła stawka VAT użytkownika w dokumencie po 1 maja 2004")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Magazyn nr 1, dokument \"F1/004\" - brak konta kontrahenta \"Kasztan\". "
                                            "Dokument nie został wyeksportowany.")))
        << log.toStdString();
    // These are the routine's own counts. F1/002 is among the 3 exported because rows were made
    // for it; only F1/004 is skipped at this stage.
    EXPECT_TRUE(log.contains(QStringLiteral("Liczba dokumentów płatności wybranych do eksportu: 4\n- wyeksportowano: "
                                            "3\n- pominięto: 1")))
        << log.toStdString();
    // The counts of the entry that follows: of the 3 documents handed over, 2 went in and F1/002
    // was refused.
    EXPECT_TRUE(log.contains(QStringLiteral("- wprowadzono: 2\r\n- pominięto: 1"))) << log.toStdString();
    EXPECT_EQ(bookProblems(rok()), QStringList());
    // No lock may be left behind, even after a run with refusals.
    EXPECT_EQ(lockRows(), QString());

    // Offered again, only the refused document is left, and it is refused again.
    TEksportWHTest again(QStringLiteral("JAN"));
    // The count of 2 after this run shows that a second refusal neither adds a document nor
    // disturbs those already entered.
    EXPECT_TRUE(run(again, {{1, f2}}));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 2);
}

TEST_F(EksportWHTest, AWarehouseWithoutItsAccountsIsSkippedOrFilledOrStopsTheRun)
{
    const int w1 = faktura(1, "F1/001", kMarzec4, kMarzec4, 1, 122, {{0x100, 1, 100, 60, "22", 22}});
    // The same invoice as the first one but in warehouse 2, so any difference in outcome comes
    // from the missing account.
    const int w2 = faktura(2, "F2/001", kMarzec4, kMarzec4, 1, 122, {{0x100, 1, 100, 60, "22", 22}});
    // Skipped: the other warehouse goes on.
    UzupelnijKontaMagazynuHook() = [](db::Database&, int) { return TDecyzjaKontMag::Pomin; };
    {
        TEksportWHTest e(QStringLiteral("JAN"));
        EXPECT_TRUE(run(e, {{1, w1}, {2, w2}}));
        EXPECT_TRUE(raport(e).contains(QStringLiteral("W magazynie \"Hurtownia\" nie zostały określone niektóre numery "
                                                      "kont wymagane podczas procedury eksportu danych.\nPominięto "
                                                      "dokumenty płatnicze z magazynu nr 2.")))
            << raport(e).toStdString();
        // Counts the skipped document of warehouse 2; the invoice of warehouse 1 went through in
        // the same run.
        EXPECT_EQ(e.Pominiete, 1);
        EXPECT_EQ(zaksiegowano(1, w1), 1);
        EXPECT_EQ(zaksiegowano(2, w2), 0);
    }
    // Stopped: nothing of the walk is entered.
    {
        TEksportWHTest e(QStringLiteral("JAN"));
        UzupelnijKontaMagazynuHook() = [](db::Database&, int) { return TDecyzjaKontMag::Przerwij; };
        // Here the run does return false: stopping is the user's decision for the whole run,
        // unlike a skipped warehouse.
        EXPECT_FALSE(run(e, {{2, w2}}));
        EXPECT_TRUE(raport(e).endsWith(QStringLiteral("Eksport danych został przerwany przez użytkownika.")));
        // Still unmarked, so the same invoice can be picked again in the next part.
        EXPECT_EQ(zaksiegowano(2, w2), 0);
    }
    // Filled in by the dialog: the warehouse is read again and its documents entered.
    TEksportWHTest e(QStringLiteral("JAN"));
    // Stands in for the dialog: it writes the missing account to the table and returns Kontynuuj.
    // The routine learns of the account only by reading the warehouse again.
    UzupelnijKontaMagazynuHook() = [this](db::Database&, int m) {
        exec(*modul, QStringLiteral("update MAGAZYN set KONTOQZVATMA = '222' where NUMER = ?"), {m});
        return TDecyzjaKontMag::Kontynuuj;
    };
    EXPECT_TRUE(run(e, {{2, w2}}));
    EXPECT_TRUE(raport(e).contains(QStringLiteral("Brakujące dane zostały uzupełnione."))) << raport(e).toStdString();
    EXPECT_EQ(zaksiegowano(2, w2), 1);
    // One document from the first run and one from the last; the stopped run added none.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 2);
}

TEST_F(EksportWHTest, TheSaleRowTakesTwoAdditionalRatesAndContractorAccountsFromTheNip)
{
    // This contractor has an account, so the refusal below is due to the eight-digit tax number
    // alone.
    exec(*modul, QStringLiteral("insert into KONTRAH (NUMER, NIP, KONTOQZ, NAZWASKROCONA) values (3, '12345678', "
                                "'201', 'Krótki NIP')"));
    // One line for each rate, in an order that matters: 23 takes the first additional slot, 8 the
    // second, and 5 finds none free.
    const int f = faktura(1, "F1/001", kMarzec4, kMarzec4, 1, 0,
                          {{0x100, 1, 100, 0, "22", 22},
                           {0x200, 1, 10, 0, "7", 7},
                           {0x300, 1, 20, 0, "23", 23},
                           {0x400, 1, 30, 0, "8", 8},
                           {0x500, 1, 40, 0, "5", 5},
                           {0x600, 1, 50, 0, "0", 0},
                           {0x700, 1, 60, 0, "ZW.", 0}});
    const int krotki = faktura(1, "F1/002", kMarzec4, kMarzec4, 3, 0, {{0x100, 1, 100, 0, "22", 22}});
    TEksportWHTest e(QStringLiteral("JAN"));
    // The analytic part of the receivable account then comes from the tax number: 201-0001 gives
    // way to 201-7771234567, with the dashes of the number left out.
    e.Param.Ustawienia.KontoZNip = true;
    QStringList informacje;
    e.PokazInformacje = [&informacje](const QString& t) { informacje << t; };
    // The result is not checked, since this test is about the captured rows and the messages.
    run(e, {{1, f}, {1, krotki}});
    const QString log = raport(e);
    // Receivable, sale and VAT of F1/001. Its purchase prices are 0 and no cost row appears, and
    // F1/002 gives no rows. An ASSERT, because the rows are indexed next.
    ASSERT_EQ(e.Wiersze.size(), 3) << log.toStdString();
    EXPECT_EQ(e.Wiersze[0].KONTO_WN.trimmed(), QStringLiteral("201-7771234567"));
    const TWzorRow& s = e.Wiersze[1];
    // The second additional slot keeps the rate 8 but holds both lines: turnover 30 + 40 = 70 and
    // VAT 2.4 + 2 = 4.4. Zero-rated 50 and exempt 60 have fields of their own.
    EXPECT_EQ(QStringLiteral("%1/%2 %3/%4 %5/%6/%7 %8/%9/%10 %11 %12 %13")
                  .arg(s.OBROT_22)
                  .arg(s.PODATEK_22)
                  .arg(s.OBROT_7)
                  .arg(s.PODATEK_7)
                  .arg(s.STAWKA_D1)
                  .arg(s.OBROT_D1)
                  .arg(s.PODATEK_D1)
                  .arg(s.STAWKA_D2)
                  .arg(s.OBROT_D2)
                  .arg(s.PODATEK_D2)
                  .arg(s.OBROT0_KR)
                  .arg(s.OBROT0_EKS)
                  .arg(s.OBROT_ZW),
              QStringLiteral("100/22 10/0.7 23/20/4.6 8/70/4.4 50 0 60"));
    const QString zaDuzo = QStringLiteral("Zbyt duża liczba dodatkowych stawek podatku VAT na dokumencie \"F1/001\" "
                                          "stawka \"5\"! W drugiej stawce podatku przewidzianej przez program "
                                          "księgowy zsumowano obroty i podatek dla dwóch stawek z faktury.");
    // Shown to the user exactly once and also written to the report. The refusal of F1/002 goes to
    // the report without such a message.
    EXPECT_EQ(informacje, QStringList{zaDuzo});
    EXPECT_TRUE(log.contains(zaDuzo)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Magazyn nr 1, dokument \"F1/002\" - brak lub niewłaściwy format numeru NIP "
                                            "dla kontrahenta \"Kasztan\". Dokument nie został wyeksportowany.")))
        << log.toStdString();
}

TEST_F(EksportWHTest, TheEndChecksBlockADocumentOnlyWhenTheParametersSaySo)
{
    // The output VAT posted on an account the parameters do not name.
    setParam(QStringLiteral("VATNALEZ"), QStringLiteral("221"));
    // Warehouse 1 still posts its VAT on 222, so the check finds nothing on 221 to set against the
    // 22 in the register.
    setParam(QStringLiteral("VATNALEZNAST"), QStringLiteral("221"));
    const int f = faktura(1, "F1/001", kMarzec4, kMarzec4, 1, 122, {{0x100, 1, 100, 60, "22", 22}});
    {
        TEksportWHTest e(QStringLiteral("JAN"));
        EXPECT_TRUE(run(e, {{1, f}}));
        EXPECT_TRUE(raport(e).contains(QStringLiteral(
            "Dokument F1/001: Kwota VAT wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na "
            "kontach określonych w parametrach jako służące do dekretowania kwot VAT (221 lub podrzędne).")))
            << raport(e).toStdString();
        EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 0);
        // Left unmarked by the refusal, which lets the second run use the same invoice.
        EXPECT_EQ(zaksiegowano(1, f), 0);
    }
    // The accounts still disagree; only the parameter that makes the difference block a document
    // has changed.
    setParam(QStringLiteral("WPROZGOVAT"), QStringLiteral("N"));
    TEksportWHTest e(QStringLiteral("JAN"));
    EXPECT_TRUE(run(e, {{1, f}}));
    // With the parameter off the message is absent as well, so the difference is not reported as a
    // mere warning either.
    EXPECT_FALSE(raport(e).contains(QStringLiteral("Kwota VAT wprowadzona"))) << raport(e).toStdString();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 1);
    EXPECT_EQ(zaksiegowano(1, f), 1);
}

TEST_F(EksportWHTest, TheRegisterAndTheTurnoversAgreeWithTheSourceAmounts)
{
    QList<std::pair<int, int>> wybrane;
    // Templates for four kinds of line: 22 %, 7 %, exempt and zero-rated. Prices such as 19.99 and
    // 3.33 make the VAT need rounding.
    const QList<Linia> linie{{0x100, 3, 19.99, 11.5, "22", 22}, {0x200, 7, 3.33, 2, "7", 7}, {0x400, 2, 15, 9, "ZW.", 0},
                             {0x500, 1, 40, 20, "0", 0}};
    // Twelve invoices, three days apart from 1 February, with one to four lines each.
    for (int i = 0; i < 12; ++i) {
        QList<Linia> l;
        for (int j = 0; j <= i % 4; ++j) {
            // The starting template moves with i, so the mixes of rates vary. For i = 5 there are
            // two lines, templates 1 and 2, with quantities 7 + 5 = 12 and 2 + 5 = 7.
            Linia x = linie.at((i + j) % 4);
            x.ilosc += i;
            l << x;
        }
        // The gross recomputed from the lines; the stored one is off by a cent on some.
        const int id = faktura(1, QString(QStringLiteral("F/%1").arg(i + 1)).toLatin1().constData(),
                               QDate(2024, 2, 1).addDays(3 * i), QDate(2024, 2, 1).addDays(3 * i), 1, 0, l);
        wybrane << std::pair{1, id};
    }
    double netto = 0, vat = 0, zakup = 0;
    for (const auto& [m, id] : wybrane) {
        // Loads each invoice straight from the warehouse, before the run, to get the expected
        // totals. The object returned by dmeWH() holds the last loaded document, so its amounts
        // are added before the next load.
        ASSERT_EQ(dmeWH().LoadPozycje(mag[m].get(), id, 0), TdmeWH::Gotowe);
        netto += dmeWH().Netto;
        vat += dmeWH().VAT;
        zakup += dmeWH().WartoscZakupu;
    }
    TEksportWHTest e(QStringLiteral("JAN"));
    EXPECT_TRUE(run(e, wybrane));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00006QZ")), 12) << raport(e).toStdString();
    // Sums of doubles pick up small errors, so both sides are brought to 2 places before they are
    // compared.
    const auto r2 = [](double v) { return double(RoundToDecimals(2, v)); };
    EXPECT_DOUBLE_EQ(value(rok(), QStringLiteral("select round(sum(KWOTANETTO), 2) from R00031QZ")).toDouble(), r2(netto));
    EXPECT_DOUBLE_EQ(value(rok(), QStringLiteral("select round(sum(KWOTAVAT), 2) from R00031QZ")).toDouble(), r2(vat));
    // The period is the whole of 2024 and so takes in all twelve invoice dates.
    const TSaldaOkresuPtr salda = ComputeSaldaOkresu({ZoFirm->Numer, QDate(2024, 1, 1), QDate(2024, 12, 31), QString(), false});
    ASSERT_TRUE(salda);
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("730"))->ObrotyMa), r2(netto));
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("222"))->ObrotyMa), r2(vat));
    // The receivables were posted on 201-0001, so this also checks that a parent account includes
    // the turnover of its sub-accounts.
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("201"))->ObrotyWn), r2(netto + vat));
    EXPECT_DOUBLE_EQ(r2(salda->byNumer(QStringLiteral("731"))->ObrotyWn), r2(zakup));
    EXPECT_EQ(bookProblems(rok()), QStringList());
}

} // namespace
