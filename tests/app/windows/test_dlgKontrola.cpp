// The data check window on an open year: the tree chooses the page, a check
// fills its grid and enables its repair, a repair says what it changed and the
// check then comes back clean; a repair is refused to a user without the right,
// and the settlement items' deletion collects the refusals of the settlements.
#include "app/windows/dlgKontrola.h"

#include "OpenYearFixture.h"
#include "app/DMServer.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DBGrid.h"
#include "services/Services.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace zotest;

namespace {

// The tests work the check window as a user would, on a year seeded with one sound posting and one
// orphan. Each test passes its steps to open(), which runs them inside the window's modal loop and
// then closes it. Messages raised by a check or repair need a reply queued before the click, and
// the tests read their text through said(). What a repair did to the data is checked in the
// database after the window has closed, or between clicks.
class KontrolaWindowTest : public OpenYearTest
{
protected:
    void SetUp() override
    {
        OpenYearTest::SetUp();
        addDocument(1, QDate(2024, 8, 1), "N");
        // Posting 1 belongs to document 1, while posting 2 names document 77, which doesn't exist.
        // The amounts 10 and 5 also give the 15,00 expected of the totals check.
        exec(year(), QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA) VALUES "
                                    "(1, 1, '201', '700', 10), (2, 77, '201', '700', 5)"));
    }

    // Runs the window; work gets it shown.
    void open(const std::function<void(TfrmKontrola&)>& work)
    {
        // The handler must be queued before ShowKontrola, which returns only once the window is
        // closed. A failed ASSERT inside work leaves only work, so reject still runs and the test
        // can't hang there. The cast relies on the check window being the next dialog to open.
        dialogs.answerDialog([&](QDialog& d) {
            auto& w = static_cast<TfrmKontrola&>(d);
            work(w);
            w.reject();
        });
        ShowKontrola();
    }
    // Valid only after at least one message, since it reads the last element of the list.
    QString said() const { return dialogs.messages().back().request.text; }
    int postings() { return value(year(), QStringLiteral("SELECT COUNT(*) FROM R00032QZ")).toInt(); }
};

TEST_F(KontrolaWindowTest, ACheckFindsItsRowsAndTheRepairSaysWhatItChanged)
{
    open([&](TfrmKontrola& w) {
        EXPECT_EQ(w.dxtlFirma->topLevelItemCount(), 13);
        EXPECT_EQ(w.CurrentPage(), 1);
        EXPECT_EQ(w.rxlblNazwaStrony->text(), QStringLiteral("Niepowiązane wpisy do rejestru VAT"));
        // Pages are numbered from 1 and tree items from 0, so page 1 is item 0.
        w.dxtlFirma->setCurrentItem(w.dxtlFirma->topLevelItem(kkNiepowDek - 1));
        EXPECT_EQ(w.ntbStrony->currentWidget()->objectName(), QStringLiteral("tsNiepowDek"));
        EXPECT_EQ(w.rxlblNazwaStrony->text(), QStringLiteral("Niepowiązane dekrety"));

        const auto& page = w.Page(kkNiepowDek);
        EXPECT_FALSE(page.Naprawa->isEnabled());
        click(page.Kontrola);
        // Only posting 2 is found.
        EXPECT_EQ(page.Dane->model()->rowCount(), 1);
        ASSERT_TRUE(page.Naprawa->isEnabled());
        dialogs.answer(mrOk);
        click(page.Naprawa);
        EXPECT_EQ(said(), QStringLiteral("Usunięto dekretów: 1."));
        EXPECT_FALSE(page.Naprawa->isEnabled());
        // A check that finds nothing says so in a message, unlike one that fills its grid, so this
        // second run needs a reply.
        dialogs.answer(mrOk);
        click(page.Kontrola);
        EXPECT_EQ(said(), QStringLiteral("Nie znaleziono niepowiązanych dekretów."));

        // A check with an export enables it only for a result that has rows.
        const auto& synt = w.Page(kkDekSynt);
        dialogs.answer(mrOk);
        click(synt.Kontrola);
        EXPECT_FALSE(synt.Eksport->isEnabled());
    });
    // The posting with a document outlived the repair.
    EXPECT_EQ(postings(), 1);
}

TEST_F(KontrolaWindowTest, ARepairIsRefusedToAUserWithoutTheRight)
{
    const int id = addUser(QStringLiteral("EWA"), QStringLiteral("Ewa"), QStringLiteral("tajne1"));
    // Every right from 1 to 255 except 114, so the refusal below can come only from that one.
    suite->grantUser(QStringLiteral("EWA"), mQZ, 1, QStringLiteral("1-113,115-255"));
    // The same user object now becomes EWA. Her rights are loaded in a separate step.
    ASSERT_EQ(user->LoadUser(id), 1);
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    open([&](TfrmKontrola& w) {
        const auto& page = w.Page(kkNiepowDek);
        click(page.Kontrola);
        // Queued only now, because the check before it found a row and showed no message.
        dialogs.answer(mrOk);
        click(page.Naprawa);
        EXPECT_TRUE(said().startsWith(QStringLiteral("Brak uprawnień do naprawy danych.")));
        // The check itself runs without the right, and so does the link repair's refusal.
        dialogs.answer(mrOk);
        click(w.Page(kkPowiazRozrachDek).Kontrola);
        EXPECT_TRUE(said().startsWith(QStringLiteral("Brak uprawnień")));
    });
    // The refused repair deleted nothing, the orphan included.
    EXPECT_EQ(postings(), 2);
}

TEST_F(KontrolaWindowTest, OrphanedSettlementItemsAreDeletedThroughTheSettlementsAndRefusalsListed)
{
    // Two settlement items with no document behind them, so the check finds both.
    exec(year(), QStringLiteral("INSERT INTO R00020QZ (ID, CZYBO, KONTO, KWOTA) VALUES (5, 'N', '201', 10), "
                                "(6, 'N', '201', 20)"));
    QList<int> asked;
    // Stands in for the settlements: it notes each ID, refuses 6 with a message and really deletes
    // any other. It holds references to locals of this test, so the slot is emptied before the
    // test ends.
    services::settlements().deleteRozrach = [&](int idRozr, QString& message) {
        asked << idRozr;
        if (idRozr == 6) {
            message = QStringLiteral("Nie można usunąć rozrachunku 6. Rozrachunek pochodzi z zaksięgowanego "
                                     "dokumentu.");
            return false;
        }
        exec(year(), QStringLiteral("DELETE FROM R00020QZ WHERE ID = ?"), {idRozr});
        return true;
    };
    open([&](TfrmKontrola& w) {
        const auto& page = w.Page(kkNiepowRozr);
        click(page.Kontrola);
        EXPECT_EQ(page.Dane->model()->rowCount(), 2);
        EXPECT_TRUE(page.Eksport->isEnabled());
        dialogs.answer(mrYes); // "Czy usunąć wszystkie niepowiązane rozrachunki?"
        // The refusal of item 6 is gathered into this closing list instead of a message of its
        // own.
        dialogs.answerDialog([](QDialog& info) { info.reject(); });
        click(page.Naprawa);
        EXPECT_EQ(dialogs.dialogs().back().title, QStringLiteral("Usuwanie niepowiązanych rozrachunków"));
        EXPECT_FALSE(page.Naprawa->isEnabled());
    });
    // The repair passed on each row found, once and in ID order.
    EXPECT_EQ(asked, (QList<int>{5, 6}));
    EXPECT_EQ(value(year(), QStringLiteral("SELECT COUNT(*) FROM R00020QZ")).toInt(), 1);

    // Without the settlements the repair stays off.
    services::settlements() = {};
    open([&](TfrmKontrola& w) {
        // Item 6 is still there for the check to find, so it is the empty slot that keeps the
        // repair off.
        click(w.Page(kkNiepowRozr).Kontrola);
        EXPECT_FALSE(w.Page(kkNiepowRozr).Naprawa->isEnabled());
    });
}

TEST_F(KontrolaWindowTest, TheVatCheckNeedsTheVatAccountsAndTheTotalsAreSaid)
{
    open([&](TfrmKontrola& w) {
        dialogs.answer(mrOk);
        // The year has no VAT accounts set, so the check explains what it needs.
        click(w.Page(kkNiezgodVAT).Kontrola);
        EXPECT_TRUE(said().startsWith(QStringLiteral("Aby kontrola działała poprawnie")));
        dialogs.answer(mrOk);
        click(w.Page(kkSumyDekr).Kontrola);
        EXPECT_EQ(said(), QStringLiteral("Kwota zaksięgowana po stronie WN: 15,00\r\n"
                                         "Kwota zaksięgowana po stronie MA: 15,00"));
    });
}

TEST_F(KontrolaWindowTest, AFailedWnEqualsMaAssignmentShowsOnlyItsError)
{
    // The balance row below must carry the year's current table version to match it. A year
    // without that setting counts as version 0.
    const int wersja = RokNumber("WERSJA_TB").value_or(0);
    const int konto = 5;
    exec(year(),
         QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, NAZWA, RODZAJ) VALUES (5, '010', 'Środki', 'B')"));
    exec(year(), QStringLiteral("INSERT INTO R00003QZ (ID, IDPARENT, WERSJA) VALUES (900, -1, ?)"), {wersja});
    // Account 5 is assigned on the W side only, which is the gap this repair fills.
    exec(year(),
         QStringLiteral("INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP) VALUES (900, 900, ?, 'W')"),
         {konto});
    const auto sides = [&] {
        return value(year(), QStringLiteral("SELECT COUNT(*) FROM R00002QZ WHERE IDKONTO = ?"), {konto})
            .toInt();
    };
    open([&](TfrmKontrola& w) {
        const auto& page = w.Page(kkNiepowBilans);
        click(page.Kontrola);
        ASSERT_TRUE(page.Naprawa->isEnabled());
        const size_t before = dialogs.messages().size();
        // Makes the first write after this call fail. It has to be switched off again with 0 after
        // the click, or later writes would be affected too.
        db::testing::failNthWrite(1);
        dialogs.answer(mrYes); // "Czy chcesz utworzyć przypisania obu stron do tej samej pozycji?"
        dialogs.answer(mrOk);  // the error
        click(page.Naprawa);
        db::testing::failNthWrite(0);
        // Exactly the question and the error: a success message after the failure would make it
        // three.
        ASSERT_EQ(dialogs.messages().size(), before + 2);
        EXPECT_EQ(dialogs.messages().back().request.icon, services::MessageIcon::Error);
        // The failed attempt left no half-made assignment behind.
        EXPECT_EQ(sides(), 1);

        // The repair is still enabled after the error, so the same click can be tried again. It
        // now adds the second side, making two.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk);
        click(page.Naprawa);
        EXPECT_EQ(said(), QStringLiteral("Program utworzył identyczne przypisania kont dla stron Wn i Ma."));
        EXPECT_EQ(sides(), 2);
    });
}

} // namespace
