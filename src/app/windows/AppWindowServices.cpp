// The shell windows behind services::appWindows(); see AppWindowServices.h.
#include "app/windows/AppWindowServices.h"

#include "app/windows/ZomuQZ.h"
#include "app/windows/dlgKontrola.h"
#include "app/windows/frmBrFirm.h"
#include "app/windows/frmGetRok.h"
#include "app/windows/frmLogin.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/ZxInfoWindow.h"
#include "ui/ZxInfoWindowFrm.h" // ZoInfoWindow.h needs the window class complete

#include <QLabel>
#include <QLineEdit>

namespace {

// Fills the table of window callbacks that the rest of the program calls, so callers reach login,
// firm choice, year choice and the error window without including the window classes.
// registerAppWindowServices() must run before the first such call. The login and firm functions
// each build their window on the stack, show it modally and copy the input out before it is
// destroyed; the year function works through the global frmGetRokWybor instead.
ModalResult showLogin(const QString& moduleName, const QString& helpFile, int helpContext,
                      QString& identifier, QString& password)
{
    TfrmLogin window;
    window.helpFile = helpFile;
    window.helpContext = helpContext;
    window.lblModul->setText(moduleName);
    const auto result = window.showModal();
    // Both texts are copied back whatever the result, so after a cancelled login they still hold
    // what was typed; the caller has to look at the result first.
    identifier = window.edtIdentyfikator->text();
    password = window.edtHaslo->text();
    return result;
}

ModalResult chooseFirm(int module, bool restricted, const QList<services::FirmChoice>& firms, int currentId,
                       int& chosenId)
{
    TfrmBrFirm window(static_cast<TZoModule>(module), restricted);
    window.setRows(firms);
    window.setCurrentId(currentId);
    const auto result = window.showModal();
    // Written on cancel too, hence chosenId means a choice only together with the returned result.
    chosenId = window.chosenId();
    return result;
}

ModalResult chooseRok(db::Dataset& years)
{
    frmGetRokWybor = new TfrmGetRok();
    frmGetRokWybor->setWindowTitle(QStringLiteral("Wybór roku"));
    const QList<db::DataSource*> sources = {frmGetRokWybor->dseRok};
    return ShowModalWithDataSets(frmGetRokWybor, sources, {&years});
}

} // namespace

void registerAppWindowServices()
{
    // A reference to the shared table: with a copy, the assignments below would be lost on return.
    services::AppWindows& w = services::appWindows();
    // The callback takes three arguments, so the fourth one of ShowExceptionWindow is fixed at 0
    // here.
    w.showErrorInfo = [](const std::exception& error, const QString& message, const QString& errorNo) {
        ShowExceptionWindow(error, message, errorNo, 0);
    };
    w.login = showLogin;
    w.chooseFirm = chooseFirm;
    w.chooseRok = chooseRok;
    w.terminateApplication = [] { TerminateApplication(); };
    services::shell().showKontrola = ShowKontrola;
    // A save that could get no id ends the program here, wherever it was started.
    widgets::Application::setUncaughtHandler(HandleFatalFailure);
}
