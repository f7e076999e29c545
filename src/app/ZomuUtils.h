// Starting the suite's administration program (zoadmin stands in for it) with
// the switches of the caller's purpose, and the check code of the reseller's
// logo that the main window shows when the installation carries one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TZoRegistry;

// The switches this program passes.
namespace AdminSwitch {
inline QStringList Firms()
{
    return {QStringLiteral("/F"), QStringLiteral("/QZ")};
}
inline QStringList Users()
{
    return {QStringLiteral("/U"), QStringLiteral("/QZ")};
}
inline QStringList Archive()
{
    return {QStringLiteral("/A"), QStringLiteral("/QZ")};
}
inline QStringList Repair()
{
    return {QStringLiteral("/R"), QStringLiteral("/QZ")};
}
inline QStringList Import()
{
    return {QStringLiteral("/IQZ"), QStringLiteral("/QZ")};
}
inline QStringList FirmStructure()
{
    return {QStringLiteral("/FIRM")};
}
inline QStringList GrantRights()
{
    return {QStringLiteral("/UZK")};
}
inline QStringList UpdateDatabases()
{
    return {QStringLiteral("/UPGR_UM")};
}
inline QStringList ArchiveAtLogout()
{
    return {QStringLiteral("/ARCH")};
}
} // namespace AdminSwitch

// The single-instance name of the administration program.
QString AdministratorInstanceName(); // "ZOMUUM"
// Where the administration program is looked for: zoadmin in this program's own folder.
QString AdministratorProgramPath();

// Asks first when confirm is set; then closes the main window through
// closeMainWindow when one is given; refuses while the administration program
// runs on this workstation or when its file is missing (each with its message);
// starts it with the switches as separate arguments. True when it was started.
bool RunAdministrator(TZoRegistry* registry, const QStringList& switches,
                      const std::function<void()>& closeMainWindow, bool confirm);

// The 16-character check code that ends a logo picture file: the sum of the
// picture's bytes as 16 upper-case hexadecimal digits. The administration side
// writes it after the picture; the main window shows only a picture with a
// matching one (ShowDealerLogo).
QByteArray DealerLogoCheckCode(const QByteArray& picture);
