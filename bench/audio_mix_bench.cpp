#include "audio/system/system_impl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// One second of output at 48 kHz mixed in 1024-frame chunks from 32 playing voices: 16 mono at 22050 Hz and 16
// stereo at 44100 Hz, 8 of them filtered, with new target gains every chunk so that every chunk ramps. Target:
// under 50 ms of one core (5% of a core), unsanitized. Beside it a plain loop that adds the same voices' frames
// at a fixed gain with no interpolation, ramp or filter.
namespace {

using wrn::audio::Pcm;
using wrn::audio::Voice;

constexpr int kFrames = 48000;
constexpr int kChunk = wrn::audio::kChunkFrames;

std::shared_ptr<const Pcm> tone(std::uint32_t rate, std::uint16_t channels) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(rate) * channels);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int16_t>(std::lround(6000 * std::sin(static_cast<double>(i) * 0.01)));
    return std::make_shared<const Pcm>(Pcm{rate, channels, std::move(values)});
}

struct Voices {
    std::shared_ptr<const Pcm> mono = tone(22050, 1);
    std::shared_ptr<const Pcm> stereo = tone(44100, 2);
    std::vector<Voice> voices = std::vector<Voice>(wrn::audio::kVoices);

    Voices() {
        for (int n = 0; n < 32; ++n) {
            Voice& voice = voices[static_cast<std::size_t>(n)];
            const Pcm& pcm = n < 16 ? *mono : *stereo;
            voice.sample = &pcm;
            voice.id = static_cast<std::uint32_t>(n + 1);
            voice.loop = true;
            voice.step = pcm.rate / 48000.0;
            voice.target = {0.5f, 0.5f, 0.5f, 0.1f, 0.1f, 0.5f};
            voice.previous = voice.target;
            if (n % 4 == 0) {
                voice.filter = true;
                const auto high = wrn::audio::Biquad::highpass(3500, 48000);
                const auto low = wrn::audio::Biquad::lowpass(8500, 48000);
                voice.filters = {high, low, high, low};
            }
        }
    }
};

void mixOneSecond(benchmark::State& state) {
    Voices set;
    std::vector<float> mix(2 * kChunk);
    std::vector<std::int16_t> out(2 * kChunk);
    float gain = 0.2f;
    for (auto _ : state) {
        for (int made = 0; made < kFrames; made += kChunk) {
            gain = gain > 0.6f ? 0.2f : gain + 0.01f;
            for (int n = 0; n < 32; ++n)
                set.voices[static_cast<std::size_t>(n)].target = {gain, 0.7f - gain, gain, 0.1f, 0.1f, 0.7f - gain};
            const auto values = static_cast<std::size_t>(2 * std::min(kChunk, kFrames - made));
            wrn::audio::mixChunk(set.voices, std::span(mix).first(values), std::span(out).first(values));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(mixOneSecond)->Unit(benchmark::kMillisecond);

// The reference: each voice's frames added at whole source positions with one gain, then clamped.
void plainAddOneSecond(benchmark::State& state) {
    Voices set;
    std::vector<float> mix(2 * kChunk);
    std::vector<std::int16_t> out(2 * kChunk);
    std::vector<std::size_t> positions(32, 0);
    for (auto _ : state) {
        for (int made = 0; made < kFrames; made += kChunk) {
            const int frames = std::min(kChunk, kFrames - made);
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (int n = 0; n < 32; ++n) {
                const Pcm& pcm = *set.voices[static_cast<std::size_t>(n)].sample;
                const std::size_t count = pcm.frames();
                std::size_t& at = positions[static_cast<std::size_t>(n)];
                for (int j = 0; j < frames; ++j, at = (at + 1) % count) {
                    mix[2 * j] += 0.5f * pcm.samples[at * pcm.channels];
                    mix[2 * j + 1] += 0.5f * pcm.samples[at * pcm.channels + pcm.channels - 1];
                }
            }
            for (int k = 0; k < 2 * frames; ++k)
                out[static_cast<std::size_t>(k)] =
                    static_cast<std::int16_t>(std::clamp(mix[static_cast<std::size_t>(k)], -32768.0f, 32767.0f));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(plainAddOneSecond)->Unit(benchmark::kMillisecond);

} // namespace
