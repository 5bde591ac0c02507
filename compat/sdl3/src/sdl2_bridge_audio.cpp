// The bridge to libSDL2's audio devices and thread priorities. This file sees SDL2's names only.

#include "sdl2_bridge.h"

#include <SDL2/SDL.h>

namespace wrn::sdl2 {

static_assert(AUDIO_S16LSB == 0x8010, "SDL2's signed 16-bit little-endian format is SDL3's");
static_assert(SDL_THREAD_PRIORITY_LOW == 0 && SDL_THREAD_PRIORITY_TIME_CRITICAL == 3,
              "SDL2's thread priorities are SDL3's");

std::uint32_t openPlayback(int rate, int channels, AudioFill fill, void* context) {
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    wanted.callback = fill;
    wanted.userdata = context;
    SDL_AudioSpec got{};
    // No allowed changes: SDL2 converts to whatever the hardware takes.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
}

void pausePlayback(std::uint32_t device, bool paused) { SDL_PauseAudioDevice(device, paused ? 1 : 0); }
void closePlayback(std::uint32_t device) { SDL_CloseAudioDevice(device); }

bool setThreadPriority(int priority) { return SDL_SetThreadPriority(static_cast<SDL_ThreadPriority>(priority)) == 0; }

} // namespace wrn::sdl2
