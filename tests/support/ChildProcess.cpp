/*
 * Forks inside the constructor, so the child's whole life passes there and only the parent gets
 * the object back. One byte through up_ tells the parent the child is ready, one through down_
 * lets the child go on; each side closes the ends it does not use.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zotest {

ChildProcess::ChildProcess(const std::function<int(ChildProcess&)>& body)
{
    if (::pipe(up_) != 0 || ::pipe(down_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        ::close(up_[0]);
        ::close(down_[1]);
        int code = kChildThrew;
        try {
            code = body(*this);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(up_[1]);
    ::close(down_[0]);
}

ChildProcess::~ChildProcess()
{
    // A killed child must still be waited for, or it stays a zombie.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    ::close(up_[0]);
    ::close(down_[1]);
}

void ChildProcess::ready()
{
    (void)!::write(up_[1], "r", 1);
}

void ChildProcess::awaitGo()
{
    char c;
    (void)!::read(down_[0], &c, 1);
}

bool ChildProcess::awaitReady()
{
    char c;
    // False when the child ended without ready(): the read then meets the end of the pipe.
    return ::read(up_[0], &c, 1) == 1;
}

void ChildProcess::go()
{
    (void)!::write(down_[1], "g", 1);
}

void ChildProcess::kill()
{
    ::kill(pid_, SIGKILL);
}

int ChildProcess::wait()
{
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    // An exit with 3 gives 3, a death by SIGKILL gives -9.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int runInChild(const std::function<int()>& body)
{
    ChildProcess child([&body](ChildProcess&) { return body(); });
    return child.wait();
}

} // namespace zotest
