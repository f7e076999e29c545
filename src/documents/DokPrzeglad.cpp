// The document browser's computations; see DokPrzeglad.h.
#include "documents/DokPrzeglad.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <QStringList>
#include <QVariantList>

namespace {

// SQLite limits how many parameters one statement can bind; 1200 ids run as three statements of
// 500, 500 and 200.
constexpr int kIdsPerStatement = 500;

} // namespace

void AddTurnovers(db::Database& Db, const QList<int>& Ids, double& Wn, double& Ma)
{
    // The sums start from the caller's values, so repeated calls accumulate; with no ids the
    // totals are only rounded.
    long double wn = Wn;
    long double ma = Ma;
    for (qsizetype from = 0; from < Ids.size(); from += kIdsPerStatement) {
        QStringList marks;
        QVariantList binds;
        for (int id : Ids.mid(from, kIdsPerStatement)) {
            marks << QStringLiteral("?");
            binds << id;
        }
        // A blank account is stored as NULL.
        db::Statement st(
            Db.connection(),
            QStringLiteral("SELECT coalesce(sum(CASE WHEN coalesce(KONTOWN, '') <> '' THEN KWOTA END), 0), "
                           "coalesce(sum(CASE WHEN coalesce(KONTOMA, '') <> '' THEN KWOTA END), 0) "
                           "FROM R00032QZ WHERE IDDOK IN (") +
                marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        st.bindAll(binds);
        if (st.step()) {
            wn += st.real(0);
            ma += st.real(1);
        }
    }
    // Rounding waits until all chunks are added, so the result does not depend on where the id
    // list was cut.
    Wn = double(RoundToDecimals(2, wn));
    Ma = double(RoundToDecimals(2, ma));
}
