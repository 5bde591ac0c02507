/*
 * Tests the effects of a lot from start to stop: the sky effect, the effects objects start through
 * commands, their queues, and the pictures made for them. Starting builds the player and hooks the
 * simulation's effect callback up to it; commands then add, queue or end records per object, and
 * an update moves the particles on and hands them to the renderer as batches. Pictures are kept by
 * name with their index in the scene's images, or -1 for none. The fixture's lot is paused, so the
 * tests move the simulation's clock by hand and call the update themselves.
 */
#include "app/lot/lot_effects.h"

#include "../game/played_lot.h"

#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/wants/wants.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/object_effects.h"
#include "scene/effects/particle_emitter.h"
#include "sim/core/effect_command.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/world.h"
#include "support/captured_warnings.h"
#include "support/glow_effects.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::ObjectEffects;
using wrn::sim::EffectCommand;

TEST(LotEffectState, followsTheTimeOfTheLotsLightingState) {
    // A lot without a lighting state counts as day: the last row expects the same word, 0x2801, as
    // "day".
    const struct {
        std::optional<std::string_view> state;
        std::uint32_t word;
    } rows[] = {
        {"morning", 0x2802}, {"day", 0x2801}, {"evening", 0x2803}, {"night", 0x2800}, {std::nullopt, 0x2801},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lotEffectState(row.state), row.word) << row.state.value_or("no lighting");
}

// The game over the sample's live lot, paused, with effects that know "lotfx" and "sparkle".
class LotEffectsTest : public gametest::GameTest {
protected:
    LotEffectsTest() {
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(true);
        // The part is built here with its effect files filled in and marked as read, so
        // startLotEffects works with these two small effects.
        auto& effects = GameTestAccess::lotEffects(*game);
        effects = makePart<LotEffects>(install.install());
        effects->files.merged = wrn::test::glowEffects({"lotfx", "sparkle"}, "samplebeacon"); // a texture of the sample
        effects->files.read = true;
    }
    ~LotEffectsTest() override { game.reset(); } // the live lot's assets are the fixture's

    LotEffects& fx() { return *GameTestAccess::lotEffects(*game); }
    wrn::sim::World& world() { return life->simulation->world(); }
    // Gives the lowest id in use. Ids start at 1, which leaves 0 free to mean that the world has
    // no object.
    std::int16_t someObject() {
        for (std::int16_t id = 1; id <= world().highestId; ++id)
            if (world().find(id)) return id;
        return 0;
    }
    // The value stays at its default, so such a command is found again under {"sparkle", "", 0}; a
    // test that sets value to 2 has to look for {"sparkle", "", 2}.
    EffectCommand command(std::uint8_t kind, std::int16_t object) {
        EffectCommand made;
        made.kind = kind;
        made.name = "sparkle";
        made.object = object;
        return made;
    }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
};

TEST_F(LotEffectsTest, theSkyStandsAtTheLotsPlaceAndTheSimulationsCommandsComeIn) {
    // The placement has to be set before the start, which is when the sky effect takes its place
    // from it.
    GameTestAccess::lotPlacement(*game) = wrn::scene::Transform::at(5, 6, 7, 0.25f);
    GameTestAccess::startLotEffects(*game);
    ASSERT_TRUE(fx().player);
    ASSERT_TRUE(fx().sky);
    EXPECT_TRUE(fx().sky->running);
    EXPECT_EQ(fx().sky->place.position, (std::array<float, 3>{5, 6, 7}));
    const std::array<float, 12>& m = GameTestAccess::lotPlacement(*game).m;
    // The turn is the 3 by 3 part of the twelve floats, so indexes 3, 7 and 11 are left out.
    EXPECT_EQ(fx().sky->place.turn, (std::array<float, 9>{m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]}));
    EXPECT_EQ(GameTestAccess::toolEffects(*game), fx().player.get()) << "the build tools' effects play on it too";

    const std::int16_t id = someObject();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(world().effect);
    // Goes through the world's own callback, the way the simulation sends its commands, which
    // shows that the start has connected it.
    world().effect(command(EffectCommand::kStart, id));
    EXPECT_TRUE(fx().objects->find(id, {"sparkle", "", 0}));
}

TEST_F(LotEffectsTest, savedEffectsAreRestoredOnceAndTheirListsEmptied) {
    const std::int16_t id = someObject();
    // Stands for an effect that was running when the lot was saved; the start has to turn it into
    // a record on the same object.
    world().find(id)->savedEffects.push_back({"sparkle", "", 4, 0, 1});
    GameTestAccess::startLotEffects(*game);
    const ObjectEffects::Record* restored = fx().objects->find(id, {"sparkle", "", 4});
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->savedKeep);
    EXPECT_TRUE(world().find(id)->savedEffects.empty());
    // The list on the object is empty by now, so what a save writes has to be built from the
    // running records.
    const std::vector<wrn::xobj::Effect> saved = GameTestAccess::runningEffectsOf(*game)(id);
    EXPECT_EQ(saved, (std::vector<wrn::xobj::Effect>{{"sparkle", "", 4, 0, 1}})) << "and saved as they came";

    // The second start drops the records of the first, and the emptied list gives it nothing to
    // put in their place. The pointer in restored must not be used from here on.
    GameTestAccess::startLotEffects(*game);
    EXPECT_EQ(fx().objects->recordCount(), 0u) << "a second start restores nothing";
}

TEST_F(LotEffectsTest, effectCommandsStartQueueStopAndStopAll) {
    GameTestAccess::startLotEffects(*game);
    const std::int16_t id = someObject();
    // This reference holds as long as the effects are neither started again nor stopped.
    ObjectEffects& objects = *fx().objects;

    EffectCommand start = command(EffectCommand::kStart, id);
    start.value = 2;
    GameTestAccess::doEffectCommand(*game, start);
    ASSERT_TRUE(objects.find(id, {"sparkle", "", 2}));

    EffectCommand stop = command(EffectCommand::kStop, id);
    stop.value = 2;
    // The flag makes the stop a hard one, so the record is gone right after the command, without
    // an update in between.
    stop.flag = true;
    GameTestAccess::doEffectCommand(*game, stop);
    EXPECT_FALSE(objects.find(id, {"sparkle", "", 2})) << "a hard stop ends it at once";

    const std::int64_t tick = life->simulation->tickCounter();
    // Both entries carry 50 as their first number and differ in name and delay. With the counter
    // at tick, -3 gives an until of tick and 7 gives tick + 7.
    for (const std::int16_t delay : {std::int16_t{-3}, std::int16_t{7}}) {
        EffectCommand queued = command(EffectCommand::kStart, id);
        queued.name = delay < 0 ? "sparkle" : "lotfx";
        queued.pair = std::array<std::int16_t, 2>{50, delay};
        GameTestAccess::doEffectCommand(*game, queued);
    }
    ASSERT_EQ(objects.queues[id].size(), 2u);
    std::vector<std::uint64_t> until;
    for (const ObjectEffects::Queued& entry : objects.queues[id])
        until.push_back(entry.until);
    // Sorted because the check is about the times and not about the order within the queue.
    std::sort(until.begin(), until.end());
    EXPECT_EQ(until,
              (std::vector<std::uint64_t>{static_cast<std::uint64_t>(tick), static_cast<std::uint64_t>(tick + 7)}))
        << "a negative delay counts as none";

    // Clearing the queue is asked for by a state command: the queued kind as its state, together
    // with the flag and the mark of action 8.
    EffectCommand stopAll = command(EffectCommand::kSetState, id);
    stopAll.state = ObjectEffects::kQueuedKind;
    stopAll.flag = true;
    stopAll.fromAction8 = true;
    GameTestAccess::doEffectCommand(*game, stopAll);
    EXPECT_TRUE(objects.queues[id].empty()) << "action 8 clears the queue";

    GameTestAccess::doEffectCommand(*game, command(EffectCommand::kKindOne, id));
    EXPECT_GE(fx().player->playing.size(), 2u) << "the sky and the effect started once";
}

// While the lot is paused its effect queues stand still: the playing effect ends, but the next in line starts only
// once the game runs again.
TEST_F(LotEffectsTest, aPausedLotStartsNoQueuedEffectUntilItRunsAgain) {
    GameTestAccess::startLotEffects(*game);
    const std::int16_t id = someObject();
    ObjectEffects& objects = *fx().objects;
    // Both commands have the same pair, so they line up in the order sent: "sparkle" plays and
    // "lotfx" waits behind it.
    for (const char* name : {"sparkle", "lotfx"}) {
        EffectCommand queued = command(EffectCommand::kStart, id);
        queued.name = name;
        queued.pair = std::array<std::int16_t, 2>{50, 7};
        GameTestAccess::doEffectCommand(*game, queued);
    }
    ASSERT_TRUE(objects.find(id, {"sparkle", "", 0})) << "the first in line plays at once";
    EffectCommand stop = command(EffectCommand::kStop, id);
    stop.flag = true;
    GameTestAccess::doEffectCommand(*game, stop);

    ASSERT_TRUE(life->paused());
    GameTestAccess::updateLotEffects(*game, 0.1f);
    // The stopped effect still has its entry, as a paused update does not move the queue on; that
    // is why there are two and not one.
    EXPECT_EQ(objects.queues[id].size(), 2u);
    EXPECT_FALSE(objects.find(id, {"lotfx", "", 0})) << "paused";

    life->setPaused(false);
    GameTestAccess::updateLotEffects(*game, 0.1f);
    EXPECT_TRUE(objects.find(id, {"lotfx", "", 0})) << "running again, the next in line starts";
    // The entry of "sparkle" has gone. The one left is "lotfx", which keeps its place in the queue
    // while it plays.
    EXPECT_EQ(objects.queues[id].size(), 1u);
}

// The headline's picture is named by its grouped, signed score and made once.
TEST_F(LotEffectsTest, aScoreHeadlineIsNamedByItsSignedGroupedNumberAndMadeOnce) {
    GameTestAccess::startLotEffects(*game);
    // Counted after the start, so that the images the lot already had do not matter.
    const std::size_t images = GameTestAccess::lotScene(*game).images.size();
    EXPECT_EQ(GameTestAccess::makeEffectScore(*game, -1500), "HeadlineEffectTextTexture_-1,500");
    EXPECT_EQ(GameTestAccess::makeEffectScore(*game, 1500), "HeadlineEffectTextTexture_+1,500");
    EXPECT_EQ(GameTestAccess::makeEffectScore(*game, -1500), "HeadlineEffectTextTexture_-1,500");
    const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    ASSERT_EQ(scene.images.size(), images + 2);
    EXPECT_EQ(scene.images.back().width, 256u);
    // With n images before, -1500 got index n and +1500 got n + 1; asking for -1500 again added
    // nothing.
    EXPECT_EQ(fx().pictures.at("HeadlineEffectTextTexture_+1,500"), static_cast<std::int32_t>(images + 1));
}

TEST_F(LotEffectsTest, aVisitMakesAtMost256EffectPicturesAndSaysSoOnce) {
    GameTestAccess::startLotEffects(*game);
    const std::size_t images = GameTestAccess::lotScene(*game).images.size();
    const std::string said = wrn::test::warned([&] {
        // Each score has a name of its own, so each asks for a new picture: 1 to 256 fill the
        // limit, and 257 to 300 go over it.
        for (int score = 1; score <= 300; ++score)
            GameTestAccess::makeEffectScore(*game, score);
    });
    EXPECT_EQ(GameTestAccess::lotScene(*game).images.size(), images + 256);
    EXPECT_EQ(wrn::test::occurrences(said, "lot effects: more than 256 effect pictures this visit"), 1u) << said;
    // A picture refused for the limit is entered as -1, so its name is known and its effect is
    // drawn without one.
    EXPECT_EQ(fx().pictures.at("HeadlineEffectTextTexture_+300"), -1);
}

TEST_F(LotEffectsTest, aPictureThatCantBeMadeStaysNoneAndLaterAnswersFalse) {
    GameTestAccess::startLotEffects(*game);
    EffectCommand memory = command(EffectCommand::kStart, someObject());
    memory.pictureName = "BalloonEffectThumbnail_0x0badf00d";
    memory.pictureGuid = 0x0badf00d;
    memory.pictureOption = true;
    EXPECT_FALSE(GameTestAccess::makeEffectPicture(*game, memory));
    // The failure is remembered under the name, and the second request is answered false from the
    // same state.
    EXPECT_EQ(fx().pictures.at(memory.pictureName), -1);
    EXPECT_FALSE(GameTestAccess::makeEffectPicture(*game, memory));

    EffectCommand portrait = memory;
    portrait.pictureName = "BalloonEffectThumbnail_0x00000042";
    // A neighbour is what makes the difference to the request before: the picture then depends on
    // a portrait that may come later, so the answer is true and the name goes on the waiting list.
    portrait.pictureNeighbor = 3;
    EXPECT_TRUE(GameTestAccess::makeEffectPicture(*game, portrait)) << "a portrait comes later";
    EXPECT_TRUE(fx().waitingPortraits.contains(portrait.pictureName));
}

// A want of one of the household is shown in its balloon once the game has drawn that Zora's portrait: until then
// the effect draws no picture, and the portrait is asked for every frame.
TEST_F(LotEffectsTest, aZorasWantShowsInItsBalloonOnceThePortraitIsDrawn) {
    constexpr std::uint64_t kDrawsItsEffectsPicture = 0x1000000; // a particle block's flag
    // Set before the start, so the effect that is played has the flag.
    fx().files.merged->particles.front().flags |= kDrawsItsEffectsPicture;
    auto definitions = std::make_shared<wrn::content::WantDefinitions>();
    // The key 1 is the instance the want below names; its icon is what the balloon is to show.
    definitions->definitions[1].primaryIcon = 0x1234;
    world().wantDefinitions = definitions;
    LotUi& ui = *GameTestAccess::lotUi(*game);
    // Were the portrait already there, the picture could be made at once and nothing would wait.
    ui.householdPortraits.clear(); // the game draws this Zora's portrait later
    GameTestAccess::startLotEffects(*game);

    constexpr std::int16_t kZora = wrn::test::sample::kFirstNeighbor;
    EffectCommand wanted = command(EffectCommand::kStart, someObject());
    wanted.want = wrn::swaf::Want{.instance = 1, .argumentType = 1, .argument = kZora, .numbers = {}};
    GameTestAccess::doEffectCommand(*game, wanted);
    ASSERT_EQ(fx().waitingPortraits.size(), 1u) << "a Zora's want waits for the portrait";
    const std::string key = fx().waitingPortraits.begin()->first;
    EXPECT_EQ(fx().waitingPortraits.begin()->second.first, kZora);

    // Effects get older with the simulation's clock. Without this step there would be no particles
    // and nothing to look at in the batches.
    world().simulationTime += 200;
    GameTestAccess::updateLotEffects(*game, 0.1f);
    EXPECT_EQ(fx().pictures.at(key), -1) << "shown without its picture";
    EXPECT_TRUE(fx().waitingPortraits.contains(key));
    // The count is also the index the next image will get, so drawn(images) asks for the balloon's
    // picture before it exists.
    const std::size_t images = GameTestAccess::lotScene(*game).images.size();
    const auto drawn = [&](std::size_t texture) {
        return std::any_of(renderer.particleBatches.begin(), renderer.particleBatches.end(),
                           [&](const auto& batch) { return batch.texture == static_cast<std::int32_t>(texture); });
    };
    // There must be batches at all, or the check that none of them uses the picture would pass for
    // nothing.
    ASSERT_FALSE(renderer.particleBatches.empty());
    EXPECT_FALSE(drawn(images));
    EXPECT_NE(std::find(ui.wantedPortraits.begin(), ui.wantedPortraits.end(), kZora), ui.wantedPortraits.end())
        << "the game is asked to draw the portrait";

    // An even grey of 128 by 128 pixels with four bytes each, 65536 bytes in all.
    wrn::tga::Pixels portrait{.width = 128, .height = 128};
    portrait.rgba.assign(std::size_t{128} * 128 * 4, 200);
    ui.setDrawnPortrait(kZora, portrait);
    // The clock has not moved since the last update, so the particles already shown are the ones
    // that take up the new picture.
    GameTestAccess::updateLotEffects(*game, 0.1f);
    EXPECT_FALSE(fx().waitingPortraits.contains(key));
    ASSERT_EQ(GameTestAccess::lotScene(*game).images.size(), images + 1);
    // The -1 entered while waiting is replaced by the real index. A waiting picture can still
    // change in this way.
    EXPECT_EQ(fx().pictures.at(key), static_cast<std::int32_t>(images));
    EXPECT_EQ(GameTestAccess::lotScene(*game).images.back().width, 128u);
    EXPECT_TRUE(drawn(images)) << "the sparkle draws the balloon";
}

// Effects play on the simulation's clock, a second at most a frame.
TEST_F(LotEffectsTest, aJumpOfTheSimulationsClockPlaysOneSecondOnly) {
    GameTestAccess::startLotEffects(*game);
    const std::int16_t id = someObject();
    GameTestAccess::doEffectCommand(*game, command(EffectCommand::kStart, id));
    world().simulationTime += 200;
    GameTestAccess::updateLotEffects(*game, 0.1f);
    // Gives the age of the oldest particle over all systems, or -1 when there is none, which the
    // assertion below would catch.
    const auto age = [&] {
        float oldest = -1;
        fx().player->forEachParticleSystem([&](const wrn::effects::ParticleBlock&,
                                               const wrn::scene::ParticleEmitter& emitter,
                                               const wrn::scene::EmitterPlace&) {
            for (const auto& particle : emitter.particles)
                oldest = std::max(oldest, particle.age);
        });
        return oldest;
    };
    const float before = age();
    ASSERT_GE(before, 0) << "the effect shows particles";
    // A jump far beyond one second of play. The 0.1 handed to the update is not what the particles
    // age by: they gain 1.0.
    world().simulationTime += 5000;
    GameTestAccess::updateLotEffects(*game, 0.1f);
    EXPECT_NEAR(age() - before, 1.0f, 1e-4f);
}

TEST_F(LotEffectsTest, stoppingEmptiesThePicturesTheWaitingPortraitsAndTheParticles) {
    GameTestAccess::startLotEffects(*game);
    GameTestAccess::doEffectCommand(*game, command(EffectCommand::kStart, someObject()));
    GameTestAccess::makeEffectScore(*game, 10);
    // Put in by hand, so that stopping has a waiting portrait to clear.
    fx().waitingPortraits["portrait"] = {3, std::nullopt};
    world().simulationTime += 200;
    GameTestAccess::updateLotEffects(*game, 0.1f);
    // Checked before the stop; otherwise the empty batches afterwards would prove nothing.
    ASSERT_FALSE(renderer.particleBatches.empty());
    EXPECT_GE(fx().pictures.at("samplebeacon"), 0) << "the texture is read from the live lot's assets";

    GameTestAccess::stopLotEffects(*game);
    EXPECT_TRUE(fx().pictures.empty());
    EXPECT_TRUE(fx().waitingPortraits.empty());
    EXPECT_FALSE(fx().player);
    EXPECT_FALSE(fx().sky);
    EXPECT_TRUE(renderer.particleBatches.empty());
    // The build tools held a pointer to the player that has just been destroyed, so it has to be
    // cleared along with it.
    EXPECT_EQ(GameTestAccess::toolEffects(*game), nullptr);
    // There is no player or object list left to use, and the call has to return all the same.
    GameTestAccess::doEffectCommand(*game, command(EffectCommand::kStart, someObject())); // goes nowhere
}

} // namespace
} // namespace app
