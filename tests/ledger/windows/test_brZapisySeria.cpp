// The series of accounts: the dialog's check, the accounts of a range and kind,
// the entries of the current account from the range's start, and the statements
// printed straight to the printer after the question (the marked accounts alone).
#include "LedgerWindowFixture.h"
#include "ledger/windows/brZapisySeria.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "platform/calc/BitSelect.h"
#include "platform/report/Printing.h"
#include "ui/DBGridSel.h"
#include "support/gui/ShortcutProbe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class ZapisySeriaWindowTest : public LedgerWindowTest
{
protected:
    // 100 and 300 lie outside the range asked for in open(), and 201-1 lies inside it but is a
    // sub-account. The first posting is made on 201-1 and shows that a sub-account's turnover
    // counts for 201.
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        for (const char* n : {"100", "201", "201-1", "202", "300"})
            addKonto(u(n));
        post(d(2024, 1, 10), u("201-1"), u("300"), 100); // before the range
        post(d(2024, 2, 10), u("300"), u("201"), 30);
        post(d(2024, 2, 11), u("202"), u("300"), 7);
    }
    // Confirms the dialog twice: first with no accounts given, which must be refused with a
    // message, then with a range.
    void open()
    {
        dialogs.answerDialog([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u("Zapisy dla serii kont"));
            dialogs.answer(mrOk);
            click(child<QPushButton>(&d, u("btnOK")));
            EXPECT_EQ(dialogs.messages().back().request.text,
                      u("Należy podać konto początkowe i końcowe lub grupę kont!"));
            // The limits need not be existing accounts; 200 and 299 only bound the numbers.
            child<QLineEdit>(&d, u("edtKontoOd"))->setText(u("200"));
            child<QLineEdit>(&d, u("edtKontoDo"))->setText(u("299"));
            // This kind leaves 201-1 out, so the list holds 201 and 202.
            child<QComboBox>(&d, u("cbxRodzaj"))->setCurrentIndex(1);
            child<QDateEdit>(&d, u("detOd"))->setDate(QDate(2024, 2, 1));
            click(child<QPushButton>(&d, u("btnOK")));
        });
        ShowZapisySeria();
        ASSERT_TRUE(frmBrowseZapisySeria);
    }
};

} // namespace

TEST_F(ZapisySeriaWindowTest, SyntheticAccountsOfARangeWithTheirEntries)
{
    open();
    TfrmBrowseZapisySeria& w = *frmBrowseZapisySeria;
    EXPECT_EQ(w.qryKonta.recordCount(), 2); // 201 and 202
    EXPECT_EQ(w.Konto, u("201"));
    // The 30 of 10 February. The January posting is before the range and shows up only in the
    // turnovers.
    EXPECT_EQ(w.qryZapisy.recordCount(), 1); // from February on
    EXPECT_EQ(w.lblKonta->text(), u("od konta: 200 do konta: 299"));

    dialogs.answerDialog([](QDialog& d) {
        auto& window = static_cast<TfrmObrotyMiesKonta&>(d);
        // The 100 posted on 201-1 in January, counted before the range.
        EXPECT_EQ(window.pnlObroty->amount(1, 0)->text(), u("100,00"));
        EXPECT_EQ(window.pnlObroty->amount(2, 1)->text(), u("30,00"));
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    w.Obroty();
    // The summary needs the turnovers from before the range, yet the entries list must keep its
    // own start date afterwards.
    EXPECT_EQ(w.qryZapisy.recordCount(), 1); // still from February on

    // Moving to another account is enough to change Konto and reload the entries; no other call is
    // needed.
    w.qryKonta.last();
    EXPECT_EQ(w.Konto, u("202"));
    EXPECT_EQ(w.qryZapisy.recordCount(), 1);
}

TEST_F(ZapisySeriaWindowTest, StatementsGoToThePrinterAfterTheQuestion)
{
    open();
    TfrmBrowseZapisySeria& w = *frmBrowseZapisySeria;
    // After No nothing may be printed. The printer is not yet directed to a file at this point.
    dialogs.answer(mrNo);
    w.Drukuj();
    EXPECT_EQ(dialogs.messages().back().request.text,
              u("Uwaga! To zestawienie jest kierowane wprost do druku, z pominięciem podglądu.\r\nCzy "
                "kontynuować?"));

    const QString pdf = dir.path() + u("/seria.pdf");
    // The system printer is shared by the whole process, so its file name is cleared again at the
    // end of the test.
    report::systemPrinter().setOutputFormat(QPrinter::PdfFormat);
    report::systemPrinter().setOutputFileName(pdf);
    // The query still stands on its first row, 201, so this is the id of that account.
    w.bstKonta->SetSelected(w.qryKonta.fieldByName(u("ID")).asInt(), true); // 201 only
    dialogs.answer(mrYes);
    w.Drukuj();
    QProcess p;
    // Needs the pdftotext program on the machine; the dash sends the text to standard output,
    // where it is read below.
    p.start(u("pdftotext"), {pdf, u("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u("ZESTAWIENIE ZAPISÓW NA KONCIE NR 201")));
    EXPECT_FALSE(text.contains(u("NR 202")));
    EXPECT_EQ(w.Konto, u("201"));
    report::systemPrinter().setOutputFileName(QString());
}

TEST_F(ZapisySeriaWindowTest, WhilePrintingTheEntriesGridNeverShowsRowsOfAnotherAccount)
{
    // Gives 202 three entries from February on against a single one for 201. Going from 202 to 201
    // while printing is therefore a step to fewer rows, where a grid not yet refreshed would show
    // too many.
    post(d(2024, 2, 12), u("202"), u("300"), 8);
    post(d(2024, 2, 13), u("202"), u("300"), 9);
    open();
    TfrmBrowseZapisySeria& w = *frmBrowseZapisySeria;
    w.show();
    w.qryKonta.last();
    ASSERT_EQ(w.Konto, u("202"));
    ASSERT_EQ(w.dbgZapisy->model()->rowCount(), 3);

    // The progress box lets the windows repaint between accounts: the grid, read
    // then, holds no row the entries no longer have.
    int checks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++checks;
        // At most, not equal: the grid may briefly hold fewer rows than the query, but never more.
        EXPECT_LE(w.dbgZapisy->model()->rowCount(), w.qryZapisy.visibleRowCount());
        // Paints at once instead of waiting for a paint event, so the rows are really read at this
        // moment.
        w.dbgZapisy->viewport()->repaint();
    });
    // With an interval of 0 the timer fires each time events are processed, so also between
    // accounts during the printing.
    watch.start(0);
    const QString pdf = dir.path() + u("/seria.pdf");
    report::systemPrinter().setOutputFormat(QPrinter::PdfFormat);
    report::systemPrinter().setOutputFileName(pdf);
    dialogs.answer(mrYes);
    w.Drukuj();
    watch.stop();
    report::systemPrinter().setOutputFileName(QString());
    // Without this the test would pass even if no events were processed while printing and the
    // check in the timer never ran.
    EXPECT_GT(checks, 0);
    // Printing walks through all the accounts and must then return to the one that was current,
    // with its three entries.
    EXPECT_EQ(w.Konto, u("202"));
    EXPECT_EQ(w.dbgZapisy->model()->rowCount(), 3);
}

TEST_F(ZapisySeriaWindowTest, EveryAdvertisedKeyReachesItsAction)
{
    open();
    EXPECT_EQ(zotest::shortcutFaults(frmBrowseZapisySeria), QStringList());
    EXPECT_TRUE(frmBrowseZapisySeria->isVisible());
}
