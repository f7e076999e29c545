// Analytic accounts of dictionary entries; see KartotekaAnalityka.h.
#include "accounts/KartotekaAnalityka.h"

#include "accounts/KontoUpdate.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/MaskShow.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"

namespace {

// Turns dictionary entries into analytic accounts and finds or renames the accounts linked to
// them. AddKartotekaPozycja is the main path: KartotekaSegment supplies the number's last part,
// KartotekaKontoNazwa the name, and the record then goes through BeginKontoUpdate, SaveKonto and
// EndKontoUpdate in that order. The read functions query the chart directly with positional
// parameters and share readKonta. UpdateKontrahKontaNazwy also works directly on the chart table,
// outside that bracket, and touches NAZWA alone.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// A field the dataset lacks reads as empty text, so one routine can serve datasets with different
// columns.
QString fieldText(db::Dataset& ds, const QString& name)
{
    const db::Field* f = ds.findField(name);
    return f ? f->asString() : QString();
}

// The first names of employees and shareholders: the data module's calculated
// field when the dataset has it, else built the same way.
QString imiona(db::Dataset& ds)
{
    if (ds.findField(S("CALCIMIONA"))) return fieldText(ds, S("CALCIMIONA"));
    return fieldText(ds, S("IMIEPIERWSZE")) + QLatin1Char(' ') + fieldText(ds, S("IMIEDRUGIE"));
}

QString mask(int Kind, db::Dataset& Entry)
{
    // User dictionaries have a mask each, the other kinds one per kind: IDINNEKART 12 gives
    // DLUGINNEKART12, kind 3 gives DLUGKART3. The first form must stay equal to InnaKartMaskParam,
    // by which the parameter is deleted together with its dictionary.
    QString value;
    if (Kind == 7)
        GetRokParam(S("DLUGINNEKART") + QString::number(fieldText(Entry, S("IDINNEKART")).toLongLong()),
                    value);
    else
        GetRokParam(S("DLUGKART") + QString::number(Kind), value);
    return value;
}

QString unusable(const QString& numer, const char* what)
{
    return S("Kontrahent o numerze [") + numer + S("] ma wpisany ") + S(what) +
           S(" Popraw pozycję kartoteki i spróbuj ją przypisać ponownie.");
}

QList<TKontoKart> readKonta(db::Database& Db, const QString& sql, const QVariantList& params)
{
    QList<TKontoKart> out;
    db::Statement st(Db.connection(), sql);
    st.bindAll(params);
    // Relies on the column order ID, NUMER, NAZWA in the statement passed in.
    while (st.step())
        out.append({int(st.int64(0)), st.text(1), st.text(2)});
    return out;
}

} // namespace

QString KartotekaKontoNazwa(int Kind, db::Dataset& Entry, bool FromChart)
{
    QStringList parts;
    switch (Kind) {
    case 1:
        parts << fieldText(Entry, S("NAZWASKROCONA"));
        break;
    case 2:
    case 3:
        parts << fieldText(Entry, S("NAZWISKO")) << imiona(Entry);
        break;
    case 4:
        parts << fieldText(Entry, S("OKRESLENIE"));
        break;
    case 5:
        parts << fieldText(Entry, S("NAZWA")) << fieldText(Entry, S("ODDZIAL"));
        break;
    case 6:
        if (FromChart)
            parts << S("Rk nr ") << fieldText(Entry, S("NRRACHUNKU"));
        else
            parts << fieldText(Entry, S("NAZWA")) << fieldText(Entry, S("ODDZIAL"));
        break;
    case 7:
        parts << fieldText(Entry, S("NAZWAPOZYCJI"));
        break;
    default:
        break;
    }
    // Empty parts are kept, so a bank without a branch ends in ", ". An unlisted kind has no parts
    // and gives an empty name.
    return parts.join(S(", ")).left(50);
}

QString ExpandKartotekaNumer(const QString& Mask, qint64 Numer)
{
    // Without a "#" there is nowhere to put the number, so the mask is dropped, fixed text
    // included. With the mask "####", 12 becomes "0012" and 12345 stays "12345".
    if (!Mask.contains(QLatin1Char('#'))) return QString::number(Numer);
    TMaskShow show;
    show.Mask = Mask;
    // A number longer than the mask stays whole: cutting it would give two
    // entries the same account.
    show.Params.AddParam(S("Numer"), u'#', TAutoValue::avValue, QString::number(Numer), u'0', false, true);
    return show.MaskCal();
}

bool KartotekaSegment(int Kind, db::Dataset& Entry, QString& Segment, QString& Msg)
{
    // Worked out for contractors too, even when the NIP or index replaces it, because the refusal
    // message identifies the contractor by this number.
    const QString numer = ExpandKartotekaNumer(mask(Kind, Entry), Entry.fieldByName(S("NUMER")).asLargeInt());
    Segment = numer;
    if (Kind != 1) return true;
    QString param;
    GetFirmParam(S("NIP_KONTRAH"), param);
    // The NIP setting is tested first and wins when both parameters are "T". With neither set, the
    // masked number assigned above remains the segment.
    if (param == S("T")) {
        Segment = CleanNip(fieldText(Entry, S("NIP")), true);
        if (Segment.isEmpty()) {
            Msg = unusable(numer, "nieprawidłowy numer NIP.");
            return false;
        }
        return true;
    }
    GetFirmParam(S("IND_KONTRAH"), param);
    if (param == S("T")) {
        Segment = fieldText(Entry, S("INDEKS"));
        if (Segment.isEmpty()) {
            Msg = unusable(numer, "nieprawidłowy indeks.");
            return false;
        }
    }
    return true;
}

bool AddKartotekaPozycja(QStringList& Messages, const QString& ParentNumer, int Kind, db::Dataset& Entry,
                         bool FromChart)
{
    if (!DM) return false;
    QString segment;
    QString msg;
    if (!KartotekaSegment(Kind, Entry, segment, msg)) {
        Messages << msg;
        return false;
    }
    TKontoRec rec;
    rec.NUMER = ParentNumer + QLatin1Char('-') + segment;
    // Has to come before SaveKonto, which cuts a number to 20 characters without a refusal, so two
    // entries could end up with the same account. Under the parent "201-1" a segment of 14
    // characters just fits (5 + 1 + 14 = 20); one of 15 is refused.
    if (rec.NUMER.size() > kMaxKontoNumer) {
        Messages << S("Zbyt długi numer konta: ") + rec.NUMER;
        return false;
    }
    rec.NAZWA = KartotekaKontoNazwa(Kind, Entry, FromChart);
    // When the entry's currency is blank, SaveKonto fills in the parent's.
    if (Kind == 1 || Kind == 6 || Kind == 7) rec.WALUTA = fieldText(Entry, S("WALUTA"));
    rec.IDKART = Kind;
    rec.IDKARTPOZ = Entry.fieldByName(S("ID")).asInt();

    if (!BeginKontoUpdate(DM->dbFirmRok, DM->tblFirmNumery)) {
        Messages << S("Nie można otworzyć planu kont: ") + rec.NUMER;
        return false;
    }
    int code = 0;
    try {
        // The bracket is applied only when SaveKonto accepted the record; its refusal text is then
        // already in msg.
        if (SaveKonto(true, rec, true, msg, code, true) && EndKontoUpdate(true, false)) return true;
    } catch (const db::Error& e) {
        msg = e.message();
    }
    // The failed attempt is closed without applying it, so its cached row does not reach the
    // chart.
    EndKontoUpdate(false, false);
    Messages << msg;
    return false;
}

bool KartotekaOfKonto(db::Database& Db, int ParentId, int& Kind, int& InnaKartId)
{
    Kind = 0;
    InnaKartId = 0;
    // One sub-account is enough to decide, since SaveKonto refuses a new one whose IDKART differs
    // from that of its siblings.
    db::Statement st(Db.connection(),
                     S("SELECT IDKART, IDKARTPOZ FROM R00013QZ WHERE IDPARENT = ? ORDER BY NUMER LIMIT 1"));
    st.bind(1, ParentId);
    if (!st.step()) return true;
    // A null link becomes 0 and is turned away by the range test below, with Kind still 0 for the
    // caller.
    const int kind = st.isNull(0) ? 0 : int(st.int64(0));
    if (kind < 1 || kind > 7) return false;
    if (kind == 7) {
        // Kind 7 covers all user dictionaries, so the linked item has to be read to learn which of
        // them is meant.
        db::Statement item(Db.connection(), S("SELECT IDINNEKART FROM R00012QZ WHERE ID = ?"));
        item.bind(1, st.int64(1));
        if (!item.step()) return false;
        InnaKartId = int(item.int64(0));
    }
    Kind = kind;
    return true;
}

QList<TKontoKart> ReadKontaKartoteki(db::Database& Db, int Kind, int EntryId)
{
    return readKonta(
        Db, S("SELECT ID, NUMER, NAZWA FROM R00013QZ WHERE IDKART = ? AND IDKARTPOZ = ? ORDER BY NUMER"),
        {Kind, EntryId});
}

QList<TKontoKart> ReadKontaRodzicowKartoteki(db::Database& Db, int Kind)
{
    // The IN test lists a parent once, however many of its sub-accounts are linked; a join would
    // repeat it.
    return readKonta(Db,
                     S("SELECT p.ID, p.NUMER, p.NAZWA FROM R00013QZ p WHERE p.ID IN "
                       "(SELECT c.IDPARENT FROM R00013QZ c WHERE c.IDKART = ?) ORDER BY p.NUMER"),
                     {Kind});
}

int UpdateKontrahKontaNazwy(db::Database& Db, TKontrahUpdZakres Zakres, int Id)
{
    // The EXISTS test keeps accounts whose contractor is gone out of the update. Without it the
    // subquery would yield null for them and wipe their names. The cut to 50 matches
    // KartotekaKontoNazwa.
    QString sql = S("UPDATE R00013QZ SET NAZWA = (SELECT substr(k.NAZWASKROCONA, 1, 50) FROM R00015QZ k "
                    "WHERE k.ID = R00013QZ.IDKARTPOZ) WHERE IDKART = 1 AND EXISTS "
                    "(SELECT 1 FROM R00015QZ k WHERE k.ID = R00013QZ.IDKARTPOZ)");
    QVariantList params;
    // The statement already ends inside its WHERE clause, so a narrower scope only appends a
    // condition. For Wszyscy the Id is ignored.
    if (Zakres == TKontrahUpdZakres::Wskazany) {
        sql += S(" AND IDKARTPOZ = ?");
        params << Id;
    } else if (Zakres == TKontrahUpdZakres::AnalitykiKonta) {
        sql += S(" AND IDPARENT = ?");
        params << Id;
    }
    db::Statement st(Db.connection(), sql);
    st.bindAll(params);
    return st.exec();
}

int IdKontaONumerze(db::Database& Rok, const QString& Numer)
{
    db::Statement st(Rok.connection(), QStringLiteral("SELECT ID FROM R00013QZ WHERE NUMER = ?"));
    st.bind(1, Numer);
    return st.step() ? int(st.int64(0)) : 0;
}
