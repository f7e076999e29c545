// The date edit takes a date typed as it is shown: after Tab, from the middle of
// the text, over a selection, without separators; it does not take letters, and a
// date that does not exist is refused with a message, the old value kept. The
// bound edit writes what was typed into its field.
#include "platform/widgets/DateEdit.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DBControls.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using widgets::DateEdit;

namespace {

// Drives a DateEdit with key and mouse events while it sits between two plain line edits, so Tab
// and focus changes work as in a real window. SetUp shows the window active, tabIn brings the
// focus into the edit, and the tests then compare its value, its shown text and isEntering.
// Message boxes go to the inherited dialogs handler, which answers and records them. An answer has
// to be queued before the key or focus change that raises the message.
class DateEditTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The layout belongs to the window, so addWidget makes the three edits its children and
        // they die with it. The order of adding is also the Tab order: before, edit, after.
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit;
        // Blank is allowed because the tests also start from a null date and clear the edit with
        // Backspace.
        edit = new DateEdit(nullptr, DateEdit::Blank::Allowed);
        after = new QLineEdit;
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        // A failed ASSERT here skips the test body, which could not work in an inactive window:
        // setFocus would not give a widget the keyboard focus there.
        ASSERT_TRUE(zotest::showActive(&window));
    }
    QLineEdit* line() const { return edit->findChild<QLineEdit*>(); }
    // Into the edit by Tab from the field before it, as a user comes to it.
    void tabIn()
    {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // ASSERT_TRUE returns from this helper only; the calling test runs on after a failure.
        ASSERT_TRUE(edit->hasFocus());
    }

    QWidget window;
    QLineEdit* before;
    DateEdit* edit;
    QLineEdit* after;
};

TEST_F(DateEditTest, TakesADateTypedAsShownFromAnyPlace)
{
    // Where the cursor or selection is when typing starts. Tab adds no step of its own, since
    // tabIn runs for every row.
    enum How { Tab, Middle, SelectAll, End };
    const struct
    {
        // A null QDate starts the row with a blank edit.
        QDate start;
        How how;
        const char* typed;
        QDate expected;
    } cases[] = {
        {QDate(2026, 3, 17), Tab, "05-04-2026", QDate(2026, 4, 5)},
        {QDate(2026, 1, 1), Tab, "15-03-2026", QDate(2026, 3, 15)},
        {QDate(), Tab, "05-04-2026", QDate(2026, 4, 5)},
        {QDate(2026, 3, 17), Middle, "05-04-2026", QDate(2026, 4, 5)},
        {QDate(2026, 3, 17), SelectAll, "05-04-2026", QDate(2026, 4, 5)},
        {QDate(2026, 3, 17), End, "05-04-2026", QDate(2026, 4, 5)},
        {QDate(2026, 3, 17), Tab, "05042026", QDate(2026, 4, 5)},
        {QDate(2026, 3, 17), Middle, "31122025", QDate(2025, 12, 31)},
        {QDate(2026, 3, 17), Tab, "5.4.2026", QDate(2026, 4, 5)},
        {QDate(2026, 3, 17), Tab, "29/02/2028", QDate(2028, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setValue(c.start);
        tabIn();
        // The click comes after tabIn, so it replaces whatever cursor or selection Tab left with a
        // cursor in the middle of the text.
        if (c.how == Middle) QTest::mouseClick(line(), Qt::LeftButton, {}, QPoint(line()->width() / 2, 5));
        if (c.how == SelectAll) line()->selectAll();
        if (c.how == End) QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // No Enter and no focus change has happened yet, so the last typed key alone must complete
        // the date.
        EXPECT_EQ(edit->value(), c.expected) << "taken as soon as it is whole";
        // The text is rewritten in the full form: "5.4.2026" ends up as 05-04-2026.
        EXPECT_EQ(line()->text(), c.expected.toString(QStringLiteral("dd-MM-yyyy")));
        EXPECT_FALSE(edit->isEntering());
    }
    // Checked once after the loop, since the handler keeps its records: no row may have raised a
    // message.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(DateEditTest, ShorterFormsAreTakenOnEnterTabOrLeaving)
{
    enum How { Enter, Tab, Leave };
    // A date typed without a year gets the current one, so "5-4" is expected as 5 April of this
    // year.
    const int year = QDate::currentDate().year();
    const struct
    {
        const char* typed;
        How how;
        QDate expected;
    } cases[] = {
        {"5-4", Enter, QDate(year, 4, 5)},
        {"0504", Tab, QDate(year, 4, 5)},
        {"05-04-26", Leave, QDate(2026, 4, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The old value differs from every expected date, so a value taken too early or not at all
        // shows up.
        edit->setValue(QDate(2020, 1, 1));
        tabIn();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // A short form could still be continued, so the entry stays open with the text exactly as
        // typed.
        EXPECT_TRUE(edit->isEntering());
        EXPECT_EQ(line()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->value(), QDate(2020, 1, 1)) << "not before the entry ends";
        if (c.how == Enter) QTest::keyClick(edit, Qt::Key_Return);
        if (c.how == Tab) {
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_TRUE(after->hasFocus()) << "Tab leaves the edit, whatever section";
        }
        // A focus change made by code must end the entry just as a key does.
        if (c.how == Leave) after->setFocus();
        EXPECT_EQ(edit->value(), c.expected);
    }
}

TEST_F(DateEditTest, LettersAreNotTakenAndImpossibleDatesAreRefused)
{
    const QDate old(2026, 3, 17);
    edit->setValue(old);
    tabIn();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->value(), old);
    EXPECT_EQ(line()->text(), QStringLiteral("17-03-2026"));
    // Without x, y and z the keys spell 05-04-2026.
    QTest::keyClicks(edit, QStringLiteral("0x5-0y4-2z026"));
    EXPECT_EQ(edit->value(), QDate(2026, 4, 5)) << "letters among the digits are left out";

    // Each entry fails in its own way: February has no 31st, there is no day 0 or month 13, and
    // 2026 is no leap year. 1 January 1800 does exist in the calendar but is refused as well.
    for (const char* typed : {"31-02-2026", "00-01-2026", "01-13-2026", "29022026", "01-01-1800"}) {
        SCOPED_TRACE(typed);
        // Without this the records of earlier rows would spoil the count of one below.
        dialogs.clear();
        edit->setValue(old);
        tabIn();
        // Queued before typing, because the message already comes up inside keyClicks, at the last
        // character.
        dialogs.answer(mrOk);
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.icon, widgets::MessageIcon::Error);
        EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("nie jest poprawną datą")))
            << dialogs.messages()[0].request.text.toStdString();
        EXPECT_EQ(edit->value(), old);
        EXPECT_EQ(line()->text(), QStringLiteral("17-03-2026"));
    }

    // An entry that is no date at all, left: refused, and the focus stays.
    dialogs.clear();
    tabIn();
    // One digit is only an unfinished entry, so nothing is refused until the focus moves.
    QTest::keyClicks(edit, QStringLiteral("5"));
    dialogs.answer(mrOk);
    after->setFocus();
    // Exactly one: bringing the focus back must not raise the message again.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(edit->value(), old);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DateEditTest, EscDropsTheEntryAndBackspaceBlanksANullableEdit)
{
    const QDate old(2026, 3, 17);
    edit->setValue(old);
    tabIn();
    QTest::keyClicks(edit, QStringLiteral("05-0"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isEntering());
    EXPECT_EQ(line()->text(), QStringLiteral("17-03-2026"));

    // During an entry Backspace removes one character, so "05-0" becomes "05-".
    QTest::keyClicks(edit, QStringLiteral("05-0"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(line()->text(), QStringLiteral("05-"));
    edit->setValue(QDate(2026, 1, 2)); // the program sets a value: the entry is over
    EXPECT_FALSE(edit->isEntering());

    // With no entry open, Backspace clears the whole value instead. The check follows the focus
    // change, so leaving a blank edit must not bring the old date back.
    QTest::keyClick(edit, Qt::Key_Backspace);
    after->setFocus();
    EXPECT_TRUE(edit->isNull());
    EXPECT_EQ(edit->value(), QDate());
}

TEST_F(DateEditTest, TheBoundEditWritesTheTypedDateIntoItsField)
{
    db::MemTable table;
    table.addField(QStringLiteral("DATA"), db::FieldType::Date);
    table.open();
    table.append();
    table.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 3, 17));
    // The record is posted and the test makes no edit call of its own before typing; getting the
    // date into the field is left to the bound edit.
    table.post();
    db::DataSource source(&table);
    auto* bound = new widgets::DBDateEdit;
    window.layout()->addWidget(bound);
    bound->show(); // the layout would show it only later
    // The bound edit was added last, so without this Tab from before would reach the plain date
    // edit.
    QWidget::setTabOrder(before, bound);
    bound->setDataSource(&source);
    bound->setDataField(QStringLiteral("DATA"));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(bound->hasFocus());
    QTest::keyClicks(bound, QStringLiteral("05-04-2026"));
    after->setFocus();
    EXPECT_EQ(table.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2026, 4, 5));

    dialogs.answer(mrOk);
    bound->setFocus();
    QTest::keyClicks(bound, QStringLiteral("31-02-2026"));
    after->setFocus();
    // The records were not cleared, so one message in total also shows that the valid date raised
    // none and that leaving after the refusal raised no second one.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(table.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2026, 4, 5));
}

} // namespace
