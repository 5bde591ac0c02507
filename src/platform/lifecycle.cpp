/*
 * Wraps SDL's start, stop, error text, clock and delay.
 */
#include "platform/lifecycle.h"

#include <SDL3/SDL.h>

namespace wrn::platform {

bool init() {
    // Set before SDL_Init so that the video subsystem starts with it.
    SDL_SetHint(SDL_HINT_MOUSE_DPI_SCALE_CURSORS, "1");
    return SDL_Init(SDL_INIT_VIDEO);
}

void quit() { SDL_Quit(); }

std::string lastError() { return SDL_GetError(); }

std::uint64_t ticksNs() { return SDL_GetTicksNS(); }

void delayMs(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

} // namespace wrn::platform
