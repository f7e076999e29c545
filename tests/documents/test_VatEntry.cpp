// The rules of one VAT register entry: the zero rows a new entry gets, the save
// checks in their order with their texts, deleting an entry from the working
// set, and the VAT of a rate row with its tolerance.
#include "VatFixture.h"
#include "app/SessionState.h"
#include "documents/DMDokumenty.h"
#include "documents/VatEntry.h"
#include "platform/sys/Dates.h"

using namespace zotest;

namespace {

class VatEntryTest : public VatTest
{
};

// The lists are compared unsorted, because the order is part of the rule: 111 comes last although
// its id is higher than 109 and 110. The side matters in 2005, where a purchase also gets 106 and
// 108 and a sale does not.
TEST_F(VatEntryTest, ANewEntryOffersTheShownRatesOfItsDateInTheFixedOrder)
{
    EXPECT_EQ(StawkiZeroweWpisu(u'S', QDate(2011, 1, 15)),
              (QList<int>{109, 110, 112, 113, 104, 105, 107, 111}));
    EXPECT_EQ(StawkiZeroweWpisu(u'Z', QDate(2011, 1, 15)),
              (QList<int>{109, 110, 112, 113, 104, 105, 107, 111}));
    EXPECT_EQ(StawkiZeroweWpisu(u'Z', QDate(2005, 6, 1)),
              (QList<int>{101, 102, 103, 104, 105, 107, 106, 108}));
    EXPECT_EQ(StawkiZeroweWpisu(u'S', QDate(2005, 6, 1)), (QList<int>{101, 102, 103, 104, 105, 107}));
    EXPECT_EQ(StawkiZeroweWpisu(u'S', QDate(2004, 4, 30)), (QList<int>{3, 1, 2}));
    // The number of the rate list changes on the exact day: 30 April 2004 still gives 1, and 1 May
    // 2004 gives 3.
    EXPECT_EQ(VatListaRodzaj(QDate(2004, 4, 30)), 1);
    EXPECT_EQ(VatListaRodzaj(QDate(2004, 5, 1)), 3);
    EXPECT_EQ(VatListaRodzaj(QDate(2011, 1, 1)), 4);
}

TEST_F(VatEntryTest, SaveChecksRunInOrderWithTheirTexts)
{
    // Closes the year up to and including 29 February 2024. An entry on that day is refused, and
    // one on 1 March passes.
    param("DATAZAMKNIECIA", QString::number(sys::dayNumber(QDate(2024, 2, 29))).toLatin1().constData());
    const QString zmieniona = QStringLiteral(
        "Została zmieniona data dotycząca podatku VAT.\r\nProszę ponownie wyedytować i zatwierdzić "
        "pozycje dla poszczególnych stawek podatku.");
    const QString np = QStringLiteral("Sprzedaż, lub świadczenie usług nie podlegające VAT może zostać "
                                      "zarejestrowane wyłącznie w stawce NP.");
    const QDate ok(2024, 3, 1);
    // The entry is written as side, VAT date, register and kind, and a row as rate id, net and
    // VAT. In the registers used here, 1 is for purchases, 2 for sales and 9 does not exist. The
    // field is Brak both when a rate row is at fault and when the entry passes.
    struct Case
    {
        const char* what;
        TVatRejDane wpis;
        QList<TVatPozDane> rows;
        QString message;
        TVatRejPole pole;
    };
    // The order shows where an entry breaks two rules: 31 December 2023 also lies before the
    // closed day, yet the text is the one about the previous year. For the fit of rates to the
    // date, the first row with amounts decides. With 101 at zero, the old rate 1 is judged and
    // refused; with 101 at 100, the same rate 1 behind it passes. Kind 8 refuses the 23 % row,
    // while kind 10 accepts it.
    const QList<Case> cases = {
        {"no date",
         {u'Z', QDate(), 1, 2},
         {},
         QStringLiteral("Data powstania obowiązku VAT musi być podana."),
         TVatRejPole::DataVat},
        {"last year",
         {u'Z', QDate(2023, 12, 31), 1, 2},
         {},
         QStringLiteral("Data powstania obowiązku VAT nie może być z poprzedniego roku obrachunkowego."),
         TVatRejPole::DataVat},
        {"closed day",
         {u'Z', QDate(2024, 2, 29), 1, 2},
         {},
         QStringLiteral("Data powstania obowiązku VAT nie może być z zamkniętego miesiąca."),
         TVatRejPole::DataVat},
        {"no register",
         {u'Z', ok, 0, 2},
         {},
         QStringLiteral("Musi być podany typ rejestru."),
         TVatRejPole::Rejestr},
        {"gone register",
         {u'Z', ok, 9, 2},
         {},
         QStringLiteral("Wybrany typ rejestru nie istnieje.\r\nProszę wybrać inny lub utworzyć nowy."),
         TVatRejPole::Rejestr},
        {"sale register in a purchase",
         {u'Z', ok, 2, 2},
         {},
         QStringLiteral("Wybrano rejestr sprzedaży przy wpisie do rejestru zakupu.\r\nProszę wybrać inny typ "
                        "rejestru."),
         TVatRejPole::Rejestr},
        {"purchase register in a sale",
         {u'S', ok, 1, 1},
         {},
         QStringLiteral("Wybrano rejestr zakupu przy wpisie do rejestru sprzedaży.\r\nProszę wybrać inny typ "
                        "rejestru."),
         TVatRejPole::Rejestr},
        {"no kind",
         {u'Z', ok, 1, 0},
         {},
         QStringLiteral("Musi być podany rodzaj operacji VAT."),
         TVatRejPole::Rodzaj},
        {"old rate in 2024",
         {u'Z', ok, 1, 2},
         {{101, 0, 0}, {1, 100, 22}, {109, 5, 1}},
         zmieniona,
         TVatRejPole::Brak},
        {"2004 rate in 2024 passes",
         {u'Z', ok, 1, 2},
         {{101, 100, 22}, {1, 100, 22}},
         QString(),
         TVatRejPole::Brak},
        {"a VAT-only row without VAT does not decide",
         {u'Z', ok, 1, 2},
         {{114, 0, 0}, {1, 5, 1}},
         zmieniona,
         TVatRejPole::Brak},
        {"23 % in a sale outside VAT", {u'S', ok, 2, 8}, {{109, 100, 23}}, np, TVatRejPole::Brak},
        {"23 % in kind 10 passes", {u'S', ok, 2, 10}, {{109, 100, 23}}, QString(), TVatRejPole::Brak},
        {"NP in a domestic sale",
         {u'S', ok, 2, 1},
         {{107, 100, 0}},
         QStringLiteral(
             "Kwotę w stawce NP można wprowadzić wyłącznie dla sprzedaży, lub świadczenia usług nie "
             "podlegającego VAT."),
         TVatRejPole::Brak},
        {"NP in kind 9 passes", {u'S', ok, 2, 9}, {{107, 100, 0}}, QString(), TVatRejPole::Brak},
        {"5 % flat rate in a sale",
         {u'S', ok, 2, 1},
         {{106, 100, 5}},
         QStringLiteral("W rejestrze sprzedaży nie może występować stawka 5% ryczałt."),
         TVatRejPole::Brak},
        {"6 % flat rate in a sale",
         {u'S', ok, 2, 1},
         {{108, 100, 6}},
         QStringLiteral("W rejestrze sprzedaży nie może występować stawka 6% ryczałt."),
         TVatRejPole::Brak},
        {"7 % flat rate in a sale",
         {u'S', ok, 2, 1},
         {{111, 100, 7}},
         QStringLiteral("W rejestrze sprzedaży nie może występować stawka 7% ryczałt."),
         TVatRejPole::Brak},
        {"7 % flat rate in a purchase passes",
         {u'Z', ok, 1, 2},
         {{111, 100, 7}},
         QString(),
         TVatRejPole::Brak},
        {"the day after the closed one passes",
         {u'Z', QDate(2024, 3, 1), 1, 2},
         {},
         QString(),
         TVatRejPole::Brak},
    };
    // The case is copied because CheckVatRej may change the entry it is given, and the list is
    // const.
    for (Case c : cases) {
        const TVatRejBlad blad = CheckVatRej(c.wpis, c.rows);
        EXPECT_EQ(blad.Tekst, c.message) << c.what;
        // Compared as numbers so that a failure prints a readable value.
        EXPECT_EQ(int(blad.Pole), int(c.pole)) << c.what;
    }
}

// Entries dated before 1 May 2004, as a fiscal year of that time holds them.
TEST_F(VatEntryTest, OldSalesGetNoKindAndRatesMustFitTheDate)
{
    // CurrentRok is shared by the whole program, so its start is kept here and put back at the
    // end.
    const QDateTime poczRoku = CurrentRok.PoczRoku;
    // Without moving the year's start, April 2004 would be refused as a date from a previous year
    // before the rates are looked at.
    CurrentRok.PoczRoku = QDateTime(QDate(2004, 1, 1), QTime(0, 0));
    // A closed day of 0 closes nothing, so the 2004 dates get past that check.
    param("DATAZAMKNIECIA", "0");
    TVatRejDane sale{u'S', QDate(2004, 4, 30), 2, 5};
    EXPECT_TRUE(CheckVatRej(sale, {{1, 100, 22}}).ok());
    // The check also corrects the entry: a sale dated before 1 May 2004 has no kind, so the 5
    // given is set to 0 in the caller's record.
    EXPECT_EQ(sale.Rodzaj, 0);
    TVatRejDane late{u'Z', QDate(2004, 4, 30), 1, 2};
    EXPECT_FALSE(CheckVatRej(late, {{101, 100, 22}}).ok());
    // The same entry one day later takes rate 101. Rate 1 is accepted on that day as well,
    // although in 2024 it is refused.
    late.DataVat = QDate(2004, 5, 1);
    EXPECT_TRUE(CheckVatRej(late, {{101, 100, 22}}).ok());
    EXPECT_TRUE(CheckVatRej(late, {{1, 100, 22}}).ok());
    // The lines above use EXPECT and not ASSERT, which would return early and leave 2004 as the
    // year for later tests.
    CurrentRok.PoczRoku = poczRoku;
}

// Deleting works on the working set and is keyed by the entry's id: the two rows of the deleted
// entry go, and the single row of the other one stays.
TEST_F(VatEntryTest, DeletingAnEntryTakesItsRowsAndIsRefusedForAPostedDocument)
{
    const int keep = vatEntry("Z", QDate(2024, 3, 1), 2, {{109, 100, 23}});
    const int gone = vatEntry("S", QDate(2024, 3, 1), 1, {{109, 100, 23}, {110, 50, 4}});
    ASSERT_TRUE(DeleteVatRej(gone, DMDok->awcDok, DMDok->mdVAT, DMDok->awcVATPoz));
    EXPECT_EQ(DMDok->mdVAT.recordCount(), 1);
    EXPECT_EQ(VatPozycjeWpisu(DMDok->awcVATPoz, gone).size(), 0);
    EXPECT_EQ(VatPozycjeWpisu(DMDok->awcVATPoz, keep).size(), 1);

    DMDok->awcDok.edit();
    // ZAKS set to T marks the document as posted. From then on the delete shows its message,
    // returns false and leaves the entry where it is.
    DMDok->awcDok.fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("T"));
    DMDok->awcDok.post();
    expectBox();
    EXPECT_FALSE(DeleteVatRej(keep, DMDok->awcDok, DMDok->mdVAT, DMDok->awcVATPoz));
    EXPECT_EQ(lastMessage(), QStringLiteral("Dokument nie może być usunięty,\r\ngdyż jest zaksięgowany."));
    EXPECT_EQ(DMDok->mdVAT.recordCount(), 1);
}

TEST_F(VatEntryTest, RateRowVatIsRoundedAndToleratesThreeGrosze)
{
    // The VAT typed in is compared with the computed one, and the user is asked when they differ
    // by more than 0.03 either way. For 1000 at 23 % the computed VAT is 230, so 230.03 is
    // accepted while 230.04 and 229.96 are not.
    const struct
    {
        double netto, stawka, vat;
        bool asks;
    } cases[] = {
        {1000, 23, 230.00, false}, {1000, 23, 230.02, false}, {1000, 23, 230.03, false},
        {1000, 23, 230.04, true},  {1000, 23, 229.96, true},  {-0.50, 5, -0.03, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VatPozaTolerancja(c.netto, c.stawka, c.vat), c.asks) << c.vat;
    EXPECT_DOUBLE_EQ(ObliczKwoteVat(1000, 23), 230);
    EXPECT_DOUBLE_EQ(ObliczKwoteVat(-0.50, 5), -0.03); // half away from zero
    // 10.05 at 8 % is 0.804, which rounds down to 0.80.
    EXPECT_DOUBLE_EQ(ObliczKwoteVat(10.05, 8), 0.80);

    // The list of 2011 offers 104, 105 and 107 with the 2011 rates, latest first, without used ones.
    QList<int> ids;
    // Passing 109 as used takes it out of the list, so the editor cannot offer one rate for two
    // rows.
    for (const TStawkaVat& s : StawkiListy(4, {109}))
        ids << s.Id;
    EXPECT_EQ(ids, (QList<int>{110, 111, 112, 113, 114, 101, 102, 103, 104, 105, 106, 107, 108}));
    ids.clear();
    // The list for dates before 1 May 2004 stands alone: no rate from 101 upwards is mixed into
    // it.
    for (const TStawkaVat& s : StawkiListy(1, {}))
        ids << s.Id;
    EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
}

} // namespace
