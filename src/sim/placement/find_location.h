#pragma once

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/sim_random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// Finding a free tile for an object near a place: an outward spiral or a line through it, each tile tested with
// the object's placement code. Behaviour code's Find Location For and the reset of objects use it.
namespace wrn::sim {

// What to look for. Positions are 16.16 tiles in the objects' axes.
struct LocationSearch {
    std::array<std::int32_t, 2> start{}; // the reference position
    std::int32_t level = 1;
    std::uint16_t referenceFacing = 0; // facings are counted from it
    // Bit k allows the facing (referenceFacing + k) mod 8; 0 keeps the object's own facing.
    std::uint8_t allowedFacings = 0;
    bool freeTilesOnly = true;         // skip tiles another object stands on
    bool sameRoom = false;             // only tiles in the start tile's room
    std::int32_t spiralDirection = -1; // the spiral's first step, 0 to 7; -1 for the default 6
    std::int32_t lineDirection = -1;   // 0 to 7: along a line both ways instead of a spiral
};

// A tile centre, and the facing to take there (none when the object keeps its own).
struct FoundLocation {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::optional<std::int16_t> facing;
};

std::optional<FoundLocation> findLocation(const World& world, const SimObject& object, const LocationSearch& search,
                                          SimRandom& random);

namespace find_location_detail {

inline constexpr int kMostSteps = 0x40000;

// `count` tiles or offsets in a straight line: `from`, then a step of `along` each.
struct Run {
    std::pair<int, int> from{0, 0};
    std::pair<int, int> along{0, 0};
    int count = 0;
};

// The tile offsets from the start, one per step, (0, 0) first; false once the step limit is passed. Inline, and
// without optionals, whose flag byte stalls the copies: the search takes a step for every tile it looks at.
class OffsetWalk {
public:
    explicit OffsetWalk(const LocationSearch& search);
    bool next(std::pair<int, int>& offset) {
        if (step_ >= kMostSteps) return false;
        ++step_;
        if (leftOnSide_ == 0) {
            offset = turn();
            return true;
        }
        at_.first += along_.first;
        at_.second += along_.second;
        --leftOnSide_;
        offset = at_;
        return true;
    }
    // The offsets of next() up to the end of the side (or ring corner, or line step) they begin, at once.
    bool nextRun(Run& run) {
        if (!next(run.from)) return false;
        const int rest = std::min(leftOnSide_, kMostSteps - step_);
        run.along = along_;
        run.count = 1 + rest;
        step_ += rest;
        leftOnSide_ -= rest;
        at_.first += along_.first * rest;
        at_.second += along_.second * rest;
        return true;
    }
    int steps() const { return step_; }

private:
    // The first step, every step of a line, and the first step of each side or ring.
    std::pair<int, int> turn();
    void startSide(int direction, int length);

    int step_ = 0;
    int line_ = -1;
    int direction_ = 6;
    std::pair<int, int> at_{0, 0};
    std::pair<int, int> along_{0, 0};
    int ring_ = 0;  // odd spirals: the ring being walked
    int side_ = -1; // which side of the ring or square spiral
    int leftOnSide_ = 0;
};

// The tiles of the walk that lie on the lot, inside its outer ring of tiles; false once the walk gives up: past the
// step limit, or after 8 x the larger extent tiles off the lot in a row. The walk's straight runs are cut to the lot
// at once, so that a search spends nothing per tile on where the walk goes.
class TileWalk {
public:
    TileWalk(const LocationSearch& search, int extentFirst, int extentSecond, std::pair<int, int> home)
        : offsets_(search), extentFirst_(extentFirst), extentSecond_(extentSecond), home_(home),
          mostMisses_(8 * std::max(extentFirst, extentSecond)) {}
    // The next run of tiles on the lot, the tiles of next() in the same order.
    bool nextRun(Run& run);
    bool next(std::pair<int, int>& tile) {
        if (left_ == 0) {
            if (!nextRun(run_)) return false;
            left_ = run_.count;
        } else {
            run_.from.first += run_.along.first;
            run_.from.second += run_.along.second;
        }
        --left_;
        tile = run_.from;
        return true;
    }
    // The walk's steps up to the last tile given or to giving up.
    int steps() const { return offsets_.steps() - unwalked_ - left_; }

private:
    OffsetWalk offsets_;
    int extentFirst_;
    int extentSecond_;
    std::pair<int, int> home_;
    int mostMisses_;
    int misses_ = 0;
    int unwalked_ = 0; // the steps of the last run past the last tile given or the give-up
    Run run_;
    int left_ = 0;
};

} // namespace find_location_detail

} // namespace wrn::sim
