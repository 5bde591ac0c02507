#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formats/code/bhav.h"

namespace wrn::sim {

// One call of a behaviour tree on a thread. Copies share the tree, which nothing changes once read.
struct Frame {
    std::shared_ptr<const bhav::Behavior> tree;
    std::uint32_t group = 0;     // where the tree was read from: global, private or semi-global group
    std::uint32_t codeGroup = 0; // private group of the object whose code this is; calls resolve against it
    std::uint16_t treeId = 0;
    std::uint16_t node = 0;           // index of the current instruction
    std::vector<std::int16_t> params; // max(the tree's argument count, 4) entries
    std::vector<std::int16_t> locals; // the tree's local count, zero at the start
    std::int16_t stackObject = 0;
    std::int16_t interactionObject = 0;
    bool falseCountsTrue = false;  // the return-false exit returns true
    bool callerReruns = false;     // at return the caller runs its current instruction again
    bool ranInteraction = false;   // an Idle for Input frame has started an interaction
    bool answersWaiting = false;   // the result goes to the waiting records, and the caller reruns
    bool holdsInteraction = false; // runs an interaction's action tree and holds a use of its object
    std::uint32_t interactionId = 0;
    std::optional<std::int16_t> objectReference; // an object the frame's code still refers to
    std::uint8_t dialogPending = 0;              // 1 while a dialog of this frame waits for its answer
    std::uint8_t cameraStep = 0;                 // a camera request: 0 idle, 1 asked, 2 one tick more
    std::optional<std::int16_t> waitCounter;     // ticks a waiting node has left; set on its first run
    bool resumed = false;                        // a birth's node has made its children and waits a tick
};

using Temps = std::array<std::int16_t, 8>;

// One interpreter thread: an object's main behaviour, or a fresh one for a one-off run.
struct ThreadState {
    Temps temps{};
    std::int16_t stackObject = 0;
    std::vector<Frame> frames;   // bottom first
    std::uint32_t codeGroup = 0; // private group given when the bottom tree started; a resume passes it again
    bool pendingBranch = false;  // the branch to follow when the wait ends
    bool branchPending = false;  // the wait ends by following pendingBranch rather than rerunning
    std::int32_t waitTicks = 0;
    std::uint64_t raisedFrom = 0; // step count when the raised step limit came into force
};

} // namespace wrn::sim
