// The plain progress box: what Show copies into the window, StepIt at the end of
// the range, the cancel button and its flag.
#include "ui/ProgressBox.h"

#include "support/gui/GuiInput.h"
#include "ui/Progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Sets the public fields of a progress box and checks when they reach its window. Texts, range and
// position are copied by Show, and StepIt moves the position on and refreshes the text, while
// CanCancel counts only at the Show that makes the window. The window lasts until Close, and the
// cancel flag goes with it.
TEST(ProgressBoxTest, ShowCopiesThePropertiesAndStepItStopsAtMax)
{
    TProgressBox box;
    EXPECT_FALSE(box.Cancelled()) << "before the first Show";
    box.Caption = QStringLiteral("Przeliczanie");
    box.Info = QStringLiteral("Dokument 1");
    box.Min = 10;
    box.Max = 12;
    box.Done = 11;
    box.Show();
    TfrmProgress* window = box.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Przeliczanie"));
    EXPECT_EQ(window->lblProgressInfo->text(), QStringLiteral("Dokument 1"));
    EXPECT_EQ(window->pgsPostep->minimum(), 10);
    EXPECT_EQ(window->pgsPostep->maximum(), 12);
    EXPECT_EQ(window->pgsPostep->value(), 11);

    box.Info = QStringLiteral("Dokument 2");
    // The first step takes Done from 11 to 12, and the second finds it at Max and leaves it there.
    // The new Info reaches the label without another Show.
    box.StepIt();
    box.StepIt();
    EXPECT_EQ(box.Done, 12);
    EXPECT_EQ(window->pgsPostep->value(), 12);
    EXPECT_EQ(window->lblProgressInfo->text(), QStringLiteral("Dokument 2"));
    EXPECT_EQ(box.window(), window) << "one window per run";
}

TEST(ProgressBoxTest, CancelButtonOnlyWhenOfferedWhenTheWindowIsMade)
{
    // The button stays at x 314 in both cases, so it is the panel's width, 398 or 304, that tells
    // whether cancelling was offered.
    const struct
    {
        bool canCancel;
        int panelWidth;
    } cases[] = {{false, 398}, {true, 304}};
    for (const auto& c : cases) {
        TProgressBox box;
        box.CanCancel = c.canCancel;
        box.Show();
        box.CanCancel = !c.canCancel; // no effect on the open window
        box.Show();
        EXPECT_EQ(box.window()->pnlProgres->width(), c.panelWidth) << c.canCancel;
        EXPECT_EQ(box.window()->btnAnuluj->x(), 314);
    }
}

TEST(ProgressBoxTest, AnulujSetsTheFlagOfThePresentWindowOnly)
{
    TProgressBox box;
    box.CanCancel = true;
    box.Show();
    ASSERT_TRUE(zotest::showActive(box.window()));
    zotest::pressKey(Qt::Key_Escape); // the cancel button
    EXPECT_TRUE(box.Cancelled());
    box.Close();
    EXPECT_FALSE(box.Cancelled());
    EXPECT_EQ(box.window(), nullptr);
    box.Show();
    EXPECT_FALSE(box.Cancelled()) << "a new window starts afresh";
    zotest::click(box.window()->btnAnuluj);
    EXPECT_TRUE(box.Cancelled());
    // Close leaves the deletion to a deferred event. The tracking pointer turns null only when
    // that event is delivered, which is done by hand here because no event loop is running.
    QPointer<TfrmProgress> window = box.window();
    box.Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
