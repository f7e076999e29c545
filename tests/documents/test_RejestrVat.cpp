// The VAT register lists over two years: the year before's entries with a VAT
// date inside the open year join the register (in order, their rate rows read
// from their own year), the filter's conditions and the three orders.
#include "VatRejFixture.h"
#include "documents/RejestrVat.h"
#include "platform/db/Field.h"

using namespace zotest;

namespace {

// Seeds VAT entries into two year databases, 2024 as the open year and 2023 as the one before, and
// checks the merged list that TRejestrVat builds from them. SetUp hands over both databases and
// the start of the open year; a test then inserts its entries, fills a filter and calls Load. The
// results are read from the mdRejestr cursor, and the rate rows in mdPozycje follow that cursor,
// so the current row matters between checks.
class RejestrVatTest : public VatRejTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the lines below take both databases from it.
        VatRejTest::SetUp();
        dane.Biezacy = {&rok(), 2024};
        dane.Poprzedni = {poprzedni.get(), 2023};
        // This date decides which entries of the 2023 database join: one dated 2024-01-03 is
        // listed, one dated 2023-12-20 is not.
        dane.PoczRoku = QDate(2024, 1, 1);
    }
    // Walks the whole register in its current order and collects one field as text. It moves the
    // cursor, so whatever row was current before the call is lost.
    QStringList column(const char* name)
    {
        QStringList values;
        db::MemTable& t = dane.mdRejestr;
        for (t.first(); !t.eof(); t.next())
            values << t.fieldByName(QLatin1String(name)).asString();
        // The walk ends past the last row. Rewinding lets the checks after a column() call read
        // the first entry and its rate rows.
        t.first();
        return values;
    }
    TRejestrVat dane;
};

TEST_F(RejestrVatTest, TheYearBeforesEntriesOfTheOpenYearJoinTheRegister)
{
    // The last argument becomes the net amount of the entry's rate row. The ids run against the
    // dates here, so a list sorted by id would give F/2 before F/1.
    addWpis(rok(), {.id = 1, .dataVat = QDate(2024, 2, 10), .numerDow = QStringLiteral("F/2")}, 200);
    addWpis(rok(), {.id = 2, .dataVat = QDate(2024, 1, 5), .numerDow = QStringLiteral("F/1")}, 300);
    // A purchase entry dated between the two sales; the filter on type S has to leave it out.
    addWpis(rok(), {.id = 3, .typ = QLatin1Char('Z'), .dataVat = QDate(2024, 1, 7), .idRodz = 2});
    // The same ids in 2023: only the one dated in 2024 belongs here.
    addWpis(*poprzedni, {.id = 1, .dataVat = QDate(2024, 1, 3), .numerDow = QStringLiteral("F/2023/9")}, 50);
    addWpis(*poprzedni, {.id = 2, .dataVat = QDate(2023, 12, 20), .numerDow = QStringLiteral("F/2023/8")});

    TfltRejVAT filtr;
    filtr.Typ = QLatin1Char('S');
    dane.Load(filtr);
    EXPECT_EQ(column("NUMERDOW"), (QStringList{"F/2023/9", "F/1", "F/2"}));
    // Id 1 occurs twice in this list, as F/2023/9 and as F/2, so ROKID is needed to tell the two
    // entries apart.
    EXPECT_EQ(column("ROKID"), (QStringList{"2023", "2024", "2024"}));
    EXPECT_EQ(column("looknazwarej"), (QStringList(3, QStringLiteral("Sprzedaż krajowa"))));
    EXPECT_EQ(dane.mdRejestr.fieldByName(QStringLiteral("ID_1")).asInt(), 1);
    EXPECT_EQ(dane.mdRejestr.fieldByName(QStringLiteral("DATAVAT")).asDate(), QDate(2024, 1, 3));

    // Rate rows come from the year the entry was read from.
    EXPECT_FALSE(dane.IsBiezacy());
    ASSERT_EQ(dane.mdPozycje.recordCount(), 1);
    // Entry 1 has a rate row of 50 in 2023 and one of 200 in 2024; reading 200 here would mean the
    // wrong database was asked.
    EXPECT_DOUBLE_EQ(dane.mdPozycje.fieldByName(QStringLiteral("KWOTANETTO")).asDouble(), 50);
    EXPECT_EQ(dane.mdPozycje.fieldByName(QStringLiteral("stawkanazwa")).asString(), QStringLiteral("23%"));
    // Moving the register cursor is enough to bring the rate rows of F/1; nothing else is called
    // in between.
    dane.mdRejestr.next();
    EXPECT_TRUE(dane.IsBiezacy());
    EXPECT_DOUBLE_EQ(dane.mdPozycje.fieldByName(QStringLiteral("KWOTANETTO")).asDouble(), 300);

    // A name of both years (in any case) once; the 23 % rate once.
    QStringList nazwy;
    for (dane.mdNazwy.first(); !dane.mdNazwy.eof(); dane.mdNazwy.next())
        nazwy << dane.mdNazwy.fieldByName(QStringLiteral("NAZWA")).asString();
    EXPECT_EQ(nazwy, (QStringList{"Sprzedaż krajowa", "Zakupy", "Eksport 2023"}));
    EXPECT_EQ(dane.mdStawki.recordCount(), 1);

    // A reload stays on the entry that was current, in its own year.
    dane.Load(filtr);
    // The cursor was left on F/1 by the next() above, which is id 2 of 2024. The year is checked
    // too, as 2023 has an id 2 of its own.
    EXPECT_EQ(dane.mdRejestr.fieldByName(QStringLiteral("ROKID")).asInt(), 2024);
    EXPECT_EQ(dane.mdRejestr.fieldByName(QStringLiteral("ID")).asInt(), 2);
    dane.Load(filtr, 1); // the document of the open year
    EXPECT_EQ(dane.mdRejestr.fieldByName(QStringLiteral("NUMERDOW")).asString(), QStringLiteral("F/2"));

    // Without the year before: its own entries only.
    dane.Poprzedni = {};
    dane.Load(filtr);
    EXPECT_EQ(column("NUMERDOW"), (QStringList{"F/1", "F/2"}));
}

TEST_F(RejestrVatTest, FilterConditionsAndOrders)
{
    // The four entries give a different sequence for each order: C, D, A, B by date, A, B, C, D by
    // number and D, A, B, C by NIP.
    addWpis(rok(), {.id = 1,
                    .dataVat = QDate(2024, 3, 1),
                    .numerDow = QStringLiteral("C"),
                    .nip = "300",
                    .czyKor = "T",
                    .rodzaj = 2});
    addWpis(rok(), {.id = 2,
                    .dataVat = QDate(2024, 3, 31),
                    .numerDow = QStringLiteral("A"),
                    .nip = "100",
                    .czyKor = "",
                    .numerLiczba = 2});
    addWpis(rok(), {.id = 3,
                    .dataVat = QDate(2024, 4, 1),
                    .numerDow = QStringLiteral("B"),
                    .nip = "200",
                    .czyKor = "N",
                    .numerLiczba = 3});
    // Stored in the 2023 database but dated in March 2024, so it takes part in each case below;
    // its register is one of that year.
    addWpis(*poprzedni, {.id = 4,
                         .dataVat = QDate(2024, 3, 15),
                         .numerDow = QStringLiteral("D"),
                         .nip = "050",
                         .czyKor = "T",
                         .idRodz = 4});

    struct Case
    {
        const char* what;
        std::function<void(TfltRejVAT&)> set;
        QStringList numery; // in VAT-date order
    };
    const Case cases[] = {
        {"all", [](TfltRejVAT&) {}, {"C", "D", "A", "B"}},
        {"March",
         [](TfltRejVAT& f) {
             // Both ends of the range count: C on 1 March and A on 31 March stay, B on 1 April
             // goes.
             f.ZakresDat = true;
             f.DataOd = QDate(2024, 3, 1);
             f.DataDo = QDate(2024, 3, 31);
         },
         {"C", "D", "A"}},
        {"dates off",
         [](TfltRejVAT& f) {
             // ZakresDat is left unset, so the dates must be ignored. No entry is dated 2 March,
             // and the list would be empty if they were applied.
             f.DataOd = QDate(2024, 3, 2);
             f.DataDo = QDate(2024, 3, 2);
         },
         {"C", "D", "A", "B"}},
        {"corrections", [](TfltRejVAT& f) { f.Korekta = QLatin1Char('K'); }, {"C", "D"}},
        {"no corrections, a blank flag included",
         [](TfltRejVAT& f) { f.Korekta = QLatin1Char('B'); },
         {"A", "B"}},
        {"register of the year before",
         [](TfltRejVAT& f) {
             f.WybranyRejestr = true;
             f.NazwaRejestru = QStringLiteral("Eksport 2023");
         },
         {"D"}},
        {"kind 2", [](TfltRejVAT& f) { f.Rodzaj = 2; }, {"C"}},
    };
    for (const Case& c : cases) {
        TfltRejVAT f;
        f.Typ = QLatin1Char('S');
        c.set(f);
        // The condition is empty when nothing beyond the type is restricted. The type is set in
        // each case, so it is not part of this condition.
        EXPECT_EQ(RejVatWarunek(f).isEmpty(), QLatin1String(c.what) == QLatin1String("all") ||
                                                  QLatin1String(c.what) == QLatin1String("dates off"))
            << c.what;
        dane.Load(f);
        EXPECT_EQ(column("NUMERDOW"), c.numery) << c.what;
    }

    TfltRejVAT f;
    f.Typ = QLatin1Char('S');
    f.SortKolumna = QStringLiteral("NUMERDOW");
    dane.Load(f);
    // D, from the year before, comes last here and first by NIP: the rows of both years are sorted
    // together, not one year after the other.
    EXPECT_EQ(column("NUMERDOW"), (QStringList{"A", "B", "C", "D"}));
    f.SortKolumna = QStringLiteral("NIP");
    dane.Load(f);
    EXPECT_EQ(column("NIP"), (QStringList{"050", "100", "200", "300"}));
    EXPECT_TRUE(IsRejVatSortKolumna(QStringLiteral("NIP")));
    EXPECT_FALSE(IsRejVatSortKolumna(QStringLiteral("NAZWASKROCONA")));
}

} // namespace
