// Links of hand-made sub-accounts to dictionary entries: the unlinked direct
// sub-accounts of one account, the entries of one dictionary with the name each
// is matched by, the proposal of the best-matching entry, and the two writes —
// the links into the chart (IDKART, IDKARTPOZ, KARTOTEKA) and the unfinished
// work kept in R00044QZ — each all or nothing. No windows.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// One sub-account of the list; IdKartPoz 0 while no entry is assigned.
struct TPowiazanieKonto
{
    int Id = 0;
    int IdParent = 0;
    QString Numer, Nazwa, Waluta, Rodzaj, Typ, Zablokowane, Vat;
    int IdKartPoz = 0;
};

// One dictionary entry: its number, the name it is ordered and matched by, its
// tax number (contractors) and the other fields the link column shows.
struct TPozycjaKartoteki
{
    int Id = 0;
    qint64 Numer = 0;
    QString Nazwa;
    QString Nip;
    QStringList Pola;
};

// What the link writes into KARTOTEKA for the kind ("KONTRAHENCI"…, "DODATKOWA").
QString PowiazanieCaption(int Kind);

// Letters (the Polish ones included) and digits only, in upper case.
QString NormalizeNazwa(const QString& Nazwa);

// The direct sub-accounts of the parent (numbered "<parent>-…") not linked to any
// dictionary, by number.
QList<TPowiazanieKonto> KontaDoPowiazania(db::Database& Rok, int IdParent, const QString& NumerParent);

// The entries of the kind, by their name field; kind 3 from the global location,
// kind 7 the items of user dictionary InnaKartId.
QList<TPozycjaKartoteki> PozycjeKartoteki(db::Database& Rok, db::Database& Global, int Kind, int InnaKartId);

// The index in Pozycje of the entry whose normalized name shares the longest
// leading part with the sub-account's name (at least one character); on a tie
// the one first in normalized-name order. -1 when none shares a first character.
int NajlepszaPozycja(const QList<TPozycjaKartoteki>& Pozycje, const QString& NazwaKonta);

// The contractors' tax-number rule: the cleaned tax number is given and is the
// last segment of the sub-account's number.
bool NipZgodnyZKontem(const QString& Nip, const QString& NumerKonta);
inline const QString kNipNiezgodny =
    QStringLiteral("Nie można dokonać przypisania.\r\nNumer analityki konta nie zgadza się z numerem NIP "
                   "kontrahenta lub numer NIP kontrahenta nie jest podany prawidłowo.");

// The kind of the work kept for the parent (0: none) and its assignments
// (sub-account ID → entry ID).
int ZapamietanaKartoteka(db::Database& Rok, int IdParent);
QHash<int, int> ZapamietanePrzypisania(db::Database& Rok, int IdParent);
void UsunZapamietanaPrace(db::Database& Rok, int IdParent);

// Replaces the parent's kept work by the assigned sub-accounts, in one write
// transaction. Throws db::Error (nothing changed then).
void ZapiszPostepPowiazan(db::Database& Rok, int IdParent, int Kind, const QList<TPowiazanieKonto>& Konta);

// Links every assigned sub-account and drops the parent's kept work, in one
// write transaction. Progress (when set) gets each account's number. Throws
// db::Error (nothing changed then).
void ZapiszPowiazania(db::Database& Rok, int IdParent, int Kind, const QList<TPowiazanieKonto>& Konta,
                      const std::function<void(const QString&)>& Progress = {});
