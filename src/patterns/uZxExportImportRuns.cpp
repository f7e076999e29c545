// The export and import runs of the engine: each drives the adapters of one
// registered group over the open exchange, with the progress window, the
// parameter object and the parameter windows of the modules that registered
// the group. A stop press, an adapter that answers false or a parameter window
// not confirmed end a run quietly (SilentAbort inside, false to the caller);
// the run's state, progress and cursor are put back on every way out.
#include "patterns/uZxExportImport.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <QBitArray>
#include <QCoreApplication>
#include <QDate>

namespace {

// The sales export and the imports that load stored parameters share this key; ExportFinance uses
// the next one, so its choices are stored apart from theirs.
const QString kParamsKey = QStringLiteral("\\root\\parametry\\");
const QString kParamsQzKey = QStringLiteral("\\root\\parametry_qz\\");
const QString kExportReport = QStringLiteral("Raport z operacji eksportu danych");
const QString kImportReport = QStringLiteral("Raport z operacji importu danych");
// ImportSalesFile takes no group name and looks for exactly this one; while no such group is
// registered it returns false.
const QString kSalesGroup = QStringLiteral("Zomu Vanta Sprzedaż");

QString exportText()
{
    return QStringLiteral("Trwa eksport danych");
}

QString importText()
{
    return QStringLiteral("Trwa import danych");
}

QString quoted(const QString& text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\"");
}

// The documents of one warehouse, in the order their kinds are exported.
const std::initializer_list<int> kWarehouseKinds = {4,  6,  7,  8,  9,  10, 11, 12, 13,
                                                    32, 33, 35, 37, 38, 39, 40, 15, 16};

// A null, closed or empty data set, an unknown field and a NULL value all give an invalid
// QVariant. Callers convert it at once, so a missing parameter reads as "", 0 or false and no
// caller needs its own check.
QVariant valueOf(db::Dataset* params, const QString& name)
{
    if (!params || !params->isActive() || params->isEmpty()) return {};
    const db::Field* f = params->findField(name);
    return f && !f->isNull() ? f->value() : QVariant();
}

// A comma text as the parameter windows store their lists: items split at
// commas and blanks, a quoted item kept whole ("" for a quotation mark).
QStringList commaItems(const QString& text)
{
    // The text 1, "A, B" ,3 gives three items: 1, then A, B without its quotation marks, then 3.
    // An empty place between commas counts, so a,,b gives a, an empty item and b, while a comma at
    // the very end adds nothing. Callers compare list lengths, so these counts matter.
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i] <= u' ')
            ++i;
        // Reached when only blanks follow the last comma, as in "a, "; without it the list would
        // gain an empty item.
        if (i >= n) break;
        QString item;
        // Only a quotation mark at the start of an item opens a quoted one; later in a plain item
        // it is an ordinary character. If the closing mark is missing, the item runs to the end of
        // the text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // Two marks in a row stand for one and do not close the item: "a ""b""" gives
                    // a "b".
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // A blank ends a plain item just as a comma does, so a b gives two items. A name
            // holding blanks or commas has to be stored quoted to stay whole.
            while (i < n && text[i] > u' ' && text[i] != u',')
                item += text[i++];
        }
        items << item;
        while (i < n && text[i] <= u' ')
            ++i;
        // Exactly one comma is taken per item. This also moves the scan forward when the item was
        // empty, so the outer loop cannot stall on a comma.
        if (i < n && text[i] == u',') ++i;
    }
    return items;
}

bool isIntegerType(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::SmallInt ||
           type == db::FieldType::LargeInt;
}

// Runs its routine when the scope ends, whichever way.
class Finally
{
public:
    explicit Finally(std::function<void()> f) : f_(std::move(f)) {}
    ~Finally()
    {
        // A destructor is noexcept by default, so an exception leaving it would terminate the
        // program, and this one may run while another exception unwinds. A throw inside the
        // routine is dropped, and the steps after it in the routine are skipped.
        try {
            f_();
        } catch (...) {
        }
    }
    // A copy would run the routine a second time.
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    std::function<void()> f_;
};

} // namespace

// The export or import state for the length of a run.
class TZxExportImport::RunState
{
public:
    RunState(uint8_t& state, uint8_t value) : state_(state) { state_ = value; }
    // The state goes back to 0, not to the value it had before, so two runs on the same state
    // field must not nest: the inner one would clear the outer one's state.
    ~RunState() { state_ = 0; }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

private:
    uint8_t& state_;
};

// ---- the pieces of a run -----------------------------------------------------------------------

bool TZxExportImport::askView(const QUuid& iid, const ZxPtr<IUnknown>& data, int mode)
{
    // No API, no view behind the identifier and a window not confirmed all give false. The runs
    // turn that into SilentAbort, so a run asked to show its window does not go on without one.
    const ZxPtr<IZxView> view = ZxAPI ? Supports<IZxView>(ZxAPI->GetInterface(iid)) : ZxPtr<IZxView>();
    if (!view) return false;
    if (mode >= 0) {
        // The mode is optional on both sides: a negative mode is not passed on, and a view without
        // IZxExportModeView is shown as it is.
        if (const ZxPtr<IZxExportModeView> modeView = Supports<IZxExportModeView>(view))
            modeView->SetMode(uint8_t(mode));
    }
    return view->ShowViewModal(data) == 1;
}

void TZxExportImport::writeRunHeader(const QString& exporter)
{
    // Needs an open exchange, because header_ is used unchecked; the runs either call Open first
    // or return early when header_ is null. The header is set before the metadata is rebuilt,
    // since the build takes the header data set as its source.
    SetExportHeader(exporter);
    TRxXMLVirtualDataSetAdapter& adapter = header_->adapter();
    adapter.RemoveMetadata({});
    adapter.BuildMetadata(&header_->vdstHeader(), {});
}

void TZxExportImport::startRunProgress(const QString& text, int max)
{
    // A quiet run, a missing exchange or a missing progress object leaves the window unstarted,
    // and the run goes on without it. The max given here should match the number of stepOrStop
    // calls the run makes.
    if (quiet_ || !header_ || !progress_) return;
    progress_->SetCanAbort(true);
    progress_->SetText(text);
    progress_->Start(0, max);
}

void TZxExportImport::stepOrStop(const QString& text)
{
    // With no window shown there is nobody to press stop, so the step is skipped. Otherwise a
    // press becomes SilentAbort, which leaves the nested loops in one go and is turned into false
    // by the run's own catch.
    if (!progressShown()) return;
    if (!text.isEmpty()) progress_->SetText(text);
    if (progress_->Step()) throw SilentAbort();
}

void TZxExportImport::runExportKinds(int group)
{
    // Kinds run in rising order whatever order they were registered in, and a kind above 110 would
    // not be reached. Kinds without an adapter, without an instance or not meant for export are
    // passed over without a step.
    for (int kind = 1; kind <= 110; ++kind) {
        const TZxAdapterRec* a = findAdapter(group, uint8_t(kind));
        if (!a || !a->canExport || !a->instance) continue;
        const ZxPtr<IZxExportAdapter> adapter = Supports<IZxExportAdapter>(a->instance);
        if (!adapter) continue;
        SetProgressText(exportText() + QStringLiteral(" ") + QStringLiteral("(zliczanie ilości rekordów)"));
        // Here a false answer ends the whole run, and no file is written because the save comes
        // after this loop. runSourceKinds does not look at the answer.
        if (!adapter->Execute()) throw SilentAbort();
        stepOrStop();
        // The run occupies the calling thread, so pending events are handled between adapters to
        // let windows repaint and clicks arrive.
        QCoreApplication::processEvents();
    }
}

void TZxExportImport::runSourceKinds(int group, std::initializer_list<int> kinds, bool swallowAbort)
{
    // Kinds run in the order the caller lists them, not by number. Unlike runExportKinds, this
    // needs only an instance with the export interface: canExport is not consulted and a false
    // answer does not stop the rest.
    for (int kind : kinds) {
        const TZxAdapterRec* a = findAdapter(group, uint8_t(kind));
        if (!a || !a->instance) continue;
        const ZxPtr<IZxExportAdapter> adapter = Supports<IZxExportAdapter>(a->instance);
        if (!adapter) continue;
        if (!swallowAbort) {
            adapter->Execute();
        } else {
            // With swallowAbort a SilentAbort skips just the kind that raised it and the next kind
            // still runs; without it the whole run ends. Other exceptions pass through in both
            // cases.
            try {
                adapter->Execute();
            } catch (const SilentAbort&) {
            }
        }
        QCoreApplication::processEvents();
    }
}

void TZxExportImport::runWarehouse(int group, int id, const QString& name)
{
    SetProgressText(QStringLiteral("Eksport dokumentów magazynowych z") + QStringLiteral(" ") + quoted(name));
    // The adapters learn the warehouse from the parameter record, so this must be done before they
    // run. Every integer field with MAGNUM in its name, in any letter case, gets the ID: for
    // warehouse 7 they all become 7, while a text field of such a name is left alone.
    if (db::Dataset* params = paramData(); params && params->isActive() && !params->isEmpty()) {
        params->edit();
        for (db::Field* f : params->fields()) {
            if (isIntegerType(f->type()) && f->name().toUpper().contains(QStringLiteral("MAGNUM")))
                f->setValue(id);
        }
        params->post();
    }
    // Aborts are swallowed for warehouse documents, so one kind giving up does not cost the
    // remaining kinds or warehouses.
    runSourceKinds(group, kWarehouseKinds, true);
    // One step per warehouse, outside the swallowing call, so a stop press still ends the run,
    // though only after the warehouse's last kind.
    stepOrStop();
}

void TZxExportImport::prepareImportAdapters(int group, int exceptKind)
{
    // The list is indexed afresh on each pass instead of being held by iterator, so an adapter
    // that changes the registrations in Prepare does not leave a dangling iterator. The group
    // index must be valid; callers have checked it.
    for (size_t i = 0; i < groups_[size_t(group)].adapters.size(); ++i) {
        const TZxAdapterRec& a = groups_[size_t(group)].adapters[i];
        // Kinds are never negative, so an exceptKind of -1 leaves nobody out.
        if (!a.instance || a.kind == exceptKind) continue;
        if (const ZxPtr<IZxImportAdapter> adapter = Supports<IZxImportAdapter>(a.instance))
            adapter->Prepare();
    }
}

void TZxExportImport::runImportKinds(int group, bool withSteps)
{
    // Import goes down from 110, the reverse of runExportKinds. Kind 83 (contractor groups) thus
    // runs before 82 (contractors), 44 (article groups) before 43 (articles), and 34 after all of
    // these. Changing the direction changes what is already imported when an adapter runs.
    for (int kind = 110; kind >= 1; --kind) {
        const TZxAdapterRec* a = findAdapter(group, uint8_t(kind));
        if (!a || !a->canImport || !a->instance) continue;
        const ZxPtr<IZxImportAdapter> adapter = Supports<IZxImportAdapter>(a->instance);
        if (!adapter) continue;
        // Without steps there is no progress text and no check for a stop press; ImportSalesFile
        // runs this way, since it shows no window.
        if (withSteps) SetProgressText(importText());
        if (!adapter->Execute()) throw SilentAbort();
        if (withSteps) stepOrStop();
        QCoreApplication::processEvents();
    }
}

int TZxExportImport::runnableCount(int group, bool forExport)
{
    // Only adapters that have an instance count, so the runs ask after PrepareAdapters. The result
    // is the progress maximum, matching the one step taken per executed kind.
    int count = 0;
    for (const TZxAdapterRec& a : groups_[size_t(group)].adapters) {
        if (a.instance && (forExport ? a.canExport : a.canImport)) ++count;
    }
    return count;
}

void TZxExportImport::showExportedFile(db::Dataset* params, const QString& fileName, bool askFirst)
{
    // The file is shown only through the desktop's handler of a file URL.
    if (valueOf(params, QStringLiteral("EXPORT_QZ_SHOW_FILE_AFTER_EXPORT")).toBool()) {
        OpenWrittenFile(fileName);
    } else if (askFirst) {
        if (Tell(services::Finding::question(
                QStringLiteral("obejrzec-plik-eksportu"),
                QStringLiteral("Dane zostały wyeksportowane poprawnie.\r\rCzy chcesz obejrzeć plik "
                               "eksportu?"))) == services::Answer::Yes)
            OpenWrittenFile(fileName);
    } else {
        services::Finding done = services::Finding::info(
            QStringLiteral("eksport-zakonczony"),
            QStringLiteral("Eksport dokumentów do pliku") + QStringLiteral(" ") + quoted(fileName) +
                QStringLiteral(" ") + QStringLiteral("został przeprowadzony poprawnie."));
        done.caption = SInformacja();
        Tell(done);
    }
}

bool TZxExportImport::exportRun(uint8_t state, const std::function<bool()>& body)
{
    // Declared before the Finally object and so destroyed after it: the progress is finished and
    // the report shown while exportState_ still holds the run's value.
    const RunState running(exportState_, state);
    // Runs on success, on false and on any exception, so the report also appears after a stopped
    // export. Unlike the end routines of the imports, it neither closes the exchange nor releases
    // the group.
    const Finally end([this] {
        SetProgressBlockStopBis(false);
        FinishProgress();
        ShowReport(kExportReport);
    });
    try {
        return body();
    } catch (const SilentAbort&) {
        return false;
    }
}

// ---- export runs -------------------------------------------------------------------------------

bool TZxExportImport::ExportSalesFile(const QString& groupName, bool askParams, const QString& exporter)
{
    const int group = findGroup(groupName);
    if (group < 0) return false;
    return exportRun(1, [&] {
        Open();
        // Only a starting value: it is set before the stored parameters are loaded and the window
        // is shown, and the name is read back after both.
        setParam(QStringLiteral("FILE_NAME"), QStringLiteral("C:\\ExportQB.XML"));
        PrepareAdapters(groupName, true, false, true);
        loadParams(kParamsKey);
        startRunProgress(exportText(), runnableCount(group, true));
        SetProgressBlockStopBis(true);
        writeRunHeader(exporter);
        if (askParams && !askView(INT_ZX_EXPORT_VIEW, {})) throw SilentAbort();
        // Saved once the window is confirmed and before any adapter runs, so the user's choices
        // are kept even if the export is stopped later. A cancelled window saves nothing.
        saveParams(kParamsKey);
        runExportKinds(group);
        // Ends the progress before the messages of showExportedFile. The end routine of exportRun
        // calls it again, so FinishProgress has to bear being repeated.
        FinishProgress();
        const QString file = paramValue(QStringLiteral("FILE_NAME")).toString();
        if (!SaveToFile(file, false, false)) return false;
        showExportedFile(paramData(), file, false);
        return true;
    });
}

bool TZxExportImport::ExportWithParams(const QString& groupName, IZxExportImportParams* params,
                                       const QString& exporter)
{
    const int group = findGroup(groupName);
    // This run does not open the exchange itself; the caller must have done so.
    if (group < 0 || !header_) return false;
    return exportRun(3, [&] {
        // Adapter defaults are not applied, and no parameters are loaded or saved. The caller's
        // parameter object serves here only for the file name and the show-file choice.
        PrepareAdapters(groupName, true, false, false);
        startRunProgress(exportText(), runnableCount(group, true));
        SetProgressBlockStopBis(true);
        writeRunHeader(exporter);
        runExportKinds(group);
        FinishProgress();
        db::Dataset* data = params ? params->GetDataSet() : nullptr;
        const QString file = valueOf(data, QStringLiteral("FILE_NAME")).toString();
        if (!SaveToFile(file, false, false)) return false;
        showExportedFile(data, file, true);
        return true;
    });
}

bool TZxExportImport::ExportSources(const QString& groupName, db::Dataset* warehouses,
                                    db::Dataset* bankAccounts,
                                    const std::function<void(int warehouseId)>& onWarehouse,
                                    const QString& exporter)
{
    const int group = findGroup(groupName);
    // The exchange must already be open and the group's adapters must already have instances,
    // since neither Open nor PrepareAdapters is called here and kinds without an instance are
    // skipped. No file is saved either: the data stays in the exchange for the caller.
    if (group < 0 || !header_) return false;
    return exportRun(2, [&] {
        const int warehouseRows = warehouses && warehouses->isActive() ? warehouses->recordCount() : 0;
        const int bankRows = bankAccounts && bankAccounts->isActive() ? bankAccounts->recordCount() : 0;
        // One step per warehouse and per bank account, plus three: after the cash reports, after
        // kind 110 and after the common kinds. Two warehouses and one account give 2 + 1 + 3 = 6.
        startRunProgress(exportText(), warehouseRows + bankRows + 3);
        SetProgressBlockStopBis(true);
        writeRunHeader(exporter);
        if (warehouseRows > 0) {
            // Walks the caller's own data set and leaves it at its end.
            for (warehouses->first(); !warehouses->eof(); warehouses->next()) {
                const int id = int(warehouses->fieldByName(QStringLiteral("ID")).asInt());
                const QString name = warehouses->fieldByName(QStringLiteral("NAZWA")).asString();
                // Called before the warehouse's adapters, so whatever the caller sets up for the
                // warehouse is in place when they run.
                if (onWarehouse) onWarehouse(id);
                runWarehouse(group, id, name);
            }
        }
        SetProgressText(QStringLiteral("Eksport raportów kasowych"));
        runSourceKinds(group, {17, 18}, false);
        stepOrStop();
        if (bankRows > 0) {
            for (bankAccounts->first(); !bankAccounts->eof(); bankAccounts->next()) {
                SetProgressText(QStringLiteral("Eksport wyciągów bankowych z") + QStringLiteral(" ") +
                                quoted(bankAccounts->fieldByName(QStringLiteral("NAZWA")).asString()));
                // Kind 19 runs once per account, so the account has to be in the parameters first;
                // otherwise it would work with the previous one.
                setParam(QStringLiteral("EXPORT_BANK_STATEMENTS_BANK_ACCOUNT_ID"),
                         bankAccounts->fieldByName(QStringLiteral("ID")).asInt());
                runSourceKinds(group, {19}, false);
                stepOrStop();
            }
        }
        if (progress_) progress_->SetTextBis(QStringLiteral("Eksport dokumentów kompensat"));
        runSourceKinds(group, {110}, false);
        stepOrStop();
        runCommonKinds(group, {{QStringLiteral("Eksport dowodów wewnętrznych"), 31},
                               {QStringLiteral("Eksport spisów z natury"), 30},
                               {QStringLiteral("Eksport definicji kwot list płatniczych"), 72},
                               {QStringLiteral("Eksport list płatniczych"), 74},
                               {QStringLiteral("Eksport działów pracowniczych"), 104},
                               {QStringLiteral("Eksport artykułów"), 43},
                               {QStringLiteral("Eksport grup artykułów"), 44},
                               {QStringLiteral("Eksport kontrahentów"), 82},
                               {QStringLiteral("Eksport grup kontrahentów"), 83},
                               {QStringLiteral("Eksport rozrachunków"), 58},
                               {QStringLiteral("Eksport znaczników"), 92},
                               {QStringLiteral("Eksport dokumentów wydarzeń"), 20},
                               {QStringLiteral("Eksport miejsc użytkowania"), 25},
                               {QStringLiteral("Eksport rodzajów księgowych"), 26}});
        stepOrStop();
        return true;
    });
}

bool TZxExportImport::ExportFinance(uint8_t viewMode, const QString& groupName, bool askParams,
                                    QString& fileName, const QString& exporter)
{
    const int group = findGroup(groupName);
    if (group < 0) return false;
    return exportRun(2, [&] {
        Open();
        PrepareAdapters(groupName, true, false, true);
        loadParams(kParamsQzKey);
        SetProgressBlockStopBis(true);
        writeRunHeader(exporter);
        if (askParams && !askView(INT_ZX_EXPORT_QZ_VIEW, ZxPtr<IUnknown>(params_.get()), viewMode))
            throw SilentAbort();
        saveParams(kParamsQzKey);
        const auto list = [this](const char* name) {
            return commaItems(paramValue(QLatin1String(name)).toString());
        };
        // Read only after the window, where the selection can change. IDs and names are paired by
        // position: IDs 3,5 with names "Main, north",South give two of each, but without the
        // quotation marks the names would split into three and the warehouses would be skipped.
        const QStringList magIds = list("EXPORT_QZ_SEL_MAG"), magNames = list("EXPORT_QZ_SEL_MAGNAMES");
        const QStringList deskIds = list("EXPORT_QZ_SEL_CASHDESKS"),
                          deskNames = list("EXPORT_QZ_SEL_CASHDESKNAMES");
        const QStringList bankIds = list("EXPORT_QZ_SEL_BANKACCOUNTS"),
                          bankNames = list("EXPORT_QZ_SEL_BANKACCOUNTNAMES");
        // The extra three cover the steps after the payment lists, after kind 110 and after the
        // common kinds. Two warehouses, one cash desk and one account give 4 + 3 = 7. The bar ends
        // short when a part is skipped.
        startRunProgress(exportText(), int(magIds.size() + deskIds.size() + bankIds.size()) + 3);
        if (magIds.size() == magNames.size() && paramValue(QStringLiteral("EXPORT_QB_KSIEG")).toBool()) {
            for (qsizetype i = 0; i < magIds.size(); ++i)
                runWarehouse(group, magIds[i].toInt(), magNames[i]);
        }
        if (deskIds.size() == deskNames.size()) {
            for (qsizetype i = 0; i < deskIds.size(); ++i) {
                SetProgressText(QStringLiteral("Eksport raportów kasowych z") + QStringLiteral(" ") +
                                quoted(deskNames[i]));
                // Both fields are set before the pair of kinds 17 and 18 runs, so both work on the
                // same cash desk.
                setParam(QStringLiteral("EXPORT_CASH_REPORTS_CASH_DESK"), deskIds[i].toInt());
                setParam(QStringLiteral("EXPORT_CASH_DOCS_CASH_DESK"), deskIds[i].toInt());
                runSourceKinds(group, {17, 18}, false);
                stepOrStop();
            }
        }
        if (bankIds.size() == bankNames.size()) {
            for (qsizetype i = 0; i < bankIds.size(); ++i) {
                SetProgressText(QStringLiteral("Eksport wyciągów bankowych z") + QStringLiteral(" ") +
                                quoted(bankNames[i]));
                setParam(QStringLiteral("EXPORT_BANK_STATEMENTS_BANK_ACCOUNT_ID"), bankIds[i].toInt());
                runSourceKinds(group, {19}, false);
                stepOrStop();
            }
        }
        if (progress_) progress_->SetTextBis(QStringLiteral("Eksport definicji kwot eksportu"));
        runSourceKinds(group, {72}, false);
        // Either list type being 1 is enough; with neither, kind 74 and its step are left out.
        if (paramValue(QStringLiteral("EXPORT_YW_LISTY_ETAT")).toInt() == 1 ||
            paramValue(QStringLiteral("EXPORT_YW_LISTY_CYWIL")).toInt() == 1) {
            SetProgressText(QStringLiteral("Eksport list płatniczych"));
            runSourceKinds(group, {74}, false);
            stepOrStop();
        }
        SetProgressText(QStringLiteral("Eksport dokumentów komensat"));
        runSourceKinds(group, {110}, false);
        stepOrStop();
        runCommonKinds(group, {{QStringLiteral("Eksport artykułów"), 43},
                               {QStringLiteral("Eksport grup artykułów"), 44},
                               {QStringLiteral("Eksport kontrahentów"), 82},
                               {QStringLiteral("Eksport grup kontrahentów"), 83},
                               {QStringLiteral("Eksport działów"), 104},
                               {QStringLiteral("Eksport rozrachunków"), 58},
                               {QStringLiteral("Eksport znaczników"), 92},
                               {QStringLiteral("Eksport dokumentów wydarzeń"), 20},
                               {QStringLiteral("Eksport miejsc użytkowania"), 25},
                               {QStringLiteral("Eksport rodzajów księgowych"), 26}});
        stepOrStop();
        const QString file = paramValue(QStringLiteral("FILE_NAME")).toString();
        // The caller gets the name only when this parameter is set, otherwise an empty string. It
        // is assigned before the save, so it means a written file only together with a true
        // result; a run stopped earlier leaves the argument untouched.
        fileName = paramValue(QStringLiteral("EXPORT_QZ_AUTO_ACCOUNT")).toBool() ? file : QString();
        FinishProgress();
        if (!SaveToFile(file, false, false)) return false;
        showExportedFile(paramData(), file, false);
        return true;
    });
}

void TZxExportImport::runCommonKinds(int group, const QList<std::pair<QString, int>>& kinds)
{
    SetProgressText(QStringLiteral("Eksport danych wspólnych dla magazynów, kas i rachunków bankowych"));
    for (const auto& [text, kind] : kinds) {
        // No step is taken per kind: the callers make a single one after the whole list, which is
        // the last of the three they add to their maximum. A stop press is therefore noticed only
        // once the list is done.
        if (progress_) progress_->SetTextBis(text);
        runSourceKinds(group, {kind}, false);
    }
}

// ---- import runs -------------------------------------------------------------------------------

bool TZxExportImport::ImportFile(const QString& groupName, bool askParams, const QString& fileName,
                                 bool applyDefaults)
{
    const int group = findGroup(groupName);
    if (group < 0) return false;
    const QDateTime start = QDateTime::currentDateTime();
    const RunState running(importState_, 1);
    // Cleans up in this order on every way out: the window goes, the exchange closes, then the
    // group is released. importState_ is still set meanwhile, as its guard was declared first.
    const Finally end([this, group] {
        FinishProgress();
        Close();
        releaseGroup(group);
    });
    try {
        Open();
        PrepareAdapters(groupName, false, true, applyDefaults);
        loadParams(kParamsKey);
        QString used;
        // The adapters are prepared only after this, because they read from the loaded exchange.
        // The name in used, not the argument, goes into the report, since a blank argument lets
        // the user choose the file.
        LoadFile(fileName, used);
        startRunProgress(importText(), runnableCount(group, false));
        prepareImportAdapters(group, -1);
        if (askParams && !askView(INT_ZX_IMPORT_VIEW, {})) throw SilentAbort();
        saveParams(kParamsKey);
        {
            // The block ends the wait cursor and the progress before the report is shown.
            const services::WaitCursor hourglass;
            // An exchange with an empty header runs no adapter, yet the report is shown and the
            // result is true.
            if (!header_->vdstHeader().isEmpty()) runImportKinds(group, true);
            FinishProgress();
        }
        // ShowReport takes just a title, so the direction, file and times have to be in these
        // fields before the call.
        reportExport_ = false;
        reportFile_ = used;
        reportStart_ = start;
        reportEnd_ = QDateTime::currentDateTime();
        ShowReport(kImportReport);
        return true;
    } catch (const SilentAbort&) {
        return false;
    }
}

bool TZxExportImport::ImportKind(const QString& groupName, uint8_t kind, const QString& fileName,
                                 bool showReport)
{
    const int group = findGroup(groupName);
    if (group < 0 || !findAdapter(group, kind)) return false;
    const QDateTime start = QDateTime::currentDateTime();
    const RunState running(importState_, 2);
    // Must be read before Open: an exchange the caller had open stays open afterwards, and only
    // one opened here is closed.
    const bool openedHere = !header_;
    const Finally end([this, group, openedHere] {
        FinishProgress();
        if (openedHere) Close();
        releaseGroup(group);
    });
    try {
        Open();
        PrepareAdapters(groupName, false, true, false);
        startRunProgress(importText(), runnableCount(group, false));
        prepareImportAdapters(group, kind);
        {
            const services::WaitCursor hourglass;
            runImportKinds(group, true);
            FinishProgress();
        }
        reportExport_ = false;
        // The file name serves only the report. Nothing is loaded in this run, so the data has to
        // be in the exchange already.
        reportFile_ = fileName;
        reportStart_ = start;
        reportEnd_ = QDateTime::currentDateTime();
        if (showReport) ShowReport(kImportReport);
        return true;
    } catch (const SilentAbort&) {
        return false;
    }
}

bool TZxExportImport::ImportSalesFile(const QString& fileName)
{
    const int group = findGroup(kSalesGroup);
    if (group < 0) return false;
    quiet_ = true;
    const RunState running(importState_, 1);
    // Quiet mode is lifted last, so closing the exchange and ending the session still happen
    // quietly.
    const Finally end([this] {
        Close();
        EndAdapterSession(kSalesGroup, true);
        quiet_ = false;
    });
    try {
        Open();
        PrepareAdapters(kSalesGroup, false, true, true);
        loadParams(kParamsKey);
        // These fixed values replace the loaded ones because no window asks the user. There is no
        // saveParams in this run, so the stored choices for the other imports are not overwritten
        // from here.
        if (db::Dataset* params = paramData(); params && params->isActive()) {
            const std::pair<const char*, QVariant> values[] = {
                {"IMPORT_FS", 2},
                {"IMPORT_FS_ORIG_DATE", true},
                {"IMPORT_FS_DATE", QDate::currentDate()},
                {"IMPORT_ARTICLES", 0},
                {"IMPORT_ARTICLE_GROUPS", 0},
                {"IMPORT_CONTACTS", 1},
                {"IMPORT_CONTACT_GROUPS", 1},
                {"IMPORT_PAYMENT_METHODS", 0},
                {"IMPORT_FS_VAT_RATES", 0},
                {"IMPORT_FS_SELL_PRICES_ZD", 1},
                {"IMPORT_FS_DISCOUNTS_ZD", 1},
                {"IMPORT_FS_PAYMENT_ACTION_ZD", 1},
                {"IMPORT_FS_PAYMENT_METHOD_ZD", 0},
                {"IMPORT_FS_SELL_PRICES_ZO", 1},
                {"IMPORT_FS_DISCOUNTS_ZO", 1},
                {"IMPORT_FS_PAYMENT_ACTION_ZO", 1},
                {"IMPORT_FS_PAYMENT_METHOD_ZO", 0},
                {"IMPORT_FS_DOC_TYPE", 0},
            };
            params->edit();
            for (const auto& [name, value] : values) {
                // A group whose parameters lack one of these fields is still served; the missing
                // name is skipped.
                if (db::Field* f = params->findField(QLatin1String(name))) f->setValue(value);
            }
            params->post();
        }
        QString used;
        LoadFile(fileName, used);
        prepareImportAdapters(group, -1);
        const services::WaitCursor hourglass;
        if (const TZxAdapterRec* orders = findAdapter(group, 34); orders && orders->instance) {
            if (const ZxPtr<IZxImportAdapter> adapter = Supports<IZxImportAdapter>(orders->instance)) {
                // With no window to pick rows, all are marked. fill without a size keeps the
                // array's length, so this has to come after the adapters were prepared, when the
                // selection can have its rows.
                if (QBitArray* selection = adapter->GetSelection()) selection->fill(true);
            }
        }
        if (!header_->vdstHeader().isEmpty()) runImportKinds(group, false);
        return true;
    } catch (const SilentAbort&) {
        return false;
    }
}

bool TZxExportImport::ImportWithValues(const QString& groupName, bool askParams, QIODevice* stream,
                                       const QStringList& fieldNames, const QVariantList& values)
{
    const int group = findGroup(groupName);
    if (group < 0) return false;
    const RunState running(importState_, 1);
    const Finally end([this, group] {
        FinishProgress();
        Close();
        releaseGroup(group);
    });
    try {
        Open();
        PrepareAdapters(groupName, false, true, true);
        // A stream that could not be read (or holds no header) is not imported:
        // the report says why.
        if (!LoadFromStream(stream, true)) {
            FinishProgress();
            ShowReport(kImportReport);
            return false;
        }
        startRunProgress(importText(), runnableCount(group, false));
        prepareImportAdapters(group, -1);
        // Written after the adapters' defaults, so the caller's values win, and before the window,
        // so it opens with them. Pairs go by position up to the shorter list: three names with two
        // values set the first two fields. Unknown names are skipped.
        if (db::Dataset* params = paramData(); params && params->isActive()) {
            params->edit();
            for (qsizetype i = 0; i < fieldNames.size() && i < values.size(); ++i) {
                if (db::Field* f = params->findField(fieldNames[i])) f->setValue(values[i]);
            }
            params->post();
        }
        if (askParams && !askView(INT_ZX_IMPORT_VIEW, {})) throw SilentAbort();
        {
            const services::WaitCursor hourglass;
            runImportKinds(group, true);
            FinishProgress();
        }
        ShowReport(kImportReport);
        return true;
    } catch (const SilentAbort&) {
        return false;
    }
}
