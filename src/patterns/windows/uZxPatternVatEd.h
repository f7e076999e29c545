// The editor of one VAT-register row of a pattern: which register (output or
// deductible VAT, and its name), the VAT date source and the VAT kind, with
// the tag restriction. Served through the framework's stored edit view, so it
// takes the pattern set from the edited data when it is shown.
#pragma once

#include "patterns/windows/uZxPatternEdBase.h"

class TZxPatternVatFrm : public TZxPatternEdBase
{
public:
    explicit TZxPatternVatFrm(QWidget* parent = nullptr);

    TZxFieldChoice* dbieForAmount;
    TZxFieldChoice* dbieTypRej;
    TZxFieldEdit* dxedtVatRegister;
    QToolButton* BitBtn1;
    TZxFieldChoice* dbieVatDateSource;
    TZxFieldChoice* dbieAmountType;
    TZxFieldEdit* dxedtAmountName;

    void FillAmountKinds();
    void UpdateAmountName();
    // The register lookup: a name it returns becomes VAT_REGISTER.
    void GetRegister();

    TZxFinding Check() override;

protected:
    void FormShow() override;
    void Opening() override;
    void hideEvent(QHideEvent* event) override;
};
