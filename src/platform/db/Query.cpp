// Queries: the text split into parameters, the choice between a live keyed
// result, a whole result and a forward scan, and statements run for their changes.
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlResult.h"
#include "platform/db/Sqlite.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>

namespace db {

namespace {

// The words of the text outside quotes and parentheses, with their positions.
struct Word
{
    // Upper-cased so that keywords compare directly; the original spelling is reached through pos
    // and end, where end is one past the last character.
    QString upper;
    qsizetype pos;
    qsizetype end;
};

// One pass over the text with a parenthesis depth. Keywords of subqueries and function calls lie
// at depth above zero and are left out, so a subquery in the where part does not disturb
// parseLive. firstColon differs: it is taken at any depth, though not inside quotes, and stays -1
// when there is none.
QList<Word> topLevelWords(const QString& sql, bool& hasParameterOutsideWhere, qsizetype& firstColon)
{
    QList<Word> words;
    int depth = 0;
    firstColon = -1;
    hasParameterOutsideWhere = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // A bracket closes with its own counterpart, the other quotes with themselves. A
            // doubled quote inside a literal simply ends one quoted run and starts the next, so
            // 'a''b' is skipped whole. A quote left open runs to the end of the text and ends the
            // loop.
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != close)
                ++j;
            i = j + 1;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c == u':' && firstColon < 0) {
            firstColon = i;
            ++i;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            // Dots belong to the word, so t.order is the single word T.ORDER and is not taken for
            // the keyword ORDER.
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'.'))
                ++j;
            if (depth == 0) words.append({sql.mid(i, j - i).toUpper(), i, j});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

void Param::setValue(const QVariant& value)
{
    value_ = value;
    assigned_ = true;
}

Query::Query() = default;

// Closed here because the base destructor can no longer reach this class's doClose, which drops
// the temporary copy. Exceptions stop here, since one leaving a destructor would end the program.
Query::~Query()
{
    try {
        close();
    } catch (...) {
    }
}

// ---- text and parameters ---------------------------------------------------------------

void Query::setSql(const QString& sql)
{
    // The open result was read with the old text and its column map, so it goes before either
    // changes.
    close();
    sql_ = sql;
    std::vector<std::unique_ptr<Param>> fresh;
    for (const QString& name : parameterNames(sql)) {
        auto p = std::make_unique<Param>(name);
        // findParam still searches the old list here, which is why the new one is built aside and
        // swapped in last. Only assigned values are carried over, so a parameter that never had a
        // value is still reported by checkAssigned.
        if (Param* old = findParam(name); old && old->isAssigned()) p->setValue(old->value());
        fresh.push_back(std::move(p));
    }
    // The old Param objects die here: pointers and references from params, findParam or
    // paramByName do not outlive a change of the text, even for a name that stays.
    params_ = std::move(fresh);
}

void Query::setSql(const QStringList& lines)
{
    setSql(lines.join(QLatin1Char('\n')));
}

void Query::clearSql()
{
    // An empty text has no parameters, so their values are lost too; text added afterwards starts
    // with unassigned ones.
    setSql(QString());
}

void Query::addSql(const QString& line)
{
    // Goes through setSql, so each added line closes the query and rebuilds the parameters,
    // keeping the values already assigned.
    setSql(sql_.isEmpty() ? line : sql_ + QLatin1Char('\n') + line);
}

QList<Param*> Query::params() const
{
    QList<Param*> list;
    for (const auto& p : params_)
        list.append(p.get());
    return list;
}

Param* Query::findParam(const QString& name) const
{
    // Names match with or without one leading colon and in any letter case, so :Id, id and ID find
    // the same parameter.
    const QString wanted = name.startsWith(u':') ? name.mid(1) : name;
    for (const auto& p : params_) {
        if (p->name().compare(wanted, Qt::CaseInsensitive) == 0) return p.get();
    }
    return nullptr;
}

Param& Query::paramByName(const QString& name)
{
    Param* p = findParam(name);
    if (!p) fail(QStringLiteral("Brak parametru %1 w zapytaniu %2").arg(name, displayName()));
    return *p;
}

void Query::setRequestLive(bool live)
{
    checkInactive("zmienić trybu edycji");
    requestLive_ = live;
}

void Query::setRowsOf(const QString& alias)
{
    checkInactive("zmienić sposobu odczytu");
    rowsOf_ = alias;
}

void Query::setCopied(bool copied)
{
    checkInactive("zmienić sposobu odczytu");
    copied_ = copied;
}

QVariant Query::namedParameter(const QString& name)
{
    // The callback through which bindParameters gets the values; they are looked up at each
    // binding, so a repeated read uses what the parameters hold at that time.
    const Param* p = findParam(name);
    if (!p) fail(QStringLiteral("Brak parametru %1 w zapytaniu %2").arg(name, displayName()));
    return p->value();
}

void Query::checkAssigned() const
{
    // A forgotten value is an error instead of a silent null. A null set on purpose, as by
    // Param::clear, counts as assigned and passes.
    for (const auto& p : params_) {
        if (!p->isAssigned())
            fail(QStringLiteral("Brak wartości parametru %1 w zapytaniu %2").arg(p->name(), displayName()));
    }
}

Database& Query::findDatabase()
{
    Database* db = lookupDatabase();
    if (!db) fail(QStringLiteral("Brak bazy danych %1 (zbiór danych %2)").arg(databaseName(), displayName()));
    // Statements run without opening the dataset come through here, so a closed database is opened
    // on the way.
    if (!db->isOpen()) db->open();
    return *db;
}

std::unique_ptr<Statement> Query::bound(Database& db)
{
    // Checked before the statement is compiled, so a missing value is reported by name and nothing
    // is run.
    checkAssigned();
    auto st = std::make_unique<Statement>(db.connection(), sql_);
    bindParameters(*st, {}, [this](const QString& n) { return namedParameter(n); });
    return st;
}

// ---- live results ----------------------------------------------------------------------

bool Query::parseLive(LiveParts& parts, bool join) const
{
    // Cuts the text into the parts a keyed source is put together from, or returns false, upon
    // which doOpen goes on to another way of reading. For example "SELECT a FROM t WHERE a > 1
    // ORDER BY a" gives the list "a", from "t", where "a > 1" and order "a". On false the parts
    // may be half filled.
    QString text = sql_.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    bool paramOutside = false;
    qsizetype firstColon = -1;
    const QList<Word> words = topLevelWords(text, paramOutside, firstColon);
    if (words.isEmpty() || words.first().upper != QLatin1String("SELECT")) return false;
    int from = -1, where = -1, order = -1;
    for (int i = 1; i < words.size(); ++i) {
        const QString& w = words[i].upper;
        // Words after which a result row no longer stands for one row of a table, or which the cut
        // below could not place. JOIN alone is let through, and only when the caller names the
        // table whose rowid keys the rows.
        static const QStringList refused = {
            QStringLiteral("DISTINCT"),  QStringLiteral("ALL"),    QStringLiteral("JOIN"),
            QStringLiteral("GROUP"),     QStringLiteral("HAVING"), QStringLiteral("UNION"),
            QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"), QStringLiteral("LIMIT"),
            QStringLiteral("WINDOW"),    QStringLiteral("WITH"),   QStringLiteral("VALUES")};
        if (refused.contains(w) && !(join && w == QLatin1String("JOIN"))) return false;
        if (w == QLatin1String("FROM") && from < 0)
            from = i;
        else if (w == QLatin1String("WHERE") && from >= 0 && where < 0)
            where = i;
        else if (w == QLatin1String("ORDER") && from >= 0 && order < 0 && i + 1 < words.size() &&
                 words[i + 1].upper == QLatin1String("BY"))
            order = i;
    }
    if (from < 0 || (where >= 0 && order >= 0 && order < where)) return false;
    parts.selectList = text.mid(words[0].end, words[from].pos - words[0].end).trimmed();
    // Parameters in the columns would shift the positional values of the chunk reads.
    if (firstColon >= 0 && firstColon < words[from].pos) return false;
    // The from part ends at whichever comes first of WHERE, ORDER BY and the end of the text.
    const qsizetype fromEnd = where >= 0 ? words[where].pos : (order >= 0 ? words[order].pos : text.size());
    parts.from = text.mid(words[from].end, fromEnd - words[from].end).trimmed();
    if (join) {
        // Chunks read rows by the rowid of one table of the join, under its alias.
        if (parts.from.isEmpty()) return false;
    } else {
        static const QRegularExpression fromRe(QStringLiteral(
            "^\"?([A-Za-z_][A-Za-z0-9_]*)\"?(?:\\s+(?:[Aa][Ss]\\s+)?([A-Za-z_][A-Za-z0-9_]*))?$"));
        // Accepts one table name, plain or in double quotes, with an optional alias: "TOWAR" AS t
        // gives table TOWAR and alias t. A comma list or a schema prefix does not match, so such a
        // text is not live.
        const QRegularExpressionMatch m = fromRe.match(parts.from);
        if (!m.hasMatch()) return false;
        parts.table = m.captured(1);
        parts.alias = m.captured(2);
    }
    if (where >= 0) {
        const qsizetype whereEnd = order >= 0 ? words[order].pos : text.size();
        parts.where = text.mid(words[where].end, whereEnd - words[where].end).trimmed();
    }
    // Starts after BY, the word following ORDER, so that the part holds the sort terms alone.
    if (order >= 0) parts.order = text.mid(words[order + 1].end).trimmed();
    return !parts.selectList.isEmpty();
}

QVector<int> Query::mapColumns(const QVector<ResultColumn>& columns)
{
    // Gives for each field slot the index of its result column. Without fields, one is made per
    // column and the map is the identity. Declared fields are looked up by name: fields B, A over
    // columns A, B, C give 1, 0 and C is not shown. Of columns with the same name the first is
    // taken.
    QVector<int> map;
    if (dataFields().isEmpty()) {
        for (int i = 0; i < columns.size(); ++i) {
            makeDefaultField(columns[i].name, columns[i].type, columns[i].size);
            map << i;
        }
        return map;
    }
    for (const Field* f : dataFields()) {
        int found = -1;
        for (int i = 0; i < columns.size() && found < 0; ++i) {
            if (columns[i].name.compare(f->name(), Qt::CaseInsensitive) == 0) found = i;
        }
        if (found < 0)
            fail(QStringLiteral("Brak kolumny %1 w wyniku zapytania %2").arg(f->name(), displayName()));
        map << found;
    }
    return map;
}

void Query::doOpen()
{
    if (sql_.trimmed().isEmpty()) fail(QStringLiteral("Zapytanie %1 nie ma treści").arg(displayName()));
    Database& db = resolveDatabase();
    checkAssigned();
    LiveParts live;
    // The ways of reading are tried in order: live, copied, keyed by rowsOf, forward, whole. A
    // text that does not qualify for live or rowsOf falls through to the next, so asking for one
    // of these never makes the open fail by itself.
    if (requestLive_ && !isUnidirectional() && parseLive(live) && tableExists(db, live.table)) {
        const TableDef def = db.tableDef(live.table);
        QVector<ResultColumn> columns;
        {
            Statement probe(db.connection(), sql_); // compiled only, to learn the columns
            columns = describeColumns(db, probe);
        }
        // Taken before mapColumns, which creates fields when there are none; afterwards the two
        // cases could not be told apart.
        const bool declaredBefore = !dataFields().isEmpty();
        const QVector<int> map = mapColumns(columns);
        KeyedSource src;
        src.table = def.name.isEmpty() ? live.table : def.name;
        src.from = live.from;
        // Once a table has an alias, SQLite no longer accepts its real name as a qualifier, so the
        // alias must be used where there is one.
        const QString qualifier = live.alias.isEmpty() ? quoteIdentifier(live.table) : live.alias;
        src.rowid = qualifier + QStringLiteral(".rowid");
        src.columnPrefix = qualifier + QLatin1Char('.');
        src.selectList = live.selectList;
        src.where = live.where;
        src.order = live.order;
        const QList<Field*> fields = dataFields();
        for (int s = 0; s < fields.size(); ++s) {
            const ResultColumn& c = columns[map[s]];
            src.columnOfSlot << map[s];
            // Writable only when the column comes straight from this table and its definition
            // knows it. An expression has no origin column, so its write column stays empty.
            const bool own =
                c.originTable.compare(live.table, Qt::CaseInsensitive) == 0 && def.field(c.originColumn);
            src.writeColumn << (own ? quoteIdentifier(def.field(c.originColumn)->name) : QString());
            setFieldKey(*fields[s], own && def.isKeyField(c.originColumn));
            if (own && c.name.compare(c.originColumn, Qt::CaseInsensitive) != 0)
                src.writeColumn.last().clear(); // a renamed column is shown, not written
            // Only fields made by this open are switched to read-only; declared ones keep the
            // setting they were given.
            if (src.writeColumn.last().isEmpty() && !declaredBefore) fields[s]->setReadOnly(true);
        }
        for (const QString& k : def.primaryKey) {
            int slot = -1;
            for (int s = 0; s < fields.size() && slot < 0; ++s) {
                if (!src.writeColumn[s].isEmpty() &&
                    columns[map[s]].originColumn.compare(k, Qt::CaseInsensitive) == 0)
                    slot = s;
            }
            // The key is used whole or not at all: with a key of A and B and only A in the result,
            // the slot found for A is discarded too, as A alone could match several rows.
            if (slot < 0) {
                src.keySlots.clear();
                break;
            }
            src.keySlots << slot;
        }
        startKeyed(std::move(src));
        return;
    }
    if (copied_ && !isUnidirectional()) {
        startCopied(db);
        return;
    }
    if (!rowsOf_.isEmpty() && !isUnidirectional() && parseLive(live, true)) {
        startRowsOf(db, live);
        return;
    }
    if (isUnidirectional()) {
        auto st = bound(db);
        QVector<ResultColumn> columns = describeColumns(db, *st);
        // The first row, read now for the types the declarations do not give, is
        // delivered by the first step of the scan.
        const bool has = st->step();
        typeFromValues(columns,
                       has ? QVector<RowValues>{readRow(*st, 0, st->columnCount())} : QVector<RowValues>{});
        // The statement is handed over and stays open for the scan; has tells the source that it
        // already stands on its first row.
        startForward(std::move(st), mapColumns(columns), has);
        return;
    }
    startWhole(readWhole(db, true));
}

void Query::startRowsOf(Database& db, const LiveParts& live)
{
    QVector<ResultColumn> columns;
    {
        Statement probe(db.connection(), sql_); // compiled only, to learn the columns
        columns = describeColumns(db, probe);
    }
    // The order part is left out of the sample, so the engine need not sort a large join just to
    // learn types.
    typeFromFirstRows(db, columns,
                      QStringLiteral("SELECT ") + live.selectList + QStringLiteral(" FROM ") + live.from +
                          (live.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + live.where));
    const bool declaredBefore = !dataFields().isEmpty();
    const QVector<int> map = mapColumns(columns);
    KeyedSource src;
    src.from = live.from;
    src.rowid = rowsOf_ + QStringLiteral(".rowid");
    src.columnPrefix = rowsOf_ + QLatin1Char('.');
    src.selectList = live.selectList;
    src.where = live.where;
    src.whereInReads = true;
    src.order = live.order;
    const QList<Field*> fields = dataFields();
    for (int s = 0; s < fields.size(); ++s) {
        src.columnOfSlot << map[s];
        // An empty write column for each slot keeps the result read-only, whatever the declared
        // fields say.
        src.writeColumn << QString();
        if (!declaredBefore) fields[s]->setReadOnly(true);
    }
    startKeyed(std::move(src));
}

void Query::typeFromFirstRows(Database& db, QVector<ResultColumn>& columns, const QString& select)
{
    // Nothing is read when the types are all known already.
    if (std::none_of(columns.begin(), columns.end(), [](const ResultColumn& c) { return !c.typed; })) return;
    // The types of expressions from the first rows, as a whole read would give them.
    constexpr int kSample = 256;
    // The limit is appended to the text, so the select passed in must not have one of its own;
    // parseLive refuses LIMIT for this reason among others.
    Statement st(db.connection(), select + QStringLiteral(" LIMIT %1").arg(kSample));
    bindParameters(st, {}, [this](const QString& n) { return namedParameter(n); });
    QVector<RowValues> sample;
    while (st.step())
        sample.append(readRow(st, 0, st.columnCount()));
    typeFromValues(columns, sample);
}

void Query::copyInto(Database& db)
{
    // Needs copyTable_ set. Run at open and again at refresh, when the parameters are bound with
    // their current values; the drop first lets the same name be used again.
    Connection& c = db.connection();
    c.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + quoteIdentifier(copyTable_));
    // The rows go in in the result's order, so the copy's rowids keep it.
    auto st = std::make_unique<Statement>(c, QStringLiteral("CREATE TEMP TABLE ") +
                                                 quoteIdentifier(copyTable_) + QStringLiteral(" AS ") + sql_);
    bindParameters(*st, {}, [this](const QString& n) { return namedParameter(n); });
    st->execUncounted();
}

void Query::startCopied(Database& db)
{
    QVector<ResultColumn> columns;
    {
        Statement probe(db.connection(), sql_); // compiled only, to learn the columns
        columns = describeColumns(db, probe);
    }
    static int copies = 0;
    // The counter is shared by all queries, so two copies open on one connection get different
    // names. The name is stored before copying because copyInto reads it, and dropCopy can then
    // clear up if the copying fails.
    copyTable_ = QStringLiteral("zo_kopia_%1").arg(++copies);
    copyInto(db);
    const QString table = QStringLiteral("temp.") + quoteIdentifier(copyTable_);
    // The copy's columns by place: its names follow the engine's rules for repeated names.
    QStringList copyColumns;
    {
        Statement info(db.connection(),
                       QStringLiteral("SELECT name FROM pragma_table_info(?, 'temp') ORDER BY cid"));
        info.bind(1, copyTable_);
        // Two columns both called ID become ID and ID:1 in the copy, so the query's own names
        // would not find the second; the quoting makes such names usable in a select.
        while (info.step())
            copyColumns << quoteIdentifier(info.text(0));
    }
    typeFromFirstRows(db, columns, QStringLiteral("SELECT * FROM ") + table);
    const bool declaredBefore = !dataFields().isEmpty();
    const QVector<int> map = mapColumns(columns);
    KeyedSource src;
    src.from = table;
    src.rowid = QStringLiteral("rowid");
    src.selectList = copyColumns.join(QStringLiteral(", "));
    const QList<Field*> fields = dataFields();
    for (int s = 0; s < fields.size(); ++s) {
        src.columnOfSlot << map[s];
        src.columnSql << copyColumns.value(map[s]);
        src.writeColumn << QString();
        if (!declaredBefore) fields[s]->setReadOnly(true);
    }
    startKeyed(std::move(src));
}

void Query::reloadKeyed()
{
    // Only a copied result has something to refill here. The copy keeps its name and columns, so
    // the keyed source built at open still fits it.
    if (copyTable_.isEmpty() || !database()) return;
    copyInto(*database());
}

void Query::dropCopy()
{
    if (copyTable_.isEmpty()) return;
    const QString table = copyTable_;
    // Forgotten before the drop, so a second close does nothing even if the drop failed.
    copyTable_.clear();
    Database* db = database();
    // Temporary tables end with their connection, so with the database closed there is nothing to
    // drop.
    if (!db || !db->isOpen()) return;
    try {
        db->connection().exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + quoteIdentifier(table));
    } catch (const Error& e) {
        // Logged and not thrown, so that closing still goes on to the base class.
        qWarning("%s", qUtf8Printable(e.message()));
    }
}

void Query::doClose()
{
    dropCopy();
    SqlDataset::doClose();
}

QVector<RowValues> Query::readWhole(Database& db, bool makeFields)
{
    auto st = bound(db);
    QVector<ResultColumn> columns = describeColumns(db, *st);
    // The rows are collected in column order first, because the fields are made from types that
    // may depend on the values.
    QVector<RowValues> raw;
    const int n = st->columnCount();
    while (st->step())
        raw.append(readRow(*st, 0, n));
    st.reset(); // finalized at once: nothing stays open
    if (makeFields) {
        typeFromValues(columns, raw);
        // The map is made at open and kept; a reload passes makeFields as false and uses it again,
        // leaving the fields as they are.
        wholeColumns_ = mapColumns(columns);
    }
    QVector<RowValues> rows;
    rows.reserve(raw.size());
    for (const RowValues& r : raw) {
        RowValues v(wholeColumns_.size());
        for (int s = 0; s < wholeColumns_.size(); ++s)
            v[s] = r.value(wholeColumns_[s]);
        rows.append(std::move(v));
    }
    return rows;
}

std::optional<QVector<RowValues>> Query::reloadWhole()
{
    Database* db = database();
    // Without a database the reload gives an empty result, not an error.
    if (!db) return QVector<RowValues>();
    return readWhole(*db, false);
}

// ---- statements ---------------------------------------------------------------------------

void Query::prepare()
{
    Database& db = findDatabase();
    // The statement is compiled and dropped at once; it is not run, and parameters need no values.
    Statement st(db.connection(), sql_);
}

int Query::execSql()
{
    Database& db = findDatabase();
    auto st = bound(db);
    const QString head = sql_.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    // Statements that manage transactions themselves or, like VACUUM and ATTACH, are refused by
    // SQLite inside one; they run directly, as do those that only read.
    static const QStringList outside = {QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),
                                        QStringLiteral("VACUUM"),   QStringLiteral("BEGIN"),
                                        QStringLiteral("COMMIT"),   QStringLiteral("END"),
                                        QStringLiteral("ROLLBACK"), QStringLiteral("PRAGMA")};
    if (sqlite3_stmt_readonly(st->handle()) || outside.contains(head)) return st->exec();
    Transaction tx(db);
    const int n = st->exec();
    // Reached only when exec did not throw, so a failed statement is not committed.
    tx.commit();
    return n;
}

qint64 Query::firstColumnAsInt()
{
    Database& db = findDatabase();
    auto st = bound(db);
    if (!st->step() || st->columnCount() == 0) return 0;
    const QVariant v = st->value(0);
    if (v.isNull()) return 0;
    // Cut toward zero, so 2.9 gives 2, where QVariant's own conversion would round to 3.
    if (v.metaType().id() == QMetaType::Double) return qint64(v.toDouble());
    return v.toLongLong();
}

} // namespace db
