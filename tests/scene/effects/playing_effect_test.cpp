/*
 * Builds small effects files in memory, creates their effects by name through an EffectPlayer and
 * checks where placing, camera facing, sequences, the particle budget and lifetime leave them.
 * placeIn takes a place and a target and derives effectivePlace and effectiveTarget from them by
 * the effect's flags; a model part then sits at inside(target, place) of that derived pair. Time
 * moves only through player.update, so the sequence and particle tests reckon in the steps they
 * pass to it. The player lists its effects in playing while a test may hold the same objects by
 * shared pointer, which decides how long a finished one stays listed.
 */
#include "scene/effects/effect_fixture.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/effect_sequence.h"
#include "scene/effects/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::scene {
namespace {

using test::addEffect;
using test::component;
using test::modelBlock;

constexpr std::array<float, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// A turn of 0.6 radians about z, stored row by row, so the first column (c, s, 0) is where the x
// axis points. Scale 2 and a position off the origin make it show when a flag resets one of them.
EmitterPlace turnedPlace() {
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    return {.turn = {c, -s, 0, s, c, 0, 0, 0, 1}, .scale = 2, .position = {1, -2, 3}};
}

// Tilted about x rather than z: reduced to its heading this turn would become the identity, so a
// check can tell whether a flag touched the target too.
EmitterPlace tiltedTarget() {
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    return {.turn = {1, 0, 0, 0, c, -s, 0, s, c}, .scale = 3, .position = {4, 5, 6}};
}

// Compares within a tolerance because the places come out of float sines and products. Positions
// get ten times the slack, as they grow through scale and offset: the test places give x = 4 + 3 *
// 1 = 7. `what` names the case in the failure text.
void expectPlace(const EmitterPlace& actual, const EmitterPlace& expected, const std::string& what) {
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(actual.turn[i], expected.turn[i], 1e-5f) << what << " turn " << i;
    EXPECT_NEAR(actual.scale, expected.scale, 1e-5f) << what;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual.position[i], expected.position[i], 1e-4f) << what << " position " << i;
}

effects::File modelFile(std::uint32_t flags) {
    effects::File file;
    file.modelBlocks = {modelBlock("lamp")};
    auto& effect = addEffect(file, "lamp");
    effect.flags = flags;
    effect.components = {component(effects::kModelKind, 0)};
    return file;
}

// Each row pairs one flag value with the place and target that placeIn must derive from the same
// two inputs. The model's place has no column of its own because it must follow from that pair.
TEST(EffectPlacing, FlagsChangeTheEffectivePlaceAndTarget) {
    const EmitterPlace place = turnedPlace(), target = tiltedTarget();
    struct Case {
        const char* what;
        std::uint32_t flags;
        EmitterPlace place, target;
    };
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    EmitterPlace unitPlace = place, unitTarget = target;
    unitPlace.scale = unitTarget.scale = 1;
    EmitterPlace straightPlace = place, straightTarget = target;
    straightPlace.turn = straightTarget.turn = kIdentity;
    // The input is already a pure turn about z, so its heading is the whole turn and the place
    // stays as it was. What this row adds is that the target keeps its tilt.
    EmitterPlace headingPlace = place;
    headingPlace.turn = {c, -s, 0, s, c, 0, 0, 0, 1};
    // In the folded row the place moves into the target: the pair becomes an empty place and
    // inside(target, place), and the model still ends where the row without flags puts it.
    const std::vector<Case> cases{
        {"none", 0, place, target},
        {"unit scales", 0x100, unitPlace, unitTarget},
        {"identity turns", 0x200, straightPlace, straightTarget},
        {"heading only", 0x400, headingPlace, target},
        {"folded", 0x20, EmitterPlace{}, inside(target, place)},
    };
    for (const Case& row : cases) {
        const effects::File file = modelFile(row.flags);
        EffectPlayer player(file, 5);
        player.setDetail(2);
        const auto effect = player.create("lamp");
        // The effect is not started here: placeIn alone fills the effective pair, the part's place
        // and `placed`, without waiting for an update.
        effect->placeIn(place, target);
        expectPlace(effect->effectivePlace, row.place, std::string(row.what) + " place");
        expectPlace(effect->effectiveTarget, row.target, std::string(row.what) + " target");
        expectPlace(effect->parts.at(0).place, inside(row.target, row.place), std::string(row.what) + " model");
        EXPECT_TRUE(effect->placed);
    }
}

TEST(EffectPlacing, HeadingOnlyDropsATiltButKeepsTheTurnAboutZ) {
    const effects::File file = modelFile(0x400);
    EffectPlayer player(file, 5);
    player.setDetail(2);
    const auto effect = player.create("lamp");
    // Turned 0.6 about z, then tipped about x: the first column keeps (c, s, 0).
    const float c = std::cos(0.6f), s = std::sin(0.6f), ct = std::cos(0.4f), st = std::sin(0.4f);
    // Row by row this is the turn about z times the tip about x. The heading can be rebuilt from
    // the first column alone: (c, s, 0) gives (-s, c, 0) as the second, and the terms with ct and
    // st vanish.
    EmitterPlace tipped{.turn = {c, -s * ct, s * st, s, c * ct, -c * st, 0, st, ct}};
    effect->placeIn(tipped, {});
    expectPlace(effect->effectivePlace, {.turn = {c, -s, 0, s, c, 0, 0, 0, 1}}, "heading");
}

TEST(EffectPlacing, FacingTheCameraTurnsTheTargetAboutTheEmitter) {
    const effects::File file = modelFile(0x1);
    EffectPlayer player(file, 5);
    player.setDetail(2);
    // The camera looks along +y, a quarter turn from +x, so the effect's x axis has to end up as
    // (0, 1, 0).
    player.setCamera({0, 0, 10}, {0, 1, 0}, {0, 0, 1});
    const auto effect = player.create("lamp");
    const EmitterPlace place{.position = {2, 0, 0}};
    effect->placeIn(place, {});
    // A quarter turn about z through the emitter at (2, 0, 0): the target's origin goes to (2, -2, 0).
    expectPlace(effect->effectiveTarget, {.turn = {0, -1, 0, 1, 0, 0, 0, 0, 1}, .position = {2, -2, 0}}, "target");
    // The turned target carries the emitter's (2, 0, 0) to (0, 2, 0), and adding the target's
    // origin (2, -2, 0) gives (2, 0, 0) again: the model turns on the spot.
    expectPlace(effect->parts.at(0).place, {.turn = {0, -1, 0, 1, 0, 0, 0, 0, 1}, .position = {2, 0, 0}}, "model");
}

TEST(EffectPlacing, PlacedOnceIgnoresLaterPlacingWhileRunning) {
    const effects::File file = modelFile(0x2000);
    EffectPlayer player(file, 5);
    player.setDetail(2);
    const auto effect = player.create("lamp");
    effect->placeIn({.position = {1, 0, 0}}, {});
    effect->start(false);
    // The placing before the start does not use up the single one allowed. The first after it
    // still counts, so x becomes 2, and the 3 that follows is ignored.
    effect->placeIn({.position = {2, 0, 0}}, {});
    effect->placeIn({.position = {3, 0, 0}}, {});
    EXPECT_FLOAT_EQ(effect->place.position[0], 2);
}

TEST(EffectSequences, ItemsWithoutEffectsAdvanceAndAnUnloopedSequenceStops) {
    for (const std::uint32_t flags : {0u, 0x1u}) {
        effects::File file;
        // The file has no effect under either name, so only the items' time of 1 each can move the
        // sequence on. These flags belong to the sequence, not to the effect that holds it.
        file.sequences = {{.items = {test::item("none", 1, 1), test::item("gone", 1, 1)}, .flags = flags}};
        addEffect(file, "seq").components = {component(effects::kSequenceKind, 0)};
        EffectPlayer player(file, 5);
        player.setDetail(2);
        const auto effect = player.create("seq");
        effect->start(false);
        // Five steps of 0.6 make 3.0, past the 2.0 that both items last together, so the sequence
        // has either stopped or begun again.
        for (int i = 0; i < 5; ++i)
            player.update(0.6f, 0.6f);
        // A finished sequence is still listed too, because `effect` holds on to it.
        EXPECT_EQ(player.playing.size(), 1u) << flags;
        if (flags == 0) {
            EXPECT_FALSE(effect->parts.at(0).running());
            EXPECT_TRUE(effect->finished());
        } else {
            EXPECT_TRUE(effect->parts.at(0).running());
        }
    }
}

// Items play "a" then "b"; each shows a model. The item after a -1 minimum waits for its effect's end.
effects::File sequenceFile(std::uint32_t flags, float firstMin) {
    effects::File file;
    file.modelBlocks = {modelBlock("lamp")};
    file.sequences = {{.items = {test::item("a", firstMin, 1), test::item("b", 1, 1)}, .flags = flags}};
    addEffect(file, "seq").components = {component(effects::kSequenceKind, 0)};
    addEffect(file, "a").components = {component(effects::kModelKind, 0)};
    addEffect(file, "b").components = {component(effects::kModelKind, 0)};
    return file;
}

// Keeps the order of player.playing, which the expected lists depend on, and leaves out effects
// that are listed but have stopped.
std::vector<std::string> runningNames(const EffectPlayer& player) {
    std::vector<std::string> names;
    for (const auto& effect : player.playing)
        if (effect->running) names.push_back(effect->name);
    return names;
}

TEST(EffectSequences, LeftItemsAreDroppedOrLeftPlayingByTheFlags) {
    using Names = std::vector<std::string>;
    struct Case {
        std::uint32_t flags;
        Names afterSwitch;
    };
    // Without a flag the left item stops softly and leaves once it has finished: a model does at once.
    for (const Case& c :
         {Case{0x0, Names{"seq", "b"}}, Case{0x4, Names{"seq", "b"}}, Case{0x8, Names{"seq", "a", "b"}}}) {
        const effects::File file = sequenceFile(c.flags, 1);
        EffectPlayer player(file, 5);
        player.setDetail(2);
        // The returned pointer is dropped at once: the player itself keeps a running effect alive.
        player.create("seq")->start(false);
        // At 0.5 item "a" is within its time of 1; the next step brings the total to 1.2 and with
        // it the switch to "b".
        player.update(0.5f, 0.5f);
        EXPECT_EQ(runningNames(player), (Names{"seq", "a"})) << c.flags;
        player.update(0.7f, 0.7f);
        EXPECT_EQ(runningNames(player), c.afterSwitch) << c.flags;
    }
}

TEST(EffectSequences, AnItemWithMinusOneWaitsForItsEffectsEnd) {
    const effects::File file = sequenceFile(0, -1);
    EffectPlayer player(file, 5);
    player.setDetail(2);
    const auto seq = player.create("seq");
    seq->start(false);
    player.update(0.5f, 0.5f);
    // The total reaches 4.5, well past the item's maximum of 1, so time alone does not end a -1
    // item.
    for (int i = 0; i < 4; ++i)
        player.update(1, 1);
    EXPECT_EQ(runningNames(player), (std::vector<std::string>{"seq", "a"})); // a model never ends by itself
    auto& sequence = *seq->parts.at(0).sequence;
    // Ends the item's effect, not the sequence. A step of only 0.1 is then enough for "b" to
    // start.
    sequence.current->stop(true);
    player.update(0.1f, 0.1f);
    EXPECT_EQ(runningNames(player), (std::vector<std::string>{"seq", "b"}));
}

// With hold set, the curve's single value is a head count: 10000 means 10000 particles alive at
// once. Equal minimum and maximum life let a test work out when they die.
effects::ParticleBlock holdBlock(float rate, float life) {
    effects::ParticleBlock b;
    b.flags = 0x2; // hold: keeps `rate` particles alive
    b.lifeMin = b.lifeMax = life;
    b.rateCurve = {.values = {rate}};
    b.cycleLength = 1;
    b.pauseMin = b.pauseMax = -1;
    return b;
}

TEST(EffectBudget, EmissionHalvesOverTwiceTheBudgetAndComesBackWhenFewRemain) {
    effects::File file;
    file.particles = {holdBlock(10000, 100)};
    // Both components use the one block, so the first update brings 2 * 10000 particles.
    addEffect(file, "many").components = {component(effects::kParticleKind, 0), component(effects::kParticleKind, 0)};
    EffectPlayer player(file, 5);
    player.setDetail(2);
    const auto effect = player.create("many");
    effect->start(false);
    player.update(0.1f, 0.1f);
    ASSERT_EQ(player.particleCount(), 20000u);
    EXPECT_FLOAT_EQ(player.conditions.emitScale, 0.5f);
    // The emitters are stopped before the cut, since a hold block would otherwise fill up again.
    // That leaves 2 * 2000 particles, few enough for the full emission scale.
    for (auto& part : effect->parts) {
        part.particles->stop(true);
        part.particles->particles.resize(2000);
    }
    player.update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(player.conditions.emitScale, 1);
}

// Three effects that face the camera, nested, each with sparks of its own; the middle one placed once.
effects::File facingNest() {
    effects::File file;
    file.particles = {holdBlock(4, 0.15f)}; // born again every other frame where the emitter is then
    file.particles[0].spawnMin = {0.5f, 0, 0};
    file.particles[0].spawnMax = {1, 0.5f, 0.25f};
    const std::pair<const char*, std::uint32_t> levels[] = {{"outer", 0x1}, {"middle", 0x1 | 0x2000}, {"inner", 0x3}};
    for (std::size_t i = 0; i < 3; ++i) {
        effects::VisualEffect& effect = addEffect(file, levels[i].first);
        effect.flags = levels[i].second;
        effect.components = {component(effects::kParticleKind, 0)};
        if (i < 2) {
            // Refers to the next level by name, before the next pass adds that effect. The quarter
            // turn about z gives each level a direction of its own, so a turn missed or applied
            // twice shows in the places.
            effects::Component inner = test::innerEffect(levels[i + 1].first);
            inner.orientation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
            effect.components.push_back(inner);
        }
    }
    return file;
}

// Every effect that faces the camera placed again from the outermost in, as each did on every update before.
void placeEveryFacingEffect(PlayingEffect& effect) {
    // Passes the stored inputs, not the effective pair, so the facing turn is worked out anew
    // instead of being added to the last one. The outer effect goes first because the inner ones
    // are placed from it.
    if ((effect.effect->flags & 0x3) != 0) effect.placeIn(effect.place, effect.target);
    for (EffectPart& part : effect.parts)
        if (part.inner && part.inner->running) placeEveryFacingEffect(*part.inner);
}

// Each particle system's place and its particles' places in it.
std::vector<float> particlePlaces(const EffectPlayer& player) {
    std::vector<float> places;
    player.forEachParticleSystem(
        [&](const effects::ParticleBlock&, const ParticleEmitter& emitter, const EmitterPlace& where) {
            // Each system adds 9 + 3 + 1 = 13 numbers, then 3 for each particle.
            places.insert(places.end(), where.turn.begin(), where.turn.end());
            places.insert(places.end(), where.position.begin(), where.position.end());
            places.push_back(where.scale);
            for (const Particle& particle : emitter.particles)
                places.insert(places.end(), particle.position.begin(), particle.position.end());
        });
    return places;
}

TEST(EffectPlacing, InnerEffectsFacingTheCameraEndWhereRepeatedPlacingPutThem) {
    const effects::File file = facingNest();
    // Both players need the same seed: spawn points are drawn from a box, and the places are later
    // compared for exact equality.
    EffectPlayer player(file, 9), repeated(file, 9);
    std::vector<std::shared_ptr<PlayingEffect>> effects;
    for (EffectPlayer* p : {&player, &repeated}) {
        p->setDetail(2);
        effects.push_back(p->create("outer"));
        effects.back()->placeIn(turnedPlace(), tiltedTarget());
        effects.back()->start(false);
    }
    for (int frame = 0; frame < 6; ++frame) {
        const float a = 0.4f * float(frame);
        for (EffectPlayer* p : {&player, &repeated})
            p->setCamera({10 * std::cos(a), 10 * std::sin(a), 4}, {-std::cos(a), -std::sin(a), -0.3f}, {0, 0, 1});
        // Only the second player's effects are placed by hand, after the camera has moved and
        // before both players update. The first has to reach the same places through update alone.
        placeEveryFacingEffect(*effects[1]);
        player.update(0.1f, 0.1f);
        repeated.update(0.1f, 0.1f);
        const std::vector<float> places = particlePlaces(player);
        // Three systems of four particles make at least 3 * 25 = 75 numbers. Without this check
        // two empty lists would count as equal.
        ASSERT_GE(places.size(), 3u * (13 + 3 * 4)) << "frame " << frame;
        EXPECT_EQ(places, particlePlaces(repeated)) << "frame " << frame;
    }
}

TEST(EffectLifetime, DyingParticlesLeaveTheirDeathEffectWhereTheyDied) {
    effects::File file;
    file.modelBlocks = {modelBlock("puff")};
    file.particles = {holdBlock(3, 0.25f)};
    file.particles[0].spawnMin = file.particles[0].spawnMax = {1, 2, 3};
    file.particles[0].deathEffect = "puff";
    addEffect(file, "sparks").components = {component(effects::kParticleKind, 0)};
    addEffect(file, "puff").components = {component(effects::kModelKind, 0)};
    EffectPlayer player(file, 5);
    player.setDetail(2);
    const auto effect = player.create("sparks");
    effect->placeIn({}, {.position = {10, 0, 0}});
    effect->start(false);
    // Four steps of 0.1 outlast the life of 0.25, so the first three particles have died by the
    // end. Their puffs are models, which do not end by themselves, and are still there to count.
    for (int i = 0; i < 4; ++i)
        player.update(0.1f, 0.1f);
    std::size_t puffs = 0;
    player.forEachModel([&](const effects::ModelBlock& model, const EmitterPlace& place, const std::array<float, 4>&) {
        EXPECT_EQ(model.name, "puff");
        // Spawned at x = 1 under a target at x = 10: the puff belongs at 11, where the particle
        // was seen, not at its place within the emitter.
        EXPECT_NEAR(place.position[0], 11, 1e-4f);
        EXPECT_NEAR(place.position[1], 2, 1e-4f);
        ++puffs;
    });
    EXPECT_GE(puffs, 3u);
}

TEST(EffectLifetime, AFinishedHeldEffectStaysUntilReleasedAndOutlivesThePlayerSafely) {
    const effects::File file = modelFile(0);
    std::shared_ptr<PlayingEffect> held;
    {
        EffectPlayer player(file, 5);
        player.setDetail(2);
        held = player.create("lamp");
        auto released = player.create("lamp");
        // The list in braces holds copies of the pointers only for the length of the loop, so
        // afterwards `held` and `released` are the test's only references.
        for (const auto& effect : {held, released}) {
            effect->start(false);
            effect->stop(false);
        }
        player.update(0.1f, 0.1f);
        ASSERT_EQ(player.playing.size(), 2u);
        EXPECT_EQ(player.playing[0], held);
        // Letting go does not remove the effect by itself; the next update drops it from playing.
        released.reset();
        player.update(0.1f, 0.1f);
        ASSERT_EQ(player.playing.size(), 1u);
        EXPECT_EQ(player.playing[0], held);
    }
    // The player has cleared its pointer in the effect on the way out. Later calls must cope with
    // null, and placeIn then leaves `placed` false.
    EXPECT_EQ(held->player, nullptr);
    held->placeIn({.position = {1, 1, 1}}, {});
    EXPECT_FALSE(held->placed);
    held->stop(true);
    held->setHidden(true);
    held.reset();
}

} // namespace
} // namespace wrn::scene
