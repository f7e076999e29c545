// Making and removing fiscal years: the locations are opened through database
// objects of their own, so the routines run the same under a window, in zoadmin
// and in tests, whatever the data modules hold open.
#include "app/FiscalYear.h"

#include "app/TableCatalogue.h"
#include "app/UniqueOrders.h"
#include "app/ZoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <memory>

namespace {

// Used both when a source is absent and as the general text of a failed build; the handler
// compares the two so that the message is not shown twice.
const char* const kTemplateError = "Brak plików w danych wzorcowych roku lub nie można skopiować.";

// The counter is shared by all prefixes, so names never repeat within a run: "dbNowyRok1" may be
// followed by "dbRokGlobal2". It is atomic, so calls from several threads get different numbers
// too.
QString uniqueName(const char* prefix)
{
    static std::atomic<int> counter{0};
    return QString::fromLatin1(prefix) + QString::number(++counter);
}

// A location opened for one operation; closed when it goes.
std::unique_ptr<db::Database> openLocation(const char* prefix, const QString& folder, bool create,
                                           LocationKind kind)
{
    // The folder must be set before opening, and the location must be open before it is brought to
    // the catalogue. The caller owns the result.
    auto location = std::make_unique<db::Database>(uniqueName(prefix));
    location->setFolder(folder);
    location->open(create);
    BringToCatalogue(*location, kind);
    return location;
}

// The presence of data.sqlite decides whether a folder counts as a year with data; a folder
// without it is treated as holding none.
bool hasLocation(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/data.sqlite"));
}

// Returns the first column of the first row, or 0 if the query gives no row; meant for counts and
// similar single values.
qint64 scalar(db::Database& location, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(location.connection(), sql);
    st.bindAll(params);
    return st.step() ? st.int64(0) : 0;
}

// Runs one statement in whatever transaction the caller has open; it neither starts nor commits
// one.
void exec(db::Database& location, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(location.connection(), sql);
    st.bindAll(params);
    st.execUncounted();
}

// Start or end date inside an existing year.
bool dateInExistingYear(db::Database& firmDb, const QDateTime& date)
{
    // Both bounds are inclusive, so a date equal to the first or last day stored for a year
    // already collides with it.
    return scalar(firmDb,
                  QStringLiteral("SELECT count(*) FROM F00006QZ WHERE POCZROKU <= ? AND KONIECROKU >= ?"),
                  {date, date}) > 0;
}

// Leaves out tables the source does not have, so that a source with fewer tables can still be
// copied; the order of the wanted list is kept.
QStringList existingTables(db::Database& location, const QStringList& wanted)
{
    QStringList found;
    for (const QString& t : wanted) {
        if (db::tableExists(location, t)) found << t;
    }
    return found;
}

QStringList yearTables()
{
    QStringList names;
    for (const db::TableDef& t : YearCatalogue().tables())
        names << t.name;
    return names;
}

// Removes a folder with its contents. An empty path has to be refused, since QDir would take it as
// the current directory, and a symbolic link is left alone so that the deletion does not reach the
// folder it points to.
void removeFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink()) return;
    sys::removeFilesBelow(folder);
    QDir(folder).removeRecursively();
}

} // namespace

// Returns the trimmed year, or an empty string when it is not acceptable. " 2024 " gives "2024",
// while "02024" fails on its length.
QString NormalizedRok(const QString& text)
{
    const QString rok = text.trimmed();
    if (rok.size() != 4) return QString();
    // Compares with the plain digits 0 to 9, because QChar's own digit test also accepts digits of
    // other scripts.
    for (const QChar c : rok)
        if (c < u'0' || c > u'9') return QString();
    const int number = rok.toInt();
    return number >= kMinRok && number <= kMaxRok ? rok : QString();
}

QString RokFormatMessage()
{
    return QStringLiteral("Rok obrachunkowy musi być liczbą czterocyfrową od %1 do %2.")
        .arg(kMinRok)
        .arg(kMaxRok);
}

// The year text goes into the path unchanged, so callers must pass one already trimmed and
// checked.
QString RokFolder(const QString& rootFolder, int firmNumber, const QString& rok)
{
    return TZoLogin::FirmFolder(rootFolder, firmNumber, mQZ) + QLatin1Char('/') + rok;
}

QString GlobalFolder(const QString& rootFolder)
{
    return rootFolder + QStringLiteral("/DATA/QZ");
}

// Templates lie beside the global data: "ROK" is the base for a new year, and "W" with a number,
// such as "W3", is a chosen template.
QString RokTemplateFolder(const QString& rootFolder, const QString& name)
{
    return GlobalFolder(rootFolder) + QLatin1Char('/') + name;
}

// Returns the first problem found, with the entry it belongs to, or an empty result if all is
// well. The order matters: the year is normalized before it is looked up, and each date is tested
// for validity before it is compared.
RokCheck CheckNewRok(db::Database& firmDb, const NewRokSpec& spec)
{
    if (spec.rok.trimmed().isEmpty())
        return {QStringLiteral("Musisz wypełnić pozycję ROK OBRACHUNKOWY."), RokEntry::Rok};
    // The number becomes the year's folder name: "02024" would be row 2024 in folder "02024".
    const QString rok = NormalizedRok(spec.rok);
    if (rok.isEmpty()) return {RokFormatMessage(), RokEntry::Rok};
    if (scalar(firmDb, QStringLiteral("SELECT count(*) FROM F00006QZ WHERE ROK = ?"), {rok.toInt()}) > 0)
        return {QStringLiteral("Wpisany rok obrachunkowy już istnieje."), RokEntry::Rok};
    if (!spec.poczRoku.isValid())
        return {QStringLiteral("Musisz określić początek roku obrachunkowego."), RokEntry::PoczRoku};
    // The first of three overlap tests. This one catches a start inside an existing year, the next
    // an end inside one, and the last a year that lies wholly within the new dates.
    if (dateInExistingYear(firmDb, spec.poczRoku))
        return {QStringLiteral("Wybrana data początku roku koliduje z innym rokiem obrachunkowym."),
                RokEntry::PoczRoku};
    if (!spec.koniecRoku.isValid())
        return {QStringLiteral("Musisz określić koniec roku obrachunkowego."), RokEntry::KoniecRoku};
    if (dateInExistingYear(firmDb, spec.koniecRoku))
        return {QStringLiteral("Wybrana data końca roku koliduje z innym rokiem obrachunkowym."),
                RokEntry::KoniecRoku};
    // Equal dates are refused too, so from here on the start is truly before the end.
    if (spec.koniecRoku <= spec.poczRoku)
        return {QStringLiteral("Data końca roku obrachunkowego musi być późniejsza niż początek."),
                RokEntry::KoniecRoku};
    // Neither end needs to touch an existing year for the two to overlap: new dates from July 2023
    // to June 2025 enclose the year 2024, and both earlier tests would let them through.
    if (scalar(firmDb,
               QStringLiteral("SELECT count(*) FROM F00006QZ WHERE POCZROKU >= ? AND KONIECROKU <= ?"),
               {spec.poczRoku, spec.koniecRoku}) > 0)
        return {QStringLiteral("Wybrane daty roku obejmują inny rok obrachunkowy. Lata obrachunkowe "
                               "nie mogą na siebie zachodzić."),
                RokEntry::PoczRoku};
    // Applies to an import from another firm alone. A missing firm is pointed out before a missing
    // year.
    if (spec.import == NewRokSpec::Import::OtherFirm && (spec.sourceFirm <= 0 || spec.sourceRok.isEmpty()))
        return {QStringLiteral("Należy wybrać firmę i rok z którego będą importowane dane."),
                spec.sourceFirm > 0 ? RokEntry::RokZrodla : RokEntry::Firma};
    return {};
}

// Tables taken from another firm's year: a fixed core, then groups the user may choose. The core
// includes R00013QZ even when the kartoteki group is left out, which is why BuildFiscalYear must
// then clear its links.
QStringList RokTablesToCopy(const NewRokSpec& spec)
{
    QStringList t = {QStringLiteral("R00002QZ"), QStringLiteral("R00003QZ"), QStringLiteral("R00013QZ"),
                     QStringLiteral("R00016QZ"), QStringLiteral("R00017QZ"), QStringLiteral("R00022QZ"),
                     QStringLiteral("R00023QZ")};
    if (spec.kartoteki)
        t << QStringLiteral("R00001QZ") << QStringLiteral("R00015QZ") << QStringLiteral("R00018QZ")
          << QStringLiteral("R00025QZ") << QStringLiteral("R00029QZ") << QStringLiteral("R00011QZ")
          << QStringLiteral("R00012QZ");
    if (spec.symbole) t << QStringLiteral("R00027QZ");
    if (spec.wzorce) t << QStringLiteral("R00008QZ") << QStringLiteral("R00024QZ");
    if (spec.rejestryVat) t << QStringLiteral("R00019QZ");
    if (spec.opisy) t << QStringLiteral("R00014QZ");
    if (spec.grupyKont) t << QStringLiteral("R00009QZ") << QStringLiteral("R00010QZ");
    return t;
}

// Works in three stages: the year's own location is built and closed, the year is entered in the
// firm's table, then the owners' shares are carried over. A failure in the first two removes the
// new folder and returns false. A failure in the last still returns true but fills error, so
// callers must look at error after success as well.
bool BuildFiscalYear(db::Database& firmDb, const NewRokSpec& spec, QString& error,
                     const std::function<void(int, int, const QString&)>& progress)
{
    error.clear();
    const QString rok = NormalizedRok(spec.rok);
    if (rok.isEmpty()) {
        error = RokFormatMessage();
        return false;
    }
    const QString folder = RokFolder(spec.rootFolder, spec.firmNumber, rok);
    if (hasLocation(folder)) {
        // Never build over a folder that still holds a year's data.
        error = QStringLiteral("Katalog roku obrachunkowego %1 już zawiera dane.").arg(folder);
        return false;
    }

    // The sources, later ones replacing the tables of earlier ones.
    struct Source
    {
        QString folder;
        QStringList tables; // empty: every year table the source holds
    };
    // The base template always comes first, so a chosen template or another firm's year is copied
    // over it.
    QList<Source> sources = {{RokTemplateFolder(spec.rootFolder, QStringLiteral("ROK")), {}}};
    if (spec.import == NewRokSpec::Import::Template)
        sources.append(
            {RokTemplateFolder(spec.rootFolder, QStringLiteral("W%1").arg(spec.templateNumber)), {}});
    if (spec.import == NewRokSpec::Import::OtherFirm)
        sources.append({RokFolder(spec.rootFolder, spec.sourceFirm, spec.sourceRok), RokTablesToCopy(spec)});

    // Marks the point of no return: once the year is entered, the handler must not remove its
    // folder.
    bool built = false;
    try {
        // All sources are checked before the new location is created, so a missing template is
        // noticed before any copying.
        for (const Source& s : sources) {
            if (!hasLocation(s.folder)) throw db::Error(QString::fromUtf8(kTemplateError));
        }
        auto year = openLocation("dbNowyRok", folder, true, LocationKind::Year);
        {
            // A source of an older catalogue may hold rows that share a number.
            db::Transaction tx(*year);
            // The unique orders are off during copying and return in the final transaction, once
            // the rows are in place.
            DropUniqueOrders(*year, LocationKind::Year);
            tx.commit();
        }
        for (int i = 0; i < sources.size(); ++i) {
            const Source& s = sources.at(i);
            if (progress) progress(i, int(sources.size()), QStringLiteral("Kopiowanie danych: ") + s.folder);
            // A source is only read: it is never brought to the catalogue here.
            db::Database from(uniqueName("dbWzorRoku"));
            from.setFolder(s.folder);
            // Opened without creating, so an absent source cannot turn into an empty new location.
            from.open(false);
            // An empty table list stands for the whole year catalogue; either way the list is cut
            // down to what the source really has.
            db::copyTables(from, *year, existingTables(from, s.tables.isEmpty() ? yearTables() : s.tables));
            from.close();
        }
        {
            db::Transaction tx(*year);
            // Accounts copied without the dictionaries lose their links to them.
            if (spec.import == NewRokSpec::Import::OtherFirm && !spec.kartoteki)
                exec(*year, QStringLiteral("UPDATE R00013QZ SET IDKART = NULL, IDKARTPOZ = NULL, "
                                           "KARTOTEKA = NULL"));
            // A copied year starts unclosed and without an approved balance.
            for (const char* name : {"BILANS_ZATW", "DATAZAMKNIECIA", "OLDRW_START", "OLDRW_FINISH"})
                exec(*year, QStringLiteral("DELETE FROM R00017QZ WHERE upper(PARNAME) = ?"),
                     {QString::fromLatin1(name)});
            // Comes after all copying and clean-up; a failure here counts as a failed build, as
            // the year is not yet entered.
            CreateUniqueOrders(*year, LocationKind::Year);
            tx.commit();
        }
        // The year is finished and closed before the firm's table mentions it, so a half-built
        // year is never listed.
        year->close();

        {
            db::Transaction tx(firmDb);
            // Asked again inside the transaction that inserts the row, because the year may have
            // been added since the user's entries were checked. The new ID is read in the same
            // transaction for the same reason.
            if (scalar(firmDb, QStringLiteral("SELECT count(*) FROM F00006QZ WHERE ROK = ?"), {rok.toInt()}) >
                0)
                throw db::Error(QStringLiteral("Wpisany rok obrachunkowy już istnieje."));
            const qint64 id = firmDb.maxPlusOne(QStringLiteral("F00006QZ"), QStringLiteral("ID"));
            exec(firmDb,
                 QStringLiteral("INSERT INTO F00006QZ (ID, ROK, POCZROKU, KONIECROKU, UZYTID) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, rok.toInt(), spec.poczRoku, spec.koniecRoku, spec.userId});
            tx.commit();
        }
        built = true;

        // Owners' shares of the previous year's end run on through the whole new year.
        auto global = openLocation("dbRokGlobal", GlobalFolder(spec.rootFolder), true, LocationKind::Global);
        db::Transaction tx(*global);
        // Picks the shares that ran to December of the year before: for 2025, rows with ROK 2024
        // and MIES_KONIEC 12. A share that ended in, say, June is not carried over.
        db::Statement shares(global->connection(),
                             QStringLiteral("SELECT U.UDZIAL, U.IDWLASCICIELA, U.IDZRODLA FROM D00012QZ Z, "
                                            "D00009QZ U WHERE Z.NUMERWSYSTEMIE = ? AND Z.ID = U.IDZRODLA "
                                            "AND U.MIES_KONIEC = 12 AND U.ROK + 1 = ?"));
        shares.bindAll({spec.firmNumber, rok.toInt()});
        // The rows are gathered first because the inserts go into the table this query reads, and
        // new rows could otherwise turn up in the running query.
        QList<QVariantList> rows;
        while (shares.step())
            rows.append({shares.value(0), shares.value(1), shares.value(2)});
        for (const QVariantList& r : rows) {
            // Read anew for each row, since the insert just made has raised the maximum.
            const qint64 id = global->maxPlusOne(QStringLiteral("D00009QZ"), QStringLiteral("ID"));
            exec(*global,
                 QStringLiteral("INSERT INTO D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                                "MIES_KONIEC) VALUES (?, ?, ?, ?, ?, 1, 12)"),
                 {id, rok.toInt(), r.at(0), r.at(1), r.at(2)});
        }
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        // The year's database object was destroyed when the exception left the try block, so its
        // files are no longer held by it when the folder is removed below.
        if (built) {
            // The year exists; only the shares failed.
            error = QStringLiteral("Nie udało się przenieść udziałów do nowego roku: ") + e.message();
            return true;
        }
        removeFolder(folder);
        error = QString::fromUtf8(kTemplateError);
        // The detail is added only when it differs from the general text, as it does not for a
        // missing source.
        if (e.message() != error) error += QStringLiteral("\r\n") + e.message();
        return false;
    }
}

// Removes the year's files first, then its row in the firm's table, and at the end its shares in
// the global data. The result tells whether the files were removed and the row deleted; trouble
// with the shares is only reported.
bool DeleteFiscalYear(db::Database& firmDb, const QString& rootFolder, int firmNumber, int rokId,
                      const QString& rok, const RokDeleteUi& ui)
{
    auto inform = [&](const QString& text) {
        if (ui.inform) ui.inform(text);
    };
    // Without a confirm callback the answer counts as no, so a year with documents is not deleted
    // unasked.
    auto confirm = [&](const QString& text) { return ui.confirm && ui.confirm(text); };
    // An empty year would name the firm's own folder.
    bool numeric = false;
    rok.trimmed().toInt(&numeric);
    if (rok.trimmed().isEmpty() || !numeric || !sys::isSafePathPart(rok.trimmed())) {
        inform(QStringLiteral("Nie można usunąć roku obrachunkowego bez numeru roku."));
        return false;
    }
    const QString folder = RokFolder(rootFolder, firmNumber, rok.trimmed());
    const QString refused = QStringLiteral("Nie można usunąć katalogu z danymi.\r\n"
                                           "Dane są przeglądane lub modyfikowane.");

    // Stays true when there were no data files to delete, so that a year whose folder is already
    // gone can still be taken off the list.
    bool complete = true;
    if (!QFileInfo(folder).isDir()) {
        inform(QStringLiteral("Katalog z danymi dla wskazanego roku nie istnieje.\r\n"
                              "Informacja o roku obrachunkowym zostanie usunięta."));
    } else if (!hasLocation(folder)) {
        inform(QStringLiteral("W katalogu wskazanego roku obrachunkowego nie odnaleziono plików.\r\n"
                              "Informacja o roku obrachunkowym zostanie usunięta."));
        removeFolder(folder);
    } else {
        // Declared outside the try blocks because the same object must stay alive, with its
        // exclusive mark, until the files have been deleted.
        db::Database year(uniqueName("dbDeleteYear"), QStringLiteral("ssnDeleteYear"));
        year.setFolder(folder);
        try {
            // A location in use ends the deletion at once. Any other failure to open means the
            // documents cannot be counted, so the user decides.
            year.open(false);
        } catch (const db::InUse&) {
            inform(QStringLiteral("Nie można skasować roku.\r\nMusisz być jedynym użytkownikiem programu."));
            inform(refused);
            return false;
        } catch (const db::Error&) {
            if (!confirm(
                    QStringLiteral("Nie można stwierdzić czy w roku obrachunkowym %1 zostały wprowadzone "
                                   "dokumenty.\r\nCzy na pewno chcesz usunąć ten rok?")
                        .arg(rok))) {
                inform(refused);
                return false;
            }
        }
        // Skipped when the location could not be opened and the user agreed to go on: there is
        // then nothing to mark or count.
        if (year.isOpen()) {
            try {
                // Taken before the documents are counted, so that nobody can add one between the
                // count and the deletion.
                year.beginExclusive();
            } catch (const db::InUse&) {
                inform(
                    QStringLiteral("Nie można skasować roku.\r\nMusisz być jedynym użytkownikiem programu."));
                inform(refused);
                return false;
            }
            qint64 documents = 0;
            try {
                documents = db::tableExists(year, QStringLiteral("R00006QZ"))
                                ? scalar(year, QStringLiteral("SELECT count(*) FROM R00006QZ"))
                                : 0;
            } catch (const db::Error&) {
                documents = 0;
            }
            if (documents > 0 &&
                !confirm(QStringLiteral("W roku obrachunkowym %1 zostały wprowadzone dokumenty.\r\n"
                                        "Czy na pewno chcesz usunąć ten rok?")
                             .arg(rok))) {
                // The user's refusal must give the mark back, or the year would stay closed to
                // others while this object holds it.
                year.endExclusive();
                inform(refused);
                return false;
            }
        }
        // The files go while the mark still keeps everyone out.
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : files) {
            QFile file(folder + QLatin1Char('/') + name);
            // On Windows a read-only file cannot be deleted, so write permission is added first.
            file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
            if (!file.remove()) {
                // The loop goes on after a failure, so the user hears of each file that could not
                // be removed.
                inform(QStringLiteral("Nie udało się usunąć pliku: ") + name);
                complete = false;
            }
        }
        // The files may already be gone, so an error on closing is ignored; it must not stop the
        // remaining steps.
        try {
            year.close();
        } catch (const db::Error&) {
        }
        if (complete) {
            removeFolder(folder);
            // A folder that remains without its data does not clear complete: the year still
            // leaves the firm's table, and the user is asked to remove the folder by hand.
            if (QFileInfo::exists(folder))
                inform(QStringLiteral("Usnięte zostały dane, ale nie udało się usunąć katalogu.\r\n"
                                      "Należy usunąć katalog roku ręcznie."));
        } else {
            inform(QStringLiteral("Nie udało się usunąć wszystkich danych z katalogu.\r\n"
                                  "Należy usunąć katalog z danymi ręcznie."));
        }
    }

    // If some files could not be removed, the row stays, so the year remains listed and can be
    // deleted again later.
    if (complete) {
        db::Transaction tx(firmDb);
        exec(firmDb, QStringLiteral("DELETE FROM F00006QZ WHERE ID = ?"), {rokId});
        tx.commit();
    }
    try {
        auto global = openLocation("dbRokGlobal", GlobalFolder(rootFolder), true, LocationKind::Global);
        db::Transaction tx(*global);
        // The subquery turns the firm's number into the ID used by the shares, so rows of other
        // firms for the same year are kept.
        exec(*global,
             QStringLiteral("DELETE FROM D00009QZ WHERE ROK = ? AND IDZRODLA IN "
                            "(SELECT ID FROM D00012QZ WHERE NUMERWSYSTEMIE = ?)"),
             {rok.trimmed().toInt(), firmNumber});
        tx.commit();
    } catch (const db::Error& e) {
        // The firm's table was committed separately, so a failure here cannot bring the year back
        // and does not alter the result.
        inform(QStringLiteral("Nie udało się usunąć udziałów roku: ") + e.message());
    }
    return complete;
}
