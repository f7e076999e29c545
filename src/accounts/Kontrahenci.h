// The contractor dictionary's rules without windows: the checks a contractor
// passes before it is saved, in the order the editor runs them, and the tax
// number rule of firms that number contractor accounts by NIP.
//
// The kind flags CZYDOSTAWCA, CZYODBIORCA and CZYINNY are stored as "T" and "F"
// (not the "T"/"N" of the other flags): stored data and the other modules that
// share the table read them so.
#pragma once

#include <QString>

namespace db {
class Database;
}

// A contractor's fields as the checks read them.
struct TKontrahDane
{
    int Id = 0; // 0: not saved yet
    QString Numer; // as typed
    QString NazwaSkrocona;
    QString NazwaPelna;
    QString Nip;
    QString Indeks;
    bool Dostawca = false;
    bool Odbiorca = false;
    bool Inny = false;
};

// The control a failed check points at.
enum class TKontrahPole { Brak, Numer, Odbiorca, NazwaSkrocona, NazwaPelna, Nip, Indeks };

struct TKontrahCheck
{
    QString Msg;        // empty: passed
    TKontrahPole Pole = TKontrahPole::Brak;
    bool Pytanie = false; // a Yes/No question (a duplicate NIP): Yes goes on
    bool ok() const { return Msg.isEmpty(); }
};

// The firm parameters the checks depend on.
struct TKontrahParams
{
    bool NipKontrah = false; // NIP_KONTRAH "T": accounts numbered by NIP
    bool IndKontrah = false; // IND_KONTRAH "T": accounts numbered by index
};
TKontrahParams ReadKontrahParams();

// The first check the contractor fails, or an empty result. A NIP that another
// contractor has (the same text) gives the question; with DuplicateAccepted the
// checks after it run instead.
TKontrahCheck CheckKontrah(db::Database& Db, const TKontrahDane& Dane, const TKontrahParams& Params,
                           bool DuplicateAccepted);
// Whether another contractor (another ID; all of them for Id 0) holds exactly this NIP text.
bool IsKontrahNipDuplicate(db::Database& Db, int Id, const QString& Nip);
// Whether a NIP is usable as an account segment: without its "-" only digits and
// capitals A-Z remain (any length).
bool IsKontrahNipValid(const QString& Nip);
