#pragma once

namespace wrn::sdl3 {

// Forgets the event that a look without taking held back, so that none outlives SDL_Quit.
void dropHeldEvent();

} // namespace wrn::sdl3
