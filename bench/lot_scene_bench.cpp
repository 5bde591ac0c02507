#include "scene/lot/lot_scene.h"

#include "content/lot/lot_reader.h"
#include "diag/timings.h"
#include "support/lot_builder.h"
#include "support/lot_scene_install.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A whole furnished 64 x 64 lot, read once from its package, built by addLot into a fresh builder each time, the
// assets opened once: two floored storeys over a basement, two houses and a yard wall of 300 wall segments in four
// coverings with 20 doors and 20 windows, a gable, a hip, a turned hip and a cone, a 6 x 4 pool, four terrain paints
// and 300 objects of 15 models, no Zora. Each stage's mean time is a counter (ms). Beside it, a plain pass writing the
// triangles of the terrain's grid, a box for each wall and a copy of a small mesh for each object. Target: the build
// under 250 ms on one core.
namespace {

namespace test = wrn::test;
namespace scene = wrn::scene;
using Files = test::LotSceneInstall;

constexpr int kSide = 64;
constexpr int kPoolX0 = 40, kPoolY0 = 40, kPoolX1 = 46, kPoolY1 = 44;

struct Furnished {
    test::LotBuilder lot{kSide, kSide, 4, -1};
    int walls = 0;
    std::uint16_t objects = 0;

    void wall(int storey, int x0, int y0, int x1, int y1, std::uint32_t style = Files::kPlainStyle) {
        ++walls;
        const auto covering = [&](int k) { return std::int16_t(1 + (walls + k) % 4); };
        lot.wall(std::uint32_t(walls), storey, {float(x0), float(y0)}, {float(x1), float(y1)}, style, covering(0),
                 covering(1));
    }
    // Tile-long walls from one corner to the next, along x or along y.
    void line(int storey, int x0, int y0, int x1, int y1, std::uint32_t style = Files::kPlainStyle) {
        const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
        for (int x = x0, y = y0; x != x1 || y != y1; x += sx, y += sy)
            wall(storey, x, y, x + sx, y + sy, style);
    }
    void box(int storey, int x0, int y0, int x1, int y1, std::uint32_t style = Files::kPlainStyle) {
        line(storey, x0, y0, x1, y0, style);
        line(storey, x1, y0, x1, y1, style);
        line(storey, x1, y1, x0, y1, style);
        line(storey, x0, y1, x0, y0, style);
    }
    void floors(int level, int x0, int y0, int x1, int y1, std::int16_t pattern) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                for (int q = 0; q < 4; ++q) {
                    lot.floor(level, x, y, q, pattern);
                    if (level == 2) lot.quarterFlag(2, x, y, q, 1);
                }
    }
    std::uint16_t object(Files::Type type, float x, float y, int storey, const std::string& model) {
        Files::addObject(lot, ++objects, type, x, y, storey, 2, model);
        return objects;
    }
};

wrn::roofs::Roof roofEntry(std::uint32_t kind, float x1, float y1, float x2, float y2, std::int32_t level) {
    wrn::roofs::Roof roof;
    roof.x1 = x1, roof.y1 = y1, roof.x2 = x2, roof.y2 = y2;
    roof.level = level;
    roof.shape = kind;
    roof.word8 = Files::kRoofPattern;
    roof.slope = 0.5f;
    return roof;
}

void ground(Furnished& f) {
    for (int level = 0; level < 4; ++level)
        for (int x = 0; x <= kSide; ++x)
            for (int y = 0; y <= kSide; ++y)
                f.lot.height(level, x, y, 3.0f * float(level - 1) + (level == 1 ? 0.02f * float((x + y) % 5) : 0));
    const auto inPool = [](int x, int y) { return x >= kPoolX0 && x < kPoolX1 && y >= kPoolY0 && y < kPoolY1; };
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            for (int q = 0; q < 4; ++q)
                f.lot.quarterFlag(1, x, y, q, inPool(x, y) ? 0 : 1);
    f.floors(0, kPoolX0, kPoolY0, kPoolX1, kPoolY1, 2);
    f.box(-1, kPoolX0, kPoolY0, kPoolX1, kPoolY1, Files::kPoolStyle);
    f.lot.poolCorner(kPoolX0, kPoolY1 - 1, 0);
    f.lot.terrainTexture("lotbase");
    for (std::size_t p = 0; p < Files::kPaints.size(); ++p) {
        f.lot.paint(Files::kPaints[p], 0);
        for (int i = 0; i <= kSide * test::LotBuilder::kPaintPointsPerTile; i += 2)
            for (int j = int(p) * 60; j < int(p) * 60 + 40; ++j)
                f.lot.paintAlpha(p, i, j, std::uint8_t(40 + (i * 7 + j) % 200));
    }
}

// House A: 20 x 16, two storeys with rooms; house B: 16 x 12, one storey; a yard wall; 300 segments in all.
void houses(Furnished& f) {
    f.box(0, 8, 8, 28, 24);
    f.line(0, 14, 8, 14, 24);
    f.line(0, 21, 8, 21, 24);
    f.line(0, 8, 16, 28, 16);
    f.box(1, 8, 8, 28, 24);
    f.line(1, 8, 16, 28, 16);
    f.box(0, 36, 8, 52, 20);
    f.line(0, 2, 56, 2 + 300 - f.walls, 56); // the yard wall makes up the rest
    f.floors(1, 8, 8, 28, 24, 1);
    f.floors(2, 8, 8, 28, 24, 2);
    f.floors(1, 36, 8, 52, 20, 1);
    f.lot
        .roof(roofEntry(4, 8, 8, 28, 24, 2))    // a gable over house A
        .roof(roofEntry(5, 36, 8, 52, 20, 1))   // a hip over house B
        .roof(roofEntry(12, 20, 30, 30, 50, 0)) // a turned hip over the yard
        .roof(roofEntry(7, 54, 40, 60, 46, 0)); // a cone
}

// Doors in the south walls and windows in the east walls of both houses, then furniture to 300 objects.
void furnish(Furnished& f) {
    for (int k = 0; k < 10; ++k) {
        const float x = float(k < 6 ? 9 + 3 * k : 36 + 3 * (k - 6));
        f.object(Files::kDoor, x + 0.5f, 8.5f, 1, "door");
        const float y = float(k < 6 ? 9 + 2 * k : 9 + (k - 6) * 2);
        const float east = k < 6 ? 28 : 52;
        f.object(Files::kWindow, east - 0.5f, y + 0.5f, 1 + (k % 2 == 1 && k < 6), "window");
        f.object(Files::kWindow, east - 0.5f, y + 1.5f, 1, "window");
        f.object(Files::kDoor, x + 1.5f, 8.5f, k < 6 ? 2 : 1, "door");
    }
    int k = 0;
    while (f.objects < 300) {
        const float x = 1.5f + float(k % 60), y = 26.5f + float(k / 60 % 4) * 6 + float(k % 3);
        if (k % 10 == 0) {
            const std::uint16_t table = f.object(Files::kTable, x, y, 1, "table");
            Files::hold(f.lot, table, 0, f.object(Files::kPlate, x, y, 1, "plate"));
        } else if (k % 10 == 1) {
            f.object(Files::kLamp, 10.5f + float(k % 17), 10.5f + float(k % 13), 1 + k % 2, "lamp");
        } else {
            f.object(Files::kProp, x, y, 1, "prop" + std::to_string(k % Files::kProps));
        }
        ++k;
    }
}

struct Lot {
    Files install;
    std::unique_ptr<scene::Assets> assets = install.open();
    test::TempFolder folder;
    std::filesystem::path file = folder / "lot.package";
    wrn::content::Lot read;
    int walls = 0;

    Lot() {
        Furnished f;
        Files::addTypes(f.lot);
        ground(f);
        houses(f);
        furnish(f);
        walls = f.walls;
        f.lot.package().write(file);
        read = wrn::content::loadLot(file);
    }
};

void counters(benchmark::State& state, const std::string& timings) {
    std::size_t at = 0;
    while (at < timings.size()) {
        const std::size_t end = timings.find('\n', at);
        const std::string line = timings.substr(at, end - at);
        at = end == std::string::npos ? timings.size() : end + 1;
        const std::size_t calls = line.find(" calls, ");
        const std::size_t colon = line.rfind(": ", calls);
        if (calls == std::string::npos || colon == std::string::npos || !line.starts_with("lot: ")) continue;
        state.counters[line.substr(5, colon - 5)] = std::stod(line.substr(calls + 8));
    }
}

void LotScene(benchmark::State& state) {
    const Lot lot;
    scene::LotSceneStats stats;
    wrn::diag::takeTimings();
    wrn::diag::setTimings(true);
    for (auto _ : state) {
        scene::SceneBuilder builder{.assets = *lot.assets};
        stats = scene::addLot(builder, lot.read, lot.file, false);
        benchmark::DoNotOptimize(builder.scene.instances.data());
    }
    wrn::diag::setTimings(false);
    counters(state, wrn::diag::takeTimings());
    state.counters["walls"] = double(stats.walls);
    state.counters["objects"] = double(stats.objects);
    state.counters["wall cuts"] = double(stats.wallCuts);
}

// The terrain's 257 x 257 grid as two triangles a cell, twelve triangles a wall and a two-triangle mesh copied for
// each object, into plain lists.
void LotScenePlain(benchmark::State& state) {
    constexpr int kPoints = kSide * 4 + 1;
    for (auto _ : state) {
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        positions.reserve(std::size_t(kPoints) * kPoints * 3);
        for (int i = 0; i < kPoints; ++i)
            for (int j = 0; j < kPoints; ++j)
                positions.insert(positions.end(), {float(i) / 4, float(j) / 4, 0.01f * float((i + j) % 7)});
        for (std::uint32_t i = 0; i + 1 < kPoints; ++i)
            for (std::uint32_t j = 0; j + 1 < kPoints; ++j) {
                const std::uint32_t v = i * kPoints + j;
                indices.insert(indices.end(), {v, v + kPoints, v + kPoints + 1, v, v + kPoints + 1, v + 1});
            }
        std::vector<std::vector<float>> walls(300);
        for (std::size_t w = 0; w < walls.size(); ++w)
            for (int corner = 0; corner < 8; ++corner)
                walls[w].insert(walls[w].end(),
                                {float(w % 64) + float(corner & 1), float(w / 64) + 0.15f * float(corner >> 1 & 1),
                                 3.0f * float(corner >> 2)});
        std::vector<std::vector<float>> objects(300, std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1});
        for (std::size_t o = 0; o < objects.size(); ++o)
            for (std::size_t v = 0; v < objects[o].size(); v += 3)
                objects[o][v] += float(o % 60);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(walls.data());
        benchmark::DoNotOptimize(objects.data());
    }
}

} // namespace

BENCHMARK(LotScene)->Unit(benchmark::kMillisecond);
BENCHMARK(LotScenePlain)->Unit(benchmark::kMillisecond);
