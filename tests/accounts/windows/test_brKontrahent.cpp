// The contractors' window offscreen: the kind filter, a new contractor through
// the editor (number, kind flags "T"/"F", the full name from the short one, the
// refusal without a kind, the linked accounts renamed), and the list printout
// of the marked contractors saved as PDF from the preview.
#include "accounts/windows/brKontrahent.h"

#include "KartotekaWindowFixture.h"
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/edKontrah.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Table.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// Each test seeds contractor rows straight into R00015QZ through SQL, opens the window through the
// window service and reads the outcome back from the same database. Modal dialogs are handled by
// queueing: the answers go into dialogs before the click or trigger that brings the dialog up,
// because that call returns only once the dialog is closed. Code inside a queued handler therefore
// runs in the middle of the trigger call, and the checks after the trigger see the finished save.
class KontrahentWindowTest : public KartotekaWindowTest
{
protected:
    void TearDown() override
    {
        // An answer still queued here means that a message or dialog the test counted on did not
        // appear, so the test fails even if its other checks passed.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    // Inserts past the editor, so none of the editor's checks or numbering apply. The full name is
    // the short one plus " S.A.", which the printing test searches for, and CZYINNY is 'F' in each
    // row, which leaves the "other" filter empty.
    void addKontrah(int id, int numer, const QString& nazwa, const char* dostawca, const char* odbiorca)
    {
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, NIP, CZYDOSTAWCA, "
                            "CZYODBIORCA, CZYINNY) values (?, ?, ?, ?, '111-222-33-44', ?, ?, 'F')"),
             {id, numer, nazwa, QString(nazwa + QStringLiteral(" S.A.")), QString::fromUtf8(dostawca),
              QString::fromUtf8(odbiorca)});
    }
    // The service call hands no window back here; the window is reached through the global
    // frmBrowseKontrahent, which has to be set by the time showKontrahenci returns.
    TfrmBrowseKontrahent& open()
    {
        services::windows().showKontrahenci();
        EXPECT_TRUE(frmBrowseKontrahent);
        return *frmBrowseKontrahent;
    }
    int rows(TfrmBrowseKontrahent& w) { return w.dbgMain->model()->rowCount(); }

    // A second workstation that, on go, stores contractor Numer (id Id) through
    // the claim every save makes inside its write transaction.
    std::unique_ptr<ChildProcess> otherWorkstation(int numer, int id)
    {
        // Copied out so that the lambda holds plain values and does not reach into the fixture
        // from the other process.
        const QString folder = rok().folder();
        return std::make_unique<ChildProcess>([folder, numer, id](ChildProcess& self) {
            // A database object of its own over the same folder, so this write competes with the
            // window's connection instead of sharing it.
            db::Database own(QStringLiteral("dbDrugieStanowisko"));
            own.setFolder(folder);
            own.open();
            // The database is already open at this point; the insert waits until the test has the
            // editor showing its number.
            self.awaitGo();
            db::Transaction tx(own);
            db::UniqueValue claim;
            claim.table = QStringLiteral("R00015QZ");
            claim.field = QStringLiteral("NUMER");
            claim.value = numer;
            // A proposed number may give way to another one, so the insert below uses the claimed
            // value and not numer itself.
            claim.proposed = true;
            const QVariant claimed = db::claimUnique(own, claim);
            {
                // The inner block ends the statement's life before the transaction is committed.
                db::Statement st(own.connection(),
                                 QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, "
                                                "CZYDOSTAWCA, CZYODBIORCA, CZYINNY) "
                                                "values (?, ?, 'Obcy', 'Obcy', 'T', 'F', 'F')"));
                st.bindAll({id, claimed});
                st.exec();
            }
            tx.commit();
            // Signalled after the commit, so once awaitReady returns in the test the row is
            // already stored and visible to it.
            self.ready();
            // The exit code tells the test whether the number was obtained unchanged; the tests
            // expect wait() to give 0.
            return claimed.toInt() == numer ? 0 : 1;
        });
    }
    // The editor's required fields, the number left as it is.
    static void fillIn(TfrmEditKontrah& e, const QString& nazwa)
    {
        e.edtNazwaSkrocona->setFocus();
        QTest::keyClicks(e.edtNazwaSkrocona, nazwa);
        // Moving the focus on makes the editor take over the typed short name, as it would when a
        // user tabs out of the field.
        e.edtNip->setFocus();
        e.chkOdbiorca->click();
    }
    // A result of 1 after a clash proves both that the other workstation's row is there and that
    // the editor did not store the number a second time.
    qint64 withNumer(int numer)
    {
        return count(rok(), QStringLiteral("select count(*) from R00015QZ where NUMER = ?"), {numer});
    }

    DialogHandler dialogs;
};

TEST_F(KontrahentWindowTest, TheKindFilterStartsWithAll)
{
    addKontrah(1, 1, QStringLiteral("Alfa"), "T", "F");
    addKontrah(2, 2, QStringLiteral("Beta"), "F", "T");
    TfrmBrowseKontrahent& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Przegląd kontrahentów ]"));
    EXPECT_TRUE(w.rbWszyscy->isChecked());
    EXPECT_EQ(rows(w), 2);
    // Alfa is only a supplier and Beta only a customer, so each of these two filters leaves
    // exactly one row.
    w.rbDostawcy->click();
    EXPECT_EQ(rows(w), 1);
    w.rbOdbiorcy->click();
    EXPECT_EQ(rows(w), 1);
    // No row has CZYINNY set, which gives the empty list needed to check that printing and
    // updating are switched off while the export stays available.
    w.rbInni->click();
    EXPECT_EQ(rows(w), 0);
    EXPECT_FALSE(w.sbnDruk->isEnabled());
    EXPECT_FALSE(w.acnUaktualnij->isEnabled());
    EXPECT_TRUE(w.sbnEksportXML->isEnabled()) << "the SQL-edition export of the list";
    w.rbWszyscy->click();
    EXPECT_TRUE(w.sbnDruk->isEnabled());
}

TEST_F(KontrahentWindowTest, ANewContractorIsNumberedAndNeedsAKind)
{
    // The ID 7 and the number 4 differ on purpose: a proposal of 5 can only come from the highest
    // NUMER, as the ID would lead to 8.
    addKontrah(7, 4, QStringLiteral("Alfa"), "T", "F");
    TfrmBrowseKontrahent& w = open();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditKontrah&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("5")) << "the highest number plus one";
        EXPECT_FALSE(e.chkDostawca->isChecked());
        // Read from the field and not the check box, to show that an unticked kind is held as "F"
        // and not left empty.
        EXPECT_EQ(e.tblEdit.fieldByName(QStringLiteral("CZYINNY")).asString(), QStringLiteral("F"));
        EXPECT_FALSE(e.cbxGrupa->isVisible()) << "markers only with /TEST_ZNACZNIKI";
        e.edtNazwaSkrocona->setFocus();
        QTest::keyClicks(e.edtNazwaSkrocona, QStringLiteral("Gamma"));
        // Leaving the short name is what fills the still empty full name, checked in the next
        // line.
        e.edtNip->setFocus();
        EXPECT_EQ(e.tblEdit.fieldByName(QStringLiteral("NAZWAPELNA")).asString(), QStringLiteral("Gamma"));
        // Queued before the click, since the refusal message is shown and answered inside
        // btnOK->click().
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Typ kontrahenta musi być określony (odbiorca/dostawca/inny)"));
        e.chkOdbiorca->click();
        e.btnOK->click();
    });
    dialogs.answer(mrOk); // no account uses contractors yet
    w.acnNowy->trigger();
    // The order is customer, supplier, other, so "TFF" means customer only. A null flag would turn
    // the whole concatenation into null, so this also shows that all three were written.
    EXPECT_EQ(value(rok(), QStringLiteral("select CZYODBIORCA || CZYDOSTAWCA || CZYINNY from R00015QZ "
                                          "where NAZWASKROCONA = 'Gamma'"))
                  .toString(),
              QStringLiteral("TFF"));
    EXPECT_EQ(value(rok(), QStringLiteral("select ID from R00015QZ where NAZWASKROCONA = 'Gamma'")).toInt(),
              value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 17")).toInt())
        << "the id from counter 17";
}

// With 4 as the highest number the editor proposes 5, the other workstation stores 5, and the save
// then moves on to 6 without asking the user.
TEST_F(KontrahentWindowTest, AProposedNumberTakenMeanwhileGivesWayToTheNextFree)
{
    addKontrah(7, 4, QStringLiteral("Alfa"), "T", "F");
    auto other = otherWorkstation(5, 70);
    TfrmBrowseKontrahent& w = open();
    dialogs.answerDialog([&other](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditKontrah&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("5"));
        // edtNumer is left untouched, so 5 still counts as the program's proposal; a typed number
        // is treated differently, as the next test shows.
        fillIn(e, QStringLiteral("Gamma"));
        // The other workstation saves 5 while this editor still shows it.
        other->go();
        EXPECT_TRUE(other->awaitReady());
        e.btnOK->click();
    });
    dialogs.answer(mrOk); // no account uses contractors yet
    w.acnNowy->trigger();
    EXPECT_EQ(other->wait(), 0);
    EXPECT_EQ(
        value(rok(), QStringLiteral("select NUMER from R00015QZ where NAZWASKROCONA = 'Gamma'")).toInt(), 6);
    EXPECT_EQ(withNumer(5), 1);
}

// A number the user typed is not swapped silently: the save is refused, the editor stays open with
// nothing written, and the user picks another number.
TEST_F(KontrahentWindowTest, ATypedNumberTakenMeanwhileIsRefused)
{
    addKontrah(7, 4, QStringLiteral("Alfa"), "T", "F");
    auto other = otherWorkstation(9, 70);
    TfrmBrowseKontrahent& w = open();
    dialogs.answerDialog([this, &other](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditKontrah&>(d);
        e.edtNumer->setFocus();
        // The proposed 5 has to be selected first, so that typing replaces it instead of giving a
        // two-digit number.
        e.edtNumer->selectAll();
        QTest::keyClicks(e.edtNumer, QStringLiteral("9"));
        fillIn(e, QStringLiteral("Gamma"));
        other->go();
        EXPECT_TRUE(other->awaitReady());
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Wpisany numer jest już zajęty."));
        EXPECT_EQ(withNumer(9), 1);
        EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00015QZ where NAZWASKROCONA = 'Gamma'")),
                  0);
        // The focus returns to the number, so the user can correct it right away.
        EXPECT_EQ(QApplication::focusWidget(), e.edtNumer);
        e.edtNumer->selectAll();
        QTest::keyClicks(e.edtNumer, QStringLiteral("10"));
        e.btnOK->click();
    });
    dialogs.answer(mrOk); // no account uses contractors yet
    w.acnNowy->trigger();
    EXPECT_EQ(other->wait(), 0);
    EXPECT_EQ(
        value(rok(), QStringLiteral("select NUMER from R00015QZ where NAZWASKROCONA = 'Gamma'")).toInt(), 10);
    EXPECT_EQ(withNumer(9), 1);
}

TEST_F(KontrahentWindowTest, RenamingAContractorRenamesItsAccounts)
{
    addKontrah(7, 1, QStringLiteral("Alfa"), "T", "F");
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("201-0001"));
    // IDKART 1 ties the account to the contractors and IDKARTPOZ holds the contractor's ID, 7, not
    // its number, 1. With an account tied, no message about unused contractors is expected, and so
    // none is answered below.
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = 7 where NUMER = '201-0001'"));
    TfrmBrowseKontrahent& w = open();
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditKontrah&>(d);
        e.edtNazwaSkrocona->setFocus();
        e.edtNazwaSkrocona->selectAll();
        QTest::keyClicks(e.edtNazwaSkrocona, QStringLiteral("Alfa Nowa"));
        e.btnOK->click();
    });
    w.acnEdycja->trigger();
    EXPECT_EQ(stored(QStringLiteral("201-0001"), QStringLiteral("NAZWA")), QStringLiteral("Alfa Nowa"));
}

TEST_F(KontrahentWindowTest, PrintingNeedsMarksAndSavesThemAsPdf)
{
    addKontrah(1, 1, QStringLiteral("Alfa"), "T", "F");
    addKontrah(2, 2, QStringLiteral("Beta"), "F", "T");
    addKontrah(3, 3, QStringLiteral("Gamma"), "T", "F");
    TfrmBrowseKontrahent& w = open();
    // Nothing is marked yet, so the button gives a message instead of the preview.
    dialogs.answer(mrOk);
    w.sbnDruk->click();
    EXPECT_EQ(
        dialogs.messages().back().request.text,
        QStringLiteral("Zaznacz kontrahentów, których chcesz wydrukować i ponownie wywołaj drukowanie."));

    windows->bstKontrah.SetSelected(1, true);
    windows->bstKontrah.SetSelected(2, true);
    // Only rows that are both marked and shown get printed: Alfa passes, Beta fails the filter and
    // Gamma, though a supplier, has no mark.
    w.rbDostawcy->click(); // Beta is marked but filtered out
    TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/kontrahenci.pdf");
    QStringList lines;
    dialogs.answerDialog([&](QDialog& d) {
        auto& p = dynamic_cast<TfrmPrintPreview&>(d);
        // ASSERT leaves just this handler, which keeps reportAt(0) from being used when there is
        // no report.
        ASSERT_EQ(p.reportCount(), 1);
        const report::Report& r = *p.reportAt(0);
        EXPECT_EQ(r.orientation, report::Orientation::Landscape);
        for (const QStringList& line : report::pageLines(r.pageStore().pages.at(0)))
            lines << line.join(u'|');
        // The file name is queued first because the save button asks for it during the click.
        dialogs.answerFile(pdf);
        p.sbnSave->click();
        // Closing the preview lets sbnDruk->click() below return.
        p.Koniec->click();
    });
    w.sbnDruk->click();
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Lista kontrahentów"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Alfa S.A.")));
    EXPECT_FALSE(all.contains(QStringLiteral("Beta S.A."))) << "filtered out";
    EXPECT_FALSE(all.contains(QStringLiteral("Gamma S.A."))) << "not marked";
    // The footer for a page that is both first and last, so the list fitted on a single page.
    EXPECT_TRUE(all.contains(QStringLiteral("PIERWSZA I OSTATNIA STRONA WYDRUKU")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with this signature, so the check covers the format of the saved file as
    // well as its existence.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_TRUE(windows->bstKontrah.GetSelected(1)) << "the marks stay";
}

} // namespace
