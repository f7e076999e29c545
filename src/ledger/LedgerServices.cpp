#include "ledger/LedgerServices.h"

#include "ledger/TxtRep.h"
#include "ledger/ZestSald.h"
#include "services/Services.h"

void registerLedgerServices()
{
    auto& ledger = services::ledger();
    // Text printouts, account entries and journals.
    ledger.escCodeNames = [] { return EscCodeNames(); };
    // The opening balance's carry-over reads the list into a work table.
    ledger.computeZestSald = [](int firmNumber, const QString& workTable, const QDate& from, const QDate& to,
                                const QString& currency) {
        TZestSaldArgs args;
        args.FirmNumber = firmNumber;
        args.PrintKind = 2;
        args.Show = false;
        args.TableName = workTable;
        args.DateFrom = from;
        args.DateTo = to;
        args.Currency = currency;
        args.Level = 20;
        return ComputeZestSald(args);
    };
}
