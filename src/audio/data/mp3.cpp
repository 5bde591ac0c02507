/*
 * Decodes an MP3 held in memory to 16-bit PCM through libmpg123, which pulls its input from a
 * Source by way of the read and seek callbacks. openStream limits the output formats and attaches
 * the Source; decodeMp3 then scans, checks the size, allocates once and reads until the buffer is
 * full or the stream ends. Failures are thrown, and the owning Handle frees the decoder on those
 * paths too.
 */
#include "audio/data/pcm.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace wrn::audio {
namespace {

// 256 MiB of 16-bit samples over all channels.
constexpr std::size_t kMaxMp3Samples = 134217728;

[[noreturn]] void notDecodable() { throw std::runtime_error("MP3: not a decodable stream"); }

struct HandleRelease {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleRelease>;

// The stream's bytes as the library's reader sees them.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

ssize_t readSource(void* handle, void* buffer, std::size_t count) {
    Source& source = *static_cast<Source*>(handle);
    // The position stays within the span, so the subtraction can't wrap; a return of 0 tells the
    // library that the stream has ended.
    std::size_t taken = std::min(count, source.bytes.size() - source.at);
    if (taken > 0) std::memcpy(buffer, source.bytes.data() + source.at, taken);
    source.at += taken;
    return static_cast<ssize_t>(taken);
}

off_t seekSource(void* handle, off_t offset, int whence) {
    Source& source = *static_cast<Source*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(source.at);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(source.bytes.size());
    else if (whence != SEEK_SET)
        return -1;
    // Comparing the offset with the room on both sides avoids overflow in base + offset. At
    // position 100 of 1000, offsets from -100 to 900 pass; a refused seek leaves the position
    // alone.
    if (offset < -base || offset > static_cast<off_t>(source.bytes.size()) - base) return -1;
    source.at = static_cast<std::size_t>(base + offset);
    return static_cast<off_t>(source.at);
}

// A handle that gives signed 16-bit samples at the stream's own rate and channels, over `source`.
Handle openStream(Source& source) {
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle) notDecodable();
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing the formats and allowing one encoding guarantees 16-bit output, which the sample
    // buffer relies on.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t n = 0; n < rateCount; ++n)
        mpg123_format(handle.get(), rates[n], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks must be in place before the handle is opened, since opening already reads
    // through them.
    if (mpg123_replace_reader_handle(handle.get(), readSource, seekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), &source) != MPG123_OK)
        notDecodable();
    return handle;
}

} // namespace

Pcm decodeMp3(std::span<const std::uint8_t> bytes) {
    // The decoder keeps a pointer to this object, so it is declared before the handle and
    // destroyed after it.
    Source source{bytes};
    Handle handle = openStream(source);
    // The scan counts the frames really there; a Xing header's count, taken on trust, could claim any length.
    if (mpg123_scan(handle.get()) != MPG123_OK) notDecodable();
    off_t frames = mpg123_length(handle.get());
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) notDecodable();
    if (frames <= 0) notDecodable();
    // The channel test comes first to protect the division. For stereo the limit is 134217728 / 2
    // = 67108864 frames.
    if (channels <= 0 || rate <= 0 || static_cast<std::uint64_t>(frames) > kMaxMp3Samples / channels)
        throw std::runtime_error("MP3: unusable stream");

    Pcm pcm;
    pcm.rate = static_cast<std::uint32_t>(rate);
    pcm.channels = static_cast<std::uint16_t>(channels);
    pcm.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::size_t filled = 0; // bytes
    const std::size_t capacity = pcm.samples.size() * sizeof(std::int16_t);
    while (filled < capacity) {
        std::size_t got = 0;
        int result = mpg123_read(handle.get(), reinterpret_cast<unsigned char*>(pcm.samples.data()) + filled,
                                 capacity - filled, &got);
        // Bytes are counted before the result is judged, because the call that reports the end may
        // also deliver data.
        filled += got;
        if (result != MPG123_OK || got == 0) break;
    }
    // Drops a partial frame at the end: 7 stereo samples become 7 / 2 * 2 = 6.
    pcm.samples.resize(filled / sizeof(std::int16_t) / pcm.channels * pcm.channels);
    if (pcm.samples.empty()) notDecodable();
    return pcm;
}

} // namespace wrn::audio
