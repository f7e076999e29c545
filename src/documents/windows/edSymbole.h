// The symbol editor "Symbol dokumentów": a document symbol with its numbering
// rules, checked in a fixed order when saved, and the renumbering or number
// rewriting that a change of the numbering or of the mask brings.
#pragma once

#include "accounts/Symbole.h"
#include "platform/widgets/Form.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
namespace db {
class Table;
}
namespace widgets {
class DBCheck;
class DBEdit;
class DataSourceComponent;
} // namespace widgets

class TfrmEditSymbole : public widgets::Form
{
public:
    explicit TfrmEditSymbole(QWidget* parent = nullptr);
    ~TfrmEditSymbole() override;

    db::Table& Table() { return *table_; }

    widgets::DataSourceComponent* dseData;
    widgets::DBCheck* chkWszystkie;
    QLabel* lblSymbol;
    widgets::DBEdit* edtSymbol;
    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtNumerStartowy;
    widgets::DBEdit* edtMaska;
    QToolButton* btnMaska;
    QGroupBox* rgNumeracja;
    QRadioButton* rbRecznaMiesieczna;
    QRadioButton* rbRecznaNarastajaca;
    QRadioButton* rbAutoMiesieczna;
    QRadioButton* rbAutoNarastajaca;
    QLabel* lblZbiorczy;
    widgets::DBCheck* chkZbiorczy;
    QLabel* lblSklejRozr;
    widgets::DBCheck* chkSklejRozr;
    QComboBox* cbxRodzajDowodu;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The documents' renumbering after a change of the monthly / cumulative
    // numbering; true when the record was saved (and the documents renumbered).
    bool RenumberDokumentyNarast();
    // The rewriting of document numbers after a mask change; Save writes the
    // record. True when the record was saved.
    bool RenumberDokumenty(const std::function<bool()>& Save);

private:
    void FormShow();
    bool FormCloseQuery();
    void WszystkieChanged();
    bool Save();
    void ComputeFlags();
    bool Uniform() const;

    std::unique_ptr<db::Table> table_;
    TSymbolFlags flags_;
    QString oldMaska_, oldZbiorcze_, oldNarast_;
    bool loading_ = false;
};
