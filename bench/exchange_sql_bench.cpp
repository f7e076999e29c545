// Speed of the document export to the SQL edition on a generated fiscal year:
// 10 000 documents of two postings each, one settlement item per document on
// an account linked to one of 200 contractors, and a VAT entry with one rate
// row. Measured, against a raw SQLite read of the same rows in the same run:
//   - the bulk export of the migration: the six preloads, every document into
//     the accounted-document file, and the file written;
//   - the same file written alone (the engine's own write), so that the ratio
//     to "raw read + write" is seen.
// The ratio is of CPU times; the peak memory of the process is printed too.
//
//   build/bench/exchange_sql_bench [google benchmark flags]
//   ZO_BENCH_DOCS=2000 build/bench/exchange_sql_bench   (a smaller year)
#include "BenchSuite.h"
#include "PeakMemory.h"
#include "exchange/SqlEditionDokumenty.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

using namespace bench;

int g_docs = 10000;
constexpr int kContractors = 200;

class ExportSession : public bench::Session
{
public:
    ExportSession() : bench::Session(NewRokSpec::Import::Template) { generate(); }
    QString file(const char* name) const { return folder() + u'/' + QString::fromLatin1(name); }

private:
    void generate()
    {
        sqlite3* h = ours();
        rawExec(h, "BEGIN IMMEDIATE");
        rawExec(h, "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, POZIOM, RODZAJ, TYP, WALUTA, VAT) VALUES "
                   "(900001, '2999', -1, 'Rozrachunki', 0, 'R', 'J', 'PLN', 'N'), (900002, '7999', -1, 'Sprzedaż', 0, "
                   "'B', 'J', 'PLN', 'T')");
        RawStatement k(h, "INSERT INTO R00015QZ (ID, NUMER, NAZWASKROCONA, NIP, CZYODBIORCA) VALUES (?, ?, ?, '1', 'T')");
        RawStatement a(h, "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, POZIOM, RODZAJ, TYP, WALUTA, VAT, IDKART, "
                          "IDKARTPOZ) VALUES (?, ?, 900001, 'k', 1, 'R', 'J', 'PLN', 'N', 1, ?)");
        for (int i = 1; i <= kContractors; ++i) {
            sqlite3_bind_int(k.get(), 1, 800000 + i);
            sqlite3_bind_int(k.get(), 2, i);
            k.text(3, QByteArray("K") + QByteArray::number(i));
            k.run();
            sqlite3_bind_int(a.get(), 1, 910000 + i);
            a.text(2, QByteArray("2999-") + QByteArray::number(i));
            sqlite3_bind_int(a.get(), 3, 800000 + i);
            a.run();
        }
        RawStatement d(h, "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, "
                          "DATADOWODU, ZAKS, SAMVAT, TYP_DOK, NAZWASKROCONA) VALUES (?, 'SP', ?, ?, ?, ?, ?, ?, 'N', "
                          "'N', 4, 'K')");
        RawStatement r(h, "INSERT INTO R00020QZ (ID, CZYBO, STRONA, KONTO, KWOTA, KWOTAROZL, KWOTAWAL, KWOTAWALROZL, "
                          "DATADOW, DATAPLATNOSCI, DATAKS, NUMERDOW) VALUES (?, 'N', 'W', ?, 123, 123, 0, 0, ?, ?, ?, ?)");
        RawStatement z(h, "INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, IDROZR, TYPROZR) "
                          "VALUES (?, ?, ?, ?, ?, 0, 'PLN', ?, 0)");
        RawStatement v(h, "INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ) VALUES (?, 'S', ?, ?, "
                          "1, 'N', 1)");
        RawStatement p(h, "INSERT INTO R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) VALUES (?, ?, 100, 109, 23)");
        for (int i = 1; i <= g_docs; ++i) {
            const QByteArray day = QDate(kRok, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
            const QByteArray konto = QByteArray("2999-") + QByteArray::number(1 + i % kContractors);
            sqlite3_bind_int(d.get(), 1, i);
            sqlite3_bind_int(d.get(), 2, i);
            d.text(3, QByteArray::number(i) + "/2024");
            d.text(4, QByteArray("FV ") + QByteArray::number(i));
            for (int c : {5, 6, 7})
                d.text(c, day);
            d.run();
            sqlite3_bind_int(r.get(), 1, i);
            r.text(2, konto);
            for (int c : {3, 4, 5})
                r.text(c, day);
            r.text(6, QByteArray("FV ") + QByteArray::number(i));
            r.run();
            for (int j = 0; j < 2; ++j) {
                sqlite3_bind_int(z.get(), 1, 2 * i + j);
                sqlite3_bind_int(z.get(), 2, i);
                z.text(3, konto);
                z.text(4, j == 0 ? QByteArray("7999") : QByteArray("7999"));
                sqlite3_bind_double(z.get(), 5, j == 0 ? 100 : 23);
                sqlite3_bind_int(z.get(), 6, i);
                z.run();
            }
            sqlite3_bind_int(v.get(), 1, i);
            sqlite3_bind_int(v.get(), 2, i);
            v.text(3, day);
            v.run();
            sqlite3_bind_int(p.get(), 1, i);
            sqlite3_bind_int(p.get(), 2, i);
            p.run();
        }
        rawExec(h, "COMMIT");
    }
};

ExportSession* g_session = nullptr;

// The process's CPU time: on a machine shared with other work the wall clock
// measures the load as much as the export.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The same rows read raw: documents, postings, items with their posting currency, VAT entries and rows.
// The CPU time it took.
double rawRead()
{
    const double start = cpuNow();
    sqlite3* h = g_session->ours();
    const char* sqls[] = {
        "SELECT ID, NUMERLICZBA, TYP_DOK, SYMBOL, DATAKS, NUMERDOW, DATADOWODU, DATAOPERACJI, NAZWASKROCONA, KODKRAJU, "
        "NIP, KOD, MIEJSCOWOSC, ULICA, DOM, NUMER FROM R00006QZ",
        "SELECT ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS, IDROZR FROM R00032QZ",
        "SELECT R.ID, R.KONTO, R.STRONA, R.KWOTA, R.KWOTAWAL, R.DATADOW, R.DATAPLATNOSCI, R.OPIS, Z.KODWAL FROM "
        "R00020QZ R JOIN R00032QZ Z ON Z.IDROZR = R.ID",
        "SELECT V.ID, V.TYP, V.IDDOK, V.DATAVAT, V.RODZAJ FROM R00030QZ V",
        "SELECT P.ID, P.KWOTANETTO, P.KWOTAVAT, P.IDSTAWKI, P.IDVATREJ FROM R00031QZ P"};
    long long sum = 0;
    for (const char* sql : sqls) {
        RawStatement st(h, sql);
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
                sum += sqlite3_column_bytes(st.get(), c);
    }
    benchmark::DoNotOptimize(sum);
    return cpuNow() - start;
}

void BM_BulkExport(benchmark::State& state)
{
    double zo = 0, raw = 0, write = 0, zoWall = 0;
    for (auto _ : state) {
        raw += rawRead();
        resetPeakRss();
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = cpuNow();
        const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
        TdmDokXML m(DM->dbFirmRok, *doc);
        m.BeginExport();
        m.LoadRozrachunki();
        m.LoadKontaKontaktow();
        m.LoadRozliczenia();
        m.LoadDokumenty();
        m.LoadRejestryVat();
        m.LoadPozycjeVat();
        for (int i = 1; i <= g_docs; ++i)
            m.ExportDokument(i);
        const double written = cpuNow();
        if (!m.SaveToFile(g_session->file("EksportDokQZ.xml"))) throw std::runtime_error("no file");
        write += cpuNow() - written;
        zo += cpuNow() - startCpu;
        const double once = seconds(start);
        zoWall += once;
        if (m.Dodano != g_docs) throw std::runtime_error("documents left out");
        state.SetIterationTime(once);
    }
    const double n = std::max<double>(1, double(state.iterations()));
    // CPU seconds, but the wall clock's of the whole export.
    state.counters["zo_s"] = zo / n;
    state.counters["zo_wall_s"] = zoWall / n;
    state.counters["raw_read_s"] = raw / n;
    state.counters["file_write_s"] = write / n;
    state.counters["ratio_to_raw_read_plus_write"] = (raw + write) > 0 ? zo / (raw + write) : -1;
    state.counters["peak_MB"] = double(peakRssKb()) / 1024.0;
    state.counters["docs"] = g_docs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_docs = envInt("ZO_BENCH_DOCS", g_docs);
    std::printf("Documents: %d with two postings, a settlement item and a VAT entry each\n", g_docs);
    try {
        ExportSession session;
        g_session = &session;
        benchmark::RegisterBenchmark("BulkExportDokQZ", BM_BulkExport)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RunSpecifiedBenchmarks();
        g_session = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exchange_sql_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
