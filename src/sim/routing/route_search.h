#pragma once

#include "sim/routing/route_grid.h"
#include "sim/routing/route_links.h"
#include "sim/routing/route_random.h"
#include "sim/routing/route_waypoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::sim {

// A level as the search is given it: null for a level that is not routed.
struct RouteLevel {
    const RouteGrid* grid = nullptr;
    const RouteLinks* links = nullptr;
};

struct RouteStart {
    float x = 0.0f;
    float y = 0.0f;
    int level = 0;
};

struct RouteGoal {
    float x = 0.0f;
    float y = 0.0f;
    float score = 0.0f;     // higher is better
    std::uint16_t seat = 0; // carried for the caller
    std::int16_t bone = -1;
    int facing = 0;
    bool hasFacing = false;
    int level = 0;
};

// A way between two points, on one level or two: a stair, or any pair the caller declares.
struct RoutePortal {
    std::array<float, 2> x{};
    std::array<float, 2> y{};
    std::array<int, 2> level{};
    bool twoWay = false; // may also be taken from the second end
    float cost = 0.0f;   // negative or not finite: it cannot be crossed
    bool disabled = false;
};

// What the caller knows of one door, and what the search learns of it.
struct RouteDoorState {
    std::uint32_t id = 0; // the id of its route items
    float cost = 1.0f;    // the extra cost of passing it
    std::array<bool, 2> sideUsed{};
    std::array<bool, 2> blockedFrom{}; // it may not be entered from that side
};

struct RoutePlan {
    int goal = -1;                     // index in the caller's goals
    std::vector<RouteWaypoint> points; // one or two per node, in walking order
    std::vector<RouteWaypoint> path;   // the same route smoothed, level by level
};

// Plans a route from the starts to the best of the goals over the levels, joined by the portals. Equal seeds
// and inputs give equal plans. None when the input is refused or no goal can be reached.
std::optional<RoutePlan> planRoute(std::span<const RouteLevel> levels, std::span<const RoutePortal> portals,
                                   std::span<const RouteStart> starts, std::span<const RouteGoal> goals, float targetX,
                                   float targetY, std::span<const RouteDoorState> doorStates, RouteRandom& jitter,
                                   RouteRandom& noise, const RouteCostFunction& costFor);

// The same on one level, without portals.
std::optional<RoutePlan> planRoute(const RouteGrid& grid, const RouteLinks& links, std::span<const RouteStart> starts,
                                   std::span<const RouteGoal> goals, float targetX, float targetY,
                                   std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
                                   const RouteCostFunction& costFor);

// One search: every cell of every level is a node, and so are the starts, the goals and the portal ends. A cell
// node is set up when the search first reaches it, so a search costs what it explores, not what the levels hold.
// Its state lives in a workspace that outlasts it; its members are public for the tests of its steps.
class RouteSearch {
public:
    enum class NodeKind : std::uint8_t { Cell = 0, Start = 1, Goal = 2, PortalEnd = 3 };
    enum class NodeState : std::uint8_t { Unvisited = 0, Open = 1, Closed = 2 };
    static constexpr int kDoorwayUnknown = -2;

    struct CellPassage {
        std::int32_t code = 0;
        bool escaping = false;
        double cost = 1.0;
        bool enterable() const { return code < 2 || escaping; }
    };

    struct CachedPassage {
        std::int32_t code = 0;
        float cost = 0.0f;
    };

    // A cell node needs only its first cache line, so a search reads one line for each cell it reaches; the
    // second holds what only starts, goals and portal ends use.
    struct alignas(64) Node {
        double g = 0.0;
        double f = 0.0;
        double seq = 0.0;
        float x = 0.0f; // where the best route so far enters the node
        float y = 0.0f;
        std::uint32_t stamp = 0; // a cell node is live in the search whose generation this is
        int parent = -1;
        int level = 0;
        int firstLink = -1;            // a cell's attached point nodes, a list through `links`
        int doorway = kDoorwayUnknown; // a cell's leaf's first doorway item, or -1
        CachedPassage cachedPassage;   // a cell's, once `passageCached`
        NodeKind kind = NodeKind::Cell;
        NodeState state = NodeState::Unvisited;
        bool fixed = false; // the point never moves
        bool passageCached = false;
        int attached = -1; // a start's or goal's cell
        int goalIndex = -1;
        float goalScore = 0.0f;
        int portal = -1;
        int side = 0; // which end of its portal
        int partner = -1;
    };

    struct Step {
        double cost = 0.0;
        float x = 0.0f;
        float y = 0.0f;
        std::uint32_t door = 0; // the door whose segment the leg crosses
        int side = -1;          // the side of that door the leg ends on
    };

    // A point node attached to a cell, and the next one attached to the same cell.
    struct Link {
        int node = -1;
        int next = -1;
    };

    using Entry = std::tuple<double, double, int>;

    // The open list: a heap ordered as a priority queue of the least entry first.
    struct OpenList {
        std::vector<Entry> heap;

        bool empty() const { return heap.empty(); }
        const Entry& top() const { return heap.front(); }
        void pop();
        void emplace(double f, double seq, int node);
    };

    // What searches keep from one to the next. A cell node is live in a search when its stamp is the search's
    // generation, so starting a search touches nothing but the few lists it refills.
    struct Workspace {
        std::vector<Node> nodes;
        std::uint32_t generation = 0;
        std::vector<RouteLevel> levels;
        std::vector<int> levelBase;
        std::vector<RoutePortal> portals;
        std::vector<Link> links;
        std::vector<int> portalCells;
        std::vector<std::pair<int, int>> portalRanges; // per portal end: first and count in `portalCells`
        std::vector<RouteDoorState> doors;             // ordered by id
        OpenList open;
        std::vector<char> reached;
        std::vector<int> startNodes;
        std::vector<int> path;
        std::vector<int> foundChain;
        std::vector<int> shortenedChain;
        std::vector<int> chain;
        std::vector<Step> chainSteps;
        std::vector<RouteWaypoint> piece;
        std::vector<RoutePortal> checked;
        std::vector<RouteStart> levelStarts;
        std::vector<RouteGoal> levelGoals;
    };

    static constexpr double kImpossible = 1.7976931348623157e308;
    static constexpr double kHalfLargestFloat = 1.7014117331926443e38;

    // With a workspace of its own.
    RouteSearch(std::span<const RouteLevel> levels, std::span<const RoutePortal> portals, float targetX, float targetY,
                std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
                const RouteCostFunction& costFor);
    RouteSearch(Workspace& workspace, std::span<const RouteLevel> levels, std::span<const RoutePortal> portals,
                float targetX, float targetY, std::span<const RouteDoorState> doorStates, RouteRandom& jitter,
                RouteRandom& noise, const RouteCostFunction& costFor);
    RouteSearch(const RouteSearch&) = delete;
    RouteSearch& operator=(const RouteSearch&) = delete;

    std::optional<RoutePlan> run(std::span<const RouteStart> starts, std::span<const RouteGoal> goals);
    // The same into a plan the caller keeps; false when no goal can be reached.
    bool run(std::span<const RouteStart> starts, std::span<const RouteGoal> goals, RoutePlan& plan);

    CellPassage passage(int cell);
    void attach(int node, int cell);
    void relax(int node, int parent);
    Step step(int node, int parent, float x, float y);
    void enqueue(int node, bool improved);
    double legCost(int node, int parent, float x0, float y0, float x1, float y1, Step* step);
    bool crossing(int cell, float x0, float y0, float x1, float y1, double& cost, Step* step);
    bool linked(int a, int b);
    bool tryChain(std::vector<int>& path, int i, std::span<const int> chain, int end);

    int addNode(const Node& node);
    // A node of this search, a cell's set up on first use.
    Node& node(int index) {
        const std::size_t at = static_cast<std::size_t>(index);
        Node& found = space.nodes[at];
        if (index < cellCount && found.stamp != space.generation) setUp(index);
        return found;
    }
    int nodeCount() const { return nodeTotal; }
    const RouteGrid::Cell& cellOf(int cell) const;
    const RouteGrid* gridOf(int level) const;
    int levelOf(int cell) const;
    // The cell node of the leaf at a point of a level, or -1.
    int cellAt(int level, float x, float y) const;
    const Link& linkAt(int link) const { return space.links[static_cast<std::size_t>(link)]; }
    // The cells a portal end reaches.
    std::span<const int> portalCellsOf(int end) const;
    // A door's state, made with the defaults when the search meets a door it was not told of.
    RouteDoorState& door(std::uint32_t id);
    const RouteDoorState* findDoor(std::uint32_t id) const;

private:
    RouteSearch(std::unique_ptr<Workspace> owned, Workspace* workspace, std::span<const RouteLevel> levels,
                std::span<const RoutePortal> portals, float targetX, float targetY,
                std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
                const RouteCostFunction& costFor);

    std::unique_ptr<Workspace> owned_;
    Workspace& space;

public:
    std::vector<RouteLevel>& levels;
    std::vector<int>& levelBase;
    std::vector<RoutePortal>& portals;
    int cellCount = 0;
    int nodeTotal = 0;
    float targetX = 0.0f;
    float targetY = 0.0f;
    RouteRandom& jitterRandom;
    RouteRandom& wobbleRandom;
    OpenList& open;
    double newCounter = 0.0;
    double improvedCounter = 0.0;
    const RouteCostFunction& costCallback;
    int escapeLevel = 0;
    bool escapeMode = false;
    std::vector<int>& foundChain;     // the node chain as the search found it, start first
    std::vector<int>& shortenedChain; // the same after shortening

private:
    void addStarts(std::span<const RouteStart> starts, std::vector<int>& startNodes, bool& allBlocked);
    void addGoals(std::span<const RouteGoal> goals);
    void addPortals();
    int search(std::size_t goalCount);
    void shorten(std::vector<int>& path);
    void waypointsOf(const std::vector<int>& path, std::vector<RouteWaypoint>& points);
    void smoothed(const std::vector<RouteWaypoint>& points, std::vector<RouteWaypoint>& path);
    bool blockedAt(int cell);
    void setUp(int cell);
    void prefetch(int level, const std::vector<int>& beside) const;
    // The leaf of a cell node that is set up.
    const RouteGrid::Cell& leafOf(int cell) const;
    // The first doorway item of a cell node's leaf, or -1.
    int doorwayOf(int cell);

    void linkPoint(int cell, int point);
};

// planRoute through a workspace the caller keeps, into a plan it keeps: warm, a search allocates nothing. False
// when the input is refused or no goal can be reached.
bool planRoute(RouteSearch::Workspace& workspace, std::span<const RouteLevel> levels,
               std::span<const RoutePortal> portals, std::span<const RouteStart> starts,
               std::span<const RouteGoal> goals, float targetX, float targetY,
               std::span<const RouteDoorState> doorStates, RouteRandom& jitter, RouteRandom& noise,
               const RouteCostFunction& costFor, RoutePlan& plan);

} // namespace wrn::sim
