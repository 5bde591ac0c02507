/*
 * Prices and records the single moves a route search is made of, from one node to a neighbour.
 * `relax` asks `step` where a move enters the node, `step` has `legCost` price it from the cells'
 * rates and any door crossed, and a better route is written into the node and put on the open list
 * by `enqueue`. `tryChain` uses the same `step` to compare a replacement stretch with the one in a
 * path. The calls share the target point, the doors' used sides and the escape level, which asking
 * for a passage can lower, so their order matters.
 */
#include "sim/routing/route_search.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kInside = 0.01f;    // entry points lie this far inside a cell and its shared edge
constexpr double kJitter = 0.01;    // of a first reach's leg cost
constexpr double kWobbleFrom = 3.0; // tiles from the target: nearer, the heuristic is exact
constexpr double kFullWobbleFrom = 6.0;
// One over the width of the ramp from 3 to 6, so that the wobble reaches its full size just where
// the ramp ends.
constexpr double kWobbleShare = 0.33333334;
constexpr double kLeastSaving = -0.0000099999997; // a float 0.00001

// The side of a door segment a point lies on: 1 ahead of its middle along it, 0 otherwise.
int doorSide(const RouteDoor& door, float x, float y) {
    const float mx = (door.x0 + door.x1) * 0.5f;
    const float my = (door.y0 + door.y1) * 0.5f;
    // The sign of the dot product with the segment's own direction. For a door from (0, 0) to (2,
    // 0), the point (1.5, 3) gives 1 and (0.5, 3) gives 0; a point level with the middle counts as
    // 0.
    return (door.x1 - door.x0) * (x - mx) + (door.y1 - door.y0) * (y - my) > 0.0f ? 1 : 0;
}

double lengthOf(float x0, float y0, float x1, float y1) {
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    // Measured in double but rounded to float, so lengths carry float precision into the costs.
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// The limit is far below `kImpossible`, so a sum that includes an impossible part is still caught.
bool unpayable(double cost) { return cost > RouteSearch::kHalfLargestFloat; }

// The escape cost of a blocking level the search is walking out through.
double escapeCost(std::int32_t code) {
    if (code <= 5) return 1.0;
    if (code <= 7) return 2.0;
    if (code <= 11) return 3.0;
    return 4.0;
}

// The share of a leg that lies beyond the parent's square.
double beyondShare(float x0, float y0, float x1, float y1, const RouteRect& parent) {
    // Only one axis is used, x before y, and an end inside the parent's square leaves 0. With the
    // parent ending at x 4, a leg from x 3 to x 5 gives (5 - 4) / (5 - 3) = 0.5.
    double share = 0.0;
    if (x1 != x0 && x1 > parent.x1) {
        share = (static_cast<double>(x1) - parent.x1) / (static_cast<double>(x1) - x0);
    } else if (x1 != x0 && x1 < parent.x0) {
        share = (static_cast<double>(x1) - parent.x0) / (static_cast<double>(x1) - x0);
    } else if (y1 != y0 && y1 > parent.y1) {
        share = (static_cast<double>(y1) - parent.y1) / (static_cast<double>(y1) - y0);
    } else if (y1 < parent.y0 && y1 != y0) {
        share = (static_cast<double>(y1) - parent.y0) / (static_cast<double>(y1) - y0);
    }
    // A leg that starts outside the parent's square can give a share above 1 or below 0.
    return std::clamp(share, 0.0, 1.0);
}

// Where a leg from a parent cell enters the cell across one axis of their shared edge: just inside the cell, aimed
// at the target, and held inside the shared stretch.
struct EdgeEntry {
    float across;
    float along;
};

EdgeEntry enterAcross(float lo, float hi, float parentCentre, float from, float fromAlong, float target,
                      float targetAlong, float spanLow, float spanHigh) {
    // A cell that starts at or before the parent's centre is entered by its high edge, otherwise
    // by its low one: a cell from 4 to 8 beside a parent centred on 2 is entered at 4.01.
    const float across = lo <= parentCentre ? hi - kInside : lo + kInside;
    float along = targetAlong;
    const bool between = (across >= std::min(parentCentre, target) && across <= std::max(parentCentre, target));
    // The straight line to the target is followed only where it meets the entry line on its way;
    // otherwise the target's own coordinate is taken. From (2, 2) to (10, 6), entering at 4.01
    // gives 2.01 * 4 / 8 + 2 = 3.005. The second test keeps the divisor away from zero.
    if (between && std::fabs(target - from) > 0.0001f) {
        along = (across - from) * (targetAlong - fromAlong) / (target - from) + fromAlong;
    }
    const float low = spanLow + kInside;
    const float high = spanHigh - kInside;
    if (along <= low) {
        along = low;
    } else if (along >= high) {
        along = high;
    }
    return {across, along};
}

} // namespace

// Works out a cell's code and cost once, then applies the escape level afresh on each call, so the
// cached pair never holds an escape cost.
RouteSearch::CellPassage RouteSearch::passage(int cell) {
    Node& at = node(cell);
    CachedPassage& cached = at.cachedPassage;
    if (!at.passageCached) {
        const RouteGrid& grid = *gridOf(at.level);
        const RouteGrid::Cell& here = leafOf(cell);
        const RouteGrid::Passage found = grid.passage(here, &costCallback);
        cached.code = found.block;
        cached.cost = found.cost;
        // A kept answer means the leaf holds no door's item.
        if (found.block <= 1 && !here.items.empty() && !RouteGrid::keptPassage(here)) {
            const RouteRect bounds = here.bounds();
            const float cx = (bounds.x0 + bounds.x1) * 0.5f;
            const float cy = (bounds.y0 + bounds.y1) * 0.5f;
            for (int index : here.items) {
                const RouteItem& item = grid.items[static_cast<std::size_t>(index)];
                if (item.kind != RouteItemKind::DoorSide || !item.doorSpan) continue;
                const RouteDoorState* door = findDoor(item.id);
                // A door's item counts only when a kept leg has ended on the side of the door
                // where this cell's centre lies. It can raise the code and cost but not lower
                // them.
                if (!door || !door->sideUsed[static_cast<std::size_t>(doorSide(*item.doorSpan, cx, cy))]) {
                    continue;
                }
                cached.code = std::max(cached.code, item.block);
                cached.cost = std::max(cached.cost, item.cost);
            }
        }
        at.passageCached = true;
    }
    CellPassage answer{cached.code, false, cached.cost};
    // The escape level only goes down. At level 7, a cell of code 5 is escaping at cost 1 and sets
    // the level to 5, after which a cell of code 7 is no longer enterable. A code below 2 ends the
    // escape.
    if (escapeLevel >= 2 && cached.code <= escapeLevel) {
        escapeLevel = cached.code;
        answer.escaping = cached.code >= 2;
        if (answer.escaping) answer.cost = escapeCost(cached.code);
    }
    return answer;
}

void RouteSearch::attach(int point, int cell) {
    node(point).attached = cell;
    linkPoint(cell, point);
}

// Finds where a leg from (x, y) ends in the node, and its cost. It changes neither node's route,
// so a caller may try a move and drop it.
RouteSearch::Step RouteSearch::step(int node, int parent, float x, float y) {
    Step answer;
    const Node& here = this->node(node);
    if (here.kind != NodeKind::Cell) {
        answer.x = here.x;
        answer.y = here.y;
        answer.cost = legCost(node, parent, x, y, here.x, here.y, &answer);
        return answer;
    }
    if (parent < 0) {
        answer.x = here.x;
        answer.y = here.y;
        return answer;
    }
    const RouteRect square = leafOf(node).bounds();
    const Node& from = this->node(parent);
    if (here.fixed) {
        answer.x = here.x;
        answer.y = here.y;
    } else if (from.kind != NodeKind::Cell) {
        // The nearest point of the square: a start already inside its cell keeps its place and the
        // leg has no length.
        answer.x = std::clamp(x, square.x0, square.x1);
        answer.y = std::clamp(y, square.y0, square.y1);
    } else {
        const RouteRect parentSquare = leafOf(parent).bounds();
        const float pcx = (parentSquare.x0 + parentSquare.x1) * 0.5f;
        const float pcy = (parentSquare.y0 + parentSquare.y1) * 0.5f;
        const float gapX = std::max(square.x0 - parentSquare.x1, parentSquare.x0 - square.x1);
        const float gapY = std::max(square.y0 - parentSquare.y1, parentSquare.y0 - square.y1);
        // The larger gap tells which axis separates the squares. For a parent of 0 to 4 on both
        // axes and a cell of x 4 to 6, y 1 to 3, the gaps are 0 and -3, so the cell is entered
        // across x, between y 1 and 3.
        if (gapX > gapY) {
            const EdgeEntry entry =
                enterAcross(square.x0, square.x1, pcx, x, y, targetX, targetY, std::max(square.y0, parentSquare.y0),
                            std::min(square.y1, parentSquare.y1));
            answer.x = entry.across;
            answer.y = entry.along;
        } else {
            const EdgeEntry entry =
                enterAcross(square.y0, square.y1, pcy, y, x, targetY, targetX, std::max(square.x0, parentSquare.x0),
                            std::min(square.x1, parentSquare.x1));
            answer.x = entry.along;
            answer.y = entry.across;
        }
    }
    answer.cost = legCost(node, parent, x, y, answer.x, answer.y, &answer);
    return answer;
}

// The cost of a straight leg, or `kImpossible`. A leg between portal ends costs the portal's own
// cost whatever its length; other legs pay length by rate, plus the cost of a door crossed.
double RouteSearch::legCost(int node, int parent, float x0, float y0, float x1, float y1, Step* step) {
    if (parent < 0) return 0.0;
    const Node& here = this->node(node);
    const Node& from = this->node(parent);
    const double length = lengthOf(x0, y0, x1, y1);
    double door = 0.0;
    if (here.kind == NodeKind::PortalEnd && from.kind == NodeKind::PortalEnd) {
        const RoutePortal& portal = portals[static_cast<std::size_t>(here.portal)];
        if (portal.disabled || !std::isfinite(portal.cost) || portal.cost < 0.0f) return kImpossible;
        return portal.cost;
    }
    if (here.kind == NodeKind::PortalEnd) {
        // A leg to a portal end is charged to the cell it leaves, as the portal end has no rate of
        // its own.
        const double rate = from.kind == NodeKind::Cell ? passage(parent).cost : 1.0;
        if (from.kind == NodeKind::Cell) crossing(parent, x0, y0, x1, y1, door, step);
        if (unpayable(rate) || unpayable(door)) return kImpossible;
        return door + rate * length;
    }
    if (here.kind == NodeKind::Start) return length;
    int cell = node;
    if (here.kind == NodeKind::Goal) {
        if (here.attached < 0) return 0.0;
        cell = here.attached;
    }
    if (here.kind == NodeKind::Cell && from.kind == NodeKind::Cell) {
        // The parent is asked first: asking changes the escape level.
        const double before = passage(parent).cost;
        const double rate = passage(cell).cost;
        const double share = beyondShare(x0, y0, x1, y1, leafOf(parent).bounds());
        // At most one door is charged: the parent's doorway is tried only when the leg does not
        // cross the entered cell's.
        if (!crossing(cell, x0, y0, x1, y1, door, step)) crossing(parent, x0, y0, x1, y1, door, step);
        // Each part of the leg pays its own cell's rate. With half of a length of 2 beyond the
        // parent, rate 3 here and 1 before, it costs (1.5 + 0.5) * 2 = 4.
        const double weighted = (rate * share + before * (1.0 - share)) * length;
        if (unpayable(rate) || unpayable(before) || unpayable(weighted) || unpayable(door)) return kImpossible;
        return weighted + door;
    }
    const double rate = passage(cell).cost;
    crossing(cell, x0, y0, x1, y1, door, step);
    const double weighted = rate * length;
    if (unpayable(rate) || unpayable(weighted) || unpayable(door)) return kImpossible;
    return weighted + door;
}

// Tells whether the leg changes sides of the cell's first doorway. `cost` and `step` are left
// alone when it does not; a door blocked from the starting side still returns true, with an
// impossible cost.
bool RouteSearch::crossing(int cell, float x0, float y0, float x1, float y1, double& cost, Step* step) {
    Node& here = node(cell);
    const int doorway = doorwayOf(cell);
    if (doorway < 0) return false;
    const RouteItem& item = gridOf(here.level)->items[static_cast<std::size_t>(doorway)];
    if (!item.doorSpan) return false;
    const int from = doorSide(*item.doorSpan, x0, y0);
    const int to = doorSide(*item.doorSpan, x1, y1);
    if (from == to) return false;
    const RouteDoorState& state = door(item.id);
    cost = state.blockedFrom[static_cast<std::size_t>(from)] ? kImpossible : static_cast<double>(state.cost);
    if (step) {
        step->door = item.id;
        step->side = to;
    }
    return true;
}

void RouteSearch::relax(int node, int parent) {
    Node& here = this->node(node);
    if (here.state == NodeState::Closed) return;
    const Node* from = parent < 0 ? nullptr : &this->node(parent);
    Step taken = from ? step(node, parent, from->x, from->y) : step(node, -1, 0.0f, 0.0f);
    if (taken.cost >= kHalfLargestFloat) return;
    // Drawn after the impossible legs are dropped and only on a first reach from a parent. The
    // number and order of draws decide the plan a seed gives.
    if (here.state == NodeState::Unvisited && from) taken.cost += jitterRandom.next() * kJitter;
    const double g = (from ? from->g : 0.0) + taken.cost;
    const float x = here.fixed ? here.x : taken.x;
    const float y = here.fixed ? here.y : taken.y;
    double h = lengthOf(x, y, targetX, targetY);
    if (!escapeMode && h >= kWobbleFrom) {
        const double t = std::min(0.1 * g, 3.0);
        const double r = wobbleRandom.next();
        // With g 20, t is 2: at h 4.5 the wobble is 1.5 * 2 * r / 3 = r, and from h 6 on it is 2r.
        // t stops growing at g 30.
        h += h < kFullWobbleFrom ? (h - kWobbleFrom) * t * r * kWobbleShare : t * r;
    }
    const double rate = here.kind == NodeKind::Cell ? passage(node).cost : 1.0;
    const double f = g + h * rate;
    // The comparison is of f, wobble included, and a tie keeps the route already there.
    if (here.state == NodeState::Open && !(f < here.f)) return;
    // Marked only now that the leg is kept, since a rejected leg must not change what `passage`
    // finds for the door's cells.
    if (taken.side >= 0) door(taken.door).sideUsed[static_cast<std::size_t>(taken.side)] = true;
    const bool improved = here.state == NodeState::Open;
    here.parent = parent;
    here.x = x;
    here.y = y;
    here.g = g;
    here.f = f;
    enqueue(node, improved);
}

void RouteSearch::enqueue(int node, bool improved) {
    Node& here = this->node(node);
    // Among equal f the least seq comes first: new nodes get -1, -2, -3, so the latest leads, and
    // improved ones get 1, 2, 3 and follow in order. An improved node's seq matches only its
    // newest entry.
    here.seq = improved ? ++improvedCounter : --newCounter;
    here.state = NodeState::Open;
    open.emplace(here.f, here.seq, node);
}

// Whether the search may go from a to b. The order matters: a one-way portal links its first end
// to its second but not back.
bool RouteSearch::linked(int a, int b) {
    const Node& from = node(a);
    if (from.kind == NodeKind::Start || from.kind == NodeKind::Goal) return from.attached >= 0 && b == from.attached;
    if (from.kind == NodeKind::PortalEnd) {
        const std::span<const int> cells = portalCellsOf(a);
        if (std::find(cells.begin(), cells.end(), b) != cells.end()) return true;
        const RoutePortal& portal = portals[static_cast<std::size_t>(from.portal)];
        return b == from.partner && !portal.disabled && (from.side == 0 || portal.twoWay);
    }
    const int level = from.level;
    const int base = levelBase[static_cast<std::size_t>(level)];
    // Neighbour lists hold indices local to their level, hence the base taken off both cells.
    const auto& beside = levels[static_cast<std::size_t>(level)].links->of(a - base);
    if (b >= base && std::find(beside.begin(), beside.end(), b - base) != beside.end()) return true;
    for (int link = from.firstLink; link >= 0; link = space.links[static_cast<std::size_t>(link)].next) {
        if (space.links[static_cast<std::size_t>(link)].node == b) return true;
    }
    return false;
}

// Tries `chain` in place of the nodes after path[i] up to `end`, or of the whole tail when `end`
// is negative or not found. Path and nodes' routes change only when it is cheaper. `chain` must
// not view `space.chain`, which is refilled from it.
bool RouteSearch::tryChain(std::vector<int>& path, int i, std::span<const int> chain, int end) {
    const auto startAt = path.begin() + i + 1;
    const auto endAt = end >= 0 ? std::find(startAt, path.end(), end) : path.end();
    const bool toEnd = endAt != path.end();
    const std::size_t last = toEnd ? static_cast<std::size_t>(endAt - path.begin()) : path.size() - 1;
    std::vector<int>& replacement = space.chain;
    replacement.assign(chain.begin(), chain.end());
    if (toEnd) replacement.push_back(end);
    if (replacement.empty()) return false;

    const float savedX = targetX;
    const float savedY = targetY;
    const Node& lastNode = node(path[last]);
    // `step` aims entry points at the target, so it is moved to the stretch's last node while both
    // stretches are priced, and put back on every way out.
    targetX = lastNode.x;
    targetY = lastNode.y;
    const auto restore = [&] {
        targetX = savedX;
        targetY = savedY;
    };
    // The new stretch, stepped into node by node from path[i].
    std::vector<Step>& steps = space.chainSteps;
    steps.clear();
    double newCost = 0.0;
    int previous = path[static_cast<std::size_t>(i)];
    float x = node(previous).x;
    float y = node(previous).y;
    for (int next : replacement) {
        const Step taken = step(next, previous, x, y);
        if (taken.cost >= kHalfLargestFloat) {
            restore();
            return false;
        }
        const Node& here = node(next);
        x = here.fixed ? here.x : taken.x;
        y = here.fixed ? here.y : taken.y;
        newCost += taken.cost;
        steps.push_back(taken);
        previous = next;
    }
    double oldCost = 0.0;
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k <= last; ++k) {
        const Node& before = node(path[k - 1]);
        // The old stretch is priced again rather than read from g, which includes jitter the new
        // stretch does not pay.
        oldCost += step(path[k], path[k - 1], before.x, before.y).cost;
    }
    restore();
    // Negative when the new stretch is cheaper: 4.2 against 5.0 gives -0.8, which is then added to
    // the g of each node after the stretch.
    const double saving = newCost - oldCost;
    if (!(saving < kLeastSaving)) return false;
    previous = path[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < replacement.size(); ++k) {
        Node& here = node(replacement[k]);
        here.parent = previous;
        if (!here.fixed) {
            here.x = steps[k].x;
            here.y = steps[k].y;
        }
        here.g = node(previous).g + steps[k].cost;
        previous = replacement[k];
    }
    for (std::size_t k = last + 1; k < path.size(); ++k)
        node(path[k]).g += saving;
    // `end` is erased with the old stretch and comes back as the replacement's last node. Path 5 7
    // 9 4 with i 0, chain 8 and end 9 becomes 5 8 9 4.
    path.erase(startAt, path.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    path.insert(path.begin() + i + 1, replacement.begin(), replacement.end());
    return true;
}

} // namespace wrn::sim
