#pragma once

#include <cstdint>
#include <optional>

namespace wrn::sim {

// A Zora's walk in progress. The routing code that walks it adds the route, path and plan it follows; what is
// here is what the interpreter and the placement code read of it.
struct Walking {
    // Where the routing instruction that drives the walk sits on the main thread, as it was when the walk began.
    std::uint64_t frameIndex = 0;
    std::uint32_t frameTreeGroup = 0;
    std::uint16_t frameTree = 0;
    std::uint16_t frameNode = 0;
    bool halted = false;   // halted where the Zora stood
    bool stopping = false; // interrupted or asked to stop
    bool cutShort = false; // the plan was shortened to stop soon
    bool setOff = false;   // the Zora has set off on its route
    // Answers of the trees the walk started, each decided once that tree returns.
    std::optional<bool> preRouteAnswer;
    bool stairTreePending = false;
    std::optional<bool> stairTreeAnswer;
    bool goalCheckPending = false;
    std::optional<bool> goalCheckAnswer;
    // The tree pushed for a blocked route, answered when it returns at the depth it was pushed from.
    bool blockedTreeRequested = false;
    std::uint64_t blockedTreeDepth = 0;
    std::optional<bool> blockedTreeAnswer;
    std::int16_t blocker = 0; // the object that blocks the walk, 0 for none
};

// Kept by Turn Body Towards while the tree it started runs.
struct TurnRecord {
    std::uint64_t frameDepth = 0; // where the tree was started
    bool waitsForStop = false;
    bool stopped = false;
    std::optional<bool> answer;
};

// Kept while the tree that answers a failed or finished route runs.
struct RouteEndRecord {
    std::uint64_t frameDepth = 0; // where the tree was started
    std::optional<bool> answer;
};

} // namespace wrn::sim
