#include "sim/routing/find_location.h"

#include "sim/core/object_type.h"
#include "sim/routing/placement_code.h"
#include "sim/routing/standing.h"

#include <algorithm>
#include <vector>

namespace wrn::sim {
namespace find_location_detail {
namespace {

// The one-tile step of each direction as (first, second).
constexpr std::array<std::pair<int, int>, 8> kStep{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
constexpr int kDefaultSpiral = 6;

int wrapped(int direction) { return ((direction % 8) + 8) % 8; }

void add(std::pair<int, int>& at, int direction, int times = 1) {
    at.first += kStep[static_cast<std::size_t>(wrapped(direction))].first * times;
    at.second += kStep[static_cast<std::size_t>(wrapped(direction))].second * times;
}

} // namespace

OffsetWalk::OffsetWalk(const LocationSearch& search)
    : line_(search.lineDirection >= 0 ? wrapped(search.lineDirection) : -1),
      direction_(search.spiralDirection >= 0 ? wrapped(search.spiralDirection) : kDefaultSpiral) {}

void OffsetWalk::startSide(int direction, int length) {
    along_ = {0, 0};
    add(along_, direction);
    add(at_, direction);
    leftOnSide_ = length - 1;
}

// A line goes 0, +1, -1, +2, -2, ... A square spiral (even Q) has sides in the directions Q, Q - 2, Q - 4,
// Q - 6, ... of lengths 1, 1, 2, 2, 3, 3, ...; ring r of an odd one starts at its corner r x step(Q) and runs 2r
// steps along Q - 3, Q - 5 and Q + 1, then 2r - 1 along Q - 1.
std::pair<int, int> OffsetWalk::turn() {
    const int step = step_ - 1;
    if (step == 0) return at_;
    if (line_ >= 0) {
        std::pair<int, int> at{0, 0};
        add(at, step % 2 == 1 ? line_ : line_ ^ 4, (step + 1) / 2);
        return at;
    }
    if (direction_ % 2 == 0) {
        ++side_;
        startSide(direction_ - 2 * side_, side_ / 2 + 1);
        return at_;
    }
    if (ring_ == 0 || side_ == 3) {
        ++ring_;
        at_ = {0, 0};
        add(at_, direction_, ring_);
        side_ = -1;
        return at_;
    }
    constexpr std::array<int, 4> kTurns{-3, -5, 1, -1};
    ++side_;
    startSide(direction_ + kTurns[static_cast<std::size_t>(side_)], side_ == 3 ? 2 * ring_ - 1 : 2 * ring_);
    return at_;
}

} // namespace find_location_detail

namespace {

using namespace object_data;

constexpr std::int32_t kUnknownExtent = 256;
constexpr std::int32_t kOne = 65536;
constexpr std::int32_t kHalf = 32768;
constexpr std::size_t kFlagsData = 8;
constexpr std::int16_t kLetsOthersStand = 0x2 | 0x4;
constexpr std::size_t kNotchesData = 23;

using Tile = std::pair<int, int>;

std::int32_t extentOf(std::int32_t known) { return known > 0 ? std::min(known, kUnknownExtent) : kUnknownExtent; }

// The lot's extents along the first and the second coordinate.
struct Extents {
    int first = kUnknownExtent;
    int second = kUnknownExtent;

    Tile clamped(Tile tile) const {
        return {std::clamp(tile.first, 1, first - 2), std::clamp(tile.second, 1, second - 2)};
    }
};

Tile tileOf(const std::array<std::int32_t, 2>& position) { return {position[0] >> 16, position[1] >> 16}; }

std::int32_t centreOf(int tile) { return tile * kOne + kHalf; }

std::uint32_t roomOf(const World& world, int level, const Tile& tile) {
    return world.roomMap.roomAt(level - 1, static_cast<float>(tile.second) + 0.5f,
                                static_cast<float>(tile.first) + 0.5f);
}

// The tiles of the search level on which another object keeps new ones off, by the objects' tile caches: one bit
// per tile of the lot.
class OccupiedTiles {
public:
    OccupiedTiles(const World& world, const SimObject& object, const LocationSearch& search, const Extents& extents)
        : rows_(extents.second) {
        if (!search.freeTilesOnly) return;
        const int level = search.level;
        bits_.resize((static_cast<std::size_t>(extents.first) * static_cast<std::size_t>(extents.second) + 63) / 64);
        for (const auto& [id, other] : world.objects) {
            if (other.get() == &object || world.find(id) != other.get() || !other->onGrid) continue;
            if (other->tileLevel != static_cast<std::uint8_t>(level) || other->tileX >= extents.first ||
                other->tileY >= extents.second)
                continue;
            if (other->objectData[kFlagsData] & kLetsOthersStand) continue;
            const std::size_t at = indexOf({other->tileX, other->tileY});
            bits_[at / 64] |= std::uint64_t{1} << (at % 64);
        }
    }
    // For a tile inside the extents; none is held when free tiles don't matter.
    bool holds(const Tile& tile) const {
        if (bits_.empty()) return false;
        const std::size_t at = indexOf(tile);
        return (bits_[at / 64] >> (at % 64)) & 1;
    }

private:
    std::size_t indexOf(const Tile& tile) const {
        return static_cast<std::size_t>(tile.first) * static_cast<std::size_t>(rows_) +
               static_cast<std::size_t>(tile.second);
    }

    int rows_;
    std::vector<std::uint64_t> bits_;
};

// The tile's centre when the object may stand there, with the first allowed facing it passes at.
std::optional<FoundLocation> tryTile(const World& world, const SimObject& object, const LocationSearch& search,
                                     const Tile& tile, SimRandom& random) {
    SnapTarget target;
    target.first = centreOf(tile.first);
    target.second = centreOf(tile.second);
    target.level = search.level;
    FoundLocation found{target.first, target.second, std::nullopt};
    if (search.allowedFacings == 0) {
        if (placementCode(world, object, target, true) != 0) return std::nullopt;
        return found;
    }
    const unsigned h = random.drawHigh() % 8;
    const bool evenOnly = isMultiTile(object) || object.objectData[kNotchesData] > 1;
    for (unsigned k = 0; k < 8; ++k) {
        if (((search.allowedFacings >> ((h + k) % 8)) & 1) == 0) continue;
        const auto facing = static_cast<std::int16_t>((search.referenceFacing + h + k) % 8);
        if (evenOnly && facing % 2 != 0) continue;
        target.facing = facing;
        if (placementCode(world, object, target, true) != 0) continue;
        found.facing = facing;
        return found;
    }
    return std::nullopt;
}

// With an explicit spiral direction, the start tile counts only when it lies that way from the search position.
bool startLiesToward(const LocationSearch& search, const Tile& tile) {
    const auto toward = [](int at, std::int32_t from) {
        return static_cast<float>(static_cast<double>(std::int64_t{centreOf(at)} - from) / kOne);
    };
    const float dFirst = toward(tile.first, search.start[0]);
    const float dSecond = toward(tile.second, search.start[1]);
    return eighthToward(dFirst, dSecond) == search.spiralDirection % 8;
}

} // namespace

std::optional<FoundLocation> findLocation(const World& world, const SimObject& object, const LocationSearch& search,
                                          SimRandom& random) {
    const Extents extents{extentOf(world.lotExtents[1]), extentOf(world.lotExtents[0])};
    if (extents.first <= 2 || extents.second <= 2) return std::nullopt;
    const bool explicitSpiral = search.lineDirection < 0 && search.spiralDirection >= 0;
    Tile home = extents.clamped(tileOf(search.start));
    const std::uint32_t startRoom = roomOf(world, search.level, home);
    const OccupiedTiles occupied(world, object, search, extents);
    for (;;) {
        find_location_detail::TileWalk walk(search, extents.first, extents.second, home);
        bool restart = false;
        Tile tile;
        while (walk.next(tile)) {
            if (occupied.holds(tile)) continue;
            if (search.sameRoom && roomOf(world, search.level, tile) != startRoom) continue;
            std::optional<FoundLocation> found = tryTile(world, object, search, tile, random);
            if (!found) continue;
            if (explicitSpiral && tile == home && !startLiesToward(search, tile)) {
                // Once: the tile a step toward the spiral's direction is the start the second time round.
                Tile toward = tileOf(search.start);
                find_location_detail::add(toward, search.spiralDirection);
                toward = extents.clamped(toward);
                if (toward != home) {
                    home = toward;
                    restart = true;
                    break;
                }
            }
            return found;
        }
        if (!restart) return std::nullopt;
    }
}

} // namespace wrn::sim
