// Field types of the table catalogue and the one stored form of each.
// Dates and date-times share the text form "yyyy-MM-dd HH:mm:ss" so that a
// date column compares right against a date-time parameter on the boundary day.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

enum class FieldType {
    String,   // TEXT, cut to the field's size on assignment
    Integer,  // 32-bit
    SmallInt, // 16-bit
    Logical,  // INTEGER 0/1
    Float,    // REAL
    Money,    // REAL, shown as currency
    Date,     // TEXT, time part 00:00:00
    DateTime, // TEXT
    Memo,     // TEXT, unbounded
    Blob,     // BLOB
    LargeInt  // 64-bit, for counters and work tables
};

// The SQL declared type used in DDL; never "INTEGER" alone for a key so that
// no column becomes SQLite's rowid alias.
QString sqlTypeName(FieldType type);

bool isStringType(FieldType type);
bool isNumericType(FieldType type);
bool isDateType(FieldType type);

// "yyyy-MM-dd HH:mm:ss"
QString dateTimeToStorage(const QDateTime& dt);
QString dateToStorage(const QDate& d);
// Accepts the stored form, and "yyyy-MM-dd" alone; invalid QDateTime otherwise.
QDateTime dateTimeFromStorage(const QString& text);
// The day and time of a stored "yyyy-MM-dd HH:mm:ss" (anything after the seconds
// ignored) or "yyyy-MM-dd" (midnight), read digit by digit with no time zone;
// false when the text is not of that shape or not a real day and time.
bool splitStoredDateTime(const QString& text, QDate& date, QTime& time);

// Converts a value to what is bound for a column of this type (QString, qint64,
// double, QByteArray or null). Strings of a String field are cut to size when
// size > 0. Throws db::Error when the value cannot be converted.
QVariant toStorage(FieldType type, const QVariant& value, int size = 0);

// Converts what was read from a column to the field's in-memory type
// (QString, int, double, bool, QDateTime, QByteArray; null stays null).
QVariant fromStorage(FieldType type, const QVariant& stored);

} // namespace db
