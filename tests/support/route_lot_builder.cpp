/*
 * Fills a lot in memory through chained calls that take route coordinates and write them in the
 * lot's own axis order and byte layout. The constructor makes the floor grid, the height grid and
 * the main wall graph, while covered quarters, water and the stage graph are created by the first
 * call that needs them. Grid writes turn a storey into a grid level and go through one
 * bounds-checked cell lookup; walls get their end points through a search that reuses points
 * already in the graph.
 */
#include "support/route_lot_builder.h"

#include "support/lot_package_builder.h"

#include <bit>
#include <stdexcept>

namespace wrn::test {

namespace {

constexpr std::size_t kFloorCell = 8;   // a 16-bit pattern per quarter
constexpr std::size_t kHeightCell = 4;  // a float
constexpr std::size_t kCoveredCell = 4; // a byte per quarter

// Lowest byte first, whatever the host's byte order: 0x0102 in 2 bytes is stored as 02 01.
void putLittleEndian(std::span<std::uint8_t> to, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        to[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A wrong coordinate is a fault of the test, never a lot to route.
std::span<std::uint8_t> cellOf(array3d::Array3D& grid, int level, int x, int y) {
    // The row goes before the column here, and an empty span is taken to mean that the cell is
    // outside the grid.
    std::span<std::uint8_t> cell = grid.at(level, y, x);
    if (cell.empty()) throw std::out_of_range("RouteLotBuilder: a cell outside the lot");
    return cell;
}

} // namespace

RouteLotBuilder::RouteLotBuilder(int columns, int rows, int storeys, int lowestStorey)
    : columns_(columns), rows_(rows), storeys_(storeys), lowestStorey_(lowestStorey) {
    // Checked before the casts below, which would turn a negative size into a huge unsigned one.
    if (columns < 1 || rows < 1 || storeys < 1) throw std::invalid_argument("RouteLotBuilder: an empty lot");
    lot_.grids[kFloorGrid] = emptyGrid(std::uint32_t(storeys), std::uint32_t(rows), std::uint32_t(columns), kFloorCell);
    // Heights belong to corners, so each axis has one more than it has tiles: 3 columns by 2 rows
    // need 4 by 3 heights.
    lot_.grids[kHeightGrid] =
        emptyGrid(std::uint32_t(storeys), std::uint32_t(rows + 1), std::uint32_t(columns + 1), kHeightCell);
    // The lot's x is the route's row.
    lot_.wallGraph = emptyWallGraph(lowestStorey, std::uint32_t(rows), std::uint32_t(columns), std::uint32_t(storeys));
}

RouteLotBuilder& RouteLotBuilder::floor(int storey, int x, int y, std::uint16_t pattern) {
    for (int q = 0; q < 4; ++q)
        quarter(storey, x, y, q, pattern);
    return *this;
}

// Quarter q fills bytes 2q and 2q + 1 of the cell, so quarter 3 is bytes 6 and 7. With a lowest
// storey of -1, storey -1 is grid level 0 and the ground is level 1.
RouteLotBuilder& RouteLotBuilder::quarter(int storey, int x, int y, int quarter, std::uint16_t pattern) {
    if (quarter < 0 || quarter > 3) throw std::out_of_range("RouteLotBuilder: a tile has four quarters");
    putLittleEndian(cellOf(lot_.grids.at(kFloorGrid), gridLevel(storey), x, y), std::size_t(quarter) * 2, pattern, 2);
    return *this;
}

// Giving an id again replaces its earlier name.
RouteLotBuilder& RouteLotBuilder::pattern(std::uint16_t id, std::string name) {
    lot_.floorPatterns[id] = stringmap::Entry{std::move(name), id};
    return *this;
}

RouteLotBuilder& RouteLotBuilder::height(int storey, int x, int y, float height) {
    putLittleEndian(cellOf(lot_.grids.at(kHeightGrid), gridLevel(storey), x, y), 0,
                    std::bit_cast<std::uint32_t>(height), 4);
    return *this;
}

RouteLotBuilder& RouteLotBuilder::storeyHeight(int storey, float height) {
    // Both bounds are inclusive to reach the far corners of the lot.
    for (int x = 0; x <= columns_; ++x)
        for (int y = 0; y <= rows_; ++y)
            this->height(storey, x, y, height);
    return *this;
}

RouteLotBuilder& RouteLotBuilder::covered(int storey, int x, int y, std::uint8_t value) {
    // The cell is four bytes, one per quarter, so filling the whole span covers the tile.
    std::span<std::uint8_t> cell = cellOf(tileGrid(kCoveredGrid, kCoveredCell), gridLevel(storey), x, y);
    for (std::uint8_t& quarter : cell)
        quarter = value;
    return *this;
}

RouteLotBuilder& RouteLotBuilder::water(int x, int y, float level) {
    // Read by (row, column): the grid's width counts rows.
    auto [found, added] = lot_.flatGrids.try_emplace(kWaterGrid);
    terrain::Array2D& grid = found->second;
    if (added) {
        grid.width = std::uint32_t(rows_ + 1);
        grid.height = std::uint32_t(columns_ + 1);
        grid.cellSize = 4;
        grid.cells.assign(std::size_t(grid.width) * grid.height * grid.cellSize, 0);
    }
    // The write below uses a flat index, so a y past the last row would land in the next column's
    // cells instead of failing.
    if (x < 0 || y < 0 || x > columns_ || y > rows_)
        throw std::out_of_range("RouteLotBuilder: a corner outside the lot");
    // With 3 columns and 2 rows the width is 3, so corner (2, 1) is cell 2 * 3 + 1 = 7, at byte
    // 28.
    putLittleEndian(grid.cells, (std::size_t(x) * grid.width + std::size_t(y)) * 4, std::bit_cast<std::uint32_t>(level),
                    4);
    return *this;
}

RouteLotBuilder& RouteLotBuilder::wall(std::uint32_t id, int storey, RoutePoint from, RoutePoint to,
                                       std::optional<std::uint32_t> style) {
    wallgraph::WallGraph& graph = *lot_.wallGraph;
    // Both sides are numbered 0. The braces evaluate left to right, so a new start point gets its
    // id before a new end point.
    graph.walls.push_back({id, pointOf(graph, storey, from), 0, pointOf(graph, storey, to), 0});
    if (style) this->style(id, *style);
    return *this;
}

RouteLotBuilder& RouteLotBuilder::style(std::uint32_t wallId, std::uint32_t style) {
    // Appended without looking for the wall id, so a wall can hold several entries, in call order.
    lot_.roomWallCoverings.push_back({wallId, style, -1, -1});
    return *this;
}

RouteLotBuilder& RouteLotBuilder::stageWall(std::uint32_t id, int storey, RoutePoint from, RoutePoint to) {
    if (!lot_.stageWallGraph) {
        // Copying the main graph carries over its header, with the same size and storeys; its
        // points and walls are then dropped, so stage point ids start again from 1.
        lot_.stageWallGraph = *lot_.wallGraph;
        lot_.stageWallGraph->points.clear();
        lot_.stageWallGraph->walls.clear();
    }
    wallgraph::WallGraph& graph = *lot_.stageWallGraph;
    graph.walls.push_back({id, pointOf(graph, storey, from), 0, pointOf(graph, storey, to), 0});
    return *this;
}

RouteLotBuilder& RouteLotBuilder::fencePost(int storey, RoutePoint at, std::uint32_t style) {
    lot_.fencePosts.push_back({storey, at.y, at.x, style});
    return *this;
}

const terrain::Array2D* RouteLotBuilder::waterLevels() const {
    const auto found = lot_.flatGrids.find(kWaterGrid);
    return found == lot_.flatGrids.end() ? nullptr : &found->second;
}

const array3d::Array3D* RouteLotBuilder::grid(std::uint32_t instance) const {
    // Looked up without inserting, so asking for a grid never creates it.
    const auto found = lot_.grids.find(instance);
    return found == lot_.grids.end() ? nullptr : &found->second;
}

array3d::Array3D& RouteLotBuilder::tileGrid(std::uint32_t instance, std::size_t cellSize) {
    // Only a newly added grid is sized and filled; a later call returns the existing one with its
    // contents and ignores cellSize.
    auto [found, added] = lot_.grids.try_emplace(instance);
    if (added)
        found->second = emptyGrid(std::uint32_t(storeys_), std::uint32_t(rows_), std::uint32_t(columns_), cellSize);
    return found->second;
}

std::int32_t RouteLotBuilder::pointOf(wallgraph::WallGraph& graph, int storey, RoutePoint at) {
    // A wall point holds route y first.
    for (const wallgraph::Point& point : graph.points)
        if (point.level == storey && point.x == at.y && point.y == at.x) return point.id;
    // Ids count up from 1 by following the last point, which holds because points are only
    // appended here.
    const std::int32_t id = graph.points.empty() ? 1 : graph.points.back().id + 1;
    graph.points.push_back({id, at.y, at.x, storey});
    return id;
}

} // namespace wrn::test
