// A shared library loaded at run time and its exported functions found by name.
// The program loads its own libraries only from a folder it names (its own folder
// in use), never through the system's search path, so that no other file of the
// same name is ever picked up; a missing file, a refused load and a missing export
// are plain answers, and the caller decides whether anybody hears of them.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QLibrary;

namespace sys {

class Library
{
public:
    Library();
    ~Library(); // unloads
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The platform's file name of a library ("ZoPrintPit5" → "libZoPrintPit5.so").
    static QString fileNameFor(const QString& baseName);
    // The folder of the running program.
    static QString programFolder();

    enum class Unload : quint8 {
        Unmap,      // the last unload removes the library from memory
        KeepMapped, // its code and constant data stay until the process ends
    };

    // Loads the file `fileName` of `folder` (an absolute folder; the name is found
    // whatever its letter case) with every symbol it needs resolved at once, so that
    // a library that cannot work fails here rather than at its first call. False
    // when the folder is not absolute, the file is missing or the load is refused;
    // errorString() says why. A library already loaded is unloaded first.
    // KeepMapped serves libraries whose objects hand out texts and handlers: a copy
    // of such a text may point into the library's constant data long after the
    // objects are gone.
    bool load(const QString& folder, const QString& fileName, Unload unload = Unload::Unmap);
    bool isLoaded() const;
    // The absolute path of the loaded file; "" when none.
    QString filePath() const;
    QString errorString() const { return error_; }

    // The address of an exported function of the loaded library; nullptr when the
    // library is not loaded or does not export it.
    QFunctionPointer resolve(const char* symbol) const;
    template <class F> F resolveAs(const char* symbol) const { return reinterpret_cast<F>(resolve(symbol)); }

    void unload();

private:
    std::unique_ptr<QLibrary> library_;
    QString error_;
};

} // namespace sys
