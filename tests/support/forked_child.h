#pragma once

#include <functional>
#include <sys/types.h>

namespace wrn::test {

// A forked child that runs `work`, sends its status byte back and then waits, keeping whatever it holds
// (a lock, an open file), until released. The child leaves with _exit, so no destructor or test hook runs.
class WaitingChild {
public:
    explicit WaitingChild(const std::function<char()>& work);
    ~WaitingChild();
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    char status() const { return reported; }
    // Lets the child end and waits until it has.
    void release();

private:
    pid_t child = -1;
    int releaseWrite = -1;
    char reported = 0;
};

// Runs `work` in a forked child that leaves with _exit(0) afterwards (or earlier, if `work` exits itself).
// Returns the child's exit code, or -1 when it did not exit normally.
int runInChild(const std::function<void()>& work);

} // namespace wrn::test
