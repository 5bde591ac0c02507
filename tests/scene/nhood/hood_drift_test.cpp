/*
 * Exercises HoodDrift in three stages: loading its settings from a written and re-read effects
 * file, drawing random numbers, and stepping at a fixed rate. DriftFile supplies a description
 * that loads, and the tests bend single values of it. A stepped drift first counts idle time, then
 * uses up its waits, then moves until its running time or leg ends; interrupt() sends it back to
 * counting. ReferenceDrift repeats those rules separately and must match bit for bit, so the order
 * of the random draws is part of the contract.
 */
#include "scene/nhood/hood_drift.h"

#include "support/drift_effects.h"
#include "support/effects_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using Point = HoodDrift::Point;

// One step at 120 a second. Thirty steps make 0.25 seconds and 31 about 0.2583, on either side of
// the 0.25416666 seconds of idle time a start needs, so the loops of 30 and 31 below stop just
// before a start or right on it.
constexpr float kStep = 0.008333334f;

std::uint32_t bits(float value) { return test::DriftEffects::bits(value); }

effects::Component part(std::uint8_t kind, std::int32_t block) { return test::DriftEffects::part(kind, block); }

struct DriftFile : test::DriftEffects {
    // Through the project's writer and the reader, as the game reads it.
    std::optional<HoodDrift> load(unsigned seed = 7) const {
        return HoodDrift::load(effects::parse(test::writeEffectsFile(file, {.names = names})), seed);
    }
};

TEST(HoodDriftLoad, ReadsTheSettingsOfItsThreeEffects) {
    const std::optional<HoodDrift> drift = DriftFile{}.load();
    ASSERT_TRUE(drift);
    // Only the two unnamed items at the front of the sequence count as waits; the named third one
    // holds the running time in its two values.
    ASSERT_EQ(drift->waits.size(), 2u);
    EXPECT_EQ(drift->waits[1].min, 0.25f);
    EXPECT_EQ(drift->waits[1].max, 0.5f);
    EXPECT_EQ(drift->runningTime.max, 30.0f);
    EXPECT_EQ(drift->legRange().max, 8.0f);
    EXPECT_EQ(drift->damping(), 0.5f);
    EXPECT_EQ(drift->primary().interval.max, 0.3f);
    EXPECT_EQ(drift->primary().speed.min, 0.5f);
    EXPECT_EQ(drift->primary().turn, 0.25f);
    EXPECT_EQ(drift->secondary().bias, 0.02f);
    EXPECT_EQ(drift->cameraFlags, 0x840u);
    EXPECT_EQ(drift->cameraDuration, 10.0f);
    EXPECT_EQ(drift->yawCurve().values, (std::vector<float>{0, 90}));
    EXPECT_EQ(drift->cameraName, "hoodcamera");
    EXPECT_EQ(drift->randomState, 7u);
    EXPECT_FALSE(drift->running);
}

TEST(HoodDriftLoad, GivesNoneWithoutAUsableDescription) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(DriftFile&)> change;
        bool loads;
    };
    // Effect 0 holds the sequence, effect 1 the meta-particle and effect 2 the camera. Paired
    // cases mark the borders: damping passes at 15 and fails at 16, and a sample of 2e6 fails in
    // the yaw curve yet passes in curve 1. Bounds are measured by size, so -2e6 fails although it
    // is negative.
    const std::vector<Case> cases{
        {"as written", [](DriftFile&) {}, true},
        {"no nhoodcam", [](DriftFile& f) { f.names[0].first = "othercam"; }, false},
        {"only an invalid sequence block", [](DriftFile& f) { f.file.effects[0].components[0].block = 4; }, false},
        {"an invalid sequence block, then a valid one",
         [](DriftFile& f) { f.file.effects[0].components.insert(f.file.effects[0].components.begin(), part(6, -1)); },
         true},
        {"only unnamed entries", [](DriftFile& f) { f.file.sequences[0].items[2].name.clear(); }, false},
        {"the named effect has no meta-particle part", [](DriftFile& f) { f.file.effects[1].components[0].kind = 1; },
         false},
        {"the wander effect has no camera part", [](DriftFile& f) { f.file.effects[2].components[0].block = 1; },
         false},
        {"damping 16", [](DriftFile& f) { f.file.metaParticles[0].extraNumber = 16; }, false},
        {"damping 15", [](DriftFile& f) { f.file.metaParticles[0].extraNumber = 15; }, true},
        {"a camera duration of 0", [](DriftFile& f) { f.file.cameras[0].number = bits(0); }, false},
        {"a running-time bound of 2000000",
         [](DriftFile& f) { f.file.sequences[0].items[2].second = bits(2000000.0f); }, false},
        {"a NaN wait", [](DriftFile& f) { f.file.sequences[0].items[0].first = bits(nan); }, false},
        {"a yaw sample of 2e6", [](DriftFile& f) { f.file.cameras[0].curves[0].values[1] = 2e6f; }, false},
        {"another curve's sample of 2e6", [](DriftFile& f) { f.file.cameras[0].curves[1].values[1] = 2e6f; }, true},
        {"an infinite wander speed",
         [](DriftFile& f) { f.file.metaParticles[0].wanderB[3] = std::numeric_limits<float>::infinity(); }, false},
        {"a leg bound of -2e6", [](DriftFile& f) { f.file.metaParticles[0].lifeMin = -2e6f; }, false},
    };
    for (const Case& c : cases) {
        DriftFile f;
        c.change(f);
        EXPECT_EQ(f.load().has_value(), c.loads) << c.what;
    }
}

TEST(HoodDriftLoad, ASeedBelowTwoBecomesOne) {
    // A state of 0 would stay 0 however often it is multiplied, so a seed of 0 has to be raised.
    for (const auto& [seed, state] : std::vector<std::pair<unsigned, std::uint32_t>>{{0, 1}, {1, 1}, {2, 2}})
        EXPECT_EQ(DriftFile{}.load(seed)->randomState, state) << seed;
}

// A draw multiplies the state, reads the product as a signed number s and uses s / 2^32 + 0.5,
// which runs from 0 up to but not including 1. From state 1 the product is the multiplier itself,
// giving about 0.1545 + 0.5 = 0.6545.
TEST(HoodDriftRandom, MultipliesTheStateAndReadsItSigned) {
    HoodDrift drift;
    drift.randomState = 1;
    EXPECT_EQ(drift.random(0, 1), static_cast<float>(663608941.0 / 4294967296.0 + 0.5));
    EXPECT_EQ(drift.randomState, 663608941u);
    // 663608941² modulo 2³² has its top bit set: a negative s.
    const std::uint32_t next = 663608941u * 663608941u;
    // Without the top bit the signed and unsigned readings agree and the next check would prove
    // nothing. With it the draw lands in the lower half of the range, below 1.
    ASSERT_GE(next, 0x80000000u);
    const double s = static_cast<std::int32_t>(next);
    EXPECT_EQ(drift.random(-3, 5), static_cast<float>(-3.0 + 8.0 * (s / 4294967296.0 + 0.5)));
}

// The drift as written from its rules alone, without the class: the same seed must give the same bits.
struct ReferenceDrift {
    HoodDrift settings;
    std::uint32_t state = 1;
    float idle = 0, wait = 0, run = 0, limit = 0, legTime = 0, legLength = 0, progress = 0, vertical = 0;
    bool running = false, began = false;
    Point start{}, offset{};
    float vx = 0, vy = 0;
    float count[2]{}, speed[2]{}, heading[2]{};

    // The width is taken in float, the scaling in double, and the sum is narrowed once at the end.
    // Another order could round the last bit differently, which the comparison would report.
    float draw(float lo, float hi) {
        state *= 663608941u;
        const float width = hi - lo;
        return static_cast<float>(lo +
                                  static_cast<double>(width) * (static_cast<std::int32_t>(state) / 4294967296.0 + 0.5));
    }
    HoodDrift::Pull pull(int which) const { return which == 0 ? settings.primary() : settings.secondary(); }
    // Draws the leg length, then interval and speed of pull 0, then those of pull 1. All draws
    // share one state, so swapping two would hand them each other's numbers and break the replay.
    void spawn() {
        wait = 0;
        began = true;
        legTime = 0;
        progress = 0;
        legLength = draw(settings.legRange().min, settings.legRange().max);
        for (int p = 0; p < 2; ++p) {
            count[p] = draw(pull(p).interval.min, pull(p).interval.max);
            speed[p] = draw(pull(p).speed.min, pull(p).speed.max);
            heading[p] = 0;
        }
        offset = {};
        vx = vy = vertical = 0;
    }
    void wander(float dt) {
        float left = dt;
        while (left > 0) {
            const float l = std::min(left, 0.06666667f);
            left -= l;
            count[0] -= l;
            // spawn() sets vertical to 0 and after that it is only multiplied, so the height
            // offset stays 0 and the moving target keeps its starting height.
            offset[2] += l * vertical;
            for (int p = 0; p < 2; ++p) {
                if (count[p] >= 0) continue;
                // Adding to the overshoot instead of replacing it keeps the rhythm: a count of
                // -0.003 with a new interval of 0.3 gives 0.297.
                count[p] += draw(pull(p).interval.min, pull(p).interval.max);
                speed[p] = draw(pull(p).speed.min, pull(p).speed.max);
                // t is a share of a whole turn: a turn of 0.25 allows a quarter turn to either
                // side. The small margin gives the range some width even for a turn of 0, so the
                // sign of t can still choose the side the bias goes to. A bias of 0.02 adds about
                // 0.126 radians there.
                const float t = draw(-(pull(p).turn + 0.00001f), pull(p).turn + 0.00001f);
                heading[p] = std::remainder(
                    heading[p] + t * 6.2831855f + pull(p).bias * (t >= 0 ? 6.2831855f : -6.2831855f), 6.2831855f);
            }
            // The share of the velocity that is kept. At the longest piece, a fifteenth of a
            // second, damping 15 brings it to 0 and 16 would make it negative and reverse the
            // motion.
            const float k = 1 - l * settings.damping();
            // nx and ny are held back until the offset has moved by the old velocity. The first
            // piece after spawn() therefore moves nothing, because the velocity is still 0.
            const float nx = ((std::cos(heading[0]) * speed[0] + std::cos(heading[1]) * speed[1]) * l + vx) * k;
            const float ny = ((std::sin(heading[0]) * speed[0] + std::sin(heading[1]) * speed[1]) * l + vy) * k;
            vertical *= k;
            offset[0] += vx * l;
            offset[1] += vy * l;
            vx = nx;
            vy = ny;
        }
    }
    HoodDrift::Step step(const Point& target, float dt) {
        HoodDrift::Step out;
        if (!running) {
            idle += dt;
            if (idle > 0.25416666f) {
                running = true;
                start = target;
                float sum = 0;
                // The waits are drawn in list order, and the running time only after them. An
                // empty list sums to 0 just as waits of 0 do, and both begin the leg at once.
                for (const HoodDrift::Range& w : settings.waits)
                    sum += draw(w.min, w.max);
                wait = sum;
                limit = draw(settings.runningTime.min, settings.runningTime.max);
                run = 0;
                if (sum <= 0) spawn();
            }
            if (!began) return out;
        }
        if (running) {
            if (wait > 0) {
                wait -= dt;
                if (wait > 0) return out;
                spawn();
            }
            run += dt;
            // Nothing is reset here, so once the running time or the leg is used up the drift
            // stays running but silent until it is interrupted. The step that reaches the limit is
            // silent too.
            if (run >= limit || legTime >= legLength) return out;
            legTime += dt;
            wander(dt);
            // With a camera duration of 10 seconds a step adds about 0.00083. The duration divides
            // here, which is why loading refuses 0.
            progress = std::min(1.0f, progress + dt / settings.cameraDuration);
        }
        out.legBegan = began;
        began = false;
        if (settings.cameraFlags & 0x40) out.yawOffset = settings.yawCurve().at(progress) * 3.1415927f / 180;
        if (settings.cameraFlags & 0x800)
            out.target = Point{start[0] + offset[0], start[1] + offset[1], start[2] + offset[2]};
        return out;
    }
};

// What differs between two steps, bit for bit; empty when nothing does.
std::string differences(const HoodDrift::Step& a, const HoodDrift::Step& b) {
    std::string found;
    if (a.legBegan != b.legBegan) found += " leg began";
    if (a.yawOffset.has_value() != b.yawOffset.has_value() || (a.yawOffset && bits(*a.yawOffset) != bits(*b.yawOffset)))
        found += " yaw";
    if (a.target.has_value() != b.target.has_value()) {
        found += " target";
    } else if (a.target) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            if (bits((*a.target)[axis]) != bits((*b.target)[axis])) found += " axis " + std::to_string(axis);
    }
    return found;
}

// Wanders quickly enough that 1000 steps turn both pulls many times; the waits are short so the leg starts early.
HoodDrift busyDrift(unsigned seed) {
    DriftFile f;
    f.file.sequences[0].items[0] = {bits(0.05f), bits(0.1f), ""};
    f.file.sequences[0].items[1] = {bits(0.0f), bits(0.05f), ""};
    return *f.load(seed);
}

TEST(HoodDriftStep, OneSeedReplaysBitForBitAsItsRulesSay) {
    HoodDrift a = busyDrift(12345);
    HoodDrift b = busyDrift(12345);
    ReferenceDrift reference{.settings = a, .state = a.randomState};
    int legs = 0;
    int targets = 0;
    for (int i = 0; i < 1000; ++i) {
        const Point target{1.0f + 0.001f * static_cast<float>(i), 2, 3};
        const HoodDrift::Step first = a.step(target, kStep);
        ASSERT_EQ(differences(first, b.step(target, kStep)), "") << i;
        ASSERT_EQ(differences(first, reference.step(target, kStep)), "") << "the reference, step " << i;
        legs += first.legBegan ? 1 : 0;
        targets += first.target ? 1 : 0;
        if (i == 600) {
            a.interrupt();
            b.interrupt();
            reference.running = false;
            reference.idle = 0;
        }
    }
    EXPECT_EQ(legs, 2); // one leg before the interrupt, one after
    // Each start costs 31 idle steps and at most about 18 of waiting, so two take about 98 of the
    // 1000.
    EXPECT_GT(targets, 900);
    EXPECT_NE(a.randomState, 12345u);
}

TEST(HoodDriftStep, StaysQuietUntilTheCameraIsLeftAloneLongEnough) {
    HoodDrift drift = *DriftFile{}.load();
    for (int i = 1; i <= 30; ++i) {
        const HoodDrift::Step step = drift.step({}, kStep);
        EXPECT_FALSE(step.legBegan || step.yawOffset || step.target) << i;
    }
    EXPECT_FALSE(drift.running);
    drift.step({4, 5, 6}, kStep);
    EXPECT_TRUE(drift.running);
    EXPECT_GE(drift.waitLeft, 0.75f); // two waits drawn, the leg not begun
    EXPECT_EQ(drift.startTarget, (Point{4, 5, 6}));
}

TEST(HoodDriftStep, WaitsSummingToZeroBeginTheLegInTheStepThatStarts) {
    DriftFile f;
    f.file.sequences[0].items[0] = {bits(0.0f), bits(0.0f), ""};
    f.file.sequences[0].items[1] = {bits(0.0f), bits(0.0f), ""};
    HoodDrift drift = *f.load();
    for (int i = 0; i < 30; ++i)
        drift.step({}, kStep);
    const HoodDrift::Step started = drift.step({1, 2, 3}, kStep);
    EXPECT_TRUE(started.legBegan);
    ASSERT_TRUE(started.target);
    const HoodDrift::Step next = drift.step({1, 2, 3}, kStep);
    EXPECT_FALSE(next.legBegan);
    EXPECT_TRUE(next.target);
}

// A drift whose leg begins with the step that starts it.
HoodDrift startedDrift(std::uint32_t flags, const Point& target) {
    DriftFile f;
    // Without its two waits the sequence sums to 0, so the 31st call below begins the leg.
    f.file.sequences[0].items.erase(f.file.sequences[0].items.begin(), f.file.sequences[0].items.begin() + 2);
    f.file.cameras[0].flags = flags;
    HoodDrift drift = *f.load();
    for (int i = 0; i < 31; ++i)
        drift.step(target, kStep);
    return drift;
}

TEST(HoodDriftStep, TheCameraFlagsChooseTheYawAndTheTarget) {
    HoodDrift both = startedDrift(HoodDrift::kYawCurve | HoodDrift::kTargetMoves, {10, 20, 30});
    HoodDrift::Step step;
    for (int i = 0; i < 300; ++i)
        step = both.step({99, 99, 99}, kStep); // the target it started from counts, not the camera's now
    ASSERT_TRUE(step.yawOffset && step.target);
    EXPECT_EQ(*step.yawOffset, both.yawCurve().at(both.progress) * 3.1415927f / 180);
    EXPECT_GT(*step.yawOffset, 0);
    EXPECT_EQ(*step.target, (Point{10 + both.offset[0], 20 + both.offset[1], 30}));
    EXPECT_NE(both.offset[0], 0);
    EXPECT_NE(both.offset[1], 0);

    HoodDrift yawOnly = startedDrift(HoodDrift::kYawCurve, {10, 20, 30});
    step = yawOnly.step({}, kStep);
    EXPECT_TRUE(step.yawOffset);
    EXPECT_FALSE(step.target);

    HoodDrift targetOnly = startedDrift(HoodDrift::kTargetMoves, {10, 20, 30});
    step = targetOnly.step({}, kStep);
    EXPECT_FALSE(step.yawOffset);
    EXPECT_TRUE(step.target);
}

TEST(HoodDriftStep, TheRunningTimeUsedUpLeavesItQuietUntilAnInterrupt) {
    DriftFile f;
    // A single named item means no wait, and the running time is exactly 0.1 seconds. Twelve steps
    // add up to that, so 11 stay below it and the twelfth depends on float rounding.
    f.file.sequences[0].items = {{bits(0.1f), bits(0.1f), "hoodwander"}};
    HoodDrift drift = *f.load();
    int moving = 0;
    for (int i = 0; i < 200; ++i)
        moving += drift.step({}, kStep).target ? 1 : 0;
    EXPECT_GE(moving, 11);
    EXPECT_LE(moving, 13);
    // It still counts as running with its time used up, so no idle time gathers and no new start
    // follows by itself.
    EXPECT_TRUE(drift.running);
    drift.interrupt();
    EXPECT_FALSE(drift.running);
    moving = 0;
    for (int i = 0; i < 200; ++i)
        moving += drift.step({}, kStep).target ? 1 : 0;
    EXPECT_GE(moving, 11); // started again after the idle time
}

TEST(HoodDriftStep, AnInterruptEndsTheLegAndTheNextStartTakesTheNewTarget) {
    HoodDrift drift = startedDrift(HoodDrift::kTargetMoves, {1, 1, 1});
    for (int i = 0; i < 100; ++i)
        drift.step({1, 1, 1}, kStep);
    drift.interrupt();
    EXPECT_EQ(drift.idleTime, 0);
    for (int i = 0; i < 30; ++i) {
        const HoodDrift::Step quiet = drift.step({50, 60, 70}, kStep);
        EXPECT_FALSE(quiet.target || quiet.legBegan) << i;
    }
    const HoodDrift::Step again = drift.step({50, 60, 70}, kStep);
    EXPECT_TRUE(again.legBegan);
    ASSERT_TRUE(again.target);
    EXPECT_EQ(drift.startTarget, (Point{50, 60, 70}));
    EXPECT_EQ((*again.target)[2], 70);
}

TEST(HoodDriftWander, RunsInSubStepsOfAFifteenthOfASecond) {
    HoodDrift whole = busyDrift(99);
    whole.spawn();
    HoodDrift parts = whole;
    whole.wander(0.2f);
    const float l = HoodDrift::kLongestSubStep;
    parts.wander(l);
    parts.wander(l);
    // Subtracted one piece at a time, as the sub-steps do, so the last piece has the same bits.
    parts.wander(0.2f - l - l);
    EXPECT_EQ(whole.offset, parts.offset);
    EXPECT_EQ(whole.velocity, parts.velocity);
    EXPECT_EQ(whole.randomState, parts.randomState);
    EXPECT_NE(whole.offset[0], 0);

    HoodDrift once = busyDrift(99);
    once.spawn();
    const std::uint32_t before = once.randomState;
    once.wander(0);
    once.wander(-1);
    EXPECT_EQ(once.randomState, before);
    EXPECT_EQ(once.offset, (Point{}));
}

} // namespace
} // namespace wrn::scene
