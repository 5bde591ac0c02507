/*
 * Checks how the game turns events and camera state into calls on the sound port, which here only
 * records them. The fixture puts a live lot into a game, and the tests call the game's sound
 * handlers directly, then compare the recorded calls and events. Calls gather in one record shared
 * by the whole test, so a test clears it before a step whose exact calls matter. Object positions
 * go from fixed-point lot coordinates to world points, and an empty optional stands for a sound
 * without a place.
 */
#include "app/camera/free_camera.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"

#include "../game/game_fixture.h"
#include "sim/core/index_code_source.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr std::uint32_t kSoundGroup = 0x7E0000A1; // a code group of the test's own, with a sound info table

// The game's sound through a recording port, over the sample's live lot shown and played.
class LotAudioTest : public gametest::GameTest {
protected:
    // The interface files and the recording port are set up before makeGame. The record is cleared
    // last, so a test sees none of the calls made during setup.
    LotAudioTest() {
        writeMenuAndLotUi();
        recordSound();
        makeGame();
        // Taken before the move below empties lot.life. From then on the game owns the life, so
        // this pointer is good only while the game keeps it.
        life = lot.life.get();
        GameTestAccess::lotScene(*game) = lot.scene;
        GameTestAccess::putLotLife(*game, std::move(lot.life));
        GameTestAccess::lotShown(*game) = true;
        GameTestAccess::lotPlayed(*game) = true;
        soundRecord.calls.clear();
    }
    // A derived class's members are destroyed before its base's, so without this reset lot would
    // go first while the game still held a life that uses its assets.
    ~LotAudioTest() override { game.reset(); } // the live lot's assets are the fixture's

    wrn::sim::World& world() { return life->simulation->world(); }
    // Tries the ids 1 to 1999 upwards, so the lowest id wins when several objects share a GUID. A
    // miss records a failure without stopping the test, and object 1 is returned because a
    // reference has to name something.
    wrn::sim::SimObject& objectWith(std::uint32_t guid) {
        for (std::int16_t id = 1; id < 2000; ++id)
            if (wrn::sim::SimObject* object = world().find(id); object && wrn::sim::guidOf(*object) == guid)
                return *object;
        ADD_FAILURE() << "no object of GUID " << guid;
        return *world().find(1);
    }
    wrn::sim::SimObject& zora() { return objectWith(wrn::test::sample::kFirstZoraGuid + 1); }
    // Needs at least one recorded event. Call it again after each new event rather than keeping
    // the reference, since a growing container may move its elements.
    const wrn::audio::Event& lastEvent() { return soundRecord.events.back(); }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
};

TEST_F(LotAudioTest, soundPlaces) {
    wrn::sim::SimObject& lamp = objectWith(wrn::test::sample::kLampGuid);
    // Coordinates hold 65536 to the unit, so 3.5 is stored as 229376 and -65536 further down means
    // -1.
    lamp.x = static_cast<std::int32_t>(3.5 * 65536);
    lamp.y = static_cast<std::int32_t>(2.25 * 65536);
    lamp.level = 2;
    const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    ASSERT_TRUE(scene.heightAt);
    // The height is asked at the lamp's own level 2. The point is still in lot coordinates here,
    // and the next line turns it into a world point in place.
    std::array<float, 3> expected{3.5f, 2.25f, scene.heightAt(2, 3.5f, 2.25f)};
    GameTestAccess::lotPlacement(*game).apply(expected.data(), true);
    EXPECT_EQ(GameTestAccess::soundPlace(*game, lamp.id), expected);

    // One unit outside the lot there is no place, and neither is there for id 1999, which no
    // object has.
    lamp.x = -65536;
    EXPECT_EQ(GameTestAccess::soundPlace(*game, lamp.id), std::nullopt);
    EXPECT_EQ(GameTestAccess::soundPlace(*game, 1999), std::nullopt);
    // A Zora sounds from where zoraRoot finds "root_rot", not from a point worked out from its x
    // and y.
    EXPECT_EQ(GameTestAccess::soundPlace(*game, zora().id), GameTestAccess::zoraRoot(*game, zora().id, "root_rot"));

    // A lot that is shown but not played gives no place, even for the Zora that was just compared.
    GameTestAccess::lotPlayed(*game) = false;
    EXPECT_EQ(GameTestAccess::soundPlace(*game, zora().id), std::nullopt);
}

TEST_F(LotAudioTest, anEventTakesItsObjectsNamePartsAndPlace) {
    // Answers for one table of one group only. Both returns spell out the vector type because a
    // lambda's deduced return type must be the same in each.
    life->simulation->code().textTables = [](std::uint32_t group, std::uint16_t table) {
        if (group == kSoundGroup && table == 148) return std::vector<std::string>{"x", "a", ""};
        return std::vector<std::string>{};
    };
    wrn::sim::SimObject& lamp = objectWith(wrn::test::sample::kLampGuid);
    // The lamp has to be in this group for the lookup to reach the table above. Of its three
    // strings only "a" arrives, as sourceSurface.
    lamp.group = kSoundGroup;
    GameTestAccess::onSoundEvent(*game, "lamp_on", lamp.id, false);
    ASSERT_EQ(soundRecord.events.size(), 1u);
    EXPECT_EQ(lastEvent().name, "lamp_on");
    EXPECT_EQ(lastEvent().object, lamp.id);
    EXPECT_FALSE(lastEvent().stop);
    EXPECT_EQ(lastEvent().inputs.destSurface, std::nullopt);
    EXPECT_EQ(lastEvent().inputs.sourceSurface, "a");
    EXPECT_EQ(lastEvent().inputs.objectQuality, std::nullopt);
    EXPECT_EQ(lastEvent().inputs.speaker, std::nullopt);
    const std::optional<Orbit::Point> place = GameTestAccess::soundPlace(*game, lamp.id);
    // Both optionals are asserted first, since two empty ones would compare equal and prove
    // nothing.
    ASSERT_TRUE(place);
    ASSERT_TRUE(lastEvent().position);
    EXPECT_EQ(lastEvent().position, (wrn::audio::Vec3{(*place)[0], (*place)[1], (*place)[2]}));

    // A stop still names its sound, but it carries neither the surface nor the position that the
    // start had.
    GameTestAccess::onSoundEvent(*game, "lamp_on", lamp.id, true);
    EXPECT_TRUE(lastEvent().stop);
    EXPECT_EQ(lastEvent().inputs.sourceSurface, std::nullopt);
    EXPECT_EQ(lastEvent().position, std::nullopt);

    // An event whose object doesn't exist is passed on all the same, just without a position.
    GameTestAccess::onSoundEvent(*game, "gone", 1999, false);
    EXPECT_EQ(lastEvent().name, "gone");
    EXPECT_EQ(lastEvent().position, std::nullopt);
}

TEST_F(LotAudioTest, aZorasEventCarriesItsSixTraitsInOrder) {
    wrn::sim::SimObject& speaker = zora();
    // Without person data the event still has a speaker, with zeros for its traits.
    speaker.personData.reset();
    GameTestAccess::onSoundEvent(*game, "vox_hello", speaker.id, false);
    ASSERT_TRUE(lastEvent().inputs.speaker);
    EXPECT_EQ(lastEvent().inputs.speaker->age, 0);
    EXPECT_EQ(lastEvent().inputs.speaker->species, 0);

    wrn::sim::PersonData& data = speaker.ensurePersonData();
    // The indices pick the traits: 27 at 58 arrives as age, 3 at 88 as voice, 5 at 175 as young
    // and 2 at 186 as species.
    data[58] = 27;
    data[65] = 1;
    data[68] = 1;
    data[88] = 3;
    data[175] = 5;
    data[186] = 2;
    GameTestAccess::onSoundEvent(*game, "vox_hello", speaker.id, false);
    ASSERT_TRUE(lastEvent().inputs.speaker);
    const wrn::audio::Speaker& got = *lastEvent().inputs.speaker;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array<int, 6>{got.age, got.sex, got.flags, got.voice, got.young, got.species}),
              (std::array<int, 6>{27, 1, 1, 3, 5, 2}));
}

TEST_F(LotAudioTest, theSimulationsAndTheAnimationsSoundsReachThePort) {
    wrn::sim::SimObject& speaker = zora();
    GameTestAccess::onAnimationSound(*game, speaker.id, "footstep");
    EXPECT_EQ(soundRecord.callsOf("play "), std::vector<std::string>{"play footstep"});
    // With this bit set the Zora's animation sounds are dropped. The record isn't cleared in
    // between, so the count stays at the 1 from the first footstep.
    speaker.objectData[8] |= 0x2;
    GameTestAccess::onAnimationSound(*game, speaker.id, "footstep");
    EXPECT_EQ(soundRecord.callsOf("play ").size(), 1u);
}

TEST_F(LotAudioTest, theSpeedAndPauseKeysSounds) {
    struct Case {
        const char* name;
        bool paused; // before the key's sound, as the action left it
        wrn::sim::Speed speed;
        int action;
        bool wasPaused;
        std::vector<std::string> played;
    };
    using wrn::sim::Speed;
    // Actions 6, 7 and 8 sound only if the game isn't paused afterwards, whatever wasPaused says.
    // Action 4 sounds only if the pause changed: entering it plays the pause sound, leaving it
    // plays the sound of the speed resumed, so ultra gives ui_button_ffw.
    const Case cases[] = {
        {"normal while paused", true, Speed::normal, 6, true, {}},
        {"high while paused", true, Speed::high, 7, true, {}},
        {"ultra while paused", true, Speed::ultra, 8, false, {}},
        {"normal", false, Speed::normal, 6, true, {"playUi ui_button_play"}},
        {"high", false, Speed::high, 7, false, {"playUi ui_button_fw"}},
        {"ultra", false, Speed::ultra, 8, false, {"playUi ui_button_ffw"}},
        {"pause kept paused", true, Speed::normal, 4, true, {}},
        {"pause kept running", false, Speed::normal, 4, false, {}},
        {"paused now", true, Speed::high, 4, false, {"playUi ui_button_pause"}},
        {"pause left", false, Speed::ultra, 4, true, {"playUi ui_button_ffw"}},
        {"another action", false, Speed::normal, 9, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        life->setSpeed(c.speed);
        life->setPaused(c.paused);
        // Cleared after the state is set, so only playKeySound's own calls are compared.
        soundRecord.calls.clear();
        GameTestAccess::playKeySound(*game, c.action, c.wasPaused);
        EXPECT_EQ(soundRecord.calls, c.played);
    }
}

TEST_F(LotAudioTest, theFrameMovesTheListenerWithTheOrbitAndFollowsTheLot) {
    life->setSpeed(wrn::sim::Speed::high);
    life->setPaused(true);
    const wrn::render::Camera camera = GameTestAccess::orbit(*game).camera();
    GameTestAccess::updateAudio(*game);
    const std::string listener =
        fmt::format("setListener {} {} {} {} {} {} {} {} {}", camera.eye[0], camera.eye[1], camera.eye[2],
                    camera.target[0], camera.target[1], camera.target[2], camera.up[0], camera.up[1], camera.up[2]);
    // The whole list is compared, so the order counts too: the listener first and update last.
    // Speed::high is recorded as 3.
    EXPECT_EQ(soundRecord.calls,
              (std::vector<std::string>{listener, "setPaused true", "setSpeed 3", "updatePositions", "update"}));

    ASSERT_TRUE(soundRecord.positions);
    wrn::sim::SimObject& lamp = objectWith(wrn::test::sample::kLampGuid);
    const std::optional<Orbit::Point> place = GameTestAccess::soundPlace(*game, lamp.id);
    ASSERT_TRUE(place);
    soundRecord.calls.clear();
    // The callback handed over by updatePositions gives the lamp's current place and makes no call
    // for it. For an object that is gone it answers nothing and also stops that object's sounds,
    // hence the single stopObject.
    EXPECT_EQ(soundRecord.positions(lamp.id), (wrn::audio::Vec3{(*place)[0], (*place)[1], (*place)[2]}));
    EXPECT_EQ(soundRecord.positions(1999), std::nullopt);
    EXPECT_EQ(soundRecord.calls, std::vector<std::string>{"stopObject 1999"});

    // With the lot hidden the port is still updated, but the listener, pause, speed and positions
    // are left alone.
    GameTestAccess::lotShown(*game) = false;
    soundRecord.calls.clear();
    GameTestAccess::updateAudio(*game);
    EXPECT_EQ(soundRecord.calls, std::vector<std::string>{"update"});
}

TEST_F(LotAudioTest, theListenerFollowsTheFreeCameraWhileItIsOn) {
    auto& freeCamera = GameTestAccess::freeCameraPart(*game);
    freeCamera = makePart<FreeCamera>(wrn::camera::Config{});
    freeCamera->enter(GameTestAccess::orbit(*game));
    freeCamera->turn(120, -40);
    const wrn::render::Camera seen = freeCamera->camera();
    // If both cameras looked at the same point, the check below couldn't tell which of them the
    // listener follows.
    ASSERT_NE(seen.target, GameTestAccess::orbit(*game).camera().target) << "the free camera looks elsewhere";
    GameTestAccess::updateAudio(*game);
    ASSERT_FALSE(soundRecord.calls.empty());
    EXPECT_EQ(soundRecord.calls.front(),
              fmt::format("setListener {} {} {} {} {} {} {} {} {}", seen.eye[0], seen.eye[1], seen.eye[2],
                          seen.target[0], seen.target[1], seen.target[2], seen.up[0], seen.up[1], seen.up[2]));
}

TEST_F(LotAudioTest, theLotsLifeHandsItsSoundEventsToTheGame) {
    GameTestAccess::wireLotLife(*game);
    ASSERT_TRUE(world().soundEvent);
    ASSERT_TRUE(world().animationSound);
    // The two callbacks take the name and the id in opposite order. Both end in a play call, in
    // the order they were raised.
    world().soundEvent("door_knock", zora().id, true);
    world().animationSound(zora().id, "clap");
    EXPECT_EQ(soundRecord.callsOf("play "), (std::vector<std::string>{"play door_knock", "play clap"}));
}

} // namespace
} // namespace app
