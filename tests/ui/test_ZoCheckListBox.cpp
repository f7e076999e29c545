// The dialogs' check list box: checking all or none only when forced, the state
// question, a double click that toggles, the selection kept only while focused,
// and the event on enabling and disabling.
#include "ui/ZoCheckListBox.h"

#include "support/gui/GuiInput.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Tests the check list box beside a line edit that can take the focus from it. SetUp fills three
// rows and checks the middle one, so both states are present at the start of each test. The tests
// then change the list by its methods, by mouse and focus, or by enabling it, and read the result
// from its items.
class ZoCheckListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list->addItems({QStringLiteral("Bank"), QStringLiteral("Kasa"), QStringLiteral("Rozrachunki")});
        list->item(1)->setCheckState(Qt::Checked);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(other);
    }
    // Returns the states in row order, so one comparison covers the whole list.
    QList<Qt::CheckState> states() const
    {
        QList<Qt::CheckState> out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->checkState();
        return out;
    }
    QWidget window;
    // Declared after the window because the window is its parent, which also deletes it.
    TZoCheckListBox* list = new TZoCheckListBox(&window);
    QLineEdit* other = new QLineEdit(&window);
};

TEST_F(ZoCheckListBoxTest, CheckAllAndUncheckAllOnlyWhenForced)
{
    EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
    const auto before = states();
    // Without the flag neither call changes anything, so the row checked in SetUp stays as it was.
    list->UncheckAll(false);
    list->CheckAll(false);
    EXPECT_EQ(states(), before);
    EXPECT_TRUE(list->AnyInState(Qt::Checked));
    EXPECT_TRUE(list->AnyInState(Qt::Unchecked));

    list->setEnabled(false);
    list->CheckAll(true);
    EXPECT_FALSE(list->AnyInState(Qt::Unchecked)) << "a disabled list is checked too";
    list->UncheckAll(true);
    EXPECT_FALSE(list->AnyInState(Qt::Checked));
}

TEST_F(ZoCheckListBoxTest, DoubleClickTogglesAndTheSelectionLivesWithTheFocus)
{
    ASSERT_TRUE(zotest::showActive(&window));
    // Taken after the window is shown, when the rows have their final places. The centre of the
    // row is used, and the row starts unchecked.
    const QPoint onText = list->visualItemRect(list->item(2)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onText);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onText);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);

    other->setFocus();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    list->setFocus();
    // Coming back selects the first row, although the double clicks were on the third.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
}

TEST_F(ZoCheckListBoxTest, EnablingAndDisablingTellTheWindow)
{
    QList<bool> heard;
    // Records the state as the handler sees it, so the new state must already be set when the
    // event fires.
    list->onStateChange = [&](TZoCheckListBox* sender) { heard << sender->isEnabled(); };
    list->setEnabled(false);
    list->setEnabled(true);
    EXPECT_EQ(heard, (QList<bool>{false, true}));
}

} // namespace
