// The source-document object as the posting run drives it, over documents the
// fixture's stand-in engine holds: document walks of the special kinds, item
// amounts and the difference correction, VAT-rate rows, advance shares, the
// preparations at selection, mask tokens and settlements.
#include "AccountDataFixture.h"

#include "patterns/uZxAccountData.h"
#include "platform/db/Dataset.h"
#include "plugins/ZxAPI.h"
#include "plugins/ZxAggregObject.h"
#include "support/gui/DialogHandler.h"

#include <gtest/gtest.h>

namespace {

// Doubles as the currency the object must answer when it has no document to read one from.
const QString PLN = QStringLiteral("PLN");

// Records what the object files in its report.
class RecordingReport : public TZxAggregObject, public IZxAccountReport
{
public:
    // One AddError call as received. key is the number argument, which the tests below find to be
    // the id of the record at fault, such as a contact group or a warehouse.
    struct Entry
    {
        int group, key, code;
        QVariantList values;
    };
    QList<Entry> entries;

    // Errors are the one thing kept. Warnings are dropped below, so a test that counts entries
    // counts errors alone.
    void AddError(uint8_t group, int number, int code, const QVariantList& values) override
    {
        entries.append({group, number, code, values});
    }
    // The group is ignored: the count covers the errors of all groups together.
    int GetErrorCount(uint8_t) override { return int(entries.size()); }
    bool HasErrors() override { return !entries.isEmpty(); }
    // Leaves the output variant as the caller passed it, so nothing can be read back this way;
    // tests look at entries directly.
    void GetErrorValue(uint8_t, int, QVariant&, int) override {}
    void ClearErrors() override { entries.clear(); }
    void AddWarning(uint8_t, int, int, const QVariantList&) override {}
    int GetWarningCount(uint8_t) override { return 0; }
    bool HasWarnings() override { return false; }
    void GetWarningValue(uint8_t, int, QVariant&, int) override {}
    void ClearWarnings() override {}

protected:
    // Answers for the report interface itself and leaves any other id to the base class.
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        // The cast matters because the class has two bases. A void pointer made from plain this
        // would hold the address of the whole object, not of its IZxAccountReport part, and calls
        // through it would go astray.
        if (iid == IZxAccountReport::IID) {
            *obj = static_cast<IZxAccountReport*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }
};

// Shared ground for the tests: a data fixture, a recording report and the object under test. A
// test first puts rows into fx, then calls open(), then walks documents and items through data.
class AccountDataTest : public zotest::GuiTest
{
protected:
    // The API comes up before the fixture is built, and TearDown takes them down in the opposite
    // order.
    void SetUp() override
    {
        InitializeZxAPI();
        fx = std::make_unique<AccountDataFixture>();
        report = ZxPtr<RecordingReport>(new RecordingReport);
    }
    void TearDown() override
    {
        // The object goes before the fixture that made it and whose documents it reads, and both
        // go before the API is finalised.
        data.reset();
        fx.reset();
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }
    // A fresh object on a kind, on its first document.
    IZxAccountData& open(int kind)
    {
        // Replaces the object of an earlier open(), so a reference returned by that call must not
        // be used afterwards. The returned reference is good while data holds the object.
        data = fx->newAccountData();
        // ASSERT_TRUE cannot stand here: it returns without a value, and this function returns a
        // reference.
        EXPECT_TRUE(data);
        // Report and dictionaries are given before the source is selected, so that the selection
        // and the first document already have them.
        data->SetReport(report.get());
        data->LoadDictionaries();
        EXPECT_TRUE(data->SelectSource(uint8_t(kind)));
        data->First();
        return *data;
    }
    // Takes a member pointer so that the string getters, which answer through a reference, can be
    // used inside an expectation.
    QString text(void (IZxAccountData::*getter)(QString&))
    {
        QString s;
        (data.get()->*getter)(s);
        return s;
    }
    // The item amounts of the current document for one amount type.
    QList<double> itemAmounts(int amountType, bool inPln = true)
    {
        // Walks from the first item and leaves the item cursor at the end. A test that needs a
        // current item afterwards must call FirstItem again. Amount types 0, 1 and 2 are net, VAT
        // and gross in the sales cases below.
        QList<double> out;
        for (data->FirstItem(); !data->ItemEof(); data->NextItem())
            out.append(data->GetItemAmount(inPln, amountType, QString()));
        return out;
    }
    // A token's answer. Code 0 means no error, though not that there is a text: an unknown contact
    // id gives 0 with an empty string. Some failures return a partial text beside their code.
    struct Token
    {
        int code;
        QString text;
        // EXPECT_EQ needs this comparison; it covers both the code and the text.
        bool operator==(const Token&) const = default;
    };
    Token token(const QString& t)
    {
        // The code starts at -1, which no expectation below uses, so a call that leaves its
        // outputs untouched cannot pass for a 0.
        Token r{-1, QString()};
        data->GetToken(t, r.code, r.text);
        return r;
    }
    Token contactToken(const QString& t)
    {
        // Same starting value as in token(), for the same reason.
        Token r{-1, QString()};
        data->GetContactToken(t, r.code, r.text);
        return r;
    }

    std::unique_ptr<AccountDataFixture> fx;
    // Handed to the object as a bare pointer. It is declared before data, and members are
    // destroyed in reverse order, so it outlives the object that writes to it.
    ZxPtr<RecordingReport> report;
    ZxPtr<IZxAccountData> data;
};

// Two stages are checked: an object on which no kind was selected, and one on a valid kind without
// documents. Both must answer with zeros, empty strings, invalid dates and PLN.
TEST_F(AccountDataTest, WithoutSourceDataEveryGetterAnswersNeutrally)
{
    data = fx->newAccountData();
    ASSERT_TRUE(data); // served under INT_ZX_ACCOUNT_DATA
    EXPECT_TRUE(data->Eof());
    EXPECT_EQ(text(&IZxAccountData::GetCurrency), PLN);

    ASSERT_TRUE(data->SelectSource(32)); // a postable kind the engine has no data object for
    data->First();
    EXPECT_TRUE(data->Eof());
    EXPECT_EQ(data->GetDocumentCount(), 0);
    data->FirstItem();
    EXPECT_TRUE(data->ItemEof());
    EXPECT_EQ(data->GetItemCount(), 0);
    EXPECT_EQ(data->GetAmount(0), 0);
    EXPECT_EQ(data->GetItemAmount(true, 0, QString()), 0);
    EXPECT_FALSE(data->GetDate(1).isValid());
    EXPECT_EQ(text(&IZxAccountData::GetDocumentNumber), QString());
    EXPECT_EQ(text(&IZxAccountData::GetCurrency), PLN);
    EXPECT_EQ(text(&IZxAccountData::GetItemCurrency), PLN);
    EXPECT_EQ(data->GetDocType(), 0);
    // -1 is the answer for no settlement, here and in the settlement test further down.
    EXPECT_EQ(data->FindSettlementId(1, PLN), -1);
    EXPECT_EQ(data->GetVatRateCount(), 0);
    // True even though the count is 0, so the result does not tell whether there is a row. The
    // walks in this file test VatRateEof instead.
    EXPECT_TRUE(data->FirstVatRate());
    EXPECT_EQ(data->GetVatRateAmount(0), 0);

    EXPECT_FALSE(data->SelectSource(21)); // not a postable kind
    // A refused selection leaves the former kind in place.
    EXPECT_EQ(data->GetSourceKind(), 32);
}

// Items of 50.01 + 50.00 + 10.004 net against a VAT-rate row of 110.00: the
// first of the two largest items absorbs the 0.01 unless the pattern posts the
// differences itself, in which case nothing is corrected or rounded.
TEST_F(AccountDataTest, SalesInvoiceItemsAbsorbTheirDifferenceFromTheVatRows)
{
    fx->addSalesInvoice(QStringLiteral("FV/1"),
                        {AccountDataFixture::saleItem(50.01, 11.50, 61.51),
                         AccountDataFixture::saleItem(50.00, 11.50, 61.51),
                         AccountDataFixture::saleItem(10.004, 2.30, 12.30)},
                        {AccountDataFixture::vatRow(12, 23, 110.00, 25.30, 135.32)},
                        {{QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA"), 110.00}});
    // Rounded, the items are 50.01 + 50.00 + 10.00 = 110.01 against 110.00, so -0.01 goes to the
    // first item and makes it 50.00. With the differences posted by the pattern, the raw 50.01,
    // 50.00 and 10.004 come through.
    const struct
    {
        bool postDifferences;
        QList<double> net;
    } cases[] = {{false, {50.00, 50.00, 10.00}}, {true, {50.01, 50.00, 10.004}}};
    for (const auto& c : cases) {
        IZxAccountData& d = open(32);
        d.SetPostDifferences(c.postDifferences);
        // open() has already gone to the first document with the flag not yet set, so the document
        // is entered again under the new setting.
        d.First();
        EXPECT_EQ(itemAmounts(0), c.net) << c.postDifferences;
        // VAT is the same in both cases: 11.50 + 11.50 + 2.30 is exactly the 25.30 of the VAT row,
        // so there is nothing to absorb.
        EXPECT_EQ(itemAmounts(1), (QList<double>{11.50, 11.50, 2.30}));
        d.SetLevel(1); // the summary difference: document minus the items as they stand
        // The same in both cases, so it is taken from the uncorrected items: 110.00 - 110.014 is
        // -0.014, or -0.01 when rounded. Corrected items would add up to 110.00 and leave 0.
        EXPECT_DOUBLE_EQ(d.GetAmount(0), -0.01);
    }
}

TEST_F(AccountDataTest, CurrencyAmountsOfASalesInvoice)
{
    FixtureRow item = AccountDataFixture::saleItem(400, 92, 492);
    // The currency net lies beside the złoty net of 400 that saleItem sets, so the two answers
    // below cannot be confused.
    item[QStringLiteral("WARTOSC_NETTO")] = 100.0;
    // The invoice number doubles as the currency code. The small letters of "pln" check that the
    // code is recognised as złoty whatever its case.
    for (const QString& currency : {QStringLiteral("EUR"), QStringLiteral("pln")})
        fx->addSalesInvoice(currency, {item}, {AccountDataFixture::vatRow(12, 23, 400, 92, 492)},
                            {{QStringLiteral("KOD_WALUTY_DOKUMENTU"), currency}});
    IZxAccountData& d = open(32);
    EXPECT_EQ(text(&IZxAccountData::GetCurrency), QStringLiteral("EUR"));
    EXPECT_EQ(itemAmounts(0, false), QList<double>{100});
    EXPECT_EQ(itemAmounts(0, true), QList<double>{400});
    d.Next();
    EXPECT_EQ(itemAmounts(0, false), QList<double>{0}); // a złoty invoice has no currency amount
}

// The rows reach the posting run by rate id, each with its rate; rows of one
// id from several sources are summed with their signs.
TEST_F(AccountDataTest, VatRateRowsAreSummedPerRateIdInIdOrder)
{
    using F = AccountDataFixture;
    fx->addSalesInvoice(QStringLiteral("FV/2"), {},
                        {F::vatRow(20, 3, 10, 0.3, 10.3), F::vatRow(4, 0, 7, 0, 7),
                         F::vatRow(13, 8, 100, 8, 108), F::vatRow(3, 0, 5, 0, 5),
                         F::vatRow(13, 8, 50.005, 4, 54.005), F::vatRow(21, 5, 20, 1, 21),
                         F::vatRow(5, 0, 1, 0, 1)});
    fx->addSalesCorrection(QStringLiteral("KOR/1"), {}, {F::vatRow(12, 23, 100, 23, 123)},
                           {F::vatRow(12, 23, 80, 18.4, 98.4), F::vatRow(4, 0, 3, 0, 3)});
    // One VAT-rate row as the posting run reads it. The comparison is exact, so the expected
    // figures are those after rounding.
    struct Row
    {
        int id;
        double rate, net, vat, gross;
        bool operator==(const Row&) const = default;
    };
    // Captures the test, not an object, so after the second open() the same lambda reads the new
    // object.
    const auto rows = [this] {
        QList<Row> out;
        for (data->FirstVatRate(); !data->VatRateEof(); data->NextVatRate())
            out.append({data->GetVatRateId(), data->GetVatRateValue(), data->GetVatRateAmount(0),
                        data->GetVatRateAmount(1), data->GetVatRateAmount(2)});
        return out;
    };
    open(32);
    // Seven rows carry six ids, as the two rows of id 13 become one. Ids 3, 4 and 5 all have a
    // rate of 0 and still stay apart: the id is the key, not the rate.
    EXPECT_EQ(data->GetVatRateCount(), 6);
    // Id 13 adds up before rounding: 100 + 50.005 = 150.005 gives 150.01, and 108 + 54.005 =
    // 162.005 gives 162.01. The rows were added out of order and come back sorted by id.
    EXPECT_EQ(rows(), (QList<Row>{{3, 0, 5, 0, 5},
                                  {4, 0, 7, 0, 7},
                                  {5, 0, 1, 0, 1},
                                  {13, 8, 150.01, 12, 162.01},
                                  {20, 3, 10, 0.3, 10.3},
                                  {21, 5, 20, 1, 21}}));
    open(4); // a correction: the rows before count negative
    // Id 12 is after minus before: 80 - 100 = -20, 18.4 - 23 = -4.6 and 98.4 - 123 = -24.6. Id 4
    // exists only after the correction and so keeps its plain +3.
    EXPECT_EQ(rows(), (QList<Row>{{4, 0, 3, 0, 3}, {12, 23, -20, -4.6, -24.6}}));
}

TEST_F(AccountDataTest, SalesCorrectionReadsTheChangeOfItemsAndPackaging)
{
    fx->addSalesCorrection(QStringLiteral("KOR/2"),
                           {{{QStringLiteral("WARTOSC_NETTO_PLN_PRZED"), 400.0},
                             {QStringLiteral("WARTOSC_NETTO_PLN_PO"), 300.0},
                             {QStringLiteral("WARTOSC_NETTO_PRZED"), 100.0},
                             {QStringLiteral("WARTOSC_NETTO_PO"), 75.0}}},
                           {}, {},
                           {{QStringLiteral("KOD_WALUTY_DOKUMENTU"), QStringLiteral("EUR")},
                            {QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA_PRZED"), 400.0},
                            {QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA_PO"), 300.0}});
    // A packaging row in a data set of its own. It follows the goods as a further item, with a
    // change of 4 - 10 = -6.
    fx->add(4, 3,
            {{QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_PRZED"), 10.0},
             {QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_PO"), 4.0}});
    IZxAccountData& d = open(4);
    EXPECT_EQ(d.GetDocType(), 2);
    // One goods item and one packaging item.
    EXPECT_EQ(d.GetItemCount(), 2);
    EXPECT_EQ(itemAmounts(8, true), (QList<double>{-100, 0})); // the packaging row has no type 8
    // In the document's currency the change is 75 - 100 = -25, while the złoty fields give 300 -
    // 400 = -100.
    EXPECT_EQ(itemAmounts(8, false), (QList<double>{-25, 0}));
    EXPECT_EQ(itemAmounts(12, false), (QList<double>{0, -6}));
    // Taken from the header's before and after fields, 300 - 400, which agree with the goods item
    // here.
    EXPECT_EQ(d.GetAmount(0), -100);
}

TEST_F(AccountDataTest, DocumentTypesFollowTheirHeaderFields)
{
    const QString tt = QStringLiteral("TRANSAKCJA_TROJSTRONNA");
    // The order of the checks shows in the first case: a "PA" sale stays type 3 although it is
    // also marked as three-party, which alone would give 42. Empty headers fall back to the plain
    // type of their kind, 1 or 4. Contract kind 2 has no type and gives 0.
    const struct
    {
        int kind;
        FixtureRow header;
        int docType;
    } cases[] = {
        {32, {{QStringLiteral("RODZAJ_DOK_SPRZEDAZY"), QStringLiteral("PA")}, {tt, true}}, 3},
        {32, {{tt, true}}, 42},
        {32, {}, 1},
        {4, {{tt, true}}, 43},
        {37, {{QStringLiteral("TYP_DOK_MAGAZYNOWEGO"), QStringLiteral("DI")}}, 44},
        {37, {}, 4},
        {74, {{QStringLiteral("RODZAJ_UMOWY"), 1}}, 47},
        {74, {{QStringLiteral("RODZAJ_UMOWY"), 2}}, 0},
    };
    for (const auto& c : cases) {
        AccountDataFixture local; // a kind of its own per case
        local.addDocument(c.kind, c.header);
        open(c.kind);
        EXPECT_EQ(data->GetDocType(), c.docType) << c.kind;
        // The object must go first: local, which holds the document it reads, is destroyed at the
        // end of this pass.
        data.reset();
    }
}

// An advance of 1000.00 over three ordered items of equal gross: the first of
// the equal largest shares takes the remainder, and the shares add up to the
// advance, its VAT and its net.
TEST_F(AccountDataTest, AdvanceIsApportionedOverTheOrderedItems)
{
    // After the number come the advance, the VAT in it and the gross of the whole order, then the
    // ordered items as rate and gross.
    fx->addAdvanceInvoice(QStringLiteral("FZL/1"), 1000.00, 186.99, 3000.00,
                          {{23, 1000}, {23, 1000}, {23, 1000}},
                          {AccountDataFixture::vatRow(12, 23, 813.01, 186.99, 1000, false)});
    fx->addAdvanceInvoice(QStringLiteral("FZL/2"), 500.00, 60.00, 700.00, {{23, 200}, {8, 500}}, {});
    IZxAccountData& d = open(6);
    EXPECT_EQ(d.GetDocType(), 16);
    // Each share is 1000.00 x 1000 / 3000 = 333.33. Three of them make 999.99, and the missing
    // 0.01 goes to the first.
    EXPECT_EQ(itemAmounts(2), (QList<double>{333.34, 333.33, 333.33}));
    // 333.33 x 23 / 123 is 62.33, and three times that is the document's 186.99, so no VAT
    // remainder is left to place.
    EXPECT_EQ(itemAmounts(1), (QList<double>{62.33, 62.33, 62.33}));
    // Net is gross less VAT item by item: 333.34 - 62.33 = 271.01 and 333.33 - 62.33 = 271.00.
    EXPECT_EQ(itemAmounts(0), (QList<double>{271.01, 271.00, 271.00}));
    EXPECT_EQ(d.GetAmount(0), 813.01);
    d.Next();
    // The second invoice mixes rates, and its VAT does not follow from them, so the totals are
    // checked instead of single shares.
    double gross = 0, vat = 0, net = 0;
    for (double v : itemAmounts(2))
        gross += v;
    for (double v : itemAmounts(1))
        vat += v;
    for (double v : itemAmounts(0))
        net += v;
    // 500 x 200 / 700 = 142.86 and 500 x 500 / 700 = 357.14. The tolerance covers the binary error
    // of adding doubles.
    EXPECT_NEAR(gross, 500.00, 1e-9);
    // By rate, the shares hold 26.71 at 23% and 26.45 at 8%. The other 6.84 of the document's VAT
    // must still reach the items.
    EXPECT_NEAR(vat, 60.00, 1e-9); // the rates alone would give 53.16
    EXPECT_NEAR(net, 440.00, 1e-9);
}

// A correction of an advance invoice: minus the item's share of the advances
// before, plus its share of the advances after, minus its share of this one.
TEST_F(AccountDataTest, AdvanceCorrectionMovesTheItemsShares)
{
    fx->addDocument(7, {{QStringLiteral("WARTOSC_BRUTTO_ZAMOWIEN_PRZED"), 1000.0},
                        {QStringLiteral("WARTOSC_BRUTTO_ZAMOWIEN_PO"), 1200.0},
                        {QStringLiteral("WARTOSC_BRUTO_ZALICZKI"), 61.5},
                        {QStringLiteral("KWOTA_VAT_W_ZALICZCE"), 11.5}});
    fx->add(7, 1,
            {{QStringLiteral("STAWKA_SPRZEDAZY_PRZED"), 23},
             {QStringLiteral("STAWKA_SPRZEDAZY_PO"), 23},
             {QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO_PRZED"), 1000.0},
             {QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO_PO"), 1200.0}});
    // VAT rows of the advances before the correction (gross 500), followed by those after it
    // (gross 600). The single item is the whole order on both sides, 1000 of 1000 and 1200 of
    // 1200, so it takes each advance in full.
    fx->add(7, 4, AccountDataFixture::vatRow(12, 23, 406.5, 93.5, 500, false));
    fx->add(7, 6, AccountDataFixture::vatRow(12, 23, 487.8, 112.2, 600, false));
    IZxAccountData& d = open(7);
    EXPECT_EQ(d.GetDocType(), 17);
    // -500 + 600 - 61.50 gross; -93.50 + 112.20 - 11.50 VAT; the net the difference.
    EXPECT_EQ(itemAmounts(10), QList<double>{38.5});
    EXPECT_EQ(itemAmounts(9), QList<double>{7.2});
    // 38.5 - 7.2, not a share worked out from net fields.
    EXPECT_EQ(itemAmounts(8), QList<double>{31.3});
    EXPECT_EQ(d.GetAmount(0), -50); // 11.50 - 61.50
}

// WNT cost rows become items: a settled row with its values, a row of VAT
// alone as a VAT item; a row neither settled nor with VAT is left out.
TEST_F(AccountDataTest, WntCostRowsBecomeItems)
{
    fx->addDocument(12, {{QStringLiteral("NUMER_FAKTURY_DOSTAWCY"), QStringLiteral("WNT/1")}});
    fx->add(12, 1,
            {{QStringLiteral("WARTOSC_ZAKUPU_NETTO"), 1000.0},
             {QStringLiteral("KWOTA_VAT_ZAKUPU"), 230.0},
             {QStringLiteral("WARTOSC_ZAKUPU_BRUTTO"), 1230.0}});
    // Adds one cost row; its gross is derived, so net and VAT decide the figures expected below.
    const auto cost = [this](bool noVat, bool settled, double net, double vat) {
        fx->add(12, 2,
                {{QStringLiteral("BEZ_VAT"), noVat},
                 {QStringLiteral("ROZRACHUNEK"), settled},
                 {QStringLiteral("WARTOSC_ZAKUPU_NETTO"), net},
                 {QStringLiteral("KWOTA_VAT_ZAKUPU"), vat},
                 {QStringLiteral("WARTOSC_ZAKUPU_BRUTTO"), net + vat}});
    };
    cost(false, true, 100, 23);
    // Neither settled nor carrying VAT: this is the row whose 50 must not appear in the amounts.
    cost(true, false, 50, 0);
    cost(true, true, 40, 0);
    // Not settled, but with VAT of 9.2, so it becomes an item with a net of 0.
    cost(false, false, 0, 9.2);
    IZxAccountData& d = open(12);
    // The count gives 1 although the walk below yields four items. Code that needs the cost items
    // must walk to ItemEof and not loop up to the count.
    EXPECT_EQ(d.GetItemCount(), 1);
    EXPECT_EQ(itemAmounts(17), (QList<double>{1000, 100, 40, 0}));
    EXPECT_EQ(itemAmounts(18), (QList<double>{230, 23, 0, 9.2}));
    EXPECT_EQ(itemAmounts(19), (QList<double>{1230, 123, 40, 9.2}));
}

// Cost rows become items once per data read: a second selection of the kind, by
// the same object or a new one, finds the same items (net 1 000 + cost 100, not
// a second 100).
TEST_F(AccountDataTest, WntCostsAreAddedOnceWhateverTheSelections)
{
    fx->addDocument(12, {{QStringLiteral("NUMER_FAKTURY_DOSTAWCY"), QStringLiteral("WNT/1")}});
    fx->add(12, 1, {{QStringLiteral("WARTOSC_ZAKUPU_NETTO"), 1000.0}});
    fx->add(12, 2,
            {{QStringLiteral("BEZ_VAT"), true},
             {QStringLiteral("ROZRACHUNEK"), true},
             {QStringLiteral("WARTOSC_ZAKUPU_NETTO"), 100.0}});
    open(12);
    // Kept as a copy, as the later walks must match it after the object itself has been replaced.
    const QList<double> first = itemAmounts(17);
    EXPECT_EQ(first, (QList<double>{1000, 100}));
    EXPECT_TRUE(data->SelectSource(12));
    data->First();
    EXPECT_EQ(itemAmounts(17), first) << "the same object selecting again";
    // Only the object is new. fx and its data sets stay, so rows turned into items by the first
    // object must not be turned again.
    open(12);
    EXPECT_EQ(itemAmounts(17), first) << "another object over the same data";
}

TEST_F(AccountDataTest, TaxFreeRefundGetsAZeroRateRowOfMinusTheOthers)
{
    const QString border = QStringLiteral("PRZEKROCZENIE_GRANICY");
    fx->addDocument(15, {{border, 0}, {QStringLiteral("NUMER_DOKUMENTU"), QStringLiteral("TF/0")}});
    fx->addDocument(15, {{border, 1},
                         {QStringLiteral("NUMER_DOKUMENTU"), QStringLiteral("TF/1")},
                         {QStringLiteral("KWOTA_VAT_ZWROTU"), 27.0}});
    // These rows belong to TF/1, the document added last.
    fx->add(15, 4, AccountDataFixture::vatRow(12, 23, 100, 23, 123, false));
    fx->add(15, 4, AccountDataFixture::vatRow(13, 8, 50, 4, 54, false));
    IZxAccountData& d = open(15);
    // TF/0, with the border field at 0, is filtered out already in the count and not merely
    // skipped on the walk.
    EXPECT_EQ(d.GetDocumentCount(), 1);
    EXPECT_EQ(text(&IZxAccountData::GetDocumentNumber), QStringLiteral("TF/1"));
    QList<QList<double>> rows;
    for (d.FirstVatRate(); !d.VatRateEof(); d.NextVatRate())
        rows.append({double(d.GetVatRateId()), d.GetVatRateValue(), d.GetVatRateAmount(0),
                     d.GetVatRateAmount(1), d.GetVatRateAmount(2)});
    // The added row has id 8 and rate 0 and holds the sums 100 + 50, 23 + 4 and 123 + 54. The
    // existing rows turn negative, so each column adds up to 0. Id 8 is unrelated to the 8% rate,
    // which has id 13.
    EXPECT_EQ(rows,
              (QList<QList<double>>{{8, 0, 150, 27, 177}, {12, 23, -100, -23, -123}, {13, 8, -50, -4, -54}}));
    EXPECT_EQ(itemAmounts(18), QList<double>{27}); // the document is its one item
    d.Next();
    EXPECT_TRUE(d.Eof());
}

TEST_F(AccountDataTest, DepreciationIsSplitOverCostPlacesOnce)
{
    using P = AccountDataFixture::CostPlace;
    // Percentages of a write-off of 100.00. The first set adds up to 100 and needs no correction.
    // The second adds up to 99.99, and the first of the equal largest shares takes the missing
    // 0.01, becoming 33.34.
    const struct
    {
        QList<P> places;
        QList<double> shares;
    } cases[] = {
        {{{QStringLiteral("A"), QStringLiteral("501"), 33},
          {QStringLiteral("B"), QStringLiteral("502"), 33},
          {QStringLiteral("C"), QStringLiteral("503"), 34}},
         {33, 33, 34}},
        {{{QStringLiteral("A"), QStringLiteral("501"), 33.33},
          {QStringLiteral("B"), QStringLiteral("502"), 33.33},
          {QStringLiteral("C"), QStringLiteral("503"), 33.33}},
         {33.34, 33.33, 33.33}},
    };
    for (const auto& c : cases) {
        AccountDataFixture local;
        local.addDocument(20, {{QStringLiteral("NUMER"), QStringLiteral("OT/1")}});
        local.add(
            20, 1,
            {{QStringLiteral("WYD_TYP"), 1}, {QStringLiteral("SR_NAZWA"), QStringLiteral("przyjęcie")}});
        local.add(20, 2, {{QStringLiteral("WARTOSC_ZAKTUALIZOWANA_B"), 5000.0}});
        local.add(
            20, 1,
            {{QStringLiteral("WYD_TYP"), 4}, {QStringLiteral("WYD_RODZAJ_AMORT"), QStringLiteral("B")}});
        local.add(20, 3, {{QStringLiteral("KWOTA_UMORZENIA"), 100.0}});
        for (const P& p : c.places)
            local.add(20, 11,
                      {{QStringLiteral("NAZWA"), p.name},
                       {QStringLiteral("NUMER_ANALITYKI"), p.analytic},
                       {QStringLiteral("PROCENT_KOSZTOW"), p.percent}});
        IZxAccountData& d = open(20);
        QList<int> types;
        QList<double> amounts;
        QStringList costs;
        for (d.FirstItem(); !d.ItemEof(); d.NextItem()) {
            types.append(d.GetItemDocType());
            // One amount type reads different sources: the asset value of 5000 for the type 24
            // item, and the cost place's share of the write-off for the type 25 items.
            amounts.append(d.GetItemAmount(true, 21, QString()));
            // The token is resolved for the item the walk stands on, so it has to be read inside
            // the loop.
            costs.append(token(QStringLiteral("[KOSZT]")).text);
        }
        // Two event rows give four items, because the single depreciation row is replaced by one
        // item per cost place.
        EXPECT_EQ(types, (QList<int>{24, 25, 25, 25}));
        EXPECT_EQ(amounts, (QList<double>{5000} + c.shares));
        // The first item is no depreciation, so its cost token is left out of the comparison.
        EXPECT_EQ(costs.mid(1),
                  (QStringList{QStringLiteral("501"), QStringLiteral("502"), QStringLiteral("503")}));
        data.reset();
    }
}

// "Szybka produkcja": status 2 posts an RW and then a PW document, status 1
// the RW only, status 0 nothing.
TEST_F(AccountDataTest, QuickProductionYieldsItsRwAndPwParts)
{
    // Two different dates, to show which part takes which: the RW is dated by issue and the PW by
    // completion.
    const QDate issued(2024, 3, 4), done(2024, 3, 6);
    const FixtureRow dates = {{QStringLiteral("DATA_WYSTAWIENIA"), issued},
                              {QStringLiteral("DATA_WYKONANIA"), done}};
    fx->addProduction(QStringLiteral("SP/1"), 2, {10, 20}, 35, dates);
    fx->addProduction(QStringLiteral("SP/2"), 0, {99}, 99, dates);
    fx->addProduction(QStringLiteral("SP/3"), 1, {5}, 7, dates);
    IZxAccountData& d = open(11);
    // Counts source documents, not parts. SP/2 is included though it yields nothing, and SP/1
    // counts once though it yields two; that there are also three parts is a coincidence.
    EXPECT_EQ(d.GetDocumentCount(), 3);
    struct Part
    {
        QString number;
        int docType;
        double amount;
        int items;
        QDate date;
        bool operator==(const Part&) const = default;
    };
    QList<Part> parts;
    // No First() here, as open() has already called it. Walking the items inside the loop does not
    // move the document cursor.
    for (; !d.Eof(); d.Next())
        parts.append({text(&IZxAccountData::GetDocumentNumber), d.GetDocType(), d.GetAmount(0),
                      int(itemAmounts(20).size()), d.GetDate(1).date()});
    // The RW of SP/1 has two items, 10 + 20 = 30, and its PW a single one of 35. SP/3 stops at its
    // RW of 5, so its 7 does not appear.
    EXPECT_EQ(parts, (QList<Part>{{QStringLiteral("SP/1"), 18, 30, 2, issued},
                                  {QStringLiteral("SP/1"), 19, 35, 1, done},
                                  {QStringLiteral("SP/3"), 18, 5, 1, issued}}));
}

TEST_F(AccountDataTest, ContactTokensByRoleGroupAndAccount)
{
    // Arguments are id, parent id, name and the analytic by role letter. Group 12 hangs under 4
    // and 4 under 1, which gives the chain 1-4-12. Group 31 hangs under 30, which has no analytic.
    fx->addContactGroup(1, 0, QStringLiteral("Wszyscy"), {{QStringLiteral("O"), QStringLiteral("1")}});
    fx->addContactGroup(4, 1, QStringLiteral("Kraj"), {{QStringLiteral("O"), QStringLiteral("4")}});
    fx->addContactGroup(12, 4, QStringLiteral("Hurt"), {{QStringLiteral("O"), QStringLiteral("12")}});
    fx->addContactGroup(30, 1, QStringLiteral("Bez analityki"), {});
    fx->addContactGroup(31, 30, QStringLiteral("Detal"), {{QStringLiteral("O"), QStringLiteral("31")}});
    const QString customer = QStringLiteral("KONTO_ODBIORCY");
    fx->addContact(100, QStringLiteral("Odbiorca"), 0, QStringLiteral("o"), 12,
                   {{customer, QStringLiteral("201-100")}});
    fx->addContact(
        101, QStringLiteral("Pracownik"), 1, QString(), 0,
        {{QStringLiteral("KONTO_PRACOWNIKA"), QStringLiteral("234-1")}, {customer, QStringLiteral("x")}});
    fx->addContact(102, QStringLiteral("Bez grupy"), 0, QStringLiteral("o"));
    fx->addContact(103, QStringLiteral("Detalista"), 0, QStringLiteral("o"), 31);
    fx->addContact(104, QStringLiteral("Bez konta"), 0, QStringLiteral("o"), 12);
    // "#" asks for the contact's own account and "*" for its group chain, with the role letter in
    // either case. Contact 101 has a customer account but not the role, so "#o" gives 1. A missing
    // account gives 2, a missing group 11. A gap in the chain gives 3 with the segments that were
    // found. Buyer 0 gives 26 or 27 depending on the sign, and an id no contact has gives 0 with
    // an empty text.
    const struct
    {
        int buyer;
        QString token;
        Token expected;
    } cases[] = {
        {100, QStringLiteral("#o"), {0, QStringLiteral("201-100")}},
        {100, QStringLiteral("*O"), {0, QStringLiteral("1-4-12")}},
        {100, QStringLiteral("#d"), {1, QString()}},
        {101, QStringLiteral("#o"), {1, QString()}},
        {101, QStringLiteral("#p"), {0, QStringLiteral("234-1")}},
        {102, QStringLiteral("*o"), {11, QString()}},
        {103, QStringLiteral("*o"), {3, QStringLiteral("1-31")}},
        {104, QStringLiteral("#o"), {2, QString()}},
        {0, QStringLiteral("#o"), {26, QString()}},
        {0, QStringLiteral("*a"), {27, QString()}},
        {999, QStringLiteral("#o"), {0, QString()}},
    };
    // One invoice per case, in the order of the table, so the Next() in the loop below keeps
    // document and case in step.
    for (const auto& c : cases)
        fx->addSalesInvoice(c.token, {}, {}, {{QStringLiteral("ID_NABYWCY"), c.buyer}});
    IZxAccountData& d = open(32);
    d.SetLevel(1);
    for (const auto& c : cases) {
        EXPECT_EQ(contactToken(c.token), c.expected) << c.buyer << " " << c.token.toStdString();
        d.Next();
    }
    // The group without a customer analytic is named in the report.
    bool named = false;
    // value(1) gives an empty variant when an entry has fewer values, so entries of other kinds
    // can be passed over without an index check.
    for (const auto& e : report->entries)
        named = named || (e.group == 2 && e.key == 30 && e.code == 3 &&
                          e.values.value(1) == QStringLiteral("Bez analityki"));
    EXPECT_TRUE(named);
}

// A chain with a gap answers the same code every time it is asked; a sound
// chain is built once and then answered from the cache.
TEST_F(AccountDataTest, OnlySoundGroupChainsAreCached)
{
    fx->addContactGroup(1, 0, QStringLiteral("Wszyscy"), {{QStringLiteral("O"), QStringLiteral("1")}});
    fx->addContactGroup(30, 1, QStringLiteral("Bez analityki"), {});
    fx->addContactGroup(31, 30, QStringLiteral("Detal"), {{QStringLiteral("O"), QStringLiteral("31")}});
    fx->addContact(103, QStringLiteral("Detalista"), 0, QStringLiteral("o"), 31);
    fx->addSalesInvoice(QStringLiteral("FV/3"), {}, {}, {{QStringLiteral("ID_NABYWCY"), 103}});
    open(32);
    EXPECT_EQ(contactToken(QStringLiteral("*o")), (Token{3, QStringLiteral("1-31")}));
    EXPECT_EQ(contactToken(QStringLiteral("*o")), (Token{3, QStringLiteral("1-31")}));
    // One entry for each of the two questions: the broken chain was climbed and reported again. A
    // cached answer would have left a single entry.
    EXPECT_EQ(report->entries.size(), 2);
}

TEST_F(AccountDataTest, MaskTokensResolveWhereTheyApply)
{
    // The spaces around G1 are there to be trimmed: the chain must come out as G1-G2.
    fx->addGoodsGroup(1, 0, QStringLiteral("Towary"), QStringLiteral(" G1 "));
    fx->addGoodsGroup(2, 1, QStringLiteral("Napoje"), QStringLiteral("G2"));
    // The last argument lists further ids of the same goods, so an item with id 77 must resolve to
    // goods 5.
    fx->addGoods(5, 2, QStringLiteral("Woda"), QStringLiteral("A-ART"), {77});
    // A payment method with a name but no analytic, the cause of code 29 below.
    fx->add(88, 0, {{QStringLiteral("ID"), 3}, {QStringLiteral("NAZWA"), QStringLiteral("przelew")}});
    fx->addSalesInvoice(QStringLiteral("FV/4"),
                        {AccountDataFixture::saleItem(1, 0, 1, 5), AccountDataFixture::saleItem(1, 0, 1, 77),
                         AccountDataFixture::saleItem(1, 0, 1, 88)},
                        {}, {{QStringLiteral("ANALITYKA_QZ_MAGAZYNU"), QStringLiteral("MAG1")}});
    fx->add(32, 5, {{QStringLiteral("ID_METODY_PLATNOSCI"), 3}});
    fx->addSalesInvoice(QStringLiteral("FV/5"), {}, {},
                        {{QStringLiteral("ID_MAGAZYNU"), 9},
                         {QStringLiteral("NUMER_MAGAZYNU"), QStringLiteral("M9")},
                         {QStringLiteral("NAZWA_MAGAZYNU"), QStringLiteral("Hala")}});
    IZxAccountData& d = open(32);
    // A token that does not apply at the level, or is not known, comes back unchanged with code 0:
    // "@" at level 1, "[METODA]" at level 0, "[XYZ]". Where the token does apply but the data
    // lacks the analytic, an error code comes with an empty text, as for "[metoda]" at level 2.
    const struct
    {
        int level;
        QString token;
        Token expected;
    } cases[] = {
        {1, QStringLiteral("$"), {0, QStringLiteral("MAG1")}},
        {1, QStringLiteral("@"), {0, QStringLiteral("@")}},
        {0, QStringLiteral("[METODA]"), {0, QStringLiteral("[METODA]")}},
        {2, QStringLiteral("[metoda]"), {29, QString()}},
        {0, QStringLiteral("[XYZ]"), {0, QStringLiteral("[XYZ]")}},
        {0, QStringLiteral("[GRMAG]"), {32, QString()}},
        {0, QStringLiteral("@"), {0, QStringLiteral("A-ART")}},
        {0, QStringLiteral("&"), {0, QStringLiteral("G1-G2")}},
    };
    for (const auto& c : cases) {
        d.SetLevel(uint8_t(c.level));
        // The items depend on the level, level 2 walking the payments, so the cursor is set again
        // after each change.
        d.FirstItem();
        EXPECT_EQ(token(c.token), c.expected) << c.token.toStdString();
    }
    d.SetLevel(0);
    d.FirstItem();
    d.NextItem(); // an alias of the same goods
    EXPECT_EQ(token(QStringLiteral("@")), (Token{0, QStringLiteral("A-ART")}));
    QString name;
    // "%G" names the group the goods belong to directly, not the topmost one.
    d.GetArticleText(QStringLiteral("%G"), name);
    EXPECT_EQ(name, QStringLiteral("Napoje"));
    d.NextItem(); // an article nobody knows
    // Cleared so that the count below covers just the next question.
    report->entries.clear();
    EXPECT_EQ(token(QStringLiteral("@")), (Token{20, QString()}));
    ASSERT_EQ(report->entries.size(), 1);
    // The id is reported as text, and "brak" fills in for what an unknown article cannot supply.
    EXPECT_EQ(report->entries[0].values, (QVariantList{QStringLiteral("88"), QStringLiteral("brak"),
                                                       QStringLiteral("brak"), QString()}));
    d.Next(); // a warehouse without its analytic
    report->entries.clear();
    EXPECT_EQ(token(QStringLiteral("$")), (Token{8, QString()}));
    ASSERT_EQ(report->entries.size(), 1);
    // The key is the warehouse id; its number and name go into the values.
    EXPECT_EQ(report->entries[0].key, 9);
    EXPECT_EQ(report->entries[0].values, (QVariantList{QStringLiteral("M9"), QStringLiteral("Hala")}));
}

TEST_F(AccountDataTest, BracketedTokensAreReadInCapitals)
{
    fx->addDocument(20, {{QStringLiteral("NUMER"), QStringLiteral("OT/2")}});
    fx->add(20, 1,
            {{QStringLiteral("WYD_TYP"), 1}, {QStringLiteral("SR_NUMER_ANALITYKI"), QStringLiteral("010")}});
    open(20);
    data->FirstItem();
    // The analytic is handled as text, so the leading zero of 010 survives.
    EXPECT_EQ(token(QStringLiteral("[fa]")), (Token{0, QStringLiteral("010")}));
}

// Places of use climb to their topmost ancestor, which may go without an
// analytic; accounting kinds may not.
TEST_F(AccountDataTest, PlaceOfUseAndAccountingKindAccounts)
{
    // Adds a node to one of two trees with the same fields: kind 25 holds places of use and kind
    // 26 accounting kinds.
    const auto place = [this](int kind, int id, int parent, const char* analytic) {
        fx->add(kind, 0,
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("ID_RODZICA"), parent},
                 {QStringLiteral("NAZWA"), QStringLiteral("M%1").arg(id)},
                 {QStringLiteral("NR_ANALITYKI"), QString::fromLatin1(analytic)}});
    };
    // Place 3 climbs through 2 to 1, and 1, the topmost, may lack an analytic, which gives 20-30.
    // Place 4 lacks its own below the top, which is an error. In kind 26 the same gap at the top
    // is one too.
    place(25, 1, 0, "");
    place(25, 2, 1, "20");
    place(25, 3, 2, " 30 ");
    place(25, 4, 2, "");
    place(26, 1, 0, "");
    place(26, 2, 1, "B");
    fx->addDocument(20, {{QStringLiteral("NUMER"), QStringLiteral("MU/1")}});
    const auto item = [this](int type, int placeId) {
        fx->add(20, 1,
                {{QStringLiteral("WYD_TYP"), type},
                 {QStringLiteral("ID_MIEJSCA"), placeId},
                 {QStringLiteral("ID_RODZAJU_KS"), 2}});
    };
    item(1, 3);
    item(1, 4);
    item(11, 1); // a change of the place of use: the new place is read from its event row
    // The event row of the third item moves it from place 1 to place 3.
    fx->add(20, 8, {{QStringLiteral("ID_NOWEGO_MIEJSCA"), 3}});
    IZxAccountData& d = open(20);
    // For the third item "[MUZ]" reads the new place and "[PMUZ]" the one before. That one is
    // place 1, which on its own has no segment to offer, so the answer is 24 and not an empty
    // success.
    const struct
    {
        int item;
        QString token;
        Token expected;
    } cases[] = {
        {0, QStringLiteral("[PMUZ]"), {0, QStringLiteral("20-30")}},
        {0, QStringLiteral("[RKS]"), {23, QString()}},
        {1, QStringLiteral("[MUZ]"), {24, QString()}},
        {2, QStringLiteral("[MUZ]"), {0, QStringLiteral("20-30")}},
        {2, QStringLiteral("[PMUZ]"), {24, QString()}},
    };
    for (const auto& c : cases) {
        // Items can only be stepped forward, so each case starts again from the first.
        d.FirstItem();
        for (int i = 0; i < c.item; ++i)
            d.NextItem();
        EXPECT_EQ(token(c.token), c.expected) << c.item << " " << c.token.toStdString();
    }
}

// Parents that lead back to a group already climbed (damaged source data) end
// the climb with the code of a missing segment instead of climbing for ever.
TEST_F(AccountDataTest, AParentLoopEndsTheClimbWithTheMissingSegmentCode)
{
    // Groups 1 and 2 are each other's parent, and group 3 is its own. Goods groups 5 and 6 form
    // the same kind of pair.
    fx->addContactGroup(1, 2, QStringLiteral("A"), {{QStringLiteral("O"), QStringLiteral("1")}});
    fx->addContactGroup(2, 1, QStringLiteral("B"), {{QStringLiteral("O"), QStringLiteral("2")}});
    fx->addContactGroup(3, 3, QStringLiteral("C"), {}); // its own parent, no analytic
    fx->addContact(100, QStringLiteral("Odbiorca"), 0, QStringLiteral("o"), 1);
    fx->addContact(101, QStringLiteral("Sam"), 0, QStringLiteral("o"), 3);
    fx->addGoodsGroup(5, 6, QStringLiteral("G5"), QStringLiteral("G5"));
    fx->addGoodsGroup(6, 5, QStringLiteral("G6"), QStringLiteral("G6"));
    fx->addGoods(7, 5, QStringLiteral("Woda"), QStringLiteral("A7"), {});
    fx->addSalesInvoice(QStringLiteral("FV/1"), {AccountDataFixture::saleItem(1, 0, 1, 7)}, {},
                        {{QStringLiteral("ID_NABYWCY"), 100}});
    fx->addSalesInvoice(QStringLiteral("FV/2"), {}, {}, {{QStringLiteral("ID_NABYWCY"), 101}});
    // The id serves as the analytic, so no segment is missing here and the codes below can come
    // only from the loop.
    const auto place = [this](int kind, int id, int parent) {
        fx->add(kind, 0,
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("ID_RODZICA"), parent},
                 {QStringLiteral("NAZWA"), QStringLiteral("M%1").arg(id)},
                 {QStringLiteral("NR_ANALITYKI"), QString::number(id)}});
    };
    place(25, 1, 2);
    place(25, 2, 1);
    place(26, 3, 3);
    fx->addDocument(20, {{QStringLiteral("NUMER"), QStringLiteral("MU/1")}});
    fx->add(20, 1,
            {{QStringLiteral("WYD_TYP"), 1},
             {QStringLiteral("ID_MIEJSCA"), 1},
             {QStringLiteral("ID_RODZAJU_KS"), 3}});

    IZxAccountData& d = open(32);
    d.SetLevel(1);
    // The climb goes from 1 to 2 and stops on meeting 1 again. What was gathered is still returned
    // beside the code, as it is for the goods groups below.
    EXPECT_EQ(contactToken(QStringLiteral("*o")), (Token{11, QStringLiteral("2-1")}));
    d.SetLevel(0);
    d.FirstItem();
    EXPECT_EQ(token(QStringLiteral("&")), (Token{12, QStringLiteral("G6-G5")}));
    d.SetLevel(1);
    d.Next();
    EXPECT_EQ(contactToken(QStringLiteral("*o")).code, 11);

    report->entries.clear();
    // Replaces the object that d refers to, so d must not be used from here on.
    open(20).FirstItem();
    // Unlike the group chains, a looped place or accounting kind returns no partial text.
    EXPECT_EQ(token(QStringLiteral("[MUZ]")), (Token{24, QString()}));
    EXPECT_EQ(token(QStringLiteral("[RKS]")), (Token{23, QString()}));
    ASSERT_FALSE(report->entries.isEmpty());
    EXPECT_EQ(report->entries.front().group, 12);
}

TEST_F(AccountDataTest, TagTokens)
{
    fx->add(92, 0,
            {{QStringLiteral("NAZWA"), QStringLiteral("PILNE")},
             {QStringLiteral("ANALITYKAQZ"), QStringLiteral("7")}});
    fx->add(92, 0, {{QStringLiteral("NAZWA"), QStringLiteral("PUSTY")}});
    // No sales invoice was added: tags come from their own dictionary and need no current
    // document.
    open(32);
    // Tag names are matched with their case, unlike the bracketed tokens: "pilne" is unknown and
    // gives 17. "PUSTY" is found but has no analytic and gives 18.
    const struct
    {
        QString tag;
        Token expected;
    } cases[] = {{QStringLiteral("PILNE"), {0, QStringLiteral("7")}},
                 {QStringLiteral("pilne"), {17, QString()}},
                 {QStringLiteral("PUSTY"), {18, QString()}}};
    for (const auto& c : cases) {
        Token t{-1, QString()};
        data->GetTagToken(c.tag, t.code, t.text);
        EXPECT_EQ(t, c.expected) << c.tag.toStdString();
    }
}

TEST_F(AccountDataTest, SettlementIdOfAContractorsPayment)
{
    fx->addSalesInvoice(QStringLiteral("FV/6"), {}, {});
    // Adds a payment to the invoice. A settlement id of 0 means the payment has none.
    const auto payment = [this](int contact, const QString& currency, int settlement) {
        fx->add(32, 5,
                {{QStringLiteral("ID_KONTAKTU"), contact},
                 {QStringLiteral("KOD_WALUTY"), currency},
                 {QStringLiteral("ID_ROZRACHUNKU"), settlement}});
    };
    payment(100, PLN, 501);
    payment(100, QStringLiteral("EUR"), 502);
    payment(200, PLN, 0);
    IZxAccountData& d = open(32);
    // Contact and currency must both match. -1 answers a payment without a settlement (200), a
    // contact of -1, an empty currency and a contact with no payment (300).
    const struct
    {
        int contact;
        QString currency;
        int expected;
    } cases[] = {{100, PLN, 501},      {100, QStringLiteral("EUR"), 502},
                 {200, PLN, -1},       {-1, PLN, -1},
                 {100, QString(), -1}, {300, PLN, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(d.FindSettlementId(c.contact, c.currency), c.expected) << c.contact;
    d.SetLevel(2); // the payment's own settlement, whatever is asked
    d.FirstItem();
    // Stands on the second payment, the one in EUR with settlement 502.
    d.NextItem();
    EXPECT_EQ(d.FindSettlementId(-1, QString()), 502);
    d.SetLevel(0);
    // This finds the first payment while the walk stands on the second, so the search has to move
    // through the payments and put the cursor back.
    EXPECT_EQ(d.FindSettlementId(100, PLN), 501);
    d.SetLevel(2); // the search kept the walk's place
    EXPECT_EQ(d.FindSettlementId(-1, QString()), 502);
}

TEST_F(AccountDataTest, WntDateAndWarehouseCorrectionsOfWntCorrections)
{
    // The expected date is the earlier of the invoice date and the 15th of the month after
    // delivery. Delivery on 10 March sets the limit at 15 April: an invoice of 20 April is cut
    // back to it, one of 2 April stands. The December delivery checks the step into the next year.
    const struct
    {
        QDate delivery, invoice, expected;
    } cases[] = {
        {{2024, 3, 10}, {2024, 4, 20}, {2024, 4, 15}},
        {{2024, 3, 10}, {2024, 4, 2}, {2024, 4, 2}},
        {{2024, 12, 5}, {2025, 1, 20}, {2025, 1, 15}},
    };
    // Just the second case gets a warehouse date. It shares its delivery date with the first, so
    // the invoice date has to be compared as well.
    for (const auto& c : cases)
        fx->addDocument(
            13, {{QStringLiteral("DATA_OTRZYMANIA_WNT"), c.delivery},
                 {QStringLiteral("DATA_WYSTAWIENIA_WNT"), c.invoice},
                 {QStringLiteral("DATA_MAG"), c.delivery == cases[1].delivery && c.invoice == cases[1].invoice
                                                  ? QVariant(c.delivery)
                                                  : QVariant()}});
    IZxAccountData& d = open(13);
    for (const auto& c : cases) {
        EXPECT_EQ(d.GetDate(5), QDateTime(c.expected, QTime(0, 0))) << c.invoice.toString().toStdString();
        d.Next();
    }
    open(14); // the same documents: only the one with a warehouse date
    EXPECT_EQ(data->GetDocType(), 37);
    // Date 1 is the warehouse date of the second case. The other two documents have none and are
    // passed over, so the next step reaches the end.
    EXPECT_EQ(data->GetDate(1).date(), cases[1].delivery);
    data->Next();
    EXPECT_TRUE(data->Eof());
}

TEST_F(AccountDataTest, ImportDocumentPostsItsVatAsAnItemOfItsOwn)
{
    const auto item = [](double net, double vat) {
        return FixtureRow{{QStringLiteral("WARTOSC_ZAKUPU_NETTO_PLN"), net},
                          {QStringLiteral("KWOTA_VAT_ZAKUPU_PLN"), vat},
                          {QStringLiteral("WARTOSC_ZAKUPU_BRUTTO_PLN"), net + vat}};
    };
    fx->addPurchaseInvoice(QStringLiteral("SAD/1"), {item(100, 23), item(900, 207)}, {},
                           {{QStringLiteral("TYP_DOK_MAGAZYNOWEGO"), QStringLiteral("DI")},
                            {QStringLiteral("KWOTA_VAT_ZAKUPU"), 230.0},
                            {QStringLiteral("KWOTA_VAT_ZAKUPU_PLN"), 230.0}});
    // The settled cost of 50 becomes an item; the one of 70 after it is not settled and must stay
    // out.
    fx->add(37, 4, {{QStringLiteral("ROZRACHUNEK"), 1}, {QStringLiteral("WARTOSC_PLN"), 50.0}});
    fx->add(37, 4, {{QStringLiteral("ROZRACHUNEK"), 0}, {QStringLiteral("WARTOSC_PLN"), 70.0}});
    IZxAccountData& d = open(37);
    EXPECT_EQ(d.GetDocType(), 44);
    // Two goods items, the settled cost, and last the document's VAT of 230 as an item of its own.
    EXPECT_EQ(itemAmounts(7), (QList<double>{100, 900, 50, 230}));
    // The goods items answer 0 although they carry 23 and 207. Those add up to the 230 of the last
    // item, and answering both would post the VAT twice.
    EXPECT_EQ(itemAmounts(6), (QList<double>{0, 0, 0, 230}));
    QStringList notes;
    for (d.FirstItem(); !d.ItemEof(); d.NextItem())
        notes.append(text(&IZxAccountData::GetItemDescription));
    EXPECT_EQ(notes.last(), QStringLiteral("kwota VAT od całości dokumentu"));
}

TEST_F(AccountDataTest, PayrollAmountsByComponentAndPeriodDates)
{
    fx->addDocument(74, {{QStringLiteral("RODZAJ_UMOWY"), 0},
                         {QStringLiteral("MIESIAC_PLATNICZY"), 2},
                         {QStringLiteral("ROK_PLATNICZY"), 2024}});
    fx->add(
        74, 1,
        {{QStringLiteral("K_WYNAGRODZENIE_BRUTTO"), 5000.0}, {QStringLiteral("K_WYPLATA_PRZELEW"), 3600.0}});
    IZxAccountData& d = open(74);
    d.FirstItem();
    EXPECT_EQ(d.GetDocType(), 46);
    EXPECT_EQ(d.GetItemAmount(true, 36, QString()), 5000);
    // Type 52 reads the component named in the last argument. A name the data does not have, as on
    // the next line, gives 0 and no failure.
    EXPECT_EQ(d.GetItemAmount(true, 52, QStringLiteral("K_WYPLATA_PRZELEW")), 3600);
    EXPECT_EQ(d.GetItemAmount(true, 52, QStringLiteral("K_NIE_MA")), 0);
    // The header holds just month and year; the first and last day are derived from them. February
    // 2024 checks that the end follows the calendar, 29 in a leap year.
    EXPECT_EQ(d.GetDate(15).date(), QDate(2024, 2, 1));
    EXPECT_EQ(d.GetDate(16).date(), QDate(2024, 2, 29));
}

} // namespace
