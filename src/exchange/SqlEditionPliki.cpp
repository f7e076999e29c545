// Private files of the SQL-edition export; see SqlEditionPliki.h.
#include "exchange/SqlEditionPliki.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

// Runs the caller's writer on fileName plus ".tmp", narrows the permissions and renames the result
// over the target; each step needs the previous one to succeed, and any failure it catches removes
// the temporary file.
bool WritePrivateFile(const QString& fileName, const std::function<bool(const QString& temporaryName)>& Write,
                      QString* Error)
{
    const QString temp = fileName + QStringLiteral(".tmp");
    // A leftover from an earlier run would otherwise satisfy the exists() check even if Write
    // created nothing.
    QFile::remove(temp);
    QString why;
    bool ok = false;
    try {
        ok = Write(temp) && QFileInfo::exists(temp);
        if (!ok) why = QStringLiteral("Nie udało się zapisać pliku ") + fileName + u'.';
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    // Done before the rename, so the new file never appears under its real name with wider
    // permissions.
    if (ok && !QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)) {
        ok = false;
        why = QStringLiteral("Nie można ustawić uprawnień pliku ") + temp + u'.';
    }
    // rename(2) replaces the target in one step.
    if (ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fileName).constData()) != 0) {
        ok = false;
        why = QStringLiteral("Nie można zapisać pliku ") + fileName + u'.';
    }
    if (!ok) {
        QFile::remove(temp);
        if (Error) *Error = why;
    }
    return ok;
}
