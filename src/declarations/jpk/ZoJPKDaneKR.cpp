// The accounting-books data source of JPK_KR.
#include "declarations/jpk/ZoJPKDaneKR.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "declarations/jpk/JpkTeksty.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <cstring>

// Hands out the accounts, documents and postings of one period as records, one per call.
// UstawOkres fixes the dates and restarts the numbering; then a call of the Otworz kind resets a
// cursor, and its Nastepne or Nastepny partner fills records until it returns false. The document
// page last read also drives the postings: it supplies document numbers and decides which postings
// are read ahead, so opening the postings of the document just returned is the cheapest path. The
// queries on the year's tables go through rok(), because the connection is shared and may stand on
// another year.
TPodzialKontaJPK PodzielKontoJPK(const QString& Numer, const QString& Nazwa,
                                 const QHash<QString, QString>& NazwyKont)
{
    TPodzialKontaJPK p;
    // Only the first dash splits: "201-1-5" gives "201" and "1-5". A number without a dash is
    // wholly synthetic, and its own name becomes the synthetic name.
    const int i = Numer.indexOf(u'-');
    if (i < 0) {
        p.Syntetyka = Numer;
        p.NazwaSyntetyki = Nazwa;
        return p;
    }
    p.Syntetyka = Numer.left(i);
    p.Analityka = Numer.mid(i + 1);
    // A synthetic account missing from the map gets an empty name; the account's own name goes to
    // the analytic part.
    p.NazwaSyntetyki = NazwyKont.value(p.Syntetyka);
    p.NazwaAnalityki = Nazwa;
    return p;
}

QString OpisTypuDokumentuJPK(int TypDok)
{
    static const QHash<int, QString> etykiety = {
        {4, QStringLiteral("FS - Faktura sprzedaży")},
        {6, QStringLiteral("KS - Korekta sprzedaży")},
        {3, QStringLiteral("FZ - Faktura zakupu")},
        {5, QStringLiteral("KZ - Korekta zakupu")},
        {104, QStringLiteral("WDT - Wewnątrzwspólnotowa dostawa towarów")},
        {19, QStringLiteral("WNT - Wewnątrzwspólnotowe nabycie towarów")},
        {2, QStringLiteral("WB - Wyciąg bankowy")},
        {1, QStringLiteral("RK - Raport kasowy")},
        {15, QStringLiteral("KP - Kasa przyjmie")},
        {16, QStringLiteral("KW - Kasa wypłaci")},
        {10, QStringLiteral("PZ - Przyjęcie zewnętrzne")},
        {8, QStringLiteral("WZ - Wydanie zewnętrzne")},
        {21, QStringLiteral("LP - Lista płac")},
        {41, QStringLiteral("PK - Polecenie księgowania")},
        {0, QStringLiteral("IN - Inny")},
    };
    // An unknown type yields an empty string, in which no dash is found, so the result is empty
    // too. For a known type the symbol before the dash is cut off.
    const QString e = etykiety.value(TypDok);
    const int i = e.indexOf(u'-');
    return i < 0 ? QString() : e.mid(i + 1).trimmed();
}

// One value for all instances, returned by reference so that a caller can change it. It limits the
// document pages, the posting pages and the read-ahead, and must be at least 1: with 0 a query
// returns no rows and the reading ends at once.
int& TZoJPKDaneKR::RozmiarStrony()
{
    static int n = 2000;
    return n;
}

TZoJPKDaneKR::TZoJPKDaneKR(IZoJPKPolaczenia* Polaczenia)
    : polaczenia_(Polaczenia), rokZalogowany_(CurrentRok.Rok.toInt())
{
}

TZoJPKDaneKR::~TZoJPKDaneKR() = default;

bool TZoJPKDaneKR::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The cast matters because the class has several bases: a void pointer keeps no type, so it
    // must already point at the part that implements the requested interface.
    if (iid == IZxJPKDaneKR::IID) {
        *obj = static_cast<IZxJPKDaneKR*>(this);
        return true;
    }
    return TZoJPKZrodloDanychRokRobrotowy::GetOwnInterface(iid, obj);
}

// Call it anew before each use instead of keeping the reference, since another user of the shared
// connection may switch the year between two calls.
db::Database& TZoJPKDaneKR::rok()
{
    // A VAT register source of the same provider may have left it on another year.
    polaczenia_->PrzelaczRok(rokZalogowany_);
    return polaczenia_->PodepnijRok();
}

void TZoJPKDaneKR::UstawOkres(double DataOd, double DataDo)
{
    od_ = DataZJPK(DataOd).date();
    do_ = DataZJPK(DataDo).date();
    // The counters restart here and not when a list is opened, so the numbering of postings runs
    // on through the documents: after a first document with 3 postings the second begins at 4.
    licznikDok_ = 1;
    licznikZap_ = 1;
}

bool TZoJPKDaneKR::OtworzKonta()
{
    db::Database& r = rok();
    nazwyKont_.clear();
    {
        // Both texts are cut to the same lengths as in NastepneKonto, so that a synthetic number
        // cut from an account finds its key. The block ends the statement before the balances are
        // computed.
        db::Statement st(r.connection(), QStringLiteral("SELECT NUMER, NAZWA FROM R00013QZ ORDER BY NUMER"));
        while (st.step())
            nazwyKont_.insert(st.text(0).left(20), st.text(1).left(50));
    }
    pozKonta_ = 0;
    salda_ = ComputeSaldaOkresu({ZoFirm ? ZoFirm->Numer : 0, od_, do_, QStringLiteral("PLN"), false});
    return salda_ && !salda_->Konta().empty();
}

bool TZoJPKDaneKR::NastepneKonto(TZxJPKKonto& R)
{
    // Covers a call before OtworzKonta as well as the end of the list.
    if (!salda_ || pozKonta_ >= salda_->Konta().size()) return false;
    const TZestSaldRow& r = salda_->Konta()[pozKonta_++];
    // The texts as the list's fields hold them.
    const struct
    {
        QString numer, nazwa, waluta, rodzaj;
        double bo[2], ob[2], obNar[2], sNar[2];
    } k{r.Numer.left(20),
        r.Nazwa.left(50),
        r.Waluta.left(3),
        r.Rodzaj.left(1),
        {r.BoSaldoWn, r.BoSaldoMa},
        {r.ObrotyWn, r.ObrotyMa},
        {r.ObrotyNarWn, r.ObrotyNarMa},
        {r.SaldoNarWn, r.SaldoNarMa}};
    UstawTekst(R.Numer, k.numer);
    UstawTekst(R.Nazwa, k.nazwa);
    UstawTekst(R.Waluta, k.waluta);
    const QString typy[] = {QStringLiteral("bilansowe"), QStringLiteral("rozliczeniowe"),
                            QStringLiteral("pozabilansowe"), QStringLiteral("wynikowe")};
    // The position of the letter in "BRPW" is the index into typy: "P" is at 2 and gives
    // "pozabilansowe". The order of both must change together.
    const int t = QStringLiteral("BRPW").indexOf(k.rodzaj.left(1).toUpper());
    // An empty string is found at position 0, so without the first test an account with no kind
    // would pass as "bilansowe". An unknown letter leaves Typ untouched.
    if (!k.rodzaj.isEmpty() && t >= 0) UstawTekst(R.Typ, typy[t]);
    const TPodzialKontaJPK p = PodzielKontoJPK(k.numer, k.nazwa, nazwyKont_);
    UstawTekst(R.Syntetyka, p.Syntetyka);
    UstawTekst(R.NazwaSyntetyki, p.NazwaSyntetyki);
    UstawTekst(R.Analityka, p.Analityka);
    UstawTekst(R.NazwaAnalityki, p.NazwaAnalityki);
    R.BoSaldoWn = k.bo[0];
    R.BoSaldoMa = k.bo[1];
    R.ObrotyWn = k.ob[0];
    R.ObrotyMa = k.ob[1];
    R.ObrotyNarWn = k.obNar[0];
    R.ObrotyNarMa = k.obNar[1];
    R.SaldoNarWn = k.sNar[0];
    R.SaldoNarMa = k.sNar[1];
    return true;
}

namespace {

// Shared by the count and the page query, so both select the same rows. The left join keeps
// documents whose symbol has no journal. The upper bound is exclusive and is bound to the day
// after the period: for a period ending on 31 January, 1 February is bound and the whole last day
// is included.
const QString kDokumenty = QStringLiteral(
    "FROM R00006QZ d LEFT JOIN R00027QZ s ON s.SYMBOL = d.SYMBOL WHERE d.DATAKS >= :OD AND d.DATAKS < :DO");

} // namespace

bool TZoJPKDaneKR::OtworzDokumenty(std::int32_t& Liczba)
{
    db::Statement st(rok().connection(), QStringLiteral("SELECT count(*) ") + kDokumenty);
    st.bind(QStringLiteral(":OD"), db::dateToStorage(od_));
    st.bind(QStringLiteral(":DO"), db::dateToStorage(do_.addDays(1)));
    Liczba = st.step() ? std::int32_t(st.int64(0)) : 0;
    dokumenty_.clear();
    numeryDok_.clear();
    zapas_.clear();
    pozDok_ = 0;
    dokPoczatek_ = true;
    // With nothing to read, NastepnyDokument returns false without running a query.
    dokKoniec_ = Liczba == 0;
    return Liczba >= 1;
}

bool TZoJPKDaneKR::NastepnyDokument(TZxJPKDokument& R)
{
    if (pozDok_ >= dokumenty_.size()) {
        if (dokKoniec_) return false;
        QString sql =
            QStringLiteral("SELECT d.ID, d.DATAKS, d.DATADOWODU, d.DATAOPERACJI, d.NUMERDOW, d.NUMER, "
                           "d.TYP_DOK, d.KODOPER, s.NAZWA ") +
            kDokumenty;
        // Continues after the last row read instead of counting an offset. If a page ended at ID 7
        // of some day, the next one starts with a higher ID of that day or with a later day. The
        // ID separates documents of the same date, and the ORDER BY must keep these same two
        // columns.
        if (!dokPoczatek_) sql += QStringLiteral(" AND (d.DATAKS, d.ID) > (:K1, :K2)");
        sql += QStringLiteral(" ORDER BY d.DATAKS, d.ID LIMIT :N");
        db::Statement st(rok().connection(), sql);
        st.bind(QStringLiteral(":OD"), db::dateToStorage(od_));
        st.bind(QStringLiteral(":DO"), db::dateToStorage(do_.addDays(1)));
        if (!dokPoczatek_) {
            st.bind(QStringLiteral(":K1"), kluczDokData_);
            st.bind(QStringLiteral(":K2"), qint64(kluczDokId_));
        }
        st.bind(QStringLiteral(":N"), RozmiarStrony());
        dokPoczatek_ = false;
        // The page, its numbers and the read-ahead postings are dropped together, as the last two
        // belong to the documents of this page.
        dokumenty_.clear();
        numeryDok_.clear();
        zapas_.clear();
        pozDok_ = 0;
        auto data = [&](int i) { return st.isNull(i) ? 0.0 : DataJPKZBazy(st.text(i)); };
        while (st.step()) {
            // A NULL type becomes -1, because 0 is a real type with its own label.
            Dokument d{std::int32_t(st.int64(0)),
                       st.text(1),
                       st.text(4),
                       st.text(5),
                       st.text(7),
                       st.text(8),
                       data(2),
                       data(3),
                       data(1),
                       st.isNull(6) ? -1 : int(st.int64(6))};
            // The key keeps the date text as stored, not the converted number, so the next page
            // compares with exactly the same value.
            kluczDokData_ = d.dataKs;
            kluczDokId_ = d.id;
            numeryDok_.insert(d.id, d.numer);
            dokumenty_ << d;
        }
        // The end is recognised by an empty page; after a short page one more query is run.
        if (dokumenty_.isEmpty()) {
            dokKoniec_ = true;
            return false;
        }
    }
    const Dokument& d = dokumenty_[pozDok_++];
    R.Lp = licznikDok_++;
    R.ID = d.id;
    UstawTekst(R.Dziennik, d.symbol);
    UstawTekst(R.NumerDowodu, d.numerDow);
    UstawTekst(R.Numer, d.numer);
    UstawTekst(R.OpisTypu, d.typDok < 0 ? QString() : OpisTypuDokumentuJPK(d.typDok));
    R.DataDowodu = d.dataDow;
    R.DataOperacji = d.dataOp;
    R.DataKs = d.dataKsD;
    UstawTekst(R.KodOper, d.kodOper);
    UstawTekst(R.Opis, QStringLiteral("Dokument nr ") + d.numerDow + QStringLiteral(" z dnia ") +
                           DataZJPK(d.dataDow).date().toString(QStringLiteral("dd-MM-yyyy")));
    std::memset(&R.Zero, 0, sizeof R.Zero);
    return true;
}

db::Statement& TZoJPKDaneKR::zapytanie(const QString& Sql)
{
    // Must come before the generation check: it may reconnect the year, which makes the statements
    // kept so far unusable.
    db::Database& r = rok();
    if (pokolenieZapytan_ != polaczenia_->Pokolenie()) {
        zapytania_.clear();
        pokolenieZapytan_ = polaczenia_->Pokolenie();
    }
    // One statement is kept per SQL text, so a second call with the same text resets the one
    // already handed out.
    db::Statement& st = zapytania_.get(r.connection(), Sql);
    st.reset();
    return st;
}

bool TZoJPKDaneKR::OtworzZapisy(std::int32_t IdDok)
{
    zapisyDok_ = IdDok;
    zapisy_.clear();
    pozZap_ = 0;
    kluczZap_ = 0;
    zapisyNumer_ = numeryDok_.value(IdDok);
    // Tests for the key and not for an empty text, since a document on the page may have an empty
    // number. Only a document outside the page costs a query.
    if (!numeryDok_.contains(IdDok)) {
        db::Statement& st = zapytanie(QStringLiteral("SELECT NUMER FROM R00006QZ WHERE ID = ?"));
        // The statement stays in the cache after return, so it has to be reset on every way out,
        // or its read would remain open.
        db::ResetGuard guard(st);
        st.bind(1, IdDok);
        if (st.step()) zapisyNumer_ = st.text(0);
    }
    if (!zapas_.contains(IdDok)) czytajZapas(IdDok);
    // An entry, even an empty one, means the postings were read whole, so no page query follows.
    // The list is moved out and its entry erased; opening the same document again reads the
    // postings afresh.
    if (auto z = zapas_.find(IdDok); z != zapas_.end()) {
        zapisy_ = std::move(*z);
        zapas_.erase(z);
        zapKoniec_ = true;
        return !zapisy_.isEmpty();
    }
    // The first page tells whether the document has postings.
    zapKoniec_ = false;
    return stronaZapisow();
}

void TZoJPKDaneKR::czytajZapas(std::int32_t IdDok)
{
    // The document and the ones after it on the page of documents.
    int i = pozDok_ - 1;
    if (i < 0 || i >= dokumenty_.size() || dokumenty_[i].id != IdDok) {
        i = 0;
        while (i < dokumenty_.size() && dokumenty_[i].id != IdDok)
            ++i;
        if (i >= dokumenty_.size()) return;
    }
    // The number of placeholders is fixed, so one prepared statement serves every read, however
    // many documents are left.
    static const QString sql = []() -> QString {
        QString t =
            QStringLiteral("SELECT rowid, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS FROM "
                           "R00032QZ WHERE IDDOK IN (?");
        for (int k = 1; k < kZapas; ++k)
            t += QStringLiteral(",?");
        t += QStringLiteral(") ORDER BY IDDOK, rowid LIMIT ?");
        return t;
    }();
    db::Statement& st = zapytanie(sql);
    db::ResetGuard guard(st);
    const int koniec = std::min<int>(i + kZapas, int(dokumenty_.size()));
    // Spare placeholders repeat the first document, which does not change the result of IN. With
    // 150 documents and i = 100, 50 are bound and the other 78 places repeat number 100.
    for (int k = 0; k < kZapas; ++k)
        st.bind(k + 1, dokumenty_[i + k < koniec ? i + k : i].id);
    const int limit = RozmiarStrony();
    st.bind(kZapas + 1, limit);
    // Empty lists go in first, so a document without postings counts as read. Inserting also
    // replaces an older list, so a repeated read does not double its rows.
    for (int k = i; k < koniec; ++k)
        zapas_.insert(dokumenty_[k].id, {});
    int wiersze = 0;
    std::int32_t ostatni = 0;
    while (st.step()) {
        ++wiersze;
        ostatni = std::int32_t(st.int64(1));
        zapas_[ostatni] << Zapis{ostatni,    st.text(2), st.text(3), st.text(6),
                                 st.text(7), st.real(4), st.real(5)};
    }
    // A full read may have cut the last document short: it and those after it
    // are read the usual way, page by page.
    if (wiersze >= limit) {
        // Compares IDs and not positions, because the rows come by IDDOK while the page is sorted
        // by date. If the limit falls within document 12 of 10, 12 and 15, only 10 stays.
        for (int k = i; k < koniec; ++k)
            if (dokumenty_[k].id >= ostatni) zapas_.remove(dokumenty_[k].id);
    }
}

// The next page of the document's postings; false when there are no more. A
// short page is the last one, so no query is run only to find nothing.
bool TZoJPKDaneKR::stronaZapisow()
{
    db::Statement& st =
        zapytanie(QStringLiteral("SELECT rowid, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS FROM "
                                 "R00032QZ WHERE IDDOK = ? AND rowid > ? ORDER BY rowid LIMIT ?"));
    db::ResetGuard guard(st);
    // The key is the last rowid read and starts at 0 for a newly opened document.
    st.bindAll({zapisyDok_, qint64(kluczZap_), RozmiarStrony()});
    zapisy_.clear();
    pozZap_ = 0;
    while (st.step()) {
        kluczZap_ = st.int64(0);
        zapisy_ << Zapis{std::int32_t(st.int64(1)),
                         st.text(2),
                         st.text(3),
                         st.text(6),
                         st.text(7),
                         st.real(4),
                         st.real(5)};
    }
    // With a page size of 2000, 4500 postings take three queries, the last bringing 500. Exactly
    // 4000 take a third query that finds nothing.
    zapKoniec_ = zapisy_.size() < RozmiarStrony();
    return !zapisy_.isEmpty();
}

bool TZoJPKDaneKR::NastepnyZapis(TZxJPKZapis& R)
{
    if (pozZap_ >= zapisy_.size()) {
        if (zapKoniec_ || !stronaZapisow()) {
            // Keeps further calls after the end from running the query again.
            zapKoniec_ = true;
            return false;
        }
    }
    const Zapis& z = zapisy_[pozZap_++];
    R.Lp = licznikZap_++;
    R.IdDok = z.idDok;
    UstawTekst(R.NumerDokumentu, zapisyNumer_);
    UstawTekst(R.KontoWn, z.wn);
    UstawTekst(R.KontoMa, z.ma);
    UstawTekst(R.KodWal, z.kodWal);
    R.Kwota = z.kwota;
    R.KwotaWal = z.kwotaWal;
    UstawTekst(R.Opis, z.opis);
    return true;
}
