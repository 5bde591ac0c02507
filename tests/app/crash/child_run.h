#pragma once

#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace app::crash {

// How a forked child ended, with what it wrote to its standard streams.
struct ChildEnd {
    bool exited = false; // by exit or a return; else a signal or the bound
    int code = -1;       // the exit code when it exited
    int signal = 0;      // the signal that ended it
    std::string output;  // standard output and error, in one
};

// Ends a child that outlives the bound and reaps it; how it ended.
inline ChildEnd waitForChild(pid_t child) {
    ChildEnd end;
    int status = 0;
    const bool ended =
        wrn::test::waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::milliseconds(2));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return end;
    }
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

// Runs `work` in a forked child whose standard streams go to a file, then leaves with _exit(0) unless `work` ends it
// itself; a child that outlives the bound is killed.
inline ChildEnd runChild(const std::function<void()>& work) {
    const wrn::test::TempFolder streams;
    const std::string file = (streams / "streams.txt").string();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        work();
        std::fflush(nullptr);
        _exit(0);
    }
    ChildEnd end = waitForChild(child);
    const std::vector<std::uint8_t> bytes = wrn::test::readFile(file);
    end.output.assign(bytes.begin(), bytes.end());
    return end;
}

} // namespace app::crash
