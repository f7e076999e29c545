// The dataset routines. Each one holds the controls of the datasets it walks and
// puts every dataset back on its record on all paths, so that a window showing
// them neither flickers nor loses its place.
#include "app/DataSetUtils.h"

#include "app/ErrorInfo.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"
#include "platform/db/SqlDataset.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <QSet>
#include <memory>
#include <vector>

namespace {

// Does the dataset work that several subsystems share: finding a maximum, saving or dropping
// cached changes, closing a module's components, looking up a value and totalling postings. Helper
// queries take the database and session names of the dataset they serve, so they read the same
// location. Guard objects restore records and controls when they go out of scope, which makes the
// order of their declarations and the inner blocks significant. Errors reach the caller in
// different ways: as an exception from SelectMaxValue, as false from the saving and closing
// routines, and as marker values from SumPostingSides.
bool isEditing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

db::Database* databaseOf(const db::Dataset& ds)
{
    const QString session = ds.sessionName();
    return session.isEmpty() ? db::Database::find(ds.databaseName())
                             : db::Database::find(ds.databaseName(), session);
}

} // namespace

qint64 SelectMaxValue(db::Table& Table, const QString& FieldName, const QString& Where,
                      const QVariantMap& Params)
{
    const QString table = Table.tableName();
    // Table and column names cannot be bound as parameters, so they are checked here and quoted
    // below, while values go in through Params.
    if (!db::isSafeIdentifier(table) || !db::isSafeIdentifier(FieldName))
        throw db::Error(QStringLiteral("Niedozwolona nazwa tabeli lub pola: %1.%2").arg(table, FieldName));
    db::Database* database = databaseOf(Table);
    if (!database)
        throw db::Error(QStringLiteral("Brak bazy danych %1 (tabela %2)").arg(Table.databaseName(), table));
    // The table's definition is read next, so a closed database is opened first; it stays open
    // afterwards.
    if (!database->isOpen()) database->open();
    // Only names the location knows reach the statement text.
    const db::TableDef def = database->tableDef(table);
    if (!def.field(FieldName))
        throw db::Error(QStringLiteral("Brak pola %1 w tabeli %2").arg(FieldName, table));

    db::Query q;
    q.setDatabaseName(Table.databaseName());
    q.setSessionName(Table.sessionName());
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2")
                      .arg(db::quoteIdentifier(FieldName), db::quoteIdentifier(table));
    if (!Where.isEmpty()) sql += QStringLiteral(" WHERE ") + Where;
    q.setSql(sql);
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    return q.firstColumnAsInt();
}

bool SaveCachedUpdates(const QList<db::Dataset*>& DataSets, bool Apply, bool Ask)
{
    services::WaitCursor hourglass;
    // The question comes before any dataset is touched, so an answer other than Yes leaves edits
    // and cached changes as they were.
    if (Ask && !Apply &&
        AskYesNo(QStringLiteral("Niezapisane dane. Czy chcesz kontynuować wyjście?")) != mrYes)
        return false;

    QList<db::Dataset*> open;
    for (db::Dataset* ds : DataSets) {
        if (ds && ds->isActive()) open << ds;
    }
    // Declared before kept, and therefore destroyed after it. With the two swapped, the controls
    // would wake while the records were still being put back.
    std::vector<std::unique_ptr<db::ControlsDisabled>> quiet;
    std::vector<std::unique_ptr<db::KeepPosition>> kept; // back on their records before the controls wake
    for (db::Dataset* ds : open) {
        quiet.push_back(std::make_unique<db::ControlsDisabled>(*ds));
        kept.push_back(std::make_unique<db::KeepPosition>(*ds));
    }

    bool saved = true;
    if (Apply) {
        db::Database* database = nullptr;
        // The first open dataset that has an SQL database decides where the transaction runs;
        // plain datasets ahead of it are passed over.
        for (db::Dataset* ds : open) {
            if (auto* sql = dynamic_cast<db::SqlDataset*>(ds); sql && sql->database()) {
                database = sql->database();
                break;
            }
        }
        try {
            if (database) db::applyUpdates(*database, open);
        } catch (const db::UpdateAborted&) {
            saved = false; // the update-error handler has spoken to the user
        } catch (const db::Error& e) {
            saved = false;
            ShowErrorInfo(e, QStringLiteral("Danych nie można zapisać. Inny użytkownik zmienił dane.\n\r"
                                            "Proszę spróbować ponownie."));
        }
    }
    // Whatever was not written is given up: the datasets show the stored data again.
    for (db::Dataset* ds : open) {
        // This loop runs after a success as well as after a failure. An open edit is cancelled
        // first, so the cache is dropped with no record still being edited.
        if (isEditing(*ds)) ds->cancel();
        ds->cancelUpdates();
    }
    return saved;
}

bool CloseDataModuleSets(const QList<DataModuleComponent>& Components)
{
    try {
        for (const DataModuleComponent& c : Components) {
            // The variant holds one of two types, so once it is known not to be a session,
            // std::get for the dataset cannot fail. Null entries of either type are skipped.
            if (auto* const* session = std::get_if<db::Session*>(&c)) {
                if (*session && (*session)->isActive()) (*session)->close();
            } else if (db::Dataset* ds = std::get<db::Dataset*>(c); ds && ds->isActive()) {
                ds->close();
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QVariant LookupFieldValue(db::Dataset& DataSet, const QString& KeyFields, const QVariant& KeyValues,
                          const QString& ResultField)
{
    QVariant value;
    // Has to be read before the post below, which ends the edit state.
    const bool wasEditing = isEditing(DataSet);
    {
        db::ControlsDisabled quiet(DataSet);
        if (wasEditing) DataSet.post();
        {
            // The inner block puts the cursor back before edit() runs; without it the edit would
            // resume on the record that was found instead of the user's own.
            db::KeepPosition keep(DataSet);
            if (DataSet.locate(KeyFields, KeyValues)) value = DataSet.fieldByName(ResultField).value();
        }
        // A record that was being inserted has been posted by now, so it comes back as an edit of
        // an existing record.
        if (wasEditing) DataSet.edit();
    }
    return value;
}

void SumPostingSides(db::Dataset& Query, double& Wn, double& Ma, double& WnOff, double& MaOff)
{
    // Totals build up in locals, so the caller receives either complete sums or the error markers,
    // not a partial result.
    long double wn = 0, ma = 0, wnOff = 0, maOff = 0;
    try {
        // Account numbers compare without regard to letter case, as the lists of numbers did.
        QSet<QString> offBalance;
        {
            db::Query accounts;
            accounts.setDatabaseName(Query.databaseName());
            accounts.setSessionName(Query.sessionName());
            accounts.setSql(QStringLiteral("SELECT NUMER, RODZAJ FROM R00013QZ WHERE RODZAJ = :RODZAJ"));
            accounts.paramByName(QStringLiteral("RODZAJ")).setValue(QStringLiteral("P"));
            accounts.open();
            for (accounts.first(); !accounts.eof(); accounts.next()) {
                if (accounts.fieldByName(QStringLiteral("RODZAJ")).asString() == QLatin1String("P"))
                    offBalance.insert(accounts.fieldByName(QStringLiteral("NUMER")).asString().toUpper());
            }
        }
        db::ControlsDisabled quiet(Query);
        db::KeepPosition keep(Query);
        const db::Field& kontoWn = Query.fieldByName(QStringLiteral("KONTOWN"));
        const db::Field& kontoMa = Query.fieldByName(QStringLiteral("KONTOMA"));
        const db::Field& kwota = Query.fieldByName(QStringLiteral("KWOTA"));
        for (Query.first(); !Query.eof(); Query.next()) {
            // Rounding comes before adding: three amounts of 0.004 total 0.00, whereas rounding
            // only the sum 0.012 would give 0.01.
            const long double amount = RoundToDecimals(2, kwota.asDouble());
            const QString wnAccount = kontoWn.asString();
            const QString maAccount = kontoMa.asString();
            // A posting with both accounts counts on both sides. An amount of 100.00 adds 100.00
            // to wn and to ma, and if only the second account is in offBalance, maOff grows by
            // 100.00 while wnOff stays.
            if (!wnAccount.isEmpty()) {
                wn += amount;
                if (offBalance.contains(wnAccount.toUpper())) wnOff += amount;
            }
            if (!maAccount.isEmpty()) {
                ma += amount;
                if (offBalance.contains(maAccount.toUpper())) maOff += amount;
            }
        }
    } catch (const std::exception&) {
        // The two sides of each pair differ, so a failure cannot pass for a balanced document.
        Wn = -1;
        Ma = 0;
        WnOff = -1;
        MaOff = 0;
        return;
    }
    // Adding rounded amounts can still leave a small binary residue, which this last rounding
    // removes.
    Wn = double(RoundToDecimals(2, wn));
    Ma = double(RoundToDecimals(2, ma));
    WnOff = double(RoundToDecimals(2, wnOff));
    MaOff = double(RoundToDecimals(2, maOff));
}
