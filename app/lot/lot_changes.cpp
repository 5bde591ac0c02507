/*
 * Carries one step's scene changes from the live lot to the renderer and, when one is given, the
 * picker. The live lot collects indices and values in its own lists; takeLotChanges moves them out
 * into a LotChanges, and sendLotChanges replays that against the scene. The scene is read at
 * sending time, so it must already hold the instances, meshes and materials the lists speak of.
 */
#include "app/lot/lot_changes.h"

#include "app/live_lot/lot_life.h"

#include <type_traits>

namespace app {
namespace {

static_assert(std::is_same_v<std::size_t, std::uint64_t>, "the change lists hand over as they are");

// A moved-from container is only promised to be valid, not empty, so the clear is what keeps a
// change from being handed on twice.
template <class T> T taken(T& list) {
    T out = std::move(list);
    list.clear();
    return out;
}

// Searches the placed objects one by one. Negative instances are passed over before the cast,
// since -1 would become the largest index.
const wrn::scene::PlacedObject* placedObjectOf(const wrn::scene::Scene& scene, std::size_t instance) {
    for (const wrn::scene::PlacedObject& object : scene.placedObjects)
        if (object.instance >= 0 && static_cast<std::size_t>(object.instance) == instance) return &object;
    return nullptr;
}

void addInstances(const LotChanges& changes, const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                  wrn::scene::Picker* picker) {
    renderer.addMaterials(scene);
    renderer.addMeshes(scene);
    if (!changes.replacedMeshes.empty()) renderer.replaceMeshes(scene, changes.replacedMeshes);
    for (const std::size_t instance : changes.added) {
        renderer.setInstance(scene, instance);
        if (const wrn::scene::PlacedObject* object = placedObjectOf(scene, instance))
            renderer.setPlace(instance, object->transform);
        if (picker && instance < scene.instances.size()) picker->update(scene, instance);
    }
}

} // namespace

LotChanges takeLotChanges(LotLife& life) {
    LotChanges changes;
    changes.added = taken(life.changedInstances);
    changes.moved = taken(life.movedInstances);
    changes.relit = taken(life.relitInstances);
    changes.replacedMeshes = taken(life.changedMeshes);
    changes.recoloured = taken(life.recolouredInstances);
    changes.materials = taken(life.materials.materialChanges);
    return changes;
}

void sendLotChanges(const LotChanges& changes, const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                    wrn::scene::Picker* picker) {
    if (!changes.added.empty()) addInstances(changes, scene, renderer, picker);
    for (const auto& [instance, place] : changes.moved) {
        renderer.setPlace(instance, place);
        if (picker && instance < scene.instances.size()) picker->update(scene, instance);
    }
    for (const std::size_t instance : changes.relit)
        renderer.setLights(scene, instance);
    for (const std::size_t instance : changes.recoloured) {
        // The lines below index the scene's instances directly, so an index past the end is
        // skipped here.
        if (instance >= scene.instances.size()) continue;
        renderer.setShapeColor(instance, scene.instances[instance].shapeColor);
        renderer.setRefusedLook(instance, scene.instances[instance].refusedLook);
    }
    if (changes.materials.empty()) return;
    renderer.addMaterials(scene);
    for (const auto& [instance, materials] : changes.materials)
        renderer.setMaterials(instance, materials);
}

} // namespace app
