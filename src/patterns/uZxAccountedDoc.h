// TZxAccountedDoc: the result of posting source documents through a pattern
// set, served as IZxAccountedDoc under INT_ZX_ACCOUNTED_DOC (a new object per
// request). It owns the accounted-document datasets (TZxAccountedDocDm), its
// own source object (IZxAccountData) and its own report collector, and runs
// the posting run (MakeAccounting, uZxPostingRun.cpp) that turns the source
// documents of one kind into document rows with their postings, VAT register
// entries, settlements, tax-book and lump-sum rows.
//
// Each source document is posted all or nothing: a document whose posting
// fails midway (a dataset error, a failing source call) or that is rejected
// leaves no rows in any dataset.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountedDocDm.h"
#include "plugins/ZxAggregObject.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TZxAccountedDoc : public TZxAggregObject, public IZxAccountedDoc
{
public:
    // A posting of the pattern block being processed.
    struct rDekret
    {
        int ID = 0;
        QString KONTO_WN, KONTO_MA;
        double KWOTA_PLN = 0, KWOTA_WAL = 0;
        QString KOD_WAL;
        QString OPIS_OPERACJI;
        int ID_ROZR = 0;
        QString STRONA_ROZR;
        int TYP_WEW = 0;
    };
    // A settlement of the current document.
    struct rRozrach
    {
        int ID = 0;
        int ID_WEW = -1;
        int Index = -1; // an equal settlement already in the array; -1 for a new one
        int ID_KONTAKTU = 0;
        QString TYP_ROZR;
        int DATA_OPER = 0, DATA_PLAT = 0; // day numbers
        double KWOTA_PLN = 0, KWOTA_WAL = 0;
        QString KOD_WAL;
        QString OPIS;
    };
    struct rKsiega
    {
        int KOLUMNA = 0;
        double KWOTA = 0, KWOTA_WAL = 0, KWOTA_DODATKOWA = 0;
        QString OPIS, UWAGI;
        int ID_ROZR = 0;
        int TYP_WEW = 0;
    };
    struct rRyczalt
    {
        double STAWKA = 0, KWOTA = 0, KWOTA_WAL = 0;
        QString OPIS, UWAGI;
        int ID_ROZR = 0;
    };
    struct rRozliczenie
    {
        double KWOTA = 0, KWOTA_WAL = 0, KWOTA_ORG = 0, KWOTA_ORG_WAL = 0;
        QDate DATA_OPER, DATA_PLAT;
    };
    struct rKontrahent
    {
        bool IsFirst = false;
        QString NAZWA_SKROC, NAZWA_PELNA;
        int TYP_KONTAKTU = 0;
        QString NIP, KOD_POCZTOWY, KOD_KRAJU, MIEJSCOWOSC, ULICA, NR_DOMU, NR_MIESZKANIA;
    };

    TZxAccountedDoc();
    ~TZxAccountedDoc() override;

    void SetUserFlag1(bool value) override { userFlag1_ = value; }
    bool GetUserFlag1() override { return userFlag1_; }
    void SetUserFlag2(bool value) override { userFlag2_ = value; }
    bool GetUserFlag2() override { return userFlag2_; }
    db::Dataset* GetAccounts() override { return ds(TZxAccountedDocDm::Accounts); }
    db::Dataset* GetKsiega() override { return ds(TZxAccountedDocDm::KsiegaPodat); }
    db::Dataset* GetRyczalt() override { return ds(TZxAccountedDocDm::Ryczalt); }
    void CloseDataSets() override;
    // Ids of new rows drawn in memory until switched off or saved (TZxXmlDataModule::setDeferredIds).
    void DeferIds(bool on);
    void GetAccountData(ZxPtr<IZxAccountData>& data) override { data = data_; }
    db::Dataset* GetContacts() override { return ds(TZxAccountedDocDm::Contact); }
    void DisableControls() override;
    bool MakeAccounting(uint8_t docKind) override;
    db::Dataset* GetDocuments() override { return ds(TZxAccountedDocDm::Document); }
    void EnableControls() override;
    db::Dataset* GetHeader() override { return ds(TZxAccountedDocDm::Header); }
    bool IsReady() override { return ready_; }
    uint8_t LoadFromFile(const QString& fileName, bool showErrors) override;
    void OpenDataSets() override;
    void SetPattern(IZxAccountPattern* pattern) override;
    bool DeleteDocument() override;
    int SaveToFile(const QString& fileName) override;
    db::Dataset* GetSettlements() override { return ds(TZxAccountedDocDm::Settlements); }
    db::Dataset* GetPayments() override { return ds(TZxAccountedDocDm::Payments); }
    void ClearPattern() override;
    db::Dataset* GetVatRegister() override { return ds(TZxAccountedDocDm::VatRegister); }
    db::Dataset* GetVatRegisterPos() override { return ds(TZxAccountedDocDm::VatRegisterPos); }
    int GetFileVersion() override;
    void GetOnShowReport(TZxShowReportHandler& handler) override { handler = onShowReport_; }
    void SetOnShowReport(TZxShowReportHandler handler) override { onShowReport_ = std::move(handler); }
    void GetReport(ZxPtr<IZxAccountReport>& report) override { report = report_; }
    void ShowReport() override;
    void AddSelected(int number) override;
    void RemoveSelected(int number) override;
    bool IsSelected(int number) override { return selected_.count(number) != 0; }
    void ClearSelected() override;
    int GetSelectedCount() override { return int(selected_.size()); }
    int GetSelected(int index) override;
    db::Dataset* GetProcedury() override { return ds(TZxAccountedDocDm::Procedury); }
    db::Dataset* GetGTU() override { return ds(TZxAccountedDocDm::GTU); }

    TZxAccountedDocDm* dataModule() const { return dm_.get(); }

    // The work arrays reach their datasets (postings, settlements with their
    // payments, tax-book and lump-sum rows) and are emptied.
    void FlushPostings();
    void FlushSettlements();
    void FlushKsiega();
    void FlushRyczalt();
    std::vector<rDekret> Postings;
    std::vector<rRozrach> Settlements;
    std::vector<rKsiega> KsiegaRows;
    std::vector<rRyczalt> RyczaltRows;

    // The contractor cache over vdstContact; nullptr for an unknown ID.
    const rKontrahent* FindContact(int id);

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    // One position of a pattern (posting, tax-book, lump-sum or VAT row), read
    // once per run from the pattern set.
    struct Position
    {
        QString USE_TAGS;
        int USE_TAGS_PARAM = 0;
        int USE_FOR_CONTACT_TYPE = 0;
        int USE_WITH_AMOUNT = 2;
        int ZAKRES = 0;
        int AMOUNT_TYPE = 0;
        QString AMOUNT_NAME;
        bool CHANGE_SIGN = false;
        int GENERATE_SETTLEMENT = 0;
        int SETTLE_OPERATION_DATE = 0, SETTLE_PAYMENT_DATE = 0;
        int POS_TYPE = 0;
        QString POS_CODE;
        // postings
        QString ACCOUNT_WN, ACCOUNT_MA, OPERATION_DESC;
        int CURRENCY_SOURCE = 0;
        bool DEKRET_WAL = false, ROZBIJ_POZYCJE = false;
        std::optional<int> VAT_DATE_CONDITION;
        // tax book and lump sum
        int NR_KOLUMNY = 0, KWOTA_DODATKOWA_TYP = 0, SETTLE_AMOUNT_TYPE = 0;
        QString OPIS, UWAGI;
        bool STAWKA_AUTO = false;
        double STAWKA = 0;
        // VAT rows
        QString VAT_REGISTER_TYPE, VAT_REGISTER;
        std::optional<int> VAT_DATE_SOURCE, DATA_SPRZEDAZY, DATA_OTRZYMANIA_FAKTURY;
        QVariant TYP_DOWODU, SPRZEDAZ_BRUTTO_MARZA, ZAKUP_BRUTTO_MARZA;
        QString LISTA_PROCEDUR, LISTA_GTU;
        int FOR_AMOUNT = 2;
    };
    struct PatternRow
    {
        QString DAYBOOK_SYMBOL;
        int ACCOUNT_DATE_SOURCE = 0, OPERATION_DATE_SOURCE = 0;
        bool MISS_INVOICE_FIS = false, MISS_AGGREGATED_FIS = false;
        bool SCALAJ_DEKRETY_ROZNIC = false, KSIEG_ROZNIC = false, JOIN_SETTLE_FOR_CONTACT = false;
        std::vector<Position> positions[7]; // by pattern dataset: 3, 4, 5, 6
    };
    // Values of the current document kept while it is posted.
    struct DocState
    {
        QVariantList reportValues; // date, number, type
        int accountDate = 0;       // DATA_KS as a day number
        db::Dataset::Bookmark row; // its vdstDocument row
    };

    db::Dataset* ds(int index) const;
    TZxVirtualDataset& set(int index) const { return dm_->dataset(index); }

    void CopyContacts();
    void RebuildContactCache();
    void BuildPatternIndex();
    void BuildPaymentIndex();

    // ---- the posting run (uZxPostingRun.cpp) ----
    void PostDocument();
    const PatternRow* LocatePattern(int docType, const QString& code);
    const PatternRow& PatternAt(int recNo);
    void AddDocumentHeader(const PatternRow& pattern);
    int AddVatRegister(const PatternRow& pattern);
    void AddVatPos(const Position& pos, int rate, double value, double gross, double vat, double net);
    void ProcessPositions(const PatternRow& pattern, int kind, bool& rejected);
    bool MatchTags(int condition, const QString& listText) const;
    bool MatchContactType(int condition, bool documentLevel);
    bool MatchAmountSign(const Position& pos, bool documentLevel);
    bool MatchPositionType(int posType, const QString& posCode);
    int AddPosting(const PatternRow& pattern, const Position& pos, int level);
    int AddKsiegaRow(const PatternRow& pattern, const Position& pos, int level);
    int AddRyczaltRow(const PatternRow& pattern, const Position& pos);
    QString ExpandAccount(const QString& templ, int& code);
    QString ExpandDescription(const Position& pos, const QString& templ, int level);
    rRozrach FindSettlement(int generate, int operationDateSource, int paymentDateSource, double amountPln,
                            double amountCur, const QString& currency);
    void AddSettlement(const rRozrach& s);
    void MergeDifferencePostings();
    void MergeDifferenceKsiega();
    void ReportDocumentError(int code);
    // Detail datasets read again under their master's current row (the links
    // are silent while the controls are disabled).
    void FollowMaster(int master);
    // Takes every row of the current document out again after a failure.
    void DropFailedDocument(bool headerPosted);

    std::unique_ptr<TZxAccountedDocDm> dm_;
    bool ready_ = false;
    ZxPtr<IZxAccountReport> report_;
    ZxPtr<IZxAccountData> data_;
    ZxPtr<IZxAccountPattern> pattern_;
    TZxShowReportHandler onShowReport_;
    bool userFlag1_ = false, userFlag2_ = false;

    int DocumentNumber = 0;
    int ErrorNumber = 0;
    int NoteNumber = 0;
    int NextSettlementID = 1;
    int FirstVatDate = 0; // day number, 0 when none
    QStringList Tags;

    std::map<int, rKontrahent> contactCache_;
    int contactRows_ = -1; // vdstContact rows the cache was built from
    std::set<int> patternKinds_;
    std::map<std::pair<int, QString>, int> patternIndex_; // (DOC_TYPE, code) -> record number
    std::map<int, int> paymentIndex_;                     // source settlement ID -> slot
    std::vector<std::vector<rRozliczenie>> payments_;
    std::set<int> selected_;
    // selected_ in ascending order for GetSelected; rebuilt after a change.
    std::vector<int> selectedOrder_;
    bool selectedDirty_ = false;

    // Pattern rows read during the current run, by record number.
    std::map<int, PatternRow> patternRows_;
    DocState doc_;
};

// The maker registered for INT_ZX_ACCOUNTED_DOC.
ZxPtr<IUnknown> NewAccountedDoc();
