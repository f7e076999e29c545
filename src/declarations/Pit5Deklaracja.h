// The PIT-5 advance declaration (edition 15) with its PIT-5/A annex (edition 7):
// the recalculation of the derived positions from what the sources and the user
// put in, the tax by the income-tax scale of the year, and the advance after the
// earlier months' advances. Kept apart from the window so that it runs on plain
// values; the window loads the rows, calls it after every change and stores them.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace db {
class Database;
}

// The PIT-5/A annex amounts by position (index = position).
using TPit5AKwoty = std::array<double, 113>;

// The amount positions of a PIT-5 declaration (index = position) and its annex.
struct TPit5Kwoty
{
    std::array<double, 150> P{};
    TPit5AKwoty A{};
};

// One bracket of the income-tax scale (D00005QZ).
struct TStawkaSkali
{
    double DolnyProg = 0;
    double GornyProg = 0;
    double Stawka = 0; // per cent
    double Plus = 0;   // the fixed amount of the bracket
};
// The brackets of a year.
std::vector<TStawkaSkali> ReadSkalaPodatkowa(db::Database& Global, int Rok);
// The bracket that holds the base (DolnyProg < Base <= GornyProg); null when none does.
const TStawkaSkali* FindStawkaSkali(const std::vector<TStawkaSkali>& Skala, double Base);

// Sections B and C of the annex: each row's income over costs or loss, and the totals.
void Pit5ARecalculate(TPit5AKwoty& A);

// Recalculates a PIT-5 (steps of the window's recalculation). Poz19Adjust and
// Poz20Adjust are the user's corrections of P19 and P20; Previous is the
// previous month's declaration (null in January or when there is none). False
// when the scale holds no bracket for a positive base (P45 stays 0): the caller
// shows Pit5BrakStawekTekst and goes on.
bool Pit5Recalculate(TPit5Kwoty& K, double Poz19Adjust, double Poz20Adjust,
                     const std::vector<TStawkaSkali>& Skala, const TPit5Kwoty* Previous);

// "Brak zdefiniowanych stawek podatku dochodowego. ..."
QString Pit5BrakStawekTekst();

// The PIT list's next month: the current fiscal year's first month without
// declarations, else the month after the newest one.
struct TPitOkres
{
    int Rok = 0, Miesiac = 0;
};
TPitOkres PitNowyOkres(bool Pusta, int NajnowszyRok, int NajnowszyMiesiac, int PoczRokuRok,
                       int PoczRokuMiesiac);

// Before a new PIT-5 or PIT-5L is computed: the number in the program of the
// first business source (type 0) the owner holds a share in that year whose
// firm has no profit-and-loss assignments for the year (HasRachWynAssignments),
// or 0 when every such firm has them. Sources outside the suite (number 0) are
// not asked about.
int PitFirmaBezPrzypisan(db::Database& Global, int IdWlasciciela, int Rok);
// "Brak przypisań do Rachunku Zysków i Strat dla firmy <firma> w roku <rok>. "
// CR LF "Deklaracja PIT-5 nie może być wyliczona." (PIT-5L for Pit5L).
QString PitBrakPrzypisanTekst(bool Pit5L, int Firma, int Rok);

// Deletes the newest declaration of an owner from every table of its kind in one
// transaction (PIT-5: every PIT-5 table of each version and the annex with
// DEKLARACJA 0; PIT-5L: its table and the annex with DEKLARACJA 1). Refuses
// (false, nothing deleted) any other month; the newest is read inside the
// transaction, so a month another workstation added meanwhile is not bypassed.
bool PitDeleteDeklaracja(db::Database& Global, bool Pit5L, int IdWlasciciela, int RokId, int MiesiacId);

// What prints a stored PIT-5 or PIT-5L of a year: the declaration table, the
// print library's main form set and the declaration field whose positive value
// adds the PIT-5/A set 108; whether the annex row is looked for at all, and
// with which DEKLARACJA (-1: any). Set 0: nothing prints (2000 and before).
struct TPitWydruk
{
    QString Tabela;
    int Set = 0;
    QString PoleZalacznika; // empty: the annex never prints
    bool SzukajZalacznika = false;
    int Deklaracja = -1;
};
TPitWydruk PitWydruk(int Rok, bool Pit5L);
constexpr int kPit5ASet = 108;
