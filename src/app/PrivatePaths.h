// The suite's settings and data (the administration database with its password
// hashes, the registry files, the data folders) are readable by their owner and
// group only: folders are made 0750 and files 0640 (a stricter umask narrows
// them further). Kept in one place so that a shared helper of the platform can
// take over.
#pragma once

#include <QString>

namespace db {
class Database;
}

// Makes the folder and its missing parents; true when it is a folder afterwards.
bool MakePrivatePath(const QString& path);
// Makes an empty file when none is there (its folder first); true when it exists afterwards.
bool CreatePrivateFile(const QString& path);
// Makes the folder and the empty data file that open(true) of the location
// (its folder set) would make; true when both exist afterwards.
bool MakePrivateLocation(const db::Database& location);
