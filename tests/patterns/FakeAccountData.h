// A scripted source object for the posting run: a table of documents with
// their items, payments and VAT-rate rows answers the getters of
// IZxAccountData, tokens come from a map, and every call can be made to fail.
// Registered under INT_ZX_ACCOUNT_DATA it stands in for the real source.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "plugins/ZxAPI.h"
#include "plugins/ZxAggregObject.h"
#include "support/gui/DialogHandler.h"

#include <QDate>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zotest {

// Answers the posting run's questions about source documents from plain structs kept in memory,
// and sets up the tests that use it. Nothing is visible until SelectSource accepts a kind; then
// separate cursors walk documents, items and VAT rates, and the level decides whether the item
// getters read items or payments. Moving to another document does not rewind the item and rate
// cursors, so a caller restarts them with FirstItem and FirstVatRate. The fixture registers the
// fake as the source, and a test fills it, adds pattern rows, calls run and reads the result with
// rowsOf.
struct FakeItem
{
    std::map<int, double> pln; // by amount type
    std::map<int, double> cur;
    int contactId = -1; // -1: the document's contractor
    QString tags;
    QString description;
    QString currency = QStringLiteral("PLN");
    int docType = 0;
    QString code;
    double lumpSumRate = 0;
    int settlementId = -1; // payments: the source settlement they settle
};

// One row of the document's VAT summary. GetVatRateAmount picks net for kind 0, VAT for kind 1 and
// gross for other kinds.
struct FakeVatRate
{
    int id = 0;
    double value = 0;
    double net = 0, vat = 0, gross = 0;
};

// The defaults describe a usable invoice, so a test sets just what it cares about. Items are read
// on level 0 and payments on level 2.
struct FakeDocument
{
    int id = 1;
    int docType = 1;
    QString code = QStringLiteral("FV");
    QString number = QStringLiteral("FV 1/2024");
    QString currency = QStringLiteral("PLN");
    int contactId = 0;
    // A source without an entry gives a null QDateTime from GetDate.
    std::map<int, QDate> dates;  // by date source
    // Read by GetAmount and independent of the items, so a test can make the totals differ from
    // their sum. A type without an entry reads as 0.
    std::map<int, double> total; // by amount type (summary level)
    QString tags;
    bool fiscalized = false, inDailyReport = false;
    std::vector<FakeItem> items;
    std::vector<FakeItem> payments;
    std::vector<FakeVatRate> rates;
};

struct FakeContact
{
    int id;
    QString shortName;
    int type = 0;
};

// With payments set to 3, GetAllocationsDataSet shows amounts of 10, 20 and 30.
struct FakeSettlement
{
    int id;
    int payments; // each of 10.00 more than the one before
};

class FakeAccountData : public TZxAggregObject, public IZxAccountData
{
public:
    std::vector<FakeDocument> documents;
    // The source kinds SelectSource accepts. The default 32 is also the default kind of
    // PostingTest::run.
    std::set<int> kinds{32};
    std::map<QString, std::pair<int, QString>> tokens; // token -> (code, text)
    // Called with the getter's name at every call: a test throws from it.
    std::function<void(const char* call)> onCall;

    FakeAccountData()
    {
        // The columns of the three tables are declared before open, and the fill methods below
        // look them up by these names.
        contacts_.addField(QStringLiteral("ID"), db::FieldType::Integer);
        contacts_.addField(QStringLiteral("NAZWA_SKROCONA"), db::FieldType::String, 50);
        contacts_.addField(QStringLiteral("NAZWA_PELNA"), db::FieldType::String, 100);
        contacts_.addField(QStringLiteral("NIP"), db::FieldType::String, 20);
        contacts_.addField(QStringLiteral("TYP_KONTAKTU"), db::FieldType::Integer);
        contacts_.open();
        settlements_.addField(QStringLiteral("ID"), db::FieldType::Integer);
        settlements_.addField(QStringLiteral("PAYMENTS"), db::FieldType::Integer);
        settlements_.open();
        allocations_.addField(QStringLiteral("KWOTA"), db::FieldType::Float);
        allocations_.addField(QStringLiteral("KWOTA_WAL"), db::FieldType::Float);
        allocations_.addField(QStringLiteral("KWOTA_ORG"), db::FieldType::Float);
        allocations_.addField(QStringLiteral("KWOTA_ORG_WAL"), db::FieldType::Float);
        allocations_.addField(QStringLiteral("DATA_OPER"), db::FieldType::Date);
        allocations_.addField(QStringLiteral("DATA_PLAT"), db::FieldType::Date);
        allocations_.open();
    }

    void addContact(const FakeContact& c)
    {
        contacts_.append();
        contacts_.fieldByName(QStringLiteral("ID")).setAsInt(c.id);
        contacts_.fieldByName(QStringLiteral("NAZWA_SKROCONA")).setAsString(c.shortName);
        contacts_.fieldByName(QStringLiteral("NAZWA_PELNA"))
            .setAsString(c.shortName + QStringLiteral(" Sp. z o.o."));
        contacts_.fieldByName(QStringLiteral("NIP")).setAsString(QStringLiteral("525-00-00-%1").arg(c.id));
        contacts_.fieldByName(QStringLiteral("TYP_KONTAKTU")).setAsInt(c.type);
        contacts_.post();
        // A second copy by id, so the short-name getters can look a contractor up without moving
        // the cursor of the contacts table.
        names_[c.id] = c.shortName;
    }
    void addSettlement(const FakeSettlement& s)
    {
        settlements_.append();
        settlements_.fieldByName(QStringLiteral("ID")).setAsInt(s.id);
        settlements_.fieldByName(QStringLiteral("PAYMENTS")).setAsInt(s.payments);
        settlements_.post();
    }

    // ---- IZxAccountData ----
    db::Dataset* GetContactsDataSet() override { return &contacts_; }
    db::Dataset* GetSettlementsDataSet() override { return &settlements_; }
    // The payments of the current settlement row, as a detail would show them.
    db::Dataset* GetAllocationsDataSet() override
    {
        // The rows are rebuilt at each call from the settlement that is current at that moment.
        // After moving the settlement cursor a caller has to ask again to see the matching
        // payments.
        allocations_.close();
        allocations_.open();
        // Without settlements there is no current row to read PAYMENTS from.
        if (settlements_.isEmpty()) return &allocations_;
        const int count = settlements_.fieldByName(QStringLiteral("PAYMENTS")).asInt();
        // Three payments give 10, 20 and 30 dated 1, 2 and 3 March 2024, each against an original
        // amount of 100. The day is 1 + i, so more than 31 payments would run past the end of
        // March.
        for (int i = 0; i < count; ++i) {
            allocations_.append();
            allocations_.fieldByName(QStringLiteral("KWOTA")).setAsDouble(10.0 * (i + 1));
            allocations_.fieldByName(QStringLiteral("KWOTA_ORG")).setAsDouble(100.0);
            allocations_.fieldByName(QStringLiteral("DATA_OPER")).setAsDate(QDate(2024, 3, 1 + i));
            allocations_.post();
        }
        return &allocations_;
    }
    void GetContactToken(const QString& token, int& code, QString& text) override
    {
        token_(token, code, text);
    }
    int GetDocumentCount() override { return int(documents.size()); }
    QDateTime GetDate(int dateSource) override
    {
        call("GetDate");
        // No current document gives a null date, the same answer as a date source missing from the
        // map.
        if (!doc()) return {};
        const FakeDocument& d = *doc();
        const auto it = d.dates.find(dateSource);
        return it == d.dates.end() ? QDateTime() : QDateTime(it->second, QTime(0, 0));
    }
    int GetDocumentId() override { return doc() ? doc()->id : -1; }
    // Also true before a source is selected, so a loop over the documents ends at once instead of
    // reading nothing.
    bool Eof() override { return !selected_ || pos_ >= int(documents.size()); }
    void First() override
    {
        // Reported before the cursor moves, so a callback that throws leaves the position as it
        // was. Next follows the same order.
        call("First");
        pos_ = 0;
    }
    // Falls back to 0 without a document, and the short name is then empty unless a contact with
    // id 0 was added.
    int GetContactId() override { return doc() ? doc()->contactId : 0; }
    void GetContactShortName(QString& text) override { text = names_.value(GetContactId()); }
    void Next() override
    {
        call("Next");
        ++pos_;
    }
    void GetDocumentNumber(QString& text) override { text = doc() ? doc()->number : QString(); }
    void GetSourceNumber(QString& text) override { text = doc() ? doc()->number : QString(); }
    void GetDocumentCode(QString& text) override { text = doc() ? doc()->code : QString(); }
    void GetCurrency(QString& text) override { text = doc() ? doc()->currency : QStringLiteral("PLN"); }
    // The type is narrowed to eight bits, so test documents need types from 0 to 255.
    uint8_t GetDocType() override { return doc() ? uint8_t(doc()->docType) : 0; }
    bool IsFiscalized() override { return doc() && doc()->fiscalized; }
    bool IsInDailyReport() override { return doc() && doc()->inDailyReport; }
    double GetAmount(int amountType) override
    {
        call("GetAmount");
        if (!doc()) return 0;
        const auto it = doc()->total.find(amountType);
        return it == doc()->total.end() ? 0 : it->second;
    }
    void GetTags(bool documentOnly, QString& text) override
    {
        text = doc() ? doc()->tags : QString();
        // Item tags are added when the caller wants them and an item is current; level 1 has none.
        // Document tags "A" with item tags "B" give "A,B", while documentOnly gives "A".
        if (documentOnly || level_ == 1 || !item()) return;
        if (!item()->tags.isEmpty()) text = text.isEmpty() ? item()->tags : text + u',' + item()->tags;
    }
    // A fixed moment, so results that contain it do not depend on the day the tests run.
    QDateTime GetModificationDate() override { return QDateTime(QDate(2024, 3, 31), QTime(12, 0)); }
    uint8_t GetSourceKind() override { return kind_; }
    void GetItemCurrency(QString& text) override { text = item() ? item()->currency : QStringLiteral("PLN"); }
    double GetLumpSumRate() override
    {
        call("GetLumpSumRate");
        return item() ? item()->lumpSumRate : 0;
    }
    int GetItemCount() override { return int(items().size()); }
    bool ItemEof() override { return itemPos_ >= int(items().size()); }
    void FirstItem() override { itemPos_ = 0; }
    int GetItemContactId() override
    {
        // -1 means the item names no contractor and the document's is used. An id of 0 counts as
        // named.
        return item() && item()->contactId >= 0 ? item()->contactId : GetContactId();
    }
    void GetItemContactShortName(QString& text) override { text = names_.value(GetItemContactId()); }
    int GetAgentId() override { return 0; }
    int FindSettlementId(int, const QString&) override
    {
        // Settlements are linked to payments, so on other levels the answer is -1. The arguments
        // are ignored and the id comes straight from the scripted payment.
        return level_ == 2 && item() ? item()->settlementId : -1;
    }
    int GetPaymentWayId() override { return -1; }
    int GetPaymentMethodId() override { return -1; }
    double GetItemAmount(bool inPln, int amountType, const QString&) override
    {
        call("GetItemAmount");
        if (!item()) return 0;
        // PLN and currency amounts are separate maps and neither is derived from the other. A test
        // on foreign currency has to fill both, or the missing one reads as 0.
        const std::map<int, double>& m = inPln ? item()->pln : item()->cur;
        const auto it = m.find(amountType);
        return it == m.end() ? 0 : it->second;
    }
    void GetItemDescription(QString& text) override { text = item() ? item()->description : QString(); }
    uint8_t GetItemDocType() override { return item() ? uint8_t(item()->docType) : 0; }
    void GetItemCode(QString& text) override { text = item() ? item()->code : QString(); }
    void NextItem() override { ++itemPos_; }
    void GetToken(const QString& token, int& code, QString& text) override { token_(token, code, text); }
    void GetArticleText(const QString& token, QString& text) override
    {
        text = token == u"%A" ? QStringLiteral("Towar") : QString();
    }
    void LoadDictionaries() override { ++dictionaryLoads; }
    bool SelectSource(uint8_t kind) override
    {
        // A refused kind changes nothing, so a source selected earlier stays selected.
        if (!kinds.count(kind)) return false;
        kind_ = kind;
        // From here on doc() can return a document. The cursors are not rewound, which is left to
        // First.
        selected_ = true;
        return true;
    }
    void ClearDictionaries() override {}
    int GetVatRateCount() override { return doc() ? int(doc()->rates.size()) : 0; }
    bool VatRateEof() override { return !doc() || ratePos_ >= int(doc()->rates.size()); }
    bool FirstVatRate() override
    {
        ratePos_ = 0;
        // Tells the caller whether there is a row to read, which is false for a document without
        // rates.
        return !VatRateEof();
    }
    int GetVatRateId() override { return rate().id; }
    double GetVatRateAmount(uint8_t kind) override
    {
        return kind == 0 ? rate().net : kind == 1 ? rate().vat : rate().gross;
    }
    int NextVatRate() override { return ++ratePos_; }
    double GetVatRateValue() override { return rate().value; }
    // A plain pointer that is not owned; the report has to outlive its use through report().
    void SetReport(IZxAccountReport* report) override { report_ = report; }
    // Switches the list behind the item getters but keeps the item position. A caller that goes
    // from items to payments starts again with FirstItem.
    void SetLevel(uint8_t level) override { level_ = level; }
    uint8_t GetLevel() override { return level_; }
    void SetPostDifferences(bool value) override { postDifferences_ = value; }
    bool GetPostDifferences() override { return postDifferences_; }
    void GetTagToken(const QString& tag, int& code, QString& text) override
    {
        // Tags share the token map under a leading exclamation mark, so the text for tag X is
        // scripted under the key "!X".
        token_(QStringLiteral("!") + tag, code, text);
    }

    IZxAccountReport* report() const { return report_; }
    int dictionaryLoads = 0;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        // The pointer handed out is that of the IZxAccountData base, because a void* cannot be
        // adjusted later by the receiver.
        if (iid == IZxAccountData::IID) {
            *obj = static_cast<IZxAccountData*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }

private:
    // Reached from First, Next, GetDate, GetAmount, GetLumpSumRate and GetItemAmount, with the
    // getter's name as the argument. A test can therefore pick the step at which the run fails.
    void call(const char* name)
    {
        if (onCall) onCall(name);
    }
    const FakeDocument* doc() const
    {
        // The single guard behind the document getters: no selected source or a position outside
        // the list gives a null pointer, which they turn into their default answers.
        return selected_ && pos_ >= 0 && pos_ < int(documents.size()) ? &documents[size_t(pos_)] : nullptr;
    }
    const std::vector<FakeItem>& items() const
    {
        // The method returns a reference, so the case without a document needs an empty list that
        // outlives the call.
        static const std::vector<FakeItem> none;
        if (!doc()) return none;
        return level_ == 2 ? doc()->payments : doc()->items;
    }
    const FakeItem* item() const
    {
        // The summary level has no current item, so item getters give their defaults there,
        // although items() still lists the document's items for the count.
        if (level_ == 1) return nullptr;
        const std::vector<FakeItem>& list = items();
        return itemPos_ >= 0 && itemPos_ < int(list.size()) ? &list[size_t(itemPos_)] : nullptr;
    }
    const FakeVatRate& rate() const
    {
        static const FakeVatRate none;
        // Past the last row the getters read a static row of zeros. The position needs no lower
        // check because it starts at 0 and is otherwise just incremented.
        return doc() && ratePos_ < int(doc()->rates.size()) ? doc()->rates[size_t(ratePos_)] : none;
    }
    void token_(const QString& token, int& code, QString& text)
    {
        // An unscripted token gives code 0 and no text, so a test has to script the tokens its
        // patterns use.
        const auto it = tokens.find(token);
        code = it == tokens.end() ? 0 : it->second.first;
        text = it == tokens.end() ? QString() : it->second.second;
    }

    db::MemTable contacts_, settlements_, allocations_;
    QHash<int, QString> names_;
    IZxAccountReport* report_ = nullptr;
    bool selected_ = false;
    uint8_t kind_ = 0;
    int pos_ = 0, itemPos_ = 0, ratePos_ = 0;
    uint8_t level_ = 0;
    bool postDifferences_ = false;
};

} // namespace zotest

// ---- the fixture of the posting tests ----------------------------------------------------------

namespace zotest {

using PatternValues = std::initializer_list<std::pair<const char*, QVariant>>;

// Appends one row to a dataset of a pattern set (2 patterns, 3 postings, 4 VAT
// rows, 5 tax book, 6 lump sum); rows of 3..6 go under the last pattern.
inline void addPatternRow(IZxAccountPattern& set, int kind, PatternValues values)
{
    // The new row stays current after the post. A pattern row is therefore added first and its
    // postings, VAT and tax rows after it, before the next pattern.
    db::Dataset& ds = *set.GetDataSet(uint8_t(kind));
    ds.append();
    for (const auto& [name, value] : values)
        ds.fieldByName(QString::fromLatin1(name)).setValue(value);
    ds.post();
}

// An invoice of one contractor at 23 %: one item per net amount.
inline FakeDocument invoice(int id, const std::vector<double>& nets, int contactId = 5)
{
    FakeDocument d;
    d.id = id;
    d.number = QStringLiteral("FV %1/2024").arg(id);
    d.contactId = contactId;
    // Source 1 is the document date and source 2 falls two weeks later; salesPattern uses them as
    // the operation and payment dates of the settlement.
    d.dates = {{1, QDate(2024, 3, 5)}, {2, QDate(2024, 3, 19)}};
    // Rate id 12 at 23 %, with the sums starting at zero and growing with the items.
    FakeVatRate rate{12, 23, 0, 0, 0};
    for (double net : nets) {
        FakeItem item;
        // VAT is rounded to two decimals per item: a net of 10.55 gives 242.65, rounded to 243, so
        // 2.43.
        const double vat = std::round(net * 23) / 100;
        item.pln = {{0, net}, {1, vat}, {2, net + vat}};
        // The size is read before the item is added, so the first one is called "poz 1".
        item.description = QStringLiteral("poz %1").arg(d.items.size() + 1);
        d.items.push_back(item);
        rate.net += net;
        rate.vat += vat;
        rate.gross += net + vat;
    }
    // The totals are sums of the rounded items, so document, rate row and items agree. Nets of 100
    // and 50 give 150 net, 34.50 VAT and 184.50 gross. The keys 0, 1 and 2 match the AMOUNT_TYPE
    // values used in salesPattern.
    d.total = {{0, rate.net}, {1, rate.vat}, {2, rate.gross}};
    d.rates.push_back(rate);
    return d;
}

// A plug-in registry whose source object is a FakeAccountData, a pattern set
// and the accounted document made through the registry.
class PostingTest : public GuiTest
{
protected:
    void SetUp() override
    {
        InitializeZxAPI();
        // The registered source factory is removed first, so that a request for the source reaches
        // the fake.
        ZxAPI->UnregisterFactory(INT_ZX_ACCOUNT_DATA);
        ZxAPI->RegisterFactory(
            [this](ZxPtr<IUnknown>& intf) {
                // The source is looked up when the factory is called, not when it is registered,
                // so it may be created afterwards. Once TearDown has reset it, the factory leaves
                // the pointer empty.
                if (source) intf = ZxPtr<IUnknown>(static_cast<IZxAccountData*>(source.get()));
            },
            INT_ZX_ACCOUNT_DATA, false, false);
        source = ZxPtr<FakeAccountData>(new FakeAccountData);
        source->addContact({1, QStringLiteral("Detal")});
        // Contact 5 is the default contractor of invoice(), and salesPattern scripts the same
        // number as its account token.
        source->addContact({5, QStringLiteral("Kowalski")});
        patterns = Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN));
        ASSERT_TRUE(patterns);
    }
    void TearDown() override
    {
        // The objects obtained through the registry are released before the registry is finalized.
        // The document goes first because it was given the pattern set.
        doc.reset();
        patterns.reset();
        source.reset();
        FinalizeZxAPI();
        GuiTest::TearDown();
    }
    // The accounted document, given the pattern set.
    IZxAccountedDoc& accounted()
    {
        // Created at first use and kept, so several runs in one test work on the same document and
        // the pattern is set once.
        if (!doc) {
            doc = Supports<IZxAccountedDoc>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC));
            doc->SetPattern(patterns.get());
        }
        return *doc;
    }
    // A sales pattern for document type 1: gross to the contractor's account
    // with a receivable, net and VAT to sales and output VAT, and a VAT row.
    void salesPattern(PatternValues extraPosting = {})
    {
        // The pattern row comes first so that the postings and the VAT row below fall under it.
        addPatternRow(*patterns, 2,
                      {{"DOC_TYPE", 1},
                       {"DAYBOOK_SYMBOL", QStringLiteral("SP")},
                       {"ACCOUNT_DATE_SOURCE", 1},
                       {"OPERATION_DATE_SOURCE", 1},
                       {"DESCRIPTION", QStringLiteral("Sprzedaż")}});
        // With one net of 100 the gross of 123 goes to the debit side here, and the next two
        // postings put 100 and 23 on the credit side, so the entry balances.
        addPatternRow(*patterns, 3,
                      {{"ACCOUNT_WN", QStringLiteral("201-#o")},
                       {"AMOUNT_TYPE", 2},
                       {"OPERATION_DESC", QStringLiteral("%N")},
                       {"GENERATE_SETTLEMENT", 1},
                       {"SETTLE_OPERATION_DATE", 1},
                       {"SETTLE_PAYMENT_DATE", 2}});
        addPatternRow(*patterns, 3, {{"ACCOUNT_MA", QStringLiteral("730")}, {"AMOUNT_TYPE", 0}});
        addPatternRow(*patterns, 3, {{"ACCOUNT_MA", QStringLiteral("221")}, {"AMOUNT_TYPE", 1}});
        // An extra posting becomes the fourth one of the same pattern, after the three that
        // balance.
        if (extraPosting.size() != 0) addPatternRow(*patterns, 3, extraPosting);
        addPatternRow(*patterns, 4,
                      {{"VAT_REGISTER_TYPE", QStringLiteral("N")},
                       {"VAT_REGISTER", QStringLiteral("Sprzedaż")},
                       {"VAT_DATE_SOURCE", 1},
                       {"AMOUNT_TYPE", 50},
                       {"FOR_AMOUNT", 2}});
        // Answers the #o in the account mask above with the text 5.
        source->tokens[QStringLiteral("#o")] = {0, QStringLiteral("5")};
    }
    bool run(uint8_t kind = 32) { return accounted().MakeAccounting(kind); }

    ZxPtr<FakeAccountData> source;
    ZxPtr<IZxAccountPattern> patterns;
    ZxPtr<IZxAccountedDoc> doc;
};

// The values of some fields of every row of a dataset (under its master's current row).
inline std::vector<QStringList> rowsOf(db::Dataset& ds, const QStringList& fields)
{
    std::vector<QStringList> rows;
    // Walks from the first row and leaves the cursor at the end, so details of this data set no
    // longer follow the row that was current before.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList row;
        for (const QString& name : fields) {
            const db::Field& f = ds.fieldByName(name);
            // Amounts are written with two decimals, 123 as "123.00", so expected values can be
            // plain strings and small binary rounding errors do not matter.
            const bool amount = f.type() == db::FieldType::Float || f.type() == db::FieldType::Money;
            row.append(amount ? QString::number(f.asDouble(), 'f', 2) : f.asString());
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace zotest
