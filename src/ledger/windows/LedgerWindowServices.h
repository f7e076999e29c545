#pragma once

// Fills the slots of the ledger windows: the lists, entries and journals the
// main window opens.
void registerLedgerWindowServices();
