// An SQL statement of the program run on a named database: results read whole
// (joins, grouping, unions), a live result of one table that edits write back
// to (a plain "select … from T [where …] [order by …]" with requestLive), a
// forward-only scan, or a statement executed for its changes. Values are
// bound as :NAME parameters, never pasted into the text.
#pragma once

#include "platform/db/SqlDataset.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace db {

struct ResultColumn;

class Param
{
public:
    explicit Param(const QString& name) : name_(name) {}
    const QString& name() const { return name_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }
    bool isAssigned() const { return assigned_; }

    // Dates (QDate / QDateTime) are bound in the stored text form.
    void setValue(const QVariant& value);
    void setAsString(const QString& value) { setValue(value); }
    void setAsInt(qint64 value) { setValue(value); }
    void setAsDouble(double value) { setValue(value); }
    void setAsDate(const QDate& value) { setValue(value); }
    void setAsDateTime(const QDateTime& value) { setValue(value); }
    void setAsBool(bool value) { setValue(value); }
    void clear() { setValue(QVariant()); } // null, and assigned

private:
    QString name_;
    QVariant value_;
    bool assigned_ = false;
};

class Query : public SqlDataset
{
public:
    Query();
    ~Query() override;

    // Setting the text closes the query; parameters of the same name keep their values.
    void setSql(const QString& sql);
    void setSql(const QStringList& lines); // joined with line breaks
    const QString& sql() const { return sql_; }
    void clearSql();
    void addSql(const QString& line);

    QList<Param*> params() const;
    int paramCount() const { return int(params_.size()); }
    Param& paramByName(const QString& name); // throws db::Error for an unknown name
    Param* findParam(const QString& name) const;

    // Asks for a result that edits write back to; granted for a plain select of one
    // table. Set before open.
    void setRequestLive(bool live);
    bool requestLive() const { return requestLive_; }
    bool isLive() const { return isActive() && mode() == Mode::Keyed && rowsOf_.isEmpty() && !copied_; }

    // Set before open: each row of the result stands for one row of the table
    // under this alias (the other tables joined to it by their keys), so that a
    // large join is read keyed by that table's rowid like a table: the ordered
    // rowids at open, the values in chunks into a bounded cache, read-only. A
    // text that does not allow it (parameters among the columns, grouping,
    // unions) is read whole as before. Columns of expressions take their type
    // from the first rows.
    void setRowsOf(const QString& alias);
    const QString& rowsOf() const { return rowsOf_; }

    // Set before open: the result is copied at open (and at refresh) into a
    // temporary table of the connection, a file of its own beside the
    // location, and read from there keyed by that table's rowid, read-only.
    // For a large join that is filtered and walked again and again: every
    // further pass reads the copy, not the join, and neither the rows stay in
    // memory nor a statement on the location stays open.
    void setCopied(bool copied);
    bool copied() const { return copied_; }

    // Compiles the statement on the database: a syntax error throws db::Error
    // with the engine's text.
    void prepare();
    // Runs a statement that returns no rows; the number of rows it changed.
    // Writes run in a transaction of their own (or the caller's).
    int execSql();
    // The first column of the first row as an integer (0 for no row or null),
    // without opening the dataset.
    qint64 firstColumnAsInt();

protected:
    void doOpen() override;
    QVariant namedParameter(const QString& name) override;
    std::optional<QVector<RowValues>> reloadWhole() override;
    void reloadKeyed() override;
    void doClose() override;
    QString objectLabel() const override { return QStringLiteral("zapytanie"); }

private:
    struct LiveParts
    {
        QString selectList;
        QString table;
        QString alias;
        QString from;
        QString where;
        QString order;
    };
    bool parseLive(LiveParts& parts, bool join = false) const;
    void startRowsOf(Database& db, const LiveParts& live);
    void startCopied(Database& db);
    void copyInto(Database& db); // (re)fills copyTable_
    void dropCopy();
    // Gives untyped columns the type of the values of the first rows of `select`.
    void typeFromFirstRows(Database& db, QVector<ResultColumn>& columns, const QString& select);
    Database& findDatabase();
    void checkAssigned() const;
    std::unique_ptr<Statement> bound(Database& db);
    QVector<int> mapColumns(const QVector<ResultColumn>& columns);
    QVector<RowValues> readWhole(Database& db, bool makeFields);

    QString sql_;
    std::vector<std::unique_ptr<Param>> params_;
    bool requestLive_ = false;
    QString rowsOf_;
    bool copied_ = false;
    QString copyTable_; // the temporary table while open in that mode
    QVector<int> wholeColumns_;
};

} // namespace db
