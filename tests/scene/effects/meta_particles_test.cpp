/*
 * Plays metaparticles, moving particles that each carry a whole effect, and checks their births,
 * motion, ground contact, deaths and the effects they carry. Swarm builds a small effects file in
 * memory, plays it through an EffectPlayer and hands out the emitter, which the tests step by
 * fixed times. Some tests let the block's rate make the particles, while others set the rate to 0
 * and put in particles with known positions and speeds. Expected values are worked out by hand, so
 * blocks use equal minimums and maximums to keep chance out.
 */
#include "diag/log.h"
#include "scene/effects/effect_fixture.h"
#include "scene/effects/effect_models.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/meta_particles.h"
#include "scene/nhood/painted_terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::scene {
namespace {

using test::addEffect;
using test::component;
using test::occurrences;
using Vec = std::array<float, 3>;

// Bits of a block's flags. With kHold the rate acts as a number made together, not as a flow: a
// rate of 3 gives three particles in a single half-second update.
constexpr std::uint64_t kHold = 0x2, kStayAbove = 0x40, kDieOffTerrain = 0x200, kBornOnGround = 0x4000,
                        kHeightBand = 0x10000, kPath = 0x40000000;

effects::Curve constant(float value) { return {.values = {value}}; }

// Still metaparticles born at the origin carrying "spark", `rate` a second, living `life` seconds.
effects::MetaParticleBlock metaBlock(std::uint64_t flags, float rate, float life) {
    effects::MetaParticleBlock b;
    b.flags = flags;
    // Equal bounds give each particle the same lifetime, so the tests can tell when it dies.
    b.lifeMin = b.lifeMax = life;
    b.rateCurve = constant(rate);
    b.cycleLength = 1;
    b.pauseMin = b.pauseMax = -1;
    // These three curves drive the carried effect's size, rotation and alpha; the constants leave
    // it at full size, unturned and opaque.
    b.curve2 = constant(1);
    b.curve3 = constant(0);
    b.curve4 = constant(1);
    b.effectName = "spark";
    return b;
}

// "swarm" plays the block; "spark" is a flow of short-lived particles, and "spark_death" one short burst.
struct Swarm {
    // Fills the file so that each component's index picks a block from the lists: 0 is the flow
    // and 1 the burst in particles. The death effect is found by the carried name with "_death"
    // added, so leaving it out tests a block that has none.
    explicit Swarm(const effects::MetaParticleBlock& block, bool deathEffect = true) {
        effects::ParticleBlock spark;
        spark.lifeMin = spark.lifeMax = 0.2f;
        spark.rateCurve = constant(20);
        spark.cycleLength = 1;
        spark.pauseMin = spark.pauseMax = -1;
        spark.texture = "spark";
        effects::ParticleBlock puff = spark;
        puff.flags = 0x1; // one burst of one particle
        puff.rateCurve = constant(1);
        puff.cycleCount = 1;
        file.particles = {spark, puff};
        file.metaParticles = {block};
        addEffect(file, "spark").components = {component(effects::kParticleKind, 0)};
        if (deathEffect) addEffect(file, "spark_death").components = {component(effects::kParticleKind, 1)};
        addEffect(file, "swarm").components = {component(effects::kMetaParticleKind, 0)};
    }

    // Places the effect before starting it, so that births in the first update already use the
    // place. The returned emitter belongs to effect, and a second call would replace that effect
    // and leave the earlier reference dangling.
    MetaParticleEmitter& play(const EmitterPlace& where = {}) {
        player.setDetail(2);
        effect = player.create("swarm");
        effect->placeIn(where, {});
        effect->start(false);
        return emitter();
    }
    MetaParticleEmitter& emitter() const { return *effect->parts.at(0).metaParticles; }

    // Steps the emitter alone, as its part's update does.
    void run(float seconds, float step) {
        // Adding up float steps can end just short of the wanted time; the small margin keeps that
        // from causing one step too many.
        for (float done = 0; done < seconds - 1e-4f; done += step)
            emitter().update(step, player.conditions);
    }
    // Updates every effect the player plays.
    void tick(float seconds, float step) {
        // Goes through the player, so carried and left-behind effects grow older too. Tests that
        // wait for those to die out need this, not run.
        for (float done = 0; done < seconds - 1e-4f; done += step)
            player.update(step, step);
    }

    effects::File file{};
    // The player is built before the constructor's body fills file, so it has to see the file's
    // later contents when play asks for "swarm". Declaring file first also makes it outlive the
    // player.
    EffectPlayer player{file, 3};
    std::shared_ptr<PlayingEffect> effect{};
};

// Compares each component within an absolute tolerance and names the one that differs.
void expectNear(const Vec& actual, const Vec& expected, const std::string& what, float tolerance = 1e-4f) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

TEST(MetaParticlePlaying, ABlockWithoutItsCarriedEffectOrWithNaNsNeverRuns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<std::string, effects::MetaParticleBlock>> cases;
    cases.emplace_back("unknown carried effect", metaBlock(0, 10, 1));
    cases.back().second.effectName = "nothing";
    cases.emplace_back("NaN path point", metaBlock(kPath, 10, 1));
    // A path point holds a position, the direction of arrival and an end time, so the NaN here is
    // in the direction's z.
    cases.back().second.pathPoints = {{1, 0, 0, 0, 0, nan, 0}};
    cases.emplace_back("NaN wave", metaBlock(0, 10, 1));
    cases.back().second.waves = {{1, 0, nan, 0, 0, 0, 1}};
    for (const auto& [what, block] : cases) {
        Swarm swarm(block);
        MetaParticleEmitter& emitter = swarm.play();
        EXPECT_FALSE(emitter.playable) << what;
        EXPECT_FALSE(emitter.running) << what;
        // At 10 a second this update would make five particles, so an empty list shows that the
        // emitter never ran.
        swarm.player.update(0.5f, 0.5f);
        EXPECT_TRUE(emitter.particles.empty()) << what;
        // An effect whose one part cannot play must count as finished at once, even though it was
        // started.
        EXPECT_TRUE(swarm.effect->finished()) << what;
    }
}

TEST(MetaParticlePlaying, MotionNotPlayedYetWarnsOnceAndTheRestPlays) {
    std::vector<std::pair<std::string, effects::MetaParticleBlock>> cases;
    cases.emplace_back("flag 0x10", metaBlock(0x10, 10, 1));
    cases.emplace_back("a value not played", metaBlock(0, 10, 1));
    cases.back().second.valueG = 1;
    cases.emplace_back("orientation 2", metaBlock(0, 10, 1));
    cases.back().second.align = 2;
    for (const auto& [what, block] : cases) {
        // A warning is given once for each place in the code, so without this the second and third
        // cases would log nothing.
        diag::forgetWarnedSites();
        // Capturing starts before the swarm is built, so a warning counts whether it comes from
        // creating, starting or updating.
        testing::internal::CaptureStderr();
        Swarm swarm(block);
        MetaParticleEmitter& emitter = swarm.play();
        swarm.player.update(0.5f, 0.5f);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(occurrences(log, "effects: metaparticles use motion not played yet (spark)"), 1u) << what << log;
        EXPECT_EQ(emitter.particles.size(), 5u) << what;
        EXPECT_TRUE(emitter.particles[0].effect && emitter.particles[0].effect->running) << what;
    }
}

// Flat ground at `height` over 4 x 4 units, the water at 0.
EffectTerrain flatTerrain(float height) {
    // Five vertices a side make four cells a side. The grid is a local that ends with this
    // function, so the returned record has to keep its own hold on the data.
    PaintedTerrain painted{.width = 5, .height = 5, .cellSize = 1, .waterLevel = 0};
    painted.heights.assign(25, height);
    for (int i = 0; i < 25; ++i)
        painted.normals.insert(painted.normals.end(), {0, 0, 1});
    return effectTerrain(painted);
}

// One metaparticle put in by hand, carrying nothing, in an emitter that makes none of its own.
MetaParticleEmitter::Particle& putOne(MetaParticleEmitter& emitter, const Vec& position, const Vec& velocity,
                                      float lifetime = 100) {
    // The reference points into the emitter's list, so use it before another particle is added or
    // removed. The emitter must be playing already, and its updates have to cope with a particle
    // that carries no effect.
    emitter.particles.push_back({.lifetime = lifetime, .position = position, .velocity = velocity});
    return emitter.particles.back();
}

TEST(MetaParticleGround, WithoutATerrainTheGroundFlagsWarnOnceAndTheyFlyThrough) {
    diag::forgetWarnedSites();
    Swarm swarm(metaBlock(kStayAbove, 0, 100));
    MetaParticleEmitter& emitter = swarm.play();
    putOne(emitter, {1, 1, 0.5f}, {0, 0, -1});
    testing::internal::CaptureStderr();
    // Ten updates must give one warning between them. The particle falls from 0.5 at speed 1 for a
    // second and ends at -0.5, with nothing stopping it at 0.
    swarm.run(1, 0.1f);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "effects: metaparticles meet the ground only in the neighborhood so far (spark)"), 1u)
        << log;
    ASSERT_EQ(emitter.particles.size(), 1u);
    EXPECT_NEAR(emitter.particles[0].position[2], -0.5f, 1e-4f);
}

TEST(MetaParticleGround, BelowTheGroundItIsPutOnItAndSlidesOrBounces) {
    for (const float bounce : {0.0f, 1.0f}) {
        effects::MetaParticleBlock block = metaBlock(kStayAbove, 0, 100);
        // This number sets how much of the downward speed comes back: with 0 it is lost and the
        // particle slides, with 1 it is turned upwards in full.
        block.numbers3[0] = bounce;
        Swarm swarm(block);
        const EffectTerrain terrain = flatTerrain(1);
        // The conditions hold just a pointer, so the terrain must stay alive through the last
        // update.
        swarm.player.conditions.terrain = &terrain;
        MetaParticleEmitter& emitter = swarm.play();
        // One step of 0.05 would take it from 1.01 to 0.96, under the ground at 1, so it is lifted
        // back to 1. Its speed along x is kept in both cases.
        putOne(emitter, {1, 1, 1.01f}, {1, 0, -1});
        swarm.run(0.05f, 0.05f);
        ASSERT_EQ(emitter.particles.size(), 1u);
        const auto& p = emitter.particles[0];
        EXPECT_NEAR(p.position[2], 1, 1e-5f) << bounce;
        expectNear(p.velocity, bounce == 0 ? Vec{1, 0, 0} : Vec{1, 0, 1}, "velocity");
    }
}

TEST(MetaParticleGround, LeavingTheTerrainKillsWithTheFlag) {
    for (const bool dies : {false, true}) {
        Swarm swarm(metaBlock(kStayAbove | (dies ? kDieOffTerrain : 0), 0, 100));
        const EffectTerrain terrain = flatTerrain(0);
        swarm.player.conditions.terrain = &terrain;
        MetaParticleEmitter& emitter = swarm.play();
        // It moves from x = 3.5 to 4.5, past the edge at 4. Without kDieOffTerrain it lives on out
        // there.
        putOne(emitter, {3.5f, 2, 1}, {10, 0, 0});
        swarm.run(0.1f, 0.1f);
        EXPECT_EQ(emitter.particles.empty(), dies);
    }
}

TEST(MetaParticleGround, BirthsOffTheTerrainOrOutsideTheHeightBandAreRefused) {
    struct Case {
        const char* what;
        std::uint64_t flags;
        Vec at;
        std::array<float, 2> band;
        bool born;
    };
    const std::vector<Case> cases{
        {"on the ground, on the terrain", kBornOnGround, {2, 2, 0}, {}, true},
        {"on the ground, off the terrain", kBornOnGround, {10, 2, 0}, {}, false},
        {"within the band", kHeightBand, {2, 2, 0}, {0.5f, 1.5f}, true},
        {"above the band", kHeightBand, {2, 2, 0}, {2, 3}, false},
    };
    for (const Case& c : cases) {
        effects::MetaParticleBlock block = metaBlock(c.flags, 10, 100);
        // The box has a single point, so each birth is 0.25 above the place. The band is held
        // against the ground's height of 1, not against this 0.25, which a band from 0.5 to 1.5
        // would refuse.
        block.spawnMin = block.spawnMax = {0, 0, 0.25f};
        block.numbers3[8] = c.band[0];
        block.numbers3[9] = c.band[1];
        Swarm swarm(block);
        const EffectTerrain terrain = flatTerrain(1);
        swarm.player.conditions.terrain = &terrain;
        MetaParticleEmitter& emitter = swarm.play({.position = c.at});
        // The rate asks for five births in this step, so an empty list means they were refused.
        swarm.run(0.5f, 0.5f);
        EXPECT_EQ(emitter.particles.empty(), !c.born) << c.what;
        if (c.born && c.flags == kBornOnGround) {
            EXPECT_NEAR(emitter.particles[0].position[2], 1.25f, 1e-5f) << c.what; // ground + the box's z
        }
    }
}

// A path from the birth box's middle (flying along +x at speed 1) to (2, 0, 0), arriving along +y.
effects::MetaParticleBlock pathBlock(float endTime) {
    effects::MetaParticleBlock block = metaBlock(kPath, 0, 100);
    // Direction times speed gives the curve's starting tangent, which is why a particle put in
    // with no velocity still sets off along +x.
    block.directionMin = block.directionMax = {1, 0, 0};
    block.speedMin = block.speedMax = 1;
    // An end time of 0 stretches the path over the particle's whole lifetime; any other value
    // tested here is the age in seconds at which the path ends.
    block.pathPoints = {{2, 0, 0, 0, 1, 0, endTime}};
    return block;
}

TEST(MetaParticlePaths, FollowTheHermiteCurveCarriedByThePlaceAndEndAtDeath) {
    Swarm swarm(pathBlock(0));
    // The turn takes (x, y) to (-y, x). Halfway, (1.25, -0.25) becomes (0.25, 1.25), doubles to
    // (0.5, 2.5) and moves to (10.5, 2.5).
    const EmitterPlace quarterTurn{.turn = {0, -1, 0, 1, 0, 0, 0, 0, 1}, .scale = 2, .position = {10, 0, 0}};
    MetaParticleEmitter& emitter = swarm.play(quarterTurn);
    putOne(emitter, {}, {}, 2);
    swarm.run(1, 1);
    ASSERT_EQ(emitter.particles.size(), 1u);
    // Halfway: 0.125 × 2 × (1, 0, 0) + 0.5 × (2, 0, 0) − 0.125 × 2 × (0, 1, 0) = (1.25, −0.25, 0), then turned,
    // doubled and moved.
    expectNear(emitter.particles[0].position, {10.5f, 2.5f, 0}, "halfway");
    // The age now equals the lifetime of 2, which is enough to die. The path's end (2, 0, 0) turns
    // to (0, 2, 0), doubles to (0, 4, 0) and lands at (10, 4, 0).
    swarm.run(1, 1);
    EXPECT_TRUE(emitter.particles.empty());
    ASSERT_EQ(emitter.leftovers.size(), 1u); // its death effect, where the path ended
    EXPECT_EQ(emitter.leftovers[0]->name, "spark_death");
    expectNear(emitter.leftovers[0]->place.position, {10, 4, 0}, "end");
}

TEST(MetaParticlePaths, APathEndingAtTwoSecondsKillsThoseOlder) {
    Swarm swarm(pathBlock(2));
    MetaParticleEmitter& emitter = swarm.play();
    putOne(emitter, {}, {}, 5).age = 0;
    putOne(emitter, {}, {}, 5).age = 1;
    // The ages become 1.5 and 2.5. The second is past the path's end at 2 and dies, though its
    // lifetime is 5.
    swarm.run(1.5f, 1.5f);
    ASSERT_EQ(emitter.particles.size(), 1u);
    EXPECT_FLOAT_EQ(emitter.particles[0].age, 1.5f);
}

TEST(MetaParticleBirths, OneBornPastItsLifetimeLeavesItsDeathEffectAtOnce) {
    for (const bool known : {true, false}) {
        Swarm swarm(metaBlock(kHold, 3, 0.01f), known);
        MetaParticleEmitter& emitter = swarm.play();
        // The update is fifty times as long as the lifetime, so the particles are born and die
        // within it and are never seen in the list.
        swarm.run(0.5f, 0.5f);
        EXPECT_TRUE(emitter.particles.empty());
        // Each carried effect was made, stopped and now dies out beside the death effect.
        std::size_t deaths = 0, carried = 0;
        // Leftovers hold effects that outlive their particle. When the file has no death effect,
        // the stopped carried ones must still be there.
        for (const auto& left : emitter.leftovers) {
            EXPECT_TRUE(left->running);
            deaths += left->name == "spark_death" ? 1 : 0;
            carried += left->name == "spark" && left->stopping ? 1 : 0;
        }
        EXPECT_EQ(deaths, known ? 3u : 0u);
        EXPECT_EQ(carried, 3u);
    }
}

TEST(MetaParticleBirths, StopAtTheMostAnEmitterKeepsWithOneWarning) {
    diag::forgetWarnedSites();
    // Each one-second update asks for 3000 births and nothing dies within 100 seconds, so the
    // limit is met in both updates but may be reported once.
    Swarm swarm(metaBlock(0, 3000, 100));
    MetaParticleEmitter& emitter = swarm.play();
    testing::internal::CaptureStderr();
    swarm.run(1, 1);
    swarm.run(1, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(emitter.particles.size(), MetaParticleEmitter::kMostParticles);
    EXPECT_EQ(occurrences(log, "effects: metaparticles reached the most particles one may have (spark)"), 1u) << log;
}

TEST(MetaParticleBirths, ASoftStopRunsUntilEverythingIsGoneAndAHardOneLeavesNoDeaths) {
    Swarm soft(metaBlock(kHold, 2, 1));
    MetaParticleEmitter& emitter = soft.play();
    soft.tick(0.5f, 0.5f);
    ASSERT_EQ(emitter.particles.size(), 2u);
    soft.effect->stop(false);
    // The particles reach an age of about 0.9, still under their lifetime of 1; the next 0.2
    // seconds take them past it.
    soft.tick(0.4f, 0.4f);
    EXPECT_EQ(emitter.particles.size(), 2u); // no new ones, the old ones live on
    soft.tick(0.2f, 0.2f);
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_FALSE(emitter.leftovers.empty()); // the carried effects dying out and the death effects
    // The emitter has to keep running while leftovers remain, or the last death effects would be
    // cut off.
    EXPECT_TRUE(emitter.running);
    soft.tick(1, 0.1f);
    EXPECT_TRUE(emitter.leftovers.empty());
    EXPECT_FALSE(emitter.running);

    Swarm hard(metaBlock(kHold, 2, 1));
    MetaParticleEmitter& stopped = hard.play();
    hard.run(0.5f, 0.5f);
    // Holds a share of the carried effect, so its state can still be read after the hard stop lets
    // go of the particles.
    const auto carried = stopped.particles.at(0).effect;
    hard.effect->stop(true);
    EXPECT_FALSE(stopped.running);
    EXPECT_TRUE(stopped.leftovers.empty());
    EXPECT_FALSE(carried->running);
    // Looks through the player's own list as well, since a death effect could be playing there
    // without being among the leftovers.
    for (const auto& effect : hard.player.playing)
        EXPECT_NE(effect->name, "spark_death");
}

TEST(MetaParticleCarrying, EachCarriedEffectIsScaledTurnedAndColouredAtItsAge) {
    effects::MetaParticleBlock block = metaBlock(kHold, 1, 4);
    block.curve2 = {.values = {1, 3}};      // size: 2 at half its life
    block.curve3 = {.values = {0, 0.5f}};   // rotation: a quarter turn at half its life
    block.curve4 = {.values = {1, 0}};      // alpha: 0.5 at half its life
    block.vectors = {{1, 0, 0}, {0, 0, 1}}; // colour: (0.5, 0, 0.5) at half its life
    block.sizeVariation = 0;
    Swarm swarm(block);
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    MetaParticleEmitter& emitter = swarm.play({.turn = {c, -s, 0, s, c, 0, 0, 0, 1}});
    // The particle is born at the start of this single step, so its age is exactly 2 of 4 seconds,
    // and each curve is read midway between its two values.
    swarm.run(2, 2);
    ASSERT_EQ(emitter.particles.size(), 1u);
    const PlayingEffect& carried = *emitter.particles[0].effect;
    EXPECT_NEAR(carried.place.scale, 2, 1e-5f);
    // The heading of 0.3 rad plus a quarter turn.
    const float a = 0.3f + std::numbers::pi_v<float> / 2;
    const std::array<float, 9> turn{std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(carried.place.turn[i], turn[i], 1e-5f) << i;
    EXPECT_NEAR(carried.messageAlpha, 0.5f, 1e-5f);
    expectNear(carried.messageColour, {0.5f, 0, 0.5f}, "colour");
}

TEST(MetaParticleCarrying, AlignedAlongTheFlightAndMovedByAWave) {
    effects::MetaParticleBlock block = metaBlock(0, 0, 100);
    block.align = 3;
    block.valueF = 0; // at once, in 3-D
    block.waves = {{0, 1, 0, 0, 0, 0, 0.5f}};
    Swarm swarm(block);
    MetaParticleEmitter& emitter = swarm.play();
    MetaParticleEmitter::Particle& p = putOne(emitter, {1, 0, 0}, {0, 3, 4});
    // putOne leaves the particle without an effect, so one is made and started here to have a
    // place that can be checked.
    p.effect = swarm.player.createInside("spark", 1);
    p.effect->start(false);
    swarm.run(0.1f, 0.1f);
    const EmitterPlace& at = p.effect->place;
    // The turn's y axis is the velocity's direction.
    EXPECT_NEAR(at.turn[1], 0, 1e-5f);
    // The velocity (0, 3, 4) has length 5, giving (0, 0.6, 0.8). Indices 1, 4 and 7 are the second
    // column of a matrix stored row by row.
    EXPECT_NEAR(at.turn[4], 0.6f, 1e-5f);
    EXPECT_NEAR(at.turn[7], 0.8f, 1e-5f);
    // The wave lifts it by sin(x) × 0.5 where it now is.
    const Vec& position = emitter.particles[0].position;
    // The wave moves the carried effect's place but is not added to the particle's own position,
    // so it cannot build up from one update to the next. With x still at 1 the lift is about 0.42.
    expectNear(at.position, {position[0], position[1], position[2] + std::sin(position[0]) * 0.5f}, "wave");
}

} // namespace
} // namespace wrn::scene
