// The test's stand-in user: queued answers, records, loud failures.
#include "support/gui/DialogHandler.h"

#include "platform/widgets/Form.h"

#include <QDialog>
#include <QTest>

namespace zotest {

// Handlers nest like a stack: each puts back the one it found, so they must be destroyed in the
// reverse order of their making.
DialogHandler::DialogHandler() : previous_(widgets::Dialogs::handler())
{
    widgets::Dialogs::setHandler(this);
}

DialogHandler::~DialogHandler()
{
    widgets::Dialogs::setHandler(previous_);
}

void DialogHandler::answer(ModalResult result)
{
    answers_.push_back(Answer{Answer::Result, result, {}, {}, {}});
}

void DialogHandler::answerMessage(MessageAnswer answer)
{
    answers_.push_back(Answer{Answer::Message, mrNone, std::move(answer), {}, {}});
}

void DialogHandler::answerDialog(DialogAnswer answer)
{
    answers_.push_back(Answer{Answer::Dialog, mrNone, {}, std::move(answer), {}});
}

void DialogHandler::answerFile(const QString& path)
{
    answers_.push_back(Answer{Answer::File, mrNone, {}, {}, path});
}

// The handler stays installed. Dropped answers no longer count as left over in GuiTest::TearDown.
void DialogHandler::clear()
{
    answers_.clear();
    messages_.clear();
    dialogs_.clear();
    files_.clear();
}

// Only the front answer is considered, so an answer queued out of order is not searched for. One
// that does not fit stays queued and meets the next box.
bool DialogHandler::takeAnswer(Answer::Kind kind, const QString& what, Answer& out)
{
    if (answers_.empty()) {
        ADD_FAILURE() << "Nobody answered " << what.toStdString();
        return false;
    }
    Answer& next = answers_.front();
    // A plain result serves message boxes and dialogs alike, but a file dialog needs a path.
    const bool fits = next.kind == kind || (next.kind == Answer::Result && kind != Answer::File);
    if (!fits) {
        ADD_FAILURE() << "The next answer does not fit " << what.toStdString();
        return false;
    }
    // The answer leaves the queue before its callback runs, so a box opened from inside the
    // callback finds the next answer in front.
    out = std::move(next);
    answers_.pop_front();
    return true;
}

ModalResult DialogHandler::message(const widgets::MessageRequest& request)
{
    ShownMessage shown{request, mrUnanswered};
    Answer answer;
    if (takeAnswer(Answer::Message, QStringLiteral("the box \"%1\": %2").arg(request.caption, request.text),
                   answer))
        shown.result = answer.kind == Answer::Result ? answer.result : answer.message(request);
    // Recorded after the callback, which therefore does not yet find its own box in messages().
    messages_.push_back(shown);
    return shown.result;
}

ModalResult DialogHandler::modal(QDialog& dialog)
{
    ShownDialog shown{dialog.objectName(), dialog.windowTitle(), mrUnanswered};
    Answer answer;
    if (!takeAnswer(Answer::Dialog, QStringLiteral("the dialog \"%1\"").arg(dialog.windowTitle()), answer)) {
        dialogs_.push_back(shown);
        return mrUnanswered;
    }
    if (answer.kind == Answer::Result) {
        if (auto* form = dynamic_cast<widgets::Form*>(&dialog)) {
            form->setModalResult(static_cast<ModalResult>(answer.result));
            // Read back instead of copied from the answer, because the form's close checks come
            // between the two.
            shown.result = form->modalResult();
        } else {
            dialog.done(int(answer.result));
            shown.result = answer.result;
        }
    } else {
        // show() returns at once, unlike exec(), so the callback can work the dialog from here.
        dialog.show();
        dialog.activateWindow();
        // A dialog with a parent counts as active for Qt Test while its parent
        // still is, before the activation has arrived: wait for the dialog itself.
        if (!QTest::qWaitForWindowActive(&dialog) ||
            !QTest::qWaitFor([&] { return dialog.isActiveWindow(); }))
            ADD_FAILURE() << "The dialog \"" << dialog.windowTitle().toStdString()
                          << "\" did not become active";
        answer.dialog(dialog);
        // Hidden after the failure so that the dialog does not stay on screen; its record then
        // says mrUnanswered, whatever the callback did.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "The dialog \"" << dialog.windowTitle().toStdString() << "\" was left open";
            dialog.hide();
            shown.result = mrUnanswered;
        } else {
            shown.result = ModalResult(dialog.result());
        }
    }
    // A dialog opened from within the callback was recorded by its own call, so it stands before
    // the outer one in dialogs().
    dialogs_.push_back(shown);
    return shown.result;
}

QString DialogHandler::saveFileName(const widgets::FileRequest& request)
{
    // Recorded first, so the request is kept even when no answer fits; the caller then gets an
    // empty name, as for Cancel.
    files_.push_back(request);
    Answer answer;
    if (!takeAnswer(Answer::File, QStringLiteral("the save dialog \"%1\"").arg(request.caption), answer))
        return QString();
    return answer.file;
}

// Takes from the same File answers as saveFileName; only the order in the queue decides which
// dialog gets which path.
QString DialogHandler::openFileName(const widgets::FileRequest& request)
{
    files_.push_back(request);
    Answer answer;
    if (!takeAnswer(Answer::File, QStringLiteral("the open dialog \"%1\"").arg(request.caption), answer))
        return QString();
    return answer.file;
}

// A fixture that overrides TearDown must call this one, or answers left over pass unnoticed.
void GuiTest::TearDown()
{
    EXPECT_EQ(dialogs.pendingAnswers(), 0) << "answers were queued for boxes that never came";
}

} // namespace zotest
