// The suite-building routines of zoadmin, the stand-in for the suite's
// administration program: the folder layout, the registry files in the
// configuration folder, the administration database with users (hashed
// passwords), groups, rights strings and firms, and each firm's location with
// the data version the login checks. The command line and the tests call the
// same routines. Failures the user can act on throw AdminError with a Polish text;
// what a failed routine made on disk goes again (MadeFolders). Folders are made
// 0750 and files 0640 (PrivatePaths): the administration database holds hashes.
#pragma once

#include "app/ZoRegistry.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace db {
class Database;
}

class AdminError : public std::runtime_error
{
public:
    explicit AdminError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Refuses (AdminError) a value holding a line break or another control
// character: the registry files and the administration program's rows would not
// give it back as typed. `what` names the value in the message ("Nazwa firmy").
void CheckPlainText(const QString& what, const QString& value);

// The folders a command makes, removed again (with all they hold) unless keep()
// ran, so that a failed command leaves nothing behind and a retry starts afresh.
// Declared before the database objects that live in those folders, so that
// these are closed first.
class MadeFolders
{
public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    // Notes the outermost missing folder of path, which is about to be made.
    void expect(const QString& path);
    // Makes path (0750) and notes it; throws AdminError when it cannot.
    void make(const QString& path);
    // Makes the folder and file of a location before its open(true), noted.
    void makeLocation(db::Database& location);
    void keep() { kept_ = true; }

private:
    QStringList made_;
    bool kept_ = false;
};

struct SuiteSpec
{
    QString root;    // the suite's folder (made when missing)
    QString netDir;  // the shared network folder; empty: <root>/NET
    QString tempDir; // written as TempDir when given; empty: the per-user default applies
};

// Makes <root>/DATA/UM (the administration database), <root>/DATA/QZ (the
// program's global location folder) and the network folder, and points the
// registry's UM and QZ entries at them. Refuses a folder that already holds an
// administration database. A failure leaves neither folders nor registry entries.
void CreateSuite(const SuiteSpec& spec);
// The same in two steps, for a command that fills the suite before the registry
// names it: the folders and databases (noted in made), then the registry entries.
void BuildSuite(const SuiteSpec& spec, MadeFolders& made);
void RegisterSuite(const SuiteSpec& spec);
// The root of the suite the registry in the configuration folder names; throws
// AdminError when it names none.
QString RegisteredSuiteRoot();

// "1-3,21,22" or "all" as a 255-character string of '0' and '1'; throws
// AdminError for numbers outside 1..255 or a malformed list. Empty gives all '0'.
QString RightsFromList(const QString& list);
// The module of a two-letter code (the first one in the module table); mNone when unknown.
TZoModule ModuleFromCode(const QString& code);

class AdminSuite
{
public:
    // The suite the registry in the configuration folder names.
    static std::unique_ptr<AdminSuite> fromRegistry();
    explicit AdminSuite(const QString& root); // opens <root>/DATA/UM
    ~AdminSuite();
    AdminSuite(const AdminSuite&) = delete;
    AdminSuite& operator=(const AdminSuite&) = delete;

    const QString& root() const { return root_; }
    db::Database& database() { return *db_; }

    struct User
    {
        QString login; // 1..8 characters, becomes a profile folder name
        QString name;  // the full name, unique (the station register is keyed by it)
        bool admin = false;
        QString password;                         // empty: none
        QString options = QStringLiteral("1,11"); // administration options: start UM and QZ
        QStringList groups;
    };
    int addUser(const User& user); // the new ID
    void setPassword(const QString& login, const QString& password);
    int addGroup(const QString& name, const QString& options = QString()); // the new ID
    void addToGroup(const QString& login, const QString& group);

    struct Firm
    {
        QString fullName;
        QString shortName; // empty: the full name cut to 100
        int number = 0;    // 0: the new ID
        QStringList modules{QStringLiteral("QZ")};
        bool naturalPerson = false;
        QString nip;
        // Further columns of the firm's row (REGON, the address, the tax office...),
        // by their catalogue names.
        QList<QPair<QString, QVariant>> details;
    };
    int addFirm(const Firm& firm); // the new ID; makes the firm's location per module

    // Adds rights (a RightsFromList list) to the user's or group's row for the
    // module and the firm with this number.
    void grantUser(const QString& login, TZoModule module, int firmNumber, const QString& rights);
    void grantGroup(const QString& group, TZoModule module, int firmNumber, const QString& rights);

    void setModuleStart(TZoModule module, const QDateTime& start);
    void setArchiveDate(TZoModule module, int firmNumber, const QDateTime& date);

    int userId(const QString& login); // throws AdminError when unknown
    int groupId(const QString& name); // the same
    int firmId(int firmNumber);       // the same

private:
    void grant(const QString& table, const QString& ownerField, int ownerId, TZoModule module, int firmNumber,
               const QString& rights);

    QString root_;
    std::unique_ptr<db::Database> db_;
};
