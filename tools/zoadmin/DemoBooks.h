// The demo firm's books: a small trading firm whose year a newcomer can work in
// at once. Its chart follows the usual Polish chart of such a firm, with the
// receivables (201) and payables (202) kept on analytic accounts of the
// contractors dictionary, the input and output VAT accounts (221, 222) named in
// the year parameters, and the net-amount VAT flag on the purchase and sales
// accounts; its journals carry valid numbering rules and document kinds; and its
// documents (purchase and sales invoices with their VAT entries, bank
// statements, cash receipts and payments, a general journal entry) are made and
// posted by the program's own routines on the program's own data modules, so
// the demo holds nothing the document editor would refuse.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One account of the demo chart: RODZAJ "B", "W", "R"; TYP "J"/"D"; VAT "T"
// when net amounts of VAT purchases or sales are posted on it.
struct DemoAccount
{
    QString numer;
    QString nazwa;
    QString rodzaj;
    QString typ;
    QString vat;
};
const QList<DemoAccount>& DemoChart();

// The parents whose analytic accounts are made from the contractors dictionary.
const QStringList& DemoKontrahentParents();

struct DemoKontrahent
{
    int numer = 0;
    QString nazwaSkrocona;
    QString nazwaPelna;
    QString nip;
    QString ulica;
    QString dom;
    QString kod;
    QString miejscowosc;
    bool odbiorca = false;
    bool dostawca = false;
};
const QList<DemoKontrahent>& DemoKontrahenci();

// The identity the demo's books are written under.
struct DemoBooksUser
{
    QString login;
    QString name;
    int id = 0; // the user's ID, kept on the rows that name who saved them
};

// The demo firm's owners for the income-tax declarations: each holds a share of
// the firm's books, an income source of this program, for the whole demo year.
struct DemoUdzialowiec
{
    int numer = 0;
    QString nazwisko;
    QString imie;
    QString nip;
    QString pesel;
    QDate dataUrodzenia;
    QString miejsceUrodzenia;
    QString wojewodztwo;
    QString powiat;
    QString gmina;
    QString ulica;
    QString dom;
    QString lokal;
    QString kod;
    QString miejscowosc;
    int deklaracja = 0; // 0 PIT-5 (the tax scale), 1 PIT-5L (the flat rate)
    double udzial = 0;  // per cent of the firm's books
};
const QList<DemoUdzialowiec>& DemoUdzialowcy();

// The demo firm as the owners' income source.
struct DemoZrodlo
{
    QString nazwa;
    QString miejsce;
    QString nip;
    QString regon;
};
const DemoZrodlo& DemoFirmaZrodlo();

// Opens the firm and its year rok of the suite at root on the program's data
// modules (in this process, which must hold none; they are gone again on return)
// and writes the chart, the contractors with their analytic accounts, the VAT
// parameters and register names, the journals and the year's documents, posting
// some of them; and in the global location the firm's books as an income source
// with the owners' shares in it for the year, and the year's income-tax scale. Throws AdminError with the first refusal of the program's
// rules; what was written stays (the caller removes the suite).
void FillDemoBooks(const QString& root, int firmNumber, int rok, const DemoBooksUser& user);
