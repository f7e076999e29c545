// TZxAccountData: the source-document cursor of the posting engine, served as
// IZxAccountData under INT_ZX_ACCOUNT_DATA (a new object per request). It walks
// the documents of one data kind that the export and import engine has read,
// answers for the current document its type, numbers, dates, amounts, tags,
// items or payments and VAT-rate rows in the pattern vocabulary, prepares the
// figures the exchange files do not hold directly, and resolves the tokens of
// account masks from its dictionaries. It never asks anybody: what cannot be
// resolved is a code and, with a report attached, an entry in it.
#pragma once

#include "patterns/uZxAccountDataKinds.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "plugins/ZxAggregObject.h"

#include <QStringList>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace db {
class Field;
}

class TZxAccountData : public TZxAggregObject, public IZxAccountData
{
public:
    TZxAccountData();
    ~TZxAccountData() override;

    db::Dataset* GetContactsDataSet() override;
    db::Dataset* GetSettlementsDataSet() override;
    db::Dataset* GetAllocationsDataSet() override;
    void GetContactToken(const QString& token, int& code, QString& text) override;
    int GetDocumentCount() override;
    QDateTime GetDate(int dateSource) override;
    int GetDocumentId() override;
    bool Eof() override;
    void First() override;
    int GetContactId() override;
    void GetContactShortName(QString& text) override;
    void Next() override;
    void GetDocumentNumber(QString& text) override;
    void GetSourceNumber(QString& text) override;
    void GetDocumentCode(QString& text) override;
    void GetCurrency(QString& text) override;
    uint8_t GetDocType() override;
    bool IsFiscalized() override;
    bool IsInDailyReport() override;
    double GetAmount(int amountType) override;
    void GetTags(bool documentOnly, QString& text) override;
    QDateTime GetModificationDate() override;
    uint8_t GetSourceKind() override { return kind_; }
    void GetItemCurrency(QString& text) override;
    double GetLumpSumRate() override;
    int GetItemCount() override;
    bool ItemEof() override;
    void FirstItem() override;
    int GetItemContactId() override;
    void GetItemContactShortName(QString& text) override;
    int GetAgentId() override;
    int FindSettlementId(int contactId, const QString& currency) override;
    int GetPaymentWayId() override;
    int GetPaymentMethodId() override;
    double GetItemAmount(bool inPln, int amountType, const QString& amountName) override;
    void GetItemDescription(QString& text) override;
    uint8_t GetItemDocType() override;
    void GetItemCode(QString& text) override;
    void NextItem() override;
    void GetToken(const QString& token, int& code, QString& text) override;
    void GetArticleText(const QString& token, QString& text) override;
    void LoadDictionaries() override;
    bool SelectSource(uint8_t kind) override;
    void ClearDictionaries() override;
    int GetVatRateCount() override { return int(vatRows_.size()); }
    bool VatRateEof() override { return vatEof_; }
    bool FirstVatRate() override;
    int GetVatRateId() override;
    double GetVatRateAmount(uint8_t kind) override;
    int NextVatRate() override;
    double GetVatRateValue() override;
    void SetReport(IZxAccountReport* report) override { report_ = report; }
    void SetLevel(uint8_t level) override { level_ = level; }
    uint8_t GetLevel() override { return level_; }
    void SetPostDifferences(bool value) override { postDifferences_ = value; }
    bool GetPostDifferences() override { return postDifferences_; }
    void GetTagToken(const QString& tag, int& code, QString& text) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    // ---- dictionaries (uZxAccountDataTokens.cpp) ----
    struct ContactGroup
    {
        QString name;
        int parent = 0;
        std::array<QString, 4> analytic; // by role: agent, supplier, customer, employee
        std::array<QString, 4> account;  // cached full account by role
    };
    struct Contact
    {
        QString shortName;
        int group = 0;
        int type = 0;
        std::array<bool, 4> role{};
        std::array<QString, 4> account;
    };
    struct Department
    {
        int parent = 0;
        QString account;
    };
    struct GoodsGroup
    {
        QString name;
        int parent = 0;
        QString analytic;
        QString account;
    };
    struct Goods
    {
        int group = 0;
        QString analytic, name, index, unit;
    };
    struct Tag
    {
        QString description, analytic;
    };
    struct Place // places of use and accounting kinds
    {
        QString name;
        int parent = 0;
        QString analytic;
        QString account;
    };
    struct PaymentKind
    {
        QString name, analytic;
    };

    ZxPtr<IZxExportImportData> engineData(int kind);
    void loadContactGroups();
    void loadContacts();
    void loadDepartments();
    void loadGoodsGroups();
    void loadGoods();
    void loadTags();
    void loadPlaces(int kind, std::map<int, Place>& places);
    void loadPaymentKinds(int kind, std::map<int, PaymentKind>& dict);
    void addError(uint8_t group, const QVariant& key, int code, const QVariantList& values);
    QString contactGroupAccount(int groupId, int role, const QString& token, int& code);
    QString goodsGroupAccount(int groupId, int& code);
    // climbed: the ids below this one on the chain, so that a parent loop ends the climb.
    QString placeAccount(std::map<int, Place>& dict, int id, bool asked, bool placesOfUse, int& code,
                         std::set<int>* climbed = nullptr);
    int articleId();
    const Goods* findGoods(int articleId) const;
    void articleAccount(int& code, QString& text);
    void articleGroupAccount(int& code, QString& text);
    void paymentKindToken(const std::map<int, PaymentKind>& dict, int id, int missingCode, uint8_t group,
                          int& code, QString& text);
    void headerToken(const QString& field, int emptyCode, uint8_t group, const QString& keyField,
                     const QStringList& valueFields, int& code, QString& text);

    // ---- item amounts, VAT-rate rows and preparations (uZxAccountDataAmounts.cpp) ----
    struct VatRow
    {
        int id = 0;
        double rate = 0, net = 0, vat = 0, gross = 0;
    };
    using Share = std::array<double, 3>; // net, VAT, gross

    double readItemAmount(bool inPln, int amountType, const QString& amountName);
    double fixedAssetAmount(int amountType);
    bool documentInPln();
    void BuildVatRates();
    void ApportionAdvance();
    std::vector<Share> apportion(double ordered, double advance, double vat, double net,
                                 const QString& rateField, const QString& grossField);
    void AddWntCosts();
    bool firstPreparation() const; // the item set's document not prepared yet
    void AddImportCosts();
    void SplitDepreciation();
    VatRow& vatRow(int id, double rate);

    // ---- the cursor (uZxAccountData.cpp) ----
    db::Dataset* sourceSet(int index) const;
    db::Dataset* currentItemSet() const;
    db::Dataset* datasetOf(Src src) const;
    db::Field* fieldOf(const FieldRef& ref) const;
    QString textOf(const FieldRef& ref) const;
    int intOf(const FieldRef& ref) const;
    bool onDocument() const;
    bool accepted() const;
    void seekAccepted();
    void rebuildDocument(bool onFirst);
    void productionSeek(bool fromStart);
    double documentAmount(int amountType);
    uint8_t itemDocType(); // whatever the level
    QString tagList(const FieldRef& ref) const;

    ZxPtr<IZxExportImport> engine_;
    uint8_t kind_ = 0;
    const SourceKindInfo* info_ = nullptr;
    ZxPtr<IZxExportImportData> source_;
    db::Dataset* header_ = nullptr;
    db::Dataset* items_ = nullptr;
    db::Dataset* second_ = nullptr;
    db::Dataset* payments_ = nullptr;
    bool firstSet_ = true;
    bool ownEof_ = false;
    int part_ = -1; // kind 11: 0 RW, 1 PW
    int itemPos_ = 0;
    uint8_t level_ = 0;
    bool postDifferences_ = false;
    double diff_[3] = {0, 0, 0};
    int corrected_ = -1;
    std::vector<Share> shares_;
    std::vector<VatRow> vatRows_; // ordered by rate id
    int vatCursor_ = 0;
    bool vatEof_ = true;
    ZxPtr<IZxAccountReport> report_;

    // dictionaries
    ZxPtr<IZxExportImportData> contactsData_, departmentsData_, settlementsData_, tagsData_, methodsData_,
        waysData_;
    std::map<int, ContactGroup> contactGroups_;
    std::map<int, Contact> contacts_;
    std::map<int, Department> departments_;
    std::map<int, GoodsGroup> goodsGroups_;
    std::map<int, Goods> goods_;
    std::map<int, int> aliases_;
    std::map<QString, Tag> tags_;
    std::map<int, Place> places_, bookKinds_;
    std::map<int, PaymentKind> methods_, ways_;
};

// The maker of INT_ZX_ACCOUNT_DATA objects.
ZxPtr<IUnknown> NewAccountData();
