#include "content/lot/lot_reader.h"
#include "seed_sink.h"
#include "support/lot_package_builder.h"

#include <bit>
#include <climits>
#include <string>
#include <vector>

// A small built lot (every wall graph, room grids, corner heights, floors and water) behind its length, then edit
// scripts that reach each step of the target: walls and fences, terrain moves with and without their check,
// flattening, floors, levelling and stairs; and the same on lots at the ends of the coordinates.
namespace {

using namespace wrn;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTiles = 6;

array3d::Array3D grid(std::uint32_t side, std::uint32_t levels, std::size_t cellSize) {
    array3d::Array3D made;
    made.version = 1;
    made.sizeX = made.sizeY = side;
    made.levels = levels;
    made.cellSize = cellSize;
    made.cells.assign(std::size_t(side) * side * levels * cellSize, 0);
    return made;
}

void putFloat(std::vector<std::uint8_t>& cells, std::size_t at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        cells[at + std::size_t(i)] = std::uint8_t(bits >> (8 * i));
}

Bytes lotPackage(const content::WorldBounds& bounds) {
    test::LotPackageBuilder build;
    build.worldBounds(bounds);
    for (std::uint32_t instance : content::kWallLayerInstances)
        build.wallGraph(instance, test::sampleWallGraph(0, 2));
    for (std::uint32_t instance : {9u, 10u, 11u})
        build.grid(instance, grid(kTiles, 2, 8));
    // Corner heights: storey s at 3s.
    array3d::Array3D heights = grid(kTiles + 1, 2, 4);
    for (std::size_t level = 0; level < 2; ++level)
        for (std::size_t cell = 0; cell < std::size_t(kTiles + 1) * (kTiles + 1); ++cell)
            putFloat(heights.cells, (level * (kTiles + 1) * (kTiles + 1) + cell) * 4, 3.0f * float(level));
    build.grid(1, heights);
    build.grid(0, grid(kTiles, 2, 8));
    build.stringMap(0x0D, {{0, {"brick", 1}}});
    terrain::Array2D water;
    water.version = 1;
    water.width = water.height = kTiles + 1;
    water.cellSize = 4;
    water.cells.assign(std::size_t(kTiles + 1) * (kTiles + 1) * 4, 0);
    putFloat(water.cells, 0, 0.25f);
    build.flatGrid(15222, water);
    return build.build();
}

Bytes input(const Bytes& package, const Bytes& script) {
    Bytes bytes{std::uint8_t(package.size()), std::uint8_t(package.size() >> 8)};
    bytes.insert(bytes.end(), package.begin(), package.end());
    bytes.insert(bytes.end(), script.begin(), script.end());
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const Bytes small = lotPackage({0, 0, 0, kTiles - 1, kTiles - 1, 1});
    const Bytes atTheBottom = lotPackage({INT32_MIN, INT32_MIN, 0, INT32_MIN + 5, INT32_MIN + 5, 1});
    const Bytes atTheTop = lotPackage({INT32_MAX - 5, INT32_MAX - 5, 0, INT32_MAX, INT32_MAX, 1});
    // The first byte picks the beach side; then each step is its kind (0 to 7) and its bytes. A corner is a mode byte
    // (0xFF: three whole 32-bit words follow) or steps from the lot's low corner and lowest storey.
    const Bytes walls = {0, 0, 2, 2, 5, 0, 0, 1, 0, 3, 3, 7, 0, 1, 0, 0, 1, 1, 8, 0, 2, 2, 0, 4, 4, 5, 1, 3, 0};
    const Bytes terrain = {0, 1, 0, 2, 2, 0, 4, 0, 1, 0, 3, 3, 1, 6, 1, 3,
                           0, 1, 1, 0, 3, 4, 0, 1, 1, 0, 0, 4, 4, 0, 1, 0};
    const Bytes checkedMoves = {0, 2, 0, 2, 2, 0, 1, 2, 0, 3, 3, 1, 5, 2, 0, 0, 3, 0, 4};
    const Bytes floors = {0, 5, 1, 1, 0, 1, 1, 0, 3, 0, 1, 1, 1, 0, 6, 1, 2, 1, 2, 2, 0, 0, 0};
    const Bytes stairs = {0, 5, 3, 1, 1, 2, 2, 0, 0, 1, 2, 2, 1, 0, 1, 2, 2, 2, 0, 1, 2, 2, 3, 0, 7, 0, 2, 2, 1, 1};
    const Bytes far = {0, 1, 0xFF, 4, 0, 0, 0,    4, 0, 0, 0,    0, 0, 0, 0x80, 1,
                       0, 2, 0xFF, 0, 0, 0, 0x80, 3, 0, 0, 0x80, 1, 0, 0, 0,    2};
    seeds.add("walls", input(small, walls));
    seeds.add("terrain-moves", input(small, terrain));
    seeds.add("checked-moves", input(small, checkedMoves));
    seeds.add("floors-and-levelling", input(small, floors));
    seeds.add("stairs", input(small, stairs));
    seeds.add("far-corners", input(small, far));
    seeds.add("bottom-edge-moves", input(atTheBottom, checkedMoves));
    seeds.add("bottom-edge-walls", input(atTheBottom, walls));
    seeds.add("top-edge-moves", input(atTheTop, terrain));
}
