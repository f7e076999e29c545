// Account groups; see GrupyKont.h.
#include "accounts/GrupyKont.h"

#include "accounts/Kartoteki.h"
#include "app/IdCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {
// Answers questions about account groups and adds members to them, on the database passed in. The
// yes/no lookups count rows through KartotekaValue, while KontaGrupy walks a whole result set with
// its own query. DodajKontoDoGrupy is the one writer here: it reuses KontoWGrupie as its duplicate
// test and only then draws an ID from the counter named below.
constexpr int kCzlonekCounter = 10;
}

bool GrupaKodZajety(db::Database& Rok, const QString& Kod, int Id)
{
    // A stored group passes its own Id so that it does not collide with itself when its code is
    // unchanged.
    return KartotekaValue(Rok, QStringLiteral("select count(*) from R00009QZ where KOD = :P1 and ID <> :P2"),
                          {Kod, Id})
               .toInt() > 0;
}

bool GrupaMaKonta(db::Database& Rok, int IdGrupy)
{
    return KartotekaValue(Rok, QStringLiteral("select count(*) from R00010QZ where IDGW = :P1"), {IdGrupy})
               .toInt() > 0;
}

bool KontoWGrupie(db::Database& Rok, int IdGrupy, const QString& Numer)
{
    return KartotekaValue(Rok,
                          QStringLiteral("select count(*) from R00010QZ where IDGW = :P1 and NUMER = :P2"),
                          {IdGrupy, Numer})
               .toInt() > 0;
}

QStringList KontaGrupy(db::Database& Rok, int IdGrupy)
{
    if (!Rok.isOpen()) Rok.open();
    db::Query q;
    q.setDatabaseName(Rok.name());
    q.setSql(QStringLiteral("select NUMER from R00010QZ where IDGW = :P1 order by NUMER"));
    q.paramByName(QStringLiteral("P1")).setValue(IdGrupy);
    q.open();
    QStringList numbers;
    for (q.first(); !q.eof(); q.next())
        numbers << q.field(0).asString();
    q.close();
    return numbers;
}

bool DodajKontoDoGrupy(db::Database& Rok, int IdGrupy, const QString& Numer)
{
    db::Transaction tx(Rok);
    // Asked inside the write transaction, so that two workstations adding the
    // same account leave one member.
    if (KontoWGrupie(Rok, IdGrupy, Numer)) return false;
    // Drawn after the duplicate test, so a refused number uses up no ID, and inside the same
    // transaction as the insert that needs it.
    const qint64 id = NextStoredNumber(Rok, kCzlonekCounter);
    db::Query q;
    q.setDatabaseName(Rok.name());
    q.setSql(QStringLiteral("insert into R00010QZ (ID, IDGW, NUMER) values (:ID, :IDGW, :NUMER)"));
    q.paramByName(QStringLiteral("ID")).setValue(id);
    q.paramByName(QStringLiteral("IDGW")).setValue(IdGrupy);
    q.paramByName(QStringLiteral("NUMER")).setValue(Numer);
    q.execSql();
    tx.commit();
    return true;
}

int IdGrupyOKodzie(db::Database& Rok, const QString& Kod)
{
    const QVariant id = KartotekaValue(Rok, QStringLiteral("SELECT ID FROM R00009QZ WHERE KOD = :P1"), {Kod});
    // A null value means that no row matched; -1 keeps that apart from a stored ID.
    return id.isNull() ? -1 : id.toInt();
}
