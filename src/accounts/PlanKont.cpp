// The chart's operations; see PlanKont.h.
#include "accounts/PlanKont.h"

#include "accounts/KontoUpdate.h"
#include "app/DMGServer.h"
#include "app/DataSetUtils.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/Rights.h"
#include "app/WildcardMask.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <QHash>
#include <memory>

namespace {

// Works on the chart of accounts in R00013QZ: it finds, deletes, repairs and unlinks accounts, and
// moves an account's data to a new sub-account. Sub-accounts are mostly recognised by number text,
// through numberMatch or kKonta, and bindNumer fills the parameters these conditions name, so the
// two must change together. Deletion puts its questions before it opens a transaction. The move
// shares the service table of the account rules, so once its bracket is open each way out has to
// end it. Progress callbacks are optional.
constexpr int kNumerMax = 20;
const QString kConflict = QStringLiteral("Danych nie można zapisać. Inny użytkownik zmienił dane.\n\r"
                                         "Proszę spróbować ponownie.");

// The database name and session together select the connection, so that statements made here run
// within a Transaction opened on the same Database. The caller owns the query.
std::unique_ptr<db::Query> query(db::Database& d, const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(d.name());
    q->setSessionName(d.sessionName());
    q->setSql(sql);
    return q;
}

// Binds :NUMER, and :OD / :DO when the statement has them (see numberMatch).
void bindNumer(db::Query& q, const QString& numer)
{
    // A statement may name only some of the parameters. "." is the byte right after "-", so for
    // 201 the range from "201-" up to "201." takes in 201-1 and 201-15-3, but not 2010.
    if (db::Param* p = q.findParam(QStringLiteral("NUMER"))) p->setAsString(numer);
    if (db::Param* p = q.findParam(QStringLiteral("OD"))) p->setAsString(numer + QLatin1Char('-'));
    if (db::Param* p = q.findParam(QStringLiteral("DO"))) p->setAsString(numer + QLatin1Char('.'));
}

// "(C = :NUMER or C >= :OD and C < :DO or …)": the account or a sub-account in any column.
QString numberMatch(const QStringList& columns)
{
    // Column names become part of the SQL text, so they must be constants of the program; the
    // number stays a bound parameter. The outer brackets let a caller add further conditions with
    // "and". At least one column is needed, as an empty list would give "()".
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("%1 = :NUMER or (%1 >= :OD and %1 < :DO)").arg(c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The statement has to select a nonzero value for a hit, as "select 1" does; a result without rows
// is read as 0.
bool any(db::Database& d, const QString& sql, const QString& numer)
{
    auto q = query(d, sql);
    bindNumer(*q, numer);
    return q->firstColumnAsInt() != 0;
}

// Opens no transaction of its own, so a caller with several statements must provide one.
int exec(db::Database& d, const QString& sql, const QString& numer)
{
    auto q = query(d, sql);
    bindNumer(*q, numer);
    return q->execSql();
}

// The account and its sub-accounts in the chart, as a condition on K.NUMER.
const QString kKonta = QStringLiteral("(NUMER = :NUMER or (NUMER >= :OD and NUMER < :DO))");

// An unset callback is skipped, here and in step, so work can run without any progress display.
void start(const TPlanKontProgress& p, int max, const QString& text)
{
    if (p.start) p.start(max, text);
}
void step(const TPlanKontProgress& p, const QString& text)
{
    if (p.step) p.step(text);
}
// Calls finish from its destructor, so an early return or an exception also ends the progress
// display. It keeps only a reference, so the progress object must outlive it. finish may arrive
// without a start when the work stops early.
struct Finish
{
    const TPlanKontProgress& p;
    ~Finish()
    {
        if (p.finish) p.finish();
    }
};

// Lower case is not converted, so "ABC1" passes while "Abc1" and the too short "AB1" do not.
bool isCode(const QString& code)
{
    if (code.size() < 4 || code.size() > 20) return false;
    for (QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

} // namespace

bool LocateKontoPrefix(db::Table& Table, const QString& Start)
{
    // A closed or empty table has no row to stand on, so it is refused before the field is looked
    // up.
    if (!Table.isActive() || Table.isEmpty()) return false;
    const db::Field& numer = Table.fieldByName(QStringLiteral("NUMER"));
    // Numbers are stored upper-cased; the order is byte-wise, so the first number
    // at or after the prefix is the first that may begin with it.
    for (QString s = Start.toUpper(); !s.isEmpty(); s.chop(1)) {
        // A miss puts the cursor back before the shorter prefix is tried, so a complete failure
        // leaves the table where it was. With 201-1 and 202 stored, 201-9 lands on 202 and misses,
        // then "201-" finds 201-1.
        const db::Dataset::Bookmark before = Table.bookmark();
        if (Table.findNearest(s) && numer.asString().startsWith(s)) return true;
        Table.gotoBookmark(before);
    }
    return false;
}

bool DeletePlanKonto(db::Database& Db, const QString& Numer, const TPlanKontProgress& Progress)
{
    // An empty number would still give a range, from "-" to ".", so it is stopped before any
    // query.
    if (Numer.isEmpty()) return false;
    // Shows the reason and yields false, so a check can return it directly. Nothing has been
    // written at that point.
    const auto refuse = [](const QString& text) {
        Tell(services::Finding::info(QStringLiteral("plan-kont-1"), text));
        return false;
    };
    if (any(Db,
            QStringLiteral("select 1 from R00032QZ where %1 limit 1")
                .arg(numberMatch({QStringLiteral("KONTOWN"), QStringLiteral("KONTOMA")})),
            Numer))
        return refuse(QStringLiteral("Istnieją zapisy na tym koncie lub kontach podrzędnych!"));

    // The pattern requires the dash and so stands for sub-accounts only; the account's own number
    // is compared for equality in the loop.
    const QString maska = Numer + QStringLiteral("-*");
    for (const char* name : {"VATNALICZNAST", "VATNALICZ", "VATNALEZ", "KRAGZAM", "UJROZKUR", "DODROZKUR"}) {
        QString value;
        GetRokParam(QLatin1String(name), value);
        bool matches = value == Numer;
        if (!matches && !value.isEmpty()) {
            // A text that does not form a valid mask raises InvalidMask; the parameter then counts
            // as not matching and the loop goes on.
            try {
                matches = MatchesWildcardMask(maska, value);
            } catch (const InvalidMask&) {
                matches = false;
            }
        }
        if (matches)
            return refuse(
                QStringLiteral("Nie można usunąć. Wskazane konto lub jego konto podrzędne występuje "
                               "jako parametr programu."));
    }

    if (any(Db,
            QStringLiteral("select 1 from R00020QZ where %1 limit 1")
                .arg(numberMatch({QStringLiteral("KONTO")})),
            Numer))
        return refuse(QStringLiteral("Istnieją rozrachunki na tym koncie lub kontach podrzędnych!"));

    // Opening balances carry the account's ID and not its number, so they are reached through the
    // chart. The delete below uses the same condition and has to run while the chart rows still
    // exist.
    const QString boOfKonta = QStringLiteral("ID in (select ID from R00013QZ where %1)").arg(kKonta);
    // Null amounts count as zero. The four amounts are tested separately and not netted, so 100 in
    // both SALDOWN and SALDOMA still blocks the deletion.
    if (any(Db,
            QStringLiteral("select 1 from R00004QZ where %1 and (coalesce(SALDOWN, 0) <> 0 or "
                           "coalesce(SALDOMA, 0) <> 0 or coalesce(SALDOWALWN, 0) <> 0 or "
                           "coalesce(SALDOWALMA, 0) <> 0) limit 1")
                .arg(boOfKonta),
            Numer))
        return refuse(QStringLiteral("Wskazane konto lub konto podrzędne posiada niezerowe salda w bilansie "
                                     "otwarcia.\r\nNie można skasować."));

    if (any(Db,
            QStringLiteral("select 1 from R00024QZ where %1 limit 1")
                .arg(numberMatch({QStringLiteral("KONTOWN"), QStringLiteral("KONTOMA")})),
            Numer))
        return refuse(QStringLiteral("Wskazane konto lub konto podrzędne występuje we wzorcu księgowań.\r\n"
                                     "Nie można usunąć."));

    // Assignments the user agrees to drop with the account.
    struct Assigned
    {
        const char* table;
        const char* column;
        const char* question;
    };
    const Assigned assigned[] = {
        {"R00002QZ", "NUMER",
         "Wskazane konto lub konto podrzędne jest przypisane do tabeli bilansu.\r\nUsunąć przypisania?"},
        {"R00023QZ", "KONTO",
         "Wskazane konto lub konto podrzędne jest przypisane do rachunku zysków i strat.\r\nUsunąć "
         "przypisania?"},
        {"R00010QZ", "NUMER",
         "Wskazane konto lub konto podrzędne jest przypisane do gupy kont.\r\nUsunąć przypisania?"},
    };
    // The statements are only collected here and run in the transaction below, so a refusal of a
    // later question leaves the assignments already agreed to untouched.
    QStringList deletes;
    for (const Assigned& a : assigned) {
        const QString where = numberMatch({QLatin1String(a.column)});
        if (!any(Db, QStringLiteral("select 1 from %1 where %2 limit 1").arg(QLatin1String(a.table), where),
                 Numer))
            continue;
        // Any answer but Yes gives up the whole deletion, not just this assignment.
        if (Tell(services::Finding::question(QStringLiteral("usun-powiazania"),
                                             QString::fromUtf8(a.question))) != services::Answer::Yes)
            return false;
        deletes << QStringLiteral("delete from %1 where %2").arg(QLatin1String(a.table), where);
    }
    services::Finding usun = services::Finding::question(
        QStringLiteral("usun-konto"), QStringLiteral("Czy chcesz usunąć konto nr ") + Numer +
                                          QStringLiteral(" wraz z wszystkimi jego subkontami?"));
    // No is the preset answer because a Yes here leads straight to the deletion.
    usun.defaultAnswer = services::Answer::No;
    if (Tell(usun) != services::Answer::Yes) return false;

    // Placed after the questions, so a refusal never calls finish. It outlives the try block, so
    // an error is shown before finish runs.
    Finish finish{Progress};
    try {
        // Balances, assignments and accounts go together: commit is reached only after the last
        // delete has succeeded.
        db::Transaction tr(Db);
        // The remaining opening balances are all zero: they go with their accounts.
        exec(Db, QStringLiteral("delete from R00004QZ where ") + boOfKonta, Numer);
        for (const QString& sql : deletes)
            exec(Db, sql, Numer);
        auto konta =
            query(Db, QStringLiteral("select ID, NUMER from R00013QZ where %1 order by NUMER").arg(kKonta));
        bindNumer(*konta, Numer);
        konta->open();
        start(Progress, konta->recordCount(), QString());
        // One statement is reused with a new ID for each account, which allows a progress step per
        // row where a single delete by range would give none.
        auto del = query(Db, QStringLiteral("delete from R00013QZ where ID = :ID"));
        for (konta->first(); !konta->eof(); konta->next()) {
            step(Progress, QStringLiteral("Sprawdzanie konta: ") +
                               konta->fieldByName(QStringLiteral("NUMER")).asString());
            del->paramByName(QStringLiteral("ID")).setAsInt(konta->fieldByName(QStringLiteral("ID")).asInt());
            del->execSql();
        }
        konta->close();
        tr.commit();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kConflict);
        return false;
    }
    return true;
}

QString NaprawaText(TNaprawaPlanKont Item)
{
    // There is no default branch, so a compiler can warn about a new enum value without a text;
    // the return below covers values outside the enum.
    switch (Item) {
    case TNaprawaPlanKont::TypDuze:
        return QStringLiteral("Zamiana typu na duże litery...");
    case TNaprawaPlanKont::RodzajDuze:
        return QStringLiteral("Zamiana rodzaju na duże litery...");
    case TNaprawaPlanKont::BlokadaVat:
        return QStringLiteral("Zamiana blokady i vat z FALSE na NIE (F->N)...");
    case TNaprawaPlanKont::IdParent:
        return QStringLiteral("Wpisywanie IDPARENT...");
    case TNaprawaPlanKont::WalutaPLN:
        return QStringLiteral("Zmiana waluty na PLN...");
    case TNaprawaPlanKont::Poziom:
        return QStringLiteral("Ustalanie poziomów kont...");
    }
    return QString();
}

// Reads the whole chart into memory first and then searches the hash, so the order of the rows
// does not matter. Returns the number of accounts whose parent was changed.
int WpiszIdParent(db::Database& Db)
{
    struct Konto
    {
        int id;
        int parent;
        QString numer;
    };
    QVector<Konto> konta;
    QHash<QString, int> byNumer;
    {
        // The block destroys this query before the write transaction opens.
        auto q = query(Db, QStringLiteral("select ID, IDPARENT, NUMER from R00013QZ"));
        q->open();
        konta.reserve(q->recordCount());
        for (q->first(); !q->eof(); q->next()) {
            const db::Field& parent = q->fieldByName(QStringLiteral("IDPARENT"));
            // A null parent is held as 0, which differs from the -1 of an account without an
            // ancestor, so such an account gets its -1 written.
            konta.push_back({int(q->fieldByName(QStringLiteral("ID")).asInt()),
                             parent.isNull() ? 0 : int(parent.asInt()),
                             q->fieldByName(QStringLiteral("NUMER")).asString()});
            // If a number occurs twice, the row read last supplies the ID, since insert replaces
            // the earlier value.
            byNumer.insert(konta.back().numer, konta.back().id);
        }
    }
    // The nearest ancestor: the longest number that, with "-", begins the number;
    // what parents processed before their sub-accounts leave behind.
    db::Transaction tr(Db);
    auto upd = query(Db, QStringLiteral("update R00013QZ set IDPARENT = :P where ID = :ID"));
    int changed = 0;
    for (const Konto& k : konta) {
        // -1 stands for no ancestor found, the same value FindParentKontoId gives for a missing
        // parent.
        int parent = -1;
        // For 201-1-5 the dashes are at 5 and 3, so 201-1 is tried first and 201 only if that is
        // missing. The walk ends at dash 0 as well as at -1, because lastIndexOf would take a
        // start of -1 as the last character and search the number again.
        for (int dash = int(k.numer.lastIndexOf(QLatin1Char('-'))); dash > 0;
             dash = int(k.numer.lastIndexOf(QLatin1Char('-'), dash - 1))) {
            const auto it = byNumer.constFind(k.numer.left(dash));
            if (it != byNumer.constEnd()) {
                parent = it.value();
                break;
            }
        }
        // Accounts that are already right are left alone, so a second run over an unchanged chart
        // writes nothing and returns 0.
        if (parent == k.parent) continue;
        upd->paramByName(QStringLiteral("P")).setAsInt(parent);
        upd->paramByName(QStringLiteral("ID")).setAsInt(k.id);
        upd->execSql();
        ++changed;
    }
    tr.commit();
    return changed;
}

// IdParent is written by SQL in a transaction of its own, after which the view is read again. The
// other repairs edit the rows of the open view and leave the writing to SaveCachedUpdates.
bool NaprawPlanKont(db::Dataset& View, TNaprawaPlanKont Item, const TPlanKontProgress& Progress)
{
    Finish finish{Progress};
    const QString text = NaprawaText(Item);
    if (Item == TNaprawaPlanKont::IdParent) {
        start(Progress, 1, text);
        // The database is reached through db::Table, so a view of another dataset type ends the
        // repair with false and no message.
        auto* table = dynamic_cast<db::Table*>(&View);
        if (!table || !table->database()) return false;
        try {
            WpiszIdParent(*table->database());
        } catch (const db::Error& e) {
            ShowErrorInfo(e, kConflict);
            return false;
        }
        step(Progress, text);
        // The updates went past the view, which would otherwise keep showing the old parents.
        View.refresh();
        View.first();
        return true;
    }
    if (!View.isActive()) return false;
    start(Progress, View.recordCount(), text);
    {
        // Keeps attached controls from following the cursor through every row. The block ends the
        // guard before the save.
        db::ControlsDisabled quiet(View);
        // Writes only a value that differs, so a row in order never enters edit mode. The state is
        // tested because the second field of a row, VAT after ZABLOKOWANE, may find the row
        // already being edited.
        const auto setIf = [&View](const char* name, const QString& value) {
            db::Field& f = View.fieldByName(QLatin1String(name));
            if (f.asString() == value) return;
            if (View.state() == db::Dataset::State::Browse) View.edit();
            f.setAsString(value);
        };
        for (View.first(); !View.eof(); View.next()) {
            const auto str = [&View](const char* name) {
                return View.fieldByName(QLatin1String(name)).asString();
            };
            switch (Item) {
            case TNaprawaPlanKont::TypDuze:
                setIf("TYP", str("TYP").toUpper());
                break;
            case TNaprawaPlanKont::RodzajDuze:
                setIf("RODZAJ", str("RODZAJ").toUpper());
                break;
            case TNaprawaPlanKont::BlokadaVat:
                // Only "F" or "f" is replaced; "T", "N" and an empty value stay.
                for (const char* name : {"ZABLOKOWANE", "VAT"})
                    if (str(name).toUpper() == QLatin1String("F")) setIf(name, QStringLiteral("N"));
                break;
            case TNaprawaPlanKont::WalutaPLN: {
                const QString w = str("WALUTA");
                // An empty currency and "PZL" in any case become "PLN"; a code such as "EUR" is
                // kept.
                if (w.isEmpty() || w.toUpper() == QLatin1String("PZL"))
                    setIf("WALUTA", QStringLiteral("PLN"));
                break;
            }
            case TNaprawaPlanKont::Poziom: {
                db::Field& poziom = View.fieldByName(QStringLiteral("POZIOM"));
                const int level = CountDashes(str("NUMER"));
                // The level of 201-1-5 is 2. Null is tested on its own so that a top-level
                // account, whose level is 0, also gets its value written.
                if (poziom.isNull() || poziom.asInt() != level) {
                    View.edit();
                    poziom.setAsInt(level);
                }
                break;
            }
            // Dealt with by the early return above; listed to keep the switch complete.
            case TNaprawaPlanKont::IdParent:
                break;
            }
            // Only a row that a repair put into edit mode has something to post.
            if (View.state() != db::Dataset::State::Browse) View.post();
            step(Progress, text);
        }
    }
    // The result is held back so that the cursor returns to the first row after a failed save too.
    const bool saved = SaveCachedUpdates({&View}, true, true);
    View.first();
    return saved;
}

QString DefaultRepairMenuCode()
{
    return QStringLiteral("KESTRAV");
}

QString RepairMenuCode()
{
    // The KODNAPRAWY parameter replaces the built-in code only if it passes isCode once trimmed.
    // Without the data module code stays empty, fails that test and gives the built-in one.
    QString code;
    if (DMG) GetParam(DMG->tblParams, QStringLiteral("KODNAPRAWY"), code);
    code = code.trimmed();
    return isCode(code) ? code : DefaultRepairMenuCode();
}

// Clears all three link columns in one statement, for the account and its sub-accounts, so none
// keeps half a link. An empty number touches nothing and gives 0.
int OdlaczKartoteke(db::Database& Db, const QString& Numer)
{
    if (Numer.isEmpty()) return 0;
    return exec(
        Db,
        QStringLiteral("update R00013QZ set IDKART = null, IDKARTPOZ = null, KARTOTEKA = null where ") +
            kKonta,
        Numer);
}

// The kind is tested in the statement itself, so an account of another kind stays unchanged and
// the result is false.
bool WylaczVatRozrachunkowe(db::Database& Db, int Id)
{
    auto q = query(Db, QStringLiteral("update R00013QZ set VAT = 'N' where ID = :ID and RODZAJ = 'R'"));
    q->paramByName(QStringLiteral("ID")).setAsInt(Id);
    return q->execSql() > 0;
}

// Checks the account, caches the new sub-account through the account rules, redirects balances,
// settlement items and postings in three caches, then writes all four datasets in one transaction.
// Before BeginKontoUpdate succeeds a plain return is enough; after it EndKontoUpdate has to run
// first.
bool PrzeniesDoAnalityki(db::Database& Db, db::Table& Counters, int Id, const TAskAnalityka& Ask,
                         const TPlanKontProgress& Progress)
{
    // The move adds an account and changes postings and opening balances, so all three rights are
    // required; having no user counts as having none.
    if (!ZoUser || !ZoUser->HasRight(Right::AddAccount, false) ||
        !ZoUser->HasRight(Right::ChangeOthersDocuments, false) ||
        !ZoUser->HasRight(Right::OpeningBalance, false)) {
        Tell(services::Finding::info(QStringLiteral("plan-kont-2"), QStringLiteral("Brak uprawnień.")));
        return false;
    }
    QString numer, zablokowane;
    {
        auto q = query(Db, QStringLiteral("select NUMER, ZABLOKOWANE from R00013QZ where ID = :ID"));
        q->paramByName(QStringLiteral("ID")).setAsInt(Id);
        q->open();
        if (q->isEmpty()) return false;
        numer = q->fieldByName(QStringLiteral("NUMER")).asString();
        zablokowane = q->fieldByName(QStringLiteral("ZABLOKOWANE")).asString();
    }
    // What is left for the new segment after its dash: 201-1 has 5 characters, so 20 - 5 - 1 = 14.
    // A number of 19 characters gives 0, as only the dash would still fit.
    const int room = kNumerMax - int(numer.size()) - 1;
    if (room <= 0) {
        Tell(services::Finding::info(
            QStringLiteral("plan-kont-3"),
            QStringLiteral("Nie można dopisać numeru analityki.\r\nNumer konta osiągnął maksymalną "
                           "długość.")));
        return false;
    }
    {
        // Sub-accounts are counted by IDPARENT here and not by number, so the check relies on that
        // column being filled, which is what WpiszIdParent does.
        auto q = query(Db, QStringLiteral("select count(*) from R00013QZ where IDPARENT = :ID"));
        q->paramByName(QStringLiteral("ID")).setAsInt(Id);
        if (q->firstColumnAsInt() != 0) {
            Tell(services::Finding::info(
                QStringLiteral("plan-kont-4"),
                QStringLiteral("Ta funkcja działa tylko na kontach które nie posiadają kont podrzędnych.")));
            return false;
        }
    }
    if (zablokowane != QLatin1String("T")) {
        Tell(services::Finding::info(
            QStringLiteral("plan-kont-5"),
            QStringLiteral("Do wykonania tej funkcji konto musi być zablokowane.\r\nWywołaj edycję "
                           "konta i zaznacz pole \"Zablokowane\".")));
        return false;
    }
    // The exact number is enough, as the account has passed the check for sub-accounts. The
    // question appears only when such a document exists.
    if (any(Db,
            QStringLiteral(
                "select 1 from R00032QZ Z join R00006QZ D on D.ID = Z.IDDOK where D.ZAKS = 'T' and "
                "(Z.KONTOWN = :NUMER or Z.KONTOMA = :NUMER) limit 1"),
            numer) &&
        Tell(services::Finding::question(
            QStringLiteral("przenies-zaksiegowane"),
            QStringLiteral("Istnieją zaksięgowane dokumenty na wskazanym koncie.\r\nCzy na pewno przenieść "
                           "dekrety?"))) != services::Answer::Yes)
        return false;

    QString analityka, nazwa;
    // room tells the callback how long the segment may be. Cancelling is still free of cleanup,
    // because no bracket is open yet.
    if (!Ask || !Ask(analityka, nazwa, room)) return false;

    // With 201 and segment 5 the number becomes 201-5. The fields left empty make SaveKonto take
    // kind, currency and VAT from the parent, and leave the new account unblocked although the
    // parent is blocked.
    TKontoRec rec;
    rec.NUMER = numer + QLatin1Char('-') + analityka;
    rec.NAZWA = nazwa;
    if (!BeginKontoUpdate(Db, Counters)) return false;
    QString msg;
    int code = 0;
    bool saved = false;
    try {
        // CheckParentData is false because the parent's postings, balance and settlement items are
        // exactly what is to be moved; with true they would make the rules refuse the sub-account.
        saved = SaveKonto(true, rec, false, msg, code, true);
    } catch (const db::Error& e) {
        EndKontoUpdate(false, false);
        ShowErrorInfo(e, kConflict);
        return false;
    }
    if (!saved || !msg.isEmpty()) {
        Tell(services::Finding::info(QStringLiteral("plan-kont-6"), msg));
        EndKontoUpdate(false, false);
        return false;
    }
    db::Table& konta = GetKontoTable();
    // SaveKonto may leave a range on NUMER, which could hide the new row from locate.
    konta.cancelRange();
    if (!konta.locate(QStringLiteral("NUMER"), rec.NUMER)) {
        Tell(services::Finding::info(QStringLiteral("plan-kont-7"),
                                     QStringLiteral("Założenie konta nie powiodło się.")));
        EndKontoUpdate(false, false);
        return false;
    }
    // Opening balances are linked by this ID, while settlement items and postings take the new
    // number.
    const int newId = int(konta.fieldByName(QStringLiteral("ID")).asInt());

    // The three tables' rows in caches of their own, applied with the new account.
    Finish finish{Progress};
    auto bo = query(Db, QStringLiteral("select * from R00004QZ where ID = :ID"));
    auto rozrach = query(Db, QStringLiteral("select * from R00020QZ where KONTO = :NUMER"));
    auto zapisy =
        query(Db, QStringLiteral("select * from R00032QZ where KONTOWN = :NUMER or KONTOMA = :NUMER"));
    try {
        bo->paramByName(QStringLiteral("ID")).setAsInt(Id);
        bindNumer(*rozrach, numer);
        bindNumer(*zapisy, numer);
        // The results must be editable and their edits held back until the transaction below; both
        // settings have to be made before open.
        for (db::Query* q : {bo.get(), rozrach.get(), zapisy.get()}) {
            q->setRequestLive(true);
            q->setCachedUpdates(true);
            q->open();
        }
        start(Progress, bo->recordCount() + rozrach->recordCount() + zapisy->recordCount(),
              QStringLiteral("Przygotowywanie danych..."));
        const QString text = QStringLiteral("Przygotowywanie danych...");
        for (bo->first(); !bo->eof(); bo->next()) {
            bo->edit();
            bo->fieldByName(QStringLiteral("ID")).setAsInt(newId);
            bo->post();
            step(Progress, text);
        }
        for (rozrach->first(); !rozrach->eof(); rozrach->next()) {
            rozrach->edit();
            rozrach->fieldByName(QStringLiteral("KONTO")).setAsString(rec.NUMER);
            rozrach->post();
            step(Progress, text);
        }
        for (zapisy->first(); !zapisy->eof(); zapisy->next()) {
            zapisy->edit();
            // A posting may name the account on either side or on both, so each side is compared
            // and a different account opposite it is kept.
            for (const char* side : {"KONTOWN", "KONTOMA"}) {
                db::Field& f = zapisy->fieldByName(QLatin1String(side));
                if (f.asString() == numer) f.setAsString(rec.NUMER);
            }
            zapisy->post();
            step(Progress, text);
        }
    } catch (const db::Error& e) {
        // The error may have come while the queries were being opened, so only those already open
        // have updates to cancel.
        for (db::Query* q : {bo.get(), rozrach.get(), zapisy.get()})
            if (q->isActive()) q->cancelUpdates();
        EndKontoUpdate(false, false);
        ShowErrorInfo(e, kConflict);
        return false;
    }
    bool moved = false;
    try {
        db::Transaction tx(Db);
        // The check shares the transaction with the write; made earlier, it would leave time for
        // another workstation to store the same number.
        RecheckNoweKonta();
        // The service table is listed first, ahead of the rows that refer to the new account.
        moved = SaveCachedUpdates({&konta, bo.get(), rozrach.get(), zapisy.get()}, true, true);
        // A failed save leaves the block without a commit, so no table keeps a part of the move.
        if (moved) tx.commit();
    } catch (const db::ValueTaken& e) {
        // The bracket covers only the service table, so these three caches have to be dropped
        // separately.
        for (db::Query* q : {bo.get(), rozrach.get(), zapisy.get()})
            q->cancelUpdates();
        EndKontoUpdate(false, false);
        Tell(services::Finding::info(QStringLiteral("plan-kont-8"), e.message()));
        return false;
    }
    // A failed write (shown) gives the edits up, with the record locks they hold.
    if (!moved)
        for (db::Query* q : {bo.get(), rozrach.get(), zapisy.get()})
            q->cancelUpdates();
    EndKontoUpdate(false, false); // the cache is empty now: written or given up
    return moved;
}
