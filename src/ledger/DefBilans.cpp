// The statements' definitions as the user changes them; see DefBilans.h.
#include "ledger/DefBilans.h"

#include "app/Rights.h"
#include "app/StatementAssignments.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Changes and checks which accounts feed the positions of the balance sheet and of the profit and
// loss statement. Each changing function starts with the rights check, where a null ZoUser counts
// as no right, then reads what it needs and opens a transaction for the writing. Adding a
// selection commits only if every account was accepted, while a migration commits whatever was.
// The two checks only read: they reduce the assignments to one list of account, side and
// exemption, which a shared routine compares with the chart of accounts and the balances.
bool mayChange()
{
    return ZoUser && ZoUser->HasRight(Right::StatementDefinitions, true);
}

// The table comes back configured but not opened; the callers pass it to the assignment routine
// for each account and close it before the transaction ends.
std::unique_ptr<db::Table> assignmentsTable(db::Database& Db, const char* name)
{
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(Db.name());
    t->setSessionName(Db.sessionName());
    t->setTableName(QString::fromLatin1(name));
    return t;
}

// The variant's range of position ids, as the filters on R00023QZ select it.
bool rachunekIdInVariant(int Id, int Wariant)
{
    // The lower bound is excluded and the upper included, so neighbours share a bound but no id:
    // 47 is variant 1 and 48 is variant 2. The order follows the variant number, not the ids:
    // variant 9 takes 373 to 423, variant 10 takes 328 to 372.
    static const std::pair<int, int> kRanges[] = {{INT_MIN, 47}, {47, 86},   {86, 126},     {126, 160},
                                                  {160, 203},    {203, 251}, {251, 274},    {274, 327},
                                                  {372, 423},    {327, 372}, {423, INT_MAX}};
    if (Wariant < 1 || Wariant > 11) return false;
    const auto [above, upTo] = kRanges[Wariant - 1];
    return Id > above && Id <= upTo;
}

// An account of the chart as the checks need it; parent is -1 when IDPARENT is null.
struct Konto
{
    QString numer;
    int parent = -1;
    QString rodzaj;
    bool hasChildren = false;
};

QHash<int, Konto> readChart(db::Database& Db)
{
    QHash<int, Konto> chart;
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT ID, NUMER, IDPARENT, UPPER(RODZAJ) FROM R00013QZ"));
    while (st.step())
        chart.insert(int(st.int64(0)),
                     {st.text(1), st.isNull(2) ? -1 : int(st.int64(2)), st.text(3).trimmed(), false});
    // A second pass, since a child may be read before its parent. The contains() test skips
    // parents absent from the chart and keeps operator[] from inserting while the hash is being
    // iterated.
    for (auto it = chart.begin(); it != chart.end(); ++it)
        if (chart.contains(it->parent)) chart[it->parent].hasChildren = true;
    return chart;
}

struct Assigned
{
    int konto = 0;
    QChar side;
    bool exempt = false; // not under the twice rule
};

// The lines of the check: accounts counted twice (through the family the
// assignment rules use) and leaf accounts of Rodzaj whose balance on a side no
// assignment takes.
QStringList checkAssignments(db::Database& Db, const QList<Assigned>& list, const QString& rodzaj,
                             const TSaldaKont& Salda)
{
    QStringList out;
    const QHash<int, Konto> chart = readChart(Db);
    // An assignment may name an account that is not in the chart; it is then shown by its id, as
    // "(ID 17)".
    const auto numer = [&chart](int id) {
        return chart.contains(id) ? chart[id].numer : QStringLiteral("(ID %1)").arg(id);
    };
    const auto sideName = [](QChar s) {
        return s == QLatin1Char('W') ? QStringLiteral("Wn") : QStringLiteral("Ma");
    };
    // The family rule of the assignments (an account's ancestors through IDPARENT
    // and its sub-accounts by number), in memory: two assignments on one side
    // clash when one account is the other or an ancestor of it.
    QHash<QString, int> byNumer;
    for (auto it = chart.begin(); it != chart.end(); ++it)
        byNumer.insert(it->numer, it.key());
    const auto ancestorsAndSelf = [&chart, &byNumer](int id) {
        QList<int> out{id};
        int p = chart.contains(id) ? chart[id].parent : -1;
        // The step limit ends the climb if IDPARENT links form a loop.
        for (int steps = 0; p != -1 && steps < 64 && chart.contains(p); ++steps) {
            out << p;
            p = chart[p].parent;
        }
        QString n = chart.contains(id) ? chart[id].numer : QString();
        // Cuts the number at its last dash until none is left: 201-01-05 gives 201-01, then 201.
        // Prefixes that are no account are passed over, and those already found through IDPARENT
        // are not added again.
        for (int dash = n.lastIndexOf(QLatin1Char('-')); dash > 0; dash = n.lastIndexOf(QLatin1Char('-'))) {
            n.truncate(dash);
            if (const auto it = byNumer.find(n); it != byNumer.end() && !out.contains(*it)) out << *it;
        }
        return out;
    };
    // An account assigned three times on one side yields the same line for its second and third
    // assignment; this set lets it out once.
    QSet<QString> told;
    for (const QChar side : {QLatin1Char('W'), QLatin1Char('M')}) {
        // Only the first assignment of an account is kept. With one account at indexes 0 and 3,
        // index 0 finds itself and is skipped, while index 3 finds 0 and is reported.
        QHash<int, int> first; // account -> index of its first assignment on the side
        for (int i = 0; i < list.size(); ++i)
            if (!list[i].exempt && list[i].side == side && !first.contains(list[i].konto))
                first.insert(list[i].konto, i);
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].exempt || list[i].side != side) continue;
            for (int relative : ancestorsAndSelf(list[i].konto)) {
                const auto it = first.find(relative);
                if (it == first.end() || *it == i) continue;
                // The earlier assignment is named first, whichever of the two led to the clash.
                const int a = std::min(*it, i), b = std::max(*it, i);
                const QString line =
                    QStringLiteral("Konto %1 jest ujęte więcej niż raz po stronie %2 (przypisane "
                                   "jest też konto %3).")
                        .arg(numer(list[a].konto), sideName(side), numer(list[b].konto));
                if (!told.contains(line)) out << line;
                told.insert(line);
            }
        }
    }
    // Exempt assignments count here too: the exemption lifts the twice rule, but the balance is
    // still taken by a position.
    QSet<int> coveredWn, coveredMa;
    for (const Assigned& a : list)
        (a.side == QLatin1Char('W') ? coveredWn : coveredMa).insert(a.konto);
    // An account is covered when it or an ancestor through IDPARENT is assigned on that side, so
    // assigning a parent covers its leaves. The step limit again guards against a loop.
    const auto covered = [&chart](const QSet<int>& set, int id) {
        for (int steps = 0; id != -1 && steps < 64; ++steps) {
            if (set.contains(id)) return true;
            const auto it = chart.find(id);
            if (it == chart.end()) return false;
            id = it->parent;
        }
        return false;
    };
    QList<int> ids = chart.keys();
    // Hash keys come in no fixed order; sorting by account number makes the report stable.
    std::sort(ids.begin(), ids.end(), [&chart](int a, int b) { return chart[a].numer < chart[b].numer; });
    for (int id : ids) {
        const Konto& k = chart[id];
        // Accounts with sub-accounts are passed over, so a missing balance is reported at the leaf
        // and not again at each level above it.
        if (k.hasChildren || k.rodzaj != rodzaj) continue;
        const auto it = Salda.find(id);
        if (it == Salda.end()) continue;
        const TSaldaKonta& s = it->second;
        // One non-zero amount in any column is enough, so an account with only an opening balance
        // is still reported.
        const bool wn = s.SaldoWn || s.SaldoPopWn || s.SaldoNarWn || s.BoSaldoWn;
        const bool ma = s.SaldoMa || s.SaldoPopMa || s.SaldoNarMa || s.BoSaldoMa;
        if (wn && !covered(coveredWn, id))
            out << QStringLiteral("Saldo Wn konta %1 nie jest ujęte w żadnej pozycji.").arg(k.numer);
        if (ma && !covered(coveredMa, id))
            out << QStringLiteral("Saldo Ma konta %1 nie jest ujęte w żadnej pozycji.").arg(k.numer);
    }
    return out;
}

} // namespace

// The ranges do not overlap, and id 85 falls in none of them. An unknown version matches no id.
bool BilansIdInVersion(int Id, int Wersja)
{
    switch (Wersja) {
    case 0:
        return Id < 85;
    case 1:
        return Id > 85 && Id <= 209;
    case 2:
        return Id > 209 && Id <= 238;
    case 3:
        return Id > 238 && Id <= 385;
    case 4:
        return Id > 385;
    default:
        return false;
    }
}

// By the ranges of BilansIdInVersion, 222 lies in version 2, 325 and 326 in version 3, and 397 in
// version 4.
bool IsOpenHeadingBilansu(int Id)
{
    return Id == 222 || Id == 325 || Id == 326 || Id == 397;
}

// The shift grows where version 3 has extra rows: 18 becomes 19, 28 becomes 34, 50 becomes 61 and
// 107 becomes 129. No two source rows share a target, which a change to one range must preserve.
// Anything below 1 or above 124 gives -1.
int MapLpBilansu1na3(int Lp)
{
    if (Lp >= 1 && Lp <= 17) return Lp;
    if (Lp >= 18 && Lp <= 27) return Lp + 1;
    if (Lp >= 28 && Lp <= 49) return Lp + 6;
    if (Lp >= 50 && Lp <= 74) return Lp + 11;
    if (Lp == 75 || Lp == 76) return Lp + 13;
    // The order turns round here: 75 and 76 go to 88 and 89, while 77 and 78 go to 86 and 87, so
    // one shift cannot serve them.
    switch (Lp) {
    case 77:
        return 86;
    case 78:
        return 87;
    case 79:
        return 90;
    case 80:
        return 92;
    case 81:
        return 94;
    default:
        break;
    }
    if (Lp >= 82 && Lp <= 95) return Lp + 15;
    if (Lp >= 96 && Lp <= 99) return Lp + 16;
    if (Lp >= 100 && Lp <= 106) return Lp + 17;
    if (Lp >= 107 && Lp <= 124) return Lp + 22;
    return -1;
}

bool RachunekNeedsRelativesCheck(int Wariant, int Poz)
{
    static const QHash<int, QSet<int>> kExempt = {
        {5, {2, 6, 24, 26, 32}},
        {6, {2, 12, 29, 31, 37}},
        {9, {2, 12, 15, 31, 32, 33, 34, 36, 38, 43, 45}},
        {10, {2, 6, 25, 26, 27, 28, 30, 32, 37, 39}},
    };
    // value() gives an empty set for a variant not in the table, so all its positions are checked.
    return !kExempt.value(Wariant).contains(Poz);
}

bool AddKontaToBilans(db::Database& Db, int PozId, const QList<int>& Konta, int Side, QString& Bledy)
{
    if (!mayChange()) return false;
    int parent = -1;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT IDPARENT FROM R00003QZ WHERE ID = ?"));
        st.bind(1, PozId);
        // An unknown position is refused without a line in Bledy.
        if (!st.step()) return false;
        parent = st.isNull(0) ? -1 : int(st.int64(0));
    }
    const QSet<int> chosen(Konta.begin(), Konta.end());
    // Answers whether an account belongs to the selection being added; it goes along with each
    // account to the assignment routine.
    const auto chooser = [&chosen](int id) { return chosen.contains(id); };
    db::Transaction tx(Db);
    auto table = assignmentsTable(Db, "R00002QZ");
    // The call stands before "&& all" so that it runs even after a refusal; swapped, the first
    // refusal would stop the others from being tried and reported.
    bool all = true;
    for (int konto : Konta)
        all = AddKontoToBilans(Db, *table, PozId, parent, Bledy, Side, konto, chooser) && all;
    table->close();
    if (all) tx.commit(); // else the guard rolls back every addition
    return all;
}

bool AddKontaToRachWyn(db::Database& Db, int PozId, const QList<int>& Konta, int Side, QString& Bledy)
{
    if (!mayChange()) return false;
    int poz = 0, wariant = 0;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT POZ, TYP FROM R00022QZ WHERE ID = ?"));
        st.bind(1, PozId);
        if (!st.step()) return false;
        poz = int(st.int64(0));
        // TYP is text; trimmed and converted it is the variant, and text that is no number gives
        // 0.
        wariant = st.text(1).trimmed().toInt();
    }
    // The exemption depends on the position alone, so it is settled once for the whole selection.
    const bool check = RachunekNeedsRelativesCheck(wariant, poz);
    const QSet<int> chosen(Konta.begin(), Konta.end());
    const auto chooser = [&chosen](int id) { return chosen.contains(id); };
    db::Transaction tx(Db);
    auto table = assignmentsTable(Db, "R00023QZ");
    bool all = true;
    for (int konto : Konta)
        all = AddKontoToRachWyn(Db, *table, PozId, konto, check, Bledy, wariant, Side, chooser) && all;
    table->close();
    if (all) tx.commit();
    return all;
}

namespace {

// The table name is joined into the SQL because a name cannot be bound as a parameter; the callers
// pass fixed literals. An empty list, or an id without a row, still returns true.
bool deleteRows(db::Database& Db, const char* table, const QList<int>& Ids)
{
    if (!mayChange()) return false;
    db::Transaction tx(Db);
    db::Statement st(Db.connection(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) +
                                          QStringLiteral(" WHERE ID = ?"));
    for (int id : Ids) {
        st.bind(1, id);
        st.exec();
        // Makes the prepared statement ready for the next id.
        st.reset();
    }
    tx.commit();
    return true;
}

} // namespace

bool DeletePrzypisaniaBilansu(db::Database& Db, const QList<int>& Ids)
{
    return deleteRows(Db, "R00002QZ", Ids);
}

bool DeletePrzypisaniaRachunku(db::Database& Db, const QList<int>& Ids)
{
    return deleteRows(Db, "R00023QZ", Ids);
}

int MigracjaBilansuZ(db::Database& Db, int Wersja)
{
    // Only the low byte of Wersja is the version, so 0x103 is read as 3. Nothing is offered once
    // version 3 has assignments of its own, which also stops a second carrying.
    return (Wersja & 0xFF) == 3 && BilansHasAssignments(Db, 1) && !BilansHasAssignments(Db, 3) ? 1 : -1;
}

int MigracjaRachunkuZ(db::Database& Db, int Wariant)
{
    // Variant 9 can take over from 6 and variant 10 from 5; other variants have no source.
    const int from = Wariant == 9 ? 6 : Wariant == 10 ? 5 : -1;
    return from > 0 && RachWynHasAssignments(Db, from) && !RachWynHasAssignments(Db, Wariant) ? from : -1;
}

int MigratePowiazaniaBilansu(db::Database& Db, int Zrodlo, int Cel, QString& Bledy)
{
    if (!mayChange()) return -1;
    struct Poz
    {
        int id, parent, lp, wersja;
    };
    QHash<int, Poz> byId;
    // Finds a target position by version and LP, the pair under which the two layouts are matched.
    QHash<std::pair<int, int>, int> byVersionLp;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT ID, IDPARENT, LP, WERSJA FROM R00003QZ"));
        while (st.step()) {
            const Poz p{int(st.int64(0)), st.isNull(1) ? -1 : int(st.int64(1)), int(st.int64(2)),
                        int(st.int64(3))};
            byId.insert(p.id, p);
            byVersionLp.insert({p.wersja, p.lp}, p.id);
        }
    }
    struct Nowe
    {
        int poz, parent, konto, side;
    };
    // The source rows are collected before anything is written, so the query has ended by the time
    // rows are added to the table it reads.
    QList<Nowe> lista;
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT IDBILANS, IDKONTO, TYP FROM R00002QZ ORDER BY ID"));
        while (st.step()) {
            const int pozId = int(st.int64(0));
            if (!BilansIdInVersion(pozId, Zrodlo) || !byId.contains(pozId)) continue;
            // Only the step from 1 to 3 has a map; for another pair lp stays -1 and nothing is
            // carried. An LP of 28 is looked up as version 3, LP 34.
            const int lp = Zrodlo == 1 && Cel == 3 ? MapLpBilansu1na3(byId[pozId].lp) : -1;
            const auto target = byVersionLp.find({Cel, lp});
            // A position without a counterpart is dropped without a line in Bledy.
            if (lp < 0 || target == byVersionLp.end()) continue;
            lista.append({*target, byId[*target].parent, int(st.int64(1)),
                          st.text(2).toUpper() == QLatin1String("M") ? kStronaMa : kStronaWn});
        }
    }
    db::Transaction tx(Db);
    auto table = assignmentsTable(Db, "R00002QZ");
    int added = 0;
    // A refused account does not stop the loop; it is just not counted, and the commit below keeps
    // the rest.
    for (const Nowe& n : lista)
        if (AddKontoToBilans(Db, *table, n.poz, n.parent, Bledy, n.side, n.konto)) ++added;
    table->close();
    tx.commit();
    return added;
}

int MigratePowiazaniaRachunku(db::Database& Db, int Zrodlo, int Cel, QString& Bledy)
{
    if (!mayChange()) return -1;
    TRachunekWynKonwerter konwerter;
    konwerter.LoadDefinicje(Db);
    struct Nowe
    {
        int poz, konto, side;
    };
    QList<Nowe> lista;
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT IDRW, IDKONTO, TYP FROM R00023QZ ORDER BY ID"));
        while (st.step()) {
            const int pozId = int(st.int64(0));
            if (!rachunekIdInVariant(pozId, Zrodlo)) continue;
            // The converter matches positions from the definitions loaded above; a negative result
            // means no counterpart, and the assignment is left out.
            const int target = konwerter.MapPozycja(pozId, Cel);
            if (target < 0) continue;
            lista.append({target, int(st.int64(1)),
                          st.text(2).toUpper() == QLatin1String("M") ? kStronaMa : kStronaWn});
        }
    }
    db::Transaction tx(Db);
    auto table = assignmentsTable(Db, "R00023QZ");
    int added = 0;
    for (const Nowe& n : lista)
        if (AddKontoToRachWyn(Db, *table, n.poz, n.konto, true, Bledy, Cel, n.side)) ++added;
    table->close();
    tx.commit();
    return added;
}

QStringList CheckPrzypisaniaBilansu(db::Database& Db, int Wersja, const TSaldaKont& Salda)
{
    QList<Assigned> list;
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT P.IDKONTO, UPPER(P.TYP), T.IDPARENT FROM R00002QZ P "
                                    "JOIN R00003QZ T ON T.ID = P.IDBILANS WHERE T.WERSJA = ? "
                                    "ORDER BY P.ID"));
    st.bind(1, Wersja & 0xFF);
    while (st.step()) {
        const QString side = st.text(1);
        // A row whose side is neither W nor M takes part in neither check.
        if (side != QLatin1String("W") && side != QLatin1String("M")) continue;
        // A position whose IDPARENT is -2 is exempt from the twice rule; a null parent is not.
        list.append({int(st.int64(0)), side.at(0), !st.isNull(2) && st.int64(2) == -2});
    }
    // Only leaf accounts of kind B are searched for missed balances; the profit and loss check
    // asks for kind W.
    return checkAssignments(Db, list, QStringLiteral("B"), Salda);
}

QStringList CheckPrzypisaniaRachunku(db::Database& Db, int Wariant, const TSaldaKont& Salda)
{
    QList<Assigned> list;
    db::Statement st(Db.connection(), QStringLiteral("SELECT P.IDKONTO, UPPER(P.TYP), T.POZ FROM R00023QZ P "
                                                     "JOIN R00022QZ T ON T.ID = P.IDRW WHERE TRIM(T.TYP) = ? "
                                                     "ORDER BY P.ID"));
    // Bound as text, because it is compared with the trimmed text of TYP.
    st.bind(1, QString::number(Wariant));
    while (st.step()) {
        const QString side = st.text(1);
        if (side != QLatin1String("W") && side != QLatin1String("M")) continue;
        list.append({int(st.int64(0)), side.at(0), !RachunekNeedsRelativesCheck(Wariant, int(st.int64(2)))});
    }
    return checkAssignments(Db, list, QStringLiteral("W"), Salda);
}
