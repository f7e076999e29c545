// TZxExportImport: the export and import engine, served as IZxExportImport
// (and IZxExportImportEngine) under INT_ZX_EXPORT_IMPORT, one object while
// anybody holds it. An exchange runs from Open to Close: one XML document
// holding the header row "EXPORT" and the datasets of every served kind,
// written by SaveToFile and replaced by LoadFile or LoadFromStream. Modules
// register adapter groups; the export and import runs drive a group's adapters
// over the exchange. No module list of this program registers a group, so the
// runs serve outside callers only.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxEIVirtualDM.h"
#include "patterns/uZxExportImportAdapters.h"
#include "plugins/ZxAggregObject.h"

#include <QDateTime>
#include <array>
#include <memory>
#include <vector>

class TZxExportImport;

class TZxExportImportData : public TZxAggregObject, public IZxExportImportData
{
public:
    TZxExportImportData(int kind, TZxExportImport& engine);
    ~TZxExportImportData() override;

    void OpenDataSets() override { dm_->OpenDataSets(); }
    db::Dataset* GetDataSet(int index) override { return dm_->GetDataSet(index); }
    void Clear() override;
    void WriteMetadata(int index) override;
    void WriteAllMetadata() override;
    void DisableControls() override { dm_->setControlsEnabled(false); }
    void EnableControls() override { dm_->setControlsEnabled(true); }
    int GetDataSetCount() override { return dm_->GetDataSetCount(); }
    void AfterLoad() override { dm_->AfterLoad(); }

    void closeAll() { dm_->closeDataSets(); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    int kind_;
    ZxPtr<TRxXMLVirtualDataSetAdapter> adapter_;
    std::unique_ptr<TZxEIVirtualDM> dm_;
};

class TZxExportImport : public TZxAggregObject, public IZxExportImportEngine
{
public:
    TZxExportImport();
    ~TZxExportImport() override;

    // Lets the outside module lists register their adapter groups.
    void Initialize() override;

    void AddReportLine(const QString& text, uint8_t style) override;
    void GetData(uint8_t kind, ZxPtr<IZxExportImportData>& data) override;
    db::DataSource* GetHeaderDataSource() override;
    void GetXmlAdapter(ZxPtr<IRxXMLVirtualDataSetAdapter>& adapter) override;
    bool LoadFile(const QString& fileName, QString& usedFileName) override;
    bool SaveToFile(const QString& fileName, bool showFile, bool askFirst) override;
    bool SaveToStream(QIODevice* stream) override;
    QStringList& GetReportLines() override { return reportLines_; }
    void Open() override;
    void Close() override;
    bool IsOpen() override { return header_ != nullptr; }
    void GetKindName(uint8_t kind, QString& name) override;
    void SetExportHeader(const QString& exporter) override;
    uint8_t GetExportState() override { return exportState_; }
    uint8_t GetImportState() override { return importState_; }
    void SetUserFlag(bool value) override { userFlag_ = value; }
    bool GetUserFlag() override { return userFlag_; }

    // Adapter groups.
    bool RegisterAdapterGroup(const QString& groupName, const QString& caption) override;
    bool RegisterAdapter(const QString& groupName, uint8_t kind, bool canImport, bool canExport,
                         TZxAdapterFactory factory) override;
    void ClearAdapterGroup(const QString& groupName) override;
    void UnregisterAdapterGroup(const QString& groupName) override { ClearAdapterGroup(groupName); }
    bool PrepareAdapters(const QString& groupName, bool forExport, bool forImport,
                         bool applyDefaults) override;
    void CreateAdapter(const QString& groupName, uint8_t kind, bool forExport, bool forImport,
                       bool applyDefaults, ZxPtr<IUnknown>& adapter) override;
    void GetAdapter(const QString& groupName, uint8_t kind, ZxPtr<IUnknown>& adapter) override;
    void ReleaseAdapter(const QString& groupName, uint8_t kind) override;
    void EndAdapterSession(const QString& groupName, bool closeParams) override;

    // Progress of a run.
    void SetProgressText(const QString& text) override;
    void SetProgressCanAbort(bool value) override;
    void ProgressStep(bool& stopped, const QString& text) override;
    void ProgressStepBis(bool& stopped) override;
    void StartProgressBis(int max, const QString& text, int mainMin, int bisMin) override;
    void FinishProgressBis() override;
    void FinishProgress() override;
    void SetQuietProgress(bool value) override { quiet_ = value; }
    bool GetQuietProgress() override { return quiet_; }
    void SetProgressBlockStopBis(bool value) override;

    // The runs.
    bool ExportSalesFile(const QString& groupName, bool askParams, const QString& exporter) override;
    bool ExportWithParams(const QString& groupName, IZxExportImportParams* params,
                          const QString& exporter) override;
    bool ExportSources(const QString& groupName, db::Dataset* warehouses, db::Dataset* bankAccounts,
                       const std::function<void(int warehouseId)>& onWarehouse,
                       const QString& exporter) override;
    bool ExportFinance(uint8_t viewMode, const QString& groupName, bool askParams, QString& fileName,
                       const QString& exporter) override;
    bool ImportFile(const QString& groupName, bool askParams, const QString& fileName,
                    bool applyDefaults) override;
    bool ImportKind(const QString& groupName, uint8_t kind, const QString& fileName,
                    bool showReport) override;
    bool ImportSalesFile(const QString& fileName) override;
    bool ImportWithValues(const QString& groupName, bool askParams, QIODevice* stream,
                          const QStringList& fieldNames, const QVariantList& values) override;
    // Replaces the document by the stream's; true when it holds a header row.
    bool LoadFromStream(QIODevice* stream, bool showProgress);

    void ShowReport(const QString& title) override;

    void SetCallerContext(const ZxPtr<IUnknown>& context, int value) override;
    void ClearCallerContext() override { SetCallerContext({}, 0); }
    void GetCallerContext(ZxPtr<IUnknown>& context) override { context = callerContext_; }
    int GetCallerValue() override { return callerValue_; }

    // The progress window of the open exchange (nullptr when closed).
    TZxEIProgress* progress() const { return progress_.get(); }

    // The style (0-3) of each report line, in step with GetReportLines.
    const QList<uint8_t>& reportStyles() const { return reportStyles_; }
    ZxPtr<TRxXMLVirtualDataSetAdapter> adapter() const;

    static constexpr int ExchangeVersion = 11;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    struct TZxAdapterRec
    {
        uint8_t kind = 0;
        bool canImport = false;
        bool canExport = false;
        TZxAdapterFactory factory;
        ZxPtr<IUnknown> instance;
    };
    struct TZxAdapterGroupRec
    {
        QString name; // upper-cased; empty once the group is cleared
        QString caption;
        std::vector<TZxAdapterRec> adapters;
    };
    class RunState;

    void checkVersion();
    // The group's index, -1 when unknown.
    int findGroup(const QString& groupName) const;
    TZxAdapterRec* findAdapter(int group, uint8_t kind);
    void releaseGroup(int group);
    void makeInstance(int group, size_t index);
    void applyDefaults(const ZxPtr<IUnknown>& adapter, bool forImport);
    db::Dataset* paramData() const;
    void loadParams(const QString& key);
    void saveParams(const QString& key);
    QVariant paramValue(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    // The confirmation of a parameter window; a window this program lacks confirms nothing.
    bool askView(const QUuid& iid, const ZxPtr<IUnknown>& data, int mode = -1);
    void writeRunHeader(const QString& exporter);
    void startRunProgress(const QString& text, int max);
    bool progressShown() const;
    // One step of the main bar; a stop press ends the run.
    void stepOrStop(const QString& text = {});
    void runExportKinds(int group);
    void runSourceKinds(int group, std::initializer_list<int> kinds, bool swallowAbort);
    void runWarehouse(int group, int id, const QString& name);
    // The data shared by warehouses, cash desks and bank accounts, each kind under its secondary text.
    void runCommonKinds(int group, const QList<std::pair<QString, int>>& kinds);
    void prepareImportAdapters(int group, int exceptKind);
    void runImportKinds(int group, bool withSteps);
    int runnableCount(int group, bool forExport);
    // After a successful save: the file opened, or the question or message of the run.
    void showExportedFile(db::Dataset* params, const QString& fileName, bool askFirst);
    // An export run's frame: state, stop lock, progress closed and report shown on every way out.
    bool exportRun(uint8_t state, const std::function<bool()>& body);

    std::unique_ptr<TZxImportExportDM> header_;
    std::array<ZxPtr<IZxExportImportData>, 111> data_;
    QStringList reportLines_;
    QList<uint8_t> reportStyles_;
    QString lastLine_;
    uint8_t exportState_ = 0;
    uint8_t importState_ = 0;
    bool userFlag_ = false;
    bool quiet_ = false;
    std::vector<TZxAdapterGroupRec> groups_;
    ZxPtr<IZxExportImportParams> params_;
    std::unique_ptr<TZxEIProgress> progress_;
    ZxPtr<IUnknown> callerContext_;
    int callerValue_ = 0;
    std::array<ZxPtr<IZxExpImpModules>, 4> modules_;
    // What the report heading names: the last import's file and times.
    bool reportExport_ = true;
    QString reportFile_;
    QDateTime reportStart_;
    QDateTime reportEnd_;
};

// Opens a file the program has just written for the user to look at.
void OpenWrittenFile(const QString& fileName);

void RegisterExportImportFactories();
void UnregisterExportImportFactories();
