// Kinds of purchase and sale of VAT register entries (RODZAJ of R00030QZ) and
// their translation to and from the taxation-kind numbers of the document
// exchange with the SQL edition. Kind k is the k-th name of its list; the
// VAT-7 computations, the printouts and the exchange read kinds by number.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Purchase kinds of entries whose VAT date is on or after 1 May 2004 (1..9).
const QStringList& RodzajeZakupu();
// Purchase kinds of entries dated before 1 May 2004 (1..5).
const QStringList& RodzajeZakupuOld();
// Sale kinds (1..24); sales dated before 1 May 2004 have no kind (0).
const QStringList& RodzajeSprzedazy();
// The order in which the entry editor offers the sale kinds: the two
// corrections of domestic supplies follow kind 1.
const QList<int>& KolejnoscRodzajowSprzedazy();

// The first VAT date of the kinds of 1 May 2004.
QDate RodzajeVatOd();

// The kind's name for a side ("Z" purchase, "S" sale) and VAT date: purchase
// kinds 1..9 from 1 May 2004, old purchase kinds 1..5 before it, sale kinds
// 1..24 from 1 May 2004; "" otherwise (and for an invalid date).
QString NazwaRodzajuVat(QChar side, int rodzaj, const QDate& dataVat);

// Input-tax corrections: purchase kinds 6, 7, 8, 9.
bool IsKorektaZakupu(int rodzaj);
// Sales that may be recorded at the rate NP: 8, 9, 10, 11, 14, 21, 22.
bool IsSprzedazNiepodlegajaca(int rodzaj);

// Kind -> exchange number. A purchase kind without a number is a programming
// error: std::logic_error with the Polish text naming the kind.
int RodzajZakupuToExportNo(int rodzaj);
int RodzajSprzedazyToExportNo(int rodzaj); // unknown kinds give 0
// Exchange number -> kind; unknown numbers give the most common kind.
int ExportNoToRodzajSprzedazy(int exportNo); // unknown: 1
int ExportNoToRodzajZakupu(int exportNo);    // unknown: 2
