// Filter expressions of datasets ("(TYP='A') and (WERSJA=3)", "KONTOWN = '201*'",
// "IDBILANS>85 and IDBILANS<=209"). The text is parsed once into a predicate;
// it never becomes SQL text: where a table pushes it into its query, the
// fragment holds only quoted catalogue identifiers and bound values.
//
// The language, as the program writes it: comparisons `field op value` with
// = <> != < > <= >=, joined by and / or / not and parentheses (nested at most 20
// deep; chains of and / or as long as wanted). A field name is
// letters, digits and '_' (or anything in [brackets]), case-insensitive. A value
// is 'text' ('' inside is one quote), a number (-1, 85, 0.5), NULL, or a bare
// date 31-12-2024 (the program pastes dates unquoted). Meaning by field type:
// - strings compare in code-point order (UTF-8 byte order, as SQLite does), or
//   on QString::toUpper with caseInsensitive; a blank (null) string is ''; NULL
//   means ''; a number is its text as written; `= 'abc*'` is a prefix match and
//   `<> 'abc*'` its negation unless noPartialCompare (other operators take '*'
//   as it stands);
// - numbers compare numerically with a number or a numeric 'text';
// - dates with 'dd-mm-yyyy', 'yyyy-mm-dd', 'yyyy-mm-dd hh:mm:ss' or a bare date;
//   a date alone means midnight;
// - logical with 'T'/'True'/1 (true) and 'F'/'False'/'N'/0 (false); false < true;
// - for null numbers, dates and logicals only `= NULL` (or `= ''`) holds, and
//   `<> NULL` holds for every other value.
#pragma once

#include "platform/db/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

struct FilterOptions
{
    bool caseInsensitive = false;
    bool noPartialCompare = false; // when set, a trailing '*' is an ordinary character
};

class FilterExpression
{
public:
    // Field value by name, as the dataset holds it in memory (QString, int,
    // qint64, double, bool, QDateTime; null when blank).
    using ValueGetter = std::function<QVariant(const QString& field)>;
    // Field type by name; nullopt-like: return false when the field is unknown.
    using TypeGetter = std::function<bool(const QString& field, FieldType& type)>;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // Parses the text; throws db::Error naming the expression on a syntax error.
    // An empty (or blank) text gives an expression that accepts every row.
    [[nodiscard]] static FilterExpression parse(const QString& text, FilterOptions options = {});

    bool isEmpty() const;
    const QString& text() const;
    QStringList fieldNames() const; // as written, each once

    // Checks every field name against the dataset (throws db::Error naming the
    // expression and the field when one is unknown) and fixes literal conversions.
    void bind(const TypeGetter& types);

    bool matches(const ValueGetter& value) const;
    // The same test with fields given by their place in fieldNames(), so that a
    // dataset resolves the names once instead of on every row.
    using IndexedValueGetter = std::function<QVariant(int nameIndex)>;
    bool matchesIndexed(const IndexedValueGetter& value) const;

    // The same predicate as an SQL condition with '?' placeholders appended to
    // `binds`; `column` maps a field name to its quoted column expression. It
    // selects the rows matches() accepts, for columns in the layer's stored
    // forms; an empty expression gives "1". matches() and toSql() need bind().
    // The SQL holds no LIKE; a prefix match is substr(col,1,n) = ?. Throws
    // db::Error (binds untouched) when the SQL would pass the engine's limits on
    // expression depth; the caller then tests the rows with matches().
    QString toSql(QVariantList& binds, const std::function<QString(const QString& field)>& column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
