/*
 * Times the paint and light steps on terrain generated from formulas, so a run needs no game data
 * and meets the same input each time. PaintAndLight builds the terrain, rules, road cells and
 * light before its timed loop; inside it paintTerrain runs first, because neighborhoodLightMap
 * takes the normals it returns. WindowsPlain shares only the terrain and spreads one linear
 * falloff with nested loops. Neither benchmark carries results from one iteration to the next.
 */
#include "scene/nhood/nhood_light_map.h"
#include "scene/nhood/terrain_paint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A whole neighborhood's paint and light map: 1025 x 1025 vertices of hills, sea and a road grid, three table
// paints spreading 50 units (5 cells each way), beach and cliff. The build paints and lights once per neighborhood
// and the day and night switch relights: paint plus light map is under 3 s on one core. The plain reference visits
// the same 11 x 11 windows around every vertex once and keeps the largest falloff, the least any spreading does.
namespace {

constexpr std::uint32_t kSide = 1025;
constexpr float kCell = 10;

wrn::nhood::Terrain hills() {
    wrn::nhood::Terrain terrain{};
    terrain.width = terrain.height = kSide;
    terrain.seaLevel = 0;
    terrain.typeName = "Temperate";
    terrain.heights.resize(std::size_t(kSide) * kSide);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const double hill = 140 * std::sin(x * 0.021) * std::cos(y * 0.017) + 60 * std::sin((x + 2 * y) * 0.07);
            // Cliffs come from a 90 unit step between neighbouring vertices: in the band x 0 to
            // 127, y 63 adds 0 and y 64 adds 90, one 10 unit cell apart. The bands repeat every
            // 384 vertices.
            const double cliff = (x / 128) % 3 == 0 ? 90.0 * ((y / 64) % 2) : 0.0;
            terrain.heights[std::size_t(y) * kSide + x] = float(hill + cliff + 20);
        }
    return terrain;
}

wrn::nhood::PaintRules rules() {
    wrn::nhood::PaintRules rules{};
    wrn::nhood::TerrainTypeInfo type{};
    type.cliffPaint = 1;
    type.beachPaint = 2;
    // Rows 0 to 11 give paint 3; below them columns 0 to 5 give 4 and the rest 5. Each number,
    // like the cliff's 1 and the beach's 2, has its entry in paintInfos further down.
    for (std::size_t row = 0; row < 32; ++row)
        for (std::size_t column = 0; column < 16; ++column)
            type.paintMap[row][column] = std::uint8_t(row < 12 ? 3 : column < 6 ? 4 : 5);
    rules.terrainTypes["Temperate"] = type;
    const auto info = [](float strength, std::vector<std::pair<float, float>> spread) {
        wrn::nhood::PaintInfo i{};
        i.strength = strength;
        i.spread = std::move(spread);
        return i;
    };
    rules.paintInfos[1] = info(1, {{0, 1}});
    rules.paintInfos[2] = info(1, {{0, 1}, {30, 0.2f}});
    rules.paintInfos[3] = info(0.8f, {{0, 1}, {20, 0.6f}, {50, 0}});
    rules.paintInfos[4] = info(1, {{0, 1}, {50, 0.1f}});
    rules.paintInfos[5] = info(0.6f, {{0, 1}, {35, 0.4f}, {50, 0.05f}});
    return rules;
}

std::vector<std::uint8_t> roadGrid() {
    // Roads belong to cells, not vertices, so the row stride is 1024, one less than kSide. Cells
    // at x or y 0, 96 and so on up to 960 are set.
    std::vector<std::uint8_t> roads(std::size_t(kSide - 1) * (kSide - 1));
    for (std::uint32_t y = 0; y + 1 < kSide; ++y)
        for (std::uint32_t x = 0; x + 1 < kSide; ++x)
            roads[std::size_t(y) * (kSide - 1) + x] = x % 96 == 0 || y % 96 == 0;
    return roads;
}

wrn::scene::NeighborhoodLight light() {
    wrn::scene::NeighborhoodLight light{};
    light.sunDirection = {0.6f, 0.3f, 0.74f};
    light.lookup.width = light.lookup.height = 64;
    light.lookup.pixels.assign(64 * 64 * 4, 180);
    return light;
}

void PaintAndLight(benchmark::State& state) {
    const wrn::nhood::Terrain terrain = hills();
    const wrn::nhood::PaintRules paintRules = rules();
    const std::vector<std::uint8_t> roads = roadGrid();
    const wrn::scene::NeighborhoodLight sun = light();
    const std::vector<wrn::scene::ShadowBox> boxes{
        {.fromX = 2000, .fromY = 2000, .toX = 2400, .toY = 2300, .height = 80}};
    for (auto _ : state) {
        const wrn::scene::TerrainPaints paints = wrn::scene::paintTerrain(terrain, paintRules, kCell, roads, {});
        const wrn::scene::Image map =
            wrn::scene::neighborhoodLightMap(kSide, kSide, terrain.heights, paints.normals, kCell, sun, boxes);
        benchmark::DoNotOptimize(paints.paints.data());
        benchmark::DoNotOptimize(map.pixels.data());
    }
}

void WindowsPlain(benchmark::State& state) {
    const wrn::nhood::Terrain terrain = hills();
    for (auto _ : state) {
        std::vector<float> reach(terrain.heights.size());
        // Signed indices let y - 5 go to -5 at the first row before std::max clamps it; an
        // unsigned one would wrap to a huge start.
        for (int y = 0; y < int(kSide); ++y)
            for (int x = 0; x < int(kSide); ++x)
                for (int y2 = std::max(0, y - 5); y2 <= std::min(int(kSide) - 1, y + 5); ++y2)
                    for (int x2 = std::max(0, x - 5); x2 <= std::min(int(kSide) - 1, x + 5); ++x2) {
                        const float dist = std::sqrt(float((x2 - x) * (x2 - x) + (y2 - y) * (y2 - y))) * kCell;
                        float& target = reach[std::size_t(y2) * kSide + std::size_t(x2)];
                        // Four cells straight away is 40 units and reaches 0.2; three by four
                        // cells is exactly 50 and is left out, as are the window's corners at
                        // about 70.7.
                        if (dist < 50) target = std::max(target, 1 - dist / 50);
                    }
        benchmark::DoNotOptimize(reach.data());
    }
}

BENCHMARK(PaintAndLight)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowsPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
