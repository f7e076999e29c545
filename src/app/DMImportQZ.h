// A data module over another fiscal year of the firm: a session and a database
// of its own, so that the earlier year's tables can be read beside the open
// year (carried-over balances and settlements, the VAT registers that reach over
// the year's border) without touching the year data module. Callers give it a
// session name of their own so that several such modules live side by side.
#pragma once

#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace db {
class Database;
class Dataset;
class Session;
} // namespace db

// A fiscal year of the firm as F00006QZ lists it.
struct TImportRok
{
    int Id = 0;
    QString Rok; // a plain year number (NormalizedRok), never anything else
    QDateTime PoczRoku;
    QDateTime KoniecRoku;
};

class TDMImportQZ
{
public:
    TDMImportQZ();
    ~TDMImportQZ();
    TDMImportQZ(const TDMImportQZ&) = delete;
    TDMImportQZ& operator=(const TDMImportQZ&) = delete;

    // The module's statements, in one place.
    static const QList<std::pair<QString, QString>>& Statements();

    db::Session& ssnImportQZ() { return *session_; }
    db::Database& dbImportQZ() { return *database_; }

    db::Table tblDok;     // R00006QZ
    db::Table tblRozrach; // R00020QZ
    db::Query qryKonto;   // one account by :NUMER
    db::Table tblParams;  // R00017QZ
    db::Table tblKonta;   // R00013QZ by ID
    db::Table tblBO;      // R00004QZ
    db::Table tblRW;      // R00022QZ
    db::Query qryRejestry; // entries of kind :TYP from :DATA with their documents and register names
    db::Query qryVatPoz;   // rate rows of entry :IDVATREJ with their rate's name, value and position
    db::Query qryNazwyRej;
    db::Query qryInneStawki;

    QList<db::Dataset*> DataSets() const;

    // Closes the session and the database and moves both, with every dataset
    // (closed), to the session Name.
    void SetSessionName(const QString& Name);
    QString SessionName() const;

    // Opens the location in Folder on the session's private folder PrivateDir,
    // brought to the catalogue. Throws db::Error; nothing is made when missing.
    void Open(const QString& Folder, const QString& PrivateDir);
    // Opens the year Rok of the firm folder; false, with nothing opened, when
    // Rok is not a plain year number (it becomes a part of the path).
    bool OpenRok(const QString& FirmFolder, const QString& Rok, const QString& PrivateDir);
    // Closes the datasets, the database and the session.
    void Close();
    bool IsOpen() const;

    // FirmFolder + "/" + Rok, or empty when Rok is not a plain year number.
    static QString RokFolderOf(const QString& FirmFolder, const QString& Rok);
    // The fiscal year that ended last before Before, from F00006QZ of the firm's
    // location. False when there is none; `refused` tells that there is one but
    // its ROK is no plain year number (its folder is then never built).
    static bool PreviousRok(db::Database& FirmDb, const QDateTime& Before, TImportRok& Rok,
                            bool* Refused = nullptr);

private:
    void makeConnection(const QString& sessionName);

    std::unique_ptr<db::Session> session_;
    std::unique_ptr<db::Database> database_;
};
