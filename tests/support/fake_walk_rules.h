/*
 * Answers the walking questions of sim::WalkRules with plain geometry where a number must be
 * worked out and with the public fields where a decision is scripted. A test sets the fields,
 * passes the object on as walk rules and afterwards reads the ask lists, which grow in call order
 * and are not cleared here. Paths are reduced to two control points, and at, nearest and length
 * work from those two alone. Plans carry constant-speed parts, which walkMs, walkedAt and
 * walkTopSpeed read back. The overrides are const, so the lists and the counter they write to are
 * mutable.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "sim/walking/walk_rules.h"

namespace wrn::test {

// Walk rules for tests: every path runs straight from its first point to its last, every plan is walked at one
// constant speed, and the other answers are scripted. Each operation notes what it was asked.
class FakeWalkRules : public sim::WalkRules {
public:
    // The one virtual member without a body in the class, so under the Itanium C++ ABI the vtable
    // is emitted beside its definition and not in each test that includes this header.
    ~FakeWalkRules() override;

    using WalkPoint = sim::WalkPoint;

    // Filled by position in routeShape, so the field order must follow the order of the arguments
    // there.
    struct ShapeAsk {
        std::vector<WalkPoint> points;
        float heading = 0.0f;
        float endHeading = 0.0f;
        bool hasStep = false;
    };
    struct StepAsk {
        float distance = 0.0f;
        float turn = 0.0f;
        float scale = 0.0f;
        std::optional<sim::StepClip> firstClip; // what the step-clip chooser answered for the turn
        std::optional<sim::LocoClip> stepInPlace;
    };
    struct StopAsk {
        float ms = 0.0f;
        std::optional<sim::LocoPair> stop;
        float scale = 0.0f;
        float refSpeed = 0.0f;
    };
    struct FootAsk {
        std::vector<sim::LocoClip> clips;
        float turn = 0.0f;
        float foot = 0.0f;
    };

    // Equals 2 tiles per second. planWalk divides by it, so it must not be zero when a walk has
    // length.
    float speed = 0.002f;                   // tiles per ms of every planned walk
    float fadeLeadMs = 100.0f;              // a walk fades out this long before its end
    std::optional<sim::RouteShape> shape;   // else the straight line's
    std::vector<sim::WalkSegment> segments; // of every planned walk; none: one loop over its length
    bool stepTaken = false;                 // takesStep's answer
    std::optional<sim::WalkPlan> stepPlan;  // planStep's answer
    int stopAnswer = 1;                     // stopSoon's answer
    std::optional<float> stopDistance;      // with answer 0, the shortened plan's length
    std::optional<double> chainedStart;     // walkStart's answer
    bool shortWalk = false;                 // isShortWalk's answer
    int sweepMs = 25;                       // sweepStepMs's answer
    std::optional<float> contact;           // sweepContact's answer
    bool lotSweep = false;                  // sweepStepMs and sweepContact answer as the lot's do

    mutable std::vector<ShapeAsk> shapeAsks;
    mutable std::vector<std::vector<WalkPoint>> pathAsks;
    mutable std::vector<sim::WalkPlanInput> planAsks;
    mutable std::vector<std::pair<float, float>> speedAsks; // speed, distance
    mutable std::vector<FootAsk> footAsks;
    mutable std::vector<float> stepTests; // the turn takesStep was given
    mutable std::vector<StepAsk> stepAsks;
    mutable std::vector<StopAsk> stopAsks;
    mutable std::vector<float> nearestFrom; // where each nearest search began
    mutable int walkStartAsks = 0;
    mutable std::vector<std::array<sim::SweepPlace, 4>> contactAsks; // mine at both ends, then theirs

    sim::RouteShape routeShape(const std::vector<WalkPoint>& points, float heading, float endHeading,
                               bool hasStep) const override {
        // Noted before the scripted shape is looked at, so the ask is kept whichever answer is
        // given.
        shapeAsks.push_back({points, heading, endHeading, hasStep});
        if (shape) return *shape;
        // A lone point, or a path that ends where it began, has no direction of its own, so the
        // heading passed in stands.
        float line = heading;
        if (points.size() > 1 && span(points.front(), points.back()) > 0.0f)
            line = headingOf(points.front(), points.back());
        return sim::RouteShape{true, line, line, line, std::nullopt};
    }
    sim::WalkPath walkPath(const std::vector<WalkPoint>& points, float, float, bool) const override {
        pathAsks.push_back(points);
        sim::WalkPath path;
        if (points.empty()) return path;
        // Points between the first and the last are dropped, though pathAsks keeps them. A single
        // point becomes both ends, giving a path of length 0.
        path.controls = {points.front(), points.back()};
        path.lengths = {0.0f, span(points.front(), points.back())};
        return path;
    }
    sim::PathPose at(const sim::WalkPath& path, float distance) const override {
        if (path.controls.empty()) return {};
        const WalkPoint a = path.controls.front(), b = path.controls.back();
        const float total = span(a, b);
        // Coinciding ends give a place without a heading, and returning here avoids dividing by
        // zero below.
        if (total <= 0.0f) return {a, std::nullopt};
        // Distances outside the path stop at its ends. From (0,0) to (4,0), distance 1 gives a
        // fraction of 0.25 and the point (1,0), while distance 9 gives (4,0).
        const float f = std::clamp(distance, 0.0f, total) / total;
        return {{a.first + (b.first - a.first) * f, a.second + (b.second - a.second) * f}, headingOf(a, b)};
    }
    float nearest(const sim::WalkPath& path, float x, float y, float from) const override {
        nearestFrom.push_back(from);
        if (path.controls.size() < 2) return from;
        const WalkPoint a = path.controls.front(), b = path.controls.back();
        const float total = span(a, b);
        if (total <= 0.0f) return from;
        // Projects the point on the line: the dot product over the length is the distance in tiles
        // from the start. From (0,0) to (4,0), the point (3,1) gives 12 / 4 = 3.
        const float along = ((x - a.first) * (b.first - a.first) + (y - a.second) * (b.second - a.second)) / total;
        // The search never goes back behind its starting distance. std::clamp needs `from` to be
        // no greater than the path's length.
        return std::clamp(along, from, total);
    }
    float length(const sim::WalkPath& path) const override {
        return path.controls.size() < 2 ? 0.0f : span(path.controls.front(), path.controls.back());
    }

    sim::WalkPlan planWalk(const sim::WalkPlanInput& input) const override {
        planAsks.push_back(input);
        sim::WalkPlan plan;
        plan.distance = input.distance;
        plan.segments = segments;
        // The default loop spans the whole distance, so walkPoses finds a clip anywhere along the
        // walk.
        if (plan.segments.empty()) {
            sim::WalkSegment loop;
            loop.kind = sim::kSegmentLoop;
            loop.clip.name = "walk";
            loop.end = input.distance;
            plan.segments.push_back(loop);
        }
        // One part covers the walk: 4 tiles at 0.002 take 2000 ms. A walk of no length gets no
        // part, so walkMs answers 0 for it.
        if (input.distance > 0.0f) plan.speeds = {{speed, speed, input.distance / speed}};
        return plan;
    }
    float walkSpeed(float s, float distance) const override {
        speedAsks.emplace_back(s, distance);
        return s;
    }
    std::optional<sim::LocoPair> turnClipsForFoot(std::vector<sim::LocoClip> clips, float turn,
                                                  float foot) const override {
        footAsks.push_back({clips, turn, foot});
        if (clips.empty()) return std::nullopt;
        // The first two clips become the pair in the order given. Foot and turn are noted but
        // don't affect the choice, and further clips are ignored.
        sim::LocoPair pair{clips[0], std::nullopt, false};
        if (clips.size() > 1) pair.second = clips[1];
        return pair;
    }
    bool takesStep(float, float, float turn) const override {
        stepTests.push_back(turn);
        return stepTaken;
    }
    std::optional<sim::WalkPlan> planStep(float distance, float turn, float scale, const sim::StepClipFor& stepClipFor,
                                          const std::optional<sim::LocoClip>& stepInPlace) const override {
        // The chooser is called here, with the turn that was asked about, so a test can see its
        // answer. An unset chooser isn't called and counts as no clip.
        stepAsks.push_back({distance, turn, scale, stepClipFor ? stepClipFor(turn) : std::nullopt, stepInPlace});
        return stepPlan;
    }

    float walkMs(const sim::WalkPlan& plan) const override {
        float total = 0.0f;
        for (const sim::SpeedPart& part : plan.speeds)
            total += part.ms;
        return total;
    }
    // Spends the time part by part, each at its starting speed. At 0.002, 500 ms gives 1 tile; a
    // plan shortened to 0.5 tiles answers 0.5. Negative time counts as 0.
    float walkedAt(const sim::WalkPlan& plan, float ms) const override {
        float left = std::max(ms, 0.0f), walked = 0.0f;
        for (const sim::SpeedPart& part : plan.speeds) {
            const float a = std::min(part.ms, left);
            walked += a * part.from;
            left -= a;
        }
        return std::min(walked, plan.distance);
    }
    // With the default lead, a 2000 ms walk starts to fade at 1900 ms, and a walk shorter than the
    // lead fades from 0.
    float walkFadeOutMs(const sim::WalkPlan& plan) const override { return std::max(walkMs(plan) - fadeLeadMs, 0.0f); }
    float walkTopSpeed(const sim::WalkPlan& plan) const override {
        float top = 0.0f;
        for (const sim::SpeedPart& part : plan.speeds)
            top = std::max({top, part.from, part.to});
        // Plan speeds are per millisecond and the answer is per second, so 0.002 becomes 2.
        return top * 1000.0f;
    }
    // Every segment reaching the distance, at its own weight.
    void walkPoses(const sim::WalkPlan& plan, float distance, std::vector<sim::WalkPose>& out, bool) const override {
        out.clear();
        for (const sim::WalkSegment& segment : plan.segments) {
            // Both ends count as inside, so at a distance where one segment ends and the next
            // starts, both give a pose.
            if (distance < segment.start || distance > segment.end) continue;
            const float turn =
                segment.kind == sim::kSegmentStep ? (segment.mirror ? -segment.clip.turn : segment.clip.turn) : 0.0f;
            // The pose receives the address of the plan's own clip, so the plan must outlive the
            // poses.
            out.push_back({&segment.clip, segment.weight, 1.0f, segment.mirror, turn});
        }
    }
    int stopSoon(sim::WalkPlan& plan, float ms, const std::optional<sim::LocoPair>& stop, float scale,
                 float refSpeed) const override {
        stopAsks.push_back({ms, stop, scale, refSpeed});
        // Only the distance changes. The speed parts stay, so walkMs gives the same time as before
        // while walkedAt stops at the new length.
        if (stopAnswer == 0 && stopDistance) plan.distance = *stopDistance;
        return stopAnswer;
    }
    std::optional<double> walkStart(double, double, double, bool) const override {
        ++walkStartAsks;
        return chainedStart;
    }
    bool isShortWalk(const std::vector<WalkPoint>&, float, float) const override { return shortWalk; }
    // The sim:: prefix reaches the namespace function; without it the name would find this member
    // and call itself.
    int sweepStepMs(float topSpeed) const override { return lotSweep ? sim::sweepStepMs(topSpeed) : sweepMs; }
    std::optional<float> sweepContact(const sim::SweepPlace& a0, const sim::SweepPlace& a1, const sim::SweepPlace& b0,
                                      const sim::SweepPlace& b1) const override {
        contactAsks.push_back({a0, a1, b0, b1});
        return lotSweep ? sim::sweepContact(a0, a1, b0, b1) : contact;
    }

private:
    static float span(WalkPoint a, WalkPoint b) { return std::hypot(b.first - a.first, b.second - a.second); }
    // The y difference is negated, so a walk toward +y has a heading of minus a quarter turn and
    // one toward -y a positive one.
    static float headingOf(WalkPoint a, WalkPoint b) { return std::atan2(-(b.second - a.second), b.first - a.first); }
};

} // namespace wrn::test
