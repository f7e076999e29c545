// Errors of the data layer. Engine failures carry the engine's own text; the
// derived kinds let callers react to the cases the program handles itself
// (a duplicate key, a record edited at another workstation, a location in use).
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A post that would break a primary key or a unique order.
class KeyViolation : public Error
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

} // namespace db
