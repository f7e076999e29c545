/*
 * Nets the marked items into one transfer, fills the caller's record with both parties and the
 * payment data, and opens the editor on it.
 */
#include "settlements/windows/PrzelewRozrach.h"

#include "app/ZoFirm.h"
#include "services/MessageBoxes.h"
#include "settlements/windows/AskUser.h"
#include "settlements/windows/PrzelewDruk.h"

TRach PlatnikZFirmy()
{
    if (!ZoFirm) return {};
    return {ZoFirm->NazwaPelna, ZoFirm->KodPocztowy, ZoFirm->Miejscowosc, ZoFirm->Ulica + u' ' + ZoFirm->Dom,
            ZoFirm->BankRachunek};
}

bool PreparePrzelew(TPrzelew& Przelew, const QList<TPozycjaPrzelewu>& Zaznaczone, bool Podatkowy,
                    const std::function<TRach(const QString& Konto)>& Odbiorca)
{
    // Clearing comes before the checks, so a refused or declined call still leaves the record
    // emptied.
    Przelew.Clear();
    const TPrzelewZPozycji r = PrzelewZPozycji(Zaznaczone);
    if (!r.Error.isEmpty()) {
        ShowInformation(r.Error);
        return false;
    }
    // With nothing marked there is no account to look up, so Odbiorca is not called and the payee
    // stays cleared.
    if (Zaznaczone.isEmpty()) {
        if (!AskUser(QStringLiteral("Żadne pozycje rozrachunkowe nie zostały zaznaczone.\r\n"
                                    "Czy udostępnić pusty formularz przelewu?"),
                     QStringLiteral("ASK_PRZELEW")))
            return false;
    } else if (Odbiorca) {
        Przelew.NaDobro = Odbiorca(r.Konto);
    }
    Przelew.WCiezar = PlatnikZFirmy();
    Przelew.Pozostale.Kwota = r.Kwota;
    Przelew.Pozostale.Data = QDate::currentDate();
    Przelew.Pozostale.Tytulem = r.Tytulem;
    services::PrzelewDruk druk;
    druk.podatkowy = Podatkowy;
    // The editor's result is dropped: true means that it was shown, not that the user accepted the
    // transfer.
    EditPrzelew(Przelew, druk);
    return true;
}
