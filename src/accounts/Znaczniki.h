// Marker groups (R00042QZ) and markers (R00043QZ): short codes a posting may
// carry (ID_ZNACZNIKA of R00032QZ), collected in groups that a contractor may be
// given (ID_GRUPY of R00015QZ). The name rules and the deletes, each a bound
// statement on the year location; no windows.
#pragma once

#include <QList>
#include <QString>

namespace db {
class Database;
}

// The refusal of a group name, or "" when it may be stored (Id: the group
// being edited, 0 for a new one).
QString SprawdzNazweGrupyZnacznikow(db::Database& Rok, const QString& Nazwa, int Id);

// The name with every character other than A-Z and 0-9 taken out.
QString OczyscNazweZnacznika(const QString& Nazwa);
// The refusal of a marker name, or "" when it may be stored; names are unique
// across all the groups of the year.
QString SprawdzNazweZnacznika(db::Database& Rok, const QString& Nazwa, int Id);

// Why the group may not go (a contractor has it, a posting carries one of its
// markers), or "".
QString BlokadaUsunieciaGrupyZnacznikow(db::Database& Rok, int IdGrupy);
// Why the marker may not go (a posting carries it), or "".
QString BlokadaUsunieciaZnacznika(db::Database& Rok, int IdZnacznika);

// Deletes the group with its markers in one write transaction, asking again
// there whether it is in use: the refusal, or "" when deleted. Throws db::Error.
[[nodiscard]] QString UsunGrupeZnacznikow(db::Database& Rok, int IdGrupy);
// Deletes the marker the same way.
[[nodiscard]] QString UsunZnacznik(db::Database& Rok, int IdZnacznika);

// A marker as the posting editor lists it.
struct TZnacznik
{
    int Id = 0;
    QString Nazwa;
    QString Opis;
};
// Every marker of the year, by name in the Polish order, then by id.
QList<TZnacznik> WszystkieZnaczniki(db::Database& Rok);
// Every marker of the year by name, compared byte by byte (as a typed mask matches them).
QList<TZnacznik> ZnacznikiWgNazwy(db::Database& Rok);
// The markers a posting on accounts of those contractors (R00015QZ ids) may
// carry: the markers of their groups, or, when none of them has a group, the
// markers of the groups no contractor has. Same order.
QList<TZnacznik> ZnacznikiKontrahentow(db::Database& Rok, const QList<int>& IdKontrahentow);
