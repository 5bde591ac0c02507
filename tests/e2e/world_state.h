#pragma once

#include "sim/core/lot_simulation.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wrn::test {

// A running lot's state as labelled texts ("object 5 motives" → "10,0,…"), so two lots compare field by field
// and a difference names its field.
using WorldState = std::map<std::string, std::string>;

// What the saved lot formats hold: each live object's identity, place, attributes, semi-attributes, object data,
// temps, motives and person data, its thread's frames (tree, node, parameters, locals, stack object) and the ticks a
// waiting thread has left, its interaction queue, the saved simulator globals and the interpreter's random state.
WorldState savedState(sim::LotSimulation& sim);
// The same over all the simulator globals and with every thread's wait: the whole World a replay must repeat.
WorldState wholeState(sim::LotSimulation& sim);

// The labels whose texts differ or that only one side has, each with both texts.
std::vector<std::string> differences(const WorldState& first, const WorldState& second);

std::uint64_t hashOf(const WorldState& state);

} // namespace wrn::test
