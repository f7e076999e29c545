// The data module of the global location: its session and database, and the
// shared datasets over the global tables (currencies, exchange rates, tax
// scales, shareholders, their income sources and shares, the PIT advances).
// Windows of every subsystem bind to these datasets by name; chooser dialogs use
// the DLG twins so that they move and filter without disturbing a list window.
// Also the small helpers the three data modules share to set up their datasets.
#pragma once

#include "app/DataSetUtils.h"
#include "app/TableCatalogue.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <QList>
#include <QString>

// A statement of a data module: the component that runs it and its SQLite text.
struct DMStatement
{
    QString component;
    QString sql;
};

// Settings of a data-module dataset that differ from the defaults.
enum DMSetting { dmFiltered = 1, dmCachedUpdates = 2, dmReadOnly = 4, dmRequestLive = 8 };

// A query of a data module: named and bound to its database and session by name.
void SetupDMQuery(db::Query& query, const QString& component, const QString& database, const QString& session,
                  const QString& sql, int settings = 0);

// The datasets of a data module in the order they are set up. Each set-up call
// names its dataset, binds it to the module's database and session by name and
// adds it to the list, so that the module's DataSets() cannot miss one.
class DataModuleSets
{
public:
    DataModuleSets(const QString& database, const QString& session, const db::Schema& schema);

    // A table with every field of the catalogue declared (so field settings survive
    // closing), ordered by the field list `order` (the catalogue's order of those
    // fields when there is one).
    void table(db::Table& table, const QString& component, const QString& tableName, const QString& order,
               int settings = 0);
    void query(db::Query& query, const QString& component, const QString& sql, int settings = 0);
    // A query whose fields are those of a catalogue table, declared before it opens.
    void query(db::Query& query, const QString& component, const QString& sql, const QString& layoutTable,
               int settings);
    // The editing copy of a table: its changes are written back to updateTable.
    void changeLog(db::ChangeLog& log, const QString& component, const QString& updateTable);
    // An in-memory table with the fields of a catalogue table.
    void memTable(db::MemTable& table, const QString& component, const QString& layoutTable);

    const QList<db::Dataset*>& list() const { return list_; }
    // The module's session, then its datasets.
    QList<DataModuleComponent> components(db::Session& session) const;
    // Closes every dataset, then the module's session.
    void closeAll(db::Session& session) const;

private:
    QString database_;
    QString session_;
    const db::Schema& schema_;
    QList<db::Dataset*> list_;
};

// Opens a module's location: the session on its private folder, then the
// database on the location's folder (made when Create), brought to the
// catalogue. Throws db::Error (db::InUse for a location being closed).
void OpenDMLocation(db::Session& Session, db::Database& Database, LocationKind Kind, const QString& Folder,
                    const QString& PrivateDir, bool Create = false);
// Sets the display format of the named fields that the dataset has.
void SetDisplayFormat(db::Dataset& dataset, const QStringList& fields, const QString& format);

class TDMG
{
public:
    TDMG();  // makes the global reference DMG point here
    ~TDMG(); // clears it
    TDMG(const TDMG&) = delete;
    TDMG& operator=(const TDMG&) = delete;

    // The module's statements, in one place.
    static const QList<DMStatement>& Statements();

    db::Session ssnGlobal;
    db::Database dbGlobal;

    db::Table tblGlobalWaluty;
    db::Table tblGlobalRodzajeKursow;
    db::Table tblGlobalTabelaKursow;
    db::Table tblGlobalDLGWaluty;
    db::Table tblGlobalDLGRodzajeKursow;
    db::Table tblUzkFir;
    db::Table tblUzkOpc;
    db::Table tblParams;
    db::Table tblGlobalDLGTabelaKursow;
    db::Table tblGlobalStawkiPod;
    db::Table tblGlobalZrodlaPrzych;
    db::Query tblGlobalUdzialy;
    db::Table tblGlobalZyskZrodelPrzych;
    db::Table tblGlobalUdzialowiec;
    db::Table tblGlobalDLGUdzialowiec;
    db::Table tblZrodlaUdz;
    db::Query qryPIT5;
    db::Query qryDLGUdzialyUzk;
    db::Query qryUdzialyUzk;
    db::Query qryPIT5L;
    db::Query qryUdzialowcyPIT5L;
    db::Query qryPIT5Check;

    // Every dataset, in creation order.
    QList<db::Dataset*> DataSets() const { return sets_.list(); }
    // The session and the datasets, for CloseDataModuleSets.
    QList<DataModuleComponent> Components();
    void Open(const QString& Folder, const QString& PrivateDir, bool Create = false);

    // ---- handlers -----------------------------------------------------------------
    static void tblGlobalRodzajeKursowAKTGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    static void tblGlobalUdzialyMIES_STARTGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    static void tblGlobalUdzialowiecDEKLARACJAGetText(const db::Field& Sender, QString& Text,
                                                      bool DisplayText);
    static void tblGlobalUdzialowiecCalcFields(db::Dataset& DataSet);
    static void tblGlobalZyskZrodelPrzychCalcFields(db::Dataset& DataSet);

private:
    // The handlers bound to the datasets, with their calculated fields and formats
    // (DMGServerAccounts.cpp: every global table serves the dictionaries).
    void bindAccounts();

    DataModuleSets sets_;
};

extern TDMG* DMG;
