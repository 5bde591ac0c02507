/*
 * Exercises SDL3 audio streams on SDL2's dummy and disk drivers, and checks that unknown drivers,
 * other formats and other devices are refused. The driver is chosen through the environment, so an
 * AudioDriver must exist before a stream is opened and must outlive it. The callback reports to
 * the test through atomics, while the disk driver's output is read back from a file.
 */
#include <SDL3/SDL.h>

#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A frame is two 16-bit samples, 4 bytes; the checks on whole frames rest on this.
constexpr SDL_AudioSpec kSpec{SDL_AUDIO_S16LE, 2, 48000};

// Starts the audio subsystem on the named SDL2 driver and quits it when done.
class AudioDriver {
public:
    // SDL reads the variable while it starts, so it is set first. A failed start is kept in the
    // flag for the test to judge.
    explicit AudioDriver(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    ~AudioDriver() {
        if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Later starts in this process get the dummy driver unless they choose another.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A copy would quit the subsystem a second time.
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

    bool started = false;
};

// Both flags start true and are only ever cleared, so one bad call is remembered. The struct must
// outlive the stream, which holds its address.
struct Calls {
    std::atomic<int> count{0};
    std::atomic<bool> wholeFrames{true};
    std::atomic<bool> totalCovers{true};
};

void countCall(void* userdata, SDL_AudioStream*, int additional, int total) {
    auto& calls = *static_cast<Calls*>(userdata);
    // A request for 6 bytes, for example, would split the second frame.
    if (additional <= 0 || additional % 4 != 0) calls.wholeFrames = false;
    if (total < additional) calls.totalCovers = false;
    // Counted last, so a test that sees the count also sees what that call did to the flags.
    ++calls.count;
}

TEST(SdlAudioStream, theCallbackRunsOnlyAfterResumingAndAsksForWholeFrames) {
    const AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started) << SDL_GetError();
    Calls calls;
    SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kSpec, countCall, &calls);
    ASSERT_NE(stream, nullptr) << SDL_GetError();
    // Gives a callback that wrongly runs before resuming the time to show itself.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.count.load(), 0);

    ASSERT_TRUE(SDL_ResumeAudioStreamDevice(stream));
    EXPECT_TRUE(wrn::test::waitUntil([&] { return calls.count.load() >= 2; }, 10ms));
    // The stream goes before the flags are read, so no further call can change them.
    SDL_DestroyAudioStream(stream);
    EXPECT_TRUE(calls.wholeFrames.load());
    EXPECT_TRUE(calls.totalCovers.load());
}

TEST(SdlAudioStream, theDiskDriverWritesExactlyTheBytesPutThenSilence) {
    const wrn::test::TempFolder folder;
    const std::string file = (folder / "out.raw").string();
    // Must be set before the device opens, as that is when the disk driver picks its file.
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const AudioDriver driver("disk");
    ASSERT_TRUE(driver.started) << SDL_GetError();
    SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kSpec, nullptr, nullptr);
    ASSERT_NE(stream, nullptr) << SDL_GetError();
    std::vector<std::uint8_t> put(4000);
    // The bytes run from 1 to 251 and never reach 0, so silence can't be mistaken for data.
    for (std::size_t i = 0; i < put.size(); ++i)
        put[i] = static_cast<std::uint8_t>(i % 251 + 1);
    ASSERT_TRUE(SDL_PutAudioStreamData(stream, put.data(), static_cast<int>(put.size())));
    ASSERT_TRUE(SDL_ResumeAudioStreamDevice(stream));
    // Opens the file anew at its end on each look to get the current length; 0 while it can't be
    // opened.
    const auto size = [&] {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        return in ? static_cast<std::size_t>(in.tellg()) : 0;
    };
    // Waiting for 8192 bytes beyond the data makes sure that some silence is written as well.
    EXPECT_TRUE(wrn::test::waitUntil([&] { return size() >= put.size() + 8192; }, 10ms));
    SDL_DestroyAudioStream(stream);
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    // SDL2's device thread writes silence while the device is still paused, so the bytes may come after some.
    const auto first = std::find_if(written.begin(), written.end(), [](std::uint8_t byte) { return byte != 0; });
    // Stops the test when too little follows, because the next line reads 4000 bytes from here.
    ASSERT_GE(written.end() - first, static_cast<std::ptrdiff_t>(put.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(first, first + 4000), put);
    // The data has no zeros, so this count leaves no room for a stray or repeated byte before or
    // after it.
    EXPECT_EQ(std::count(written.begin(), written.end(), 0), static_cast<std::ptrdiff_t>(written.size() - 4000));
}

TEST(SdlAudioStream, anUnknownDriverFailsWithSdl2sText) {
    const AudioDriver driver("nonesuch");
    EXPECT_FALSE(driver.started);
    EXPECT_NE(std::string(SDL_GetError()).find("nonesuch"), std::string::npos) << SDL_GetError();
}

TEST(SdlAudioStream, refusesOtherDevicesAndFormats) {
    const AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started);
    // Differs from kSpec in the format alone, so the refusal can't come from the channels or the
    // rate.
    const SDL_AudioSpec floats{0x8120u, 2, 48000};
    EXPECT_EQ(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &floats, nullptr, nullptr), nullptr);
    EXPECT_EQ(SDL_OpenAudioDeviceStream(2, &kSpec, nullptr, nullptr), nullptr);
}

TEST(SdlThreadPriority, loweringTheCurrentThreadsPrioritySucceeds) {
    // A thread of its own takes the lowered priority with it when it ends, and the test's thread
    // keeps its own.
    std::thread([] { EXPECT_TRUE(SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW)) << SDL_GetError(); }).join();
}

} // namespace
