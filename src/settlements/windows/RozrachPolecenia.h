// The settlements window's transfers and letters: the bank and the tax transfer
// of the marked items, the payment demand of the marked (or current) items, the
// request to confirm the balance of the filter's account, and the interest note.
// Each takes the window's context, finds the addressee (the filter's contractor,
// or the one linked to its account) and hands the items to the transfer editor
// or the letter's dialog and printout.
#pragma once

#include <QList>

struct TRozrachKontekst;
struct TRozrachStan;
struct TAdresatListu;

// The items a command works on: the marked ones in the window's order, or the
// current one when none is marked.
QList<int> WybranePozycje(const TRozrachKontekst& Kontekst);
// The addressee of the filter; empty when none is found.
TAdresatListu AdresatFiltru(const TRozrachKontekst& Kontekst);

void PrzelewZRozrachunkow(const TRozrachKontekst& Kontekst, bool Podatkowy);
void WezwanieZRozrachunkow(const TRozrachKontekst& Kontekst);
void PotwierdzenieZRozrachunkow(const TRozrachKontekst& Kontekst);
void NotaOdsetkowaZRozrachunkow(const TRozrachKontekst& Kontekst);
