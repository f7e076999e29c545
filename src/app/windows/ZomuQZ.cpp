// The program's main block; see ZomuQZ.h.
#include "app/windows/ZomuQZ.h"

#include "app/AppServices.h"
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
#include "app/windows/AppWindowServices.h"
#include "app/windows/DMWindows.h"
#include "app/windows/Splash.h"
#include "app/windows/frmMainQZ.h"
#include "platform/sys/Format.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DBControlKeys.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QTimer>

namespace {

QStringList g_args;
bool g_looping = false;
bool g_terminated = false;

void pump()
{
    QCoreApplication::processEvents();
}

// The hourglass of start-up, put back on every way out.
struct WaitCursor
{
    bool on = true;
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void restore()
    {
        if (on) QApplication::restoreOverrideCursor();
        on = false;
    }
    ~WaitCursor() { restore(); }
};

template <class T> void release(T*& object)
{
    delete object;
    object = nullptr;
    pump();
}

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
    const bool ask = g_args.value(1) == QLatin1String("/ASK");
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
    g_args = args;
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
    registerUiServices();
    registerAppServices();
    registerAppWindowServices();

    WaitCursor cursor;
    sys::SingleInstance guard(QStringLiteral("ZOMUORBITQZ"));
    if (!guard.tryAcquire()) {
        cursor.restore();
        ShowInformation(QStringLiteral("Program ") + ProgramTitle() +
                        QStringLiteral(" jest już uruchomiony na tym stanowisku."));
        return 1;
    }

    auto* main = new TfrmMainQZ();
    auto* splash = new TfrmSplash();
    splash->show();
    if (services::shell().createPreviewWindow) services::shell().createPreviewWindow();
    pump();
    app.setApplicationDisplayName(ProgramTitle());
    SetFormatSettings();
    auto* dmg = new TDMG();
    auto* dm = new TDM();
    auto* dmw = new TDMWindows(*dm);
    auto* dmf = new TDMF();
    pump();

    bool loggedIn = false;
    ZoRegistry = new TZoRegistry();
    try {
        ZoRegistry->SetOptions(evModul, mQZ);
        ZoRegistry->ReadAndCheck();
        ReadDataPaths();
        UMConnect = new TUMConnect(ZoRegistry);
        try {
            UMConnect->Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                               QStringLiteral("\\QZ\\UMLOG"));
            ZoUser = new TZoUser(ZoRegistry, UMConnect);
            ZoFirm = new TZoFirm(ZoRegistry, UMConnect);
            ZoLogin = new TZoLogin(ZoRegistry, UMConnect);
            loggedIn = LoginAndOpenData();
            if (loggedIn) {
                release(splash);
                cursor.restore();
                main->showMaximized();
                pump();
                if (!g_terminated) {
                    // The application's own loop: it starts afresh even after a stray
                    // exit() that no loop was there to take.
                    main->onClosed = [] { QCoreApplication::exit(0); };
                    if (started) QTimer::singleShot(0, main, [main, &started] { started(*main); });
                    g_looping = true;
                    app.exec();
                    g_looping = false;
                    main->onClosed = nullptr;
                }
                main->hide();
                pump();
                ZoLogin->Logout(mQZ, *ZoUser, *ZoFirm, main->AskOnClose, true);
            } else {
                main->AskOnClose = false;
                main->close();
                pump();
                ZoLogin->Logout(mQZ, *ZoUser, *ZoFirm, false, true);
                release(main);
                release(splash);
                if (services::shell().freePreviewWindow) services::shell().freePreviewWindow();
                pump();
                release(dmf);
                release(dmg);
                release(dmw);
                release(dm);
            }
            release(ZoLogin);
            release(ZoFirm);
            release(ZoUser);
        } catch (...) {
            UMConnect->Disconnect();
            release(UMConnect);
            throw;
        }
        UMConnect->Disconnect();
        release(UMConnect);
    } catch (...) {
        release(ZoRegistry);
        throw;
    }
    release(ZoRegistry);

    // What the process would drop at its end goes now, so the block can run again.
    delete splash;
    delete main;
    delete dmf;
    delete dmg;
    delete dmw;
    delete dm;
    if (loggedIn && services::shell().freePreviewWindow) services::shell().freePreviewWindow();
    return loggedIn ? 0 : 1;
}
