// Stands in for the user at every message box, modal dialog and file dialog of a
// test. Answers are queued in the order the boxes will appear: a plain result, a
// callback that looks at a box, or a callback that works a shown dialog (types,
// clicks) and closes it. Everything shown is recorded. A box or dialog that finds
// no answer fails the test at once and gets mrUnanswered instead of blocking; an
// answer left over at the end fails it too.
#pragma once

#include "platform/widgets/Dialogs.h"

#include <QString>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace zotest {

struct ShownMessage
{
    widgets::MessageRequest request;
    ModalResult result = mrNone;
};

struct ShownDialog
{
    QString objectName;
    QString title;
    ModalResult result = mrNone;
};

class DialogHandler : public widgets::Dialogs::Handler
{
public:
    using MessageAnswer = std::function<ModalResult(const widgets::MessageRequest&)>;
    using DialogAnswer = std::function<void(QDialog&)>;

    DialogHandler();           // installs itself
    ~DialogHandler() override; // uninstalls

    // The next box returns result; the next dialog gets it as its modal result
    // (through the form's close checks when it is a widgets::Form).
    void answer(ModalResult result);
    void answerMessage(MessageAnswer answer);
    // The dialog is shown (not modally) before the callback; the callback closes
    // it, usually by clicking a button. A dialog still open afterwards fails.
    void answerDialog(DialogAnswer answer);
    // The next save or open dialog returns this path ("" for Cancel).
    void answerFile(const QString& path);

    const std::vector<ShownMessage>& messages() const { return messages_; }
    const std::vector<ShownDialog>& dialogs() const { return dialogs_; }
    const std::vector<widgets::FileRequest>& fileRequests() const { return files_; }
    int pendingAnswers() const { return int(answers_.size()); }
    void clear(); // forgets the records and the unused answers

    ModalResult message(const widgets::MessageRequest& request) override;
    ModalResult modal(QDialog& dialog) override;
    QString saveFileName(const widgets::FileRequest& request) override;
    QString openFileName(const widgets::FileRequest& request) override;

private:
    struct Answer
    {
        enum Kind { Result, Message, Dialog, File } kind;
        ModalResult result = mrNone;
        MessageAnswer message;
        DialogAnswer dialog;
        QString file;
    };
    bool takeAnswer(Answer::Kind kind, const QString& what, Answer& out);

    std::deque<Answer> answers_;
    std::vector<ShownMessage> messages_;
    std::vector<ShownDialog> dialogs_;
    std::vector<widgets::FileRequest> files_;
    widgets::Dialogs::Handler* previous_;
};

// Base fixture of window tests: a fresh handler per test, checked at the end.
class GuiTest : public ::testing::Test
{
protected:
    void TearDown() override;
    DialogHandler dialogs;
};

} // namespace zotest
