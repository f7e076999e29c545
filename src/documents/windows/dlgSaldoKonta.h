// The window "Saldo konta" of the document editor: the opening balance, the
// turnovers and the balance of one account, in PLN and in its currency.
#pragma once

#include "documents/SaldoKonta.h"

void ShowSaldoKonta(const TSaldoKontaRec& Rec);
// "Oblicz saldo konta" for Konto with the document editor's working set.
void SaldoKontaDokumentu(const QString& Konto);
