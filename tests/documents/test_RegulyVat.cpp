// The VAT rule routine on a small table: which rows a rule takes (kinds, named
// rates, the travellers' refund mark, old rates by value), the coefficient, and
// the two ways of rounding a box.
#include "documents/RegulyVat.h"

#include <gtest/gtest.h>

namespace {

const QChar S = QLatin1Char('S'), Z = QLatin1Char('Z');
const TKwotaVat N = TKwotaVat::Netto, V = TKwotaVat::Vat;

TEST(RegulyVat, WhichRowsARuleTakes)
{
    const TRegulaVat zw{1, S, {1, 2}, {svZw}, N};
    const TRegulaVat zwrot{2, S, {}, {kStawkaZwrotPodroznym}, N};
    const TRegulaVat wszystko{3, S, {}, {}, N};
    const TRegulaVat stara3{4, S, {0}, {}, N, 3};
    const struct
    {
        const TRegulaVat& regula;
        QChar strona;
        int rodzaj;
        TWierszStawkiVat wiersz;
        bool bierze;
    } cases[] = {
        {zw, S, 1, {svZw, 0, 10, 0}, true},
        {zw, Z, 1, {svZw, 0, 10, 0}, false},        // the other side
        {zw, S, 3, {svZw, 0, 10, 0}, false},        // a kind not named
        {zw, S, 1, {svZw, 0, 10, 0, true}, false},  // a named rate leaves the refund rows out
        {zwrot, S, 7, {sv0, 0, 10, 0, true}, true}, // the mark, whatever the rate
        {zwrot, S, 7, {sv0, 0, 10, 0}, false},
        {wszystko, S, 9, {sv0, 0, 10, 0, true}, true}, // no rates: every row
        {stara3, S, 0, {7, 3.5, 10, 0}, true},         // an old rate of 3 % by its whole value
        {stara3, S, 0, {sv3, 3, 10, 0}, false},        // the later 3 % is no old rate
        {stara3, S, 0, {svOld7, 7, 10, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegulaVatObejmuje(c.regula, c.strona, c.rodzaj, c.wiersz), c.bierze)
            << "box " << c.regula.Pole << " kind " << c.rodzaj << " rate " << c.wiersz.IdStawki;
}

TEST(RegulyVat, RoundingOfABoxAndTheCoefficient)
{
    const TRegulyVat tabela{
        {0, Z, {1}, {}, V},
        {0, Z, {3}, {}, V, -1, true},
        {1, S, {}, {sv23}, N},
        {1, S, {}, {kStawkaZwrotPodroznym}, N},
    };
    // A row's boxes: each rule's rows summed, then rounded once.
    TSumyVat wiersz(tabela, TZaokraglenieVat::SumaReguly, 0.73);
    wiersz.Dodaj(Z, 1, {sv23, 23, 11.11, 2.5553});
    wiersz.Dodaj(Z, 1, {sv8, 8, 0.7, 0.056});
    EXPECT_DOUBLE_EQ(wiersz.Pole(0), 2.61);
    TSumyVat czesciowe(tabela, TZaokraglenieVat::SumaReguly, 0.73);
    czesciowe.Dodaj(Z, 3, {sv23, 23, 100, 33.337});
    EXPECT_DOUBLE_EQ(czesciowe.Pole(0), 24.34); // 33.34 times 0.73, rounded
    // Two rules of one box add their own rounded sums.
    TSumyVat dwie(tabela, TZaokraglenieVat::SumaReguly);
    dwie.Dodaj(S, 1, {sv23, 23, 7.776, 0});
    dwie.Dodaj(S, 1, {sv0, 0, 5.556, 0, true});
    EXPECT_DOUBLE_EQ(dwie.Pole(1), 13.34);
    EXPECT_DOUBLE_EQ(dwie.Pole(5), 0); // a box no rule names

    // A register's running sums round at every row.
    TSumyVat rejestr(tabela, TZaokraglenieVat::KazdeDodanie);
    rejestr.Dodaj(Z, 1, {sv23, 23, 11.11, 2.5553});
    rejestr.Dodaj(Z, 1, {sv8, 8, 0.7, 0.056});
    EXPECT_DOUBLE_EQ(rejestr.Pole(0), 2.62);
}

} // namespace
