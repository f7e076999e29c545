// A column of a dataset as the program's code sees it: typed reads and writes of
// the current record, the display and edit texts the windows show, and the
// settings the data modules give their fields (formats, text handlers, read-only,
// required, lookups). Fields are owned by their dataset; a field holds no value of
// its own, it reads and writes the record the dataset is on.
#pragma once

#include "platform/db/Types.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

class Dataset;

class Field
{
public:
    enum class Kind { Data, Calculated, Lookup };

    // Where a lookup field takes its value: the row of `dataset` whose
    // lookupKeyFields equal this dataset's keyFields ("A;B" lists), its resultField.
    struct LookupDef
    {
        Dataset* dataset = nullptr;
        QString keyFields;
        QString lookupKeyFields;
        QString resultField;
    };

    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; } // characters of a String field; 0 = unbounded
    Kind kind() const { return kind_; }
    bool isCalculated() const { return kind_ == Kind::Calculated; }
    bool isLookup() const { return kind_ == Kind::Lookup; }
    bool isKey() const { return key_; }  // part of the table's primary key
    int index() const { return index_; } // place in Dataset::fields()
    Dataset& dataset() const { return *dataset_; }

    // ---- reading the current record ----------------------------------------
    // A blank string is null: isNull() is true and asString() gives "".
    bool isNull() const;
    // QString, int (Integer/SmallInt), qint64 (LargeInt), double, bool, QDateTime
    // (dates at midnight), QByteArray; a null QVariant for null.
    QVariant value() const;
    // Null reads as "" or 0. Conversions between types as the program expects:
    // numbers in the program's locale ("1,5"), dates "dd-mm-yyyy".
    QString asString() const;
    int asInt() const;
    qint64 asLargeInt() const;
    double asDouble() const; // a date gives its date-time value (day 0 = 30-12-1899)
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBool() const;
    // The value before the pending change (cached updates, change logs), else value().
    QVariant oldValue() const;

    // ---- writing (the dataset in edit or insert state) ------------------------
    // Strings are cut to size; an empty string is null, except in a key field
    // where it stays '' (key parts are never null). Throws db::Error when the
    // dataset is not editing, the field is read-only or the value does not convert.
    void setValue(const QVariant& value);
    void setAsString(const QString& text); // numbers and dates as typed in the program's locale
    void setAsInt(qint64 value);
    void setAsDouble(double value);
    void setAsDate(const QDate& date);
    void setAsDateTime(const QDateTime& dateTime);
    void setAsBool(bool value);
    void clear();

    // ---- texts ------------------------------------------------------------------
    // Through onGetText when set, else through the display format: float masks for
    // numbers ("### ### ##0.00", "000000"), date patterns (d, m, y, h, n, s) for
    // dates; without a format numbers in general form, money as currency, dates
    // "dd-mm-yyyy" (with " hh:mm:ss" for date-times). Null gives "".
    QString displayText() const;
    // The text an editor starts from: onGetText(displayText=false), else the edit
    // format, else the plain value (money with two decimals).
    QString editText() const;

    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    const QString& displayFormat() const { return displayFormat_; }
    void setEditFormat(const QString& format) { editFormat_ = format; }
    const QString& editFormat() const { return editFormat_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void setRequired(bool required) { required_ = required; }
    bool isRequired() const { return required_; }

    // Fills `text` (which starts empty) for display (displayText=true) or editing.
    std::function<void(const Field& field, QString& text, bool displayText)> onGetText;

    void setLookup(const LookupDef& def) { lookup_ = def; }
    const LookupDef& lookup() const { return lookup_; }

    int tag = 0;

private:
    friend class Dataset;
    Field(Dataset* dataset, const QString& name, FieldType type, int size, Kind kind);

    // The stored form of a value assigned to a field of this type; throws db::Error.
    static QVariant toStored(FieldType type, int size, const QVariant& value);
    const QVariant& storedValue() const; // the stored form (see Types.h), as the record holds it
    void setStoredValue(const QVariant& stored);
    QString formattedText(bool display) const;

    Dataset* dataset_;
    QString name_;
    FieldType type_;
    int size_;
    Kind kind_;
    bool key_ = false;
    bool declared_ = false; // added before open (kept across close) rather than made at open
    int index_ = -1;
    int slot_ = -1; // data fields: column in the record; others: place in the calculated buffer
    QString displayFormat_;
    QString editFormat_;
    bool readOnly_ = false;
    bool required_ = false;
    LookupDef lookup_;
};

} // namespace db
