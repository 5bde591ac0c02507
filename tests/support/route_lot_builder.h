#pragma once

#include "content/lot/lot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// A point in route axes: x the column, y the row, in tiles.
struct RoutePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A lot made in code with what routing reads of it, taking route axes throughout (x the column, y the row,
// storeys from 0 at the ground) and doing the lot's own swaps: a grid cell is (grid level, row, column), a wall
// point and a fence post hold route y before route x. It holds floor quarters (grid 0, a 16-bit pattern per
// quarter), corner heights (grid 1, a float per corner, 0 until set), covered quarters (grid 21, a byte per
// quarter) and ground water levels (flat grid 15222, a float per corner) once first set, the floor pattern
// names, the main wall graph (its header giving the lowest storey, the size and the storey count) with the
// styles of its walls, the stage wall graph once a stage wall is added, and the fence posts.
class RouteLotBuilder {
public:
    static constexpr std::uint32_t kFloorGrid = 0;
    static constexpr std::uint32_t kHeightGrid = 1;
    static constexpr std::uint32_t kCoveredGrid = 21;
    static constexpr std::uint32_t kWaterGrid = 15222;
    static constexpr std::uint32_t kPlainWall = 1; // a wall style below the fence styles, which start at 0x10000

    RouteLotBuilder(int columns, int rows, int storeys = 1, int lowestStorey = 0);

    // All four quarters of a tile.
    RouteLotBuilder& floor(int storey, int x, int y, std::uint16_t pattern = 1);
    RouteLotBuilder& quarter(int storey, int x, int y, int quarter, std::uint16_t pattern);
    RouteLotBuilder& pattern(std::uint16_t id, std::string name);
    // The corner at (x, y); corners run from 0 to columns and rows.
    RouteLotBuilder& height(int storey, int x, int y, float height);
    RouteLotBuilder& storeyHeight(int storey, float height);
    // All four quarters of a tile.
    RouteLotBuilder& covered(int storey, int x, int y, std::uint8_t value = 1);
    // The water level at a ground corner; the other corners keep 0.
    RouteLotBuilder& water(int x, int y, float level);

    // A wall of the main graph from one point to the other, both on `storey`, with a style entry unless the style
    // is none. Points at the same place on the same storey are shared, as the game's walls share their corners.
    RouteLotBuilder& wall(std::uint32_t id, int storey, RoutePoint from, RoutePoint to,
                          std::optional<std::uint32_t> style = kPlainWall);
    // One more style entry for a wall, after those given so far.
    RouteLotBuilder& style(std::uint32_t wallId, std::uint32_t style);
    RouteLotBuilder& stageWall(std::uint32_t id, int storey, RoutePoint from, RoutePoint to);
    RouteLotBuilder& fencePost(int storey, RoutePoint at, std::uint32_t style);

    content::Lot& lot() { return lot_; }
    const content::Lot& lot() const { return lot_; }

    // The lot's records as the route item makers take them; null for a grid or graph the lot doesn't hold.
    const array3d::Array3D& floors() const { return lot_.grids.at(kFloorGrid); }
    const array3d::Array3D* heights() const { return grid(kHeightGrid); }
    const array3d::Array3D* coveredQuarters() const { return grid(kCoveredGrid); }
    const terrain::Array2D* waterLevels() const;
    const wallgraph::WallGraph& walls() const { return *lot_.wallGraph; }
    const wallgraph::WallGraph* stageWalls() const { return lot_.stageWallGraph ? &*lot_.stageWallGraph : nullptr; }
    const std::vector<walllayer::Entry>& wallStyles() const { return lot_.roomWallCoverings; }
    const std::vector<fencepostlayer::Post>& posts() const { return lot_.fencePosts; }
    const std::map<std::uint16_t, stringmap::Entry>& patterns() const { return lot_.floorPatterns; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int lowestStorey() const { return lowestStorey_; }

private:
    const array3d::Array3D* grid(std::uint32_t instance) const;
    array3d::Array3D& tileGrid(std::uint32_t instance, std::size_t cellSize);
    int gridLevel(int storey) const { return storey - lowestStorey_; }
    std::int32_t pointOf(wallgraph::WallGraph& graph, int storey, RoutePoint at);

    content::Lot lot_;
    int columns_;
    int rows_;
    int storeys_;
    int lowestStorey_;
};

} // namespace wrn::test
