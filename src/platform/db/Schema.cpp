// Table definitions and the DDL made from them. The catalogue is the only
// place that declares tables; this unit turns it into CREATE statements,
// compares it with what a location holds and brings the location up to it,
// and copies tables between locations by column name.
#include "platform/db/Schema.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/PolishCollation.h"

#include <QFileInfo>
#include <algorithm>

namespace db {

namespace {

// Our own metadata; like every zo_ table it belongs to no catalogue.
const QString kMetaTable = QStringLiteral("zo_meta");
// Row names in zo_meta. The version row is written as upgrade steps finish, the collation row
// already with the first structural comparison.
const QString kVersionKey = QStringLiteral("version");
const QString kCollationKey = QStringLiteral("collation");
// Index names are global in a file, so each carries its table's name.
const QString kIndexSeparator = QStringLiteral("__");
// The schema name of the source file while copyTables has it attached; readDef takes it in place
// of "main".
const QString kCopyAlias = QStringLiteral("zo_copy");

bool isOwnTable(const QString& name)
{
    // Case is ignored because SQLite ignores it in table names: ZO_META is the same table as
    // zo_meta.
    return name.startsWith(QLatin1String("zo_"), Qt::CaseInsensitive);
}

QString sqlIndexName(const QString& table, const IndexDef& index)
{
    // An unnamed order on NAME and CITY of table ORDERS becomes ORDERS__NAME_CITY. readDef strips
    // the prefix again, so the separator must stay the same on both sides.
    const QString base = index.name.isEmpty() ? index.fields.join(QLatin1Char('_')) : index.name;
    return table + kIndexSeparator + base;
}

// A NOT NULL column added to a table with rows needs a default.
QString zeroLiteral(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return QStringLiteral("''");
    case FieldType::Blob:
        return QStringLiteral("X''");
    case FieldType::Date:
    case FieldType::DateTime:
        return QString(); // no date stands for "none": such a column is added nullable
    default:
        // A type added to FieldType lands here and gets 0 unless it is given a case of its own.
        return QStringLiteral("0");
    }
}

// The engine's declared type back to our field types (SQLite's affinity rules).
FieldDef fieldFromDecl(const QString& name, const QString& decl, bool notNull)
{
    FieldDef f;
    f.name = name;
    f.required = notNull;
    // The order of the tests decides: a declaration holding INT is an integer whatever else it
    // contains, and the date test comes after those for text, real and blob. What matches none of
    // them, such as NUMERIC, ends as Float.
    const QString t = decl.toUpper();
    if (t.contains(QLatin1String("INT"))) {
        f.type = FieldType::LargeInt; // the file does not say how wide; never cut a value
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
               t.contains(QLatin1String("TEXT"))) {
        f.type = FieldType::String;
        // For VARCHAR(40) open is 7 and close is 10, so the 2 characters from position 8 give size
        // 40. Without brackets, or with something other than a number in them, the size is 0,
        // meaning unbounded.
        const qsizetype open = t.indexOf(QLatin1Char('('));
        const qsizetype close = t.indexOf(QLatin1Char(')'), open + 1);
        if (open >= 0 && close > open) f.size = t.mid(open + 1, close - open - 1).trimmed().toInt();
    } else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
               t.contains(QLatin1String("DOUB"))) {
        f.type = FieldType::Float;
    } else if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) {
        // SQLite gives a column declared without a type the BLOB affinity.
        f.type = FieldType::Blob;
    } else if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) {
        f.type = FieldType::DateTime;
    } else {
        f.type = FieldType::Float;
    }
    return f;
}

// Reads a table of the main file or of an attached one ("main", an alias).
// Returns a definition without fields when the table does not exist.
TableDef readDef(Connection& conn, const QString& schemaName, const QString& table)
{
    TableDef def;
    {
        // The type filter leaves out views and virtual tables. The name is matched without case,
        // and def.name takes the spelling the file holds, which the queries below then use.
        Statement st(conn, QStringLiteral("SELECT name FROM pragma_table_list "
                                          "WHERE schema = ? AND type = 'table' AND name = ? COLLATE NOCASE"));
        st.bind(1, schemaName);
        st.bind(2, table);
        if (!st.step()) return def;
        def.name = st.text(0);
    }
    QList<QPair<int, QString>> key;
    {
        Statement st(conn, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?, ?) "
                                          "ORDER BY cid"));
        st.bind(1, def.name);
        st.bind(2, schemaName);
        while (st.step()) {
            def.fields.append(fieldFromDecl(st.text(0), st.text(1), st.int64(2) != 0));
            // pk is 0 outside the key, otherwise the column's place in the key counted from 1.
            // That can differ from column order, hence the sort below: A with pk 2 and B with pk 1
            // give the key B, A.
            if (st.int64(3) > 0) key.append({int(st.int64(3)), st.text(0)});
        }
    }
    std::sort(key.begin(), key.end());
    for (const auto& k : key)
        def.primaryKey.append(k.second);

    // Orders made by CREATE INDEX; the key's own index is the primary key.
    QList<QPair<QString, bool>> indexes;
    {
        Statement st(conn, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?, ?) "
                                          "WHERE origin = 'c' ORDER BY name"));
        st.bind(1, def.name);
        st.bind(2, schemaName);
        while (st.step())
            indexes.append({st.text(0), st.int64(1) != 0});
    }
    // Turns ORDERS__NAME back into NAME, the name the catalogue uses; an index without the prefix
    // keeps its full name.
    const QString prefix = def.name + kIndexSeparator;
    for (const auto& [sqlName, unique] : indexes) {
        IndexDef index;
        index.name = sqlName.startsWith(prefix, Qt::CaseInsensitive) ? sqlName.mid(prefix.size()) : sqlName;
        index.unique = unique;
        // key = 1 leaves out the rowid that SQLite appends to the index entries.
        Statement st(conn, QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?, ?) "
                                          "WHERE key = 1 ORDER BY seqno"));
        st.bind(1, sqlName);
        st.bind(2, schemaName);
        while (st.step()) {
            index.fields.append(st.text(0));
            // One POLISH column marks the whole order. createIndexSql puts the collation on string
            // fields only, so an order that mixes text and numbers still reads back as it was
            // declared.
            if (st.text(1).compare(QLatin1String("POLISH"), Qt::CaseInsensitive) == 0) index.polish = true;
        }
        def.indexes.append(index);
    }
    return def;
}

void createTable(Connection& conn, const TableDef& table)
{
    // The table and its indexes are separate statements. Both callers hold a transaction, so a
    // failing index does not leave a half-made table behind.
    Statement(conn, createTableSql(table)).exec();
    for (const QString& sql : createIndexSql(table))
        Statement(conn, sql).exec();
}

QString metaValue(Connection& conn, const QString& key)
{
    Statement st(conn, QStringLiteral("SELECT value FROM zo_meta WHERE name = ?"));
    st.bind(1, key);
    // A missing row gives a null string, which toInt turns into version 0. The table itself must
    // exist, so callers create it or check for it first.
    return st.step() ? st.text(0) : QString();
}

void setMetaValue(Connection& conn, const QString& key, const QString& value)
{
    // name is the primary key, so REPLACE keeps one row per name.
    Statement st(conn, QStringLiteral("INSERT OR REPLACE INTO zo_meta (name, value) VALUES (?, ?)"));
    st.bind(1, key);
    st.bind(2, value);
    st.exec();
}

void ensureMetaTable(Connection& conn)
{
    conn.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS zo_meta (name TEXT NOT NULL PRIMARY KEY, value TEXT)"));
}

bool metaTableExists(Connection& conn)
{
    // Lets the version be asked for without writing to the file, which ensureMetaTable would do.
    return !readDef(conn, QStringLiteral("main"), kMetaTable).fields.isEmpty();
}

// Adds what the catalogue has and the file lacks: tables, columns, orders.
void applyCatalogue(Connection& conn, const Schema& schema)
{
    // Nothing is removed or altered here: tables and columns that the catalogue lacks stay in the
    // file, and a column that is present is matched by name alone, not by type. Other changes need
    // an UpgradeStep.
    for (const TableDef& table : schema.tables()) {
        const TableDef held = readDef(conn, QStringLiteral("main"), table.name);
        if (held.fields.isEmpty()) {
            createTable(conn, table);
            continue;
        }
        for (const FieldDef& f : table.fields) {
            if (held.field(f.name)) continue;
            QString sql = QStringLiteral("ALTER TABLE ") % quoteIdentifier(table.name) %
                          QStringLiteral(" ADD COLUMN ") % quoteIdentifier(f.name) % QLatin1Char(' ') %
                          sqlTypeName(f.type);
            const QString zero = zeroLiteral(f.type);
            // Rows already in the table take the default, so a required String column is added as
            // NOT NULL DEFAULT ''. A required Date has no zero literal and stays nullable.
            if ((f.required || table.isKeyField(f.name)) && !zero.isEmpty())
                sql += QStringLiteral(" NOT NULL DEFAULT ") + zero;
            Statement(conn, sql).exec();
        }
        // Comes after the columns, since an order may use one just added. IF NOT EXISTS looks at
        // the name only, so an order redefined under its old name keeps its old index until a step
        // drops it.
        for (const QString& sql : createIndexSql(table))
            Statement(conn, sql).exec();
    }
    // Indexes in the Polish order are only as good as the weight table that built them.
    const QString collation = metaValue(conn, kCollationKey);
    const QString current = QString::number(sys::kPolishCollationVersion);
    if (collation != current) {
        // An index sorted by other weights than the comparison uses would miss rows, so every
        // POLISH index is rebuilt when the weights change. The new number is recorded in the
        // caller's transaction, so the rebuild and the record stand or fall together.
        if (!collation.isEmpty()) conn.exec(QStringLiteral("REINDEX POLISH"));
        setMetaValue(conn, kCollationKey, current);
    }
}

} // namespace

// ---- definitions -------------------------------------------------------------

const FieldDef* TableDef::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    // Points into fields, so it holds only until that list is changed.
    return i < 0 ? nullptr : &fields.at(i);
}

int TableDef::fieldIndex(const QString& fieldName) const
{
    // Case is ignored as SQLite does for column names, so catalogue and file may spell a field
    // differently.
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool TableDef::isKeyField(const QString& fieldName) const
{
    return primaryKey.contains(fieldName, Qt::CaseInsensitive);
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    // Compares the catalogue's name for the order, without the table prefix that the SQL index
    // name carries.
    for (const IndexDef& i : indexes) {
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) return &i;
    }
    return nullptr;
}

void Schema::add(TableDef table)
{
    // The lookup ignores case, so two spellings of one name are refused too; SQLite would take
    // them for the same table.
    if (this->table(table.name))
        throw Error(QStringLiteral("Tabela %1 jest już zdefiniowana w katalogu").arg(table.name));
    tables_.append(std::move(table));
}

const TableDef* Schema::table(const QString& name) const
{
    // The pointer returned leads into tables_, and a later add may move the list's contents.
    for (const TableDef& t : tables_) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    }
    return nullptr;
}

// ---- SQL text ----------------------------------------------------------------

bool isSafeIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 128) return false;
    // Only ASCII letters count, so Polish letters are refused. A digit may not come first: F0001
    // passes, 0001F does not.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

QString quoteIdentifier(const QString& name)
{
    // The sibling modules' table names hold "&" ("F0001Y&W"); inside the quotes it is harmless.
    QString plain = name;
    // The replacement is made only in the copy that is checked; the quoted result keeps the name
    // as given. A&B is checked as A_B and returned as "A&B", while a leading "&" stays and is
    // refused. No quote character passes the check, so none needs escaping.
    if (plain.size() > 1 && !plain.startsWith(QLatin1Char('&'))) plain.replace(QLatin1Char('&'), QLatin1Char('_'));
    if (!isSafeIdentifier(plain))
        throw Error(QStringLiteral("Niedozwolona nazwa w poleceniu SQL: \"%1\"").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString createTableSql(const TableDef& table)
{
    // SQLite has no table without columns, and readDef uses an empty field list to say that a
    // table does not exist.
    if (table.fields.isEmpty()) throw Error(QStringLiteral("Tabela %1 nie ma pól").arg(table.name));
    QStringList columns;
    for (const FieldDef& f : table.fields) {
        QString col = quoteIdentifier(f.name) + QLatin1Char(' ') + sqlTypeName(f.type);
        // INT, never INTEGER: a key column must not become the rowid alias.
        if (f.required || table.isKeyField(f.name)) col += QStringLiteral(" NOT NULL");
        columns.append(col);
    }
    if (!table.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString& k : table.primaryKey) {
            if (!table.field(k))
                throw Error(QStringLiteral("Pole klucza %1 nie istnieje w tabeli %2").arg(k, table.name));
            key.append(quoteIdentifier(k));
        }
        // The key is a clause of its own even for a single field, and its fields stand in the
        // order of primaryKey, not of the columns.
        columns.append(QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    return QStringLiteral("CREATE TABLE ") % quoteIdentifier(table.name) % QStringLiteral(" (") %
           columns.join(QStringLiteral(", ")) % QLatin1Char(')');
}

QStringList createIndexSql(const TableDef& table)
{
    QStringList result;
    for (const IndexDef& index : table.indexes) {
        if (index.fields.isEmpty())
            throw Error(QStringLiteral("Indeks %1 tabeli %2 nie ma pól").arg(index.name, table.name));
        QStringList cols;
        for (const QString& name : index.fields) {
            const FieldDef* f = table.field(name);
            // SQLite can read a double-quoted name that matches no column as a string literal, so
            // a misspelt field is caught here instead of being left to the engine.
            if (!f)
                throw Error(QStringLiteral("Pole %1 indeksu %2 nie istnieje w tabeli %3")
                                .arg(name, index.name, table.name));
            QString col = quoteIdentifier(f->name);
            // Numbers and dates take no collation. A polish order on NAME ends in ("NAME" COLLATE
            // POLISH), and SQLite uses it for sorting only where the query asks for the same
            // collation.
            if (index.polish && isStringType(f->type)) col += QStringLiteral(" COLLATE POLISH");
            cols.append(col);
        }
        result.append(QStringLiteral("CREATE ") % (index.unique ? QStringLiteral("UNIQUE ") : QString()) %
                      QStringLiteral("INDEX IF NOT EXISTS ") %
                      quoteIdentifier(sqlIndexName(table.name, index)) % QStringLiteral(" ON ") %
                      quoteIdentifier(table.name) % QStringLiteral(" (") % cols.join(QStringLiteral(", ")) %
                      QLatin1Char(')'));
    }
    return result;
}

// ---- locations ---------------------------------------------------------------

int recordedVersion(Database& db)
{
    Connection& conn = db.connection();
    // Answers 0 without creating the table; 0 also comes back when the table is there but no
    // version has been recorded yet.
    if (!metaTableExists(conn)) return 0;
    return metaValue(conn, kVersionKey).toInt();
}

bool carriesCatalogueMarker(Connection& conn)
{
    if (!metaTableExists(conn)) return false;
    // Either row is enough: bringToVersion commits the collation before the steps run, so a
    // location whose first step failed has that row and no version.
    Statement st(conn, QStringLiteral("SELECT 1 FROM zo_meta WHERE name IN (?, ?)"));
    st.bindAll({kVersionKey, kCollationKey});
    return st.step();
}

void bringToVersion(Database& db, const Schema& schema, const QList<UpgradeStep>& steps)
{
    Connection& conn = db.connection();
    {
        Transaction t(db);
        ensureMetaTable(conn);
        // Checked before the catalogue is applied, so a file from a newer program is refused with
        // its tables untouched.
        const int recorded = metaValue(conn, kVersionKey).toInt();
        if (recorded > schema.version())
            throw Error(QStringLiteral("Dane w %1 mają wersję %2, nowszą niż wersja programu (%3)")
                            .arg(db.folder())
                            .arg(recorded)
                            .arg(schema.version()));
        // The structure comes before the steps, so a step finds both the new columns and the old
        // ones. For a rename it can copy values from the old column to the new.
        applyCatalogue(conn, schema);
        t.commit();
    }

    QList<UpgradeStep> ordered = steps;
    // Steps may be passed in any order. Each needs its own number: of two with the same version
    // the first records it, and the second is then skipped.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const UpgradeStep& a, const UpgradeStep& b) { return a.version < b.version; });
    for (const UpgradeStep& step : ordered) {
        // Running such a step would record a version above the program's own, and the next start
        // would refuse the file as too new.
        if (step.version > schema.version())
            throw Error(QStringLiteral("Krok aktualizacji %1 przekracza wersję katalogu %2")
                            .arg(step.version)
                            .arg(schema.version()));
        // The step's work and its number are committed together. If step 3 fails, version 2 stays
        // recorded and the next start begins again at 3. A step runs inside this transaction, so
        // it cannot call copyTables with this db as the target.
        Transaction t(db);
        // Read under the write lock: another workstation may have run the step meanwhile.
        if (metaValue(conn, kVersionKey).toInt() >= step.version) continue;
        if (step.run) step.run(db);
        setMetaValue(conn, kVersionKey, QString::number(step.version));
        t.commit();
    }

    Transaction t(db);
    // The catalogue may be ahead of its last step: with steps 2 and 3 and a catalogue at 5, this
    // records 5. The comparison keeps the number from ever being lowered.
    if (metaValue(conn, kVersionKey).toInt() < schema.version())
        setMetaValue(conn, kVersionKey, QString::number(schema.version()));
    t.commit();
}

TableDef readTableDef(Database& db, const QString& table)
{
    // The types are those fieldFromDecl can tell from the file: each integer column comes back as
    // LargeInt and text as String, so the result may differ from the catalogue's definition.
    TableDef def = readDef(db.connection(), QStringLiteral("main"), table);
    if (def.fields.isEmpty()) throw Error(QStringLiteral("Brak tabeli %1 w %2").arg(table, db.filePath()));
    return def;
}

bool tableExists(Database& db, const QString& table)
{
    Statement st(
        db.connection(),
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bind(1, table);
    return st.step();
}

void dropTable(Database& db, const QString& table)
{
    if (isOwnTable(table)) throw Error(QStringLiteral("Tabela %1 nie może być usunięta").arg(table));
    Transaction t(db);
    // A table that does not exist is no error here.
    Statement(db.connection(), QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(table)).exec();
    t.commit();
}

void copyTables(Database& from, Database& to, const QStringList& tables)
{
    // The whole list is checked before the source is attached, so one bad name stops the copy with
    // nothing changed.
    for (const QString& table : tables) {
        if (!isSafeIdentifier(table) || isOwnTable(table))
            throw Error(QStringLiteral("Tabela %1 nie może być kopiowana").arg(table));
    }
    Connection& conn = to.connection();
    // Copying a location onto itself would empty each table before reading it.
    if (QFileInfo(from.filePath()).canonicalFilePath() == QFileInfo(to.filePath()).canonicalFilePath())
        throw Error(QStringLiteral("Nie można kopiować tabel lokalizacji %1 do niej samej").arg(to.folder()));
    // An outer transaction would still be open at the detach below, and SQLite will not detach a
    // file that a transaction is using.
    if (to.inTransaction())
        throw Error(QStringLiteral("Kopiowanie tabel nie może działać wewnątrz transakcji"));
    // The copy runs wholly on the target's connection, which opens the source file itself, so rows
    // that from has written but not committed are not seen.
    to.attach(from.folder(), kCopyAlias);
    try {
        // Lives inside the try block, so it has ended before either detach runs. A failure at any
        // table leaves all the tables as they were.
        Transaction t(to);
        for (const QString& table : tables) {
            const TableDef source = readDef(conn, kCopyAlias, table);
            if (source.fields.isEmpty())
                throw Error(QStringLiteral("Brak tabeli %1 w %2").arg(table, from.filePath()));
            TableDef target = readDef(conn, QStringLiteral("main"), table);
            if (target.fields.isEmpty()) {
                // The catalogue's definition is preferred because the one read from the source has
                // lost detail, such as the width of integers.
                const TableDef* declared = to.schema() ? to.schema()->table(table) : nullptr;
                createTable(conn, declared ? *declared : source);
                // Read again so that the column list below comes from the table as it was really
                // made.
                target = readDef(conn, QStringLiteral("main"), table);
            }
            QStringList columns;
            // Source A, B, C and target A, C, D give the list A, C. The same list serves INSERT
            // and SELECT, which pairs the columns by name whatever their order; D takes its
            // default or NULL.
            for (const FieldDef& f : target.fields) {
                if (source.field(f.name)) columns.append(quoteIdentifier(f.name));
            }
            const QString name = quoteIdentifier(target.name);
            Statement(conn, QStringLiteral("DELETE FROM main.") + name).exec();
            // With no column in common the target table is left empty.
            if (columns.isEmpty()) continue;
            const QString list = columns.join(QStringLiteral(", "));
            Statement(conn, QStringLiteral("INSERT INTO main.") % name % QStringLiteral(" (") % list %
                                QStringLiteral(") SELECT ") % list % QStringLiteral(" FROM ") %
                                quoteIdentifier(kCopyAlias) % QLatin1Char('.') % quoteIdentifier(source.name))
                .exec();
        }
        t.commit();
    } catch (...) {
        // A failing detach is swallowed here so that the caller gets the error that stopped the
        // copy.
        try {
            to.detach(kCopyAlias);
        } catch (...) {
        }
        throw;
    }
    // Outside the try, so a failure here reaches the caller without a second detach; the rows are
    // already committed by then.
    to.detach(kCopyAlias);
}

} // namespace db
