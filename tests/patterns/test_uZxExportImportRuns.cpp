// The export and import runs of the engine, driven by adapter groups of the
// tests' own: contractors exported to a file and imported back, the registry of
// groups and the lifetime of adapter instances, a stop pressed in the progress
// window, the caller context, and streams that are refused.
#include "patterns/uZxExportImport.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/FrmZxProgress.h"

#include <QApplication>
#include <QBitArray>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Turns a zero-terminated UTF-16 literal into a QString; without a length, fromUtf16 reads up to
// the terminator.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Asks the registry instead of the fixture, so that code without access to the fixture, such as
// static helpers, reaches the engine. While the fixture holds it, the registry serves that same
// instance.
ZxPtr<IZxExportImportEngine> servedEngine()
{
    return Supports<IZxExportImportEngine>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
}

// The parameter object of the suite's modules: one row of fields the runs read and write.
class TestParams : public TZxAggregObject, public IZxExportImportParams
{
public:
    // The fields are defined before the table is opened. No row is added here: tests that fill in
    // values append one first.
    TestParams()
    {
        data.addField(QStringLiteral("FILE_NAME"), db::FieldType::String, 250);
        data.addField(QStringLiteral("EXPORT_QZ_SHOW_FILE_AFTER_EXPORT"), db::FieldType::Logical);
        data.addField(QStringLiteral("IMPORT_CONTACTS"), db::FieldType::Integer);
        data.addField(QStringLiteral("EXPORT_DOK_MAGNUM"), db::FieldType::Integer);
        data.addField(QStringLiteral("EXPORT_BANK_STATEMENTS_BANK_ACCOUNT_ID"), db::FieldType::Integer);
        data.addField(QStringLiteral("EXPORT_QZ_SEL_CASHDESKS"), db::FieldType::String, 100);
        data.addField(QStringLiteral("EXPORT_QZ_SEL_CASHDESKNAMES"), db::FieldType::String, 100);
        data.addField(QStringLiteral("EXPORT_CASH_REPORTS_CASH_DESK"), db::FieldType::Integer);
        data.addField(QStringLiteral("EXPORT_QZ_AUTO_ACCOUNT"), db::FieldType::Logical);
        data.open();
    }
    // Points into this object, so it is valid no longer than the parameter object itself.
    db::Dataset* GetDataSet() override { return &data; }
    // Loading and saving just note their key, which lets a test check which key a run used and
    // that it loaded before it saved.
    void LoadParams(const QString& key) override { keys << QStringLiteral("load ") + key; }
    void SaveParams(const QString& key) override { keys << QStringLiteral("save ") + key; }

    db::MemTable data;
    QStringList keys;

protected:
    // Answers for its own interface and leaves the rest to the base class. The static_cast is
    // needed because the result travels as void*: with several bases, the address of the interface
    // part can differ from this.
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxExportImportParams::IID) {
            *obj = static_cast<IZxExportImportParams*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }
};

// An adapter of one kind for both directions; what it does is the test's.
class TestAdapter : public TZxAggregObject, public IZxExportAdapter, public IZxImportAdapter
{
public:
    // The log is kept by reference and belongs to the fixture, so no adapter may run after the
    // fixture is gone. An empty run is allowed and makes Execute succeed.
    TestAdapter(int kind, QStringList& log, std::function<bool()> run)
        : kind_(kind), log_(log), run_(std::move(run))
    {
        // Counted up here and down in the destructor, so alive is the number of instances the
        // engine or a test still holds.
        ++alive;
    }
    ~TestAdapter() override { --alive; }

    // Logs before running, so an adapter that throws or stops the run still shows up in the log.
    bool Execute() override
    {
        log_ << QStringLiteral("execute %1").arg(kind_);
        return run_ ? run_() : true;
    }
    void SetDefaults() override { log_ << QStringLiteral("defaults %1").arg(kind_); }
    void Prepare() override { log_ << QStringLiteral("prepare %1").arg(kind_); }
    QBitArray* GetSelection() override { return &selection; }

    QBitArray selection{3};
    // Shared by all instances; the fixture sets it to 0 before a test and checks it for 0
    // afterwards.
    static inline int alive = 0;

protected:
    // One object serves both directions: asked for either interface, it returns the matching part
    // of itself.
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxExportAdapter::IID) {
            *obj = static_cast<IZxExportAdapter*>(this);
            return true;
        }
        if (iid == IZxImportAdapter::IID) {
            *obj = static_cast<IZxImportAdapter*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }

private:
    int kind_;
    QStringList& log_;
    std::function<bool()> run_;
};

// Provides the engine, a registered parameter object and factories for logging adapters. The tests
// read the order of a run from log and find leaked instances through TestAdapter::alive.
class ExportImportRunsTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        InitializeZxAPI();
        AddZxRegistration(RegisterExportImportFactories);
        params = new TestParams;
        // The factory hands out the same params object on request, so what a run writes to its
        // parameters can be read back by the test.
        ZxAPI->RegisterFactory(
            [this](ZxPtr<IUnknown>& intf) { intf = static_cast<IZxExportImportParams*>(params.get()); },
            INT_ZX_EXPORT_IMPORT_PARAMS, false, false);
        engine = servedEngine();
        ASSERT_TRUE(engine);
        // Starts from zero whatever happened before, so an instance leaked by one test is not
        // blamed on the next.
        TestAdapter::alive = 0;
    }
    void TearDown() override
    {
        // The engine goes first, because it holds adapters that refer to the fixture's log.
        engine.reset();
        // The opener is set by a free function and may capture locals of the finished test, so it
        // must not stay behind.
        SetExportImportFileOpener({});
        ZxAPI->UnregisterFactory(INT_ZX_EXPORT_IMPORT_PARAMS);
        ZxAPI->UnregisterFactory(INT_ZX_EXPIMP_MODULES_INNE);
        UnregisterExportImportFactories();
        FinalizeZxAPI();
        // Checked after the registry is finalized, when neither the fixture nor a cached instance
        // has a reason to keep an adapter.
        EXPECT_EQ(TestAdapter::alive, 0) << "an adapter instance outlived the engine";
        zotest::GuiTest::TearDown();
    }

    // Returns a factory that makes a new adapter at each call, with its own copies of kind and
    // run. The cast picks one of the interface bases for the conversion to IUnknown.
    TZxAdapterFactory adapter(int kind, std::function<bool()> run = {})
    {
        return [this, kind, run](ZxPtr<IUnknown>& out) {
            out = static_cast<IZxExportAdapter*>(new TestAdapter(kind, log, run));
        };
    }

    // Writes two contractors into the open exchange, as a module's adapter does.
    static bool writeContractors()
    {
        // Static, so it can be given to adapter() as it stands, and it therefore fetches the
        // engine itself. The exchange must be open: on a closed one GetData leaves data empty, and
        // the next line would use a null pointer.
        const ZxPtr<IZxExportImportEngine> e = servedEngine();
        ZxPtr<IZxExportImportData> data;
        e->GetData(82, data);
        db::Dataset& contacts = *data->GetDataSet(0);
        for (int i = 1; i <= 2; ++i) {
            contacts.append();
            contacts.fieldByName(QStringLiteral("ID")).setAsInt(i);
            contacts.fieldByName(QStringLiteral("NAZWA_SKROCONA")).setAsString(S(u"Żuraw %1").arg(i));
            contacts.post();
        }
        data->WriteAllMetadata();
        // The exporting test looks for this line in the report window.
        e->AddReportLine(QStringLiteral("Wyeksportowano kontrahentów: 2"), 1);
        return true;
    }

    // The text of the run report the next modal report window shows; the window is closed.
    void expectReport(QString& text)
    {
        // Queued before the run that opens the window. The text is written through a reference, so
        // the caller's QString must live until that run returns. Closing the window lets the run
        // continue; a window without a text field gives an empty text.
        dialogs.answerDialog([&text](QDialog& window) {
            const auto* lines = window.findChild<QTextEdit*>();
            text = lines ? lines->toPlainText() : QString();
            window.reject();
        });
    }

    zotest::TempDir dir;
    ZxPtr<TestParams> params;
    ZxPtr<IZxExportImportEngine> engine;
    // Written by the adapters through a reference. As the last member it is destroyed before
    // engine, one more reason why TearDown releases the engine explicitly.
    QStringList log;
};

TEST_F(ExportImportRunsTest, ContractorsExportedByAGroupAreImportedBackWithTheCallersValues)
{
    // The states are noted from inside the adapter, since they are back at 0 by the time a run
    // returns.
    uint8_t exportState = 0;
    uint8_t importState = 0;
    QStringList imported;
    ASSERT_TRUE(engine->RegisterAdapterGroup(QStringLiteral("Kontakty"), QStringLiteral("Kontrahenci")));
    // The group is registered as "Kontakty" and then addressed as "kontakty" and "KONTAKTY", so
    // group names are matched without regard to case.
    ASSERT_TRUE(engine->RegisterAdapter(
        QStringLiteral("kontakty"), 82, true, true, adapter(82, [&] {
            const ZxPtr<IZxExportImportEngine> e = servedEngine();
            // The same adapter is used for both runs. A nonzero export state means that it has to
            // write; otherwise it collects the names it finds in the exchange.
            if (e->GetExportState() != 0) {
                exportState = e->GetExportState();
                return writeContractors();
            }
            importState = e->GetImportState();
            ZxPtr<IZxExportImportData> data;
            e->GetData(82, data);
            db::Dataset& contacts = *data->GetDataSet(0);
            for (contacts.first(); !contacts.eof(); contacts.next())
                imported << contacts.fieldByName(QStringLiteral("NAZWA_SKROCONA")).asString();
            return true;
        })));

    // The export of a caller that holds its own parameters.
    const QString file = dir.sub(QStringLiteral("kontrahenci.xml"));
    // An object apart from the registered params. The file must appear under the FILE_NAME given
    // here, which shows that the run used the caller's values.
    const ZxPtr<TestParams> callerParams(new TestParams);
    callerParams->data.append();
    callerParams->data.fieldByName(QStringLiteral("FILE_NAME")).setAsString(file);
    callerParams->data.post();
    engine->Open();
    dialogs.answer(mrNo); // "Czy chcesz obejrzeć plik eksportu?"
    QString report;
    expectReport(report);
    ASSERT_TRUE(
        engine->ExportWithParams(QStringLiteral("KONTAKTY"), callerParams.get(), QStringLiteral("ADMIN")));
    EXPECT_EQ(exportState, 3);
    EXPECT_EQ(engine->GetExportState(), 0);
    EXPECT_EQ(dialogs.messages().at(0).request.caption, QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(dialogs.messages().at(0).request.text,
              S(u"Dane zostały wyeksportowane poprawnie.\r\rCzy chcesz obejrzeć plik eksportu?"));
    EXPECT_TRUE(report.contains(QStringLiteral("Wyeksportowano kontrahentów: 2"))) << report.toStdString();
    // Once the report has been shown, its lines are gone and do not carry over into the next run.
    EXPECT_TRUE(engine->GetReportLines().isEmpty());
    engine->Close();

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("EKSPORTUJACY=\"ADMIN\" WERSJA=\"11\"><METADANE><ZOMU_ZX><POLE NAZWA=\"ID\""));
    // The contractors were written without nested rows, so the two matches are the contractors
    // themselves.
    EXPECT_EQ(bytes.count("<WIERSZ ID=\""), 2);

    // The export logged as well; clearing leaves just the calls of the import to compare.
    log.clear();
    // The buffer gets its bytes but is not opened here, and the import has to accept it like that.
    QBuffer stream;
    stream.setData(bytes);
    // Names and values are paired by position: IMPORT_CONTACTS receives 1. TestParams has no field
    // BRAK_POLA, so its 5 is passed over without failing the import.
    ASSERT_TRUE(engine->ImportWithValues(QStringLiteral("Kontakty"), false, &stream,
                                         {QStringLiteral("IMPORT_CONTACTS"), QStringLiteral("BRAK_POLA")},
                                         {1, 5}));
    EXPECT_EQ(imported, (QStringList{S(u"Żuraw 1"), S(u"Żuraw 2")}));
    EXPECT_EQ(importState, 1);
    EXPECT_EQ(engine->GetImportState(), 0);
    EXPECT_EQ(log, (QStringList{QStringLiteral("defaults 82"), QStringLiteral("prepare 82"),
                                QStringLiteral("execute 82")}));
    // Read from the registered parameter object. The test appended no row to it, so the run has to
    // provide one for the value.
    EXPECT_EQ(params->data.fieldByName(QStringLiteral("IMPORT_CONTACTS")).asInt(), 1);
    // The run ends the exchange and lets its adapters go.
    EXPECT_FALSE(engine->IsOpen());
    ZxPtr<IUnknown> instance;
    engine->GetAdapter(QStringLiteral("Kontakty"), 82, instance);
    EXPECT_FALSE(instance);
    EXPECT_EQ(TestAdapter::alive, 0);
}

// Follows a group through its life: what registration refuses, which adapters get an instance,
// when instances are freed, and what is left of the group after it is cleared.
TEST_F(ExportImportRunsTest, GroupsRefuseDuplicatesAndReleaseTheirAdapters)
{
    const QString abc = QStringLiteral("abc");
    EXPECT_TRUE(engine->RegisterAdapterGroup(abc, QStringLiteral("x")));
    EXPECT_FALSE(engine->RegisterAdapterGroup(QStringLiteral("ABC"), QStringLiteral("y")));
    EXPECT_FALSE(engine->RegisterAdapterGroup(QString(), QStringLiteral("z")));
    EXPECT_FALSE(engine->RegisterAdapter(QStringLiteral("nikt"), 82, true, true, adapter(82)));
    EXPECT_FALSE(engine->RegisterAdapter(abc, 82, true, true, {}));
    // The first flag stands for import and the second for export, so this adapter serves the
    // export and kind 89 below the import.
    EXPECT_TRUE(engine->RegisterAdapter(abc, 82, false, true, adapter(82)));
    // A kind can be registered once in a group; asking for the other direction does not make it a
    // different adapter.
    EXPECT_FALSE(engine->RegisterAdapter(abc, 82, true, false, adapter(82)));
    EXPECT_TRUE(engine->RegisterAdapter(abc, 89, true, false, adapter(89)));

    // Only the export side is made; defaults go into the parameter row.
    EXPECT_FALSE(engine->PrepareAdapters(QStringLiteral("nikt"), true, false, true));
    engine->Open();
    // Asks for the export side with defaults: 82 gets an instance, while 89, registered for
    // import, stays without one.
    EXPECT_TRUE(engine->PrepareAdapters(abc, true, false, true));
    ZxPtr<IUnknown> a82, a89;
    engine->GetAdapter(abc, 82, a82);
    engine->GetAdapter(abc, 89, a89);
    EXPECT_TRUE(a82);
    EXPECT_FALSE(a89);
    EXPECT_EQ(log, QStringList{QStringLiteral("defaults 82")});

    // CreateAdapter makes a new instance of a wanted side only, and drops the old one.
    engine->CreateAdapter(abc, 89, true, false, false, a89);
    EXPECT_FALSE(a89);
    // The new instance of kind 82 goes into a89 on purpose. As a82 still holds the old one, both
    // objects are alive and the comparison cannot be fooled by a reused address.
    engine->CreateAdapter(abc, 82, true, false, false, a89);
    EXPECT_TRUE(a89);
    EXPECT_NE(a89.get(), a82.get());
    // The test drops its own references before counting, so that alive shows what the engine
    // holds: the newer instance of 82 and not the replaced one.
    a82.reset();
    a89.reset();
    EXPECT_EQ(TestAdapter::alive, 1);
    // Asked for the import side, 89 now gets its instance, which makes two with the one of 82.
    // Releasing 82 brings the count back to one.
    engine->CreateAdapter(abc, 89, false, true, false, a89);
    a89.reset();
    EXPECT_EQ(TestAdapter::alive, 2);
    engine->ReleaseAdapter(abc, 82);
    EXPECT_EQ(TestAdapter::alive, 1);

    // A cleared group is gone: its adapters freed, its name free again.
    engine->ClearAdapterGroup(QStringLiteral("ABC"));
    EXPECT_EQ(TestAdapter::alive, 0);
    EXPECT_FALSE(engine->PrepareAdapters(abc, true, true, false));
    EXPECT_FALSE(engine->RegisterAdapter(abc, 23, true, true, adapter(23)));
    EXPECT_TRUE(engine->RegisterAdapterGroup(abc, QStringLiteral("x")));

    // Every run of a group nobody registered fails at once and leaves no state.
    QString fileName;
    QBuffer empty;
    // The group abc exists again but has no adapters, so ImportKind fails on the kind while the
    // other named runs fail on the unknown group "nikt". ImportSalesFile takes no group name at
    // all.
    const std::pair<const char*, std::function<bool()>> runs[] = {
        {"ExportSalesFile", [&] { return engine->ExportSalesFile(QStringLiteral("nikt"), false, {}); }},
        {"ExportWithParams",
         [&] { return engine->ExportWithParams(QStringLiteral("nikt"), params.get(), {}); }},
        {"ExportSources",
         [&] { return engine->ExportSources(QStringLiteral("nikt"), nullptr, nullptr, {}, {}); }},
        {"ExportFinance",
         [&] { return engine->ExportFinance(0, QStringLiteral("nikt"), false, fileName, {}); }},
        {"ImportFile", [&] { return engine->ImportFile(QStringLiteral("nikt"), false, {}, false); }},
        {"ImportKind", [&] { return engine->ImportKind(abc, 82, {}, false); }}, // known group, unknown kind
        {"ImportSalesFile", [&] { return engine->ImportSalesFile({}); }},
        {"ImportWithValues",
         [&] { return engine->ImportWithValues(QStringLiteral("nikt"), false, &empty, {}, {}); }},
    };
    for (const auto& [name, run] : runs) {
        EXPECT_FALSE(run()) << name;
        EXPECT_EQ(engine->GetExportState(), 0) << name;
        EXPECT_EQ(engine->GetImportState(), 0) << name;
    }
    // Opened before PrepareAdapters; the refused runs must not have closed the exchange.
    EXPECT_TRUE(engine->IsOpen());
}

TEST_F(ExportImportRunsTest, AStopPressedInTheProgressWindowEndsTheExportWithoutAFile)
{
    // Clicks the real button of the progress window while an adapter is executing. It returns
    // true, so the adapter counts as successful and the end of the run can come from the stop
    // alone. A missing window is recorded as a failure.
    const auto pressStop = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<TFrmZxProgress*>(w)) {
                window->btnPrzerwij->click();
                return true;
            }
        }
        ADD_FAILURE() << "no progress window";
        return true;
    };
    engine->RegisterAdapterGroup(QStringLiteral("g"), {});
    // The report line is added before the button is pressed, and the report shown for the stopped
    // run must still contain it.
    engine->RegisterAdapter(QStringLiteral("g"), 23, false, true, adapter(23, [&] {
                                servedEngine()->AddReportLine(QStringLiteral("Kody dokumentów"), 0);
                                return pressStop();
                            }));
    engine->RegisterAdapter(QStringLiteral("g"), 82, false, true, adapter(82, writeContractors));
    const QString file = dir.sub(QStringLiteral("przerwany.xml"));
    params->data.append();
    params->data.fieldByName(QStringLiteral("FILE_NAME")).setAsString(file);
    params->data.post();

    engine->Open();
    QString report;
    expectReport(report);
    EXPECT_FALSE(engine->ExportWithParams(QStringLiteral("g"), params.get(), QStringLiteral("ADMIN")));
    EXPECT_EQ(log, QStringList{QStringLiteral("execute 23")}); // 82 never ran
    // The adapter that writes contractors did not get its turn, and the stopped run leaves nothing
    // at the path given in FILE_NAME.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(engine->GetExportState(), 0);
    // A line added with 0 as its second argument appears in the report behind "- ".
    EXPECT_TRUE(report.contains(QStringLiteral("- Kody dokumentów"))) << report.toStdString();
    // The progress object is not reached through the engine interface here, so the pointer is cast
    // to the implementing class, as below.
    EXPECT_FALSE(static_cast<TZxExportImport*>(engine.get())->progress()->IsShown());

    // The wrappers: a secondary bar under the main one, nothing in quiet mode or when closed.
    TZxEIProgress& progress = *static_cast<TZxExportImport*>(engine.get())->progress();
    engine->StartProgressBis(5, QStringLiteral("Etap"), 0, 0);
    EXPECT_TRUE(progress.IsShown());
    // Preset to true, so the false that follows must have been written by the step itself.
    bool stopped = true;
    engine->ProgressStepBis(stopped);
    EXPECT_FALSE(stopped);
    // The secondary bar is finished first and then the main one; after both, the window must be
    // gone.
    engine->FinishProgressBis();
    engine->FinishProgress();
    EXPECT_FALSE(progress.IsShown());
    engine->SetQuietProgress(true);
    engine->StartProgressBis(5, QStringLiteral("Etap"), 0, 0);
    EXPECT_FALSE(progress.IsShown());
    engine->SetQuietProgress(false);
    engine->Close();
    // With the exchange closed the step leaves the variable as it was, so the preset true
    // survives. Compare the step above, which overwrites it.
    stopped = true;
    engine->ProgressStep(stopped, QStringLiteral("nic"));
    EXPECT_TRUE(stopped);
}

TEST_F(ExportImportRunsTest, ExportBySourcesRunsEachWarehouseAndBankAccountUnderItsOwnNumber)
{
    // Builds a source table with the ID and NAZWA columns and a row per pair. The run gets plain
    // pointers, so the returned objects must stay in scope until it is over.
    const auto table = [](std::initializer_list<std::pair<int, const char16_t*>> rows) {
        auto t = std::make_unique<db::MemTable>();
        t->addField(QStringLiteral("ID"), db::FieldType::Integer);
        t->addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
        t->open();
        for (const auto& [id, name] : rows) {
            t->append();
            t->fieldByName(QStringLiteral("ID")).setAsInt(id);
            t->fieldByName(QStringLiteral("NAZWA")).setAsString(S(name));
            t->post();
        }
        return t;
    };
    const auto warehouses = table({{1, u"Główny"}, {2, u"Hurtownia"}});
    const auto banks = table({{7, u"Bank"}});
    // Provides the row into which the run puts the number of the current warehouse or bank
    // account.
    params->data.append();
    params->data.post();
    // Reads the parameter at the moment an adapter executes, so the log shows for which source it
    // was called: "=2" is warehouse 2.
    const auto param = [this](const char* name) {
        return QStringLiteral("=%1").arg(params->data.fieldByName(QLatin1String(name)).asInt());
    };
    const QString g = QStringLiteral("g");
    engine->RegisterAdapterGroup(g, {});
    bool firstWarehouse = true;
    // A warehouse document kind that gives up on the first warehouse: only that warehouse's part ends.
    engine->RegisterAdapter(g, 4, false, true, adapter(4, [&]() -> bool {
                                // The number is logged before the throw. std::exchange returns the
                                // old flag and clears it, so the first call throws and the second,
                                // for warehouse 2, goes through.
                                log << param("EXPORT_DOK_MAGNUM");
                                if (std::exchange(firstWarehouse, false)) throw SilentAbort();
                                return true;
                            }));
    engine->RegisterAdapter(g, 19, false, true, adapter(19, [&] {
                                log << param("EXPORT_BANK_STATEMENTS_BANK_ACCOUNT_ID");
                                // The export by sources must succeed in spite of this result.
                                return false; // not looked at
                            }));
    engine->RegisterAdapter(g, 82, false, true, adapter(82));
    engine->RegisterAdapter(g, 30, true, false, adapter(30)); // import only, and has no instance anyway

    // Collects the ids passed to the callback: the two warehouses, including the one that gave up,
    // but not bank account 7.
    QList<int> told;
    engine->Open();
    // Prepared for export without defaults, which is why the log below has no "defaults" entries.
    engine->PrepareAdapters(g, true, false, false);
    ASSERT_TRUE(engine->ExportSources(
        g, warehouses.get(), banks.get(), [&](int id) { told << id; }, QStringLiteral("ADMIN")));
    EXPECT_EQ(told, (QList<int>{1, 2}));
    // Kind 4 runs once per warehouse, kind 19 once per bank account, and kind 82 once after the
    // sources.
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("execute 4"), QStringLiteral("=1"), QStringLiteral("execute 4"),
                           QStringLiteral("=2"), QStringLiteral("execute 19"), QStringLiteral("=7"),
                           QStringLiteral("execute 82")}));
    EXPECT_EQ(engine->GetExportState(), 0);

    // A run that asks for its parameter window, which this program does not have, stops there.
    log.clear();
    EXPECT_FALSE(engine->ExportSalesFile(g, true, QStringLiteral("ADMIN")));
    // The refused run must not reach the adapters, and the state checked next must be back at 0.
    EXPECT_FALSE(log.contains(QStringLiteral("execute 82")));
    EXPECT_EQ(engine->GetExportState(), 0);
}

TEST_F(ExportImportRunsTest, TheFinanceExportRunsEveryChosenCashDeskAndNamesItsFile)
{
    const QString file = dir.sub(QStringLiteral("qz.xml"));
    params->data.append();
    params->data.fieldByName(QStringLiteral("FILE_NAME")).setAsString(file);
    params->data.fieldByName(QStringLiteral("EXPORT_QZ_AUTO_ACCOUNT")).setAsBool(true);
    // A name with a blank is quoted, so ids and names pair up.
    params->data.fieldByName(QStringLiteral("EXPORT_QZ_SEL_CASHDESKS")).setAsString(QStringLiteral("3,4"));
    params->data.fieldByName(QStringLiteral("EXPORT_QZ_SEL_CASHDESKNAMES"))
        .setAsString(S(u"\"Kasa główna\",Druga"));
    params->data.post();
    const QString g = QStringLiteral("g");
    engine->RegisterAdapterGroup(g, {});
    // Logs the cash desk set in the parameters at the time of the call, so two desks must give two
    // entries with different numbers.
    engine->RegisterAdapter(
        g, 17, false, true, adapter(17, [this] {
            log << QStringLiteral("=%1").arg(
                params->data.fieldByName(QStringLiteral("EXPORT_CASH_REPORTS_CASH_DESK")).asInt());
            return true;
        }));

    QString fileName;
    dialogs.answer(mrOk);
    // The last string goes into the header, while fileName is filled by the run with the path
    // taken from FILE_NAME.
    ASSERT_TRUE(engine->ExportFinance(1, g, false, fileName, QStringLiteral("ADMIN")));
    // The defaults are set once for the run, and the adapter is then executed for desk 3 and again
    // for desk 4.
    EXPECT_EQ(log, (QStringList{QStringLiteral("defaults 17"), QStringLiteral("execute 17"),
                                QStringLiteral("=3"), QStringLiteral("execute 17"), QStringLiteral("=4")}));
    EXPECT_EQ(fileName, file);
    EXPECT_TRUE(QFile::exists(file));
    // The parameters are loaded before the run's work and saved after it, under the same key.
    EXPECT_EQ(params->keys,
              (QStringList{S(u"load \\root\\parametry_qz\\"), S(u"save \\root\\parametry_qz\\")}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              S(u"Eksport dokumentów do pliku \"") + file + S(u"\" został przeprowadzony poprawnie."));

    // Asked to show the file, the run hands the written file to the desktop instead.
    QStringList opened;
    // Replaces the opener so that nothing is launched on the desktop. The lambda writes to a local
    // list, and TearDown removes it again.
    SetExportImportFileOpener([&](const QString& path) { opened << path; });
    params->data.edit();
    params->data.fieldByName(QStringLiteral("EXPORT_QZ_SHOW_FILE_AFTER_EXPORT")).setAsBool(true);
    params->data.post();
    ASSERT_TRUE(engine->ExportFinance(1, g, false, fileName, QStringLiteral("ADMIN")));
    EXPECT_EQ(opened, QStringList{QFileInfo(file).absoluteFilePath()});
    // No answer was queued for the second run and the count stays at 1, so opening the file takes
    // the place of the success message.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// Pointer and number are set before the exchange is opened, must survive Open and Close, and go
// away when they are cleared explicitly.
TEST_F(ExportImportRunsTest, TheCallerContextOutlivesTheExchange)
{
    const ZxPtr<IUnknown> context(static_cast<IZxExportImportParams*>(new TestParams));
    engine->SetCallerContext(context, 7);
    engine->Open();
    engine->Close();
    ZxPtr<IUnknown> back;
    engine->GetCallerContext(back);
    EXPECT_EQ(back.get(), context.get());
    EXPECT_EQ(engine->GetCallerValue(), 7);
    engine->ClearCallerContext();
    // back still holds the context from the earlier call, so the empty result shows that the call
    // overwrites it.
    engine->GetCallerContext(back);
    EXPECT_FALSE(back);
    EXPECT_EQ(engine->GetCallerValue(), 0);
}

TEST_F(ExportImportRunsTest, StreamsWithADocumentTypeOrEntitiesAreRefused)
{
    // LoadFromStream is called on the implementing class here; the exchange and engine are the
    // same ones.
    auto* impl = static_cast<TZxExportImport*>(engine.get());
    engine->Open();
    engine->SetExportHeader(QStringLiteral("ADMIN"));
    ASSERT_TRUE(writeContractors());
    // writeContractors left a line in the report; removing it lets the export start with an empty
    // one.
    engine->GetReportLines().clear();
    // A well-formed stream goes through the same loading function first, so the refusals below are
    // due to the content and not to the way of loading.
    QBuffer good;
    good.open(QIODevice::ReadWrite);
    ASSERT_TRUE(engine->SaveToStream(&good));
    engine->Close();

    engine->Open();
    // Saving left the position at the end of the buffer; without going back, the load would find
    // no data.
    good.seek(0);
    ASSERT_TRUE(impl->LoadFromStream(&good, true));
    ZxPtr<IZxExportImportData> data;
    engine->GetData(82, data);
    data->OpenDataSets();
    EXPECT_EQ(data->GetDataSet(0)->recordCount(), 2);

    // One document names an external document type, the other declares an entity inside the file
    // and uses it in an attribute. Apart from that both have a header with the current version.
    const struct
    {
        const char* what;
        QByteArray xml;
    } hostile[] = {
        {"external DTD", "<?xml version=\"1.0\"?><!DOCTYPE ZOMU_ZX SYSTEM \"http://example.invalid/x.dtd\">"
                         "<ZOMU_ZX><EXPORT ID=\"1\" WERSJA=\"11\"/></ZOMU_ZX>"},
        {"entity", "<?xml version=\"1.0\"?><!DOCTYPE ZOMU_ZX [<!ENTITY e \"x\">]>"
                   "<ZOMU_ZX><EXPORT ID=\"1\" WERSJA=\"11\" EKSPORTUJACY=\"&e;\"/></ZOMU_ZX>"},
    };
    for (const auto& doc : hostile) {
        const QString path = dir.sub(QString::fromLatin1(doc.what) + QStringLiteral(".xml"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(doc.xml);
        // Closed explicitly, so the bytes are in the file before it is opened again for reading.
        out.close();
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Cleared for each document, so exactly one line can be expected from its load.
        engine->GetReportLines().clear();
        EXPECT_FALSE(impl->LoadFromStream(&in, false)) << doc.what;
        ASSERT_EQ(engine->GetReportLines().size(), 1) << doc.what;
        EXPECT_TRUE(engine->GetReportLines()[0].startsWith(S(u"Wystąpił błąd przy wczytywaniu danych. [")));
    }
    engine->Close();

    // An import of such a stream runs no adapter and reports the refusal.
    engine->RegisterAdapterGroup(QStringLiteral("g"), {});
    engine->RegisterAdapter(QStringLiteral("g"), 82, true, false, adapter(82));
    // The same document with an external type, this time given to a full import as a buffer. The
    // log must show no executed adapter and the report must mention the DTD.
    QBuffer dtd;
    dtd.setData(hostile[0].xml);
    QString report;
    expectReport(report);
    EXPECT_FALSE(engine->ImportWithValues(QStringLiteral("g"), false, &dtd, {}, {}));
    EXPECT_FALSE(log.contains(QStringLiteral("execute 82")));
    EXPECT_TRUE(report.contains(QStringLiteral("DTD"))) << report.toStdString();
}

// A module list that registers its group when the engine starts.
class TestModules : public TZxAggregObject, public IZxExpImpModules
{
public:
    explicit TestModules(std::function<void(IZxExportImportEngine*)> f) : f_(std::move(f)) {}
    // Passes on the pointer it is given. The registration happens while a new engine is being set
    // up, so the callback has to work with this pointer and not with the fixture's member, which
    // is not assigned yet.
    void RegisterModules(IZxExportImportEngine* engine) override { f_(engine); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxExpImpModules::IID) {
            *obj = static_cast<IZxExpImpModules*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }

private:
    std::function<void(IZxExportImportEngine*)> f_;
};

// A group that comes from a module list and not from the test itself goes through an import from a
// file, which shows the order in which its kinds are prepared and executed.
TEST_F(ExportImportRunsTest, AModuleListsGroupImportsAFileFromTheLastKindDown)
{
    // A new engine: the registry lets the cached one go, and the next request makes one that asks the lists.
    engine.reset();
    ZxAPI->ReleaseInstance(INT_ZX_EXPORT_IMPORT);
    // Registered before the next request for the engine, because the lists are asked when that
    // engine is made.
    ZxAPI->RegisterFactory(
        [this](ZxPtr<IUnknown>& intf) {
            intf = static_cast<IZxExpImpModules*>(new TestModules([this](IZxExportImportEngine* e) {
                e->RegisterAdapterGroup(QStringLiteral("Moduł"), QStringLiteral("Moduł testowy"));
                e->RegisterAdapter(QStringLiteral("Moduł"), 23, true, true, adapter(23));
                e->RegisterAdapter(QStringLiteral("Moduł"), 89, true, false, adapter(89, [] {
                                       servedEngine()->AddReportLine(QStringLiteral("Zaimportowano"), 2);
                                       return true;
                                   }));
            }));
        },
        INT_ZX_EXPIMP_MODULES_INNE, false, false);
    engine = servedEngine();

    // The file needed for the import is written with a header and no rows, since the adapters of
    // this test do not look at the data.
    engine->Open();
    engine->SetExportHeader(QStringLiteral("ADMIN"));
    const QString file = dir.sub(QStringLiteral("modul.xml"));
    ASSERT_TRUE(engine->SaveToFile(file, false, false));
    engine->Close();

    QString report;
    expectReport(report);
    // The group was registered with a capital letter, and the name is matched without regard to
    // case again.
    ASSERT_TRUE(engine->ImportFile(QStringLiteral("moduł"), false, file, false));
    // Preparation goes up through the kinds, 23 then 89, and execution comes down, 89 then 23.
    // Kind 89 is registered for import alone and takes part, as this is an import.
    EXPECT_EQ(log, (QStringList{QStringLiteral("prepare 23"), QStringLiteral("prepare 89"),
                                QStringLiteral("execute 89"), QStringLiteral("execute 23")}));
    EXPECT_EQ(params->keys, (QStringList{S(u"load \\root\\parametry\\"), S(u"save \\root\\parametry\\")}));
    EXPECT_TRUE(report.startsWith(QStringLiteral("Raport z importu"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Zaimportowano"))) << report.toStdString();
    EXPECT_FALSE(engine->IsOpen());
}

} // namespace
