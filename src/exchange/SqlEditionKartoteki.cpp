// Dictionaries into the export/import engine for the SQL edition; see SqlEditionKartoteki.h.
#include "exchange/SqlEditionKartoteki.h"

#include "app/DMServer.h"
#include "exchange/SqlEditionDokumenty.h"
#include "app/GlobalRoutines.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "services/Progress.h"

#include <QRegularExpression>
#include <QSet>
#include <map>
#include <stdexcept>

namespace {

// Engine data objects and their data sets.
constexpr uint8_t kKontakty = 82, kKodyDokumentow = 23, kPlanKont = 28;
// An id list longer than this is read in portions.
constexpr int kPorcja = 1000;

// A column the source lacks reads as an empty string, so callers cannot tell it from an empty
// value and need no test for optional columns.
QString str(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->asString() : QString();
}
// Flags are stored as text: T in either case is true, while anything else, an empty value or a
// missing column included, is false.
bool isT(db::Dataset& ds, const char* name)
{
    return str(ds, name).toUpper() == QLatin1String("T");
}
// A null or invalid value clears the field, so a missing date goes out as null and not as a
// default one. The column is looked up by fieldByName, without the tolerance str() has for unknown
// names.
void set(db::Dataset& ds, const char* name, const QVariant& value)
{
    db::Field& f = ds.fieldByName(QString::fromLatin1(name));
    if (!value.isValid() || value.isNull())
        f.clear();
    else
        f.setValue(value);
}

// NUMER as the account segment of its dictionary: as many digits as the year's
// mask DLUGKART<kind> has characters, zero-padded.
QString maskedNumber(int numer, int kind)
{
    // The mask's length counts, not its content. A four-character mask turns 37 into "0037"; a
    // number longer than the mask is kept whole, since rightJustified does not truncate by
    // default, and an empty mask leaves the plain number.
    const int width = RokParam(QStringLiteral("DLUGKART%1").arg(kind).toLatin1().constData()).size();
    return QString::number(numer).rightJustified(width, u'0');
}

// The frame of the five routines: the data object, metadata, progress, the walk.
class Walk
{
public:
    // Each early return leaves ok_ false. Callers must test ok() before data(), ds() or run(),
    // because those dereference the data object and the source unchecked.
    Walk(const TEksportKartotek& a, uint8_t kind, const QString& caption) : a_(a), caption_(caption)
    {
        if (!a.Engine || !a.Source) return;
        // A malformed id list ends the export here, before the engine is asked for anything. Later
        // code may therefore rely on the same text parsing well once ok() is true.
        const std::optional<QList<int>> ids = ParseIdList(a.Ids);
        if (!ids) return;
        // An empty list leaves ids_ empty, which both walks below take as "all rows", not as "no
        // rows". Repeated ids collapse in the set.
        for (int id : *ids)
            ids_.insert(id);
        a.Engine->GetData(kind, data_);
        if (!data_) return;
        data_->OpenDataSets();
        // Metadata is written once for all data sets of the object, ahead of any row, and only on
        // request, since several exports may share one data object.
        if (a.Metadata)
            for (int i = 0; i < data_->GetDataSetCount(); ++i)
                data_->WriteMetadata(i);
        // A source that is already open is used as it stands; one opened here is not closed again
        // by this class.
        if (!a.Source->isActive()) a.Source->open();
        ok_ = true;
    }
    bool ok() const { return ok_; }
    IZxExportImportData& data() { return *data_; }
    db::Dataset& ds(int index) { return *data_->GetDataSet(index); }

    // Calls row for every selected row; false on a stop.
    bool run(const std::function<QString()>& describe, const std::function<void()>& row)
    {
        db::Dataset& s = *a_.Source;
        // The total must match the steps taken below: all records without an id list, otherwise
        // the number of distinct ids. With 500 records and 3 ids the bar runs to 3.
        if (a_.Progress && !progress_)
            progress_.emplace(caption_, QString(), ids_.isEmpty() ? s.recordCount() : int(ids_.size()), true);
        // The walk moves the cursor of the caller's own dataset. Both guards span the whole loop
        // and the early break, and are destroyed in reverse order, controls before position.
        db::KeepPosition position(s);
        db::ControlsDisabled controls(s);
        bool done = true;
        for (s.first(); !s.eof(); s.next()) {
            // The selection is applied while walking, not in the source's query. Skipped rows take
            // no progress step, in line with the total set above.
            if (!ids_.isEmpty() && !ids_.contains(s.fieldByName(QStringLiteral("ID")).asInt())) continue;
            // A stop is noticed before the row is written, so no row is left half done; the rows
            // written earlier stay in the engine.
            if (progress_ && progress_->step(describe())) {
                done = false;
                break;
            }
            row();
        }
        return done;
    }

    // The selected rows without progress and without a stop.
    void each(const std::function<void()>& row)
    {
        db::Dataset& s = *a_.Source;
        db::KeepPosition position(s);
        db::ControlsDisabled controls(s);
        // Same selection rule as run(), so a first pass through each() sees the very rows that a
        // later run() will export.
        for (s.first(); !s.eof(); s.next())
            if (ids_.isEmpty() || ids_.contains(s.fieldByName(QStringLiteral("ID")).asInt())) row();
    }

private:
    // Held by reference: the argument structure must outlive the Walk. A temporary passed to an
    // export function does, as it lives until the call ends.
    const TEksportKartotek& a_;
    QString caption_;
    QSet<int> ids_;
    ZxPtr<IZxExportImportData> data_;
    // Empty until the first run() with progress asked for, so each() and an export without
    // progress never create it.
    std::optional<services::ProgressRun> progress_;
    bool ok_ = false;
};

} // namespace

// Commas and whitespace separate in any mix, so "3, 5  7" gives 3, 5, 7. One part that is not an
// int, or does not fit one, rejects the whole list with nullopt, whereas an empty text is valid
// and gives an empty list. Order and duplicates are kept.
std::optional<QList<int>> ParseIdList(const QString& ids)
{
    QList<int> out;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& part : ids.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.toInt(&ok);
        if (!ok) return std::nullopt;
        out << id;
    }
    return out;
}

// Returns false both when the export cannot start and when the user stops it. The contact, its
// optional address, its accounting data, phones and representative go to separate data sets of one
// data object, with the contact id repeated in the rows that carry one.
bool ExportKontrahenci(const TEksportKartotek& a)
{
    Walk w(a, kKontakty, QStringLiteral("Eksport kontrahentów"));
    if (!w.ok()) return false;
    db::Dataset& s = *a.Source;
    // Contact ids start at Offset + 1, which lets a second export into the same data object
    // continue where the first one ended.
    int kontakt = a.Offset, telefon = 0;
    return w.run([&s]() -> QString { return QStringLiteral("Eksport kontrahenta o nazwie: ") + str(s, "NAZWASKROCONA"); },
                 [&] {
                     // The exported id is a running number, not the source row's ID; IdMap is the
                     // link between the two.
                     ++kontakt;
                     db::Dataset& k = w.ds(0);
                     k.append();
                     set(k, "ID", kontakt);
                     set(k, "NAZWA_SKROCONA", str(s, "NAZWASKROCONA"));
                     set(k, "NAZWA_PELNA", str(s, "NAZWAPELNA"));
                     set(k, "NIP", str(s, "NIP"));
                     set(k, "AKWIZYTOR", false);
                     set(k, "DOSTAWCA", isT(s, "CZYDOSTAWCA"));
                     set(k, "ODBIORCA", isT(s, "CZYODBIORCA"));
                     set(k, "TYP_KONTAKTU", 0);
                     set(k, "UWAGI", str(s, "UWAGI"));
                     set(k, "KRAJ", str(s, "PANSTWO"));
                     set(k, "ULICA", str(s, "ULICA"));
                     set(k, "NUMER_BUDYNKU", str(s, "DOM"));
                     set(k, "KOD_POCZTOWY", str(s, "KOD"));
                     set(k, "MIEJSCOWOSC", str(s, "MIEJSCOWOSC"));
                     set(k, "SPRZ_DETAL", 0);
                     // One filled part out of the five is enough for an address row.
                     const bool adres = !(str(s, "PANSTWO").isEmpty() && str(s, "ULICA").isEmpty() &&
                                          str(s, "DOM").isEmpty() && str(s, "KOD").isEmpty() &&
                                          str(s, "MIEJSCOWOSC").isEmpty());
                     // The address row below takes the contact's own id, as a contact gets at most
                     // one address here. The reference is set only if that row will really be
                     // written, and before the contact is posted.
                     if (adres) set(k, "ID_ADRESU_DOMYSLNEGO", kontakt);
                     k.post();
                     // Callers that export rows referring to contractors translate the source ID
                     // into the contact id through this map.
                     if (a.IdMap) a.IdMap->insert(s.fieldByName(QStringLiteral("ID")).asInt(), kontakt);
                     if (adres) {
                         db::Dataset& ad = w.ds(3);
                         ad.append();
                         set(ad, "ID", kontakt);
                         set(ad, "KRAJ", str(s, "PANSTWO"));
                         set(ad, "ULICA", str(s, "ULICA"));
                         set(ad, "NUMER_DOMU", str(s, "DOM"));
                         set(ad, "KOD_POCZTOWY", str(s, "KOD"));
                         set(ad, "MIEJSCOWOSC", str(s, "MIEJSCOWOSC"));
                         set(ad, "NAZWA_TYPU", QStringLiteral("Adres firmowy"));
                         ad.post();
                     }
                     // Written for every contact, unlike the address, since it carries the
                     // dictionary account.
                     db::Dataset& dd = w.ds(5);
                     dd.append();
                     set(dd, "ID", kontakt);
                     set(dd, "ID_NAGLOWKA", kontakt);
                     const int numer = s.fieldByName(QStringLiteral("NUMER")).asInt();
                     // A contractor who is both supplier and customer gets the same number in both
                     // fields: NUMER 12 under a four-character mask gives "0012" twice. With
                     // neither flag both fields stay unset.
                     if (isT(s, "CZYDOSTAWCA")) set(dd, "KONTO_DOSTAWCY", maskedNumber(numer, 1));
                     if (isT(s, "CZYODBIORCA")) set(dd, "KONTO_ODBIORCY", maskedNumber(numer, 1));
                     set(dd, "REGON", str(s, "REGON"));
                     set(dd, "PLATNIK_VAT", true);
                     set(dd, "ROLNIK_INDYWIDUALNY", false);
                     for (const char* zero : {"MAKS_WARTOSC_DLUGU_WOBEC_DOSTAWCY", "MAKS_ILOSC_DOKUMENTOW_SPRZED_W_KREDYCIE",
                                              "MAKS_WARTOSC_KREDYTU_DLA_KLIENTA", "PROWIZJA", "KREDYT", "DLUG"})
                         set(dd, zero, 0);
                     set(dd, "BLOKADA", false);
                     dd.post();
                     const std::pair<const char*, const char*> phones[] = {{"TELEFON", "Telefon firmowy"},
                                                                           {"FAX", "Faks firmowy"}};
                     for (const auto& [field, type] : phones) {
                         // A contractor has none, one or two phone rows. The counter runs on
                         // across contractors, so a phone id does not repeat within one export.
                         if (str(s, field).isEmpty()) continue;
                         db::Dataset& t = w.ds(1);
                         t.append();
                         set(t, "ID", ++telefon);
                         set(t, "NUMER", str(s, field));
                         set(t, "NAZWA_TYPU", QString::fromUtf8(type));
                         t.post();
                     }
                     // The representative is a single text in the source, so it goes whole into
                     // the surname field, under the contact's id.
                     if (!str(s, "REPREZENTANT").isEmpty()) {
                         db::Dataset& o = w.ds(4);
                         o.append();
                         set(o, "ID", kontakt);
                         set(o, "NAZWISKO", str(s, "REPREZENTANT"));
                         o.post();
                     }
                 });
}

// Employees go into the same data object as contractors and differ by TYP_KONTAKTU 1 instead of 0.
// When both are exported to one engine, Offset must be at least the highest contractor contact id,
// or the ids would clash.
bool ExportPracownicy(const TEksportKartotek& a)
{
    Walk w(a, kKontakty, QStringLiteral("Eksport pracowników"));
    if (!w.ok()) return false;
    db::Dataset& s = *a.Source;
    int kontakt = a.Offset;
    return w.run(
        [&s]() -> QString {
            return QStringLiteral("Eksport pracownika o nazwie: ") + str(s, "NAZWISKO") + u' ' + str(s, "IMIEPIERWSZE");
        },
        [&] {
            ++kontakt;
            // The first name also decides PLEC: one ending in A, in either case, gives F,
            // following the usual Polish pattern; any other, an empty one included, gives M.
            const QString imie = str(s, "IMIEPIERWSZE");
            // Surname first. This text serves as the short and the displayed name; the full name
            // adds the second name when there is one.
            const QString nazwa = str(s, "NAZWISKO") + u' ' + imie;
            db::Dataset& k = w.ds(0);
            k.append();
            set(k, "ID", kontakt);
            set(k, "NAZWA_SKROCONA", nazwa);
            set(k, "NAZWA_PELNA", str(s, "IMIEDRUGIE").isEmpty() ? nazwa : nazwa + u' ' + str(s, "IMIEDRUGIE"));
            set(k, "NIP", str(s, "NIP"));
            set(k, "AKWIZYTOR", false);
            set(k, "DOSTAWCA", false);
            set(k, "ODBIORCA", false);
            set(k, "TYP_KONTAKTU", 1);
            set(k, "SPRZ_DETAL", 0);
            k.post();
            // Settlement items find their employee's contact through this map, keyed by the source
            // row's ID.
            if (a.IdMap) a.IdMap->insert(s.fieldByName(QStringLiteral("ID")).asInt(), kontakt);
            db::Dataset& dd = w.ds(5);
            dd.append();
            set(dd, "ID", kontakt);
            set(dd, "ID_NAGLOWKA", kontakt);
            set(dd, "KONTO_PRACOWNIKA", maskedNumber(s.fieldByName(QStringLiteral("NUMER")).asInt(), 2));
            set(dd, "NUMER_DOWODU_OS", str(s, "DOWODOSOBISTY"));
            set(dd, "PESEL", str(s, "PESEL"));
            set(dd, "ROLNIK_INDYWIDUALNY", false);
            // The limits and sums that have no source here are written as explicit zeros, as for
            // contractors.
            for (const char* zero : {"MAKS_WARTOSC_DLUGU_WOBEC_DOSTAWCY", "MAKS_ILOSC_DOKUMENTOW_SPRZED_W_KREDYCIE",
                                     "MAKS_WARTOSC_KREDYTU_DLA_KLIENTA", "PROWIZJA", "KREDYT", "DLUG"})
                set(dd, zero, 0);
            set(dd, "BLOKADA", false);
            set(dd, "IMIE_PIERWSZE", imie);
            set(dd, "IMIE_DRUGIE", str(s, "IMIEDRUGIE"));
            set(dd, "NAZWISKO", str(s, "NAZWISKO"));
            set(dd, "NAZWA_WYSWIETLANA", nazwa);
            set(dd, "PLEC", imie.toUpper().endsWith(u'A') ? QStringLiteral("F") : QStringLiteral("M"));
            set(dd, "DATA_URODZENIA", s.fieldByName(QStringLiteral("DATAURODZENIA")).value());
            set(dd, "MIEJSCE_URODZENIA", str(s, "MIEJSCEURODZENIA"));
            set(dd, "TYP_DOK_TOZSAMOSCI", QStringLiteral("Dowód osobisty"));
            set(dd, "ZLECENIOWY", isT(s, "ZLECENIE") ? 1 : 0);
            set(dd, "ETATOWY", isT(s, "ETAT") ? 1 : 0);
            set(dd, "ARCHIWALNY", 0);
            dd.post();
        });
}

bool ExportSymbole(const TEksportKartotek& a)
{
    Walk w(a, kKodyDokumentow, QStringLiteral("Eksport symboli dokumentów"));
    if (!w.ok()) return false;
    db::Dataset& s = *a.Source;
    int id = 0;
    return w.run([&s]() -> QString { return QStringLiteral("Eksport symbolu dokumentu: ") + str(s, "SYMBOL"); },
                 [&] {
                     // Rows without a symbol and the one flagged WSZYSTKIE are left out. The
                     // return comes before the id is raised, so the written ids stay contiguous,
                     // although the progress has already stepped for the row.
                     if (str(s, "SYMBOL").isEmpty() || isT(s, "WSZYSTKIE")) return;
                     db::Dataset& k = w.ds(0);
                     k.append();
                     set(k, "ID", ++id);
                     set(k, "KOD", str(s, "SYMBOL"));
                     set(k, "MODUL", 3);
                     set(k, "RODZAJ_DOKUMENTU", 5);
                     set(k, "NAZWA", str(s, "NAZWA"));
                     set(k, "KONTO_QZ", QString());
                     set(k, "NUM_STARTOWY", s.fieldByName(QStringLiteral("NUMERSTARTOWY")).value());
                     set(k, "NUM_MASKA", str(s, "MASKADOKUMENTU"));
                     set(k, "NUM_SPOSOB", str(s, "NUMERNARAST").toUpper() == QLatin1String("N") ? 2 : 0);
                     set(k, "NUM_ZMIANA_NUM", str(s, "NUMERAUTO").toUpper() == QLatin1String("A") ? 0 : 1);
                     set(k, "NUM_POWT_NUM", isT(s, "ZBIORCZE") ? 1 : 0);
                     for (const char* one : {"NUM_OSTRZ_POWT", "DRUK_PO_DODANIU", "DRUK_W_SERII", "DRUK_PYTANIE"})
                         set(k, one, 1);
                     k.post();
                     // Each exported symbol gets exactly one row in this data set and one in data
                     // set 7, written after its main row.
                     db::Dataset& d = w.ds(2);
                     d.append();
                     set(d, "ID_WYDRUKU", 176);
                     for (const char* one : {"PODGLAD", "DRUK_W_SERII", "POKAZUJ_PARAMETRY"})
                         set(d, one, 1);
                     d.post();
                     db::Dataset& dk = w.ds(7);
                     dk.append();
                     set(dk, "POLACZ_ROZRACHUNKI", isT(s, "SKLEJ_ROZR"));
                     // Kind 104 is written as 4; other kinds pass through unchanged.
                     const int rodzaj = s.fieldByName(QStringLiteral("RODZAJ_DOWODU")).asInt();
                     set(dk, "DOC_KIND_ID", rodzaj == 104 ? 4 : rodzaj);
                     dk.post();
                 });
}

// The mapping is a table because the numbers do not run on after version 2. An unknown version
// throws, so that no account goes out under a wrong statement type; ExportPlanKont calls this
// while loading positions, before its first account row.
int BilansWersjaToExportNo(int wersja)
{
    switch (wersja) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 1001;
    case 4: return 1004;
    default:
        throw std::logic_error("Przy dodawaniu nowej wersji Tabeli Bilansu nie obsłużono eksportu planu kont.");
    }
}

// Variants 5 to 8 become 1 to 4, for instance 7 gives 3; 9 to 11 have numbers of their own that do
// not follow the variants' order. Variants below 5 have no counterpart and throw, so the caller
// must leave them out.
int RachunekWynikowToExportNo(int wariant)
{
    if (wariant >= 5 && wariant <= 8) return wariant - 4;
    switch (wariant) {
    case 9: return 1003;
    case 10: return 1002;
    case 11: return 1007;
    default:
        throw std::logic_error("Przy dodawaniu nowego Rachunku Wyników nie obsłużono eksportu planu kont.");
    }
}

namespace {

// -1 means "not assigned" in all three fields, and these defaults are exported as they are for an
// account without a statement position.
struct Pozycja
{
    int Typ = -1, Wn = -1, Ma = -1;
};

// One type for both kinds of card: a contractor fills the tax number and the two names, an
// employee the personal fields. Podtyp is 1 to 3 for contractors and 4 for employees.
struct Karta
{
    int Podtyp = 0;
    QString Nip, NazwaSkrocona, NazwaPelna, Pesel, Nazwisko, Imie, ImieDrugie;
};

// The fallback covers a missing, empty or non-numeric parameter alike; a stored 0 is a valid value
// and is kept.
int intParam(const char* name, int fallback)
{
    bool ok = false;
    const int v = RokParam(name).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

bool ExportPlanKont(const TEksportKartotek& a)
{
    Walk w(a, kPlanKont, QStringLiteral("Eksport planu kont"));
    // The module is needed besides the source, because positions, cards and opening balances are
    // read by queries on the year's database and not from the walked rows.
    if (!w.ok() || !DM) return false;
    db::Database& rok = DM->dbFirmRok;
    const int rachWyn = intParam("RACHWYNPODATK", 1);
    const int wersjaTB = intParam("WERSJA_TB", 0);

    // Statement positions: the balance sheet first, its assignment kept.
    std::map<QString, Pozycja> pozycje;
    // Merges one row per account side into one entry per account number. Rows "W" with position 12
    // and "M" with position 30 of the same type give Wn 12 and Ma 30.
    const auto assign = [&pozycje](const QString& numer, const QString& strona, int typ, int lp) {
        Pozycja& p = pozycje[numer];
        // An account holds one statement type only: the first type met stays, and rows of a
        // different type are dropped. The two queries below must therefore run in this order.
        if (p.Typ != -1 && p.Typ != typ) return;
        p.Typ = typ;
        if (strona == QLatin1String("W")) p.Wn = lp;
        if (strona == QLatin1String("M")) p.Ma = lp;
    };
    {
        db::Statement st(rok.connection(), QStringLiteral("select a.NUMER, a.TYP, b.WERSJA, b.LP from R00002QZ a join "
                                                          "R00003QZ b on b.ID = a.IDBILANS where b.WERSJA = ?"));
        st.bind(1, wersjaTB);
        while (st.step())
            assign(st.text(0), st.text(1), BilansWersjaToExportNo(int(st.int64(2))), int(st.int64(3)));
    }
    // Variants up to 4 have no export number, and RachunekWynikowToExportNo would throw for them,
    // so accounts then keep only their balance sheet positions.
    if (rachWyn > 4) {
        // The variant is stored as text: the query casts it for the comparison and the code
        // converts it again before mapping.
        db::Statement st(rok.connection(), QStringLiteral("select a.KONTO, a.TYP, b.TYP, b.POZ from R00023QZ a join "
                                                          "R00022QZ b on b.ID = a.IDRW where cast(b.TYP as integer) = ?"));
        st.bind(1, rachWyn);
        while (st.step())
            assign(st.text(0), st.text(1), RachunekWynikowToExportNo(st.text(2).toInt()), int(st.int64(3)));
    }

    // Cards of the dictionary accounts, the id list bound in portions.
    std::map<int, Karta> karty;
    const std::optional<QList<int>> ids = ParseIdList(a.Ids);
    QList<QList<int>> portions;
    // No selection still needs one pass, so a single empty portion is added: it yields no "in"
    // clause and the cards of all accounts are read. Without it the loop would not run and no
    // account would get its card.
    if (ids->isEmpty()) {
        portions << QList<int>();
    } else {
        // 2500 ids give portions of 1000, 1000 and 500; mid() cuts the last one at the end of the
        // list.
        for (int i = 0; i < ids->size(); i += kPorcja)
            portions << ids->mid(i, kPorcja);
    }
    for (const QList<int>& portion : portions) {
        QString in;
        // One mark per id, so the values are bound and the statement text depends only on the
        // portion's size. The same clause serves both queries below, which must each bind the
        // portion from index 1.
        if (!portion.isEmpty()) {
            QStringList marks;
            for (int i = 0; i < portion.size(); ++i)
                marks << QStringLiteral("?");
            in = QStringLiteral(" and a.ID in (") + marks.join(u',') + u')';
        }
        db::Statement k(rok.connection(),
                        QStringLiteral("select a.ID, k.NIP, k.NAZWASKROCONA, k.NAZWAPELNA, k.CZYINNY, k.CZYDOSTAWCA, "
                                       "k.CZYODBIORCA from R00013QZ a join R00015QZ k on k.ID = a.IDKARTPOZ where "
                                       "a.IDKART = 1") +
                            in);
        for (int i = 0; i < portion.size(); ++i)
            k.bind(i + 1, portion[i]);
        while (k.step()) {
            Karta c;
            // Longer texts are cut silently here, so the detail rows carry at most these lengths.
            c.Nip = k.text(1).left(20);
            c.NazwaSkrocona = k.text(2).left(80);
            c.NazwaPelna = k.text(3).left(140);
            // The order of the tests sets the priority: CZYINNY wins over CZYDOSTAWCA, which wins
            // over CZYODBIORCA. A contractor who is both supplier and customer gets 1, and one
            // without any flag gets 2.
            c.Podtyp = k.text(4) == QLatin1String("T")   ? 3
                       : k.text(5) == QLatin1String("T") ? 1
                       : k.text(6) == QLatin1String("T") ? 2
                                                         : 2;
            // Keyed by the account's ID, not the card's, so several accounts of one contractor
            // each hold a copy. Employees cannot overwrite these entries: an account row has a
            // single IDKART.
            karty[int(k.int64(0))] = c;
        }
        db::Statement p(rok.connection(),
                        QStringLiteral("select a.ID, p.PESEL, p.NAZWISKO, p.IMIEPIERWSZE, p.IMIEDRUGIE from R00013QZ a "
                                       "join R00018QZ p on p.ID = a.IDKARTPOZ where a.IDKART = 2") +
                            in);
        for (int i = 0; i < portion.size(); ++i)
            p.bind(i + 1, portion[i]);
        while (p.step()) {
            Karta c;
            c.Podtyp = 4;
            c.Pesel = p.text(1).left(15);
            c.Nazwisko = p.text(2).left(30);
            c.Imie = p.text(3).left(20);
            c.ImieDrugie = p.text(4).left(20);
            karty[int(p.int64(0))] = c;
        }
    }

    db::Dataset& s = *a.Source;
    int id = 0;
    // Prepared once before the walk and reused for each account.
    db::Statement bo(rok.connection(),
                     QStringLiteral("select SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA from R00004QZ where ID = ?"));
    return w.run([&s]() -> QString { return QStringLiteral("Eksport konta o numerze: ") + str(s, "NUMER"); },
                 [&] {
                     const QString numer = str(s, "NUMER");
                     const int idKonta = s.fieldByName(QStringLiteral("ID")).asInt();
                     const int idKart = s.fieldByName(QStringLiteral("IDKART")).asInt();
                     db::Dataset& k = w.ds(0);
                     k.append();
                     set(k, "ID", ++id);
                     set(k, "NUMER", numer);
                     set(k, "NAZWA", str(s, "NAZWA"));
                     // Settlement accounts, kind R, are exported as kind B with CZY_ROZRACH set to
                     // 1; other kinds keep their letter and get 0.
                     const bool rozrach = str(s, "RODZAJ") == QLatin1String("R");
                     set(k, "RODZAJ", rozrach ? QStringLiteral("B") : str(s, "RODZAJ"));
                     set(k, "CZY_ROZRACH", rozrach ? 1 : 0);
                     set(k, "TYP_SALDA", str(s, "TYP"));
                     set(k, "VAT_NETTO", isT(s, "VAT") ? 1 : 0);
                     set(k, "WALUTA", str(s, "WALUTA").toUpper());
                     set(k, "CZY_BLOKADA", isT(s, "ZABLOKOWANE") ? 1 : 0);
                     // An account without a balance row goes out with explicit zeros.
                     double saldo[4] = {0, 0, 0, 0};
                     {
                         // SQLite rejects binding to a statement that was stepped and not reset.
                         // The inner block ends the guard's life as soon as the four amounts are
                         // read, ahead of the next account's bind.
                         db::ResetGuard reset(bo);
                         bo.bind(1, idKonta);
                         if (bo.step())
                             for (int i = 0; i < 4; ++i)
                                 saldo[i] = bo.real(i);
                     }
                     set(k, "BO_WN", saldo[0]);
                     set(k, "BO_MA", saldo[1]);
                     set(k, "BO_WAL_WN", saldo[2]);
                     set(k, "BO_WAL_MA", saldo[3]);
                     const auto poz = pozycje.find(numer);
                     // An account absent from the map gets the default entry, so all three
                     // position fields are written as -1.
                     const Pozycja p = poz != pozycje.end() && poz->second.Typ != -1 ? poz->second : Pozycja{};
                     set(k, "TYP_ZEST", p.Typ);
                     set(k, "LP_ZEST_WN", p.Wn);
                     set(k, "LP_ZEST_MA", p.Ma);
                     set(k, "TYP_KART", idKart);
                     const auto karta = karty.find(idKonta);
                     // TYP_KART is written for every account, but the card only for dictionaries 1
                     // and 2 and only if the join found it. Otherwise the account is posted
                     // without PODTYP_KART and without a detail row.
                     const bool maKarte = (idKart == 1 || idKart == 2) && karta != karty.end();
                     if (maKarte) set(k, "PODTYP_KART", karta->second.Podtyp);
                     k.post();
                     if (!maKarte) return;
                     db::Dataset& d = w.ds(1);
                     d.append();
                     // Only the fields of the matching card kind are set; those of the other kind
                     // stay untouched in the new row.
                     if (idKart == 1) {
                         set(d, "NIP", karta->second.Nip);
                         set(d, "NAZWA_SKROCONA", karta->second.NazwaSkrocona);
                         set(d, "NAZWA_PELNA", karta->second.NazwaPelna);
                     } else {
                         set(d, "PESEL", karta->second.Pesel);
                         set(d, "NAZWISKO", karta->second.Nazwisko);
                         set(d, "IMIE_PIERWSZE", karta->second.Imie);
                         set(d, "IMIE_DRUGIE", karta->second.ImieDrugie);
                     }
                     d.post();
                 });
}

namespace {

// The contractor or employee owning a dictionary account.
struct Wlasciciel
{
    int IdKartPoz = 0;
    // Stays -1 until the owner's contact has been exported; an item whose owner still has -1 is
    // left out.
    int Kontakt = -1;
    QString Nazwa, Nip, Waluta;
    int Rodzaj = 0; // 0 contractor, 1 employee
};

// Contractors are loaded before employees and emplace never overwrites, so a number found in both
// belongs to the contractor. Within one kind the lowest account ID wins, and with it that row's
// currency. Accounts whose card row does not exist are dropped by the join.
std::map<QString, Wlasciciel> loadKontaKartotek(db::Database& rok)
{
    std::map<QString, Wlasciciel> out;
    // In SQL, joining text with null gives null, so without coalesce an employee missing one name
    // part would lose the whole name.
    const QString sql[] = {
        QStringLiteral("select a.NUMER, a.IDKARTPOZ, k.NAZWASKROCONA, k.NIP, a.WALUTA from R00013QZ a join R00015QZ k "
                       "on k.ID = a.IDKARTPOZ where a.IDKART = 1 and a.IDKARTPOZ > 0 order by a.ID"),
        QStringLiteral("select a.NUMER, a.IDKARTPOZ, coalesce(p.NAZWISKO, '') || ' ' || coalesce(p.IMIEPIERWSZE, ''), "
                       "p.NIP, a.WALUTA from R00013QZ a join R00018QZ p on p.ID = a.IDKARTPOZ where a.IDKART = 2 and "
                       "a.IDKARTPOZ > 0 order by a.ID")};
    for (int rodzaj = 0; rodzaj < 2; ++rodzaj) {
        db::Statement st(rok.connection(), sql[rodzaj]);
        while (st.step()) {
            Wlasciciel w;
            w.IdKartPoz = int(st.int64(1));
            w.Nazwa = st.text(2).left(80);
            w.Nip = st.text(3).left(20);
            w.Waluta = st.text(4).left(3);
            w.Rodzaj = rodzaj;
            out.emplace(st.text(0), w); // the first account of a number owns it
        }
    }
    return out;
}

// A missing column or a null date gives an empty text, so the item's description simply has
// nothing at that place.
QString dateText(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QString::fromLatin1(name));
    if (!f || f->isNull()) return {};
    return f->asDate().toString(QStringLiteral("yyyy-MM-dd"));
}

constexpr uint8_t kRozrachunki = 58;

} // namespace

// Returns the table already open and owned by the caller, so a Walk over it does not open it
// again; releasing the pointer destroys it.
std::unique_ptr<db::Table> yearTable(const QString& name)
{
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(QStringLiteral("dbFirmRok"));
    t->setSessionName(QStringLiteral("ssnFirmRok"));
    t->setTableName(name);
    t->open();
    return t;
}

// Works in two passes over the source. The first gathers the owners of the selected items, whose
// contacts are then exported to get their ids; the second writes the items with those ids and
// their allocations. The order cannot change, because an item's contact id exists only after the
// contact exports.
bool ExportRozrachunki(const TEksportKartotek& a, QStringList* Odrzucone)
{
    Walk w(a, kRozrachunki, QStringLiteral("Eksport rozrachunków"));
    if (!w.ok() || !DM) return false;
    db::Database& rok = DM->dbFirmRok;
    std::map<QString, Wlasciciel> wlasciciele = loadKontaKartotek(rok);
    db::Dataset& s = *a.Source;

    // The owners of the selected items, each once, in the order met.
    QList<int> listy[2];
    QSet<int> dodane[2];
    // This pass shows no progress and cannot be stopped. Items without an owner are passed over
    // silently; the second pass reports them.
    w.each([&] {
        const auto it = wlasciciele.find(str(s, "KONTO"));
        if (it == wlasciciele.end()) return;
        const int r = it->second.Rodzaj;
        // Several items of one owner must give one contact. The set is kept per kind, since a
        // contractor and an employee may have the same row ID.
        if (!dodane[r].contains(it->second.IdKartPoz)) {
            dodane[r].insert(it->second.IdKartPoz);
            listy[r] << it->second.IdKartPoz;
        }
    });
    // An empty text would select the whole dictionary, so an empty list becomes "-1", an id meant
    // to match no row.
    const auto idText = [](const QList<int>& ids) {
        if (ids.isEmpty()) return QStringLiteral("-1");
        QStringList t;
        for (int id : ids)
            t << QString::number(id);
        return t.join(u',');
    };
    QHash<int, int> kontrahenci, pracownicy;
    // Kept apart from the result of the item walk: items are walked even if the contacts did not
    // succeed, those whose owner got no contact are left out, and the final result is then false.
    bool result = false;
    {
        const auto t = yearTable(QStringLiteral("R00015QZ"));
        result = ExportKontrahenci({a.Engine, t.get(), idText(listy[0]), false, true, &kontrahenci, 0});
    }
    if (result) {
        const auto t = yearTable(QStringLiteral("R00018QZ"));
        // The offset is the number of contractors asked for: with 3 of them, employees start at
        // contact 4. Should a contractor row be missing from the table, a gap remains but ids do
        // not collide.
        result = ExportPracownicy(
            {a.Engine, t.get(), idText(listy[1]), false, false, &pracownicy, int(listy[0].size())});
    }
    // Turns the source ids into contact ids for the second pass. Owners of unselected accounts,
    // and those whose contact was not written, get -1.
    for (auto& [numer, wl] : wlasciciele)
        wl.Kontakt = (wl.Rodzaj == 0 ? kontrahenci : pracownicy).value(wl.IdKartPoz, -1);

    // With the second of three items left out, the written ids are 1 and 3.
    int id = 0;
    const bool done = w.run([&s]() -> QString { return QStringLiteral("Eksport rozrachunku: ") + str(s, "NUMERDOW"); },
                            [&] {
                                ++id; // counts the items left out too
                                const QString konto = str(s, "KONTO");
                                const auto wl = wlasciciele.find(konto);
                                // Two cases share one message: the account belongs to no
                                // contractor or employee, or its owner got no contact. Without a
                                // list to fill, the item is dropped silently.
                                if (wl == wlasciciele.end() || wl->second.Kontakt == -1) {
                                    if (Odrzucone)
                                        *Odrzucone << QStringLiteral("Rozrachunek o numerze '") + str(s, "ID") +
                                                          QStringLiteral("' nie został wyeksportowany, ponieważ "
                                                                         "kontrahent nie został powiązany z kontem '") +
                                                          konto + u'\'';
                                    return;
                                }
                                // Side W gives type N, any other side Z. The currency comes from
                                // the owner's account, not from the item. The description is cut
                                // to 255 characters after joining, so a long OPIS loses its end
                                // while the document number and dates in front remain.
                                db::Dataset& r = w.ds(0);
                                r.append();
                                set(r, "ID", id);
                                set(r, "TYP_ROZR", str(s, "STRONA") == QLatin1String("W") ? QStringLiteral("N")
                                                                                           : QStringLiteral("Z"));
                                set(r, "ID_KONTAKTU", wl->second.Kontakt);
                                set(r, "KONTAKT_NAZWA_SKROCONA", wl->second.Nazwa);
                                set(r, "KONTAKT_NIP", wl->second.Nip);
                                set(r, "KOD_WAL", wl->second.Waluta);
                                set(r, "DATA_OPER", s.fieldByName(QStringLiteral("DATADOW")).value());
                                set(r, "DATA_PLAT", s.fieldByName(QStringLiteral("DATAPLATNOSCI")).value());
                                set(r, "KWOTA", s.fieldByName(QStringLiteral("KWOTA")).asDouble());
                                set(r, "KWOTA_WAL", s.fieldByName(QStringLiteral("KWOTAWAL")).asDouble());
                                set(r, "OPIS", QString(QStringLiteral("Numer dowodu: ") + str(s, "NUMERDOW") +
                                                QStringLiteral(" z dnia ") + dateText(s, "DATADOW") +
                                                QStringLiteral("; Data księgowania: ") + dateText(s, "DATAKS") +
                                                QStringLiteral("; Opis: ") + str(s, "OPIS"))
                                                   .left(255));
                                r.post();
                                db::Dataset& p = w.ds(1);
                                // Allocations are looked up by the item's ID in the source, not by
                                // the running export id.
                                const int idRozr = s.fieldByName(QStringLiteral("ID")).asInt();
                                // The side tells ReadAlokacje which role the item plays in its
                                // allocations, so it must come from the same row as the ID. An
                                // item without allocations writes no rows here.
                                for (const TdmDokXML::Alokacja& al :
                                     TdmDokXML::ReadAlokacje(rok, idRozr, str(s, "STRONA") == QLatin1String("M"))) {
                                    p.append();
                                    set(p, "KWOTA", al.Kwota);
                                    set(p, "KWOTA_WAL", al.KwotaWal);
                                    set(p, "KWOTA_ORG", al.Org);
                                    set(p, "KWOTA_ORG_WAL", al.OrgWal);
                                    // A counterpart date that is not valid leaves the field unset.
                                    if (al.Dow.isValid()) set(p, "DATA_OPER", al.Dow);
                                    if (al.Plat.isValid()) set(p, "DATA_PLAT", al.Plat);
                                    p.post();
                                }
                            });
    // A stop leaves a partial file: never reported as a finished export.
    return result && done;
}
