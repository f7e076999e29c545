#include "support/books/Books.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

#include <gtest/gtest.h>

namespace zotest {
namespace {

QStringList column(db::Database& db, const QString& sql)
{
    db::Statement st(db.connection(), sql);
    QStringList out;
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << (st.isNull(i) ? QStringLiteral("∅") : st.value(i).toString());
        out << row.join(u'|');
    }
    return out;
}

// The rows a query returns, each named by the check that found them.
void collect(QStringList& problems, db::Database& db, const QString& what, const QString& sql)
{
    for (const QString& row : column(db, sql))
        problems << what + QStringLiteral(": ") + row;
}

struct FaultGuard
{
    explicit FaultGuard(int n) { db::testing::failNthWrite(n); }
    ~FaultGuard() { db::testing::failNthWrite(0); }
};

} // namespace

QString locationSnapshot(db::Database& db, const QStringList& exceptTables)
{
    QStringList out;
    const QStringList tables = column(
        db, QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
                           "order by name"));
    for (const QString& table : tables) {
        if (exceptTables.contains(table, Qt::CaseInsensitive)) continue;
        out << QStringLiteral("[") + table + QStringLiteral("]");
        // Table names come from the file's own catalogue, never from outside.
        out << column(db, QStringLiteral("select * from \"") + table + QStringLiteral("\" order by rowid"));
    }
    return out.join(u'\n');
}

QString integrityProblems(db::Database& db)
{
    const QStringList rows = column(db, QStringLiteral("pragma integrity_check"));
    return rows == QStringList{QStringLiteral("ok")} ? QString() : rows.join(u'\n');
}

QStringList bookProblems(db::Database& rok)
{
    QStringList problems;
    // A location without books (the firm's) has no invariants of the books to keep.
    {
        db::Statement st(rok.connection(),
                         QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'R00032QZ'"));
        if (!st.step()) return problems;
    }
    // Amounts are stored to the grosz; a difference below half a grosz is the double's noise.
    collect(problems, rok, QStringLiteral("dokument nie bilansuje się (ID|Wn|Ma)"),
            QStringLiteral(
                "select IDDOK, round(sum(case when coalesce(KONTOWN, '') <> '' then KWOTA else 0 end), 2), "
                "round(sum(case when coalesce(KONTOMA, '') <> '' then KWOTA else 0 end), 2) "
                "from R00032QZ group by IDDOK having abs(sum(case when coalesce(KONTOWN, '') <> '' then "
                "KWOTA else 0 end) - sum(case when coalesce(KONTOMA, '') <> '' then KWOTA else 0 end)) "
                ">= 0.005"));
    collect(problems, rok, QStringLiteral("dekret bez dokumentu (ID|IDDOK)"),
            QStringLiteral("select ID, IDDOK from R00032QZ where IDDOK not in (select ID from R00006QZ)"));
    collect(problems, rok, QStringLiteral("rozliczenie bez pozycji (ID)"),
            QStringLiteral("select ID from R00021QZ where IDWN not in (select ID from R00020QZ) "
                           "or IDMA not in (select ID from R00020QZ)"));
    // What the allocations take from an item never exceeds the item.
    collect(problems, rok, QStringLiteral("rozliczenia przekraczają pozycję (ID|KWOTA|rozliczono)"),
            QStringLiteral("select p.ID, p.KWOTA, round(sum(r.KWOTA), 2) from R00020QZ p join R00021QZ r "
                           "on r.IDWN = p.ID or r.IDMA = p.ID group by p.ID "
                           "having sum(r.KWOTA) - abs(p.KWOTA) >= 0.005"));
    collect(
        problems, rok, QStringLiteral("pozycja rejestru VAT bez rejestru (ID|IDVATREJ)"),
        QStringLiteral("select ID, IDVATREJ from R00031QZ where IDVATREJ not in (select ID from R00030QZ)"));
    collect(problems, rok, QStringLiteral("rejestr VAT bez dokumentu (ID|IDDOK)"),
            QStringLiteral("select ID, IDDOK from R00030QZ where IDDOK not in (select ID from R00006QZ)"));
    // Unposting leaves gaps in the journal that are never filled again, but no
    // number is ever given twice.
    collect(problems, rok, QStringLiteral("numer dziennika użyty dwukrotnie (IDKS|ile)"),
            QStringLiteral(
                "select IDKS, count(*) from R00032QZ where IDKS > 0 group by IDKS having count(*) > 1"));
    collect(problems, rok, QStringLiteral("dekret zaksięgowanego dokumentu bez numeru (ID|IDDOK)"),
            QStringLiteral("select z.ID, z.IDDOK from R00032QZ z join R00006QZ d on d.ID = z.IDDOK "
                           "where d.ZAKS = 'T' and coalesce(z.IDKS, 0) <= 0"));
    return problems;
}

int sweepWriteFaults(db::Database& rok, const std::function<bool()>& op, const SweepOptions& options)
{
    // A run that fails at every write would loop for ever: no operation of the
    // program writes this often in one go.
    constexpr int kMaxWrites = 5000;
    for (int n = 1; n <= kMaxWrites; ++n) {
        SCOPED_TRACE(QStringLiteral("zapis nr %1 kończy się błędem").arg(n).toStdString());
        const QString before = locationSnapshot(rok, options.mayChange);
        bool done = false;
        {
            FaultGuard fault(n);
            try {
                done = op();
            } catch (const std::exception&) {
                done = false;
            }
        }
        EXPECT_EQ(integrityProblems(rok), QString());
        if (options.books) {
            EXPECT_EQ(bookProblems(rok), QStringList());
        }
        if (done) return n - 1;
        if (options.allOrNothing) {
            EXPECT_EQ(locationSnapshot(rok, options.mayChange), before);
        }
        if (::testing::Test::HasFailure()) return n;
        if (options.afterFailure) options.afterFailure(n);
    }
    ADD_FAILURE() << "the operation never completed";
    return kMaxWrites;
}

} // namespace zotest
