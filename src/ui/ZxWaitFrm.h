// The waiting window of operations without a measurable length: a borderless
// window on top with the header band, a waiting picture beside a word-wrapped
// text, and "Anuluj" (also Esc) when the operation may stop.
#pragma once

#include "platform/widgets/Form.h"

class QLabel;
class QPushButton;

class TZxWaitFrm : public widgets::Form
{
public:
    explicit TZxWaitFrm(QWidget* parent = nullptr);

    QLabel* anWait;
    QLabel* lblText;
    QWidget* dxlciCancel;
    QPushButton* btnCancel;

    void setAnimationActive(bool active) { animationActive_ = active; }
    bool animationActive() const { return animationActive_; }
    bool cancelled() const { return cancelled_; }

private:
    bool cancelled_ = false;
    bool animationActive_ = false;
};
