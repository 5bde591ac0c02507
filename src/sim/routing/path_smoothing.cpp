#include "sim/routing/path_smoothing.h"

#include "sim/routing/thread_buffers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wrn::sim {
namespace {

struct PassBuffer {
    std::vector<RouteWaypoint> list;
};

// The list a pass builds its new waypoints in, kept on the thread and swapped with the old ones at the end, so a
// warm smoothing allocates nothing.
class PassList {
public:
    explicit PassList(const std::vector<RouteWaypoint>& waypoints) { start(waypoints); }
    std::vector<RouteWaypoint>& list() { return held_.get().list; }
    void replace(std::vector<RouteWaypoint>& waypoints) { waypoints.swap(list()); }

private:
    // Out of line: inlined, g++ 12 warns falsely (-Wfree-nonheap-object) about the list's later growth.
    [[gnu::noinline]] void start(const std::vector<RouteWaypoint>& waypoints) {
        std::vector<RouteWaypoint>& kept = list();
        kept.clear();
        kept.reserve(waypoints.size());
        kept.push_back(waypoints.front());
    }

    ThreadBuffers<PassBuffer> held_;
};

constexpr float kLegMargin = 0.04f;   // how near a leg may pass a closed leaf
constexpr float kClearance = 0.0625f; // how far points are pushed out of closed leaves
constexpr float kSpreadStep = 0.125f; // tiles between the points laid along a blocked leg
constexpr float kPortalGap = 0.1f;    // tiles kept free of laid points beside a portal end
constexpr float kCloseBy = 0.1f;      // waypoints nearer than this to their neighbours may go
constexpr float kLongestLeg = 0.5f;
constexpr float kLeastMove = 0.0025f; // smaller moves of a corner are not worth taking
constexpr double kTurnSaving = 0.5;   // what a direct leg must save to keep a turn
constexpr std::size_t kMostLaidPoints = 4096;
constexpr std::size_t kMostSplitPoints = 4095;
constexpr int kPrunePasses = 5;
constexpr int kSplitPasses = 24;

float distance(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }

float distance(const RouteWaypoint& a, const RouteWaypoint& b) { return distance(a.x, a.y, b.x, b.y); }

bool blockedLeg(const RouteLines& lines, const RouteWaypoint& a, const RouteWaypoint& b) {
    return lines.blocked(a.x, a.y, b.x, b.y, kLegMargin);
}

RouteWaypoint laidPoint(const RouteWaypoint& like, float x, float y) {
    RouteWaypoint laid = like;
    laid.x = x;
    laid.y = y;
    laid.kind = WaypointKind::CellEntry;
    laid.heading = RouteWaypoint::kNoHeading;
    return laid;
}

void pushClearOf(const RouteLines& lines, RouteWaypoint& w) {
    std::tie(w.x, w.y) = lines.pushClear(w.x, w.y, kClearance);
}

// Points every eighth of a tile along a blocked leg, each pushed out of the closed leaves, so the legs between
// them can find their way around what the straight leg grazed.
void spreadAlong(const RouteLines& lines, const RouteWaypoint& p, const RouteWaypoint& w,
                 std::vector<RouteWaypoint>& out) {
    const float length = distance(p, w);
    const float step = kSpreadStep / length;
    if (!(step <= 0.5f)) return;
    const float near = kPortalGap / length;
    const float from = p.kind == WaypointKind::PortalArrival ? std::max(step, near) : step;
    const float to = w.kind == WaypointKind::PortalDeparture ? 1.0f - std::max(step, near) : 1.0f - step;
    for (float t = from; t < to && out.size() < kMostLaidPoints; t += step) {
        const auto [x, y] = lines.pushClear(p.x + t * (w.x - p.x), p.y + t * (w.y - p.y), kClearance);
        out.push_back(laidPoint(w, x, y));
    }
}

// Drops the laid points that crowd their neighbours where the leg between those neighbours is clear.
bool pruneCrowded(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines) {
    PassList pass(waypoints);
    std::vector<RouteWaypoint>& kept = pass.list();
    bool dropped = false;
    for (std::size_t i = 1; i + 1 < waypoints.size(); ++i) {
        const RouteWaypoint& w = waypoints[i];
        const RouteWaypoint& next = waypoints[i + 1];
        if (w.kind == WaypointKind::CellEntry && distance(w, kept.back()) < kCloseBy && distance(w, next) < kCloseBy &&
            !blockedLeg(lines, kept.back(), next)) {
            dropped = true;
            continue;
        }
        kept.push_back(w);
    }
    kept.push_back(waypoints.back());
    pass.replace(waypoints);
    return dropped;
}

} // namespace

void layClearOfObstacles(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines) {
    if (waypoints.size() < 2) return;
    {
        PassList pass(waypoints);
        std::vector<RouteWaypoint>& spread = pass.list();
        for (std::size_t i = 1; i < waypoints.size(); ++i) {
            RouteWaypoint w = waypoints[i];
            if (w.kind == WaypointKind::PortalArrival) {
                spread.push_back(w);
                continue;
            }
            const RouteWaypoint& p = waypoints[i - 1];
            if (blockedLeg(lines, p, w)) spreadAlong(lines, p, w, spread);
            if (i + 1 < waypoints.size() && !isFixed(w.kind)) pushClearOf(lines, w);
            spread.push_back(w);
        }
        pass.replace(waypoints);
    } // the pass list is free again for the pruning
    for (int pass = 0; pass < kPrunePasses; ++pass) {
        if (!pruneCrowded(waypoints, lines)) break;
    }
}

// A plain waypoint goes when the direct leg past it costs no more than the detour, less a margin; the costs of
// the waypoints after it then carry the difference.
void keepTurns(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines) {
    if (waypoints.size() < 3) return;
    PassList pass(waypoints);
    std::vector<RouteWaypoint>& kept = pass.list();
    double carried = 0.0;
    double pending = 0.0;
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        RouteWaypoint w = waypoints[i];
        const bool last = i + 1 == waypoints.size();
        if (!last && w.kind == WaypointKind::CellEntry) {
            const RouteWaypoint& from = kept.back();
            const RouteWaypoint& next = waypoints[i + 1];
            const double direct = lines.cost(from.x, from.y, next.x, next.y);
            if (direct < RouteLines::kPriceless) {
                const double detour = static_cast<double>(next.cost) - static_cast<double>(from.cost);
                if (detour > direct - kTurnSaving || distance(w, from) < kCloseBy) {
                    pending = direct - detour;
                    continue;
                }
            }
        }
        carried += pending;
        pending = 0.0;
        w.cost = static_cast<float>(static_cast<double>(w.cost) + carried);
        kept.push_back(w);
    }
    pass.replace(waypoints);
}

void splitLongLegs(std::vector<RouteWaypoint>& waypoints) {
    if (waypoints.size() < 2) return;
    for (int pass = 0; pass < kSplitPasses; ++pass) {
        PassList list(waypoints);
        std::vector<RouteWaypoint>& split = list.list();
        split.reserve(std::min(waypoints.size() * 2, kMostSplitPoints));
        // The whole list, the points still to come included, stays within the limit.
        std::size_t total = waypoints.size();
        for (std::size_t i = 1; i < waypoints.size(); ++i) {
            const RouteWaypoint& w = waypoints[i];
            const RouteWaypoint& p = waypoints[i - 1];
            if (w.kind != WaypointKind::PortalArrival && distance(p, w) > kLongestLeg && total < kMostSplitPoints) {
                split.push_back(laidPoint(w, (p.x + w.x) * 0.5f, (p.y + w.y) * 0.5f));
                ++total;
            }
            split.push_back(w);
        }
        const bool splitAny = split.size() != waypoints.size();
        list.replace(waypoints);
        if (!splitAny) break;
    }
}

// Moves each movable waypoint part of the way toward the middle of its neighbours, where both new legs allow.
void roundCorners(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines, float amount, LegTest legs,
                  Holds holds) {
    if (waypoints.size() < 3) return;
    PassList pass(waypoints);
    std::vector<RouteWaypoint>& rounded = pass.list();
    const auto passes = [&](const RouteWaypoint& a, float x, float y, const RouteWaypoint& b) {
        if (legs == LegTest::EvenCost) {
            return lines.evenCost(a.x, a.y, x, y, kLegMargin) && lines.evenCost(x, y, b.x, b.y, kLegMargin);
        }
        return !lines.blocked(a.x, a.y, x, y, kLegMargin) && !lines.blocked(x, y, b.x, b.y, kLegMargin);
    };
    for (std::size_t i = 1; i + 1 < waypoints.size(); ++i) {
        RouteWaypoint w = waypoints[i];
        const float share = holds == Holds::Used ? (1.0f - std::max(w.holdFromStart, w.holdFromEnd)) * amount : amount;
        if (!isFixed(w.kind) && share > 0.0f) {
            const RouteWaypoint& p = waypoints[i - 1];
            const RouteWaypoint& n = waypoints[i + 1];
            const float x = w.x + ((p.x + n.x) * 0.5f - w.x) * share;
            const float y = w.y + ((p.y + n.y) * 0.5f - w.y) * share;
            if (distance(w.x, w.y, x, y) > kLeastMove && passes(rounded.back(), x, y, n)) {
                w.x = x;
                w.y = y;
            }
        }
        rounded.push_back(w);
    }
    rounded.push_back(waypoints.back());
    pass.replace(waypoints);
}

void smoothPath(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines, const RouteHeading& heading) {
    const bool finite = std::all_of(waypoints.begin(), waypoints.end(), [](const RouteWaypoint& w) {
        return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.cost);
    });
    if (!finite) return;
    layClearOfObstacles(waypoints, lines);
    keepTurns(waypoints, lines);
    splitLongLegs(waypoints);
    for (int pass = 0; pass < 8; ++pass)
        roundCorners(waypoints, lines, 0.45f, LegTest::EvenCost, Holds::Ignored);
    holdToEnds(waypoints, lines, heading);
    for (int pass = 0; pass < 2; ++pass)
        roundCorners(waypoints, lines, 0.325f, LegTest::Blocked, Holds::Used);
}

} // namespace wrn::sim
