// Loading the user, the administration options and the module rights.
#include "app/ZoUser.h"

#include "app/ErrorInfo.h"
#include "app/UMConnect.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"

// Reads one user's record and turns the user's own and group permission strings into two merged
// strings that answer yes or no for a right's number. LoadUser has to succeed first, because
// LoadRights takes the id it stored and stops while the identifier is empty. LoadRights then fills
// the rights for one module and firm, and a further call replaces them. HasRight reads the module
// string, while HasAdminOption and CanRunModule read the option string; both go through the same
// position test.
TZoUser* ZoUser = nullptr;

namespace {

const QString kNoAccess = QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\"");

QString userNotFound(int userId)
{
    return QStringLiteral("Nie znaleziono użytkownika o identyfikatorze \"%1\".").arg(userId);
}

} // namespace

TZoUser::TZoUser(TZoRegistry* registry, TUMConnect* connection) : registry_(registry), connection_(connection)
{
}

// The fields are listed by hand, so a field added to the class has to be added here too, or the
// copy keeps its old value for it.
void TZoUser::Assign(const TZoUser& other)
{
    if (&other == this) return;
    id_ = other.id_;
    identifier_ = other.identifier_;
    fullName_ = other.fullName_;
    isAdmin_ = other.isAdmin_;
    adminOptions_ = other.adminOptions_;
    moduleRights_ = other.moduleRights_;
    modulePassword_ = other.modulePassword_;
    rightsFound_ = other.rightsFound_;
    rightsModule_ = other.rightsModule_;
    rightsFirm_ = other.rightsFirm_;
}

// The result has kRightsLength characters whatever the inputs' lengths, and any character other
// than '1' counts as refused. For example "10" and "011" give "111" followed by 252 zeros:
// position 1 comes from a, position 2 from b, and position 3 lies beyond a but is set in b.
QString TZoUser::MergeRights(const QString& a, const QString& b)
{
    QString result = NoRights();
    for (int n = 0; n < kRightsLength; ++n) {
        // Positions beyond a stored string's length are not granted.
        if ((n < a.size() && a.at(n) == QLatin1Char('1')) || (n < b.size() && b.at(n) == QLatin1Char('1')))
            result[n] = QLatin1Char('1');
    }
    return result;
}

int TZoUser::LoadUser(int userId)
{
    auto users = AdminTable(connection_, QStringLiteral("D00013UM"));
    try {
        users->open();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccess, QStringLiteral("UM_0003"));
        return -3;
    }
    try {
        if (!users->findKey(userId)) {
            ShowError(userNotFound(userId), QStringLiteral("UM_0004"));
            return -2;
        }
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccess, QStringLiteral("UM_0003"));
        return -3;
    }
    // id_ has to be set before loadAdminOptions runs, since its group query is bound to this field
    // and not to a parameter.
    id_ = users->fieldByName(QStringLiteral("ID")).asInt();
    identifier_ = users->fieldByName(QStringLiteral("IDENTYFIKATOR")).asString().left(8);
    fullName_ = users->fieldByName(QStringLiteral("NAZWA")).asString().left(40);
    // Only an exact "T" makes an administrator; an empty or other value leaves the flag false.
    isAdmin_ = users->fieldByName(QStringLiteral("CZYADMIN")).asString() == QLatin1String("T");
    const QString ownOptions = users->fieldByName(QStringLiteral("OPCJEAD")).asString();
    users->close();

    // Rights belong to a module and firm, so a newly loaded user starts with none until LoadRights
    // is called.
    if (loadAdminOptions(ownOptions)) {
        moduleRights_ = NoRights();
        return 1;
    }
    adminOptions_ = NoRights();
    ShowError(QStringLiteral("Błąd przy próbie odczytu uprawnień użytkownika."), QStringLiteral("UM_0005"));
    return -4;
}

// Starts from the user's own options and adds those of each group the user belongs to, so a group
// can grant an option but never take one away. A user without groups keeps just the own options.
bool TZoUser::loadAdminOptions(const QString& ownOptions)
{
    try {
        auto groups = AdminQuery(connection_, QStringLiteral("select G.opcjead from D00005UM G, D00006UM R\n"
                                                             "where (R.uzytkid=:UZYTKID)\n"
                                                             "and (G.id=R.grupaid)"));
        groups->paramByName(QStringLiteral("UZYTKID")).setValue(id_);
        groups->open();
        QString options = MergeRights(NoRights(), ownOptions);
        for (groups->first(); !groups->eof(); groups->next())
            options = MergeRights(options, groups->field(0).asString());
        // Stored only after the last row was read: an error halfway leaves the field untouched,
        // and LoadUser then sets it to no rights.
        adminOptions_ = options;
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

int TZoUser::LoadRights(TZoModule module, int firm)
{
    if (identifier_.isEmpty()) {
        ShowError(QStringLiteral("Brak danych o użytkowniku."), QStringLiteral("UM_0006"));
        return -1;
    }
    // The table is opened only to confirm that the user still exists; no field is read from it,
    // and the rights come from the two queries below.
    auto users = AdminTable(connection_, QStringLiteral("D00013UM"));
    try {
        users->open();
        if (!users->findKey(id_)) {
            ShowError(userNotFound(id_), QStringLiteral("UM_0008"));
            return -2;
        }
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccess, QStringLiteral("UM_0007"));
        return -3;
    }
    users->close();

    // Everything is reset before the queries, so rights of the previous module or firm cannot
    // remain in force when this call ends early or fails.
    rightsModule_ = module;
    rightsFirm_ = firm;
    moduleRights_ = NoRights();
    modulePassword_.clear();
    rightsFound_ = false;
    if (module == mUM || firm <= 0) return 1;

    try {
        auto own = AdminQuery(connection_, QStringLiteral("select U.uprawnienia, U.haslo from D00008UM U\n"
                                                          "where (U.modulid=:IDMODUL)\n"
                                                          "and (U.firmaid=:IDFIRMA)\n"
                                                          "and (U.uzytkownikid=:IDUZYTK)"));
        own->paramByName(QStringLiteral("IDMODUL")).setValue(int(module));
        own->paramByName(QStringLiteral("IDFIRMA")).setValue(firm);
        own->paramByName(QStringLiteral("IDUZYTK")).setValue(id_);
        own->open();
        // Remembered apart from the rights text, because a row with an empty string still counts
        // as defined rights, although it grants nothing.
        const bool ownRow = !own->isEmpty();
        QString ownRights;
        QString ownPassword;
        if (ownRow) {
            ownRights = own->field(0).asString();
            ownPassword = own->field(1).asString();
        }
        own->close();

        auto groups =
            AdminQuery(connection_, QStringLiteral("select G.uprawnienia from D00003UM G, D00006UM R\n"
                                                   "where (R.uzytkid=:IDUZYTK)\n"
                                                   "and (G.modulid=:IDMODUL)\n"
                                                   "and (G.firmaid=:IDFIRMA)\n"
                                                   "and (G.grupaid=R.grupaid)"));
        groups->paramByName(QStringLiteral("IDUZYTK")).setValue(id_);
        groups->paramByName(QStringLiteral("IDMODUL")).setValue(int(module));
        groups->paramByName(QStringLiteral("IDFIRMA")).setValue(firm);
        groups->open();
        // Merging with NoRights brings the stored string to full length; a missing own row leaves
        // ownRights empty and yields all zeros.
        QString rights = MergeRights(NoRights(), ownRights);
        bool found = ownRow;
        for (groups->first(); !groups->eof(); groups->next()) {
            rights = MergeRights(rights, groups->field(0).asString());
            found = true;
        }
        // The fields are set together after both queries succeeded, so a failure in the group
        // query does not leave the own rights granted alone.
        moduleRights_ = rights;
        // The hash is kept whole: cutting it would leave nothing to compare with.
        modulePassword_ = ownPassword;
        rightsFound_ = found;
    } catch (const db::Error&) {
        // Unreadable rights: everything stays refused.
        moduleRights_ = NoRights();
        modulePassword_.clear();
        rightsFound_ = false;
    }
    // A failed rights query also ends here with 1 and without a message; HasRightsDefined is then
    // false and every right from 1 to 255 is refused.
    return 1;
}

namespace {

bool granted(const QString& rights, int number)
{
    // Numbers count from 1 and string positions from 0, so right 11 is read at index 10. This
    // range test comes first and keeps number - 1 from going below zero.
    if (number < 1 || number > TZoUser::kRightsLength) return true;
    return number <= rights.size() && rights.at(number - 1) == QLatin1Char('1');
}

} // namespace

bool TZoUser::HasRight(int number, bool showMessage) const
{
    const bool ok = granted(moduleRights_, number);
    if (!ok && showMessage) ShowError(QStringLiteral("Brak uprawnień"), QStringLiteral("UM_0134"));
    return ok;
}

bool TZoUser::HasRight(Right right, bool showMessage) const
{
    // The cast selects the overload taking int; without it the call would come back to this method
    // without end.
    return HasRight(int(right), showMessage);
}

bool TZoUser::HasAdminOption(int number, bool showMessage) const
{
    const bool ok = granted(adminOptions_, number);
    if (!ok && showMessage) ShowError(QStringLiteral("Brak uprawnień"), QStringLiteral("UM_0133"));
    return ok;
}

bool TZoUser::CanRunModule(TZoModule module) const
{
    // The administration option that allows starting each module.
    static const struct
    {
        TZoModule module;
        int option;
    } kStartOptions[] = {{mUM, 1},  {mQZ, 11}, {mWH, 21}, {mYW, 31},
                         {mFA, 41}, {mWX, 51}, {mPX, 61}, {mJB, 71}};
    // A start option is looked up among the administration options, not the module rights, so this
    // works before LoadRights. For mWH the entry gives option 21, the character at index 20. A
    // module without an entry cannot be started.
    for (const auto& entry : kStartOptions) {
        if (entry.module == module) return HasAdminOption(entry.option, false);
    }
    return false;
}
