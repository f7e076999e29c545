// The opening-balance window "Bilans Otwarcia": the chart of accounts with every
// account's opening balance rolled up from its leaves, the Wn and Ma totals of
// the top-level balance accounts, editing of one leaf, clearing, the carry-over
// of the previous year's closing balances and the approval asked on closing.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TAutoPropertiesStore;
class TDBGridSel;
class TGridSearch;
class TZoInfoWindow;
class TdmBilansOtw;

namespace widgets {
class DataSourceComponent;
}

class TfrmBilansOtw : public widgets::Form
{
public:
    explicit TfrmBilansOtw(QWidget* parent = nullptr);
    ~TfrmBilansOtw() override;

    static constexpr int HelpContext = 1700;

    // ---- components ----------------------------------------------------------------
    widgets::DataSourceComponent* dseBilansOtw;
    TDBGridSel* dbgBilansOtw;
    QLabel* lblSumaWn;
    QLabel* lblSumaMa;
    QToolButton* sbnDruk;
    QToolButton* sbnDrukTxt;
    QToolButton* sbnEksport;
    TGridSearch* gsSzukaj;
    QToolButton* sbnPomoc;
    QAction* acnEdycja;
    QAction* acnPrzelicz;
    QAction* acnImport;
    QAction* acnClear;
    QAction* acnZamknij;
    QPushButton* btnEdycja;
    QPushButton* btnPrzelicz;
    QPushButton* btnImport;
    QPushButton* btnClear;
    QPushButton* btnZamknij;
    QMenu* pumFunkcje;
    TAutoPropertiesStore* apsBO;
    std::unique_ptr<TZoInfoWindow> iwImport;

    TdmBilansOtw& Data() { return *dm_; }

    // ---- operations (public for the actions and the tests) -------------------------------
    void EnableActions();
    void UpdateCaption();
    void Przelicz();
    void Edytuj();
    void Wyczysc();
    void ImportFromPreviousYear();
    // The approval question of closing.
    void Zatwierdz();

private:
    void FormShow();
    std::unique_ptr<TdmBilansOtw> dm_;
    bool shown_ = false;
};

extern QPointer<TfrmBilansOtw> frmBilansOtw;

// The window as an MDI child (the open one is brought to the front).
void ShowBilansOtw();
