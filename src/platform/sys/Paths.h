// Where the program keeps its files on this machine, and the few path rules every
// caller must follow: the configuration folder (the registry stand-in's files and
// the single-instance guards), the per-user cache folder (the default temporary
// folder), file names given with Windows letter case found whatever their case on
// disk, names that may become a path part, and emptying a private folder without
// ever leaving it through a symbolic link.
#pragma once

#include <QString>

namespace sys {

// $ZOMUQZ_CONFIG_DIR; else $XDG_CONFIG_HOME/zomuqz; else ~/.config/zomuqz.
// Read on every call, so a test can point it at a folder of its own.
QString configDir();
// $XDG_CACHE_HOME/zomuqz; else ~/.cache/zomuqz. Never a folder shared by the users of a machine.
QString cacheDir();

// The existing file or folder below `folder` whose path matches `relative`
// ("Rysunki/Logo/Dealer.izo", '/' or '\' separators) part by part without regard
// to letter case; an exact match wins. Empty when nothing matches.
QString findCaseInsensitive(const QString& folder, const QString& relative);
// The same for an absolute path: the first part that exists as written is kept,
// the rest is matched without regard to case. Empty when nothing matches.
QString findPathCaseInsensitive(const QString& path);

// A name that may become one part of a path: not blank, no '/' or '\', no "..",
// no NUL. Logins and file names typed by users go through this before a path is built.
bool isSafePathPart(const QString& name);

// Deletes every file (and symbolic link, as a link) in `folder` and in its
// subfolders; the folders stay. Symbolic links to folders are never followed.
// Refuses (false) a relative or blank path and a folder that is itself a link.
bool removeFilesBelow(const QString& folder);

} // namespace sys
