// TFloatEdit: the characters it lets through, the commit on Enter and on leaving,
// Esc, and the two formats.
#include "ui/FloatEdit.h"

#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Types into the amount edit of a shown window and compares what it lets through, shows and
// stores. Typing is filtered character by character but leaves the value alone; Enter or leaving
// the edit turns the text into the value and formats it, and Esc rebuilds the text from the value.
// The second line edit is there to take the focus. A refused text goes to onWrongText if that is
// set, and otherwise to a message box.
class FloatEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new TFloatEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        ASSERT_TRUE(zotest::showActive(&window));
        edit->setFocus();
    }
    QWidget window;
    TFloatEdit* edit;
    QLineEdit* other;
};

TEST_F(FloatEditTest, TypedCharactersAcceptedAndRefused)
{
    // A minus passes once, in front, and only when the edit is signed. Comma and dot are each
    // allowed once, independently: 1,5,2 loses its second comma, but 1,5.2 passes whole and is
    // left for the commit to judge.
    const struct
    {
        bool isSigned;
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = {
        {false, u"-5", u"5"},        {true, u"-5", u"-5"},       {true, u"--5", u"-5"},
        {false, u"1,5,2", u"1,52"},  {false, u"1.2.3", u"1.23"}, {false, u"12a b+x", u"12"},
        {false, u"1,5.2", u"1,5.2"}, {false, u"ą9=", u"9"},
    };
    for (const auto& c : cases) {
        edit->clear();
        edit->setSigned(c.isSigned);
        zotest::typeText(QString::fromUtf16(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf16(c.shown)) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST_F(FloatEditTest, EnterTakesTheTypedValue)
{
    edit->setEditFormat(QStringLiteral("0.00"));
    zotest::typeText(QStringLiteral("1,5"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit->value(), 1.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());

    // Empty is a state of its own: the value becomes 0, yet no 0,00 appears in spite of the
    // format.
    edit->clear();
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(edit->value(), 0);
    EXPECT_TRUE(edit->isEmpty());
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(FloatEditTest, WrongTextKeepsTheValueAndIsReported)
{
    int wrong = 0;
    edit->onWrongText = [&](TFloatEdit* sender) {
        EXPECT_EQ(sender, edit);
        ++wrong;
    };
    zotest::typeText(QStringLiteral("7"));
    zotest::pressKey(Qt::Key_Return);
    edit->clear();
    // One dot and one comma get past the character filter, so it is Enter that finds this is no
    // number.
    zotest::typeText(QStringLiteral("1.2,3"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(wrong, 1);
    EXPECT_DOUBLE_EQ(edit->value(), 7);
    // The refused text is replaced by the old value; it does not stay for correction.
    EXPECT_EQ(edit->text(), QStringLiteral("7"));

    // A number beyond a double is no number either, not an infinite value.
    edit->clear();
    // A one with 400 zeros is 1E400, while a double ends near 1.8E308.
    zotest::typeText(QStringLiteral("1") + QString(400, u'0'));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(wrong, 2);
    EXPECT_DOUBLE_EQ(edit->value(), 7);
}

// Without a handler the edit says why; an amount beyond the limit is refused too.
TEST_F(FloatEditTest, WrongTextOrTooLargeAnAmountIsRefusedWithAMessage)
{
    // The fixture brings no handler for message boxes, so this test needs its own before the first
    // one opens.
    zotest::DialogHandler dialogs;
    zotest::typeText(QStringLiteral("7"));
    zotest::pressKey(Qt::Key_Return);
    // The two refusals differ: the first text is not a number, the second is one but exceeds the
    // limit.
    const std::pair<const char*, const char*> cases[] = {
        {"1.2,3", "„1.2,3” nie jest kwotą."},
        {"99999999999999", "Kwota nie może przekraczać 999 999 999,99."},
    };
    for (const auto& [typed, message] : cases) {
        dialogs.clear();
        edit->clear();
        zotest::typeText(QString::fromLatin1(typed));
        dialogs.answer(mrOk);
        zotest::pressKey(Qt::Key_Return);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.text, QString::fromUtf8(message));
        EXPECT_DOUBLE_EQ(edit->value(), 7);
    }
    edit->clear();
    // Exactly the limit is still accepted, and no answer is queued because no box may open.
    zotest::typeText(QStringLiteral("999999999,99"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit->value(), 999999999.99);
}

TEST_F(FloatEditTest, EscPutsTheOldValueBack)
{
    zotest::typeText(QStringLiteral("3"));
    zotest::pressKey(Qt::Key_Return);
    zotest::typeText(QStringLiteral("45"));
    // The 45 was never committed, so the stored 3 is shown again.
    zotest::pressKey(Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(edit->value(), 3);
}

TEST_F(FloatEditTest, EditFormatWhileFocusedDisplayFormatOtherwise)
{
    edit->setEditFormat(QStringLiteral("0.00"));
    // The literal zł belongs to the display format only. On return the text is built afresh from
    // the value, so the suffix and the grouping are gone.
    edit->setDisplayFormat(QStringLiteral("#,##0.00 zł"));
    zotest::typeText(QStringLiteral("1234,5"));
    other->setFocus(); // leaving commits
    EXPECT_DOUBLE_EQ(edit->value(), 1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1 234,50 zł"));
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
}

TEST_F(FloatEditTest, ValueWritesFollowSignedAndTheEmptyEdit)
{
    edit->setValue(-5);
    EXPECT_EQ(edit->value(), 5) << "unsigned keeps the absolute value";
    EXPECT_EQ(edit->text(), QString()) << "an empty edit stays empty";
    edit->setSigned(true);
    // Any text ends the empty state, so the next value written by code is shown.
    zotest::typeText(QStringLiteral("1"));
    edit->setValue(-2.5);
    EXPECT_EQ(edit->text(), QStringLiteral("-2,5"));
    // Switching the sign off also changes what is already stored: -2,5 becomes 2,5 in value and
    // text at once.
    edit->setSigned(false);
    EXPECT_EQ(edit->value(), 2.5);
    EXPECT_EQ(edit->text(), QStringLiteral("2,5"));
}

} // namespace
