// The calculator edit with the amount field's patterns: expressions taken on Enter
// and on leaving, Escape, texts that do not calculate, an arithmetic fault, the
// edit without a parser and a parser destroyed under it.
#include "ui/CustomParserEdit.h"

#include "platform/calc/ExtParser.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

// Drives the calculator edit with typed keys and focus changes in a shown window and compares its
// text, its value and the parser errors it causes. SetUp puts it beside a plain line edit that
// serves to take the focus away, which makes the tested edit commit and change its pattern. The
// fixture owns the parser and the edit gets a bare pointer, so a test can detach or destroy it.
// Parser errors collect in errors while OnError is set; where a message box is expected, its
// answer is queued before the key that opens it.
class CustomParserEditTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        // Created without a parent: the layout hands both edits to window, which deletes them.
        edit = new TCustomParserEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        parser = std::make_unique<TExtParser>();
        parser->OnError = [this](int32_t pos, int32_t code) { errors.push_back({pos, code}); };
        edit->setAlignment(Qt::AlignRight);
        edit->setEditFormat(QStringLiteral("#0.00; -#0.00"));
        edit->setDisplayFormat(QStringLiteral("#,0.00; -#,0.00"));
        edit->setParser(parser.get());
        // Keys and focus changes reach the edits only in an active window, so a failure here ends
        // the set-up before a test can mislead.
        ASSERT_TRUE(zotest::showActive(&window));
        edit->setFocus();
    }

    QWidget window;
    TCustomParserEdit* edit;
    QLineEdit* other;
    // Declared after window and so destroyed before it: in teardown the parser goes while the edit
    // pointing at it is still alive.
    std::unique_ptr<TExtParser> parser;
    std::vector<std::pair<int32_t, int32_t>> errors;
};

TEST_F(CustomParserEditTest, ExpressionsBecomeNumbersOnEnterAndOnLeaving)
{
    // The 1234,5 row tells the two patterns apart: the edit pattern gives 1234,50 and the display
    // pattern groups the thousands as 1 234,50. The third row checks precedence, 2*7 - 0,25 =
    // 13,75, and an empty text counts as 0.
    const struct
    {
        const char* typed;
        long double value;
        const char* focused; // after Enter
        const char* left;    // after leaving
    } cases[] = {
        {"100+23,5", 123.5L, "123,50", "123,50"},
        {"1234,5", 1234.5L, "1234,50", "1 234,50"},
        {"2*(3+4)-0,25", 13.75L, "13,75", "13,75"},
        {"", 0, "0,00", "0,00"},
    };
    int returnPressed = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returnPressed; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setFocus();
        // No case yields 7, so a value left over from before the key would be noticed.
        edit->setValue(7);
        // Selected text is replaced by typing. An empty case types nothing and would leave the 7
        // standing, hence the explicit clear below.
        edit->selectAll();
        if (*c.typed)
            zotest::typeText(QString::fromUtf8(c.typed));
        else
            edit->clear();
        EXPECT_EQ(edit->value(), 7) << "typing alone changes nothing";
        zotest::pressKey(Qt::Key_Return);
        EXPECT_EQ(edit->value(), c.value);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.focused));
        EXPECT_EQ(edit->selectedText(), edit->text());
        other->setFocus();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.left));
    }
    EXPECT_EQ(returnPressed, 0) << "Enter is the edit's own";
    EXPECT_TRUE(errors.empty());

    // Typed and left without Enter: leaving takes it too.
    edit->setFocus();
    // Nothing is selected by hand here: 2.5 comes out only if the typing replaces the 0,00 left by
    // the last case.
    zotest::typeText(QStringLiteral("10/4"));
    other->setFocus();
    EXPECT_EQ(edit->value(), 2.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("2,50"));
}

TEST_F(CustomParserEditTest, EscapeShowsTheValueAgain)
{
    edit->setValue(5);
    zotest::typeText(QStringLiteral("77+1"));
    // The expression is dropped, not calculated: 77+1 would give 78, but the text is rebuilt from
    // the stored 5.
    zotest::pressKey(Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("5,00"));
    EXPECT_EQ(edit->value(), 5);
}

TEST_F(CustomParserEditTest, ATextThatDoesNotCalculateStaysAndValueKeepsItsNumber)
{
    // The negative pattern starts with a blank, which the parser does not read.
    edit->setValue(-5);
    // The steps below need the leading blank, so the test stops here if the pattern does not
    // produce it.
    ASSERT_EQ(edit->text(), QStringLiteral(" -5,00"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(edit->value(), -5);
    EXPECT_EQ(edit->text(), QStringLiteral(" -5,00"));
    // With OnError set the error goes to the handler and the edit opens no message box; no answer
    // is queued for one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, PARSER_ERR_UNDEFINED);

    // Leaving evaluates the same text: the negative amount keeps its edit pattern.
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral(" -5,00"));
    EXPECT_EQ(errors.size(), 2u);

    // Emptied so that the count below covers the new text alone.
    errors.clear();
    edit->setFocus();
    zotest::typeText(QStringLiteral("2+*3"));
    other->setFocus();
    // Text and value may disagree after a refused commit: the text keeps 2+*3 for correction while
    // the value is still -5.
    EXPECT_EQ(edit->value(), -5);
    EXPECT_EQ(edit->text(), QStringLiteral("2+*3"));
    EXPECT_EQ(errors.size(), 1u);
}

// Also a result the parser's extended precision holds but a double does not.
TEST_F(CustomParserEditTest, AnArithmeticFaultIsShownAndChangesNothing)
{
    // The first product, 1E8000, is too large even for extended precision, which ends near 1E4932.
    // The others fit there but pass the double's limit of about 1.8E308; 1E308*10, for example, is
    // 1E309.
    for (const char* typed : {"1E4000*1E4000", "1E400", "1E308*10", "-1E400"}) {
        SCOPED_TRACE(typed);
        dialogs.clear();
        edit->setValue(3);
        edit->selectAll();
        zotest::typeText(QString::fromLatin1(typed));
        // The box opens inside the key press, so its answer has to be waiting beforehand.
        dialogs.answer(mrOk);
        zotest::pressKey(Qt::Key_Return);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.icon, widgets::MessageIcon::Error);
        EXPECT_EQ(edit->value(), 3);
        EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
        // The refused text is still in the edit, so this evaluates the same expression again.
        // Enter turns the exception into a message; a direct call lets it out.
        EXPECT_THROW(edit->Evaluate(), EMathError) << "called directly, the fault goes to the caller";
    }
}

// Where nobody hears the parser's errors (the amount fields of the windows), the
// edit refuses the text itself and the amount stays.
TEST_F(CustomParserEditTest, WithoutAnErrorHandlerATextThatDoesNotCalculateIsRefused)
{
    // The choice between reporting and refusing hangs on this handler: with it set, a bad text is
    // only reported to it.
    parser->OnError = nullptr;
    edit->setValue(12.5L);
    edit->selectAll();
    zotest::typeText(QStringLiteral("abc"));
    dialogs.answer(mrOk);
    zotest::pressKey(Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("„abc” nie jest kwotą ani działaniem, które da się obliczyć."));
    EXPECT_EQ(edit->value(), 12.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("abc")) << "left to be corrected";
    EXPECT_THROW(edit->Evaluate(), EMathError);
}

// An amount larger than the amount columns show whole is refused.
TEST_F(CustomParserEditTest, AnAmountBeyondTheLimitIsRefused)
{
    // The limit applies to the result, not to what is typed: 500000000*2 is refused though both
    // operands are small. It also fits rounding to two places: 999999999,994 becomes ,99 and
    // passes, while ,996 would become 1 000 000 000,00.
    const struct
    {
        const char* typed;
        bool refused;
    } cases[] = {
        {"99999999999999", true}, {"1000000000", true},    {"500000000*2", true},
        {"-999999999,996", true}, {"999999999,99", false}, {"-999999999,99", false},
        {"999999999,994", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        edit->setValue(3);
        edit->selectAll();
        zotest::typeText(QString::fromLatin1(c.typed));
        if (c.refused) dialogs.answer(mrOk);
        zotest::pressKey(Qt::Key_Return);
        // Checks both directions: one box for a refused amount and none for an accepted one. It
        // must hold before messages()[0] is read.
        ASSERT_EQ(dialogs.messages().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(dialogs.messages()[0].request.text,
                      QStringLiteral("Kwota nie może przekraczać 999 999 999,99."));
            EXPECT_EQ(edit->value(), 3);
        } else {
            EXPECT_NE(edit->value(), 3);
        }
    }
}

TEST_F(CustomParserEditTest, WithoutAParserTheTextStaysAsWritten)
{
    edit->setParser(nullptr);
    edit->setValue(2.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("2,5")) << "the general form, no pattern";
    EXPECT_EQ(edit->value(), 2.5L);
    edit->selectAll();
    zotest::typeText(QStringLiteral("1+1"));
    // Enter has nothing to calculate with, so the text is neither evaluated nor formatted and the
    // value written by code stays.
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("1+1"));
    EXPECT_EQ(edit->value(), 2.5L);
}

TEST_F(CustomParserEditTest, ADestroyedParserEmptiesTheTextAndKeepsTheValue)
{
    edit->setValue(8);
    parser.reset();
    // The edit learns of the parser's end and drops its pointer; otherwise the Enter below would
    // use a dead object.
    EXPECT_EQ(edit->parser(), nullptr);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(edit->value(), 8);
    zotest::typeText(QStringLiteral("1+1"));
    zotest::pressKey(Qt::Key_Return); // nothing to calculate with
    EXPECT_EQ(edit->value(), 8);
}

TEST_F(CustomParserEditTest, PatternsAndAlignmentFollowTheFocus)
{
    edit->setValue(1234.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    // SetUp asked for the right side, which applies only without the focus. The qualified call
    // reads the alignment the base line edit uses at this moment.
    EXPECT_TRUE(edit->QLineEdit::alignment() & Qt::AlignLeft) << "typed text at the left";
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1 234,50"));
    EXPECT_TRUE(edit->QLineEdit::alignment() & Qt::AlignRight);
    edit->setDisplayFormat(QStringLiteral("0.0"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5")) << "a new pattern shows at once";

    TCustomParserEdit plain;
    // The mask removes the vertical flag that a line edit's alignment also carries.
    EXPECT_EQ(int(plain.alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignLeft)) << "left unless set";
}

} // namespace
