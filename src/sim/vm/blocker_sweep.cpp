/*
 * Finds the other person a walking Zora would touch first on its planned way and answers its
 * object id, or 0 for none. sweepBlocker narrows the world's objects to those near enough to be
 * reached within a time window, then goes through the window in short steps and asks the walk
 * rules for a contact between both movements. sweepPlace supplies the places from the walk plans,
 * so nobody is moved. The time kept in lastSweep ties one sweep to the next.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "sim/core/idle_spots.h"
#include "sim/core/world.h"
#include "sim/routing/walk_rules.h"
#include "sim/vm/route_blocked.h"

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

} // namespace

SweepPlace Execution::sweepPlace(const SimObject& zora, double time) {
    if (!onItsWay(zora)) {
        // Who is not on its way has the same place at every time, with a zero facing.
        const auto [x, y] = tilesOf(zora);
        return {x, y, 0.0f, 0.0f};
    }
    const WalkRules& rules = walkRules();
    const Walking& walking = *zora.walking;
    const double total = rules.walkMs(walking.plan);
    // Times before the start give the first point and times after the end the last. The inner max
    // keeps the upper bound from falling below 0, which std::clamp needs.
    const double elapsed = std::clamp(time - walking.startedAt, 0.0, std::max(total, 0.0));
    const PathPose pose = rules.at(walking.path, rules.walkedAt(walking.plan, static_cast<float>(elapsed)));
    SweepPlace place{pose.point.first, pose.point.second, 0.0f, 0.0f};
    if (pose.heading) {
        place.facingX = std::cos(*pose.heading);
        place.facingY = -std::sin(*pose.heading);
    }
    return place;
}

std::int16_t Execution::sweepBlocker(SimObject& zora, Walking& walking, double now) {
    if (!walking.setOff || walking.arrived || walking.turning || walking.stairTreePending || !sweeps(zora)) return 0;
    const WalkRules& rules = walkRules();
    const float speed = rules.walkTopSpeed(walking.plan);
    const int step = rules.sweepStepMs(speed);
    const double from = std::max(walking.lastSweep.value_or(walking.startedAt), walking.startedAt);
    // With step 100 and now 5000 the window ends at floor(5000 + 1002) = 6002, or at the end of
    // the walk if that comes earlier.
    const double to = std::min(walking.startedAt + rules.walkMs(walking.plan), std::floor(now + step * kStepsAhead));
    // Set to now and not to the end of the window, so the next sweep covers the time ahead again
    // with fresh plans.
    walking.lastSweep = now;
    if (to <= from) return 0;

    const float seconds = static_cast<float>((to - from) / 1000.0);
    std::array<const SimObject*, kMostCandidates> candidates{};
    std::size_t count = 0;
    for (const auto& [id, object] : world().objects) {
        if (count == kMostCandidates) break;
        const SimObject* other = object.get();
        if (!other || other == &zora || other->removed || !isPerson(*other) || other->level != zora.level ||
            !onLot(*other) || !sweeps(*other))
            continue;
        const float theirs = routing(*other) ? rules.walkTopSpeed(other->walking->plan) : 0.0f;
        // Speeds 2 and 1 over 1.5 s close at most 4.5 tiles; with the 0.7665 added, a Zora 5 tiles
        // away is kept and one 6 away is dropped.
        if ((theirs + speed) * seconds + kReachBeyondSpeed >= tilesApart(zora, *other)) candidates[count++] = other;
    }
    if (count == 0) return 0;

    std::array<bool, kMostCandidates> ignored{};
    double l = from;
    for (int n = 0; n < kMostSteps && l < to; ++n, l += step) {
        const double u = std::min(l + step, to);
        const SweepPlace mine0 = sweepPlace(zora, l), mine1 = sweepPlace(zora, u);
        std::optional<float> earliest;
        const SimObject* winner = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (ignored[i]) continue;
            const SweepPlace theirs0 = sweepPlace(*candidates[i], l), theirs1 = sweepPlace(*candidates[i], u);
            const std::optional<float> contact = rules.sweepContact(mine0, mine1, theirs0, theirs1);
            if (!contact) continue;
            // One touching already counts only while it comes no further away.
            if (n == 0 && *contact * (u - l) < kTouchingMs && apart(mine1, theirs1) > apart(mine0, theirs0)) {
                // A contact at 0.005 of a 100 ms step lies 0.5 ms in, so it counts as touching
                // already. The mark holds for the rest of the sweep, not just for this step.
                ignored[i] = true;
                continue;
            }
            if (!earliest || *contact < *earliest) {
                earliest = contact;
                winner = candidates[i];
            }
        }
        // Steps go forward in time, so the first one with a contact holds the earliest.
        if (winner) return winner->id;
    }
    return 0;
}

} // namespace wrn::sim::vm_detail
