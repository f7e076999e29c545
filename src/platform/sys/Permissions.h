// Modes of the files and folders the program makes for its data. Workstations
// share a data folder through a group, and nobody else has any business in it:
// files are readable and writable by their owner and readable by the group
// (0640), folders open to owner and group (0750). The modes are set as given,
// whatever the process umask, so that every workstation finds the same.
#pragma once

#include <QFileDevice>
#include <QString>
#include <sys/types.h>

namespace sys {

constexpr mode_t kSharedFileMode = 0640;
constexpr mode_t kSharedFolderMode = 0750;
constexpr QFileDevice::Permissions kSharedFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;

// Makes the folder and the missing folders above it, each one it makes with
// kSharedFolderMode; folders that exist keep their mode. True when the folder exists.
[[nodiscard]] bool makePath(const QString& folder);

// Opens a file for reading and writing, making it with kSharedFileMode when it
// is missing (extra open flags, such as O_EXCL, may be given). The descriptor
// (close-on-exec), or -1 with errno set.
[[nodiscard]] int openSharedFile(const QString& path, int extraFlags = 0);

// Gives an existing file kSharedFileMode (for files another routine made, such as
// copies). False with errno set when the mode cannot be changed.
[[nodiscard]] bool setSharedFileMode(const QString& path);

} // namespace sys
