// TZoSpinEdit: a number typed outside the range reads its nearest bound instead
// of losing the keystroke, text that is no number reads the lower bound, and a
// number below a positive lower bound may still grow into the range.
#include "ui/ZoSpinEdit.h"

#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

TEST(ZoSpinEditTest, TypedNumbersOutOfRangeReadTheNearestBound)
{
    const struct
    {
        int min, max;
        const char16_t* typed;
        int value;
    } cases[] = {
        {0, 100, u"150", 100}, {0, 100, u"-5", 0}, {0, 100, u"42", 42}, {0, 100, u"1", 1},
        {0, 15, u"abc", 0},    {0, 15, u"-1", 0},  {0, 15, u"16", 15},  {0, 15, u"99999999999", 15},
        {10, 50, u"35", 35},   {10, 50, u"3", 10}, {10, 50, u"-", 10},
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TZoSpinEdit;
    auto* other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    ASSERT_TRUE(zotest::showActive(&window));
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        edit->setRange(c.min, c.max);
        edit->setValue(c.min == 0 ? 7 : 20);
        edit->setFocus();
        edit->selectAll();
        zotest::typeText(typed);
        other->setFocus(); // leaving the edit settles what was typed
        EXPECT_EQ(edit->value(), c.value);
        EXPECT_EQ(edit->text(), QString::number(c.value));
    }
}

// Above the range the bound is there at once, before the edit is left.
TEST(ZoSpinEditTest, AKeystrokePastTheUpperBoundGivesTheBoundAtOnce)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TZoSpinEdit;
    layout->addWidget(edit);
    edit->setRange(0, 100);
    ASSERT_TRUE(zotest::showActive(&window));
    edit->setFocus();
    edit->selectAll();
    zotest::typeText(QStringLiteral("150"));
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    EXPECT_EQ(edit->value(), 100);
}

} // namespace
