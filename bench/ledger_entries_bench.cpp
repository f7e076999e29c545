// Speed of the account entries and the journal of postings on a generated fiscal
// year: 20 000 documents with 200 000 postings, half of them on the family of
// account 201 (201-1 .. 201-5 against other accounts). Measured, each against a
// raw SQLite read of the same rows in the same run:
//   - the account entries browser's path for 201: its query opened, the turnovers
//     before and within the period and the month rows computed over every
//     posting up to the period's end, the period's postings shown, and the move
//     to the last row with its calculated fields;
//   - the journal of postings opened over the whole year and moved to its last row.
// Both read their joins in chunks (the entries from a temporary copy, the journal
// keyed by posting), so the peak memory of each path is printed too.
//
//   build/bench/ledger_entries_bench [google benchmark flags]
//   LEDGER_ENTRIES_POSTINGS=20000 build/bench/ledger_entries_bench   (a smaller year)
#include "LedgerBenchYear.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/ZoLogin.h"
#include "ledger/DMKsiegi.h"
#include "ledger/Dziennik.h"
#include "ledger/ObrotyMies.h"
#include "ledger/ZapisyKonta.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFirm = 1;
constexpr int kRounds = 3;
int g_postings = 200000;
const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 12, 31);
// The browser's period: the second half of the year.
const QDate kOd(2024, 7, 1);

using benchyear::exec;
using benchyear::storedDate;

// Fills the folder tree under root with a firm database and a 2024 year database: accounts first,
// then documents, then postings. The number of documents and postings follows g_postings, so main
// must settle that value before calling this.
void generate(const QString& root)
{
    const QString firmFolder = TZoLogin::FirmFolder(root, kFirm, mQZ);
    {
        db::Database firm(QStringLiteral("dbBenchFirm"));
        firm.setFolder(firmFolder);
        firm.open(true);
        BringToCatalogue(firm, LocationKind::Firm);
    }
    db::Database year(QStringLiteral("dbBenchYear"));
    year.setFolder(firmFolder + QStringLiteral("/2024"));
    year.open(true);
    BringToCatalogue(year, LocationKind::Year);
    sqlite3* h = year.connection().handle();
    // The seed is fixed, so two runs with the same g_postings generate the same accounts, dates
    // and amounts and their times can be compared.
    QRandomGenerator rnd(2024);
    // One transaction spans all the inserts below. Without it SQLite would commit each row by
    // itself, and generating the year would take far longer.
    db::Transaction tx(year);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, POZIOM) VALUES (?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    std::vector<std::string> family{"201-1", "201-2", "201-3", "201-4", "201-5"};
    std::vector<std::string> others;
    int id = 0;
    // Inserts one account through the prepared statement in st and returns its new ID, so the
    // caller can pass it as the parent of other accounts. The reset makes the statement ready for
    // the next row but keeps its bindings, so the texts are bound as copies (SQLITE_TRANSIENT) and
    // none points at a string that is gone.
    auto account = [&](const std::string& numer, int parent, int level) {
        sqlite3_bind_int(st, 1, ++id);
        sqlite3_bind_text(st, 2, numer.data(), int(numer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, parent);
        const std::string nazwa = "Konto " + numer;
        sqlite3_bind_text(st, 4, nazwa.data(), int(nazwa.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, level);
        sqlite3_step(st);
        sqlite3_reset(st);
        return id;
    };
    // A parent of -1 and level 0 mark an account with nothing above it. This first call returns 1,
    // which becomes the parent of the five family accounts with IDs 2 to 6.
    const int k201 = account("201", -1, 0);
    for (const std::string& n : family)
        account(n, k201, 1);
    // Numbers run 300, 303, ... 897. None begins with 201, so these accounts never match the
    // conditions on the 201 family.
    for (int s = 0; s < 200; ++s) {
        others.push_back(std::to_string(300 + s * 3));
        account(others.back(), -1, 0);
    }
    sqlite3_finalize(st);

    // At least one document is needed, because the postings are spread by a remainder of this
    // number: 5 postings would give 5 / 10 = 0 and a division by zero.
    const int documents = std::max(1, g_postings / 10);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS, ZAKS) VALUES (?, 'PK', ?, ?, ?, 'T')",
        -1, &st, nullptr);
    std::vector<std::string> days;
    // Both ends are included, which gives 366 days for the leap year 2024. The texts are prepared
    // once here instead of being formatted again for each document.
    for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
        days.push_back(storedDate(d));
    for (int i = 1; i <= documents; ++i) {
        const std::string numer = std::to_string(i) + "/2024";
        const std::string& day = days[size_t(rnd.bounded(int(days.size())))];
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, i);
        sqlite3_bind_text(st, 3, numer.data(), int(numer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, day.data(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h,
                       "INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, OPIS) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, 'Dekret')",
                       -1, &st, nullptr);
    // Account a comes from the family of 201 when i is even and from the others when it is odd,
    // while b always comes from the others. A family account therefore stands on exactly one side
    // of a posting, and the count of family postings is g_postings / 2, as printed at the end.
    for (int i = 1; i <= g_postings; ++i) {
        const bool mine = i % 2 == 0;
        // A coin toss puts a on the KONTOWN or the KONTOMA side, so the family's postings fall on
        // both and a read of account 201 has to test both columns.
        const bool wn = rnd.bounded(2) == 0;
        const std::string a = mine ? family[size_t(rnd.bounded(5))] : others[size_t(rnd.bounded(200))];
        const std::string b = others[size_t(rnd.bounded(200))];
        const std::string& kontoWn = wn ? a : b;
        const std::string& kontoMa = wn ? b : a;
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, i);
        // Deals the postings out to the documents in turn: with 20 000 documents, postings 1 and
        // 20 001 both go to document 1, and each document gets ten. The result stays within 1 ..
        // documents, so the join to R00006QZ finds a document for each posting.
        sqlite3_bind_int(st, 3, (i - 1) % documents + 1);
        sqlite3_bind_text(st, 4, kontoWn.data(), int(kontoWn.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, kontoMa.data(), int(kontoMa.size()), SQLITE_TRANSIENT);
        // The upper bound of bounded is excluded, so the amounts run from 0.01 to 9999.99 and are
        // never zero.
        sqlite3_bind_double(st, 6, double(rnd.bounded(1, 1000000)) / 100.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(h, "INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('BILANS_ZATW', 'T')");
    tx.commit();
    std::printf("Generated: %d documents, %d postings (%d on 201's family)\n", documents, g_postings,
                g_postings / 2);
}

// Points at the year database of the TDM object in main and does not own it. It must be set, and
// that database opened, before the benchmarks run.
db::Database* g_year = nullptr;

// The highest peak of each measured path, in kB.
long g_peakZapisy = 0, g_peakDziennik = 0;

// Reads every row of a statement's result, column by column, as a data layer must.
void raw(const char* sql, benchmark::State& state, const std::vector<std::string>& binds)
{
    sqlite3* h = g_year->connection().handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    // SQLite numbers parameters from 1, hence i + 1. The texts are bound without a copy
    // (SQLITE_STATIC), which holds because binds outlives the statement finalized below.
    for (size_t i = 0; i < binds.size(); ++i)
        sqlite3_bind_text(st, int(i + 1), binds[i].data(), int(binds[i].size()), SQLITE_STATIC);
    int rows = 0;
    double sum = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        // Floating-point columns are added up as numbers and all others are fetched as text, so
        // integers are converted too. The values go to DoNotOptimize, or the compiler could drop
        // work whose result nobody uses.
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_FLOAT)
                sum += sqlite3_column_double(st, c);
            else
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    // A statement that failed to prepare also gives no rows, so it is reported here as an error
    // and does not pass for a very fast read.
    if (rows == 0) state.SkipWithError("no rows");
}

// Baseline for BM_ZapisyKonta. It reads from the start of the year up to kTo, not from kOd,
// because the measured path also needs the earlier postings for its turnovers. Testing the first
// four characters against '201-' accepts 201-1 but would not accept an account such as 2011.
void BM_RawZapisyKonta(benchmark::State& state)
{
    for (auto _ : state)
        raw("select Z.ID, D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, Z.KWOTA, Z.KWOTAWAL, Z.KONTOWN, "
            "Z.KONTOMA, "
            "D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, Z.IDDOK "
            "from R00032QZ Z join R00006QZ D on (Z.IDDOK = D.ID) where (D.DATAKS <= ?1) "
            "and ((Z.KONTOWN = '201') or (substr(Z.KONTOWN, 1, 4) = '201-') or (Z.KONTOMA = '201') "
            "or (substr(Z.KONTOMA, 1, 4) = '201-')) order by D.DATAKS, D.SYMBOL, D.NUMER, D.ID, Z.ID",
            state, {storedDate(kTo)});
}

// The browser's own steps (RecomputeZapisyKonta), without its window.
void BM_ZapisyKonta(benchmark::State& state)
{
    // The peak is reset once before the loop, so it covers the iterations of this path and not a
    // higher peak left by an earlier benchmark.
    resetPeakRss();
    for (auto _ : state) {
        db::Query q;
        const QString konto = QStringLiteral("201");
        // The filter below holds this flag by reference. Changing it alters which rows pass, but
        // the change reaches the dataset through refilter().
        bool dates = true;
        AddZapisyKontaFields(q, [&] { return konto; });
        const QString od = DzienKs(kOd);
        // With dates on, rows before kOd are hidden; with dates off, each row passes. The days are
        // compared as strings, so this relies on the text from DzienKs sorting in date order.
        q.onFilterRecord = [&](db::Dataset& ds, bool& accept) {
            accept = !dates || ds.fieldByName(QStringLiteral("DZIENKS")).asString() >= od;
        };
        // The query is given just the end of the period. Its start, kOd, is applied by the filter,
        // so the earlier postings are loaded as well and stay available for the sums.
        PrepareZapisyKonta(q, konto, kTo, false);
        q.open();
        q.setFiltered(true);
        const TBilansOtwarcia bo = ReadBilansOtwarciaKonta(*g_year, konto, true);
        benchmark::DoNotOptimize(bo.Wn);
        // Opens the filter to the whole range before the turnovers are computed. A posting of 15
        // March, hidden while the period starts on 1 July, must be visible here to count in the
        // turnovers before the period.
        dates = false;
        q.refilter();
        db::MemTable pln, wal;
        DefineMiesiaceTable(pln);
        DefineMiesiaceTable(wal);
        TObrotySumy sumy;
        ComputeObrotyMiesieczne(false, true, false, konto, q, kOd, kTo, pln, wal, sumy);
        // Restores the date filter after the sums, so the moves below run over the postings of the
        // period alone, as the browser shows them.
        dates = true;
        q.refilter();
        q.first();
        q.last();
        // Reading a field on the last row makes the cost of that row's calculated values part of
        // the measured time.
        benchmark::DoNotOptimize(q.fieldByName(QStringLiteral("KontoKor")).asString());
        if (q.recordCount() == 0) state.SkipWithError("no postings");
    }
    // The function runs once or more in each round, so the highest peak of all rounds is kept, not
    // the last.
    g_peakZapisy = std::max(g_peakZapisy, peakRssKb());
}

// Baseline for BM_Dziennik: all postings of the year with their documents, sorted. The left join
// keeps postings that have no matching row in R00043QZ, with a null C.NAZWA.
void BM_RawDziennik(benchmark::State& state)
{
    for (auto _ : state)
        raw("select D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, D.NUMERLICZBA, D.ID, Z.KONTOWN, Z.KONTOMA, "
            "Z.KWOTA, Z.KWOTAWAL, D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, "
            "Z.ID as ID_DEK, Z.IDDOK, Z.KODWAL, C.NAZWA from R00006QZ D, R00032QZ Z "
            "left join R00043QZ C on (C.ID = Z.ID_ZNACZNIKA) where (D.ID = Z.IDDOK) "
            "order by D.DATAKS, Z.IDKS, D.SYMBOL, D.NUMERLICZBA, D.ID, Z.ID",
            state, {});
}

// Works on the shared query of DMKsiegi and not on a local one. ApplyDziennikWarunek has to leave
// it open, since last() follows directly, and the close() at the end of each iteration makes the
// next one pay for the opening again.
void BM_Dziennik(benchmark::State& state)
{
    TFltDziennik filtr;
    filtr.SortIndex = 1;
    resetPeakRss();
    for (auto _ : state) {
        ApplyDziennikWarunek(DMKsiegi->qryDziennik, BuildDziennikWarunek(filtr, false), filtr.SortIndex);
        DMKsiegi->qryDziennik.last();
        benchmark::DoNotOptimize(DMKsiegi->qryDziennik.fieldByName(QStringLiteral("KWOTA")).asDouble());
        if (DMKsiegi->qryDziennik.recordCount() == 0) state.SkipWithError("no postings");
        DMKsiegi->qryDziennik.close();
    }
    g_peakDziennik = std::max(g_peakDziennik, peakRssKb());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    // The variable counts when it holds a whole number above zero. If it is unset, not a number,
    // zero or negative, the default of 200 000 postings stays.
    const int postings = qEnvironmentVariableIntValue("LEDGER_ENTRIES_POSTINGS", &ok);
    if (ok && postings > 0) g_postings = postings;
    benchmark::Initialize(&argc, argv);

    // Declared before dm, so it is destroyed after it: the folder is removed once the databases in
    // it are no longer in use.
    QTemporaryDir dir;
    DataDir = dir.path() + QStringLiteral("/root");
    BaseDir = dir.path() + QStringLiteral("/base");
    QElapsedTimer timer;
    timer.start();
    generate(DataDir);
    std::printf("Generator: %.1f s\n", timer.elapsed() / 1000.0);

    // The current year gets the same bounds as the dates of the generated documents. A QDateTime
    // made with a null QTime starts at midnight.
    CurrentRok.Rok = QStringLiteral("2024");
    CurrentRok.PoczRoku = QDateTime(kFrom, QTime());
    CurrentRok.KoniecRoku = QDateTime(kTo, QTime());
    TDM dm;
    dm.ssnFirmRok.setPrivateDir(BaseDir + QStringLiteral("/QZ/S3"));
    dm.dbFirmRok.setFolder(TZoLogin::FirmFolder(DataDir, kFirm, mQZ) + QStringLiteral("/2024"));
    dm.dbFirmRok.open(false);
    g_year = &dm.dbFirmRok;
    // Summing KWOTA reads the postings once before the measurement, so the first measured run does
    // not carry the cost of bringing them into the cache.
    exec(g_year->connection().handle(), "SELECT COUNT(*), SUM(KWOTA) FROM R00032QZ");

    RegisterInterleaved(kRounds, {{"RawZapisyKonta", BM_RawZapisyKonta},
                                  {"ZapisyKonta", BM_ZapisyKonta},
                                  {"RawDziennik", BM_RawDziennik},
                                  {"Dziennik", BM_Dziennik}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The names must match those registered above, as the medians are looked up by them. Each path
    // is then divided by its own raw read: 500 ms against 200 ms prints as 2.5x.
    const double rawZ = reporter.median("RawZapisyKonta"), z = reporter.median("ZapisyKonta");
    const double rawD = reporter.median("RawDziennik"), dz = reporter.median("Dziennik");
    std::printf("\nMedians of %d interleaved rounds over %d postings:\n", kRounds, g_postings);
    std::printf("  account 201's postings, raw read:          %8.0f ms\n", rawZ);
    std::printf("  account entries opened, summed, last row:  %8.0f ms  (%.1fx raw)\n", z, z / rawZ);
    std::printf("  journal of the whole year, raw read:       %8.0f ms\n", rawD);
    std::printf("  journal of postings opened, last row:      %8.0f ms  (%.1fx raw)\n", dz, dz / rawD);
    std::printf("Peak memory of the process: account entries %.0f MB, journal %.0f MB\n",
                g_peakZapisy / 1024.0, g_peakDziennik / 1024.0);
    benchmark::Shutdown();
    return 0;
}
