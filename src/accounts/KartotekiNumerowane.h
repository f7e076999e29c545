// The rules of the bank accounts, fixed assets and shareholders without windows:
// the checks an entry passes before it is saved, in the order the editors run
// them, and the shareholder's delete. Each check returns the first finding; a
// taken number is a question whose Yes gives the entry the next free number.
#pragma once

#include <QString>

namespace db {
class Database;
}

struct TKartotekaCheck
{
    QString Msg;          // empty: passed
    QString Pole;         // the field the window focuses
    bool Pytanie = false; // Yes/No, Yes by default: Yes takes the next free NUMER
    bool ok() const { return Msg.isEmpty(); }
};

// The question of a NUMER another entry has.
QString NumerZajetyPytanie();
// Whether another row of Table (ID other than Id; every row for Id 0) has this
// NUMER. Table is one of the program's own table names.
bool KartotekaNumerZajety(db::Database& Db, const QString& Table, qint64 Numer, int Id);
// The highest NUMER of Table plus one (1 for an empty table).
qint64 KartotekaNastepnyNumer(db::Database& Db, const QString& Table);

// ---- bank accounts (R00001QZ) -------------------------------------------------------
struct TBankDane
{
    int Id = 0;    // 0: not saved yet
    QString Numer; // as typed
    QString Nazwa;
};
TKartotekaCheck CheckBank(db::Database& Rok, const TBankDane& Dane);
// The name of the accounts linked to a bank account.
QString BankKontoNazwa(const QString& NrRachunku);

// ---- fixed assets (R00025QZ) --------------------------------------------------------
struct TSrodekDane
{
    int Id = 0;
    QString Numer;
};
TKartotekaCheck CheckSrodekTrwaly(db::Database& Rok, const TSrodekDane& Dane);

// ---- shareholders (D00008QZ, global) ---------------------------------------------------
struct TUdzialowiecDane
{
    int Id = 0;
    QString Numer;
    QString Nazwisko;
    QString Imie;
};
TKartotekaCheck CheckUdzialowiec(db::Database& Global, const TUdzialowiecDane& Dane);
// The name of the accounts linked to a shareholder: "surname, first second".
QString UdzialowiecKontoNazwa(const QString& Nazwisko, const QString& ImiePierwsze,
                              const QString& ImieDrugie);
// Whether a stored PIT-5 or PIT-5L declaration (or its annex) names the shareholder.
bool UdzialowiecMaDeklaracje(db::Database& Global, int Id);
// Why the shareholder may not be deleted: a declaration names it, or an account
// of the year's chart is linked to it; "" when it may.
QString UdzialowiecBlokada(db::Database& Global, db::Database& Rok, int Id);
// Deletes the shareholder with its shares, the checks asked again inside the
// write transactions of both locations; the refusal, or "" when deleted.
[[nodiscard]] QString UsunUdzialowca(db::Database& Global, db::Database& Rok, int Id);
