// The window of the choice component: a message with a system icon, a drop-down
// list of choices under it (which has the focus) and OK, or OK and Anuluj.
#pragma once

#include "platform/widgets/Form.h"

class QComboBox;
class QLabel;
class QPushButton;

class TfrmChoiceWindow : public widgets::Form
{
public:
    static constexpr int MinHeight = 145;

    explicit TfrmChoiceWindow(QWidget* parent = nullptr);

    QLabel* lblText;
    QLabel* imgType;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QComboBox* cbxChoice;
};
