// Marker groups and markers; see Znaczniki.h.
#include "accounts/Znaczniki.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"

#include <QStringList>

namespace {

// Holds the rules for naming and deleting marker groups and markers, and builds the marker lists.
// The name checks and the Blokada functions return the text of a refusal, empty when the action is
// allowed. UsunGrupeZnacznikow and UsunZnacznik call their Blokada function inside a transaction
// and delete only when it returns no text. The list functions differ in their SQL but share
// readZnaczniki, so each must select ID, NAZWA and OPIS in that order.
bool any(db::Database& Rok, const QString& sql, const QVariantList& params)
{
    return KartotekaValue(Rok, sql, params).toInt() > 0;
}

// The statement must have exactly one parameter, named P1, which receives the id.
void execBound(db::Database& Rok, const QString& sql, int id)
{
    db::Query q;
    q.setDatabaseName(Rok.name());
    q.setSql(sql);
    q.paramByName(QStringLiteral("P1")).setValue(id);
    q.execSql();
}

} // namespace

QString SprawdzNazweGrupyZnacznikow(db::Database& Rok, const QString& Nazwa, int Id)
{
    if (Nazwa.trimmed().isEmpty()) return QStringLiteral("Nazwa grupy musi być podana.");
    if (any(Rok, QStringLiteral("select count(*) from R00042QZ where NAZWA = :P1 and ID <> :P2"),
            {Nazwa, Id}))
        return QStringLiteral("Grupa o tej nazwie już istnieje.");
    return {};
}

QString OczyscNazweZnacznika(const QString& Nazwa)
{
    QString clean;
    for (const QChar c : Nazwa) {
        const char16_t u = c.unicode();
        // Lower-case and Polish letters are dropped, not converted: "Ab-1Ł" becomes "A1".
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) clean += c;
    }
    return clean;
}

QString SprawdzNazweZnacznika(db::Database& Rok, const QString& Nazwa, int Id)
{
    // Tested first, since an empty name equals its cleaned form and would pass the character check
    // below.
    if (Nazwa.isEmpty()) return QStringLiteral("Nazwa znacznika musi być podana.");
    // A name is valid when cleaning changes nothing, which keeps the set of allowed characters in
    // one place.
    if (OczyscNazweZnacznika(Nazwa) != Nazwa)
        return QStringLiteral("Nazwa znacznika może zawierać tylko duże litery i cyfry.");
    if (any(Rok, QStringLiteral("select count(*) from R00043QZ where NAZWA = :P1 and ID <> :P2"),
            {Nazwa, Id}))
        return QStringLiteral("Znacznik o tej nazwie już istnieje.");
    return {};
}

QString BlokadaUsunieciaGrupyZnacznikow(db::Database& Rok, int IdGrupy)
{
    // A group can be in use in two ways: directly by a contractor, or through a posting that
    // carries one of its markers. A group without markers can only be held by the first.
    if (any(Rok, QStringLiteral("select count(*) from R00015QZ where ID_GRUPY = :P1"), {IdGrupy}))
        return QStringLiteral("Nie można usunać grupy znaczników. W kartotece kontrahentów znajdują się "
                              "przypisania do tej grupy.");
    if (any(Rok,
            QStringLiteral("select count(*) from R00032QZ where ID_ZNACZNIKA in "
                           "(select ID from R00043QZ where ID_GRUPY = :P1)"),
            {IdGrupy}))
        return QStringLiteral(
            "Nie można usunać grupy znaczników. Znaczniki z tej grupy zostały już użyte w dekretacji.");
    return {};
}

QString BlokadaUsunieciaZnacznika(db::Database& Rok, int IdZnacznika)
{
    if (any(Rok, QStringLiteral("select count(*) from R00032QZ where ID_ZNACZNIKA = :P1"), {IdZnacznika}))
        return QStringLiteral("Nie można usunać znacznika. Został on już użyty w dekretacji.");
    return {};
}

QString UsunGrupeZnacznikow(db::Database& Rok, int IdGrupy)
{
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    // Asked again under the write lock: another workstation may have used the
    // group since the window asked.
    const QString refusal = BlokadaUsunieciaGrupyZnacznikow(Rok, IdGrupy);
    // Leaves without a commit; no row has been touched at this point.
    if (!refusal.isEmpty()) return refusal;
    // The markers go before their group and both deletes share one commit, so no marker is left
    // pointing to a group that no longer exists.
    execBound(Rok, QStringLiteral("delete from R00043QZ where ID_GRUPY = :P1"), IdGrupy);
    execBound(Rok, QStringLiteral("delete from R00042QZ where ID = :P1"), IdGrupy);
    tx.commit();
    return {};
}

QString UsunZnacznik(db::Database& Rok, int IdZnacznika)
{
    if (!Rok.isOpen()) Rok.open();
    // Begun before the check, so that the check and the delete belong to the same transaction.
    db::Transaction tx(Rok);
    const QString refusal = BlokadaUsunieciaZnacznika(Rok, IdZnacznika);
    if (!refusal.isEmpty()) return refusal;
    execBound(Rok, QStringLiteral("delete from R00043QZ where ID = :P1"), IdZnacznika);
    tx.commit();
    return {};
}

namespace {

// Steps the statement to its end, so all parameters must be bound before the call.
QList<TZnacznik> readZnaczniki(db::Statement& st)
{
    QList<TZnacznik> out;
    while (st.step())
        out.append({int(st.int64(0)), st.text(1), st.text(2)});
    return out;
}

} // namespace

QList<TZnacznik> WszystkieZnaczniki(db::Database& Rok)
{
    // POLISH is not one of SQLite's built-in collations, so the connection must have it registered
    // or the statement fails to prepare.
    db::Statement st(
        Rok.connection(),
        QStringLiteral("SELECT ID, NAZWA, OPIS FROM R00043QZ ORDER BY NAZWA COLLATE POLISH, ID"));
    return readZnaczniki(st);
}

QList<TZnacznik> ZnacznikiWgNazwy(db::Database& Rok)
{
    db::Statement st(Rok.connection(), QStringLiteral("SELECT ID, NAZWA, OPIS FROM R00043QZ ORDER BY NAZWA"));
    return readZnaczniki(st);
}

QList<TZnacznik> ZnacznikiKontrahentow(db::Database& Rok, const QList<int>& IdKontrahentow)
{
    QList<qint64> grupy;
    for (int id : IdKontrahentow) {
        db::Statement st(Rok.connection(), QStringLiteral("SELECT ID_GRUPY FROM R00015QZ WHERE ID = ?"));
        st.bind(1, id);
        // Contractors that are missing or have a NULL or zero group are passed over, and each
        // group is kept once: groups 2, NULL and 2 give just 2.
        if (st.step() && !st.isNull(0) && st.int64(0) > 0 && !grupy.contains(st.int64(0)))
            grupy.append(st.int64(0));
    }
    QString sql = QStringLiteral("SELECT z.ID, z.NAZWA, z.OPIS FROM R00043QZ z WHERE ");
    // Also the branch taken for an empty list of contractors.
    if (grupy.isEmpty()) {
        sql += QStringLiteral("NOT EXISTS (SELECT 1 FROM R00015QZ k WHERE k.ID_GRUPY = z.ID_GRUPY)");
    } else {
        QStringList marks;
        // One placeholder per group, so the ids are bound and never become part of the SQL text.
        // The binding loop below must run over the same list.
        for (int i = 0; i < grupy.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral("z.ID_GRUPY IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY z.NAZWA COLLATE POLISH, z.ID");
    db::Statement st(Rok.connection(), sql);
    // SQLite numbers parameters from 1, the list from 0. Without groups the statement has no
    // parameters and the loop does nothing.
    for (int i = 0; i < grupy.size(); ++i)
        st.bind(i + 1, grupy.at(i));
    return readZnaczniki(st);
}
