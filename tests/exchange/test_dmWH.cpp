// The revaluation of warehouse documents on a warehouse folder made for the test.
#include "exchange/ModulWH.h"
#include "exchange/dmWH.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Compares the totals TdmeWH computes from stored documents with expected amounts. Every fixture
// test opens a warehouse in its own temporary folder; the helpers insert headers and lines through
// that connection, then a TdmeWH loads one document by id and its public fields are checked.
// LoadPozycje serves customer invoices and corrections, LoadPozycjePZ goods receipts and
// PrzeliczSumy supplier corrections. Rows must be in place before the load, and lines find their
// header by the id given to the helper. Several tests load again into the same object, so values
// left from the previous document would show.
class DmWHTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString message;
        // Opened afresh for each test, so document ids can start at 1 again. If this fails, the
        // assertion below ends SetUp and the test body does not run.
        mag = OpenMagazynWH(dir.path(), 1, 1, message, QStringLiteral("ssnTestWH"), true);
        ASSERT_TRUE(mag) << message.toStdString();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(mag->connection(), sql);
        st.bindAll(params);
        st.exec();
    }
    // A customer document; Rodzaj "F" or a correction ("FK") of DokKorID.
    void faktura(int id, const QString& rodzaj, double rn, const QString& data, int liczenie = 0, int dokKorID = 0)
    {
        // The number is built from kind and id, e.g. "FK/2", which the correction test later
        // expects back as the number in WZ.
        exec(QStringLiteral("insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, RN, LICZENIEDOK, DOKKORID) "
                            "values (?, ?, ?, ?, ?, ?, ?)"),
             {id, QStringLiteral("%1/%2").arg(rodzaj).arg(id), data, rodzaj, rn, liczenie, dokKorID});
    }
    // The issue document's id is independent of the invoice's; FAKTURAID alone ties them, so one
    // invoice can have several.
    void wz(int id, int faktura, const QString& data)
    {
        exec(QStringLiteral("insert into DOKOUT (ID, NUMER, DATA, FAKTURAID) values (?, ?, ?, ?)"),
             {id, QStringLiteral("WZ/%1").arg(id), data, faktura});
    }
    void artOut(int wz, int art, double ilosc, double cena, double zakup, const QString& stawka, double rn = 0)
    {
        // The bound order differs from the argument order: CENAZAKUPU comes before CENASPRZEDAZY
        // here, while the helper takes the sale price first. Swapping them would exchange cost and
        // net value.
        exec(QStringLiteral("insert into ARTOUT (ID, DOKOUTID, ARTYKULID, ILOSC, CENAZAKUPU, CENASPRZEDAZY, RN, "
                            "STAWKAVAT, WARTOSCVAT) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {++lastLine, wz, art, ilosc, zakup, cena, rn, stawka, rate(stawka)});
    }
    // A correction line: before (ilosc_, cena_, stawka_) and after (ilosc, cena, stawka).
    void artKor(int kor, int art, double ilosc_, double cena_, const QString& stawka_, double ilosc, double cena,
                const QString& stawka, double zakup = 0)
    {
        // In this table the underscored columns hold the state before the correction. RN and RN_
        // are stored as 0 on the line, so a percentage seen after loading comes from the document
        // headers.
        exec(QStringLiteral("insert into ARTKOR (ID, FAKKORID, ARTYKULID, ILOSC, ILOSC_, CENAZAKUPU, CENASPRZEDAZY, "
                            "CENASPRZEDAZY_, RN, RN_, STAWKAVAT, STAWKAVAT_, WARTOSCVAT, WARTOSCVAT_) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)"),
             {++lastLine, kor, art, ilosc, ilosc_, zakup, cena, cena_, stawka, stawka_, rate(stawka), rate(stawka_)});
    }
    static double rate(const QString& stawka) { return stawka.toDouble(); } // "ZW." is 0

    // Returns a pointer into m.Stawki, so it must be fetched again after another load into m. A
    // rate that is absent gives null.
    const TVAT* bucket(const TdmeWH& m, const QString& nazwa)
    {
        for (const TVAT& s : m.Stawki)
            if (s.Nazwa == nazwa) return &s;
        return nullptr;
    }

    // Declared before mag because members are destroyed in reverse order: the database goes first,
    // then the folder that holds its file.
    zotest::TempDir dir;
    std::unique_ptr<db::Database> mag;
    // One counter gives the ids in ARTOUT, ARTKOR and ARTIN. It is incremented before use, so the
    // first line of a test gets 1.
    int lastLine = 0;
};

TEST(DmWHRounding, FourPlacesThenTwoHalvesAwayFromZero)
{
    // 1.004951 shows the two steps: four places give 1.0050, then two give 1.01, where rounding
    // straight to two would give 1.00. 1.00494 becomes 1.0049 and stays at 1.00.
    const struct
    {
        double in, out;
    } cases[] = {{0.005, 0.01}, {-0.005, -0.01}, {1.004951, 1.01}, {-1.004951, -1.01}, {1.00494, 1.0}, {2.675, 2.68}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TdmeWH::RoundKwota(c.in), c.out) << c.in;
}

TEST(DmWHRounding, PercentageOfLineAndDocument)
{
    // The percentages compound: 10 and 5 give 1.10 x 1.05 = 1.155, hence 15.5, and -10 twice gives
    // 0.81, hence -19. At price 0 they are simply added, 10 + 5 = 15.
    const struct
    {
        double cena, rn, d, r;
    } cases[] = {{100, 10, 5, 15.5}, {100, 0, 5, 5}, {100, 10, 0, 10}, {0, 10, 5, 15}, {3, -10, -10, -19}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TdmeWH::Procent(c.cena, c.rn, c.d), c.r) << c.cena << " " << c.rn << " " << c.d;
}

TEST_F(DmWHTest, CalculationMethodsValueByRateOrByLine)
{
    // Three lines of 0.33 net at 22 %: VAT once per rate (0.22) or per line (3 x 0.07); from the
    // gross prices (0.40 each) VAT once on 1.20.
    const struct
    {
        // Method 2 works back from gross: 0.33 x 1.22 rounds to 0.40, three lines make 1.20, the
        // VAT inside is 1.20 x 22 / 122 = 0.22, and the net is what remains, 0.98 instead of 0.99.
        // Method 7 gives the same amounts as 0.
        int liczenie;
        double netto, vat, brutto;
    } cases[] = {{0, 0.99, 0.22, 1.21}, {1, 0.99, 0.21, 1.20}, {7, 0.99, 0.22, 1.21}, {2, 0.98, 0.22, 1.20}};
    int id = 0;
    for (const auto& c : cases) {
        ++id;
        faktura(id, QStringLiteral("F"), 0, QStringLiteral("2024-03-01 00:00:00"), c.liczenie);
        wz(id, id, QStringLiteral("2024-03-01 00:00:00"));
        // The shift keeps the three articles apart. With ids 1, 2 and 3 they would share one key
        // and merge into a single line of 0.99, whose VAT of 0.22 would hide the per-line result
        // of method 1.
        for (int art = 1; art <= 3; ++art)
            artOut(id, art << 8, 1, 0.33, 0, QStringLiteral("22"));
        TdmeWH m;
        ASSERT_EQ(m.LoadPozycje(mag.get(), id, 0), TdmeWH::Gotowe);
        EXPECT_DOUBLE_EQ(m.Netto, c.netto) << c.liczenie;
        EXPECT_DOUBLE_EQ(m.VAT, c.vat) << c.liczenie;
        EXPECT_DOUBLE_EQ(m.Brutto, c.brutto) << c.liczenie;
        ASSERT_EQ(m.Stawki.size(), 1);
        // The rate's VAT must follow the method too: for method 1 it is the sum of the rounded
        // lines, 0.21, not 22 % of 0.99.
        EXPECT_DOUBLE_EQ(m.Stawki[0].VAT, c.vat);
        EXPECT_DOUBLE_EQ(m.Ilosc, 3);
    }
}

TEST_F(DmWHTest, LinesOfOneArticlePercentageRateAndPriceMergeAcrossIssueDocuments)
{
    faktura(1, QStringLiteral("F"), 0, QStringLiteral("2024-03-01 00:00:00"));
    wz(10, 1, QStringLiteral("2024-02-27 00:00:00"));
    wz(11, 1, QStringLiteral("2024-02-28 10:00:00"));
    // 0x101 and 0x1FF are one article (the low eight bits are not part of the key).
    artOut(10, 0x101, 2, 10, 6, QStringLiteral("22"));
    artOut(11, 0x1FF, 3, 10, 6, QStringLiteral("22"));
    artOut(11, 0x100, 1, 12, 6, QStringLiteral("22"));           // another price
    artOut(11, 0x100, 1, 10, 6, QStringLiteral("7"));            // another rate
    artOut(11, 0x100, 1, 10, 6, QStringLiteral("22"), 5);        // another percentage
    // 256 is 0x100, the article id with its low eight bits cleared, so the description is found
    // for lines stored as 0x101 and 0x1FF. KONTOQZ is filled so that its absence after loading
    // proves the flags decide what is read.
    exec(QStringLiteral("insert into ARTOPIS (ID, NAZWA, INDEKS, KONTOQZ) values (256, 'Gwoździe', 'G-1', '330-1')"));

    TdmeWH m;
    ASSERT_EQ(m.LoadPozycje(mag.get(), 1, TdmeWH::ArtNazwa | TdmeWH::ArtIndeks), TdmeWH::Gotowe);
    ASSERT_EQ(m.Pozycje.size(), 4);
    const TPozycjaWH& p = m.Pozycje[0];
    EXPECT_EQ(p.ArtykulID, 0x100);
    EXPECT_DOUBLE_EQ(p.Ilosc, 5);
    EXPECT_DOUBLE_EQ(p.WartoscZakupu, 30);
    EXPECT_DOUBLE_EQ(p.WartoscNetto, 50);
    EXPECT_EQ(p.Nazwa, QStringLiteral("Gwoździe"));
    EXPECT_EQ(p.Indeks, QStringLiteral("G-1"));
    EXPECT_TRUE(p.KontoQZ.isEmpty()); // not asked for
    // The line's 5 % raises the price from 10 to 10.5, which also keeps it apart from the merged
    // position at 10.
    EXPECT_DOUBLE_EQ(m.Pozycje[3].CenaNetto, 10.5);

    ASSERT_EQ(m.WZ.size(), 2);
    // Cost stays with the issue document even where positions merge: 2 x 6 = 12 on the first, (3 +
    // 1 + 1 + 1) x 6 = 36 on the second.
    EXPECT_DOUBLE_EQ(m.WZ[0].Wartosc, 12);
    EXPECT_DOUBLE_EQ(m.WZ[1].Wartosc, 36);
    EXPECT_DOUBLE_EQ(m.WartoscZakupu, 48);
    // The date is that of the later issue document, without its time, and not the invoice's 1
    // March.
    EXPECT_EQ(m.Data, QDate(2024, 2, 28));
    EXPECT_DOUBLE_EQ(m.Netto, 50 + 12 + 10 + 10.5);
    EXPECT_DOUBLE_EQ(bucket(m, QStringLiteral("22"))->Netto, 72.5);
    EXPECT_DOUBLE_EQ(bucket(m, QStringLiteral("7"))->VAT, 0.7);
}

TEST_F(DmWHTest, DateNeverComesFromAnEarlierDocument)
{
    faktura(1, QStringLiteral("F"), 0, QStringLiteral("2024-03-01 00:00:00"));
    wz(10, 1, QStringLiteral("2024-02-20 00:00:00"));
    faktura(2, QStringLiteral("F"), 0, QStringLiteral("2024-03-05 00:00:00"));
    // One object for both loads: the second invoice has no issue document, so it must fall back to
    // its own date rather than keep 20 February.
    TdmeWH m;
    ASSERT_EQ(m.LoadPozycje(mag.get(), 1, 0), TdmeWH::Gotowe);
    EXPECT_EQ(m.Data, QDate(2024, 2, 20));
    ASSERT_EQ(m.LoadPozycje(mag.get(), 2, 0), TdmeWH::Gotowe);
    EXPECT_EQ(m.Data, QDate(2024, 3, 5));
    EXPECT_TRUE(m.WZ.isEmpty());
    EXPECT_DOUBLE_EQ(m.Netto, 0);
}

TEST_F(DmWHTest, EveryRateOfADocumentCountsInTheTotals)
{
    faktura(1, QStringLiteral("F"), 0, QStringLiteral("2024-03-01 00:00:00"));
    wz(10, 1, QStringLiteral("2024-03-01 00:00:00"));
    for (int r = 1; r <= 17; ++r)
        artOut(10, r << 8, 1, 100, 0, QString::number(r));
    TdmeWH m;
    ASSERT_EQ(m.LoadPozycje(mag.get(), 1, 0), TdmeWH::Gotowe);
    // A rate dropped from the list would also be missing from the totals checked below.
    EXPECT_EQ(m.Stawki.size(), 17);
    EXPECT_DOUBLE_EQ(m.Netto, 1700);
    EXPECT_DOUBLE_EQ(m.VAT, 17 * 18 / 2); // 1 + 2 + ... + 17 on 100 each
    EXPECT_DOUBLE_EQ(bucket(m, QStringLiteral("17"))->VAT, 17);
}

TEST_F(DmWHTest, CorrectionShowsDifferencesByRateAndSkipsUnchangedLines)
{
    faktura(1, QStringLiteral("F"), 0, QStringLiteral("2024-03-01 00:00:00"));
    faktura(2, QStringLiteral("FK"), 0, QStringLiteral("2024-03-10 00:00:00"), 0, 1);
    // Equal quantity, price and rate before and after, so the line is skipped. The next one
    // changes just the rate and must appear in both buckets: -100 under 22 and +100 under 7.
    artKor(2, 0x100, 2, 10, QStringLiteral("22"), 2, 10, QStringLiteral("22"), 4);  // unchanged
    artKor(2, 0x200, 1, 100, QStringLiteral("22"), 1, 100, QStringLiteral("7"), 50); // 22 % -> 7 %
    artKor(2, 0x300, 3, 10, QStringLiteral("7"), 1, 10, QStringLiteral("7"), 5);    // two returned
    TdmeWH m;
    ASSERT_EQ(m.LoadPozycje(mag.get(), 2, 0), TdmeWH::Gotowe);
    EXPECT_EQ(m.Data, QDate(2024, 3, 10));
    const TVAT* s22 = bucket(m, QStringLiteral("22"));
    const TVAT* s7 = bucket(m, QStringLiteral("7"));
    // Stops the test before either pointer is used if a bucket is missing.
    ASSERT_TRUE(s22 && s7);
    EXPECT_DOUBLE_EQ(s22->Netto, -100);
    EXPECT_DOUBLE_EQ(s22->VAT, -22);
    EXPECT_DOUBLE_EQ(s7->Netto, 100 - 20);
    // VAT after is 7 % of 100 + 10 = 7.70, before it is 7 % of 30 = 2.10, so the difference is
    // 5.60.
    EXPECT_DOUBLE_EQ(s7->VAT, 7.7 - 2.1);
    EXPECT_DOUBLE_EQ(m.Netto, -20);
    EXPECT_DOUBLE_EQ(m.VAT, -16.4);
    // The quantity has the opposite sign to the amounts: 3 - 1 = 2 returned, while the cost below
    // is (1 - 3) x 5 = -10.
    EXPECT_DOUBLE_EQ(m.Ilosc, 2); // before minus after
    EXPECT_DOUBLE_EQ(m.WartoscZakupu, -10);
    // A correction has no issue document here, so a single entry with ID 0 stands in, carrying the
    // correction's own number and cost.
    ASSERT_EQ(m.WZ.size(), 1);
    EXPECT_EQ(m.WZ[0].ID, 0);
    EXPECT_EQ(m.WZ[0].Numer, QStringLiteral("FK/2"));
    EXPECT_DOUBLE_EQ(m.WZ[0].Wartosc, -10);
}

TEST_F(DmWHTest, CorrectionTakesTheEarlierPercentageFromThePreviousCorrectionOrTheInvoice)
{
    // Issue document 1 belongs to invoice 9: a join of DOKOUT.ID on the corrected
    // invoice's id would wrongly read invoice 9's 50 %.
    faktura(1, QStringLiteral("F"), 10, QStringLiteral("2024-03-01 00:00:00"));
    faktura(9, QStringLiteral("F"), 50, QStringLiteral("2024-03-01 00:00:00"));
    wz(1, 9, QStringLiteral("2024-03-01 00:00:00"));
    faktura(2, QStringLiteral("FK"), 20, QStringLiteral("2024-03-10 00:00:00"), 0, 1);
    // Points at invoice 1, not at correction 2, so the preceding correction has to be found among
    // those of the same invoice.
    faktura(3, QStringLiteral("FK"), 0, QStringLiteral("2024-03-20 00:00:00"), 0, 1);
    artKor(2, 0x100, 1, 100, QStringLiteral("22"), 2, 100, QStringLiteral("22"));
    artKor(3, 0x100, 2, 100, QStringLiteral("22"), 1, 100, QStringLiteral("22"));
    TdmeWH m;
    ASSERT_EQ(m.LoadPozycje(mag.get(), 2, 0), TdmeWH::Gotowe);
    ASSERT_EQ(m.Pozycje.size(), 1);
    EXPECT_DOUBLE_EQ(m.Pozycje[0].RN, 10);  // before: the invoice's
    EXPECT_DOUBLE_EQ(m.Pozycje[0].RN_, 20); // after: the correction's own
    // In a loaded position the underscored fields are the state after, the reverse of the ARTKOR
    // columns. Here 100 becomes 110 with the invoice's 10 % and 120 with the correction's 20 %.
    EXPECT_DOUBLE_EQ(m.Pozycje[0].CenaNetto, 110);
    EXPECT_DOUBLE_EQ(m.Pozycje[0].CenaNetto_, 120);
    EXPECT_DOUBLE_EQ(m.Netto, 240 - 110);

    ASSERT_EQ(m.LoadPozycje(mag.get(), 3, 0), TdmeWH::Gotowe);
    EXPECT_DOUBLE_EQ(m.Pozycje[0].RN, 20); // before: the correction before it
    EXPECT_DOUBLE_EQ(m.Pozycje[0].RN_, 0);
    // Before is 2 x 120 = 240 with correction 2's percentage, after is 1 x 100 with this
    // correction's 0.
    EXPECT_DOUBLE_EQ(m.Netto, 100 - 240);
}

TEST_F(DmWHTest, GoodsReceiptGrossIsForcedToTheAmountToPay)
{
    // Writes a receipt with its amount to pay and one line per price and rate. All lines are one
    // piece of article 256, so they differ in price and rate alone.
    const auto pz = [&](int id, const QString& rodzaj, double doZaplaty,
                        const QList<std::pair<double, QString>>& linie) {
        exec(QStringLiteral("insert into DOKIN (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY) values (?, ?, "
                            "'2024-03-01 00:00:00', ?, ?)"),
             {id, QStringLiteral("PZ/%1").arg(id), rodzaj, doZaplaty});
        for (const auto& [cena, stawka] : linie)
            exec(QStringLiteral("insert into ARTIN (ID, DOKINID, ARTYKULID, ILOSC, CENAZAKUPU, STAWKAVAT, WARTOSCVAT) "
                                "values (?, ?, 256, 1, ?, ?, ?)"),
                 {++lastLine, id, cena, stawka, rate(stawka)});
    };
    // 100.01 + 22.00 = 122.01 gross against 122.00: the cent comes off the VAT.
    pz(1, QStringLiteral("PZ"), 122.00, {{100.01, QStringLiteral("22")}});
    // Two rates with VAT and 3 cents: 2 to the first, the rest to the last; the exempt rate keeps 0.
    pz(2, QStringLiteral("PZ "), 229.03, {{100, QStringLiteral("22")}, {100, QStringLiteral("7")}, {0, QStringLiteral("ZW.")}});
    // Stored under another kind, so the refusal below comes from the kind and not from a missing
    // document.
    pz(3, QStringLiteral("PW"), 10, {});
    // Two equal lines stay two lines.
    pz(4, QStringLiteral("PZ"), 24.4, {{10, QStringLiteral("22")}, {10, QStringLiteral("22")}});

    TdmeWH m;
    ASSERT_EQ(m.LoadPozycjePZ(mag.get(), 1, 0), TdmeWH::Gotowe);
    EXPECT_DOUBLE_EQ(m.Brutto, 122.00);
    EXPECT_DOUBLE_EQ(m.Netto, 100.01);
    EXPECT_DOUBLE_EQ(m.VAT, 21.99);
    EXPECT_DOUBLE_EQ(m.Stawki[0].Brutto, 122.00);

    // The kind is stored as "PZ " with a trailing space and is still accepted as a receipt.
    ASSERT_EQ(m.LoadPozycjePZ(mag.get(), 2, 0), TdmeWH::Gotowe);
    ASSERT_EQ(m.Stawki.size(), 3);
    // The rates come to 22.00 and 7.00, gross 229.00 against 229.03 to pay. The net stays at 200
    // because the difference goes entirely into VAT.
    EXPECT_DOUBLE_EQ(m.Stawki[0].VAT, 22.02);
    EXPECT_DOUBLE_EQ(m.Stawki[1].VAT, 7.01);
    EXPECT_DOUBLE_EQ(m.Stawki[2].VAT, 0);
    EXPECT_DOUBLE_EQ(m.Netto, 200);
    EXPECT_DOUBLE_EQ(m.VAT, 29.03);
    EXPECT_DOUBLE_EQ(m.Brutto, 229.03);
    // On a receipt the purchase prices form the net value, and this total stays 0.
    EXPECT_DOUBLE_EQ(m.WartoscZakupu, 0);

    EXPECT_EQ(m.LoadPozycjePZ(mag.get(), 3, 0), TdmeWH::NiePZ);
    ASSERT_EQ(m.LoadPozycjePZ(mag.get(), 4, 0), TdmeWH::Gotowe);
    // The lines agree in article, price and rate, which would merge them on an invoice.
    EXPECT_EQ(m.Pozycje.size(), 2);
    EXPECT_DOUBLE_EQ(m.Brutto, 24.4);
}

TEST_F(DmWHTest, SupplierCorrectionLoadsEveryStoredRateWithATurnover)
{
    // Each numbered group is one rate: turnover, VAT, name and rate value. Groups 1 and 2 both
    // have the value 0 but different names, so they must stay separate; group 3 has no turnover
    // and is left out.
    exec(QStringLiteral("insert into FKZ (ID, NUMER, DATA, OBROT_0, VAT_0, S_0, W_0, OBROT_1, VAT_1, S_1, W_1, "
                        "OBROT_2, VAT_2, S_2, W_2, OBROT_3, VAT_3, S_3, W_3) values (1, 'KZ/1', '2024-03-01 00:00:00', "
                        "-100, -22, '22', 22, 50, 0, '0', 0, 30, 0, 'ZW.', 0, 0, 0, '7', 7)"));
    TdmeWH m;
    // A leftover position that the load has to clear, since this document brings rates and no
    // lines.
    m.Pozycje.append(TPozycjaWH{});
    ASSERT_EQ(m.PrzeliczSumy(mag.get(), 1), TdmeWH::Gotowe);
    EXPECT_TRUE(m.Pozycje.isEmpty());
    ASSERT_EQ(m.Stawki.size(), 3);
    EXPECT_EQ(m.Stawki[1].Nazwa, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(m.Stawki[1].Netto, 50);
    EXPECT_EQ(m.Stawki[2].Nazwa, QStringLiteral("ZW."));
    EXPECT_DOUBLE_EQ(m.Netto, -20);
    EXPECT_DOUBLE_EQ(m.VAT, -22);
    EXPECT_DOUBLE_EQ(m.Brutto, -42);
    EXPECT_EQ(m.PrzeliczSumy(mag.get(), 2), TdmeWH::BrakDokumentu);
}

TEST_F(DmWHTest, ClosedWarehouseChangesNothing)
{
    TdmeWH m;
    // A marker value: the closed check must come before the fields are reset, or the 5 would be
    // lost.
    m.Netto = 5;
    EXPECT_EQ(m.LoadPozycje(nullptr, 1, 0), TdmeWH::BazaZamknieta);
    // The object still exists after closing, so this covers a valid pointer to a closed database,
    // unlike the null case above.
    mag->close();
    EXPECT_EQ(m.LoadPozycje(mag.get(), 1, 0), TdmeWH::BazaZamknieta);
    EXPECT_EQ(m.LoadPozycjePZ(mag.get(), 1, 0), TdmeWH::BazaZamknieta);
    EXPECT_EQ(m.PrzeliczSumy(mag.get(), 1), TdmeWH::BazaZamknieta);
    EXPECT_DOUBLE_EQ(m.Netto, 5);
}

} // namespace
