// Audio streams over one SDL2 playback device each: SDL2's callback asks ours for what the queue lacks, then
// takes that much of the queue, silence for any shortfall.

#include "SDL3/SDL_audio.h"
#include "SDL3/SDL_thread.h"
#include "sdl2_bridge.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace wrn::sdl3 {

// Samples enter at the back of the queue through SDL_PutAudioStreamData, called from the stream's
// own callback or elsewhere, and leave at the front through fill, which the device calls with the
// stream as its context. The callback is optional; without one the stream plays just what was put.
// Since the device holds a plain pointer to the stream, it is opened after the stream's fields are
// set and closed before the stream is deleted.
struct SDL_AudioStream {
    std::uint32_t device = 0;
    SDL_AudioStreamCallback callback = nullptr;
    void* userdata = nullptr;
    std::mutex mutex; // guards the queue; never held while the callback runs
    std::deque<std::uint8_t> queue;
};

namespace {

std::size_t queued(SDL_AudioStream& stream) {
    std::lock_guard lock(stream.mutex);
    return stream.queue.size();
}

void fill(void* context, std::uint8_t* bytes, int length) {
    auto& stream = *static_cast<SDL_AudioStream*>(context);
    const auto wanted = static_cast<std::size_t>(std::max(length, 0));
    const std::size_t have = queued(stream);
    // With 4096 bytes wanted and 1000 queued, the callback is asked for 3096 and told the full
    // 4096 as well. The lock taken in queued is released by now: the callback may call
    // SDL_PutAudioStreamData, which locks the same non-recursive mutex.
    if (stream.callback != nullptr && have < wanted)
        stream.callback(stream.userdata, &stream, static_cast<int>(wanted - have), length);
    std::lock_guard lock(stream.mutex);
    // Counted again under the lock, because the callback may have put more or less than it was
    // asked for. A surplus stays queued for the next call.
    const std::size_t taken = std::min(wanted, stream.queue.size());
    std::copy_n(stream.queue.begin(), taken, bytes);
    stream.queue.erase(stream.queue.begin(), stream.queue.begin() + static_cast<std::ptrdiff_t>(taken));
    std::memset(bytes + taken, 0, wanted - taken);
}

} // namespace

SDL_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID devid, const SDL_AudioSpec* spec,
                                           SDL_AudioStreamCallback callback, void* userdata) {
    if (devid != SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK) {
        SDL_SetError("only the default playback device can be opened");
        return nullptr;
    }
    if (spec == nullptr || spec->format != SDL_AUDIO_S16LE || spec->channels < 1 || spec->channels > 8 ||
        spec->freq <= 0) {
        SDL_SetError("only signed 16-bit little-endian streams of 1 to 8 channels can be opened");
        return nullptr;
    }
    auto* stream = new (std::nothrow) SDL_AudioStream;
    if (stream == nullptr) {
        SDL_SetError("out of memory");
        return nullptr;
    }
    // Set before the device exists, because fill reads them from the moment it can be called.
    stream->callback = callback;
    stream->userdata = userdata;
    stream->device = sdl2::openPlayback(spec->freq, spec->channels, fill, stream);
    if (stream->device == 0) {
        delete stream;
        return nullptr;
    }
    return stream;
}

bool SDL_PutAudioStreamData(SDL_AudioStream* stream, const void* buf, int len) {
    // A null buffer passes only with a length of 0, which adds nothing.
    if (stream == nullptr || len < 0 || (buf == nullptr && len > 0)) return SDL_SetError("invalid audio stream data");
    const auto* bytes = static_cast<const std::uint8_t*>(buf);
    std::lock_guard lock(stream->mutex);
    stream->queue.insert(stream->queue.end(), bytes, bytes + len);
    return true;
}

bool SDL_ResumeAudioStreamDevice(SDL_AudioStream* stream) {
    if (stream == nullptr) return SDL_SetError("invalid audio stream");
    sdl2::pausePlayback(stream->device, false);
    return true;
}

void SDL_DestroyAudioStream(SDL_AudioStream* stream) {
    if (stream == nullptr) return;
    sdl2::closePlayback(stream->device);
    delete stream;
}

bool SDL_SetCurrentThreadPriority(SDL_ThreadPriority priority) { return sdl2::setThreadPriority(priority); }

} // namespace wrn::sdl3
