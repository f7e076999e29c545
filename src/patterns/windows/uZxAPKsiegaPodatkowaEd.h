// The editor of one tax-book row of a pattern: the column and amount a document
// writes into the tax book, with a settlement of its own amount type. A member of
// the row-editor family; its lists are built once when it opens, and a change of
// level or position kind rebuilds only the amount lists.
#pragma once

#include "patterns/windows/uZxPatternRowEd.h"

class TZxAPKsiegaPodatkowaFrm : public TZxPatternRowFrm
{
public:
    explicit TZxAPKsiegaPodatkowaFrm(QWidget* parent = nullptr);

    TZxFieldChoice* ieNrKolumny;
    TZxFieldChoice* ieKwotaDodatkowa;
    TZxFieldEdit* dxedtUwagi;
    TZxFieldChoice* ieSettleAmountType;
    TZxFieldCheck* cbxChangeSign;

    TZxFinding Check() override;

protected:
    void Opening() override;
    void AfterAmountTypes(bool Reset) override;
    void AfterSettlementDates() override;
};
