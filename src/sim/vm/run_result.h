#pragma once

#include <cstdint>
#include <string>

namespace wrn::bhav {
struct Behavior;
struct Instruction;
} // namespace wrn::bhav

namespace wrn::sim {

// How a run ended.
enum class Outcome : std::int32_t {
    returnedTrue = 0,
    returnedFalse = 1,
    error = 2,
    unsupported = 3,
    stepLimit = 4,
    depthLimit = 5,
    missingCode = 6,
    sleeping = 7,
    meWasRemoved = 8,
};

// "returned true", "step limit", ...; "?" for a value outside the enumeration.
const char* outcomeName(Outcome outcome);

// What one interpreter bounds a run by.
struct Limits {
    std::uint64_t steps = 100000;       // counted steps of one run, nested runs included
    std::uint64_t depth = 64;           // a frame may still be pushed while the thread holds at most this many
    std::uint64_t raisedSteps = 300000; // while bit 0 of simulator global 51 is set
};

// What every run answers; a run never throws to its caller.
struct RunResult {
    Outcome outcome = Outcome::error;
    std::string message; // empty when the run returned
    std::string detail;
    std::uint64_t steps = 0;
    // The top frame when the run stopped or went to sleep; zero when it returned.
    std::uint32_t group = 0;
    std::uint16_t tree = 0;
    std::uint16_t node = 0;
    std::string callPath; // only for the two limit outcomes: the frames, bottom first
};

// What onStep sees before each instruction.
struct StepInfo {
    std::uint64_t depth = 0; // frames minus one
    std::uint32_t group = 0;
    std::uint16_t treeId = 0;
    std::uint16_t node = 0;
    const bhav::Instruction* instruction = nullptr;
    const bhav::Behavior* tree = nullptr;
    std::int16_t me = 0; // 0 when the run has no me
};

namespace vm_detail {

// Thrown by a primitive to end its run; only the run loop catches it, so it has no base class.
struct Stop {
    Outcome outcome = Outcome::error;
    std::string message;
    std::string detail;
};

// Ends the run: throws the Stop.
[[noreturn]] void stop(Outcome outcome, std::string message, std::string detail = {});

// "0x" and the value in that many upper-case hexadecimal digits.
std::string hex(std::uint32_t value, int digits);

// A nested run that failed, as an object's last-failure note: its message and detail, or `waited` when it went to
// sleep, then " in " the group, the tree and " at " the node where it stopped.
std::string failureNote(const RunResult& result, const std::string& waited);

} // namespace vm_detail

} // namespace wrn::sim
