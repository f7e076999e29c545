// Filter expressions of datasets ("(TYP='A') and (WERSJA=3)", "KONTOWN = '201*'",
// "IDBILANS>85 and IDBILANS<=209"). The text is parsed once into a predicate;
// it never becomes SQL text: where a table pushes it into its query, the
// fragment holds only quoted catalogue identifiers and bound values.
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
    static FilterExpression parse(const QString& text, FilterOptions options = {});

    bool isEmpty() const;
    const QString& text() const;
    QStringList fieldNames() const; // as written, each once

    // Checks every field name against the dataset (throws db::Error naming the
    // expression and the field when one is unknown) and fixes literal conversions.
    void bind(const TypeGetter& types);

    bool matches(const ValueGetter& value) const;

    // The same predicate as an SQL condition with '?' placeholders appended to
    // `binds`; `column` maps a field name to its quoted column expression.
    QString toSql(QVariantList& binds, const std::function<QString(const QString& field)>& column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
