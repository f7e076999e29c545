// The road into an import from a sibling module (warehouse and sales, cash and
// bank, payroll): what the import dialog checks before the run starts, and what
// the user is told once it ended. The dialogs themselves are windows
// (exchange/windows/frmImportZModulu.h); these are their rules as data.
#pragma once

#include "services/Findings.h"

#include <QDate>
#include <QList>
#include <QString>

// What the dialog holds when it is confirmed.
struct TImportDialog
{
    int Modul = 0;
    QString Symbol;  // the journal symbol of the documents to create
    QDate DataKs;    // payroll: the booking date (invalid: none)
    QString Wzorzec; // the scheme's name (payroll and cash)
    QString Rejestr; // warehouse: the sales register's name
};

// The refusals in their order, at most one; the finding's field names the
// control to focus (cetSymbolDok, detDataKs, cetWzorzec, cetRejestr). The booking
// date must lie within the fiscal year [PoczRoku, KoniecRoku].
QList<services::Finding> SprawdzDialogImportu(const TImportDialog& Dialog, const QDate& PoczRoku,
                                             const QDate& KoniecRoku);

// What follows a run: nothing, the closing information, or the run's report.
enum class TZakonczenieImportu { Nic, Informacja, Raport };
// Confirmed runs that processed documents end with the information when all
// were entered, else with the report, unless the report was shown at the end
// of the run already.
TZakonczenieImportu ZakonczenieImportu(bool Zatwierdzony, int Przetworzone, int Wprowadzone,
                                       bool RaportNaZakonczenie);

// The name of a sibling module in the import's captions and messages: the
// suite's module table's (ZoRegistry.h), as the main window's commands name them.
QString NazwaModuluImportu(int Modul);

// The dialog's caption and help context by module (3, 4, 5); "" and 0 otherwise.
QString TytulImportu(int Modul);
int KontekstPomocyImportu(int Modul);

// The VAT register subject Id of the open year (R00019QZ): its name and kind
// ("S" sale, "Z" purchase); false when there is none.
bool RejestrVat(int Id, QString& Nazwa, QString& Typ);
