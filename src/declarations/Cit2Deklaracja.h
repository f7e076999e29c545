// The CIT-2 advance declaration (form version 17) and its CIT-2/O annex
// (version 3), computed from the books and from the previous month's
// declaration. The computation is kept apart from the window: the header checks
// of the period, the revenue and costs read from the turnover-and-balance list
// over the tax profit-and-loss assignments and the account groups, and the
// positions derived from them, carried over and capped by the annex. The window
// feeds it the rows it edits and writes back what it returns.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace db {
class Connection;
class Database;
} // namespace db

// The amount positions of one CIT-2 declaration and its annex, by number (index
// = position; the text and date positions stay in the rows).
struct TCit2Kwoty
{
    std::array<double, 57> D{}; // CIT-2
    std::array<double, 45> O{}; // CIT-2/O
};

// The derived positions (B steps). Previous: the previous declaration of the
// fiscal year, none for the first. Carry takes the carried positions from it
// (a new declaration); Header takes the advances due for the earlier months
// (POZ_41). Derive always runs.
void Cit2ObliczPozycje(TCit2Kwoty& K, const TCit2Kwoty* Previous, bool Header, bool Carry);

// The period of a declaration (header steps 1 to 4). An unset date is filled;
// on success Rok and Miesiac are those of Poz5. Error: the text and the edit
// ("POZ_4" or "POZ_5") to focus; the dates are then left as they were checked.
struct TCit2Okres
{
    QDate Poz4, Poz5;
    int Rok = 0, Miesiac = 0;
    QString Error;
    QString Field;
};
TCit2Okres Cit2UstalOkres(QDate Poz4, QDate Poz5, int Rok, int Miesiac, const QDate& PoczRoku,
                          const QDate& KoniecRoku, const std::optional<QDate>& PoprzedniPoz5);

// The declaration covers an unusual period (saving asks first): POZ_4 is not the
// fiscal year's start, or POZ_5 is neither the last day of the declaration's
// month nor the fiscal year's end.
bool Cit2NiestandardowyOkres(const QDate& Poz4, const QDate& Poz5, int Rok, int Miesiac,
                             const QDate& PoczRoku, const QDate& KoniecRoku);

// "Deklaracja została sporządzona za niestandardowy okres. ..."
QString Cit2NiestandardowyOkresPytanie();

struct TSaldaZestawienia;

// Revenue (POZ_19) and costs (POZ_21) from the period's balances
// (cumulative closing balances) over the tax variant's assignments and the
// account groups of the year parameters read from Rok (the year location).
struct TCit2PrzychodyKoszty
{
    double Przychody = 0;
    double Koszty = 0;
};
TCit2PrzychodyKoszty Cit2PrzychodyKoszty(db::Database& Rok, const TSaldaZestawienia& Salda);

// Whether an assignment of the P&L definition position takes part in the CIT-2
// revenue or costs under the tax variant.
bool Cit2PozycjaWariantu(int Wariant, int IdRw);

// The CIT-2 list's next period: the fiscal year's first month for an empty
// list, else the month after the last row. Error text when the year is full
// (as many rows as it has months).
struct TOkresDeklaracji
{
    int Rok = 0, Miesiac = 0;
    QString Error;
};
TOkresDeklaracji Cit2NowyOkres(int LiczbaDeklaracji, int OstatniRok, int OstatniMiesiac,
                               const QDate& PoczRoku, const QDate& KoniecRoku);

// Deletes the CIT-2 declaration of a period from every CIT-2 table of Rok (all
// form versions and annexes) in one transaction. Refuses (false, nothing
// deleted) any period but the newest stored one.
bool Cit2DeleteDeklaracja(db::Database& Rok, int RokId, int MiesiacId);

// What prints a stored CIT-2 row: the tables of the declaration and its annex,
// the print library's form sets and the declaration field whose positive value
// makes the annex print. F: the year of the fiscal year's start, Y: the row's
// year. DeklaracjaSet 0: the row cannot be printed (a year of 2000 or before).
struct TCit2Wydruk
{
    QString Tabela, TabelaZalacznika;
    int DeklaracjaSet = 0, ZalacznikSet = 0;
    QString PoleZalacznika;
};
TCit2Wydruk Cit2Wydruk(int F, int Y);
