// The window of the plain progress box: a line of text above a bar and, when the
// operation may stop, "Anuluj" at the right (pressed also by Enter and Esc).
#pragma once

#include "platform/widgets/Form.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgress : public widgets::Form
{
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QWidget* pnlProgres;
    QLabel* lblProgressInfo;
    QProgressBar* pgsPostep;
    QPushButton* btnAnuluj;

    // The panel over the whole window, covering "Anuluj".
    void coverCancelButton();
    bool cancelled() const { return cancelled_; }

private:
    bool cancelled_ = false;
};
