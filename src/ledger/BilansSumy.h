// What the financial statements compute, as their readers take it: the period
// of a statement, the amounts of every balance-sheet position and of every
// profit-and-loss position (by position id: the period, the previous column and
// the cumulative amount), and the net financial result. The balance sheet
// (Bilans.h) and the profit and loss statement (RachunekWyn.h) fill them; the
// windows, the printouts, the F-01 and the electronic financial statement read
// them. Plain data only, so any reader can include it.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

// The period of a statement: first and last day, only posted documents.
struct TOkresZestawienia
{
    QDate DataOd;
    QDate DataDo;
    bool TylkoZaksiegowane = false;
    bool operator==(const TOkresZestawienia&) const = default;
};

// One balance-sheet position (index = position id of R00003QZ). An id without a
// row keeps IdParent -1 and zero amounts.
struct TSumaBil
{
    int32_t IdParent = -1;
    QChar Typ;           // 'A' assets, any other letter liabilities
    double KwotaOkr = 0; // the period
    double KwotaPop = 0; // before the period (with the opening balance)
    double KwotaNar = 0; // cumulative to the period's end
    int32_t Wersja = 0;  // the layout version of the position
    bool Exists = false; // a row of R00003QZ has this id
};
using TarrSumyBil = std::vector<TSumaBil>;

// One profit-and-loss position (index = position id of R00022QZ, all variants).
struct TPozycjaRachunku
{
    int32_t IdParent = -1;
    int32_t ZnakWn = 0;
    int32_t ZnakMa = 0;
    QString Policz; // the formula, empty for a summed position
    double KwotaOkr = 0;
    double KwotaPop = 0;
    double KwotaNar = 0;
    bool Exists = false;
};
using TarrPozycjeRachunku = std::vector<TPozycjaRachunku>;

// The net financial result of a profit-and-loss statement, column by column.
struct TWynikFinansowy
{
    double KwotaOkr = 0;
    double KwotaPop = 0;
    double KwotaNar = 0;
    bool operator==(const TWynikFinansowy&) const = default;
};

// The six totals of the balance sheet ("Suma bilansowa:"): the root positions of
// the version in force, per side.
struct TSumaBilansowa
{
    double AktywaPop = 0, AktywaOkr = 0, AktywaNar = 0;
    double PasywaPop = 0, PasywaOkr = 0, PasywaNar = 0;
};
