#pragma once

#include "formats/objects/xobj.h"
#include "sim/autonomy/autonomy_tunings.h"
#include "sim/core/sim_object.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>

// A live Zora's interactions written into its saved person state in the form the game writes. Ids and serial
// numbers come from the save's counters, so they stay unique across the lot.
namespace wrn::sim::lot_save_detail {

// An empty interaction slot of that id.
xobj::SavedInteraction blankInteraction(std::uint16_t id);

// The next interaction id (never 0) and the next serial (never below 1), each then the counter's last.
std::uint16_t nextInteractionId(SaveCounters& counters);
std::int32_t nextInteractionSerial(SaveCounters& counters);

// Rewrites the running, second and next interactions, both queue lists and the motive entries of the state from
// the Zora. An interaction restored from one the state holds keeps its saved form; a new one is made fresh.
void saveQueue(xobj::PersonState& state, const SimObject& zora, SaveCounters& counters, const AutonomyTunings& tunings);

} // namespace wrn::sim::lot_save_detail
