// Assertions that stay in every build. A programming error found by ZO_ASSERT is
// reported (the log in the program, a failed test in the test run) and the caller
// goes on by its own recovery path, so a wrong assumption never takes a user's
// unsaved work down with it:
//
//     if (!ZO_ASSERT(row < rows_.size())) return {};
//
// Deep checks (walks of whole lists at every change of state) cost too much for the
// program; the tests switch them on.
#pragma once

namespace sys {

using AssertHandler = void (*)(const char* condition, const char* file, int line);

// Replaces the reporting (the default logs a critical message); returns the old one.
AssertHandler setAssertHandler(AssertHandler handler);

void reportAssert(const char* condition, const char* file, int line);

inline bool assertCheck(bool ok, const char* condition, const char* file, int line)
{
    if (!ok) [[unlikely]]
        reportAssert(condition, file, line);
    return ok;
}

bool deepChecks();
void setDeepChecks(bool on);

} // namespace sys

#define ZO_ASSERT(cond) ::sys::assertCheck(static_cast<bool>(cond), #cond, __FILE__, __LINE__)
#define ZO_ASSERT_X(cond, where, what)                                                                       \
    ::sys::assertCheck(static_cast<bool>(cond), #cond " (" where ": " what ")", __FILE__, __LINE__)
