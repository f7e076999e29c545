// Named sessions. A session owns a private folder (its scratch file for work
// tables, emptied at start) guarded by an open-file-description lock, so that a
// second copy of the program never empties the folder of a running one; it
// knows its datasets and the databases opened under its name, and closing it
// closes them all.
#include "platform/db/Session.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/LockFile.h"
#include "platform/sys/Permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

const QString kScratchFile = QStringLiteral("data.sqlite");
const QString kLockFile = QStringLiteral("session.lock");

QList<Session*>& registry()
{
    static QList<Session*> list;
    return list;
}

QString canonicalDir(const QString& dir)
{
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

} // namespace

Session::Session(const QString& name) : name_(name)
{
    registry().append(this);
}

Session::~Session()
{
    try {
        close();
    } catch (...) {
    }
    private_.reset();
    registry().removeOne(this);
}

Session* Session::find(const QString& name)
{
    const QList<Session*>& list = registry();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) == 0) return *it;
    }
    return nullptr;
}

QList<Session*> Session::all()
{
    return registry();
}

void Session::setPrivateDir(const QString& dir)
{
    if (active_ && canonicalDir(dir) != privateDir_)
        throw Error(QStringLiteral("Nie można zmienić katalogu prywatnego aktywnej sesji %1").arg(name_));
    privateDir_ = dir.isEmpty() ? QString() : canonicalDir(dir);
}

void Session::open()
{
    if (active_) return;
    if (!privateDir_.isEmpty()) {
        // Another session of this process: judged here, its lock file is not ours to open.
        for (const Session* other : registry()) {
            if (other != this && other->lockFd_ >= 0 && other->privateDir_ == privateDir_)
                throw InUse(QStringLiteral("Katalog prywatny %1 jest używany przez sesję %2.")
                                .arg(privateDir_, other->name_));
        }
        if (!sys::makePath(privateDir_))
            throw Error(QStringLiteral("Nie można utworzyć katalogu prywatnego %1").arg(privateDir_));
        const int fd = lockfile::hold(privateDir_ + QLatin1Char('/') + kLockFile);
        if (fd < 0)
            throw InUse(QStringLiteral("Katalog prywatny %1 jest używany przez inną kopię programu.")
                            .arg(privateDir_));
        lockFd_ = fd;
        const QString scratch = privateDir_ + QLatin1Char('/') + kScratchFile;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(scratch + QLatin1String(suffix));
    }
    active_ = true;
}

void Session::close()
{
    const QList<Dataset*> list = datasets_;
    for (Dataset* ds : list) {
        // Closing a master may take its details with it.
        if (datasets_.contains(ds)) ds->close();
    }
    for (Database* db : databases())
        db->close();
    if (lockFd_ >= 0) {
        // The file stays: a copy that opened it just before a removal would lock a file nobody sees.
        lockfile::release(lockFd_, QString(), false);
        lockFd_ = -1;
    }
    active_ = false;
}

Database& Session::privateDatabase()
{
    if (privateDir_.isEmpty()) throw Error(QStringLiteral("Sesja %1 nie ma katalogu prywatnego").arg(name_));
    open();
    if (!private_) {
        private_ = std::make_unique<Database>(name_ + QStringLiteral(".priv"), name_);
        private_->setPrivate(true);
    }
    if (!private_->isOpen()) {
        private_->setFolder(privateDir_);
        private_->open(true);
    }
    return *private_;
}

QList<Database*> Session::databases() const
{
    QList<Database*> result;
    for (Database* db : Database::all()) {
        if (db->sessionName().compare(name_, Qt::CaseInsensitive) == 0) result.append(db);
    }
    return result;
}

void Session::addDataset(Dataset* ds)
{
    if (ds && !datasets_.contains(ds)) datasets_.append(ds);
}

void Session::removeDataset(Dataset* ds)
{
    datasets_.removeAll(ds);
}

bool Session::isFolderInUse(const QString& dir)
{
    const QString canonical = canonicalDir(dir);
    for (const Session* s : registry()) {
        if (s->lockFd_ >= 0 && s->privateDir_ == canonical) return true;
    }
    return lockfile::isHeld(canonical + QLatin1Char('/') + kLockFile);
}

} // namespace db
