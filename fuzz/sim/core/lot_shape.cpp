/*
 * Loads a lot from the input, has takeLotShape fill a World from it, empties the lot and then
 * queries the world. askAround first checks the size and bytes of the outside grid, then asks the
 * grid, the three wall sets and the floor, lock and terrain queries about the same places. Those
 * answers are dropped, so the calls only have to return. A package that doesn't load ends the run.
 */
#include "sim/core/lot_shape.h"

#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "sim/core/world.h"
#include "sim/rooms/outside_grid.h"
#include "sim/rooms/wall_tiles.h"
#include "sim/walking/idle_spots.h"
#include "support/fake_roof_surfaces.h"

#include "fuzz_target.h"

#include <stdexcept>

// A lot read from a package, its shape taken with wall styles 0 to 15 (odd ones not drawn), fence arch 3 and walk-over
// fence 5; then the shape's queries are asked around the lot, and the outside grid's bytes are checked.
namespace {

const wrn::content::BuildScripts& scripts() {
    // The lambda runs once, on first use, and every input then shares the same scripts by
    // reference.
    static const wrn::content::BuildScripts made = [] {
        wrn::content::BuildScripts scripts;
        for (std::uint32_t style = 0; style < 16; ++style)
            scripts.wallStyles[style].rendered = style % 2 == 0;
        scripts.fenceArchIds = {3};
        return scripts;
    }();
    return made;
}

void askAround(const wrn::sim::World& world) {
    using namespace wrn::sim;
    // The cast reaches the grid's own fields. It gives null for an empty pointer as well as for
    // another type, and both fail the next check.
    const auto* grid = dynamic_cast<const OutsideGrid*>(world.outsidePools.get());
    wrn::fuzz::require(grid != nullptr, "no outside grid");
    // size_t comes first so that the whole product is worked out in it. Two levels of 4 by 4 need
    // 32 tiles and 32 pools.
    wrn::fuzz::require(grid->tiles.size() == std::size_t(grid->levelCount) * grid->firstCount * grid->secondCount &&
                           grid->pools.size() == grid->tiles.size(),
                       "outside grid bytes of the wrong count");
    // Bits 0 to 4 may be set, which makes 0x1F the highest value allowed.
    for (std::uint8_t tile : grid->tiles)
        wrn::fuzz::require(tile < 0x20, "an outside tile with bits past the covered mark");
    // Places before zero, on it, inside a tile and far out. Each pair is asked on four levels, 7 x
    // 7 x 4 = 196 rounds in all.
    const float places[] = {-1.5f, 0, 0.5f, 3.25f, 63.9f, 255.5f, 300};
    for (int level = -1; level <= 2; ++level)
        for (float x : places)
            for (float y : places) {
                (void)grid->open(level, x, y);
                (void)world.walls->wallDistance(level, x, y);
                (void)world.walls->crossesWall(level, x, y, y, x);
                (void)world.builtWalls->touchesWall(level, x, y, x + 1.5f, y);
                (void)world.coveredWalls->crossesWall(level, x, y, x, y + 1.5f);
                // These three can be unset, so each is tested before its call. int() cuts toward
                // zero: -1.5 asks about tile -1 and 63.9 about tile 63.
                if (world.solidFloorAt) (void)world.solidFloorAt(level, int(x), int(y), level + 1);
                if (world.lockedTileAt) (void)world.lockedTileAt(level, int(x), int(y));
                if (world.terrainElevationAt) (void)world.terrainElevationAt(x, y);
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::content::Lot lot;
    try {
        wrn::dbpf::Package package(wrn::fuzz::bytesOf(data, size));
        lot = wrn::content::loadLot(package);
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::sim::World world;
    const std::set<std::uint32_t> greenhouse{1}, walkOver{5};
    const wrn::test::FakeRoofSurfaces roofs;
    wrn::sim::takeLotShape(world, lot, {scripts(), greenhouse, walkOver, roofs});
    // The lot's contents are gone before the queries start, so the world has to answer from what
    // it holds itself.
    lot = {};
    askAround(world);
    return 0;
}
