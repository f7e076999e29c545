// The base of the list windows: a row of the action table carries its key in or
// out of the menu, its buttons fire it and follow its enabled rule; the date edit
// that can be empty and the chooser edit keep what was there when nothing is chosen.
#include "support/gui/ShortcutProbe.h"
#include "ui/ListWindowBase.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ListWindowBase, ActionTableRowsCarryKeysButtonsAndEnabledRules)
{
    QWidget window;
    QMenu menu(&window);
    auto* button = new QPushButton(QStringLiteral("&Edytuj"), &window);
    auto* follower = new QWidget(&window);
    listkit::ActionTable table(&window, &menu);
    bool rows = false;
    int edited = 0, printed = 0;
    QAction* edit = table.add({.name = "miEdytuj",
                               .caption = QStringLiteral("&Edytuj"),
                               .shortcut = QKeySequence(Qt::Key_F2),
                               .run = [&edited] { ++edited; },
                               .enabledWhen = [&rows] { return rows; },
                               .buttons = {button}});
    QAction* print = table.add({.name = "miDruk",
                                .caption = QStringLiteral("Druk"),
                                .shortcut = QKeySequence(QStringLiteral("Ctrl+D")),
                                .run = [&printed] { ++printed; },
                                .inMenu = false,
                                .followers = {follower}});
    EXPECT_EQ(menu.actions(), QList<QAction*>{edit}) << "a row out of the menu only carries its key";
    EXPECT_EQ(window.actions(), (QList<QAction*>{edit, print}));
    EXPECT_TRUE(print->isVisible()) << "Qt drops the key of a hidden action";

    table.refresh();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(follower->isEnabled()) << "a row without a rule keeps its state";
    button->click();
    EXPECT_EQ(edited, 0);

    rows = true;
    table.refresh();
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(edited, 1);

    window.show();
    EXPECT_EQ(zotest::shortcutFaults(&window), QStringList());
}

TEST(ListWindowBase, NullableDateEditIsBlankUntilGivenADate)
{
    QWidget window;
    listkit::TNullableDateEdit edit(&window, "detOd");
    EXPECT_EQ(edit.objectName(), QStringLiteral("detOd"));
    EXPECT_FALSE(edit.value().isValid());
    EXPECT_EQ(edit.text().trimmed(), QString());
    edit.setValue(QDate(2024, 2, 29));
    EXPECT_EQ(edit.value(), QDate(2024, 2, 29));
    EXPECT_EQ(edit.text(), QStringLiteral("29-02-2024"));
    edit.setValue(QDate());
    EXPECT_FALSE(edit.value().isValid());
    EXPECT_EQ(edit.text().trimmed(), QString());
}

TEST(ListWindowBase, ChooserEditTakesTheChosenTextOnly)
{
    QWidget window;
    listkit::TChooserEdit edit(&window, "edtSymbol", 3);
    EXPECT_EQ(edit.button()->objectName(), QStringLiteral("edtSymbolButton"));
    EXPECT_EQ(edit.maxLength(), 3);
    QString chosen = QStringLiteral("FVS");
    QString seen;
    edit.setChooser([&](const QString& current) {
        seen = current;
        return chosen;
    });
    edit.setText(QStringLiteral("RK"));
    edit.button()->trigger();
    EXPECT_EQ(seen, QStringLiteral("RK"));
    EXPECT_EQ(edit.text(), QStringLiteral("FVS"));
    chosen.clear(); // nothing chosen
    edit.button()->trigger();
    EXPECT_EQ(edit.text(), QStringLiteral("FVS"));
}
