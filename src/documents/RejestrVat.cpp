// The VAT register lists; see RejestrVat.h.
#include "documents/RejestrVat.h"

#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"

namespace {

// One field of an in-memory list together with the SQL expression that fills it. The same array
// makes both the select list and the table's fields, so result column i always belongs to field i;
// a field is added or moved in one place.
struct Column
{
    const char* name;
    db::FieldType type;
    int size;
    const char* sql;
};

// The entry list: the entry's fields, its document's, the register name and the year.
const Column kRejestr[] = {
    {"ID", db::FieldType::Integer, 0, "Rej.ID"},
    {"IDRODZ", db::FieldType::Integer, 0, "Rej.IDRODZ"},
    {"TYP", db::FieldType::String, 1, "Rej.TYP"},
    {"IDDOK", db::FieldType::Integer, 0, "Rej.IDDOK"},
    {"DATAVAT", db::FieldType::DateTime, 0, "Rej.DATAVAT"},
    {"RODZAJ", db::FieldType::Integer, 0, "Rej.RODZAJ"},
    {"TYP_DOWODU", db::FieldType::Integer, 0, "Rej.TYP_DOWODU"},
    {"CZYKOR", db::FieldType::String, 1, "Rej.CZYKOR"},
    {"NAZWA_USLUGI", db::FieldType::String, 250, "Rej.NAZWA_USLUGI"},
    // Kept at the table's width: a list of every group is longer than 80 characters.
    {"LISTA_PROCEDUR", db::FieldType::String, 100, "Rej.LISTA_PROCEDUR"},
    {"LISTA_GTU", db::FieldType::String, 100, "Rej.LISTA_GTU"},
    {"SPRZEDAZ_BRUTTO_MARZA", db::FieldType::Money, 0, "Rej.SPRZEDAZ_BRUTTO_MARZA"},
    {"ZAKUP_BRUTTO_MARZA", db::FieldType::Money, 0, "Rej.ZAKUP_BRUTTO_MARZA"},
    {"ID_1", db::FieldType::Integer, 0, "Dok.ID"},
    {"SYMBOL", db::FieldType::String, 3, "Dok.SYMBOL"},
    {"NUMERLICZBA", db::FieldType::Integer, 0, "Dok.NUMERLICZBA"},
    {"NUMER", db::FieldType::String, 30, "Dok.NUMER"},
    {"NUMERDOW", db::FieldType::String, 30, "Dok.NUMERDOW"},
    {"DATAKS", db::FieldType::DateTime, 0, "Dok.DATAKS"},
    {"DATAOPERACJI", db::FieldType::DateTime, 0, "Dok.DATAOPERACJI"},
    {"DATAWPR", db::FieldType::DateTime, 0, "Dok.DATAWPR"},
    {"DATADOWODU", db::FieldType::DateTime, 0, "Dok.DATADOWODU"},
    {"KODDEKR", db::FieldType::String, 3, "Dok.KODDEKR"},
    {"KODOPER", db::FieldType::String, 8, "Dok.KODOPER"},
    {"ZAKS", db::FieldType::String, 1, "Dok.ZAKS"},
    {"NIP", db::FieldType::String, 13, "Dok.NIP"},
    {"NAZWASKROCONA", db::FieldType::String, 40, "Dok.NAZWASKROCONA"},
    {"MIEJSCOWOSC", db::FieldType::String, 30, "Dok.MIEJSCOWOSC"},
    {"KOD", db::FieldType::String, 10, "Dok.KOD"},
    {"ULICA", db::FieldType::String, 40, "Dok.ULICA"},
    {"DOM", db::FieldType::String, 20, "Dok.DOM"},
    {"SAMVAT", db::FieldType::String, 1, "Dok.SAMVAT"},
    {"MODYF", db::FieldType::String, 1, "Dok.MODYF"},
    {"KODOPERZAKS", db::FieldType::String, 8, "Dok.KODOPERZAKS"},
    {"KODKRAJU", db::FieldType::String, 2, "Dok.KODKRAJU"},
    {"looknazwarej", db::FieldType::String, 45, "Typ.NAZWA"},
};

// The three rate fields come through a left join, so a row whose IDSTAWKI has no rate is still
// listed, with these fields null.
const Column kPozycje[] = {
    {"ID", db::FieldType::Integer, 0, "Poz.ID"},
    {"IDVATREJ", db::FieldType::Integer, 0, "Poz.IDVATREJ"},
    {"IDSTAWKI", db::FieldType::Integer, 0, "Poz.IDSTAWKI"},
    {"KWOTANETTO", db::FieldType::Float, 0, "Poz.KWOTANETTO"},
    {"KWOTAVAT", db::FieldType::Float, 0, "Poz.KWOTAVAT"},
    {"stawkanazwa", db::FieldType::String, 8, "ST.NAZWA"},
    {"stawkawartosc", db::FieldType::Float, 0, "ST.WARTOSC"},
    {"StawkaPozdekl", db::FieldType::String, 5, "ST.POZDEKL"},
};

// Gives text such as Rej.ID as "ID", Rej.IDRODZ as "IDRODZ", in array order, which appendRows
// relies on.
template <size_t N> QString selectList(const Column (&columns)[N])
{
    QStringList parts;
    for (const Column& c : columns)
        parts << QStringLiteral("%1 as \"%2\"").arg(QLatin1String(c.sql), QLatin1String(c.name));
    return parts.join(QStringLiteral(", "));
}

// Adds the fields in array order; a table's extra fields have to be added after this call, or the
// column positions shift.
template <size_t N> void declare(db::MemTable& table, const char* name, const Column (&columns)[N])
{
    table.setName(QLatin1String(name));
    for (const Column& c : columns)
        table.addField(QLatin1String(c.name), c.type, c.size);
}

// The keys of the map carry no colon, it is put in front here: DATAOD is bound as :DATAOD.
void bindParams(db::Statement& st, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st.bind(QLatin1Char(':') + it.key(), it.value());
}

// Appends the statement's rows, column i into field i, with ROKID when given.
void appendRows(db::MemTable& table, db::Statement& st, int fieldCount, int rok)
{
    // A year of 0 means the table has no year to record, as with the rate rows. ROKID lies beyond
    // fieldCount, so the copying loop doesn't touch it.
    db::Field* rokId = rok ? table.findField(QStringLiteral("ROKID")) : nullptr;
    while (st.step()) {
        table.append();
        for (int i = 0; i < fieldCount; ++i)
            table.field(i).setValue(st.value(i));
        if (rokId) rokId->setAsInt(rok);
        table.post();
    }
}

} // namespace

// Each term puts its own values into Params and the text holds only parameter names, so user input
// such as a register name doesn't become SQL. A parameter is added only along with the term that
// uses it, which lets bindParams bind the whole map.
TRejVatWarunek RejVatWarunek(const TfltRejVAT& Filtr)
{
    TRejVatWarunek w;
    QStringList terms;
    // With a range asked for, an invalid date leaves that end open.
    if (Filtr.ZakresDat) {
        // Whole days: an entry stamped with a time on the last day is inside too.
        if (Filtr.DataOd.isValid()) {
            terms << QStringLiteral("Rej.DATAVAT >= :DATAOD");
            w.Params.insert(QStringLiteral("DATAOD"), QDateTime(Filtr.DataOd, QTime(0, 0)));
        }
        if (Filtr.DataDo.isValid()) {
            // The upper bound is the midnight after the last day, exclusive: up to 31 March
            // becomes before 1 April 0:00, and an entry of 31 March 15:30 is kept.
            terms << QStringLiteral("Rej.DATAVAT < :DATADOPO");
            w.Params.insert(QStringLiteral("DATADOPO"), QDateTime(Filtr.DataDo.addDays(1), QTime(0, 0)));
        }
    }
    // Any other value, "W" included, adds no term and lists corrections and ordinary entries
    // together.
    if (Filtr.Korekta == QLatin1Char('K')) {
        terms << QStringLiteral("Rej.CZYKOR = :KOREKTA");
        w.Params.insert(QStringLiteral("KOREKTA"), QStringLiteral("T"));
    } else if (Filtr.Korekta == QLatin1Char('B')) {
        // A blank flag is no correction either.
        terms << QStringLiteral("(Rej.CZYKOR is null or Rej.CZYKOR <> :KOREKTA)");
        w.Params.insert(QStringLiteral("KOREKTA"), QStringLiteral("T"));
    }
    if (Filtr.WybranyRejestr) {
        terms << QStringLiteral("Typ.NAZWA = :NAZWAREJ");
        w.Params.insert(QStringLiteral("NAZWAREJ"), Filtr.NazwaRejestru);
    }
    if (Filtr.Rodzaj > 0) {
        terms << QStringLiteral("Rej.RODZAJ = :RODZAJ");
        w.Params.insert(QStringLiteral("RODZAJ"), int(Filtr.Rodzaj));
    }
    w.Sql = terms.join(QStringLiteral(" and "));
    return w;
}

bool IsRejVatSortKolumna(const QString& Column)
{
    return Column == QLatin1String("DATAVAT") || Column == QLatin1String("NUMERDOW") ||
           Column == QLatin1String("NIP");
}

// Returns one of three fixed texts, so an unknown column name is not spliced into the statement
// but falls back to the VAT date.
QString RejVatOrderBy(const QString& SortKolumna)
{
    if (SortKolumna == QLatin1String("NUMERDOW"))
        return QStringLiteral("Dok.NUMERDOW, Dok.SYMBOL, Dok.NUMERLICZBA");
    if (SortKolumna == QLatin1String("NIP"))
        return QStringLiteral("Dok.NIP, Rej.DATAVAT, Dok.SYMBOL, Dok.NUMERLICZBA, Dok.NUMERDOW");
    return QStringLiteral("Rej.DATAVAT, Dok.SYMBOL, Dok.NUMERLICZBA, Dok.NUMERDOW");
}

// Must name the same columns in the same order as RejVatOrderBy. The statement orders each year by
// itself; this sort is what merges the rows of two years into one sequence, and the fallback is
// the VAT date here too.
QString RejVatSortFields(const QString& SortKolumna)
{
    if (SortKolumna == QLatin1String("NUMERDOW")) return QStringLiteral("NUMERDOW;SYMBOL;NUMERLICZBA");
    if (SortKolumna == QLatin1String("NIP")) return QStringLiteral("NIP;DATAVAT;SYMBOL;NUMERLICZBA;NUMERDOW");
    return QStringLiteral("DATAVAT;SYMBOL;NUMERLICZBA;NUMERDOW");
}

TRejestrVat::TRejestrVat()
{
    declare(mdRejestr, "mdRejestr", kRejestr);
    // Added after the select columns because it is not read from the statement; appendRows fills
    // it with the year of the source.
    mdRejestr.addField(QStringLiteral("ROKID"), db::FieldType::Integer);
    declare(mdPozycje, "mdPozycje", kPozycje);
    mdStawki.setName(QStringLiteral("mdStawki"));
    mdStawki.addField(QStringLiteral("ID"), db::FieldType::Integer);
    mdStawki.addField(QStringLiteral("NAZWA"), db::FieldType::String, 8);
    mdStawki.addField(QStringLiteral("WARTOSC"), db::FieldType::Float);
    mdStawki.addField(QStringLiteral("ROKID"), db::FieldType::Integer);
    mdNazwy.setName(QStringLiteral("mdNazwy"));
    mdNazwy.addField(QStringLiteral("ID"), db::FieldType::Integer);
    mdNazwy.addField(QStringLiteral("NAZWA"), db::FieldType::String, 45);
    mdNazwy.addField(QStringLiteral("TYP"), db::FieldType::String, 1);
    for (db::MemTable* t : {&mdRejestr, &mdPozycje, &mdStawki, &mdNazwy})
        t->open();
    // Moving to another entry reads its rate rows at once, one query per move, unless suspended.
    // The handler holds this object's address, which a copied or moved list would not match.
    mdRejestr.afterScroll = [this](db::Dataset&) {
        if (!suspended_) LoadPozycje();
    };
}

// Appends one year's entries to mdRejestr without emptying it, so the years can be loaded one
// after another. The inner join leaves out an entry without its document; the left join keeps one
// whose register name is not found, unless the filter asks for a name.
void TRejestrVat::loadYear(const TRejVatRok& Rok, const TfltRejVAT& Filtr, bool FromPoczRoku)
{
    const TRejVatWarunek w = RejVatWarunek(Filtr);
    QString sql = QStringLiteral("select ") + selectList(kRejestr) +
                  QStringLiteral(" from R00030QZ Rej join R00006QZ Dok on Dok.ID = Rej.IDDOK "
                                 "left join R00019QZ Typ on Typ.ID = Rej.IDRODZ where Rej.TYP = :TYP");
    if (!w.isEmpty()) sql += QStringLiteral(" and ") + w.Sql;
    // Used for the year before, of which only entries dated in the open year or later are wanted.
    // It is added to the filter's own dates, so the later of the two lower bounds decides.
    if (FromPoczRoku) sql += QStringLiteral(" and Rej.DATAVAT >= :POCZROKU");
    sql += QStringLiteral(" order by ") + RejVatOrderBy(Filtr.SortKolumna);
    db::Statement st(Rok.Db->connection(), sql);
    bindParams(st, w.Params);
    st.bind(QStringLiteral(":TYP"), QString(Filtr.Typ));
    if (FromPoczRoku) st.bind(QStringLiteral(":POCZROKU"), QDateTime(PoczRoku, QTime(0, 0)));
    appendRows(mdRejestr, st, int(std::size(kRejestr)), Rok.Rok);
}

void TRejestrVat::addNazwy(const TRejVatRok& Rok)
{
    db::Statement st(Rok.Db->connection(), QStringLiteral("select ID, NAZWA, TYP from R00019QZ order by ID"));
    while (st.step()) {
        const QString nazwa = st.value(1).toString();
        // Names of the open year are added unchecked; one from the year before is skipped when the
        // list already has it. This works only if the open year is read first.
        if (Rok.Db != Biezacy.Db &&
            mdNazwy.locate(QStringLiteral("NAZWA"), nazwa, db::LocateOptions{true, false}))
            continue;
        mdNazwy.append();
        for (int i = 0; i < 3; ++i)
            mdNazwy.field(i).setValue(st.value(i));
        mdNazwy.post();
    }
}

// Adds the rates with an id above 6, each with the year it came from, since the ids of two years
// can overlap. A rate of the year before is dropped only when both its name, ignoring case, and
// its value are known already: the same name at 7 and at 8 gives two rows.
void TRejestrVat::addStawki(const TRejVatRok& Rok)
{
    db::Statement st(
        Rok.Db->connection(),
        QStringLiteral("select distinct ID, NAZWA, WARTOSC from R00026QZ where ID > 6 order by ID"));
    while (st.step()) {
        if (Rok.Db != Biezacy.Db) {
            bool known = false;
            for (mdStawki.first(); !mdStawki.eof() && !known; mdStawki.next())
                known = mdStawki.fieldByName(QStringLiteral("NAZWA"))
                                .asString()
                                .compare(st.value(1).toString(), Qt::CaseInsensitive) == 0 &&
                        mdStawki.fieldByName(QStringLiteral("WARTOSC")).asDouble() == st.value(2).toDouble();
            if (known) continue;
        }
        mdStawki.append();
        for (int i = 0; i < 3; ++i)
            mdStawki.field(i).setValue(st.value(i));
        mdStawki.fieldByName(QStringLiteral("ROKID")).setAsInt(Rok.Rok);
        mdStawki.post();
    }
}

// Rebuilds everything in a fixed order: note the current entry, empty the lists, append both
// years, reread the names and rates, sort, find the position, and read the rate rows last, for the
// entry finally chosen.
void TRejestrVat::Load(const TfltRejVAT& Filtr, int DokId)
{
    // The entry that was current, by its id and year (ids repeat across years).
    QVariantList current;
    // Has to be read before the table is emptied below, after which there is no current entry to
    // ask.
    if (!mdRejestr.isEmpty())
        current = {mdRejestr.fieldByName(QStringLiteral("ID")).value(),
                   mdRejestr.fieldByName(QStringLiteral("ROKID")).value()};

    db::ControlsDisabled quiet(mdRejestr);
    db::ControlsDisabled quietPoz(mdPozycje);
    const bool wasSuspended = suspended_;
    // Without this, each appended entry that becomes current could start a rate query of its own
    // through afterScroll.
    suspended_ = true;
    // Puts the flag back when a statement throws halfway; otherwise the list would stay suspended
    // and moving in it would no longer show rate rows.
    struct Resume
    {
        bool& flag;
        bool value;
        ~Resume() { flag = value; }
    } resume{suspended_, wasSuspended};

    mdRejestr.emptyTable();
    mdPozycje.emptyTable();
    if (Biezacy.Db) loadYear(Biezacy, Filtr, false);
    if (Poprzedni.Db) loadYear(Poprzedni, Filtr, true);
    LoadSlowniki();
    suspended_ = wasSuspended;
    mdRejestr.sortOn(RejVatSortFields(Filtr.SortKolumna));
    mdRejestr.first();
    if (DokId != -1) {
        // DokId is a document of the open year, so the year is part of the key: document 15 of the
        // year before must not be taken for it. When the filter hides the document, the first
        // entry is chosen.
        if (!mdRejestr.locate(QStringLiteral("IDDOK;ROKID"), QVariantList{DokId, Biezacy.Rok}))
            mdRejestr.first();
    } else if (!current.isEmpty()) {
        // The former entry may be filtered out or deleted by now; then the list starts at its
        // first row.
        if (!mdRejestr.locate(QStringLiteral("ID;ROKID"), current)) mdRejestr.first();
    }
    // If the caller had suspended reading, mdPozycje stays empty until LoadPozycje runs.
    if (!suspended_) LoadPozycje();
}

void TRejestrVat::LoadSlowniki()
{
    db::ControlsDisabled quietStawki(mdStawki);
    db::ControlsDisabled quietNazwy(mdNazwy);
    mdStawki.emptyTable();
    mdNazwy.emptyTable();
    // The open year must come first: addNazwy and addStawki compare the year before with what is
    // already in the lists.
    for (const TRejVatRok* rok : {&Biezacy, &Poprzedni}) {
        if (!rok->Db) continue;
        addNazwy(*rok);
        addStawki(*rok);
    }
    mdStawki.first();
    mdNazwy.first();
}

// Takes the entry's id from the current row and the database from its ROKID, as the same id can
// exist in both years. With no entries the list is left empty and onPozycje is not called.
void TRejestrVat::LoadPozycje()
{
    db::ControlsDisabled quiet(mdPozycje);
    mdPozycje.emptyTable();
    if (mdRejestr.isEmpty()) return;
    // An entry not of the open year can only come from the year before, since Load reads no other.
    const db::Database* source = IsBiezacy() ? Biezacy.Db : Poprzedni.Db;
    if (source) {
        db::Statement st(
            const_cast<db::Database*>(source)->connection(),
            QStringLiteral("select ") + selectList(kPozycje) +
                QStringLiteral(" from R00031QZ Poz left join R00026QZ ST on ST.ID = Poz.IDSTAWKI "
                               "where Poz.IDVATREJ = :IDVATREJ order by Poz.ID"));
        st.bind(QStringLiteral(":IDVATREJ"), mdRejestr.fieldByName(QStringLiteral("ID")).asInt());
        appendRows(mdPozycje, st, int(std::size(kPozycje)), 0);
    }
    mdPozycje.first();
    if (onPozycje) onPozycje();
}

bool TRejestrVat::IsBiezacy() const
{
    return !mdRejestr.isEmpty() && mdRejestr.fieldByName(QStringLiteral("ROKID")).asInt() == Biezacy.Rok;
}

// Looks the row up by its position instead of going to it, so asking about a row starts no rate
// query. A row outside the visible range gives false.
bool TRejestrVat::IsBiezacyAt(int Row)
{
    const db::Field* rok = mdRejestr.findField(QStringLiteral("ROKID"));
    return rok && Row >= 0 && Row < mdRejestr.visibleRowCount() &&
           mdRejestr.valueAt(Row, rok->index()).toInt() == Biezacy.Rok;
}
