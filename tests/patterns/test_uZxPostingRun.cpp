// The posting run: source documents of a scripted source object posted by
// small pattern sets into an accounted document made through the registry.
#include "FakeAccountData.h"
#include "patterns/uZxAccountReport.h"
#include "platform/db/Field.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using zotest::addPatternRow;
using zotest::FakeDocument;
using zotest::FakeItem;
using zotest::invoice;
using zotest::rowsOf;
using Line = AccountReportLine;

// Field order matters: the tests compare whole rows with this list by position, so a change here
// means reordering each expected table. A row with no settlement shows "0" in the last column and
// nothing in the one before it.
const QStringList kPostingFields = {QStringLiteral("KONTO_WN"),    QStringLiteral("KONTO_MA"),
                                    QStringLiteral("KWOTA_PLN"),   QStringLiteral("OPIS_OPERACJI"),
                                    QStringLiteral("STRONA_ROZR"), QStringLiteral("ID_ROZR")};

// Adds readers of the finished document to the shared fixture. Each helper calls accounted() anew
// and keeps nothing between calls, so it reads the current document even after a test has reset
// doc for its next case.
class PostingRun : public zotest::PostingTest
{
protected:
    // Asks for the report on each call, so the lines reflect the state at that moment, and returns
    // them as a list of their own.
    QList<Line> reportLines()
    {
        ZxPtr<IZxAccountReport> report;
        accounted().GetReport(report);
        return AccountmentReportLines(*report);
    }
    // Matches a fragment, case-sensitively, against each line and stops at the first hit. It says
    // nothing about how often a message occurs; to tie a message to one document, the text must
    // include the quoted document number.
    bool reportHas(const QString& text)
    {
        for (const Line& line : reportLines())
            if (line.text.contains(text)) return true;
        return false;
    }
    // NUMER_DOK of every document row.
    QStringList documentNumbers()
    {
        // One field is requested, so row[0] is its value. Dataset order is kept, which makes the
        // comparisons in the tests check the order of posting as well as the set of documents.
        QStringList out;
        for (const QStringList& row : rowsOf(*accounted().GetDocuments(), {QStringLiteral("NUMER_DOK")}))
            out.append(row[0]);
        return out;
    }
};

// Two items of 100 and 200 net give 300 net, 69 VAT and 369 gross; those three sums recur in the
// postings, the settlement and the VAT entry below.
TEST_F(PostingRun, BalancedInvoicePostsBalancedRowsVatEntryAndOneReceivable)
{
    salesPattern();
    source->documents = {invoice(1, {100, 200})};
    ASSERT_TRUE(run());

    IZxAccountedDoc& d = accounted();
    db::Dataset& docs = *d.GetDocuments();
    // An ASSERT, because the field reads that follow need a current row.
    ASSERT_EQ(docs.recordCount(), 1);
    docs.first();
    EXPECT_EQ(docs.fieldByName(QStringLiteral("NUMER_KOLEJNY")).asInt(), 1);
    EXPECT_EQ(docs.fieldByName(QStringLiteral("SYMBOL_DZIENNIKA")).asString(), QStringLiteral("SP"));
    EXPECT_EQ(docs.fieldByName(QStringLiteral("NAZWA_DOK")).asString(), QStringLiteral("Faktura sprzedaży"));
    EXPECT_EQ(docs.fieldByName(QStringLiteral("DATA_KS")).asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(docs.fieldByName(QStringLiteral("KONTR_NAZWA_SKROCONA")).asString(),
              QStringLiteral("Kowalski"));

    // Item postings of the same accounts merge; Wn and Ma sums agree.
    const std::vector<QStringList> postings = rowsOf(*d.GetAccounts(), kPostingFields);
    // Gross 369.00 stands on the Wn side and is split on the Ma side into 300.00 net and 69.00
    // VAT. Only the gross row carries a settlement, whose number 1 is the ID expected from the
    // settlements further down. QString() stands for the side without an account; Qt treats null
    // and empty strings as equal, so this does not tell the two apart.
    const std::vector<QStringList> expected = {
        {QStringLiteral("201-5"), QString(), QStringLiteral("369.00"), QStringLiteral("FV 1/2024"),
         QStringLiteral("N"), QStringLiteral("1")},
        {QString(), QStringLiteral("730"), QStringLiteral("300.00"), QString(), QString(),
         QStringLiteral("0")},
        {QString(), QStringLiteral("221"), QStringLiteral("69.00"), QString(), QString(),
         QStringLiteral("0")},
    };
    EXPECT_EQ(postings, expected);
    // An amount counts for each side whose account is filled in, so a row with both accounts would
    // add to both sums. Here Wn gets 369 and Ma gets 300 + 69.
    double wn = 0, ma = 0;
    db::Dataset& accounts = *d.GetAccounts();
    for (accounts.first(); !accounts.eof(); accounts.next()) {
        const double amount = accounts.fieldByName(QStringLiteral("KWOTA_PLN")).asDouble();
        if (!accounts.fieldByName(QStringLiteral("KONTO_WN")).asString().isEmpty()) wn += amount;
        if (!accounts.fieldByName(QStringLiteral("KONTO_MA")).asString().isEmpty()) ma += amount;
    }
    EXPECT_DOUBLE_EQ(wn, ma);

    const std::vector<QStringList> settlements = rowsOf(
        *d.GetSettlements(), {QStringLiteral("ID"), QStringLiteral("TYP_ROZR"), QStringLiteral("KWOTA_PLN"),
                              QStringLiteral("KONTR_NAZWA"), QStringLiteral("DATA_PLAT")});
    // Stops the test before settlements[0] is indexed on an empty result.
    ASSERT_EQ(settlements.size(), 1u);
    // ID 1 is what the Wn posting refers to in ID_ROZR, and the amount equals that posting's
    // 369.00.
    EXPECT_EQ(settlements[0].mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("N"),
                                                     QStringLiteral("369.00"), QStringLiteral("Kowalski")}));

    db::Dataset& vat = *d.GetVatRegister();
    ASSERT_EQ(vat.recordCount(), 1);
    vat.first();
    EXPECT_EQ(vat.fieldByName(QStringLiteral("TYP_REJ")).asString(), QStringLiteral("S"));
    EXPECT_EQ(vat.fieldByName(QStringLiteral("TYP_SPRZEDAZY")).asInt(), 0);
    // Both items share one rate, so a single position holds their sums.
    EXPECT_EQ(rowsOf(*d.GetVatRegisterPos(), {QStringLiteral("ID_STAWKI"), QStringLiteral("KWOTA_NETTO"),
                                              QStringLiteral("KWOTA_VAT")}),
              (std::vector<QStringList>{
                  {QStringLiteral("12"), QStringLiteral("300.00"), QStringLiteral("69.00")}}));
    EXPECT_FALSE(reportLines().isEmpty());
    EXPECT_EQ(reportLines().first().text, QStringLiteral("Rozksięgowanie dokumentów zakończono bez błędów."));
}

TEST_F(PostingRun, ItemPostingsMergeUnlessEachItemKeepsItsOwn)
{
    struct Case
    {
        bool split;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        {false,
         {{QStringLiteral("402"), QStringLiteral("300"), QStringLiteral("300.00"),
           QStringLiteral("poz 1 poz 2"), QString(), QStringLiteral("0")}}},
        {true,
         {{QStringLiteral("402"), QStringLiteral("300"), QStringLiteral("100.00"), QStringLiteral("poz 1"),
           QString(), QStringLiteral("0")},
          {QStringLiteral("402"), QStringLiteral("300"), QStringLiteral("200.00"), QStringLiteral("poz 2"),
           QString(), QStringLiteral("0")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.split);
        // Each case starts from a new document and an empty pattern set. Without this the second
        // case would see the first case's rows and patterns beside its own.
        doc.reset();
        patterns->Clear();
        addPatternRow(*patterns, 2, {{"DOC_TYPE", 1}, {"DAYBOOK_SYMBOL", QStringLiteral("SP")}});
        // Both accounts are set in one pattern row, so one posting carries Wn and Ma together
        // instead of giving a row for each side.
        addPatternRow(*patterns, 3,
                      {{"ACCOUNT_WN", QStringLiteral("402")},
                       {"ACCOUNT_MA", QStringLiteral("300")},
                       {"AMOUNT_TYPE", 0},
                       {"OPERATION_DESC", QStringLiteral("%P")},
                       {"ROZBIJ_POZYCJE", c.split}});
        source->documents = {invoice(1, {100, 200})};
        run();
        accounted().GetDocuments()->first();
        EXPECT_EQ(rowsOf(*accounted().GetAccounts(), kPostingFields), c.rows);
    }
}

// A posting of -100 stays at -100.00 with side N, while its settlement changes to the opposite
// type Z with the positive amount 100.00. Side on the posting and type on the settlement therefore
// differ for negative amounts.
TEST_F(PostingRun, NegativeAmountTurnsTheSettlementButNotThePosting)
{
    addPatternRow(*patterns, 2, {{"DOC_TYPE", 1}, {"DAYBOOK_SYMBOL", QStringLiteral("SP")}});
    addPatternRow(*patterns, 3,
                  {{"ACCOUNT_WN", QStringLiteral("201")},
                   {"AMOUNT_TYPE", 2},
                   {"GENERATE_SETTLEMENT", 1},
                   {"SETTLE_OPERATION_DATE", 1},
                   {"SETTLE_PAYMENT_DATE", 2}});
    // Made without items, since the hand-built item below replaces them. Its amount is keyed by 2,
    // the AMOUNT_TYPE that the pattern row asks for.
    FakeDocument d = invoice(1, {});
    FakeItem item;
    item.pln = {{2, -100}};
    d.items = {item};
    source->documents = {d};
    run();
    accounted().GetDocuments()->first();
    EXPECT_EQ(
        rowsOf(*accounted().GetAccounts(), {QStringLiteral("KWOTA_PLN"), QStringLiteral("STRONA_ROZR")}),
        (std::vector<QStringList>{{QStringLiteral("-100.00"), QStringLiteral("N")}}));
    EXPECT_EQ(
        rowsOf(*accounted().GetSettlements(), {QStringLiteral("TYP_ROZR"), QStringLiteral("KWOTA_PLN")}),
        (std::vector<QStringList>{{QStringLiteral("Z"), QStringLiteral("100.00")}}));
}

TEST_F(PostingRun, AccountLongerThan30CharactersRejectsTheDocument)
{
    // "490-" is 4 characters and 27 ones follow, so the account has 31 characters, just one over
    // the limit.
    salesPattern({{"ACCOUNT_WN", QString(QStringLiteral("490-") + QString(27, u'1'))}, {"AMOUNT_TYPE", 0}});
    source->documents = {invoice(1, {100}), invoice(2, {50})};
    source->documents[1].docType = 2; // no pattern: the next document goes on
    // The run reports success although neither document gets posted: a rejected document is a
    // matter for the report, not a failure of the run.
    ASSERT_TRUE(run());
    EXPECT_TRUE(documentNumbers().isEmpty());
    EXPECT_TRUE(
        reportHas(QStringLiteral("\"FV 1/2024\" Wygenerowano zbyt długi numer konta (ponad 30 znaków).")));
    // The run went on to the second document.
    EXPECT_TRUE(reportHas(QStringLiteral("\"FV 2/2024\" Brak wzorca dla zadanej serii numeracyjnej")));
}

// Of four documents only the first fits the pattern. The second has a code that merely begins with
// FV, the third has no code, and the fourth has a type for which no pattern exists.
TEST_F(PostingRun, DocumentsWithoutPatternAreReportedByTypeAndCode)
{
    addPatternRow(*patterns, 2,
                  {{"DOC_TYPE", 1},
                   {"NUMERATION_TEMPLATE", QStringLiteral("FV")},
                   {"DAYBOOK_SYMBOL", QStringLiteral("SP")}});
    addPatternRow(*patterns, 3, {{"ACCOUNT_WN", QStringLiteral("201")}, {"AMOUNT_TYPE", 2}});
    source->documents = {invoice(1, {10}), invoice(2, {10}), invoice(3, {10}), invoice(4, {10})};
    source->documents[1].code = QStringLiteral("FVX");
    source->documents[2].code.clear();
    source->documents[3].docType = 4;
    run();
    EXPECT_EQ(documentNumbers(), QStringList{QStringLiteral("FV 1/2024")});

    ZxPtr<IZxAccountReport> report;
    accounted().GetReport(report);
    EXPECT_EQ(report->GetErrorCount(0), 3); // one per document
    QStringList missing;
    // Error kind 8 lists the missing patterns; value 17 is read as the document type and 18 as the
    // numeration code.
    for (int i = 0; i < report->GetErrorCount(8); ++i) {
        QVariant type, code;
        report->GetErrorValue(8, i, type, 17);
        report->GetErrorValue(8, i, code, 18);
        missing.append(type.toString() + u' ' + code.toString());
    }
    // Sorting frees the check from the order in which the report keeps its entries. "1 FVX" comes
    // before "1 [pusta]" because 'F' sorts before '['.
    missing.sort();
    // An empty code is shown as [pusta]. For type 4, which has no pattern at all, the report gives
    // [wszystkie] in place of the document's code.
    EXPECT_EQ(missing, (QStringList{QStringLiteral("1 FVX"), QStringLiteral("1 [pusta]"),
                                    QStringLiteral("4 [wszystkie]")}));
}

// A numeration field may list several codes separated by commas. FV appears in the first two
// patterns and goes to P1, the earlier one; KOR is found as the last entry of the first list; PA
// is in no list and falls to P3, whose numeration is empty.
TEST_F(PostingRun, PatternIndexFirstRowWinsAndEmptyNumerationServesOtherCodes)
{
    // The blank entry between the commas does not claim documents without a code: the fourth
    // document, whose code is empty, is expected in P3 and not in P1.
    const std::pair<const char*, const char*> rows[] = {{"FV, ,KOR", "P1"}, {"FV", "P2"}, {"", "P3"}};
    for (const auto& [numeration, daybook] : rows) {
        addPatternRow(*patterns, 2,
                      {{"DOC_TYPE", 1},
                       {"NUMERATION_TEMPLATE", QString::fromLatin1(numeration)},
                       {"DAYBOOK_SYMBOL", QString::fromLatin1(daybook)}});
        addPatternRow(*patterns, 3, {{"ACCOUNT_WN", QStringLiteral("201")}, {"AMOUNT_TYPE", 2}});
    }
    const QString codes[] = {QStringLiteral("FV"), QStringLiteral("KOR"), QStringLiteral("PA"), QString()};
    // Documents are numbered 1 to 4 in the order of codes, so the daybooks collected after the run
    // line up with that array.
    for (int i = 0; i < 4; ++i) {
        source->documents.push_back(invoice(i + 1, {10}));
        source->documents.back().code = codes[i];
    }
    run();
    QStringList daybooks;
    for (const QStringList& row : rowsOf(*accounted().GetDocuments(), {QStringLiteral("SYMBOL_DZIENNIKA")}))
        daybooks.append(row[0]);
    EXPECT_EQ(daybooks, (QStringList{QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("P3"),
                                     QStringLiteral("P3")}));
}

// A skipped document leaves no document row but gets a note with its number, and the document
// after it is still posted.
TEST_F(PostingRun, FiscalizedAndDailyReportDocumentsAreSkippedWithNotes)
{
    salesPattern();
    source->documents = {invoice(1, {10}), invoice(2, {10}), invoice(3, {10})};
    source->documents[0].fiscalized = true;
    source->documents[1].inDailyReport = true;
    run();
    EXPECT_EQ(documentNumbers(), QStringList{QStringLiteral("FV 3/2024")});
    EXPECT_TRUE(reportHas(QStringLiteral("\"FV 1/2024\" Dokument zafiskalizowany, pominięto.")));
    EXPECT_TRUE(
        reportHas(QStringLiteral("\"FV 2/2024\" Dokument znajduje się na dobowym raporcie sprzedaży")));
}

// A document that fails after its postings, VAT entry and settlement were
// written leaves none of them; those before it stay whole.
TEST_F(PostingRun, DocumentFailingMidwayLeavesNoRowsInAnyDataset)
{
    salesPattern();
    // This row adds a lump sum entry to the sales pattern, which brings the run to the
    // GetLumpSumRate call where the hook below throws.
    addPatternRow(*patterns, 6, {{"AMOUNT_TYPE", 0}, {"STAWKA_AUTO", true}, {"OPIS", QStringLiteral("%N")}});
    source->documents = {invoice(1, {100}), invoice(2, {200}), invoice(3, {300})};
    bool fail = true;
    // The hook sees the name of the source call and throws only while document 2 is current. It
    // captures fail by reference, so clearing the flag later disarms it for the second run.
    // Wrapping the name in QByteArray compares the text, not the pointers.
    source->onCall = [&](const char* call) {
        if (fail && source->GetDocumentId() == 2 && QByteArray(call) == "GetLumpSumRate")
            throw db::Error(QStringLiteral("odczyt nieudany"));
    };
    // Selected beforehand so that the later IsSelected(2) check means something: the failed
    // document must lose its selection too.
    accounted().AddSelected(2);
    // The database error must reach the caller; unlike a rejected document, it is not turned into
    // a report line and passed over.
    EXPECT_THROW(run(), db::Error);

    IZxAccountedDoc& d = accounted();
    EXPECT_EQ(documentNumbers(), QStringList{QStringLiteral("FV 1/2024")});
    EXPECT_FALSE(d.IsSelected(2));
    // An insert or edit left open by the exception would show here as a state other than Browse.
    // The dataset's name is added to the message because the loop shares one check.
    for (db::Dataset* ds : {d.GetHeader(), d.GetDocuments(), d.GetContacts(), d.GetAccounts(),
                            d.GetSettlements(), d.GetPayments(), d.GetVatRegister(), d.GetVatRegisterPos(),
                            d.GetProcedury(), d.GetGTU(), d.GetKsiega(), d.GetRyczalt()})
        EXPECT_EQ(ds->state(), db::Dataset::State::Browse) << ds->name().toStdString();
    d.GetDocuments()->first();
    // Three postings, as for any single-rate invoice of the sales pattern: gross, net and VAT, all
    // of document 1.
    EXPECT_EQ(d.GetAccounts()->recordCount(), 3);
    EXPECT_EQ(d.GetSettlements()->recordCount(), 1);
    EXPECT_EQ(d.GetVatRegister()->recordCount(), 1);
    EXPECT_EQ(d.GetRyczalt()->recordCount(), 1);

    // Saved and read back: the file holds the first document only.
    zotest::TempDir dir;
    const QString file = dir.sub(QStringLiteral("dok.xml"));
    d.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("FV 1/2024"));
    EXPECT_FALSE(bytes.contains("FV 2/2024"));
    // The space after DEKRET restricts the count to that exact tag with attributes, leaving out
    // longer tag names that begin the same way. The three matches are the three postings counted
    // above.
    EXPECT_EQ(bytes.count("<DEKRET "), 3);

    // The next run goes on with fresh numbers.
    fail = false;
    // Document 1 is already posted, so it is taken out of the source before the second run, which
    // adds to the same accounted document.
    source->documents.erase(source->documents.begin());
    run();
    QStringList numbers;
    for (const QStringList& row :
         rowsOf(*d.GetDocuments(), {QStringLiteral("NUMER_DOK"), QStringLiteral("NUMER_KOLEJNY")}))
        numbers.append(row.join(u':'));
    // Number 2 was used up by the failed attempt and is not given out again, so the retried
    // document gets 3 and the next one 4. A gap in NUMER_KOLEJNY is therefore expected after a
    // failure.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("FV 1/2024:1"), QStringLiteral("FV 2/2024:3"),
                                    QStringLiteral("FV 3/2024:4")}));
}

// The rate in the document is not always the rate in the register: some are mapped to another ID,
// rows that end up on the same rate are added together, and a rate that does not fit the VAT date
// rejects the whole document.
TEST_F(PostingRun, VatRatesMapToRegisterPositionsOrRejectTheDocument)
{
    struct Case
    {
        const char* name;
        QDate vatDate;
        // Each entry reads: rate ID, percentage, net, VAT, gross.
        std::vector<zotest::FakeVatRate> rates;
        std::vector<QStringList> positions; // ID_STAWKI, WARTOSC_STAWKI, KWOTA_NETTO, KWOTA_VAT
        QString error;                      // the report line, empty when posted
    };
    // In the first case rate 3 becomes rate 8 and joins the row already there, 100 + 50 = 150.00.
    // In the second, 100 + 10.5 gives 110.50 and 3 + 0.32 gives 3.32. User rate 20 is matched by
    // its percentage: 5 finds rate 10, while 7 finds nothing and is refused. 30 April 2004 is the
    // last day before the change of rates, so it tests the boundary.
    const Case cases[] = {
        {"0% kraj is 0% std. after May 2004",
         QDate(2024, 3, 5),
         {{3, 0, 100, 0, 100}, {8, 0, 50, 0, 50}},
         {{QStringLiteral("8"), QStringLiteral("0.00"), QStringLiteral("150.00"), QStringLiteral("0.00")}},
         {}},
        {"two rows of 3% std. make one position",
         QDate(2024, 3, 5),
         {{9, 3, 100, 3, 103}, {9, 3, 10.5, 0.32, 10.82}},
         {{QStringLiteral("9"), QStringLiteral("3.00"), QStringLiteral("110.50"), QStringLiteral("3.32")}},
         {}},
        {"a user rate of 5 % is rate 10",
         QDate(2024, 3, 5),
         {{20, 5, 100, 5, 105}},
         {{QStringLiteral("10"), QStringLiteral("5.00"), QStringLiteral("100.00"), QStringLiteral("5.00")}},
         {}},
        {"3% std. before May 2004",
         QDate(2004, 4, 30),
         {{9, 3, 100, 3, 103}},
         {},
         QStringLiteral("Stawka: 3% std. - użyta w dokumencie przed 1 maja 2004")},
        {"a user rate of 7 %",
         QDate(2024, 3, 5),
         {{20, 7, 100, 7, 107}},
         {},
         QStringLiteral("Stawka użytkownika: 7 % - użyta w dokumencie po 1 maja 2004")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        patterns->Clear();
        salesPattern();
        FakeDocument d = invoice(1, {100});
        // The rate check follows this date: the same 3% row is posted with 5 March 2024 and
        // refused with 30 April 2004.
        d.dates[1] = c.vatDate;
        d.rates = c.rates;
        source->documents = {d};
        run();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(documentNumbers().isEmpty());
            EXPECT_TRUE(reportHas(c.error));
            continue;
        }
        // A failed ASSERT leaves the whole test, not just this case, so the cases after it would
        // not run.
        ASSERT_EQ(documentNumbers().size(), 1);
        accounted().GetDocuments()->first();
        // The register cursor is set as well, since the positions read next belong to a register
        // entry.
        accounted().GetVatRegister()->first();
        EXPECT_EQ(rowsOf(*accounted().GetVatRegisterPos(),
                         {QStringLiteral("ID_STAWKI"), QStringLiteral("WARTOSC_STAWKI"),
                          QStringLiteral("KWOTA_NETTO"), QStringLiteral("KWOTA_VAT")}),
                  c.positions);
    }
}

// Two pattern rows post the item amount and the document's difference. With the same account they
// become one row, 100 + 0.01 = 100.01, with both descriptions joined; with 730 and 731 they stay
// two rows.
TEST_F(PostingRun, SummaryDifferenceMergesIntoTheMatchingItemPosting)
{
    for (const bool matching : {true, false}) {
        SCOPED_TRACE(matching);
        doc.reset();
        patterns->Clear();
        // SCALAJ_DEKRETY_ROZNIC is on in both passes, so the account alone decides whether the
        // rows merge.
        addPatternRow(
            *patterns, 2,
            {{"DOC_TYPE", 1}, {"DAYBOOK_SYMBOL", QStringLiteral("SP")}, {"SCALAJ_DEKRETY_ROZNIC", true}});
        addPatternRow(*patterns, 3,
                      {{"ACCOUNT_MA", QStringLiteral("730")},
                       {"AMOUNT_TYPE", 0},
                       {"OPERATION_DESC", QStringLiteral("%K")}});
        // ZAKRES_OBOWIAZYWANIA 1 makes this row post the document's difference where the row above
        // posts the items. Both use amount type 0, the key under which the difference is stored in
        // total.
        addPatternRow(*patterns, 3,
                      {{"ACCOUNT_MA", matching ? QStringLiteral("730") : QStringLiteral("731")},
                       {"AMOUNT_TYPE", 0},
                       {"ZAKRES_OBOWIAZYWANIA", 1},
                       {"OPERATION_DESC", QStringLiteral("%K")}});
        FakeDocument d = invoice(1, {100});
        d.total[0] = 0.01; // the document's difference against its items
        source->documents = {d};
        run();
        accounted().GetDocuments()->first();
        const std::vector<QStringList> rows =
            rowsOf(*accounted().GetAccounts(), {QStringLiteral("KONTO_MA"), QStringLiteral("KWOTA_PLN"),
                                                QStringLiteral("OPIS_OPERACJI")});
        if (matching)
            EXPECT_EQ(rows, (std::vector<QStringList>{{QStringLiteral("730"), QStringLiteral("100.01"),
                                                       QStringLiteral("netto sp. różnica netto")}}));
        else
            EXPECT_EQ(rows.size(), 2u);
    }
}

// Only the additional amount has to be filled: 100 + 20 = 120.00 goes to KWOTA_DODATKOWA, and
// KWOTA is written as 0.00 instead of being left empty.
TEST_F(PostingRun, TaxBookAdditionalAmountOnlyLeavesTheAmountZero)
{
    addPatternRow(*patterns, 2, {{"DOC_TYPE", 1}, {"DAYBOOK_SYMBOL", QStringLiteral("SP")}});
    addPatternRow(*patterns, 5, {{"NR_KOLUMNY", 7}, {"AMOUNT_TYPE", 0}, {"KWOTA_DODATKOWA_TYP", 1}});
    source->documents = {invoice(1, {100, 20})};
    run();
    accounted().GetDocuments()->first();
    EXPECT_EQ(
        rowsOf(*accounted().GetKsiega(),
               {QStringLiteral("KOLUMNA"), QStringLiteral("KWOTA"), QStringLiteral("KWOTA_DODATKOWA")}),
        (std::vector<QStringList>{{QStringLiteral("7"), QStringLiteral("0.00"), QStringLiteral("120.00")}}));
}

TEST_F(PostingRun, KindTheSourceRefusesPostsNothingAgain)
{
    salesPattern();
    source->documents = {invoice(1, {10})};
    run(32);
    // A refused kind still counts as a successful run. If the refusal were ignored, the source
    // would hand over its kind 32 documents once more and FV 1/2024 would appear twice.
    EXPECT_TRUE(run(21)); // the source keeps kind 32 selected
    EXPECT_EQ(documentNumbers(), QStringList{QStringLiteral("FV 1/2024")});
}

// Tokens are replaced in place and the text around them is kept. A "!" names a tag of the item:
// "!koszt" finds "KOSZT:50" in the comma-separated tags regardless of case, is looked up as
// "!KOSZT:50" and gives 50, so "403-!koszt-1" becomes "403-50-1". No tag matches "!brak", and that
// rejects the document.
TEST_F(PostingRun, AccountTemplatesResolveTokensContractorsAndTags)
{
    struct Case
    {
        const char* templ;
        const char* account; // "" when the document is rejected
        const char* error;   // the report's text for a rejected one
    };
    const Case cases[] = {
        {"201-#o", "201-5", ""},
        {"701-$-[MAG]", "701-3-12", ""},
        {"403-!koszt-1", "403-50-1", ""},
        {"403-!brak", "", "Nie znaleziono znacznika wskazanego we wzorcu."},
        {"330-&", "", "Brak analityki magazynu."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        doc.reset();
        patterns->Clear();
        addPatternRow(*patterns, 2, {{"DOC_TYPE", 1}, {"DAYBOOK_SYMBOL", QStringLiteral("SP")}});
        addPatternRow(*patterns, 3, {{"ACCOUNT_WN", QString::fromLatin1(c.templ)}, {"AMOUNT_TYPE", 0}});
        // Each token maps to a result code and a value. Code 0 delivers the value; code 8, given
        // for "&", makes the run reject the document with the text about the missing warehouse
        // analytics.
        source->tokens = {{QStringLiteral("#o"), {0, QStringLiteral("5")}},
                          {QStringLiteral("$"), {0, QStringLiteral("3")}},
                          {QStringLiteral("[MAG]"), {0, QStringLiteral("12")}},
                          {QStringLiteral("!KOSZT:50"), {0, QStringLiteral("50")}},
                          {QStringLiteral("&"), {8, QString()}}};
        FakeDocument d = invoice(1, {100});
        d.items[0].tags = QStringLiteral("inne,KOSZT:50");
        source->documents = {d};
        run();
        if (*c.account == 0) {
            EXPECT_TRUE(documentNumbers().isEmpty());
            EXPECT_TRUE(reportHas(QString::fromUtf8(c.error)));
            continue;
        }
        accounted().GetDocuments()->first();
        EXPECT_EQ(rowsOf(*accounted().GetAccounts(), {QStringLiteral("KONTO_WN")}),
                  (std::vector<QStringList>{{QString::fromLatin1(c.account)}}));
    }
}

// Condition 1 posts the row when the VAT date lies in the month of the account date, condition 2
// when it lies in another month, and condition 0 posts it regardless. The day plays no part: 20
// March passes as the same month.
TEST_F(PostingRun, VatDateConditionComparesTheVatMonthWithTheAccountDate)
{
    struct Case
    {
        int condition;
        QDate vatDate; // the second entry's date: the same as the first but for the last case
        // When true, the pattern gets two VAT entries that take their dates from different
        // sources, so the document has two VAT dates.
        bool twoEntries;
        const char* posted; // "yes", "no" or "rejected"
    };
    // With two differing VAT dates condition 0 still posts, since it needs no date. Condition 1
    // has no single date to compare, so the document is rejected and not merely left without the
    // row.
    const Case cases[] = {
        {1, QDate(2024, 3, 20), false, "yes"}, {2, QDate(2024, 3, 20), false, "no"},
        {2, QDate(2024, 4, 2), false, "yes"},  {1, QDate(2024, 4, 2), false, "no"},
        {0, QDate(2024, 4, 2), true, "yes"},   {1, QDate(2024, 4, 2), true, "rejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        doc.reset();
        patterns->Clear();
        addPatternRow(
            *patterns, 2,
            {{"DOC_TYPE", 1}, {"DAYBOOK_SYMBOL", QStringLiteral("SP")}, {"ACCOUNT_DATE_SOURCE", 1}});
        // This row stands before the VAT rows in the pattern, yet its outcome depends on the dates
        // they yield.
        addPatternRow(
            *patterns, 3,
            {{"ACCOUNT_MA", QStringLiteral("221")}, {"AMOUNT_TYPE", 1}, {"VAT_DATE_CONDITION", c.condition}});
        addPatternRow(*patterns, 4,
                      {{"VAT_REGISTER_TYPE", QStringLiteral("N")},
                       {"VAT_DATE_SOURCE", c.twoEntries ? 1 : 3},
                       {"AMOUNT_TYPE", 50}});
        if (c.twoEntries)
            addPatternRow(
                *patterns, 4,
                {{"VAT_REGISTER_TYPE", QStringLiteral("N")}, {"VAT_DATE_SOURCE", 3}, {"AMOUNT_TYPE", 50}});
        FakeDocument d = invoice(1, {100});
        // Slot 3 is what VAT_DATE_SOURCE 3 reads. With two entries the first one uses source 1 and
        // so keeps the invoice's own date.
        d.dates[3] = c.vatDate;
        source->documents = {d};
        run();
        const QString posted = QString::fromLatin1(c.posted);
        if (posted == u"rejected") {
            EXPECT_TRUE(documentNumbers().isEmpty());
            EXPECT_TRUE(reportHas(QStringLiteral("W rejestrze VAT występują różne daty VAT")));
            continue;
        }
        accounted().GetDocuments()->first();
        // An unmet condition drops only the posting row, so "no" is checked as zero account rows
        // and not as a report line.
        EXPECT_EQ(accounted().GetAccounts()->recordCount(), posted == u"yes" ? 1 : 0);
    }
}

} // namespace
