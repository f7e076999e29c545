// The document browser offscreen: what it lists and which actions it offers, the
// postings pane following the current document, posting and the unposting access
// code, the rights to delete, sums, the filter dialog, printing and closing.
#include "documents/windows/brDokPrzeglad.h"

#include "PostingFixture.h"
#include "app/DMGServer.h"
#include "app/GlobalRoutines.h"
#include "app/ZoRegistry.h"
#include "app/windows/DMWindows.h"
#include "documents/DMDokumenty.h"
#include "documents/windows/dlgObroty.h"
#include "documents/windows/fltDokumenty.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/widgets/DatasetModel.h"
#include "services/Services.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/ZoSelEdit.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace zotest;

namespace {

// Runs the document browser over documents and postings written straight to the database, with the
// editor call replaced by a recorder. The grids read shared tables (DM->tblDokumenty and
// DMDok->qryZapisy) and the marks sit in TDMWindows, so the tests move the cursor or set marks
// there and watch the window follow. Postings trail the document cursor by a timer; moveTo() runs
// the timer's work at once. Replies to dialogs are queued before the action that opens them.
class DokBrowserTest : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1100, 700);
        SetMdiArea(area.get());
        windows = std::make_unique<TDMWindows>(*dm);
        services::documents().editDokument = [this](int& id, int mode, QChar kind, QChar origin) {
            edits << QStringLiteral("%1/%2/%3/%4").arg(id).arg(mode).arg(kind).arg(origin);
            return mrCancel;
        };
    }
    // The window goes first, then the area that hosts it, and only then the TDMWindows object that
    // holds the marks. The exchange hooks are shared between tests and are emptied for the next
    // one.
    void TearDown() override
    {
        if (frmBrowseDokPrzeglad) {
            frmBrowseDokPrzeglad->Busy = false;
            frmBrowseDokPrzeglad->close();
        }
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        windows.reset();
        services::exchange().exportDokumentyXML = nullptr;
        services::exchange().importDokumentyXML = nullptr;
        PostingTest::TearDown();
    }

    // Can be called again after a close, which is how the filter test gets a second window.
    TfrmBrowseDokPrzeglad& open()
    {
        area->show();
        ShowDokumenty();
        EXPECT_NE(frmBrowseDokPrzeglad, nullptr);
        return *frmBrowseDokPrzeglad;
    }
    // Counts what the grid's model shows, which may differ from what the dataset holds; the last
    // printing test compares the two.
    int rows(TDBGridSel* grid) { return grid->model()->rowCount(); }
    // The marks are keyed by document ID, not by row, so they do not depend on the order or filter
    // of the list.
    TBitSelect& marks() { return windows->bstDokumenty; }
    // Jan's rights become exactly these (granting adds to what he has).
    void grant(const QString& rights)
    {
        execAdmin(QStringLiteral("delete from D00008UM where UZYTKOWNIKID = :P1"), {userId});
        suite->grantUser(QStringLiteral("JAN"), mQZ, 1, rights);
        // The stored rights must be loaded again into the signed-in user, or the window would go
        // on checking the earlier ones.
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
    // The browser's documents table stands on the document.
    void moveTo(TfrmBrowseDokPrzeglad& w, int id)
    {
        ASSERT_TRUE(DM->tblDokumenty.locate(QStringLiteral("ID"), id));
        // Calling this directly spares the tests from waiting for the timer and brings postings
        // and actions in line with the new row.
        w.RefreshDekrety();
    }

    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<TDMWindows> windows;
    QStringList edits;
};

TEST_F(DokBrowserTest, ListsTheDocumentsAndThePostingsOfTheCurrentOne)
{
    const int a = addDok(Dok().numer(QStringLiteral("A")));
    addZapisy(a, 2);
    const int b = addDok(Dok().numer(QStringLiteral("B")).zaks(QStringLiteral("T")));
    addZapisy(b, 3, Zapis().kwota(-5));

    TfrmBrowseDokPrzeglad& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dokumenty - [ Przeglądanie i księgowanie ]"));
    EXPECT_TRUE(IsMdiChild(&w));
    EXPECT_EQ(w.pnlDokumenty->text(), QStringLiteral("DOKUMENTY - WSZYSTKIE DZIENNIKI"));
    EXPECT_EQ(rows(w.dbgDokumenty), 2);
    EXPECT_EQ(w.dbgDokumenty->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("DATA KS."));
    // The list opens on document A, so its two postings are there without any cursor move.
    EXPECT_EQ(rows(w.dbgZapisy), 2);

    // This moves only the documents cursor. The postings pane still belongs to A until
    // RefreshDekrety() runs.
    ASSERT_TRUE(DM->tblDokumenty.locate(QStringLiteral("ID"), b));
    EXPECT_TRUE(w.tmrRefreshDekrety->isActive()) << "a move restarts the timer";
    EXPECT_EQ(w.dbgDokumenty->currentIndex().row(), 1) << "and the grid still follows the cursor";
    w.RefreshDekrety(); // what the timer runs
    EXPECT_FALSE(w.tmrRefreshDekrety->isActive());
    EXPECT_EQ(rows(w.dbgZapisy), 3);
    // The cell text is trimmed because only the formatted amount matters here, not any padding
    // around it.
    EXPECT_EQ(w.dbgZapisy->model()->index(0, 2).data().toString().trimmed(), QStringLiteral("-5,00"));

    // Posted documents in blue, negative amounts in red when the user wants it.
    EXPECT_EQ(w.dbgDokumenty->cellColors(1, 0, false, false).foreground, QColor(0, 0, 255));
    // Row 0 is document A, which is not posted, so the grid adds no colour of its own.
    EXPECT_FALSE(w.dbgDokumenty->cellColors(0, 0, false, false).custom);
    KolorujUjemne = true;
    EXPECT_EQ(w.dbgZapisy->cellColors(0, 2, false, false).foreground, QColor(255, 0, 0));
    // The switch is a global; turning it off checks the uncoloured case and also leaves it off for
    // later tests.
    KolorujUjemne = false;
    EXPECT_FALSE(w.dbgZapisy->cellColors(0, 2, false, false).custom);

    ShowDokumenty();
    EXPECT_EQ(frmBrowseDokPrzeglad.data(), &w) << "opening it again brings the same window";
    EXPECT_EQ(area->subWindowList().size(), 1);
}

// Freeing the window frees its data sources after the window's own part is gone;
// the grid's current-row callback must not run into that part then.
TEST_F(DokBrowserTest, NoCurrentRowCallbackRunsWhileTheWindowIsFreed)
{
    addZapisy(addDok(), 1);
    TfrmBrowseDokPrzeglad& w = open();
    widgets::DatasetModel& model = *w.dbgDokumenty->datasetModel();
    bool freeing = false;
    int late = 0;
    // The capture copies the window's callback before the assignment replaces it, so the wrapper
    // can still pass calls on while the window lives.
    model.onCurrentRowChanged = [&freeing, &late, window = model.onCurrentRowChanged](int row) {
        if (freeing)
            ++late; // the window's own callback is not called here: it would read freed members
        else
            window(row);
    };
    // This becomes null when the window is destroyed, which the test needs to know after w has
    // become a dangling reference.
    QPointer<TfrmBrowseDokPrzeglad> alive(&w);
    w.close();
    freeing = true;
    // Deferred deletion normally waits for the event loop. Sending those events here destroys the
    // window at a known point, after freeing has been set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without this check the count of 0 could simply mean that the window was never destroyed.
    ASSERT_FALSE(alive);
    EXPECT_EQ(late, 0);
}

TEST_F(DokBrowserTest, ActionsThatNeedADocumentFollowTheList)
{
    // The exchange commands start empty here; they are filled below with the first document.
    services::exchange().exportDokumentyXML = nullptr;
    // Both hooks must be empty before open(), so that the exchange actions are disabled at the
    // start.
    services::exchange().importDokumentyXML = nullptr;
    TfrmBrowseDokPrzeglad& w = open();
    for (QAction* a : {w.acnEdycja, w.acnUsun, w.acnKsieguj, w.acnEksportXML, w.acnImportXML})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(w.sbnDruk->isEnabled());
    EXPECT_TRUE(w.acnNowy->isEnabled());
    EXPECT_TRUE(w.acnSumuj->isEnabled());
    EXPECT_FALSE(w.btnKsieguj->isEnabled()) << "the buttons follow their actions";

    addDok(Dok());
    services::exchange().exportDokumentyXML = [](const QList<int>&) {};
    services::exchange().importDokumentyXML = [] {};
    // addDok() writes to the database behind the table's back, so the table has to be read again
    // before the window can see the document.
    DM->tblDokumenty.refresh();
    // Besides the postings this also updates the enabled state of the actions, which is checked
    // next.
    w.RefreshDekrety();
    for (QAction* a :
         {w.acnEdycja, w.acnUsun, w.acnKsieguj, w.acnEksportXML, w.acnImportXML, w.acnNowy, w.acnSumuj})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w.sbnDruk->isEnabled());
    EXPECT_TRUE(w.btnKsieguj->isEnabled());

    w.acnEdycja->trigger();
    w.acnNowy->trigger();
    // The edit passes the current document's id 1 with mode 0, the new document passes -1 with
    // mode 1.
    EXPECT_EQ(edits, QStringList({QStringLiteral("1/0/N/Z"), QStringLiteral("-1/1/N/Z")}));
}

TEST_F(DokBrowserTest, TheAccessCodeTurnsPostingIntoUnposting)
{
    const int posted = addDok(Dok().zaks(QStringLiteral("T")));
    // The posting carries number 1 so that its removal by the unposting can be seen.
    addZapis(posted, Zapis().idks(1));
    TfrmBrowseDokPrzeglad& w = open();
    // Key presses reach the grid only when the window is active and the grid has the focus.
    ASSERT_TRUE(showActive(area.get()));
    w.dbgDokumenty->setFocus();

    typeText(QStringLiteral("w5tqn"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("Od&księguj"));
    typeText(QStringLiteral("x"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("&Księguj")) << "any further key breaks the code";
    // Once a wrong key has come in, repeating the code is not enough. A press of Ctrl has to start
    // the entry afresh.
    typeText(QStringLiteral("w5tqn"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("&Księguj"));
    pressKey(Qt::Key_Control, Qt::ControlModifier);
    typeText(QStringLiteral("w5tqn"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("Od&księguj"));

    dialogs.answer(mrYes);
    click(w.btnKsieguj);
    EXPECT_EQ(lastMessage().text,
              QStringLiteral(
                  "Czy na pewno chcesz zaksięgować wybrane dokumenty?\r\nTej operacji nie można cofnąć!"));
    // Unposting resets the document's flag and also clears the number of its posting, shown as a
    // dash after the posting's id.
    EXPECT_EQ(zaks(posted), QStringLiteral("N"));
    EXPECT_EQ(idks(posted), QStringLiteral("1:-"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("&Księguj"));
    // With the buffer empty the code works for one run only and must be typed again for the next.
    EXPECT_TRUE(w.KeyBuffer.isEmpty());

    // The code is a setting.
    SetParam(dmg->tblParams, QStringLiteral("KODODKSIEG"), QStringLiteral("QQ7QQ"));
    // The message box took the focus in between, so window and grid are activated again before any
    // typing.
    ASSERT_TRUE(showActive(area.get()));
    w.dbgDokumenty->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.dbgDokumenty);
    pressKey(Qt::Key_Control, Qt::ControlModifier);
    typeText(QStringLiteral("w5tqn"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("&Księguj"));
    pressKey(Qt::Key_Control, Qt::ControlModifier);
    // The setting is in capitals while the keys are typed in lower case: letter case does not
    // matter for the match.
    typeText(QStringLiteral("qq7qq"));
    EXPECT_EQ(w.btnKsieguj->text(), QStringLiteral("Od&księguj"));
}

TEST_F(DokBrowserTest, PostingTakesTheMarkedDocumentsOrElseTheCurrentOne)
{
    // The three documents get the IDs 1, 2 and 3, which the rest of the test uses directly.
    for (int i = 0; i < 3; ++i)
        addZapis(addDok(Dok()));
    TfrmBrowseDokPrzeglad& w = open();
    // The cursor stands on a document that is left unmarked, so the result shows which of the two
    // choices wins.
    moveTo(w, 1);
    marks().SetSelected(2, true);
    marks().SetSelected(3, true);

    dialogs.answer(mrYes);
    w.acnKsieguj->trigger();
    EXPECT_EQ(zaks(1), QStringLiteral("N")) << "the current document is not marked";
    EXPECT_EQ(zaks(2), QStringLiteral("T"));
    EXPECT_EQ(zaks(3), QStringLiteral("T"));
    EXPECT_EQ(marks().SelectedCount(), 0) << "posting clears the marks of what it posted";

    // The first run cleared the marks, so this one falls back to the current document.
    dialogs.answer(mrYes);
    w.acnKsieguj->trigger();
    EXPECT_EQ(zaks(1), QStringLiteral("T"));
    // Numbers are given in the order of posting. Documents 2 and 3 took 1 and 2 with their single
    // postings, which leaves 3 for this one.
    EXPECT_EQ(idks(1), QStringLiteral("1:3"));

    // Without right 111 the right's own message, nothing asked.
    grant(QStringLiteral("1-110,112-255"));
    dialogs.answer(mrOk);
    // Comparing with the count from before shows that exactly one message came up, so the usual
    // confirmation was never reached.
    const size_t shown = dialogs.messages().size();
    w.acnKsieguj->trigger();
    EXPECT_EQ(dialogs.messages().size(), shown + 1);
    EXPECT_TRUE(lastMessage().text.endsWith(QStringLiteral("Brak uprawnień")))
        << lastMessage().text.toStdString();
}

TEST_F(DokBrowserTest, DeletingNeedsRight24ForOwnDocumentsAnd114ForOthers)
{
    // The signed-in user is JAN, so this document is his own. The four are numbered D1 to D4 in
    // the order added, which is how the texts below name them.
    const int own = addDok(Dok().kodOper(QStringLiteral("JAN")));
    const int anna = addDok(Dok().kodOper(QStringLiteral("ANNA")));
    addZapis(anna);
    const int posted = addDok(Dok().kodOper(QStringLiteral("ANNA")).zaks(QStringLiteral("T")));
    const int other = addDok(Dok().kodOper(QStringLiteral("ANNA")));
    TfrmBrowseDokPrzeglad& w = open();
    // Asks the database and not the grid, so a row that is merely hidden or not yet reread cannot
    // mislead the test.
    const auto exists = [this](int id) {
        return count(rok(), QStringLiteral("SELECT count(*) FROM R00006QZ WHERE ID = ?"), {id}) == 1;
    };

    grant(QStringLiteral("1-113,115-255")); // 24 without 114
    moveTo(w, anna);
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Brak uprawnień.")) << "another user's document";
    moveTo(w, own);
    // Getting the confirmation at all shows that right 24 was accepted. Answering No keeps the
    // document for the steps that follow.
    dialogs.answer(mrNo);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Czy na pewno usunąć wskazany dokument (PK D1)?"));
    EXPECT_TRUE(exists(own));

    grant(QStringLiteral("1-23,25-113,115-255")); // neither
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Brak uprawnień."));

    // Marked documents: the others go, the refused ones are listed, the marks cleared.
    grant(QStringLiteral("1-23,25-255")); // 114 without 24
    // One document for each outcome: his own fails for lack of right 24, the posted one fails
    // although right 114 is held, and the remaining one can go.
    for (int id : {own, anna, posted})
        marks().SetSelected(id, true);
    dialogs.answer(mrYes);
    dialogs.answer(mrYes);
    dialogs.answer(mrOk); // the list of refusals
    w.acnUsun->trigger();
    EXPECT_EQ(DMW->iwKomun->text(), QStringLiteral("Niektóre dokumenty nie zostały usunięte.\r\n\r\n"
                                                   "D1 : Brak uprawnień.\r\n"
                                                   "D3 : Nie można usuwać zaksięgowanych dokumentów!"))
        << "the reasons show without opening the details";
    EXPECT_EQ(DMW->iwKomun->info(),
              QStringList({QStringLiteral("D1 : Brak uprawnień."),
                           QStringLiteral("D3 : Nie można usuwać zaksięgowanych dokumentów!")}));
    EXPECT_TRUE(exists(own));
    EXPECT_FALSE(exists(anna));
    // The document's posting has to go with it, or a row pointing to a missing document would be
    // left behind.
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM R00032QZ WHERE IDDOK = ?"), {anna}), 0);
    EXPECT_TRUE(exists(posted));
    // The marks of the refused documents are dropped too, not just the mark of the deleted one.
    EXPECT_EQ(marks().SelectedCount(), 0);
    EXPECT_EQ(rows(w.dbgDokumenty), 3) << "the list is read again";

    // One document of another user, with right 114.
    moveTo(w, other);
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_FALSE(exists(other));
    EXPECT_EQ(rows(w.dbgDokumenty), 2);
    EXPECT_EQ(count(rok(), QStringLiteral("SELECT count(*) FROM R00007QZ")), 0);
}

TEST_F(DokBrowserTest, SumsShowTheTurnoversOfTheMarkedDocuments)
{
    const int a = addDok(Dok());
    addZapis(a, Zapis().kwota(1500));
    // With the Wn account left empty this amount counts on the Ma side only. That gives 1500
    // against 1500 + 500 = 2000 and a balance of 500 on the Ma side.
    addZapis(a, Zapis().wn(QString()).kwota(500));
    // This document stays unmarked; its 999 would show up in the sums if the marks were ignored.
    addZapis(addDok(Dok()), Zapis().kwota(999));
    TfrmBrowseDokPrzeglad& w = open();

    dialogs.answer(mrOk);
    w.acnSumuj->trigger();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Przed sumowaniem trzeba zaznaczyć dokumenty."));

    marks().SetSelected(a, true);
    QStringList shown;
    // The handler copies the labels while the dialog exists, and they are compared after it has
    // closed. The reference cast throws if some other dialog opens.
    dialogs.answerDialog([&shown](QDialog& d) {
        auto& o = dynamic_cast<TfrmPokazObroty&>(d);
        EXPECT_EQ(o.windowTitle(), QStringLiteral("Obroty i Salda wybranych zapisów"));
        shown = {o.lblObrotyWn->text(), o.lblObrotyMa->text(), o.lblSaldoWn->text(), o.lblSaldoMa->text()};
        click(o.btnZamknij);
    });
    w.acnSumuj->trigger();
    EXPECT_EQ(shown, QStringList({QStringLiteral("1 500,00"), QStringLiteral("2 000,00"),
                                  QStringLiteral("0,00"), QStringLiteral("500,00")}));
}

TEST_F(DokBrowserTest, TheFilterDialogFiltersTheListAndClearsTheMarks)
{
    // The apostrophe in the symbol shows that the filter copes with a quote inside a value.
    addSymbol(QStringLiteral("O'B"));
    addDok(Dok().symbol(QStringLiteral("O'B")).numerDow(QStringLiteral("FV/123/2020")));
    addDok(Dok().symbol(QStringLiteral("B*")).numerDow(QStringLiteral("FV/124/2020")));
    // This one has the right symbol but fails the number pattern. The second document fails on
    // both counts, so only the first passes.
    addDok(Dok().symbol(QStringLiteral("O'B")).numerDow(QStringLiteral("R/9")));
    TfrmBrowseDokPrzeglad& w = open();
    marks().SetSelected(2, true);

    dialogs.answerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TfrmFiltrDok&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Kryteria wyboru dokumentów"));
        EXPECT_TRUE(f.cbxWszystkie->isChecked());
        f.edtSymbol->setText(QStringLiteral("O'B"));
        // The question mark stands for one character and the pattern may match inside the number:
        // 1?3 is found in FV/123/2020 but not in FV/124/2020.
        f.edtNumerDow->setText(QStringLiteral("1?3"));
        click(f.btnOK);
    });
    click(w.sbnFiltrDok);
    EXPECT_EQ(w.pnlDokumenty->text(), QStringLiteral("DOKUMENTY - DZIENNIK \"Dziennik O'B\""));
    EXPECT_EQ(rows(w.dbgDokumenty), 1);
    EXPECT_EQ(DM->tblDokumenty.fieldByName(QStringLiteral("ID")).asInt(), 1);
    EXPECT_TRUE(w.sbnFiltrDok->active());
    EXPECT_EQ(marks().SelectedCount(), 0);

    // No handler is needed to cancel; the queued reply closes the filter dialog itself.
    dialogs.answer(mrCancel);
    click(w.sbnFiltrDok);
    EXPECT_EQ(rows(w.dbgDokumenty), 1) << "cancelling keeps the filter";

    // The saved criteria come back with the window; closing takes them off the table.
    w.close();
    QApplication::processEvents();
    // The table is shared and outlives the window, so a filter left on it would hide documents
    // from its other users.
    EXPECT_FALSE(DM->tblDokumenty.isFiltered());
    EXPECT_EQ(DM->tblDokumenty.filter(), QString());
    TfrmBrowseDokPrzeglad& again = open();
    EXPECT_EQ(rows(again.dbgDokumenty), 1);
    EXPECT_EQ(again.Criteria.NumerDow, QStringLiteral("1?3"));
}

TEST_F(DokBrowserTest, EnterOpensTheMenuAndPrintingWantsMarks)
{
    addZapis(addDok(Dok()));
    TfrmBrowseDokPrzeglad& w = open();
    ASSERT_TRUE(showActive(area.get()));
    w.dbgDokumenty->setFocus();
    // With the grid focused, Return brings up the menu of functions; the empty list of recorded
    // edits then proves that no editor call was made.
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(w.pumFunkcje->isVisible());
    w.pumFunkcje->hide();
    EXPECT_TRUE(edits.isEmpty()) << "Enter does not open the editor";

    dialogs.answer(mrOk);
    click(w.sbnDruk);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Wydruk wyłącznie dla zaznaczonych pozycji."));

    marks().SetSelected(1, true);
    int pages = 0;
    QString number;
    dialogs.answerDialog([&](QDialog& d) {
        auto& p = static_cast<TfrmPrintPreview&>(d);
        pages = p.TotalPages();
        // Reads the number from the finished page of the first report, so it checks what is
        // printed and not what the table holds.
        number = p.reportAt(0)->pageStore().pages.at(0).textOf(QStringLiteral("qrdNUMER"));
        click(p.Koniec);
    });
    click(w.sbnDruk);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(number, QStringLiteral("D1"));
    // Printing narrows the shared table to the marked documents for a while; the filter must be
    // gone once the preview closes.
    EXPECT_FALSE(DM->tblDokumenty.isFiltered()) << "the marked-only filter is gone again";
    EXPECT_EQ(rows(w.dbgDokumenty), 1);
}

// Every key the browser's hints and menu show reaches the browser's own action,
// with a document to act on; none is taken twice, none closes the window.
TEST_F(DokBrowserTest, EveryAdvertisedKeyReachesItsAction)
{
    addZapis(addDok(Dok()));
    TfrmBrowseDokPrzeglad& w = open();
    ASSERT_TRUE(showActive(area.get()));
    // The check runs with each grid focused in turn, because the focused widget sees a key first
    // and may take it before the action does.
    for (TDBGridSel* grid : {w.dbgDokumenty, w.dbgZapisy}) {
        grid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(shortcutFaults(&w), QStringList()) << grid->objectName().toStdString();
    }
    QStringList keys;
    for (const AdvertisedKey& k : advertisedKeys(&w))
        keys << k.key.toString(QKeySequence::PortableText);
    // This list guards the check above, which would also pass if the window advertised no keys at
    // all. Portable text keeps the key names the same in every language.
    for (const char* key : {"Ctrl+D", "Ctrl+E", "Ctrl+F", "Ctrl+W", "Ctrl+S", "F1", "F2", "Ins", "Del"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    EXPECT_TRUE(w.isVisible());
}

TEST_F(DokBrowserTest, PrintingMarkedDocumentsLeavesNeitherGridAVanishedRowToPaint)
{
    // The documents have 3, 1 and 2 postings, so the postings pane must change its length as the
    // printing goes from one marked document to the next.
    const int a = addDok(Dok().numer(QStringLiteral("A")));
    addZapisy(a, 3);
    const int b = addDok(Dok().numer(QStringLiteral("B")));
    addZapisy(b, 1);
    addZapisy(addDok(Dok().numer(QStringLiteral("C"))), 2);
    TfrmBrowseDokPrzeglad& w = open();
    moveTo(w, a);
    ASSERT_EQ(rows(w.dbgZapisy), 3);
    marks().SetSelected(a, true);
    marks().SetSelected(b, true);
    int pages = 0;
    dialogs.answerDialog([&](QDialog& d) {
        // The documents are filtered to the marked ones and the postings read one
        // document after another: under the preview neither grid shows a row its
        // dataset does not have, and both paint.
        EXPECT_LE(rows(w.dbgDokumenty), DM->tblDokumenty.visibleRowCount());
        EXPECT_LE(rows(w.dbgZapisy), DMDok->qryZapisy.visibleRowCount());
        // repaint() paints immediately, while the preview is open and the datasets are narrowed,
        // instead of waiting until everything has been restored.
        w.dbgDokumenty->viewport()->repaint();
        w.dbgZapisy->viewport()->repaint();
        pages = static_cast<TfrmPrintPreview&>(d).TotalPages();
        click(static_cast<TfrmPrintPreview&>(d).Koniec);
    });
    click(w.sbnDruk);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(dialogs.messages().empty());
    // Back on the whole list, on the document it stood on, with its postings.
    EXPECT_EQ(rows(w.dbgDokumenty), 3);
    // The printing moved the shared cursor through the marked documents, so it must be put back on
    // the one the user was on.
    EXPECT_EQ(DM->tblDokumenty.fieldByName(QStringLiteral("ID")).asInt(), a);
    EXPECT_EQ(rows(w.dbgZapisy), 3);
}

} // namespace
