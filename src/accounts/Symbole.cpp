/*
 * Answers the symbol editor's questions with small existence queries on the documents (R00006QZ)
 * and the symbols (R00027QZ), and rewrites document numbers from a mask. Where a check can cover
 * one symbol or the whole year, scope supplies the SQL condition and scopeBinds the matching
 * values, so the two always go together. A NULL symbol on a document or symbol record is compared
 * as an empty one. ExpandMaska and RewriteDocumentNumbers set up the mask engine in the same way,
 * so both build a number from the same parameters. Only RewriteDocumentNumbers writes to the
 * database.
 */
#include "accounts/Symbole.h"

#include "app/MaskShow.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QList>

namespace {

// The answer is whether the first step yields a row, so the selected value does not matter and the
// queries can stop at LIMIT 1.
bool exists(db::Database& Db, const QString& sql, const QVariantList& binds)
{
    db::Statement st(Db.connection(), sql);
    st.bindAll(binds);
    return st.step();
}

// The documents of a symbol, or every document.
QString scope(bool WholeYear)
{
    // The second form contains one "?" and the first none; scopeBinds has to return exactly as
    // many values.
    return WholeYear ? QStringLiteral("1 = 1") : QStringLiteral("coalesce(SYMBOL, '') = ?");
}
QVariantList scopeBinds(const QString& Symbol, bool WholeYear)
{
    return WholeYear ? QVariantList() : QVariantList{Symbol};
}

} // namespace

TSymbolFlags ComputeSymbolFlags(db::Database& Db, bool Uniform, bool AllRecord, const QString& Symbol)
{
    TSymbolFlags f;
    f.Uniform = Uniform;
    f.AllRecord = AllRecord;
    f.AnyDocuments = exists(Db, QStringLiteral("SELECT 1 FROM R00006QZ LIMIT 1"), {});
    // Under uniform numbering the all-documents record governs every document, so any document at
    // all puts it in use. In the other cases only documents carrying the symbol count.
    if (AllRecord && Uniform)
        f.InUse = f.AnyDocuments;
    else
        f.InUse = exists(Db, QStringLiteral("SELECT 1 FROM R00006QZ WHERE coalesce(SYMBOL, '') = ? LIMIT 1"),
                         {Symbol});
    return f;
}

bool HasPostedDocuments(db::Database& Db, const QString& Symbol, bool WholeYear)
{
    return exists(Db, QStringLiteral("SELECT 1 FROM R00006QZ WHERE ZAKS = 'T' AND %1 LIMIT 1").arg(scope(WholeYear)),
                  scopeBinds(Symbol, WholeYear));
}

bool OtherAllDocumentsRecord(db::Database& Db, int Id)
{
    return exists(Db, QStringLiteral("SELECT 1 FROM R00027QZ WHERE WSZYSTKIE = 'T' AND ID <> ? LIMIT 1"), {Id});
}

bool SymbolTaken(db::Database& Db, const QString& Symbol, int Id)
{
    return exists(Db, QStringLiteral("SELECT 1 FROM R00027QZ WHERE coalesce(SYMBOL, '') = ? AND ID <> ? LIMIT 1"),
                  {Symbol, Id});
}

bool SymbolInParams(db::Database& Db, const QString& Symbol)
{
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE upper(PARNAME) = 'SYMBOL_IMPORTST'"));
    // A missing parameter and a NULL one both mean that no symbol is named.
    if (!st.step() || st.isNull(0)) return false;
    const QString value = st.text(0);
    // A blank parameter never matches, not even an empty Symbol. Otherwise the comparison is
    // exact, with case and surrounding spaces counting.
    return !value.trimmed().isEmpty() && value == Symbol;
}

bool HasSharedNumbers(db::Database& Db, const QString& Symbol)
{
    // The table is joined to itself: a and b are different documents with the same symbol and
    // number. Without the ID condition every numbered document would match itself. Documents
    // without a number are left out.
    return exists(Db,
                  QStringLiteral("SELECT 1 FROM R00006QZ a JOIN R00006QZ b ON b.ID <> a.ID AND "
                                 "coalesce(b.SYMBOL, '') = coalesce(a.SYMBOL, '') AND b.NUMER = a.NUMER "
                                 "WHERE coalesce(a.SYMBOL, '') = ? AND a.NUMER IS NOT NULL LIMIT 1"),
                  {Symbol});
}

QDate SecondMonthStart(const QDate& YearStart)
{
    // The day is set to 1 before the month is added, so a year starting on 15 March gives 1 April.
    return QDate(YearStart.year(), YearStart.month(), 1).addMonths(1);
}

bool NarastChangeRefused(db::Database& Db, const QString& Symbol, bool WholeYear, const QDate& YearStart)
{
    // The date goes first because its "?" stands before the one scope may add.
    QVariantList binds{db::dateToStorage(SecondMonthStart(YearStart))};
    binds << scopeBinds(Symbol, WholeYear);
    return exists(Db,
                  QStringLiteral("SELECT 1 FROM R00006QZ WHERE ZAKS = 'T' AND DATAKS >= ? AND %1 LIMIT 1")
                      .arg(scope(WholeYear)),
                  binds);
}

QString CheckMaska(const QString& Maska, bool Monthly)
{
    if (Maska.trimmed().isEmpty()) return QStringLiteral("Pole \"MASKA NUMERACJI\" musi być wypełnione.");
    if (!Maska.contains(u'#')) return QStringLiteral("Pole \"Maska\" musi zawierać symbol \"#\".");
    // The two signs must be adjacent: "#/@" passes for cumulative numbering but not for monthly.
    if (Monthly && !Maska.contains(QStringLiteral("@@")))
        return QStringLiteral("Pole \"Maska\" musi zawierać symbol \"@@\" przy numeracji miesięcznej.");
    return {};
}

QString ExpandMaska(const QString& Maska, const QDate& Date, qint64 Number)
{
    TMaskShow mask;
    AddDateMaskParams(mask);
    AddNumberMaskParam(mask, Number);
    mask.DefaultToday = false;
    mask.Date = Date;
    mask.Mask = Maska;
    return mask.MaskCal();
}

// Works in two passes: all rows are read into memory, then the changed ones are written. The
// reading happens before the transaction starts, which is why the caller's numbering lock has to
// cover the whole call.
int RewriteDocumentNumbers(db::Database& Db, const QString& Symbol, bool WholeYear, const QString& Maska,
                           const std::function<void(int, int)>& OnProgress)
{
    struct Row
    {
        qint64 id;
        QDate date;
        qint64 number;
        QString text;
    };
    QList<Row> rows;
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT ID, DATAKS, NUMERLICZBA, NUMER FROM R00006QZ WHERE %1 "
                                        "ORDER BY DATAKS, SYMBOL, NUMERLICZBA, ID")
                             .arg(scope(WholeYear)));
        st.bindAll(scopeBinds(Symbol, WholeYear));
        // A document without NUMERLICZBA is expanded with the number 0.
        while (st.step())
            rows.append({st.int64(0), db::dateTimeFromStorage(st.text(1)).date(), st.isNull(2) ? 0 : st.int64(2),
                         st.text(3)});
    }
    // One mask object serves all rows; only the date and the number are replaced in the loop.
    TMaskShow mask;
    AddDateMaskParams(mask);
    AddNumberMaskParam(mask, 0);
    mask.DefaultToday = false;
    mask.Mask = Maska;
    // LICZBA must already be registered by the call above, since the pointer is dereferenced
    // without a test.
    TMaskParam& liczba = *mask.ParamByName(QStringLiteral("LICZBA"));

    int changed = 0, done = 0;
    db::Transaction t(Db);
    db::Statement update(Db.connection(), QStringLiteral("UPDATE R00006QZ SET NUMER = ? WHERE ID = ?"));
    // The call with 0 done gives the caller the total before any work, even when there are no
    // rows.
    if (OnProgress) OnProgress(int(rows.size()), 0);
    for (const Row& r : rows) {
        mask.Date = r.date;
        liczba.SetReplaceValue(r.number);
        const QString text = mask.MaskCal();
        // A document whose number already fits is neither written nor counted, but progress still
        // advances for it.
        if (text != r.text) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            update.reset();
            // An empty expansion is stored as NULL, not as an empty text.
            update.bindAll({text.isEmpty() ? QVariant() : QVariant(text), r.id});
            update.exec();
            ++changed;
        }
        if (OnProgress) OnProgress(int(rows.size()), ++done);
    }
    t.commit();
    return changed;
}

QString CheckUsunSymbol(db::Database& Db, const QString& Symbol, bool AllRecord, bool Uniform)
{
    if (Uniform && AllRecord)
        return QStringLiteral("Nie można usunąć tego symbolu.\r\nTrzeba najpierw wyłączyć opcję numeracji jednolitej.");
    // The all-documents record has no symbol of its own: documents never carry it.
    if (!AllRecord && exists(Db, QStringLiteral("SELECT 1 FROM R00006QZ WHERE coalesce(SYMBOL, '') = ? LIMIT 1"),
                             {Symbol}))
        return QStringLiteral("Wybranago symbolu nie można skasować.\r\nSymbol jest już używany w dokumentach.");
    // This applies to the all-documents record too, which skips the document check above.
    if (SymbolInParams(Db, Symbol))
        return QStringLiteral("Nie można usunąć tego symbolu.\r\nSymbol jest używany w parametrach firmy.");
    return {};
}
