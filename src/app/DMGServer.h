// The data module of the global location: its session and database, and the
// shared datasets over the global tables (currencies, exchange rates, tax
// scales, shareholders, their income sources and shares, the PIT advances).
// Windows of every subsystem bind to these datasets by name; chooser dialogs use
// the DLG twins so that they move and filter without disturbing a list window.
// Also the small helpers the three data modules share to set up their datasets.
#pragma once

#include "app/DataSetUtils.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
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

// A table of a data module: named, bound to its database and session by name,
// with every field of the catalogue declared (so field settings survive
// closing), ordered by the field list `order` (the catalogue's order of those
// fields when there is one).
void SetupDMTable(db::Table& table, const QString& component, const QString& database, const QString& session,
                  const db::Schema& schema, const QString& tableName, const QString& order, int settings = 0);
void SetupDMQuery(db::Query& query, const QString& component, const QString& database, const QString& session,
                  const QString& sql, int settings = 0);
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
    QList<db::Dataset*> DataSets();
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
};

extern TDMG* DMG;
