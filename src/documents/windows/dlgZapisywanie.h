// "Zapisywanie dokumentu": the wait while another workstation holds the
// numbering lock. A timer tries the lock again every 100 ms and closes the
// dialog as soon as this workstation holds it; "&Anuluj" gives up and takes the
// user back to the document.
#pragma once

#include "platform/widgets/Form.h"

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class TdlgZapisywanie : public widgets::Form
{
public:
    // TryLock: one more attempt at the lock; true once it is held.
    explicit TdlgZapisywanie(std::function<bool()> TryLock, QWidget* parent = nullptr);

    QLabel* lblInfo;
    QPushButton* btnAnuluj;
    QTimer* tmrBlokada;

private:
    void tmrBlokadaTimer();

    std::function<bool()> tryLock_;
};

// Shows the dialog modally; true when the lock was taken, false when the user gave up.
bool WaitForNumeracja(const std::function<bool()>& TryLock);
