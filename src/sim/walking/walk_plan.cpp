/*
 * Plans one walk of a given distance as clip segments laid end to end, plus a list of speeds over
 * time. planWalk cleans the input, averages the loop styles into a Layout, and then fills that
 * Layout by one of two routes: start and stop alone for a short walk, or loop cycles between them
 * for a longer one. Short and long clip variants are blended so that the parts add up to the
 * distance. The steps share the Layout and depend on their order; the long route may also swap the
 * stop clips, and the later steps must use the pair it returns.
 */
#include "sim/walking/walk_plan.h"

#include "sim/walking/headings.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::size_t kMaxStyles = 20;
constexpr float kMaxWalk = 100000.0f;
constexpr float kMaxHalfCycles = 100000.0f;

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }
float clampFinite(float v, float low, float high) { return std::clamp(finiteOr0(v), low, high); }

LocoClip saneClip(LocoClip clip) {
    clip.durationMs = clampFinite(clip.durationMs, 0.0f, 3600000.0f);
    clip.distance = clampFinite(clip.distance, 0.0f, 1000.0f);
    clip.foot = clampFinite(clip.foot, 0.0f, 1.0f);
    clip.reach = clampFinite(clip.reach, -1000.0f, 1000.0f);
    clip.speed = clampFinite(clip.speed, 0.0f, 1.0f);
    clip.turn = clampFinite(clip.turn, -6.2831855f, 6.2831855f);
    return clip;
}

const LocoClip& longVariant(const LocoPair& pair) { return pair.second ? *pair.second : pair.clip; }

// The strict comparison also keeps the division in lengthForReach from being by zero.
bool matchesByReach(const std::optional<LocoPair>& pair) {
    return pair && pair->second && pair->clip.reach < pair->second->reach;
}

// The blend of a reach-matching pair's variants whose reach is r.
float lengthForReach(const LocoPair& pair, float r) {
    // With reach 0.1 at distance 0.4 and reach 0.3 at distance 0.8, r = 0.2 gives q = 0.5 and a
    // length of 0.6. Reaches outside the pair take the nearer end.
    const float q = std::clamp((r - pair.clip.reach) / (pair.second->reach - pair.clip.reach), 0.0f, 1.0f);
    return pair.clip.distance + q * (pair.second->distance - pair.clip.distance);
}

// Where a clip pair's blend covering `length` sits between the loop's short and long reach; none when it lies
// outside or the pair has no long variant.
std::optional<float> loopFit(const std::optional<LocoPair>& pair, float length, float r1, float r2) {
    if (!(r1 < r2) || !pair || !pair->second || !(pair->clip.distance < pair->second->distance)) return std::nullopt;
    const float q = (length - pair->clip.distance) / (pair->second->distance - pair->clip.distance);
    if (!(q >= 0.0f && q <= 1.0f)) return std::nullopt;
    const float reach = q * pair->clip.reach + (1.0f - q) * pair->second->reach;
    if (!(reach >= r1 && reach <= r2)) return std::nullopt;
    // The result is 1 at the short reach r1 and 0 at the long reach r2, so layShortWalk can use it
    // as the weight of the short cycle.
    return (r2 - reach) / (r2 - r1);
}

// The cleaned input the planning steps read; styles holds at least one entry and the weights sum
// to 1, up to rounding.
struct Inputs {
    float d = 0.0f;
    float loopSpeed = 0.0f, topSpeed = 0.0f, startStopSpeed = 0.0f;
    std::optional<LocoPair> start, stop, otherFootStop;
    std::vector<LoopStyle> styles; // weights normalised
};

Inputs saneInputs(const WalkPlanInput& input) {
    Inputs in;
    in.d = clampFinite(input.distance, 0.0f, kMaxWalk);
    const float stride = clampFinite(input.strideScale, 0.0f, 10.0f);
    in.loopSpeed = clampFinite(input.loopSpeed, 0.0f, 1.0f);
    in.topSpeed = clampFinite(input.topSpeed, 0.0f, 1.0f);
    in.startStopSpeed = clampFinite(input.startStopSpeed, 0.0f, 1.0f);
    in.start = sane(input.start);
    in.stop = sane(input.stop);
    in.otherFootStop = sane(input.otherFootStop);
    const std::size_t taken = std::min(input.styles.size(), kMaxStyles);
    float sum = 0.0f;
    for (std::size_t i = 0; i < taken; ++i) {
        LoopStyle style{*sane(input.styles[i].pair), clampFinite(input.styles[i].weight, 0.0f, 1.0f)};
        // Stride stretches the loop cycles only; start and stop clips keep their distances.
        style.pair.clip.distance *= stride;
        if (style.pair.second) style.pair.second->distance *= stride;
        sum += style.weight;
        in.styles.push_back(std::move(style));
    }
    // A style without distance stands in when none is given. It makes the cycle length 0, so no
    // cycles are counted and no loop segment is added.
    if (in.styles.empty()) in.styles.push_back(LoopStyle{LocoPair{}, 1.0f});
    for (LoopStyle& style : in.styles)
        style.weight = sum > 0.0f ? style.weight / sum : 0.0f;
    // With no positive weight there is nothing to share out, so the first style takes the whole.
    if (!(sum > 0.0f)) in.styles.front().weight = 1.0f;
    return in;
}

// The lengths of the walk's parts as planned.
struct Layout {
    float s1 = 0, s2 = 0, e1 = 0, e2 = 0; // start and stop lengths, short and long
    float c1 = 0, c2 = 0, r1 = 0, r2 = 0; // loop cycles and reaches, short and long
    float a0 = 0;                         // the short start and stop together
    float G = 0, H = 0;                   // start and stop lengths laid
    float K = 0;                          // loop cycles, in halves
    bool oddHalf = false;
    float L = 0; // switch length
    float z = 0; // full cycles before the switch
    float firstCycle = 0, lastCycle = 0;
    bool loopOn = false;
};

Layout baseLayout(const Inputs& in) {
    Layout l;
    if (in.start) {
        l.s1 = in.start->clip.distance;
        l.s2 = longVariant(*in.start).distance;
    }
    if (in.stop) {
        l.e1 = in.stop->clip.distance;
        l.e2 = longVariant(*in.stop).distance;
    }
    for (const LoopStyle& style : in.styles) {
        l.c1 += style.weight * style.pair.clip.distance;
        l.c2 += style.weight * longVariant(style.pair).distance;
        l.r1 += style.weight * style.pair.clip.reach;
        l.r2 += style.weight * longVariant(style.pair).reach;
    }
    // Taken before layLongWalk can replace s1 and e1 by reach-matched lengths, and not updated
    // afterwards.
    l.a0 = l.s1 + l.e1;
    return l;
}

// A walk too short for a loop: the start and stop share it, bridged by a loop only where both fit it by reach.
void layShortWalk(const Inputs& in, Layout& l) {
    const float d = in.d;
    const float longTotal = l.s2 + l.e2;
    // M is the weight of the short variants. With s1 = e1 = 0.4, s2 = e2 = 0.8 and d = 1.2, M = 1
    // - 0.4 / 0.8 = 0.5, so G and H are 0.6 each and cover the walk.
    const float M = l.a0 >= longTotal ? 1.0f : std::min(1.0f - (d - l.a0) / (longTotal - l.a0), 1.0f);
    l.G = l.s1 * M + l.s2 * (1.0f - M);
    l.H = l.e1 * M + l.e2 * (1.0f - M);
    if (d < l.a0) {
        // Even the short clips are too long here, so both shrink in proportion: short lengths of
        // 0.4 each on a walk of 0.4 become 0.2 each.
        l.G = l.G + l.H <= 0.0f ? 0.0f : d * l.G / (l.G + l.H);
        l.H = d - l.G;
        return;
    }
    const std::optional<float> startFit = loopFit(in.start, l.G, l.r1, l.r2);
    const std::optional<float> stopFit = startFit ? loopFit(in.stop, l.H, l.r1, l.r2) : std::nullopt;
    if (startFit && stopFit) {
        // Both ends must join the same cycle, so the loop takes the mean of their two fits and
        // keeps one cycle length throughout.
        const float h = (*startFit + *stopFit) / 2.0f;
        l.loopOn = true;
        l.firstCycle = l.lastCycle = l.c1 * h + l.c2 * (1.0f - h);
    }
}

void countCycles(const Inputs& in, Layout& l, float i2) {
    if (!(l.c2 > 0.0f)) return;
    // Counts how many half cycles the long variants need to fill the walk. With d = 5, s2 = e2 =
    // 0.8 and c2 = 1.2, 3.4 / 0.6 is rounded up to 6 halves, so K = 3.
    const float halves = std::min(std::ceil(std::max((in.d - l.s2 - l.e2) / (l.c2 / 2.0f), 0.0f)), kMaxHalfCycles);
    long n = static_cast<long>(halves);
    for (int grown = 0;; ++grown) {
        l.K = static_cast<float>(n) / 2.0f;
        l.oddHalf = n % 2 == 1;
        // An odd count ends on the other foot, whose stop may have another length, so the fit is
        // checked again for each count. At most two halves are added.
        const float longStop = l.oddHalf ? i2 : l.e2;
        if (grown == 2 || !(in.d > l.s2 + l.c2 * l.K + longStop)) break;
        ++n;
    }
}

// Solves the blend of the first cycles (P) and of the last ones (O) so the parts add up to the walk.
void blendCycles(const Inputs& in, Layout& l, float& P, float& O) {
    // A is the walk's length with short variants throughout, B with long ones. O and P are weights
    // of the short variants, so 1 means short and 0 long.
    const float d = in.d;
    const float A = l.s1 + l.e1 + l.c1 * l.K;
    const float B = l.s2 + l.e2 + l.c2 * l.K;
    l.z = l.K;
    if (A >= B) {
        P = O = 1.0f;
        return;
    }
    O = (B - d) / (B - A);
    // One blend serves the whole walk while it stays near the long variants or there is no half
    // cycle to give up for a switch.
    if (!(l.K >= 0.5f && O > 0.3f)) {
        P = std::clamp(O, 0.0f, 1.0f);
        return;
    }
    // The last half cycle becomes a switch stretch from the first cycle length to the last.
    l.z = l.K - 0.5f;
    // The switch stretch counts as a quarter of a first cycle and a quarter of a last one, which
    // leaves K - 0.25 first cycles. a is how much the start and those cycles change in length as P
    // goes from 0 to 1.
    const float a = l.s1 - l.s2 + (l.c1 - l.c2) * (l.K - 0.25f);
    if (a == 0.0f) {
        P = O = 1.0f;
        return;
    }
    // Tries the shortest ending first and lengthens it by tenths until P is no longer negative.
    // With s1 = e1 = 0.4, s2 = e2 = 0.8, c1 = 0.8, c2 = 1.2, K = 1 and d = 2.25, a is -0.7 and O =
    // 1 already gives P of about 0.07.
    for (int tenth = 10; tenth >= 0; --tenth) {
        O = static_cast<float>(tenth) / 10.0f;
        P = (d - l.s2 - l.c2 * (l.K - 0.25f) - l.e2 * (1.0f - O) - l.e1 * O - 0.25f * (l.c1 * O + l.c2 * (1.0f - O))) /
            a;
        if (P >= 0.0f) break;
    }
    P = std::clamp(P, 0.0f, 1.0f);
}

// A walk long enough for a loop. Returns the stop pair, which is the other foot's after an odd half cycle.
std::optional<LocoPair> layLongWalk(const Inputs& in, Layout& l) {
    const bool startMatches = matchesByReach(in.start);
    // When both ends can be matched, their short and long lengths become those that reach as far
    // as the loop's short and long cycles. Matching just one end would mix the two rules, so both
    // must qualify.
    if (startMatches && matchesByReach(in.stop)) {
        l.e1 = lengthForReach(*in.stop, l.r1);
        l.e2 = lengthForReach(*in.stop, l.r2);
        l.s1 = lengthForReach(*in.start, l.r1);
        l.s2 = lengthForReach(*in.start, l.r2);
    }
    const std::optional<LocoPair>& other = in.otherFootStop ? in.otherFootStop : in.stop;
    // Worked out before countCycles, which needs i2 to test odd counts. A pair without a long
    // variant has one length for both.
    float i1 = 0.0f, i2 = 0.0f;
    if (other && other->second) {
        const bool matched = startMatches && matchesByReach(other);
        i1 = matched ? lengthForReach(*other, l.r1) : other->clip.distance;
        i2 = matched ? lengthForReach(*other, l.r2) : other->second->distance;
    } else if (other) {
        i1 = i2 = other->clip.distance;
    }
    countCycles(in, l, i2);
    // The stop lengths must be swapped before blendCycles, which adds them into the total it
    // solves for.
    if (l.oddHalf) {
        l.e1 = i1;
        l.e2 = i2;
    }
    float P = 1.0f, O = 1.0f;
    blendCycles(in, l, P, O);
    l.firstCycle = l.c1 * P + l.c2 * (1.0f - P);
    l.lastCycle = l.c1 * O + l.c2 * (1.0f - O);
    l.G = l.s1 * P + l.s2 * (1.0f - P);
    l.H = l.e1 * O + l.e2 * (1.0f - O);
    // The switch takes whatever the other parts leave. Without a switch that is only a rounding
    // remainder, which the next line sets to 0.
    l.L = in.d - l.G - l.z * l.firstCycle - l.H;
    if (l.L < 0.001f) l.L = 0.0f;
    l.loopOn = l.a0 <= in.d;
    return l.oddHalf && in.otherFootStop ? in.otherFootStop : in.stop;
}

Speeds planSpeeds(const Inputs& in, const Layout& l, const std::optional<LocoPair>& stop) {
    const float d = in.d;
    // Start and stop clips play faster or slower by the same ratio as the loop; an unknown speed
    // leaves them at their own.
    float ratio = in.loopSpeed > 0.0f && in.topSpeed > 0.0f ? in.loopSpeed / in.topSpeed : 1.0f;
    // Walks under 4 tiles slow down toward the start and stop speed.
    const float N =
        0.9f * ((in.start ? longVariant(*in.start).distance : 0.0f) + (stop ? longVariant(*stop).distance : 0.0f));
    float f = 1.0f;
    if (4.0f - N > 0.0f) {
        // x runs from 0 at N to 1 at 4 tiles. With N = 1.44 and d = 2.72 it is 0.5, so v lies
        // midway between the loop speed and the start and stop speed. Below N the end clips are
        // slowed too.
        const float x = (d - N) / (4.0f - N);
        if (x <= 0.0f) ratio /= 1.0f - x;
        f = std::clamp(x, 0.0f, 1.0f);
    }
    const float v = in.loopSpeed * f + in.startStopSpeed * (1.0f - f);
    Speeds speeds;
    speeds.startSpeed = in.start ? ratio * longVariant(*in.start).speed : 0.0f;
    speeds.stopSpeed = stop ? ratio * longVariant(*stop).speed : 0.0f;
    speeds.startMs = speeds.startSpeed > 0.0f ? l.G / speeds.startSpeed : 0.0f;
    speeds.stopMs = speeds.stopSpeed > 0.0f ? l.H / speeds.stopSpeed : 0.0f;
    const float u = 0.3f * in.startStopSpeed + 0.7f * v;
    // Each ramp covers half the cycles, at most two: K = 3 gives 1.5 and K = 6 gives 2.
    const float rampCycles = std::min(l.K / 2.0f, 2.0f);
    speeds.rampUpFrom = v;
    speeds.rampDownTo = v;
    if (l.K > 1.0f && v + u > 0.0f) {
        speeds.rampUpFrom = u;
        // Speed changes evenly over a ramp, so its time is the distance divided by the mean speed
        // (v + u) / 2.
        speeds.rampUpMs = 2.0f * rampCycles * l.firstCycle / (v + u);
    }
    if (stop && (l.K > 1.0f || l.L > 0.0f) && v + u > 0.0f) {
        speeds.rampDownTo = u;
        // Where there is a switch stretch, slowing down happens over exactly that stretch.
        speeds.rampDownMs = 2.0f * (l.L > 0.0f ? l.L : rampCycles * l.firstCycle) / (v + u);
    }
    speeds.loopSpeed = v;
    fitSpeeds(speeds, d);
    return speeds;
}

// How far the loop reaches into a start or stop clip: up to 9 percent of a straight one, less the more it turns.
float loopOverlap(float length, float fade, float turn) {
    // A length of 0.8 with a fade of 0.2 gives 0.063 when straight and half of that for a
    // 90-degree turn; a half turn leaves none.
    return (length - fade / 2.0f) * 0.09f * std::max(1.0f - std::abs(turn) / kPi, 0.0f);
}

void addLoopSegments(const Inputs& in, const Layout& l, const std::optional<LocoPair>& stop, const Speeds& speeds,
                     float fade, WalkPlan& plan) {
    const float d = in.d;
    WalkSegment loop;
    loop.kind = kSegmentLoop;
    loop.fade = fade;
    loop.firstCycle = l.firstCycle;
    loop.lastCycle = l.lastCycle;
    float X = 0.5f;
    // X is the loop phase at which the start clip hands over. Mirroring swaps the feet, which is
    // half a cycle: a foot of 0.75 becomes 0.25.
    if (in.start) X = in.start->mirror ? std::fmod(in.start->clip.foot + 0.5f, 1.0f) : in.start->clip.foot;
    loop.firstOrigin = l.G - l.firstCycle * X;
    const float phase = l.K + X;
    // Takes whole cycles off the phase at the stop, leaving it above 0 and at most 1. With K = 2.5
    // and X = 0.5 the phase 3 becomes 1, so the last origin lies one last cycle before the stop.
    loop.lastOrigin = (d - l.H) - l.lastCycle * (phase - std::max(std::ceil(phase - 1.0f), 0.0f));
    if (l.L > 0.0f) {
        loop.hasSwitch = true;
        loop.switchAt = d - l.H - l.L;
        loop.switchLength = l.L;
        loop.switchFromSpeed = speeds.loopSpeed;
        loop.switchToSpeed = speeds.rampDownTo;
        loop.switchMs = speeds.rampDownMs;
    }
    // The loop starts a little before the start clip ends and, on the next line, ends a little
    // after the stop begins, so the clips overlap.
    loop.start = in.start ? l.G - loopOverlap(l.G, fade, in.start->clip.turn) : l.G;
    loop.end = stop ? (d - l.H) + loopOverlap(l.H, fade, stop->clip.turn) : d - l.H;
    // With several styles, the segments share the weighted cycle and reach in blend, while each
    // keeps its own clips and weight.
    if (in.styles.size() >= 2) {
        LocoPair blend;
        blend.clip.distance = l.c1;
        blend.clip.reach = l.r1;
        const bool anySecond =
            std::any_of(in.styles.begin(), in.styles.end(), [](const LoopStyle& s) { return s.pair.second; });
        if (anySecond) {
            blend.second = LocoClip{};
            blend.second->distance = l.c2;
            blend.second->reach = l.r2;
        }
        loop.blend = blend;
    }
    for (const LoopStyle& style : in.styles) {
        // Dropping weightless styles leaves the sum of the weights unchanged.
        if (!(style.weight > 0.0f)) continue;
        WalkSegment segment = loop;
        segment.clip = style.pair.clip;
        segment.second = style.pair.second;
        segment.mirror = style.pair.mirror;
        segment.weight = style.weight;
        plan.segments.push_back(std::move(segment));
    }
}

WalkSegment endSegment(std::int32_t kind, const LocoPair& pair, float start, float end, float fade, float length) {
    WalkSegment segment;
    segment.kind = kind;
    segment.clip = pair.clip;
    segment.second = pair.second;
    segment.mirror = pair.mirror;
    segment.start = start;
    segment.end = end;
    segment.fade = fade;
    segment.firstCycle = segment.lastCycle = length;
    return segment;
}

void addPiece(std::vector<SpeedPart>& parts, float from, float to, float ms) {
    // Pieces without time are dropped here, so speedCurve can offer parts that the walk doesn't
    // have.
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(ms) || !(ms > 0.0f)) return;
    parts.push_back({std::max(from, 0.0f), std::max(to, 0.0f), ms});
}

// Distance covered by all but the steady loop; a ramp counts its mean speed times its time.
float coveredOutsideLoop(const Speeds& s) {
    return s.startSpeed * s.startMs + s.stopSpeed * s.stopMs + (s.rampUpFrom + s.loopSpeed) * s.rampUpMs / 2.0f +
           (s.loopSpeed + s.rampDownTo) * s.rampDownMs / 2.0f;
}

} // namespace

// Slows short walks without jumps between the ranges: the factor is 0.5 below 0.25 tiles, 0.7 at
// 0.5 and 1 from 1 tile on, so 0.75 tiles give 0.85. A NaN distance counts as 0.
float walkSpeed(float speed, float distance) {
    const float s = std::max(finiteOr0(speed), 0.0f);
    const float d = std::isnan(distance) ? 0.0f : distance;
    float factor = 1.0f;
    if (d < 0.25f)
        factor = 0.5f;
    else if (d < 0.5f)
        factor = 0.5f + (d - 0.25f) * 0.8f;
    else if (d < 1.0f)
        factor = 0.7f + (d - 0.5f) * 0.6f;
    return s * factor;
}

std::optional<LocoPair> sane(const std::optional<LocoPair>& pair) {
    if (!pair) return std::nullopt;
    LocoPair out = *pair;
    out.clip = saneClip(out.clip);
    if (out.second) out.second = saneClip(*out.second);
    return out;
}

std::optional<LocoPair> turnClipsForFoot(std::vector<LocoClip> clips, float turn, float foot) {
    for (LocoClip& clip : clips)
        clip = saneClip(clip);
    turn = finiteOr0(turn);
    foot = finiteOr0(foot);
    // Sorted by distance so that the first match becomes the short variant and the next one the
    // long.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const LocoClip& a, const LocoClip& b) { return a.distance < b.distance; });
    std::optional<LocoPair> found;
    for (const LocoClip& clip : clips) {
        const float feet = std::abs(foot - clip.foot);
        const bool exact = feet <= 0.01f && std::abs(turn - clip.turn) <= 0.01f;
        // A clip also fits when it leads with the opposite foot and turns the opposite way, since
        // mirroring reverses both: a clip with foot 0 and turn -0.785 serves foot 0.5 and turn
        // 0.785.
        const bool mirrored = std::abs(feet - 0.5f) <= 0.01f && std::abs(turn + clip.turn) <= 0.01f;
        if (!exact && !mirrored) continue;
        if (found) {
            found->second = clip;
            break;
        }
        found = LocoPair{clip, std::nullopt, !exact};
    }
    return found;
}

void fitSpeeds(Speeds& s, float distance) {
    const float m = coveredOutsideLoop(s);
    if (m > distance + 1e-6f && m > 0.0f) {
        // Speed and time are both scaled by k, so distance shrinks by k squared, which is distance
        // / m: covering 4 on a walk of 1 gives k = 0.5.
        const float k = std::sqrt(distance / m);
        for (float* scaled : {&s.startSpeed, &s.stopSpeed, &s.startMs, &s.stopMs, &s.rampUpMs, &s.rampDownMs})
            *scaled *= k;
        // The extra 0.98 makes the ramps fall slightly short, which leaves some distance for the
        // steady loop.
        for (float* scaled : {&s.loopSpeed, &s.rampUpFrom, &s.rampDownTo})
            *scaled *= 0.98f * k;
    }
    // Must come after the scaling, since it fills what the scaled parts leave, plus 0.01.
    s.loopMs = s.loopSpeed > 0.0f ? std::abs((distance - coveredOutsideLoop(s) + 0.01f) / s.loopSpeed) : 0.0f;
}

std::vector<SpeedPart> speedCurve(const Speeds& s) {
    // Without a ramp, a change of speed is spread over up to 50 ms, half taken from the piece on
    // either side, so total time stays the same. With startMs = 400 and loopMs = 1000, the start
    // keeps 375 ms. The minimum keeps the shortened pieces from going negative.
    const float a = s.rampUpMs == 0.0f ? std::min({s.loopMs, s.startMs, 50.0f}) : 0.0f;
    const float b = s.rampDownMs == 0.0f ? std::min({s.loopMs, s.stopMs, 50.0f}) : 0.0f;
    std::vector<SpeedPart> parts;
    parts.reserve(5);
    addPiece(parts, s.startSpeed, s.startSpeed, s.startMs - a / 2.0f);
    if (s.rampUpMs > 0.0f)
        addPiece(parts, s.rampUpFrom, s.loopSpeed, s.rampUpMs);
    else
        addPiece(parts, s.startSpeed, s.loopSpeed, a);
    addPiece(parts, s.loopSpeed, s.loopSpeed, s.loopMs - a / 2.0f - b / 2.0f);
    if (s.rampDownMs > 0.0f)
        addPiece(parts, s.loopSpeed, s.rampDownTo, s.rampDownMs);
    else
        addPiece(parts, s.loopSpeed, s.stopSpeed, b);
    addPiece(parts, s.stopSpeed, s.stopSpeed, s.stopMs - b / 2.0f);
    return parts;
}

WalkPlan planWalk(const WalkPlanInput& input) {
    const Inputs in = saneInputs(input);
    Layout l = baseLayout(in);
    std::optional<LocoPair> stop = in.stop;
    // The short layout is used up to 0.9 of the long start and stop together; with both at 0.8
    // that is 1.44.
    if (in.d <= 0.9f * (l.s2 + l.e2))
        layShortWalk(in, l);
    else
        stop = layLongWalk(in, l);
    const Speeds speeds = planSpeeds(in, l, stop);

    WalkPlan plan;
    plan.distance = in.d;
    plan.speeds = speedCurve(speeds);
    float fade = 0.2f;
    // The fade must fit inside the clip it belongs to: a start laid 0.1 long limits it to 0.095.
    if (in.start) fade = std::min(fade, 0.95f * l.G);
    if (stop) fade = std::min(fade, 0.95f * l.H);
    fade = std::max(fade, 0.0f);
    if (in.start) plan.segments.push_back(endSegment(kSegmentStart, *in.start, 0.0f, l.G, fade, l.G));
    // A loop whose cycle has no length is left out, even when the layout asks for one.
    if (l.loopOn && l.firstCycle > 0.0f && l.lastCycle > 0.0f) addLoopSegments(in, l, stop, speeds, fade, plan);
    if (stop) plan.segments.push_back(endSegment(kSegmentStop, *stop, in.d - l.H, in.d, fade, l.H));
    return plan;
}

} // namespace wrn::sim
