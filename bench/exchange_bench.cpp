// Speed and memory of the XML exchange of documents on a real fiscal year of
// ZO_BENCH_DOCS documents (10 000) of 10 postings, each with a settlement item
// and a VAT entry of two rate rows:
//  (a) the export of every document into the exchange file, against a raw read
//      of the same rows (SQLite statements) written as the same elements by
//      libxml2's streaming writer (xmlTextWriter);
//  (b) the import of that file into the year emptied of its documents (the
//      dictionaries merge and are found), one transaction per document, against
//      the document save of the same documents (the editor's working set and
//      SaveDokumentRozrach, one transaction per document, the fill of the working
//      set not counted), and, for information, against raw SQLite writing the
//      same rows in the same transactions. The three run in interleaved rounds;
//      the medians of their CPU times and of the per-round ratios are printed.
// "ratio" is ours / raw; "peak_mb" the process's peak resident memory during ours.
//
//   build/bench/exchange_bench
//   ZO_BENCH_DOCS=1000 build/bench/exchange_bench          (a quick run)
//   TMPDIR=/dev/shm build/bench/exchange_bench             (no disk flushes)
#include "BenchSuite.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "WorkingSetSave.h"
#include "app/GlobalRoutines.h"
#include "exchange/EksportXML.h"
#include "exchange/ImportXML.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libxml/xmlwriter.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The postings of a document take the accounts 401 to 400 + this count, and fill creates 401 to
// 410 only, so a larger value needs more accounts there. The posting IDs and the row counts in
// expectAllDocuments are derived from it too.
constexpr int kPostingsPerDoc = 10;
constexpr int kRounds = 3;
// The default is replaced from ZO_BENCH_DOCS in main before fill runs. It must not change after
// that, because the loops and the expected row counts all read it.
int g_docs = 10000;

using bench::envInt;
using bench::rawExec;
using bench::RawStatement;
using bench::seconds;

// Adds to the shared bench session the two output paths in its folder. BM_Export leaves file()
// behind as the input of BM_Import, while rawFile() is only written, as the comparison for the
// export.
class Session : public bench::Session
{
public:
    Session() : bench::Session(NewRokSpec::Import::None) {}
    QString file() const { return folder() + QStringLiteral("/EksportQZ.xml"); }
    QString rawFile() const { return folder() + QStringLiteral("/raw.xml"); }
};
Session* g_session = nullptr;

// Returns the first column of the first row, or -1 when the step yields no row. No real count is
// negative, so a failed query can't pass for an expected number.
long long countOf(sqlite3* h, const char* sql)
{
    RawStatement st(h, sql);
    return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
}

// The values of document i (1-based), shared by the raw fill and the document save.
QDate dayOf(int i)
{
    // The remainder keeps the date inside the fiscal year whatever the number of documents:
    // document 1 falls on 1 January, document 360 is 359 days later, and document 361 is on 1
    // January again.
    return QDate(bench::kRok, 1, 1).addDays((i - 1) % 360);
}
QByteArray numerOf(int i)
{
    // Pads to five digits, so document 7 becomes 00007/2024. A longer number is not cut: document
    // 100000 gives 100000/2024.
    return QByteArray::number(i).rightJustified(5, '0') + "/2024";
}
QByteArray dowOf(int i)
{
    return "FZ " + QByteArray::number(i);
}
double kwotaOf(int i, int p)
{
    // The tens depend on the posting and the fraction on the document, so amounts differ within a
    // document and between neighbours. Document 123, posting 4 gives 50 + 0.23 = 50.23, and its
    // ten postings add up to 550 + 2.30 = 552.30.
    return 10.0 * (p + 1) + (i % 100) / 100.0;
}
// The three arrays are read with the same index: row 0 is 100.00 net with 23.00 VAT under IDSTAWKI
// 109, row 1 is 200.00 net with 16.00 VAT under 110. The two-step loops and the factor 2 in
// expectAllDocuments follow their length.
constexpr double kNetto[2] = {100.0, 200.0};
constexpr double kVat[2] = {23.0, 16.0};
constexpr int kStawka[2] = {109, 110};

// The year's documents, in one transaction: the accounts and the symbol they use first.
void fill(sqlite3* h)
{
    // IMMEDIATE takes the write lock at the start instead of at the first insert. A single
    // transaction also spares a commit for every row, which would dominate the set-up time.
    rawExec(h, "BEGIN IMMEDIATE");
    // OR IGNORE leaves a row that already holds this key as it is, so the insert doesn't fail if
    // the new year comes with its own entry.
    rawExec(h, "INSERT OR IGNORE INTO R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
               "NUMERNARAST, ZBIORCZE) VALUES (1, 'FZ', 'Zakupy', 0, '#####/$$$$', 'A', 'R', 'N')");
    rawExec(h, "INSERT OR IGNORE INTO R00019QZ (ID, NAZWA, TYP) VALUES (1, 'Zakup krajowy', 'Z')");
    {
        RawStatement konto(
            h, "INSERT OR IGNORE INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, "
               "ZABLOKOWANE, WALUTA, VAT, POZIOM) VALUES (?, ?, -1, ?, 'B', 'J', 'N', 'PLN', 'N', 0)");
        // Eleven accounts: i = 0 is the credit account 202 with ID 1, and i = 1 to 10 are the
        // debit accounts 401 to 410 with IDs 2 to 11. Every posting written below refers to these
        // numbers.
        for (int i = 0; i <= 10; ++i) {
            const QByteArray numer = i == 0 ? QByteArray("202") : QByteArray::number(400 + i);
            sqlite3_bind_int(konto.get(), 1, i + 1);
            konto.text(2, numer);
            konto.text(3, "Konto " + numer);
            konto.run();
        }
    }
    RawStatement dok(
        h, "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, "
           "DATAWPR, DATADOWODU, KODDEKR, KODOPER, ZAKS, NIP, NAZWASKROCONA, MIEJSCOWOSC, SAMVAT, MODYF, "
           "TYP_DOK) VALUES (?, 'FZ', ?, ?, ?, ?, ?, ?, ?, 'BEN', 'BENCH', 'N', '5260001246', "
           "'Dostawca sp. z o.o.', 'Łódź', 'N', 'N', 1)");
    RawStatement zapis(
        h, "INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS, IDROZR, "
           "TYPROZR) VALUES (?, ?, ?, '202', ?, 0, 'PLN', 'Zakup materiałów', ?, 0)");
    RawStatement rozr(
        h, "INSERT INTO R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
           "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) VALUES (?, 'N', 'M', ?, ?, ?, ?, 0, 0, "
           "?, ?, '202', 'Faktura zakupu')");
    RawStatement vat(h, "INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, TYP_DOWODU, IDRODZ) "
                        "VALUES (?, 'Z', ?, ?, 1, 'N', 0, 1)");
    RawStatement poz(h, "INSERT INTO R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT, TAX_FREE) "
                        "VALUES (?, ?, ?, ?, ?, 0)");
    for (int i = 1; i <= g_docs; ++i) {
        // Dates are stored as text with a zero time part. The zeros and colons are not format
        // letters to Qt, so they pass through as they stand, and one string serves every date
        // column of the document.
        const QByteArray day = dayOf(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        sqlite3_bind_int(dok.get(), 1, i);
        sqlite3_bind_int(dok.get(), 2, i);
        dok.text(3, numerOf(i));
        dok.text(4, dowOf(i));
        dok.text(5, day);
        dok.text(6, day);
        dok.text(7, day);
        dok.text(8, day);
        dok.run();
        double sum = 0;
        for (int p = 0; p < kPostingsPerDoc; ++p) {
            sum += kwotaOf(i, p);
            // Posting IDs run without gaps over the whole year: document 3 gets (3 - 1) * 10 + 0 +
            // 1 = 21 up to 30. workingSetDocument repeats the formula, so both must change
            // together.
            sqlite3_bind_int(zapis.get(), 1, (i - 1) * kPostingsPerDoc + p + 1);
            sqlite3_bind_int(zapis.get(), 2, i);
            zapis.text(3, QByteArray::number(401 + p));
            sqlite3_bind_double(zapis.get(), 4, kwotaOf(i, p));
            // Only the first posting carries the settlement item, whose ID equals the document's.
            // The others store 0, which rawExport and BM_RawImport take as no item, and so there
            // is one item per document.
            sqlite3_bind_int(zapis.get(), 5, p == 0 ? i : 0);
            zapis.run();
        }
        sqlite3_bind_int(rozr.get(), 1, i);
        rozr.text(2, day);
        rozr.text(3, dowOf(i));
        // The item's amount is the sum of all ten postings, not only of the one that points to it,
        // and the same sum goes into KWOTAROZL.
        sqlite3_bind_double(rozr.get(), 4, sum);
        sqlite3_bind_double(rozr.get(), 5, sum);
        rozr.text(6, day);
        rozr.text(7, day);
        rozr.run();
        sqlite3_bind_int(vat.get(), 1, i);
        sqlite3_bind_int(vat.get(), 2, i);
        vat.text(3, day);
        vat.run();
        for (int r = 0; r < 2; ++r) {
            // Two consecutive IDs per document: document 3 gets 5 and 6. The VAT entry they belong
            // to has the document's own number as its ID.
            sqlite3_bind_int(poz.get(), 1, 2 * i - 1 + r);
            sqlite3_bind_int(poz.get(), 2, i);
            sqlite3_bind_double(poz.get(), 3, kNetto[r]);
            sqlite3_bind_int(poz.get(), 4, kStawka[r]);
            sqlite3_bind_double(poz.get(), 5, kVat[r]);
            poz.run();
        }
    }
    rawExec(h, "COMMIT");
}

// ---- (a) export ------------------------------------------------------------------------

// Every column of the current row as a child element, its stored text as it is.
void rawFields(xmlTextWriterPtr w, sqlite3_stmt* st)
{
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        xmlTextWriterWriteElement(w, BAD_CAST sqlite3_column_name(st, c), v ? v : BAD_CAST "");
    }
}

// Walks the documents by ID and nests their rows as header, postings with their item, then VAT
// entries with their rows. The statements are prepared once and reused. Each must be reset before
// its next bind, because SQLite refuses to bind a parameter of a statement that is still being
// stepped.
void rawExport(sqlite3* h, const std::string& path)
{
    xmlTextWriterPtr w = xmlNewTextWriterFilename(path.c_str(), 0);
    if (!w) throw std::runtime_error("no raw file");
    xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
    xmlTextWriterStartElement(w, BAD_CAST "ZOMUORBIT_QZ");
    xmlTextWriterWriteAttribute(w, BAD_CAST "DATABASE_VERSION", BAD_CAST "1");
    xmlTextWriterStartElement(w, BAD_CAST "DOKUMENTY");
    RawStatement dok(h, "SELECT * FROM R00006QZ WHERE ID = ?");
    RawStatement zap(h, "SELECT * FROM R00032QZ WHERE IDDOK = ? ORDER BY ID");
    RawStatement roz(h, "SELECT * FROM R00020QZ WHERE ID = ?");
    RawStatement vat(h, "SELECT * FROM R00030QZ WHERE ID = ?");
    RawStatement poz(h, "SELECT * FROM R00031QZ WHERE IDVATREJ = ? ORDER BY ID");
    // The VAT entries have no order on their document: one pass finds them.
    std::vector<std::vector<int>> vatOf(size_t(g_docs) + 1);
    {
        RawStatement all(h, "SELECT ID, IDDOK FROM R00030QZ ORDER BY ID");
        while (sqlite3_step(all.get()) == SQLITE_ROW) {
            const int d = sqlite3_column_int(all.get(), 1);
            // An entry whose IDDOK lies outside 1 to g_docs is skipped, which keeps the index
            // inside the vector.
            if (d > 0 && d <= g_docs) vatOf[size_t(d)].push_back(sqlite3_column_int(all.get(), 0));
        }
    }
    for (int i = 1; i <= g_docs; ++i) {
        sqlite3_bind_int(dok.get(), 1, i);
        // A missing document produces no element at all, and the reset at the end of the loop body
        // still runs for it.
        if (sqlite3_step(dok.get()) == SQLITE_ROW) {
            xmlTextWriterStartElement(w, BAD_CAST "DOKUMENT");
            xmlTextWriterStartElement(w, BAD_CAST "DOKUMENT_NAG");
            rawFields(w, dok.get());
            xmlTextWriterEndElement(w);
            xmlTextWriterStartElement(w, BAD_CAST "DEKRETY");
            sqlite3_bind_int(zap.get(), 1, i);
            while (sqlite3_step(zap.get()) == SQLITE_ROW) {
                xmlTextWriterStartElement(w, BAD_CAST "DEKRET");
                rawFields(w, zap.get());
                xmlTextWriterStartElement(w, BAD_CAST "ROZRACHUNEK");
                // Read by zero-based position from SELECT *, so it depends on the column order of
                // R00032QZ. A column added before this one would shift it without any error.
                const int idRozr = sqlite3_column_int(zap.get(), 9);
                if (idRozr > 0) {
                    sqlite3_bind_int(roz.get(), 1, idRozr);
                    if (sqlite3_step(roz.get()) == SQLITE_ROW) rawFields(w, roz.get());
                    sqlite3_reset(roz.get());
                }
                // Written empty for every posting, to give the same element structure. No
                // settlement rows are read for it, and fill creates none.
                xmlTextWriterStartElement(w, BAD_CAST "ROZLICZENIA");
                xmlTextWriterEndElement(w);
                xmlTextWriterEndElement(w);
                xmlTextWriterEndElement(w);
            }
            sqlite3_reset(zap.get());
            xmlTextWriterEndElement(w);
            xmlTextWriterStartElement(w, BAD_CAST "REJESTRY_VAT");
            for (int idVat : vatOf[size_t(i)]) {
                sqlite3_bind_int(vat.get(), 1, idVat);
                if (sqlite3_step(vat.get()) != SQLITE_ROW) {
                    // The early continue bypasses the reset further down, so the statement is
                    // reset here before the next bind.
                    sqlite3_reset(vat.get());
                    continue;
                }
                xmlTextWriterStartElement(w, BAD_CAST "REJESTR_VAT");
                xmlTextWriterStartElement(w, BAD_CAST "NAGLOWEK_VAT");
                rawFields(w, vat.get());
                xmlTextWriterEndElement(w);
                sqlite3_reset(vat.get());
                xmlTextWriterStartElement(w, BAD_CAST "POZYCJE_VAT");
                sqlite3_bind_int(poz.get(), 1, idVat);
                while (sqlite3_step(poz.get()) == SQLITE_ROW) {
                    xmlTextWriterStartElement(w, BAD_CAST "POZYCJA_VAT");
                    rawFields(w, poz.get());
                    xmlTextWriterEndElement(w);
                }
                sqlite3_reset(poz.get());
                xmlTextWriterEndElement(w);
                xmlTextWriterEndElement(w);
            }
            xmlTextWriterEndElement(w);
            xmlTextWriterEndElement(w);
        }
        sqlite3_reset(dok.get());
    }
    // Closes DOKUMENTY. The root element is still open at this point, and xmlTextWriterEndDocument
    // closes it. Freeing the writer then releases the output file.
    xmlTextWriterEndElement(w);
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
}

// Stores the figures of one export run. The ratio is -1 when the raw time is not positive, which
// avoids a division by zero: 3.0 s against 1.5 s gives 2, and a peak of 204800 kB is shown as 200
// MB.
void setCounters(benchmark::State& state, double zo, double raw, long peakKb)
{
    state.counters["zo_s"] = zo;
    state.counters["raw_s"] = raw;
    state.counters["ratio"] = raw > 0 ? zo / raw : -1;
    state.counters["peak_mb"] = double(peakKb) / 1024.0;
}

// Times the raw export and ours with its own clock and hands only ours to the benchmark, which is
// registered with manual time. An exception becomes a benchmark error, and the loop must be left
// right after it is reported.
void BM_Export(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            auto start = std::chrono::steady_clock::now();
            rawExport(g_session->ours(), g_session->rawFile().toStdString());
            const double raw = seconds(start);

            // The list of IDs is built between the two measurements, so it counts for neither.
            QList<int> ids;
            for (int i = 1; i <= g_docs; ++i)
                ids << i;
            TEksportXmlParams p;
            p.Path = g_session->file();
            // Reset after the raw export, so that the peak read at the end belongs to our export
            // alone.
            resetPeakRss();
            start = std::chrono::steady_clock::now();
            const TEksportXmlWynik w = EksportDokumentowXML(DM->dbFirmRok, DMG->dbGlobal, ids, p);
            const double zo = seconds(start);
            // Both the written flag and the document count are checked, because the time of an
            // incomplete export would look better than it is.
            if (!w.Written || w.Dokumenty != g_docs)
                throw std::runtime_error("not every document was written");
            state.SetIterationTime(zo);
            setCounters(state, zo, raw, peakRssKb());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

// ---- (b) import ------------------------------------------------------------------------

const char* const kDocTables[] = {"R00006QZ", "R00032QZ", "R00020QZ", "R00030QZ", "R00031QZ", "R00021QZ"};

// Clears the document tables in one transaction and leaves the accounts, the symbol and the VAT
// kind from fill in place, so the next writer finds its dictionaries. R00021QZ gets no rows from
// fill but is emptied with the rest.
void emptyDocuments(sqlite3* h)
{
    rawExec(h, "BEGIN IMMEDIATE");
    for (const char* t : kDocTables)
        rawExec(h, (std::string("DELETE FROM ") + t).c_str());
    rawExec(h, "COMMIT");
}

// Guards each timing against a run that wrote too little or too much. For 10000 documents it
// expects 10000 headers, 100000 postings, 10000 items and 20000 VAT rows. The name in who tells
// which writer failed.
void expectAllDocuments(sqlite3* h, const char* who)
{
    if (countOf(h, "SELECT count(*) FROM R00006QZ") != g_docs ||
        countOf(h, "SELECT count(*) FROM R00032QZ") != g_docs * kPostingsPerDoc ||
        countOf(h, "SELECT count(*) FROM R00020QZ") != g_docs ||
        countOf(h, "SELECT count(*) FROM R00031QZ") != g_docs * 2)
        throw std::runtime_error(std::string(who) + " did not write every row");
}

// The same rows written back by raw SQLite, one transaction per document, from
// copies of what the tables hold (the copies not timed).
void BM_RawImport(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            state.PauseTiming();
            sqlite3* h = g_session->ours();
            expectAllDocuments(h, "the run before");
            rawExec(h, "BEGIN IMMEDIATE");
            for (const char* t : kDocTables)
                rawExec(h, (std::string("CREATE TEMP TABLE c") + t + " AS SELECT * FROM " + t).c_str());
            rawExec(h, "COMMIT");
            emptyDocuments(h);
            rawExec(h, "CREATE INDEX temp.cz ON cR00032QZ (IDDOK)");
            rawExec(h, "CREATE INDEX temp.cp ON cR00031QZ (IDVATREJ)");
            rawExec(h, "CREATE INDEX temp.cd ON cR00006QZ (ID)");
            rawExec(h, "CREATE INDEX temp.cr ON cR00020QZ (ID)");
            rawExec(h, "CREATE INDEX temp.cv ON cR00030QZ (IDDOK)");
            std::vector<std::pair<int, std::vector<int>>> docs; // document, its items
            {
                // The order by document is what makes the grouping work: a new entry starts
                // whenever IDDOK differs from the last one. Document and item IDs come from the
                // rows themselves, so nothing depends on how the previous run numbered them.
                RawStatement all(h, "SELECT IDDOK, IDROZR FROM cR00032QZ ORDER BY IDDOK");
                while (sqlite3_step(all.get()) == SQLITE_ROW) {
                    const int d = sqlite3_column_int(all.get(), 0);
                    if (docs.empty() || docs.back().first != d) docs.push_back({d, {}});
                    // An IDROZR of 0 means no item and is left out. With the numbering of fill,
                    // document 3 becomes the pair of 3 and a list holding just 3.
                    if (const int r = sqlite3_column_int(all.get(), 1)) docs.back().second.push_back(r);
                }
            }
            {
                // Prepared before the timer resumes, so only binding, running and committing are
                // measured. The enclosing block ends the lifetime of these statements before the
                // copies they read are dropped.
                RawStatement dok(h, "INSERT INTO R00006QZ SELECT * FROM cR00006QZ WHERE ID = ?");
                RawStatement zap(h, "INSERT INTO R00032QZ SELECT * FROM cR00032QZ WHERE IDDOK = ?");
                RawStatement roz(h, "INSERT INTO R00020QZ SELECT * FROM cR00020QZ WHERE ID = ?");
                RawStatement vat(h, "INSERT INTO R00030QZ SELECT * FROM cR00030QZ WHERE IDDOK = ?");
                // VAT rows carry no document number, so they are reached through the entry they
                // belong to.
                RawStatement poz(h, "INSERT INTO R00031QZ SELECT P.* FROM cR00031QZ P JOIN cR00030QZ V "
                                    "ON P.IDVATREJ = V.ID WHERE V.IDDOK = ?");
                state.ResumeTiming();
                for (const auto& [d, items] : docs) {
                    rawExec(h, "BEGIN IMMEDIATE");
                    // These four take the document number as their only parameter. Items are found
                    // by their own ID instead, hence the separate loop after this one.
                    for (RawStatement* st : {&dok, &zap, &vat, &poz}) {
                        sqlite3_bind_int(st->get(), 1, d);
                        st->run();
                    }
                    for (int r : items) {
                        sqlite3_bind_int(roz.get(), 1, r);
                        roz.run();
                    }
                    rawExec(h, "COMMIT");
                }
                state.PauseTiming();
            }
            for (const char* t : kDocTables)
                rawExec(h, (std::string("DROP TABLE c") + t).c_str());
            expectAllDocuments(h, "raw SQLite");
            // The benchmark loop stops the timer itself when it ends, so the timer has to be
            // running again before the iteration finishes.
            state.ResumeTiming();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

// Document i of the fill as the editor leaves it before the save.
bench::WorkingSetDocument workingSetDocument(int i)
{
    const QDate day = dayOf(i);
    const QString dow = QString::fromLatin1(dowOf(i));
    bench::WorkingSetDocument w;
    w.header = {{"ID", i},
                {"SYMBOL", QStringLiteral("FZ")},
                {"NUMERLICZBA", i},
                {"NUMER", QString::fromLatin1(numerOf(i))},
                {"NUMERDOW", dow},
                {"DATAKS", day},
                {"DATAOPERACJI", day},
                {"DATAWPR", day},
                {"DATADOWODU", day},
                {"KODDEKR", QStringLiteral("BEN")},
                {"KODOPER", QStringLiteral("BENCH")},
                {"ZAKS", QStringLiteral("N")},
                {"NIP", QStringLiteral("5260001246")},
                {"NAZWASKROCONA", QStringLiteral("Dostawca sp. z o.o.")},
                {"MIEJSCOWOSC", QStringLiteral("Łódź")},
                {"SAMVAT", QStringLiteral("N")},
                {"MODYF", QStringLiteral("N")},
                {"TYP_DOK", 1}};
    double sum = 0;
    for (int p = 0; p < kPostingsPerDoc; ++p) {
        // Added up in the same order as in fill, so the floating-point total comes out identical.
        sum += kwotaOf(i, p);
        w.postings.push_back({{"ID", (i - 1) * kPostingsPerDoc + p + 1},
                              {"IDDOK", i},
                              {"KONTOWN", QString::number(401 + p)},
                              {"KONTOMA", QStringLiteral("202")},
                              {"KWOTA", kwotaOf(i, p)},
                              {"KWOTAWAL", 0.0},
                              {"KODWAL", QStringLiteral("PLN")},
                              {"OPIS", QStringLiteral("Zakup materiałów")},
                              {"IDROZR", p == 0 ? i : 0},
                              {"TYPROZR", 0}});
    }
    w.items.push_back({{"ID", i},
                       {"CZYBO", QStringLiteral("N")},
                       {"STRONA", QStringLiteral("M")},
                       {"DATAPLATNOSCI", day},
                       {"NUMERDOW", dow},
                       {"KWOTA", sum},
                       {"KWOTAROZL", sum},
                       {"KWOTAWAL", 0.0},
                       {"KWOTAWALROZL", 0.0},
                       {"DATAKS", day},
                       {"DATADOW", day},
                       {"KONTO", QStringLiteral("202")},
                       {"OPIS", QStringLiteral("Faktura zakupu")}});
    w.vatEntries.push_back({{"ID", i},
                            {"TYP", QStringLiteral("Z")},
                            {"IDDOK", i},
                            {"DATAVAT", day},
                            {"RODZAJ", 1},
                            {"CZYKOR", QStringLiteral("N")},
                            {"TYP_DOWODU", 0},
                            {"IDRODZ", 1}});
    for (int r = 0; r < 2; ++r)
        w.vatRows.push_back({{"ID", 2 * i - 1 + r},
                             {"IDVATREJ", i},
                             {"KWOTANETTO", kNetto[r]},
                             {"IDSTAWKI", kStawka[r]},
                             {"KWOTAVAT", kVat[r]},
                             {"TAX_FREE", 0}});
    return w;
}

void BM_Save(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            state.PauseTiming();
            sqlite3* h = g_session->ours();
            // The working set brings fixed IDs, the same ones fill used, so the old rows have to
            // go before the save. The deletion is not timed.
            emptyDocuments(h);
            state.ResumeTiming();
            const bench::SaveTimes t = bench::saveDocuments(g_docs, workingSetDocument, &state);
            state.PauseTiming();
            expectAllDocuments(h, "the document save");
            // The seconds measured for the save and for building the working sets are reported
            // separately, beside the benchmark's own time.
            state.counters["save_s"] = t.save;
            state.counters["fill_s"] = t.fill;
            state.ResumeTiming();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

// Loads the file that BM_Export wrote, marks all its documents and imports them into the emptied
// tables. The benchmark time covers loading, marking and importing together, while load_s shows
// the share of the loading alone.
void BM_Import(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            state.PauseTiming();
            sqlite3* h = g_session->ours();
            emptyDocuments(h);
            // Reset after the deletion, so the peak covers the load and the import but not the
            // clearing of the tables.
            resetPeakRss();
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            TImportXML imp;
            if (imp.LoadFile(g_session->file()) != TImportXmlLoad::Loaded)
                throw std::runtime_error(imp.Message.toStdString());
            const double load = seconds(start);
            // Every document found in the file is marked by its ID before Import is called, so the
            // run covers the whole file rather than a selection.
            for (int i = 0; i < imp.memDok.Count(); ++i)
                imp.Marked.insert(imp.memDok.Int(i, "ID"));
            TRaportWymiany raport;
            imp.Import(raport);
            state.PauseTiming();
            // The postings are checked first and separately, because here the error can quote up
            // to 40 lines of the exchange report. The general check after it only names the
            // writer.
            if (countOf(h, "SELECT count(*) FROM R00032QZ") != g_docs * kPostingsPerDoc)
                throw std::runtime_error(
                    "not every document came in: " +
                    raport.PlainLines().mid(0, 40).join(QLatin1Char('\n')).toStdString());
            expectAllDocuments(h, "the import");
            state.counters["load_s"] = load;
            state.counters["peak_mb"] = double(peakRssKb()) / 1024.0;
            // imp and raport are destroyed after this point, at the end of the try block, so
            // releasing the loaded data counts as part of the import's time.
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
    // Takes the benchmark library's own flags out of argc and argv. The document count comes from
    // the environment instead, and has to be known before the year is filled.
    benchmark::Initialize(&argc, argv);
    g_docs = envInt("ZO_BENCH_DOCS", g_docs);
    std::printf("Documents: %d of %d postings, a settlement item and a VAT entry of 2 rows each\n", g_docs,
                kPostingsPerDoc);
    try {
        Session session;
        // A borrowed pointer for the benchmark functions, which receive nothing but their state.
        // The session lives on the stack of this block, so the pointer is cleared before the block
        // ends.
        g_session = &session;
        fill(session.ours());
        VersionBuild = QStringLiteral("1");
        // Registered before the imports because BM_Import reads the file this one leaves. A filter
        // that runs the imports alone would take that input away. One iteration is fixed, since a
        // single pass already covers the whole year.
        benchmark::RegisterBenchmark("EksportDokumentowXML", BM_Export)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
        // Each of the three leaves a complete set of documents behind. BM_RawImport relies on
        // this, as it copies its rows from the tables, while the other two empty them first.
        RegisterInterleaved(kRounds, {{"ImportXML", BM_Import},
                                      {"RawImport", BM_RawImport},
                                      {"SaveDokumentRozrach", BM_Save}});
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\nCPU-time medians of %d interleaved rounds:\n", kRounds);
        std::printf("  the XML import:                  %8.0f ms\n", reporter.cpuMedian("ImportXML"));
        std::printf("  the document save of the same:   %8.0f ms\n", reporter.cpuMedian("SaveDokumentRozrach"));
        std::printf("  raw SQLite writing the same:     %8.0f ms\n", reporter.cpuMedian("RawImport"));
        // The median of the per-round ratios need not equal the ratio of the medians printed
        // above. Imports of 2, 3 and 10 s against saves of 1, 2 and 4 s give ratios of 2, 1.5 and
        // 2.5, so a median of 2, while the medians 3 and 2 would give 1.5.
        std::printf("import / document save: %.2f (target <= 2)\n",
                    reporter.roundRatio("ImportXML", "SaveDokumentRozrach", true));
        std::printf("import / raw SQLite:    %.2f (information)\n",
                    reporter.roundRatio("ImportXML", "RawImport", true));
        g_session = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exchange_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
