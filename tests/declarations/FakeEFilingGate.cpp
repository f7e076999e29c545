/*
 * Lets a test read and set the memory of the fake plug-in directly. The first access loads the
 * library and asks it for the address of its state; later accesses reuse that address. Since that
 * state is one per process, all gate objects share it, and two alive at once would overwrite each
 * other's answers.
 */
#include "FakeEFilingGate.h"

#include "declarations/windows/ZoDeclarationSender.h"
#include "fake/FakeState.h"
#include "platform/sys/Library.h"

#include <stdexcept>

namespace zotest {

namespace {

FakeEFilingState& fakeState()
{
    static sys::Library library;
    static FakeEFilingState* state = nullptr;
    if (!state) {
        // The state lives inside the library, so it must stay mapped: after an unload the kept
        // pointer would dangle. If loading throws, state stays null and the next call tries again.
        if (!library.load(FakeEFilingGate::Folder(), TZoDeclarationSender::LibraryFileName(),
                          sys::Library::Unload::KeepMapped))
            throw std::runtime_error(
                QString(QStringLiteral("fake e-filing library: ") + library.errorString()).toStdString());
        using StateFn = FakeEFilingState* (*)();
        const auto fn = library.resolveAs<StateFn>("FakeEFilingGateState");
        if (!fn) throw std::runtime_error("fake e-filing library without FakeEFilingGateState");
        state = fn();
    }
    return *state;
}

} // namespace

QString FakeEFilingGate::Folder()
{
    return QStringLiteral(ZO_FAKE_EFILING_DIR);
}

FakeEFilingGate::FakeEFilingGate()
{
    TZoDeclarationSender::SetLibraryFolder(Folder());
    fakeState().reset();
}

FakeEFilingGate::~FakeEFilingGate()
{
    TZoDeclarationSender::SetLibraryFolder(QString());
}

QStringList FakeEFilingGate::Calls() const
{
    return fakeState().calls;
}

QStringList FakeEFilingGate::CallNames() const
{
    QStringList names;
    // Entry points are told apart by their prefix: "DllEksportJpk" is dropped, "Show" is kept.
    for (const QString& c : fakeState().calls)
        if (!c.startsWith(QLatin1String("Dll"))) names << c;
    return names;
}

QStringList FakeEFilingGate::LoadedFields() const
{
    return fakeState().fields;
}

void FakeEFilingGate::SetLoadDaneResult(bool Ok)
{
    fakeState().loadDane = Ok;
}

void FakeEFilingGate::SetSendResult(const TDaneWysylki& Dane)
{
    fakeState().send = Dane;
}

void FakeEFilingGate::SetVerifyResult(const TDaneWysylki& Dane)
{
    fakeState().verify = Dane;
}

void FakeEFilingGate::SetKodUrzedu(const QString& Kod)
{
    fakeState().kodUrzedu = Kod;
}

void FakeEFilingGate::SetJpkWalk(const QString& File, double Od, double Do)
{
    fakeState().jpkWynik = File;
    fakeState().jpkOd = Od;
    fakeState().jpkDo = Do;
}

void FakeEFilingGate::SetSendThrows(bool Throws)
{
    fakeState().sendThrows = Throws;
}

} // namespace zotest
