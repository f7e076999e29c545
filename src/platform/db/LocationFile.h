// What makes a file one of our locations. A location's data.sqlite carries our
// application id in its header (PRAGMA application_id), stamped when the layer
// creates it; a file made before the stamp existed is recognised by the
// catalogue's marker table and stamped on its first open. Anything else (an
// empty file, another program's database, one sharing a table name with ours)
// is refused before a byte of it is changed, so that opening never turns a
// stranger's file into an empty location.
#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// "ZOMQ".
constexpr int kApplicationId = 0x5A4F4D51;

// A full check of one location file (folder + "/data.sqlite") on a connection
// of its own with our SQL functions and collation registered, so that the
// engine's integrity check can walk our indexes in the Polish order too. Empty
// when the file is sound; otherwise the problems found (the engine's own lines),
// or why the file could not be checked (missing, not ours, held by another
// workstation). Changes nothing in the file and registers no session; it holds
// a read lock while it runs, which keeps other workstations from committing.
[[nodiscard]] QStringList checkIntegrity(const QString& folder);

namespace location {

// Whether an opened file may be used as a location: ours, or one of ours made
// before the stamp, or (fresh) one just made empty. Reads only; throws db::Error
// naming the file when it is not ours. True when the caller must stamp it.
[[nodiscard]] bool checkOwnFile(Connection& conn, const QString& path, bool fresh);
void stamp(Connection& conn);

// Files up to this size are checked with PRAGMA quick_check at every open, which
// costs a few milliseconds there; on larger ones it would cost seconds at every
// start, so only the checks the engine makes when it reads the header and the
// schema remain (a truncated file, a bad header, an unreadable schema).
constexpr qint64 kQuickCheckLimit = 8 * 1024 * 1024;
// Throws db::Error naming the file and the first problem when the check fails.
void quickCheck(Connection& conn, const QString& path);

} // namespace location

} // namespace db
