// The VAT rates as the VAT entry windows read them (the rates chooser they ask
// for is services::documentEditor().chooseStawkaVat).
#pragma once

#include "documents/VatEntry.h" // VatStawkaWartosc: per cent of a rate
