// The income-tax scale of the global location (D00005QZ): the checks of a
// bracket as its editor saves it, the years that have brackets, and the tax of
// an income by the scale of a year, as the PIT declarations compute it.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

// One bracket as typed; a null QVariant is an empty field.
struct TStawkaPodDane
{
    int Id = 0; // 0 for a new bracket
    QVariant Rok;
    QVariant DolnyProg;
    QVariant GornyProg;
    QVariant Stawka;
    QVariant Plus;
};

enum class TStawkaPodPole { Brak, Rok, DolnyProg, GornyProg, Stawka };

struct TStawkaPodCheck
{
    QString Msg; // "" when the bracket may be saved
    TStawkaPodPole Pole = TStawkaPodPole::Brak;
    bool ok() const { return Msg.isEmpty(); }
};

// The editor's checks in their order; the first that fails.
TStawkaPodCheck CheckStawkaPod(db::Database& Global, const TStawkaPodDane& d);
// Another bracket of the year (ID other than Id) covers the lower threshold or
// starts inside the range: one counting query. Brackets may touch.
bool StawkaPodZakresZajety(db::Database& Global, int Rok, double DolnyProg, double GornyProg, int Id);
// The years that have brackets, ascending.
QList<int> StawkiPodLata(db::Database& Global);

struct TProgPodatkowy
{
    double DolnyProg = 0;
    double GornyProg = 0;
    double Stawka = 0; // per cent
    double Plus = 0;
};

// The tax of Dochod in bracket p: the rate (per cent, to 4 places as a
// fraction) on the part above the lower threshold plus the fixed amount, to grosze.
double PodatekWgProgu(const TProgPodatkowy& p, double Dochod);
// The bracket of year Rok with DOLNYPROG < Dochod <= GORNYPROG; false when none.
bool ProgPodatkowy(db::Database& Global, int Rok, double Dochod, TProgPodatkowy& p);
// The tax of Dochod by the scale of year Rok; 0 when no bracket holds it
// (Found, when given, says which).
double PodatekWgSkali(db::Database& Global, int Rok, double Dochod, bool* Found = nullptr);
