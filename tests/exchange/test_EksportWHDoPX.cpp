// Warehouse documents to register rows: the bucket-to-column map of one row, and
// runs of module 6 on a warehouse suite made for the test (rows, skipped counts,
// marking only after the rows were written).
#include "app/DataPaths.h"
#include "app/ZoRegistry.h"
#include "exchange/Eksport.h"
#include "exchange/EksportWHDoPX.h"
#include "exchange/ModulWH.h"
#include "exchange/Wzor.h"
#include "exchange/dmWH.h"
#include "exchange/windows/frmBrExport.h"
#include "exchange/windows/frmEdFiltr.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Builds one VAT bucket. Without b the gross is net plus VAT, so 100 and 22 give 122. Any negative
// b counts as not given, so a bucket with a negative gross of its own cannot be made this way.
TVAT stawka(const QString& nazwa, double st, double n, double v, double b = -1)
{
    TVAT s;
    s.Nazwa = nazwa;
    s.Stawka = st;
    s.Netto = n;
    s.VAT = v;
    s.Brutto = b < 0 ? n + v : b;
    return s;
}

TEST(FillWierszPX, BucketsGoToTheirRateColumnsAndAddUp)
{
    // Each case lists only the columns it expects to be filled. "0" and "0%" share ST_ZERO (10 +
    // 15 = 25), while "ZW." has the same numeric rate 0 and still goes to ST_ZWOL, so the rate
    // alone does not decide the column. Rates without a column of their own are summed in INNE_N,
    // INNE_V and INNE_B (100 + 50, 23 + 4, 123 + 54), but INNE_S holds a single rate, 23, and not
    // a sum.
    const struct
    {
        const char* opis;
        QList<TVAT> stawki;
        QList<std::pair<const char*, double>> kolumny; // every other amount column stays 0
    } cases[] = {
        {"22 and 7", {stawka("22", 22, 100, 22), stawka("7", 7, 50, 3.5)},
         {{"ST_22_N", 100}, {"ST_22_V", 22}, {"ST_22_B", 122}, {"ST_7_N", 50}, {"ST_7_V", 3.5}, {"ST_7_B", 53.5}}},
        {"6, 5, 3", {stawka("6", 6, 10, 0.6), stawka("5", 5, 20, 1), stawka("3", 3, 30, 0.9)},
         {{"ST_6_N", 10}, {"ST_6_V", 0.6}, {"ST_6_B", 10.6}, {"ST_5_N", 20}, {"ST_5_V", 1}, {"ST_5_B", 21},
          {"ST_3_N", 30}, {"ST_3_V", 0.9}, {"ST_3_B", 30.9}}},
        {"exempt only", {stawka("ZW.", 0, 80, 0)}, {{"ST_ZWOL", 80}}},
        {"two zero rates", {stawka("0", 0, 10, 0), stawka("0%", 0, 15, 0), stawka("ZW.", 0, 1, 0)},
         {{"ST_ZERO", 25}, {"ST_ZWOL", 1}}},
        {"two other rates", {stawka("23", 23, 100, 23), stawka("8", 8, 50, 4)},
         {{"INNE_S", 23}, {"INNE_N", 150}, {"INNE_V", 27}, {"INNE_B", 177}}},
        {"two buckets of 22", {stawka("22", 22, 100, 22), stawka("22%", 22, 1, 0.22)},
         {{"ST_22_N", 101}, {"ST_22_V", 22.22}, {"ST_22_B", 123.22}}},
    };
    // All columns checked in every case, so that an amount landing in a wrong column is caught as
    // well as a missing one. The ST_DEF columns appear in no case and must therefore stay 0
    // throughout.
    const QStringList kwoty{"ST_22_N", "ST_22_V", "ST_22_B", "ST_7_N",  "ST_7_V", "ST_7_B", "ST_6_N",  "ST_6_V",
                            "ST_6_B",  "ST_5_N",  "ST_5_V",  "ST_5_B",  "ST_3_N", "ST_3_V", "ST_3_B",  "ST_ZWOL",
                            "ST_ZERO", "INNE_S",  "INNE_N",  "INNE_V",  "INNE_B", "ST_DEF_1_S", "ST_DEF_1_N",
                            "ST_DEF_2_S", "ST_DEF_2_N"};
    for (const auto& c : cases) {
        TdmeWH wh;
        wh.Stawki = c.stawki;
        // A new row for each case: buckets of the same rate add up within a row, so a reused one
        // could carry amounts over from the case before.
        TWzorPxRow r;
        FillWierszPX(r, PxFaktura, {}, wh);
        for (const QString& k : kwoty) {
            double oczekiwane = 0;
            for (const auto& [nazwa, kwota] : c.kolumny)
                if (k == QLatin1String(nazwa)) oczekiwane = kwota;
            // Sums such as 22 + 0.22 are not exact in binary, so a small tolerance is used instead
            // of equality.
            EXPECT_NEAR(r.value(k).toDouble(), oczekiwane, 1e-9) << c.opis << " " << k.toStdString();
        }
    }
}

TEST(FillWierszPX, KindsTakeTheirFieldsAndGrossIsNetPlusVat)
{
    // Stawki stays empty, so the row's totals can only come from the amounts set here and not from
    // rate buckets.
    TdmeWH wh;
    wh.Netto = 100;
    wh.VAT = 22;
    wh.Brutto = 122.01; // forced to the amount to pay; the row's gross is net + VAT
    TDokumentPX d;
    d.Data = QDate(2024, 3, 5);
    d.TerminPlatnosci = QDate(2024, 3, 19);
    d.Numer = QStringLiteral("PZ 1");
    d.FakturaNumer = QStringLiteral("FV 77");
    d.KontrahNazwa = QStringLiteral("Hurtownia");
    d.KontrahMiejscowosc = QStringLiteral("Kraków");
    d.KontrahKod = QStringLiteral("30-001");
    // The same document is written as each of the four kinds, so every difference between the rows
    // comes from the kind. A goods receipt takes the supplier's invoice number, FV 77, in place of
    // its own PZ 1. A supplier correction is due on its own date, 5 March, although a payment date
    // of 19 March is set. The town reaches KTO_MIEJSC only for the receipt.
    const struct
    {
        int rodzaj;
        QString nr;
        QDate termin;
        int typ;
        bool faktura, korekta, miejsce;
        QString opis;
    } cases[] = {{PxFaktura, d.Numer, d.TerminPlatnosci, 1, true, false, false, QStringLiteral("Sprzedaż towarów i usług")},
                 {PxKorekta, d.Numer, d.TerminPlatnosci, 1, false, true, false, QStringLiteral("Sprzedaż towarów i usług")},
                 {PxPrzyjecie, d.FakturaNumer, d.TerminPlatnosci, 2, true, false, true, QStringLiteral("Zakup towarów handlowych")},
                 {PxKorektaDostawcy, d.Numer, d.Data, 2, false, true, false, QStringLiteral("Zakup towarów handlowych")}};
    for (const auto& c : cases) {
        TWzorPxRow r;
        FillWierszPX(r, c.rodzaj, d, wh);
        EXPECT_EQ(r.NR_DOWODU, c.nr) << c.rodzaj;
        EXPECT_EQ(r.TER_PLAT, c.termin) << c.rodzaj;
        EXPECT_EQ(r.DATAWYST, d.Data);
        EXPECT_EQ(r.DATAOTRZYM, d.Data);
        EXPECT_EQ(r.TYP_MAG, c.typ) << c.rodzaj;
        EXPECT_EQ(r.FAKTURA, c.faktura) << c.rodzaj;
        EXPECT_EQ(r.KOREKTA, c.korekta) << c.rodzaj;
        EXPECT_EQ(r.OPIS_ZDARZ, c.opis);
        EXPECT_EQ(r.KTO_MIEJSC.isEmpty(), !c.miejsce) << c.rodzaj;
        EXPECT_DOUBLE_EQ(r.RAZEM_B, 122);
    }
}

// A run of module 6 whose writing step keeps the rows or refuses them.
class TestEksport : public TEksport
{
public:
    TestEksport() : TEksport(QStringLiteral("TEST")) {}
    // Takes the place of the real write. The rows are copied because the run's own buffer is empty
    // once Execute has succeeded. They are copied on a refusal too, so a filled Zapisane does not
    // prove that the write was accepted; a non-empty Errors is what makes the run fail.
    void ImportToQZ(QString& Errors) override
    {
        Zapisane = GetWzorPxData().Rows;
        Errors = Odmowa;
    }
    QVector<TWzorPxRow> Zapisane;
    // Error text handed back by the write; while it is empty, the write succeeds.
    QString Odmowa;
};

// Sets up a firm with two warehouses and seven marked documents: four customer documents, two
// goods receipts and one supplier correction. A test that needs another selection clears or
// changes the marks before calling Execute.
class EksportWHDoPXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.sub(QStringLiteral("suite"));
        reg.SetEntry(mWH, ekRootPath, root);
        // DataDir is global, so its old value is saved before the first assertion. GoogleTest runs
        // TearDown even after a fatal failure in SetUp, and would otherwise restore an empty path.
        oldDataDir = DataDir;
        DataDir = root;
        QString blad;
        firma = OpenModuleWH(root, 1, blad, QStringLiteral("ssnTestPX"), true);
        ASSERT_TRUE(firma) << blad.toStdString();
        exec(*firma, "insert into MAGAZYN (NUMER, NAZWA) values (1, 'Główny'), (2, 'Drugi')");
        exec(*firma, "insert into KONTRAH (NUMER, NAZWAPELNA, NIP, ULICADOM, MIEJSCOWOSC, KOD) values "
                     "(5, 'Hurtownia Sp. z o.o.', '1234563218', 'Polna 1', 'Kraków', '30-001')");
        // The handles stay open for the whole test, so that znacznik can read the marks back after
        // a run.
        for (int m : {1, 2}) {
            mag[m] = OpenMagazynWH(root, 1, m, blad, QStringLiteral("ssnTestPX"), true);
            ASSERT_TRUE(mag[m]) << blad.toStdString();
        }
        db::Database& m1 = *mag[1];
        // Customer documents: an invoice at 22 % and 7 %, a receipt, a correction.
        exec(m1, "insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, TERMINPLATNOSCI, KONTRAHNAZWA, "
                 "KONTRAHNIP, ZAKSIEGOWANO) values "
                 "(1, 'F 1', '2024-03-01 00:00:00', 'F', 175.5, '2024-03-15 00:00:00', 'Nabywca', '111', 0), "
                 "(2, 'P 1', '2024-03-02 00:00:00', 'P', 10, null, '', '', 0), "
                 "(3, 'FK 1', '2024-03-10 00:00:00', 'FK', -122, null, 'Nabywca', '111', 0)");
        // Ties the correction FK 1 to the invoice F 1 it corrects.
        exec(m1, "update FAKTURY set DOKKORID = 1 where ID = 3");
        exec(m1, "insert into DOKOUT (ID, NUMER, DATA, FAKTURAID) values (1, 'WZ 1', '2024-03-01 00:00:00', 1), "
                 "(2, 'WZ 2', '2024-03-02 00:00:00', 2)");
        // WARTOSCVAT holds the rate in percent, not an amount: it is 22 on the line priced at 8.2
        // as well. Invoice 1 comes to 100 + 22 and 50 + 3.5, which is the 175.5 in its DOZAPLATY.
        exec(m1, "insert into ARTOUT (ID, DOKOUTID, ARTYKULID, ILOSC, CENAZAKUPU, CENASPRZEDAZY, RN, STAWKAVAT, "
                 "WARTOSCVAT) values (1, 1, 256, 1, 50, 100, 0, '22', 22), (2, 1, 512, 1, 20, 50, 0, '7', 7), "
                 "(3, 2, 256, 1, 5, 8.2, 0, '22', 22)");
        // The fields with a trailing underscore hold the state before the correction. The quantity
        // goes from 1 to 0 at a price of 100, so the difference is -100 net and -22 VAT, matching
        // the -122 to pay.
        exec(m1, "insert into ARTKOR (ID, FAKKORID, ARTYKULID, ILOSC, ILOSC_, CENAZAKUPU, CENASPRZEDAZY, CENASPRZEDAZY_, "
                 "RN, RN_, STAWKAVAT, STAWKAVAT_, WARTOSCVAT, WARTOSCVAT_) values "
                 "(1, 3, 256, 0, 1, 50, 100, 100, 0, 0, '22', '22', 22, 22)");
        // Supplier documents: a receipt from a known supplier, one from a supplier no longer in KONTRAH.
        exec(m1, "insert into DOKIN (ID, NUMER, DATA, RODZAJDOKUMENTU, FAKTURANUMER, DOZAPLATY, TERMINPLATNOSCI, "
                 "KONTRAHID, KONTRAHNAZWA, ZAKSIEGOWANY) values "
                 "(1, 'PZ 1', '2024-03-03 00:00:00', 'PZ', 'FV 77', 122, '2024-03-17 00:00:00', 5, '', 0), "
                 "(2, 'PZ 2', '2024-03-04 00:00:00', 'PZ', 'FV 78', 24.4, null, 9, 'Dawny dostawca', 0)");
        // The receipts come to 1 x 100 plus 22 % = 122 and 2 x 10 plus 22 % = 24.4, equal to their
        // DOZAPLATY.
        exec(m1, "insert into ARTIN (ID, DOKINID, ARTYKULID, ILOSC, CENAZAKUPU, STAWKAVAT, WARTOSCVAT) values "
                 "(1, 1, 256, 1, 100, '22', 22), (2, 2, 256, 2, 10, '22', 22)");
        // A supplier correction with a turnover at 0 %.
        exec(m1, "insert into FKZ (ID, NUMER, DATA, DOZAPLATY, KONTRAHNAZWA, OBROT_0, VAT_0, S_0, W_0, OBROT_1, VAT_1, "
                 "S_1, W_1, ZAKSIEGOWANO) values (1, 'KZ 1', '2024-03-05 00:00:00', -32.2, 'Hurtownia', -10, -2.2, "
                 "'22', 22, -20, 0, '0', 0, 0)");
        // Warehouse 2: an exempt invoice.
        exec(*mag[2], "insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, ZAKSIEGOWANO) values "
                      "(1, 'F 2/1', '2024-03-06 00:00:00', 'R', 80, 0)");
        exec(*mag[2], "insert into DOKOUT (ID, NUMER, DATA, FAKTURAID) values (1, 'WZ 2/1', '2024-03-06 00:00:00', 1)");
        exec(*mag[2], "insert into ARTOUT (ID, DOKOUTID, ARTYKULID, ILOSC, CENAZAKUPU, CENASPRZEDAZY, RN, STAWKAVAT, "
                      "WARTOSCVAT) values (1, 1, 256, 1, 0, 80, 0, 'ZW.', 0)");

        // A key is the warehouse number, a slash and the document's ID. IDs repeat between
        // warehouses, so 1/1 and 2/1 are different invoices.
        for (const char* k : {"1/1", "1/2", "1/3", "2/1"})
            e.Wybor.Zaznacz(QStringLiteral("WHFaktury"), QString::fromLatin1(k));
        for (const char* k : {"1/1", "1/2"})
            e.Wybor.Zaznacz(QStringLiteral("WHDokIn"), QString::fromLatin1(k));
        e.Wybor.Zaznacz(QStringLiteral("WHKorekty"), QStringLiteral("1/1"));
        // Asks for exported documents to be marked as booked; the tests read these marks back with
        // znacznik.
        e.Param.Ustawienia.OznaczZaksPx = true;
        e.Param.Ustawienia.RaportSave = false;
    }
    void TearDown() override
    {
        mag.clear();
        firma.reset();
        DataDir = oldDataDir;
    }
    static void exec(db::Database& d, const char* sql) { d.connection().exec(QString::fromUtf8(sql)); }
    // Returns a document's booked mark, or -1 when the row does not exist, so a missing document
    // differs from an unmarked one. Table and column names cannot be bound as SQL parameters and
    // are put into the text; only the ID is bound. m must be 1 or 2, since mag[m] would create an
    // empty pointer for any other number.
    int znacznik(int m, const char* tabela, const char* pole, int id)
    {
        db::Statement st(mag[m]->connection(), QStringLiteral("select %1 from %2 where ID = ?")
                                                   .arg(QLatin1String(pole), QLatin1String(tabela)));
        st.bind(1, id);
        return st.step() ? int(st.int64(0)) : -1;
    }
    // Matches a whole report line, not a part of one, so the counts in the expected texts must be
    // exact.
    bool wRaporcie(const QString& linia) const { return e.Raport.PlainLines().contains(linia); }

    // Declared first and so destroyed last, after every database handle that may still have files
    // open in it.
    zotest::TempDir dir;
    QString root, oldDataDir;
    TZoRegistry reg;
    std::unique_ptr<db::Database> firma;
    std::map<int, std::unique_ptr<db::Database>> mag;
    TestEksport e;
};

TEST_F(EksportWHDoPXTest, PickedDocumentsBecomeRowsAndAreMarkedAfterTheWrite)
{
    registerEksportWHDoPX();
    // The filter hides the receipt.
    e.Wybor.Akceptuj = [](const QString& siatka, const QString& klucz) {
        // The invoice stays marked in Wybor, but the filter rejects it. It therefore gives no row
        // and keeps its mark at 0, yet it still counts among the four selected documents as the
        // skipped one.
        return !(siatka == QLatin1String("WHFaktury") && klucz == QLatin1String("1/2"));
    };
    ASSERT_TRUE(e.Execute(6, 1, 0));
    // Seven documents are marked and one is hidden. The rows come as customer documents of
    // warehouse 1, then of warehouse 2, then goods receipts, then supplier corrections; the
    // indexes below rely on this order.
    ASSERT_EQ(e.Zapisane.size(), 6);
    // A successful run leaves the row buffer empty, so the next one starts afresh.
    EXPECT_TRUE(e.GetWzorPxData().IsEmpty());

    const TWzorPxRow& f = e.Zapisane[0];
    EXPECT_EQ(f.NR_DOWODU, QStringLiteral("F 1"));
    EXPECT_EQ(f.KTO_NAZWA, QStringLiteral("Nabywca"));
    EXPECT_EQ(f.TER_PLAT, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(f.ST_22_N, 100);
    EXPECT_DOUBLE_EQ(f.ST_7_V, 3.5);
    EXPECT_DOUBLE_EQ(f.RAZEM_B, 175.5);

    const TWzorPxRow& k = e.Zapisane[1];
    EXPECT_EQ(k.NR_DOWODU, QStringLiteral("FK 1"));
    EXPECT_TRUE(k.KOREKTA);
    EXPECT_DOUBLE_EQ(k.ST_22_N, -100);
    EXPECT_DOUBLE_EQ(k.RAZEM_V, -22);

    const TWzorPxRow& zw = e.Zapisane[2];
    EXPECT_EQ(zw.NR_DOWODU, QStringLiteral("F 2/1"));
    EXPECT_DOUBLE_EQ(zw.ST_ZWOL, 80);
    EXPECT_DOUBLE_EQ(zw.RAZEM_V, 0);

    const TWzorPxRow& pz = e.Zapisane[3];
    EXPECT_EQ(pz.NR_DOWODU, QStringLiteral("FV 77"));
    // PZ 1 has an empty KONTRAHNAZWA, so the name and postal code can only come from KONTRAH row
    // 5. PZ 2 refers to supplier 9, who has no such row; its name comes from the document itself
    // and the tax number stays empty.
    EXPECT_EQ(pz.KTO_NAZWA, QStringLiteral("Hurtownia Sp. z o.o."));
    EXPECT_EQ(pz.KTO_KODP, QStringLiteral("30-001"));
    EXPECT_DOUBLE_EQ(pz.RAZEM_B, 122);
    const TWzorPxRow& pz2 = e.Zapisane[4];
    EXPECT_EQ(pz2.KTO_NAZWA, QStringLiteral("Dawny dostawca"));
    EXPECT_TRUE(pz2.KTO_NIP.isEmpty());

    const TWzorPxRow& kz = e.Zapisane[5];
    EXPECT_EQ(kz.NR_DOWODU, QStringLiteral("KZ 1"));
    // The correction carries its turnovers in numbered columns of its own record: -10 with VAT
    // -2.2 at 22 % and -20 at 0 %. They split into ST_22 and ST_ZERO, and the net total is -30.
    EXPECT_DOUBLE_EQ(kz.ST_22_V, -2.2);
    EXPECT_DOUBLE_EQ(kz.ST_ZERO, -20);
    EXPECT_DOUBLE_EQ(kz.RAZEM_N, -30);

    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 1), 1);
    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 2), 0); // hidden by the filter
    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 3), 1);
    EXPECT_EQ(znacznik(2, "FAKTURY", "ZAKSIEGOWANO", 1), 1);
    EXPECT_EQ(znacznik(1, "DOKIN", "ZAKSIEGOWANY", 2), 1);
    EXPECT_EQ(znacznik(1, "FKZ", "ZAKSIEGOWANO", 1), 1);

    EXPECT_TRUE(wRaporcie(QStringLiteral("Liczba dokumentów odbiorców wybranych do eksportu: 4")));
    EXPECT_TRUE(wRaporcie(QStringLiteral("- wyeksportowano: 3")));
    EXPECT_TRUE(wRaporcie(QStringLiteral("- pominięto: 1")));
    EXPECT_TRUE(wRaporcie(QStringLiteral("Liczba korekt od dostawców wybranych do eksportu: 1")));
}

TEST_F(EksportWHDoPXTest, ReceiptMakesNoRowAndIsCountedSkippedNotMarked)
{
    // Sets the routine on this object directly, so the test does not depend on the module having
    // been registered.
    e.Routine = [](TEksport& E, int) { return ExportWHDoPX(E); };
    // Drops the marks made in SetUp, leaving only the two documents that cannot give a row.
    e.Wybor.Clear();
    e.Wybor.Zaznacz(QStringLiteral("WHFaktury"), QStringLiteral("1/2"));
    e.Wybor.Zaznacz(QStringLiteral("WHFaktury"), QStringLiteral("1/99")); // removed meanwhile
    // A run without any rows still succeeds. The receipt, kind 'P', and the ID with no record are
    // both reported as skipped, and the receipt stays unmarked so that it does not look exported.
    ASSERT_TRUE(e.Execute(6, 1, 0));
    EXPECT_TRUE(e.Zapisane.isEmpty());
    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 2), 0);
    EXPECT_TRUE(wRaporcie(QStringLiteral("- wyeksportowano: 0")));
    EXPECT_TRUE(wRaporcie(QStringLiteral("- pominięto: 2")));
}

TEST_F(EksportWHDoPXTest, RefusedWriteOrMissingWarehouseLeavesDocumentsUnmarked)
{
    e.Routine = [](TEksport& E, int) { return ExportWHDoPX(E); };
    e.Odmowa = QStringLiteral("Brak miejsca na dysku.");
    // The rows were built but the write returned an error. Execute then fails, reports that text
    // without a summary and marks nothing, so the same documents can be exported again.
    EXPECT_FALSE(e.Execute(6, 1, 0));
    EXPECT_TRUE(wRaporcie(QStringLiteral("Brak miejsca na dysku.")));
    EXPECT_FALSE(wRaporcie(QStringLiteral("Podsumowanie:")));
    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 1), 0);
    EXPECT_EQ(znacznik(1, "DOKIN", "ZAKSIEGOWANY", 1), 0);

    e.Odmowa.clear();
    // Warehouse 7 does not exist. Customer documents are handled before goods receipts, so their
    // rows are already collected when the opening fails; the invoice must still remain unmarked.
    e.Wybor.Zaznacz(QStringLiteral("WHDokIn"), QStringLiteral("7/1"));
    EXPECT_FALSE(e.Execute(6, 1, 0));
    EXPECT_TRUE(wRaporcie(QStringLiteral("Nie udało się otworzyć bazy danych z dokumentami dostawców w magazynie nr 7.")));
    EXPECT_TRUE(wRaporcie(QStringLiteral("Eksport danych został przerwany.")));
    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 1), 0);

    // The rows the stopped run left unwritten do not reach the next run.
    e.Wybor.Odznacz(QStringLiteral("WHDokIn"), QStringLiteral("7/1"));
    e.Wybor.Odznacz(QStringLiteral("WHFaktury"), QStringLiteral("1/2"));
    // Six rows again: three customer documents, two receipts and one correction. Rows left over
    // from the stopped run would make the number larger.
    ASSERT_TRUE(e.Execute(6, 1, 0));
    EXPECT_EQ(e.Zapisane.size(), 6);
    EXPECT_EQ(znacznik(1, "FAKTURY", "ZAKSIEGOWANO", 1), 1);
}

// The selection window's register page: the warehouses over the customer
// documents, goods receipts and supplier corrections, each with its filter; a run
// of module 6 takes what is marked there.
TEST_F(EksportWHDoPXTest, RegisterPageOfTheSelectionWindowPicksTheRun)
{
    registerEksportWHDoPX();
    zotest::DialogHandler dialogs;
    // Starts without marks, so that whatever is exported was picked in the window.
    e.Wybor.Clear();
    e.Wybierz = [](TEksport& x) { return WybierzDoEksportu(x); };
    // Only prepares the answer; the body runs when Execute calls Wybierz and the window opens. The
    // checks on the window therefore have to be in here, as it is closed again by the time Execute
    // returns.
    dialogs.answerDialog([&](QDialog& d) {
        auto& okno = static_cast<TfrmBrExport&>(d);
        ASSERT_EQ(okno.nbExport->count(), 1);
        EXPECT_EQ(okno.nbExport->widget(0)->objectName(), QStringLiteral("PX"));
        for (const char* g : {"dbgPXMag", "dbgPXOdb", "dbgPXDost", "dbgPXDostKor"})
            EXPECT_NE(okno.findChild<TDBGridSel*>(QLatin1String(g)), nullptr) << g;
        TfrmBrExport::Siatka& mag = *okno.Znajdz(QStringLiteral("WHMagazyn"));
        TfrmBrExport::Siatka& odb = *okno.Znajdz(QStringLiteral("WHFaktury"));
        TfrmBrExport::Siatka& dost = *okno.Znajdz(QStringLiteral("WHDokIn"));
        TfrmBrExport::Siatka& kor = *okno.Znajdz(QStringLiteral("WHKorekty"));
        EXPECT_EQ(mag.Widoczne.size(), 2);
        EXPECT_TRUE(odb.Widoczne.isEmpty()); // nothing before a warehouse is picked
        EXPECT_FALSE(odb.BtnFiltr->isEnabled());
        EXPECT_FALSE(okno.btnZatwierdz->isEnabled());
        // Marking a warehouse is what fills the three document grids. Row 0 is warehouse 1, with
        // its three customer documents, two receipts and one correction; the invoice of warehouse
        // 2 stays out.
        okno.Przelacz(mag, 0); // Główny
        EXPECT_EQ(odb.Widoczne.size(), 3); // the receipt too: no kind selection on this page
        EXPECT_EQ(odb.Grid->dataset()->recordCount(), 3);
        EXPECT_EQ(dost.Widoczne.size(), 2);
        EXPECT_EQ(kor.Widoczne.size(), 1);

        // A changed customer filter may be copied to the other two; a cancelled dialog asks again.
        dialogs.answerDialog([](QDialog& f) {
            auto& ed = static_cast<TfrmEdFiltr&>(f);
            ed.rbnZaksNie->setChecked(true);
            ed.btnOK->click();
        });
        // Answers the question that follows the filter dialog, so answers are queued in the order
        // they will be needed. With No, the customer grid keeps its filter and the receipts'
        // filter stays at 0.
        dialogs.answer(mrNo);
        okno.Filtruj(odb);
        EXPECT_TRUE(odb.BtnFiltr->isChecked());
        EXPECT_EQ(okno.FFiltr2.iZaks, 0);
        // The dialog is cancelled this time, but the customer filter set earlier is still in
        // force. The question comes up again, and Yes copies that filter to both supplier grids.
        dialogs.answerDialog([](QDialog& f) { static_cast<TfrmEdFiltr&>(f).btnAnuluj->click(); });
        dialogs.answer(mrYes);
        okno.Filtruj(odb);
        EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(
            QStringLiteral("Czy zastosować bieżące ustawienia filtru dokumentów odbiorców")));
        EXPECT_EQ(okno.FFiltr2.iZaks, 1);
        EXPECT_EQ(okno.FFiltr3.iZaks, 1);
        EXPECT_TRUE(kor.BtnFiltr->isChecked());

        // "&Zatwierdź" follows the marks of every document grid.
        okno.ZaznaczWszystkie(dost, true);
        EXPECT_TRUE(okno.btnZatwierdz->isEnabled());
        // Two toggles mark the correction and unmark it again. The button must stay enabled,
        // because the receipts are still marked; looking only at the grid last changed would
        // disable it.
        okno.Przelacz(kor, 0);
        okno.Przelacz(kor, 0);
        EXPECT_TRUE(okno.btnZatwierdz->isEnabled());
        okno.Przelacz(odb, 0); // F 1
        okno.btnZatwierdz->click();
    });
    ASSERT_TRUE(e.Execute(6, 1, 0));
    QStringList numery;
    for (const TWzorPxRow& r : e.Zapisane)
        numery << r.NR_DOWODU;
    // The invoice was marked last but comes first, since the order follows the kinds of documents
    // and not the clicks. The correction, unmarked again, gives no row.
    EXPECT_EQ(numery, (QStringList{QStringLiteral("F 1"), QStringLiteral("FV 77"), QStringLiteral("FV 78")}));
}

} // namespace
