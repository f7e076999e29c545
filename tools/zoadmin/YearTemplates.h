// The template locations from which new fiscal years are made, and the demo
// suite. "ROK" holds every year table of the catalogue, empty but for the
// counter rows of R00016QZ, the predefined VAT rates of R00026QZ and the
// statements' position rows (StatementLayouts.h); "W0" and
// "W1" hold the two shipped charts of accounts. The demo suite is one user with a
// password, one firm and one fiscal year of the current calendar year made by the
// program's own year routine, filled with a small trading firm's books (DemoBooks.h).
#pragma once

#include <QString>

class MadeFolders;

// Makes (or remakes) <root>/DATA/QZ/ROK, W0 and W1 and the program's global
// location <root>/DATA/QZ, the folders it makes noted in made. Throws AdminError.
void CreateYearTemplates(const QString& root, MadeFolders& made);

struct DemoSuite
{
    QString root;
    QString login;
    QString password;
    int firmNumber = 0;
    int rok = 0;
};

// The demo's fixed identity, printed by "zoadmin demo".
constexpr const char* kDemoLogin = "DEMO";
constexpr const char* kDemoPassword = "demo";

// Makes a new suite in root (see CreateSuite) with the demo user, firm and year;
// the registry names it once all is made. Throws AdminError; a failure leaves
// neither folders nor registry entries.
DemoSuite CreateDemoSuite(const QString& root, const QString& tempDir = QString());
