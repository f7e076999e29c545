// The settlements window offscreen: what it shows, its sums, its delete and the
// statement printout read back from its PDF.
#include "SettlementsFixture.h"
#include "app/ZoRegistry.h"
#include "documents/windows/edRozrach.h"
#include "platform/db/Table.h"
#include "platform/report/Export.h"
#include "platform/report/PageCheck.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DatasetModel.h"
#include "services/Services.h"
#include "settlements/RozrachStan.h"
#include "settlements/windows/brRozrachWybor.h"
#include "settlements/windows/repRozrach.h"
#include "support/PdfProbe.h"
#include "support/ProgressRecorder.h"
#include "support/TempDir.h"
#include "ui/DBGridSel.h"
#include "ui/FloatEdit.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

using zotest::SettlementsTest;

class FrmRozrachTest : public SettlementsTest
{
protected:
    // Opens the window and hands it out through the global frmRozrach. The tests add their items
    // first, so that the window finds them when it opens. The reference is good until the window
    // is closed and its deferred delete has run; after that, call this again.
    TfrmRozrach& open()
    {
        ShowRozrachunki();
        EXPECT_TRUE(frmRozrach);
        return *frmRozrach;
    }
    // The grid's text of an item's column, by field name.
    QString cell(TfrmRozrach& w, int id, const char* field)
    {
        // The column is looked up by field name because its position depends on the layout, while
        // the row is found by comparing the text of column 0 with the id. Trimming removes the
        // padding of formatted amounts.
        widgets::DatasetModel* m = w.dbgRozrach->datasetModel();
        int column = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (w.dbgRozrach->columnFieldName(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                column = c;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == QString::number(id))
                return m->index(r, column).data().toString().trimmed();
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // QString, so the failure is recorded and an empty text goes back.
        ADD_FAILURE() << "item " << id << " is not shown";
        return QString();
    }
};

TEST_F(FrmRozrachTest, APaymentAllocatedAgainstAnInvoiceShowsBothSettled)
{
    const int faktura = item(QStringLiteral("W"), QStringLiteral("201"), 1230, QDate(2024, 3, 1));
    const int wplata = item(QStringLiteral("M"), QStringLiteral("201"), 1230, QDate(2024, 3, 20));
    const int inna = item(QStringLiteral("W"), QStringLiteral("201"), 99.5, QDate(2024, 3, 2));
    // The match equals both amounts, leaving 0 open on each side, while "inna" has no partner and
    // keeps its 99.5.
    match(faktura, wplata, 1230);

    TfrmRozrach& w = open();
    EXPECT_EQ(w.dbgRozrach->datasetModel()->rowCount(), 3);
    // Settled in full, nothing open: the receivable in its column, the payable in its own.
    for (int id : {faktura, wplata})
        EXPECT_EQ(cell(w, id, "CALCROZL"), QStringLiteral("1 230,00")) << id;
    EXPECT_EQ(cell(w, faktura, "CALCNAL"), QStringLiteral("0,00"));
    // An empty cell differs from "0,00": zero means that the item belongs to this side and is
    // settled, empty means that it belongs to the other side.
    EXPECT_EQ(cell(w, faktura, "CALCZOB"), QString());
    EXPECT_EQ(cell(w, wplata, "CALCZOB"), QStringLiteral("0,00"));
    EXPECT_EQ(cell(w, wplata, "CALCNAL"), QString());
    EXPECT_EQ(cell(w, inna, "CALCNAL"), QStringLiteral("99,50"));
    EXPECT_EQ(cell(w, inna, "CALCROZL"), QStringLiteral("0,00"));

    // Sums over the shown rows; then only over the marked one.
    TSumyRozrach s = w.Sumy();
    // Only "inna" adds to the sum, 0 + 99.5, as the invoice is settled in full.
    EXPECT_DOUBLE_EQ(s.Naleznosci, 99.5);
    EXPECT_DOUBLE_EQ(s.Zobowiazania, 0);
    // Once a row is marked, the sum leaves out the unmarked ones: the settled invoice gives 0 and
    // the 99.5 of "inna" drops out.
    DMW->bstRozrach.SetSelected(faktura, true);
    s = w.Sumy();
    EXPECT_DOUBLE_EQ(s.Naleznosci, 0);

    // Commands of other units stay off until their slot is filled.
    services::settlementCommands().wiekowanie = {};
    // The enabled state is worked out in UpdateActions, so it has to be called after each change
    // of the slot.
    w.UpdateActions();
    EXPECT_FALSE(w.acnWiekowanie->isEnabled());
    QList<int> seen;
    // Keeps the marked ids from the context the window passes, to show that the command receives
    // the marks and not every shown row.
    services::settlementCommands().wiekowanie = [&seen](const TRozrachKontekst& k) { seen = k.Zaznaczone; };
    w.UpdateActions();
    ASSERT_TRUE(w.acnWiekowanie->isEnabled());
    w.acnWiekowanie->trigger();
    EXPECT_EQ(seen, QList<int>{faktura});
    // The slots outlive this test and the lambda refers to the local "seen", so it has to be
    // removed before the test returns.
    services::settlementCommands() = {};
}

TEST_F(FrmRozrachTest, EditingAnItemWritesItsGroupInOneGo)
{
    const int faktura = item(QStringLiteral("W"), QStringLiteral("201"), 500, QDate(2024, 3, 1));
    const int wplata = item(QStringLiteral("M"), QStringLiteral("201"), 200, QDate(2024, 3, 5));
    TfrmRozrach& w = open();
    // Edytuj works on the current row, so the cursor must stand on the invoice first.
    ASSERT_TRUE(w.Tabela().locate(QStringLiteral("ID"), faktura));
    // The editor allocates the payment through the picker and changes the description.
    dialogs.answerDialog([&](QDialog& d) {
        auto& e = dynamic_cast<TfrmEdRozrach&>(d);
        e.edtOpis->setText(QStringLiteral("zmieniony"));
        // The picker opens from inside the editor, so its answer is queued in the editor's
        // handler, before the click on btnNowy that brings it up.
        dialogs.answerDialog([&](QDialog& p) {
            DMW->bstDLGRozrach.SetSelected(wplata, true);
            dynamic_cast<TfrmDlgRozrach&>(p).btnWybierz->click();
        });
        e.btnNowy->click();
        // By now the nested picker has closed, and OK saves the new description and the new
        // allocation together.
        e.btnOK->click();
    });
    // The recorder has to exist before Edytuj runs, or the progress box would come and go unseen.
    zotest::ProgressRecorder progress;
    w.Edytuj();
    // The group is written back under its progress box, a step per item.
    const auto box = progress.box(QStringLiteral("Uaktualnianie widoku rozrachunków"));
    EXPECT_EQ(box.max, 2) << "the item and its new partner";
    EXPECT_EQ(box.steps.size(), box.max);
    EXPECT_TRUE(box.finished);
    EXPECT_EQ(value(rok(), QStringLiteral("select OPIS from R00020QZ where ID = ?"), {faktura}).toString(),
              QStringLiteral("zmieniony"));
    EXPECT_EQ(rows(QStringLiteral("R00021QZ"), QStringLiteral("IDWN = ? and IDMA = ?"), {faktura, wplata}),
              1);
    // The payment's 200 is allocated in full: the invoice keeps 500 - 200 = 300 open and the
    // payment 200 - 200 = 0.
    EXPECT_DOUBLE_EQ(
        value(rok(), QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {faktura}).toDouble(),
        300);
    EXPECT_DOUBLE_EQ(
        value(rok(), QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {wplata}).toDouble(), 0);
    expectOpenAmountsInTables();
    // Read from the window that has been open throughout, so the edit must also have refreshed the
    // grid.
    EXPECT_EQ(cell(w, faktura, "CALCROZL"), QStringLiteral("200,00"));
}

TEST_F(FrmRozrachTest, TheGridKeepsTheUsersColumnWidthsBetweenOpenings)
{
    item(QStringLiteral("W"), QStringLiteral("201"), 10, QDate(2024, 3, 1));
    TfrmRozrach& w = open();
    // The pointer is used on the next line, so a missing store has to end the test here.
    ASSERT_NE(w.apsRozrach, nullptr);
    EXPECT_EQ(w.apsRozrach->iniSection(), QStringLiteral("ROZRACHMDI"));
    const int column = w.dbgRozrach->datasetModel()->columnOfField(QStringLiteral("KONTO"));
    ASSERT_GE(column, 0);
    // Adding to the present width makes a value that differs from the one the grid opened with, so
    // a window that restored nothing could not pass.
    const int width = w.dbgRozrach->columnWidth(column) + 37;
    w.dbgRozrach->setColumnWidth(column, width);
    w.close();
    QApplication::processEvents();
    // Qt leaves deferred deletes pending when processEvents is called outside an event loop, so
    // they are sent explicitly. The null frmRozrach then proves that the next opening builds a new
    // window and does not show the old one again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(frmRozrach);

    TfrmRozrach& again = open();
    EXPECT_EQ(again.dbgRozrach->columnWidth(column), width);
}

// The sort column goes with the layout into its own section of the same file,
// as the field name between quotes, and comes back at the next opening.
TEST_F(FrmRozrachTest, TheSortColumnIsKeptWithTheLayout)
{
    item(QStringLiteral("W"), QStringLiteral("201"), 10, QDate(2024, 3, 1));
    // Added second but booked earlier, so it comes first by DATAKS and second by order of entry.
    item(QStringLiteral("W"), QStringLiteral("200"), 20, QDate(2024, 2, 1));
    TfrmRozrach& w = open();
    ASSERT_NE(w.fsRozrach, nullptr);
    w.dbgRozrach->Sorting().setCurrent(QStringLiteral("DATAKS"));
    // The path is taken while the window exists, since the store must not be used after the window
    // is deleted.
    const QString file = w.apsRozrach->storeFile();
    w.close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(frmRozrach);
    EXPECT_EQ(sys::Ini(file).readString(QStringLiteral("TfrmRozrach"),
                                        QStringLiteral("dbgRozrach.Sorting.Current")),
              QStringLiteral("'DATAKS'"));

    TfrmRozrach& again = open();
    EXPECT_EQ(again.dbgRozrach->Sorting().current(), QStringLiteral("DATAKS"));
    EXPECT_EQ(again.Tabela().fieldByName(QStringLiteral("KONTO")).asString(), QStringLiteral("200"))
        << "the earlier booking day first";
    // A column left unsorted is kept too.
    again.dbgRozrach->Sorting().setCurrent(QString());
    // The file still holds 'DATAKS' from the first closing, so the empty sort has to overwrite it;
    // if it were skipped as nothing to save, the third window would come up sorted.
    again.close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmRozrach& third = open();
    EXPECT_EQ(third.dbgRozrach->Sorting().current(), QString());
}

TEST_F(FrmRozrachTest, TheDocumentPanelShowsTheItemsDocument)
{
    // The setting is stored before the window opens, so that the panel is on from the start, and
    // it is emptied again on the last line because it outlives the window.
    ASSERT_TRUE(WriteUserData(QStringLiteral("ROZRACHDOKINFO"), QStringLiteral("T")));
    const int dok = addDokument(QStringLiteral("FV"), QStringLiteral("N"), QDate(2024, 3, 1));
    // NUMERDOW gets the same number as the item below; this ties the two together, as the later
    // change to 'inny' shows by hiding the panel.
    exec(rok(),
         QStringLiteral("update R00006QZ set NUMERDOW = 'FV/7', NAZWASKROCONA = 'Kowalski' where ID = ?"),
         {dok});
    item(QStringLiteral("W"), QStringLiteral("201"), 10, QDate(2024, 3, 1), QStringLiteral("FV/7"));
    TfrmRozrach& w = open();
    EXPECT_TRUE(w.gbxDokInfo->isVisibleTo(&w));
    EXPECT_EQ(w.lblDokSymbol->text(), QStringLiteral("FV"));
    EXPECT_EQ(w.lblDokKontrahent->text(), QStringLiteral("Kowalski"));
    // This is not the 1 March given to addDokument above: the label takes a different date of the
    // document from that argument.
    EXPECT_EQ(w.lblDokDataKs->text(), QStringLiteral("15-03-2024"));
    // An item without its document hides it (after the timer's tick).
    exec(rok(), QStringLiteral("update R00006QZ set NUMERDOW = 'inny' where ID = ?"), {dok});
    // ShowDokInfo merely starts the timer; the panel changes when it fires.
    w.ShowDokInfo();
    ASSERT_TRUE(w.tmrDokInfo->isActive());
    // Emits the timer's signal directly, so the test need not wait for the interval. The empty
    // braces fill in the private argument that Qt gives this signal.
    w.tmrDokInfo->timeout({});
    EXPECT_FALSE(w.gbxDokInfo->isVisibleTo(&w));
    WriteUserData(QStringLiteral("ROZRACHDOKINFO"), QString());
}

TEST_F(FrmRozrachTest, DeletingMarkedItemsListsThePostedOne)
{
    const int dok = addDokument(QStringLiteral("FV"), QStringLiteral("T"));
    const int a = item(QStringLiteral("W"), QStringLiteral("201"), 10, QDate(2024, 3, 1));
    const int b = item(QStringLiteral("W"), QStringLiteral("201"), 20, QDate(2024, 3, 1));
    const int c = item(QStringLiteral("W"), QStringLiteral("201"), 30, QDate(2024, 3, 1));
    // The last argument ties this entry to item b, and that makes b the one that cannot be
    // deleted.
    addZapis(dok, QStringLiteral("201"), QStringLiteral("700"), 20, 0, b);
    TfrmRozrach& w = open();
    for (int id : {a, b, c})
        DMW->bstRozrach.SetSelected(id, true);
    // Answers are used up in the order they are queued, so the reply to the question must come
    // before the one to the information window.
    dialogs.answer(mrYes); // "Czy skasować podświetlone rozrachunki?"
    dialogs.answer(mrOk);  // the information window
    w.Usun();
    EXPECT_EQ(dialogs.messages().front().request.text,
              QStringLiteral("Czy skasować podświetlone rozrachunki?"));
    // Of the three marked items a and c go and b stays: one refused item does not stop the others
    // from being deleted.
    EXPECT_EQ(rows(QStringLiteral("R00020QZ")), 1);
    EXPECT_EQ(w.dbgRozrach->datasetModel()->rowCount(), 1);
    // The marks are cleared for b too, although it is still in the grid.
    EXPECT_EQ(DMW->bstRozrach.SelectedCount(), 0);
}

TEST_F(FrmRozrachTest, StatementTotalsEqualTheWindowsSums)
{
    // Enough items for three pages; half of them settled by a payment after the state day.
    QList<int> faktury;
    // Every third item, starting with i = 0, is a payable, which gives 30 "M" and 60 "W". The
    // dates run from 1 to 28 February, before the state day.
    for (int i = 0; i < 90; ++i)
        faktury << item(i % 3 ? QStringLiteral("W") : QStringLiteral("M"), QStringLiteral("201"),
                        100 + i * 1.25, QDate(2024, 2, 1).addDays(i % 28), QStringLiteral("F/%1").arg(i));
    // The amount is that of faktury[1]: 100 + 1 * 1.25 = 101.25, and as 1 % 3 is not 0 it is a "W"
    // item that an "M" payment can settle. The payment is dated 15 April, after the state day of
    // 31 March, so the window and the statement must both treat it as still to come.
    const int wplata = item(QStringLiteral("M"), QStringLiteral("201"), 101.25, QDate(2024, 4, 15));
    match(faktury[1], wplata, 101.25);

    TfrmRozrach& w = open();
    TfltRozrach f;
    f.WszystkieDatyKs = false;
    f.DataKsDo = QDate(2024, 3, 31);
    f.StanNaDzien = true;
    f.Aktywny = true;
    // The order matters: the filter is applied, the table is read again, and then the sums are
    // taken from the rows it shows. Sums taken before the refresh would belong to the unfiltered
    // rows.
    w.Widok.Zastosuj(w.Tabela(), f);
    w.Tabela().refresh();
    const TSumyRozrach sumy = w.Sumy();

    // The statement gets the same filter and the same table as the window, so a difference in the
    // totals can come only from how each side adds up.
    std::unique_ptr<report::Report> rep = CreateRepRozrach(f, false, w.Tabela());
    rep->prepare();
    ASSERT_GE(rep->pageCount(), 2);
    const auto& pages = rep->pageStore().pages;
    EXPECT_EQ(pages.front().textOf(QStringLiteral("qrxPrzenNal")), QStringLiteral("0,00"));
    // The amount carried onto a page must be the running total at the foot of the page before it;
    // the first page carries 0,00.
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages.at(i).textOf(QStringLiteral("qrxPrzenNal")),
                  pages.at(i - 1).textOf(QStringLiteral("qrxRazemNal")));
    EXPECT_EQ(
        pages.front().textOf(QStringLiteral("qrlTytul")),
        QStringLiteral("Zestawienie rozrachunków rozliczonych, częściowo rozliczonych i nierozliczonych"));

    zotest::TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/rozrachunki.pdf");
    // The totals are read back from the written file, so the export is tested along with the
    // report's own page store.
    report::writePdf(rep->pageStore(), pdf);
    const QString pageNo = QString::number(zotest::pdfPages(pdf));
    // Both -f and -l get the last page's number, which limits the text to the page with the final
    // totals; -layout keeps the label and its two amounts on one line, and the closing "-" sends
    // the text to standard output.
    const QString last = zotest::runTool(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-layout"), QStringLiteral("-f"), pageNo,
                                          QStringLiteral("-l"), pageNo, pdf, QStringLiteral("-")});
    const auto amount = [](double v) {
        // The same picture of digits as on the printout: groups parted by spaces and two decimals,
        // as in "1 230,00". Unused leading places leave blanks, hence the trim.
        return sys::formatFloat(QStringLiteral("### ### ### ##0.00"), v).trimmed();
    };
    // Captures two amounts after the label, receivables and then payables. Each may have a minus
    // and spaces between groups, and must end in a comma and two digits, so "1 230,00" is taken
    // whole.
    const QRegularExpression razem(
        QStringLiteral("Razem :\\s+(-?[\\d ]*\\d,\\d\\d)\\s+(-?[\\d ]*\\d,\\d\\d)"));
    const QRegularExpressionMatch m = razem.match(last);
    ASSERT_TRUE(m.hasMatch()) << last.toStdString();
    EXPECT_EQ(m.captured(1).trimmed(), amount(sumy.Naleznosci));
    EXPECT_EQ(m.captured(2).trimmed(), amount(sumy.Zobowiazania));
    EXPECT_EQ(pages.back().textOf(QStringLiteral("qrxSaldo")), amount(sumy.Naleznosci - sumy.Zobowiazania));

    // Titles by kinds.
    TfltRozrach k;
    // A new filter has all three kinds switched on, so each title below comes from switching kinds
    // off or back on in the same object.
    k.Czesciowo = false;
    EXPECT_EQ(TytulZestawieniaRozrach(k),
              QStringLiteral("Zestawienie rozrachunków rozliczonych i nierozliczonych"));
    k.Rozliczone = false;
    k.Czesciowo = true;
    // The order of the words depends on the kinds: without the settled ones, the unsettled come
    // before the partly settled, whereas the full title names them last.
    EXPECT_EQ(TytulZestawieniaRozrach(k),
              QStringLiteral("Zestawienie rozrachunków nierozliczonych i częściowo rozliczonych"));
    k.Nierozliczone = false;
    EXPECT_EQ(TytulZestawieniaRozrach(k), QStringLiteral("Zestawienie rozrachunków częściowo rozliczonych"));
}

// The account names of a real chart are longer than the column: they wrap inside it.
TEST_F(FrmRozrachTest, ALongAccountNameStaysInsideItsColumn)
{
    const QString nazwa = QStringLiteral("Pozostałe rozrachunki z pracownikami i wspólnikami");
    exec(rok(), QStringLiteral("update R00013QZ set NAZWA = ? where NUMER = '201'"), {nazwa});
    item(QStringLiteral("W"), QStringLiteral("201"), 500, QDate(2024, 2, 25));
    TfrmRozrach& w = open();
    TfltRozrach f;
    std::unique_ptr<report::Report> rep = CreateRepRozrach(f, false, w.Tabela());
    rep->prepare();
    // Each fault is reported as its own failure, so one run lists them all with their
    // descriptions.
    for (const report::LayoutFault& fault : report::layoutFaults(*rep))
        ADD_FAILURE() << report::describe(fault).toStdString();
    // The text must also be complete: a name cut short to fit the column would pass the layout
    // check but not this one.
    EXPECT_EQ(rep->pageStore().pages.front().textOf(QStringLiteral("qrdOpis")), nazwa);
}

// A row that does not fit moves to the next page and counts there: each page's
// "Suma strony" is the sum of the amounts printed on that page.
TEST_F(FrmRozrachTest, EachPageSumIsTheSumOfTheRowsOnItsPage)
{
    // The amounts run from 10 to 79 with no two alike, and the sides alternate, so a row counted
    // on the wrong page changes that page's sum.
    for (int i = 0; i < 70; ++i)
        item(i % 2 ? QStringLiteral("W") : QStringLiteral("M"), QStringLiteral("201"), 10 + i,
             QDate(2024, 2, 1).addDays(i % 28), QStringLiteral("F/%1").arg(i));
    TfrmRozrach& w = open();
    TfltRozrach f;
    std::unique_ptr<report::Report> rep = CreateRepRozrach(f, false, w.Tabela());
    rep->prepare();
    // With a single page there would be no row moving over a page break, and the test would prove
    // nothing.
    ASSERT_GE(rep->pageCount(), 2);
    const auto amount = [](double v) {
        return sys::formatFloat(QStringLiteral("### ### ### ##0.00"), v).trimmed();
    };
    for (const report::Page& page : rep->pageStore().pages) {
        // The suffix picks both the row field and its page sum: "Nal" gives qrdNal and
        // qrxStronaNal, "Zob" gives qrdZob and qrxStronaZob.
        for (const char* side : {"Nal", "Zob"}) {
            double sum = 0;
            // Adds up the texts as printed and not the table's values, so the expected sum follows
            // the rows that really landed on this page.
            for (const auto* printed : page.itemsOf(QStringLiteral("qrd") + QLatin1String(side)))
                sum += sys::parseAmount(printed->text);
            EXPECT_EQ(page.textOf(QStringLiteral("qrxStrona") + QLatin1String(side)), amount(sum)) << side;
        }
    }
}

} // namespace

namespace {

// The window's transfer and letters go to the transfer editor and the letters'
// dialogs with the marked items: the transfer nets them, the demand lists them.
TEST_F(FrmRozrachTest, TheTransferAndThePaymentDemandTakeTheMarkedItems)
{
    const int faktura =
        item(QStringLiteral("W"), QStringLiteral("201"), 300, QDate(2024, 3, 1), QStringLiteral("FS/1"));
    const int zakup =
        item(QStringLiteral("M"), QStringLiteral("201"), 500, QDate(2024, 3, 2), QStringLiteral("FZ/7"));
    // Left unmarked: if it were taken too, the transfer would come to 500 - 300 - 40 = 160 and its
    // title would name FS/2.
    item(QStringLiteral("W"), QStringLiteral("201"), 40, QDate(2024, 3, 3), QStringLiteral("FS/2"));
    TfrmRozrach& w = open();
    DMW->bstRozrach.SetSelected(faktura, true);
    DMW->bstRozrach.SetSelected(zakup, true);
    w.UpdateActions();

    double kwota = -1;
    QString tytul;
    // The fields are found by object name because the dialog's class is not included here. Its
    // contents are read first, and the reject then ends it without a transfer being accepted.
    dialogs.answerDialog([&](QDialog& d) {
        kwota = d.findChild<TFloatEdit*>(QStringLiteral("edtKwota"))->value();
        tytul = d.findChild<QPlainTextEdit*>(QStringLiteral("memTytul"))->toPlainText();
        d.reject();
    });
    services::settlementCommands().przelewBankowy(w.Kontekst());
    // The marked payable less the marked receivable: 500 - 300 = 200.
    EXPECT_EQ(kwota, 200);
    // Both document numbers appear, the netted receivable as well as the payable, so the recipient
    // can see what the 200 is made of.
    EXPECT_EQ(tytul, QStringLiteral("Zapłata za FS/1, FZ/7"));

    QStringList listed;
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wezwanie do zapłaty"));
        d.reject();
    });
    services::settlementCommands().wezwanieDoZaplaty(w.Kontekst());
    // The check inside the handler would be skipped if no dialog came up; this one looks at the
    // recorded dialogs and fails in that case.
    EXPECT_EQ(dialogs.dialogs().back().title, QStringLiteral("Wezwanie do zapłaty"));

    // The balance confirmation needs the state as of a day: the filter here has none.
    dialogs.answer(mrOk);
    // The command answers with a message in place of a dialog, so a message reply was queued for
    // it beforehand; the text is compared by its beginning.
    services::settlementCommands().potwierdzenieSald(w.Kontekst());
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(
        QStringLiteral("Aby można było wydrukować potwierdzenie sald")));
}

} // namespace
