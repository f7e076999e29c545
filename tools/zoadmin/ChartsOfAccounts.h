// The two charts of accounts shipped with the suite, from which a new fiscal year
// may start: "W0", the synthetic accounts of a Polish chart with costs by kind
// (groups 0–8), and "W1", the same with cost centres (groups 5 and 6) and
// analytic sub-accounts for double cost recording.
#pragma once

#include <QList>
#include <QString>

struct ChartAccount
{
    QString numer; // "201" or "201-1"; the parent is the number before the last '-'
    QString nazwa;
    QChar rodzaj; // B bilansowe, R rozrachunkowe, W wynikowe, P pozabilansowe
    QChar typ;    // D dwusaldowe, J jednosaldowe
};

// The accounts of chart 0 or 1, parents before their sub-accounts.
const QList<ChartAccount>& ChartOfAccounts(int templateNumber);
