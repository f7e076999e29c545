/*
 * Runs the balance list window end to end on a small fixed chart of accounts: computing the list,
 * showing it, marking and printing rows, exporting, and the dialogs that choose what goes in. The
 * fixture posts two entries, and the expected figures follow from them. ComputeZestSald fills a
 * work table and, when asked to show, opens the one list window, reached through the global
 * frmZestSald. Answers to dialogs, messages and file requests are queued before the step that
 * needs them. An open list has to be closed, and its deferred deletion carried out, before another
 * can be shown.
 */
#include "ZestSaldFixture.h"
#include "accounts/DMKonta.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "ledger/windows/frmDialogObrotow.h"
#include "ledger/windows/frmObrotyMies.h"
#include "ledger/windows/frmZestSald.h"
#include "platform/calc/BitSelect.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/GuiInput.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/ComboBoxMonth.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using zotest::click;
using zotest::ZestSaldTest;

namespace {

// The list window on a small chart: 201 with 201-1 and 201-2, 202 and 401.
class ZestSaldWindowTest : public ZestSaldTest
{
protected:
    // The MDI area is set before a list is opened, since the window is placed in it. Both postings
    // have their Wn side on a sub-account of 201: 100 against 202 in January and 25,50 against 401
    // in June, so June alone gives 25,50 and the whole year 125,50.
    void SetUp() override
    {
        ZestSaldTest::SetUp();
        SetMdiArea(&area);
        addKonto(QStringLiteral("201"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("201-1"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("201-2"), QStringLiteral("B"), QStringLiteral("D"));
        k202 = addKonto(QStringLiteral("202"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("401"), QStringLiteral("W"), QStringLiteral("D"));
        post(d(2024, 1, 10), QStringLiteral("201-1"), QStringLiteral("202"), 100);
        post(d(2024, 6, 10), QStringLiteral("201-2"), QStringLiteral("401"), 25.5);
    }
    // Closing only schedules the window's deletion, so the deferred deletes are run by hand; the
    // explicit delete covers a window that is still there and does nothing on null. This comes
    // before the area is withdrawn, because area is a member and goes with the fixture.
    void TearDown() override
    {
        if (frmZestSald) {
            frmZestSald->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete frmZestSald.data();
        SetMdiArea(nullptr);
        ZestSaldTest::TearDown();
    }
    TZestSaldArgs shown(const QDate& from = QDate(2024, 1, 1), const QDate& to = QDate(2024, 12, 31))
    {
        TZestSaldArgs a = args(from, to);
        a.Show = true;
        return a;
    }
    QMdiArea area;
    int k202 = 0;
};

TEST_F(ZestSaldWindowTest, ShowsTheListWithItsFooterAndKeepsItTheOnlyOne)
{
    ASSERT_TRUE(ComputeZestSald(shown(d(2024, 6, 1), d(2024, 6, 30))));
    ASSERT_TRUE(frmZestSald);
    TfrmZestSald& w = *frmZestSald;
    EXPECT_EQ(TZestSald::Active(), w.Zest());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zestawienie sald i obrotów."));
    EXPECT_EQ(w.tblZestSald.recordCount(), 5);
    EXPECT_EQ(w.lblKonto->text(), QStringLiteral("201 - Konto 201"));
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList()) << "the keys its hints and menu name";
    // Every column shows unless the list keeps balances only.
    for (const widgets::GridColumn& c : w.dbgZestSald->columns())
        EXPECT_TRUE(c.visible) << c.fieldName.toStdString();
    EXPECT_EQ(w.lblOkres->text(), QStringLiteral("od dnia: 01-06-2024 do dnia: 30-06-2024"));
    EXPECT_EQ(w.lblOkresNarast->text(), QStringLiteral("narastająco na dzień: 30-06-2024"));
    EXPECT_EQ(w.lblObrotyWn->text(), QStringLiteral("25,50"));
    // 100 from January and 25,50 from June. 201 repeats the sums of its sub-accounts, so a footer
    // that added every row would show 251,00.
    EXPECT_EQ(w.lblObrotyNarWn->text(), QStringLiteral("125,50"));
    EXPECT_EQ(w.lblSaldoNarWn->text(), QStringLiteral("125,50"));
    EXPECT_EQ(w.lblSaldoNarMa->text(), QStringLiteral("125,50"));
    EXPECT_EQ(w.lblBOSaldoWn->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w.tblZestSald.fieldByName(QStringLiteral("SALDONARWN")).displayText().trimmed(),
              QStringLiteral("125,50"));

    // A statement window is open: the main window's statements refuse, and so does a second list.
    dialogs.answer(mrOk);
    // Two answers are queued in all, as both this check and the refused ComputeZestSald put up a
    // message.
    EXPECT_TRUE(IsStatementWindowOpen());
    dialogs.answer(mrOk);
    EXPECT_FALSE(ComputeZestSald(shown()));
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Proszę zamknąć Zestawienie Obrotów i Sald i spróbować ponownie.!"));

    w.close();
    // close() leaves the object alive until its deferred delete is processed; only then does
    // frmZestSald turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmZestSald);
    EXPECT_EQ(TZestSald::Active(), nullptr);
    // The work table stays after the window.
    EXPECT_EQ(table().size(), 5);
    ASSERT_TRUE(ComputeZestSald(shown()));
}

TEST_F(ZestSaldWindowTest, BalancesOnlyKeepsTheBalanceColumns)
{
    TZestSaldArgs a = shown();
    a.BalancesOnly = true;
    ASSERT_TRUE(ComputeZestSald(a));
    QStringList hidden;
    for (const widgets::GridColumn& c : frmZestSald->dbgZestSald->columns())
        if (!c.visible) hidden << c.fieldName;
    // The turnover columns, those of the period and the cumulative ones, are hidden; the order
    // checked is that of the grid's columns.
    EXPECT_EQ(hidden, (QStringList{"OBROTYWN", "OBROTYMA", "OBROTYNARWN", "OBROTYNARMA"}));
}

TEST_F(ZestSaldWindowTest, PrintsTheMarkedRowsAloneAndComesBackToTheRow)
{
    ASSERT_TRUE(ComputeZestSald(shown()));
    TfrmZestSald& w = *frmZestSald;
    // The current row is 401 while 202 is marked, so printing has to follow the marks and then
    // come back to 401.
    w.tblZestSald.locate(QStringLiteral("NUMER"), QStringLiteral("401"));
    w.bstPrintSelect->SetSelected(k202, true);
    QStringList printed;
    QString total;
    dialogs.answerDialog([&](QDialog& d) {
        auto& preview = static_cast<TfrmPrintPreview&>(d);
        ASSERT_EQ(preview.reportCount(), 1);
        const report::Page& page = preview.reportAt(0)->pageStore().pages.at(0);
        // The texts are copied out here because the page belongs to the preview's report, and the
        // checks run after the preview has closed.
        for (const report::PageItem* item : page.itemsOf(QStringLiteral("qrdNUMER")))
            printed << item->text;
        total = page.textOf(QStringLiteral("qrxRazem7"));
        EXPECT_EQ(page.textOf(QStringLiteral("qrlTytul")), QStringLiteral("Obroty i salda wybranych kont"));
        d.reject();
    });
    w.Drukuj();
    EXPECT_EQ(printed, QStringList{QStringLiteral("202")});
    EXPECT_EQ(total, QStringLiteral("100,00"));
    EXPECT_EQ(w.tblZestSald.recordCount(), 5);
    EXPECT_EQ(w.tblZestSald.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("401"));
}

TEST_F(ZestSaldWindowTest, PrintingMarkedRowsLeavesTheGridNoVanishedRowToPaint)
{
    ASSERT_TRUE(ComputeZestSald(shown()));
    TfrmZestSald& w = *frmZestSald;
    area.show(); // the list window is in it: its grid paints
    w.tblZestSald.locate(QStringLiteral("NUMER"), QStringLiteral("401"));
    const int k401 = w.tblZestSald.fieldByName(QStringLiteral("ID")).asInt();
    w.bstPrintSelect->SetSelected(k202, true);
    w.bstPrintSelect->SetSelected(k401, true);
    QStringList printed;
    dialogs.answerDialog([&](QDialog& d) {
        // The preview is up over the list, filtered to the two marked rows: the
        // grid repaints under it and must find only rows the list still has.
        const QAbstractItemModel* model = w.dbgZestSald->model();
        // A model that still counted 5 rows while the table is filtered to 2 would ask for rows
        // that are not there during the repaint.
        EXPECT_LE(model->rowCount(), w.tblZestSald.visibleRowCount());
        w.dbgZestSald->viewport()->repaint();
        auto& preview = static_cast<TfrmPrintPreview&>(d);
        for (const report::PageItem* item :
             preview.reportAt(0)->pageStore().pages.at(0).itemsOf(QStringLiteral("qrdNUMER")))
            printed << item->text;
        d.reject();
    });
    w.Drukuj();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("202"), QStringLiteral("401")}));
    EXPECT_TRUE(dialogs.messages().empty()) << "nothing failed in a paint";
    // The whole list is back in the grid, on the row it was on.
    EXPECT_EQ(w.dbgZestSald->model()->rowCount(), 5);
    EXPECT_EQ(w.tblZestSald.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("401"));
    EXPECT_EQ(w.dbgZestSald->currentIndex().row(), w.tblZestSald.currentRow());
    w.dbgZestSald->viewport()->repaint();
}

TEST_F(ZestSaldWindowTest, ExportsTheVisibleColumnsToAText)
{
    TZestSaldArgs a = shown();
    a.BalancesOnly = true;
    ASSERT_TRUE(ComputeZestSald(a));
    zotest::TempDir dir;
    const QString path = dir.path() + QStringLiteral("/ZestSald.txt");
    dialogs.answerFile(path);
    dialogs.answer(mrOk);
    frmZestSald->Eksport();
    ASSERT_FALSE(dialogs.fileRequests().empty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line and 5 accounts; SkipEmptyParts drops an empty piece after the last line
    // break. The accounts come as 201, 201-1, 201-2, 202 and 401, which puts 202 at index 4.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(
        lines.at(0).startsWith(QStringLiteral("Numer konta\tSaldo BO Wn\tSaldo BO Ma\tSaldo narast. Wn")));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("202\t")));
}

TEST_F(ZestSaldWindowTest, MainWindowEntriesOpenTheirDialogsAndThenTheList)
{
    auto& shell = services::shell();
    ASSERT_TRUE(shell.obrotyMiesieczne && shell.obrotyAnalityczne && shell.obrotyWybranych);
    dialogs.answerDialog([](QDialog& d) {
        auto* month = zotest::child<TComboBoxMonth>(&d, QStringLiteral("cbxMiesiac"));
        month->setCurrentIndex(5); // June
        click(zotest::child<QPushButton>(&d, QStringLiteral("btnOK")));
    });
    shell.obrotyMiesieczne();
    ASSERT_TRUE(frmZestSald);
    const TZestSaldArgs& a = frmZestSald->Zest()->Args();
    EXPECT_EQ(a.PrintKind, 1);
    EXPECT_EQ(a.DateFrom, d(2024, 6, 1));
    EXPECT_EQ(a.DateTo, d(2024, 6, 30));
    EXPECT_TRUE(a.SyntheticOnly);
    // Synthetic accounts only: 201, 202 and 401, without 201-1 and 201-2.
    EXPECT_EQ(frmZestSald->tblZestSald.recordCount(), 3);

    // With the list open the entries bring it to the front and ask nothing.
    shell.obrotyWybranych();
    shell.obrotyAnalityczne();
    // No dialog answer was queued for the two calls above, and the count still shows just the one
    // dialog of the first entry.
    EXPECT_TRUE(dialogs.dialogs().size() == 1);
    frmZestSald->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialogs.answerDialog([](QDialog& d) {
        zotest::child<TComboBoxMonth>(&d, QStringLiteral("cbxMiesiac"))->setCurrentIndex(0);
        zotest::child<QCheckBox>(&d, QStringLiteral("cbxSalda"))->setChecked(true);
        click(zotest::child<QPushButton>(&d, QStringLiteral("btnOK")));
    });
    shell.obrotyAnalityczne();
    ASSERT_TRUE(frmZestSald);
    EXPECT_EQ(frmZestSald->Zest()->Args().PrintKind, 0);
    EXPECT_EQ(frmZestSald->Zest()->Args().Level, 15);
    // January: 201-1 and 202 have balances, with 201 above them.
    EXPECT_EQ(frmZestSald->tblZestSald.recordCount(), 3);
}

TEST_F(ZestSaldWindowTest, MonthlyDialogWantsAMonthAndKeepsToTheFiscalYear)
{
    // A fiscal year that starts on 15 January makes the limit visible: the month begins on the
    // 1st, yet DateFrom must give the 15th.
    CurrentRok.PoczRoku = QDateTime(d(2024, 1, 15), QTime(0, 0));
    TfrmObrotyMiesSynt dialog;
    dialogs.answerDialog([&](QDialog&) {
        // The first click fails for want of a month and uses up the message answer queued below;
        // the second, with January chosen, closes the dialog.
        click(dialog.btnOK);
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Trzeba wybrać miesiąc do zestawienia!"));
        dialog.cbxMiesiac->setCurrentIndex(0);
        click(dialog.btnOK);
    });
    dialogs.answer(mrOk);
    ASSERT_EQ(dialog.showModal(), mrOk);
    EXPECT_EQ(dialog.DateFrom(), d(2024, 1, 15));
    EXPECT_EQ(dialog.DateTo(), d(2024, 1, 31));

    // The month chosen is offered again.
    TfrmObrotyMiesSynt again;
    EXPECT_EQ(again.cbxMiesiac->currentIndex(), 0);
}

TEST_F(ZestSaldWindowTest, ChosenAccountsDialogFillsTheYearAndRemembersTheDictionaryEntry)
{
    exec(rok(),
         QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWAPELNA) values (3, 12, 'Beta sp. z o.o.')"));
    exec(rok(), QStringLiteral("insert into R00009QZ (ID, KOD, NAZWA) values (8, 'KASA', 'Kasa')"));
    auto& accounts = services::accounts();
    auto& windows = services::windows();
    // The hooks live in shared service objects, so the originals are kept and put back at the end.
    const auto keepKartoteka = accounts.chooseKartoteka;
    const auto keepKontrahent = windows.chooseKontrahent;
    accounts.chooseKartoteka = [](int& kind, int& id) {
        kind = 1;
        id = 0;
        return true;
    };
    // The dialog takes the chosen entry from the current row of this table, so the hook has to
    // leave the table on ID 3 before it reports mrOk.
    windows.chooseKontrahent = [] {
        DMKonta->tblFirmRokDLGKontrah.open();
        DMKonta->tblFirmRokDLGKontrah.locate(QStringLiteral("ID"), 3);
        return mrOk;
    };
    {
        // Each of the first two dialogs is destroyed before the next is built, so what the next
        // one shows comes from the stored choices and not from a living window.
        TfrmDialogObrotow dialog;
        EXPECT_FALSE(dialog.cxlcbZnacznik->isVisibleTo(&dialog)) << "marker mode is off";
        dialog.cbxSynt->setChecked(true);
        EXPECT_FALSE(dialog.edtPoziom->isEnabled());
        dialog.cetNumerStart->setText(QStringLiteral("201"));
        dialog.cetGrupa->setText(QStringLiteral("KASA"));
        dialog.LookupGrupa();
        dialog.cbxRodzaj->setCurrentIndex(3);
        dialog.ChooseKartotekaPoz();
        EXPECT_EQ(dialog.cetKartoteka->text(), QStringLiteral("Kontrahenci"));
        EXPECT_EQ(dialog.lblNazwaPoz->text(), QStringLiteral("Beta sp. z o.o."));
        dialogs.answerDialog([&](QDialog&) { click(dialog.btnOK); });
        ASSERT_EQ(dialog.showModal(), mrOk);
        const TZestSaldArgs a = dialog.Args();
        EXPECT_EQ(a.DateFrom, d(2024, 1, 1));
        EXPECT_EQ(a.DateTo, d(2024, 12, 31));
        EXPECT_EQ(a.AccountFrom, QStringLiteral("201"));
        EXPECT_EQ(a.GrupaId, 8);
        EXPECT_EQ(a.KindFilter, 3);
        EXPECT_EQ(a.KartotekaKind, 1);
        // The entry has two numbers: 12 is its NUMER in the table and 3 its ID. Mixing them up
        // would point to another entry.
        EXPECT_EQ(a.KartotekaPozNumer, 12);
        EXPECT_EQ(a.KartotekaPozId, 3);
        EXPECT_TRUE(a.SyntheticOnly);
        EXPECT_EQ(a.PrintKind, 2);
        EXPECT_TRUE(a.Show);
    }
    {
        // Reopened: the last choices, the dictionary entry and the group's id among them.
        TfrmDialogObrotow dialog;
        EXPECT_EQ(dialog.detDataStart->value(), d(2024, 1, 1));
        EXPECT_EQ(dialog.cetNumerStart->text(), QStringLiteral("201"));
        EXPECT_EQ(dialog.lblNazwaPoz->text(), QStringLiteral("Beta sp. z o.o."));
        EXPECT_EQ(dialog.lblKartPozNumer->text(), QStringLiteral("12"));
        const TZestSaldArgs a = dialog.Args();
        EXPECT_EQ(a.KartotekaPozId, 3);
        EXPECT_EQ(a.GrupaId, 8);
        EXPECT_EQ(a.KindFilter, 3);
        EXPECT_FALSE(dialog.edtPoziom->isEnabled());
        // Cancelled changes are not kept.
        dialog.cetNumerStart->setText(QStringLiteral("999"));
        // Both changes are made before Cancel; the third dialog must still show 201 and entry 3.
        dialog.ClearKartoteka();
        dialogs.answerDialog([&](QDialog&) { click(dialog.btnAnuluj); });
        EXPECT_EQ(dialog.showModal(), mrCancel);
    }
    TfrmDialogObrotow third;
    EXPECT_EQ(third.cetNumerStart->text(), QStringLiteral("201"));
    EXPECT_EQ(third.cxedKartPozId->value(), 3);
    accounts.chooseKartoteka = keepKartoteka;
    windows.chooseKontrahent = keepKontrahent;
}

// The group's id follows the code typed: one that names no group, or none at all,
// limits nothing, whatever group was chosen before.
TEST_F(ZestSaldWindowTest, AGroupCodeThatNamesNoGroupClearsTheGroup)
{
    exec(rok(), QStringLiteral("insert into R00009QZ (ID, KOD, NAZWA) values (8, 'KASA', 'Kasa')"));
    TfrmDialogObrotow dialog;
    // An unknown code and an erased one must end alike. Each pass first sets KASA again, so the id
    // starts from 8 and the -1 is known to come from the typing.
    for (const char* typed : {"KASY", ""}) {
        SCOPED_TRACE(typed);
        dialog.cetGrupa->setText(QStringLiteral("KASA"));
        dialog.LookupGrupa();
        ASSERT_EQ(dialog.Args().GrupaId, 8);
        dialog.cetGrupa->selectAll();
        // An empty string has no keys to send and would leave KASA in place; erasing the selection
        // takes a Backspace.
        if (*typed)
            QTest::keyClicks(dialog.cetGrupa, QString::fromLatin1(typed));
        else
            QTest::keyClick(dialog.cetGrupa, Qt::Key_Backspace);
        EXPECT_EQ(dialog.cetGrupa->text(), QString::fromLatin1(typed));
        EXPECT_EQ(dialog.Args().GrupaId, -1);
    }
}

// The level typed out of its range reads the nearest bound.
TEST_F(ZestSaldWindowTest, ALevelTypedOutOfRangeReadsItsBound)
{
    TfrmDialogObrotow dialog;
    for (const auto& [typed, level] : {std::pair{"16", 15}, std::pair{"-1", 0}, std::pair{"abc", 0}}) {
        SCOPED_TRACE(typed);
        // 7 is neither bound, so ending at 15 or 0 must come from the typed text. 16 goes to 15,
        // -1 to 0, and abc, which is no number, to 0 as well.
        dialog.edtPoziom->setValue(7);
        dialog.edtPoziom->selectAll();
        QTest::keyClicks(dialog.edtPoziom, QString::fromLatin1(typed));
        EXPECT_EQ(dialog.edtPoziom->text(), QString::number(level));
    }
}

TEST_F(ZestSaldWindowTest, MarkerModeOffersTheMarkersAndPassesTheMask)
{
    TestZnaczniki = true;
    exec(rok(), QStringLiteral(
                    "insert into R00043QZ (ID, ID_GRUPY, NAZWA, OPIS) values (1, 1, 'PROJ-A', 'Projekt A')"));
    TfrmDialogObrotow dialog;
    // isVisibleTo asks whether the box would show along with its dialog; isVisible would be false
    // here, as the dialog is never opened.
    ASSERT_TRUE(dialog.cxlcbZnacznik->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.cxlcbZnacznik->findText(QStringLiteral("PROJ-A")), 0);
    // The mask is free text with a wildcard and need not equal a list entry; Args() passes it on
    // as typed.
    dialog.cxlcbZnacznik->setEditText(QStringLiteral("PROJ*"));
    EXPECT_EQ(dialog.Args().MarkerMask, QStringLiteral("PROJ*"));
}

} // namespace

namespace {

// The way the accountant goes: the main window's menu entry, the dialog, the list,
// its printout in the preview and the preview's PDF.
TEST_F(ZestSaldWindowTest, FromTheMainMenuToAPdfOfTheList)
{
    TfrmMainQZ main;
    main.show();
    QAction* entry = main.Action(QStringLiteral("acnObrotyWybr"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    // The dialog is confirmed as it opens, so the list covers what it offers by default: all 5
    // accounts.
    dialogs.answerDialog([](QDialog& d) { click(zotest::child<QPushButton>(&d, QStringLiteral("btnOK"))); });
    entry->trigger();
    ASSERT_TRUE(frmZestSald);
    EXPECT_EQ(frmZestSald->tblZestSald.recordCount(), 5);

    zotest::TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/zestawienie.pdf");
    // The save asks for a file name from inside the open preview, so that answer, too, is queued
    // before the print button is clicked.
    dialogs.answerDialog([](QDialog& d) {
        auto& preview = static_cast<TfrmPrintPreview&>(d);
        preview.sbnSaveClick();
        d.reject();
    });
    dialogs.answerFile(pdf);
    click(frmZestSald->sbnDrukuj);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    // The main window is a local and is destroyed before TearDown runs, so the list is closed here
    // while the main window still exists.
    frmZestSald->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
