// The XML import of documents and dictionaries; see ImportXML.h.
#include "exchange/ImportXML.h"

#include "accounts/KontoUpdate.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/SessionState.h"
#include "exchange/XmlWymiana.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Progress.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The quotation mark set around names in the report; line() and the messages put together by hand
// share it, so a quoted name looks the same in all of them.
const QString Q = QStringLiteral("\"");

// Sets the value in quotation marks between two fixed texts: "- brak konta ", 201 and " - dodano
// konto." give - brak konta "201" - dodano konto. No space is added here, so the prefix must end
// with one and the suffix must begin with one.
QString line(const QString& prefix, const QString& value, const QString& suffix)
{
    return prefix + Q + value + Q + suffix;
}

// Amounts are held as doubles, and subtraction leaves binary residue: 0.3 - 0.1 is not exactly
// 0.2. Rounding after each subtraction of the allocation step lets the tests for == 0 there
// recognise an amount that is used up.
double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Null, invalid and empty text are one and the same "no value" throughout the import. Zero is a
// value, and so is a text of spaces. The type is checked before the text is taken, so a number is
// never turned into text for this test.
bool blank(const QVariant& v)
{
    return v.isNull() || !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// Two stored values of one field: blank equals blank, numbers by value, the rest as text.
bool differs(const QVariant& a, const QVariant& b)
{
    // With a blank on at least one side the values differ only if the other side is not blank:
    // null against empty text is equal, null against 0 differs.
    if (blank(a) || blank(b)) return blank(a) != blank(b);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    // The file and the database may give one number in different types. An integer 23 and a double
    // 23.0 are equal by value here. As soon as one side is not a number, both are compared as
    // text.
    const bool na = ta == QMetaType::LongLong || ta == QMetaType::Double || ta == QMetaType::Int;
    const bool nb = tb == QMetaType::LongLong || tb == QMetaType::Double || tb == QMetaType::Int;
    if (na && nb) return a.toDouble() != b.toDouble();
    return a.toString() != b.toString();
}

// Finds the record definition by its XML element name. The names are literals of the constructor,
// so an unknown one is a programming error; it stops at the assertion where assertions are
// compiled in, and is dereferenced as null where they are not.
const db::TableDef& tableDef(const char* table)
{
    const db::TableDef* d = XmlRecordDef(QLatin1String(table));
    Q_ASSERT(d);
    return *d;
}

// Lists the columns in the order of def.fields. findRow relies on this order: column i of its
// result is field i of the definition, so a caller can pick a value with fieldIndex.
QString selectList(const db::TableDef& def)
{
    QStringList cols;
    for (const db::FieldDef& f : def.fields)
        cols << db::quoteIdentifier(f.name);
    return cols.join(QStringLiteral(", "));
}

// The stored value of a memory row's value for the column. A date the file gave
// is in the stored form already ("yyyy-MM-dd hh:mm:ss"), and it stays as it is:
// taking it apart again through a local date-time reads the time zone's file
// once per value.
QVariant storedValue(const db::FieldDef& f, const QVariant& v)
{
    // Empty text is stored as null, which is why findRow looks for a blank key with "is null" and
    // not with an empty string.
    if (blank(v)) return QVariant();
    if (db::isDateType(f.type) && v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        QDate d;
        QTime t;
        // Only the full form of 19 characters takes this shortcut. For a Date column the first 11
        // characters, the day and the space, are kept: "2024-03-15 14:20:00" becomes "2024-03-15
        // 00:00:00". Other date columns keep the time. Anything else goes through db::toStorage.
        if (s.size() == 19 && db::splitStoredDateTime(s, d, t))
            return f.type == db::FieldType::Date ? QVariant(s.left(11) + QStringLiteral("00:00:00")) : QVariant(s);
    }
    return db::toStorage(f.type, v, f.size);
}

// Both ranges are inclusive: 6 and 114 are standard, 7, 100 and 115 are not. importStawkiVat keeps
// a standard id as it is and gives other rates a number of this year's counter, so widening a
// range changes which rates are matched by id.
bool isStandardRate(int id)
{
    return (id >= 1 && id <= 6) || (id >= 101 && id <= 114);
}

} // namespace

// ---- memory tables -----------------------------------------------------------------

int TMemTable::Col(const char* name) const
{
    // Def stays unset until the constructor of TImportXML assigns it. Without it no column exists,
    // and -1 makes Value return its empty value and Find return -1.
    if (!Def) return -1;
    const auto it = cols_.constFind(name);
    // A cached entry counts only when its stored copy of the name equals the name asked for. The
    // copy matters because DocumentOrder passes a pointer into a temporary buffer that is gone
    // after the call.
    if (it != cols_.cend() && qstrcmp(it->first, name) == 0) return it->second;
    const int c = Def->fieldIndex(QLatin1String(name));
    // A name the table does not have is cached as well, with -1, so asking for it again does not
    // search the definition a second time.
    cols_.insert(name, {QByteArray(name), c});
    return c;
}

// An unknown column and a row out of range both give the shared empty value, so callers need no
// check of their own. The reference otherwise points into Rows and must not be kept across an
// append to the table.
const QVariant& TMemTable::Value(int row, const char* name) const
{
    static const QVariant none;
    const int c = Col(name);
    return c < 0 || row < 0 || row >= Rows.size() ? none : Rows.at(row).at(c);
}

QString TMemTable::Text(int row, const char* name) const
{
    return Value(row, name).toString();
}

// A blank or non-numeric value reads as 0. The callers take 0 as "no id", for example a posting
// whose IDROZR is empty names no settlement item.
int TMemTable::Int(int row, const char* name) const
{
    return int(Value(row, name).toLongLong());
}

// Searches from the first row and returns the first match, or -1. Values are compared as text, so
// an id given as qint64 finds the same number whatever its stored type is; a blank value finds the
// first blank row.
int TMemTable::Find(const char* name, const QVariant& value) const
{
    const int c = Col(name);
    if (c < 0) return -1;
    const QString wanted = value.toString();
    const bool wantBlank = blank(value);
    for (int i = 0; i < Rows.size(); ++i) {
        const QVariant& v = Rows.at(i).at(c);
        if (wantBlank ? blank(v) : (!blank(v) && v.toString() == wanted)) return i;
    }
    return -1;
}

// ---- the module ----------------------------------------------------------------------

struct TImportXML::Impl
{
    // The module that owns this object. Its memory tables are filled by the read methods and used
    // by the merges; the lists below hold row numbers of those tables, so rows may be appended but
    // not removed or reordered without building them again.
    TImportXML& m;
    // Nesting: the document row of each posting and VAT entry, the entry row of each rate row.
    QVector<int> dekretDok, rejDok, pozRej;
    // The lookups from here to pozByRej are filled by buildIndexes once the whole file has been
    // read. Before that they do not match the tables.
    QHash<int, int> rozrachById; // settlement item ID -> memRozrach row
    QHash<int, QList<int>> rozrPozByRozr;
    QHash<int, QList<int>> dekretyByDok, rejByDok, pozByRej;

    explicit Impl(TImportXML& module) : m(module) {}
    QHash<const db::TableDef*, QHash<QString, int>> fieldIndex_;
    db::StatementCache statements_;

    // A prepared statement of the pass, reset when the guard ends.
    db::Statement& statement(const QString& sql) { return statements_.get(rok().connection(), sql); }

    // ---- reading ----
    [[noreturn]] static void refuse(const QString& why) { throw std::runtime_error(why.toStdString()); }

    // Reads the field elements of the record just started. Stops at its end tag
    // (false) or at the first child with NOIMPORT (true; the reader stands on it).
    bool readFields(TXmlWymianaReader& r, const db::TableDef& def, QVector<QVariant>& row,
                    const QString& record)
    {
        // The row gets its full width at once, so a field the file leaves out stays an invalid
        // value, and callers can index any column of the definition even when the element is
        // empty.
        row.resize(def.fields.size());
        for (;;) {
            const TXmlWymianaReader::Token t = r.next();
            if (t == TXmlWymianaReader::Token::EndElement) return false;
            if (t == TXmlWymianaReader::Token::EndDocument)
                refuse(QStringLiteral("Plik XML jest niekompletny."));
            // Checked before the name is looked up: such a child is not a field of the record, for
            // instance the ROZRACHUNEK inside a DEKRET, and would be refused as an unknown field.
            // The caller has to read or skip it, then pass over what follows.
            if (r.hasAttribute(QStringLiteral("NOIMPORT"))) return true;
            const QString name = r.name();
            // The column numbers are kept per definition, by its address, and built at its first
            // record. The names are put in upper case here, while the name from the reader is
            // looked up as it comes.
            QHash<QString, int>& names = fieldIndex_[&def];
            if (names.isEmpty())
                for (int i = 0; i < def.fields.size(); ++i)
                    names.insert(def.fields.at(i).name.toUpper(), i);
            const int c = names.value(name, -1);
            // An unknown field ends the whole load and is not passed over, so a record is never
            // taken over with part of its data silently dropped.
            if (c < 0)
                refuse(QStringLiteral("Plik XML zawiera nieznane pole %1 w rekordzie %2.").arg(name, record));
            const QString text = r.readText();
            QVariant v;
            if (!XmlValueFromText(def.fields.at(c), text, v))
                refuse(QStringLiteral("Plik XML zawiera niepoprawną wartość pola %1 w rekordzie %2: %3.")
                           .arg(name, record, text.left(40)));
            // A field that occurs twice in a record overwrites the earlier value.
            row[c] = v;
        }
    }

    // Passes over the rest of the element whose children are being read.
    static void skipToEnd(TXmlWymianaReader& r)
    {
        for (;;) {
            const TXmlWymianaReader::Token t = r.next();
            if (t == TXmlWymianaReader::Token::EndElement) return;
            if (t == TXmlWymianaReader::Token::EndDocument)
                refuse(QStringLiteral("Plik XML jest niekompletny."));
            // next() has just opened a child element. Without passing over it whole, its end tag
            // would be taken for the end of the parent and the reader would stop one level too
            // deep.
            r.skip();
        }
    }

    // Each child of the element just started, by its start; the callback reads it whole.
    template <class F> static void children(TXmlWymianaReader& r, F&& f)
    {
        for (;;) {
            const TXmlWymianaReader::Token t = r.next();
            if (t == TXmlWymianaReader::Token::EndElement) return;
            if (t == TXmlWymianaReader::Token::EndDocument)
                refuse(QStringLiteral("Plik XML jest niekompletny."));
            // The callback must leave the reader behind the end tag of its child. If it returned
            // earlier, the next end tag read here would be the child's, and the loop would finish
            // before its siblings were read.
            f();
        }
    }

    // Appends one row per record and a Target beside it. Target is the id the row gets in the
    // books; kBrak means there is none, so until a merge sets it the row counts as unusable. Rows
    // and Target must stay equally long.
    void readKartoteka(TXmlWymianaReader& r, TMemTable& t)
    {
        children(r, [&] {
            QVector<QVariant> row;
            if (readFields(r, *t.Def, row, r.name())) {
                r.skip();
                skipToEnd(r);
            }
            t.Rows.append(row);
            t.Target.append(TMemTable::kBrak);
        });
    }

    // Reads one settlement item and its allocations. The fields come first and end at the child
    // marked NOIMPORT, so the ID has to stand before ROZLICZENIA in the file: it decides whether
    // the allocations that follow are kept.
    void readRozrachunek(TXmlWymianaReader& r, std::set<int>& seen)
    {
        QVector<QVariant> row;
        const bool stopped = readFields(r, *m.memRozrach.Def, row, QStringLiteral("ROZRACHUNEK"));
        // Col gives the position in the definition, and readFields has sized the row to it, so the
        // access holds even when the file gave no ID; the value is then blank and the id 0.
        const QVariant& idv = row.at(m.memRozrach.Col("ID"));
        const int id = blank(idv) ? 0 : int(idv.toLongLong());
        // An item under several postings is read once, with its allocations.
        const bool keep = id > 0 && seen.insert(id).second;
        if (stopped) {
            if (r.name() == QLatin1String("ROZLICZENIA")) {
                children(r, [&] {
                    QVector<QVariant> poz;
                    if (readFields(r, *m.memRozrPoz.Def, poz, QStringLiteral("ROZLICZENIE"))) {
                        r.skip();
                        skipToEnd(r);
                    }
                    // The allocation of a repeated item, or of an item without an id, is read to
                    // its end and then dropped. Returning before the read would leave the reader
                    // inside the element.
                    if (!keep) return;
                    // The link to the item comes from the surrounding ROZRACHUNEK and replaces
                    // whatever the allocation itself carried in this field. buildIndexes groups
                    // the allocations by it.
                    poz[m.memRozrPoz.Col("IDROZR")] = qint64(id);
                    m.memRozrPoz.Rows.append(poz);
                    m.memRozrPoz.Target.append(TMemTable::kBrak);
                });
            } else {
                r.skip();
            }
            skipToEnd(r);
        }
        if (keep) {
            m.memRozrach.Rows.append(row);
            m.memRozrach.Target.append(TMemTable::kBrak);
        }
    }

    // Reads a posting and, through its marked child, the settlement item it names. The posting is
    // kept even when the item was seen before; the two are joined later through IDROZR.
    void readDekret(TXmlWymianaReader& r, int dokRow, std::set<int>& seen)
    {
        QVector<QVariant> row;
        if (readFields(r, *m.memDekrety.Def, row, QStringLiteral("DEKRET"))) {
            if (r.name() == QLatin1String("ROZRACHUNEK"))
                readRozrachunek(r, seen);
            else
                r.skip();
            skipToEnd(r);
        }
        m.memDekrety.Rows.append(row);
        m.memDekrety.Target.append(TMemTable::kBrak);
        // Appended together with the row, so entry i of dekretDok belongs to row i of memDekrety.
        dekretDok.append(dokRow);
    }

    // The row of the entry is appended empty before its children are read, because the rate rows
    // need its number and the file may give POZYCJE_VAT before NAGLOWEK_VAT. The header then
    // replaces the empty row.
    void readRejestr(TXmlWymianaReader& r, int dokRow)
    {
        const int rejRow = m.memRejVAT.Count();
        m.memRejVAT.Rows.append(QVector<QVariant>(m.memRejVAT.Def->fields.size()));
        m.memRejVAT.Target.append(TMemTable::kBrak);
        rejDok.append(dokRow);
        children(r, [&] {
            if (r.name() == QLatin1String("NAGLOWEK_VAT")) {
                QVector<QVariant> row;
                if (readFields(r, *m.memRejVAT.Def, row, QStringLiteral("NAGLOWEK_VAT"))) {
                    r.skip();
                    skipToEnd(r);
                }
                m.memRejVAT.Rows[rejRow] = row;
            } else if (r.name() == QLatin1String("POZYCJE_VAT")) {
                children(r, [&] {
                    QVector<QVariant> poz;
                    if (readFields(r, *m.memVATPoz.Def, poz, QStringLiteral("POZYCJA_VAT"))) {
                        r.skip();
                        skipToEnd(r);
                    }
                    m.memVATPoz.Rows.append(poz);
                    m.memVATPoz.Target.append(TMemTable::kBrak);
                    pozRej.append(rejRow);
                });
            } else {
                r.skip();
            }
        });
    }

    // Reads the documents with all they contain and returns false when the user cancelled. The
    // sets live for the whole section: a settlement item is shared between documents and read
    // once, while a repeated document id refuses the file.
    bool readDokumenty(TXmlWymianaReader& r, services::ProgressRun& progress)
    {
        std::set<int> seen;
        std::set<int> dokIds;
        bool stopped = false;
        children(r, [&] {
            const int dokRow = m.memDok.Count();
            // An empty row holds the document's place, so that postings and VAT entries can refer
            // to its number even if they come before the header.
            m.memDok.Rows.append(QVector<QVariant>(m.memDok.Def->fields.size()));
            m.memDok.Target.append(TMemTable::kBrak);
            bool header = false;
            children(r, [&] {
                const QString name = r.name();
                if (name == QLatin1String("DOKUMENT_NAG")) {
                    QVector<QVariant> row;
                    if (readFields(r, *m.memDok.Def, row, name)) {
                        r.skip();
                        skipToEnd(r);
                    }
                    m.memDok.Rows[dokRow] = row;
                    header = true;
                } else if (name == QLatin1String("DEKRETY")) {
                    children(r, [&] { readDekret(r, dokRow, seen); });
                } else if (name == QLatin1String("REJESTRY_VAT")) {
                    children(r, [&] { readRejestr(r, dokRow); });
                } else {
                    r.skip();
                }
            });
            // Ids must be present, positive and unique, since Marked chooses documents by this id:
            // with a duplicate, one mark would import two documents.
            const QVariant& id = m.memDok.Value(dokRow, "ID");
            if (!header || blank(id) || id.toLongLong() <= 0)
                refuse(QStringLiteral("Plik XML zawiera dokument bez nagłówka lub identyfikatora."));
            if (!dokIds.insert(int(id.toLongLong())).second)
                refuse(QStringLiteral("Plik XML zawiera powtórzony identyfikator dokumentu (%1).")
                           .arg(id.toLongLong()));
            // After a cancellation the rest of the section is still read, but the progress window
            // is no longer asked.
            if (!stopped && progress.step()) stopped = true;
        });
        return !stopped;
    }

    // Turns the parent numbers noted during reading into lists of children, in the order of the
    // file. For example, dekretDok of 0, 0, 1 gives document 0 the postings 0 and 1, and document
    // 1 the posting 2.
    void buildIndexes()
    {
        rozrachById.clear();
        rozrPozByRozr.clear();
        dekretyByDok.clear();
        rejByDok.clear();
        pozByRej.clear();
        for (int i = 0; i < m.memRozrach.Count(); ++i)
            rozrachById.insert(m.memRozrach.Int(i, "ID"), i);
        for (int i = 0; i < m.memRozrPoz.Count(); ++i)
            rozrPozByRozr[m.memRozrPoz.Int(i, "IDROZR")].append(i);
        for (int i = 0; i < dekretDok.size(); ++i)
            dekretyByDok[dekretDok.at(i)].append(i);
        for (int i = 0; i < rejDok.size(); ++i)
            rejByDok[rejDok.at(i)].append(i);
        for (int i = 0; i < pozRej.size(); ++i)
            pozByRej[pozRej.at(i)].append(i);
    }

    // ---- the books ----
    db::Database& rok() { return DM->dbFirmRok; }
    db::Database& global() { return DMG->dbGlobal; }

    // The ID of the row of table whose key equals the value (and key2 the second
    // one), with the row's columns in found; kBrak when none. Blank keys match blank.
    static int findRow(db::Database& d, const QString& table, const QString& key, const QVariant& value,
                       QVector<QVariant>* found = nullptr, const QString& key2 = QString(),
                       const QVariant& value2 = QVariant())
    {
        // The definition is that of the database table, not of the XML record. Values in found
        // follow its order and have to be picked with fieldIndex of this same definition.
        const db::TableDef& def = d.tableDef(table);
        QString sql = QStringLiteral("select ") + selectList(def) + QStringLiteral(" from ") +
                      db::quoteIdentifier(table) + QStringLiteral(" where ") + db::quoteIdentifier(key) +
                      (blank(value) ? QStringLiteral(" is null") : QStringLiteral(" = ?"));
        if (!key2.isEmpty())
            sql += QStringLiteral(" and ") + db::quoteIdentifier(key2) + QStringLiteral(" = ?");
        // When several rows share the key, the one with the lowest id is taken, so that repeated
        // imports choose the same row.
        sql += QStringLiteral(" order by ID");
        db::Statement st(d.connection(), sql);
        int n = 1;
        if (!blank(value)) st.bind(n++, value);
        if (!key2.isEmpty()) st.bind(n, value2);
        if (!st.step()) return TMemTable::kBrak;
        if (found) {
            found->resize(def.fields.size());
            for (int i = 0; i < def.fields.size(); ++i)
                (*found)[i] = st.value(i);
        }
        return int(st.int64(def.fieldIndex(QStringLiteral("ID"))));
    }

    // Inserts the memory row into table under id, in its own transaction; the
    // columns of the table take the row's fields of the same name. False on a
    // failure of the data (the row is then not there).
    static bool copyRow(db::Database& d, const QString& table, const TMemTable& t, int row, int id,
                        const QHash<QString, QVariant>& overrides = {})
    {
        try {
            const db::TableDef& def = d.tableDef(table);
            QStringList cols, marks;
            QVariantList values;
            for (const db::FieldDef& f : def.fields) {
                cols << db::quoteIdentifier(f.name);
                marks << QStringLiteral("?");
                const QString upper = f.name.toUpper();
                QVariant v;
                // The id in the file belongs to the books it was exported from and is not stored;
                // the caller's id takes its place. Overrides come next, under upper-case names,
                // and only then the file's value.
                if (upper == QLatin1String("ID")) {
                    v = qint64(id);
                } else if (overrides.contains(upper)) {
                    v = overrides.value(upper);
                } else {
                    const int c = t.Def->fieldIndex(f.name);
                    // A table column that the record lacks and no override supplies stops the copy
                    // before anything is written, and the caller reports the row as not added.
                    if (c < 0) return false;
                    v = t.Rows.at(row).at(c);
                }
                values << storedValue(f, v);
            }
            // Opened only after all values are ready. When exec throws, the transaction ends
            // without its commit, and the handler below turns the error into false.
            db::Transaction tx(d);
            db::Statement st(d.connection(), QStringLiteral("insert into ") + db::quoteIdentifier(table) +
                                                 QStringLiteral(" (") + cols.join(u',') +
                                                 QStringLiteral(") values (") + marks.join(u',') +
                                                 QStringLiteral(")"));
            st.bindAll(values);
            st.exec();
            tx.commit();
            return true;
        } catch (const db::Error&) {
            return false;
        }
    }

    // Ids drawn inside a document's transaction come in blocks: the block is the
    // counter's, committed with the document, so its rest serves the next
    // documents; a rollback gives the block back, and it is forgotten.
    struct IdBlock
    {
        // A block is used up when next is greater than last. The start values 0 and -1 meet this,
        // so the first draw of a key always goes to the stored counter.
        qint64 next = 0, last = -1;
    };
    QHash<int, IdBlock> blocks_;
    static constexpr int kIdBlock = 64;

    // Gives the next id of the counter row key. Inside a transaction it reserves 64 at once,
    // outside it draws one at a time, because there no common commit would cover the rest of a
    // block.
    int counter(int key)
    {
        IdBlock& b = blocks_[key];
        if (b.next > b.last) {
            const qint64 first = NextStoredNumber(rok(), key);
            qint64 last = first;
            if (rok().inTransaction()) {
                db::Statement& up =
                    statement(QStringLiteral("update R00016QZ set NUMER = NUMER + ? where ID = ?"));
                // NextStoredNumber has drawn the first number itself, so the row is moved on by
                // the other 63. With a first number of 101 the block runs to 164, and the next 63
                // draws do not touch the database.
                db::ResetGuard reset(up);
                up.bind(1, kIdBlock - 1);
                up.bind(2, key);
                up.exec();
                last = first + kIdBlock - 1;
            }
            b.next = first;
            b.last = last;
        }
        return int(b.next++);
    }

    // ---- the merges ----
    struct Merge
    {
        TRaportWymiany& raport;
        services::ProgressRun& progress;
        // Tells whether the current merge has reported anything; when it has not, finishMerge
        // writes the line of success. Import clears it between the merges, which share this
        // object.
        bool wrote = false;
        bool cancelled = false;
        void add(const QString& text)
        {
            raport.AddLine(text, 2);
            wrote = true;
        }
        bool step()
        {
            // A cancellation is only ever set here, never taken back, so the loops of the merges
            // end at their next test and the later merges are not started.
            if (progress.step()) cancelled = true;
            return cancelled;
        }
    };

    // Closes a merge: the line of success if nothing was reported, then a refresh of the open
    // datasets that show the table. A cancelled merge does neither.
    void finishMerge(Merge& mg, QList<db::Dataset*> reread)
    {
        if (mg.cancelled) return;
        if (!mg.wrote) mg.raport.AddLine(QStringLiteral("Wykonano pomyślnie."), 2);
        for (db::Dataset* ds : reread)
            if (ds && ds->isActive()) ds->refresh();
    }

    // Matches the file's symbols with the books by SYMBOL. A missing one is added, one that agrees
    // gets the existing id as its Target, and one that differs is reported and left at kBrak, by
    // which importDokumenty refuses its documents. The books' own row is never changed.
    void importSymbole(Merge& mg)
    {
        mg.raport.AddLine(QStringLiteral("Import symboli dokumentów."), 1, 1);
        TMemTable& t = m.memSymbole;
        for (int i = 0; i < t.Count() && !mg.cancelled; ++i) {
            const QString symbol = t.Text(i, "SYMBOL");
            QVector<QVariant> found;
            const int id = findRow(rok(), QStringLiteral("R00027QZ"), QStringLiteral("SYMBOL"),
                                   t.Value(i, "SYMBOL"), &found);
            if (id == TMemTable::kBrak) {
                const int nowy = counter(22);
                if (copyRow(rok(), QStringLiteral("R00027QZ"), t, i, nowy)) {
                    t.Target[i] = nowy;
                    mg.add(
                        line(QStringLiteral("- brak symbolu "), symbol, QStringLiteral(" - dodano symbol.")));
                } else {
                    t.Target[i] = TMemTable::kBrak;
                    mg.add(line(QStringLiteral("- brak symbolu "), symbol,
                                QStringLiteral(" - nie dodano symbolu [błąd bazy danych].")));
                }
            } else {
                const db::TableDef& def = rok().tableDef(QStringLiteral("R00027QZ"));
                auto other = [&](const char* f) { return found.at(def.fieldIndex(QLatin1String(f))); };
                bool bad = false;
                // Each difference writes a line of its own, so a symbol with another start number
                // and another mask is reported twice. A single one is enough to exclude the
                // symbol.
                auto check = [&](bool differ, const QString& suffix) {
                    if (!differ) return;
                    bad = true;
                    mg.add(line(QStringLiteral("- symbol "), symbol, suffix));
                };
                check(differs(t.Value(i, "NUMERSTARTOWY"), other("NUMERSTARTOWY")),
                      QStringLiteral(" - inny numer startowy [błąd]."));
                check(differs(t.Value(i, "MASKADOKUMENTU"), other("MASKADOKUMENTU")),
                      QStringLiteral(" - inna maska dokumentu [błąd]."));
                // The two fields together describe how numbers are given, so a difference in
                // either or both makes one line.
                check(differs(t.Value(i, "NUMERAUTO"), other("NUMERAUTO")) ||
                          differs(t.Value(i, "NUMERNARAST"), other("NUMERNARAST")),
                      QStringLiteral(" - inny sposób numeracji [błąd]."));
                check(differs(t.Value(i, "ZBIORCZE"), other("ZBIORCZE")),
                      QStringLiteral(" - inne oznaczenie dla ") + Q + QStringLiteral("Zbiorcze") + Q +
                          QStringLiteral(" [błąd]."));
                t.Target[i] = bad ? TMemTable::kBrak : id;
            }
            mg.step();
        }
        finishMerge(mg, {&DM->tblFirmRokSymbole, &DM->tblFirmRokDLGSymbole});
    }

    void importStawkiVat(Merge& mg)
    {
        mg.raport.AddLine(QStringLiteral("Import stawek VAT."), 1, 1);
        TMemTable& t = m.memStawki;
        const QString table = QStringLiteral("R00026QZ");
        for (int i = 0; i < t.Count() && !mg.cancelled; ++i) {
            const QString nazwa = t.Text(i, "NAZWA");
            const int fileId = t.Int(i, "ID");
            // Only the fixed rate ids are the same rate in every year; any other is matched
            // by its declaration position and gets an id of this year's counter.
            const bool byId = isStandardRate(fileId);
            QVector<QVariant> found;
            // The two kinds of rate have different keys. Rate 103 is looked up as id 103; a rate
            // with id 120 is looked up by its POZDEKL, since 120 may be another rate in this year.
            const int id =
                byId ? findRow(rok(), table, QStringLiteral("ID"), qint64(fileId), &found)
                     : findRow(rok(), table, QStringLiteral("POZDEKL"), t.Value(i, "POZDEKL"), &found);
            if (id == TMemTable::kBrak) {
                // A missing standard rate keeps its id, and no number is drawn. Others take one
                // from counter 25 when their file id is above 100 and from counter 7 otherwise:
                // 120 draws from 25, 20 draws from 7.
                const int nowy = byId ? fileId : counter(fileId > 100 ? 25 : 7);
                if (copyRow(rok(), table, t, i, nowy)) {
                    t.Target[i] = nowy;
                    mg.add(line(QStringLiteral("- brak stawki VAT "), nazwa,
                                QStringLiteral(" - dodano stawkę.")));
                } else {
                    t.Target[i] = TMemTable::kBrak;
                    mg.add(line(QStringLiteral("- brak stawki VAT "), nazwa,
                                QStringLiteral(" - nie dodano stawki [błąd bazy danych].")));
                }
            } else {
                const db::TableDef& def = rok().tableDef(table);
                bool bad = false;
                if (differs(t.Value(i, "POZDEKL"), found.at(def.fieldIndex(QStringLiteral("POZDEKL"))))) {
                    bad = true;
                    mg.add(line(QStringLiteral("- stawka VAT "), nazwa,
                                QStringLiteral(" - powiązana z inną pozycją deklaracji [błąd].")));
                }
                if (differs(t.Value(i, "WARTOSC"), found.at(def.fieldIndex(QStringLiteral("WARTOSC"))))) {
                    bad = true;
                    mg.add(line(QStringLiteral("- stawka VAT "), nazwa,
                                QStringLiteral(" - inna wartość procentowa [błąd].")));
                }
                // The rates of a document look up this Target, so a rate with another percentage
                // or declaration position refuses the documents that use it.
                t.Target[i] = bad ? TMemTable::kBrak : id;
            }
            mg.step();
        }
        finishMerge(mg, {});
    }

    // Registers are matched by NAZWA, and only TYP has to agree. A register of the same name but
    // another type stays at kBrak, so its entries are not written to the wrong kind of register.
    void importRejestryVat(Merge& mg)
    {
        mg.raport.AddLine(QStringLiteral("Import oznaczeń rejestrów VAT."), 1, 1);
        TMemTable& t = m.memRejestry;
        const QString table = QStringLiteral("R00019QZ");
        for (int i = 0; i < t.Count() && !mg.cancelled; ++i) {
            const QString nazwa = t.Text(i, "NAZWA");
            QVector<QVariant> found;
            const int id = findRow(rok(), table, QStringLiteral("NAZWA"), t.Value(i, "NAZWA"), &found);
            if (id == TMemTable::kBrak) {
                const int nowy = counter(19);
                if (copyRow(rok(), table, t, i, nowy)) {
                    t.Target[i] = nowy;
                    mg.add(line(QStringLiteral("- brak rejestru VAT "), nazwa,
                                QStringLiteral(" - dodano rejestr.")));
                } else {
                    t.Target[i] = TMemTable::kBrak;
                    mg.add(line(QStringLiteral("- brak rejestru VAT "), nazwa,
                                QStringLiteral(" - nie dodano rejestru [błąd bazy danych].")));
                }
            } else if (differs(t.Value(i, "TYP"),
                               found.at(rok().tableDef(table).fieldIndex(QStringLiteral("TYP"))))) {
                t.Target[i] = TMemTable::kBrak;
                mg.add(line(QStringLiteral("- rejestr VAT "), nazwa,
                            QStringLiteral(" - inny typ rejestru (zakup/sprzedaż) [błąd].")));
            } else {
                t.Target[i] = id;
            }
            mg.step();
        }
        finishMerge(mg, {});
    }

    // The dictionary entry of an account missing from the books: its id in the
    // books, or 0 when the account is made without a link.
    int mergeEntry(Merge& mg, int kart, int poz, const QString& numer)
    {
        struct Kind
        {
            const char* name;
            TMemTable* mem;
            const char* table;
            int counterKey; // 0: the largest id of the global table plus one
        };
        // The position is the code: an account's IDKART of 1 to 7 picks entry IDKART - 1. The
        // order must not change, and the caller has to check the range first, as importKonta does.
        const Kind kinds[] = {
            {"Kontrahenci", &m.memKontrah, "R00015QZ", 17},
            {"Pracownicy", &m.memPrac, "R00018QZ", 18},
            {"Udziałowcy", &m.memUdzial, "D00008QZ", 0},
            {"Środki trwałe", &m.memSrodki, "R00025QZ", 21},
            {"Urzędy skarbowe", &m.memUS, "R00029QZ", 23},
            {"Rachunki bankowe", &m.memRach, "R00001QZ", 12},
            {"Inne kartoteki", &m.memInnePoz, "R00012QZ", 16},
        };
        const Kind& k = kinds[kart - 1];
        QString name = QString::fromUtf8(k.name);
        TMemTable& t = *k.mem;
        const int row = t.Find("ID", qint64(poz));
        const auto missing = [&] {
            mg.add(line(QStringLiteral("- w importowanych danych brak pozycji z kartoteki "), name,
                        QStringLiteral(" - zmieniono konto ")) +
                   Q + numer + Q + QStringLiteral(" na niepowiązane z kartoteką."));
            return 0;
        };
        // Without the item in the file there is nothing to copy. The account is still made, but
        // without its link, and the report says so.
        if (row < 0) return missing();
        const bool global = k.counterKey == 0;
        db::Database& d = global ? global_() : rok();
        const QString table = QLatin1String(k.table);
        QHash<QString, QVariant> overrides;
        int found = TMemTable::kBrak;
        if (kart == 7) {
            const int nagRow = m.memInneNag.Find("ID", t.Value(row, "IDINNEKART"));
            // An item of the additional dictionaries needs its dictionary too. Its header is
            // matched by NUMER and added when missing, before the item itself, because the item
            // stores the header's id.
            if (nagRow < 0) return missing();
            name = m.memInneNag.Text(nagRow, "NAZWA");
            int nag = findRow(rok(), QStringLiteral("R00011QZ"), QStringLiteral("NUMER"),
                              m.memInneNag.Value(nagRow, "NUMER"));
            if (nag == TMemTable::kBrak) {
                nag = counter(15);
                if (copyRow(rok(), QStringLiteral("R00011QZ"), m.memInneNag, nagRow, nag)) {
                    m.memInneNag.Target[nagRow] = nag;
                    mg.add(line(QStringLiteral("- brak kartoteki dodatkowej "), name,
                                QStringLiteral(" - dodano kartotekę.")));
                } else {
                    m.memInneNag.Target[nagRow] = TMemTable::kBrak;
                    mg.add(line(QStringLiteral("- brak kartoteki dodatkowej "), name,
                                QStringLiteral(" - nie dodano kartoteki [błąd bazy danych].")));
                    // Without its dictionary the item cannot be added.
                    mg.add(line(QStringLiteral("- kartoteka "), name,
                                QStringLiteral(" brak pozycji dla konta ")) +
                           Q + numer + Q + QStringLiteral(" - nie dodano pozycji [błąd bazy danych]."));
                    return 0;
                }
            } else {
                m.memInneNag.Target[nagRow] = nag;
            }
            // The item's IDINNEKART in the file is the header's id in the other books, so the id
            // found or made here replaces it. The search by number is limited to this dictionary,
            // as two dictionaries may use the same number.
            overrides.insert(QStringLiteral("IDINNEKART"), qint64(nag));
            found = findRow(rok(), table, QStringLiteral("NUMER"), t.Value(row, "NUMER"), nullptr,
                            QStringLiteral("IDINNEKART"), qint64(nag));
        } else {
            found = findRow(d, table, QStringLiteral("NUMER"), t.Value(row, "NUMER"));
        }
        // An entry with the same number is used as it stands; its other fields are neither
        // compared nor updated.
        if (found != TMemTable::kBrak) {
            t.Target[row] = found;
            return found;
        }
        bool ok = false;
        int nowy = 0;
        if (global) {
            // The largest id plus one, taken inside the insert's own transaction.
            try {
                db::Transaction tx(d);
                nowy = int(db::maxPlusOne(d, table, QStringLiteral("ID")));
                ok = copyRow(d, table, t, row, nowy, overrides);
                // copyRow reports a failure by its result and not by an exception, so the commit
                // depends on it. Otherwise this transaction ends without one.
                if (ok) tx.commit();
            } catch (const db::Error&) {
                ok = false;
            }
        } else {
            nowy = counter(k.counterKey);
            ok = copyRow(d, table, t, row, nowy, overrides);
        }
        const QString prefix =
            line(QStringLiteral("- kartoteka "), name, QStringLiteral(" brak pozycji dla konta ")) + Q +
            numer + Q;
        if (!ok) {
            t.Target[row] = TMemTable::kBrak;
            mg.add(prefix + QStringLiteral(" - nie dodano pozycji [błąd bazy danych]."));
            return 0;
        }
        t.Target[row] = nowy;
        mg.add(prefix + QStringLiteral(" - dodano pozycję."));
        return nowy;
    }
    db::Database& global_() { return global(); }

    // Goes through the chart of accounts by account number. An existing account must agree in
    // RODZAJ, TYP, WALUTA and VAT; a missing one is made through SaveKonto, with its dictionary
    // entry merged first because the account stores that entry's id.
    void importKonta(Merge& mg)
    {
        mg.raport.AddLine(QStringLiteral("Import kont księgowych."), 1, 1);
        TMemTable& t = m.memKonta;
        const QString table = QStringLiteral("R00013QZ");
        const db::TableDef& def = rok().tableDef(table);
        for (int i = 0; i < t.Count() && !mg.cancelled; ++i) {
            const QString numer = t.Text(i, "NUMER");
            QVector<QVariant> found;
            const int id = findRow(rok(), table, QStringLiteral("NUMER"), t.Value(i, "NUMER"), &found);
            if (id != TMemTable::kBrak) {
                bool bad = false;
                auto check = [&](const char* f, const QString& suffix) {
                    if (!differs(t.Value(i, f), found.at(def.fieldIndex(QLatin1String(f))))) return;
                    bad = true;
                    mg.add(line(QStringLiteral("- konto "), numer, suffix));
                };
                check("RODZAJ", QStringLiteral(" - inny rodzaj konta [błąd]."));
                check("TYP", QStringLiteral(" - inny typ konta [błąd]."));
                check("WALUTA", QStringLiteral(" - inna waluta konta [błąd]."));
                check("VAT", QStringLiteral(" - inne oznaczenie ") + Q + QStringLiteral("VAT") + Q +
                                 QStringLiteral(" [błąd]."));
                t.Target[i] = bad ? TMemTable::kBrak : id;
            } else {
                TKontoRec rec;
                // The texts are cut to the lengths used for the record: 20 characters for the
                // number, 50 for the name and 3 for the currency.
                rec.NUMER = numer.left(20);
                rec.NAZWA = t.Text(i, "NAZWA").left(50);
                rec.RODZAJ = t.Text(i, "RODZAJ");
                rec.TYP = t.Text(i, "TYP");
                rec.ZABLOKOWANE = t.Text(i, "ZABLOKOWANE");
                rec.WALUTA = t.Text(i, "WALUTA").left(3);
                rec.VAT = t.Text(i, "VAT");
                rec.IDKART = t.Int(i, "IDKART");
                rec.IDKARTPOZ = t.Int(i, "IDKARTPOZ");
                if (rec.IDKART >= 1 && rec.IDKART <= 7) {
                    // The file's item id goes in and the books' id comes out. 0 means that no item
                    // could be had, and then the kind is cleared as well, so an account never
                    // keeps a dictionary kind without an item.
                    rec.IDKARTPOZ = mergeEntry(mg, rec.IDKART, rec.IDKARTPOZ, numer);
                    if (rec.IDKARTPOZ == 0) rec.IDKART = 0;
                } else {
                    // A kind this program does not know: the account is made without a link.
                    rec.IDKART = 0;
                    rec.IDKARTPOZ = 0;
                }
                QString msg;
                int code = 0;
                bool saved = false;
                try {
                    // Begin and End frame the saving. When Begin refuses there is nothing to end,
                    // and only the message is set.
                    if (!BeginKontoUpdate(rok(), DM->tblFirmNumery)) {
                        msg = QStringLiteral("nie można otworzyć planu kont");
                    } else {
                        saved = SaveKonto(true, rec, true, msg, code, false);
                        // End is told whether the account was saved, and it can fail in its turn;
                        // the account then counts as not added, even though SaveKonto succeeded.
                        if (!EndKontoUpdate(saved, false)) saved = false;
                    }
                } catch (const db::Error& e) {
                    msg = e.message();
                    saved = false;
                    try {
                        // After an exception the update is ended as unsuccessful. An error of this
                        // ending is dropped, so the message of the first one is what the report
                        // shows.
                        EndKontoUpdate(false, false);
                    } catch (const db::Error&) {
                    }
                }
                if (saved) {
                    // The id is read from the record after saving. Postings on this account number
                    // later find it through Target.
                    t.Target[i] = rec.ID;
                    mg.add(line(QStringLiteral("- brak konta "), numer, QStringLiteral(" - dodano konto.")));
                } else {
                    t.Target[i] = TMemTable::kBrak;
                    mg.add(line(QStringLiteral("- brak konta "), numer,
                                QStringLiteral(" - nie dodano konta [")) +
                           msg + QStringLiteral("]."));
                }
            }
            mg.step();
        }
        finishMerge(mg, {&DM->tblFirmRokPlanKont});
    }

    // ---- the document step ----
    // An open item of the books or of this pass that the file's allocations can meet.
    struct Rozr
    {
        int id = 0;
        QString konto, numerDow, strona;
        // What is still open of the item, in the two amounts KWOTAROZL and KWOTAWALROZL.
        // Allocations lower them in memory while a document is prepared, before the database is
        // changed.
        double rozl = 0, walRozl = 0;
    };
    // The items the file's allocations can meet (by account, number and side):
    // those of the books, then those of the documents written in this pass.
    QList<Rozr> rozr;
    // The keys that occur in the file's allocations. Items outside this set are not kept in
    // memory, so the size of rozr follows the file and not the whole table.
    QSet<QString> allocKeys;
    QHash<QString, QList<int>> rozrByKey;
    static QString rozrKey(const QString& konto, const QString& numerDow, const QString& strona)
    {
        // The zero character keeps the parts apart. Without it, account 20 with number 11 and
        // account 201 with number 1 would both give 2011.
        return konto + QChar(0) + numerDow + QChar(0) + strona;
    }
    void addRozr(const Rozr& r)
    {
        const QString key = rozrKey(r.konto, r.numerDow, r.strona);
        if (!allocKeys.contains(key)) return; // nothing in the file can meet it
        // The position of the item in rozr, noted before the item is appended. Positions under a
        // key therefore rise, which the undo of a refused document relies on.
        rozrByKey[key].append(int(rozr.size()));
        rozr << r;
    }

    void loadRozr()
    {
        rozr.clear();
        rozrByKey.clear();
        allocKeys.clear();
        // Without allocations no open item can be met, so the table is not read at all. The empty
        // allocKeys then makes addRozr ignore the items of the documents as well.
        if (m.memRozrPoz.Count() == 0) return;
        for (int i = 0; i < m.memRozrPoz.Count(); ++i)
            allocKeys.insert(rozrKey(m.memRozrPoz.Text(i, "KONTO"), m.memRozrPoz.Text(i, "NUMERDOW"),
                                     m.memRozrPoz.Text(i, "STRONA")));
        db::Statement st(
            rok().connection(),
            QStringLiteral("select ID, KONTO, NUMERDOW, STRONA, KWOTAROZL, KWOTAWALROZL from R00020QZ "
                           "order by ID"));
        while (st.step()) {
            Rozr r;
            r.id = int(st.int64(0));
            r.konto = st.text(1);
            r.numerDow = st.text(2);
            r.strona = st.text(3);
            r.rozl = st.real(4);
            r.walRozl = st.real(5);
            addRozr(r);
        }
    }

    // A row waiting to be written. Documents are first gathered as such rows and inserted only
    // when all checks have passed, so a refusal while they are gathered leaves no inserts to undo.
    struct Pending
    {
        QString table;
        QHash<QString, QVariant> values;
    };

    static Pending pendingRow(const QString& table, const TMemTable& t, int row, const QStringList& columns)
    {
        Pending p;
        p.table = table;
        for (const QString& c : columns) {
            // Columns the record definition lacks are left out, and so they are missing from the
            // insert too, not written as null.
            const int i = t.Def->fieldIndex(c);
            if (i >= 0) p.values.insert(c, t.Rows.at(row).at(i));
        }
        return p;
    }

    QHash<QString, db::TableDef> defs_;
    QHash<QString, QHash<quint64, QString>> insertSql_;

    // Writes one prepared row inside the transaction of its document. Errors are not caught here:
    // they reach importDokumenty, which gives up the whole document.
    void insert(const Pending& p)
    {
        auto d = defs_.find(p.table);
        if (d == defs_.end()) d = defs_.insert(p.table, rok().tableDef(p.table));
        const db::TableDef& def = *d;
        QVariantList values;
        quint64 mask = 0;
        for (int i = 0; i < def.fields.size() && i < 64; ++i) {
            const db::FieldDef& f = def.fields.at(i);
            const auto it = p.values.constFind(f.name);
            if (it == p.values.cend()) continue;
            // Bit i stands for column i of the table, and the values are added in the same order
            // as the marks are made below. The mask holds 64 bits, so only the first 64 columns
            // take part.
            mask |= quint64(1) << i;
            values << storedValue(f, it.value());
        }
        // One statement text per table and set of columns.
        QString& sql = insertSql_[p.table][mask];
        // The text is made the first time a table is written with this set of columns. The same
        // text then finds the same prepared statement again.
        if (sql.isEmpty()) {
            QStringList cols, marks;
            for (int i = 0; i < def.fields.size() && i < 64; ++i) {
                if (!(mask & (quint64(1) << i))) continue;
                cols << db::quoteIdentifier(def.fields.at(i).name);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("insert into ") + db::quoteIdentifier(p.table) + QStringLiteral(" (") +
                  cols.join(u',') + QStringLiteral(") values (") + marks.join(u',') + QStringLiteral(")");
        }
        db::Statement& st = statement(sql);
        db::ResetGuard reset(st);
        st.bindAll(values);
        st.exec();
    }

    // The documents of the books that refuse this one by its number; an empty text when none.
    QString numberConflict(const QString& symbol, const QString& numer, const QDate& dataKs, bool zbiorczy)
    {
        db::Statement& st =
            statement(QStringLiteral("select DATAKS from R00006QZ where SYMBOL = ? and NUMER = ?"));
        db::ResetGuard reset(st);
        st.bind(1, symbol);
        st.bind(2, numer);
        while (st.step()) {
            // For a symbol that is not collective, any document with this symbol and number
            // refuses the new one. For a collective one, only a document of another posting day
            // does: several of the same day may share the number.
            if (!zbiorczy) return QStringLiteral(" - istnieje dokument o tym numerze.");
            // The day part of the stored text: no time zone is asked for each row.
            if (QDate::fromString(st.text(0).left(10), QStringLiteral("yyyy-MM-dd")) != dataKs)
                return QStringLiteral(
                    " - istnieją dokumenty o tym numerze i symbolu, ale innej dacie księgowania.");
        }
        return QString();
    }

    // Writes the marked documents, one transaction each, after the dictionary merges have set the
    // Targets it reads. Per document it checks symbol, number and date, gathers all rows, then
    // writes them together. A refusal adds its reasons to the report, undoes the changes in memory
    // and goes on with the next document.
    void importDokumenty(TRaportWymiany& raport, services::ProgressRun& progress, bool& cancelled)
    {
        raport.AddLine(QStringLiteral("Import dokumentów."), 1, 1);
        loadRozr();
        // The file's dictionary rows by their keys, first occurrence first, as Find gives them.
        QHash<QString, int> kontoRow, symbolRow;
        QHash<qint64, int> rejestrRow, stawkaRow;
        // Read from the end because insert replaces an earlier entry: with the same number in rows
        // 2 and 5, row 5 goes in first and row 2 remains.
        for (int i = m.memKonta.Count() - 1; i >= 0; --i)
            kontoRow.insert(m.memKonta.Text(i, "NUMER"), i);
        for (int i = m.memSymbole.Count() - 1; i >= 0; --i)
            symbolRow.insert(m.memSymbole.Text(i, "SYMBOL"), i);
        for (int i = m.memRejestry.Count() - 1; i >= 0; --i)
            if (!blank(m.memRejestry.Value(i, "ID")))
                rejestrRow.insert(m.memRejestry.Value(i, "ID").toLongLong(), i);
        for (int i = m.memStawki.Count() - 1; i >= 0; --i)
            if (!blank(m.memStawki.Value(i, "ID")))
                stawkaRow.insert(m.memStawki.Value(i, "ID").toLongLong(), i);
        // Whether an account of the books has sub-accounts, asked once per account in a pass.
        QHash<int, bool> hasAnalytics;
        // Gives the file's row for an id, or -1 both for a blank id and for one the file does not
        // hold, so the callers have one case to report.
        const auto byId = [](const QHash<qint64, int>& rows, const QVariant& id) {
            return blank(id) ? -1 : rows.value(id.toLongLong(), -1);
        };
        bool wrote = false;
        // A document's lines go to the report once its transaction has ended: the
        // report window lets the message loop run, never inside a write.
        QStringList pending;
        const auto add = [&](const QString& d, const QString& suffix) {
            pending << QStringLiteral("- dokument ") + Q + d + Q + suffix;
            wrote = true;
        };
        const auto flush = [&] {
            for (const QString& l : pending)
                raport.AddLine(l, 2);
            pending.clear();
        };
        const int marked = int(m.Marked.size());
        int handled = 0;
        // The last closed day as a day number. A missing or unreadable parameter reads as 0.
        const int zamkniety = RokParam("DATAZAMKNIECIA").trimmed().toInt();
        const QDate poczRoku = CurrentRok.PoczRoku.date(), koniecRoku = CurrentRok.KoniecRoku.date();
        const QStringList dokCols = {
            QStringLiteral("SYMBOL"),      QStringLiteral("NUMERLICZBA"), QStringLiteral("NUMER"),
            QStringLiteral("NUMERDOW"),    QStringLiteral("DATAKS"),      QStringLiteral("DATAOPERACJI"),
            QStringLiteral("DATAWPR"),     QStringLiteral("DATADOWODU"),  QStringLiteral("KODDEKR"),
            QStringLiteral("KODOPER"),     QStringLiteral("NIP"),         QStringLiteral("NAZWASKROCONA"),
            QStringLiteral("MIEJSCOWOSC"), QStringLiteral("KOD"),         QStringLiteral("ULICA"),
            QStringLiteral("DOM"),         QStringLiteral("SAMVAT"),      QStringLiteral("MODYF"),
            QStringLiteral("KODOPERZAKS"), QStringLiteral("KODKRAJU")};
        const QStringList zapisCols = {QStringLiteral("KONTOWN"), QStringLiteral("KONTOMA"),
                                       QStringLiteral("KWOTA"),   QStringLiteral("KWOTAWAL"),
                                       QStringLiteral("KODWAL"),  QStringLiteral("OPIS"),
                                       QStringLiteral("TYPROZR")};
        QStringList rozrCols, vatCols, vatPozCols;
        for (const db::FieldDef& f : m.memRozrach.Def->fields)
            rozrCols << f.name;
        for (const db::FieldDef& f : m.memRejVAT.Def->fields)
            vatCols << f.name;
        for (const db::FieldDef& f : m.memVATPoz.Def->fields)
            vatPozCols << f.name;

        // The order has an effect beyond the report: ids are drawn in it, and a document can
        // settle the items of documents written before it in the same pass.
        for (int dokRow : m.DocumentOrder()) {
            flush();
            if (progress.stopped()) {
                cancelled = true;
                return;
            }
            const int oldId = m.memDok.Int(dokRow, "ID");
            if (!m.Marked.count(oldId)) continue;
            ++handled;
            if (progress.step(QStringLiteral("Import dokumentu %1 / %2").arg(handled).arg(marked))) {
                cancelled = true;
                return;
            }
            const QString symbol = m.memDok.Text(dokRow, "SYMBOL");
            const QString numer = m.memDok.Text(dokRow, "NUMER");
            // The day is taken from the text of the stored form, its first 10 characters. A blank
            // date gives an invalid day, which is refused further down.
            const QDate dataKs =
                QDate::fromString(m.memDok.Text(dokRow, "DATAKS").left(10), QStringLiteral("yyyy-MM-dd"));
            const QString d = symbol + QLatin1Char(' ') + numer + QStringLiteral(" z dnia ") +
                              XmlValueText(m.memDok.Def->fields.at(m.memDok.Col("DATAKS")),
                                           m.memDok.Value(dokRow, "DATAKS"));

            // The symbol, the number, the day.
            const int symRow = symbolRow.value(symbol, -1);
            if (symRow < 0) {
                add(d, QStringLiteral(" - brak symbolu dokumentu."));
                continue;
            }
            // The symbol was in the file but was excluded by importSymbole, or could not be added.
            // Documents with it are refused, as they would be numbered by other rules than in
            // their own books.
            if (m.memSymbole.Target.at(symRow) == TMemTable::kBrak || m.memSymbole.Target.at(symRow) == 0) {
                add(d, QStringLiteral(" - dane symbolu nie są zgodne."));
                continue;
            }
            // Any value but N makes the symbol collective, a blank one included.
            const bool zbiorczy = m.memSymbole.Text(symRow, "ZBIORCZE") != QLatin1String("N");
            QString conflict = numberConflict(symbol, numer, dataKs, zbiorczy);
            if (!conflict.isEmpty()) {
                add(d, conflict);
                continue;
            }
            // The first and the last day of the year are both allowed.
            if (!dataKs.isValid() || dataKs < poczRoku || dataKs > koniecRoku) {
                add(d, QStringLiteral(" - data księgowania spoza roku obrachunkowego."));
                continue;
            }
            // The closing day itself is closed too, so the first day that is accepted is the one
            // after it.
            if (sys::dayNumber(dataKs) <= zamkniety) {
                add(d, QStringLiteral(" - data księgowania z zamkniętego miesiąca."));
                continue;
            }

            // The rows of the document, ready to be written.
            bool failed = false;
            QList<Pending> rows;
            // Items before this document are in the books; what the document changes
            // of them is remembered, to be written as a difference or undone.
            const qsizetype rozrSize0 = rozr.size();
            // The open amounts of older items as they were before this document, by position in
            // rozr. It serves two ends: after success the difference is written to the database,
            // after a refusal the amounts are put back.
            QHash<int, std::pair<double, double>> undo;
            struct Item
            {
                int oldId, newId, row;
                double r, rw;
            };
            QList<Item> items;
            QHash<int, int> itemNew; // old id -> new id
            QList<Pending> allocations;
            // Ids are drawn inside the document's own transaction: a refused
            // document gives its ids back, and nothing commits but the document.
            std::optional<db::Transaction> tx;
            try {
                // Begun before the first draw, because counter() reserves its blocks only inside a
                // transaction and this document's end decides whether they count.
                tx.emplace(rok());
                const int newDok = counter(3);
                Pending dok = pendingRow(QStringLiteral("R00006QZ"), m.memDok, dokRow, dokCols);
                // These replace what pendingRow took over or left out: the id is the new one, and
                // an imported document always starts with ZAKS at N, whatever the file says.
                dok.values.insert(QStringLiteral("ID"), qint64(newDok));
                dok.values.insert(QStringLiteral("ZAKS"), QStringLiteral("N"));
                rows << dok;

                // Settlement items named by the postings.
                for (int zr : m.Dekrety(dokRow)) {
                    const int idRozr = m.memDekrety.Int(zr, "IDROZR");
                    // Several postings may name one item. It gets its new id at the first of them,
                    // and the others are passed over here and take the id from itemNew.
                    if (idRozr <= 0 || itemNew.contains(idRozr)) continue;
                    const int rr = rozrachById.value(idRozr, -1);
                    if (rr < 0) continue; // reported with the posting below
                    // The open amounts start from the full KWOTA and KWOTAWAL, not from the file's
                    // own remainders. What the allocations below really meet in these books is
                    // then taken off.
                    Item it{idRozr, counter(5), rr, m.memRozrach.Value(rr, "KWOTA").toDouble(),
                            m.memRozrach.Value(rr, "KWOTAWAL").toDouble()};
                    itemNew.insert(idRozr, it.newId);
                    // Set before the document is written, and taken back to kBrak below if it is
                    // refused.
                    m.memRozrach.Target[rr] = it.newId;
                    items << it;
                    Rozr r;
                    r.id = it.newId;
                    r.konto = m.memRozrach.Text(rr, "KONTO");
                    r.numerDow = m.memRozrach.Text(rr, "NUMERDOW");
                    r.strona = m.memRozrach.Text(rr, "STRONA");
                    r.rozl = it.r;
                    r.walRozl = it.rw;
                    addRozr(r);
                }

                // Allocations: the file's, met by the open items of the same account, number and side.
                for (Item& it : items) {
                    for (int a : rozrPozByRozr.value(it.oldId)) {
                        // Nothing is left open on the item, in either amount, so its further
                        // allocations cannot be met.
                        if (it.r == 0 && it.rw == 0) break;
                        double p = m.memRozrPoz.Value(a, "KWOTA").toDouble();
                        double q = m.memRozrPoz.Value(a, "KWOTAWAL").toDouble();
                        const QString konto = m.memRozrPoz.Text(a, "KONTO");
                        const QString numerDow = m.memRozrPoz.Text(a, "NUMERDOW");
                        const QString strona = m.memRozrPoz.Text(a, "STRONA");
                        // The open items with the key of the allocation are met in the order of
                        // their ids, those of the books first, until the allocation or the item is
                        // used up.
                        for (int ci : rozrByKey.value(rozrKey(konto, numerDow, strona))) {
                            if ((p == 0 && q == 0) || (it.r == 0 && it.rw == 0)) break;
                            Rozr& c = rozr[ci];
                            // The part settled is the least of three: what the other item has
                            // open, what the allocation still asks for and what this item has
                            // open. With 100, 80 and 50 it is 50; after that 50, 30 and 0 remain.
                            const double s = std::min({c.rozl, p, it.r});
                            const double v = std::min({c.walRozl, q, it.rw});
                            if (s == 0 && v == 0) continue;
                            // Noted once, before the first change, so that a second allocation on
                            // the same item does not overwrite the starting amounts. Items of this
                            // document are not noted; they are dropped from the list when it is
                            // refused.
                            if (ci < rozrSize0 && !undo.contains(ci)) undo.insert(ci, {c.rozl, c.walRozl});
                            it.r = round2(it.r - s);
                            it.rw = round2(it.rw - v);
                            c.rozl = round2(c.rozl - s);
                            c.walRozl = round2(c.walRozl - v);
                            p = round2(p - s);
                            q = round2(q - v);
                            Pending al;
                            al.table = QStringLiteral("R00021QZ");
                            al.values.insert(QStringLiteral("ID"), qint64(counter(8)));
                            // The side of the item that was met decides the columns: if it is W,
                            // its id goes to IDWN and the new item's to IDMA, otherwise the other
                            // way round.
                            const bool wn = c.strona == QLatin1String("W");
                            al.values.insert(QStringLiteral("IDWN"), qint64(wn ? c.id : it.newId));
                            al.values.insert(QStringLiteral("IDMA"), qint64(wn ? it.newId : c.id));
                            al.values.insert(QStringLiteral("KWOTA"), s);
                            al.values.insert(QStringLiteral("KWOTAWAL"), v);
                            al.values.insert(QStringLiteral("IDDEK"), qint64(0));
                            al.values.insert(QStringLiteral("TYP"), QStringLiteral("N"));
                            al.values.insert(QStringLiteral("NOTA"), QStringLiteral("N"));
                            allocations << al;
                        }
                        // The item's own remaining amounts follow every allocation.
                        const QList<int> own = rozrByKey.value(rozrKey(m.memRozrach.Text(it.row, "KONTO"),
                                                                       m.memRozrach.Text(it.row, "NUMERDOW"),
                                                                       m.memRozrach.Text(it.row, "STRONA")));
                        for (int oi : own)
                            if (oi >= rozrSize0 && rozr[oi].id == it.newId)
                                rozr[oi].rozl = it.r, rozr[oi].walRozl = it.rw;
                    }
                    // The file's columns are taken over first, then the id and the open amounts
                    // are replaced with those worked out here.
                    Pending item = pendingRow(QStringLiteral("R00020QZ"), m.memRozrach, it.row, rozrCols);
                    item.values.insert(QStringLiteral("ID"), qint64(it.newId));
                    item.values.insert(QStringLiteral("KWOTAROZL"), it.r);
                    item.values.insert(QStringLiteral("KWOTAWALROZL"), it.rw);
                    rows << item;
                }

                // Postings, every account checked so that every offending one is reported.
                for (int zr : m.Dekrety(dokRow)) {
                    for (const char* side : {"KONTOWN", "KONTOMA"}) {
                        const QString konto = m.memDekrety.Text(zr, side);
                        if (konto.isEmpty()) continue;
                        const int kr = kontoRow.value(konto, -1);
                        // Refused when the account is not among the file's accounts, or when
                        // importKonta excluded it or could not add it. The loop goes on, so the
                        // other side and the further postings are checked too.
                        if (kr < 0 || m.memKonta.Target.at(kr) == TMemTable::kBrak) {
                            add(d, QStringLiteral(" - dekretacja na wykluczonym koncie (") + konto +
                                       QStringLiteral(")."));
                            failed = true;
                            continue;
                        }
                        const int target = m.memKonta.Target.at(kr);
                        auto known = hasAnalytics.constFind(target);
                        // A posting may go only to an account without sub-accounts. The answer is
                        // kept by account id for the rest of the pass, which holds because no
                        // accounts are added once the documents have begun.
                        if (known == hasAnalytics.cend()) {
                            db::Statement& st =
                                statement(QStringLiteral("select count(*) from R00013QZ where IDPARENT = ?"));
                            db::ResetGuard reset(st);
                            st.bind(1, target);
                            known = hasAnalytics.insert(target, st.step() && st.int64(0) > 0);
                        }
                        if (*known) {
                            add(d, QStringLiteral(" - dekretacja na koncie posiadającym analityki (") +
                                       konto + QStringLiteral(")."));
                            failed = true;
                        }
                    }
                    // The flag covers the whole document. After the first refusal the accounts of
                    // later postings are still checked and reported, but no ids are drawn and no
                    // rows gathered.
                    if (failed) continue;
                    Pending z = pendingRow(QStringLiteral("R00032QZ"), m.memDekrety, zr, zapisCols);
                    z.values.insert(QStringLiteral("ID"), qint64(counter(4)));
                    z.values.insert(QStringLiteral("IDDOK"), qint64(newDok));
                    const int idRozr = m.memDekrety.Int(zr, "IDROZR");
                    if (idRozr > 0) {
                        if (!itemNew.contains(idRozr)) {
                            // A file of ours always carries the item of a posting.
                            add(d, QStringLiteral(" - brak rozrachunku dekretu w importowanych danych."));
                            failed = true;
                            continue;
                        }
                        z.values.insert(QStringLiteral("IDROZR"), qint64(itemNew.value(idRozr)));
                    } else {
                        // A posting without an item keeps the file's own value, whether blank or
                        // 0.
                        z.values.insert(QStringLiteral("IDROZR"), m.memDekrety.Value(zr, "IDROZR"));
                    }
                    rows << z;
                }

                // VAT entries and their rate rows.
                for (int vr : m.RejestryVat(dokRow)) {
                    // The entry names its register by the file's id; it is led through the file's
                    // register row to the Target set by importRejestryVat. When the file has no
                    // such row, the report shows the bare id in place of a name.
                    const int rejRow = byId(rejestrRow, m.memRejVAT.Value(vr, "IDRODZ"));
                    if (rejRow < 0 || m.memRejestry.Target.at(rejRow) == TMemTable::kBrak) {
                        add(d, QStringLiteral(" - wpis do wykluczonego rejestru VAT (") +
                                   (rejRow < 0 ? m.memRejVAT.Text(vr, "IDRODZ")
                                               : m.memRejestry.Text(rejRow, "NAZWA")) +
                                   QStringLiteral(")."));
                        failed = true;
                    }
                    // After any refusal of the document the registers are still checked, but the
                    // rate rows of this entry are not.
                    if (failed) continue;
                    const int newVat = counter(6);
                    Pending v = pendingRow(QStringLiteral("R00030QZ"), m.memRejVAT, vr, vatCols);
                    v.values.insert(QStringLiteral("ID"), qint64(newVat));
                    v.values.insert(QStringLiteral("IDDOK"), qint64(newDok));
                    v.values.insert(QStringLiteral("IDRODZ"), qint64(m.memRejestry.Target.at(rejRow)));
                    rows << v;
                    for (int pr : m.PozycjeVat(vr)) {
                        const int stRow = byId(stawkaRow, m.memVATPoz.Value(pr, "IDSTAWKI"));
                        if (stRow < 0 || m.memStawki.Target.at(stRow) == TMemTable::kBrak) {
                            add(d, QStringLiteral(" - użycie wykluczonej stawki VAT (") +
                                       (stRow < 0 ? m.memVATPoz.Text(pr, "IDSTAWKI")
                                                  : m.memStawki.Text(stRow, "NAZWA")) +
                                       QStringLiteral(")."));
                            failed = true;
                        }
                        if (failed) continue;
                        Pending p = pendingRow(QStringLiteral("R00031QZ"), m.memVATPoz, pr, vatPozCols);
                        p.values.insert(QStringLiteral("ID"), qint64(counter(9)));
                        // Ties the rate row to the id just drawn for its entry. The entry was
                        // added to the rows before it and so is inserted first.
                        p.values.insert(QStringLiteral("IDVATREJ"), qint64(newVat));
                        p.values.insert(QStringLiteral("IDSTAWKI"), qint64(m.memStawki.Target.at(stRow)));
                        rows << p;
                    }
                }

            } catch (const db::Error&) {
                // No id could be had: nothing of the document is written.
                add(d, QStringLiteral(" - próba zapisania dokumentu księgowego nie powiodła się."));
                failed = true;
            }
            if (!failed) {
                // Allocations come last because they refer to the settlement items, those of this
                // document included, whose rows stand earlier in the list.
                rows << allocations;
                try {
                    // Asked again where no other workstation can come in between.
                    conflict = numberConflict(symbol, numer, dataKs, zbiorczy);
                    if (!conflict.isEmpty()) {
                        add(d, conflict);
                        failed = true;
                    } else {
                        for (const Pending& p : rows)
                            insert(p);
                        db::Statement& now =
                            statement(QStringLiteral("select KWOTAROZL, KWOTAWALROZL from R00020QZ where ID = ?"));
                        db::Statement& up = statement(
                            QStringLiteral("update R00020QZ set KWOTAROZL = ?, KWOTAWALROZL = ? where ID = ?"));
                        db::ResetGuard resetNow(now), resetUp(up);
                        for (auto u = undo.cbegin(); u != undo.cend(); ++u) {
                            const Rozr& c = rozr[u.key()];
                            const std::pair<double, double>& before = u.value();
                            // Taken off what the item holds now: another workstation may have settled it
                            // meanwhile.
                            now.reset();
                            now.bind(1, c.id);
                            if (!now.step())
                                throw db::Error(
                                    QStringLiteral("Nie znaleziono rozrachunku przy rozliczaniu."));
                            // Only what this document took is subtracted. If the item had 100 open
                            // and 60 remain in memory, 40 was taken; should the database show 90
                            // by now, 50 is written and not 60.
                            const double rozl = round2(now.real(0) - (before.first - c.rozl));
                            const double walRozl = round2(now.real(1) - (before.second - c.walRozl));
                            now.reset();
                            up.reset();
                            up.bind(1, rozl);
                            up.bind(2, walRozl);
                            up.bind(3, c.id);
                            up.exec();
                        }
                        // The single commit of the document: its rows, its allocations, the
                        // changed open amounts and the reserved id blocks count from here on
                        // together.
                        tx->commit();
                    }
                } catch (const db::Error&) {
                    add(d, QStringLiteral(" - próba zapisania dokumentu księgowego nie powiodła się."));
                    failed = true;
                }
            }
            // Ends the transaction on every path. For a refused document this is where the
            // uncommitted work is given up, and it must come before the report lines are flushed.
            tx.reset();
            if (failed) {
                // Ids from a block reserved in this transaction would be handed out again by the
                // stored counter. All blocks are forgotten, those of earlier documents too, whose
                // unused ids are simply passed over.
                blocks_.clear();
                for (auto u = undo.cbegin(); u != undo.cend(); ++u) {
                    rozr[u.key()].rozl = u.value().first;
                    rozr[u.key()].walRozl = u.value().second;
                }
                // Takes this document's items out of the lookup, from the last to the first.
                // Positions under a key rise, so the one to be removed is always at the end of its
                // list. The lookup has to be corrected before rozr is shortened, since the keys
                // are read from it.
                for (qsizetype i = rozr.size() - 1; i >= rozrSize0; --i) {
                    QList<int>& list = rozrByKey[rozrKey(rozr[i].konto, rozr[i].numerDow, rozr[i].strona)];
                    if (!list.isEmpty() && list.last() == int(i)) list.removeLast();
                }
                rozr.resize(rozrSize0);
                for (const Item& it : items)
                    m.memRozrach.Target[it.row] = TMemTable::kBrak;
                continue;
            }
            // Relies on the document's own row being the first one gathered.
            m.memDok.Target[dokRow] = rows.first().values.value(QStringLiteral("ID")).toInt();
        }
        flush();
        if (!wrote) raport.AddLine(QStringLiteral("Wykonano pomyślnie."), 2);
        if (DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
    }
};

// ---- TImportXML -------------------------------------------------------------------------

TImportXML::TImportXML() : d_(new Impl(*this))
{
    // Each table gets the definition of its XML record. The read methods size their rows by it, so
    // this must be done before LoadFile. The allocations have a definition of their own, as their
    // record carries the account, number and side of the item they met.
    memDok.Def = &tableDef("DOKUMENT_NAG");
    memDekrety.Def = &tableDef("DEKRET");
    memRozrach.Def = &tableDef("ROZRACHUNEK");
    memRozrPoz.Def = &RozliczenieXmlDef();
    memRejVAT.Def = &tableDef("NAGLOWEK_VAT");
    memVATPoz.Def = &tableDef("POZYCJA_VAT");
    memSymbole.Def = &tableDef("SYMBOL");
    memStawki.Def = &tableDef("STAWKA_VAT");
    memRejestry.Def = &tableDef("SYMBOL_REJ");
    memKonta.Def = &tableDef("KONTO");
    memKontrah.Def = &tableDef("KONTRAHENT");
    memPrac.Def = &tableDef("PRACOWNIK");
    memUdzial.Def = &tableDef("UDZIALOWIEC");
    memSrodki.Def = &tableDef("SRODEK");
    memRach.Def = &tableDef("RACHUNEK_BANKOWY");
    memUS.Def = &tableDef("URZAD_SKARBOWY");
    memInneNag.Def = &tableDef("INNE_KART_NAGLOWEK");
    memInnePoz.Def = &tableDef("INNE_KART_POZYCJA");
}

TImportXML::~TImportXML()
{
    delete d_;
}

QList<int> TImportXML::Dekrety(int DokRow) const
{
    return d_->dekretyByDok.value(DokRow);
}

QList<int> TImportXML::RejestryVat(int DokRow) const
{
    return d_->rejByDok.value(DokRow);
}

QList<int> TImportXML::PozycjeVat(int RejRow) const
{
    return d_->pozByRej.value(RejRow);
}

// The settlement items of a document's postings as rows of memRozrach, without repeats and in the
// order in which the postings first name them. Postings without an item are passed over.
QList<int> TImportXML::Rozrachunki(int DokRow) const
{
    QList<int> out;
    for (int zr : Dekrety(DokRow)) {
        const int rr = d_->rozrachById.value(memDekrety.Int(zr, "IDROZR"), -1);
        if (rr >= 0 && !out.contains(rr)) out << rr;
    }
    return out;
}

// Returns row numbers and leaves memDok as it is, because the postings and VAT entries refer to
// its rows by number. The sort is stable: documents with equal values keep the order of the file.
QList<int> TImportXML::DocumentOrder() const
{
    QList<int> order;
    for (int i = 0; i < memDok.Count(); ++i)
        order << i;
    const int c = memDok.Col(SortField.toLatin1().constData());
    // A SortField that is empty or not a column of the documents leaves the order of the file.
    if (c < 0) return order;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QVariant& va = memDok.Rows.at(a).at(c);
        const QVariant& vb = memDok.Rows.at(b).at(c);
        // Blank values come first, and two blanks count as equal, as a strict ordering requires.
        if (blank(va) || blank(vb)) return blank(va) && !blank(vb);
        const int t = va.metaType().id();
        if (t == QMetaType::LongLong || t == QMetaType::Double) return va.toDouble() < vb.toDouble();
        // Dates in their stored form sort rightly as text, since the year comes before the month
        // and the day.
        return va.toString() < vb.toString();
    });
    return order;
}

// Empties all tables, checks the root element and the build, then reads section by section and
// builds the lookups last. Nothing is written to the books here. On anything but Loaded the
// document tables are empty, and Message holds the reason for a failure or another build.
TImportXmlLoad TImportXML::LoadFile(const QString& Path, const QString& Build)
{
    for (TMemTable* t : {&memDok, &memDekrety, &memRozrach, &memRozrPoz, &memRejVAT, &memVATPoz, &memSymbole,
                         &memStawki, &memRejestry, &memKonta, &memKontrah, &memPrac, &memUdzial, &memSrodki,
                         &memRach, &memUS, &memInneNag, &memInnePoz})
        t->Clear();
    d_->dekretDok.clear();
    d_->rejDok.clear();
    d_->pozRej.clear();
    Marked.clear();
    Message.clear();

    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        Message = QStringLiteral("Nie można otworzyć pliku %1.").arg(Path);
        return TImportXmlLoad::Failed;
    }
    services::ProgressRun progress(QStringLiteral("Import dokumentów i kartotek."),
                                   QStringLiteral("Przygotowanie pliku do importu. Proszę czekać..."), 140,
                                   true);
    // Drops the documents read so far together with their parent lists, which must not outlive the
    // rows they number, and hands the result through for the return.
    const auto failWith = [this](TImportXmlLoad result) {
        for (TMemTable* t : {&memDok, &memDekrety, &memRozrach, &memRozrPoz, &memRejVAT, &memVATPoz})
            t->Clear();
        d_->dekretDok.clear();
        d_->rejDok.clear();
        d_->pozRej.clear();
        return result;
    };
    try {
        TXmlWymianaReader r(file);
        if (r.next() != TXmlWymianaReader::Token::StartElement || r.name() != QLatin1String("ZOMUORBIT_QZ")) {
            Message = QStringLiteral("Plik nie jest plikiem wymiany XML programu.");
            return failWith(TImportXmlLoad::Failed);
        }
        // The build compared as a number (text order would put build 8 after build 73).
        const qint64 fileBuild = XmlBuildNumber(r.attribute(QStringLiteral("DATABASE_VERSION")));
        // An empty Build stands for this program's own build. Only an equal build is accepted, as
        // both older and newer files are turned away.
        const qint64 ownBuild = XmlBuildNumber(Build.isEmpty() ? VersionBuild : Build);
        if (fileBuild != ownBuild) {
            const bool older = fileBuild < ownBuild;
            Message = QStringLiteral("Nie można zaimportować wskazanego pliku XML.\r\n") +
                      (older ? QStringLiteral("Plik pochodzi ze starszej wersji programu.")
                             : QStringLiteral("Plik pochodzi z nowszej wersji programu."));
            // No section has been read yet and the tables were emptied at the start, so there is
            // nothing to clear.
            return older ? TImportXmlLoad::Older : TImportXmlLoad::Newer;
        }
        struct Section
        {
            const char* section;
            const char* label;
            TMemTable* table;
        };
        const Section sections[] = {
            {"SYMBOLE", "Symbole dokumentów", &memSymbole},
            {"SYMBOLE_REJ", "Rejestry VAT", &memRejestry},
            {"STAWKI_VAT", "Stawki VAT", &memStawki},
            {"KONTA", "Plan kont", &memKonta},
            {"KONTRAHENCI", "Kontrahenci", &memKontrah},
            {"UDZIALOWCY", "Udziałowcy", &memUdzial},
            {"PRACOWNICY", "Pracownicy", &memPrac},
            {"SRODKI_TRWALE", "Środki trwałe", &memSrodki},
            {"RACHUNKI_BANKOWE", "Rachunki bankowe", &memRach},
            {"URZEDY_SKARBOWE", "Urzędy Skarbowe", &memUS},
            {"INNE_KART_NAGLOWKI", "Dodatkowe", &memInneNag},
            {"INNE_KART_POZYCJE", "Dodatkowe", &memInnePoz},
        };
        int index = 0;
        for (;;) {
            const TXmlWymianaReader::Token t = r.next();
            if (t == TXmlWymianaReader::Token::EndElement) break;
            if (t == TXmlWymianaReader::Token::EndDocument)
                Impl::refuse(QStringLiteral("Plik XML jest niekompletny."));
            const QString name = r.name();
            const Section* section = nullptr;
            for (const Section& s : sections)
                if (name == QLatin1String(s.section)) section = &s;
            // The documents are accepted at any place in the file, while a dictionary section in
            // first place falls through to the skip below.
            if (name == QLatin1String("DOKUMENTY")) {
                if (progress.step(QStringLiteral("Wczytywanie dokumentów.")) ||
                    !d_->readDokumenty(r, progress)) {
                    cancelled_ = true;
                    return failWith(TImportXmlLoad::Cancelled);
                }
            } else if (section && index > 0) {
                // Dictionary sections never stand first: that place is the documents'.
                if (progress.step(QStringLiteral("Wczytywanie kartoteki ") + Q +
                                  QString::fromUtf8(section->label) + Q + QStringLiteral("."))) {
                    cancelled_ = true;
                    return failWith(TImportXmlLoad::Cancelled);
                }
                d_->readKartoteka(r, *section->table);
            } else {
                r.skip();
            }
            // Counts skipped elements too, so the first element of the file uses up place 0
            // whatever it is.
            ++index;
        }
        progress.step(QStringLiteral("Zakończenie wczytywania danych. Proszę czekać..."));
        d_->buildIndexes();
        return TImportXmlLoad::Loaded;
    } catch (const std::runtime_error& e) {
        // Errors raised by refuse() while reading arrive here with their text. The dictionary
        // tables are cleared as well, because a section may have been read only in part.
        Message = QString::fromStdString(e.what());
        for (TMemTable* t : {&memSymbole, &memStawki, &memRejestry, &memKonta, &memKontrah, &memPrac,
                             &memUdzial, &memSrodki, &memRach, &memUS, &memInneNag, &memInnePoz})
            t->Clear();
        return failWith(TImportXmlLoad::Failed);
    }
}

// Runs the four dictionary merges and then the documents. The order is fixed: documents are
// checked against the Targets that the merges leave behind. What was added before a cancellation
// stays in the books, since dictionary rows and documents are committed one by one.
void TImportXML::Import(TRaportWymiany& Raport)
{
    cancelled_ = false;
    Raport.Caption = QStringLiteral("Import z pliku XML.");
    Raport.Title = QStringLiteral("Import z pliku XML.");
    // One step for each dictionary row that is merged and for each marked document. The other
    // dictionaries are not counted, as their items are merged only along with an account that
    // needs them.
    const int steps =
        memSymbole.Count() + memStawki.Count() + memRejestry.Count() + memKonta.Count() + int(Marked.size());
    services::ProgressRun progress(QStringLiteral("Import dokumentów i kartotek."),
                                   QStringLiteral("Proszę czekać..."), steps, true);
    Raport.AddLine(QStringLiteral("Import dokumentów i kartotek z pliku XML."), 1, 1);
    progress.step(QStringLiteral("Import kartotek."));
    Impl::Merge mg{Raport, progress};
    d_->importSymbole(mg);
    if (!mg.cancelled) {
        // Without this, a line reported for the symbols would suppress the line of success for the
        // rates.
        mg.wrote = false;
        d_->importStawkiVat(mg);
    }
    if (!mg.cancelled) {
        mg.wrote = false;
        d_->importRejestryVat(mg);
    }
    if (!mg.cancelled) {
        mg.wrote = false;
        d_->importKonta(mg);
    }
    bool cancelled = mg.cancelled;
    // Not reached after a cancelled merge, because rows the merge did not get to still have kBrak
    // and their documents would be refused for no real reason.
    if (!cancelled) d_->importDokumenty(Raport, progress, cancelled);
    if (cancelled) {
        cancelled_ = true;
        Raport.AddLine(QStringLiteral("Import został przerwany przez użytkownika."), 6, 1);
    }
}
