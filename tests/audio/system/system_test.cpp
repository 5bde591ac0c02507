/*
 * Exercises System from two sides. The SoundVoices tests start instances directly on the manager,
 * put ready samples in the cache and pass what manager.update returns to syncMixer, so they need
 * no install and no decoding. The tests with an install index it through makeReady and then play
 * by event name or id. Both look at the state behind impl(), where voiceMap leads from an instance
 * id to an index that voices and holds share.
 */
#include "audio/system/system_impl.h"
#include "system_support.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace wrn::audio {
namespace {

constexpr SampleKey kFirstSample = 0xFF000100;

// A manager instance whose sample is cached, as update would leave it.
std::uint32_t cachedInstance(System::Impl& impl, SampleKey sample, const Request& request = {},
                             TrackSettings settings = {}) {
    const std::vector<SampleKey> samples{sample};
    // A failed start is reported by EXPECT, since ASSERT needs a function that returns void, and
    // comes back to the caller as id 0.
    const std::optional<std::uint32_t> id = impl.manager.start(request, settings, samples);
    EXPECT_TRUE(id);
    if (!impl.cache.contains(sample))
        impl.cache[sample] = std::make_shared<const Pcm>(Pcm{22050, 1, std::vector<std::int16_t>(2205, 100)});
    return id.value_or(0);
}

TEST(SoundVoices, aSixtyFifthInstanceIsStoppedAndNeverHeard) {
    System system;
    System::Impl& impl = system.impl();
    for (int i = 0; i < 65; ++i)
        cachedInstance(impl, kFirstSample + static_cast<SampleKey>(i));
    const std::uint32_t last = impl.manager.instances().back().id;
    impl.syncMixer(impl.manager.update(10));
    EXPECT_EQ(impl.voiceMap.size(), 64u);
    EXPECT_FALSE(impl.voiceMap.contains(last));
    EXPECT_TRUE(impl.manager.find(last) == nullptr || impl.manager.find(last)->stopping);
    impl.syncMixer(impl.manager.update(10));
    EXPECT_EQ(impl.manager.find(last), nullptr);
    EXPECT_FALSE(impl.voiceMap.contains(last));
}

TEST(SoundVoices, aNewVoiceStartsAtItsGainsWithTheRequestedFilters) {
    System system;
    System::Impl& impl = system.impl();
    Request request;
    request.lowpass = 8500;
    request.highpass = 3500;
    TrackSettings settings;
    settings.loops = true;
    const std::uint32_t id = cachedInstance(impl, kFirstSample, request, settings);
    const std::vector<Manager::Output> outputs = impl.manager.update(10);
    impl.syncMixer(outputs);
    ASSERT_TRUE(impl.voiceMap.contains(id));
    const Voice& voice = impl.voices[static_cast<std::size_t>(impl.voiceMap[id])];
    EXPECT_EQ(voice.target, outputs[0].gains);
    EXPECT_EQ(voice.previous, outputs[0].gains);
    EXPECT_TRUE(voice.loop);
    EXPECT_TRUE(voice.filter);
    EXPECT_EQ(voice.filters[0], Biquad::highpass(3500, 48000));
    EXPECT_EQ(voice.filters[1], Biquad::lowpass(8500, 48000));
    // The step counts source frames per output frame: 22050 / 48000 = 0.459375 at pitch 1.
    EXPECT_DOUBLE_EQ(voice.step, 22050.0 / 48000 * outputs[0].pitch);
    // voice.sample is a plain pointer, so the shared pointer in holds at the same index has to
    // keep its Pcm alive.
    EXPECT_EQ(impl.holds[static_cast<std::size_t>(impl.voiceMap[id])].get(), voice.sample);

    const std::uint32_t plain = cachedInstance(impl, kFirstSample + 1);
    impl.syncMixer(impl.manager.update(10));
    EXPECT_FALSE(impl.voices[static_cast<std::size_t>(impl.voiceMap[plain])].filter);
}

TEST(SoundVoices, playedTimeReachesTheManagerAndEndedOrOrphanedVoicesAreFreed) {
    System system;
    System::Impl& impl = system.impl();
    const std::uint32_t ending = cachedInstance(impl, kFirstSample);
    const std::uint32_t orphan = cachedInstance(impl, kFirstSample + 1);
    impl.syncMixer(impl.manager.update(10));
    const int endingVoice = impl.voiceMap.at(ending);
    const int orphanVoice = impl.voiceMap.at(orphan);
    // 1102.5 frames at 22050 Hz are 0.05 s, so played must read 50 ms after the next sync.
    impl.voices[static_cast<std::size_t>(endingVoice)].position = 1102.5;
    impl.syncMixer(impl.manager.update(10));
    EXPECT_DOUBLE_EQ(impl.manager.find(ending)->played, 50);

    impl.voices[static_cast<std::size_t>(endingVoice)].ended = true;
    impl.manager.stop(orphan);
    // The weak pointer owns nothing. Once the cache entry is erased, the voice's hold is the last
    // owner, so expired() proves that syncMixer let go of it.
    const std::weak_ptr<const Pcm> orphanSample = impl.holds[static_cast<std::size_t>(orphanVoice)];
    impl.cache.erase(kFirstSample + 1);
    impl.syncMixer(impl.manager.update(10));
    EXPECT_TRUE(impl.manager.find(ending) == nullptr || impl.manager.find(ending)->stopping);
    EXPECT_TRUE(orphanSample.expired());
    // A freed voice has to return to its defaults, or the next instance given that slot could
    // inherit a step, a filter or the ended flag.
    for (const int number : {endingVoice, orphanVoice}) {
        const Voice& voice = impl.voices[static_cast<std::size_t>(number)];
        EXPECT_EQ(voice.sample, nullptr);
        EXPECT_EQ(voice.id, 0u);
        EXPECT_EQ(voice.step, 1);
        EXPECT_EQ(voice.target, (std::array<float, 6>{}));
        EXPECT_EQ(voice.filters[0], Biquad{});
        EXPECT_FALSE(voice.ended);
        EXPECT_TRUE(voice.playing);
    }
    EXPECT_TRUE(impl.voiceMap.empty());
}

TEST(SoundSystemEvents, namesChooseTheirGroups) {
    // The match is by prefix and by case: vox and cine are the shortest names that count, vo and
    // cin fall one letter short, and VOXhi is an effect.
    const std::vector<std::pair<std::string, Group>> cases{
        {"vo", Group::effects},       {"vox", Group::voices},   {"voxhi", Group::voices},
        {"VOXhi", Group::effects},    {"cin", Group::effects},  {"cine", Group::cinematic},
        {"cinema", Group::cinematic}, {"door", Group::effects}, {"", Group::effects},
    };
    for (const auto& [name, group] : cases)
        EXPECT_EQ(eventGroup(name), group) << name;
}

class SoundSystem : public testing::Test {
protected:
    void SetUp() override {
        // The last track's name carries the suffix computed for speaker, so the event voxhello
        // from that speaker finds it. The log test counts on there being 4 tracks.
        test::addTracks(install, {{"click", test::xaSample(0.05, 22050)},
                                  {"door", test::xaSample(0.05, 22050)},
                                  {"stereo_wall_speaker", test::xaSample(0.05, 22050)},
                                  {"voxhello_" + voxSuffix(speaker), test::xaSample(0.05, 22050)}});
    }

    Speaker speaker{30, 1, 0, 2, 0, 0};
    test::SyntheticInstall install;
};

TEST_F(SoundSystem, beforeReadyNothingPlaysButVolumesAreKept) {
    System system;
    EXPECT_FALSE(system.playUi("click"));
    system.setGroupVolume(Group::ui, 0.25f);
    system.addInstall(install.install());
    // An event sent before the system is ready is dropped, not queued: the manager is still empty
    // after makeReady.
    system.play({"door"});
    test::makeReady(system, install.install());
    ASSERT_TRUE(system.ready());
    EXPECT_TRUE(system.impl().manager.instances().empty());
    const std::optional<std::uint32_t> id = system.playUi("click");
    ASSERT_TRUE(id);
    const std::vector<Manager::Output> outputs = system.impl().manager.update(0);
    ASSERT_EQ(outputs.size(), 1u);
    // 0.25 * sqrt(0.5) is about 0.177: the volume set before the install was added, times the
    // share that this sound without a position gets in its first channel.
    EXPECT_NEAR(outputs[0].gains[0], 0.25f * std::sqrt(0.5f), 1e-4);
}

TEST_F(SoundSystem, theFirstUpdateAfterIndexingLogsTheTracksAndASecondInstallIsIgnored) {
    System system;
    system.addInstall(install.install());
    const test::TempFolder other;
    system.addInstall(other.path());
    // The capture can start after addInstall because the line is printed by update, which
    // makeReady calls. The other folder is empty, so a count of 4 shows that the first install was
    // kept.
    testing::internal::CaptureStdout();
    test::makeReady(system, install.install());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("audio: indexed 4 sound tracks"), std::string::npos);
    EXPECT_TRUE(system.ready());
}

TEST(SoundSystemLifecycle, aFailedIndexStillBecomesReady) {
    const test::TempFolder empty;
    System system;
    testing::internal::CaptureStderr();
    test::makeReady(system, empty / "nowhere");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("sound packages: "), std::string::npos);
    // Ready means that indexing has ended, not that it found something; otherwise code waiting for
    // it would wait forever on a bad path.
    EXPECT_TRUE(system.ready());
    EXPECT_FALSE(system.playUi("click"));
}

TEST_F(SoundSystem, destroyingRightAfterAddInstallWaitsForTheIndex) {
    auto system = std::make_unique<System>();
    system->addInstall(install.install());
    // No check follows: the test passes if the destructor returns without a crash or a hang while
    // indexing may still be under way.
    system.reset();
}

TEST_F(SoundSystem, withoutADeviceItWarnsOnceAndRunsOn) {
    setenv("SDL_AUDIODRIVER", "nonesuch", 1);
    System system;
    testing::internal::CaptureStderr();
    test::makeReady(system, install.install());
    // makeReady has already met the missing device, so this second attempt must not repeat the
    // warning.
    system.impl().openDevice();
    const std::string logged = testing::internal::GetCapturedStderr();
    // The driver is put back before the checks, so that a failing ASSERT cannot leave the unusable
    // one to later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(logged.find("no audio device: "), std::string::npos) << logged;
    EXPECT_EQ(logged.find("no audio device: "), logged.rfind("no audio device: "));
    EXPECT_TRUE(system.ready());
    EXPECT_TRUE(system.impl().deviceFailed);
    const std::optional<std::uint32_t> id = system.playUi("click");
    ASSERT_TRUE(id);
    ASSERT_TRUE(test::waitCached(system, kFirstSample));
    system.update();
    ASSERT_TRUE(system.impl().voiceMap.contains(*id));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    system.update();
    EXPECT_EQ(system.impl().voices[static_cast<std::size_t>(system.impl().voiceMap[*id])].position, 0);
}

TEST_F(SoundSystem, eventsStopAndStartAsTheirNamesSay) {
    System system;
    test::makeReady(system, install.install());
    Manager& manager = system.impl().manager;
    system.play({"door", 7});
    system.play({"door", 8});
    system.play({"stereo_wall_speaker", 9});
    system.play({"stereo_kitchen", 9});
    system.play({"stopmusicdipping"});
    // stereo_kitchen has no track and stopmusicdipping starts nothing, which leaves the two doors
    // and the wall speaker.
    ASSERT_EQ(manager.instances().size(), 3u);
    system.play({"stopallsounds", 7, true});
    // With the third field set, an event stops sounds instead of starting them: object 7's door
    // goes, while object 8's door and the stereo stay. The bare stopallsounds further down empties
    // the list at once, with no update in between.
    system.play({"door", 7, true});
    manager.update(0);
    ASSERT_EQ(manager.instances().size(), 2u);
    EXPECT_EQ(manager.instances()[0].request.object, 8);
    EXPECT_EQ(manager.instances()[0].request.event, soundKey("door"));
    system.play({"stopallsounds"});
    EXPECT_TRUE(manager.instances().empty());

    Event vox{"voxhello", 3};
    vox.inputs.speaker = speaker;
    system.play(vox);
    ASSERT_EQ(manager.instances().size(), 1u);
    EXPECT_EQ(manager.instances()[0].request.track, soundKey("voxhello_" + voxSuffix(speaker)));
    EXPECT_EQ(manager.instances()[0].request.group, Group::voices);
}

TEST_F(SoundSystem, aMissingTrackIsReportedOncePerName) {
    System system;
    test::makeReady(system, install.install());
    testing::internal::CaptureStdout();
    system.play({"nothing"});
    system.play({"nothing"});
    EXPECT_FALSE(system.playUiId(0x1234));
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(logged.find("audio: no track for nothing"), logged.rfind("audio: no track for nothing"));
    EXPECT_NE(logged.find("audio: no track for nothing"), std::string::npos);
    EXPECT_NE(logged.find("audio: no track for UI sound 4660"), std::string::npos);
}

TEST(SoundSystemUi, anIdPlaysTheTrackOfThatKey) {
    test::SyntheticInstall install;
    test::RawPackageBuilder package = test::soundPackage();
    package.add(test::soundEntry(test::kSoundSampleType, kFirstSample, test::xaSample(0.05, 22050)));
    package.add(test::soundEntry(test::kSoundHitListType, 0x1234, test::hitListBytes({kFirstSample})));
    test::writeSoundPackage(install, "The Zora 2", "Ui.package", package);
    System system;
    test::makeReady(system, install.install());
    // The id serves as the track key as it stands, with no name hashed; 0 plays nothing.
    const std::optional<std::uint32_t> id = system.playUiId(0x1234);
    ASSERT_TRUE(id);
    EXPECT_EQ(system.impl().manager.find(*id)->request.track, 0x1234u);
    EXPECT_EQ(system.impl().manager.find(*id)->request.group, Group::ui);
    EXPECT_FALSE(system.playUiId(0));
}

TEST_F(SoundSystem, positionsAreAskedOncePerObjectInOrder) {
    System system;
    test::makeReady(system, install.install());
    system.play({"door", 5, false, {}, Vec3{1, 2, 3}});
    system.play({"click", 5, false, {}, Vec3{1, 2, 3}});
    system.play({"door", 2, false, {}, Vec3{1, 2, 3}});
    system.play({"click", 9});
    std::vector<std::int16_t> asked;
    system.updatePositions([&](std::int16_t object) -> std::optional<Vec3> {
        asked.push_back(object);
        return object == 5 ? std::optional(Vec3{7, 8, 9}) : std::nullopt;
    });
    // Object 5 has two sounds but is asked about once, and 2 comes before 5 though it was played
    // later. Object 9 is left out because its sound has no position. A nullopt answer, as for
    // object 2, leaves the old position in place.
    EXPECT_EQ(asked, (std::vector<std::int16_t>{2, 5}));
    for (const Manager::Instance& instance : system.impl().manager.instances()) {
        if (instance.request.object == 5)
            EXPECT_EQ(instance.request.position, (Vec3{7, 8, 9}));
        else if (instance.request.object == 2)
            EXPECT_EQ(instance.request.position, (Vec3{1, 2, 3}));
        else
            EXPECT_FALSE(instance.request.position);
    }
}

TEST_F(SoundSystem, theListenerUsesTheTuningsValues) {
    System system;
    test::makeReady(system, install.install());
    const Tuning& tuning = system.impl().bank.tuning();
    system.setListener({0, -10, 10}, {0, 0, 0}, {0, 0, 1});
    const Listener expected = cameraListener({0, -10, 10}, {0, 0, 0}, {0, 0, 1}, tuning.listenerMinHeight,
                                             tuning.listenerToCameraOffset, tuning.listenerAttenuationPositionsScalar);
    EXPECT_EQ(system.impl().manager.listener().position, expected.position);
    EXPECT_EQ(system.impl().manager.listener().forward, expected.forward);
}

TEST(SoundSystemPlayName, withoutAnInstallItReturnsAtOnce) {
    System system;
    EXPECT_EQ(system.playName("click"), 0);
}

TEST(SoundSystemPlayName, aLongSoundIsCutOffAfterTenSeconds) {
    test::SyntheticInstall install;
    test::addTracks(install, {{"long", test::xaSample(12, 1000)}, {"short", test::xaSample(2, 1000)}});
    // time is declared before system because the clock and sleep functions keep a pointer to it,
    // so it has to be destroyed last.
    test::FakeTime time;
    System system(time.clock(), time.sleep());
    // Without this the fake clock could run through the ten seconds before the decoder delivers
    // the sample.
    time.decoding = &system;
    test::makeReady(system, install.install());
    const double start = time.now;
    // The result is the sound's full length, 12 s, even though playback is cut off at 10 s. The
    // checks below allow 100 ms beyond that on the fake clock.
    EXPECT_NEAR(system.playName("long"), 12, 0.01);
    EXPECT_GE(time.now - start, 10000);
    EXPECT_LT(time.now - start, 10100);
    EXPECT_TRUE(system.impl().manager.instances().empty());
    EXPECT_NEAR(system.playName("short"), 2, 0.01);
}

} // namespace
} // namespace wrn::audio
