// Opening the three locations and choosing the year.
#include "app/DataPaths.h"

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/db/Error.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/report/Page.h"
#include "platform/sys/Paths.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

// Works out where a session's data lie and opens them in stages: global data, a firm, then one of
// the firm's years. Each path is built from shared globals that an earlier step has set:
// ReadDataPaths gives DataDir and BaseDir, OpenFirmData gives FirmDataPath, and the year's folder
// comes from CurrentRok, filled by TakeSelectedRok. All three locations go through openLocation,
// which reports an error to the user and returns false. ChooseRok ties the last stage together: it
// picks a year, opens it, fills in missing parameters and opens the tables that the year's work
// needs.
QString NetDir;
QString DataDir;
QString BaseDir;
QString GlobalDataPath;
QString FirmDataPath;
QString RokDataPath;
QStringList CommandLine;

namespace {

// The private folders this program makes below BaseDir + "/QZ"; nothing else
// there is ours to remove.
const char* const kOwnFolders[] = {"UMLOG", "S1", "S2", "S3", "ImpQZGlobal", "ImpGlobal", "IMPQZ_DROK"};

void emptyOwnFolder(const QString& dir)
{
    const QFileInfo info(dir);
    // A link is left alone, because emptying it would delete files in the place it points to.
    if (!info.exists() || info.isSymLink() || !info.isDir()) return;
    // A running copy's session holds the lock file inside.
    if (db::Session::isFolderInUse(dir)) return;
    if (!sys::removeFilesBelow(dir)) return;
    // Only empty folders are left (links went as files): remove them bottom-up.
    QDir(dir).removeRecursively();
}

bool openLocation(db::Session& session, db::Database& database, const QString& path,
                  const QString& privateDir, LocationKind kind, const QString& damage)
{
    services::WaitCursor wait;
    try {
        // The same session and database serve each location of their kind in turn, so both are
        // closed before they get new folders. A failure further down does not bring the earlier
        // location back.
        session.close();
        session.setPrivateDir(privateDir);
        session.open();
        database.close();
        database.setFolder(path);
        database.open(false);
        // Inside the try on purpose: an error at this step also makes the whole opening fail.
        BringToCatalogue(database, kind);
        return true;
    } catch (const db::Busy& e) {
        // Another workstation holds the file: nothing is wrong with the data.
        ShowErrorInfo(
            e, damage + QLatin1Char('"') + path +
                   QStringLiteral("\" są zajęte przez innego użytkownika. Spróbuj ponownie za chwilę."));
        return false;
    } catch (const db::InUse& e) {
        // Must stay ahead of the general handler, whose text calls the data damaged; here the user
        // reads the exception's own message.
        ShowErrorInfo(e, e.message());
        return false;
    } catch (const std::exception& e) {
        ShowErrorInfo(e, damage + QLatin1Char('"') + path + QStringLiteral("\" są uszkodzone."));
        return false;
    }
}

void saveLastRok()
{
    if (ZoLogin && ZoUser) ZoLogin->SaveLastRok(mQZ, ZoUser->ID(), CurrentRok.Rok.toInt());
}

QString userIdent()
{
    return ZoUser ? ZoUser->Identifier() : QString();
}

// A missing parameter is one whose value reads empty.
void setDefault(db::Dataset& params, const QString& key, const QString& value)
{
    QString current;
    GetParam(params, key, current);
    // A value already present is kept, so filling the defaults at each opening does not overwrite
    // a setting.
    if (current.isEmpty()) SetParam(params, key, value);
}

void fillDefaultParams()
{
    db::Dataset& firm = DMF->tblParams;
    if (!firm.isActive()) firm.open();
    setDefault(firm, QStringLiteral("REFRESH"), QStringLiteral("0"));
    // A failed write is shown; the defaults are filled again at the next opening.
    (void)ApplyParamUpdates(firm);

    db::Dataset& rok = DM->tblParams;
    if (!rok.isActive()) rok.open();
    // The day before the year's first day, as a whole day number (day 0 = 30-12-1899).
    const qint64 day = QDate(1899, 12, 30).daysTo(CurrentRok.PoczRoku.date()) - 1;
    // For a year starting on 2024-01-01 the start is day 45292, so the stored default is 45291,
    // which is 2023-12-31.
    setDefault(rok, QStringLiteral("DATAZAMKNIECIA"), QString::number(day));
    setDefault(rok, QStringLiteral("WERSJA_TB"), QStringLiteral("1"));
    for (int i = 1; i <= 6; ++i)
        setDefault(rok, QStringLiteral("DLUGKART%1").arg(i), QStringLiteral("####"));
    // The ids are collected first and the statement is destroyed at the end of the block, so it is
    // no longer reading when the parameter changes are applied.
    QList<qint64> dictionaries;
    {
        db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("SELECT ID FROM R00011QZ ORDER BY ID"));
        while (st.step())
            dictionaries.append(st.int64(0));
    }
    // The key carries the row's ID, not a running number: IDs 1 and 4 give DLUGINNEKART1 and
    // DLUGINNEKART4.
    for (qint64 id : dictionaries)
        setDefault(rok, QStringLiteral("DLUGINNEKART%1").arg(id), QStringLiteral("####"));
    (void)ApplyParamUpdates(rok);
}

} // namespace

QString FirmDirName(int firmNumber)
{
    return QStringLiteral("/F%1/").arg(firmNumber, 5, 10, QLatin1Char('0'));
}

bool ReadDataPaths()
{
    NetDir = ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekNetFileDir) : QString();
    DataDir = ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekRootPath) : QString();
    BaseDir = ZoRegistry ? ZoRegistry->GetTempDir() : QString();
    // Long printouts keep their pages in the temporary folder.
    report::setPageFileFolder(QDir::isAbsolutePath(BaseDir) ? BaseDir : QString());
    // An empty folder would turn the area into /QZ at the root, and a relative one would depend on
    // the working directory; in both cases nothing is deleted.
    if (!BaseDir.isEmpty() && QDir::isAbsolutePath(BaseDir)) {
        const QString area = BaseDir + QStringLiteral("/QZ");
        // emptyOwnFolder checks only the last folder of its path, so a link standing in for the
        // area itself has to be caught here.
        if (!QFileInfo(area).isSymLink()) {
            for (const char* name : kOwnFolders)
                emptyOwnFolder(area + QLatin1Char('/') + QLatin1String(name));
            QDir().rmdir(area); // only when nothing else is left there
        }
    }
    // An empty BaseDir does not make the call fail; it only skips the clean-up.
    return !NetDir.isEmpty() && !DataDir.isEmpty();
}

bool OpenGlobalData()
{
    GlobalDataPath = DataDir + QStringLiteral("/DATA/QZ");
    return openLocation(DMG->ssnGlobal, DMG->dbGlobal, GlobalDataPath, BaseDir + QStringLiteral("/QZ/S1"),
                        LocationKind::Global, QStringLiteral("Dane ogólne programu w lokalizacji: "));
}

bool OpenFirmData()
{
    SetFirmLabel(ZoFirm ? ZoFirm->NazwaSkrocona : QString());
    SetYearLabel(QStringLiteral("BRAK"));
    // The open year belongs to the previous firm, so it is closed and forgotten before the firm's
    // location changes. No year is current afterwards, even when the new firm fails to open.
    if (DM) CloseDataModuleSets(DM->Components());
    ClearCurrentRok();
    FirmDataPath = TZoLogin::FirmFolder(DataDir, ZoFirm ? ZoFirm->Numer : 0, mQZ);
    const bool opened =
        openLocation(DMF->ssnFirm, DMF->dbFirm, FirmDataPath, BaseDir + QStringLiteral("/QZ/S2"),
                     LocationKind::Firm, QStringLiteral("Dane firmy w lokalizacji: "));
    if (!opened) SetFirmLabel(QStringLiteral("BRAK"));
    return opened;
}

bool OpenRokData()
{
    RokDataPath = FirmDataPath + QLatin1Char('/') + CurrentRok.Rok;
    // With no year chosen the path would end at the firm's own folder, so the test for an empty
    // year comes first and skips the opening.
    const bool opened =
        !CurrentRok.Rok.isEmpty() &&
        openLocation(DM->ssnFirmRok, DM->dbFirmRok, RokDataPath, BaseDir + QStringLiteral("/QZ/S3"),
                     LocationKind::Year, QStringLiteral("Dane roku w lokalizacji: "));
    if (!opened) {
        ClearCurrentRok();
        return false;
    }
    saveLastRok();
    try {
        ClearUserLocks(DM->dbFirmRok, userIdent());
    } catch (const db::Error&) {
        // The lock table is checked again when the year is chosen.
    }
    return true;
}

void TakeSelectedRok()
{
    // Reads the row the cursor stands on, so the caller must first place it on a valid row of the
    // open table, as ChooseRok does by locating the year or through the window.
    db::Dataset& lata = DMF->tblRokFirm;
    CurrentRok.Id = int(lata.fieldByName(QStringLiteral("ID")).asInt());
    CurrentRok.Rok = lata.fieldByName(QStringLiteral("ROK")).asString();
    CurrentRok.PoczRoku = lata.fieldByName(QStringLiteral("POCZROKU")).asDateTime();
    CurrentRok.KoniecRoku = lata.fieldByName(QStringLiteral("KONIECROKU")).asDateTime();
    SetYearLabel(CurrentRok.Rok);
}

bool ChooseRok(bool useRemembered)
{
    services::WaitCursor wait;
    const bool ask = CommandLine.value(1) == QLatin1String("/ASK");
    db::Table& lata = DMF->tblRokFirm;
    try {
        lata.open();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, QStringLiteral("Dane firmy w lokalizacji: \"") + FirmDataPath +
                             QStringLiteral("\" są uszkodzone."));
        return false;
    }

    int year = -1;
    if (!ask && useRemembered && ZoLogin && ZoUser) year = ZoLogin->GetLastRok(mQZ, ZoUser->ID());
    // A year of -1 means that the window must ask. If 2023 is remembered but missing from the
    // table, year becomes -1 and the window appears in the same pass; if 2023 is found but does
    // not open, the window appears in the next pass. The loop ends when a year opens or the window
    // is cancelled.
    for (;;) {
        if (year != -1) {
            if (lata.locate(QStringLiteral("ROK"), year)) {
                TakeSelectedRok();
            } else {
                year = -1;
                ClearCurrentRok();
            }
        }
        if (year == -1) {
            // While a year is still current, the window starts on its row.
            if (CurrentRok.PoczRoku.isValid()) lata.locate(QStringLiteral("POCZROKU"), CurrentRok.PoczRoku);
            const auto& window = services::appWindows().chooseRok;
            const ModalResult result = window ? window(lata) : mrCancel;
            // OK on a closed or empty table is treated as a cancel, because there is no row to
            // take.
            if (result == mrOk && lata.isActive() && !lata.isEmpty()) {
                TakeSelectedRok();
            } else {
                lata.close();
                // After a failed opening CurrentRok has been cleared, so cancelling then ends the
                // program. Cancelling while a year is still current only returns false and leaves
                // that year in place.
                if (CurrentRok.Rok.isEmpty()) {
                    ShowInformation(
                        QStringLiteral("Nie wybrano roku dla firmy. Nastąpi zamknięcie programu."));
                    if (const auto& end = services::appWindows().terminateApplication) end();
                }
                return false;
            }
        }
        if (OpenRokData()) break;
        year = -1;
    }

    saveLastRok();
    // Missing defaults do not stop the work: the user is told and the year stays open.
    try {
        fillDefaultParams();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, QStringLiteral("Nie udało się zapisać parametrów roku."));
    }
    lata.close();

    // The two tables are tried independently, so a failure of the first does not hide one of the
    // second. A false result does not close the year.
    bool result = true;
    try {
        DM->tblDokZajete.open();
        ClearUserLocks(DM->dbFirmRok, userIdent());
    } catch (const db::Error&) {
        ShowInformation(QStringLiteral("Nie udało się otworzyć tabeli blokad."));
        result = false;
    }
    try {
        DM->tblFirmRokPlanKont.open();
    } catch (const db::Error&) {
        ShowInformation(QStringLiteral("Nie udało się otworzyć planu kont."));
        result = false;
    }
    return result;
}
