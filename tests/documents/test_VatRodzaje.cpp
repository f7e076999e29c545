// Kinds of VAT entries and the JPK value lists: the kind names, the translation
// to and from the exchange numbers, and the comma texts of the check lists.
#include "documents/RejestrVatJpk.h"
#include "documents/VatRodzaje.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Kinds are plain numbers, so the sizes pin the valid ranges: 1 to 9 for purchases, 1 to 5 for old
// purchases and 1 to 24 for sales. A new kind has to be added to its list and to the conversions
// tested below.
TEST(VatRodzaje, ListsHaveTheirSizesAndSaleOrderPutsCorrectionsAfterKindOne)
{
    EXPECT_EQ(RodzajeZakupu().size(), 9);
    EXPECT_EQ(RodzajeZakupuOld().size(), 5);
    EXPECT_EQ(RodzajeSprzedazy().size(), 24);
    const QList<int>& order = KolejnoscRodzajowSprzedazy();
    // Must hold before the loop below reads 24 positions.
    ASSERT_EQ(order.size(), 24);
    EXPECT_EQ(order.mid(0, 4), (QList<int>{1, 23, 24, 2}));
    // Sorting a copy and comparing it with 1 to 24 proves that the display order neither drops a
    // kind nor repeats one.
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 24; ++i) EXPECT_EQ(sorted.at(i), i + 1);
}

// The names change on 1 May 2004. Before it, purchases have five kinds and the sale kind tried has
// no name, which fits the save check that sets the kind of such sales to 0. A number outside the
// range gives an empty text, not an error.
TEST(VatRodzaje, NameDependsOnSideAndVatDate)
{
    const QDate before(2004, 4, 30), from(2004, 5, 1);
    EXPECT_EQ(NazwaRodzajuVat(u'Z', 9, from), QStringLiteral("Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy"));
    EXPECT_EQ(NazwaRodzajuVat(u'Z', 5, before), QStringLiteral("Zakup nieopodatkowany lub bez odliczeń podatku."));
    EXPECT_EQ(NazwaRodzajuVat(u'Z', 6, before), QString());
    EXPECT_EQ(NazwaRodzajuVat(u'S', 1, before), QString());
    EXPECT_EQ(NazwaRodzajuVat(u'S', 24, from),
              QStringLiteral("Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 4 ustawy"));
    EXPECT_EQ(NazwaRodzajuVat(u'S', 25, from), QString());
    EXPECT_EQ(NazwaRodzajuVat(u'S', 0, from), QString());
}

TEST(VatRodzaje, Predicates)
{
    QList<int> korekty, niepodlegajace;
    // Runs past both ends of the kind lists, so numbers that are no kind are shown to give false
    // as well.
    for (int k = -1; k <= 30; ++k) {
        if (IsKorektaZakupu(k)) korekty << k;
        if (IsSprzedazNiepodlegajaca(k)) niepodlegajace << k;
    }
    EXPECT_EQ(korekty, (QList<int>{6, 7, 8, 9}));
    EXPECT_EQ(niepodlegajace, (QList<int>{8, 9, 10, 11, 14, 21, 22}));
}

TEST(VatRodzaje, ExportNumbersBothWays)
{
    struct Case { int in, out; };
    // The exchange numbers follow an order of their own, so a kind must not be written out as it
    // stands: purchase kind 4 leaves as 1 and kind 9 as 10.
    const Case zakupToExport[] = {{1, 2}, {2, 0}, {3, 3}, {4, 1}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 10}};
    for (const Case& c : zakupToExport) EXPECT_EQ(RodzajZakupuToExportNo(c.in), c.out) << c.in;

    // A number that is no sale kind is exported as 0, the same as kind 1. Purchases behave
    // differently and throw, as a later case shows.
    const Case sprzedazToExport[] = {{1, 0},   {11, 10}, {12, 12}, {14, 14}, {15, 17}, {20, 22}, {21, 15},
                                     {22, 16}, {23, 23}, {24, 24}, {0, 0},   {25, 0},  {-3, 0}};
    for (const Case& c : sprzedazToExport) EXPECT_EQ(RodzajSprzedazyToExportNo(c.in), c.out) << c.in;

    // Unknown numbers such as 25 and -1 are read as kind 1, the kind whose own number is 0.
    const Case exportToSprzedaz[] = {{0, 1},   {10, 11}, {11, 1},  {12, 12}, {14, 14}, {15, 21},
                                     {16, 22}, {17, 15}, {22, 20}, {23, 23}, {24, 24}, {25, 1}, {-1, 1}};
    for (const Case& c : exportToSprzedaz) EXPECT_EQ(ExportNoToRodzajSprzedazy(c.in), c.out) << c.in;

    // For purchases the fallback is kind 2, again the one exported as 0; 8, 9 and 11 have no kind
    // and end there.
    const Case exportToZakup[] = {{0, 2}, {1, 4}, {2, 1}, {3, 3}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 8}, {10, 9}, {8, 2}, {9, 2}, {11, 2}};
    for (const Case& c : exportToZakup) EXPECT_EQ(ExportNoToRodzajZakupu(c.in), c.out) << c.in;

    // Every kind survives the round trip, except sale kind 11's number which the
    // import reads back as kind 1 by design (11 is also the import's "unknown").
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(ExportNoToRodzajZakupu(RodzajZakupuToExportNo(k)), k);
    // For example, sale kind 15 is exported as 17, and 17 is read back as 15. A change to one
    // table needs the matching change in the other, or this loop fails.
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(ExportNoToRodzajSprzedazy(RodzajSprzedazyToExportNo(k)), k);
}

TEST(VatRodzaje, PurchaseKindWithoutNumberIsAProgrammingError)
{
    // 0 and 10 lie just outside the valid kinds 1 to 9.
    for (int k : {0, 10, -1}) {
        try {
            RodzajZakupuToExportNo(k);
            // Reached when nothing was thrown, which would let an invalid kind go out with some
            // number.
            ADD_FAILURE() << k;
        } catch (const std::logic_error& e) {
            // The message has to name the offending kind, so the expected text is built with the
            // current k.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Błąd programisty: nie oprogramowana konwersja rodzaju opodatkowania (%1) do "
                                     "numeru obowiązującego w Zomuvanta.")
                          .arg(k));
        }
    }
}

TEST(RejestrVatJpk, ListsInOrderWithEnDashesWhereStated)
{
    ASSERT_EQ(GrupyTowarowIUslug().size(), 13);
    EXPECT_EQ(GrupyTowarowIUslug().first().Kod, QStringLiteral("GTU_01"));
    EXPECT_EQ(GrupyTowarowIUslug().last().Opis, QStringLiteral("GTU_13 - Usługi transportowe i gospodarki magazynowej"));
    ASSERT_EQ(ProcedurySprzedazy().size(), 13);
    ASSERT_EQ(ProceduryZakupu().size(), 2);
    // ProceduryVat chooses the list by side: two codes for purchases and thirteen for sales.
    EXPECT_EQ(ProceduryVat(u'Z').at(0).Kod, QStringLiteral("IMP"));
    EXPECT_EQ(ProceduryVat(u'S').at(3).Opis, QString::fromUtf8("TT_WNT - transakcja trójstronna \u2013 procedura uproszczona"));
    // Only the two triangular descriptions carry an en dash.
    int withEnDash = 0;
    // Goes through the lists by pointer, so nothing is copied. The search is for the en dash
    // character, which the plain hyphen after codes such as GTU_13 does not match.
    for (const auto* list : {&GrupyTowarowIUslug(), &ProcedurySprzedazy(), &ProceduryZakupu()})
        for (const TJpkPozycja& p : *list) withEnDash += p.Opis.contains(QChar(0x2013)) ? 1 : 0;
    EXPECT_EQ(withEnDash, 2);
}

// The stored value means nothing without its side: 0 is RO in a sale and VAT_RR in a purchase.
// Values below 0 or above the last type give an empty text and an empty code.
TEST(RejestrVatJpk, DocumentTypesByValueAndSide)
{
    struct Case { QChar side; int value; const char* text; const char* code; };
    const Case cases[] = {
        {u'S', 2, "FP \u2013 Faktura do paragonu", "FP"},
        {u'S', 0, "RO \u2013 Raport z kasy fiskalnej", "RO"},
        {u'Z', 0, "VAT_RR \u2013 Faktura od rolnika ryczałtowego", "VAT_RR"},
        {u'Z', 1, "WEW \u2013 Dokument wewnętrzny", "WEW"},
        {u'Z', 2, "MK \u2013 Faktura oznaczona metodą kasową", "MK"},
        {u'S', -1, "", ""},
        {u'S', 3, "", ""},
        {u'Z', -2, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypDowoduTekst(c.side, c.value), QString::fromUtf8(c.text)) << c.value;
        EXPECT_EQ(TypDowoduKod(c.side, c.value), QString::fromUtf8(c.code)) << c.value;
    }
}

TEST(RejestrVatJpk, CommaTexts)
{
    EXPECT_EQ(ZapiszListeJpk({}), QString());
    EXPECT_EQ(ZapiszListeJpk({QStringLiteral("GTU_01"), QStringLiteral("GTU_12")}), QStringLiteral("GTU_01,GTU_12"));
    EXPECT_EQ(CzytajListeJpk(QStringLiteral("MPP,MR_T")), (QStringList{QStringLiteral("MPP"), QStringLiteral("MR_T")}));
    EXPECT_EQ(CzytajListeJpk(QStringLiteral(" ")), QStringList());
    // Reading is more lenient than writing. A space separates codes just as a comma does, empty
    // parts are dropped, and the codes come back sorted, so GTU_01 precedes GTU_12 here.
    EXPECT_EQ(CzytajListeJpk(QStringLiteral("GTU_12 GTU_01,,")),
              (QStringList{QStringLiteral("GTU_01"), QStringLiteral("GTU_12")}));

    // A sale entry ticks both; the purchase list knows only MPP.
    const QString stored = QStringLiteral("MR_T,MPP");
    EXPECT_EQ(ZaznaczonePozycjeJpk(ProcedurySprzedazy(), stored),
              (QStringList{QStringLiteral("MR_T"), QStringLiteral("MPP")}));
    // A stored code that the side's list does not know is left out of the ticked ones, so MR_T
    // disappears for a purchase.
    EXPECT_EQ(ZaznaczonePozycjeJpk(ProceduryZakupu(), stored), QStringList{QStringLiteral("MPP")});
    EXPECT_TRUE(ProceduryMajaMarze(stored));
    EXPECT_TRUE(ProceduryMajaMarze(QStringLiteral("MR_UZ")));
    // Codes are compared whole: MR_TX begins like MR_T but does not count as a margin procedure.
    EXPECT_FALSE(ProceduryMajaMarze(QStringLiteral("MR_TX,MPP")));
    EXPECT_FALSE(ProceduryMajaMarze(QStringLiteral(" ")));
}

} // namespace
