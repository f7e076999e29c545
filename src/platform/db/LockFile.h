// Open-file-description locks (F_OFD_SETLK) on small files, the proof of life of
// a session: they belong to the descriptor, so a process dying releases them and
// nothing else in the process can drop them by closing another descriptor of the
// same file. A file whose lock is free belongs to nobody alive and may be removed
// by whoever meets it; holders check after locking that the name still leads to
// their file, so such a removal never leaves a holder locking a file nobody sees.
#pragma once

#include <QString>

namespace db::lockfile {

// Creates the file when missing (readable by owner and group only) and
// write-locks it; returns the descriptor, or -1 when someone else holds it.
// Throws db::Error when the file cannot be made.
[[nodiscard]] int hold(const QString& path);
// Unlocks, closes and (when removeFile) deletes the file.
void release(int fd, const QString& path, bool removeFile);
// True while someone holds the file's lock. A missing file is free; a file that
// cannot be probed counts as held, so that nothing of a live copy is removed.
bool isHeld(const QString& path);

} // namespace db::lockfile
