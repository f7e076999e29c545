// Account assignments of the financial statements; see StatementAssignments.h.
#include "app/StatementAssignments.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"

#include <QHash>
#include <QList>

namespace {

// Decides whether an account may be assigned to a position of the balance sheet (Bilans) or of the
// profit and loss account (RachWyn), and writes the assignment rows. Both Add functions read the
// account, gather its relatives with SelectKontoFamily(), refuse on a conflict, and let
// appendRows() post one row per side. Refusals and database errors there end as text appended to
// Message and a false result. The remaining queries tell whether a position's relatives, or a
// whole version or variant, already hold assignments; they let db::Error pass to the caller.
const QString kBr = QStringLiteral("\r\n");

// Counter kinds of the assignment ids.
constexpr int kIdBilansPoz = 1;
constexpr int kIdRachWynPoz = 2;

// The top of a position tree, and the branch exempt from the family rules.
constexpr int kTopParent = -1;
constexpr int kExemptParent = -2;

// found tells a missing account from one whose number or kind is empty.
struct Konto
{
    bool found = false;
    QString numer;
    QString rodzaj;
};

Konto readKonto(db::Database& Db, int Id)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT NUMER, RODZAJ FROM R00013QZ WHERE ID = ?"));
    st.bind(1, Id);
    Konto k;
    if (st.step()) {
        k.found = true;
        k.numer = st.text(0);
        // Upper case here lets the callers compare with "W" and "P" alone.
        k.rodzaj = st.text(1).toUpper();
    }
    return k;
}

// The account ids a statement assigns: `sql` selects them, values bound in order.
QList<int> assignedIds(db::Database& Db, const QString& sql, const QVariantList& params)
{
    QList<int> ids;
    db::Statement st(Db.connection(), sql);
    st.bindAll(params);
    while (st.step())
        ids << int(st.int64(0));
    return ids;
}

bool chosenTogether(const QSet<int>& family, const std::function<bool(int)>& chooser)
{
    // Without a chooser there is no selection the family could clash with.
    if (!chooser) return false;
    for (int id : family)
        if (chooser(id)) return true;
    return false;
}

QString notTogether(const QString& numer)
{
    return QStringLiteral("Konto ") + numer + QStringLiteral(" nie może być wybrane jednocześnie") +
           QStringLiteral(" z kontami nadrzędnymi lub podrzędnymi.") + kBr;
}

QString relativeAssigned(const QString& numer)
{
    return QStringLiteral("Konto ") + numer +
           QStringLiteral(" nie może być przypisane, gdyż przypisane jest już") +
           QStringLiteral(" konto nadrzędne lub podrzędne.") + kBr;
}

QString relativesError(const QString& numer)
{
    return QStringLiteral("Błąd bazy danych. (Przypisania kont nadrzędnych i podrzędnych dla ") + numer +
           QStringLiteral(")") + kBr;
}

QString writeError(const QString& numer)
{
    return QStringLiteral("Wystąpił błąd bazy danych. (Wpisywanie konta ") + numer + QStringLiteral(")") +
           kBr;
}

QList<QChar> sidesOf(int Side)
{
    // Both sides give W and then M, hence two rows. A Side that is none of the three constants
    // gives an empty list, and appendRows() then posts nothing.
    QList<QChar> sides;
    if (Side == kStronaWn || Side == kStronaObie) sides << QLatin1Char('W');
    if (Side == kStronaMa || Side == kStronaObie) sides << QLatin1Char('M');
    return sides;
}

// One posted row per side; the id of each from counter Kind.
void appendRows(db::Database& Db, db::Dataset& Assignments, int Kind, int Side,
                const std::function<void(db::Dataset&, QChar)>& fill)
{
    if (!Assignments.isActive()) Assignments.open();
    for (QChar side : sidesOf(Side)) {
        // Taken before append(), so a failure to get a number leaves no half-made row in the
        // dataset.
        const qint64 id = NextStoredNumber(Db, Kind);
        Assignments.append();
        try {
            Assignments.fieldByName(QStringLiteral("ID")).setValue(id);
            fill(Assignments, side);
            Assignments.post();
        } catch (...) {
            // Cancels only a row still being inserted, which leaves the dataset usable; the error
            // goes on to the caller, which turns it into a message.
            if (Assignments.state() == db::Dataset::State::Insert) Assignments.cancel();
            throw;
        }
    }
}

// The year's balance-sheet version: through the data module's cached
// parameters for its own year, from the table for another location.
int bilansVersion(db::Database& Db)
{
    QString value;
    // Compares addresses: the cached parameters belong to the data module's own year database, and
    // another database must be asked directly.
    if (DM && &DM->dbFirmRok == &Db) {
        GetRokParam(QStringLiteral("WERSJA_TB"), value);
    } else {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE upper(PARNAME) = 'WERSJA_TB'"));
        if (st.step()) value = st.text(0);
    }
    // A missing parameter or a text that is not a number gives version 0.
    return value.trimmed().toInt();
}

} // namespace

// Adds the account's ancestors and sub-accounts to Selection, but not KontoId itself; the callers
// rely on that to treat the account apart from its relatives. Ancestors are found by climbing
// IDPARENT, sub-accounts by their number. Selection is not cleared first, and after a false result
// it may already hold some ancestors.
bool SelectKontoFamily(db::Database& Db, int KontoId, QString& Message, QSet<int>& Selection)
{
    QString numer;
    try {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT NUMER, IDPARENT FROM R00013QZ WHERE ID = ?"));
        st.bind(1, KontoId);
        if (!st.step()) {
            Message += QStringLiteral("Konto prawdopodobnie zostało usunięte. (") + QString::number(KontoId) +
                       QStringLiteral(")") + kBr;
            return false;
        }
        numer = st.text(0);
        // Ancestors up to the top; a chart whose parents run in a circle stops
        // where it comes round.
        QSet<int> seen{KontoId};
        int parent = st.isNull(1) ? kTopParent : int(st.int64(1));
        db::Statement up(Db.connection(), QStringLiteral("SELECT IDPARENT FROM R00013QZ WHERE ID = ?"));
        while (parent != kTopParent && !seen.contains(parent)) {
            // The statement is used again for each level and has to be reset before a new value
            // can be bound.
            up.reset();
            up.bind(1, parent);
            // A parent whose row is gone ends the climb and is not added.
            if (!up.step()) break;
            seen.insert(parent);
            Selection.insert(parent);
            parent = up.isNull(0) ? kTopParent : int(up.int64(0));
        }
    } catch (const db::Error&) {
        Message += QStringLiteral("Błąd przy pobieraniu numeru konta dla konta o ID:") +
                   QString::number(KontoId) + kBr;
        return false;
    }
    try {
        // Sub-accounts by number: "201-1" and "201-1-5" under "201", never "2010".
        const QString prefix = numer + QLatin1Char('-');
        // substr() compares the prefix literally, so '%' and '_' in a number have no special
        // meaning, as they would with LIKE. For "201" the first 4 characters are compared with
        // "201-". Sub-accounts of every depth match, so no recursion is needed.
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT ID FROM R00013QZ WHERE substr(NUMER, 1, ?) = ? AND ID <> ?"));
        st.bindAll({int(prefix.size()), prefix, KontoId});
        while (st.step())
            Selection.insert(int(st.int64(0)));
    } catch (const db::Error&) {
        Message += QStringLiteral("Błąd przy próbie odczytu kont podrzędnych dla konta: ") +
                   QString::number(KontoId) + kBr;
        return false;
    }
    return true;
}

// Accepts only accounts of kind W. With Check false the family and repeat tests are left out, but
// the tests that the account exists and is of the right kind still apply.
bool AddKontoToRachWyn(db::Database& Db, db::Dataset& Assignments, int PozId, int KontoId, bool Check,
                       QString& Message, int Variant, int Side,
                       const std::function<bool(int)>& ChooserSelection)
{
    // Declared outside the try so that the handler can name the account; it is still empty if
    // reading the account is what failed.
    QString numer;
    try {
        const Konto konto = readKonto(Db, KontoId);
        if (!konto.found) {
            Message += QStringLiteral("Wskazane konto zostało usunięte.") + kBr;
            return false;
        }
        numer = konto.numer;
        if (konto.rodzaj != QLatin1String("W")) {
            Message += QStringLiteral("Nie można przypisywać kont innych niż wynikowe! (konto: ") + numer +
                       QStringLiteral(" )") + kBr;
            return false;
        }
        if (Check) {
            QSet<int> family;
            if (!SelectKontoFamily(Db, KontoId, Message, family)) return false;
            if (chosenTogether(family, ChooserSelection)) {
                Message += notTogether(numer);
                return false;
            }
            // An account without relatives cannot conflict with one, so the query is spared.
            if (!family.isEmpty()) {
                QList<int> assigned;
                try {
                    // The account itself is left out here, as its own assignment is tested below
                    // with another message. R00022QZ.TYP holds the variant, while R00023QZ.TYP
                    // holds the side. The side is not asked for, so a relative on either side
                    // blocks: with "401" on W, "401-1" is refused for M too.
                    assigned = assignedIds(Db,
                                           QStringLiteral("SELECT R00023QZ.IDKONTO FROM R00022QZ, R00023QZ "
                                                          "WHERE R00023QZ.IDKONTO <> ? AND R00022QZ.TYP = ? "
                                                          "AND R00022QZ.ID = R00023QZ.IDRW"),
                                           {KontoId, QString::number(Variant)});
                } catch (const db::Error&) {
                    Message += relativesError(numer);
                    return false;
                }
                for (int id : assigned) {
                    if (family.contains(id)) {
                        Message += relativeAssigned(numer);
                        return false;
                    }
                }
            }
            QString sql = QStringLiteral("SELECT R00022QZ.TYP FROM R00022QZ, R00023QZ "
                                         "WHERE R00022QZ.ID = R00023QZ.IDRW AND "
                                         "R00023QZ.IDKONTO = ? AND R00022QZ.TYP = ?");
            QVariantList params{KontoId, QString::number(Variant)};
            // For a single side only a row on that side counts: an account already on W can still
            // be added on M. For both sides no filter is added, and a row on either side refuses
            // the account.
            if (Side == kStronaWn || Side == kStronaMa) {
                sql += QStringLiteral(" AND R00023QZ.TYP = ?");
                params << (Side == kStronaWn ? QStringLiteral("W") : QStringLiteral("M"));
            }
            db::Statement st(Db.connection(), sql);
            st.bindAll(params);
            if (st.step()) {
                Message += QStringLiteral("Konto ") + numer +
                           QStringLiteral(" nie może być przypisane, gdyż zostało już") +
                           QStringLiteral(" przypisane do tego Rachunku Zysków i Strat.") + kBr;
                return false;
            }
        }
        appendRows(Db, Assignments, kIdRachWynPoz, Side, [&](db::Dataset& row, QChar side) {
            row.fieldByName(QStringLiteral("IDRW")).setValue(PozId);
            row.fieldByName(QStringLiteral("IDKONTO")).setValue(KontoId);
            row.fieldByName(QStringLiteral("TYP")).setValue(QString(side));
            row.fieldByName(QStringLiteral("KONTO")).setValue(numer);
        });
    } catch (const db::Error&) {
        Message += writeError(numer);
        return false;
    }
    return true;
}

// Takes the kinds that are neither P nor W. The family is always gathered and compared with the
// chooser's selection, even for a position under the exempt branch; only the search through
// existing assignments is skipped there.
bool AddKontoToBilans(db::Database& Db, db::Dataset& Assignments, int PozId, int PozParent, QString& Message,
                      int Side, int KontoId, const std::function<bool(int)>& ChooserSelection)
{
    QString numer;
    try {
        const Konto konto = readKonto(Db, KontoId);
        if (!konto.found) {
            Message += QStringLiteral("Wskazane konto zostało usunięte.") + kBr;
            return false;
        }
        numer = konto.numer;
        if (konto.rodzaj == QLatin1String("P") || konto.rodzaj == QLatin1String("W")) {
            Message += QStringLiteral("Nie można przypisywać kont pozabilansowych i wynikowych! (konto: ") +
                       numer + QStringLiteral(" )") + kBr;
            return false;
        }
        QSet<int> family;
        if (!SelectKontoFamily(Db, KontoId, Message, family)) return false;
        if (chosenTogether(family, ChooserSelection)) {
            Message += notTogether(numer);
            return false;
        }
        // Added after the chooser test, which must ask about relatives only; from here on one
        // lookup finds both the account itself and its relatives.
        family.insert(KontoId);

        if (PozParent != kExemptParent) {
            struct Row
            {
                int konto;
                int parent;
            };
            QList<Row> rows;
            try {
                QString sql = QStringLiteral("SELECT Poz.IDKONTO, TB.IDPARENT FROM R00002QZ Poz, R00003QZ TB "
                                             "WHERE TB.ID = Poz.IDBILANS AND TB.WERSJA = ?");
                // Only assignments in the year's current version count, so the same account may
                // stand in other versions of the table.
                QVariantList params{bilansVersion(Db)};
                // The side filter covers relatives as well: with "201" on W, "201-1" can still go
                // on M. With both sides, a row on either one blocks.
                if (Side == kStronaWn || Side == kStronaMa) {
                    sql += QStringLiteral(" AND Poz.TYP = ?");
                    params << (Side == kStronaWn ? QStringLiteral("W") : QStringLiteral("M"));
                }
                sql += QStringLiteral(" ORDER BY Poz.ID"); // the first row found decides the message
                db::Statement st(Db.connection(), sql);
                st.bindAll(params);
                while (st.step())
                    rows.append({int(st.int64(0)), st.isNull(1) ? 0 : int(st.int64(1))});
            } catch (const db::Error&) {
                Message += relativesError(numer);
                return false;
            }
            for (const Row& r : rows) {
                // Assignments directly under the exempt branch do not count. A NULL parent was
                // read as 0, so such a position does count.
                if (!family.contains(r.konto) || r.parent == kExemptParent) continue;
                if (r.konto == KontoId)
                    Message += QStringLiteral("Konto ") + numer +
                               QStringLiteral(" jest już przypisane w Tabeli Bilansu.") + kBr;
                else
                    Message += relativeAssigned(numer);
                // Stops at the first conflict, so Message gets one line however many relatives are
                // assigned.
                return false;
            }
        }
        appendRows(Db, Assignments, kIdBilansPoz, Side, [&](db::Dataset& row, QChar side) {
            row.fieldByName(QStringLiteral("IDBILANS")).setValue(PozId);
            row.fieldByName(QStringLiteral("IDKONTO")).setValue(KontoId);
            row.fieldByName(QStringLiteral("TYP")).setValue(QString(side));
            row.fieldByName(QStringLiteral("NUMER")).setValue(numer);
        });
    } catch (const db::Error&) {
        Message += writeError(numer);
        return false;
    }
    return true;
}

// Looks one level up and one level down only. For position 5 with parent 2, assignments in 2 or in
// a direct child of 5 give false; those of siblings, grandparents or grandchildren do not matter.
bool RachWynPozRelativesFree(db::Database& Db, int PozId)
{
    int parent = 0;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT IDPARENT FROM R00022QZ WHERE ID = ?"));
        st.bind(1, PozId);
        // A position that is no longer there is reported as not free.
        if (!st.step()) return false;
        parent = st.isNull(0) ? 0 : int(st.int64(0));
    }
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT T.ID FROM R00022QZ T, R00023QZ P "
                                    "WHERE (T.IDPARENT = ? OR T.ID = ?) AND T.ID = P.IDRW LIMIT 1"));
    st.bindAll({PozId, parent});
    return !st.step();
}

// Checks ancestors and descendants at any depth, unlike the one-level check for RachWyn. The whole
// tree is read with one query and then walked in memory. An unknown position is not free; one
// directly under the exempt branch is free whatever its relatives hold.
bool BilansPozRelativesFree(db::Database& Db, int PozId)
{
    struct Poz
    {
        int parent = 0;
        bool assigned = false;
    };
    QHash<int, Poz> positions;
    QHash<int, QList<int>> children;
    {
        // The outer join keeps positions without assignments, which the walk needs as links;
        // count(P.ID) skips NULLs and gives 0 for them.
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT T.ID, T.IDPARENT, count(P.ID) FROM R00003QZ T "
                                        "LEFT OUTER JOIN R00002QZ P ON (T.ID = P.IDBILANS) GROUP BY T.ID"));
        while (st.step()) {
            const int id = int(st.int64(0));
            const int parent = st.isNull(1) ? 0 : int(st.int64(1));
            positions.insert(id, {parent, st.int64(2) > 0});
            children[parent].append(id);
        }
    }
    const auto self = positions.constFind(PozId);
    if (self == positions.constEnd()) return false;
    if (self->parent == kExemptParent) return true;
    // Positions under the exempt branch block nobody.
    auto blocks = [&positions](int id) {
        // The id must be in positions, since operator[] would add a missing one. Both walks keep
        // to this: the climb tests contains() first, and the ids in children come from the same
        // rows.
        const Poz& p = positions[id];
        return p.assigned && p.parent != kExemptParent;
    };
    // Ancestors; a tree whose parents run in a circle stops where it comes round.
    QSet<int> seen{PozId};
    // Ends at a parent id that is no position, as above a top one. With 1 over 2 over 3 and
    // assignments in 1 only, asking for 3 passes 2 and stops at 1 with false.
    for (int up = self->parent; positions.contains(up) && !seen.contains(up); up = positions[up].parent) {
        seen.insert(up);
        if (blocks(up)) return false;
    }
    // Descendants, whatever the order of their ids.
    QList<int> pending = children.value(PozId);
    // Started afresh for the way down; holding PozId, it keeps a circular tree from leading back
    // to the position asked about.
    seen = {PozId};
    while (!pending.isEmpty()) {
        // The order of the visits does not matter, as one blocking position decides, and taking
        // from the end moves no other elements.
        const int id = pending.takeLast();
        if (seen.contains(id)) continue;
        seen.insert(id);
        if (blocks(id)) return false;
        pending += children.value(id);
    }
    return true;
}

bool BilansHasAssignments(db::Database& Db, int Version)
{
    // The condition on tab.WERSJA drops assignments whose position is missing, since their version
    // is NULL. LIMIT 1 is enough because only existence is asked.
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT poz.ID FROM R00002QZ poz "
                                    "LEFT OUTER JOIN R00003QZ tab ON (tab.ID = poz.IDBILANS) "
                                    "WHERE tab.WERSJA = ? LIMIT 1"));
    st.bind(1, Version);
    return st.step();
}

bool RachWynHasAssignments(db::Database& Db, int Variant)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT poz.ID FROM R00023QZ poz "
                                                     "LEFT OUTER JOIN R00022QZ tab ON (tab.ID = poz.IDRW) "
                                                     "WHERE tab.TYP = ? LIMIT 1"));
    // The variant is bound as text, the same way AddKontoToRachWyn() compares R00022QZ.TYP.
    st.bind(1, QString::number(Variant));
    return st.step();
}
