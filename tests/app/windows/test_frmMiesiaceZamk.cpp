// Month closing from the main window on a July-June year: the months shown,
// the first open month only, the date stored with the lock gone, unposted
// documents, another workstation closing months or holding other locks, the
// users window, and the reopen button behind the access code.
#include "app/windows/frmMiesiaceZamk.h"

#include "OpenYearFixture.h"
#include "app/DMGServer.h"
#include "app/MonthClosing.h"
#include "app/windows/frmMainQZ.h"
#include "app/windows/frmUzytkownicy.h"
#include "platform/widgets/DBGrid.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>

using namespace zotest;

namespace {

// Builds a new main window over the opened year for each test and starts month closing through its
// action, as a user would. The tests check three things around that call: what the window shows,
// the closing date stored in the year, and the rows of the lock table, printed as "id:user". JAN
// is the user at this workstation; -1 is the lock that month closing takes.
class MonthClosingWindowTest : public OpenYearTest
{
protected:
    void SetUp() override
    {
        // The year is opened first because the main window is built on top of it.
        OpenYearTest::SetUp();
        main = std::make_unique<TfrmMainQZ>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window goes while the year it was built on still exists.
        main.reset();
        OpenYearTest::TearDown();
    }

    // Runs "Zamknięcie miesiąca"; `work` plays the user in the closing window.
    void closeMonth(const std::function<void(TfrmMiesiaceZamk&)>& work)
    {
        // The handler is queued before the action is triggered, because the window runs inside
        // trigger() and takes the handler from the queue. A wrong window fails the name check,
        // which leaves the lambda before `work` can use the form. `work` has to close the window
        // itself.
        dialogs.answerDialog([work](QDialog& d) {
            auto& form = static_cast<TfrmMiesiaceZamk&>(d);
            ASSERT_EQ(form.objectName(), QStringLiteral("frmMiesiaceZamk"));
            work(form);
        });
        main->Action(QStringLiteral("acnZamkMies"))->trigger();
    }
    static void moveTo(TfrmMiesiaceZamk& form, int month)
    {
        // Searches by calendar month, not by row: 10 finds October, the fourth record of a
        // July-June year. A failed assertion here ends only this helper, and the calling test goes
        // on.
        ASSERT_TRUE(form.mtbMiesiace.locate(QStringLiteral("Miesiac"), month));
    }
    // Held by pointer so that SetUp and TearDown decide when it is built and destroyed relative to
    // the year.
    std::unique_ptr<TfrmMainQZ> main;
};

TEST_F(MonthClosingWindowTest, TheFirstOpenMonthIsClosedAndStoredWithTheLockGone)
{
    // July to September are closed, which makes October the first open month.
    setClosingDate(dayOf(2024, 9, 30));
    closeMonth([this](TfrmMiesiaceZamk& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ZAMYKANIE MIESIĘCY"));
        EXPECT_EQ(form.HelpContext, 7600);
        EXPECT_EQ(lockRows(), QStringLiteral("-1:JAN")) << "the window holds the closing lock";
        const widgets::DatasetModel* model = form.dbgMiesiace->datasetModel();
        ASSERT_EQ(model->rowCount(), 12);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("MIESIĄC"));
        // Samples on both sides of the closing date and of the new calendar year. Rows count from
        // 0 at July, so January 2025 is row 6.
        const struct
        {
            int row;
            const char *rok, *miesiac, *zamk;
        } rows[] = {{0, "2024", "Lipiec", "T"},
                    {2, "2024", "Wrzesień", "T"},
                    {3, "2024", "Październik", "N"},
                    {6, "2025", "Styczeń", "N"},
                    {11, "2025", "Czerwiec", "N"}};
        for (const auto& r : rows) {
            EXPECT_EQ(model->index(r.row, 0).data().toString(), QLatin1String(r.rok)) << r.row;
            EXPECT_EQ(model->index(r.row, 1).data().toString(), QString::fromUtf8(r.miesiac)) << r.row;
            EXPECT_EQ(model->index(r.row, 2).data().toString(), QLatin1String(r.zamk)) << r.row;
        }
        // recNo() counts from 1, so October is 4 here and row 3 in the model above.
        EXPECT_EQ(form.mtbMiesiace.recNo(), 4) << "on October";
        // The date to be stored is the last day of the month under the cursor.
        EXPECT_EQ(form.DataZamkniecia, dayOf(2024, 10, 31));
        EXPECT_TRUE(form.btnWybierz->isEnabled());
        EXPECT_FALSE(form.sbnOpen->isVisible());
        grab(form, QStringLiteral("frmMiesiaceZamk"));

        // November is open too, but October before it is still open, so the choice is refused with
        // one message and the window stays.
        moveTo(form, 11);
        dialogs.answer(mrOk);
        click(form.btnWybierz);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Nie jest to pierwszy niezamknięty miesiąc."));
        EXPECT_TRUE(form.isVisible());

        moveTo(form, 10);
        dialogs.answer(mrYes); // "Czy chcesz zamknąć wybrany miesiąc?"
        click(form.btnWybierz);
    });
    EXPECT_EQ(lastMessage().text, QStringLiteral("Czy chcesz zamknąć wybrany miesiąc?"));
    // Read after the window has closed: the date moved from 30 September to 31 October, exactly
    // one month.
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 10, 31));
    EXPECT_EQ(lockRows(), QString());
    EXPECT_EQ(frmMiesiaceZamk, nullptr);
}

TEST_F(MonthClosingWindowTest, UnpostedDocumentsKeepTheOldClosingDate)
{
    // One unposted document on the last day of July, the first month of the year. No closing date
    // is set, so July is the month offered.
    addDocument(1, QDate(2024, 7, 31), "N");
    closeMonth([this](TfrmMiesiaceZamk& form) {
        EXPECT_EQ(form.DataZamkniecia, dayOf(2024, 7, 31));
        // Answers are used in the order they are queued: first the closing question, then the
        // refusal.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk); // the refusal after the window
        click(form.btnWybierz);
    });
    EXPECT_EQ(
        lastMessage().text,
        QStringLiteral("Nie można zamknąć wybranego miesiąca.\n\rPozostały niezaksięgowane dokumenty."));
    // Still the day before the year starts, meaning that no month is closed.
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 6, 30));
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(MonthClosingWindowTest, AnotherWorkstationClosingMonthsKeepsTheWindowShut)
{
    // Anna's lock is held by a separate process, which can be killed further down. It has the same
    // id, -1, as the lock this window needs.
    auto anna = annaHolds(-1);
    dialogs.answer(mrOk);
    // Triggered directly and not through closeMonth(), since no window is expected and a queued
    // handler would be left over.
    main->Action(QStringLiteral("acnZamkMies"))->trigger();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Inny użytkownik zamyka miesiąc. Spróbuj później."));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(lockRows(), QStringLiteral("-1:ANNA"));

    // Her workstation dies: its lock no longer stands in the way.
    anna->kill();
    // Waiting for the process makes sure it has ended before the window is tried again; the
    // negative value is the signal that ended it.
    EXPECT_EQ(anna->wait(), -SIGKILL);
    closeMonth([this](TfrmMiesiaceZamk& form) {
        // Anna's leftover row has been replaced, not joined, by JAN's.
        EXPECT_EQ(lockRows(), QStringLiteral("-1:JAN"));
        click(form.btnZamknij);
    });
    EXPECT_EQ(lockRows(), QString()) << "cancelling releases the lock";
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 6, 30));
}

TEST_F(MonthClosingWindowTest, OtherLocksRefuseTheChoiceAndTheUsersWindowListsThem)
{
    // Lock -3 is not the closing lock, so the window opens and the refusal comes only when a month
    // is chosen.
    auto anna = annaHolds(-3);
    exec(year(), QStringLiteral("UPDATE R00007QZ SET DATA = '2024-10-02 09:15:00' WHERE ID = -3"));
    closeMonth([this](TfrmMiesiaceZamk& form) {
        dialogs.answer(mrOk);
        click(form.btnWybierz);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Inni użytkownicy zmieniają dane."));
        EXPECT_TRUE(form.isVisible());

        // Queued for the click on sbnUzytkownicy below. The users window opens on top of the
        // closing window, and once it is closed control returns to the closing window, which is
        // then closed as well.
        dialogs.answerDialog([](QDialog& d) {
            auto& users = static_cast<TfrmUzytkownicy&>(d);
            EXPECT_EQ(users.windowTitle(), QStringLiteral("UŻYTKOWNICY"));
            const widgets::DatasetModel* model = users.dbgUzytkownicy->datasetModel();
            // Anna's lock and JAN's own closing lock.
            ASSERT_EQ(model->rowCount(), 2);
            EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("UŻYTKOWNIK"));
            EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAZWA UŻYTKOWNIKA"));
            EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("DATA BLOKADY"));
            QStringList shown;
            for (int row = 0; row < 2; ++row)
                shown << model->index(row, 0).data().toString() + u'|' +
                             model->index(row, 1).data().toString();
            // Sorted so that the check does not depend on the order of the rows.
            shown.sort();
            EXPECT_EQ(shown, (QStringList{"ANNA|Anna Nowak", "JAN|Jan Kowalski"}));
            grab(users, QStringLiteral("frmUzytkownicy"));
            click(users.btnZamknij);
        });
        click(form.sbnUzytkownicy);
        click(form.btnZamknij);
    });
    // Closing the window removes only JAN's lock and leaves Anna's in place.
    EXPECT_EQ(lockRows(), QStringLiteral("-3:ANNA"));
    EXPECT_EQ(storedClosingDate(), dayOf(2024, 6, 30));
}

TEST_F(MonthClosingWindowTest, TheAccessCodeShowsTheButtonThatReopensTheLastMonth)
{
    // The last day of the year, so there is no open month left to choose.
    setClosingDate(dayOf(2025, 6, 30));
    SetParam(dmg->tblParams, QStringLiteral("KODOTWMIES"), QStringLiteral("QZ123"));
    ASSERT_TRUE(ApplyParamUpdates(dmg->tblParams));
    closeMonth([this](TfrmMiesiaceZamk& form) {
        EXPECT_FALSE(form.btnWybierz->isEnabled()) << "every month is closed";
        // Typed keys go to the focused widget, so the window must be active and the grid focused
        // before the code is entered.
        ASSERT_TRUE(showActive(&form));
        form.dbgMiesiace->setFocus();
        typeText(QStringLiteral("K7ZM2"));
        EXPECT_FALSE(form.sbnOpen->isVisible()) << "the old code is a setting now";
        typeText(QStringLiteral("xq"));
        pressKey(Qt::Key_Control, Qt::ControlModifier); // Ctrl starts the code afresh
        // The setting is in capitals and the typing is not, so the match must ignore case.
        typeText(QStringLiteral("qz123"));
        EXPECT_TRUE(form.sbnOpen->isVisible());
        EXPECT_TRUE(form.KeyBuffer.isEmpty());
        grab(form, QStringLiteral("frmMiesiaceZamk-otwarcie"));

        dialogs.answer(mrYes); // "Czy otworzyć ostatni zamknięty miesiąc?"
        dialogs.answer(mrOk);
        click(form.sbnOpen);
    });
    EXPECT_EQ(lastMessage().text, QStringLiteral("Miesiąc \"Czerwiec\" dla 2025 roku został otworzony."));
    // Back by one calendar month to its last day: from 30 June to 31 May, not 30 May.
    EXPECT_EQ(storedClosingDate(), dayOf(2025, 5, 31));
    EXPECT_EQ(lockRows(), QString());
}

} // namespace
