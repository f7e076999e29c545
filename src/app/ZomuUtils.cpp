// Starting the administration program and the check code of the reseller logo.
#include "app/ZomuUtils.h"

#include "platform/sys/SingleInstance.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

QString AdministratorInstanceName()
{
    return QStringLiteral("ZOMUUM");
}

QString AdministratorProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zoadmin");
}

bool RunAdministrator(TZoRegistry* /*registry*/, const QStringList& switches,
                      const std::function<void()>& closeMainWindow, bool confirm)
{
    if (confirm &&
        ShowMessageBox(
            QStringLiteral("Uwaga!\n\rZa chwilę nastąpi zamknięcie bieżącego programu i uruchomienie "
                           "\n\rprogramu Zomu Orbit - Administrator.\n\r\n\rCzy chcesz kontynuować?"),
            SPotwierdzenie(), MB_YESNO | MB_ICONWARNING) != mrYes)
        return false;
    if (closeMainWindow) closeMainWindow();
    if (sys::SingleInstance::isRunning(AdministratorInstanceName())) {
        ShowMessageBox(
            QStringLiteral("Program ZOMU ORBIT Administrator jest już uruchomiony na tym stanowisku."),
            SBlad(), MB_OK | MB_ICONERROR);
        return false;
    }
    const QString path = AdministratorProgramPath();
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(QStringLiteral("Nie znaleziono programu: ") + path, SBlad(), MB_OK | MB_ICONERROR);
        return false;
    }
    // An argument list: no command line is ever put together as text.
    return QProcess::startDetached(path, switches);
}

QByteArray DealerLogoCheckCode(const QByteArray& picture)
{
    quint64 sum = 0;
    for (const char c : picture)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum, 16).toUpper().rightJustified(16, '0');
}
