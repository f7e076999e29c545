// The open-item picker "Rozrachunki - wybór pozycji rozliczanych" of the
// settlement item editor: the open items of one side on one account, without
// those the editor has allocated already, marked by the user, with the amount
// to allocate against the sum of the marked items. The editor reads the marks
// (TDMWindows.bstDLGRozrach) or the current row of TDM.tblFirmRokDLGRozr.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <QSet>

class QLabel;
class QPushButton;
class QTimer;
class TDBGridSel;

namespace db {
class Dataset;
}
namespace widgets {
class DataSourceComponent;
}

class TfrmDlgRozrach : public widgets::Form
{
public:
    explicit TfrmDlgRozrach(QWidget* parent = nullptr);
    ~TfrmDlgRozrach() override;

    static constexpr int HelpContext = 1262;

    widgets::DataSourceComponent* dseRozrach;
    TDBGridSel* dbgRozrach;
    QWidget* pnlInfo;
    QLabel* lblKwota;
    QLabel* lblSuma;
    QLabel* lblRoznica;
    QPushButton* btnWybierz;
    QPushButton* btnZamknij;
    QTimer* tmrSuma;

    // What to show: the account, the side ("W"/"M") and the caller's allocations.
    void Prepare(db::Dataset* Allocations, const QString& Konto, const QString& Strona);
    void SetKwotaDoRozliczenia(bool On, double Amount);
    // The sum of the marked items that are shown, recomputed now.
    double ObliczSume();
    double Suma() const { return suma_; }
    const QSet<int>& Wykluczone() const { return wykluczone_; }

private:
    void FormShow();
    void ShowInfo();
    void MarksChanged();

    QString konto_, strona_;
    QSet<int> wykluczone_;
    bool info_ = false;
    double kwota_ = 0;
    double suma_ = 0;
    bool tick_ = false;
};

// The picker over the caller's allocations; mrOk when "Wy&bierz" closed it.
ModalResult ChooseRozrachunki(db::Dataset* Allocations, const QString& Konto, double Kwota,
                              const QString& Strona);
