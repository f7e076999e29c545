// The waiting component: the window with and without "Anuluj", and CanCancel read
// back as "pressed".
#include "ui/uZxWaitForm.h"

#include "support/gui/GuiInput.h"
#include "ui/ZxWaitFrm.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Offering the button makes the window 14 higher and leaves its width alone.
TEST(ZxWaitFormTest, WindowWithAndWithoutAnuluj)
{
    const struct
    {
        bool offer;
        int height;
    } cases[] = {{false, 100}, {true, 114}};
    for (const auto& c : cases) {
        TZxWaitForm wait;
        wait.setText(QStringLiteral("Trwa kopiowanie"));
        wait.setCanCancel(c.offer);
        wait.Show();
        TZxWaitFrm* w = wait.window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->animationActive());
        // Only the beginning of the name is fixed, so the test does not rely on what follows it.
        EXPECT_TRUE(w->objectName().startsWith(QStringLiteral("FrmWait")));
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->width(), 332);
        EXPECT_EQ(w->btnCancel->isVisible(), c.offer);
        EXPECT_EQ(w->lblText->text(), QStringLiteral("Trwa kopiowanie"));
        EXPECT_FALSE(wait.canCancel()) << "reads as pressed, not as offered";
        // A text set while the window is open must reach the label at once, without another Show.
        wait.setText(QStringLiteral("Jeszcze chwila"));
        EXPECT_EQ(w->lblText->text(), QStringLiteral("Jeszcze chwila"));
    }
}

// The press can be read while the window is still open, as a caller's loop would do between steps.
// Close frees the window and forgets the press, so the next wait does not start out cancelled.
TEST(ZxWaitFormTest, AnulujPressedInTheOpenWindow)
{
    TZxWaitForm wait;
    wait.setCanCancel(true);
    wait.Show();
    zotest::click(wait.window()->btnCancel);
    EXPECT_TRUE(wait.canCancel());
    wait.Close();
    EXPECT_EQ(wait.window(), nullptr);
    EXPECT_FALSE(wait.canCancel());
    wait.Close(); // nothing open: nothing happens
}

} // namespace
