// "Wiekowanie rozrachunków": the dialog of the ageing parameters (side, ageing
// basis, items, the calculation day, four bracket limits and the sort) and the
// printout of the result, started from the settlements window. The side, basis,
// items switch, limits and day are remembered only when the dialog is
// confirmed; "Domyślne" takes the limits from the firm's parameters.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/Wiekowanie.h"

#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ledgerkit {
class TUstawieniaDialogu;
}
namespace report {
class Report;
}

class TdlgWiekowanie : public widgets::Form
{
public:
    explicit TdlgWiekowanie(QWidget* parent = nullptr);
    ~TdlgWiekowanie() override;

    QRadioButton* rbNaleznosci;
    QRadioButton* rbZobowiazania;
    QRadioButton* rbDataDowodu;
    QRadioButton* rbDataPlatnosci;
    QRadioButton* rbOperacjeTak;
    QRadioButton* rbOperacjeNie;
    QDateEdit* dteData;
    std::array<QLineEdit*, 5> edtOd;
    std::array<QLineEdit*, 5> edtDo;
    QPushButton* btnDomyslne;
    QCheckBox* chkSortowanie;
    QGroupBox* grpSortowanie;
    QComboBox* cbxSortPole; // "1", "2", "3"
    QComboBox* cbxSortTryb; // "1" descending, "2" ascending
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    void Domyslne();
    void Zatwierdz();
    TWiekParams Params() const;

private:
    void doTyped(int i);
    bool checking_ = false;
    std::unique_ptr<ledgerkit::TUstawieniaDialogu> ustawienia_;
    QPointer<QWidget> leftControl_;
};

std::unique_ptr<report::Report> CreateWiekowanieRep(const TWiekParams& Params, const QList<TWiekKonto>& Data);
void PrintWiekowanie(const TWiekParams& Params, const QList<TWiekKonto>& Data);
// The dialog, the computation and the printout.
void ShowWiekowanie();
