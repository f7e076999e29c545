// The engines of the entries of an account set: a mask of account numbers and/or
// an account group (the group window), and a series of accounts by number range,
// group and kind (the series window). Every value the user gives reaches the
// queries as a bound parameter.
#pragma once

#include "ledger/ZapisyKonta.h"

#include <QStringList>

// ---- entries of a mask or group

// A mask without "*" and "?" naming an account that has sub-accounts becomes the
// account's family mask: "201" → "201-*". Any other mask stays.
QString RozszerzMaskeKont(const QString& Maska);

// The account numbers of the group that exist in the chart, sorted.
QStringList KontaGrupy(int GrupaId);

struct TZapisyGrupyArgs
{
    QString Maska;
    int GrupaId = 0;
    QString Waluta = QStringLiteral("PLN");
    QDate DataOd, DataDo;
    bool TylkoZaks = false;
};

// The postings of the set booked up to DataDo (from the year's start): either side
// like the mask, either side in the group, in the currency when it is not PLN,
// only posted documents when asked. Prepared, not opened.
void PrepareZapisyGrupy(db::Query& Query, const TZapisyGrupyArgs& Args);

// The opening balance over the accounts like the mask (in the currency when it is
// not PLN), netted; zero unless Approved. A group alone matches no account.
TBilansOtwarcia ReadBilansOtwarciaGrupy(const TZapisyGrupyArgs& Args, bool Approved);

// A side's account belongs to the set: matches the mask (when there is one) or is
// in the group's list (when there is one).
bool KontoWZbiorze(const QString& Konto, const QString& Maska, const QStringList& KontaGrupy);

// The side filter of the group window: ' ' passes every row; 'W' ('M') passes a
// row whose Wn (Ma) account is in the group's list when there is a group, else
// matches the mask.
bool StronaGrupyPasses(QChar Strona, const QString& Maska, const QStringList& KontaGrupy,
                       const db::Dataset& Postings);

// ---- series of accounts

struct TZapisySeriaArgs
{
    QString KontoOd, KontoDo;
    int GrupaId = 0;
    QChar Rodzaj = u'W'; // "W" all, "S" synthetic, "A" leaves
    QDate DataOd, DataDo;
    bool TylkoZaks = false;
};

// The accounts of the series in number order. Prepared, not opened.
void PrepareKontaSerii(db::Query& Query, const TZapisySeriaArgs& Args);

// Every posting of the year booked up to DataDo (only posted documents when
// asked), for the record filter of the current account.
void PrepareZapisySerii(db::Query& Query, const QDate& DataDo, bool TylkoZaks);

// The entries of account n: a side equal to n or below it; for a number too long
// to have sub-accounts (over the field's 20 characters less 2), equal only.
bool ZapisKontaSerii(const QString& Konto, const db::Dataset& Postings);
