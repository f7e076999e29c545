// The owner-drawn radio group: where its buttons go (row by row or column by
// column, with and without a caption and word wrap), what ItemIndex accepts, and
// the mouse, keys and focus, with OnChange for the user's choices only.
#include "ui/ZoRadioGroup.h"

#include "support/gui/GuiInput.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the group's layout arithmetic, its index rules and its reaction to keys, mouse and focus.
// The fixture puts a group with these five items beside a line edit that can take the focus away,
// and onChange appends the chosen index to a list. That list separates the two ways a choice can
// change: one made by key or click adds an entry, one made by setItemIndex adds none. The choice
// (itemIndex) and the focus mark (focusedIndex) are checked apart, because they can differ.
QStringList fiveItems()
{
    return {QStringLiteral("Jeden"), QStringLiteral("Dwa"), QStringLiteral("Trzy"), QStringLiteral("Cztery"),
            QStringLiteral("Pięć")};
}

class ZoRadioGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        group->setGeometry(10, 10, 200, 100);
        other->setGeometry(10, 150, 100, 22);
        group->setItems(fiveItems());
        // Keeps the indexes in order of arrival, so a test sees a missing or repeated event as
        // well as a wrong one.
        group->onChange = [this](TZoRadioGroup* sender) {
            EXPECT_EQ(sender, group);
            changes << sender->itemIndex();
        };
    }
    // Reads the state of every button, so a comparison shows both that the right one is on and
    // that the others are off.
    QList<bool> checks() const
    {
        QList<bool> out;
        for (int i = 0; i < group->buttonCount(); ++i)
            out << group->button(i)->checked();
        return out;
    }
    void focusGroup()
    {
        // The window has to be active first, or setFocus would not give the group the keyboard
        // focus.
        ASSERT_TRUE(zotest::showActive(&window));
        group->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(group->hasFocus());
    }

    // Declared before the two widgets, whose initialisers take its address as their parent. As the
    // parent it also deletes them, so the fixture must not.
    QWidget window;
    TZoRadioGroup* group = new TZoRadioGroup(&window);
    QLineEdit* other = new QLineEdit(&window);
    QList<int> changes;
};

TEST(ZoRadioGroupNew, DefaultsAndSize)
{
    TZoRadioGroup group;
    EXPECT_EQ(group.size(), QSize(140, 70));
    EXPECT_TRUE(group.tabStop());
    EXPECT_EQ(group.columns(), 1);
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_EQ(group.frameType(), ftNormal);
    EXPECT_EQ(group.arrangeDirect(), adHorizontal);
    EXPECT_TRUE(group.standardChange());
    // A new group has index 0 as its choice but no mark, which shows that the two are kept apart.
    EXPECT_EQ(group.focusedIndex(), -1);
}

TEST_F(ZoRadioGroupTest, ButtonsFillTheGridRowByRowOrColumnByColumn)
{
    group->setColumns(2);
    // 3 rows in 100 pixels: gap (100 - 3 * 17 - 7) / 4 = 10, first row at 16;
    // width (200 - 2 * 4 - 8) / 2 = 92, columns at 6 and 102.
    const struct
    {
        TArrangeDirect direct;
        // Listed by item index. Rows are 17 + 10 = 27 apart: 16, 43, 70. Going down the columns,
        // items 0 to 2 fill the first one and item 3 starts the second at (102, 16).
        QList<QPoint> places;
    } cases[] = {
        {adHorizontal, {{6, 16}, {102, 16}, {6, 43}, {102, 43}, {6, 70}}},
        {adVertical, {{6, 16}, {6, 43}, {6, 70}, {102, 16}, {102, 43}}},
    };
    for (const auto& c : cases) {
        group->setArrangeDirect(c.direct);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(group->button(i)->geometry(), QRect(c.places[i], QSize(92, 17)))
                << c.direct << " " << i;
            EXPECT_EQ(group->button(i)->text(), fiveItems()[i]);
        }
    }

    // A caption lowers the rows by half its height; word wrap makes tall buttons.
    group->caption().setText(QStringLiteral("Rodzaj"));
    group->setWordWrap(true);
    // Measured from the caption's own font, so the expected place holds whatever font the platform
    // supplies.
    const int h = QFontMetrics(group->caption().font()).height();
    // 100 - 15 - 28 = 57, so each of the three rows is 19 pixels high.
    const int height = (100 - 3 * 5 - 28) / 3;
    // The loop ended with the vertical order, so item 4 is in the second row of the second column.
    // With a font height of 16, its top would be 32 + 8 + 19 = 59.
    EXPECT_EQ(group->button(4)->geometry(), QRect(102, (height + 13) * 1 + h / 2 + 13 + 6, 92, height));
}

TEST_F(ZoRadioGroupTest, ASingleColumnButtonIsAsWideAsItsTextWhenFirstLaidOut)
{
    TZoRadioGroup single;
    single.setItems({QStringLiteral("Krótki"), QStringLiteral("Nieco dłuższy tekst")});
    const QFontMetrics metrics(single.font());
    EXPECT_EQ(single.button(1)->width(),
              metrics.horizontalAdvance(QStringLiteral("Nieco dłuższy tekst")) + 22);
    single.resize(160, 80);
    single.setColumns(1); // lays the buttons out again
    // The same rule as in the grid test with one column: (160 - 1 * 4 - 8) / 1 = 148, whatever the
    // text.
    EXPECT_EQ(single.button(1)->width(), 160 - 4 - 8) << "later layouts give the column's width";
}

TEST_F(ZoRadioGroupTest, ItemIndexOutOfRangeIsIgnoredAndNegativeUnchecksAll)
{
    EXPECT_EQ(checks(), (QList<bool>{true, false, false, false, false}));
    // The last valid index is 4. An index past it leaves the old choice standing and does not
    // clear it.
    group->setItemIndex(7);
    EXPECT_EQ(group->itemIndex(), 0);
    EXPECT_EQ(checks(), (QList<bool>{true, false, false, false, false}));
    group->setItemIndex(3);
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, true, false}));
    // The mark follows a choice made by code, even though this window was never shown or focused.
    EXPECT_EQ(group->focusedIndex(), 3);
    group->setItemIndex(-1);
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, false, false}));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(group->button(i)->focusMark());
    EXPECT_TRUE(changes.isEmpty()) << "code's changes fire nothing";

    // Enabling a group without a choice chooses its first button.
    group->setEnabled(false);
    EXPECT_FALSE(group->button(0)->isEnabled());
    group->setEnabled(true);
    EXPECT_EQ(group->itemIndex(), 0);
    EXPECT_TRUE(group->button(4)->isEnabled());
}

TEST_F(ZoRadioGroupTest, WithoutStandardChangeArrowsMoveTheMarkAndSpaceChooses)
{
    group->setStandardChange(false);
    focusGroup();
    EXPECT_EQ(group->focusedIndex(), 0);
    zotest::pressKey(Qt::Key_Down);
    // Right steps forward just as Down does, so the two keys take the mark from 0 to 2.
    zotest::pressKey(Qt::Key_Right);
    EXPECT_EQ(group->focusedIndex(), 2);
    EXPECT_TRUE(group->button(2)->focusMark());
    EXPECT_FALSE(group->button(0)->focusMark());
    EXPECT_EQ(group->itemIndex(), 0);
    EXPECT_TRUE(changes.isEmpty());
    zotest::pressKey(Qt::Key_Space);
    EXPECT_EQ(group->itemIndex(), 2);
    // The marked button is already chosen, so the second Space adds no event and the list keeps
    // one entry.
    zotest::pressKey(Qt::Key_Space);
    EXPECT_EQ(changes, (QList<int>{2}));

    group->setStandardChange(true);
    EXPECT_EQ(group->focusedIndex(), 2);
    zotest::pressKey(Qt::Key_Up);
    // With the standard change on again, one arrow moves mark and choice together, from 2 to 1,
    // and fires at once.
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(changes, (QList<int>{2, 1}));
}

TEST_F(ZoRadioGroupTest, ArrowsSkipDisabledButtonsAndWrap)
{
    group->button(1)->SetEnabled(false);
    group->button(4)->SetEnabled(false);
    focusGroup();
    // Buttons 0, 2 and 3 remain. Down from 0 skips 1 and gives 2, then 3, then passes 4 and wraps
    // to 0; Left wraps back to 3 and Up gives 2.
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
        zotest::pressKey(key);
    EXPECT_EQ(changes, (QList<int>{2, 3, 0, 3, 2}));
}

TEST_F(ZoRadioGroupTest, MouseChoosesAnEnabledButton)
{
    ASSERT_TRUE(zotest::showActive(&window));
    other->setFocus();
    QTest::mouseClick(group->button(3), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(group->hasFocus());
    EXPECT_EQ(group->itemIndex(), 3);
    // A click on the button already chosen, and below it one on a disabled button: neither may add
    // to the list.
    QTest::mouseClick(group->button(3), Qt::LeftButton, {}, QPoint(5, 8));
    group->button(4)->SetEnabled(false);
    QTest::mouseClick(group->button(4), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(group->itemIndex(), 3);
    EXPECT_EQ(changes, (QList<int>{3}));
}

TEST_F(ZoRadioGroupTest, FocusCarriesTheMarkAndWithoutAChoiceArrowsStartAtAnEnd)
{
    group->setItemIndex(2);
    ASSERT_TRUE(zotest::showActive(&window));
    // The focus goes elsewhere first, so the mark has to disappear and come back with the focus
    // alone, while the choice stays at 2.
    other->setFocus();
    EXPECT_EQ(group->focusedIndex(), -1);
    group->setFocus();
    EXPECT_EQ(group->focusedIndex(), 2);
    other->setFocus();
    EXPECT_EQ(group->focusedIndex(), -1);
    EXPECT_FALSE(group->button(2)->focusMark());

    group->setItemIndex(-1);
    group->setFocus();
    // Taking the focus does not make a choice or a mark when there is none.
    EXPECT_EQ(group->focusedIndex(), -1);
    zotest::pressKey(Qt::Key_Space);
    EXPECT_EQ(group->itemIndex(), -1) << "Space has no marked button to choose";
    zotest::pressKey(Qt::Key_Up);
    EXPECT_EQ(group->itemIndex(), 4) << "Up starts from the last button";
    // Cleared by code, so it leaves no entry; the list below holds just the two arrow keys'
    // choices.
    group->setItemIndex(-1);
    zotest::pressKey(Qt::Key_Down);
    EXPECT_EQ(group->itemIndex(), 0) << "Down from the first";
    EXPECT_EQ(changes, (QList<int>{4, 0}));
}

} // namespace
