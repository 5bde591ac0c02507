#pragma once

#include "content/build/wall_manager_fixture.h"
#include "content/terrain/terrain_edit.h"

#include <bit>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace wrn::content {

inline void PrintTo(const TerrainRefusal& refusal, std::ostream* out) {
    *out << "{" << refusal.reason << " at " << refusal.x << ", " << refusal.y << ", storey " << refusal.level << "}";
}

} // namespace wrn::content

// A small played lot for the terrain editor's tests: square tiles on storeys minLevel..maxLevel, every corner of
// storey s at height 3s, the wall manager's layers, room grids and styles, and objects by tile.
namespace wrn::content::testing {

inline array3d::Array3D filledGrid(std::uint32_t levels, std::uint32_t side, std::size_t cellSize,
                                   std::uint8_t fill = 0) {
    array3d::Array3D grid;
    grid.levels = levels;
    grid.sizeX = side;
    grid.sizeY = side;
    grid.cellSize = cellSize;
    grid.cells.assign(std::size_t(levels) * side * side * cellSize, fill);
    return grid;
}

inline void putWordAt(std::uint8_t* bytes, std::uint32_t bits) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline void putFloatAt(std::uint8_t* bytes, float value) { putWordAt(bytes, std::bit_cast<std::uint32_t>(value)); }

struct TerrainLot {
    explicit TerrainLot(int minLevel = 0, int maxLevel = 1, int tiles = 8) : minLevel(minLevel), tiles(tiles) {
        Lot& lot = walls.lot;
        lot.worldBounds = WorldBounds{0, 0, minLevel, tiles - 1, tiles - 1, maxLevel};
        levels = std::uint32_t(maxLevel - minLevel + 1);
        lot.wallGraph = wallGraph({}, {0}, {}, 100, 200, minLevel);
        lot.wallGraphs[5] = *lot.wallGraph;
        for (std::uint32_t instance : {9u, 10u, 11u})
            lot.grids[instance] = roomArray(levels, std::uint32_t(tiles), std::uint32_t(tiles), 0);
        lot.grids[1] = filledGrid(levels, std::uint32_t(tiles + 1), 4);
        for (int storey = minLevel; storey <= maxLevel; ++storey)
            for (int x = 0; x <= tiles; ++x)
                for (int y = 0; y <= tiles; ++y)
                    setHeight(x, y, storey, 3.0f * float(storey));
    }

    Lot& lot() { return walls.lot; }

    void setHeight(int x, int y, int storey, float h) {
        putFloatAt(lot().grids.at(1).at(storey - minLevel, x, y).data(), h);
    }
    float heightAt(int x, int y, int storey) const { return walls.lot.grids.at(1).f32(storey - minLevel, x, y, 0); }

    // A water height array over the ground corners, every cell at the given surface.
    void addWater(float surface) {
        terrain::Array2D water;
        water.width = water.height = std::uint32_t(tiles + 1);
        water.cellSize = 4;
        water.cells.resize(std::size_t(water.width) * water.height * 4);
        lot().flatGrids[15222] = water;
        for (int x = 0; x <= tiles; ++x)
            for (int y = 0; y <= tiles; ++y)
                setWater(x, y, surface);
    }
    void setWater(int x, int y, float value) {
        terrain::Array2D& water = lot().flatGrids.at(15222);
        putFloatAt(water.cells.data() + (std::size_t(y) * water.width + std::size_t(x)) * 4, value);
    }
    float waterAt(int x, int y) const { return *walls.lot.flatGrids.at(15222).f32(x, y); }

    // Byte-celled grids over the tiles of every storey.
    array3d::Array3D& addGrid(std::uint32_t instance, std::size_t cellSize, std::uint8_t fill = 0) {
        return lot().grids[instance] = filledGrid(levels, std::uint32_t(tiles), cellSize, fill);
    }
    std::span<std::uint8_t> tileCell(std::uint32_t instance, int x, int y, int storey) {
        return lot().grids.at(instance).at(storey - minLevel, x, y);
    }
    void lockTile(int x, int y, int storey) {
        if (!lot().grids.count(3)) addGrid(3, 1);
        tileCell(3, x, y, storey)[0] = 1;
    }
    void setRegion(int x, int y, int storey, int quarterIndex, std::int32_t kind) {
        if (!lot().grids.count(20)) addGrid(20, 16, 0xFF);
        putWordAt(tileCell(20, x, y, storey).data() + 4 * quarterIndex, std::uint32_t(kind));
    }

    WallStyle& style(std::uint32_t id, bool flatBottom, bool flatTop) {
        WallStyle& style = walls.scripts.wallStyles[id];
        style.requiresFlatBottom = flatBottom;
        style.requiresFlatTop = flatTop;
        return style;
    }

    TerrainEdit& make(bool withObjects = true) {
        WallManager& manager = walls.make();
        TerrainEdit::ObjectsAt objectsAt;
        if (withObjects)
            objectsAt = [this](int x, int y, int storey) {
                ++objectQueries;
                auto found = objects.find({x, y, storey});
                return found != objects.end() ? found->second : std::vector<TerrainObject>{};
            };
        edit = std::make_unique<TerrainEdit>(lot(), manager, walls.scripts, objectsAt, changes, beachSide);
        return *edit;
    }

    int minLevel = 0;
    int tiles = 8;
    std::uint32_t levels = 1;
    WallLot walls;
    std::map<std::tuple<int, int, int>, std::vector<TerrainObject>> objects;
    mutable int objectQueries = 0;
    std::optional<std::uint8_t> beachSide;
    TerrainChanges changes;
    std::unique_ptr<TerrainEdit> edit;
};

} // namespace wrn::content::testing
