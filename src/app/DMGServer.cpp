// The global data module: its datasets, their field settings and handlers.
#include "app/DMGServer.h"

#include "app/DateUtils.h"
#include "app/TableCatalogue.h"
#include "platform/db/Schema.h"

#include <stdexcept>

TDMG* DMG = nullptr;

namespace {

const QString kDb = QStringLiteral("dbGlobal");
const QString kSsn = QStringLiteral("ssnGlobal");

const char* const kAmountMask = "### ### ### ##0.00";
const char* const kLongAmountMask = "### ### ### ### ##0.00";

// Each part of the PIT-5 union yields one owner's advances of one declaration form.
QString pit5Part(const char* table, const char* amount)
{
    return QStringLiteral("select IDWLASCICIELA, ROKID, MIESIACID, POZ_4, %1 as KWOTA, WERSJA from %2 "
                          "where (IDWLASCICIELA=:IDWLASC)")
        .arg(QLatin1String(amount), QLatin1String(table));
}

} // namespace

// ---- helpers shared by the three modules ----------------------------------------------

static void declareFields(db::Dataset& ds, const db::Schema& schema, const QString& tableName)
{
    const db::TableDef* def = schema.table(tableName);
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
    if (settings & dmFiltered) query.setFiltered(true);
    if (settings & dmCachedUpdates) query.setCachedUpdates(true);
    if (settings & dmRequestLive) query.setRequestLive(true);
}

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
    if (!order.isEmpty()) table.setIndexFieldNames(order);
    if (settings & dmFiltered) table.setFiltered(true);
    if (settings & dmCachedUpdates) table.setCachedUpdates(true);
    if (settings & dmReadOnly) table.setReadOnly(true);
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

void OpenDMLocation(db::Session& Session, db::Database& Database, LocationKind Kind, const QString& Folder,
                    const QString& PrivateDir, bool Create)
{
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
         QStringLiteral("select IDWLASCICIELA, ROKID, MIESIACID, POZ_4, (POZ_41 + POZ_42) as KWOTA from "
                        "D00018QZ where (IDWLASCICIELA=:IDWLASC) order by ROKID desc, MIESIACID desc")},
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
        sets_.query(q, QLatin1String(name), statementOf(name), QStringLiteral("D00009QZ"),
                    settings | dmRequestLive);
        q.fieldByName(QStringLiteral("MIES_START")).onGetText = tblGlobalUdzialyMIES_STARTGetText;
        q.fieldByName(QStringLiteral("MIES_KONIEC")).onGetText = tblGlobalUdzialyMIES_STARTGetText;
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

    // Lookup and calculated fields.
    const auto S = db::FieldType::String;
    for (db::Table* t : {&tblGlobalTabelaKursow, &tblGlobalDLGTabelaKursow})
        t->addLookupField(
            QStringLiteral("CALCNAZWA"), S, 20,
            {&tblGlobalWaluty, QStringLiteral("KODWALUTY"), QStringLiteral("KOD"), QStringLiteral("NAZWA")});
    for (db::Table* t : {&tblGlobalUdzialowiec, &tblGlobalDLGUdzialowiec}) {
        t->addCalcField(QStringLiteral("CALCNAZWA"), S, 51);
        t->addCalcField(QStringLiteral("CALCIMIONA"), S, 50);
        t->onCalcFields = tblGlobalUdzialowiecCalcFields;
        t->fieldByName(QStringLiteral("DEKLARACJA")).onGetText = tblGlobalUdzialowiecDEKLARACJAGetText;
        SetDisplayFormat(*t, {QStringLiteral("NUMER")}, QStringLiteral("000000"));
    }
    tblGlobalUdzialy.addLookupField(
        QStringLiteral("Zrodlo"), S, 40,
        {&tblGlobalZrodlaPrzych, QStringLiteral("IDZRODLA"), QStringLiteral("ID"), QStringLiteral("NAZWA")});
    tblGlobalUdzialy.addLookupField(QStringLiteral("UdzialowiecNazwisko"), S, 30,
                                    {&tblGlobalUdzialowiec, QStringLiteral("IDWLASCICIELA"),
                                     QStringLiteral("ID"), QStringLiteral("CALCNAZWA")});
    for (db::Query* q : {&qryDLGUdzialyUzk, &qryUdzialyUzk})
        q->addLookupField(QStringLiteral("ZRODLO"), S, 40,
                          {&tblGlobalZrodlaPrzych, QStringLiteral("IDZRODLA"), QStringLiteral("ID"),
                           QStringLiteral("NAZWA")});
    tblGlobalZyskZrodelPrzych.addCalcField(QStringLiteral("CalcPrzychody"), db::FieldType::Float)
        .setDisplayFormat(QLatin1String(kLongAmountMask));
    tblGlobalZyskZrodelPrzych.addCalcField(QStringLiteral("CalcKoszty"), db::FieldType::Float)
        .setDisplayFormat(QLatin1String(kLongAmountMask));
    tblGlobalZyskZrodelPrzych.onCalcFields = tblGlobalZyskZrodelPrzychCalcFields;

    for (db::Table* t : {&tblGlobalRodzajeKursow, &tblGlobalDLGRodzajeKursow})
        t->fieldByName(QStringLiteral("AKT")).onGetText = tblGlobalRodzajeKursowAKTGetText;
    SetDisplayFormat(tblGlobalStawkiPod,
                     {QStringLiteral("DOLNYPROG"), QStringLiteral("GORNYPROG"), QStringLiteral("STAWKA"),
                      QStringLiteral("PLUS")},
                     QLatin1String(kAmountMask));

    DMG = this;
}

TDMG::~TDMG()
{
    for (db::Dataset* ds : DataSets())
        ds->close();
    ssnGlobal.close();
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

// ---- handlers -------------------------------------------------------------------------------

void TDMG::tblGlobalRodzajeKursowAKTGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.asString() == QLatin1String("T") ? QStringLiteral("T") : QString();
}

void TDMG::tblGlobalUdzialyMIES_STARTGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.isNull() ? QString() : MonthName(Sender.asInt());
}

void TDMG::tblGlobalUdzialowiecDEKLARACJAGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.asInt() != 0 ? QStringLiteral("PIT-5L") : QStringLiteral("PIT-5");
}

void TDMG::tblGlobalUdzialowiecCalcFields(db::Dataset& DataSet)
{
    if (DataSet.state() == db::Dataset::State::Insert) return;
    const QString first = DataSet.fieldByName(QStringLiteral("IMIEPIERWSZE")).asString();
    DataSet.fieldByName(QStringLiteral("CALCIMIONA"))
        .setAsString(first + QLatin1Char(' ') + DataSet.fieldByName(QStringLiteral("IMIEDRUGIE")).asString());
    DataSet.fieldByName(QStringLiteral("CALCNAZWA"))
        .setAsString(first + QLatin1Char(' ') + DataSet.fieldByName(QStringLiteral("NAZWISKO")).asString());
}

void TDMG::tblGlobalZyskZrodelPrzychCalcFields(db::Dataset& DataSet)
{
    double przychody = 0;
    double koszty = 0;
    for (int m = 0; m <= 11; ++m) {
        przychody += DataSet.fieldByName(QStringLiteral("M%1_PRZYCHOD").arg(m)).asDouble();
        koszty += DataSet.fieldByName(QStringLiteral("M%1_KOSZTY").arg(m)).asDouble();
    }
    DataSet.fieldByName(QStringLiteral("CalcPrzychody")).setAsDouble(przychody);
    DataSet.fieldByName(QStringLiteral("CalcKoszty")).setAsDouble(koszty);
}
