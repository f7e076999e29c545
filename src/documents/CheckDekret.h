// The check of one posting against the chart of accounts, without a window: the
// posting editor, the automatic postings and the imports call it and show its
// message themselves. Also the posting currency rule and the account record both
// read, so that the editor shows exactly what the check will judge.
#pragma once

#include "accounts/KontoUpdate.h"

#include <QString>

// Message empty and no flag set when the posting is valid.
void CheckDekret(const QString& KontoWn, const QString& KontoMa, double Kwota, double KwotaWal,
                 QString& Message, bool& ErrorWn, bool& ErrorMa, bool& ErrorKwota);
// The posting currency of two accounts' currency codes ("" for a missing account).
QString DekretWaluta(const QString& WalutaWn, const QString& WalutaMa);

// The account of that exact number into Konto; false (Konto emptied) when there
// is none or Numer is empty. Throws db::Error when no year is open.
bool ReadDekretKonto(const QString& Numer, TKontoRec& Konto);
// Whether the chart holds an account numbered Numer + "-" + anything.
bool KontoMaPodrzedne(const QString& Numer);
