// Analytic accounts of dictionary entries without windows: the account an entry
// becomes under a parent (its segment from the dictionary's number mask, the
// contractor's tax number or index; its name from the entry's name fields), the
// rule that decides which dictionary an account takes entries from, the accounts
// linked to one entry, and the renaming of contractor-linked accounts. Every
// account is written through the account rules (KontoUpdate.h).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Dataset;
} // namespace db

// Account numbers never grow past this many characters.
constexpr int kMaxKontoNumer = 20;

// One account of the chart as the dictionary dialogs list it.
struct TKontoKart
{
    int Id = 0;
    QString Numer;
    QString Nazwa;
};

// The name of the analytic account of the current entry of Entry (dictionary
// Kind 1..7): its name fields joined with ", ", cut to 50. FromChart: a bank
// account chosen in the chart browser is named "Rk nr , <account number>"
// instead of after its bank.
QString KartotekaKontoNazwa(int Kind, db::Dataset& Entry, bool FromChart);

// The analytic segment of the current entry: its NUMER through the dictionary's
// mask (year parameter DLUGKART<kind>, DLUGINNEKART<dictionary> for kind 7), or
// for contractors the cleaned NIP (firm parameter NIP_KONTRAH "T") or INDEKS
// (IND_KONTRAH "T"). False with Msg set when the contractor's NIP or index is unusable.
bool KartotekaSegment(int Kind, db::Dataset& Entry, QString& Segment, QString& Msg);
// The mask expansion alone: Numer padded with "0" over the run of "#"; a number
// longer than the run is kept whole. An empty mask gives the plain number.
QString ExpandKartotekaNumer(const QString& Mask, qint64 Numer);

// Adds the current entry of Entry as an analytic account under ParentNumer and
// writes it at once (its own account-rules bracket on the open year). A refusal
// (tax number, index, length, the account rules) adds one line to Messages and
// gives false; nothing else is written then.
bool AddKartotekaPozycja(QStringList& Messages, const QString& ParentNumer, int Kind, db::Dataset& Entry,
                         bool FromChart);

// Which dictionary the account ParentId takes entries from: without sub-accounts
// any (Kind 0); else the kind its first sub-account is linked to (kind 7 with the
// user dictionary of that sub-account's entry). False when its sub-accounts are
// not linked, or the linked user-dictionary entry no longer exists.
bool KartotekaOfKonto(db::Database& Db, int ParentId, int& Kind, int& InnaKartId);

// The accounts linked to the entry (by NUMER). Throws db::Error when they cannot be read.
QList<TKontoKart> ReadKontaKartoteki(db::Database& Db, int Kind, int EntryId);
// The accounts that are parents of at least one account linked to dictionary Kind (by NUMER).
QList<TKontoKart> ReadKontaRodzicowKartoteki(db::Database& Db, int Kind);

// Which accounts the contractor names update renames.
enum class TKontrahUpdZakres { Wskazany, Wszyscy, AnalitykiKonta };
// Sets the NAZWA of the contractor-linked accounts to their contractors' short
// names: of contractor Id (Wskazany), of all (Wszyscy), or those under the
// account Id (AnalitykiKonta). Accounts whose contractor is gone keep their
// names. The number of accounts renamed.
int UpdateKontrahKontaNazwy(db::Database& Db, TKontrahUpdZakres Zakres, int Id);

// The id of the account numbered exactly Numer; 0 when the chart has none.
int IdKontaONumerze(db::Database& Rok, const QString& Numer);
