// The family of the three similar row editors (posting position, tax-book row,
// lump-sum row): the controls they share and the rules they share, each told
// once here: the amount types by level and position kind, the amount name, the
// settlement and its dates, the tag restriction and the tag lookup. A member of
// the family builds the controls it has (the others stay nullptr) and says how
// its amount and date lists default.
#pragma once

#include "patterns/windows/uZxPatternEdBase.h"

class TZxPatternRowFrm : public TZxPatternEdBase
{
public:
    TZxPatternRowFrm(uint8_t rowKind, QWidget* parent = nullptr);

    TZxFieldChoice* ieZakres_obowiazywania = nullptr;
    TZxFieldChoice* ieRodzajPozycji = nullptr;
    TZxFieldEdit* dxedtPosCode = nullptr;
    TZxFieldChoice* cxdbieAmountType = nullptr;
    TZxFieldEdit* dxedtAmountName = nullptr;
    TZxFieldEdit* dxedtOperationDesc = nullptr; // OPERATION_DESC or OPIS
    TZxSymbolButton* sbnDescSymbols = nullptr;
    TZxFieldChoice* dxdbieGenerateSettlement = nullptr;
    TZxFieldChoice* ieSettleOperationDate = nullptr;
    TZxFieldChoice* ieSettlePaymentDate = nullptr;
    TZxFieldChoice* ieContactType = nullptr;
    TZxFieldChoice* ieUseWithAmount = nullptr;

    // The row's level (0 items, 1 summary, 2 payments).
    int Scope() const { return scope_; }
    void FillAmountTypes(bool Reset);
    void UpdateAmountName();
    void UpdateSettlementState();
    void FillSettlementDates();

protected:
    // The position kinds of the document type (none: the item is off); a kind not
    // offered becomes the first.
    void FillPositionKinds(bool offered);
    // The kind the amount list follows: -1 while the kind list is off, 1 when it shows none.
    int AmountKind() const;
    TZxRowState RowState() const;

    // The level choices of the document type; the summary level only where the
    // pattern posts the document's differences.
    void FillScopes();

    // Builders of the shared controls and groups.
    // The level choice at the top; what a change of level does is the editor's own.
    void BuildScope();
    void BuildPositionKind(widgets::LayoutControl* layout, bool resetAmount);
    void BuildAmount(widgets::LayoutControl* layout);
    void BuildUseWithAmount(widgets::LayoutControl* layout);
    void BuildContactType(widgets::LayoutControl* layout);
    void BuildSettlement(widgets::LayoutControl* layout, const QString& caption, const TZxChoices& kinds);
    void BuildDescription(widgets::LayoutControl* layout, const QString& name, const QString& caption,
                          const QString& field, const TZxChoices& symbols);

    // Whether an amount type that is not offered gives way to the first choice.
    bool replaceUnofferedAmount_ = true;
    TZxSettleDateMode settleDateMode_ = TZxSettleDateMode::Position;
    // The level the settlement rules read (the lump-sum row: always items).
    virtual int SettlementScope() const { return scope_; }
    virtual void AfterAmountTypes(bool /*Reset*/) {}
    virtual void AfterSettlementDates() {}

    int scope_ = 0;
};

// The description symbols of the family.
TZxChoices DescriptionSymbols(bool positionEditor, bool lumpSum);
