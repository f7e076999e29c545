// The account entries browser: the account dialog's checks, the family's postings
// of the period with the footer of balances, the entries filter, the sums and
// the monthly summary of marked postings, and the statement of the marked ones.
#include "LedgerWindowFixture.h"
#include "app/ZoFirm.h"
#include "ledger/windows/brZapisyKonta.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "platform/calc/BitSelect.h"
#include "platform/report/Page.h"
#include "platform/report/PageCheck.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The accounts and postings are chosen so that each rule changes some number: account 201 with its
// sub-accounts forms the family, 2010 merely starts with the same digits, and postings lie before,
// inside and after the default period.
class ZapisyKontaWindowTest : public LedgerWindowTest
{
protected:
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        // The id is kept because the opening balance is entered by account id, not by number.
        k201 = addKonto(u("201"));
        addKonto(u("201-1"));
        addKonto(u("201-2"));
        // Not a sub-account of 201. Matching by the bare prefix would take it in, and with it the
        // posting of 999.
        addKonto(u("2010"));
        addKonto(u("202"));
        post(d(2024, 1, 10), u("201-1"), u("202"), 100);  // before the period
        post(d(2024, 2, 10), u("2010"), u("201-2"), 30);  // Ma 30
        post(d(2024, 3, 10), u("201-1"), u("201-2"), 50); // both sides
        post(d(2024, 3, 12), u("2010"), u("202"), 999);   // not the account
        post(d(2024, 5, 1), u("201"), u("202"), 7);       // after the period
        // An opening balance of 40 on Wn. It stays out of the footer until the year's balance is
        // marked as approved.
        addBO(k201, 40, 0);
    }
    // Opens the browser without the account dialog. The default period, February and March, holds
    // two postings of the family: the 30 and the 50.
    TfrmBrowseZapisyKonta& open(const QDate& from = QDate(2024, 2, 1), const QDate& to = QDate(2024, 3, 31))
    {
        OpenZapisyKonta({u("201"), from, to, false});
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_TRUE(frmBrowseZapisyKonta);
        return *frmBrowseZapisyKonta;
    }
    // Footer lines: 0 is the opening balance, 1 the turnover before the period, 2 the period and 3
    // the result. Columns 0 and 1 hold the Wn and Ma turnovers, 2 and 3 the Wn and Ma balances.
    QString amount(TfrmBrowseZapisyKonta& w, int line, int column)
    {
        return w.pnlStopka->amount(line, column)->text();
    }
    int k201 = 0;
};

} // namespace

TEST_F(ZapisyKontaWindowTest, AccountDialogRefusesAnEmptyOrUnknownAccount)
{
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Zapisy na pojedynczym koncie"));
        auto* numer = child<QLineEdit>(&d, u("edtNumer"));
        numer->clear();
        // Queued before the click, as the message opens inside it. The same goes for the second
        // refusal below.
        dialogs.answer(mrOk);
        click(child<QPushButton>(&d, u("btnOK")));
        EXPECT_EQ(dialogs.messages().back().request.text, u("Numer konta musi być podany!"));
        numer->setText(u("999"));
        dialogs.answer(mrOk);
        click(child<QPushButton>(&d, u("btnOK")));
        EXPECT_EQ(dialogs.messages().back().request.text, u("Konto o podanym numerze nie istnieje!"));
        // Both refusals leave the dialog open, so the number can be corrected in the same window.
        EXPECT_TRUE(d.isVisible());
        numer->setText(u("201"));
        child<QDateEdit>(&d, u("detOd"))->setDate(QDate(2024, 2, 1));
        click(child<QPushButton>(&d, u("btnOK")));
    });
    ShowZapisyKonta();
    ASSERT_TRUE(frmBrowseZapisyKonta);
    EXPECT_EQ(frmBrowseZapisyKonta->DataOd, d(2024, 2, 1));
    EXPECT_EQ(frmBrowseZapisyKonta->DataDo, d(2024, 12, 31)); // an empty date: the year's end

    // A second one is refused while the browser is open; the dialog keeps the account.
    dialogs.answer(mrOk);
    // No dialog answer is registered here, only one for the message: the refusal is expected
    // before the account dialog would open.
    ShowZapisyKonta();
    EXPECT_EQ(
        dialogs.messages().back().request.text,
        u("Wymagane zestawienie już istnieje.\r\nProszę zamknąć okno zestawienia i spróbować ponownie."));
    frmBrowseZapisyKonta->close();
    // Closing leaves the deletion to a deferred event, and no event loop runs here to deliver it.
    // Without this line the old browser would still exist and the next call would be refused
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(&d, u("edtNumer"))->text(), u("201"));
        click(child<QPushButton>(&d, u("btnAnuluj")));
    });
    ShowZapisyKonta();
    // Cancelling the dialog creates no browser.
    EXPECT_FALSE(frmBrowseZapisyKonta);
}

TEST_F(ZapisyKontaWindowTest, ShowsThePeriodsPostingsWithTheFooterOfBalances)
{
    TfrmBrowseZapisyKonta& w = open();
    // The 30 of February and the 50 of March. The 999 falls inside the period too, but neither of
    // its accounts belongs to the family.
    EXPECT_EQ(w.qryZapisyKonta.recordCount(), 2);
    EXPECT_EQ(w.lblKonto->text(), u("201 ,  Konto 201"));
    EXPECT_EQ(w.lblDaty->text(), u("za okres od: 01-02-2024 do: 31-03-2024,   WSZYSTKIE dokumenty"));
    EXPECT_EQ(w.pnlStopka->caption(1)->text(), u("od początku roku do 01-02-2024"));
    // Without an approved opening balance the first line is zero.
    EXPECT_EQ(amount(w, 0, 2), u("0,00"));
    EXPECT_EQ(amount(w, 1, 0), u("100,00")); // before the period
    EXPECT_EQ(amount(w, 2, 0), u("50,00"));
    // Ma is 30 + 50 = 80. The posting from 201-1 to 201-2 has both accounts in the family, so its
    // 50 counts on Wn as well, and the period's balance is 80 - 50 = 30 on Ma.
    EXPECT_EQ(amount(w, 2, 1), u("80,00"));
    EXPECT_EQ(amount(w, 2, 3), u("30,00"));
    EXPECT_EQ(amount(w, 3, 2), u("70,00")); // 100 Wn less 30 Ma
    EXPECT_FALSE(w.ckbWaluta->isEnabled());
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    setRokParam(u("BILANS_ZATW"), u("T"));
    // The parameter was changed directly in the database, so the table already open has to be read
    // again before the browser looks at it.
    DM->tblParams.refresh();
    TfrmBrowseZapisyKonta& again = open();
    EXPECT_EQ(amount(again, 0, 2), u("40,00"));
    // The approved opening balance joins the result: 40 + 100 + 50 - 80 = 110 on Wn.
    EXPECT_EQ(amount(again, 3, 2), u("110,00"));
}

TEST_F(ZapisyKontaWindowTest, EntriesFilterBySideIsStoredAndRecomputesTheSums)
{
    TfrmBrowseZapisyKonta& w = open();
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Kryteria wyboru zapisów"));
        child<QRadioButton>(&d, u("rbWn"))->setChecked(true);
        click(child<QPushButton>(&d, u("btnOK")));
    });
    w.FiltrClick();
    EXPECT_TRUE(w.sbnFiltr->active());
    // The Wn filter keeps postings whose Wn account is in the family, so the 30, which touches it
    // only on Ma, disappears.
    EXPECT_EQ(w.qryZapisyKonta.recordCount(), 1); // 201-1 / 201-2
    EXPECT_EQ(amount(w, 1, 0), u("100,00"));
    // The filter picks postings, not sides: the one that remains still adds its 50 to Ma, which
    // falls from 80 to 50 and not to zero.
    EXPECT_EQ(amount(w, 2, 1), u("50,00"));
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The stored filter applies again when the browser opens.
    TfrmBrowseZapisyKonta& again = open();
    // A new window that was given no filter by the test, so the value can only come from what the
    // first one stored.
    EXPECT_EQ(again.FiltrUzytkownika.Strona, QChar(u'W'));
    EXPECT_EQ(again.qryZapisyKonta.recordCount(), 1);
}

TEST_F(ZapisyKontaWindowTest, MarkedPostingsAreSummedAndPrintedAlone)
{
    TfrmBrowseZapisyKonta& w = open(d(2024, 1, 1), d(2024, 12, 31));
    // Over the whole year four of the five postings touch the family; the 999 between 2010 and 202
    // does not.
    ASSERT_EQ(w.qryZapisyKonta.recordCount(), 4);
    w.bstZapisyKonta->SetSelected(1, true); // 201-1 / 202, 100
    w.bstZapisyKonta->SetSelected(3, true); // 201-1 / 201-2, 50
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Obroty i Salda wybranych zapisów"));
        // Wn is 100 + 50, while Ma has only the 50 of the posting inside the family, which leaves
        // a balance of 100 on Wn.
        EXPECT_EQ(child<QLabel>(&d, u("lblObrotyWn"))->text(), u("150,00"));
        EXPECT_EQ(child<QLabel>(&d, u("lblObrotyMa"))->text(), u("50,00"));
        EXPECT_EQ(child<QLabel>(&d, u("lblSaldoWn"))->text(), u("100,00"));
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    w.Sumuj();

    std::vector<QList<QStringList>> pages;
    answerPreview(pages);
    w.Drukuj();
    const QStringList lines = flat(pages);
    EXPECT_TRUE(hasLine(lines, u("ZESTAWIENIE ZAPISÓW NA KONCIE NR 201")));
    // The period begins on the first day of the year, so there is no earlier part to date and
    // dashes stand in its place.
    EXPECT_TRUE(hasLine(lines, u("Od początku roku do ----------")));
    EXPECT_FALSE(hasLine(lines, u("30,00"))); // not marked
    EXPECT_TRUE(hasLine(lines, u("Suma strony | 150,00 | 50,00")));
    EXPECT_TRUE(hasLine(lines, u("PIERWSZA I OSTATNIA STRONA WYDRUKU")));
    // The browser lists every posting again afterwards.
    EXPECT_EQ(w.qryZapisyKonta.recordCount(), 4);

    // The monthly summary of the account.
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("PODSUMOWANIE OBROTÓW KONTA"));
        auto& window = static_cast<TfrmObrotyMiesKonta&>(d);
        // The summary covers all the account's postings even though two are marked: Ma is 30 + 50
        // = 80, while the marked ones alone would give 50.
        EXPECT_EQ(window.pnlObroty->amount(2, 1)->text(), u("80,00"));
        // One row for each month of the year, including months without postings.
        EXPECT_EQ(window.dbgMiesiace->dataset()->recordCount(), 12);
        click(child<QPushButton>(&d, u("btnZamknij")));
    });
    w.Obroty();
}

TEST_F(ZapisyKontaWindowTest, TheStatementStaysInsideThePageAndAVillageAddressHasNoStreet)
{
    ASSERT_TRUE(ZoFirm);
    ZoFirm->KodPocztowy = u("05-082");
    ZoFirm->Miejscowosc = u("Wólka");
    ZoFirm->Ulica.clear();
    ZoFirm->Dom = u("12");
    // A long description on every posting puts the layout to the test. It has to be written before
    // the browser opens and reads the rows.
    exec(rok(), u("update R00032QZ set OPIS = 'Zapłata za fakturę FZ/2024/03/0127 z dn.'"));
    TfrmBrowseZapisyKonta& w = open();
    std::vector<report::LayoutFault> faults;
    QString adres;
    // The report is examined while its preview is open; the faults and the address are copied out
    // and checked after the window has closed.
    dialogs.answerDialog([&](QDialog& d) {
        auto& preview = static_cast<TfrmPrintPreview&>(d);
        ASSERT_EQ(preview.reportCount(), 1);
        const report::Report& r = *preview.reportAt(0);
        faults = report::layoutFaults(r);
        adres = r.pageStore().pages.front().textOf(u("qrlAdresFirmy")) + u'|' +
                r.pageStore().pages.front().textOf(u("qrlAdresFirmy2"));
        // The amount titles end where their right-aligned amounts end.
        for (const auto& [title, value] :
             {std::pair{u("qrlKol4"), u("qrdKwotaWn")}, std::pair{u("qrlKol5"), u("qrdKwotaMa")}}) {
            const report::PageItem* t = nullptr;
            const report::PageItem* v = nullptr;
            const report::PageItems items(r.pageStore().pages.front());
            for (const report::PageItem& i : items) {
                if (i.name == title) t = &i;
                // Keeps the first amount found, the one nearest the title; later rows of the
                // column repeat the same name.
                if (i.name == value && !v) v = &i;
            }
            ASSERT_TRUE(t && v) << title.toStdString();
            // Equal right edges prove nothing for a left-aligned text, so the alignment is checked
            // as well as the edge.
            EXPECT_EQ(t->align, report::HAlign::Right) << title.toStdString();
            EXPECT_NEAR(t->rect.right(), v->rect.right(), 0.1) << title.toStdString();
        }
        preview.close();
    });
    w.Drukuj();
    for (const report::LayoutFault& f : faults)
        ADD_FAILURE() << report::describe(f).toStdString();
    // With no street the second line is the house number alone, with no leading space or comma.
    EXPECT_EQ(adres, u("05-082 Wólka|12"));
}

TEST_F(ZapisyKontaWindowTest, EveryAdvertisedKeyReachesItsAction)
{
    TfrmBrowseZapisyKonta& w = open();
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
    EXPECT_TRUE(w.isVisible());
    // With the currency shown the columns are the PLN ones' stand-ins: no changing them.
    w.ckbWaluta->setEnabled(true);
    w.ckbWaluta->setChecked(true);
    EXPECT_FALSE(w.sbnKolumny->isEnabled());
    // The button and the menu item lead to the same action, so both have to be blocked together.
    EXPECT_FALSE(w.findChild<QAction*>(u("miKolumny"))->isEnabled());
    w.ckbWaluta->setChecked(false);
    EXPECT_TRUE(w.sbnKolumny->isEnabled());
}
