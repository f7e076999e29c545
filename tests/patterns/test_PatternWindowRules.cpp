// What the pattern editors offer and refuse, without a window: the choices by
// document type, level and position kind, the defaults of the settlement dates,
// the checks on confirming, the conflict search over a pattern file's patterns,
// the text operations and the pick lists.
#include "patterns/uZxAccountPattern.h"
#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "patterns/windows/uZxPatternRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "support/gui/GuiInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Calls the rule functions of the pattern editors directly and compares their lists, messages and
// focus names with expected values. Most tests walk a table of cases and print the case on
// failure. The helper here reduces a choice list to its integer codes, so comparisons check order
// as well as content. The conflict test works on a real pattern set and the last test on real
// widgets; no state is shared between tests.
QList<int> values(const TZxChoices& choices)
{
    QList<int> out;
    // Text that is not a number would become 0 here, so mask tokens are compared as strings
    // further down.
    for (const TZxChoice& c : choices)
        out << c.value.toInt();
    return out;
}

TEST(PatternRules, ScopesFollowTheDocumentTypeAndPostingOfDifferences)
{
    // For type 1 the posting of differences inserts scope 1 between 0 and 2. Type 6 keeps scope 0
    // alone even with differences on, and type 49 offers no scope.
    const struct
    {
        int docType;
        bool differences;
        QList<int> scopes;
    } cases[] = {
        {1, false, {0, 2}}, {1, true, {0, 1, 2}}, {6, true, {0}},
        {14, true, {0}},    {4, true, {0, 1}},    {49, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(ScopeChoices(c.docType, c.differences)), c.scopes)
            << c.docType << " " << c.differences;
}

TEST(PatternRules, AmountTypesByLevelAndPositionKind)
{
    // A fixed-asset document offers nothing of its own on items: its kinds bring theirs.
    EXPECT_TRUE(AmountTypeChoices(14, 0, -1).isEmpty());
    // value(0) gives a default choice for an empty list, so a missing entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(AmountTypeChoices(14, 0, 24).value(0).value.toInt(), 31);
    EXPECT_EQ(values(AmountTypeChoices(14, 0, 31)), (QList<int>{31, 32, 33}));
    // The summary level offers the difference kinds, advance sums only for advance invoices.
    EXPECT_EQ(values(AmountTypeChoices(1, 1, -1)), (QList<int>{0, 1, 2}));
    // Type 16 has the codes 3, 4 and 5 on top of the three that type 1 offers on the same level.
    EXPECT_EQ(values(AmountTypeChoices(16, 1, -1)), (QList<int>{0, 1, 2, 3, 4, 5}));
    // Code 0 has another text on the summary level than on items, where it reads "Netto
    // sprzedaży"; the text therefore has to be looked up with the level.
    EXPECT_EQ(AmountTypeChoices(1, 1, -1).value(0).text,
              QStringLiteral("różnica kwot netto dokumentu i sumy pozycji"));
    // Payments: the payment-level table only.
    EXPECT_EQ(values(AmountTypeChoices(1, 2, -1)), (QList<int>{20}));
    // The tax-book settlement amount never offers the custom payroll amount on items.
    EXPECT_TRUE(values(AmountTypeChoices(46, 0, -1)).contains(52));
    EXPECT_FALSE(values(AmountTypeChoices(46, 0, -1, false)).contains(52));
}

TEST(PatternRules, DateSourcesAndTokensByLevel)
{
    // The last argument adds the sources that depend on an item: for type 15 that is source 9.
    EXPECT_EQ(values(DateSourceChoices(15, 0, false)), (QList<int>{1}));
    EXPECT_EQ(values(DateSourceChoices(15, 0, true)), (QList<int>{1, 9}));
    // The header and VAT lists never offer the sources that depend on an item.
    for (int t = 0; t < 55; ++t)
        for (int item : {9, 14, 18, 19})
            EXPECT_FALSE(values(DateSourceChoices(t, 0, false)).contains(item)) << t;
    // -1 is a real date source here, not a sign that nothing was chosen; the pick list shows it as
    // "data otrzymania".
    EXPECT_EQ(DateSourceChoices(4, 0, false).value(0).value.toInt(), -1);
    // "&" has no documents on the summary level.
    for (int t = 0; t < 55; ++t)
        for (const TZxChoice& c : MaskTokenChoices(t, 1))
            EXPECT_NE(c.value.toString(), QStringLiteral("&"));
    QStringList bank;
    for (const TZxChoice& c : MaskTokenChoices(15, 0))
        bank << c.value.toString();
    // The order is part of the expectation, since the editor shows the tokens in the order of the
    // list.
    EXPECT_EQ(bank, (QStringList{QStringLiteral("*d"), QStringLiteral("*o"), QStringLiteral("*p"),
                                 QStringLiteral("#d"), QStringLiteral("#o"), QStringLiteral("#p"),
                                 QStringLiteral("%"), QStringLiteral("!")}));
}

TEST(PatternRules, SettlementDatesDefaultByEditor)
{
    const TZxChoices item = DateSourceChoices(1, 0, true);    // 0, 1, 2, 11
    const TZxChoices payment = DateSourceChoices(1, 2, true); // ... and 14
    // Null means that no date was chosen. It has to stay distinct from 0, which is a valid date
    // source.
    const QVariant null;
    // The item choices are 0, 1, 2 and 11, so 5 and 7 are not offered. Position mode replaces them
    // with 0 and 2, the tax book keeps 5 as the operation date, and the lump sum keeps 7 as the
    // payment date but still fills a null one with 2. For payments the payment date defaults to
    // 14.
    const struct
    {
        const char* what;
        TZxChoices choices;
        int side, scope;
        TZxSettleDateMode mode;
        QVariant op, pay, wantOp, wantPay;
    } cases[] = {
        {"no side empties both", item, 0, 0, TZxSettleDateMode::Position, 1, 2, null, null},
        {"items", item, 1, 0, TZxSettleDateMode::Position, null, null, 0, 2},
        {"payments", payment, 2, 2, TZxSettleDateMode::Position, null, null, 0, 14},
        {"not offered is replaced", item, 1, 0, TZxSettleDateMode::Position, 5, 7, 0, 2},
        {"tax book keeps an operation date not offered", item, 1, 0, TZxSettleDateMode::TaxBook, 5, 7, 5, 2},
        {"lump sum keeps a payment date not offered", item, 1, 0, TZxSettleDateMode::LumpSum, null, 7, 0, 7},
        {"lump sum fills a null payment date", item, 1, 0, TZxSettleDateMode::LumpSum, null, null, 0, 2},
        {"no choices leave them", {}, 1, 0, TZxSettleDateMode::Position, 5, null, 5, null},
    };
    for (const auto& c : cases) {
        // The function changes both dates in place, so it gets copies and the table stays as
        // written.
        QVariant op = c.op, pay = c.pay;
        DefaultSettlementDates(c.choices, c.side, c.scope, c.mode, op, pay);
        // Null is compared before the number, because toInt of a null variant is 0 and would pass
        // for the wanted source 0.
        EXPECT_EQ(op.isNull(), c.wantOp.isNull()) << c.what;
        EXPECT_EQ(pay.isNull(), c.wantPay.isNull()) << c.what;
        if (!c.wantOp.isNull()) {
            EXPECT_EQ(op.toInt(), c.wantOp.toInt()) << c.what;
        }
        if (!c.wantPay.isNull()) {
            EXPECT_EQ(pay.toInt(), c.wantPay.toInt()) << c.what;
        }
    }
}

TEST(PatternRules, PositionCheckRefusesInOrder)
{
    // The shared start of the message about missing fields; the names of the fields follow, each
    // on its own line.
    const QString required = QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:");
    // Starts from a row that passes the check and lets a case change what it needs, so a refusal
    // comes from that change. The "passes" case confirms the starting row.
    auto row = [](auto change) {
        TZxRowState s;
        s.accountWn = QStringLiteral("201");
        s.amountType = 1;
        change(s);
        return s;
    };
    const struct
    {
        const char* what;
        TZxRowState row;
        QString message, focus;
    } cases[] = {
        {"passes", row([](TZxRowState&) {}), {}, {}},
        {"no account", row([](TZxRowState& s) { s.accountWn.clear(); }),
         QStringLiteral("Nie można zapisać pozycji. Musi być określone \"Konto WN\" lub \"Konto MA\"."),
         QStringLiteral("dxedtAccountWN")},
        {"settlement on the empty side", row([](TZxRowState& s) {
             // The credit account satisfies the check for an account, so the row gets as far as
             // the settlement check. Settlement 1 points to the debit side, which is now empty.
             s.accountWn.clear();
             s.accountMa = QStringLiteral("202");
             s.settlement = 1;
         }),
         QStringLiteral("Nie można zapisać pozycji. Wskazano generowanie rozrachunku dla pustego konta."),
         QStringLiteral("dxdbieGenerateSettlement")},
        {"tags needed", row([](TZxRowState& s) { s.tagsParam = 3; }),
         QStringLiteral("Nie można zapisać pozycji. Należy podać przynajmniej jeden znacznik."),
         QStringLiteral("dxedtUseTags")},
        {"custom amount without a name, type not shown, no kind", row([](TZxRowState& s) {
             // Three fields are missing at once and are reported in one message. A name made of
             // spaces counts as not filled in, and the focus goes to the name although the amount
             // type is listed first.
             s.amountType = 52;
             s.amountName = QStringLiteral("   ");
             s.amountShown = false;
             s.kindEnabled = true;
         }),
         required + QStringLiteral("\r    => Typ kwoty\r    => Nazwa kwoty\r    => Rodzaj pozycji"),
         QStringLiteral("dxedtAmountName")},
        {"type not shown", row([](TZxRowState& s) { s.amountShown = false; }),
         required + QStringLiteral("\r    => Typ kwoty"), QStringLiteral("cxdbieAmountType")},
    };
    for (const auto& c : cases) {
        // A row that passes gives a finding with no message and no focus, which is what the first
        // case expects.
        const TZxFinding f = CheckPositionRow(c.row);
        EXPECT_EQ(f.message, c.message) << c.what;
        EXPECT_EQ(f.focus, c.focus) << c.what;
    }
}

TEST(PatternRules, TaxBookLumpSumAndVatChecks)
{
    TZxRowState book;
    // A required column that the editor does not show counts as not filled in.
    book.columnShown = false;
    EXPECT_EQ(CheckTaxBookRow(book).message,
              QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:\r    => Kolumna księgi"));
    EXPECT_EQ(CheckTaxBookRow(book).focus, QStringLiteral("ieNrKolumny"));

    TZxRowState lump;
    EXPECT_EQ(CheckLumpSumRow(lump).message,
              QStringLiteral("Nie można zapisać pozycji. Stawka podatku musi być większa od zera."));
    // The default rate is refused above; an automatic rate lifts that demand, so the same row
    // passes.
    lump.rateAuto = true;
    EXPECT_TRUE(CheckLumpSumRow(lump).ok());

    TZxVatRowState vat;
    vat.registerName = QStringLiteral("Sprzedaż");
    vat.kindShown = false;
    EXPECT_EQ(CheckVatRow(vat).message,
              QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:\r    => Rodzaj kwoty"));
    EXPECT_EQ(CheckVatRow(vat).focus, QStringLiteral("dbieAmountType"));
    // The same row passes once the kind is shown, so that flag alone caused the refusal above.
    vat.kindShown = true;
    EXPECT_TRUE(CheckVatRow(vat).ok());
}

TEST(PatternRules, VatRegisterTypesAndKinds)
{
    EXPECT_EQ(VatRegisterTypeChoices(20).size(), 2);
    EXPECT_EQ(VatRegisterTypeChoices(4).value(0).value.toString(), QStringLiteral("O"));
    EXPECT_TRUE(VatRegisterTypeChoices(6).isEmpty());
    // The order is fixed and not numeric: 61 and 60 come before 51.
    EXPECT_EQ(values(VatKindChoices(QStringLiteral("N"))).mid(0, 4), (QList<int>{50, 61, 60, 51}));
    EXPECT_EQ(VatKindChoices(QStringLiteral("O")).size(), 11);
    EXPECT_TRUE(VatKindChoices(QString()).isEmpty());
}

TEST(PatternRules, AmountTypeTextFollowsTheLevel)
{
    // Code 0 has a different text on levels 0 and 1, which is why each case carries both code and
    // scope.
    const struct
    {
        int code, scope;
        const char* text;
    } cases[] = {
        {0, 0, "Netto sprzedaży"},
        {0, 1, "różnica kwot netto dokumentu i sumy pozycji"},
        {20, 2, "Kwota operacji"},
        {6, 1, ""},
        {56, 0, ""},
        {-1, 0, ""},
        {3, 5, ""},
    };
    // The expected texts are narrow literals with Polish letters, so they are read as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(AmountTypeDisplayText(c.code, c.scope), QString::fromUtf8(c.text))
            << c.code << " " << c.scope;
}

TEST(PatternRules, TextOperations)
{
    // Tags are compared without regard to case and the spelling already present wins: "b" adds
    // nothing to "A,B". A trailing comma is not doubled, and a quoted tag with a space keeps its
    // quotes.
    const struct
    {
        QString current, returned, merged;
    } merges[] = {
        {QStringLiteral("A,B"), QStringLiteral("b,C"), QStringLiteral("A,B,C")},
        {QStringLiteral("A,"), QStringLiteral("C"), QStringLiteral("A,C")},
        {QString(), QStringLiteral("x y"), QStringLiteral("x y")},
        {QStringLiteral("A"), QString(), QStringLiteral("A")},
        {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("A")},
        {QStringLiteral("A"), QStringLiteral("\"B C\""), QStringLiteral("A,\"B C\"")},
    };
    for (const auto& m : merges)
        EXPECT_EQ(MergeTags(m.current, m.returned), m.merged)
            << m.current.toStdString() << " + " << m.returned.toStdString();

    // The caret is passed by reference. Inserting two characters at position 2 splits "abc" after
    // the b and moves the caret to 4, just behind the symbol.
    int caret = 2;
    EXPECT_EQ(InsertSymbol(QStringLiteral("abc"), caret, QStringLiteral("%n")), QStringLiteral("ab%nc"));
    EXPECT_EQ(caret, 4);

    // Rates are held between 0 and 100, text that is not a number gives 0, and a decimal comma is
    // accepted.
    const struct
    {
        const char* text;
        double rate;
    } rates[] = {{"150", 100}, {"-5", 0}, {"abc", 0}, {"12,5", 12.5}, {"100", 100}};
    for (const auto& r : rates)
        EXPECT_DOUBLE_EQ(ValidateRate(QString::fromLatin1(r.text)), r.rate) << r.text;
}

TEST(PatternRules, ConflictingPatternByTypeAndCode)
{
    // The data set below is a reference into this set, so the set has to live until the end of the
    // test.
    ZxPtr<TZxAccountPattern> set(new TZxAccountPattern);
    db::Dataset& patterns = *set->GetDataSet(2);
    auto add = [&](int type, const char* codes) {
        patterns.append();
        patterns.fieldByName(QStringLiteral("DOC_TYPE")).setAsInt(type);
        patterns.fieldByName(QStringLiteral("NUMERATION_TEMPLATE")).setAsString(QString::fromLatin1(codes));
        patterns.post();
        // The id is not written by the test but read back from the row just posted, which is still
        // current.
        return patterns.fieldByName(QStringLiteral("ID")).asInt();
    };
    const int fv = add(1, "FV, FVE");
    const int empty = add(4, "");
    QString code;
    // The template "FV, FVE" is searched code by code, ignoring case and the space after the
    // comma. The code comes back as it was searched, "fve", not as it is stored.
    EXPECT_EQ(FindConflictingPattern(patterns, 1, -1, QStringLiteral("fve"), code), fv);
    EXPECT_EQ(code, QStringLiteral("fve"));
    // Passing the pattern's own id leaves it out of the search, so saving an edited pattern does
    // not conflict with itself.
    EXPECT_EQ(FindConflictingPattern(patterns, 1, fv, QStringLiteral("fve"), code), -1); // its own
    // The same code under another document type is no conflict.
    EXPECT_EQ(FindConflictingPattern(patterns, 2, -1, QStringLiteral("fve"), code), -1);
    EXPECT_EQ(FindConflictingPattern(patterns, 4, -1, QString(), code), empty);
    EXPECT_EQ(code, QString());
    EXPECT_EQ(FindConflictingPattern(patterns, 4, -1, QStringLiteral("FZ"), code), -1);
    // The message names the document type by its text and repeats the code as it was searched.
    EXPECT_EQ(
        ConflictMessage(1, QStringLiteral("fve")),
        QStringLiteral("Nie można zapisać wzorca. Istnieje już wzorzec dla dokumentu \"Faktura sprzedaży\" i "
                       "kodu dokumentu \"fve\"."));
}

TEST(PatternRules, PickListsEndWithAnEmptyItemAndLeaveOtherEditorsAlone)
{
    // Widgets need a running QApplication, which this test expects the test program to have
    // created.
    QComboBox combo;
    // An old entry shows that filling replaces the list: two types and an empty item make three,
    // with nothing left over.
    combo.addItem(QStringLiteral("stale"));
    FillVatRegisterTypeItems(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Należny"));
    EXPECT_EQ(combo.itemData(0).toString(), QStringLiteral("N"));
    EXPECT_EQ(combo.itemData(1).toString(), QStringLiteral("O"));
    EXPECT_EQ(combo.itemText(2), QString());
    EXPECT_EQ(combo.itemData(2).toString(), QString());

    FillVatRegisterKindItems(&combo);
    // The kinds of both register types follow one another: 11 for "O" at positions 0 to 10, then
    // 23 for "N" from position 11, and the empty item last at 34.
    ASSERT_EQ(combo.count(), 11 + 23 + 1);
    EXPECT_EQ(combo.itemData(10).toInt(), 10);
    EXPECT_EQ(combo.itemData(11).toInt(), 50);
    EXPECT_EQ(combo.itemData(12).toInt(), 61);
    FillDateSourceItems(&combo);
    EXPECT_EQ(combo.itemData(0).toInt(), -1);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("data otrzymania"));
    FillSettlementSideItems(&combo);
    EXPECT_EQ(combo.itemData(1).toString(), QStringLiteral("1"));

    // The fill functions take a general editor and act on combo boxes. A line edit keeps its text,
    // and a null pointer has to be accepted without a crash.
    QLineEdit edit(QStringLiteral("x"));
    FillDocTypeItems(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("x"));
    FillDocTypeItems(nullptr);
}

} // namespace
