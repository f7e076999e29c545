// The window of one CIT-2 declaration (form version 17) with its CIT-2/O annex
// (version 3) over its run (TCit2Run): the positions on four pages, each an
// edit bound to the run's rows. A new declaration is computed when shown;
// leaving a position recomputes the derived ones, "&Przelicz" reads the books
// again. The rows stay in edit state, locked for other workstations, until the
// window closes; the run saves both in one transaction.
#pragma once

#include "platform/widgets/Form.h"

#include <QVariantMap>
#include <memory>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace db {
class Table;
}
namespace widgets {
class DataSourceComponent;
}
class TCit2Run;

class TfrmPreViewCIT2_V17 : public widgets::Form
{
public:
    explicit TfrmPreViewCIT2_V17(QWidget* parent = nullptr);
    ~TfrmPreViewCIT2_V17() override;

    void SetOkres(int Rok, int Miesiac);
    bool Nowa = true;

    // Header: the period, the firm and the books; Carry: from the previous
    // declaration; Derive: the positions that follow. False when a check stopped it.
    bool ComputeDeklaracja(bool Header, bool Carry, bool Derive);
    // The office chooser of the main window; the chosen office becomes POZ_6.
    void dbePoz_6ButtonClick();

    db::Table& tblCIT2();
    db::Table& tblCITO();
    TCit2Run& Run() { return *run_; }

    QTabWidget* pcDeklaracja;
    QCheckBox* dbePoz_7_1;
    QCheckBox* dbePoz_7_2;
    QPushButton* btnPoz_6;
    QPushButton* btnZatwierdz;
    QPushButton* btnAnuluj;
    QPushButton* btnPrzelicz;

private:
    void formShow();
    void amountFormats();
    bool formCloseQuery();
    void positionLeft();
    bool editing() const;
    void focusPosition(const QString& Name);
    void setPurpose(bool First);

    std::unique_ptr<TCit2Run> run_;
    widgets::DataSourceComponent* dsCIT2;
    widgets::DataSourceComponent* dsePITO;
    bool computing_ = false;
};
