/*
 * Drives a Manager through its public calls and checks which requests it admits, which sounds it
 * evicts and what each frame puts out. A request passes the admission and room checks in start,
 * which either returns an id or reports why it was dropped. Later calls such as pause, stop or
 * moveObject change the stored instance, and update advances time by the given milliseconds,
 * removes finished sounds and returns the gains, pitch and playing flag of the rest. Tests
 * therefore call update before they look at outputs. Each test has its own managers, so random
 * draws start afresh and nothing carries over.
 */
#include "audio/play/manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::audio {
namespace {

// Seven keys, so the sample picked for a draw is the draw modulo 7.
const std::vector<SampleKey> kSamples{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};

Request request(Group group, std::int16_t object = 1, SoundKey track = 0xA) {
    Request asked;
    asked.track = track;
    // Keeps event and track keys apart, so a test that stops by event must add 0x100 to the track.
    asked.event = track + 0x100;
    asked.object = object;
    asked.group = group;
    return asked;
}

TrackSettings withPriority(float priority) {
    TrackSettings settings;
    settings.priority = priority;
    return settings;
}

Dropped startFor(Manager& manager, const Request& asked, const TrackSettings& settings,
                 std::span<const SampleKey> samples = kSamples) {
    // Starts from a failure value, so a successful start passes the check below only if it really
    // writes the reason.
    Dropped reason = Dropped::noRoom;
    std::optional<std::uint32_t> id = manager.start(asked, settings, samples, &reason);
    EXPECT_EQ(id.has_value(), reason == Dropped::started);
    return reason;
}

std::uint32_t started(Manager& manager, const Request& asked, const TrackSettings& settings = {}) {
    std::optional<std::uint32_t> id = manager.start(asked, settings, kSamples);
    EXPECT_TRUE(id.has_value());
    // After a failed start the test runs on with id 0, and the failure is already recorded.
    return id.value_or(0);
}

Tuning groupLimit(Group group, int limit) {
    Tuning tuning;
    // Fills all entries of the group, so the limit holds whichever of them the manager reads.
    tuning.maxPlayingByGroup[static_cast<int>(group)].fill(limit);
    return tuning;
}

// Null means that the sound has no output this frame. The pointer leads into the given vector and
// is valid only as long as that vector is.
const Manager::Output* outputOf(const std::vector<Manager::Output>& outputs, std::uint32_t id) {
    for (const Manager::Output& out : outputs)
        if (out.id == id) return &out;
    return nullptr;
}

TEST(ManagerRoom, StartsEveryRequestWithoutLimits) {
    Manager manager;
    // The modulo runs through all nine groups, and priority 0 shows that the default tuning lets
    // in even the least important sound.
    for (int n = 0; n < 40; ++n)
        EXPECT_EQ(startFor(manager, request(static_cast<Group>(n % 9)), withPriority(0)), Dropped::started) << n;
    EXPECT_EQ(manager.instances().size(), 40u);
}

TEST(ManagerRoom, EvictsTheLowerOfTwoOverAGroupLimitOnlyForAHigherPriority) {
    Manager manager;
    manager.setTuning(groupLimit(Group::effects, 1));
    std::uint32_t high = started(manager, request(Group::effects), withPriority(100));
    // One sound already plays at a limit of 1, yet this one starts: a group is over its limit only
    // when its count exceeds it. Tests that want a refusal or an eviction therefore start two
    // sounds first.
    std::uint32_t low = started(manager, request(Group::effects), withPriority(50));
    // Equal priority isn't enough to evict: 50 against the lowest, 50, is refused, while 60 below
    // gets in.
    EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(50)), Dropped::noRoom);
    // The limit counts sounds of the request's own group, so a voice isn't held back by two
    // effects.
    EXPECT_EQ(startFor(manager, request(Group::voices), withPriority(1)), Dropped::started);
    EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(60)), Dropped::started);
    EXPECT_FALSE(manager.playing(low));
    // An evicted sound stops counting as playing at once, but its instance stays until the next
    // update.
    EXPECT_NE(manager.find(low), nullptr);
    EXPECT_TRUE(manager.playing(high));
    manager.update(10);
    EXPECT_EQ(manager.find(low), nullptr);
    // The sounds left have priorities 100 and 60, so 40 finds nothing lower to evict.
    EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(40)), Dropped::noRoom);
}

TEST(ManagerRoom, CountsASoundInItsLastQuarterSecondForLess) {
    Manager manager;
    manager.setTuning(groupLimit(Group::effects, 1));
    std::uint32_t ending = started(manager, request(Group::effects), withPriority(100));
    manager.setLength(ending, 1000);
    manager.setPlayed(ending, 900); // worth 100 × 100 × 0.004 = 40
    std::uint32_t other = started(manager, request(Group::effects), withPriority(50));
    // The request at 45 beats the ending sound's 40 but not the other's 50, so the sound with the
    // higher nominal priority is the one to go.
    EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(45)), Dropped::started);
    EXPECT_FALSE(manager.playing(ending));
    EXPECT_TRUE(manager.playing(other));
}

TEST(ManagerRoom, DropsRequestsOfGroupsThatCantBeEvictedOverTheirLimit) {
    for (Group group : {Group::stereos, Group::music, Group::cinematic, Group::effects2, Group::effects3}) {
        Manager manager;
        manager.setTuning(groupLimit(group, 1));
        started(manager, request(group), withPriority(1));
        started(manager, request(group), withPriority(1));
        // Even a huge priority doesn't help, because the sounds that fill the group can't be
        // evicted.
        EXPECT_EQ(startFor(manager, request(group), withPriority(1e9f)), Dropped::noRoom) << int(group);
        EXPECT_EQ(manager.instances().size(), 2u);
    }
}

TEST(ManagerRoom, NeverRefusesGroup8ForTheTotalNorEvictsTheProtectedGroups) {
    for (Group group : {Group::stereos, Group::music, Group::cinematic, Group::effects2, Group::effects3}) {
        Manager manager;
        Tuning tuning;
        tuning.maxPlaying.fill(1);
        manager.setTuning(tuning);
        started(manager, request(group), withPriority(1));
        started(manager, request(group), withPriority(1));
        // The total is over its limit of 1 for each group here, but effects3 is let in regardless.
        Dropped expected = group == Group::effects3 ? Dropped::started : Dropped::noRoom;
        EXPECT_EQ(startFor(manager, request(group), withPriority(1)), expected) << int(group);
        // An effect is subject to the total, and the sounds playing are all of a protected group,
        // so there is nothing to evict for it.
        EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(1e9f)), Dropped::noRoom) << int(group);
    }
}

TEST(ManagerRoom, NeverEvictsLoopingKeptPausedOrOutOfRangeSounds) {
    struct Protection {
        const char* name;
        bool loops = false;
        bool keep = false;
        bool paused = false;
        bool outOfRange = false;
    };
    for (const Protection& row :
         {Protection{"loops", true}, Protection{"keep", false, true}, Protection{"paused", false, false, true},
          Protection{"out of range", false, false, false, true}}) {
        Manager manager;
        manager.setTuning(groupLimit(Group::effects, 1));
        TrackSettings settings = withPriority(1);
        settings.loops = row.loops;
        settings.keep = row.keep;
        // Both sounds get the protection, since a single unprotected one would be evicted. The
        // refusal also shows that paused and out-of-range sounds still count towards the limit.
        for (int n = 0; n < 2; ++n) {
            std::uint32_t id = started(manager, request(Group::effects), settings);
            manager.pause(id, row.paused, 0);
            // Sets the flag on the instance itself, which spares the test a listener, a position
            // and an update.
            manager.find(id)->outOfRange = row.outOfRange;
        }
        EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(1e9f)), Dropped::noRoom) << row.name;
    }
}

TEST(ManagerAdmission, RefusesATrackTheSameObjectPlaysInMode2) {
    Manager manager;
    TrackSettings once;
    once.mode = 2;
    started(manager, request(Group::effects, 5, 0xA), once);
    EXPECT_EQ(startFor(manager, request(Group::effects, 5, 0xA), once), Dropped::alreadyPlaying);
    EXPECT_EQ(startFor(manager, request(Group::effects, 6, 0xA), once), Dropped::started);
    EXPECT_EQ(startFor(manager, request(Group::effects, 5, 0xB), once), Dropped::started);
    // The mode of the new request decides: the same track on the same object starts with default
    // settings although a mode 2 instance is playing.
    EXPECT_EQ(startFor(manager, request(Group::effects, 5, 0xA), TrackSettings{}), Dropped::started);
}

TEST(ManagerAdmission, PlaysAChanceOf50ExactlyForRollsUpTo50) {
    Manager manager;
    // Runs in step with the manager's own generator. Each request takes one draw for the chance,
    // and an admitted one takes a second for its sample.
    AudioRandom reference;
    TrackSettings half;
    half.chance = 50;
    int played = 0;
    for (int n = 0; n < 300; ++n) {
        bool plays = chanceRoll(reference.next()) <= 50;
        Dropped reason = startFor(manager, request(Group::effects), half);
        EXPECT_EQ(reason, plays ? Dropped::started : Dropped::chance) << n;
        // A refused request picks no sample, so drawing here would put the two sequences out of
        // step.
        if (!plays) continue;
        ++played;
        EXPECT_EQ(manager.instances().back().sample, kSamples[reference.next() % kSamples.size()]) << n;
    }
    // Guards against a generator that gets stuck; about 51 percent of the 300 requests should
    // play.
    EXPECT_GT(played, 100);
    EXPECT_LT(played, 200);
}

TEST(ManagerAdmission, DrawsNothingForAChanceOf0) {
    Manager manager;
    started(manager, request(Group::effects));
    started(manager, request(Group::effects));
    // The first draws are 41 and 18467, giving samples 6 and 1. Had the chance used up a draw, the
    // first sound would already get sample 1.
    EXPECT_EQ(manager.instances()[0].sample, kSamples[41 % 7]);
    EXPECT_EQ(manager.instances()[1].sample, kSamples[18467 % 7]);
    EXPECT_NE(manager.instances()[0].id, manager.instances()[1].id);
}

TEST(ManagerAdmission, DropsAVoiceOfASoundingObjectAtHighSpeedOnly) {
    Manager manager;
    started(manager, request(Group::effects, 3));
    manager.setGameSpeed(3);
    // The voice is refused because object 3 already has an effect playing at speed 3. An effect on
    // that object, a voice on another object and the same voice at speed 2 all start.
    EXPECT_EQ(startFor(manager, request(Group::voices, 3), {}), Dropped::objectSounding);
    EXPECT_EQ(startFor(manager, request(Group::effects, 3), {}), Dropped::started);
    EXPECT_EQ(startFor(manager, request(Group::voices, 4), {}), Dropped::started);
    manager.setGameSpeed(2);
    EXPECT_EQ(startFor(manager, request(Group::voices, 3), {}), Dropped::started);
}

TEST(ManagerAdmission, FollowsTheGroupRulesWhileTheGameIsPaused) {
    Manager manager;
    manager.setGamePaused(true);
    EXPECT_EQ(startFor(manager, request(Group::effects), {}), Dropped::paused);
    EXPECT_EQ(startFor(manager, request(Group::ambience), {}), Dropped::paused);
    // These groups are admitted during the pause but held paused with a fade of 0, so they can
    // fade in afterwards.
    for (Group group : {Group::stereos, Group::effects2, Group::effects3}) {
        std::uint32_t id = started(manager, request(group));
        EXPECT_TRUE(manager.find(id)->paused) << int(group);
        EXPECT_EQ(manager.find(id)->fade, 0) << int(group);
    }
    // These groups don't pause with the game, so they start at full fade.
    for (Group group : {Group::music, Group::ui, Group::cinematic}) {
        std::uint32_t id = started(manager, request(group));
        EXPECT_FALSE(manager.find(id)->paused) << int(group);
        EXPECT_EQ(manager.find(id)->fade, 1) << int(group);
    }
}

TEST(ManagerAdmission, StartsALoopPausedAndSilentAndFadesItInAfterThePause) {
    Manager manager;
    manager.setGamePaused(true);
    TrackSettings loop;
    loop.loops = true;
    loop.fadeTime = 100;
    // The same group is refused during a pause when its sound doesn't loop; a loop is taken in and
    // waits.
    std::uint32_t id = started(manager, request(Group::effects), loop);
    std::vector<Manager::Output> outputs = manager.update(20);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_FALSE(outputs[0].playing);
    EXPECT_EQ(outputs[0].gains[0], 0);
    manager.setGamePaused(false);
    outputs = manager.update(50);
    EXPECT_TRUE(outputs[0].playing);
    // 50 of the 100 ms fade time have passed, so the fade is 0.5.
    EXPECT_NEAR(manager.find(id)->fade, 0.5f, 1e-6);
    EXPECT_NEAR(outputs[0].gains[0], 0.5f * std::sqrt(0.5f), 1e-6);
}

TEST(ManagerAdmission, DropsATrackWithoutSamplesAfterEvicting) {
    Manager manager;
    manager.setTuning(groupLimit(Group::effects, 1));
    std::uint32_t first = started(manager, request(Group::effects), withPriority(10));
    started(manager, request(Group::effects), withPriority(20));
    // Room is made before the samples are looked at, so the sound with priority 10 is lost
    // although nothing replaces it.
    EXPECT_EQ(startFor(manager, request(Group::effects), withPriority(30), {}), Dropped::noSamples);
    EXPECT_FALSE(manager.playing(first));
}

TEST(ManagerOutputs, StopsPlayingAPausedSoundAtOnceOrAfterItsFade) {
    Manager manager;
    std::uint32_t sudden = started(manager, request(Group::effects));
    std::uint32_t gentle = started(manager, request(Group::effects));
    manager.pause(sudden, true, 0);
    manager.pause(gentle, true, 500.7);
    // The fade time is stored as whole milliseconds, so 500.7 is cut to 500.
    EXPECT_EQ(manager.find(gentle)->settings.fadeTime, 500u);
    for (int step = 1; step <= 5; ++step) {
        std::vector<Manager::Output> outputs = manager.update(125);
        EXPECT_FALSE(outputOf(outputs, sudden)->playing) << step;
        // Each update of 125 ms takes off a quarter of the 500 ms fade. The sound plays through
        // steps 1 to 3 and stops at step 4, when the fade reaches 0.
        EXPECT_EQ(outputOf(outputs, gentle)->playing, step < 4) << step;
        float fade = std::max(0.0f, 1 - step * 0.25f);
        // Gain 2 is the first of the stereo gains. It is 1 for a sound without a position, so it
        // shows the fade directly.
        EXPECT_NEAR(outputOf(outputs, gentle)->gains[2], fade, 1e-5) << step;
    }
    manager.pause(gentle, false, 0);
    // The returned vector is a temporary that lives to the end of this expression, so the pointer
    // into it is still valid when read.
    EXPECT_TRUE(outputOf(manager.update(1), gentle)->playing);
}

TEST(ManagerOutputs, FadesOutOverTheGivenTimeThenDropsTheSound) {
    Manager manager;
    std::uint32_t id = started(manager, request(Group::music));
    manager.fadeOut(id, 6000);
    for (int step = 1; step <= 3; ++step) {
        std::vector<Manager::Output> outputs = manager.update(1500);
        ASSERT_NE(outputOf(outputs, id), nullptr) << step;
        EXPECT_NEAR(manager.find(id)->fade, 1 - step * 0.25f, 1e-6) << step;
    }
    // The fourth step brings the fade to 0 after 6000 ms, and the sound is removed in that same
    // update.
    EXPECT_TRUE(manager.update(1500).empty());
    EXPECT_EQ(manager.find(id), nullptr);
}

TEST(ManagerOutputs, StopsAnEffectBeyondItsRangeAndSilencesALoopUntilItReturns) {
    Manager manager;
    TrackSettings positional;
    positional.positional = true;
    Request far = request(Group::effects, 7);
    // 100 is beyond the default maximum distance of 64, so the distance gain is 0.
    far.position = Vec3{0, 100, 0};
    std::uint32_t effect = started(manager, far, positional);
    TrackSettings loop = positional;
    loop.loops = true;
    far.object = 8;
    std::uint32_t looping = started(manager, far, loop);

    std::vector<Manager::Output> outputs = manager.update(10);
    EXPECT_EQ(outputOf(outputs, effect), nullptr);
    EXPECT_EQ(manager.find(effect), nullptr);
    ASSERT_NE(outputOf(outputs, looping), nullptr);
    // A loop out of range keeps its instance and its output but doesn't play, so it can come back
    // once its object moves closer.
    EXPECT_FALSE(outputOf(outputs, looping)->playing);
    EXPECT_TRUE(manager.find(looping)->outOfRange);

    manager.moveObject(8, {0, 1, 0});
    outputs = manager.update(10);
    EXPECT_TRUE(outputOf(outputs, looping)->playing);
    EXPECT_FALSE(manager.find(looping)->outOfRange);
    EXPECT_GT(outputOf(outputs, looping)->gains[0], 0);
}

TEST(ManagerOutputs, MultipliesTheChannelGainsByVolumeFadeGroupVolumeAndDipping) {
    Manager manager;
    Tuning tuning;
    tuning.secondaryListenerInfluence = 0.5f;
    manager.setTuning(tuning);
    TrackSettings settings;
    settings.volume = 0.5f;
    settings.positional = true;
    Request asked = request(Group::ambience);
    asked.position = Vec3{3, 4, 0};
    started(manager, asked, settings);
    manager.setGroupVolume(Group::ambience, 0.8f);

    Listener listener;
    float distance = distanceGain(5, 2, 64, 1.8f);
    // The influence of 0.5 takes over half of the loss by distance. With a distance gain of 2 /
    // 7.4 = 0.27 the factor is 1 - 0.73 × 0.5 = 0.635, and the whole level comes to about 0.048.
    float level = 0.5f * (1 - (1 - distance) * 0.5f) * axisGain(listener, {3, 4, 0}, 2, 64, 1.8f, 1, 1) * 0.8f;
    float angle = azimuth(listener, {3, 4, 0});
    ChannelGains mono = channelGains(angle, 1);
    ChannelGains stereo = channelGains(angle, 2);
    // The order of an output's gains: two for a mono source, then four for a stereo one.
    std::array<float, 6> expected{mono[0], mono[1], stereo[0], stereo[1], stereo[2], stereo[3]};
    Manager::Output out = manager.update(10).at(0);
    for (int n = 0; n < 6; ++n)
        EXPECT_NEAR(out.gains[n], expected[n] * level, 1e-6) << n;
    EXPECT_EQ(out.pitch, 1);
    // The instance keeps the plain distance gain, before the influence is applied.
    EXPECT_FLOAT_EQ(manager.instances()[0].distanceGain, distance);

    manager.setGroupMuted(Group::ambience, true);
    // Muting sets the gains to 0 but leaves the sound in the outputs, so it is heard again once
    // unmuted.
    EXPECT_EQ(manager.update(10).at(0).gains[0], 0);
    manager.setGroupMuted(Group::ambience, false);
    manager.setMuted(true);
    EXPECT_EQ(manager.update(10).at(0).gains[0], 0);
    manager.setMuted(false);
    EXPECT_GT(manager.update(10).at(0).gains[0], 0);
}

TEST(ManagerOutputs, TakesTheSpeedTablesForEffectsAndVoicesOnly) {
    Manager manager;
    Tuning tuning;
    tuning.simSpeedVolume = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    tuning.simSpeedPitch = {1, 2, 3, 4, 5};
    manager.setTuning(tuning);
    std::uint32_t effect = started(manager, request(Group::effects));
    std::uint32_t voice = started(manager, request(Group::voices));
    std::uint32_t ui = started(manager, request(Group::ui));
    // Speeds 2 to 4 pick the entry of the same number; the others tried here, 0, 1 and 5, fall
    // back to entry 2.
    for (auto [speed, index] : {std::pair{2, 2}, {3, 3}, {4, 4}, {1, 2}, {0, 2}, {5, 2}}) {
        manager.setGameSpeed(speed);
        std::vector<Manager::Output> outputs = manager.update(10);
        for (std::uint32_t id : {effect, voice}) {
            EXPECT_NEAR(outputOf(outputs, id)->gains[2], tuning.simSpeedVolume[index], 1e-6) << speed;
            EXPECT_EQ(outputOf(outputs, id)->pitch, tuning.simSpeedPitch[index]) << speed;
        }
        EXPECT_NEAR(outputOf(outputs, ui)->gains[2], 1, 1e-6) << speed;
        EXPECT_EQ(outputOf(outputs, ui)->pitch, 1) << speed;
    }
}

TEST(ManagerOutputs, PausesEveryGroupButMusicUiAndCinematicWithTheGame) {
    Manager manager;
    std::vector<std::uint32_t> ids;
    for (int group = 0; group < 9; ++group)
        ids.push_back(started(manager, request(static_cast<Group>(group))));
    // Paused on its own in a group that the game's pause leaves alone, so it must still be paused
    // after the game resumes.
    manager.pause(ids[4], true, 0);
    manager.setGamePaused(true);
    for (int group = 0; group < 9; ++group) {
        bool exempt = group == 4 || group == 5 || group == 6;
        EXPECT_EQ(manager.find(ids[group])->paused, !exempt || group == 4) << group;
        // The group's state is separate from its sounds: group 4 isn't paused although its one
        // sound is.
        EXPECT_EQ(manager.groupPaused(static_cast<Group>(group)), !exempt) << group;
    }
    // Group 0 is already paused with the game, so this pause leaves no trace: resuming the game
    // starts the sound again.
    manager.pause(ids[0], true, 0);
    manager.setGamePaused(false);
    for (int group = 0; group < 9; ++group)
        EXPECT_EQ(manager.find(ids[group])->paused, group == 4) << group;
}

TEST(ManagerOutputs, MovesOnlyThePlacedSoundsOfARealObject) {
    Manager manager;
    Request placed = request(Group::effects, 0);
    placed.position = Vec3{1, 2, 3};
    std::uint32_t none = started(manager, placed);
    std::uint32_t unplaced = started(manager, request(Group::effects, 4));
    placed.object = 4;
    std::uint32_t moved = started(manager, placed);
    // Object 0 stands for no object, so moving it must not touch the sounds that carry it.
    manager.moveObject(0, {9, 9, 9});
    EXPECT_EQ(manager.find(none)->request.position, (Vec3{1, 2, 3}));
    manager.moveObject(4, {5, 5, 5});
    EXPECT_EQ(manager.find(moved)->request.position, (Vec3{5, 5, 5}));
    // A sound started without a position doesn't get one when its object moves.
    EXPECT_FALSE(manager.find(unplaced)->request.position.has_value());
}

TEST(ManagerOutputs, RampsTheDippingGainsOverTheTuningsTimes) {
    Manager manager;
    Tuning tuning; // sfx 0.5, music 0.1, start 500 ms, stop 5000 ms
    manager.setTuning(tuning);
    std::uint32_t effect = started(manager, request(Group::effects));
    manager.setDipping(true);
    manager.update(250);
    // Halfway through the 500 ms start, effects are halfway from 1 to 0.5. Stereos head for the
    // music value: 1 - 0.9 × 0.5 = 0.55. Ambience isn't dipped.
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::effects), 0.75f);
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::stereos), 0.55f);
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::ambience), 1);
    std::vector<Manager::Output> outputs = manager.update(250);
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::effects), 0.5f);
    EXPECT_NEAR(outputOf(outputs, effect)->gains[2], 0.5f, 1e-6);
    manager.update(250);
    // The ramp stops at its target, however long the dipping lasts.
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::effects), 0.5f);
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::music), 0.1f);
    manager.setDipping(false);
    manager.update(2500);
    // The way back uses the stop time: 2500 of 5000 ms lead halfway from 0.5 to 1.
    EXPECT_FLOAT_EQ(manager.dippingGain(Group::effects), 0.75f);
}

TEST(ManagerStops, MarksMatchingSoundsAndRemovesThemAtTheNextFrame) {
    Manager manager;
    Request asked = request(Group::effects, 2, 0xA);
    std::uint32_t byEvent = started(manager, asked);
    asked.object = 3;
    std::uint32_t otherObject = started(manager, asked);
    std::uint32_t byObject = started(manager, request(Group::voices, 9));
    std::uint32_t byId = started(manager, request(Group::voices, 10));
    // Event and object must both match, so the sound of the same event on object 3 plays on.
    manager.stopEvent(0xA + 0x100, 2);
    manager.stopObject(9);
    manager.stop(byId);
    for (std::uint32_t id : {byEvent, byObject, byId})
        EXPECT_FALSE(manager.playing(id)) << id;
    EXPECT_TRUE(manager.playing(otherObject));
    // The three marked sounds go in this update, which leaves the output of the fourth.
    EXPECT_EQ(manager.update(1).size(), 1u);
    manager.stopAll();
    // Unlike the single stops, stopAll empties the list without waiting for an update.
    EXPECT_TRUE(manager.instances().empty());
}

} // namespace
} // namespace wrn::audio
