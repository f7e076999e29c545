// The data module of the fiscal-year location of the current firm: its session
// and database, the shared datasets over the year tables that the shell itself
// or several subsystems use (dictionaries with their chooser twins, the chart of
// accounts, the documents' browse table, settlements, declarations), and the
// cache of the settled amounts of the settlement items. The datasets that one
// subsystem alone uses live in that subsystem's module (app/YearModules.h), made,
// listed and closed with this one.
#pragma once

#include "app/DMGServer.h"
#include "app/MaskShow.h"
#include "app/YearModules.h"

#include <QDate>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One settlement item of the settled-amount cache.
struct TRozliczenieCache
{
    int32_t Id = 0;
    double Kwota = 0;    // settled amount
    double KwotaWal = 0; // settled amount in currency
};

// The chart-of-accounts filter of a list window or of the chooser.
struct TFltPlanKont
{
    bool Wybor = false;     // the chooser's filter
    bool Aktywny = false;   // off: every account passes
    bool BezZakresu = true; // no number range
    QString NumerOd;        // range, compared as strings
    QString NumerDo;
    QString Maska;           // file mask over NUMER
    bool FiltrGrupy = false; // only the accounts marked in the group selection
    int32_t RodzajKart = 0;  // dictionary kind and item; both non-zero to filter
    int32_t PozycjaKart = 0;
    QChar MaskaRodzaj = QLatin1Char('*');
    QChar MaskaTyp = QLatin1Char('*');
    QString Waluta;
    QChar MaskaZablokowane = QLatin1Char('*');
    QChar MaskaVat = QLatin1Char('*');
    bool TylkoGlowne = false; // top-level accounts only
};

class TDM
{
public:
    TDM();  // makes the global reference DM point here
    ~TDM(); // clears it
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The module's statements, in one place.
    static const QList<DMStatement>& Statements();

    db::Session ssnFirmRok;
    db::Database dbFirmRok;

    // ---- datasets ------------------------------------------------------------------
    db::Table tblFirmRokSymbole, tblFirmRokPlanKont, tblFirmRokDLGSymbole;
    db::Table tblParams, tblFirmRokRozr, tblFirmRokDLGRozr;
    db::Table tblDokZajete, tblFirmRokDLGGrupyKont, tblFirmRokDLGRozrPoz;
    db::Table tblFirmRokDLGPlanKont;
    db::Table tblDokumenty, tblFirmNumery;
    db::Query qryImportZapis;
    db::Query qryImportRozr, qryImportDok, qryCIT2;
    db::Table tblCIT2;
    db::Query qryImportVAT, qryImportVATPoz;
    db::Query qryKonto;

    // Every dataset, in creation order: the module's own, then those of the
    // subsystems' modules (app/YearModules.h).
    QList<db::Dataset*> DataSets() const;
    QList<DataModuleComponent> Components(); // the session and the datasets
    // Every connection runs dbFirmRokAfterConnect.
    void Open(const QString& Folder, const QString& PrivateDir, bool Create = false);

    // ---- other components ------------------------------------------------------------
    // The record selections of the list windows (bst…) and the shared error window
    // are window components: TDMWindows (app/windows/DMWindows.h) keeps them.
    TMaskShow mswNumer; // "NNNN": the parameter "Numer", sign 'N'

    // What the filters ask of those selections, by id: the accounts marked in the
    // group selection of the chart's filter (the list's, the chooser's) and the
    // settlement items the document editor shows. Empty: nothing marked.
    std::function<bool(int id)> inAccountGroup, inAccountGroupDlg, settlementShown;

    // ---- in-memory state -------------------------------------------------------------
    QVector<TRozliczenieCache> aRozliczenia; // sorted by Id
    bool bRozliczeniaCache = false;          // built
    TFltPlanKont fltPlanKont;
    TFltPlanKont fltDLGPlanKont;
    int32_t iDLGPlanKontId = 0; // the chooser's last account

    // ---- interface ---------------------------------------------------------------------
    // Brings one counter row of the year's id counters up to date; a failure is
    // shown in an error box naming the counter.
    void SyncIdCounter(int kind, int tableNumber);
    void dbFirmRokAfterConnect();
    // Settled amounts of the settlement items booked up to Date. Throws db::Error.
    void BuildRozliczeniaCache(const QDate& Date);
    int FindRozliczenie(int32_t Id) const; // index or -1

    // ---- handlers ----------------------------------------------------------------------
    static void tblFirmRokPlanKontAfterInsert(db::Dataset& DataSet);
    void tblFirmRokPlanKontFilterRecord(db::Dataset& DataSet, bool& Accept);
    static void tblFirmRokPlanKontZABLOKOWANEGetText(const db::Field& Sender, QString& Text,
                                                     bool DisplayText);
    static void tblFirmRokPlanKontVATGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    static void tblFirmRokPlanKontRODZAJGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    static void tblFirmRokPlanKontTYPGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    void tblFirmRokDLGPlanKontAfterOpen(db::Dataset& DataSet);
    void tblFirmRokDLGPlanKontBeforeClose(db::Dataset& DataSet);
    static void tblFirmRokRozrDATAPLATNOSCIGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    static void tblFirmRokDLGRozrCalcFields(db::Dataset& DataSet);
    static void tblCIT2Miesiac_IDGetText(const db::Field& Sender, QString& Text, bool DisplayText);

    // Whether an account row passes a chart-of-accounts filter (the group selection
    // consulted by account id when the filter asks for it).
    static bool PlanKontAccepts(const TFltPlanKont& filter, const std::function<bool(int id)>& inGroup,
                                db::Dataset& dataSet);

private:
    // The handlers bound to the datasets, with their calculated fields and
    // formats, one per subsystem whose tables they serve.
    void bindAccounts();
    void bindSettlements();
    void bindDeclarations();

    DataModuleSets sets_;
    std::vector<std::unique_ptr<TYearModule>> modules_; // in registration order
};

extern TDM* DM;
