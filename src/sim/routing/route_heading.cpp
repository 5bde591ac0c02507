#include "sim/routing/path_smoothing.h"
#include "sim/routing/thread_buffers.h"

#include <cmath>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kEighthTurn = 0.7853982f; // 45 degrees
constexpr float kFourOverPi = 1.2732395f; // eighths of a turn per radian
constexpr float kSnapSlack = 0.6981317f;  // 40 degrees: a start keeps its direction within this
constexpr float kTurn = 6.2831855f;
constexpr float kLegMargin = 0.04f;
constexpr float kLeastMove = 0.0025f;
constexpr float kLeastWeight = 0.01f;    // weaker pulls are not followed on
constexpr float kCountedWeight = 0.001f; // weaker pulls don't count in the merge
constexpr float kDecayPerTile = 0.35f;
constexpr float kDerivedStartWeight = 0.2f; // how hard a start pulls along its first leg when it has no heading
constexpr float kPartWay = 0.3334f;         // of a pull taken when the whole of it is blocked

// Where the heading of one end draws a waypoint, and how hard.
struct Pull {
    float x = 0.0f;
    float y = 0.0f;
    float weight = 0.0f;
};

struct Anchor {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f; // unit direction
    float dy = 0.0f;
    float weight = 0.0f;
};

enum class Sweep { Forward, Backward };

bool anchorsEnd(WaypointKind kind, Sweep sweep) {
    if (sweep == Sweep::Forward) return kind == WaypointKind::Start || kind == WaypointKind::PortalArrival;
    return kind == WaypointKind::Goal || kind == WaypointKind::PortalDeparture;
}

// The heading and weight an end sets out with; none when it has no heading and may not take one from its leg.
bool anchorAt(const std::vector<RouteWaypoint>& waypoints, std::size_t i, Sweep sweep, const RouteHeading& heading,
              Anchor& anchor) {
    const RouteWaypoint& w = waypoints[i];
    float angle = w.heading;
    float weight = 1.0f;
    if (w.heading != RouteWaypoint::kNoHeading) {
        if (sweep == Sweep::Forward && w.kind == WaypointKind::Start) weight = w.hold;
    } else {
        const bool hasLeg = sweep == Sweep::Forward ? i + 1 < waypoints.size() : i > 0;
        if (!heading.derive || !hasLeg) return false;
        const RouteWaypoint& other = sweep == Sweep::Forward ? waypoints[i + 1] : waypoints[i - 1];
        angle = sweep == Sweep::Forward ? std::atan2(other.y - w.y, other.x - w.x)
                                        : std::atan2(w.y - other.y, w.x - other.x);
        if (std::isfinite(angle)) {
            const bool start = sweep == Sweep::Forward && w.kind == WaypointKind::Start;
            angle = heading.leaving(angle, start ? HeadingEnd::Start : HeadingEnd::Other);
        }
        if (sweep == Sweep::Forward) weight = kDerivedStartWeight;
    }
    anchor = {w.x, w.y, std::cos(angle), std::sin(angle), weight};
    return true;
}

// One sweep from an end: each waypoint is drawn toward the line its end's heading lays through it, the less the
// further it lies along the route.
void pullsFrom(const std::vector<RouteWaypoint>& waypoints, Sweep sweep, const RouteHeading& heading,
               std::vector<Pull>& pulls) {
    const std::size_t n = waypoints.size();
    pulls.assign(n, Pull{});
    Anchor anchor;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = sweep == Sweep::Forward ? k : n - 1 - k;
        const RouteWaypoint& w = waypoints[i];
        if (k == 0 || k + 1 == n || isFixed(w.kind)) {
            anchor.weight = 0.0f;
            if (anchorsEnd(w.kind, sweep)) anchorAt(waypoints, i, sweep, heading, anchor);
            pulls[i] = {w.x, w.y, anchor.weight};
            continue;
        }
        if (anchor.weight <= kLeastWeight) {
            pulls[i] = {w.x, w.y, anchor.weight};
            continue;
        }
        const RouteWaypoint& before = sweep == Sweep::Forward ? waypoints[i - 1] : waypoints[i + 1];
        anchor.weight *= std::pow(kDecayPerTile, std::hypot(w.x - before.x, w.y - before.y));
        const float along = std::hypot(anchor.x - w.x, anchor.y - w.y) * (sweep == Sweep::Forward ? 1.0f : -1.0f);
        const float keep = 1.0f - anchor.weight;
        pulls[i] = {(anchor.x + anchor.dx * along) * anchor.weight + w.x * keep,
                    (anchor.y + anchor.dy * along) * anchor.weight + w.y * keep, anchor.weight};
    }
}

// Kept on the thread, so a warm smoothing allocates nothing.
struct HoldBuffers {
    std::vector<Pull> forward;
    std::vector<Pull> backward;
    std::vector<RouteWaypoint> held;
};

// Where the two pulls together draw a waypoint.
std::pair<float, float> target(const RouteWaypoint& w, const Pull& forward, const Pull& backward) {
    const bool f = forward.weight > kCountedWeight;
    const bool b = backward.weight > kCountedWeight;
    if (f && b) {
        const float sum = forward.weight + backward.weight;
        return {(forward.x * forward.weight + backward.x * backward.weight) / sum,
                (forward.y * forward.weight + backward.y * backward.weight) / sum};
    }
    if (f) return {forward.x, forward.y};
    if (b) return {backward.x, backward.y};
    return {w.x, w.y};
}

} // namespace

float RouteHeading::leaving(float h, HeadingEnd end) const {
    if (!std::isfinite(h) || !snap || !std::isfinite(heading)) return h;
    if (end != HeadingEnd::Start) return std::nearbyint(h * kFourOverPi) * kEighthTurn;
    float off = std::remainder(h - heading, kTurn);
    int steps = 0;
    while (off < -kSnapSlack) {
        --steps;
        off += kEighthTurn;
    }
    while (off > kSnapSlack) {
        ++steps;
        off -= kEighthTurn;
    }
    return (std::nearbyint(heading * kFourOverPi) + static_cast<float>(steps)) * kEighthTurn;
}

void holdToEnds(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines, const RouteHeading& heading) {
    const std::size_t n = waypoints.size();
    if (n < 3) return;
    ThreadBuffers<HoldBuffers> buffers;
    HoldBuffers& kept = buffers.get();
    std::vector<Pull>& forward = kept.forward;
    std::vector<Pull>& backward = kept.backward;
    pullsFrom(waypoints, Sweep::Forward, heading, forward);
    pullsFrom(waypoints, Sweep::Backward, heading, backward);
    std::vector<RouteWaypoint>& held = kept.held;
    held.clear();
    held.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        RouteWaypoint w = waypoints[i];
        w.holdFromStart = forward[i].weight;
        w.holdFromEnd = backward[i].weight;
        const bool unmoved = forward[i].x == w.x && forward[i].y == w.y && backward[i].x == w.x && backward[i].y == w.y;
        if (i == 0 || i + 1 == n || isFixed(w.kind) || unmoved) {
            held.push_back(w);
            continue;
        }
        const RouteWaypoint& next = waypoints[i + 1];
        const RouteWaypoint& last = held.back();
        const auto takes = [&](float x, float y) {
            return std::hypot(x - w.x, y - w.y) > kLeastMove && !lines.blocked(last.x, last.y, x, y, kLegMargin) &&
                   !lines.blocked(x, y, next.x, next.y, kLegMargin);
        };
        const auto [jx, jy] = target(w, forward[i], backward[i]);
        const float kx = (1.0f - kPartWay) * w.x + kPartWay * jx;
        const float ky = (1.0f - kPartWay) * w.y + kPartWay * jy;
        if (takes(jx, jy)) {
            w.x = jx;
            w.y = jy;
        } else if (takes(kx, ky)) {
            w.x = kx;
            w.y = ky;
        }
        held.push_back(w);
    }
    waypoints.swap(held);
}

} // namespace wrn::sim
