#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "sim/walking/sweep_contact.h"
#include "sim/walking/walk_clips.h"
#include "sim/walking/walk_path.h"
#include "sim/walking/walk_plan.h"
#include "sim/walking/walk_step.h"

namespace wrn::sim {

// The rules a walking Zora's legs are shaped, planned and played by: how a route becomes a walk path, how a
// walk is planned along it, and what the plan answers while it plays. Times are ms since the walk began,
// distances tiles walked along the path, speeds tiles per ms. The walking primitives reach them only through
// here, so that one implementation serves the lot and a scripted one serves tests.
class WalkRules {
public:
    virtual ~WalkRules() = default;

    // The path.
    virtual RouteShape routeShape(const std::vector<WalkPoint>& points, float heading, float endHeading,
                                  bool hasStep) const = 0;
    virtual WalkPath walkPath(const std::vector<WalkPoint>& points, float startHeading, float endHeading,
                              bool straight) const = 0;
    virtual PathPose at(const WalkPath& path, float distance) const = 0;
    // The same pose for a walk that asks a little further on each time; the cursor only speeds the search.
    virtual PathPose atFrom(const WalkPath& path, float distance, PathCursor&) const { return at(path, distance); }
    virtual float nearest(const WalkPath& path, float x, float y, float from) const = 0;
    virtual float length(const WalkPath& path) const = 0;

    // Planning.
    virtual WalkPlan planWalk(const WalkPlanInput& input) const = 0;
    virtual float walkSpeed(float speed, float distance) const = 0;
    virtual std::optional<LocoPair> turnClipsForFoot(std::vector<LocoClip> clips, float turn, float foot) const = 0;
    virtual bool takesStep(float pathLength, float direct, float turn) const = 0;
    virtual std::optional<WalkPlan> planStep(float distance, float turn, float scale, const StepClipFor& stepClipFor,
                                             const std::optional<LocoClip>& stepInPlace) const = 0;

    // The plan as it plays.
    virtual float walkMs(const WalkPlan& plan) const = 0;
    virtual float walkedAt(const WalkPlan& plan, float ms) const = 0;
    virtual float walkFadeOutMs(const WalkPlan& plan) const = 0;
    virtual float walkTopSpeed(const WalkPlan& plan) const = 0; // tiles per second
    virtual void walkPoses(const WalkPlan& plan, float distance, std::vector<WalkPose>& out, bool normalize) const = 0;
    // Cuts the walk short at ms: 0 the plan was changed, 1 it can't stop early, 2 the Zora is not moving.
    virtual int stopSoon(WalkPlan& plan, float ms, const std::optional<LocoPair>& stop, float scale,
                         float refSpeed) const = 0;
    // When a walk that chains onto the previous one starts; none when it does not chain.
    virtual std::optional<double> walkStart(double now, double lastStart, double lastEnd, bool isShort) const = 0;
    virtual bool isShortWalk(const std::vector<WalkPoint>& points, float x, float y) const = 0;

    // Contact between walking Zora.
    virtual int sweepStepMs(float speed) const = 0; // speed in tiles per second
    virtual std::optional<float> sweepContact(const SweepPlace& a0, const SweepPlace& a1, const SweepPlace& b0,
                                              const SweepPlace& b1) const = 0;
};

// The rules a lot walks by: the functions of walk paths, planning, single steps, the walk queries and sweep contact.
class LotWalkRules : public WalkRules {
public:
    RouteShape routeShape(const std::vector<WalkPoint>& points, float heading, float endHeading,
                          bool hasStep) const override;
    WalkPath walkPath(const std::vector<WalkPoint>& points, float startHeading, float endHeading,
                      bool straight) const override;
    PathPose at(const WalkPath& path, float distance) const override;
    PathPose atFrom(const WalkPath& path, float distance, PathCursor& cursor) const override;
    float nearest(const WalkPath& path, float x, float y, float from) const override;
    float length(const WalkPath& path) const override;

    WalkPlan planWalk(const WalkPlanInput& input) const override;
    float walkSpeed(float speed, float distance) const override;
    std::optional<LocoPair> turnClipsForFoot(std::vector<LocoClip> clips, float turn, float foot) const override;
    bool takesStep(float pathLength, float direct, float turn) const override;
    std::optional<WalkPlan> planStep(float distance, float turn, float scale, const StepClipFor& stepClipFor,
                                     const std::optional<LocoClip>& stepInPlace) const override;

    float walkMs(const WalkPlan& plan) const override;
    float walkedAt(const WalkPlan& plan, float ms) const override;
    float walkFadeOutMs(const WalkPlan& plan) const override;
    float walkTopSpeed(const WalkPlan& plan) const override;
    void walkPoses(const WalkPlan& plan, float distance, std::vector<WalkPose>& out, bool normalize) const override;
    int stopSoon(WalkPlan& plan, float ms, const std::optional<LocoPair>& stop, float scale,
                 float refSpeed) const override;
    std::optional<double> walkStart(double now, double lastStart, double lastEnd, bool isShort) const override;
    bool isShortWalk(const std::vector<WalkPoint>& points, float x, float y) const override;

    int sweepStepMs(float speed) const override;
    std::optional<float> sweepContact(const SweepPlace& a0, const SweepPlace& a1, const SweepPlace& b0,
                                      const SweepPlace& b1) const override;
};

} // namespace wrn::sim
