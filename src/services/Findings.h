// What an engine check found, for whoever called it to show or to answer. An
// engine never asks the user: a check returns findings (an error, a question
// with the answer its box would default to, a note, or a step that only a window
// can take) and the operation takes the answers, keyed by each finding's key. A
// window asks each question through the message boxes and focuses the control
// named by the finding's field; a batch passes its answers, or takes every
// default, and never waits for anybody.
//
// Where a question must come in the middle of a run (under a lock, between two
// writes), the engine calls an Asker instead: the window's asks through the
// boxes, the batch's answers from the map.
#pragma once

#include "services/ModalResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace services {

enum class FindingKind {
    Error,    // the operation cannot go on
    Question, // goes on or stops by the answer
    Info,     // said to the user; the operation goes on
    Step,     // a step a window takes (opens an editor) before going on; a batch passes it by
};

enum class Answer { None, Yes, No };

struct Finding
{
    FindingKind kind = FindingKind::Error;
    QString key;   // names the finding among the operation's ones; answers are keyed by it
    QString field; // the field (or page) it is about, for the window to focus
    QString text;  // the system's text, shown as it is
    Answer defaultAnswer = Answer::None; // a question's default button; a step's is Yes
    Answer stopOn = Answer::No;          // the answer on which the operation stops
    Answer answer = Answer::None;        // the answer it took (questions and steps)
    QString detail;                      // an error's technical cause, shown beside the text
    // The box an error or a note is shown in: Information (the program's note box),
    // Warning or Error.
    MessageIcon icon = MessageIcon::Information;
    QString caption; // the box's caption where it is not the one of its kind

    bool operator==(const Finding&) const = default;

    static Finding info(const QString& key, const QString& text)
    {
        Finding f;
        f.kind = FindingKind::Info;
        f.key = key;
        f.text = text;
        return f;
    }
    static Finding error(const QString& key, const QString& text, MessageIcon icon = MessageIcon::Information)
    {
        Finding f;
        f.kind = FindingKind::Error;
        f.key = key;
        f.text = text;
        f.icon = icon;
        return f;
    }
    // A Yes/No question whose box defaults to Yes.
    static Finding question(const QString& key, const QString& text, Answer stopOn = Answer::No)
    {
        Finding f;
        f.kind = FindingKind::Question;
        f.key = key;
        f.text = text;
        f.defaultAnswer = Answer::Yes;
        f.stopOn = stopOn;
        return f;
    }
};

// The answers of one run, by key. With takeDefaults a question without an
// answer takes its default; without it, the run stops there to be asked.
struct Answers
{
    QHash<QString, Answer> given;
    bool takeDefaults = false;

    static Answers defaults()
    {
        Answers a;
        a.takeDefaults = true;
        return a;
    }
    void set(const QString& key, Answer answer) { given.insert(key, answer); }
    // The answer for f: given, else its default when defaults are taken, else None.
    Answer of(const Finding& f) const
    {
        const auto it = given.constFind(f.key);
        if (it != given.constEnd()) return *it;
        return takeDefaults ? f.defaultAnswer : Answer::None;
    }
};

// A list of findings in the order met; the last one may be where the run stopped.
class Findings : public QList<Finding>
{
public:
    // The finding that stopped the run (an error, a question without an answer
    // or answered to stop, a step not yet taken); nullptr when the run went through.
    const Finding* stop() const
    {
        if (isEmpty()) return nullptr;
        const Finding& f = last();
        switch (f.kind) {
        case FindingKind::Error:
            return &f;
        case FindingKind::Question:
        case FindingKind::Step:
            return f.answer == Answer::None || f.answer == f.stopOn ? &f : nullptr;
        case FindingKind::Info:
            return nullptr;
        }
        return nullptr;
    }
    bool hasErrors() const
    {
        for (const Finding& f : *this)
            if (f.kind == FindingKind::Error) return true;
        return false;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Finding& f : *this)
            out << f.text;
        return out;
    }
};

// Answers a question met in the middle of a run (and takes note of the others).
using Asker = std::function<Answer(const Finding& f)>;

// The asker of a batch: records every finding into out (when given) and answers
// from answers (a question nobody answered takes its default).
inline Asker recordingAsker(Findings* out, Answers answers = Answers::defaults())
{
    return [out, answers](const Finding& f) {
        Finding taken = f;
        if (f.kind == FindingKind::Question || f.kind == FindingKind::Step) {
            taken.answer = answers.of(f);
            if (taken.answer == Answer::None) taken.answer = f.defaultAnswer;
        }
        if (out) out->append(taken);
        return taken.answer;
    };
}

// The asker of the batch running now; empty when a user is at the window.
inline Asker& batchAsker()
{
    static Asker current;
    return current;
}

// While it lives, the messages of engine routines that have no asker of their
// own are recorded into found and answered from answers (defaults for the rest)
// instead of reaching a box: a batch run never waits for anybody. Nested runs
// restore the outer one.
class BatchAnswers
{
public:
    explicit BatchAnswers(Answers answers = Answers::defaults()) : previous_(batchAsker())
    {
        batchAsker() = recordingAsker(&found, std::move(answers));
    }
    ~BatchAnswers() { batchAsker() = previous_; }
    BatchAnswers(const BatchAnswers&) = delete;
    BatchAnswers& operator=(const BatchAnswers&) = delete;

    Findings found;

private:
    Asker previous_;
};

} // namespace services

// Where an engine routine says what it found: to the batch that runs (see
// services::BatchAnswers), else through the message boxes (ShowFinding). The
// answer that was taken; None for what is not a question.
services::Answer Tell(const services::Finding& f);

// Shows a finding through the message boxes: an error or a note in its box, a
// question as a Yes/No box with its default button. The pressed answer; None
// for a box closed without Yes or No, and for what is not a question.
services::Answer ShowFinding(const services::Finding& f);
