// The income-tax scale: the bracket checks in their order, the overlap of
// brackets within a year (touching allowed, other years free) and the tax of an
// income by the scale, on and around the thresholds.
#include "AccountsFixture.h"
#include "accounts/StawkiPod.h"
#include "app/DMGServer.h"

using namespace zotest;

namespace {

// Exercises the tax scale against real rows in D00005QZ of the global database. A test stores its
// brackets with addProg, builds unsaved candidates with prog and hands them to CheckStawkaPod,
// which answers with a message and the field at fault. PodatekWgSkali picks a bracket by year and
// income, while PodatekWgProgu applies a given bracket without the database. The stored rows
// decide the later answers, so the order of inserts and checks within a test matters.
class StawkiPodTest : public AccountsTest
{
protected:
    db::Database& global() { return DMG->dbGlobal; }
    void addProg(int id, int rok, double dolny, double gorny, double stawka, double plus)
    {
        exec(global(),
             QStringLiteral("insert into D00005QZ (ID, ROK, DOLNYPROG, GORNYPROG, STAWKA, PLUS) "
                            "values (?, ?, ?, ?, ?, ?)"),
             {id, rok, dolny, gorny, stawka, plus});
    }
    // The default id 0 matches no stored row, so the candidate is compared as a new bracket; a
    // stored id takes that row out of the overlap check.
    static TStawkaPodDane prog(QVariant rok, QVariant dolny, QVariant gorny, QVariant stawka = 18, int id = 0)
    {
        TStawkaPodDane d;
        d.Id = id;
        d.Rok = rok;
        d.DolnyProg = dolny;
        d.GornyProg = gorny;
        d.Stawka = stawka;
        d.Plus = 0;
        return d;
    }
};

TEST_F(StawkiPodTest, ChecksRunInTheirOrder)
{
    addProg(1, 2024, 0, 85528, 18, 0);
    addProg(2, 2024, 85528, 999999999, 32, 15395.04);
    // A null QVariant plays a field left empty. The year check treats null and 0 alike, but a
    // lower threshold of 0 counts as given.
    const QVariant none;
    const struct
    {
        TStawkaPodDane d;
        const char* msg;
        TStawkaPodPole pole;
    } cases[] = {
        {prog(none, 0, 10), "Trzeba podać numer roku kalendarzowego.", TStawkaPodPole::Rok},
        {prog(0, 0, 10), "Trzeba podać numer roku kalendarzowego.", TStawkaPodPole::Rok},
        {prog(2025, none, 10), "Wartość dla progu dolnego musi być podana.", TStawkaPodPole::DolnyProg},
        {prog(2025, 0, none), "Wartość dla progu górnego musi być podana.", TStawkaPodPole::GornyProg},
        {prog(2025, -5, 0), "Wartość dla progu górnego musi przekraczać wartość dla dolnego progu.",
         TStawkaPodPole::GornyProg},
        {prog(2025, 10, 10), "Wartość dla progu górnego musi przekraczać wartość dla dolnego progu.",
         TStawkaPodPole::GornyProg},
        {prog(2025, 0, 10, 0), "Musisz podać stawkę podatku.", TStawkaPodPole::Stawka},
        {prog(2024, 80000, 90000), "Podany zakres progów podatkowych pokrywa się z istniejącymi.",
         TStawkaPodPole::DolnyProg},
        {prog(2024, -100, 10), "Podany zakres progów podatkowych pokrywa się z istniejącymi.",
         TStawkaPodPole::DolnyProg},
    };
    for (const auto& c : cases) {
        const TStawkaPodCheck check = CheckStawkaPod(global(), c.d);
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
    }
}

TEST_F(StawkiPodTest, BracketsMayTouchAndOtherYearsAreFree)
{
    addProg(1, 2024, 0, 85528, 18, 0);
    // 85528 ends the stored bracket and starts this one. A shared end must not count as overlap,
    // or a scale without gaps could not be entered.
    EXPECT_TRUE(CheckStawkaPod(global(), prog(2024, 85528, 999999999)).ok()) << "touching the first";
    addProg(2, 2024, 85528, 999999999, 32, 15395.04);
    EXPECT_TRUE(CheckStawkaPod(global(), prog(2025, 0, 85528)).ok()) << "the same thresholds next year";
    EXPECT_TRUE(CheckStawkaPod(global(), prog(2024, 0, 85528, 17, 1)).ok()) << "the bracket itself";
    EXPECT_FALSE(CheckStawkaPod(global(), prog(2024, 0, 85528, 17, 2)).ok()) << "another one's range";
    EXPECT_EQ(StawkiPodLata(global()), (QList<int>{2024}));
}

TEST_F(StawkiPodTest, TaxByTheScale)
{
    // PLUS is signed. 0.18 * 85528 - 556.02 = 14839.02 is exactly the PLUS of the next bracket, so
    // the tax does not jump at the threshold.
    addProg(1, 2024, 0, 85528, 18, -556.02);
    addProg(2, 2024, 85528, 999999999, 32, 14839.02);
    const struct
    {
        double dochod;
        double podatek;
        // Tells a computed tax from no matching bracket, since the latter returns 0 as well.
        bool found;
    } cases[] = {
        {85528, 14839.02, true},    // on the threshold: the lower bracket
        {85528.01, 14839.02, true}, // 0.32 * 0.01 rounds away
        {100000, 19470.06, true},   // 0.32 * 14472 + 14839.02
        {1000.50, -375.93, true},   // 0.18 * 1000.5 - 556.02 = -375.93
        {0, 0, false},              // above the lower threshold only
    };
    for (const auto& c : cases) {
        bool found = false;
        EXPECT_DOUBLE_EQ(PodatekWgSkali(global(), 2024, c.dochod, &found), c.podatek) << c.dochod;
        EXPECT_EQ(found, c.found) << c.dochod;
    }
    EXPECT_DOUBLE_EQ(PodatekWgSkali(global(), 2023, 1000), 0) << "no scale that year";
    // The rate is taken to 4 places as a fraction: 19.125 % counts as 0.1913.
    EXPECT_DOUBLE_EQ(PodatekWgProgu({0, 100, 19.125, 0}, 100), 19.13);
    // The larger income makes the rounding of the rate visible: 10000 * 0.1913 = 1913.00, where an
    // unrounded 0.19125 would give 1912.50.
    EXPECT_DOUBLE_EQ(PodatekWgProgu({0, 100000, 19.125, 0}, 10000), 1913.00);
}

} // namespace
