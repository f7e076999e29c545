// The PIT-5L recalculation; see Pit5LDeklaracja.h.
#include "declarations/Pit5LDeklaracja.h"

#include "platform/sys/Rounding.h"

#include <algorithm>

namespace {

// Derives one declaration's positions in place. The annex is totalled first because its positions
// 63 and 64 feed the sums P[19] and P[20]; after that each step reads what earlier steps left, so
// the statements must keep their order. Some typed positions are also capped along the way and can
// come back smaller.
double r(int decimals, long double v)
{
    return double(RoundToDecimals(decimals, v));
}

// Takes costs P[n - 1] from income P[n - 2] and stores the result as income at n or as a positive
// loss at n + 1, with 0 in the other: 100 and 130 give 0 and 30.
void split(std::array<double, 82>& P, int n)
{
    const double d = r(2, static_cast<long double>(P[n - 2]) - P[n - 1]);
    P[n] = d > 0 ? d : 0;
    P[n + 1] = d <= 0 ? r(2, -static_cast<long double>(d)) : 0;
}

} // namespace

void Pit5LRecalculate(TPit5LKwoty& K, double Poz19Adjust, double Poz20Adjust, bool WholeZloty)
{
    auto& P = K.P;
    const auto& A = K.A;
    Pit5ARecalculate(K.A);
    for (int n : {50, 59, 68, 77})
        split(P, n);
    // Edition (2) and (3) keep these sums unrounded, as the form's own arithmetic did.
    P[19] = P[48] + P[57] + P[66] + P[75] + A[63] + Poz19Adjust;
    P[20] = P[49] + P[58] + P[67] + P[76] + A[64] + Poz20Adjust;
    P[21] = P[19] - P[20] >= 0 ? P[19] - P[20] : 0;
    P[22] = P[20] - P[19] >= 0 ? P[20] - P[19] : 0;
    if (P[21] < P[23]) P[23] = P[21];
    // P[23] is capped first and P[24] gets what is left: 100, 80 and 50 make P[24] 20.
    if (P[21] - P[23] - P[24] < 0) P[24] = P[21] - P[23];
    if (P[24] < 0) P[23] = 0;
    P[25] = std::max(0.0, P[21] - P[23] - P[24]);
    P[27] = P[25] + P[26] - P[22];
    P[27] = P[27] >= 0 ? r(0, P[27]) : 0;
    P[28] = P[27] * 0.19;
    if (P[28] < P[29]) P[29] = P[28];
    P[30] = std::max(0.0, P[28] - P[29]);
    if (WholeZloty) P[31] = r(0, P[31]);
    P[32] = P[30] - P[31];
    P[32] = P[32] >= 0 ? r(WholeZloty ? 0 : 1, P[32]) : 0;
    P[33] = WholeZloty ? r(0, P[31] + P[32]) : P[31] + P[32];
    if (WholeZloty) {
        P[36] = r(0, P[36]);
        P[37] = r(0, P[37]);
        P[38] = r(0, P[38]);
    }
    if (P[32] < P[38]) P[38] = r(0, P[32]);
    P[39] = WholeZloty ? r(0, P[32] - P[38]) : P[32] - P[38];
    if (WholeZloty) P[40] = r(0, P[40]);
    P[41] = WholeZloty ? r(0, P[39] + P[40]) : P[39] + P[40];
    if (WholeZloty) P[42] = r(0, P[42]);
}
