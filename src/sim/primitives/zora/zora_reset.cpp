/*
 * Settles where a reset Zora ends up, then wipes its action state and starts its main thread
 * afresh. resetZora is the entry point, and its order counts because placement reads person data
 * that is cleared afterwards. Placement tries the old slot, then the old spot, then a search
 * around it. The calls it makes on the lot come in as a bundle, so the same steps can run over
 * other placement functions.
 */
#include "sim/primitives/zora/zora_reset.h"

#include "sim/placement/placement_code.h"
#include "sim/placement/snap.h"
#include "sim/primitives/objects/object_reset.h"
#include "sim/slots/container_slots.h"

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kSizeData = 27;      // how much room the object takes in a slot
constexpr std::size_t kCapacityData = 28;  // how much room a container's slots give
constexpr std::size_t kDrawFlagsData = 34; // cleared, so a hidden Zora shows again
// A Zora with either of these person data set is placed by search, never put back as it was.
constexpr std::size_t kFirstBusyPersonData = 0;
constexpr std::size_t kSecondBusyPersonData = 64;
constexpr std::size_t kClearedPersonData = 59;
constexpr std::uint8_t kAllFacings = 0xFF;

// The slot number comes from object data and may be out of range. The sign is tested before the
// cast, since -1 would otherwise become a huge index.
bool slotHolds(const SimObject& container, short slot, std::int16_t id) {
    return slot >= 0 && static_cast<std::size_t>(slot) < container.slotContents.size() &&
           container.slotContents[static_cast<std::size_t>(slot)] == id;
}

// The nearest spot where the Zora may stand, in its room when there is one there.
std::optional<FoundLocation> searchNear(const World& world, const SimObject& zora, SimRandom& random,
                                        const zora_reset_detail::PlacementCalls& calls) {
    LocationSearch search;
    search.start = {zora.x, zora.y};
    search.level = zora.level;
    search.referenceFacing = 0;
    search.allowedFacings = kAllFacings;
    search.freeTilesOnly = false;
    search.sameRoom = true;
    // The wider search runs only when the Zora's own room has no spot, so a nearer spot in another
    // room never wins over one in the same room.
    if (std::optional<FoundLocation> found = calls.findLocation(world, zora, search, random)) return found;
    search.sameRoom = false;
    return calls.findLocation(world, zora, search, random);
}

void dropRunningAction(SimObject& zora) {
    zora.queue.clear();
    zora.actionText.clear();
    zora.actionIcon = {};
    zora.running.reset();
    zora.continued.reset();
    zora.animation.reset();
    zora.secondAnimation.reset();
    zora.overlays.clear();
    zora.turnRecord.reset();
    zora.walking.reset();
    zora.walkTail.reset();
    zora.routeEndRecord.reset();
    zora.reaching.reset();
}

} // namespace

namespace zora_reset_detail {

// The values fill the fields of PlacementCalls by position, so their order must follow the struct.
PlacementCalls lotPlacement() { return {sim::placementCode, sim::findLocation, sim::snapTo}; }

bool fitsSlot(const World& world, const SimObject& object, const SimObject& container, short slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= container.slotContents.size()) return false;
    const std::int16_t held = container.slotContents[static_cast<std::size_t>(slot)];
    if (held != 0 && held != object.id) return false;
    if (holdsContainer(world, object, container)) return false;
    // An exact fit is enough: a capacity of 4 takes a size of 4 but not of 5.
    return container.objectData[kCapacityData] >= object.objectData[kSizeData];
}

void placeAfterReset(World& world, SimObject& zora, SimRandom& random, const PlacementCalls& calls) {
    if (zora.removed || !hasPlace(zora)) return;
    // Slot, holder and position are noted before takeOutOfSlot, because the steps after it still
    // need the old values.
    const short slot = zora.objectData[kContainerSlot];
    const std::int16_t holderId = zora.objectData[kContainer];
    SimObject* holder = holderId > 0 ? world.find(holderId) : nullptr;
    const bool wasInSlot = holder && slotHolds(*holder, slot, zora.id);
    const SnapTarget stood{zora.x, zora.y, zora.level, std::nullopt};
    takeOutOfSlot(world, zora);
    const PersonData& person = zora.ensurePersonData();

    if (person[kFirstBusyPersonData] == 0 && person[kSecondBusyPersonData] == 0) {
        if (holder && fitsSlot(world, zora, *holder, slot)) {
            zora.objectData[kContainer] = holder->id;
            zora.objectData[kContainerSlot] = slot;
            // The slot gets its entry back only if it listed the Zora before. Otherwise only the
            // Zora's own data name the container.
            if (wasInSlot) holder->slotContents[static_cast<std::size_t>(slot)] = zora.id;
            return;
        }
        // Standing still is tried only without a live holder. A Zora whose holder no longer takes
        // it goes straight to the search.
        if (!holder) {
            SnapTarget here = stood;
            here.facing = zora.objectData[kDirection];
            if ((calls.placementCode(world, zora, here, true) & kPlacementRefused) == 0) return;
        }
    }

    SnapTarget target = stood;
    if (std::optional<FoundLocation> found = searchNear(world, zora, random, calls)) {
        // Only the two coordinates come from the search. The level stays the one searched on, the
        // facing stays unset, and when nothing is found the target is still the old spot.
        target.first = found->first;
        target.second = found->second;
    }
    calls.snapTo(world, zora, target);
}

} // namespace zora_reset_detail

void placeAfterReset(World& world, SimObject& zora, SimRandom& random) {
    zora_reset_detail::placeAfterReset(world, zora, random, zora_reset_detail::lotPlacement());
}

void resetZora(World& world, SimObject& zora, const ObjectType& type, CodeSource& code, SimRandom& random) {
    // This must come before person data 0 is cleared: a Zora with 1 there has to be placed by
    // search, and clearing it first could let it go back into its slot.
    placeAfterReset(world, zora, random);
    dropRunningAction(zora);
    zora.objectData[kDrawFlagsData] = 0;
    PersonData& person = zora.ensurePersonData();
    person[kFirstBusyPersonData] = 0;
    person[kClearedPersonData] = 0;
    restartMain(zora, type, code);
    notePausedRun(zora);
}

} // namespace wrn::sim
