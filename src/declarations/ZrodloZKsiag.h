// The income and costs of an income source whose books this program keeps (the
// source's NUMERWSYSTEMIE names the firm): the turnover-and-balance list of that
// firm for the period, over the firm's tax profit-and-loss assignments, less the
// account groups of its year parameters. The PIT declarations call it for every
// such source; the pieces it reads with (the balances, the assignments, the
// groups, the year parameters) serve the CIT-2 computation as well.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

namespace db {
class Database;
} // namespace db
class TSaldaOkresu;

// One account's balances of the period, as the declarations read them.
struct TSaldoZestawienia
{
    QString Numer;
    double SaldoWn = 0, SaldoMa = 0;       // the period's closing balances
    double SaldoNarWn = 0, SaldoNarMa = 0; // cumulative from the year's start
};

struct TSaldaZestawienia
{
    std::unordered_map<int, TSaldoZestawienia> Konta;
    std::unordered_map<QString, int> Numery;
    const TSaldoZestawienia* byId(int Id) const;
    const TSaldoZestawienia* byNumer(const QString& Numer) const;
};
TSaldaZestawienia SaldaZestawienia(const TSaldaOkresu& Salda);

// An account assignment of the profit-and-loss definition with its position's sign.
struct TPrzypisanieKonta
{
    int IdRw = 0;
    int IdParent = -1;
    int IdKonto = 0;
    QChar Strona; // 'W' or 'M'
    int ZnakMa = 0;
};
// The assignments of the tax variant (positions of R00022QZ of that TYP), both signs.
std::vector<TPrzypisanieKonta> ReadPrzypisaniaPodatkowe(db::Database& Rok, int Wariant);
// The positions of the standard definitions that never enter tax income or costs.
bool IsPozycjaPominieta(int IdRw);
// A year parameter of R00017QZ ("" when missing).
QString ReadParametrRoku(db::Database& Rok, const QString& Name);
// The member numbers of the account group with the code (none for an empty code).
QStringList ReadGrupaKont(db::Database& Rok, const QString& Kod);

// The source's amounts from the books of firm FirmNumber over DateFrom to
// DateTo, from the balances of that period. The list's connections to
// that firm's year ("ssnRokSalda") are closed again before it returns; the
// logged-in firm's own connections are not touched. Ok false: the list could not
// be computed (its own message was told, then this routine's), the amounts are 0.
struct TZrodloZKsiag
{
    bool Ok = false;
    double Przychody = 0;
    double Koszty = 0;
};
TZrodloZKsiag ComputeSourceFromBooks(int FirmNumber, const QDate& DateFrom, const QDate& DateTo);

// The sums of steps 4 to 7 from balances already read (no database of the list).
TZrodloZKsiag SumSourceFromBooks(const TSaldaZestawienia& Salda,
                                 const std::vector<TPrzypisanieKonta>& Przypisania,
                                 const QStringList& GrupaKup, const QStringList& GrupaPrzych);
