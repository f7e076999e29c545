// The check of one posting against the chart of accounts, without a window: the
// posting editor, the automatic postings and the imports call it and show its
// message themselves. Also the posting currency rule.
#pragma once

#include <QString>

// Message empty and no flag set when the posting is valid.
void CheckDekret(const QString& KontoWn, const QString& KontoMa, double Kwota, double KwotaWal,
                 QString& Message, bool& ErrorWn, bool& ErrorMa, bool& ErrorKwota);
// The posting currency of two accounts' currency codes ("" for a missing account).
QString DekretWaluta(const QString& WalutaWn, const QString& WalutaMa);
