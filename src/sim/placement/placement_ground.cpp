/*
 * Judges one tile of the lot for one object. A point and the object's flags enter through code,
 * which runs the bounds, floor, water, pool, slope, beach and ceiling rules in a fixed order, and
 * the first broken rule supplies the reason. The smaller tests it calls read the grids picked up
 * by the constructor. A grid that is absent makes the tests built on it answer false or unknown
 * rather than fail. Storeys count from the ground, so reads of the layered grids turn a storey
 * into a layer with gridLevel first.
 */
#include "sim/placement/placement_ground.h"

#include "content/lot/storey_levels.h"

#include <climits>
#include <cmath>
#include <utility>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kHeightGrid = 1;
constexpr std::uint32_t kQuarterKindGrid = 20;
constexpr std::uint32_t kSurfaceGrid = 21;
constexpr std::uint32_t kWaterArray = 15222;
constexpr float kCeilingHeight = 3.0f;
// Heights are floats, so a storey 3 high may measure a hair less. With the slack a height of
// 2.9995 passes (3.0005), while 2.99 still fails (2.991).
constexpr float kCeilingSlack = 0.001f;

// Object flags.
constexpr std::uint16_t kNoSurfaceCheck = 0x4000;
// Placement flags.
constexpr std::uint16_t kOnFloor = 0x1;
// Each placement bit lifts a refusal rather than asking for a kind of place, so an object with
// none of them set is refused on floor and on bare ground alike.
constexpr std::uint16_t kOnGround = 0x2;
constexpr std::uint16_t kInWater = 0x4;
constexpr std::uint16_t kOnSlope = 0x100;
constexpr std::uint16_t kNoFloorCheck = 0x200;
constexpr std::uint16_t kOnPool = 0x800;
constexpr std::uint16_t kNoGroundTests = 0x2000;
constexpr std::uint16_t kInWaterToo = 0x4000;
// Second placement flags.
constexpr std::uint16_t kNoFloorCheckToo = 0x4;
constexpr std::uint16_t kAnyCeiling = 0x20;
constexpr std::uint16_t kOnBeach = 0x40;
constexpr std::uint16_t kNearShore = 0x80;
constexpr std::uint16_t kOnShore = 0x100;

// Reasons.
constexpr unsigned kRefused = 0x10000;
constexpr unsigned kOffTheLot = 2;
constexpr unsigned kOffTheLevels = 3;
constexpr unsigned kLowCeiling = 47;
constexpr unsigned kNotFlat = 18;
constexpr unsigned kNotOnFloor = 141;
constexpr unsigned kNotOnGround = 142;
constexpr unsigned kNoFloor = 143;
constexpr unsigned kOnAPool = 144;
constexpr unsigned kInTheWater = 145;
constexpr unsigned kNotDry = 159;
constexpr unsigned kNearTheShore = 160;
constexpr unsigned kOnTheShore = 161;
constexpr unsigned kNotOnBeach = 166;

// Beach band kinds.
constexpr int kBeachBand = 4;
constexpr int kNearShoreBand = 2;
constexpr int kShoreBand = 1;

// A grid with another cell size counts as absent, because the tests read fixed positions inside a
// cell: four 16-bit values need 8 bytes, four 32-bit ones 16.
std::optional<array3d::Array3D> gridOf(const content::Lot& lot, std::uint32_t number, std::size_t cellSize) {
    auto found = lot.grids.find(number);
    if (found == lot.grids.end() || found->second.cellSize != cellSize) return std::nullopt;
    return found->second;
}

} // namespace

// gridIndex gives the layer of storey 0, and its negative is the storey kept in layer 0. If the
// ground is layer 2, lowestStorey is -2 and gridLevel turns storey 1 into layer 3.
PlacementGround::PlacementGround(const content::Lot& lot)
    : bounds(lot.worldBounds), lowestStorey(-content::gridIndex(lot, 0)), floors(gridOf(lot, kFloorGrid, 8)),
      surface(gridOf(lot, kSurfaceGrid, 4)), heights(gridOf(lot, kHeightGrid, 4)),
      quarterKinds(gridOf(lot, kQuarterKindGrid, 16)) {
    if (auto found = lot.flatGrids.find(kWaterArray); found != lot.flatGrids.end()) water = found->second;
}

// `strict` matters only together with `all`; the any-quarter answer never looks at the laid
// surface.
bool PlacementGround::floorTest(const Tile& tile, bool all, bool strict) const {
    int level = gridLevel(tile.level);
    if (!floors || !floors->contains(level, tile.x, tile.y)) return false;
    int floored = 0;
    for (int q = 0; q < 4; ++q)
        floored += floors->i16(level, tile.x, tile.y, static_cast<std::size_t>(3 - q)) != 0;
    if (!all) return floored > 0;
    if (floored < 4) return false;
    if (!strict) return true;
    // Without a surface grid nothing can be shown to be laid, so a strict test fails even where
    // all four quarters are floored.
    if (!surface || !surface->contains(level, tile.x, tile.y)) return false;
    for (std::uint8_t laid : surface->at(level, tile.x, tile.y))
        if (laid == 0) return false;
    return true;
}

// The ground storey is solid whatever is laid on it; storeys above and below it need the floor
// test.
bool PlacementGround::solidFloor(const Tile& tile, bool all, bool strict) const {
    return tile.level == 0 || floorTest(tile, all, strict);
}

// Since mixed quarters give -1, a tile that is only partly pool doesn't count as pool for the
// callers that compare the result with 3 and 5.
int PlacementGround::wholeRegion(const Tile& tile) const {
    int level = gridLevel(tile.level);
    if (!validTile(tile) || !quarterKinds || !quarterKinds->contains(level, tile.x, tile.y)) return -1;
    std::uint32_t kind = quarterKinds->u32(level, tile.x, tile.y, 0);
    for (std::size_t q = 1; q < 4; ++q)
        if (quarterKinds->u32(level, tile.x, tile.y, q) != kind) return -1;
    return static_cast<int>(kind);
}

bool PlacementGround::anyQuarterRegion(const Tile& tile, int a, int b) const {
    int level = gridLevel(tile.level);
    if (!validTile(tile) || !quarterKinds || !quarterKinds->contains(level, tile.x, tile.y)) return false;
    for (std::size_t q = 0; q < 4; ++q) {
        // Widened to 64 bits so that a kind beyond the int range can't come out equal to a
        // negative a or b.
        auto kind = static_cast<std::int64_t>(quarterKinds->u32(level, tile.x, tile.y, q));
        if (kind == a || kind == b) return true;
    }
    return false;
}

std::optional<float> PlacementGround::heightAt(int storey, int x, int y) const {
    int level = gridLevel(storey);
    if (!heights || !heights->contains(level, x, y)) return std::nullopt;
    return heights->f32(level, x, y, 0);
}

// Water exists for the ground storey alone, and ground exactly level with the surface is not under
// water.
bool PlacementGround::cornerUnderWater(int x, int y, int level) const {
    if (level != 0 || !validCorner(x, y, 0) || !water) return false;
    std::optional<float> surfaceHeight = water->f32(x, y);
    std::optional<float> ground = heightAt(0, x, y);
    return surfaceHeight && ground && *ground < *surfaceHeight;
}

bool PlacementGround::flat(const Tile& tile) const {
    if (tile.x < 0 || tile.y < 0) return false;
    // The far corner must be known before comparing: two empty optionals are equal, so a tile with
    // no heights at all would otherwise pass as flat. After this check a single missing corner
    // compares unequal. Heights must match exactly, with no slack.
    std::optional<float> far = heightAt(tile.level, tile.x + 1, tile.y + 1);
    if (!far) return false;
    return heightAt(tile.level, tile.x, tile.y) == far && heightAt(tile.level, tile.x + 1, tile.y) == far &&
           heightAt(tile.level, tile.x, tile.y + 1) == far;
}

bool PlacementGround::lowCeiling(const Tile& tile, bool needFloorAbove) const {
    // The top storey has nothing above it and so is never low. Stopping there also keeps level + 1
    // from overflowing in the lines below.
    if (!validTile(tile) || tile.level >= bounds->maxLevel || tile.level + 1 < bounds->minLevel) return false;
    if (needFloorAbove && !floorTest({tile.x, tile.y, tile.level + 1}, true, true)) return false;
    if (!heights) return false;
    const int corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners) {
        int x = tile.x + corner[0], y = tile.y + corner[1];
        if (x < std::int64_t(bounds->minX) - 1 || x > std::int64_t(bounds->maxX) + 1 ||
            y < std::int64_t(bounds->minY) - 1 || y > std::int64_t(bounds->maxY) + 1)
            continue;
        // One low corner is enough to refuse, and a corner whose height is missing on either
        // storey is passed over.
        std::optional<float> floor = heightAt(tile.level, x, y), ceiling = heightAt(tile.level + 1, x, y);
        if (floor && ceiling && *ceiling - *floor + kCeilingSlack < kCeilingHeight) return true;
    }
    return false;
}

bool PlacementGround::beach(std::optional<unsigned char> side, float x, float y, int level, int kinds) const {
    return level <= 0 && bounds && content::isBeachLocation(*bounds, side, x, y, kinds);
}

bool PlacementGround::validTile(const Tile& tile) const {
    return bounds && tile.x >= bounds->minX && tile.x <= bounds->maxX && tile.y >= bounds->minY &&
           tile.y <= bounds->maxY && tile.level >= bounds->minLevel && tile.level <= bounds->maxLevel;
}

// Corners run one further than tiles: tiles 0 to 9 have corners 0 to 10. The sum is made in 64
// bits so that a bound of INT_MAX doesn't wrap.
bool PlacementGround::validCorner(int x, int y, int level) const {
    return bounds && x >= bounds->minX && x <= std::int64_t(bounds->maxX) + 1 && y >= bounds->minY &&
           y <= std::int64_t(bounds->maxY) + 1 && level >= bounds->minLevel && level <= bounds->maxLevel;
}

unsigned PlacementGround::code(const PlacedFlags& flags, float x, float y, int level,
                               const std::function<bool(int, int, int)>& floorProvided,
                               std::optional<unsigned char> beachSide) const {
    const std::uint16_t placement = flags.placementFlags, placement2 = flags.placementFlags2;
    // A point that is not finite has no tile: it lies off the lot.
    if (!bounds || !std::isfinite(x) || !std::isfinite(y) || x < bounds->minX || x > double(bounds->maxX) + 1 ||
        y < bounds->minY || y > double(bounds->maxY) + 1)
        return kRefused | kOffTheLot;
    if (level < bounds->minLevel || level > bounds->maxLevel) return kRefused | kOffTheLevels;
    // Rounds down rather than towards zero, so -0.5 falls in tile -1 and not 0. The casts depend
    // on the finite and bounds checks above.
    Tile tile{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), level};
    // The storey below INT_MIN can't be expressed, so there the tile stands in for the one below
    // it.
    Tile below{tile.x, tile.y, level == INT_MIN ? level : level - 1};
    bool strict = !(flags.objectFlags & kNoSurfaceCheck);
    if (!(placement & kNoFloorCheck) && !(placement2 & kNoFloorCheckToo)) {
        if (level != 0 && !floorTest(tile, true, strict) && !(floorProvided && floorProvided(level, tile.x, tile.y)))
            return kRefused | kNoFloor;
        // Pool under even one quarter of the tile counts as no floor, also when floor is laid here
        // or another object provides it.
        if (anyQuarterRegion(below, 3, 5)) return kRefused | kNoFloor;
    }
    // This ends the judgement altogether, so such an object skips the pool, slope, beach and
    // ceiling rules as well as the water one.
    if (placement & kNoGroundTests) return 0;
    int cornersUnderWater = 0;
    for (auto [dx, dy] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        cornersUnderWater += cornerUnderWater(tile.x + dx, tile.y + dy, level);
    // One corner under water refuses an object without a water bit, while the tile counts as wet
    // below only when all four are.
    if (cornersUnderWater > 0 && !(placement & (kInWater | kInWaterToo))) return kRefused | kInTheWater;
    int kind = wholeRegion(tile);
    if (!(placement & kOnPool) && poolKind(kind)) return kRefused | kOnAPool;
    if (!(placement & kOnSlope) && !flat(tile)) return kRefused | kNotFlat;
    bool dry = !(level == 0 && beach(beachSide, x, y, level, kBeachBand));
    // A wet tile is excused from the floor and bare ground rules. With three corners under water
    // and no pool or beach, an object allowed in water must still satisfy both.
    bool wet = cornersUnderWater == 4 || poolKind(kind) || poolKind(wholeRegion(below)) || !dry;
    // An object meant for the beach but not for open ground is told that it is not on a beach,
    // instead of getting the floor or ground reason.
    bool swap = (placement2 & kOnBeach) && !(placement & kOnGround);
    if (!(placement & kOnFloor) && !wet && floorTest(tile, false, strict))
        return kRefused | (swap ? kNotOnBeach : kNotOnFloor);
    // The strict test is fixed here, so kNoSurfaceCheck gives no relief: off the bare ground means
    // four floored quarters with the surface laid on each.
    if (!wet && !(placement & kOnGround) && level == 0 && !floorTest(tile, true, true))
        return kRefused | (swap ? kNotOnBeach : kNotOnGround);
    if (!dry && !(placement2 & kOnBeach)) return kRefused | kNotDry;
    if (level == 0) {
        if (!(placement2 & kNearShore) && beach(beachSide, x, y, level, kNearShoreBand))
            return kRefused | kNearTheShore;
        if (!(placement2 & kOnShore) && beach(beachSide, x, y, level, kShoreBand)) return kRefused | kOnTheShore;
    }
    // For types 5 and 10 a low height refuses even where no floor lies above; for other types the
    // storey above must be fully floored and laid before its height matters.
    if (!(placement2 & kAnyCeiling) && !flags.lowCeilingExempt &&
        lowCeiling(tile, flags.objectType != 5 && flags.objectType != 10))
        return kRefused | kLowCeiling;
    return 0;
}

} // namespace wrn::sim
