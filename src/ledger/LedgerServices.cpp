/*
 * Plugs the ledger engine's functions into the shared service slots, converting its balance rows
 * to the plain records the services use.
 */
#include "ledger/LedgerServices.h"

#include "ledger/SaldaOkresu.h"
#include "ledger/TxtRep.h"
#include "services/Services.h"

void registerLedgerServices()
{
    auto& ledger = services::ledger();
    // Text printouts, account entries and journals.
    ledger.escCodeNames = [] { return EscCodeNames(); };
    // The opening balance's carry-over takes the balances of the previous year.
    ledger.computeSaldaOkresu =
        [](int firmNumber, const QDate& from, const QDate& to,
           const QString& currency) -> std::optional<std::vector<services::SaldoKonta>> {
        // The closing false takes in entries not yet posted as well. A failed computation becomes
        // nullopt, so callers can tell it from a year without accounts, an empty vector.
        const TSaldaOkresuPtr salda = ComputeSaldaOkresu({firmNumber, from, to, currency, false});
        if (!salda) return std::nullopt;
        std::vector<services::SaldoKonta> out;
        out.reserve(salda->Konta().size());
        for (const TZestSaldRow& r : salda->Konta())
            out.push_back({r.Numer, r.Typ, r.Waluta, r.Childs, r.SaldoNarWn, r.SaldoNarMa});
        return out;
    };
}
