// Speed of the JPK data sources on generated data: the books source (JPK_KR)
// streaming every document and posting of ledger_bench's year (1 000 000
// postings), and the VAT register source streaming a month of 100 000 register
// rows (sales and purchases with their rate sums). Each is set against a raw
// read of the same rows, same columns, same order, through the SQLite C API,
// measured interleaved in the same run. Then the whole JPK_V7M file of that
// month, built and written by the e-filing library's writer, against the raw
// read of the same rows plus libxml2's own tree of the same elements saved to a
// file.
//
//   build/bench/jpk_bench [google benchmark flags]
//   LEDGER_BENCH_POSTINGS=100000 JPK_BENCH_VAT_ROWS=10000 build/bench/jpk_bench   (a small run)
#include "LedgerBenchYear.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "app/SessionState.h"
#include "declarations/efiling/JpkZapis.h"
#include "declarations/jpk/JpkTeksty.h"
#include "declarations/jpk/ZoJPKDaneEVAT.h"
#include "declarations/jpk/ZoJPKDaneKR.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <libxml/tree.h>

using namespace benchyear;

namespace {

// The number of rounds handed to RegisterInterleaved and printed above the medians. An odd count
// gives each median a middle run to rest on.
constexpr int kRounds = 3;
// Default size of the VAT month. main may replace it from the environment, and has to do so before
// addVatMonth generates the rows.
int g_vatRows = 100000;

// The connections of the sources: the generated year only, opened directly
// (the sources ask no more of them).
class TBenchPolaczenia final : public TInterfacedObject, public IZoJPKPolaczenia
{
public:
    // Keeps references only, so both databases must outlive this object. main declares them before
    // it creates the object and drops its own pointer before they go out of scope.
    TBenchPolaczenia(db::Database& Firma, db::Database& Rok) : firma_(Firma), rok_(Rok) {}
    // The session names come back empty, while the base names are those the databases were
    // constructed with.
    void GetSesjaFirmy(QString& S) override { S.clear(); }
    void GetBazaFirmy(QString& S) override { S = firma_.name(); }
    void GetSesjaRoku(QString& S) override { S.clear(); }
    void GetBazaRoku(QString& S) override { S = rok_.name(); }
    db::Database& PodepnijFirme() override { return firma_; }
    db::Database& PodepnijRok() override { return rok_; }
    // Switching does nothing: whatever year is asked for, PodepnijRok still returns the same
    // database and Rok() still answers 2024. A source that needed an earlier year could not be
    // measured with this class.
    void PrzelaczRok(std::int32_t) override {}
    std::int32_t Rok() const override { return 2024; }
    std::int32_t Pokolenie() const override { return 1; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        // The cast has to come before the pointer is stored as void*. The class has two bases, and
        // the interface part may lie at a different address from the object itself. Other
        // identifiers are left to TInterfacedObject.
        if (iid == IZoJPKPolaczenia::IID) {
            *obj = static_cast<IZoJPKPolaczenia*>(this);
            return true;
        }
        return TInterfacedObject::GetOwnInterface(iid, obj);
    }

private:
    db::Database& firma_;
    db::Database& rok_;
};

db::Database* g_firma = nullptr;
// The raw reads prepare their statements on this connection, so it must be set before the first
// Raw is constructed. It points to a local of main and is valid only while main runs.
db::Database* g_rok = nullptr;
// One connection object shared by the sources of every round; each benchmark iteration creates its
// own source on top of it.
ZxPtr<TBenchPolaczenia> g_polaczenia;

// What each run read: rows and a sum of amounts, printed so both sides are seen to agree.
struct Odczyt
{
    // Counts postings in the books runs and VAT register entries in the others; documents and rate
    // rows are not counted.
    long wiersze = 0;
    // What is added depends on the pair: posting amounts for the books, net plus VAT for the
    // register, VAT alone for the file. Only the two sides of one pair can be compared.
    double suma = 0;
};
// Even slots belong to the measured code and the odd slot after each to its raw counterpart: 0 and
// 1 books, 2 and 3 VAT register, 4 and 5 the JPK_V7M file. Each iteration overwrites its slot, so
// the last one is printed.
Odczyt g_odczyt[6];
// Same slots as g_odczyt, in kilobytes, but holding the highest peak over the rounds instead of
// the last one.
long g_peak[6] = {0, 0, 0, 0, 0, 0};

// A statement of the raw reads.
class Raw
{
public:
    // A statement that cannot be prepared, for example because a column is missing from the
    // generated schema, ends the process with SQLite's message, so no ratio is printed against an
    // incomplete read.
    explicit Raw(const char* sql)
    {
        if (sqlite3_prepare_v2(g_rok->connection().handle(), sql, -1, &st_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(g_rok->connection().handle()));
            std::exit(1);
        }
    }
    ~Raw() { sqlite3_finalize(st_); }
    // Lets a Raw be passed straight to the sqlite3_ functions. The handle stays owned by the Raw
    // and must not be finalized by the caller.
    operator sqlite3_stmt*() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Touches every column of the row as its type asks, as a reader of the row would.
double czytajWiersz(sqlite3_stmt* st)
{
    double s = 0;
    for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
        // Switching on the stored type means each value is fetched as it is, without SQLite
        // converting it and adding work to the raw side.
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            // Only the lowest bit is added: the result still depends on the value read, but large
            // identifiers do not swell the sum. 17 adds 1, 18 adds 0.
            s += double(sqlite3_column_int64(st, i) & 1);
            break;
        case SQLITE_FLOAT:
            s += sqlite3_column_double(st, i);
            break;
        case SQLITE_TEXT:
            // The length is checked first, so an empty text adds 0 and its first byte is not
            // looked at.
            s += sqlite3_column_bytes(st, i) > 0 ? double(sqlite3_column_text(st, i)[0] & 1) : 0;
            break;
        // NULL and blob columns add nothing.
        default:
            break;
        }
    }
    return s;
}

// Walks the source as nested cursors: the period is set, the documents are opened, and for each
// document its postings are opened and read to the end. The source is created inside the loop, so
// its construction is part of the measured time.
void BM_KsiegiZrodlo(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        ZxPtr<TZoJPKDaneKR> kr(new TZoJPKDaneKR(g_polaczenia.get()));
        kr->UstawOkres(DataJPK(kFrom), DataJPK(kTo));
        Odczyt o;
        std::int32_t liczba = 0;
        kr->OtworzDokumenty(liczba);
        TZxJPKDokument d{};
        // Both records are reused for every row, so only the current document and posting are held
        // here.
        TZxJPKZapis z{};
        while (kr->NastepnyDokument(d)) {
            // A document whose postings do not open adds no rows, just as a document without
            // postings adds none on the raw side.
            if (!kr->OtworzZapisy(d.ID)) continue;
            while (kr->NastepnyZapis(z)) {
                ++o.wiersze;
                o.suma += z.Kwota;
            }
        }
        g_odczyt[0] = o;
    }
    // The benchmark is called again in later rounds, so the larger of the old and new peak is
    // kept.
    g_peak[0] = std::max(g_peak[0], peakRssKb());
}

void BM_KsiegiRaw(benchmark::State& state)
{
    resetPeakRss();
    // The raw range is half-open: from the first day up to, but not including, the day after the
    // last, so any time of day on the last day is still inside. The strings live outside the loop
    // because SQLITE_STATIC makes SQLite keep the pointers, not copies.
    const std::string od = storedDate(kFrom), doNast = storedDate(kTo.addDays(1));
    for (auto _ : state) {
        Raw dok("SELECT d.ID, d.DATAKS, d.DATADOWODU, d.DATAOPERACJI, d.NUMERDOW, d.NUMER, d.TYP_DOK, "
                "d.KODOPER, s.NAZWA FROM R00006QZ d LEFT JOIN R00027QZ s ON s.SYMBOL = d.SYMBOL WHERE "
                "d.DATAKS >= ? AND d.DATAKS < ? ORDER BY d.DATAKS, d.ID");
        // Prepared once and run again for each document, so preparing is not paid per document.
        // KWOTA is column 4, which the sum below reads by number.
        Raw zap("SELECT rowid, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS FROM R00032QZ WHERE "
                "IDDOK = ? ORDER BY rowid");
        sqlite3_bind_text(dok, 1, od.data(), int(od.size()), SQLITE_STATIC);
        sqlite3_bind_text(dok, 2, doNast.data(), int(doNast.size()), SQLITE_STATIC);
        Odczyt o;
        double x = 0;
        while (sqlite3_step(dok) == SQLITE_ROW) {
            x += czytajWiersz(dok);
            sqlite3_bind_int64(zap, 1, sqlite3_column_int64(dok, 0));
            while (sqlite3_step(zap) == SQLITE_ROW) {
                x += czytajWiersz(zap);
                ++o.wiersze;
                o.suma += sqlite3_column_double(zap, 4);
            }
            // Without the reset, binding the next document's ID would be refused, because a
            // statement that has been stepped takes no new bindings until it is reset.
            sqlite3_reset(zap);
        }
        // Keeps the compiler from dropping the column reads, whose result is used nowhere else.
        benchmark::DoNotOptimize(x);
        g_odczyt[1] = o;
    }
    g_peak[1] = std::max(g_peak[1], peakRssKb());
}

const QDate kMarzec(2024, 3, 1);

void BM_RejestrZrodlo(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        ZxPtr<TZoJPKDaneEVAT> vat(new TZoJPKDaneEVAT(g_polaczenia.get(), 100));
        Odczyt o;
        // The source takes the last day itself: 1 March plus one month less one day is 31 March.
        // The raw read covers the same days with "before 1 April".
        const double od = DataJPK(kMarzec), doKonca = DataJPK(kMarzec.addMonths(1).addDays(-1));
        TZxJPKWierszSprzedazy s{};
        if (vat->OtworzSprzedaz(od, doKonca))
            while (vat->NastepnaSprzedaz(s)) {
                ++o.wiersze;
                // These four amounts are what the raw side gets as net plus VAT of rates 101 and
                // 102. If one side's choice changes, the other must follow, or the printed sums no
                // longer agree.
                o.suma += s.Kwoty[9] + s.Kwoty[10] + s.Kwoty[7] + s.Kwoty[8];
            }
        TZxJPKWierszZakupu z{};
        if (vat->OtworzZakup(od, doKonca))
            while (vat->NastepnyZakup(z)) {
                ++o.wiersze;
                o.suma += z.Kwoty[0] + z.Kwoty[1];
            }
        g_odczyt[2] = o;
    }
    g_peak[2] = std::max(g_peak[2], peakRssKb());
}

void BM_RejestrRaw(benchmark::State& state)
{
    resetPeakRss();
    const std::string od = storedDate(kMarzec), doNast = storedDate(kMarzec.addMonths(1));
    for (auto _ : state) {
        // The column order matters below: wpisyVat.ID is column 11 and feeds the rate sums. The
        // coalesce keeps entries whose RODZAJ is NULL, since NULL <> 9 is not true in SQL and
        // would drop them.
        Raw wpisy("SELECT dokumenty.ID, dokumenty.TYP_DOK, dokumenty.NUMERDOW, dokumenty.NAZWASKROCONA, "
                  "dokumenty.NIP, dokumenty.KODKRAJU, dokumenty.MIEJSCOWOSC, dokumenty.KOD, dokumenty.ULICA, "
                  "dokumenty.DOM, dokumenty.DATADOWODU, wpisyVat.ID, wpisyVat.DATAVAT, "
                  "wpisyVat.DATA_SPRZEDAZY, wpisyVat.DATA_OTRZYMANIA, wpisyVat.TYP_DOWODU, "
                  "wpisyVat.SPRZEDAZ_BRUTTO_MARZA, wpisyVat.ZAKUP_BRUTTO_MARZA, wpisyVat.LISTA_PROCEDUR, "
                  "wpisyVat.LISTA_GTU, wpisyVat.RODZAJ FROM R00006QZ dokumenty JOIN R00030QZ wpisyVat ON "
                  "wpisyVat.IDDOK = dokumenty.ID WHERE wpisyVat.TYP = ? AND wpisyVat.DATAVAT >= ? AND "
                  "wpisyVat.DATAVAT < ? AND coalesce(wpisyVat.RODZAJ, -1) <> ? ORDER BY wpisyVat.DATAVAT, "
                  "dokumenty.ID, wpisyVat.ID");
        Raw sumy("SELECT IDSTAWKI, coalesce(TAX_FREE, 0), sum(KWOTANETTO), sum(KWOTAVAT) FROM R00031QZ "
                 "WHERE IDVATREJ = ? GROUP BY IDSTAWKI, coalesce(TAX_FREE, 0)");
        Odczyt o;
        double x = 0;
        // One pass for sales (S) and one for purchases (Z) with the same statement. The RODZAJ
        // left out differs: 9 for sales, 5 for purchases.
        for (const char* strona : {"S", "Z"}) {
            sqlite3_bind_text(wpisy, 1, strona, 1, SQLITE_STATIC);
            sqlite3_bind_text(wpisy, 2, od.data(), int(od.size()), SQLITE_STATIC);
            sqlite3_bind_text(wpisy, 3, doNast.data(), int(doNast.size()), SQLITE_STATIC);
            sqlite3_bind_int(wpisy, 4, strona[0] == 'S' ? 9 : 5);
            while (sqlite3_step(wpisy) == SQLITE_ROW) {
                x += czytajWiersz(wpisy);
                ++o.wiersze;
                sqlite3_bind_int64(sumy, 1, sqlite3_column_int64(wpisy, 11));
                while (sqlite3_step(sumy) == SQLITE_ROW) {
                    const int stawka = sqlite3_column_int(sumy, 0);
                    // Every group is stepped through, but only these two rates enter the sum. A
                    // group of rate 101 with net 100 and VAT 23 adds 123.
                    if (stawka == 101 || stawka == 102)
                        o.suma += sqlite3_column_double(sumy, 2) + sqlite3_column_double(sumy, 3);
                }
                sqlite3_reset(sumy);
            }
            // Reset before the second pass binds its own values. A reset leaves old bindings in
            // place, so parameters 1 and 4 must be bound again for purchases.
            sqlite3_reset(wpisy);
        }
        benchmark::DoNotOptimize(x);
        g_odczyt[3] = o;
    }
    g_peak[3] = std::max(g_peak[3], peakRssKb());
}

// The JPK_V7M file of the month through the library's writer, into a file.
void BM_PlikV7(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        TJpkZrodla z;
        UstawTekst(z.Podmiot.NIP, QStringLiteral("1234563218"));
        UstawTekst(z.Podmiot.NazwaPelna, QStringLiteral("Firma"));
        UstawTekst(z.Podmiot.KodUrzedu, QStringLiteral("1471"));
        z.NazwaSystemu = QStringLiteral("bench");
        // A fresh source for each iteration, so nothing read in one round can shorten the next.
        z.Vat = ZxPtr<IZxJPKZrodloEVAT>(new TZoJPKDaneEVAT(g_polaczenia.get(), 100));
        TJpkParametry p;
        p.DataOd = kMarzec;
        p.DataDo = kMarzec.addMonths(1).addDays(-1);
        p.Email = QStringLiteral("a@b.pl");
        p.DataWytworzenia = QDateTime(kMarzec, QTime(8, 0));
        // The file is deleted when f goes out of scope at the end of the iteration, so the rounds
        // do not pile up files on the disk.
        QTemporaryFile f;
        f.open();
        const TJpkPodsumowanie w = ZapiszJpk(z, p, f);
        // Any reported error ends the run, since the time of a refused file would mean nothing
        // beside the raw one.
        if (!w.Bledy.isEmpty()) {
            std::fprintf(stderr, "JPK_V7M refused: %s\n", qPrintable(w.Bledy.join(u' ')));
            std::exit(1);
        }
        // Rows of both registers together, and output plus input tax without the net amounts, to
        // match what BM_PlikV7Raw collects.
        g_odczyt[4] = {w.WierszeSprzedazy + w.WierszeZakupu, w.PodatekNalezny + w.PodatekNaliczony};
    }
    g_peak[4] = std::max(g_peak[4], peakRssKb());
}

// The raw read of the same rows, each row's elements added to a libxml2 tree,
// the tree saved to a file: what the writer does with nothing of its own.
void BM_PlikV7Raw(benchmark::State& state)
{
    resetPeakRss();
    const std::string od = storedDate(kMarzec), doNast = storedDate(kMarzec.addMonths(1));
    for (auto _ : state) {
        // Fewer columns than BM_RejestrRaw reads, so the entry's ID is column 4 here, not 11.
        Raw wpisy("SELECT dokumenty.NUMERDOW, dokumenty.NAZWASKROCONA, dokumenty.NIP, dokumenty.DATADOWODU, "
                  "wpisyVat.ID, wpisyVat.DATAVAT FROM R00006QZ dokumenty JOIN R00030QZ wpisyVat ON "
                  "wpisyVat.IDDOK = dokumenty.ID WHERE wpisyVat.TYP = ? AND wpisyVat.DATAVAT >= ? AND "
                  "wpisyVat.DATAVAT < ? AND coalesce(wpisyVat.RODZAJ, -1) <> ? ORDER BY wpisyVat.DATAVAT, "
                  "dokumenty.ID, wpisyVat.ID");
        Raw sumy("SELECT IDSTAWKI, coalesce(TAX_FREE, 0), sum(KWOTANETTO), sum(KWOTAVAT) FROM R00031QZ "
                 "WHERE IDVATREJ = ? GROUP BY IDSTAWKI, coalesce(TAX_FREE, 0)");
        xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
        xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "JPK");
        // From here the document owns the root and every node added below it, so the single
        // xmlFreeDoc at the end releases them all.
        xmlDocSetRootElement(doc, root);
        xmlNodePtr ewidencja = xmlNewChild(root, nullptr, BAD_CAST "Ewidencja", nullptr);
        Odczyt o;
        // One buffer serves every number, because libxml2 copies the content into the node before
        // the next snprintf overwrites it.
        char buf[64];
        for (const char* strona : {"S", "Z"}) {
            const bool s = strona[0] == 'S';
            sqlite3_bind_text(wpisy, 1, strona, 1, SQLITE_STATIC);
            sqlite3_bind_text(wpisy, 2, od.data(), int(od.size()), SQLITE_STATIC);
            sqlite3_bind_text(wpisy, 3, doNast.data(), int(doNast.size()), SQLITE_STATIC);
            sqlite3_bind_int(wpisy, 4, s ? 9 : 5);
            while (sqlite3_step(wpisy) == SQLITE_ROW) {
                ++o.wiersze;
                xmlNodePtr w =
                    xmlNewChild(ewidencja, nullptr, BAD_CAST(s ? "SprzedazWiersz" : "ZakupWiersz"), nullptr);
                std::snprintf(buf, sizeof buf, "%ld", o.wiersze);
                xmlNewChild(w, nullptr, BAD_CAST(s ? "LpSprzedazy" : "LpZakupu"), BAD_CAST buf);
                // xmlNewTextChild escapes characters such as & in free text, while xmlNewChild
                // expects content already escaped and is kept for numbers and dates. A missing NIP
                // is written as BRAK.
                xmlNewTextChild(w, nullptr, BAD_CAST(s ? "NrKontrahenta" : "NrDostawcy"),
                                sqlite3_column_text(wpisy, 2) ? sqlite3_column_text(wpisy, 2)
                                                              : BAD_CAST "BRAK");
                xmlNewTextChild(w, nullptr, BAD_CAST(s ? "NazwaKontrahenta" : "NazwaDostawcy"),
                                sqlite3_column_text(wpisy, 1));
                xmlNewTextChild(w, nullptr, BAD_CAST(s ? "DowodSprzedazy" : "DowodZakupu"),
                                sqlite3_column_text(wpisy, 0));
                xmlNewChild(w, nullptr, BAD_CAST(s ? "DataWystawienia" : "DataZakupu"),
                            sqlite3_column_text(wpisy, 3));
                sqlite3_bind_int64(sumy, 1, sqlite3_column_int64(wpisy, 4));
                double netto = 0, vat = 0;
                while (sqlite3_step(sumy) == SQLITE_ROW) {
                    // All rates of an entry fall into one net and one VAT amount. Two groups of
                    // 100 and 50 net give a single element with 150.00.
                    netto += sqlite3_column_double(sumy, 2);
                    vat += sqlite3_column_double(sumy, 3);
                }
                sqlite3_reset(sumy);
                std::snprintf(buf, sizeof buf, "%.2f", netto);
                xmlNewChild(w, nullptr, BAD_CAST(s ? "K_19" : "K_42"), BAD_CAST buf);
                std::snprintf(buf, sizeof buf, "%.2f", vat);
                xmlNewChild(w, nullptr, BAD_CAST(s ? "K_20" : "K_43"), BAD_CAST buf);
                o.suma += vat;
            }
            sqlite3_reset(wpisy);
        }
        // Opening creates the file and gives it a name; libxml2 then writes to it by that name,
        // not through f.
        QTemporaryFile f;
        f.open();
        xmlSaveFormatFileEnc(f.fileName().toLocal8Bit().constData(), doc, "UTF-8", 1);
        xmlFreeDoc(doc);
        g_odczyt[5] = o;
    }
    g_peak[5] = std::max(g_peak[5], peakRssKb());
}

} // namespace

// The order is fixed: the year is generated, the VAT month is added to it, the databases are
// opened, the session state and globals are set, and only then do the benchmarks run. The report
// reads the medians and the slots they left behind.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("JPK_BENCH_VAT_ROWS", &ok);
    // Only a positive number replaces the default: 10000 is taken, while an unset variable, 0 or a
    // word leaves 100000.
    if (ok && rows > 0) g_vatRows = rows;
    benchmark::Initialize(&argc, argv);

    // Declared before the databases, so it is destroyed after them and the directory is removed
    // only once their objects are gone.
    QTemporaryDir dir;
    const QString root = generateYear(dir.path());
    addVatMonth(root, g_vatRows);

    // The logged-in year as the sources read it: no year before it.
    db::Database firma(QStringLiteral("dbFirm"), QStringLiteral("ssnFirm"));
    firma.setFolder(TZoLogin::FirmFolder(root, kFirm, mQZ));
    firma.open(false);
    db::Database rok(QStringLiteral("dbJpkBenchRok"));
    rok.setFolder(TZoLogin::FirmFolder(root, kFirm, mQZ) + QStringLiteral("/2024"));
    rok.open(false);
    g_firma = &firma;
    g_rok = &rok;
    // Global session state, filled in by hand because no login takes place here. It must describe
    // the same year as the folder opened above.
    CurrentRok.Rok = QStringLiteral("2024");
    CurrentRok.PoczRoku = kFrom.startOfDay();
    CurrentRok.KoniecRoku = kTo.startOfDay();
    CurrentRok.Id = -1; // no fiscal-year row to check the file's period against
    g_polaczenia = ZxPtr<TBenchPolaczenia>(new TBenchPolaczenia(firma, rok));

    // The names are also the keys of reporter.median below; renaming one here means renaming it
    // there. Each measured run is followed by its raw counterpart.
    RegisterInterleaved(kRounds, {{"KsiegiZrodlo", BM_KsiegiZrodlo},
                                  {"KsiegiRaw", BM_KsiegiRaw},
                                  {"RejestrZrodlo", BM_RejestrZrodlo},
                                  {"RejestrRaw", BM_RejestrRaw},
                                  {"PlikV7", BM_PlikV7},
                                  {"PlikV7Raw", BM_PlikV7Raw}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double krZ = reporter.median("KsiegiZrodlo"), krR = reporter.median("KsiegiRaw");
    const double vatZ = reporter.median("RejestrZrodlo"), vatR = reporter.median("RejestrRaw");
    // Above 1 the measured code is slower than the raw read: 300 ms against 200 ms prints 1.50. A
    // raw median of zero prints -1.00 instead of dividing by it.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : -1.0; };
    std::printf("\nMedians of %d interleaved rounds:\n", kRounds);
    std::printf("  books source, %ld postings:             %8.0f ms  (raw %8.0f ms, %ld rows)\n",
                g_odczyt[0].wiersze, krZ, krR, g_odczyt[1].wiersze);
    std::printf("  VAT register source, %ld rows:          %8.0f ms  (raw %8.0f ms, %ld rows)\n",
                g_odczyt[2].wiersze, vatZ, vatR, g_odczyt[3].wiersze);
    std::printf("Books source / raw SQL:                   %8.2f  (target <= 1.5)\n", ratio(krZ, krR));
    std::printf("VAT register source / raw SQL:            %8.2f  (target <= 1.5)\n", ratio(vatZ, vatR));
    const double plik = reporter.median("PlikV7"), plikR = reporter.median("PlikV7Raw");
    std::printf(
        "  JPK_V7M file, %ld rows:                  %8.0f ms  (raw read + libxml2 tree %8.0f ms, %ld rows)\n",
        g_odczyt[4].wiersze, plik, plikR, g_odczyt[5].wiersze);
    std::printf("JPK_V7M file / raw read + libxml2 write:  %8.2f  (target <= 1.5)\n", ratio(plik, plikR));
    std::printf("Peak memory: JPK_V7M file %.0f MB (target <= 150), raw with its tree %.0f MB\n",
                g_peak[4] / 1024.0, g_peak[5] / 1024.0);
    long peak = 0;
    // The maximum runs over all six slots, raw runs included, so the libxml2 tree can set this
    // figure.
    for (long p : g_peak)
        peak = std::max(peak, p);
    std::printf("Peak memory of the process: %.0f MB (books %.0f, VAT %.0f; target <= 150)\n", peak / 1024.0,
                g_peak[0] / 1024.0, g_peak[2] / 1024.0);
    // Printed for comparison by eye; a difference between source and raw does not change the exit
    // code.
    std::printf("Amount sums, source / raw: books %.2f / %.2f, VAT %.2f / %.2f\n", g_odczyt[0].suma,
                g_odczyt[1].suma, g_odczyt[2].suma, g_odczyt[3].suma);
    // The pointer is global and would otherwise outlive firma and rok, to which its object holds
    // references.
    g_polaczenia.reset();
    benchmark::Shutdown();
    return 0;
}
