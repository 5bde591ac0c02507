// Apart from the test files: SDL2's header and the SDL3 layer's share names, so no file may see both.

#include "sdl2_event_push.h"

#include <SDL2/SDL.h>

namespace wrn::test {

bool pushSdl2DisplayChange(std::uint32_t windowId, int displayIndex) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
    event.window.data1 = displayIndex;
    event.window.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&event) == 1;
}

} // namespace wrn::test
