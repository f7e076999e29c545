/*
 * Runs both ledger service registrations on the documents fixture and checks only that they
 * return.
 */
#include "DocumentsFixture.h"
#include "ledger/LedgerServices.h"
#include "ledger/windows/LedgerWindowServices.h"

using zotest::DocumentsTest;

TEST_F(DocumentsTest, LedgerServicesRegisterOnAnOpenYear)
{
    registerLedgerServices();
    registerLedgerWindowServices();
    SUCCEED();
}
