// The suite's registry entries: every module's folders (installation folder, data
// folder, shared network folder, server) and the temporary folder, read and
// checked at start-up, handed out by module and kind, and written back when asked.
// The registry is two INI files in the configuration folder (sys::configDir()):
// the user's file and the machine's file, with the key paths as section names
// ("SOFTWARE\ZomuOrbit", "SOFTWARE\ZomuOrbit\QZ"…). The temporary folder is read
// from the user's file first, everything else from the machine's file, and
// writes go to the machine's file, as the suite's programs expect. Paths use '/'.
// The files are shared with the suite's other programs: reading never writes,
// and writing changes only the lines of our keys (RegistryFile).
//
// Two readers exist with slightly different rules: the plain TZoRegistry that
// start-up creates, and the twin that TZxRegistry makes for windows, second
// connections and the profile paths (one class, two faces).
//
// The profile paths of the per-user settings files and the user's own settings
// (section "USER_DATA") live here too.
#pragma once

#include <QString>
#include <array>

enum TZoModule : int {
    mNone = 0,
    mUM,
    mQZ,
    mWH,
    mWX,
    mYW,
    mPX,
    mJB,
    mFA,
    mJX,
    mUM3,
    mWX3,
    mBW3,
    mQG,
    mQZ3,
    mPX3,
    mCRM,
    mYD,
    mUX
};
constexpr int kModuleCount = 18; // modules 1..18

enum TZoErrorVisibility { evAll, evModul, evNone };

// Entry kinds of GetEntry / SetEntry.
enum TZoEntryKind : int {
    ekRootPath = 0,
    ekDataPath = 1,
    ekNetFileDir = 2,
    ekServerName = 3,
    ekServerPath = 4
};

struct TZoModuleInfo
{
    const char* code;     // two letters
    const char* name;     // display name
    const char* program;  // program file name
    const char* helpFile; // help file name
};

// The module table (mNone gives empty texts).
const TZoModuleInfo& ModuleInfo(TZoModule module);
QString ModuleCode(TZoModule module);
QString ModuleName(TZoModule module);
QString ModuleHelpFile(TZoModule module);
// The twin's codes, used for the profile folders: UM at mUM3.
QString ProfileModuleCode(TZoModule module);

struct TZoModulRegInfo
{
    QString RootPath;
    QString DataPath; // RootPath/DATA/<code> when that folder exists
    QString NetFileDir;
    QString ServerName;
    QString ServerPath;
};

// The registry files and their sections.
QString RegistryUserFile();    // configDir()/registry-user.ini
QString RegistryMachineFile(); // configDir()/registry-machine.ini
QString RegistryBaseKey();     // "SOFTWARE\ZomuOrbit"
QString RegistryModuleKey(TZoModule module);

class TZoRegistry
{
public:
    // twin: the reader behind TZxRegistry (own entries for fewer modules, no
    // write-back, its own reporting rules).
    explicit TZoRegistry(bool twin = false);

    bool isTwin() const { return twin_; }

    void SetOptions(TZoErrorVisibility showErrors, TZoModule module);
    void GetOptions(TZoErrorVisibility& showErrors, TZoModule& module) const;

    // Reads the temporary folder and every module's entries, reports problems by
    // the options; true when every module read well. A trailing separator is
    // dropped from the folders read (the files keep theirs until WriteAll).
    bool ReadAndCheck();
    // Writes every module's entries and the temporary folder; true when all were
    // written (a value with a line break is not).
    bool WriteAll();

    QString GetEntry(TZoModule module, int kind) const;
    void SetEntry(TZoModule module, int kind, const QString& value);
    QString GetTempDir() const { return tempDir_; }
    void SetTempDir(const QString& dir) { tempDir_ = dir; }
    bool IsEntryEmpty(TZoModule module) const;

    // The collected error text of the last ReadAndCheck.
    const QString& errorText() const { return errors_; }

    // Whether the module has entries of its own in this reader.
    bool HasOwnEntries(TZoModule module) const;

private:
    bool readModule(TZoModule module);
    bool reported(TZoModule module) const;
    void report(bool adminFailed);

    bool twin_;
    std::array<TZoModulRegInfo, kModuleCount + 1> modules_{};
    QString tempDir_;
    TZoErrorVisibility showErrors_ = evNone;
    TZoModule module_ = mNone;
    QString errors_;
};

// The component face of the twin: its own reader, options passed on.
class TZxRegistry
{
public:
    TZxRegistry();

    TZoModule Module() const { return module_; }
    void SetModule(TZoModule module);
    TZoErrorVisibility ShowErrors() const { return showErrors_; }
    void SetShowErrors(TZoErrorVisibility showErrors);

    TZoRegistry& GetRegistryIntf() { return twin_; }
    QString GetEntry(TZoModule module, int kind) const { return twin_.GetEntry(module, kind); }
    bool ReadAndCheck() { return twin_.ReadAndCheck(); }

private:
    TZoRegistry twin_{true};
    TZoModule module_ = mNone;
    TZoErrorVisibility showErrors_ = evAll;
};

// The path of a settings file in the profile folder:
//   <RootPath of module>/Profiles/<User>/<code>[/F<firm, 5 digits>[/<year>]]/<IniName>.ini
// Firm = -1: no firm part; Rok = -1: no year part. The folder is made when
// missing. False (and an empty Path) when User or IniName could leave the
// folder (separators, ".."), or the module has no RootPath.
bool BuildProfileIniPath(const QString& User, TZoModule Module, const QString& IniName, QString& Path,
                         int Rok = -1, int Firm = -1);

// The current user's settings file: <QZ root>/Profiles/<login>/QZ/<login>.ini.
bool GetUserIniFileName(QString& Path);
// One value of section "USER_DATA" of that file; empty when missing.
bool ReadUserData(const QString& Key, QString& Value);
bool WriteUserData(const QString& Key, const QString& Value);

class TZoRegistry;
// The session's registry object, made by start-up (nullptr before).
extern TZoRegistry* ZoRegistry;
