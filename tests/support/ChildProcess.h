// Tests that need a second workstation fork one: a child process with a pipe
// each way, so that parent and child can take turns ("ready", "go"). The child
// runs its body and ends with _exit(its result); it must use only objects it
// makes itself. An exception in the child ends it with kChildThrew.
#pragma once

#include <functional>
#include <sys/types.h>

namespace zotest {

constexpr int kChildThrew = 14;

class ChildProcess
{
public:
    explicit ChildProcess(const std::function<int(ChildProcess&)>& body);
    ~ChildProcess(); // kills and reaps a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // In the child.
    void ready();
    void awaitGo();
    // In the parent.
    bool awaitReady();
    void go();
    void kill();
    // The child's exit code, or minus the signal that ended it.
    int wait();

private:
    pid_t pid_ = -1;
    int up_[2] = {-1, -1};
    int down_[2] = {-1, -1};
    bool reaped_ = false;
};

// Runs body in a child process and returns its exit code.
int runInChild(const std::function<int()>& body);

} // namespace zotest
