// Speed of the posting run against a plain fill of the same datasets: sales
// invoices (default 10 000, five items each, one VAT rate, 50 contractors)
// posted by a pattern of three postings with a receivable and a VAT row into
// an accounted document, against the very rows that run produced appended
// straight to a fresh accounted-document data module. The source documents
// come from an in-memory source object made for this benchmark (no export
// file is read), so the figure is the posting engine's own.
// Target: the run at most 3x the plain fill.
//
//   POSTING_BENCH_INVOICES=10000 build/bench/posting_bench
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/sys/Dates.h"
#include "plugins/ZxAPI.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

// Each round holds one posting run and one plain fill, and the printed figures are medians over
// the rounds.
constexpr int kRounds = 3;
constexpr int kItems = 5;
constexpr int kContacts = 50;
int g_invoices = 10000;
// Slot 0 belongs to the posting run and slot 1 to the plain fill. Each round overwrites its slot,
// so the last round's peak is the one printed.
double g_peak[2] = {0, 0};
// Rows of all nesting levels, contacts included. Only capture() adds to it, and it works only
// while g_rows0 is empty, so later rounds do not count the rows again.
long g_rows = 0;

// An unset variable, text without a leading number, zero and a negative value all give the
// fallback, because atoi yields 0 for text it cannot read.
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

void startPeak()
{
    // Heap that the previous benchmark freed may still be resident. It goes back to the system
    // first, or it would count in the peak of the benchmark that starts now.
    malloc_trim(0);
    resetPeakRss();
}

// Sales invoices computed from their number: the same every run.
class BenchSource : public TZxAggregObject, public IZxAccountData
{
public:
    BenchSource()
    {
        contacts_.addField(QStringLiteral("ID"), db::FieldType::Integer);
        contacts_.addField(QStringLiteral("NAZWA_SKROCONA"), db::FieldType::String, 50);
        contacts_.addField(QStringLiteral("NIP"), db::FieldType::String, 20);
        contacts_.open();
        for (int i = 1; i <= kContacts; ++i) {
            contacts_.append();
            // The ids run from 2 to 51 and have to match GetContactId(), which gives 2 + doc_ %
            // 50: invoice 0 belongs to contact 2, invoice 49 to 51 and invoice 50 to 2 again.
            contacts_.fieldByName(QStringLiteral("ID")).setAsInt(i + 1);
            contacts_.fieldByName(QStringLiteral("NAZWA_SKROCONA"))
                .setAsString(QStringLiteral("Odbiorca %1").arg(i));
            contacts_.fieldByName(QStringLiteral("NIP")).setAsString(QStringLiteral("525-00-00-%1").arg(i));
            contacts_.post();
        }
        // The settlements table stays empty, in step with FindSettlementId(), which answers -1 to
        // any question.
        settlements_.addField(QStringLiteral("ID"), db::FieldType::Integer);
        settlements_.open();
    }

    db::Dataset* GetContactsDataSet() override { return &contacts_; }
    db::Dataset* GetSettlementsDataSet() override { return &settlements_; }
    db::Dataset* GetAllocationsDataSet() override { return nullptr; }
    // The token's name is not looked at: whichever one is asked for, the answer is the current
    // invoice's contact id as text, "2" for the first invoice.
    void GetContactToken(const QString&, int& code, QString& text) override
    {
        code = 0;
        text = QString::number(GetContactId());
    }
    int GetDocumentCount() override { return g_invoices; }
    QDateTime GetDate(int source) override
    {
        // The invoices go round the first 28 days of March 2024: number 27 falls on the 28th and
        // number 28 on the 1st again. Source 2 gives the day two weeks later, any other source the
        // day itself.
        const QDate day = QDate(2024, 3, 1).addDays(doc_ % 28);
        return QDateTime(source == 2 ? day.addDays(14) : day, QTime(0, 0));
    }
    int GetDocumentId() override { return doc_ + 1; }
    bool Eof() override { return doc_ >= g_invoices; }
    void First() override { doc_ = 0; }
    int GetContactId() override { return 2 + doc_ % kContacts; }
    void GetContactShortName(QString& text) override { text.clear(); }
    void Next() override { ++doc_; }
    void GetDocumentNumber(QString& text) override { text = QStringLiteral("FV %1/2024").arg(doc_ + 1); }
    void GetSourceNumber(QString& text) override { GetDocumentNumber(text); }
    void GetDocumentCode(QString& text) override { text = QStringLiteral("FV"); }
    void GetCurrency(QString& text) override { text = QStringLiteral("PLN"); }
    uint8_t GetDocType() override { return 1; }
    bool IsFiscalized() override { return false; }
    bool IsInDailyReport() override { return false; }
    // Sums the amount over the items of the current invoice, whatever item the cursor stands on.
    // For invoice 0, type 0 gives 10 + 20 + 30 + 40 + 50 = 150.00, type 1 gives 34.50 and type 2
    // gives 184.50.
    double GetAmount(int type) override
    {
        double sum = 0;
        for (int i = 0; i < kItems; ++i)
            sum += amount(i, type);
        return sum;
    }
    void GetTags(bool, QString& text) override { text.clear(); }
    QDateTime GetModificationDate() override { return QDateTime(QDate(2024, 4, 1), QTime(8, 0)); }
    uint8_t GetSourceKind() override { return 32; }
    void GetItemCurrency(QString& text) override { text = QStringLiteral("PLN"); }
    double GetLumpSumRate() override { return 0; }
    int GetItemCount() override { return kItems; }
    // At level 2 the item list counts as empty, so a walk over it ends before its first item. At
    // other levels it ends after kItems items.
    bool ItemEof() override { return item_ >= (level_ == 2 ? 0 : kItems); }
    void FirstItem() override { item_ = 0; }
    int GetItemContactId() override { return GetContactId(); }
    void GetItemContactShortName(QString& text) override { text.clear(); }
    int GetAgentId() override { return 0; }
    int FindSettlementId(int, const QString&) override { return -1; }
    int GetPaymentWayId() override { return -1; }
    int GetPaymentMethodId() override { return -1; }
    // The invoices are in PLN only, so an amount asked for in currency is 0.
    double GetItemAmount(bool inPln, int type, const QString&) override
    {
        return inPln ? amount(item_, type) : 0;
    }
    void GetItemDescription(QString& text) override { text.clear(); }
    uint8_t GetItemDocType() override { return 0; }
    void GetItemCode(QString& text) override { text.clear(); }
    void NextItem() override { ++item_; }
    void GetToken(const QString&, int& code, QString& text) override
    {
        code = 0;
        text.clear();
    }
    void GetArticleText(const QString&, QString& text) override { text.clear(); }
    void LoadDictionaries() override {}
    // Kind 32 is the one BM_PostingRun passes to MakeAccounting() and the one GetSourceKind()
    // returns; the three have to stay equal.
    bool SelectSource(uint8_t kind) override { return kind == 32; }
    void ClearDictionaries() override {}
    int GetVatRateCount() override { return 1; }
    // FirstVatRate() sets the cursor to 0 and a single NextVatRate() moves it to 1, which ends the
    // walk after the one rate.
    bool VatRateEof() override { return rate_ > 0; }
    bool FirstVatRate() override
    {
        rate_ = 0;
        return true;
    }
    int GetVatRateId() override { return 12; }
    // The single rate covers the whole invoice, so its amounts equal the invoice's own and its
    // kinds are the amount types of GetAmount().
    double GetVatRateAmount(uint8_t kind) override { return GetAmount(kind); }
    int NextVatRate() override { return ++rate_; }
    double GetVatRateValue() override { return 23; }
    void SetReport(IZxAccountReport*) override {}
    void SetLevel(uint8_t level) override { level_ = level; }
    uint8_t GetLevel() override { return level_; }
    void SetPostDifferences(bool) override {}
    bool GetPostDifferences() override { return false; }
    void GetTagToken(const QString&, int& code, QString& text) override
    {
        code = 0;
        text.clear();
    }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        // The cast gives the address of the IZxAccountData part, which differs from that of the
        // object because the class has two bases. Other interface ids are left to the base class.
        if (iid == IZxAccountData::IID) {
            *obj = static_cast<IZxAccountData*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }

private:
    // Net 10.00 .. 50.00 plus cents by the document, VAT at 23 %, gross.
    double amount(int item, int type) const
    {
        // The cents repeat every 97 invoices. Item 0 of invoice 98 has net 10.01, VAT 2.3023
        // rounded to 2.30, and gross 12.31. VAT is rounded per item, so the gross stays the exact
        // sum of what types 0 and 1 return. An unknown type gives 0.
        const double net = 10.0 * (item + 1) + (doc_ % 97) / 100.0;
        const double vat = double(RoundAmount(2, net * 0.23));
        return type == 0 ? net : type == 1 ? vat : type == 2 ? net + vat : 0;
    }

    db::MemTable contacts_, settlements_;
    // Zero-based cursors of the three walks. Next() moves only the invoice, so the item and rate
    // walks begin with their own First call.
    int doc_ = 0, item_ = 0, rate_ = 0;
    uint8_t level_ = 0;
};

// This reference keeps the source alive between runs. The factory registered in main hands out
// this same object, so its cursors are shared by all runs.
ZxPtr<BenchSource> g_source;
ZxPtr<TZxAccountPattern> g_pattern;

// Appends one row to the pattern's dataset of the given kind and posts it. The fields not listed
// keep what append() left in them.
void addRow(IZxAccountPattern& set, int kind, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    db::Dataset& ds = *set.GetDataSet(uint8_t(kind));
    ds.append();
    for (const auto& [name, value] : values)
        ds.fieldByName(QString::fromLatin1(name)).setValue(value);
    ds.post();
}

void buildPattern()
{
    g_pattern = ZxPtr<TZxAccountPattern>(new TZxAccountPattern);
    addRow(*g_pattern, 2,
           {{"DOC_TYPE", 1},
            {"DAYBOOK_SYMBOL", QStringLiteral("SP")},
            {"ACCOUNT_DATE_SOURCE", 1},
            {"OPERATION_DATE_SOURCE", 1},
            {"DESCRIPTION", QStringLiteral("Sprzedaż")}});
    // The debit takes amount type 2 and the two credits below types 0 and 1, which are gross, net
    // and VAT in BenchSource::amount(). The sides therefore balance: 184.50 against 150.00 + 34.50
    // for invoice 0.
    addRow(*g_pattern, 3,
           {{"ACCOUNT_WN", QStringLiteral("201-#o")},
            {"AMOUNT_TYPE", 2},
            {"OPERATION_DESC", QStringLiteral("%N")},
            {"GENERATE_SETTLEMENT", 1},
            {"SETTLE_OPERATION_DATE", 1},
            {"SETTLE_PAYMENT_DATE", 2}});
    addRow(*g_pattern, 3, {{"ACCOUNT_MA", QStringLiteral("730")}, {"AMOUNT_TYPE", 0}});
    addRow(*g_pattern, 3, {{"ACCOUNT_MA", QStringLiteral("221")}, {"AMOUNT_TYPE", 1}});
    addRow(*g_pattern, 4,
           {{"VAT_REGISTER_TYPE", QStringLiteral("N")},
            {"VAT_REGISTER", QStringLiteral("Sprzedaż")},
            {"VAT_DATE_SOURCE", 1},
            {"AMOUNT_TYPE", 50},
            {"FOR_AMOUNT", 2}});
}

// The rows the run produced, nested as in the file, for the plain fill.
struct Row
{
    // Index of the dataset in the data module. fill() uses it both to pick the dataset and to find
    // its field list.
    int dataset;
    // Values in the order of the dataset's fields(). fill() writes them back by position, so both
    // modules need the same field order.
    QVector<QVariant> values;
    std::vector<Row> children;
};
// Filled in the first posting run and only read afterwards. Empty means that no run has been
// captured yet, and then a plain fill would have nothing to write.
std::vector<Row> g_rows0;

// The result is in ascending index order, so capture() visits the details of each row in the same
// sequence.
std::vector<int> childrenOf(const TZxAccountedDocDm& dm, int master)
{
    std::vector<int> out;
    for (int i = 0; i < dm.count(); ++i)
        if (dm.desc(i).master == master) out.push_back(i);
    return out;
}

// Copies a dataset depth first. The details are read while the master stands on its row, so that
// each row takes only its own children; this relies on the detail datasets following the master's
// position.
void capture(TZxAccountedDocDm& dm, int index, std::vector<Row>& out)
{
    TZxVirtualDataset& ds = dm.dataset(index);
    const std::vector<int> children = childrenOf(dm, index);
    for (ds.first(); !ds.eof(); ds.next()) {
        Row row{index, {}, {}};
        for (db::Field* f : ds.fields())
            row.values.append(f->value());
        for (int child : children)
            capture(dm, child, row.children);
        out.push_back(std::move(row));
        ++g_rows;
    }
}

// Writes the tree back parent first: the row is posted before its children are appended, so the
// master stands on it when they come. The field lists are passed in ready-made to keep their
// collection out of the row loop.
void fill(TZxAccountedDocDm& dm, const std::vector<Row>& rows, const std::vector<QList<db::Field*>>& fields)
{
    for (const Row& row : rows) {
        TZxVirtualDataset& ds = dm.dataset(row.dataset);
        const QList<db::Field*>& f = fields[size_t(row.dataset)];
        ds.append();
        for (qsizetype i = 0; i < f.size(); ++i)
            f[i]->setValue(row.values[i]);
        ds.post();
        fill(dm, row.children, fields);
    }
}

void BM_PostingRun(benchmark::State& state)
{
    startPeak();
    for (auto _ : state) {
        ZxPtr<TZxAccountedDoc> doc(new TZxAccountedDoc);
        doc->SetPattern(g_pattern.get());
        if (!doc->MakeAccounting(32)) state.SkipWithError("run refused");
        // Copying the rows and releasing the document are kept off the clock. BM_PlainFill
        // releases its module off the clock too, so both times cover the building alone.
        state.PauseTiming();
        if (g_rows0.empty()) {
            TZxAccountedDocDm& dm = *doc->dataModule();
            capture(dm, TZxAccountedDocDm::Contact, g_rows0);
            capture(dm, TZxAccountedDocDm::Document, g_rows0);
        }
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = g_peak[0] = double(peakRssKb()) / 1024.0;
}

void BM_PlainFill(benchmark::State& state)
{
    startPeak();
    for (auto _ : state) {
        auto dm = std::make_unique<TZxAccountedDocDm>();
        // The header row is made here because the captured trees begin at the contacts and the
        // documents and do not contain it.
        dm->OpenDataSets();
        dm->EnsureHeader();
        // The field pointers belong to this iteration's module, so they are collected anew for
        // each one.
        std::vector<QList<db::Field*>> fields;
        for (int i = 0; i < dm->count(); ++i)
            fields.push_back(dm->dataset(i).fields());
        fill(*dm, g_rows0, fields);
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = g_peak[1] = double(peakRssKb()) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sys::pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    g_invoices = envInt("POSTING_BENCH_INVOICES", g_invoices);

    InitializeZxAPI();
    AddZxRegistration(RegisterAccountPatternFactories);
    g_source = ZxPtr<BenchSource>(new BenchSource);
    // The interface id is freed first, so that the bench's own source answers for it and not one
    // registered earlier.
    ZxAPI->UnregisterFactory(INT_ZX_ACCOUNT_DATA);
    ZxAPI->RegisterFactory(
        [](ZxPtr<IUnknown>& intf) { intf = ZxPtr<IUnknown>(static_cast<IZxAccountData*>(g_source.get())); },
        INT_ZX_ACCOUNT_DATA, false, false);
    buildPattern();

    // The run goes first in every round: the first one leaves the rows the fill writes.
    RegisterInterleaved(kRounds, {{"PostingRun", BM_PostingRun}, {"PlainFill", BM_PlainFill}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double run = reporter.median("PostingRun");
    const double plain = reporter.median("PlainFill");
    std::printf("\nMedians of %d interleaved rounds, %d invoices of %d items (%ld rows written):\n", kRounds,
                g_invoices, kItems, g_rows);
    std::printf("  posting run:  %8.0f ms\n", run);
    std::printf("  plain fill:   %8.0f ms\n", plain);
    // Without a median for the plain fill, as when a filter leaves it out, -1 is printed in place
    // of a division by zero.
    std::printf("Posting run / plain fill: %.2f  (target <= 3)\n", plain > 0 ? run / plain : -1.0);
    std::printf("Peak memory: run %.0f MB, plain fill %.0f MB\n", g_peak[0], g_peak[1]);

    // The globals are released by hand while the API is still up, not at the end of the process.
    // The factory goes before g_source because its lambda reads that pointer.
    g_rows0.clear();
    g_pattern.reset();
    ZxAPI->UnregisterFactory(INT_ZX_ACCOUNT_DATA);
    g_source.reset();
    UnregisterAccountPatternFactories();
    FinalizeZxAPI();
    benchmark::Shutdown();
    return 0;
}
