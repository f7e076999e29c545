/*
 * Reports the program's failed assertions to GoogleTest as non-fatal failures at the assertion's
 * own file and line.
 */
#include "support/Checks.h"

#include "platform/sys/Assert.h"

#include <gtest/gtest.h>

namespace zotest {
namespace {

void failTest(const char* condition, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "assertion failed: " << condition;
}

} // namespace

void installChecks()
{
    sys::setAssertHandler(&failTest);
    sys::setDeepChecks(true);
}

} // namespace zotest
