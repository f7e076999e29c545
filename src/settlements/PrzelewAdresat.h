// The contractor a transfer or a letter from the settlements window goes to: the
// contractor chosen in the filter, or the one the chart of accounts links to the
// items' account (dictionary 1, the contractors). Read from the year's tables.
#pragma once

#include "settlements/Listy.h"
#include "settlements/Przelew.h"

#include <optional>

namespace db {
class Database;
}

struct TKontrahentDane
{
    QString NazwaPelna;
    QString Kod;
    QString Miejscowosc;
    QString UlicaDom; // ULICA + " " + DOM
    QString NrKonta;

    TRach Rach() const { return {NazwaPelna, Kod, Miejscowosc, UlicaDom, NrKonta}; }
    TAdresatListu Adresat() const { return {NazwaPelna, Kod, Miejscowosc, UlicaDom}; }
};

// The contractor of that id; nothing when there is none.
std::optional<TKontrahentDane> KontrahentById(db::Database& Year, int Id);
// The contractor the account is linked to; nothing when it is linked to none.
std::optional<TKontrahentDane> KontrahentKonta(db::Database& Year, const QString& Konto);
