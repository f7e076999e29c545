// The login window ("IDENTYFIKACJA UŻYTKOWNIKA"): the module's name, the user's
// identifier and password (8 characters each, the password masked), "&Zatwierdź"
// and "&Anuluj". Showing it empties both edits; confirming without an
// identifier says so and keeps the window open.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>

class QLabel;
class QLineEdit;

class TfrmLogin : public widgets::Form
{
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    QLabel* lblModul;
    QLineEdit* edtIdentyfikator;
    QLineEdit* edtHaslo;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    QString helpFile;
    int helpContext = 0;

private:
    void confirm();
    QPointer<QWidget> leftControl_;
};
