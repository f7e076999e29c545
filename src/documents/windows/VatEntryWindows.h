// The VAT rates as the VAT entry windows read them (the rates chooser they ask
// for is services::documentEditor().chooseStawkaVat).
#pragma once

// Per cent of rate IdStawki; 0 for no rate.
double VatStawkaWartosc(int IdStawki);
