#include "sim/placement/find_location.h"

#include "sim/core/object_type.h"
#include "sim/placement/placement_code.h"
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

namespace {

// The indices i of 0 .. count - 1 at which from + i x along lies in 1 .. extent - 2, as [low, high). The lot's
// outer ring of tiles is never chosen, as the start is never on it.
std::pair<int, int> spanInside(int from, int along, int extent, int count) {
    const int low = 1;
    const int high = extent - 2;
    if (along == 0) return from >= low && from <= high ? std::pair{0, count} : std::pair{0, 0};
    if (along > 0) return {std::max(0, low - from), std::min(count, high - from + 1)};
    return {std::max(0, from - high), std::min(count, from - low + 1)};
}

} // namespace

// The misses count every step since the last tile on the lot, so the give-up falls where a tile by tile walk's would.
// Flattened: a search takes a run for every side of the spiral, a few tiles each near the start.
[[gnu::flatten]] bool TileWalk::nextRun(Run& run) {
    Run offsets;
    while (misses_ < mostMisses_ && offsets_.nextRun(offsets)) {
        const std::pair<int, int> from{home_.first + offsets.from.first, home_.second + offsets.from.second};
        const auto [lowFirst, highFirst] = spanInside(from.first, offsets.along.first, extentFirst_, offsets.count);
        const auto [lowSecond, highSecond] =
            spanInside(from.second, offsets.along.second, extentSecond_, offsets.count);
        const int low = std::max(lowFirst, lowSecond);
        const int high = std::min(highFirst, highSecond);
        if (low >= high || misses_ + low >= mostMisses_) {
            misses_ += offsets.count;
            continue;
        }
        run.from = {from.first + offsets.along.first * low, from.second + offsets.along.second * low};
        run.along = offsets.along;
        run.count = high - low;
        misses_ = offsets.count - high;
        unwalked_ = misses_;
        return true;
    }
    unwalked_ = std::max(0, misses_ - mostMisses_);
    return false;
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
// per tile of the lot, and no bits at all while no tile is held.
class OccupiedTiles {
public:
    OccupiedTiles(const World& world, const SimObject& object, const LocationSearch& search, const Extents& extents)
        : rows_(extents.second) {
        if (!search.freeTilesOnly) return;
        const int level = search.level;
        const std::size_t words =
            (static_cast<std::size_t>(extents.first) * static_cast<std::size_t>(extents.second) + 63) / 64;
        for (const auto& [id, other] : world.objects) {
            if (other.get() == &object || world.find(id) != other.get() || !other->onGrid) continue;
            if (other->tileLevel != static_cast<std::uint8_t>(level) || other->tileX >= extents.first ||
                other->tileY >= extents.second)
                continue;
            if (other->objectData[kFlagsData] & kLetsOthersStand) continue;
            const std::size_t at = indexOf({other->tileX, other->tileY});
            bits_.resize(words);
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

// Whether the object may stand at a tile centre, as placementCode answers, with what a search can't change worked
// out once. A tile of the walk lies inside the lot's extents, so its centre is never off the lot, and its centre
// in tiles is the tile + 0.5 exactly; an object that is no part has no part spots, so only the blocked-spot test is
// left for it.
class TileTrial {
public:
    TileTrial(const World& world, const SimObject& object, const LocationSearch& search)
        : world_(world), object_(object), level_(search.level), single_(!isMultiTile(object)),
          evenOnly_(!single_ || object.objectData[kNotchesData] > 1), ownFacing_(object.objectData[kDirection]),
          test_(single_ && world.inTheWayAt ? &world.inTheWayAt : nullptr) {}

    bool allows(const Tile& tile, std::optional<std::int16_t> facing) const {
        if (test_) {
            return !(*test_)(object_, static_cast<float>(tile.first) + 0.5f, static_cast<float>(tile.second) + 0.5f,
                             level_, facing ? *facing : ownFacing_);
        }
        if (single_) return true;
        SnapTarget target;
        target.first = centreOf(tile.first);
        target.second = centreOf(tile.second);
        target.level = level_;
        target.facing = facing;
        return placementCode(world_, object_, target, true) == 0;
    }
    // An object that is no part, on a lot with a blocked-spot test: each try is that test alone.
    bool testsAlone() const { return test_ != nullptr; }
    bool evenOnly() const { return evenOnly_; }

private:
    const World& world_;
    const SimObject& object_;
    std::int32_t level_;
    bool single_;
    bool evenOnly_;
    std::int16_t ownFacing_;
    const std::function<bool(const SimObject&, float, float, int, short)>* test_;
};

// Whether the object may stand on the tile at one of the allowed facings, the first it passes at put in `facing`.
bool passesTurned(const TileTrial& trial, const LocationSearch& search, const Tile& tile, SimRandom& random,
                  std::optional<std::int16_t>& facing) {
    const unsigned h = random.drawHigh() % 8;
    for (unsigned k = 0; k < 8; ++k) {
        if (((search.allowedFacings >> ((h + k) % 8)) & 1) == 0) continue;
        const auto turned = static_cast<std::int16_t>((search.referenceFacing + h + k) % 8);
        if (trial.evenOnly() && turned % 2 != 0) continue;
        if (!trial.allows(tile, turned)) continue;
        facing = turned;
        return true;
    }
    return false;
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

// The tests a tile of the walk goes through before the object may stand there, in order: no other object on it, in
// the start tile's room, and the placement code at an allowed facing.
class TileSearch {
public:
    TileSearch(const World& world, const SimObject& object, const LocationSearch& search, const Extents& extents,
               const Tile& home, SimRandom& random)
        : world_(world), search_(search), occupied_(world, object, search, extents), trial_(world, object, search),
          startRoom_(roomOf(world, search.level, home)), random_(random), sameRoom_(search.sameRoom),
          turns_(search.allowedFacings != 0), plain_(!sameRoom_ && !turns_ && trial_.testsAlone()) {}

    // The first tile of the run that passes, with the facing it passes at.
    bool firstIn(const find_location_detail::Run& run, Tile& tile, std::optional<std::int16_t>& facing) {
        if (plain_) return firstPlainIn(run, tile);
        tile = run.from;
        for (int left = run.count; left > 0; --left) {
            if (!occupied_.holds(tile) && (!sameRoom_ || roomOf(world_, search_.level, tile) == startRoom_) &&
                (turns_ ? passesTurned(trial_, search_, tile, random_, facing) : trial_.allows(tile, std::nullopt)))
                return true;
            tile.first += run.along.first;
            tile.second += run.along.second;
        }
        return false;
    }

private:
    // The same for the most common search, without the tests it doesn't need on every tile.
    bool firstPlainIn(const find_location_detail::Run& run, Tile& tile) const {
        tile = run.from;
        for (int left = run.count; left > 0; --left) {
            if (!occupied_.holds(tile) && trial_.allows(tile, std::nullopt)) return true;
            tile.first += run.along.first;
            tile.second += run.along.second;
        }
        return false;
    }

    const World& world_;
    const LocationSearch& search_;
    OccupiedTiles occupied_;
    TileTrial trial_;
    std::uint32_t startRoom_;
    SimRandom& random_;
    bool sameRoom_;
    bool turns_; // facings are drawn and tried
    bool plain_; // neither rooms nor facings, and the blocked-spot test alone
};

} // namespace

std::optional<FoundLocation> findLocation(const World& world, const SimObject& object, const LocationSearch& search,
                                          SimRandom& random) {
    const Extents extents{extentOf(world.lotExtents[1]), extentOf(world.lotExtents[0])};
    if (extents.first <= 2 || extents.second <= 2) return std::nullopt;
    const bool explicitSpiral = search.lineDirection < 0 && search.spiralDirection >= 0;
    Tile home = extents.clamped(tileOf(search.start));
    TileSearch tiles(world, object, search, extents, home, random);
    for (;;) {
        find_location_detail::TileWalk walk(search, extents.first, extents.second, home);
        find_location_detail::Run run;
        bool restart = false;
        Tile tile;
        std::optional<std::int16_t> facing;
        while (walk.nextRun(run)) {
            if (!tiles.firstIn(run, tile, facing)) continue;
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
            return FoundLocation{centreOf(tile.first), centreOf(tile.second), facing};
        }
        if (!restart) return std::nullopt;
    }
}

} // namespace wrn::sim
