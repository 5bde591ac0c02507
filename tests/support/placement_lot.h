#pragma once

#include "content/lot/lot.h"
#include "support/room_map_builder.h"

#include <cstdint>
#include <cstring>

namespace wrn::test {

// A lot for the placement rules: a floor grid (grid 0) and a flat corner height grid (grid 1, 3 a level) of the
// given tiles and levels, with room walls, load-bearing rooms, fence posts and objects added as asked.
class PlacementLotBuilder {
public:
    PlacementLotBuilder(std::uint32_t sizeX, std::uint32_t sizeY, std::uint32_t levels) : sizeX_(sizeX), sizeY_(sizeY) {
        array3d::Array3D& floors = lot_.grids[0];
        floors.sizeX = sizeX, floors.sizeY = sizeY, floors.levels = levels, floors.cellSize = 8;
        floors.cells.assign(std::size_t(levels) * sizeX * sizeY * 8, 0);
        array3d::Array3D& heights = lot_.grids[1];
        heights.sizeX = sizeX + 1, heights.sizeY = sizeY + 1, heights.levels = levels, heights.cellSize = 4;
        heights.cells.resize(std::size_t(levels) * (sizeX + 1) * (sizeY + 1) * 4);
        for (std::uint32_t level = 0; level < levels; ++level)
            for (std::uint32_t x = 0; x <= sizeX; ++x)
                for (std::uint32_t y = 0; y <= sizeY; ++y)
                    height(static_cast<int>(level), static_cast<int>(x), static_cast<int>(y), 3.0f * float(level));
    }

    // Quarter q's floor pattern, at position 3 - q of the cell.
    PlacementLotBuilder& floor(int level, int x, int y, int quarter, std::int16_t pattern = 1) {
        std::size_t cell = (std::size_t(level) * sizeX_ + std::size_t(x)) * sizeY_ + std::size_t(y);
        std::uint8_t* at = lot_.grids[0].cells.data() + cell * 8 + std::size_t(3 - quarter) * 2;
        at[0] = static_cast<std::uint8_t>(pattern);
        at[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pattern) >> 8);
        return *this;
    }
    PlacementLotBuilder& floorTile(int level, int x, int y, std::int16_t pattern = 1) {
        for (int q = 0; q < 4; ++q)
            floor(level, x, y, q, pattern);
        return *this;
    }
    // Grid 21: every quarter of the tile laid.
    PlacementLotBuilder& laid(int level, int x, int y) {
        std::memset(cellOf(21, 4, level, x, y), 1, 4);
        return *this;
    }
    // Grid 21 with no floor laid.
    PlacementLotBuilder& nothingLaid() {
        cellOf(21, 4, 0, 0, 0);
        return *this;
    }
    // Grid 27: the first 32-bit value of the tile, 0xFFFFFFFF where nothing is.
    PlacementLotBuilder& filled(int level, int x, int y, std::uint32_t value = 1) {
        std::memcpy(cellOf(27, 8, level, x, y), &value, 4);
        return *this;
    }
    // Grid 3: a locked tile.
    PlacementLotBuilder& locked(int level, int x, int y) {
        *cellOf(3, 1, level, x, y) = 1;
        return *this;
    }
    // Grid 20: the 32-bit kind of quarter q at position q.
    PlacementLotBuilder& quarterKind(int level, int x, int y, int quarter, std::uint32_t kind) {
        std::memcpy(cellOf(20, 16, level, x, y) + std::size_t(quarter) * 4, &kind, 4);
        return *this;
    }
    // The water surface height at a corner (terrain array 15222, rows of x); no water is far below the ground.
    PlacementLotBuilder& water(int x, int y, float surface) {
        terrain::Array2D& grid = lot_.flatGrids[15222];
        if (grid.cells.empty()) {
            grid.width = sizeX_ + 1, grid.height = sizeY_ + 1, grid.cellSize = 4;
            grid.cells.resize(std::size_t(grid.width) * grid.height * 4);
            for (std::size_t at = 0; at < grid.cells.size(); at += 4) {
                float none = -100.0f;
                std::memcpy(grid.cells.data() + at, &none, 4);
            }
        }
        std::memcpy(grid.cells.data() + (std::size_t(y) * grid.width + std::size_t(x)) * 4, &surface, 4);
        return *this;
    }
    PlacementLotBuilder& height(int level, int x, int y, float value) {
        std::size_t corner = (std::size_t(level) * (sizeX_ + 1) + std::size_t(x)) * (sizeY_ + 1) + std::size_t(y);
        std::memcpy(lot_.grids[1].cells.data() + corner * 4, &value, 4);
        return *this;
    }
    PlacementLotBuilder& bounds(int minX, int minY, int maxX, int maxY, int minLevel = 0, int maxLevel = 3) {
        lot_.worldBounds = content::WorldBounds{minX, minY, minLevel, maxX, maxY, maxLevel};
        return *this;
    }
    // A room wall of the given wall type value (its wall-layer entry's style) on a storey.
    PlacementLotBuilder& roomWall(float x0, float y0, float x1, float y1, std::uint32_t type, std::int32_t storey = 0) {
        lot_.roomWallCoverings.push_back({bareWallId(x0, y0, x1, y1, storey), type});
        return *this;
    }
    // A room wall with no wall-layer entry.
    PlacementLotBuilder& bareWall(float x0, float y0, float x1, float y1, std::int32_t storey = 0) {
        bareWallId(x0, y0, x1, y1, storey);
        return *this;
    }
    // Header words 2 and 5 of the room wall graph: its lowest storey and its level count.
    PlacementLotBuilder& wallLevels(std::int32_t lowest, std::uint32_t count) {
        wallgraph::WallGraph& graph = roomWalls();
        graph.header[2] = static_cast<std::uint32_t>(lowest);
        graph.header[5] = count;
        return *this;
    }
    // A roof between two corners on a storey; `slope` is free for a fake roof's own use.
    PlacementLotBuilder& roof(std::int32_t storey, float x1, float y1, float x2, float y2, std::uint32_t shape,
                              float slope = 0.5f) {
        roofs::Roof roof;
        roof.id = static_cast<std::uint32_t>(lot_.roofs.size() + 1);
        roof.x1 = x1, roof.y1 = y1, roof.x2 = x2, roof.y2 = y2;
        roof.level = storey;
        roof.shape = shape;
        roof.slope = slope;
        lot_.roofs.push_back(roof);
        return *this;
    }
    // A closed load-bearing room (wall graph 6) on a storey.
    PlacementLotBuilder& loadBearingRoom(float x0, float y0, float x1, float y1, std::int32_t number,
                                         std::int32_t storey = 0) {
        wallgraph::WallGraph& graph =
            lot_.layerGraphs.try_emplace(6, WallGraphBuilder(sizeX_, sizeY_).build()).first->second;
        wallgraph::WallGraph room =
            WallGraphBuilder(sizeX_, sizeY_).rectangle(x0, y0, x1, y1, number, 0, storey).build();
        auto base = static_cast<std::int32_t>(graph.points.size());
        for (wallgraph::Point point : room.points) {
            point.id += base;
            graph.points.push_back(point);
        }
        for (wallgraph::Wall wall : room.walls) {
            wall.from += base;
            wall.to += base;
            graph.walls.push_back(wall);
        }
        return *this;
    }
    PlacementLotBuilder& post(std::int32_t storey, float x, float y, std::uint32_t fenceType) {
        lot_.fencePosts.push_back({storey, x, y, fenceType});
        return *this;
    }
    // An object of the type at its first and second coordinates, on a level counted from 1.
    PlacementLotBuilder& object(std::uint32_t guid, float first, float second, std::uint32_t level = 1) {
        content::LotObject object;
        object.type = objt::Entry{};
        object.type->guid = guid;
        object.saved.floats[4] = first;
        object.saved.floats[5] = second;
        object.saved.valueA = level;
        lot_.objects.push_back(object);
        return *this;
    }

    content::Lot& lot() { return lot_; }
    content::Lot build() const { return lot_; }

private:
    // A cell of a grid of the lot's tiles and levels, made zero-filled with the first cell asked for.
    std::uint8_t* cellOf(std::uint32_t id, std::size_t cellSize, int level, int x, int y) {
        array3d::Array3D& grid = lot_.grids[id];
        if (grid.cells.empty()) {
            grid.sizeX = sizeX_, grid.sizeY = sizeY_, grid.levels = lot_.grids[0].levels, grid.cellSize = cellSize;
            grid.cells.assign(std::size_t(grid.levels) * sizeX_ * sizeY_ * cellSize, 0);
        }
        std::size_t cell = (std::size_t(level) * sizeX_ + std::size_t(x)) * sizeY_ + std::size_t(y);
        return grid.cells.data() + cell * cellSize;
    }
    wallgraph::WallGraph& roomWalls() {
        if (!lot_.wallGraph) lot_.wallGraph = WallGraphBuilder(sizeX_, sizeY_).build();
        return *lot_.wallGraph;
    }
    std::uint32_t bareWallId(float x0, float y0, float x1, float y1, std::int32_t storey) {
        wallgraph::WallGraph& graph = roomWalls();
        auto point = [&](float x, float y) {
            auto id = static_cast<std::int32_t>(graph.points.size() + 1);
            graph.points.push_back({id, x, y, storey});
            return id;
        };
        auto id = static_cast<std::uint32_t>(graph.walls.size() + 1);
        std::int32_t from = point(x0, y0);
        graph.walls.push_back({id, from, 0, point(x1, y1), 0});
        return id;
    }

    std::uint32_t sizeX_, sizeY_;
    content::Lot lot_;
};

} // namespace wrn::test
