// The VAT entry editor, the automatic VAT posting, the cost circle and the VAT
// checks, as the document editor runs them through its hooks.
#include "app/GlobalRoutines.h"
#include "documents/AutoVat.h"
#include "documents/DMDokumenty.h"
#include "documents/RecordScan.h"
#include "documents/VatEntry.h"
#include "documents/windows/DocumentsWindowServices.h"
#include "documents/windows/brVat.h"
#include "documents/windows/dlgKontoVat.h"
#include "documents/windows/edDekret.h"
#include "documents/windows/edDokument.h"
#include "documents/windows/edVatRej.h"
#include "platform/sys/Rounding.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

namespace {

// Read from the current document row at each call, so the hooks follow whichever document is being
// edited.
int idDok()
{
    return IdFieldValue(DMDok->awcDok, QStringLiteral("ID"));
}

// Opens the posting editor with the closing account and amount filled in. If either parameter is
// blank it only shows the message.
void postKragKosztow(const QString& Opis, double Kwota)
{
    const QString zam = RokParam("KRAGZAM").trimmed();
    if (RokParam("KRAGWYW").trimmed().isEmpty() || zam.isEmpty()) {
        ShowInformation(
            QStringLiteral("Automatyczne księgowanie kręgu kosztów wymaga podania w parametrach firmy "
                           "maski kont wywołujących to księgowanie oraz numeru konta zamykającego "
                           "krąg."));
        return;
    }
    EditDekret(idDok(), -1, DMDok->awcDok, DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, 1, QString(),
               zam, Opis.isEmpty() ? QStringLiteral("Automatyczne zamykanie kręgu kosztów") : Opis, Kwota, 0,
               frmEditDokument);
}

// False has two meanings that Message tells apart: with text the parameters are missing, when
// empty the circle already balances. True means the difference was handed on, not that a posting
// was saved.
bool kragKosztow(QString& Message)
{
    Message.clear();
    double wn = 0, ma = 0;
    if (!KragSumy(wn, ma)) {
        Message = QStringLiteral("Brak parametrów dotyczących kont kręgu kosztów.");
        return false;
    }
    // Rounding first keeps binary remainders from counting as a difference. Sums of 1250.40 and
    // 1000.00 pass on 250.40; a larger second sum gives a negative amount.
    if (RoundToDecimals(2, wn - ma) == 0) return false;
    postKragKosztow(QString(), double(RoundToDecimals(2, wn - ma)));
    return true;
}

} // namespace

// The hooks look up DMDok when they are called, not when they are registered.
void registerVatEntryWindows()
{
    services::documentEditor().chooseKontoVat = ShowKontoVatDialog;
    services::documentEditor().chooseStawkaVat = [](int RateSets, int& Id) {
        return ChooseStawkaVat(RateSets, Id) == mrOk;
    };
    services::DocumentEditor& h = services::documentEditor();
    // The three unnamed reference parameters are never written, so the caller's values stay
    // unchanged.
    h.editVatRej = [](int Mode, QChar Side, double PropZakup, double PropSprzedaz, bool SamVat, QString&,
                      int&, QString&) {
        // Only mode 0 refers to an existing entry: on a row with ID 17 it passes 17. Other modes,
        // or an empty table, pass 0.
        const int id =
            Mode == 0 && !DMDok->mdVAT.isEmpty() ? IdFieldValue(DMDok->mdVAT, QStringLiteral("ID")) : 0;
        return EditVatRej(id, idDok(), DMDok->awcDok, DMDok->mdVAT, DMDok->awcVATPoz, Mode, Side, PropZakup,
                          PropSprzedaz, SamVat, frmEditDokument);
    };
    // Acts on the current VAT row, so an empty table has nothing to delete.
    h.deleteVatRej = [] {
        if (DMDok->mdVAT.isEmpty()) return;
        DeleteVatRej(IdFieldValue(DMDok->mdVAT, QStringLiteral("ID")), DMDok->awcDok, DMDok->mdVAT,
                     DMDok->awcVATPoz);
    };
    h.autoVat = [](const QString& Opis, int TypRozr, const QString& KontoWn, QString& Message) {
        return AutoVat(Message, Opis, TypRozr, KontoWn);
    };
    h.kragKosztow = kragKosztow;
    h.postKragKosztow = postKragKosztow;
    h.vatProposals = VatProposals;
}
