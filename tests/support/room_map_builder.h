#pragma once

#include "formats/lot/array3d.h"
#include "formats/lot/wall_graph.h"
#include "sim/rooms/room_map.h"

#include <cstdint>
#include <initializer_list>

namespace wrn::test {

// A room map of the given tiles and levels whose quarters are in no room until set.
class RoomMapBuilder {
public:
    RoomMapBuilder(int sizeX, int sizeY, int lowestLevel = 0, int levelCount = 1) {
        map_.sizeX = sizeX;
        map_.sizeY = sizeY;
        map_.lowestLevel = lowestLevel;
        map_.levelCount = levelCount;
        map_.quarters.assign(static_cast<std::size_t>(sizeX) * sizeY * levelCount * 4, sim::RoomMap::kNoRoom);
    }

    RoomMapBuilder& quarter(int level, int x, int y, int quarter, std::uint32_t room) {
        map_.quarters[map_.index(level, x, y, quarter)] = room;
        return *this;
    }
    RoomMapBuilder& tile(int level, int x, int y, std::uint32_t room) {
        for (int q = 0; q < 4; ++q)
            quarter(level, x, y, q, room);
        return *this;
    }
    // A record for the number, as a map built from walls or saved rooms would hold it.
    RoomMapBuilder& record(sim::RoomInfo info) {
        map_.rooms[info.number] = info;
        return *this;
    }

    sim::RoomMap build() const { return map_; }

private:
    sim::RoomMap map_;
};

// A wall graph of a lot of the given tiles: header word 2 the base level, 3 and 4 the sizes.
class WallGraphBuilder {
public:
    WallGraphBuilder(std::uint32_t sizeX, std::uint32_t sizeY, std::int32_t baseLevel = 0) {
        graph_.className = "cWallGraph";
        graph_.header = {1, 0, static_cast<std::uint32_t>(baseLevel), sizeX, sizeY, 1, 0, 0};
    }

    // Adds a point and answers its id.
    std::int32_t point(float x, float y, std::int32_t level = 0) {
        auto id = static_cast<std::int32_t>(graph_.points.size() + 1);
        graph_.points.push_back({id, x, y, level});
        return id;
    }
    // A wall between two points by id; `right` numbers the side toward (dy, -dx) of from -> to, `left` the other.
    WallGraphBuilder& wallBetween(std::int32_t from, std::int32_t to, std::int32_t right, std::int32_t left) {
        graph_.walls.push_back({static_cast<std::uint32_t>(graph_.walls.size() + 1), from, right, to, left});
        return *this;
    }
    WallGraphBuilder& wall(float x0, float y0, float x1, float y1, std::int32_t right, std::int32_t left,
                           std::int32_t level = 0) {
        std::int32_t from = point(x0, y0, level);
        return wallBetween(from, point(x1, y1, level), right, left);
    }
    // A closed rectangle of four walls with corners (x0, y0) and (x1, y1), x0 < x1 and y0 < y1.
    WallGraphBuilder& rectangle(float x0, float y0, float x1, float y1, std::int32_t inside, std::int32_t outside,
                                std::int32_t level = 0) {
        // Walked with the inside on the left.
        std::int32_t corners[4] = {point(x0, y0, level), point(x1, y0, level), point(x1, y1, level),
                                   point(x0, y1, level)};
        for (int i = 0; i < 4; ++i)
            wallBetween(corners[i], corners[(i + 1) % 4], outside, inside);
        return *this;
    }

    wallgraph::WallGraph build() const { return graph_; }

private:
    wallgraph::WallGraph graph_;
};

// Rooms saved with a lot: cells of four 16-bit room numbers by level, x and y, quarter q at position 3 - q.
class SavedRoomsBuilder {
public:
    SavedRoomsBuilder(std::uint32_t levels, std::uint32_t sizeX, std::uint32_t sizeY, std::int16_t room = 0,
                      std::size_t cellSize = 8) {
        grid_.levels = levels;
        grid_.sizeX = sizeX;
        grid_.sizeY = sizeY;
        grid_.cellSize = cellSize;
        grid_.cells.resize(std::size_t(levels) * sizeX * sizeY * cellSize);
        for (std::size_t at = 0; at + 1 < grid_.cells.size(); at += 2)
            put(at, room);
    }

    SavedRoomsBuilder& quarter(int level, int x, int y, int quarter, std::int16_t room) {
        std::size_t cell = (std::size_t(level) * grid_.sizeX + std::size_t(x)) * grid_.sizeY + std::size_t(y);
        put(cell * grid_.cellSize + std::size_t(3 - quarter) * 2, room);
        return *this;
    }
    SavedRoomsBuilder& tile(int level, int x, int y, std::int16_t room) {
        for (int q = 0; q < 4; ++q)
            quarter(level, x, y, q, room);
        return *this;
    }

    array3d::Array3D build() const { return grid_; }

private:
    void put(std::size_t at, std::int16_t room) {
        grid_.cells[at] = static_cast<std::uint8_t>(room);
        grid_.cells[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(room) >> 8);
    }

    array3d::Array3D grid_;
};

} // namespace wrn::test
