#pragma once

// Fills the slots of the ledger engine.
void registerLedgerServices();
