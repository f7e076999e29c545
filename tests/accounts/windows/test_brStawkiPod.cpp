// The income-tax scale window: a new bracket proposes the open fiscal year,
// brackets of a year may touch but not overlap, the same thresholds fit another
// year, an upper threshold of 0 is refused, and deleting the last bracket of
// the chosen year falls back to the highest remaining year.
#include "accounts/windows/brStawkiPod.h"

#include "KartotekaWindowFixture.h"
#include "app/DMGServer.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace zotest;

namespace {

// Each test starts with an empty D00005QZ and must use every answer it queued. A dialog's handler
// has to be queued before the action that opens the dialog, because the handler runs while that
// action is still waiting for the dialog to close.
class StawkiPodWindowTest : public KartotekaWindowTest
{
protected:
    void SetUp() override
    {
        KartotekaWindowTest::SetUp();
        exec(global(), QStringLiteral("delete from D00005QZ"));
        // A table that is already open may still hold the rows read before the delete, so it is
        // read again; a closed one needs nothing.
        if (DMG->tblGlobalStawkiPod.isActive()) DMG->tblGlobalStawkiPod.refresh();
    }
    void TearDown() override
    {
        // An answer left in the queue means that the window asked fewer questions than the test
        // planned for.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    TfrmBrowseStawkiPod& open()
    {
        services::windows().showStawkiPod();
        EXPECT_TRUE(frmBrowseStawkiPod);
        return *frmBrowseStawkiPod;
    }
    // Types the texts into the editor's edits and presses "&Zapisz"; whether it closed.
    static bool fill(TfrmEditStawkiPod& e, const QList<QPair<widgets::DBEdit*, QString>>& texts)
    {
        for (const auto& [edit, text] : texts)
            retype(edit, text);
        e.btnOK->click();
        // A refused save leaves the editor on screen, so visibility tells acceptance from refusal
        // and the same dialog can be filled again.
        return !e.isVisible();
    }
    QString lastMessage() const { return lastMessageText(dialogs); }
    DialogHandler dialogs;
};

TEST_F(StawkiPodWindowTest, BracketsOfAYearTouchButDoNotOverlap)
{
    TfrmBrowseStawkiPod& w = open();
    EXPECT_FALSE(w.acnEdycja->isEnabled()) << "no brackets yet";
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditStawkiPod&>(d);
        EXPECT_EQ(e.edtRok->text(), QStringLiteral("2024")) << "the open fiscal year";
        EXPECT_TRUE(fill(e, {{e.edtDolnyProg, QStringLiteral("0")},
                             {e.edtGornyProg, QStringLiteral("85528")},
                             {e.edtStawka, QStringLiteral("18")}}));
    });
    w.acnNowy->trigger();
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditStawkiPod&>(d);
        EXPECT_TRUE(fill(e, {{e.edtDolnyProg, QStringLiteral("85528")},
                             {e.edtGornyProg, QStringLiteral("999999999")},
                             {e.edtStawka, QStringLiteral("32")}}))
            << "touching the first";
    });
    w.acnNowy->trigger();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditStawkiPod&>(d);
        // The message box appears inside the click made by fill, so its answer has to be waiting
        // before that call.
        dialogs.answer(mrOk);
        // The range 80000 to 90000 cuts into both stored brackets, 0 to 85528 and 85528 to
        // 999999999.
        EXPECT_FALSE(fill(e, {{e.edtDolnyProg, QStringLiteral("80000")},
                              {e.edtGornyProg, QStringLiteral("90000")},
                              {e.edtStawka, QStringLiteral("19")}}));
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("Podany zakres progów podatkowych pokrywa się z istniejącymi."));
        EXPECT_TRUE(e.edtDolnyProg->hasFocus());
        dialogs.answer(mrOk);
        // Just the upper threshold is retyped. The lower one is still 80000, so 0 fails the order
        // check and gives another message than the overlap did.
        EXPECT_FALSE(fill(e, {{e.edtGornyProg, QStringLiteral("0")}}));
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("Wartość dla progu górnego musi przekraczać wartość dla dolnego progu."));
        // The lower threshold 80000 and the rate 19 remain from the first attempt. The year
        // changes to 2025, which has no brackets, and the upper threshold goes back to 90000.
        EXPECT_TRUE(fill(e, {{e.edtRok, QStringLiteral("2025")}, {e.edtGornyProg, QStringLiteral("90000")}}))
            << "the same range in another year";
    });
    w.acnNowy->trigger();
    // Three dialogs gave three rows: the two refused attempts of the last one stored nothing.
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00005QZ")), 3);
    EXPECT_EQ(
        count(global(), QStringLiteral("select count(*) from D00005QZ where ID is null or UZYTID is null")),
        0);
    ASSERT_EQ(w.cbxRok->count(), 2);
    EXPECT_EQ(w.Rok(), 2024) << "the year chosen before stays";
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 2);

    // The year is looked up by the item's data, so the test does not depend on the order of the
    // list.
    w.cbxRok->setCurrentIndex(w.cbxRok->findData(2025));
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 1);
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej satwce?"));
    // The deleted row was the only one of 2025, so that year leaves the list and the window
    // returns to 2024 with its two brackets.
    EXPECT_EQ(w.cbxRok->count(), 1);
    EXPECT_EQ(w.Rok(), 2024) << "the highest year left";
    EXPECT_EQ(w.dbgMain->model()->rowCount(), 2);
}

} // namespace
