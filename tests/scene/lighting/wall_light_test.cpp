/*
 * Lights hand-built wall runs with lamps and compares the texels, byte for byte, with values
 * worked out by formula. The helpers make a lamp, a run and the colour expected where the lamp
 * hits, and the tests vary distance, level, facing or run length around them. The pack, stepFactor
 * and attenuate tests carry the others: the lamp tests build their expected pixels with those same
 * functions, so an error there would shift both sides of a comparison alike.
 */
#include "scene/lighting/wall_light.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/portable_maths.h"
#include "scene/lighting/walls_by_hand.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace wrn::scene::walllight {
namespace {

using test::fill;
using test::grey;
using test::straightRun;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A small lamp whose centre is (x, y), in room 1 on level 0.
LightSource lampAt(float x, float y, std::array<float, 3> color = {0.5f, 0.25f, 0.75f}) {
    LightSource lamp;
    lamp.color = color;
    lamp.room = 1;
    lamp.minX = x - 0.25f;
    lamp.maxX = x + 0.25f;
    lamp.minY = y - 0.25f;
    lamp.maxY = y + 0.25f;
    // With falloff and wallScale at 1, the decay per step is just the walls' threshold and the hit
    // colour is not scaled.
    lamp.falloff = 1;
    lamp.wallScale = 1;
    return lamp;
}

// One run of n segments along +x from the origin, facing -y, at ambient 0; the threshold 0.4.
Walls oneRun(int n, std::int32_t level = 0) {
    Walls walls;
    walls.threshold = 0.4f;
    walls.runs.push_back(straightRun(n, 0, 0, 1, 0, level));
    // Has to follow the push_back, since it fills the texels of the runs already there.
    resetToAmbient(walls);
    return walls;
}

bool lampsLight(Walls& walls, const std::vector<LightSource>& lamps, const FloorStops& stops, RunSet& lit) {
    return lightFromSources(walls, lamps, stops, lit);
}

Pixel at(const Walls& walls, std::size_t column, int row, std::size_t run = 0) {
    // Two columns share a segment, so column 5 is light[1] of segment 2.
    return walls.runs[run].segments[column / 2].light[column % 2][std::size_t(row)];
}

// What the hit column takes from a lamp: its colour times (1 / (F + 1))^e times the strength.
Pixel expectedHit(const LightSource& lamp, float threshold, double distance, double strength) {
    const double f = double(lamp.falloff) * threshold;
    // The exponent is at least 1, so a lamp nearer than half a tile is no brighter than one at
    // half a tile. With f = 0.4 and distance 1, g is (1 / 1.4)^2, about 0.51.
    const double g = portable::power(1 / (f + 1), std::max(2 * distance, 1.0)) * strength;
    return pack({float(lamp.color[0] * g), float(lamp.color[1] * g), float(lamp.color[2] * g)});
}

// attenuate lowers alpha along with the colours; this restores it for texels that were merged with
// an opaque ambient.
Pixel opaque(Pixel p) {
    p.a = 255;
    return p;
}

TEST(WallLightPack, ScalesBy256AndRoundsHalvesToEven) {
    struct Case {
        float value;
        std::uint8_t packed;
    };
    // 0.001953125, 0.005859375 and 0.009765625 scale to 0.5, 1.5 and 2.5 and go to 0, 2 and 2. 1
    // scales to 256 and is capped at 255. A NaN ends at 255 or 0 by its sign.
    const Case cases[] = {
        {1, 255},
        {0.5f, 128},
        {0, 0},
        {-0.0f, 0},
        {-3, 0},
        {0.001953125f, 0},
        {0.005859375f, 2},
        {0.0097656250f, 2},
        {0.0029296875f, 1},
        {0.99f, 253},
        {1e30f, 255},
        {std::numeric_limits<float>::infinity(), 255},
        {kNaN, 255},
        {-kNaN, 0},
    };
    for (const Case& c : cases) {
        const Pixel p = pack({c.value, 0, 0});
        EXPECT_EQ(p.r, c.packed) << c.value;
        EXPECT_EQ(p.a, 255) << c.value;
    }
    EXPECT_EQ(pack({1, 0.5f, 0}), (Pixel{.b = 0, .g = 128, .r = 255, .a = 255}));
}

TEST(WallLightStepFactor, Is4096OverTheDecayPlusOneRoundedHalvesToEven) {
    struct Case {
        double decay;
        int factor;
    };
    // A decay of 0.4 gives 4096 / 1.4 = 2925.7, so 2926. 8191 gives exactly 0.5, which goes to the
    // even 0.
    const Case cases[] = {{0, 4096}, {1, 2048}, {double(0.4f), 2926}, {1.4 * double(0.4f), 2626}, {4095, 1},
                          {8191, 0}, {1e9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(stepFactor(c.decay), c.factor) << c.decay;
}

TEST(WallLightStepFactor, AttenuatesAllFourBytesRoundingDown) {
    EXPECT_EQ(attenuate(Pixel{.b = 255, .g = 201, .r = 1, .a = 100}, 2048),
              (Pixel{.b = 127, .g = 100, .r = 0, .a = 50}));
    EXPECT_EQ(attenuate(grey(255), 4096), grey(255));
    EXPECT_EQ(attenuate(grey(255), 4095), grey(254));
    EXPECT_EQ(attenuate(grey(200), 0), grey(0));
}

TEST(WallLightLamps, WithoutDecayLightTheWholeRunUntilATexelAsBrightStopsTheWalk) {
    Walls walls = oneRun(4);
    // A threshold of 0 makes the decay 0 whatever the falloff, so stepFactor is 4096 and the
    // colour travels unchanged: only the run's ends or a bright column can end the walk.
    walls.threshold = 0;
    const LightSource lamp = lampAt(2.75f, -0.5f); // over column 5
    RunSet lit;
    ASSERT_TRUE(lampsLight(walls, {lamp}, {}, lit));
    const Pixel full = expectedHit(lamp, 0, 0.5, 1);
    ASSERT_NE(full, grey(0));
    for (std::size_t column = 0; column < 8; ++column)
        for (int row = 0; row < kRows; ++row)
            EXPECT_EQ(at(walls, column, row), full) << column << "," << row;

    // A column already as bright stops the walk: columns 0 and 1 stay as they were, 3 and 4 beyond the lit one too.
    Walls stopped = oneRun(4);
    stopped.threshold = 0;
    // Only the middle rows are made bright. Row 0 of columns 2 and 7 stays at ambient, so the
    // checks on it show that the walk ends for the whole column, not row by row.
    for (int row = 1; row <= 4; ++row) {
        stopped.runs[0].segments[1].light[0][std::size_t(row)] = full; // column 2
        stopped.runs[0].segments[3].light[1][std::size_t(row)] = full; // column 7
    }
    ASSERT_TRUE(lampsLight(stopped, {lamp}, {}, lit));
    for (std::size_t column : {0u, 1u})
        EXPECT_EQ(at(stopped, column, 2), pack({0, 0, 0})) << column;
    EXPECT_EQ(at(stopped, 2, 0), pack({0, 0, 0}));
    for (std::size_t column : {3u, 4u, 5u, 6u})
        EXPECT_EQ(at(stopped, column, 0), full) << column;
    EXPECT_EQ(at(stopped, 7, 0), pack({0, 0, 0}));
}

TEST(WallLightLamps, LightNothingFromOnOrBehindTheWallLine) {
    struct Case {
        const char* name;
        float x;
        float y;
    };
    // The run faces -y, so a lamp needs a negative y to light it. The last three lie beyond the
    // run's ends, so the side has to be judged against the wall's whole line, not just the stretch
    // it covers.
    const Case cases[] = {
        {"on the line", 1.5f, 0},
        {"behind", 1.5f, 0.75f},
        {"on the line before the start", -1, 0},
        {"behind past the end", 4, 2},
        {"behind before the start", -1, 0.5f},
    };
    for (const Case& c : cases) {
        Walls walls = oneRun(3);
        const Walls fresh = walls;
        RunSet lit;
        // True means the work was finished, not that something was lit; lamplit and the lit set
        // tell the latter.
        EXPECT_TRUE(lampsLight(walls, {lampAt(c.x, c.y)}, {}, lit)) << c.name;
        EXPECT_TRUE(lit.empty()) << c.name;
        EXPECT_FALSE(walls.runs[0].lamplit) << c.name;
        for (std::size_t column = 0; column < 6; ++column)
            EXPECT_EQ(at(walls, column, 2), at(fresh, column, 2)) << c.name;
    }
}

TEST(WallLightLamps, PutTheFalloffColourOnTheHitColumnAndDecayItBothWays) {
    struct Case {
        const char* name;
        float x;
        float y;
        std::size_t column;
        double distance;
    };
    // The distance is to the nearest point of the run. From (6, -4) that is the end (3, 0), 3
    // along x and 4 along y, so 5.
    const Case cases[] = {
        {"close over column 3", 1.75f, -0.25f, 3, 0.25},
        {"far over column 0", 0.2f, -2.5f, 0, 2.5},
        {"before the start", -3, -4, 0, 5},
        {"past the end", 6, -4, 5, 5},
    };
    for (const Case& c : cases) {
        Walls walls = oneRun(3);
        LightSource lamp = lampAt(c.x, c.y, {2, 1, 3});
        lamp.falloff = 0.7f;
        lamp.wallScale = 0.6f;
        RunSet lit;
        ASSERT_TRUE(lampsLight(walls, {lamp}, {}, lit)) << c.name;
        const Pixel hit = expectedHit(lamp, walls.threshold, c.distance, double(lamp.wallScale));
        // 0.7 * 0.4 = 0.28 gives 4096 / 1.28 = 3200, so the red of 240 in the close case drops to
        // 187 after one step.
        const int m = stepFactor(double(lamp.falloff) * walls.threshold);
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(at(walls, c.column, row), hit) << c.name;
        // Rows 0 and 5 of the hit column keep the alpha lowered by one step, 199 here, so opaque
        // must not be applied to them.
        EXPECT_EQ(at(walls, c.column, 0), attenuate(hit, m)) << c.name;
        EXPECT_EQ(at(walls, c.column, 5), attenuate(hit, m)) << c.name;
        // The neighbours take it decayed as a max over their ambient, whose alpha is already 255.
        if (c.column > 0) {
            EXPECT_EQ(at(walls, c.column - 1, 2), opaque(attenuate(hit, m))) << c.name;
        }
        if (c.column < 5) {
            EXPECT_EQ(at(walls, c.column + 1, 2), opaque(attenuate(hit, m))) << c.name;
        }
        EXPECT_TRUE(walls.runs[0].lamplit) << c.name;
        EXPECT_EQ(lit, RunSet{0}) << c.name;
    }
}

TEST(WallLightLamps, LoseTheirShareOnEachLevelPassedAndStopAtAFloorThatStopsThem) {
    Walls walls = oneRun(2);
    LightSource lamp = lampAt(1, -1);
    lamp.level = 2;
    // The run lies two levels below the lamp, so 0.5 * 0.5 = 0.25 of the light arrives.
    lamp.interFloorFalloff = 0.5f;
    std::vector<std::array<float, 3>> asked;
    const FloorStops open = [&](float x, float y, std::int32_t level) {
        asked.push_back({x, y, float(level)});
        return false;
    };
    RunSet lit;
    ASSERT_TRUE(lampsLight(walls, {lamp}, open, lit));
    EXPECT_EQ(at(walls, 2, 2), expectedHit(lamp, walls.threshold, 1, 0.25));
    // The floor of the lamp's own level is asked about first, then the one below, both at the
    // lamp's centre. The floor of the run's level is not asked about.
    EXPECT_EQ(asked, (std::vector<std::array<float, 3>>{{1, -1, 2}, {1, -1, 1}}));

    for (const std::int32_t stoppingLevel : {2, 1}) {
        Walls stopped = oneRun(2);
        const Walls fresh = stopped;
        const FloorStops stops = [&](float x, float y, std::int32_t level) {
            return x == 1 && y == -1 && level == stoppingLevel;
        };
        RunSet none;
        ASSERT_TRUE(lampsLight(stopped, {lamp}, stops, none));
        EXPECT_EQ(at(stopped, 2, 2), at(fresh, 2, 2)) << stoppingLevel;
        EXPECT_TRUE(none.empty()) << stoppingLevel;
    }
}

TEST(WallLightLamps, SkipRunsOfAnotherRoomAboveOrMoreThan32LevelsBelow) {
    struct Case {
        const char* name;
        std::int16_t room;
        std::int32_t lampLevel;
        bool reached;
    };
    const Case cases[] = {
        {"same room, same level", 1, 0, true}, {"another room", 2, 0, false},   {"32 levels below", 1, 32, true},
        {"33 levels below", 1, 33, false},     {"a level above", 1, -1, false},
    };
    for (const Case& c : cases) {
        Walls walls = oneRun(2);
        walls.runs[0].room = c.room;
        // The room decides between inside and outside ambient, so the texels are filled again
        // after it changes.
        resetToAmbient(walls);
        LightSource lamp = lampAt(1, -1);
        lamp.level = c.lampLevel;
        RunSet lit;
        ASSERT_TRUE(lampsLight(walls, {lamp}, {}, lit)) << c.name;
        EXPECT_EQ(walls.runs[0].lamplit, c.reached) << c.name;
        EXPECT_EQ(at(walls, 2, 2) != pack({0, 0, 0}), c.reached) << c.name;
    }
}

TEST(WallLightLamps, ScaleADirectionalLampByItsFacing) {
    // The run faces -y; the lamp at (1, -2) sees its nearest point straight toward +y.
    struct Case {
        float angle;
        float directionalFalloff;
    };
    const float halfPi = 1.5707964f;
    // Angles 0, halfPi and -halfPi give a = 0, 1 and -1 and so q = 1, 0.5 and 2: the distance of 2
    // counts as 2, 1 and 4, and a lamp facing the wall reaches farther. Directional falloffs 3 and
    // -1 are clamped to 1 and 0.
    for (const Case c : {Case{0, 0.5f}, Case{halfPi, 0.5f}, Case{-halfPi, 0.5f}, Case{halfPi, 3}, Case{2.5f, -1}}) {
        Walls walls = oneRun(2);
        LightSource lamp = lampAt(1, -2, {3, 2, 1});
        lamp.directional = true;
        lamp.angle = c.angle;
        lamp.directionalFalloff = c.directionalFalloff;
        RunSet lit;
        ASSERT_TRUE(lampsLight(walls, {lamp}, {}, lit));

        const double a = portable::sine(c.angle); // (0, 1) . (cos, sin)
        const double q = (6 - 2 * a) / (2 * a + 6);
        const double w = std::clamp(double(c.directionalFalloff), 0.0, 1.0);
        // At w = 0.5 this gives 0.75 sideways, 1 facing the wall and 0.5 facing away.
        const double strength = (1 - w) + (a + 1) * 0.5 * w;
        const Pixel hit = expectedHit(lamp, walls.threshold, q * 2, strength);
        EXPECT_EQ(at(walls, 2, 2), hit) << c.angle << " " << c.directionalFalloff;
        double f = double(lamp.falloff) * walls.threshold;
        // With a at 0 or -1 the added term drops out, and at 1 it cancels, so angle 2.5 is the
        // case that tests it: a is about 0.598 and q about 0.667, and the decay falls from 0.4 to
        // about 0.34.
        f = std::max(f + std::max(a, 0.0) * (2 * f / std::max(2 * q * 2, 1.0) - f), 0.0);
        EXPECT_EQ(at(walls, 3, 2), opaque(attenuate(hit, stepFactor(f)))) << c.angle << " " << c.directionalFalloff;
    }
}

TEST(WallLightLamps, LeaveARunLongerThan4096SegmentsAtItsAmbientAndWarnOnce) {
    Walls walls = oneRun(4097);
    walls.insideAmbient = {0.25f, 0.25f, 0.25f};
    resetToAmbient(walls);
    const Walls fresh = walls;
    // Capturing starts before the first call because the warning is counted over both calls, in
    // which three lamps meet the long run.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(light(walls, {lampAt(10, -1), lampAt(20, -1)}, {}, {}));
    EXPECT_TRUE(light(walls, {lampAt(10, -1)}, {}, {}));
    EXPECT_EQ(wrn::test::occurrences(testing::internal::GetCapturedStderr(),
                                     "wall light: a wall run longer than 4096 segments is left unlit"),
              1u);
    EXPECT_FALSE(walls.runs[0].lamplit);
    for (std::size_t s : {0u, 10u, 4096u})
        EXPECT_EQ(walls.runs[0].segments[s].light, fresh.runs[0].segments[s].light) << s;
}

TEST(WallLightLamps, StopWhenTheirWorkBudgetIsSpent) {
    // Each lamp of another room costs the run's 4096 segments and one more: 976 of them fit in 4,000,000, 977 don't.
    LightSource elsewhere = lampAt(10, -1);
    elsewhere.room = 2;
    Walls walls = oneRun(4096);
    RunSet lit;
    // 976 * 4097 = 3,998,672 and 977 * 4097 = 4,002,769, one on each side of the limit. A run is
    // paid for even when its room rules it out.
    EXPECT_TRUE(lampsLight(walls, std::vector<LightSource>(976, elsewhere), {}, lit));
    std::vector<LightSource> lamps(977, elsewhere);
    EXPECT_FALSE(lampsLight(walls, lamps, {}, lit));
    lamps.push_back(lampAt(10, -1)); // met with the budget spent
    EXPECT_FALSE(light(walls, lamps, {}, {}));
    // The last lamp shares the run's room and stands in front of it, so it would have lit the run
    // had any budget been left.
    EXPECT_FALSE(walls.runs[0].lamplit);
    EXPECT_TRUE(lit.empty());
}

TEST(WallLightReset, SetsTheAmbientOfEachRunsSideAndKeepsThePanels) {
    Walls walls;
    walls.insideAmbient = {0.5f, 0.25f, 0};
    walls.outsideAmbient = {0, 0, 1};
    walls.runs = {straightRun(2, 0, 0, 1, 0, 0, 3), straightRun(1, 0, 0, 0, 1, 0, 0)};
    // Qualified because inside a TEST body plain Run would name the member function of
    // testing::Test.
    for (walllight::Run& run : walls.runs) {
        // Differs from both ambients, so a texel that the reset passed over would show.
        fill(run, grey(9));
        run.lamplit = true;
        run.segments[0].padded[2][3] = grey(77);
    }
    resetToAmbient(walls);
    for (std::size_t r = 0; r < 2; ++r) {
        const Pixel ambient = r == 0 ? pack(walls.insideAmbient) : pack(walls.outsideAmbient);
        for (const Segment& segment : walls.runs[r].segments)
            for (const auto& column : segment.light)
                for (const Pixel& pixel : column)
                    EXPECT_EQ(pixel, ambient) << r;
        EXPECT_FALSE(walls.runs[r].lamplit) << r;
        EXPECT_EQ(walls.runs[r].segments[0].padded[2][3], grey(77)) << r;
    }
}

} // namespace
} // namespace wrn::scene::walllight
