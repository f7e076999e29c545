// The accounts' part of the year data module: the dictionaries (contractors,
// employees with their data-protection entries, fixed assets, tax offices, bank
// accounts, user-defined dictionaries, VAT register subjects) with their chooser
// twins, the account groups' members, the posting patterns and the tags. Made,
// listed and closed with TDM (app/YearModules.h), on the same database and
// session. The chart of accounts, the journal symbols, the account groups'
// chooser and their filters stay in TDM: the shell's own windows use them.
#pragma once

#include "app/DMGServer.h"
#include "app/YearModules.h"

#include <cstdint>

class TDMKonta : public TYearModule
{
public:
    explicit TDMKonta(TDM& dm); // makes the global reference DMKonta point here
    ~TDMKonta() override;       // clears it
    TDMKonta(const TDMKonta&) = delete;
    TDMKonta& operator=(const TDMKonta&) = delete;

    // The module's statements, in one place.
    static const QList<DMStatement>& Statements();

    // ---- datasets ------------------------------------------------------------------
    db::Table tblFirmRokKontrah, tblFirmRokBank, tblFirmRokPracownik, tblFirmRokSrodkiTrwale, tblFirmRokUrzad;
    db::Table tblFirmRokInneKart, tblFirmRokInneKartPoz, tblFirmRokPrzedmiot;
    db::Table tblFirmRokGrupyKont, tblFirmRokGrupyKontPoz;
    db::Table tblFirmRokDLGBank, tblFirmRokDLGUrzad, tblFirmRokDLGInneKart, tblFirmRokDLGInneKartPoz;
    db::Table tblFirmRokDLGPracownik, tblFirmRokDLGKontrah, tblFirmRokDLGSrodkiTrwale, tblDLGFirmRokPrzedmiot;
    db::Table tblFirmRokDLGGrupyKontPoz;
    db::Query qryPozKart;
    db::Table tblWzorceKS, tblWzorceKSPoz, tblDLGWzorceKS, tblDLGWzorceKSPoz;
    db::Table tblGrupyZnacznikow, tblZnaczniki, tblDLGZnaczniki, tblDLGGrupyZnacznikow;
    db::Table tblFirmRokOchronaDanych;

    QList<db::Dataset*> DataSets() const override { return sets_.list(); }

    // ---- in-memory state -------------------------------------------------------------
    int32_t iOchronaDanychPracownik = -1; // -1: the current employee

    // ---- interface ---------------------------------------------------------------------
    void SetOchronaDanychPracownik(int32_t Id);

    // ---- handlers ----------------------------------------------------------------------
    static void tblFirmRokKontrahCalcFields(db::Dataset& DataSet);
    static void tblFirmRokKontrahUpdateError(db::Dataset& DataSet, const db::Error& E,
                                             db::Dataset::UpdateKind UpdateKind,
                                             db::Dataset::UpdateAction& UpdateAction);
    static void tblFirmRokPracownikAfterOpen(db::Dataset& DataSet);
    static void tblFirmRokPracownikCalcFields(db::Dataset& DataSet);
    static void tblFirmRokPrzedmiotCalcFields(db::Dataset& DataSet);
    void tblFirmRokOchronaDanychFilterRecord(db::Dataset& DataSet, bool& Accept);

private:
    void bind();

    DataModuleSets sets_;
};

extern TDMKonta* DMKonta;
