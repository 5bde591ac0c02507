/*
 * Plays a group of walkers through ticks and times the walking queries against a hand-written
 * version of the same work. walkers builds routes and plans from one fixed seed, so both
 * benchmarks get the same walkers. In each tick all places in now are worked out first, then each
 * walker is swept against the others from before to now, and now becomes before for the next tick.
 * The sums only keep the work from being optimised away.
 */
#include "sim/walking/sweep_contact.h"
#include "sim/walking/walk_path.h"
#include "sim/walking/walk_plan.h"
#include "sim/walking/walk_queries.h"

#include "plain_path.h"
#include "support/allocation_watch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// One tick of 8 walking Zora, 1000 ticks an iteration: each Zora's walked distance, place on its path, poses and walk
// weight, and its contact sweep against the 7 others; beside a plain loop that sums the same speed pieces, finds the
// same path samples with std::upper_bound, weighs each segment with its raised cosine and solves the same contact
// quadratics (body and front for each of the 56 pairs).
namespace {

using namespace wrn::sim;
using wrn::bench::plainPointAt;

constexpr int kZora = 8;
constexpr int kTicks = 1000;
constexpr float kTickMs = 33.0f;

struct Walker {
    WalkPath path;
    WalkPlan plan;
    float offsetMs = 0.0f;
    float lengthMs = 0.0f;
};

// The generator is shared by reference and moves on with each call, so the walkers get different
// routes.
std::vector<WalkPoint> route(std::mt19937& random) {
    std::uniform_real_distribution<float> spot(2.0f, 30.0f);
    std::vector<WalkPoint> points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(spot(random), spot(random));
    return points;
}

LocoClip clip(const std::string& name, float distance, float speed, float foot, float reach) {
    LocoClip made;
    made.name = name;
    made.distance = distance;
    made.speed = speed;
    made.foot = foot;
    made.reach = reach;
    return made;
}

LocoPair pair(const std::string& name, float shortLength, float longLength, float speed, float foot) {
    return {clip(name + "Short", shortLength, speed, foot, 1.0f), clip(name, longLength, speed, foot, 3.0f), false};
}

WalkPlan planFor(float distance) {
    WalkPlanInput input;
    input.distance = distance;
    input.start = pair("go", 0.3f, 0.5f, 0.001f, 0.5f);
    input.stop = pair("stop", 0.3f, 0.5f, 0.001f, 0.5f);
    input.otherFootStop = pair("stopOther", 0.35f, 0.55f, 0.001f, 0.0f);
    input.styles = {LoopStyle{pair("walk", 0.5f, 0.7f, 0.002f, 0.0f), 0.7f},
                    LoopStyle{pair("sexy", 0.4f, 0.8f, 0.002f, 0.0f), 0.3f}};
    // Speeds are distance per millisecond: at 0.002 a tick of 33 ms covers 0.066.
    input.loopSpeed = input.topSpeed = 0.002f;
    input.startStopSpeed = 0.001f;
    return planWalk(input);
}

std::vector<Walker> walkers() {
    std::mt19937 random(93);
    std::vector<Walker> out;
    for (int i = 0; i < kZora; ++i) {
        Walker walker;
        walker.path = WalkPath(route(random), 0.0f, 0.0f, false);
        walker.plan = planFor(walker.path.length());
        walker.lengthMs = walkMs(walker.plan);
        walker.offsetMs = static_cast<float>(i) * 577.0f;
        out.push_back(std::move(walker));
    }
    return out;
}

// Wraps the time so that a walker starts again when its walk is over. Walker 2 at tick 100 has
// 3300 + 1154 = 4454 ms; in a walk of 4000 ms that is 454. lengthMs must not be 0, or the result
// is NaN.
float elapsed(const Walker& walker, int tick) {
    return std::fmod(static_cast<float>(tick) * kTickMs + walker.offsetMs, walker.lengthMs);
}

// The minus sign matches headings taken as atan2(a.second - b.second, b.first - a.first), so the
// facing points from a to b. Without a heading the facing is zero, and a point set ahead along it
// falls on the centre.
SweepPlace placeOf(WalkPoint point, std::optional<float> heading) {
    if (!heading) return {point.first, point.second, 0.0f, 0.0f};
    return {point.first, point.second, std::cos(*heading), -std::sin(*heading)};
}

void BM_WalkQueries(benchmark::State& state) {
    const std::vector<Walker> zora = walkers();
    std::vector<WalkPose> poses;
    std::size_t most = 0; // two variants a segment at most
    for (const Walker& walker : zora)
        most = std::max(most, 2 * walker.plan.segments.size());
    // One buffer serves all walkers, with room for the longest plan before counting begins.
    poses.reserve(most);
    std::array<SweepPlace, kZora> before{}, now{};
    namespace watch = wrn::test::allocation;
    std::size_t allocated = 0;
    bool warm = false;
    watch::start();
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            const std::size_t requests = watch::requests.load();
            float sum = 0.0f;
            for (int i = 0; i < kZora; ++i) {
                const Walker& walker = zora[i];
                const float t = elapsed(walker, tick);
                const float d = walkedAt(walker.plan, t);
                const PathPose pose = walker.path.at(d);
                walkPoses(walker.plan, d, poses, true);
                sum += walkWeight(walker.plan, t) + static_cast<float>(poses.size());
                now[i] = placeOf(pose.point, pose.heading);
            }
            for (int i = 0; i < kZora; ++i)
                for (int j = 0; j < kZora; ++j)
                    if (i != j) sum += sweepContact(before[i], now[i], before[j], now[j]).value_or(0.0f);
            before = now;
            benchmark::DoNotOptimize(sum);
            // The first tick is a warm-up and stays out of the count.
            if (warm) allocated += watch::requests.load() - requests;
            warm = true;
        }
    }
    watch::stop();
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kTicks * kZora);
}
BENCHMARK(BM_WalkQueries);

// Each part changes speed evenly, so the distance after a ms is a times the mean speed so far.
// From 0 to 0.002 over 400 ms, a = 200 gives 200 * (200 * 0.002 / 800) = 0.1. part.ms is a divisor
// and must be above 0.
float plainWalked(const WalkPlan& plan, float t) {
    float left = t, walked = 0.0f;
    for (const SpeedPart& part : plan.speeds) {
        const float a = std::min(part.ms, left);
        walked += a * (part.from + a * (part.to - part.from) / (2.0f * part.ms));
        left -= a;
        if (left <= 0.0f) break;
    }
    return std::clamp(walked, 0.0f, plan.distance);
}

// Fades are centred on a segment's borders: g is 0 half a fade outside, 0.5 on the border and 1
// half a fade inside. With start 1, fade 0.4 and x = 1.1, far from the end, g is 0.75 and the
// cosine turns it into about 0.854 of the weight. fade must not be 0.
float plainSegmentWeights(const WalkPlan& plan, float x) {
    float sum = 0.0f;
    for (const WalkSegment& segment : plan.segments) {
        const float half = segment.fade / 2.0f;
        const float g = std::clamp(
            std::min((half + segment.end - x) / segment.fade, (x - segment.start + half) / segment.fade), 0.0f, 1.0f);
        sum += segment.weight * (1.0f - std::cos(3.14159265f * g)) / 2.0f;
    }
    return sum;
}

// A walk of 233.33 ms or more begins and ends at half weight: at t = 0 in is 116.665 / 233.33 =
// 0.5, giving 0.5005, and full weight comes at 116.665 ms. A shorter walk keeps weight 1 up to its
// end. The result never drops below 0.001.
float plainWalkWeight(float total, float t) {
    const float fadeOut = total >= 233.33f ? total - 116.665f : total;
    const float in = total >= 233.33f ? std::clamp((t + 116.665f) / 233.33f, 0.0f, 1.0f) : 1.0f;
    const float out = 1.0f - std::clamp((t - fadeOut) / 233.33f, 0.0f, 1.0f);
    return std::min(in, out) * 0.999f + 0.001f;
}

// Solves for the fraction of the tick at which two evenly moving points come within the square
// root of r2. With a going from x = 0 to 4, b still at 3 and r2 = 1, c is 8, a is 16, half is -12
// and disc is 16, so they meet at (12 - 4) / 16 = 0.5. Points already that close give 0, and 2
// stands for no meeting. The root is not clamped: it is negative for points moving apart.
float plainMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1, float r2) {
    const float dx = ax0 - bx0, dy = ay0 - by0;
    const float c = dx * dx + dy * dy - r2;
    if (c <= 0.0f) return 0.0f;
    const float mx = ax1 - bx1 - dx, my = ay1 - by1 - dy;
    const float a = mx * mx + my * my, half = dx * mx + dy * my;
    const float disc = half * half - a * c;
    // Equal movements leave a at 0, which must be caught before the division.
    if (a == 0.0f || disc < 0.0f) return 2.0f;
    return (-half - std::sqrt(disc)) / a;
}

void BM_PlainWalkQueries(benchmark::State& state) {
    const std::vector<Walker> zora = walkers();
    std::array<SweepPlace, kZora> before{}, now{};
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            float sum = 0.0f;
            for (int i = 0; i < kZora; ++i) {
                const Walker& walker = zora[i];
                const float t = elapsed(walker, tick);
                const float d = plainWalked(walker.plan, t);
                const float total = walker.path.lengths.back();
                const float from = std::min(std::max(total - 0.01f, 0.0f), d);
                const WalkPoint a = plainPointAt(walker.path, from);
                const WalkPoint b = plainPointAt(walker.path, from + 0.01f);
                const WalkPoint at = plainPointAt(walker.path, d);
                sum += plainSegmentWeights(walker.plan, d) + plainWalkWeight(walker.lengthMs, t);
                now[i] = placeOf(at, std::atan2(a.second - b.second, b.first - a.first));
            }
            for (int i = 0; i < kZora; ++i) {
                for (int j = 0; j < kZora; ++j) {
                    if (i == j) continue;
                    const SweepPlace &a0 = before[i], &a1 = now[i], &b0 = before[j], &b1 = now[j];
                    // The last argument is a squared distance: 0.3165 between the two centres, and
                    // 0.204 from the point 0.35 ahead of walker i to the centre of walker j. The
                    // second test differs when i and j swap, so both orders of a pair are needed.
                    const float body = plainMeet(a0.x, a0.y, a1.x, a1.y, b0.x, b0.y, b1.x, b1.y, 0.10017225f);
                    const float front =
                        plainMeet(a0.x + 0.35f * a0.facingX, a0.y + 0.35f * a0.facingY, a1.x + 0.35f * a1.facingX,
                                  a1.y + 0.35f * a1.facingY, b0.x, b0.y, b1.x, b1.y, 0.041616f);
                    sum += std::min(body, front);
                }
            }
            before = now;
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTicks * kZora);
}
BENCHMARK(BM_PlainWalkQueries);

} // namespace
