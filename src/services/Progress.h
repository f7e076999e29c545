// The progress box of long work in the engines, which have no window header: the
// window framework fills the slot with its plain progress box; empty (a test, a
// command-line tool) the work shows nothing and is never stopped. A box that may
// stop shows "Anuluj", and step reports the press.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace services {

class ProgressBox
{
public:
    virtual ~ProgressBox() = default;
    virtual void start(const QString& Caption, const QString& Info, int Max, bool CanCancel) = 0;
    // One step on, with a new text when Info is not empty; true once the user
    // pressed "Anuluj".
    virtual bool step(const QString& Info) = 0;
    virtual void finish() = 0;
};

struct Progress
{
    std::function<std::unique_ptr<ProgressBox>()> make;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f) { f("make", make); }
};

inline Progress& progress()
{
    static Progress filled;
    return filled;
}

// The box of one run, closed on every way out.
class ProgressRun
{
public:
    ProgressRun(const QString& Caption, const QString& Info, int Max, bool CanCancel = false)
    {
        if (progress().make) box_ = progress().make();
        if (box_) box_->start(Caption, Info, Max, CanCancel);
    }
    ~ProgressRun() { finish(); }
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // True once the user asked to stop.
    bool step(const QString& Info = QString())
    {
        if (box_ && box_->step(Info)) stopped_ = true;
        return stopped_;
    }
    bool stopped() const { return stopped_; }
    void finish()
    {
        if (box_) box_->finish();
        box_.reset();
    }

private:
    std::unique_ptr<ProgressBox> box_;
    bool stopped_ = false;
};

} // namespace services
