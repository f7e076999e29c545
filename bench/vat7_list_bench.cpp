// Speed of opening the VAT-7 declaration list: the union over the 21 edition
// tables of a firm with twenty years (2001 to 2020) of monthly declarations,
// each stored in the table of its period, plus a VAT-7K and a VAT-7D row per
// quarter where those forms existed. Measured against a raw read of the same
// rows through the SQLite C API (the same union statement, stepped to the end),
// interleaved in the same run:
//   - the engine's rows (CzytajListe);
//   - the list window's dataset: the query over the union opened and walked to
//     its last row with the month texts, as the grid shows it.
//
//   build/bench/vat7_list_bench [google benchmark flags]
#include "MedianReporter.h"
#include "app/TableCatalogue.h"
#include "declarations/vat7/Vat7Lista.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRounds = 5;
db::Database* g_firm = nullptr;
int g_rows = 0;

void generate(db::Database& firm)
{
    db::Transaction tx(firm);
    const auto wiersz = [&](int rok, int miesiac, const char* okres, bool k, bool d) {
        const QString tabela = vat7::TabelaDruku(rok, miesiac, k, d);
        if (tabela.isEmpty()) return;
        db::Statement st(firm.connection(), QStringLiteral("INSERT OR IGNORE INTO ") + tabela +
                                                QStringLiteral(" (ROK_ID, MIESIAC_ID, OKRES) VALUES (?, ?, ?)"));
        st.bindAll({rok, miesiac, QLatin1String(okres)});
        g_rows += st.exec();
    };
    for (int rok = 2001; rok <= 2020; ++rok)
        for (int m = 1; m <= 12; ++m) {
            wiersz(rok, m, "M", false, false);
            if ((m - 1) % 3 == 0 && rok >= 2008) wiersz(rok, m, "K", true, false);
            if ((m - 1) % 3 == 0 && rok >= 2009 && rok <= 2016) wiersz(rok, m, "D", true, true);
        }
    tx.commit();
}

void BM_Raw(benchmark::State& state)
{
    const QByteArray sql = vat7::ListaSql(*g_firm).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_firm->connection().handle(), sql.constData(), -1, &st, nullptr);
        int n = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            sum += sqlite3_column_double(st, 4);
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        if (n != g_rows) state.SkipWithError("raw: wrong row count");
    }
}

void BM_Lista(benchmark::State& state)
{
    for (auto _ : state) {
        const auto rows = vat7::CzytajListe(*g_firm);
        if (int(rows.size()) != g_rows) state.SkipWithError("list: wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_Okno(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query q;
        q.setDatabaseName(g_firm->name());
        q.setSql(vat7::ListaSql(*g_firm));
        q.open();
        int n = 0;
        for (q.first(); !q.eof(); q.next()) {
            ++n;
            benchmark::DoNotOptimize(vat7::MiesiacTekst(q.fieldByName(QStringLiteral("MIESIAC_ID")).asInt(),
                                                        q.fieldByName(QStringLiteral("OKRES")).asString()));
        }
        if (n != g_rows) state.SkipWithError("window: wrong row count");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    db::Database firm(QStringLiteral("dbFirm"), QStringLiteral("ssnFirm"));
    firm.setFolder(dir.path() + QStringLiteral("/firma"));
    firm.open(true);
    BringToCatalogue(firm, LocationKind::Firm);
    g_firm = &firm;
    generate(firm);

    RegisterInterleaved(kRounds, {{"Raw", BM_Raw}, {"Lista", BM_Lista}, {"Okno", BM_Okno}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.median("Raw"), lista = reporter.median("Lista"), okno = reporter.median("Okno");
    std::printf("\nMedians of %d interleaved rounds over %d declarations in 21 tables:\n", kRounds, g_rows);
    std::printf("  raw union read:                  %8.2f ms\n", raw);
    std::printf("  list rows (CzytajListe):         %8.2f ms  (%.2fx raw)\n", lista, lista / raw);
    std::printf("  list window's dataset, walked:   %8.2f ms  (%.2fx raw)\n", okno, okno / raw);
    benchmark::Shutdown();
    return 0;
}
