#include "app/live_lot/lot_life.h"

#include "app/live_lot/drawn_instances.h"
#include "scene/posing/posing.h"
#include "sim/core/model_names.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/walking/headings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace app {

namespace {

using wrn::scene::Actor;
using wrn::scene::PlacedObject;
using wrn::scene::Scene;
using wrn::scene::Transform;
using wrn::sim::SimObject;
namespace data = wrn::sim::object_data;

// Nine passes carry an object in a chain of containers nested eight deep in the same frame.
constexpr int kPasses = 9;
constexpr int kChainSteps = 9;
constexpr std::int32_t kOutOfWorld = -65536;
constexpr float kFixedOne = 65536.0f;
constexpr std::uint32_t kLastSimulationId = 32767;
constexpr std::size_t kPlacementWord = 42;
constexpr std::size_t kPlacementFlags = 68;

// The placed object drawing the id with a valid instance.
PlacedObject* placedOf(Scene& scene, std::int16_t id) {
    for (PlacedObject& object : scene.placedObjects)
        if (object.objectId == std::uint32_t(id) && validInstance(scene, object.instance)) return &object;
    return nullptr;
}

using PlacingMemos = std::vector<LotLife::PlacingMemo>;

bool reachesNoZora(const PlacingMemos& memos, std::int16_t container, std::uint32_t placing) {
    return container >= 1 && std::size_t(container) < memos.size() && memos[std::size_t(container)].noZoraIn == placing;
}

void dropFromHeldLists(Scene& scene, std::uint64_t instance) {
    for (Actor& zora : scene.actors)
        std::erase_if(zora.held, [instance](const Actor::Held& held) { return held.instance == instance; });
}

// The simulation object a placing reads for an id: the live one, or one sold and kept aside for undo; none for a
// missing id or an object removed for good. The live table answers for most without a look at the object's flags,
// which lie far from the place it reads.
inline const SimObject* placingObject(const wrn::sim::World& world, std::int16_t id) {
    if (const SimObject* live = world.find(id)) return live;
    const SimObject* aside = world.findIncludingRemoved(id);
    return aside && aside->kept ? aside : nullptr;
}

// Writes the simulation's state of a drawn object (as `placingObject` finds it) into its record: gone when there is
// none or the buy hand keeps it aside. Written field by field: a record built aside and copied in stalls on the copy.
void fillRecord(LotLife::KnownPlace& record, const SimObject* object, bool keptByHand) {
    if (!object || keptByHand) {
        record = {.gone = true, .valid = true};
        return;
    }
    record.u = object->x;
    record.v = object->y;
    record.level = object->level;
    record.direction = object->objectData[data::kDirection];
    record.container = object->objectData[data::kContainer];
    record.slot = object->objectData[data::kContainerSlot];
    record.gone = false;
    record.valid = true;
}

// Where a container chain ends: the Zora actor carrying it, if any, with the slot reached and the slot placements
// composed on the way.
struct ChainEnd {
    Actor* zora = nullptr;
    std::int16_t slot = 0;
    Transform composed{};
};

// The first Zora actor with the id of a container met, nearest first: how far up the chain it is, and the actor.
std::pair<std::size_t, Actor*> nearestZora(Scene& scene, std::span<const std::int16_t> containers) {
    std::pair<std::size_t, Actor*> nearest{containers.size(), nullptr};
    for (Actor& actor : scene.actors) {
        const auto met = std::find(containers.begin(), containers.begin() + std::ptrdiff_t(nearest.first), actor.id);
        if (met != containers.begin() + std::ptrdiff_t(nearest.first))
            nearest = {std::size_t(met - containers.begin()), &actor};
    }
    return nearest;
}

// The slot placements are composed only for a chain that ends at a Zora: elsewhere the direct container places it.
// The chain is followed through the simulation first and the actors are asked once for all its containers: a chain
// stops at the first container drawn as a Zora, whatever the simulation holds for it. A container whose own chain
// the placing found to reach no Zora ends the walk, as nothing from it on is one.
ChainEnd walkChain(Scene& scene, const wrn::sim::World& world, std::int16_t container, std::int16_t slot,
                   PlacingMemos& memos, std::uint32_t placing) {
    const std::int16_t start = container;
    std::array<std::int16_t, kChainSteps> containers{};
    std::array<std::int16_t, kChainSteps> slots{};
    std::size_t met = 0;
    for (; met < kChainSteps; ++met) {
        if (reachesNoZora(memos, container, placing)) break;
        containers[met] = container;
        slots[met] = slot;
        // A removed or sold container holds nothing further.
        const SimObject* holder = world.find(container);
        if (!holder || wrn::sim::isPerson(*holder) || holder->objectData[data::kContainer] < 1) {
            ++met;
            break;
        }
        slot = holder->objectData[data::kContainerSlot];
        container = holder->objectData[data::kContainer];
    }
    const auto [steps, zora] = nearestZora(scene, std::span(containers.data(), met));
    ChainEnd end{.zora = zora, .slot = zora ? slots[steps] : slot};
    if (!end.zora) {
        if (memos.size() <= std::size_t(start)) memos.resize(std::size_t(start) + 1);
        memos[std::size_t(start)].noZoraIn = placing;
        return end;
    }
    for (std::size_t step = 0; step < steps; ++step) {
        const PlacedObject* placed = placedOf(scene, containers[step]);
        const std::int16_t heldIn = slots[step];
        if (!placed || heldIn < 0 || std::size_t(heldIn) >= placed->slots.size()) continue;
        if (const std::optional<Transform>& at = placed->slots[std::size_t(heldIn)].place)
            end.composed = *at * end.composed;
    }
    return end;
}

using PassMarks = std::vector<std::array<std::uint32_t, 2>>;

// An object that moves again in the same pass keeps its mark of the pass before, which later objects ask about.
void markMoved(PassMarks& marks, std::uint32_t id, std::uint32_t pass) {
    if (marks.size() <= id) marks.resize(std::size_t(id) + 1);
    std::array<std::uint32_t, 2>& mark = marks[id];
    if (mark[0] != pass) mark = {pass, mark[0]};
}

bool movedIn(const PassMarks& marks, std::uint32_t id, std::uint32_t pass) {
    return id < marks.size() && (marks[id][0] == pass || marks[id][1] == pass);
}

// A contained object as the passes after the first keep it: its placed index with the container its record holds,
// so that a pass asks about the container without a look at the object.
std::size_t containedEntry(std::size_t index, std::int16_t container) { return index << 16 | std::uint16_t(container); }
std::size_t indexOf(std::size_t entry) { return entry >> 16; }
std::uint32_t containerOf(std::size_t entry) { return std::uint32_t(entry & 0xFFFF); }

// Whether the record holds the object's state as `fillRecord` writes it, read straight from the object.
bool standsAsRecorded(const LotLife::KnownPlace& record, const SimObject* object, bool keptByHand) {
    if (!object || keptByHand) return record == LotLife::KnownPlace{.gone = true, .valid = true};
    const std::array<std::int16_t, 128>& objectData = object->objectData;
    return record.valid && !record.gone && record.u == object->x && record.v == object->y &&
           record.level == object->level && record.direction == objectData[data::kDirection] &&
           record.container == objectData[data::kContainer] && record.slot == objectData[data::kContainerSlot];
}

bool keptAside(const std::set<std::int16_t>& keptByHand, std::int16_t id) {
    return !keptByHand.empty() && keptByHand.contains(id);
}

// `Transform::at` for a simulation facing. Its turn depends on the facing alone, so the eight facings' turns are
// worked out once; other values are turned as they come.
Transform facingAt(float x, float y, float z, std::int16_t direction) {
    constexpr int kFacings = 8;
    static const std::array<Transform, kFacings> turns = [] {
        std::array<Transform, kFacings> made{};
        for (int facing = 0; facing < kFacings; ++facing)
            made[std::size_t(facing)] = Transform::at(0, 0, 0, wrn::sim::compassHeading(facing));
        return made;
    }();
    if (direction < 0 || direction >= kFacings) return Transform::at(x, y, z, wrn::sim::compassHeading(direction));
    Transform placed = turns[std::size_t(direction)];
    placed.m[3] = x;
    placed.m[7] = y;
    placed.m[11] = z;
    return placed;
}

int jointForSlot(const Actor& zora, std::int16_t slot) {
    return slot >= 0 && std::size_t(slot) < zora.slots.size() ? zora.slots[std::size_t(slot)] : -1;
}

} // namespace

void LotLife::placeObjects(Scene& scene) {
    const wrn::sim::World& world = simulation->world();
    nextPlacingPass(true);
    placingFirstPass = placingPass;
    bool moved = false;
    // Only what sits in a container can move after the first pass, which leaves every record as its object stands.
    // An object whose state is the one its record holds can't move in the first pass, whatever it sits in: one
    // read of its state spares the full pass for most objects of a frame.
    containedScratch.clear();
    const std::size_t instances = scene.instances.size();
    for (std::size_t index = 0; index < scene.placedObjects.size(); ++index) {
        const PlacedObject& object = scene.placedObjects[index];
        if (object.objectId > kLastSimulationId || object.instance < 0 || std::size_t(object.instance) >= instances)
            continue;
        const auto id = std::int16_t(object.objectId);
        const SimObject* simulated = placingObject(world, id);
        const bool kept = keptAside(keptByHand, id);
        if (std::size_t(id) >= knownPlaces.size() || !standsAsRecorded(knownPlaces[std::size_t(id)], simulated, kept))
            moved = placeIfMoved(scene, index, world, true) || moved;
        if (simulated && !kept && simulated->objectData[data::kContainer] >= 1)
            containedScratch.push_back(containedEntry(index, simulated->objectData[data::kContainer]));
    }
    for (int pass = 1; pass < kPasses && moved; ++pass) {
        nextPlacingPass(false);
        moved = false;
        // Nothing changes in the simulation between passes, so each contained object still sits in the container
        // the first pass found: only those whose container just moved need their state read again.
        for (const std::size_t entry : containedScratch)
            if (movedIn(movedInPass, containerOf(entry), placingPass - 1))
                moved = placeIfMoved(scene, indexOf(entry), world, false) || moved;
    }
}

void LotLife::placeObjectsOnce(Scene& scene, const std::set<std::uint32_t>& movedBefore, bool firstPass,
                               std::set<std::uint32_t>& movedNow) {
    nextPlacingPass(true);
    for (const std::uint32_t id : movedBefore) {
        if (id > kLastSimulationId) continue;
        markMoved(movedInPass, id, placingPass);
    }
    nextPlacingPass(false);
    placingFirstPass = placingPass;
    const wrn::sim::World& world = simulation->world();
    for (std::size_t index = 0; index < scene.placedObjects.size(); ++index)
        if (placeIfMoved(scene, index, world, firstPass)) movedNow.insert(scene.placedObjects[index].objectId);
}

void LotLife::nextPlacingPass(bool firstOfPlacing) {
    // The count starts again well before it wraps, and only where no pass asks about the one before.
    if (firstOfPlacing && placingPass > std::numeric_limits<std::uint32_t>::max() - std::uint32_t(2 * kPasses)) {
        std::fill(movedInPass.begin(), movedInPass.end(), std::array<std::uint32_t, 2>{});
        std::fill(placingMemos.begin(), placingMemos.end(), PlacingMemo{});
        placingPass = 1;
    }
    ++placingPass;
}

bool LotLife::placeIfMoved(Scene& scene, std::size_t index, const wrn::sim::World& world, bool firstPass) {
    const PlacedObject& object = scene.placedObjects[index];
    if (object.objectId > kLastSimulationId || !validInstance(scene, object.instance)) return false;
    const auto id = std::int16_t(object.objectId);
    const SimObject* simulated = placingObject(world, id);
    const bool kept = keptAside(keptByHand, id);
    if (knownPlaces.size() <= std::size_t(id)) knownPlaces.resize(std::size_t(id) + 1);
    KnownPlace& record = knownPlaces[std::size_t(id)];
    // No container has moved before the first pass, so only a changed record moves an object then (a new record is
    // filled without moving it); a later pass moves only what sits in a container the pass before moved.
    const std::int16_t container = simulated && !kept ? simulated->objectData[data::kContainer] : 0;
    const bool move = firstPass ? record.valid && !standsAsRecorded(record, simulated, kept)
                                : container >= 1 && movedIn(movedInPass, std::uint32_t(container), placingPass - 1);
    // The first pass leaves every record as its object stands.
    if (firstPass || move) fillRecord(record, simulated, kept);
    if (!move) return false;
    markMoved(movedInPass, std::uint32_t(id), placingPass);
    moveObject(scene, index, simulated);
    return true;
}

// Finds where a moved object now stands and puts its instance there; an object a Zora carries goes onto the
// Zora's held list instead.
void LotLife::moveObject(Scene& scene, std::size_t index, const SimObject* simulated) {
    const PlacedObject& object = scene.placedObjects[index];
    const auto instance = std::uint64_t(object.instance);
    const KnownPlace& now = knownPlaces[object.objectId];
    dropFromHeldLists(scene, instance);
    std::optional<Transform> place;
    if (now.gone)
        place = collapsedPlace();
    else if (now.container < 1)
        place = standingOnLot(scene, object, now, *simulated);
    else
        place = inContainer(scene, object, now);
    if (!place) return;
    if (!now.gone) scene.instances[instance].level = scene.groundLevel + now.level - 1;
    scene.instances[instance].transform = *place;
    if (!standingPlaces.empty()) standingPlaces.erase(instance);
    movedInstances.emplace_back(instance, *place);
    // A collapsed instance isn't drawn, so it keeps the light it had.
    if (isCollapsed(*place)) return;
    // An unlit scene has nothing to relight with.
    const bool lit = scene.thingSun || scene.thingLights;
    const bool shade = !now.gone && !toShade.empty() && toShade.erase(instance) > 0;
    if (!lit && !shade) return;
    const Transform onLot = object.transform.rigidInverse() * *place;
    if (lit) relight(scene, instance, onLot, now.level - 1);
    if (shade) shadeCreated(scene, instance, onLot, now.direction);
}

std::optional<Transform> LotLife::standingOnLot(const Scene& scene, const PlacedObject& object, const KnownPlace& now,
                                                const SimObject& simulated) const {
    if (now.u == kOutOfWorld || now.v == kOutOfWorld) return collapsedPlace();
    if (!scene.heightAt) return std::nullopt;
    const float x = float(now.u) / kFixedOne;
    const float y = float(now.v) / kFixedOne;
    float height = 0;
    if (simulated.elevationIndex >= 0)
        height = simulated.elevation;
    else if (scene.standHeight)
        height = scene.standHeight(now.level, x, y, now.direction, simulated.objectData[kPlacementWord],
                                   simulated.objectData[kPlacementFlags]);
    else
        height = scene.heightAt(now.level, x, y);
    return object.transform * facingAt(x, y, height, now.direction);
}

std::optional<Transform> LotLife::inContainer(Scene& scene, const PlacedObject& object, const KnownPlace& now) {
    const wrn::sim::World& world = simulation->world();
    const auto instance = std::uint64_t(object.instance);
    const ChainEnd end = walkChain(scene, world, now.container, now.slot, placingMemos, placingFirstPass);
    if (end.zora) {
        end.zora->held.push_back(
            {.instance = instance, .joint = jointForSlot(*end.zora, end.slot), .place = end.composed});
        const SimObject* zora = world.findIncludingRemoved(std::int16_t(end.zora->id));
        const int storey = zora ? zora->level - 1 : 0;
        relight(scene, instance, end.zora->root.rigidInverse() * end.zora->world, storey);
        return std::nullopt;
    }
    const PlacedObject* container = placedOf(scene, now.container);
    if (!container) {
        if (now.slot < 0) return std::nullopt;
        return partSlot(now.container, std::uint64_t(now.slot), scene);
    }
    if (std::optional<Transform> slot = slotPlace(*container, std::uint64_t(std::uint16_t(now.slot)), scene))
        return slot;
    return standingPlace(*container, scene);
}

std::optional<Transform> LotLife::slotPlace(const PlacedObject& object, std::uint64_t slot, const Scene& scene) {
    if (slot >= object.slots.size() || !object.slots[slot].place) return std::nullopt;
    const Transform& base = standingPlace(object, scene);
    const SimObject* playing =
        object.objectId <= kLastSimulationId ? simulation->world().find(std::int16_t(object.objectId)) : nullptr;
    if (playing && playing->animation) {
        const std::string bone = wrn::scene::lower(assets.slotBone(wrn::sim::guidOf(*playing), slot));
        const std::vector<wrn::scene::HeldJoint>* joints = nullptr;
        if (pose)
            if (const auto held = pose->heldJoints.find(int(object.objectId)); held != pose->heldJoints.end())
                joints = &held->second;
        if (!bone.empty())
            if (std::optional<Transform> joint =
                    materials.jointPose(*playing, simulation->world().simulationTime + aheadMs, animations,
                                        object.model, bone, nullptr, joints))
                return base * *joint;
    }
    return base * *object.slots[slot].place;
}

const Transform& LotLife::standingPlace(const PlacedObject& object, const Scene& scene) const {
    if (const auto standing = standingPlaces.find(std::uint64_t(object.instance)); standing != standingPlaces.end())
        return standing->second;
    return scene.instances[std::size_t(object.instance)].transform;
}

std::optional<Transform> LotLife::partSlot(std::int16_t objectId, std::uint64_t slot, const Scene& scene) {
    const SimObject* tile = simulation->world().find(objectId);
    if (!tile) return std::nullopt;
    const std::int16_t leadId = tile->objectData[data::kGroup];
    if (leadId == objectId || leadId < 1) return std::nullopt;
    const auto drawsLead = [&](const PlacedObject& object) {
        return object.objectId == std::uint32_t(leadId) && !object.model.empty() &&
               validInstance(scene, object.instance);
    };
    const auto lead = std::find_if(scene.placedObjects.begin(), scene.placedObjects.end(), drawsLead);
    if (lead == scene.placedObjects.end()) return std::nullopt;
    const auto [entry, added] = partSlotPlaces.try_emplace({objectId, slot});
    if (added) entry->second = restingSlot(*tile, slot, *lead);
    if (!entry->second) return std::nullopt;
    return standingPlace(*lead, scene) * *entry->second;
}

// The tile's slot bone in its lead's rig at rest.
std::optional<Transform> LotLife::restingSlot(const SimObject& tile, std::uint64_t slot, const PlacedObject& lead) {
    const std::string bone = wrn::scene::lower(assets.slotBone(wrn::sim::guidOf(tile), slot));
    if (bone.empty()) return std::nullopt;
    const std::shared_ptr<const wrn::scene::Rig> rig = materials.objectRig(lead.model, lead.savedJoints);
    const int joint = rig ? rig->find(bone) : -1;
    if (joint < 0) return std::nullopt;
    std::vector<Transform> posed;
    wrn::scene::poseRig(*rig, nullptr, 0, posed);
    if (std::size_t(joint) >= posed.size()) return std::nullopt;
    return posed[std::size_t(joint)];
}

void LotLife::hideModels(Scene& scene) {
    const wrn::sim::World& world = simulation->world();
    const auto hidden = [&world](std::int64_t id) {
        const SimObject* object =
            id > 0 && id <= std::int64_t(kLastSimulationId) ? world.find(std::int16_t(id)) : nullptr;
        return object && wrn::sim::modelHidden(*object);
    };
    for (const PlacedObject& object : scene.placedObjects)
        if (validInstance(scene, object.instance))
            scene.instances[std::size_t(object.instance)].hidden = hidden(object.objectId);
    for (const Actor& zora : scene.actors) {
        const bool hide = hidden(zora.id);
        for (const Actor::Skinned& part : zora.skinned)
            if (part.instance < scene.instances.size()) scene.instances[part.instance].hidden = hide;
    }
}

} // namespace app
