// Stored declaration rows for the print tests: a memory table with one row whose
// fields are the form's positions, declared in the compact form of the stored
// tables ("1 T; 4-7 T; 8 D; 19-42 N; 90_1-90_3 B; 127-130 I": text, number, date,
// whole number, logical). Every position holds a value that tells it apart:
// text "t<position>", number <position> * 1000 + 0.456, date 05-03-2003, whole
// number 2, logical true for sub-box 1 and 3 and false for 2.
#pragma once

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace taxtest {

inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct Position
{
    QString suffix;
    char kind; // T N D I B
};

// "4-7" / "90_1-90_3" / "19"
inline QStringList expand(const QString& range)
{
    const QStringList ends = range.split(u'-');
    if (ends.size() == 1) return {range};
    const QString a = ends[0].trimmed(), b = ends[1].trimmed();
    QStringList out;
    if (a.contains(u'_')) {
        const QString base = a.section(u'_', 0, 0);
        for (int s = a.section(u'_', 1).toInt(); s <= b.section(u'_', 1).toInt(); ++s)
            out << base + u'_' + QString::number(s);
    } else {
        for (int n = a.toInt(); n <= b.toInt(); ++n)
            out << QString::number(n);
    }
    return out;
}

inline std::vector<Position> positions(const char* layout)
{
    std::vector<Position> out;
    for (const QString& part : QString::fromLatin1(layout).split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        if (words.size() != 2) throw std::invalid_argument(part.toStdString());
        for (const QString& s : expand(words[0]))
            out.push_back({s, char(words[1].at(0).toLatin1())});
    }
    return out;
}

inline double numberOf(const QString& suffix)
{
    return suffix.section(u'_', 0, 0).toInt() * 1000 + 0.456;
}

inline QDate dateValue()
{
    return QDate(2003, 3, 5);
}

// A table of one row; prefix "Poz_" or "POZ_".
inline std::unique_ptr<db::MemTable> declarationRow(const char* layout,
                                                    const QString& prefix = QStringLiteral("Poz_"))
{
    auto t = std::make_unique<db::MemTable>();
    t->setName(QStringLiteral("qryDeklaracja"));
    const std::vector<Position> list = positions(layout);
    for (const Position& p : list) {
        db::FieldType type = db::FieldType::String;
        switch (p.kind) {
        case 'N':
            type = db::FieldType::Float;
            break;
        case 'D':
            type = db::FieldType::Date;
            break;
        case 'I':
            type = db::FieldType::Integer;
            break;
        case 'B':
            type = db::FieldType::Logical;
            break;
        default:
            break;
        }
        t->addField(prefix + p.suffix, type, type == db::FieldType::String ? 250 : 0);
    }
    t->open();
    t->append();
    for (const Position& p : list) {
        db::Field& f = t->fieldByName(prefix + p.suffix);
        switch (p.kind) {
        case 'N':
            f.setAsDouble(numberOf(p.suffix));
            break;
        case 'D':
            f.setAsDate(dateValue());
            break;
        case 'I':
            f.setAsInt(2);
            break;
        case 'B':
            f.setAsBool(!p.suffix.endsWith(QLatin1String("_2")));
            break;
        default:
            f.setAsString(QStringLiteral("t") + p.suffix);
            break;
        }
    }
    t->post();
    return t;
}

// Sets fields of the row: {"Poz_19", value}; a null QVariant clears the field.
inline void setFields(db::Dataset& row, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    row.first();
    row.edit();
    for (const auto& [name, value] : values) {
        db::Field& f = row.fieldByName(QString::fromLatin1(name));
        if (value.isNull())
            f.clear();
        else
            f.setValue(value);
    }
    row.post();
}

// The stored tables of the PIT forms, as the pages read them.
inline constexpr const char* kD00014QZ =
    "1 T; 4-7 T; 8 D; 9-18 T; 19-42 N; 43 T; 44-54 N; 55 T; 56 N; 57 D; 58-64 N; 65-69 T; 70-73 N; 74-78 T; "
    "79-82 N; 83-87 T; 88-89 D; 90_1-90_3 T; 91 T; 92-97 N; 98-102 T; 103-104 D; 105_1-105_3 T; 106 T; "
    "107-112 N; 113-115 T; 116-119 N; 120-122 T; 123-126 N; 127-130 I; 131-132 T; 133 D";
inline constexpr const char* kD00015QZ =
    "1 T; 4-7 T; 8 D; 9-18 T; 19-41 N; 42 T; 43-53 N; 54 T; 55 N; 56 D; 57-63 N; 64-67 T; 68-72 N; 73-76 T; "
    "77-81 N; 82-87 T; 88-89 D; 90_1-90_3 B; 91-97 N; 98-103 T; 104-105 D; 106_1-106_3 B; 107-113 N; "
    "114-115 T; 116-120 N; 121-122 T; 123-127 N; 128-130 I; 131 D";
inline constexpr const char* kD00016QZ =
    "1 T; 4-5 D; 6-7 T; 8 D; 9-12 T; 13-17 N; 18-21 T; 22-26 N; 27-30 T; 31-35 N; 36-39 T; 40-44 N; 45-48 T; "
    "49-53 N; 54-57 T; 58-62 N; 63-66 N; 67-68 T; 69-73 N; 74-75 T; 76-80 N; 81-82 T; 83-87 N; 88-89 T; "
    "90-94 N; 95-96 T; 97-101 N; 102-103 T; 104-108 N; 109-112 N";
inline constexpr const char* kD00017QZ =
    "1 T; 4-7 T; 8 D; 9-18 T; 19-36 N; 37 T; 38 N; 39 T; 40-50 N; 51 T; 52-56 N; 57-58 T; 59-65 N; 66-69 T; "
    "70-74 N; 75-78 T; 79-83 N; 84-89 T; 90-91 D; 92_1-92_3 B; 93-99 N; 100-105 T; 106-107 D; 108_1-108_3 B; "
    "109-115 N; 116-117 T; 118-122 N; 123-124 T; 125-132 N; 133 D";
inline constexpr const char* kD00018QZ =
    "1 T; 4-7 T; 8 D; 9-18 T; 19-33 N; 34-35 T; 36-42 N; 43-46 T; 47-51 N; 52-55 T; 56-60 N; 61-64 T; "
    "65-69 N; 70-73 T; 74-78 N; 79-81 I";
inline constexpr const char* kD00019QZ =
    "1 T; 4-7 T; 8 D; 9-18 T; 19-35 N; 36 T; 37 N; 38 T; 39-48 N; 49 T; 50-54 N; 55-56 T; 57-63 N; 64-67 T; "
    "68-72 N; 73-76 T; 77-81 N; 82-85 T; 86-90 N; 91-94 T; 95-99 N; 100-105 T; 106-107 D; 108_1-108_3 B; "
    "109-115 N; 116-121 T; 122-123 D; 124_1-124_3 B; 125-131 N; 132-133 T; 134-138 N; 139-140 T; 141-149 N";

// The stored CIT rows (fields "POZ_"), by set: amounts and whole amounts as
// numbers, dates as dates, plain positions and the multiple-choice position as text.
struct CitTable
{
    int set;
    const char* layout;
};
inline constexpr CitTable kCitTables[] = {
    {209, "1 T; 4-50 T"},
    {210, "1 T; 4-50 T"},
    {211, "1 T; 4-18 T; 19-35 N; 36 T; 37-46 N; 47 T; 48 N; 49-53 T; 55-56 T"},
    {212, "1 T; 4-18 T; 19-35 N; 36 T; 37-46 N; 47 T; 48 N; 49-53 T; 55-56 T"},
    {213, "1 T; 4-18 T; 19-35 N; 36 T; 37-46 N; 47 T; 48 N; 49-53 T; 55-56 T; 51SSEM T"},
    {219, "1 T; 4-18 T; 19-36 N; 37 T; 38-49 N; 50-53 T; 55-56 T"},
    {214, "1 T; 4-43 T"},
    {215, "1 T; 4-43 T"},
    {216, "1 T; 4-6 T; 7-12 N; 13 T; 14-19 N; 21-29 N; 30 T; 31 N; 32-33 D; 34 N; 35-36 T; 37-38 N; 39-50 T"},
    {217, "1 T; 4-6 T; 7-12 N; 13 T; 14-18 N; 19 T; 20-26 N; 27 T; 28 N; 29-30 D; 31 N; 32-33 T; 34-35 N; "
          "36-37 T; 38-48 N"},
    {218, "1 T; 4-6 T; 7-12 N; 13 T; 14-18 N; 19 T; 20-26 N; 27 T; 28 N; 29-30 D; 31 N; 32-33 T; 34-35 N; "
          "36-37 T; 38-48 N"},
    {220, "1 T; 4-6 T; 7-13 N; 14 T; 15-20 N; 21 T; 22-29 N; 30 T; 31 N; 32-33 D; 34 N; 35-36 T; 37-38 N; "
          "39-40 T; 41-44 N"},
};

// An amount or number text written in the notation "1 234,56" (a blank between
// groups of thousands, a decimal comma) with the given separators instead.
inline QString withSeparators(const QString& text, QChar decimal, QChar thousands)
{
    QString out;
    for (const QChar c : text) {
        if (c == u' ')
            out += thousands.isNull() ? QString() : QString(thousands);
        else if (c == u',')
            out += decimal;
        else
            out += c;
    }
    return out;
}

} // namespace taxtest
