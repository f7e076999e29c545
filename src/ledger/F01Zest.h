// The F-01 statement of a range of whole months: the turnover-and-balance list
// into "SALDAF01", the balance sheet and the profit and loss statement on it, the
// VAT-7 declarations of the months, then every position's formula evaluated in
// three passes (F01.h). The statements are released before the result goes to
// the window; what the evaluation could not compute is in the error lines.
#pragma once

#include "ledger/F01.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct TZestF01
{
    QDate DataOd, DataDo;
    bool TylkoZaksiegowane = false;
    TF01Okres Okres;
    int WersjaTB = 0;
    int WariantRW = 1;
    bool WariantNieczytelny = false; // RACHWYNPODATK was not a number
    std::array<double, kF01MaxId + 1> Wartosci{};
    QStringList Bledy;
    std::vector<TF01Pozycja> Pozycje;
};

// "Nie można odczytać parametru określającego wybrany Rachunek Zysków i Strat …"
QString F01WariantNieczytelnyText();
// "Nie można obliczyć Zestawienia Obrotów i Sald."
QString F01BrakZestawieniaText();

// Computes the statement for the open firm and year. False when the turnover
// list could not be computed (nothing else is done then).
bool ComputeZestF01(TZestF01& Zest);
