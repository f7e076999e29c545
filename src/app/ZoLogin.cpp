// The login, the station register, the firm choice at login and at a change of
// firm, the data-version check and the logout with its archive reminder.
#include "app/ZoLogin.h"

#include "app/DataVersion.h"
#include "app/ErrorInfo.h"
#include "app/Passwords.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/ZomuUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Table.h"
#include "platform/sys/Host.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>

// Takes a user from program start to a loaded user, firm and rights, and out again at logout.
// Login checks the settings and the exclusive lock, identifies the user, enters a row in the
// station register D00011UM, then lets chooseFirm settle the firm and rights and, if asked, checks
// the data version. When a step after the registration fails, the row is taken out again, so that
// the user does not seem logged in. ChangeFirm repeats the firm step inside a running session and
// puts back the old state on failure. D00012UM carries the last firm and LASTROK of each user and
// module between sessions.
TZoLogin* ZoLogin = nullptr;

namespace {

const QString kNoAccessDot = QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\".");
const QString kAskRetry = QStringLiteral("\r\nCzy chcesz ponowić próbę logowania?");

// What the firm step tells the login loop.
constexpr int kRetry = 1000;

// Both spellings of a network share count, with backslashes or with slashes. RegisterStation uses
// this to judge which of two differing folders is the doubtful one.
bool isNetworkPath(const QString& path)
{
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

// Normalises a folder before a comparison: "/srv/net/" and "/srv//net" both become "/srv/net", so
// a mere difference in spelling is no mismatch.
QString cleanFolder(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

bool askYes(const QString& text)
{
    return AskYesNo(text) == mrYes;
}

} // namespace

// The address is read once here. The same value is later written to the register and compared with
// it, so one session keeps one address.
TZoLogin::TZoLogin(TZoRegistry* registry, TUMConnect* connection)
    : registry_(registry), connection_(connection), localIp_(sys::localIpAddress())
{
}

TZoLogin::~TZoLogin() = default;

// Firm number 12 gives "<root>/DATA/F00012/<module code>". The number is padded to five digits,
// not cut, so a longer one simply makes a longer name. Login and the version check both need
// firm.Numer here, not the firm's ID.
QString TZoLogin::FirmFolder(const QString& rootFolder, int firmNumber, TZoModule module)
{
    return QStringLiteral("%1/DATA/F%2/%3")
        .arg(rootFolder)
        .arg(firmNumber, 5, 10, QLatin1Char('0'))
        .arg(ModuleCode(module));
}

// ---- login ---------------------------------------------------------------------------------

int TZoLogin::Login(TZoModule module, TZoUser& user, TZoFirm& firm, bool onlyUserFirms, bool alwaysAskFirm,
                    bool checkVersion, bool offerAdministration)
{
    lastModule_ = module;
    // Days since the last archiving from which Logout asks its question; a value of 0 or less
    // would switch the reminder off.
    archiveThreshold_ = 7;
    const QString code = ModuleCode(module);
    const QString root = registry_->GetEntry(module, ekRootPath);
    if (registry_->GetEntry(module, ekDataPath).isEmpty()) {
        ShowError(
            QStringLiteral("Problem z rejestrem systemu dla modułu %1.\r\nSkontaktuj się z administratorem.")
                .arg(code),
            QStringLiteral("UM_0001"));
        return -1;
    }
    // Lock files of the suite's older engine do not exist here: nothing is deleted.

    if (exclusiveHolder(module)) {
        // The name in this message was put into exclusiveHolder_ by the call in the condition
        // above, so the two must stay together.
        ShowError(QStringLiteral("W chwili obecnej uruchomienie programu \"%1\" nie jest możliwe.\r\n"
                                 "Użytkownik \"%2\" wykonuje operacje, które wymagają wyłączności\r\n"
                                 "dostępu do danych modułu.\r\n\r\n"
                                 "Spróbuj uruchomić program za chwilę lub skontaktuj się z użytkownikiem "
                                 "blokującym\r\ndostęp do programu.")
                      .arg(ModuleName(module), exclusiveHolder_),
                  QStringLiteral("UM_0014"));
        return -17;
    }

    // Stays 0 unless the system has exactly one user and that user has an empty password; only
    // then is the login window skipped. With two users, or one with a password, the window is
    // always shown.
    int singleUserId = 0;
    {
        auto users = AdminTable(connection_, QStringLiteral("D00013UM"));
        try {
            users->open();
            if (users->recordCount() == 1 && users->fieldByName(QStringLiteral("HASLO")).asString().isEmpty())
                singleUserId = users->fieldByName(QStringLiteral("ID")).asInt();
        } catch (const db::Error& e) {
            // The caller ends the program on any result but 1.
            ShowErrorInfo(e, kNoAccessDot, QStringLiteral("UM_0015"));
            return -2;
        }
    }

    // The login works on these two objects and hands them over at the end, so the caller's firm is
    // not changed by a login that fails.
    TZoUser loaded(registry_, connection_);
    TZoFirm chosen(registry_, connection_);

    // After a registration: the firm, the version, the caller's objects. kRetry
    // when the user wants another try (only with the window).
    auto finish = [&](bool withWindow) {
        // Starts each try from the caller's firm. Without it a retry would begin with whatever
        // firm the failed try had loaded.
        chosen.Assign(firm);
        const int result =
            chooseFirm(module, loaded, chosen, onlyUserFirms, alwaysAskFirm, offerAdministration);
        if (result != 1) {
            // Logout finds the register row by the user's full name, so the caller's user must
            // take the loaded values first. This is why user changes even when the firm step
            // fails.
            user.Assign(loaded);
            // Called only to remove the register row: with the reminder off it returns before the
            // archive check.
            Logout(module, user, firm, false, false);
            switch (result) {
            case 0:
                return 0;
            // The user has no rights to the firm and does not want another one. Login reports this
            // as 2, a positive value that is still not success.
            case -1:
                return 2;
            // The user agreed to start the administration program. The chooser's -5, -7 and -9
            // arrive here as -3, -4 and -5 and select the switch: firm structure, granting rights
            // or updating the databases. Login then ends with -16, whichever it was.
            case -3:
            case -4:
            case -5:
                RunAdministrator(registry_,
                                 result == -3   ? AdminSwitch::FirmStructure()
                                 : result == -4 ? AdminSwitch::GrantRights()
                                                : AdminSwitch::UpdateDatabases(),
                                 {}, false);
                return -16;
            default:
                // Only a login through the window can be repeated; the single user would go
                // through the same steps again with no new input.
                if (withWindow &&
                    askYes(QStringLiteral("Wystąpił błąd podczas próby wyboru firmy.") + kAskRetry))
                    return kRetry;
                return -12;
            }
        }
        if (checkVersion) {
            const int version = CheckDatabaseVersion(root, chosen.Numer, true, module);
            if (version != 1) {
                // Not done through Logout, because the caller's user has not been filled yet; the
                // row is found by the loaded user's name.
                removeStation(module, loaded.FullName());
                return version;
            }
        }
        user.Assign(loaded);
        firm.Assign(chosen);
        // RegisterStation ran before the firm was known, so the row gets its firm number only now.
        // An error is ignored: the login is complete without this entry.
        try {
            auto q = AdminQuery(connection_, QStringLiteral("UPDATE D00011UM SET FIRM=:FIRM "
                                                            "WHERE MODUL=:MODUL AND USERNAME=:USERNAME"));
            q->paramByName(QStringLiteral("FIRM")).setValue(chosen.Numer);
            q->paramByName(QStringLiteral("MODUL")).setValue(code);
            q->paramByName(QStringLiteral("USERNAME")).setValue(loaded.FullName());
            q->execSql();
        } catch (const db::Error&) {
        }
        // Cleared first so that a second login does not add the numbers twice. After an error the
        // list may be empty or hold only the numbers read so far, and the login still succeeds.
        firmNumbers_.clear();
        try {
            auto q = AdminQuery(connection_, QStringLiteral("select NUMER from D00002UM order by NUMER"));
            q->open();
            for (q->first(); !q->eof(); q->next())
                firmNumbers_.append(q->field(0).asInt());
        } catch (const db::Error&) {
        }
        return 1;
    };

    if (singleUserId != 0) {
        if (loaded.LoadUser(singleUserId) != 1) {
            ShowError(
                QStringLiteral("Wystąpił błąd w czasie odczytu informacji o jedynym użytkowniku systemu.\r\n"
                               "Program nie może być uruchomiony."),
                QStringLiteral("UM_0017"));
            return -8;
        }
        const int registered = RegisterStation(module, loaded);
        // RegisterStation shows nothing for -9, because here it is plain information while the
        // window login turns it into a question. Its other failures are passed on as they are.
        if (registered == -9) {
            ShowInformation(QStringLiteral("Użytkownik \"%1\" jest już zalogowany.").arg(loaded.FullName()));
            return -9;
        }
        if (registered != 1) return registered;
        const int result = finish(false);
        // finish(false) does not ask for another try, so the mapping only makes sure that the
        // internal value 1000 cannot leave this method.
        return result == kRetry ? -12 : result;
    }

    const auto& window = services::appWindows().login;
    if (!window) return -3;
    const QString helpFile = root + QStringLiteral("/Help/") + ModuleHelpFile(module);
    const int helpContext = module == mUM ? 20202 : 0;
    // Runs at most three times. A wrong identifier or password, a user already logged in and a
    // repeated firm step all use up a try.
    for (int tries = 1;; ++tries) {
        QString identifier;
        QString password;
        // Closing the window without mrOk ends the login with 0. Nothing has been registered in
        // this pass, so there is nothing to undo.
        if (window(ModuleName(module), helpFile, helpContext, identifier, password) != mrOk) return 0;
        // Blanks around the identifier and the password are dropped before the search and the
        // check.
        identifier = identifier.trimmed();
        password = password.trimmed();

        // 0 means no such user. A failed query sets it back to 0, so the user sees the same
        // question as after an unknown identifier.
        int found = 0;
        QString stored;
        try {
            auto q = AdminQuery(connection_,
                                QStringLiteral("select ID, HASLO from D00013UM where IDENTYFIKATOR=:IDENT"));
            q->paramByName(QStringLiteral("IDENT")).setValue(identifier);
            q->open();
            if (!q->isEmpty()) {
                found = q->field(0).asInt();
                stored = q->field(1).asString();
            }
        } catch (const db::Error&) {
            found = 0;
        }

        // The checks go from identity to rights, and each assumes the one before: the password is
        // compared only for a found user, and loaded is filled only after the password matched.
        // Each failure asks whether to go on and has its own result if the answer is no.
        if (found == 0) {
            if (!askYes(
                    QStringLiteral("Nie znaleziono użytkownika o identyfikatorze \"%1\".").arg(identifier) +
                    kAskRetry))
                return -7;
        } else if (!VerifyPassword(stored, password)) {
            if (!askYes(QStringLiteral("Podane hasło jest nieprawidłowe.") + kAskRetry)) return -5;
        } else if (loaded.LoadUser(found) != 1) {
            if (!askYes(QStringLiteral("Podczas próby odczytu informacji o użytkowniku wystąpiły błędy.") +
                        kAskRetry))
                return -8;
        } else if (module != mUM && !loaded.CanRunModule(module)) {
            // The test above leaves out mUM: for that module a correct password is enough at this
            // point.
            if (!askYes(QStringLiteral("Użytkownik o identyfikatorze \"%1\" nie ma uprawnień\r\n"
                                       "do uruchamiania programu ZOMU ORBIT - %2.\r\n")
                            .arg(identifier, code) +
                        kAskRetry))
                return -6;
        } else {
            const int registered = RegisterStation(module, loaded);
            if (registered == 1) {
                const int result = finish(true);
                // kRetry falls through to the count below and back to the window. By then finish
                // has removed the register row, so the next registration does not meet it.
                if (result != kRetry) return result;
            } else if (registered == -9) {
                if (!askYes(QStringLiteral("Użytkownik \"%1\" jest już zalogowany.\r\n"
                                           "Czy chcesz zalogować się do programu jako inny użytkownik?")
                                .arg(loaded.FullName())))
                    return -9;
            } else {
                return registered;
            }
        }
        // Tested after the question about another try, so a yes after the third failure still ends
        // with -4.
        if (tries >= 3) {
            ShowError(QStringLiteral("Przekroczono dopuszczalną liczbę prób wejścia do programu."),
                      QStringLiteral("UM_0132"));
            return -4;
        }
    }
}

// Looks for a register row of the module with LOCKMODUL set to 1 and leaves that user's name in
// exclusiveHolder_ for the message. The name is cleared first, so it is empty whenever the result
// is false.
bool TZoLogin::exclusiveHolder(TZoModule module)
{
    exclusiveHolder_.clear();
    try {
        auto q = AdminQuery(connection_, QStringLiteral("select U.USERNAME from D00011UM U\n"
                                                        "where (U.MODUL=:MODULE) and (U.LOCKMODUL=1)"));
        q->paramByName(QStringLiteral("MODULE")).setValue(ModuleCode(module));
        q->open();
        if (q->isEmpty()) return false;
        exclusiveHolder_ = q->field(0).asString();
        return true;
    } catch (const db::Error&) {
        return false; // an unreadable register counts as no holder
    }
}

// ---- station register ---------------------------------------------------------------------------

int TZoLogin::RegisterStation(TZoModule module, const TZoUser& user)
{
    // Returns 1 when the row is written, -9 when the user is logged in elsewhere, -1 when the
    // NetFileDir entries differ and stay so, and -13 on a database error. The order matters: the
    // user's own stale row goes first, then the other stations are compared, and only then is the
    // new row added.
    const QString code = ModuleCode(module);
    auto t = AdminTable(connection_, QStringLiteral("D00011UM"));
    auto refused = [] {
        ShowError(QStringLiteral("Błąd dostępu do baz danych.\r\nProgram zostanie zamknięty."),
                  QStringLiteral("UM_0023"));
        return -13;
    };
    try {
        t->open();
        // Limits the table to the rows of this module. The loop below counts rows without looking
        // at MODUL, so without the range users of other modules would be taken for stations of
        // this one.
        t->setRange(code, code);
    } catch (const db::Error&) {
        return refused();
    }
    // Cut to 15 characters once, for both the comparison and the new row. If only one of them were
    // cut, a station with a longer name would never recognise its own row.
    const QString computer = sys::computerName().left(15);

    QString otherUser;
    QString otherNetFileDir;
    int count = 0;
    try {
        t->refresh();
        // A user may have one row per module. The row is taken as this station's own only if
        // computer name and address both agree; with an empty computer name it never is, and the
        // result is -9.
        if (t->locate(QStringLiteral("MODUL;USERNAME"), QVariantList{code, user.FullName()})) {
            // A row of this very station that ended without logout is stale.
            if (!computer.isEmpty() &&
                computer == t->fieldByName(QStringLiteral("COMPUTERNAME")).asString() &&
                localIp_ == t->fieldByName(QStringLiteral("IP")).asString())
                t->remove();
            else
                return -9;
        }
        // Counts the rows left after the removal above, so the user's own stale row is not among
        // them. Only the first row supplies the name and folder for the comparison.
        for (t->first(); !t->eof(); t->next()) {
            if (count == 0) {
                otherUser = t->fieldByName(QStringLiteral("USERNAME")).asString();
                otherNetFileDir = t->fieldByName(QStringLiteral("NETFILEDIR")).asString();
            }
            ++count;
        }
    } catch (const db::Error&) {
        return refused();
    }

    // Folders on this system are case-sensitive: compared as written.
    const QString local = registry_->GetEntry(module, ekNetFileDir);
    // With no other station in the module there is nothing to agree with, and the local folder is
    // accepted as it stands.
    if (count > 0 && cleanFolder(local) != cleanFolder(otherNetFileDir)) {
        const QString mismatch =
            QStringLiteral(
                "Wykryto brak zgodności wpisów rejestrowych \"NetFileDir\" dla modułu %1\r\n"
                "pomiędzy tym stanowiskiem a stanowiskiem użytkownika \"%2\"\r\n"
                "pracującego już na danych modułu.\r\n"
                "• \"NetFileDir\" lokalny: %3\r\n"
                "• \"NetFileDir\" innego użytkownika: %4\r\n"
                "Aby uruchomić program, wpisy na wszystkich stanowiskach muszą być jednakowe.\r\n\r\n")
                .arg(code, otherUser, local, otherNetFileDir);
        // A share here and a plain folder there, such as "//server/net" against "/home/net",
        // points to the other station's entry as the wrong one. Taking it over would spread it, so
        // the login is refused without a choice. In the other combinations the user may adopt the
        // other folder.
        if (isNetworkPath(local) && !isNetworkPath(otherNetFileDir)) {
            ShowError(mismatch + QStringLiteral(
                                     "Zachodzi podejrzenie, że wpis \"NetFileDir\" na stanowisku użytkownika "
                                     "\"%1\"\r\njest nieprawidłowy. Należy zaczekać, aż użytkownik ten "
                                     "zakończy pracę w programie,\r\npo czym uruchomić moduł "
                                     "\"Administrator\" na wszystkich stanowiskach, na których\r\n"
                                     "zainstalowany jest program ZOMU ORBIT %2 i sprawdzić poprawność "
                                     "wpisów rejestrowych.")
                                     .arg(otherUser, code),
                      QStringLiteral("UM_0021"));
            return -1;
        }
        if (AskWarningYesNo(mismatch + QStringLiteral("Czy chcesz przejąć ustawienia rejestrowe innego "
                                                      "użytkownika i uruchomić program?")) != mrYes)
            return -1;
        // Never write a folder this station cannot reach into its settings.
        if (!QFileInfo(otherNetFileDir).isDir()) {
            ShowError(
                QStringLiteral("Folder \"NetFileDir\" innego użytkownika nie istnieje na tym stanowisku:\r\n"
                               "%1\r\nUstawienia rejestrowe nie zostały zmienione.")
                    .arg(otherNetFileDir));
            return -1;
        }
        // Must come before the row is written: NETFILEDIR is read from the registry again below,
        // and the row then shows the adopted folder to the next station. WriteAll is called so
        // that the change is not left in the registry object alone.
        registry_->SetEntry(module, ekNetFileDir, otherNetFileDir);
        registry_->WriteAll();
    }

    try {
        t->append();
        t->fieldByName(QStringLiteral("MODUL")).setAsString(code);
        t->fieldByName(QStringLiteral("USERNAME")).setAsString(user.FullName());
        t->fieldByName(QStringLiteral("LOGINTIME")).setAsDateTime(QDateTime::currentDateTime());
        t->fieldByName(QStringLiteral("COMPUTERNAME")).setValue(computer);
        t->fieldByName(QStringLiteral("IP")).setValue(localIp_);
        t->fieldByName(QStringLiteral("NETFILEDIR")).setValue(registry_->GetEntry(module, ekNetFileDir));
        // Registered as an ordinary user; exclusiveHolder looks for 1 here.
        t->fieldByName(QStringLiteral("LOCKMODUL")).setAsInt(0);
        t->post();
    } catch (const db::Error&) {
        // Gives up the unfinished row. An error of cancel itself is swallowed, so that the caller
        // still gets -13 with its message.
        try {
            t->cancel();
        } catch (const db::Error&) {
        }
        return refused();
    }
    return 1;
}

// Removes the row quietly. The caller already has a failure to report, and a second one would not
// change the result.
void TZoLogin::removeStation(TZoModule module, const QString& userName)
{
    try {
        auto t = AdminTable(connection_, QStringLiteral("D00011UM"));
        t->open();
        if (t->findKey(QVariantList{ModuleCode(module), userName})) t->remove();
    } catch (const db::Error&) {
    }
}

// ---- firm choice ------------------------------------------------------------------------------------

bool TZoLogin::askNoRights(const TZoFirm& firm)
{
    return askYes(QStringLiteral("Brak uprawnień do operowania na danych firmy:\r\n\"%1\".\r\n\r\n"
                                 "Czy chcesz wybrać inną firmę?")
                      .arg(firm.NazwaPelna));
}

// Updates the user's row for the module or makes it when there is none. An existing row keeps its
// LASTROK, because only the firm is written in that case.
void TZoLogin::storeLastFirm(TZoModule module, int userId, int firmId)
{
    try {
        auto t = AdminTable(connection_, QStringLiteral("D00012UM"));
        t->open();
        if (t->findKey(QVariantList{int(module), userId})) {
            t->edit();
        } else {
            t->append();
            t->fieldByName(QStringLiteral("MODULID")).setAsInt(module);
            t->fieldByName(QStringLiteral("UZYTKOWNIKID")).setAsInt(userId);
            // The same value that GetLastRok returns for "none", so a new row reads as no year
            // remembered.
            t->fieldByName(QStringLiteral("LASTROK")).setAsInt(-1);
        }
        t->fieldByName(QStringLiteral("LASTFIRMAID")).setAsInt(firmId);
        t->post();
    } catch (const db::Error&) {
        // Remembering the firm is a convenience.
    }
}

// Fills firm and the user's rights to it. Returns 1 when both are ready, 0 when cancelled, -1 when
// the user gives up over missing rights, -2 on other failures, and -3, -4 or -5 when the
// administration program is wanted. Unless alwaysAsk is set, the remembered firm is tried first
// and the chooser appears only if that does not work out.
int TZoLogin::chooseFirm(TZoModule module, TZoUser& user, TZoFirm& firm, bool onlyUserFirms, bool alwaysAsk,
                         bool offerAdministration)
{
    const QString root = registry_->GetEntry(module, ekRootPath);
    auto last = AdminTable(connection_, QStringLiteral("D00012UM"));
    try {
        last->open();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccessDot, QStringLiteral("UM_0020"));
        return -2;
    }

    if (!alwaysAsk) {
        int lastFirm = 0;
        try {
            // No row and an empty LASTFIRMAID both leave 0, which means that no firm is
            // remembered.
            if (last->findKey(QVariantList{int(module), user.ID()}) &&
                !last->fieldByName(QStringLiteral("LASTFIRMAID")).isNull())
                lastFirm = last->fieldByName(QStringLiteral("LASTFIRMAID")).asInt();
        } catch (const db::Error&) {
            lastFirm = 0;
        }
        // The order is needed: LoadFirm supplies the number for the folder and the ID for the
        // rights. If one condition fails, the program goes on to the chooser instead of ending the
        // login.
        if (lastFirm != 0 && firm.LoadFirm(lastFirm) == 1 &&
            QFileInfo(FirmFolder(root, firm.Numer, module)).isDir() &&
            user.LoadRights(module, firm.ID) == 1) {
            if (user.HasRightsDefined()) return 1;
            try {
                // The table still stands on the row found by findKey above, so this forgets the
                // firm without rights and it is not tried at the next login. Moving the table in
                // between would remove another row.
                last->remove();
            } catch (const db::Error&) {
            }
            if (!askNoRights(firm)) return -1;
        }
    }
    // The remembered row is no longer needed; storeLastFirm opens the table for itself.
    last->close();

    for (;;) {
        // Repeats until a firm with rights is picked, or the user cancels or declines another
        // choice.
        const int result = onlyUserFirms ? firm.ChooseUserFirm(module, user.ID(), offerAdministration)
                                         : firm.ChooseFirm(module, offerAdministration);
        // Translates the chooser's results into this method's own, for example -7 (no rights,
        // administration wanted) into -4. The failures without such a wish become -2.
        switch (result) {
        case 0:
            return 0;
        case 1:
            break;
        case -9:
            return -5;
        case -7:
            return -4;
        case -5:
            return -3;
        default:
            return -2;
        }
        if (user.LoadRights(module, firm.ID) != 1) return -2;
        if (user.HasRightsDefined()) {
            // Stored only after the rights are confirmed, so a refused choice is not remembered.
            storeLastFirm(module, user.ID(), firm.ID);
            return 1;
        }
        if (!askNoRights(firm)) return -1;
    }
}

// The chooser and LoadRights write straight into the caller's user and firm, so copies are taken
// first and the failed lambda puts both back. True means that a firm was picked and stays in
// force.
bool TZoLogin::ChangeFirm(TZoModule module, TZoUser& user, bool checkVersion, bool onlyUserFirms,
                          TZoFirm& firm)
{
    TZoUser keptUser(registry_, connection_);
    keptUser.Assign(user);
    TZoFirm keptFirm(registry_, connection_);
    keptFirm.Assign(firm);
    auto failed = [&](bool silent) {
        // Cancelling is the user's own decision and gets no message; every other way back does.
        if (!silent)
            ShowInformation(QStringLiteral("Próba zmiany firmy nie powiodła się.\r\n"
                                           "Nastąpi powrót do poprzednio wybranej firmy."));
        user.Assign(keptUser);
        firm.Assign(keptFirm);
        return false;
    };

    // Opens the table only to see that it can be read, before something is changed. The object is
    // dropped at the end of the block.
    try {
        auto last = AdminTable(connection_, QStringLiteral("D00012UM"));
        last->open();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccessDot, QStringLiteral("UM_0019"));
        return failed(false);
    }

    const QString root = registry_->GetEntry(module, ekRootPath);
    for (;;) {
        // The administration program is not offered here, so the result is 1, 0 or a plain
        // failure.
        const int result =
            onlyUserFirms ? firm.ChooseUserFirm(module, user.ID(), false) : firm.ChooseFirm(module, false);
        if (result == 0) return failed(true);
        if (result != 1) return failed(false);
        if (firm.ID == keptFirm.ID) return true;
        if (user.LoadRights(module, firm.ID) != 1) return failed(false);
        if (user.HasRightsDefined()) {
            // Here the version check only warns. Its result is not used, so the change of firm
            // goes on even if the version cannot be read.
            if (checkVersion) CheckDatabaseVersion(root, firm.Numer, false, module);
            storeLastFirm(module, user.ID(), firm.ID);
            return true;
        }
        if (!askNoRights(firm)) return failed(false);
    }
}

// ---- last year ------------------------------------------------------------------------------------------

int TZoLogin::GetLastRok(TZoModule module, int userId)
{
    // A missing row, an empty value and a database error all give -1, so the caller has one case
    // to handle for "no year known".
    try {
        auto q = AdminQuery(connection_, QStringLiteral("SELECT LASTROK FROM D00012UM "
                                                        "WHERE MODULID=:MODUL AND UZYTKOWNIKID=:USER"));
        q->paramByName(QStringLiteral("MODUL")).setValue(int(module));
        q->paramByName(QStringLiteral("USER")).setValue(userId);
        q->open();
        if (q->isEmpty() || q->field(0).isNull()) return -1;
        return q->field(0).asInt();
    } catch (const db::Error&) {
        return -1;
    }
}

// Only updates; it does not make a row. The row comes from storeLastFirm when a firm is chosen. An
// UPDATE that matches no row is no error in SQL, so true means that the statement ran, not that a
// value was stored.
bool TZoLogin::SaveLastRok(TZoModule module, int userId, int rok)
{
    try {
        auto q = AdminQuery(connection_, QStringLiteral("UPDATE D00012UM SET LASTROK=:VALUE "
                                                        "WHERE MODULID=:MODUL AND UZYTKOWNIKID=:USER"));
        q->paramByName(QStringLiteral("VALUE")).setValue(rok);
        q->paramByName(QStringLiteral("MODUL")).setValue(int(module));
        q->paramByName(QStringLiteral("USER")).setValue(userId);
        q->execSql();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

// ---- data version -----------------------------------------------------------------------------------------

int TZoLogin::CheckDatabaseVersion(const QString& rootFolder, int firmNumber, bool fatal, TZoModule module)
{
    const QString folder = FirmFolder(rootFolder, firmNumber, module);
    // Stands for "not read". It stays when the folder, the file, the table or the row is missing
    // or the value is empty, and the error branch sets it again.
    int dataVersion = -1;
    // Both tests come before the open, so a firm without data for this module ends in the message
    // below and not in an attempt to open its database.
    if (QFileInfo(folder).isDir() && QFileInfo::exists(folder + QStringLiteral("/data.sqlite"))) {
        try {
            db::Database location(QStringLiteral("dbModVerinf"), QStringLiteral("ssnMod"));
            location.setFolder(folder);
            location.open(false);
            if (db::tableExists(location, QStringLiteral("verinf"))) {
                db::Query q;
                // The query finds the database by the names of location and session, so both must
                // be those of the object opened above. It is closed before the database is.
                q.setDatabaseName(location.name());
                q.setSessionName(location.sessionName());
                q.setSql(QStringLiteral("select Wersja from verinf order by rowid limit 1"));
                q.open();
                if (!q.isEmpty() && !q.field(0).isNull()) dataVersion = q.field(0).asInt();
                q.close();
            }
            location.close();
        } catch (const db::Error&) {
            dataVersion = -1;
        }
    }

    const QString code = ModuleCode(module);
    if (dataVersion == -1) {
        const QString first =
            QStringLiteral("Wystąpił błąd podczas odczytu wersji bazy danych modułu %1.").arg(code);
        // fatal changes only the message, an error that announces the end of the program or a mere
        // warning. The result is -1 in both cases, and ending is left to the caller.
        if (fatal)
            ShowError(first + QStringLiteral("\r\nProgram zostanie zamknięty. Proszę sprawdzić konfigurację "
                                             "systemu Zomu Orbit."),
                      QStringLiteral("UM_0029"));
        else
            ShowWarning(first);
        return -1;
    }
    const int programVersion = kDataVersion;
    // A difference in version only warns, and the result is still 1. With a program version of 5,
    // data of version 6 brings the first text and data of version 4 the second; equal versions
    // show nothing.
    if (programVersion < dataVersion)
        ShowWarning(QStringLiteral("UWAGA!\r\nOtwierana baza danych jest w wersji nowszej niż wymagana przez "
                                   "program.\r\nPo uruchomieniu programu niektóre funkcje mogą nie działać "
                                   "poprawnie.\r\n\r\nAby rozwiązać ten problem, należy zainstalować nowszą "
                                   "wersję programu."));
    else if (programVersion > dataVersion)
        ShowWarning(
            QStringLiteral("UWAGA!\r\nOtwierana baza danych jest w wersji starszej niż wymagana przez "
                           "program.\r\nPo uruchomieniu programu niektóre funkcje mogą nie działać "
                           "poprawnie.\r\n\r\nAby rozwiązać ten problem, należy uruchomić program "
                           "\"Administrator\"\r\nw celu wykonania aktualizacji baz danych."));
    return 1;
}

// ---- logout
// ---------------------------------------------------------------------------------------------------

bool TZoLogin::Logout(TZoModule module, const TZoUser& user, const TZoFirm& firm, bool archiveReminder,
                      bool startAdministration)
{
    // Removes the register row and then, if wanted, reminds of archiving. True is returned in one
    // case only: the user agreed and startAdministration is off, so starting the program is up to
    // the caller.
    const QString code = ModuleCode(module);
    if (connection_ && connection_->IsConnected()) {
        try {
            auto t = AdminTable(connection_, QStringLiteral("D00011UM"));
            t->open();
            if (t->findKey(QVariantList{code, user.FullName()})) t->remove();
        } catch (const db::Error&) {
            // Without access to the register the reminder is dropped too, since it reads tables of
            // the same database.
            return false;
        }
    }
    // ID 0 in the user or the firm means that none is loaded, as after a login that failed early;
    // there is then no data to remind of.
    if (archiveThreshold_ <= 0 || !archiveReminder || user.ID() == 0 || firm.ID == 0) return false;

    if (registry_->GetEntry(mUM, ekRootPath).isEmpty()) {
        ShowError(
            QStringLiteral("Problem z rejestrem systemu dla modułu %1.\r\nSkontaktuj się z administratorem.")
                .arg(ModuleCode(mUM)),
            QStringLiteral("UM_0002"));
        return false;
    }

    QString question;
    try {
        const QDateTime now = QDateTime::currentDateTime();
        auto daysSince = [&now](const QDateTime& then) {
            // Rounds to whole days, so the threshold of 7 is reached half a day early: 6.5 days
            // (561600 seconds) count as 7, 6.4 days as 6. A date in the future gives a negative
            // number and no question.
            return int(std::lround(double(then.secsTo(now)) / 86400.0));
        };
        auto archive = AdminTable(connection_, QStringLiteral("D00001UM"));
        archive->open();
        // The archive table is searched by the firm's number, not by its ID.
        if (archive->findKey(QVariantList{int(module), firm.Numer})) {
            const int days = daysSince(archive->fieldByName(QStringLiteral("ARCHDATE")).asDateTime());
            if (days >= archiveThreshold_)
                question =
                    QStringLiteral("UWAGA !!!\r\nDane firmy \"%1\" w module %2 były po raz ostatni "
                                   "archiwizowane\r\nponad %3 dni temu.\r\n\r\nCzy chcesz po zakończeniu "
                                   "programu uruchomić moduł \"Administrator\"\r\naby dokonać archiwizacji "
                                   "danych?")
                        .arg(firm.NazwaSkrocona, code)
                        .arg(days);
        } else {
            // For a firm never archived, the days count from the module's DATASTARTU instead, so a
            // module just taken into use does not remind at once. Without a row for the module
            // there is no question.
            auto modules = AdminTable(connection_, QStringLiteral("D00004UM"));
            modules->open();
            if (modules->findKey(int(module)) &&
                daysSince(modules->fieldByName(QStringLiteral("DATASTARTU")).asDateTime()) >=
                    archiveThreshold_)
                question =
                    QStringLiteral("UWAGA !!!\r\nDane firmy \"%1\" w module %2 nie były jeszcze "
                                   "archiwizowane.\r\n\r\nCzy chcesz po zakończeniu programu uruchomić "
                                   "moduł \"Administrator\"\r\naby dokonać archiwizacji danych?")
                        .arg(firm.NazwaSkrocona, code);
        }
    } catch (const db::Error&) {
        return false;
    }
    // An empty text is the sign that no reminder is due.
    if (question.isEmpty()) return false;
    if (ShowMessageBox(question, QStringLiteral("Przypomnienie"), MB_YESNO | MB_ICONINFORMATION) != mrYes)
        return false;
    if (!startAdministration) return true;
    // The program is started here, so false is returned and the caller does not start it a second
    // time.
    RunAdministrator(registry_, AdminSwitch::ArchiveAtLogout(), {}, false);
    return false;
}
