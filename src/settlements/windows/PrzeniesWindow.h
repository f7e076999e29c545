// The settlements window's two commands that carry items into the open year:
// "&Import" (the items still open at the end of the previous year, of the
// filter's account when one is chosen) and "Import z &BO" (one item per
// settlement account from the opening balance). Each asks first, needs right 42,
// writes in one transaction and reports what it carried and what it left out.
#pragma once

struct TRozrachKontekst;

void ImportPoprzedniRok(const TRozrachKontekst& Kontekst);
void ImportBO(const TRozrachKontekst& Kontekst);
