// The balance of one account as the document editor shows it: the opening
// balance (when it has been approved), the stored turnovers of the year without
// the edited document, and the edited document's postings as they stand now,
// so that each of its postings counts once, in its edited state.
#pragma once

#include <QString>

namespace db {
class Dataset;
}

struct TSaldoKontaRec
{
    QString Konto;
    bool Walutowe = false;
    QString KodWal;
    bool BilansOtw = false;
    double BoWn = 0, BoMa = 0, BoWalWn = 0, BoWalMa = 0;
    double ObrWn = 0, ObrMa = 0, ObrWalWn = 0, ObrWalMa = 0;
};

// False when the account is not in the chart. Zapisy: the edited document's
// postings (IdDok); its current row is kept. Throws db::Error.
bool ComputeSaldoKonta(const QString& Konto, int IdDok, db::Dataset& Zapisy, TSaldoKontaRec& Rec);

// Wn and Ma less the smaller of the two: one side holds the balance, the other 0.
void NetSaldo(double Wn, double Ma, double& SaldoWn, double& SaldoMa);
