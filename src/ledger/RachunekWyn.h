// The profit and loss statement ("Rachunek Zysków i Strat") of a period: for every
// position of the variant in the year parameter RACHWYNPODATK an amount for the
// period, the previous column and the year to date. Summed positions take the
// balances of their assigned accounts from the period's balances (SaldaOkresu.h),
// times the position's Wn and Ma signs, up through their parents; formula
// positions (POLICZ) add and subtract other positions, bounded by MAX or MIN;
// a period that starts on the year's first day takes last year's stored
// statement into the previous column (through the position mapping when last
// year used the variant's predecessor). A computed statement can be stored in
// the definition rows and is then shown as stored until it is zeroed.
//
// One computation serves the window, the balance sheet (which needs the net
// result), the F-01 and the electronic statement; none of them asks the user
// here: messages go through Tell, the period dialog through a hook the windows set.
#pragma once

#include "ledger/BilansSumy.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {
class Database;
}
class TSaldaOkresu;
using TSaldaOkresuPtr = std::shared_ptr<const TSaldaOkresu>;

// The balances of one account, as the statements read them.
struct TSaldaKonta
{
    double SaldoWn = 0, SaldoMa = 0;       // of the period
    double SaldoPopWn = 0, SaldoPopMa = 0; // before the period
    double SaldoNarWn = 0, SaldoNarMa = 0; // cumulative
    double BoSaldoWn = 0, BoSaldoMa = 0;   // opening
};
using TSaldaKont = std::unordered_map<int32_t, TSaldaKonta>;
// Every account of the balances.
TSaldaKont SaldaKont(const TSaldaOkresu& Salda);

// An account assigned to a position, on side 'W' or 'M'.
struct TPrzypisanie
{
    int32_t IdPozycji = 0;
    int32_t IdKonta = 0;
    QChar Strona;
};

// Net result positions of a variant: the first minus the second (0: none).
struct TPozycjeWynikuRachunku
{
    int Plus = 0;
    int Minus = 0;
};
TPozycjeWynikuRachunku PozycjeWynikuRachunku(int Wariant);
// The kind label of a variant ("Porównawczy wersja 1" ...), empty outside 1..11.
QString RodzajRachunku(int Wariant);
// Variants 1 and 3 show costs and incomes as two lists.
bool DwieListyRachunku(int Wariant);

// The sums, on plain data. SumPrzypisania walks every assignment up from its
// position; PeriodStartsYear decides which side's opening balance counts.
void SumPrzypisaniaRachunku(TarrPozycjeRachunku& Pozycje, const std::vector<TPrzypisanie>& Przypisania,
                            const TSaldaKont& Salda, bool PeriodStartsYear);
// The formulas in ascending id order. Throws std::invalid_argument for a term
// that is not a whole number.
void EvaluatePolicz(TarrPozycjeRachunku& Pozycje);
// The three sums of one formula over the amounts as they are now.
TWynikFinansowy EvaluateFormula(const TarrPozycjeRachunku& Pozycje, const QString& Formula);

// Maps positions of a variant valid until 2015 to its successor (6 to 9, 5 to 10)
// by their numbers POZ.
class TRachunekWynKonwerter
{
public:
    struct Definicja
    {
        int Id = 0;
        int IdParent = -1;
        int Poz = 0;
        QString Typ;
    };
    struct Mapowanie
    {
        int ZrodloPoz = 0;
        int CelPoz = 0;
        int ZrodloWariant = 0;
        int CelWariant = 0;
    };

    TRachunekWynKonwerter();
    // Every row of R00022QZ of the location.
    void LoadDefinicje(db::Database& Db);
    void SetDefinicje(std::vector<Definicja> Definicje);
    // The id of the target variant's position for the position id; -1 when none.
    int MapPozycja(int Id, int CelWariant) const;
    // The target POZ of a source POZ; -1 when none.
    int MapPoz(int ZrodloWariant, int Poz, int CelWariant) const;

    std::vector<Definicja> DefinicjeRachunku;
    std::vector<Mapowanie> ListaMapowan;
};
// Previous year's variant Poprzedni may be read in this year's Biezacy (5→10, 6→9).
bool CanConvertRachunek(int Poprzedni, int Biezacy);

class TRachunekWyn
{
public:
    // Reads the variant and the stored period of the open year.
    TRachunekWyn();
    ~TRachunekWyn();

    // RACHWYNPODATK: empty means 1, a non-number 1.
    static int ReadWariant();
    int Wariant() const { return wariant_; }

    bool ShowMessages = true;
    TOkresZestawienia Okres;            // the period computed or shown
    TOkresZestawienia OkresZapamietany; // the stored statement's; DataOd invalid: none
    bool Zapamietany() const { return OkresZapamietany.DataOd.isValid(); }
    void IgnorujZapamietany() { OkresZapamietany = {}; }

    // The amounts: the stored ones, or computed from the balances (those of the
    // period computed first when none are given). False after a failure it told;
    // throws std::invalid_argument for a formula term that is not a number.
    bool Compute(TSaldaOkresuPtr Salda);
    bool KwotyObecne() const { return kwotyObecne_; }
    // The balances computed from; null for the stored statement.
    const TSaldaOkresuPtr& Salda() const { return salda_; }
    // What the assignments count twice or miss on the balances computed.
    const QStringList& Uwagi() const { return uwagi_; }
    const TarrPozycjeRachunku& Pozycje() const { return pozycje_; }
    // Amounts of a position id; zeros outside the array.
    TWynikFinansowy Kwoty(int Id) const;
    // Last year's stored end date when the previous column holds it.
    QDate PoprzedniKoniec() const { return poprzedniKoniec_; }

    // The net result of the variant in the parameter (see GetWynikFinansowy).
    TWynikFinansowy WynikFinansowy() const;

    // Stores the amounts in the definition rows and the period in the year
    // parameters, all or nothing. False after a failure (told).
    bool Zapamietaj();
    // Empties the stored amounts and period. False after a failure (told).
    bool Wyzeruj();

private:
    bool loadPozycje();
    void importPoprzedniRok();

    int wariant_ = 1;
    bool kwotyObecne_ = false;
    TSaldaOkresuPtr salda_;
    TarrPozycjeRachunku pozycje_;
    QDate poprzedniKoniec_;
    QStringList uwagi_;
};

// The rows of R00023QZ whose position belongs to the variant (by its TYP text).
int CountPrzypisaniaRachunku(db::Database& Db, const QString& WariantText);

// The engine part of ShowRachunekWyn: checks the assignments, takes the stored
// statement (unless IgnoreStored) or the period (through the dialog hook when
// AskPeriod), computes. Null after a refusal or failure (told) or a cancelled
// dialog.
// Salda, when given, are the period's balances already computed.
std::unique_ptr<TRachunekWyn> CreateRachunekWyn(const TOkresZestawienia& Okres, TSaldaOkresuPtr Salda,
                                                bool ShowMessages, bool IgnoreStored, bool AskPeriod);
// The net result of a computed statement (zeros for none); asks the variant
// parameter: empty or not a number gives "Trzeba określić w parametrach rodzaj
// użytego rachunku wyników." and zeros.
TWynikFinansowy GetWynikFinansowy(const TRachunekWyn* Rachunek);

// The period dialog of the statement, set by the windows: edits the period, false when cancelled.
std::function<bool(TOkresZestawienia&)>& RachunekWynPeriodDialog();
