#pragma once

// Child processes: started from an argument list, asked whether they ended, their handle released.

#include "SDL3/SDL_stdinc.h"

namespace wrn::sdl3 {

struct SDL_Process;

// Starts args[0] exactly as given (no shell, no search of PATH) with the arguments up to the null entry; the child
// shares this process's standard streams and environment. Null with SDL's error set when it can't be started, or
// when `pipe_stdio` asks for redirected streams, which this layer doesn't offer.
SDL_Process* SDL_CreateProcess(const char* const* args, bool pipe_stdio);
// True once the process has ended, with its exit status in `exitcode` (minus the signal number when a signal ended
// it); false while it runs. Without `block` it never waits. An ended process keeps its answer for later calls.
bool SDL_WaitProcess(SDL_Process* process, bool block, int* exitcode);
// Frees the handle only: a running process is neither stopped nor waited for.
void SDL_DestroyProcess(SDL_Process* process);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_Process;

using wrn::sdl3::SDL_CreateProcess;
using wrn::sdl3::SDL_DestroyProcess;
using wrn::sdl3::SDL_WaitProcess;
