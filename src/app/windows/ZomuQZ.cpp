// The program's main block; see ZomuQZ.h.
#include "app/windows/ZomuQZ.h"

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/SessionState.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "app/windows/Splash.h"
#include "app/windows/frmMainQZ.h"
#include "app/windows/zopreview.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "platform/widgets/WaitCursor.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DBControlKeys.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

bool g_looping = false;
bool g_terminated = false;

void pump()
{
    QCoreApplication::processEvents();
}

// One object of the run: made, published through its global reference where it
// has one, and on release unpublished and freed, with the events it leaves behind
// handled.
template <class T> class Held
{
public:
    explicit Held(T** global = nullptr) : global_(global) {}
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    template <class... Args> T& make(Args&&... args)
    {
        object_ = std::make_unique<T>(std::forward<Args>(args)...);
        if (global_) *global_ = object_.get();
        return *object_;
    }
    void reset()
    {
        if (!object_) return;
        if (global_ && *global_ == object_.get()) *global_ = nullptr;
        object_.reset();
        pump();
    }

private:
    T** global_;
    std::unique_ptr<T> object_;
};

// The station's row in the administration database: removed quietly when the run
// ends by a failure after the login registered it.
class StationRow
{
public:
    StationRow() = default;
    ~StationRow()
    {
        if (!registered_ || !ZoLogin || !ZoUser || !ZoFirm) return;
        try {
            ZoLogin->Logout(mQZ, *ZoUser, *ZoFirm, false, false);
        } catch (const std::exception&) {
            // The failure that ends the run is the one worth reporting.
        }
    }
    StationRow(const StationRow&) = delete;
    StationRow& operator=(const StationRow&) = delete;
    void setRegistered(bool on) { registered_ = on; }

private:
    bool registered_ = false;
};

// Everything one run makes, in the order it is made. The members are released in
// the reverse order when the run ends, whichever way it ends: the session objects
// first, then the windows, then the data modules.
struct RunScope
{
    Held<TDMG> dmg;
    Held<TDM> dm;
    Held<TDMWindows> dmWindows;
    Held<TDMF> dmf;
    Held<TfrmMainQZ> main;
    Held<TfrmSplash> splash;
    Held<TZoPreview1> preview; // hidden, for the whole run
    Held<TZoRegistry> registry{&ZoRegistry};
    Held<TUMConnect> connection{&UMConnect}; // disconnects when freed
    Held<TZoUser> user{&ZoUser};
    Held<TZoFirm> firm{&ZoFirm};
    Held<TZoLogin> login{&ZoLogin};
    StationRow station;
};

} // namespace

void TerminateApplication()
{
    g_terminated = true;
    if (g_looping) QCoreApplication::exit(0);
}

bool LoginAndOpenData()
{
    if (!OpenGlobalData()) return false;
    if (!ZoLogin || !ZoUser || !ZoFirm) return false;
    // Only the first parameter, exactly "/ASK", forces the firm choice.
    const bool ask = CommandLine.value(1) == QLatin1String("/ASK");
    if (ZoLogin->Login(mQZ, *ZoUser, *ZoFirm, true, ask, true, true) != 1) return false;
    if (frmMainQZ)
        frmMainQZ->SetStatusText(QStringLiteral("Użytkownik: ") + ZoUser->Identifier() +
                                 QStringLiteral(" - ") + ZoUser->FullName());
    OpenFirmData();
    // Without a year the year choice has said that the program ends.
    if (!ChooseRok(true) && CurrentRok.Rok.isEmpty()) TerminateApplication();
    return true;
}

int RunProgram(QApplication& app, const QStringList& args, const std::function<void(TfrmMainQZ&)>& started)
{
    CommandLine = args;
    g_terminated = false;
    // What the units set up before the main block.
    InitializeZxAPI(sys::configDir() + QStringLiteral("/ZxDebugMarkerFile"));
    struct ZxScope
    {
        ~ZxScope() { FinalizeZxAPI(); }
    } zxScope;
    if (VersionText.isEmpty()) ReadVersionInfo(QStringLiteral("0.1.0.0"));
    ReadTestSwitches(args);
    RegisterDataControlKeyRules();

    std::optional<widgets::WaitCursor> hourglass(std::in_place);
    sys::SingleInstance guard(QStringLiteral("ZOMUORBITQZ"));
    if (!guard.tryAcquire()) {
        hourglass.reset();
        ShowInformation(QStringLiteral("Program ") + ProgramTitle() +
                        QStringLiteral(" jest już uruchomiony na tym stanowisku."));
        return 1;
    }

    RunScope scope;
    SetFormatSettings();
    scope.dmg.make();
    TDM& dm = scope.dm.make();
    scope.dmWindows.make(dm);
    scope.dmf.make();
    TfrmMainQZ& main = scope.main.make();
    scope.splash.make().show();
    scope.preview.make();
    pump();

    TZoRegistry& registry = scope.registry.make();
    registry.SetOptions(evModul, mQZ);
    registry.ReadAndCheck();
    ReadDataPaths();
    TUMConnect& connection = scope.connection.make(&registry);
    connection.Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                       QStringLiteral("\\QZ\\UMLOG"));
    scope.user.make(&registry, &connection);
    scope.firm.make(&registry, &connection);
    scope.login.make(&registry, &connection);
    scope.station.setRegistered(true);

    // The splash stays on top: it goes before the login asks, or it would hide the question.
    scope.splash.reset();
    const bool loggedIn = LoginAndOpenData();
    if (loggedIn) {
        hourglass.reset();
        main.showMaximized();
        pump();
        if (!g_terminated) {
            // The application's own loop: it starts afresh even after a stray
            // exit() that no loop was there to take.
            main.onClosed = [] { QCoreApplication::exit(0); };
            if (started) QTimer::singleShot(0, &main, [&main, &started] { started(main); });
            g_looping = true;
            app.exec();
            g_looping = false;
            main.onClosed = nullptr;
        }
        main.hide();
        pump();
        scope.station.setRegistered(false);
        ZoLogin->Logout(mQZ, *ZoUser, *ZoFirm, main.AskOnClose, true);
    } else {
        main.AskOnClose = false;
        main.close();
        pump();
        scope.station.setRegistered(false);
        ZoLogin->Logout(mQZ, *ZoUser, *ZoFirm, false, true);
    }
    return loggedIn ? 0 : 1;
}

void EndOnIdCounterFailure(const IdCounterFailure& Failure)
{
    ShowInformation(Failure.UserText());
    // Ends the program whether or not its loop runs yet.
    TerminateApplication();
}

bool HandleFatalFailure(const std::exception& Error)
{
    const auto* idFailure = dynamic_cast<const IdCounterFailure*>(&Error);
    if (!idFailure) return false;
    EndOnIdCounterFailure(*idFailure);
    return true;
}

int ShowUncaughtError(const QString& detail)
{
    const QString text =
        QStringLiteral("Wystąpił nieoczekiwany błąd. Program zostanie zamknięty.\r\n\r\n") + detail;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && services::ui().messageBox) {
        try {
            ShowError(text);
            return kExitUncaughtError;
        } catch (const std::exception&) {
            // The box itself failed: the text goes to stderr below.
        }
    }
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return kExitUncaughtError;
}
