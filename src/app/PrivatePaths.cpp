// Folders 0750 and files 0640 through the system calls, which take the mode at
// creation, so nothing is ever readable by others in between.
#include "app/PrivatePaths.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFolderMode = 0750;
constexpr mode_t kFileMode = 0640;

} // namespace

bool MakePrivatePath(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir()) return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !MakePrivatePath(parent)) return false;
    if (::mkdir(QFile::encodeName(clean).constData(), kFolderMode) != 0 && errno != EEXIST) return false;
    return QFileInfo(clean).isDir();
}

bool CreatePrivateFile(const QString& path)
{
    if (QFileInfo::exists(path)) return true;
    if (!MakePrivatePath(QFileInfo(path).absolutePath())) return false;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd >= 0) ::close(fd);
    return QFileInfo::exists(path);
}

bool MakePrivateLocation(const db::Database& location)
{
    // An empty file is a new database to the engine; its journal takes the file's mode.
    return MakePrivatePath(location.folder()) && CreatePrivateFile(location.filePath());
}
