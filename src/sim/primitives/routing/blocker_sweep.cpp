#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "sim/core/world.h"
#include "sim/primitives/routing/route_blocked.h"
#include "sim/walking/idle_spots.h"
#include "sim/walking/walk_rules.h"

// A walking Zora looks a few steps ahead for the first other Zora it would touch.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::size_t kMostCandidates = 32;
constexpr int kMostSteps = 32;
constexpr double kStepsAhead = 10.02;                       // how far past now a sweep looks, in steps
constexpr float kReachBeyondSpeed = 0.35f + 0.3165f + 0.1f; // the point ahead, the contact distance and a margin
constexpr double kTouchingMs = 1.0;                         // a contact this early in the first step was there already
constexpr std::int16_t kNotSwept = 0x14;                    // object data 8

bool sweeps(const SimObject& object) {
    return object.objectData[object_data::kContainer] == 0 && (object.objectData[kFlagsData] & kNotSwept) == 0;
}

// A walk whose plan says where the Zora is: set off and on its way, awaiting neither a stair nor a blocked tree.
bool onItsWay(const SimObject& zora) {
    const Walking* walking = zora.walking.get();
    return walking && routing(zora) && walking->setOff && !walking->turning && !walking->arrived && !walking->halted &&
           !walking->stairTreePending && walking->block.step == RouteBlock::Step::none;
}

float apart(const SweepPlace& a, const SweepPlace& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Whether the other is within `reach` tiles of (ax, ay) as tilesApart measures: no distance is shorter than either
// side of the gap, which settles most without working one out.
bool withinReach(std::pair<float, float> from, const SimObject& other, float reach) {
    const auto [ax, ay] = from;
    const auto [bx, by] = tilesOf(other);
    if (std::abs(bx - ax) > reach || std::abs(by - ay) > reach) return false;
    return reach >= std::hypot(bx - ax, by - ay);
}

// What a sweep reads of one Zora, looked up once: whether its plan places it, and the plan's length.
struct Swept {
    const SimObject* zora = nullptr;
    const Walking* walking = nullptr; // null unless on its way
    double totalMs = 0.0;
    PathCursor cursor; // the sweep's times only go on, so each search starts where the last ended
};

Swept sweptOf(const WalkRules& rules, const SimObject& zora) {
    if (!onItsWay(zora)) return {&zora, nullptr, 0.0, {}};
    return {&zora, zora.walking.get(), rules.walkMs(zora.walking->plan), zora.walking->pathCursor};
}

SweepPlace placeAt(const WalkRules& rules, Swept& swept, double time) {
    if (!swept.walking) {
        const auto [x, y] = tilesOf(*swept.zora);
        return {x, y, 0.0f, 0.0f};
    }
    const Walking& walking = *swept.walking;
    const double elapsed = std::clamp(time - walking.startedAt, 0.0, std::max(swept.totalMs, 0.0));
    const PathPose pose =
        rules.atFrom(walking.path, rules.walkedAt(walking.plan, static_cast<float>(elapsed)), swept.cursor);
    SweepPlace place{pose.point.first, pose.point.second, 0.0f, 0.0f};
    if (pose.heading) {
        place.facingX = std::cos(*pose.heading);
        place.facingY = -std::sin(*pose.heading);
    }
    return place;
}

// The persons that could come within touch over `seconds`, in id order, at most kMostCandidates; their number.
// Most sweeps find none, so the list is left unset past what they find.
std::size_t nearbyZora(const World& lot, const WalkRules& rules, const SimObject& zora, float speed, float seconds,
                       std::array<const SimObject*, kMostCandidates>& candidates) {
    std::size_t count = 0;
    const std::pair<float, float> here = tilesOf(zora);
    for (const std::int16_t id : lot.personIds()) {
        if (count >= kMostCandidates) break;
        const SimObject* other = lot.find(id); // live ones only
        if (!other || other == &zora || other->removed || !isPerson(*other) || other->level != zora.level ||
            !onLot(*other) || !sweeps(*other))
            continue;
        const float theirs = other->walking && routing(*other) ? rules.walkTopSpeed(other->walking->plan) : 0.0f;
        if (withinReach(here, *other, (theirs + speed) * seconds + kReachBeyondSpeed)) candidates[count++] = other;
    }
    return count;
}

} // namespace

SweepPlace Execution::sweepPlace(const SimObject& zora, double time) {
    const WalkRules& rules = walkRules();
    Swept swept = sweptOf(rules, zora);
    return placeAt(rules, swept, time);
}

std::int16_t Execution::sweepBlocker(SimObject& zora, Walking& walking, double now) {
    if (!walking.setOff || walking.arrived || walking.turning || walking.stairTreePending || !sweeps(zora)) return 0;
    const WalkRules& rules = walkRules();
    const float speed = rules.walkTopSpeed(walking.plan);
    const int step = rules.sweepStepMs(speed);
    const double from = std::max(walking.lastSweep.value_or(walking.startedAt), walking.startedAt);
    const double to = std::min(walking.startedAt + rules.walkMs(walking.plan), std::floor(now + step * kStepsAhead));
    walking.lastSweep = now;
    if (to <= from) return 0;

    std::array<const SimObject*, kMostCandidates> nearby;
    const std::size_t count = nearbyZora(world(), rules, zora, speed, static_cast<float>((to - from) / 1000.0), nearby);
    if (count == 0) return 0;

    // A step's end is the next one's start: each place is worked out once.
    Swept mine = sweptOf(rules, zora);
    SweepPlace mine0 = placeAt(rules, mine, from);
    std::array<Swept, kMostCandidates> candidates{};
    std::array<SweepPlace, kMostCandidates> theirsAtStart{};
    for (std::size_t i = 0; i < count; ++i) {
        candidates[i] = sweptOf(rules, *nearby[i]);
        theirsAtStart[i] = placeAt(rules, candidates[i], from);
    }
    std::array<bool, kMostCandidates> ignored{};
    double l = from;
    for (int n = 0; n < kMostSteps && l < to; ++n, l += step) {
        const double u = std::min(l + step, to);
        const SweepPlace mine1 = placeAt(rules, mine, u);
        std::optional<float> earliest;
        const SimObject* winner = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (ignored[i]) continue;
            const SweepPlace theirs0 = theirsAtStart[i];
            const SweepPlace theirs1 = placeAt(rules, candidates[i], u);
            theirsAtStart[i] = theirs1;
            const std::optional<float> contact = rules.sweepContact(mine0, mine1, theirs0, theirs1);
            if (!contact) continue;
            // One touching already counts only while it comes no further away.
            if (n == 0 && *contact * (u - l) < kTouchingMs && apart(mine1, theirs1) > apart(mine0, theirs0)) {
                ignored[i] = true;
                continue;
            }
            if (!earliest || *contact < *earliest) {
                earliest = contact;
                winner = candidates[i].zora;
            }
        }
        if (winner) return winner->id;
        mine0 = mine1;
    }
    return 0;
}

} // namespace wrn::sim::vm_detail
