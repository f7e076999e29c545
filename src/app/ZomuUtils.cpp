// Starting the administration program and the reseller logo.
#include "app/ZomuUtils.h"

#include "app/ZoRegistry.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

namespace {

// Launches the administration program as a detached process and decides which of three panels the
// main window shows for a reseller's logo. The logo's settings live in Dealer.Ini below the
// administration root, which is created or completed with defaults when entries are missing. The
// picture it names is accepted only when the last 16 bytes of the file equal the code computed
// from the bytes before them. Any failure on that path leaves the panels in their state without a
// reseller.
const QString kSection = QStringLiteral("DEALER_LOGO");
const QString kPlik = QStringLiteral("PLIK");
const QString kLogo = QStringLiteral("QTV_LOGO");
const QString kAdres = QStringLiteral("QTV_ADRES");

// The picture without its check code; false when the file is missing, the code
// does not match or the picture does not load.
bool loadLogo(const QString& path, QPixmap& pixmap)
{
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // A file of 16 bytes or fewer would hold a code and no picture; 17 bytes is the smallest size
    // that goes on to the comparison.
    if (bytes.size() <= 16) return false;
    const QByteArray picture = bytes.left(bytes.size() - 16);
    // The comparison is byte for byte, so a code stored with lower-case digits or without its
    // leading zeros does not match.
    if (bytes.right(16) != DealerLogoCheckCode(picture)) return false;
    return pixmap.loadFromData(picture);
}

// The logo settings are defaults the next start writes again; an administration
// folder the user may not write is no reason for a message box, but it goes to the log.
void warnUnsaved(sys::Ini& ini)
{
    if (!ini.save())
        qWarning("Nie zapisano ustawień logo w pliku %s: %s", qUtf8Printable(ini.fileName()),
                 qUtf8Printable(ini.errorString()));
}

} // namespace

QString AdministratorInstanceName()
{
    return QStringLiteral("ZOMUUM");
}

QString AdministratorProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zoadmin");
}

bool RunAdministrator(TZoRegistry* /*registry*/, const QStringList& switches, QWidget* mainWindow,
                      bool confirm)
{
    // With confirm false the question is skipped; with it, every answer but Yes returns before the
    // window is touched.
    if (confirm &&
        ShowMessageBox(
            QStringLiteral("Uwaga!\n\rZa chwilę nastąpi zamknięcie bieżącego programu i uruchomienie "
                           "\n\rprogramu Zomu Orbit - Administrator.\n\r\n\rCzy chcesz kontynuować?"),
            SPotwierdzenie(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    if (mainWindow) {
        // The property is set before close(), so code that runs during the closing can already
        // read it.
        mainWindow->setProperty("tag", 1);
        mainWindow->close();
    }
    if (sys::SingleInstance::isRunning(AdministratorInstanceName())) {
        ShowMessageBox(
            QStringLiteral("Program ZOMU ORBIT Administrator jest już uruchomiony na tym stanowisku."),
            SBlad(), MB_OK | MB_ICONERROR);
        return false;
    }
    const QString path = AdministratorProgramPath();
    // Checked ahead of the start so that a missing program is reported with its path;
    // startDetached alone would only return false.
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
    // The cast matters where char is signed: byte 0xFF would otherwise count as -1 and not 255.
    // Bytes 0x01 and 0xFF add up to 256, hexadecimal 100, and give "0000000000000100". A 64-bit
    // sum never needs more than 16 digits, so padding is enough.
    for (const char c : picture)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum, 16).toUpper().rightJustified(16, '0');
}

void ShowDealerLogo(QWidget* resellerPanel, QWidget* productPanel, QWidget* addressPanel, bool show,
                    TZoRegistry* registry, QLabel* image)
{
    // This is the state without a reseller, set first so that each early return below leaves it
    // standing. Any of the panels may be null.
    if (resellerPanel) resellerPanel->setVisible(false);
    if (productPanel) productPanel->setVisible(true);
    if (addressPanel) addressPanel->setVisible(true);
    if (!show || !registry) return;
    const QString root = registry->GetEntry(mUM, ekRootPath);
    // Without the administration folder there is nowhere to look (and nothing is
    // written at the root of the file system).
    if (root.isEmpty() || !QFileInfo(root).isDir()) return;
    const QString defaultPicture = root + QStringLiteral("/Rysunki/Logo/Dealer.izo");

    QPixmap pixmap;
    const QString iniPath = sys::findCaseInsensitive(root, QStringLiteral("Dealer.Ini"));
    // An existing file is respected and only completed; the part after this block handles a folder
    // that has none yet.
    if (!iniPath.isEmpty()) {
        sys::Ini ini(iniPath);
        QString picture = ini.readString(kSection, kPlik);
        // The default path is saved before the picture is tried, so the entry is there to edit
        // even when no logo can be shown.
        if (picture.isEmpty()) {
            picture = defaultPicture;
            ini.writeString(kSection, kPlik, picture);
            warnUnsaved(ini);
        }
        if (!loadLogo(sys::findPathCaseInsensitive(picture), pixmap)) return;
        // Only missing keys are filled, which keeps a choice already made. The defaults "T" and
        // "N" show the product panel and hide the address panel.
        if (!ini.hasKey(kSection, kLogo)) ini.writeString(kSection, kLogo, QStringLiteral("T"));
        if (!ini.hasKey(kSection, kAdres)) ini.writeString(kSection, kAdres, QStringLiteral("N"));
        warnUnsaved(ini);
        if (image) image->setPixmap(pixmap);
        if (resellerPanel) resellerPanel->setVisible(true);
        if (productPanel) productPanel->setVisible(ini.readString(kSection, kLogo) == QLatin1String("T"));
        if (addressPanel) addressPanel->setVisible(ini.readString(kSection, kAdres) == QLatin1String("T"));
        return;
    }

    // The settings are written before the picture is looked for, so a first start without a logo
    // still leaves a file that later starts read through the branch above.
    sys::Ini ini;
    ini.load(root + QStringLiteral("/Dealer.Ini"));
    ini.writeString(kSection, kPlik, defaultPicture);
    ini.writeString(kSection, kLogo, QStringLiteral("T"));
    ini.writeString(kSection, kAdres, QStringLiteral("N"));
    warnUnsaved(ini);
    if (!loadLogo(sys::findPathCaseInsensitive(defaultPicture), pixmap)) return;
    if (image) image->setPixmap(pixmap);
    if (resellerPanel) resellerPanel->setVisible(true);
    // These two values mirror the "T" and "N" just written, so the first start looks the same as
    // the next one.
    if (productPanel) productPanel->setVisible(true);
    if (addressPanel) addressPanel->setVisible(false);
}
