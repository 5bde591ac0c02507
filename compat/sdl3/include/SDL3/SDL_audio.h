#pragma once

// SDL3's audio streams as the sound system uses them: one stream on the default playback device, fed from its
// callback. The stream's own format is the device's (no conversion).

#include "SDL3/SDL_stdinc.h"

using SDL_AudioFormat = Uint32;
#define SDL_AUDIO_S16LE 0x8010u

using SDL_AudioDeviceID = Uint32;
#define SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK ((SDL_AudioDeviceID)0xFFFFFFFFu)

namespace wrn::sdl3 {

struct SDL_AudioSpec {
    SDL_AudioFormat format;
    int channels;
    int freq;
};

struct SDL_AudioStream;

// Asked on the device's thread for the bytes the stream lacks (additional) of those the device wants (total).
using SDL_AudioStreamCallback = void (*)(void* userdata, SDL_AudioStream* stream, int additional_amount,
                                         int total_amount);

// Opens the device paused; null (with the error set) when the device or the requested format is refused.
SDL_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID devid, const SDL_AudioSpec* spec,
                                           SDL_AudioStreamCallback callback, void* userdata);
bool SDL_PutAudioStreamData(SDL_AudioStream* stream, const void* buf, int len);
bool SDL_ResumeAudioStreamDevice(SDL_AudioStream* stream);
// Closes the device (waiting for a running callback) and frees the queue.
void SDL_DestroyAudioStream(SDL_AudioStream* stream);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_AudioSpec;
using wrn::sdl3::SDL_AudioStream;
using wrn::sdl3::SDL_AudioStreamCallback;

using wrn::sdl3::SDL_DestroyAudioStream;
using wrn::sdl3::SDL_OpenAudioDeviceStream;
using wrn::sdl3::SDL_PutAudioStreamData;
using wrn::sdl3::SDL_ResumeAudioStreamDevice;
