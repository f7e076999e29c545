// The payroll module's routine of the export engine (module 5). For each
// template of the run's posting scheme, the marked payroll data are summed by
// year, month and the template's dimensions (departments, tax offices,
// employees), or taken row by row, and every result becomes one posting row:
// accounts from the template's masks filled with the analytic numbers of the
// department, tax office and employee, the amount of the template's amount kind,
// the date by the run's rule for that kind of list. Full-time lists and
// civil-law contracts are two parts of one run. A payroll row, contract or bill is
// marked booked only after every document its rows went into was saved.
#pragma once

#include <QDate>
#include <QString>

class TEksport;

// The mask of the payroll lists' numbers in the module's firm.ini of the firm's
// folder (section FIRMA, key "szListaPodstawowa.Caption"); the module's default
// "&&/@@/ofp/$$/p" when the file or the key is missing.
QString MaskaNumeruListYW(const QString& FolderFirmy);
// A list's number: "&" the department number (kept whole), "@" the month, "$"
// the year; shorter values padded with "0", longer ones keep their last digits.
QString NumerListyYW(const QString& Maska, int Dzial, int Miesiac, int Rok);
// An account from a template's mask: "$" the department's analytic number (kept
// whole), "&" the tax office's, "#" the employee's.
QString KontoYW(const QString& Maska, qint64 Dzial, qint64 Urzad, qint64 Pracownik);
// The booking date of a list by its rule: 0 first day of the list's month, 1 its
// last day, 2 Data (the issue date of a full-time list, the bill's date of a
// contract) or the month's first day when Data is not valid, 3 Podana. An invalid
// year or month gives today.
QDate DataListyYW(int Regula, int Rok, int Miesiac, const QDate& Data, const QDate& Podana);
// The settlement wishes of a payroll posting by the template's rule: 1 none on
// the Wn side, 2 none on the Ma side, 3 none on a side whose account is of the
// "2" group (longer than one character), 0 both wished.
void RozliczeniaYW(int TypRozrach, const QString& KontoWn, const QString& KontoMa, bool& RozlWn, bool& RozlMa);

// The routine; false when the tax offices or the employees cannot be read or the
// rows cannot be saved.
bool ExportYW(TEksport& E, int SchemeId);
