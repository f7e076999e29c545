// The chart windows offscreen: the account editor dialog, the chooser with its
// start number as the posting editor calls it, the browser's tree, its hidden
// shortcuts Ctrl+O and Ctrl+V and its repair menu behind the access code.
#include "accounts/windows/Analityka.h"
#include "accounts/windows/BrowsePlanKont.h"
#include "accounts/windows/EditPlanKont.h"
#include "accounts/windows/FiltrPlanKont.h"

#include "AccountsFixture.h"
#include "app/ZoRegistry.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace zotest;

namespace {

// The browser opens inside an MDI area and stays open, so its tests act on it directly. The
// editor, chooser, filter and analytic number dialogs are modal and are worked from lambdas queued
// before the call that shows them.
class PlanKontWindowsTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1100, 700);
        // The area is handed over as a plain pointer while the fixture keeps ownership, so the
        // tear-down has to take the registration back.
        SetMdiArea(area.get());
        windows = std::make_unique<TDMWindows>(*dm);
    }
    void TearDown() override
    {
        // The pointer is null when a test opened no browser or has already closed it.
        if (frmBrowsePlanKont) frmBrowsePlanKont->close();
        // Events posted by the closing are handled while the area and the windows module still
        // exist.
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        windows.reset();
        // The chooser test switches one of these settings on. Both are emptied here, as a value
        // left behind could narrow the account list in a later test.
        WriteUserData(QStringLiteral("FILTRUJKONTA"), QString());
        WriteUserData(QStringLiteral("FILTRUJKONTADEKR"), QString());
        AccountsTest::TearDown();
    }
    TfrmBrowsePlanKont& open()
    {
        // The area must be shown and active before the browser opens, because keyboard focus takes
        // effect only in an active window and several tests depend on it.
        area->show();
        area->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(area.get()));
        ShowPlanKont();
        EXPECT_NE(frmBrowsePlanKont, nullptr);
        return *frmBrowsePlanKont;
    }
    // Returns the shared chart table, freshly read, since the tests also change rows with direct
    // SQL. The browser works on the same table, so a locate() on the result moves the open
    // window's current account too.
    db::Table& plan()
    {
        db::Table& t = DM->tblFirmRokPlanKont;
        if (!t.isActive()) t.open();
        t.refresh();
        return t;
    }
    // Works the editor when it shows: fn types and clicks.
    void onEditor(const std::function<void(TfrmEditPlanKont&)>& fn)
    {
        // fn is copied into the lambda because the dialog appears only after onEditor has
        // returned, when the function object passed by the caller may be gone. A dialog of another
        // type fails the assertion and fn is not run.
        dialogs.answerDialog([fn](QDialog& d) {
            auto* editor = dynamic_cast<TfrmEditPlanKont*>(&d);
            ASSERT_NE(editor, nullptr);
            fn(*editor);
        });
    }

    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<TDMWindows> windows;
};

// ---- the account editor ------------------------------------------------------------------

TEST_F(PlanKontWindowsTest, EditorCreatesASubAccountWithTheParentsDefaults)
{
    addKonto(QStringLiteral("201"), QStringLiteral("W"), QStringLiteral("EUR"), QStringLiteral("T"));
    db::Table& t = plan();
    ASSERT_TRUE(t.locate(QStringLiteral("NUMER"), QStringLiteral("201")));
    onEditor([](TfrmEditPlanKont& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Konto księgowe"));
        // The editor starts from the current account 201 and fills in its number with the dash,
        // leaving only the last part to type.
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("201-"));
        EXPECT_TRUE(e.edtNumer->isEnabled());
        e.edtNumer->setFocus();
        // Puts the cursor behind the dash without selecting, so the typed characters are added to
        // 201- and do not replace it.
        e.edtNumer->end(false);
        QTest::keyClicks(e.edtNumer, QStringLiteral("5"));
        e.edtNumer->insert(QStringLiteral("ą"));
        QTest::keyClicks(e.edtNumer, QStringLiteral("a"));
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("201-5A")) << "ą refused, a made capital";
        e.edtNazwa->setText(QStringLiteral("Nowe"));
        // Settlement accounts carry no VAT flag; the box comes back unchecked.
        e.cmbRodzaj->setCurrentIndex(2);
        EXPECT_FALSE(e.cbxVat->isEnabled());
        EXPECT_FALSE(e.cbxVat->isChecked());
        e.cmbRodzaj->setCurrentIndex(0);
        EXPECT_TRUE(e.cbxVat->isEnabled());
        EXPECT_FALSE(e.cbxVat->isChecked());
        e.cmbRodzaj->setCurrentIndex(1); // the parent's
        // Passing through the settlement kind has cleared the box, and going back does not restore
        // it. The T stored at the end therefore comes from this line.
        e.cbxVat->setChecked(true);
        // The currency is emptied on purpose and EUR is still stored, so an empty field falls back
        // to the parent's currency.
        e.edtWaluta->clear();
        e.btnOK->click();
    });
    ShowEditPlanKont(true, t);
    // The columns are joined in the query so that one comparison covers all of them: W, EUR, T and
    // Nowe.
    EXPECT_EQ(stored(QStringLiteral("201-5A"), QStringLiteral("RODZAJ || WALUTA || VAT || NAZWA")),
              QStringLiteral("WEURTNowe"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("201-5A"))
        << "the chart stands on the new account";
}

TEST_F(PlanKontWindowsTest, EditorShowsRefusalsAndAsksBeforeLeaving)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-5"));
    db::Table& t = plan();
    ASSERT_TRUE(t.locate(QStringLiteral("NUMER"), QStringLiteral("201")));
    onEditor([this](TfrmEditPlanKont& e) {
        // Completes the prefilled 201- to 201-5, a number that is already in the chart.
        QTest::keyClicks(e.edtNumer, QStringLiteral("5"));
        dialogs.answer(mrOk); // the refusal
        e.btnOK->click();
        ASSERT_TRUE(e.isVisible()) << "the dialog stays open";
        // Cancelling asks even without a change; No keeps the dialog.
        dialogs.answer(mrNo);
        e.btnAnuluj->click();
        ASSERT_TRUE(e.isVisible());
        dialogs.answer(mrYes);
        e.btnAnuluj->click();
    });
    ShowEditPlanKont(true, t);
    // The three messages are the refusal, the question answered No and the question answered Yes.
    // The assertion also protects the indexing below.
    ASSERT_GE(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Konto o numerze 201-5 już istnieje!"));
    EXPECT_EQ(dialogs.messages()[1].request.text,
              QStringLiteral("Niezapisane dane. Czy chcesz kontynuować wyjście?"));
    // Still just 201 and 201-5: neither the refused save nor the confirmed exit has added an
    // account.
    EXPECT_EQ(kontaCount(), 2);
}

TEST_F(PlanKontWindowsTest, EditingALinkedSubAccountKeepsNumberKindAndName)
{
    addKonto(QStringLiteral("201"));
    // The last argument becomes IDKART and links the account to a dictionary.
    addKonto(QStringLiteral("201-5"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("N"), 1);
    db::Table& t = plan();
    ASSERT_TRUE(t.locate(QStringLiteral("NUMER"), QStringLiteral("201-5")));
    onEditor([](TfrmEditPlanKont& e) {
        EXPECT_FALSE(e.edtNumer->isEnabled());
        EXPECT_FALSE(e.cmbRodzaj->isEnabled());
        EXPECT_FALSE(e.edtNazwa->isEnabled());
        e.cmbTyp->setCurrentIndex(1);
        e.btnOK->click();
    });
    ShowEditPlanKont(false, t);
    // D is the type picked in the dialog and 1 the dictionary link, which saving has to leave as
    // it was.
    EXPECT_EQ(stored(QStringLiteral("201-5"), QStringLiteral("TYP || IDKART")), QStringLiteral("D1"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00007QZ where ID = -2")), 0)
        << "the chart-editing lock is released";
}

TEST_F(PlanKontWindowsTest, AnalyticNumberDialogRefusesEmptyAndDashedNumbers)
{
    dialogs.answerDialog([this](QDialog& d) {
        // A cast to a reference throws when another dialog appears, so a wrong window cannot pass
        // unnoticed.
        auto& a = dynamic_cast<TfrmAnalityka&>(d);
        EXPECT_EQ(a.windowTitle(), QStringLiteral("Przenoszenie dekretów, rozrachunków i BO"));
        // The limit is the third argument given to AskAnalityka below.
        EXPECT_EQ(a.edtNumer->maxLength(), 3);
        dialogs.answer(mrOk);
        a.btnOK->click();
        ASSERT_TRUE(a.isVisible());
        // The text fits the three-character limit, so it is refused for the dash and not for its
        // length.
        QTest::keyClicks(a.edtNumer, QStringLiteral("0-1"));
        dialogs.answer(mrOk);
        a.btnOK->click();
        ASSERT_TRUE(a.isVisible());
        a.edtNumer->clear();
        QTest::keyClicks(a.edtNumer, QStringLiteral("a1"));
        a.edtNazwa->setText(QStringLiteral("Nowa"));
        a.btnOK->click();
    });
    QString numer, nazwa;
    ASSERT_TRUE(AskAnalityka(numer, nazwa, 3));
    // The typed a1 comes back as A1, capitalised as in the account editor.
    EXPECT_EQ(numer, QStringLiteral("A1"));
    EXPECT_EQ(nazwa, QStringLiteral("Nowa"));
    ASSERT_GE(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Numer analityki musi być podany."));
    EXPECT_EQ(dialogs.messages()[1].request.text,
              QStringLiteral("Numer analityki nie może zawierać znaku '-'."));
}

// ---- the chooser --------------------------------------------------------------------------

TEST_F(PlanKontWindowsTest, ChooserStartsOnTheTypedNumberAndLeavesTheChoiceCurrent)
{
    // 2011 begins with the text 201 but is not its sub-account. That separates matching by leading
    // characters, which the chooser uses, from the hierarchy marked by dashes.
    for (const char* n : {"100", "201", "201-1", "2011", "2011-1", "202"})
        addKonto(QLatin1String(n));
    const auto& choose = services::windows().chooseKonto;
    ASSERT_TRUE(choose);

    // Without the settings: the whole chart, on the longest matching prefix.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowsePlanKont&>(d);
        EXPECT_EQ(w.dbgPlanKont->model()->rowCount(), 6);
        EXPECT_TRUE(w.btnWybierz->isVisible());
        // 201-9 is not in the chart. The longest leading part of it that any number shares is
        // "201-", and 201-1 is the account that begins so; 201 matches only the shorter "201".
        EXPECT_EQ(w.lblNumer->text(), QStringLiteral("201-1"));
        w.btnWybierz->click();
    });
    ASSERT_EQ(choose(QStringLiteral("201-9"), 1), mrOk);
    EXPECT_EQ(DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString(),
              QStringLiteral("201-1"));
    EXPECT_FALSE(DM->tblFirmRokDLGPlanKont.isFiltered());

    // From the posting editor with "FILTRUJKONTADEKR": only the numbers that begin with it.
    WriteUserData(QStringLiteral("FILTRUJKONTADEKR"), QStringLiteral("T"));
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowsePlanKont&>(d);
        // Only 2011 and 2011-1 begin with the typed number.
        EXPECT_EQ(w.dbgPlanKont->model()->rowCount(), 2);
        // The window starts on 2011, so Down moves to 2011-1, and Return then chooses it as the
        // button did before.
        QTest::keyClick(w.dbgPlanKont, Qt::Key_Down);
        QTest::keyClick(w.dbgPlanKont, Qt::Key_Return);
    });
    ASSERT_EQ(choose(QStringLiteral("2011"), 1), mrOk);
    EXPECT_EQ(DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString(),
              QStringLiteral("2011-1"));
    EXPECT_EQ(DM->tblFirmRokDLGPlanKont.recordCount(), 6) << "the filter goes with the window";

    // Called from elsewhere the setting does not apply; Zamknij cancels.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowsePlanKont&>(d);
        EXPECT_EQ(w.dbgPlanKont->model()->rowCount(), 6);
        w.btnZamknij->click();
    });
    // The number and the stored setting are the same as in the previous call. Only the second
    // argument differs: 1 stands for the posting editor and gives two rows, 0 gives all six.
    EXPECT_EQ(choose(QStringLiteral("2011"), 0), mrCancel);
}

// ---- the browser ------------------------------------------------------------------------------

TEST_F(PlanKontWindowsTest, TreePageShowsTheChartAndFollowsTheList)
{
    for (const char* n : {"201", "201-1", "201-1-1", "202"})
        addKonto(QLatin1String(n));
    TfrmBrowsePlanKont& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dokumenty - [ Przegląd i edycja planu kont ]"));
    EXPECT_FALSE(w.btnWybierz->isVisible());
    w.pcMain->setCurrentIndex(1);
    QAbstractItemModel* m = w.tvPlanKont->model();
    ASSERT_NE(m, nullptr);
    // Just 201 and 202 are at the top level; the two longer numbers hang below 201.
    EXPECT_EQ(m->rowCount(), 2);
    const QModelIndex i201 = m->index(0, 0);
    EXPECT_EQ(i201.data().toString(), QStringLiteral("201"));
    EXPECT_TRUE(i201.data(Qt::FontRole).value<QFont>().bold());
    // Goes down two levels by first child: 201, then 201-1, then 201-1-1.
    EXPECT_EQ(m->index(0, 0, m->index(0, 0, i201)).data().toString(), QStringLiteral("201-1-1"));

    // Moving the table's cursor must move the tree's selection, even to an account two levels
    // down.
    ASSERT_TRUE(plan().locate(QStringLiteral("NUMER"), QStringLiteral("201-1-1")));
    EXPECT_EQ(w.tvPlanKont->currentIndex().data().toString(), QStringLiteral("201-1-1"));
    // The opposite direction: choosing the second top-level item moves the table to 202. plan()
    // reads the table again before the check, so the position has to survive a refresh as well.
    w.tvPlanKont->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(plan().fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("202"));
    EXPECT_EQ(w.lblNumer->text(), QStringLiteral("202"));
}

TEST_F(PlanKontWindowsTest, EveryAdvertisedKeyReachesItsAction)
{
    for (const char* n : {"201", "202"})
        addKonto(QLatin1String(n));
    TfrmBrowsePlanKont& w = open();
    // Comparing with an empty list makes a failure print the faults found.
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
    // None of the tried keys may leave the browser closed.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PlanKontWindowsTest, HiddenShortcutsDetachDictionariesAndClearVatOfSettlementAccounts)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"), QStringLiteral("PLN"), QStringLiteral("T"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("R"), QStringLiteral("PLN"), QStringLiteral("T"), 1);
    // This account carries the VAT flag as well, so it is only the kind B that keeps Ctrl+V from
    // asking about it.
    addKonto(QStringLiteral("300"), QStringLiteral("B"), QStringLiteral("PLN"), QStringLiteral("T"));
    TfrmBrowsePlanKont& w = open();
    w.dbgPlanKont->setFocus();

    ASSERT_TRUE(plan().locate(QStringLiteral("NUMER"), QStringLiteral("300")));
    QTest::keyClick(w.dbgPlanKont, Qt::Key_V, Qt::ControlModifier); // kind B: nothing asked
    EXPECT_TRUE(dialogs.messages().empty());

    ASSERT_TRUE(plan().locate(QStringLiteral("NUMER"), QStringLiteral("201")));
    dialogs.answer(mrYes);
    // The cursor is on 201, which has no link of its own. The link to be removed is on 201-1, so
    // the check below proves that the command reaches the sub-accounts.
    QTest::keyClick(w.dbgPlanKont, Qt::Key_O, Qt::ControlModifier);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Czy na pewno odłączyć wskazane konto i wszystkie podrzędne od kartoteki?"));
    EXPECT_EQ(stored(QStringLiteral("201-1"), QStringLiteral("IDKART")), QString());

    dialogs.answer(mrYes);
    // The cursor is still on 201, of kind R and flagged T, so this time the question comes and Yes
    // turns the flag to N.
    QTest::keyClick(w.dbgPlanKont, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Czy na pewno wskazane konto nie służy do księgowania kwot netto VAT?"));
    EXPECT_EQ(stored(QStringLiteral("201"), QStringLiteral("VAT")), QStringLiteral("N"));
    EXPECT_EQ(w.cbxVat->isChecked(), false) << "the view was refreshed";
}

TEST_F(PlanKontWindowsTest, RepairMenuOpensOnlyAfterTheCodeAndRebuildsParents)
{
    for (const char* n : {"201", "201-1", "201-1-1"})
        addKonto(QLatin1String(n));
    // Gives the account a parent id that is not the id of 201-1, so the repair has something to
    // put right.
    exec(rok(), QStringLiteral("update R00013QZ set IDPARENT = 999 where NUMER = '201-1-1'"));
    TfrmBrowsePlanKont& w = open();
    w.dbgPlanKont->setFocus();

    QTest::mouseDClick(w.lblDaneKonta, Qt::LeftButton);
    EXPECT_FALSE(w.pumNaprawa->isVisible()) << "no code typed";
    // The code has no input field: it is typed with the grid focused, and the same double click
    // that did nothing before then opens the menu.
    QTest::keyClicks(w.dbgPlanKont, QStringLiteral("kestrav"));
    QTest::mouseDClick(w.lblDaneKonta, Qt::LeftButton);
    ASSERT_TRUE(w.pumNaprawa->isVisible());
    QAction* idParent = w.pumNaprawa->findChild<QAction*>(QStringLiteral("miIdParent"));
    ASSERT_NE(idParent, nullptr);
    // The popup is closed and the action triggered directly, so the repair does not depend on
    // hitting a menu item with the mouse.
    w.pumNaprawa->hide();
    idParent->trigger();
    // The right parent follows from the number: 201-1-1 without its last part is 201-1, whose id
    // must now be stored.
    EXPECT_EQ(stored(QStringLiteral("201-1-1"), QStringLiteral("IDPARENT")).toInt(),
              kontoId(QStringLiteral("201-1")));
}

TEST_F(PlanKontWindowsTest, FilterDialogIsAppliedKeptAndCancelledWithoutChange)
{
    for (const char* n : {"200", "201", "201-1", "300"})
        addKonto(QLatin1String(n));
    // Only 201 gets kind R, so the mask and the kind can be told apart in the row count.
    exec(rok(), QStringLiteral("update R00013QZ set RODZAJ = 'R' where NUMER = '201'"));
    TfrmBrowsePlanKont& w = open();
    ASSERT_EQ(w.dbgPlanKont->model()->rowCount(), 4);

    dialogs.answerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TfrmFiltrPlanKont&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Kryteria wyboru kont"));
        EXPECT_FALSE(f.edtOd->isEnabled()) << "Wszystkie is checked";
        f.edtMaska->setText(QStringLiteral("2*"));
        // The mask 2* alone would keep 200, 201 and 201-1; adding the kind leaves only 201. Kind R
        // is at index 3 in this list, while the account editor has it at index 2.
        f.cmbRodzaj->setCurrentIndex(3);
        f.btnOK->click();
    });
    w.sbnFiltr->click();
    EXPECT_EQ(w.dbgPlanKont->model()->rowCount(), 1);
    EXPECT_TRUE(DM->fltPlanKont.Aktywny);

    dialogs.answerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TfrmFiltrPlanKont&>(d);
        // The dialog is a new one, so the text must come from the criteria kept after the first
        // OK.
        EXPECT_EQ(f.edtMaska->text(), QStringLiteral("2*")) << "the stored criteria come back";
        f.edtMaska->clear();
        f.btnAnuluj->click();
    });
    w.sbnFiltr->click();
    EXPECT_EQ(w.dbgPlanKont->model()->rowCount(), 1) << "cancelling keeps the filter";

    // The next opening rebuilds the filter from the stored criteria.
    w.close();
    QApplication::processEvents();
    // The old reference belongs to the window just closed, so the reopened browser gets its own.
    TfrmBrowsePlanKont& again = open();
    EXPECT_EQ(again.dbgPlanKont->model()->rowCount(), 1);
    // The table is shared, so the filter is checked only after the browser has closed: until then
    // the table is expected to be filtered.
    again.close();
    QApplication::processEvents();
    EXPECT_FALSE(plan().isFiltered()) << "the shared table goes back unfiltered";
}

} // namespace
