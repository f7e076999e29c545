// The interfaces the patterns engine serves through the plug-in framework:
// the pattern set, the account report, the export and import engine and its
// data objects. Callers fetch them from ZxAPI by their INT_ZX_ identifiers.
#pragma once

#include "plugins/untZxAPI.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

// Declares only pure virtual contracts, so nothing here holds state or does work. A pattern set
// goes into an accounted document through SetPattern, the document hands out a data source that is
// walked with cursors, and errors and warnings collect in a report object. A separate contract
// takes file names and lookup handlers and starts a run without arguments. Text results mostly
// come back through reference parameters, and shared objects through ZxPtr references. The order
// of the virtual methods fixes the call table, so inserting or moving one means rebuilding each
// module that calls or implements the interface.
class QIODevice;
namespace db {
class Dataset;
class DataSource;
} // namespace db
class IRxXMLVirtualDataSetAdapter;

// A lookup the pattern editors call with the current text; the handler puts
// the chosen text (account, daybook, tags) into it. Empty: no lookup button.
using TZxPatternLookup = std::function<void(QString& text)>;

// Virtual inheritance gives a class that implements several of these interfaces one shared
// IUnknown. It also means a static_cast from IUnknown down to the interface does not compile.
class IZxAccountPattern : public virtual IUnknown
{
public:
    // A class implementing two of these interfaces inherits two members called IID, so there the
    // name must be qualified, as in IZxAccountPattern::IID.
    static constexpr QUuid IID = ZxGuid("{53FDAE43-15F3-11D8-8AC5-0003473B5113}");

    virtual void Clear() = 0;
    virtual void GetFileName(QString& name) = 0;
    virtual void GetDataFileName(QString& name) = 0;
    // Pair each call with EnableControls on every path, exceptions and early returns included;
    // nothing in this interface restores the controls by itself.
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
    // 0 header, 1 counters, 2 patterns, 3 positions, 4 VAT rows, 5 tax-book
    // rows, 6 lump-sum rows; nullptr for any other index.
    virtual db::Dataset* GetDataSet(uint8_t index) = 0;
    virtual void CopyPattern(uint8_t kind, IZxAccountPattern* source) = 0;
    virtual void CopyRecords(db::Dataset* dataSet, uint8_t kind) = 0;
    virtual bool CopyRecord(db::Dataset* dataSet, uint8_t kind) = 0;
    // Takes no source argument, so the rows have to come from what the object already holds, not
    // from the caller.
    virtual void PasteRecords(bool post) = 0;
    virtual int NextID(const QString& fieldName, int step) = 0;
    // The handler is returned by value: a copy fetched earlier does not follow a later
    // SetOnGetAccount. Test it before calling, because calling an empty std::function throws
    // std::bad_function_call.
    virtual TZxPatternLookup GetOnGetAccount() = 0;
    virtual TZxPatternLookup GetOnGetTags() = 0;
    virtual TZxPatternLookup GetOnGetDaybook() = 0;
    virtual TZxPatternLookup GetOnCustom() = 0;
    virtual bool IsReady() = 0;
    // 0 loaded, 1 no such file, 2 the file could not be read.
    virtual uint8_t LoadFromFile(const QString& fileName, bool remember, bool showErrors) = 0;
    // Returns an int, not the 0, 1, 2 codes of LoadFromFile. With those codes 0 is the success
    // case, so a plain truth test on a load is true when it failed.
    virtual int SaveToFile(const QString& fileName, bool remember) = 0;
    // The handler is taken by value and may outlive the caller's scope, so whatever its lambda
    // captures by reference must live at least as long as it stays set.
    virtual void SetOnGetAccount(TZxPatternLookup handler) = 0;
    virtual void SetOnGetTags(TZxPatternLookup handler) = 0;
    virtual void SetOnGetDaybook(TZxPatternLookup handler) = 0;
    virtual void SetOnCustom(TZxPatternLookup handler) = 0;
};

class IZxAccountReport : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{FAED7A47-8451-46E9-B881-8373CF5EB037}");

    // The group is one byte, so an int of 256 passed here arrives as 0 and lands in another group
    // without a runtime error.
    virtual void AddError(uint8_t group, int number, int code, const QVariantList& values) = 0;
    virtual int GetErrorCount(uint8_t group) = 0;
    virtual bool HasErrors() = 0;
    // Reads back one value at a time through the value parameter. The index is a separate argument
    // from the number given to AddError; both are plain ints, so the compiler will not notice one
    // used for the other.
    virtual void GetErrorValue(uint8_t group, int index, QVariant& value, int part) = 0;
    virtual void ClearErrors() = 0;
    virtual void AddWarning(uint8_t group, int number, int code, const QVariantList& values) = 0;
    virtual int GetWarningCount(uint8_t group) = 0;
    virtual bool HasWarnings() = 0;
    virtual void GetWarningValue(uint8_t group, int index, QVariant& value, int part) = 0;
    // Errors and warnings are cleared by separate calls, so emptying a report for a new run takes
    // both.
    virtual void ClearWarnings() = 0;
};

class IZxExportImportData : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{85DEF6A9-0754-4EA3-A7E3-1C304F32857E}");

    virtual void OpenDataSets() = 0;
    // The index is an int here, while IZxAccountPattern takes a byte: -1 stays -1 in this call but
    // becomes 255 in that one.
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
    // The name asked for and the name used are separate; read the second from usedFileName instead
    // of assuming they match.
    virtual bool LoadFile(const QString& fileName, QString& usedFileName) = 0;
    // Two adjacent bools: swapping showFile and askFirst still compiles, so check the order at
    // each call.
    virtual bool SaveToFile(const QString& fileName, bool showFile, bool askFirst) = 0;
    virtual bool SaveToStream(QIODevice* stream) = 0;
    // Returns a reference to the list itself, so edits through it change the engine's lines.
    // Storing the result in a plain QStringList makes a copy that misses lines added later.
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

// Offers three cursors: documents, items and VAT rates. The getters take no row argument, so their
// answers depend on where the matching cursor stands, and code that moves a cursor changes what
// its other users read.
class IZxAccountData : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{19580CBA-C4EC-44F9-98C3-AF3CF8258E36}");

    virtual db::Dataset* GetContactsDataSet() = 0;
    virtual db::Dataset* GetSettlementsDataSet() = 0;
    virtual db::Dataset* GetAllocationsDataSet() = 0;
    virtual void GetContactToken(const QString& token, int& code, QString& text) = 0;
    virtual int GetDocumentCount() = 0;
    virtual QDateTime GetDate(int dateSource) = 0;
    virtual int GetDocumentId() = 0;
    virtual bool Eof() = 0;
    virtual void First() = 0;
    virtual int GetContactId() = 0;
    virtual void GetContactShortName(QString& text) = 0;
    virtual void Next() = 0;
    virtual void GetDocumentNumber(QString& text) = 0;
    virtual void GetSourceNumber(QString& text) = 0;
    virtual void GetDocumentCode(QString& text) = 0;
    virtual void GetCurrency(QString& text) = 0;
    virtual uint8_t GetDocType() = 0;
    virtual bool IsFiscalized() = 0;
    virtual bool IsInDailyReport() = 0;
    // Amounts are binary doubles, in which 0.1 + 0.2 is not exactly 0.3; compare totals after
    // rounding or with a tolerance, not with ==.
    virtual double GetAmount(int amountType) = 0;
    virtual void GetTags(bool documentOnly, QString& text) = 0;
    virtual QDateTime GetModificationDate() = 0;
    virtual uint8_t GetSourceKind() = 0;
    virtual void GetItemCurrency(QString& text) = 0;
    virtual double GetLumpSumRate() = 0;
    virtual int GetItemCount() = 0;
    virtual bool ItemEof() = 0;
    virtual void FirstItem() = 0;
    virtual int GetItemContactId() = 0;
    virtual void GetItemContactShortName(QString& text) = 0;
    virtual int GetAgentId() = 0;
    virtual int FindSettlementId(int contactId, const QString& currency) = 0;
    virtual int GetPaymentWayId() = 0;
    virtual int GetPaymentMethodId() = 0;
    // The bool and the int convert into each other silently: GetItemAmount(3, 1, name) compiles as
    // inPln true with amount type 1.
    virtual double GetItemAmount(bool inPln, int amountType, const QString& amountName) = 0;
    virtual void GetItemDescription(QString& text) = 0;
    virtual uint8_t GetItemDocType() = 0;
    virtual void GetItemCode(QString& text) = 0;
    virtual void NextItem() = 0;
    virtual void GetToken(const QString& token, int& code, QString& text) = 0;
    virtual void GetArticleText(const QString& token, QString& text) = 0;
    virtual void LoadDictionaries() = 0;
    virtual bool SelectSource(uint8_t kind) = 0;
    virtual void ClearDictionaries() = 0;
    virtual int GetVatRateCount() = 0;
    virtual bool VatRateEof() = 0;
    // The rate cursor differs from the other two: this call returns a bool and NextVatRate an int,
    // where First, Next, FirstItem and NextItem return nothing.
    virtual bool FirstVatRate() = 0;
    virtual int GetVatRateId() = 0;
    virtual double GetVatRateAmount(uint8_t kind) = 0;
    virtual int NextVatRate() = 0;
    virtual double GetVatRateValue() = 0;
    virtual void SetReport(IZxAccountReport* report) = 0;
    virtual void SetLevel(uint8_t level) = 0;
    virtual uint8_t GetLevel() = 0;
    virtual void SetPostDifferences(bool value) = 0;
    virtual bool GetPostDifferences() = 0;
    virtual void GetTagToken(const QString& tag, int& code, QString& text) = 0;
};

// What callers invoke to show a posting run's report; empty clears it.
using TZxShowReportHandler = std::function<void()>;

class IZxAccountedDoc : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{03AAA423-20D4-11D8-8AC7-0003473B5113}");

    virtual void SetUserFlag1(bool value) = 0;
    virtual bool GetUserFlag1() = 0;
    virtual void SetUserFlag2(bool value) = 0;
    virtual bool GetUserFlag2() = 0;
    virtual db::Dataset* GetAccounts() = 0;
    virtual db::Dataset* GetKsiega() = 0;
    virtual db::Dataset* GetRyczalt() = 0;
    virtual void CloseDataSets() = 0;
    virtual void GetAccountData(ZxPtr<IZxAccountData>& data) = 0;
    virtual db::Dataset* GetContacts() = 0;
    virtual void DisableControls() = 0;
    // Receives only the document kind, so the pattern has to be put in place beforehand with
    // SetPattern.
    virtual bool MakeAccounting(uint8_t docKind) = 0;
    virtual db::Dataset* GetDocuments() = 0;
    virtual void EnableControls() = 0;
    virtual db::Dataset* GetHeader() = 0;
    virtual bool IsReady() = 0;
    virtual uint8_t LoadFromFile(const QString& fileName, bool showErrors) = 0;
    virtual void OpenDataSets() = 0;
    virtual void SetPattern(IZxAccountPattern* pattern) = 0;
    virtual bool DeleteDocument() = 0;
    virtual int SaveToFile(const QString& fileName) = 0;
    virtual db::Dataset* GetSettlements() = 0;
    virtual db::Dataset* GetPayments() = 0;
    virtual void ClearPattern() = 0;
    virtual db::Dataset* GetVatRegister() = 0;
    virtual db::Dataset* GetVatRegisterPos() = 0;
    virtual int GetFileVersion() = 0;
    virtual void GetOnShowReport(TZxShowReportHandler& handler) = 0;
    virtual void SetOnShowReport(TZxShowReportHandler handler) = 0;
    virtual void GetReport(ZxPtr<IZxAccountReport>& report) = 0;
    virtual void ShowReport() = 0;
    virtual void AddSelected(int number) = 0;
    virtual void RemoveSelected(int number) = 0;
    virtual bool IsSelected(int number) = 0;
    virtual void ClearSelected() = 0;
    virtual int GetSelectedCount() = 0;
    // Takes a position in the selection, whereas AddSelected, RemoveSelected and IsSelected take a
    // number. Read GetSelectedCount again after a removal, since an earlier count may be too high.
    virtual int GetSelected(int index) = 0;
    virtual db::Dataset* GetProcedury() = 0;
    virtual db::Dataset* GetGTU() = 0;
};

class IZxAccountMaker : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{1EE4FD60-5E39-11D8-8AD7-0003473B5113}");

    virtual void SetPatternsFile(const QString& value) = 0;
    virtual void SetSourceFile(const QString& value) = 0;
    virtual void SetOutputFile(const QString& value) = 0;
    virtual void SetShowDocs(bool value) = 0;
    virtual void GetPatternsFile(QString& value) = 0;
    virtual void GetSourceFile(QString& value) = 0;
    virtual void GetOutputFile(QString& value) = 0;
    virtual bool GetShowDocs() = 0;
    // Has no parameters, so files, handlers and the ShowDocs flag must be set before the call. It
    // returns an int while Run returns a bool, so the two results cannot be tested alike.
    virtual int Execute() = 0;
    virtual bool Run() = 0;
    virtual void GetOnGetTags(TZxPatternLookup& handler) = 0;
    virtual void SetOnGetTags(TZxPatternLookup handler) = 0;
    virtual void GetOnGetAccount(TZxPatternLookup& handler) = 0;
    virtual void GetOnGetDaybook(TZxPatternLookup& handler) = 0;
    virtual void GetOnGetCustom(TZxPatternLookup& handler) = 0;
    virtual void SetOnGetAccount(TZxPatternLookup handler) = 0;
    virtual void SetOnGetDaybook(TZxPatternLookup handler) = 0;
    virtual void SetOnGetCustom(TZxPatternLookup handler) = 0;
};
