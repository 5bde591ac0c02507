/*
 * Works out which quarters of the lot's tiles are open to the sky and which hold pools. The
 * constructor does all the work: it finds once what lies over each quarter, compares that height
 * with each level's floor, and packs the answers into one byte a tile in two arrays of the same
 * shape. The query methods only read those arrays. Stored level 0 is the ground, which is grid
 * level ground, so basements are consulted but not stored.
 */
#include "sim/rooms/outside_grid.h"

#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "sim/core/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFloorGrid = 0;   // four 16-bit floor patterns a tile, 0 for none
constexpr std::uint32_t kHeightGrid = 1;  // corner heights
constexpr std::uint32_t kKindGrid = 20;   // four 32-bit quarter floor kinds
constexpr std::uint32_t kLaidGrid = 21;   // a byte a quarter, not 0 where the floor is laid
constexpr std::uint32_t kFilledGrid = 27; // first 32-bit value kEmptyTile where nothing is
constexpr std::uint32_t kEmptyTile = 0xFFFFFFFF;
constexpr float kStorey = 3.0f;
constexpr float kPoolDepth = 0.25f;      // the ground over a basement pool counts as this much lower
constexpr float kAbove = 0.001f;         // what lies over an upper floor must rise past this to cover it
constexpr std::int64_t kFlushSteps = 33; // floats fewer than this many steps apart are level

struct Quarter {
    std::uint8_t bit;
    float a; // the sample point's offset from the tile's centre
    float b;
};
// Each bit is 1 shifted by the quarter's index, which pool and open rely on when they shift by a
// quarter number. For tile 5, 7 the sample points are about (5.17, 7.5), (5.5, 7.83), (5.83, 7.5)
// and (5.5, 7.17).
constexpr std::array<Quarter, 4> kQuarters{{{1, -1.0f / 3, 0}, {2, 0, 1.0f / 3}, {4, 1.0f / 3, 0}, {8, 0, -1.0f / 3}}};

bool poolKind(std::uint32_t kind) { return kind == 3 || kind == 5; }

// A grid with another cell size counts as absent, so readers can take the cell layout for granted.
const array3d::Array3D* grid(const content::Lot& lot, std::uint32_t id, std::size_t cellSize) {
    auto found = lot.grids.find(id);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

// The float's place among all floats, counted through zero.
std::int64_t floatStep(float value) {
    // Both zeros give 0, and the smallest negative float gives -1, next to 1 for the smallest
    // positive one, so differences stay meaningful across zero.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFF);
    return bits & 0x80000000 ? -magnitude : magnitude;
}

// The tolerance grows with the values. Near 3.0 a step is about 0.00000024, so heights up to about
// 0.0000076 apart are level; near zero the margin is far smaller.
bool flush(float a, float b) { return std::llabs(floatStep(a) - floatStep(b)) < kFlushSteps; }

// Floor heights of the outside grid's levels over the corner heights, 3 a storey where the grid has none.
class FloorHeights {
public:
    // Five grid levels with the ground at 2 give a top of 2. The top is set even when the grid is
    // too small to interpolate in; heights_ then stays null and at falls back to flat storeys.
    FloorHeights(const array3d::Array3D* heights, int ground) : ground_(ground) {
        if (heights)
            top_ = static_cast<int>(
                std::min<std::int64_t>(std::int64_t(heights->levels) - ground - 1, std::numeric_limits<int>::max()));
        if (heights && heights->sizeX >= 2 && heights->sizeY >= 2 && top_ >= -ground) heights_ = heights;
    }

    // The highest level the height grid holds; -1 without one.
    int top() const { return top_; }

    float at(int level, float a, float b) const {
        if (!heights_) return static_cast<float>(level) * kStorey;
        // Levels beyond the grid continue from the nearest held one at 3 a storey: with a top of
        // 2, level 4 is the height at level 2 plus 6.
        if (level > top_) return at(top_, a, b) + static_cast<float>(level - top_) * kStorey;
        if (level < -ground_) return at(-ground_, a, b) - static_cast<float>(-ground_ - level) * kStorey;
        const int gridLevel = ground_ + level;
        const auto lastA = static_cast<float>(heights_->sizeX - 1), lastB = static_cast<float>(heights_->sizeY - 1);
        // fmax and fmin take a NaN to the low corner.
        a = std::fmin(std::fmax(a, 0.0f), lastA);
        b = std::fmin(std::fmax(b, 0.0f), lastB);
        // The cell stops one short of the last corner so that ia + 1 exists. With 65 corners, a =
        // 64 gives cell 63 and a fraction of 1, which is exactly the last corner.
        const int ia = std::min(static_cast<int>(a), static_cast<int>(heights_->sizeX) - 2);
        const int ib = std::min(static_cast<int>(b), static_cast<int>(heights_->sizeY) - 2);
        const float fa = a - static_cast<float>(ia), fb = b - static_cast<float>(ib);
        auto corner = [&](int ca, int cb) { return heights_->f32(gridLevel, ca, cb, 0); };
        // Interpolates along the first axis on both sides of the cell, then between the two
        // results along the second.
        const float low = corner(ia, ib) + (corner(ia + 1, ib) - corner(ia, ib)) * fa;
        const float high = corner(ia, ib + 1) + (corner(ia + 1, ib + 1) - corner(ia, ib + 1)) * fa;
        return low + (high - low) * fb;
    }

private:
    const array3d::Array3D* heights_ = nullptr;
    int ground_ = 0;
    int top_ = -1;
};

struct RoofOver {
    float minA, maxA, minB, maxB;
    std::unique_ptr<const RoofSurface> surface; // none: infinitely high
};

// What the grids say of one level's tiles.
struct Grids {
    const array3d::Array3D* floors;
    const array3d::Array3D* kinds;
    const array3d::Array3D* laid;
    const array3d::Array3D* filled;

    // A floor needs both a pattern and a laid byte; if either grid is absent, no quarter has one.
    bool floorAt(int gridLevel, int a, int b, int quarter) const {
        if (!floors || !laid) return false;
        std::span<const std::uint8_t> laidCell = laid->at(gridLevel, a, b);
        return floors->i16(gridLevel, a, b, std::size_t(quarter)) != 0 && !laidCell.empty() &&
               laidCell[std::size_t(quarter)] != 0;
    }
    bool poolAt(int gridLevel, int a, int b, int quarter) const {
        return kinds && kinds->contains(gridLevel, a, b) && poolKind(kinds->u32(gridLevel, a, b, std::size_t(quarter)));
    }
};

} // namespace

OutsideGrid::OutsideGrid(const content::Lot& lot, const RoomMap& rooms, const RoofSurfaces& roofSurfaces) {
    const int ground = content::gridIndex(lot, 0);
    const Grids grids{grid(lot, kFloorGrid, 8), grid(lot, kKindGrid, 16), grid(lot, kLaidGrid, 4),
                      grid(lot, kFilledGrid, 8)};
    const FloorHeights heights(grid(lot, kHeightGrid, 4), ground);
    const int top = heights.top();

    std::vector<RoofOver> roofs;
    for (const roofs::Roof& roof : lot.roofs) {
        if (!roofSurfaces.sensible(roof)) continue;
        // The roof's level is turned into one counted from the ground, as at expects, and its base
        // is the floor height at its first corner as given, before the corners are sorted into
        // bounds.
        float base = heights.at(content::gridIndex(lot, roof.level) - ground, roof.x1, roof.y1);
        roofs.push_back({std::min(roof.x1, roof.x2), std::max(roof.x1, roof.x2), std::min(roof.y1, roof.y2),
                         std::max(roof.y1, roof.y2), roofSurfaces.surface(roof, base)});
    }
    // Without laid floors or a ground level in the height grid, nothing is stored.
    if (!grids.laid || top < 0) return;

    if (top >= kMaxLevels || grids.laid->sizeX > std::uint32_t(kMaxTiles) ||
        grids.laid->sizeY > std::uint32_t(kMaxTiles))
        WRN_WARN_ONCE("outside grid: tiles past 256 and levels past 16 are left out");
    firstCount = static_cast<int>(std::min<std::uint32_t>(grids.laid->sizeX, kMaxTiles));
    secondCount = static_cast<int>(std::min<std::uint32_t>(grids.laid->sizeY, kMaxTiles));
    // Only the stored levels are cut here. The search for what lies over a quarter still starts at
    // top, so a floor above the last stored level covers those below.
    levelCount = std::min(top + 1, kMaxLevels);
    tiles.assign(std::size_t(levelCount) * std::size_t(firstCount) * std::size_t(secondCount), 0);
    pools = tiles;

    // What lies over a quarter's sample point is the same from every level, so it is found once.
    auto over = [&](int a, int b, int q, float sa, float sb) {
        bool underRoof = false;
        float highest = std::numeric_limits<float>::lowest();
        for (const RoofOver& roof : roofs) {
            if (!(sa >= roof.minA && sa <= roof.maxA && sb >= roof.minB && sb <= roof.maxB)) continue;
            underRoof = true;
            highest = std::max(highest,
                               roof.surface ? roof.surface->surfaceAt(sa, sb) : std::numeric_limits<float>::infinity());
        }
        // Any roof over the point decides the height by itself, even if a floor lies higher.
        // Without a roof it is the highest laid floor, and failing that the ground.
        if (underRoof) return highest;
        for (int k = top; k >= 1; --k)
            if (grids.floorAt(ground + k, a, b, q)) return heights.at(k, sa, sb);
        float groundHeight = heights.at(0, sa, sb);
        if (ground >= 1 && grids.poolAt(ground - 1, a, b, q)) groundHeight -= kPoolDepth;
        return groundHeight;
    };
    std::vector<std::array<float, 4>> overs(std::size_t(firstCount) * std::size_t(secondCount));
    for (int a = 0; a < firstCount; ++a)
        for (int b = 0; b < secondCount; ++b)
            for (int q = 0; q < 4; ++q)
                overs[std::size_t(a) * std::size_t(secondCount) + std::size_t(b)][std::size_t(q)] =
                    over(a, b, q, float(a) + 0.5f + kQuarters[std::size_t(q)].a,
                         float(b) + 0.5f + kQuarters[std::size_t(q)].b);

    for (int i = 0; i < levelCount; ++i) {
        const int gridLevel = ground + i;
        for (int a = 0; a < firstCount; ++a)
            for (int b = 0; b < secondCount; ++b) {
                std::uint8_t& tileByte = tiles[index(i, a, b)];
                std::uint8_t& poolByte = pools[index(i, a, b)];
                const bool filled = grids.filled && grids.filled->contains(gridLevel, a, b) &&
                                    grids.filled->u32(gridLevel, a, b, 0) != kEmptyTile;
                for (int q = 0; q < 4; ++q) {
                    const Quarter& quarter = kQuarters[std::size_t(q)];
                    if (gridLevel >= 0 && grids.poolAt(gridLevel, a, b, q)) poolByte |= quarter.bit;
                    const float sa = float(a) + 0.5f + quarter.a, sb = float(b) + 0.5f + quarter.b;
                    // A quarter in a room numbered above 0 gets neither its open bit nor kCovered,
                    // but its pool bit has already been set.
                    if (static_cast<std::int32_t>(rooms.roomAt(i, sa, sb)) > 0) continue;
                    bool covered = filled;
                    bool poolBelow = false;
                    if (!covered) {
                        const float h = heights.at(i, sa, sb);
                        const float above =
                            overs[std::size_t(a) * std::size_t(secondCount) + std::size_t(b)][std::size_t(q)];
                        const bool hasFloor = i == 0 || grids.floorAt(gridLevel, a, b, q);
                        // With flat storeys, a laid top floor at 3 meets itself, is flush and
                        // stays open. The ground at 0 beneath it meets 3 and is covered. Level 1
                        // without a floor over bare ground meets 0, which is not above 3.001, and
                        // stays open.
                        covered = (i > 0 && above > h + kAbove) || (hasFloor && !flush(h, above));
                        // A quarter right over a pool counts as open even under a roof, unless its
                        // tile is filled. Ground at 0 over a basement pool meets -0.25, is not
                        // flush, and is opened by this test.
                        poolBelow = covered && gridLevel - 1 >= 0 && grids.poolAt(gridLevel - 1, a, b, q);
                    }
                    if (!covered || poolBelow)
                        tileByte |= quarter.bit;
                    else
                        tileByte |= kCovered;
                }
            }
    }
}

// Outside the grid this gives 0, the same as a tile with no bits set.
std::uint8_t OutsideGrid::tile(int level, int a, int b) const {
    return inside(level, a, b) ? tiles[index(level, a, b)] : 0;
}

bool OutsideGrid::pool(int level, int a, int b, int quarter) const {
    if (!inside(level, a, b) || quarter < 0 || quarter > 3) return false;
    return (pools[index(level, a, b)] >> quarter) & 1;
}

// No value means the point is off the stored grid; false means it is on the grid but its quarter
// is not open, which includes quarters inside rooms.
std::optional<bool> OutsideGrid::open(int level, float a, float b) const {
    // Written so that a NaN fails the test.
    if (!(a >= 0.0f && b >= 0.0f && a < static_cast<float>(firstCount) && b < static_cast<float>(secondCount)) ||
        level < 0 || level >= levelCount)
        return std::nullopt;
    // The range test has to come first, since converting a NaN or an oversized float to int is
    // undefined. With both values at least 0, the cast rounds down to the tile.
    const int ta = static_cast<int>(a), tb = static_cast<int>(b);
    // pointQuarter gets the position within the tile, and its numbering has to match the order of
    // kQuarters.
    const int quarter = World::pointQuarter(a - static_cast<float>(ta), b - static_cast<float>(tb));
    return (tiles[index(level, ta, tb)] >> quarter) & 1;
}

} // namespace wrn::sim
