// Fills the window slots of the chart of accounts and the dictionaries: the
// main window's list windows and choosers of accounts, dictionaries, symbols,
// currencies, groups, templates and VAT register names.
#pragma once

void registerAccountsWindowServices();

// Each group of windows fills its own slots.
void registerKartotekiWindows();            // VAT register names, dictionary kinds, account groups
void registerPlanKontWindows();             // the chart of accounts
void registerKontrahWindows();              // contractors
void registerSymboleWindows();              // document symbols
void registerWalutyWindows();               // currencies, rate kinds, rate tables, posting templates
void registerZnacznikiWindows();            // marker groups and markers
void registerPracownicyWindows();           // employees, offices
void registerBankSrodkiUdzialowcyWindows(); // bank accounts, fixed assets, shareholders
void registerInneKartotekiWindows();        // user dictionaries, income sources and shares, the tax scale
