// The import of posted sales documents: lookups, the document step, the save
// and the write-back (see SprzedazJXXml.h).
#include "exchange/SprzedazJXXml.h"

#include "accounts/KontoUpdate.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/WildcardMask.h"
#include "app/ZoUser.h"
#include "documents/DeleteDokument.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentZapis.h"
#include "documents/VatRodzaje.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/Progress.h"
#include "services/WaitCursor.h"

#include <QDateTime>
#include <cmath>
#include <optional>
#include <set>

namespace {

// Id counters of R00016QZ, one kind per target table.
enum : int {
    // The values are the row ids under which the counters are stored, as the update in newId
    // shows, so they belong to the data of the database and cannot be renumbered in code alone.
    kLicznikDok = 3,
    kLicznikZapis = 4,
    kLicznikRozrach = 5,
    kLicznikVat = 6,
    kLicznikStawka = 7,
    kLicznikRozrPoz = 8,
    kLicznikVatPoz = 9,
    kLicznikKontrah = 17,
    kLicznikPracownik = 18,
    kLicznikRejestr = 19,
};

// The columns of R00006QZ NUMERDOW.
constexpr int kNumerDowMax = 30;

// The days on which the permitted VAT rate kinds change. CheckStawkiVat compares them with the
// date of the VAT entry, and the day itself counts to the new rules: 2004-05-01 is already treated
// as after the change, 2004-04-30 is not.
const QDate kMaj2004(2004, 5, 1);
const QDate kStycz2010(2010, 1, 1);
const QDate kStycz2011(2011, 1, 1);

// Sums of amounts go through this after each addition, so that binary fractions do not pile up
// over a long document and the later comparisons work on whole hundredths.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

QString str(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name)).asString();
}
double num(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name)).asDouble();
}
int integer(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name)).asInt();
}
QDate date(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name)).asDate();
}
bool flag(db::Dataset& ds, const char* name)
{
    // A null reads as false, so a column the file leaves empty needs no check of its own at the
    // caller.
    const db::Field& f = ds.fieldByName(QString::fromLatin1(name));
    return !f.isNull() && f.asBool();
}
void set(db::Dataset& ds, const char* name, const QVariant& value)
{
    db::Field& f = ds.fieldByName(QString::fromLatin1(name));
    // An invalid or null variant clears the field instead of writing a zero or an empty text.
    // dateValue relies on this for missing dates, and postings for a row without a settlement
    // item.
    if (!value.isValid() || value.isNull())
        f.clear();
    else
        f.setValue(value);
}
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QString q(const QString& text)
{
    return u'"' + text + u'"';
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Takes one number from the stored counter for each call. Use newId for the rows of a document: it
// takes whole blocks and so writes to the counter less often.
int nextId(db::Database& db, int kind)
{
    return int(NextStoredNumber(db, kind));
}

// The ledger's own zero test for amounts kept as doubles.
bool differ(double a, double b)
{
    // Both sides are rounded to hundredths first, so two different amounts are at least 0.01 apart
    // and 0.005 lies midway between that and binary noise. 10.004 and 10.00 both become 10.00 and
    // count as equal; 10.01 and 10.00 differ.
    return std::fabs(r2(a) - r2(b)) >= 0.005;
}

} // namespace

// The state of the document being built.
struct TDM_Import_JX_XML::Doc
{
    // Symbol, document number and posting date, put together once in ImportDokumenty so that the
    // report lines about this document name it the same way.
    QString label;
    // Set by refuse. Later steps look at it to stop adding rows, and importDokument does not reach
    // the save once it is true.
    bool odrzucony = false;
    int id = 0;
    QDate dataKs, dataDok;
    // typPliku is the code the file uses, typ the code the books use. The search for an existing
    // document and the stored row take typ; the correction mark of the VAT entries takes typPliku.
    int typPliku = 0, typ = 0;
    QString symbol, numerDok;
    // The document of the books it replaces or matches.
    bool istnieje = false;
    // Id of the first matching document of the books, valid only when istnieje is true. The number
    // fields beside it are kept for the report and, in a replacement, for the new document.
    int staryId = 0;
    QString staryNumer, staryNumerSymbol;
    int staryNumerLiczba = 0;
    // Totals of the Wn and the Ma side. postings fills the account sums and vatEntries the
    // register sums: purchase entries go to wn, the others to ma. checks then compares the two
    // kinds within a side and the sides with each other.
    rSumyDok wn, ma;
    // Settle searches, by the file's settlement id: side and account of the counterpart.
    struct Strona
    {
        QString strona, konto;
    };
    // Filled by settlementAccounts and read by both settling steps. An id that is absent here is
    // not settled against earlier items.
    std::map<int, Strona> strony;
};

TDM_Import_JX_XML::TDM_Import_JX_XML(db::Database& rok)
    : rok_(rok), awcDok(std::make_unique<db::ChangeLog>()), awcZapis(std::make_unique<db::ChangeLog>()),
      awcRozrach(std::make_unique<db::ChangeLog>()), awcRozrPoz(std::make_unique<db::ChangeLog>()),
      awcVAT(std::make_unique<db::ChangeLog>()), awcVATPoz(std::make_unique<db::ChangeLog>())
{
    // Each cache is tied to the table it will be written to. resetCaches builds its select from
    // that name, so the names have to be set before the first document is started.
    const std::pair<db::ChangeLog*, const char*> logs[] = {
        {awcDok.get(), "R00006QZ"},     {awcZapis.get(), "R00032QZ"}, {awcRozrach.get(), "R00020QZ"},
        {awcRozrPoz.get(), "R00021QZ"}, {awcVAT.get(), "R00030QZ"},   {awcVATPoz.get(), "R00031QZ"}};
    for (const auto& [log, table] : logs)
        log->setUpdateTable(QString::fromLatin1(table));
    // Keeps the prepared header queries, which run once for each document. A statement taken from
    // it needs a ResetGuard, or it would still be in the middle of its last result when the next
    // document asks for it.
    statements_ = std::make_unique<db::StatementCache>();
}

TDM_Import_JX_XML::~TDM_Import_JX_XML() = default;

QString TDM_Import_JX_XML::PytanieOWersje(const QString& wersja)
{
    // An empty answer means the versions agree and nothing has to be asked. RunImportJX treats a
    // non-empty one as a question that must be confirmed before the import goes on.
    if (wersja == kJXWersjaPliku) return {};
    return QStringLiteral("Wersja importowanego pliku (") + wersja +
           QStringLiteral(") różni się od wersji wymaganej (") + kJXWersjaPliku + QStringLiteral(").\r\n") +
           QStringLiteral("Czy napewno chcesz zaimportować plik?");
}

// ---- report ---------------------------------------------------------------------------------

void TDM_Import_JX_XML::heading(const QString& text)
{
    Raport.append({AccountReportLine::Heading, text});
}
void TDM_Import_JX_XML::subheading(const QString& text)
{
    Raport.append({AccountReportLine::Subheading, text});
}
void TDM_Import_JX_XML::item(const QString& text)
{
    Raport.append({AccountReportLine::Item, text});
}
void TDM_Import_JX_XML::refuse(const QString& label, const QString& reason, bool& odrzucony)
{
    // The flag is only ever raised here, so a document can collect several reasons in the report
    // and a later check that passes does not take an earlier refusal back.
    odrzucony = true;
    item(QStringLiteral("- dokument ") + q(label) + QStringLiteral(" - ") + reason);
}

bool TDM_Import_JX_XML::stepCancelled(const QString& info)
{
    // Without a running progress window the earlier answer stands. Once the user has cancelled,
    // Przerwano stays true until the next Import, so later calls keep returning true even if the
    // window reports nothing more.
    if (!progress_) return Przerwano;
    if (progress_->step(info)) Przerwano = true;
    return Przerwano;
}

// ---- the pass ---------------------------------------------------------------------------------

void TDM_Import_JX_XML::Import()
{
    // Report, list of saved ids and the cancel mark describe a single pass. RunImportJX calls
    // Import repeatedly on one object, so they have to start empty.
    Raport.clear();
    Zapisane.clear();
    Przerwano = false;
    if (!doc_) return;
    db::Dataset* docs = doc_->GetDocuments();
    if (!docs || !docs->isActive() || docs->isEmpty()) return;

    // The total is one step for each marked document plus the four loading steps below: 10
    // documents give 14 steps. Another loading step needs this number raised as well.
    services::ProgressRun progress(QStringLiteral("Import dokumentów i kartotek."),
                                   QStringLiteral("Przygotowywanie struktur danych..."),
                                   doc_->GetSelectedCount() + 4, true);
    progress_ = &progress;
    // progress_ points at a local object. This guard nulls it on every way out, exceptions
    // included, so stepCancelled cannot reach a window that is already gone. It is declared after
    // the window and therefore destroyed before it.
    struct Reset
    {
        services::ProgressRun*& p;
        ~Reset() { p = nullptr; }
    } reset{progress_};

    Raport.append({AccountReportLine::Text, QStringLiteral("Import z pliku XML.")});
    heading(QStringLiteral("Import dokumentów z pliku XML."));

    // The cancel result of the loading steps is not looked at here. ImportDokumenty tests
    // Przerwano first and returns at once, and the write-back below then works on lookups that are
    // completely loaded.
    stepCancelled(QStringLiteral("Przygotowywanie struktur danych... (rejestry VAT)"));
    LoadRejestryVat();
    stepCancelled(QStringLiteral("Przygotowywanie struktur danych... (stawki VAT)"));
    LoadStawkiVat();
    stepCancelled(QStringLiteral("Przygotowywanie struktur danych... (konta księgowe)"));
    LoadKonta();
    stepCancelled(QStringLiteral("Przygotowywanie struktur danych... (kontrahenci)"));
    LoadKontakty();

    // Saved documents already refer to ids of new registers and rates whose rows exist only in
    // memory at this point. The write-back after this call stores those rows, which is why it does
    // not depend on a cancel.
    ImportDokumenty();
    // What the documents so far have added is kept, also after a cancel.
    SaveRejestryVat();
    SaveStawkiVat();
    ReportKonta();
    SaveKontakty();
    if (Przerwano) subheading(QStringLiteral("Import został przerwany przez użytkownika."));
}

// ---- lookups ----------------------------------------------------------------------------------

void TDM_Import_JX_XML::LoadRejestryVat()
{
    rejestry_.clear();
    db::Statement st(rok_.connection(), QStringLiteral("select ID, TYP, NAZWA from R00019QZ"));
    while (st.step()) {
        TRejestrImp r;
        r.Id = int(st.int64(0));
        r.Typ = st.text(1);
        r.Nazwa = st.text(2);
        // Keyed by the upper-case name, so a register written in another letter case in the file
        // finds the same row. CheckRejestrVat has to build its key in the same way.
        rejestry_[r.Nazwa.toUpper()] = r;
    }
}

void TDM_Import_JX_XML::LoadStawkiVat()
{
    stawki_.clear();
    // Ids 1-6, 101-108 and 110-113 are the standard rates, reached by their kind.
    db::Statement st(rok_.connection(),
                     QStringLiteral("select ID, WARTOSC from R00026QZ where (ID between 7 and 100) or ID = 109 "
                                    "or ID >= 114 order by ID"));
    while (st.step()) {
        TStawkaImp s;
        s.Id = int(st.int64(0));
        // Rates are compared as whole percentages, so the stored real is rounded once here: 22.0
        // becomes 22. The kind is not known from the table; CheckStawkiVat binds it when a
        // document first uses the rate.
        s.Wartosc = int(std::lround(st.real(1)));
        stawki_.push_back(s);
    }
}

void TDM_Import_JX_XML::LoadKonta()
{
    konta_.clear();
    {
        // The order by number matters: an account's number begins with that of its parent, so the
        // parent is already in the map when a child is read and can be marked.
        db::Statement st(rok_.connection(),
                         QStringLiteral("select NUMER, ZABLOKOWANE, VAT, RODZAJ, TYP, WALUTA, IDKART from "
                                        "R00013QZ order by NUMER"));
        while (st.step()) {
            const QString numer = st.text(0);
            // The first row of a repeated number wins; a second one neither overwrites the data
            // nor marks the parent again.
            if (konta_.count(numer)) continue;
            TKontoImp k;
            k.Numer = numer;
            k.Zablokowane = st.text(1) == QLatin1String("T");
            k.Vat = st.text(2) == QLatin1String("T");
            k.Rodzaj = st.text(3);
            k.Typ = st.text(4);
            k.Waluta = st.text(5);
            konta_[numer] = k;
            const auto parent = konta_.find(GetParentNumer(numer));
            if (parent != konta_.end()) {
                parent->second.MaPodrzedne = true;
                const int idKart = int(st.int64(6));
                // The kind of card file of a parent comes from the first child linked to one.
                // CheckKonto uses it to decide whether a new account below the same parent is
                // linked to the contact too.
                if (parent->second.RodzajKartoteki == 0 && idKart != 0) parent->second.RodzajKartoteki = idKart;
            }
        }
    }
    // Finds the accounts no posting names on either side. The conditions inside the subqueries are
    // needed: in SQL a single null in a "not in" list makes the test unknown for the numbers not
    // listed, and one posting with an empty side would leave the result empty.
    db::Statement st(rok_.connection(),
                     QStringLiteral("select NUMER from R00013QZ where NUMER not in (select KONTOWN from R00032QZ "
                                    "where KONTOWN is not null and KONTOWN <> '') and NUMER not in (select "
                                    "KONTOMA from R00032QZ where KONTOMA is not null and KONTOMA <> '')"));
    while (st.step()) {
        const auto it = konta_.find(st.text(0));
        // Cleared for accounts without postings. CheckKonto opens a new account only below a
        // parent whose mark is cleared, and SetHasPostings keeps the mark current while documents
        // are read.
        if (it != konta_.end()) it->second.MaDekrety = false;
    }
}

// Matches each contact of the file against the card files, by NIP first and then by name when the
// NIP did not give exactly one row. The outcome is one of three: one match takes over the stored
// data, several reject the contact, none prepares a new one. Nothing is inserted into the card
// files here; CheckKonto or SaveKontakty does that later.
void TDM_Import_JX_XML::LoadKontakty()
{
    kontakty_.clear();
    db::Dataset* c = doc_ ? doc_->GetContacts() : nullptr;
    if (!c || !c->isActive()) return;
    for (c->first(); !c->eof(); c->next()) {
        const int typ = integer(*c, "TYP_KONTAKTU");
        // Type 1 is looked up among the people of R00018QZ and type 0 among the firms of R00015QZ.
        // Other types are left out of the map, so a settlement naming them finds no contact.
        if (typ != 0 && typ != 1) continue;
        const QString nip = str(*c, "NIP").trimmed();
        const QString nazwa = str(*c, "NAZWA_SKROC");
        TKontaktImp k;
        k.Typ = typ;
        int found = 0;
        // A contact without NIP is matched by name alone: an empty NIP would
        // match nothing, and every import would add it again.
        const auto match = [&](const QString& sql, const QVariantList& params, auto&& fill) {
            db::Statement st(rok_.connection(), sql);
            st.bindAll(params);
            int n = 0;
            while (st.step()) {
                // Only the first row fills the contact, but the rows are counted to the end,
                // because the caller has to tell one match from several.
                if (n == 0) fill(st);
                ++n;
            }
            return n;
        };
        if (typ == 1) {
            const auto fill = [&k](db::Statement& st) {
                k.Id = int(st.int64(0));
                k.Numer = int(st.int64(1));
                k.Nip = st.text(2);
                k.NazwaSkrocona = QString(st.text(3) + u' ' + st.text(4)).trimmed();
            };
            const QString cols = QStringLiteral("select ID, NUMER, NIP, IMIEPIERWSZE, NAZWISKO from R00018QZ ");
            if (!nip.isEmpty())
                found = match(cols + QStringLiteral("where NIP = ?"), {nip}, fill);
            // Runs when the NIP is empty, unknown or shared by several rows. Its count replaces
            // the first one, so the name then decides. The name may be the surname alone, or given
            // name and surname in either order.
            if (found != 1)
                found = match(cols + QStringLiteral("where upper(NAZWISKO) = upper(?1) or "
                                                    "upper(trim(coalesce(IMIEPIERWSZE, '') || ' ' || NAZWISKO)) "
                                                    "= upper(?2) or upper(trim(NAZWISKO || ' ' || "
                                                    "coalesce(IMIEPIERWSZE, ''))) = upper(?2)"),
                              {nazwa.left(30), nazwa.trimmed()}, fill);
            k.Inny = true;
        } else {
            const auto fill = [&k](db::Statement& st) {
                k.Id = int(st.int64(0));
                k.Numer = int(st.int64(1));
                k.Nip = st.text(2);
                k.NazwaSkrocona = st.text(3);
                k.NazwaPelna = st.text(4);
                k.Miejscowosc = st.text(5);
                k.Kod = st.text(6);
                k.KodKraju = st.text(7);
                k.Ulica = st.text(8);
                k.Dom = st.text(9);
                k.Panstwo = st.text(10);
                k.Dostawca = st.text(11) == QLatin1String("T");
                k.Odbiorca = st.text(12) == QLatin1String("T");
                k.Inny = st.text(13) == QLatin1String("T");
            };
            const QString cols = QStringLiteral(
                "select ID, NUMER, NIP, NAZWASKROCONA, NAZWAPELNA, MIEJSCOWOSC, KOD, KODKRAJU, ULICA, DOM, "
                "PANSTWO, CZYDOSTAWCA, CZYODBIORCA, CZYINNY from R00015QZ ");
            if (!nip.isEmpty()) found = match(cols + QStringLiteral("where NIP = ?"), {nip}, fill);
            if (found != 1) found = match(cols + QStringLiteral("where NAZWASKROCONA = ?"), {nazwa}, fill);
        }
        if (found > 1) {
            // More than one candidate: the contact is not guessed. CheckKonto passes over it when
            // naming or linking an account, and SaveKontakty lists it in the report as rejected.
            k.Odrzucony = true;
            k.Powod = 1;
            if (k.NazwaSkrocona.isEmpty()) k.NazwaSkrocona = nazwa;
        } else if (found == 0) {
            // Starts from an empty record, because a NIP shared by several rows has already filled
            // k with the first of them before the name search found nothing.
            k = TKontaktImp{};
            k.Typ = typ;
            // The id is claimed before the row exists, so that an account opened by CheckKonto can
            // be linked to it. The card number is left for the moment of writing, when it can be
            // checked against the table.
            k.Id = nextId(rok_, typ == 1 ? kLicznikPracownik : kLicznikKontrah);
            k.Nip = nip;
            k.NazwaSkrocona = nazwa;
            k.NazwaPelna = str(*c, "NAZWA_PELNA");
            k.Miejscowosc = str(*c, "MIEJSCOWOSC");
            k.Kod = str(*c, "KOD_POCZTOWY");
            k.KodKraju = str(*c, "KOD_KRAJU");
            k.Ulica = str(*c, "ULICA");
            k.Dom = str(*c, "NR_DOMU");
            const QString mieszk = str(*c, "NR_MIESZKANIA");
            // House and flat share one column: house 12 with flat 3 is kept as "12 m.3".
            if (!mieszk.isEmpty()) k.Dom += QStringLiteral(" m.") + mieszk;
            k.Panstwo = str(*c, "KRAJ");
            k.Dostawca = flag(*c, "DOSTAWCA");
            k.Odbiorca = flag(*c, "ODBIORCA");
            k.Inny = flag(*c, "AKWIZYTOR");
            k.Nowy = true;
        }
        // Keyed by the contact's id in the file, which is what the settlements refer to, not by
        // its id in the card file.
        kontakty_[integer(*c, "ID")] = k;
    }
}

// ---- checks of one document -----------------------------------------------------------------

int TDM_Import_JX_XML::CheckRejestrVat(const QString& Typ, const QString& Nazwa, bool& Odrzucony,
                                       const QString& Label)
{
    // Returns the id of the register with this name, or 0 together with a refusal when the stored
    // register is of the other type. An unknown name is not an error: it gets an id at once and
    // stays in memory, marked Dodany, until SaveRejestryVat inserts it.
    const auto it = rejestry_.find(Nazwa.toUpper());
    if (it != rejestry_.end()) {
        if (it->second.Typ.toUpper() != Typ.toUpper()) {
            refuse(Label,
                   QStringLiteral("rejestr VAT ") + q(Nazwa) + QStringLiteral(" ma niezgodny typ (zakup/sprzedaż)."),
                   Odrzucony);
            return 0;
        }
        return it->second.Id;
    }
    TRejestrImp r;
    r.Id = nextId(rok_, kLicznikRejestr);
    r.Typ = Typ.toUpper();
    r.Nazwa = Nazwa;
    r.Dodany = true;
    rejestry_[Nazwa.toUpper()] = r;
    return r.Id;
}

int TDM_Import_JX_XML::CheckStawkiVat(int Rodzaj, const QString& Label, const QDate& DataVat, bool& Odrzucony,
                                      double Wartosc)
{
    // Rates are kept and compared as whole percentages, so 7.5 is refused, while a value such as
    // 22.00001, within 0.0001 of a whole number, passes as 22.
    if (std::fabs(Wartosc - std::round(Wartosc)) > 0.0001) {
        refuse(Label, QStringLiteral("wartość stawki VAT nie jest liczbą całkowitą."), Odrzucony);
        return 0;
    }
    // The period is taken from the date of the VAT entry, not from the posting date. The chain
    // below reports the first rule broken: kind 12 dated 2010 is refused by the 2011 rule, and
    // kind 3 dated 2010 by the 2004 rule.
    const bool po2004 = DataVat >= kMaj2004;
    QString reason;
    if (DataVat < kStycz2011 && Rodzaj >= 12 && Rodzaj <= 16)
        reason = QStringLiteral("wystąpiła stawka VAT niedozwolona przed 1 stycznia 2011 (23%, 8%, 7% rycz., 5%, "
                                "4% rycz.)");
    else if (DataVat < kStycz2010 && Rodzaj == 11)
        reason = QStringLiteral("wystąpiła stawka VAT niedozwolona przed 1 stycznia 2010 (6% rycz.)");
    else if (!po2004 && Rodzaj >= 7 && Rodzaj <= 10)
        reason = QStringLiteral("wystąpiła stawka VAT niedozwolona przed 1 maja 2004 (NP, 0%, 3%, 5% rycz.)");
    else if (po2004 && Rodzaj >= 3 && Rodzaj <= 5)
        reason = QStringLiteral("wystąpiła stawka VAT niedozwolona po 1 maja 2004 (0% esport/kraj, art21d)");
    else if (po2004 && Rodzaj >= 18)
        reason = QStringLiteral("wystąpiła stawka VAT użytkownika w dokumencie po 1 maja 2004");
    if (!reason.isEmpty()) {
        refuse(Label, reason, Odrzucony);
        return 0;
    }
    // From May 2004 on, the kind alone decides and the percentage plays no part: kind 1 gives row
    // 101, kind 12 row 109, and both -1 and -2 give row 114. A kind without an entry, such as 0 or
    // 17, is refused.
    if (po2004) {
        static const std::map<int, int> ids = {{1, 101},  {2, 102},  {6, 105},  {7, 107},  {8, 104},
                                               {9, 103},  {10, 106}, {11, 108}, {12, 109}, {13, 110},
                                               {14, 111}, {15, 112}, {16, 113}, {-1, 114}, {-2, 114}};
        const auto it = ids.find(Rodzaj);
        if (it != ids.end()) return it->second;
        // A rate without a row of the rates table would be stored as rate 0.
        refuse(Label,
               QStringLiteral("stawka VAT rodzaju ") + QString::number(Rodzaj) +
                   QStringLiteral(" nie ma odpowiednika w stawkach VAT programu."),
               Odrzucony);
        return 0;
    }
    // Before May 2004 kinds 1 to 6 are their own row ids. Kinds 7 to 16 have been refused above
    // for such dates, so what remains are the user's own rates, found by percentage.
    if (Rodzaj >= 1 && Rodzaj <= 6) return Rodzaj;
    int result = 0;
    for (TStawkaImp& s : stawki_) {
        // A rate not yet bound to a kind is bound to the first kind that asks for its percentage;
        // another kind with the same percentage then gets a row of its own. The loop runs on to
        // the end, so with several matches the last one gives the id.
        if (s.Wartosc == int(std::lround(Wartosc)) && (s.Rodzaj == 0 || s.Rodzaj == Rodzaj)) {
            s.Rodzaj = Rodzaj;
            result = s.Id;
        }
    }
    if (result != 0) return result;
    TStawkaImp s;
    // The document needs the id now, while the row itself is inserted by SaveStawkiVat after the
    // documents. Adding it to the list lets the next document with the same rate and kind find it.
    s.Id = nextId(rok_, kLicznikStawka);
    s.Rodzaj = Rodzaj;
    s.Dodana = true;
    s.Wartosc = int(std::lround(Wartosc));
    stawki_.push_back(s);
    return s.Id;
}

// Returns an empty text on success and the refusal when the number is taken. Other database errors
// leave as exceptions. The caller must have a transaction open, because claiming the number and
// inserting the row belong together.
QString TDM_Import_JX_XML::zapiszKontakt(TKontaktImp& k, int numer)
{
    // Inside the caller's write transaction: the number another workstation
    // stored meanwhile refuses the contact instead of doubling it.
    const bool pracownik = k.Typ == 1;
    const QString table = pracownik ? QStringLiteral("R00018QZ") : QStringLiteral("R00015QZ");
    db::UniqueValue u;
    u.table = table;
    u.field = QStringLiteral("NUMER");
    u.value = numer;
    u.refusal = QStringLiteral("numer ") + QString::number(numer) + QStringLiteral(" jest już zajęty w kartotece.");
    try {
        k.Numer = db::claimUnique(rok_, u).toInt();
    } catch (const db::ValueTaken& e) {
        return errorText(e);
    }
    const auto yn = [](bool b) { return b ? QStringLiteral("T") : QStringLiteral("N"); };
    if (pracownik) {
        // A person gets just the number, the name in the surname column and the NIP; the address
        // read from the file has no column in this insert.
        db::Statement st(rok_.connection(),
                         QStringLiteral("insert into R00018QZ (ID, NUMER, NAZWISKO, NIP) values (?, ?, ?, ?)"));
        st.bindAll({k.Id, k.Numer, k.NazwaSkrocona.left(30), k.Nip.isEmpty() ? QVariant() : QVariant(k.Nip)});
        st.exec();
    } else {
        db::Statement st(rok_.connection(),
                         QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWAPELNA, NAZWASKROCONA, NIP, ULICA, "
                                        "DOM, KOD, KODKRAJU, MIEJSCOWOSC, PANSTWO, CZYDOSTAWCA, CZYODBIORCA, "
                                        "CZYINNY) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Texts are cut to the width given beside them and empty ones are stored as null, so a
        // long name shortens the card instead of failing the whole import.
        const auto opt = [](const QString& s, int w) { return s.isEmpty() ? QVariant() : QVariant(s.left(w)); };
        st.bindAll({k.Id, k.Numer, opt(k.NazwaPelna, 70), opt(k.NazwaSkrocona, 40), opt(k.Nip, 20),
                    opt(k.Ulica, 40), opt(k.Dom, 10), opt(k.Kod, 10), opt(k.KodKraju, 2), opt(k.Miejscowosc, 25),
                    opt(k.Panstwo, 25), yn(k.Dostawca), yn(k.Odbiorca), yn(k.Inny)});
        st.exec();
    }
    // Marks the row as written although the caller has yet to commit; it keeps SaveKontakty and
    // later accounts from inserting the same contact twice.
    k.Zapisany = true;
    return {};
}

// Decides whether a posting may use an account and opens the account when the books do not have
// it. A known account is only tested. A new one takes kind, currency and VAT mark from its parent
// and is written straight away in a transaction of its own, together with the contact it links to,
// so it stays in the books whatever later becomes of the document.
void TDM_Import_JX_XML::CheckKonto(const QString& NumerIn, bool StronaRozrach, int IdRozr, bool& Odrzucony,
                                   const QString& Label)
{
    const QString Numer = NumerIn.toUpper();
    // An empty side is allowed, as a posting may use one side alone. postings refuses the row when
    // neither side has a known account.
    if (Numer.isEmpty()) return;
    const auto known = konta_.find(Numer);
    if (known != konta_.end()) {
        const TKontoImp& k = known->second;
        if (k.Typ == QLatin1String("D"))
            refuse(Label, QStringLiteral("wystąpiło konto dwusaldowe (") + Numer + QStringLiteral(")."), Odrzucony);
        else if (k.Zablokowane)
            refuse(Label, QStringLiteral("konto zablokowane (") + Numer + QStringLiteral(")."), Odrzucony);
        else if (k.MaPodrzedne)
            refuse(Label, QStringLiteral("konto ma konta podrzędne (") + Numer + QStringLiteral(")."), Odrzucony);
        return;
    }
    if (Numer.size() > 20) {
        refuse(Label, QStringLiteral("zbyt długi numer konta (") + Numer + QStringLiteral(")."), Odrzucony);
        return;
    }
    // A new account needs an existing direct parent: missing levels in between are not created, so
    // the posting is refused when the level above is absent.
    const auto parent = konta_.find(GetParentNumer(Numer));
    if (parent == konta_.end()) {
        refuse(Label,
               QStringLiteral("brak konta nadrzędnego dla konta ") + q(Numer) +
                   QStringLiteral(" (nie można założyć konta)."),
               Odrzucony);
        return;
    }
    // An account with postings may not get children, since its own amounts would then sit above
    // the lowest level. The mark also covers postings of documents read earlier in this pass.
    if (parent->second.MaDekrety) {
        refuse(Label,
               QStringLiteral("nie można założyć konta ") + q(Numer) +
                   QStringLiteral(" (istnieją dekrety na koncie nadrzędnym)."),
               Odrzucony);
        return;
    }
    const TKontoImp& p = parent->second;
    TKontoRec rec;
    rec.NUMER = Numer;
    rec.RODZAJ = p.Rodzaj;
    rec.WALUTA = p.Waluta;
    rec.VAT = p.Vat ? QStringLiteral("T") : QStringLiteral("N");
    rec.TYP = QStringLiteral("J");
    rec.ZABLOKOWANE = QStringLiteral("N");
    TKontaktImp* kontakt = nullptr;
    // The contact is reached through the settlement item of the posting. Its id is put there by
    // newSettlementItems, which therefore has to run before postings; otherwise the account would
    // get the general name below.
    if (StronaRozrach) {
        const auto r = rozrachunki_.find(IdRozr);
        if (r != rozrachunki_.end()) {
            const auto c = kontakty_.find(r->second.IdKontaktu);
            if (c != kontakty_.end() && !c->second.Odrzucony) kontakt = &c->second;
        }
    }
    rec.NAZWA = kontakt ? kontakt->NazwaSkrocona.left(50) : QStringLiteral("Import z JX");
    bool linked = false;
    int segment = 0;
    // Linked only when the card file used by the parent's other children suits the contact: kind 1
    // for a firm, kind 2 for a person. In other cases the account still carries the contact's name
    // but no link.
    if (kontakt && ((kontakt->Typ == 0 && p.RodzajKartoteki == 1) || (kontakt->Typ == 1 && p.RodzajKartoteki == 2))) {
        linked = true;
        rec.IDKART = p.RodzajKartoteki;
        rec.IDKARTPOZ = kontakt->Id;
        bool ok = false;
        // The last part of the account number doubles as the contact's card number: an account
        // ending in 57 asks for number 57. A part that is not a number gives 0, which leaves the
        // choice to the contact's own number or the next free one.
        segment = GetLastSegment(Numer).toInt(&ok);
        if (!ok) segment = 0;
    }

    QString reason;
    // True while the chart of accounts is open for changes. It stays true on the failing paths, so
    // that the close further down is also reached after an exception.
    bool begun = false;
    try {
        // The contact an account links to is written first, in the same transaction.
        db::Transaction t(rok_);
        if (linked && kontakt->Nowy && !kontakt->Zapisany) {
            const int numer = segment > 0 ? segment : (kontakt->Numer > 0 ? kontakt->Numer : nextNumerKontaktu(kontakt->Typ));
            reason = zapiszKontakt(*kontakt, numer);
        }
        // The steps are chained through reason: the first failure skips the rest, and the commit
        // with them, so neither a contact without its account nor an account without its contact
        // is kept.
        if (reason.isEmpty()) {
            if (!BeginKontoUpdate(rok_, DM->tblFirmNumery))
                reason = QStringLiteral("nie można otworzyć planu kont.");
            begun = reason.isEmpty();
        }
        if (reason.isEmpty()) {
            QString msg;
            int code = 0;
            if (!SaveKonto(true, rec, false, msg, code, false)) {
                reason = msg;
            } else if (!EndKontoUpdate(true, false)) {
                reason = QStringLiteral("zapis konta nie powiódł się.");
            } else {
                begun = false;
            }
        }
        if (reason.isEmpty()) t.commit();
    } catch (const std::exception& e) {
        reason = errorText(e);
    }
    // Ends the update without saving. By now the transaction has left its scope uncommitted.
    if (begun) EndKontoUpdate(false, false);
    if (!reason.isEmpty()) {
        if (linked && kontakt->Zapisany && kontakt->Nowy) kontakt->Zapisany = false; // rolled back with the account
        refuse(Label, QStringLiteral("konto (") + Numer + QStringLiteral(") ") + reason, Odrzucony);
        return;
    }
    if (linked && kontakt->Nowy && segment > 0) kontakt->Numer = segment;
    TKontoImp k;
    k.Numer = Numer;
    k.Rodzaj = rec.RODZAJ;
    k.Waluta = rec.WALUTA;
    k.Vat = p.Vat;
    k.Typ = QStringLiteral("J");
    // A new account has no postings yet, so a deeper one could still be opened below it. postings
    // sets the mark as soon as the current row has used the account.
    k.MaDekrety = false;
    k.Dodane = true;
    if (kontakt) k.NazwaKontaktu = kontakt->NazwaSkrocona;
    konta_[Numer] = k;
}

void TDM_Import_JX_XML::SetHasPostings(const QString& Numer, bool Value)
{
    // Unknown and empty numbers are passed over, so postings can call this for both sides without
    // a test.
    const auto it = konta_.find(Numer.toUpper());
    if (it != konta_.end()) it->second.MaDekrety = Value;
}

void TDM_Import_JX_XML::ClearSums(rSumyDok& S)
{
    // Sets the amounts to zero and leaves the account masks of the record as they are.
    S.SumaStrony = S.SumaPozabilansowe = S.SumaKontVat = S.SumaVat = S.SumaVatNast = 0;
    S.NettoRejestr = S.VatRejestr = S.VatRejestrNast = 0;
}

// Adds one posting to the totals of its side. The totals overlap on purpose: an amount on an
// account below the VAT account counts in the side's total and in the VAT sum, and in SumaKontVat
// too if the account has the VAT mark. An account missing from the lookup adds nothing.
void TDM_Import_JX_XML::AddToSums(const QString& Konto, rSumyDok& S, double Kwota) const
{
    const auto it = konta_.find(Konto.toUpper());
    if (it == konta_.end()) return;
    const TKontoImp& k = it->second;
    const auto under = [&k](const QString& mask) {
        // The account itself or one below it. The dash in the mask keeps neighbours out: 221
        // covers 221 and 221-1, but not 2210.
        return k.Numer == mask.toUpper() || MatchesWildcardMask(mask + QStringLiteral("-*"), k.Numer);
    };
    S.SumaStrony = r2(S.SumaStrony + Kwota);
    if (k.Rodzaj == QLatin1String("P")) S.SumaPozabilansowe = r2(S.SumaPozabilansowe + Kwota);
    // The exclusion is set for the Ma side only, from the parameter NIEREJVATMA. Amounts on those
    // accounts are left out of the comparison with the net amounts of the register.
    if (k.Vat && (S.KontoWylaczone.isEmpty() || !under(S.KontoWylaczone)))
        S.SumaKontVat = r2(S.SumaKontVat + Kwota);
    if (!S.KontoVat.isEmpty() && under(S.KontoVat)) S.SumaVat = r2(S.SumaVat + Kwota);
    if (!S.KontoVatNast.isEmpty() && under(S.KontoVatNast)) S.SumaVatNast = r2(S.SumaVatNast + Kwota);
}

int TDM_Import_JX_XML::MapTypDok(int TypPliku)
{
    // Translates the file's document types into those of the books, for example 13 to 1 and 1 to
    // 4. A type without a counterpart becomes 0, which the search for an existing document also
    // matches with rows that have no type.
    switch (TypPliku) {
    case 1: return 4;
    case 2: return 6;
    case 4: return 3;
    case 5: return 5;
    case 6: return 8;
    case 8: return 10;
    case 13: return 1;
    case 15: return 2;
    case 20: return 19;
    case 22: return 15;
    case 23: return 16;
    case 46: return 21;
    case 51: return 41;
    default: return 0;
    }
}

QString TDM_Import_JX_XML::JoinFieldValues(db::Dataset& DataSet, const QString& FieldName)
{
    QStringList values;
    // Walks the data set from first to last and leaves it at its end, so a caller must not count
    // on the old position. Values A and B give "A,B"; an inactive or empty set gives an empty
    // text.
    if (!DataSet.isActive()) return {};
    for (DataSet.first(); !DataSet.eof(); DataSet.next())
        values << DataSet.fieldByName(FieldName).asString();
    return values.join(u',');
}

// ---- write-back ---------------------------------------------------------------------------------

void TDM_Import_JX_XML::SaveRejestryVat()
{
    heading(QStringLiteral("Rejestry VAT."));
    bool any = false;
    // All new registers go in one transaction: if one insert fails, none of them is kept.
    db::Transaction t(rok_);
    for (auto& [key, r] : rejestry_) {
        if (!r.Dodany) continue;
        db::Statement st(rok_.connection(), QStringLiteral("insert into R00019QZ (ID, TYP, NAZWA) values (?, ?, ?)"));
        st.bindAll({r.Id, r.Typ, r.Nazwa.left(45)});
        st.exec();
        item(QStringLiteral("- dodano rejestr ") + r.Typ + u' ' + q(r.Nazwa) + u'.');
        any = true;
    }
    t.commit();
    if (!any) item(QStringLiteral("- nie dodano żadnych rejestrów."));
    // The ids and marks are good for one pass. The next Import loads the table again, now with the
    // rows just written.
    rejestry_.clear();
}

void TDM_Import_JX_XML::SaveStawkiVat()
{
    heading(QStringLiteral("Stawki VAT."));
    bool any = false;
    db::Transaction t(rok_);
    // New entries come only from documents dated before May 2004, as CheckStawkiVat gives later
    // ones a fixed id. A rate of 22 is stored under the name "22%".
    for (const TStawkaImp& s : stawki_) {
        if (!s.Dodana) continue;
        db::Statement st(rok_.connection(),
                         QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL) values (?, "
                                        "?, ?, null, 'N', '24')"));
        st.bindAll({s.Id, QString(QString::number(s.Wartosc) + u'%'), double(s.Wartosc)});
        st.exec();
        item(QStringLiteral("- dodano stawkę VAT ") + QString::number(s.Wartosc) + u'%');
        any = true;
    }
    t.commit();
    if (!any) item(QStringLiteral("- nie dodano żadnych stawek VAT."));
    stawki_.clear();
}

// Writes nothing: the accounts were committed one by one in CheckKonto. This lists those marked
// Dodane and then drops the lookup.
void TDM_Import_JX_XML::ReportKonta()
{
    heading(QStringLiteral("Konta księgowe."));
    bool any = false;
    for (const auto& [numer, k] : konta_) {
        if (!k.Dodane) continue;
        QString line = QStringLiteral("- dodano konto: ") + numer;
        if (!k.NazwaKontaktu.isEmpty()) line += QStringLiteral(" powiązane z kontrahentem: ") + k.NazwaKontaktu;
        item(line);
        any = true;
    }
    if (!any) item(QStringLiteral("- nie dodano żadnych kont."));
    konta_.clear();
}

int TDM_Import_JX_XML::nextNumerKontaktu(int typ)
{
    // The number is free only at the moment of reading. Callers hold a transaction and pass it on
    // to zapiszKontakt, which checks it once more as it is claimed.
    return int(db::maxPlusOne(rok_, typ == 1 ? QStringLiteral("R00018QZ") : QStringLiteral("R00015QZ"),
                              QStringLiteral("NUMER")));
}

void TDM_Import_JX_XML::SaveKontakty()
{
    heading(QStringLiteral("Kontakty."));
    services::ProgressRun progress(QStringLiteral("Import dokumentów i kartotek."), QString(), int(kontakty_.size()),
                                   false);
    bool any = false;
    for (auto& [id, k] : kontakty_) {
        progress.step(QStringLiteral("Zapisywanie kontaktów: ") + k.NazwaSkrocona);
        // Contacts matched ambiguously are reported and not written. Those found in the card file
        // are passed over in silence, and new ones are listed here even when CheckKonto has
        // already stored them with an account.
        if (k.Odrzucony) {
            item(QStringLiteral("- Kontakt odrzucony: ") + k.NazwaSkrocona + u' ' +
                 QStringLiteral("W danych programu znaleziono kontakt o tej nazwie lub z takim samym numerem NIP."));
            any = true;
            continue;
        }
        if (!k.Nowy) continue;
        if (!k.Zapisany) {
            // Each contact with its number claimed in its own short transaction.
            db::Transaction t(rok_);
            const int numer = k.Numer > 0 ? k.Numer : nextNumerKontaktu(k.Typ);
            QString reason = zapiszKontakt(k, numer);
            if (!reason.isEmpty()) {
                // A number taken meanwhile: the next free one.
                reason = zapiszKontakt(k, nextNumerKontaktu(k.Typ));
            }
            if (!reason.isEmpty()) throw db::Error(reason);
            t.commit();
        }
        item(QStringLiteral("- Dopisano kontakt: ") + k.NazwaSkrocona);
        any = true;
    }
    if (!any) item(QStringLiteral("- nie dodano żadnych kontaktów."));
    kontakty_.clear();
}

// ---- the documents --------------------------------------------------------------------------------

int TDM_Import_JX_XML::newId(int kind)
{
    // Inside a caller's transaction a block could be rolled back after its ids
    // were handed out: there ids come one at a time.
    if (rok_.inTransaction()) return nextId(rok_, kind);
    IdBlock& b = idBlocks_[kind];
    if (b.next > b.last) {
        // Reading and advancing the counter share a transaction, so two workstations cannot get
        // overlapping blocks. With a block of 50 and 101 as first number, the counter moves on by
        // another 49 and ids 101 to 150 follow from memory. Ids left over at the end of the run
        // remain gaps.
        db::Transaction t(rok_);
        const qint64 first = NextStoredNumber(rok_, kind);
        db::Statement up(rok_.connection(), QStringLiteral("update R00016QZ set NUMER = NUMER + ? where ID = ?"));
        up.bind(1, kIdBlock - 1);
        up.bind(2, kind);
        up.exec();
        t.commit();
        b.next = first;
        b.last = first + kIdBlock - 1;
    }
    return int(b.next++);
}

// Empties the six caches so that no row of one document reaches the next. It runs before the first
// document, after each one and when one fails with an exception.
void TDM_Import_JX_XML::resetCaches()
{
    for (db::ChangeLog* log : {awcDok.get(), awcZapis.get(), awcRozrach.get(), awcRozrPoz.get(), awcVAT.get(),
                               awcVATPoz.get()}) {
        // On first use the select on id -1 brings the columns without rows; append and the field
        // access need them.
        if (!log->isActive()) {
            log->load(rok_, QStringLiteral("select * from ") + log->updateTable() + QStringLiteral(" where ID = -1"));
            continue;
        }
        // Once loaded, a cache is emptied where it stands: loading it again for
        // every document costs six statements a document.
        if (log->state() != db::Dataset::State::Browse) log->cancel();
        log->cancelUpdates();
        while (!log->isEmpty()) {
            log->first();
            log->remove();
        }
        // Accepts the removals as the new starting state. Without it they would stay recorded as
        // changes, and the next document's save would try to delete rows in the books, such as
        // settlement items loaded for the previous document.
        log->commitUpdates();
    }
}

// Returns true when the document is refused and stops at the first reason. It works on the current
// row of the documents, so the caller's loop must stand on the document it asks about.
bool TDM_Import_JX_XML::CheckNaglowek(const QString& Label, const QDate& dataKs)
{
    db::Dataset& d = *doc_->GetDocuments();
    bool odrzucony = false;
    {
        db::Statement& st = statements_->get(rok_.connection(), QStringLiteral("select 1 from R00027QZ where SYMBOL = ?"));
        // The cached statement is left early on both paths. The guard resets it, which makes it
        // ready for the next document and ends its read of the database.
        db::ResetGuard reset(st);
        st.bind(1, str(d, "SYMBOL_DZIENNIKA"));
        if (!st.step()) {
            refuse(Label, QStringLiteral("brak symbolu dokumentu."), odrzucony);
            return true;
        }
    }
    // Both ends of the accounting year are allowed dates. The validity test comes first so that an
    // unreadable date gets this reason as well.
    if (!dataKs.isValid() || dataKs < CurrentRok.PoczRoku.date() || dataKs > CurrentRok.KoniecRoku.date()) {
        refuse(Label, QStringLiteral("data księgowania z innego roku obrachunkowego."), odrzucony);
        return true;
    }
    // The parameter holds the last closed day as a day number, and that day itself is closed. An
    // empty or unreadable parameter counts as 0, which closes nothing.
    if (sys::dayNumber(dataKs) <= RokParam("DATAZAMKNIECIA").trimmed().toInt()) {
        refuse(Label, QStringLiteral("data księgowania z zamkniętego miesiąca."), odrzucony);
        return true;
    }
    if (str(d, "NUMER_DOK").size() > kNumerDowMax) {
        refuse(Label, QStringLiteral("zbyt długi numer dowodu."), odrzucony);
        return true;
    }
    return false;
}

void TDM_Import_JX_XML::ImportDokumenty()
{
    if (Przerwano || !doc_) return;
    heading(QStringLiteral("Dokumenty."));
    db::Dataset& docs = *doc_->GetDocuments();
    const int zaznaczone = doc_->GetSelectedCount();
    int licznik = 0;
    bool jakisOdrzucony = false;
    resetCaches();
    // The steps called from here read the header through this same cursor, so none of them may
    // move it before the document is finished.
    for (docs.first(); !docs.eof(); docs.next()) {
        if (Przerwano) break;
        if (!doc_->IsSelected(integer(docs, "NUMER_KOLEJNY"))) continue;
        ++licznik;
        if (stepCancelled(QStringLiteral("Import dokumentu ") + QString::number(licznik) + QStringLiteral(" / ") +
                          QString::number(zaznaczone)))
            break;
        Doc d;
        d.dataKs = date(docs, "DATA_KS");
        d.dataDok = date(docs, "DATA_DOK");
        d.symbol = str(docs, "SYMBOL_DZIENNIKA");
        d.numerDok = str(docs, "NUMER_DOK");
        d.label = d.symbol + u' ' + d.numerDok + QStringLiteral(" z dnia ") +
                  d.dataKs.toString(QStringLiteral("dd-MM-yyyy"));
        d.typPliku = integer(docs, "TYP_DOK");
        // Database versions above 24 use the types of MapTypDok. For older ones the type is the
        // file's code less one, so 4 is stored as 3.
        d.typ = WersjaDB > 24 ? MapTypDok(d.typPliku) : d.typPliku - 1;
        // Purchase VAT belongs to the Wn side and sales VAT to the Ma side, each with a second
        // account for VAT that falls into a later month. AddToSums and checks read these from the
        // totals.
        d.wn.KontoVat = RokParam("VATNALICZ");
        d.wn.KontoVatNast = RokParam("VATNALICZNAST");
        d.ma.KontoVat = RokParam("VATNALEZ");
        d.ma.KontoVatNast = RokParam("VATNALEZNAST");
        d.ma.KontoWylaczone = RokParam("NIEREJVATMA");
        try {
            importDokument(d);
        } catch (...) {
            // An exception ends the pass, but the half-built rows are still dropped so that a
            // later pass on this object starts with empty caches.
            resetCaches();
            throw;
        }
        if (d.odrzucony) jakisOdrzucony = true;
        resetCaches();
    }
    if (!jakisOdrzucony && !Przerwano) item(QStringLiteral("Wszystkie zaznaczone dokumenty zaimportowano bez błędów."));
}

// Takes one document through check, search, build and save. findItemsToSettle comes before
// newSettlementItems because it loads stored items into the cache to which the new ones are then
// added, and newSettlementItems comes before postings because the postings need the item ids and
// contacts. postings also runs for a refused document, to collect further reasons without adding
// rows.
void TDM_Import_JX_XML::importDokument(Doc& d)
{
    d.odrzucony = CheckNaglowek(d.label, d.dataKs);
    // When documents are simply added, no search is made, so one that is already in the books is
    // entered a second time. Otherwise a match needs the same document number, document date and
    // type; a stored row without a type matches type 0 only.
    if (Tryb != TJXTryb::Dodaj) {
        db::Statement& st = statements_->get(
            rok_.connection(),
            QStringLiteral("select ID, SYMBOL, NUMER, NUMERLICZBA from R00006QZ where NUMERDOW = ? and "
                           "DATADOWODU = ? and (TYP_DOK = ? or (TYP_DOK is null and ? = 0))"));
        db::ResetGuard reset(st);
        st.bindAll({d.numerDok, db::dateToStorage(d.dataDok), d.typ, d.typ});
        if (st.step()) {
            d.istnieje = true;
            d.staryId = int(st.int64(0));
            d.staryNumerSymbol = st.text(1);
            d.staryNumer = st.text(2);
            d.staryNumerLiczba = int(st.int64(3));
        }
    }
    // Comes before the refusal is tested, so a document that is already in the books is reported
    // as skipped even if its header was refused as well.
    if (d.istnieje && Tryb == TJXTryb::Pomin) {
        item(QStringLiteral("- dokument ") + q(d.label) + QStringLiteral(" - ") +
             QStringLiteral("dokument pominięty, bo już jest w danych QZ (") + d.staryNumerSymbol + u' ' +
             d.staryNumer + u')');
        return;
    }
    if (d.odrzucony) return;
    fillNaglowek(d);
    settlementAccounts(d);
    if (Rozlicz && !d.odrzucony) findItemsToSettle(d);
    if (!d.odrzucony) newSettlementItems(d);
    postings(d);
    vatEntries(d);
    checks(d);
    if (d.odrzucony) return;
    // The id goes into the list only after the save has committed.
    if (saveDokument(d)) Zapisane << d.id;
}

void TDM_Import_JX_XML::fillNaglowek(Doc& d)
{
    db::Dataset& src = *doc_->GetDocuments();
    db::Dataset& dok = *awcDok;
    d.id = newId(kLicznikDok);
    dok.append();
    set(dok, "ID", d.id);
    set(dok, "SYMBOL", d.symbol);
    // Reached in a replacement only, since skipping has returned earlier and adding does not
    // search. A new document has no number here; the save gives it one.
    if (d.istnieje) {
        // The replacing document keeps the number of the one it replaces.
        set(dok, "NUMER", d.staryNumer);
        set(dok, "NUMERLICZBA", d.staryNumerLiczba);
    }
    set(dok, "NUMERDOW", d.numerDok);
    set(dok, "DATAKS", dateValue(d.dataKs));
    set(dok, "DATAOPERACJI", dateValue(d.dataKs));
    set(dok, "DATAWPR", QDateTime::currentDateTime());
    set(dok, "DATADOWODU", dateValue(d.dataDok));
    set(dok, "KODOPER", ZoUser ? ZoUser->Identifier() : QString());
    for (const char* f : {"ZAKS", "SAMVAT", "MODYF"})
        set(dok, f, QStringLiteral("N"));
    // The column is optional: a database whose table lacks it is still filled, just without the
    // type.
    if (dok.findField(QStringLiteral("TYP_DOK"))) set(dok, "TYP_DOK", d.typ);
    set(dok, "NIP", str(src, "KONTR_NIP"));
    set(dok, "NAZWASKROCONA", str(src, "KONTR_NAZWA_SKROCONA"));
    set(dok, "MIEJSCOWOSC", str(src, "KONTR_MIEJSCOWOSC"));
    set(dok, "KOD", str(src, "KONTR_KODPOCZ"));
    set(dok, "ULICA", str(src, "KONTR_ADRES"));
    QString dom = str(src, "KONTR_NRDOMU");
    const QString mieszk = str(src, "KONTR_NRMIESZK");
    // House and flat are joined with a space: 12 and 3 give "12 3". A flat without a house number
    // stands alone, without a leading space.
    if (!mieszk.isEmpty()) dom += (dom.isEmpty() ? QString() : QStringLiteral(" ")) + mieszk;
    set(dok, "DOM", dom);
    set(dok, "KODKRAJU", str(src, "KONTR_KODKRAJU"));
    // Left in insert state: the numbered save numbers and posts it under the lock.
}

// Reads the postings once and derives two things for each settlement id: the account of the new
// item and the place where its counterpart lies. Both are on the same account but on opposite
// sides. A posting marked N with 200-1 on Wn gives a new item on 200-1 and a search for Ma items
// on 200-1.
void TDM_Import_JX_XML::settlementAccounts(Doc& d)
{
    db::Dataset& z = *doc_->GetAccounts();
    // The first posting of each item id, for the sides below: one pass over the postings.
    std::map<int, Doc::Strona> pierwszy;
    for (z.first(); !z.eof(); z.next()) {
        const int idRozr = integer(z, "ID_ROZR");
        const QString strona = str(z, "STRONA_ROZR");
        if (!pierwszy.count(idRozr)) {
            if (strona != QLatin1String("N"))
                pierwszy[idRozr] = {QStringLiteral("W"), str(z, "KONTO_MA").toUpper()};
            else
                pierwszy[idRozr] = {QStringLiteral("M"), str(z, "KONTO_WN").toUpper()};
        }
        // Ids of zero or less mean that the posting belongs to no settlement, so no item is
        // prepared for it.
        if (idRozr <= 0) continue;
        const QString konto = (strona == QLatin1String("N") ? str(z, "KONTO_WN") : str(z, "KONTO_MA")).toUpper();
        const auto it = rozrachunki_.find(idRozr);
        if (it == rozrachunki_.end()) {
            TRozrachImp r;
            r.Konto = konto;
            rozrachunki_[idRozr] = r;
        } else if (it->second.Konto != konto) {
            // An item has a single account. Two postings that point to one settlement but use
            // different accounts cannot share it, and the document is refused.
            refuse(d.label, QStringLiteral("dekrety na różnych kontach rozrachunkowych wskazują na ten sam rozrachunek"),
                   d.odrzucony);
        }
    }
    // The side and account on which the counterpart items are found.
    db::Dataset& r = *doc_->GetSettlements();
    for (r.first(); !r.eof(); r.next()) {
        const int id = integer(r, "ID");
        const auto it = pierwszy.find(id);
        if (it != pierwszy.end()) d.strony[id] = it->second;
    }
}

// Finds the stored items that the payments of the file settle and loads them into the settlement
// cache. It changes nothing in the books, and a search without a clear result gives a warning, not
// a refusal.
void TDM_Import_JX_XML::findItemsToSettle(Doc& d)
{
    // A replaced document frees the items it settled: they are looked for as
    // the books will be once it is gone (and the look is rolled back).
    std::optional<db::Transaction> probe;
    if (d.istnieje && Tryb == TJXTryb::Zastap) {
        probe.emplace(rok_);
        QString message;
        // Collects what the trial deletion would say, so that no message box appears for a change
        // that is undone anyway.
        services::BatchAnswers batch;
        // If the old document cannot be deleted, the search goes on with the books as they are.
        // The real deletion in saveDokument then refuses the document and gives the reason.
        if (!DeleteDokument(d.staryId, message, false)) probe.reset();
    }
    std::set<int> found;
    db::Dataset& r = *doc_->GetSettlements();
    db::Dataset& p = *doc_->GetPayments();
    for (r.first(); !r.eof(); r.next()) {
        const int id = integer(r, "ID");
        if (id < 1 || !rozrachunki_.count(id) || !d.strony.count(id)) continue;
        const Doc::Strona& s = d.strony[id];
        for (p.first(); !p.eof(); p.next()) {
            // The item must agree in side, account, both dates and original amounts, and have at
            // least the paid amount still open. The 0.001 allows for binary noise, so an item with
            // 99.9999 open still takes a payment of 100.00.
            db::Statement st(rok_.connection(),
                             QStringLiteral("SELECT ID FROM R00020QZ WHERE (CZYBO = 'N') AND (STRONA = :STRONA) AND "
                                            "(KONTO = :KONTO) AND (DATAKS = :DATAKS) AND (DATAPLATNOSCI = :DATAPL) "
                                            "AND (round(KWOTA, 2) = round(:KWOTA, 2)) AND (KWOTAROZL >= :KWOTAROZL - "
                                            "0.001) AND (round(KWOTAWAL, 2) = round(:KWOTAWAL, 2)) AND "
                                            "(KWOTAWALROZL >= :KWOTAWALROZL - 0.001)"));
            st.bind(QStringLiteral("STRONA"), s.strona);
            st.bind(QStringLiteral("KONTO"), s.konto);
            st.bind(QStringLiteral("DATAKS"), db::dateToStorage(date(p, "DATA_OPER")));
            st.bind(QStringLiteral("DATAPL"), db::dateToStorage(date(p, "DATA_PLAT")));
            st.bind(QStringLiteral("KWOTA"), num(p, "KWOTA_ORG"));
            st.bind(QStringLiteral("KWOTAROZL"), num(p, "KWOTA"));
            st.bind(QStringLiteral("KWOTAWAL"), num(p, "KWOTA_ORG_WAL"));
            st.bind(QStringLiteral("KWOTAWALROZL"), num(p, "KWOTA_WAL"));
            QList<int> ids;
            while (st.step())
                ids << int(st.int64(0));
            // Only a single hit is used. With none or several the new item simply stays open by
            // that amount.
            if (ids.size() == 1) {
                found.insert(ids.first());
            } else {
                item(QStringLiteral("  Ostrzeżenie: dokument ") + q(d.label) + QStringLiteral(" - ") +
                     (ids.isEmpty() ? QStringLiteral("rozliczenie rozrachunku niemożliwe. Nie znaleziono w bazie "
                                                     "pasującego rozrachunku.")
                                    : QStringLiteral("rozliczenie rozrachunku niemożliwe. Znaleziono w bazie wiele "
                                                     "pasujących rozrachunków.")));
            }
        }
    }
    // Returning here leaves the cache without stored items, and newSettlementItems then finds no
    // counterpart.
    if (found.empty()) return;
    QStringList names;
    QVariantMap params;
    int i = 0;
    // The set has already removed repeats, so an item paid twice is loaded once. The load still
    // happens inside the trial deletion, so the open amounts copied are those that will apply
    // after the old document is gone.
    for (int id : found) {
        const QString name = QStringLiteral("I%1").arg(i++);
        names << QString(u':' + name);
        params.insert(name, id);
    }
    // Copied as existing rows: their later changes are written as updates.
    awcRozrach->load(rok_, QStringLiteral("select * from R00020QZ where ID in (") + names.join(u',') + u')', params);
}

// Creates a settlement item for each settlement the postings use and sets it against the loaded
// items, payment by payment. Everything happens in the caches; saveDokument writes items and links
// together with the document.
void TDM_Import_JX_XML::newSettlementItems(Doc& d)
{
    db::Dataset& src = *doc_->GetDocuments();
    db::Dataset& r = *doc_->GetSettlements();
    db::Dataset& p = *doc_->GetPayments();
    db::Dataset& c = *awcRozrach;
    for (r.first(); !r.eof(); r.next()) {
        const int id = integer(r, "ID");
        const auto tree = rozrachunki_.find(id);
        if (tree == rozrachunki_.end()) continue;
        // Noted for CheckKonto, which names and links a new account after this contact.
        tree->second.IdKontaktu = integer(r, "ID_KONTAKTU");
        const QString typ = str(r, "TYP_ROZR");
        // Type N opens an item on the Wn side and type Z on the Ma side. Anything else refuses the
        // document, since the item could not be placed.
        const QString strona = typ == QLatin1String("N") ? QStringLiteral("W")
                               : typ == QLatin1String("Z") ? QStringLiteral("M")
                                                           : QString();
        if (strona.isEmpty()) {
            refuse(d.label, QStringLiteral("nieprawidłowe określenie strony w rozrachunku"), d.odrzucony);
            continue;
        }
        const int nowy = newId(kLicznikRozrach);
        c.append();
        set(c, "ID", nowy);
        set(c, "CZYBO", QStringLiteral("N"));
        set(c, "STRONA", strona);
        set(c, "DATAPLATNOSCI", dateValue(date(r, "DATA_PLAT")));
        set(c, "NUMERDOW", str(src, "NUMER_DOK"));
        set(c, "KWOTA", num(r, "KWOTA_PLN"));
        set(c, "KWOTAROZL", num(r, "KWOTA_PLN"));
        set(c, "KWOTAWAL", num(r, "KWOTA_WAL"));
        set(c, "KWOTAWALROZL", num(r, "KWOTA_WAL"));
        set(c, "DATAKS", dateValue(d.dataKs));
        set(c, "DATADOW", dateValue(d.dataDok));
        set(c, "KONTO", tree->second.Konto);
        set(c, "OPIS", str(r, "OPIS"));
        c.post();
        // The search below moves the cursor through the same cache, so the way back to the new
        // item has to be remembered.
        const db::Dataset::Bookmark nowyRow = c.bookmark();
        // postings takes the id from here to tie its rows to the item.
        tree->second.IdRozrach = nowy;
        if (!Rozlicz || !d.strony.count(id)) continue;
        const Doc::Strona& s = d.strony[id];
        for (p.first(); !p.eof(); p.next()) {
            const double kwota = num(p, "KWOTA"), kwotaWal = num(p, "KWOTA_WAL");
            c.gotoBookmark(nowyRow);
            // A payment larger than what the new item still has open is left out, in the currency
            // or in zlotys. The new item would otherwise go below zero.
            if (r2(num(c, "KWOTAROZL")) < r2(kwota) || r2(num(c, "KWOTAWALROZL")) < r2(kwotaWal)) continue;
            bool hit = false;
            for (c.first(); !c.eof(); c.next()) {
                if (str(c, "CZYBO") == QLatin1String("N") && str(c, "STRONA") == s.strona && str(c, "KONTO") == s.konto &&
                    date(c, "DATAKS") == date(p, "DATA_OPER") && date(c, "DATAPLATNOSCI") == date(p, "DATA_PLAT") &&
                    !differ(num(c, "KWOTA"), num(p, "KWOTA_ORG")) && !differ(num(c, "KWOTAWAL"), num(p, "KWOTA_ORG_WAL"))) {
                    hit = true;
                    break;
                }
            }
            // The stored item is tested again, because an earlier payment of this document may
            // have used up part of it since it was loaded.
            if (!hit || r2(num(c, "KWOTAROZL")) < r2(kwota) || r2(num(c, "KWOTAWALROZL")) < r2(kwotaWal)) continue;
            const int znaleziony = integer(c, "ID");
            const bool znalezionyMa = str(c, "STRONA") == QLatin1String("M");
            // Both items lose the paid amount and a link row records it. A new item of 1000.00 and
            // a payment of 400.00 against a stored item with 600.00 open leave 600.00 and 200.00
            // and a link of 400.00. The link names the Wn item and the Ma item, so the ids change
            // places with the side of the stored one.
            c.edit();
            set(c, "KWOTAROZL", r2(num(c, "KWOTAROZL") - kwota));
            set(c, "KWOTAWALROZL", r2(num(c, "KWOTAWALROZL") - kwotaWal));
            c.post();
            db::Dataset& a = *awcRozrPoz;
            a.append();
            set(a, "ID", newId(kLicznikRozrPoz));
            set(a, "IDWN", znalezionyMa ? nowy : znaleziony);
            set(a, "IDMA", znalezionyMa ? znaleziony : nowy);
            set(a, "KWOTA", kwota);
            set(a, "KWOTAWAL", kwotaWal);
            a.post();
            c.gotoBookmark(nowyRow);
            c.edit();
            set(c, "KWOTAROZL", r2(num(c, "KWOTAROZL") - kwota));
            set(c, "KWOTAWALROZL", r2(num(c, "KWOTAWALROZL") - kwotaWal));
            c.post();
        }
    }
}

// Checks the accounts of each posting, adds it to the totals of both sides and, while the document
// is not refused, puts it into the cache.
void TDM_Import_JX_XML::postings(Doc& d)
{
    db::Dataset& z = *doc_->GetAccounts();
    db::Dataset& out = *awcZapis;
    for (z.first(); !z.eof(); z.next()) {
        const int idRozr = integer(z, "ID_ROZR");
        QVariant idRozrach;
        // Without a matching item the variant stays invalid, and set stores that as null.
        if (idRozr != 0) {
            const auto it = rozrachunki_.find(idRozr);
            if (it != rozrachunki_.end() && it->second.IdRozrach != 0) idRozrach = it->second.IdRozrach;
        }
        const QString wn = str(z, "KONTO_WN").toUpper(), ma = str(z, "KONTO_MA").toUpper();
        const QString strona = str(z, "STRONA_ROZR");
        // The contact matters only on the side that carries the settlement: Wn for N and Ma for Z.
        // The other account, if it has to be opened, gets the general name.
        CheckKonto(wn, strona == QLatin1String("N"), idRozr, d.odrzucony, d.label);
        CheckKonto(ma, strona == QLatin1String("Z"), idRozr, d.odrzucony, d.label);
        const double kwota = num(z, "KWOTA_PLN"), kwotaWal = num(z, "KWOTA_WAL");
        // Looked up after both checks, as these may just have added the account to the map.
        const auto kWn = konta_.find(wn), kMa = konta_.find(ma);
        const bool znaneWn = !wn.isEmpty() && kWn != konta_.end();
        const bool znaneMa = !ma.isEmpty() && kMa != konta_.end();
        if (znaneWn) AddToSums(wn, d.wn, kwota);
        if (znaneMa) AddToSums(ma, d.ma, kwota);
        if (!d.odrzucony) {
            // A flag of its own for this row, so that several faults of one posting are reported
            // together. Passing d.odrzucony would give the same lines but hide where the row's
            // result is taken over.
            bool bad = false;
            if (!znaneWn && !znaneMa) refuse(d.label, QStringLiteral("dekret z pustymi kontami WN i MA"), bad);
            if (znaneWn && znaneMa && wn == ma) refuse(d.label, QStringLiteral("konta WN i MA takie same"), bad);
            // Two accounts in different currencies are accepted if one of them is in PLN: EUR
            // against PLN passes, EUR against USD is refused.
            if (znaneWn && znaneMa && kWn->second.Waluta != kMa->second.Waluta &&
                kWn->second.Waluta != QLatin1String("PLN") && kMa->second.Waluta != QLatin1String("PLN"))
                refuse(d.label, QStringLiteral("waluta kont nie jest zgodna"), bad);
            if (znaneWn && znaneMa && kWn->second.Rodzaj == QLatin1String("R") &&
                kMa->second.Rodzaj == QLatin1String("R"))
                refuse(d.label, QStringLiteral("oba konta rozrachunkowe"), bad);
            // Tested after rounding, so an amount of 0.004 counts as zero.
            if (r2(kwota) == 0) refuse(d.label, QStringLiteral("zerowa kwota dekretu"), bad);
            if ((kwota > 0 && kwotaWal < 0) || (kwota < 0 && kwotaWal > 0))
                refuse(d.label, QStringLiteral("kwoty walutowa i złotówkowa dekretu różnią się znakiem."), bad);
            if (bad) d.odrzucony = true;
        }
        if (!d.odrzucony) {
            out.append();
            set(out, "ID", newId(kLicznikZapis));
            set(out, "IDDOK", d.id);
            set(out, "KONTOWN", wn);
            set(out, "KONTOMA", ma);
            set(out, "KWOTA", kwota);
            set(out, "KWOTAWAL", kwotaWal);
            set(out, "KODWAL", str(z, "KOD_WAL"));
            set(out, "OPIS", str(z, "OPIS_OPERACJI"));
            set(out, "IDROZR", idRozrach);
            set(out, "TYPROZR", 0);
            out.post();
        }
        // Set after the row's own checks. From now on CheckKonto refuses to open an account below
        // either of these two.
        SetHasPostings(wn, true);
        SetHasPostings(ma, true);
    }
}

// Turns the register entries of the document into rows for entry and rate and adds them to the
// register totals that checks compares with the postings. It stops at the first refusal; rows
// built up to then go with the next resetCaches.
void TDM_Import_JX_XML::vatEntries(Doc& d)
{
    db::Dataset& v = *doc_->GetVatRegister();
    db::Dataset& pos = *doc_->GetVatRegisterPos();
    // Any value other than N, an empty one included, switches this on.
    const bool bezOdliczen = RokParam("VATBEZODLICZEN") != QLatin1String("N");
    for (v.first(); !v.eof() && !d.odrzucony; v.next()) {
        const QString typ = str(v, "TYP_REJ").toUpper();
        const int idRej = CheckRejestrVat(typ, str(v, "NAZWA_REJ"), d.odrzucony, d.label);
        const QDate dataVat = date(v, "DATA_VAT");
        if (!dataVat.isValid()) refuse(d.label, QStringLiteral("nie podano daty wpisu do rejestru VAT."), d.odrzucony);
        if (d.odrzucony) break;
        int rodzaj = 0;
        int rodzajSprzedazy = -1;
        if (typ != QLatin1String("Z")) {
            rodzajSprzedazy = integer(v, "TYP_SPRZEDAZY");
            rodzaj = ExportNoToRodzajSprzedazy(rodzajSprzedazy);
            // Sales dated before May 2004 are stored with kind 0, whatever the file says.
            if (typ == QLatin1String("S") && dataVat < kMaj2004) rodzaj = 0;
        } else {
            rodzaj = ExportNoToRodzajZakupu(integer(v, "TYP_ZAKUPU"));
        }
        const int idVat = newId(kLicznikVat);
        db::Dataset& e = *awcVAT;
        e.append();
        set(e, "ID", idVat);
        set(e, "IDDOK", d.id);
        set(e, "IDRODZ", idRej);
        set(e, "TYP", typ);
        set(e, "DATAVAT", dateValue(dataVat));
        set(e, "DATA_SPRZEDAZY", dateValue(date(v, "DATA_SPRZEDAZY")));
        set(e, "DATA_OTRZYMANIA", dateValue(date(v, "DATA_OTRZYMANIA")));
        set(e, "NAZWA_USLUGI", str(v, "NAME_OF_SERVICE"));
        const db::Field& typDowodu = v.fieldByName(QStringLiteral("TYP_DOWODU"));
        set(e, "TYP_DOWODU", typDowodu.isNull() ? -1 : typDowodu.asInt());
        set(e, "SPRZEDAZ_BRUTTO_MARZA", v.fieldByName(QStringLiteral("SPRZEDAZ_BRUTTO_MARZA")).value());
        set(e, "ZAKUP_BRUTTO_MARZA", v.fieldByName(QStringLiteral("ZAKUP_BRUTTO_MARZA")).value());
        set(e, "LISTA_PROCEDUR", JoinFieldValues(*doc_->GetProcedury(), QStringLiteral("OZNACZENIE")));
        set(e, "LISTA_GTU", JoinFieldValues(*doc_->GetGTU(), QStringLiteral("OZNACZENIE")));
        set(e, "RODZAJ", rodzaj);
        set(e, "CZYKOR", d.typPliku == 2 || d.typPliku == 5 ? QStringLiteral("T") : QStringLiteral("N"));
        e.post();

        rSumyDok& sumy = typ == QLatin1String("Z") ? d.wn : d.ma;
        // True when the VAT date lies in a later month than the posting. Posted on 31 January with
        // VAT on 5 February counts as next month; 10 and 25 January do not.
        const bool nastepny = d.dataKs < dataVat && !IsSameMonth(d.dataKs, dataVat);
        for (pos.first(); !pos.eof() && !d.odrzucony; pos.next()) {
            const int idStawki = CheckStawkiVat(integer(pos, "ID_STAWKI"), d.label, dataVat, d.odrzucony,
                                                num(pos, "WARTOSC_STAWKI"));
            if (d.odrzucony) break;
            const double netto = num(pos, "KWOTA_NETTO"), vat = num(pos, "KWOTA_VAT");
            db::Dataset& r = *awcVATPoz;
            r.append();
            set(r, "ID", newId(kLicznikVatPoz));
            set(r, "IDVATREJ", idVat);
            set(r, "KWOTANETTO", netto);
            set(r, "IDSTAWKI", idStawki);
            set(r, "KWOTAVAT", vat);
            set(r, "TAX_FREE", typ != QLatin1String("Z") && rodzajSprzedazy == 11);
            r.post();
            sumy.NettoRejestr = r2(sumy.NettoRejestr + netto);
            // For entry kind 5 with this parameter on, the VAT is added to the net amount and not
            // to the VAT total: 100.00 net and 23.00 VAT raise NettoRejestr by 123.00. checks then
            // expects the whole 123.00 on the accounts with the VAT mark.
            if (rodzaj == 5 && bezOdliczen)
                sumy.NettoRejestr = r2(sumy.NettoRejestr + vat);
            else if (nastepny)
                sumy.VatRejestrNast = r2(sumy.VatRejestrNast + vat);
            else
                sumy.VatRejestr = r2(sumy.VatRejestr + vat);
        }
    }
}

// Compares the totals once the document is complete. Unequal sides and, if the year's parameters
// ask for it, net amounts that disagree with the register refuse the document; differences in VAT
// only add a warning.
void TDM_Import_JX_XML::checks(Doc& d)
{
    if (d.odrzucony) return;
    // This and the next test both run before the return, so a document that fails both is reported
    // with both reasons.
    if (differ(d.wn.SumaStrony, d.ma.SumaStrony))
        refuse(d.label, QStringLiteral("suma kwot zaksięgowanych po stronie WN i MA nie są równe."), d.odrzucony);
    if (differ(d.wn.SumaPozabilansowe, d.ma.SumaPozabilansowe))
        refuse(d.label,
               QStringLiteral("suma kwot zaksięgowanych po stronie WN i MA na kontach pozabilansowych nie są równe."),
               d.odrzucony);
    if (d.odrzucony) return;
    if (RokFlag("WPROZGONETTO")) {
        if (differ(d.wn.SumaKontVat, d.wn.NettoRejestr))
            refuse(d.label,
                   RokParam("VATBEZODLICZEN") != QLatin1String("N")
                       ? QStringLiteral("suma kwot netto i VAT nie podlegających odliczeniu wprowadzona do Ewidencji "
                                        "Zakupu nie jest równa kwocie zadekretowanej na kontach VAT.")
                       : QStringLiteral("kwota netto wprowadzona do Ewidencji Zakupu nie jest równa kwocie "
                                        "zadekretowanej na kontach VAT."),
                   d.odrzucony);
        if (differ(d.ma.SumaKontVat, d.ma.NettoRejestr))
            refuse(d.label,
                   QStringLiteral("kwota netto wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie "
                                  "zadekretowanej na kontach VAT."),
                   d.odrzucony);
    }
    if (d.odrzucony || !RokFlag("WPROZGOVAT")) return;
    // Warnings only: the document is saved all the same.
    const auto warn = [&d, this](const QString& text) {
        item(QStringLiteral("- dokument ") + u'"' + d.label + text);
    };
    // With separate accounts for current and later VAT each is compared by itself, the later one
    // only if the current one agrees.
    const auto side = [&warn](const rSumyDok& s, const QString& konto, const QString& kontoNast,
                              const QString& ewidencja, const QString& nazwa) {
        const QString head = QStringLiteral(" - kwota VAT wprowadzona do ") + ewidencja + QStringLiteral(" nie jest równa");
        if (konto != kontoNast) {
            if (differ(s.VatRejestr, s.SumaVat))
                warn(head + QStringLiteral(" kwocie zadekretowanej na koncie ") + nazwa + QStringLiteral(" (") + konto +
                     QStringLiteral(" lub podrzędne)."));
            else if (differ(s.VatRejestrNast, s.SumaVatNast))
                warn(head + QStringLiteral(" kwocie zadekretowanej na koncie ") + nazwa +
                     QStringLiteral(" do odliczenia w ") + QStringLiteral("następnych miesiącach (") + kontoNast +
                     QStringLiteral(" lub podrzędne)."));
        } else if (differ(s.SumaVat, s.VatRejestr + s.VatRejestrNast)) {
            // With one account for both, AddToSums has put the same postings into both VAT sums,
            // so one of them is compared with the two register totals together: 23.00 for this
            // month and 46.00 for the next must meet 69.00 on the account.
            warn(head + QStringLiteral(" kwocie zadekretowanej na kontach określonych w parametrach jako") +
                 QStringLiteral(" służące do dekretowania kwot VAT (") + konto + QStringLiteral(" lub podrzędne)."));
        }
    };
    side(d.ma, d.ma.KontoVat, d.ma.KontoVatNast, QStringLiteral("Ewidencji Sprzedaży"), QStringLiteral("VAT Należny"));
    side(d.wn, d.wn.KontoVat, d.wn.KontoVatNast, QStringLiteral("Ewidencji Zakupu"), QStringLiteral("VAT Naliczony"));
}

// Writes the caches as one document and returns true only after the commit. Deletion of the old
// document, numbering and rows share a transaction, so a failure at any point leaves the replaced
// document in the books.
bool TDM_Import_JX_XML::saveDokument(Doc& d)
{
    services::WaitCursor hourglass;
    const bool zastap = d.istnieje && Tryb == TJXTryb::Zastap;
    QString failure;
    services::Findings found;
    TNumberedSaveResult result = TNumberedSaveResult::NotSaved;
    try {
        // The replaced document goes in the same transaction as its successor is written.
        db::Transaction t(rok_);
        if (zastap) {
            QString message;
            bool deleted = false;
            {
                // The deletion's own messages become the reason, not a box.
                services::BatchAnswers batch;
                deleted = DeleteDokument(d.staryId, message, false);
                for (const services::Finding& f : batch.found)
                    if (message.isEmpty() && !f.text.isEmpty()) message = f.text;
            }
            if (!deleted) {
                // The return leaves the transaction uncommitted, which also undoes whatever the
                // deletion had already changed.
                refuse(d.label,
                       QStringLiteral("nie udało się usunąć dokumentu (") + d.staryNumerSymbol + u' ' + d.staryNumer +
                           QStringLiteral(") i zastąpić go nowym. Błąd: ") + message,
                       d.odrzucony);
                return false;
            }
        }
        TNumberedSave s;
        s.Db = &rok_;
        s.Ident = ZoUser ? ZoUser->Identifier() : QString();
        s.Name = ZoUser ? ZoUser->FullName() : QString();
        s.Dok = awcDok.get();
        // A replacement already carries the number of the old document, so no numbering step is
        // given for it.
        if (!zastap) {
            s.Renumber = [this] {
                const TNumberingContext c = KontekstNumeracjiRoku(true);
                NumberDokument(c, *awcDok, 0, false, true);
            };
        }
        s.Ask = services::recordingAsker(&found);
        s.Write = [this, &failure] {
            // Errors are turned into a text and a false result here, so that the numbered save can
            // end in its own way while the reason is kept for the report.
            try {
                db::applyUpdates(rok_, {awcDok.get(), awcZapis.get(), awcRozrach.get(), awcRozrPoz.get(),
                                        awcVAT.get(), awcVATPoz.get()});
                return true;
            } catch (const std::exception& e) {
                failure = errorText(e);
                return false;
            }
        };
        result = SaveNumberedDokument(s);
        // An error in the commit itself lands in the handler below, which turns the result back to
        // not saved.
        if (result == TNumberedSaveResult::Saved) t.commit();
    } catch (const std::exception& e) {
        failure = errorText(e);
        result = TNumberedSaveResult::NotSaved;
    }
    if (result == TNumberedSaveResult::Saved) {
        if (zastap)
            item(QStringLiteral("- dokument ") + q(d.label) + QStringLiteral(" - ") + QStringLiteral("usunięto dokument (") +
                 d.staryNumerSymbol + u' ' + d.staryNumer + QStringLiteral(") i zastąpiono go nowym."));
        return true;
    }
    // The reason is chosen in order: the error caught while writing, then the last error finding
    // recorded, then the text for a save given up because another user was busy.
    if (failure.isEmpty())
        for (const services::Finding& f : found)
            if (f.kind == services::FindingKind::Error) failure = f.text;
    if (failure.isEmpty() && result == TNumberedSaveResult::GaveUp)
        failure = QStringLiteral("Inny użytkownik zapisuje dokument.");
    item(QStringLiteral("Próba zapisania dokumentu księgowego nie powiodła się (") + failure + QStringLiteral(")."));
    d.odrzucony = true;
    return false;
}

// ---- the run ---------------------------------------------------------------------------------------

bool RunImportJX(const TImportJXRun& run)
{
    if (!ZoUser || !ZoUser->HasRight(Right::EnterDocuments, true)) return false;
    if (!DM || !DM->dbFirmRok.isOpen()) return false;
    ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
    if (!doc) return false;
    doc->LoadFromFile(run.Plik, true);
    db::Dataset* header = doc->GetHeader();
    QString wersja;
    if (header && header->isActive() && !header->isEmpty()) {
        header->first();
        wersja = header->fieldByName(QStringLiteral("WERSJA")).asString();
    }
    const QString question = TDM_Import_JX_XML::PytanieOWersje(wersja);
    // Without a callback to ask, a different version counts as declined.
    if (!question.isEmpty() && (!run.Ask || !run.Ask(question))) return false;

    TDM_Import_JX_XML dm(DM->dbFirmRok);
    // The importer holds only a pointer. doc is declared earlier and so outlives it.
    dm.SetDocument(doc.get());
    dm.Tryb = run.Tryb;
    dm.Rozlicz = run.Rozlicz;
    db::Dataset* docs = doc->GetDocuments();
    while (docs && docs->isActive() && !docs->isEmpty()) {
        if (!run.Mark || !run.Mark(*doc)) break;
        dm.Import();
        if (run.Show) run.Show(dm.Raport);
        // Takes the marks off, so the next round does not import the same documents again unless
        // they are marked anew.
        doc->ClearSelected();
    }
    return true;
}
