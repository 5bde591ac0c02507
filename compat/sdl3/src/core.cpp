// Start and stop, errors, hints, memory, the clock and the machine's facts.

#include "SDL3/SDL.h"
#include "event_queue.h"
#include "sdl2_bridge.h"

namespace wrn::sdl3 {

namespace {

// The counter reading at the first SDL_Init (or the first reading of the clock): SDL3's clock counts from there.
// Read once under the language's own guard, as the clock may be read from any thread.
std::uint64_t clockStart() {
    static const std::uint64_t start = sdl2::counter();
    return start;
}

} // namespace

void* SDL_malloc(std::size_t size) { return sdl2::allocate(size); }
void SDL_free(void* memory) { sdl2::release(memory); }

bool SDL_Init(SDL_InitFlags flags) {
    clockStart();
    return sdl2::init(flags);
}

void SDL_Quit() {
    dropHeldEvent();
    sdl2::quit();
}

// SDL2 counts each subsystem's starts, as SDL3 does, so a start here pairs with one quit.
bool SDL_InitSubSystem(SDL_InitFlags flags) {
    clockStart();
    return sdl2::init(flags);
}

void SDL_QuitSubSystem(SDL_InitFlags flags) { sdl2::quitSubsystems(flags); }

SDL_InitFlags SDL_WasInit(SDL_InitFlags flags) { return sdl2::startedSubsystems(flags); }

const char* SDL_GetError() { return sdl2::error(); }

bool SDL_SetError(const char* text) {
    sdl2::setError(text);
    return false;
}

bool SDL_SetHint(const char* name, const char* value) { return sdl2::setHint(name, value); }
const char* SDL_GetHint(const char* name) { return sdl2::hint(name); }

Uint64 SDL_GetTicksNS() {
    const std::uint64_t start = clockStart();
    const std::uint64_t elapsed = sdl2::counter() - start;
    const std::uint64_t frequency = sdl2::counterFrequency();
    // Whole seconds and the remainder apart, so the product can't overflow.
    return elapsed / frequency * SDL_NS_PER_SECOND + elapsed % frequency * SDL_NS_PER_SECOND / frequency;
}

void SDL_Delay(Uint32 milliseconds) { sdl2::delay(milliseconds); }

const char* SDL_GetPlatform() { return sdl2::platform(); }
int SDL_GetNumLogicalCPUCores() { return sdl2::cpuCount(); }
int SDL_GetSystemRAM() { return sdl2::systemRamMb(); }

} // namespace wrn::sdl3
