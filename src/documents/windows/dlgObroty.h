// The window "Obroty i Salda wybranych zapisów": a Wn and a Ma turnover of the
// postings a list window summed, and the balance they give.
#pragma once

#include "platform/widgets/Form.h"

class QLabel;
class QPushButton;

class TfrmPokazObroty : public widgets::Form
{
public:
    explicit TfrmPokazObroty(QWidget* parent = nullptr);

    // Shows the turnovers and their balance (at most one side of it is not zero).
    void SetObroty(double ObrotyWn, double ObrotyMa);

    QLabel* lblObrotyWn;
    QLabel* lblObrotyMa;
    QLabel* lblSaldoWn;
    QLabel* lblSaldoMa;
    QPushButton* btnZamknij;
};

// Shows the window modally; the first amount is the Wn turnover, the second the Ma one.
void ShowObrotyZapisow(double ObrotyWn, double ObrotyMa);
