// The VAT rates every new fiscal year starts with: the fixed ids by which the
// entry rules, printouts and declarations recognise rates, each in the rate list
// of the date it was introduced.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

struct PredefinedVatRate
{
    int id;
    QString nazwa; // as printed, at most 5 characters (the rate editor's limit)
    double wartosc;
    QString czyPokaz; // "T": a new VAT entry gets a zero row for it
    QDate dataWprowadzenia;
};

// Ids 1–6 (until 30.04.2004) and 101–114, in the order of their ids.
const QList<PredefinedVatRate>& PredefinedVatRates();
