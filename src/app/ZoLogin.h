// Turns a person at a workstation into the session's user and firm: refuses the
// start while another user holds the module exclusively, identifies the user
// (the login window with up to three tries, or no window when the suite has a
// single user without a password), records the workstation in the station
// register of the administration database (D00011UM), chooses the firm (the
// user's last one or the chooser), checks the firm data's version against the
// program's, and remembers the user's last firm and year (D00012UM). Logout
// removes the station's row and may remind the user to archive the firm's data.
//
// Results are the suite's integer codes; each failure is shown once by the
// routine that found it.
#pragma once

#include "app/ZoRegistry.h"

#include <QList>
#include <QString>

class TUMConnect;
class TZoFirm;
class TZoUser;

class TZoLogin
{
public:
    TZoLogin(TZoRegistry* registry, TUMConnect* connection); // neither owned
    ~TZoLogin();

    // The whole login; 1 = logged in with a firm. Other results:
    //   0 cancelled, 2 declined another firm after "no rights", -1 registry entries
    //   missing / station refused over NetFileDir / data version unreadable,
    //   -2 users table unreadable, -3 no login window, -4 three failed tries
    //   ("UM_0132"), -5 wrong password, -6 no right to start the module, -7 unknown
    //   identifier, -8 user unreadable, -9 logged in elsewhere, -12 firm choice
    //   failed, -13 station register not writable ("UM_0023"), -16 the
    //   administration program was started for the user, -17 the module is held
    //   exclusively ("UM_0014").
    // user and firm are the caller's; they are overwritten by assignment.
    int Login(TZoModule module, TZoUser& user, TZoFirm& firm, bool onlyUserFirms, bool alwaysAskFirm,
              bool checkVersion, bool offerAdministration);
    // Removes the station's row; with the reminder may ask about archiving. True
    // only when the user asked for archiving and the administration program was
    // not started here.
    bool Logout(TZoModule module, const TZoUser& user, const TZoFirm& firm, bool archiveReminder,
                bool startAdministration);
    // Change of firm during work; every failure restores the user and firm.
    bool ChangeFirm(TZoModule module, TZoUser& user, bool checkVersion, bool onlyUserFirms, TZoFirm& firm);

    int GetLastRok(TZoModule module, int userId);
    bool SaveLastRok(TZoModule module, int userId, int rok);
    // 1, or -1 when the firm folder's data version cannot be read.
    int CheckDatabaseVersion(const QString& rootFolder, int firmNumber, bool fatal, TZoModule module);

    // 1, or -13 register unreadable, -9 logged in elsewhere, -1 refused over NetFileDir.
    int RegisterStation(TZoModule module, const TZoUser& user);

    // "<root>/DATA/F<number, 5 digits>/<module code>"
    static QString FirmFolder(const QString& rootFolder, int firmNumber, TZoModule module);

    const QString& LocalIp() const { return localIp_; }
    const QString& ExclusiveHolder() const { return exclusiveHolder_; }
    int ArchiveThresholdDays() const { return archiveThreshold_; }
    const QList<int>& FirmNumbers() const { return firmNumbers_; }
    TZoModule LastModule() const { return lastModule_; }

private:
    int chooseFirm(TZoModule module, TZoUser& user, TZoFirm& firm, bool onlyUserFirms, bool alwaysAsk,
                   bool offerAdministration);
    bool exclusiveHolder(TZoModule module);
    void removeStation(TZoModule module, const QString& userName);
    void storeLastFirm(TZoModule module, int userId, int firmId);
    bool askNoRights(const TZoFirm& firm);

    TZoRegistry* registry_;
    TUMConnect* connection_;
    TZoModule lastModule_ = mNone;
    QString localIp_;
    QString exclusiveHolder_;
    int archiveThreshold_ = 7;
    QList<int> firmNumbers_;
};

// The session's login object, made by start-up (nullptr before).
extern TZoLogin* ZoLogin;
