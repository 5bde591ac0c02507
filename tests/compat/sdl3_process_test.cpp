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

// A shell that writes its pid to `pidFile` and then becomes a reader of the pipe, ending once the test closes it.
SDL_Process* startPipeReader(const HeldPipe& held, const std::filesystem::path& pidFile) {
    const std::string script =
        "echo $$ > '" + pidFile.string() + "'; exec cat /dev/fd/" + std::to_string(held.read) + " > /dev/null";
    const char* args[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    return SDL_CreateProcess(args, false);
}

pid_t readPid(const std::filesystem::path& pidFile) {
    pid_t pid = -1;
    wrn::test::waitUntil([&] {
        std::ifstream in(pidFile);
        return static_cast<bool>(in >> pid);
    });
    return pid;
}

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
    const wrn::test::TempFolder temp;
    HeldPipe held;
    ASSERT_GE(held.read, 0);
    SDL_Process* process = startPipeReader(held, temp / "pid");
    ASSERT_NE(process, nullptr) << SDL_GetError();
    const pid_t pid = readPid(temp / "pid");
    ASSERT_GT(pid, 0);

    int code = 12345;
    EXPECT_FALSE(SDL_WaitProcess(process, false, &code)) << "the child waits on the pipe the test holds open";
    EXPECT_EQ(code, 12345) << "a running process leaves the code alone";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    EXPECT_EQ(endOf(process), -SIGKILL);
    SDL_DestroyProcess(process);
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
    const wrn::test::TempFolder temp;
    HeldPipe held;
    ASSERT_GE(held.read, 0);
    SDL_Process* process = startPipeReader(held, temp / "pid");
    ASSERT_NE(process, nullptr) << SDL_GetError();
    const pid_t pid = readPid(temp / "pid");
    ASSERT_GT(pid, 0);

    SDL_DestroyProcess(process);
    EXPECT_EQ(kill(pid, 0), 0) << "the child is alive after its handle is gone";
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "and still running, not ended unreaped";
    // It ends by itself once the pipe closes: neither stopped nor reaped by the destroyed handle.
    held.closeWrite();
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
