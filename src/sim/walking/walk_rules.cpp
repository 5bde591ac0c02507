/*
 * Hands each question about a walk's path, plan, playback or contact on to the walking functions
 * or to the WalkPath itself. The class has no fields, so nothing is remembered between calls:
 * callers hold the path, the plan and the cursor and pass them back in each time. Most results
 * come back by value, while the cursor, the pose list and the plan being stopped are passed by
 * reference.
 */
#include "sim/walking/walk_rules.h"

#include "sim/walking/walk_queries.h"

#include <utility>

// Each rule is the free function of the same name; the members only give the walking primitives one seam.
namespace wrn::sim {

RouteShape LotWalkRules::routeShape(const std::vector<WalkPoint>& points, float heading, float endHeading,
                                    bool hasStep) const {
    // The sim:: qualifier is needed here and in the forwards below: inside the member, a plain
    // routeShape names the member itself, which would call itself with the same arguments without
    // end.
    return sim::routeShape(points, heading, endHeading, hasStep);
}

WalkPath LotWalkRules::walkPath(const std::vector<WalkPoint>& points, float startHeading, float endHeading,
                                bool straight) const {
    return WalkPath(points, startHeading, endHeading, straight);
}

PathPose LotWalkRules::at(const WalkPath& path, float distance) const { return path.at(distance); }

PathPose LotWalkRules::atFrom(const WalkPath& path, float distance, PathCursor& cursor) const {
    // The base class's default drops the cursor and falls back to at(); this override passes the
    // caller's own cursor on, so the search position can carry over to the next call.
    return path.at(distance, cursor);
}

float LotWalkRules::nearest(const WalkPath& path, float x, float y, float from) const {
    return path.nearest(x, y, from);
}

float LotWalkRules::length(const WalkPath& path) const { return path.length(); }

WalkPlan LotWalkRules::planWalk(const WalkPlanInput& input) const { return sim::planWalk(input); }

float LotWalkRules::walkSpeed(float speed, float distance) const { return sim::walkSpeed(speed, distance); }

std::optional<LocoPair> LotWalkRules::turnClipsForFoot(std::vector<LocoClip> clips, float turn, float foot) const {
    // The by-value parameter is already this call's own copy, so it is moved on instead of copied
    // again; don't rely on its contents afterwards.
    return sim::turnClipsForFoot(std::move(clips), turn, foot);
}

bool LotWalkRules::takesStep(float pathLength, float direct, float turn) const {
    return sim::takesStep(pathLength, direct, turn);
}

std::optional<WalkPlan> LotWalkRules::planStep(float distance, float turn, float scale, const StepClipFor& stepClipFor,
                                               const std::optional<LocoClip>& stepInPlace) const {
    return sim::planStep(distance, turn, scale, stepClipFor, stepInPlace);
}

float LotWalkRules::walkMs(const WalkPlan& plan) const { return sim::walkMs(plan); }

float LotWalkRules::walkedAt(const WalkPlan& plan, float ms) const { return sim::walkedAt(plan, ms); }

float LotWalkRules::walkFadeOutMs(const WalkPlan& plan) const { return sim::walkFadeOutMs(plan); }

float LotWalkRules::walkTopSpeed(const WalkPlan& plan) const { return sim::walkTopSpeed(plan); }

void LotWalkRules::walkPoses(const WalkPlan& plan, float distance, std::vector<WalkPose>& out, bool normalize) const {
    sim::walkPoses(plan, distance, out, normalize);
}

// The plan is edited in place, so a caller that still needs the uncut plan must copy it first.
int LotWalkRules::stopSoon(WalkPlan& plan, float ms, const std::optional<LocoPair>& stop, float scale,
                           float refSpeed) const {
    return sim::stopSoon(plan, ms, stop, scale, refSpeed);
}

std::optional<double> LotWalkRules::walkStart(double now, double lastStart, double lastEnd, bool isShort) const {
    return sim::walkStart(now, lastStart, lastEnd, isShort);
}

bool LotWalkRules::isShortWalk(const std::vector<WalkPoint>& points, float x, float y) const {
    return sim::isShortWalk(points, x, y);
}

// Takes the unit walkTopSpeed returns, so that result can be passed in as it is; a speed in tiles
// per ms must first be multiplied by 1000, 0.002 becoming 2.
int LotWalkRules::sweepStepMs(float speed) const { return sim::sweepStepMs(speed); }

std::optional<float> LotWalkRules::sweepContact(const SweepPlace& a0, const SweepPlace& a1, const SweepPlace& b0,
                                                const SweepPlace& b1) const {
    return sim::sweepContact(a0, a1, b0, b1);
}

} // namespace wrn::sim
