// Building a suite: folders, registry files, the administration database and
// the firm locations.
#include "zoadmin/AdminSuite.h"

#include "app/AdminCatalogue.h"
#include "app/DataVersion.h"
#include "app/Passwords.h"
#include "app/RegistryFile.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Table.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "zoadmin/YearTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

namespace {

// Relative input is resolved against the current working directory, and "." and ".." parts are
// folded: from /home/a, "x/../pak" gives /home/a/pak. The path need not exist. BuildSuite,
// RegisterSuite and the AdminSuite constructor pass the root through here, so the same input gives
// them the same text.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Expects a root already passed through absolute(). BuildSuite creates the database here and
// AdminSuite opens it here, so both must take the folder from this one place.
QString adminFolder(const QString& root)
{
    return root + QStringLiteral("/DATA/UM");
}

// Each suite object names its database apart, so two may be open in one process.
QString nextName(const char* prefix)
{
    // The counter is shared by the different prefixes and atomic, so two threads asking at once
    // still get different numbers. The first name made ends in 1.
    static std::atomic<int> counter{0};
    return QString::fromLatin1(prefix) + QString::number(++counter);
}

// Does nothing for a missing folder, and leaves a symbolic link alone so that undoing a failed
// build does not delete what the link points to.
void removeFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink()) return;
    sys::removeFilesBelow(folder);
    QDir(folder).removeRecursively();
}

void checkLogin(const QString& login)
{
    CheckPlainText(QStringLiteral("Identyfikator użytkownika"), login);
    // Outer spaces are refused rather than trimmed, so the login is stored exactly as the caller
    // gave it.
    if (login.isEmpty() || login.size() > 8 || login != login.trimmed() || !sys::isSafePathPart(login))
        throw AdminError(
            QStringLiteral("Niedozwolony identyfikator użytkownika \"%1\": od 1 do 8 znaków, bez "
                           "odstępów na początku i końcu, bez znaków / i \\ oraz \"..\".")
                .arg(login));
}

void checkPassword(const QString& password)
{
    CheckPlainText(QStringLiteral("Hasło"), password);
    // The login window takes 8 characters and trims the entry.
    if (password.size() > 8)
        throw AdminError(
            QStringLiteral("Hasło może mieć najwyżej 8 znaków (tyle przyjmuje okno logowania)."));
    // The login window trims what is typed, so a stored password with outer spaces could not be
    // matched there.
    if (password != password.trimmed())
        throw AdminError(QStringLiteral("Hasło nie może zaczynać się ani kończyć odstępem."));
}

// The table finds its connection by the database's name, not by a pointer, which is why nextName
// must keep those names apart. It is returned unopened; the caller opens it, and db must stay
// alive while it is used.
std::unique_ptr<db::Table> table(db::Database& db, const QString& name)
{
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db.name());
    t->setTableName(name);
    return t;
}

} // namespace

// ---- free routines -----------------------------------------------------------------------------

void CheckPlainText(const QString& what, const QString& value)
{
    // Tabs and line feeds both fall under Other_Control, so a tab is refused as well. An empty
    // value passes; callers that need text test for that themselves.
    for (const QChar c : value) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            throw AdminError(
                QStringLiteral("%1 nie może zawierać końca wiersza ani innych znaków sterujących.")
                    .arg(what));
    }
}

// Undoes the recorded folders unless kept_ is set, so an exception anywhere before keep() cleans
// up by itself. The newest entry goes first: with a new root, the list holds the root and then its
// DATA subfolder for mQZ, and the inner one is removed before the root.
MadeFolders::~MadeFolders()
{
    if (kept_) return;
    for (auto it = made_.crbegin(); it != made_.crend(); ++it)
        removeFolder(*it);
}

// Records the topmost folder that does not exist yet, and so must run before anything is created.
// If only /srv exists, /srv/pak/DATA/UM climbs through UM and DATA to pak, and /srv/pak is
// recorded. A path that already exists records nothing, so folders that were there before are not
// deleted on failure.
void MadeFolders::expect(const QString& path)
{
    QString outermost;
    for (QString p = absolute(path); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        outermost = p;
        // The top of a path is its own parent; without this stop the loop would never end when
        // even that does not exist.
        if (QFileInfo(p).path() == p) break;
    }
    if (!outermost.isEmpty() && !made_.contains(outermost)) made_.append(outermost);
}

void MadeFolders::make(const QString& path)
{
    // Recording comes first, so that a chain of folders created only in part before an error is
    // still removed.
    expect(path);
    if (!sys::makePath(path)) throw AdminError(QStringLiteral("Nie można utworzyć folderu %1.").arg(path));
}

// Does for a database's folder what make() does for a plain path. The location must already have
// its folder set, and this must run before open(true), or the folder could no longer be recognised
// as new.
void MadeFolders::makeLocation(db::Database& location)
{
    expect(location.folder());
    // The data file itself is made, 0640, when the location is opened for creation.
    if (!sys::makePath(location.folder()))
        throw AdminError(QStringLiteral("Nie można utworzyć folderu %1.").arg(location.folder()));
}

// Turns a list such as "1-3,21" into a string with one character per right, where '1' means
// granted. Right n sits at index n-1, so this example sets indexes 0, 1, 2 and 20. An empty list
// gives TZoUser::NoRights() unchanged, and the word "all" counts only when it is the whole list.
QString RightsFromList(const QString& list)
{
    QString rights = TZoUser::NoRights();
    const QString text = list.trimmed();
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return QString(TZoUser::kRightsLength, QLatin1Char('1'));
    static const QRegularExpression item(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = item.match(part.trimmed());
        // A part that does not match becomes 0 and fails the range test below. A number too large
        // for int also converts to 0, so it is refused too: as the first number it is below 1, as
        // the last it is below the first.
        const int first = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int last = m.hasMatch() && m.hasCaptured(2) ? m.captured(2).toInt() : first;
        if (first < 1 || last > TZoUser::kRightsLength || last < first)
            throw AdminError(
                QStringLiteral("Niepoprawna lista uprawnień \"%1\": numery od 1 do 255, np. 1-3,21.")
                    .arg(list));
        for (int n = first; n <= last; ++n)
            rights[n - 1] = QLatin1Char('1');
    }
    return rights;
}

// Compares against the code of each module from 1 to kModuleCount, ignoring case and outer spaces.
// An unknown code gives mNone instead of an exception, so the caller has to test for it, as
// addFirm and grant do.
TZoModule ModuleFromCode(const QString& code)
{
    for (int m = 1; m <= kModuleCount; ++m) {
        if (ModuleCode(TZoModule(m)).compare(code.trimmed(), Qt::CaseInsensitive) == 0) return TZoModule(m);
    }
    return mNone;
}

// Creates the suite on disk without touching the registry. New folders are recorded in the
// caller's made, and it is the caller who must call keep(); otherwise they are deleted again when
// made is destroyed. The input checks come before the first folder is created, so refused input
// leaves the disk as it was.
void BuildSuite(const SuiteSpec& spec, MadeFolders& made)
{
    CheckPlainText(QStringLiteral("Folder pakietu"), spec.root);
    CheckPlainText(QStringLiteral("Folder sieciowy"), spec.netDir);
    CheckPlainText(QStringLiteral("Folder tymczasowy"), spec.tempDir);
    if (spec.root.trimmed().isEmpty()) throw AdminError(QStringLiteral("Nie podano folderu pakietu."));
    const QString root = absolute(spec.root);
    // RegisterSuite works out the same default. The two must change together, or the registry
    // would name a network folder other than the one created here.
    const QString net = spec.netDir.isEmpty() ? root + QStringLiteral("/NET") : absolute(spec.netDir);
    // An existing administration database is refused before any change, so a second run cannot
    // write over a suite in use.
    if (QFileInfo::exists(adminFolder(root) + QStringLiteral("/data.sqlite")))
        throw AdminError(
            QStringLiteral("W folderze %1 istnieje już baza danych modułu Administrator.").arg(root));
    if (!spec.tempDir.isEmpty() && QDir::isRelativePath(spec.tempDir))
        throw AdminError(QStringLiteral("Folder tymczasowy musi być podany ścieżką bezwzględną."));

    made.make(adminFolder(root));
    made.make(root + QStringLiteral("/DATA/") + ModuleCode(mQZ));
    made.make(net);
    {
        // The block ends before AdminSuite opens the same file, so the creating connection is
        // closed and gone by then.
        db::Database admin(nextName("dbZoAdminInit"));
        admin.setFolder(adminFolder(root));
        made.makeLocation(admin);
        admin.open(true);
        BringToAdminCatalogue(admin);
        WpiszTypyKwot(admin);
        admin.close();
    }
    {
        AdminSuite suite(root);
        // Midnight is used so that the stored start covers the whole of today, not just the time
        // after the suite was built.
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        suite.setModuleStart(mUM, today);
        suite.setModuleStart(mQZ, today);
    }
    // The program's global location and the locations new fiscal years start from.
    CreateYearTemplates(root, made);
}

// Writes where the suite lies but creates no suite folders, so BuildSuite has to succeed first.
// Paths are made absolute because the program reading them may run from another working directory.
void RegisterSuite(const SuiteSpec& spec)
{
    const QString root = absolute(spec.root);
    const QString net = spec.netDir.isEmpty() ? root + QStringLiteral("/NET") : absolute(spec.netDir);
    // Only the entries of this suite's modules: other modules' keys stay as they are.
    RegistryFile machine(RegistryMachineFile());
    bool set = true;
    for (TZoModule m : {mUM, mQZ}) {
        const QString key = RegistryModuleKey(m);
        // setValue stands on the left of && on purpose: it is called even after an earlier
        // failure, while set remembers that failure. With the operands swapped, the first failure
        // would skip the remaining calls.
        set = machine.setValue(key, QStringLiteral("RootPath"), root) && set;
        set = machine.setValue(key, QStringLiteral("NetFileDir"), net) && set;
        // The server entries are written as empty strings, which replaces values left in these
        // keys by an earlier registration.
        set = machine.setValue(key, QStringLiteral("ServerPath"), QString()) && set;
        set = machine.setValue(key, QStringLiteral("ServerName"), QString()) && set;
    }
    // TempDir goes under the base key, not under a module's key. When no folder is given, the
    // entry is left as it stands.
    if (!spec.tempDir.isEmpty())
        set = machine.setValue(RegistryBaseKey(), QStringLiteral("TempDir"), absolute(spec.tempDir)) && set;
    // save() is not attempted once a value could not be set, so a half-filled set of entries is
    // not written by this call.
    if (!set || !machine.save())
        throw AdminError(QStringLiteral("Nie można zapisać pliku rejestru %1: %2")
                             .arg(machine.fileName(), machine.errorString()));
}

// The registry comes last, so it is not pointed at a suite whose build failed. If RegisterSuite
// throws, keep() is not reached and made deletes the new folders on the way out.
void CreateSuite(const SuiteSpec& spec)
{
    MadeFolders made;
    BuildSuite(spec, made);
    RegisterSuite(spec);
    made.keep();
}

QString RegisteredSuiteRoot()
{
    TZoRegistry registry;
    registry.SetOptions(evNone, mUM);
    registry.ReadAndCheck();
    const QString root = registry.GetEntry(mUM, ekRootPath);
    // Both the root and the data path must be present; a registry with just one of them is
    // reported as not pointing to a suite, and the message names the init command to run.
    if (root.isEmpty() || registry.GetEntry(mUM, ekDataPath).isEmpty())
        throw AdminError(
            QStringLiteral("Rejestr w folderze %1 nie wskazuje pakietu; najpierw: zoadmin init FOLDER.")
                .arg(sys::configDir()));
    return root;
}

// ---- AdminSuite ----------------------------------------------------------------------------------

std::unique_ptr<AdminSuite> AdminSuite::fromRegistry()
{
    return std::make_unique<AdminSuite>(RegisteredSuiteRoot());
}

// Opens the administration database of an existing suite; BuildSuite must have created it before.
// Failures of open() leave as AdminError, so callers get the folder and the cause in one message.
AdminSuite::AdminSuite(const QString& root) : root_(absolute(root))
{
    db_ = std::make_unique<db::Database>(nextName("dbZoAdmin"));
    db_->setFolder(adminFolder(root_));
    db_->setSchema(&AdminCatalogue());
    try {
        db_->open(false);
    } catch (const db::Error& e) {
        throw AdminError(QStringLiteral("Nie można otworzyć bazy danych modułu Administrator w %1: %2")
                             .arg(adminFolder(root_), e.message()));
    }
}

// A destructor must not let an exception out, since that would end the program, so a db::Error
// from closing is dropped here.
AdminSuite::~AdminSuite()
{
    try {
        db_->close();
    } catch (const db::Error&) {
    }
}

// Throws when the login is unknown instead of returning a special value, so callers can use the
// result as a key without testing it. The login is bound as a parameter, so quotes in it cannot
// change the statement.
int AdminSuite::userId(const QString& login)
{
    db::Query q;
    q.setDatabaseName(db_->name());
    q.setSql(QStringLiteral("select ID from D00013UM where IDENTYFIKATOR=:LOGIN"));
    q.paramByName(QStringLiteral("LOGIN")).setValue(login);
    q.open();
    if (q.isEmpty()) throw AdminError(QStringLiteral("Nie ma użytkownika \"%1\".").arg(login));
    return q.field(0).asInt();
}

// addGroup uses the AdminError thrown here as its sign that a name is free; a change to how a
// missing group is reported must be carried over there.
int AdminSuite::groupId(const QString& name)
{
    db::Query q;
    q.setDatabaseName(db_->name());
    q.setSql(QStringLiteral("select ID from D00005UM where NAZWA=:NAZWA"));
    q.paramByName(QStringLiteral("NAZWA")).setValue(name);
    q.open();
    if (q.isEmpty()) throw AdminError(QStringLiteral("Nie ma grupy \"%1\".").arg(name));
    return q.field(0).asInt();
}

// Translates the number users know a firm by into the internal ID that the rights tables store.
// addFirm also calls it to learn whether a number is taken.
int AdminSuite::firmId(int firmNumber)
{
    db::Query q;
    q.setDatabaseName(db_->name());
    q.setSql(QStringLiteral("select ID from D00002UM where NUMER=:NUMER"));
    q.paramByName(QStringLiteral("NUMER")).setValue(firmNumber);
    q.open();
    if (q.isEmpty()) throw AdminError(QStringLiteral("Nie ma firmy o numerze %1.").arg(firmNumber));
    return q.field(0).asInt();
}

// Validates the input and prepares the rights and the hash first, then adds the user and the group
// memberships in one transaction. Returns the new ID. An unknown group throws before the commit,
// so no user is left behind with only some of the groups.
int AdminSuite::addUser(const User& user)
{
    checkLogin(user.login);
    checkPassword(user.password);
    CheckPlainText(QStringLiteral("Nazwa użytkownika"), user.name);
    // The trimmed name serves both the duplicate test and the stored row, so "Jan" and "Jan "
    // count as the same name.
    const QString name = user.name.trimmed();
    if (name.isEmpty() || name.size() > 40)
        throw AdminError(QStringLiteral("Nazwa użytkownika musi mieć od 1 do 40 znaków."));
    const QString options = RightsFromList(user.options);
    const QString hash = HashPassword(user.password);

    // Opened before the duplicate test, so the test, the choice of the ID and the insert belong to
    // the same transaction.
    db::Transaction tx(*db_);
    {
        db::Query q;
        q.setDatabaseName(db_->name());
        q.setSql(QStringLiteral(
            "select IDENTYFIKATOR, NAZWA from D00013UM where IDENTYFIKATOR=:LOGIN or NAZWA=:NAZWA"));
        q.paramByName(QStringLiteral("LOGIN")).setValue(user.login);
        q.paramByName(QStringLiteral("NAZWA")).setValue(name);
        q.open();
        if (!q.isEmpty())
            throw AdminError(
                QStringLiteral("Użytkownik o identyfikatorze \"%1\" lub nazwie \"%2\" już istnieje.")
                    .arg(user.login, name));
    }
    const int id = int(db_->maxPlusOne(QStringLiteral("D00013UM"), QStringLiteral("ID")));
    auto t = table(*db_, QStringLiteral("D00013UM"));
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(id);
    t->fieldByName(QStringLiteral("IDENTYFIKATOR")).setAsString(user.login);
    t->fieldByName(QStringLiteral("NAZWA")).setAsString(name);
    t->fieldByName(QStringLiteral("CZYADMIN"))
        .setAsString(user.admin ? QStringLiteral("T") : QStringLiteral("N"));
    t->fieldByName(QStringLiteral("HASLO")).setValue(hash);
    t->fieldByName(QStringLiteral("OPCJEAD")).setAsString(options);
    t->post();
    t->close();
    // The row must be posted by now, because addToGroup looks the user up again by login. It opens
    // its own transaction inside this one.
    for (const QString& group : user.groups)
        addToGroup(user.login, group);
    tx.commit();
    return id;
}

void AdminSuite::setPassword(const QString& login, const QString& password)
{
    checkPassword(password);
    const QString hash = HashPassword(password);
    db::Transaction tx(*db_);
    auto t = table(*db_, QStringLiteral("D00013UM"));
    t->open();
    // findKey also moves the table to the user's row, which edit() then changes. userId runs first
    // and already throws for an unknown login.
    if (!t->findKey(userId(login))) throw AdminError(QStringLiteral("Nie ma użytkownika \"%1\".").arg(login));
    t->edit();
    t->fieldByName(QStringLiteral("HASLO")).setValue(hash);
    t->post();
    t->close();
    tx.commit();
}

int AdminSuite::addGroup(const QString& name, const QString& options)
{
    CheckPlainText(QStringLiteral("Nazwa grupy"), name);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 40)
        throw AdminError(QStringLiteral("Nazwa grupy musi mieć od 1 do 40 znaków."));
    const QString rights = RightsFromList(options);
    db::Transaction tx(*db_);
    // Stays true unless groupId throws. The duplicate error is raised after the try block, because
    // inside it the handler would catch it and take the name for free.
    bool exists = true;
    try {
        groupId(trimmed);
    } catch (const AdminError&) {
        exists = false;
    }
    if (exists) throw AdminError(QStringLiteral("Grupa \"%1\" już istnieje.").arg(trimmed));
    const int id = int(db_->maxPlusOne(QStringLiteral("D00005UM"), QStringLiteral("ID")));
    auto t = table(*db_, QStringLiteral("D00005UM"));
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(id);
    t->fieldByName(QStringLiteral("NAZWA")).setAsString(trimmed);
    t->fieldByName(QStringLiteral("OPCJEAD")).setAsString(rights);
    t->post();
    t->close();
    tx.commit();
    return id;
}

// Adding a user to a group twice is harmless: an existing pair is found and nothing is written.
// The key values must be in the order user, group.
void AdminSuite::addToGroup(const QString& login, const QString& group)
{
    db::Transaction tx(*db_);
    const int user = userId(login);
    const int groupNo = groupId(group);
    auto t = table(*db_, QStringLiteral("D00006UM"));
    t->open();
    if (!t->findKey(QVariantList{user, groupNo})) {
        t->append();
        t->fieldByName(QStringLiteral("UZYTKID")).setAsInt(user);
        t->fieldByName(QStringLiteral("GRUPAID")).setAsInt(groupNo);
        t->post();
    }
    t->close();
    tx.commit();
}

// Enters a firm in the administration database and, for mQZ, creates its data location on disk.
// The row and the files have to appear together: tx covers the row and made covers the folders,
// and both are confirmed only at the end.
int AdminSuite::addFirm(const Firm& firm)
{
    CheckPlainText(QStringLiteral("Nazwa firmy"), firm.fullName);
    CheckPlainText(QStringLiteral("Nazwa skrócona firmy"), firm.shortName);
    CheckPlainText(QStringLiteral("NIP"), firm.nip);
    const QString fullName = firm.fullName.trimmed();
    if (fullName.isEmpty()) throw AdminError(QStringLiteral("Nie podano nazwy firmy."));
    // One character per module, with module m at index m-1: the module with value 3 turns the
    // third character into '1'. A module value above 20 would not fit this string.
    QString modules(20, QLatin1Char('0'));
    QList<TZoModule> kept;
    for (const QString& code : firm.modules) {
        const TZoModule m = ModuleFromCode(code);
        if (m == mNone) throw AdminError(QStringLiteral("Nieznany moduł \"%1\".").arg(code));
        modules[m - 1] = QLatin1Char('1');
        kept.append(m);
    }

    // The firm's folder goes again when anything fails after it was made.
    MadeFolders made;
    // Declared after made, so on an exception it is destroyed first: the transaction ends before
    // the firm's folders are deleted.
    db::Transaction tx(*db_);
    const int id = int(db_->maxPlusOne(QStringLiteral("D00002UM"), QStringLiteral("ID")));
    // Without a positive number the firm takes its ID as its number: with a new ID of 7 and a
    // given number of 0 it becomes firm 7. The limit of 99999 is tested afterwards, so it covers
    // this case too.
    const int number = firm.number > 0 ? firm.number : id;
    if (number > 99999) throw AdminError(QStringLiteral("Numer firmy może mieć najwyżej 5 cyfr."));
    // Same probe as in addGroup: firmId returning means the number is in use, and an AdminError
    // from it means it is free.
    bool taken = true;
    try {
        firmId(number);
    } catch (const AdminError&) {
        taken = false;
    }
    if (taken) throw AdminError(QStringLiteral("Firma o numerze %1 już istnieje.").arg(number));
    // Looks for leftover data of an earlier firm with this number before anything is written, so
    // that opening for creation below does not reuse an old file.
    for (TZoModule m : kept) {
        if (QFileInfo::exists(TZoLogin::FirmFolder(root_, number, m) + QStringLiteral("/data.sqlite")))
            throw AdminError(QStringLiteral("Folder firmy %1 już zawiera dane.")
                                 .arg(TZoLogin::FirmFolder(root_, number, m)));
    }

    auto t = table(*db_, QStringLiteral("D00002UM"));
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(id);
    t->fieldByName(QStringLiteral("NUMER")).setAsInt(number);
    t->fieldByName(QStringLiteral("RODZAJ")).setAsInt(firm.naturalPerson ? 1 : 0);
    t->fieldByName(QStringLiteral("MODULY")).setAsString(modules);
    t->fieldByName(QStringLiteral("NAZWAPELNA")).setAsString(fullName);
    // A blank short name is replaced by the full one, so the field is not left empty.
    t->fieldByName(QStringLiteral("NAZWASKROCONA"))
        .setAsString(firm.shortName.trimmed().isEmpty() ? fullName : firm.shortName.trimmed());
    t->fieldByName(QStringLiteral("NIP")).setAsString(firm.nip);
    // Each key is used directly as a field name of the firm table. These values are set after the
    // fixed fields, so a detail with the same field name replaces the value given above.
    for (const auto& [name, value] : firm.details) {
        if (value.typeId() == QMetaType::QString) CheckPlainText(name, value.toString());
        t->fieldByName(name).setValue(value);
    }
    t->post();
    t->close();

    // The module's firm location: its data version is what the login compares.
    for (TZoModule m : kept) {
        // Other modules get just their mark in MODULY; a data location is created here for mQZ
        // alone.
        if (m != mQZ) continue;
        db::Database location(nextName("dbZoAdminFirm"));
        location.setFolder(TZoLogin::FirmFolder(root_, number, m));
        made.makeLocation(location);
        location.open(true);
        // The tables must be built before verinf is opened to receive its version row, since
        // open(true) has only just created the file.
        db::bringToVersion(location, FirmVersionSchema());
        auto v = table(location, QStringLiteral("verinf"));
        v->open();
        v->append();
        v->fieldByName(QStringLiteral("Wersja")).setAsInt(kDataVersion);
        v->post();
        v->close();
        location.close();
    }
    tx.commit();
    // Follows the commit, so that if the commit throws, the new folders are still removed along
    // with the uncommitted row.
    made.keep();
    return id;
}

// Shared by grantUser and grantGroup, which differ in the table and in the field holding the
// owner. An existing row for the same module, firm and owner is updated, otherwise one is added,
// so repeated grants do not pile up rows.
void AdminSuite::grant(const QString& tableName, const QString& ownerField, int ownerId, TZoModule module,
                       int firmNumber, const QString& rights)
{
    if (module == mNone) throw AdminError(QStringLiteral("Nie podano modułu."));
    const QString added = RightsFromList(rights);
    db::Transaction tx(*db_);
    const int firm = firmId(firmNumber);
    auto t = table(*db_, tableName);
    t->open();
    if (t->locate(QStringLiteral("MODULID;FIRMAID;") + ownerField,
                  QVariantList{int(module), firm, ownerId})) {
        // New rights are combined with those already stored rather than written over them, so the
        // earlier string has to be read before it is replaced.
        const QString merged =
            TZoUser::MergeRights(t->fieldByName(QStringLiteral("UPRAWNIENIA")).asString(), added);
        t->edit();
        t->fieldByName(QStringLiteral("UPRAWNIENIA")).setAsString(merged);
    } else {
        t->append();
        t->fieldByName(QStringLiteral("MODULID")).setAsInt(module);
        t->fieldByName(QStringLiteral("FIRMAID")).setAsInt(firm);
        t->fieldByName(ownerField).setAsInt(ownerId);
        t->fieldByName(QStringLiteral("UPRAWNIENIA")).setAsString(added);
    }
    t->post();
    t->close();
    tx.commit();
}

void AdminSuite::grantUser(const QString& login, TZoModule module, int firmNumber, const QString& rights)
{
    // The login is resolved while the arguments are evaluated, so an unknown user is reported
    // before grant opens its transaction.
    grant(QStringLiteral("D00008UM"), QStringLiteral("UZYTKOWNIKID"), userId(login), module, firmNumber,
          rights);
}

void AdminSuite::grantGroup(const QString& group, TZoModule module, int firmNumber, const QString& rights)
{
    grant(QStringLiteral("D00003UM"), QStringLiteral("GRUPAID"), groupId(group), module, firmNumber, rights);
}

// Keeps one row per module: a second call changes the date in the existing row. The key field is
// filled only when the row is new.
void AdminSuite::setModuleStart(TZoModule module, const QDateTime& start)
{
    db::Transaction tx(*db_);
    auto t = table(*db_, QStringLiteral("D00004UM"));
    t->open();
    if (t->findKey(int(module))) {
        t->edit();
    } else {
        t->append();
        t->fieldByName(QStringLiteral("MODULID")).setAsInt(module);
    }
    t->fieldByName(QStringLiteral("DATASTARTU")).setAsDateTime(start);
    t->post();
    t->close();
    tx.commit();
}

// Keeps one date per module and firm. Unlike grant, it stores the firm's number itself, not the ID
// from firmId, so the two values must not be mixed when these tables are joined.
void AdminSuite::setArchiveDate(TZoModule module, int firmNumber, const QDateTime& date)
{
    db::Transaction tx(*db_);
    auto t = table(*db_, QStringLiteral("D00001UM"));
    t->open();
    if (t->findKey(QVariantList{int(module), firmNumber})) {
        t->edit();
    } else {
        t->append();
        t->fieldByName(QStringLiteral("MODULID")).setAsInt(module);
        t->fieldByName(QStringLiteral("NUMERFIRMY")).setAsInt(firmNumber);
    }
    t->fieldByName(QStringLiteral("ARCHDATE")).setAsDateTime(date);
    t->post();
    t->close();
    tx.commit();
}
