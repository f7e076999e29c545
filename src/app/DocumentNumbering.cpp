// Document numbers of the symbols of R00027QZ; see DocumentNumbering.h.
#include "app/DocumentNumbering.h"

#include "app/DateUtils.h"
#include "app/MaskShow.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <limits>

namespace {

// Names pasted into statements: only those the location's catalogue knows.
QString checkedName(const db::TableDef& def, const QString& field)
{
    // Column names cannot be bound as parameters, so this lookup must come before the name joins
    // any SQL text; a name missing from the definition ends in an exception, not in a statement.
    if (!def.field(field)) throw db::Error(QStringLiteral("Tabela %1 nie ma pola %2").arg(def.name, field));
    return db::quoteIdentifier(field);
}

// Settings copied out of one symbols row, so that numbering can go on after the dataset has moved
// or regained its old position.
struct SymbolNumbering
{
    QString symbol;
    QString mask;
    qint64 start = 0;
    // NUMERNARAST = "M": the sequence starts again from the start number in each calendar month.
    bool monthly = false;
    bool automatic = false;
    bool common = false; // the row of the common numbering of all documents
    bool known = false;  // mask and start number set
};

// Reads the row the cursor stands on, so the caller must have positioned the dataset first,
// through findSymbol or its own walk.
SymbolNumbering readNumbering(db::Dataset& Symbols)
{
    SymbolNumbering n;
    n.symbol = Symbols.fieldByName(QStringLiteral("SYMBOL")).asString();
    const db::Field& mask = Symbols.fieldByName(QStringLiteral("MASKADOKUMENTU"));
    const db::Field& start = Symbols.fieldByName(QStringLiteral("NUMERSTARTOWY"));
    n.known = !mask.isNull() && !start.isNull();
    n.mask = mask.asString();
    n.start = start.asLargeInt();
    n.monthly = Symbols.fieldByName(QStringLiteral("NUMERNARAST")).asString() == QStringLiteral("M");
    n.automatic = Symbols.fieldByName(QStringLiteral("NUMERAUTO")).asString() == QStringLiteral("A");
    n.common = Symbols.fieldByName(QStringLiteral("WSZYSTKIE")).asString() == QStringLiteral("T");
    return n;
}

// Moves to the symbol's row; a blank symbol matches a blank (null) one.
bool findSymbol(db::Dataset& Symbols, const QString& Symbol)
{
    // On success the cursor stays on the matching row, which is what readNumbering then reads;
    // after a miss it is at the end.
    for (Symbols.first(); !Symbols.eof(); Symbols.next())
        if (Symbols.fieldByName(QStringLiteral("SYMBOL")).asString() == Symbol) return true;
    return false;
}

// The symbols table, open, for a walk under db::ControlsDisabled and db::KeepPosition.
db::Dataset& opened(db::Dataset& ds)
{
    // A closed table is opened and stays open afterwards; the guards built on the result restore
    // position and controls, not the closed state.
    if (!ds.isActive()) ds.open();
    return ds;
}

// Gives the inclusive upper bound of a day. The date columns can carry a time, so a document of 31
// January at 15:30 would fall outside a bound of plain 31 January but is inside 31 January
// 23:59:59.
QString dayEnd(const QDate& d)
{
    return db::dateTimeToStorage(QDateTime(d, QTime(23, 59, 59)));
}

// The sequence number is a 32-bit integer field: a number past its end would
// wrap to a negative one, so the numbering stops there and says so.
int checkedNumber(qint64 number, const QString& symbol)
{
    // Callers add in 64 bits and convert here: 2147483647 still passes, while 2147483648 throws
    // instead of wrapping.
    if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        throw db::Error(
            QStringLiteral("Wyczerpano zakres numeracji dokumentów symbolu \"%1\": numer nie może "
                           "przekroczyć %2.")
                .arg(symbol)
                .arg(std::numeric_limits<int>::max()));
    return int(number);
}

} // namespace

// Number works both ways: it is replaced when a recompute applies, otherwise the value passed in
// is only formatted. Nothing is written to the database here; storing the document is left to the
// caller.
QString GenerateDocumentNumber(db::Dataset& Symbols, db::Database& Db, const QString& Symbol,
                               const QString& SymbolField, const QString& DateField,
                               const QString& NumberField, const QString& TableName, int& Number,
                               const QDate& Date, const QDate& PeriodStart, const QDate& PeriodEnd,
                               bool RecomputeIfAuto, bool ForceRecompute, bool UsePeriod)
{
    // The inner block ends the guards early, so the dataset is back at its old row before the
    // queries below run or throw.
    SymbolNumbering n;
    {
        db::ControlsDisabled quiet(opened(Symbols));
        db::KeepPosition keep(Symbols);
        if (findSymbol(Symbols, Symbol)) n = readNumbering(Symbols);
    }
    if (!n.known) return QString();

    TMaskShow mask;
    AddDateMaskParams(mask);
    mask.Date = Date;

    // RecomputeIfAuto has an effect only for automatic symbols, while ForceRecompute overrides
    // both settings. With neither, a number already given keeps its value and just the text is
    // rebuilt.
    if ((n.automatic && RecomputeIfAuto) || ForceRecompute) {
        if (!Db.inTransaction())
            throw db::Error(
                QStringLiteral("Numer dokumentu można nadać tylko w transakcji zapisu dokumentu"));
        const db::TableDef def = Db.tableDef(TableName);
        QString sql = QStringLiteral("SELECT max(") + checkedName(def, NumberField) +
                      QStringLiteral(") AS num FROM ") + db::quoteIdentifier(def.name);
        // Conditions and bound values are collected side by side; the placeholders are positional,
        // so both lists must grow in the same order. With an empty SymbolField or Symbol the
        // maximum covers the rows of all symbols.
        QStringList where;
        QVariantList binds;
        // The symbol's own column, whatever SymbolField names: SymbolField only switches it on.
        if (!SymbolField.isEmpty() && !Symbol.isEmpty()) {
            where << checkedName(def, QStringLiteral("SYMBOL")) + QStringLiteral(" = ?");
            binds << Symbol;
        }
        // A monthly symbol uses the month of Date even when UsePeriod is set. If neither applies,
        // both dates stay invalid and the maximum is taken without a date limit.
        QDate from, to;
        if (n.monthly)
            MonthRange(Date, from, to);
        else if (UsePeriod) {
            from = PeriodStart;
            to = PeriodEnd;
        }
        if (from.isValid() || to.isValid()) {
            const QString date = checkedName(def, DateField);
            where << date + QStringLiteral(" >= ?") << date + QStringLiteral(" <= ?");
            binds << db::dateToStorage(from) << dayEnd(to);
        }
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        db::Statement st(Db.connection(), sql);
        st.bindAll(binds);
        // max() over no rows still returns one row, holding NULL, so isNull is what tells a first
        // document from a later one: a maximum of 17 gives 18, NULL gives the start number. The
        // maximum is capped before adding 1, so the sum cannot overflow 64 bits, and a full range
        // reaches checkedNumber as 2147483648 and is refused.
        if (st.step() && !st.isNull(0))
            Number =
                checkedNumber(std::min<qint64>(st.int64(0), std::numeric_limits<int>::max()) + 1, Symbol);
        else
            Number = checkedNumber(n.start, Symbol);
    }
    AddNumberMaskParam(mask, Number);
    mask.Mask = n.mask;
    return mask.MaskCal();
}

namespace {

// One document as read before renumbering. The number stays a QVariant so that a missing number
// can be told from 0.
struct DocRow
{
    qint64 id = 0;
    QString symbol;
    QDate date;
    QVariant number;
    QString text;
    QString lock;
};

// Loads the documents once, then renumbers them in one or more passes over the same rows. load
// must run before renumber, and the row counter goes on from pass to pass, so progress covers the
// whole run.
class Renumbering
{
public:
    Renumbering(db::Database& db, const db::TableDef& def, const QString& symbolField,
                const QString& dateField, const QString& numberField, const QString& textField,
                const QString& lockField, const std::function<void(int, int)>& onProgress)
        : db_(db), def_(def), symbolField_(symbolField), dateField_(dateField), numberField_(numberField),
          textField_(textField), lockField_(lockField), onProgress_(onProgress)
    {
    }

    void load(const QString& symbol)
    {
        // The column order matters twice: the reading loop takes columns by index, and ORDER BY
        // names them by position (3 date, 2 symbol, 4 old number, 1 ID). Moving a column here
        // would change the order in which numbers are given.
        QString sql = QStringLiteral("SELECT ID, %1, %2, %3, %4, %5 FROM %6")
                          .arg(checkedName(def_, symbolField_), checkedName(def_, dateField_),
                               checkedName(def_, numberField_), checkedName(def_, textField_),
                               checkedName(def_, lockField_), db::quoteIdentifier(def_.name));
        if (!symbol.isEmpty())
            sql += QStringLiteral(" WHERE coalesce(%1, '') = ?").arg(checkedName(def_, symbolField_));
        // ID last: documents of one date, symbol and number keep one order every time.
        sql += QStringLiteral(" ORDER BY 3, 2, 4, 1");
        db::Statement st(db_.connection(), sql);
        if (!symbol.isEmpty()) st.bind(1, symbol);
        // All rows are in memory before the first UPDATE, so no query is still walking the table
        // while its numbers change.
        while (st.step()) {
            DocRow r;
            r.id = st.int64(0);
            r.symbol = st.text(1);
            r.date = db::dateTimeFromStorage(st.text(2)).date();
            r.number = st.value(3);
            r.text = st.text(4);
            r.lock = st.text(5);
            rows_.append(r);
        }
        progress(0);
    }

    // Walks the rows in date order and gives free numbers to unposted documents. With start 1 and
    // a posted document holding 2, the documents before and after it get 1 and 3.
    void renumber(const SymbolNumbering& n, bool everyDocument)
    {
        TMaskShow mask;
        AddDateMaskParams(mask);
        AddNumberMaskParam(mask, 0);
        mask.Mask = n.mask;
        // The number parameter is registered once with a dummy 0 and then changed in place through
        // this reference, so the mask needs no rebuilding for each document.
        TMaskParam& liczba = *mask.ParamByName(QStringLiteral("LICZBA"));
        const QString symbol = everyDocument ? QString() : n.symbol;

        qint64 number = n.start;
        // Month 0 matches no real date, so the first dated document of a monthly symbol opens a
        // period and loads its posted numbers.
        int prevYear = 0, prevMonth = 0;
        bool takenRead = false;
        QSet<qint64> taken;
        for (const DocRow& row : rows_) {
            if (!everyDocument && row.symbol != symbol) continue;
            mask.Date = row.date;
            const int year = row.date.year(), month = row.date.month();
            // A monthly symbol restarts whenever the month changes, which relies on the rows being
            // sorted by date: unsorted rows would restart a month already numbered. Other symbols
            // load the posted numbers once, at their first document.
            if ((n.monthly && (year != prevYear || month != prevMonth)) || (!n.monthly && !takenRead)) {
                number = n.start;
                taken = takenNumbers(symbol, everyDocument, n.monthly, row.date);
                takenRead = true;
            }
            prevYear = year;
            prevMonth = month;
            while (taken.contains(number))
                ++number;
            liczba.SetReplaceValue(number);
            if (row.lock != QStringLiteral("T")) { // posted documents keep their numbers
                // Called for its exception alone; the check comes before the number is written.
                checkedNumber(number, row.symbol);
                const QString text = mask.MaskCal();
                // The null test is needed because a null number converts to 0 and could pass for a
                // real 0.
                if (!(row.text == text && !row.number.isNull() && row.number.toLongLong() == number))
                    write(row.id, number, text);
                // Advances after an unposted document only; a posted one uses up no number of the
                // running sequence.
                ++number;
            }
            progress(++count_);
        }
    }

private:
    // Numbers held by posted documents within the same scope as the running sequence: one symbol
    // or all documents, and one month if the symbol is monthly.
    QSet<qint64> takenNumbers(const QString& symbol, bool everyDocument, bool monthly, const QDate& date)
    {
        QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = 'T'")
                          .arg(checkedName(def_, numberField_), db::quoteIdentifier(def_.name),
                               checkedName(def_, lockField_));
        QVariantList binds;
        if (!everyDocument) {
            // coalesce lets a blank symbol match rows where the column is null, which a plain
            // comparison with '' would miss.
            sql += QStringLiteral(" AND coalesce(%1, '') = ?").arg(checkedName(def_, symbolField_));
            binds << symbol;
        }
        if (monthly) {
            QDate from, to;
            MonthRange(date, from, to);
            sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(checkedName(def_, dateField_));
            binds << db::dateToStorage(from) << dayEnd(to);
        }
        db::Statement st(db_.connection(), sql);
        st.bindAll(binds);
        QSet<qint64> out;
        while (st.step())
            if (!st.isNull(0)) out.insert(st.int64(0));
        return out;
    }

    void write(qint64 id, qint64 number, const QString& text)
    {
        db::Statement st(db_.connection(),
                         QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE ID = ?")
                             .arg(db::quoteIdentifier(def_.name), checkedName(def_, numberField_),
                                  checkedName(def_, textField_)));
        // An empty text is stored as null. The values follow the order of the placeholders:
        // number, text, ID.
        st.bindAll({number, text.isEmpty() ? QVariant() : QVariant(text), id});
        st.exec();
    }

    void progress(int position)
    {
        if (onProgress_) onProgress_(int(rows_.size()), position);
    }

    db::Database& db_;
    // Held by reference, so the table definition must outlive this object.
    const db::TableDef& def_;
    QString symbolField_, dateField_, numberField_, textField_, lockField_;
    std::function<void(int, int)> onProgress_;
    QVector<DocRow> rows_;
    int count_ = 0;
};

} // namespace

// Loading and all passes run inside one transaction, committed after the last pass, so an
// exception on the way leaves before the commit.
void RenumberDocuments(db::Dataset& Symbols, db::Database& Db, const QString& DocumentsTable,
                       const QString& Symbol, const QString& SymbolField, const QString& DateField,
                       const QString& NumberField, const QString& TextField, const QString& LockField,
                       bool AllSymbols, const std::function<void(int, int)>& OnProgress)
{
    // Without posted marks the restart rule would restart at every document.
    if (LockField.isEmpty())
        throw db::Error(QStringLiteral("Przenumerowanie dokumentów wymaga pola zaksięgowania"));
    const db::TableDef def = Db.tableDef(DocumentsTable);
    db::ControlsDisabled quiet(opened(Symbols));
    db::KeepPosition keep(Symbols);
    db::Transaction t(Db);
    Renumbering r(Db, def, SymbolField, DateField, NumberField, TextField, LockField, OnProgress);
    r.load(Symbol);
    // load has already filtered by Symbol, so a run over the documents of all symbols needs Symbol
    // to be empty. The common row is passed over, as it numbers all documents together and not
    // those of one symbol.
    if (AllSymbols) {
        for (Symbols.first(); !Symbols.eof(); Symbols.next()) {
            const SymbolNumbering n = readNumbering(Symbols);
            if (!n.common) r.renumber(n, false);
        }
    } else if (findSymbol(Symbols, Symbol)) {
        const SymbolNumbering n = readNumbering(Symbols);
        // An empty Symbol finds the row with a blank symbol, and that row may number all documents
        // only if it is marked as common; otherwise nothing is renumbered.
        if (!Symbol.isEmpty() || n.common) r.renumber(n, Symbol.isEmpty());
    }
    t.commit();
    QCoreApplication::processEvents();
}
