// Journal documents into the SQL edition's accounted-document file; see SqlEditionDokumenty.h.
#include "exchange/SqlEditionDokumenty.h"

#include "documents/VatRodzaje.h"
#include "exchange/SqlEditionPliki.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "plugins/uZxVirtualDataset.h"

#include <QFile>
#include <cmath>
#include <utility>

namespace {

const QString kSekcjaDokumenty = QStringLiteral("Eksport dokumentów");
const QString kSekcjaRozrachunki = QStringLiteral("Rozrachunki");
const QString kSekcjaPodsumowanie = QStringLiteral("Podsumowanie");

// The date of a stored "yyyy-MM-dd[ HH:mm:ss]" read straight from its digits: a
// date-time in local time costs a time-zone lookup per value.
QDate dateOf(const db::Statement& st, int i)
{
    // Null and unreadable values come back as an invalid date, which dateValue and put later turn
    // into a cleared field.
    if (st.isNull(i)) return {};
    const QString t = st.text(i);
    // Text that does not have dashes at positions 4 and 7 goes through the general parser instead,
    // so the short way below can count on fixed digit positions.
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-') return db::dateTimeFromStorage(t).date();
    // "2024-03-15 10:20:00" is cut into 2024, 03 and 15 and the time is ignored. Letters among the
    // digits fail toInt and give an invalid date, as does an impossible day such as February 30.
    bool y = false, m = false, d = false;
    const QDate date(QStringView(t).mid(0, 4).toInt(&y), QStringView(t).mid(5, 2).toInt(&m),
                     QStringView(t).mid(8, 2).toInt(&d));
    return y && m && d ? date : QDate();
}

// An invalid QDate becomes an invalid QVariant here, because put clears the field for such a value
// and would otherwise store a date that is none.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The procedure and GTU lists: elements at commas and blanks, a quoted one whole.
QStringList splitMarks(const QString& list)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (const QChar c : list) {
        if (c == u'"') {
            // The quotes are dropped and only switch the separators off and on: the list A, "B C"
            // gives A and B C. A quote left open takes the rest of the text as one element.
            quoted = !quoted;
        } else if (!quoted && (c == u',' || c == u' ')) {
            // A comma followed by a blank ends two elements, the second of them empty; the test
            // keeps such empty ones out of the result.
            if (!cur.isEmpty()) out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

// The from...() readers below take the columns of these selects by position, so a column may be
// added at the end but not moved or inserted without changing its reader.
const char* const kDokSelect = "select ID, NUMERLICZBA, TYP_DOK, SYMBOL, DATAKS, NUMERDOW, DATADOWODU, DATAOPERACJI, "
                               "NAZWASKROCONA, KODKRAJU, NIP, KOD, MIEJSCOWOSC, ULICA, DOM, NUMER from R00006QZ";
// IDDOK, column 8, is not read into the posting; LoadDokumenty uses it to find the document the
// posting belongs to.
const char* const kDekretSelect =
    "select ID, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS, IDROZR, IDDOK from R00032QZ";
// The currency comes from the postings, so an item with three postings yields three rows and an
// item with none yields no row. Readers must take one row per item.
const char* const kRozrSelect = "select R.ID, R.KONTO, R.STRONA, R.KWOTA, R.KWOTAWAL, R.DATADOW, R.DATAPLATNOSCI, "
                                "R.OPIS, Z.KODWAL from R00020QZ R join R00032QZ Z on Z.IDROZR = R.ID";
// The left join keeps an entry whose register row does not exist. Column 14, IDDOK, serves
// LoadRejestryVat to find the document.
const char* const kVatSelect = "select V.ID, V.TYP, G.NAZWA, V.DATAVAT, V.DATA_SPRZEDAZY, V.DATA_OTRZYMANIA, "
                               "V.RODZAJ, V.POWOD, V.NAZWA_USLUGI, V.TYP_DOWODU, V.SPRZEDAZ_BRUTTO_MARZA, "
                               "V.ZAKUP_BRUTTO_MARZA, V.LISTA_PROCEDUR, V.LISTA_GTU, V.IDDOK from R00030QZ V left "
                               "join R00019QZ G on G.ID = V.IDRODZ";
const char* const kPozSelect = "select P.ID, P.KWOTANETTO, P.KWOTAVAT, P.IDSTAWKI, S.WARTOSC, P.IDVATREJ from R00031QZ "
                               "P left join R00026QZ S on S.ID = P.IDSTAWKI";

} // namespace

// The datasets are opened here because the export appends to them directly. The destructor still
// works on the document, so the document must outlive this object.
TdmDokXML::TdmDokXML(db::Database& rok, IZxAccountedDoc& doc) : rok_(rok), doc_(doc)
{
    doc_.OpenDataSets();
}

TdmDokXML::~TdmDokXML()
{
    // An export given up before SaveToFile leaves the controls off, and they are put back here. An
    // exception must not leave a destructor, hence the empty catch.
    try {
        controlsOn();
    } catch (...) {
    }
}

void TdmDokXML::controlsOn()
{
    // The flag is taken and cleared in one step, so SaveToFile followed by the destructor switches
    // the controls on once. The two calls undo those of BeginExport in reverse order.
    if (!std::exchange(controlsOff_, false)) return;
    if (auto* doc = dynamic_cast<TZxAccountedDoc*>(&doc_)) doc->DeferIds(false);
    doc_.EnableControls();
}

// With the controls off, details do not follow their master by themselves. This must be called
// after a master row is posted and before its details are appended, so that they attach to the new
// row.
void TdmDokXML::follow(db::Dataset& master)
{
    for (db::Dataset* ds : {doc_.GetSettlements(), doc_.GetPayments(), doc_.GetAccounts(), doc_.GetVatRegister(),
                            doc_.GetProcedury(), doc_.GetGTU(), doc_.GetVatRegisterPos()}) {
        auto* v = dynamic_cast<TZxVirtualDataset*>(ds);
        // Direct details of the given master alone are moved. A detail one level lower moves when
        // its own master is posted and passed here, as the settlements and the VAT entries are.
        if (v && v->masterDataset() == &master) v->DocumentReplaced();
    }
}

int TdmDokXML::TypDokToExportNo(int kind)
{
    return SourceDocTypeMap(kind);
}

// Prepares a statement at the first use of its SQL text and hands out the same one afterwards.
// Callers pair it with a ResetGuard, since a statement left in the middle of its rows would
// disturb the next user. The same text must not be stepped by two users at once.
db::Statement& TdmDokXML::statement(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, std::make_unique<db::Statement>(rok_.connection(), sql)).first;
    return *it->second;
}

void TdmDokXML::put(db::Dataset& ds, const char* name, const QVariant& value)
{
    // The same few fields of the same datasets for every document: each is looked up once.
    db::Field*& f = fields_[{&ds, name}];
    if (!f) f = &ds.fieldByName(QString::fromLatin1(name));
    // A missing value clears the field, while zero and false are real values and are stored.
    if (!value.isValid() || value.isNull())
        f->clear();
    else
        f->setValue(value);
}

void TdmDokXML::log(const QString& text)
{
    Raport.append({AccountReportLine::Item, text});
}

void TdmDokXML::logRozrachunki(const QString& text)
{
    Raport.append({AccountReportLine::Subheading, kSekcjaRozrachunki + QStringLiteral(": ") + text});
}

// Starts a pass: the counters and the report are reset, but the records of contacts and settlement
// items already written stay until SaveToFile, so two passes into one document do not write them
// twice.
void TdmDokXML::BeginExport()
{
    warnings_ = false;
    summary_ = false;
    Raport.clear();
    Dodano = Pominieto = 0;
    Pominiete.clear();
    // Until the file is saved the controls stay off, so that a row posted in a
    // master moves only the details written next (follow) instead of every detail
    // at each change; and the ids new rows draw (this export sets its own) are
    // only counted, their counters written once.
    if (!std::exchange(controlsOff_, true)) {
        doc_.DisableControls();
        if (auto* doc = dynamic_cast<TZxAccountedDoc*>(&doc_)) doc->DeferIds(true);
    }
    Raport.append({AccountReportLine::Text, QStringLiteral("Ekport dokumentów do systemu ZOMU VANTA")});
    Raport.append({AccountReportLine::Heading, kSekcjaDokumenty});
    // New contacts must not collide with the numbers the caller has assigned. With 7 and 12 in the
    // two maps, the first free number is 13; with both empty it is 1.
    int last = 0;
    for (int v : KontaktyKontrahentow)
        last = std::max(last, v);
    for (int v : KontaktyPracownikow)
        last = std::max(last, v);
    // The larger value is kept, so a second pass does not hand out again the numbers drawn by the
    // first.
    nextKontakt_ = std::max(nextKontakt_, last + 1);
}

void TdmDokXML::FinishRaport()
{
    // The summary is added once per pass; a repeated call changes nothing until BeginExport clears
    // the flag.
    if (summary_) return;
    summary_ = true;
    Raport.append({AccountReportLine::Heading, kSekcjaPodsumowanie});
    Raport.append({AccountReportLine::Item, QStringLiteral("Dodano: ") + QString::number(Dodano) +
                                                QStringLiteral(", pominięto: ") + QString::number(Pominieto)});
}

bool TdmDokXML::SaveToFile(const QString& fileName, QString* error)
{
    // The deferred id counters and the controls are brought back before the document is written,
    // so that the file is made from its normal state.
    controlsOn();
    const bool ok = WritePrivateFile(fileName, [this](const QString& temp) {
        doc_.SaveToFile(temp);
        // The document's save gives no result that is used here, so the presence of the temporary
        // file decides whether the write succeeded.
        return QFile::exists(temp);
    }, error);
    // After a save, successful or not, the next export writes its contacts and settlement items
    // anew. The contact numbering goes on from where it was.
    rozrachZapisane_.clear();
    kontakty_.clear();
    return ok;
}

// ---- reading ---------------------------------------------------------------------------------

namespace {

TdmDokXML::Dok dokFrom(const db::Statement& st, int wersja)
{
    TdmDokXML::Dok d;
    d.ID = int(st.int64(0));
    d.NumerLiczba = int(st.int64(1));
    int kind = st.isNull(2) ? 0 : int(st.int64(2));
    // Data up to version 24 count the kinds one lower, so the shift comes before the test for 104:
    // a stored 103 becomes 104 and then 4, while in newer data it stays 103. A null kind counts as
    // 0 before the shift.
    if (wersja <= 24) ++kind;
    if (kind == 104) kind = 4;
    d.Typ = kind;
    d.Symbol = st.text(3).left(3);
    d.DataKs = dateOf(st, 4);
    d.NumerDow = st.text(5).left(30);
    d.DataDow = dateOf(st, 6);
    d.DataOp = dateOf(st, 7);
    d.Nazwa = st.text(8).left(40);
    d.KodKraju = st.text(9).left(2);
    d.Nip = st.text(10).left(13);
    d.Kod = st.text(11).left(10);
    d.Miejscowosc = st.text(12).left(30);
    d.Ulica = st.text(13).left(40);
    d.Dom = st.text(14).left(20);
    d.Numer = st.text(15);
    return d;
}

TdmDokXML::Dekret dekretFrom(const db::Statement& st)
{
    TdmDokXML::Dekret z;
    z.ID = int(st.int64(0));
    z.Wn = st.text(1);
    z.Ma = st.text(2);
    z.Kwota = st.real(3);
    z.KwotaWal = st.real(4);
    z.Waluta = st.text(5);
    z.Opis = st.text(6);
    // A posting without a settlement item gets 0, and ExportDokument looks for an item when the
    // number is above 0.
    z.IdRozr = st.isNull(7) ? 0 : int(st.int64(7));
    return z;
}

TdmDokXML::Rozrach rozrachFrom(const db::Statement& st)
{
    TdmDokXML::Rozrach r;
    r.ID = int(st.int64(0));
    r.Konto = st.text(1).left(20);
    r.Strona = st.text(2).left(1);
    r.Kwota = st.real(3);
    r.KwotaWal = st.real(4);
    r.DataDow = dateOf(st, 5);
    r.DataPlat = dateOf(st, 6);
    r.Opis = st.text(7).left(30);
    r.Waluta = st.text(8).left(3);
    return r;
}

TdmDokXML::WpisVat vatFrom(const db::Statement& st)
{
    TdmDokXML::WpisVat v;
    v.ID = int(st.int64(0));
    v.Typ = st.text(1).left(1);
    v.Rejestr = st.text(2).left(45);
    v.DataVat = dateOf(st, 3);
    v.DataSprzedazy = dateOf(st, 4);
    v.DataOtrzymania = dateOf(st, 5);
    // The same column is translated by a different table for purchases (Z) and for sales (S). For
    // another register type neither field is set and both keep their defaults.
    const int rodzaj = int(st.int64(6));
    if (v.Typ == QLatin1String("Z")) v.TypZakupu = RodzajZakupuToExportNo(rodzaj);
    if (v.Typ == QLatin1String("S")) v.TypSprzedazy = RodzajSprzedazyToExportNo(rodzaj);
    v.Powod = st.value(7);
    v.Uslugi = st.text(8).left(250);
    // -1 stands for "not given", since 0 may be a stored type; exportRejestryVat leaves the field
    // out for negative values.
    v.TypDowodu = st.isNull(9) ? -1 : int(st.int64(9));
    v.SprzedazMarza = st.value(10);
    v.ZakupMarza = st.value(11);
    v.Procedury = st.text(12).left(100);
    v.Gtu = st.text(13).left(100);
    return v;
}

TdmDokXML::PozVat pozFrom(const db::Statement& st)
{
    TdmDokXML::PozVat p;
    p.ID = int(st.int64(0));
    p.Netto = st.real(1);
    p.Vat = st.real(2);
    p.IdStawki = int(st.int64(3));
    // Rounding to the nearest whole number guards against binary fractions: 22.999999 gives 23,
    // where a plain cast would give 22.
    p.Wartosc = int(std::lround(st.real(4)));
    // Gross is net plus VAT rounded to two places, 100.10 and 23.02 giving 123.12. Rows of rate
    // 114 carry a gross of 0 whatever their amounts are.
    p.Brutto = p.IdStawki == 114 ? 0 : double(RoundToDecimals(2, p.Netto + p.Vat));
    return p;
}

} // namespace

std::optional<TdmDokXML::Dok> TdmDokXML::readDok(int id)
{
    // After LoadDokumenty the map is the whole truth: an id not in it counts as not found, with no
    // query, so a document added to the database after the preload is not seen.
    if (bulkDocs_) {
        const auto it = dokumenty_.find(id);
        if (it == dokumenty_.end()) return std::nullopt;
        return it->second;
    }
    db::Statement st(rok_.connection(), QString::fromLatin1(kDokSelect) + QStringLiteral(" where ID = ?"));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return dokFrom(st, WersjaDanych);
}

std::optional<TdmDokXML::Rozrach> TdmDokXML::readRozrach(int id)
{
    // From the preloaded map the item comes with the allocations LoadRozliczenia has given it.
    // LoadRozrachunki alone leaves them empty.
    if (bulkRozr_) {
        const auto it = rozrachunki_.find(id);
        if (it == rozrachunki_.end()) return std::nullopt;
        return it->second;
    }
    // The inner block ends the first statement before ReadAlokacje runs its own on the same
    // connection.
    std::optional<Rozrach> r;
    {
        db::Statement st(rok_.connection(), QString::fromLatin1(kRozrSelect) + QStringLiteral(" where R.ID = ? limit 1"));
        st.bind(1, id);
        if (!st.step()) return std::nullopt;
        r = rozrachFrom(st);
    }
    // A side other than "M" is read as the debit side.
    r->alokacje = ReadAlokacje(rok_, id, r->Strona == QLatin1String("M"));
    return r;
}

// Lists the settlements of one item, each with the amounts and dates of the item on the opposite
// side. If debit item 5 is settled with credit item 9, calling with id 5 and ma false finds the
// row by IDWN = 5 and takes the original amounts and dates from item 9.
QList<TdmDokXML::Alokacja> TdmDokXML::ReadAlokacje(db::Database& rok, int id, bool ma)
{
    QList<Alokacja> out;
    db::Statement st(rok.connection(),
                     QStringLiteral("select Z.KWOTA, Z.KWOTAWAL, R.KWOTA, R.KWOTAWAL, R.DATADOW, R.DATAPLATNOSCI from "
                                    "R00020QZ R, R00021QZ Z where ") +
                         (ma ? QStringLiteral("Z.IDMA = ? and Z.IDWN = R.ID") : QStringLiteral("Z.IDWN = ? and Z.IDMA = R.ID")) +
                         QStringLiteral(" order by Z.ID"));
    st.bind(1, id);
    // The payment date (column 5) goes before the document date (column 4): the fields are filled
    // by position, in the same order as in LoadRozliczenia.
    while (st.step())
        out.append({st.real(0), st.real(1), st.real(2), st.real(3), dateOf(st, 5), dateOf(st, 4)});
    return out;
}

QList<TdmDokXML::WpisVat> TdmDokXML::readVat(const Dok& d)
{
    QList<WpisVat> out;
    // The preloaded way needs a document whose vat list was filled by LoadRejestryVat. The ids and
    // the entries are stored there together, so at() finds each id; an unknown one would throw.
    if (bulkVat_) {
        for (int id : d.vat)
            out << wpisy_.at(id);
        return out;
    }
    {
        db::Statement st(rok_.connection(), QString::fromLatin1(kVatSelect) + QStringLiteral(" where V.IDDOK = ? order by V.ID"));
        st.bind(1, d.ID);
        while (st.step())
            out << vatFrom(st);
    }
    // The rate rows are read in a second pass, one query per entry, after the statement over the
    // entries has been closed.
    for (WpisVat& v : out) {
        db::Statement st(rok_.connection(), QString::fromLatin1(kPozSelect) + QStringLiteral(" where P.IDVATREJ = ? order by P.ID"));
        st.bind(1, v.ID);
        while (st.step())
            v.pozycje << pozFrom(st);
    }
    return out;
}

// ---- preloads -----------------------------------------------------------------------------------

void TdmDokXML::LoadRozrachunki()
{
    // The flag goes down first and up again last. If the reading throws halfway, readRozrach keeps
    // querying the database instead of trusting half a map.
    bulkRozr_ = false;
    rozrachunki_.clear();
    db::Statement st(rok_.connection(), QString::fromLatin1(kRozrSelect));
    while (st.step()) {
        const int id = int(st.int64(0));
        // The join repeats an item for each of its postings. The first row read wins and with it
        // that posting's currency.
        if (!rozrachunki_.count(id)) rozrachunki_.emplace(id, rozrachFrom(st));
    }
    bulkRozr_ = true;
}

void TdmDokXML::LoadKontaKontaktow()
{
    bulkKonta_ = false;
    kontaKontaktow_.clear();
    db::Statement st(rok_.connection(),
                     QStringLiteral("select IDKARTPOZ, NUMER, IDKART from R00013QZ where IDKART in (1, 2)"));
    // The key is the pair of IDKART and account number, the same pair findKontakt asks for, so one
    // account number may be linked in both card files. If a pair is repeated, the last row read
    // stays.
    while (st.step())
        kontaKontaktow_[{int(st.int64(2)), st.text(1)}] = int(st.int64(0));
    bulkKonta_ = true;
}

void TdmDokXML::LoadRozliczenia()
{
    // The allocations hang on the preloaded items, so the items must be there first. Loading the
    // items again later drops the allocations, and this must then be called again.
    if (!bulkRozr_) LoadRozrachunki();
    // Clearing first lets the method be repeated without doubling the allocations.
    for (auto& [id, r] : rozrachunki_)
        r.alokacje.clear();
    db::Statement st(rok_.connection(), QStringLiteral("select IDWN, IDMA, KWOTA, KWOTAWAL from R00021QZ order by ID"));
    while (st.step()) {
        const auto wn = rozrachunki_.find(int(st.int64(0)));
        const auto ma = rozrachunki_.find(int(st.int64(1)));
        // A settlement is usable when both of its items are loaded, because each side takes its
        // original amounts and dates from the other.
        if (wn == rozrachunki_.end() || ma == rozrachunki_.end()) continue;
        const double kwota = st.real(2), kwotaWal = st.real(3);
        // Hung at the head, as the nodes are read.
        wn->second.alokacje.prepend({kwota, kwotaWal, ma->second.Kwota, ma->second.KwotaWal, ma->second.DataPlat,
                                     ma->second.DataDow});
        // One settlement is recorded twice, once on each side. When 400 settles debit item 3 of
        // 1000 with credit item 8 of 400, item 3 receives 400 as the original amount and item 8
        // receives 1000.
        ma->second.alokacje.prepend({kwota, kwotaWal, wn->second.Kwota, wn->second.KwotaWal, wn->second.DataPlat,
                                     wn->second.DataDow});
    }
}

void TdmDokXML::LoadDokumenty()
{
    // The documents made here start with empty vat lists, so LoadRejestryVat and LoadPozycjeVat
    // have to run after this method, also when the documents are loaded again.
    bulkDocs_ = false;
    dokumenty_.clear();
    {
        db::Statement st(rok_.connection(), QString::fromLatin1(kDokSelect));
        while (st.step()) {
            Dok d = dokFrom(st, WersjaDanych);
            dokumenty_.emplace(d.ID, std::move(d));
        }
    }
    // The postings with their documents: one statement per document costs
    // more than the rest of the document's export.
    db::Statement st(rok_.connection(), QString::fromLatin1(kDekretSelect) + QStringLiteral(" order by IDDOK, ID"));
    while (st.step()) {
        // Postings of documents not in the map are skipped. The sort by IDDOK and ID gives each
        // document its postings in id order, as readDekrety does when it asks for one document.
        const auto it = dokumenty_.find(int(st.int64(8)));
        if (it != dokumenty_.end()) it->second.dekrety << dekretFrom(st);
    }
    bulkDocs_ = true;
}

QList<TdmDokXML::Dekret> TdmDokXML::readDekrety(const Dok& d)
{
    // The flag is the one readDok uses, so a document taken from the map already has its postings
    // with it.
    if (bulkDocs_) return d.dekrety;
    QList<Dekret> out;
    db::Statement& st = statement(QString::fromLatin1(kDekretSelect) + QStringLiteral(" where IDDOK = ? order by ID"));
    db::ResetGuard reset(st);
    st.bind(1, d.ID);
    while (st.step())
        out << dekretFrom(st);
    return out;
}

void TdmDokXML::LoadRejestryVat()
{
    // The entries are attached to their documents by id, so the documents are loaded first if they
    // are not yet.
    if (!bulkDocs_) LoadDokumenty();
    // The flag stays down at the end of this method too: the entries have no rate rows yet, and
    // until LoadPozycjeVat finishes, readVat goes on reading from the database.
    bulkVat_ = false;
    wpisy_.clear();
    for (auto& [id, d] : dokumenty_)
        d.vat.clear();
    db::Statement st(rok_.connection(), QString::fromLatin1(kVatSelect) + QStringLiteral(" order by V.ID"));
    while (st.step()) {
        const auto d = dokumenty_.find(int(st.int64(14)));
        if (d == dokumenty_.end()) continue;
        WpisVat v = vatFrom(st);
        // Rows come in rising id order and are put in front, so entries 10 and 11 of one document
        // are listed as 11, 10. The id is taken before the entry is moved into the map below.
        d->second.vat.prepend(v.ID);
        wpisy_.emplace(v.ID, std::move(v));
    }
}

void TdmDokXML::LoadPozycjeVat()
{
    // The entries are loaded if nothing has loaded them yet. Once the flag is up, an empty map
    // means there are no entries and is not read again.
    if (wpisy_.empty() && !bulkVat_) LoadRejestryVat();
    for (auto& [id, v] : wpisy_)
        v.pozycje.clear();
    db::Statement st(rok_.connection(), QString::fromLatin1(kPozSelect) + QStringLiteral(" order by P.ID"));
    while (st.step()) {
        const auto v = wpisy_.find(int(st.int64(5)));
        if (v == wpisy_.end()) continue;
        v->second.pozycje.prepend(pozFrom(st));
    }
    // Entries and their rate rows are now both in memory, so readVat may stop querying.
    bulkVat_ = true;
}

// ---- one document -------------------------------------------------------------------------------

bool TdmDokXML::checkKontoDekretu(const QString& konto, const QString& waluta, double kwota, bool wn,
                                  const QString& prefix)
{
    // A posting may have one side only; the empty side has nothing to check and passes.
    if (konto.isEmpty()) return true;
    // Only a refused posting is described.
    const auto text = [&] {
        return (wn ? QStringLiteral("konto WN: ") : QStringLiteral("konto MA: ")) + konto + QStringLiteral(", kwota: ") +
               sys::formatFloat(QStringLiteral("### ### ### ##0.00"), kwota) + QStringLiteral(" PLN");
    };
    // The chart does not change during an export: each account is read once.
    auto cached = waluty_.find(konto);
    // The list holds one currency per account row found. An account that does not exist is
    // remembered as an empty list, so it too costs one query.
    if (cached == waluty_.end()) {
        db::Statement& st = statement(QStringLiteral("select WALUTA from R00013QZ where NUMER = ?"));
        db::ResetGuard reset(st);
        st.bind(1, konto);
        QStringList read;
        while (st.step())
            read << st.text(0);
        cached = waluty_.emplace(konto, read).first;
    }
    const QStringList& found = cached->second;
    // Exactly one match is needed: none means the account is not in the chart, and with several
    // the currency could not be told.
    if (found.size() != 1) {
        log(prefix + QStringLiteral("W planie kont nie ma konta, do którego odnosi się dekret (") + text() +
            QStringLiteral(")."));
        return false;
    }
    const QString walutaKonta = found.first();
    // Only two different foreign currencies clash. A EUR account refuses a USD posting, but
    // accepts one in PLN, and a PLN account accepts any currency.
    if (walutaKonta != QLatin1String("PLN") && waluta != QLatin1String("PLN") && walutaKonta != waluta) {
        log(prefix + QStringLiteral("W planie kont zdefiniowano walutę konta ") + walutaKonta + QStringLiteral(", ") +
            QStringLiteral("a operacje na koncie zadekretowano w walucie ") + waluta + QStringLiteral(". ") +
            QStringLiteral("Dekretu nie wyeksportowano. (") + text() + QStringLiteral(")."));
        return false;
    }
    return true;
}

int TdmDokXML::findKontakt(const QString& konto, int idKart)
{
    // -1 means no contact, both here and in the result; addRozrachunek relies on it to try the
    // second card file.
    int entry = -1;
    if (bulkKonta_) {
        const auto it = kontaKontaktow_.find({idKart, konto});
        if (it != kontaKontaktow_.end()) entry = it->second;
    } else {
        db::Statement& st = statement(QStringLiteral("select IDKARTPOZ from R00013QZ where NUMER = ? and IDKART = ?"));
        db::ResetGuard reset(st);
        st.bindAll({konto, idKart});
        if (st.step() && !st.isNull(0)) entry = int(st.int64(0));
    }
    if (entry < 0) return -1;
    // IDKART 1 leads to the contractors and 2 to the employees, so the entry id has a meaning only
    // together with it.
    return idKart == 1 ? addKontaktKontrahenta(entry) : addKontaktPracownika(entry);
}

int TdmDokXML::addKontaktKontrahenta(int id)
{
    // The letter is part of the key because the two card files number their rows separately:
    // contractor 5 and employee 5 are different contacts.
    const auto cached = kontakty_.find({id, u'K'});
    if (cached != kontakty_.end()) return cached->second;
    db::Statement& st = statement(QStringLiteral("select NAZWASKROCONA, NAZWAPELNA, NIP, ULICA, MIEJSCOWOSC, DOM, KOD, "
                                                 "PANSTWO, KODKRAJU, CZYDOSTAWCA, CZYODBIORCA, CZYINNY from R00015QZ "
                                                 "where ID = ?"));
    db::ResetGuard reset(st);
    st.bind(1, id);
    // The row is checked before anything is appended, so a missing contractor leaves no
    // half-filled contact behind.
    if (!st.step()) return -1;
    // A positive number given by the caller is used as it is; otherwise the next free one is
    // drawn. A mapped 0 counts as not given.
    const int kontakt = KontaktyKontrahentow.value(id, 0) > 0 ? KontaktyKontrahentow.value(id) : nextKontakt_++;
    db::Dataset& c = *doc_.GetContacts();
    c.append();
    put(c, "ID", kontakt);
    put(c, "NAZWA_SKROC", st.text(0).left(50));
    put(c, "NAZWA_PELNA", st.text(1));
    put(c, "NIP", st.text(2));
    put(c, "ULICA", st.text(3));
    put(c, "MIEJSCOWOSC", st.text(4));
    put(c, "NR_DOMU", st.text(5));
    put(c, "KOD_POCZTOWY", st.text(6));
    put(c, "KRAJ", st.text(7));
    put(c, "KOD_KRAJU", st.text(8));
    put(c, "TYP_KONTAKTU", 0);
    put(c, "DOSTAWCA", st.text(9) == QLatin1String("T"));
    put(c, "ODBIORCA", st.text(10) == QLatin1String("T"));
    put(c, "AKWIZYTOR", st.text(11) == QLatin1String("T"));
    c.post();
    kontakty_[{id, u'K'}] = kontakt;
    return kontakt;
}

int TdmDokXML::addKontaktPracownika(int id)
{
    const auto cached = kontakty_.find({id, u'P'});
    if (cached != kontakty_.end()) return cached->second;
    db::Statement& st =
        statement(QStringLiteral("select NAZWISKO, IMIEPIERWSZE, IMIEDRUGIE, NIP from R00018QZ where ID = ?"));
    db::ResetGuard reset(st);
    st.bind(1, id);
    if (!st.step()) return -1;
    const int kontakt = KontaktyPracownikow.value(id, 0) > 0 ? KontaktyPracownikow.value(id) : nextKontakt_++;
    const QString nazwa = st.text(0) + u' ' + st.text(1);
    db::Dataset& c = *doc_.GetContacts();
    c.append();
    put(c, "ID", kontakt);
    put(c, "NAZWA_SKROC", nazwa.left(50));
    // The second forename is added only when there is one, so the full name does not end in a
    // blank. The short name above is built without it and cut to 50 characters.
    put(c, "NAZWA_PELNA", st.text(2).isEmpty() ? nazwa : nazwa + u' ' + st.text(2));
    put(c, "NIP", st.text(3));
    put(c, "TYP_KONTAKTU", 1);
    c.post();
    kontakty_[{id, u'P'}] = kontakt;
    return kontakt;
}

// Writes a settlement item with its payments and has three outcomes: true when the item is in the
// file; false with bezKontaktu set when its account leads to no contact, which the caller only
// warns about; false without it when the item does not exist, which drops the document.
bool TdmDokXML::addRozrachunek(int id, bool& bezKontaktu, const QString& prefix)
{
    bezKontaktu = false;
    // Several postings may name the same item. It is written at the first one and later ones just
    // refer to it.
    if (rozrachZapisane_.count(id)) return true;
    const std::optional<Rozrach> r = readRozrach(id);
    if (!r) {
        log(prefix + QStringLiteral("Nie znaleziono rozrachunku (Numer rozrachunku: ") + QString::number(id) +
            QStringLiteral(")."));
        return false;
    }
    // Contractors are tried before employees, so an account linked to both is given to the
    // contractor.
    int kontakt = findKontakt(r->Konto, 1);
    if (kontakt == -1) kontakt = findKontakt(r->Konto, 2);
    if (kontakt == -1) {
        bezKontaktu = true;
        logRozrachunki(QStringLiteral("Nie można ustalić kontrahenta dla konta \"") + r->Konto +
                       QStringLiteral("\". Brak powiązania z kartoteką kontrahentów lub pracowników."));
        log(prefix + QStringLiteral("Nie można dodać rozrachunku na koncie ") + r->Konto +
            QStringLiteral(". Pominięto rozrachunek."));
        return false;
    }
    db::Dataset& s = *doc_.GetSettlements();
    s.append();
    put(s, "ID", r->ID);
    put(s, "ID_KONTAKTU", kontakt);
    put(s, "TYP_ROZR", r->Strona == QLatin1String("W") ? QStringLiteral("N") : r->Strona == QLatin1String("M") ? QStringLiteral("Z") : QString());
    put(s, "DATA_OPER", dateValue(r->DataDow));
    put(s, "DATA_PLAT", dateValue(r->DataPlat));
    put(s, "KWOTA_PLN", r->Kwota);
    put(s, "KWOTA_WAL", r->KwotaWal);
    put(s, "KOD_WAL", r->Waluta);
    put(s, "OPIS", r->Opis);
    s.post();
    // Moves the payments to the item just posted; without it the rows appended below would attach
    // to the wrong item or to none.
    follow(s);
    db::Dataset& p = *doc_.GetPayments();
    for (const Alokacja& a : r->alokacje) {
        p.append();
        put(p, "KWOTA", a.Kwota);
        put(p, "KWOTA_WAL", a.KwotaWal);
        put(p, "KWOTA_ORG", a.Org);
        put(p, "KWOTA_ORG_WAL", a.OrgWal);
        put(p, "DATA_OPER", dateValue(a.Dow));
        put(p, "DATA_PLAT", dateValue(a.Plat));
        p.post();
    }
    // The account is kept so that ExportDokument can tell which side of the posting the item
    // belongs to.
    rozrachZapisane_[id] = r->Konto;
    // The list names the items first written by the current document. If that document is dropped,
    // exactly these must be forgotten again.
    rozrachDokumentu_.push_back(id);
    return true;
}

// Translates the id of a VAT rate into the file's number, 103 giving 9. The result 0 means the
// rate cannot be exported and makes the caller drop the document.
int TdmDokXML::mapStawka(int idStawki, const QString& typ)
{
    switch (idStawki) {
    case 101: return 1;
    case 102: return 2;
    case 103: return 9;
    case 104: return 8;
    case 105: return 6;
    case 106: return 10;
    case 107: return 7;
    case 108: return 11;
    case 109: return 12;
    case 110: return 13;
    case 111: return 14;
    case 112: return 15;
    case 113: return 16;
    // This rate has two numbers in the file: -2 in a sales entry and -1 in any other.
    case 114: return typ == QLatin1String("S") ? -2 : -1;
    default: return 0;
    }
}

// Writes the VAT entries of a document with their marks and rate rows. It returns false at the
// first rate without a number in the file; the rows written by then are left to the caller, which
// removes the document.
bool TdmDokXML::exportRejestryVat(const Dok& d, const QString& prefix)
{
    db::Dataset& v = *doc_.GetVatRegister();
    for (const WpisVat& w : readVat(d)) {
        v.append();
        put(v, "ID", w.ID);
        put(v, "TYP_REJ", w.Typ);
        put(v, "NAZWA_REJ", w.Rejestr);
        put(v, "DATA_VAT", dateValue(w.DataVat));
        put(v, "DATA_OTRZYMANIA", dateValue(w.DataOtrzymania));
        put(v, "DATA_SPRZEDAZY", dateValue(w.DataSprzedazy));
        put(v, "TYP_ZAKUPU", w.TypZakupu);
        put(v, "TYP_SPRZEDAZY", w.TypSprzedazy);
        put(v, "POWOD_NIEPODLEGANIA", w.Powod);
        put(v, "NAME_OF_SERVICE", w.Uslugi);
        if (w.TypDowodu >= 0) put(v, "TYP_DOWODU", w.TypDowodu);
        put(v, "SPRZEDAZ_BRUTTO_MARZA", w.SprzedazMarza);
        put(v, "ZAKUP_BRUTTO_MARZA", w.ZakupMarza);
        v.post();
        // The marks and the rate rows appended below are details of this entry and need it as
        // their current master.
        follow(v);
        for (const QString& m : splitMarks(w.Procedury)) {
            db::Dataset& p = *doc_.GetProcedury();
            p.append();
            put(p, "OZNACZENIE", m);
            p.post();
        }
        for (const QString& m : splitMarks(w.Gtu)) {
            db::Dataset& g = *doc_.GetGTU();
            g.append();
            put(g, "OZNACZENIE", m);
            g.post();
        }
        db::Dataset& pos = *doc_.GetVatRegisterPos();
        for (const PozVat& p : w.pozycje) {
            pos.append();
            put(pos, "ID", p.ID);
            put(pos, "KWOTA_NETTO", p.Netto);
            put(pos, "KWOTA_VAT", p.Vat);
            put(pos, "KWOTA_BRUTTO", p.Brutto);
            put(pos, "WARTOSC_STAWKI", p.Wartosc);
            const int stawka = mapStawka(p.IdStawki, w.Typ);
            if (stawka == 0) {
                // The row is posted before leaving, so that the dataset is not left with an
                // unfinished insert when the document is removed.
                pos.post();
                log(prefix + QStringLiteral("Wystąpiła niedozwolona stawka VAT (ID=") + QString::number(p.IdStawki) +
                    QStringLiteral(")."));
                return false;
            }
            put(pos, "ID_STAWKI", stawka);
            pos.post();
        }
    }
    return true;
}

// Writes one document in the order its details need: the header, the postings with their
// settlement items, then the VAT entries. A failure does not stop the work at once but sets
// dropped, and the document is taken out again at the end.
void TdmDokXML::ExportDokument(int id)
{
    const std::optional<Dok> found = readDok(id);
    if (!found) {
        // Every document asked for is written or reported.
        warnings_ = true;
        ++Pominieto;
        Pominiete << QStringLiteral("ID=") + QString::number(id);
        log(QStringLiteral("Nie znaleziono dokumentu (ID=") + QString::number(id) +
            QStringLiteral("). Dokument pominięto."));
        return;
    }
    const Dok& d = *found;
    const QString prefix = d.Symbol + u' ' + d.Numer + QStringLiteral(" : ");
    db::Dataset& docs = *doc_.GetDocuments();
    const int exportNo = TypDokToExportNo(d.Typ);
    docs.append();
    // The database id serves as the number, and the removal at the end finds the document by it.
    put(docs, "NUMER_KOLEJNY", d.ID);
    put(docs, "TYP_DOK", exportNo);
    // A number outside the table of names takes the name at index 0, which avoids reading past the
    // array; TYP_DOK above still gets the number itself.
    put(docs, "NAZWA_DOK", QString::fromUtf16(DocTypeNames[exportNo >= 0 && exportNo < DocTypeCount ? exportNo : 0]));
    put(docs, "SYMBOL_DZIENNIKA", d.Symbol);
    put(docs, "SUGGESTED_CODE_NR", d.NumerLiczba);
    put(docs, "DATA_KS", dateValue(d.DataKs));
    put(docs, "NUMER_DOK", d.NumerDow);
    put(docs, "DATA_DOK", dateValue(d.DataDow));
    put(docs, "DATA_OP_GOSP", dateValue(d.DataOp));
    put(docs, "KONTR_NAZWA_SKROCONA", d.Nazwa);
    put(docs, "KONTR_NAZWA_PELNA", d.Nazwa);
    put(docs, "KONTR_KODKRAJU", d.KodKraju);
    put(docs, "KONTR_NIP", d.Nip);
    put(docs, "KONTR_KODPOCZ", d.Kod);
    put(docs, "KONTR_MIEJSCOWOSC", d.Miejscowosc);
    put(docs, "KONTR_ADRES", d.Ulica);
    put(docs, "KONTR_NRDOMU", d.Dom);
    docs.post();
    follow(docs);

    bool dropped = false;
    // The list must start empty for each document, or dropping this one would also forget items
    // that belong to earlier ones.
    rozrachDokumentu_.clear();
    {
        db::Dataset& z = *doc_.GetAccounts();
        for (const Dekret& dekret : readDekrety(d)) {
            const QString &wn = dekret.Wn, &ma = dekret.Ma, &waluta = dekret.Waluta;
            const double kwota = dekret.Kwota;
            const int idRozr = dekret.IdRozr;
            // The credit account is checked only if the debit one passed, so a refused posting
            // gives one message and not two.
            const bool ok = checkKontoDekretu(wn, waluta, kwota, true, prefix) &&
                            checkKontoDekretu(ma, waluta, kwota, false, prefix);
            bool bezKontaktu = false;
            if (!ok) {
                warnings_ = true;
                // A refused posting is left out, but its settlement item is still written. An item
                // without a contact leaves the document in with a warning, while an item that does
                // not exist drops it.
                if (idRozr > 0 && !addRozrachunek(idRozr, bezKontaktu, prefix) && !bezKontaktu) dropped = true;
                continue;
            }
            z.append();
            put(z, "ID", dekret.ID);
            put(z, "KONTO_WN", wn);
            put(z, "KONTO_MA", ma);
            put(z, "KWOTA_PLN", kwota);
            put(z, "KWOTA_WAL", dekret.KwotaWal);
            put(z, "KOD_WAL", waluta);
            put(z, "OPIS_OPERACJI", dekret.Opis);
            if (idRozr > 0) {
                if (addRozrachunek(idRozr, bezKontaktu, prefix)) {
                    const QString konto = rozrachZapisane_[idRozr];
                    QString strona;
                    // The side comes from comparing the posting's accounts with the item's. If
                    // both accounts equal it, the second test wins and the side is Z; if neither
                    // does, the document is dropped.
                    if (wn == konto) strona = QStringLiteral("N");
                    if (ma == konto) strona = QStringLiteral("Z");
                    if (!strona.isEmpty()) {
                        put(z, "STRONA_ROZR", strona);
                        put(z, "ID_ROZR", idRozr);
                    } else {
                        log(prefix + QStringLiteral("Nie znaleziono rozrachunku do dekretu (Konto WN: ") + wn +
                            QStringLiteral(" Konto MA: ") + ma + QStringLiteral(")."));
                        dropped = true;
                    }
                } else if (bezKontaktu) {
                    warnings_ = true;
                } else {
                    dropped = true;
                }
            }
            // The posting is posted whatever became of its item, because the append above must be
            // finished before the next one starts.
            z.post();
        }
    }
    // The VAT entries are not worth writing for a document that is to be removed anyway.
    if (!dropped && !exportRejestryVat(d, prefix)) dropped = true;
    if (dropped) {
        warnings_ = true;
        // The document is located first so that remove takes the right row. The contacts added for
        // it stay recorded in kontakty_ and are used again by later documents.
        if (docs.locate(QStringLiteral("NUMER_KOLEJNY"), d.ID)) docs.remove();
        // Its settlement items went with it: the next document using one writes it again.
        for (int id : rozrachDokumentu_)
            rozrachZapisane_.erase(id);
        ++Pominieto;
        Pominiete << d.Symbol + u' ' + d.Numer;
        log(prefix + QStringLiteral("Dokument pominięto."));
        return;
    }
    ++Dodano;
}
