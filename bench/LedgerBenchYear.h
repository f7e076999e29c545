// The generated fiscal year of the ledger benchmarks: a three-level chart of
// about 2 100 accounts, 100 000 documents with 1 000 000 postings between random
// leaf accounts, and an approved opening balance, all in the program's own
// tables of a firm folder under a root.
#pragma once

#include "app/TableCatalogue.h"
#include "app/ZoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchyear {

// Writes a synthetic fiscal year straight into the program's tables with prepared SQL.
// generateYear settles the size, calls generate and returns the root folder; addVatAndSettlements
// and addVatMonth take that root, reopen the same year and add rows to it, so they must come
// after. They share g_postings, from which each works out the document ids again. Fixed random
// seeds make the data repeatable for a given size, and each function fills the year in one
// transaction.
inline constexpr int kFirm = 1;
// Documents number a tenth of this, at least one: 1000000 gives 100000, and 5 gives 1. It must not
// change once generate has run, or the later functions would refer to documents that do not exist.
inline int g_postings = 1000000;

inline const QDate kFrom(2024, 1, 1);
inline const QDate kTo(2024, 12, 31);

// A prepared statement of the generator, bound by position through the C API.
class Insert
{
public:
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Insert() { sqlite3_finalize(st_); }
    // The binders return the object, so a row is bound and run in one chain. Positions count from
    // 1.
    Insert& i(int col, qint64 v)
    {
        sqlite3_bind_int64(st_, col, v);
        return *this;
    }
    Insert& d(int col, double v)
    {
        sqlite3_bind_double(st_, col, v);
        return *this;
    }
    Insert& t(int col, const std::string& v)
    {
        // The copy is needed because callers pass temporaries, such as the result of storedDate.
        sqlite3_bind_text(st_, col, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(st_) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(st_)));
            std::exit(1);
        }
        // Reset does not clear the bindings, so a loop has to bind every parameter for each row,
        // as the loops below do.
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

inline std::string storedDate(const QDate& d)
{
    // The zeros are literal text in the format: 5 March 2024 becomes "2024-03-05 00:00:00". With
    // this fixed width, text order is date order.
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

// A statement of the set-up; a failure ends the bench with the engine's text.
inline void exec(sqlite3* h, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        std::exit(1);
    }
}

// The firm location with its year 2024, and the year's chart, documents,
// postings and opening balance.
inline void generate(const QString& root)
{
    const QString firmFolder = TZoLogin::FirmFolder(root, kFirm, mQZ);
    {
        db::Database firm(QStringLiteral("dbBenchFirm"));
        firm.setFolder(firmFolder);
        firm.open(true);
        BringToCatalogue(firm, LocationKind::Firm);
        // The temporary lives to the end of this statement, so it is finalized before firm closes
        // its connection.
        Insert(firm.connection().handle(),
               "INSERT INTO F00006QZ (ID, ROK, POCZROKU, KONIECROKU) VALUES (1, 2024, ?, ?)")
            .t(1, storedDate(kFrom))
            .t(2, storedDate(kTo))
            .run();
    }
    db::Database year(QStringLiteral("dbBenchYear"));
    year.setFolder(firmFolder + QStringLiteral("/2024"));
    year.open(true);
    BringToCatalogue(year, LocationKind::Year);
    sqlite3* h = year.connection().handle();
    // All draws below come from this one sequence, so adding, dropping or moving a draw changes
    // all the data after it.
    QRandomGenerator rnd(2024);
    // Without a surrounding transaction SQLite would commit each of the million inserts on its
    // own, which is far slower.
    db::Transaction tx(year);

    // 70 synthetic accounts, 5 analytic accounts under each, 5 under each of those.
    std::vector<std::string> leaves;
    // Runs parallel to leaves: the same index means the same account. Postings refer to accounts
    // by number, opening balances by id.
    std::vector<int> leafIds;
    int accounts = 0;
    {
        Insert acc(h,
                   "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, VAT, "
                   "POZIOM) VALUES (?, ?, ?, ?, ?, ?, 'N', 'PLN', 'N', ?)");
        // Picked by the synthetic account's index, so a whole subtree shares one kind. B stands
        // twice and gets two fifths: 28 of the 70 subtrees, 700 leaves.
        static const char* kKinds[] = {"B", "B", "W", "R", "P"};
        int id = 0;
        const auto add = [&](const std::string& numer, int parent, int level, int s) {
            // Ids run from 1 in insertion order, and the returned id becomes the parent of the
            // next level, so a parent is always inserted before its children.
            acc.i(1, ++id).t(2, numer).i(3, parent).t(4, "Konto " + numer).t(5, kKinds[s % 5]);
            acc.t(6, (s + level) % 2 ? "J" : "D").i(7, level).run();
            return id;
        };
        for (int s = 0; s < 70; ++s) {
            // Gives 100, 109 and so on up to 721, all of three digits, so text order matches
            // numeric order. Under 109 a leaf is, for example, 109-3-20.
            const std::string synt = std::to_string(100 + s * 9);
            // Parent -1 marks a top-level account.
            const int sid = add(synt, -1, 0, s);
            for (int a = 1; a <= 5; ++a) {
                const std::string an = synt + "-" + std::to_string(a);
                const int aid = add(an, sid, 1, s);
                for (int b = 1; b <= 5; ++b) {
                    const std::string leaf = an + "-" + std::to_string(b * 10);
                    leafIds.push_back(add(leaf, aid, 2, s));
                    leaves.push_back(leaf);
                }
            }
        }
        // 70 * (1 + 5 + 25) = 2170 accounts, of which 1750 are leaves.
        accounts = id;
    }
    const int documents = std::max(1, g_postings / 10);
    {
        Insert dok(
            h, "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS, ZAKS) VALUES (?, 'PK', ?, ?, "
               "?, ?)");
        // The 366 days of the leap year are formatted once here instead of once per document.
        std::vector<std::string> days;
        for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
            days.push_back(storedDate(d));
        for (int i = 1; i <= documents; ++i)
            dok.i(1, i)
                .i(2, i)
                .t(3, std::to_string(i) + "/2024")
                .t(4, days[rnd.bounded(int(days.size()))])
                .t(5, rnd.bounded(10) == 0 ? "N" : "T")
                .run();
    }
    {
        Insert zap(h,
                   "INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, OPIS, IDROZR, "
                   "TYPROZR, ID_ZNACZNIKA) VALUES (?, ?, ?, ?, ?, ?, 0, 'Dekret', 0, 0, 0)");
        const int n = int(leaves.size());
        for (int i = 1; i <= g_postings; ++i) {
            // Deals postings out in rounds: with 100000 documents, postings 1 and 100001 both go
            // to document 1. A document's postings therefore lie far apart in the table.
            const int dok = (i - 1) % documents + 1;
            // Debit and credit are drawn independently, so both may be the same account.
            zap.i(1, i).i(2, i).i(3, dok).t(4, leaves[rnd.bounded(n)]).t(5, leaves[rnd.bounded(n)]);
            // The upper bound is excluded, so amounts run from 0.01 to 9999.99.
            zap.d(6, double(rnd.bounded(1, 1000000)) / 100.0).run();
        }
    }
    {
        Insert bo(
            h, "INSERT INTO R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) VALUES (?, ?, ?, 0, 0)");
        // Leaves go in pairs, one with a debit and the next with an equal credit, so the opening
        // balance sums to zero. Writing i + 1 < size also avoids unsigned wrap-around on an empty
        // list.
        for (size_t i = 0; i + 1 < leafIds.size(); i += 2) {
            const double v = double(rnd.bounded(1, 10000000)) / 100.0;
            bo.i(1, leafIds[i]).d(2, v).d(3, 0).run();
            bo.i(1, leafIds[i + 1]).d(2, 0).d(3, v).run();
        }
        Insert(h, "INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('BILANS_ZATW', 'T')").run();
    }
    tx.commit();
    std::printf("Generated: %d accounts, %d documents, %d postings\n", accounts, documents, g_postings);
}

// VAT entries with one rate row each on every second document, and settlement
// items on every tenth posting (linked through IDROZR), for the benchmarks that
// walk the registers and the items beside the postings.
inline void addVatAndSettlements(const QString& root)
{
    db::Database year(QStringLiteral("dbBenchYearVat"));
    year.setFolder(TZoLogin::FirmFolder(root, kFirm, mQZ) + QStringLiteral("/2024"));
    year.open(true);
    sqlite3* h = year.connection().handle();
    QRandomGenerator rnd(2025);
    db::Transaction tx(year);
    // Must stay the same formula as in generate, since IDDOK below refers to the ids made there.
    const int documents = std::max(1, g_postings / 10);
    int entries = 0;
    {
        Insert(h, "INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (1, 'Sprzedaż', 'S'), (2, 'Zakup', 'Z')")
            .run();
        Insert vat(
            h, "INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, IDRODZ) VALUES (?, ?, ?, ?, ?, ?)");
        Insert poz(
            h,
            "INSERT INTO R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) VALUES (?, ?, ?, 101, ?)");
        for (int dok = 1; dok <= documents; dok += 2) {
            const bool sale = rnd.bounded(2) == 0;
            const double net = double(rnd.bounded(100, 1000000)) / 100.0;
            ++entries;
            // The offset is at most 364, which in a leap year is 30 December; the date is not tied
            // to the document's own.
            vat.i(1, entries).t(2, sale ? "S" : "Z").i(3, dok).t(4, storedDate(kFrom.addDays(dok % 365)));
            // The second draw happens only for purchases, of which about one in ten gets kind 5;
            // sales always get 1.
            vat.i(5, sale ? 1 : (rnd.bounded(10) == 0 ? 5 : 1)).i(6, sale ? 1 : 2).run();
            // Net times 23 is the tax in hundredths, rounded before the division: 12.34 * 23 =
            // 283.82, rounded to 284, gives 2.84.
            poz.i(1, entries).i(2, entries).d(3, net).d(4, double(qRound64(net * 23.0)) / 100.0).run();
        }
    }
    int items = 0;
    {
        // Amount and debit account are copied from the posting inside SQL, so item and posting
        // agree; KWOTA fills both KWOTA and KWOTAROZL.
        Insert item(
            h,
            "INSERT INTO R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
            "KWOTAWAL, KWOTAWALROZL, DATAKS, KONTO) SELECT ?, 'N', 'W', ?, 'FV/' || ?, KWOTA, KWOTA, 0, 0, "
            "?, KONTOWN FROM R00032QZ WHERE ID = ?");
        Insert link(h, "UPDATE R00032QZ SET IDROZR = ? WHERE ID = ?");
        // Takes postings 1, 11, 21 and so on, so item k belongs to posting 10 * (k - 1) + 1.
        for (int posting = 1; posting <= g_postings; posting += 10) {
            ++items;
            const std::string day = storedDate(kFrom.addDays(posting % 365));
            item.i(1, items).t(2, day).i(3, items).t(4, day).i(5, posting).run();
            link.i(1, items).i(2, posting).run();
        }
    }
    tx.commit();
    std::printf("Generated: %d VAT entries, %d settlement items\n", entries, items);
}

// How the benches on this year start: the size from LEDGER_BENCH_POSTINGS, the
// year generated under Dir and the generator's time printed; the data folder.
inline QString generateYear(const QString& Dir)
{
    bool ok = false;
    const int postings = qEnvironmentVariableIntValue("LEDGER_BENCH_POSTINGS", &ok);
    // Must happen before generate. An unset, non-numeric or non-positive value leaves the default.
    if (ok && postings > 0) g_postings = postings;
    const QString root = Dir + QStringLiteral("/root");
    QElapsedTimer timer;
    timer.start();
    generate(root);
    std::printf("Generator: %.1f s\n", timer.elapsed() / 1000.0);
    return root;
}

// A month of VAT register rows for the JPK benchmark: `rows` entries dated in
// March, sales and purchases in turn, each with two rate rows (23 % and 8 %) on
// the year's documents in turn; the documents get a contractor's name and address.
inline void addVatMonth(const QString& root, int rows)
{
    db::Database year(QStringLiteral("dbBenchYearVatMonth"));
    year.setFolder(TZoLogin::FirmFolder(root, kFirm, mQZ) + QStringLiteral("/2024"));
    year.open(true);
    sqlite3* h = year.connection().handle();
    QRandomGenerator rnd(2026);
    db::Transaction tx(year);
    const int documents = std::max(1, g_postings / 10);
    // Has no WHERE, so it changes every document of the year, not just those the rows below use.
    // Document 7 gets NIP 5251000007.
    Insert(h, "UPDATE R00006QZ SET TYP_DOK = 4, NUMERDOW = 'FV/' || ID, NAZWASKROCONA = 'Kontrahent ' || "
              "ID, NIP = '525' || (1000000 + ID), KODKRAJU = 'PL', MIEJSCOWOSC = 'Warszawa', KOD = "
              "'00-001', ULICA = 'Polna', DOM = ID % 200, DATADOWODU = DATAKS")
        .run();
    Insert vat(h,
               "INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, IDRODZ, LISTA_GTU) VALUES (?, ?, ?, "
               "?, 1, ?, ?)");
    Insert poz(h,
               "INSERT INTO R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT, TAX_FREE) VALUES (?, ?, "
               "?, ?, ?, 0)");
    const QDate marzec(2024, 3, 1);
    for (int i = 1; i <= rows; ++i) {
        const bool sale = i % 2 == 1;
        // Starts at 1000001 to stay clear of the entries addVatAndSettlements numbers from 1.
        const int id = 1000000 + i;
        // Documents are reused from 1 once rows exceeds their number. The day offset is 0 to 30,
        // so all dates stay in March; row 31 falls on the 1st again.
        vat.i(1, id)
            .t(2, sale ? "S" : "Z")
            .i(3, (i - 1) % documents + 1)
            .t(4, storedDate(marzec.addDays(i % 31)));
        // Sales are the odd rows, so the code goes to rows 1, 15, 29 and so on; row 8 also leaves
        // 1 but is a purchase.
        vat.i(5, sale ? 1 : 2).t(6, sale && i % 7 == 1 ? "GTU_06" : "").run();
        const double n23 = double(rnd.bounded(100, 1000000)) / 100.0,
                     n8 = double(rnd.bounded(100, 100000)) / 100.0;
        // Rate rows take ids 2 * id and 2 * id + 1, so entries never collide: 1000001 gets 2000002
        // and 2000003, the next starts at 2000004.
        poz.i(1, 2 * id).i(2, id).d(3, n23).i(4, 101).d(5, double(qRound64(n23 * 23.0)) / 100.0).run();
        poz.i(1, 2 * id + 1).i(2, id).d(3, n8).i(4, 102).d(5, double(qRound64(n8 * 8.0)) / 100.0).run();
    }
    tx.commit();
    std::printf("Generated: %d VAT register rows in March\n", rows);
}

} // namespace benchyear
