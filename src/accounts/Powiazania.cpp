// Links of sub-accounts to dictionary entries; see Powiazania.h.
#include "accounts/Powiazania.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <memory>

namespace {

// Opens the connection on first use and returns a query with its text set but not yet run; the
// caller binds the parameters and then calls open or execSql.
std::unique_ptr<db::Query> query(db::Database& Db, const QString& sql)
{
    if (!Db.isOpen()) Db.open();
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(Db.name());
    q->setSql(sql);
    return q;
}

// A null table marks an unknown kind, which PozycjeKartoteki answers with an empty list. nameField
// is both the text matched against account names and the sort key.
struct KindDef
{
    const char* table;
    const char* nameField;
    // The order here is the order of the values in TPozycjaKartoteki::Pola.
    QList<const char*> shown; // after NUMER
    // Chooses the Global database instead of the year's one; only kind 3 sets it.
    bool global = false;
};

KindDef kindDef(int kind)
{
    switch (kind) {
    case 1:
        return {"R00015QZ", "NAZWAPELNA", {"NAZWASKROCONA"}};
    case 2:
        return {"R00018QZ", "NAZWISKO", {"NAZWISKO", "IMIEPIERWSZE", "IMIEDRUGIE"}};
    case 3:
        return {"D00008QZ", "NAZWISKO", {"NAZWISKO", "IMIEPIERWSZE", "IMIEDRUGIE"}, true};
    case 4:
        return {"R00025QZ", "OKRESLENIE", {"OKRESLENIE"}};
    case 5:
        return {"R00029QZ", "NAZWA", {"NAZWA", "ODDZIAL"}};
    case 6:
        return {"R00001QZ", "NRRACHUNKU", {"NRRACHUNKU"}};
    case 7:
        return {"R00012QZ", "NAZWAPOZYCJI", {"NAZWAPOZYCJI"}};
    default:
        return {nullptr, nullptr, {}};
    }
}

bool isKeptLetter(QChar c)
{
    static const QString kPolish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           kPolish.contains(c);
}

} // namespace

// ZapiszPowiazania stores this text in KARTOTEKA, so rewording a caption leaves the old wording on
// accounts already linked.
QString PowiazanieCaption(int Kind)
{
    switch (Kind) {
    case 1:
        return QStringLiteral("KONTRAHENCI");
    case 2:
        return QStringLiteral("PRACOWNICY");
    case 3:
        return QStringLiteral("UDZIAŁOWCY");
    case 4:
        return QStringLiteral("ŚRODKI TRWAŁE");
    case 5:
        return QStringLiteral("URZĘDY");
    case 6:
        return QStringLiteral("RACHUNKI BANKOWE");
    case 7:
        return QStringLiteral("DODATKOWA");
    default:
        return {};
    }
}

// Reduces a name to upper-case letters and digits so that spacing and punctuation don't affect
// matching: "Żak, Jan-2" becomes "ŻAKJAN2". Letters outside ASCII and the Polish set are dropped,
// so "Müller" becomes "MLLER".
QString NormalizeNazwa(const QString& Nazwa)
{
    QString kept;
    for (const QChar c : Nazwa) {
        if (isKeptLetter(c)) kept += c;
    }
    return kept.toUpper();
}

// Returns only accounts with neither IDKART nor IDKARTPOZ set, so those already linked by
// ZapiszPowiazania don't come back.
QList<TPowiazanieKonto> KontaDoPowiazania(db::Database& Rok, int IdParent, const QString& NumerParent)
{
    auto q =
        query(Rok, QStringLiteral("select ID, IDPARENT, NUMER, NAZWA, WALUTA, RODZAJ, TYP, ZABLOKOWANE, VAT "
                                  "from R00013QZ where IDPARENT = :IDPARENT and substr(NUMER, 1, :LEN) = "
                                  ":PREFIX and IDKART is null and IDKARTPOZ is null order by NUMER"));
    // The hyphen belongs to the prefix: for parent "201" the first 4 characters must be "201-",
    // which "201-5" passes and "2010-5" does not. LEN must stay equal to the prefix length or
    // nothing matches.
    const QString prefix = NumerParent + QLatin1Char('-');
    q->paramByName(QStringLiteral("IDPARENT")).setValue(IdParent);
    q->paramByName(QStringLiteral("LEN")).setValue(int(prefix.size()));
    q->paramByName(QStringLiteral("PREFIX")).setValue(prefix);
    q->open();
    QList<TPowiazanieKonto> konta;
    for (q->first(); !q->eof(); q->next()) {
        TPowiazanieKonto k;
        k.Id = q->field(0).asInt();
        k.IdParent = q->field(1).asInt();
        k.Numer = q->field(2).asString();
        k.Nazwa = q->field(3).asString();
        k.Waluta = q->field(4).asString();
        k.Rodzaj = q->field(5).asString();
        k.Typ = q->field(6).asString();
        k.Zablokowane = q->field(7).asString();
        k.Vat = q->field(8).asString();
        konta << k;
    }
    q->close();
    return konta;
}

QList<TPozycjaKartoteki> PozycjeKartoteki(db::Database& Rok, db::Database& Global, int Kind, int InnaKartId)
{
    const KindDef def = kindDef(Kind);
    if (!def.table) return {};
    // Table and field names come from the fixed list above, never from the user.
    QString sql = QStringLiteral("select ID, NUMER, %1").arg(QLatin1String(def.nameField));
    // The empty literal holds the NIP column's place for other kinds, so the shown fields start at
    // index 4 whatever the kind.
    sql += Kind == 1 ? QStringLiteral(", NIP") : QStringLiteral(", ''");
    for (const char* f : def.shown)
        sql += QStringLiteral(", ") + QLatin1String(f);
    sql += QStringLiteral(" from ") + QLatin1String(def.table);
    if (Kind == 7) sql += QStringLiteral(" where IDINNEKART = :IDINNEKART");
    // ID settles the order of equal names, and NajlepszaPozycja keeps the earlier of two equal
    // candidates.
    sql += QStringLiteral(" order by %1, ID").arg(QLatin1String(def.nameField));
    auto q = query(def.global ? Global : Rok, sql);
    // The parameter exists only in the text built for kind 7, so this condition must match the one
    // that adds the where clause.
    if (Kind == 7) q->paramByName(QStringLiteral("IDINNEKART")).setValue(InnaKartId);
    q->open();
    QList<TPozycjaKartoteki> pozycje;
    for (q->first(); !q->eof(); q->next()) {
        TPozycjaKartoteki p;
        p.Id = q->field(0).asInt();
        p.Numer = q->field(1).asInt();
        p.Nazwa = q->field(2).asString();
        p.Nip = q->field(3).asString();
        for (int i = 0; i < def.shown.size(); ++i)
            p.Pola << q->field(4 + i).asString();
        pozycje << p;
    }
    q->close();
    return pozycje;
}

// Picks the entry whose normalized name shares the longest beginning with the account's name. For
// "Kowalski Jan", "Kowalski" scores 8 and "Kowalczyk" 5, so the former wins. A single common first
// letter is enough for a match; -1 means that no entry had even that.
int NajlepszaPozycja(const QList<TPozycjaKartoteki>& Pozycje, const QString& NazwaKonta)
{
    const QString konto = NormalizeNazwa(NazwaKonta);
    int best = -1;
    int bestLength = 0;
    QString bestName;
    for (int i = 0; i < Pozycje.size(); ++i) {
        const QString name = NormalizeNazwa(Pozycje.at(i).Nazwa);
        int length = 0;
        while (length < name.size() && length < konto.size() && name.at(length) == konto.at(length))
            ++length;
        if (length == 0) continue;
        // On equal length the name that sorts first wins: for "Nowak", both "Nowakowski" and
        // "Nowakowicz" score 5 and the latter is taken.
        if (length > bestLength || (length == bestLength && name < bestName)) {
            best = i;
            bestLength = length;
            bestName = name;
        }
    }
    return best;
}

bool NipZgodnyZKontem(const QString& Nip, const QString& NumerKonta)
{
    const QString clean = CleanNip(Nip, true);
    // Without the empty check, an entry with no NIP would match an account whose last segment is
    // empty.
    return !clean.isEmpty() && clean == GetLastSegment(NumerKonta);
}

// One row is enough to tell the kind, because ZapiszPostepPowiazan writes the same Kind to every
// row it saves. 0 means no work is kept for this parent.
int ZapamietanaKartoteka(db::Database& Rok, int IdParent)
{
    auto q = query(Rok, QStringLiteral("select IDKART from R00044QZ where IDKONTA_PARENT = :P order by "
                                       "IDKONTA_CHILD limit 1"));
    q->paramByName(QStringLiteral("P")).setValue(IdParent);
    q->open();
    const int kind = q->isEmpty() ? 0 : q->field(0).asInt();
    q->close();
    return kind;
}

// Maps account ID to entry ID; if an account had two rows, the one read last would win.
QHash<int, int> ZapamietanePrzypisania(db::Database& Rok, int IdParent)
{
    auto q =
        query(Rok, QStringLiteral("select IDKONTA_CHILD, IDKARTPOZ from R00044QZ where IDKONTA_PARENT = :P"));
    q->paramByName(QStringLiteral("P")).setValue(IdParent);
    q->open();
    QHash<int, int> kept;
    for (q->first(); !q->eof(); q->next())
        kept.insert(q->field(0).asInt(), q->field(1).asInt());
    q->close();
    return kept;
}

namespace {

// Starts no transaction of its own: each caller already holds one, so the delete is committed
// together with the caller's other changes.
void deleteKept(db::Database& Rok, int IdParent)
{
    auto q = query(Rok, QStringLiteral("delete from R00044QZ where IDKONTA_PARENT = :P"));
    q->paramByName(QStringLiteral("P")).setValue(IdParent);
    q->execSql();
}

} // namespace

void UsunZapamietanaPrace(db::Database& Rok, int IdParent)
{
    // Opened here because query() would do so only after the transaction had begun.
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    deleteKept(Rok, IdParent);
    tx.commit();
}

// Replaces the parent's kept work as a whole, so a list without assignments just clears it. The
// delete goes by IdParent but the inserts by each account's own IdParent, so all of Konta must
// belong to that parent.
void ZapiszPostepPowiazan(db::Database& Rok, int IdParent, int Kind, const QList<TPowiazanieKonto>& Konta)
{
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    deleteKept(Rok, IdParent);
    auto q =
        query(Rok, QStringLiteral("insert into R00044QZ (IDKONTA_PARENT, IDKONTA_CHILD, IDKART, IDKARTPOZ) "
                                  "values (:PARENT, :CHILD, :KART, :POZ)"));
    for (const TPowiazanieKonto& k : Konta) {
        if (k.IdKartPoz == 0) continue;
        q->paramByName(QStringLiteral("PARENT")).setValue(k.IdParent);
        q->paramByName(QStringLiteral("CHILD")).setValue(k.Id);
        q->paramByName(QStringLiteral("KART")).setValue(Kind);
        q->paramByName(QStringLiteral("POZ")).setValue(k.IdKartPoz);
        q->execSql();
    }
    tx.commit();
}

// Writes the final links to the accounts. Those with IdKartPoz 0 are left untouched and can still
// be offered by KontaDoPowiazania. Progress runs inside the open transaction, before each update.
void ZapiszPowiazania(db::Database& Rok, int IdParent, int Kind, const QList<TPowiazanieKonto>& Konta,
                      const std::function<void(const QString&)>& Progress)
{
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    auto q =
        query(Rok, QStringLiteral("update R00013QZ set IDKART = :KART, IDKARTPOZ = :POZ, KARTOTEKA = :OPIS "
                                  "where ID = :ID"));
    const QString caption = PowiazanieCaption(Kind);
    for (const TPowiazanieKonto& k : Konta) {
        if (k.IdKartPoz == 0) continue;
        if (Progress) Progress(k.Numer);
        q->paramByName(QStringLiteral("KART")).setValue(Kind);
        q->paramByName(QStringLiteral("POZ")).setValue(k.IdKartPoz);
        q->paramByName(QStringLiteral("OPIS")).setValue(caption);
        q->paramByName(QStringLiteral("ID")).setValue(k.Id);
        q->execSql();
    }
    // The kept work is dropped in the same transaction as the links are written, so the commit
    // covers both.
    deleteKept(Rok, IdParent);
    tx.commit();
}
