// What the export and import engine offers the modules that register adapter
// groups with it, and what it asks of them: the adapters a group's factories
// make, the parameter object of a run, the module lists that register groups,
// and the parameter windows. Nothing in this program serves the outside ones;
// the engine asks ZxAPI for them and goes without when nothing answers.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"

#include <QVariantList>
#include <functional>
#include <memory>

class QBitArray;

// Served only by outside packages; identifier of our own.
inline constexpr QUuid INT_ZX_EXPORT_QZ_VIEW = ZxGuid("{7A3E51C2-94B0-4F6D-8E21-3C5D0A9B6F47}");

// The parameters of a run, kept by the outside parameter object under a storage key.
class IZxExportImportParams : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{4C9B2E17-6A3D-4F80-B5C1-9E7D20A6F3B8}");

    virtual db::Dataset* GetDataSet() = 0;
    virtual void LoadParams(const QString& storageKey) = 0;
    virtual void SaveParams(const QString& storageKey) = 0;
};

// An adapter that writes one data-set kind into the open exchange.
class IZxExportAdapter : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{B2F04A6E-1D57-4C93-A8E6-5F1C7D3B9024}");

    virtual bool Execute() = 0;
    // Writes its defaults into the parameter data set, which the engine has put in edit.
    virtual void SetDefaults() = 0;
};

// An adapter that reads one data-set kind out of the loaded exchange.
class IZxImportAdapter : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{E81C3D59-72A4-4B0E-9F36-A4D8B1C05E72}");

    virtual void Prepare() = 0;
    virtual void SetDefaults() = 0;
    // The rows chosen for import; the engine may mark them all.
    virtual QBitArray* GetSelection() = 0;
    virtual bool Execute() = 0;
};

// What an adapter group's factory makes: a new adapter instance into its argument.
using TZxAdapterFactory = std::function<void(ZxPtr<IUnknown>& adapter)>;

class IZxExportImportEngine;

// An outside module list: registers its groups and adapters with the engine.
class IZxExpImpModules : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{5D7A0C93-E2B8-4615-9A4F-07C3E8D1B6A5}");

    virtual void RegisterModules(IZxExportImportEngine* engine) = 0;
};

// The parameter windows of the runs; shown through their IZxView.
class IZxExportImportView : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{0F6B8D24-3C71-4E5A-B9D0-6A2E4F1C8B37}");
};

class IZxExportModeView : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{9E2C4A71-5B08-4D3F-A6E9-18F7C0B3D562}");

    virtual void SetMode(uint8_t viewMode) = 0;
};

// The adapter groups, the export and import runs, the progress of a run and the
// caller's context, beside the exchange itself.
class IZxExportImportEngine : public IZxExportImport
{
public:
    static constexpr QUuid IID = ZxGuid("{C3A85F02-7E16-4B9D-8D47-2B0E9F6A1C83}");

    virtual void ClearAdapterGroup(const QString& groupName) = 0;
    virtual bool PrepareAdapters(const QString& groupName, bool forExport, bool forImport,
                                 bool applyDefaults) = 0;
    virtual bool RegisterAdapterGroup(const QString& groupName, const QString& caption) = 0;
    virtual void EndAdapterSession(const QString& groupName, bool closeParams) = 0;
    virtual void UnregisterAdapterGroup(const QString& groupName) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    virtual void SetProgressCanAbort(bool value) = 0;
    virtual void ProgressStep(bool& stopped, const QString& text) = 0;
    virtual void ProgressStepBis(bool& stopped) = 0;
    virtual void StartProgressBis(int max, const QString& text, int mainMin, int bisMin) = 0;
    virtual void FinishProgressBis() = 0;
    virtual void FinishProgress() = 0;
    virtual void SetQuietProgress(bool value) = 0;
    virtual bool GetQuietProgress() = 0;
    virtual bool ExportSalesFile(const QString& groupName, bool askParams, const QString& exporter) = 0;
    virtual bool ExportWithParams(const QString& groupName, IZxExportImportParams* params,
                                  const QString& exporter) = 0;
    // onWarehouse is told each warehouse's ID before its documents are exported.
    virtual bool ExportSources(const QString& groupName, db::Dataset* warehouses, db::Dataset* bankAccounts,
                               const std::function<void(int warehouseId)>& onWarehouse,
                               const QString& exporter) = 0;
    virtual bool ExportFinance(uint8_t viewMode, const QString& groupName, bool askParams, QString& fileName,
                               const QString& exporter) = 0;
    virtual void CreateAdapter(const QString& groupName, uint8_t kind, bool forExport, bool forImport,
                               bool applyDefaults, ZxPtr<IUnknown>& adapter) = 0;
    virtual void ReleaseAdapter(const QString& groupName, uint8_t kind) = 0;
    virtual void GetAdapter(const QString& groupName, uint8_t kind, ZxPtr<IUnknown>& adapter) = 0;
    virtual bool ImportFile(const QString& groupName, bool askParams, const QString& fileName,
                            bool applyDefaults) = 0;
    virtual bool ImportKind(const QString& groupName, uint8_t kind, const QString& fileName,
                            bool showReport) = 0;
    virtual bool ImportSalesFile(const QString& fileName) = 0;
    virtual bool ImportWithValues(const QString& groupName, bool askParams, QIODevice* stream,
                                  const QStringList& fieldNames, const QVariantList& values) = 0;
    virtual bool RegisterAdapter(const QString& groupName, uint8_t kind, bool canImport, bool canExport,
                                 TZxAdapterFactory factory) = 0;
    virtual void ShowReport(const QString& title) = 0;
    virtual void SetCallerContext(const ZxPtr<IUnknown>& context, int value) = 0;
    virtual void ClearCallerContext() = 0;
    virtual void GetCallerContext(ZxPtr<IUnknown>& context) = 0;
    virtual int GetCallerValue() = 0;
    virtual void SetProgressBlockStopBis(bool value) = 0;
};

// The progress window of a run. The windows library hands one over the
// program's progress component (SetExportImportProgressMaker); without it the
// engine keeps a window-less one, so the runs go on headless.
class TZxEIProgress
{
public:
    virtual ~TZxEIProgress() = default;
    virtual void SetText(const QString& text) = 0;
    virtual void SetTextBis(const QString& text) = 0;
    virtual void SetCanAbort(bool value) = 0;
    virtual void SetBlockStopBis(bool value) = 0;
    virtual void Start(int min, int max) = 0;
    // Each step answers whether the user pressed the stop button.
    virtual bool Step() = 0;
    virtual void StartBis(int min, int max) = 0;
    virtual bool StepBis() = 0;
    virtual void FinishBis() = 0;
    virtual void Finish() = 0;
    virtual bool IsShown() const = 0;
};

using TZxEIProgressMaker = std::function<std::unique_ptr<TZxEIProgress>()>;
// Empty: the window-less progress.
void SetExportImportProgressMaker(TZxEIProgressMaker maker);

// How the engine shows the user a file it has just written; the desktop's
// handler of a file URL unless a test puts its own.
using TZxEIFileOpener = std::function<void(const QString& absolutePath)>;
void SetExportImportFileOpener(TZxEIFileOpener opener);

// How the engine asks for the exchange file to import when the caller names
// none: the window framework's open dialog; "" when the user cancelled. Without
// it a blank name is a cancelled choice.
using TZxEIFileChooser = std::function<QString()>;
void SetExportImportFileChooser(TZxEIFileChooser chooser);
