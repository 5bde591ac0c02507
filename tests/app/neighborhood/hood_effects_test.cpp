/*
 * Checks the effects placed in a neighborhood, from the camera values they use to what reaches the
 * renderer. The fixture fills a game's build by hand, and startHoodEffects then makes an effect
 * player from the placed effects and the merged effects file. updateHoodEffects advances that
 * player by a frame, reads textures it lacks into the neighborhood's images, and shows particles
 * and models. The tests look at the player, the build's images and the renderer's recorded calls,
 * which are cleared after the set-up where calls are counted.
 */
#include "app/neighborhood/hood_effects.h"

#include "app/game/game.h"
#include "app/lot_ui/lot_ui.h"
#include "app/options/graphics_options_panel.h"
#include "content/settings/cameras.h"
#include "scene/effects/effect_player.h"

#include "../game/game_fixture.h"
#include "support/glow_effects.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr const char* kGlowTexture = "hoodglow";

TEST(EffectFacing, facesAlongTheViewWithTheSideLevelAndUpAboveIt) {
    wrn::render::Camera camera;
    // The view runs from the eye to the target along (0, 10, -10), which has the unit vector (0,
    // s, -s) with s about 0.707. The level side is (1, 0, 0), and side cross forward gives up as
    // (0, s, s).
    camera.eye = {0, -10, 10};
    camera.target = {0, 0, 0};
    const EffectFacing facing = effectFacing(camera);
    const float s = std::sqrt(0.5f);
    const std::array<float, 3> forward{0, s, -s};
    const std::array<float, 3> side{1, 0, 0};
    const std::array<float, 3> up{0, s, s};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(facing.forward[i], forward[i], 1e-6f) << i;
        EXPECT_NEAR(facing.side[i], side[i], 1e-6f) << i;
        EXPECT_NEAR(facing.up[i], up[i], 1e-6f) << i;
    }
}

TEST(EffectDetail, isWholeForTheFreeCameraAndAnOrbitWithoutSettings) {
    // A new orbit has no camera settings, so there is no distance table to ask and the detail is
    // 1. With settings, the free camera still gives 1, and just the orbit uses its distance.
    Orbit orbit;
    EXPECT_EQ(effectDetail(orbit, false), 1);
    orbit.config = wrn::camera::Config{};
    EXPECT_EQ(effectDetail(orbit, true), 1);
    EXPECT_EQ(effectDetail(orbit, false), wrn::camera::effectDetailAt(*orbit.config, orbit.distance));
}

TEST(PlayerSeed, isThePreviousFramesLow32BitsMadeOdd) {
    // The low half 0x9ABCDEF0 is even and gains its lowest bit. The low half 3 is odd already and
    // stays, and the upper half is dropped in both.
    EXPECT_EQ(playerSeed(0x1234'5678'9ABC'DEF0ull), 0x9ABC'DEF1u);
    EXPECT_EQ(playerSeed(0x0000'0001'0000'0003ull), 3u);
}

// The game over an install with one texture that particles draw; the neighborhood's build is put in by the test.
class HoodEffectsTest : public gametest::GameTest {
protected:
    HoodEffectsTest() {
        // The texture is written into the install before a test makes its game, so the game's
        // assets can find it. Its resource name carries the suffix "_txtr", while effects name it
        // without.
        wrn::test::writeFile(
            install.addRes("The Zora 2") / "3D" / "glow.package",
            wrn::test::packageBytes(wrn::test::textureResources(
                {.name = std::string(kGlowTexture) + "_txtr", .flat = std::array{1.f, 1.f, 1.f, 1.f}})));
    }

    // A build whose effects file knows "sparkle", with the placed effects given.
    Game& builtWith(std::vector<wrn::scene::EffectDecoration> placed, const std::string& texture = kGlowTexture) {
        Game& g = makeGame();
        Game::Built& built = GameTestAccess::built(g);
        // The merged file is put in directly and marked as read, so the test decides which effect
        // names exist.
        built.effects = std::make_unique<wrn::content::EffectsFiles>(install.install());
        built.effects->merged = wrn::test::glowEffects({"sparkle"}, texture);
        built.effects->read = true;
        built.statistics.groundEffects = std::move(placed);
        built.scene.instances.resize(3);
        // The build has to be complete and marked as shown before the effects start, because the
        // player is made from what is there at that moment.
        GameTestAccess::hoodShown(g) = true;
        GameTestAccess::startHoodEffects(g);
        return g;
    }
    // Null both when the game has no effects part and when the part has no player.
    wrn::scene::EffectPlayer* player(Game& g) {
        const auto& part = GameTestAccess::hoodEffects(g);
        return part ? part->player.get() : nullptr;
    }
    long called(const std::string& name) const {
        return std::count(renderer.calls.begin(), renderer.calls.end(), name);
    }
};

TEST_F(HoodEffectsTest, aBuildWithoutPlacedEffectsHasNoPlayer) {
    Game& g = builtWith({});
    EXPECT_EQ(player(g), nullptr);
    // Drops the calls made during the set-up, so the count below covers the update alone.
    renderer.calls.clear();
    GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(called("showParticles"), 0);
}

TEST_F(HoodEffectsTest, eachPlacedEffectStartsTurnedAboutTheVerticalAtItsPlace) {
    // The middle entry has a name the effects file doesn't know. It is skipped without leaving a
    // gap, so the third entry becomes playing[1].
    Game& g = builtWith({{"sparkle", 10, 20, 3, 0.5f}, {"nothing such", 1, 2, 3, 0}, {"sparkle", -4, 5, 6, 0}});
    wrn::scene::EffectPlayer* made = player(g);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->playing.size(), 2u) << "an unknown name makes nothing";
    const wrn::scene::PlayingEffect& first = *made->playing[0];
    EXPECT_TRUE(first.running);
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    // A turn by 0.5 radians about z, stored row by row: c is about 0.878 and s about 0.479, and
    // the last row and column leave the height alone.
    const std::array<float, 9> turn{c, -s, 0, s, c, 0, 0, 0, 1};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(first.place.turn[i], turn[i]) << i;
    EXPECT_EQ(first.place.position, (std::array<float, 3>{10, 20, 3}));
    EXPECT_EQ(made->playing[1]->place.position, (std::array<float, 3>{-4, 5, 6}));
    // The day word differs from the night word 0x2800 in its lowest bit.
    EXPECT_EQ(made->wantedState, 0x2801u) << "by day";
    EXPECT_EQ(made->detail, 1) << "an orbit without its camera settings";
}

// The particles' texture is read the first time, joins the neighborhood's pictures and the materials go again;
// later frames only show the particles.
TEST_F(HoodEffectsTest, aTextureIsReadOnceAndTheParticlesAreShownEveryFrame) {
    Game& g = builtWith({{"sparkle", 10, 20, 3, 0}});
    // The new picture goes to the end of the list, so the old size is also the index that the
    // texture and the particle batch must carry.
    const std::size_t images = GameTestAccess::built(g).scene.images.size();
    renderer.calls.clear();
    for (int frame = 0; frame < 3; ++frame)
        GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(called("showParticles"), 3);
    EXPECT_EQ(called("addMaterials"), 1);
    ASSERT_EQ(GameTestAccess::built(g).scene.images.size(), images + 1);
    EXPECT_EQ(GameTestAccess::hoodEffects(g)->textures.at(kGlowTexture), static_cast<std::int32_t>(images));
    ASSERT_FALSE(renderer.particleBatches.empty());
    EXPECT_EQ(renderer.particleBatches.front().texture, static_cast<std::int32_t>(images));
}

// A lot being entered builds its scene from the same assets on its own thread (adding its Zora's character files
// to their index): the texture is read only once that build is done, and not remembered as missing before.
TEST_F(HoodEffectsTest, aTextureIsNotReadWhileALotIsBeingEntered) {
    Game& g = builtWith({{"sparkle", 10, 20, 3, 0}});
    const std::size_t images = GameTestAccess::built(g).scene.images.size();
    std::promise<void> release;
    // The thread waits on the promise, so the game holds a lot build that is valid but not ready
    // for as long as the test wants.
    GameTestAccess::lotBuild(g) = std::async(std::launch::async, [held = release.get_future()]() mutable {
        held.wait();
        return LotBuilt{};
    });
    GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(GameTestAccess::built(g).scene.images.size(), images) << "read beside the lot's build";
    EXPECT_FALSE(GameTestAccess::hoodEffects(g)->textures.contains(kGlowTexture)) << "remembered as missing";

    release.set_value();
    GameTestAccess::lotBuild(g).wait();
    // The build's result is still in the future here. That it is ready is enough for the texture
    // to be read; it needn't have been taken.
    GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(GameTestAccess::built(g).scene.images.size(), images + 1);
    // Takes the result, which leaves the game without a pending lot build.
    GameTestAccess::lotBuild(g).get();
}

TEST_F(HoodEffectsTest, aMissingTextureIsRememberedAsNone) {
    Game& g = builtWith({{"sparkle", 10, 20, 3, 0}}, "no such texture");
    renderer.calls.clear();
    GameTestAccess::updateHoodEffects(g, 0.1f);
    // The second frame finds the -1 stored by the first. Neither sends materials, since no picture
    // was added.
    GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(called("addMaterials"), 0);
    EXPECT_EQ(GameTestAccess::hoodEffects(g)->textures.at("no such texture"), -1);
}

TEST_F(HoodEffectsTest, nightGivesTheNightStateWord) {
    Game& g = builtWith({{"sparkle", 10, 20, 3, 0}});
    // Set after the player was made, so the update has to pass the state on and not just the
    // start.
    GameTestAccess::built(g).times.nightFlag = true;
    GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(player(g)->wantedState, 0x2800u);
}

// The reserved model instances are hidden unless an effect shows their model; the rest of the scene stays shown.
TEST_F(HoodEffectsTest, reservedModelsAreShownOnlyWhenAnEffectShowsThem) {
    Game& g = makeGame();
    Game::Built& built = GameTestAccess::built(g);
    built.scene.instances.resize(4);
    // With four instances in the scene, indices 1 and 2 can be hidden, while 9 has to be ignored
    // instead of written past the end of the flags.
    built.statistics.effectModels.instances["rock"] = {1, 2, 9};
    renderer.calls.clear();
    GameTestAccess::updateHoodEffects(g, 0.1f); // no player: the models are placed only through the effects
    EXPECT_EQ(called("show"), 0);
    GameTestAccess::placeEffectModels(g);
    EXPECT_EQ(renderer.shown, (std::vector<unsigned char>{1, 0, 0, 1})) << "instance 9 is past the scene";
    EXPECT_TRUE(renderer.places.empty());
}

// A running effect that shows a model takes the first of its reserved instances: placed, coloured and shown;
// the model's other instance stays hidden, and the whole list goes to the renderer once a frame.
TEST_F(HoodEffectsTest, aRunningModelEffectShowsItsFirstReservedInstance) {
    Game& g = makeGame();
    Game::Built& built = GameTestAccess::built(g);
    built.effects = std::make_unique<wrn::content::EffectsFiles>(install.install());
    wrn::effects::File file = wrn::test::glowEffects({}, kGlowTexture);
    // The model block is named "Rock" and the reserved instances are listed under "rock", so the
    // lookup must not depend on case. A colour other than white makes the instance need colouring.
    file.modelBlocks.push_back({.name = "Rock", .size = 1, .colour = {0.5f, 1, 1, 1}});
    // Block 0 refers to the model block just added.
    wrn::effects::Component rock{.name = "rock", .kind = wrn::effects::kModelKind, .block = 0, .scale = 1};
    // The identity turn, so the component adds no rotation of its own.
    rock.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    wrn::test::playedAtEveryDetail(rock);
    // The index is taken before the push below, when the list's size is still the position the new
    // effect will get.
    file.names["rocks"].push_back(static_cast<std::uint32_t>(file.effects.size()));
    file.effects.push_back({.flags = 3, .level = 1, .components = {rock}});
    built.effects->merged = std::move(file);
    built.effects->read = true;
    built.statistics.groundEffects = {{"rocks", 10, 20, 3, 0}};
    built.statistics.effectModels.instances["rock"] = {1, 2};
    built.scene.instances.resize(4);
    GameTestAccess::hoodShown(g) = true;
    GameTestAccess::startHoodEffects(g);
    ASSERT_NE(player(g), nullptr);

    renderer.calls.clear();
    GameTestAccess::updateHoodEffects(g, 0.1f);
    EXPECT_EQ(called("show"), 1);
    // Instances 0 and 3 aren't reserved and stay shown. The effect takes instance 1, and instance
    // 2 is left over and hidden.
    EXPECT_EQ(renderer.shown, (std::vector<unsigned char>{1, 1, 0, 1}));
    EXPECT_EQ(renderer.places, std::vector<std::size_t>{1});
    EXPECT_EQ(renderer.shapeColoured, std::vector<std::size_t>{1}) << "the block's colour is away from white";
}

TEST_F(HoodEffectsTest, theEffectOptionsSetEachPlayersLevelAndParticleTarget) {
    // Without the option the player gets level 3 and 10000 particles. Negative values become 0;
    // converted straight to unsigned, -2 would turn into level 65534 and -5 into more than four
    // billion particles.
    const struct {
        const char* name;
        const char* rules;
        std::uint16_t level;
        std::uint32_t particles;
    } rows[] = {
        {"absent", "", 3, 10000},
        {"negative",
         "option EffectsQuality\n setting 3\n  uintProp effectPriorityLevel -2\n"
         "  uintProp maxParticlesTarget -5\nend\n",
         0, 0},
        {"given",
         "option EffectsQuality\n setting 3\n  uintProp effectPriorityLevel 2\n"
         "  uintProp maxParticlesTarget 2500\nend\n",
         2, 2500},
    };
    Game& g = builtWith({{"sparkle", 10, 20, 3, 0}});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The same player lives through the rows, so applying the options must change a running
        // player and also replace what the row before set.
        GameTestAccess::lotUi(g)->graphicsOptions.rules = row.rules;
        GameTestAccess::applyEffectOptions(g);
        EXPECT_EQ(player(g)->level, row.level);
        EXPECT_EQ(player(g)->particleBudget, row.particles);
    }
}

} // namespace
} // namespace app
