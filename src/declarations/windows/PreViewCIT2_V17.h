// The window of one CIT-2 declaration (form version 17) with its CIT-2/O annex
// (version 3): the positions on four pages, each an edit bound to its field.
// A new declaration is computed when shown (header, revenue and costs from the
// books, the positions carried over from the previous month and derived);
// leaving a position recomputes the derived ones, "&Przelicz" reads the books
// again. The rows stay in edit state, locked for other workstations, until the
// window closes; saving posts both in one transaction.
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
struct TCit2Kwoty;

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

    db::Table& tblCIT2() { return *tblCIT2_; }
    db::Table& tblCITO() { return *tblCITO_; }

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
    void readPrevious();
    TCit2Kwoty readKwoty() const;
    void writeKwoty(const TCit2Kwoty& K);
    bool editing() const;
    void focusPosition(const QString& Name);
    void setPurpose(bool First);

    std::unique_ptr<db::Table> tblCIT2_, tblCITO_;
    widgets::DataSourceComponent* dsCIT2;
    widgets::DataSourceComponent* dsePITO;
    int rok_ = 0, miesiac_ = 0;
    bool maPoprzednia_ = false;
    QVariantMap popDekl_, popCitO_;
    bool computing_ = false;
};
