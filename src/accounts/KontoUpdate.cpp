// The account rules service. The parent, the uniqueness test and the walk over
// sub-accounts read the service table (a range on its NUMER order plus a prefix
// filter), so that they see the rows cached earlier in the same bracket; the
// usage tests are single bound queries on the stored data.
#include "accounts/KontoUpdate.h"

#include "accounts/Powiazania.h"
#include "app/DataSetUtils.h"
#include "app/IdCounters.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <memory>

namespace {

// Checks accounts against the rules of the chart and writes them through one shared table with
// cached updates. A caller opens a bracket with BeginKontoUpdate, passes records to SaveKonto and
// ends with EndKontoUpdate, which stores or drops the cached rows together. The state is a single
// static object, so there is one bracket at a time. FindParentKontoId and HasOtherWaluta move that
// table's range and cursor, and SaveKonto relies on where they leave it; the usage tests run
// separate queries and do not disturb it.
const QString kPLN = QStringLiteral("PLN");
// Equal to kMaxKontoNumer in KartotekaAnalityka.h; the two have to change together.
constexpr int kNumerMax = 20;
constexpr int kNazwaMax = 50;
constexpr int kKontaCounter = 11; // id counter kind of R00013QZ

// The service's state: one for the program, made on first use.
struct KontoService
{
    KontoService()
    {
        table.setName(QStringLiteral("tblKontoUpdate"));
        table.setTableName(QStringLiteral("R00013QZ"));
        // Where the usage tests ask before any bracket: the year location.
        table.setDatabaseName(QStringLiteral("dbFirmRok"));
        table.setSessionName(QStringLiteral("ssnFirmRok"));
        // The order on NUMER is needed by setRange and also puts an account ahead of its
        // sub-accounts, on which SaveKonto depends.
        table.setIndexFieldNames(QStringLiteral("NUMER"));
        // The handler keeps a pointer to this object, which is fine only because the object is a
        // static that is not copied or moved.
        table.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
            if (!restricted) return;
            const QString numer = ds.fieldByName(QStringLiteral("NUMER")).asString();
            accept = numer == base || (withSub && numer.startsWith(QString(base + QLatin1Char('-'))));
        };
        table.setFiltered(true);
    }

    db::Table table;
    // Borrowed from the caller of BeginKontoUpdate, so that table must outlive the bracket. Null
    // while no bracket has been opened or after one has ended.
    db::Table* counters = nullptr;
    bool restricted = false; // off: the whole chart
    QString base;            // the number the table is restricted to
    bool withSub = false;    // and its sub-accounts
    // The accounts this bracket adds (number, id): asked again when it is applied.
    QList<QPair<QString, qint64>> added;
};

KontoService& service()
{
    static KontoService s;
    return s;
}

bool isBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// Restricts the service table to Numer (and its sub-accounts). Byte-wise, every
// number that begins with Numer + "-" lies between Numer and Numer + "."; the
// filter drops the few others of that stretch.
void restrict(const QString& numer, bool withSub)
{
    KontoService& s = service();
    // The filter's fields are set before the range, so that rows of the new range are judged by
    // the new number.
    s.restricted = true;
    s.base = numer;
    s.withSub = withSub;
    // For "201" the range runs from "201" to "201.". "201-1" lies inside because "-" sorts before
    // ".", and "2010" outside because digits sort after it. "201+1" lies inside as well and is
    // left to the filter.
    s.table.setRange(numer, withSub ? QString(numer + QLatin1Char('.')) : numer);
}

QString field(const char* name)
{
    // Reads the row the shared table stands on, so the result changes with each restrict or cursor
    // move.
    return service().table.fieldByName(QString::fromLatin1(name)).asString();
}

// The linked kinds' captions, but every user dictionary (7 and up) spelled out in full.
QString kartotekaName(int idKart)
{
    // An account without a link gets an empty caption.
    if (idKart == 0) return QString();
    if (idKart >= 1 && idKart <= 6) return PowiazanieCaption(idKart);
    return QStringLiteral("KARTOTEKA DODATKOWA");
}

QString message(int code)
{
    // The texts carry %1 for the account number, except code 1, where there is no number to show.
    // The caller fills it in; an unlisted code gives an empty text.
    switch (code) {
    case 1:
        return QStringLiteral("Brak numeru konta.");
    case 2:
        return QStringLiteral("Pierwszy i ostatni znak numeru konta \"%1\" musi by inny niż \"-\".");
    case 3:
        return QStringLiteral("Konto o numerze %1 już istnieje!");
    case 4:
        return QStringLiteral("Nie znaleziono konta nadrzędnego dla konta %1!");
    case 5:
        return QStringLiteral("Rodzaj konta %1 nie jest zgodny z rodzajem konta nadrzędnego.");
    case 6:
        return QStringLiteral("Konto %1 musi być oznaczone jako konto VAT.");
    case 7:
        return QStringLiteral("Waluta konta %1 musi być zgodna z kontem nadrzędnym.");
    case 8:
        return QStringLiteral("Nie można stworzyć konta numerze %1. Istnieją dekrety na koncie nadrzędnym.");
    case 9:
        return QStringLiteral("Konto o numerze %1 może zostać stworzone tylko jako pozycja kartoteki.");
    case 10:
        return QStringLiteral(
            "Nie można zmienić waluty konta %1. W kontach podrzędnych występuje inna waluta.");
    case 11:
        return QStringLiteral(
            "Nie można zmienić waluty konta %1. Istnieją zapisy w walucie na tym koncie lub "
            "kontach podrzędnych.");
    case 12:
        return QStringLiteral(
            "Nie można zmienić waluty konta %1. Istnieją rozrachunki w walucie na tym koncie "
            "lub kontach podrzędnych.");
    case 13:
        return QStringLiteral("Nie można zmienić waluty konta %1. Istnieje bilans otwarcia w walucie na tym "
                              "koncie lub kontach podrzędnych.");
    case 14:
        return QStringLiteral("Nie można zmienić rodzaju konta %1. Istnieją rozrachunki na tym koncie lub na "
                              "kontach podrzędnych.");
    case 15:
        return QStringLiteral(
            "Nie można zmienić rodzaju konta %1. To konto (lub podrzędne) jest przypisane do "
            "tabeli bilansu.");
    case 16:
        return QStringLiteral(
            "Nie można zmienić rodzaju konta %1. To konto (lub podrzędne) jest przypisane do "
            "rachunku zysków i strat.");
    case 17:
        return QStringLiteral(
            "Nie można zmienić typu konta %1 na dwusaldowe. Istnieją zapisy, rozrachunki lub "
            "bilans otwarcia!");
    case 18:
        return QStringLiteral("Nie można stworzyć konta o numerze %1. Istnieje bilans otwarcia na koncie "
                              "nadrzędnym.");
    case 19:
        return QStringLiteral(
            "Nie można stworzyć konta o numerze %1. Istnieją rozrachunki na koncie nadrzędnym.");
    case kKontoNieIstnieje:
        return QStringLiteral("Konto o numerze %1 nie istnieje!");
    default:
        return QString();
    }
}

bool refuse(int code, const QString& numer, QString& msg, int& outCode)
{
    outCode = code;
    // Code 1 skips arg, since Qt prints a warning when the text has no placeholder. The constant
    // false lets callers refuse and leave in one statement.
    msg = code == 1 ? message(code) : message(code).arg(numer);
    return false;
}

// ---- usage tests ---------------------------------------------------------------------

// Whether the statement finds a row; :NUMER, and with sub-accounts :OD and :DO
// (the stretch of numbers that begin with NUMER + "-": no pattern characters,
// so nothing in a number can widen the match).
bool anyRow(const QString& sql, const QString& numer)
{
    KontoService& s = service();
    db::Query q;
    q.setDatabaseName(s.table.databaseName());
    q.setSessionName(s.table.sessionName());
    q.setSql(sql);
    q.paramByName(QStringLiteral("NUMER")).setAsString(numer);
    // The two bounds exist only in statements built with sub-accounts, hence the lookup that may
    // find nothing. For "201" they are "201-" and "201.", which take in "201-1" and "201-1-2" but
    // not "2010".
    if (db::Param* p = q.findParam(QStringLiteral("OD"))) p->setAsString(numer + QLatin1Char('-'));
    if (db::Param* p = q.findParam(QStringLiteral("DO"))) p->setAsString(numer + QLatin1Char('.'));
    // The statements select the constant 1, so a non-zero result means that a row was found.
    return q.firstColumnAsInt() != 0;
}

// "(C = :NUMER or C >= :OD and C < :DO)" for each column.
QString numberMatch(const QStringList& columns, bool withSub)
{
    QStringList parts;
    for (const QString& c : columns) {
        parts << c + QStringLiteral(" = :NUMER");
        if (withSub) parts << QStringLiteral("(%1 >= :OD and %1 < :DO)").arg(c);
    }
    // The outer brackets are needed because callers append an "and" condition, which would
    // otherwise bind to the last alternative alone. For KONTO with sub-accounts the result is
    // "(KONTO = :NUMER or (KONTO >= :OD and KONTO < :DO))".
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

bool isAssigned(const QString& table, const QString& numer)
{
    // These tables refer to accounts by ID, so the join is what makes a match by number, and thus
    // by sub-account, possible.
    return anyRow(QStringLiteral("select 1 from %1 A join R00013QZ K on K.ID = A.IDKONTO where %2 limit 1")
                      .arg(table, numberMatch({QStringLiteral("K.NUMER")}, true)),
                  numer);
}

// ---- writing -------------------------------------------------------------------------

void writeFields(db::Table& t, const TKontoRec& rec)
{
    // Sets only the fields shared by a new and an edited account. ID, IDPARENT, NUMER and POZIOM
    // are set by SaveKonto on insert and stay unchanged on edit.
    t.fieldByName(QStringLiteral("NAZWA")).setAsString(rec.NAZWA);
    t.fieldByName(QStringLiteral("RODZAJ")).setAsString(rec.RODZAJ);
    t.fieldByName(QStringLiteral("TYP")).setAsString(rec.TYP);
    t.fieldByName(QStringLiteral("ZABLOKOWANE")).setAsString(rec.ZABLOKOWANE);
    t.fieldByName(QStringLiteral("WALUTA")).setAsString(rec.WALUTA);
    t.fieldByName(QStringLiteral("VAT")).setAsString(rec.VAT);
    db::Field& idKart = t.fieldByName(QStringLiteral("IDKART"));
    db::Field& idKartPoz = t.fieldByName(QStringLiteral("IDKARTPOZ"));
    // The two link columns are set or cleared together, so no entry ID remains without its kind.
    if (rec.IDKART != 0) {
        idKart.setAsInt(rec.IDKART);
        idKartPoz.setAsInt(rec.IDKARTPOZ);
    } else {
        idKart.clear();
        idKartPoz.clear();
    }
    t.fieldByName(QStringLiteral("KARTOTEKA")).setAsString(kartotekaName(rec.IDKART));
}

// An edit or insert that does not reach the cache is given up.
void postOrCancel(db::Table& t)
{
    try {
        t.post();
    } catch (...) {
        // Takes the shared table out of its edit or insert state before the error goes on, since
        // later calls use the same table.
        t.cancel();
        throw;
    }
}

} // namespace

bool BeginKontoUpdate(db::Database& Database, db::Table& Counters)
{
    KontoService& s = service();
    try {
        // The table is closed before it is pointed at another database. Dropping the old
        // restriction and range makes the new bracket start on the whole chart.
        s.table.close();
        s.table.setDatabaseName(Database.name());
        s.table.setSessionName(Database.sessionName());
        s.restricted = false;
        s.table.cancelRange();
        // Switched on before the table opens, so posts stay in the cache until EndKontoUpdate.
        s.table.setCachedUpdates(true);
        s.table.open();
    } catch (const db::Error&) {
        return false;
    }
    // Kept only once the table has opened; a failed start returns before this.
    s.counters = &Counters;
    s.added.clear();
    return true;
}

bool EndKontoUpdate(bool Apply, bool Ask)
{
    KontoService& s = service();
    // Without an open bracket there is nothing to apply or drop.
    if (!s.table.isActive()) return false;
    bool done = false;
    if (Apply) {
        db::Database* database = s.table.database();
        if (!database) throw db::Error(QStringLiteral("Plan kont bez bazy danych"));
        try {
            db::Transaction tx(*database);
            // SaveKonto looked for the number earlier, outside this transaction, and another
            // workstation may have taken it since. Asking again in the transaction that writes
            // closes that gap.
            RecheckNoweKonta();
            done = SaveCachedUpdates({&s.table}, true, Ask);
            // When the save reports false nothing is committed, and the bracket stays open with
            // done false.
            if (done) tx.commit();
        } catch (const db::ValueTaken&) {
            // Nothing of the bracket is written; the bracket stays open, empty.
            s.table.cancelUpdates();
            s.added.clear();
            throw;
        }
    } else {
        done = SaveCachedUpdates({&s.table}, false, Ask);
    }
    // Only a completed save or discard ends the bracket. Otherwise the table, the counters and the
    // list of additions remain, so the caller can continue or call again.
    if (done) {
        s.table.close();
        s.counters = nullptr;
        s.added.clear();
    }
    return done;
}

void RecheckNoweKonta()
{
    KontoService& s = service();
    db::Database* database = s.table.database();
    if (!database) return;
    // Only accounts added in this bracket are asked about; an edit does not change NUMER and so
    // cannot take another account's number.
    for (const auto& [numer, id] : s.added) {
        db::UniqueValue u;
        u.table = QStringLiteral("R00013QZ");
        u.field = QStringLiteral("NUMER");
        u.value = numer;
        u.key = id;
        // The same text as SaveKonto's refusal 3, so the user reads one message whether the clash
        // shows up early or on applying.
        u.refusal = message(3).arg(numer);
        (void)db::claimUnique(*database, u);
    }
}

db::Table& GetKontoTable()
{
    // Hands out the shared table itself: a cursor or range moved by the caller is moved for the
    // functions here too.
    return service().table;
}

int CountDashes(const QString& Numer)
{
    // The depth of a number: 0 for "201", 2 for "201-1-2". SaveKonto stores it as POZIOM and uses
    // it to pick out direct sub-accounts.
    return int(Numer.count(QLatin1Char('-')));
}

int FindParentKontoId(const QString& Numer)
{
    // "201-1-2" is cut to "201-1". Numer must contain a "-": without one lastIndexOf gives -1,
    // left(-1) returns the whole text, and the account would be found as its own parent. SaveKonto
    // calls this only after finding a dash.
    restrict(Numer.left(Numer.lastIndexOf(QLatin1Char('-'))), false);
    db::Table& t = service().table;
    if (t.isEmpty()) return -1;
    // Leaves the shared table on the parent's row, from which SaveKonto then reads the kind, VAT
    // flag and currency.
    t.first();
    return t.fieldByName(QStringLiteral("ID")).asInt();
}

bool HasOtherWaluta(const QString& Numer, const QString& Waluta)
{
    // A number of 19 or 20 characters leaves no room for "-" and a segment.
    restrict(Numer, Numer.size() < kNumerMax - 1);
    db::Table& t = service().table;
    for (t.first(); !t.eof(); t.next()) {
        const QString w = field("WALUTA");
        // PLN is accepted beside any currency. Asked for "EUR", rows in PLN and EUR give false,
        // and one in USD gives true. The account's own stored row is tested along with its
        // sub-accounts.
        if (w != kPLN && w != Waluta) return true;
    }
    return false;
}

bool IsKontoInZapisy(bool WithSub, bool WalutaOnly, const QString& Numer)
{
    // An entry counts when the account stands on either side, KONTOWN or KONTOMA; with WalutaOnly
    // it must also have a non-zero currency amount.
    return anyRow(QStringLiteral("select 1 from R00032QZ where %1%2 limit 1")
                      .arg(numberMatch({QStringLiteral("KONTOWN"), QStringLiteral("KONTOMA")}, WithSub),
                           WalutaOnly ? QStringLiteral(" and KWOTAWAL <> 0") : QString()),
                  Numer);
}

bool IsKontoInRozrach(bool WithSub, bool WalutaOnly, const QString& Numer)
{
    return anyRow(QStringLiteral("select 1 from R00020QZ where %1%2 limit 1")
                      .arg(numberMatch({QStringLiteral("KONTO")}, WithSub),
                           WalutaOnly ? QStringLiteral(" and KWOTAWAL <> 0") : QString()),
                  Numer);
}

bool IsKontoInBO(bool WithSub, bool WalutaOnly, const QString& Numer)
{
    // A row of R00004QZ has the same ID as its account, so the join goes ID to ID to reach the
    // number. For WalutaOnly either of the two currency balances is enough.
    return anyRow(
        QStringLiteral("select 1 from R00004QZ B join R00013QZ K on K.ID = B.ID where %1%2 limit 1")
            .arg(numberMatch({QStringLiteral("K.NUMER")}, WithSub),
                 WalutaOnly ? QStringLiteral(" and (B.SALDOWALWN <> 0 or B.SALDOWALMA <> 0)") : QString()),
        Numer);
}

bool IsKontoInBilansTab(const QString& Numer)
{
    return isAssigned(QStringLiteral("R00002QZ"), Numer);
}

bool IsKontoInRachunekWyn(const QString& Numer)
{
    return isAssigned(QStringLiteral("R00023QZ"), Numer);
}

bool SaveKonto(bool IsNew, TKontoRec& Rec, bool CheckParentData, QString& Msg, int& Code, bool Ask)
{
    KontoService& s = service();
    db::Table& t = s.table;
    // A call outside a bracket is a programming mistake and throws; the rule violations below come
    // back as a code and a message.
    if (!t.isActive()) throw db::Error(QStringLiteral("Zapis konta poza BeginKontoUpdate"));

    if (Rec.NUMER.isEmpty()) return refuse(1, Rec.NUMER, Msg, Code);
    // Changes the caller's record too. The cut comes before the dash test, so a number whose
    // twentieth character is "-" is refused with code 2 once it has been shortened to that length.
    Rec.NUMER = Rec.NUMER.toUpper().left(kNumerMax);
    const QString numer = Rec.NUMER;
    if (numer.startsWith(QLatin1Char('-')) || numer.endsWith(QLatin1Char('-')))
        return refuse(2, numer, Msg, Code);

    // Searches the cached table, so an account added earlier in this bracket already counts as
    // existing.
    restrict(numer, false);
    const bool exists = !t.isEmpty();
    if (IsNew && exists) return refuse(3, numer, Msg, Code);
    // An edit changes the account of that number; there is none to change.
    if (!IsNew && !exists) return refuse(kKontoNieIstnieje, numer, Msg, Code);
    // Must be read now, because the parent search below moves the table. For a new account they
    // stay empty.
    QString oldWaluta, oldRodzaj, oldVat, oldTyp;
    if (exists) {
        t.first();
        oldWaluta = field("WALUTA");
        oldRodzaj = field("RODZAJ");
        oldVat = field("VAT");
        oldTyp = field("TYP");
    }

    const int dash = numer.lastIndexOf(QLatin1Char('-'));
    int parentId = -1;
    QString parentNumer;
    // From here on parentId -1 means a top-level account, since a number with a dash and no parent
    // has been refused.
    if (dash >= 0) {
        parentNumer = numer.left(dash);
        parentId = FindParentKontoId(numer);
        if (parentId == -1) return refuse(4, numer, Msg, Code);
    }

    if (parentId == -1) {
        Rec.NAZWA = Rec.NAZWA.trimmed().left(kNazwaMax);
        if (isBlank(Rec.RODZAJ)) Rec.RODZAJ = QStringLiteral("B");
        if (isBlank(Rec.TYP)) Rec.TYP = QStringLiteral("J");
        if (isBlank(Rec.ZABLOKOWANE)) Rec.ZABLOKOWANE = QStringLiteral("N");
        if (isBlank(Rec.WALUTA)) Rec.WALUTA = kPLN;
        if (isBlank(Rec.VAT)) Rec.VAT = QStringLiteral("N");
    } else {
        // The table stands on the parent.
        const QString parentRodzaj = field("RODZAJ");
        const QString parentVat = field("VAT");
        const QString parentWaluta = field("WALUTA");

        if (isBlank(Rec.RODZAJ)) Rec.RODZAJ = parentRodzaj;
        if (Rec.RODZAJ != parentRodzaj) {
            // Any answer but No corrects the record and goes on. With Ask false no question is put
            // and the mismatch is refused at once; the VAT and currency rules below work the same
            // way.
            if (Ask && Tell(services::Finding::question(
                           QStringLiteral("rodzaj-jak-nadrzedne"),
                           QStringLiteral("Rodzaj konta %1 (%2) musi być taki jak w koncie nadrzędnym.\r\n"
                                          "Czy zmienić rodzaj na prawidłowy?")
                               .arg(numer, Rec.NAZWA))) != services::Answer::No)
                Rec.RODZAJ = parentRodzaj;
            else
                return refuse(5, numer, Msg, Code);
        }

        if (Rec.RODZAJ == QLatin1String("R") && parentVat == QLatin1String("T")) {
            // A settlement account carries no VAT flag, whatever a damaged parent says.
            Rec.VAT = QStringLiteral("N");
        } else {
            // The demand runs one way: under a parent marked "T" the account must be "T" too,
            // while under one marked "N" it may be either.
            if (isBlank(Rec.VAT)) Rec.VAT = parentVat;
            if (parentVat == QLatin1String("T") && Rec.VAT != parentVat) {
                if (Ask && Tell(services::Finding::question(
                               QStringLiteral("vat-jak-nadrzedne"),
                               QStringLiteral("Konto %1 (%2) musi być oznaczone jako konto VAT.\r\n"
                                              "Czy zaznaczyć?")
                                   .arg(numer, Rec.NAZWA))) != services::Answer::No)
                    Rec.VAT = QStringLiteral("T");
                else
                    return refuse(6, numer, Msg, Code);
            }
        }

        if (isBlank(Rec.WALUTA)) Rec.WALUTA = parentWaluta;
        const QString parentWalutaUpper = parentWaluta.toUpper();
        // A parent in PLN accepts sub-accounts in any currency, one in another currency only its
        // own. Under "PLN" a record in "USD" passes; under "EUR" it leads to the question or to
        // refusal 7.
        if (parentWalutaUpper != kPLN && Rec.WALUTA != parentWalutaUpper) {
            if (Ask && Tell(services::Finding::question(
                           QStringLiteral("waluta-jak-nadrzedne"),
                           QStringLiteral("Waluta konta %1 (%2) musi być taka jak w koncie nadrzędnym.\r\n"
                                          "Czy zmienić walutę konta na \"%3\" ?")
                               .arg(numer, Rec.NAZWA, parentWalutaUpper))) != services::Answer::No)
                Rec.WALUTA = parentWalutaUpper;
            else
                return refuse(7, numer, Msg, Code);
        }
    }
    // Reached by sub-accounts too: these two fields are not inherited from the parent but get the
    // fixed defaults "J" and "N".
    if (isBlank(Rec.TYP)) Rec.TYP = QStringLiteral("J");
    if (isBlank(Rec.ZABLOKOWANE)) Rec.ZABLOKOWANE = QStringLiteral("N");

    if (IsNew && parentId != -1) {
        // Entries, an opening balance or settlements on the parent's own number rule out a first
        // sub-account. The tests leave out existing sub-accounts, whose data is no obstacle to a
        // new sibling.
        if (CheckParentData) {
            if (IsKontoInZapisy(false, false, parentNumer)) return refuse(8, numer, Msg, Code);
            if (IsKontoInBO(false, false, parentNumer)) return refuse(18, numer, Msg, Code);
            if (IsKontoInRozrach(false, false, parentNumer)) return refuse(19, numer, Msg, Code);
        }
        // The sub-accounts of one parent are all unlinked or all of one dictionary.
        restrict(parentNumer, true);
        const int level = CountDashes(parentNumer) + 1;
        for (t.first(); !t.eof(); t.next()) {
            // Skips the parent itself and deeper levels. Under "201" the level is 1: "201-1" is
            // compared, "201" and "201-1-2" are not.
            if (CountDashes(field("NUMER")) != level) continue;
            if (t.fieldByName(QStringLiteral("IDKART")).asInt() != Rec.IDKART)
                return refuse(9, numer, Msg, Code);
            // One direct sub-account stands for the rest, as this same test was applied when they
            // were added.
            break;
        }
    }

    // Called for its effect on the table as well: it leaves the range on this account and its
    // sub-accounts, as the writing below expects. No call that moves the range may be placed
    // between here and there.
    const bool otherWaluta = HasOtherWaluta(numer, Rec.WALUTA);
    if (!IsNew) {
        // Moving from PLN to EUR is refused when a sub-account is kept in USD; sub-accounts in PLN
        // or EUR do not prevent it. The account's own row is still in PLN here and so cannot
        // trigger this.
        if (oldWaluta == kPLN && Rec.WALUTA != kPLN && otherWaluta) return refuse(10, numer, Msg, Code);
        // Going back to PLN is refused while currency amounts exist on the account or below it;
        // the three codes tell the user where they are.
        if (oldWaluta != kPLN && Rec.WALUTA == kPLN) {
            if (IsKontoInZapisy(true, true, numer)) return refuse(11, numer, Msg, Code);
            if (IsKontoInRozrach(true, true, numer)) return refuse(12, numer, Msg, Code);
            if (IsKontoInBO(true, true, numer)) return refuse(13, numer, Msg, Code);
        }
        // Kinds B and R count as one for the balance table, so a change between them keeps an
        // assignment and only leaving the pair is refused.
        const auto bilansowy = [](const QString& r) {
            return r == QLatin1String("B") || r == QLatin1String("R");
        };
        if (oldRodzaj == QLatin1String("R") && Rec.RODZAJ != QLatin1String("R") &&
            IsKontoInRozrach(true, false, numer))
            return refuse(14, numer, Msg, Code);
        if (bilansowy(oldRodzaj) && !bilansowy(Rec.RODZAJ) && IsKontoInBilansTab(numer))
            return refuse(15, numer, Msg, Code);
        if (oldRodzaj == QLatin1String("W") && Rec.RODZAJ != QLatin1String("W") &&
            IsKontoInRachunekWyn(numer))
            return refuse(16, numer, Msg, Code);
    }
    // Runs for new accounts as well: oldTyp is then empty and differs from "D". Only the account's
    // own number is looked up, not its sub-accounts.
    if (Rec.TYP == QLatin1String("D") && Rec.TYP != oldTyp &&
        (IsKontoInZapisy(false, false, numer) || IsKontoInRozrach(false, false, numer) ||
         IsKontoInBO(false, false, numer)))
        return refuse(17, numer, Msg, Code);

    // The table holds the account and its sub-accounts, the account first.
    if (IsNew) {
        if (!s.counters) throw db::Error(QStringLiteral("Zapis konta bez tabeli liczników"));
        // A counters table without a database of its own falls back to the chart's.
        db::Database* counterDb = s.counters->database() ? s.counters->database() : t.database();
        // Drawn after the last rule has passed, so a refused record uses up no ID.
        const qint64 id =
            NextStoredNumber(*counterDb, s.counters->tableName(), kKontaCounter, kIdCounterField);
        t.append();
        t.fieldByName(QStringLiteral("ID")).setAsInt(id);
        // A top-level account stores -1 here.
        t.fieldByName(QStringLiteral("IDPARENT")).setAsInt(parentId);
        t.fieldByName(QStringLiteral("NUMER")).setAsString(numer);
        t.fieldByName(QStringLiteral("POZIOM")).setAsInt(CountDashes(numer));
    } else {
        t.first();
        t.edit();
    }
    // Gives the ID back to the caller, for a new account the one just drawn.
    Rec.ID = t.fieldByName(QStringLiteral("ID")).asInt();
    writeFields(t, Rec);
    postOrCancel(t);
    // Noted only after the post succeeded, so RecheckNoweKonta asks about rows that are really in
    // the cache.
    if (IsNew) s.added.append({numer, Rec.ID});

    if (!IsNew) {
        const bool rodzajChanged = Rec.RODZAJ != oldRodzaj;
        const bool walutaChanged = Rec.WALUTA != oldWaluta;
        // Only switching the flag on is passed down; switching it off leaves sub-accounts as they
        // are.
        const bool vatSet = Rec.VAT != oldVat && Rec.VAT == QLatin1String("T");
        if (rodzajChanged || walutaChanged || vatSet) {
            // Back to "PLN" or a flag cleared stays with the account alone.
            t.first();
            // The first row is the account just written, so the loop starts at the next and covers
            // sub-accounts at every depth. NUMER is not changed, so posting does not reorder the
            // rows being walked.
            for (t.next(); !t.eof(); t.next()) {
                t.edit();
                t.fieldByName(QStringLiteral("RODZAJ")).setAsString(Rec.RODZAJ);
                if (vatSet) t.fieldByName(QStringLiteral("VAT")).setAsString(QStringLiteral("T"));
                // A change from PLN to EUR sets EUR on all sub-accounts; those in a third currency
                // were ruled out by refusal 10.
                if (walutaChanged && Rec.WALUTA != kPLN)
                    t.fieldByName(QStringLiteral("WALUTA")).setAsString(Rec.WALUTA);
                postOrCancel(t);
            }
        }
    }
    // True means the record is in the cache; it reaches the database only when EndKontoUpdate
    // applies the bracket.
    return true;
}
