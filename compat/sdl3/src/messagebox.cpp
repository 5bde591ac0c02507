/*
 * Shows message boxes through the SDL2 bridge, translating SDL3's button and colour structures
 * into the bridge's own.
 */
#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

#include <vector>

namespace wrn::sdl3 {

// The flags are passed on unconverted, so the build must stop if the numbers ever differ.
static_assert(SDL_MESSAGEBOX_ERROR == sdl2::kMessageBoxError && SDL_MESSAGEBOX_WARNING == sdl2::kMessageBoxWarning &&
              SDL_MESSAGEBOX_INFORMATION == sdl2::kMessageBoxInformation);

static_assert(SDL_MESSAGEBOX_COLOR_COUNT == 5 && sizeof(SDL_MessageBoxColor) == 3);

bool SDL_ShowMessageBox(const SDL_MessageBoxData* messageboxdata, int* buttonid) {
    // A null button list is accepted only with a count of zero, as the loop below reads every
    // entry.
    if (!messageboxdata || messageboxdata->numbuttons < 0 ||
        (messageboxdata->numbuttons > 0 && !messageboxdata->buttons))
        return false;
    std::vector<sdl2::MessageBoxButton> buttons;
    for (int i = 0; i < messageboxdata->numbuttons; ++i) {
        const SDL_MessageBoxButtonData& button = messageboxdata->buttons[i];
        buttons.push_back({button.flags, button.buttonID, button.text});
    }
    sdl2::MessageBoxColours colours{};
    if (const SDL_MessageBoxColorScheme* scheme = messageboxdata->colorScheme)
        for (int i = 0; i < SDL_MESSAGEBOX_COLOR_COUNT; ++i)
            colours.rgb[i][0] = scheme->colors[i].r, colours.rgb[i][1] = scheme->colors[i].g,
            colours.rgb[i][2] = scheme->colors[i].b;
    // Stays -1 unless the bridge writes a button's id, and is handed to the caller even when the
    // box wasn't shown.
    int pressed = -1;
    // Without a colour scheme the bridge gets a null pointer, not the zeroed colours, which would
    // mean black throughout.
    const bool shown = sdl2::showMessageBox(messageboxdata->flags, messageboxdata->window, messageboxdata->title,
                                            messageboxdata->message, messageboxdata->numbuttons, buttons.data(),
                                            messageboxdata->colorScheme ? &colours : nullptr, &pressed);
    if (buttonid) *buttonid = pressed;
    return shown;
}

bool SDL_ShowSimpleMessageBox(SDL_MessageBoxFlags flags, const char* title, const char* message, SDL_Window* window) {
    return sdl2::showSimpleMessageBox(flags, title, message, window);
}

} // namespace wrn::sdl3
