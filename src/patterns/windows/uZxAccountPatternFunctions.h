// Opening the editor of a pattern or of one of its rows, and the pick lists of
// the pattern fields. From the pattern list the editor works on a copy of the
// set read from its file, which is written back only when the editor is
// confirmed; from the pattern editor a row editor works on the editor's own set.
#pragma once

#include "patterns/windows/uZxPatternRules.h"

#include <QUuid>
#include <cstdint>

class IZxAccountPattern;
class QObject;

// Exactly one of Target (the editor's set) and Source (the list's set) is given.
// Kind: 2 patterns, 3 posting positions, 4 VAT rows, 5 tax-book rows, 6 lump-sum
// rows; ViewID the editor view of that kind. Copy and Add both false: edit.
void OpenPatternEditor(IZxAccountPattern* Target, IZxAccountPattern* Source, const QUuid& ViewID, bool Copy,
                       bool Add, uint8_t Kind);
// The editor view of a row kind (3 to 6).
const QUuid& PatternRowView(uint8_t kind);

// The fixed choices of the pattern fields, from the vocabulary tables.
TZxChoices KsiegaColumnChoices();
TZxChoices ContactTypeChoices();
TZxChoices TagConditionChoices();
TZxChoices SettlementSideChoices(); // string values "0".."2"
TZxChoices SettlementKindChoices(); // string values "0".."2"
TZxChoices AmountSignChoices();
TZxChoices VatDateConditionChoices(bool shortNames); // string values "0".."2"
TZxChoices VatRegisterKindChoices();                 // purchase kinds, then sale kinds
TZxChoices DateSourceItemChoices();                  // all 21, codes -1..19
TZxChoices VatRegisterTypeItemChoices();
TZxChoices DocTypeChoices();
TZxChoices ScopeItemChoices();
TZxChoices ExtraAmountChoices();
TZxChoices CurrencySourceChoices();

// Refills a combo box (the editor of a grid column) with the choices and a last
// item with an empty text and "" as its value; anything but a combo box is left alone.
void FillChoiceItems(QObject* Properties, const TZxChoices& choices);

void FillKsiegaColumnItems(QObject* Properties);
void FillContactTypeItems(QObject* Properties);
void FillTagConditionItems(QObject* Properties);
void FillSettlementSideItems(QObject* Properties);
void FillSettlementKindItems(QObject* Properties);
void FillAmountSignItems(QObject* Properties);
void FillVatDateConditionItems(QObject* Properties);
void FillVatRegisterKindItems(QObject* Properties);
void FillDateSourceItems(QObject* Properties);
void FillVatRegisterTypeItems(QObject* Properties);
void FillDocTypeItems(QObject* Properties);
void FillScopeItems(QObject* Properties);
