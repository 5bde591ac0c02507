#pragma once

#include <functional>
#include <optional>

#include "sim/walking/walk_plan.h"

// A very short, almost straight move made as a single step, or a step in place, blending two step clips when the
// wanted direction lies between the turns they make. The plan plays through the walk queries like any walk.
namespace wrn::sim {

using StepClipFor = std::function<std::optional<StepClip>(float turn)>;

// One step clip pair chosen for a step's plan; a plan has at most two.
struct StepPart {
    LocoPair pair;
    float turn = 0.0f;
    float weight = 0.0f;
};

// Whether a walk path is made as a step: shorter than a tile, running straight to the route's end (`direct` away)
// and turning less than 0.01 between its start and end headings.
bool takesStep(float pathLength, float direct, float turn);

// The plan of a step of `distance` toward `turn` (relative to the Zora's heading), with clip distances scaled by
// `scale`; none when there is nothing to step, no step clips for the turn, or the step is longer than they reach.
// `stepClipFor` is asked at most twice.
std::optional<WalkPlan> planStep(float distance, float turn, float scale, const StepClipFor& stepClipFor,
                                 const std::optional<LocoClip>& stepInPlace);

} // namespace wrn::sim
