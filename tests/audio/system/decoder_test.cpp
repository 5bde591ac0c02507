/*
 * Follows a sound sample from its stored bytes to the cache: the choice of decoder, the bounded
 * request queue, the trimming of the cache and the end of a sample that cannot be decoded. The
 * first two tests call decodeSample alone. The queue and cache tests fill the fields of
 * System::Impl by hand on a System that is not made ready. The last runs a ready System until the
 * failure has reached the playing instance.
 */
#include "audio/system/system_impl.h"
#include "diag/log.h"
#include "system_support.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace wrn::audio {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text, std::vector<std::uint8_t> more = {}) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// The warning tells which decoder took the bytes. 0xFF 0xE0 is the lowest pair with the eleven set
// bits of an MP3 frame sync; 0xDF (1101 1111) lacks one of them, so that case matches no decoder,
// like the cut-off markers ID and SPX.
TEST(SoundDecoding, theFirstBytesChooseTheDecoder) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string warning; // the start of the one warning; empty for none
    };
    const std::vector<Case> cases{
        {bytesOf("XA", {1, 2, 3}), "sound sample: XA: "},
        {bytesOf("SPX1", {1, 2, 3}), "sound sample: SPX: "},
        {bytesOf("ID3", {1, 2, 3}), "sound sample: MP3: "},
        {{0xFF, 0xE0, 1, 2}, "sound sample: MP3: "},
        {{0xFF, 0xFB, 1, 2}, "sound sample: MP3: "},
        {bytesOf("ID"), "sound sample format not supported yet"},
        {{0xFF, 0xDF, 1, 2}, "sound sample format not supported yet"},
        {bytesOf("SPX"), "sound sample format not supported yet"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Three cases fail in the MP3 decoder and its warning comes only once, so without this the
        // later ones would log nothing.
        diag::forgetWarnedSites();
        testing::internal::CaptureStderr();
        EXPECT_EQ(decodeSample(c.bytes), nullptr);
        const std::string logged = testing::internal::GetCapturedStderr();
        if (c.warning.empty())
            EXPECT_EQ(logged, "");
        else
            EXPECT_NE(logged.find("warning: " + c.warning), std::string::npos) << logged;
    }
    const std::shared_ptr<const Pcm> good = decodeSample(test::xaSample(0.01, 22050));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->rate, 22050u);
}

TEST(SoundDecoding, eachDecodersFailureWarnsOnceAndApart) {
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> broken{
        {bytesOf("XA", {1, 2, 3}), "warning: sound sample: XA: "},
        {bytesOf("SPX1", {1, 2, 3}), "warning: sound sample: SPX: "},
        {bytesOf("ID3", {1, 2, 3}), "warning: sound sample: MP3: "},
    };
    // Cleared once for both rounds: round 0 needs a fresh warning from each decoder, round 1 needs
    // all three spent.
    diag::forgetWarnedSites();
    for (int round = 0; round < 2; ++round) {
        for (const auto& [bytes, warning] : broken) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(decodeSample(bytes), nullptr);
            const std::string logged = testing::internal::GetCapturedStderr();
            if (round == 0)
                EXPECT_NE(logged.find(warning), std::string::npos) << logged;
            else
                EXPECT_EQ(logged, "") << warning;
        }
    }
}

// Key 257 finds 256 keys waiting and must enter neither queue nor asked. Left in asked, it would
// count as requested and no later call could queue it.
TEST(SoundDecoding, aFullQueueDropsTheKeyToAskAgainLater) {
    System system;
    System::Impl& impl = system.impl();
    for (SampleKey key = 1; key <= 257; ++key)
        impl.askDecode(key);
    EXPECT_EQ(impl.queue.size(), 256u);
    EXPECT_EQ(impl.asked.size(), 256u);
    EXPECT_FALSE(impl.asked.contains(257));
    impl.queue.pop_front();
    impl.askDecode(257);
    EXPECT_TRUE(impl.asked.contains(257));
    EXPECT_EQ(impl.queue.back(), 257u);
    impl.askDecode(257); // asked already
    EXPECT_EQ(impl.queue.size(), 256u);
}

TEST(SoundDecoding, trimmingDropsOnlyUnheldSamplesAndStopsAtTheBound) {
    System system;
    System::Impl& impl = system.impl();
    const std::size_t values = 12 * 1024 * 1024; // 24 MiB each
    for (SampleKey key = 1; key <= 4; ++key) {
        impl.cache[key] = std::make_shared<const Pcm>(Pcm{48000, 1, std::vector<std::int16_t>(values)});
        // Assigning to the map counts nothing, so the bytes are added by hand. Four samples make
        // 96 MiB, and the 48 MiB expected after trimming are the size of samples 1 and 2.
        impl.cachedBytes += 2 * values;
    }
    impl.holds[0] = impl.cache[1];
    // Song 2 has no holder outside the cache; being listed as a next song is what spares it.
    impl.nextSongs.push_back(2);
    impl.trimCache();
    EXPECT_LE(impl.cachedBytes, kCacheBytes);
    EXPECT_EQ(impl.cachedBytes, 2 * 2 * values); // one of 3 and 4 went, the bound was then met
    EXPECT_TRUE(impl.cache.contains(1));
    EXPECT_TRUE(impl.cache.contains(2));
    impl.holds[0].reset();
}

TEST(SoundDecoding, anUndecodableSampleFailsItsInstancesAndIsNeverAskedAgain) {
    test::SyntheticInstall install;
    test::addTracks(install, {{"broken", bytesOf("ID")}});
    System system;
    test::makeReady(system, install.install());
    ASSERT_TRUE(system.ready());
    testing::internal::CaptureStdout();
    const std::optional<std::uint32_t> id = system.playUi("broken");
    ASSERT_TRUE(id);
    System::Impl& impl = system.impl();
    test::waitUntil(
        [&] {
            system.update();
            return impl.failed.contains(0xFF000100);
        },
        std::chrono::milliseconds(2));
    system.update();
    system.update();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("audio: a sample could not be decoded"), std::string::npos) << logged;
    EXPECT_TRUE(impl.failed.contains(0xFF000100));
    EXPECT_EQ(impl.manager.find(*id), nullptr);
    system.playUi("broken");
    // The first request put the key into asked, so this also needs the failure to have taken it
    // out again.
    EXPECT_FALSE(impl.asked.contains(0xFF000100));
}

} // namespace
} // namespace wrn::audio
