// The audio callback's side: mixing the voices chunk by chunk, and turning each frame's outputs into voices.

#include "audio/system/system_impl.h"

#include <algorithm>
#include <cmath>

namespace wrn::audio {

// The transposed direct form II of a biquad. z1 must be updated before z2, because it reads the z2
// of the previous sample. The memory lives in the Biquad, so each channel and each filter stage
// needs one of its own.
float runBiquad(Biquad& biquad, float x) {
    const float y = biquad.b0 * x + biquad.z1;
    biquad.z1 = biquad.b1 * x - biquad.a1 * y + biquad.z2;
    biquad.z2 = biquad.b2 * x - biquad.a2 * y;
    return y;
}

namespace {

// Spreads a gain change over the chunk, which avoids an audible step. Going from 0 to 1, the gain
// is 0.25 a quarter of the way through.
float ramp(const Voice& voice, int slot, float t) {
    return voice.previous[slot] + (voice.target[slot] - voice.previous[slot]) * t;
}

// Adds one voice to the mix, resampling it by linear interpolation. The position counts source
// frames and keeps its fraction between chunks; without that, pitch would drift at each chunk
// boundary.
void mixVoice(Voice& voice, std::span<float> mix, int frames) {
    const Pcm& sample = *voice.sample;
    const std::size_t channels = sample.channels;
    // A sample without one whole frame has nothing to read, so the voice ends here and syncMixer
    // frees it.
    if (channels == 0 || sample.samples.size() < channels) {
        voice.ended = true;
        return;
    }
    const std::size_t count = sample.samples.size() / channels;
    const auto total = static_cast<double>(count);
    const std::int16_t* values = sample.samples.data();
    double position = voice.position;
    for (int j = 0; j < frames; ++j) {
        if (position >= total) {
            if (!voice.loop) {
                voice.ended = true;
                break;
            }
            // The remainder is kept instead of going back to 0, so loops stay in time: with 100
            // frames, position 100.5 goes on at 0.5.
            position = std::fmod(position, total);
        }
        const auto i = static_cast<std::size_t>(position);
        const auto f = static_cast<float>(position - static_cast<double>(i));
        // Past the last frame a loop blends towards frame 0, while a sound that plays once repeats
        // its last frame, so no read goes beyond the data.
        const std::size_t next = i + 1 < count ? i + 1 : (voice.loop ? 0 : i);
        const auto at = [&](std::size_t frame, std::size_t channel) {
            return static_cast<float>(values[frame * channels + channel]);
        };
        const float t = static_cast<float>(j) / static_cast<float>(frames);
        float left = at(i, 0) + (at(next, 0) - at(i, 0)) * f;
        if (channels == 1) {
            if (voice.filter) left = runBiquad(voice.filters[1], runBiquad(voice.filters[0], left));
            mix[2 * j] += left * ramp(voice, 0, t);
            mix[2 * j + 1] += left * ramp(voice, 1, t);
        } else {
            float right = at(i, 1) + (at(next, 1) - at(i, 1)) * f;
            if (voice.filter) {
                left = runBiquad(voice.filters[1], runBiquad(voice.filters[0], left));
                right = runBiquad(voice.filters[3], runBiquad(voice.filters[2], right));
            }
            // Stereo samples use gain slots 2 to 5: left source to left and right output, then
            // right source to left and right output. Mono samples use slots 0 and 1.
            mix[2 * j] += left * ramp(voice, 2, t) + right * ramp(voice, 4, t);
            mix[2 * j + 1] += left * ramp(voice, 3, t) + right * ramp(voice, 5, t);
        }
        position += voice.step;
    }
    voice.position = position;
}

} // namespace

void mixChunk(std::span<Voice> voices, std::span<float> mix, std::span<std::int16_t> out) {
    const int frames = static_cast<int>(mix.size() / 2);
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (Voice& voice : voices) {
        if (voice.sample == nullptr || voice.ended || !voice.playing) continue;
        mixVoice(voice, mix, frames);
        // The ramp has reached its target, so the next chunk starts from there. Voices skipped
        // above keep their old starting gains.
        voice.previous = voice.target;
    }
    for (std::size_t k = 0; k < mix.size() && k < out.size(); ++k)
        out[k] = static_cast<std::int16_t>(std::clamp(mix[k], -32768.0f, 32767.0f));
}

// SDL asks in bytes, and a frame is 4 of them: two channels of 16 bits. A request for 4096 bytes
// is 1024 frames, mixed in pieces of at most kChunkFrames. The lock keeps syncMixer from changing
// voices during the request.
void System::Impl::feed(void* userdata, SDL_AudioStream* stream, int additional, int /*total*/) {
    auto& impl = *static_cast<Impl*>(userdata);
    if (additional < 4) return;
    std::lock_guard lock(impl.mixerMutex);
    for (int left = additional / 4; left > 0;) {
        const int frames = std::min(left, kChunkFrames);
        const auto values = static_cast<std::size_t>(2 * frames);
        mixChunk(impl.voices, std::span(impl.mix).first(values), std::span(impl.out).first(values));
        SDL_PutAudioStreamData(stream, impl.out.data(), frames * 4);
        left -= frames;
    }
}

// The caller holds mixerMutex. The voice drops its raw pointer before the hold moves to released,
// so the sample outlives its last use and is freed only when the caller clears that list.
void System::Impl::freeVoice(int number, std::vector<std::shared_ptr<const Pcm>>& released) {
    Voice& voice = voices[static_cast<std::size_t>(number)];
    voiceMap.erase(voice.id);
    voice = Voice{};
    released.push_back(std::move(holds[static_cast<std::size_t>(number)]));
    holds[static_cast<std::size_t>(number)].reset();
}

namespace {

// Source frames to advance per output frame: a sample at half the output rate steps by 0.5 at
// pitch 1, and by 1 at pitch 2.
double stepOf(const Pcm& sample, float pitch) {
    return static_cast<double>(sample.rate) / kOutputRate * static_cast<double>(pitch);
}

} // namespace

// Matches the voices to this frame's outputs: running voices get new gains and steps, the others
// are freed, and then new ones start. outputsById points into outputs, so its entries are good
// only during this call.
void System::Impl::syncMixer(const std::vector<Manager::Output>& outputs) {
    outputsById.clear();
    for (const Manager::Output& output : outputs)
        outputsById.emplace_back(output.id, &output);
    std::sort(outputsById.begin(), outputsById.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto outputOf = [&](std::uint32_t id) -> const Manager::Output* {
        const auto found = std::lower_bound(outputsById.begin(), outputsById.end(), id,
                                            [](const auto& entry, std::uint32_t key) { return entry.first < key; });
        return found != outputsById.end() && found->first == id ? found->second : nullptr;
    };
    const auto hasEnded = [&](std::uint32_t id) {
        return std::find(endedIds.begin(), endedIds.end(), id) != endedIds.end();
    };
    playedTimes.clear();
    endedIds.clear();
    {
        std::lock_guard lock(mixerMutex);
        for (int number = 0; number < kVoices; ++number) {
            Voice& voice = voices[static_cast<std::size_t>(number)];
            if (voice.sample == nullptr) continue;
            const Manager::Output* found = outputOf(voice.id);
            if (found != nullptr && !voice.ended) {
                const Manager::Output& output = *found;
                std::copy(output.gains.begin(), output.gains.end(), voice.target.begin());
                voice.playing = output.playing;
                voice.step = stepOf(*voice.sample, output.pitch);
                if (voice.sample->rate != 0)
                    playedTimes.emplace_back(voice.id, voice.position * 1000.0 / voice.sample->rate);
                continue;
            }
            // Only a voice that ran out is reported as ended. The id also keeps the loop below
            // from starting the same sound again in this pass.
            if (voice.ended && !hasEnded(voice.id)) endedIds.push_back(voice.id);
            freeVoice(number, releasedSamples);
        }
        // New sounds come after the freeing, so they can take slots released in this same pass.
        for (const Manager::Output& output : outputs) {
            if (voiceMap.contains(output.id) || hasEnded(output.id)) continue;
            startVoice(output);
        }
    }
    // The manager is told after the lock is released, so the audio callback does not wait for this
    // work.
    for (const auto& [id, milliseconds] : playedTimes)
        manager.setPlayed(id, milliseconds);
    for (std::uint32_t id : endedIds)
        manager.stop(id);
    // The samples go outside the mixer's lock: the last hold of a sample frees it.
    releasedSamples.clear();
}

// Runs with mixerMutex held by syncMixer. A sample that is not decoded yet is simply left out: its
// id is not in voiceMap, so the next update tries again.
void System::Impl::startVoice(const Manager::Output& output) {
    const Manager::Instance* instance = manager.find(output.id);
    if (instance == nullptr) return;
    const auto cached = cache.find(instance->sample);
    if (cached == cache.end()) return;
    const auto free = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.sample; });
    if (free == voices.end()) {
        // With all voices taken the sound is given up, not queued: syncMixer stops its instance
        // after the pass.
        endedIds.push_back(output.id);
        return;
    }
    const auto number = static_cast<std::size_t>(free - voices.begin());
    // The voice keeps only a raw pointer. This shared hold keeps the sample alive and also tells
    // trimCache that it is in use.
    holds[number] = cached->second;
    Voice& voice = *free;
    voice.sample = cached->second.get();
    voice.id = output.id;
    voice.loop = instance->settings.loops;
    voice.filter = instance->request.lowpass > 0 || instance->request.highpass > 0;
    const Biquad highpass = Biquad::highpass(instance->request.highpass, kOutputRate);
    const Biquad lowpass = Biquad::lowpass(instance->request.lowpass, kOutputRate);
    // Highpass then lowpass for the left channel, and the same pair for the right. They are four
    // copies because each carries its own memory.
    voice.filters = {highpass, lowpass, highpass, lowpass};
    std::copy(output.gains.begin(), output.gains.end(), voice.target.begin());
    // Starting at the target makes the first chunk play at full gain, so the attack of a short
    // sound is not faded in.
    voice.previous = voice.target;
    voice.playing = output.playing;
    voice.step = stepOf(*voice.sample, output.pitch);
    voice.position = 0;
    voiceMap[output.id] = static_cast<int>(number);
}

} // namespace wrn::audio
