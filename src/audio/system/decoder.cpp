// The decoder thread and the owning thread's cache of decoded samples.

#include "audio/system/system_impl.h"
#include "diag/log.h"

#include <SDL3/SDL_thread.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wrn::audio {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin(),
                                                     [](char c, auto b) { return static_cast<std::uint8_t>(c) == b; });
}

// MP3 data is known by an ID3 tag or by a frame sync: 0xFF, then a byte whose top three bits are
// set. FF FB passes, while FF D8 does not.
bool isMp3(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] >= 0xE0);
}

// Each decoder's failure warns once on its own: the site key names the decoder.
template <typename Decode>
std::shared_ptr<const Pcm> decodeWith(Decode decode, std::span<const std::uint8_t> bytes, std::string_view site) {
    try {
        return std::make_shared<const Pcm>(decode(bytes));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE_AT(site, std::string("sound sample: ") + error.what());
    }
    return nullptr;
}

} // namespace

// Null covers each kind of failure: empty bytes, an unknown format, or a decoder that threw. Empty
// bytes give no warning here.
std::shared_ptr<const Pcm> decodeSample(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, "XA")) return decodeWith(decodeXa, bytes, "xa");
    if (startsWith(bytes, "SPX1")) return decodeWith(decodeSpx, bytes, "spx");
    if (isMp3(bytes)) return decodeWith(decodeMp3, bytes, "mp3");
    if (!bytes.empty()) WRN_WARN_ONCE("sound sample format not supported yet");
    return nullptr;
}

void System::Impl::startDecoder() {
    decoder = std::thread([this] { decodeLoop(); });
}

void System::Impl::decodeLoop() {
    SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW);
    for (;;) {
        SampleKey key = 0;
        {
            std::unique_lock lock(decoderMutex);
            decoderWake.wait(lock, [this] { return stopDecoder || !queue.empty(); });
            // Stop is tested before the queue, so keys still waiting at shutdown are dropped, and
            // the join waits for one sample at most.
            if (stopDecoder) return;
            key = queue.front();
            queue.pop_front();
        }
        const std::vector<std::uint8_t> bytes = bank.readSample(key);
        std::shared_ptr<const Pcm> pcm = decodeSample(bytes);
        std::lock_guard lock(decoderMutex);
        // A null result is handed back too, because takeDecoded has to clear the key from asked
        // and note the failure.
        results.emplace_back(key, std::move(pcm));
    }
}

// A key stays in asked from here until takeDecoded collects its result, so it is never queued
// twice at once. Only queue and results need the lock.
void System::Impl::askDecode(SampleKey key) {
    if (cache.contains(key) || failed.contains(key)) return;
    if (!asked.insert(key).second) return;
    {
        std::lock_guard lock(decoderMutex);
        if (queue.size() >= kMaxQueuedSamples) {
            // With the queue full the key is forgotten again, so a later call can ask for it anew.
            asked.erase(key);
            return;
        }
        queue.push_back(key);
    }
    decoderWake.notify_one();
}

void System::Impl::takeDecoded() {
    std::vector<std::pair<SampleKey, std::shared_ptr<const Pcm>>> taken;
    {
        std::lock_guard lock(decoderMutex);
        taken.swap(results);
    }
    // Trimming comes before the new samples go in. No voice holds them yet, so a trim afterwards
    // could drop them before they were ever played.
    trimCache();
    for (auto& [key, pcm] : taken) {
        asked.erase(key);
        if (pcm && !pcm->samples.empty() && pcm->channels != 0) {
            if (const auto old = cache.find(key); old != cache.end()) cachedBytes -= 2 * old->second->samples.size();
            cachedBytes += 2 * pcm->samples.size();
            cache[key] = std::move(pcm);
        } else {
            failed.insert(key);
            diag::write(diag::Level::info, "audio: a sample could not be decoded");
        }
    }
}

bool System::Impl::playsNext(SampleKey key) const {
    return std::find(nextSongs.begin(), nextSongs.end(), key) != nextSongs.end();
}

// A use count above one means a voice still holds the sample. Held and upcoming samples stay, so
// the cache can remain above kCacheBytes.
void System::Impl::trimCache() {
    for (auto it = cache.begin(); it != cache.end() && cachedBytes > kCacheBytes;) {
        if (it->second.use_count() > 1 || playsNext(it->first)) {
            ++it;
            continue;
        }
        cachedBytes -= 2 * it->second->samples.size();
        it = cache.erase(it);
    }
}

} // namespace wrn::audio
