/*
 * Carries out one Create Object instruction in three stages: find the GUID, settle the place, then
 * make and start the object. Everything that can refuse a place is tested before anything is made,
 * except a missing or occupied slot, which is noticed early but acted on after the start.
 * Multi-tile leads branch off to createParts, which handles creation out of the world and nothing
 * else. On success the creating thread's top frame has the new object, or the lead part, as its
 * stack object. Returning false is an ordinary answer to the calling tree, while stop ends the
 * run.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

// Create Object: a new object of a type named by GUID, put into a slot, on a tile or spot, or out of the world,
// started with its init and main trees and made the stack object.
namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;

constexpr std::uint16_t kTemplateKind = 16;
constexpr std::uint16_t kNotCreatedKind = 17;
constexpr std::uint16_t kNoPart = 0xFFFF;
constexpr std::uint8_t kPassStackFlag = 1 << 1;
constexpr std::uint8_t kFromNeighborFlag = 1 << 2;
constexpr std::uint8_t kPassTempFlag = 1 << 4;
constexpr std::uint8_t kFromTokenFlag = 1 << 6;
constexpr std::uint8_t kGuidInTempsFlag = 1 << 7;
constexpr std::uint8_t kCopyMaterialsFlag = 1 << 1; // of byte 10
constexpr std::uint8_t kOutOfWorld = 6;
constexpr std::size_t kMaterialSourceTemp = 5;

// Where the new object goes.
struct Place {
    // The kind nowhere is a real destination, out of the world. A place that could not be found is
    // an empty optional instead, and the two must not be mixed up.
    enum class Kind { slot, spot, nowhere };
    Kind kind = Kind::nowhere;
    SimObject* container = nullptr;
    std::uint8_t slot = 0;
    Execution::CreateSpot spot;
};

// The object's own spot and its tile as the tile cache holds it.
Execution::CreateSpot spotOf(const SimObject& object) {
    Execution::CreateSpot spot;
    spot.x = object.x;
    spot.y = object.y;
    spot.level = object.level;
    spot.tileX = object.tileX;
    spot.tileY = object.tileY;
    spot.tileLevel = object.tileLevel;
    spot.hasTile = object.onGrid;
    spot.found = true;
    return spot;
}

// Both tests matter: a single part of a multi-tile object also has the first word set, but its
// sub-index is not 0xFFFF, so it is made like an ordinary object.
bool isMultiTileLead(const ObjectType& type) {
    return definitionWord(type.definition, kMultiTileWord) != 0 &&
           definitionWord(type.definition, kSubIndexWord) == kNoPart;
}

// Lowest byte first: 78 56 34 12 (hex) gives 0x12345678. The top byte is cast before the shift
// because as an int it could run into the sign bit.
std::uint32_t guidFromOperands(const bhav::Instruction& instruction) {
    const auto& bytes = instruction.operands;
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

Place inSlot(SimObject* container, std::uint8_t slot) {
    Place place;
    place.kind = Place::Kind::slot;
    place.container = container;
    place.slot = slot;
    return place;
}

Place atSpot(const Execution::CreateSpot& spot) {
    Place place;
    place.kind = Place::Kind::spot;
    place.spot = spot;
    return place;
}

// The spot of a live, placed object by id; none for id 0 and every other miss.
std::optional<Place> atObject(World& world, std::int16_t id) {
    const SimObject* object = id != 0 ? world.find(id) : nullptr;
    if (!object || !hasPlace(*object)) return std::nullopt;
    return atSpot(spotOf(*object));
}

} // namespace

bool Execution::createObject(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t flags = instruction.operands[5];
    const std::uint8_t placement = instruction.operands[4];
    // Flags 0x12 set both bits, 0x02 and 0x10. Both would compete for the main tree's first
    // parameter, so the neighbor, temp and operand sources reject the pair.
    const bool twoPassingValues = (flags & kPassStackFlag) && (flags & kPassTempFlag);
    std::uint32_t guid = 0;
    // The order of these branches is the precedence: neighbor, token, temps, then operand bytes.
    // With several source flags set, the first one decides.
    if (flags & kFromNeighborFlag) {
        if (!world().neighborhood) stop(Outcome::unsupported, "Create Object from a neighbor needs the neighborhood");
        if (twoPassingValues) stop(Outcome::error, "more than one passing value specified");
        const std::optional<std::uint32_t> neighborGuid = world().neighborGuid(frame.stackObject);
        if (!neighborGuid) return false;
        guid = *neighborGuid;
    } else if (flags & kFromTokenFlag) {
        stop(Outcome::unsupported, "Create Object from an inventory token");
    } else if (twoPassingValues) {
        stop(Outcome::error, "more than one passing value specified");
    } else if (flags & kGuidInTempsFlag) {
        // The casts to 16 bits unsigned stop a negative temp from spreading its sign: temps -1 and
        // 1 give 0x0001FFFF, not 0xFFFFFFFF.
        guid = static_cast<std::uint16_t>(thread.temps[0]) |
               static_cast<std::uint32_t>(static_cast<std::uint16_t>(thread.temps[1])) << 16;
    } else {
        guid = guidFromOperands(instruction);
    }

    const ObjectType* type = code.objectType(guid);
    if (!type) return false;
    const std::uint16_t kind = definitionWord(type->definition, kKindWord);
    // Two kinds are never created, with different results: this one gives false and lets the tree
    // go on, the template kind ends the run with an error.
    if (kind == kNotCreatedKind) return false;
    if (kind == kTemplateKind) stop(Outcome::error, "trying to create instance of template object", hex(guid, 8));

    std::optional<Place> place;
    switch (placement) {
    case 1:
    case 2:
        place = inSlot(&me(), 0);
        break;
    case 3: {
        const CreateSpot spot = tileInFront(world().find(frame.stackObject));
        if (spot.found) place = atSpot(spot);
        break;
    }
    // The slot number comes from operand byte 9, here and in placement 10; placements 1 and 2 use
    // slot 0 of the running object.
    case 4:
        if (SimObject* container = world().find(frame.stackObject)) place = inSlot(container, instruction.operands[9]);
        break;
    case 5:
        if (!hasPlace(me())) stop(Outcome::unsupported, "Create Object underneath an object off the lot");
        place = atSpot(spotOf(me()));
        break;
    case kOutOfWorld:
        place = Place{};
        break;
    case 7:
        // Placement 7 reads the id from the first parameter, so a frame without parameters is an
        // error, not a failed search.
        if (frame.params.empty()) stop(Outcome::error, "param out of range", "0");
        place = atObject(world(), frame.params[0]);
        break;
    case 8:
        place = atObject(world(), slotAt(frame.locals, instruction.operands[6], "local"));
        break;
    case 9: {
        const CreateSpot spot = tileBeside(me(), slotAt(frame.locals, instruction.operands[10], "local"));
        if (spot.found) place = atSpot(spot);
        break;
    }
    case 10:
        if (SimObject* container = world().find(thread.temps[0])) place = inSlot(container, instruction.operands[9]);
        break;
    default:
        stop(Outcome::unsupported, "Create Object placement not implemented", hex(placement, 2));
    }
    // Reached with no place when the container, object or tile was not found; placement 6 has set
    // one and passes.
    if (!place) return false;

    bool slotUsable = true;
    if (place->kind == Place::Kind::slot) {
        const SimObject& container = *place->container;
        // For a slot the tile test is made where the container stands, so a container off the lot
        // is refused first.
        if (!hasPlace(container) || tileRefuses(spotOf(container), flags, guid)) return false;
        slotUsable = place->slot < container.slotContents.size() && container.slotContents[place->slot] == 0;
    } else if (place->kind == Place::Kind::spot && tileRefuses(place->spot, flags, guid)) {
        return false;
    }

    if ((instruction.operands[10] & kCopyMaterialsFlag) && !world().find(thread.temps[kMaterialSourceTemp]))
        stop(Outcome::error, "copy-materials source in temp 5 does not exist",
             std::to_string(thread.temps[kMaterialSourceTemp]));

    // Comes after the type and place checks but before makeObject, because makeParts creates the
    // lead itself along with the others.
    if (isMultiTileLead(*type)) return createParts(*type, placement, flags);

    SimObject& made = makeObject(world(), code, *type);
    stampBirth(made);
    // Set before the start, so the init tree already sees that the object is in no room.
    if (place->kind == Place::Kind::nowhere) made.objectData[kRoom] = -1;
    startCreated(made, *type);
    // The object has been started by now, so its trees' effects remain even though it is removed
    // and the answer is false.
    if (!slotUsable) {
        world().remove(made);
        return false;
    }
    // The object moves to its slot or spot only after startCreated, so its init tree and the first
    // stretch of main run while it is still unplaced.
    if (place->kind == Place::Kind::slot) {
        putIntoSlot(made, *place->container, place->slot);
    } else if (place->kind == Place::Kind::spot) {
        SnapTarget target;
        target.first = place->spot.x;
        target.second = place->spot.y;
        target.level = place->spot.level;
        // Of the spots used here, tileBeside is the one that computes a facing, turned back
        // towards the object; spotOf leaves the default.
        target.facing = place->spot.facing;
        putAtSpot(made, target);
    }
    giveValue(made);
    passToMain(made, flags);
    // Looked up afresh from the thread after the nested runs, not taken from the frame argument.
    thread.frames.back().stackObject = made.id;
    return true;
}

// Stops before making anything if the placement is not 6 or the type has no parts, so
// parts.front() below has an element to give.
bool Execution::createParts(const ObjectType& type, std::uint8_t placement, std::uint8_t flags) {
    if (placement != kOutOfWorld)
        stop(Outcome::unsupported, "Create Object of a multi-tile object placed on the lot", hex(placement, 2));
    if (code.multiTileParts(type).empty())
        stop(Outcome::unsupported, "Create Object of a multi-tile object without a lead part", hex(guidOf(type), 8));
    const std::vector<SimObject*> parts = makeParts(world(), code, type, vm.globals);
    startCreatedParts(parts);
    passToMain(*parts.front(), flags);
    thread.frames.back().stackObject = parts.front()->id;
    return true;
}

// Main has already had its first run in startCreated, so the values land in the frame it has
// reached. With no frames left there is nobody to receive them.
void Execution::passToMain(SimObject& object, std::uint8_t flags) {
    if ((flags & (kPassStackFlag | kPassTempFlag)) == 0 || object.thread.frames.empty()) return;
    Frame& running = object.thread.frames.back();
    // The temp flag passes the creator's temp 0, the stack flag alone the creator's id. The stack
    // flag also hands over the creator's stack object, read before createObject replaces it with
    // the new one.
    if (!running.params.empty()) running.params[0] = (flags & kPassTempFlag) ? thread.temps[0] : me().id;
    if (flags & kPassStackFlag) running.stackObject = thread.frames.back().stackObject;
}

void Execution::stampBirth(SimObject& object) { vm_detail::stampBirth(object, vm.globals); }

} // namespace wrn::sim::vm_detail
