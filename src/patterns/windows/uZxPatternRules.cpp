// The pattern editors' rules over the vocabulary tables.
#include "patterns/windows/uZxPatternRules.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"

#include <algorithm>

namespace {

// Compares by text, so the number 2 matches the string "2" but not "02". A null or invalid value
// matches nothing, not even another null, and the defaults below rely on this to treat an empty
// field as not offered.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid()) return false;
    return a.toString() == b.toString();
}

bool containsNoCase(const QStringList& items, const QString& item)
{
    return items.contains(item, Qt::CaseInsensitive);
}

const QString kTagsNeeded =
    QStringLiteral("Nie można zapisać pozycji. Należy podać przynajmniej jeden znacznik.");

// Only settings 2 to 4 demand a tag, and blanks do not count as one: setting 2 with "  " is
// missing, setting 1 with no tags passes.
bool tagsMissing(const TZxRowState& row)
{
    return row.tagsParam >= 2 && row.tagsParam <= 4 && row.tags.trimmed().isEmpty();
}

// Type 52 is the only one that demands a name, and only while the amount list is enabled.
bool amountNameMissing(const TZxRowState& row)
{
    return row.amountEnabled && row.amountType == 52 && row.amountName.trimmed().isEmpty();
}

// The required field of a book row (named by caption, focused by control) and the
// amount name: both named in one message, the amount name focused first.
TZxFinding fieldOrNameMissing(const TZxRowState& row, bool fieldMissing, const QString& caption,
                              const QString& control)
{
    QStringList missing;
    const bool noName = amountNameMissing(row);
    if (fieldMissing) missing << caption;
    if (noName) missing << QStringLiteral("Nazwa kwoty");
    // An empty finding means the row passed; the checks hand it straight back to their caller.
    if (missing.isEmpty()) return {};
    return {RequiredFieldsMessage(missing), noName ? QStringLiteral("dxedtAmountName") : control};
}

} // namespace

bool ChoicesContain(const TZxChoices& choices, const QVariant& value)
{
    for (const TZxChoice& c : choices)
        if (sameValue(c.value, value)) return true;
    return false;
}

// ---- choices -----------------------------------------------------------------------------------

TZxChoices ScopeChoices(int docType, bool postDifferences)
{
    TZxChoices out;
    for (int s = 0; s < LevelCount; ++s) {
        // Level 1 needs both the document type and postDifferences. A type listed for levels 0, 1
        // and 2 gets only 0 and 2 when the flag is false.
        if (!hasDocType(LevelDocTypes[s], docType) || (s == 1 && !postDifferences)) continue;
        out.append({s, vocab(LevelNames[s])});
    }
    return out;
}

// Position kinds are themselves document types, so the stored value is the index k. A type without
// a row here gives an empty list, which makes FillPositionKinds switch the item off.
TZxChoices PositionKindChoices(int docType)
{
    TZxChoices out;
    for (const ItemDocTypeRow& row : ItemDocTypes) {
        if (row.docType != docType) continue;
        for (int k = 0; k < DocTypeCount; ++k)
            if (hasDocType(row.itemTypes, k)) out.append({k, docTypeName(k)});
    }
    return out;
}

bool PositionKindHasCode(int kind)
{
    return hasDocType(ItemCodeDocTypes, kind);
}

TZxChoices AmountTypeChoices(int docType, int scope, int kind, bool customAmounts)
{
    TZxChoices out;
    // Level 1 draws on its own table with its own numbering, so the same stored code means another
    // amount there. Code and level always have to be read together, as AmountTypeDisplayText does.
    if (scope == 1) {
        for (int d = 0; d < SummaryAmountCount; ++d)
            if (hasDocType(SummaryAmounts[d].docTypes, docType))
                out.append({d, vocab(SummaryAmounts[d].name)});
        return out;
    }
    for (int t = 0; t < AmountTypeCount; ++t) {
        const AmountTypeRow& row = AmountTypes[t];
        // A type is offered when either the document type or the position kind allows it. The
        // document is looked up in the column of its level, the kind always in level0, even for
        // payments.
        const bool forDoc = hasDocType(scope == 2 ? row.level2 : row.level0, docType);
        const bool forKind = kind >= 0 && hasDocType(row.level0, kind);
        if (!forDoc && !forKind) continue;
        // Type 52 is held back only at level 0; at level 2 it appears whatever customAmounts says.
        if (t == 52 && scope == 0 && !customAmounts) continue;
        out.append({t, vocab(row.name)});
    }
    return out;
}

TZxChoices MaskTokenChoices(int docType, int scope)
{
    TZxChoices out;
    // The level indexes the row's array below, so a level out of range ends here with an empty
    // list.
    if (scope < 0 || scope >= LevelCount) return out;
    for (const MaskTokenRow& row : MaskTokens)
        if (hasDocType(row.levels[scope], docType)) out.append({vocab(row.token), vocab(row.name)});
    return out;
}

TZxChoices DateSourceChoices(int docType, int scope, bool itemSources)
{
    TZxChoices out;
    if (scope < 0 || scope >= LevelCount) return out;
    for (const DateSourceRow& row : DateSources) {
        // Sources marked as item sources need the caller's consent as well as the document type.
        // Table order matters too, since DefaultSettlementDates falls back on the first source
        // offered.
        if (!hasDocType(row.levels[scope], docType) || (row.item && !itemSources)) continue;
        out.append({row.code, vocab(row.name)});
    }
    return out;
}

bool SettlementAvailable(int docType, int scope, int contactType, bool current)
{
    switch (scope) {
    case 0:
        return contactType != 1 && hasDocType(SettlementDocTypes, docType);
    case 1:
        return contactType != 1 && hasDocType(SummarySettlementDocTypes, docType);
    default:
        // Other levels have no rule of their own: the caller's present state comes back unchanged,
        // neither switched on nor off.
        return current;
    }
}

TZxChoices VatRegisterTypeChoices(int docType)
{
    TZxChoices out;
    // A document type found in both tables gets both registers, with N first and so the first
    // choice.
    if (hasDocType(OutputVatDocTypes, docType)) out.append({QStringLiteral("N"), QStringLiteral("Należny")});
    if (hasDocType(InputVatDocTypes, docType)) out.append({QStringLiteral("O"), QStringLiteral("Odliczany")});
    return out;
}

TZxChoices VatKindChoices(const QString& registerType)
{
    // The list stays empty for a register type other than O or N, an empty one included.
    TZxChoices out;
    if (registerType == QLatin1String("O")) {
        // Purchase kinds are numbered by their place, 0 to 10, so reordering the names would
        // change what stored codes mean. Sale kinds carry their codes in the row.
        for (int k = 0; k < 11; ++k)
            out.append({k, vocab(PurchaseVatKindNames[k])});
    } else if (registerType == QLatin1String("N")) {
        for (const SaleVatKindRow& row : SaleVatKinds)
            out.append({row.code, vocab(row.name)});
    }
    return out;
}

bool IsVatDocType(int docType)
{
    return hasDocType(OutputVatDocTypes, docType) || hasDocType(InputVatDocTypes, docType);
}

// ---- defaults ----------------------------------------------------------------------------------

QVariant FirstChoiceUnlessOffered(const TZxChoices& choices, const QVariant& value)
{
    // With nothing to choose from the value is kept, even one that is null; otherwise a null value
    // gives way to the first choice.
    if (choices.isEmpty() || ChoicesContain(choices, value)) return value;
    return choices.first().value;
}

void DefaultSettlementDates(const TZxChoices& choices, int side, int scope, TZxSettleDateMode mode,
                            QVariant& operationDate, QVariant& paymentDate)
{
    // This comes before the test for an empty list, so side 0 always clears the dates, while a
    // chosen side with no sources leaves them alone.
    if (side == 0) {
        operationDate = QVariant();
        paymentDate = QVariant();
        return;
    }
    if (choices.isEmpty()) return;
    const QVariant first = choices.first().value;
    const bool opNull = operationDate.isNull() || !operationDate.isValid();
    // Position mode also replaces an operation date that is no longer offered; the other modes
    // only fill an empty one. With sources 1 and 2 and a stored 7, Position gives 1 and the others
    // keep 7.
    if (mode == TZxSettleDateMode::Position) {
        if (opNull || !ChoicesContain(choices, operationDate)) operationDate = first;
    } else if (opNull) {
        operationDate = first;
    }
    const bool payNull = paymentDate.isNull() || !paymentDate.isValid();
    // A lump-sum row keeps any payment date it has, offered or not, and an empty one becomes 2
    // when that is offered, else the first source.
    if (mode == TZxSettleDateMode::LumpSum) {
        if (payNull) paymentDate = ChoicesContain(choices, 2) ? QVariant(2) : first;
        return;
    }
    // Level 2 prefers source 14 and the other levels 2, falling back on the first. At level 2 a
    // stored 2 with sources 5 and 14 becomes 14; with sources 5 and 7 it becomes 5.
    if (payNull || !ChoicesContain(choices, paymentDate)) {
        const int p = scope == 2 ? 14 : 2;
        paymentDate = ChoicesContain(choices, p) ? QVariant(p) : first;
    }
}

// ---- checks ------------------------------------------------------------------------------------

QString RequiredFieldsMessage(const QStringList& names)
{
    QString text = QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:");
    // Each name starts a new line after a carriage return, in the order the caller collected them.
    for (const QString& name : names)
        text += QStringLiteral("\r    => ") + name;
    return text;
}

// The first broken rule is reported alone, in the order accounts, settlement, tags. Only a row
// that passes those has its empty required fields gathered into one message.
TZxFinding CheckPositionRow(const TZxRowState& row)
{
    const bool noWn = row.accountWn.trimmed().isEmpty();
    const bool noMa = row.accountMa.trimmed().isEmpty();
    if (noWn && noMa)
        return {
            QStringLiteral("Nie można zapisać pozycji. Musi być określone \"Konto WN\" lub \"Konto MA\"."),
            QStringLiteral("dxedtAccountWN")};
    // Side 1 belongs to the WN account and side 2 to MA. With WN empty, side 1 is refused while
    // side 2 passes, since the test above has made sure MA is filled.
    if ((noWn && row.settlement == 1) || (noMa && row.settlement == 2))
        return {
            QStringLiteral("Nie można zapisać pozycji. Wskazano generowanie rozrachunku dla pustego konta."),
            QStringLiteral("dxdbieGenerateSettlement")};
    if (tagsMissing(row)) return {kTagsNeeded, QStringLiteral("dxedtUseTags")};
    QStringList missing;
    const bool noType = row.amountEnabled && !row.amountShown;
    const bool noName = amountNameMissing(row);
    const bool noKind = row.kindEnabled && !row.kindShown;
    if (noType) missing << QStringLiteral("Typ kwoty");
    if (noName) missing << QStringLiteral("Nazwa kwoty");
    if (noKind) missing << QStringLiteral("Rodzaj pozycji");
    if (missing.isEmpty()) return {};
    // Focus goes to the amount name, then the type, then the kind, which is not the order of the
    // names in the message.
    return {RequiredFieldsMessage(missing), noName   ? QStringLiteral("dxedtAmountName")
                                            : noType ? QStringLiteral("cxdbieAmountType")
                                                     : QStringLiteral("ieRodzajPozycji")};
}

TZxFinding CheckTaxBookRow(const TZxRowState& row)
{
    // Missing tags are reported on their own before the required fields are looked at.
    if (tagsMissing(row)) return {kTagsNeeded, QStringLiteral("dxedtUseTags")};
    return fieldOrNameMissing(row, row.columnEnabled && !row.columnShown, QStringLiteral("Kolumna księgi"),
                              QStringLiteral("ieNrKolumny"));
}

TZxFinding CheckLumpSumRow(const TZxRowState& row)
{
    if (tagsMissing(row)) return {kTagsNeeded, QStringLiteral("dxedtUseTags")};
    // The rate is judged before the required fields, so a manual rate of 0 gets this message and
    // not the list of empty fields. Writing it as a negated comparison also refuses a value that
    // is not a number. An automatic rate skips the test.
    if (!row.rateAuto && !(row.rate > 0))
        return {QStringLiteral("Nie można zapisać pozycji. Stawka podatku musi być większa od zera."),
                QStringLiteral("ceStawka")};
    return fieldOrNameMissing(row, row.rateEnabled && row.rateEmpty, QStringLiteral("Stawka podatku"),
                              QStringLiteral("ceStawka"));
}

TZxFinding CheckVatRow(const TZxVatRowState& row)
{
    QStringList missing;
    QString focus;
    // Collects every missing name but keeps only the first control for the focus, so the order of
    // the calls below decides both the message and where the user lands. Names are read as UTF-8
    // because some contain Polish letters.
    auto need = [&](bool isMissing, const char* name, const char* control) {
        if (!isMissing) return;
        missing << QString::fromUtf8(name);
        if (focus.isEmpty()) focus = QString::fromLatin1(control);
    };
    need(row.typeEnabled && !row.typeShown, "Typ rejestru", "dbieTypRej");
    need(row.registerEnabled && row.registerName.trimmed().isEmpty(), "Nazwa rejestru", "dxedtVatRegister");
    need(row.dateEnabled && !row.dateShown, "Źródło daty VAT", "dbieVatDateSource");
    need(row.kindEnabled && !row.kindShown, "Rodzaj kwoty", "dbieAmountType");
    need(row.nameEnabled && row.amountName.trimmed().isEmpty(), "Nazwa kwoty", "dxedtAmountName");
    if (missing.isEmpty()) return {};
    return {RequiredFieldsMessage(missing), focus};
}

// The order of the tests is the order in which the names will be listed; an empty result means
// nothing is missing.
QStringList MissingPatternFields(const QString& name, bool docTypeSet, const QString& daybook)
{
    QStringList missing;
    if (name.isEmpty()) missing << QStringLiteral("Nazwa");
    if (!docTypeSet) missing << QStringLiteral("Typ dokumentu");
    if (daybook.isEmpty()) missing << QStringLiteral("Dziennik QZ");
    return missing;
}

// Returns the ID of the first conflicting pattern, or -1 when there is none. The walk moves the
// dataset's cursor and leaves it on the conflicting row or at the end, so a caller that depends on
// the current row has to restore it.
int FindConflictingPattern(db::Dataset& patterns, int docType, int ownId, const QString& codes, QString& code)
{
    code.clear();
    const QStringList own = SplitCommaText(codes);
    for (patterns.first(); !patterns.eof(); patterns.next()) {
        const int id = patterns.fieldByName(QStringLiteral("ID")).asInt();
        // The pattern's own row is skipped, otherwise saving an existing pattern would conflict
        // with itself.
        if (id == ownId || patterns.fieldByName(QStringLiteral("DOC_TYPE")).asInt() != docType) continue;
        const QStringList other =
            SplitCommaText(patterns.fieldByName(QStringLiteral("NUMERATION_TEMPLATE")).asString());
        // A pattern without codes conflicts only with another that has none, and code stays empty.
        // A pattern with codes never conflicts with one that lacks them.
        if (own.isEmpty()) {
            if (other.isEmpty()) return id;
            continue;
        }
        for (const QString& c : own) {
            // Case is ignored and the code comes back in this pattern's own spelling: own "FV,FK"
            // against "fk,KO" reports FK.
            if (containsNoCase(other, c)) {
                code = c;
                return id;
            }
        }
    }
    return -1;
}

QString ConflictMessage(int docType, const QString& code)
{
    // Both texts go in through a single arg call, so a percent sign within the first is not taken
    // for the second placeholder.
    return QStringLiteral("Nie można zapisać wzorca. Istnieje już wzorzec dla dokumentu \"%1\" i kodu "
                          "dokumentu \"%2\".")
        .arg(docTypeName(docType), code);
}

QString AmountTypeDisplayText(int code, int scope)
{
    // The code is checked against the table of its level before indexing; an unknown code or level
    // gives an empty text.
    if (scope == 1)
        return code >= 0 && code < SummaryAmountCount ? vocab(SummaryAmounts[code].name) : QString();
    if (scope != 0 && scope != 2) return QString();
    return code >= 0 && code < AmountTypeCount ? vocab(AmountTypes[code].name) : QString();
}

// ---- texts -------------------------------------------------------------------------------------

QStringList SplitCommaText(const QString& text)
{
    // Spaces separate items just as commas do, and runs of either count as one break. The text A,
    // "B C",,"D""E" gives the three items A, B C and D"E.
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text.at(i) == u' ' || text.at(i) == u','))
            ++i;
        if (i >= n) break;
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row inside a quoted item stand for one quote; a single one
                    // closes the item. Without a closing quote the item runs to the end of the
                    // text.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != u',' && text.at(i) != u' ')
                item += text.at(i++);
        }
        // An item quoted as "" is dropped, so the result never holds an empty entry.
        if (!item.isEmpty()) items << item;
    }
    return items;
}

QString JoinCommaText(const QStringList& items)
{
    QStringList out;
    for (QString item : items) {
        // Only items that SplitCommaText would otherwise break or misread are quoted, with inner
        // quotes doubled, so a non-empty item such as B C survives a join and a split unchanged.
        if (item.contains(u' ') || item.contains(u',') || item.contains(u'"'))
            item = u'"' + item.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        out << item;
    }
    return out.join(u',');
}

QString MergeTags(const QString& current, const QString& returned)
{
    if (returned.isEmpty()) return current;
    if (current.isEmpty()) return returned;
    // The current text is split only for comparing and is kept as typed. Merging "A,b" with
    // "B,C,c" gives "A,b,C": B is already there regardless of case, and c repeats C.
    const QStringList have = SplitCommaText(current);
    QStringList added;
    for (const QString& item : SplitCommaText(returned))
        if (!containsNoCase(have, item) && !containsNoCase(added, item)) added << item;
    if (added.isEmpty()) return current;
    // A comma the user already left at the end serves as the separator, so none is doubled.
    return current + (current.endsWith(u',') ? QString() : QStringLiteral(",")) + JoinCommaText(added);
}

QString InsertSymbol(const QString& text, int& caret, const QString& symbol)
{
    // The caret is brought within the text first, then moved behind the inserted symbol. Text "ab"
    // with caret 1 and symbol "%k" becomes "a%kb" with caret 3.
    const int p = std::clamp(caret, 0, int(text.size()));
    caret = p + int(symbol.size());
    return text.left(p) + symbol + text.mid(p);
}

double ValidateRate(const QString& text)
{
    bool ok = false;
    const double value = sys::parseAmount(text, &ok);
    // Unreadable or negative input becomes 0, which CheckLumpSumRow refuses unless the rate is
    // automatic; anything above 100 is cut to 100, so 150 gives 100.
    if (!ok || value < 0) return 0;
    return value > 100 ? 100 : value;
}
