// Window utilities: which controls let Enter and the arrows move the focus, the
// nested wait cursor, and the image combo's items.
#include "ui/WindowUtils.h"

#include "platform/widgets/WaitCursor.h"
#include "support/gui/GuiInput.h"
#include "ui/ControlKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Checks small helpers against real widgets. Key navigation is asked of controls in a shown
// window, first by class and then in states that change the answer, such as an open popup or an
// editor inside a grid. The wait cursor is followed through its nesting levels, and the combo
// items through one refill. The empty class here exists to have rules of its own registered.
class SearchEdit : public QLineEdit
{
};

TEST(WindowUtilsTest, NavigationRulesByControlClass)
{
    // The rules must be registered before the control is asked about. They make Enter stay and
    // arrows move, where a plain line edit lets both move.
    RegisterControlKeyRules<SearchEdit>({DialogKeyKind::Field, KeyNavigation::Keeps, KeyNavigation::Moves});
    QStandardItemModel model(2, 2);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* editable = new QComboBox;
    editable->setEditable(true);
    auto* table = new QTableView;
    table->setModel(&model);
    const struct
    {
        const char* name;
        QWidget* control;
        bool enter;
        bool arrows;
    } cases[] = {
        {"line edit", new QLineEdit, true, true},
        {"memo", new QPlainTextEdit, false, false},
        {"push button", new QPushButton, false, true},
        {"radio button", new QRadioButton, true, false},
        {"list box", new QListWidget, true, false},
        {"date edit", new QDateEdit, true, false},
        {"grid", table, false, false},
        {"closed combo", combo, true, false},
        {"editable combo's edit", editable->lineEdit(), true, false},
        {"class registered later", new SearchEdit, false, true},
    };
    layout->addWidget(editable);
    // The editable combo's line edit already has a parent, and moving it into the layout would
    // take it out of its combo. The combo itself was added above.
    for (const auto& c : cases)
        if (!c.control->parentWidget()) layout->addWidget(c.control);
    ASSERT_TRUE(zotest::showActive(&window));
    for (const auto& c : cases) {
        EXPECT_EQ(AcceptsEnterNavigation(c.control), c.enter) << c.name;
        EXPECT_EQ(AcceptsArrowNavigation(c.control), c.arrows) << c.name;
    }

    // The same combo said yes while closed. Once it is open, Enter has to pick an item.
    combo->showPopup();
    EXPECT_FALSE(AcceptsEnterNavigation(combo)) << "open combo";
    combo->hidePopup();

    table->edit(model.index(0, 0));
    // The editor is an ordinary QLineEdit, a class that lets both keys move the focus. It is its
    // place inside the table that turns both answers to false.
    QWidget* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(AcceptsEnterNavigation(editor)) << "editor inside a grid";
    EXPECT_FALSE(AcceptsArrowNavigation(editor)) << "editor inside a grid";
}

TEST(WindowUtilsTest, WaitCursorNests)
{
    BeginWaitCursor();
    BeginWaitCursor();
    // One of two levels is left, so the hourglass stays until the next end.
    EndWaitCursor();
    EXPECT_EQ(widgets::screenCursor(), Qt::WaitCursor);
    EndWaitCursor();
    EXPECT_EQ(widgets::screenCursor(), Qt::ArrowCursor);
    // If the count fell to -1 here, the following begin would bring it just to 0 and show no
    // hourglass.
    EndWaitCursor(); // an extra end never goes below 0
    BeginWaitCursor();
    EXPECT_EQ(widgets::screenCursor(), Qt::WaitCursor);
    EndWaitCursor();
    EXPECT_EQ(widgets::screenCursor(), Qt::ArrowCursor);

    BeginWaitCursor();
    BeginWaitCursor();
    // Passing true drops both levels at once. Had one remained, the begin and end that follow
    // would leave the hourglass on.
    EndWaitCursor(true);
    EXPECT_EQ(widgets::screenCursor(), Qt::ArrowCursor);
    BeginWaitCursor();
    EndWaitCursor();
    EXPECT_EQ(widgets::screenCursor(), Qt::ArrowCursor) << "the reset forgot both levels";
}

TEST(WindowUtilsTest, ImageComboItemsWithTheEmptyOne)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stary"));
    FillImageComboItems(&combo, {1, 2}, {QStringLiteral("Jeden"), QStringLiteral("Dwa")}, true);
    // Two items and the empty one make 3, so the old item was removed. The empty item comes last,
    // with empty text and data.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Dwa"));
    EXPECT_EQ(combo.itemData(1).toInt(), 2);
    EXPECT_EQ(combo.itemText(2), QString());
    EXPECT_EQ(combo.itemData(2).toString(), QString());
}

} // namespace
