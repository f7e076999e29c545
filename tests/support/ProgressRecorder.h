// Stands in for the program's progress box while it lives: records every box an
// engine opens (caption, text, range, whether it may stop) and its steps, and
// presses "Anuluj" at a chosen step.
#pragma once

#include "services/Progress.h"

#include <QStringList>
#include <memory>

namespace zotest {

class ProgressRecorder
{
public:
    struct Box
    {
        QString caption;
        QString info;
        int max = 0;
        bool canCancel = false;
        QStringList steps; // the text after each step
        bool finished = false;
    };

    ProgressRecorder() : previous_(services::progress().make)
    {
        services::progress().make = [this] { return std::make_unique<Fake>(*this); };
    }
    ~ProgressRecorder() { services::progress().make = previous_; }
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    // The user presses "Anuluj" at the n-th step (1-based) of any box; 0: never.
    int stopAtStep = 0;
    const QList<Box>& boxes() const { return boxes_; }
    // The box of that caption; a blank one when none was opened.
    Box box(const QString& caption) const
    {
        for (const Box& b : boxes_)
            if (b.caption == caption) return b;
        return {};
    }

private:
    class Fake : public services::ProgressBox
    {
    public:
        explicit Fake(ProgressRecorder& owner) : owner_(owner) {}
        void start(const QString& Caption, const QString& Info, int Max, bool CanCancel) override
        {
            index_ = int(owner_.boxes_.size());
            owner_.boxes_.append({Caption, Info, Max, CanCancel, {}, false});
        }
        bool step(const QString& Info) override
        {
            Box& b = owner_.boxes_[index_];
            if (!Info.isEmpty()) b.info = Info;
            b.steps << b.info;
            return b.canCancel && owner_.stopAtStep > 0 && int(b.steps.size()) >= owner_.stopAtStep;
        }
        void finish() override { owner_.boxes_[index_].finished = true; }

    private:
        ProgressRecorder& owner_;
        int index_ = 0;
    };

    std::function<std::unique_ptr<services::ProgressBox>()> previous_;
    QList<Box> boxes_;
};

} // namespace zotest
