// The editor of one account's opening balance: the złoty pair and, for a
// currency account, the currency pair. A one-balance account keeps at most one
// side of each pair; the editor offers to net a pair that has both.
#pragma once

#include "ui/edEditMain.h"

class QLabel;

namespace widgets {
class DBEdit;
}

class TfrmEditBilansOtw : public TfrmEditMain
{
public:
    // Typ and Waluta of the edited account.
    TfrmEditBilansOtw(const QString& Typ, const QString& Waluta, QWidget* parent = nullptr);

    static constexpr int HelpContext = 1700;

    QLabel* lblZlote;
    QLabel* lblWaluta;
    widgets::DBEdit* edtSaldoWn;
    widgets::DBEdit* edtSaldoMa;
    widgets::DBEdit* edtSaldoWalWn;
    widgets::DBEdit* edtSaldoWalMa;

protected:
    bool ValidateData() override;

private:
    QString typ_;
};
