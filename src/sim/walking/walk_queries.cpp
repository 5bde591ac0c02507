/*
 * Reads a plan along two axes: the speed parts turn a time into a speed and a walked distance, and
 * the segments turn that distance into weighted clip poses. A caller therefore goes from ms
 * through walkedAt to walkPoses. stopSoon samples the plan the same way, then replaces its tail
 * with a stop and rebuilds the speed curve to match. walkStart and isShortWalk look at no plan,
 * just at clock times and path points. Nothing is remembered between calls.
 */
#include "sim/walking/walk_queries.h"

#include "sim/walking/headings.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kCrossFadeMs = 233.33f; // a walk's cross-fade with its neighbours, centred on its start and fade-out
constexpr float kHalfCrossFadeMs = kCrossFadeMs / 2.0f;
constexpr float kSettleFadeMs = 92.9907f;
constexpr float kLeastWeight = 0.001f; // a walk never blends out entirely
constexpr float kLeastPose = 0.001f;   // lighter poses are left out
constexpr float kSameSpeed = 1e-5f;    // switch speeds closer than this are taken as constant
constexpr float kStopReach = 0.05f;    // of a cycle: how far a cut-short loop runs on into the stop
constexpr float kChainMs = 140.0f;     // a walk set off this close to the last one's fade-out carries on from it
constexpr float kShortChainMs = 40.0f;
constexpr float kSummaryMs = 25.0f; // a cut-short walk's summary leaves out this last stretch
constexpr float kShortWalk = 0.75f; // tiles, at most
constexpr float kShortWalkReach = 0.5f;

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// Negative, NaN and infinite times all become 0, so the callers can integrate or compare without
// further checks.
float cleanTime(float ms) { return std::max(finiteOr0(ms), 0.0f); }

// A walk of 1000 ms begins to fade at about 883 ms and is half faded at its end. A walk shorter
// than the cross-fade keeps full weight until its end and fades after it.
float fadeOutFor(float total) { return total >= kCrossFadeMs ? total - kHalfCrossFadeMs : total; }

// The short variant's share of a segment covering `cycle`, split by its blend pair when it has one.
float shortShare(const WalkSegment& segment, float cycle) {
    const LocoClip& clip = segment.blend ? segment.blend->clip : segment.clip;
    const std::optional<LocoClip>& second = segment.blend ? segment.blend->second : segment.second;
    if (!second || second->distance == clip.distance) return 1.0f;
    // Linear, so the weighted distances average to `cycle`: variants of 1 and 2 tiles with a cycle
    // of 1.25 give 0.75, and 0.75 * 1 + 0.25 * 2 = 1.25. The equal-distance case has to return
    // earlier, since it would divide by zero here.
    return std::clamp((second->distance - cycle) / (second->distance - clip.distance), 0.0f, 1.0f);
}

// A raised-cosine fade of width `fade` centred on each end; without a fade, all or nothing.
float segmentWeight(const WalkSegment& segment, float x) {
    if (!(segment.fade > 0.0f)) return x >= segment.start && x <= segment.end ? 1.0f : 0.0f;
    const float half = segment.fade / 2.0f;
    // The nearer end decides. At a joint g is 0.5 and the weight one half, so two neighbours with
    // the same joint and fade width add up to 1 throughout the fade.
    const float g = std::min((half + segment.end - x) / segment.fade, (x - segment.start + half) / segment.fade);
    return (1.0f - std::cos(kPi * std::clamp(g, 0.0f, 1.0f))) / 2.0f;
}

// Stores the address of `clip`, so pass a clip that lives inside the plan, not a copy. The negated
// comparison also drops a NaN weight.
void addPose(std::vector<WalkPose>& out, const WalkSegment& segment, const LocoClip& clip, float weight, float phase) {
    if (!(weight > kLeastPose)) return;
    float turn = 0.0f;
    if (segment.kind == kSegmentStep) turn = segment.mirror ? -clip.turn : clip.turn;
    out.push_back({&clip, weight, phase, segment.mirror, turn});
}

// The time into a switch after covering `covered` under a speed changing linearly over the switch.
float switchTime(const WalkSegment& loop, float covered) {
    const float from = loop.switchFromSpeed;
    const float to = loop.switchToSpeed;
    if (std::abs(to - from) < kSameSpeed) return from + to > 0.0f ? 2.0f * covered / (from + to) : loop.switchMs;
    // Solves from * t + g * t² = covered for t. From 0.001 to 0.003 over 100 ms, g is 0.00001;
    // covering 0.2 tiles gives a root of 0.000009 and t = (0.003 - 0.001) / 0.00002 = 100 ms.
    // Nearly equal speeds are handled above because g would be close to zero as a divisor.
    const float g = (to - from) / (2.0f * loop.switchMs);
    const float root = from * from + 4.0f * g * covered;
    // A slowing walk would come to rest before covering this much, so the switch counts as
    // finished.
    if (root < 0.0f) return loop.switchMs;
    return (std::sqrt(root) - from) / (2.0f * g);
}

// The segment playing at walked distance v: of those begun, the one ending last.
const WalkSegment* currentSegment(const WalkPlan& plan, float v) {
    // Stays null when v lies before every segment. On equal ends the earlier segment in the list
    // wins.
    const WalkSegment* current = nullptr;
    for (const WalkSegment& segment : plan.segments)
        if (segment.start <= v && (!current || segment.end > current->end)) current = &segment;
    return current;
}

void removeKinds(std::vector<WalkSegment>& segments, bool loops) {
    std::erase_if(segments, [loops](const WalkSegment& segment) {
        return segment.kind == kSegmentStop || (loops && segment.kind == kSegmentLoop);
    });
}

// The stop pair scaled to the Zora, narrowed to the clips the free foot can stop with.
std::optional<LocoPair> stopFor(const std::optional<LocoPair>& stop, float scale, float freeFoot) {
    std::optional<LocoPair> pair = sane(stop);
    if (!pair) return std::nullopt;
    // A scale that is not finite becomes 0, and the result is capped at ten times the clip's
    // distance.
    const float factor = std::clamp(finiteOr0(scale), 0.0f, 10.0f);
    std::vector<LocoClip> clips{pair->clip};
    clips.front().distance *= factor;
    if (pair->second) {
        clips.push_back(*pair->second);
        clips.back().distance *= factor;
    }
    // A turn of 0 asks for clips that stop straight ahead.
    return turnClipsForFoot(std::move(clips), 0.0f, freeFoot);
}

// The walk so far as one constant piece, then the current speed, then the stop.
Speeds stopSpeeds(float t, float walked, float speed, float stopSpeed, float stopLength) {
    Speeds speeds;
    float time = std::floor(t);
    float covered = walked;
    // The last 25 ms are left to the flat loop part at the current speed, provided that much was
    // really walked at it. For t = 400.6, 0.8 tiles walked and a speed of 0.002, the summary
    // becomes 0.75 tiles in 375 ms.
    if (time >= kSummaryMs && walked - kSummaryMs * speed >= 0.0f) {
        time -= kSummaryMs;
        covered -= kSummaryMs * speed;
    }
    speeds.startSpeed = time == 0.0f ? 0.0f : covered / time;
    speeds.startMs = time;
    // Ramp ends equal to the loop speed, with ramp times left at 0, mean no ramps. loopMs also
    // stays 0 here, for fitSpeeds to work out.
    speeds.loopSpeed = speeds.rampUpFrom = speeds.rampDownTo = speed;
    speeds.stopSpeed = stopSpeed;
    speeds.stopMs = stopSpeed == 0.0f ? 0.0f : stopLength / stopSpeed;
    return speeds;
}

} // namespace

float walkMs(const WalkPlan& plan) {
    float total = 0.0f;
    for (const SpeedPart& part : plan.speeds)
        total += part.ms;
    return total;
}

float walkedAt(const WalkPlan& plan, float ms) {
    float left = cleanTime(ms);
    float walked = 0.0f;
    for (const SpeedPart& part : plan.speeds) {
        if (!(left > 0.0f)) break;
        const float a = std::min(part.ms, left);
        if (!(a > 0.0f)) continue; // a piece without time covers nothing
        // Integrates the linear speed over the first `a` ms of the part. Rising from 0 to 0.002
        // over 200 ms, 100 ms in gives 100 * (100 * 0.002 / 400) = 0.05 tiles.
        walked += a * (part.from + a * (part.to - part.from) / (2.0f * part.ms));
        left -= a;
    }
    if (!std::isfinite(walked)) return 0.0f;
    const float distance = plan.distance > 0.0f ? finiteOr0(plan.distance) : 0.0f;
    // Keeps rounding in the sum from carrying the walk past its planned distance.
    return std::clamp(walked, 0.0f, distance);
}

float speedAt(const WalkPlan& plan, float ms) {
    const float t = cleanTime(ms);
    float begin = 0.0f;
    for (const SpeedPart& part : plan.speeds) {
        // The strict comparison passes over parts without time, so the division is never by zero,
        // and at a boundary the later part answers. From the end of the last part on, the speed is
        // 0.
        if (t < begin + part.ms) return part.from + (t - begin) * (part.to - part.from) / part.ms;
        begin += part.ms;
    }
    return 0.0f;
}

float walkTopSpeed(const WalkPlan& plan) {
    if (plan.speeds.empty()) return 0.0f;
    // Speed is linear within a part, so comparing the ends of the parts is enough to find the
    // peak.
    float top = plan.speeds.front().from;
    for (const SpeedPart& part : plan.speeds) {
        if (std::isnan(part.from) || std::isnan(part.to)) return 0.0f;
        top = std::max({top, part.from, part.to});
    }
    const float perSecond = top * 1000.0f;
    return std::isfinite(perSecond) ? perSecond : 0.0f;
}

float walkFadeOutMs(const WalkPlan& plan) { return fadeOutFor(cleanTime(walkMs(plan))); }

float walkWeight(const WalkPlan& plan, float ms) {
    // Negative times are kept, because the fade-in starts before the walk does: weight is lowest
    // at about -117 ms, half at 0 and full at about 117 ms.
    const float t = finiteOr0(ms);
    const float total = cleanTime(walkMs(plan));
    float fadeIn = 1.0f;
    if (!plan.speeds.empty() && total >= kCrossFadeMs)
        fadeIn = std::clamp((t + kHalfCrossFadeMs) / kCrossFadeMs, 0.0f, 1.0f);
    const float y = (t - fadeOutFor(total)) / kCrossFadeMs;
    const float fadeOut = y < 0.0f ? 1.0f : 1.0f - std::min(y, 1.0f);
    // Maps 0 to 1 onto 0.001 to 1, so the floor holds without a step in the curve.
    return std::min(fadeIn, fadeOut) * (1.0f - kLeastWeight) + kLeastWeight;
}

float settleWalkPoseFadeMs() { return kSettleFadeMs; }

LoopPlace loopAt(const WalkSegment& loop, float x) {
    float mix = 0.0f;
    float d = (x - loop.firstOrigin) / loop.firstCycle;
    if (loop.hasSwitch && x > loop.switchAt) {
        // The blend of cycle lengths follows time, not distance. A switch without duration jumps
        // straight to the last cycle length.
        const float switched = loop.switchMs > 0.0f ? switchTime(loop, x - loop.switchAt) / loop.switchMs : 1.0f;
        if (switched >= 1.0f) {
            mix = 1.0f;
            d = (x - loop.lastOrigin) / loop.lastCycle;
        } else if (switched > 0.0f) {
            // Half a cycle over the switch stretch, from the phase where it began.
            mix = switched;
            d = (loop.switchAt - loop.firstOrigin) / loop.firstCycle + 0.5f * (x - loop.switchAt) / loop.switchLength;
        }
    }
    if (!std::isfinite(d)) d = 0.0f;
    // Rounding down keeps the phase in range before the origin too, where a loop may already be
    // fading in: d = -0.25 gives count -1 and phase 0.75.
    const float count = std::floor(d);
    return {(1.0f - mix) * loop.firstCycle + mix * loop.lastCycle, d - count, count};
}

void walkPoses(const WalkPlan& plan, float distance, std::vector<WalkPose>& out, bool normalize) {
    out.clear();
    const float x = finiteOr0(distance);
    for (const WalkSegment& segment : plan.segments) {
        if (x - segment.start < -segment.fade / 2.0f) continue;
        float f = segmentWeight(segment, x);
        if (!(f > 0.0f)) continue;
        // For anything but a loop this is the distance the pair must cover, which shortShare turns
        // into the mix of variants.
        float cycle = segment.firstCycle;
        float phase = 1.0f;
        if (segment.kind == kSegmentLoop) {
            const LoopPlace place = loopAt(segment, x);
            cycle = place.cycle;
            phase = place.phase;
        } else if (segment.end > segment.start) {
            phase = std::clamp((x - segment.start) / (segment.end - segment.start), 0.0f, 1.0f);
        }
        const float share = shortShare(segment, cycle);
        f *= segment.weight;
        addPose(out, segment, segment.clip, share * f, phase);
        if (segment.second) addPose(out, segment, *segment.second, (1.0f - share) * f, phase);
    }
    if (!normalize) return;
    float sum = 0.0f;
    for (const WalkPose& pose : out)
        sum += pose.weight;
    // An empty list, or one without weight, is left as it is rather than divided by zero.
    if (sum > 0.0f)
        for (WalkPose& pose : out)
            pose.weight /= sum;
}

int stopSoon(WalkPlan& plan, float ms, const std::optional<LocoPair>& stop, float scale, float refSpeed) {
    const float t = cleanTime(ms);
    const float u = speedAt(plan, t);
    if (!(u > 0.0f)) return 2;
    const float v = walkedAt(plan, t);
    const WalkSegment* playing = currentSegment(plan, v);
    if (!playing || (playing->kind != kSegmentStart && playing->kind != kSegmentLoop)) return 1;
    // Copied because removeKinds shifts the vector's elements, after which `playing` may point at
    // another segment; `current` is looked up afresh for the same reason.
    const std::int32_t kind = playing->kind;
    const bool inLoop = kind == kSegmentLoop;
    // A walk still in its start clip loses its loops as well and goes from the start directly into
    // the stop.
    removeKinds(plan.segments, !inLoop);
    const WalkSegment& current = *std::find_if(plan.segments.begin(), plan.segments.end(),
                                               [kind](const WalkSegment& segment) { return segment.kind == kind; });

    float cycle = current.firstCycle;
    float phase = current.clip.foot;
    if (inLoop) {
        const LoopPlace place = loopAt(current, v);
        cycle = place.cycle;
        phase = place.phase;
    }
    // Unmirrored, phase 0.3 gives foot 0.5 and phase 0.7 gives foot 0; a mirrored segment swaps
    // the two. In a start segment the clip's own foot stands in for the phase.
    const float freeFoot = current.mirror == (phase > 0.5f || phase == 0.0f) ? 0.5f : 0.0f;
    const std::optional<LocoPair> found = stopFor(stop, scale, freeFoot);
    if (!found) return 0;

    // The stop inherits the short variant's share from the current segment, unless the reaches
    // below call for another.
    float K = shortShare(current, cycle);
    float f = current.end;
    if (inLoop) {
        // The loop runs on to the next half cycle so that a foot is down when the stop begins.
        // With a cycle of 1.2 tiles, phase 0.3 leaves 0.24 tiles to go and phase 0.7 leaves 0.36;
        // at phase 0 the stop begins at once.
        f = phase == 0.0f ? v : v + cycle * ((phase < 0.5f ? 0.5f : 1.0f) - phase);
        const LocoClip& clip = current.blend ? current.blend->clip : current.clip;
        const std::optional<LocoClip>& second = current.blend ? current.blend->second : current.second;
        const float reach = second ? K * clip.reach + (1.0f - K) * second->reach : clip.reach;
        // A stop whose reach rises between its variants is blended to meet the loop where it stands.
        if (found->second && 0.0f < found->clip.reach && found->clip.reach < found->second->reach)
            K = std::clamp((found->second->reach - reach) / (found->second->reach - found->clip.reach), 0.0f, 1.0f);
        for (WalkSegment& segment : plan.segments)
            if (segment.kind == kSegmentLoop) segment.end = f + kStopReach * cycle;
    }
    const LocoClip& longStop = found->second ? *found->second : found->clip;
    const float d = K * found->clip.distance + (1.0f - K) * longStop.distance;
    float stopSpeed = longStop.speed;
    // Out of a loop, the stop clip's speed scales with the actual pace: moving at 0.0015 against a
    // reference of 0.002 plays it at three quarters.
    if (inLoop && refSpeed > 0.0f && std::isfinite(refSpeed)) stopSpeed *= u / refSpeed;

    WalkSegment segment;
    segment.kind = kSegmentStop;
    segment.clip = found->clip;
    segment.second = found->second;
    segment.mirror = found->mirror;
    segment.start = f;
    segment.end = f + d;
    // Storing the blended distance as the cycle lets shortShare recover K when the stop is posed.
    segment.firstCycle = segment.lastCycle = d;
    // May reallocate the vector, so `current` must not be used from here on.
    plan.segments.push_back(std::move(segment));
    plan.distance = f + d;
    // t, v and u were sampled from the old curve and must be taken before plan.speeds is replaced
    // below.
    Speeds speeds = stopSpeeds(t, v, u, stopSpeed, d);
    fitSpeeds(speeds, plan.distance);
    plan.speeds = speedCurve(speeds);
    return 0;
}

std::optional<double> walkStart(double now, double lastStart, double lastEnd, bool isShort) {
    if (!std::isfinite(now) || !std::isfinite(lastStart) || !std::isfinite(lastEnd)) return std::nullopt;
    // Tested before the end of the last walk. With lastStart at 1000, a walk set off at 1100
    // starts at 1070.
    if (!isShort && std::abs(now - lastStart) <= kChainMs) return lastStart + kChainMs / 2.0;
    const double gap = isShort ? kShortChainMs : kChainMs;
    if (!(std::abs(now - lastEnd) <= gap)) return std::nullopt;
    // Within reach of lastEnd but before it, the start snaps to half the gap ahead of it: with
    // lastEnd at 2000, a longer walk set off at 1900 starts at 1930. At or after lastEnd it starts
    // right away.
    return now < lastEnd ? lastEnd - gap / 2.0 : now;
}

bool isShortWalk(const std::vector<WalkPoint>& points, float x, float y) {
    if (points.size() < 2) return false;
    float length = 0.0f;
    // The position given takes the place of the first point, so the length is measured from where
    // the walker stands.
    WalkPoint from{x, y};
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].first - from.first, points[i].second - from.second);
        from = points[i];
    }
    const float reach = std::hypot(points.back().first - x, points.back().second - y);
    // Both limits must hold: 0.3 tiles east then 0.3 north is 0.6 long and ends 0.42 away, so it
    // is short, while 0.6 straight ahead ends too far off. A path of no length does not count.
    return length > 0.0f && length <= kShortWalk && reach <= kShortWalkReach;
}

} // namespace wrn::sim
