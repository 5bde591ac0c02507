/*
 * Compares the simulation's objects with what LotLife remembers having drawn, and makes, rebuilds
 * or removes scene instances where the two differ. addCreatedObjects sets the order: changed
 * groups are checked first because they can call for a full pass, then gone objects and Zora give
 * up their slots, then new Zora and last new or changed objects are drawn. A rebuild is
 * forgetDrawing followed by drawObject, and both work on the same LotLife records keyed by object
 * id, so a record added to one needs handling in the other. New object instances start collapsed
 * and wait for the next placing. rayFilter then lets rays meet objects that were drawn after the
 * view's filter was made.
 */
#include "app/live_lot/lot_life.h"

#include "app/live_lot/drawn_instances.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "scene/lot/lot_walls.h"
#include "scene/shadows/object_shadow_kinds.h"
#include "sim/core/model_names.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

// Objects and Zora that the simulation makes, changes and takes away, brought into the drawn scene.
namespace app {

namespace {

using wrn::scene::Actor;
using wrn::scene::Instance;
using wrn::scene::lower;
using wrn::scene::PlacedObject;
using wrn::scene::Scene;
using wrn::sim::SimObject;
using Overrides = std::vector<wrn::scenegraph::MaterialOverride>;
namespace data = wrn::sim::object_data;

// The largest value an int16 holds. Ids in the scene are wider, so they are compared with this
// before they are narrowed.
constexpr std::int16_t kLastSimulationId = 32767;
// Compared with the size of createdObjects, so an object that goes makes room for another.
constexpr std::size_t kMostCreated = 4096;
constexpr unsigned kModelNames = 133; // the string list of an object's model names
constexpr std::size_t kShadowFlags = 8;
constexpr std::size_t kShadowSides = 13;
constexpr std::size_t kShadowMode = 68;
// An index into personData, unlike the three above, which index objectData.
constexpr std::size_t kAgeValue = 58;
constexpr std::int16_t kBabyAge = 1;
constexpr std::uint32_t kSkinGene = 6;

// The groups the object shows, each with its material: the last change of a subset wins, and a "_null" material
// hides it.
Overrides shownGroups(const SimObject& object) {
    Overrides groups;
    for (const wrn::sim::MaterialChange& change : object.materialChanges) {
        if (change.subset.empty()) continue;
        std::string subset = lower(change.subset);
        // Erasing before the "_null" test is what lets a later change hide a group that an earlier
        // one showed: "Body" with "red" and then "body" with "x_null" leaves the list empty.
        // Lowering the subset first makes those two names match.
        std::erase_if(groups, [&subset](const auto& group) { return group.subset == subset; });
        if (lower(change.material).find("_null") == std::string::npos)
            groups.push_back({.material = change.material, .subset = std::move(subset)});
    }
    return groups;
}

// The object's model-name list, read from its own group.
std::function<std::optional<std::string>(unsigned long)> modelName(wrn::scene::Assets& assets,
                                                                   const SimObject& object) {
    // The group is copied into the function, so it doesn't need the object afterwards, but assets
    // is held by reference and has to outlive it.
    return
        [&assets, group = object.group](unsigned long index) { return assets.objectString(group, kModelNames, index); };
}

// A tile of a multi-tile object other than its lead is drawn as part of its lead's model.
bool drawnByLead(const SimObject& object) {
    // A lead of zero or below counts as no lead, and such a tile is drawn on its own.
    const std::int16_t lead = object.objectData[data::kGroup];
    return wrn::sim::isMultiTile(object) && lead > 0 && lead != object.id;
}

// A mesh of -1 is how drawObject marks an object without a model, so the sign is tested before the
// cast to an unsigned index.
bool validMesh(const Scene& scene, int mesh) { return mesh >= 0 && std::size_t(mesh) < scene.meshes.size(); }

// The subset has to be in lower case already, as shownGroups delivers it; here just the part's
// name is lowered.
bool meshHasGroup(const wrn::scene::Mesh& mesh, const std::string& subset) {
    return std::any_of(mesh.primitives.begin(), mesh.primitives.end(),
                       [&subset](const wrn::scene::Primitive& part) { return lower(part.name) == subset; });
}

// The pointer leads into placedObjects, so it must not be used after an entry has been added or
// erased there.
const PlacedObject* firstPlaced(const Scene& scene, std::int16_t id) {
    for (const PlacedObject& placed : scene.placedObjects)
        if (placed.objectId == std::uint32_t(id)) return &placed;
    return nullptr;
}

// The flag words are signed in objectData and are cast so that their bits stay as they are: -32768
// becomes 0x8000. When the mesh is missing or has no parts, the function returns early and the two
// model facts keep their defaults.
wrn::scene::objectshadow::Facts shadowFactsOf(const SimObject& object, const std::string& model, const Scene& scene,
                                              int mesh) {
    wrn::scene::objectshadow::Facts facts{.objectType =
                                              wrn::sim::definitionWord(object.definition, wrn::sim::kKindWord),
                                          .flagsA = std::uint16_t(object.objectData[kShadowFlags]),
                                          .flagsB = std::uint16_t(object.objectData[kShadowSides]),
                                          .shadowMode = std::uint16_t(object.objectData[kShadowMode])};
    if (!validMesh(scene, mesh) || scene.meshes[std::size_t(mesh)].primitives.empty()) return facts;
    facts.hasModel = lower(model) != "nullmodel";
    for (const wrn::scene::Primitive& part : scene.meshes[std::size_t(mesh)].primitives)
        facts.hasShadowGroups = facts.hasShadowGroups || wrn::scene::objectshadow::isShadowGroup(part.name);
    return facts;
}

// Not drawn until the next placing puts it in place.
Instance newInstance(const SimObject& object, const std::string& model, int mesh, const Scene& scene) {
    Instance instance;
    instance.mesh = mesh;
    instance.name = std::to_string(object.id) + " " + model;
    instance.transform = collapsedPlace();
    instance.part = wrn::scene::Part::kObject;
    instance.objectId = std::uint32_t(object.id);
    instance.shadowFacts = shadowFactsOf(object, model, scene, mesh);
    instance.shadowKind = wrn::scene::objectshadow::requested(instance.shadowFacts);
    return instance;
}

// Other records refer to an instance by its index, so slots are reused in place and the list isn't
// compacted.
std::uint64_t takeSlot(LotLife& life, Scene& scene, Instance instance) {
    // Just the last free slot is looked at. If it lies past the end of the instances, the free
    // list stays as it is and the new instance is appended.
    if (!life.freeInstances.empty() && life.freeInstances.back() < scene.instances.size()) {
        const std::uint64_t slot = life.freeInstances.back();
        life.freeInstances.pop_back();
        scene.instances[slot] = std::move(instance);
        return slot;
    }
    scene.instances.push_back(std::move(instance));
    return scene.instances.size() - 1;
}

// Each slot bone's rest place in the model; the trailing ones without a place are left off.
std::vector<PlacedObject::Slot> slotsOf(LotLife& life, std::uint32_t guid, const std::string& model) {
    std::vector<PlacedObject::Slot> slots;
    if (model.empty()) return slots;
    const std::size_t count = life.assets.slotBones(guid).size();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::string bone = life.assets.slotBone(guid, slot);
        const wrn::scene::Transform* at = bone.empty() ? nullptr : life.materials.builder.bone(model, bone);
        slots.push_back(
            {.key = bone.empty() ? 0 : wrn::hash::crc32(lower(bone)), .place = at ? std::optional(*at) : std::nullopt});
    }
    // Gaps in the middle stay, because an entry's position is its slot number. With places for
    // slots 0 and 2 of four, three entries remain and the middle one has no place; with a place
    // for slot 0 alone, one entry remains.
    while (!slots.empty() && !slots.back().place)
        slots.pop_back();
    return slots;
}

// Grows the list with default values up to the id: id 5 in an empty list gives six entries. The id
// must not be negative, since it is cast to an unsigned index.
template <typename Value> void setById(std::vector<Value>& values, std::int16_t id, Value value) {
    if (values.size() <= std::size_t(id)) values.resize(std::size_t(id) + 1);
    values[std::size_t(id)] = value;
}

// Writes the records that later passes compare against: guid, model name and material version.
// Being in createdObjects also marks the slot as made here, which forgetDrawing checks before it
// puts the slot on the free list.
void recordDrawn(LotLife& life, const SimObject& object, std::uint64_t instance) {
    const std::int16_t id = object.id;
    life.createdObjects[id] = instance;
    life.toShade.insert(instance);
    life.drawnGuids[id] = wrn::sim::guidOf(object);
    life.createdModelNames[id] = object.modelName;
    life.graphicStates[id] = object.materialVersion;
    setById(life.materials.materialStates, id, 0);
    // Valid and gone, so that the next placing moves it to where it is.
    setById(life.knownPlaces, id, LotLife::KnownPlace{.gone = true, .valid = true});
    life.changedInstances.push_back(instance);
}

// An object without a model, such as a tile drawn by its lead, still gets an instance and a
// record, with mesh -1. Without them drawnGuids would lack its id and each full pass would take it
// for a new object.
void drawObject(LotLife& life, Scene& scene, const SimObject& object, const Overrides& groups,
                const Overrides& keptCutouts, const Overrides& keptSaved) {
    life.toRebuild.erase(object.id);
    const std::string model =
        drawnByLead(object) ? std::string() : wrn::sim::createdModelName(object, modelName(life.assets, object));
    // The kept saved materials come before the groups shown now, and the model is built from both.
    // The cutouts aren't passed to that build.
    Overrides overrides = keptSaved;
    overrides.insert(overrides.end(), groups.begin(), groups.end());
    const int mesh = model.empty() ? -1 : life.materials.model(model, overrides, scene);
    const std::uint64_t instance = takeSlot(life, scene, newInstance(object, model, mesh, scene));
    PlacedObject placed{.objectId = std::uint32_t(object.id),
                        .instance = int(instance),
                        .transform = life.lotTransform,
                        .slots = slotsOf(life, wrn::sim::guidOf(object), model),
                        .model = model,
                        .overrides = keptCutouts,
                        .savedMaterials = keptSaved};
    // The recorded list runs cutouts, saved materials, shown groups. Saved materials are also
    // stored in a field of their own, so that keptOverrides can tell them from the shown groups at
    // the next rebuild.
    placed.overrides.insert(placed.overrides.end(), overrides.begin(), overrides.end());
    scene.placedObjects.push_back(std::move(placed));
    recordDrawn(life, object, instance);
}

// Takes the index out of the records that hold it, because a freed slot may soon draw another
// object, which would otherwise inherit a holder, a held shadow or a standing place. The index is
// then reported as changed.
void unhook(LotLife& life, Scene& scene, std::uint64_t instance) {
    for (Actor& zora : scene.actors)
        std::erase_if(zora.held, [instance](const Actor::Held& held) { return held.instance == instance; });
    std::erase_if(life.movedInstances, [instance](const auto& moved) { return moved.first == instance; });
    life.heldShadows.erase(instance);
    life.toShade.erase(instance);
    life.standingPlaces.erase(instance);
    life.changedInstances.push_back(instance);
}

// Undoes drawing for one id, whether this code made the instance or it was in the scene by other
// means. It goes through all placed entries with the id, not just the first.
void forgetDrawing(LotLife& life, Scene& scene, std::int16_t id) {
    const bool made = life.createdObjects.contains(id);
    for (const PlacedObject& placed : scene.placedObjects) {
        if (placed.objectId != std::uint32_t(id) || !validInstance(scene, placed.instance)) continue;
        const auto instance = std::uint64_t(placed.instance);
        // A slot made here is blanked and goes on the free list. Another instance is just
        // collapsed: it keeps its slot and its other data, and no new object takes its index.
        if (made) {
            scene.instances[instance] = Instance{};
            life.freeInstances.push_back(instance);
        } else {
            scene.instances[instance].transform = collapsedPlace();
        }
        unhook(life, scene, instance);
    }
    std::erase_if(scene.objectActors, [id](const Actor& actor) { return actor.id == id; });
    std::erase_if(scene.placedObjects,
                  [id](const PlacedObject& placed) { return placed.objectId == std::uint32_t(id); });
    // These lists grow on demand, so an id past their end has nothing to clear.
    if (std::size_t(id) < life.knownPlaces.size()) life.knownPlaces[std::size_t(id)] = {};
    if (std::size_t(id) < life.materials.materialStates.size()) life.materials.materialStates[std::size_t(id)] = 0;
    life.drawnGuids.erase(id);
    life.createdModelNames.erase(id);
    life.graphicStates.erase(id);
    life.unanimatable.erase(id); // a new drawing may animate where the old one couldn't
    // Cleared for all objects, not just for this id.
    life.partSlotPlaces.clear();
    life.createdObjects.erase(id);
}

// Whether the object now shows a group that its drawn mesh lacks.
bool lacksShownGroup(const Scene& scene, const PlacedObject& placed, const SimObject& object) {
    // No shown groups, or a mesh without parts, counts as nothing lacking, so an object without a
    // model doesn't ask for a rebuild here. The caller must have checked the placed instance,
    // because it is used as an index below.
    const Overrides groups = shownGroups(object);
    const int mesh = scene.instances[std::size_t(placed.instance)].mesh;
    if (groups.empty() || !validMesh(scene, mesh) || scene.meshes[std::size_t(mesh)].primitives.empty()) return false;
    const wrn::scene::Mesh& drawn = scene.meshes[std::size_t(mesh)];
    return std::any_of(groups.begin(), groups.end(),
                       [&drawn](const auto& group) { return !meshHasGroup(drawn, group.subset); });
}

void checkShownGroups(LotLife& life, const Scene& scene) {
    const wrn::sim::World& world = life.simulation->world();
    for (const PlacedObject& placed : scene.placedObjects) {
        // The range test comes before the cast to 16 bits, which would turn an id such as 65537
        // into 1 and look up the wrong object.
        if (placed.objectId > std::uint32_t(kLastSimulationId) || !validInstance(scene, placed.instance)) continue;
        const SimObject* object = world.find(std::int16_t(placed.objectId));
        if (!object || object->materialChanges.empty()) continue;
        // An object with no recorded version is compared at once; after that it is compared again
        // when its version moves. Storing the version before the comparison keeps an unchanged
        // object from being compared in each step.
        const auto [state, added] = life.graphicStates.try_emplace(object->id, object->materialVersion);
        if (!added && state->second == object->materialVersion) continue;
        state->second = object->materialVersion;
        if (!lacksShownGroup(scene, placed, *object)) continue;
        life.toRebuild.insert(object->id);
        // addCreatedObjects reads this flag after the check, so the rebuild happens in the same
        // step even when the object count hasn't changed.
        life.createdObjectsDone = false;
    }
}

// A freed slot draws the next object made, so the walls taken off the lot while the gone object stood there no
// longer name it: a wall coming back would cut its holes into whatever stands in the slot then.
void leaveGoneWalls(Scene& scene, std::uint64_t instance) {
    if (!scene.lotWalls) return;
    const auto names = [instance](const wrn::scene::LotWalls::Gone& gone) {
        return std::find(gone.instances.begin(), gone.instances.end(), instance) != gone.instances.end();
    };
    // Most of the work below is a copy of all the walls, so it is done just when some entry names
    // the instance.
    if (std::none_of(scene.lotWalls->gone.begin(), scene.lotWalls->gone.end(), names)) return;
    // The walls are shared, so a copy is edited and then swapped in; whoever still holds the old
    // pointer sees the old list unchanged.
    auto walls = std::make_shared<wrn::scene::LotWalls>(*scene.lotWalls);
    for (wrn::scene::LotWalls::Gone& gone : walls->gone)
        std::erase(gone.instances, instance);
    std::erase_if(walls->gone, [](const wrn::scene::LotWalls::Gone& gone) { return gone.instances.empty(); });
    scene.lotWalls = std::move(walls);
}

void forgetGoneCreated(LotLife& life, Scene& scene) {
    const wrn::sim::World& world = life.simulation->world();
    // Collected first because forgetDrawing erases from createdObjects, which would break a loop
    // running over that map.
    std::vector<std::pair<std::int16_t, std::uint64_t>> gone;
    for (const auto& [id, instance] : life.createdObjects)
        if (!world.find(id)) gone.emplace_back(id, instance);
    for (const auto& [id, instance] : gone) {
        forgetDrawing(life, scene, id);
        leaveGoneWalls(scene, instance);
    }
}

// The overrides a rebuilt object keeps from its old drawing: its "-cutout-" ones and its second list.
std::pair<Overrides, Overrides> keptOverrides(const PlacedObject* old) {
    if (!old) return {};
    Overrides cutouts;
    for (const auto& override : old->overrides)
        if (lower(override.subset).find("-cutout-") != std::string::npos) cutouts.push_back(override);
    return {std::move(cutouts), old->savedMaterials};
}

// Leaves just the groups that the drawn mesh lacks. If the mesh has "top" and the object shows
// "top" and "lamp", "lamp" alone goes into the rebuild.
void leaveOutDrawnGroups(const Scene& scene, const PlacedObject* old, Overrides& groups) {
    if (!old || !validInstance(scene, old->instance)) return;
    const int mesh = scene.instances[std::size_t(old->instance)].mesh;
    if (!validMesh(scene, mesh)) return;
    const wrn::scene::Mesh& drawn = scene.meshes[std::size_t(mesh)];
    std::erase_if(groups, [&drawn](const auto& group) { return meshHasGroup(drawn, group.subset); });
}

// Redraws for one of three reasons: another guid, another model name, or a request from
// checkShownGroups. The id must be in drawnGuids, since at() throws otherwise; drawChangedObjects
// checks that first.
void redrawIfChanged(LotLife& life, Scene& scene, const SimObject& object, Overrides groups) {
    const std::int16_t id = object.id;
    const bool newGuid = wrn::sim::guidOf(object) != life.drawnGuids.at(id);
    const auto text = life.createdModelNames.find(id);
    // With no name on record, an empty name counts as unchanged and any other name as new.
    const bool newText =
        text == life.createdModelNames.end() ? !object.modelName.empty() : text->second != object.modelName;
    const bool asked = life.toRebuild.contains(id);
    if (!newGuid && !newText && !asked) return;
    const PlacedObject* old = firstPlaced(scene, id);
    // An object that wasn't drawn here may report a name that matches the model it already shows,
    // whatever the case of the letters. The name is then recorded without a redraw, so the next
    // pass finds nothing new.
    if (!newGuid && !asked && old && !life.createdObjects.contains(id) && !object.modelName.empty() &&
        lower(object.modelName) == lower(old->model)) {
        life.createdModelNames[id] = object.modelName;
        return;
    }
    // The kept overrides are copied out now because forgetDrawing erases the entry that old points
    // to.
    auto [cutouts, saved] = keptOverrides(old);
    // Applies when a missing group is the sole reason for the rebuild. A new guid or name may
    // bring another model, so the old mesh says nothing about which groups that one needs.
    if (!newGuid && !newText) leaveOutDrawnGroups(scene, old, groups);
    forgetDrawing(life, scene, id);
    drawObject(life, scene, object, groups, cutouts, saved);
}

void drawMadeObject(LotLife& life, Scene& scene, const SimObject& object, const Overrides& groups) {
    // An object refused here gets no drawnGuids entry, so later full passes try it again and draw
    // it once the count has dropped below the limit.
    if (life.createdObjects.size() < kMostCreated) {
        drawObject(life, scene, object, groups, {}, {});
        return;
    }
    // Once per object: a lot past the limit would otherwise fill the log with this line every frame.
    if (life.undrawnCreated.insert(object.id).second)
        wrn::diag::write(wrn::diag::Level::warning, "object " + std::to_string(object.id) + " is not drawn: " +
                                                        std::to_string(kMostCreated) + " created objects already are");
}

void drawChangedObjects(LotLife& life, Scene& scene) {
    for (const auto& [id, entry] : life.simulation->world().objects) {
        const SimObject& object = *entry;
        if (object.removed || wrn::sim::isPerson(object)) continue;
        Overrides groups = shownGroups(object);
        if (!life.drawnGuids.contains(id))
            drawMadeObject(life, scene, object, groups);
        else
            redrawIfChanged(life, scene, object, std::move(groups));
    }
}

// Whether the instance was drawn for a made object in this frame, after the view last judged what is shown.
bool drawnThisFrame(const LotLife& life, const Scene& scene, std::uint64_t instance) {
    // The frame isn't tested here: rayFilter asks just about instances in changedInstances. The
    // object's record must lead back to this same slot, which leaves out instances that weren't
    // made here.
    if (instance >= scene.instances.size()) return false;
    const auto made = life.createdObjects.find(std::int16_t(scene.instances[instance].objectId));
    return made != life.createdObjects.end() && made->second == instance;
}

bool drawsZora(const Scene& scene, std::int16_t id) {
    return std::any_of(scene.actors.begin(), scene.actors.end(), [id](const Actor& actor) { return actor.id == id; });
}

void forgetZora(LotLife& life, std::int16_t id) {
    life.triedZora.erase(id);
    life.ownAnimations.erase(static_cast<std::uint32_t>(id));
}

// Zora whose objects are gone lose their parts and actors; so do those removed without being kept.
void dropGoneZora(LotLife& life, Scene& scene) {
    const wrn::sim::World& world = life.simulation->world();
    // The loop header has no increment because erase already returns the next entry.
    for (auto entry = life.zoraParts.begin(); entry != life.zoraParts.end();) {
        const std::int16_t id = entry->first;
        if (world.find(id)) {
            ++entry;
            continue;
        }
        for (const std::uint64_t instance : entry->second)
            life.freeZoraInstance(scene, instance);
        std::erase_if(scene.actors, [id](const Actor& actor) { return actor.id == id; });
        forgetZora(life, id);
        entry = life.zoraParts.erase(entry);
    }
    std::erase_if(scene.actors, [&](const Actor& actor) {
        // Actors with ids outside 1 to 32767 can't be looked up as simulation objects, so they are
        // left alone.
        if (actor.id < 1 || actor.id > kLastSimulationId) return false;
        // Removed objects are included so that a kept one can be told from one that is gone:
        // missing or removed without being kept drops the actor, removed but kept leaves it.
        const SimObject* object = world.findIncludingRemoved(static_cast<std::int16_t>(actor.id));
        if (object && (!object->removed || object->kept)) return false;
        for (const Actor::Skinned& part : actor.skinned)
            life.freeZoraInstance(scene, part.instance);
        forgetZora(life, static_cast<std::int16_t>(actor.id));
        return true;
    });
}

// A baby whose skin tone its genes don't give yet; it gets its look once they do.
bool waitsForGenes(const wrn::sim::World& world, const SimObject& zora) {
    // A Zora without a neighbor record doesn't count as waiting, so it isn't tried again on that
    // account.
    if (!zora.personData || (*zora.personData)[kAgeValue] != kBabyAge) return false;
    const wrn::sim::SavedNeighbor* neighbor = world.neighbor(world.neighborIdOf(zora));
    if (!neighbor) return false;
    const auto gene = neighbor->genes.find(kSkinGene);
    return gene == neighbor->genes.end() || gene->second.dominant.empty();
}

void noLookYet(LotLife& life, const SimObject& zora) {
    const wrn::sim::World& world = life.simulation->world();
    if (waitsForGenes(world, zora)) {
        // Takes back the mark that drawNewZora has just set, so the baby is tried again in the
        // next step. The lookless set then holds the warning to one line however many tries it
        // takes.
        life.triedZora.erase(zora.id);
        if (!life.lookless.insert(zora.id).second) return;
    }
    wrn::diag::write(wrn::diag::Level::warning, fmt::format("Zora {} (neighbor {}) is not drawn: it has no look yet",
                                                            zora.id, world.neighborIdOf(zora)));
}

// Each Zora that came onto the lot is drawn and dressed; one whose look can't be had is tried once.
void drawNewZora(LotLife& life, Scene& scene) {
    const wrn::sim::World& world = life.simulation->world();
    for (const std::int16_t id : world.personIds()) {
        const SimObject* zora = world.find(id);
        // A Zora still loading is passed over before it is marked as tried, so it gets its turn
        // once loading ends.
        if (!zora || !wrn::sim::isPerson(*zora) || life.zoraLoading(*zora)) continue;
        // The mark is set before the look is read, so a failure isn't repeated step after step. A
        // Zora that already has an actor is marked too.
        if (!life.triedZora.insert(id).second || drawsZora(scene, id)) continue;
        // The try block sits inside the loop so that one unreadable look doesn't stop the Zora
        // after it. A throw from dressing is caught here as well.
        try {
            if (life.createdZora.addCreatedZora(scene, *zora))
                life.createdZora.dressFromSource(id);
            else
                noLookYet(life, *zora);
        } catch (const std::exception& error) {
            wrn::diag::write(wrn::diag::Level::warning,
                             fmt::format("Zora {} is not drawn: its look can't be read: {}", id, error.what()));
        }
    }
}

} // namespace

// Returning false sends drawNewZora to noLookYet, and it then doesn't call the dressing function.
CreatedZora laterCreatedZora() {
    return {.addCreatedZora =
                [](Scene&, const SimObject&) {
                    WRN_WARN_ONCE("drawing a Zora who comes onto the lot isn't part of this version yet");
                    return false;
                },
            .dressFromSource =
                [](std::int16_t) { WRN_WARN_ONCE("dressing a Zora from its source isn't part of this version yet"); }};
}

void LotLife::addCreatedObjects(Scene& scene, bool dropGone) {
    checkShownGroups(*this, scene);
    const std::uint64_t count = simulation->world().objects.size();
    // Nothing is redrawn when the object count is the one the last full pass left and
    // createdObjectsDone still stands. Going from 120 objects to 121 is enough to start a pass.
    const bool quiet = count == createdObjectCount && createdObjectsDone;
    // Runs before any drawing so that the slots it frees can be reused in the same step.
    if (!quiet) forgetGoneCreated(*this, scene);
    if (dropGone) dropGoneZora(*this, scene);
    // Done even in a quiet step, because a Zora can finish loading or get its genes without the
    // object count changing.
    drawNewZora(*this, scene);
    if (quiet) return;
    drawChangedObjects(*this, scene);
    createdObjectCount = simulation->world().objects.size();
    createdObjectsDone = true;
}

void LotLife::addCreatedStep(double, Scene& scene) { addCreatedObjects(scene, true); }

// The view's filter was made before this frame's ticks, so what they made counts as shown until it is judged.
const std::vector<std::uint8_t>& LotLife::rayFilter(const Scene& scene, const std::vector<std::uint8_t>& shown) {
    // The result is either the caller's own list or the rayShown member, which the next call may
    // overwrite, so it shouldn't be kept. An empty filter is handed back as it is.
    if (shown.empty()) return shown;
    const auto hidden = [&](std::uint64_t instance) {
        return (instance >= shown.size() || shown[instance] == 0) && drawnThisFrame(*this, scene, instance);
    };
    if (std::none_of(changedInstances.begin(), changedInstances.end(), hidden)) return shown;
    rayShown.assign(shown.begin(), shown.end());
    // New instances can lie past the end of the filter. With 10 entries, 13 instances and instance
    // 12 just made, entries 10 to 12 start at 0 and the loop sets 12 to 1.
    rayShown.resize(std::max(shown.size(), scene.instances.size()), 0);
    for (const std::uint64_t instance : changedInstances)
        if (hidden(instance)) rayShown[instance] = 1;
    return rayShown;
}

} // namespace app
