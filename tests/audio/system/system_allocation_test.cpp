#include "audio/system/system_impl.h"
#include "system_support.h"

#include "support/allocation_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace wrn::audio {
namespace {

namespace allocation = test::allocation;

// Two effects, one of them at an object, and a stereo's song, each playing and cached: the frames after that
// allocate nothing. Without a device no audio thread mixes, so the voices stay where they are and nothing ends; the
// decoder and indexer threads may still be busy on a slow machine, so only this thread's requests count.
TEST(SoundSystemAllocation, AWarmUpdateAllocatesNothing) {
    setenv("SDL_AUDIODRIVER", "nonesuch", 1);
    test::SyntheticInstall install;
    test::addTracks(install, {{"click", test::xaSample(0.05, 22050)}, {"door", test::xaSample(0.05, 22050)}});
    test::RawPackageBuilder songs = test::soundPackage();
    for (const char* title : {"Riff", "Drums"})
        songs.add(test::songEntry("Rock", title, test::xaSample(2, 1000)));
    test::writeSoundPackage(install, "The Zora 2", "Music.package", songs);
    test::writeMusicTitles(install, "The Zora 2", test::musicTitlesPackage({"Riff", "Drums"}));

    test::FakeTime time;
    System system(time.clock(), time.sleep());
    test::makeReady(system, install.install());
    ASSERT_TRUE(system.ready());
    System::Impl& impl = system.impl();
    ASSERT_TRUE(system.playUi("click"));
    system.play({"door", 7, false, {}, Vec3{1, 2, 3}});
    system.play({"stereo_Rock", 9, false, {}, Vec3{4, 5, 6}});
    system.update();
    for (const Manager::Instance& instance : impl.manager.instances())
        ASSERT_TRUE(test::waitCached(system, instance.sample));
    const std::function<std::optional<Vec3>(std::int16_t)> positionOf = [](std::int16_t object) {
        return std::optional<Vec3>(Vec3{float(object), 0, 0});
    };
    for (int warm = 0; warm < 3; ++warm) {
        system.update();
        system.updatePositions(positionOf);
    }
    ASSERT_EQ(impl.manager.instances().size(), 3u);
    ASSERT_EQ(impl.voiceMap.size(), 3u);
    // The next song may still be decoding on a slow machine; taking it in would be a first-time cache entry.
    ASSERT_TRUE(test::waitUntil([&] {
        system.update();
        return impl.asked.empty();
    }));

    allocation::start(0, allocation::Threads::caller);
    for (int frame = 0; frame < 5; ++frame) {
        system.update();
        system.updatePositions(positionOf);
    }
    allocation::stop();
    EXPECT_EQ(allocation::requests.load(), 0u);
    EXPECT_EQ(impl.voiceMap.size(), 3u);
    EXPECT_FALSE(impl.nextSongs.empty());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace wrn::audio
