// The settlements filter and the state of items as of a day, without windows.
#include "SettlementsFixture.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "settlements/FltRozrach.h"
#include "settlements/RozrachStan.h"
#include "settlements/RozrachWidok.h"

#include <set>

namespace {

using zotest::SettlementsTest;

// Collects the ids that pass the table's current filter. A set lets the tests compare without
// depending on row order, and KeepPosition is held for the whole walk because first() and next()
// move the cursor.
std::set<int> shown(db::Dataset& t)
{
    std::set<int> ids;
    db::KeepPosition keep(t);
    for (t.first(); !t.eof(); t.next())
        ids.insert(t.fieldByName(QStringLiteral("ID")).asInt());
    return ids;
}

TEST(RodzajRozrach, KindsByTotalAndSettled)
{
    // Settled equal to the total after rounding is Rozliczony, nothing settled is Nierozliczony,
    // and the rest is Czesciowy. 100.004 rounds to 100.00 and so equals its settled 100; -50 with
    // -20 settled shows that negative totals follow the same rule.
    const struct
    {
        double kwota, rozl;
        TRodzajRozrach kind;
    } cases[] = {
        {100, 100, TRodzajRozrach::Rozliczony},     {100, 0, TRodzajRozrach::Nierozliczony},
        {100, 40, TRodzajRozrach::Czesciowy},       {0, 0, TRodzajRozrach::Rozliczony}, // 0 counts as settled
        {100.004, 100, TRodzajRozrach::Rozliczony}, // both rounded to 2 decimals
        {-50, -20, TRodzajRozrach::Czesciowy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RodzajRozrach(c.kwota, c.rozl), c.kind) << c.kwota << " " << c.rozl;

    // With only Nierozliczone asked for, 100 with 0 settled passes and 100 with 40 settled does
    // not.
    TfltRozrach f;
    f.Rozliczone = false;
    f.Nierozliczone = true;
    f.Czesciowo = false;
    EXPECT_TRUE(PasujeRodzaj(f, 100, 0));
    EXPECT_FALSE(PasujeRodzaj(f, 100, 40));
    EXPECT_FALSE(PasujeRodzaj(f, 0, 0)); // an item of 0 is never unsettled
}

TEST(FltRozrach, CurrencyModeAndConditionText)
{
    TfltRozrach f;
    f.Waluta = QStringLiteral("pln");
    EXPECT_FALSE(f.TrybWalutowy()); // lower case PLN is PLN
    f.Waluta = QStringLiteral("EUR");
    EXPECT_TRUE(f.TrybWalutowy());

    // Waluta is still EUR here but adds nothing to the text; only the upper booking date does.
    // That same date is the day of the state, so DataStanu returns DataKsDo.
    f.WszystkieDatyKs = false;
    f.DataKsDo = QDate(2024, 3, 31);
    f.StanNaDzien = true;
    EXPECT_EQ(FiltrRozrachTekst(f), QStringLiteral("((dataks<=31-03-2024))"));
    EXPECT_EQ(f.DataStanu(), QDate(2024, 3, 31));
    f.WszystkieDatyKs = true; // the state needs bounded booking dates
    EXPECT_FALSE(f.TrybStanu());
}

TEST(FltRozrach, AnApostropheInTheAccountStaysAValue)
{
    // The account holds both a quote and text that reads like a condition. If the quote ended the
    // literal early, the rest would become a condition of its own and other accounts could match.
    TfltRozrach f;
    f.Konto = QStringLiteral("201-O'Neil') or (1=1");
    const QString text = FiltrRozrachTekst(f);
    db::FilterExpression e = db::FilterExpression::parse(text);
    // The binder accepts whatever field name the text uses and declares it a string, so the
    // expression can be evaluated without a table.
    e.bind([](const QString&, db::FieldType& type) {
        type = db::FieldType::String;
        return true;
    });
    // The full account must match after the round trip through text and parser, and plain 201 must
    // not.
    EXPECT_TRUE(e.matches([&](const QString&) { return QVariant(f.Konto); }));
    EXPECT_FALSE(e.matches([](const QString&) { return QVariant(QStringLiteral("201")); }));
    // The SQL form never quotes the account: the text holds a placeholder and the value travels in
    // binds.
    QVariantList binds;
    EXPECT_EQ(FiltrRozrachSql(f, binds), QStringLiteral("(KONTO = ?)"));
    EXPECT_EQ(binds, QVariantList{f.Konto});
}

TEST_F(SettlementsTest, StateAsOfADayCountsAllocationsWhosePartnerIsBookedByThen)
{
    // The invoice of 1000 is settled by 300 in March and 700 in April. It is therefore fully
    // settled as stored, but on 31 March only 300 counts and 700 is still open.
    const int faktura = item(QStringLiteral("W"), QStringLiteral("201"), 1000, QDate(2024, 3, 1));
    const int wplata1 = item(QStringLiteral("M"), QStringLiteral("201"), 300, QDate(2024, 3, 10));
    const int wplata2 =
        item(QStringLiteral("M"), QStringLiteral("201"), 700, QDate(2024, 4, 5)); // after the day
    const int pozniej = item(QStringLiteral("W"), QStringLiteral("201"), 50, QDate(2024, 4, 6));
    match(faktura, wplata1, 300);
    match(faktura, wplata2, 700);

    // As stored: all settled.
    const QVector<TRozrachStan> teraz = WczytajStany(rok(), {faktura, wplata2}, QDate());
    // A null date asks for the stored state, in which both allocations count.
    ASSERT_EQ(teraz.size(), 2);
    EXPECT_DOUBLE_EQ(teraz[0].Rozliczono, 1000);
    EXPECT_DOUBLE_EQ(teraz[0].Otwarte, 0);

    // With a day and an empty id list, the items booked by that day are returned, so wplata2 and
    // pozniej are left out.
    const QDate dzien(2024, 3, 31);
    const QVector<TRozrachStan> stany = WczytajStany(rok(), {}, dzien);
    ASSERT_EQ(stany.size(), 2); // only the items booked by the day, by id
    EXPECT_EQ(stany[0].Id, faktura);
    EXPECT_DOUBLE_EQ(stany[0].Rozliczono, 300); // the allocation with the April payment does not count
    EXPECT_DOUBLE_EQ(stany[0].Nal(), 700);
    EXPECT_EQ(stany[1].Id, wplata1);
    EXPECT_DOUBLE_EQ(stany[1].Zob(), 0);
    // Named items booked after the day show nothing settled.
    const QVector<TRozrachStan> nazwane = WczytajStany(rok(), {pozniej, wplata2}, dzien);
    // Items asked for by id are kept even when booked after the day. wplata2 has its whole 700
    // allocated in the books, yet on 31 March it shows 0 settled and 700 open.
    ASSERT_EQ(nazwane.size(), 2);
    EXPECT_EQ(nazwane[0].Id, pozniej); // in the order asked
    EXPECT_DOUBLE_EQ(nazwane[1].Rozliczono, 0);
    EXPECT_DOUBLE_EQ(nazwane[1].Otwarte, 700);

    // The window's data: the same through the items table and the cache.
    db::Table& t = DM->tblFirmRokRozr;
    t.open();
    TRozrachWidok widok;
    TfltRozrach f;
    // The state of a day needs all three settings: bounded booking dates, an upper date and
    // StanNaDzien.
    f.WszystkieDatyKs = false;
    f.DataKsDo = dzien;
    f.StanNaDzien = true;
    widok.Zastosuj(t, f);
    EXPECT_EQ(shown(t), (std::set<int>{faktura, wplata1}));
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), faktura));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("CALCROZL")).asDouble(), 300);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("CALCNAL")).asDouble(), 700);
    // The column of the other side is null for a receivable, not zero.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("CALCZOB")).isNull());

    // Kinds follow the state of the day: the invoice is partly settled then.
    f.WszystkieTypy = false;
    // On that day the invoice has 300 of 1000 settled, which makes it partial, while wplata1 has
    // 300 of 300 and drops out.
    f.Rozliczone = false;
    f.Nierozliczone = false;
    f.Czesciowo = true;
    widok.Zastosuj(t, f);
    EXPECT_EQ(shown(t), (std::set<int>{faktura}));
    // Without the state both are settled and unsettled ones are only the later item.
    f.StanNaDzien = false;
    f.WszystkieDatyKs = true;
    f.Czesciowo = false;
    f.Nierozliczone = true;
    widok.Zastosuj(t, f);
    EXPECT_EQ(shown(t), (std::set<int>{pozniej}));
    // The table is reached through DM, while widok is local to the test, so it is detached before
    // it goes out of scope.
    widok.Odlacz(t);
}

TEST_F(SettlementsTest, ContractorAndCurrencyNarrowToTheirAccountsAndAnApostropheAccountFilters)
{
    addKonto(QStringLiteral("201-O'K"), QStringLiteral("R"));
    addKonto(QStringLiteral("204"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
    // Accounts 201 and 204 are tied to contractor 7 and 201-O'K is not. Only 204 was added with
    // the currency EUR.
    exec(rok(),
         QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = 7 where NUMER in ('201', '204')"));
    const int a = item(QStringLiteral("W"), QStringLiteral("201-O'K"), 10, QDate(2024, 2, 1));
    const int b = item(QStringLiteral("W"), QStringLiteral("201"), 20, QDate(2024, 2, 1));
    const int c = item(QStringLiteral("W"), QStringLiteral("204"), 30, QDate(2024, 2, 1));

    db::Table& t = DM->tblFirmRokRozr;
    t.open();
    TRozrachWidok widok;
    TfltRozrach f;
    f.Konto = QStringLiteral("201-O'K");
    widok.Zastosuj(t, f);
    EXPECT_EQ(shown(t), (std::set<int>{a}));

    // The filter starts afresh because its conditions add up: with Konto still set to 201-O'K,
    // contractor 7 would match no item.
    f = TfltRozrach();
    f.KontrahentId = 7;
    widok.Zastosuj(t, f);
    EXPECT_EQ(shown(t), (std::set<int>{b, c}));
    // The contractor condition still holds, and lower case eur finds the EUR account, so only the
    // item on 204 remains.
    f.Waluta = QStringLiteral("eur");
    widok.Zastosuj(t, f);
    EXPECT_EQ(shown(t), (std::set<int>{c}));
    // A currency text that would break pasted SQL is a value like any other.
    f.Waluta = QStringLiteral("E'R");
    widok.Zastosuj(t, f);
    EXPECT_TRUE(shown(t).empty());
    widok.Odlacz(t);
}

} // namespace

namespace {

// The four amounts differ so that each sum shows which items went into it. Receivables are 100 +
// 20 = 120, of which the 100 due today is overdue; payables are 3 + 0.5 = 3.5, of which the 3
// without a due date is overdue.
TEST_F(SettlementsTest, SumsCountAnItemDueTodayAndOneWithoutADueDateAsOverdue)
{
    const QDate dzis(2024, 5, 10);
    item(QStringLiteral("W"), QStringLiteral("201"), 100, QDate(2024, 3, 1), QStringLiteral("A"), dzis);
    item(QStringLiteral("W"), QStringLiteral("201"), 20, QDate(2024, 3, 1), QStringLiteral("B"),
         dzis.addDays(1));
    item(QStringLiteral("M"), QStringLiteral("201"), 3, QDate(2024, 3, 1), QStringLiteral("C"), QDate());
    const int zaznaczony = item(QStringLiteral("M"), QStringLiteral("201"), 0.5, QDate(2024, 3, 1),
                                QStringLiteral("D"), dzis.addDays(9));
    db::Table& t = DM->tblFirmRokRozr;
    t.open();
    TRozrachWidok widok;
    widok.Zastosuj(t, TfltRozrach());
    // An empty predicate counts every item the filter shows. The clock reads 8:00 on the due day
    // itself, and the item due that day is already overdue.
    const TSumyRozrach s = widok.Sumuj(t, {}, QDateTime(dzis, QTime(8, 0)));
    EXPECT_DOUBLE_EQ(s.Naleznosci, 120);
    EXPECT_DOUBLE_EQ(s.Zobowiazania, 3.5);
    EXPECT_DOUBLE_EQ(s.NaleznosciPo, 100);
    EXPECT_DOUBLE_EQ(s.ZobowiazaniaPo, 3);
    // The predicate limits the sums to the ids it accepts. Only item D is left, due nine days
    // later, so it adds 0.5 to the payables and nothing to the overdue ones.
    const TSumyRozrach m = widok.Sumuj(
        t, [zaznaczony](int id) { return id == zaznaczony; }, QDateTime(dzis, QTime(8, 0)));
    EXPECT_DOUBLE_EQ(m.Naleznosci, 0);
    EXPECT_DOUBLE_EQ(m.Zobowiazania, 0.5);
    EXPECT_DOUBLE_EQ(m.ZobowiazaniaPo, 0);
    widok.Odlacz(t);
}

} // namespace
