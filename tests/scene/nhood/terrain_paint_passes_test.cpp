/*
 * Runs paintTerrain over a six by six terrain, recomputes the same result with a slow and direct
 * model, and compares every slot of every vertex. The model works out water and road distances,
 * lets vertices choose a paint and hand it out through take, and rescales with scale once a pass
 * is complete. The second pass goes on from the slots the first one left, so the order of steps is
 * part of what is compared. The last checks make sure the fixture itself is varied enough.
 */
#include "scene/nhood/terrain_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

// Both painting passes over a small terrain with water, beach, a cliff and two table paints, against the painting
// steps written out plainly here: no shared helpers with the code under test but the normals and spreadAt.
namespace wrn::scene {
namespace {

constexpr int kSide = 6;

// Paint 0 marks an empty slot. Slots fill from the front, so an empty first slot means the vertex
// holds nothing, which scale relies on.
struct Slots {
    std::array<int, 3> paint{};
    std::array<long, 3> weight{};
};

// A held paint keeps its larger weight, then an empty slot is used, and only a full vertex gives
// up its weakest paint. The comparisons are strict: among equal weakest slots the lowest goes, and
// a newcomer of equal weight is dropped.
void take(Slots& s, int p, long u) {
    for (int i = 0; i < 3; ++i)
        if (s.paint[i] == p) return void(s.weight[i] = std::max(s.weight[i], u));
    for (int i = 0; i < 3; ++i)
        if (s.paint[i] == 0) return void((s.paint[i] = p, s.weight[i] = u));
    int low = 0;
    for (int i = 1; i < 3; ++i)
        if (s.weight[i] < s.weight[low]) low = i;
    if (s.weight[low] < u) s.paint[low] = p, s.weight[low] = u;
}

// Division rounds down, so three weights of 100 become 83 each and total 249, while a lone paint
// with any weight above 0 becomes 250.
void scale(Slots& s) {
    if (s.paint[0] == 0) return;
    long total = 0;
    for (int i = 0; i < 3; ++i)
        if (s.paint[i] != 0) total += s.weight[i];
    if (total == 0) return;
    for (int i = 0; i < 3; ++i)
        if (s.paint[i] != 0) s.weight[i] = s.weight[i] * 250 / total;
}

// Step distances to the nearest source by repeated relaxation, capped.
std::vector<int> steps(std::vector<int> grid, int cap) {
    // Round d writes only d + 1, so a cell set in this round is not expanded before the next. With
    // cap 4 the distances written are 1, 2 and 3; cells farther off keep their starting value.
    for (int d = 0; d + 1 < cap; ++d)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                if (grid[std::size_t(y * kSide + x)] != d) continue;
                const int n[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& [nx, ny] : n)
                    if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide)
                        grid[std::size_t(ny * kSide + nx)] = std::min(grid[std::size_t(ny * kSide + nx)], d + 1);
            }
    return grid;
}

TEST(TerrainPaintPassesTest, bothPassesFollowThePaintingSteps) {
    // x across, y down; the water height is 0.
    const std::vector<float> z{
        -5,  1,  20, 20, 20,  20,  //
        -5,  2,  20, 20, 120, 120, //
        -60, 1,  20, 20, 120, 120, //
        -5,  3,  20, 60, 120, 120, //
        -5,  2,  20, 20, 20,  20,  //
        -5,  -1, 20, 20, 20,  20,
    };
    nhood::Terrain terrain{};
    terrain.width = terrain.height = kSide;
    terrain.heights = z;
    terrain.typeName = "Temperate";
    nhood::PaintRules rules{};
    nhood::TerrainTypeInfo type{};
    type.cliffPaint = 30;
    type.beachPaint = 31;
    // Rows count down from 31 as the ground rises, so paint 20 covers heights up to about 64 and
    // paint 21 the plateau: 120 gives band 7 and row 24.
    for (std::size_t row = 0; row < 32; ++row)
        type.paintMap[row].fill(row >= 28 ? 20 : 21);
    rules.terrainTypes["Temperate"] = type;
    const auto info = [](float strength, std::vector<std::pair<float, float>> spread) {
        nhood::PaintInfo i{};
        i.strength = strength;
        i.spread = std::move(spread);
        return i;
    };
    // Chosen so that some vertex meets all four paints and the second pass ends differently from the first.
    rules.paintInfos[20] = info(0.3f, {{0, 1}, {26, 0.5f}});
    rules.paintInfos[21] = info(1.2f, {{0, 1}, {12, 0.2f}, {39, 0}});
    rules.paintInfos[30] = info(0.9f, {{0, 1}});
    rules.paintInfos[31] = info(0.2f, {{0, 1}, {27, 0.3f}});
    const float cell = 10;

    const TerrainPaints out = paintTerrain(terrain, rules, cell, {}, {});
    const std::vector<float> normals = terrainNormals(terrain, cell);

    std::vector<int> wet(kSide * kSide), road(kSide * kSide, 20);
    // Only ground strictly below 0 is a water source; a height of exactly 0 would count as land.
    for (std::size_t i = 0; i < wet.size(); ++i)
        wet[i] = 0 - z[i] > 0 ? 0 : 4;
    wet = steps(wet, 4);
    road = steps(road, 20); // no roads: all 20, column min(floor(20 x 0.8), 15)
    const double rad = double(3.14f) * double(0.0055555557f);
    const float cMin = float(std::cos(52.0 * rad)), cMax = float(std::cos(56.0 * rad));
    // The cosine falls as the slope steepens, so cMin is the larger limit. The cliff factor runs
    // from 0 at 52 degrees to 1 at 56.
    const float ramp = 1.0f / (cMin - cMax);
    // The added 1 gives even a tiny positive value a weight of 1. A value of 1.0 becomes 256, and
    // 0.9 becomes 230.
    const auto weightOf = [](double v) { return long(std::trunc(v * 255 + 1)); };

    std::vector<Slots> expected(kSide * kSide), afterFirst;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) afterFirst = expected;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::size_t at = std::size_t(y * kSide + x);
                if (0 - z[at] > 50) continue;
                const float n = std::fabs(normals[at * 3 + 2]);
                // A cliff vertex paints only itself and skips beach and table, though its
                // neighbours can still spread onto it.
                if (n < cMin) {
                    const float f = n < cMax ? 1.0f : (cMin - n) * ramp;
                    if (f * 0.9 > 0) take(expected[at], 30, weightOf(double(f) * 0.9f));
                    continue;
                }
                int paint;
                bool table = false;
                if (wet[at] <= 2 && z[at] <= 4) {
                    paint = 31;
                    // The beach vertex takes full weight whatever the paint's strength, here 0.2.
                    // The spreading below passes over beach ground at or above the water, so such
                    // a vertex gets its paint only here.
                    take(expected[at], 31, 256);
                } else {
                    const float band = std::floor((31.0f / 500.0f) * z[at]);
                    const int row = std::clamp(31 - int(band), 0, 31);
                    paint =
                        type.paintMap[std::size_t(row)][std::size_t(std::min(int(std::floor(road[at] * 0.8f)), 15))];
                    table = true;
                }
                const nhood::PaintInfo& pi = rules.paintInfos.at(std::uint8_t(paint));
                const float r = pi.spread.back().first;
                // The factor 0.1 is 1 / cell: a reach of 39 searches 4 cells each way. The square
                // is only a bound, and the distance test cuts its corners.
                const int k = int(std::ceil(r * 0.1));
                for (int y2 = std::max(0, y - k); y2 <= std::min(kSide - 1, y + k); ++y2)
                    for (int x2 = std::max(0, x - k); x2 <= std::min(kSide - 1, x + k); ++x2) {
                        const std::size_t to = std::size_t(y2 * kSide + x2);
                        if (table && 0 - z[to] > 50) continue;
                        if (z[to] <= 4 && wet[to] <= 2 && z[to] >= 0) continue;
                        const float dist = std::sqrt(float((x2 - x) * (x2 - x) + (y2 - y) * (y2 - y))) * cell;
                        if (!(dist < r)) continue;
                        const double v = nhood::spreadAt(pi, dist) * double(pi.strength);
                        if (v > 0) take(expected[to], paint, weightOf(v));
                    }
            }
        // Rescaling waits until all vertices have spread, since otherwise later weights would
        // compete with already scaled ones.
        for (Slots& s : expected)
            scale(s);
    }

    std::set<int> seen;
    bool threeDeep = false, secondPassMatters = false;
    for (std::size_t at = 0; at < expected.size(); ++at) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out.paints[at].paints[std::size_t(i)], expected[at].paint[std::size_t(i)]) << at << " slot " << i;
            EXPECT_EQ(out.paints[at].weights[std::size_t(i)], expected[at].weight[std::size_t(i)])
                << at << " slot " << i;
            seen.insert(expected[at].paint[std::size_t(i)]);
        }
        threeDeep = threeDeep || expected[at].paint[2] != 0;
        // If both passes ended alike, an implementation with a single pass would satisfy the
        // comparison too.
        secondPassMatters = secondPassMatters || expected[at].paint != afterFirst[at].paint ||
                            expected[at].weight != afterFirst[at].weight;
    }
    // The fixture reaches every kind of paint and fills some vertex's three slots.
    EXPECT_EQ(seen, (std::set<int>{0, 20, 21, 30, 31}));
    EXPECT_TRUE(threeDeep);
    EXPECT_TRUE(secondPassMatters);
}

} // namespace
} // namespace wrn::scene
