// Start and stop, errors, hints, memory, the clock and the machine's facts.

#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

namespace wrn::sdl3 {

namespace {

// The counter reading at the first SDL_Init: SDL3's clock counts from there.
std::uint64_t gClockStart = 0;
bool gClockStarted = false;

void startClock() {
    if (!gClockStarted) {
        gClockStart = sdl2::counter();
        gClockStarted = true;
    }
}

} // namespace

void* SDL_malloc(std::size_t size) { return sdl2::allocate(size); }
void SDL_free(void* memory) { sdl2::release(memory); }

bool SDL_Init(SDL_InitFlags flags) {
    startClock();
    return sdl2::init(flags);
}

void SDL_Quit() { sdl2::quit(); }

const char* SDL_GetError() { return sdl2::error(); }

bool SDL_SetError(const char* text) {
    sdl2::setError(text);
    return false;
}

bool SDL_SetHint(const char* name, const char* value) { return sdl2::setHint(name, value); }
const char* SDL_GetHint(const char* name) { return sdl2::hint(name); }

Uint64 SDL_GetTicksNS() {
    startClock();
    const std::uint64_t elapsed = sdl2::counter() - gClockStart;
    const std::uint64_t frequency = sdl2::counterFrequency();
    // Whole seconds and the remainder apart, so the product can't overflow.
    return elapsed / frequency * SDL_NS_PER_SECOND + elapsed % frequency * SDL_NS_PER_SECOND / frequency;
}

void SDL_Delay(Uint32 milliseconds) { sdl2::delay(milliseconds); }

const char* SDL_GetPlatform() { return sdl2::platform(); }
int SDL_GetNumLogicalCPUCores() { return sdl2::cpuCount(); }
int SDL_GetSystemRAM() { return sdl2::systemRamMb(); }

} // namespace wrn::sdl3
