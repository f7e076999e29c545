// The data module of the firm location: its session and database and the shared
// datasets over the firm tables (the firm's fiscal years, its parameters and the
// interest tables with their rates, each with a chooser twin).
#pragma once

#include "app/DMGServer.h"

class TDMF
{
public:
    TDMF();  // makes the global reference DMF point here
    ~TDMF(); // DMFDestroy: clears it
    TDMF(const TDMF&) = delete;
    TDMF& operator=(const TDMF&) = delete;

    // The module's statements (none: it reads whole tables).
    static const QList<DMStatement>& Statements();

    db::Session ssnFirm;
    db::Database dbFirm;

    db::Table tblRokFirm;
    db::Table tblParams;
    db::Table tblOdsetkiTab;
    db::Table tblOdsetkiTabPoz;
    db::Table tblOdsetkiTabDLG;
    db::Table tblOdsetkiTabPozDLG;

    // Every dataset, in creation order.
    QList<db::Dataset*> DataSets() const { return sets_.list(); }
    QList<DataModuleComponent> Components(); // the session and the datasets
    void Open(const QString& Folder, const QString& PrivateDir, bool Create = false);

private:
    DataModuleSets sets_;
};

extern TDMF* DMF;
