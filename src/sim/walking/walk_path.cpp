/*
 * Turns a route of points into a smooth curve and answers where a walker is after a given
 * distance. routeShape decides how the route is walked, layPoints adds closely spaced points and
 * bends both ends toward the headings, and WalkPath uses them as spline controls. Its constructor
 * also stores the arc length at each sample; lookups search those lengths and then evaluate the
 * curve, so controls and lengths must keep matching. The direction of heading h is (cos h, -sin
 * h).
 */
#include "sim/walking/walk_path.h"

#include "sim/walking/headings.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::size_t kMaxPoints = 100000;
constexpr float kSnapSlack = 0.69813174f; // 40 degrees
constexpr float kHeadingSpan = 0.01f;
constexpr std::size_t kNearSamples = 16; // how far a search from a cursor goes one sample at a time

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

float distance(WalkPoint a, WalkPoint b) { return std::hypot(b.first - a.first, b.second - a.second); }

float headingOf(float dx, float dy) { return std::atan2(-dy, dx); }

// A turn in whole 45-degree steps; up to 40 degrees either way counts as none.
float snappedTurn(float from, float to) {
    // 100 degrees drops to 55 and then 10, which makes two steps, or 90 degrees; 41 degrees
    // already makes one. The bound of 8 ends the loops whatever wrapAngle returns.
    float d = wrapAngle(to - from);
    int count = 0;
    for (int i = 0; i < 8 && d < -kSnapSlack; ++i) {
        d += kQuarterPi;
        --count;
    }
    for (int i = 0; i < 8 && d > kSnapSlack; ++i) {
        d -= kQuarterPi;
        ++count;
    }
    return static_cast<float>(count) * kQuarterPi;
}

std::vector<WalkPoint> saneCopy(const std::vector<WalkPoint>& points) {
    std::vector<WalkPoint> out(points.begin(), points.begin() + std::min(points.size(), kMaxPoints));
    for (auto& [x, y] : out) {
        x = finiteOr0(x);
        y = finiteOr0(y);
    }
    return out;
}

// The output of layPoints, which takes no more points once full.
struct PointSink {
    std::vector<WalkPoint> points;
    void push(WalkPoint p) {
        if (points.size() < kMaxPoints) points.push_back(p);
    }
    bool full() const { return points.size() >= kMaxPoints; }
};

} // namespace

// Chooses between an ordinary curve, a straight shuffle made after turning to the end heading, and
// a tiny curve followed by a final turn. Fewer than two points, or a route of no length, gives the
// ordinary shape with the current heading.
RouteShape routeShape(const std::vector<WalkPoint>& points, float heading, float endHeading, bool hasStep) {
    const float c = snapHeading(endHeading);
    float h = finiteOr0(heading);
    RouteShape shape{false, h, h, c, std::nullopt};
    if (points.size() < 2) return shape;
    const std::size_t counted = std::min(points.size(), kMaxPoints);
    float length = 0.0f;
    for (std::size_t i = 1; i < counted; ++i)
        length += distance(points[i - 1], points[i]);
    if (!std::isfinite(length) || length <= 0.0f || length > 0.75f || distance(points.front(), points.back()) > 0.5f)
        return shape;
    const RouteShape shuffle{true, c, c, c, std::nullopt};
    // Routes over 0.25 and up to 0.75 long are shuffled in whatever direction they lead.
    if (length > 0.25f) return shuffle;
    if (hasStep) {
        const float a =
            headingOf(points.back().first - points.front().first, points.back().second - points.front().second);
        // With hasStep, a still shorter move is also shuffled if it goes at least a quarter turn
        // off both headings, or if the Zora already faces its end heading.
        const bool offBoth = std::abs(wrapAngle(a - h)) >= kPi / 2 && std::abs(wrapAngle(a - c)) >= kPi / 2;
        if (offBoth || std::abs(wrapAngle(c - h)) <= 0.01f) return shuffle;
    }
    const float dx = points[1].first - points[0].first;
    const float dy = points[1].second - points[0].second;
    if (std::hypot(dx, dy) > 0.0f) h += snappedTurn(h, headingOf(dx, dy));
    float arrival = c;
    // Called only for the arrival it reports; the points are dropped. arrival can differ from c by
    // 45-degree steps, so c is passed on as finalHeading.
    layPoints(points, h, c, arrival);
    return RouteShape{false, h, h, arrival, c};
}

std::vector<WalkPoint> layPoints(const std::vector<WalkPoint>& input, float startHeading, float endHeading,
                                 float& arrival) {
    const std::vector<WalkPoint> points = saneCopy(input);
    arrival = endHeading;
    if (points.empty()) return {};
    const float b = snapHeading(endHeading);
    PointSink out;
    out.push(points[0]);
    WalkPoint current = points[0];
    float m = finiteOr0(startHeading);
    float stepLength = 1.0f;
    if (points.size() > 1) {
        const float leg = distance(points[0], points[1]);
        if (leg > 0.0f) {
            const float start =
                m + snappedTurn(m, headingOf(points[1].first - points[0].first, points[1].second - points[0].second));
            // The lead-in point lies a third of the first leg away, at most 0.25: a leg of 0.6
            // gives 0.2. It follows the snapped start heading, not the leg itself, so the curve
            // leaves the way the Zora faces.
            stepLength = std::min(leg * 0.3333f, 0.25f);
            current = {current.first + std::cos(start) * stepLength, current.second - std::sin(start) * stepLength};
        }
    }
    WalkPoint lastStep{0.0f, 0.0f};
    for (std::size_t i = 1; i < points.size() && !out.full(); ++i) {
        const WalkPoint r = points[i];
        // After a leg of no length this point is already laid.
        if (stepLength > 0.0f) out.push(current);
        const float legX = r.first - current.first;
        const float legY = r.second - current.second;
        const float leg = std::hypot(legX, legY);
        // At least one step, so a leg shorter than a step still has a direction.
        const std::size_t steps = std::max<std::size_t>(
            1, std::min<std::size_t>(static_cast<std::size_t>(std::min(std::floor(leg * 5.0f), 1e6f)), kMaxPoints));
        // Pieces are about 0.2 long: a leg of 1.0 has five steps and lays four inner points. The
        // leg's own end is laid by the next round, or after the loop for the last leg.
        for (std::size_t k = 1; k < steps && !out.full(); ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(steps);
            out.push({current.first + legX * f, current.second + legY * f});
        }
        lastStep = {legX / static_cast<float>(steps), legY / static_cast<float>(steps)};
        current = r;
        stepLength = leg;
    }
    const float lastStepLength = std::hypot(lastStep.first, lastStep.second);
    if (lastStepLength > 0.0f) m = headingOf(lastStep.first, lastStep.second);
    // This keeps b's 45-degree grid but stays near the direction of travel: moving at 0 with b at
    // 90 degrees gives two steps back, so 0 is laid.
    const float laid = b - snappedTurn(m, b);
    arrival = laid;
    const float back = std::min(lastStepLength * 0.3333f, 0.25f);
    const WalkPoint end = points.back();
    // The y part takes plus sine because headings negate y; the point lies just behind the end, so
    // the curve runs into it along the laid heading.
    out.push({end.first - std::cos(laid) * back, end.second + std::sin(laid) * back});
    out.push(end);
    return std::move(out.points);
}

std::vector<WalkPoint> walkPathPoints(const std::vector<WalkPoint>& points, float startHeading, float endHeading) {
    float arrival = 0.0f;
    return layPoints(points, startHeading, endHeading, arrival);
}

WalkPath::WalkPath(const std::vector<WalkPoint>& input, float startHeading, float endHeading, bool straight) {
    std::vector<WalkPoint> points;
    if (straight && input.size() > 1)
        points = {input.front(), input.back()};
    else
        points = walkPathPoints(input, startHeading, endHeading);
    if (points.empty()) return;
    // A straight path bypasses layPoints and its cleaning, so non-finite coordinates are zeroed
    // here.
    for (auto& [x, y] : points) {
        x = finiteOr0(x);
        y = finiteOr0(y);
    }
    controls.reserve(points.size() + 4);
    // Three equal controls make the spline begin and end exactly on the end points. With n points
    // there are n + 1 segments: two points give 3 segments and 97 lengths.
    controls.insert(controls.end(), 2, points.front());
    controls.insert(controls.end(), points.begin(), points.end());
    controls.insert(controls.end(), 2, points.back());
    lengths.push_back(0.0f);
    if (controls.size() < 4) return;
    const std::size_t segments = controls.size() - 3;
    lengths.reserve(1 + kSamplesPerSegment * segments);
    WalkPoint previous = controls.front();
    float total = 0.0f;
    for (std::size_t segment = 0; segment < segments; ++segment) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const WalkPoint p = curve(segment, static_cast<float>(k) / kSamplesPerSegment);
            total += distance(previous, p);
            lengths.push_back(total);
            previous = p;
        }
    }
}

// Reads four controls from segment on without a check, so segment may be at most controls.size() -
// 4. The weight of c[1] is not computed, being what the other three leave of 1.
WalkPoint WalkPath::curve(std::size_t segment, float t) const {
    const float u = 1.0f - t;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = u * u * u / 6.0f;
    const float w2 = (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f;
    const float w3 = t3 / 6.0f;
    const WalkPoint* c = controls.data() + segment;
    // Taken relative to c[1], as the weights sum to 1: equal controls then give their point exactly.
    return {c[1].first + (c[0].first - c[1].first) * w0 + (c[2].first - c[1].first) * w2 +
                (c[3].first - c[1].first) * w3,
            c[1].second + (c[0].second - c[1].second) * w0 + (c[2].second - c[1].second) * w2 +
                (c[3].second - c[1].second) * w3};
}

// Returns lengths.size() when no sample lies past s. The cursor changes only how the answer is
// found, not the answer.
std::size_t WalkPath::sampleAfter(float s, PathCursor* cursor) const {
    const auto first = lengths.begin();
    // Only a finite total shows the lengths to be in order, which a search from the cursor relies on.
    if (!cursor || !std::isfinite(lengths.back()))
        return static_cast<std::size_t>(std::upper_bound(first, lengths.end(), s) - first);
    const std::size_t n = lengths.size();
    // A cursor last used on a longer path must not index past this one.
    std::size_t i = std::min(cursor->sample, n);
    if (i < n && !(lengths[i] > s)) {
        // On a sample at a time, a step of a walk being a few of them; past that, the rest is searched.
        const std::size_t stop = std::min(i + kNearSamples, n);
        for (++i; i < stop && !(lengths[i] > s); ++i) {
        }
        if (i == stop && i < n) i = static_cast<std::size_t>(std::upper_bound(first + i, lengths.end(), s) - first);
    } else {
        // Stepping back is right only while the sample before i is also past s; otherwise i is
        // already the first one.
        const std::size_t stop = i > kNearSamples ? i - kNearSamples : 0;
        for (; i > stop && lengths[i - 1] > s; --i) {
        }
        if (i == stop && i > 0) i = static_cast<std::size_t>(std::upper_bound(first, first + i, s) - first);
    }
    cursor->sample = i;
    return i;
}

WalkPoint WalkPath::pointAt(float s, PathCursor* cursor) const {
    const std::size_t last = lengths.size() - 1;
    // s falls between samples b and b + 1. Halfway from sample 40 to 41 the position is 40.5,
    // which is segment 1 at t = 8.5 / 32. The final clamp holds an s beyond the path to its end.
    const std::size_t k = std::min(sampleAfter(s, cursor), last);
    const std::size_t b = k == 0 ? 0 : k - 1;
    const float span = lengths[b + 1] - lengths[b];
    const float position = static_cast<float>(b) + (span == 0.0f ? 0.0f : (s - lengths[b]) / span);
    const std::size_t segment = std::min(b / kSamplesPerSegment, lengths.size() / kSamplesPerSegment - 1);
    const float t = (position - static_cast<float>(kSamplesPerSegment * segment)) / kSamplesPerSegment;
    return curve(segment, std::clamp(t, 0.0f, 1.0f));
}

PathPose WalkPath::at(float s) const { return poseAt(s, nullptr); }

PathPose WalkPath::at(float s, PathCursor& cursor) const { return poseAt(s, &cursor); }

PathPose WalkPath::poseAt(float s, PathCursor* cursor) const {
    if (controls.empty()) return {{0.0f, 0.0f}, std::nullopt};
    if (lengths.size() < 2) return {controls.front(), std::nullopt};
    const float total = lengths.back();
    const float clamped = std::clamp(finiteOr0(s), 0.0f, total);
    // Near the end the heading is measured over the last 0.01, as nothing lies beyond: with a
    // total of 2, s = 1.995 measures from 1.99 to 2.
    const float from = std::min(std::max(total - kHeadingSpan, 0.0f), clamped);
    const WalkPoint a = pointAt(from, cursor);
    const WalkPoint b = pointAt(from + kHeadingSpan, cursor);
    const float dx = b.first - a.first;
    const float dy = b.second - a.second;
    std::optional<float> heading;
    if (std::hypot(dx, dy) > 1e-6f) heading = headingOf(dx, dy);
    // The heading is taken from the point itself except on the path's last stretch.
    return {from == clamped ? a : pointAt(clamped, cursor), heading};
}

// Scans the samples from the clamped start on. The strict comparison keeps the earliest of equally
// near samples, and a non-finite x or y leaves the start as the answer.
float WalkPath::nearest(float x, float y, float from) const {
    const float start = std::clamp(finiteOr0(from), 0.0f, length());
    if (lengths.size() < 2) return start;
    float answer = start;
    float best = INFINITY;
    if (start <= 0.0f) {
        best = distance({x, y}, controls.front());
        answer = 0.0f;
    }
    for (std::size_t i = 1; i < lengths.size(); ++i) {
        if (lengths[i] < start) continue;
        const std::size_t segment = (i - 1) / kSamplesPerSegment;
        // Follows the constructor's numbering: sample 32 is segment 0 at t = 1, and sample 33 is
        // segment 1 at t = 1/32.
        const float t = static_cast<float>((i - 1) % kSamplesPerSegment + 1) / kSamplesPerSegment;
        const float d = distance({x, y}, curve(segment, t));
        if (d < best) {
            best = d;
            answer = lengths[i];
        }
    }
    return answer;
}

} // namespace wrn::sim
