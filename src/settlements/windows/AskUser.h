// The question the user can silence: "Tak" with "Nie zadawaj więcej tego pytania."
// ticked is remembered in the user's settings under the question's key, and the
// question then counts as answered "Tak" without being shown. A "Nie" is never
// remembered.
#pragma once

#include "platform/widgets/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TfrmAskUserQuest : public widgets::Form
{
public:
    explicit TfrmAskUserQuest(const QString& Question, QWidget* parent = nullptr);

    QLabel* lblPytanie;
    QCheckBox* chbNiePytaj;
    QPushButton *btnTak, *btnNie;
};

// True for "Tak" (also when the question was silenced before).
bool AskUser(const QString& Question, const QString& Key);
