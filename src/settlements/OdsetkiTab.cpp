// The interest tables' rules; see OdsetkiTab.h.
#include "settlements/OdsetkiTab.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

namespace {

// Binds params to the question marks in order and fetches at most one row, since only its presence
// matters.
bool exists(db::Database& Firm, const QString& sql, const QVariantList& params)
{
    if (!Firm.isOpen()) Firm.open();
    db::Statement st(Firm.connection(), sql);
    st.bindAll(params);
    return st.step();
}

} // namespace

QList<TStopaOdsetek> ReadStopyOdsetek(db::Database& Firm, int IdTab)
{
    if (!Firm.isOpen()) Firm.open();
    QList<TStopaOdsetek> stopy;
    // ComputeOdsetki relies on this order. ID settles ties, so among rows of the same day the one
    // with the highest ID comes last and is the rate that applies.
    db::Statement st(
        Firm.connection(),
        QStringLiteral("select DATAOD, PROCENT from F00002QZ where IDTAB = ? and DATAOD is not null "
                       "order by DATAOD, ID"));
    st.bind(1, IdTab);
    while (st.step()) {
        TStopaOdsetek s;
        s.DataOd = db::dateTimeFromStorage(st.text(0)).date();
        s.Procent = st.real(1);
        // An invalid date compares below the valid ones and would break the ascending order, so
        // such a row is dropped.
        if (s.DataOd.isValid()) stopy.append(s);
    }
    return stopy;
}

// Leaving out Id lets a table being edited keep its own name.
bool OdsetkiTabNazwaZajeta(db::Database& Firm, const QString& Nazwa, int Id)
{
    // Bytes, not the Polish collation of the name order: "Ustawowe" and "USTAWOWE" are two tables.
    return exists(Firm,
                  QStringLiteral("select 1 from F00001QZ where cast(NAZWA as blob) = cast(? as blob) "
                                 "and ID <> ?"),
                  {Nazwa, Id});
}

// Compares the first 10 characters of the stored text with the day as yyyy-MM-dd, so DataOd has to
// be a valid date.
bool OdsetkiPozDataZajeta(db::Database& Firm, int IdTab, const QDate& DataOd, int Id)
{
    // The day, whatever time of day a row was stored with.
    return exists(Firm,
                  QStringLiteral("select 1 from F00002QZ where IDTAB = ? and substr(DATAOD, 1, 10) = ? "
                                 "and ID <> ?"),
                  {IdTab, DataOd.toString(QStringLiteral("yyyy-MM-dd")), Id});
}

bool OdsetkiTabMaPozycje(db::Database& Firm, int IdTab)
{
    return exists(Firm, QStringLiteral("select 1 from F00002QZ where IDTAB = ?"), {IdTab});
}

QString UsunOdsetkiTab(db::Database& Firm, int IdTab)
{
    if (!Firm.isOpen()) Firm.open();
    db::Transaction tx(Firm);
    // Asked inside the transaction so that no row can be added between the check and the delete.
    // The refusal returns before commit, when nothing has been written.
    if (OdsetkiTabMaPozycje(Firm, IdTab)) return kOdsetkiTabMaPozycje;
    db::Statement st(Firm.connection(), QStringLiteral("delete from F00001QZ where ID = ?"));
    st.bind(1, IdTab);
    st.exec();
    tx.commit();
    return {};
}

void UsunOdsetkiPoz(db::Database& Firm, const QList<int>& Ids)
{
    // An empty selection opens neither the database nor a transaction.
    if (Ids.isEmpty()) return;
    if (!Firm.isOpen()) Firm.open();
    db::Transaction tx(Firm);
    db::Statement st(Firm.connection(), QStringLiteral("delete from F00002QZ where ID = ?"));
    // One prepared statement serves the whole list, reset before each new ID. The single commit
    // comes after the loop, so the rows go together; an ID that no longer exists simply deletes
    // nothing.
    for (int id : Ids) {
        st.reset();
        st.bind(1, id);
        st.exec();
    }
    tx.commit();
}
