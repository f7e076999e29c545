// Analytic accounts made from dictionary entries, and the accounts linked to one
// entry: what the dictionary windows' "Przypisz", "Nowy" and "Konta" and the
// chart browser's "Z kartoteki" call.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

// The dialog of the dictionary browsers: the parent accounts that use the
// dictionary (kind; innaKartId for user dictionaries, else 0) are offered and
// the current entry of entries becomes an analytic account under the chosen ones.
// Refusals are listed afterwards in the data module's error window.
void AddKartotekaToPlanKont(db::Dataset& planKont, db::Dataset& entries, int kind, int innaKartId);

// Adds analytic accounts under the current account of planKont (which keeps its
// position): interactive, from the kind's chooser (kind 0 asks for the kind
// first); otherwise the current entry of entries. Refusals are added to messages.
void AddKartotekaKonta(QStringList& messages, db::Dataset& planKont, db::Dataset* entries, bool interactive,
                       int innaKartId, int kind);

// Whether entries may be added under the current account of planKont; kind and
// innaKartId come back as its sub-accounts decide (kind 0: ask). A refusal is
// shown here ("Do tego konta nie można dodawać pozycji z kartoteki.").
bool CanAddKartoteka(db::Dataset& planKont, int& kind, int& innaKartId);

// The contractor browser's "Uaktualnij konta" dialog.
void ShowKontrahUpd(int kontrahId);

// The accounts linked to a dictionary entry: "Konta powiązane z pozycją
// kartoteki."; the chosen NUMER, or "". Direct with exactly one account returns
// it without the dialog.
QString SelectKontoKartoteki(int kind, int id, const QString& numer, bool direct, const QString& nazwa);
