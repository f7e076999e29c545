// Document numbers of the editor; see DokumentNumeracja.h.
#include "documents/DokumentNumeracja.h"

#include "app/DocumentNumbering.h"
#include "app/RecordLocks.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "services/MessageBoxes.h"

#include <exception>
#include <optional>

namespace {

QString field(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

// The first day of DataKs's month and of the next one: the month's documents
// lie from the first up to, not including, the second.
void monthBounds(const QDate& DataKs, QString& from, QString& to)
{
    // Any day in December gives 1 December and 1 January of the next year, as addMonths carries
    // the year over.
    const QDate first(DataKs.year(), DataKs.month(), 1);
    from = db::dateToStorage(first);
    to = db::dateToStorage(first.addMonths(1));
}

// Largest NUMERLICZBA of the journal (below Below when it is above 0); 0 when none.
int highestNumber(db::Database& Db, const QString& NumberingSymbol, bool Monthly, const QDate& DataKs,
                  int Below)
{
    // The conditions and their values grow side by side: the marks are positional, so each value
    // must be appended in the same order as its condition.
    QString sql = QStringLiteral("SELECT max(NUMERLICZBA) FROM R00006QZ WHERE NUMERLICZBA IS NOT NULL");
    QVariantList binds;
    // An empty symbol adds no condition, so uniform numbering takes the maximum over the documents
    // of all symbols.
    if (!NumberingSymbol.isEmpty()) {
        sql += QStringLiteral(" AND coalesce(SYMBOL, '') = ?");
        binds << NumberingSymbol;
    }
    if (Below > 0) {
        sql += QStringLiteral(" AND NUMERLICZBA < ?");
        binds << Below;
    }
    // Without a valid booking date the month bound is dropped and a monthly journal is searched as
    // a whole.
    if (Monthly && DataKs.isValid()) {
        QString from, to;
        monthBounds(DataKs, from, to);
        sql += QStringLiteral(" AND DATAKS >= ? AND DATAKS < ?");
        binds << from << to;
    }
    db::Statement st(Db.connection(), sql);
    st.bindAll(binds);
    // max() over no rows still returns one row, holding NULL; the null test is what turns an empty
    // journal into 0.
    return st.step() && !st.isNull(0) ? int(st.int64(0)) : 0;
}

} // namespace

const QList<TRodzajDowodu>& RodzajeDowodow()
{
    static const QList<TRodzajDowodu> kinds = {
        {QStringLiteral("FS - Faktura sprzedaży"), 4},
        {QStringLiteral("KS - Korekta sprzedaży"), 6},
        {QStringLiteral("FZ - Faktura zakupu"), 3},
        {QStringLiteral("KZ - Korekta zakupu"), 5},
        {QStringLiteral("WDT - Wewnątrzwspólnotowa dostawa towarów"), 104},
        {QStringLiteral("WNT - Wewnątrzwspólnotowe nabycie towarów"), 19},
        {QStringLiteral("WB - Wyciąg bankowy"), 2},
        {QStringLiteral("RK - Raport kasowy"), 1},
        {QStringLiteral("KP - Kasa przyjmie"), 15},
        {QStringLiteral("KW - Kasa wypłaci"), 16},
        {QStringLiteral("PZ - Przyjęcie zewnętrzne"), 10},
        {QStringLiteral("WZ - Wydanie zewnętrzne"), 8},
        {QStringLiteral("LP - Lista płac"), 21},
        {QStringLiteral("PK - Polecenie księgowania"), 41},
        {QStringLiteral("IN - Inny"), 0},
    };
    return kinds;
}

// Reads up to two rows of R00027QZ: the symbol's own row gives Zbiorcze and RodzajDowodu, the
// numbering row gives the rules. They are the same row unless Uniform is set, when the rules come
// from the blank-symbol row.
TSymbolNumbering ReadSymbolNumbering(db::Database& Db, const QString& Symbol, bool Uniform)
{
    TSymbolNumbering n;
    n.NumberingSymbol = Uniform ? QString() : Symbol;
    const QString sql =
        QStringLiteral("SELECT NUMERAUTO, NUMERNARAST, NUMERSTARTOWY, ZBIORCZE, RODZAJ_DOWODU "
                       "FROM R00027QZ WHERE coalesce(SYMBOL, '') = ?");
    if (!Symbol.isEmpty()) {
        db::Statement st(Db.connection(), sql);
        st.bind(1, Symbol);
        if (st.step()) {
            n.Exists = true;
            n.Zbiorcze = st.text(3);
            n.RodzajDowodu = st.isNull(4) ? 0 : int(st.int64(4));
        }
    }
    db::Statement rules(Db.connection(), sql);
    rules.bind(1, n.NumberingSymbol);
    // The Exists test keeps an empty symbol from picking up the blank-symbol row, which the
    // coalesce in the query would match, when numbering is not uniform.
    if ((Uniform || n.Exists) && rules.step()) {
        n.RulesFound = true;
        n.Manual = rules.text(0) == QLatin1String("R");
        n.Monthly = rules.text(1) == QLatin1String("M");
        n.StartKnown = !rules.isNull(2);
        // A start of 0 can be stored or merely absent; StartKnown tells the two apart for
        // ProposedDocumentNumber.
        n.Start = n.StartKnown ? int(rules.int64(2)) : 0;
    }
    return n;
}

int HighestDocumentNumber(db::Database& Db, const QString& NumberingSymbol, bool Monthly, const QDate& DataKs)
{
    return highestNumber(Db, NumberingSymbol, Monthly, DataKs, 0);
}

int ProposedDocumentNumber(db::Database& Db, const TSymbolNumbering& Numbering, const QDate& DataKs)
{
    // A monthly journal starts again every month, so its proposal follows the month's documents.
    const int highest = HighestDocumentNumber(Db, Numbering.NumberingSymbol, Numbering.Monthly, DataKs);
    // A highest number of 14 proposes 15. In an empty journal a known start of 100 proposes 101,
    // and an unknown start proposes 2.
    if (highest > 0) return highest + 1;
    return Numbering.StartKnown ? Numbering.Start + 1 : 2;
}

int ExpectedDocumentNumber(db::Database& Db, const TSymbolNumbering& Numbering, const QDate& DataKs,
                           int Number)
{
    // Number 0 or below has nothing under it.
    if (Number <= 0) return 1;
    // Only numbers under the given one count: with 7 and 12 stored, Number 10 expects 8. When
    // nothing lies below, the result is 1.
    return highestNumber(Db, Numbering.NumberingSymbol, Numbering.Monthly, DataKs, Number) + 1;
}

TDuplicateDocument FindDuplicateNumber(db::Database& Db, int Id, const QString& Symbol, const QString& Numer)
{
    // The document's own row is left out by its ID, and a NULL number or symbol matches an empty
    // one. Only the first row is read, so among several duplicates the one with the lowest ID is
    // reported.
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT SYMBOL, NUMER, DATAKS FROM R00006QZ WHERE ID <> ? AND "
                                    "coalesce(NUMER, '') = ? AND coalesce(SYMBOL, '') = ? ORDER BY ID"));
    st.bindAll({Id, Numer, Symbol});
    TDuplicateDocument d;
    if (st.step()) {
        d.Found = true;
        d.Symbol = st.text(0);
        d.Numer = st.text(1);
        // The time is cut off, so the caller compares booking days only.
        d.DataKs = db::dateTimeFromStorage(st.text(2)).date();
    }
    return d;
}

void NumberDokument(const TNumberingContext& Context, db::Dataset& Dok, int Number, bool NextIfAuto,
                    bool NextAlways)
{
    const QString symbol = field(Dok, "SYMBOL").trimmed();
    const QString numbering = Context.Uniform ? QString() : symbol;
    db::Field& liczba = Dok.fieldByName(QStringLiteral("NUMERLICZBA"));
    db::Field& numer = Dok.fieldByName(QStringLiteral("NUMER"));
    // The given number is stored first; it is written again below only if GenerateDocumentNumber
    // changed it.
    liczba.setAsInt(Number);
    int number = Number;
    QString text;
    // Without a symbol there is nothing to number (the blank symbol is the
    // all-documents record, which only uniform numbering uses).
    if (!numbering.isEmpty() || Context.Uniform) {
        // A number drawn reads the highest one in a write transaction, so that it
        // is not one another workstation is about to store.
        std::optional<db::Transaction> t;
        // This transaction ends before the document is written, so it does not reserve the number.
        // In SaveNumberedDokument the numbering lock is what spans both renumbering and writing.
        if (NextIfAuto || NextAlways) t.emplace(*Context.Db);
        text = GenerateDocumentNumber(*Context.Symbols, *Context.Db, numbering, QStringLiteral("SYMBOL"),
                                      QStringLiteral("DATAKS"), QStringLiteral("NUMERLICZBA"),
                                      QStringLiteral("R00006QZ"), number,
                                      Dok.fieldByName(QStringLiteral("DATAKS")).asDate(), Context.YearStart,
                                      Context.YearEnd, NextIfAuto, NextAlways, true);
        if (t) t->commit();
    }
    if (number != Number) liczba.setAsInt(number);
    // Without a symbol, and without uniform numbering, text is still empty here, so NUMER is
    // blanked. An equal text is not written again.
    if (numer.asString() != text) numer.setAsString(text);
}

bool LockNumeracja(db::Database& Db, const QString& Ident, const QString& Name, const TLockWait& Wait)
{
    QString holder;
    // The lambda refers to locals of this function, so Wait may call it repeatedly while it runs
    // but must not keep it afterwards.
    const std::function<bool()> tryLock = [&] {
        return LockDokument(Db, kLockNumeracja, Ident, Name, holder);
    };
    if (tryLock()) return true;
    // Without a Wait callback one failed try gives up. Its result is returned unchecked, so it
    // must be true only once tryLock has succeeded.
    return Wait && Wait(tryLock);
}

namespace {

// The numbering lock goes on every way out of the save.
class NumberingLock
{
public:
    // Construction takes no lock: the object is made after LockNumeracja has succeeded and only
    // releases. It keeps a reference, so the database must outlive it.
    NumberingLock(db::Database& Db, const QString& Ident) : db_(Db), ident_(Ident) {}
    ~NumberingLock()
    {
        // An exception leaving a destructor would end the program, so a failed release is
        // swallowed.
        try {
            ReleaseLock(db_, kLockNumeracja, ident_);
        } catch (const std::exception&) {
            // The row of a workstation that cannot reach its year is stale once it ends.
        }
    }
    NumberingLock(const NumberingLock&) = delete;
    NumberingLock& operator=(const NumberingLock&) = delete;

private:
    db::Database& db_;
    QString ident_;
};

bool editing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

} // namespace

// The numbering lock is taken first and held until return, so that renumbering, the duplicate
// check and the write happen as one step against other holders of that lock. A refused duplicate
// returns before the post, leaving the header as it stands, with any new number, for the user to
// correct.
TNumberedSaveResult SaveNumberedDokument(const TNumberedSave& Save)
{
    db::Database& Db = *Save.Db;
    db::Dataset& Dok = *Save.Dok;
    if (!LockNumeracja(Db, Save.Ident, Save.Name, Save.Wait)) return TNumberedSaveResult::GaveUp;
    // Declared only after the lock is obtained, so giving up never releases a lock held by someone
    // else.
    NumberingLock lock(Db, Save.Ident);

    using services::Answer;
    using services::Finding;
    using services::FindingKind;
    // Save.Ask, when set, takes the place of the message box and supplies the answer. Only
    // questions get a default answer, Yes.
    const auto tell = [&Save](FindingKind kind, const QString& key, const QString& field,
                              const QString& text) {
        Finding f;
        f.kind = kind;
        f.key = key;
        f.field = field;
        f.text = text;
        if (kind == FindingKind::Question) f.defaultAnswer = Answer::Yes;
        return Save.Ask ? Save.Ask(f) : Tell(f);
    };

    // Read before Renumber runs, since that callback may change the header; a changed number is
    // reported and the save goes on.
    const QString before = field(Dok, "NUMER");
    if (Save.Renumber) Save.Renumber();
    const QString numer = field(Dok, "NUMER");
    if (numer != before)
        tell(FindingKind::Info, QStringLiteral("numer-zmieniony"), QStringLiteral("NUMERLICZBA"),
             QStringLiteral("Numer dokumentu został zmieniony, gdyż inny użytkownik dodał dokument do tego "
                            "dziennika."));

    const QString symbol = field(Dok, "SYMBOL");
    // A document that keeps the number and symbol it was opened with skips the check, so an
    // existing item of a collective document can be saved again without the question.
    if (numer != Save.NumerAtOpening || symbol != Save.SymbolAtOpening) {
        const TDuplicateDocument other =
            FindDuplicateNumber(Db, Dok.fieldByName(QStringLiteral("ID")).asInt(), symbol, numer);
        if (other.Found) {
            // The flag is read from the symbol's own row even under uniform numbering. An empty or
            // unknown symbol gives an empty flag and so refuses the duplicate.
            const QString zbiorcze = ReadSymbolNumbering(Db, symbol, false).Zbiorcze;
            if (zbiorcze.isEmpty() || zbiorcze == QLatin1String("N")) {
                tell(FindingKind::Error, QStringLiteral("numer-istnieje"), QStringLiteral("NUMERLICZBA"),
                     QStringLiteral("Dokument o tym numerze już istnieje."));
                return TNumberedSaveResult::DuplicateNumber;
            }
            if (Dok.fieldByName(QStringLiteral("DATAKS")).asDate() != other.DataKs) {
                tell(FindingKind::Error, QStringLiteral("data-zbiorczego"), QStringLiteral("DATAKS"),
                     QStringLiteral(
                         "Data ujęcia w księgach musi być taka sama w całym dokumencie zbiorczym."));
                return TNumberedSaveResult::DuplicateDate;
            }
            // Only an explicit No refuses; other answers let the document join the collective one.
            if (tell(FindingKind::Question, QStringLiteral("zbiorczy"), QStringLiteral("NUMERLICZBA"),
                     QStringLiteral("Dokument o tym numerze już istnieje.\r\nCzy dodać bieżący dokument "
                                    "jako kolejną pozycję dokumentu zbiorczego?")) == Answer::No)
                return TNumberedSaveResult::DuplicateNumber;
        }
    }

    // Pending header edits are posted before Write runs; post is called only in the edit and
    // insert states.
    if (editing(Dok)) Dok.post();
    // A missing Write callback counts as NotSaved, like one that returns false; the header has
    // already been posted by then.
    return Save.Write && Save.Write() ? TNumberedSaveResult::Saved : TNumberedSaveResult::NotSaved;
}
