#pragma once

#include "SDL3/SDL_stdinc.h"

using SDL_PropertiesID = Uint32;

namespace wrn::sdl3 {

// The layer's objects hand out read-only property groups; 0 is no group.
const char* SDL_GetStringProperty(SDL_PropertiesID props, const char* name, const char* default_value);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_GetStringProperty;
