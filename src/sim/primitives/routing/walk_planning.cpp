/*
 * Turns the route of a leg into a path and a plan that can be played. The order matters: the
 * route's shape gives the headings, the path is laid with them, and the start and stop clips are
 * chosen by the path's direction just inside its ends. A short leg may become a single step, which
 * skips the choice of loop styles and speeds. Door marks come last on both ways out, since they
 * are distances along the finished path. Clips come from the Zora's walk set if it has one, else
 * from age, sex and style.
 */
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/vm/vm.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_rules.h"

// Walk planning for a Zora: a leg's route points become a walk path, a turn on the spot when the Zora faces the
// wrong way, the walk's clips chosen by age, sex and walk style, its speed and its door marks.
namespace wrn::sim {

namespace {

constexpr std::size_t kStyleWeightData = 112; // 112 style 0, 113 style 1
constexpr std::size_t kFirstStyleData = 114;  // the style, 115 its weight
constexpr std::size_t kSecondStyleData = 116; // the style that 117 weighs
constexpr std::size_t kSecondWeightData = 117;
constexpr int kStyleCount = 20;
constexpr float kSamePoint = 0.0001f;  // route points this close count as one
constexpr float kShortSegment = 0.01f; // shorter segments give no end direction
constexpr float kHeadingSpan = 0.01f;  // where the path's start and end headings are read
constexpr float kTurnSlack = 0.0001f;  // a smaller set-off turn is none
constexpr float kStopShare = 0.65f;    // of the loop speed, for stops without a known speed
constexpr float kDoorLeadMs = 420.0f;  // a door's tree starts this long before the door
// No walked distance gets this far, so a mark with this value doesn't come up.
constexpr float kNeverReached = FLT_MAX;

float speedOf(const std::optional<LocoClip>& clip) { return clip ? clip->speed : 0.0f; }
float distance(WalkPoint a, WalkPoint b) { return std::hypot(b.first - a.first, b.second - a.second); }
// The y difference is negated, so heading 0 points along growing x, and a move from (0, 0) to (0,
// -1) gives a quarter turn, pi / 2.
float headingOf(WalkPoint from, WalkPoint to) { return std::atan2(-(to.second - from.second), to.first - from.first); }
float share(std::int16_t percent) { return std::clamp(static_cast<float>(percent) * 0.01f, 0.0f, 1.0f); }

// The direction of the route's last segment longer than 0.01; none with fewer than two points.
std::optional<float> endDirection(const std::vector<WalkPoint>& points) {
    // The test compares before it decrements, so three points check pairs 1-2 and then 0-1, and a
    // list of none or one ends at once.
    for (std::size_t i = points.size(); i-- > 1;)
        if (distance(points[i - 1], points[i]) > kShortSegment) return headingOf(points[i - 1], points[i]);
    return std::nullopt;
}

std::vector<WalkPoint> pathPoints(const Walking& walking) {
    const std::vector<WalkPoint>& route = walking.route.points;
    // The path starts where the Zora stands, so the route's own first point is left out.
    std::vector<WalkPoint> points{walking.startPoint};
    // Each point is measured against the last one kept, not its neighbour, so a row of tiny moves
    // still adds a point once it has drifted far enough.
    for (std::size_t i = 1; i < route.size(); ++i)
        if (distance(points.back(), route[i]) > kSamePoint) points.push_back(route[i]);
    // Gives the path an end point even if the whole route lies within the merging distance.
    if (points.size() == 1 && !route.empty()) points.push_back(route.back());
    return points;
}

// Style weights by style number, from the Zora's walk-style person data.
std::array<float, kStyleCount> styleWeights(const SimObject& zora) {
    std::array<float, kStyleCount> weights{};
    // Without person data all weights stay 0; planWalkFor still tries style 0 then.
    if (!zora.personData) return weights;
    const PersonData& data = *zora.personData;
    // The second style takes its share first and the rest is scaled down: with 117 at 40 and 112
    // at 100, the second style gets 0.4 and style 0 gets 0.6.
    const float other = share(data[kSecondWeightData]);
    weights[0] += share(data[kStyleWeightData]) * (1.0f - other);
    weights[1] += share(data[kStyleWeightData + 1]) * (1.0f - other);
    // Styles 0 and 1 have weights of their own, so only 2 to 19 are taken here. This also keeps
    // stray data from indexing outside the array.
    auto inRange = [](std::int16_t style) { return style >= 2 && style < kStyleCount; };
    if (inRange(data[kFirstStyleData]))
        weights[data[kFirstStyleData]] += (1.0f - other) * share(data[kFirstStyleData + 1]);
    if (inRange(data[kSecondStyleData])) weights[data[kSecondStyleData]] += other;
    return weights;
}

// What planning needs of the Zora's clips, looked up once.
struct LegClips {
    vm_detail::Execution& run;
    const SimObject& zora;
    std::vector<LocoClip> set; // the pushed walk set's clips; empty without one
    int age = 0;
    int sex = 0;

    std::optional<WalkTurnClips> turnChoice(std::uint16_t kind, float from, float to) const {
        return set.empty() ? std::nullopt : walkSetTurnClips(set, kind, from, to);
    }
    // With a set only the kind counts, without one only the name, so callers pass both.
    std::optional<LocoClip> clip(const std::string& name, std::uint16_t kind) const {
        return set.empty() ? run.locoClip(name) : walkSetClip(set, kind);
    }
    std::optional<LocoClip> longClip(const std::string& name, std::uint16_t kind) const {
        return set.empty() ? run.locoClip(name) : walkSetLongClip(set, kind);
    }
    // The choice's clips the lookup knows: short, long, and their other-foot forms.
    std::vector<LocoClip> known(const std::optional<WalkTurnClips>& choice) const {
        // Names the lookup doesn't know are left out without a gap, so a clip's position doesn't
        // tell which form it is.
        std::vector<LocoClip> clips;
        if (!choice) return clips;
        for (const std::string* name : {&choice->shortClip, &choice->clip, &choice->shortClipR, &choice->clipR})
            if (std::optional<LocoClip> found = run.locoClip(*name)) clips.push_back(std::move(*found));
        return clips;
    }
};

} // namespace

namespace vm_detail {

// Needs the route and startPoint filled in beforehand. It doesn't move the Zora; the results go
// into the Walking record.
void Execution::planWalkFor(SimObject& zora, Walking& walking) {
    const WalkRules& rules = walkRules();
    World& lot = world();
    walking.halted = false;
    const float h0 = walkerHeading(zora);
    const std::vector<WalkPoint>& route = walking.route.points;
    // A route too short to show a direction ends the way the Zora faces now.
    const float endDir = endDirection(route).value_or(h0);
    const std::vector<WalkPoint> points = pathPoints(walking);

    LegClips clips{*this, zora, {}, personDataValue(zora, kWalkerAge), personDataValue(zora, kWalkerSex)};
    if (walkLines(zora)) clips.set = pushedWalkSet(zora);
    // A step straight ahead stands for all steps here: routeShape only learns whether step clips
    // exist, and the same pair goes to the speed factor below.
    const std::optional<WalkTurnClips> startChoice =
        clips.set.empty() ? stepClips(0.0f, clips.age) : clips.turnChoice(kLocoStep, 0.0f, 0.0f);
    const std::optional<LocoPair> startClips = locoPair(startChoice);

    // A facing the route asks for goes before the direction the Zora arrives in.
    const float he = walking.route.hasFacing ? compassHeading(walking.route.facing) : endDir;
    const RouteShape shape = rules.routeShape(points, h0, he, startClips.has_value());
    // Wrapping first keeps two headings a full circle apart from counting as a turn.
    if (std::abs(wrapAngle(shape.turnTo - h0)) > kTurnSlack) {
        walking.turning = true;
        walking.turnFrom = h0;
        walking.turnTo = shape.turnTo;
        walking.turnClipStarted = false;
    }
    // The 0 is only a filler; finalTurnPending tells whether there is a last turn to make.
    walking.finalHeading = shape.finalHeading.value_or(0.0f);
    walking.finalTurnPending = shape.finalHeading.has_value();
    walking.endHeading = shape.endHeading;
    walking.startHeading = shape.startHeading;
    walking.path = rules.walkPath(points, shape.startHeading, shape.endHeading, shape.straight);
    const float length = rules.length(walking.path);
    // Read 0.01 tiles inside the path, where its direction may already differ from the heading at
    // the end itself. The difference decides how far the start and stop clips must turn.
    const float afterStart = rules.at(walking.path, kHeadingSpan).heading.value_or(walking.startHeading);
    const float beforeEnd = rules.at(walking.path, length - kHeadingSpan).heading.value_or(endDir);

    WalkPlanInput input;
    input.distance = length;
    // The test for an empty route must come first, because the distance is taken to its last
    // point.
    if (!route.empty() && rules.takesStep(length, distance(walking.startPoint, route.back()),
                                          walking.endHeading - walking.startHeading)) {
        std::optional<LocoClip> inPlace =
            clips.set.empty() ? locoClip(stepInPlaceClip(clips.age)) : walkSetClip(clips.set, kLocoStepInPlace);
        const float factor = lot.walkSpeedFactor ? lot.walkSpeedFactor(zora, std::nullopt, 0.0f) : 1.0f;
        // Captures by reference, so it may only be used during this planning call. A pair is found
        // only from a choice, which is why choice needs no test of its own.
        StepClipFor stepClipFor = [&](float turn) -> std::optional<StepClip> {
            std::optional<WalkTurnClips> choice =
                clips.set.empty() ? stepClips(turn, clips.age) : clips.turnChoice(kLocoStep, 0.0f, turn);
            std::optional<LocoPair> pair = locoPair(choice);
            if (!pair) return std::nullopt;
            return StepClip{std::move(*pair), choice->turn};
        };
        // The goal's direction as seen from the start heading: straight behind gives half a
        // circle, which asks for a step backward.
        const float towardEnd = wrapAngle(headingOf(walking.startPoint, route.back()) - walking.startHeading);
        // If no step can be planned, the leg goes on below as an ordinary walk.
        if (std::optional<WalkPlan> step = rules.planStep(length, towardEnd, factor, stepClipFor, inPlace)) {
            walking.plan = std::move(*step);
            doorsAlong(rules, walking, 0.0f);
            return;
        }
    }

    // The phase is 0.5 unless the last walk left one and this leg starts in time to carry it on.
    float phase = 0.5f;
    const WalkContinuation& last = zora.walkContinuation;
    if (last.continues && last.phaseGiven &&
        rules.walkStart(lot.simulationTime, last.fadeOutMs, last.endMs,
                        rules.isShortWalk(route, walking.startPoint.first, walking.startPoint.second)))
        phase = last.phase;

    const std::optional<WalkTurnClips> startTurn = clips.set.empty()
                                                       ? walkStartClips(walking.startHeading, afterStart, clips.age)
                                                       : clips.turnChoice(kLocoStart, walking.startHeading, afterStart);
    const std::optional<WalkTurnClips> stopTurn = clips.set.empty()
                                                      ? walkStopClips(beforeEnd, walking.endHeading, clips.age)
                                                      : clips.turnChoice(kLocoStop, beforeEnd, walking.endHeading);
    auto forFoot = [&](const std::optional<WalkTurnClips>& choice, float foot) -> std::optional<LocoPair> {
        if (!choice) return std::nullopt;
        return rules.turnClipsForFoot(clips.known(choice), choice->turn, foot);
    };
    input.start = forFoot(startTurn, phase);
    input.stop = forFoot(stopTurn, phase);
    // The opposite foot is half a cycle away: phase 0.5 gives 0 and phase 0 gives 0.5.
    input.otherFootStop = forFoot(stopTurn, std::abs(phase - 0.5f));

    const std::optional<LocoClip> walk = clips.longClip(walkClip(clips.age, clips.sex), kLocoLoop);
    const std::array<float, kStyleCount> weights = styleWeights(zora);
    float weightSum = 0.0f;
    float weightedSpeeds = 0.0f;
    for (int style = 0; style < kStyleCount; ++style) {
        // Style 0 is tried even at weight 0, so a Zora without style weights can still get a loop.
        if (style != 0 && !(weights[style] > 0.0f)) continue;
        const auto kind = static_cast<std::uint16_t>(kLocoLoop + style);
        std::optional<LocoClip> shortClip = clips.clip(walkStyleClip(clips.age, clips.sex, style, true), kind);
        std::optional<LocoClip> longClip = clips.longClip(walkStyleClip(clips.age, clips.sex, style, false), kind);
        // A style without clips adds nothing to the weight sum either, so it can't pull the
        // average speed down.
        if (!shortClip && !longClip) continue;
        weightSum += weights[style];
        // Builds a weighted mean: weights 0.6 and 0.4 at speeds 0.002 and 0.003 sum to 0.0024,
        // divided by 1.
        weightedSpeeds += weights[style] * speedOf(longClip ? longClip : shortClip);
        LoopStyle loop;
        loop.weight = weights[style];
        // The short clip leads with the long one second; a long clip alone takes the lead, as in
        // locoPair.
        loop.pair.clip = shortClip ? *shortClip : *longClip;
        if (shortClip) loop.pair.second = longClip;
        input.styles.push_back(std::move(loop));
    }

    const float r = loopSpeed(zora, clips.set);
    float stopSpeed = 0.0f;
    for (const std::optional<WalkTurnClips>* choice : {&startTurn, &stopTurn})
        for (const LocoClip& clip : clips.known(*choice))
            stopSpeed = std::max(stopSpeed, clip.speed);
    // With no moving start or stop clip the speed comes from the loop: 0.002 gives 0.0013.
    if (!(stopSpeed > 0.0f)) stopSpeed = kStopShare * r;
    // Falls back in steps: the styles' mean, then the plain long walk clip, then the loop speed,
    // which is always above 0.
    float q = r;
    if (weightSum > 0.0f && weightedSpeeds > 0.0f)
        q = weightedSpeeds / weightSum;
    else if (speedOf(walk) > 0.0f)
        q = walk->speed;
    input.loopSpeed = rules.walkSpeed(q, length);
    input.topSpeed = r;
    input.startStopSpeed = stopSpeed;
    if (lot.walkSpeedFactor) input.strideScale = lot.walkSpeedFactor(zora, startClips, q);
    walking.plan = rules.planWalk(input);
    doorsAlong(rules, walking, q);
}

void doorsAlong(const WalkRules& rules, Walking& walking, float speed) {
    walking.doorMarks.clear();
    walking.nextDoor = 0;
    const std::vector<WalkPoint>& points = walking.route.points;
    // Time becomes distance at walking speed: 0.002 tiles per ms gives a lead of 0.84 tiles. A
    // step passes speed 0, so its marks lie at the doors themselves.
    const float lead = std::max(speed, 0.0f) * kDoorLeadMs;
    float from = 0.0f;
    for (const DoorPassage& door : walking.route.doorPassages) {
        // A passage whose step lies outside the route still gets a mark, so marks and passages
        // keep the same index.
        if (door.step >= points.size()) {
            walking.doorMarks.push_back(kNeverReached);
            continue;
        }
        const WalkPoint at = points[static_cast<std::size_t>(door.step)];
        // Each search starts from the last door's distance, without the lead, so on a path that
        // comes back near itself a later door isn't matched to an earlier stretch.
        from = rules.nearest(walking.path, at.first, at.second, from);
        // A door nearer than the lead gets mark 0, so it is due as soon as the walk starts.
        walking.doorMarks.push_back(std::max(from - lead, 0.0f));
    }
}

} // namespace vm_detail

} // namespace wrn::sim
