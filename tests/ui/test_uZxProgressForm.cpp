// The plug-in layer's progress component: ranges, positions and the repaint rule,
// the stop flag, the window heights, and the docked run report.
#include "ui/uZxProgressForm.h"

#include "support/gui/GuiInput.h"
#include "ui/FrmZxProgress.h"
#include "ui/uZxProgressReportForm.h"

#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// An end that is not above the start becomes the start plus one: 5..3 turns into 5..6.
// QProgressBar shows a range of 0..0 as a busy indicator, which this rule keeps away from both
// bars.
TEST(ZxProgressFormTest, RangesAreNeverEmpty)
{
    const struct
    {
        int min, max, barMin, barMax;
    } cases[] = {{5, 5, 5, 6}, {5, 3, 5, 6}, {0, 100, 0, 100}};
    // One component serves all the cases, so each later Start also has to replace the range of a
    // window that is already open.
    TZxProgressForm progress;
    for (const auto& c : cases) {
        progress.Start(c.min, c.max);
        EXPECT_EQ(progress.Window()->ProgressBar->minimum(), c.barMin) << c.min << " " << c.max;
        EXPECT_EQ(progress.Window()->ProgressBar->maximum(), c.barMax) << c.min << " " << c.max;
    }
    progress.StartBis(0, 0);
    EXPECT_EQ(progress.Window()->ProgressBarBis->maximum(), 1);
    progress.Finish();
}

// In a range of 0..1000 one percent is 10 positions, and the percentage is rounded. Position 4 is
// still 0%, so the bar stays at 0; 6 rounds to 1% and the bar takes the exact value 6; 14 is still
// 1%, and 16 rounds to 2%. A position of 1010 stops at the maximum.
TEST(ZxProgressFormTest, PositionsMoveTheBarOnlyWhenThePercentageChanges)
{
    TZxProgressForm progress;
    progress.Start(0, 1000);
    QProgressBar* bar = progress.Window()->ProgressBar;
    const struct
    {
        int position;
        int bar;
    } cases[] = {{4, 0}, {6, 6}, {14, 6}, {16, 16}, {1010, 1000}};
    for (const auto& c : cases) {
        EXPECT_FALSE(progress.SetPosition(c.position));
        EXPECT_EQ(bar->value(), c.bar) << c.position;
    }
    progress.Step(); // asks for 1001: the bar stays at its maximum
    EXPECT_EQ(bar->value(), 1000);

    progress.Start(0, 10);
    // In a range of 10 each step is 10%, so every one of them moves the bar.
    for (int i = 0; i < 3; ++i)
        progress.Step();
    EXPECT_EQ(progress.Window()->ProgressBar->value(), 3) << "Start forgets the last position";
    progress.Finish();
}

TEST(ZxProgressFormTest, CallsWithoutAWindowReturnFalseAndOpenNothing)
{
    TZxProgressForm progress;
    EXPECT_FALSE(progress.Step());
    EXPECT_FALSE(progress.StepBis());
    EXPECT_FALSE(progress.SetPosition(3));
    // The second bar lives in the main window, so starting it before Start has nothing to show and
    // opens nothing.
    progress.StartBis(0, 5);
    progress.FinishBis();
    EXPECT_EQ(progress.Window(), nullptr);
    progress.Start(0, 5);
    progress.Finish();
    EXPECT_EQ(progress.Window(), nullptr);
    EXPECT_FALSE(progress.Step());
    EXPECT_EQ(progress.Window(), nullptr);
}

// The press is remembered: from then on the steps and positions of both bars return true, and the
// caller's loop is expected to read that as a request to stop.
TEST(ZxProgressFormTest, PrzerwijStopsUntilTheNextStart)
{
    TZxProgressForm progress;
    progress.setMoznaPrzerwac(true);
    progress.Start(0, 100);
    EXPECT_FALSE(progress.Step());
    zotest::click(progress.Window()->btnPrzerwij);
    EXPECT_TRUE(progress.Step());
    EXPECT_TRUE(progress.SetPosition(50));
    EXPECT_TRUE(progress.StepBis());
    progress.Window()->close(); // the user cannot close it
    EXPECT_TRUE(progress.Window()->isVisible());
    // A new Start clears the press, even though the window has stayed open since the last run.
    progress.Start(0, 100);
    EXPECT_FALSE(progress.Step());
    progress.Finish();
}

// The button row adds 24 to the height, whether it holds the button or the check box, and the
// second bar adds 64: 101 + 64 = 165 and 125 + 64 = 189.
TEST(ZxProgressFormTest, WindowHeightsByBarsAndButtonRow)
{
    const struct
    {
        bool moznaPrzerwac, tworzRaport;
        int main, both;
    } cases[] = {{false, false, 101, 165}, {true, false, 125, 189}, {false, true, 125, 189}};
    for (const auto& c : cases) {
        TZxProgressForm progress;
        progress.setMoznaPrzerwac(c.moznaPrzerwac);
        progress.setTworzRaport(c.tworzRaport);
        progress.Start(0, 10);
        TFrmZxProgress* w = progress.Window();
        EXPECT_EQ(w->height(), c.main);
        EXPECT_EQ(w->dxlcgButton->isVisible(), c.moznaPrzerwac || c.tworzRaport);
        EXPECT_EQ(w->btnPrzerwij->isVisible(), c.moznaPrzerwac);
        EXPECT_EQ(w->cbxShowReport->isVisible(), c.tworzRaport);
        progress.StartBis(0, 10);
        EXPECT_EQ(w->height(), c.both);
        EXPECT_TRUE(w->dxlcgProgressBis->isVisible());
        // While the block is on, FinishBis leaves the second bar in place, so the height must not
        // change until the block is lifted and FinishBis is called again.
        progress.setBlokadaStopBis(true);
        progress.FinishBis();
        EXPECT_EQ(w->height(), c.both) << "FinishBis is blocked";
        progress.setBlokadaStopBis(false);
        progress.FinishBis();
        EXPECT_EQ(w->height(), c.main);
        EXPECT_FALSE(w->dxlcgProgressBis->isVisible());
        progress.Finish();
    }
}

TEST(ZxProgressFormTest, DockedReportFollowsTheWindowUntilMovedAway)
{
    TZxProgressForm progress;
    progress.setTworzRaport(true);
    progress.setKiedyPokazacRaport(pprPokazNaStarcie);
    progress.Start(0, 10);
    TFrmZxProgress* w = progress.Window();
    // The report window exists right after Start because the setting above asks for it at the
    // start.
    TFrmZxProgressReport* report = w->reportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(w->cbxShowReport->isChecked());
    EXPECT_TRUE(report->isVisible());
    EXPECT_TRUE(w->isReportDocked());

    progress.StartBis(0, 10);
    EXPECT_TRUE(w->isReportDocked()) << "follows the taller window";

    // A drag of the window itself by 30 and 20 pixels: the report has to move along to stay
    // docked.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(40, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_TRUE(w->isReportDocked()) << "follows a drag";

    // Moving the report, not the main window, breaks the docking. FinishBis then makes the window
    // shorter, which would pull a docked report along.
    report->move(report->x() + 100, report->y() + 50);
    progress.FinishBis();
    EXPECT_FALSE(w->isReportDocked()) << "stays where the user put it";
    report->actPolacz->trigger();
    EXPECT_TRUE(w->isReportDocked());

    // Closing only hides the report, so the pointer is still good, and the check box follows.
    report->close();
    EXPECT_FALSE(report->isVisible());
    EXPECT_FALSE(w->cbxShowReport->isChecked());
    progress.Finish();
}

} // namespace
