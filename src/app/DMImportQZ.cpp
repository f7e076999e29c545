// The data module over another fiscal year: its statements, datasets and the
// way its location is found and opened.
#include "app/DMImportQZ.h"

#include "app/DMGServer.h"
#include "app/FiscalYear.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

namespace {

// Reads another fiscal year through a session and a database of its own. The constructor makes
// that pair, then registers the datasets against it by name, each query taking its SQL from
// Statements() under its own component name. OpenRok builds the year's folder through RokFolderOf
// and passes it to Open, which closes whatever was open before opening the new location.
// SetSessionName replaces the pair and leaves everything closed, so an Open has to follow it.
// PreviousRok is static: it searches the firm's database passed to it and touches no module.
const QString kDb = QStringLiteral("dbImportQZ");
const QString kSsn = QStringLiteral("ssnImportQZ");

// An unknown name gives a null string, not an error, so the names used in the constructor must
// match the list entries exactly.
QString statementOf(const char* component)
{
    for (const auto& s : TDMImportQZ::Statements()) {
        if (s.first == QLatin1String(component)) return s.second;
    }
    return QString();
}

} // namespace

const QList<std::pair<QString, QString>>& TDMImportQZ::Statements()
{
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("qryKonto"), QStringLiteral("select * from R00013QZ where NUMER=:NUMER")},
        {QStringLiteral("qryRejestry"),
         QStringLiteral("select Rej.*, Dok.*, Typ.NAZWA as looknazwarej "
                        "from R00030QZ Rej, R00006QZ Dok, R00019QZ Typ "
                        "where Rej.DATAVAT>=:DATA and Rej.TYP=:TYP and Rej.IDDOK=Dok.ID and Rej.IDRODZ=Typ.ID "
                        "order by Rej.DATAVAT, Dok.SYMBOL, Dok.NUMERLICZBA, Dok.NUMERDOW")},
        {QStringLiteral("qryVatPoz"),
         QStringLiteral("select Poz.*, ST.NAZWA as StawkaNazwa, ST.WARTOSC as StawkaWartosc, "
                        "ST.POZDEKL as StawkaPozdekl from R00031QZ Poz, R00026QZ ST "
                        "where (ST.ID=Poz.IDSTAWKI) and Poz.IDVATREJ=:IDVATREJ")},
        {QStringLiteral("qryNazwyRej"), QStringLiteral("select * from R00019QZ")},
        {QStringLiteral("qryInneStawki"),
         QStringLiteral("select distinct ST.ID, ST.WARTOSC, ST.NAZWA from R00026QZ ST where ST.ID>6")},
    };
    return list;
}

TDMImportQZ::TDMImportQZ()
{
    // The datasets below find their connection by the names kDb and kSsn, so the pair made here
    // has to carry the same two names.
    makeConnection(kSsn);
    DataModuleSets sets(kDb, kSsn, YearCatalogue());
    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order) {
        sets.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order));
    };
    auto query = [&](db::Query& q, const char* name) {
        sets.query(q, QLatin1String(name), statementOf(name));
    };
    table(tblDok, "tblDok", "R00006QZ", "");
    table(tblRozrach, "tblRozrach", "R00020QZ", "");
    query(qryKonto, "qryKonto");
    table(tblParams, "tblParams", "R00017QZ", "PARNAME");
    table(tblKonta, "tblKonta", "R00013QZ", "ID");
    table(tblBO, "tblBO", "R00004QZ", "");
    table(tblRW, "tblRW", "R00022QZ", "");
    query(qryRejestry, "qryRejestry");
    query(qryVatPoz, "qryVatPoz");
    query(qryNazwyRej, "qryNazwyRej");
    query(qryInneStawki, "qryInneStawki");
}

TDMImportQZ::~TDMImportQZ()
{
    // The datasets are closed while their connection still exists; then the database goes before
    // the session it was made for.
    Close();
    database_.reset();
    session_.reset();
}

QList<db::Dataset*> TDMImportQZ::DataSets() const
{
    // Close and SetSessionName reach the datasets only through this list, so a dataset left out
    // would stay open and keep its old session name.
    return {const_cast<db::Table*>(&tblDok),      const_cast<db::Table*>(&tblRozrach),
            const_cast<db::Query*>(&qryKonto),    const_cast<db::Table*>(&tblParams),
            const_cast<db::Table*>(&tblKonta),    const_cast<db::Table*>(&tblBO),
            const_cast<db::Table*>(&tblRW),       const_cast<db::Query*>(&qryRejestry),
            const_cast<db::Query*>(&qryVatPoz),   const_cast<db::Query*>(&qryNazwyRej),
            const_cast<db::Query*>(&qryInneStawki)};
}

// Replaces both objects. The new ones start without a folder or private folder; SetSessionName
// carries these over itself.
void TDMImportQZ::makeConnection(const QString& sessionName)
{
    // The database keeps its name; the session tells apart the modules living side by side.
    database_.reset();
    session_ = std::make_unique<db::Session>(sessionName);
    database_ = std::make_unique<db::Database>(kDb, sessionName);
    database_->setSchema(&YearCatalogue());
}

void TDMImportQZ::SetSessionName(const QString& Name)
{
    Close();
    // Both paths are read before makeConnection destroys the objects that hold them.
    const QString privateDir = session_->privateDir();
    const QString folder = database_->folder();
    makeConnection(Name);
    session_->setPrivateDir(privateDir);
    database_->setFolder(folder);
    // Only the session name changes, since the database is made as kDb again. The cast requires
    // each entry of DataSets() to be a db::SqlDataset.
    for (db::Dataset* ds : DataSets())
        static_cast<db::SqlDataset*>(ds)->setSessionName(Name);
}

QString TDMImportQZ::SessionName() const
{
    return session_->name();
}

void TDMImportQZ::Open(const QString& Folder, const QString& PrivateDir)
{
    // Closing first lets Open be called again for another folder. When the opening then throws,
    // the earlier location is already closed.
    Close();
    OpenDMLocation(*session_, *database_, LocationKind::Year, Folder, PrivateDir, false);
}

bool TDMImportQZ::OpenRok(const QString& FirmFolder, const QString& Rok, const QString& PrivateDir)
{
    const QString folder = RokFolderOf(FirmFolder, Rok);
    // Tested before Open, so a refused year or an empty firm folder leaves the location that is
    // open now untouched. Failures of the opening itself arrive as exceptions, not as false.
    if (folder.isEmpty()) return false;
    Open(folder, PrivateDir);
    return true;
}

void TDMImportQZ::Close()
{
    for (db::Dataset* ds : DataSets())
        ds->close();
    if (database_) database_->close();
    if (session_) session_->close();
}

bool TDMImportQZ::IsOpen() const
{
    return session_->isActive() && database_->isOpen();
}

QString TDMImportQZ::RokFolderOf(const QString& FirmFolder, const QString& Rok)
{
    const QString rok = NormalizedRok(Rok);
    // The normalised year, not the raw text, goes into the path: "/firm" with a year normalised to
    // "2023" gives "/firm/2023".
    if (rok.isEmpty() || FirmFolder.isEmpty()) return QString();
    return FirmFolder + QLatin1Char('/') + rok;
}

bool TDMImportQZ::PreviousRok(db::Database& FirmDb, const QDateTime& Before, TImportRok& Rok, bool* Refused)
{
    if (Refused) *Refused = false;
    // The comparison is strict, so a year ending exactly at Before is not found. With years ending
    // 2021-12-31 and 2022-12-31 and Before at 2023-01-01, the second comes first; between equal
    // end dates the higher ID wins.
    db::Statement st(FirmDb.connection(),
                     QStringLiteral("select ID, ROK, POCZROKU, KONIECROKU from F00006QZ "
                                    "where KONIECROKU < ? order by KONIECROKU desc, ID desc"));
    st.bindAll({Before});
    if (!st.step()) return false;
    const QString rok = NormalizedRok(st.value(1).toString());
    // Only the first row is considered: an unusable ROK ends the search and does not fall back to
    // an older year.
    if (rok.isEmpty()) {
        if (Refused) *Refused = true;
        return false;
    }
    // Rok is filled only after the checks, so the caller's value is unchanged whenever the result
    // is false.
    Rok.Id = int(st.int64(0));
    Rok.Rok = rok;
    Rok.PoczRoku = db::dateTimeFromStorage(st.value(2).toString());
    Rok.KoniecRoku = db::dateTimeFromStorage(st.value(3).toString());
    return true;
}
