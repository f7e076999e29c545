// The source-document cursor: the row of each postable kind, selection,
// the walks over documents and items, and the document getters.
#include "patterns/uZxAccountData.h"

#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "plugins/ZxAPI.h"
#include "plugins/uZxVirtualDataset.h"

namespace {

// Gives many kinds of source document one common cursor, driven by a table row per kind that names
// its datasets, fields, walk and preparation. SelectSource finds the row, fetches the datasets
// from the export/import engine and prepares them; First and Next then move the header, FirstItem
// and NextItem go through the item set and an optional second one, and the getters read wherever
// those cursors stand. SelectSource must come first: without an active header onDocument() is
// false and the getters return empty defaults. level_ redirects the item calls, 2 meaning the
// payments.
constexpr FieldRef H(const char16_t* name)
{
    return {Src::Header, name};
}
// Reads items_ even while the item walk stands in the second set; a field that must follow the
// walk needs C instead.
constexpr FieldRef I(const char16_t* name)
{
    return {Src::Item, name};
}
// Resolved at each read through currentItemSet(). For kind 32 the description comes from dataset 1
// while the walk is there and from dataset 3 afterwards.
constexpr FieldRef C(const char16_t* name)
{
    return {Src::CurrentItem, name};
}
// Stands for the constant 1 and names no field: intOf returns 1 for it without touching a dataset,
// which is how kind 16 gets contact 1 for the whole document.
constexpr FieldRef kOne{Src::One, nullptr};

constexpr const char16_t* kNumerDok = u"NUMER_DOKUMENTU";
constexpr const char16_t* kKodDok = u"KOD_DOKUMENTU";
constexpr const char16_t* kNumer = u"NUMER";
constexpr const char16_t* kUwagi = u"UWAGI";
constexpr const char16_t* kTags = u"ZNACZNIKI";
// The sources spell the modification date in different ways, and kind 11 has a third spelling,
// DATAZMIANY. Each row must use its own source's name, because a dataset raises an error for a
// field it lacks.
constexpr const char16_t* kChanged = u"DATA_ZMIANY";
constexpr const char16_t* kModified = u"DATA_MODYFIKACJI";
constexpr const char16_t* kIssued = u"DATA_WYSTAWIENIA";
constexpr const char16_t* kSaleDate = u"DATA_SPRZEDAZY";
constexpr const char16_t* kTriangular = u"TRANSAKCJA_TROJSTRONNA";
constexpr const char16_t* kDocCurrency = u"KOD_WALUTY_DOKUMENTU";

// A warehouse document of the plain kinds 8, 9, 10, 38, 39, 40.
constexpr SourceKindInfo warehouse(uint8_t kind, uint8_t docType, FieldRef contact = {})
{
    SourceKindInfo info;
    // A plain warehouse kind reads its own data; only some rows of the table below borrow the data
    // of another kind.
    info.kind = info.dataKind = kind;
    info.items = 1;
    info.docType = docType;
    info.number = info.sourceNumber = kNumerDok;
    info.code = kKodDok;
    info.contact = info.itemContact = contact;
    info.modified = H(kChanged);
    info.description = I(kUwagi);
    info.docTags = info.itemTags = H(kTags);
    // The document's date code 1 is the issue date; the remaining slots keep their defaults.
    info.dates[0] = {1, Src::Header, kIssued};
    return info;
}

// One row per kind. items, second, payments and pwItems are dataset indexes within the data of
// dataKind, which may belong to another kind: 5 reads the data of 4, 14 that of 13, and 36 that of
// 35. docTypeRules are tried in order, so for kind 32 the text PA gives type 3 even when the
// triangular flag is set; the flag alone gives 42, and neither gives 1. An amount term with sign
// -1 is subtracted, as the PRZED fields are in the corrections. A kind must appear once, because
// the lookup stops at its first row.
const SourceKindInfo kSourceKinds[] = {
    {.kind = 4,
     .dataKind = 4,
     .items = 2,
     .second = 3,
     .payments = 8,
     .walk = Walk::VatRates,
     .prep = Prep::Vat,
     .vat = {{4, -1}, {5, 1}},
     .vatInPln = true,
     .docType = 2,
     .docTypeRules = {{TypeCond::Flag, kTriangular, nullptr, 0, 43}},
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .currency = kDocCurrency,
     .contact = H(u"ID_NABYWCY"),
     .itemContact = H(u"ID_NABYWCY"),
     .agent = H(u"ID_AKWIZYTORA"),
     .modified = H(kChanged),
     .description = C(kUwagi),
     .docTags = H(kTags),
     .itemTags = C(kTags),
     .dates = {{1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_PLATNOSCI"},
               {8, Src::Header, u"DATA_KOREKTY"},
               {12, Src::Header, u"DATA_PODPISANIA"},
               {14, Src::Payment, u"DATA_PLATNOSCI"}},
     .amounts = {{{u"WARTOSC_NETTO_ZLOTOWKOWA_PO"}, {u"WARTOSC_NETTO_ZLOTOWKOWA_PRZED", -1}},
                 {{u"KWOTA_VAT_ZLOTOWKOWA_PO"}, {u"KWOTA_VAT_ZLOTOWKOWA_PRZED", -1}},
                 {{u"WARTOSC_BRUTTO_ZLOTOWKOWA_PO"}, {u"WARTOSC_BRUTTO_ZLOTOWKOWA_PRZED", -1}}}},
    {.kind = 5,
     .dataKind = 4,
     .items = 2,
     .second = 3,
     .countFirstSetOnly = true,
     .walk = Walk::WarehouseDate,
     .docType = 39,
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .description = I(kUwagi),
     .dates = {{1, Src::Header, u"DATA_MAG"}}},
    {.kind = 6,
     .dataKind = 6,
     .items = 1,
     .second = 2,
     .payments = 8,
     .walk = Walk::Advance,
     .prep = Prep::Vat,
     .vat = {{4, 1}},
     .docType = 16,
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .contact = H(u"ID_NABYWCY"),
     .itemContact = H(u"ID_NABYWCY"),
     .agent = H(u"ID_AKWIZYTORA"),
     .modified = H(kChanged),
     .description = C(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{0, Src::Header, kSaleDate},
               {1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_PLATNOSCI"},
               {11, Src::Header, kSaleDate, DateOp::Plus30Days}},
     .amounts = {{{u"WARTOSC_BRUTO_ZALICZKI"}, {u"KWOTA_VAT_W_ZALICZCE", -1}},
                 {{u"KWOTA_VAT_W_ZALICZCE"}},
                 {{u"WARTOSC_BRUTO_ZALICZKI"}, {u"WARTOSC_KAUCJ"}}},
     .roundTerms = true},
    {.kind = 7,
     .dataKind = 7,
     .items = 1,
     .payments = 11,
     .walk = Walk::Advance,
     .prep = Prep::Vat,
     .vat = {{4, -1}, {6, 1}, {7, 1}},
     .docType = 17,
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .contact = H(u"ID_NABYWCY"),
     .itemContact = H(u"ID_NABYWCY"),
     .agent = H(u"ID_AKWIZYTORA"),
     .modified = H(kChanged),
     .description = I(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{0, Src::Header, kSaleDate},
               {1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_PLATNOSCI"},
               {11, Src::Header, kSaleDate, DateOp::Plus30Days}},
     .amounts = {{{u"KWOTA_VAT_W_ZALICZCE"}, {u"WARTOSC_BRUTO_ZALICZKI", -1}},
                 {{u"KWOTA_VAT_W_ZALICZCE", -1}},
                 {{u"WARTOSC_BRUTO_ZALICZKI", -1}}},
     .roundTerms = true},
    warehouse(8, 11),
    warehouse(9, 9),
    warehouse(10, 7),
    {.kind = 11,
     .dataKind = 11,
     .items = 1,
     .pwItems = 2,
     .walk = Walk::Production,
     .docType = 18,
     .docTypeRules = {{TypeCond::PwPart, nullptr, nullptr, 0, 19}},
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .modified = H(u"DATAZMIANY"),
     .description = I(kUwagi),
     .docTags = H(kTags),
     .itemTags = H(kTags),
     .dates = {{1, Src::Header, kIssued, DateOp::RwPart},
               {1, Src::Header, u"DATA_WYKONANIA", DateOp::PwPart},
               {7, Src::Header, u"DATA_WYKONANIA", DateOp::PwPart}}},
    {.kind = 12,
     .dataKind = 12,
     .items = 1,
     .payments = 5,
     .singleCount = true,
     .walk = Walk::VatRates,
     .prep = Prep::WntThenVat,
     .costSet = 2,
     .vat = {{3, 1}},
     .docType = 20,
     .docTypeRules = {{TypeCond::Flag, kTriangular, nullptr, 0, 40}},
     .number = u"NUMER_FAKTURY_DOSTAWCY",
     .sourceNumber = u"NUMER_FAKTURY_DOSTAWCY",
     .code = kKodDok,
     .currency = u"KOD_WALUTY",
     .contact = H(u"ID_DOSTAWCY"),
     .itemContact = H(u"ID_DOSTAWCY"),
     .modified = H(kChanged),
     .description = I(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_ZAPLATY"},
               {3, Src::Header, u"DATA_DOSTAWY"},
               {4, Src::Header, u"DATA_WYSTAWIENIA_FV_DOSTAWCY"},
               {5, Src::Header, u"DATA_DOSTAWY", DateOp::WntDate, u"DATA_WYSTAWIENIA_FV_DOSTAWCY"}},
     .amounts = {{{u"WARTOSC_NETTO"}}, {{u"KWOTA_VAT"}}, {{u"WARTOSC_BRUTTO"}}}},
    {.kind = 13,
     .dataKind = 13,
     .items = 1,
     .payments = 8,
     .walk = Walk::VatRatesOnNext,
     .prep = Prep::VatThenWnt,
     .costSet = 3,
     .vat = {{4, -1}, {5, 1}},
     .docType = 36,
     .docTypeRules = {{TypeCond::Flag, kTriangular, nullptr, 0, 41}},
     .number = u"NUMER_FAKTURY_WNT",
     .sourceNumber = u"NUMER_FAKTURY_WNT",
     .code = kKodDok,
     .currency = u"KOD_WALUTY",
     .contact = H(u"ID_DOSTAWCY"),
     .itemContact = H(u"ID_DOSTAWCY"),
     .modified = H(kChanged),
     .description = C(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_ZAPLATY"},
               {3, Src::Header, u"DATA_OTRZYMANIA_WNT"},
               {4, Src::Header, u"DATA_WYSTAWIENIA_WNT"},
               {5, Src::Header, u"DATA_OTRZYMANIA_WNT", DateOp::WntDate, u"DATA_WYSTAWIENIA_WNT"}},
     .amounts = {{{u"WARTOSC_NETTO_PO"}, {u"WARTOSC_NETTO_PRZED", -1}},
                 {{u"KWOTA_VAT_PO"}, {u"KWOTA_VAT_PRZED", -1}},
                 {{u"WARTOSC_BRUTO_PO"}, {u"WARTOSC_BRUTO_PRZED", -1}}},
     .amountsOnSummaryOnly = true},
    {.kind = 14,
     .dataKind = 13,
     .items = 1,
     .walk = Walk::WarehouseDate,
     .docType = 37,
     .number = kNumerDok,
     .sourceNumber = u"NUMER_FAKTURY_WNT",
     .code = kKodDok,
     .description = I(kUwagi),
     .dates = {{1, Src::Header, u"DATA_MAG"}}},
    {.kind = 15,
     .dataKind = 15,
     .payments = 5,
     .selfItem = true,
     .walk = Walk::TaxFree,
     .prep = Prep::Vat,
     .vat = {{4, -1}},
     .docType = 21,
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .contact = H(u"ID_NABYWCY"),
     .itemContact = H(u"ID_NABYWCY"),
     .modified = H(kChanged),
     .description = H(kUwagi),
     .docTags = H(kTags),
     .itemTags = H(kTags),
     .dates = {{1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_PLATNOSCI"},
               {6, Src::Header, u"DATA_PRZEKROCZENIA_GRANICY"}},
     .amounts = {{{u"WARTOSC_NETTO_ZWROTU", -1}},
                 {{u"KWOTA_VAT_ZWROTU", -1}},
                 {{u"WARTOSC_BRUTTO_ZWROTU", -1}}},
     .roundTerms = true},
    {.kind = 16,
     .dataKind = 16,
     .items = 1,
     .walk = Walk::VatRates,
     .vat = {{2, 1}},
     .docType = 48,
     .number = kNumerDok,
     .code = kKodDok,
     .contact = kOne,
     .itemContact = I(u"ID_NABYWCY"),
     .modified = H(kChanged),
     .description = I(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{1, Src::Header, kIssued}, {7, Src::Header, u"DATA_RAPORTU"}},
     .amounts = {{{u"PLN_WARTOSC_NETTO"}},
                 {{u"PLN_KWOTA_VAT"}},
                 {{u"PLN_WARTOSC_BRUTTO"}},
                 {{u"PLN_WARTOSC_KAUCJ"}}}},
    {.kind = 17,
     .dataKind = 17,
     .items = 1,
     .docType = 13,
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = u"KOD_WZORCA",
     .itemCurrency = I(u"WALUTA"),
     .itemContact = I(u"ID_KONTAKTU"),
     .modified = H(kModified),
     .description = I(u"OPIS"),
     .itemTags = I(kTags),
     .dates = {{1, Src::Header, kIssued}}},
    {.kind = 18,
     .dataKind = 18,
     .selfItem = true,
     .walk = Walk::OwnEnd,
     .docType = 0,
     .docTypeRules = {{TypeCond::Text, u"KOD_KIERUNKU", u"I", 0, 22},
                      {TypeCond::Text, u"KOD_KIERUNKU", u"O", 0, 23}},
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = u"NAZWA_SERII_NUMERACYJNEJ",
     .contact = H(u"ID_KONTAKTU"),
     .itemContact = H(u"ID_KONTAKTU"),
     .modified = H(kModified),
     .description = H(u"OPIS"),
     .docTags = H(kTags),
     .dates = {{1, Src::Header, kIssued}}},
    {.kind = 19,
     .dataKind = 19,
     .items = 1,
     .docType = 15,
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = u"NAZWA_SERII_NUMERACYJNEJ",
     .currency = u"WALUTA_RACHUNKU",
     .itemCurrency = I(u"KOD_WALUTY"),
     .itemContact = I(u"ID_KONTAKTU"),
     .modified = H(kModified),
     .description = I(u"OPIS"),
     .itemTags = I(u"TAGS"),
     .dates = {{1, Src::Header, kIssued}, {9, Src::Item, u"DATA_OPERACJI"}}},
    {.kind = 20,
     .dataKind = 20,
     .items = 1,
     .prep = Prep::Depreciation,
     .docType = 14,
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = u"KOD",
     .modified = H(kModified),
     .description = I(u"SR_NAZWA"),
     .itemTags = H(kTags),
     .dates = {{1, Src::Header, u"DATA"}, {9, Src::Item, u"WYD_DATA"}, {10, Src::Header, u"DATA"}}},
    {.kind = 30,
     .dataKind = 30,
     .items = 1,
     .docType = 35,
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = kKodDok,
     .modified = H(kModified),
     .description = I(u"OKRESLENIE"),
     .dates = {{1, Src::Header, u"DATA"}}},
    {.kind = 31,
     .dataKind = 31,
     .items = 1,
     .docType = 34,
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = kKodDok,
     .contact = H(u"KONTAKT_ID"),
     .modified = H(kModified),
     .description = I(u"OKRESLENIE"),
     .dates = {{1, Src::Header, u"DATA"}}},
    {.kind = 32,
     .dataKind = 32,
     .items = 1,
     .second = 3,
     .payments = 5,
     .walk = Walk::VatRates,
     .prep = Prep::Vat,
     .vat = {{2, 1}},
     .vatInPln = true,
     .docType = 1,
     .docTypeRules = {{TypeCond::Text, u"RODZAJ_DOK_SPRZEDAZY", u"PA", 0, 3},
                      {TypeCond::Flag, kTriangular, nullptr, 0, 42}},
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .currency = kDocCurrency,
     .contact = H(u"ID_NABYWCY"),
     .itemContact = H(u"ID_NABYWCY"),
     .agent = H(u"ID_AKWIZYTORA"),
     .modified = H(kChanged),
     .description = C(kUwagi),
     .docTags = H(kTags),
     .itemTags = C(kTags),
     .dates = {{0, Src::Header, kSaleDate},
               {1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_PLATNOSCI"},
               {11, Src::Header, kSaleDate, DateOp::Plus30Days},
               {14, Src::Payment, u"DATA_PLATNOSCI"}},
     .amounts = {{{u"WARTOSC_NETTO_ZLOTOWKOWA"}},
                 {{u"KWOTA_VAT_ZLOTOWKOWA"}},
                 {{u"WARTOSC_BRUTTO_ZLOTOWKOWA"}}}},
    {.kind = 33,
     .dataKind = 33,
     .items = 1,
     .second = 3,
     .docType = 6,
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .contact = H(u"ID_NABYWCY"),
     .itemContact = H(u"ID_NABYWCY"),
     .modified = H(kChanged),
     .description = C(kUwagi),
     .docTags = H(kTags),
     .itemTags = H(kTags),
     .dates = {{1, Src::Header, kIssued}}},
    {.kind = 35,
     .dataKind = 35,
     .items = 2,
     .payments = 8,
     .walk = Walk::VatRates,
     .prep = Prep::ImportThenVat,
     .costSet = 6,
     .vat = {{3, -1}, {4, 1}},
     .vatInPln = true,
     .docType = 5,
     .docTypeRules = {{TypeCond::Text, u"TYP_DOK_MAGAZYNOWEGO", u"KI", 0, 45}},
     .number = u"NUMER_KOREKTY_DOSTAWCY",
     .sourceNumber = u"NUMER_KOREKTY_DOSTAWCY",
     .code = kKodDok,
     .currency = kDocCurrency,
     .contact = H(u"ID_DOSTAWCY"),
     .itemContact = H(u"ID_DOSTAWCY"),
     .modified = H(kChanged),
     .description = I(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{-1, Src::Header, kIssued},
               {1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_ZAPLATY"},
               {4, Src::Header, u"DATA_KOREKTY_DOSTAWCY"}},
     .amounts = {{{u"WARTOSC_NETTO_ZAKUPU_PLN_PO"}, {u"WARTOSC_NETTO_ZAKUPU_PLN_PRZED", -1}},
                 {{u"KWOTA_VAT_ZAKUPU_PLN_PO"}, {u"KWOTA_VAT_ZAKUPU_PLN_PRZED", -1}},
                 {{u"WARTOSC_BRUTO_ZAKUPU_PLN_PO"}, {u"WARTOSC_BRUTO_ZAKUPU_PLN_PRZED", -1}}}},
    {.kind = 36,
     .dataKind = 35,
     .items = 2,
     .walk = Walk::WarehouseDate,
     .docType = 38,
     .number = kNumerDok,
     .sourceNumber = kNumerDok,
     .code = kKodDok,
     .description = I(kUwagi),
     .dates = {{1, Src::Header, u"DATA_MAG"}}},
    {.kind = 37,
     .dataKind = 37,
     .items = 1,
     .payments = 6,
     .walk = Walk::VatRates,
     .prep = Prep::ImportThenVat,
     .costSet = 4,
     .vat = {{2, 1}},
     .vatInPln = true,
     .docType = 4,
     .docTypeRules = {{TypeCond::Text, u"TYP_DOK_MAGAZYNOWEGO", u"DI", 0, 44}},
     .number = u"NUMER_FAKTURY_DOSTAWCY",
     .sourceNumber = u"NUMER_FAKTURY_DOSTAWCY",
     .code = kKodDok,
     .currency = kDocCurrency,
     .contact = H(u"ID_DOSTAWCY"),
     .itemContact = H(u"ID_DOSTAWCY"),
     .modified = H(kChanged),
     .description = I(kUwagi),
     .docTags = H(kTags),
     .itemTags = I(kTags),
     .dates = {{-1, Src::Header, u"DATA_OTRZYMANIA_FAKTURY"},
               {1, Src::Header, kIssued},
               {2, Src::Header, u"DATA_ZAPLATY"},
               {4, Src::Header, u"DATA_WYSTAWIENIA_FV_DOSTAWCY"}},
     .amounts = {{{u"WARTOSC_NETTO_ZAKUPU_PLN"}},
                 {{u"KWOTA_VAT_ZAKUPU_PLN"}},
                 {{u"WARTOSC_BRUTO_ZAKUPU_PLN"}}}},
    warehouse(38, 8, H(u"ID_DOSTAWCY")),
    warehouse(39, 10),
    warehouse(40, 12),
    {.kind = 74,
     .dataKind = 74,
     .items = 1,
     .docType = 0,
     .docTypeRules = {{TypeCond::Int, u"RODZAJ_UMOWY", nullptr, 1, 47},
                      {TypeCond::Int, u"RODZAJ_UMOWY", nullptr, 0, 46}},
     .number = kNumer,
     .sourceNumber = kNumer,
     .code = u"NAZWA_WZORCA",
     .itemContact = I(u"ID_PRACOWNIKA"),
     .modified = H(kModified),
     .dates = {{1, Src::Header, u"DATA_WYPLATY"},
               {13, Src::Header, u"DATA_WYPLATY"},
               {15, Src::Header, u"MIESIAC_PLATNICZY", DateOp::MonthStart, u"ROK_PLATNICZY"},
               {16, Src::Header, u"MIESIAC_PLATNICZY", DateOp::MonthEnd, u"ROK_PLATNICZY"}}},
    {.kind = 110,
     .dataKind = 110,
     .items = 1,
     .docType = 52,
     .number = u"DOC_NUM_FULL",
     .code = u"DOC_CODE",
     .currency = u"CURR_CODE",
     .itemCurrency = H(u"CURR_CODE"),
     .contact = H(u"CONTACT_ID"),
     .itemContact = H(u"CONTACT_ID"),
     .modified = H(kModified),
     .dates = {{1, Src::Header, u"DOC_DATE"},
               {17, Src::Header, u"DOC_DATE"},
               {18, Src::Item, u"DOC_DATA"},
               {19, Src::Item, u"DATA_PLAT"}}},
};

// Item document types of composite documents: kind, item field, the value it
// holds (text, or the number when text is null) and the type it gives.
struct ItemTypeRule
{
    uint8_t kind;
    const char16_t* field;
    const char16_t* text;
    int value;
    uint8_t docType;
};
// Rules are matched against the current row of items_. Kind 20 with WYD_TYP 4 is left out on
// purpose: its type depends on a second field, which itemDocType checks after this table.
const ItemTypeRule kItemTypes[] = {
    {16, u"TYP_DOK", u"FZL", 0, 16},    {16, u"TYP_DOK", u"PA", 0, 3},      {16, u"TYP_DOK", u"FS", 0, 1},
    {17, u"KOD_KIERUNKU", u"I", 0, 22}, {17, u"KOD_KIERUNKU", u"O", 0, 23}, {20, u"WYD_TYP", nullptr, 1, 24},
    {20, u"WYD_TYP", nullptr, 5, 28},   {20, u"WYD_TYP", nullptr, 6, 27},   {20, u"WYD_TYP", nullptr, 7, 29},
    {20, u"WYD_TYP", nullptr, 8, 30},   {20, u"WYD_TYP", nullptr, 9, 31},   {20, u"WYD_TYP", nullptr, 10, 32},
    {20, u"WYD_TYP", nullptr, 11, 33},  {110, u"TYP_POZ", u"N", 0, 53},     {110, u"TYP_POZ", u"Z", 0, 54},
};

QString S(const char16_t* text)
{
    // The length is found from the terminating zero, so the table can hold plain literals and a
    // QString is made only when a field is looked up.
    return QString::fromUtf16(text);
}

QDateTime dayOf(const QDate& date)
{
    // The time of day is dropped, so 9 May 14:30 becomes 9 May 00:00; an invalid date stays an
    // invalid QDateTime.
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

// The fifteenth of the month after the delivery, or the invoice's day when earlier.
QDateTime wntDate(const QDateTime& delivery, const QDateTime& invoice)
{
    // With no delivery date there is no fifteenth to compare with, and the invoice's day is used
    // as it is.
    if (!delivery.isValid()) return dayOf(invoice.date());
    // addMonths clamps to the month's end, so 31 January leads to February and no month is jumped
    // over.
    const QDate next = delivery.date().addMonths(1);
    const QDate fifteenth(next.year(), next.month(), 15);
    const QDate invoiceDay = invoice.date();
    // For a delivery on 20 March the limit is 15 April: an invoice of 2 April gives 2 April, one
    // of 18 April gives 15 April.
    return invoiceDay.isValid() && invoiceDay >= fifteenth ? dayOf(fifteenth) : dayOf(invoiceDay);
}

} // namespace

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed. An unknown kind gives nullptr.
const SourceKindInfo* FindSourceKind(int kind)
{
    for (const SourceKindInfo& info : kSourceKinds) {
        if (info.kind == kind) return &info;
    }
    return nullptr;
}

// ---- the object ------------------------------------------------------------------------------

TZxAccountData::TZxAccountData()
{
    // Without the plug-in API engine_ stays empty. Selecting a known kind still succeeds then, but
    // it has no datasets and the cursor behaves as one without documents.
    if (ZxAPI) engine_ = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
}

TZxAccountData::~TZxAccountData() = default;

bool TZxAccountData::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The pointer leaves as void*, so it must already be the address of the IZxAccountData base; a
    // bare this could point elsewhere in the object. Other ids go to the base class.
    if (iid == IZxAccountData::IID) {
        *obj = static_cast<IZxAccountData*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

ZxPtr<IZxExportImportData> TZxAccountData::engineData(int kind)
{
    ZxPtr<IZxExportImportData> data;
    // With no engine the result is an empty pointer, which SelectSource takes as a kind without
    // data.
    if (engine_) engine_->GetData(uint8_t(kind), data);
    return data;
}

db::Dataset* TZxAccountData::sourceSet(int index) const
{
    // A negative index means the kind has no such dataset and gives nullptr, so callers test the
    // pointer and not the index.
    return source_ && index >= 0 ? source_->GetDataSet(index) : nullptr;
}

db::Dataset* TZxAccountData::currentItemSet() const
{
    // A kind without a second set stays on items_ whatever firstSet_ says.
    return firstSet_ || !second_ ? items_ : second_;
}

db::Dataset* TZxAccountData::datasetOf(Src src) const
{
    switch (src) {
    case Src::Header:
        return header_;
    case Src::Item:
        return items_;
    case Src::CurrentItem:
        return currentItemSet();
    case Src::Payment:
        return payments_;
    // Src::One ends here, as it has no dataset; intOf deals with it before asking.
    default:
        return nullptr;
    }
}

// The field a reference names; nullptr when the kind has none or the set is
// missing. A set without the field raises its own error.
db::Field* TZxAccountData::fieldOf(const FieldRef& ref) const
{
    if (!ref.name) return nullptr;
    db::Dataset* ds = datasetOf(ref.src);
    // The reference is looked up again on each call because datasetOf can change with the walk:
    // productions swap items_, and C moves to the second set.
    return ds ? &ds->fieldByName(S(ref.name)) : nullptr;
}

QString TZxAccountData::textOf(const FieldRef& ref) const
{
    const db::Field* f = fieldOf(ref);
    // A kind that names no field, or whose dataset is missing, reads as an empty text and not as
    // an error.
    return f ? f->asString() : QString();
}

int TZxAccountData::intOf(const FieldRef& ref) const
{
    // This test must come first: kOne has no field name, so fieldOf would return nullptr and the
    // answer would be 0.
    if (ref.src == Src::One) return 1;
    const db::Field* f = fieldOf(ref);
    return f ? f->asInt() : 0;
}

bool TZxAccountData::onDocument() const
{
    // Only the selection and an open header are checked, not that a row is current. Callers that
    // loop over documents still have to ask Eof().
    return info_ && header_ && header_->isActive();
}

// ---- selection -------------------------------------------------------------------------------

bool TZxAccountData::SelectSource(uint8_t kind)
{
    const SourceKindInfo* info = FindSourceKind(kind);
    if (!info) return false; // the previous selection stays whole
    // From here on the state of the previous kind is replaced as a whole, since the dataset
    // pointers belong to the data held in source_. level_ is not touched, so a level chosen
    // earlier still applies.
    payments_ = nullptr;
    kind_ = kind;
    info_ = info;
    // The data is fetched by dataKind, so selecting kind 5 reads the same datasets as kind 4.
    source_ = engineData(info->dataKind);
    header_ = items_ = second_ = nullptr;
    firstSet_ = true;
    ownEof_ = false;
    // -1 means the kind has no parts. Only the production walk uses 0 and 1, and the part-bound
    // rules in GetDate and GetDocType compare against those two values.
    part_ = -1;
    itemPos_ = 0;
    corrected_ = -1;
    diff_[0] = diff_[1] = diff_[2] = 0;
    shares_.clear();
    vatRows_.clear();
    vatCursor_ = 0;
    vatEof_ = true;
    // The kind is known, so the call succeeds, but header_ is still null and onDocument() keeps
    // every getter on its default.
    if (!source_) return true;
    header_ = sourceSet(0);
    // OpenDataSets is called only for a closed header, so a second kind over the same open data
    // reuses what has been read.
    if (header_ && !header_->isActive()) source_->OpenDataSets();
    items_ = sourceSet(info->items);
    second_ = sourceSet(info->second);
    payments_ = sourceSet(info->payments);
    if (info->walk == Walk::Production) part_ = 0;
    // This first value serves the kinds that keep their own end flag: an empty or missing header
    // starts at its end.
    ownEof_ = !header_ || header_->isEmpty();
    // The preparations start from the first document.
    if (header_ && info->prep != Prep::None) header_->first();
    // Where both steps exist their order is part of the kind: kinds 12, 35 and 37 add costs before
    // the VAT rates are built, kind 13 afterwards. BuildVatRates runs at each selection because
    // vatRows_ was cleared above, while the steps that write into item rows are held back by
    // firstPreparation().
    switch (info->prep) {
    case Prep::None:
        break;
    case Prep::Vat:
        BuildVatRates();
        break;
    case Prep::WntThenVat:
        if (firstPreparation()) AddWntCosts();
        BuildVatRates();
        break;
    case Prep::VatThenWnt:
        BuildVatRates();
        if (firstPreparation()) AddWntCosts();
        break;
    case Prep::ImportThenVat:
        if (firstPreparation()) AddImportCosts();
        BuildVatRates();
        break;
    case Prep::Depreciation:
        if (firstPreparation()) SplitDepreciation();
        break;
    }
    return true;
}

// The preparations that add or split items write into the source rows
// themselves: made once per document read, a second selection of the kind
// would add the same costs again.
bool TZxAccountData::firstPreparation() const
{
    auto* items = dynamic_cast<TZxVirtualDataset*>(items_);
    // The mark carries dataKind and not kind, since the rows written belong to the shared data.
    // Items that are missing or not a TZxVirtualDataset cannot carry a mark and count as not yet
    // prepared.
    return !items || items->MarkDocument(QStringLiteral("items prepared %1").arg(info_->dataKind));
}

// ---- walking documents ---------------------------------------------------------------------

bool TZxAccountData::accepted() const
{
    // Reads the header's current row, so the caller must have ruled out the end first, as
    // seekAccepted does.
    switch (info_->walk) {
    case Walk::WarehouseDate:
        // A DATA_MAG that reads as zero or less leaves the document out of the walk.
        return header_->fieldByName(QStringLiteral("DATA_MAG")).asDouble() > 0;
    case Walk::TaxFree:
        return header_->fieldByName(QStringLiteral("PRZEKROCZENIE_GRANICY")).asInt() == 1;
    case Walk::Production:
        // Rows with STATUS 0 or below give no document; Next() makes two out of a row with STATUS
        // 2.
        return header_->fieldByName(QStringLiteral("STATUS")).asInt() > 0;
    default:
        return true;
    }
}

void TZxAccountData::seekAccepted()
{
    // A current row that is accepted is kept, so callers move first and seek afterwards. When
    // nothing more fits, the header is left at its end.
    while (!header_->eof() && !accepted())
        header_->next();
}

void TZxAccountData::productionSeek(bool fromStart)
{
    if (fromStart)
        header_->first();
    else
        header_->next();
    seekAccepted();
    // The production end is kept in ownEof_, which is what Eof() and Next() read for this walk.
    ownEof_ = header_->eof();
    part_ = 0;
    // The second part of the previous document may have left items_ on the pwItems set; each new
    // header row starts again with the first part's items.
    items_ = sourceSet(info_->items);
}

void TZxAccountData::rebuildDocument(bool onFirst)
{
    // Refreshes what was worked out for the previous header row. It runs after the header has
    // settled on an accepted row, otherwise the rates would belong to a skipped document.
    switch (info_->walk) {
    case Walk::VatRates:
    case Walk::TaxFree:
        BuildVatRates();
        break;
    case Walk::VatRatesOnNext:
        if (!onFirst) BuildVatRates();
        break;
    case Walk::Advance:
        BuildVatRates();
        ApportionAdvance();
        break;
    case Walk::OwnEnd:
        // Kind 18 is its own single item, and the item calls use the same flag, so a move to
        // another document has to set it anew from the header.
        ownEof_ = header_->eof();
        break;
    default:
        break;
    }
}

void TZxAccountData::First()
{
    corrected_ = -1;
    if (!onDocument()) return;
    // Productions go their own way because one header row can stand for two documents, which the
    // header cursor alone cannot express.
    if (info_->walk == Walk::Production) {
        productionSeek(true);
        return;
    }
    header_->first();
    // TaxFree and WarehouseDate kinds may skip rows here, so the first document need not be the
    // first header row.
    seekAccepted();
    rebuildDocument(true);
}

void TZxAccountData::Next()
{
    corrected_ = -1;
    if (!onDocument()) return;
    if (info_->walk == Walk::Production) {
        // STATUS 2 yields two documents from one row: the header stays put, part_ becomes 1 and
        // the items switch to the pwItems set. Rows with STATUS 1 and 2 therefore give three
        // documents, of types 18, 18 and 19.
        if (part_ == 0 && !ownEof_ && header_->fieldByName(QStringLiteral("STATUS")).asInt() == 2) {
            part_ = 1;
            items_ = sourceSet(info_->pwItems);
        } else {
            // Reached after a single-part row, after the second part, or at the end; it moves the
            // header and goes back to part 0.
            productionSeek(false);
        }
        return;
    }
    header_->next();
    seekAccepted();
    rebuildDocument(false);
}

bool TZxAccountData::Eof()
{
    if (!onDocument()) return true;
    // ownEof_ cannot answer for the other walks, because kinds that are their own item use it as
    // the end of the items.
    return info_->walk == Walk::Production ? ownEof_ : header_->eof();
}

int TZxAccountData::GetDocumentCount()
{
    if (!onDocument()) return 0;
    if (info_->walk != Walk::Production && info_->walk != Walk::TaxFree)
        return std::max(0, header_->recordCount());
    const bool production = info_->walk == Walk::Production;
    const db::Field& f =
        header_->fieldByName(production ? QStringLiteral("STATUS") : QStringLiteral("PRZEKROCZENIE_GRANICY"));
    // valueAt reads by row and column, so counting leaves the header cursor on the caller's
    // document. indexOf wants a non-const pointer, hence the cast.
    const int index = header_->fields().indexOf(const_cast<db::Field*>(&f));
    int count = 0;
    for (int row = 0; row < header_->recordCount(); ++row) {
        const int v = header_->valueAt(row, index).toInt();
        // A production's STATUS is itself the number of documents: rows with 0, 1 and 2 add up to
        // 3. For TaxFree each row with a 1 counts once.
        count += production ? v : (v == 1 ? 1 : 0);
    }
    return count;
}

// ---- walking items -------------------------------------------------------------------------

int TZxAccountData::GetItemCount()
{
    if (!onDocument()) return 0;
    // At level 2 the items are the payments of the document, and a kind without payments has none.
    if (level_ == 2) return payments_ ? payments_->recordCount() : 0;
    // A kind that is its own item has exactly one. Kind 12 also answers 1, whatever its item set
    // holds.
    if (info_->selfItem || info_->singleCount) return 1;
    int count = items_ ? items_->recordCount() : 0;
    // Three rows in the first set and two in the second give 5; with countFirstSetOnly, as for
    // kind 5, the answer is 3.
    if (second_ && !info_->countFirstSetOnly) count += second_->recordCount();
    return count;
}

void TZxAccountData::FirstItem()
{
    // Reset before any check, so the position is 0 even when there is nothing to walk.
    itemPos_ = 0;
    if (!onDocument()) return;
    if (level_ == 2) {
        if (payments_) payments_->first();
        return;
    }
    if (info_->selfItem) {
        // There is no item dataset to move; the flag alone says that the single item has not been
        // passed yet.
        ownEof_ = false;
        return;
    }
    firstSet_ = true;
    if (!items_) return;
    items_->first();
    // An empty first set is left at once, so the caller lands on the first row of the second set.
    // If that is empty too, ItemEof() is true straight away.
    if (items_->eof() && second_) {
        firstSet_ = false;
        second_->first();
    }
}

void TZxAccountData::NextItem()
{
    // Counts the calls since FirstItem and runs on across both sets, so it is not a row number
    // within either of them.
    ++itemPos_;
    if (!onDocument()) return;
    if (level_ == 2) {
        if (payments_) payments_->next();
        return;
    }
    if (info_->selfItem) {
        // One step past the single item is the end.
        ownEof_ = true;
        return;
    }
    if (!items_) return;
    // firstSet_ is cleared only where second_ exists, and SelectSource resets both, so second_
    // needs no null check here.
    if (!firstSet_) {
        second_->next();
        return;
    }
    items_->next();
    // The change of set happens in the same step, so no false end shows between them: two rows and
    // then one row are walked as three items before ItemEof() turns true.
    if (items_->eof() && second_) {
        firstSet_ = false;
        second_->first();
    }
}

bool TZxAccountData::ItemEof()
{
    if (!onDocument()) return true;
    if (level_ == 2) return !payments_ || payments_->eof();
    if (info_->selfItem) return ownEof_;
    db::Dataset* ds = currentItemSet();
    // A missing set counts as finished, which lets a loop over the items end without a special
    // case.
    return !ds || ds->eof();
}

// ---- document getters ----------------------------------------------------------------------

void TZxAccountData::GetDocumentNumber(QString& text)
{
    text = onDocument() ? textOf(H(info_->number)) : QString();
}

void TZxAccountData::GetSourceNumber(QString& text)
{
    // A row that names no such field, as kind 16 does, gives an empty text.
    text = onDocument() ? textOf(H(info_->sourceNumber)) : QString();
}

void TZxAccountData::GetDocumentCode(QString& text)
{
    text = onDocument() ? textOf(H(info_->code)) : QString();
}

void TZxAccountData::GetCurrency(QString& text)
{
    text = onDocument() ? textOf(H(info_->currency)) : QString();
    // Covers a missing document, a kind without a currency field and a blank value in the row
    // alike.
    if (text.isEmpty()) text = QStringLiteral("PLN");
}

void TZxAccountData::GetItemCurrency(QString& text)
{
    // PLN stays for no document, for level 2 without payments and for kinds that name no item
    // currency; the text of a named field is passed on as read.
    text = QStringLiteral("PLN");
    if (!onDocument()) return;
    if (level_ == 2) {
        if (payments_) text = payments_->fieldByName(QStringLiteral("KOD_WALUTY")).asString();
        return;
    }
    if (info_->itemCurrency.name) text = textOf(info_->itemCurrency);
}

int TZxAccountData::GetDocumentId()
{
    if (!onDocument()) return 0;
    // findField is used because a header may lack an ID column, where fieldByName would raise an
    // error. The answer is then -1, while 0 means no document.
    const db::Field* f = header_->findField(QStringLiteral("ID"));
    return f ? f->asInt() : -1;
}

int TZxAccountData::GetContactId()
{
    // Kind 16 names kOne and so answers 1 for any document; its buyers are found on the items
    // instead.
    return onDocument() ? intOf(info_->contact) : 0;
}

int TZxAccountData::GetItemContactId()
{
    if (!onDocument()) return 0;
    // A payment has its own contact, which may differ from the one on the document.
    if (level_ == 2) return payments_ ? payments_->fieldByName(QStringLiteral("ID_KONTAKTU")).asInt() : 0;
    return intOf(info_->itemContact);
}

int TZxAccountData::GetAgentId()
{
    if (!onDocument()) return 0;
    if (level_ == 2) return payments_ ? payments_->fieldByName(QStringLiteral("ID_KONTAKTU")).asInt() : 0;
    return intOf(info_->agent);
}

void TZxAccountData::GetContactShortName(QString& text)
{
    const auto it = contacts_.find(GetContactId());
    // Id 0 means no contact, so it gives an empty name even if the map holds an entry under 0. An
    // id missing from the map gives an empty name too.
    text = it != contacts_.end() && it->first != 0 ? it->second.shortName : QString();
}

void TZxAccountData::GetItemContactShortName(QString& text)
{
    const auto it = contacts_.find(GetItemContactId());
    text = it != contacts_.end() && it->first != 0 ? it->second.shortName : QString();
}

uint8_t TZxAccountData::GetDocType()
{
    if (!onDocument()) return 0;
    // The first rule that holds decides, so the order in the table matters where two conditions
    // can be true together.
    for (const DocTypeRule& rule : info_->docTypeRules) {
        bool holds = false;
        switch (rule.cond) {
        case TypeCond::None:
            continue;
        case TypeCond::PwPart:
            // The same header row of kind 11 has type 18 in its first part and 19 in its second.
            holds = part_ == 1;
            break;
        case TypeCond::Flag:
        case TypeCond::Text:
        case TypeCond::Int: {
            if (!onDocument()) return 0;
            const db::Field& f = header_->fieldByName(S(rule.field));
            // For kind 74, RODZAJ_UMOWY 1 gives type 47 and 0 gives 46; another number matches no
            // rule and falls through to the kind's docType.
            holds = rule.cond == TypeCond::Flag   ? f.asBool()
                    : rule.cond == TypeCond::Text ? f.asString() == S(rule.text)
                                                  : f.asInt() == rule.value;
            break;
        }
        }
        if (holds) return rule.docType;
    }
    // Kinds 18 and 74 have 0 here, so a direction or contract kind outside their rules comes out
    // as type 0.
    return info_->docType;
}

bool TZxAccountData::IsFiscalized()
{
    if (!onDocument()) return false;
    const uint8_t type = GetDocType();
    // The type is tested before the field is read: only kinds 32 and 6 yield types 1 and 16, and
    // asking another header for ZAFISKALIZOWANY could raise the dataset's missing-field error.
    return (type == 1 || type == 16) && header_->fieldByName(QStringLiteral("ZAFISKALIZOWANY")).asBool();
}

bool TZxAccountData::IsInDailyReport()
{
    if (!onDocument()) return false;
    const uint8_t type = GetDocType();
    // Type 3, the PA documents of kind 32, counts here as well, although IsFiscalized leaves it
    // out. A positive ID_RDS is what puts the document in a report.
    return (type == 1 || type == 16 || type == 3) &&
           header_->fieldByName(QStringLiteral("ID_RDS")).asInt() > 0;
}

QDateTime TZxAccountData::GetModificationDate()
{
    const db::Field* f = onDocument() ? fieldOf(info_->modified) : nullptr;
    // A null date comes back as an invalid QDateTime, the same answer as for no document or no
    // such field.
    return f && !f->isNull() ? f->asDateTime() : QDateTime();
}

double TZxAccountData::GetLumpSumRate()
{
    // The rate is read from the current item of kind 31; the other kinds answer 0 before the field
    // is looked up.
    if (!onDocument() || kind_ != 31 || level_ > 1 || !items_) return 0;
    return items_->fieldByName(QStringLiteral("STAWKA_RYCZALTU")).asDouble();
}

int TZxAccountData::GetPaymentMethodId()
{
    // -1 means that the cursor is not on the payments, which keeps it apart from an id read from a
    // payment row.
    if (!onDocument() || level_ != 2 || !payments_) return -1;
    return payments_->fieldByName(QStringLiteral("ID_METODY_PLATNOSCI")).asInt();
}

int TZxAccountData::GetPaymentWayId()
{
    if (!onDocument() || level_ != 2 || !payments_) return -1;
    return payments_->fieldByName(QStringLiteral("ID_SPOSOBU_PLATNOSCI")).asInt();
}

QDateTime TZxAccountData::GetDate(int dateSource)
{
    if (!onDocument()) return {};
    for (const DateRule& rule : info_->dates) {
        // Marks the end of the used slots in the row's date list.
        if (rule.code == kNoDate) break;
        if (rule.code != dateSource) continue;
        // Kind 11 has two rules for code 1: the issue date for part 0 and DATA_WYKONANIA for part
        // 1. The rule of the other part is passed over and the search goes on; code 7 in part 0
        // finds nothing and gives an empty date.
        if ((rule.op == DateOp::RwPart && part_ != 0) || (rule.op == DateOp::PwPart && part_ != 1)) continue;
        db::Dataset* ds = datasetOf(rule.src);
        if (!ds) return {};
        const db::Field& f = ds->fieldByName(S(rule.field));
        switch (rule.op) {
        case DateOp::Plus30Days:
            // Calendar days, not a month: 15 January gives 14 February.
            return f.isNull() ? QDateTime() : f.asDateTime().addDays(30);
        case DateOp::WntDate: {
            const db::Field& invoice = ds->fieldByName(S(rule.field2));
            // The rule's first field is the delivery and field2 the invoice; swapping them in the
            // table would turn the fifteenth-day limit round.
            return wntDate(f.isNull() ? QDateTime() : f.asDateTime(),
                           invoice.isNull() ? QDateTime() : invoice.asDateTime());
        }
        case DateOp::MonthStart:
        case DateOp::MonthEnd: {
            // The month is in the rule's first field and the year in field2. A month such as 0 or
            // 13 makes an invalid QDate and an empty answer.
            const QDate start(ds->fieldByName(S(rule.field2)).asInt(), f.asInt(), 1);
            if (!start.isValid()) return {};
            // The end is the day before the next month's first, so the month's length needs no
            // table: 2024 and 2 give 1 February and 29 February.
            return dayOf(rule.op == DateOp::MonthStart ? start : start.addMonths(1).addDays(-1));
        }
        default:
            // Part-bound rules also end here; once the part matches, they read their field like
            // plain ones.
            return f.isNull() ? QDateTime() : f.asDateTime();
        }
    }
    return {};
}

// ---- items of composite documents ----------------------------------------------------------

uint8_t TZxAccountData::GetItemDocType()
{
    // Payments have no item type. itemDocType itself ignores the level, so code that needs the
    // type of the item behind a payment must call that one.
    return level_ == 2 ? 0 : itemDocType();
}

uint8_t TZxAccountData::itemDocType()
{
    if (!onDocument() || !items_) return 0;
    for (const ItemTypeRule& rule : kItemTypes) {
        // Skipping other kinds before the field lookup is needed, since their rule fields need not
        // exist in this item set.
        if (rule.kind != kind_) continue;
        const db::Field& f = items_->fieldByName(S(rule.field));
        // A rule with text compares texts, otherwise numbers: TYP_DOK equal to PA gives 3 for kind
        // 16, and WYD_TYP 5 gives 28 for kind 20.
        if (rule.text ? f.asString() == S(rule.text) : f.asInt() == rule.value) return rule.docType;
    }
    // Type 4 is split by the depreciation kind, B giving 25 and P giving 26; other letters end in
    // 0.
    if (kind_ == 20 && items_->fieldByName(QStringLiteral("WYD_TYP")).asInt() == 4) {
        const QString depreciation = items_->fieldByName(QStringLiteral("WYD_RODZAJ_AMORT")).asString();
        if (depreciation == QLatin1String("B")) return 25;
        if (depreciation == QLatin1String("P")) return 26;
    }
    return 0;
}

void TZxAccountData::GetItemCode(QString& text)
{
    // Cleared before the checks, so the caller's old text does not survive on kinds other than 16
    // and 17.
    text.clear();
    if (!onDocument() || level_ == 2 || !items_) return;
    if (kind_ == 16) text = items_->fieldByName(QStringLiteral("KOD")).asString();
    if (kind_ == 17) text = items_->fieldByName(QStringLiteral("NAZWA_SERII_NUMERACYJNEJ")).asString();
}

void TZxAccountData::GetItemDescription(QString& text)
{
    text.clear();
    if (!onDocument()) return;
    if (level_ == 2) {
        if (payments_) text = payments_->fieldByName(S(kUwagi)).asString();
        return;
    }
    // The row decides whether this is a header or an item field; a C reference switches to the
    // second set along with the walk.
    text = textOf(info_->description);
}

// ---- tags and settlements -------------------------------------------------------------------

QString TZxAccountData::tagList(const FieldRef& ref) const
{
    return textOf(ref);
}

void TZxAccountData::GetTags(bool documentOnly, QString& text)
{
    text.clear();
    if (!onDocument()) return;
    const QString document = tagList(info_->docTags);
    QString item;
    if (level_ == 2 && payments_)
        item = payments_->fieldByName(S(kTags)).asString();
    else
        item = tagList(info_->itemTags);
    // The summary level stands for the whole document, so an item's tags must not mix into it.
    if (documentOnly || level_ == 1) item.clear();
    text = document;
    // The comma goes in only between two non-empty lists: A and B give A,B, while an empty
    // document list and B give just B.
    if (!document.isEmpty() && !item.isEmpty()) text += QLatin1Char(',');
    text += item;
}

int TZxAccountData::FindSettlementId(int contactId, const QString& currency)
{
    if (!onDocument()) return -1;
    // 0 serves as not found inside the method and is turned into -1 on return, so a settlement id
    // stored as 0 is also reported as missing.
    int id = 0;
    if (level_ == 2) {
        // On a payment the settlement is the payment's own; the contact and currency arguments
        // play no part.
        if (payments_) id = payments_->fieldByName(QStringLiteral("ID_ROZRACHUNKU")).asInt();
    } else if (payments_ && contactId >= 0 && !currency.isEmpty()) {
        // The caller's place in the payments is kept.
        struct Keep
        {
            db::Dataset& ds;
            db::Dataset::Bookmark mark;
            // Controls are switched off for the search, so attached views do not follow each step
            // through the payments.
            explicit Keep(db::Dataset& d) : ds(d), mark(d.bookmark()) { ds.disableControls(); }
            ~Keep()
            {
                // A failed return to the bookmark must not escape the destructor, and
                // enableControls after the try still runs, keeping the disable and enable calls
                // paired.
                try {
                    if (!mark.isNull() && ds.bookmarkValid(mark)) ds.gotoBookmark(mark);
                } catch (...) {
                }
                ds.enableControls();
            }
        } keep(*payments_);
        // The fields are fetched once before the loop and give the value of whichever row is
        // current.
        db::Field& contact = payments_->fieldByName(QStringLiteral("ID_KONTAKTU"));
        db::Field& code = payments_->fieldByName(QStringLiteral("KOD_WALUTY"));
        for (payments_->first(); !payments_->eof(); payments_->next()) {
            // Contact and currency must both match, and the first such payment wins; later ones
            // are not looked at.
            if (contact.asInt() == contactId && code.asString() == currency) {
                id = payments_->fieldByName(QStringLiteral("ID_ROZRACHUNKU")).asInt();
                break;
            }
        }
    } else if ((kind_ == 17 || kind_ == 19) && level_ != 1 && items_) {
        // Kinds 17 and 19 keep the settlement on the item row and have no payments set, so the
        // search above does not apply to them. At the summary level there is no item to ask.
        id = items_->fieldByName(QStringLiteral("ID_ROZRACHUNKU")).asInt();
    }
    return id == 0 ? -1 : id;
}

// ---- document amounts ----------------------------------------------------------------------

double TZxAccountData::documentAmount(int amountType)
{
    if (kind_ == 11) {
        // A production's value does not depend on the amount type: the second part takes it from
        // the header, the first adds up its items.
        if (part_ == 1) return header_->fieldByName(QStringLiteral("WARTOSC_NETTO_ZAKUPU_PO")).asDouble();
        if (!items_) return 0;
        const db::Dataset::Bookmark mark = items_->bookmark();
        double sum = 0;
        db::Field& value = items_->fieldByName(QStringLiteral("WARTOSC_ZAKUPU"));
        // The sum is rounded after each addition, so binary fractions do not pile up over many
        // items.
        for (items_->first(); !items_->eof(); items_->next())
            sum = double(RoundAmount(2, sum + value.asDouble()));
        // The amount may be asked for in the middle of an item walk, so the caller's row is
        // restored.
        if (!mark.isNull() && items_->bookmarkValid(mark)) items_->gotoBookmark(mark);
        return sum;
    }
    // Kind 13 has its document amounts only at the summary level; elsewhere they read as 0.
    if (info_->amountsOnSummaryOnly && level_ != 1) return 0;
    // AmountTypes is indexed without a check, so amountType must already be in range, as GetAmount
    // makes sure.
    const DocAmount& amount = info_->amounts[AmountTypes[amountType].kind];
    double result = 0;
    for (const AmountTerm& term : {amount.a, amount.b}) {
        if (!term.field) continue;
        double v = header_->fieldByName(S(term.field)).asDouble();
        // Kinds 6, 7 and 15 round each term before combining them; for the others GetAmount rounds
        // only the result.
        if (info_->roundTerms) v = double(RoundAmount(2, v));
        // For kind 15 the sign is -1, so a refund of 50.00 is returned as -50.00.
        result += term.sign * v;
    }
    return result;
}

double TZxAccountData::GetAmount(int amountType)
{
    // Keeps a bad type away from the AmountTypes lookup and the field list below.
    if (!onDocument() || amountType < 0 || amountType >= AmountTypeCount) return 0;
    if (kind_ == 6 && level_ == 1 && amountType >= 3 && amountType <= 5) {
        // The advances a final advance invoice settles; nothing for the others.
        db::Dataset* advances = sourceSet(6);
        // Types 3 to 5 have a meaning here only for a closing advance invoice, one with
        // CZY_KONCOWY set; otherwise they are 0 and not a document amount.
        if (GetDocType() != 16 || !header_->fieldByName(QStringLiteral("CZY_KONCOWY")).asBool() || !advances)
            return 0;
        static const QString fields[] = {QStringLiteral("WARTOSC_ZALICZKI"),
                                         QStringLiteral("WARTOSC_NETTO_ZALICZKI"),
                                         QStringLiteral("WARTOSC_VAT_ZALICZKI")};
        // Type 3 takes the first name, 4 the second and 5 the third, so the order of the list must
        // follow the amount types.
        db::Field& f = advances->fieldByName(fields[amountType - 3]);
        double sum = 0;
        for (advances->first(); !advances->eof(); advances->next())
            sum = double(RoundAmount(2, sum + f.asDouble()));
        return sum;
    }
    double value = documentAmount(amountType);
    // The summary level gets what the items leave over. A document of 100.00 with three items of
    // 33.33 leaves 0.01, so items and summary together make up the document.
    if (level_ == 1) {
        double items = 0;
        for (FirstItem(); !ItemEof(); NextItem())
            items = double(RoundAmount(2, items + GetItemAmount(true, amountType, QString())));
        // The loop above used the object's own item cursor. The walk is left on the first item,
        // not where the caller had it, so summary amounts should not be asked for within an item
        // loop.
        FirstItem();
        value -= items;
    }
    return double(RoundAmount(2, value));
}

// ---- the dictionaries' datasets ------------------------------------------------------------

db::Dataset* TZxAccountData::GetContactsDataSet()
{
    // nullptr as long as no contacts data has been set; callers must test for it.
    return contactsData_ ? contactsData_->GetDataSet(0) : nullptr;
}

db::Dataset* TZxAccountData::GetSettlementsDataSet()
{
    return settlementsData_ ? settlementsData_->GetDataSet(0) : nullptr;
}

db::Dataset* TZxAccountData::GetAllocationsDataSet()
{
    // Settlements and allocations come from one data object, as its datasets 0 and 1, so they
    // appear and disappear together.
    return settlementsData_ ? settlementsData_->GetDataSet(1) : nullptr;
}

ZxPtr<IUnknown> NewAccountData()
{
    // The cast picks the interface through which the object becomes an IUnknown. The new object is
    // handed straight to the returned ZxPtr, and no other reference is kept here.
    return ZxPtr<IUnknown>(static_cast<IZxAccountData*>(new TZxAccountData));
}
