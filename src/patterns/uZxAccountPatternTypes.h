// The vocabulary of posting patterns: document types, amount types, summary
// amounts, account-mask tokens, date sources, VAT rates and kinds and the small
// enumerations the pattern files store by number. The numbers are what the
// pattern-set file and accounted documents hold, so no row ever moves.
//
// Document-type sets are bit masks over the types 0..54, written as the range
// lists they are read from ("1-5, 16, 20").
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

using DocTypeSet = uint64_t;

// A range list "1-5, 16, 40-43" as a set of document types; evaluated at compile time.
consteval DocTypeSet docTypes(const char* text)
{
    DocTypeSet set = 0;
    int from = -1;
    int value = -1;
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
            for (int t = range ? from : value; t <= value; ++t)
                set |= DocTypeSet(1) << t;
            value = -1;
            range = false;
        }
        if (c == 0) break;
    }
    return set;
}

inline constexpr bool hasDocType(DocTypeSet set, int docType)
{
    return docType >= 0 && docType < 64 && (set >> docType & 1) != 0;
}

inline constexpr int DocTypeCount = 55;
inline constexpr int AmountTypeCount = 56;
inline constexpr int SummaryAmountCount = 6;
inline constexpr int MaskTokenCount = 23;
inline constexpr int DateSourceCount = 21;

// The levels of a pattern position: 0 items, 1 summary, 2 payments.
inline constexpr int LevelCount = 3;
extern const char16_t* const LevelNames[LevelCount];
extern const DocTypeSet LevelDocTypes[LevelCount];

extern const char16_t* const DocTypeNames[DocTypeCount];

// Document types as the pattern editor groups them: type, group, place in the group.
struct DocTypeGroupRow
{
    uint8_t docType;
    uint8_t group;
    uint8_t position;
};
inline constexpr int DocTypeGroupCount = 39;
extern const DocTypeGroupRow DocTypeGroups[DocTypeGroupCount];
extern const char16_t* const DocTypeGroupNames[6];

// Composite documents and the item types their positions may be restricted to.
struct ItemDocTypeRow
{
    uint8_t docType;
    DocTypeSet itemTypes;
};
extern const ItemDocTypeRow ItemDocTypes[4];

inline constexpr DocTypeSet CompositeItemDocTypes = docTypes("1, 3, 16, 22-33, 53, 54");
inline constexpr DocTypeSet ItemCodeDocTypes = docTypes("1, 3, 16, 22, 23");
inline constexpr DocTypeSet SettlementDocTypes = docTypes("1-5, 13, 15-17, 20-23, 36, 40-47");
inline constexpr DocTypeSet SummarySettlementDocTypes = docTypes("1-5, 16, 17, 20, 21, 36, 40-45");
inline constexpr DocTypeSet OutputVatDocTypes = docTypes("1-3, 16, 17, 20, 21, 36, 40-43, 48");
inline constexpr DocTypeSet InputVatDocTypes = docTypes("4, 5, 20, 36, 44, 45");

// Document-type code of the exchange files -> document type (0 outside 0..42).
int SourceDocTypeMap(int code);
inline constexpr int SourceKindOrder[29] = {4, 8,  9,  10, 32, 33, 35, 37, 38, 39, 40, 17, 18, 19, 6,
                                            7, 11, 12, 15, 16, 20, 31, 30, 13, 14, 36, 5,  74, 110};
inline constexpr int CorrectedSourceKinds[5] = {4, 16, 32, 35, 37};

struct AmountTypeRow
{
    const char16_t* name;
    const char16_t* shortName;
    int kind;             // 0 net, 1 VAT, 2 gross, 3 other
    const char16_t* code; // payroll component, empty for the others
    DocTypeSet level0;
    DocTypeSet level2;
};
extern const AmountTypeRow AmountTypes[AmountTypeCount];

struct SummaryAmountRow
{
    const char16_t* name;
    const char16_t* shortName;
    DocTypeSet docTypes;
};
extern const SummaryAmountRow SummaryAmounts[SummaryAmountCount];

struct MaskTokenRow
{
    const char16_t* token;
    const char16_t* name;
    DocTypeSet levels[LevelCount];
};
extern const MaskTokenRow MaskTokens[MaskTokenCount];

// A date source is stored as its code (-1..19), the row index minus one.
struct DateSourceRow
{
    int code;
    const char16_t* name;
    DocTypeSet levels[LevelCount];
    bool item; // depends on the current item or payment
};
extern const DateSourceRow DateSources[DateSourceCount];

extern const char16_t* const VatRateNames[18];
extern const char16_t* const PurchaseVatKindNames[11];
struct SaleVatKindRow
{
    int code; // 50..72
    const char16_t* name;
};
extern const SaleVatKindRow SaleVatKinds[23];

extern const char16_t* const AmountSignNames[3];
extern const char16_t* const SettlementSideNames[3];
extern const char16_t* const SettlementKindNames[3];
extern const char16_t* const ContactTypeNames[5];
extern const char16_t* const TagFilterNames[3];
extern const char16_t* const TagConditionNames[5];
extern const char16_t* const VatDateConditionNames[3];
extern const char16_t* const VatDateConditionShortNames[3];
extern const char16_t* const TaxBookColumnNames[8];
extern const int TaxBookColumnNumbers[8];
extern const char16_t* const ExtraAmountModeNames[3];

// A table text as a QString; "" for a null entry.
inline QString vocab(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The name of a document type; "" outside 0..54.
QString docTypeName(int docType);

// The version stamped on accounted-document files.
void GetDataVersion(QString& text);
inline const QString kAccountedDocVersion = QStringLiteral("14.0");

// Both dates fall in the same month of the same year.
bool IsSameMonth(const QDate& a, const QDate& b);

// The rounding of every amount of the posting engine: a fraction from 0.499
// upward rounds away from zero. Kept apart from RoundToDecimals, whose
// threshold is 1e-8; each caller uses its own.
long double RoundAmount(int Digits, long double Value);
