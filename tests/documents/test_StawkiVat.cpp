// VAT rates of the year: the rate lists as filter texts and on the year's
// rates table, the window's rules for deleting and editing, and the ids of rates
// added to the old list.
#include "DocumentsFixture.h"
#include "documents/DMDokumenty.h"
#include "documents/StawkiVat.h"
#include "documents/VatEntry.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "zoadmin/VatRates.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// The number is a set of bits, one for each list: 12 is 4 + 8 and 28 is 4 + 8 + 16, with the
// lists' conditions joined by OR. The values 0 and 1 name no list. They still give a condition, on
// a date that matches no rate, so the result is an empty list and not an unfiltered one.
TEST(StawkiVat, FilterTextPerSet)
{
    struct Case { int sets; const char* filter; };
    const Case cases[] = {
        {2, "DATAWPROWADZENIA = 01-01-1994"},
        {12, "DATAWPROWADZENIA = 01-05-2004 OR DATAWPROWADZENIA = 01-01-2008"},
        {16, "(DATAWPROWADZENIA = 01-01-2011 OR ID = 104 OR ID = 105 OR ID = 107)"},
        {28, "DATAWPROWADZENIA = 01-05-2004 OR DATAWPROWADZENIA = 01-01-2008 OR "
             "(DATAWPROWADZENIA = 01-01-2011 OR ID = 104 OR ID = 105 OR ID = 107)"},
        {0, "DATAWPROWADZENIA = 30-12-1899"},
        {1, "DATAWPROWADZENIA = 30-12-1899"},
    };
    for (const Case& c : cases) EXPECT_EQ(StawkiVatFilter(c.sets), QString::fromUtf8(c.filter)) << c.sets;
}

// Deleting and editing have separate limits. In the 2004 window, 109 may be deleted but is locked
// in the editor, while 120 is free in both. The same id can also change its standing with the
// window, so both functions need the set as well as the id.
TEST(StawkiVat, WindowRules)
{
    // Deleting: 6 and below always kept; up to 108 in the 2004/2008 windows, 113 in 2011.
    struct Case { int id, sets; bool chroniona, zablokowana; };
    const Case cases[] = {
        {6, kStawkiDo2004, true, true},     {7, kStawkiDo2004, false, false},
        {108, kStawkiOd2004, true, true},   {109, kStawkiOd2004, false, true},
        {104, kStawkiOd2011, true, true},   {113, kStawkiOd2011, true, true},
        {114, kStawkiOd2011, false, false}, {120, kStawkiOd2004, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStawkaChronionaPrzedUsunieciem(c.id, c.sets), c.chroniona) << c.id << " " << c.sets;
        EXPECT_EQ(IsStawkaZablokowanaWEdytorze(c.id, c.sets), c.zablokowana) << c.id << " " << c.sets;
    }
    // Of the three windows tried, the old list alone takes new rates.
    EXPECT_TRUE(CanAddStawka(2));
    EXPECT_FALSE(CanAddStawka(12));
    EXPECT_FALSE(CanAddStawka(16));

    QString field;
    // A name of blanks counts as empty. On failure the function returns the text and sets field to
    // the column at fault; success is an empty text. The last check shows that a rate of 0 is
    // allowed, so the range starts at 0 inclusive.
    EXPECT_EQ(CheckStawka(QStringLiteral("  "), 5, &field), QStringLiteral("Nazwa stawki VAT musi zostać wpisana!"));
    EXPECT_EQ(field, QStringLiteral("NAZWA"));
    EXPECT_EQ(CheckStawka(QStringLiteral("7%"), -0.01, &field),
              QStringLiteral("Wartość stawki VAT poza dopuszczalnym zakresem!"));
    EXPECT_EQ(field, QStringLiteral("WARTOSC"));
    EXPECT_EQ(CheckStawka(QStringLiteral("0%"), 0, &field), QString());
}

class StawkiVatDbTest : public DocumentsTest
{
protected:
    // The filters look at the id and the date, so the other columns get fixed values. The date
    // goes through dateToStorage because the filter compares it with dates in the stored form.
    void addStawka(int id, const QDate& od, const QString& nazwa = QStringLiteral("x"))
    {
        exec(rok(),
             QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, CZYPOKAZ, DATAWPROWADZENIA) "
                            "values (?, ?, 0, 'N', ?)"),
             {id, nazwa, db::dateToStorage(od)});
    }
    // Runs the filter text on the data module's own rates table and returns the ids sorted, so the
    // cases need not depend on row order. The table is closed first so that it opens with the new
    // filter.
    QList<int> filtered(int sets)
    {
        db::Table& t = DMDok->tblStawkiVat;
        t.close();
        t.setFilter(StawkiVatFilter(sets));
        t.setFiltered(true);
        t.open();
        QList<int> ids;
        for (t.first(); !t.eof(); t.next()) ids << t.fieldByName(QStringLiteral("ID")).asInt();
        // The table is shared, so the filter is switched off and the table closed again before
        // returning.
        t.setFiltered(false);
        t.close();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(StawkiVatDbTest, SetsSelectRatesByDateAnd2011TakesThreeOlderRates)
{
    // Clears the rates the year already holds, since the ids inserted below would meet them.
    exec(rok(), QStringLiteral("delete from R00026QZ"));
    for (int id = 1; id <= 6; ++id) addStawka(id, QDate(1994, 1, 1));
    addStawka(7, QDate(1994, 1, 1));
    for (int id = 101; id <= 108; ++id) addStawka(id, QDate(2004, 5, 1));
    // The one rate dated 2008, there to prove the second date in the filter for 12. It is left out
    // of 16 because neither its date nor its id is named there.
    addStawka(114, QDate(2008, 1, 1));
    for (int id = 109; id <= 113; ++id) addStawka(id, QDate(2011, 1, 1));

    EXPECT_EQ(filtered(2), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(filtered(12), (QList<int>{101, 102, 103, 104, 105, 106, 107, 108, 114}));
    // Rates 104, 105 and 107 carry the 2004 date and get in by id, while 106 with the same date
    // stays out.
    EXPECT_EQ(filtered(16), (QList<int>{104, 105, 107, 109, 110, 111, 112, 113}));
    EXPECT_EQ(filtered(0), QList<int>());

    // The in-code rule agrees with the filter.
    EXPECT_TRUE(StawkaWZestawie(104, QDate(2004, 5, 1), 16));
    EXPECT_FALSE(StawkaWZestawie(106, QDate(2004, 5, 1), 16));
    EXPECT_TRUE(StawkaWZestawie(114, QDate(2008, 1, 1), 12));
    EXPECT_FALSE(StawkaWZestawie(7, QDate(1994, 1, 1), 0));
}

TEST_F(StawkiVatDbTest, DeleteRefusals)
{
    exec(rok(), QStringLiteral("delete from R00026QZ"));
    addStawka(7, QDate(1994, 1, 1));
    addStawka(8, QDate(1994, 1, 1));
    // One register row using rate 8 is what blocks its deletion; rate 7 has none and may go.
    exec(rok(), QStringLiteral("insert into R00031QZ (ID, IDVATREJ, IDSTAWKI, KWOTANETTO, KWOTAVAT) values (1, 1, 8, 1, 0)"));
    EXPECT_EQ(CheckUsunStawke(rok(), 7, kStawkiDo2004), QString());
    EXPECT_EQ(CheckUsunStawke(rok(), 8, kStawkiDo2004), QStringLiteral("Istnieją wpisy do rejestru dla tej stawki!"));
    // Rate 104 is not in the table at this point. The refusal still comes, so it rests on the id
    // and the window and not on a stored row.
    EXPECT_EQ(CheckUsunStawke(rok(), 104, kStawkiOd2011), QStringLiteral("Nie można usuwać predefiniowanych stawek!"));
}

TEST_F(StawkiVatDbTest, OldListIdsStopAtOneHundred)
{
    exec(rok(), QStringLiteral("delete from R00016QZ where ID = 7"));
    // The counter holds the last id given. From 98 the next two calls give 99 and 100, and the
    // third gives 0 with a message.
    exec(rok(), QStringLiteral("insert into R00016QZ (ID, NUMER) values (7, 98)"));
    QString message;
    EXPECT_EQ(NextStawkaStaraId(rok(), message), 99);
    EXPECT_EQ(NextStawkaStaraId(rok(), message), 100);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(NextStawkaStaraId(rok(), message), 0);
    EXPECT_FALSE(message.isEmpty());
    // Refusing draws nothing: the counter stays at the last id given.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 7")).toInt(), 100);
}

// A year made by the year routine from the templates holds the predefined rates,
// each in its list, and the VAT entry editor offers them.
TEST_F(StawkiVatDbTest, ANewYearHasThePredefinedRatesInTheirLists)
{
    QList<int> ids;
    for (const PredefinedVatRate& r : PredefinedVatRates()) {
        ids << r.id;
        // Joins the columns into one text, so a single comparison covers the whole row. The
        // database writes the rate with a decimal, such as 23.0, which is why the expected side is
        // formatted with one decimal place.
        EXPECT_EQ(value(rok(), QStringLiteral("select NAZWA || '|' || WARTOSC || '|' || CZYPOKAZ || '|' || "
                                              "DATAWPROWADZENIA from R00026QZ where ID = ?"),
                        {r.id})
                      .toString(),
                  QStringLiteral("%1|%2|%3|%4")
                      .arg(r.nazwa, QString::number(r.wartosc, 'f', 1), r.czyPokaz,
                           db::dateToStorage(r.dataWprowadzenia)))
            << r.id;
    }
    QList<int> expected{1, 2, 3, 4, 5, 6};
    for (int id = 101; id <= 114; ++id) expected << id;
    EXPECT_EQ(ids, expected);
    // The loop above proves that the predefined rates are there; the count proves that the year
    // holds no others.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00026QZ")), expected.size());

    EXPECT_EQ(filtered(kStawkiDo2004), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(filtered(kStawkiOd2004), (QList<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    // In a real year 114 belongs to the 2011 list, unlike in the case with hand-made rates, where
    // it was dated 2008.
    EXPECT_EQ(filtered(kStawkiOd2011), (QList<int>{104, 105, 107, 109, 110, 111, 112, 113, 114}));

    // A new entry's zero rows: 114 is not shown, the flat rates 106 and 108 belong to the old lists.
    const QList<int> zerowe{109, 110, 112, 113, 104, 105, 107, 111};
    EXPECT_EQ(StawkiZeroweWpisu(u'S', QDate(2024, 1, 15)), zerowe);
    EXPECT_EQ(StawkiZeroweWpisu(u'Z', QDate(2024, 1, 15)), zerowe);
    EXPECT_EQ(StawkiZeroweWpisu(u'Z', QDate(2005, 1, 15)),
              (QList<int>{101, 102, 103, 104, 105, 107, 106, 108}));
    // The rate row editor's list from 2011: the lists of 2011, 2008 and 2004, latest first, without
    // the rate another row uses.
    QList<int> lista;
    for (const TStawkaVat& s : StawkiListy(4, {110})) lista << s.Id;
    // The order goes by date first and by id within a date, which is why 108 stands ahead of 101.
    EXPECT_EQ(lista, (QList<int>{109, 111, 112, 113, 114, 108, 101, 102, 103, 104, 105, 106, 107}));

    // A rate added to the old list takes none of the predefined ids.
    QString message;
    const int nowa = NextStawkaStaraId(rok(), message);
    // The predefined ids leave a gap between 6 and 101, and a new id for the old list has to fall
    // into it.
    EXPECT_GT(nowa, 6);
    EXPECT_LE(nowa, kStawkiStareMaxId);
}

} // namespace
