#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/nhood/swaf.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "sim/wants/want_helpers.h"

// A Zora's history of fulfilled wants and the places of the wants in its slots.
namespace wrn::sim {

class World;

inline constexpr std::uint32_t kAnchorWant = 0xAD9ACD9A;  // the entry every history keeps to mark its time
inline constexpr std::size_t kMostHistoryEntries = 19999; // past it an addition drops its group's oldest entry

// The neighbor's history, made when missing: from the saved neighborhood's (groups of wants without a definition
// emptied), else empty, with an anchor entry stamped when it has none.
WantHistory& wantHistory(World& world, std::int16_t neighbor);
// Records a fulfilled want: a want without a stamp is stamped with the history's time brought forward.
void addWantHistory(World& world, std::int16_t neighbor, swaf::Want want);
// Forgets where the want (or fear) in the slot came from; nothing when that is not known.
void forgetWantPlace(World& world, std::int16_t neighbor, std::uint64_t slot, bool fear);

} // namespace wrn::sim
