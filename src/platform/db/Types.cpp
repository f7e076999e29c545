/*
 * Converts field values to and from the one form in which each field type is stored, and names the
 * SQL type of its column. toStorage() is the way in and sends dates through dateValue();
 * fromStorage() is the way back and reads dates with dateTimeFromStorage(). Null stays null both
 * ways. The two differ on bad dates: going in they throw, coming out they turn into null. Nothing
 * is kept between calls.
 */
#include "platform/db/Types.h"

#include "platform/db/Error.h"

namespace db {

namespace {
// Fixed width with the largest unit first, so comparing the texts byte by byte also compares the
// times. Fractions of a second are not kept.
const QString kStorageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString sqlTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("TEXT");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Logical:
    case FieldType::LargeInt:
        return QStringLiteral("INT");
    case FieldType::Float:
    case FieldType::Money:
        return QStringLiteral("REAL");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new type is not handled.
    return QStringLiteral("TEXT");
}

bool isStringType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

QString dateTimeToStorage(const QDateTime& dt)
{
    return dt.toString(kStorageFormat);
}

QString dateToStorage(const QDate& d)
{
    // Midnight is written out, so 5 March 2024 gives "2024-03-05 00:00:00", the same text as a
    // date-time at that midnight.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

namespace {

// Digits at text[from, from + n) as a number, -1 when any is not a digit.
int digits(const QString& text, int from, int n)
{
    // Does not check the length: the caller must make sure that from + n lies within the text.
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd" at the text's start; invalid when the text is not of that shape.
QDate storedDate(const QString& text)
{
    // Needs at least 10 characters, which splitStoredDateTime() has checked by then.
    if (text.at(4) != u'-' || text.at(7) != u'-') return QDate();
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0) return QDate();
    // QDate itself refuses impossible days, so "2024-02-30" comes out invalid.
    return QDate(y, m, d);
}

} // namespace

bool splitStoredDateTime(const QString& text, QDate& date, QTime& time)
{
    const bool dateOnly = text.size() == 10;
    // The length is tested first, which keeps the at() calls in range. Only exactly 10 or at least
    // 19 characters pass; a text of 16, with no seconds, is refused and leaves date and time
    // untouched.
    if (!dateOnly && (text.size() < 19 || text.at(10) != u' ' || text.at(13) != u':' || text.at(16) != u':'))
        return false;
    date = storedDate(text);
    if (dateOnly) {
        time = QTime(0, 0);
    } else {
        // In "2024-03-05 14:07:09.250" this reads 14, 7 and 9; the rest is never looked at.
        const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
        time = h >= 0 && mi >= 0 && s >= 0 ? QTime(h, mi, s) : QTime();
    }
    return date.isValid() && time.isValid();
}

// Read by the million in walks over documents: the stored shapes are parsed by
// hand, anything else (and a local time that does not exist) the slow way.
QDateTime dateTimeFromStorage(const QString& text)
{
    QDate d;
    QTime t;
    if (splitStoredDateTime(text, d, t)) {
        const QDateTime dt(d, t);
        // Qt may shift a local time skipped by a clock change to a nearby one and still call it
        // valid; comparing the parts catches that.
        if (dt.isValid() && dt.time() == t && dt.date() == d) return dt;
    }
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    return QDateTime::fromString(text.left(19), kStorageFormat);
}

namespace {

// Marked noreturn so that dateValue() may end in this call without returning a value.
[[noreturn]] void cannotConvert(const QVariant& value)
{
    throw Error(QStringLiteral("Niepoprawna wartość pola: \"%1\"").arg(value.toString()));
}

QVariant dateValue(FieldType type, const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dateToStorage(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return type == FieldType::Date ? dateToStorage(dt.date()) : dateTimeToStorage(dt);
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        // An emptied text means no date and is stored as null, not as an error.
        if (s.isEmpty())
            return QVariant();
        const QDateTime dt = dateTimeFromStorage(s);
        if (!dt.isValid())
            cannotConvert(value);
        // Text is parsed and written anew, so "2024-03-05" is stored with its midnight, and a Date
        // field loses any time of day.
        return type == FieldType::Date ? dateToStorage(dt.date()) : dateTimeToStorage(dt);
    }
    default:
        cannotConvert(value);
    }
}

} // namespace

QVariant toStorage(FieldType type, const QVariant& value, int size)
{
    // Tested before the type, so a null never becomes 0, false or an empty text.
    if (value.isNull() || !value.isValid())
        return QVariant();
    bool ok = true;
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString s = value.toString();
        // The size counts UTF-16 units, not bytes. Memo text is never cut.
        if (type == FieldType::String && size > 0 && s.size() > size)
            s.truncate(size);
        return s;
    }
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt: {
        if (value.metaType().id() == QMetaType::Double) {
            // The cast drops the fraction, 2.9 to 2 and -2.9 to -2, where toLongLong() would round
            // to 3 and -3.
            return static_cast<qint64>(value.toDouble());
        }
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            cannotConvert(value);
        return v;
    }
    case FieldType::Logical:
        if (value.metaType().id() == QMetaType::QString) {
            const QString s = value.toString().toUpper();
            // Any other text is stored as 0 without an error. toBool() would take "N" for true,
            // hence the separate branch for strings.
            return qint64(s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("1"));
        }
        return qint64(value.toBool());
    case FieldType::Float:
    case FieldType::Money: {
        // Text is read with a decimal point whatever the locale: "1.5" converts, "1,5" throws.
        const double v = value.toDouble(&ok);
        if (!ok)
            cannotConvert(value);
        return v;
    }
    case FieldType::Date:
    case FieldType::DateTime:
        return dateValue(type, value);
    case FieldType::Blob:
        return value.toByteArray();
    }
    return value;
}

QVariant fromStorage(FieldType type, const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return stored.toString();
    case FieldType::Integer:
    case FieldType::SmallInt:
        return stored.toInt();
    case FieldType::LargeInt:
        return stored.toLongLong();
    case FieldType::Logical:
        return stored.toLongLong() != 0;
    case FieldType::Float:
    case FieldType::Money:
        return stored.toDouble();
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = dateTimeFromStorage(stored.toString());
        // An unreadable date becomes null, so one bad row does not stop the reading of the others.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        return stored.toByteArray();
    }
    return stored;
}

} // namespace db
