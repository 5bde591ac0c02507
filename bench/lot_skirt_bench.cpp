/*
 * Times scene::addLotSkirt against a hand-written vertex loop over the same synthetic terrain.
 * skirtInputs writes a small texture package, opens the assets on that install and fills the
 * terrain, footprint, corner heights and paint layers by formula, so the input is the same in each
 * run. Both benchmarks call it before their timing loop, which leaves only the making of geometry
 * to be measured.
 */
#include "scene/skirt/lot_skirt.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The ground part of the lot skirt as a lot is entered: a 50 x 50 tile lot (5 x 5 cells) with margin 8, smooth
// skirts, lot heights and a four-layer look on a 257 x 257 terrain. Beside it, a plain grid that writes the same
// tiles' vertices from the terrain's corners alone, 40 x 40 quads where the skirt subdivides, with no bending, sand
// or blend. Target: under 300 ms on one core, Release.
namespace {

using namespace wrn;

// Corners per side, so 256 cells. With ten-unit cells the skirt covers cells 92 to 112, and the
// plain loop reads corners up to 113 without a bounds check; a larger margin or lot must still
// fit.
constexpr std::uint32_t kTerrainSide = 257;
constexpr int kLotTiles = 50;
constexpr int kMargin = 8;
constexpr float kLotFrom = 1000;

struct Skirt {
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    scene::PaintedTerrain terrain;
    scene::LotFootprint footprint;
    std::shared_ptr<const array3d::Array3D> corners;
    scene::LotGroundLook look;
};

// Heights stay between 7 and 17, so parts of the ground dip below the water level of 10.
float rolling(int x, int y) { return 12 + 3 * std::sin(float(x) * 0.3f) + 2 * std::cos(float(y) * 0.2f); }

std::unique_ptr<Skirt> skirtInputs() {
    auto s = std::make_unique<Skirt>();
    test::SceneResources resources;
    // The package stores these names with _txtr added; the footprint and the look below use them
    // without it.
    const std::vector<std::string> names{"nhood-grass",  "lot-sand-02",  "terrain-deepwatersand", "lotbase",
                                         "lottexture-a", "lottexture-b", "lottexture-c",          "lottexture-d"};
    for (const std::string& name : names)
        for (test::SceneResource& r : test::textureResources({.name = name + "_txtr", .width = 4, .height = 4}))
            resources.push_back(std::move(r));
    s->install.scenePackage("The Zora 2", "skirt.package", resources);
    s->install.loadDownloads();
    s->assets = std::make_unique<scene::Assets>(s->install.install());

    s->terrain.width = s->terrain.height = kTerrainSide;
    s->terrain.waterLevel = 10;
    // Rows of x within y: corner (x, y) lands at y * width + x, which the plain loop relies on.
    for (std::uint32_t y = 0; y < kTerrainSide; ++y)
        for (std::uint32_t x = 0; x < kTerrainSide; ++x) {
            s->terrain.heights.push_back(rolling(int(x), int(y)));
            s->terrain.normals.insert(s->terrain.normals.end(), {0, 0, 1});
        }
    const float to = kLotFrom + float(kLotTiles);
    s->footprint = {.fromX = kLotFrom, .fromY = kLotFrom, .toX = to, .toY = to, .elevation = 12};
    s->footprint.placement = scene::Transform::at(kLotFrom, kLotFrom, 12, 0);
    s->footprint.groundTexture = "nhood-grass";

    auto grid = std::make_shared<array3d::Array3D>();
    grid->sizeX = grid->sizeY = kLotTiles + 1;
    grid->levels = 1;
    grid->cellSize = 4;
    // One float for each of the 51 x 51 tile corners, held as raw bytes, hence the factor 4 and
    // the memcpy.
    grid->cells.resize(std::size_t(kLotTiles + 1) * (kLotTiles + 1) * 4);
    for (std::size_t i = 0; i < grid->cells.size() / 4; ++i) {
        const float h = 0.01f * float(i % 37);
        std::memcpy(grid->cells.data() + i * 4, &h, 4);
    }
    s->corners = grid;
    s->look.base = "lotbase";
    for (const char* paint : {"lottexture-a", "lottexture-b", "lottexture-c", "lottexture-d"}) {
        terrain::Array2D blend;
        blend.version = 1;
        blend.width = blend.height = 4 * kLotTiles + 1;
        blend.cellSize = 1;
        blend.cells.resize(std::size_t(blend.width) * blend.height);
        // The cast keeps the low byte, so i = 9 gives 279 and stores 23.
        for (std::size_t i = 0; i < blend.cells.size(); ++i)
            blend.cells[i] = std::uint8_t(i * 31);
        s->look.layers.emplace_back(paint, std::move(blend));
    }
    return s;
}

void LotSkirtGround(benchmark::State& state) {
    std::unique_ptr<Skirt> s = skirtInputs();
    const scene::Heights heights(s->corners);
    for (auto _ : state) {
        // A new builder for each iteration, so that meshes don't pile up in one scene and slow the
        // later ones.
        scene::SceneBuilder builder{.assets = *s->assets};
        builder.smoothLotSkirts = true;
        scene::addLotSkirt(builder, s->terrain, s->footprint, kMargin, "Temperate", {}, &heights, 0, std::nullopt,
                           s->look);
        benchmark::DoNotOptimize(builder.scene.meshes.data());
    }
}

void LotSkirtGroundPlain(benchmark::State& state) {
    std::unique_ptr<Skirt> s = skirtInputs();
    const scene::PaintedTerrain& t = s->terrain;
    // Cells 100 and 105 here; lot1 is one past the lot's last cell.
    const int lot0 = int(kLotFrom / t.cellSize), lot1 = lot0 + kLotTiles / 10;
    for (auto _ : state) {
        scene::Primitive p;
        for (int ty = lot0 - kMargin; ty < lot1 + kMargin; ++ty)
            for (int tx = lot0 - kMargin; tx < lot1 + kMargin; ++tx) {
                if (tx >= lot0 && tx < lot1 && ty >= lot0 && ty < lot1) continue;
                // The 20 cells that share a side with the lot, five along each; those touching
                // only its corners stay single quads.
                const bool edge = (tx >= lot0 && tx < lot1 && (ty == lot1 || ty + 1 == lot0)) ||
                                  (ty >= lot0 && ty < lot1 && (tx == lot1 || tx + 1 == lot0));
                // An edge cell writes 41 x 41 vertices and another cell 4, so 20 * 1681 + 396 * 4
                // = 35,204 in all.
                const int n = edge ? 40 : 1;
                auto h = [&](int x, int y) { return t.heights[std::size_t(y) * t.width + std::size_t(x)]; };
                for (int a = 0; a <= n; ++a)
                    for (int b = 0; b <= n; ++b) {
                        const float u = float(a) / float(n), v = float(b) / float(n);
                        // Bilinear between the cell's four corners: at u = v = 0.5 it is their
                        // mean.
                        const float z = (1 - v) * ((1 - u) * h(tx, ty) + u * h(tx + 1, ty)) +
                                        v * ((1 - u) * h(tx, ty + 1) + u * h(tx + 1, ty + 1));
                        p.positions.insert(p.positions.end(), {(float(tx) + u) * 10, (float(ty) + v) * 10, z});
                    }
            }
        benchmark::DoNotOptimize(p.positions.data());
    }
}

BENCHMARK(LotSkirtGround)->Unit(benchmark::kMillisecond);
BENCHMARK(LotSkirtGroundPlain)->Unit(benchmark::kMillisecond);

} // namespace
