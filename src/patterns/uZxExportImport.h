// TZxExportImport: the export and import engine, served as IZxExportImport
// under INT_ZX_EXPORT_IMPORT (one object while anybody holds it). An exchange
// runs from Open to Close: one XML document holding the header row "EXPORT"
// and the datasets of every served kind, written by SaveToFile and replaced by
// LoadFile. The adapter groups and the export and import runs of outside
// modules are not served here: no module list registers any.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxEIVirtualDM.h"
#include "plugins/ZxAggregObject.h"

#include <array>
#include <memory>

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

class TZxExportImport : public TZxAggregObject, public IZxExportImport
{
public:
    TZxExportImport();
    ~TZxExportImport() override;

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

    // The style (0-3) of each report line, in step with GetReportLines.
    const QList<uint8_t>& reportStyles() const { return reportStyles_; }
    ZxPtr<TRxXMLVirtualDataSetAdapter> adapter() const;

    static constexpr int ExchangeVersion = 11;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    void checkVersion();

    std::unique_ptr<TZxImportExportDM> header_;
    std::array<ZxPtr<IZxExportImportData>, 111> data_;
    QStringList reportLines_;
    QList<uint8_t> reportStyles_;
    QString lastLine_;
    uint8_t exportState_ = 0;
    uint8_t importState_ = 0;
    bool userFlag_ = false;
};

void RegisterExportImportFactories();
void UnregisterExportImportFactories();
