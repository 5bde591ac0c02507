#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/queued_interaction.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/vm/run_result.h"

namespace wrn::sim {

class Vm;

// One choice of a pie menu.
struct PieChoice {
    std::string name;
    std::uint16_t index = 0; // the interaction's number in the table; 0xFFFE for "Force Error"
    std::array<std::int16_t, 4> args{};
    std::uint32_t value = 0; // an offered action's value; 0 for a table's own choice
    std::int16_t order = 0;  // the sort key
    InteractionIcon icon;
    std::uint16_t tree = 0;      // the action tree of a choice without a table entry
    bool sub = false;            // marked: the table entry's flag bit 15
    std::int16_t checkValue = 0; // object data 101 as the check tree left it
    std::uint32_t greyed = 0;    // nonzero shows the choice grey and unchoosable
    std::uint16_t iconBits = 0;  // which of the menu's icons the choice shows

    bool operator==(const PieChoice&) const = default;
};

struct PieMenu {
    std::vector<PieChoice> choices;
    std::vector<std::string> errors; // one per check tree that failed
};

struct PieMenuOptions {
    bool debug = false;         // offer the debug interactions instead of the others, and "Force Error"
    bool allChecksPass = false; // take every interaction as passing its check
    bool firstOnly = false;     // stop after the first interaction that gives a choice
};

inline constexpr std::uint16_t kForceErrorIndex = 0xFFFE;
inline constexpr std::uint16_t kForceErrorTree = 730;

// The choices the actor may take on the target, sorted by their order, equal orders as found.
PieMenu pieMenu(Vm& vm, CodeSource& code, SimObject& actor, SimObject& target, const PieMenuOptions& options);

// The queue entry a choice makes; none when its table entry is missing and it has no tree of its own.
std::optional<QueuedInteraction> queuedChoice(CodeSource& code, const World& world, const SimObject& target,
                                              const PieChoice& choice);

// The choice's table entry asks to run at once (flag bit 2).
bool runsAtOnce(CodeSource& code, const SimObject& target, const PieChoice& choice);

// Runs the choice's action tree now as an event on the actor, if the menu still offers it.
RunResult runAtOnce(Vm& vm, CodeSource& code, World& world, SimObject& actor, SimObject& target,
                    const PieChoice& choice);

} // namespace wrn::sim
