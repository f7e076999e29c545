// The transfer commands of the settlements window ("Przelew bankowy", "Przelew
// podatkowy"): the marked items netted into one transfer to the contractor of
// their account, paid from the firm's account, shown in the transfer editor.
#pragma once

#include "settlements/Przelew.h"

#include <functional>

// The payer: the session's firm with its bank account.
TRach PlatnikZFirmy();

// Fills the record from the marked items (in the order shown; empty when nothing
// is marked or shown) and shows the editor, which prints with the user's transfer
// settings. Items on two accounts, a negative or a zero sum are refused with a
// message; with nothing marked the user is asked (a question that can be
// silenced, "ASK_PRZELEW") before an empty form opens. Odbiorca gives the
// contractor linked to the items' account (an empty party when there is none).
// False when nothing was shown.
bool PreparePrzelew(TPrzelew& Przelew, const QList<TPozycjaPrzelewu>& Zaznaczone, bool Podatkowy,
                    const std::function<TRach(const QString& Konto)>& Odbiorca);
