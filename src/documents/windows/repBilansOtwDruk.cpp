// The opening balance printouts; see repBilansOtwDruk.h.
#include "documents/windows/repBilansOtwDruk.h"

#include "documents/repBilansOtw.h"
#include "documents/windows/repVatDruk.h"
#include "platform/db/DatasetGuards.h"

void PrintBilansOtw(db::Dataset& Accounts)
{
    db::ControlsDisabled quiet(Accounts);
    db::KeepPosition keep(Accounts);
    PreviewOrPrint(new TfrmBilansOtwRep(Accounts));
}
