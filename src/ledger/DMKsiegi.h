// The ledger's part of the year data module: the journal of postings and the
// tables of the financial statements' definitions (balance sheet, profit and loss
// account, F-01). Made, listed and closed with TDM (app/YearModules.h), on the
// same database and session.
#pragma once

#include "app/DMGServer.h"
#include "app/YearModules.h"

class TDMKsiegi : public TYearModule
{
public:
    explicit TDMKsiegi(TDM& dm); // makes the global reference DMKsiegi point here
    ~TDMKsiegi() override;       // clears it
    TDMKsiegi(const TDMKsiegi&) = delete;
    TDMKsiegi& operator=(const TDMKsiegi&) = delete;

    // The module's statements, in one place.
    static const QList<DMStatement>& Statements();

    db::Table tblfirmRokBilans, tblFirmRokBilansPoz, tblFirmRokRW, tblFirmRokRWPoz;
    db::Query qryDziennik;
    db::Table tblF01Def;

    QList<db::Dataset*> DataSets() const override { return sets_.list(); }

    // ---- handlers ----------------------------------------------------------------------
    static void tblfirmRokBilansAfterOpen(db::Dataset& DataSet);

private:
    void bind();

    DataModuleSets sets_;
};

extern TDMKsiegi* DMKsiegi;
