// The window of one owner's PIT-5L declaration (the flat 19% rate) for a month
// with its PIT-5/A annex: the PIT-5 window's shape (TfrmPreViewPIT) with only
// business sources, up to ten (four on the form, six on the annex), and the tax
// as 19% of the base. Edition (2) for 2005 keeps the advance in tens of grosz,
// edition (3) for later years rounds it to whole złoty; the two differ in their
// captions too.
#pragma once

#include "declarations/windows/PreViewPIT5_V15.h"

class QLabel;

class TfrmPreViewPIT5L_V2 : public TfrmPreViewPIT
{
public:
    explicit TfrmPreViewPIT5L_V2(QWidget* parent = nullptr);

    // 2 or 3: that edition's captions and rounding; any other value keeps the
    // captions of edition (2) without its whole złoty.
    void SetEdycja(int Edition);
    bool WholeZloty() const;

    QTabWidget* pcPit5L;
    QLabel* lblWersja[3];     // the edition mark of pages 1, 2 and 3
    QLabel* lblPrzypisPoz_24; // the footnote on social insurance
    QLabel* lblTytulPoz_27;
    QLabel* lblJednostkaPoz_32;
    QLabel* lblTytulPoz_32;
    QLabel* lblTytulG4;
    QLabel* lblPouczenie; // the instruction's last line, page 3

protected:
    bool pageKey(int& Key) override;
};

// Opens the window on a declaration; true when the user confirmed and it was stored.
bool EditDeklaracjaPIT5L(int Year, int Month, int OwnerId, bool IsNew, int Edition);
