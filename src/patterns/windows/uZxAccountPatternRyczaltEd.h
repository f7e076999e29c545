// The editor of one lump-sum (revenue register) row of a pattern: the rate,
// fixed or taken from the document's items, and the amount it applies to. A
// member of the row-editor family that always works on the document's items.
#pragma once

#include "patterns/windows/uZxPatternRowEd.h"

class TZxAccountPatternRyczaltFrm : public TZxPatternRowFrm
{
public:
    explicit TZxAccountPatternRyczaltFrm(QWidget* parent = nullptr);

    TZxFieldCheck* ceStawkaAuto;
    QLineEdit* ceStawka;
    TZxFieldEdit* dxedtUwagi;

    // The typed rate as it is kept (see ValidateRate), shown again.
    void ValidateStawka();

    TZxFinding Check() override;

protected:
    void Opening() override;
    void FlushEdits() override { ValidateStawka(); }
    int SettlementScope() const override { return 0; }

private:
    void showRate();
};
