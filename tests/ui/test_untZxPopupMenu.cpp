// The button popup menu: a bound button's click opens the menu under or over
// the button instead of running the button's own handlers, which come back when
// the menu lets the button go; a menu without a visible item stays shut.
#include "ui/untZxPopupMenu.h"

#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

struct Window
{
    QWidget widget;
    QPushButton* first = new QPushButton(QStringLiteral("Drukuj"), &widget);
    QPushButton* second = new QPushButton(QStringLiteral("Eksport"), &widget);
    QToolButton* speed = new QToolButton(&widget);
    TZxButtonPopupMenu* menu = new TZxButtonPopupMenu(&widget);
    QStringList clicked;
    int popups = 0;

    Window()
    {
        widget.setGeometry(200, 200, 300, 200);
        first->setGeometry(10, 80, 80, 24);
        second->setGeometry(100, 80, 80, 24);
        speed->setGeometry(190, 80, 24, 24);
        QObject::connect(first, &QPushButton::clicked, [this] { clicked << QStringLiteral("first"); });
        QObject::connect(second, &QPushButton::clicked, [this] { clicked << QStringLiteral("second"); });
        QObject::connect(speed, &QToolButton::clicked, [this] { clicked << QStringLiteral("speed"); });
        menu->addAction(QStringLiteral("Drukuj tabelę"));
        menu->onPopup = [this](TZxButtonPopupMenu*) { ++popups; };
    }
    void close()
    {
        menu->close();
        QApplication::processEvents();
    }
};

} // namespace

TEST(ZxButtonPopupMenuTest, TheBoundButtonOpensTheMenuBelowOrAboveItInsteadOfItsHandlers)
{
    Window w;
    ASSERT_TRUE(zotest::showActive(&w.widget));
    w.menu->setButton(w.first);
    w.menu->setPozycjaMenu(pmPod);
    zotest::click(w.first);
    ASSERT_TRUE(w.menu->isVisible());
    EXPECT_EQ(w.popups, 1);
    EXPECT_TRUE(w.clicked.isEmpty());
    EXPECT_EQ(w.menu->popupComponent(), w.first);
    const QPoint corner = w.first->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(w.menu->pos(), QPoint(corner.x(), corner.y() + w.first->height()));
    EXPECT_FALSE(w.first->isDown());
    w.close();

    // Above: the menu's bottom edge on the row over the button.
    w.menu->setPozycjaMenu(pmPonad);
    zotest::click(w.first);
    ASSERT_TRUE(w.menu->isVisible());
    EXPECT_EQ(w.menu->geometry().bottom(), corner.y() - 1);
    EXPECT_EQ(w.menu->pos().x(), corner.x());
    w.close();

    // The speed button, by the keyboard too.
    w.menu->setSpeedButton(w.speed);
    w.speed->setFocus();
    QTest::keyClick(w.speed, Qt::Key_Space);
    ASSERT_TRUE(w.menu->isVisible());
    EXPECT_EQ(w.menu->popupComponent(), w.speed);
    EXPECT_EQ(w.popups, 3);
    EXPECT_TRUE(w.clicked.isEmpty());
    w.close();

    // Pressed and released outside: no click, no menu.
    QTest::mousePress(w.first, Qt::LeftButton);
    QTest::mouseRelease(w.first, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_FALSE(w.menu->isVisible());
    EXPECT_FALSE(w.first->isDown());
}

TEST(ZxButtonPopupMenuTest, RebindingGivesTheFirstButtonItsClicksBack)
{
    Window w;
    ASSERT_TRUE(zotest::showActive(&w.widget));
    w.menu->setButton(w.first);
    w.menu->setButton(w.second);
    zotest::click(w.first);
    EXPECT_EQ(w.clicked, QStringList{"first"});
    EXPECT_FALSE(w.menu->isVisible());
    zotest::click(w.second);
    EXPECT_TRUE(w.menu->isVisible());
    EXPECT_EQ(w.clicked, QStringList{"first"});
    w.close();

    w.menu->setButton(nullptr);
    zotest::click(w.second);
    EXPECT_EQ(w.clicked, (QStringList{"first", "second"}));
    EXPECT_FALSE(w.menu->isVisible());

    // A menu freed first lets its button go as well.
    w.menu->setSpeedButton(w.speed);
    delete w.menu;
    zotest::click(w.speed);
    EXPECT_EQ(w.clicked.last(), QStringLiteral("speed"));
}

TEST(ZxButtonPopupMenuTest, AMenuWithoutVisibleItemsStaysShutAndRaisesNothing)
{
    Window w;
    ASSERT_TRUE(zotest::showActive(&w.widget));
    w.menu->addSeparator()->setVisible(false);
    w.menu->actions().first()->setVisible(false);
    w.menu->setButton(w.first);
    zotest::click(w.first);
    EXPECT_FALSE(w.menu->isVisible());
    EXPECT_EQ(w.popups, 0);
    EXPECT_TRUE(w.clicked.isEmpty());
}
