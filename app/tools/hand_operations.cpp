/*
 * Works out which objects move together, whether the hand may take or place them, and carries out
 * the move. handLead and handGroup turn any part of a multi-tile object into its lead and its
 * members, and most other methods build on them. A move goes through handPut, which takes the
 * object out of its old place, moves it and runs its functions in a fixed order; handMove itself
 * checks nothing, so handPlaceRefusal has to be asked beforehand. Functions run on the way may
 * change the world, so objects are looked up again by id instead of being held across steps.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/hand_words.h"
#include "app/tools/slot_contents.h"

#include "sim/placement/half_away.h"
#include "sim/placement/placement_code.h"
#include "sim/placement/snap.h"
#include "sim/placement/snap_target.h"
#include "sim/slots/container_slots.h"

#include <cmath>

// The hand's questions about single objects and groups, and the steps that move them, each running the object's
// own functions so that its behaviour sees the same events as when a player moves it in the game.
namespace app {

using namespace hand;

namespace {

constexpr std::uint16_t kPickUpFunction = 10;
constexpr std::uint16_t kUserPlacementFunction = 11;
constexpr std::uint16_t kUserPickupFunction = 12;
constexpr std::uint16_t kUserDeleteFunction = 50;

constexpr std::uint32_t kMayPickUp = 0x02;
constexpr std::uint32_t kNeverTaken = 0x20;
constexpr std::uint32_t kZoraDontMatter = 0x80;
constexpr std::uint32_t kNotPickedUp = 38;
constexpr std::uint32_t kGroupInUse = 39;
constexpr std::uint32_t kZoraInSlots = 57;
constexpr std::uint32_t kSlotInUse = 58;
// Lies just above the low 16 bits, which carry the refusal code in the same number.
constexpr std::uint32_t kLockedTile = 0x10000;

// Positions are held in 65536ths of a tile, so 2.5 tiles become 163840.
std::int32_t fixedPoint(float tiles) { return static_cast<std::int32_t>(wrn::sim::roundHalfAway(tiles * 65536.0f)); }

// `checks` switches the room and wall checks together: on when handPlaceRefusal asks, off when
// handMove carries the move out.
wrn::sim::SnapTarget snapTargetOf(const LotLife::HandSpot& spot, bool checks) {
    return {.first = fixedPoint(spot.x),
            .second = fixedPoint(spot.y),
            .level = spot.level,
            .facing = spot.facing,
            .checkRoom = checks,
            .checkWalls = checks};
}

// Silently refused: what the hand never shows as refused, because the player can't mean to pick it up.
bool refusedSilently(const wrn::sim::World& world, const wrn::sim::SimObject* lead) {
    // The null test must stay first, since the others read the object.
    if (!lead || lead->removed || wrn::sim::isPerson(*lead) || lead->x == kOffTiles) return true;
    if (cell(*lead, kContainerCell) > 0) {
        const wrn::sim::SimObject* container = world.find(cell(*lead, kContainerCell));
        // An object in a person's slot, or whose container can't be found, is refused without a
        // reason.
        if (!container || wrn::sim::isPerson(*container)) return true;
    }
    return isMultiTileMaster(lead->definition);
}

bool slotInUse(const wrn::sim::World& world, const wrn::sim::SimObject& member) {
    for (const std::int16_t id : member.slotContents) {
        const wrn::sim::SimObject* held = id > 0 ? world.find(id) : nullptr;
        // The held object must name this member as its container too, so a slot entry that no
        // longer matches the object's own cell doesn't block the pickup.
        if (held && cell(*held, kContainerCell) == member.id && inUse(*held)) return true;
    }
    return false;
}

} // namespace

// Falls back to the id it was given when the object is missing, is no part of a multi-tile object,
// or its lead can't be found. The result may therefore name nothing, and callers still have to
// look it up.
std::uint32_t LotLife::handLead(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found || !isMultiTilePart(found->definition)) return object;
    const wrn::sim::SimObject* lead = simulation->world().find(cell(*found, kLeadCell));
    return lead ? static_cast<std::uint32_t>(lead->id) : object;
}

// The object asked for comes first, followed by the other parts that share its lead cell. A
// missing object gives an empty list and a single-tile one a list of one, which is why callers
// compare the size with 1. The list is a copy, so callers can remove objects while going through
// it.
std::vector<std::int16_t> LotLife::handGroup(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found) return {};
    std::vector<std::int16_t> group{found->id};
    const std::int16_t lead = cell(*found, kLeadCell);
    if (!isMultiTilePart(found->definition) || lead <= 0) return group;
    for (const auto& [id, other] : simulation->world().objects) {
        if (other->removed || other->id == found->id) continue;
        // With parts 40, 41 and 42 all holding 40 in the lead cell, asking for 41 gives 41 first,
        // then 40 and 42. The master word keeps out single-tile objects whose cell happens to hold
        // the same number.
        if (cell(*other, kLeadCell) == lead && wordOr0(other->definition, kMasterWord) != 0) group.push_back(other->id);
    }
    return group;
}

// There are three answers: an empty optional means the object may be picked up, a default
// HandRefusal means a silent refusal, and a filled one carries the code to show and the lead's id.
// The order of the tests decides which reason the player sees when several apply.
std::optional<LotLife::HandRefusal> LotLife::handRefusal(std::uint32_t object) const {
    const std::uint32_t leadId = handLead(object);
    const wrn::sim::SimObject* lead = lotObject(leadId);
    const wrn::sim::World& world = simulation->world();
    if (refusedSilently(world, lead)) return HandRefusal{};
    const auto flags = static_cast<std::uint16_t>(cell(*lead, kHandFlagsCell));
    if ((flags & kMayPickUp) == 0) return HandRefusal{kNotPickedUp, leadId};
    const std::vector<std::int16_t> group = handGroup(leadId);
    for (const std::int16_t id : group)
        if (const wrn::sim::SimObject* member = world.find(id); member && inUse(*member))
            return HandRefusal{kGroupInUse, leadId};
    // Bit 0x80 lifts only this test; objects in use in the slots still refuse the pickup below.
    if ((flags & kZoraDontMatter) == 0 && zoraInSlots(leadId)) return HandRefusal{kZoraInSlots, leadId};
    for (const std::int16_t id : group)
        if (const wrn::sim::SimObject* member = world.find(id); member && slotInUse(world, *member))
            return HandRefusal{kSlotInUse, leadId};
    // Tested last, so flags 0x22 on a busy object report the group in use, and give code 38 only
    // when nothing else stands in the way.
    if ((flags & kNeverTaken) != 0) return HandRefusal{kNotPickedUp, leadId};
    return std::nullopt;
}

bool LotLife::zoraInSlots(std::uint32_t object) const {
    const wrn::sim::World& world = simulation->world();
    for (const std::int16_t id : handGroup(handLead(object))) {
        const wrn::sim::SimObject* member = world.find(id);
        if (!member) continue;
        std::vector<std::int16_t> contents;
        slotContents(world, *member, contents, 0);
        for (const std::int16_t held : contents)
            if (const wrn::sim::SimObject* found = world.find(held); found && wrn::sim::isPerson(*found)) return true;
    }
    return false;
}

// Gives the spot in the form handMove takes, container and slot included, so an object can be put
// back where it was.
std::optional<LotLife::HandSpot> LotLife::handSpotOf(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found || found->x == kOffTiles) return std::nullopt;
    HandSpot spot{.x = static_cast<float>(found->x) / 65536.0f,
                  .y = static_cast<float>(found->y) / 65536.0f,
                  .level = found->level,
                  .facing = cell(*found, kFacingCell)};
    if (cell(*found, kContainerCell) > 0) {
        spot.container = cell(*found, kContainerCell);
        spot.slot = cell(*found, kSlotCell);
    }
    return spot;
}

LotLife::HandSpot LotLife::handSpotAt(const std::array<float, 3>& point, int level, std::int16_t facing,
                                      bool snap) const {
    auto [x, y] = routePoint(point);
    if (snap) {
        // Moves the point to the middle of its tile: 3.8 becomes 3.5.
        x = std::floor(x) + 0.5f;
        y = std::floor(y) + 0.5f;
    }
    return {.x = x, .y = y, .level = level, .facing = facing};
}

std::optional<wrn::sim::PlacementRefusal> LotLife::handPlaceRefusal(std::uint32_t object, const HandSpot& spot,
                                                                    bool flag) {
    const wrn::sim::SimObject* found = lotObject(object);
    // A missing object gives a refusal with code 0, because an empty result would mean that the
    // spot is allowed.
    if (!found) return wrn::sim::PlacementRefusal{0, spot.x, spot.y, spot.level};
    const unsigned locked = wrn::sim::lockedTileRefusal(simulation->world(), *found, snapTargetOf(spot, true));
    // Locked tiles are settled before the group's own test. The lock bit is cut off to leave the
    // code, so 0x10005 is reported as 5.
    if ((locked & kLockedTile) != 0)
        return wrn::sim::PlacementRefusal{static_cast<std::uint16_t>(locked & 0xFFFF), spot.x, spot.y, spot.level};
    return simulation->groupRefusal(*found, spot.x, spot.y, spot.level, spot.facing, flag);
}

void LotLife::handMove(std::uint32_t object, const HandSpot& spot) {
    wrn::sim::SimObject* found = lotObject(object);
    if (!found) return;
    wrn::sim::World& world = simulation->world();
    if (spot.container > 0) {
        // When the container is gone the object stays where it is; it doesn't drop to the floor
        // position in the spot.
        if (wrn::sim::SimObject* container = world.find(spot.container))
            wrn::sim::putInSlot(world, simulation->code(), *found, *container, spot.slot);
        return;
    }
    // The object leaves its slot before it gets a floor position, so that it isn't in both places.
    wrn::sim::takeOutOfSlot(world, *found);
    wrn::sim::snapTo(world, *found, snapTargetOf(spot, false));
}

// Only a single-tile object runs its own functions here, but either kind is taken out of a slot it
// stands in.
void LotLife::handLeave(std::uint32_t object, bool placeFirst) {
    const std::optional<std::int16_t> id = idOf(object);
    if (!id) return;
    const bool single = handGroup(object).size() == 1;
    if (single && placeFirst) simulation->ticks().runPlacement(*id);
    if (single) simulation->runObjectFunction(*id, kPickUpFunction);
    // Looked up again because the functions just run may have removed the object or changed its
    // container.
    wrn::sim::SimObject* found = lotObject(object);
    if (!found || cell(*found, kContainerCell) <= 0) return;
    const std::int16_t container = cell(*found, kContainerCell);
    wrn::sim::takeOutOfSlot(simulation->world(), *found);
    // Runs after the object has left, so the container's placement code sees the slot without it.
    simulation->ticks().runPlacement(container);
}

// The order matters: the object is placed and picked up at its old spot, leaves its slot, moves,
// and is placed again. Then the new container reacts, and the user placement function comes last,
// when everything is in position. Multi-tile objects skip their own functions here.
void LotLife::handPut(std::uint32_t object, const HandSpot& spot) {
    handLeave(object, true);
    handMove(object, spot);
    // Counted afresh, since the functions run so far may have removed the object.
    const bool single = handGroup(object).size() == 1;
    if (single) handPlacement(object);
    if (spot.container > 0) simulation->ticks().runPlacement(spot.container);
    if (single) handUserPlacement(object);
}

// The ending of handPut without the move, for an object that already stands where it should.
void LotLife::handSettle(std::uint32_t object) {
    if (handGroup(object).size() != 1) return;
    handPlacement(object);
    handUserPlacement(object);
}

void LotLife::handPlacement(std::uint32_t object) {
    // Size 1 also rules out a missing object, whose group is empty.
    if (handGroup(object).size() == 1) simulation->ticks().runPlacement(static_cast<std::int16_t>(object));
}

void LotLife::handPickup(std::uint32_t object) {
    if (handGroup(object).size() == 1)
        simulation->runObjectFunction(static_cast<std::int16_t>(object), kPickUpFunction);
}

// Runs on every member of the group, whichever part was given, while handPickup runs only for a
// single-tile object.
void LotLife::handUserPickup(std::uint32_t object) {
    for (const std::int16_t id : handGroup(handLead(object)))
        simulation->runObjectFunction(id, kUserPickupFunction);
}

void LotLife::handUserDelete(std::uint32_t object) {
    for (const std::int16_t id : handGroup(handLead(object)))
        simulation->runObjectFunction(id, kUserDeleteFunction);
}

void LotLife::handUserPlacement(std::uint32_t object) {
    // The object itself is checked too, because handLead returns the given id even when nothing
    // has it.
    if (const std::optional<std::int16_t> lead = idOf(handLead(object)); lead && lotObject(object))
        simulation->runObjectFunction(*lead, kUserPlacementFunction);
}

bool LotLife::handUserPlacementWhileCarried(std::uint32_t object) const {
    const wrn::sim::SimObject* lead = lotObject(handLead(object));
    return lead && (cell(*lead, kCarriedCell) & 0x0200) != 0;
}

std::int16_t LotLife::handFacing(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    return found ? cell(*found, kFacingCell) : std::int16_t{0};
}

bool LotLife::handTurnsToWalls(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    // Mask 0x5F leaves out bits 0x20 and 0x80, so a walls cell of 0x20 alone doesn't turn the
    // object.
    return found && (cell(*found, kWallsCell) & 0x5F) != 0 && cell(*found, kToolCell) != 125;
}

std::uint32_t LotLife::handPlacementFlags(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found) return 0;
    // Both cells pass through an unsigned 16-bit type so that a negative one isn't sign-extended:
    // cells 0x0001 and 0x8000 give 0x00018000, where a plain widening of the low cell would fill
    // the upper half with ones.
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(cell(*found, kFlagsHighCell))) << 16 |
           static_cast<std::uint16_t>(cell(*found, kHeightsCell));
}

std::array<float, 3> LotLife::scenePointAt(float x, float y, int level, const wrn::scene::Scene& scene) const {
    // The route plane's x and y run along the lot's second and first axes.
    std::array<float, 3> point{y, x, scene.heightAt ? scene.heightAt(level, y, x) : 0.0f};
    lotTransform.apply(point.data(), true);
    return point;
}

std::optional<std::array<float, 3>> LotLife::handScenePoint(std::uint32_t object,
                                                            const wrn::scene::Scene& scene) const {
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects) {
        if (placed.objectId != object || placed.instance < 0 ||
            static_cast<std::size_t>(placed.instance) >= scene.instances.size())
            continue;
        const auto instance = static_cast<std::uint64_t>(placed.instance);
        const auto kept = standingPlaces.find(instance);
        // A place recorded in standingPlaces for this instance wins over the transform in the
        // scene.
        const wrn::scene::Transform& place =
            kept != standingPlaces.end() ? kept->second : scene.instances[instance].transform;
        // Elements 3, 7 and 11 hold the translation of the row-major transform.
        return std::array<float, 3>{place.m[3], place.m[7], place.m[11]};
    }
    return std::nullopt;
}

void LotLife::setHandRefused(std::uint32_t object) {
    // Cleared first, so marking a new group replaces the old one and passing 0 just clears the
    // mark.
    refusedGroup.clear();
    if (object == 0) return;
    for (const std::int16_t id : handGroup(object))
        refusedGroup.insert(id);
}

} // namespace app
