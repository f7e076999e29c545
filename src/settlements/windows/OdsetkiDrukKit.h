// What the settlements statements (interest, ageing, exchange differences)
// print alike: sums per column carried from page to page ("Z przeniesienia : ",
// "Suma strony : ", "Razem : "), each running sum rounded to 2 decimals and
// started from zero at every run of the report; the filter's lines of the header;
// and the rows of a list handed to the report one by one.
#pragma once

#include "ledger/windows/LedgerWindowKit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct TfltRozrach;

class TSumyKolumn
{
public:
    explicit TSumyKolumn(int Columns) : page_(Columns, 0.0), carried_(Columns, 0.0) {}
    void StartRun();
    void Add(int Column, double Amount);
    void EndPage(); // the page's sums join the carried ones
    double Page(int Column) const { return page_.value(Column); }
    double Carried(int Column) const { return carried_.value(Column); }
    double Total(int Column) const;
    // The caption of the page's position in the printout (first, last…).
    QString PageCaption();
    bool FirstPage = true;
    bool LastPage = false;

private:
    QList<double> page_, carried_;
};

// The three lines of sums at Top of the footer: one column at each x with its
// width; texts by Format (an empty Format prints the amount by the totals' mask).
void AddSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<TSumyKolumn>& Sums,
                   const QList<double>& X, const QList<double>& W, double CaptionX, double Top,
                   const std::function<QString(int column, double value)>& Format = {});
// Hooks the sums to the report's runs and pages and puts the page lines under them.
void HookSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<TSumyKolumn>& Sums, double LinesTop);

// The filter's lines of a settlements statement's header from y on: "Na koncie:"
// with the account and its name (the contractor without an account), and the
// booking and due date ranges; y moves below them.
void AddFiltrRozrachHeader(ledgerkit::TRepFrame& Frame, const TfltRozrach& Filtr);
// "wszystkie", or "od …"/"od dowolnej" + " do …"/" do dowolnej".
QString ZakresDat(bool Wszystkie, const QDate& Od, const QDate& Do);
// "dd/mm/yyyy".
QString DataUkosnik(const QDate& Date);

// A report over Count rows: the detail prints once per row, Row(i) tells the
// bands which one is current.
void WalkRows(report::Report& Report, int Count, const std::shared_ptr<int>& Row);
