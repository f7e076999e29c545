// The registry of served interfaces: entries keyed by GUID in the shared tree,
// factories, the current-interface stack that tells a new object what it was
// made for, reference statistics, and the package bookkeeping of on-demand loading.
#include "plugins/ZxAPI.h"

#include "plugins/ZxCatalogue.h"
#include "plugins/ZxSortedTree.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <algorithm>
#include <vector>

// Keeps one entry per GUID and turns a request into an object: GetInterface finds the entry, loads
// its package if automatic loading is on, publishes the GUID as current, runs the factory and
// returns the result. A TZxAggregObject picks up that GUID on its first reference, and later
// references flow back through AddInstance and RemoveInstance into the entry and package counts.
// Those counts decide when an on-demand package may go, which happens at the start of a later
// fetch. InitializeZxAPI sets this global before it runs the listed registrations, because they
// register through it.
ZxPtr<IZxAPI> ZxAPI;

namespace {

// Reserved for packages loaded without an ID of their own; they differ in the last byte.
constexpr QUuid tempPackageID(int i)
{
    // Index 0 gives the last byte 1 and index 29 gives 30.
    return QUuid(0xF2BCA09E, 0x61E9, 0x4345, 0xA5, 0x41, 0xA8, 0xD5, 0xB4, 0xBB, 0x6E, uchar(i + 1));
}

// The entry key: the GUID in 12 integer parts (D3, D2, D1 high and low, the bytes of D4).
QVariantList entryKey(const QUuid& id)
{
    QVariantList key;
    key.reserve(12);
    // Data1 is split because a large value would not fit a signed int: 0xF2BCA09E becomes 62140
    // and 41118. The order of the parts is also the order in which EnumInterfaces walks the
    // entries.
    key << int(id.data3) << int(id.data2) << int(id.data1 >> 16) << int(id.data1 & 0xFFFF);
    for (uchar b : id.data4)
        key << int(b);
    return key;
}

void deleteEntry(void* p)
{
    delete static_cast<TZxInterfaceInfo*>(p);
}

// Drops the directory and the case, so LoadPackage takes "a/x.bpl" and "b/X.BPL" for the same
// package file.
QString bareUpperName(const QString& fileName)
{
    return QFileInfo(fileName).fileName().toUpper();
}

// Loads a package library and runs its exported Initialize, which registers its factories.
QLibrary* loadPackageFile(const QString& fileName)
{
    auto lib = std::make_unique<QLibrary>(fileName);
    if (!lib->load())
        throw EZxError(QStringLiteral("Błąd ładowania biblioteki: ") + fileName +
                       QStringLiteral(" Komunikat: ") + lib->errorString());
    try {
        auto init = reinterpret_cast<void (*)()>(lib->resolve("Initialize"));
        if (!init) throw EZxError(QStringLiteral("Niewłaściwy format pliku BPL: ") + fileName);
        init();
    } catch (...) {
        // Destroying a QLibrary does not unload its library, so a failed start must unload it
        // explicitly before the unique_ptr frees the object.
        lib->unload();
        throw;
    }
    return lib.release();
}

} // namespace

TZxAPI::TZxAPI(const QString& markerFile) : entries_(500, QStringLiteral("IZxSortedTree"))
{
    // Read once: creating the marker later changes nothing.
    showFailures_ = !markerFile.isEmpty() && QFileInfo::exists(markerFile);
    // Neither tree is cached, so each fetch makes a new one. No package is known yet, so these two
    // factories are not added to any FactoryCount.
    RegisterFactory([](ZxPtr<IUnknown>& intf) { intf = new TZxSortedTree(500); }, INT_ZX_SORTEDTREE, false,
                    false);
    RegisterFactory([](ZxPtr<IUnknown>& intf) { intf = new TZxSortedTree(1); }, INT_ZX_SORTEDTREE_SMALL,
                    false, false);
}

TZxAPI::~TZxAPI()
{
    UnregisterFactory(INT_ZX_SORTEDTREE);
    UnregisterFactory(INT_ZX_SORTEDTREE_SMALL);
    // Runs backwards and checks the bound again because UnloadPackage can erase a record and lets
    // pending events run, either of which may shorten the list.
    for (int i = int(packages_.size()) - 1; i >= 0; --i) {
        if (i < int(packages_.size()) && packages_[size_t(i)].Handle)
            UnloadPackage(packages_[size_t(i)].PackageID);
    }
    // Packages still in use stay loaded; only our handles on them go.
    for (TZxPackageInfo& p : packages_)
        delete p.Handle;
    // Deletes the entries, and with them the cached instances, while the other members still
    // exist.
    entries_.Clear();
    for (QList<QUuid>& list : kindLists_)
        list.clear();
}

bool TZxAPI::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxAPI::IID) {
        *obj = static_cast<IZxAPI*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

TZxInterfaceInfo* TZxAPI::FindEntry(const QUuid& iid) const
{
    return static_cast<TZxInterfaceInfo*>(entries_.Find(entryKey(iid)));
}

// The tree owns the entry and frees it through deleteEntry. Single entries are never removed, so a
// pointer from here or from FindEntry stays valid until the destructor clears the tree.
TZxInterfaceInfo* TZxAPI::NewEntry(const QUuid& iid, const QUuid& packageID, const QString& name)
{
    auto* e = new TZxInterfaceInfo;
    e->InterfaceID = iid;
    e->PackageID = packageID;
    e->Name = name;
    entries_.Add(entryKey(iid), e, &deleteEntry);
    return e;
}

// The index holds only until packages_ changes; callers that run outside code in between look it
// up again.
int TZxAPI::FindPackage(const QUuid& packageID) const
{
    for (size_t i = 0; i < packages_.size(); ++i) {
        if (packages_[i].PackageID == packageID) return int(i);
    }
    return -1;
}

void TZxAPI::ChangePackageUse(const QUuid& packageID, int delta)
{
    const int i = FindPackage(packageID);
    if (i < 0) return;
    TZxPackageInfo& p = packages_[size_t(i)];
    // Stops at zero instead of wrapping: a count of 0 with delta -1 stays 0, while 3 with -1
    // becomes 2.
    if (delta < 0 && p.UseCount < uint32_t(-delta))
        p.UseCount = 0;
    else
        p.UseCount = uint32_t(int64_t(p.UseCount) + delta);
    // Unloading waits for the next GetInterface, never inside a release.
    if (p.UseCount == 0 && p.LoadedOnDemand) deferredUnload_ = true;
}

void TZxAPI::UnloadUnusedPackages()
{
    // The IDs are collected first because UnloadPackage may erase from packages_, which would
    // break a loop running over it.
    QList<QUuid> unused;
    for (const TZxPackageInfo& p : packages_) {
        if (p.LoadedOnDemand && p.UseCount == 0) unused.append(p.PackageID);
    }
    for (const QUuid& id : unused)
        UnloadPackage(id);
    deferredUnload_ = false;
}

void TZxAPI::AddToKindList(uint8_t kind, const QUuid& iid)
{
    if (kind >= 1 && kind <= 3) kindLists_[kind - 1].append(iid);
}

int TZxAPI::TempPackageIndex(const QUuid& id) const
{
    for (int i = 0; i < TempPackageIDCount; ++i) {
        if (tempPackageID(i) == id) return i;
    }
    return -1;
}

QUuid TZxAPI::AllocTempPackageID()
{
    for (int i = 0; i < TempPackageIDCount; ++i) {
        if (!tempIDUsed_[i]) {
            tempIDUsed_[i] = true;
            return tempPackageID(i);
        }
    }
    return ZxNullID;
}

void TZxAPI::FreeTempPackageID(const QUuid& id)
{
    const int i = TempPackageIndex(id);
    if (i >= 0) tempIDUsed_[i] = false;
}

// ---- Packages ---------------------------------------------------------------------

void TZxAPI::RegisterPackage(const QUuid& packageID, const QString& fileName)
{
    const int i = FindPackage(packageID);
    if (i < 0) {
        TZxPackageInfo p;
        p.PackageID = packageID;
        p.FileName = fileName.left(MaxFileNameLength);
        // A new package is recorded without being loaded; for a known one only a missing file name
        // is filled in, and an existing name is kept.
        packages_.push_back(p);
    } else if (packages_[size_t(i)].FileName.isEmpty()) {
        packages_[size_t(i)].FileName = fileName.left(MaxFileNameLength);
    }
}

bool TZxAPI::IsPackageLoaded(const QUuid& packageID)
{
    const int i = FindPackage(packageID);
    // Registered factories count as loaded even without a library handle, which is how a package
    // compiled into the program appears.
    return i >= 0 && (packages_[size_t(i)].Handle || packages_[size_t(i)].FactoryCount > 0);
}

// Returns the ID the package was loaded under, or ZxNullID both when it is already there and when
// loading fails; the caller can tell the two apart with IsPackageLoaded or the record's FailCount.
QUuid TZxAPI::LoadPackage(const QUuid& packageID, const QString& fileName)
{
    const QString bare = bareUpperName(fileName);
    for (const TZxPackageInfo& p : packages_) {
        if ((p.Handle || p.FactoryCount > 0) && bareUpperName(p.FileName) == bare)
            return ZxNullID; // the file is there already
    }
    int i = FindPackage(packageID);
    if (i >= 0 && packages_[size_t(i)].FactoryCount > 0) return ZxNullID;
    if (i < 0) {
        RegisterPackage(packageID, fileName);
        i = int(packages_.size()) - 1;
    }

    QUuid loadedID = packageID == ZxNullID ? AllocTempPackageID() : packageID;
    PushPackageID(currentPackageID_);
    // Set before the library runs, so that factories its Initialize registers for unknown GUIDs
    // are attributed to this package. The previous ID is pushed because one Initialize may load
    // another package.
    currentPackageID_ = loadedID;
    // The record takes its final ID now, since both outcomes below find it again by that ID.
    packages_[size_t(i)].PackageID = loadedID;

    QElapsedTimer ticks;
    ticks.start();
    try {
        QLibrary* handle = loadPackageFile(fileName);
        // The package's Initialize may have registered further packages: look the record up again.
        i = FindPackage(loadedID);
        TZxPackageInfo& p = packages_[size_t(i)];
        p.Handle = handle;
        p.LastLoadTicks = int32_t(ticks.elapsed());
        // True only when GetInterface asked for the load; packages loaded by a direct call are
        // never picked by UnloadUnusedPackages.
        p.LoadedOnDemand = loadingOnDemand_;
        p.FileName = fileName.left(MaxFileNameLength);
        ++p.LoadCount;
        p.TotalLoadTicks += p.LastLoadTicks;
    } catch (...) {
        // Load errors are counted, never shown.
        i = FindPackage(loadedID);
        if (i >= 0) {
            TZxPackageInfo& p = packages_[size_t(i)];
            p.LastLoadTicks = int32_t(ticks.elapsed());
            p.Handle = nullptr;
            p.FactoryCount = 0;
            ++p.FailCount;
        }
        loadedID = ZxNullID;
    }
    currentPackageID_ = PopPackageID();
    return loadedID;
}

// Refuses a package that has no library handle or is still in use. The record normally survives
// with its file name, so the package can be loaded again.
bool TZxAPI::UnloadPackage(const QUuid& packageID)
{
    int i = FindPackage(packageID);
    if (i < 0 || !packages_[size_t(i)].Handle || packages_[size_t(i)].UseCount != 0) return false;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    // The events just processed may have added, removed or unloaded packages, so the index and the
    // handle are checked afresh.
    i = FindPackage(packageID);
    if (i < 0 || !packages_[size_t(i)].Handle) return false;
    TZxPackageInfo& p = packages_[size_t(i)];
    p.Handle->unload();
    delete p.Handle;
    p.Handle = nullptr;
    p.LoadedOnDemand = false;
    p.UseCount = 0;
    p.LastLoadTicks = 0;
    p.FactoryCount = 0;
    // A temporary ID goes back to the pool, and its record goes too, so that the next package
    // given the ID does not find the old one.
    if (TempPackageIndex(p.PackageID) >= 0) {
        FreeTempPackageID(p.PackageID);
        packages_.erase(packages_.begin() + i);
    }
    return true;
}

void TZxAPI::RegisterAll()
{
    RegisterZxCatalogue(*this);
    RegisterPackage(ZxApiPackageID, QStringLiteral("ZxApi.bpl"));
    // The constructor already made this entry with a null package and a placeholder name;
    // RegisterInterface sets both and leaves the factory in place.
    RegisterInterface(INT_ZX_SORTEDTREE, ZxApiPackageID, QStringLiteral("INT_ZX_SORTEDTREE"), 0, true);
    RegisterInterface(INT_ZX_SORTEDTREE_SMALL, ZxApiPackageID, QStringLiteral("INT_ZX_SORTEDTREE_SMALL"), 0,
                      true);
}

// ---- Interfaces ------------------------------------------------------------------

void TZxAPI::ReportFailure(const QUuid& iid, TZxInterfaceInfo* entry)
{
    // The failure is counted whether or not the box is shown; an unknown GUID has no entry to
    // count it on.
    if (entry) ++entry->FailCount;
    if (!showFailures_) return;
    QString text = QStringLiteral("Nie udało się pobrać interfejsu o ID: ") + GUIDToString(iid);
    if (entry) text += QStringLiteral("\r\n(") + entry->Name + QStringLiteral(")");
    ShowMessageBox(text, QStringLiteral("Ostrzeżenie w ZxAPI"), MB_OK | MB_ICONWARNING);
}

ZxPtr<IUnknown> TZxAPI::GetInterface(const QUuid& iid)
{
    // Done before the entry is looked up or any object is made, at a point where no Release of the
    // unused package's objects is what triggered the unload.
    if (deferredUnload_) UnloadUnusedPackages();

    TZxInterfaceInfo* e = FindEntry(iid);
    if (!e) {
        ReportFailure(iid, nullptr);
        return {};
    }
    if (autoLoad_ && !e->HasFactory) {
        // LoadPackage copies this flag into the package record, so it must be cleared on both ways
        // out, or later direct loads would be marked as on demand.
        loadingOnDemand_ = true;
        const int i = FindPackage(e->PackageID);
        try {
            if (i >= 0 && !packages_[size_t(i)].FileName.isEmpty())
                LoadPackage(e->PackageID, packages_[size_t(i)].FileName);
        } catch (...) {
            loadingOnDemand_ = false;
            throw;
        }
        loadingOnDemand_ = false;
        // The package's Initialize registers into the same entry, so e shows whether the load
        // brought the factory.
        if (!e->HasFactory) {
            ReportFailure(iid, e);
            return {};
        }
    }

    ZxPtr<IUnknown> intf;
    PushInterfaceID(currentInterfaceID_);
    // An object taking its first reference inside the factory reads this ID. If the factory for A
    // fetches B, A is pushed, B becomes current, and the pop below restores A.
    currentInterfaceID_ = e->InterfaceID;
    try {
        // A cached instance skips both the factory and Initialize, so Initialize runs once per
        // object made here.
        if (!e->Instance && e->HasFactory) {
            // A copy: the factory may unregister itself while it runs.
            const TZxInterfaceFactory factory = e->Factory;
            factory(e->Instance);
            if (e->Instance) {
                if (ZxPtr<IZxObjectInfo> info = Supports<IZxObjectInfo>(e->Instance)) info->Initialize();
            }
        }
        intf = e->Instance;
        if (!e->KeepInstance) e->Instance.reset(); // the caller holds the only reference
    } catch (...) {
        // An object whose making or Initialize failed is never served.
        e->Instance.reset();
        currentInterfaceID_ = PopInterfaceID();
        ReportFailure(iid, e);
        throw;
    }
    currentInterfaceID_ = PopInterfaceID();
    if (!intf) ReportFailure(iid, e);
    return intf;
}

ZxPtr<IUnknown> TZxAPI::GetInterfaceByIndex(uint8_t kind, int index)
{
    // Kinds 1 to 3 map to lists 0 to 2, and the index follows the order of registration. Anything
    // out of range gives an empty pointer without a failure report.
    if (kind < 1 || kind > 3 || index < 0 || index >= kindLists_[kind - 1].size()) return {};
    return GetInterface(kindLists_[kind - 1].at(index));
}

int TZxAPI::GetInterfaceCount(uint8_t kind)
{
    if (kind < 1 || kind > 3) return 0;
    return int(kindLists_[kind - 1].size());
}

void TZxAPI::RegisterInterface(const QUuid& iid, const QUuid& packageID, const QString& name, uint8_t kind,
                               bool /*flag: carried by the catalogue, not used*/)
{
    // Works whichever comes first, factory or description: an existing entry keeps its factory,
    // and an empty name does not overwrite the one it has.
    TZxInterfaceInfo* e = FindEntry(iid);
    if (!e) e = NewEntry(iid, packageID, name);
    e->Kind = kind;
    if (kind != 0) AddToKindList(kind, iid);
    if (!name.isEmpty()) e->Name = name;
    e->PackageID = packageID;
}

bool TZxAPI::ReleaseInstance(const QUuid& iid)
{
    TZxInterfaceInfo* e = FindEntry(iid);
    if (!e) return false;
    // Drops only the registry's reference; other holders keep the object alive, and the next fetch
    // runs the factory again.
    e->Instance.reset();
    if (!e->Factory) e->HasFactory = false;
    return true;
}

bool TZxAPI::RegisterFactory(TZxInterfaceFactory factory, const QUuid& iid, bool keepInstance,
                             bool freeWhenUnused)
{
    if (!factory) return false;
    TZxInterfaceInfo* e = FindEntry(iid);
    if (e && e->HasFactory) {
        // The first factory stays.
        ShowMessageBox(QStringLiteral("Interfejs o ID ") + GUIDToString(iid) +
                           QStringLiteral(" jest już zarejestrowany.\r\n(") + e->Name + QStringLiteral(")"),
                       QStringLiteral("Wystąpił błąd w ZxAPI"), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!e) e = NewEntry(iid, currentPackageID_, QStringLiteral("[nieznany]"));
    e->KeepInstance = keepInstance;
    e->FreeWhenUnused = freeWhenUnused;
    e->Factory = std::move(factory);
    e->HasFactory = true;
    const int i = FindPackage(e->PackageID);
    // Counted on the entry's own package, which for a GUID already described is the one
    // RegisterInterface set, not currentPackageID_.
    if (i >= 0) ++packages_[size_t(i)].FactoryCount;
    return true;
}

bool TZxAPI::UnregisterFactory(const QUuid& iid)
{
    TZxInterfaceInfo* e = FindEntry(iid);
    if (!e) return false;
    e->Instance.reset();
    e->Factory = nullptr;
    e->HasFactory = false;
    const int i = FindPackage(e->PackageID);
    // The check is needed because a factory may never have been counted, as when its package was
    // unknown at registration.
    if (i >= 0 && packages_[size_t(i)].FactoryCount > 0) --packages_[size_t(i)].FactoryCount;
    return true;
}

// Counts references, not objects: TZxAggregObject reports every reference it takes on its own
// count, so both counters rise with each one.
void TZxAPI::AddInstance(const QUuid& iid)
{
    TZxInterfaceInfo* e = FindEntry(iid);
    if (!e) return;
    ++e->LiveCount;
    ++e->CreatedCount;
    ChangePackageUse(e->PackageID, 1);
}

void TZxAPI::RemoveInstance(const QUuid& iid)
{
    TZxInterfaceInfo* e = FindEntry(iid);
    if (!e) return;
    // With the cache and one caller, LiveCount is 2; the caller's release makes it 1, and dropping
    // the cached instance re-enters this method and makes it 0.
    --e->LiveCount;
    // Only the cache still refers to the instance: let it go (on-demand mode only).
    if (autoLoad_ && e->LiveCount == 1 && e->KeepInstance && e->FreeWhenUnused &&
        iid != currentInterfaceID_ && currentPackageID_ == ZxNullID)
        e->Instance.reset();
    ChangePackageUse(e->PackageID, -1);
}

// Also counts the caller's first reference. Outside a fetch the current ID is ZxNullID, which
// normally has no entry, so nothing is counted.
QUuid TZxAPI::TakeCurrentInterfaceID()
{
    TZxInterfaceInfo* e = FindEntry(currentInterfaceID_);
    if (!e) return ZxNullID;
    AddInstance(e->InterfaceID);
    return e->InterfaceID;
}

void TZxAPI::EnumPackages(const TZxEnumPackagesProc& callback)
{
    if (!callback) return;
    // The flags say "factories but no library" and "available either way". The callback must not
    // add or remove packages, since that would invalidate this loop.
    for (const TZxPackageInfo& p : packages_)
        callback(p, !p.Handle && p.FactoryCount > 0, p.Handle || p.FactoryCount > 0);
}

void TZxAPI::EnumInterfaces(const TZxEnumInterfacesProc& callback)
{
    if (!callback) return;
    for (int i = 0; i < entries_.Count(); ++i)
        callback(*static_cast<TZxInterfaceInfo*>(entries_.GetData(i)));
}

// ---- The global registry ---------------------------------------------------------

namespace {

std::vector<void (*)()>& zxRegistrations()
{
    // Built on first use, so a unit may add its routine during static initialization, whatever
    // order the units start in.
    static std::vector<void (*)()> registrations;
    return registrations;
}

} // namespace

void InitializeZxAPI(const QString& markerFile)
{
    FinalizeZxAPI();
    ZxAPI = ZxPtr<IZxAPI>(new TZxAPI(markerFile));
    // A routine run here must not add a new one to the list, because push_back could invalidate
    // the iterators of this loop.
    for (void (*registration)() : zxRegistrations())
        registration();
}

void AddZxRegistration(void (*registration)())
{
    auto& all = zxRegistrations();
    // Once listed, it has run for the present registry already.
    if (std::find(all.begin(), all.end(), registration) != all.end()) return;
    all.push_back(registration);
    if (ZxAPI) registration();
}

void FinalizeZxAPI()
{
    // ZxAPI reads nil before the registry goes, so objects released meanwhile report nowhere.
    ZxAPI.reset();
}
