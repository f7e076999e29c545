// The message-box routines: caption, icon, buttons, default button and result of
// each, the error-number line, and the cursor around a box.
#include "services/MessageBoxes.h"

#include "services/Findings.h"

#include "platform/widgets/WaitCursor.h"
#include "support/gui/DialogHandler.h"

#include <QGuiApplication>
#include <functional>

using namespace widgets;

namespace {

// Drives the message-box routines through the fixture's dialogs object: a test queues answers,
// calls a routine and then reads the requests that were recorded. Answers have to be queued before
// the call that needs them, and dialogs.clear() starts the message count again from zero. The
// findings test makes the same Tell calls first with boxes and then under a BatchAnswers scope.
// The two cursor tests set the shared screen cursor to the hourglass and put the arrow back at the
// end.
class MessageBoxesTest : public zotest::GuiTest
{
};

TEST_F(MessageBoxesTest, EachRoutineShowsItsCaptionIconButtonsAndDefault)
{
    struct Case
    {
        const char* name;
        // The call is wrapped so that it runs inside the loop, once its answer has been queued,
        // and not while the table is being built.
        std::function<int()> show;
        QString caption;
        MessageIcon icon;
        MessageButtons buttons;
        ModalResult defaultButton;
        // Several rows answer with a button other than the default. AskConfirmation 0 defaults to
        // Yes and is answered No, so a routine that returned its default would fail there.
        ModalResult answer;
        ModalResult result;
    };
    const QString t = QStringLiteral("Tekst");
    // In AskConfirmation the number picks the buttons and the default: 0, 1 and 4 give Yes/No with
    // Yes, 2 gives Yes/No with No, and 3 adds Cancel and makes it the default. Passing false turns
    // the caption English. In the last row MB_DEFBUTTON2 selects the second of Retry and Cancel,
    // hence mrCancel.
    const Case cases[] = {
        {"ShowInformation", [&] { return ShowInformation(t); }, QStringLiteral("Komunikat"),
         MessageIcon::Information, MessageButtons::Ok, mrOk, mrOk, mrOk},
        {"ShowInformation en", [&] { return ShowInformation(t, false); }, QStringLiteral("Information"),
         MessageIcon::Information, MessageButtons::Ok, mrOk, mrOk, mrOk},
        {"ShowWarning", [&] { return ShowWarning(t); }, QStringLiteral("Ostrzeżenie"), MessageIcon::Warning,
         MessageButtons::Ok, mrOk, mrOk, mrOk},
        {"AskWarningYesNo", [&] { return AskWarningYesNo(t); }, QStringLiteral("Ostrzeżenie"),
         MessageIcon::Warning, MessageButtons::YesNo, mrNo, mrYes, mrYes},
        {"AskConfirmation 0", [&] { return AskConfirmation(t, 0); }, QStringLiteral("Potwierdzenie"),
         MessageIcon::Question, MessageButtons::YesNo, mrYes, mrNo, mrNo},
        {"AskConfirmation 1", [&] { return AskConfirmation(t, 1); }, QStringLiteral("Potwierdzenie"),
         MessageIcon::Question, MessageButtons::YesNo, mrYes, mrYes, mrYes},
        {"AskConfirmation 2", [&] { return AskConfirmation(t, 2); }, QStringLiteral("Potwierdzenie"),
         MessageIcon::Question, MessageButtons::YesNo, mrNo, mrNo, mrNo},
        {"AskConfirmation 3", [&] { return AskConfirmation(t, 3); }, QStringLiteral("Potwierdzenie"),
         MessageIcon::Question, MessageButtons::YesNoCancel, mrCancel, mrCancel, mrCancel},
        {"AskConfirmation 4 en", [&] { return AskConfirmation(t, 4, false); }, QStringLiteral("Confirmation"),
         MessageIcon::Question, MessageButtons::YesNo, mrYes, mrYes, mrYes},
        {"AskYesNo", [&] { return AskYesNo(t); }, QStringLiteral("Potwierdzenie"), MessageIcon::Question,
         MessageButtons::YesNo, mrYes, mrNo, mrNo},
        {"ShowError", [&] { return ShowError(t); }, QStringLiteral("Błąd"), MessageIcon::Error,
         MessageButtons::Ok, mrOk, mrOk, mrOk},
        {"ShowMessageBox",
         [&] { return ShowMessageBox(t, QStringLiteral("Własny"), MB_RETRYCANCEL | MB_DEFBUTTON2); },
         QStringLiteral("Własny"), MessageIcon::None, MessageButtons::RetryCancel, mrCancel, mrRetry,
         mrRetry},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answer(c.answer);
        EXPECT_EQ(c.show(), c.result) << c.name;
        // Must stop the test when no box was shown, because the next line indexes the first
        // message.
        ASSERT_EQ(dialogs.messages().size(), 1u) << c.name;
        const MessageRequest& shown = dialogs.messages()[0].request;
        EXPECT_EQ(shown.caption, c.caption) << c.name;
        EXPECT_EQ(shown.text, t) << c.name;
        EXPECT_EQ(shown.icon, c.icon) << c.name;
        EXPECT_EQ(shown.buttons, c.buttons) << c.name;
        EXPECT_EQ(shown.defaultButton, c.defaultButton) << c.name;
    }
}

TEST_F(MessageBoxesTest, ErrorNumberLineComesBeforeTheText)
{
    // An empty number leaves the text as it is. Otherwise a heading line with the number and two
    // line breaks, written as \n\r, go in front of it.
    const struct
    {
        QString errorNo;
        QString shown;
    } cases[] = {
        {QString(), QStringLiteral("Brak połączenia")},
        {QStringLiteral("UM_0010"), QStringLiteral("BŁĄD NR UM_0010.\n\r\n\rBrak połączenia")},
        {QStringLiteral("17"), QStringLiteral("BŁĄD NR 17.\n\r\n\rBrak połączenia")},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        dialogs.answer(mrOk);
        ShowError(QStringLiteral("Brak połączenia"), c.errorNo);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.text, c.shown) << c.errorNo.toStdString();
    }
}

// A finding told at the window is the box it always was; told in a batch it is
// recorded and answered from the batch's answers, and no box appears.
TEST_F(MessageBoxesTest, FindingsGoToTheBoxesOrToTheBatchThatRuns)
{
    using services::Answer;
    using services::Finding;
    const Finding question = Finding::question(QStringLiteral("q"), QStringLiteral("Czy dalej?"));
    const Finding note = Finding::info(QStringLiteral("i"), QStringLiteral("Uwaga"));
    const Finding error =
        Finding::error(QStringLiteral("e"), QStringLiteral("Błąd zapisu"), MessageIcon::Error);

    // Answers are used up in the order queued: No for the question, then Ok for the note and for
    // the error.
    dialogs.answer(mrNo);
    dialogs.answer(mrOk);
    dialogs.answer(mrOk);
    EXPECT_EQ(Tell(question), Answer::No);
    // The note's box is closed with Ok, yet a note asks nothing, so its answer is None.
    EXPECT_EQ(Tell(note), Answer::None);
    Tell(error);
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(dialogs.messages()[0].request.defaultButton, mrYes) << "the box of AskYesNo";
    EXPECT_EQ(dialogs.messages()[1].request.caption, QStringLiteral("Komunikat"));
    EXPECT_EQ(dialogs.messages()[2].request.caption, QStringLiteral("Błąd"));

    dialogs.clear();
    {
        // From here to the end of the block Tell records into this object. With no answer set for
        // "q", the question gets its default, Yes.
        services::BatchAnswers batch;
        EXPECT_EQ(Tell(question), Answer::Yes) << "the default";
        {
            services::Answers no;
            no.set(QStringLiteral("q"), Answer::No);
            // The inner batch takes over while it lives, and its preset No for "q" wins over the
            // default Yes. Its destructor hands control back to the outer batch, so the note told
            // below is the outer batch's second finding.
            services::BatchAnswers inner(no);
            EXPECT_EQ(Tell(question), Answer::No);
            EXPECT_EQ(inner.found.size(), 1);
        }
        Tell(note);
        ASSERT_EQ(batch.found.size(), 2) << "the inner batch's finding is its own";
        EXPECT_EQ(batch.found[0].answer, Answer::Yes);
        EXPECT_EQ(batch.found[1].text, QStringLiteral("Uwaga"));
    }
    // The messages were cleared before the batch began, so an empty list shows that none of the
    // three batched calls opened a box.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(services::batchAsker()) << "the window's boxes come back";
}

TEST_F(MessageBoxesTest, BoxShowsTheDefaultCursorAndTheHourglassComesBack)
{
    setScreenCursor(Qt::WaitCursor);
    dialogs.answerMessage([](const MessageRequest&) {
        // Checked inside the answer handler because that runs while the box is up. A null override
        // cursor means that no hourglass is in force at that moment.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        return mrOk;
    });
    ShowWarning(QStringLiteral("x"));
    EXPECT_EQ(screenCursor(), Qt::WaitCursor);
    setScreenCursor(Qt::ArrowCursor);
}

TEST_F(MessageBoxesTest, RaiseUserErrorThrowsTheTextAndKeepsTheCursor)
{
    setScreenCursor(Qt::WaitCursor);
    try {
        RaiseUserError(QStringLiteral("Niepoprawna data"));
        // Reached only if the call returns normally, which would otherwise let the test pass
        // without checking anything.
        FAIL() << "no exception";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Niepoprawna data"));
    }
    EXPECT_EQ(screenCursor(), Qt::WaitCursor);
    setScreenCursor(Qt::ArrowCursor);
}

} // namespace
