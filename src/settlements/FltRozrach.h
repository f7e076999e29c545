// The settlements filter record: what the settlements window shows (account or
// contractor, currency, booking and due dates, kinds of items, the state as of
// the last booking day) and what every command started from the window gets a
// copy of. The record turns into a condition on the items table with bound
// values only, so that an account number holding an apostrophe filters like
// any other; the contractor and the currency become the list of their
// settlement accounts, read with bound values too.
#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace db {
class Database;
}

struct TfltRozrach
{
    bool Aktywny = false; // some criterion is set
    QString Konto;        // empty: any account
    QString KontoNazwa;
    int32_t KontrahentId = -1; // -1: none
    QString Kontrahent;
    bool WszystkieDatyKs = true;
    QDate DataKsOd, DataKsDo; // invalid: open
    bool StanNaDzien = false; // the state as of DataKsDo
    bool WszystkieDatyPlat = true;
    QDate DataPlatOd, DataPlatDo;
    bool WszystkieTypy = true;
    bool Rozliczone = true;
    bool Nierozliczone = true;
    bool Czesciowo = true;
    QString Waluta; // up to 3 characters; empty: any

    // The state is computed as of a day: booking dates bounded and the switch on.
    bool TrybStanu() const { return !WszystkieDatyKs && StanNaDzien && DataKsDo.isValid(); }
    // The day of that state; invalid outside it.
    QDate DataStanu() const { return TrybStanu() ? DataKsDo : QDate(); }
    // A currency other than PLN is chosen (case-insensitive), so the currency
    // columns may be switched on.
    bool TrybWalutowy() const;
    // Settled items only: settled chosen, unsettled and partly settled not.
    bool TylkoRozliczone() const { return Rozliczone && !Nierozliczone && !Czesciowo; }
    // A contractor or a currency narrows the items to a list of accounts.
    bool WedlugListyKont() const { return KontrahentId != -1 || !Waluta.isEmpty(); }
};

// The kinds of an item by its total and settled amounts (both rounded to 2
// decimals): settled when equal (an item of 0 counts as settled), partly
// settled when something but not all is settled, unsettled when nothing is.
enum class TRodzajRozrach { Rozliczony, Czesciowy, Nierozliczony };
TRodzajRozrach RodzajRozrach(double Kwota, double Rozliczono);
// Whether an item of these amounts passes the filter's kinds.
bool PasujeRodzaj(const TfltRozrach& Flt, double Kwota, double Rozliczono);

// The filter's condition on R00020QZ as SQL with '?' values appended to Binds
// (columns qualified with Alias when given); "" when the filter limits neither
// account nor dates. Contractor and currency are not in it (KontaFiltru).
QString FiltrRozrachSql(const TfltRozrach& Flt, QVariantList& Binds, const QString& Alias = QString());
// The same condition as a dataset filter expression, every text quoted (an
// apostrophe doubled) so that the expression parses for any typed account.
QString FiltrRozrachTekst(const TfltRozrach& Flt);
// A text as a quoted value of a dataset filter expression.
QString FilterQuoted(const QString& Text);

// The settlement accounts (RODZAJ "R") of the filter's contractor and currency,
// read with bound values; empty when the filter names neither (WedlugListyKont).
QSet<QString> KontaFiltru(db::Database& Db, const TfltRozrach& Flt);
