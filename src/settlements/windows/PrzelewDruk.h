// How the program prints a transfer it has filled: the printer set up from the
// user's settings (the form version, the number of copies, the shift of the
// pre-printed forms, the addresses), the editor with its look-ups of the firm's
// bank accounts, the contractors and the tax offices. The settlements window and
// the declaration lists reach it through services::transfers().
#pragma once

#include "services/Services.h"
#include "settlements/windows/PrintPrzel.h"

#include <functional>

class TEditPrzel;

// Sets the printer up as the user's settings say (WERSJA_PRZEL, PRZEL_LICZBAODC,
// PRZEL_OSTRZEZ, PRZEL_PRAWO, PRZEL_DOL, PRZEL_ADRESY, DRUKBEZP), read through
// userData (a missing key reads "").
void TransferPrintSetup(TPrintPrzel& Printer, bool Podatkowy,
                        const std::function<QString(const QString&)>& userData);

// The editor's look-ups through the main window's choosers.
void SetPrzelewLookUps(TEditPrzel& Editor, bool OdbiorcaUrzad);

int EditPrzelew(TPrzelew& Przelew, const services::PrzelewDruk& Druk);
void PrintPrzelew(const TPrzelew& Przelew, const services::PrzelewDruk& Druk);
