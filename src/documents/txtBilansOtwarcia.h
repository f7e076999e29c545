// The opening balance for a character printer: the same rows and carried totals
// of the top-level accounts as the page printout, laid out in a 130-character
// band. The user's text-printer settings are put on the report by the window,
// through the ledger's slot, before the preview.
#pragma once

#include "platform/report/CarriedSums.h"
#include "platform/report/TextReport.h"

namespace db {
class Dataset;
}

class TfrmTxtBO
{
public:
    // Accounts: NUMER, NAZWA, IDPARENT, WALUTA, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA.
    explicit TfrmTxtBO(db::Dataset& Accounts);
    TfrmTxtBO(const TfrmTxtBO&) = delete;
    TfrmTxtBO& operator=(const TfrmTxtBO&) = delete;

    report::TextReport Report;
    // The header values: firm, its address (postal code + city, a line break,
    // "ul. " + street + house) and the year.
    void SetNaglowek(const QString& Firma, const QString& Adres, const QString& Rok);
    // The address as the header prints it.
    static QString Adres(const QString& Kod, const QString& Miasto, const QString& Ulica, const QString& Dom);

    // The top-level accounts' sums: Wn, Ma in złoty, Wn, Ma in currency.
    report::CarriedSums SumyStron{4};

private:
    db::Dataset& accounts_;
    report::TextLabel* firma_;
    report::TextLabel* adres_;
    report::TextLabel* rok_;
};
