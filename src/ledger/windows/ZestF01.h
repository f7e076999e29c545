// The F-01 statement window "Zestawienie F - 01.": the period dialog, the list of
// the positions with their computed values and formulas, the error report of the
// computation and the printout of the two form pages.
#pragma once

#include "ledger/F01Zest.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TComboBoxMonth;
class TDBGridSel;
class TGridSearch;

namespace widgets {
class DataSourceComponent;
}

class TfrmParametryF01 : public widgets::Form
{
public:
    explicit TfrmParametryF01(QWidget* parent = nullptr);

    TComboBoxMonth* cbxPoczatek;
    TComboBoxMonth* cbxKoniec;
    QCheckBox* chbZaksiegowane;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    QDate Poczatek, Koniec; // after confirming, within the fiscal year
    void Zatwierdz();

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

// The dialog; false when cancelled.
bool ExecuteParametryF01(QDate& Start, QDate& End, bool& PostedOnly);

class TfrmZestF01 : public widgets::Form
{
public:
    explicit TfrmZestF01(QWidget* parent = nullptr);
    ~TfrmZestF01() override;

    // Shows the computed statement.
    void Open(TZestF01 Zest);
    const TZestF01& Zest() const { return zest_; }

    TDBGridSel* dbgF01;
    QPlainTextEdit* memFormula;
    widgets::DataSourceComponent* dsF01;
    db::MemTable tblF01;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    QToolButton* sb1;
    QToolButton* sbnPomoc;
    QPushButton* btnZamknij;
    QMenu* pmnF01;

    void Drukuj();

private:
    void showFormula();
    TZestF01 zest_;
};

extern QPointer<TfrmZestF01> frmZestF01;

void ShowZestF01();
