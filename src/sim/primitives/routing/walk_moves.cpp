/*
 * Plays a planned leg tick by tick. walkTo turns the time since startedAt into a walked distance
 * and that into a pose on the path, while followWalk keeps the clip in step with the part of the
 * plan being walked. When the leg's time is up, endWalk leaves a last clip or the standing pose,
 * and the continuation is stored for the next leg's planning. Turns on the spot, early stops and
 * the wait for the last fade work on the same Walking record, whose flags decide which of them
 * still apply.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

#include "sim/core/clip_records.h"
#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/vm/vm.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_rules.h"

// A leg as it plays: the Zora put where the plan says, the clip of the walk's part, the end of the leg, turns on
// the spot and stopping short.
namespace wrn::sim {

namespace {

constexpr float kShortPlan = 0.5f; // a plan this long or shorter ends by its clips' time left
constexpr float kShortPlanEndMs = 40.0f;
constexpr float kHeadingSpan = 0.01f; // where the path's end heading is read
constexpr float kTurnClipSpeed = 1.6f;
constexpr double kSettleMs = 233.33; // a stopped walk's last clip fades out over this
constexpr double kLotEdge = 256.0;   // tiles; points beyond it keep the tile and room

// std::round, halves away from zero, without the library call a walk would make twice a tick.
double rounded(double v) {
    // Truncation drops the fraction toward zero, then a lost half or more steps one away from it:
    // 2.5 gives 3 and -2.5 gives -3.
    const double whole = std::trunc(v);
    return std::abs(v - whole) >= 0.5 ? whole + std::copysign(1.0, v) : whole;
}

// Tiles become 16.16 fixed point: 1.5 gives 98304. The clamp comes before the cast because
// converting a double outside the integer's range is undefined.
std::int32_t fixed(float tiles) {
    const double scaled = rounded(static_cast<double>(tiles) * 65536.0);
    return static_cast<std::int32_t>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}

void placeAt(World& lot, SimObject& zora, WalkPoint point) {
    zora.x = fixed(point.first);
    zora.y = fixed(point.second);
    const bool inside =
        point.first >= 0.0f && point.first < kLotEdge && point.second >= 0.0f && point.second < kLotEdge;
    // The exact position is already written; only tile, level and room are held back. A tile is a
    // byte, so 255.9 still fits as 255 but 256 would not.
    if (!inside) return;
    zora.tileX = static_cast<std::uint8_t>(point.first);
    zora.tileY = static_cast<std::uint8_t>(point.second);
    zora.tileLevel = static_cast<std::uint8_t>(zora.level);
    zora.onGrid = true;
    lot.updateRoom(zora);
}

// A clip walking puts on: at speed 1 from now, fading both ways, drawn at the heading.
PlayingAnimation walkingClip(const std::string& name, double startMs, float lengthMs, bool mirrored,
                             std::optional<float> heading) {
    PlayingAnimation clip;
    clip.name = name;
    clip.startMs = startMs;
    clip.lengthMs = lengthMs;
    clip.mirrored = mirrored;
    clip.heading = heading;
    return clip;
}

// The segment the Zora shows at walked distance d.
const WalkSegment* shownSegment(const WalkPlan& plan, float d) {
    // A start shows while its end lies ahead, a stop or step from its own start onward. With a
    // start ending at 0.6 and a stop beginning at 2.4, distance 0.3 shows the start, 2.5 the stop,
    // and 1.5 falls through to the loop below.
    for (const WalkSegment& segment : plan.segments) {
        const bool startRuns = segment.kind == kSegmentStart && segment.end > d;
        const bool endRuns = (segment.kind == kSegmentStop || segment.kind == kSegmentStep) && segment.start <= d;
        if (startRuns || endRuns) return &segment;
    }
    for (auto it = plan.segments.rbegin(); it != plan.segments.rend(); ++it)
        if (it->kind == kSegmentLoop) return &*it;
    return nullptr;
}

// A step reports 2, the value endWalk needs to see before it keeps a moving clip on the Zora. No
// segment counts as 1.
std::int32_t phaseOf(const WalkSegment* segment) {
    if (!segment) return 1;
    return segment->kind == kSegmentStep ? 2 : segment->kind;
}

// Halts the walk where the Zora stands; a fresh halt ends the walk's clip now.
void halt(SimObject& zora, Walking& walking, double now) {
    // This must be read before halted is set, or no halt would count as fresh. A second halt
    // therefore leaves the recorded end time and the animation alone.
    const bool fresh = walking.setOff && !walking.turning && !walking.arrived && !walking.halted;
    walking.halted = true;
    // Cleared even when the halt isn't fresh, so the next plan does not take its foot phase from
    // this walk.
    zora.walkContinuation.continues = false;
    if (!fresh) return;
    zora.lastWalkEnd = now;
    zora.lastWalkEnded = 1;
    zora.animation.reset();
}

} // namespace

namespace vm_detail {

// True only once the leg has ended. Both a blocked tick and an ordinary one return false; they
// differ in blocker, which is written only when something is in the way.
bool Execution::walkTo(SimObject& zora, Walking& walking, double now, std::int16_t& blocker) {
    const WalkRules& rules = walkRules();
    World& lot = world();
    const double elapsed = std::max(now - walking.startedAt, 0.0);
    const float d = rules.walkedAt(walking.plan, static_cast<float>(elapsed));
    const PathPose pose = rules.atFrom(walking.path, d, walking.pathCursor);
    if (lot.stepBlocker) {
        // Asked before the Zora is moved, so a blocked Zora stays where the previous tick put it.
        if (const short found = lot.stepBlocker(zora, pose.point.first, pose.point.second, zora.level)) {
            blocker = found;
            return false;
        }
    }
    // A step keeps the Zora's own heading, since the path may lead sideways or backward from it.
    if (pose.heading && !walking.plan.step) faceHeading(zora, *pose.heading);
    placeAt(lot, zora, pose.point);
    const float fadeOut = rules.walkFadeOutMs(walking.plan);
    const float total = rules.walkMs(walking.plan);
    // A longer plan ends when its fade-out begins, a short one when under 40 ms of its clips are
    // left: with 600 ms in total it ends just after 560 ms.
    const bool ended = walking.plan.distance > kShortPlan ? elapsed >= fadeOut : total - elapsed < kShortPlanEndMs;
    if (!ended) {
        followWalk(zora, walking, d, now);
        return false;
    }
    // Times are stored as absolute simulation times, because planWalkFor compares them with the
    // clock after this leg's startedAt is no longer at hand.
    WalkContinuation& last = zora.walkContinuation;
    last.fadeOutMs = walking.startedAt + fadeOut;
    last.endMs = walking.startedAt + total;
    last.phase = 0.0f;
    last.phaseGiven = false;
    last.continues = true;
    if (!walking.plan.segments.empty() && walking.plan.segments.back().kind == kSegmentStop) {
        const WalkSegment& stop = walking.plan.segments.back();
        // A mirrored stop lands on the other foot, half a cycle on: foot 0.75 becomes 1.25 and
        // wraps to 0.25.
        last.phase = stop.mirror ? std::fmod(stop.clip.foot + 0.5f, 1.0f) : stop.clip.foot;
        last.phaseGiven = true;
    }
    // Removes the small remainder between the last tick's pose and the goal. A walk cut short ends
    // before the goal, so it must not jump there.
    if (!walking.cutShort && !walking.route.points.empty()) {
        placeAt(lot, zora, walking.route.points.back());
        faceHeading(zora, walking.endHeading);
    }
    endWalk(zora, walking, now);
    walking.arrived = true;
    return true;
}

void Execution::followWalk(SimObject& zora, Walking& walking, float walked, double now) {
    const WalkSegment* segment = shownSegment(walking.plan, walked);
    const std::int32_t phase = phaseOf(segment);
    // The clip stays only if the phase is unchanged and it began within this leg; one left from an
    // earlier leg is replaced even when the phase matches.
    if (zora.animation && phase == walking.phase && zora.animation->startMs >= walking.startedAt) return;
    walking.phase = phase;
    if (!segment) return;
    float heading = walkerHeading(zora);
    // The step clip is drawn turned by its own root turn, with the sign flipped when mirrored:
    // from heading 0 a turn of 0.5 is drawn at 0.5, or at -0.5 mirrored.
    if (segment->kind == kSegmentStep) heading -= segment->mirror ? segment->clip.turn : -segment->clip.turn;
    PlayingAnimation clip = walkingClip(segment->clip.name, now, segment->clip.durationMs, segment->mirror, heading);
    clip.followsWalk = segment->kind == kSegmentLoop;
    zora.animation = std::move(clip);
}

void Execution::endWalk(SimObject& zora, Walking& walking, double now) {
    const WalkRules& rules = walkRules();
    // Keeps a copy of plan and path on the Zora, so the tail does not depend on this Walking
    // record.
    if (!walking.plan.segments.empty())
        zora.walkTail = SimObject::WalkTail{walking.plan, walking.startedAt, walking.path, zora.level};
    std::vector<WalkPose> poses;
    rules.walkPoses(walking.plan, walking.plan.distance, poses, false);
    if (poses.empty() || walking.phase != 2) {
        standAfterWalk(zora, now);
        return;
    }
    // On equal weights the earlier pose stays, as only a greater weight replaces it.
    const WalkPose* heaviest = &poses.front();
    for (const WalkPose& pose : poses)
        if (pose.weight > heaviest->weight) heaviest = &pose;
    if (!heaviest->clip) {
        standAfterWalk(zora, now);
        return;
    }
    std::optional<float> heading;
    // A step ends facing endHeading, to which the clip's turn is added. A walk takes the path's
    // direction 0.01 tiles before its end.
    if (walking.plan.step)
        heading = walking.endHeading + heaviest->turn;
    else
        heading = rules.at(walking.path, rules.length(walking.path) - kHeadingSpan).heading;
    const float length = heaviest->clip->durationMs;
    // The start is dated back by the whole length, so the clip is at its end at once: at time 5000
    // a 900 ms clip starts at 4100.
    zora.animation = walkingClip(heaviest->clip->name, now - length, length, heaviest->mirror, heading);
}

void Execution::standAfterWalk(SimObject& zora, double now) {
    World& lot = world();
    const std::string pose = walkPoseFor(zora);
    // Without a pose of known length no new clip is put on; the old one goes only if it was drawn
    // at a heading.
    std::optional<float> length;
    if (!pose.empty() && lot.clips.length) length = lot.clips.length(pose);
    if (length) {
        zora.animation = walkingClip(pose, now, *length, false, std::nullopt);
        return;
    }
    // Walking draws every clip it puts on at a heading; that tells them from the behaviour's own clips.
    if (zora.animation && zora.animation->heading) zora.animation.reset();
}

// Called each tick until it returns true, which means the Zora now faces turnTo. The first call
// picks the clip, later ones follow it.
bool Execution::turnOnTheSpot(SimObject& zora, Walking& walking, double now) {
    World& lot = world();
    if (!walking.turnClipStarted) {
        walking.turnClipStarted = true;
        const std::optional<TurnClip> turn = turnClipFor(zora, walking.turnFrom, walking.turnTo);
        std::optional<float> length;
        if (turn && lot.clips.length) length = lot.clips.length(turn->name);
        // With no clip to show the turn, the Zora faces the new way at once and the turn is over
        // in this same call.
        if (!length) {
            faceHeading(zora, walking.turnTo);
            return true;
        }
        // Faster play shortens the clip: 800 ms at speed 1.6 lasts 500 ms. Fades and the end test
        // use this shorter length.
        const float played = *length / kTurnClipSpeed;
        PlayingAnimation clip = walkingClip(turn->name, now, played, turn->mirror, walking.turnFrom);
        clip.speed = kTurnClipSpeed;
        std::tie(clip.fadeInMs, clip.fadeOutMs) = animateFades(played, true, true);
        clip.fadesSet = true;
        zora.animation = std::move(clip);
        faceHeading(zora, walking.turnFrom);
        return false;
    }
    const PlayingAnimation* clip = zora.animation ? &*zora.animation : nullptr;
    // The turn is over once the fade-out begins, after 300 ms for a 500 ms clip with a 200 ms
    // fade. A clip that has been taken off ends it too, so the Zora can't wait for good.
    if (!clip || now - clip->startMs > clip->lengthMs - clip->fadeOutMs) {
        faceHeading(zora, walking.turnTo);
        return true;
    }
    std::optional<float> angle;
    // Elapsed time is multiplied by the speed again because the root turn is read in the clip's
    // own time.
    if (lot.clips.turn) angle = lot.clips.turn(clip->name, static_cast<float>((now - clip->startMs) * clip->speed));
    if (!angle) return false;
    faceHeading(zora, walking.turnFrom + (clip->mirrored ? -*angle : *angle));
    return false;
}

void Execution::interruptWalk(SimObject& zora, Walking& walking, double now) {
    walking.stopping = true;
    // The wish to stop is noted in any case, but only a walk under way has a plan to shorten.
    if (!walking.setOff || walking.turning || walking.arrived || walking.halted) return;
    const WalkRules& rules = walkRules();
    World& lot = world();
    std::vector<LocoClip> set;
    if (walkLines(zora)) set = pushedWalkSet(zora);
    // Equal headings ask for a stop straight ahead, without a turn.
    const std::optional<WalkTurnClips> stops = set.empty()
                                                   ? walkStopClips(0.0f, 0.0f, personDataValue(zora, kWalkerAge))
                                                   : walkSetTurnClips(set, kLocoStop, 0.0f, 0.0f);
    const std::optional<LocoPair> pair = locoPair(stops);
    const float factor = lot.walkSpeedFactor ? lot.walkSpeedFactor(zora, std::nullopt, 0.0f) : 1.0f;
    const float elapsed = static_cast<float>(std::max(now - walking.startedAt, 0.0));
    const int answer = rules.stopSoon(walking.plan, elapsed, pair, factor, loopSpeed(zora, set));
    // Answer 0 marks the plan as shortened, so walkTo won't jump to the route's last point. Answer
    // 2 halts at once; other answers let the walk run on.
    if (answer == 0) walking.cutShort = true;
    if (answer == 2) halt(zora, walking, now);
}

void Execution::stopWalk(SimObject& zora, Walking& walking, double now) { halt(zora, walking, now); }

bool Execution::settleAfterStop(SimObject& zora, Walking& walking, double now) {
    // A leg that never arrived or covered no distance has no last clip to wait for, so it counts
    // as settled at once.
    const bool waits = walking.arrived && !walking.plan.segments.empty() && walking.plan.distance > 0.0f;
    if (!waits) return true;
    // Counted from the leg's start: a fade-out beginning at 1000 ms is settled at 1233.33 ms.
    if (now - walking.startedAt < walkRules().walkFadeOutMs(walking.plan) + kSettleMs) return false;
    zora.lastWalkEnd = now;
    zora.lastWalkEnded = 1;
    zora.animation.reset();
    return true;
}

} // namespace vm_detail

} // namespace wrn::sim
