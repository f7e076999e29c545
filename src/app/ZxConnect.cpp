// Connections to other firms and years.
#include "app/ZxConnect.h"

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Session.h"
#include "platform/sys/Paths.h"
#include "services/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "\QZ\ImpQZGlobal" as the callers write it: a path below the temporary folder.
QString privateSubfolder(const QString& tempDir)
{
    QString sub = tempDir;
    // Callers write backslashes while Qt paths use forward slashes. The slash put in front lets
    // the result be appended straight to the temporary folder: "QZ\Imp" becomes "/QZ/Imp".
    sub.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QStringLiteral("/") + sub);
}

} // namespace

// A new object points at module mUM and firm 0 and has no registry, so the registry and target are
// set before Connect. Constructor and destructor are defined here because the header only declares
// db::Session and db::Database, and unique_ptr needs the complete types to delete them.
TZoConnect::TZoConnect() = default;

TZoConnect::~TZoConnect()
{
    Disconnect();
}

QString TZoConnect::DataFolder(const QString& rootPath, const QString& dataPath, uint32_t firm,
                               TZoModule module, uint32_t specificData)
{
    // With root "/zo", firm 7 and data 3, module mWH gives "/zo/DATA/F00007/", the module's code
    // and "/MAG003"; another module ends in "/3". The widths are minimums: firm 123456 gives
    // "F123456". Zero as specificData stops at the module's folder.
    if (firm == 0) return dataPath;
    QString folder = QStringLiteral("%1/DATA/F%2/%3")
                         .arg(rootPath)
                         .arg(firm, 5, 10, QLatin1Char('0'))
                         .arg(ModuleCode(module));
    if (specificData == 0) return folder;
    if (module == mWH) return folder + QStringLiteral("/MAG%1").arg(specificData, 3, 10, QLatin1Char('0'));
    return folder + QLatin1Char('/') + QString::number(specificData);
}

bool TZoConnect::IsConnected() const
{
    return session_ && session_->isActive() && database_ && database_->isOpen();
}

void TZoConnect::Disconnect()
{
    // The database goes first because it was opened under this session's name. The pointer tests
    // make a repeated call, or one after a half-finished Connect, harmless.
    if (database_) database_->close();
    if (session_) session_->close();
    database_.reset();
    session_.reset();
}

bool TZoConnect::Connect(bool VerifyPaths, bool)
{
    // An open connection is kept as it is, without looking at the settings again. To reach another
    // target, call Disconnect, then the setters, then Connect.
    if (IsConnected()) return true;
    if (!registry_) {
        ShowError(QStringLiteral("Nie ustawiono właściwości REGISTRY."), QStringLiteral("UM_0420"));
        return IsConnected();
    }
    const QString code = ModuleCode(module_);
    const QString failure =
        QStringLiteral("Brak dostępu do baz danych modułu \"%1\"").arg(ModuleName(module_));
    registry_->ReadAndCheck();
    const QString netDir = registry_->GetEntry(module_, ekNetFileDir);
    // The entry is read for this check alone; without VerifyPaths an empty one does not stop the
    // connection.
    if (netDir.isEmpty() && VerifyPaths) {
        ShowError(QStringLiteral("Brak wpisu \"NetFileDir\" dla modułu %1.\r\n"
                                 "Sprawdź poprawność wpisów rejestrowych systemu ZomuOrbit.")
                      .arg(code),
                  QStringLiteral("UM_0491"));
        return false;
    }
    const QString base = registry_->GetTempDir();
    // The path has to be absolute because files below it are deleted further down, and a relative
    // one would depend on the current directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        ShowError(failure, QStringLiteral("UM_0130"));
        return false;
    }
    const QString privateDir = base + privateSubfolder(tempDir_);
    // A folder of a running copy stays as it is; its lock refuses the session below.
    if (QFileInfo(privateDir).isDir() && !db::Session::isFolderInUse(privateDir))
        sys::removeFilesBelow(privateDir);

    // Stored before it is checked, so Folder() names the folder that was tried even when the check
    // refuses it.
    folder_ = DataFolder(registry_->GetEntry(module_, ekRootPath), registry_->GetEntry(module_, ekDataPath),
                         firm_, module_, specificData_);
    if (VerifyPaths && (folder_.isEmpty() || !QFileInfo(folder_).isDir())) {
        // The number tells which level is missing: firm 0 gives UM_0494, firm 5 without specific
        // data UM_0493, and firm 5 with 2024 UM_0492.
        const char* number = firm_ == 0 ? "UM_0494" : specificData_ == 0 ? "UM_0493" : "UM_0492";
        ShowError(
            QStringLiteral("Brak dostępu do katalogu z danymi modułu %1.\r\nSprawdź konfigurację systemu "
                           "ZomuOrbit.")
                .arg(code),
            QString::fromLatin1(number));
        return false;
    }
    try {
        session_ = std::make_unique<db::Session>(sessionName_);
        session_->setPrivateDir(privateDir);
        session_->open();
    } catch (const db::Error&) {
        // Drops the half-made objects, so that IsConnected is false and the setters accept values
        // again.
        Disconnect();
        ShowError(failure, QStringLiteral("UM_0130"));
        return false;
    }
    try {
        // Refers to the session by name, so the session has to be open by now. Callers' tables
        // later find this database under databaseName_.
        database_ = std::make_unique<db::Database>(databaseName_, sessionName_);
        database_->setFolder(folder_);
        database_->open(false);
        // An error raised here counts as a failed connection too: the database just opened is
        // closed again and UM_0131 is shown.
        if (module_ == mQZ)
            BringToCatalogue(*database_, firm_ == 0           ? LocationKind::Global
                                         : specificData_ == 0 ? LocationKind::Firm
                                                              : LocationKind::Year);
    } catch (const db::Error&) {
        Disconnect();
        ShowError(failure, QStringLiteral("UM_0131"));
        return false;
    }
    return IsConnected();
}

// Like the setters below, this drops the value silently while connected, so that the getters keep
// describing the connection that is open.
void TZoConnect::SetDatabaseName(const QString& name)
{
    if (!IsConnected()) databaseName_ = name;
}

void TZoConnect::SetFirm(uint32_t firm)
{
    if (!IsConnected()) firm_ = firm;
}

void TZoConnect::SetModule(TZoModule module)
{
    if (!IsConnected()) module_ = module;
}

void TZoConnect::SetSessionName(const QString& name)
{
    if (!IsConnected()) sessionName_ = name;
}

void TZoConnect::SetSpecificData(uint32_t data)
{
    if (!IsConnected()) specificData_ = data;
}

void TZoConnect::SetTempDir(const QString& dir)
{
    if (!IsConnected()) tempDir_ = dir;
}
