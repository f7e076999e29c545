// The window of one owner's PIT-5 declaration (edition 15) for a month with its
// PIT-5/A annex (edition 7): the positions on the form's pages, each an edit
// bound to its field. A new declaration carries the previous month's positions,
// fills the header and the income sources and is recalculated when shown; leaving
// an amount recalculates, and a typed change of P19 or P20 is kept as a
// correction until "&Przelicz". The rows stay in edit state, locked for other
// workstations, until the window closes; saving posts both in one transaction.
#pragma once

#include "platform/widgets/Form.h"

#include <QVariantMap>
#include <memory>

class QPushButton;
class QTabWidget;

namespace db {
class Table;
}
namespace widgets {
class DataSourceComponent;
}
struct TPit5Kwoty;

class TfrmPreViewPIT5_V15 : public widgets::Form
{
public:
    explicit TfrmPreViewPIT5_V15(QWidget* parent = nullptr);
    ~TfrmPreViewPIT5_V15() override;

    void SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew, bool FlatRate19);

    void CarryFromPrevious();
    void FillHeaderAndSources();
    void Recalculate();

    db::Table& tblPit() { return *tblPit_; }
    db::Table& tblPit5A() { return *tblPit5A_; }
    double Poz19Adjust() const { return poz19Adjust_; }

    QTabWidget* pcDeklaracja;
    QTabWidget* pcPit5;
    QTabWidget* pcPit5A;
    QPushButton* btnZatwierdz;
    QPushButton* btnAnuluj;
    QPushButton* btnPrzelicz;

private:
    void formShow();
    bool formCloseQuery();
    void positionEntered(int Poz);
    void positionLeft(int Poz);
    bool editing() const;
    TPit5Kwoty readKwoty() const;

    std::unique_ptr<db::Table> tblPit_, tblPit5A_;
    widgets::DataSourceComponent* dsPit;
    widgets::DataSourceComponent* dsPit5A;
    int rok_ = 0, miesiac_ = 0, owner_ = 0;
    bool nowa_ = true, flatRate19_ = false;
    QVariantMap poprzednia_; // the previous month's declaration; empty when none
    double poz19Adjust_ = 0, poz20Adjust_ = 0;
    double valueOnEnter_ = 0;
    bool computing_ = false;
};

// Opens the window on a declaration; true when the user confirmed and it was stored.
bool EditDeklaracjaPIT5(int Year, int Month, int OwnerId, bool IsNew, bool FlatRate19);
