// Account groups: named sets of account numbers (R00009QZ, members R00010QZ).
// Membership is by exact number: a group holding "201" does not hold "201-1".
// Bound queries and writes on the year location; no windows.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// Another group (ID other than Id) has the code.
bool GrupaKodZajety(db::Database& Rok, const QString& Kod, int Id);
// The group has members.
bool GrupaMaKonta(db::Database& Rok, int IdGrupy);
// The group holds exactly this number.
bool KontoWGrupie(db::Database& Rok, int IdGrupy, const QString& Numer);
// The group's numbers in their order.
QStringList KontaGrupy(db::Database& Rok, int IdGrupy);
// Adds the number to the group (a new member takes its ID from counter 10), in
// one write transaction; false when the group already holds it.
bool DodajKontoDoGrupy(db::Database& Rok, int IdGrupy, const QString& Numer);

// The id of the group coded Kod; -1 when none is.
int IdGrupyOKodzie(db::Database& Rok, const QString& Kod);
