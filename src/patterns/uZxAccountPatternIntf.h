// The interfaces the patterns engine serves through the plug-in framework:
// the pattern set, the account report, the export and import engine and its
// data objects. Callers fetch them from ZxAPI by their INT_ZX_ identifiers.
#pragma once

#include "plugins/untZxAPI.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

class QIODevice;
namespace db {
class Dataset;
class DataSource;
} // namespace db
class IRxXMLVirtualDataSetAdapter;

// A lookup the pattern editors call with the current text; the handler puts
// the chosen text (account, daybook, tags) into it. Empty: no lookup button.
using TZxPatternLookup = std::function<void(QString& text)>;

class IZxAccountPattern : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{53FDAE43-15F3-11D8-8AC5-0003473B5113}");

    virtual void Clear() = 0;
    virtual void GetFileName(QString& name) = 0;
    virtual void GetDataFileName(QString& name) = 0;
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
    // 0 header, 1 counters, 2 patterns, 3 positions, 4 VAT rows, 5 tax-book
    // rows, 6 lump-sum rows; nullptr for any other index.
    virtual db::Dataset* GetDataSet(uint8_t index) = 0;
    virtual void CopyPattern(uint8_t kind, IZxAccountPattern* source) = 0;
    virtual void CopyRecords(db::Dataset* dataSet, uint8_t kind) = 0;
    virtual bool CopyRecord(db::Dataset* dataSet, uint8_t kind) = 0;
    virtual void PasteRecords(bool post) = 0;
    virtual int NextID(const QString& fieldName, int step) = 0;
    virtual TZxPatternLookup GetOnGetAccount() = 0;
    virtual TZxPatternLookup GetOnGetTags() = 0;
    virtual TZxPatternLookup GetOnGetDaybook() = 0;
    virtual TZxPatternLookup GetOnCustom() = 0;
    virtual bool IsReady() = 0;
    // 0 loaded, 1 no such file, 2 the file could not be read.
    virtual uint8_t LoadFromFile(const QString& fileName, bool remember, bool showErrors) = 0;
    virtual int SaveToFile(const QString& fileName, bool remember) = 0;
    virtual void SetOnGetAccount(TZxPatternLookup handler) = 0;
    virtual void SetOnGetTags(TZxPatternLookup handler) = 0;
    virtual void SetOnGetDaybook(TZxPatternLookup handler) = 0;
    virtual void SetOnCustom(TZxPatternLookup handler) = 0;
};

class IZxAccountReport : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{FAED7A47-8451-46E9-B881-8373CF5EB037}");

    virtual void AddError(uint8_t group, int number, int code, const QVariantList& values) = 0;
    virtual int GetErrorCount(uint8_t group) = 0;
    virtual bool HasErrors() = 0;
    virtual void GetErrorValue(uint8_t group, int index, QVariant& value, int part) = 0;
    virtual void ClearErrors() = 0;
    virtual void AddWarning(uint8_t group, int number, int code, const QVariantList& values) = 0;
    virtual int GetWarningCount(uint8_t group) = 0;
    virtual bool HasWarnings() = 0;
    virtual void GetWarningValue(uint8_t group, int index, QVariant& value, int part) = 0;
    virtual void ClearWarnings() = 0;
};

class IZxExportImportData : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{85DEF6A9-0754-4EA3-A7E3-1C304F32857E}");

    virtual void OpenDataSets() = 0;
    virtual db::Dataset* GetDataSet(int index) = 0;
    virtual void Clear() = 0;
    virtual void WriteMetadata(int index) = 0;
    virtual void WriteAllMetadata() = 0;
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
    virtual int GetDataSetCount() = 0;
    virtual void AfterLoad() = 0;
};

class IZxExportImport : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{FE720E63-5B0A-4C3F-97C1-21404616D5B2}");

    virtual void AddReportLine(const QString& text, uint8_t style) = 0;
    virtual void GetData(uint8_t kind, ZxPtr<IZxExportImportData>& data) = 0;
    virtual db::DataSource* GetHeaderDataSource() = 0;
    virtual void GetXmlAdapter(ZxPtr<IRxXMLVirtualDataSetAdapter>& adapter) = 0;
    virtual bool LoadFile(const QString& fileName, QString& usedFileName) = 0;
    virtual bool SaveToFile(const QString& fileName, bool showFile, bool askFirst) = 0;
    virtual bool SaveToStream(QIODevice* stream) = 0;
    virtual QStringList& GetReportLines() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    virtual void GetKindName(uint8_t kind, QString& name) = 0;
    virtual void SetExportHeader(const QString& exporter) = 0;
    virtual uint8_t GetExportState() = 0;
    virtual uint8_t GetImportState() = 0;
    virtual void SetUserFlag(bool value) = 0;
    virtual bool GetUserFlag() = 0;
};
