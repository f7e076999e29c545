// The integrity check of every location of a suite, through db::checkIntegrity.
#include "zoadmin/SuiteCheck.h"

#include "app/FiscalYear.h"
#include "app/ZoLogin.h"
#include "platform/db/Error.h"
#include "platform/db/LocationFile.h"
#include "platform/db/Sqlite.h"
#include "zoadmin/AdminSuite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kDataFile = QStringLiteral("/data.sqlite");

class Checker
{
public:
    // Checks the location in folder once; a list may name what is not on disk.
    LocationCheck& check(const QString& folder)
    {
        const QString clean = QDir::cleanPath(folder);
        for (LocationCheck& done : result_)
            if (done.folder == clean) return done;
        // Opened as the program opens a location: a file it would refuse (empty,
        // another program's, a damaged header) is no sound location here either.
        result_.append({clean, db::checkIntegrity(clean)});
        return result_.last();
    }
    // Runs a query on the location's file when it is sound; the first column of each row.
    QStringList listed(const QString& folder, const QString& sql)
    {
        QStringList values;
        if (!check(folder).problems.isEmpty()) return values;
        try {
            db::Connection conn;
            const QString file = folder + kDataFile;
            conn.open(file, false, db::Connection::Journal::Rollback,
                      [&file](db::Connection& c) { (void)db::location::checkOwnFile(c, file, false); });
            db::Statement st(conn, sql);
            while (st.step())
                values << st.text(0);
        } catch (const db::Error& e) {
            check(folder).problems << QStringLiteral("nie można odczytać listy: ") + e.message();
        }
        return values;
    }
    const QList<LocationCheck>& result() const { return result_; }

private:
    QList<LocationCheck> result_;
};

// Sub-folders of folder whose names match pattern and that hold `inside` + the data file.
QStringList foldersOnDisk(const QString& folder, const QRegularExpression& pattern,
                          const QString& inside = {})
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString location = folder + QLatin1Char('/') + name + inside;
        if (pattern.match(name).hasMatch() && QFileInfo::exists(location + kDataFile)) found << location;
    }
    return found;
}

} // namespace

QList<LocationCheck> CheckSuite(const QString& root)
{
    const QString admin = root + QStringLiteral("/DATA/UM");
    if (!QFileInfo(admin).isDir())
        throw AdminError(QStringLiteral("Folder %1 nie zawiera pakietu (brak folderu DATA/UM).").arg(root));
    Checker checker;
    checker.check(admin);
    checker.check(GlobalFolder(root));
    for (const char* name : {"ROK", "W0", "W1"})
        checker.check(RokTemplateFolder(root, QString::fromLatin1(name)));

    // Firms of the module QZ (its flag is the second of MODULY), and those on disk.
    QStringList firms;
    for (const QString& number :
         checker.listed(admin, QStringLiteral("SELECT NUMER FROM D00002UM WHERE substr(MODULY, 2, 1) = '1' "
                                              "ORDER BY NUMER")))
        firms << TZoLogin::FirmFolder(root, number.toInt(), mQZ);
    static const QRegularExpression firmName(QStringLiteral("^F\\d{5}$"));
    firms << foldersOnDisk(root + QStringLiteral("/DATA"), firmName, QStringLiteral("/") + ModuleCode(mQZ));
    firms.removeDuplicates();
    static const QRegularExpression yearName(QStringLiteral("^\\d+$"));
    for (const QString& firm : firms) {
        checker.check(firm);
        QStringList years;
        for (const QString& rok :
             checker.listed(firm, QStringLiteral("SELECT ROK FROM F00006QZ ORDER BY ROK")))
            years << firm + QLatin1Char('/') + rok;
        years << foldersOnDisk(firm, yearName);
        for (const QString& year : years)
            checker.check(year);
    }
    return checker.result();
}
