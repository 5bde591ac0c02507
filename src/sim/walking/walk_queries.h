#pragma once

#include <optional>
#include <vector>

#include "sim/walking/walk_path.h"
#include "sim/walking/walk_plan.h"

// What a planned walk answers while it plays: its time, distance, speed, blend weight and poses, how to cut it short,
// and whether a new walk chains onto the last. Times are ms since the walk began, distances tiles walked along the
// path, speeds tiles per ms unless said otherwise. Only stopSoon changes anything, the plan it is given.
namespace wrn::sim {

// A loop segment's place at a walked distance.
struct LoopPlace {
    float cycle = 0.0f; // the cycle length there
    float phase = 0.0f; // 0 to 1
    float count = 0.0f; // whole cycles since the loop's origin
};

float walkMs(const WalkPlan& plan);
float walkedAt(const WalkPlan& plan, float ms);
float speedAt(const WalkPlan& plan, float ms);
// The highest speed of the profile, in tiles per second.
float walkTopSpeed(const WalkPlan& plan);
// When the walk begins to fade out against what follows it.
float walkFadeOutMs(const WalkPlan& plan);
// The walk's blend weight against what comes before and after it, 0.001 to 1.
float walkWeight(const WalkPlan& plan, float ms);
// How long the settle pose after a walk takes to fade in.
float settleWalkPoseFadeMs();

LoopPlace loopAt(const WalkSegment& loop, float distance);
// The clips to blend at a walked distance; `out` is emptied first. The poses point into the plan.
void walkPoses(const WalkPlan& plan, float distance, std::vector<WalkPose>& out, bool normalize);

// Cuts the walk short at ms as soon as the feet allow: 0 the plan was changed, 1 the walk can't stop early, 2 the Zora
// is not moving at ms. Only an answer of 0 changes the plan.
int stopSoon(WalkPlan& plan, float ms, const std::optional<LocoPair>& stop, float scale, float refSpeed);

// When a walk that chains onto the previous one starts; none when it does not chain.
std::optional<double> walkStart(double now, double lastStart, double lastEnd, bool isShort);
// A walk from (x, y) through the points after the first that is short and ends near where it began.
bool isShortWalk(const std::vector<WalkPoint>& points, float x, float y);

} // namespace wrn::sim
