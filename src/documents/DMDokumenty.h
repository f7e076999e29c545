// The documents' part of the year data module: the datasets over documents,
// postings, VAT entries and the opening balance, the editing copies of the
// document editor, and the in-memory caches that let a document be checked
// without asking the chart of accounts again (the postings of the document being
// edited with the kinds of their accounts) and that the opening-balance view
// shows. Made, listed and closed with TDM (app/YearModules.h), on the same
// database and session.
#pragma once

#include "app/DBSync.h"
#include "app/DMGServer.h"
#include "app/YearModules.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/MemTable.h"

#include <QDate>
#include <QVector>
#include <cstdint>

// One posting of the document being edited, with the kinds of its two accounts.
struct TZapisCache
{
    int32_t Id = 0;
    QString KontoWn;
    QString KontoMa;
    double Kwota = 0;
    double KwotaWal = 0;
    int32_t IdRozr = 0;
    QString RodzajWn; // RODZAJ and VAT of the Wn account ("" for an empty side)
    QString VatWn;
    QString RodzajMa;
    QString VatMa;
};

// The posting as it was before an edit.
struct TZapisPrzed
{
    QString KontoWn;
    QString KontoMa;
    double Kwota = 0;
    double KwotaWal = 0;
};

// Opening balances of one account, indexed by the account's id.
struct TBilansOtwCache
{
    double SaldoWn = 0;
    double SaldoMa = 0;
    double SaldoWalWn = 0;
    double SaldoWalMa = 0;
    bool Jest = false;
};

class TDMDok : public TYearModule
{
public:
    explicit TDMDok(TDM& dm); // makes the global reference DMDok point here
    ~TDMDok() override;       // clears it
    TDMDok(const TDMDok&) = delete;
    TDMDok& operator=(const TDMDok&) = delete;

    // The module's statements, in one place.
    static const QList<DMStatement>& Statements();

    // ---- datasets ------------------------------------------------------------------
    db::Table tblFirmRokVatRej, tblStawkiVat, tblStawkiVatDLG;
    db::Query qryZapis, qryRozrPoz, qryVAT, qryVATPoz;
    db::Table tblBilansOtw, tblVatRejPoz, tblKontaBO, tblBO;
    db::Query qryZapisy, qryRozrach;
    db::MemTable mdRozrach;
    db::Query qryDok, qryUpdateDok;
    db::ChangeLog awcZapis, awcDok, awcRozrPoz, awcRozrach, awcVAT, awcVATPoz;
    db::MemTable mdVAT;
    db::Query qryFirmRokOpisy, qryFirmRokOpisyDLG, qryFirmRokOpisyDel;

    QList<db::Dataset*> DataSets() const override { return sets_.list(); }

    // ---- other components ------------------------------------------------------------
    TDBSync dbsRozrach; // qryRozrach → a destination set at run time
    TDBSync dbsVAT;     // qryVAT → mdVAT

    // ---- in-memory state -------------------------------------------------------------
    QVector<TZapisCache> aZapisy;
    TZapisPrzed ZapisPrzed;
    QVector<TBilansOtwCache> aBilansOtw; // indexed by account id

    // ---- interface ---------------------------------------------------------------------
    int FindPostingInCache(int32_t Id) const; // index or -1
    void StorePostingInCache(db::Dataset& DataSet, int Index);
    // The kind text of a VAT entry (side "Z"/"S", kind, VAT date); empty when none applies.
    static QString RodzajZakupuText(const QString& Typ, int Rodzaj, const QDate& DataVat);

    // ---- handlers ----------------------------------------------------------------------
    void qryZapisAfterOpen(db::Dataset& DataSet);
    static void qryVATCalcRodzZakGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    void tblKontaBOBeforeClose(db::Dataset& DataSet);
    void tblKontaBOCalcFields(db::Dataset& DataSet);
    void mdRozrachCalcFields(db::Dataset& DataSet);
    void mdRozrachFilterRecord(db::Dataset& DataSet, bool& Accept);
    static void qryDokNUMERLICZBAGetText(const db::Field& Sender, QString& Text, bool DisplayText);
    void qryZapisAfterInsert(db::Dataset& DataSet);
    void qryZapisBeforeEdit(db::Dataset& DataSet);
    static void awcZapisBeforePost(db::Dataset& DataSet);
    void qryZapisAfterPost(db::Dataset& DataSet);
    void qryZapisBeforeDelete(db::Dataset& DataSet);

private:
    void bind();

    TDM& dm_; // the chart's query, the register names and the shown settlement items
    DataModuleSets sets_;
};

extern TDMDok* DMDok;
