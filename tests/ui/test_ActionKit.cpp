// The shared pieces of the windows' bars: a bottom button keeps following its
// action (a window changes captions and states long after it built the button),
// shortcuts stay inside their window, and a busy window runs one action at a time.
#include "ui/ActionKit.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

// The action is disabled and hidden before the button exists, so the first checks cover the state
// taken over while building, and the later ones cover changes that reach a finished button through
// the action alone.
TEST(ActionKit, ButtonFollowsItsActionFromTheStart)
{
    QWidget window;
    QAction* action = actionkit::newAction(&window, "acnKsieguj", QStringLiteral("&Księguj"),
                                           QStringLiteral("Księgowanie dokumentów"));
    action->setEnabled(false);
    action->setVisible(false);
    QPushButton* button = actionkit::actionButton(&window, "btnKsieguj", action);
    EXPECT_EQ(button->objectName(), QStringLiteral("btnKsieguj"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Księgowanie dokumentów"));
    EXPECT_FALSE(button->autoDefault()) << "Enter stays with the grid";
    EXPECT_FALSE(button->isEnabled()) << "a disabled action gives a disabled button at once";
    EXPECT_TRUE(button->isHidden()) << "a hidden action gives a hidden button at once";

    action->setVisible(true);
    action->setEnabled(true);
    action->setText(QStringLiteral("Od&księguj"));
    // The window is never shown, so isVisible() would be false for its child whatever the action
    // says; isHidden() reads the button's own flag.
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Od&księguj"));

    int fired = 0;
    // The counter listens to the action, not the button, so it rises only if the click is passed
    // on to the action.
    QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
    button->click();
    EXPECT_EQ(fired, 1);
    action->setEnabled(false);
    button->click();
    EXPECT_EQ(fired, 1) << "a disabled button does not fire";
}

TEST(ActionKit, ShortcutsStayInsideTheirWindow)
{
    QWidget window;
    QAction* keyed = actionkit::newAction(&window, "acnUsun", QStringLiteral("&Usuń"),
                                          QStringLiteral("Usunięcie wskazanej pozycji"),
                                          QKeySequence(Qt::Key_Delete));
    // With this context Qt matches the key only while the focus is in a widget that holds the
    // action or in one of its children. Context and membership in the window's action list are
    // therefore needed together.
    EXPECT_EQ(keyed->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_TRUE(window.actions().contains(keyed)) << "the window holds the key";
    EXPECT_EQ(keyed->statusTip(), QStringLiteral("Usunięcie wskazanej pozycji"));

    // No key is given here, and such an action is not added to the window's list.
    QAction* plain = actionkit::newAction(&window, "acnZamknij", QStringLiteral("&Zamknij"));
    EXPECT_FALSE(window.actions().contains(plain));
    EXPECT_EQ(plain->objectName(), QStringLiteral("acnZamknij"));
}

TEST(ActionKit, ToolButtonsNeverTakeTheFocus)
{
    QWidget window;
    QToolButton* made = actionkit::speedButton(&window, "sbnDruk", QStringLiteral("Drukowanie (Ctrl+D)"),
                                               QStyle::SP_FileIcon);
    QToolButton* given = actionkit::toolButton(new QToolButton(&window), "sbnFiltr",
                                               QStringLiteral("Filtrowanie tabeli [Ctrl+F]"));
    // One button is built by the kit and the other is handed in ready-made; both must end up with
    // the same settings, and the one handed in keeps its parent.
    for (QToolButton* b : {made, given}) {
        EXPECT_TRUE(b->autoRaise()) << b->objectName().toStdString();
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
        EXPECT_EQ(b->parentWidget(), &window);
    }
    EXPECT_EQ(made->toolTip(), QStringLiteral("Drukowanie (Ctrl+D)"));
    EXPECT_FALSE(made->icon().isNull());
}

TEST(ActionKit, BusyWindowRunsOneActionAtATime)
{
    bool busy = false;
    {
        // The scope works on the caller's flag: outer turns it from false to true, inner finds it
        // true and is refused, and only the end of outer turns it back to false. If inner cleared
        // it on leaving, a third action could start while the first still runs.
        actionkit::BusyScope outer(busy);
        EXPECT_TRUE(outer.entered());
        {
            actionkit::BusyScope inner(busy);
            EXPECT_FALSE(inner.entered());
        }
        EXPECT_TRUE(busy) << "the refused one leaves the running one busy";
    }
    EXPECT_FALSE(busy);
}
