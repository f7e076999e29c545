// Errors of the data layer. An engine failure carries the engine's result code
// (SQLite's extended code, e.g. SQLITE_BUSY = 5) and a text for the user; the
// derived kinds let callers react to the cases the program handles itself (a
// duplicate key, a file held by another workstation, a record edited at another
// workstation, a location in use). Callers tell the cases apart by type or by
// code(), never by the text.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), message_(message), code_(code)
    {
    }
    const QString& message() const { return message_; }
    // The engine's extended result code; 0 for an error of the layer itself.
    int code() const { return code_; }
    // The primary result code (the low byte of code()).
    int primaryCode() const { return code_ & 0xff; }

private:
    QString message_;
    int code_ = 0;
};

// A post that would break a primary key or a unique order.
class KeyViolation : public Error
{
public:
    using Error::Error;
};

// The file stayed locked by another connection (another workstation writing)
// past the busy wait: nothing is wrong with the data, a later try may succeed.
// The code is SQLITE_BUSY or SQLITE_LOCKED (with their extended forms).
class Busy : public Error
{
public:
    using Error::Error;
};

// The record is being edited at another workstation (or by another session).
class RecordLocked : public Error
{
public:
    using Error::Error;
};

// An exclusive operation met other live sessions, or the location is being closed.
class InUse : public Error
{
public:
    using Error::Error;
};

// A value no two rows may share (a number or code the user typed) was taken by
// another row, found again inside the write transaction (claimUnique).
class ValueTaken : public Error
{
public:
    using Error::Error;
};

} // namespace db
