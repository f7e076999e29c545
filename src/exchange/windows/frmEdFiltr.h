// The dialog "Ustawienia filtru dokumentów do eksportu" that edits one filter of
// the export selection window: dates, the booked flag and, for the warehouse's
// payment documents, the kinds.
#pragma once

#include "exchange/ZoFiltr.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
namespace widgets {
class DateEdit;
}

class TfrmEdFiltr : public widgets::Form
{
public:
    explicit TfrmEdFiltr(int Modul, QWidget* parent = nullptr);

    QRadioButton *rbnDataAll, *rbnDataSel;
    widgets::DateEdit *detDataOd, *detDataDo;
    QPushButton *btnDzien, *btnTydzien, *btnMiesiac, *btnRok;
    QRadioButton *rbnZaksAll, *rbnZaksNie; // the radio group rgZaks
    QGroupBox* pnlWHDokPlatn;
    QRadioButton *rbnPlatnAll, *rbnPlatnSel;
    QListWidget* clbDokumPlatn;
    QPushButton *btnOK, *btnAnuluj;

    void ZFiltru(const TZoFiltr& F);
    TZoFiltr DoFiltru(const TZoFiltr& Wzor) const;
    // today stands in for the current day of the four buttons
    void UstawZakres(int Ktory, const QDate& Dzis = QDate()); // 0 day, 1 week, 2 month, 3 year

private:
    void odswiezDaty();
    void odswiezRodzaje();
    QWidget* pnlDaty_;
    QPointer<QWidget> leftControl_;
};

// TZoFiltr.Edit: the dialog over the filter; true (and the filter changed) when confirmed.
bool EdytujFiltr(TZoFiltr& Filtr, int Modul);
