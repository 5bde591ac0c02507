#pragma once

#include "content/build/room_grid.h"
#include "content/lot/lot.h"
#include "formats/lot/array3d.h"

#include <array>
#include <cstdint>
#include <vector>

// The ground plan of a deck, foundation or stage and the lot's platform grid. Points are lot corners (x, y) in
// tiles; tile (x, y) is the unit square whose low corner is (x, y). A tile is cut by its diagonals into four
// quarters: 0 touches its low x side, 1 its high y side, 2 its high x side, 3 its low y side (mask bit 1 << n).
namespace app {

inline constexpr std::uint32_t kPlatformGrid = 20; // per tile a signed 32-bit platform id per quarter, -1 for none
inline constexpr std::size_t kPlatformCellSize = 16;
inline constexpr std::int32_t kNoPlatform = -1;
inline constexpr unsigned char kWholeTile = 15;

// An axis-aligned rectangle ("square") or a rectangle turned by 45 degrees ("diamond") dragged over the lot.
struct PlatformArea {
    using Corner = std::array<int, 2>;  // x, y
    using Quarter = std::array<int, 3>; // tile x, tile y, quarter

    std::uint8_t shape = 0; // 0 square, 1 diamond
    std::int32_t ax = 0;    // square: low corner; diamond: dragged tip a
    std::int32_t ay = 0;
    std::int32_t bx = 0; // square: high corner; diamond: the opposite tip b
    std::int32_t by = 0;
    std::int32_t startX = 0; // diamond: the tip with the least x
    std::int32_t startY = 0;
    std::int32_t lowTurnX = 0;  // diamond: x of the tip with the least y
    std::int32_t highTurnX = 0; // diamond: x of the tip with the greatest y

    // A square covers the tiles x0 <= x < x1, y0 <= y < y1. A diamond's a and b are its least and greatest tips
    // along the axis of its larger extent; every member relies on that order.
    static PlatformArea square(int x0, int y0, int x1, int y1);
    static PlatformArea diamond(Corner a, Corner b);

    bool isDiamond() const { return (shape & 1) != 0; }
    // A diamond's tips moved outward by margin: least x, least y, greatest y, greatest x.
    std::array<Corner, 4> tips(int margin) const;
    // Every corner of the diamond grown by margin but its four tips, by x and then by y, both ascending.
    std::vector<Corner> cornersWithin(int margin) const;
    std::vector<Quarter> quarters() const;
    // The corners the top touches or borders, and the corners whose ground a plan checks.
    std::vector<Corner> topCorners() const;
    std::vector<Corner> checkedCorners() const;
    // The unit edges around the area at a storey.
    std::vector<wrn::content::WallSegment> outline(int level) const;
    // Whether the point lies inside or on the border.
    bool contains(float x, float y) const;
    // The bounding box's low and high corner.
    std::array<Corner, 2> bounds() const;
    // An origin and two edge vectors, each in route order (y first), that span the area as a parallelogram.
    std::array<float, 6> base() const;
};

// The quarters of one tile that touch one side of a wall segment.
struct Side {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t quarters = 0;
    bool operator==(const Side&) const = default;
};

// The two sides of a unit segment: below and above an edge along x (a segment of no length counts as one), left
// and right of an edge along y, and the two halves of the tile a diagonal cuts.
std::array<Side, 2> sidesOf(const wrn::content::WallSegment& segment);

// The lot's platform grid: grid 20 with 16-byte cells; none when it is missing or has other cells.
const wrn::array3d::Array3D* platformGrid(const wrn::content::Lot& lot);
wrn::array3d::Array3D* platformGrid(wrn::content::Lot& lot);

// The id one quarter of a tile holds at a grid index; -1 outside the grid.
std::int32_t platformAt(const wrn::array3d::Array3D& grid, int gridIndex, int x, int y, int quarter);
// Writes one quarter's id; a cell outside the grid is left alone (false).
bool setPlatformAt(wrn::array3d::Array3D& grid, int gridIndex, int x, int y, int quarter, std::int32_t id);

// The id that all chosen quarters (mask bits 1, 2, 4, 8) of a tile share; -1 when they differ, when none is
// chosen or outside the grid. With mask 15 it is the whole tile's id.
std::int32_t platformRegion(const wrn::array3d::Array3D& grid, int gridIndex, int x, int y, unsigned char quarters);

} // namespace app
