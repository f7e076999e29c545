/*
 * Loads the e-filing library on demand and passes declaration and JPK work to the two interfaces
 * it exports. A call goes through GetDeklaracje or GetJpk, which go through GetLibrary, and what
 * they obtain is cached in the sender's Library record. Without an interface a call shows the "not
 * installed" text or quietly returns an empty result. Data stay inside the library between calls,
 * so LoadDane has to come before Send or ShowErrors. The library folder and the address opener are
 * static, shared by all senders.
 */
#include "declarations/windows/ZoDeclarationSender.h"

#include "platform/sys/Library.h"
#include "platform/widgets/Dialogs.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"
#include "ui/uZxProgressForm.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>

namespace {

QString& folderSetting()
{
    // An empty value stands for the program's folder. It is read when a sender loads the library,
    // so a later change does not reach a sender that has already tried.
    static QString folder;
    return folder;
}

const QString kDefaultUpoAddress = QStringLiteral("https://e-deklaracje.mf.gov.pl");

// How the library shows a plain message: through the program's own boxes.
void showLibraryMessage(const QString& caption, const QString& text)
{
    // A message that arrives without a caption gets the program's standard one.
    ShowMessageBox(text, caption.isEmpty() ? SKomunikat() : caption, MB_OK | MB_ICONINFORMATION);
}

// How the library runs its windows: through the program's dialog service.
int runLibraryWindow(QDialog& dialog)
{
    return int(widgets::Dialogs::execModal(dialog));
}

QString notInstalledText()
{
    // The two-argument form of arg fills both places in one pass, so a percent sign in the
    // folder's path is not taken for a placeholder.
    return QStringLiteral("Biblioteka e-Deklaracji nie jest zainstalowana.\r\n"
                          "Wysyłka i eksport e-Deklaracji wymagają pliku %1 w folderze programu:\r\n%2")
        .arg(TZoDeclarationSender::LibraryFileName(),
             QDir::toNativeSeparators(TZoDeclarationSender::LibraryFolder()));
}

} // namespace

// What one sender has obtained from the library. The pointers and interfaces below refer to code
// inside it, so they may be used only while it is loaded.
struct TZoDeclarationSender::Library
{
    sys::Library library;
    // Set at the first attempt and not reset, so a failed load is not repeated by this sender.
    bool tried = false;
    TDllEksportDeklaracji eksportDeklaracji = nullptr;
    TDllEksportJpk eksportJpk = nullptr;
    ZxPtr<IZxDll_Deklaracje> deklaracje;
    ZxPtr<IZxDll_Jpk> jpk;
};

TZoDeclarationSender::TZoDeclarationSender() : lib_(std::make_unique<Library>()) {}

TZoDeclarationSender::~TZoDeclarationSender()
{
    // Releasing an interface runs the library's own code, so the interfaces have to go before the
    // unload. The entry points are cleared as well, since they point into the same library.
    lib_->eksportDeklaracji = nullptr;
    lib_->eksportJpk = nullptr;
    lib_->deklaracje.reset();
    lib_->jpk.reset();
    lib_->library.unload();
}

QString TZoDeclarationSender::LibraryFileName()
{
    return sys::Library::fileNameFor(EFilingGateBaseName);
}

QString TZoDeclarationSender::LibraryFolder()
{
    return folderSetting().isEmpty() ? sys::Library::programFolder() : folderSetting();
}

void TZoDeclarationSender::SetLibraryFolder(const QString& folder)
{
    folderSetting() = folder;
}

std::function<bool(const QUrl&)>& TZoDeclarationSender::UrlOpener()
{
    // Returned by reference, so assigning to the result replaces the opener for all senders.
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

QString TZoDeclarationSender::UpoBaseAddress()
{
    // The reading hook may be unset; that counts as an empty setting, as does one made of spaces,
    // and the default address is used.
    const QString set =
        services::app().readUserData ? services::app().readUserData(QStringLiteral("UPO_ADRES")) : QString();
    return set.trimmed().isEmpty() ? kDefaultUpoAddress : set.trimmed();
}

bool TZoDeclarationSender::GetLibrary()
{
    // This test has to come before the one on tried: a successful load also leaves tried set, and
    // the other order would report a loaded library as unusable.
    if (lib_->library.isLoaded()) return true;
    if (lib_->tried) return false;
    lib_->tried = true;
    // Only the program's own folder: never a data folder, a network share or the
    // system's search path.
    if (!lib_->library.load(LibraryFolder(), LibraryFileName(), sys::Library::Unload::KeepMapped))
        return false;
    // Both hooks are optional: a library without these entry points still counts as loaded, it
    // just does not receive the program's message and window routines.
    if (auto ustaw = lib_->library.resolveAs<TDllUstawKomunikaty>("DllUstawKomunikaty"))
        ustaw(&showLibraryMessage);
    if (auto ustaw = lib_->library.resolveAs<TDllUstawOkna>("DllUstawOkna")) ustaw(&runLibraryWindow);
    return true;
}

IZxDll_Deklaracje* TZoDeclarationSender::GetDeklaracje()
{
    // The stages are cached separately: the finished interface, the library, then the entry point.
    // A missing entry point gives nullptr and is looked up again at the next call.
    if (lib_->deklaracje) return lib_->deklaracje.get();
    if (!GetLibrary()) return nullptr;
    if (!lib_->eksportDeklaracji)
        lib_->eksportDeklaracji = lib_->library.resolveAs<TDllEksportDeklaracji>("DllEksportDeklaracji");
    if (!lib_->eksportDeklaracji) return nullptr;
    IZxDll_Deklaracje* intf = nullptr;
    lib_->eksportDeklaracji(&intf);
    // Takes over the reference the entry point handed out without adding another, so the single
    // release in the destructor balances it.
    lib_->deklaracje = ZxPtr<IZxDll_Deklaracje>::adopt(intf);
    return lib_->deklaracje.get();
}

IZxDll_Jpk* TZoDeclarationSender::GetJpk()
{
    // Works like GetDeklaracje with its own entry point, so a library may offer one interface and
    // lack the other.
    if (lib_->jpk) return lib_->jpk.get();
    if (!GetLibrary()) return nullptr;
    if (!lib_->eksportJpk) lib_->eksportJpk = lib_->library.resolveAs<TDllEksportJpk>("DllEksportJpk");
    if (!lib_->eksportJpk) return nullptr;
    IZxDll_Jpk* intf = nullptr;
    lib_->eksportJpk(&intf);
    lib_->jpk = ZxPtr<IZxDll_Jpk>::adopt(intf);
    return lib_->jpk.get();
}

bool TZoDeclarationSender::LoadDane(IZxDaneEDeklaracji* Dane)
{
    services::WaitCursor wait;
    IZxDll_Deklaracje* d = GetDeklaracje();
    if (!d || !Dane) return false;
    // An exception of any type becomes false, so the caller handles a failure inside the library
    // just like a rejection.
    try {
        return d->LoadDane(Dane);
    } catch (...) {
        return false;
    }
}

TDaneWysylki TZoDeclarationSender::Send(bool Certyfikat, bool Testowe)
{
    services::WaitCursor wait;
    // The notice comes before the library is looked for, so it appears even when the sending then
    // ends with the "not installed" text.
    if (Testowe)
        ShowInformation(QStringLiteral(
            "Funkcjonalność elektronicznej wysyłki deklaracji jest aktualnie skonfigurowana \r\n"
            "do współpracy ze ŚRODOWISKIEM TESTOWYM systemu wysyłki deklaracji, \r\n"
            "które pozwala przetestować działanie funkcjonalności \r\n"
            "(m. in. podpis elektroniczny, komunikacja z systemem informatycznym Ministerstwa "
            "Finansów).\r\n\r\n"
            "Jeśli chcesz korzystać z rzeczywistego systemu wysyłki deklaracji, \r\n"
            "przestaw odpowiednią opcję w menu \"Administrator\" > \"Parametry programu\" zakładka \"Firmy "
            "(c.d.)\"."));
    IZxDll_Deklaracje* d = GetDeklaracje();
    if (!d) {
        ShowMessage(notInstalledText());
        return {};
    }
    return d->Send(Certyfikat, Testowe);
}

void TZoDeclarationSender::FinishSend()
{
    services::WaitCursor wait;
    // Quiet when there is no interface, unlike Send and ShowErrors.
    if (IZxDll_Deklaracje* d = GetDeklaracje()) d->FinishSend();
}

void TZoDeclarationSender::ShowErrors()
{
    if (IZxDll_Deklaracje* d = GetDeklaracje())
        d->ShowErrors();
    else
        ShowMessage(notInstalledText());
}

bool TZoDeclarationSender::VerifyStatus(const QString& RefId, bool Testowe, TDaneWysylki& Dane)
{
    // Both refusals leave Dane as the caller passed it. A true result means that the library was
    // asked; how the declaration stands is told by Dane.
    if (RefId.isEmpty()) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie została wysłana."));
        return false;
    }
    IZxDll_Deklaracje* d = GetDeklaracje();
    if (!d) {
        ShowMessage(notInstalledText());
        return false;
    }
    TZxProgressForm progress;
    progress.setOpis(QStringLiteral("Weryfikacja statusu e-deklaracji"));
    progress.setMoznaPrzerwac(false);
    // Closes the progress window on the way out, also when the library's VerifyStatus throws.
    // Declared after progress, it is destroyed first and still has a window to finish.
    struct Finish
    {
        TZxProgressForm& p;
        ~Finish() { p.Finish(); }
    } finish{progress};
    // Two of the three steps are taken before the library call and the last after it, so the bar
    // stands partly filled while the answer is awaited.
    progress.Start(0, 3);
    progress.Step();
    progress.Step();
    Dane = d->VerifyStatus(RefId, Testowe);
    progress.Step();
    return true;
}

void TZoDeclarationSender::GetUPO(const QString& Stan, const QString& RefId)
{
    if (Stan != StanEDeklaracji::Przyjeta && Stan != StanEDeklaracji::PrzyjetaTest) {
        ShowMessage(QStringLiteral("UPO można pobrać tylko dla poprawnie zweryfikowanych deklaracji."));
        return;
    }
    if (RefId.isEmpty()) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie została wysłana."));
        return;
    }
    QString base = UpoBaseAddress();
    // The page name is added with its own slash, so trailing ones are cut first. A setting of "/"
    // becomes empty here, leaves the address without a scheme and is refused below.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Strict parsing makes a malformed address invalid instead of having Qt repair it, so the
    // isValid test below can catch it.
    const QUrl url(base + QStringLiteral("/pobieranie_upo.php"), QUrl::StrictMode);
    // Only a web address is ever handed to the desktop: a setting that names a file
    // or a program is refused.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        ShowMessage(QStringLiteral(
                        "Adres strony pobierania UPO \"%1\" nie jest adresem internetowym (http lub https).")
                        .arg(base));
        return;
    }
    ShowMessage(QStringLiteral("W celu pobrania UPO zostanie otwarta zewnętrzna strona internetowa.\r\n"
                               "Numer referencyjny e-Deklaracji został skopiowany do schowka."));
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(RefId);
    // The reference number is not part of the address; the user carries it to the page through the
    // clipboard.
    UrlOpener()(url);
}

void TZoDeclarationSender::ExportToFile(IZxDaneEDeklaracji* Dane)
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("Lokalizacja i nazwa pliku e-Deklaracji");
    request.filter = QStringLiteral("Pliki XML e-Deklaracji (*.xml *.XML)");
    request.defaultSuffix = QStringLiteral("xml");
    const QString fileName = widgets::Dialogs::saveFileName(nullptr, request).trimmed();
    // A cancelled dialog gives an empty name and ends the export before any data are loaded.
    if (fileName.isEmpty()) return;
    try {
        // False covers a missing library as well as rejected data; ShowErrors tells the two apart.
        if (!LoadDane(Dane)) {
            ShowErrors();
            return;
        }
        // The interface cannot be null here: LoadDane returns true only after obtaining it, and it
        // stays cached.
        GetDeklaracje()->SaveToFile(fileName);
        if (AskYesNo(QStringLiteral("Deklaracja została wyeksportowana poprawnie.\n\r"
                                    "Czy chcesz obejrzeć utworzony plik e-Deklaracji?")) == mrYes)
            UrlOpener()(QUrl::fromLocalFile(fileName));
    } catch (const std::exception&) {
        // LoadDane turns its own exceptions into false, so this message answers one thrown by
        // another step, such as SaveToFile.
        ShowMessage(
            QStringLiteral("Nie udał się zapis do pliku.\r\n"
                           "Należy upewnić się, że wybrano lokalizację, w której użytkownik posiada prawo do "
                           "zapisu\r\ni że na dysku jest wystarczająca ilość wolnego miejsca."));
    }
}

ZxPtr<IUnknown> TZoDeclarationSender::ShowJpk(IUnknown* JpkData, IUnknown* JpkTools)
{
    IZxDll_Jpk* j = GetJpk();
    if (!j) {
        ShowMessage(notInstalledText());
        return {};
    }
    return j->Show(JpkData, JpkTools);
}

void TZoDeclarationSender::SetJpkDateFormat(const QString& LongFormat, const QString& ShortFormat,
                                            QChar Separator)
{
    // Without the library the formats are dropped quietly; they are not kept for a later load.
    if (IZxDll_Jpk* j = GetJpk()) j->SetDateFormat(LongFormat, ShortFormat, Separator);
}

QString TZoDeclarationSender::GetKodUrzedu(const QString& KodPocztowy)
{
    IZxDll_Jpk* j = GetJpk();
    return j ? j->GetKodUrzedu(KodPocztowy) : QString();
}
