#pragma once

struct SDL_Window;

namespace wrn::sdl3 {

// Drops the window from those that want text input; SDL2's text input stops once none is left.
void forgetTextInput(SDL_Window* window);

} // namespace wrn::sdl3
