// The F-01 statistical statement: its positions (R00035QZ) with the formulas the
// user keeps for them, the formula language (the expression parser with the
// functions MIN, MAX, ZAOKR, POZ, SALDO, OBROTY, VAT7, TB, RW), the check the
// formula editor applies before saving, the two built-in sets of default
// formulas and the evaluation of every position for a range of months.
//
// The evaluation reads plain data (TF01Dane): the turnover-and-balance rows of
// the range, the VAT-7 declarations of its months, and the balance sheet and the
// profit and loss statement through two callbacks, so that it runs in tests on
// hand-made figures; the loaders below fill it from the books.
#pragma once

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}
struct rParam;

// Position ids run from 1 to this.
constexpr int kF01MaxId = 176;

// Codes of the F-01 functions, next to the parser's own (MEParser.h).
enum : int32_t {
    F01_ERR_VAT7 = 13000,  // VAT7: no numeric field of that position
    F01_ERR_TB = 13001,    // TB: not exactly one balance-sheet position
    F01_ERR_RW = 13002,    // RW: not exactly one profit and loss position
    F01_ERR_SIDE = 13003,  // side other than 'WN', 'MA'
    F01_ERR_PERIOD = 13004 // period other than 'N', 'O', 'P'
};

// The parser's function list of the F-01 formulas.
const QStringList& F01Functions();
// The formula editor's message of a code; empty for a code it does not know.
QString F01ErrorMessage(int32_t Code);

// One row of R00035QZ.
struct TF01Pozycja
{
    int32_t Id = 0;
    std::optional<int32_t> Numer; // none for a heading, which takes no formula
    QString Nazwa;
    QString Formula;
    QString Typ;
};

// What the formula check found. Ok with Code 0; an empty formula is neither Ok
// nor has a code (nothing is told, nothing saved).
struct TF01Check
{
    bool Ok = false;
    int32_t Code = 0;
    int32_t Pos = 0; // 0-based character of the formula at fault
};
// The editor's check: parses, then calculates once with every F-01 function only
// checking its arguments and giving 1.
TF01Check CheckF01Formula(const QString& Formula);

// ---- default formulas ----------------------------------------------------------------

// The formulas by position id of the comparative (6) and the calculation (5)
// profit and loss variant; empty for any other variant.
QMap<int32_t, QString> F01DefaultFormulas(int Wariant);
// "RACHWYNPODATK" as an integer, 1 when it is not a number.
int F01WariantDomyslnych(const QString& Param);
// Every row of R00035QZ takes the set's formula or none, in one transaction.
void WriteF01Formulas(db::Database& Rok, const QMap<int32_t, QString>& Formulas);

// ---- evaluation -----------------------------------------------------------------------

// One account of the turnover-and-balance list ("SALDAF01"), every level.
struct TF01Konto
{
    QString Numer;
    double SaldoWn = 0, SaldoMa = 0;
    double SaldoNarWn = 0, SaldoNarMa = 0;
    double SaldoPopWn = 0, SaldoPopMa = 0;
    double ObrotyWn = 0, ObrotyMa = 0;
    double ObrotyNarWn = 0, ObrotyNarMa = 0;
};

// The cumulative, period and previous amount of a statement position.
struct TF01Kwoty
{
    double Nar = 0, Okr = 0, Pop = 0;
};

// The declarations of one VAT-7 table over the range.
struct TF01Vat7Tabela
{
    QString Tabela;
    QSet<QString> PolaLiczbowe; // upper-case names of its numeric fields
    std::vector<QHash<QString, double>> Wiersze;
};

struct TF01Dane
{
    std::vector<TF01Konto> Konta; // NUMER order
    // Index 0: VAT7 without a version (F00005QZ); 1..7 the form versions.
    std::array<TF01Vat7Tabela, 8> Vat7;
    // The number of balance-sheet positions of the version with that LP, and the
    // amounts of the one found; empty: no balance sheet (TB gives 0).
    std::function<int(int32_t Lp, TF01Kwoty& Out)> Bilans;
    // The same over the profit and loss rows of the variant by POZ; empty: no
    // statement (RW gives 0).
    std::function<int(int32_t Poz, TF01Kwoty& Out)> Rachunek;
};

// The VAT-7 tables by the version argument (index 0: none).
const std::array<const char*, 8>& F01Vat7Tabele();

// The three-pass evaluation of every position.
class TF01Obliczenie
{
public:
    explicit TF01Obliczenie(const TF01Dane& Dane) : dane_(Dane) { Wartosci.fill(0); }

    // Pass 1 every formula without POZ, passes 2 (forward) and 3 (backward) those
    // with it; a success stores the value rounded to one decimal.
    void Oblicz(const std::vector<TF01Pozycja>& Pozycje);

    // Index = position id (0 unused).
    std::array<double, kF01MaxId + 1> Wartosci;
    // Lines of the error report (codes 13000 to 13002), appended.
    QStringList Bledy;

    // The function event of the evaluation (public for the tests of each function).
    void GetFunction(const QString& Name, const std::vector<rParam>& Par, int32_t ParCount, int32_t& Err,
                     long double& Result) const;

private:
    const TF01Dane& dane_;
};

// The report year and quarter of a range: the same calendar year gives that
// year, and 1..4 for a range from January to the end of March, June, September
// or December (else 0); two calendar years give 0 and 0.
struct TF01Okres
{
    int RokRaportu = 0;
    int Kwartal = 0;
};
TF01Okres F01Okres(const QDate& Od, const QDate& Do);

// "Dla wybranego zakresu dat brakuje deklaracji VAT-7."
QString F01BrakDeklaracjiText();

// ---- loaders ------------------------------------------------------------------------

std::vector<TF01Pozycja> LoadF01Pozycje(db::Database& Rok);
// The accounts of the period's balances in NUMER order.
class TSaldaOkresu;
std::vector<TF01Konto> F01Konta(const TSaldaOkresu& Salda);
// Reads the eight VAT-7 tables of the firm location for the months of the range;
// returns how many declaration rows they hold together.
int LoadF01Vat7(db::Database& Firm, const QDate& Od, const QDate& Do, TF01Dane& Dane);
