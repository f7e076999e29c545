// The currency rules; see Waluty.h.
#include "accounts/Waluty.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QStringList>

namespace {

QDateTime dayStart(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

bool WalutaKodZajety(db::Database& Global, const QString& Kod, int Id)
{
    return KartotekaValue(
               Global,
               QStringLiteral("select count(*) from D00010QZ where UPPER(KOD) = UPPER(:P1) and ID <> :P2"),
               {Kod.trimmed(), Id})
               .toInt() > 0;
}

QString WalutaUzywana(db::Database& Rok, const QString& Kod)
{
    struct Place
    {
        const char* sql;
        const char* name;
    };
    static const Place places[] = {
        {"select count(*) from R00013QZ where UPPER(WALUTA) = UPPER(:P1)", "plan kont"},
        {"select count(*) from R00015QZ where UPPER(WALUTA) = UPPER(:P1)", "kartoteka kontrahentów"},
        {"select count(*) from R00001QZ where UPPER(WALUTA) = UPPER(:P1)", "kartoteka rachunków bankowych"},
    };
    QStringList used;
    for (const Place& p : places)
        if (KartotekaValue(Rok, QLatin1String(p.sql), {Kod.trimmed()}).toInt() > 0)
            used << QLatin1String(p.name);
    if (used.isEmpty()) return {};
    return QStringLiteral("Waluty o kodzie \"%1\" nie można usunąć, gdyż jest używana: %2.")
        .arg(Kod, used.join(QStringLiteral(", ")));
}

int InnyDomyslnyRodzajKursu(db::Database& Global, int Id)
{
    return KartotekaValue(Global,
                          QStringLiteral("select min(ID) from D00007QZ where AKT = 'T' and ID <> :P1"), {Id})
        .toInt();
}

int DomyslnyRodzajKursu(db::Database& Global)
{
    return KartotekaValue(Global, QStringLiteral("select min(ID) from D00007QZ where AKT = 'T'")).toInt();
}

bool RodzajKursuUzywany(db::Database& Global, int Id)
{
    return KartotekaValue(Global, QStringLiteral("select count(*) from D00006QZ where IDRODZAJ = :P1"), {Id})
               .toInt() > 0;
}

bool KursZajety(db::Database& Global, const QDate& Dzien, const QString& KodWaluty, int IdRodzaj, int Id)
{
    // The whole day: a rate stored with a time of day still counts.
    return KartotekaValue(
               Global,
               QStringLiteral("select count(*) from D00006QZ where DATA >= :P1 and DATA < :P2 "
                              "and UPPER(KODWALUTY) = UPPER(:P3) and IDRODZAJ = :P4 and ID <> :P5"),
               {dayStart(Dzien), dayStart(Dzien.addDays(1)), KodWaluty.trimmed(), IdRodzaj, Id})
               .toInt() > 0;
}

QList<QDate> DniKursow(db::Database& Global, int IdRodzaj)
{
    if (!Global.isOpen()) Global.open();
    db::Query q;
    q.setDatabaseName(Global.name());
    q.setSql(QStringLiteral("select distinct DATA from D00006QZ where IDRODZAJ = :P1 order by DATA desc"));
    q.paramByName(QStringLiteral("P1")).setValue(IdRodzaj);
    q.open();
    QList<QDate> days;
    for (q.first(); !q.eof(); q.next()) {
        const QDate d = q.field(0).asDateTime().date();
        if (d.isValid() && (days.isEmpty() || days.last() != d)) days << d;
    }
    q.close();
    return days;
}
