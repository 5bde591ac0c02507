/*
 * Lets a thread change its own scheduling priority to one of four levels; the call takes no thread
 * argument, so each thread has to make it for itself.
 */
#pragma once

// Thread priorities.

#include "SDL3/SDL_stdinc.h"

namespace wrn::sdl3 {

enum SDL_ThreadPriority {
    SDL_THREAD_PRIORITY_LOW,
    SDL_THREAD_PRIORITY_NORMAL,
    SDL_THREAD_PRIORITY_HIGH,
    SDL_THREAD_PRIORITY_TIME_CRITICAL,
};

bool SDL_SetCurrentThreadPriority(SDL_ThreadPriority priority);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_THREAD_PRIORITY_HIGH;
using wrn::sdl3::SDL_THREAD_PRIORITY_LOW;
using wrn::sdl3::SDL_THREAD_PRIORITY_NORMAL;
using wrn::sdl3::SDL_THREAD_PRIORITY_TIME_CRITICAL;
using wrn::sdl3::SDL_ThreadPriority;

using wrn::sdl3::SDL_SetCurrentThreadPriority;
