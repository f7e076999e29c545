// Speed of the warehouse import on a real fiscal year: a month of warehouse
// sales invoices of 10 lines each (two VAT rates), picked whole, valued again
// from their lines, made into posting rows and entered, each into a document with
// its receivable, sale, VAT and cost postings, its settlement item and its sales
// VAT entry, in one transaction per document and the invoice marked booked in
// the warehouse. Set against the document save bench's path for the same
// documents: the header and the same four postings of each saved through the
// editor's working set and SaveDokumentRozrach, one transaction per document.
// Rounds of the two are interleaved so that each pair meets the same load; the
// figure is the median of the rounds' CPU-time ratios (import / save), the
// wall-clock one beside it. The counter "enter_s" is the wall time of entering
// the rows, the rest of the import the walk that values the invoices.
//
//   build/bench/sibling_wh_bench [google benchmark flags]
//   ZO_BENCH_WH_DOCS=500 ZO_BENCH_ROUNDS=3 build/bench/sibling_wh_bench     (a quick run)
//   TMPDIR=/dev/shm build/bench/sibling_wh_bench          (no disk flushes)
#include "BenchSuite.h"
#include "MedianReporter.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/IdCounters.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "exchange/EksportWH.h"
#include "exchange/ModulWH.h"
#include "exchange/dmWH.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kLinie = 10;
int g_docs = 5000;

using bench::seconds;

void exec(db::Database& db, const QString& sql, const QVariantList& values = {})
{
    db::Statement st(db.connection(), sql);
    st.bindAll(values);
    st.exec();
}

qint64 countOf(db::Database& db, const char* sql)
{
    db::Statement st(db.connection(), QString::fromLatin1(sql));
    return st.step() ? st.int64(0) : -1;
}

// The year on the basic chart with the accounts, journal and register the
// warehouse posts on, and the warehouse module's folder of firm 1.
class Session : public bench::Session
{
public:
    Session() : bench::Session(NewRokSpec::Import::Template)
    {
        db::Database& rok = DM->dbFirmRok;
        for (const char* k : {"201", "201-0001", "730", "731", "330", "222", "222-1"}) {
            const QString numer = QString::fromLatin1(k);
            db::Statement jest(rok.connection(), QStringLiteral("select ID from R00013QZ where NUMER = ?"));
            jest.bind(1, numer);
            if (jest.step()) continue;
            const int dash = int(numer.lastIndexOf(u'-'));
            QVariant parent = -1;
            if (dash > 0) {
                db::Statement st(rok.connection(), QStringLiteral("select ID from R00013QZ where NUMER = ?"));
                st.bind(1, numer.left(dash));
                if (st.step()) parent = st.int64(0);
            }
            exec(rok,
                 QStringLiteral("insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                                "VAT, POZIOM) values (?, ?, ?, ?, ?, 'J', 'N', 'PLN', 'N', ?)"),
                 {int(NextStoredNumber(rok, 11)), numer, parent, numer,
                  numer.startsWith(u'2') && !numer.startsWith(QLatin1String("22")) ? "R" : "B", int(numer.count(u'-'))});
        }
        exec(rok, QStringLiteral("delete from R00027QZ where SYMBOL = 'WH'"));
        exec(rok,
             QStringLiteral("insert into R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
                            "NUMERNARAST, WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) values (?, 'WH', "
                            "'Sprzedaż z magazynu', 0, '#####/$$$$', 'A', 'R', 'N', 'N', 'T', 0)"),
             {int(NextStoredNumber(rok, 22))});
        exec(rok, QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (901, 'Sprzedaż magazynowa', 'S')"));

        QString blad;
        auto modul = OpenModuleWH(DataDir, 1, blad, QStringLiteral("ssnBenchWH"), true);
        if (!modul) throw std::runtime_error(blad.toStdString());
        exec(*modul, QStringLiteral("insert into MAGAZYN (NUMER, NAZWA, KONTOQZ, KONTOQZMA, KONTOQZWN, KONTOQZVATMA) "
                                    "values (1, 'Magazyn', '330', '730', '731', '222-1')"));
        exec(*modul, QStringLiteral("insert into KONTRAH (NUMER, NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, "
                                    "MIEJSCOWOSC, ULICADOM) values (1, '7771234567', '201-0001', 'Odbiorca', "
                                    "'Odbiorca Sp. z o.o.', '00-001', 'Warszawa', 'Prosta 1')"));
    }
};

Session* g_session = nullptr;

// The engine with the entering timed apart from the walk that makes the rows.
class TEksportWHPomiar : public TEksportWH
{
public:
    using TEksportWH::TEksportWH;
    double Wprowadzanie = 0;
    void ImportToQZ(QString& Errors) override
    {
        const auto start = std::chrono::steady_clock::now();
        TEksportWH::ImportToQZ(Errors);
        Wprowadzanie = seconds(start);
    }
};

// A month of invoices: one goods-issue document each, 10 lines at 22 % and 7 %.
void fillWarehouse(int docs)
{
    QString blad;
    auto mag = OpenMagazynWH(DataDir, 1, 1, blad, QStringLiteral("ssnBenchWH"), true);
    if (!mag) throw std::runtime_error(blad.toStdString());
    for (const char* t : {"FAKTURY", "DOKOUT", "ARTOUT"})
        exec(*mag, QStringLiteral("delete from ") + QString::fromLatin1(t));
    db::Transaction tx(*mag);
    db::Statement f(mag->connection(),
                    QStringLiteral("insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, TERMINPLATNOSCI, "
                                   "KONTRAHID, KONTRAHNAZWA, KONTRAHNIP, ZAKSIEGOWANO, CZYPPO, RN, LICZENIEDOK) values "
                                   "(?, ?, ?, 'F', 0, ?, 1, 'Odbiorca', '7771234567', 0, 0, 0, 0)"));
    db::Statement wz(mag->connection(),
                     QStringLiteral("insert into DOKOUT (ID, NUMER, DATA, FAKTURAID) values (?, ?, ?, ?)"));
    db::Statement l(mag->connection(),
                    QStringLiteral("insert into ARTOUT (ID, ARTYKULID, ILOSC, CENAZAKUPU, STAWKAVAT, WARTOSCVAT, "
                                   "DOKOUTID, CENASPRZEDAZY, RN) values (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    for (int i = 1; i <= docs; ++i) {
        const QString data = db::dateToStorage(QDate(bench::kRok, 3, 1).addDays(i % 31));
        f.reset();
        f.bindAll({i, QStringLiteral("F/%1").arg(i), data, data});
        f.exec();
        wz.reset();
        wz.bindAll({i, QStringLiteral("WZ/%1").arg(i), data, i});
        wz.exec();
        for (int k = 0; k < kLinie; ++k) {
            const bool siedem = k % 3 == 0;
            l.reset();
            l.bindAll({(i - 1) * kLinie + k + 1, (k + 1) * 256, 1 + (i + k) % 7, 4.5 + k, siedem ? "7" : "22",
                       siedem ? 7 : 22, i, 10.25 + k * 1.5 + (i % 10)});
            l.exec();
        }
    }
    tx.commit();
}

void clearBooks()
{
    db::Database& rok = DM->dbFirmRok;
    for (const char* t : {"R00031QZ", "R00030QZ", "R00020QZ", "R00032QZ", "R00006QZ", "R00007QZ"})
        exec(rok, QStringLiteral("delete from ") + QString::fromLatin1(t));
}

// The document of invoice i as the import makes it, through the editor's working set.
void fillWorkingSet(int i, int id, double netto, double vat, double zakup)
{
    LoadDokumentHeader(-1, true);
    LoadDokument(-1, true, false);
    const QDate date = QDate(bench::kRok, 3, 1).addDays(i % 31);
    db::Dataset& dok = DMDok->awcDok;
    dok.append();
    dok.fieldByName(QStringLiteral("ID")).setAsInt(id);
    dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(QStringLiteral("WH"));
    dok.fieldByName(QStringLiteral("NUMERLICZBA")).setAsInt(i);
    dok.fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("%1/%2").arg(i).arg(bench::kRok));
    dok.fieldByName(QStringLiteral("NUMERDOW")).setAsString(QStringLiteral("F/%1").arg(i));
    for (const char* f : {"DATAKS", "DATAOPERACJI", "DATAWPR", "DATADOWODU"})
        dok.fieldByName(QString::fromLatin1(f)).setAsDate(date);
    dok.fieldByName(QStringLiteral("KODOPER")).setAsString(QString::fromLatin1(bench::kLogin));
    dok.fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("N"));
    dok.fieldByName(QStringLiteral("MODYF")).setAsString(QStringLiteral("N"));
    dok.fieldByName(QStringLiteral("TYP_DOK")).setAsInt(0);
    dok.post();
    db::Dataset& zapis = DMDok->awcZapis;
    const struct
    {
        const char *wn, *ma;
        double kwota;
    } dekrety[] = {{"201-0001", "", netto + vat}, {"", "730", netto}, {"", "222-1", vat}, {"731", "330", zakup}};
    int k = 0;
    for (const auto& d : dekrety) {
        zapis.append();
        zapis.fieldByName(QStringLiteral("ID")).setAsInt(id * 4 + k++);
        zapis.fieldByName(QStringLiteral("IDDOK")).setAsInt(id);
        if (*d.wn) zapis.fieldByName(QStringLiteral("KONTOWN")).setAsString(QString::fromLatin1(d.wn));
        if (*d.ma) zapis.fieldByName(QStringLiteral("KONTOMA")).setAsString(QString::fromLatin1(d.ma));
        zapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(d.kwota);
        zapis.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        zapis.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
        zapis.fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("Sprzedaż towaru/usługi"));
        zapis.fieldByName(QStringLiteral("IDROZR")).setAsInt(0);
        zapis.fieldByName(QStringLiteral("TYPROZR")).setAsInt(0);
        zapis.post();
    }
}

// The values the save side writes: the invoices valued as the import values them.
QVector<std::array<double, 3>> g_wartosci;

void wycenFaktury()
{
    QString blad;
    auto mag = OpenMagazynWH(DataDir, 1, 1, blad, QStringLiteral("ssnBenchWHValues"));
    if (!mag) throw std::runtime_error(blad.toStdString());
    g_wartosci.resize(g_docs + 1);
    for (int i = 1; i <= g_docs; ++i) {
        dmeWH().LoadPozycje(mag.get(), i, 0);
        g_wartosci[i] = {dmeWH().Netto, dmeWH().VAT, dmeWH().WartoscZakupu};
    }
}

// The document save of the same headers and postings, working set filled in the time.
void BM_SaveWH(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        try {
            clearBooks();
            state.ResumeTiming();
            for (int i = 1; i <= g_docs; ++i) {
                fillWorkingSet(i, 1000000 + i, g_wartosci[i][0], g_wartosci[i][1], g_wartosci[i][2]);
                if (!SaveDokumentRozrach()) throw std::runtime_error("SaveDokumentRozrach refused a document");
            }
            state.PauseTiming();
            ClearDokumentWorkingSet();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            ClearDokumentWorkingSet();
        }
        state.ResumeTiming();
    }
}

// The whole import of the month: the walk that values the invoices and makes the rows, and the entering.
void BM_ImportWH(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        try {
            fillWarehouse(g_docs);
            clearBooks();
            TEksportWHPomiar e(QString::fromLatin1(bench::kLogin));
            e.Param.Ustawienia.RaportSave = false;
            e.Param.Ustawienia.RaportShow = false;
            e.SetSymbol(QStringLiteral("WH"));
            e.SetRejestr(901);
            for (int i = 1; i <= g_docs; ++i)
                e.Wybor.Zaznacz(kSiatkaFakturWH, KluczFakturyWH(1, i));
            state.ResumeTiming();
            e.Execute(3, 1, 0);
            state.PauseTiming();
            if (countOf(DM->dbFirmRok, "select count(*) from R00006QZ") != g_docs ||
                countOf(DM->dbFirmRok, "select count(*) from R00031QZ") != 2 * qint64(g_docs))
                throw std::runtime_error(e.Raport.PlainLines().join(u'\n').right(400).toStdString());
            state.counters["enter_s"] = e.Wprowadzanie;
            state.counters["docs"] = g_docs;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_docs = bench::envInt("ZO_BENCH_WH_DOCS", g_docs);
    const int rounds = bench::envInt("ZO_BENCH_ROUNDS", 3);
    std::printf("Warehouse invoices: %d of %d lines\n", g_docs, kLinie);
    try {
        Session session;
        RegisterEksportWH();
        g_session = &session;
        fillWarehouse(g_docs);
        wycenFaktury();
        RegisterInterleaved(rounds, {{"ImportWH", BM_ImportWH}, {"SaveWH", BM_SaveWH}});
        benchmark::Initialize(&argc, argv);
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        g_session = nullptr;
        const double cpu = reporter.roundRatio("ImportWH", "SaveWH", true);
        const double wall = reporter.roundRatio("ImportWH", "SaveWH", false);
        std::printf("\nMedians of %d interleaved rounds:\n", rounds);
        std::printf("  import (walk and entering): %8.0f ms CPU (%8.0f ms wall)\n", reporter.cpuMedian("ImportWH"),
                    reporter.median("ImportWH"));
        std::printf("  document save:              %8.0f ms CPU (%8.0f ms wall)\n", reporter.cpuMedian("SaveWH"),
                    reporter.median("SaveWH"));
        std::printf("Import / save, median of the rounds' ratios: %.2f CPU, %.2f wall  (target <= 2)\n", cpu, wall);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
