// Folders of the program and safe path handling.
#include "platform/sys/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sys {

namespace {

QString fromEnv(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name)).trimmed();
}

QString userFolder(const char* xdgVariable, const QString& homeRelative)
{
    QString base = fromEnv(xdgVariable);
    // The XDG rules ignore a relative value.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + homeRelative;
    return QDir::cleanPath(base + QStringLiteral("/zomuqz"));
}

// The entry of `dir` named `name` in any letter case; an exact match first.
QString matchEntry(const QString& dir, const QString& name)
{
    const QString exact = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact)) return exact;
    // Sorted by name, so that of several entries differing only in case the same one is picked
    // whatever order the disk lists them in.
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir + QLatin1Char('/') + entry;
    }
    return QString();
}

} // namespace

QString configDir()
{
    const QString own = fromEnv("ZOMUQZ_CONFIG_DIR");
    // Unlike the XDG values, a relative one is accepted here and resolved against the current
    // directory; nothing is appended to it.
    if (!own.isEmpty()) return QDir::cleanPath(QFileInfo(own).absoluteFilePath());
    return userFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString cacheDir()
{
    return userFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

QString findCaseInsensitive(const QString& folder, const QString& relative)
{
    if (folder.isEmpty()) return QString();
    static const QRegularExpression separators(QStringLiteral("[/\\\\]+"));
    // Empty parts are dropped, so a leading or doubled separator changes nothing: "\Rysunki//Logo"
    // gives Rysunki and Logo. With no parts at all the folder itself is the result.
    const QStringList parts = relative.split(separators, Qt::SkipEmptyParts);
    QString current = QDir::cleanPath(folder);
    if (!QFileInfo(current).isDir()) return QString();
    for (const QString& part : parts) {
        // Refused rather than resolved, since a step up could name something outside the folder.
        if (part == QLatin1String("..")) return QString();
        if (part == QLatin1String(".")) continue;
        // Each part is looked up in the entry chosen for the one before, without going back: if
        // Logo and logo both exist, only the chosen one is searched.
        current = matchEntry(current, part);
        if (current.isEmpty()) return QString();
    }
    return current;
}

QString findPathCaseInsensitive(const QString& path)
{
    QString clean = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (clean.isEmpty()) return QString();
    if (QFileInfo::exists(clean)) return clean;
    // Walk up to the longest part that exists as written, then match the rest.
    QString head = clean;
    QStringList tail;
    while (!QFileInfo::exists(head)) {
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        // A relative path whose first part is missing too: that part joins the tail and the search
        // starts in the current directory.
        if (slash < 0) {
            head = QDir::currentPath();
            tail.prepend(clean.section(QLatin1Char('/'), 0, 0));
            break;
        }
        tail.prepend(head.mid(slash + 1));
        // With only /data/Rysunki on disk, "/data/rysunki/a.izo" ends with head "/data" and tail
        // rysunki, a.izo. A slash at 0 leaves the root, not an empty head.
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
    return findCaseInsensitive(head, tail.join(QLatin1Char('/')));
}

bool isSafePathPart(const QString& name)
{
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    return !name.contains(QLatin1String(".."));
}

bool removeFilesBelow(const QString& folder)
{
    if (folder.trimmed().isEmpty() || QDir::isRelativePath(folder)) return false;
    const QFileInfo top(folder);
    if (top.isSymLink() || !top.isDir()) return false;
    bool ok = true;
    // Without FollowSymlinks the iterator lists a link to a folder as an entry and
    // never descends into it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // isDir() is also true for a link to a folder, so the link test is what lets such a link
        // be removed as an entry.
        if (info.isDir() && !info.isSymLink()) continue;
        // One failure does not stop the rest; it only turns the result false.
        if (!QFile::remove(info.filePath())) ok = false;
    }
    return ok;
}

} // namespace sys
