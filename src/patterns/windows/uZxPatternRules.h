// What the pattern editors offer and what they refuse, as plain functions over
// the vocabulary tables: the choices of every list by document type, level and
// position kind, the defaults a list gives its field, the checks run when an
// editor is confirmed (each answers the message and the control to focus), and
// the small text operations of the editors (tag merge, symbol insertion, the
// lump-sum rate). The windows only show the answers, so every rule is tested
// without a window.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Dataset;
}

// One entry of a choice list: the value the field stores and the text shown.
struct TZxChoice
{
    QVariant value;
    QString text;
};
using TZxChoices = QList<TZxChoice>;

bool ChoicesContain(const TZxChoices& choices, const QVariant& value);

// ---- choices -----------------------------------------------------------------------------------

// The levels a position may work on; the summary level only while the pattern posts
// document-level amounts.
TZxChoices ScopeChoices(int docType, bool postDifferences);
// The item types a position of a composite document may be restricted to.
TZxChoices PositionKindChoices(int docType);
// Item types whose items carry a code of their own (POS_CODE).
bool PositionKindHasCode(int kind);
// Amount types of a row: by level, and with a position kind (kind < 0: the kind
// list is off) also those of the kind's item type. Level 1 offers the summary
// amounts. Without custom amounts type 52 is left out on level 0 (the tax-book
// settlement amount).
TZxChoices AmountTypeChoices(int docType, int scope, int kind, bool customAmounts = true);
// Account-mask tokens offered for the level.
TZxChoices MaskTokenChoices(int docType, int scope);
// Date sources of the level, in the order of the table; without item sources the
// four that depend on an item or payment are left out.
TZxChoices DateSourceChoices(int docType, int scope, bool itemSources);
// Whether a row may generate a settlement: by level and contact type; on the
// payment level the item keeps its state.
bool SettlementAvailable(int docType, int scope, int contactType, bool current);
// VAT register types: "N" for output-VAT documents, then "O" for deductible ones.
TZxChoices VatRegisterTypeChoices(int docType);
// VAT kinds of a register type: purchase kinds for "O", sale kinds for "N".
TZxChoices VatKindChoices(const QString& registerType);
bool IsVatDocType(int docType);

// ---- defaults ----------------------------------------------------------------------------------

// How a settlement date list defaults its field.
enum class TZxSettleDateMode {
    Position, // operation: first when null or not offered; payment: 14/2 when null or not offered
    TaxBook,  // operation: first only when null; payment as Position
    LumpSum   // operation: first when null; payment: 2 (else first) only when null
};
// The settlement dates after the side (or kind) changed: null both when side is 0.
void DefaultSettlementDates(const TZxChoices& choices, int side, int scope, TZxSettleDateMode mode,
                            QVariant& operationDate, QVariant& paymentDate);
// A value kept when offered; else the first choice; unchanged without choices.
QVariant FirstChoiceUnlessOffered(const TZxChoices& choices, const QVariant& value);

// ---- checks ------------------------------------------------------------------------------------

// What a check found: an empty message passes.
struct TZxFinding
{
    QString message;
    QString focus; // the object name of the control to focus
    bool ok() const { return message.isEmpty(); }
};

// "Niektóre pola wymagane nie zostały wypełnione:" with one line per name.
QString RequiredFieldsMessage(const QStringList& names);

// What a row editor shows when it is confirmed.
struct TZxRowState
{
    QString accountWn, accountMa;
    int settlement = 0;
    int tagsParam = 0;
    QString tags;
    bool amountEnabled = true;
    bool amountShown = true; // the amount list shows a choice
    int amountType = -1;
    QString amountName;
    bool kindEnabled = false;
    bool kindShown = false;
    bool columnEnabled = true; // tax book
    bool columnShown = true;
    bool rateAuto = false; // lump sum
    double rate = 0;
    bool rateEnabled = true;
    bool rateEmpty = false;
};

TZxFinding CheckPositionRow(const TZxRowState& row);
TZxFinding CheckTaxBookRow(const TZxRowState& row);
TZxFinding CheckLumpSumRow(const TZxRowState& row);

struct TZxVatRowState
{
    bool typeEnabled = true, typeShown = true;
    bool registerEnabled = true;
    QString registerName;
    bool dateEnabled = true, dateShown = true;
    bool kindEnabled = true, kindShown = true;
    bool nameEnabled = false;
    QString amountName;
};
TZxFinding CheckVatRow(const TZxVatRowState& row);

// The header of a pattern: the required fields missing (names in form order).
QStringList MissingPatternFields(const QString& name, bool docTypeSet, const QString& daybook);

// Another pattern of the same type sharing a code (letter case ignored), or, with
// no codes, another pattern of the type without codes. patterns is walked from
// the first row; -1 when none, else its ID with the code in conflict.
int FindConflictingPattern(db::Dataset& patterns, int docType, int ownId, const QString& codes,
                           QString& code);
// The box text of a conflict.
QString ConflictMessage(int docType, const QString& code);

// The grid text of a row's AMOUNT_TYPE: on the summary level (scope 1) the
// difference kind's name, else the amount type's; "" for a code outside the
// level's range or an unknown level.
QString AmountTypeDisplayText(int code, int scope);

// ---- texts -------------------------------------------------------------------------------------

// Comma text: items separated by commas, blanks also separating unquoted items,
// double quotes enclosing an item.
QStringList SplitCommaText(const QString& text);
QString JoinCommaText(const QStringList& items);
// The tags after a lookup returned some: new ones (letter case ignored) appended.
QString MergeTags(const QString& current, const QString& returned);
// text with symbol put in at caret; caret moves past it.
QString InsertSymbol(const QString& text, int& caret, const QString& symbol);
// A typed lump-sum rate as it is kept: not a number 0, above 100 100, below 0 0.
double ValidateRate(const QString& text);
