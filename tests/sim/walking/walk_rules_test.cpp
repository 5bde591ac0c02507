/*
 * Checks that the methods of LotWalkRules answer like the free functions and WalkPath calls they
 * stand for. One set of inputs is built first, among them a path, a plan and a callback for step
 * clips. A table then holds a lambda per operation, which goes through the WalkRules pointer it
 * gets, or straight to the function when that is null. The lambdas flatten their results into
 * lists of doubles, and the final loop runs each one both ways and compares the lists.
 */
#include "sim/walking/walk_rules.h"

#include "sim/walking/headings.h"
#include "sim/walking/walk_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using Answer = std::vector<double>;

LocoClip clip(std::string name, float distance, float speed, float foot = 0.0f, float reach = 0.0f) {
    LocoClip made;
    made.name = std::move(name);
    made.distance = distance;
    made.speed = speed;
    made.foot = foot;
    made.reach = reach;
    made.durationMs = 500.0f;
    return made;
}

LocoPair pair(const std::string& name, float shortLength, float longLength, float speed, float foot = 0.0f) {
    return LocoPair{clip(name + "-short", shortLength, speed, foot, 1.0f),
                    clip(name + "-long", longLength, speed, foot, 3.0f), false};
}

// Everything an answer holds, as numbers, so that two answers compare whole.
void add(Answer& out, const LocoClip& clip) {
    // The name goes in as its length, since an Answer holds doubles alone. Clips named a, b and c
    // therefore look alike here and are told apart by their distances 0.4, 0.2 and 0.3.
    out.insert(out.end(), {static_cast<double>(clip.name.size()), clip.durationMs, clip.distance, clip.foot, clip.reach,
                           clip.speed, clip.turn, static_cast<double>(clip.kind)});
}
void add(Answer& out, const std::optional<LocoPair>& pair) {
    // The flag goes first so that an empty optional still leaves a trace, a single 0. A missing
    // second clip adds nothing and shows as a shorter list.
    out.push_back(pair.has_value());
    if (!pair) return;
    add(out, pair->clip);
    if (pair->second) add(out, *pair->second);
    out.push_back(pair->mirror);
}
void add(Answer& out, const WalkPlan& plan) {
    out.insert(out.end(), {plan.distance, static_cast<double>(plan.step)});
    for (const WalkSegment& s : plan.segments) {
        out.insert(out.end(), {static_cast<double>(s.kind), s.start, s.end, s.fade, s.weight, s.firstCycle, s.lastCycle,
                               s.firstOrigin, s.lastOrigin, s.switchAt, s.switchLength, s.switchMs});
        // Wrapping the clips as a pair reuses the overload above: after its own 12 numbers a
        // segment adds 10 for a lone clip (flag, 8 of the clip, mirror) or 18 with a second one.
        add(out, std::optional<LocoPair>(LocoPair{s.clip, s.second, s.mirror}));
    }
    for (const SpeedPart& part : plan.speeds)
        out.insert(out.end(), {part.from, part.to, part.ms});
}
void add(Answer& out, const PathPose& pose) {
    // -99 stands for no heading. It lies far outside the angles used here, so it can't be mistaken
    // for a real one.
    out.insert(out.end(), {pose.point.first, pose.point.second, pose.heading.value_or(-99.0f)});
}

template <typename... Values> Answer numbers(Values... values) { return Answer{static_cast<double>(values)...}; }

TEST(WalkRules, theLotsRulesAnswerAsTheFunctionsTheyStandFor) {
    // The legs are 2 and 3 long, so the 2.5 asked for by at and atFrom is more than the first leg
    // alone.
    const std::vector<WalkPoint> route = {{1, 1}, {3, 1}, {3, 4}};
    const WalkPath path(route, 0.0f, -kQuarterPi * 2, false);
    WalkPlanInput input;
    input.distance = path.length();
    input.start = pair("go", 0.3f, 0.5f, 0.001f, 0.5f);
    input.stop = pair("stop", 0.3f, 0.5f, 0.001f, 0.5f);
    input.otherFootStop = pair("stop-other", 0.35f, 0.55f, 0.001f);
    input.styles = {LoopStyle{pair("walk", 0.5f, 0.7f, 0.002f), 0.7f},
                    LoopStyle{pair("sexy", 0.4f, 0.8f, 0.002f), 0.3f}};
    input.loopSpeed = 0.002f;
    input.topSpeed = 0.002f;
    input.startStopSpeed = 0.001f;
    const WalkPlan plan = planWalk(input);
    // The rows from walkMs to stopSoon read this plan. ASSERT ends the test here if it has fewer
    // than three segments, so those rows don't compare answers about a trivial walk.
    ASSERT_GE(plan.segments.size(), 3u);
    const std::vector<LocoClip> clips = {clip("a", 0.4f, 0.001f, 0.5f), clip("b", 0.2f, 0.001f, 0.0f),
                                         clip("c", 0.3f, 0.001f, 0.5f)};
    // Every turn gets clips, those for the nearest multiple of kQuarterPi: 0.3 rounds to 0 and 0.5
    // to one kQuarterPi.
    const StepClipFor stepClipFor = [](float turn) -> std::optional<StepClip> {
        return StepClip{pair("step", 0.3f, 0.5f, 0.001f), std::round(turn / kQuarterPi) * kQuarterPi};
    };
    const std::optional<LocoClip> inPlace = clip("in place", 0.1f, 0.0005f);
    const SweepPlace a0{0, 0, 1, 0}, a1{2, 0, 1, 0}, b0{1.5f, 0, 0, 0}, b1{1.5f, 0.1f, 0, 0};

    const LotWalkRules lotRules;
    // Each row answers through the rules it is given, or straight from the functions without.
    const struct {
        const char* name;
        std::function<Answer(const WalkRules*)> answer;
    } rows[] = {
        {"routeShape",
         [&](const WalkRules* r) {
             const RouteShape shape = r ? r->routeShape(route, 0.3f, 1.0f, true) : routeShape(route, 0.3f, 1.0f, true);
             return numbers(shape.straight, shape.turnTo, shape.startHeading, shape.endHeading,
                            shape.finalHeading.value_or(-99.0f));
         }},
        {"walkPath",
         [&](const WalkRules* r) {
             const WalkPath made = r ? r->walkPath(route, 0.0f, 1.0f, false) : WalkPath(route, 0.0f, 1.0f, false);
             Answer out(made.lengths.begin(), made.lengths.end());
             for (const WalkPoint& point : made.controls)
                 out.insert(out.end(), {point.first, point.second});
             return out;
         }},
        {"at",
         [&](const WalkRules* r) {
             Answer out;
             add(out, r ? r->at(path, 2.5f) : path.at(2.5f));
             return out;
         }},
        {"atFrom",
         [&](const WalkRules* r) {
             PathCursor cursor;
             Answer out;
             // The direct answer is path.at, so this row also demands that atFrom with a new
             // cursor gives the same pose as at.
             add(out, r ? r->atFrom(path, 2.5f, cursor) : path.at(2.5f));
             return out;
         }},
        {"nearest",
         [&](const WalkRules* r) { return numbers(r ? r->nearest(path, 3, 2, 0.5f) : path.nearest(3, 2, 0.5f)); }},
        {"length", [&](const WalkRules* r) { return numbers(r ? r->length(path) : path.length()); }},
        {"planWalk",
         [&](const WalkRules* r) {
             Answer out;
             add(out, r ? r->planWalk(input) : planWalk(input));
             return out;
         }},
        {"walkSpeed",
         [&](const WalkRules* r) { return numbers(r ? r->walkSpeed(0.002f, 0.6f) : walkSpeed(0.002f, 0.6f)); }},
        {"turnClipsForFoot",
         [&](const WalkRules* r) {
             Answer out;
             add(out, r ? r->turnClipsForFoot(clips, 0.0f, 0.5f) : turnClipsForFoot(clips, 0.0f, 0.5f));
             return out;
         }},
        {"takesStep",
         [&](const WalkRules* r) {
             return r ? numbers(r->takesStep(0.5f, 0.49f, 0.005f), r->takesStep(0.5f, 0.45f, 0.0f))
                      : numbers(takesStep(0.5f, 0.49f, 0.005f), takesStep(0.5f, 0.45f, 0.0f));
         }},
        {"planStep",
         [&](const WalkRules* r) {
             const std::optional<WalkPlan> step = r ? r->planStep(0.2f, 0.3f, 1.2f, stepClipFor, inPlace)
                                                    : planStep(0.2f, 0.3f, 1.2f, stepClipFor, inPlace);
             // Whether there is a plan is written first, so that a refusal gives a list holding 0
             // and not an empty one, which the loop below would reject.
             Answer out{static_cast<double>(step.has_value())};
             if (step) add(out, *step);
             return out;
         }},
        {"walkMs", [&](const WalkRules* r) { return numbers(r ? r->walkMs(plan) : walkMs(plan)); }},
        {"walkedAt",
         [&](const WalkRules* r) { return numbers(r ? r->walkedAt(plan, 700.0f) : walkedAt(plan, 700.0f)); }},
        {"walkFadeOutMs",
         [&](const WalkRules* r) { return numbers(r ? r->walkFadeOutMs(plan) : walkFadeOutMs(plan)); }},
        {"walkTopSpeed", [&](const WalkRules* r) { return numbers(r ? r->walkTopSpeed(plan) : walkTopSpeed(plan)); }},
        {"walkPoses",
         [&](const WalkRules* r) {
             std::vector<WalkPose> poses;
             if (r)
                 r->walkPoses(plan, 1.3f, poses, true);
             else
                 walkPoses(plan, 1.3f, poses, true);
             Answer out;
             for (const WalkPose& pose : poses) {
                 out.insert(out.end(), {pose.weight, pose.phase, static_cast<double>(pose.mirror), pose.turn});
                 add(out, *pose.clip);
             }
             return out;
         }},
        {"stopSoon",
         [&](const WalkRules* r) {
             // stopSoon gets a plan it may change, so each run starts from its own copy and the
             // shared plan stays as it was. The returned number and the plan after the call are
             // both compared.
             WalkPlan cut = plan;
             const std::optional<LocoPair> stop = pair("halt", 0.3f, 0.5f, 0.001f);
             const int answer =
                 r ? r->stopSoon(cut, 800.0f, stop, 1.1f, 0.002f) : stopSoon(cut, 800.0f, stop, 1.1f, 0.002f);
             Answer out{static_cast<double>(answer)};
             add(out, cut);
             return out;
         }},
        {"walkStart",
         [&](const WalkRules* r) {
             return numbers(r ? r->walkStart(1000.0, 950.0, 1100.0, false).value_or(-1.0)
                              : walkStart(1000.0, 950.0, 1100.0, false).value_or(-1.0));
         }},
        {"isShortWalk",
         [&](const WalkRules* r) {
             const std::vector<WalkPoint> shortRoute = {{1, 1}, {1.5f, 1}, {1.4f, 1}};
             return numbers(r ? r->isShortWalk(shortRoute, 1, 1) : isShortWalk(shortRoute, 1, 1));
         }},
        {"sweepStepMs", [&](const WalkRules* r) { return numbers(r ? r->sweepStepMs(2.5f) : sweepStepMs(2.5f)); }},
        {"sweepContact",
         [&](const WalkRules* r) {
             return numbers((r ? r->sweepContact(a0, a1, b0, b1) : sweepContact(a0, a1, b0, b1)).value_or(-1.0f));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Answer direct = row.answer(nullptr);
        // Two empty lists would be equal and prove nothing.
        EXPECT_FALSE(direct.empty());
        // The doubles are compared with ==, without a tolerance, so both ways must agree to the
        // last bit that counts. A NaN in an answer would fail the row, as it isn't equal to
        // itself.
        EXPECT_EQ(row.answer(&lotRules), direct);
    }
}

} // namespace
} // namespace wrn::sim
