/*
 * Runs test work in forked processes and reports how it ended. WaitingChild uses two pipes: one
 * brings the status byte to the parent, the other holds the child until the parent closes its end.
 */
#include "support/forked_child.h"

#include <cerrno>
#include <exception>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace wrn::test {

namespace {

int waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal may interrupt the wait, which is then repeated.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

WaitingChild::WaitingChild(const std::function<char()>& work) {
    int ready[2];
    int hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) throw std::runtime_error("test: cannot make pipes");
    child = fork();
    if (child < 0) throw std::runtime_error("test: cannot fork");
    if (child == 0) {
        close(ready[0]);
        // The child must drop its copy of the write end, or its read below would never see the
        // pipe close.
        close(hold[1]);
        char status = 0;
        try {
            status = work();
        } catch (const std::exception&) {
            _exit(2);
        }
        (void)!write(ready[1], &status, 1);
        char ignored;
        (void)!read(hold[0], &ignored, 1); // returns once the parent closes its end
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    releaseWrite = hold[1];
    // If the work threw, the child is gone without writing, the read returns 0 and the status is
    // 0.
    if (read(ready[0], &reported, 1) != 1) reported = 0;
    close(ready[0]);
}

WaitingChild::~WaitingChild() { release(); }

void WaitingChild::release() {
    if (child < 0) return;
    // Closing comes first, since the child ends only after that.
    close(releaseWrite);
    waitFor(child);
    child = -1;
}

int runInChild(const std::function<void()>& work) {
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("test: cannot fork");
    if (child == 0) {
        try {
            work();
        } catch (const std::exception&) {
            _exit(2);
        }
        _exit(0);
    }
    return waitFor(child);
}

} // namespace wrn::test
