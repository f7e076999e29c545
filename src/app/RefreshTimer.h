// The refresh timer: every few seconds (the firm parameter REFRESH) it re-reads
// the open tables that some window shows (tag above 0), so rows written at other
// workstations appear without the user asking. Work that must not be disturbed
// (a half-edited table while messages run) suspends it; suspends nest.
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace db {
class Dataset;
}

class TRefreshTimer : public QObject
{
public:
    TRefreshTimer(); // suspended once
    void Suspend();
    void Resume();
    int SuspendCount() const { return suspended_; }
    bool IsRunning() const { return tmrCzasQZ.isActive(); }
    int Interval() const { return tmrCzasQZ.interval(); }

    // One tick, as the timer runs it.
    void Tick();

    // What a tick looks at; by default the firm data module's connection and the
    // datasets of the three data modules. Tests put their own here.
    std::function<bool()> firmDataOpen;
    std::function<QList<db::Dataset*>()> dataSets;

    QTimer tmrCzasQZ;

private:
    void applyState();
    int suspended_ = 1;
};

// The program's one timer (made on first use).
TRefreshTimer& RefreshTimer();
