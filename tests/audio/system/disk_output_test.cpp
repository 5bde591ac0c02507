// What the player hears, read back from SDL2's disk driver. A program of its own: the driver is chosen for the
// whole process, and every other audio test keeps the dummy driver.

#include "audio/data/pcm.h"
#include "system_support.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace wrn::audio {
namespace {

using Frames = std::vector<std::array<int, 2>>;

Frames readFrames(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    Frames frames(bytes.size() / 4);
    for (std::size_t n = 0; n < frames.size(); ++n)
        for (std::size_t c = 0; c < 2; ++c) {
            const auto low = static_cast<std::uint8_t>(bytes[4 * n + 2 * c]);
            const auto high = static_cast<std::uint8_t>(bytes[4 * n + 2 * c + 1]);
            frames[n][c] = static_cast<std::int16_t>(low | high << 8);
        }
    return frames;
}

// The mono sound read at the step with linear interpolation, scaled by the gain and truncated toward zero.
std::vector<int> resampled(const Pcm& sound, double step, double gain) {
    std::vector<int> values;
    const std::size_t count = sound.samples.size();
    for (double position = 0; position < static_cast<double>(count); position += step) {
        const auto i = static_cast<std::size_t>(position);
        const double next = sound.samples[std::min(i + 1, count - 1)];
        const double value = sound.samples[i] + (next - sound.samples[i]) * (position - static_cast<double>(i));
        values.push_back(static_cast<int>(value * gain));
    }
    return values;
}

TEST(SoundOnDisk, aUiSoundIsWrittenResampledAtItsGainsThenSilence) {
    const test::TempFolder folder;
    const std::filesystem::path file = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    test::SyntheticInstall install;
    const std::vector<std::uint8_t> stored = test::xaSample(0.3, 22050);
    // Volume factor 512 of 1024: the track plays at half volume.
    test::addTracks(install, {{"chime", stored, {{"0xFF90AAC8", "512"}}}});
    {
        System system;
        test::makeReady(system, install.install());
        ASSERT_TRUE(system.ready());
        const std::optional<std::uint32_t> id = system.playUi("chime");
        ASSERT_TRUE(id);
        // Until the sound has ended and been stopped, then a little more silence.
        int after = 0;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                system.update();
                if (system.impl().manager.find(*id) == nullptr) ++after;
                return after >= 20;
            },
            std::chrono::milliseconds(10)));
        EXPECT_EQ(system.impl().manager.find(*id), nullptr);
    }

    const Pcm sound = decodeXa(stored);
    ASSERT_EQ(sound.rate, 22050u);
    ASSERT_EQ(sound.channels, 1u);
    const std::vector<int> expected = resampled(sound, 0.459375, 0.5 * std::sqrt(0.5));
    const Frames written = readFrames(file);
    const auto first = std::find_if(written.begin(), written.end(), [](const auto& f) { return f[0] || f[1]; });
    ASSERT_NE(first, written.end()) << "nothing was heard";
    const auto start = static_cast<std::size_t>(first - written.begin());
    ASSERT_GE(written.size() - start, expected.size() + 1024) << "the file ends before the sound's end";
    int worst = 0;
    std::size_t worstFrame = 0;
    for (std::size_t n = 0; n < expected.size(); ++n)
        for (int value : written[start + n])
            if (std::abs(value - expected[n]) > worst) {
                worst = std::abs(value - expected[n]);
                worstFrame = n;
            }
    EXPECT_LE(worst, 1) << "at frame " << worstFrame << " of " << expected.size();
    const auto silent = std::all_of(written.begin() + static_cast<std::ptrdiff_t>(start + expected.size()),
                                    written.end(), [](const auto& f) { return f[0] == 0 && f[1] == 0; });
    EXPECT_TRUE(silent);
}

} // namespace
} // namespace wrn::audio
