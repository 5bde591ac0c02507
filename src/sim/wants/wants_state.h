#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "formats/nhood/swaf.h"
#include "sim/neighborhood/saved_neighborhood.h"

namespace wrn::sim {

class CodeSource;
class Vm;
class World;
struct RefillWork;

// What the want code works with: the lot's World, code and interpreter (whose globals name the selected Zora), and
// the installed packs a want's definition must share a bit with.
struct WantContext {
    World& world;
    CodeSource& code;
    Vm& vm;
    std::uint32_t installedPacks = 0;
};

// Where the want in a slot came from: the want tree's id and the node's depth in it (its number of ancestors).
using WantPlace = std::pair<std::int32_t, std::int32_t>;
// By slot key: the slot index for a want, 1000 + the slot index for a fear.
using WantPlaces = std::map<std::uint64_t, WantPlace>;
inline constexpr std::uint64_t kFearSlotKeys = 1000;

// The wants of the lot's Zora beyond their current lists: the running want clock, the refills asked for and the one
// under way, each Zora's history of fulfilled wants, and where each slot's want came from. A member of the World,
// made afresh with each neighborhood.
struct WantsState {
    using Lists = std::pair<std::vector<swaf::Want>, std::vector<swaf::Want>>; // wants, fears

    std::int32_t wantClock = 0;                          // game seconds, +2 a tick; stamps history entries
    std::map<std::int16_t, std::int32_t> waitingRefills; // refill mode by neighbor
    std::map<std::int16_t, Lists> savedLists;            // the lists as they were when a refill was asked for
    std::shared_ptr<RefillWork> refill;                  // the refill under way, one for the whole lot
    std::map<std::int16_t, WantHistory> histories;       // made on first use
    // The largest object-definition word 18 among the qualifying object types of each category; built on first use.
    std::optional<std::map<std::int16_t, std::int32_t>> categoryTable;
    std::map<std::int16_t, WantPlaces> wantPlaces;
    std::map<std::int16_t, WantPlaces> otherPlaces; // kept for the save; the want code leaves it alone
    // How often behaviour fulfilled the want (or fear) in each slot, by neighbor and slot key.
    std::map<std::int16_t, std::map<std::uint64_t, std::int32_t>> fulfilledWantSlots;
};

} // namespace wrn::sim
