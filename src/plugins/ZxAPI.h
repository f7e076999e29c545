// TZxAPI: the process-wide registry through which the program hands out objects
// by interface identifier. A provider registers a factory for a GUID; any code
// asks GetInterface and gets a fresh object, the cached one (KeepInstance), or
// nil when nothing serves the GUID. The registry counts live references per
// interface and per package, so it could also load plug-in packages on demand
// and unload them when unused; that mode (AutoLoad) is never switched on in this
// program, which serves only the factories compiled into it.
//
// InitializeZxAPI sets the global ZxAPI before any unit registers a factory;
// FinalizeZxAPI clears it and the last reference frees the registry.
#pragma once

#include "plugins/ZxTreeCore.h"
#include "plugins/untZxAPI.h"

#include <QList>
#include <vector>

class TZxAPI : public TInterfacedObject, public IZxAPI
{
public:
    // The package of the framework itself, as RegisterAll names it.
    static constexpr QUuid ZxApiPackageID = ZxGuid("{348C1ED3-A299-45E4-9657-726A632D511D}");
    static constexpr int TempPackageIDCount = 30;
    static constexpr int MaxFileNameLength = 150;

    // markerFile: the developer marker (ZxDebugMarkerFile in the configuration folder);
    // when it exists now, failed fetches are reported in a warning box for the whole run.
    explicit TZxAPI(const QString& markerFile = QString());
    ~TZxAPI() override;

    uint16_t GetVersion() override { return 2; }
    bool GetAutoLoad() override { return autoLoad_; }
    void SetAutoLoad(bool value) override { autoLoad_ = value; }
    bool SameGUID(const QUuid& a, const QUuid& b) override { return a == b; }
    QUuid LoadPackage(const QUuid& packageID, const QString& fileName) override;
    bool IsPackageLoaded(const QUuid& packageID) override;
    void RegisterPackage(const QUuid& packageID, const QString& fileName) override;
    bool UnloadPackage(const QUuid& packageID) override;
    void RegisterAll() override;
    ZxPtr<IUnknown> GetInterface(const QUuid& iid) override;
    ZxPtr<IUnknown> GetInterfaceByIndex(uint8_t kind, int index) override;
    int GetInterfaceCount(uint8_t kind) override;
    void RegisterInterface(const QUuid& iid, const QUuid& packageID, const QString& name, uint8_t kind,
                           bool flag) override;
    bool ReleaseInstance(const QUuid& iid) override;
    bool RegisterFactory(TZxInterfaceFactory factory, const QUuid& iid, bool keepInstance,
                         bool freeWhenUnused) override;
    bool UnregisterFactory(const QUuid& iid) override;
    void AddInstance(const QUuid& iid) override;
    void RemoveInstance(const QUuid& iid) override;
    QUuid TakeCurrentInterfaceID() override;
    void EnumPackages(const TZxEnumPackagesProc& callback) override;
    void EnumInterfaces(const TZxEnumInterfacesProc& callback) override;

    // The entry of an interface, nullptr when the registry has never heard of it.
    TZxInterfaceInfo* FindEntry(const QUuid& iid) const;
    bool ShowsFailures() const { return showFailures_; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    TZxInterfaceInfo* NewEntry(const QUuid& iid, const QUuid& packageID, const QString& name);
    int FindPackage(const QUuid& packageID) const;
    void ChangePackageUse(const QUuid& packageID, int delta);
    void UnloadUnusedPackages();
    void AddToKindList(uint8_t kind, const QUuid& iid);
    QUuid AllocTempPackageID();
    void FreeTempPackageID(const QUuid& id);
    int TempPackageIndex(const QUuid& id) const;
    void PushPackageID(const QUuid& id) { packageStack_.append(id); }
    QUuid PopPackageID() { return packageStack_.isEmpty() ? ZxNullID : packageStack_.takeLast(); }
    void PushInterfaceID(const QUuid& id) { interfaceStack_.append(id); }
    QUuid PopInterfaceID() { return interfaceStack_.isEmpty() ? ZxNullID : interfaceStack_.takeLast(); }
    void ReportFailure(const QUuid& iid, TZxInterfaceInfo* entry);

    bool showFailures_ = false;
    bool autoLoad_ = false;
    bool loadingOnDemand_ = false;
    QUuid currentInterfaceID_ = ZxNullID;
    QUuid currentPackageID_ = ZxNullID;
    QList<QUuid> packageStack_;
    QList<QUuid> interfaceStack_;
    bool tempIDUsed_[TempPackageIDCount] = {};
    std::vector<TZxPackageInfo> packages_;
    mutable TZxTreeCore entries_;
    QList<QUuid> kindLists_[3];
    bool deferredUnload_ = false;
};

void InitializeZxAPI(const QString& markerFile = QString());
void FinalizeZxAPI();

// A unit's registration of its compiled-in factories: run at once when the
// registry exists, and again by every later InitializeZxAPI, so that services
// registered before the program makes its registry still serve their objects.
// Adding the same routine again changes nothing.
void AddZxRegistration(void (*registration)());
