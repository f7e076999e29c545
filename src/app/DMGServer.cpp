// The global data module: its statements and datasets, and the set-up helpers the
// three data modules share. The handlers bound to its datasets are in
// DMGServerAccounts.cpp.
#include "app/DMGServer.h"

#include "app/TableCatalogue.h"
#include "platform/db/Schema.h"

#include <stdexcept>

// Holds the SQL and set-up of the global datasets, and the helpers through which a data module
// names, binds, lists, opens and closes its own. Construction runs in stages: DataModuleSets
// declares fields from the catalogue and records each dataset, bindAccounts attaches handlers to
// those fields, and only then is DMG set. Query texts are looked up in Statements() by component
// name. The destructor closes whatever the list holds.
TDMG* DMG = nullptr;

namespace {

const QString kDb = QStringLiteral("dbGlobal");
const QString kSsn = QStringLiteral("ssnGlobal");

// Each part of the PIT-5 union yields one owner's advances of one declaration form.
// Position 4 is the month as text ("01 - 2026"); the oldest forms keep it as a date,
// which would type the union's column as a date and blank the newer texts.
QString pit5Part(const char* table, const char* amount)
{
    // Both arguments go in as raw SQL, so amount may be an expression such as (POZ_64 + POZ_65).
    // arg replaces only a % followed by a digit, which leaves %m and %Y for strftime. In the
    // pattern each _ stands for one character: 01 - 2026 matches and passes unchanged, while a
    // date 2004-03-15 does not and becomes 03 - 2004.
    return QStringLiteral(
               "select IDWLASCICIELA, ROKID, MIESIACID, case when POZ_4 like '__ - ____' then POZ_4 "
               "else strftime('%m - %Y', POZ_4) end as POZ_4, %1 as KWOTA, WERSJA from %2 "
               "where (IDWLASCICIELA=:IDWLASC)")
        .arg(QLatin1String(amount), QLatin1String(table));
}

} // namespace

// ---- helpers shared by the three modules ----------------------------------------------

static void declareFields(db::Dataset& ds, const db::Schema& schema, const QString& tableName)
{
    const db::TableDef* def = schema.table(tableName);
    // A table name the catalogue lacks stops the module's construction here, instead of giving a
    // dataset without fields.
    if (!def) throw std::logic_error("Brak tabeli w katalogu: " + tableName.toStdString());
    for (const db::FieldDef& f : def->fields)
        ds.addField(f.name, f.type, f.size);
}

void SetupDMQuery(db::Query& query, const QString& component, const QString& database, const QString& session,
                  const QString& sql, int settings)
{
    query.setName(component);
    query.setDatabaseName(database);
    query.setSessionName(session);
    if (!sql.isEmpty()) query.setSql(sql);
    // Settings are bits and only switch things on: the shares queries pass 1 | 2 | 8 = 11, which
    // sets all three below.
    if (settings & dmFiltered) query.setFiltered(true);
    if (settings & dmCachedUpdates) query.setCachedUpdates(true);
    if (settings & dmRequestLive) query.setRequestLive(true);
}

// The schema is kept by reference, so it must outlive this object.
DataModuleSets::DataModuleSets(const QString& database, const QString& session, const db::Schema& schema)
    : database_(database), session_(session), schema_(schema)
{
}

void DataModuleSets::table(db::Table& table, const QString& component, const QString& tableName,
                           const QString& order, int settings)
{
    table.setName(component);
    table.setDatabaseName(database_);
    table.setSessionName(session_);
    table.setTableName(tableName);
    declareFields(table, schema_, tableName);
    // An empty order sets no index fields, as for tblUzkFir and tblGlobalZyskZrodelPrzych.
    if (!order.isEmpty()) table.setIndexFieldNames(order);
    if (settings & dmFiltered) table.setFiltered(true);
    if (settings & dmCachedUpdates) table.setCachedUpdates(true);
    if (settings & dmReadOnly) table.setReadOnly(true);
    // The list holds plain pointers and owns nothing: a dataset must stay alive for as long as the
    // list is used, closeAll included.
    list_.append(&table);
}

void DataModuleSets::query(db::Query& query, const QString& component, const QString& sql, int settings)
{
    SetupDMQuery(query, component, database_, session_, sql, settings);
    list_.append(&query);
}

void DataModuleSets::query(db::Query& query, const QString& component, const QString& sql,
                           const QString& layoutTable, int settings)
{
    // The parameter query hides the methods of that name, hence this->. The four-argument overload
    // called here already adds the dataset to the list; appending it again would list it twice.
    this->query(query, component, sql, settings);
    declareFields(query, schema_, layoutTable);
}

void DataModuleSets::changeLog(db::ChangeLog& log, const QString& component, const QString& updateTable)
{
    log.setName(component);
    log.setUpdateTable(updateTable);
    list_.append(&log);
}

void DataModuleSets::memTable(db::MemTable& table, const QString& component, const QString& layoutTable)
{
    table.setName(component);
    declareFields(table, schema_, layoutTable);
    list_.append(&table);
}

QList<DataModuleComponent> DataModuleSets::components(db::Session& session) const
{
    QList<DataModuleComponent> components{&session};
    for (db::Dataset* ds : list_)
        components.append(ds);
    return components;
}

void DataModuleSets::closeAll(db::Session& session) const
{
    for (db::Dataset* ds : list_)
        ds->close();
    session.close();
}

void OpenDMLocation(db::Session& Session, db::Database& Database, LocationKind Kind, const QString& Folder,
                    const QString& PrivateDir, bool Create)
{
    // An active session is closed first, so the same module can be opened again on another folder.
    // The private folder is set before the session opens. An error in a later step passes to the
    // caller with nothing undone here.
    if (Session.isActive()) Session.close();
    Session.setPrivateDir(PrivateDir);
    Session.open();
    Database.setFolder(Folder);
    Database.open(Create);
    BringToCatalogue(Database, Kind);
}

void SetDisplayFormat(db::Dataset& dataset, const QStringList& fields, const QString& format)
{
    for (const QString& name : fields) {
        if (db::Field* f = dataset.findField(name)) f->setDisplayFormat(format);
    }
}

// ---- statements ---------------------------------------------------------------------------

const QList<DMStatement>& TDMG::Statements()
{
    // Built once, on the first call. The parts of qryPIT5 all come from pit5Part, so their six
    // columns line up as a union requires; union without all also merges rows equal in all six.
    // qryPIT5Check groups by ROKID, so it returns no row, rather than a zero, when no record of
    // that ROKID has a different WERSJA.
    static const QList<DMStatement> list = {
        {QStringLiteral("tblGlobalUdzialy"),
         QStringLiteral("select * from D00009QZ order by IDWLASCICIELA, ROK, MIES_START")},
        {QStringLiteral("qryPIT5"),
         QStringList{pit5Part("D00003QZ", "POZ_97"), pit5Part("D00014QZ", "POZ_63"),
                     pit5Part("D00015QZ", "POZ_62"), pit5Part("D00017QZ", "(POZ_64 + POZ_65)"),
                     pit5Part("D00019QZ", "(POZ_62 + POZ_63)")}
                 .join(QStringLiteral(" union ")) +
             QStringLiteral(" order by ROKID desc, MIESIACID desc")},
        {QStringLiteral("qryDLGUdzialyUzk"),
         QStringLiteral("select * from D00009QZ order by IDWLASCICIELA, IDZRODLA, ROK, MIES_START")},
        {QStringLiteral("qryUdzialyUzk"),
         QStringLiteral("select * from D00009QZ order by IDWLASCICIELA, IDZRODLA, ROK, MIES_START")},
        {QStringLiteral("qryPIT5L"),
         pit5Part("D00018QZ", "(POZ_41 + POZ_42)") + QStringLiteral(" order by ROKID desc, MIESIACID desc")},
        {QStringLiteral("qryUdzialowcyPIT5L"), QStringLiteral("select * from D00008QZ where DEKLARACJA=1")},
        {QStringLiteral("qryPIT5Check"),
         QStringLiteral("select ROKID, count(*) as ILE from D00017QZ where (ROKID=:ROKID) and "
                        "(WERSJA<>:WERSJA) group by ROKID")},
    };
    return list;
}

static QString statementOf(const char* component)
{
    for (const DMStatement& s : TDMG::Statements()) {
        if (s.component == QLatin1String(component)) return s.sql;
    }
    // A name without an entry gives an empty text, which SetupDMQuery does not set. A new query's
    // component name must therefore match its entry in Statements() exactly, case included.
    return QString();
}

// ---- the module -------------------------------------------------------------------------

TDMG::TDMG()
    : ssnGlobal(kSsn), dbGlobal(QStringLiteral("dbGlobal"), kSsn), sets_(kDb, kSsn, GlobalCatalogue())
{
    dbGlobal.setSchema(&GlobalCatalogue());
    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        sets_.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order), settings);
    };
    auto query = [&](db::Query& q, const char* name) {
        sets_.query(q, QLatin1String(name), statementOf(name));
    };
    // A shares query reads D00009QZ as it stands; its rows are written back by key.
    auto shares = [&](db::Query& q, const char* name, int settings) {
        // Naming the layout table declares the fields ahead of opening; bindAccounts relies on
        // this when it looks up MIES_START and MIES_KONIEC.
        sets_.query(q, QLatin1String(name), statementOf(name), QStringLiteral("D00009QZ"),
                    settings | dmRequestLive);
    };

    table(tblGlobalWaluty, "tblGlobalWaluty", "D00010QZ", "KOD");
    table(tblGlobalRodzajeKursow, "tblGlobalRodzajeKursow", "D00007QZ", "ID", dmFiltered);
    table(tblGlobalTabelaKursow, "tblGlobalTabelaKursow", "D00006QZ", "KODWALUTY", dmFiltered);
    table(tblGlobalDLGWaluty, "tblGlobalDLGWaluty", "D00010QZ", "ID");
    table(tblGlobalDLGRodzajeKursow, "tblGlobalDLGRodzajeKursow", "D00007QZ", "ID", dmFiltered);
    table(tblUzkFir, "tblUzkFir", "UZKFIR", "");
    table(tblUzkOpc, "tblUzkOpc", "UZKOPC", "ID");
    table(tblParams, "tblParams", "D00002QZ", "PARNAME", dmCachedUpdates);
    table(tblGlobalDLGTabelaKursow, "tblGlobalDLGTabelaKursow", "D00006QZ", "KODWALUTY", dmFiltered);
    table(tblGlobalStawkiPod, "tblGlobalStawkiPod", "D00005QZ", "DOLNYPROG");
    table(tblGlobalZrodlaPrzych, "tblGlobalZrodlaPrzych", "D00012QZ", "NAZWA", dmCachedUpdates);
    // A query despite its tbl prefix: the row order comes from the order by of its statement, not
    // from index fields.
    shares(tblGlobalUdzialy, "tblGlobalUdzialy", dmFiltered | dmCachedUpdates);
    table(tblGlobalZyskZrodelPrzych, "tblGlobalZyskZrodelPrzych", "D00013QZ", "",
          dmFiltered | dmCachedUpdates);
    table(tblGlobalUdzialowiec, "tblGlobalUdzialowiec", "D00008QZ", "NUMER", dmCachedUpdates);
    table(tblGlobalDLGUdzialowiec, "tblGlobalDLGUdzialowiec", "D00008QZ", "NUMER", dmCachedUpdates);
    table(tblZrodlaUdz, "tblZrodlaUdz", "D00012QZ", "NAZWA");
    query(qryPIT5, "qryPIT5");
    shares(qryDLGUdzialyUzk, "qryDLGUdzialyUzk", dmFiltered | dmCachedUpdates);
    shares(qryUdzialyUzk, "qryUdzialyUzk", dmFiltered | dmCachedUpdates);
    query(qryPIT5L, "qryPIT5L");
    query(qryUdzialowcyPIT5L, "qryUdzialowcyPIT5L");
    query(qryPIT5Check, "qryPIT5Check");

    // Must follow the set-up above: it looks fields up by name, and they are there only once
    // declared.
    bindAccounts();

    // Set last, so that a constructor that throws leaves DMG as it was.
    DMG = this;
}

TDMG::~TDMG()
{
    // The destructor body runs before the members are destroyed, so the pointers in the list are
    // still valid here.
    sets_.closeAll(ssnGlobal);
    if (DMG == this) DMG = nullptr;
}

QList<DataModuleComponent> TDMG::Components()
{
    return sets_.components(ssnGlobal);
}

void TDMG::Open(const QString& Folder, const QString& PrivateDir, bool Create)
{
    OpenDMLocation(ssnGlobal, dbGlobal, LocationKind::Global, Folder, PrivateDir, Create);
}
