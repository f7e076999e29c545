// The dialogs of the financial statements: the period of the balance sheet and
// of the profit and loss statement, their options (summing for the period or
// cumulatively, the full or the short printout), and the accounts of a position
// with their turnovers and balances. Choices are kept per user, firm and year
// and stored only when confirmed.
#pragma once

#include "ledger/BilansSumy.h"

#include <QList>
#include <QString>

namespace db {
class Dataset;
}

// "Dane do Tabeli Bilansu" / "Dane do Rachunku Zysków i Strat": true when confirmed;
// the dates are clamped to the fiscal year.
bool ExecuteFiltrBilansTab(TOkresZestawienia& Okres);
bool ExecuteFiltrRachunekWyn(TOkresZestawienia& Okres);

// Summing 'O' (the period) or 'N' (cumulative); printout 'P' (full) or 'S' (short).
void ReadBilansTabOptions(QChar& Sumowanie, QChar& Wydruk);
void ExecuteBilansTabOptions(QChar& Sumowanie, QChar& Wydruk);
// Without showing the dialog the stored choice is read.
void ExecuteRachWynOpc(QChar& Sumowanie, bool Show);

// "Obroty i salda pozycji w zestawieniu": the accounts of the work table with
// their turnovers and balances of the period ('O') or cumulative.
// The accounts assigned to the current position of a statement's list (ID, NAZWA):
// Assignments is R00002QZ by IDBILANS or R00023QZ by IDRW.
class TSaldaOkresu;

enum class TPrzypisaniaPozycji { Bilans, RachunekWyn };
void ShowSkladoweBiezacejPozycji(const TSaldaOkresu& Salda, TPrzypisaniaPozycji Assignments,
                                 db::Dataset& Pozycje, QChar Sumowanie);
void ShowSkladowePozycji(const TSaldaOkresu& Salda, const QList<int>& Konta, QChar Sumowanie,
                         const QString& Tytul);
