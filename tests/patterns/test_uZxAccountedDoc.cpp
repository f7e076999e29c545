// The accounted-document object: served through the registry, working without
// a source object, the selection set, the work arrays reaching their datasets,
// the file round trip and the report window.
#include "FakeAccountData.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Field.h"
#include "support/TempDir.h"
#include "ui/ZxReportView.h"
#include "ui/uZxReportWindowBr.h"

#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using zotest::rowsOf;
using Doc = TZxAccountedDoc;

// Adds to the shared posting fixture a way into the concrete class and a helper for document rows.
// Tests that go through the interface use accounted(); those that fill the work arrays directly
// use object(), which is the same instance.
class AccountedDoc : public zotest::PostingTest
{
protected:
    // The cast to a reference throws std::bad_cast if the registry serves another class, so a
    // wrong registration ends the test instead of giving a null pointer.
    TZxAccountedDoc& object() { return dynamic_cast<TZxAccountedDoc&>(accounted()); }
    // One document row to hang detail rows under.
    void addDocumentRow(int number)
    {
        // NUMER_KOLEJNY is the number the selection set works with, so a row added with 3 is the
        // one AddSelected(3) refers to. The posted row stays current, and rows flushed afterwards
        // belong to it.
        db::Dataset& docs = *accounted().GetDocuments();
        docs.append();
        docs.fieldByName(QStringLiteral("NUMER_KOLEJNY")).setAsInt(number);
        docs.fieldByName(QStringLiteral("NUMER_DOK")).setAsString(QStringLiteral("FV %1").arg(number));
        docs.post();
    }
};

TEST_F(AccountedDoc, ServedNewPerRequestAndWithoutSourceObjectRefusesToPost)
{
    // The factory has to go before the objects are requested. They then come up without source
    // data, yet still report ready and own a report.
    ZxAPI->UnregisterFactory(INT_ZX_ACCOUNT_DATA);
    const auto a = Supports<IZxAccountedDoc>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC));
    const auto b = Supports<IZxAccountedDoc>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->IsReady());
    ZxPtr<IZxAccountData> data;
    a->GetAccountData(data);
    EXPECT_FALSE(data);
    ZxPtr<IZxAccountReport> report;
    a->GetReport(report);
    EXPECT_TRUE(report);
    EXPECT_EQ(a->GetFileVersion(), 14);

    // Without a pattern set the run says so; without a source object it refuses quietly.
    dialogs.answer(mrOk);
    EXPECT_FALSE(a->MakeAccounting(32));
    // The size is asserted, not just expected, because the next check indexes the list.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Próba wywołania rozksięgowania dokumentów bez ustalenia wzorców księgowania."));
    salesPattern();
    // With a pattern set in place the missing-pattern message no longer applies, so the second
    // refusal comes from the absent source object. No dialog answer is queued for it.
    a->SetPattern(patterns.get());
    EXPECT_FALSE(a->MakeAccounting(32));
    EXPECT_TRUE(a->GetDocuments()->isEmpty());
}

// The selection behaves as a sorted set: adding 7, 3 and 3 leaves two numbers, read back as 3 and
// 7. An index past the end answers -1.
TEST_F(AccountedDoc, SelectionIsOrderedAndDeletingADocumentLeavesIt)
{
    IZxAccountedDoc& d = accounted();
    d.AddSelected(7);
    d.AddSelected(3);
    d.AddSelected(3);
    EXPECT_EQ(d.GetSelectedCount(), 2);
    EXPECT_EQ(d.GetSelected(0), 3);
    EXPECT_EQ(d.GetSelected(1), 7);
    EXPECT_EQ(d.GetSelected(2), -1);
    d.RemoveSelected(7);
    EXPECT_FALSE(d.IsSelected(7));

    addDocumentRow(3);
    addDocumentRow(4);
    d.AddSelected(4);
    // DeleteDocument works on the current row. After the two appends that is document 4, so
    // without this step the wrong document would go and 4 would leave the selection instead of 3.
    d.GetDocuments()->first();
    EXPECT_TRUE(d.DeleteDocument());
    EXPECT_FALSE(d.IsSelected(3));
    EXPECT_TRUE(d.IsSelected(4));
    EXPECT_EQ(d.GetSelected(0), 4);
    EXPECT_EQ(d.GetDocuments()->recordCount(), 1);
    d.ClearSelected();
    EXPECT_EQ(d.GetSelectedCount(), 0);
}

// A row is written when at least one of the two accounts is filled and the PLN amount is not zero.
// A negative amount counts, so -5 passes; a currency amount alone does not, so the last case with
// 0 PLN and 5 in KWOTA_WAL is dropped.
TEST_F(AccountedDoc, FlushPostingsSkipsRowsWithoutAccountOrAmount)
{
    addDocumentRow(1);
    struct Case
    {
        const char* wn;
        const char* ma;
        double pln, wal;
        bool written;
    };
    const Case cases[] = {
        {"", "", 10, 0, false},
        {"", "730", 10, 0, true},
        {"201", "", -5, 0, true},
        {"201", "730", 0, 5, false},
    };
    for (const Case& c : cases) {
        Doc::rDekret p;
        p.KONTO_WN = QString::fromLatin1(c.wn);
        p.KONTO_MA = QString::fromLatin1(c.ma);
        p.KWOTA_PLN = c.pln;
        p.KWOTA_WAL = c.wal;
        p.KOD_WAL = QStringLiteral("PLN");
        object().Postings.push_back(p);
    }
    // Flushing empties the array completely, skipped rows included, so nothing left over can reach
    // the next document.
    object().FlushPostings();
    EXPECT_TRUE(object().Postings.empty());
    const std::vector<QStringList> expected = {
        {QString(), QStringLiteral("730"), QStringLiteral("10.00")},
        {QStringLiteral("201"), QString(), QStringLiteral("-5.00")},
    };
    EXPECT_EQ(rowsOf(*accounted().GetAccounts(),
                     {QStringLiteral("KONTO_WN"), QStringLiteral("KONTO_MA"), QStringLiteral("KWOTA_PLN")}),
              expected);
}

TEST_F(AccountedDoc, SettlementCarriesThePaymentsOfItsSourceSettlement)
{
    // The pair is the settlement's source id and its number of payments: 500 gets three, 501 gets
    // none.
    source->addSettlement({500, 3});
    source->addSettlement({501, 0});
    accounted();
    addDocumentRow(1);
    // The new ids become 1 and 2, while ID_WEW keeps the source id. That second number is what
    // leads the flush back to the payments to copy.
    for (int idWew : {500, 501}) {
        Doc::rRozrach s;
        s.ID = idWew - 499;
        s.ID_WEW = idWew;
        s.ID_KONTAKTU = 5;
        s.TYP_ROZR = QStringLiteral("N");
        s.KWOTA_PLN = 100;
        s.KOD_WAL = QStringLiteral("PLN");
        object().Settlements.push_back(s);
    }
    object().FlushSettlements();
    db::Dataset& settlements = *accounted().GetSettlements();
    ASSERT_EQ(settlements.recordCount(), 2);
    settlements.first();
    // The record was given only the contact id 5, so the name has to be filled in during the
    // flush.
    EXPECT_EQ(settlements.fieldByName(QStringLiteral("KONTR_NAZWA")).asString(), QStringLiteral("Kowalski"));
    EXPECT_EQ(rowsOf(*accounted().GetPayments(), {QStringLiteral("KWOTA"), QStringLiteral("DATA_OPER")}),
              (std::vector<QStringList>{{QStringLiteral("10.00"), QStringLiteral("01-03-2024")},
                                        {QStringLiteral("20.00"), QStringLiteral("02-03-2024")},
                                        {QStringLiteral("30.00"), QStringLiteral("03-03-2024")}}));
    // Payments follow the current settlement. Moving from the one made from 500 to the one made
    // from 501 replaces three rows with an empty set.
    settlements.next();
    EXPECT_TRUE(accounted().GetPayments()->isEmpty());
}

TEST_F(AccountedDoc, SavedDocumentReadsBackWithStampedHeader)
{
    salesPattern();
    // Two documents with different numbers of amounts, so that detail rows attached to the wrong
    // document after loading would show up as a mismatch.
    source->documents = {zotest::invoice(1, {100, 200}), zotest::invoice(2, {50})};
    ASSERT_TRUE(run());
    zotest::TempDir dir;
    const QString file = dir.sub(QStringLiteral("rozksiegowane.xml"));
    // One second is taken off so that a stamp stored without fractions of a second still compares
    // as not earlier than this moment.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(accounted().SaveToFile(file), 0);

    // A fresh object starts without any of the posted data, so what is compared below must have
    // come from the file.
    const auto back = Supports<IZxAccountedDoc>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC));
    back->AddSelected(9);
    ASSERT_EQ(back->LoadFromFile(file, true), 0);
    EXPECT_TRUE(back->IsSelected(9)); // a load leaves the selection alone
    db::Dataset& header = *back->GetHeader();
    header.first();
    EXPECT_EQ(header.fieldByName(QStringLiteral("WERSJA")).asString(), QStringLiteral("14.0"));
    EXPECT_GE(header.fieldByName(QStringLiteral("DATA_MODYFIKACJI")).asDateTime(), before);

    const QStringList documentFields = {QStringLiteral("NUMER_KOLEJNY"), QStringLiteral("NUMER_DOK"),
                                        QStringLiteral("DATA_KS"), QStringLiteral("KONTR_NIP")};
    const QStringList postingFields = {QStringLiteral("KONTO_WN"), QStringLiteral("KONTO_MA"),
                                       QStringLiteral("KWOTA_PLN"), QStringLiteral("ID_ROZR")};
    db::Dataset& original = *accounted().GetDocuments();
    db::Dataset& loaded = *back->GetDocuments();
    ASSERT_EQ(loaded.recordCount(), 2);
    // Both document sets advance together, and the detail sets follow their current row, so the
    // comparisons inside are made document by document. The loop tests the end of the original
    // alone, which is why the loaded count is asserted first.
    for (original.first(), loaded.first(); !original.eof(); original.next(), loaded.next()) {
        EXPECT_EQ(rowsOf(*back->GetAccounts(), postingFields),
                  rowsOf(*accounted().GetAccounts(), postingFields));
        EXPECT_EQ(rowsOf(*back->GetVatRegisterPos(), {QStringLiteral("KWOTA_NETTO")}),
                  rowsOf(*accounted().GetVatRegisterPos(), {QStringLiteral("KWOTA_NETTO")}));
    }
    EXPECT_EQ(rowsOf(loaded, documentFields), rowsOf(original, documentFields));
    EXPECT_EQ(back->GetContacts()->recordCount(), 2);
}

// The codes are 0 for success, 1 for a missing file and 2 for one that cannot be read. The second
// argument decides whether a failure is also shown as a message; the code is returned either way.
TEST_F(AccountedDoc, LoadOfMissingOrDamagedFileAnswersWithItsCode)
{
    zotest::TempDir dir;
    const QString missing = dir.sub(QStringLiteral("brak.xml"));
    EXPECT_EQ(accounted().LoadFromFile(missing, false), 1);
    EXPECT_TRUE(dialogs.messages().empty());

    // The answer is queued before the call because the message box opens inside it.
    dialogs.answer(mrOk);
    EXPECT_EQ(accounted().LoadFromFile(missing, true), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Plik \"%1\" nie istnieje.").arg(missing));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Błąd"));

    const QString damaged = dir.sub(QStringLiteral("zly.xml"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text stops inside an opening tag, so the XML is not well formed. The file is closed
    // before loading, since buffered bytes might otherwise not be on disk yet.
    f.write("<ZOMU><EKSPORT");
    f.close();
    dialogs.answer(mrOk);
    EXPECT_EQ(accounted().LoadFromFile(damaged, true), 2);
    // The recorder keeps earlier messages, so the one about the damaged file is second, at index
    // 1.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(
        dialogs.messages()[1].request.text.startsWith(QStringLiteral("Nie udało się otworzyć pliku")));
}

TEST_F(AccountedDoc, ReportShowsInTheReportViewWhenThereIsOne)
{
    source->documents = {zotest::invoice(1, {10})};
    salesPattern();
    // Changing the type after the sales pattern is set leaves the document with no pattern that
    // fits, and this is what puts the missing-pattern section into the report.
    source->documents[0].docType = 4;
    run();
    TZxShowReportHandler handler;
    // A handler is available although none was assigned: the object supplies its own default.
    accounted().GetOnShowReport(handler);
    ASSERT_TRUE(handler);
    // The handler is fetched before the view disappears and is used again once it is back. It
    // therefore has to look the view up at the time of the call and not when it is handed out.
    ZxAPI->UnregisterFactory(INT_ZX_REPORT_VIEW);
    ZxAPI->UnregisterFactory(INT_ZX_REPORT_VIEW_DATA);
    handler(); // no report view: nothing is shown

    RegisterZxReportViewFactories();
    QString header, text;
    // The callback runs while the report window is open. Header and text are copied out here for
    // checking after the window has closed, and reject() ends the dialog so that the handler can
    // return. The static cast is unchecked and relies on the report form being the dialog shown.
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TZxReportFrm&>(d);
        header = w.lblHeader->text();
        text = w.Document()->toPlainText();
        d.reject();
    });
    handler();
    EXPECT_EQ(header, QStringLiteral("Raport z rozksięgowania dokumentów"));
    EXPECT_TRUE(text.contains(QStringLiteral("Brak wzorców rozksięgowań dla:"))) << text.toStdString();

    int calls = 0;
    accounted().SetOnShowReport([&] { ++calls; });
    // The local variable still holds the default handler, so it must be fetched again to receive
    // the replacement.
    accounted().GetOnShowReport(handler);
    handler();
    EXPECT_EQ(calls, 1);
}

} // namespace
