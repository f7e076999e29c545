// The balances of every account of a firm's chart for a period, as a value: the
// statements, the declarations and the opening-balance carry-over start from it.
// The same computation as the turnover and balance list (TZestSald), without its
// work table; one computation at a time, as with the list.
#pragma once

#include "ledger/ZestSald.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

struct TOkresSald
{
    int FirmNumber = 0;
    QDate DateFrom;
    QDate DateTo;
    QString Currency; // empty or "PLN" (any case): the home currency
    bool PostedOnly = false;
};

class TSaldaOkresu
{
public:
    explicit TSaldaOkresu(std::vector<TZestSaldRow> Konta = {});
    // Every account of the chart in NUMER order, analytic accounts rolled up into their parents.
    const std::vector<TZestSaldRow>& Konta() const { return konta_; }
    const TZestSaldRow* byId(int32_t Id) const;
    const TZestSaldRow* byNumer(const QString& Numer) const;

private:
    std::vector<TZestSaldRow> konta_;
    QHash<int32_t, int> byId_;
    QHash<QString, int> byNumer_;
};
using TSaldaOkresuPtr = std::shared_ptr<const TSaldaOkresu>;

// Null after a failure that was told, or while the list is open elsewhere
// ("Proszę zamknąć Zestawienie Obrotów i Sald i spróbować ponownie.!"). Rok, when
// given, reads more of the computed firm's year while its connection is open.
TSaldaOkresuPtr ComputeSaldaOkresu(const TOkresSald& Okres,
                                   const std::function<void(db::Database& Rok)>& Rok = {});
