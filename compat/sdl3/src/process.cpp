// Child processes over posix_spawn and waitpid.

#include "SDL3/SDL.h"

#include <cerrno>
#include <csignal>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>

extern char** environ;

namespace wrn::sdl3 {

struct SDL_Process {
    pid_t pid = -1;
    bool ended = false; // reaped: the pid may already name another process
    int exitCode = 0;
};

namespace {

// The child starts with no blocked signals and SIGPIPE at its default, whatever the caller's thread has set.
bool prepareAttributes(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    return posix_spawnattr_init(&attributes) == 0 &&
           posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
           posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes, &defaults) == 0;
}

// SDL3's rule: the exit status, or minus the signal number when a signal ended the process.
int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
}

} // namespace

SDL_Process* SDL_CreateProcess(const char* const* args, bool pipe_stdio) {
    if (args == nullptr || args[0] == nullptr) {
        SDL_SetError("SDL_CreateProcess: no program was given");
        return nullptr;
    }
    if (pipe_stdio) {
        SDL_SetError("SDL_CreateProcess: this layer doesn't redirect a process's input and output");
        return nullptr;
    }
    auto* process = new (std::nothrow) SDL_Process;
    if (process == nullptr) {
        SDL_SetError("SDL_CreateProcess: out of memory");
        return nullptr;
    }
    posix_spawnattr_t attributes;
    int error = prepareAttributes(attributes) ? 0 : EINVAL;
    if (error == 0) {
        // posix_spawn never writes the argument strings; its signature predates const.
        error = posix_spawn(&process->pid, args[0], nullptr, &attributes, const_cast<char* const*>(args), environ);
    }
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        delete process;
        const std::string text =
            "couldn't start " + std::string(args[0]) + ": " + std::generic_category().message(error);
        SDL_SetError(text.c_str());
        return nullptr;
    }
    return process;
}

bool SDL_WaitProcess(SDL_Process* process, bool block, int* exitcode) {
    if (process == nullptr) {
        SDL_SetError("SDL_WaitProcess: no process was given");
        return false;
    }
    if (!process->ended) {
        int status = 0;
        pid_t answer = -1;
        do {
            answer = waitpid(process->pid, &status, block ? 0 : WNOHANG);
        } while (answer == -1 && errno == EINTR);
        if (answer == 0) return false;
        if (answer == -1) {
            const std::string text = "SDL_WaitProcess: " + std::generic_category().message(errno);
            SDL_SetError(text.c_str());
            return false;
        }
        process->ended = true;
        process->exitCode = exitCodeOf(status);
    }
    if (exitcode != nullptr) *exitcode = process->exitCode;
    return true;
}

void SDL_DestroyProcess(SDL_Process* process) { delete process; }

} // namespace wrn::sdl3
