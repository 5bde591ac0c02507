/*
 * Decides whether a wall, fence, arch, half wall or stage piece may stand on a segment, and lists
 * the reasons against it. checkWall brings the tests together: it takes the tile quarters to the
 * left of the segment and of its reverse as the two sides, settles whether they lie in the lot,
 * then gathers refusals from the piece, lock, support, pool and water tests. Objects beside the
 * segment are looked at only while nothing has been refused, and limits on place, slope and level
 * come last. The terrain, walls and objects are only read; refusals are appended to the caller's
 * list.
 */
#include "content/terrain/terrain_edit.h"
#include "content/terrain/terrain_edit_grids.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wrn::content {

using namespace terrain_edit;

namespace {

constexpr std::uint32_t kStyle300 = 300;
constexpr std::uint32_t kStageSide = 301;
// Walls of these styles hold up a piece standing on the same segment one level higher.
constexpr std::array<std::uint32_t, 11> kSupportingWallStyles{1, 3, 5, 6, 7, 8, 9, 10, 15, 22, 23};
// The greatest rise per unit of length for fences and half walls, a slope of about 60 degrees.
constexpr float kSteepest = 1.7320508f;
constexpr float kThird = 0.33333334f;
// Boxes are shrunk by this much so that merely touching a grid line does not count as crossing it.
constexpr float kFootprintInset = 0.001f;
constexpr std::int32_t kRoofOverWalls = 6;
constexpr int kEndReasonArch = 77;
constexpr int kEndReasonWall = 80;

// The values are indexes into the mask tables below and also bit numbers within them, so a change
// here has to be carried over to both tables.
enum Kind : int { kWall = 0, kFence = 1, kArch = 2, kHalfWall = 3, kStyle300Piece = 4, kStagePiece = 5 };

// Kinds that may not already stand on the segment, and kinds looked for at its ends, by the kind built.
constexpr std::array<std::uint8_t, 6> kSegmentMasks{0b1111, 0b1011, 0b0101, 0b1111, 0b10000, 0b100000};
// Bit k of the entry for the kind being built stands for kind k. An arch has 0b1 and so looks for
// plain walls at its ends; a wall has 0b100 and looks for arches; a fence looks for nothing.
constexpr std::array<std::uint8_t, 6> kEndMasks{0b100, 0, 0b1, 0b100, 0b100, 0b100};

// These two kinds may have one side off the lot or locked, and in return have limits on slope and
// level in checkWall.
bool fenceLike(const WallRules& rules) { return rules.kind == kFence || rules.kind == kHalfWall; }

// Holds for a slanted segment of any length, while oneTileDiagonal accepts just those that cross a
// single tile.
bool isDiagonal(const WallSegment& s) { return s.x1 != s.x2 && s.y1 != s.y2; }

bool oneTileDiagonal(const WallSegment& s) { return std::fabs(s.x2 - s.x1) == 1 && std::fabs(s.y2 - s.y1) == 1; }

// Segment ends and footprints come from callers; only values inside the int range become corners.
bool representable(float value) { return std::fabs(value) < 2147483647.0f; }

// Converting a float outside the int range is undefined, so callers bound the value before they
// come here.
std::int32_t truncated(float value) { return static_cast<std::int32_t>(value); }

TerrainCorner tileOf(const TileQuarter& quarter) { return {quarter.x, quarter.y, quarter.level}; }

WallSegment edge(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int level) {
    return {float(x1), float(y1), float(x2), float(y2), level};
}

// A segment and its reverse are the same edge.
bool sameEdge(const WallSegment& a, const WallSegment& b) {
    return (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) ||
           (a.x1 == b.x2 && a.y1 == b.y2 && a.x2 == b.x1 && a.y2 == b.y1);
}

// A point carried in a segment: the middle is in x1 and y1, and the other end is left at zero.
WallSegment middleOf(const WallSegment& s) { return {(s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, 0, 0, s.level}; }

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::optional<Box> insetBox(const TerrainObject::Rect& r) {
    // Written so that a rectangle with a NaN side fails as well as an empty one.
    if (!(r.x0 < r.x1 && r.y0 < r.y1)) return std::nullopt;
    return Box{double(r.x0) + kFootprintInset, double(r.y0) + kFootprintInset, double(r.x1) - kFootprintInset,
               double(r.y1) - kFootprintInset};
}

// The half-unit squares a box overlaps, as ranges of m and n for the squares [m/2, (m+1)/2] x [n/2, (n+1)/2].
struct Squares {
    // The defaults form an empty range, each end lying before its start.
    std::int64_t m0 = 0, m1 = -1, n0 = 0, n1 = -1;
    bool empty() const { return m0 > m1 || n0 > n1; }
};

Squares squaresOf(const Box& box) {
    // Far beyond any lot, but small enough for exact integers: no conversion can overflow.
    constexpr double kReach = double(std::int64_t(1) << 40);
    auto range = [&](double low, double high, std::int64_t& from, std::int64_t& to) {
        // A box from 2.001 to 2.999 covers squares 4 and 5. The - 1 on the upper end keeps out a
        // square the box only touches: a high of 2.5 ends at square 4.
        from = std::int64_t(std::clamp(std::floor(2 * low), -kReach, kReach));
        to = std::int64_t(std::clamp(std::ceil(2 * high) - 1, -kReach, kReach));
        // Rounding alone would give a box of no width one square, since 2.2 to 2.2 yields 4 to 4.
        if (!(low < high)) to = from - 1;
    };
    Squares squares;
    range(box.x0, box.x1, squares.m0, squares.m1);
    range(box.y0, box.y1, squares.n0, squares.n1);
    return squares;
}

// Whether the squares hold one of the parity a diagonal passes: equal parities for the diagonal that rises with x.
bool holdsParity(const Squares& squares, bool rising) {
    if (squares.empty()) return false;
    // Neighbouring squares differ in parity, so a range of two or more in either direction holds
    // both kinds.
    if (squares.m1 > squares.m0 || squares.n1 > squares.n0) return true;
    // In tile (x, y) the rising diagonal passes squares (2x, 2y) and (2x + 1, 2y + 1), whose sums
    // are even. The falling one passes the other two, whose sums are odd.
    return ((squares.m0 + squares.n0) % 2 == 0) == rising;
}

// The edges and diagonals of an object's tile that its wall sides forbid, by direction / 2.
std::vector<WallSegment> forbiddenSides(const TerrainObject& object, std::int32_t x, std::int32_t y, int level) {
    // The lowest bit of direction is dropped, so 5 turns the object as 4 does, and the result
    // stays within 0 to 3.
    const int turn = (object.direction & 6) / 2;
    const WallSegment low = edge(x, y, x + 1, y, level);          // toward -y
    const WallSegment high = edge(x, y + 1, x + 1, y + 1, level); // toward +y
    const WallSegment west = edge(x, y, x, y + 1, level);
    const WallSegment east = edge(x + 1, y, x + 1, y + 1, level);
    const WallSegment rising = edge(x, y, x + 1, y + 1, level);
    const WallSegment falling = edge(x + 1, y, x, y + 1, level);
    // Rows are wallSides bits 8 to 11 followed by the two diagonals; columns are quarter turns.
    // Bit 8 with direction 2 reads row 0, column 1, which is the west edge.
    const std::array<std::array<WallSegment, 4>, 6> table{{
        {high, west, low, east},
        {east, high, west, low},
        {low, east, high, west},
        {west, low, east, high},
        {falling, rising, falling, rising},
        {rising, falling, rising, falling},
    }};
    std::vector<WallSegment> sides;
    for (int bit = 8; bit <= 11; ++bit)
        if (object.wallSides & (1u << bit)) sides.push_back(table[std::size_t(bit - 8)][std::size_t(turn)]);
    // Bits 5 and 7 work the other way round from bits 8 to 11: a clear bit forbids a diagonal.
    // With wallSides at 0 both diagonals are forbidden and no edge is.
    if (!(object.wallSides & (1u << 5))) sides.push_back(table[4][std::size_t(turn)]);
    if (!(object.wallSides & (1u << 7))) sides.push_back(table[5][std::size_t(turn)]);
    return sides;
}

// True exactly when forbiddenSides would return something, whichever way the object is turned. The
// two must be changed together.
bool forbidsAnySide(const TerrainObject& object) {
    return (object.wallSides & 0x0F00) != 0 || !(object.wallSides & (1u << 5)) || !(object.wallSides & (1u << 7));
}

} // namespace

// A style the fence lookup knows is a fence or half wall even if its number is one of the fixed
// ones tested later. Arches do not come out of here; they are asked for through archOn and
// archesAt.
int TerrainEdit::kindOf(std::uint32_t style) const {
    if (walls_.fence)
        if (const std::optional<WallManager::Fence> fence = walls_.fence(style)) return fence->halfWall ? 3 : 1;
    if (style == kStyle300) return kStyle300Piece;
    if (style == kStageSide) return kStagePiece;
    return kWall;
}

// Stricter than lying within the bounds: with minX 0 and maxX 10, x must be from 1 to 9. Levels
// may equal either bound.
bool TerrainEdit::tileInside(TerrainCorner tile) const {
    return bounds_.minX < tile.x && tile.x < bounds_.maxX && bounds_.minY < tile.y && tile.y < bounds_.maxY &&
           bounds_.minLevel <= tile.level && tile.level <= bounds_.maxLevel;
}

bool TerrainEdit::tileLocked(TerrainCorner tile) const { return tileLockedAt(tile); }

bool TerrainEdit::pieceOn(TerrainCorner tile) const {
    const array3d::Array3D* pieces = grid(kStairPieceGrid, 8);
    const std::optional<Cell> cell = cellOf(tile);
    // The first four bytes of a cell hold -1 when it has no piece. A missing grid or a tile off
    // the lot counts as no piece.
    return pieces && tileInLot(tile) && cell && pieces->contains(cell->level, cell->x, cell->y) &&
           std::int32_t(pieces->u32(cell->level, cell->x, cell->y, 0)) != -1;
}

bool TerrainEdit::tileWet(TerrainCorner tile) const {
    const terrain::Array2D* water = waterArray();
    // Water is considered on level 0 alone, and a lot with no water array is dry.
    if (tile.level != 0 || !water) return false;
    constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& [dx, dy] : kCorners) {
        const TerrainCorner corner = offset(tile, dx, dy);
        if (!cornerInLot(corner)) continue;
        const std::optional<float> surface = water->f32(corner.x, corner.y);
        // One corner below the surface makes the tile wet; a corner exactly at the surface does
        // not.
        if (surface && *surface > height(corner)) return true;
    }
    return false;
}

bool TerrainEdit::poolUnder(const TileQuarter& quarter) const {
    const array3d::Array3D* platforms = grid(kPlatformGrid, 16);
    const TerrainCorner tile = tileOf(quarter);
    // The pool is looked up one storey down, so the lowest level has nothing to ask about.
    if (!platforms || !tileInLot(tile) || quarter.level <= bounds_.minLevel || quarter.level > bounds_.maxLevel)
        return false;
    return isPoolRegion(regionOf(*platforms, storeyOff(tile, -1), quarter.quarters));
}

// Adds a refusal itself when it returns true, so a caller may ignore the result.
bool TerrainEdit::overPool(const WallSegment& segment, Refusals& refusals) const {
    const TileQuarter q1 = leftQuarter(segment);
    for (const TileQuarter& quarter : {q1, leftQuarter(segment.reversed())})
        if (tileInLot(tileOf(quarter)) && !poolUnder(quarter)) return false;
    float x = float(q1.x) + 0.5f;
    float y = float(q1.y) + 0.5f;
    // The refusal's place moves from the tile's centre toward the quarters named. Bit 2 alone
    // shifts it to y + 0.83; bits 1 and 2 together shift it toward -x and +y.
    if (q1.quarters & 1) x -= kThird;
    if (q1.quarters & 4) x += kThird;
    if (q1.quarters & 2) y += kThird;
    if (q1.quarters & 8) y -= kThird;
    refuse(&refusals, 70, x, y, q1.level);
    return true;
}

// Looks at both diagonals of the tile, so the one the segment itself would take counts too.
bool TerrainEdit::crossesDiagonal(const TileQuarter& quarter, bool stagePiece) const {
    const std::int32_t x = quarter.x;
    const std::int32_t y = quarter.y;
    for (const WallSegment& diagonal : {edge(x, y, shifted(x, 1), shifted(y, 1), quarter.level),
                                        edge(shifted(x, 1), y, x, shifted(y, 1), quarter.level)}) {
        const std::optional<std::uint32_t> style = walls_.styleOn(diagonal);
        if (!style) continue;
        // A stage piece is stopped by another stage side alone, other pieces by anything that is
        // neither style 300 nor a stage side.
        if (stagePiece ? *style == kStageSide : *style != kStyle300 && *style != kStageSide) return true;
    }
    return false;
}

// One side in the lot is enough, and on that side any one of these will do: quarters that are held
// up, a roof below, a floor under the quarters, or a supporting wall on the same segment one level
// down.
bool TerrainEdit::supported(const WallSegment& segment) const {
    for (const TileQuarter& quarter : {leftQuarter(segment), leftQuarter(segment.reversed())}) {
        const TerrainCorner tile = tileOf(quarter);
        if (!tileInLot(tile)) continue;
        bool held = true;
        for (std::uint8_t bit : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(4), std::uint8_t(8)}) {
            if (!(quarter.quarters & bit)) continue;
            // With no heldUp_ callback, level 0 and the levels below it count as held.
            const bool quarterHeld =
                heldUp_ ? heldUp_(TileQuarter{quarter.x, quarter.y, quarter.level, bit}) : quarter.level <= 0;
            held = held && quarterHeld;
        }
        if (held) return true;
        for (const roofs::Roof& roof : lot_.roofs) {
            if (roof.shape != kRoofOverWalls || roof.level < 0 ||
                std::int64_t(quarter.level) != std::int64_t(roof.level) + 1)
                continue;
            // Keeps the conversions to integers below in range; a NaN coordinate fails the
            // comparison and the roof is skipped.
            if (!(std::fabs(roof.x1) < 1000000.0f && std::fabs(roof.y1) < 1000000.0f &&
                  std::fabs(roof.x2) < 1000000.0f && std::fabs(roof.y2) < 1000000.0f))
                continue;
            // The outer three tiles of the roof on each side give no support. A roof from 0 to 10
            // has lowX 3 and highX 7, so tiles 3 to 6 hold.
            const std::int64_t lowX = truncated(std::min(roof.x1, roof.x2)) + 3;
            const std::int64_t highX = truncated(std::max(roof.x1, roof.x2)) - 3;
            const std::int64_t lowY = truncated(std::min(roof.y1, roof.y2)) + 3;
            const std::int64_t highY = truncated(std::max(roof.y1, roof.y2)) - 3;
            if (lowX <= quarter.x && quarter.x < highX && lowY <= quarter.y && quarter.y < highY) return true;
        }
        const array3d::Array3D* floors = grid(kFloorPatternGrid, 8);
        const array3d::Array3D* flags = grid(kQuarterFlagGrid, 4);
        const std::optional<Cell> cell = cellOf(tile);
        if (floors && flags && cell && floors->contains(cell->level, cell->x, cell->y) &&
            flags->contains(cell->level, cell->x, cell->y)) {
            const std::span<const std::uint8_t> patterns = floors->at(cell->level, cell->x, cell->y);
            const std::span<const std::uint8_t> quarterFlags = flags->at(cell->level, cell->x, cell->y);
            bool floored = true;
            for (std::size_t bit = 0; bit < 4; ++bit) {
                if (!(quarter.quarters & (1u << bit))) continue;
                // Each quarter has two pattern bytes and one flag byte; bit 2 reads pattern bytes
                // 4 and 5. Every quarter the segment touches needs both a pattern and a flag.
                const bool pattern = patterns[2 * bit] != 0 || patterns[2 * bit + 1] != 0;
                floored = floored && pattern && quarterFlags[bit] != 0;
            }
            if (floored) return true;
        }
        if (quarter.level > 0) {
            const WallSegment below{segment.x1, segment.y1, segment.x2, segment.y2, quarter.level - 1};
            const std::optional<std::uint32_t> style = walls_.styleOn(below);
            if (style && std::find(kSupportingWallStyles.begin(), kSupportingWallStyles.end(), *style) !=
                             kSupportingWallStyles.end())
                return true;
        }
    }
    return false;
}

// Whether a dividing wall on the storey runs through the box around the whole footprint. The gaps
// between separate rectangles count as part of it.
bool TerrainEdit::boxCutByWall(const TerrainObject& object, int storey) const {
    std::optional<Box> box;
    for (const TerrainObject::Rect& rect : object.footprint) {
        // Skips empty rectangles, which would otherwise stretch the box to take in their position.
        if (!(rect.x0 < rect.x1 && rect.y0 < rect.y1)) continue;
        if (!box) {
            box = Box{rect.x0, rect.y0, rect.x1, rect.y1};
            continue;
        }
        box = Box{std::min(box->x0, double(rect.x0)), std::min(box->y0, double(rect.y0)),
                  std::max(box->x1, double(rect.x1)), std::max(box->y1, double(rect.y1))};
    }
    if (!box || storey < bounds_.minLevel || storey > bounds_.maxLevel) return false;
    // Clamping to the lot bounds keeps the tile loops below short and their conversions in range,
    // however large the footprint is.
    const Box inset{std::clamp(box->x0 + kFootprintInset, double(bounds_.minX), double(bounds_.maxX)),
                    std::clamp(box->y0 + kFootprintInset, double(bounds_.minY), double(bounds_.maxY)),
                    std::clamp(box->x1 - kFootprintInset, double(bounds_.minX), double(bounds_.maxX)),
                    std::clamp(box->y1 - kFootprintInset, double(bounds_.minY), double(bounds_.maxY))};
    const std::int64_t i0 = std::int64_t(std::floor(inset.x0));
    const std::int64_t i1 = std::int64_t(std::floor(inset.x1));
    const std::int64_t j0 = std::int64_t(std::floor(inset.y0));
    const std::int64_t j1 = std::int64_t(std::floor(inset.y1));
    if (i0 > i1 || j0 > j1) return false;
    for (std::int64_t i = i0; i <= i1; ++i)
        for (std::int64_t j = j0; j <= j1; ++j) {
            const auto x = std::int32_t(i);
            const auto y = std::int32_t(j);
            // Only lines between two tiles of the box are tested. A box from 2 to 3 shrinks to
            // 2.001 to 2.999 and stays in tile 2, so walls along its own sides at 2 and 3 do not
            // cut it.
            if (i > i0 && walls_.dividesOn(edge(x, y, x, y + 1, storey))) return true;
            if (j > j0 && walls_.dividesOn(edge(x, y, x + 1, y, storey))) return true;
            // The part of the box inside this tile, in half-unit squares.
            const Box part{std::max(inset.x0, double(i)), std::max(inset.y0, double(j)),
                           std::min(inset.x1, double(i + 1)), std::min(inset.y1, double(j + 1))};
            // Diagonals are tested by half-unit squares: a box that fills just one corner of a
            // tile is cut by the diagonal passing through that corner's square and not by the
            // other one.
            const Squares squares = squaresOf(part);
            if (holdsParity(squares, true) && walls_.dividesOn(edge(x, y, x + 1, y + 1, storey))) return true;
            if (holdsParity(squares, false) && walls_.dividesOn(edge(x + 1, y, x, y + 1, storey))) return true;
        }
    return false;
}

bool TerrainEdit::objectForbids(const TerrainObject& object, const WallSegment& segment) const {
    // A diagonal runs through the tile's inside, so the footprint is tested as well as the
    // forbidden sides; an edge goes straight on to the sides.
    if (oneTileDiagonal(segment)) {
        const bool rising = (segment.x2 - segment.x1) * (segment.y2 - segment.y1) > 0;
        for (const TerrainObject::Rect& rect : object.footprint)
            if (const std::optional<Box> box = insetBox(rect); box && holdsParity(squaresOf(*box), rising)) return true;
    }
    // An object whose position cannot be turned into a tile forbids no side.
    if (!representable(object.x) || !representable(object.y)) return false;
    const auto x = std::int32_t(std::floor(object.x));
    const auto y = std::int32_t(std::floor(object.y));
    // forbiddenSides adds 1 to both numbers, which would overflow here.
    if (x == INT32_MAX || y == INT32_MAX) return false;
    for (const WallSegment& side : forbiddenSides(object, x, y, segment.level))
        if (sameEdge(side, segment)) return true;
    return false;
}

// Needs objectsAt_ to be set, which checkWall tests before calling.
void TerrainEdit::objectsBeside(const WallSegment& segment, const WallRules& rules, Refusals& refusals) const {
    const std::array<TileQuarter, 2> sides{leftQuarter(segment), leftQuarter(segment.reversed())};
    for (std::size_t side = 0; side < sides.size(); ++side) {
        const TileQuarter& quarter = sides[side];
        const TerrainCorner tile = tileOf(quarter);
        // Both halves beside a diagonal lie in one tile, whose objects are looked at once.
        if (!tileInLot(tile) || (side == 1 && tile == tileOf(sides[0]))) continue;
        for (const TerrainObject& object : objectsAt_(tile.x, tile.y, tile.level)) {
            // Objects with a parent are passed over; the parent is judged in their place if it
            // stands here.
            if (object.parent != 0) continue;
            if (object.pinned) {
                // One pinned object settles this tile, so its other objects are skipped. The tile
                // on the other side is still looked at.
                refuse(&refusals, 75, object.x, object.y, segment.level);
                break;
            }
            // Comes after the pinned test, so the flag does not let a half wall past a pinned
            // object.
            if (rules.kind == kHalfWall && (object.flags & TerrainObject::kBesideHalfWall)) continue;
            if (objectForbids(object, segment)) refuse(&refusals, 12, object.x, object.y, segment.level);
            // Meant for doors with a forbidden side: boxCutByWall asks about the walls held in
            // walls_ and is not given the segment. One object can add both refusals.
            if (rules.blocksLocomotion && object.door && forbidsAnySide(object) && boxCutByWall(object, quarter.level))
                refuse(&refusals, 12, object.x, object.y, segment.level);
        }
    }
}

// For each kind this looks for a piece on the segment and then for one at its two ends, as the
// masks for the kind being built allow. rules.kind must already be within the tables' range.
void TerrainEdit::piecesOnAndAtEnds(const WallSegment& segment, const WallRules& rules, Refusals& refusals) const {
    const WallSegment middle = middleOf(segment);
    const std::optional<std::uint32_t> style = walls_.styleOn(segment);
    for (int k = 0; k <= kStagePiece; ++k) {
        bool present = false;
        if (k == kArch)
            present = walls_.archOn(segment);
        else if (k == kStagePiece)
            present = style && *style == kStageSide;
        else if (k != kStyle300Piece)
            present = style && *style != kStageSide && kindOf(*style) == k;
        // Whatever kind is in the way, the place given is the middle of the segment being built.
        if ((kSegmentMasks[std::size_t(rules.kind)] >> k & 1) && present)
            refuse(&refusals, 65, middle.x1, middle.y1, segment.level);
        if (!(kEndMasks[std::size_t(rules.kind)] >> k & 1)) continue;
        std::optional<WallSegment> found;
        for (const auto& [x, y] : {std::pair{segment.x1, segment.y1}, std::pair{segment.x2, segment.y2}}) {
            // The first match at either end is enough, so a kind adds at most one refusal for the
            // ends.
            if (found) break;
            if (k == kArch) {
                const std::vector<WallSegment> arches = walls_.archesAt(x, y, segment.level);
                if (!arches.empty()) found = arches.front();
                continue;
            }
            // Style 300 and stage sides are left out first, as kindOf might otherwise name them as
            // a kind being looked for.
            for (const WallManager::WallAt& wall : walls_.wallsAt(x, y, segment.level))
                if (wall.style != kStyle300 && wall.style != kStageSide && kindOf(wall.style) == k) {
                    found = wall.segment;
                    break;
                }
        }
        if (!found) continue;
        int reason = 0;
        if ((rules.kind == kWall || rules.kind == kHalfWall) && k == kArch) reason = kEndReasonArch;
        if (rules.kind == kArch && k == kWall) reason = kEndReasonWall;
        // The refusal points at the piece found at the end, not at the one being built.
        const WallSegment at = middleOf(*found);
        refuse(&refusals, reason, at.x1, at.y1, found->level);
    }
}

// True when the piece may stand. Most tests carry on after a refusal, so one call can give several
// reasons; the returns in between stop where later tests would have nothing sound to work on.
bool TerrainEdit::checkWall(const WallSegment& segment, const WallRules& rules, Refusals& refusals) const {
    // The list may hold entries from earlier calls, so only growth from here on counts as a
    // refusal.
    const std::size_t before = refusals.size();
    auto refused = [&] { return refusals.size() != before; };
    const TileQuarter q1 = leftQuarter(segment);
    const TileQuarter q2 = leftQuarter(segment.reversed());
    const TerrainCorner tile1 = tileOf(q1);
    const TerrainCorner tile2 = tileOf(q2);
    const WallSegment middle = middleOf(segment);
    const bool in1 = tileInLot(tile1);
    const bool in2 = tileInLot(tile2);
    // A kind that names no piece may stand nowhere: refused as a piece off the lot, with nothing else tested.
    if (rules.kind < kWall || rules.kind > kStagePiece) {
        refuse(&refusals, 64, float(tile1.x) + 0.5f, float(tile1.y) + 0.5f, tile1.level);
        return false;
    }

    // Walls, arches and stage pieces need both sides in the lot. A fence or half wall may run
    // along its border with one side out, and is refused by the next test when both are.
    if (!in1 && !fenceLike(rules)) {
        refuse(&refusals, 64, float(tile1.x) + 0.5f, float(tile1.y) + 0.5f, tile1.level);
        return false;
    }
    if (!in2 && (!fenceLike(rules) || !in1)) {
        refuse(&refusals, 64, float(tile2.x) + 0.5f, float(tile2.y) + 0.5f, tile2.level);
        return false;
    }
    // A side may be in the lot while an end lies beyond any corner: that end is outside too.
    if (!representable(segment.x1) || !representable(segment.y1) || !representable(segment.x2) ||
        !representable(segment.y2)) {
        refuse(&refusals, 64, float(tile1.x) + 0.5f, float(tile1.y) + 0.5f, tile1.level);
        return false;
    }

    const bool diagonal = isDiagonal(segment);
    // Either this or the later diagonal test can add reason 76, not both, as they need opposite
    // values of mayPlaceDiagonally.
    if (rules.mayPlaceDiagonally && diagonal && crossesDiagonal(q1, rules.kind == kStagePiece))
        refuse(&refusals, 76, middle.x1, middle.y1, segment.level);
    piecesOnAndAtEnds(segment, rules, refusals);
    if (!rules.mayPlaceDiagonally && diagonal) refuse(&refusals, 76, middle.x1, middle.y1, segment.level);

    // A side off the lot counts as locked. A border fence with its inner tile unlocked therefore
    // passes, since a fence is refused only when both sides are locked.
    const bool locked1 = !in1 || tileLocked(tile1);
    const bool locked2 = !in2 || tileLocked(tile2);
    if (fenceLike(rules) ? locked1 && locked2 : locked1 || locked2)
        refuse(&refusals, 69, float(tile1.x) + 0.5f, float(tile1.y) + 0.5f, tile1.level);

    // Needs the ends to have passed the representable test above.
    const TerrainCorner end1{truncated(segment.x1), truncated(segment.y1), segment.level};
    const TerrainCorner end2{truncated(segment.x2), truncated(segment.y2), segment.level};
    // An exact comparison: the slightest difference between the two ends is refused.
    if (rules.requiresFlatBottom && height(end1) != height(end2))
        refuse(&refusals, 73, middle.x1, middle.y1, segment.level);
    if (rules.requiresSupportUnderneath && !supported(segment))
        refuse(&refusals, 72, middle.x1, middle.y1, segment.level);
    overPool(segment, refusals);
    // Both sides have to be wet. A side off the lot counts as wet, so a border fence depends on
    // its inner tile alone.
    if (!rules.submersible && (!in1 || tileWet(tile1)) && (!in2 || tileWet(tile2)))
        refuse(&refusals, 71, float(tile1.x) + 0.5f, float(tile1.y) + 0.5f, tile1.level);
    // One end on good ground is enough to pass.
    if (beachBad(end1) && beachBad(end2))
        refuse(&refusals, 164, float(tile1.x) + 0.5f, float(tile1.y) + 0.5f, tile1.level);

    // Skipped once anything has been refused, so an object's reasons do not appear beside those
    // from the tests above.
    if (!refused() && objectsAt_ && rules.kind != kArch && rules.kind != kStyle300Piece)
        objectsBeside(segment, rules, refusals);
    if (refused()) return false;
    // Returns false without adding a reason: callers have to go by the result and not by whether
    // the list grew.
    if (oneTileDiagonal(segment) && rules.kind != kArch && rules.kind != kStyle300Piece && pieceOn(tile1)) return false;

    // These kinds must keep clear of the outermost tiles on both sides; a fence is not held to
    // this.
    if (rules.kind == kWall || rules.kind == kStagePiece || rules.kind == kHalfWall)
        if (!tileInside(tile1) || !tileInside(tile2)) refuse(&refusals, 69, middle.x1, middle.y1, segment.level);
    if (fenceLike(rules)) {
        const float length = std::hypot(segment.x2 - segment.x1, segment.y2 - segment.y1);
        // A rise of 2 over a length of 1 is too steep, while the same rise over a one-tile
        // diagonal gives 1.41 and passes. The length test avoids dividing by zero.
        if (length > 0 && std::fabs(height(end2) - height(end1)) / length > kSteepest)
            refuse(&refusals, 49, middle.x1, middle.y1, segment.level);
        // Fences and half walls may not stand below level 0.
        if (segment.level < 0) refuse(&refusals, 28, middle.x1, middle.y1, segment.level);
    }
    return !refused();
}

} // namespace wrn::content
