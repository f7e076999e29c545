// The refresh timer of the shared datasets; see RefreshTimer.h.
#include "app/RefreshTimer.h"

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"

namespace {
// While no firm data is open or REFRESH gives no positive number, the tick looks again every
// second.
constexpr int kIdleInterval = 1000;
constexpr int kFallbackInterval = 60000;
} // namespace

// The count starts at 1, so the timer stands still until the first Resume.
TRefreshTimer::TRefreshTimer()
{
    tmrCzasQZ.setObjectName(QStringLiteral("tmrCzasQZ"));
    tmrCzasQZ.setInterval(kIdleInterval);
    QObject::connect(&tmrCzasQZ, &QTimer::timeout, this, [this] { Tick(); });
    firmDataOpen = [] { return DMF != nullptr && DMF->dbFirm.isOpen(); };
    dataSets = [] {
        QList<db::Dataset*> all;
        if (DMG) all += DMG->DataSets();
        if (DMF) all += DMF->DataSets();
        if (DM) all += DM->DataSets();
        return all;
    };
}

void TRefreshTimer::Suspend()
{
    ++suspended_;
    applyState();
}

void TRefreshTimer::Resume()
{
    // A surplus Resume cannot push the count below zero, so the next Suspend still stops the
    // timer.
    if (suspended_ > 0) --suspended_;
    applyState();
}

void TRefreshTimer::applyState()
{
    if (suspended_ == 0)
        tmrCzasQZ.start();
    else
        tmrCzasQZ.stop();
}

void TRefreshTimer::Tick()
{
    // Stopped while the tick works; the destructor of restart calls applyState on every way out,
    // early returns and exceptions included, and leaves the timer stopped if suspended_ is above
    // zero by then.
    tmrCzasQZ.stop();
    struct Restart
    {
        TRefreshTimer* self;
        ~Restart() { self->applyState(); }
    } restart{this};

    if (!firmDataOpen || !firmDataOpen()) return;
    QString text;
    GetFirmParam(QStringLiteral("REFRESH"), text);
    bool ok = false;
    // ok stays false for a blank text, so blank, non-numeric, zero and negative values all end in
    // the idle interval.
    const int seconds = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
    if (!ok || seconds <= 0) {
        tmrCzasQZ.setInterval(kIdleInterval);
        return;
    }
    // Counted in 64 bits: 2147484 seconds give 2147484000 ms, above the int limit of 2147483647,
    // so the fallback interval is used.
    const qint64 ms = qint64(seconds) * 1000;
    tmrCzasQZ.setInterval(ms > 0x7fffffff ? kFallbackInterval : int(ms));
    if (!dataSets) return;
    for (db::Dataset* set : dataSets()) {
        auto* table = dynamic_cast<db::Table*>(set);
        if (!table || table->tag <= 0 || table->state() != db::Dataset::State::Browse) continue;
        if (table->cachedUpdates() && table->isEmpty()) {
            table->close();
            table->open();
        } else {
            table->refresh();
        }
    }
}

TRefreshTimer& RefreshTimer()
{
    static TRefreshTimer* timer = new TRefreshTimer();
    return *timer;
}
