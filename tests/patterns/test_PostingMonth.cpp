// A month of sales and purchase documents posted end to end, through the
// served objects only: the source documents sit in the fixture's stand-in
// engine, the patterns are read from the file a user saved, and the accounted
// document made by the registry walks the documents with its own source
// object, kind after kind as the account maker does. Every posted document
// must balance, carry its source's VAT rows into its register entry, and
// settle its gross on its contractor's account; the document no pattern
// covers is reported and leaves nothing behind; the result reads back from
// its file unchanged.
#include "AccountDataFixture.h"
#include "FakeAccountData.h"
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/uZxAccountReport.h"
#include "platform/db/Field.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using zotest::addPatternRow;
using zotest::rowsOf;
using F = AccountDataFixture;

// These kinds are what the account maker is called with, and they are not the numbers the patterns
// use: writePatterns gives the same three documents DOC_TYPE 1, 2 and 4. A new kind needs a branch
// in addToFixture as well as a pattern.
const int kSalesInvoice = 32, kSalesCorrection = 4, kPurchaseInvoice = 37;

// Filled by position throughout the month's table, so the order net, VAT, gross must stay. The
// sums are binary doubles, which is why the tests compare them within 0.001 or as text with two
// decimals.
struct Amounts
{
    double net, vat, gross;
};

// Serves both for a source's VAT row and for the register position expected from it. The two may
// differ in id: the 300 net that FS 3 gives under rate 3 is expected under 8.
struct Rate
{
    int id;
    double value;
    Amounts amounts;
};

// One source document of the month and what its accounted document must hold.
struct MonthDocument
{
    // One of the three constants above. The switch in addToFixture has no default, so a document
    // of another kind would silently add nothing to the fixture.
    int kind;
    // The number is the key by which source() finds the document behind an accounted row, so it
    // must be unique within the month.
    QString number, code;
    // Must be an id that addContractors creates, with `account` below matching that contractor's
    // own account or group analytics.
    int contact;
    int day; // of March 2024
    // For a correction, item i here is paired with item i of `itemsBefore`, so both lists need the
    // same length. That is why FSK 2, which cancels everything, lists three zero items and not an
    // empty list.
    std::vector<Amounts> items;
    // The document's header totals are summed from these rows and not from the items, which lets a
    // document carry a rounding difference between the two.
    std::vector<Rate> vatRows;
    // A correction's items and VAT rows before it; `items` and `vatRows` are after.
    std::vector<Amounts> itemsBefore = {};
    // The members from the "before" lists on have default initializers, so a table entry can leave
    // out what doesn't apply to it. Designated initializers must follow the order of declaration,
    // so moving a member means reordering the entries too.
    std::vector<Rate> vatRowsBefore = {};

    // Expected; an empty account: no pattern covers the document.
    double gross = 0;
    // Doubles as the flag that covered() reads, so a covered document must always name its account
    // here.
    QString account = {};        // the contractor's account the gross settles on
    // Describes the settlement, not the side of the posting. A correction with a negative gross is
    // posted on the receivable side and still expects "Z" here.
    QString settlementType = {}; // "N" receivable, "Z" payable
    QString registerKind = {};   // TYP_REJ
    // Compared as an ordered list with the register's positions. FS 3 gives its rates as 3, 6 and
    // is expected to come back as 6, 8, so write the rows in the register's order and not in the
    // source's.
    std::vector<Rate> positions = {};
};

// Used both to write the patterns and to pick out the postings in the balance test. They must
// differ from each other and from the contractors' accounts, since a posting is sorted into net,
// VAT or gross by the equality of its account alone.
const QString kSalesNet = QStringLiteral("730"), kSalesVat = QStringLiteral("221-1");
const QString kPurchaseNet = QStringLiteral("301"), kPurchaseVat = QStringLiteral("221-2");

// Rate ids: 12 23 %, 13 8 %, 15 5 %, 3 0 % domestic (posted as 8, 0 % standard),
// 6 exempt, 4 0 % export.
const std::vector<MonthDocument>& month()
{
    // Built once, at the first call, and kept for the whole run, so source() can hand out
    // references into it. Within a kind, the order of entries is also the order in which the
    // documents are expected to be posted.
    static const std::vector<MonthDocument> docs = {
        {.kind = kSalesInvoice,
         .number = QStringLiteral("FS 1/03/2024"),
         .code = QStringLiteral("FS"),
         .contact = 100,
         .day = 4,
         .items = {{1000, 230, 1230}, {250, 57.5, 307.5}},
         .vatRows = {{12, 23, {1250, 287.5, 1537.5}}},
         .gross = 1537.5,
         .account = QStringLiteral("201-0100"),
         .settlementType = QStringLiteral("N"),
         .registerKind = QStringLiteral("S"),
         .positions = {{12, 23, {1250, 287.5, 1537.5}}}},
        {.kind = kSalesInvoice,
         .number = QStringLiteral("FS 2/03/2024"),
         .code = QStringLiteral("FS"),
         .contact = 101,
         .day = 8,
         .items = {{400, 92, 492}, {200, 16, 216}, {100, 5, 105}},
         .vatRows = {{12, 23, {400, 92, 492}}, {13, 8, {200, 16, 216}}, {15, 5, {100, 5, 105}}},
         .gross = 813,
         .account = QStringLiteral("201-0101"),
         .settlementType = QStringLiteral("N"),
         .registerKind = QStringLiteral("S"),
         .positions = {{12, 23, {400, 92, 492}}, {13, 8, {200, 16, 216}}, {15, 5, {100, 5, 105}}}},
        // An export series the sales pattern does not list.
        {.kind = kSalesInvoice,
         .number = QStringLiteral("FEX 1/03/2024"),
         .code = QStringLiteral("FEX"),
         .contact = 101,
         .day = 10,
         .items = {{700, 0, 700}},
         .vatRows = {{4, 0, {700, 0, 700}}}},
        {.kind = kSalesInvoice,
         .number = QStringLiteral("FS 3/03/2024"),
         .code = QStringLiteral("FS"),
         .contact = 100,
         .day = 12,
         .items = {{300, 0, 300}, {150, 0, 150}},
         .vatRows = {{3, 0, {300, 0, 300}}, {6, 0, {150, 0, 150}}},
         .gross = 450,
         .account = QStringLiteral("201-0100"),
         .settlementType = QStringLiteral("N"),
         .registerKind = QStringLiteral("S"),
         .positions = {{6, 0, {150, 0, 150}}, {8, 0, {300, 0, 300}}}},
        // VAT on the whole invoice is 0.01 more than on its items: the largest
        // item takes the difference, so the books hold the register's VAT.
        {.kind = kSalesInvoice,
         .number = QStringLiteral("FS 4/03/2024"),
         .code = QStringLiteral("FS"),
         .contact = 101,
         .day = 15,
         .items = {{10.01, 2.30, 12.31}, {10.01, 2.30, 12.31}, {10.01, 2.30, 12.31}},
         .vatRows = {{12, 23, {30.03, 6.91, 36.94}}},
         .gross = 36.94,
         .account = QStringLiteral("201-0101"),
         .settlementType = QStringLiteral("N"),
         .registerKind = QStringLiteral("S"),
         .positions = {{12, 23, {30.03, 6.91, 36.94}}}},
        {.kind = kSalesCorrection,
         .number = QStringLiteral("FSK 1/03/2024"),
         .code = QStringLiteral("FSK"),
         .contact = 100,
         .day = 20,
         .items = {{400, 92, 492}},
         .vatRows = {{12, 23, {400, 92, 492}}},
         .itemsBefore = {{500, 115, 615}},
         .vatRowsBefore = {{12, 23, {500, 115, 615}}},
         .gross = -123,
         .account = QStringLiteral("201-0100"),
         .settlementType = QStringLiteral("Z"), // a refund owed to the customer
         .registerKind = QStringLiteral("S"),
         .positions = {{12, 23, {-100, -23, -123}}}},
        // FS 4 cancelled whole: every item goes down, and the largest of them
        // takes the 0.01 back, so the refund is the invoice's gross.
        {.kind = kSalesCorrection,
         .number = QStringLiteral("FSK 2/03/2024"),
         .code = QStringLiteral("FSK"),
         .contact = 101,
         .day = 25,
         .items = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         .vatRows = {},
         .itemsBefore = {{10.01, 2.30, 12.31}, {10.01, 2.30, 12.31}, {10.01, 2.30, 12.31}},
         .vatRowsBefore = {{12, 23, {30.03, 6.91, 36.94}}},
         .gross = -36.94,
         .account = QStringLiteral("201-0101"),
         .settlementType = QStringLiteral("Z"),
         .registerKind = QStringLiteral("S"),
         .positions = {{12, 23, {-30.03, -6.91, -36.94}}}},
        {.kind = kPurchaseInvoice,
         .number = QStringLiteral("118/2024"),
         .code = QStringLiteral("FZ"),
         .contact = 200,
         .day = 6,
         .items = {{2000, 460, 2460}, {500, 40, 540}},
         .vatRows = {{12, 23, {2000, 460, 2460}}, {13, 8, {500, 40, 540}}},
         .gross = 3000,
         .account = QStringLiteral("202-1-01"),
         .settlementType = QStringLiteral("Z"),
         .registerKind = QStringLiteral("Z"),
         .positions = {{12, 23, {2000, 460, 2460}}, {13, 8, {500, 40, 540}}}},
        {.kind = kPurchaseInvoice,
         .number = QStringLiteral("0457/03/24"),
         .code = QStringLiteral("FZ"),
         .contact = 201,
         .day = 16,
         .items = {{800, 184, 984}},
         .vatRows = {{12, 23, {800, 184, 984}}},
         .gross = 984,
         .account = QStringLiteral("202-1-02"),
         .settlementType = QStringLiteral("Z"),
         .registerKind = QStringLiteral("Z"),
         .positions = {{12, 23, {800, 184, 984}}}},
    };
    return docs;
}

// Decided from the expected account alone; FEX 1/03/2024 is the entry without one.
bool covered(const MonthDocument& d)
{
    return !d.account.isEmpty();
}

// With nine documents and one of them uncovered this gives 8. The tests use it to prove that their
// loops really visited the whole month.
int coveredCount()
{
    return int(std::count_if(month().begin(), month().end(), covered));
}

// Chooses the expected side as well as the daybook and register: a sale or its correction has the
// contractor on Wn, a purchase has the contractor on Ma.
bool isPurchase(const MonthDocument& d)
{
    return d.kind == kPurchaseInvoice;
}

FixtureRow vatRow(const Rate& r)
{
    return F::vatRow(r.id, r.value, r.amounts.net, r.amounts.vat, r.amounts.gross);
}

// An empty list gives zeros. FSK 2 relies on this: it has no VAT rows after the correction, so its
// header totals after it are 0, 0, 0.
Amounts sum(const std::vector<Rate>& rows)
{
    Amounts s{0, 0, 0};
    for (const Rate& r : rows) {
        s.net += r.amounts.net;
        s.vat += r.amounts.vat;
        s.gross += r.amounts.gross;
    }
    return s;
}

// A day of March; later days run on into April.
QDate march(int day)
{
    // Counting from the first of the month lets callers add a payment term without caring where
    // March ends. FSK 2 of day 25 is payable at march(32), which is 1 March plus 31 days, or 1
    // April.
    return QDate(2024, 3, 1).addDays(day - 1);
}

// Turns one table entry into the rows its kind of source document has in the engine. Each kind
// names its fields differently, so only the VAT rows and the totals are shared between the
// branches.
void addToFixture(AccountDataFixture& fx, const MonthDocument& d)
{
    QList<FixtureRow> vat;
    for (const Rate& r : d.vatRows)
        vat.append(vatRow(r));
    // Taken from the VAT rows on purpose. For FS 4 this gives a VAT of 6.91, while its three items
    // hold 2.30 each, 6.90 together; summing the items here would remove the very difference the
    // document is there to test.
    const Amounts total = sum(d.vatRows);
    switch (d.kind) {
    case kSalesInvoice: {
        QList<FixtureRow> items;
        for (const Amounts& a : d.items)
            items.append(F::saleItem(a.net, a.vat, a.gross));
        // Issue and sale fall on the same day and payment a week later. The settlement test
        // expects that same week, so the 7 here and the 7 there must change together.
        fx.addSalesInvoice(d.number, items, vat,
                           {{QStringLiteral("KOD_DOKUMENTU"), d.code},
                            {QStringLiteral("ID_NABYWCY"), d.contact},
                            {QStringLiteral("DATA_WYSTAWIENIA"), march(d.day)},
                            {QStringLiteral("DATA_SPRZEDAZY"), march(d.day)},
                            {QStringLiteral("DATA_PLATNOSCI"), march(d.day + 7)},
                            {QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA"), total.net},
                            {QStringLiteral("KWOTA_VAT_ZLOTOWKOWA"), total.vat},
                            {QStringLiteral("WARTOSC_BRUTTO_ZLOTOWKOWA"), total.gross}});
        break;
    }
    case kSalesCorrection: {
        // `before` takes the VAT rows as they were; the `vat` list filled above already holds the
        // rows after the correction.
        QList<FixtureRow> items, before;
        // One fixture row holds both states of an item, so the two lists are walked by one index.
        // The loop is bounded by `items` only, hence the need for equal lengths.
        for (size_t i = 0; i < d.items.size(); ++i) {
            const Amounts& a = d.itemsBefore[i];
            const Amounts& b = d.items[i];
            items.append({{QStringLiteral("WARTOSC_NETTO_PLN_PRZED"), a.net},
                          {QStringLiteral("KWOTA_VAT_PLN_PRZED"), a.vat},
                          {QStringLiteral("WARTOSC_BRUTTO_PLN_PRZED"), a.gross},
                          {QStringLiteral("WARTOSC_NETTO_PLN_PO"), b.net},
                          {QStringLiteral("KWOTA_VAT_PLN_PO"), b.vat},
                          {QStringLiteral("WARTOSC_BRUTTO_PLN_PO"), b.gross}});
        }
        for (const Rate& r : d.vatRowsBefore)
            before.append(vatRow(r));
        // The header also carries both states, and the expected posting is their difference: for
        // FSK 1 the gross goes from 615 to 492, which gives -123.
        const Amounts was = sum(d.vatRowsBefore);
        fx.addSalesCorrection(d.number, items, before, vat,
                              {{QStringLiteral("KOD_DOKUMENTU"), d.code},
                               {QStringLiteral("ID_NABYWCY"), d.contact},
                               {QStringLiteral("DATA_WYSTAWIENIA"), march(d.day)},
                               {QStringLiteral("DATA_KOREKTY"), march(d.day)},
                               {QStringLiteral("DATA_PLATNOSCI"), march(d.day + 7)},
                               {QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA_PRZED"), was.net},
                               {QStringLiteral("KWOTA_VAT_ZLOTOWKOWA_PRZED"), was.vat},
                               {QStringLiteral("WARTOSC_BRUTTO_ZLOTOWKOWA_PRZED"), was.gross},
                               {QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA_PO"), total.net},
                               {QStringLiteral("KWOTA_VAT_ZLOTOWKOWA_PO"), total.vat},
                               {QStringLiteral("WARTOSC_BRUTTO_ZLOTOWKOWA_PO"), total.gross}});
        break;
    }
    case kPurchaseInvoice: {
        QList<FixtureRow> items;
        for (const Amounts& a : d.items)
            items.append({{QStringLiteral("WARTOSC_ZAKUPU_NETTO_PLN"), a.net},
                          {QStringLiteral("KWOTA_VAT_ZAKUPU_PLN"), a.vat},
                          {QStringLiteral("WARTOSC_ZAKUPU_BRUTTO_PLN"), a.gross}});
        // A purchase has two numbers. The one from the table is expected later in NUMER_DOK, while
        // NUMER_DOKUMENTU gets a separate one, such as FZ/6 for day 6. The supplier's issue date
        // is two days before the others, so a posting or VAT date wrongly taken from it would miss
        // the march(d.day) the tests expect.
        fx.addPurchaseInvoice(d.number, items, vat,
                              {{QStringLiteral("NUMER_DOKUMENTU"), QStringLiteral("FZ/%1").arg(d.day)},
                               {QStringLiteral("KOD_DOKUMENTU"), d.code},
                               {QStringLiteral("ID_DOSTAWCY"), d.contact},
                               {QStringLiteral("DATA_WYSTAWIENIA"), march(d.day)},
                               {QStringLiteral("DATA_WYSTAWIENIA_FV_DOSTAWCY"), march(d.day - 2)},
                               {QStringLiteral("DATA_OTRZYMANIA_FAKTURY"), march(d.day)},
                               {QStringLiteral("DATA_ZAPLATY"), march(d.day + 14)},
                               {QStringLiteral("WARTOSC_NETTO_ZAKUPU_PLN"), total.net},
                               {QStringLiteral("KWOTA_VAT_ZAKUPU_PLN"), total.vat},
                               {QStringLiteral("WARTOSC_BRUTO_ZAKUPU_PLN"), total.gross}});
        break;
    }
    }
}

// Customers carry their own receivable accounts; suppliers take theirs from
// the analytics of their groups.
void addContractors(AccountDataFixture& fx)
{
    // The "#o" in the sales patterns is expected to resolve to the value of this field, so each
    // customer's value must equal the `account` of its documents.
    const QString customer = QStringLiteral("KONTO_ODBIORCY");
    fx.addContact(100, QStringLiteral("Hurtownia Zefir"), 0, QStringLiteral("o"), 0,
                  {{customer, QStringLiteral("201-0100")}});
    fx.addContact(101, QStringLiteral("Sklep Pod Lipą"), 0, QStringLiteral("o"), 0,
                  {{customer, QStringLiteral("201-0101")}});
    // The "D" symbols along the path of groups make up the end of a supplier's account. For
    // contact 200 in group 11 under group 10 they are "1" and "01", so "202-*d" is expected to
    // give 202-1-01; contact 201 in group 12 gets 202-1-02.
    fx.addContactGroup(10, 0, QStringLiteral("Dostawcy"), {{QStringLiteral("D"), QStringLiteral("1")}});
    fx.addContactGroup(11, 10, QStringLiteral("Krajowi"), {{QStringLiteral("D"), QStringLiteral("01")}});
    fx.addContactGroup(12, 10, QStringLiteral("Usługi"), {{QStringLiteral("D"), QStringLiteral("02")}});
    fx.addContact(200, QStringLiteral("Mleczarnia Ryki"), 0, QStringLiteral("d"), 11);
    fx.addContact(201, QStringLiteral("Transport Wolak"), 0, QStringLiteral("d"), 12);
}

// The set as a user builds it in the pattern editor: sales invoices of the
// "FS" series, sales corrections and purchase invoices, each with its
// contractor's account (settled), sales or costs, VAT, and a VAT register.
void writePatterns(IZxAccountPattern& set)
{
    // The number after `set` is the level of the row: 2 starts a pattern, 3 is a posting in it, 4
    // its VAT register. NUMERATION_TEMPLATE limits this pattern to the "FS" series, which is what
    // leaves the FEX invoice uncovered. Adding FEX here would break the test of the report.
    addPatternRow(set, 2,
                  {{"DESCRIPTION", QStringLiteral("Faktury sprzedaży")},
                   {"DOC_TYPE", 1},
                   {"NUMERATION_TEMPLATE", QStringLiteral("FS")},
                   {"DAYBOOK_SYMBOL", QStringLiteral("SPR")},
                   {"ACCOUNT_DATE_SOURCE", 1},
                   {"OPERATION_DATE_SOURCE", 0}});
    // The contractor's side, carrying the gross. The net and VAT rows that follow go on Ma, so for
    // FS 1 the 1537.50 on Wn stands against 1250 and 287.50.
    addPatternRow(set, 3,
                  {{"ACCOUNT_WN", QStringLiteral("#o")},
                   {"AMOUNT_TYPE", 2},
                   {"OPERATION_DESC", QStringLiteral("Sprzedaż %N")},
                   {"GENERATE_SETTLEMENT", 1},
                   {"SETTLE_OPERATION_DATE", 1},
                   {"SETTLE_PAYMENT_DATE", 2}});
    addPatternRow(set, 3,
                  {{"ACCOUNT_MA", kSalesNet}, {"AMOUNT_TYPE", 0}, {"OPERATION_DESC", QStringLiteral("%K")}});
    addPatternRow(set, 3,
                  {{"ACCOUNT_MA", kSalesVat}, {"AMOUNT_TYPE", 1}, {"OPERATION_DESC", QStringLiteral("%K")}});
    addPatternRow(set, 4,
                  {{"VAT_REGISTER_TYPE", QStringLiteral("N")},
                   {"VAT_REGISTER", QStringLiteral("Sprzedaż")},
                   {"VAT_DATE_SOURCE", 0},
                   {"AMOUNT_TYPE", 50},
                   {"FOR_AMOUNT", 2}});

    // No numeration template here, and the FSK documents are covered all the same. The AMOUNT_TYPE
    // values differ from those of the invoice pattern because these postings take the change
    // between the two states of the document.
    addPatternRow(set, 2,
                  {{"DESCRIPTION", QStringLiteral("Korekty sprzedaży")},
                   {"DOC_TYPE", 2},
                   {"DAYBOOK_SYMBOL", QStringLiteral("SPR")},
                   {"ACCOUNT_DATE_SOURCE", 1},
                   {"OPERATION_DATE_SOURCE", 8}});
    // GENERATE_SETTLEMENT is 1 as for an invoice, although both corrections of the month expect a
    // settlement of type "Z": the negative amount turns the receivable into a refund, not the
    // pattern.
    addPatternRow(set, 3,
                  {{"ACCOUNT_WN", QStringLiteral("#o")},
                   {"AMOUNT_TYPE", 10},
                   {"OPERATION_DESC", QStringLiteral("Korekta %N")},
                   {"GENERATE_SETTLEMENT", 1},
                   {"SETTLE_OPERATION_DATE", 1},
                   {"SETTLE_PAYMENT_DATE", 2}});
    addPatternRow(set, 3, {{"ACCOUNT_MA", kSalesNet}, {"AMOUNT_TYPE", 8}});
    addPatternRow(set, 3, {{"ACCOUNT_MA", kSalesVat}, {"AMOUNT_TYPE", 9}});
    addPatternRow(set, 4,
                  {{"VAT_REGISTER_TYPE", QStringLiteral("N")},
                   {"VAT_REGISTER", QStringLiteral("Sprzedaż")},
                   {"VAT_DATE_SOURCE", 1},
                   {"AMOUNT_TYPE", 50},
                   {"FOR_AMOUNT", 2}});

    // The sides are swapped against sales: costs and VAT go on Wn and the supplier on Ma.
    addPatternRow(set, 2,
                  {{"DESCRIPTION", QStringLiteral("Faktury zakupu")},
                   {"DOC_TYPE", 4},
                   {"DAYBOOK_SYMBOL", QStringLiteral("ZAK")},
                   {"ACCOUNT_DATE_SOURCE", -1},
                   {"OPERATION_DATE_SOURCE", 4}});
    addPatternRow(
        set, 3, {{"ACCOUNT_WN", kPurchaseNet}, {"AMOUNT_TYPE", 5}, {"OPERATION_DESC", QStringLiteral("%K")}});
    addPatternRow(set, 3, {{"ACCOUNT_WN", kPurchaseVat}, {"AMOUNT_TYPE", 6}});
    // The only settled row of this pattern. Settlement kind 2 is expected to give type "Z", and
    // the payment date the fixture's 14 days.
    addPatternRow(set, 3,
                  {{"ACCOUNT_MA", QStringLiteral("202-*d")},
                   {"AMOUNT_TYPE", 7},
                   {"OPERATION_DESC", QStringLiteral("Zakup %N %C")},
                   {"GENERATE_SETTLEMENT", 2},
                   {"SETTLE_OPERATION_DATE", 4},
                   {"SETTLE_PAYMENT_DATE", 2}});
    addPatternRow(set, 4,
                  {{"VAT_REGISTER_TYPE", QStringLiteral("O")},
                   {"VAT_REGISTER", QStringLiteral("Zakup")},
                   {"VAT_DATE_SOURCE", -1},
                   {"AMOUNT_TYPE", 0},
                   {"FOR_AMOUNT", 2}});
}

double amountOf(const db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QString::fromLatin1(field)).asDouble();
}

QString textOf(const db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QString::fromLatin1(field)).asString();
}

// Every field of every row, amounts to the grosz.
std::vector<QStringList> allRows(db::Dataset& ds)
{
    // The names are taken from the dataset itself, so a column added later enters the comparison
    // of saved and loaded results without a change here.
    QStringList names;
    for (const db::Field* f : ds.fields())
        names.append(f->name());
    return rowsOf(ds, names);
}

// Each test gets a whole month posted afresh by SetUp and only reads the result. The documents,
// their postings, settlements and register entries are read through shared cursors, where the
// current document decides which detail rows are seen.
class PostingMonth : public zotest::GuiTest
{
protected:
    // The order matters: the API must be up before any object is asked for, and the contractors
    // and source documents must be in the engine before the accounting runs. A failed assertion
    // here ends SetUp and the test body is not run.
    void SetUp() override
    {
        InitializeZxAPI();
        fx = std::make_unique<AccountDataFixture>();
        addContractors(*fx);
        for (const MonthDocument& d : month())
            addToFixture(*fx, d);

        // The patterns come from the file they were saved to, as in the program.
        const auto edited = Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN));
        ASSERT_TRUE(edited);
        writePatterns(*edited);
        const QString patternFile = dir.sub(QStringLiteral("wzorce.xml"));
        edited->SaveToFile(patternFile, true);
        // A second object, so that only what went through the file can reach the accounting. A
        // pattern field lost in saving or loading would show up as a wrong posting.
        patterns = Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN));
        ASSERT_EQ(patterns->LoadFromFile(patternFile, true, true), 0);

        doc = Supports<IZxAccountedDoc>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC));
        ASSERT_TRUE(doc);
        // Passes a plain pointer, while `patterns` stays the owner. It is a member of the fixture
        // so that the patterns live as long as `doc` does.
        doc->SetPattern(patterns.get());
        // All kinds go into the same accounted document, one after another. The call is expected
        // to succeed even for the kind with the uncovered invoice, which shows up in the report
        // and not in the return value.
        for (const int kind : SourceKindOrder)
            ASSERT_TRUE(doc->MakeAccounting(uint8_t(kind)));
    }
    void TearDown() override
    {
        // Released by hand because the members' own destructors run only after TearDown, when the
        // API is already finalized. The accounted document goes first, then the patterns it was
        // given, then the data it read.
        doc.reset();
        patterns.reset();
        fx.reset();
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }

    // The month's document that became the current accounted document.
    const MonthDocument& source()
    {
        // Reads the current row, so the caller must be standing on a document, as inside a loop
        // over GetDocuments.
        const QString number = textOf(*doc->GetDocuments(), "NUMER_DOK");
        for (const MonthDocument& d : month())
            if (d.number == number) return d;
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and some valid entry is returned, so the test goes on without a dangling
        // reference.
        ADD_FAILURE() << "an accounted document of no source: " << number.toStdString();
        return month().front();
    }

    zotest::TempDir dir;
    std::unique_ptr<AccountDataFixture> fx;
    ZxPtr<IZxAccountPattern> patterns;
    ZxPtr<IZxAccountedDoc> doc;
};

TEST_F(PostingMonth, EveryCoveredDocumentIsPostedOnceInKindOrder)
{
    QStringList expected;
    // Kinds outside, month inside: the expected order is by kind first and by position in the
    // table within a kind, whatever the days are. Purchase 118/2024 of day 6 is therefore not
    // placed by its date.
    for (const int kind : SourceKindOrder)
        for (const MonthDocument& d : month())
            if (d.kind == kind && covered(d)) expected.append(d.number);
    QStringList posted;
    QList<int> numbers;
    db::Dataset& docs = *doc->GetDocuments();
    for (docs.first(); !docs.eof(); docs.next()) {
        posted.append(textOf(docs, "NUMER_DOK"));
        numbers.append(docs.fieldByName(QStringLiteral("NUMER_KOLEJNY")).asInt());
        const MonthDocument& d = source();
        EXPECT_EQ(textOf(docs, "SYMBOL_DZIENNIKA"),
                  isPurchase(d) ? QStringLiteral("ZAK") : QStringLiteral("SPR"));
        EXPECT_EQ(docs.fieldByName(QStringLiteral("DATA_KS")).asDate(), march(d.day));
    }
    EXPECT_EQ(posted, expected);
    // One run of numbers, 1 to 8, across all kinds. A count restarted for a kind, or a number
    // spent on the uncovered invoice, would break it.
    QList<int> unbroken;
    for (int n = 1; n <= coveredCount(); ++n)
        unbroken.append(n);
    EXPECT_EQ(numbers, unbroken);
}

// Wn equals Ma, and the books agree with the register: the net, VAT and
// contractor's accounts carry the register's net, VAT and gross.
TEST_F(PostingMonth, PostingsBalanceAndAgreeWithTheVatRegister)
{
    db::Dataset& docs = *doc->GetDocuments();
    db::Dataset& accounts = *doc->GetAccounts();
    db::Dataset& reg = *doc->GetVatRegister();
    db::Dataset& positions = *doc->GetVatRegisterPos();
    int checked = 0;
    // The accounts and the register read inside the loop are those of the current document, so
    // `docs` must not be moved in the body. `checked` catches a result with too few documents,
    // which the loop alone would pass over.
    for (docs.first(); !docs.eof(); docs.next(), ++checked) {
        const MonthDocument& d = source();
        SCOPED_TRACE(d.number.toStdString());
        const QString netAccount = isPurchase(d) ? kPurchaseNet : kSalesNet;
        const QString vatAccount = isPurchase(d) ? kPurchaseVat : kSalesVat;
        double wn = 0, ma = 0;
        Amounts books{0, 0, 0};
        // Without this, a document with no postings would pass the Wn and Ma check as 0 against 0.
        ASSERT_FALSE(accounts.isEmpty());
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            const double amount = amountOf(accounts, "KWOTA_PLN");
            const QString wnAccount = textOf(accounts, "KONTO_WN"), maAccount = textOf(accounts, "KONTO_MA");
            // A posting may fill one side or both, so each side is added on its own. Amounts keep
            // their sign: FSK 1 should come to -123 on both sides.
            if (!wnAccount.isEmpty()) wn += amount;
            if (!maAccount.isEmpty()) ma += amount;
            // Sorts the amount by account, whichever side it is on, so the same code serves sales
            // and purchases.
            for (const QString& account : {wnAccount, maAccount}) {
                if (account == netAccount) books.net += amount;
                if (account == vatAccount) books.vat += amount;
                if (account == d.account) books.gross += amount;
            }
        }
        // The tolerance absorbs the error of binary sums but is ten times smaller than a grosz, so
        // a real difference of 0.01 still fails.
        EXPECT_NEAR(wn, ma, 0.001);

        // One register entry of the pattern's kind, its rate positions the source's VAT rows.
        ASSERT_EQ(reg.recordCount(), 1);
        // Puts the cursor on the entry whose fields, and whose positions below, are read next.
        reg.first();
        EXPECT_EQ(textOf(reg, "TYP_REJ"), d.registerKind);
        EXPECT_EQ(textOf(reg, "TYP_SPRZEDAZY"), isPurchase(d) ? QString() : QStringLiteral("0"));
        EXPECT_EQ(textOf(reg, "TYP_ZAKUPU"), isPurchase(d) ? QStringLiteral("0") : QString());
        EXPECT_EQ(reg.fieldByName(QStringLiteral("DATA_VAT")).asDate(), march(d.day));
        EXPECT_EQ(textOf(reg, "NAZWA_REJ"),
                  isPurchase(d) ? QStringLiteral("Zakup") : QStringLiteral("Sprzedaż"));
        std::vector<QStringList> expected;
        Amounts registered{0, 0, 0};
        // The expected rows are text with two decimals, to match what rowsOf returns. The same
        // pass adds up their amounts for the comparison with the books.
        for (const Rate& r : d.positions) {
            expected.push_back({QString::number(r.id), QString::number(r.value, 'f', 2),
                                QString::number(r.amounts.net, 'f', 2),
                                QString::number(r.amounts.vat, 'f', 2),
                                QString::number(r.amounts.gross, 'f', 2)});
            registered.net += r.amounts.net;
            registered.vat += r.amounts.vat;
            registered.gross += r.amounts.gross;
        }
        EXPECT_EQ(rowsOf(positions, {QStringLiteral("ID_STAWKI"), QStringLiteral("WARTOSC_STAWKI"),
                                     QStringLiteral("KWOTA_NETTO"), QStringLiteral("KWOTA_VAT"),
                                     QStringLiteral("KWOTA_BRUTTO")}),
                  expected);
        // The positions were just matched with the expected rows, so these sums stand for the
        // register. For FS 4 the books must hold a VAT of 6.91; postings of the bare items would
        // give 6.90 and fail here.
        EXPECT_NEAR(books.net, registered.net, 0.001);
        EXPECT_NEAR(books.vat, registered.vat, 0.001);
        EXPECT_NEAR(books.gross, registered.gross, 0.001);
        // Checks against the gross written by hand in the table, so a slip in the expected
        // positions cannot pass unnoticed.
        EXPECT_NEAR(books.gross, d.gross, 0.001);
    }
    EXPECT_EQ(checked, coveredCount());
}

// One settlement per document: the contractor's, over the document's gross,
// carried by the posting on the contractor's account.
TEST_F(PostingMonth, SettlementCarriesTheGrossOnTheContractorsAccount)
{
    db::Dataset& docs = *doc->GetDocuments();
    db::Dataset& settlements = *doc->GetSettlements();
    db::Dataset& accounts = *doc->GetAccounts();
    for (docs.first(); !docs.eof(); docs.next()) {
        const MonthDocument& d = source();
        SCOPED_TRACE(d.number.toStdString());
        ASSERT_EQ(settlements.recordCount(), 1);
        settlements.first();
        EXPECT_EQ(settlements.fieldByName(QStringLiteral("ID_KONTAKTU")).asInt(), d.contact);
        EXPECT_EQ(textOf(settlements, "TYP_ROZR"), d.settlementType);
        // The settlement holds the amount without its sign and its type tells the direction: FSK 1
        // gives 123.00 of type "Z", while the posting that carries it stays at -123.00.
        EXPECT_NEAR(amountOf(settlements, "KWOTA_PLN"), std::abs(d.gross), 0.001);
        EXPECT_EQ(textOf(settlements, "KOD_WAL"), QStringLiteral("PLN"));
        EXPECT_EQ(settlements.fieldByName(QStringLiteral("DATA_PLAT")).asDate(),
                  march(d.day + (isPurchase(d) ? 14 : 7)));
        EXPECT_FALSE(textOf(settlements, "KONTR_NAZWA").isEmpty());
        const int id = settlements.fieldByName(QStringLiteral("ID")).asInt();

        // Collects all postings that point at the settlement, not just the first, so the
        // comparison also fails if the gross is split over several postings or if a net or VAT row
        // is tied to it.
        std::vector<QStringList> carriers;
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            if (accounts.fieldByName(QStringLiteral("ID_ROZR")).asInt() != id) continue;
            carriers.push_back({textOf(accounts, isPurchase(d) ? "KONTO_MA" : "KONTO_WN"),
                                textOf(accounts, "STRONA_ROZR"),
                                QString::number(amountOf(accounts, "KWOTA_PLN"), 'f', 2)});
        }
        // The side is that of the posting and depends only on sale or purchase. For a correction
        // it is "N" although the settlement itself is of type "Z", and the amount keeps its minus
        // sign.
        const std::vector<QStringList> expected = {{d.account,
                                                    isPurchase(d) ? QStringLiteral("Z") : QStringLiteral("N"),
                                                    QString::number(d.gross, 'f', 2)}};
        EXPECT_EQ(carriers, expected);
    }
}

TEST_F(PostingMonth, UncoveredDocumentIsReportedAndLeavesNoRows)
{
    ZxPtr<IZxAccountReport> report;
    doc->GetReport(report);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetErrorCount(0), 1);
    QStringList texts;
    for (const AccountReportLine& line : AccountmentReportLines(*report))
        texts.append(line.text);
    // Joined into one text, so the check doesn't depend on which report line holds the message.
    const QString joined = texts.join(u'\n');
    EXPECT_TRUE(
        joined.contains(QStringLiteral("\"FEX 1/03/2024\" Brak wzorca dla zadanej serii numeracyjnej")))
        << joined.toStdString();
    // Must hold before the values are read, since they are taken from entry 0 of this group.
    ASSERT_EQ(report->GetErrorCount(8), 1);
    QVariant type, code;
    report->GetErrorValue(8, 0, type, 17);
    report->GetErrorValue(8, 0, code, 18);
    // This is the DOC_TYPE numbering of the patterns, where a sales invoice is 1, and not the
    // source kind 32.
    EXPECT_EQ(type.toInt(), 1);
    EXPECT_EQ(code.toString(), QStringLiteral("FEX"));

    // No document row, so none of the rows that hang under one; the
    // unbroken numbering shows no row was written and taken back either.
    db::Dataset& docs = *doc->GetDocuments();
    for (docs.first(); !docs.eof(); docs.next())
        EXPECT_NE(textOf(docs, "NUMER_DOK"), QStringLiteral("FEX 1/03/2024"));
}

TEST_F(PostingMonth, SavedResultReadsBackWithTheSameRows)
{
    // Flattens a result into one entry per document: its own row, then its postings, settlements,
    // register entries and their positions. Run on both objects, it gives lists that compare row
    // by row and in order.
    const auto dump = [](IZxAccountedDoc& d) {
        std::vector<std::vector<QStringList>> out;
        db::Dataset& docs = *d.GetDocuments();
        for (docs.first(); !docs.eof(); docs.next()) {
            QStringList row;
            for (const db::Field* f : docs.fields())
                row.append(f->asString());
            out.push_back({row});
            for (db::Dataset* detail : {d.GetAccounts(), d.GetSettlements(), d.GetVatRegister()}) {
                const auto rows = allRows(*detail);
                out.back().insert(out.back().end(), rows.begin(), rows.end());
            }
            // The positions belong to the current register entry, so the register is walked once
            // more to reach those of each entry. Its own rows were already taken above.
            db::Dataset& reg = *d.GetVatRegister();
            for (reg.first(); !reg.eof(); reg.next()) {
                const auto rows = allRows(*d.GetVatRegisterPos());
                out.back().insert(out.back().end(), rows.begin(), rows.end());
            }
        }
        // The contractors don't hang under a document, so they are added once, as a last entry.
        out.push_back(allRows(*d.GetContacts()));
        return out;
    };
    const QString file = dir.sub(QStringLiteral("rozksiegowane.xml"));
    EXPECT_EQ(doc->SaveToFile(file), 0);
    // Loaded into a new object, so nothing left in memory from the posting can hide a row or field
    // missing from the file.
    const auto back = Supports<IZxAccountedDoc>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC));
    ASSERT_EQ(back->LoadFromFile(file, true), 0);
    const auto original = dump(*doc);
    // Two empty dumps would be equal, so the size is checked first: 8 documents and the
    // contractors make 9.
    ASSERT_EQ(original.size(), size_t(coveredCount() + 1)); // the documents and the contractors
    EXPECT_EQ(dump(*back), original);
}

} // namespace
