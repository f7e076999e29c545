// A JPK file made and registered in one step: written to a scratch file,
// counted, then handed with its register row to the program's file store, which
// names it, writes it under a temporary name and renames it into the firm's JPK
// folder. Nothing is registered when the data were refused or the write failed.
#pragma once

#include "declarations/efiling/JpkZapis.h"

struct TJpkUtworzony
{
    TJpkPodsumowanie Podsumowanie;
    std::int32_t Id = 0; // the register row; 0 when nothing was registered
    QString NazwaPliku;  // the file's name in the firm's JPK folder
};

// Builds the file of P and registers it; Opis describes the row. Provider and
// device errors come back as findings, never as a half-registered file.
TJpkUtworzony UtworzPlikJpk(IZxJPKDane& Dane, const TJpkParametry& P, const QString& Opis);

// The file name the store gives a register row (its rule: id, the two days, the category text).
QString NazwaPlikuJpk(std::int32_t Id, std::uint8_t Kategoria, const QDate& Od, const QDate& Do);
