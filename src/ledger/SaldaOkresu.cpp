// The balances of a period as a value; see SaldaOkresu.h.
#include "ledger/SaldaOkresu.h"

// Both indexes store row positions in konta_, so the vector must keep its order after
// construction. If an Id or Numer occurs twice, the later row replaces the earlier one in the
// index.
TSaldaOkresu::TSaldaOkresu(std::vector<TZestSaldRow> Konta) : konta_(std::move(Konta))
{
    byId_.reserve(int(konta_.size()));
    byNumer_.reserve(int(konta_.size()));
    for (int i = 0; i < int(konta_.size()); ++i) {
        byId_.insert(konta_[size_t(i)].Id, i);
        byNumer_.insert(konta_[size_t(i)].Numer, i);
    }
}

// The pointer leads into konta_ and is valid only while this object lives; an unknown id gives
// null.
const TZestSaldRow* TSaldaOkresu::byId(int32_t Id) const
{
    const int i = byId_.value(Id, -1);
    return i < 0 ? nullptr : &konta_[size_t(i)];
}

const TZestSaldRow* TSaldaOkresu::byNumer(const QString& Numer) const
{
    const int i = byNumer_.value(Numer, -1);
    return i < 0 ? nullptr : &konta_[size_t(i)];
}

TSaldaOkresuPtr ComputeSaldaOkresu(const TOkresSald& Okres, const std::function<void(db::Database& Rok)>& Rok)
{
    TZestSaldArgs args;
    args.FirmNumber = Okres.FirmNumber;
    args.DateFrom = Okres.DateFrom;
    args.DateTo = Okres.DateTo;
    args.Currency = Okres.Currency;
    args.PostedOnly = Okres.PostedOnly;
    // Ours alone: destroying it closes the computed year's connections before we return.
    TZestSald zest;
    std::vector<TZestSaldRow> rows;
    if (!zest.ComputeRows(args, rows)) return nullptr;
    // The callback runs only after the rows are computed and before zest is destroyed, so it must
    // not keep the database reference.
    if (Rok) {
        db::Database* rok = zest.RokDatabase();
        if (!rok) return nullptr;
        Rok(*rok);
    }
    return std::make_shared<const TSaldaOkresu>(std::move(rows));
}
