// The page printout of the opening balance: every account of the chart in the
// order of its number with its opening balances, top-level accounts in bold,
// and the totals of the top-level accounts carried from page to page ("Z
// Przeniesienia" at the head, "Razem :" at the foot). Off-balance top-level
// accounts count here, unlike in the window's own totals.
#pragma once

#include "platform/report/CarriedSums.h"
#include "platform/report/Report.h"

namespace db {
class Dataset;
}

class TfrmBilansOtwRep : public report::Report
{
public:
    // Accounts: NUMER, NAZWA, IDPARENT, WALUTA, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA.
    explicit TfrmBilansOtwRep(db::Dataset& Accounts);

    static constexpr int kWierszyNaStronie = 47;
    // The top-level accounts' sums: Wn, Ma in złoty, Wn, Ma in currency.
    report::CarriedSums SumyStron{4};
    QString PageCaption;

private:
    db::Dataset& accounts_;
    int rows_ = 0; // on the page being filled
    bool top_ = false;
};
