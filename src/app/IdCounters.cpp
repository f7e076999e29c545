// Ids of new rows of the fiscal-year tables, drawn from the counter rows of
// R00016QZ; see IdCounters.h.
#include "app/IdCounters.h"

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "services/MessageBoxes.h"

#include <QStringList>

namespace {

// Attempts at the counter row before giving up, as many as the record-lock retries of old.
constexpr int kAttempts = 21;

QString repairAdvice()
{
    return QStringLiteral(
        "Nastąpi zakończenie programu. Proszę wykonać naprawę danych z programu \"Administrator\".");
}

[[noreturn]] void giveUp(const QString& message, const QString& detail)
{
    // Whether the program ends is the shell's to decide; the engine only stops the write.
    throw IdCounterFailure(message, detail);
}

// The table and field names are pasted, so they must be the location's own.
void checkNames(db::Database& Db, const QString& Table, const QString& Field)
{
    const db::TableDef def = Db.tableDef(Table);
    if (!def.field(Field) || !def.field(QStringLiteral("ID")))
        throw db::Error(QStringLiteral("Tabela %1 nie ma pola %2").arg(Table, Field));
}

} // namespace

void SyncIdCounter(db::Database& Db, int Kind, int TableNumber)
{
    const QString table = IdCounterTableName(TableNumber);
    checkNames(Db, table, QStringLiteral("ID"));
    QString sql = QStringLiteral("SELECT max(ID) FROM ") + db::quoteIdentifier(table);
    if (Kind == 7)
        sql += QStringLiteral(" WHERE ID <= 100");
    else if (Kind == 25)
        sql += QStringLiteral(" WHERE ID > 100");

    db::Transaction t(Db);
    qint64 num = 0;
    {
        db::Statement st(Db.connection(), sql);
        if (st.step() && !st.isNull(0)) num = st.int64(0);
    }
    bool exists = false;
    qint64 numer = 0;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = ?"));
        st.bind(1, Kind);
        if (st.step()) {
            exists = true;
            numer = st.isNull(0) ? 0 : st.int64(0);
        }
    }
    const qint64 before = numer;
    if (num >= numer) numer = num;
    if (Kind == 7) numer = num + 1;              // may go down: the next old-rate id skips one value
    if (Kind == 25 && numer <= 110) numer = 110; // later rates get ids from 111 up
    if (!exists) {
        db::Statement st(Db.connection(), QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (?, ?)"));
        st.bindAll({Kind, numer});
        st.exec();
    } else if (numer != before) {
        db::Statement st(Db.connection(), QStringLiteral("UPDATE R00016QZ SET NUMER = ? WHERE ID = ?"));
        st.bindAll({numer, Kind});
        st.exec();
    }
    t.commit();
}

bool SyncIdCounters(db::Database& Db)
{
    QStringList failures;
    for (const IdCounterKind& k : IdCounterKinds()) {
        try {
            SyncIdCounter(Db, k.kind, k.tableNumber);
        } catch (const db::Error& e) {
            failures << QStringLiteral("%1 (%2): %3")
                            .arg(k.kind)
                            .arg(IdCounterTableName(k.tableNumber), e.message());
        }
    }
    if (failures.isEmpty()) return true;
    ShowError(QStringLiteral("Nie udało się uzgodnić liczników identyfikatorów:\r\n") +
              failures.join(QStringLiteral("\r\n")));
    return false;
}

qint64 NextStoredNumber(db::Database& Db, const QString& Table, int Key, const QString& FieldName)
{
    const QString openProblem = QStringLiteral("Problem z dostępem do bazy numerów. (Otworzenie bazy).\r\n");
    if (!Db.isOpen()) giveUp(openProblem + repairAdvice(), QString());
    try {
        checkNames(Db, Table, FieldName);
    } catch (const db::Error& e) {
        giveUp(openProblem + repairAdvice(), e.message());
    }

    QString lastError;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            db::Transaction t(Db);
            bool exists = false;
            {
                db::Statement st(Db.connection(), QStringLiteral("SELECT 1 FROM ") +
                                                      db::quoteIdentifier(Table) +
                                                      QStringLiteral(" WHERE ID = ?"));
                st.bind(1, Key);
                exists = st.step();
            }
            qint64 result = 1;
            if (exists) {
                result = Db.takeNext(Table, QStringLiteral("ID"), Key, FieldName);
            } else {
                try {
                    db::Statement st(Db.connection(),
                                     QStringLiteral("INSERT INTO ") + db::quoteIdentifier(Table) +
                                         QStringLiteral(" (ID, ") + db::quoteIdentifier(FieldName) +
                                         QStringLiteral(") VALUES (?, 1)"));
                    st.bind(1, Key);
                    st.exec();
                } catch (const db::KeyViolation&) {
                    throw; // someone made the row meanwhile: take it on the next attempt
                } catch (const db::Busy&) {
                    throw;
                } catch (const db::Error& e) {
                    giveUp(QStringLiteral("Problem przy wstawianiu rekordu do bazy numerów\r\n") +
                               repairAdvice(),
                           e.message());
                }
            }
            t.commit();
            return result;
        } catch (const IdCounterFailure&) {
            throw;
        } catch (const db::KeyViolation& e) {
            lastError = e.message(); // the row was made meanwhile: take it on the next attempt
        } catch (const db::Busy& e) {
            lastError = e.message(); // held by another workstation past the wait: try again
        } catch (const db::Error& e) {
            giveUp(openProblem + repairAdvice(), e.message());
        }
    }
    giveUp(QStringLiteral("Problem z dostępem do bazy numerów. (Zajęte pole).\r\n") + repairAdvice(),
           lastError);
}

qint64 NextStoredNumber(db::Database& Db, int Key)
{
    return NextStoredNumber(Db, kIdCounterTable, Key, kIdCounterField);
}
