// The settlement item editor through the document editor's hook, offscreen:
// "&Nowy" waits for the open-items picker, allocates what the picker chose
// (the marked items in increasing order, else its current one), "&Zapisz"
// writes the copies into the working set and "&Anuluj" leaves it untouched;
// the automatic run after a payment allocates without showing the window.
// Also the account balance window and the posting record printout.
#include "WorkingSetFixture.h"
#include "app/windows/DMWindows.h"
#include "documents/DMDokumenty.h"
#include "documents/SaldoKonta.h"
#include "documents/repDekretacja.h"
#include "documents/windows/dlgSaldoKonta.h"
#include "documents/windows/edRozrach.h"
#include "platform/calc/BitSelect.h"
#include "platform/report/Report.h"
#include "services/Services.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace zotest;

namespace {

class EdRozrachTest : public WorkingSetTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because TDMWindows is built on *DM.
        WorkingSetTest::SetUp();
        windows = std::make_unique<TDMWindows>(*DM);
    }
    void TearDown() override
    {
        // The hook lives outside the fixture and its lambda keeps this, so it is cleared before
        // the windows module and the fixture go away.
        services::windows().chooseRozrachunki = nullptr;
        windows.reset();
        WorkingSetTest::TearDown();
    }
    // The picker of the settlements window, standing in: it "chooses" Current and marks Marked.
    void fakePicker(int current, const QList<int>& marked = {})
    {
        // The choice is captured by value, as the lambda runs long after fakePicker has returned;
        // through this it reaches the list of questions, which the tests compare as text.
        services::windows().chooseRozrachunki = [this, current, marked](db::Dataset* poz,
                                                                        const QString& konto, double kwota,
                                                                        const QString& side) {
            asked << QStringLiteral("%1 %2 %3 %4").arg(poz ? 1 : 0).arg(konto).arg(kwota).arg(side);
            db::Table& t = DM->tblFirmRokDLGRozr;
            // Refreshing lets the picker find items that were added after the table was opened;
            // locate then makes the chosen one current.
            if (!t.isActive()) t.open();
            t.refresh();
            t.locate(QStringLiteral("ID"), current);
            // Marks left by an earlier call would be allocated again, so all are cleared before
            // the wanted ones are set.
            DMW->bstDLGRozrach.SetAll(false);
            for (int id : marked)
                DMW->bstDLGRozrach.SetSelected(id, true);
            // A current id of 0 stands for a picker closed without a choice, even if items are
            // marked.
            return current ? mrOk : mrCancel;
        };
    }
    // Opens a new document with one posting, Wn 201 / Ma 700, and returns the id of the settlement
    // item that belongs to it, not the id of the posting.
    int invoice(double kwota)
    {
        newDokument();
        return idRozrOf(post(QStringLiteral("201"), QStringLiteral("700"), kwota));
    }
    // Calls the editor as the document editor does, for an item of the current document. The tests
    // expect 0 after "&Anuluj" and 1 after a save or an automatic run. Without work no dialog
    // answer is queued, which suits the run that shows no window.
    int editHook(int idRozr, bool autoAllocate, const std::function<void(TfrmEdRozrach&)>& work = {})
    {
        // The callback is held by reference, so the dialog has to open and close before this
        // method returns. The static_cast relies on the next dialog being the settlement editor.
        if (work) dialogs.answerDialog([&work](QDialog& d) { work(static_cast<TfrmEdRozrach&>(d)); });
        return services::documentEditor().editRozrach(idRozr, 0, QStringLiteral("N"), dokId(), autoAllocate,
                                                      autoAllocate);
    }
    std::unique_ptr<TDMWindows> windows;
    QStringList asked;
};

// One invoice of 1000 goes through the editor four times: without a picker, cancelled, saved with
// a payment of 400, and saved again with a payment of 600 that settles it.
TEST_F(EdRozrachTest, NewAllocationsNeedThePickerAndReachTheWorkingSetOnlyOnSaving)
{
    // The payment sits on the other side of the same account, with its whole 400 still open.
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 400, 400);
    const int faktura = invoice(1000);
    ASSERT_TRUE(bool(services::documentEditor().editRozrach));

    // Without the settlements subsystem's picker "&Nowy" is off.
    services::windows().chooseRozrachunki = nullptr;
    EXPECT_EQ(editHook(faktura, false,
                       [](TfrmEdRozrach& f) {
                           EXPECT_EQ(f.windowTitle(), QStringLiteral("Rozrachunek"));
                           EXPECT_FALSE(f.btnNowy->isEnabled());
                           EXPECT_FALSE(f.btnUsun->isEnabled());
                           EXPECT_FALSE(f.btnRoznice->isEnabled());
                           EXPECT_FALSE(f.edtKwota->isEnabled())
                               << "an item of a posting follows its posting";
                           EXPECT_TRUE(f.detDataPlatnosci->isEnabled());
                           // A description of its full 30 characters shows whole.
                           const QString opis = QStringLiteral("Usługi biurowe grudzień, faktu");
                           // The text has to fit with 8 pixels of the contents width to spare.
                           EXPECT_LE(f.edtOpis->fontMetrics().horizontalAdvance(opis),
                                     f.edtOpis->contentsRect().width() - 8);
                           // Every column title of the allocations shows whole.
                           const QHeaderView* h = f.grdRozliczenia->horizontalHeader();
                           for (int c = 0; c < h->count(); ++c)
                               EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c))
                                   << f.grdRozliczenia->horizontalHeaderItem(c)->text().toStdString();
                           f.btnAnuluj->click();
                       }),
              0);

    // Allocated, then cancelled: the working set stays as it was.
    fakePicker(platnosc);
    // The window shows 1000 - 400 = 600 while it is open, but that lives in the editor's copies:
    // after the cancel the invoice is back at 1000 with no allocation row.
    EXPECT_EQ(editHook(faktura, false,
                       [](TfrmEdRozrach& f) {
                           ASSERT_TRUE(f.btnNowy->isEnabled());
                           // The click runs the picker to its end, so the new row can be counted
                           // on the next line.
                           f.btnNowy->click();
                           EXPECT_EQ(f.grdRozliczenia->rowCount(), 1);
                           EXPECT_EQ(f.lblKwotaRozl->text(), QStringLiteral("600,00"));
                           f.btnAnuluj->click();
                       }),
              0);
    // The picker got a dataset (1), the invoice's account, its full open 1000 and side M, opposite
    // to the invoice's Wn. The first pass left no entry because the hook was empty then.
    EXPECT_EQ(asked, QStringList{QStringLiteral("1 201 1000 M")});
    EXPECT_EQ(existingItem(faktura).kwotaRozl, 1000);
    EXPECT_EQ(DMDok->awcRozrPoz.recordCount(), 0);

    // Allocated and saved.
    EXPECT_EQ(editHook(faktura, false,
                       [](TfrmEdRozrach& f) {
                           f.btnNowy->click();
                           ASSERT_EQ(f.grdRozliczenia->rowCount(), 1);
                           // The allocation takes the smaller of the two open amounts, 400 out of
                           // 1000 against 400.
                           EXPECT_EQ(f.grdRozliczenia->item(0, 0)->text(), QStringLiteral("400,00"));
                           EXPECT_EQ(f.grdRozliczenia->item(0, 2)->text(), QStringLiteral("DOW"));
                           EXPECT_EQ(f.grdRozliczenia->item(0, 4)->text(), QStringLiteral("0,00"));
                           EXPECT_TRUE(f.btnUsun->isEnabled());
                           EXPECT_TRUE(f.btnRoznice->isEnabled());
                           f.btnOK->click();
                       }),
              1);
    // Both ends of the allocation are reduced: 1000 - 400 = 600 on the invoice and 400 - 400 = 0
    // on the payment.
    EXPECT_EQ(existingItem(faktura).kwotaRozl, 600);
    EXPECT_EQ(existingItem(platnosc).kwotaRozl, 0);
    EXPECT_EQ(DMDok->awcRozrPoz.recordCount(), 1);
    // The payment has been copied into the working set too, yet it does not count among the shown
    // items.
    EXPECT_EQ(shownItems(), std::set<int>{faktura});
    ASSERT_TRUE(SaveDokumentRozrach());
    expectOpenAmountsInTables();

    // A settled item refuses another allocation before the picker opens.
    asked.clear();
    // The second payment equals what is left of the invoice, so one allocation brings it to 600 -
    // 600 = 0.
    const int druga = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 600, 600);
    fakePicker(druga);
    EXPECT_EQ(editHook(faktura, false,
                       [this](TfrmEdRozrach& f) {
                           f.btnNowy->click();
                           EXPECT_EQ(f.lblKwotaRozl->text(), QStringLiteral("0,00"));
                           // The message box is announced before the click, since it opens and
                           // must be answered inside it.
                           expectBox();
                           f.btnNowy->click();
                           EXPECT_EQ(lastMessage(),
                                     QStringLiteral("Nie można dodać kolejnych rozliczeń rozrachunku.\r\n"
                                                    "Rozrachunek jest już rozliczony."));
                           f.btnOK->click();
                       }),
              1);
    // Two clicks but one question: the second was refused before the picker was called.
    EXPECT_EQ(asked.size(), 1);
}

// The marks are given in reverse, so the result shows which order counts. The invoice of 700 takes
// 300 from the first item and the remaining 400 from the second, leaving 500 - 400 = 100 there.
// Taken in the given order, the second would end at 0 and the first would keep 100.
TEST_F(EdRozrachTest, TheAutomaticRunAllocatesTheMarkedItemsInOrderWithoutAWindow)
{
    const int pierwsza = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 300, 300);
    const int druga = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 500, 500);
    const int trzecia = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 100, 100);
    const int faktura = invoice(700);
    fakePicker(trzecia, {druga, pierwsza});
    EXPECT_EQ(editHook(faktura, true), 1);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(existingItem(faktura).kwotaRozl, 0);
    EXPECT_EQ(existingItem(pierwsza).kwotaRozl, 0);
    EXPECT_EQ(existingItem(druga).kwotaRozl, 100);
    // The picker's current item is not taken when items are marked: never copied
    // into the working set, it stays open in the table as it was.
    EXPECT_FALSE(item(trzecia));
    ASSERT_TRUE(SaveDokumentRozrach());
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {trzecia}), 100);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {druga}), 100);
    expectOpenAmountsInTables();
}

// Payment and invoice match in currency, 100 against 100, but differ in value, 420 against 400.
// The 20 left over is booked on the account named in DODROZKUR, so that both items can close.
TEST_F(EdRozrachTest, AnExchangeDifferenceIsSavedWithTheDocument)
{
    addKonto(QStringLiteral("750"));
    setRokParam(QStringLiteral("DODROZKUR"), QStringLiteral("750"));
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("203"), 420, 420, 100, 100);
    newDokument();
    const int zapis = post(QStringLiteral("203"), QStringLiteral("700"), 400, 100);
    const int faktura = idRozrOf(zapis);
    fakePicker(platnosc);
    dialogs.answer(mrYes); // book the difference
    EXPECT_EQ(editHook(faktura, true), 1);
    // The working set now holds the invoice's posting and the one booked for the difference.
    ASSERT_EQ(DMDok->awcZapis.recordCount(), 2);
    ASSERT_TRUE(DMDok->awcZapis.locate(QStringLiteral("KONTOMA"), QStringLiteral("750")));
    EXPECT_EQ(DMDok->awcZapis.fieldByName(QStringLiteral("KONTOWN")).asString(), QStringLiteral("203"));
    EXPECT_EQ(DMDok->awcZapis.fieldByName(QStringLiteral("KWOTA")).asDouble(), 20);
    // The difference has a settlement item of its own, which is shown beside the invoice.
    const int nowy = DMDok->awcZapis.fieldByName(QStringLiteral("IDROZR")).asInt();
    EXPECT_EQ(shownItems(), (std::set<int>{faktura, nowy}));
    ASSERT_TRUE(SaveDokumentRozrach());
    EXPECT_EQ(rows(QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ?"), {dokId()}), 2);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ"), QStringLiteral("TYP = 'R' and IDDEK is not null")), 1);
    EXPECT_EQ(rows(QStringLiteral("R00021QZ"), QStringLiteral("TYP = 'A'")), 1);
    // Nothing stays open: 400 from the invoice and 20 from the difference cover the payment's 420.
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {platnosc}), 0);
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {faktura}), 0);
    expectOpenAmountsInTables();
}

// Wn comes to 500 + 100 = 600 and Ma to 200 + 1000 = 1200. If the stored 70 were counted next to
// the edited 100, Wn would be 670.
TEST_F(EdRozrachTest, TheBalanceNetsBothSidesAndCountsTheEditedDocumentOnce)
{
    // Stored: another document 500 Wn / 200 Ma on 131; the edited document stored 70 Wn, now edited to 100.
    const int inny = addDokument();
    addZapis(inny, QStringLiteral("131"), QStringLiteral("700"), 500);
    addZapis(inny, QStringLiteral("700"), QStringLiteral("131"), 200);
    const int dok = addDokument();
    const int zapis = addZapis(dok, QStringLiteral("131"), QStringLiteral("700"), 70);
    openDokument(dok);
    ASSERT_TRUE(DMDok->awcZapis.locate(QStringLiteral("ID"), zapis));
    // The change stays in the working set while the table still holds 70, which is the double
    // count the balance has to avoid.
    DMDok->awcZapis.edit();
    DMDok->awcZapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(100);
    DMDok->awcZapis.post();
    post(QStringLiteral("700"), QStringLiteral("131"), 1000);
    const int idKonta = value(rok(), QStringLiteral("select ID from R00013QZ where NUMER = '131'")).toInt();
    exec(rok(),
         QStringLiteral("insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) "
                        "values (?, 50, 0, 0, 0)"),
         {idKonta});

    TSaldoKontaRec rec;
    // The document's id is passed together with its postings in the working set, so that these
    // replace its stored ones.
    ASSERT_TRUE(ComputeSaldoKonta(QStringLiteral("131"), dok, DMDok->awcZapis, rec));
    EXPECT_EQ(rec.ObrWn, 600);
    EXPECT_EQ(rec.ObrMa, 1200);
    EXPECT_FALSE(rec.BilansOtw);
    EXPECT_EQ(rec.BoWn, 0) << "without BILANS_ZATW the opening balance counts 0";
    EXPECT_FALSE(rec.Walutowe);
    // An account that does not exist is reported through the return value.
    EXPECT_FALSE(ComputeSaldoKonta(QStringLiteral("999"), dok, DMDok->awcZapis, rec));

    setRokParam(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    // A parameter table that is already open is read again so that the new BILANS_ZATW takes
    // effect.
    if (dm().tblParams.isActive()) dm().tblParams.refresh();
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Saldo konta 131"));
        // A missing label gives "?", so the comparison fails with a readable text instead of a
        // null pointer being used.
        const auto text = [&d](const char* name) {
            QLabel* l = d.findChild<QLabel*>(QLatin1String(name));
            return l ? l->text() : QStringLiteral("?");
        };
        EXPECT_EQ(text("lblBilansOtwarciaWn"), QStringLiteral("50.00"));
        EXPECT_EQ(text("lblObrotyKontaMa"), QStringLiteral("1200.00"));
        EXPECT_EQ(text("lblSaldoWn"), QStringLiteral("0.00"));
        // With the opening balance approved, Wn is 50 + 600 = 650 against 1200 on Ma; the net 550
        // stands on the larger side and the other shows 0.00.
        EXPECT_EQ(text("lblSaldoMa"), QStringLiteral("550.00"));
        EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("lblBilansOtwarciaWn"))->isEnabled());
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("lblSaldoWalutoweWn"))->isEnabled());
        d.findChild<QPushButton*>(QStringLiteral("btnZamknij"))->click();
    });
    services::documentEditor().showSaldoKonta(QStringLiteral("131"));
    // The other posting has 700 in KONTOMA, so a cursor left on it by the window would show here.
    EXPECT_EQ(DMDok->awcZapis.fieldByName(QStringLiteral("KONTOMA")).asString(), QStringLiteral("131"))
        << "the current posting stays current";
}

// Two postings are printed on one page; the column texts are compared as lists, so their order on
// the page counts as well.
TEST_F(EdRozrachTest, ThePostingRecordListsThePostingsUnderItsTitleLines)
{
    newDokument();
    post(QStringLiteral("131"), QStringLiteral("700"), 1234.5);
    post(QStringLiteral("201"), QStringLiteral("131"), 10);
    // Year and month are printed joined, 2024 and 3 as "03/2024". The three texts after them
    // appear in reverse order, as qrlWartosc4, qrlWartosc3 and qrlWartosc2.
    auto rep = CreateRepDekretacja(DMDok->awcZapis, 2024, 3, QStringLiteral("FA/7"), QStringLiteral("FV/7"),
                                   QStringLiteral("FV"));
    // The pages are built here; the page count and the page store are read after it.
    rep->prepare();
    ASSERT_EQ(rep->pageCount(), 1);
    // Collects the texts of the items that one report element left on the first page. The page is
    // taken with at(0), which relies on the page count asserted above.
    const auto texts = [&rep](const char* element) {
        QStringList out;
        for (const report::PageItem* item : rep->pageStore().pages.at(0).itemsOf(QLatin1String(element)))
            out << item->text;
        return out;
    };
    EXPECT_EQ(texts("qrlTytul1"), QStringList{QStringLiteral("Zaksięgowano w miesiącu:")});
    EXPECT_EQ(texts("qrlWartosc1"), QStringList{QStringLiteral("03/2024")});
    EXPECT_EQ(texts("qrlWartosc2"), QStringList{QStringLiteral("FV")});
    EXPECT_EQ(texts("qrlWartosc3"), QStringList{QStringLiteral("FV/7")});
    EXPECT_EQ(texts("qrlWartosc4"), QStringList{QStringLiteral("FA/7")});
    EXPECT_EQ(texts("qrdKONTOWN"), (QStringList{QStringLiteral("131"), QStringLiteral("201")}));
    EXPECT_EQ(texts("qrdKONTOMA"), (QStringList{QStringLiteral("700"), QStringLiteral("131")}));
    EXPECT_EQ(texts("qrdKWOTA"), (QStringList{QStringLiteral("1 234,50"), QStringLiteral("10,00")}));
    EXPECT_EQ(texts("qrlZadekretowal"), QStringList{QStringLiteral("Zadekretował (podpis):")});
}

} // namespace
