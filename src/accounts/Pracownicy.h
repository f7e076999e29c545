// The employee and office dictionaries' rules without windows: the checks an
// employee, a record of a disclosure of an employee's data and an office pass
// before they are saved, in the order the editors run them, the numbers they
// propose, and the office's accounts derived from its first one.
//
// The employee table holds personal data (PESEL, identity card, birth data):
// nothing here writes a field value to a log.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
class Dataset;
}

// The SQL-edition export of the employees' list, filled by the data exchange at
// start-up (empty: the list's button stays off): the list's table and the marked
// ids ("" for every employee); true when it ran to its end.
std::function<bool(db::Dataset& dataset, const QString& ids)>& EksportPracownikowXMLHook();

// ---- employees (R00018QZ) ---------------------------------------------------------------

struct TPracownikDane
{
    int Id = 0;    // 0: not saved yet
    QString Numer; // as typed
    bool Etat = false;
    bool Zlecenie = false;
    QString Nazwisko;
    QString ImiePierwsze;
    QString Nip;
};

// The control a failed check points at.
enum class TPracownikPole { Brak, Numer, Etat, Nazwisko, Imie, Nip };
// What the editor does with a failed check: show it, or ask (Yes/No).
enum class TPracownikPytanie {
    Brak,
    NumerZajety, // Yes (the default): the highest number plus one, and the checks go on
    NipZajety    // No by default; Yes accepts the duplicate
};

struct TPracownikCheck
{
    QString Msg; // empty: passed
    TPracownikPole Pole = TPracownikPole::Brak;
    TPracownikPytanie Pytanie = TPracownikPytanie::Brak;
    bool ok() const { return Msg.isEmpty(); }
};

// The first check the employee fails, or an empty result. NipAccepted skips the
// duplicate-NIP question (the user said Yes to it).
TPracownikCheck CheckPracownik(db::Database& Rok, const TPracownikDane& Dane, bool NipAccepted);
// The highest employee number plus one (1 for none).
int NextPracownikNumer(db::Database& Rok);
// The name of an employee's linked accounts: "NAZWISKO, IMIEPIERWSZE IMIEDRUGIE".
QString PracownikNazwaKonta(const QString& Nazwisko, const QString& ImiePierwsze, const QString& ImieDrugie);
// The option flags of an employee created here: the first character "X" marks
// that who entered the data and when were set by the program.
QString PracownikOpcjeNowego();
// Whether who entered the data and when are the user's to change.
bool PracownikOchronaEdytowalna(const QString& Opcje);

// ---- disclosures of an employee's data (OchronaDanych) ----------------------------------

struct TOchronaDanychDane
{
    QString Cel;
    QDate Data;
    QString Osoba; // OSOBAODPOWIEDZIALNA
    QString Komu;  // KomuUdostepniono
};

enum class TOchronaPole { Brak, Cel, Data, Osoba, Komu };

struct TOchronaDanychCheck
{
    QString Msg;
    TOchronaPole Pole = TOchronaPole::Brak;
    bool ok() const { return Msg.isEmpty(); }
};

// The first required field left empty, in the editor's order, with its message.
TOchronaDanychCheck CheckOchronaDanych(const TOchronaDanychDane& Dane);
// Deletes one disclosure row.
void DeleteOchronaDanych(db::Database& Rok, int Id);
// Deletes the disclosures of an employee id that no employee row holds (a new
// employee given up in the editor); an existing employee's stay.
void DeleteOchronaDanychBezPracownika(db::Database& Rok, int IdPracownika);

// ---- offices (R00029QZ) ---------------------------------------------------------------------

struct TUrzadDane
{
    int Id = 0;
    QString Numer; // as typed
    QString Nazwa;
};

enum class TUrzadPole { Brak, Numer, Nazwa };

struct TUrzadCheck
{
    QString Msg;
    TUrzadPole Pole = TUrzadPole::Brak;
    bool Pytanie = false; // the number is taken: Yes (the default) takes the highest plus one
    bool ok() const { return Msg.isEmpty(); }
};

TUrzadCheck CheckUrzad(db::Database& Rok, const TUrzadDane& Dane);
int NextUrzadNumer(db::Database& Rok);
// The accounts 2 to 5 after leaving the first one: with a "-" in Konto1, each
// empty one becomes Konto1's prefix up to its last "-" followed by 2, 3, 4, 5;
// filled ones stay. Konta holds accounts 2 to 5 in and out.
void UrzadKontaZPierwszego(const QString& Konto1, QStringList& Konta);
// The name of an office's linked accounts: NAZWA + " " + ODDZIAL.
QString UrzadNazwaKonta(const QString& Nazwa, const QString& Oddzial);
