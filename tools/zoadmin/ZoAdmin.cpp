// The commands of zoadmin.
#include "zoadmin/ZoAdmin.h"

#include "app/ZomuUtils.h"
#include "platform/db/Error.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "platform/sys/SingleInstance.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/SuiteCheck.h"
#include "zoadmin/YearTemplates.h"

#include <QDir>
#include <QMap>

namespace {

// Options of the command line: flags, and options with a value (repeatable).
struct Args
{
    // Arguments that do not begin with "--", in the order typed. The command name itself is not
    // among them, because RunZoAdmin cuts it off before parse.
    QStringList positional;
    // Keyed by the option with its dashes; the list keeps each repetition in typed order, and an
    // option that was not given has no key.
    QMap<QString, QStringList> values;
    QStringList flags;

    // The name is passed with its dashes, since parse stores the argument as typed.
    bool has(const char* flag) const { return flags.contains(QString::fromLatin1(flag)); }
    // The last repetition wins: "--net A --net B" gives B. def stands in only when the option is
    // absent; one given with an empty value returns that empty value, not def.
    QString value(const char* option, const QString& def = QString()) const
    {
        const QStringList v = values.value(QString::fromLatin1(option));
        return v.isEmpty() ? def : v.last();
    }
    // For repeatable options: "--group A --group B" gives A and B, and an absent option gives an
    // empty list.
    QStringList all(const char* option) const { return values.value(QString::fromLatin1(option)); }
};

// One entry of the command table. RunZoAdmin matches on name, parse enforces the accepted
// arguments, and usage prints the usage text, so a new option has to be added both to its list and
// to the text.
struct Command
{
    const char* name;
    const char* usage;
    // Written with the leading dashes, because parse compares the whole argument. For the same
    // reason "--net=X" is not split and counts as an unknown option.
    QStringList flags;                               // accepted flags
    QStringList options;                             // accepted options with a value
    int positional;                                  // how many positional arguments
    std::function<int(const Args&, ZoAdminIo&)> run; // the exit code
    // With positional 1 and optional 1, as for check, parse accepts no argument or one; with the
    // default 0 the count must match exactly.
    int optional = 0; // how many of the last positional arguments may be left out
};

// A mistake in the command line itself. The separate type lets RunZoAdmin add the command's usage
// line and return kZoAdminUsage, where a plain AdminError gives kZoAdminFailed.
class UsageError : public AdminError
{
public:
    using AdminError::AdminError;
};

// Sorts the arguments that follow the command name into flags, option values and positionals, and
// throws UsageError on the first that does not fit. Options and positionals may be mixed: "JAN
// --group A Jan --admin" gives positionals JAN and Jan, group A and the flag --admin.
Args parse(const Command& command, const QStringList& args)
{
    Args result;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a.startsWith(QLatin1String("--"))) {
            if (command.flags.contains(a)) {
                result.flags << a;
            } else if (command.options.contains(a)) {
                // An option in last place has no value to take; this test keeps the read below
                // inside the list.
                if (i + 1 >= args.size())
                    throw UsageError(QStringLiteral("Opcja %1 wymaga wartości.").arg(a));
                // The increment consumes the value, so the loop does not see it again. The value
                // is taken as it stands, even when it begins with dashes: "--net --temp" sets
                // --net to "--temp".
                result.values[a] << args.at(++i);
            } else {
                throw UsageError(QStringLiteral("Nieznana opcja %1.").arg(a));
            }
        } else {
            result.positional << a;
        }
    }
    // Checked only after the whole line is sorted, so the commands may read every positional that
    // is not optional without testing the size.
    if (result.positional.size() > command.positional ||
        result.positional.size() < command.positional - command.optional)
        throw UsageError(QStringLiteral("Niewłaściwa liczba argumentów."));
    return result;
}

// Accepts whole decimal numbers from 1 up to the int limit. "0", "-3", "12a", an empty text and an
// overflowing number all throw UsageError, with what naming the option in the message.
int number(const QString& text, const char* what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n <= 0)
        throw UsageError(QStringLiteral("%1: oczekiwano liczby dodatniej, jest \"%2\".")
                             .arg(QString::fromUtf8(what), text));
    return n;
}

QString secret(ZoAdminIo& io, const QString& prompt)
{
    // readSecret may be unset; calling an empty std::function would throw, so the result is then
    // an empty string.
    return io.readSecret ? io.readSecret(prompt) : QString();
}

const QList<Command>& commands()
{
    // Built once, at the first call, and shared by usage and RunZoAdmin. The entries are filled by
    // position in the order of Command's fields, so a field added in the middle of the struct
    // shifts every entry.
    static const QList<Command> list = {
        {"init",
         "init FOLDER [--net FOLDER] [--temp FOLDER]",
         {},
         {"--net", "--temp"},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             CreateSuite({a.positional.at(0), a.value("--net"), a.value("--temp")});
             io.out << QStringLiteral("Utworzono pakiet w %1.").arg(a.positional.at(0)) << Qt::endl;
             return kZoAdminOk;
         }},
        {"add-user",
         "add-user IDENTYFIKATOR \"Nazwa\" [--admin] [--group GRUPA]... [--options LISTA] [--password-stdin]",
         {"--admin", "--password-stdin"},
         {"--group", "--options"},
         2,
         [](const Args& a, ZoAdminIo& io) -> int {
             AdminSuite::User user;
             user.login = a.positional.at(0);
             user.name = a.positional.at(1);
             user.admin = a.has("--admin");
             user.groups = a.all("--group");
             // The present value of user.options is passed as the default, so leaving the option
             // out keeps what AdminSuite::User starts with.
             user.options = a.value("--options", user.options);
             // The password is never taken from the command line, where it could show in process
             // lists and shell history; without the flag the field stays untouched.
             if (a.has("--password-stdin")) user.password = secret(io, QStringLiteral("Hasło: "));
             const int id = AdminSuite::fromRegistry()->addUser(user);
             io.out << QStringLiteral("Dodano użytkownika %1 (ID %2).").arg(user.login).arg(id) << Qt::endl;
             return kZoAdminOk;
         }},
        {"add-group",
         "add-group NAZWA [--options LISTA]",
         {},
         {"--options"},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             const int id = AdminSuite::fromRegistry()->addGroup(a.positional.at(0), a.value("--options"));
             io.out << QStringLiteral("Dodano grupę %1 (ID %2).").arg(a.positional.at(0)).arg(id) << Qt::endl;
             return kZoAdminOk;
         }},
        {"add-firm",
         "add-firm \"Nazwa pełna\" [--number N] [--short NAZWA] [--nip NIP] [--modules QZ,WH] "
         "[--natural-person]",
         {"--natural-person"},
         {"--number", "--short", "--nip", "--modules"},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             AdminSuite::Firm firm;
             firm.fullName = a.positional.at(0);
             firm.shortName = a.value("--short");
             firm.nip = a.value("--nip");
             // Tested first because number rejects an empty text; without the option the firm
             // keeps the number that AdminSuite::Firm starts with.
             if (!a.value("--number").isEmpty()) firm.number = number(a.value("--number"), "--number");
             if (!a.value("--modules").isEmpty())
                 firm.modules = a.value("--modules").split(QLatin1Char(','), Qt::SkipEmptyParts);
             // Empty parts are skipped above, so "QZ,,WH," gives just QZ and WH.
             firm.naturalPerson = a.has("--natural-person");
             const int id = AdminSuite::fromRegistry()->addFirm(firm);
             io.out << QStringLiteral("Dodano firmę %1 (ID %2).").arg(firm.fullName).arg(id) << Qt::endl;
             return kZoAdminOk;
         }},
        {"grant",
         "grant (--user IDENTYFIKATOR | --group GRUPA) --firm NUMER [--module QZ] UPRAWNIENIA",
         {},
         {"--user", "--group", "--firm", "--module"},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             const QString user = a.value("--user");
             const QString group = a.value("--group");
             // The two sides are equal when both names are missing and also when both are given,
             // so one test refuses both cases.
             if (user.isEmpty() == group.isEmpty())
                 throw UsageError(QStringLiteral("Podaj dokładnie jedno z: --user, --group."));
             // This also makes --firm compulsory: left out, it gives an empty text, which number
             // refuses.
             const int firm = number(a.value("--firm"), "--firm");
             const TZoModule module = ModuleFromCode(a.value("--module", QStringLiteral("QZ")));
             if (module == mNone)
                 throw UsageError(QStringLiteral("Nieznany moduł \"%1\".").arg(a.value("--module")));
             // Opened only after the arguments have passed their checks, so a mistyped command
             // ends before the suite is touched.
             auto suite = AdminSuite::fromRegistry();
             if (!user.isEmpty())
                 suite->grantUser(user, module, firm, a.positional.at(0));
             else
                 suite->grantGroup(group, module, firm, a.positional.at(0));
             io.out << QStringLiteral("Nadano uprawnienia.") << Qt::endl;
             return kZoAdminOk;
         }},
        {"demo",
         "demo FOLDER [--temp FOLDER]   (pakiet demonstracyjny: użytkownik, firma i bieżący rok)",
         {},
         {"--temp"},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             const DemoSuite demo = CreateDemoSuite(a.positional.at(0), a.value("--temp"));
             io.out << QStringLiteral(
                           "Utworzono pakiet demonstracyjny w %1: firma nr %2, rok obrachunkowy %3.")
                           .arg(demo.root)
                           .arg(demo.firmNumber)
                           .arg(demo.rok)
                    << Qt::endl
                    << QStringLiteral("Identyfikator: %1, hasło: %2").arg(demo.login, demo.password)
                    << Qt::endl;
             return kZoAdminOk;
         }},
        {"passwd",
         "passwd IDENTYFIKATOR   (nowe hasło ze standardowego wejścia; pusty wiersz usuwa hasło)",
         {},
         {},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             // Read before the suite is opened, so the suite is not held open while the prompt
             // waits for input.
             const QString password = secret(io, QStringLiteral("Nowe hasło: "));
             AdminSuite::fromRegistry()->setPassword(a.positional.at(0), password);
             io.out << QStringLiteral("Zmieniono hasło użytkownika %1.").arg(a.positional.at(0)) << Qt::endl;
             return kZoAdminOk;
         }},
        {"check",
         "check [FOLDER]   (spójność plików danych pakietu; domyślnie pakietu z rejestru)",
         {},
         {},
         1,
         [](const Args& a, ZoAdminIo& io) -> int {
             const QString root = a.positional.isEmpty() ? RegisteredSuiteRoot() : a.positional.at(0);
             CheckPlainText(QStringLiteral("Folder pakietu"), root);
             // Counts locations, not problems: a folder with three problems adds one.
             int damaged = 0;
             // A relative folder is resolved against the current directory and tidied: run in
             // /srv, "x/../suite/" becomes /srv/suite. The report therefore shows full paths.
             const QList<LocationCheck> locations = CheckSuite(QDir::cleanPath(QDir(root).absolutePath()));
             for (const LocationCheck& l : locations) {
                 if (l.problems.isEmpty()) {
                     io.out << QStringLiteral("poprawna: %1").arg(l.folder) << Qt::endl;
                     continue;
                 }
                 ++damaged;
                 io.out << QStringLiteral("USZKODZONA: %1").arg(l.folder) << Qt::endl;
                 for (const QString& problem : l.problems)
                     io.out << QStringLiteral("  ") << problem << Qt::endl;
             }
             if (damaged == 0) {
                 io.out << QStringLiteral("Sprawdzono lokalizacje: %1; wszystkie są poprawne.")
                               .arg(locations.size())
                        << Qt::endl;
                 return kZoAdminOk;
             }
             // The failure summary goes to the error stream while the list of locations stays on
             // the output stream, so the list can be redirected and the verdict still seen.
             io.err << QStringLiteral("zoadmin: sprawdzono lokalizacje: %1; uszkodzone: %2.")
                           .arg(locations.size())
                           .arg(damaged)
                    << Qt::endl;
             return kZoAdminFailed;
         },
         1},
    };
    return list;
}

void usage(QTextStream& err)
{
    err << QStringLiteral("Użycie: zoadmin POLECENIE …") << Qt::endl;
    for (const Command& c : commands())
        err << QStringLiteral("  zoadmin ") << QString::fromUtf8(c.usage) << Qt::endl;
    err << QStringLiteral("Folder rejestru: $ZOMUQZ_CONFIG_DIR (domyślnie ~/.config/zomuqz).") << Qt::endl;
}

// The administration program's switches: accepted, none performed here.
int switches(const QStringList& args, QTextStream& err)
{
    // The keys are in upper case because each argument is converted before the lookup; a key with
    // a small letter would never match.
    static const QMap<QString, QString> known = {
        {QStringLiteral("/F"), QStringLiteral("firmy modułu")},
        {QStringLiteral("/U"), QStringLiteral("użytkownicy i uprawnienia")},
        {QStringLiteral("/A"), QStringLiteral("archiwizacja")},
        {QStringLiteral("/R"), QStringLiteral("naprawa baz danych")},
        {QStringLiteral("/IQZ"), QStringLiteral("import do danych modułu QZ")},
        {QStringLiteral("/QZ"), QStringLiteral("moduł Finanse i Księgowość")},
        {QStringLiteral("/FIRM"), QStringLiteral("struktura firm")},
        {QStringLiteral("/UZK"), QStringLiteral("nadawanie uprawnień")},
        {QStringLiteral("/UPGR_UM"), QStringLiteral("aktualizacja baz danych")},
        {QStringLiteral("/ARCH"), QStringLiteral("archiwizacja danych")},
    };
    // Every argument is treated as a switch, also one without a slash: "/F JAN" reports /F as not
    // performed and JAN as unknown.
    for (const QString& a : args) {
        const QString upper = a.toUpper();
        if (known.contains(upper))
            err << QStringLiteral("zoadmin: przełącznik %1 (%2) nie jest wykonywany przez ten program; "
                                  "użyj poleceń zoadmin.")
                       .arg(a, known.value(upper))
                << Qt::endl;
        else
            err << QStringLiteral("zoadmin: nieznany przełącznik %1 – pominięty.").arg(a) << Qt::endl;
    }
    // Even unknown switches end with success; the messages are the only sign that nothing was
    // done.
    return kZoAdminOk;
}

} // namespace

// The single-instance guard comes first, then help, then switches, then the command table. Each
// path returns an exit code, and exceptions thrown by a command are turned into one here.
int RunZoAdmin(const QStringList& args, ZoAdminIo& io)
{
    // The guard's lock file lives in the configuration folder, beside the registry
    // files: the folder is made here first, so that it is not readable by others.
    // A folder that cannot be made is reported by the guard's own failure below.
    static_cast<void>(sys::makePath(sys::configDir()));
    // A local of the whole function, so it outlives the command run below and is released on every
    // return.
    sys::SingleInstance guard(AdministratorInstanceName());
    if (!guard.tryAcquire()) {
        io.err << QStringLiteral("Program ZOMU ORBIT Administrator jest już uruchomiony na tym stanowisku.")
               << Qt::endl;
        return kZoAdminRunning;
    }
    // The empty test must come first, since first() may not be called on an empty list. Both cases
    // print the same text, but only a request for help counts as success.
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        usage(io.err);
        return args.isEmpty() ? kZoAdminUsage : kZoAdminOk;
    }
    // Only the first argument decides this, so it must come before the table lookup, which would
    // report a switch as an unknown command.
    if (args.first().startsWith(QLatin1Char('/'))) return switches(args, io.err);

    for (const Command& c : commands()) {
        if (args.first() != QLatin1String(c.name)) continue;
        try {
            // parse runs inside the try so that its UsageError is caught with c still at hand for
            // the usage line.
            return c.run(parse(c, args.mid(1)), io);
        } catch (const UsageError& e) {
            // This handler has to stay ahead of the one for AdminError: UsageError derives from
            // it, and the first matching handler is taken.
            io.err << QStringLiteral("zoadmin: ") << e.message() << Qt::endl
                   << QStringLiteral("Użycie: zoadmin ") << QString::fromUtf8(c.usage) << Qt::endl;
            return kZoAdminUsage;
        } catch (const AdminError& e) {
            io.err << QStringLiteral("zoadmin: ") << e.message() << Qt::endl;
            return kZoAdminFailed;
        } catch (const db::Error& e) {
            io.err << QStringLiteral("zoadmin: błąd bazy danych: ") << e.message() << Qt::endl;
            return kZoAdminFailed;
        } catch (const std::exception& e) {
            // Whatever else: a message and an exit code, never an abort; the
            // routines have removed what they made.
            io.err << QStringLiteral("zoadmin: polecenie przerwane przez błąd: ")
                   << QString::fromLocal8Bit(e.what()) << Qt::endl;
            return kZoAdminFailed;
        }
    }
    // Reached only when no name matched, as a matched command returns from the try block or from a
    // handler. Names are compared exactly, so "Init" ends here.
    io.err << QStringLiteral("zoadmin: nieznane polecenie %1.").arg(args.first()) << Qt::endl;
    usage(io.err);
    return kZoAdminUsage;
}
