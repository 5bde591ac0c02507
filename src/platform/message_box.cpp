/*
 * Shows SDL's simple message box, with the program's message kind turned into SDL's flag.
 */
#include "platform/message_box.h"

#include "platform/window.h"

#include <SDL3/SDL.h>

namespace wrn::platform {

std::uint32_t messageBoxFlags(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageKind::Warning:
        return SDL_MESSAGEBOX_WARNING;
    // Information has no case of its own and lands here with any unlisted value.
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

void showMessageBox(MessageKind kind, const std::string& title, const std::string& text, const Window* parent) {
    SDL_ShowSimpleMessageBox(messageBoxFlags(kind), title.c_str(), text.c_str(), parent ? sdlWindow(*parent) : nullptr);
}

} // namespace wrn::platform
