// Opening the administration database in its own session.
#include "app/UMConnect.h"

#include "app/AdminCatalogue.h"
#include "app/ErrorInfo.h"
#include "app/ZoRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Opens the administration database in a session of its own and hands out tables and queries bound
// to it by name. Connect drops what an earlier attempt left, builds the session and database
// objects, prepares the private folder, and opens the session before the database. Errors from
// either stage pass through fail, which shows the message and returns the connection state. Once
// the connection is down the two name getters return empty strings, and AdminTable and AdminQuery
// pass those on to the datasets they build.
TUMConnect* UMConnect = nullptr;

namespace {

const QString kNoAccess = QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\"");

// The private folder below TempDir: only a folder of our own, reached without
// passing through a symbolic link, is ever emptied.
bool preparePrivateFolder(const QString& tempDir, const QString& subfolder, QString& folder)
{
    // A relative folder would depend on the current directory, and this one may have its files
    // removed below.
    if (tempDir.trimmed().isEmpty() || QDir::isRelativePath(tempDir)) return false;
    // With the subfolder "\QZ\UMLOG" the backslashes become slashes and the leading empty part is
    // skipped, so "QZ" and "UMLOG" are appended to TempDir one after the other.
    QString relative = QString(subfolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = QDir::cleanPath(tempDir);
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!sys::isSafePathPart(part)) return false;
        current += QLatin1Char('/') + part;
        // Checked at each level, not just the last: a link halfway down would lead the file
        // removal out of TempDir.
        if (QFileInfo(current).isSymLink()) return false;
    }
    folder = current;
    if (QFileInfo(folder).isDir()) {
        // A running copy keeps its files.
        if (!db::Session::isFolderInUse(folder)) sys::removeFilesBelow(folder);
        return true;
    }
    return sys::makePath(folder);
}

} // namespace

TUMConnect::TUMConnect(TZoRegistry* registry) : registry_(registry) {}

TUMConnect::~TUMConnect()
{
    Disconnect();
}

bool TUMConnect::IsConnected() const
{
    return session_ && session_->isActive() && database_ && database_->isOpen();
}

bool TUMConnect::fail(const std::exception& error, const QString& number)
{
    ShowErrorInfo(error, kNoAccess, number);
    return IsConnected();
}

bool TUMConnect::Connect(const QString& sessionName, const QString& databaseName, bool /*deleteLocks*/,
                         const QString& privateSubfolder)
{
    // While a connection is up, the names and subfolder passed in are ignored and the connection
    // stays as it is.
    if (IsConnected()) return true;
    QString privateFolder;
    try {
        // A failed attempt leaves its objects behind in the members; they go before new ones are
        // made, possibly under the same names.
        Disconnect();
        session_ = std::make_unique<db::Session>(sessionName);
        database_ = std::make_unique<db::Database>(databaseName, sessionName);
        // The order of the test matters: a null registry_ ends it before GetTempDir is called.
        if (!registry_ || !preparePrivateFolder(registry_->GetTempDir(), privateSubfolder, privateFolder))
            return fail(db::Error(QStringLiteral("Folder tymczasowy \"%1\" musi być ścieżką bezwzględną, a "
                                                 "folder prywatny nie może być dowiązaniem symbolicznym.")
                                      .arg(registry_ ? registry_->GetTempDir() : QString())),
                        QStringLiteral("UM_0130"));
        session_->setPrivateDir(privateFolder);
        database_->setFolder(registry_->GetEntry(mUM, ekDataPath));
        database_->setSchema(&AdminCatalogue());
    } catch (const db::Error& e) {
        return fail(e, QStringLiteral("UM_0130"));
    }
    try {
        QCoreApplication::processEvents();
        session_->open();
        database_->open(false);
    } catch (const db::Error& e) {
        // Closes whatever did open. An error from closing is swallowed so that the message shown
        // is about the failure to open.
        try {
            database_->close();
            session_->close();
        } catch (const db::Error&) {
        }
        return fail(e, QStringLiteral("UM_0131"));
    }
    return IsConnected();
}

void TUMConnect::Disconnect()
{
    // The destructor runs this too, so a db::Error must not get out. The database is closed and
    // released before the session it names; with null members, as before the first Connect,
    // nothing happens.
    try {
        if (database_) database_->close();
        if (session_) session_->close();
    } catch (const db::Error&) {
    }
    database_.reset();
    session_.reset();
}

QString TUMConnect::GetSessionName() const
{
    return IsConnected() ? session_->name() : QString();
}

QString TUMConnect::GetDatabaseName() const
{
    return IsConnected() ? database_->name() : QString();
}

std::unique_ptr<db::Table> AdminTable(const TUMConnect* connection, const QString& tableName)
{
    auto table = std::make_unique<db::Table>();
    table->setName(tableName);
    if (connection) {
        table->setSessionName(connection->GetSessionName());
        table->setDatabaseName(connection->GetDatabaseName());
    }
    table->setTableName(tableName);
    return table;
}

std::unique_ptr<db::Query> AdminQuery(const TUMConnect* connection, const QString& sql)
{
    auto query = std::make_unique<db::Query>();
    if (connection) {
        query->setSessionName(connection->GetSessionName());
        query->setDatabaseName(connection->GetDatabaseName());
    }
    query->setSql(sql);
    return query;
}
