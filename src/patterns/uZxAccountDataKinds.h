// What the source-document object reads for each data kind it can post: the
// datasets of the kind's data object, its document type, the fields behind
// every document getter, its dates by date source and its totals by amount
// kind. One row per kind keeps a kind's reading in one place; the getters
// only interpret the row. Internal to the account data units.
#pragma once

#include <cstdint>

// A set of data kinds 0..127, written as a range list "4-11, 14".
struct KindSet
{
    uint64_t lo = 0, hi = 0;
    constexpr bool has(int kind) const
    {
        if (kind < 0 || kind > 127) return false;
        return kind < 64 ? (lo >> kind & 1) != 0 : (hi >> (kind - 64) & 1) != 0;
    }
};

consteval KindSet kinds(const char* text)
{
    KindSet set;
    int from = -1, value = -1;
    bool range = false;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            continue;
        }
        if (c == '-') {
            from = value;
            value = -1;
            range = true;
            continue;
        }
        if (value >= 0) {
            for (int k = range ? from : value; k <= value; ++k) {
                if (k < 64)
                    set.lo |= uint64_t(1) << k;
                else
                    set.hi |= uint64_t(1) << (k - 64);
            }
            value = -1;
            range = false;
        }
        if (c == 0) break;
    }
    return set;
}

// Where a value is read.
enum class Src : uint8_t {
    None,        // the kind has no such value: the neutral answer
    Header,      // the current document
    Item,        // the current row of the item set
    CurrentItem, // the current row of whichever item set the walk stands in
    Payment,     // the current payment (level 2)
    One,         // the constant 1
};

struct FieldRef
{
    Src src = Src::None;
    const char16_t* name = nullptr;
};

inline constexpr int8_t kNoDate = -99;

enum class DateOp : uint8_t {
    Plain,
    Plus30Days, // the field plus 30 days
    WntDate,    // the computed WNT date from the delivery (field) and the invoice (field2)
    MonthStart, // first day of month field of year field2
    MonthEnd,   // last day of that month
    RwPart,     // kind 11: only on the RW part
    PwPart,     // kind 11: only on the PW part
};

struct DateRule
{
    int8_t code = kNoDate;
    Src src = Src::Header;
    const char16_t* field = nullptr;
    DateOp op = DateOp::Plain;
    const char16_t* field2 = nullptr;
};

// A header total: sign × field a + sign × field b.
struct AmountTerm
{
    const char16_t* field = nullptr;
    int8_t sign = 1;
};
struct DocAmount
{
    AmountTerm a = {};
    AmountTerm b = {};
};

struct VatSource
{
    int8_t set = -1;
    int8_t sign = 1;
};

// A document type that replaces the kind's own when its condition holds.
enum class TypeCond : uint8_t { None, Flag, Text, Int, PwPart };
struct DocTypeRule
{
    TypeCond cond = TypeCond::None;
    const char16_t* field = nullptr;
    const char16_t* text = nullptr;
    int value = 0;
    uint8_t docType = 0;
};

// How First and Next move and what they rebuild.
enum class Walk : uint8_t {
    Plain,
    VatRates,       // build the VAT-rate rows at every move
    VatRatesOnNext, // kind 13: only Next builds them (the selection did for the first)
    Advance,        // VAT-rate rows and the advance apportionment
    WarehouseDate,  // only documents with "DATA_MAG" above 0
    Production,     // kind 11: RW and PW parts
    TaxFree,        // only documents with "PRZEKROCZENIE_GRANICY" = 1; VAT-rate rows
    OwnEnd,         // kind 18: the own end flag follows the header's end
};

// What the selection prepares, in order.
enum class Prep : uint8_t { None, Vat, WntThenVat, VatThenWnt, ImportThenVat, Depreciation };

struct SourceKindInfo
{
    uint8_t kind = 0;
    uint8_t dataKind = 0; // the engine's data object read for the kind
    int8_t items = -1;    // -1: none (kinds 15, 18 are their own single item)
    int8_t pwItems = -1;  // kind 11: the items of the PW part
    int8_t second = -1;   // returnable packaging rows
    int8_t payments = -1;
    bool selfItem = false;
    bool singleCount = false; // kind 12: the item count is 1 whatever the walk
    bool countFirstSetOnly = false;
    Walk walk = Walk::Plain;
    Prep prep = Prep::None;
    int8_t costSet = -1; // WNT cost rows (12, 13) or import costs (35, 37)
    VatSource vat[3] = {};
    bool vatInPln = false; // the rows read the "_PLN" value fields
    uint8_t docType = 0;
    DocTypeRule docTypeRules[2] = {}; // tried in order before docType
    const char16_t* number = nullptr;
    const char16_t* sourceNumber = nullptr;
    const char16_t* code = nullptr;
    const char16_t* currency = nullptr;
    FieldRef itemCurrency = {};
    FieldRef contact = {};
    FieldRef itemContact = {};
    FieldRef agent = {};
    FieldRef modified = {};
    FieldRef description = {};
    FieldRef docTags = {};
    FieldRef itemTags = {};
    DateRule dates[6] = {};
    DocAmount amounts[4] = {}; // net, VAT, gross, other
    bool roundTerms = false;   // each field rounded before the terms combine
    bool amountsOnSummaryOnly = false;
};

// The row of a postable kind; nullptr outside the 29 kinds.
const SourceKindInfo* FindSourceKind(int kind);
