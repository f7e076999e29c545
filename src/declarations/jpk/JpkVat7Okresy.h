// The periods of the JPK_V7 declaration parts (the table of kind 36):
// the kind of a working period, the first and the next period of the series,
// the checks before a new part, the period text of the list, and the start
// values (table DeklaracjeVAT7MVAT7KStart, the sale coefficient) the series
// starts from. A quarterly part is stored with OKRES "K" and the first month of
// its quarter.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

struct TOkresJpkV7
{
    int Rok = 0;
    int Miesiac = 0;
    bool Kwartalny = false;
    bool operator==(const TOkresJpkV7&) const = default;
};

// 36 (JPK-V7M) or 37 (JPK-V7K); throws std::logic_error for a year before 2020.
std::uint8_t RodzajJpkV7(int Rok, bool Kwartalny);
// The first period of an empty list: the later of the start date and the year's
// first day; a quarterly firm's month moves back to its quarter's first month.
TOkresJpkV7 PierwszyOkresJpkV7(const QDate& DataStart, const QDate& PoczatekRoku, bool Kwartalny);
// The period after the newest row (OKRES "K": three months on).
TOkresJpkV7 NastepnyOkresJpkV7(int Rok, int Miesiac, const QString& Okres, bool Kwartalny);

enum class TMoznaDodacJpkV7 { Tak, ZlyMiesiac, Istnieje, BrakStartu };
// The checks before a new part, on the firm's tables; Komunikat holds the
// information to show for a refusal (for BrakStartu the start values dialog follows).
TMoznaDodacJpkV7 MoznaDodacJpkV7(db::Database& Firma, const TOkresJpkV7& Okres, QString& Komunikat);

// The list's period text of MIESIAC_ID.
QString OkresTekstJpkV7(const QVariant& Miesiac, const QString& Okres);

// The start date stored (invalid when none, or the empty date).
QDate DataStartuJpkV7(db::Database& Firma);
// P62 of the newest declaration of the preceding VAT-7 form; 0 when none.
double NadwyzkaZPoprzednichJpkV7(db::Database& Firma);
// The coefficient shown: WSP_SPRZEDAZY_JPK, else WSP_SPRZEDAZY; a whole number
// text gives its value, anything else 0.
int WspolczynnikJpkV7(const QString& WspJpk, const QString& Wsp);
// A coefficient of 1 percent is refused by the VAT act: the message, else "".
QString SprawdzWspolczynnikJpkV7(int Procent);

// Whether a JPK file names the part Id as its declaration part.
bool JpkV7WPliku(db::Database& Firma, int Id);
// Deletes the part Id when it is the newest (by year and month), and unlinks
// the JPK files naming it (the files stay), in one transaction. False, nothing
// deleted, when another part is newer: the newest is read inside the
// transaction, so a part another workstation added meanwhile is not bypassed.
bool UsunNajnowszaJpkV7(db::Database& Firma, int Id);
