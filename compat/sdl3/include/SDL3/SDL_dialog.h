#pragma once

// The platform's folder dialog.

#include "SDL3/SDL_video.h"

namespace wrn::sdl3 {

// Called once, on a thread of the dialog's own: with the chosen folders (UTF-8, ended by a null entry), with a list
// whose first entry is null when the player cancelled, or with a null list and SDL's error set when the dialog
// failed. `filter` is always -1: folders have no filters.
using SDL_DialogFileCallback = void (*)(void* userdata, const char* const* filelist, int filter);

// Returns at once; the answer comes through the callback. This layer runs zenity (found on PATH) with the window's
// title, starting in `default_location` when one is given, and picks one folder only: `allow_many` is refused.
void SDL_ShowOpenFolderDialog(SDL_DialogFileCallback callback, void* userdata, SDL_Window* window,
                              const char* default_location, bool allow_many);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_DialogFileCallback;

using wrn::sdl3::SDL_ShowOpenFolderDialog;
