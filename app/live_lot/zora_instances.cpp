/*
 * Turns figures built by a background loader into parts of the live scene, and takes such parts
 * out again. The simulation asks through a callback whether a neighbor's look is loaded, which
 * claims and requests the build. A finished build numbers its parts its own way, so merging
 * appends them in order of dependence, images and cubes first, then materials, meshes and
 * instances, and rewrites each reference through index maps kept between builds. Instances are
 * blanked rather than erased, and a shared list of free slots lets later figures take their
 * places.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "sim/core/sim_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace app {
namespace {

// Gives -1 for an index with no entry, so a reference the maps don't know ends up as none rather
// than pointing at an unrelated scene part.
int loadedIndex(const std::map<int, int>& indexes, int builderIndex) {
    const auto found = indexes.find(builderIndex);
    return found == indexes.end() ? -1 : found->second;
}

// A build from file data may name parts it doesn't carry; such a build is not merged.
bool namesOnlyItsParts(const ZoraLoader::Built& built) {
    // Part numbers index the build's own instances: with 3 of them, 0 to 2 pass and 3 fails. The
    // merge later uses these numbers unchecked to look up scene slots.
    const std::size_t count = built.instances.size();
    return std::all_of(built.actor.skinned.begin(), built.actor.skinned.end(),
                       [count](const wrn::scene::Actor::Skinned& part) { return part.instance < count; }) &&
           std::all_of(built.actor.held.begin(), built.actor.held.end(),
                       [count](const wrn::scene::Actor::Held& part) { return part.instance < count; });
}

template <typename Part>
void appendMapped(std::vector<std::pair<int, Part>>& parts, std::vector<Part>& to, std::map<int, int>& indexes) {
    for (auto& [builderIndex, part] : parts) {
        // Noted before the push, while the size is still the place the part will take: with 40
        // images in the scene, the next one maps to 40.
        indexes[builderIndex] = static_cast<int>(to.size());
        to.push_back(std::move(part));
    }
}

void mapMaterial(wrn::scene::Material& material, const std::map<int, int>& images, const std::map<int, int>& cubes) {
    for (int* picture : {&material.texture, &material.normalMap, &material.cutout, &material.detailTexture})
        *picture = loadedIndex(images, *picture);
    material.envCube = loadedIndex(cubes, material.envCube);
}

} // namespace

void LotLife::freeZoraInstance(wrn::scene::Scene& scene, std::uint64_t index) {
    if (index >= scene.instances.size()) return;
    // Erasing would shift the later instances and break the indexes actors hold, so the slot is
    // only emptied.
    scene.instances[index] = wrn::scene::Instance{};
    changedInstances.push_back(index);
    freeInstanceSlots.push_back(index);
}

// A fresh figure gets an entry if it has none; otherwise an existing entry is refilled, and
// without one the parts are only marked as changed. Held parts are not noted.
void LotLife::keepZoraParts(std::int16_t objectId, const wrn::scene::Actor& actor, bool fresh) {
    std::vector<std::uint64_t>* entry = nullptr;
    if (fresh) {
        entry = &zoraParts[objectId];
    } else if (auto found = zoraParts.find(objectId); found != zoraParts.end()) {
        entry = &found->second;
        entry->clear();
    }
    for (const wrn::scene::Actor::Skinned& part : actor.skinned) {
        changedInstances.push_back(part.instance);
        if (entry) entry->push_back(part.instance);
    }
}

void LotLife::removePictureZora(wrn::scene::Scene& scene, const wrn::scene::Actor& actor) {
    for (const wrn::scene::Actor::Skinned& part : actor.skinned)
        freeZoraInstance(scene, part.instance);
    for (const wrn::scene::Actor::Held& part : actor.held)
        freeZoraInstance(scene, part.instance);
}

void LotLife::loadZoraInBackground(const std::filesystem::path& installFolder) {
    // The old loader stops only once the new one has taken its place.
    std::unique_ptr<ZoraLoader> old = std::exchange(zoraLoader, std::make_unique<ZoraLoader>(installFolder));
    old.reset();
    // The callback holds a bare `this`, so it must not run after this object is gone.
    simulation->world().lookLoaded = [this](std::int16_t neighborId) { return lookLoaded(neighborId); };
}

std::optional<bool> LotLife::lookLoaded(std::int16_t neighborId) {
    const std::optional<std::filesystem::path> file = simulation->characterFile(neighborId);
    if (!file || !zoraLoader) return std::nullopt;
    wrn::sim::World& world = simulation->world();
    // Forgetting ids that are gone or no longer a person lets a later person with the same id
    // claim again.
    std::erase_if(claimedZora, [&world](std::int16_t id) {
        const wrn::sim::SimObject* object = world.find(id);
        return !object || !wrn::sim::isPerson(*object);
    });
    for (const auto& [id, object] : world.objects) {
        if (object->removed || !wrn::sim::isPerson(*object) || world.neighborIdOf(*object) != neighborId) continue;
        // The set makes repeated questions about a neighbor claim just once per object.
        if (claimedZora.insert(id).second) zoraLoader->claim(neighborId);
    }
    return zoraLoader->load(neighborId, *file, lotTransform);
}

bool LotLife::zoraLoading(const wrn::sim::SimObject& zora) const {
    if (!zoraLoader || !wrn::sim::isPerson(zora)) return false;
    const std::int16_t neighborId = simulation->world().neighborIdOf(zora);
    return neighborId != 0 && zoraLoader->loading(neighborId);
}

bool LotLife::addLoadedZora(wrn::scene::Scene& scene, const wrn::sim::SimObject& zora, ZoraLoader::Built built) {
    for (const std::string& problem : built.problems)
        wrn::diag::warnOnce(fmt::format("Zora {}: {}", zora.id, problem), __FILE__, __LINE__);
    // Both refusals come before the first append, so a rejected build leaves the scene and the
    // index maps untouched.
    if (!built.complete) return false;
    if (!namesOnlyItsParts(built)) {
        WRN_WARN_ONCE(fmt::format("Zora {}: its background build names a part it lacks", zora.id));
        return false;
    }
    appendMapped(built.images, scene.images, loadedImages);
    appendMapped(built.envCubes, scene.envCubes, loadedEnvCubes);
    for (auto& [builderIndex, material] : built.materials) {
        mapMaterial(material, loadedImages, loadedEnvCubes);
        loadedMaterials[builderIndex] = static_cast<int>(scene.materials.size());
        scene.materials.push_back(std::move(material));
    }
    for (auto& [builderIndex, mesh] : built.meshes) {
        for (wrn::scene::Primitive& primitive : mesh.primitives)
            if (primitive.material >= 0) primitive.material = loadedIndex(loadedMaterials, primitive.material);
        loadedMeshes[builderIndex] = static_cast<int>(scene.meshes.size());
        scene.meshes.push_back(std::move(mesh));
    }
    std::vector<std::uint64_t> slots;
    slots.reserve(built.instances.size());
    for (wrn::scene::Instance& instance : built.instances) {
        instance.mesh = loadedIndex(loadedMeshes, instance.mesh);
        // Level 1 is the ground: with a ground level of 2, a figure on level 1 gets 2 and on level
        // 2 gets 3.
        instance.level = scene.groundLevel + zora.level - 1;
        // With 10 instances and free slots 3 and 7, three new ones land in 7, 3 and 10, so a part
        // naming instance 0 is rewritten to 7.
        if (!freeInstanceSlots.empty() && freeInstanceSlots.back() < scene.instances.size()) {
            slots.push_back(freeInstanceSlots.back());
            freeInstanceSlots.pop_back();
            scene.instances[slots.back()] = std::move(instance);
        } else {
            slots.push_back(scene.instances.size());
            scene.instances.push_back(std::move(instance));
        }
    }
    wrn::scene::Actor actor = std::move(built.actor);
    for (wrn::scene::Actor::Skinned& part : actor.skinned)
        part.instance = slots[part.instance];
    for (wrn::scene::Actor::Held& part : actor.held)
        part.instance = slots[part.instance];
    actor.id = zora.id;
    actor.root = lotTransform;
    actor.heightAt = scene.heightAt;
    actor.slots = boneNodes(actor.rig.get(), built.slotBones);
    actor.typeFourSlots = boneNodes(actor.rig.get(), built.flaggedSlotBones);
    // Must precede the move below, which takes the part list out of `actor`.
    keepZoraParts(zora.id, actor, true);
    scene.actors.push_back(std::move(actor));
    return true;
}

} // namespace app
