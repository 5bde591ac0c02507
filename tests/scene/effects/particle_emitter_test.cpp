/*
 * Steps single particle emitters through chosen time steps and checks births, deaths, motion,
 * limits and warnings. block() gives motionless particles with a fixed life, and a test adds only
 * the values it is about, so counts and positions can be worked out by hand. Births and motion
 * happen in update(), so a test starts an emitter, updates it and then reads its public state;
 * deaths are fetched with takeDeaths(), which also empties the list. Tests that count warnings
 * first forget those already given, as each is logged once per place in the code.
 */
#include "scene/effects/particle_emitter.h"

#include "diag/log.h"
#include "scene/effects/effect_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::scene {
namespace {

using test::occurrences;

constexpr std::uint64_t kBurst = 0x1, kHold = 0x2, kKeepCycling = 0x4, kAttractors = 0x4000000;

effects::Curve constant(float value) { return {.values = {value}}; }

// Still particles born at the origin that live `life` seconds; the caller picks the mode and rate.
effects::ParticleBlock block(std::uint64_t flags, float rate, float life = 100) {
    effects::ParticleBlock b;
    b.flags = flags;
    b.lifeMin = b.lifeMax = life;
    b.rateCurve = constant(rate);
    b.cycleLength = 1;
    b.pauseMin = b.pauseMax = -1;
    b.texture = "spark";
    return b;
}

void run(ParticleEmitter& emitter, float seconds, float step, const EffectConditions& conditions = {}) {
    // The tolerance keeps rounding in the sum from adding a step: 0.3 seconds in steps of 0.1 are
    // meant to be three updates.
    for (float done = 0; done < seconds - 1e-4f; done += step)
        emitter.update(step, conditions);
}

// A life of 0.35 seconds ends several times within the twenty updates, so the steady count shows
// that the dead are replaced within the same update. A rate of 4.2 is rounded up to 5.
TEST(ParticleEmitter, HoldKeepsItsRateAlive) {
    for (const auto& [rate, alive] : std::vector<std::pair<float, std::size_t>>{{5, 5}, {4.2f, 5}}) {
        const effects::ParticleBlock b = block(kHold, rate, 0.35f);
        ParticleEmitter emitter(b, 9);
        emitter.start(false);
        for (int i = 0; i < 20; ++i) {
            emitter.update(0.1f, {});
            EXPECT_EQ(emitter.particles.size(), alive) << rate << " update " << i;
        }
    }
}

TEST(ParticleEmitter, SmallBurstsIgnoreEveryEmitScale) {
    struct Case {
        float rate;
        std::size_t made;
    };
    // Both scales are 0.5. Bursts of 15 and 20 come out whole, while 30 is scaled to 30 * 0.5 *
    // 0.5 = 7.5 and gives 8. The 2.5 is not scaled either, only rounded to 3.
    for (const Case& c : std::vector<Case>{{15, 15}, {20, 20}, {30, 8}, {2.5f, 3}}) {
        const effects::ParticleBlock b = block(kBurst, c.rate);
        ParticleEmitter emitter(b, 3);
        emitter.emitScale = 0.5f;
        emitter.start(false);
        emitter.update(0.1f, {.emitScale = 0.5f});
        EXPECT_EQ(emitter.particles.size(), c.made) << c.rate;
    }
}

// Two cycles of one second end the births at about 2 seconds, between the checks at 1.9 and 2.1.
// `stopping` and `running` are separate: the emitter runs on until its last particle, which lives
// half a second, has died.
TEST(ParticleEmitter, ACountedFlowStopsAfterItsCyclesAndEndsWithItsLastParticle) {
    effects::ParticleBlock b = block(0, 10, 0.5f);
    b.cycleCount = 2;
    ParticleEmitter emitter(b, 5);
    emitter.start(false);
    run(emitter, 1.9f, 0.1f);
    EXPECT_FALSE(emitter.stopping);
    run(emitter, 0.2f, 0.1f);
    EXPECT_TRUE(emitter.stopping);
    EXPECT_TRUE(emitter.running);
    const std::size_t left = emitter.particles.size();
    EXPECT_GT(left, 0u);
    run(emitter, 0.3f, 0.1f);
    EXPECT_LE(emitter.particles.size(), left); // no births while stopping
    // This reaches 2.7 seconds, later than the last birth plus its life of 0.5.
    run(emitter, 0.3f, 0.1f);
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_FALSE(emitter.running);

    b.flags = kKeepCycling; // keeps emitting its last cycle
    ParticleEmitter endless(b, 5);
    endless.start(false);
    // Three seconds is past the two counted cycles, so without the flag this emitter would be
    // stopping by now.
    run(endless, 3, 0.1f);
    EXPECT_FALSE(endless.stopping);
    EXPECT_GT(endless.particles.size(), 0u);
}

// Every list of steps adds up to one second, so each should give about 90 particles. Eight steps
// of 0.125 are worth 11.25 particles each; dropping the fraction would make 88, which is outside
// the tolerance of 1.
TEST(ParticleEmitter, AFlowCarriesTheFractionOfAParticle) {
    const effects::ParticleBlock b = block(0, 90);
    const std::vector<std::vector<float>> steps{
        std::vector<float>(30, 1 / 30.0f), std::vector<float>(8, 0.125f), {0.37f, 0.21f, 0.42f}, {1}};
    for (const std::vector<float>& updates : steps) {
        ParticleEmitter emitter(b, 11);
        emitter.start(false);
        for (float step : updates)
            emitter.update(step, {});
        const float made = static_cast<float>(emitter.particles.size());
        EXPECT_NEAR(made, 90, 1) << updates.size() << " updates";
    }
}

TEST(ParticleEmitter, AFlowSpreadsBirthsAlongAShortMoveButNotAcrossAJump) {
    const effects::ParticleBlock b = block(0, 100);
    for (float move : {2.0f, 0.5f}) {
        ParticleEmitter emitter(b, 13);
        emitter.start(false);
        // The first update lets the emitter settle at the origin, which gives the move a starting
        // point.
        emitter.update(0.05f, {});
        const std::size_t before = emitter.particles.size();
        emitter.place.position = {move, 0, 0};
        emitter.update(0.1f, {});
        ASSERT_GT(emitter.particles.size(), before + 5);
        float lowest = 1e9f, highest = -1e9f;
        // Nothing dies here and newborns are added at the end, so those from index `before` on
        // were born during the move. They stand still, so their position is their birthplace.
        for (std::size_t i = before; i < emitter.particles.size(); ++i) {
            lowest = std::min(lowest, emitter.particles[i].position[0]);
            highest = std::max(highest, emitter.particles[i].position[0]);
        }
        // A move of 2 counts as a jump, and the newborns all appear at the new place. A move of
        // 0.5 is short, so they are spread over the way from 0 to 0.5.
        if (move > 1) {
            EXPECT_EQ(lowest, move);
            EXPECT_EQ(highest, move);
        } else {
            EXPECT_GE(lowest, 0);
            EXPECT_LT(lowest, 0.1f);
            EXPECT_GT(highest, 0.4f);
            EXPECT_LE(highest, move);
        }
    }
}

TEST(ParticleEmitter, ARingOfRadiusZeroBirthsOnTheSpawnBoxsMiddleEllipse) {
    effects::ParticleBlock b = block(kHold, 200);
    b.spawnMin = {-2, -1, -3};
    b.spawnMax = {4, 3, 1};
    b.spawnShell = 0;
    ParticleEmitter emitter(b, 17);
    emitter.start(false);
    emitter.update(0.1f, {});
    ASSERT_EQ(emitter.particles.size(), 200u);
    for (const Particle& p : emitter.particles) {
        // The box runs from -2 to 4 and from -1 to 3, so its middle is (1, 1) and its half sizes
        // are 3 and 2. Dividing by these turns the ellipse into a unit circle. The height is the
        // middle of -3 and 1, which is -1.
        const float u = (p.position[0] - 1) / 3, v = (p.position[1] - 1) / 2;
        EXPECT_NEAR(u * u + v * v, 1, 1e-5);
        EXPECT_FLOAT_EQ(p.position[2], -1);
    }
}

// A warm start passes over the beginning of an effect. A counted block without the flag does not
// run at all then, while with the flag it runs in spite of its count.
TEST(ParticleEmitter, AWarmStartOfACountedBlockNeedsTheKeepCyclingFlag) {
    effects::ParticleBlock b = block(0, 10);
    b.cycleCount = 3;
    b.warmUp = 2;
    ParticleEmitter counted(b, 1);
    counted.start(true);
    EXPECT_FALSE(counted.running);
    counted.update(0.1f, {});
    EXPECT_TRUE(counted.particles.empty());
    b.flags = kKeepCycling;
    ParticleEmitter kept(b, 1);
    kept.start(true);
    EXPECT_TRUE(kept.running);
    kept.update(0.1f, {});
    // The warm time runs first: particles of nearly two seconds of flow.
    EXPECT_GT(kept.particles.size(), 15u);
}

// The update is longer than the life of 0.2 seconds, so all five newborns are past their end in
// the update that makes them. They still count as deaths, and they are not replaced within that
// update.
TEST(ParticleEmitter, ANewbornOlderThanItsLifeDiesAtOnce) {
    effects::ParticleBlock b = block(kHold, 5, 0.2f);
    b.deathEffect = "puff";
    ParticleEmitter emitter(b, 21);
    emitter.start(false);
    emitter.update(0.5f, {});
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_EQ(emitter.takeDeaths().size(), 5u);
}

TEST(ParticleEmitter, DragAndAttractorsMoveInFifteenthsOfASecond) {
    struct Case {
        std::string name;
        std::uint64_t flags;
        float drag;
        int steps;
    };
    // Half a second is seven whole sub-steps and a shorter last one.
    const std::vector<Case> cases{{"no drag", kHold, 0, 0},
                                  {"light drag", kHold, 0.1f, 0},
                                  {"drag", kHold, 0.2f, 8},
                                  {"attractors", kHold | kAttractors, 0, 8}};
    for (const Case& c : cases) {
        effects::ParticleBlock b = block(c.flags, 1);
        b.drag = c.drag;
        ParticleEmitter emitter(b, 2);
        emitter.start(false);
        emitter.update(0.01f, {});
        ASSERT_EQ(emitter.particles.size(), 1u) << c.name;
        emitter.update(0.5f, {});
        // The budget counts down from kStepBudget, so the difference is what was spent. Half a
        // second is 7.5 fifteenths, which takes 8 steps.
        EXPECT_EQ(ParticleEmitter::kStepBudget - emitter.stepBudget, c.steps) << c.name;
    }
}

// The whole second is taken in one update, so a result of -0.5 shows that the motion is solved
// exactly: adding velocity times time once would give 0 or -1 for the height.
TEST(ParticleEmitter, PlainMotionFollowsTheForceExactly) {
    effects::ParticleBlock b = block(kHold, 1);
    b.directionMin = b.directionMax = {1, 0, 0};
    b.speedMin = b.speedMax = 2;
    b.acceleration = {0, 0, -1};
    ParticleEmitter emitter(b, 2);
    emitter.start(false);
    // A tiny first update gives birth to the particle with next to no age, so that the next one
    // moves it through a full second.
    emitter.update(0.0f + 1e-6f, {});
    emitter.update(1, {});
    const Particle& p = emitter.particles.at(0);
    EXPECT_NEAR(p.position[0], 2, 1e-4);     // constant speed along x
    EXPECT_NEAR(p.position[2], -0.5f, 1e-4); // half a t squared down
    EXPECT_NEAR(p.velocity[2], -1, 1e-5);
}

TEST(ParticleEmitter, AnAttractorKillsInsideItsRadius) {
    // The particle is born 0.5 away from the attractor. A kill radius of 1 takes it in, one of 0.2
    // does not. The strength is 0, so no pull changes the distance.
    for (const auto& [radius, dies] : std::vector<std::pair<float, bool>>{{1, true}, {0.2f, false}}) {
        effects::ParticleBlock b = block(kHold | kAttractors, 1);
        b.spawnMin = b.spawnMax = {0.5f, 0, 0};
        b.deathEffect = "puff";
        b.attractors = {
            {.mode = 0, .position = {0, 0, 0}, .strengthCurve = constant(0), .range = 1, .killRadius = radius}};
        ParticleEmitter emitter(b, 2);
        emitter.start(false);
        emitter.update(0.1f, {});
        EXPECT_EQ(emitter.particles.empty(), dies) << radius;
        const std::vector<EffectVec> deaths = emitter.takeDeaths();
        EXPECT_EQ(deaths.size(), dies ? 1u : 0u) << radius;
        if (dies) {
            EXPECT_FLOAT_EQ(deaths[0][0], 0.5f);
        }
    }
}

// A death by age is reported once; particles taken away by a hard stop are not reported. A block
// without a death effect collects nothing, even though its particles die several times in the
// second it runs.
TEST(ParticleEmitter, DeathsAreHandedOverOnceAndOnlyWhereTheyHaveAnEffect) {
    effects::ParticleBlock b = block(kHold, 3, 0.15f);
    b.deathEffect = "puff";
    ParticleEmitter emitter(b, 4);
    emitter.start(false);
    emitter.update(0.1f, {});
    emitter.update(0.1f, {});
    // At 0.2 seconds the first three are past their life of 0.15. Their replacements are alive
    // until the hard stop below.
    EXPECT_EQ(emitter.takeDeaths().size(), 3u);
    EXPECT_TRUE(emitter.takeDeaths().empty());
    emitter.stop(true);
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_FALSE(emitter.running);
    EXPECT_TRUE(emitter.takeDeaths().empty());

    b.deathEffect.clear();
    ParticleEmitter quiet(b, 4);
    quiet.start(false);
    run(quiet, 1, 0.1f);
    quiet.removeAll();
    EXPECT_TRUE(quiet.takeDeaths().empty());
}

// Two updates run without the deaths being fetched, and particles that live a thousandth of a
// second die faster than that. The list must stop growing at kMostDeaths.
TEST(ParticleEmitter, AtMostTenThousandDeathsWait) {
    effects::ParticleBlock b = block(kHold, 10000, 0.001f);
    b.deathEffect = "puff";
    ParticleEmitter emitter(b, 4);
    emitter.start(false);
    emitter.update(0.1f, {});
    emitter.update(0.1f, {});
    EXPECT_EQ(emitter.takeDeaths().size(), ParticleEmitter::kMostDeaths);
}

// One bad value is enough to make a block unplayable, be it not a number, infinite or too large.
// The emitter can still be started and goes on running without particles, so its effect does not
// end early because of it. The three emitters share one warning.
TEST(ParticleEmitter, ValuesOutOfRangeMakeNoParticlesAndWarnOnce) {
    effects::ParticleBlock nanSpeed = block(kHold, 5);
    nanSpeed.speedMax = std::numeric_limits<float>::quiet_NaN();
    effects::ParticleBlock longLife = block(kHold, 5, 2e6f);
    effects::ParticleBlock badAttractor = block(kHold, 5);
    badAttractor.attractors = {{.range = std::numeric_limits<float>::infinity()}};
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    for (const effects::ParticleBlock* b : {&nanSpeed, &longLife, &badAttractor}) {
        ParticleEmitter emitter(*b, 1);
        EXPECT_FALSE(emitter.playable);
        emitter.start(false);
        emitter.update(0.1f, {});
        EXPECT_TRUE(emitter.particles.empty());
        EXPECT_TRUE(emitter.running); // until a hard stop
    }
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(logged, "effects: a particle system with values out of range makes no particles (spark)"), 1u)
        << logged;
    // The limit itself is still allowed: a life of 1e6 is playable, 2e6 above is not.
    EXPECT_TRUE(ParticleEmitter(block(kHold, 5, 1e6f), 1).playable);
}

TEST(ParticleEmitter, MotionNotPlayedYetWarnsAndMovesPlainly) {
    effects::ParticleBlock b = block(kHold | 0x8, 1);
    b.directionMin = b.directionMax = {0, 1, 0};
    b.speedMin = b.speedMax = 3;
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    ParticleEmitter emitter(b, 1);
    ParticleEmitter again(b, 1);
    // The capture ends before the first update, so the warning must come from building the
    // emitter. The second emitter adds none.
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(logged, "effects: a particle system uses motion not played yet (spark)"), 1u) << logged;
    emitter.start(false);
    emitter.update(1e-6f, {});
    emitter.update(0.5f, {});
    ASSERT_EQ(emitter.particles.size(), 1u);
    // The flagged motion is left out and the particle goes straight on: speed 3 for 0.5 seconds is
    // 1.5 along y, with nothing sideways.
    EXPECT_NEAR(emitter.particles[0].position[1], 1.5f, 1e-4);
    EXPECT_NEAR(emitter.particles[0].position[0], 0, 1e-6);
}

TEST(ParticleEmitter, NewbornsPastTheMostParticlesAreDroppedWithAWarning) {
    // A tenth of a second of this flow is 20000 births, far more than one update would need in
    // play, so the limit is reached within two updates.
    const effects::ParticleBlock b = block(0, 200000);
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    ParticleEmitter emitter(b, 1);
    emitter.start(false);
    emitter.update(0.1f, {});
    emitter.update(0.1f, {});
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(emitter.particles.size(), ParticleEmitter::kMostParticles);
    EXPECT_EQ(occurrences(logged, "effects: a particle system reached the most particles one may have (spark)"), 1u);
}

// Taken literally, the flow's warm time would mean 1e7 * 5e5 = 5e12 births, and the burst would
// repeat every millionth of a second for as long. Work has to be cut off by the budget, not by the
// time asked for.
TEST(ParticleEmitter, AWarmFirstUpdateStaysWithinItsBudget) {
    effects::ParticleBlock flow = block(0, 1e7f, 1);
    flow.warmUp = 5e5f;
    effects::ParticleBlock burst = block(kBurst | 0x40000000, 10000, 1);
    burst.cycleLength = 1e-6f;
    burst.warmUp = 5e5f;
    for (const effects::ParticleBlock* b : {&flow, &burst}) {
        // The output is captured to keep the test log quiet and is thrown away; this test makes no
        // claim about warnings.
        testing::internal::CaptureStderr();
        ParticleEmitter emitter(*b, 1);
        emitter.start(true);
        emitter.update(0.1f, {});
        testing::internal::GetCapturedStderr();
        EXPECT_LE(emitter.particles.size(), ParticleEmitter::kMostParticles);
        // One below zero is allowed, so the budget may be overdrawn by a single step but no more.
        EXPECT_GE(emitter.stepBudget, -1); // births, passes and bursts all spent the one budget
    }
}

// The effect's picture replaces the block's texture only if the flag is set and a picture was
// given. The flagged emitter without a picture falls back to "spark".
TEST(ParticleEmitter, PicksThePictureOnlyWithItsFlag) {
    effects::ParticleBlock b = block(kHold, 1);
    ParticleEmitter emitter(b, 1);
    emitter.picture = "effect_picture";
    EXPECT_EQ(emitter.texture(), "spark");
    b.flags |= 0x1000000;
    ParticleEmitter flagged(b, 1);
    EXPECT_EQ(flagged.texture(), "spark");
    flagged.picture = "effect_picture";
    EXPECT_EQ(flagged.texture(), "effect_picture");
}

} // namespace
} // namespace wrn::scene
