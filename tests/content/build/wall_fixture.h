#pragma once

#include "content/build/room_grid.h"
#include "formats/lot/array3d.h"
#include "formats/lot/wall_graph.h"

#include <cstdint>
#include <vector>

// Small room grids and wall graphs for the wall model's tests.
namespace wrn::content::testing {

// A grid of 8-byte cells (four room numbers), every quarter holding one room.
inline array3d::Array3D roomArray(std::uint32_t levels, std::uint32_t sizeX, std::uint32_t sizeY,
                                  std::uint16_t room = 0, std::size_t cellSize = 8) {
    array3d::Array3D grid;
    grid.levels = levels;
    grid.sizeX = sizeX;
    grid.sizeY = sizeY;
    grid.cellSize = cellSize;
    grid.cells.resize(std::size_t(levels) * sizeX * sizeY * cellSize);
    for (std::size_t i = 0; i + 1 < grid.cells.size(); i += 2) {
        grid.cells[i] = static_cast<std::uint8_t>(room);
        grid.cells[i + 1] = static_cast<std::uint8_t>(room >> 8);
    }
    return grid;
}

// The four room numbers of a cell, for quarter bits 1, 2, 4, 8.
inline std::vector<std::uint16_t> roomsOf(const array3d::Array3D& grid, int layer, int x, int y) {
    std::vector<std::uint16_t> rooms;
    auto bytes = grid.at(layer, x, y);
    for (std::size_t i = 0; i + 1 < bytes.size() && rooms.size() < 4; i += 2)
        rooms.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return rooms;
}

struct GraphPoint {
    std::int32_t id;
    float x;
    float y;
    std::int32_t level = 0;
};

struct GraphWall {
    std::uint32_t id;
    std::int32_t from;
    std::int32_t fromRoom;
    std::int32_t to;
    std::int32_t toRoom;
};

// A cWallGraph value; header words 7 and 8 hold the next point id and the next wall id.
inline wallgraph::WallGraph wallGraph(const std::vector<GraphPoint>& points, const std::vector<std::int32_t>& rooms,
                                      const std::vector<GraphWall>& walls, std::uint32_t nextPoint = 100,
                                      std::uint32_t nextWall = 200, std::int32_t lowestStorey = 0) {
    wallgraph::WallGraph graph;
    graph.className = "cWallGraph";
    graph.header = {1, 0, static_cast<std::uint32_t>(lowestStorey), 8, 8, 1, nextPoint, nextWall};
    for (const GraphPoint& point : points)
        graph.points.push_back({point.id, point.x, point.y, point.level});
    graph.values = rooms;
    for (const GraphWall& wall : walls)
        graph.walls.push_back({wall.id, wall.from, wall.fromRoom, wall.to, wall.toRoom});
    return graph;
}

} // namespace wrn::content::testing
