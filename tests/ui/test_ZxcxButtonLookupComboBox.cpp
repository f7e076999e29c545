// The button lookup combos: the list from a dataset, the key as the value (kept
// by the plain control, written to the field by the data-aware one), the
// displayed text the edit windows look at, and the ellipsis button.
#include "ui/uZxcxButtonLookupComboBox.h"

#include "UiDataFixture.h"
#include "platform/db/MemTable.h"
#include "support/gui/GuiInput.h"

#include <QComboBox>
#include <QToolButton>

namespace {

// Both kinds of combo get the same list, an opened table of three rows reached through listSource.
// setList() connects a combo to it, and each test then checks how the key, the displayed text and
// the list follow one another.
class ButtonLookupComboTest : public uitest::UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        addKontrahenci(3);
        list = table();
        list->open();
        listSource.setDataSet(list.get());
    }
    void setList(TcxCustomButtonLookupComboBox& combo)
    {
        // The properties are only filled in here and take effect with applyProperties(), so that
        // call comes last. Of the two list fields the first, NAZWA, gives the displayed text.
        combo.properties().listSource = &listSource;
        combo.properties().keyFieldNames = QStringLiteral("ID");
        combo.properties().listFieldNames = QStringLiteral("NAZWA;MIASTO");
        combo.applyProperties();
    }
    // Declared before listSource and therefore destroyed after it, so the source does not outlive
    // the table it points to.
    std::unique_ptr<db::Table> list;
    db::DataSource listSource;
};

TEST_F(ButtonLookupComboTest, PlainComboKeepsTheKeyOfTheChosenRow)
{
    TcxButtonLookupComboBox combo;
    setList(combo);
    ASSERT_EQ(combo.comboBox()->count(), 3);
    EXPECT_EQ(combo.comboBox()->itemText(1), QStringLiteral("Firma 2"));
    // A filled list does not choose a row by itself. A plain QComboBox would go to its first item,
    // so the empty state has to be kept on purpose.
    EXPECT_TRUE(combo.displayText().isEmpty());
    EXPECT_FALSE(combo.editValue().isValid());

    combo.setEditValue(3);
    EXPECT_EQ(combo.displayText(), QStringLiteral("Firma 3"));
    // The other direction: a pick in the list sets the value to that row's key, index 0 to ID 1.
    combo.comboBox()->setCurrentIndex(0);
    EXPECT_EQ(combo.editValue().toInt(), 1);

    // A re-read list keeps the choice while its row is there.
    list->refresh();
    EXPECT_EQ(combo.editValue().toInt(), 1);
    // Without a dataset the list empties, and the displayed text goes with it although a key had
    // been chosen.
    listSource.setDataSet(nullptr);
    EXPECT_EQ(combo.comboBox()->count(), 0);
    EXPECT_TRUE(combo.displayText().isEmpty());
}

TEST_F(ButtonLookupComboTest, DataAwareComboWritesTheKeyIntoItsField)
{
    db::MemTable data;
    data.addField(QStringLiteral("KONTRAH_ID"), db::FieldType::Integer);
    data.open();
    data.append();
    data.fieldByName(QStringLiteral("KONTRAH_ID")).setAsInt(2);
    data.post();
    db::DataSource dataSource(&data);

    TcxDBButtonLookupComboBox combo;
    setList(combo);
    combo.setDataSource(&dataSource);
    combo.setDataField(QStringLiteral("KONTRAH_ID"));
    // The field holds 2, and the text comes from the list's row with that key.
    EXPECT_EQ(combo.displayText(), QStringLiteral("Firma 2"));
    EXPECT_EQ(combo.dataLink().fieldName(), QStringLiteral("KONTRAH_ID"));
    EXPECT_EQ(combo.dataLink().field(), data.findField(QStringLiteral("KONTRAH_ID")));

    // The dataset changes to Edit without a call of edit(). Index 2 is the third row, so post()
    // stores the key 3.
    combo.comboBox()->setCurrentIndex(2); // a pick in the list starts the edit
    EXPECT_EQ(data.state(), db::Dataset::State::Edit);
    data.post();
    EXPECT_EQ(data.fieldByName(QStringLiteral("KONTRAH_ID")).asInt(), 3);

    data.edit();
    // A null field shows as no choice. The change is then cancelled, so the record keeps its 3.
    data.fieldByName(QStringLiteral("KONTRAH_ID")).clear();
    EXPECT_TRUE(combo.displayText().isEmpty());
    data.cancel();
    combo.setDataSource(nullptr);
}

TEST_F(ButtonLookupComboTest, TheEllipsisKeepsItsWidthAndRunsTheHandler)
{
    TcxButtonLookupComboBox combo;
    int clicks = 0;
    combo.properties().onButtonClick = [&](int index) {
        EXPECT_EQ(index, 0);
        ++clicks;
    };
    combo.resize(150, 24);
    ASSERT_TRUE(zotest::showActive(&combo));
    // The width is measured after showing, when the layout has placed the parts. Of the 250 pixels
    // added next the button gets none.
    const int width = combo.button()->width();
    combo.resize(400, 24);
    EXPECT_EQ(combo.button()->width(), width);
    EXPECT_GT(combo.comboBox()->width(), 300);
    EXPECT_EQ(combo.button()->text(), QStringLiteral("…"));
    EXPECT_TRUE(combo.button()->isVisible());
    EXPECT_EQ(combo.focusProxy(), combo.comboBox());
    zotest::click(combo.button());
    EXPECT_EQ(clicks, 1);
}

} // namespace
