// The dialog service with a test handler: answers in order, records, and fails
// loudly instead of blocking when a box or dialog finds no answer.
#include "platform/widgets/Dialogs.h"
#include "support/gui/DialogHandler.h"

#include <QDialog>
#include <gtest/gtest-spi.h>

using namespace widgets;

namespace {

// Queues answers in a DialogHandler, calls the Dialogs functions as a program would, and compares
// what they return with what the handler recorded. DialogsTest uses the handler inherited as
// dialogs, while the DialogHandlerTest cases each make a local one and expect it to report a
// failure. In both, an answer must be queued before the call that takes it. The last test needs no
// handler, as it only checks how chosenFilter picks an entry from a filter string.
class DialogsTest : public zotest::GuiTest
{
};

TEST_F(DialogsTest, AnswersGoToBoxesAndDialogsInOrderAndEverythingIsRecorded)
{
    // One queue serves all kinds of request: the first two answers go to the boxes, the third to
    // the QDialog and the path to the file request.
    dialogs.answer(mrYes);
    // Returns the default of the request it is given. The second box passes mrCancel, so getting
    // mrCancel back shows that the default reached the handler.
    dialogs.answerMessage([](const MessageRequest& r) { return r.defaultButton; });
    dialogs.answer(mrOk);
    dialogs.answerFile(QStringLiteral("/tmp/a.txt"));

    EXPECT_EQ(Dialogs::messageBox(QStringLiteral("C1"), QStringLiteral("T1"), MessageIcon::Question,
                                  MessageButtons::YesNo),
              mrYes);
    EXPECT_EQ(Dialogs::messageBox(QStringLiteral("C2"), QStringLiteral("T2"), MessageIcon::Warning,
                                  MessageButtons::YesNoCancel, mrCancel),
              mrCancel);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Okno"));
    EXPECT_EQ(Dialogs::execModal(dialog), mrOk);
    EXPECT_EQ(Dialogs::saveFileName(
                  nullptr, FileRequest{QStringLiteral("Zapisz"), QStringLiteral("Blad.txt"), {}, {}}),
              QStringLiteral("/tmp/a.txt"));

    // ASSERT rather than EXPECT, because the lines below index into the list.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].request.caption, QStringLiteral("C2"));
    EXPECT_EQ(dialogs.messages()[1].request.icon, MessageIcon::Warning);
    EXPECT_EQ(dialogs.messages()[1].request.buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(dialogs.messages()[1].result, mrCancel);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].title, QStringLiteral("Okno"));
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, QStringLiteral("Blad.txt"));
}

TEST(DialogHandlerTest, UnansweredBoxOrDialogFailsInsteadOfBlocking)
{
    zotest::DialogHandler handler;
    int result = 0;
    // The macro passes only if the statement causes exactly one non-fatal failure containing this
    // text. The statement may assign the local result, which is checked afterwards.
    EXPECT_NONFATAL_FAILURE(result = Dialogs::messageBox(QStringLiteral("Błąd"), QStringLiteral("x"),
                                                         MessageIcon::Error, MessageButtons::Ok),
                            "Nobody answered");
    EXPECT_EQ(result, mrUnanswered);
    ASSERT_EQ(handler.messages().size(), 1u);
    EXPECT_EQ(handler.messages()[0].result, mrUnanswered);

    QDialog dialog;
    EXPECT_NONFATAL_FAILURE(result = Dialogs::execModal(dialog), "Nobody answered");
    EXPECT_EQ(result, mrUnanswered);
}

TEST(DialogHandlerTest, DialogLeftOpenByItsAnswerFails)
{
    zotest::DialogHandler handler;
    QDialog dialog;
    // An answer that does nothing, so the dialog is still open when it returns.
    handler.answerDialog([](QDialog&) {});
    EXPECT_NONFATAL_FAILURE(Dialogs::execModal(dialog), "left open");
    // Besides reporting the failure, the handler must have closed the dialog, or execModal would
    // go on waiting.
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogHandlerTest, AnswerOfTheWrongKindFails)
{
    zotest::DialogHandler handler;
    // A file name is queued, but the next request is a message box.
    handler.answerFile(QStringLiteral("x"));
    EXPECT_NONFATAL_FAILURE(
        Dialogs::messageBox(QStringLiteral("c"), QStringLiteral("t"), MessageIcon::None, MessageButtons::Ok),
        "does not fit");
}

} // namespace

// The file dialog opens with the filter of the format the caller offers, not the first.
TEST(ChosenFilterTest, TheFilterOfTheOfferedExtensionIsChosen)
{
    const QString filter =
        QStringLiteral("Plik CSV (*.csv);;Plik HTML (*.html);;Plik PDF (*.pdf);;Plik TXT (*.txt)");
    // Case does not matter, but the whole extension must match: "htm" does not find *.html and
    // falls back to the first filter, as an empty suffix does.
    const std::pair<const char*, const char*> cases[] = {
        {"pdf", "Plik PDF (*.pdf)"}, {"PDF", "Plik PDF (*.pdf)"}, {"htm", "Plik CSV (*.csv)"},
        {"txt", "Plik TXT (*.txt)"}, {"", "Plik CSV (*.csv)"},
    };
    for (const auto& [suffix, chosen] : cases)
        EXPECT_EQ(widgets::chosenFilter({QString(), QString(), filter, QString::fromLatin1(suffix)}),
                  QString::fromLatin1(chosen))
            << suffix;
    // One filter may hold several patterns; the result is the whole entry, caption included.
    EXPECT_EQ(
        widgets::chosenFilter({QString(), QString(), QStringLiteral("Zbiory (*.TXT *.txt);;Wszystkie (*)"),
                               QStringLiteral("TXT")}),
        QStringLiteral("Zbiory (*.TXT *.txt)"));
}
