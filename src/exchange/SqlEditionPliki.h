// The files for the SQL edition hold every personal record of the firm in
// clear: they are written to a temporary name in the target folder, made
// readable by the owner and the group only, and renamed into place, so a
// failure never leaves half a file under the real name.
#pragma once

#include <QString>
#include <functional>

// Write(temporaryName) writes the whole file; false or an exception leaves the
// target as it was. Error (when given) says why on failure.
bool WritePrivateFile(const QString& fileName, const std::function<bool(const QString& temporaryName)>& Write,
                      QString* Error = nullptr);
