// Fields read and write the dataset's current record in the stored form and
// convert between it and what the program's code works with. Texts follow the
// program's locale of sys::Format, never the machine's.
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"

#include <cmath>

namespace db {

namespace {

bool isIntegerType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::LargeInt;
}

bool isFloatType(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Money;
}

// Bool is not in this list and falls to the default, so toStored() does not read a bool assigned
// to a date field as a day number.
bool isNumberVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Raised by the readers when text held in a string field cannot be converted. Being [[noreturn]],
// it can end asDateTime() without a return after it. toStored() has no Field at hand, so it throws
// its own messages and setValue() adds the name.
[[noreturn]] void badValue(const Field& f, const QString& text)
{
    throw Error(QStringLiteral("Niepoprawna wartość \"%1\" pola %2").arg(text, f.name()));
}

QDateTime storedDateTime(const QVariant& stored)
{
    return dateTimeFromStorage(stored.toString());
}

// The same read only to be shown: the stored digits as they are, without a time
// zone, since a local date-time costs a time-zone lookup per value (a tenth of a
// millisecond, the whole cost of writing a date into an exchange file).
QDateTime storedDateTimeText(const QVariant& stored)
{
    QDate d;
    QTime time;
    // Text that does not split into date and time takes the ordinary route. The UTC result carries
    // the right digits but not the right moment: use it for text only, never to compare or convert
    // times.
    if (!splitStoredDateTime(stored.toString(), d, time)) return storedDateTime(stored);
    return QDateTime(d, time, Qt::UTC);
}

// Date patterns as the data modules write them: d dd m mm yy yyyy h hh n nn s ss,
// 'm' after an hour meaning minutes, '/' and ':' the locale's separators, quoted text kept.
QString formatDatePattern(const QString& pattern, const QDateTime& dt)
{
    const sys::FormatSettings& fs = sys::formatSettings();
    QString out;
    bool afterHour = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        qsizetype run = 1;
        // A run is the same letter repeated in either case, so "YYYY" and "yyyy" are both one run
        // of 4; its length picks the width below.
        while (i + run < n && pattern.at(i + run).toLower() == lc)
            ++run;
        // The width is a minimum, since rightJustified() does not cut here: num(7, 2) gives "07"
        // and num(12, 1) gives "12".
        auto num = [](int v, qsizetype width) { return QString::number(v).rightJustified(width, u'0'); };
        if (c == u'\'' || c == u'"') {
            // Quoted text ends at the next quote of the same kind, so the other kind can stand
            // inside it. Without a closing quote the rest of the pattern is taken as text, and i =
            // stop + 1 then ends the loop.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == u'y') {
            // Three or more letters give four digits, fewer give two: 2005 becomes "2005" or "05".
            out += run >= 3 ? num(dt.date().year(), 4) : num(dt.date().year() % 100, 2);
        } else if (lc == u'd') {
            out += num(dt.date().day(), run >= 2 ? 2 : 1);
        } else if (lc == u'm') {
            // The hour flag outlives the separator between hour and minutes and is used up by the
            // first 'm'. For 5 March 2024 14:07, "dd.mm.yyyy hh:mm" gives "05.03.2024 14:07": the
            // first mm is the month, the second follows hh and is the minutes.
            if (afterHour)
                out += num(dt.time().minute(), run >= 2 ? 2 : 1);
            else
                out += num(dt.date().month(), run >= 2 ? 2 : 1);
            afterHour = false;
        } else if (lc == u'h') {
            out += num(dt.time().hour(), run >= 2 ? 2 : 1);
            afterHour = true;
        } else if (lc == u'n') {
            out += num(dt.time().minute(), run >= 2 ? 2 : 1);
        } else if (lc == u's') {
            out += num(dt.time().second(), run >= 2 ? 2 : 1);
        } else if (c == u'/') {
            out += fs.dateSeparator;
        } else if (c == u':') {
            out += fs.timeSeparator;
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

// A date-time at exactly midnight is written as a date alone, whatever the field type; one second
// later it gets its time too. An invalid value gives empty text.
QString dateTimeText(FieldType type, const QDateTime& dt)
{
    if (!dt.isValid()) return QString();
    if (type == FieldType::Date || dt.time() == QTime(0, 0)) return sys::formatDate(dt.date());
    return sys::formatDateTime(dt);
}

} // namespace

Field::Field(Dataset* dataset, const QString& name, FieldType type, int size, Kind kind)
    : dataset_(dataset), name_(name), type_(type), size_(size), kind_(kind)
{
}

// The field holds no value of its own: the readers below come through here to the dataset's
// current record, so dataset_ must not be null and the answer changes as the cursor moves.
const QVariant& Field::storedValue() const
{
    return dataset_->readStored(*this);
}

void Field::setStoredValue(const QVariant& stored)
{
    dataset_->writeStored(*this, stored);
}

// An empty text counts as null in String and Memo fields. The readers test only the stored variant
// for null, so those that parse text check for emptiness themselves.
bool Field::isNull() const
{
    const QVariant& v = storedValue();
    return v.isNull() || (isStringType(type_) && v.toString().isEmpty());
}

QVariant Field::value() const
{
    return fromStorage(type_, storedValue());
}

QVariant Field::oldValue() const
{
    return fromStorage(type_, dataset_->originalValue(*this));
}

QString Field::asString() const
{
    const QVariant& s = storedValue();
    if (s.isNull()) return QString();
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
        return s.toString();
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return QString::number(s.toLongLong());
    case FieldType::Float:
    case FieldType::Money:
        return sys::formatFloat(QString(), s.toDouble());
    case FieldType::Logical:
        return s.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
    case FieldType::DateTime:
        // Only the digits are needed for text, so the cheaper read without a time zone is enough
        // here; the readers that return a date-time or its number use storedDateTime().
        return dateTimeText(type_, storedDateTimeText(s));
    case FieldType::Blob:
        return QString::fromUtf8(s.toByteArray());
    }
    return s.toString();
}

qint64 Field::asLargeInt() const
{
    const QVariant& s = storedValue();
    if (s.isNull()) return 0;
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo: {
        const QString t = s.toString().trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
        // Whole digits are parsed directly first, because going through double would lose
        // exactness above 2^53. Only other forms go to the locale's parser and are then rounded.
        const qint64 v = t.toLongLong(&ok);
        if (ok) return v;
        const double d = sys::parseAmount(t, &ok);
        if (!ok) badValue(*this, t);
        return std::llround(d);
    }
    case FieldType::Float:
    case FieldType::Money:
        // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(s.toDouble());
    case FieldType::Date:
    case FieldType::DateTime:
        // The whole part of the date-time number, without the time of day. floor() goes down for
        // negative values too, where a cast would go towards zero: -1.25 gives -2.
        return qint64(std::floor(sys::toDateTimeValue(storedDateTime(s))));
    default:
        return s.toLongLong();
    }
}

// Narrows the 64-bit result, so it suits only values within the range of int; larger ones need
// asLargeInt().
int Field::asInt() const
{
    return int(asLargeInt());
}

double Field::asDouble() const
{
    const QVariant& s = storedValue();
    if (s.isNull()) return 0;
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo: {
        const QString t = s.toString().trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
        const double d = sys::parseAmount(t, &ok);
        if (!ok) badValue(*this, t);
        return d;
    }
    case FieldType::Date:
    case FieldType::DateTime:
        return sys::toDateTimeValue(storedDateTime(s));
    default:
        return s.toDouble();
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant& s = storedValue();
    if (s.isNull()) return QDateTime();
    if (isDateType(type_)) return storedDateTime(s);
    if (isStringType(type_)) {
        const QString t = s.toString().trimmed();
        if (t.isEmpty()) return QDateTime();
        // The stored form is tried before the locale's, the same order toStored() uses for typed
        // dates.
        QDateTime dt = dateTimeFromStorage(t);
        if (!dt.isValid()) {
            bool ok = false;
            dt = sys::parseDateTime(t, &ok);
            if (!ok) badValue(*this, t);
        }
        return dt;
    }
    if (isNumericType(type_)) return sys::fromDateTimeValue(s.toDouble());
    badValue(*this, s.toString());
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

bool Field::asBool() const
{
    const QVariant& s = storedValue();
    if (s.isNull()) return false;
    if (isStringType(type_)) {
        // Any other text, the empty one included, reads as false without an error. "T" is also
        // what toStored() writes when a bool is assigned to a string field.
        const QString t = s.toString().trimmed().toUpper();
        return t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("Y") ||
               t == QLatin1String("1");
    }
    // Tested as a double, since conversion to an integer would turn a fraction such as 0.4 into 0
    // and so into false.
    if (isFloatType(type_)) return s.toDouble() != 0;
    return s.toLongLong() != 0;
}

// The stored form of a value assigned to a field of this type: numbers and dates
// typed as text in the program's locale, date-time values as numbers, strings cut.
QVariant Field::toStored(FieldType type, int size, const QVariant& value)
{
    // The type id is taken once and decides every branch; the direct casts of constData() below
    // are valid only because the id was compared first.
    const int id = value.metaType().id();
    if (id == QMetaType::UnknownType || id == QMetaType::Nullptr) return QVariant();
    // The usual assignments first: a string to a string, a number to a number.
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (id == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(value.constData());
            // With size 5, "ABCDEFG" is stored as "ABCDE". A size of 0 means no limit, and Memo
            // texts are not cut here.
            if (type == FieldType::String && size > 0 && s.size() > size) return QVariant(s.left(size));
            return value;
        }
        break;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        if (id == QMetaType::Int) return QVariant(qint64(*static_cast<const int*>(value.constData())));
        if (id == QMetaType::LongLong) return value;
        break;
    case FieldType::Float:
    case FieldType::Money:
        if (id == QMetaType::Double) return value;
        if (id == QMetaType::Int) return QVariant(double(*static_cast<const int*>(value.constData())));
        break;
    default:
        break;
    }
    if (value.isNull()) return QVariant();
    QVariant input = value;
    if (isStringType(type)) {
        if (id == QMetaType::QDate)
            input = sys::formatDate(value.toDate());
        else if (id == QMetaType::QDateTime)
            input = dateTimeText(FieldType::DateTime, value.toDateTime());
        else if (id == QMetaType::Bool)
            input = value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        else if (id == QMetaType::Double || id == QMetaType::Float)
            input = sys::formatFloat(QString(), value.toDouble());
    } else if (id == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        // Blank text typed into a field that is not a string stores null, not zero and not an
        // error.
        if (t.isEmpty()) return QVariant();
        bool ok = true;
        if (isIntegerType(type)) {
            qint64 v = t.toLongLong(&ok);
            if (!ok) {
                // A number with decimals typed into an integer field is rounded, not refused. The
                // rounded value is used only if ok is still true at the check below.
                const double d = sys::parseAmount(t, &ok);
                v = std::llround(d);
            }
            if (!ok) throw Error(QStringLiteral("Niepoprawna liczba całkowita: \"%1\"").arg(t));
            input = v;
        } else if (isFloatType(type)) {
            double d = sys::parseAmount(t, &ok);
            // Second try in the C locale, with a point as the decimal sign, for text the program's
            // locale does not accept.
            if (!ok) d = t.toDouble(&ok);
            if (!ok) throw Error(QStringLiteral("Niepoprawna liczba: \"%1\"").arg(t));
            input = d;
        } else if (isDateType(type)) {
            QDateTime dt = dateTimeFromStorage(t);
            // ok starts as true and is changed only by this second parser, so a date already read
            // in the stored form passes the check below.
            if (!dt.isValid()) dt = sys::parseDateTime(t, &ok);
            if (!ok || !dt.isValid()) throw Error(QStringLiteral("Niepoprawna data: \"%1\"").arg(t));
            input = dt;
        }
    } else if (isDateType(type) && isNumberVariant(value)) {
        input = sys::fromDateTimeValue(value.toDouble());
    } else if (isIntegerType(type) && (id == QMetaType::Double || id == QMetaType::Float)) {
        input = qint64(std::llround(value.toDouble()));
    }
    return toStorage(type, input, size);
}

// Conversion comes before the write, so a value that cannot be converted leaves the record as it
// was. Only conversion errors are rebuilt here with the field's name, as a plain Error with code
// 0; errors from the dataset's write pass through with their own type and code.
void Field::setValue(const QVariant& value)
{
    QVariant stored;
    try {
        stored = toStored(type_, size_, value);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1 (pole %2)").arg(e.message(), name_));
    }
    setStoredValue(stored);
}

void Field::setAsString(const QString& text)
{
    setValue(text);
}

void Field::setAsInt(qint64 value)
{
    setValue(value);
}

void Field::setAsDouble(double value)
{
    setValue(value);
}

void Field::setAsDate(const QDate& date)
{
    // An invalid date becomes an empty variant, which toStored() turns into null, so assigning one
    // clears the field.
    setValue(date.isValid() ? QVariant(date) : QVariant());
}

void Field::setAsDateTime(const QDateTime& dateTime)
{
    setValue(dateTime.isValid() ? QVariant(dateTime) : QVariant());
}

void Field::setAsBool(bool value)
{
    setValue(value);
}

void Field::clear()
{
    setStoredValue(QVariant());
}

QString Field::displayText() const
{
    return formattedText(true);
}

QString Field::editText() const
{
    return formattedText(false);
}

QString Field::formattedText(bool display) const
{
    // A handler replaces everything below: it is called for null values too, the formats are
    // ignored, and text it leaves unset is shown as empty.
    if (onGetText) {
        QString text;
        onGetText(*this, text, display);
        return text;
    }
    const QVariant& s = storedValue();
    if (s.isNull()) return QString();
    const QString& format = display ? displayFormat_ : editFormat_;
    switch (type_) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return format.isEmpty() ? QString::number(s.toLongLong()) : sys::formatFloat(format, s.toDouble());
    case FieldType::Float:
        return sys::formatFloat(format, s.toDouble());
    case FieldType::Money:
        if (!format.isEmpty()) return sys::formatFloat(format, s.toDouble());
        // Without a format, Money shows the currency form but edits as a plain number.
        return display ? sys::formatCurrency(s.toDouble())
                       : sys::formatFloat(QStringLiteral("0.00"), s.toDouble());
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = storedDateTime(s);
        // The pattern applies to display only; the edit text of a date keeps the locale's form,
        // and editFormat_ has no effect on it.
        if (display && !format.isEmpty() && dt.isValid()) return formatDatePattern(format, dt);
        return dateTimeText(type_, dt);
    }
    default:
        return asString();
    }
}

} // namespace db
