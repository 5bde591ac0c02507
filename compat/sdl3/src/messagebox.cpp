#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

namespace wrn::sdl3 {

static_assert(SDL_MESSAGEBOX_ERROR == sdl2::kMessageBoxError && SDL_MESSAGEBOX_WARNING == sdl2::kMessageBoxWarning &&
              SDL_MESSAGEBOX_INFORMATION == sdl2::kMessageBoxInformation);

bool SDL_ShowSimpleMessageBox(SDL_MessageBoxFlags flags, const char* title, const char* message, SDL_Window* window) {
    return sdl2::showSimpleMessageBox(flags, title, message, window);
}

} // namespace wrn::sdl3
