// The logged-in user: identity, administrator flag, administration options and
// the rights in the current module and firm, read from the administration
// database. Every guarded operation asks HasRight with its right (Rights.h) before
// it acts. Rights and options are strings of '0' and '1'; character n (from 1)
// is right n. Loading reports its own failures and leaves all rights refused.
#pragma once

#include "app/Rights.h"
#include "app/ZoRegistry.h"

#include <QString>

class TUMConnect;

class TZoUser
{
public:
    static constexpr int kRightsLength = 255;

    TZoUser(TZoRegistry* registry, TUMConnect* connection); // neither owned

    // Copies every field (the objects stay bound to their own registry and connection).
    void Assign(const TZoUser& other);

    // 1 loaded, -2 not found ("UM_0004"), -3 no access ("UM_0003"), -4 options unreadable ("UM_0005").
    int LoadUser(int userId);
    // 1 loaded, -1 no user loaded ("UM_0006"), -2 user not found ("UM_0008"), -3 no access ("UM_0007").
    // The administration module and firms 0 or below get no rights at all.
    int LoadRights(TZoModule module, int firm);

    // A refusal with showMessage shows "Brak uprawnień" ("UM_0134" / "UM_0133").
    bool HasRight(Right right, bool showMessage) const;
    // The same for a number that comes as data (an action table's column); a
    // number outside 1..255 is granted (0 = no right needed).
    bool HasRight(int number, bool showMessage) const;
    bool HasAdminOption(int number, bool showMessage) const;
    bool HasRightsDefined() const { return rightsFound_; }
    // The administration option that allows starting the module.
    bool CanRunModule(TZoModule module) const;

    int ID() const { return id_; }
    const QString& Identifier() const { return identifier_; }
    const QString& FullName() const { return fullName_; }
    bool IsAdmin() const { return isAdmin_; }
    const QString& AdminOptions() const { return adminOptions_; }
    const QString& ModuleRights() const { return moduleRights_; }
    // The whole stored hash of the user's own rights row; never compared here.
    const QString& ModulePassword() const { return modulePassword_; }
    TZoModule RightsModule() const { return rightsModule_; }
    int RightsFirm() const { return rightsFirm_; }

    // The union of rights strings: n is '1' when it is '1' in any of them.
    static QString MergeRights(const QString& a, const QString& b);
    static QString NoRights() { return QString(kRightsLength, QLatin1Char('0')); }

private:
    bool loadAdminOptions(const QString& ownOptions);

    TZoRegistry* registry_;
    TUMConnect* connection_;
    int id_ = 0;
    QString identifier_;
    QString fullName_;
    bool isAdmin_ = false;
    QString adminOptions_ = NoRights();
    QString moduleRights_ = NoRights();
    QString modulePassword_;
    bool rightsFound_ = false;
    TZoModule rightsModule_ = mNone;
    int rightsFirm_ = 0;
};

// The session's user, made by start-up (nullptr before).
extern TZoUser* ZoUser;
