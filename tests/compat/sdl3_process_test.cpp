#include <SDL3/SDL.h>

#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Polls without blocking until the process ends; its exit code, or nothing when it outlived the bound.
std::optional<int> endOf(SDL_Process* process) {
    int code = 0;
    if (!wrn::test::waitUntil([&] { return SDL_WaitProcess(process, false, &code); })) return std::nullopt;
    return code;
}

// A pipe whose read end a child inherits while the write end stays with the test alone.
struct HeldPipe {
    int read = -1;
    int write = -1;
    HeldPipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
            fcntl(read, F_SETFD, 0);
        }
    }
    ~HeldPipe() {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
    void closeWrite() {
        close(write);
        write = -1;
    }
};

pid_t readPid(const std::filesystem::path& pidFile) {
    pid_t pid = -1;
    wrn::test::waitUntil([&] {
        std::ifstream in(pidFile);
        return static_cast<bool>(in >> pid);
    });
    return pid;
}

// A shell that writes its pid and then becomes a reader of a pipe the test holds, ending once the test closes it.
struct PipeReader {
    wrn::test::TempFolder temp;
    HeldPipe held;
    SDL_Process* process = nullptr;
    pid_t pid = -1;

    PipeReader() {
        const std::string script = "echo $$ > '" + (temp / "pid").string() + "'; exec cat /dev/fd/" +
                                   std::to_string(held.read) + " > /dev/null";
        const char* args[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        if (held.read >= 0) process = SDL_CreateProcess(args, false);
        if (process != nullptr) pid = readPid(temp / "pid");
    }
};

TEST(SdlProcess, givesTheExitStatusAndKeepsItForLaterCalls) {
    const char* args[] = {"/bin/sh", "-c", "exit 3", nullptr};
    SDL_Process* process = SDL_CreateProcess(args, false);
    ASSERT_NE(process, nullptr) << SDL_GetError();
    EXPECT_EQ(endOf(process), 3);
    int again = 0;
    EXPECT_TRUE(SDL_WaitProcess(process, false, &again)) << "a reaped process keeps its answer";
    EXPECT_EQ(again, 3);
    EXPECT_TRUE(SDL_WaitProcess(process, true, nullptr)) << "a blocking wait on an ended process returns at once";
    SDL_DestroyProcess(process);
}

TEST(SdlProcess, neverWaitsForARunningChildAndGivesMinusTheSignalOnceKilled) {
    PipeReader child;
    ASSERT_NE(child.process, nullptr) << SDL_GetError();
    ASSERT_GT(child.pid, 0);
    int code = 12345;
    EXPECT_FALSE(SDL_WaitProcess(child.process, false, &code)) << "the child waits on the pipe the test holds open";
    EXPECT_EQ(code, 12345) << "a running process leaves the code alone";
    ASSERT_EQ(kill(child.pid, SIGKILL), 0);
    EXPECT_EQ(endOf(child.process), -SIGKILL);
    SDL_DestroyProcess(child.process);
}

TEST(SdlProcess, aProgramThatCantStartIsNamedInTheError) {
    const wrn::test::TempFolder temp;
    const std::string missing = (temp / "no-such-program").string();
    const char* args[] = {missing.c_str(), nullptr};
    EXPECT_EQ(SDL_CreateProcess(args, false), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "couldn't start " + missing + ": No such file or directory");

    // No search of PATH: a bare name is a path relative to the working folder.
    const wrn::test::WorkingFolder inTemp(temp.path());
    const char* bare[] = {"sh", "-c", "exit 0", nullptr};
    EXPECT_EQ(SDL_CreateProcess(bare, false), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "couldn't start sh: No such file or directory");
}

TEST(SdlProcess, refusesRedirectedStreamsAndEmptyArguments) {
    const char* args[] = {"/bin/sh", "-c", "exit 0", nullptr};
    EXPECT_EQ(SDL_CreateProcess(args, true), nullptr);
    EXPECT_STREQ(SDL_GetError(), "SDL_CreateProcess: this layer doesn't redirect a process's input and output");
    const char* none[] = {nullptr};
    EXPECT_EQ(SDL_CreateProcess(none, false), nullptr);
    EXPECT_EQ(SDL_CreateProcess(nullptr, false), nullptr);
    EXPECT_FALSE(SDL_WaitProcess(nullptr, false, nullptr));
}

TEST(SdlProcess, destroyingTheHandleLeavesTheChildRunning) {
    PipeReader child;
    ASSERT_NE(child.process, nullptr) << SDL_GetError();
    ASSERT_GT(child.pid, 0);
    SDL_DestroyProcess(child.process);
    EXPECT_EQ(kill(child.pid, 0), 0) << "the child is alive after its handle is gone";
    int status = 0;
    EXPECT_EQ(waitpid(child.pid, &status, WNOHANG), 0) << "and still running, not ended unreaped";
    // It ends by itself once the pipe closes: neither stopped nor reaped by the destroyed handle.
    child.held.closeWrite();
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
