#pragma once

#include "sim/walking/walk_clips.h"

#include <cstdint>
#include <optional>
#include <vector>

// A walk of a known length played as a start clip, a loop of blended walk styles and a stop clip, each blended
// between a short and a long variant so the distances add up and the feet meet at every joint. Distances are in
// tiles, times in milliseconds, speeds in tiles per millisecond. Everything here is pure.
namespace wrn::sim {

// One clip in its short and long variants.
struct LocoPair {
    LocoClip clip;                  // the short variant, the only one without a second
    std::optional<LocoClip> second; // the long variant
    bool mirror = false;            // play both mirrored
};

struct LoopStyle {
    LocoPair pair;
    float weight = 0.0f; // 0 to 1
};

struct WalkPlanInput {
    float distance = 0.0f;
    std::optional<LocoPair> start;         // turn-and-go clips for the leading foot
    std::optional<LocoPair> stop;          // turn-and-stop clips for the leading foot
    std::optional<LocoPair> otherFootStop; // turn-and-stop clips for the other foot
    std::vector<LoopStyle> styles;
    float loopSpeed = 0.0f;
    float topSpeed = 0.0f;       // the Zora's plain walking speed
    float startStopSpeed = 0.0f; // the speed short walks slow down toward
    float strideScale = 1.0f;    // factor on the loop clips' distances
};

enum WalkSegmentKind : std::int32_t { kSegmentStart = 0, kSegmentLoop = 1, kSegmentStop = 2, kSegmentStep = 3 };

// One clip's stretch of the walk, from `start` to `end` walked distance.
struct WalkSegment {
    std::int32_t kind = kSegmentStart;
    LocoClip clip;
    std::optional<LocoClip> second;
    bool mirror = false;
    float start = 0.0f;
    float end = 0.0f;
    float fade = 0.0f;       // width of the cross-fade at both ends
    float weight = 1.0f;     // share in the blend
    float firstCycle = 0.0f; // loop: cycle length of the first cycles; else the distance the pair must cover
    float lastCycle = 0.0f;
    float firstOrigin = 0.0f; // walked distance of phase 0 of the first cycles
    float lastOrigin = 0.0f;
    float switchAt = 0.0f; // where the switch from the first to the last cycle length begins
    bool hasSwitch = false;
    float switchLength = 0.0f;
    float switchFromSpeed = 0.0f;
    float switchToSpeed = 0.0f;
    float switchMs = 0.0f;
    std::optional<LocoPair> blend; // with two or more styles, the style-weighted loop distances and reaches
};

// A stretch of the speed profile, changing linearly from `from` to `to`.
struct SpeedPart {
    float from = 0.0f;
    float to = 0.0f;
    float ms = 0.0f;
};

struct WalkPlan {
    float distance = 0.0f;
    bool step = false;
    std::vector<WalkSegment> segments; // start, loop segments, stop
    std::vector<SpeedPart> speeds;     // in time order
};

struct Speeds {
    float startSpeed = 0.0f;
    float loopSpeed = 0.0f;
    float stopSpeed = 0.0f;
    float startMs = 0.0f;
    float stopMs = 0.0f;
    float rampUpFrom = 0.0f;
    float rampUpMs = 0.0f;
    float rampDownTo = 0.0f;
    float rampDownMs = 0.0f;
    float loopMs = 0.0f;
};

// One clip of the blend at a walked distance.
struct WalkPose {
    const LocoClip* clip = nullptr; // the segment's clip or second, inside the plan; valid while it is unchanged
    float weight = 0.0f;
    float phase = 0.0f; // 0 to 1
    bool mirror = false;
    float turn = 0.0f; // for a step, the clip's turn (negated when mirrored); else 0
};

// The step clips for one turn: the short step as `clip`, the long one as `second`.
struct StepClip {
    LocoPair pair;
    float turn = 0.0f; // radians, a whole number of 45 degrees
};

WalkPlan planWalk(const WalkPlanInput& input);

// The loop speed of a walk of that path length: half the speed up to 0.25 tiles, rising to all of it at 1.
float walkSpeed(float speed, float distance);

// The pair among the clips that makes `turn` led by `foot`, shortest first; a clip led by the other foot that turns
// the other way matches mirrored.
std::optional<LocoPair> turnClipsForFoot(std::vector<LocoClip> clips, float turn, float foot);

// The pair with every clip brought into range.
std::optional<LocoPair> sane(const std::optional<LocoPair>& pair);

// Shortens start, stop and ramps that overrun the distance, then times the flat loop to cover the rest.
void fitSpeeds(Speeds& speeds, float distance);
std::vector<SpeedPart> speedCurve(const Speeds& speeds);

} // namespace wrn::sim
