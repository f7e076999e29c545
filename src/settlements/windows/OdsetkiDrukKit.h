// What the settlements statements (interest, ageing, exchange differences)
// print alike: the footer lines of their page sums ("Z przeniesienia : ",
// "Suma strony : ", "Razem : "; the sums carried by report::CarriedSums, rounded
// to 2 decimals and started from zero at every run of the report); the filter's
// lines of the header; and the rows of a list handed to the report one by one.
#pragma once

#include "ledger/windows/LedgerWindowKit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct TfltRozrach;

// The three lines of sums at Top of the footer: one column at each x with its
// width; texts by Format (an empty Format prints the amount by the totals' mask).
void AddSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                   const QList<double>& X, const QList<double>& W, double CaptionX, double Top,
                   const std::function<QString(int column, double value)>& Format = {});
// Hooks the sums to the report's runs and pages and puts the page lines under them.
void HookSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                    double LinesTop);

// The filter's lines of a settlements statement's header from y on: "Na koncie:"
// with the account and its name (the contractor without an account), and the
// booking and due date ranges; y moves below them.
void AddFiltrRozrachHeader(ledgerkit::TRepFrame& Frame, const TfltRozrach& Filtr);
// "wszystkie", or "od …"/"od dowolnej" + " do …"/" do dowolnej".
QString ZakresDat(bool Wszystkie, const QDate& Od, const QDate& Do);
// "dd/mm/yyyy" with '/' printed as the program's date separator: "31-03-2024".
QString DataUkosnik(const QDate& Date);

// A report over Count rows: the detail prints once per row, Row(i) tells the
// bands which one is current.
void WalkRows(report::Report& Report, int Count, const std::shared_ptr<int>& Row);
