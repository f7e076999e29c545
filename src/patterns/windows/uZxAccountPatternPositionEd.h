// The editor of one posting position of a pattern: a pair of account masks with
// the amount they post, on the level the position works on, with its settlement,
// restrictions and tags. What it offers follows the pattern's document type and
// the position's level; masks and descriptions take symbols from lookup lists.
#pragma once

#include "patterns/windows/uZxPatternRowEd.h"

class TZxAccountPatternPositionFrm : public TZxPatternRowFrm
{
public:
    explicit TZxAccountPatternPositionFrm(QWidget* parent = nullptr);

    TZxFieldEdit* dxedtAccountWN;
    TZxFieldEdit* dxedtAccountMA;
    TZxSymbolButton* sbnAccountWNSymbols;
    TZxSymbolButton* sbnAccountMASymbols;
    QToolButton* bbnGetAccountWn;
    QToolButton* bbnGetAccountMa;
    TZxFieldCheck* cbxDekretWal;
    TZxFieldChoice* ieCurrencySource;
    TZxFieldCheck* cbxRozbijPozycje;
    TZxFieldChoice* ieVatDateCondition;
    TZxFieldCheck* cbxChangeSign;

    void ApplyScope();
    void UpdateVatDateCondition();
    // The account lookup of the WN (wn) or MA mask.
    void GetAccount(bool wn);

    TZxFinding Check() override;

protected:
    void Opening() override;
};
