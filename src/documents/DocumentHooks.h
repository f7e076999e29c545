// Steps of the document editor that later parts of the program fill: automatic
// VAT postings and VAT checks, VAT register entries, the settlement item editor,
// operation descriptions, accounts of a dictionary entry, posting templates and
// the posting record printout. An empty hook means "not built yet": the caller
// skips the step (and disables the button that runs it).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Dataset;
}

struct TDocumentHooks
{
    // ---- VAT register entries of the working set ----------------------------------
    // The VAT entry editor: Mode 0 edits the current entry of DM->mdVAT, 1 adds one
    // on Side with the proposed nets. On true an entry was saved into the working
    // set; Opis, TypRozr and KontoWn carry what the automatic VAT posting needs.
    std::function<bool(int Mode, QChar Side, double PropZakup, double PropSprzedaz, bool SamVat,
                       QString& Opis, int& TypRozr, QString& KontoWn)>
        editVatRej;
    // Deletes the current entry of DM->mdVAT with its rate rows.
    std::function<void()> deleteVatRej;

    // ---- automatic postings and checks of a document ------------------------------
    // The automatic VAT posting; true when it posted something, else Message may say why.
    std::function<bool(const QString& Opis, int TypRozr, const QString& KontoWn, QString& Message)> autoVat;
    // The cost circle; true when it opened a closing posting.
    std::function<bool(QString& Message)> kragKosztow;
    // The closing posting of the cost circle for one posting.
    std::function<void(const QString& Opis, double Kwota)> postKragKosztow;
    // The checks run on saving: a message when the document fails them, "" when it passes.
    std::function<QString()> vatAmountCheck;
    std::function<QString()> netAmountCheck;
    std::function<bool()> kragBalanceMismatch;
    // Whether the VAT-flagged postings differ from the register's nets (save step 12).
    std::function<bool(const QDate& DataKs)> vatNetsDiffer;
    // Proposed nets of a new VAT entry of an ordinary document.
    std::function<void(const QDate& DataKs, bool Edit, double& PropZakup, double& PropSprzedaz)> vatProposals;

    // ---- other editors and choosers -------------------------------------------------
    // The settlement item editor on item IdRozr of the working set.
    std::function<int(int IdRozr, int Mode, const QString& CzyBo, int IdDok, bool AutoAllocate,
                      bool NumerDowRequired)>
        editRozrach;
    // Standard operation descriptions; true with the chosen text.
    std::function<bool(QString& Opis)> chooseOpis;
    // The account linked to a dictionary entry (kind 1..7, entry id, its number and
    // name); "" when none was taken. Single: one linked account is returned unasked.
    std::function<QString(int Kind, int Id, const QString& Numer, const QString& Nazwa, bool Single)>
        selectKontoKartoteki;
    // Asks for a contractor among the accounts (the postings' account numbers) and
    // copies it into the header DM->awcDok.
    std::function<void(const QStringList& Konta)> chooseKontrahDok;
    // Postings of the posting template chosen in the template chooser.
    std::function<void()> wprowadzWzorzec;
    // The posting record printout of a saved document.
    std::function<void(db::Dataset& Zapisy, int Rok, int Miesiac, const QString& NumerDow,
                       const QString& Numer, const QString& Symbol)>
        printDekretacja;
    // "Oblicz saldo konta" of the posting under the cursor.
    std::function<void(const QString& Konto)> showSaldoKonta;
};

TDocumentHooks& DocumentHooks();
