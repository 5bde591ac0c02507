/*
 * Lets the layer's own code make, fill and drop the property groups programs read.
 */
#pragma once

#include "SDL3/SDL_properties.h"

#include <string>

namespace wrn::sdl3 {

SDL_PropertiesID createProperties();
void setStringProperty(SDL_PropertiesID props, const char* name, const std::string& value);
void destroyProperties(SDL_PropertiesID props);

} // namespace wrn::sdl3
