// The currency rules; see Waluty.h.
#include "accounts/Waluty.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QDateTime>
#include <QStringList>

namespace {

// Answers what the editors of currencies, rate kinds and rates need to know before a row is stored
// or deleted, and finds default kinds and days with rates. The yes/no checks ask KartotekaValue
// for a count and compare it with zero; those made while editing take the row's own ID, so that it
// does not collide with itself. DniKursow and OstatniDzienKursu run their own queries and first
// open the database if it is closed. Nothing here is cached or written.
QDateTime dayStart(const QDate& day)
{
    // Midnight at the start of the day. KursZajety pairs it with the next day's midnight as an
    // exclusive end, so 23:59 still belongs to the day and 00:00 of the next does not.
    return QDateTime(day, QTime(0, 0));
}

} // namespace

bool WalutaKodZajety(db::Database& Global, const QString& Kod, int Id)
{
    // Saving row 5 with the code "eur " looks for EUR in the rows other than 5.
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
    // Each query takes the code as its one parameter and yields one count; the order here is the
    // order of the places in the message.
    static const Place places[] = {
        {"select count(*) from R00013QZ where UPPER(WALUTA) = UPPER(:P1)", "plan kont"},
        {"select count(*) from R00015QZ where UPPER(WALUTA) = UPPER(:P1)", "kartoteka kontrahentów"},
        {"select count(*) from R00001QZ where UPPER(WALUTA) = UPPER(:P1)", "kartoteka rachunków bankowych"},
    };
    QStringList used;
    for (const Place& p : places)
        if (KartotekaValue(Rok, QLatin1String(p.sql), {Kod.trimmed()}).toInt() > 0)
            used << QString::fromUtf8(p.name);
    if (used.isEmpty()) return {};
    // Both texts go into one arg call, which fills them in a single pass, so a code containing
    // "%2" is not expanded again.
    return QStringLiteral("Waluty o kodzie \"%1\" nie można usunąć, gdyż jest używana: %2.")
        .arg(Kod, used.join(QStringLiteral(", ")));
}

int InnyDomyslnyRodzajKursu(db::Database& Global, int Id)
{
    // With kinds 2 and 4 active and Id 2 this gives 4. Over no rows min is NULL, which toInt turns
    // into 0.
    return KartotekaValue(Global,
                          QStringLiteral("select min(ID) from D00007QZ where AKT = 'T' and ID <> :P1"), {Id})
        .toInt();
}

int DomyslnyRodzajKursu(db::Database& Global)
{
    return KartotekaValue(Global, QStringLiteral("select min(ID) from D00007QZ where AKT = 'T'")).toInt();
}

int PierwszyRodzajKursu(db::Database& Global)
{
    return KartotekaValue(Global, QStringLiteral("select min(ID) from D00007QZ")).toInt();
}

QString NazwaRodzajuKursu(db::Database& Global, int Id)
{
    const QVariant name =
        KartotekaValue(Global, QStringLiteral("select NAZWA from D00007QZ where ID = :P1"), {Id});
    // Null means either no such row or a row whose NAZWA is NULL, and the count tells them apart.
    // Callers must test isNull, not isEmpty, to recognise a kind that is gone.
    if (name.isNull()) {
        // A kind without a name still exists.
        return KartotekaValue(Global, QStringLiteral("select count(*) from D00007QZ where ID = :P1"), {Id})
                           .toInt() > 0
                   ? QStringLiteral("")
                   : QString();
    }
    return name.toString();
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
        // DISTINCT still leaves two entries for one day when their times differ. The descending
        // order puts them side by side, so comparing with the last day added is enough.
        if (d.isValid() && (days.isEmpty() || days.last() != d)) days << d;
    }
    q.close();
    return days;
}

QDate OstatniDzienKursu(db::Database& Global, const QString& KodWaluty, const QDate& Dzien)
{
    if (!Global.isOpen()) Global.open();
    db::Statement st(
        Global.connection(),
        QStringLiteral("select max(A.DATA) from D00006QZ A join D00007QZ B on (A.IDRODZAJ = B.ID) "
                       "where B.AKT = 'T' and A.DATA <= ? and A.KODWALUTY = ?"));
    st.bindAll({db::dateToStorage(Dzien), KodWaluty});
    // max over no rows still returns one row, holding NULL, so isNull is the test that detects a
    // currency without rates.
    if (!st.step() || st.isNull(0)) return {};
    return db::dateTimeFromStorage(st.text(0)).date();
}
