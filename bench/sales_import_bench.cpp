// Speed of the sales file import on a real fiscal year: a file of ZO_BENCH_DOCS
// (10 000) posted sales invoices of 10 postings (nine net lines and the VAT on
// the customer's analytic account, one settlement item fed by all of them) and
// a sales VAT entry of two rate rows each, loaded through the accounted-document
// object and entered by the sales import (one transaction per document, the
// documents numbered by their journal), against the document save of the same
// documents (the editor's working set and SaveDokumentRozrach, one transaction
// per document, the fill of the working set not counted). Both run in
// interleaved rounds into the year emptied of its documents; the medians of
// their CPU times and of the per-round ratios are printed.
//
//   build/bench/sales_import_bench
//   ZO_BENCH_DOCS=1000 build/bench/sales_import_bench          (a quick run)
//   TMPDIR=/dev/shm build/bench/sales_import_bench             (no disk flushes)
#include "BenchSuite.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "WorkingSetSave.h"
#include "app/GlobalRoutines.h"
#include "exchange/SprzedazJXXml.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountedDoc.h"
#include "plugins/ZxAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kNetLines = 9;
// The posting added to the net lines is the VAT one, which comes last in each document.
constexpr int kPostingsPerDoc = kNetLines + 1;
constexpr int kRounds = 3;
int g_docs = 10000;

using bench::rawExec;
using bench::RawStatement;

class Session : public bench::Session
{
public:
    Session() : bench::Session(NewRokSpec::Import::None) {}
    QString file() const { return folder() + QStringLiteral("/SprzedazJX.xml"); }
};
// Points to the session that main keeps on its stack, and is set only while that session lives.
Session* g_session = nullptr;

// Returns the first column of the first row, or -1 if the query gives no row. No real count is
// negative, so a failed query cannot pass for an expected number.
long long countOf(const char* sql)
{
    RawStatement st(g_session->ours(), sql);
    return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
}

// ---- the documents, shared by the file and the document save ----------------------------

QDate dayOf(int i)
{
    // Documents are numbered from 1 and go round the first 360 days of the year: number 1 and
    // number 361 both fall on 1 January. The booking date thus stays within the fiscal year, while
    // a payment date 14 days later may pass its end.
    return QDate(bench::kRok, 1, 1).addDays((i - 1) % 360);
}
QString numerOf(int i)
{
    return QStringLiteral("FV %1/%2").arg(i).arg(bench::kRok);
}
// Net line k of document i; the first five at 23 %, the rest at 8 %.
double nettoOf(int i, int k)
{
    // Whole amounts that differ by line and document: document 1 has 101, 111 and so on up to 181,
    // and the document's share repeats every 100 documents.
    return 100.0 + 10.0 * k + (i % 100);
}
bool at23(int k)
{
    return k < 5;
}
struct Sums
{
    double netto23 = 0, netto8 = 0, vat23 = 0, vat8 = 0;
    double vat() const { return vat23 + vat8; }
    double brutto() const { return netto23 + netto8 + vat(); }
};
// VAT is computed from the total of each rate, not line by line. Document 1 has 605 at 23 % and
// 664 at 8 %, so VAT is 139.15 + 53.12 = 192.27 and gross is 1461.27. The file and the working set
// both take their totals from here, which keeps the two sides comparable.
Sums sumsOf(int i)
{
    Sums s;
    for (int k = 0; k < kNetLines; ++k)
        (at23(k) ? s.netto23 : s.netto8) += nettoOf(i, k);
    s.vat23 = double(qRound64(s.netto23 * 23)) / 100;
    s.vat8 = double(qRound64(s.netto8 * 8)) / 100;
    return s;
}

// The books: the customer on its analytic account, the sales and VAT accounts,
// the journal, the register and the VAT accounts of the year's parameters.
void prepareBooks(sqlite3* h)
{
    // The rows use fixed ids and symbols that the documents refer to later: the journal SP, the
    // accounts 201-1, 700 and 221, and the register Sprzedaż krajowa. A change here has to be
    // repeated in writeFile() and workingSetDocument().
    rawExec(h, "BEGIN IMMEDIATE");
    rawExec(h, "INSERT INTO R00015QZ (ID, NUMER, NAZWASKROCONA, NIP, CZYODBIORCA) "
               "VALUES (1, 1, 'ALFA', '5260001111', 'T')");
    rawExec(h, "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, VAT, POZIOM) "
               "VALUES (1, '201', -1, 'Rozrachunki z odbiorcami', 'R', 'J', 'N', 'PLN', 'N', 0), "
               "(2, '201-1', 1, 'ALFA', 'R', 'J', 'N', 'PLN', 'N', 1), "
               "(3, '700', -1, 'Sprzedaż towarów', 'B', 'J', 'N', 'PLN', 'T', 0), "
               "(4, '221', -1, 'VAT należny', 'B', 'J', 'N', 'PLN', 'N', 0)");
    rawExec(h, "UPDATE R00013QZ SET IDKART = 1, IDKARTPOZ = 1 WHERE ID = 2");
    rawExec(h, "INSERT INTO R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, NUMERNARAST, "
               "WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) "
               "VALUES (1, 'SP', 'Sprzedaż', 0, '#####/$$$$', 'A', 'R', 'N', 'N', 'T', 0)");
    rawExec(h, "INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (1, 'Sprzedaż krajowa', 'S')");
    // The counters of these rows' ids go past them.
    rawExec(h, "UPDATE R00016QZ SET NUMER = max(NUMER, 100) WHERE ID IN (11, 17, 19, 22)");
    rawExec(h, "COMMIT");
    // Both parameters name account 221, the one inserted above and credited by the VAT posting of
    // each document.
    SetRokParam(QStringLiteral("VATNALEZ"), QStringLiteral("221"));
    SetRokParam(QStringLiteral("VATNALEZNAST"), QStringLiteral("221"));
}

QString amount(double v)
{
    // Always two decimals and a point, whatever the locale: 101 becomes 101.00.
    return QString::number(v, 'f', 2);
}

// The sales module's file of the documents, as its writer lays it out.
void writeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("the sales file does not open");
    QString out;
    out.reserve(1 << 20);
    // Writes the collected text as UTF-8 and empties the buffer. It is called whenever a finished
    // document takes the buffer past about a million characters, so memory does not grow with the
    // number of documents.
    const auto flush = [&] {
        f.write(out.toUtf8());
        out.clear();
    };
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZOMU>\n <EKSPORT WERSJA=\"%1\">\n  <KONTAKTY>\n"
                          "   <KONTAKT ID=\"1\" TYP_KONTAKTU=\"0\" NAZWA_SKROC=\"ALFA\" NAZWA_PELNA=\"Alfa Sp. z o.o.\" "
                          "NIP=\"5260001111\" KOD_KRAJU=\"PL\" MIEJSCOWOSC=\"Kraków\" DOSTAWCA=\"False\" "
                          "ODBIORCA=\"True\" AKWIZYTOR=\"False\"/>\n  </KONTAKTY>\n  <DOKUMENTY>\n")
               .arg(kJXWersjaPliku);
    // Posting ids run through the whole file and do not restart: the first posting of document 2
    // is number 11, the same id that workingSetDocument() computes.
    int idDekretu = 0;
    for (int i = 1; i <= g_docs; ++i) {
        const QString day = dayOf(i).toString(QStringLiteral("yyyy-MM-dd"));
        const QString numer = numerOf(i);
        const Sums s = sumsOf(i);
        // Each arg() call fills the lowest markers still left, so the calls have to follow the
        // marker numbers: first the number as %1, then the day as %2, in both its places, and the
        // document number as %3.
        out += QStringLiteral("   <DOKUMENT NUMER_KOLEJNY=\"%1\" TYP_DOK=\"1\" NAZWA_DOK=\"Faktura sprzedaży\" "
                              "SYMBOL_DZIENNIKA=\"SP\" DATA_KS=\"%2\" NUMER_DOK=\"%3\" DATA_DOK=\"%2\" "
                              "KONTR_NAZWA_SKROCONA=\"ALFA\" KONTR_NIP=\"5260001111\" KONTR_MIEJSCOWOSC=\"Kraków\" "
                              "KONTR_KODKRAJU=\"PL\">\n    <DEKRETY>\n")
                   .arg(i)
                   .arg(day, numer);
        // The loop runs one step past the net lines, and that last step is the VAT posting.
        for (int k = 0; k <= kNetLines; ++k) {
            const bool vat = k == kNetLines;
            // All ten postings debit 201-1 and name the same settlement item, so together they
            // make up its amount: 605 + 664 + 192.27 = 1461.27 for document 1.
            out += QStringLiteral("     <DEKRET ID=\"%1\" KONTO_WN=\"201-1\" KONTO_MA=\"%2\" KWOTA_PLN=\"%3\" "
                                  "KWOTA_WAL=\"0\" KOD_WAL=\"PLN\" OPIS_OPERACJI=\"%4\" STRONA_ROZR=\"N\" "
                                  "ID_ROZR=\"%5\"/>\n")
                       .arg(++idDekretu)
                       .arg(vat ? QStringLiteral("221") : QStringLiteral("700"),
                            amount(vat ? s.vat() : nettoOf(i, k)),
                            vat ? QStringLiteral("VAT należny") : QStringLiteral("Sprzedaż towarów"))
                       .arg(i);
        }
        // The eleven markers are filled in ascending order by the chain below, so a value added in
        // the middle shifts those after it. The two VAT rows of document i get the ids 2i - 1 and
        // 2i, for example 5 and 6 for document 3, which keeps them unique in the file.
        out += QStringLiteral("    </DEKRETY>\n    <ROZRACHUNKI>\n     <ROZRACHUNEK ID=\"%1\" ID_KONTAKTU=\"1\" "
                              "TYP_ROZR=\"N\" DATA_OPER=\"%2\" DATA_PLAT=\"%3\" KWOTA_PLN=\"%4\" KWOTA_WAL=\"0\" "
                              "KOD_WAL=\"PLN\" OPIS=\"%5\"/>\n    </ROZRACHUNKI>\n    <REJESTRY_VAT>\n"
                              "     <REJESTR_VAT ID=\"%1\" TYP_REJ=\"S\" NAZWA_REJ=\"Sprzedaż krajowa\" "
                              "DATA_VAT=\"%2\" DATA_SPRZEDAZY=\"%2\" TYP_ZAKUPU=\"0\" TYP_SPRZEDAZY=\"0\">\n"
                              "      <POZYCJE><POZYCJA ID=\"%6\" KWOTA_NETTO=\"%7\" KWOTA_VAT=\"%8\" ID_STAWKI=\"12\" "
                              "WARTOSC_STAWKI=\"23\"/><POZYCJA ID=\"%9\" KWOTA_NETTO=\"%10\" KWOTA_VAT=\"%11\" "
                              "ID_STAWKI=\"13\" WARTOSC_STAWKI=\"8\"/></POZYCJE>\n     </REJESTR_VAT>\n"
                              "    </REJESTRY_VAT>\n   </DOKUMENT>\n")
                   .arg(i)
                   .arg(day, dayOf(i).addDays(14).toString(QStringLiteral("yyyy-MM-dd")), amount(s.brutto()), numer)
                   .arg(2 * i - 1)
                   .arg(amount(s.netto23), amount(s.vat23))
                   .arg(2 * i)
                   .arg(amount(s.netto8), amount(s.vat8));
        if (out.size() > (1 << 20)) flush();
    }
    out += QStringLiteral("  </DOKUMENTY>\n </EKSPORT>\n</ZOMU>\n");
    // Writes what is left since the last full buffer, the closing tags included.
    flush();
}

// Document i as the editor leaves it: what the import makes of the file's document.
bench::WorkingSetDocument workingSetDocument(int i)
{
    const QDate day = dayOf(i);
    const QString numer = numerOf(i);
    const Sums s = sumsOf(i);
    bench::WorkingSetDocument w;
    // The journal number is padded with zeros to five digits: document 7 gets 00007, a slash and
    // the year. The sale's own number goes to NUMERDOW unchanged.
    w.header = {{"ID", i},
                {"SYMBOL", QStringLiteral("SP")},
                {"NUMERLICZBA", i},
                {"NUMER", QStringLiteral("%1/%2").arg(i, 5, 10, QLatin1Char('0')).arg(bench::kRok)},
                {"NUMERDOW", numer},
                {"DATAKS", day},
                {"DATAOPERACJI", day},
                {"DATAWPR", day},
                {"DATADOWODU", day},
                {"KODOPER", QString::fromLatin1(bench::kLogin)},
                {"ZAKS", QStringLiteral("N")},
                {"NIP", QStringLiteral("5260001111")},
                {"NAZWASKROCONA", QStringLiteral("ALFA")},
                {"MIEJSCOWOSC", QStringLiteral("Kraków")},
                {"KODKRAJU", QStringLiteral("PL")},
                {"SAMVAT", QStringLiteral("N")},
                {"MODYF", QStringLiteral("N")},
                {"TYP_DOK", 4}};
    // The same ten postings as in the file, in the same order. The ids are computed from the
    // document's number, so any document can be built without the ones before it: document 2 has
    // the ids 11 to 20.
    for (int k = 0; k <= kNetLines; ++k) {
        const bool vat = k == kNetLines;
        w.postings.push_back({{"ID", (i - 1) * kPostingsPerDoc + k + 1},
                              {"IDDOK", i},
                              {"KONTOWN", QStringLiteral("201-1")},
                              {"KONTOMA", vat ? QStringLiteral("221") : QStringLiteral("700")},
                              {"KWOTA", vat ? s.vat() : nettoOf(i, k)},
                              {"KWOTAWAL", 0.0},
                              {"KODWAL", QStringLiteral("PLN")},
                              {"OPIS", vat ? QStringLiteral("VAT należny") : QStringLiteral("Sprzedaż towarów")},
                              {"IDROZR", i},
                              {"TYPROZR", 0}});
    }
    // One item for the whole gross amount. Its id is the document's number, which is what the
    // postings above carry in IDROZR.
    w.items.push_back({{"ID", i},
                       {"CZYBO", QStringLiteral("N")},
                       {"STRONA", QStringLiteral("W")},
                       {"DATAPLATNOSCI", day.addDays(14)},
                       {"NUMERDOW", numer},
                       {"KWOTA", s.brutto()},
                       {"KWOTAROZL", s.brutto()},
                       {"KWOTAWAL", 0.0},
                       {"KWOTAWALROZL", 0.0},
                       {"DATAKS", day},
                       {"DATADOW", day},
                       {"KONTO", QStringLiteral("201-1")},
                       {"OPIS", numer}});
    w.vatEntries.push_back({{"ID", i},
                            {"TYP", QStringLiteral("S")},
                            {"IDDOK", i},
                            {"DATAVAT", day},
                            {"DATA_SPRZEDAZY", day},
                            {"RODZAJ", 1},
                            {"CZYKOR", QStringLiteral("N")},
                            {"TYP_DOWODU", 0},
                            {"IDRODZ", 1}});
    // The two rows are tied to the VAT entry by IDVATREJ. The rates that the file writes as 12 and
    // 13 stand here as 109 and 110, with the same net and VAT amounts.
    w.vatRows.push_back({{"ID", 2 * i - 1},
                         {"IDVATREJ", i},
                         {"KWOTANETTO", s.netto23},
                         {"IDSTAWKI", 109},
                         {"KWOTAVAT", s.vat23},
                         {"TAX_FREE", 0}});
    w.vatRows.push_back({{"ID", 2 * i},
                         {"IDVATREJ", i},
                         {"KWOTANETTO", s.netto8},
                         {"IDSTAWKI", 110},
                         {"KWOTAVAT", s.vat8},
                         {"TAX_FREE", 0}});
    return w;
}

// Clears the document tables in one transaction and leaves the accounts, the journal and the
// register of prepareBooks(). Both benchmarks start from this state in each iteration, which is
// needed since the working set uses the same ids, from 1 up, each time.
void emptyDocuments()
{
    sqlite3* h = g_session->ours();
    rawExec(h, "BEGIN IMMEDIATE");
    for (const char* t : {"R00006QZ", "R00032QZ", "R00020QZ", "R00030QZ", "R00031QZ", "R00021QZ", "R00007QZ"})
        rawExec(h, (std::string("DELETE FROM ") + t).c_str());
    rawExec(h, "COMMIT");
}

// Compares row counts only, not contents: 10 000 documents need 10 000, 100 000, 10 000 and 20 000
// rows in the four tables. A mismatch throws, with up to 30 lines of the import's report in the
// message, and the calling benchmark is then marked as failed instead of giving a time for
// incomplete work.
void expectAllDocuments(const char* who, const QStringList& report = {})
{
    if (countOf("SELECT count(*) FROM R00006QZ") != g_docs ||
        countOf("SELECT count(*) FROM R00032QZ") != g_docs * kPostingsPerDoc ||
        countOf("SELECT count(*) FROM R00020QZ") != g_docs || countOf("SELECT count(*) FROM R00031QZ") != g_docs * 2)
        throw std::runtime_error(std::string(who) + " did not write every row: " +
                                 report.mid(0, 30).join(QLatin1Char('\n')).toStdString());
}

void BM_Import(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            state.PauseTiming();
            emptyDocuments();
            // The reset follows the emptying, so the peak covers the loading and the import, not
            // the cleaning.
            resetPeakRss();
            state.ResumeTiming();
            // Loading the file and selecting the documents belong to the measured time. This
            // second clock only shows their share in the load_s counter.
            const auto start = std::chrono::steady_clock::now();
            const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
            if (!doc || doc->LoadFromFile(g_session->file(), false) != 0)
                throw std::runtime_error("the sales file does not load");
            db::Dataset& docs = *doc->GetDocuments();
            // The documents to be entered are selected one by one by their running number, before
            // the import starts.
            for (docs.first(); !docs.eof(); docs.next())
                doc->AddSelected(docs.fieldByName(QStringLiteral("NUMER_KOLEJNY")).asInt());
            const double load = bench::seconds(start);
            // Declared after doc, so it is destroyed before the document object that it was given.
            TDM_Import_JX_XML dm(DM->dbFirmRok);
            dm.SetDocument(doc.get());
            dm.Import();
            // The check, with its counting queries and the copying of the report, stays off the
            // clock.
            state.PauseTiming();
            QStringList report;
            for (const AccountReportLine& l : dm.Raport)
                report << l.text;
            expectAllDocuments("the sales import", report);
            state.counters["load_s"] = load;
            state.counters["peak_mb"] = double(peakRssKb()) / 1024.0;
            // The clock runs again before the scope ends, so the release of the import module and
            // of the loaded document counts as import time.
            state.ResumeTiming();
        } catch (const std::exception& e) {
            // SkipWithError() only marks the run as failed and does not leave the loop, hence the
            // break after it.
            state.SkipWithError(e.what());
            break;
        }
    }
}

void BM_Save(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            state.PauseTiming();
            emptyDocuments();
            state.ResumeTiming();
            // The documents are built by the callback from their number. The state is passed along
            // because filling the working set is not to be counted, and the time of that filling
            // comes back in the result.
            const bench::SaveTimes t = bench::saveDocuments(g_docs, workingSetDocument, &state);
            state.PauseTiming();
            expectAllDocuments("the document save");
            state.counters["fill_s"] = t.fill;
            state.ResumeTiming();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Read before the books and the file are made, since the file, the checks and the save all
    // take their number of documents from it.
    g_docs = bench::envInt("ZO_BENCH_DOCS", g_docs);
    std::printf("Sales documents: %d of %d postings, a settlement item and a VAT entry of 2 rows each\n", g_docs,
                kPostingsPerDoc);
    try {
        // The session lives inside the try block and is closed at its end, so the benchmarks have
        // to run within it.
        Session session;
        g_session = &session;
        prepareBooks(session.ours());
        // Written once and read again by each import round, so making the file is not part of any
        // measurement.
        writeFile(session.file());
        RegisterInterleaved(kRounds, {{"SalesImport", BM_Import}, {"SaveDokumentRozrach", BM_Save}});
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\nCPU-time medians of %d interleaved rounds:\n", kRounds);
        std::printf("  the sales import:                %8.0f ms\n", reporter.cpuMedian("SalesImport"));
        std::printf("  the document save of the same:   %8.0f ms\n", reporter.cpuMedian("SaveDokumentRozrach"));
        // The ratio is taken within each round and the median of those is printed, so it can
        // differ a little from the quotient of the two medians above.
        std::printf("sales import / document save: %.2f (target <= 2)\n",
                    reporter.roundRatio("SalesImport", "SaveDokumentRozrach", true));
        g_session = nullptr;
    } catch (const std::exception& e) {
        // Errors of the preparation end here with exit code 1. Those thrown inside a benchmark are
        // caught there and show up as a skipped run.
        std::fprintf(stderr, "sales_import_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
