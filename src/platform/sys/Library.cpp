/*
 * Wraps one QLibrary, which is held only while a load has succeeded. load() checks folder and
 * name, finds the file and hands over the finished object as its last step, so a failure leaves
 * nothing loaded and a message in error_. Addresses from resolve() are tied to the loaded library:
 * after unload() with Unmap they must not be called.
 */
#include "platform/sys/Library.h"

#include "platform/sys/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace sys {

Library::Library() = default;

Library::~Library()
{
    unload();
}

QString Library::fileNameFor(const QString& baseName)
{
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
}

QString Library::programFolder()
{
    // Needs the QCoreApplication object to exist.
    return QCoreApplication::applicationDirPath();
}

bool Library::load(const QString& folder, const QString& fileName, Unload unloadMode)
{
    unload();
    error_.clear();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        error_ = QStringLiteral("Folder biblioteki nie jest ścieżką bezwzględną: ") + folder;
        return false;
    }
    // A name with a folder part would leave the folder given.
    if (!isSafePathPart(fileName)) {
        error_ = QStringLiteral("Niedozwolona nazwa biblioteki: ") + fileName;
        return false;
    }
    const QString path = findCaseInsensitive(folder, fileName);
    // A folder bearing the library's name is refused too.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        error_ = QStringLiteral("Nie znaleziono biblioteki: ") + QDir(folder).filePath(fileName);
        return false;
    }
    // An absolute file name: QLibrary then loads that very file and searches nothing.
    auto library = std::make_unique<QLibrary>(QFileInfo(path).absoluteFilePath());
    QLibrary::LoadHints hints = QLibrary::ResolveAllSymbolsHint;
    if (unloadMode == Unload::KeepMapped) hints |= QLibrary::PreventUnloadHint;
    // The hints must be set before load() to take effect.
    library->setLoadHints(hints);
    if (!library->load()) {
        error_ = library->errorString();
        return false;
    }
    library_ = std::move(library);
    return true;
}

bool Library::isLoaded() const
{
    return library_ && library_->isLoaded();
}

QString Library::filePath() const
{
    return isLoaded() ? library_->fileName() : QString();
}

QFunctionPointer Library::resolve(const char* symbol) const
{
    // QLibrary::resolve() would load the library by itself; the test prevents that.
    return isLoaded() ? library_->resolve(symbol) : nullptr;
}

void Library::unload()
{
    if (!library_) return;
    // Destroying a QLibrary does not unload it, so this is done explicitly.
    if (library_->isLoaded()) library_->unload();
    library_.reset();
}

} // namespace sys
