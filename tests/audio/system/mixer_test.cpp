/*
 * Gives handmade voices to the mixer and compares the interleaved 16-bit output with values worked
 * out in the test. A voice carries its position, previous gains, filter state and end mark from
 * one chunk to the next, so some tests mix the same voices more than once. Gains 0 and 1 take a
 * mono source to left and right; 2 and 3 take a stereo source's left channel to both speakers, 4
 * and 5 its right channel.
 */
#include "audio/system/system_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace wrn::audio {
namespace {

Pcm pcmOf(std::uint32_t rate, std::uint16_t channels, std::vector<std::int16_t> values) {
    return Pcm{rate, channels, std::move(values)};
}

// The voice keeps a pointer, so the Pcm must outlive it. Equal target and previous gains mean that
// the first chunk has no ramp.
Voice voiceOf(const Pcm& pcm, std::array<float, 6> gains, double step = 1) {
    Voice voice;
    voice.sample = &pcm;
    voice.id = 1;
    voice.step = step;
    voice.target = gains;
    voice.previous = gains;
    return voice;
}

constexpr std::array<float, 6> kMonoBoth{1, 1, 0, 0, 0, 0};

std::vector<std::int16_t> mixed(std::span<Voice> voices, int frames) {
    std::vector<float> mix(2 * static_cast<std::size_t>(frames));
    std::vector<std::int16_t> out(mix.size());
    mixChunk(voices, mix, out);
    return out;
}

// A sawtooth between -15000 and 14999, which fits 16 bits. With scale 131, index 229 gives 14999
// and index 230 wraps to -14870.
std::vector<std::int16_t> ramp(int count, int scale) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * scale) % 30000 - 15000);
    return values;
}

// A frame is two 16-bit values, so 3 bytes hold none and 6 hold one. With no stream passed, the
// voice's position shows how many frames were mixed.
TEST(SoundFeed, fewerThanFourBytesMakeNothingAndSixMakeOneFrame) {
    System system;
    System::Impl& impl = system.impl();
    const Pcm pcm = pcmOf(22050, 1, ramp(100, 7));
    impl.voices[0] = voiceOf(pcm, kMonoBoth, 0.459375);
    System::Impl::feed(&impl, nullptr, 3, 3);
    EXPECT_EQ(impl.voices[0].position, 0);
    System::Impl::feed(&impl, nullptr, 6, 6);
    EXPECT_DOUBLE_EQ(impl.voices[0].position, 0.459375);
    // pcm is destroyed before system, so the slot must let go of it first.
    impl.voices[0] = Voice{};
}

TEST(SoundMix, aSourceAtTheOutputRateIsCopied) {
    const Pcm pcm = pcmOf(48000, 1, ramp(300, 131));
    std::array voices{voiceOf(pcm, kMonoBoth)};
    const std::vector<std::int16_t> out = mixed(voices, 300);
    for (std::size_t j = 0; j < 300; ++j) {
        ASSERT_EQ(out[2 * j], pcm.samples[j]) << j;
        ASSERT_EQ(out[2 * j + 1], pcm.samples[j]) << j;
    }
}

TEST(SoundMix, aSlowerSourceIsInterpolatedLinearly) {
    const Pcm pcm = pcmOf(22050, 1, ramp(500, 977));
    const double step = 22050.0 / 48000;
    ASSERT_DOUBLE_EQ(step, 0.459375);
    std::array voices{voiceOf(pcm, kMonoBoth, step)};
    const std::vector<std::int16_t> out = mixed(voices, 1000);
    double position = 0;
    for (std::size_t j = 0; j < 1000; ++j, position += step) {
        const auto i = static_cast<std::size_t>(position);
        const float a = pcm.samples[i];
        const float b = pcm.samples[std::min<std::size_t>(i + 1, 499)];
        // At output frame 1 the position is 0.459375, and -15000 + 977 * 0.459375 is about
        // -14551.19, which truncates to -14551.
        const float value = a + (b - a) * static_cast<float>(position - static_cast<double>(i));
        ASSERT_EQ(out[2 * j], static_cast<std::int16_t>(std::trunc(value))) << j;
    }
    EXPECT_NEAR(voices[0].position, 1000 * step, 1e-9);
}

TEST(SoundMix, aOneFrameSamplePlaysOnceOrRepeatsWhenLooping) {
    const Pcm pcm = pcmOf(48000, 1, {1234});
    for (const bool loop : {false, true}) {
        std::array voices{voiceOf(pcm, kMonoBoth)};
        voices[0].loop = loop;
        const std::vector<std::int16_t> out = mixed(voices, 8);
        for (std::size_t j = 0; j < 8; ++j)
            EXPECT_EQ(out[2 * j], j == 0 || loop ? 1234 : 0) << j << " loop " << loop;
        EXPECT_EQ(voices[0].ended, !loop);
    }
}

// The gain at frame j is previous + (target - previous) * j / 256, so frame 0 still has the old
// gain and frame 128 gives 5000 left and 2500 right. The full target is heard from the second
// chunk on.
TEST(SoundMix, aGainChangeRampsOverTheNextChunkAndIsWholeAfter) {
    const Pcm pcm = pcmOf(48000, 1, std::vector<std::int16_t>(512, 10000));
    std::array voices{voiceOf(pcm, {0, 0, 0, 0, 0, 0})};
    voices[0].loop = true;
    voices[0].target = {1, 0.5f, 0, 0, 0, 0};
    const std::vector<std::int16_t> first = mixed(voices, 256);
    for (std::size_t j = 0; j < 256; ++j) {
        const float t = static_cast<float>(j) / 256;
        EXPECT_EQ(first[2 * j], static_cast<std::int16_t>(10000 * (0 + (1 - 0) * t))) << j;
        EXPECT_EQ(first[2 * j + 1], static_cast<std::int16_t>(10000 * (0 + (0.5f - 0) * t))) << j;
    }
    const std::vector<std::int16_t> second = mixed(voices, 256);
    EXPECT_TRUE(std::all_of(second.begin(), second.end(),
                            [i = 0](std::int16_t v) mutable { return v == (i++ % 2 == 0 ? 10000 : 5000); }));
}

// The sides sum to 60000 and -60000. The limit must be applied after the sum; a plain 16-bit cast
// of 60000 would give -5536.
TEST(SoundMix, loudVoicesClipInsteadOfWrapping) {
    const Pcm high = pcmOf(48000, 2, {30000, -30000});
    std::array voices{voiceOf(high, {0, 0, 1, 0, 0, 1}), voiceOf(high, {0, 0, 1, 0, 0, 1})};
    const std::vector<std::int16_t> out = mixed(voices, 1);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
}

// Left is 1000 * 0.5 + 3000 * 0.125 = 875, right is 1000 * 0.25 + 3000 = 3250. The mono gains of 9
// would stand out if they were used here.
TEST(SoundMix, stereoSamplesCrossToBothSpeakers) {
    const Pcm pcm = pcmOf(48000, 2, {1000, 3000});
    std::array voices{voiceOf(pcm, {9, 9, 0.5f, 0.25f, 0.125f, 1})};
    const std::vector<std::int16_t> out = mixed(voices, 1);
    EXPECT_EQ(out[0], static_cast<std::int16_t>(1000 * 0.5f + 3000 * 0.125f));
    EXPECT_EQ(out[1], static_cast<std::int16_t>(1000 * 0.25f + 3000 * 1.0f));
}

TEST(SoundMix, aHeldVoiceKeepsItsPlaceAndResumesThere) {
    const Pcm pcm = pcmOf(48000, 1, ramp(100, 311));
    std::array voices{voiceOf(pcm, kMonoBoth)};
    mixed(voices, 10);
    voices[0].playing = false;
    const std::vector<std::int16_t> held = mixed(voices, 10);
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](std::int16_t v) { return v == 0; }));
    EXPECT_EQ(voices[0].position, 10);
    voices[0].playing = true;
    EXPECT_EQ(mixed(voices, 1)[0], pcm.samples[10]);
}

TEST(SoundMix, aFilteredVoiceRunsHighpassThenLowpassPerChannel) {
    std::vector<std::int16_t> values = ramp(400, 4441);
    const Pcm pcm = pcmOf(48000, 2, values);
    std::array voices{voiceOf(pcm, {0, 0, 1, 0, 0, 1})};
    const Biquad highpass = Biquad::highpass(3500, 48000);
    const Biquad lowpass = Biquad::lowpass(8500, 48000);
    voices[0].filter = true;
    // Highpass and lowpass for the left channel, then the same pair for the right.
    voices[0].filters = {highpass, lowpass, highpass, lowpass};
    const std::vector<std::int16_t> out = mixed(voices, 200);

    // The test's own transposed direct form II.
    const auto run = [](Biquad& q, float x) {
        const float y = q.b0 * x + q.z1;
        // z1 takes the old z2, so it must be updated before z2 is overwritten.
        q.z1 = q.b1 * x - q.a1 * y + q.z2;
        q.z2 = q.b2 * x - q.a2 * y;
        return y;
    };
    // Fresh copies, because mixing has advanced the state of the voice's own filters.
    std::array<Biquad, 4> own{highpass, lowpass, highpass, lowpass};
    bool changed = false;
    for (std::size_t j = 0; j < 200; ++j) {
        const float left = run(own[1], run(own[0], values[2 * j]));
        const float right = run(own[3], run(own[2], values[2 * j + 1]));
        ASSERT_EQ(out[2 * j], static_cast<std::int16_t>(std::clamp(left, -32768.0f, 32767.0f))) << j;
        ASSERT_EQ(out[2 * j + 1], static_cast<std::int16_t>(std::clamp(right, -32768.0f, 32767.0f))) << j;
        changed = changed || out[2 * j] != values[2 * j];
    }
    // Without this, a mixer and filters that both passed the sound through would also succeed.
    EXPECT_TRUE(changed);
}

} // namespace
} // namespace wrn::audio
