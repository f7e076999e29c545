// "Deklaracje VAT-27": the monthly VAT-27 declarations of the firm (kind 8, one
// form version), newest first. A new declaration is for the month after the
// newest one; the very first asks for its month ("Data pierwszej deklaracji"),
// which must lie in a fiscal year of the firm. Edit, print and sending go through
// the dispatcher and the sender as on the other EU VAT lists.
#pragma once

#include "declarations/windows/brDeklaracjeVATUE.h"

#include <QDate>


// The dialog "Wybór daty": a date (today at first), "&Zatwierdź" and "&Anuluj".
// The chosen date, or an invalid one when cancelled.
QDate AskDate(const QString& Caption);

class TfrmBrDeklaracjeVAT27 : public TfrmBrDeklaracjeUE
{
public:
    explicit TfrmBrDeklaracjeVAT27(QWidget* parent = nullptr);

    std::uint8_t GetRodzajDeklaracji() override { return 8; }
    void PrintDeklaracja(bool FinishNow) override;

    void acnNowyExecute();
    void acnEdycjaExecute();
    // The month of a new declaration; false when none was chosen.
    bool NextPeriod(int& Rok, int& Miesiac);
};
