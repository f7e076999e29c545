/*
 * Keeps the process-wide assertion handler and the deep-check switch in two atomics, so a swap on
 * one thread may overlap a report on another.
 */
#include "platform/sys/Assert.h"

#include <QtGlobal>

#include <atomic>

namespace sys {
namespace {

void logAssert(const char* condition, const char* file, int line)
{
    qCritical("Niespełnione założenie programu: %s (%s:%d)", condition, file, line);
}

std::atomic<AssertHandler> g_handler{&logAssert};
std::atomic<bool> g_deepChecks{false};

} // namespace

AssertHandler setAssertHandler(AssertHandler handler)
{
    // Null puts the logging handler back, so reportAssert has a function to call at every moment.
    return g_handler.exchange(handler ? handler : &logAssert);
}

void reportAssert(const char* condition, const char* file, int line)
{
    g_handler.load()(condition, file, line);
}

bool deepChecks()
{
    return g_deepChecks.load(std::memory_order_relaxed);
}

void setDeepChecks(bool on)
{
    g_deepChecks.store(on);
}

} // namespace sys
