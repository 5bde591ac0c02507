#include "sim/walking/walk_step.h"

#include "sim/walking/headings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kLongestStep = 1.0f;    // tiles; a path this long or longer is walked
constexpr float kStraightSlack = 0.02f; // tiles between the path's length and the straight distance
constexpr float kTurnSlack = 0.01f;     // radians
constexpr float kMaxStep = 100000.0f;
constexpr float kStepSpeedUp = 1.4f; // steps play faster than their clips walk

float finiteOr(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

const LocoClip& longVariant(const LocoPair& pair) { return pair.second ? *pair.second : pair.clip; }

// The callback's step clips for a turn, scaled to the Zora; none when they can't make a step of length a. A step
// shorter than the short clip blends from the step in place instead of out to the long clip.
std::optional<StepPart> stepPart(const StepClipFor& stepClipFor, float turn, float a, float scale,
                                 const std::optional<LocoClip>& stepInPlace) {
    std::optional<StepClip> answer = stepClipFor(turn);
    if (!answer) return std::nullopt;
    LocoPair pair = *sane(answer->pair);
    pair.clip.distance *= scale;
    if (pair.second) pair.second->distance *= scale;
    if (!(a <= longVariant(pair).distance)) return std::nullopt;
    if (a < pair.clip.distance && stepInPlace) {
        pair.second = std::move(pair.clip);
        pair.clip = sane(LocoPair{*stepInPlace, std::nullopt, false})->clip;
        pair.clip.distance = 0.0f;
    }
    return StepPart{std::move(pair), answer->turn, 1.0f};
}

// The speed of a part's variants blended to cover a.
float partSpeed(const LocoPair& pair, float a) {
    if (!pair.second) return pair.clip.speed;
    const float span = pair.second->distance - pair.clip.distance;
    const float o = span == 0.0f ? 0.0f : std::clamp((a - pair.clip.distance) / span, 0.0f, 1.0f);
    return (1.0f - o) * pair.clip.speed + o * pair.second->speed;
}

} // namespace

bool takesStep(float pathLength, float direct, float turn) {
    return pathLength < kLongestStep && std::abs(direct - pathLength) <= kStraightSlack &&
           std::abs(wrapAngle(turn)) < kTurnSlack;
}

std::optional<WalkPlan> planStep(float distance, float turn, float scale, const StepClipFor& stepClipFor,
                                 const std::optional<LocoClip>& stepInPlace) {
    const float a = std::clamp(finiteOr(distance, 0.0f), 0.0f, kMaxStep);
    const float wanted = std::clamp(finiteOr(turn, 0.0f), -kPi, kPi);
    if (a == 0.0f || !stepClipFor) return std::nullopt;
    const float k = std::clamp(finiteOr(scale, 1.0f), 0.01f, 100.0f);

    std::vector<StepPart> parts;
    std::optional<StepPart> first = stepPart(stepClipFor, wanted, a, k, stepInPlace);
    if (!first) return std::nullopt;
    parts.push_back(std::move(*first));
    // Between two clip turns 45 degrees apart, the second clip takes the share of the way toward the wanted turn.
    const float rest = wrapAngle(wanted - parts[0].turn);
    if (std::abs(rest) > kTurnSlack) {
        const float toward = parts[0].turn + (rest > 0.0f ? kQuarterPi : -kQuarterPi);
        if (std::optional<StepPart> second = stepPart(stepClipFor, toward, a, k, stepInPlace)) {
            second->weight = std::abs(rest) / kQuarterPi;
            parts[0].weight = 1.0f - second->weight;
            parts.push_back(std::move(*second));
        }
    }

    const bool mirror = std::any_of(parts.begin(), parts.end(), [](const StepPart& p) { return p.pair.mirror; });
    WalkPlan plan;
    plan.distance = a;
    plan.step = true;
    float speeds = 0.0f;
    int counted = 0;
    for (const StepPart& part : parts) {
        if (!(part.weight > 0.0f)) continue;
        WalkSegment segment;
        segment.kind = kSegmentStep;
        segment.clip = part.pair.clip;
        segment.second = part.pair.second;
        segment.mirror = mirror;
        segment.end = a;
        segment.weight = part.weight;
        segment.firstCycle = segment.lastCycle = a;
        plan.segments.push_back(std::move(segment));
        speeds += partSpeed(part.pair, a);
        ++counted;
    }
    const float e = counted == 0 ? 0.0f : kStepSpeedUp * speeds / static_cast<float>(counted);
    if (!(e > 0.0f)) return std::nullopt;
    plan.speeds = {{e, e, a / e}};
    return plan;
}

} // namespace wrn::sim
