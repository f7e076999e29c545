// The F-01 definitions: "Kartoteki - [ Definicja F - 01 ]" lists the positions of
// the form with the formula of the current one, edits a formula in the formula
// editor "Obliczanie F - 01" (which saves only a formula that passes the check)
// and puts in the default formulas of the profit and loss variant in use.
#pragma once

#include "platform/widgets/Form.h"
#include "ui/edEditMain.h"

#include <QPointer>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDBGridSel;
class TGridSearch;

namespace widgets {
class DataSourceComponent;
class DBMemo;
} // namespace widgets

class TfrmEditF01 : public TfrmEditMain
{
public:
    explicit TfrmEditF01(QWidget* parent = nullptr);

    QLabel* lblNazwa;
    widgets::DBMemo* memFormula;

protected:
    bool ValidateData() override;
};

class TfrmDefF01 : public widgets::Form
{
public:
    explicit TfrmDefF01(QWidget* parent = nullptr);
    ~TfrmDefF01() override;

    TDBGridSel* dbgF01;
    QPlainTextEdit* memFormula;
    widgets::DataSourceComponent* dsF01;
    QAction* acnEdytuj;
    QAction* acnZamknij;
    QPushButton* btnEdytuj;
    QPushButton* btnZamknij;
    QPushButton* btnDomyslne;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    QToolButton* sbnPomoc;
    QMenu* pmnF01;

    void Edytuj();
    // "Domyślne": right 2 and a question first, then every formula replaced.
    void SetDefaultFormulas();

private:
    void showFormula();
};

extern QPointer<TfrmDefF01> frmDefF01;

void ShowDefF01();

// The row colours of the F-01 grids by TYP: "D" bold on light green unless
// selected, "G" bold.
void ColourF01Grid(TDBGridSel* grid);
