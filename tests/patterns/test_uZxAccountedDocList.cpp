// The accounted-document list as callers get it from the plug-in registry: the
// grid and its tabs over a small accounted document, the selection read and
// written back, deleting, saving and reading through the list, the report item
// and the waiting window of a long list.
#include "AccountedDocFake.h"
#include "patterns/windows/uZxAccountedDocListBr.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/GridView.h"
#include "plugins/ZxAPI.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "ui/ZxWaitFrm.h"
#include "ui/untZxPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using patternstest::AccountedDocFake;
using D = TZxAccountedDocDm;

// Gives the text the grid displays, not the stored value, so the tests check formatting as well. A
// missing column comes back as "<no column>", so a check that expects an empty cell fails when the
// column is gone instead of passing by accident.
QString cell(widgets::GridView* view, int row, const char* field)
{
    const widgets::GridViewColumn* c = view->columnByFieldName(QString::fromLatin1(field));
    return c ? view->displayText(row, c->index()).trimmed() : QStringLiteral("<no column>");
}

// Sets up the plug-in registry for a test and remembers the views handed out by newList, so that
// TearDown can close windows which a test left open or abandoned at a failed assertion.
class AccountedDocListTest : public zotest::GuiTest
{
protected:
    void SetUp() override { InitializeZxAPI(); }
    // The order matters: the windows are closed first, then the references go, then pending
    // deletions are carried out, and the registry is finalized last, when this fixture holds
    // nothing from it any more.
    void TearDown() override
    {
        for (auto& view : views)
            view->CloseView();
        views.clear();
        // Objects passed to deleteLater are destroyed when their DeferredDelete event is
        // delivered. No event loop runs at this point, so the events are sent by hand; the null
        // receiver means those of any object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }

    // A new list view as the registry serves it, and its window.
    TZxAccountedDocListFrm* newList(ZxPtr<IZxView>& view)
    {
        view = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNTED_DOC_LIST_VIEW));
        // A view that is not served gives a null form and is not stored in views. The tests that
        // assert the form stop there.
        if (!view) return nullptr;
        views.push_back(view);
        // An unchecked cast: it relies on this interface id being served by a view whose window is
        // a TZxAccountedDocListFrm. Registering another form under the id would make the tests
        // read a wrong type.
        return static_cast<TZxAccountedDocListFrm*>(view->GetForm());
    }
    // A list shown on its own over doc.
    TZxAccountedDocListFrm* show(AccountedDocFake* doc)
    {
        ZxPtr<IZxView> view;
        TZxAccountedDocListFrm* form = newList(view);
        // The document is handed over through its IZxAccountedDoc interface. Callers keep it in a
        // ZxPtr of their own, because doc arrives here as a plain pointer.
        if (form) view->ShowView(ZxPtr<IUnknown>(static_cast<IZxAccountedDoc*>(doc)));
        return form;
    }
    // Makes documents numbered 1 to count, named "FV 1", "FV 2" and so on, with the given number
    // of postings apiece: docOf(3, 2) has 3 documents and 6 postings. A count of 0 gives an empty
    // document. Grid row r therefore holds document r + 1, which the selection and deletion cases
    // count on.
    ZxPtr<AccountedDocFake> docOf(int count, int postings = 1)
    {
        ZxPtr<AccountedDocFake> doc(new AccountedDocFake);
        for (int i = 1; i <= count; ++i)
            doc->AddDocument(i, QStringLiteral("FV %1").arg(i), postings);
        return doc;
    }

    std::vector<ZxPtr<IZxView>> views;
    zotest::TempDir dir;
};

// The first document gets rows for the postings, VAT and settlement tabs and the second a single
// posting, so moving the focus between them shows that the tabs follow the current document.
TEST_F(AccountedDocListTest, TabsShowTheRowsOfTheCurrentDocumentWithTheirTexts)
{
    ZxPtr<AccountedDocFake> doc(new AccountedDocFake);
    // Created without postings of its own, so the two added next are the two rows counted further
    // down.
    doc->AddDocument(1, QStringLiteral("FV 1"), 0);
    doc->AddPosting(QStringLiteral("201-1"), 1234.5, 0);
    doc->AddPosting(QStringLiteral("202"), 50, 12.5);
    doc->ds(D::VatRegister).append();
    doc->f(D::VatRegister, "TYP_REJ").setAsString(QStringLiteral("S"));
    doc->f(D::VatRegister, "TYP_ZAKUPU").setAsInt(0);
    doc->f(D::VatRegister, "TYP_SPRZEDAZY").setAsInt(3); // stored 53
    doc->ds(D::VatRegister).post();
    const struct
    {
        // Pairs of rate id and rate value, in the row order of the expected texts in shown: 12
        // with 23 reads "23% std.", 25 with 5.5 reads "5,5", 6 has a name but no value, and -1
        // shows nothing in either column.
        int id;
        double value;
    } rates[] = {{12, 23}, {25, 5.5}, {6, 0}, {-1, 0}};
    for (const auto& rate : rates) {
        doc->ds(D::VatRegisterPos).append();
        doc->f(D::VatRegisterPos, "ID_STAWKI").setAsInt(rate.id);
        doc->f(D::VatRegisterPos, "WARTOSC_STAWKI").setAsDouble(rate.value);
        doc->ds(D::VatRegisterPos).post();
    }
    doc->ds(D::Settlements).append();
    doc->f(D::Settlements, "ID").setAsInt(1);
    doc->f(D::Settlements, "TYP_ROZR").setAsString(QStringLiteral("N"));
    doc->f(D::Settlements, "KWOTA_PLN").setAsDouble(1234.5);
    doc->f(D::Settlements, "KWOTA_WAL").setAsDouble(0);
    doc->ds(D::Settlements).post();
    // The detail rows above name no document and are expected under the first one, so the second
    // document has to be added after them.
    doc->AddDocument(2, QStringLiteral("FV 2"), 1);

    TZxAccountedDocListFrm* form = show(doc.get());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lista dokumentów rozksięgowanych"));
    EXPECT_EQ(form->cxpcDetails->currentWidget(), form->tbsDekrety);
    EXPECT_EQ(form->cxpcDetails->tabText(0), QStringLiteral(" Dekrety "));
    EXPECT_FALSE(form->cxGvMainNUMER_KOLEJNY->isVisible());
    ASSERT_EQ(form->cxGvMain->rowCount(), 2);
    EXPECT_EQ(cell(form->cxGvMain, 1, "NUMER_DOK"), QStringLiteral("FV 2"));
    EXPECT_EQ(cell(form->cxGvMain, 0, "DATA_KS"), QStringLiteral("06-03-2024"));
    // The three flags are joined, so one visible button is enough to fail the check.
    EXPECT_FALSE(form->btnEdit->isVisible() || form->btnAdd->isVisible() || form->btnDelete->isVisible());

    form->cxGvMain->setFocusedRow(0);
    // Asserted, because the cells of rows 0 and 1 are read next.
    ASSERT_EQ(form->cxGvDekrety->rowCount(), 2);
    // Amounts show a blank between the thousands, a decimal comma and two decimals: 1234.5 becomes
    // "1 234,50".
    EXPECT_EQ(cell(form->cxGvDekrety, 0, "KWOTA_PLN"), QStringLiteral("1 234,50"));
    EXPECT_EQ(cell(form->cxGvDekrety, 0, "KWOTA_WAL"), QString()); // 0: nothing shown
    EXPECT_EQ(cell(form->cxGvDekrety, 1, "KWOTA_WAL"), QStringLiteral("12,50"));
    EXPECT_EQ(cell(form->cxGvVAT, 0, "TYP_REJ"), QStringLiteral("Sprzedaż"));
    EXPECT_EQ(cell(form->cxGvVAT, 0, "TYP_SPRZEDAZY"), QStringLiteral("Eksport towarów"));
    // A code of 0 is a real choice here and has its own text, unlike an amount of 0, which is left
    // blank.
    EXPECT_EQ(cell(form->cxGvVAT, 0, "TYP_ZAKUPU"),
              QStringLiteral("Nabycie pozostałych towarów i usług - odliczenie VAT w całości"));
    const struct
    {
        // Rates drop trailing zeros, unlike amounts: 5.5 stays "5,5" and 23 has no decimals. A
        // rate of 0 is blank, whether its id has a name or not.
        const char* name;
        const char* value;
    } shown[] = {{"23% std.", "23"}, {"5,5", "5,5"}, {"zwolniona", ""}, {"", ""}};
    ASSERT_EQ(form->cxGvVATPos->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(form->cxGvVATPos, row, "ID_STAWKI"), QString::fromUtf8(shown[row].name)) << row;
        EXPECT_EQ(cell(form->cxGvVATPos, row, "WARTOSC_STAWKI"), QString::fromUtf8(shown[row].value)) << row;
    }
    EXPECT_EQ(cell(form->cxGvRozrach, 0, "TYP_ROZR"), QStringLiteral("Należność"));
    EXPECT_EQ(cell(form->cxGvRozrach, 0, "KWOTA_WAL"), QString());
    // Shown on its own the list leaves the books out.
    EXPECT_EQ(form->dseKsiega->dataSet(), nullptr);
    EXPECT_EQ(form->dseRyczalt->dataSet(), nullptr);

    // The second document has one posting and no VAT entry, so the VAT positions must empty too,
    // although they hang below the VAT entry and not directly below the document.
    form->cxGvMain->setFocusedRow(1);
    EXPECT_EQ(form->cxGvDekrety->rowCount(), 1);
    EXPECT_EQ(form->cxGvVAT->rowCount(), 0);
    EXPECT_EQ(form->cxGvVATPos->rowCount(), 0);
}

// The list is run modally, as a caller choosing documents does it: the stored numbers become
// marked rows on opening, and the close either writes the new choice back or leaves the old one.
TEST_F(AccountedDocListTest, StoredSelectionIsShownAndAConfirmingCloseStoresTheChosenRows)
{
    const struct
    {
        // Rows count from 0 and stored numbers from 1, so rows {1, 4, 8} are stored as {2, 5, 9}.
        // With fewer than two marked rows the focused row decides: row 3 marked and row 6 focused
        // stores 7.
        QList<int> rows; // selected before closing
        int focused;
        bool confirm;
        QList<int> stored;
    } cases[] = {
        {{}, 4, true, {5}},  // the focused row alone
        {{3}, 6, true, {7}}, // one marked row: still the focused one
        {{1, 4, 8}, 0, true, {2, 5, 9}},
        {{1, 4, 8}, 0, false, {3, 7, 99}}, // a cancelled list keeps what was stored
    };
    for (const auto& c : cases) {
        ZxPtr<AccountedDocFake> doc = docOf(9);
        doc->selected = {3, 7, 99};
        ZxPtr<IZxView> view;
        TZxAccountedDocListFrm* form = newList(view);
        ASSERT_TRUE(form);
        QList<int> shownSelected;
        bool booksBound = false;
        // Registered before ShowViewModal, which does not return until the list is closed. The
        // handler reads what the list opened with first and changes the selection afterwards.
        dialogs.answerDialog([&](QDialog&) {
            for (int row : form->cxGvMain->selectedRows())
                shownSelected << row + 1;
            // Both books must be bound in the modal list, whereas a list shown with ShowView
            // leaves them out.
            booksBound = form->dseKsiega->dataSet() && form->dseRyczalt->dataSet();
            // The focus is moved before the marks are cleared, because moving it may mark the row
            // it lands on. The other way round, an extra row could end up in the choice.
            form->cxGvMain->setFocusedRow(c.focused);
            form->cxGvMain->clearSelection();
            for (int row : c.rows)
                form->cxGvMain->selectRow(row, true);
            (c.confirm ? form->acnSelect : form->acnClose)->trigger();
        });
        const int result = view->ShowViewModal(ZxPtr<IUnknown>(static_cast<IZxAccountedDoc*>(doc.get())));
        EXPECT_EQ(result, c.confirm ? mrOk : mrCancel);
        EXPECT_EQ(shownSelected, (QList<int>{3, 7})); // 99 has no document
        EXPECT_TRUE(booksBound);
        EXPECT_EQ(doc->selected, c.stored) << c.rows.size();
        // The caller keeps the document; the list holds nothing of it any more.
        EXPECT_FALSE(view->GetData());
        // The form object outlives the modal run, so its document and data source can still be
        // read here and must both be empty.
        EXPECT_FALSE(form->AccountedDoc);
        EXPECT_EQ(form->dseMain->dataSet(), nullptr);
    }
}

TEST_F(AccountedDocListTest, DeleteRemovesTheChosenDocumentsWithTheirRows)
{
    // Documents 1 to 6 stand in rows 0 to 5. Marking rows 0, 2 and 4 removes documents 1, 3 and 5;
    // with nothing marked, focus on row 1 removes document 2; answering no keeps the six.
    const struct
    {
        QList<int> rows;
        int focused;
        ModalResult answer;
        const char* question;
        QList<int> left;
    } cases[] = {
        {{0, 2, 4}, 0, mrYes, "Czy chcesz usunąć zaznaczone dokumenty?", {2, 4, 6}},
        {{}, 1, mrYes, "Czy chcesz usunąć dokument o numerze \"FV 2?", {1, 3, 4, 5, 6}},
        {{0, 2}, 0, mrNo, "Czy chcesz usunąć zaznaczone dokumenty?", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        // Messages of the previous case would otherwise be counted below and be found at index 0.
        dialogs.clear();
        ZxPtr<AccountedDocFake> doc = docOf(6, 2);
        TZxAccountedDocListFrm* form = show(doc.get());
        ASSERT_TRUE(form);
        form->cxGvMain->setFocusedRow(c.focused);
        form->cxGvMain->clearSelection();
        for (int row : c.rows)
            form->cxGvMain->selectRow(row, true);
        // The answer has to be waiting before the trigger, because the question comes up and is
        // answered inside it.
        dialogs.answer(c.answer);
        form->acnDelete->trigger();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Potwierdzenie"));
        EXPECT_EQ(dialogs.messages()[0].request.text, QString::fromUtf8(c.question));
        EXPECT_EQ(doc->DocumentNumbers(), c.left);
        // With two postings per document, the 3 documents left in the first case must have 6
        // postings.
        EXPECT_EQ(doc->PostingCount(), 2 * c.left.size()); // the postings went with their documents
        EXPECT_EQ(form->cxGvMain->rowCount(), c.left.size());
        // Also checked after a refused deletion, so neither way out may leave the document
        // disabled.
        EXPECT_EQ(doc->disabled, 0);
        if (c.answer == mrYes) {
            EXPECT_LE(form->cxGvMain->selectedRows().size(), 1); // the marks went; the focus may mark its row
        }
    }

    // An empty list has nothing to delete and asks nothing.
    dialogs.clear();
    ZxPtr<AccountedDocFake> empty = docOf(0);
    show(empty.get())->acnDelete->trigger();
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(AccountedDocListTest, DocumentsAreSavedAndReadThroughTheList)
{
    const QString file = dir.sub(QStringLiteral("rozksiegowane.xml"));
    ZxPtr<AccountedDocFake> doc = docOf(3, 2);
    TZxAccountedDocListFrm* form = show(doc.get());
    // File answers are used up in order: the empty name cancels the first save and the next one
    // gets the path. The log then holds a single SaveToFile.
    dialogs.answerFile(QString()); // cancelled: nothing written
    form->acnSaveToFile->trigger();
    dialogs.answerFile(file);
    form->acnSaveToFile->trigger();
    EXPECT_EQ(doc->log, QStringList{QStringLiteral("SaveToFile ") + file});
    EXPECT_TRUE(QFileInfo::exists(file));

    ZxPtr<AccountedDocFake> other = docOf(1);
    TZxAccountedDocListFrm* second = show(other.get());
    EXPECT_FALSE(second->acnLoadFromFile->isVisible()); // offered to callers only
    dialogs.answerFile(file);
    // trigger() runs the action even though it is hidden, which is how a caller reaches it.
    second->acnLoadFromFile->trigger();
    // Reading replaces the content: document 1 of the second list is not kept beside the three
    // read, and its single posting is gone from the 6 counted next.
    EXPECT_EQ(other->DocumentNumbers(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(other->PostingCount(), 6);
    EXPECT_EQ(second->cxGvMain->rowCount(), 3);
    EXPECT_EQ(other->disabled, 0);
    // The cancelled save, the real save and the load make three requests, so the captions checked
    // are at indexes 1 and 2.
    ASSERT_EQ(dialogs.fileRequests().size(), 3u);
    EXPECT_EQ(dialogs.fileRequests()[1].caption, QStringLiteral("Zapisz dokumenty do pliku"));
    EXPECT_EQ(dialogs.fileRequests()[2].caption, QStringLiteral("Odczytaj dokumenty z pliku"));

    // Without an accounted document the actions do nothing (no dialog comes up).
    ZxPtr<IZxView> bare;
    TZxAccountedDocListFrm* none = newList(bare);
    bare->ShowView(nullptr);
    for (QAction* a : {none->acnSaveToFile, none->acnLoadFromFile, none->acnShowReport, none->acnDelete})
        a->trigger();
    EXPECT_EQ(dialogs.fileRequests().size(), 3u);
}

TEST_F(AccountedDocListTest, ReportItemFollowsTheDocumentsReportHandler)
{
    for (const bool withHandler : {false, true}) {
        ZxPtr<AccountedDocFake> doc = docOf(1);
        int shownReports = 0;
        // Set before the list is shown, as the visibility of the item is expected to be right as
        // soon as it opens.
        if (withHandler) doc->onShowReport = [&] { ++shownReports; };
        TZxAccountedDocListFrm* form = show(doc.get());
        EXPECT_EQ(form->acnShowReport->isVisible(), withHandler);
        EXPECT_EQ(form->miOperacjeReportSeparator->isVisible(), withHandler);
        // The item stays in the menu in both cases and is merely hidden without a handler.
        EXPECT_TRUE(form->pmOperacje->actions().contains(form->acnShowReport));
        form->acnShowReport->trigger();
        EXPECT_EQ(shownReports, withHandler ? 1 : 0);
    }
}

TEST_F(AccountedDocListTest, ALongListOpensUnderTheWaitingWindow)
{
    // Looks for a visible window of the type, since one that exists but is hidden does not count
    // as waiting.
    auto waiting = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TZxWaitFrm*>(w) && w->isVisible()) return true;
        return false;
    };
    // The two counts sit on either side of the limit: exactly WaitThreshold documents open without
    // the window, one more brings it up.
    for (const int count :
         {TZxAccountedDocListFrm::WaitThreshold, TZxAccountedDocListFrm::WaitThreshold + 1}) {
        ZxPtr<AccountedDocFake> doc = docOf(count, 0);
        bool shownWhileOpening = false;
        // The header is read while the list opens, which gives the test a moment to look. After
        // show() returns the waiting window must already be gone.
        doc->onGetHeader = [&] { shownWhileOpening = waiting(); };
        TZxAccountedDocListFrm* form = show(doc.get());
        EXPECT_EQ(form->cxGvMain->rowCount(), count);
        EXPECT_EQ(shownWhileOpening, count > TZxAccountedDocListFrm::WaitThreshold) << count;
        EXPECT_FALSE(waiting());
    }
}

TEST_F(AccountedDocListTest, ViewPassesCaptionsAndFindsTheWindowsComponents)
{
    ZxPtr<IZxView> view;
    TZxAccountedDocListFrm* form = newList(view);
    ASSERT_TRUE(form);
    EXPECT_EQ(view->GetViewName(), QString());
    view->SetCaption(QStringLiteral("Wybór dokumentów"));
    view->SetTitle(QStringLiteral("Dokumenty do importu"));
    // The caption goes to the window title and the title to the label inside the window.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Wybór dokumentów"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Dokumenty do importu"));
    EXPECT_EQ(view->FindComponent(QStringLiteral("acnSelect")), form->acnSelect);
    EXPECT_EQ(view->FindComponent(QStringLiteral("cxGvDekrety")), form->cxGvDekrety);
    // Names and states are paired by position, and a state of 1 hides the control.
    view->SetControlsState({QStringLiteral("btnOperacje")}, {1});
    // The window has not been shown yet, so isVisible() would be false for any of its controls.
    // isHidden() tells that this one was hidden explicitly.
    EXPECT_TRUE(form->btnOperacje->isHidden());
    // Two requests, two windows.
    ZxPtr<IZxView> other;
    EXPECT_NE(newList(other), form);
    // Shown on its own, "Zamknij" closes the list.
    ZxPtr<AccountedDocFake> doc = docOf(1);
    view->ShowView(ZxPtr<IUnknown>(static_cast<IZxAccountedDoc*>(doc.get())));
    // Asserted first, so that the check after the trigger shows a window closing and not one that
    // had never opened.
    ASSERT_TRUE(view->IsVisible());
    form->acnClose->trigger();
    EXPECT_FALSE(view->IsVisible());
}

} // namespace
