/*
 * Finds scored goals around an object for a slot that accepts a range of distances and directions.
 * Two passes feed one goal list: one sweeps points on the floor, the other looks for seats that
 * face back toward the object. The entry's weights decide which passes run and which goes first.
 * Both draw on the same tested and accepted counts, so the first can leave the second no budget.
 * Limits, directions and blocked walls must be prepared before either pass, and a sweep object
 * serves a single run.
 */
#include "sim/slots/slot_goals.h"
#include "sim/slots/slot_target.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kAbsoluteDirections = 0x200;
constexpr std::uint32_t kSpread = 0x2000;
constexpr std::uint32_t kNoPresentBonus = 0x40000;
constexpr std::uint32_t kWallsIgnored = 0x80000;
constexpr std::uint32_t kPoorDirections = 0x100000;
constexpr std::uint32_t kPartnerJoint = 0x200000;
// Caps the far end of the range; a slot whose preferred distance lies beyond it yields no goals,
// because prepare requires the preferred distance to be within the capped range.
constexpr float kMostDistance = 32.0f;
// Keeps the step above zero, since sweptPass divides by it.
constexpr float kLeastStep = 0.0625f;
// Half the width of a 45 degree wedge at distance 1, so eight wedges side by side cover the full
// circle.
constexpr float kTanEighth = 0.41421357f; // tan 22.5 degrees
constexpr float kPi = 3.1415927f;
constexpr float kSlack = 0.001f;
constexpr double kFixedReach = 2048.0; // below this, sums are kept in 16.16 as the objects' places are
// This is -1.0 in 16.16; prepare takes an object with both coordinates at this value as having no
// place.
constexpr std::int32_t kNoPlace = -65536;

// One direction to search, with its unit vectors worked out in advance. Direction 0 runs along (0,
// -1) and direction 2 along (1, 0); the lateral vector is the along vector turned a quarter.
struct Listed {
    int relative = 0; // k, counted from the base direction
    int direction = 0;
    bool poor = false;
    float alongX = 0.0f, alongY = 0.0f;     // (sin, -cos)
    float lateralX = 0.0f, lateralY = 0.0f; // (cos, sin)
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// A floor point that passed the straight test, kept until the sweep ends because its score depends
// on the last direction tested.
struct Candidate {
    Point at;
    float penalty = 0.0f;
    float along = 0.0f;
    float lateral = 0.0f;
};

// Keeps the seat beside its goal, because goal.seat may be 0 and the second straight test still
// needs the seat's id.
struct SeatGoal {
    RouteGoal goal;
    const SimObject* seat = nullptr;
};

// Turns 16.16 into tiles: 98304 gives 1.5.
float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }
int objectFacing(const SimObject& object) { return object.objectData[1] & 7; }

// One coordinate of origin + offsets: in 16.16 with each term truncated near the lot, in floats far off it.
float sumAlong(std::int32_t originFixed, float first, float second) {
    const double origin = static_cast<double>(originFixed) / 65536.0;
    const float offset = first + second;
    if (std::fabs(origin) < kFixedReach && std::fabs(offset) < kFixedReach) {
        // Truncating each term by itself can differ from truncating their sum. With origin 655360
        // (10 tiles) and offsets 1.5 and -0.25, the sum is 655360 + 98304 - 16384 = 737280, or
        // 11.25 tiles.
        const std::int64_t sum = std::int64_t{originFixed} + static_cast<std::int64_t>(first * 65536.0f) +
                                 static_cast<std::int64_t>(second * 65536.0f);
        return static_cast<float>(static_cast<double>(sum) / 65536.0);
    }
    return static_cast<float>(origin) + offset;
}

// The state of one call: its limits and counts, shared by both passes.
class SlotSweep {
public:
    SlotSweep(const SimObject& object, const slot::Entry& entry, const SimObject& zora, const SlotGoalWorld& world,
              RouteRandom& random, bool* seated)
        : object_(object), entry_(entry), zora_(zora), world_(world), random_(random), seated_(seated) {}

    std::vector<RouteGoal> run();

private:
    bool prepare();
    // Both counts must be under their limits. The passes ask this before each probe, not before
    // each seat place, so one tile full of seats can overshoot.
    bool withinLimits() const { return tested_ < testedLimit_ && accepted_ < acceptedLimit_; }
    void sweptPass(bool second);
    void seatPass();
    void seatGoals(const Seat& seat, const SeatSlot& slot, const Listed& listed, std::int32_t originX,
                   std::int32_t originY, std::vector<SeatGoal>& made);
    std::pair<std::int32_t, std::int32_t> slotOrigin() const;
    bool flag(std::uint32_t bit) const { return (entry_.routeFlags & bit) != 0; }
    float spreadDraw() { return 20.0f * static_cast<float>(random_.next()) - 10.0f; }

    // These are borrowed from the caller, so the sweep must not outlive the call that made it.
    const SimObject& object_;
    const slot::Entry& entry_;
    const SimObject& zora_;
    const SlotGoalWorld& world_;
    RouteRandom& random_;
    bool* seated_;

    float seatWeight_ = 0.0f;  // l
    float sweptWeight_ = 0.0f; // m
    float minD_ = 0.0f, maxD_ = 0.0f, pref_ = 0.0f, step_ = 0.0f, w_ = 0.0f;
    int base_ = 0;
    int level_ = 0;
    std::uint8_t blocked_ = 0; // relative to the base
    std::vector<Listed> listed_;
    int testedLimit_ = 100;
    int acceptedLimit_ = 48;
    int tested_ = 0;
    int accepted_ = 0;
    int lastFacing_ = 0;
    std::map<std::pair<int, int>, std::vector<Seat>> seatsByTile_;
    std::vector<RouteGoal> goals_;
};

// Returns false when the slot can give no goals. It appends to listed_, sets bits in blocked_ and
// raises the limits, so a second call on the same object would add to the first.
bool SlotSweep::prepare() {
    if (object_.x == kNoPlace && object_.y == kNoPlace) return false;
    // Walls are required even when the entry ignores them for blocked directions.
    if (!world_.walls) return false;
    seatWeight_ = 10.0f * static_cast<float>(entry_.distance2);
    sweptWeight_ = 10.0f * static_cast<float>(std::max(entry_.distance1, entry_.distance3));
    // An entry with no weights at all still gets a floor sweep at weight 10. With distances 1, 2
    // and 3, the seat weight is 20 and the swept weight 30, so the floor goes first.
    if (entry_.distance1 == 0 && entry_.distance2 == 0 && entry_.distance3 == 0) sweptWeight_ = 10.0f;
    if (!(seatWeight_ > 0.0f) && !(sweptWeight_ > 0.0f)) return false;

    minD_ = entry_.range1;
    maxD_ = std::min(entry_.range2, kMostDistance);
    pref_ = entry_.range3;
    // Written as a negated chain so that a NaN in any of the three ranges fails too.
    if (!(0.0f <= minD_ && minD_ <= pref_ && pref_ <= maxD_)) return false;
    const float resolution = entry_.stored18;
    if (std::isnan(resolution) || resolution == std::numeric_limits<float>::infinity()) return false;
    step_ = std::max(resolution, kLeastStep);
    w_ = entry_.stored15;
    if (!std::isfinite(w_)) return false;

    base_ = flag(kAbsoluteDirections) ? 0 : objectFacing(object_);
    for (int k = 0; k < 8; ++k) {
        const bool allowed = (entry_.routeFlags >> k) & 1;
        // Bits 0 to 7 of the flags allow directions relative to the base. With kPoorDirections the
        // others are listed as well, marked poor so that their scores are cut to a hundredth.
        if (!allowed && !flag(kPoorDirections)) continue;
        Listed listed;
        listed.relative = k;
        // Wraps around the eight directions: base 6 with k = 3 gives 9 & 7 = 1.
        listed.direction = (base_ + k) & 7;
        listed.poor = !allowed;
        const float angle = static_cast<float>(listed.direction) * kPi / 4.0f;
        listed.alongX = std::sin(angle);
        listed.alongY = -std::cos(angle);
        listed.lateralX = std::cos(angle);
        listed.lateralY = std::sin(angle);
        listed_.push_back(listed);
    }
    if (listed_.empty()) return false;

    level_ = object_.level - 1;
    if (!flag(kWallsIgnored)) {
        const std::uint8_t absolute = slot_goal_detail::wallBlockedDirections(
            *world_.walls, level_, static_cast<int>(std::floor(tiles(object_.x))),
            static_cast<int>(std::floor(tiles(object_.y))));
        for (int a = 0; a < 8; ++a)
            if ((absolute >> a) & 1) blocked_ |= static_cast<std::uint8_t>(1u << ((a - base_) & 7));
    }
    // With both passes running, the shared budget grows to 116 tests and 64 accepted goals.
    if (seatWeight_ > 0.0f && sweptWeight_ > 0.0f) {
        testedLimit_ += 16;
        acceptedLimit_ += 16;
    }
    return true;
}

// A bone slot gets no target without a bone, so for it this falls back to the object's own place.
std::pair<std::int32_t, std::int32_t> SlotSweep::slotOrigin() const {
    if (const auto target = routingSlotTarget(object_, entry_, std::nullopt)) return {target->first, target->second};
    return {object_.x, object_.y};
}

std::vector<RouteGoal> SlotSweep::run() {
    if (!prepare()) return {};
    // Equal weights put the seats first. When the seat weight is 0 the floor sweep is always pass
    // 0.
    const bool seatFirst = seatWeight_ >= sweptWeight_ && seatWeight_ > 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        const bool seats = (pass == 0) == seatFirst;
        if (seats) {
            if (seatWeight_ > 0.0f) seatPass();
        } else if (sweptWeight_ > 0.0f) {
            sweptPass(pass == 1);
        }
    }
    // The list can exceed the limit: the walker's present spot isn't counted as accepted, and seat
    // places are added without checking between them.
    if (goals_.size() > static_cast<std::size_t>(acceptedLimit_))
        return thinSlotGoals(goals_, static_cast<std::size_t>(acceptedLimit_), random_);
    // goals_ is a member, so without the move it would be copied.
    return std::move(goals_);
}

void SlotSweep::sweptPass(bool second) {
    std::int32_t originX = object_.x;
    std::int32_t originY = object_.y;
    // As the second pass, after the seats have tested or found something, the sweep measures from
    // the slot's target; otherwise it measures from the object's place.
    if (second && (tested_ > 0 || !goals_.empty())) {
        if (const auto target = routingSlotTarget(object_, entry_, std::nullopt)) {
            originX = target->first;
            originY = target->second;
        }
    }
    const float fromX = tiles(originX);
    const float fromY = tiles(originY);
    // The Margin fit is asked for only where the range is wider than a quarter tile and the slot
    // isn't placed by bones.
    const GoalFit fit = (maxD_ - minD_ > 0.25f && !isBoneSlot(entry_)) ? GoalFit::Margin : GoalFit::Overlap;
    const auto test = [&](Point at) {
        return slotStraightTest(world_, level_, fromX, fromY, at.x, at.y, static_cast<unsigned>(object_.id), -1, true,
                                fit, nullptr);
    };

    std::vector<Candidate> kept;
    const Listed* deciding = nullptr;
    // Tries the walker's present spot before the rings, so the budget can't run out on it first in
    // a lone or leading sweep. The first listed direction whose 45 degree wedge and distance range
    // hold the spot is the only one used. It counts as tested but not as accepted.
    if (!flag(kNoPresentBonus) && zora_.x >= 0 && zora_.y >= 0 && zora_.objectData[2] == 0) {
        const float dx = tiles(zora_.x) - fromX;
        const float dy = tiles(zora_.y) - fromY;
        for (const Listed& listed : listed_) {
            const float along = dx * listed.alongX + dy * listed.alongY;
            const float lateral = dx * listed.lateralX + dy * listed.lateralY;
            if (!(along > 0.0f && along >= minD_ - kSlack && along <= maxD_ + kSlack &&
                  2.0f * std::atan2(std::fabs(lateral), along) <= kPi / 4.0f))
                continue;
            ++tested_;
            deciding = &listed;
            const Point at{tiles(zora_.x), tiles(zora_.y)};
            if (const auto penalty = test(at)) kept.push_back({at, *penalty, along, lateral});
            break;
        }
    }

    const int rings = static_cast<int>(std::floor(std::max(maxD_ - pref_, pref_ - minD_)));
    // Works outward from the preferred distance, nearer side before farther, so a spent budget
    // drops the later rings. Ring 0 has a single distance, hence the break on its second sign.
    for (int i = 0; i <= rings; ++i) {
        for (const int sign : {-1, 1}) {
            if (i == 0 && sign == 1) break;
            const float d = pref_ + static_cast<float>(sign * i) * step_;
            if (!(minD_ <= d && d <= maxD_)) continue;
            // The row of points widens with distance to fill the wedge: at d = 4 and step 1, h is
            // 1.66 and j runs from -1 to 1. At d = 0 only j = 0 remains.
            const float h = d * kTanEighth;
            const int lowest = static_cast<int>(std::ceil(-h / step_));
            const int highest = static_cast<int>(std::floor(h / step_));
            for (int j = lowest; j <= highest; ++j) {
                const float lateral = static_cast<float>(j) * step_;
                for (const Listed& listed : listed_) {
                    // This leaves only the direction loop; the outer loops run on without testing,
                    // as the counts never go down.
                    if (!withinLimits()) break;
                    const Point at{sumAlong(originX, d * listed.alongX, lateral * listed.lateralX),
                                   sumAlong(originY, d * listed.alongY, lateral * listed.lateralY)};
                    ++tested_;
                    deciding = &listed;
                    if (const auto penalty = test(at)) {
                        kept.push_back({at, *penalty, d, lateral});
                        ++accepted_;
                    }
                }
            }
        }
    }
    // Ring 0 always offers a point, so this is null only when the earlier pass has used up the
    // budget.
    if (!deciding) return;

    // The last direction tested settles the blocked and poor adjustments for every kept candidate,
    // whichever direction it came from.
    const bool decidingBlocked = (blocked_ >> deciding->relative) & 1;
    for (const Candidate& candidate : kept) {
        const float r = std::hypot(candidate.along, candidate.lateral);
        // With w_ = 1, preferred distance 4, swept weight 10 and no penalty, a point at along 4,
        // lateral 0 scores 100 + 10 + 25 = 135 if unblocked. At lateral 1 its distance is 4.123,
        // which takes off about 1.97.
        float score = 100.0f - 16.0f * w_ * std::fabs(r - pref_) - candidate.penalty;
        if (world_.floorCost) {
            const float cost = world_.floorCost(level_, candidate.at.x, candidate.at.y);
            // Only a finite cost above 1 counts, so a cost of 3 takes off 20.
            if (std::isfinite(cost) && cost > 1.0f) score -= 10.0f * (cost - 1.0f);
        }
        if (w_ != 0.0f) score -= 0.001f * w_ * std::fabs(candidate.lateral);
        score += sweptWeight_;
        if (flag(kSpread)) score += spreadDraw();
        if (!decidingBlocked) score += 25.0f;
        // Compared in 16.16, so a swept point that lands exactly on the walker's place earns the
        // bonus too.
        if (!flag(kNoPresentBonus) && static_cast<std::int32_t>(candidate.at.x * 65536.0f) == zora_.x &&
            static_cast<std::int32_t>(candidate.at.y * 65536.0f) == zora_.y)
            score += 20.0f;
        if (deciding->poor) score *= 0.01f;
        RouteGoal goal;
        goal.x = candidate.at.x;
        goal.y = candidate.at.y;
        goal.score = score;
        goals_.push_back(goal);
    }
}

// The seat must face against the listed direction: for direction 2 it must face (2 + 4) & 7 = 6,
// back toward the object.
bool seatFits(const Seat& seat, const Listed& listed) {
    const SimObject& object = *seat.object;
    return seat.hasFunction26 && objectFacing(object) == ((listed.direction + 4) & 7) && object.objectData[106] == 0 &&
           object.objectData[87] <= 0 && (object.objectData[82] & 0x4) == 0;
}

void SlotSweep::seatPass() {
    const auto [originX, originY] = slotOrigin();
    // The search runs one tile wider at both ends, as the points only pick tiles to look in;
    // seatGoals then holds each place on a seat to the same widened range.
    const float wideMin = minD_ - 1.0f;
    const float wideMax = maxD_ + 1.0f;
    const int rings = static_cast<int>(std::floor(std::max(wideMax - pref_, pref_ - wideMin)));
    std::vector<SeatGoal> made;
    const Listed* deciding = nullptr;
    for (int i = 0; i <= rings; ++i) {
        for (const int sign : {-1, 1}) {
            if (i == 0 && sign == 1) break;
            const float d = pref_ + static_cast<float>(sign * i);
            if (!(wideMin <= d && d <= wideMax)) continue;
            const float h = d * kTanEighth + 1.0f;
            for (int j = static_cast<int>(std::ceil(-h)); j <= static_cast<int>(std::floor(h)); ++j) {
                for (const Listed& listed : listed_) {
                    // Probing a tile costs no budget here; tested_ rises in seatGoals, once for
                    // each place that lies in range.
                    if (!withinLimits()) break;
                    deciding = &listed;
                    const float x = sumAlong(originX, d * listed.alongX, static_cast<float>(j) * listed.lateralX);
                    const float y = sumAlong(originY, d * listed.alongY, static_cast<float>(j) * listed.lateralY);
                    const std::pair<int, int> tile{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
                    auto found = seatsByTile_.find(tile);
                    // Neighbouring points often share a tile, so the answer is kept, even an empty
                    // one, and seatsAt is asked once per tile.
                    if (found == seatsByTile_.end()) {
                        std::vector<Seat> seats;
                        if (world_.seatsAt) seats = world_.seatsAt(level_, tile.first, tile.second);
                        found = seatsByTile_.emplace(tile, std::move(seats)).first;
                    }
                    for (const Seat& seat : found->second) {
                        if (!seat.object || !seatFits(seat, listed)) continue;
                        const auto& contents = seat.object->slotContents;
                        // A holder of 0 means free, and a seat held by the walker itself still
                        // counts as usable.
                        const std::int16_t holder = contents.empty() ? 0 : contents[0];
                        if (holder != 0 && holder != zora_.id) {
                            if (seated_) *seated_ = true;
                            continue;
                        }
                        const auto used = std::find_if(seat.slots.begin(), seat.slots.end(), [](const SeatSlot& slot) {
                            return isBoneSlot(slot.entry) && !(slot.entry.routeFlags & kPartnerJoint) &&
                                   slot.bones.size() > 1;
                        });
                        if (used == seat.slots.end() || !seat.hasFunction27) continue;
                        seatGoals(seat, *used, listed, originX, originY, made);
                        seatGoals(seat, *used, listed, originX, originY, made);
                    }
                }
            }
        }
    }
    if (!deciding) return;

    const float fromX = tiles(originX);
    const float fromY = tiles(originY);
    for (const SeatGoal& seatGoal : made) {
        // seatGoals tested the way from the seat to the place; this tests the way from the slot's
        // origin, and both penalties come off the score.
        const std::optional<float> penalty =
            slotStraightTest(world_, level_, fromX, fromY, seatGoal.goal.x, seatGoal.goal.y,
                             static_cast<unsigned>(seatGoal.seat->id), -1, false, GoalFit::Overlap, nullptr);
        if (!penalty) continue;
        RouteGoal goal = seatGoal.goal;
        // The weight is added after the poor cut, unlike in sweptPass: a poor seat goal at 125
        // falls to 1.25, then gains the full seat weight.
        goal.score += seatWeight_ - *penalty;
        if (w_ > 0.0f) {
            const float dx = goal.x - fromX;
            const float dy = goal.y - fromY;
            const float along = dx * deciding->alongX + dy * deciding->alongY;
            goal.score -= 16.0f * w_ * std::fabs(std::hypot(dx, dy) - pref_) + 0.01f * w_ * std::fabs(along);
        }
        goals_.push_back(goal);
    }
}

void SlotSweep::seatGoals(const Seat& seat, const SeatSlot& slot, const Listed& listed, std::int32_t originX,
                          std::int32_t originY, std::vector<SeatGoal>& made) {
    const SimObject& seatObject = *seat.object;
    for (std::size_t i = 0; i < slot.bones.size(); ++i) {
        // Skipped bones still count in i, because the goal reports this index as its bone.
        if (!slot.bones[i]) continue;
        const std::optional<SnapTarget> target = routingSlotTarget(seatObject, slot.entry, slot.bones[i]);
        if (!target) continue;
        const float dx = tiles(target->first) - tiles(originX);
        const float dy = tiles(target->second) - tiles(originY);
        const float along = dx * listed.alongX + dy * listed.alongY;
        if (!(along > 0.0f && along >= minD_ - 1.0f - kSlack && along <= maxD_ + 1.0f + kSlack)) continue;
        // One tile of sideways slack is taken off before the wedge test. At along 2, a lateral of
        // 1.5 leaves 0.5 and passes at about 28 degrees, while a lateral of 2 leaves 1 and fails
        // at about 53.
        const float side = std::fabs(dx * listed.lateralX + dy * listed.lateralY) - 1.0f;
        if (!(2.0f * std::atan2(std::max(side, 0.0f), along) <= kPi / 4.0f)) continue;
        ++tested_;
        const float x = tiles(target->first);
        const float y = tiles(target->second);
        const std::optional<float> penalty =
            slotStraightTest(world_, level_, tiles(seatObject.x), tiles(seatObject.y), x, y,
                             static_cast<unsigned>(seatObject.id), seatObject.id, true, GoalFit::Overlap, nullptr);
        if (!penalty) continue;
        float score = 100.0f - *penalty;
        if (flag(kSpread)) score += spreadDraw();
        score += 25.0f;
        if (!flag(kNoPresentBonus) && zora_.objectData[2] == seatObject.id) score += 20.0f;
        if (listed.poor) score *= 0.01f;
        ++accepted_;
        SeatGoal seatGoal;
        seatGoal.seat = &seatObject;
        seatGoal.goal.x = x;
        seatGoal.goal.y = y;
        seatGoal.goal.score = score;
        seatGoal.goal.bone = static_cast<std::int16_t>(i);
        // The comparison is strict, so with equal weights the seats run first but their goals
        // carry seat 0.
        const bool seatTagged = seatWeight_ > 0.0f && seatWeight_ > sweptWeight_ && seat.hasFunction27;
        seatGoal.goal.seat = seatTagged ? static_cast<std::uint16_t>(seatObject.id) : 0;
        // The target has a facing only when the seat's slot entry sets the facing flag.
        seatGoal.goal.hasFacing = target->facing.has_value();
        if (target->facing) {
            seatGoal.goal.facing = *target->facing;
            lastFacing_ = *target->facing;
        } else {
            seatGoal.goal.facing = lastFacing_ & ~0xFF;
        }
        made.push_back(seatGoal);
    }
}

} // namespace

std::vector<RouteGoal> sweptSlotGoals(const SimObject& object, const slot::Entry& entry, const SimObject& zora,
                                      const SlotGoalWorld& world, RouteRandom& random, bool* seated) {
    return SlotSweep(object, entry, zora, world, random, seated).run();
}

} // namespace wrn::sim
