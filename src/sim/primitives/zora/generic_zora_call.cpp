/*
 * Dispatches one sub-call code to a short case or to a method that takes its inputs from the
 * thread's temps and writes its results back there. The bool that comes back is the answer of the
 * node, and a code without a case stops the run as unsupported. installGenericZoraCall registers
 * the dispatcher in the primitives table. It also registers loadCharacter, a hook of its own that
 * may take many ticks and keeps its countdown in the frame.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/zora/vm_zora.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/vm.h"
#include "sim/walking/idle_spots.h"
#include "sim/wants/want_refill.h"

// Generic Zora Call (opcode 1): the grab-bag of operations on Zora and the neighborhood that have no opcode of
// their own, picked by operand byte 0, with temps as inputs and outputs. The family, selection, funds and unlink
// calls are in zora_family_calls.cpp.
namespace wrn::sim::vm_detail {
namespace {

// The calls that do nothing and answer true, in the game's order.
constexpr std::array<std::uint8_t, 14> kNoOpGenericCalls{1, 2, 3, 18, 24, 28, 30, 31, 37, 40, 41, 42, 44, 51};

// Sub-call codes.
constexpr std::uint8_t kAddToFamily = 4;
constexpr std::uint8_t kRemoveFromFamily = 6;
constexpr std::uint8_t kMarkMe = 10;
constexpr std::uint8_t kUnmarkMe = 11;
constexpr std::uint8_t kObjectGoes = 13;
constexpr std::uint8_t kSetFamilyTie = 21;
constexpr std::uint8_t kRemoveFamilyTie = 23;
constexpr std::uint8_t kSelectZora = 25;
constexpr std::uint8_t kCommunityLots = 27;
constexpr std::uint8_t kOutfitsInformation = 32;
constexpr std::uint8_t kFootprintChanged = 33;
constexpr std::uint8_t kLotDistance = 34;
constexpr std::uint8_t kUnlinkCharacter = 38;
constexpr std::uint8_t kWantRefill = 39;
constexpr std::uint8_t kMayIdleHere = 43;
constexpr std::uint8_t kIsAPerson = 47;
constexpr std::uint8_t kRemappedNeighborId = 48;
constexpr std::uint8_t kFitsWithFootprint = 49;
constexpr std::uint8_t kWallInFront = 52;
constexpr std::uint8_t kPersonTest = 60;
constexpr std::uint8_t kFamilyFunds = 62;
constexpr std::uint8_t kSetUpFlags = 65;

// Want refill modes above this name a neighbor in temp 1; the others work on me. Only two modes refill.
constexpr std::int16_t kLastOwnMode = 9;
constexpr std::int16_t kRefillOwn = 0;
constexpr std::int16_t kRefillNeighbor = 10;
// A refill kind above this is queued as kind 0.
constexpr std::uint16_t kLastRefillKind = 3;

constexpr std::size_t kFootprintData = 9;
constexpr std::int16_t kFarDistance = 32767; // between lots without a rectangle, and the most written
constexpr double kOffLot = -1.0;

constexpr std::uint16_t kDoneTrue = 0x101;
constexpr std::uint16_t kWaitTick = 0;

// Being noreturn, it can end the default case of a function that has to return a bool.
[[noreturn]] void notImplemented(std::uint8_t code) {
    stop(Outcome::unsupported, "Generic Zora Call not implemented", hex(code, 2));
}

// Positions are fixed point with 16 fraction bits: 98304 gives 1.5, and -65536 gives exactly -1.0,
// which is why comparing with kOffLot by equality works.
double tiles(std::int32_t fixed) { return static_cast<double>(fixed) / 65536.0; }

// The object data values behaviour code sets up a Zora with.
void setUpFlags(SimObject& zora) {
    std::array<std::int16_t, 128>& data = zora.objectData;
    // The first four values are OR-ed, so bits that are already set survive; the last four are
    // overwritten whatever they held.
    data[40] = static_cast<std::int16_t>(data[40] | 0x2020);
    data[42] = static_cast<std::int16_t>(data[42] | 3);
    data[43] = static_cast<std::int16_t>(data[43] | 0xA);
    data[4] = static_cast<std::int16_t>(data[4] | 1);
    data[23] = 2;
    data[30] = 0;
    data[49] = 1;
    data[78] = 5;
}

// Answers done once the look of the neighbor in temp 0 is loaded or the countdown from temp 1 has
// run out. With temp 1 at 2 and a look that stays unloaded, two calls wait and the third is done.
std::uint16_t loadCharacter(Execution& run, Frame& frame) {
    std::array<std::int16_t, 8>& temps = run.thread.temps;
    // The count is read on the first call only, so later changes to temp 1 don't restart or
    // lengthen the wait.
    if (!frame.waitCounter) frame.waitCounter = temps[1];
    const World& lot = run.world();
    // Without a look loader, a known neighbor or an answer from the loader there is nothing to
    // wait for, so the look counts as loaded.
    bool loaded = true;
    if (lot.lookLoaded && lot.neighbor(temps[0])) loaded = lot.lookLoaded(temps[0]).value_or(true);
    std::int16_t& left = *frame.waitCounter;
    if (loaded || left == 0) {
        // Cleared so that the next load run in this frame reads its own count from temp 1.
        frame.waitCounter.reset();
        return kDoneTrue;
    }
    // A negative count waits for as long as the look takes.
    if (left > 0) --left;
    return kWaitTick;
}

} // namespace

bool Execution::genericZoraCall(const bhav::Instruction& instruction) {
    const std::uint8_t code = instruction.operands[0];
    // The list is searched before the switch, so a code that is in it never reaches a case below.
    if (std::find(kNoOpGenericCalls.begin(), kNoOpGenericCalls.end(), code) != kNoOpGenericCalls.end()) return true;
    std::array<std::int16_t, 8>& temps = thread.temps;
    switch (code) {
    case kAddToFamily:
        return addToFamily();
    case kRemoveFromFamily:
        return removeFromFamily();
    case kMarkMe:
        // Marks are not checked for duplicates and unmarking erases one entry, so a me marked
        // twice stays on the list until it is unmarked twice.
        world().genericCallList.push_back(me().id);
        return true;
    case kUnmarkMe: {
        std::vector<std::int16_t>& marked = world().genericCallList;
        auto found = std::find(marked.begin(), marked.end(), me().id);
        // Unmarking a me that isn't on the list changes nothing and still answers true.
        if (found != marked.end()) marked.erase(found);
        return true;
    }
    case kObjectGoes:
        tellZoraObjectGoes(stackData().id);
        return true;
    case kSetFamilyTie:
    case kRemoveFamilyTie:
        return familyTie(code == kSetFamilyTie);
    case kSelectZora:
        return setSelectedZora();
    case kCommunityLots:
        temps[0] = world().communityLotCount();
        return true;
    case kOutfitsInformation:
        return outfitsInformation();
    case kFootprintChanged:
        world().markFootprintChanged(stack().id);
        return true;
    case kLotDistance:
        return lotDistance();
    case kUnlinkCharacter:
        return unlinkCharacter();
    case kWantRefill:
        return wantRefill();
    case kMayIdleHere:
        return okToIdleHere(world(), me());
    case kIsAPerson:
        // A me that isn't a person stops the run here instead of answering false.
        if (!isPerson(me())) notImplemented(code);
        return true;
    case kRemappedNeighborId:
        return remappedNeighborId();
    case kFitsWithFootprint:
        return fitsWithFootprint();
    case kWallInFront:
        // Temp 1 gets the room only when there is a wall; on false it keeps its old value.
        if (std::optional<int> room = wallInFront(world(), me())) {
            temps[1] = static_cast<std::int16_t>(*room);
            return true;
        }
        return false;
    case kPersonTest:
        // For a person only temp 0 at zero is handled. Anything else answers false, whatever temp
        // 0 holds.
        if (isPerson(me()) && temps[0] != 0) notImplemented(code);
        return isPerson(me());
    case kFamilyFunds:
        return familyFunds();
    case kSetUpFlags:
        setUpFlags(me());
        return true;
    default:
        notImplemented(code);
    }
}

// Mode 0 refills me with the kind in temp 1; mode 10 refills the neighbor in temp 1 with the kind
// in temp 2. Other modes go through the same checks, queue nothing and still answer true.
bool Execution::wantRefill() {
    World& lot = world();
    const std::array<std::int16_t, 8>& temps = thread.temps;
    const std::int16_t mode = temps[0];
    std::int16_t neighbor = 0;
    std::int16_t kind = 0;
    bool present = true;
    if (mode > kLastOwnMode) {
        neighbor = temps[1];
        kind = temps[2];
        if (!lot.neighborhood || !lot.neighborhood->neighborIds.contains(neighbor))
            stop(Outcome::error, "neighbor not found", std::to_string(neighbor));
        // A known neighbor without a person on the lot is no error: the refill is skipped.
        present = lot.nextAfter(0, [&](const SimObject& each) {
            return isPerson(each) && lot.neighborIdOf(each) == neighbor;
        }) != nullptr;
    } else {
        const SimObject& zora = me();
        if (!isPerson(zora)) stop(Outcome::error, "not a person");
        neighbor = lot.neighborIdOf(zora);
        kind = temps[1];
    }
    if ((mode == kRefillOwn || mode == kRefillNeighbor) && present) {
        // The unsigned cast lets one comparison catch negative kinds too: -1 becomes 65535, is
        // above 3 and turns into 0.
        const auto asked = static_cast<std::uint16_t>(kind);
        queueWantRefill(lot, neighbor, asked <= kLastRefillKind ? asked : 0);
    }
    return true;
}

bool Execution::remappedNeighborId() {
    const World& lot = world();
    if (lot.remapTablesUnreadable) stop(Outcome::unsupported, "Get Remapped Neighbor Id with unreadable remap tables");
    std::array<std::int16_t, 8>& temps = thread.temps;
    // Stays -1 both when there is no remap table and when the table has no entry for the id.
    std::int16_t remapped = -1;
    if (lot.neighborIdRemap) {
        // The id is widened with its sign before the lookup, so -2 is searched as 0xFFFFFFFE and
        // not as 0xFFFE.
        auto found = lot.neighborIdRemap->find(static_cast<std::uint32_t>(std::int32_t{temps[0]}));
        if (found != lot.neighborIdRemap->end()) remapped = static_cast<std::int16_t>(found->second);
    }
    temps[1] = remapped;
    return true;
}

// Writes the distance between the centres of the lots in temps 0 and 1 to temp 2, rounded down.
// Centres 3 and 4 apart on the two axes give 25 and then 5.
bool Execution::lotDistance() {
    const World& lot = world();
    std::array<std::int16_t, 8>& temps = thread.temps;
    const auto first = lot.neighborhoodLotRect(temps[0]);
    const auto second = lot.neighborhoodLotRect(temps[1]);
    if (!first || !second) {
        temps[2] = kFarDistance;
        return true;
    }
    // Added in 64 bits so two large edges can't overflow. The halving drops the fraction: edges 0
    // and 3 have their centre at 1.
    auto centre = [](std::int32_t low, std::int32_t high) { return (std::int64_t{low} + high) / 2; };
    const std::int64_t dx = centre((*second)[0], (*second)[2]) - centre((*first)[0], (*first)[2]);
    const std::int64_t dy = centre((*second)[1], (*second)[3]) - centre((*first)[1], (*first)[3]);
    // The game squares in 32 bits; the same wrap, without the overflow.
    const auto squared = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(dx) * static_cast<std::uint64_t>(dx) +
                                   static_cast<std::uint64_t>(dy) * static_cast<std::uint64_t>(dy)));
    // A wrapped square can be negative and then counts as distance 0. With dx 50000 and dy 0 the
    // square 2500000000 wraps to -1794967296.
    const std::int64_t distance = squared < 0 ? 0 : static_cast<std::int64_t>(std::sqrt(static_cast<double>(squared)));
    // The root can reach 46340, more than a temp holds, hence the cap before the narrowing.
    temps[2] = static_cast<std::int16_t>(std::min<std::int64_t>(distance, kFarDistance));
    return true;
}

bool Execution::outfitsInformation() {
    std::array<std::int16_t, 8>& temps = thread.temps;
    const std::int16_t object = temps[3];
    if (object == 0 || object == -1)
        stop(Outcome::unsupported, "Get Outfits Information for the family or every character not implemented",
             std::to_string(object));
    const std::uint32_t flag = SimObject::OutfitChange::categoryFlag(static_cast<std::uint16_t>(temps[0]));
    const World& lot = world();
    const SimObject* found = lot.findIncludingRemoved(object);
    // An object that can't be found has no outfit: the result goes to temp 1, and the node itself
    // answers true either way.
    if (!found) {
        temps[1] = 0;
        return true;
    }
    if (!lot.hasOutfit) stop(Outcome::unsupported, "Get Outfits Information needs the Zora' looks");
    // An empty answer from the look counts as not having the outfit.
    temps[1] = lot.hasOutfit(*found, flag).value_or(false) ? 1 : 0;
    return true;
}

bool Execution::fitsWithFootprint() {
    SimObject& object = stack();
    const std::int16_t footprint = thread.temps[0];
    // The footprint the object already has fits by definition, even where the bounds below would
    // refuse its position.
    if (footprint == object.objectData[kFootprintData]) return true;
    const World& lot = world();
    const double x = tiles(object.x);
    const double y = tiles(object.y);
    if (lot.lotBounds) {
        const std::array<std::int32_t, 6>& bounds = *lot.lotBounds;
        // The upper edges reach one tile further because the bounds name whole tiles: with bounds
        // 0 to 9, an x of 10.0 is inside and 10.1 is not.
        const bool inside = bounds[0] <= x && x <= bounds[2] + 1.0 && bounds[1] <= y && y <= bounds[3] + 1.0;
        if (!inside) return false;
    }
    // Without a test to ask, being inside the bounds, or having none, is enough.
    if (!lot.footprintTest) return true;
    if (x == kOffLot || y == kOffLot)
        stop(Outcome::unsupported, "footprint test for an object off the lot without the lot's bounds",
             std::to_string(object.id));
    // The test sees the object as it would be with the new footprint; the old one comes back however it ends.
    const std::int16_t old = object.objectData[kFootprintData];
    object.objectData[kFootprintData] = footprint;
    bool fits = false;
    try {
        fits = lot.footprintTest(object, static_cast<float>(x), static_cast<float>(y), object.level,
                                 object.objectData[object_data::kDirection]);
    } catch (...) {
        object.objectData[kFootprintData] = old;
        throw;
    }
    object.objectData[kFootprintData] = old;
    return fits;
}

void installGenericZoraCall(VmHooks& hooks) {
    hooks.primitives[opcode::kGenericZoraCall] = [](Execution& run, const bhav::Instruction& instruction, Frame&) {
        return run.genericZoraCall(instruction);
    };
    hooks.loadCharacter = loadCharacter;
}

} // namespace wrn::sim::vm_detail
