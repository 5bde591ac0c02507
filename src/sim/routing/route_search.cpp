#include "sim/routing/route_search.h"

#include "sim/routing/path_smoothing.h"
#include "sim/routing/route_lines.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::size_t kMostStarts = 64;
constexpr std::size_t kMostGoals = 256;
constexpr std::size_t kMostLevels = 64;
constexpr std::size_t kMostPortals = 4096;
constexpr float kGoalEdgeReach = 0.02f; // a blocked goal this near its leaf's edge may move just past it
constexpr float kPastEdge = 0.001f;
constexpr float kPortalSpread = 1.0f / 16.0f; // a portal end reaches the leaves this far away diagonally
constexpr int kShortenRounds = 9;
constexpr int kShortenSteps = 4000;

bool finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

} // namespace

RouteSearch::RouteSearch(std::span<const RouteLevel> levelList, std::span<const RoutePortal> portalList, float aimX,
                         float aimY, std::span<const RouteDoorState> doors, RouteRandom& jitter, RouteRandom& noise,
                         const RouteCostFunction& costFor)
    : levels(levelList.begin(), levelList.end()), portals(portalList.begin(), portalList.end()), targetX(aimX),
      targetY(aimY), jitterRandom(jitter), wobbleRandom(noise), costCallback(costFor) {
    for (std::size_t level = 0; level < levels.size(); ++level) {
        levelBase.push_back(static_cast<int>(nodes.size()));
        const RouteGrid* grid = levels[level].grid;
        if (!grid) continue;
        for (const RouteGrid::Cell& cell : grid->cells) {
            const RouteRect bounds = cell.bounds();
            Node node;
            node.x = (bounds.x0 + bounds.x1) * 0.5f;
            node.y = (bounds.y0 + bounds.y1) * 0.5f;
            node.level = static_cast<int>(level);
            nodes.push_back(node);
            nodeLevel.push_back(static_cast<int>(level));
        }
    }
    cellCount = static_cast<int>(nodes.size());
    extraLinks.resize(nodes.size());
    passageCache.resize(nodes.size());
    for (const RouteDoorState& state : doors) {
        RouteDoorState& door = doorStates[state.id] = state;
        if (!std::isfinite(door.cost) || door.cost < 0.0f) door.blockedFrom = {true, true};
    }
}

int RouteSearch::addNode(const Node& node) {
    nodes.push_back(node);
    return static_cast<int>(nodes.size()) - 1;
}

const RouteGrid* RouteSearch::gridOf(int level) const {
    if (level < 0 || level >= static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<std::size_t>(level)].grid;
}

const RouteGrid::Cell& RouteSearch::cellOf(int cell) const {
    const int level = nodeLevel[static_cast<std::size_t>(cell)];
    const int local = cell - levelBase[static_cast<std::size_t>(level)];
    return gridOf(level)->cells[static_cast<std::size_t>(local)];
}

int RouteSearch::cellAt(int level, float x, float y) const {
    const RouteGrid* grid = gridOf(level);
    if (!grid || !finite(x, y)) return -1;
    const int leaf = grid->leafAt(x, y);
    return leaf < 0 ? -1 : levelBase[static_cast<std::size_t>(level)] + leaf;
}

bool RouteSearch::blockedAt(int cell) { return !passage(cell).enterable(); }

void RouteSearch::addStarts(std::span<const RouteStart> starts, std::vector<int>& startNodes, bool& allBlocked) {
    allBlocked = true;
    for (const RouteStart& start : starts) {
        const int cell = cellAt(start.level, start.x, start.y);
        if (cell < 0) continue;
        allBlocked = allBlocked && blockedAt(cell);
        Node node;
        node.kind = NodeKind::Start;
        node.x = start.x;
        node.y = start.y;
        node.fixed = true;
        node.level = start.level;
        const int added = addNode(node);
        attach(added, cell);
        startNodes.push_back(added);
    }
}

// A goal in a blocked leaf close to its edge takes the first point just past the edge whose leaf is open: moved
// on both axes when it is near both, then on x alone; else it stays in its own leaf.
void RouteSearch::addGoals(std::span<const RouteGoal> goals) {
    for (std::size_t index = 0; index < goals.size(); ++index) {
        const RouteGoal& goal = goals[index];
        Node node;
        node.kind = NodeKind::Goal;
        node.x = goal.x;
        node.y = goal.y;
        node.level = goal.level;
        node.goalIndex = static_cast<int>(index);
        node.goalScore = goal.score;
        const int added = addNode(node);
        const int cell = cellAt(goal.level, goal.x, goal.y);
        if (cell < 0) continue;
        int chosen = cell;
        if (blockedAt(cell)) {
            const RouteRect square = cellOf(cell).bounds();
            const auto pastEdge = [](float value, float low, float high, float& moved) {
                if (value - low < kGoalEdgeReach) {
                    moved = low - kPastEdge;
                } else if (high - value < kGoalEdgeReach) {
                    moved = high + kPastEdge;
                } else {
                    return false;
                }
                return true;
            };
            float movedX = goal.x;
            float movedY = goal.y;
            const bool nearX = pastEdge(goal.x, square.x0, square.x1, movedX);
            const bool nearY = pastEdge(goal.y, square.y0, square.y1, movedY);
            std::vector<std::pair<float, float>> tries;
            if (nearX && nearY) tries.emplace_back(movedX, movedY);
            if (nearX) tries.emplace_back(movedX, goal.y);
            if (nearY && !nearX) tries.emplace_back(goal.x, movedY);
            for (const auto& [x, y] : tries) {
                const int other = cellAt(goal.level, x, y);
                if (other >= 0 && !blockedAt(other)) {
                    chosen = other;
                    nodes[static_cast<std::size_t>(added)].x = x;
                    nodes[static_cast<std::size_t>(added)].y = y;
                    break;
                }
            }
        }
        attach(added, chosen);
    }
}

void RouteSearch::addPortals() {
    for (std::size_t index = 0; index < portals.size(); ++index) {
        const RoutePortal& portal = portals[index];
        const int first = static_cast<int>(nodes.size());
        for (int side = 0; side < 2; ++side) {
            Node node;
            node.kind = NodeKind::PortalEnd;
            node.x = portal.x[static_cast<std::size_t>(side)];
            node.y = portal.y[static_cast<std::size_t>(side)];
            node.level = portal.level[static_cast<std::size_t>(side)];
            node.fixed = true;
            node.portal = static_cast<int>(index);
            node.side = side;
            node.partner = first + 1 - side;
            addNode(node);
        }
        for (int end = first; end < first + 2; ++end) {
            const Node& node = nodes[static_cast<std::size_t>(end)];
            std::vector<int>& cells = portalLinks[end];
            const float d = kPortalSpread;
            const std::pair<float, float> points[] = {
                {0, 0}, {d, d}, {d, -d}, {-d, d}, {-d, -d},
            };
            for (const auto& [dx, dy] : points) {
                const int cell = cellAt(node.level, node.x + dx, node.y + dy);
                if (cell < 0 || std::find(cells.begin(), cells.end(), cell) != cells.end()) continue;
                cells.push_back(cell);
                extraLinks[static_cast<std::size_t>(cell)].push_back(end);
            }
        }
    }
}

// Pops the open list until every goal was reached or nothing is left; gives the best goal's node or -1.
int RouteSearch::search(std::size_t goalCount) {
    std::vector<bool> reached(goalCount, false);
    std::size_t reachedCount = 0;
    int best = -1;
    while (!open.empty()) {
        const auto [f, seq, node] = open.top();
        open.pop();
        Node& here = nodes[static_cast<std::size_t>(node)];
        if (here.state != NodeState::Open || seq != here.seq) continue;
        here.state = NodeState::Closed;
        const int parent = here.parent;
        const int from = node; // clang 14 can't capture a structured binding
        const auto offer = [&](int next) {
            if (next != parent) relax(next, from);
        };
        switch (here.kind) {
        case NodeKind::Goal: {
            const std::size_t goal = static_cast<std::size_t>(here.goalIndex);
            if (!reached[goal]) {
                reached[goal] = true;
                ++reachedCount;
                const Node* chosen = best < 0 ? nullptr : &nodes[static_cast<std::size_t>(best)];
                if (!chosen || here.goalScore > chosen->goalScore ||
                    (here.goalScore == chosen->goalScore && here.g < chosen->g)) {
                    best = node;
                }
                if (reachedCount == goalCount) return best;
            }
            if (here.attached >= 0) offer(here.attached);
            break;
        }
        case NodeKind::Start:
            if (here.attached >= 0) offer(here.attached);
            break;
        case NodeKind::PortalEnd: {
            for (int cell : portalLinks[node])
                offer(cell);
            const RoutePortal& portal = portals[static_cast<std::size_t>(here.portal)];
            if (!portal.disabled && (here.side == 0 || portal.twoWay)) offer(here.partner);
            break;
        }
        case NodeKind::Cell: {
            const int level = nodeLevel[static_cast<std::size_t>(node)];
            const int base = levelBase[static_cast<std::size_t>(level)];
            const std::vector<int>& beside =
                levels[static_cast<std::size_t>(level)].links->neighbours[static_cast<std::size_t>(node - base)];
            for (int leaf : beside)
                offer(base + leaf);
            for (int point : extraLinks[static_cast<std::size_t>(node)])
                offer(point);
            break;
        }
        }
    }
    return best;
}

// Rounds walking back from the goal, offering shortcuts past one cell, or past two through a cell beside both
// ends; each is kept only when it saves.
void RouteSearch::shorten(std::vector<int>& path) {
    const auto isCell = [&](int node) { return nodes[static_cast<std::size_t>(node)].kind == NodeKind::Cell; };
    for (int round = 0; round < kShortenRounds; ++round) {
        bool changed = false;
        int steps = 0;
        for (int i = static_cast<int>(path.size()) - 3; i >= 0 && steps < kShortenSteps; --i, ++steps) {
            if (i + 2 >= static_cast<int>(path.size())) continue;
            const int from = path[static_cast<std::size_t>(i)];
            const int skipped = path[static_cast<std::size_t>(i) + 1];
            const int to = path[static_cast<std::size_t>(i) + 2];
            if (isCell(skipped) && linked(from, to) && tryChain(path, i, {}, to)) {
                changed = true;
                continue;
            }
            if (i + 3 >= static_cast<int>(path.size()) || !isCell(from) || !isCell(to)) continue;
            const int after = path[static_cast<std::size_t>(i) + 3];
            if (!isCell(skipped)) continue;
            const int level = nodeLevel[static_cast<std::size_t>(from)];
            const int base = levelBase[static_cast<std::size_t>(level)];
            const std::vector<int> beside =
                levels[static_cast<std::size_t>(level)].links->neighbours[static_cast<std::size_t>(from - base)];
            for (int leaf : beside) {
                const int through = base + leaf;
                if (through == skipped || through == to || !linked(through, after)) continue;
                // A cell keeps one entry point and parent, so a shortcut may not pass back through one on the chain.
                if (std::find(path.begin(), path.end(), through) != path.end()) continue;
                const int chain[] = {through};
                if (tryChain(path, i, chain, after)) {
                    changed = true;
                    break;
                }
            }
        }
        if (!changed) break;
    }
}

std::vector<RouteWaypoint> RouteSearch::waypointsOf(const std::vector<int>& path) {
    std::vector<RouteWaypoint> points;
    const auto make = [&](const Node& node, float x, float y, WaypointKind kind, std::uint32_t door) {
        RouteWaypoint w;
        w.x = x;
        w.y = y;
        w.kind = kind;
        w.cost = static_cast<float>(node.g);
        w.level = node.level;
        w.portal = node.kind == NodeKind::PortalEnd ? node.portal : -1;
        w.door = door;
        points.push_back(w);
    };
    bool metDoor = false; // the last door met on the way, and the side the route was on
    std::uint32_t lastDoor = 0;
    int lastSide = -1;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const Node& node = nodes[static_cast<std::size_t>(path[k])];
        const bool last = k + 1 == path.size();
        switch (node.kind) {
        case NodeKind::Start:
            make(node, node.x, node.y, WaypointKind::Start, 0);
            continue;
        case NodeKind::Goal:
            make(node, node.x, node.y, WaypointKind::Goal, 0);
            continue;
        case NodeKind::PortalEnd: {
            const bool departs = !last && path[k + 1] == node.partner;
            make(node, node.x, node.y, departs ? WaypointKind::PortalDeparture : WaypointKind::PortalArrival, 0);
            continue;
        }
        case NodeKind::Cell:
            break;
        }
        const RouteGrid& grid = *gridOf(node.level);
        const RouteGrid::Cell& cell = cellOf(path[k]);
        const auto doorway = std::find_if(cell.items.begin(), cell.items.end(), [&](int index) {
            return grid.items[static_cast<std::size_t>(index)].kind == RouteItemKind::Doorway;
        });
        if (doorway == cell.items.end()) {
            make(node, node.x, node.y, WaypointKind::CellEntry, 0);
            continue;
        }
        const RouteItem& item = grid.items[static_cast<std::size_t>(*doorway)];
        if (!item.doorSpan) {
            metDoor = false;
            make(node, node.x, node.y, WaypointKind::CellEntry, 0);
            continue;
        }
        const RouteDoor& span = *item.doorSpan;
        const float mx = (span.x0 + span.x1) * 0.5f;
        const float my = (span.y0 + span.y1) * 0.5f;
        const int side = (span.x1 - span.x0) * (node.x - mx) + (span.y1 - span.y0) * (node.y - my) > 0.0f ? 1 : 0;
        if (metDoor && lastDoor == item.id && lastSide != side && !last) {
            const Node& next = nodes[static_cast<std::size_t>(path[k + 1])];
            make(node, node.x, node.y, WaypointKind::DoorApproach, item.id);
            make(node, (node.x + next.x) * 0.5f, (node.y + next.y) * 0.5f, WaypointKind::DoorCrossing, item.id);
        } else {
            make(node, node.x, node.y, WaypointKind::CellEntry, 0);
        }
        // Remembered after an approach too, so the cells past the door don't cross it again.
        metDoor = true;
        lastDoor = item.id;
        lastSide = side;
    }
    return points;
}

// Each level piece smoothed on its own grid, with the search's own passages for its leaves.
std::vector<RouteWaypoint> RouteSearch::smoothed(const std::vector<RouteWaypoint>& points) {
    std::vector<RouteWaypoint> path;
    std::size_t begin = 0;
    while (begin < points.size()) {
        std::size_t end = begin + 1;
        while (end < points.size() && points[end].kind != WaypointKind::PortalArrival)
            ++end;
        std::vector<RouteWaypoint> piece(points.begin() + static_cast<std::ptrdiff_t>(begin),
                                         points.begin() + static_cast<std::ptrdiff_t>(end));
        const int level = piece.front().level;
        const int firstPortal = piece.front().portal;
        const int lastPortal = piece.back().portal;
        if (const RouteGrid* grid = gridOf(level)) {
            const int base = levelBase[static_cast<std::size_t>(level)];
            const RouteLines lines{*grid, [this, base](int leaf) {
                                       const CellPassage found = passage(base + leaf);
                                       return LeafPassage{found.enterable(), found.cost};
                                   }};
            smoothPath(piece, lines, RouteHeading{});
        }
        for (RouteWaypoint& w : piece) {
            w.level = level;
            w.portal = w.kind == WaypointKind::PortalArrival     ? firstPortal
                       : w.kind == WaypointKind::PortalDeparture ? lastPortal
                                                                 : -1;
            path.push_back(w);
        }
        begin = end;
    }
    return path;
}

std::optional<RoutePlan> RouteSearch::run(std::span<const RouteStart> starts, std::span<const RouteGoal> goals) {
    std::vector<int> startNodes;
    bool allBlocked = true;
    addStarts(starts, startNodes, allBlocked);
    if (startNodes.empty()) return std::nullopt;
    addGoals(goals);
    addPortals();
    if (allBlocked) {
        const CellPassage first = passage(nodes[static_cast<std::size_t>(startNodes.front())].attached);
        escapeLevel = first.escaping ? 0 : first.code;
        escapeMode = true;
    }
    for (int start : startNodes)
        relax(start, -1);
    const int best = search(goals.size());
    if (best < 0) return std::nullopt;

    std::vector<int> path;
    for (int node = best; node >= 0; node = nodes[static_cast<std::size_t>(node)].parent)
        path.push_back(node);
    std::reverse(path.begin(), path.end());
    foundChain = path;
    shorten(path);
    shortenedChain = path;

    RoutePlan plan;
    plan.goal = nodes[static_cast<std::size_t>(best)].goalIndex;
    plan.points = waypointsOf(path);
    plan.path = smoothed(plan.points);
    return plan;
}

std::optional<RoutePlan> planRoute(std::span<const RouteLevel> levels, std::span<const RoutePortal> portals,
                                   std::span<const RouteStart> starts, std::span<const RouteGoal> goals, float targetX,
                                   float targetY, std::span<const RouteDoorState> doorStates, RouteRandom& jitter,
                                   RouteRandom& noise, const RouteCostFunction& costFor) {
    if (!finite(targetX, targetY)) return std::nullopt;
    if (starts.empty() || starts.size() > kMostStarts || goals.empty() || goals.size() > kMostGoals) {
        return std::nullopt;
    }
    if (levels.size() > kMostLevels || portals.size() > kMostPortals) return std::nullopt;
    for (const RouteLevel& level : levels) {
        if (level.grid && (!level.links || level.links->neighbours.size() != level.grid->cells.size())) {
            return std::nullopt;
        }
    }
    std::vector<RoutePortal> checked(portals.begin(), portals.end());
    for (RoutePortal& portal : checked) {
        for (int end = 0; end < 2; ++end) {
            const int level = portal.level[static_cast<std::size_t>(end)];
            const bool routed =
                level >= 0 && level < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(level)].grid;
            if (!routed || !finite(portal.x[static_cast<std::size_t>(end)], portal.y[static_cast<std::size_t>(end)])) {
                portal.disabled = true;
            }
        }
    }
    RouteSearch search(levels, checked, targetX, targetY, doorStates, jitter, noise, costFor);
    return search.run(starts, goals);
}

std::optional<RoutePlan> planRoute(const RouteGrid& grid, const RouteLinks& links, std::span<const RouteStart> starts,
                                   std::span<const RouteGoal> goals, float targetX, float targetY,
                                   std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
                                   const RouteCostFunction& costFor) {
    const RouteLevel level{&grid, &links};
    std::vector<RouteStart> levelStarts(starts.begin(), starts.end());
    for (RouteStart& start : levelStarts)
        start.level = 0;
    std::vector<RouteGoal> levelGoals(goals.begin(), goals.end());
    for (RouteGoal& goal : levelGoals)
        goal.level = 0;
    return planRoute(std::span<const RouteLevel>(&level, 1), {}, levelStarts, levelGoals, targetX, targetY, doorStates,
                     jitter, noise, costFor);
}

} // namespace wrn::sim
