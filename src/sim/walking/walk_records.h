#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "sim/slots/slot_route.h"
#include "sim/walking/walk_path.h"
#include "sim/walking/walk_plan.h"

namespace wrn::sim {

// What the blocked-route handling keeps of another Zora in the way of a walk.
struct RouteBlock {
    // Which blocked tree is pushed and awaited.
    enum class Step : std::uint32_t { none = 0, waitAnimation = 1, askToMove = 2, lastResort = 3, routeFailure = 4 };

    // Where another Zora stood when the route was last planned.
    struct ZoraAt {
        std::int16_t id = 0;
        std::int32_t x = 0; // 16.16 tiles
        std::int32_t y = 0;
    };

    Step step = Step::none;
    bool treeValue = false;                           // what the pushed tree returned
    bool treeReturned = false;                        // the interpreter sets both
    std::uint16_t decisions = 0;                      // about the same blocker without moving, 1 to 1000
    std::int16_t blocker = 0;                         // the Zora in the way
    std::optional<std::pair<float, float>> lastPlace; // where the Zora stood at the last decision
    std::vector<ZoraAt> zora;                         // at most 64
    std::int16_t askedZora = 0;                       // asked to make way; 0 none
    std::uint32_t askedInteraction = 0;               // the queue id of the interaction it was given
    std::uint16_t asideCount = 0;
    bool aside = false; // this state belongs to a walk stepping aside
    std::int16_t waitCount = 0;
    bool lastResortTried = false;
    std::optional<double> askedAt;
    std::int16_t askCount = 0;
    std::optional<double> lastAsk;
};

// A Zora's walk in progress, owned by the Zora for as long as the walk lasts. Times are the World's simulation time
// in ms, distances and positions tiles, headings radians.
struct Walking {
    // Which routing instruction owns the walk: its frame's place in the stack (frames minus one when it first ran),
    // the group its tree was found in, the tree and the node.
    std::uint64_t frameIndex = 0;
    std::uint32_t frameTreeGroup = 0;
    std::uint16_t frameTree = 0;
    std::uint16_t frameNode = 0;
    SlotRoute route;                      // the route now walked
    std::pair<float, float> startPoint{}; // where the current plan begins
    WalkPath path;                        // of the current leg
    double startedAt = 0.0;               // when the current plan began
    WalkPlan plan;
    std::int32_t phase = 0; // walk phase last handed to the Zora's clip: 0, 1 or 2
    float endHeading = 0.0f;
    float startHeading = 0.0f;
    float turnFrom = 0.0f; // a turn on the spot
    float turnTo = 0.0f;
    bool turnClipStarted = false;
    bool turning = false; // a turn on the spot is pending or running
    float finalHeading = 0.0f;
    bool finalTurnPending = false;
    bool arrived = false;  // the end of the current plan was reached
    bool halted = false;   // halted where the Zora stood
    bool stopping = false; // interrupted or asked to stop
    bool cutShort = false; // shortened to stop soon: the Zora is not put onto the route's last point
    bool preRouteValue = false;
    bool preRouteReturned = false;
    bool setOff = false; // the first plan was made
    bool nested = false; // runs inside a tree another walk pushed: no failure or arrival tree
    bool turnOnly = false;
    bool reportFailure = true; // a failed route runs the route-failure tree
    std::int16_t targetId = 0; // whose slot is the goal
    std::uint16_t slotIndex = 0;
    bool globalSlot = false;
    std::optional<SlotRoute> restAfterStair;
    std::int16_t savedEndFacing = 0; // the whole route's, while `route` ends at a stair
    bool savedEndFacingKnown = false;
    bool stairTreePending = false;
    bool stairTreeValue = false;
    bool stairTreeReturned = false;
    std::vector<float> doorMarks; // per door crossing, the walked distance at which its tree starts
    std::uint64_t nextDoor = 0;   // the first door whose mark has not been passed
    bool goalCheckDone = false;
    bool goalCheckPending = false;
    bool goalCheckValue = false;
    bool goalCheckReturned = false;
    float nextGoalCheckAt = 1.0f; // walked distance of the next goal check
    RouteBlock block;
    std::optional<RouteBlock> savedBlock; // the state before stepping aside
    std::int16_t asideDestination = 0;    // the step-aside destination, 0 when not stepping aside
    std::optional<double> lastSweep;      // when the previous blocker sweep of this walk ran
    PathCursor pathCursor;                // where the last search along the path ended; only speeds the next
};

// The turn note: what Turn Body Towards keeps of a turn under way, over the runs of its instruction and the trees
// it pushes. Headings are radians.
struct TurnRecord {
    // Which instruction turns: its frame's place in the stack, the group its tree was found in, the tree and the node.
    std::uint64_t frameIndex = 0;
    std::uint32_t frameTreeGroup = 0;
    std::uint16_t frameTree = 0;
    std::uint16_t frameNode = 0;
    std::uint16_t mode = 0;
    std::uint8_t direction = 0; // what modes 25 and 26 computed on the first run
    float fromHeading = 0.0f;
    float toHeading = 0.0f;
    bool targetMode = false; // a mode below 4, whose target may go away
    bool preRouteValue = false;
    bool preRouteReturned = false;
    bool endedByTime = false; // the turn clip ran to its end
    bool arrivalPushed = false;
    bool arrivalReturned = false;
};

// The route note: the answer of the last arrival or failure tree of a routing instruction, kept past the walk.
struct RouteEndRecord {
    std::uint64_t frameIndex = 0; // the routing instruction's frame, as Walking keeps it
    std::uint32_t frameTreeGroup = 0;
    std::uint16_t frameTree = 0;
    std::uint16_t frameNode = 0;
    bool value = false; // what the tree returned
    bool returned = false;
    bool failed = false; // the tree was the route-failure tree
};

// How the last walk ended, for the next one to chain onto.
struct WalkContinuation {
    double fadeOutMs = 0.0; // when the last walk began to fade out
    double endMs = 0.0;     // when it ended
    float phase = 0.0f;     // the loop phase it stopped in
    bool phaseGiven = false;
    bool continues = false; // the next walk may chain onto it
};

} // namespace wrn::sim
