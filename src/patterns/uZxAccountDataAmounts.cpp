// The arithmetic of the source-document object: the amount of the current item
// or payment for an amount type (one table of rules by kind), the VAT-rate rows
// of the current document with the document-minus-items differences and the
// item that absorbs them, the advance shares of advance invoices, and what the
// selection of a kind prepares: WNT cost rows and import costs turned into
// items, depreciation split over cost places. Every rounding is RoundAmount to
// two places.
#include "patterns/uZxAccountData.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <algorithm>

namespace {

// Callers build on this being the single rounding step: sums are rounded again after each addition
// so that binary residue cannot grow, and tests such as remainder != 0 then compare amounts
// already brought to two places.
double R(long double value)
{
    return double(RoundAmount(2, value));
}

QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Where an item amount is read.
enum class ASrc : uint8_t {
    Zero,
    Item,        // the current item row: field a, minus field b when given
    Header,      // the document
    Payment,     // the current payment
    Share,       // the item's advance share, component arg
    SetSum,      // over all rows of data set arg: the sum of RoundAmount(a - b)
    SetSumSteps, // over all rows of data set arg: sum := RoundAmount(sum + a - b)
    SetRow,      // the current row of data set arg: a - b
    Payroll,     // the item field the amount type's code names
    Guarded,     // the item field a, 0 when the item set lacks it
    FixedAsset,  // by the item's document type
};

// The default is Zero, so a column left empty as {} reads 0. The rules for kinds 12 and 13 use
// this for the VAT amount in document currency. The meaning of arg depends on src: a data set
// index for the Set sources, a component of the share for Share.
struct AExpr
{
    ASrc src = ASrc::Zero;
    const char16_t* a = nullptr;
    const char16_t* b = nullptr;
    int8_t arg = 0;
};

// First matches while firstSet_ is true. Second needs firstSet_ to be false and second_ to exist,
// so without a second set such a rule is passed over and the amount ends as 0.
enum class ItemSet : uint8_t { Any, First, Second };

// The document-currency amount: the same expressions, its own, or 0.
enum class Cur : uint8_t {
    Zero,
    Same,
    Own,
    OwnUnlessDocumentPln, // 0 when the document currency is PLN
    OwnUnlessItemPln,     // 0 when the item's currency field is PLN
    OwnUnlessHeaderPln,   // 0 when the document's currency field is PLN
};

// Differs from the -1 of the defaults. Neither can equal a requested type, because GetItemAmount
// turns negative types away before the rules are read.
constexpr int kAnyType = -2;

// One row of the lookup in readItemAmount. The first rule that fits the kind, the level and the
// item set decides alone: a type absent from its columns gives 0 and later rules are not tried.
// All types of one combination must therefore stand in a single rule.
struct ItemAmountRule
{
    KindSet kinds;
    // Compared with a flag that is true just for level 2 of kinds 4 and 32. There the item rules
    // are shut out and the payment rule applies; other kinds keep their item rules at level 2.
    bool payments = false; // the rule of level 2
    ItemSet set = ItemSet::Any;
    // A rule listing fewer than four types has 0 in the remaining places. Type 0 can then land on
    // such a column, for example column 1 of {20}, but its expressions are empty and read 0, the
    // same answer as for no column.
    int8_t types[4] = {-1, -1, -1, -1}; // kAnyType first: every type reads pln[0]
    AExpr pln[4] = {};
    // A rule that omits this answers 0 whenever the document currency is asked for.
    Cur cur = Cur::Zero;
    // Uses the same column index as pln, so both lists must follow the order of types.
    AExpr own[4] = {};
    const char16_t* currencyField = nullptr;
};

// Shorthand for an item field. With b it gives the change made by a correction: 120 after and 100
// before read as 20, and a reduction comes out negative.
constexpr AExpr It(const char16_t* a, const char16_t* b = nullptr)
{
    return {ASrc::Item, a, b};
}

// Searched from the top. Rules of one kind must differ in payments or in set to be reached, as the
// two rules of kind 33 do; since their sets exclude each other, their order does not matter. Same
// suits kinds 6 and 7 because the advance shares exist once, not per currency.
const ItemAmountRule kItemAmounts[] = {
    {kinds("4, 32"),
     true,
     ItemSet::Any,
     {20},
     {{ASrc::Payment, u"WARTOSC_PLN"}},
     Cur::Own,
     {{ASrc::Payment, u"WARTOSC_WAL"}}},
    {kinds("32"),
     false,
     ItemSet::First,
     {0, 1, 2},
     {It(u"WARTOSC_NETTO_PLN"), It(u"KWOTA_VAT_PLN"), It(u"WARTOSC_BRUTTO_PLN")},
     Cur::OwnUnlessDocumentPln,
     {It(u"WARTOSC_NETTO"), It(u"KWOTA_VAT"), It(u"WARTOSC_BRUTTO")}},
    {kinds("32"),
     false,
     ItemSet::Second,
     {4},
     {It(u"WARTOSC_ZLOTOWKOWA_W_CENIE_SPRZEDAZY")},
     Cur::OwnUnlessDocumentPln,
     {It(u"WARTOSC_W_CENIE_SPRZEDAZY")}},
    {kinds("4"),
     false,
     ItemSet::First,
     {8, 9, 10},
     {It(u"WARTOSC_NETTO_PLN_PO", u"WARTOSC_NETTO_PLN_PRZED"),
      It(u"KWOTA_VAT_PLN_PO", u"KWOTA_VAT_PLN_PRZED"),
      It(u"WARTOSC_BRUTTO_PLN_PO", u"WARTOSC_BRUTTO_PLN_PRZED")},
     Cur::Own,
     {It(u"WARTOSC_NETTO_PO", u"WARTOSC_NETTO_PRZED"), It(u"KWOTA_VAT_PO", u"KWOTA_VAT_PRZED"),
      It(u"WARTOSC_BRUTTO_PO", u"WARTOSC_BRUTTO_PRZED")}},
    {kinds("4"),
     false,
     ItemSet::Second,
     {12},
     {It(u"WARTOSC_ZLOTOWKOWA_W_CENIE_SPRZEDAZY_PO", u"WARTOSC_ZLOTOWKOWA_W_CENIE_SPRZEDAZY_PRZED")},
     Cur::Own,
     {It(u"WARTOSC_W_CENIE_SPRZEDAZY_PO", u"WARTOSC_W_CENIE_SPRZEDAZY_PRZED")}},
    {kinds("5"),
     false,
     ItemSet::First,
     {13},
     {{ASrc::SetSum, u"WARTOSC_NETTO_ZAKUPU_PO", u"WARTOSC_NETTO_ZAKUPU_PRZED", 6}}},
    {kinds("5"),
     false,
     ItemSet::Second,
     {11},
     {{ASrc::SetSum, u"WARTOSC_NETTO_ZAKUPU_PO", u"WARTOSC_NETTO_ZAKUPU_PRZED", 7}}},
    {kinds("6"),
     false,
     ItemSet::First,
     {0, 1, 2},
     {{ASrc::Share, nullptr, nullptr, 0},
      {ASrc::Share, nullptr, nullptr, 1},
      {ASrc::Share, nullptr, nullptr, 2}},
     Cur::Same},
    {kinds("6"),
     false,
     ItemSet::Second,
     {3, 4},
     {It(u"WARTOSC_W_CENIE_ZAKUPU_NETTO"), It(u"WARTOSC_W_CENIE_SPRZEDAZY")},
     Cur::Same},
    {kinds("7"),
     false,
     ItemSet::Any,
     {8, 9, 10},
     {{ASrc::Share, nullptr, nullptr, 0},
      {ASrc::Share, nullptr, nullptr, 1},
      {ASrc::Share, nullptr, nullptr, 2}},
     Cur::Same},
    {kinds("8-10, 38, 39"), false, ItemSet::Any, {kAnyType}, {It(u"WARTOSC_ZAKUPU_NETTO")}},
    {kinds("11"), false, ItemSet::Any, {kAnyType}, {It(u"WARTOSC_ZAKUPU")}},
    {kinds("12"),
     false,
     ItemSet::Any,
     {17, 18, 19},
     {It(u"WARTOSC_ZAKUPU_NETTO"), It(u"KWOTA_VAT_ZAKUPU"), It(u"WARTOSC_ZAKUPU_BRUTTO")},
     Cur::Own,
     {It(u"WARTOSC_WALUTOWA"), {}, It(u"WARTOSC_WALUTOWA")}},
    {kinds("13"),
     false,
     ItemSet::Any,
     {17, 18, 19},
     {It(u"WARTOSC_ZAKUPU_NETTO_PO", u"WARTOSC_ZAKUPU_NETTO_PRZED"),
      It(u"KWOTA_VAT_ZAKUPU_PO", u"KWOTA_VAT_ZAKUPU_PRZED"),
      It(u"WARTOSC_ZAKUPU_BRUTTO_PO", u"WARTOSC_ZAKUPU_BRUTTO_PRZED")},
     Cur::Own,
     {It(u"WARTOSC_WALUTOWA_PO", u"WARTOSC_WALUTOWA_PRZED"),
      {},
      It(u"WARTOSC_WALUTOWA_PO", u"WARTOSC_WALUTOWA_PRZED")}},
    {kinds("14"),
     false,
     ItemSet::Any,
     {5},
     {{ASrc::SetSumSteps, u"WARTOSC_ZAKUPU_NETTO_PRZED", u"WARTOSC_ZAKUPU_NETTO_PO", 2}}},
    {kinds("15"), false, ItemSet::Any, {18}, {{ASrc::Header, u"KWOTA_VAT_ZWROTU"}}, Cur::Same},
    {kinds("16"),
     false,
     ItemSet::Any,
     {0, 1, 2, 4},
     {It(u"PLN_WARTOSC_NETTO"), It(u"PLN_KWOTA_VAT"), It(u"PLN_WARTOSC_BRUTTO"), It(u"PLN_WARTOSC_KAUCJ")}},
    {kinds("17"),
     false,
     ItemSet::Any,
     {kAnyType},
     {It(u"KWOTA_PLN")},
     Cur::OwnUnlessItemPln,
     {It(u"KWOTA")},
     u"WALUTA"},
    {kinds("18"),
     false,
     ItemSet::Any,
     {kAnyType},
     {{ASrc::Header, u"KWOTA_PLN"}},
     Cur::OwnUnlessHeaderPln,
     {{ASrc::Header, u"KWOTA"}},
     u"WALUTA"},
    {kinds("19"),
     false,
     ItemSet::Any,
     {kAnyType},
     {It(u"KWOTA_PLN")},
     Cur::OwnUnlessItemPln,
     {It(u"KWOTA")},
     u"KOD_WALUTY"},
    {kinds("20"), false, ItemSet::Any, {kAnyType}, {{ASrc::FixedAsset}}, Cur::Same},
    {kinds("30, 31"), false, ItemSet::Any, {kAnyType}, {It(u"WARTOSC")}},
    {kinds("33"), false, ItemSet::Second, {3}, {It(u"WARTOSC_W_CENIE_ZAKUPU_NETTO")}},
    {kinds("33"), false, ItemSet::First, {20}, {It(u"WARTOSC_W_CENIE_ZAKUPU_NETTO")}},
    {kinds("35"),
     false,
     ItemSet::Any,
     {13, 14, 15},
     {It(u"WARTOSC_ZAKUPU_NETTO_PLN_PO", u"WARTOSC_ZAKUPU_NETTO_PLN_PRZED"),
      It(u"KWOTA_VAT_ZAKUPU_PLN_PO", u"KWOTA_VAT_ZAKUPU_PLN_PRZED"),
      It(u"WARTOSC_ZAKUPU_BRUTTO_PLN_PO", u"WARTOSC_ZAKUPU_BRUTTO_PLN_PRZED")},
     Cur::Own,
     {It(u"WARTOSC_ZAKUPU_NETTO_PO", u"WARTOSC_ZAKUPU_NETTO_PRZED"),
      It(u"KWOTA_VAT_ZAKUPU_PO", u"KWOTA_VAT_ZAKUPU_PRZED"),
      It(u"WARTOSC_ZAKUPU_BRUTTO_PO", u"WARTOSC_ZAKUPU_BRUTTO_PRZED")}},
    {kinds("36"),
     false,
     ItemSet::Any,
     {16},
     {{ASrc::SetRow, u"WARTOSC_ZAKUPU_NETTO_PLN_PO", u"WARTOSC_ZAKUPU_NETTO_PLN_PRZED", 5}}},
    {kinds("37"),
     false,
     ItemSet::Any,
     {5, 6, 7},
     {It(u"WARTOSC_ZAKUPU_NETTO_PLN"), It(u"KWOTA_VAT_ZAKUPU_PLN"), It(u"WARTOSC_ZAKUPU_BRUTTO_PLN")},
     Cur::OwnUnlessDocumentPln,
     {It(u"WARTOSC_ZAKUPU_NETTO"), It(u"KWOTA_VAT_ZAKUPU"), It(u"WARTOSC_ZAKUPU_BRUTTO")}},
    {kinds("40"),
     false,
     ItemSet::Any,
     {kAnyType},
     {It(u"WARTOSC_ZAKUPU_NETTO_PO", u"WARTOSC_ZAKUPU_NETTO_PRZED")}},
    {kinds("74"), false, ItemSet::Any, {kAnyType}, {{ASrc::Payroll}}},
    {kinds("110"),
     false,
     ItemSet::Any,
     {53, 54, 55},
     {{ASrc::Guarded, u"KWOTA_PRZED_PLN"},
      {ASrc::Guarded, u"KWOTA_ZMIANY_PLN"},
      {ASrc::Guarded, u"KWOTA_PO_PLN"}},
     Cur::Own,
     {{ASrc::Guarded, u"KWOTA_PRZED_CURR"},
      {ASrc::Guarded, u"KWOTA_ZMIANY_CURR"},
      {ASrc::Guarded, u"KWOTA_PO_CURR"}}},
};

// The fixed-asset event amounts of kind 20: the data set read at its current
// row and, for the events whose value depends on the amount type, the type.
struct FixedAssetRule
{
    uint8_t itemDocType;
    // Index passed to sourceSet; a missing set makes the amount 0.
    int8_t set;
    int8_t amountType; // -1: any
    const char16_t* a;
    // When given, it is subtracted from a and the difference is rounded. A null leaves the value
    // of a as the field holds it.
    const char16_t* b;
};
const FixedAssetRule kFixedAssetAmounts[] = {
    {24, 2, -1, u"WARTOSC_ZAKTUALIZOWANA_B", nullptr},
    {25, 3, -1, u"KWOTA_UMORZENIA", nullptr},
    {26, 3, -1, u"KWOTA_UMORZENIA", nullptr},
    {27, 5, -1, u"WARTOSC_ZAKT_PO_B", u"WARTOSC_ZAKT_PRZED_B"},
    {29, 9, -1, u"KWOTA_ODPISU_AKTUALIZUJACEGO_B", nullptr},
    {30, 10, -1, u"KWOTA_STORNO_B", nullptr},
};

// Item type 28 (revaluation): the four changes and the type's combination of them.
const char16_t* const kRevaluation[4][2] = {
    {u"WARTOSC_ZAKT_PO_B", u"WARTOSC_ZAKT_PRZED_B"},
    {u"WARTOSC_ZAKT_PO_P", u"WARTOSC_ZAKT_PRZED_P"},
    {u"WARTOSC_UMORZ_PO_B", u"WARTOSC_UMORZ_PRZED_B"},
    {u"WARTOSC_UMORZ_PO_P", u"WARTOSC_UMORZ_PRZED_P"},
};
// Amount types 22..29: first change minus second change (-1: none).
const int8_t kRevaluationTypes[8][2] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {0, 1}, {1, 0}, {2, 3}, {3, 2}};

// The result is not rounded, so callers that need two places must wrap it in R. Both fields are
// read from the row the data set stands on.
double fieldDiff(db::Dataset& ds, const char16_t* a, const char16_t* b)
{
    const double va = ds.fieldByName(S(a)).asDouble();
    return b ? va - ds.fieldByName(S(b)).asDouble() : va;
}

// The first amount type (0..55) of the given kind offered for the document type on items.
int itemAmountType(int docType, int kind)
{
    // The scan runs upwards and the lowest matching type wins. The level 1 lookup in GetItemAmount
    // runs downwards and takes the highest, so the two can pick different types when a document
    // type offers several of one kind.
    for (int t = 0; t < AmountTypeCount; ++t) {
        if (AmountTypes[t].kind == kind && hasDocType(AmountTypes[t].level0, docType)) return t;
    }
    // BuildVatRates counts 0 for a component without a type.
    return -1;
}

} // namespace

// ---- item amounts ------------------------------------------------------------------------------

bool TZxAccountData::documentInPln()
{
    // Case is ignored here, whereas the currency checks on the rules' own currencyField compare
    // with PLN exactly.
    return header_->fieldByName(QStringLiteral("KOD_WALUTY_DOKUMENTU")).asString().toUpper() ==
           QLatin1String("PLN");
}

// The item's document type picks the data set and fields, through the table for simple events and
// in code for types 28 and 31 to 33. The sets are not moved: the answer comes from their current
// rows, so these must already belong to the current item.
double TZxAccountData::fixedAssetAmount(int amountType)
{
    const int type = itemDocType();
    for (const FixedAssetRule& rule : kFixedAssetAmounts) {
        if (rule.itemDocType != type) continue;
        db::Dataset* ds = sourceSet(rule.set);
        if (!ds) return 0;
        return rule.b ? R(fieldDiff(*ds, rule.a, rule.b)) : fieldDiff(*ds, rule.a, nullptr);
    }
    if (type == 28) {
        db::Dataset* ds = sourceSet(4);
        if (!ds || amountType < 22 || amountType > 29) return 0;
        // Amount type 26 has index 4 and the pair {0, 1}, which means the first change minus the
        // second; type 27 is the same with the sign turned.
        const int8_t* pick = kRevaluationTypes[amountType - 22];
        const auto change = [&](int i) { return R(fieldDiff(*ds, kRevaluation[i][0], kRevaluation[i][1])); };
        // Both changes are rounded before they are subtracted, so the result agrees with the
        // difference of the two amounts when they are posted separately.
        return pick[1] < 0 ? change(pick[0]) : R(change(pick[0]) - change(pick[1]));
    }
    if (type >= 31 && type <= 33) {
        // Types 31, 32 and 33 read sets 6, 7 and 8.
        db::Dataset* ds = sourceSet(6 + (type - 31));
        if (!ds) return 0;
        const double value = ds->fieldByName(QStringLiteral("WARTOSC_ZAKTUALIZOWANA_B")).asDouble();
        const double depreciation = ds->fieldByName(QStringLiteral("UMORZENIE_ZAKTUALIZOWANE_B")).asDouble();
        if (amountType == 31) return value;
        if (amountType == 32) return depreciation;
        if (amountType == 33) return R(value - depreciation);
    }
    return 0;
}

// Finds the rule, then the column for the amount type, then swaps in the currency expression if
// PLN is not wanted, and finally evaluates it. An unmatched request is a plain 0, with no sign to
// the caller that nothing was found.
double TZxAccountData::readItemAmount(bool inPln, int amountType, const QString& amountName)
{
    for (const ItemAmountRule& rule : kItemAmounts) {
        // The payments flag must be equal, not merely allowed: this keeps item rules from
        // answering for payments and the payment rule from answering for items.
        if (!rule.kinds.has(kind_) || rule.payments != (level_ == 2 && (kind_ == 4 || kind_ == 32))) continue;
        if (rule.set == ItemSet::First && !firstSet_) continue;
        if (rule.set == ItemSet::Second && (firstSet_ || !second_)) continue;
        int column = -1;
        for (int i = 0; i < 4; ++i) {
            if (rule.types[i] == kAnyType || rule.types[i] == amountType) {
                column = rule.types[i] == kAnyType ? 0 : i;
                break;
            }
        }
        // Stops the search instead of going on, because the rule that fits has already spoken for
        // this kind and set.
        if (column < 0) return 0;
        AExpr expr = rule.pln[column];
        if (!inPln) {
            // The cases that return 0 for PLN documents keep the same money from being reported a
            // second time as a foreign currency amount.
            switch (rule.cur) {
            case Cur::Zero:
                return 0;
            case Cur::Same:
                break;
            case Cur::OwnUnlessDocumentPln:
                if (documentInPln()) return 0;
                expr = rule.own[column];
                break;
            case Cur::OwnUnlessItemPln:
                if (items_ && items_->fieldByName(S(rule.currencyField)).asString() == QLatin1String("PLN"))
                    return 0;
                expr = rule.own[column];
                break;
            case Cur::OwnUnlessHeaderPln:
                if (header_->fieldByName(S(rule.currencyField)).asString() == QLatin1String("PLN")) return 0;
                expr = rule.own[column];
                break;
            case Cur::Own:
                expr = rule.own[column];
                break;
            }
        }
        switch (expr.src) {
        case ASrc::Zero:
            return 0;
        case ASrc::Item: {
            db::Dataset* ds = currentItemSet();
            return ds ? fieldDiff(*ds, expr.a, expr.b) : 0;
        }
        case ASrc::Header:
            return fieldDiff(*header_, expr.a, expr.b);
        case ASrc::Payment:
            return payments_ ? fieldDiff(*payments_, expr.a, expr.b) : 0;
        case ASrc::Share: {
            // recNo counts from 1 and shares_ from 0. The bounds test also covers the time before
            // ApportionAdvance has filled shares_, when the amount is 0.
            const int index = items_ ? items_->recNo() - 1 : -1;
            return index >= 0 && index < int(shares_.size()) ? shares_[size_t(index)][size_t(expr.arg)] : 0;
        }
        case ASrc::SetSum:
        case ASrc::SetSumSteps: {
            db::Dataset* ds = sourceSet(expr.arg);
            if (!ds) return 0;
            double sum = 0;
            // The walk leaves the data set past its last row, unlike SetRow, which depends on the
            // current row. Code that needs a position in this set must seek again afterwards.
            for (ds->first(); !ds->eof(); ds->next()) {
                // The first form rounds each difference but not the running sum, which may keep
                // binary residue as in 0.1 + 0.2; the second rounds the total after every row.
                sum = expr.src == ASrc::SetSum ? sum + R(fieldDiff(*ds, expr.a, expr.b))
                                               : R(sum + fieldDiff(*ds, expr.a, expr.b));
            }
            return sum;
        }
        case ASrc::SetRow: {
            db::Dataset* ds = sourceSet(expr.arg);
            return ds ? fieldDiff(*ds, expr.a, expr.b) : 0;
        }
        case ASrc::Payroll: {
            // Type 52 takes its field name from the caller; the others use the name behind the
            // code in AmountTypes. An empty name or a field the item set lacks gives 0.
            const QString name = amountType == 52 ? amountName : vocab(AmountTypes[amountType].code);
            const db::Field* f = items_ && !name.isEmpty() ? items_->findField(name) : nullptr;
            return f ? f->asDouble() : 0;
        }
        case ASrc::Guarded: {
            const db::Field* f = items_ ? items_->findField(S(expr.a)) : nullptr;
            return f ? f->asDouble() : 0;
        }
        case ASrc::FixedAsset:
            return fixedAssetAmount(amountType);
        }
        return 0;
    }
    return 0;
}

// Maps a summary type to an item type, reads the raw amount and then, where the conditions below
// allow it, takes the document-minus-items difference out of the one item chosen by BuildVatRates.
// The correction is thus valid only while diff_ and corrected_ belong to the current document.
double TZxAccountData::GetItemAmount(bool inPln, int amountType, const QString& amountName)
{
    // The range check also guards the later indexing of AmountTypes by amountType.
    if (!onDocument() || amountType < 0 || amountType >= AmountTypeCount) return 0;
    const int docType = GetDocType();
    if (level_ == 1 && amountType <= 2) {
        // A summary difference reads the item amount of the same kind.
        for (int t = AmountTypeCount - 1; t >= 0; --t) {
            if (AmountTypes[t].kind == amountType && hasDocType(AmountTypes[t].level0, docType)) {
                amountType = t;
                break;
            }
        }
    }
    const double value = readItemAmount(inPln, amountType, amountName);
    const bool corrects = std::find(std::begin(CorrectedSourceKinds), std::end(CorrectedSourceKinds),
                                    kind_) != std::end(CorrectedSourceKinds);
    // The correction is for PLN item amounts at level 0. It is skipped when differences are to be
    // posted on their own, as they would otherwise count twice, and for document types 44 and 45,
    // whose items AddImportCosts rearranges.
    if (level_ != 0 || !inPln || postDifferences_ || !corrects || docType == 44 || docType == 45)
        return value;
    const int kind = AmountTypes[amountType].kind;
    // Kinds above 2 have no entry in diff_, so the kind must be tested before the index is used.
    const double d = itemPos_ == corrected_ && kind <= 2 ? diff_[kind] : 0;
    // Other items of a corrected kind pass here too with d = 0, which rounds them to two places.
    return R(value - d);
}

// ---- VAT-rate rows -----------------------------------------------------------------------------

bool TZxAccountData::FirstVatRate()
{
    vatCursor_ = 0;
    vatEof_ = vatRows_.empty();
    // This is the end flag, not a success flag: true means there are no rows.
    return vatEof_;
}

int TZxAccountData::NextVatRate()
{
    const int count = int(vatRows_.size());
    // On the last row the cursor stays and just the end flag is raised, so the getters still
    // answer for that row. With no rows the cursor moves on, which is harmless as the getters
    // check it against the size.
    if (count == vatCursor_ + 1)
        vatEof_ = true;
    else
        ++vatCursor_;
    // The index of the last row, whatever the cursor position, and -1 when there are no rows.
    return count - 1;
}

int TZxAccountData::GetVatRateId()
{
    // The bounds test serves the empty list, where the cursor is 0 but no row exists.
    return vatCursor_ < int(vatRows_.size()) ? vatRows_[size_t(vatCursor_)].id : 0;
}

double TZxAccountData::GetVatRateValue()
{
    return vatCursor_ < int(vatRows_.size()) ? vatRows_[size_t(vatCursor_)].rate : 0;
}

double TZxAccountData::GetVatRateAmount(uint8_t kind)
{
    if (vatCursor_ >= int(vatRows_.size())) return 0;
    const VatRow& row = vatRows_[size_t(vatCursor_)];
    // A kind outside 0 to 2 gives 0.
    return kind == 0 ? row.net : kind == 1 ? row.vat : kind == 2 ? row.gross : 0;
}

// Finds the row by id or inserts an empty one at its sorted place. An existing row keeps the rate
// it was created with. Insertion can move the vector's storage, so the returned reference must not
// be used after another call.
TZxAccountData::VatRow& TZxAccountData::vatRow(int id, double rate)
{
    auto it = std::lower_bound(vatRows_.begin(), vatRows_.end(), id,
                               [](const VatRow& row, int key) { return row.id < key; });
    if (it == vatRows_.end() || it->id != id) it = vatRows_.insert(it, VatRow{id, rate, 0, 0, 0});
    return *it;
}

// Sums the rate rows of the current document, measures how far the items are from them and names
// the item that takes up the gap. It walks the data sets and the items, so callers lose their
// position: the items are put back on the first one, the sets of the rate rows are not.
void TZxAccountData::BuildVatRates()
{
    vatRows_.clear();
    vatCursor_ = 0;
    if (onDocument() && !header_->isEmpty()) {
        // The suffix must match the field names of the sets in info_->vat, which are read in one
        // currency for the whole kind.
        const QString suffix = info_->vatInPln ? QStringLiteral("_PLN") : QString();
        const QString netName = QStringLiteral("WARTOSC_NETTO") + suffix;
        const QString vatName = QStringLiteral("KWOTA_VAT") + suffix;
        const QString grossName = QStringLiteral("WARTOSC_BRUTTO") + suffix;
        for (const VatSource& source : info_->vat) {
            db::Dataset* ds = sourceSet(source.set);
            if (!ds) continue;
            for (ds->first(); !ds->eof(); ds->next()) {
                VatRow& row = vatRow(ds->fieldByName(QStringLiteral("ID_STAWKI_VAT")).asInt(),
                                     ds->fieldByName(QStringLiteral("STAWKA_VAT")).asDouble());
                // The sign lets one set count against another: 100 with sign -1 and 120 with sign
                // 1 leave 20 in the same rate row.
                row.net = R(row.net + R(ds->fieldByName(netName).asDouble() * source.sign));
                row.vat = R(row.vat + R(ds->fieldByName(vatName).asDouble() * source.sign));
                row.gross = R(row.gross + R(ds->fieldByName(grossName).asDouble() * source.sign));
            }
        }
        diff_[0] = diff_[1] = diff_[2] = 0;
        // Must be -1 throughout the item walk below. GetItemAmount subtracts diff_ from the item
        // at corrected_, and diff_ is then only half built, so an old index would distort the
        // sums.
        corrected_ = -1;
        if (std::find(std::begin(CorrectedSourceKinds), std::end(CorrectedSourceKinds), kind_) !=
            std::end(CorrectedSourceKinds)) {
            const int docType = GetDocType();
            const int types[3] = {itemAmountType(docType, 0), itemAmountType(docType, 1),
                                  itemAmountType(docType, 2)};
            // The walk needs document items. At level 2 kinds 4 and 32 would give payments, and at
            // level 1 GetItemAmount would replace types 0 to 2. The caller's level is put back
            // after the final FirstItem.
            const uint8_t level = std::exchange(level_, 0);
            // A document whose items all go down (a correction) has no
            // positive item: its most negative one absorbs the difference, or
            // the books would miss the register by it.
            double largest = 0, lowest = 0;
            int largestAt = -1, lowestAt = -1;
            for (FirstItem(); !ItemEof(); NextItem()) {
                double amounts[3];
                for (int i = 0; i < 3; ++i) {
                    amounts[i] = types[i] >= 0 ? GetItemAmount(true, types[i], QString()) : 0;
                    diff_[i] = R(diff_[i] + amounts[i]);
                }
                // A strict comparison, so of equal gross amounts the earliest item is kept.
                if (amounts[2] > largest) {
                    largest = amounts[2];
                    largestAt = itemPos_;
                }
                if (amounts[2] < lowest) {
                    lowest = amounts[2];
                    lowestAt = itemPos_;
                }
            }
            // If every gross amount is 0 both indexes are -1 and no item absorbs a difference.
            if (largestAt < 0) largestAt = lowestAt;
            FirstItem();
            level_ = level;
            // diff_ holds the item sums and now becomes items minus rate rows. Items of 33.33,
            // 33.33 and 33.34 against a row gross of 99.99 give 0.01; the third item, being the
            // largest, then reads 33.33 and the total agrees.
            for (const VatRow& row : vatRows_) {
                diff_[0] = R(diff_[0] - row.net);
                diff_[1] = R(diff_[1] - row.vat);
                diff_[2] = R(diff_[2] - row.gross);
            }
            // Set last, once diff_ is complete; from here on GetItemAmount applies the correction.
            corrected_ = largestAt;
        }
        if (kind_ == 15) {
            // The refund: the 0% row holds minus everything else.
            double totals[3] = {0, 0, 0};
            for (const VatRow& row : vatRows_) {
                totals[0] = R(totals[0] + row.net);
                totals[1] = R(totals[1] + row.vat);
                totals[2] = R(totals[2] + row.gross);
            }
            // The row with id 8 is fetched after the totals are taken, because it may be inserted.
            // If it existed already, its own amounts are in the totals, and the rows still sum to
            // 0 afterwards. A single row of 100, 23 and 123 yields -100, -23 and -123 here.
            VatRow& zero = vatRow(8, 0);
            zero.net = R(zero.net - totals[0]);
            zero.vat = R(zero.vat - totals[1]);
            zero.gross = R(zero.gross - totals[2]);
        }
    }
    vatEof_ = vatRows_.empty();
}

// ---- advance shares ----------------------------------------------------------------------------

std::vector<TZxAccountData::Share> TZxAccountData::apportion(double ordered, double advance, double vat,
                                                             double net, const QString& rateField,
                                                             const QString& grossField)
{
    std::vector<Share> out; // net, VAT, share
    double sumShare = 0, sumNet = 0, sumVat = 0;
    size_t largest = 0;
    // The field objects are taken once and read on every row, following the data set as it moves.
    db::Field& rate = items_->fieldByName(rateField);
    db::Field& gross = items_->fieldByName(grossField);
    // Takes VAT out of a gross share: 123 at 23% gives 23 of VAT and 100 net. Net is the rest
    // after rounding VAT, so the two always add up to the share.
    const auto split = [](double share, double r) {
        const double v = R(share * r / (r + 100));
        return std::pair{R(share - v), v};
    };
    std::vector<double> rates;
    for (items_->first(); !items_->eof(); items_->next()) {
        // With nothing ordered all shares are 0, and the whole advance reaches the first item as
        // the remainder below.
        const double share = ordered != 0 ? R(gross.asDouble() / ordered * advance) : 0;
        const auto [n, v] = split(share, rate.asDouble());
        sumShare = R(sumShare + share);
        sumNet = R(sumNet + n);
        sumVat = R(sumVat + v);
        // Evaluated before the push, so out.size() is the index this item will get. Among equal
        // shares the first stays the largest.
        if (!out.empty() && share > out[largest][2]) largest = out.size();
        out.push_back({n, v, share});
        rates.push_back(rate.asDouble());
    }
    items_->first();
    if (out.empty()) return out;
    // Rounding loss goes to the largest share. An advance of 100 over three equal items gives
    // 33.33 each and a remainder of 0.01, so the first becomes 33.34.
    const double remainder = R(advance - sumShare);
    Share& top = out[largest];
    if (remainder != 0) {
        top[2] = R(top[2] + remainder);
        // The old net and VAT of this item leave the sums before the enlarged share is split
        // again; otherwise they would be counted twice.
        sumNet = R(sumNet - top[0]);
        sumVat = R(sumVat - top[1]);
        const auto [n, v] = split(top[2], rates[largest]);
        top[0] = n;
        top[1] = v;
        sumNet = R(sumNet + n);
        sumVat = R(sumVat + v);
    }
    // Net and VAT are then matched to the given totals on the same item. In the example at 23% the
    // items hold 6.23 of VAT each, 18.69 together; if the advance states 18.70, the first item
    // ends with 6.24 of VAT and 27.10 net, still 33.34.
    const double dNet = R(sumNet - net), dVat = R(sumVat - vat);
    if (dNet != 0) top[0] = R(top[0] - dNet);
    if (dVat != 0) top[1] = R(top[1] - dVat);
    return out;
}

void TZxAccountData::ApportionAdvance()
{
    // Cleared before the checks, so that shares of the previous document cannot be read when this
    // one has none.
    shares_.clear();
    if ((kind_ != 6 && kind_ != 7) || !onDocument() || !items_ || header_->isEmpty()) return;
    const int count = GetItemCount();
    if (count <= 0) return;
    shares_.assign(size_t(count), Share{0, 0, 0});
    const auto H = [this](const char* name) { return header_->fieldByName(QLatin1String(name)).asDouble(); };
    // Mode 0 stores the parts and -1 stores them negated, both overwriting; 2 adds and 3
    // subtracts. The shorter of the two lists sets how many items are touched.
    const auto put = [this](const std::vector<Share>& parts, int how) {
        for (size_t i = 0; i < parts.size() && i < shares_.size(); ++i) {
            for (size_t c = 0; c < 3; ++c) {
                double& e = shares_[i][c];
                e = how == 0 ? parts[i][c] : how < 0 ? -parts[i][c] : e;
                if (how == 2) e = R(e + parts[i][c]);
                if (how == 3) e = R(e - parts[i][c]);
            }
        }
    };
    if (kind_ == 6) {
        // Net is derived as gross minus VAT, so apportion receives three figures that agree with
        // one another.
        const double a = R(H("WARTOSC_BRUTO_ZALICZKI")), v = R(H("KWOTA_VAT_W_ZALICZCE"));
        put(apportion(R(H("WARTOSC_BRUTTO_ZAMOWIEN")), a, v, R(a - v), QStringLiteral("STAWKA_SPRZEDAZY"),
                      QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO")),
            0);
        return;
    }
    // The correction: minus the shares before, plus the advances after, minus the advance now.
    const auto sums = [this](int set) {
        double a = 0, v = 0;
        if (db::Dataset* ds = sourceSet(set)) {
            for (ds->first(); !ds->eof(); ds->next()) {
                a += ds->fieldByName(QStringLiteral("WARTOSC_BRUTTO")).asDouble();
                v += ds->fieldByName(QStringLiteral("KWOTA_VAT")).asDouble();
            }
        }
        // Gross and VAT are added up unrounded and rounded once. A missing set gives 0 for both.
        return std::pair{R(a), R(v)};
    };
    const QString ratePo = QStringLiteral("STAWKA_SPRZEDAZY_PO");
    const QString grossPo = QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO_PO");
    const auto [a1, v1] = sums(4);
    // Has to come first, since mode -1 overwrites while the next two accumulate. An item with
    // shares of 50 before, 80 after and 10 now ends at -50 + 80 - 10 = 20.
    put(apportion(R(H("WARTOSC_BRUTTO_ZAMOWIEN_PRZED")), a1, v1, R(a1 - v1),
                  QStringLiteral("STAWKA_SPRZEDAZY_PRZED"),
                  QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO_PRZED")),
        -1);
    const auto [a2, v2] = sums(6);
    put(apportion(H("WARTOSC_BRUTTO_ZAMOWIEN_PO"), a2, v2, R(a2 - v2), ratePo, grossPo), 2);
    const double a3 = R(H("WARTOSC_BRUTO_ZALICZKI")), v3 = R(H("KWOTA_VAT_W_ZALICZCE"));
    put(apportion(R(H("WARTOSC_BRUTTO_ZAMOWIEN_PO")), a3, v3, R(a3 - v3), ratePo, grossPo), 3);
}

// ---- preparations at selection -----------------------------------------------------------------

namespace {

// Source and target may be the same row, as when AddImportCosts copies net into gross. The target
// row must already be in append or edit state, and posting is left to the caller.
void copyField(db::Dataset& to, const QString& toName, db::Dataset& from, const QString& fromName)
{
    to.fieldByName(toName).setValue(from.fieldByName(fromName).value());
}

} // namespace

// Turns cost rows into items for the documents of the header, so that the ordinary item walk posts
// them too. It appends without looking for earlier copies: a second run over the same data would
// add the costs again.
void TZxAccountData::AddWntCosts()
{
    db::Dataset* costs = sourceSet(info_->costSet);
    if (!costs || !items_ || !header_) return;
    // A correction has each amount twice, before and after. An empty suffix lets the other kind go
    // through the same loop once.
    const QStringList suffixes =
        kind_ == 13 ? QStringList{QStringLiteral("_PRZED"), QStringLiteral("_PO")} : QStringList{QString()};
    for (header_->first(); !header_->eof(); header_->next()) {
        for (costs->first(); !costs->eof(); costs->next()) {
            const bool noVat = costs->fieldByName(QStringLiteral("BEZ_VAT")).asBool();
            const bool settled = costs->fieldByName(QStringLiteral("ROZRACHUNEK")).asBool();
            // Such a cost would contribute neither a value nor VAT, and the item would be empty.
            if (noVat && !settled) continue;
            items_->append();
            for (const QString& s : suffixes) {
                const QString gross = QStringLiteral("WARTOSC_ZAKUPU_BRUTTO") + s;
                // The three writes to gross build on their order. Settled without VAT leaves net
                // as gross, VAT without settlement leaves the VAT alone, and when both hold the
                // last write replaces these with the cost's own gross.
                if (settled) {
                    copyField(*items_, QStringLiteral("WARTOSC_WALUTOWA") + s, *costs,
                              QStringLiteral("WARTOSC_WALUTOWA") + s);
                    copyField(*items_, QStringLiteral("WARTOSC_ZAKUPU_NETTO") + s, *costs,
                              QStringLiteral("WARTOSC_ZAKUPU_NETTO") + s);
                    copyField(*items_, gross, *costs, QStringLiteral("WARTOSC_ZAKUPU_NETTO") + s);
                }
                if (!noVat) {
                    copyField(*items_, QStringLiteral("KWOTA_VAT_ZAKUPU") + s, *costs,
                              QStringLiteral("KWOTA_VAT_ZAKUPU") + s);
                    copyField(*items_, gross, *costs, QStringLiteral("KWOTA_VAT_ZAKUPU") + s);
                }
                if (settled && !noVat) copyField(*items_, gross, *costs, gross);
            }
            copyField(*items_, QStringLiteral("ZNACZNIKI"), *costs, QStringLiteral("ZNACZNIKI"));
            copyField(*items_, QStringLiteral("UWAGI"), *costs, QStringLiteral("UWAGI"));
            if (kind_ == 12) items_->fieldByName(QStringLiteral("WAGA_NETTO")).setAsDouble(0);
            items_->post();
        }
    }
    // Leaves the header on its first document after the pass to the end.
    header_->first();
}

// Reshapes import documents so that goods and settled costs carry net values and the document's
// VAT stands in one item. It edits and appends in place, so repeating it would add the cost and
// VAT items again.
void TZxAccountData::AddImportCosts()
{
    db::Dataset* costs = sourceSet(info_->costSet);
    // A missing cost set does not stop the work here, unlike in AddWntCosts, because the goods and
    // the VAT item need it regardless.
    if (!items_ || !header_) return;
    // The same two document types are exempt from the difference correction in GetItemAmount.
    const int importType = kind_ == 37 ? 44 : 45;
    const QStringList suffixes =
        kind_ == 35 ? QStringList{QStringLiteral("_PRZED"), QStringLiteral("_PO")} : QStringList{QString()};
    const auto name = [](const char* base, bool pln, const QString& s) -> QString {
        // The currency part precedes the before or after part, as in
        // WARTOSC_ZAKUPU_NETTO_PLN_PRZED.
        return QLatin1String(base) + (pln ? QStringLiteral("_PLN") : QString()) + s;
    };
    for (header_->first(); !header_->eof(); header_->next()) {
        // Documents of other types keep their items and VAT as read.
        if (GetDocType() != importType) continue;
        // The goods carry their net value only: the VAT comes as one item of its own.
        const int count = items_->recordCount();
        items_->first();
        for (int i = 0; i < count && !items_->eof(); ++i, items_->next()) {
            items_->edit();
            for (const QString& s : suffixes) {
                for (bool pln : {false, true}) {
                    // Gross is lowered to net along with clearing the VAT, or the VAT would be
                    // counted in the goods and again in the separate item.
                    copyField(*items_, name("WARTOSC_ZAKUPU_BRUTTO", pln, s), *items_,
                              name("WARTOSC_ZAKUPU_NETTO", pln, s));
                    items_->fieldByName(name("KWOTA_VAT_ZAKUPU", pln, s)).setAsDouble(0);
                }
            }
            items_->post();
        }
        if (costs) {
            for (costs->first(); !costs->eof(); costs->next()) {
                if (costs->fieldByName(QStringLiteral("ROZRACHUNEK")).asInt() != 1) continue;
                items_->append();
                for (const QString& s : suffixes) {
                    for (bool pln : {false, true}) {
                        // The cost's value serves as both net and gross, since its VAT is covered
                        // by the document's VAT item.
                        copyField(*items_, name("WARTOSC_ZAKUPU_NETTO", pln, s), *costs,
                                  name("WARTOSC", pln, s));
                        copyField(*items_, name("WARTOSC_ZAKUPU_BRUTTO", pln, s), *costs,
                                  name("WARTOSC", pln, s));
                    }
                }
                copyField(*items_, QStringLiteral("ZNACZNIKI"), *costs, QStringLiteral("ZNACZNIKI"));
                copyField(*items_, QStringLiteral("UWAGI"), *costs, QStringLiteral("UWAGI"));
                items_->fieldByName(QStringLiteral("WAGA_NETTO")).setAsDouble(0);
                items_->post();
            }
        }
        // Goods of 1000, a cost of 100 and a document VAT of 253 give items with gross 1000, 100
        // and 253, together 1353. The item is added for each document of the import type, even
        // without cost rows.
        items_->append();
        for (const QString& s : suffixes) {
            for (bool pln : {false, true}) {
                copyField(*items_, name("KWOTA_VAT_ZAKUPU", pln, s), *header_,
                          name("KWOTA_VAT_ZAKUPU", pln, s));
                copyField(*items_, name("WARTOSC_ZAKUPU_BRUTTO", pln, s), *header_,
                          name("KWOTA_VAT_ZAKUPU", pln, s));
            }
        }
        items_->fieldByName(QStringLiteral("UWAGI"))
            .setAsString(QStringLiteral("kwota VAT od całości dokumentu"));
        items_->fieldByName(QStringLiteral("WAGA_NETTO")).setAsDouble(0);
        items_->post();
    }
    header_->first();
}

// Replaces each depreciation item (types 25 and 26) by one copy per cost place, each with its part
// of the amount. Items, depreciation rows and cost places are copied together, because
// fixedAssetAmount reads the amount from the current row of set 3.
void TZxAccountData::SplitDepreciation()
{
    db::Dataset* depreciation = sourceSet(3);
    db::Dataset* places = sourceSet(11);
    if (!items_ || !header_ || !places || !depreciation) return;
    // Values are taken out before anything is appended, since appending moves the current row that
    // they come from.
    const auto valuesOf = [](db::Dataset& ds) {
        QList<QVariant> values;
        for (db::Field* f : ds.fields())
            values.append(f->value());
        return values;
    };
    // Fields are matched by position, so the values must come from the same data set. The new row
    // is left unposted to let the caller change a field first.
    const auto appendCopy = [](db::Dataset& ds, const QList<QVariant>& values) {
        ds.append();
        const QList<db::Field*> fields = ds.fields();
        for (int i = 0; i < fields.size() && i < values.size(); ++i)
            fields[i]->setValue(values[i]);
    };
    for (header_->first(); !header_->eof(); header_->next()) {
        // Copies go to the end of the items; only the rows there before are looked at.
        const int originals = items_->recordCount();
        // Moves on only past rows that are kept. When a row is split and removed, the next one
        // takes its number: of items 1, 2 and 3 with the second split, item 3 is then found at
        // position 2.
        int recNo = 1;
        for (int n = 0; n < originals; ++n) {
            items_->setRecNo(recNo);
            const uint8_t type = itemDocType();
            // Without cost places the item stays whole; this also guarantees that shares is not
            // empty when shares[largest] is used below.
            if ((type != 25 && type != 26) || places->isEmpty()) {
                ++recNo;
                continue;
            }
            // Read before the copies are appended, while the depreciation set still stands on the
            // original row.
            const double total = depreciation->fieldByName(QStringLiteral("KWOTA_UMORZENIA")).asDouble();
            const QList<QVariant> item = valuesOf(*items_);
            const QList<QVariant> row = valuesOf(*depreciation);
            QList<QList<QVariant>> costPlaces;
            std::vector<double> shares;
            for (places->first(); !places->eof(); places->next()) {
                costPlaces.append(valuesOf(*places));
                shares.push_back(
                    R(places->fieldByName(QStringLiteral("PROCENT_KOSZTOW")).asDouble() / 100 * total));
            }
            size_t largest = 0;
            double top = 0, remainder = total;
            for (size_t i = 0; i < shares.size(); ++i) {
                remainder = R(remainder - shares[i]);
                // If no share is positive, largest stays 0 and the first place takes the
                // remainder.
                if (shares[i] > top) {
                    top = shares[i];
                    largest = i;
                }
            }
            // Keeps the sum of the parts equal to the total. Three places of 33.33% of 100 leave
            // 0.01, which makes the first 33.34. Percentages short of 100 land here as well: 50%
            // and 30% become 70 and 30.
            shares[largest] = R(shares[largest] + remainder);
            // Appending moves the current row, so the original has to be marked now to be found
            // for removal.
            const db::Dataset::Bookmark original = items_->bookmark();
            for (size_t i = 0; i < shares.size(); ++i) {
                appendCopy(*items_, item);
                items_->post();
                appendCopy(*depreciation, row);
                // The copied row still holds the full amount and is given its part before it is
                // posted.
                depreciation->fieldByName(QStringLiteral("KWOTA_UMORZENIA")).setAsDouble(shares[i]);
                depreciation->post();
                appendCopy(*places, costPlaces[int(i)]);
                places->post();
            }
            items_->gotoBookmark(original);
            // The original goes once its copies exist, or the depreciation would be counted twice.
            items_->remove();
        }
    }
    header_->first();
}
