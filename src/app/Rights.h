// The rights this program asks the administration database for, by what each
// guards. The value is the right's number: character n (from 1) of the user's
// rights string for the module and firm. Numbers not listed belong to the other
// modules of the suite and are never asked here. Guarded code names its right
// from this list; a bare number is left only where numbers come as data.
#pragma once

enum class Right : int {
    // Dictionary and list windows (contractors, employees, offices, currencies, VAT
    // rates, document symbols, posting templates, markers…), the F-01 definition too.
    None = 0, // nothing asked: counts as granted
    AddDictionaryEntry = 1,
    EditDictionaryEntry = 2,
    DeleteDictionaryEntry = 3, // also deleting the selected dictionary entries

    // The chart of accounts; adding also covers accounts from a dictionary.
    AddAccount = 11,
    EditAccount = 12,
    DeleteAccount = 13, // and deleting a currency

    BrowseDocuments = 21, // the documents browser and the ledger listings
    EnterDocuments = 22,  // and imports that make documents, posting to the result
    EditOwnDocuments = 23,
    DeleteDocuments = 24,

    OpenSettlements = 41,
    AddSettlementItem = 42, // and importing them
    EditSettlementItem = 43,
    DeleteSettlementItem = 44,

    AddVatEntry = 52,
    EditVatEntry = 53,
    DeleteVatEntry = 54,

    OpenDeclarations = 61, // the declarations menu and the PIT-5 lists
    AddDeclaration = 62,
    EditDeclaration = 63,
    DeleteDeclaration = 64,

    FinancialStatements = 101, // and their electronic export
    StatementDefinitions = 102,

    PostDocuments = 111,
    CloseMonth = 112,            // and the balance correction
    ChangeOthersDocuments = 113, // editing, renumbering, a symbol's numbering
    DeleteOthersDocuments = 114,

    CreateFiscalYear = 121,
    DeleteFiscalYear = 122,

    OpeningBalance = 126,
    FirmParameters = 127, // the firm pages of the parameters window
    ExportJpk = 128,
    // The functions the outside JPK library asks for through its administration interface.
    JpkFunction1 = 129,
    JpkFunction2 = 130,
    JpkFunction3 = 131,
    JpkFunction4 = 132,
};
