// The registry stand-in over two INI files, its checks and messages, and the
// profile paths built from it.
#include "app/ZoRegistry.h"

#include "app/RegistryFile.h"
#include "app/ZoUser.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "services/MessageBoxes.h"

#include <QFileInfo>

// Reads the suite's folder entries from two INI files into memory, checks them, gathers the
// problems into one message, and builds the per-user settings paths from them. ReadAndCheck must
// run before GetEntry has anything to give, and the options must be set before it, because they
// decide which problems are collected and which message is shown. SetEntry changes memory alone
// until WriteAll puts the entries into the machine's file. The twin_ flag switches the rules
// inside the one class, and TZxRegistry wraps a reader with that flag set. The profile functions
// make such a reader for each call, so they depend on the files and not on the session's object.
TZoRegistry* ZoRegistry = nullptr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The names follow the codes (WX cash and bank, YW payroll, PX the tax book):
// messages, captions and the exchange's report headers name modules by them.
const TZoModuleInfo kModules[kModuleCount + 1] = {
    {"", "", "", ""},
    {"UM", "Administrator", "ZomuUM.exe", "ZomuUM.hlp"},
    {"QZ", "Finanse i Księgowość", "zomuqz", "ZomuQZ.hlp"},
    {"WH", "Gospodarka Magazynowa", "ZomuWH.exe", "ZomuWH.hlp"},
    {"WX", "Kasa i Bank", "ZomuWX.exe", "ZomuWX.hlp"},
    {"YW", "Płace i Kadry", "ZomuYW.exe", "ZomuYW.hlp"},
    {"PX", "Księga Przychodów i Rozchodów", "ZomuPX.exe", "ZomuPX.hlp"},
    {"JB", "Moduł JB", "ZomuJB.exe", "ZomuJB.hlp"},
    {"FA", "Środki Trwałe", "ZomuFA.exe", "ZomuFA.hlp"},
    {"QB", "Moduł QB", "ZomuQB.exe", "ZomuQB.hlp"},
    {"NW", "Administrator 3", "ZomuNW.exe", "ZomuNW.hlp"},
    {"WX", "Kasa i Bank 3", "ZomuWX3.exe", "ZomuWX3.hlp"},
    {"NW", "Moduł BW 3", "ZomuBW3.exe", "ZomuBW3.hlp"},
    {"QG", "Moduł QG", "ZomuQG.exe", "ZomuQG.hlp"},
    {"QO", "Finanse i Księgowość 3", "ZomuQO.exe", "ZomuQO.hlp"},
    {"PX", "Księga Przychodów i Rozchodów 3", "ZomuPX3.exe", "ZomuPX3.hlp"},
    {"XN", "CRM", "ZomuXN.exe", "ZomuXN.hlp"},
    {"YD", "Moduł YD", "ZomuYD.exe", "ZomuYD.hlp"},
    {"YW", "Moduł UX", "ZomuUX.exe", "ZomuUX.hlp"},
};

bool validModule(TZoModule module)
{
    // Guards the arrays indexed by module: row 0 belongs to mNone, and values outside 1..18 can
    // arrive through casts from int.
    return module >= 1 && module <= kModuleCount;
}

// One trailing '\' or '/'; true when one was removed.
bool stripSeparator(QString& path)
{
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
        return true;
    }
    return false;
}

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

QString dataPathOf(const QString& root, TZoModule module)
{
    // An empty root must stop here, otherwise the path would become "/DATA/QZ" at the top of the
    // file system. With root "/srv/zomu" and mQZ the result is "/srv/zomu/DATA/QZ", or empty when
    // that folder does not exist.
    if (root.isEmpty()) return QString();
    const QString path = root + QStringLiteral("/DATA/") + ModuleCode(module);
    return isFolder(path) ? path : QString();
}

const QString kRootPath = QStringLiteral("RootPath");
const QString kNetFileDir = QStringLiteral("NetFileDir");
const QString kServerPath = QStringLiteral("ServerPath");
const QString kServerName = QStringLiteral("ServerName");
const QString kTempDir = QStringLiteral("TempDir");

} // namespace

const TZoModuleInfo& ModuleInfo(TZoModule module)
{
    // The table is indexed by the enum value, so its rows must stay in the order of TZoModule. A
    // value out of range falls back to the empty row 0, and the text functions below then return
    // empty strings.
    return kModules[validModule(module) ? module : 0];
}

QString ModuleCode(TZoModule module)
{
    return QString::fromUtf8(ModuleInfo(module).code);
}

QString ModuleName(TZoModule module)
{
    return QString::fromUtf8(ModuleInfo(module).name);
}

QString ModuleHelpFile(TZoModule module)
{
    return QString::fromUtf8(ModuleInfo(module).helpFile);
}

QString ProfileModuleCode(TZoModule module)
{
    // The table's code for mUM3 is "NW"; here it becomes "UM", so both administrator modules get
    // the same profile folder name.
    return module == mUM3 ? QStringLiteral("UM") : ModuleCode(module);
}

QString RegistryUserFile()
{
    return sys::configDir() + QStringLiteral("/registry-user.ini");
}

QString RegistryMachineFile()
{
    return sys::configDir() + QStringLiteral("/registry-machine.ini");
}

QString RegistryBaseKey()
{
    return QStringLiteral("SOFTWARE\\ZomuOrbit");
}

QString RegistryModuleKey(TZoModule module)
{
    // Several modules share a code (mWX and mWX3 are both "WX"), so their keys are equal too.
    // Reading and writing stay clear of this because the modules accepted by HasOwnEntries all
    // have different codes.
    return RegistryBaseKey() + QLatin1Char('\\') + ModuleCode(module);
}

// ---- TZoRegistry ---------------------------------------------------------------------

TZoRegistry::TZoRegistry(bool twin) : twin_(twin) {}

void TZoRegistry::SetOptions(TZoErrorVisibility showErrors, TZoModule module)
{
    showErrors_ = showErrors;
    module_ = module;
}

void TZoRegistry::GetOptions(TZoErrorVisibility& showErrors, TZoModule& module) const
{
    showErrors = showErrors_;
    module = module_;
}

bool TZoRegistry::HasOwnEntries(TZoModule module) const
{
    // The plain reader takes the unbroken range mUM..mFA. The twin's list below differs from it
    // only by leaving out mJB.
    if (!twin_) return module >= mUM && module <= mFA;
    switch (module) {
    case mUM:
    case mQZ:
    case mWH:
    case mWX:
    case mYW:
    case mPX:
    case mFA:
        return true;
    default:
        return false;
    }
}

bool TZoRegistry::reported(TZoModule module) const
{
    // Problems of mUM are collected under every option, even evNone; ReadAndCheck decides
    // separately whether anything is shown.
    if (module == mUM) return true;
    if (twin_ && module == mQG) return false;
    return showErrors_ == evAll || (showErrors_ == evModul && module == module_);
}

bool TZoRegistry::ReadAndCheck()
{
    // The text starts with the heading, and a comparison with that same heading later tells
    // whether a problem was added. errorText() therefore holds the heading even after a clean
    // read.
    errors_ = QStringLiteral("WYKRYTO BŁĘDY W REJESTRZE SYSTEMU") + kCrLf;

    // The temporary folder: the user's key wins over the machine's.
    const sys::Ini user(RegistryUserFile());
    const sys::Ini machine(RegistryMachineFile());
    // The choice is made by section, not by value: when the user's file has the section but no
    // TempDir in it, the machine's value is not consulted and the fallback below applies.
    const bool fromUser = user.hasSection(RegistryBaseKey());
    const sys::Ini& base = fromUser ? user : machine;
    const bool keyOpened = fromUser || machine.hasSection(RegistryBaseKey());
    tempDir_ = base.readString(RegistryBaseKey(), kTempDir).trimmed();
    if (!keyOpened || tempDir_.isEmpty()) {
        // A twin without a module, or with one that has no entries of its own, leaves the folder
        // empty instead of taking the cache folder. WriteAll uses the matching condition and does
        // not store TempDir for such a twin.
        if (twin_ && (module_ == mNone || !HasOwnEntries(module_)))
            tempDir_.clear();
        else
            tempDir_ = sys::cacheDir();
    } else if (!twin_) {
        // Only in memory: reading never writes the files, which other programs share.
        stripSeparator(tempDir_);
    }

    bool result = true;
    bool adminFailed = false;
    // The loop goes on after a failure so that one message can list the problems of several
    // modules. readModule returns false only for mUM; faults of the other modules reach the text
    // but not the result.
    for (int m = 1; m <= kModuleCount; ++m) {
        if (!readModule(TZoModule(m))) {
            result = false;
            if (m == mUM) adminFailed = true;
        }
    }
    if (errors_ == QStringLiteral("WYKRYTO BŁĘDY W REJESTRZE SYSTEMU") + kCrLf || showErrors_ == evNone)
        return result;
    report(adminFailed);
    return result;
}

bool TZoRegistry::readModule(TZoModule module)
{
    TZoModulRegInfo& info = modules_[module];
    // Cleared first, so values from an earlier read do not survive when the section or a key has
    // since disappeared.
    info = TZoModulRegInfo();
    if (!HasOwnEntries(module)) return true;

    const sys::Ini machine(RegistryMachineFile());
    const QString key = RegistryModuleKey(module);
    const QString code = ModuleCode(module);
    const bool isAdmin = module == mUM;
    bool ok = true;
    // Records a problem in two separate ways: the result turns false for mUM alone, while the text
    // grows only when reported() lets the module through.
    auto problem = [&](const QString& line) {
        if (isAdmin) ok = false;
        if (reported(module)) errors_ += line + kCrLf;
    };

    // A missing section is a problem only for mUM. For the other modules it passes silently and
    // leaves their entries empty.
    if (!machine.hasSection(key)) {
        if (isAdmin) problem(QStringLiteral("• brak wpisów w rejestrze dla modułu UM"));
        return ok;
    }

    // A wrong folder is reported but its value is still returned, so the entry can be seen and
    // corrected. In the plain reader the separator is dropped before the check, so "/srv/zomu/" is
    // kept as "/srv/zomu".
    auto readFolder = [&](const QString& name, const QString& wrong, const QString& missing) {
        QString value = machine.readString(key, name);
        if (!value.isEmpty()) {
            if (!twin_) stripSeparator(value);
            if (!isFolder(value)) problem(wrong + code);
        } else {
            problem(missing + code);
        }
        return value;
    };
    info.RootPath =
        readFolder(kRootPath, QStringLiteral("• niepoprawna ścieżka podstawowa (RootPath) dla modułu "),
                   QStringLiteral("• brak ścieżki podstawowej (RootPath) dla modułu "));
    info.NetFileDir = readFolder(
        kNetFileDir, QStringLiteral("• niepoprawna ścieżka pliku sieciowego (NetFileDir) dla modułu "),
        QStringLiteral("• brak ścieżki pliku sieciowego (NetFileDir) dla modułu "));
    if (!twin_) {
        info.ServerPath = machine.readString(key, kServerPath);
        info.ServerName = machine.readString(key, kServerName);
    }
    // Derived from RootPath and never read from the file, so it has to follow the reading of
    // RootPath. WriteAll does not store it.
    info.DataPath = dataPathOf(info.RootPath, module);
    return ok;
}

void TZoRegistry::report(bool adminFailed)
{
    // The order of these tests matters: a twin without a module stays silent, a twin whose module
    // has no entries gets its own texts, and the remaining cases share the messages further down.
    if (twin_ && module_ == mNone) return;
    if (twin_ && !HasOwnEntries(module_)) {
        if (module_ == mUM3)
            ShowWarning(
                errors_ +
                QStringLiteral("\r\nPo uruchomieniu modułu administracyjnego proszę przejść\r\nna stronę "
                               "\"Konfiguracja\" i poprawić wskazane wpisy w rejestrze."));
        else
            ShowError(errors_ +
                          QStringLiteral("\r\nProszę uruchomić moduł administracyjny i poprawić wskazane\r\n"
                                         "wpisy w rejestrze lub ponownie zainstalować moduł."),
                      QStringLiteral("UM_0495"));
        return;
    }
    // Other modules are sent to the administrator program to repair the entries. Inside mUM the
    // message is an error only when its own entries failed; faults of other modules give a
    // warning, since they can be corrected there.
    if (module_ != mUM)
        ShowError(errors_ + QStringLiteral("\r\nProszę uruchomić program ZOMU ORBIT Administrator i poprawić "
                                           "wskazane\r\nwpisy w rejestrze lub ponownie zainstalować moduł."),
                  QStringLiteral("UM_0010"));
    else if (adminFailed)
        ShowError(errors_ + QStringLiteral("\r\nProszę przeprowadzić ponowną instalację systemu ZOMU ORBIT."),
                  QStringLiteral("UM_0009"));
    else
        ShowWarning(errors_ +
                    QStringLiteral("\r\nPo uruchomieniu programu ZOMU ORBIT Administrator proszę "
                                   "przejść\r\nna stronę \"Konfiguracja\" i poprawić wskazane wpisy "
                                   "w rejestrze."));
}

bool TZoRegistry::WriteAll()
{
    // Only this reader's keys change; the rest of the shared file stays byte for byte.
    RegistryFile machine(RegistryMachineFile());
    bool written = true;
    for (int m = 1; m <= kModuleCount; ++m) {
        const TZoModule module = TZoModule(m);
        if (!HasOwnEntries(module)) continue;
        const QString key = RegistryModuleKey(module);
        // Erasing the section rather than writing empty values matters for the next read: a
        // missing section is silent for modules other than mUM, while an empty RootPath would be
        // reported.
        if (IsEntryEmpty(module)) {
            machine.eraseSection(key);
            continue;
        }
        const TZoModulRegInfo& info = modules_[module];
        // The call stands before "&& written" so that it still runs after an earlier value was
        // refused. One refusal is enough to keep save() from being called at the end.
        written = machine.setValue(key, kRootPath, info.RootPath) && written;
        written = machine.setValue(key, kNetFileDir, info.NetFileDir) && written;
        if (!twin_) {
            written = machine.setValue(key, kServerPath, info.ServerPath) && written;
            written = machine.setValue(key, kServerName, info.ServerName) && written;
        }
    }
    if (!twin_ || HasOwnEntries(module_))
        written = machine.setValue(RegistryBaseKey(), kTempDir, tempDir_) && written;
    return written && machine.save();
}

QString TZoRegistry::GetEntry(TZoModule module, int kind) const
{
    // Unknown modules and kinds give an empty string, the same answer as for an entry that is not
    // set, so callers cannot tell these cases apart.
    if (!validModule(module)) return QString();
    const TZoModulRegInfo& info = modules_[module];
    switch (kind) {
    case ekRootPath:
        return info.RootPath;
    case ekDataPath:
        return info.DataPath;
    case ekNetFileDir:
        return info.NetFileDir;
    case ekServerName:
        return twin_ ? QString() : info.ServerName;
    case ekServerPath:
        return twin_ ? QString() : info.ServerPath;
    default:
        return QString();
    }
}

void TZoRegistry::SetEntry(TZoModule module, int kind, const QString& value)
{
    // Modules without entries of their own are ignored, which keeps them empty for GetEntry. A new
    // RootPath does not recompute DataPath; that happens in the next ReadAndCheck, which also
    // discards changes not yet written.
    if (!validModule(module) || !HasOwnEntries(module)) return;
    TZoModulRegInfo& info = modules_[module];
    switch (kind) {
    case ekRootPath:
        info.RootPath = value;
        break;
    case ekDataPath:
        info.DataPath = value;
        break;
    case ekNetFileDir:
        info.NetFileDir = value;
        break;
    case ekServerName:
        if (!twin_) info.ServerName = value;
        break;
    case ekServerPath:
        if (!twin_) info.ServerPath = value;
        break;
    default:
        break;
    }
}

bool TZoRegistry::IsEntryEmpty(TZoModule module) const
{
    if (!validModule(module) || !HasOwnEntries(module)) return true;
    const TZoModulRegInfo& info = modules_[module];
    // Values made only of spaces count as empty. DataPath is left out because it is derived and
    // not stored.
    return info.RootPath.trimmed().isEmpty() && info.NetFileDir.trimmed().isEmpty() &&
           info.ServerName.trimmed().isEmpty() && info.ServerPath.trimmed().isEmpty();
}

// ---- TZxRegistry -------------------------------------------------------------------------

TZxRegistry::TZxRegistry()
{
    // The inner reader starts with evNone while this class starts with evAll, so the options are
    // passed on at once to make the two agree.
    twin_.SetOptions(showErrors_, module_);
}

void TZxRegistry::SetModule(TZoModule module)
{
    module_ = module;
    twin_.SetOptions(showErrors_, module_);
}

void TZxRegistry::SetShowErrors(TZoErrorVisibility showErrors)
{
    showErrors_ = showErrors;
    twin_.SetOptions(showErrors_, module_);
}

// ---- profile paths -------------------------------------------------------------------------

bool BuildProfileIniPath(const QString& User, TZoModule Module, const QString& IniName, QString& Path,
                         int Rok, int Firm)
{
    // Cleared before the first test and set only at the very end, so each failure leaves an empty
    // path and not one from an earlier call.
    Path.clear();
    // Both become parts of the path: a login must not lead out of the profile folder.
    if (!sys::isSafePathPart(User) || !sys::isSafePathPart(IniName)) return false;
    QString root;
    {
        // A fresh reader picks up the files as they are now, at the price of reading all modules
        // on each call. The result of ReadAndCheck is not used: a fault in the mUM entries must
        // not block a module that has its own RootPath.
        TZxRegistry registry;
        registry.SetShowErrors(evNone);
        registry.ReadAndCheck();
        root = registry.GetEntry(Module, ekRootPath);
    }
    if (root.isEmpty()) return false;
    QString folder =
        root + QStringLiteral("/Profiles/") + User + QLatin1Char('/') + ProfileModuleCode(Module);
    // With root "/srv/zomu", user "kasa", mQZ, firm 7 and year 2024 the folder is
    // "/srv/zomu/Profiles/kasa/QZ/F00007/2024". A year given without a firm is ignored.
    if (Firm != -1) {
        folder += QStringLiteral("/F%1").arg(Firm, 5, 10, QLatin1Char('0'));
        if (Rok != -1) folder += QLatin1Char('/') + QString::number(Rok);
    }
    if (!isFolder(folder) && !sys::makePath(folder)) return false;
    Path = folder + QLatin1Char('/') + IniName + QStringLiteral(".ini");
    return true;
}

bool GetUserIniFileName(QString& Path)
{
    Path.clear();
    // Before login there is no user and so no path; ReadUserData and WriteUserData then return
    // false.
    if (!ZoUser) return false;
    const QString login = ZoUser->Identifier();
    return BuildProfileIniPath(login, mQZ, login, Path);
}

bool ReadUserData(const QString& Key, QString& Value)
{
    Value.clear();
    QString path;
    if (!GetUserIniFileName(path)) return false;
    sys::Ini ini;
    // False means that no path or file could be used. A missing key still gives true with an empty
    // value.
    if (!ini.load(path)) return false;
    Value = ini.readString(QStringLiteral("USER_DATA"), Key);
    return true;
}

bool WriteUserData(const QString& Key, const QString& Value)
{
    QString path;
    if (!GetUserIniFileName(path)) return false;
    // The user's file is rewritten whole: under its lock, so that the same user's
    // save on another workstation (a user text, a setting) is not lost.
    sys::FileLock lock(path);
    if (!lock.acquire()) return false;
    sys::Ini ini;
    // Loading comes after the lock, so the content includes what another workstation saved just
    // before. When it fails, nothing is written, because saving then could drop the user's other
    // settings.
    if (!ini.load(path)) return false;
    ini.writeString(QStringLiteral("USER_DATA"), Key, Value);
    return ini.save();
}
