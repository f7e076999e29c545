// The registry stand-in: the temporary folder (user's key first, one trailing
// separator removed), module entries with their checks and the messages by the
// error options, reading that never writes, writing back that changes only our
// own lines and removes empty modules, new files for the owner and group only,
// the twin's rules, and the profile paths built from it.
#include "AdminSuiteFixture.h"

#include "app/ZoRegistry.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zotest;

namespace {

// Gives each test a configuration folder of its own inside a temporary one, so the real settings
// of the station are neither read nor changed. The helpers go to the files through sys::Ini and
// not through TZoRegistry, which lets a test see what is on disk independently of the class it
// checks.
class ZoRegistryTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // The scope decides what sys::configDir() returns, so it must exist before the folder is
        // made on the next line.
        config_ = std::make_unique<ConfigDirScope>(dir.sub(QStringLiteral("config")));
        QDir().mkpath(sys::configDir());
    }
    void TearDown() override
    {
        config_.reset();
        GuiTest::TearDown();
    }
    // Creates the folder as well as naming it. Tests that need a missing folder put the path
    // together by hand instead.
    QString folder(const QString& relative) const
    {
        const QString path = dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }
    // ASSERT_TRUE needs a function returning void. A failed save leaves just this helper: the
    // failure is recorded and the calling test runs on.
    static void write(const QString& file, const QString& section, const QString& key, const QString& value)
    {
        sys::Ini ini(file);
        ini.writeString(section, key, value);
        ASSERT_TRUE(ini.save());
    }
    // Opens the file anew at each call, so it sees what is on disk at that moment.
    static QString read(const QString& file, const QString& section, const QString& key)
    {
        return sys::Ini(file).readString(section, key);
    }
    // Writes two of the entries, both to the machine file. The server name and path stay absent
    // unless a test adds them.
    void writeModule(TZoModule m, const QString& root, const QString& net)
    {
        write(RegistryMachineFile(), RegistryModuleKey(m), QStringLiteral("RootPath"), root);
        write(RegistryMachineFile(), RegistryModuleKey(m), QStringLiteral("NetFileDir"), net);
    }

    TempDir dir;

private:
    // Declared after dir and so destroyed before it: the folder outlives the scope that points
    // into it.
    std::unique_ptr<ConfigDirScope> config_;
};

TEST_F(ZoRegistryTest, TempDirFromTheUsersKeyFirstWithoutATrailingSeparator)
{
    const QString t = dir.path();
    // A user key that exists wins even when it is empty: the fifth case then gives the cache
    // folder and passes over "/srv/tmp". The last column shows that the file keeps its text, so
    // "/tmp/qz/" is read as "/tmp/qz" and stays "/tmp/qz/" on disk.
    const struct
    {
        const char* user; // nullptr: no user key
        const char* machine;
        QString expected;
        QString machineAfter;
    } cases[] = {
        {nullptr, "/tmp/qz/", QStringLiteral("/tmp/qz"), QStringLiteral("/tmp/qz/")},
        {nullptr, "D:\\TEMP\\", QStringLiteral("D:\\TEMP"), QStringLiteral("D:\\TEMP\\")},
        {"/home/u/tmp", "/srv/tmp", QStringLiteral("/home/u/tmp"), QStringLiteral("/srv/tmp")},
        {"/home/u/tmp/", "/srv/tmp", QStringLiteral("/home/u/tmp"), QStringLiteral("/srv/tmp")},
        {"", "/srv/tmp", sys::cacheDir(), QStringLiteral("/srv/tmp")}, // the user's key is there, empty
        {nullptr, nullptr, sys::cacheDir(), QString()},
    };
    for (const auto& c : cases) {
        // Both files go before each case, since a user key left over from the case before would
        // win over the machine's value.
        QFile::remove(RegistryUserFile());
        QFile::remove(RegistryMachineFile());
        // The pointer is tested and not the text, so "" still writes a key with an empty value,
        // while nullptr writes none.
        if (c.user)
            write(RegistryUserFile(), RegistryBaseKey(), QStringLiteral("TempDir"),
                  QString::fromLatin1(c.user));
        if (c.machine)
            write(RegistryMachineFile(), RegistryBaseKey(), QStringLiteral("TempDir"),
                  QString::fromLatin1(c.machine));
        TZoRegistry registry;
        registry.ReadAndCheck();
        EXPECT_EQ(registry.GetTempDir(), c.expected)
            << (c.user ? c.user : "-") << " " << (c.machine ? c.machine : "-");
        EXPECT_EQ(read(RegistryMachineFile(), RegistryBaseKey(), QStringLiteral("TempDir")), c.machineAfter);
    }
}

TEST_F(ZoRegistryTest, ModuleEntriesAreCheckedAndReportedByTheOptions)
{
    const QString root = folder(QStringLiteral("suite"));
    folder(QStringLiteral("suite/DATA/UM"));
    // The root is written with a trailing separator to show below that it is dropped in memory and
    // kept in the file. The network folder is named but not created, which is one of the errors
    // expected.
    writeModule(mUM, root + QLatin1Char('/'), dir.path() + QStringLiteral("/missing-net"));
    writeModule(mQZ, root, QString());                                      // no DATA/QZ, no NetFileDir
    writeModule(mWH, dir.path() + QStringLiteral("/no-such-folder"), root); // not this module's business

    TZoRegistry registry;
    // With evModul the report covers the module named here and the administration module. WH has a
    // root that does not exist, yet it is left out.
    registry.SetOptions(evModul, mQZ);
    dialogs.answer(mrOk);
    EXPECT_FALSE(registry.ReadAndCheck()); // the administration module failed

    EXPECT_EQ(registry.GetEntry(mUM, ekRootPath), root);
    EXPECT_EQ(registry.GetEntry(mUM, ekDataPath), root + QStringLiteral("/DATA/UM"));
    EXPECT_EQ(read(RegistryMachineFile(), RegistryModuleKey(mUM), QStringLiteral("RootPath")),
              root + QLatin1Char('/')); // reading never writes
    // Only DATA/UM was created under the root, so QZ gets no data path.
    EXPECT_TRUE(registry.GetEntry(mQZ, ekDataPath).isEmpty());

    // The problems of both modules are gathered into one message, which is why a single OK was
    // queued.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages().front().request.text;
    EXPECT_EQ(dialogs.messages().front().request.caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(text.contains(QStringLiteral("UM_0010")));
    EXPECT_TRUE(text.contains(QStringLiteral("WYKRYTO BŁĘDY W REJESTRZE SYSTEMU")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("• niepoprawna ścieżka pliku sieciowego (NetFileDir) dla modułu UM")));
    EXPECT_TRUE(text.contains(QStringLiteral("• brak ścieżki pliku sieciowego (NetFileDir) dla modułu QZ")));
    EXPECT_FALSE(text.contains(QStringLiteral("modułu WH")));

    // Quiet: the same problems, no message.
    dialogs.clear();
    registry.SetOptions(evNone, mQZ);
    // The option silences the message and not the check: the result is still false.
    EXPECT_FALSE(registry.ReadAndCheck());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ZoRegistryTest, TheAdministrationModuleWithoutEntriesAsksForReinstallation)
{
    TZoRegistry registry;
    // The configuration folder is empty and the administration module itself is asked for. The
    // message is then UM_0009 and not the UM_0010 given for entries that are there but wrong.
    registry.SetOptions(evModul, mUM);
    dialogs.answer(mrOk);
    EXPECT_FALSE(registry.ReadAndCheck());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().request.text.contains(QStringLiteral("UM_0009")));
    EXPECT_TRUE(dialogs.messages().front().request.text.contains(
        QStringLiteral("• brak wpisów w rejestrze dla modułu UM")));
}

TEST_F(ZoRegistryTest, WriteAllRemovesModulesWithoutEntries)
{
    const QString root = folder(QStringLiteral("suite"));
    writeModule(mUM, root, root);
    writeModule(mQZ, root, root);
    TZoRegistry registry;
    registry.ReadAndCheck();
    // Blanks count as no entry. Once the four kinds hold nothing else, IsEntryEmpty is true and
    // WriteAll drops the section as a whole.
    for (int kind : {ekRootPath, ekNetFileDir, ekServerName, ekServerPath})
        registry.SetEntry(mQZ, kind, QStringLiteral("  "));
    registry.SetEntry(mUM, ekServerName, QStringLiteral("SERWER"));
    EXPECT_TRUE(registry.IsEntryEmpty(mQZ));
    ASSERT_TRUE(registry.WriteAll());
    // Opened after WriteAll, so the values come from the saved file.
    const sys::Ini machine(RegistryMachineFile());
    EXPECT_FALSE(machine.hasSection(RegistryModuleKey(mQZ)));
    EXPECT_EQ(machine.readString(RegistryModuleKey(mUM), QStringLiteral("ServerName")),
              QStringLiteral("SERWER"));
    // No TempDir was in the file before. WriteAll adds the one in use, here the default.
    EXPECT_EQ(machine.readString(RegistryBaseKey(), QStringLiteral("TempDir")), registry.GetTempDir());
}

// A machine file shared with another program: its section and comments in
// Windows-1250, CR LF line ends, blanks around a value, a key we do not know.
QByteArray sharedFile(const QString& root)
{
    // The path is inserted as UTF-8 among raw Windows-1250 bytes, so the result is not valid text
    // in UTF-8 and has to be handled and compared as bytes.
    const QByteArray r = root.toUtf8();
    // The section of QZ is written in small letters, has a separator after its root, lacks both
    // server keys and ends with an unknown key. The literal is split after \x9c because the c that
    // follows would be taken for one more hexadecimal digit.
    return QByteArrayLiteral("; Rejestr stacji\r\n"
                             "[SOFTWARE\\ZomuOrbit]\r\n"
                             "TempDir = /tmp/qz\r\n"
                             "\r\n"
                             "[SOFTWARE\\Inny\\Program]\r\n"
                             "; zapisane przez inny program \xb3\r\n"
                             "Nazwa=Ksi\xea\xbf"
                             "ka\r\n"
                             "\r\n"
                             "[SOFTWARE\\ZomuOrbit\\UM]\r\n"
                             "RootPath=") +
           r + QByteArrayLiteral("\r\nNetFileDir=") + r +
           QByteArrayLiteral("\r\nServerPath=\r\nServerName=\r\n"
                             "\r\n"
                             "[software\\zomuorbit\\qz]\r\n"
                             "; \x9c"
                             "cie\xbf"
                             "ki modu\xb3u\r\n"
                             "RootPath=") +
           r + QByteArrayLiteral("/\r\nNetFileDir=") + r + QByteArrayLiteral("\r\nOpis=\xa5\xe6\r\n");
}

// A file that cannot be opened gives the same empty array as an empty one, so the result is
// compared with content that is known not to be empty.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& bytes)
{
    // Opened without the Text flag, so the CR LF line ends go to disk just as given.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST_F(ZoRegistryTest, ReadingNeverWritesTheFiles)
{
    const QString root = folder(QStringLiteral("suite"));
    const QByteArray shared = sharedFile(root);
    writeBytes(RegistryMachineFile(), shared);
    writeBytes(RegistryUserFile(),
               QByteArrayLiteral("[SOFTWARE\\ZomuOrbit]\nTempDir=/home/u/tmp/\n; \xb3\n"));
    const QByteArray user = bytesOf(RegistryUserFile());

    TZoRegistry registry;
    // This root has no DATA folders, so the check finds errors. They must stay quiet, because no
    // answer is queued for a message.
    registry.SetOptions(evNone, mQZ);
    registry.ReadAndCheck();
    EXPECT_EQ(registry.GetEntry(mQZ, ekRootPath), root) << "the separator goes in memory only";
    EXPECT_EQ(registry.GetTempDir(), QStringLiteral("/home/u/tmp"));
    TZxRegistry twin;
    twin.SetModule(mQZ);
    twin.ReadAndCheck();
    // Comparing bytes also catches a changed encoding, line end or blank, which a comparison of
    // values would miss.
    EXPECT_EQ(bytesOf(RegistryMachineFile()), shared);
    EXPECT_EQ(bytesOf(RegistryUserFile()), user);
}

TEST_F(ZoRegistryTest, WritingChangesOnlyOurOwnLines)
{
    const QString root = folder(QStringLiteral("suite"));
    const QByteArray shared = sharedFile(root);
    writeBytes(RegistryMachineFile(), shared);
    TZoRegistry registry;
    registry.ReadAndCheck();
    registry.SetEntry(mQZ, ekServerName, QStringLiteral("SERWER"));
    ASSERT_TRUE(registry.WriteAll());

    // The expected file is made from the original by two replacements. The root of QZ loses its
    // separator, and the two missing server keys are added at the end of its section, after Opis.
    // The root of UM has no separator, so the first replacement does not touch it.
    QByteArray expected = shared;
    const QByteArray r = root.toUtf8();
    expected.replace(QByteArray("RootPath=" + r + "/\r\n"), QByteArray("RootPath=" + r + "\r\n"));
    expected.replace(QByteArrayLiteral("Opis=\xa5\xe6\r\n"),
                     QByteArrayLiteral("Opis=\xa5\xe6\r\nServerPath=\r\nServerName=SERWER\r\n"));
    EXPECT_EQ(bytesOf(RegistryMachineFile()).toStdString(), expected.toStdString());
    EXPECT_EQ(registry.GetTempDir(), QStringLiteral("/tmp/qz")) << "its line reads the same and stays";

    // A value that could not be read back is refused and nothing is written.
    registry.SetEntry(mQZ, ekServerName, QStringLiteral("A\nB"));
    // The line feed would split the value over two lines of the file. The whole write is refused,
    // so the file stays as the successful write left it.
    EXPECT_FALSE(registry.WriteAll());
    EXPECT_EQ(bytesOf(RegistryMachineFile()).toStdString(), expected.toStdString());
}

TEST_F(ZoRegistryTest, ANewRegistryFileIsTheOwnersAndTheGroupsOnly)
{
    // This folder does not exist yet, unlike the one made in SetUp, so WriteAll has to create both
    // the folder and the file and their permissions are its own work.
    ConfigDirScope fresh(dir.path() + QStringLiteral("/fresh/config"));
    TZoRegistry registry;
    registry.SetEntry(mQZ, ekRootPath, dir.path());
    ASSERT_TRUE(registry.WriteAll());
    for (const QString& path : {RegistryMachineFile(), sys::configDir()}) {
        const QFileInfo info(path);
        ASSERT_TRUE(info.exists()) << path.toStdString();
        // permission() with two flags is true only if both are set.
        EXPECT_TRUE(info.permission(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << path.toStdString();
        // Here a single common bit is enough to fail: others get nothing and the group may not
        // write. Reading by the group is left open by this check.
        EXPECT_FALSE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                           QFileDevice::ExeOther | QFileDevice::WriteGroup))
            << path.toStdString();
    }
}

TEST_F(ZoRegistryTest, TheTwinKeepsWhatItReads)
{
    const QString root = folder(QStringLiteral("suite"));
    writeModule(mQZ, root + QLatin1Char('/'), root);
    // The server name is put on disk so that the empty answer below shows a kind the twin does not
    // know, and not a missing value.
    write(RegistryMachineFile(), RegistryModuleKey(mQZ), QStringLiteral("ServerName"),
          QStringLiteral("SERWER"));
    TZxRegistry twin;
    twin.SetShowErrors(evNone);
    twin.ReadAndCheck();
    EXPECT_EQ(twin.GetEntry(mQZ, ekRootPath), root + QLatin1Char('/')); // no separator removed
    EXPECT_TRUE(twin.GetEntry(mQZ, ekServerName).isEmpty());            // the twin knows three kinds
    EXPECT_TRUE(twin.GetRegistryIntf().GetTempDir().isEmpty());         // no module: no default folder
    // Nothing was written for this module, so it has no entries of its own.
    EXPECT_FALSE(twin.GetRegistryIntf().HasOwnEntries(mJB));
    EXPECT_EQ(read(RegistryMachineFile(), RegistryModuleKey(mQZ), QStringLiteral("RootPath")),
              root + QLatin1Char('/'));
}

TEST_F(ZoRegistryTest, ProfilePathsStayInsideTheProfileFolder)
{
    const QString root = folder(QStringLiteral("suite"));
    // The profile path starts from the RootPath of the module, so the registry must hold it before
    // the path can be built.
    writeModule(mQZ, root, root);
    // The path runs through user, module, firm and year to the settings file. Firm 3 becomes
    // F00003, and -1 leaves a part out. Names with a separator or a step upwards are refused both
    // for the user and for the file, and so is an empty user.
    const struct
    {
        const char* user;
        int firm;
        int year;
        const char* ini;
        const char* expected; // relative to the root; nullptr: refused
    } cases[] = {
        {"JAN", 3, 2024, "JANWINDOW", "Profiles/JAN/QZ/F00003/2024/JANWINDOW.ini"},
        {"JAN", 3, -1, "Okno", "Profiles/JAN/QZ/F00003/Okno.ini"},
        {"JAN", -1, 2024, "JAN", "Profiles/JAN/QZ/JAN.ini"}, // no firm: no year either
        {"../JAN", -1, -1, "JAN", nullptr},
        {"A/B", -1, -1, "JAN", nullptr},
        {"A\\B", -1, -1, "JAN", nullptr},
        {"JAN", -1, -1, "..\\..\\x", nullptr},
        {"", -1, -1, "JAN", nullptr},
    };
    // A umask of 022 takes the write right of the group from new folders. The check of shared
    // folders then depends on what the code sets and not on the umask of whoever runs the test.
    zotest::Umask umask(022);
    for (const auto& c : cases) {
        QString path;
        const bool ok = BuildProfileIniPath(QString::fromLatin1(c.user), mQZ, QString::fromLatin1(c.ini),
                                            path, c.year, c.firm);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.user << " " << c.ini;
            // A refusal leaves no partly built path that a caller could use by mistake.
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        EXPECT_TRUE(ok) << c.user;
        EXPECT_EQ(path, root + QLatin1Char('/') + QString::fromLatin1(c.expected));
        EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir()); // the folder is made
        zotest::expectSharedFolders(root, QFileInfo(path).absolutePath());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/JAN")));
}

} // namespace
