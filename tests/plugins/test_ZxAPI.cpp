// The registry: what a fetch answers (new, cached, nil), how long served objects
// live, the reference counts it keeps, the interface each object learns it was
// made for, refused and removed factories, failure reports, kind lists, and the
// catalogue and package paths that stay off in this program.
#include "plugins/ZxAPI.h"

#include "ZxFixture.h"
#include "plugins/ZxCatalogue.h"
#include "plugins/ZxSortedTree.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

// kProbe and kOther are given factories by the tests. kUnknown never gets one, so a fetch of it
// must come back empty.
constexpr QUuid kProbe = ZxGuid("{0C8A4F7E-2B11-4C3D-9E55-6A7B8C9D0E1F}");
constexpr QUuid kOther = ZxGuid("{1D9B5A8F-3C22-4D4E-8F66-7B8C9DAE1F20}");
constexpr QUuid kUnknown = ZxGuid("{2EAC6B90-4D33-4E5F-9077-8C9DAEBF2031}");
constexpr QUuid kPackage = ZxGuid("{3FBD7CA1-5E44-4F60-A188-9DAEBFC03142}");

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The object has to offer IZxObjectInfo, because the result of Supports is used at once. Probe
// does so through TZxAggregObject.
QUuid interfaceOf(const ZxPtr<IUnknown>& obj)
{
    return Supports<IZxObjectInfo>(obj)->GetInterfaceID();
}

} // namespace

using ZxAPITest = ZxFixture;

TEST_F(ZxAPITest, SortedTreeFactoriesGiveANewEmptyTreeEveryTime)
{
    // Both identifiers are served by trees of the same interface, so the ID check at the end of
    // the loop is what shows that each tree was told which of the two it was made for.
    for (const QUuid& iid : {INT_ZX_SORTEDTREE, INT_ZX_SORTEDTREE_SMALL}) {
        const ZxPtr<IZxSortedTree> a = Supports<IZxSortedTree>(ZxAPI->GetInterface(iid));
        const ZxPtr<IZxSortedTree> b = Supports<IZxSortedTree>(ZxAPI->GetInterface(iid));
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        // A key put into one tree must not show up in the other, which rules out shared storage
        // behind two different pointers.
        a->Add({1}, 0, nullptr);
        EXPECT_EQ(b->Count(), 0);
        EXPECT_TRUE(b->GetCaseSensitive());
        EXPECT_EQ(Supports<IZxObjectInfo>(a)->GetInterfaceID(), iid);
    }
    EXPECT_TRUE(CreateSortedTree());
}

TEST_F(ZxAPITest, KeepInstanceServesOneObjectInitialisedOnceUntilTheRegistryGoes)
{
    // The two flags are keep instance and free when unused, in that order. Free when unused has no
    // effect here because on-demand loading is off.
    ASSERT_TRUE(ZxAPI->RegisterFactory(makesProbe(), kProbe, true, true));
    {
        const ZxPtr<IUnknown> a = ZxAPI->GetInterface(kProbe);
        const ZxPtr<IUnknown> b = ZxAPI->GetInterface(kProbe);
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(Probe::initialized, 1);
    }
    // Outside on-demand loading the cache keeps it although nobody else does.
    EXPECT_EQ(Probe::alive, 1);
    // The remaining reference is the cache's own, since a and b are gone by now.
    EXPECT_EQ(api().FindEntry(kProbe)->LiveCount, 1);
    // TearDown finalizes once more, so FinalizeZxAPI has to accept a call when the registry is
    // already gone.
    FinalizeZxAPI();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(ZxAPITest, WithoutKeepInstanceEveryFetchMakesAnObjectThatDiesWithItsReferences)
{
    ASSERT_TRUE(ZxAPI->RegisterFactory(makesProbe(), kProbe, false, false));
    ZxPtr<IUnknown> a = ZxAPI->GetInterface(kProbe);
    ZxPtr<IUnknown> b = ZxAPI->GetInterface(kProbe);
    EXPECT_NE(a.get(), b.get());
    // Each object is new, so each gets its own Initialize call; a kept instance gets just one.
    EXPECT_EQ(Probe::initialized, 2);
    EXPECT_EQ(Probe::alive, 2);
    a.reset();
    b.reset();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(ZxAPITest, FreeWhenUnusedDropsTheCachedObjectOnlyInOnDemandMode)
{
    struct Case
    {
        bool autoLoad, keep, freeWhenUnused;
        int aliveAfterRelease;
    };
    const Case cases[] = {
        {false, true, true, 1}, // this program: the cache keeps it
        {true, true, true, 0},
        {true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoLoad << c.keep << c.freeWhenUnused);
        // Every case starts with a new registry, because kProbe can be registered only once in
        // each and the flags are fixed at registration.
        InitializeZxAPI();
        ZxAPI->SetAutoLoad(c.autoLoad);
        ZxAPI->RegisterFactory(makesProbe(), kProbe, c.keep, c.freeWhenUnused);
        // The caller's reference is dropped at once, so what stays alive is held by the cache
        // alone. With on-demand mode, keep and free when unused all set, the count falls to 0;
        // clearing the first or the last leaves it at 1.
        ZxAPI->GetInterface(kProbe).reset();
        EXPECT_EQ(Probe::alive, c.aliveAfterRelease);
        FinalizeZxAPI();
        EXPECT_EQ(Probe::alive, 0);
    }
}

TEST_F(ZxAPITest, CountsEveryReferenceTakenAndDropped)
{
    ZxAPI->RegisterFactory(makesProbe(), kProbe, false, false);
    // The entry pointer is taken once and read again after each step, so the checks follow the
    // registry's live counters and not a copy.
    const TZxInterfaceInfo* entry = api().FindEntry(kProbe);

    ZxPtr<IUnknown> a = ZxAPI->GetInterface(kProbe);
    EXPECT_EQ(entry->LiveCount, 1);
    {
        const ZxPtr<IUnknown> copy = a;
        const ZxPtr<IZxAggregate> face = Supports<IZxAggregate>(a);
        // The three references are a, copy and face: one to another interface of the object counts
        // like any other.
        EXPECT_EQ(entry->LiveCount, 3);
        // GetRefCount gives 4 because the temporary returned by Supports holds a reference of its
        // own during the call.
        EXPECT_EQ(Supports<IZxObjectInfo>(a)->GetRefCount(), 4);
    }
    EXPECT_EQ(entry->LiveCount, 1);
    // CreatedCount only grows: releasing the object brings LiveCount down to 0 and leaves this
    // number alone.
    const int created = entry->CreatedCount;
    a.reset();
    EXPECT_EQ(entry->LiveCount, 0);
    EXPECT_EQ(entry->CreatedCount, created);

    // An object made outside the registry reports the null ID and is not counted.
    const ZxPtr<IUnknown> direct(new Probe);
    EXPECT_EQ(interfaceOf(direct), ZxNullID);
    EXPECT_EQ(entry->CreatedCount, created);
}

TEST_F(ZxAPITest, NestedFetchesTellEachObjectItsOwnInterface)
{
    ZxPtr<IUnknown> inner;
    ZxAPI->RegisterFactory(makesProbe(), kOther, false, false);
    ZxAPI->RegisterFactory(
        [&inner](ZxPtr<IUnknown>& intf) {
            // The inner fetch runs to its end before the outer Probe is built. The registry
            // therefore has to restore kProbe as the current identifier afterwards, or the outer
            // object would report kOther or the null ID.
            inner = ZxAPI->GetInterface(kOther);
            intf = new Probe;
        },
        kProbe, false, false);
    const ZxPtr<IUnknown> outer = ZxAPI->GetInterface(kProbe);
    EXPECT_EQ(interfaceOf(outer), kProbe);
    EXPECT_EQ(interfaceOf(inner), kOther);
    EXPECT_EQ(ZxAPI->TakeCurrentInterfaceID(), ZxNullID); // no factory runs any more
}

TEST_F(ZxAPITest, UnservedIdentifiersAnswerNilAndCountTheFailure)
{
    // This factory runs but leaves the reference empty, which counts as a failure just like having
    // no factory.
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>&) {}, kOther, false, false); // makes nothing
    ZxAPI->RegisterFactory(makesProbe(), kProbe, false, false);
    ASSERT_TRUE(ZxAPI->UnregisterFactory(kProbe));
    EXPECT_FALSE(ZxAPI->UnregisterFactory(kUnknown));

    for (const QUuid& iid : {kUnknown, kOther, kProbe, INT_ZX_AKT_USER})
        EXPECT_FALSE(ZxAPI->GetInterface(iid)) << qPrintable(GUIDToString(iid));
    EXPECT_EQ(api().FindEntry(kOther)->FailCount, 1);
    // Removing the factory leaves the entry in place, so the failed fetch still has somewhere to
    // be counted. For kUnknown there was no entry, and asking for it does not create one.
    EXPECT_EQ(api().FindEntry(kProbe)->FailCount, 1);
    EXPECT_EQ(api().FindEntry(kUnknown), nullptr);
    EXPECT_TRUE(boxes.empty()); // silent without the developer marker
}

TEST_F(ZxAPITest, DeveloperMarkerPresentAtStartTurnsOnFailureWarnings)
{
    const zotest::TempDir dir;
    const QString marker = dir.sub(ZxDebugMarkerFile);

    // The marker is looked for only when the registry is made. Creating it afterwards changes
    // nothing for this registry, and the next InitializeZxAPI picks it up.
    InitializeZxAPI(marker); // not there yet
    touch(marker);
    ZxAPI->GetInterface(kUnknown);
    EXPECT_TRUE(boxes.empty());

    InitializeZxAPI(marker);
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>&) {}, kOther, false, false);
    ZxAPI->GetInterface(kUnknown);
    ZxAPI->GetInterface(kOther);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Ostrzeżenie w ZxAPI"));
    EXPECT_EQ(boxes[0].icon, services::MessageIcon::Warning);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Nie udało się pobrać interfejsu o ID: {2EAC6B90-4D33-4E5F-9077-8C9DAEBF2031}"));
    // The second warning has an extra line with the name because kOther has an entry, here with
    // the placeholder name. kUnknown has no entry, so its warning ends after the ID.
    EXPECT_EQ(boxes[1].text,
              QStringLiteral("Nie udało się pobrać interfejsu o ID: {1D9B5A8F-3C22-4D4E-8F66-7B8C9DAE1F20}"
                             "\r\n([nieznany])"));
}

TEST_F(ZxAPITest, ASecondFactoryIsRefusedAndTheFirstStays)
{
    ASSERT_TRUE(ZxAPI->RegisterFactory(makesProbe(), kProbe, true, false));
    bool secondRan = false;
    // The flags differ from the first registration on purpose: KeepInstance still being true below
    // shows that the refused call did not overwrite the entry.
    EXPECT_FALSE(
        ZxAPI->RegisterFactory([&secondRan](ZxPtr<IUnknown>&) { secondRan = true; }, kProbe, false, false));
    // Unlike a failed fetch, a repeated registration is reported even without the developer
    // marker.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Wystąpił błąd w ZxAPI"));
    EXPECT_EQ(boxes[0].icon, services::MessageIcon::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Interfejs o ID {0C8A4F7E-2B11-4C3D-9E55-6A7B8C9D0E1F} jest już "
                                            "zarejestrowany.\r\n([nieznany])"));
    EXPECT_TRUE(ZxAPI->GetInterface(kProbe));
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(api().FindEntry(kProbe)->KeepInstance);

    // An empty factory is refused before an entry is made for it.
    EXPECT_FALSE(ZxAPI->RegisterFactory(nullptr, kOther, false, false));
    EXPECT_EQ(api().FindEntry(kOther), nullptr);
}

TEST_F(ZxAPITest, AFactoryThatRaisesPassesTheErrorOnAfterCountingIt)
{
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>&) { throw EZxError(QStringLiteral("boom")); }, kProbe, false,
                           false);
    EXPECT_THROW(ZxAPI->GetInterface(kProbe), EZxError);
    EXPECT_EQ(api().FindEntry(kProbe)->FailCount, 1);
    // The current identifier must be cleared even when the factory leaves by an exception;
    // otherwise the next object made outside the registry would take over kProbe.
    EXPECT_EQ(ZxAPI->TakeCurrentInterfaceID(), ZxNullID);
}

TEST_F(ZxAPITest, RegisterInterfaceNamesAnEarlierFactoryAndFillsTheKindLists)
{
    ZxAPI->RegisterFactory(makesProbe(), kProbe, false, false);
    EXPECT_EQ(api().FindEntry(kProbe)->Name, QStringLiteral("[nieznany]"));
    EXPECT_EQ(api().FindEntry(kProbe)->PackageID, ZxNullID);

    // The entry made by RegisterFactory is completed and not replaced: name and package are filled
    // in while the factory stays, so the fetch by index below can still make a Probe.
    ZxAPI->RegisterInterface(kProbe, kPackage, QStringLiteral("INT_ZX_PROBE"), 2, true);
    ZxAPI->RegisterInterface(kOther, kPackage, QStringLiteral("INT_ZX_OTHER"), 0, true);
    const TZxInterfaceInfo* entry = api().FindEntry(kProbe);
    EXPECT_EQ(entry->Name, QStringLiteral("INT_ZX_PROBE"));
    EXPECT_EQ(entry->PackageID, kPackage);
    EXPECT_TRUE(entry->HasFactory);

    EXPECT_EQ(ZxAPI->GetInterfaceCount(2), 1);
    EXPECT_TRUE(ZxAPI->GetInterfaceByIndex(2, 0));
    // An index past the end answers nil. Kind 0 has no list at all: kOther was registered with it,
    // and the count is still 0.
    EXPECT_FALSE(ZxAPI->GetInterfaceByIndex(2, 1));
    EXPECT_EQ(ZxAPI->GetInterfaceCount(0), 0);
    EXPECT_FALSE(ZxAPI->GetInterfaceByIndex(0, 0));
    EXPECT_EQ(ZxAPI->GetInterfaceCount(4), 0);
}

TEST_F(ZxAPITest, WithoutRegisterAllNoPackageIsKnownAndRegisterAllNamesTheTrees)
{
    int packages = 0;
    ZxAPI->EnumPackages([&](const TZxPackageInfo&, bool, bool) { ++packages; });
    EXPECT_EQ(packages, 0);
    // The factories of the trees are registered with the registry itself, before anything has
    // named them, hence the placeholder.
    EXPECT_EQ(api().FindEntry(INT_ZX_SORTEDTREE)->Name, QStringLiteral("[nieznany]"));

    ZxAPI->RegisterAll();
    QStringList files;
    ZxAPI->EnumPackages([&](const TZxPackageInfo& p, bool compiledIn, bool) {
        files << p.FileName;
        EXPECT_FALSE(compiledIn); // its factories were registered before the package was known
    });
    EXPECT_EQ(files, QStringList{QStringLiteral("ZxApi.bpl")});
    QStringList names;
    ZxAPI->EnumInterfaces([&](const TZxInterfaceInfo& e) { names << e.Name; });
    // Sorted because the test makes no demand on the order in which entries are listed.
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("INT_ZX_SORTEDTREE"), QStringLiteral("INT_ZX_SORTEDTREE_SMALL")}));
    EXPECT_TRUE(CreateSortedTree());
}

TEST_F(ZxAPITest, CatalogueRowsMergeRepeatsAndServeNothingWithoutPackages)
{
    const QUuid other = ZxGuid("{4ACE8DB2-6F55-4071-B299-AEBFC0D14253}");
    // The second row repeats the zxfin.bpl package and the kProbe interface of the first, and adds
    // one new package and one new interface.
    const QList<TZxCatalogueProc> catalogue = {
        {{{kPackage, QStringLiteral("zxfin.bpl")}},
         {{kProbe, kPackage, QStringLiteral("INT_ZX_FOLDER_A"), 2, true},
          {kOther, kPackage, QStringLiteral("INT_ZX_FOLDER_B"), 2, true}}},
        {{{kPackage, QStringLiteral("zxfin.bpl")}, {other, QStringLiteral("zxscript.bpl")}},
         {{kProbe, kPackage, QStringLiteral("INT_ZX_FOLDER_A"), 2, true},
          {kUnknown, other, QStringLiteral("INT_ZX_SCRIPT_INFO"), 1, true}}},
    };
    RegisterZxCatalogue(*ZxAPI, catalogue);

    QStringList files;
    ZxAPI->EnumPackages([&](const TZxPackageInfo& p, bool, bool available) {
        files << p.FileName;
        EXPECT_FALSE(available);
    });
    EXPECT_EQ(files, (QStringList{QStringLiteral("zxfin.bpl"), QStringLiteral("zxscript.bpl")}));
    int entries = 0;
    ZxAPI->EnumInterfaces([&](const TZxInterfaceInfo&) { ++entries; });
    EXPECT_EQ(entries, 2 + 3); // the two trees and three distinct identifiers
    EXPECT_EQ(ZxAPI->GetInterfaceCount(1), 1);
    // Lists by kind are not merged the way entries are. Kind 2 gets kProbe, kOther and kProbe
    // again, which makes 3, while the entries count kProbe once.
    EXPECT_EQ(ZxAPI->GetInterfaceCount(2), 3); // the repeated row is listed twice
    // The catalogue supplies names and packages but no factories, and no package is available to
    // bring them.
    EXPECT_FALSE(ZxAPI->GetInterface(kProbe));
    EXPECT_FALSE(ZxAPI->IsPackageLoaded(kPackage));
}

TEST_F(ZxAPITest, AFailedPackageLoadIsCountedAndSwallowed)
{
    const zotest::TempDir dir;
    // The package was never declared, yet the attempt leaves a record that EnumPackages can
    // report. The error itself shows only as the null ID returned.
    EXPECT_EQ(ZxAPI->LoadPackage(kPackage, dir.sub(QStringLiteral("missing.so"))), ZxNullID);
    // Starts at -1 so that an enumeration without any package would not pass for a count of zero
    // failures.
    int failures = -1;
    ZxAPI->EnumPackages([&](const TZxPackageInfo& p, bool, bool) { failures = p.FailCount; });
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(ZxAPI->IsPackageLoaded(kPackage));
    EXPECT_FALSE(ZxAPI->UnloadPackage(kPackage));
}

namespace {

// Its own identifier: the registration stays for every later registry of this process.
constexpr QUuid kReplayed = ZxGuid("{4ACE8DB2-6F55-4071-B299-AEBFC0D14253}");

// Works on the global ZxAPI, so it can run only once a registry exists; until then
// AddZxRegistration just keeps it for later.
void registerProbe()
{
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>& intf) { intf = new Probe; }, kReplayed, false, false);
}

} // namespace

// The program registers its services before it makes the registry: what a unit
// registered then is served by the registry made afterwards, and by the next one.
TEST_F(ZxAPITest, RegistrationsAddedBeforeTheRegistryAreRunByEveryNewOne)
{
    // SetUp has already made a registry, so it is dropped first to have the registration added
    // while there is none.
    FinalizeZxAPI();
    AddZxRegistration(registerProbe);
    InitializeZxAPI();
    EXPECT_TRUE(ZxAPI->GetInterface(kReplayed));
    // The second registry starts without the first one's entries, so the fetch below succeeds only
    // if the stored registration was run again.
    InitializeZxAPI();
    AddZxRegistration(registerProbe); // once is enough
    EXPECT_TRUE(ZxAPI->GetInterface(kReplayed));
}
