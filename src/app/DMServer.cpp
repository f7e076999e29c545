// The year data module: its statements, its datasets and the synchronisation of
// the id counters when its location connects. The handlers bound to the datasets
// live beside it, one file per subsystem whose tables they serve
// (DMServerAccounts.cpp, DMServerSettlements.cpp, DMServerDeclarations.cpp);
// the subsystems' own modules are made here too.
#include "app/DMServer.h"

#include "app/DMFirm.h"
#include "app/DMServerParts.h"
#include "app/IdCounters.h"
#include "app/TableCatalogue.h"
#include "services/MessageBoxes.h"

// Assembles the module of the current fiscal year and controls its lifetime. The constructor
// registers the shared datasets, binds their handlers and then has each registered factory make a
// subsystem module that receives this one. DataSets() joins both groups, which lets the destructor
// close them all before the session. Open sets the connect hook aside while the location is
// prepared, then restores it and synchronises the id counters itself. The global pointer is set as
// the constructor's last step and follows the instance made last.
TDM* DM = nullptr;

using namespace dmserver;

namespace {

// Each part of the CIT union yields the advance of one declaration form.
QString cit2Part(const char* table, std::initializer_list<const char*> positions)
{
    // Joins the columns into one SQL sum: POZ_44 and POZ_46 become "CAST(POZ_44 AS INTEGER) +
    // CAST(POZ_46 AS INTEGER)". By SQL rules a NULL in one of them makes the whole ZALICZKA NULL.
    QStringList sum;
    for (const char* p : positions)
        sum << QStringLiteral("CAST(%1 AS INTEGER)").arg(QLatin1String(p));
    // Both date bounds are inclusive, and each part names the same two parameters.
    return QStringLiteral("select ROK_ID, MIESIAC_ID, %1 as ZALICZKA, WERSJA from %2 "
                          "where (POZ_4>=:DATA_OD) and (POZ_4<=:DATA_DO)")
        .arg(sum.join(QStringLiteral(" + ")), QLatin1String(table));
}

} // namespace

// ---- statements ---------------------------------------------------------------------------

const QList<DMStatement>& TDM::Statements()
{
    // Statements with ID=-1 give the table's columns without rows as long as no record has that
    // ID. The plain union in qryCIT2 merges rows that agree in all four columns. In
    // BuildRozliczeniaCache, an item with allocations of 100 and 50 whose second partner is booked
    // after DATAKS gets 100; an item without allocations gets 0 through coalesce. Its order by
    // R.ID matches the order aRozliczenia is kept in.
    static const QList<DMStatement> list = {
        {QStringLiteral("qryImportZapis"), QStringLiteral("select * from R00032QZ where ID=-1")},
        {QStringLiteral("qryImportRozr"), QStringLiteral("select * from R00020QZ where ID=-1")},
        {QStringLiteral("qryImportDok"), QStringLiteral("select * from R00006QZ where ID=-1")},
        {QStringLiteral("qryCIT2"),
         QStringList{cit2Part("R00005QZ", {"POZ_88"}), cit2Part("R00033QZ", {"POZ_41"}),
                     cit2Part("R00037QZ", {"POZ_44", "POZ_46", "POZ_47", "POZ_48"}),
                     cit2Part("R00039QZ", {"POZ_44", "POZ_46", "POZ_47", "POZ_48"}),
                     cit2Part("R00041QZ", {"POZ_45", "POZ_47", "POZ_48", "POZ_49"})}
             .join(QStringLiteral(" union "))},
        {QStringLiteral("qryImportVAT"), QStringLiteral("select * from R00030QZ where ID=-1")},
        {QStringLiteral("qryImportVATPoz"), QStringLiteral("select * from R00031QZ where ID=-1")},
        {QStringLiteral("qryKonto"), QStringLiteral("select * from R00013QZ where NUMER=:NUMER")},
        // The settled-amount cache: per item booked up to the date, the sums of its
        // allocations whose partner is booked by then too; allocations are summed
        // per item before the join, each reaching its partner by key.
        {QStringLiteral("BuildRozliczeniaCache"),
         QStringLiteral("select R.ID, coalesce(S.KWOTA, 0), coalesce(S.KWOTAWAL, 0) "
                        "from R00020QZ R left join ("
                        "select A.IDR, sum(A.KWOTA) as KWOTA, sum(A.KWOTAWAL) as KWOTAWAL from ("
                        "select P.IDWN as IDR, P.KWOTA, P.KWOTAWAL from R00021QZ P "
                        "join R00020QZ M on (M.ID = P.IDMA) where M.DATAKS <= :DATAKS "
                        "union all "
                        "select P.IDMA as IDR, P.KWOTA, P.KWOTAWAL from R00021QZ P "
                        "join R00020QZ W on (W.ID = P.IDWN) where W.DATAKS <= :DATAKS"
                        ") A group by A.IDR) S on (S.IDR = R.ID) "
                        "where R.DATAKS <= :DATAKS order by R.ID")},
    };
    return list;
}

// The match is exact, case included. A missing component yields a null string, so a misspelt name
// would register a query without SQL.
QString dmserver::statementOf(const QList<DMStatement>& statements, const char* component)
{
    for (const DMStatement& s : statements) {
        if (s.component == QLatin1String(component)) return s.sql;
    }
    return QString();
}

QString dmserver::statementOf(const char* component)
{
    return statementOf(TDM::Statements(), component);
}

// ---- the module -------------------------------------------------------------------------

TDM::TDM() : ssnFirmRok(kSsn), dbFirmRok(QStringLiteral("dbFirmRok"), kSsn), sets_(kDb, kSsn, YearCatalogue())
{
    const db::Schema& cat = YearCatalogue();
    dbFirmRok.setSchema(&cat);
    // Runs on each connection made outside Open, which removes this hook for the time of its own
    // work.
    dbFirmRok.afterConnect = [this](db::Database&) { dbFirmRokAfterConnect(); };

    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        sets_.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order), settings);
    };
    auto query = [&](db::Query& q, const char* name, int settings = 0) {
        sets_.query(q, QLatin1String(name), statementOf(name), settings);
    };

    // Some tables are registered under two names, such as R00013QZ for the list and for the
    // chooser, so that each has its own position, filter and settings.
    table(tblFirmRokSymbole, "tblFirmRokSymbole", "R00027QZ", "SYMBOL");
    table(tblFirmRokPlanKont, "tblFirmRokPlanKont", "R00013QZ", "NUMER", dmCachedUpdates);
    table(tblFirmRokDLGSymbole, "tblFirmRokDLGSymbole", "R00027QZ", "SYMBOL");
    table(tblParams, "tblParams", "R00017QZ", "PARNAME", dmCachedUpdates);
    table(tblFirmRokRozr, "tblFirmRokRozr", "R00020QZ", "ID");
    table(tblFirmRokDLGRozr, "tblFirmRokDLGRozr", "R00020QZ", "ID");
    table(tblDokZajete, "tblDokZajete", "R00007QZ", "");
    table(tblFirmRokDLGGrupyKont, "tblFirmRokDLGGrupyKont", "R00009QZ", "KOD", dmFiltered);
    table(tblFirmRokDLGRozrPoz, "tblFirmRokDLGRozrPoz", "R00021QZ", "ID");
    // The filter handler recognises the chooser by this dataset name; under another name it would
    // be filtered by the list's fltPlanKont.
    table(tblFirmRokDLGPlanKont, "tblFirmRokDLGPlanKont", "R00013QZ", "NUMER", dmFiltered | dmCachedUpdates);
    table(tblDokumenty, "tblDokumenty", "R00006QZ", "", dmReadOnly);
    table(tblFirmNumery, "tblFirmNumery", "R00016QZ", "ID");
    query(qryImportZapis, "qryImportZapis", dmCachedUpdates | dmRequestLive);
    query(qryImportRozr, "qryImportRozr", dmCachedUpdates | dmRequestLive);
    query(qryImportDok, "qryImportDok", dmCachedUpdates | dmRequestLive);
    query(qryCIT2, "qryCIT2");
    table(tblCIT2, "tblCIT2", "R00005QZ", "");
    query(qryImportVAT, "qryImportVAT", dmCachedUpdates | dmRequestLive);
    query(qryImportVATPoz, "qryImportVATPoz", dmCachedUpdates | dmRequestLive);
    query(qryKonto, "qryKonto");

    // The binding looks up fields by name, so it comes after the tables have received their table
    // names.
    bindAccounts();
    bindSettlements();
    bindDeclarations();

    mswNumer.Mask = QStringLiteral("NNNN");
    mswNumer.Params.AddParam(QStringLiteral("Numer"), QLatin1Char('N'), TAutoValue::avValue,
                             QStringLiteral("0"));

    // A copy by value: from here on the two filters change independently.
    fltDLGPlanKont = fltPlanKont;

    // The factories run while DM is not yet set to this module, so they have to work through the
    // reference they are given.
    for (YearModuleFactory make : YearModuleFactories())
        modules_.push_back(make(*this));
    DM = this;
}

TDM::~TDM()
{
    // Covers the subsystems' datasets too, so this must run while modules_ is still filled and
    // before the session closes.
    for (db::Dataset* ds : DataSets())
        ds->close();
    ssnFirmRok.close();
    // The subsystems' modules go first, the last made first: theirs may use ours.
    while (!modules_.empty())
        modules_.pop_back();
    // A module made later may have taken over DM; its pointer is then left alone.
    if (DM == this) DM = nullptr;
}

QList<db::Dataset*> TDM::DataSets() const
{
    QList<db::Dataset*> all = sets_.list();
    for (const std::unique_ptr<TYearModule>& m : modules_)
        all += m->DataSets();
    return all;
}

QList<DataModuleComponent> TDM::Components()
{
    QList<DataModuleComponent> all = sets_.components(ssnFirmRok);
    for (const std::unique_ptr<TYearModule>& m : modules_) {
        // Added one at a time because each pointer has to be converted to a DataModuleComponent.
        for (db::Dataset* ds : m->DataSets())
            all.append(ds);
    }
    return all;
}

void TDM::Open(const QString& Folder, const QString& PrivateDir, bool Create)
{
    // The counters are synchronised once the location has every table of the
    // catalogue, not at the bare connection of a new or older location.
    auto hook = std::move(dbFirmRok.afterConnect);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise
    // the hook might still run during the opening.
    dbFirmRok.afterConnect = nullptr;
    try {
        OpenDMLocation(ssnFirmRok, dbFirmRok, LocationKind::Year, Folder, PrivateDir, Create);
    } catch (...) {
        // Without this a failed opening would leave the module with no hook, and later connections
        // would not synchronise the counters.
        dbFirmRok.afterConnect = std::move(hook);
        throw;
    }
    dbFirmRok.afterConnect = std::move(hook);
    // Called directly because the connection was made while the hook was absent.
    dbFirmRokAfterConnect();
}

// ---- interface ------------------------------------------------------------------------------

void TDM::SyncIdCounter(int kind, int tableNumber)
{
    // The leading :: selects the free function; without it the name would resolve to this method.
    // Catching db::Error here lets dbFirmRokAfterConnect go on to the remaining counters after one
    // fails.
    try {
        ::SyncIdCounter(dbFirmRok, kind, tableNumber);
    } catch (const db::Error& e) {
        // The last arg call fills %2 and %3 together, so a percent sequence inside the table name
        // or the error text is not taken for a placeholder.
        ShowError(QStringLiteral("Nie udało się uzgodnić licznika identyfikatorów %1 (%2):\r\n%3")
                      .arg(kind)
                      .arg(IdCounterTableName(tableNumber), e.message()));
    }
}

void TDM::dbFirmRokAfterConnect()
{
    for (const IdCounterKind& k : IdCounterKinds())
        SyncIdCounter(k.kind, k.tableNumber);
}
