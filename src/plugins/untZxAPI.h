// The contract between the program and its plug-ins: the interfaces that views,
// data objects and trees exchange, the identifiers under which the registry
// serves them, the event names fired through IZxAggregate, the record in which
// edited data reports a validation error, and the global ZxAPI that holds the
// one registry. The implementations live elsewhere (ZxAPI, ZxAggregObject,
// ZxSortedTree here; the views in the window framework).
#pragma once

#include "plugins/ZxUnknown.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>

class QColor;
class QFont;
class QLibrary;
class QObject;
class QWidget;
namespace db {
class Dataset;
}

class IZxAggregate;

// ---- Identifiers of the served interfaces -----------------------------------

inline constexpr QUuid INT_ZX_SORTEDTREE = ZxGuid("{960C7E09-B61E-42D9-AF9F-4D3216B5CD7E}");
inline constexpr QUuid INT_ZX_SORTEDTREE_SMALL = ZxGuid("{C796D33C-9CD7-4B8E-A73C-F7247D65E342}");
inline constexpr QUuid INT_ZX_REPORT_VIEW = ZxGuid("{4B8742C9-1A6E-4ED4-A2A2-108DA5A8AE19}");
inline constexpr QUuid INT_ZX_REPORT_VIEW_DATA = ZxGuid("{0290C247-F684-4F6C-8827-59A9F5F7B837}");
inline constexpr QUuid INT_ZX_EXPORT_IMPORT = ZxGuid("{6924AD7A-370F-4D80-964C-A13FAA1FC491}");
inline constexpr QUuid INT_ZX_ORG_SCHEMA_EXPORT_IMPORT_NG = ZxGuid("{3AD262C7-0A9A-483D-A37F-98D460AC9D78}");
inline constexpr QUuid INT_ZX_ACCOUNT_PATTERN = ZxGuid("{E6880C4B-8288-4E2C-8E2D-6E46FA201226}");
inline constexpr QUuid INT_ZX_ACCOUNT_PATTERN_VIEW = ZxGuid("{64A726C9-EFD6-4E14-87B3-5FC15ADBC641}");
inline constexpr QUuid INT_ZX_PATTERN_VAT_VIEW = ZxGuid("{3A54D01A-46C5-4CAB-A8A9-728B25078571}");
inline constexpr QUuid INT_ZX_ACCOUNT_PATTERN_LIST_VIEW = ZxGuid("{6D9F0A32-18FD-4060-822A-6C73DF65AFD1}");
inline constexpr QUuid INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW =
    ZxGuid("{43A952CA-8BFA-47E1-8AE0-D79CFDE42B10}");
inline constexpr QUuid INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW =
    ZxGuid("{8C73FFE3-E971-4124-9AF6-290095EA2A6F}");
inline constexpr QUuid INT_ZX_ACCOUNTED_DOC_LIST_VIEW = ZxGuid("{C431DCA9-E259-41D2-B37D-3858AE9E6195}");
inline constexpr QUuid INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW = ZxGuid("{AD6957C8-4DA4-4F38-9630-FF8DB3BF4070}");
inline constexpr QUuid INT_ZX_ACCOUNTED_DOC = ZxGuid("{8C05F38F-761F-40C8-B106-673FB473EFEE}");
inline constexpr QUuid INT_ZX_ACCOUNT_DATA = ZxGuid("{EF13517D-267C-46FF-A5C8-1C789C389096}");
inline constexpr QUuid INT_ZX_ACCOUNT_REPORT = ZxGuid("{935BE10B-BF97-41C0-B22A-AE5E22B5CD59}");
inline constexpr QUuid INT_ZX_ACCOUNT_MAKER = ZxGuid("{36ABC553-2B50-4FAA-979F-06057E232106}");
// Listed with the pattern services, served by nobody.
inline constexpr QUuid INT_ZX_ACCOUNT_DOC_IMPORT = ZxGuid("{C8156BFE-70F7-436C-81C6-2197BF7876C4}");

// Asked for by the program but served only by the suite's outside packages, which
// this program never loads: every fetch answers nil. Identifiers of our own.
inline constexpr QUuid INT_ZX_AKT_USER = ZxGuid("{06691EFE-1716-4099-AF2C-8634169F6A26}");
inline constexpr QUuid INT_ZX_LOGIN = ZxGuid("{88177E78-40AD-415A-8A5B-427711CCE76B}");
inline constexpr QUuid INT_ZX_QO_FIRM_SETTINGS = ZxGuid("{5992F99C-7F0C-41B8-AF22-7B65CE3814D2}");
inline constexpr QUuid INT_ZX_EXPIMP_MODULES_IB = ZxGuid("{3009DF22-AEAD-46BA-8D18-7A808192146C}");
inline constexpr QUuid INT_ZX_EXPIMP_MODULES_MF = ZxGuid("{83E957A2-D83E-409B-9FD8-3C01ED272FDC}");
inline constexpr QUuid INT_ZX_EXPIMP_MODULES_INNE = ZxGuid("{467C9437-6E2E-43F3-81FE-9D49BF7E1426}");
inline constexpr QUuid INT_ZX_EXPIMP_MODULES_TC = ZxGuid("{50D80200-5692-42B7-A6C2-590FB9493E1C}");
inline constexpr QUuid INT_ZX_EXPORT_VIEW = ZxGuid("{144C0F21-AE93-48C6-928A-A7CC1DCEC8F2}");
inline constexpr QUuid INT_ZX_IMPORT_VIEW = ZxGuid("{8B79406A-BF85-431C-A194-403501D9D3C2}");
inline constexpr QUuid INT_ZX_EXPORT_IMPORT_PARAMS = ZxGuid("{CF5C07D1-5BB9-46D6-A01E-3F2841D3A210}");

// ---- Event names and the developer marker ----------------------------------

inline const QString EVENT_CLOSE_WINDOW = QStringLiteral("EVENT_CLOSE_WINDOW");
inline const QString EVENT_DOCKED_DATA_CHANGED = QStringLiteral("EVENT_DOCKED_DATA_CHANGED");
inline const QString EVENT_DATA_CHANGED = QStringLiteral("EVENT_DATA_CHANGED");
inline const QString EVENT_MASTER_DATA_CHECK = QStringLiteral("EVENT_MASTER_DATA_CHECK");

// A developer creates this file in the program's configuration folder to have failed
// interface fetches reported; it is looked for once, when the registry starts.
inline const QString ZxDebugMarkerFile = QStringLiteral("test.interface.nil");

// ---- Events --------------------------------------------------------------------

// A handler of a named event: the code of a method and the object it is bound to.
// Two handlers are the same when their code is the same; the object is not compared.
struct TZxEventHandler
{
    using Code = void (*)(void* self, const QString& eventName, bool& result, IZxAggregate* sender);
    Code code = nullptr;
    void* self = nullptr;

    // Binds obj->Method(eventName, result, sender).
    template <auto Method, class C> static TZxEventHandler bind(C* obj) { return {&thunk<Method, C>, obj}; }

    void operator()(const QString& eventName, bool& result, IZxAggregate* sender) const
    {
        code(self, eventName, result, sender);
    }

private:
    template <auto Method, class C>
    static void thunk(void* self, const QString& eventName, bool& result, IZxAggregate* sender)
    {
        (static_cast<C*>(self)->*Method)(eventName, result, sender);
    }
};

// Aggregation and named events of every framework object.
class IZxAggregate : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{37E829C4-BF27-11D6-A050-0003473B89E7}");

    virtual void Notify(int32_t a, int32_t b) = 0;
    // True when no handler of the event objected.
    virtual bool FireEvent(const QString& eventName) = 0;
    virtual void RegisterHandler(const QString& eventName, const TZxEventHandler& handler) = 0;
    virtual void UnregisterHandler(const QString& eventName, const TZxEventHandler& handler) = 0;
};

class IZxObjectInfo : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{85BDFE1D-5AC0-44AD-8BCB-8ACB348AA6D7}");

    // The interface the object was made for; the null ID for an object made outside the registry.
    virtual QUuid GetInterfaceID() = 0;
    virtual int GetRefCount() = 0;
    virtual void Initialize() = 0;
    virtual const std::type_info& GetObjectClass() = 0;
};

// ---- Sorted tree -----------------------------------------------------------------

// An ordered map from keys of up to 60 values to one pointer each (see ZxSortedTree.h).
class IZxSortedTree : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{5D5F2623-F2DD-4DC0-B942-079FFFAE92C2}");
    using Deleter = void (*)(void*);

    // dataSize > 0 hands Data to the tree: a block from std::malloc, freed with std::free.
    // False when a live element has the key; the caller then keeps its Data.
    virtual bool Add(const QVariantList& key, int dataSize, void* data) = 0;
    virtual int Count() = 0;
    virtual QVariant GetKeyPart(int index, int pos) = 0;
    virtual void* GetData(int index) = 0;
    virtual void Delete(const QVariantList& key) = 0;
    virtual void* Find(const QVariantList& key) = 0;
    virtual bool Exists(const QVariantList& key) = 0;
    virtual void Clear() = 0;
    virtual void Rebalance() = 0;
    virtual void SetCaseSensitive(bool value) = 0;
    virtual bool GetCaseSensitive() = 0;

    // Add with ownership given as a deleter (nullptr: the caller owns Data).
    virtual bool AddOwned(const QVariantList& key, void* data, Deleter deleter) = 0;
    // Add of an object the tree then owns; on refusal the caller's pointer keeps it.
    template <class T> bool AddObject(const QVariantList& key, std::unique_ptr<T>& data)
    {
        if (!AddOwned(key, data.get(), [](void* p) { delete static_cast<T*>(p); })) return false;
        data.release();
        return true;
    }
};

// ---- Views and data ---------------------------------------------------------------

// A record by which edited data describes one entry of its validation result.
struct TErrInfo
{
    bool IsError = false; // a required value is missing
    QString FieldName;    // the field to focus
    QString ShortText;    // the line listed for a missing required field
    QString Message;      // the text shown for any other failure
};

// A window shown for a data object.
class IZxView : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{6D7977A8-205E-11D6-8AB0-0003473B5113}");

    virtual void CloseView() = 0;
    virtual void Reserved() = 0;
    virtual ZxPtr<IUnknown> GetData() = 0;
    virtual QWidget* GetForm() = 0;
    virtual QObject* FindComponent(const QString& name) = 0;
    virtual ZxPtr<IUnknown> GetViewData() = 0;
    virtual void HideView() = 0;
    virtual bool IsVisible() = 0;
    virtual void Refresh() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual void SetControlsState(const QStringList& names, const QList<uint8_t>& states) = 0;
    virtual void SetMode(uint8_t mode) = 0;
    virtual void ShowView(const ZxPtr<IUnknown>& data) = 0;
    virtual int ShowViewModal(const ZxPtr<IUnknown>& data) = 0;
    virtual void RefreshData() = 0;
    virtual QString GetViewName() = 0;
    // key is a Qt::Key; the window sets it to 0 when it took the key.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift) = 0;
};

// Data objects: implemented only by the suite's outside packages; declared as far
// as the program's own callers use them.
class IZxData : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{70CEF65E-5E3B-4A1C-8AC9-AD18155287A4}");

    virtual db::Dataset* GetDataSet() = 0;
};

class IZxBrowseData : public IZxData
{
public:
    static constexpr QUuid IID = ZxGuid("{6D7977A9-205E-11D6-8AB0-0003473B5113}");

    virtual bool IsActive() = 0;
    virtual bool FieldExists(const QString& name) = 0;
    virtual QVariant GetFieldValue(const QString& name) = 0;
    virtual bool IsEmpty() = 0;
    virtual void RefreshData() = 0;
};

// An XML definition data object: whether it can be worked on now.
class IZxXmlDefinitionData : public IZxData
{
public:
    static constexpr QUuid IID = ZxGuid("{72907303-36B8-4A1A-B8D1-5380B9990C42}");

    virtual bool IsActive() = 0;
    virtual bool IsLocked() = 0;
};

// The logged-in user as the suite's packages serve it (INT_ZX_AKT_USER; never
// served in this program). Identifier of our own.
class IZxUser : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{2B7E5C41-8E0A-4F3D-9C6B-5A1D2E7F9034}");

    virtual int GetUserId() = 0;
};

// What a list window adds, edits and deletes records through; the list window's
// owner supplies it. Flag is passed through to the editor (the list windows pass
// True). Identifier of our own.
class IZxBrowseEditor : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{8F4A2D17-3C6E-4B59-A0E1-7D2C9B5E4F68}");

    // Whether the list may offer "Wybierz".
    virtual bool GetSelectionAllowed() = 0;
    // The new record's ID, Null when nothing was added.
    virtual QVariant Add() = 0;
    virtual void Edit(const QVariant& id, bool flag) = 0;
    virtual void Delete(const QVariant& id, bool flag) = 0;
};

// The settings connection of the window bases' per-user layout, asked for under
// the window's own storage key; nothing in this program serves one.
class IZxConnectionProvider : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{C87B760A-1F99-11D6-8AB0-0003473B5113}");

    virtual bool IsUsable() = 0;
    virtual bool IsConnected() = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // The transaction the layout storage reads and writes through.
    virtual QObject* GetTransaction() = 0;
    virtual void SetValid(bool valid) = 0;
};

class IZxEditData : public IZxData
{
public:
    static constexpr QUuid IID = ZxGuid("{6D7977AA-205E-11D6-8AB0-0003473B5113}");

    virtual void RefreshData() = 0;
    virtual int GetEditState() = 0; // 1 edit, 2 insert, other values neither
    virtual void PrepareValidation() = 0;
    virtual void Validate() = 0;
    virtual uint16_t GetErrorCount() = 0;
    virtual TErrInfo GetError(int index) = 0;
};

// Served under INT_ZX_LOGIN by the suite's login package only; declared as far as
// the edit views read it.
class IZxLoginInfo : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{DCB98AE5-DA13-11D7-8259-0003473B76E2}");

    // The caption the suite gives its windows.
    virtual QString GetCaption() = 0;
};

// An edit view's question to its window whether it takes a data object.
class IZxEditViewCheck : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{6E999E58-99FF-4234-90EF-4E1F576E88A8}");

    // Whether the window accepts data; message: the window's reason when it refuses.
    virtual bool AcceptData(const ZxPtr<IUnknown>& data, QString& message) = 0;
    virtual QString GetMessage() = 0;
    virtual bool GetShowMessages() = 0;
    virtual void SetShowMessages(bool value) = 0;
};

// The size limits of a view's window: kind 0 maximum height, 1 maximum width,
// 2 minimum height, 3 minimum width; 0 is no limit.
class IZxSizeConstraints : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{9C7FAF09-6359-47C6-B9D6-BB3499C66E3E}");

    virtual int GetConstraint(uint8_t kind) = 0;
    virtual void SetConstraint(uint8_t kind, int value) = 0;
};

// The per-user layout store of a view's window.
class IZxStoredView : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{5C228C20-A2FA-11D6-8AB1-0003473B5113}");

    virtual void InitStorage(const QUuid& key, int userId, int param) = 0;
    virtual bool RestoreDefaultSettings(bool silent) = 0;
};

// Lines written into a report window (the window framework implements it).
class IZxReportView : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{4FB8B001-613E-11D8-81BA-0003473B7762}");

    // A QFont has no colour of its own: the colour comes beside it.
    virtual void SetFont(const QFont& font, const QColor& color, int indent, int alignment, bool bullet) = 0;
    virtual void SetFontAttributes(const QColor& color, int size, int alignment, bool bullet, int indent,
                                   const QString& fontName, int style) = 0;
    virtual int AddLine(const QString& text) = 0;
    virtual int AddLineDefault(const QString& text, int alignment, bool bullet, int indent) = 0;
    virtual int AddFormattedLine(const QString& text, const QColor& color, int alignment, bool bullet,
                                 int indent, const QString& fontName, int style, int size) = 0;
    virtual void AddLines(const QStringList& lines) = 0;
    virtual void AddLinesDefault(const QStringList& lines, int alignment, bool bullet, int indent) = 0;
    virtual void AddFormattedLines(const QStringList& lines, const QColor& color, int alignment, bool bullet,
                                   int indent, const QString& fontName, int style, int size) = 0;
    virtual void AddEmptyLines(int count) = 0;
    virtual void AddEmptyLinesSized(int count, int fontSize) = 0;
    virtual void SetHeader(const QString& text) = 0;
    virtual void SetHelpContext(int value) = 0;
    virtual void SetWordWrap(bool value) = 0;
    virtual void SaveToFile(const QString& fileName) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() = 0;
    virtual int GetLineCount() = 0;
    virtual void AddTableRow(const QStringList& texts, const QList<QColor>& colors, const QList<int>& sizes,
                             const QList<int>& styles, const QStringList& fontNames) = 0;
};

// A report gathered as numbered headings, items, sub-items and details, possibly
// out of order, and written into a report view on request (the window framework
// implements it). Each Add returns the new entry's number.
class IZxRaportDane : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{D807976A-9A42-4E4F-86ED-31FF60A31061}");

    virtual void Clear() = 0;
    virtual void SetTitle(const QString& text) = 0;
    virtual int AddLine(const QString& text, const QColor& color) = 0;
    // heading, item, subItem -1: the last one added.
    virtual int AddValueLine(const QString& text, int heading, const QColor& color) = 0;
    virtual int AddEntry(const QString& text, int item, const QColor& color, bool italic) = 0;
    virtual int AddEntryEx(const QString& text, int subItem, const QColor& color, bool italic) = 0;
    virtual void ShowWithProgress(bool withProgress) = 0;
    virtual void ShowReport() = 0;
    virtual void ShowReportFrom(const QString& fileName) = 0;
};

// Declared only: nothing in the program implements or calls it.
class IZxController : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{9CEDA07C-E573-475E-98D1-DD5D8CCE39D7}");
};

// ---- The registry ------------------------------------------------------------------

// Makes an instance of an interface into its argument (which it finds empty).
using TZxInterfaceFactory = std::function<void(ZxPtr<IUnknown>& intf)>;

// One package (plug-in library) known to the registry.
struct TZxPackageInfo
{
    QString FileName;           // at most 150 characters
    QLibrary* Handle = nullptr; // the loaded library (owned by the registry); nullptr while not loaded
    QUuid PackageID;
    bool LoadedOnDemand = false;
    uint32_t UseCount = 0; // live references on instances of its interfaces
    int32_t LastLoadTicks = 0;
    int32_t LoadCount = 0;
    uint32_t FactoryCount = 0;
    int32_t TotalLoadTicks = 0;
    int32_t FailCount = 0;
};

// One interface identifier known to the registry.
struct TZxInterfaceInfo
{
    QString Name;
    ZxPtr<IUnknown> Instance; // the cached instance
    QUuid PackageID;
    bool KeepInstance = false;
    bool FreeWhenUnused = false;
    TZxInterfaceFactory Factory;
    QUuid InterfaceID;
    bool HasFactory = false;
    int32_t LiveCount = 0;    // references held now on its instances
    int32_t CreatedCount = 0; // references taken in total
    int32_t FailCount = 0;    // fetches that answered nil
    uint8_t Kind = 0;         // 0, or the kind list 1..3 it was appended to
};

// compiledIn: not loaded but has factories; available: loaded or has factories.
using TZxEnumPackagesProc = std::function<void(const TZxPackageInfo& info, bool compiledIn, bool available)>;
using TZxEnumInterfacesProc = std::function<void(const TZxInterfaceInfo& info)>;

class IZxAPI : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{C87B7609-1F99-11D6-8AB0-0003473B5113}");

    virtual uint16_t GetVersion() = 0;
    virtual bool GetAutoLoad() = 0;
    virtual void SetAutoLoad(bool value) = 0;
    virtual bool SameGUID(const QUuid& a, const QUuid& b) = 0;
    // The ID the package runs under, the null ID when nothing was loaded.
    virtual QUuid LoadPackage(const QUuid& packageID, const QString& fileName) = 0;
    virtual bool IsPackageLoaded(const QUuid& packageID) = 0;
    virtual void RegisterPackage(const QUuid& packageID, const QString& fileName) = 0;
    virtual bool UnloadPackage(const QUuid& packageID) = 0;
    virtual void RegisterAll() = 0;
    // A fresh or cached instance; nil when nothing serves the identifier.
    virtual ZxPtr<IUnknown> GetInterface(const QUuid& iid) = 0;
    virtual ZxPtr<IUnknown> GetInterfaceByIndex(uint8_t kind, int index) = 0;
    virtual int GetInterfaceCount(uint8_t kind) = 0;
    virtual void RegisterInterface(const QUuid& iid, const QUuid& packageID, const QString& name,
                                   uint8_t kind, bool flag) = 0;
    virtual bool ReleaseInstance(const QUuid& iid) = 0;
    virtual bool RegisterFactory(TZxInterfaceFactory factory, const QUuid& iid, bool keepInstance,
                                 bool freeWhenUnused) = 0;
    virtual bool UnregisterFactory(const QUuid& iid) = 0;
    virtual void AddInstance(const QUuid& iid) = 0;
    virtual void RemoveInstance(const QUuid& iid) = 0;
    virtual QUuid TakeCurrentInterfaceID() = 0;
    virtual void EnumPackages(const TZxEnumPackagesProc& callback) = 0;
    virtual void EnumInterfaces(const TZxEnumInterfacesProc& callback) = 0;
};

// The one registry of the process; nil before InitializeZxAPI and after FinalizeZxAPI (ZxAPI.h).
extern ZxPtr<IZxAPI> ZxAPI;
