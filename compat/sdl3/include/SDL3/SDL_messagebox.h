#pragma once

#include "SDL3/SDL_video.h"

using SDL_MessageBoxFlags = Uint32;
#define SDL_MESSAGEBOX_ERROR 0x00000010u
#define SDL_MESSAGEBOX_WARNING 0x00000020u
#define SDL_MESSAGEBOX_INFORMATION 0x00000040u

using SDL_MessageBoxButtonFlags = Uint32;
#define SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT 0x00000001u
#define SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT 0x00000002u

struct SDL_MessageBoxButtonData {
    SDL_MessageBoxButtonFlags flags;
    int buttonID;
    const char* text;
};

struct SDL_MessageBoxColor {
    Uint8 r, g, b;
};

enum SDL_MessageBoxColorType {
    SDL_MESSAGEBOX_COLOR_BACKGROUND,
    SDL_MESSAGEBOX_COLOR_TEXT,
    SDL_MESSAGEBOX_COLOR_BUTTON_BORDER,
    SDL_MESSAGEBOX_COLOR_BUTTON_BACKGROUND,
    SDL_MESSAGEBOX_COLOR_BUTTON_SELECTED,
    SDL_MESSAGEBOX_COLOR_COUNT
};

struct SDL_MessageBoxColorScheme {
    SDL_MessageBoxColor colors[SDL_MESSAGEBOX_COLOR_COUNT];
};

struct SDL_MessageBoxData {
    SDL_MessageBoxFlags flags;
    SDL_Window* window;
    const char* title;
    const char* message;
    int numbuttons;
    const SDL_MessageBoxButtonData* buttons;
    const SDL_MessageBoxColorScheme* colorScheme; // null: the platform's colours
};

namespace wrn::sdl3 {

// Blocks until the box is closed.
bool SDL_ShowSimpleMessageBox(SDL_MessageBoxFlags flags, const char* title, const char* message, SDL_Window* window);
// Blocks until the box is closed; `buttonid` gets the pressed button's id, or -1 when it was closed without one.
bool SDL_ShowMessageBox(const SDL_MessageBoxData* messageboxdata, int* buttonid);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_ShowMessageBox;
using wrn::sdl3::SDL_ShowSimpleMessageBox;
