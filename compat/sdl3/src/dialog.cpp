// The folder dialog through zenity, run on a thread of its own.

#include "SDL3/SDL.h"
#include "dialog_layer_test.h"
#include "sdl2_bridge.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

// Finds zenity on PATH, runs it as a child process and turns its output and exit status into one
// call of the caller's callback. SDL_ShowOpenFolderDialog builds the arguments on the calling
// thread and hands them to a detached thread, where pickFolder goes through zenityOnPath,
// runZenity and answer. The callback runs on the caller's own thread only when that thread
// couldn't be started. A chosen folder arrives as a list of one path, a cancelled dialog as an
// empty list, and a failure as a null list with the error text set beforehand.
extern char** environ;

namespace wrn::sdl3 {

namespace {

// A folder's path is far shorter; more is no answer of zenity's.
constexpr std::size_t kMaxAnswerBytes = 1 << 20;
constexpr int kCancelled = 1; // zenity's exit status when the player closes or cancels the dialog

// Takes the first regular file named zenity that this process may execute, in PATH's order. Empty
// entries are skipped, not read as the current folder.
std::optional<std::string> zenityOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view folders = path;
    while (!folders.empty()) {
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::string_view folder = folders.substr(0, end);
        // Drops the folder and its colon. The last entry has no colon, so the bound stops at the
        // end: "/a:/b" loses 3 characters, then the 2 that are left.
        folders.remove_prefix(std::min(end + 1, folders.size()));
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/zenity";
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A non-empty failure means the run itself broke down; answer then looks at neither the output nor
// the status.
struct Run {
    std::string output;
    int status = -1; // the exit status, -1 when zenity didn't exit by itself
    std::string failure;
};

// Reads the child's standard output to its end; more than the bound is read and dropped, so zenity never blocks.
void readAll(int fd, Run& run) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            run.failure = "couldn't read zenity's answer";
            return;
        }
        // The size is checked before appending, so the output can pass the bound by up to one
        // buffer. That excess lets readZenityAnswer refuse an overlong answer instead of taking a
        // cut-off path for a folder.
        if (run.output.size() <= kMaxAnswerBytes) run.output.append(buffer, static_cast<std::size_t>(got));
    }
}

Run runZenity(const std::string& program, const std::vector<std::string>& arguments) {
    Run run;
    int ends[2];
    // Close-on-exec keeps both ends out of the started program; the copy that dup2 puts on its
    // standard output doesn't carry the flag and stays open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        run.failure = "couldn't make a pipe";
        return run;
    }
    // These pointers borrow the strings' own memory, so the arguments must stay unchanged until
    // the spawn returns.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading starts: while it is open, read
    // never reports the end of the output and readAll would wait forever.
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        run.failure = "couldn't start " + program;
        return run;
    }
    readAll(ends[0], run);
    close(ends[0]);
    int status = 0;
    // Collects the child even after a failed read, so that it doesn't linger as a zombie; a signal
    // only restarts the wait.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.failure = "lost zenity";
            return run;
        }
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// The list and the path in it live only until the callback returns, so a callback that needs the
// path later has to copy it.
void answer(SDL_DialogFileCallback callback, void* userdata, const Run& run) {
    const ZenityAnswer read = run.failure.empty() ? readZenityAnswer(run.output, run.status)
                                                  : ZenityAnswer{ZenityAnswer::Kind::failed, run.failure};
    if (read.kind == ZenityAnswer::Kind::folder) {
        const char* list[] = {read.text.c_str(), nullptr};
        callback(userdata, list, -1);
    } else if (read.kind == ZenityAnswer::Kind::cancelled) {
        const char* list[] = {nullptr};
        callback(userdata, list, -1);
    } else {
        SDL_SetError(("SDL_ShowOpenFolderDialog: " + read.text).c_str());
        callback(userdata, nullptr, -1);
    }
}

void pickFolder(SDL_DialogFileCallback callback, void* userdata, bool allowMany,
                const std::vector<std::string>& arguments) {
    if (allowMany) {
        SDL_SetError("SDL_ShowOpenFolderDialog: this layer picks one folder only");
        callback(userdata, nullptr, -1);
        return;
    }
    const std::optional<std::string> zenity = zenityOnPath();
    if (!zenity) {
        SDL_SetError("SDL_ShowOpenFolderDialog: zenity isn't installed (it isn't on PATH)");
        callback(userdata, nullptr, -1);
        return;
    }
    answer(callback, userdata, runZenity(*zenity, arguments));
}

} // namespace

ZenityAnswer readZenityAnswer(std::string_view output, int status) {
    if (status == kCancelled) return {ZenityAnswer::Kind::cancelled, ""};
    if (status != 0) return {ZenityAnswer::Kind::failed, "zenity ended with status " + std::to_string(status)};
    // Only one newline comes off: "/srv/a\n" gives "/srv/a", while "/srv/a\n\n" still holds one
    // and is refused below.
    if (output.ends_with('\n')) output.remove_suffix(1);
    // One folder, one line: a path holds no NUL, and a second line would be a second answer.
    if (output.empty() || output.size() > kMaxAnswerBytes || output.find('\0') != std::string_view::npos ||
        output.find('\n') != std::string_view::npos) {
        return {ZenityAnswer::Kind::failed, "zenity gave no single folder"};
    }
    return {ZenityAnswer::Kind::folder, std::string(output)};
}

void SDL_ShowOpenFolderDialog(SDL_DialogFileCallback callback, void* userdata, SDL_Window* window,
                              const char* default_location, bool allow_many) {
    if (callback == nullptr) return;
    std::vector<std::string> arguments = {"zenity", "--file-selection", "--directory"};
    // The title is copied here, so the dialog's thread never touches the window.
    if (window != nullptr) arguments.push_back(std::string("--title=") + SDL_GetWindowTitle(window));
    if (default_location != nullptr) arguments.push_back(std::string("--filename=") + default_location + "/");
    // Everything is captured by value, as this function returns while the dialog is still open.
    // What userdata points to must last until the callback has run.
    const auto pick = [=, arguments = std::move(arguments)] {
        pickFolder(callback, userdata, allow_many, arguments);
        // The error text SDL2 made for this thread, which it frees only for threads of its own.
        sdl2::releaseThreadData();
    };
    try {
        std::thread(pick).detach();
    } catch (const std::system_error&) {
        SDL_SetError("SDL_ShowOpenFolderDialog: couldn't start the dialog's thread");
        callback(userdata, nullptr, -1);
    }
}

} // namespace wrn::sdl3
