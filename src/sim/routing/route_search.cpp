/*
 * Finds a route from some starts to some goals over the leaves of several levels' grids joined by
 * portals, then shortens and smooths it. `planRoute` checks the input and builds a RouteSearch on
 * a workspace; `run` adds starts, goals and portal ends as nodes behind the cells, relaxes the
 * starts, searches, and turns the found chain into waypoints. Cells are numbered level after level
 * from 0. The workspace's buffers carry over between searches: the constructor empties the lists,
 * while a generation stamp tells which cell nodes belong to the present search.
 */
#include "sim/routing/route_search.h"

#include "sim/routing/path_smoothing.h"
#include "sim/routing/route_lines.h"
#include "sim/routing/thread_buffers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>

namespace wrn::sim {
namespace {

// Inputs beyond these four limits make `planRoute` answer false before a search is built.
constexpr std::size_t kMostStarts = 64;
constexpr std::size_t kMostGoals = 256;
constexpr std::size_t kMostLevels = 64;
constexpr std::size_t kMostPortals = 4096;
constexpr float kGoalEdgeReach = 0.02f; // a blocked goal this near its leaf's edge may move just past it
// How far beyond the edge such a goal is put, so that the look-up lands in the next leaf.
constexpr float kPastEdge = 0.001f;
constexpr float kPortalSpread = 1.0f / 16.0f; // a portal end reaches the leaves this far away diagonally
// Limits on `shorten`: the rounds over the path, and the positions looked at within one round.
constexpr int kShortenRounds = 9;
constexpr int kShortenSteps = 4000;

bool finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// `setUp` resets a cell's fields up to here and leaves the later ones stale, so a field that cells
// read must not move behind `attached`.
static_assert(offsetof(RouteSearch::Node, attached) == 64, "a cell node's fields fill its first cache line");

} // namespace

RouteSearch::RouteSearch(std::span<const RouteLevel> levelList, std::span<const RoutePortal> portalList, float aimX,
                         float aimY, std::span<const RouteDoorState> doors, RouteRandom& jitter, RouteRandom& noise,
                         const RouteCostFunction& costFor)
    : RouteSearch(std::make_unique<Workspace>(), nullptr, levelList, portalList, aimX, aimY, doors, jitter, noise,
                  costFor) {}

// The workspace is borrowed: it must outlive the search and can serve only one search at a time,
// since this constructor empties its lists.
RouteSearch::RouteSearch(Workspace& workspace, std::span<const RouteLevel> levelList,
                         std::span<const RoutePortal> portalList, float aimX, float aimY,
                         std::span<const RouteDoorState> doors, RouteRandom& jitter, RouteRandom& noise,
                         const RouteCostFunction& costFor)
    : RouteSearch(nullptr, &workspace, levelList, portalList, aimX, aimY, doors, jitter, noise, costFor) {}

// Exactly one of `owned` and `workspace` is set. Members are initialised in the order of their
// declaration, so `owned_` has to be declared before `space`, which may refer to what it holds.
RouteSearch::RouteSearch(std::unique_ptr<Workspace> owned, Workspace* workspace, std::span<const RouteLevel> levelList,
                         std::span<const RoutePortal> portalList, float aimX, float aimY,
                         std::span<const RouteDoorState> doors, RouteRandom& jitter, RouteRandom& noise,
                         const RouteCostFunction& costFor)
    : owned_(std::move(owned)), space(workspace ? *workspace : *owned_), levels(space.levels),
      levelBase(space.levelBase), portals(space.portals), targetX(aimX), targetY(aimY), jitterRandom(jitter),
      wobbleRandom(noise), open(space.open), costCallback(costFor), foundChain(space.foundChain),
      shortenedChain(space.shortenedChain) {
    levels.assign(levelList.begin(), levelList.end());
    portals.assign(portalList.begin(), portalList.end());
    // A level's base is the number of cells before it, and a level without a grid adds none. Grids
    // of 10 cells, none and 5 cells give bases 0, 10 and 10, and a cell count of 15.
    levelBase.clear();
    for (const RouteLevel& level : levels) {
        levelBase.push_back(cellCount);
        if (level.grid) cellCount += static_cast<int>(level.grid->cells.size());
    }
    nodeTotal = cellCount;
    // A new generation makes the stamps of earlier searches out of date without touching the
    // nodes. When the counter wraps to 0 the old stamps could match again, so they are all cleared
    // and counting restarts at 1; 0 thus stays free to mean not set up.
    if (++space.generation == 0) {
        for (Node& node : space.nodes)
            node.stamp = 0;
        space.generation = 1;
    }
    const std::size_t cells = static_cast<std::size_t>(cellCount);
    // The table only grows, so a small search after a large one keeps the room already made.
    if (space.nodes.size() < cells) space.nodes.resize(cells);
    space.links.clear();
    space.portalCells.clear();
    space.portalRanges.clear();
    space.open.heap.clear();
    space.doors.clear();
    foundChain.clear();
    shortenedChain.clear();
    // When two states share an id the later one replaces the earlier. The reference from `door` is
    // used at once, because the next insertion may move the list.
    for (const RouteDoorState& state : doors) {
        RouteDoorState& found = door(state.id);
        found = state;
        // A cost that is negative or not finite can't be added to a route, so such a door is
        // closed from both sides.
        if (!std::isfinite(found.cost) || found.cost < 0.0f) found.blockedFrom = {true, true};
    }
}

namespace {

// std::greater on the entries, as their three-way comparison answers it element by element (an unordered element
// answers false), without going through the ordering categories on each of the heap's comparisons.
struct Later {
    // As the standard heap keeps its greatest element on top, this reversed order brings up the
    // lowest f, then the lowest seq, then the lowest node. Of (5, 2, 7) and (5, 3, 1) the first is
    // popped first, as 2 < 3.
    bool operator()(const RouteSearch::Entry& a, const RouteSearch::Entry& b) const {
        if (!(std::get<0>(a) == std::get<0>(b))) return std::get<0>(a) > std::get<0>(b);
        if (!(std::get<1>(a) == std::get<1>(b))) return std::get<1>(a) > std::get<1>(b);
        return std::get<2>(a) > std::get<2>(b);
    }
};

} // namespace

// The list must not be empty. `pop_heap` only moves the top entry to the back, where it is then
// removed.
void RouteSearch::OpenList::pop() {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    heap.pop_back();
}

// `push_heap` expects the new entry last and the rest already a heap under the same comparison, so
// both methods have to use `Later`.
void RouteSearch::OpenList::emplace(double f, double seq, int node) {
    heap.emplace_back(f, seq, node);
    std::push_heap(heap.begin(), heap.end(), Later{});
}

// Takes a cell's index, not a point's. The level comes from `levelOf` since the node's own field
// may still hold an earlier search's value.
void RouteSearch::setUp(int index) {
    const std::size_t at = static_cast<std::size_t>(index);
    const int level = levelOf(index);
    const int local = index - levelBase[static_cast<std::size_t>(level)];
    const RouteGrid::Cell& leaf = levels[static_cast<std::size_t>(level)].grid->cells[static_cast<std::size_t>(local)];
    const RouteRect bounds = leaf.bounds();
    // Only the first line is reset: a cell never reads the point fields of the second.
    Node& found = space.nodes[at];
    found.g = 0.0;
    found.f = 0.0;
    found.seq = 0.0;
    // The entry point begins at the middle of the leaf.
    found.x = (bounds.x0 + bounds.x1) * 0.5f;
    found.y = (bounds.y0 + bounds.y1) * 0.5f;
    // From here on the node counts as set up for this search.
    found.stamp = space.generation;
    found.parent = -1;
    found.level = level;
    found.firstLink = -1;
    found.doorway = kDoorwayUnknown;
    found.cachedPassage = {};
    found.kind = NodeKind::Cell;
    found.state = NodeState::Unvisited;
    found.fixed = false;
    found.passageCached = false;
}

// Reads the level kept in the node, so the cell must have been set up in this search; `cellOf`
// looks the level up instead and has no such need.
const RouteGrid::Cell& RouteSearch::leafOf(int cell) const {
    const int level = space.nodes[static_cast<std::size_t>(cell)].level;
    const int local = cell - levelBase[static_cast<std::size_t>(level)];
    return levels[static_cast<std::size_t>(level)].grid->cells[static_cast<std::size_t>(local)];
}

// Gives the first doorway among the leaf's items, as an index into the grid's items, or -1. The
// answer is kept in the node, so the items are gone through once per search; `kDoorwayUnknown` has
// to differ from -1, which is itself a kept answer.
int RouteSearch::doorwayOf(int index) {
    Node& cell = node(index);
    if (cell.doorway != kDoorwayUnknown) return cell.doorway;
    const RouteGrid::Cell& leaf = leafOf(index);
    if (RouteGrid::keptPassage(leaf)) {
        cell.doorway = -1;
    } else {
        const RouteGrid& grid = *gridOf(cell.level);
        const auto found = std::find_if(leaf.items.begin(), leaf.items.end(), [&](int item) {
            return grid.items[static_cast<std::size_t>(item)].kind == RouteItemKind::Doorway;
        });
        cell.doorway = found == leaf.items.end() ? -1 : *found;
    }
    return cell.doorway;
}

// Growing the table can move it, so no reference to a node may be held across this call. Indices
// stay valid, which is why parents, partners and links are kept as indices.
int RouteSearch::addNode(const Node& added) {
    const std::size_t at = static_cast<std::size_t>(nodeTotal);
    if (space.nodes.size() <= at) space.nodes.resize(at + 1);
    space.nodes[at] = added;
    space.nodes[at].stamp = 0; // should the slot be a cell's in a later search, it starts unset up there
    return nodeTotal++;
}

// The last level whose base is not above the cell. With bases 0, 10 and 10, cell 9 gives level 0
// and cell 10 gives level 2: a level without cells shares its base with the next one and is
// stepped over.
int RouteSearch::levelOf(int cell) const {
    const auto above = std::upper_bound(levelBase.begin(), levelBase.end(), cell);
    return static_cast<int>(above - levelBase.begin()) - 1;
}

// Null both for a level out of range and for one without a grid.
const RouteGrid* RouteSearch::gridOf(int level) const {
    if (level < 0 || level >= static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<std::size_t>(level)].grid;
}

// The index must be that of a cell, as neither the grid nor the local index is checked.
const RouteGrid::Cell& RouteSearch::cellOf(int cell) const {
    const int level = levelOf(cell);
    const int local = cell - levelBase[static_cast<std::size_t>(level)];
    return gridOf(level)->cells[static_cast<std::size_t>(local)];
}

// Gives -1 for a level without a grid, a point that isn't finite, or a place where the grid has no
// leaf.
int RouteSearch::cellAt(int level, float x, float y) const {
    const RouteGrid* grid = gridOf(level);
    if (!grid || !finite(x, y)) return -1;
    const int leaf = grid->leafAt(x, y);
    return leaf < 0 ? -1 : levelBase[static_cast<std::size_t>(level)] + leaf;
}

std::span<const int> RouteSearch::portalCellsOf(int end) const {
    const Node& here = space.nodes[static_cast<std::size_t>(end)];
    // `addPortals` writes one range for each end in the order of portals and sides, so portal 3's
    // side 1 is found at 3 * 2 + 1 = 7. An end that reaches no leaf needs its empty range too, or
    // the later ones would shift.
    const auto [first, count] = space.portalRanges[static_cast<std::size_t>(here.portal * 2 + here.side)];
    return std::span<const int>(space.portalCells)
        .subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

// Finds the state of a door or inserts a default one at its sorted place, which the binary search
// here and in `findDoor` relies on. An insertion may move the others, so the reference holds only
// until the next one.
RouteDoorState& RouteSearch::door(std::uint32_t id) {
    const auto at = std::lower_bound(space.doors.begin(), space.doors.end(), id,
                                     [](const RouteDoorState& state, std::uint32_t key) { return state.id < key; });
    if (at != space.doors.end() && at->id == id) return *at;
    RouteDoorState made;
    made.id = id;
    return *space.doors.insert(at, made);
}

// Unlike `door` it adds nothing: an unknown id gives null.
const RouteDoorState* RouteSearch::findDoor(std::uint32_t id) const {
    const auto at = std::lower_bound(space.doors.begin(), space.doors.end(), id,
                                     [](const RouteDoorState& state, std::uint32_t key) { return state.id < key; });
    return at != space.doors.end() && at->id == id ? &*at : nullptr;
}

void RouteSearch::linkPoint(int cell, int point) {
    Node& here = node(cell);
    const int added = static_cast<int>(space.links.size());
    // Appended before any pointer into `links` is taken, since growth may move the list. The new
    // entry ends the chain with -1, and going to the end keeps points in the order they were
    // linked.
    space.links.push_back({point, -1});
    // A cell holds a few points at most, so the end of its list is walked to.
    int* end = &here.firstLink;
    while (*end >= 0)
        end = &space.links[static_cast<std::size_t>(*end)].next;
    *end = added;
}

bool RouteSearch::blockedAt(int cell) { return !passage(cell).enterable(); }

void RouteSearch::addStarts(std::span<const RouteStart> starts, std::vector<int>& startNodes, bool& allBlocked) {
    allBlocked = true;
    for (const RouteStart& start : starts) {
        const int cell = cellAt(start.level, start.x, start.y);
        if (cell < 0) continue;
        // A start that lies in no leaf has no say here. Once one start is found open the answer is
        // settled, and the passages of the rest aren't asked for.
        allBlocked = allBlocked && blockedAt(cell);
        Node made;
        made.kind = NodeKind::Start;
        made.x = start.x;
        made.y = start.y;
        made.fixed = true;
        made.level = start.level;
        const int added = addNode(made);
        attach(added, cell);
        startNodes.push_back(added);
    }
}

// A goal in a blocked leaf close to its edge takes the first point just past the edge whose leaf is open: moved
// on both axes when it is near both, then on x alone; else it stays in its own leaf.
void RouteSearch::addGoals(std::span<const RouteGoal> goals) {
    for (std::size_t index = 0; index < goals.size(); ++index) {
        const RouteGoal& goal = goals[index];
        Node made;
        made.kind = NodeKind::Goal;
        made.x = goal.x;
        made.y = goal.y;
        made.level = goal.level;
        made.goalIndex = static_cast<int>(index);
        made.goalScore = goal.score;
        const int added = addNode(made);
        const int cell = cellAt(goal.level, goal.x, goal.y);
        // A goal in no leaf still has its node, but it is attached to no cell.
        if (cell < 0) continue;
        int chosen = cell;
        if (blockedAt(cell)) {
            const RouteRect square = cellOf(cell).bounds();
            // The low edge is tried first. In a leaf from 4 to 5, a goal at 4.01 is 0.01 from the
            // edge, less than 0.02, and moves to 3.999; one at 4.5 stays and gives false.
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
            // Two places are enough: near both edges gives the diagonal point and the one moved on
            // x, near a single edge gives one point.
            std::array<std::pair<float, float>, 2> tries;
            std::size_t tryCount = 0;
            if (nearX && nearY) tries[tryCount++] = {movedX, movedY};
            if (nearX) tries[tryCount++] = {movedX, goal.y};
            if (nearY && !nearX) tries[tryCount++] = {goal.x, movedY};
            for (std::size_t t = 0; t < tryCount; ++t) {
                const auto [x, y] = tries[t];
                const int other = cellAt(goal.level, x, y);
                if (other >= 0 && !blockedAt(other)) {
                    chosen = other;
                    // The node moves along with its leaf, so the route ends at the moved point and
                    // not inside the blocked leaf.
                    node(added).x = x;
                    node(added).y = y;
                    break;
                }
            }
        }
        attach(added, chosen);
    }
}

// Disabled portals get their ends too, so that the ranges stay in step with the portals' indices.
void RouteSearch::addPortals() {
    for (std::size_t index = 0; index < portals.size(); ++index) {
        const RoutePortal& portal = portals[index];
        const int first = nodeTotal;
        for (int side = 0; side < 2; ++side) {
            Node made;
            made.kind = NodeKind::PortalEnd;
            made.x = portal.x[static_cast<std::size_t>(side)];
            made.y = portal.y[static_cast<std::size_t>(side)];
            made.level = portal.level[static_cast<std::size_t>(side)];
            made.fixed = true;
            made.portal = static_cast<int>(index);
            made.side = side;
            // The two ends take neighbouring indices: with `first` 20, side 0 has partner 21 and
            // side 1 has partner 20.
            made.partner = first + 1 - side;
            addNode(made);
        }
        // Linking waits until both ends are in the table, because `addNode` may move the nodes
        // that `here` refers to.
        for (int end = first; end < first + 2; ++end) {
            const Node& here = node(end);
            const auto begin = static_cast<std::ptrdiff_t>(space.portalCells.size());
            const float d = kPortalSpread;
            // The end's own place and four diagonal ones, so that an end on a border between
            // leaves is linked to those around it. At x = 10 the looks fall at 9.9375, 10 and
            // 10.0625.
            const std::pair<float, float> points[] = {
                {0, 0}, {d, d}, {d, -d}, {-d, d}, {-d, -d},
            };
            for (const auto& [dx, dy] : points) {
                const int cell = cellAt(here.level, here.x + dx, here.y + dy);
                // Taken anew on each pass, as the `push_back` below may move the list. Searching
                // from `begin` lets one leaf serve several ends while each end lists it once.
                const auto cells = space.portalCells.begin() + begin;
                if (cell < 0 || std::find(cells, space.portalCells.end(), cell) != space.portalCells.end()) continue;
                space.portalCells.push_back(cell);
                linkPoint(cell, end);
            }
            const auto count = static_cast<std::ptrdiff_t>(space.portalCells.size()) - begin;
            space.portalRanges.emplace_back(static_cast<int>(begin), static_cast<int>(count));
        }
    }
}

// Asks for the neighbours' nodes, leaves and item lists all at once before they are offered, so that their cache
// misses overlap instead of following one another: a search is mostly waiting for memory.
void RouteSearch::prefetch(int level, const std::vector<int>& beside) const {
    const int base = levelBase[static_cast<std::size_t>(level)];
    const RouteGrid::Cell* leaves = levels[static_cast<std::size_t>(level)].grid->cells.data();
    for (int leaf : beside) {
        __builtin_prefetch(&space.nodes[static_cast<std::size_t>(base + leaf)]);
        __builtin_prefetch(&leaves[leaf]);
    }
    // Reading `items` needs the leaf itself, so this loop comes after the one that asks for all
    // the leaves; merged with it, each leaf would be waited for in turn.
    for (int leaf : beside)
        __builtin_prefetch(leaves[leaf].items.data());
}

// Pops the open list until every goal was reached or nothing is left; gives the best goal's node or -1.
int RouteSearch::search(std::size_t goalCount) {
    std::vector<char>& reached = space.reached;
    reached.assign(goalCount, 0);
    std::size_t reachedCount = 0;
    int best = -1;
    while (!open.empty()) {
        const auto [f, seq, node] = open.top();
        open.pop();
        Node& here = this->node(node);
        // An entry is out of date when its node is no longer open or has since been given another
        // seq. Such entries stay in the heap and are dropped here, which saves searching the heap
        // for them.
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
                reached[goal] = 1;
                ++reachedCount;
                const Node* chosen = best < 0 ? nullptr : &this->node(best);
                // The higher goal score wins whatever the distance, and g decides only between
                // equal scores. A goal with score 3 at g 40 beats one with score 2 at g 10, so the
                // search can't stop at the first goal it reaches.
                if (!chosen || here.goalScore > chosen->goalScore ||
                    (here.goalScore == chosen->goalScore && here.g < chosen->g)) {
                    best = node;
                }
                // With a goal that can't be reached this count stays short, and the loop runs
                // until the open list is empty.
                if (reachedCount == goalCount) return best;
            }
            if (here.attached >= 0) offer(here.attached);
            break;
        }
        case NodeKind::Start:
            if (here.attached >= 0) offer(here.attached);
            break;
        case NodeKind::PortalEnd: {
            for (int cell : portalCellsOf(node))
                offer(cell);
            const RoutePortal& portal = portals[static_cast<std::size_t>(here.portal)];
            // Side 0 leads to side 1 on any enabled portal, the way back needs `twoWay`, and a
            // disabled portal is crossed in neither direction.
            if (!portal.disabled && (here.side == 0 || portal.twoWay)) offer(here.partner);
            break;
        }
        case NodeKind::Cell: {
            const int level = here.level;
            const int base = levelBase[static_cast<std::size_t>(level)];
            // Links count leaves within their own grid, so the base is taken off for the look-up
            // and added again for each neighbour.
            const std::vector<int>& beside = levels[static_cast<std::size_t>(level)].links->of(node - base);
            prefetch(level, beside);
            for (int leaf : beside)
                offer(base + leaf);
            // Offering may set up other nodes, so the list is walked by index.
            for (int link = this->node(node).firstLink; link >= 0;
                 link = space.links[static_cast<std::size_t>(link)].next) {
                offer(space.links[static_cast<std::size_t>(link)].node);
            }
            break;
        }
        }
    }
    return best;
}

// Rounds walking back from the goal, offering shortcuts past one cell, or past two through a cell beside both
// ends; each is kept only when it saves.
void RouteSearch::shorten(std::vector<int>& path) {
    const auto isCell = [&](int index) { return node(index).kind == NodeKind::Cell; };
    for (int round = 0; round < kShortenRounds; ++round) {
        bool changed = false;
        int steps = 0;
        for (int i = static_cast<int>(path.size()) - 3; i >= 0 && steps < kShortenSteps; --i, ++steps) {
            // A shortcut kept earlier in the round has made the path shorter, so the index is held
            // against its present size.
            if (i + 2 >= static_cast<int>(path.size())) continue;
            const int from = path[static_cast<std::size_t>(i)];
            const int skipped = path[static_cast<std::size_t>(i) + 1];
            const int to = path[static_cast<std::size_t>(i) + 2];
            // Only a cell may be dropped: leaving out a portal end would lose the crossing it
            // stands for.
            if (isCell(skipped) && linked(from, to) && tryChain(path, i, {}, to)) {
                changed = true;
                continue;
            }
            // The cell taken from the neighbours of `from` is on its level, so `from` must be a
            // cell as well, and both nodes to be dropped must be cells. `after` may be of any
            // kind.
            if (i + 3 >= static_cast<int>(path.size()) || !isCell(from) || !isCell(to)) continue;
            const int after = path[static_cast<std::size_t>(i) + 3];
            if (!isCell(skipped)) continue;
            const int level = node(from).level;
            const int base = levelBase[static_cast<std::size_t>(level)];
            const std::vector<int>& beside = levels[static_cast<std::size_t>(level)].links->of(from - base);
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
        // Further rounds are worth their time only while shortcuts are still being found.
        if (!changed) break;
    }
}

// Gives one waypoint per node of the chain, except that stepping through a door gives two: the
// approach and the crossing.
void RouteSearch::waypointsOf(const std::vector<int>& path, std::vector<RouteWaypoint>& points) {
    points.clear();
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
        const Node& node = this->node(path[k]);
        const bool last = k + 1 == path.size();
        switch (node.kind) {
        case NodeKind::Start:
            make(node, node.x, node.y, WaypointKind::Start, 0);
            continue;
        case NodeKind::Goal:
            make(node, node.x, node.y, WaypointKind::Goal, 0);
            continue;
        case NodeKind::PortalEnd: {
            // An end followed by its partner is where the route leaves through the portal. Any
            // other end counts as an arrival, and `smoothed` begins a new piece there.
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
        // A leaf without a doorway leaves the remembered door as it is, so the two sides of a door
        // may be met with other cells between them.
        if (doorway == cell.items.end()) {
            make(node, node.x, node.y, WaypointKind::CellEntry, 0);
            continue;
        }
        const RouteItem& item = grid.items[static_cast<std::size_t>(*doorway)];
        // A doorway without a door span, in contrast, makes the route forget the last door.
        if (!item.doorSpan) {
            metDoor = false;
            make(node, node.x, node.y, WaypointKind::CellEntry, 0);
            continue;
        }
        const RouteDoor& span = *item.doorSpan;
        const float mx = (span.x0 + span.x1) * 0.5f;
        const float my = (span.y0 + span.y1) * 0.5f;
        // The sign of the dot product of the span's direction and the offset from its middle. For
        // a span from (4, 5) to (6, 5), a point at x = 5.5 gives 2 * 0.5 = 1 and side 1; x = 4.5
        // gives -1 and side 0. The middle itself falls on side 0.
        const int side = (span.x1 - span.x0) * (node.x - mx) + (span.y1 - span.y0) * (node.y - my) > 0.0f ? 1 : 0;
        // The door counts as crossed when the same door was last met from the other side. The
        // crossing is put halfway to the next node, so the chain's last node can't give one.
        if (metDoor && lastDoor == item.id && lastSide != side && !last) {
            const Node& next = this->node(path[k + 1]);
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
}

// Each level piece smoothed on its own grid, with the search's own passages for its leaves.
void RouteSearch::smoothed(const std::vector<RouteWaypoint>& points, std::vector<RouteWaypoint>& path) {
    // `path` is emptied before `points` is read, so the two must be different lists.
    path.clear();
    std::size_t begin = 0;
    while (begin < points.size()) {
        // Starting one past `begin` keeps an arrival from ending its own piece, and no piece is
        // ever empty. Start, cell, departure, arrival, cell, goal splits into two pieces of three.
        std::size_t end = begin + 1;
        while (end < points.size() && points[end].kind != WaypointKind::PortalArrival)
            ++end;
        std::vector<RouteWaypoint>& piece = space.piece;
        piece.assign(points.begin() + static_cast<std::ptrdiff_t>(begin),
                     points.begin() + static_cast<std::ptrdiff_t>(end));
        const int level = piece.front().level;
        // Noted before smoothing changes the piece. An arrival can only open a piece and a
        // departure only close it, so these two values are enough to restore the portals below.
        const int firstPortal = piece.front().portal;
        const int lastPortal = piece.back().portal;
        if (const RouteGrid* grid = gridOf(level)) {
            const int base = levelBase[static_cast<std::size_t>(level)];
            // The lines ask by leaf within the grid, while passages are kept by node, hence the
            // added base.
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
}

std::optional<RoutePlan> RouteSearch::run(std::span<const RouteStart> starts, std::span<const RouteGoal> goals) {
    RoutePlan plan;
    if (!run(starts, goals, plan)) return std::nullopt;
    return plan;
}

// A RouteSearch is meant for one run: the lists and cell states are reset by the constructor
// alone, so a second run would add its points to those of the first. When it answers false, `plan`
// is left as it was.
bool RouteSearch::run(std::span<const RouteStart> starts, std::span<const RouteGoal> goals, RoutePlan& plan) {
    std::vector<int>& startNodes = space.startNodes;
    startNodes.clear();
    bool allBlocked = true;
    addStarts(starts, startNodes, allBlocked);
    // None of the starts lies in a leaf, so there is nothing to search from.
    if (startNodes.empty()) return false;
    addGoals(goals);
    addPortals();
    // With every placed start in a blocked leaf the search runs in escape mode. Its level comes
    // from the first of them: 0 if that passage is already escaping, else the passage's code. This
    // is settled before the first `relax`, so the whole search runs under one mode.
    if (allBlocked) {
        const CellPassage first = passage(node(startNodes.front()).attached);
        escapeLevel = first.escaping ? 0 : first.code;
        escapeMode = true;
    }
    // A start has no parent, and that -1 is also what ends the walk back from the goal below.
    for (int start : startNodes)
        relax(start, -1);
    const int best = search(goals.size());
    if (best < 0) return false;

    std::vector<int>& path = space.path;
    path.clear();
    for (int at = best; at >= 0; at = node(at).parent)
        path.push_back(at);
    std::reverse(path.begin(), path.end());
    // Kept apart from `shortenedChain`, so the chain can be seen as it was before and after
    // shortening.
    foundChain = path;
    shorten(path);
    shortenedChain = path;

    plan.goal = node(best).goalIndex;
    waypointsOf(path, plan.points);
    smoothed(plan.points, plan.path);
    return true;
}

namespace {

// The thread's workspace, so that planRoute's searches reuse what earlier ones set up.
struct KeptWorkspace {
    RouteSearch::Workspace workspace;
};

} // namespace

// Answers false for input outside the limits as well as for a search without a route, so the
// caller can't tell the two apart by the result.
bool planRoute(RouteSearch::Workspace& workspace, std::span<const RouteLevel> levels,
               std::span<const RoutePortal> portals, std::span<const RouteStart> starts,
               std::span<const RouteGoal> goals, float targetX, float targetY,
               std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
               const RouteCostFunction& costFor, RoutePlan& plan) {
    if (!finite(targetX, targetY)) return false;
    if (starts.empty() || starts.size() > kMostStarts || goals.empty() || goals.size() > kMostGoals) return false;
    if (levels.size() > kMostLevels || portals.size() > kMostPortals) return false;
    // The search indexes the links by leaf without a check, so there must be one list per cell. A
    // level without a grid needs no links and simply has no cells.
    for (const RouteLevel& level : levels) {
        if (level.grid && (!level.links || level.links->neighbours.size() != level.grid->cells.size())) {
            return false;
        }
    }
    // Worked on as a copy, so the caller's portals stay unchanged. A portal with an end that can't
    // be routed is disabled and not removed, which keeps the portal indices in the plan equal to
    // the caller's.
    std::vector<RoutePortal>& checked = workspace.checked;
    checked.assign(portals.begin(), portals.end());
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
    RouteSearch search(workspace, levels, checked, targetX, targetY, doorStates, jitter, noise, costFor);
    return search.run(starts, goals, plan);
}

// Hands the plan back by value and needs no workspace from the caller, as it uses the thread's
// kept one.
std::optional<RoutePlan> planRoute(std::span<const RouteLevel> levels, std::span<const RoutePortal> portals,
                                   std::span<const RouteStart> starts, std::span<const RouteGoal> goals, float targetX,
                                   float targetY, std::span<const RouteDoorState> doorStates, RouteRandom& jitter,
                                   RouteRandom& noise, const RouteCostFunction& costFor) {
    ThreadBuffers<KeptWorkspace> kept;
    RoutePlan plan;
    if (!planRoute(kept.get().workspace, levels, portals, starts, goals, targetX, targetY, doorStates, jitter, noise,
                   costFor, plan)) {
        return std::nullopt;
    }
    return plan;
}

// For a single grid without portals. Whatever levels the starts and goals carry are set to 0 in
// copies, the only level there is here, and the caller's own lists stay as they are.
std::optional<RoutePlan> planRoute(const RouteGrid& grid, const RouteLinks& links, std::span<const RouteStart> starts,
                                   std::span<const RouteGoal> goals, float targetX, float targetY,
                                   std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
                                   const RouteCostFunction& costFor) {
    ThreadBuffers<KeptWorkspace> kept;
    RouteSearch::Workspace& workspace = kept.get().workspace;
    // Lives on the stack, which is enough: the span made from it below is used only during the
    // call.
    const RouteLevel level{&grid, &links};
    std::vector<RouteStart>& levelStarts = workspace.levelStarts;
    levelStarts.assign(starts.begin(), starts.end());
    for (RouteStart& start : levelStarts)
        start.level = 0;
    std::vector<RouteGoal>& levelGoals = workspace.levelGoals;
    levelGoals.assign(goals.begin(), goals.end());
    for (RouteGoal& goal : levelGoals)
        goal.level = 0;
    RoutePlan plan;
    if (!planRoute(workspace, std::span<const RouteLevel>(&level, 1), {}, levelStarts, levelGoals, targetX, targetY,
                   doorStates, jitter, noise, costFor, plan)) {
        return std::nullopt;
    }
    return plan;
}

} // namespace wrn::sim
