// Editing one settlement item with its allocations from the settlements window.
// LoadRozrachGroup takes the item's record lock (so a second workstation cannot
// edit the same item at once) and copies its group for the item editor: the
// item, its partners and the allocations that name it. SaveRozrachGroup writes
// the editor's result in one write transaction that reads the books again first:
// the allocations the editor started from must still stand as they were, and
// every item's open amount is the stored one moved by what this save changed,
// never the copy's, so that an allocation made meanwhile on another workstation
// against a partner is neither lost nor allowed to settle an item beyond its
// amount.
#pragma once

#include "platform/db/ChangeLog.h"
#include "platform/db/MemTable.h"

#include <QHash>
#include <QString>

namespace db {
class Database;
}

class TRozrachGrupa
{
public:
    TRozrachGrupa() = default;
    ~TRozrachGrupa(); // releases the item's lock
    TRozrachGrupa(const TRozrachGrupa&) = delete;
    TRozrachGrupa& operator=(const TRozrachGrupa&) = delete;

    // The edited item; -1 while a new one is entered.
    int Id() const { return id_; }
    // The editor's copies: items (the edited one and its partners) and allocations.
    db::MemTable Rozrachunki;
    db::ChangeLog Rozliczenia;

private:
    friend void LoadRozrachGroup(db::Database& Db, int Id, TRozrachGrupa& G);
    friend bool SaveRozrachGroup(TRozrachGrupa& G, QString& ErrorText);

    struct Rozliczenie
    {
        qint64 IdWn = 0, IdMa = 0;
        double Kwota = 0, KwotaWal = 0;
    };
    db::Database* db_ = nullptr;
    int id_ = -1;
    bool locked_ = false;
    // The edited item's amounts and the allocations as they were read.
    double kwota_ = 0, kwotaWal_ = 0;
    QHash<qint64, Rozliczenie> rozliczenia_;
};

// The record-lock key of an item in R00020QZ.
QString RozrachLockKey(int Id);

// Reads item Id's group (Id -1: nothing, for a new item) into G and locks the
// item. Throws db::RecordLocked when another workstation edits it, db::Error
// when reading fails.
void LoadRozrachGroup(db::Database& Db, int Id, TRozrachGrupa& G);

// Writes the group as the editor left it; false with the refusal in ErrorText
// when the books changed meanwhile (nothing written). Throws db::Error when
// writing fails (the transaction is rolled back).
bool SaveRozrachGroup(TRozrachGrupa& G, QString& ErrorText);

// The refusal when a save would settle an item beyond its amount.
QString RozrachPonadWartoscText();
// The refusal when an item or allocation of the group changed elsewhere.
QString RozrachZmienionyText(int Id);
