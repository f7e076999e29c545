// The settlement item editor's engine: one item with its allocations against
// items of the opposite side, edited on copies of the caller's postings, items
// and allocations. Nothing reaches the caller's sets until WriteBack, so that
// cancelling the editor leaves them as they were. The item editor window and
// the automatic allocation after a payment posting both drive it.
#pragma once

#include "app/DBSync.h"
#include "platform/db/MemTable.h"

#include <QList>
#include <QString>
#include <functional>

class TRozrachEdycja
{
public:
    // Where a failed check sends the focus.
    enum class Pole { Brak, Konto, DataKs, DataDow, Kwota, KwotaWal, NumerDow };

    TRozrachEdycja();
    TRozrachEdycja(const TRozrachEdycja&) = delete;
    TRozrachEdycja& operator=(const TRozrachEdycja&) = delete;

    // Copies the caller's sets in (Zapisy absent outside a document) and stands on
    // item IdRozr (Mode 0) or on a new item of CzyBo (Mode 1). Throws db::Error.
    void Open(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz, int Mode,
              const QString& CzyBo, int IdDok, bool NumerDowOptional);

    db::MemTable Rozrach; // every item of the caller plus partners fetched while allocating
    db::MemTable RozrPoz; // the allocations naming the edited item (and automatic ones made here)
    db::MemTable Zapisy;  // the document's postings; empty outside a document

    int IdRozr() const { return idRozr_; }
    int IdDok() const { return idDok_; }
    bool WDokumencie() const { return idDok_ != -1; }
    // An item of the opening balance: side, account and amounts editable.
    bool CzyBo() const { return czyBo_; }
    const QString& Strona() const { return strona_; }
    bool TrybWalutowy() const { return walutowy_; }
    const QString& KodWaluty() const { return kodWal_; }
    const QString& NazwaKonta() const { return nazwaKonta_; }

    // Back on the edited item, in edit mode (the window's fields are bound to it).
    void GoToItem();
    // The account's currency, name and currency mode, read again.
    void ReadKonto();
    bool MaRozliczenia() const;
    // "Różnice": allocations exist, inside a document, the current one neither "A" nor "R".
    bool RozniceEnabled() const;
    // The partner of the current allocation (IDMA for a "W" item, else IDWN).
    int Partner() const;

    // The item's amount fields were left: the open amounts follow the change.
    void KwotaChanged(double Before, double After);
    void KwotaWalChanged(double Before, double After);
    // The current allocation's amounts as typed in the grid: both items follow.
    void SetAlokacja(double Kwota, double KwotaWal);

    // "&Nowy": false (with its message) when the item is settled already.
    bool CanAdd();
    // Allocates the chosen items in turn until one fails.
    void AddAllocations(const QList<int>& IdsChosen);
    // One chosen item; false when the adding must stop.
    bool Allocate(int IdChosen);
    // "&Usuń" on the current allocation, with its questions and refusals.
    bool RemoveAllocation();
    // Side and account changes drop the allocations after the user agrees;
    // false leaves side or account as they were.
    bool ChangeStrona(const QString& Strona);
    bool ChangeKonto(const QString& Konto);

    // The exchange-difference posting of the current allocation; true when it was booked.
    bool RoznicaKursowa();
    // Picks the exchange-difference account for a number or prefix ("" when none
    // or cancelled); empty: the only candidate is taken, several give none.
    std::function<QString(const QString& Prefix)> ChooseKontoRK;

    // The saving checks, in their order; a failure shows its message and says
    // where the focus goes. The item is posted when they pass.
    bool Validate(Pole& Focus);
    // The copies into the caller's sets; Step is called before each of the three.
    bool WriteBack(const std::function<void(const QString& Text)>& Step = {});

private:
    bool locateItem(int Id);
    bool fetchItem(int Id);
    void changeOpen(int Id, double Kwota, double KwotaWal);
    void dropAllocations(QString& Message, bool& Ok);
    // With allocations: asks the question and drops them; false (on the item
    // again) when the user declines or they cannot be dropped.
    bool dropAllocationsAsked(const QString& Question);

    TDBSync syncZapisy_, syncRozrach_, syncRozrPoz_;
    int idRozr_ = -1;
    int idDok_ = -1;
    bool numerDowOptional_ = false;
    bool hasZapisy_ = false;
    bool walutowy_ = false;
    QString kodWal_;
    QString nazwaKonta_;
    bool czyBo_ = false;
    QString strona_;
};

// The accounts of exchange differences for a number or prefix: leaves that are
// not settlement accounts, not blocked, single-balance and not VAT accounts,
// as (number, name) pairs ordered by number.
QList<QPair<QString, QString>> KontaRoznicKursowych(const QString& Prefix);
