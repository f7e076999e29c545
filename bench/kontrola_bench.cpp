// The whole data check on a generated fiscal year: ledger_bench's year of
// 1 000 000 postings with VAT entries on every second document and settlement
// items on every tenth posting. Each check runs once, as the window runs it, and
// its time is printed; the last line is the total, which should stay under 30 s,
// and the peak memory. The link repair runs last, since it writes.
//
//   build/bench/kontrola_bench
//   LEDGER_BENCH_POSTINGS=100000 build/bench/kontrola_bench   (a smaller year)
#include "LedgerBenchYear.h"
#include "PeakMemory.h"
#include "app/KontrolaDanych.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = benchyear::generateYear(dir.path());
    benchyear::addVatAndSettlements(root);
    std::printf("\n");

    db::Database year(QStringLiteral("dbKontrolaBench"));
    year.setFolder(TZoLogin::FirmFolder(root, benchyear::kFirm, mQZ) + QStringLiteral("/2024"));
    year.open(true);

    TKontaVat konta;
    konta.Rozliczen = {QStringLiteral("109"), QStringLiteral("118"), QStringLiteral("127-1"),
                       QStringLiteral("136-2-10")};
    konta.Nieodliczane = {QStringLiteral("145")};

    db::Query query;
    db::MemTable rejestry, wynikKont, dokumenty; // one result table per check, as the window keeps them
    const auto rows = [](db::Dataset& d) { return d.recordCount(); };
    const std::pair<int, std::function<int()>> checks[] = {
        {kkNiepowVAT,
         [&] {
             OtworzKontrole(query, year, kkNiepowVAT);
             return rows(query);
         }},
        {kkNiepowDek,
         [&] {
             OtworzKontrole(query, year, kkNiepowDek);
             return rows(query);
         }},
        {kkDekSynt,
         [&] {
             OtworzKontrole(query, year, kkDekSynt);
             return rows(query);
         }},
        {kkNiepowRozr,
         [&] {
             OtworzKontrole(query, year, kkNiepowRozr);
             return rows(query);
         }},
        {kkRozrZer,
         [&] {
             OtworzKontrole(query, year, kkRozrZer);
             return rows(query);
         }},
        {kkZagubioneRej,
         [&] {
             KontrolaZagubioneRej(year, rejestry);
             return rows(rejestry);
         }},
        {kkSumyDekr,
         [&] {
             SumyDekretow(year);
             return 0;
         }},
        {kkNiepowBilans,
         [&] {
             KontrolaNiepowBilans(year, 1, QStringLiteral("8"), wynikKont);
             return rows(wynikKont);
         }},
        {kkNiezgodVAT,
         [&] {
             KontrolaNiezgodVat(year, konta, dokumenty);
             return rows(dokumenty);
         }},
        {kkNaprawaStawek,
         [&] {
             OtworzKontrole(query, year, kkNaprawaStawek);
             return rows(query);
         }},
        {kkDekBrakKont,
         [&] {
             OtworzKontrole(query, year, kkDekBrakKont);
             return rows(query);
         }},
        {kkRoznaWaluta,
         [&] {
             OtworzKontrole(query, year, kkRoznaWaluta);
             return rows(query);
         }},
        {kkPowiazRozrachDek, [&] { return NaprawPowiazaniaRozrach(year).Naprawione; }},
    };
    double total = 0;
    for (const auto& [nr, run] : checks) {
        QElapsedTimer t;
        t.start();
        const int found = run();
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        query.close();
        std::printf("%2d %-45s %8.2f s  %8d rows\n", nr, KontrolaDef(nr).Tekst, s, found);
    }
    std::printf("\nWhole check over %d postings: %.1f s (target under 30 s); peak memory %ld MB\n",
                benchyear::g_postings, total, peakRssKb() / 1024);
    return 0;
}
