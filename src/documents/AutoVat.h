// The document's VAT register against its postings: the register sums by
// category, the amounts posted on the VAT accounts of the year parameters, the
// automatic VAT posting that makes up the difference, the cost circle, and the
// VAT, net and cost-circle checks of the save. Everything reads the working set
// of the year data module (the posting cache, mdVAT and awcVATPoz); only
// AutoVat writes, and only into that working set.
#pragma once

#include "services/Services.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Dataset;
}

// The seven register categories of SumRejestrVat.
struct TSumyRejestruVat
{
    double SprzedazBiez = 0; // sale, this period
    double SprzedazNast = 0; // sale, later periods
    double ZakupBiez = 0;
    double ZakupNast = 0;
    double Powod[3] = {0, 0, 0}; // non-deductible purchase (kind 5) by reason 0, 1, 2
    double Sprzedaz() const;     // both periods
    double Zakup() const;
    double Nieodliczone() const; // the three reasons
    double Razem() const;        // all seven
};

// Over entries Vat and their rate rows VatPoz; Rodzaj 'N' net, 'V' VAT, 'B' both.
// Odliczenia: VATBEZODLICZEN is not "N" (kind-5 purchases go by reason).
TSumyRejestruVat SumRejestrVat(db::Dataset& Vat, db::Dataset& VatPoz, const QDate& DataKs, QChar Rodzaj,
                               bool Odliczenia);
// The same over the working set (DMDok->mdVAT, DMDok->awcVATPoz) and the year parameter.
TSumyRejestruVat SumRejestrVat(const QDate& DataKs, QChar Rodzaj);

// Amounts on the VAT parameter accounts and the counter accounts of the postings.
struct TSumyDekretowVat
{
    double Nalez = 0;      // credit of VATNALEZ
    double NalezNast = 0;  // credit of VATNALEZNAST
    double Nalicz = 0;     // debit of VATNALICZ
    double NaliczNast = 0; // debit of VATNALICZNAST
    double Inny = 0;       // debit of VAT_INNY, VAT_PALIWO, VAT_SAMOCHOD
    double Paliwo = 0;
    double Samochod = 0;
    QString KontoWnPrzeciw; // common debit account of postings with a VAT-flagged credit account
    QString KontoMaPrzeciw; // common credit account of postings with a VAT-flagged debit account
};
TSumyDekretowVat SumDekretyVat();

struct TSumyKontVat
{
    double Wn = 0; // postings whose debit account is VAT-flagged
    double Ma = 0; // … credit account, less those on NIEREJVATMA or under it
    bool Jest = false;
};
TSumyKontVat SumDekretyKontVat();

// Adds to Suma the postings whose account on Side ('W'/'M') matches Mask; true
// when one matched. An empty mask adds nothing.
bool SumDekretyNaKontach(const QString& Mask, QChar Side, bool Reset, double& Suma);

// Whether Konto is Param or lies under it (Param followed by "-").
bool KontoPodParametrem(const QString& Param, const QString& Konto);

// The accounts a VAT amount may be posted on: Param and those under it that are
// no settlement accounts, not blocked, single-balance and without sub-accounts.
using TKontoVat = services::KontoVat;
QList<TKontoVat> KontaVatDoWyboru(const QString& Param);
// "" (with the message shown) when Param has no usable account; the one
// candidate unasked; otherwise the dialog's choice.
QString ChooseKontoVat(const QString& Param, const QString& Sugerowane = QString());

// Posts into the working set what the register shows and the postings lack;
// true when the last posting it offered was made. Message collects the texts.
bool AutoVat(QString& Message, const QString& Opis, int TypRozr, const QString& KontoWn);

// The cost circle: debit of KRAGWYW against credit of KRAGZAM (and under it).
// False when either parameter is not set (sums 0).
bool KragSumy(double& Wn, double& Ma);

// The save's checks; "" when the document passes.
QString VatAmountCheck();
QString NetAmountCheck();
bool KragBalanceMismatch();
// Save step 12: the VAT-flagged postings against the register's nets.
bool VatNetsDiffer(const QDate& DataKs);
// Proposed nets of a VAT entry (Edit: the non-deductible amounts stay in).
void VatProposals(const QDate& DataKs, bool Edit, double& PropZakup, double& PropSprzedaz);
