/*
 * Requests for models, materials and Zoras go to a builder that fills its own store scene, and the
 * results are then carried into the lot scene being drawn. Each result passes down one chain: a
 * mesh has its primitives' materials translated, and a material has its pictures and cube
 * translated, so store indexes become lot-scene indexes on the way. Maps from store index or name
 * to lot-scene index sit at each step and are asked first, because a picture, cube or plain model
 * is moved out of the store and can't be fetched there twice. Skeletons and joint poses are worked
 * out separately, from rigs cached by model name.
 */
#include "app/live_lot/object_materials.h"

#include "formats/hash.h"
#include "scene/builder/model_keys.h"
#include "scene/lot/lot_helpers.h"
#include "scene/posing/posing.h"
#include "scene/posing/rig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app {

namespace {

// Ids are narrowed to a signed 16-bit number for the simulation's lookup, and this is the highest
// one that survives the cast.
constexpr std::uint32_t kHighestObjectId = 32767;
constexpr std::size_t kPersonDataEntry = 9; // the object data entry that is 2 for a Zora
constexpr std::int16_t kPerson = 2;

// Rejects the negative markers -1 and -2 as well as indexes past the end, so a caller may index
// the list straight after it.
template <typename List> bool inside(int index, const List& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// Lower-casing the name lets spellings that differ only in letter case share one cached mesh.
std::string modelKey(const std::string& name, const ObjectMaterials::Overrides& overrides) {
    return wrn::scene::lower(name) + wrn::scene::modelkeys::overrides(overrides);
}

bool allFinite(const wrn::cobject::SavedJoint& joint) {
    const auto finite = [](float value) { return std::isfinite(value); };
    return std::all_of(joint.position.begin(), joint.position.end(), finite) &&
           std::all_of(joint.rotation.begin(), joint.rotation.end(), finite);
}

// Opaque black, without mips or stored levels, for the TV stations to draw into.
wrn::scene::Image blackPicture(std::uint32_t side) {
    wrn::scene::Image picture{.width = side, .height = side};
    // Four bytes a pixel: a side of 128 gives 65536 bytes, with the alpha bytes at 3, 7, 11 and so
    // on. The side is widened before multiplying so the product is worked out in std::size_t.
    picture.pixels.assign(std::size_t{side} * side * 4, 0);
    for (std::size_t alpha = 3; alpha < picture.pixels.size(); alpha += 4)
        picture.pixels[alpha] = 255;
    return picture;
}

} // namespace

// With a start of 1000, a duration cap of 2000, speed 1 and a clip of 800, the time 3500 gives
// min(2500, 2000) = 2000. A looped clip then stands at 2000 - 2 * 800 = 400, a one-shot at its
// end, 800.
float clipMs(const wrn::sim::PlayingAnimation& animation, double lengthMs, double nowMs) {
    const double t = std::min(nowMs - animation.startMs, static_cast<double>(animation.lengthMs)) * animation.speed;
    const double elapsed = std::max(t, 0.0);
    // A clip without a length can't be wrapped, as the remainder by zero isn't a number, so the
    // elapsed time is returned as it is.
    if (lengthMs <= 0) return static_cast<float>(elapsed);
    if (!animation.looped) return static_cast<float>(std::min(elapsed, lengthMs));
    const double into = std::fmod(elapsed, lengthMs);
    // A remainder of 0 means either a finished lap or a clip not yet begun, and t tells them
    // apart: 1600 in a clip of 800 gives 800, while 0 or a start still ahead gives 0.
    return static_cast<float>(into == 0 && t > 0 ? lengthMs : into);
}

// The assets are held by reference, so they must outlive this object.
ObjectMaterials::ObjectMaterials(wrn::scene::Assets& assets)
    : assets(assets), builder(wrn::scene::SceneBuilder{.assets = assets}), rigLibrary(assets) {}

void ObjectMaterials::update(wrn::sim::World& world, wrn::scene::Scene& scene) {
    materialChanges.clear();
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects) {
        if (placed.objectId > kHighestObjectId || !inside(placed.instance, scene.instances)) continue;
        const auto id = static_cast<std::int16_t>(placed.objectId);
        // New entries start at 0, so an object whose version is still 0 counts as unchanged and
        // its primitives keep the materials they were built with.
        if (materialStates.size() <= placed.objectId) materialStates.resize(placed.objectId + std::size_t{1}, 0);
        const wrn::sim::SimObject* object = world.find(id);
        if (!object || object->materialVersion == materialStates[placed.objectId]) continue;
        materialStates[placed.objectId] = object->materialVersion;
        const auto instance = static_cast<std::size_t>(placed.instance);
        const int mesh = scene.instances[instance].mesh;
        if (!inside(mesh, scene.meshes)) continue;
        // Working out the materials may append to the scene's materials, pictures and cubes but
        // not to its meshes, so the mesh reference handed in stays valid.
        std::vector<int> materials =
            materialsOf(*object, scene.meshes[static_cast<std::size_t>(mesh)], placed.overrides, scene);
        materialChanges.emplace_back(instance, std::move(materials));
    }
}

std::vector<int> ObjectMaterials::materialsOf(const wrn::sim::SimObject& object, const wrn::scene::Mesh& mesh,
                                              const Overrides& overrides, wrn::scene::Scene& scene) {
    std::vector<int> materials;
    materials.reserve(mesh.primitives.size());
    for (const wrn::scene::Primitive& primitive : mesh.primitives)
        materials.push_back(primitive.material);
    // Changes are applied in order over the mesh's own materials. With materials 4 and 7, a change
    // of the second primitive's subset to 9 gives 4 and 9, and a later change to 12 with an empty
    // subset gives 12 and 12.
    for (const wrn::sim::MaterialChange& change : object.materialChanges) {
        const std::string subset = wrn::scene::lower(change.subset);
        const bool hidden = wrn::scene::lower(change.material).find("_null") != std::string::npos;
        const int index =
            hidden ? -2 : material(wrn::scene::withSavedCutout(change.material, subset, overrides), scene);
        // Only -1 is skipped, which leaves what the mesh or an earlier change gave. The hidden
        // marker -2 must go through to the primitives.
        if (index == -1) continue;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
            if (subset.empty() || mesh.primitives[p].name == subset) materials[p] = index;
    }
    return materials;
}

int ObjectMaterials::material(const std::string& name, wrn::scene::Scene& scene) {
    if (!materialsByNameFilled) {
        // Of several scene materials with the same name the first one keeps the entry, since
        // try_emplace doesn't overwrite. The scene is read this way once, so materials that other
        // code appends later aren't found through it.
        for (std::size_t m = 0; m < scene.materials.size(); ++m)
            materialsByName.try_emplace(wrn::scene::lower(scene.materials[m].name), static_cast<int>(m));
        materialsByNameFilled = true;
    }
    const std::string key = wrn::scene::lower(name);
    if (const auto known = materialsByName.find(key); known != materialsByName.end()) return known->second;
    int answer = builderMaterial(builder.material(name, false), scene);
    // The builder is asked first, and a station screen is made only for a name it can't supply.
    // The base screen is left out because stationMaterial asks for it through this method, which
    // would otherwise call itself without end.
    if (answer < 0 && isStationMaterial && key != kScreenBase && isStationMaterial(key))
        answer = stationMaterial(key, scene);
    // Failures are stored too, so isStationMaterial has to be set before a station's name is first
    // asked for, or the -1 stays.
    materialsByName[key] = answer;
    return answer;
}

int ObjectMaterials::builderMaterial(int storeIndex, wrn::scene::Scene& scene) {
    if (!inside(storeIndex, builder.scene.materials)) return -1;
    if (const auto known = builtMaterials.find(storeIndex); known != builtMaterials.end()) return known->second;
    // The store's record is copied, not moved: the copy's picture and cube fields are rewritten to
    // lot-scene indexes while the original keeps its store indexes.
    wrn::scene::Material copy = builder.scene.materials[static_cast<std::size_t>(storeIndex)];
    // The order of these decides the order the pictures join the lot scene.
    copy.texture = image(copy.texture, scene);
    copy.normalMap = image(copy.normalMap, scene);
    copy.cutout = image(copy.cutout, scene);
    copy.detailTexture = image(copy.detailTexture, scene);
    copy.envCube = envCube(copy.envCube, scene);
    const auto index = static_cast<int>(scene.materials.size());
    scene.materials.push_back(std::move(copy));
    builtMaterials.emplace(storeIndex, index);
    return index;
}

// Nothing here looks for an earlier screen of that name: each call adds a new material and picture
// and points stationPictures at the new one. Going through material() gives one screen per name.
int ObjectMaterials::stationMaterial(const std::string& name, wrn::scene::Scene& scene) {
    const int base = material(kScreenBase, scene);
    if (base < 0) return -1;
    // Taken by value, since the push_back below may reallocate the scene's materials and would
    // leave a reference dangling.
    wrn::scene::Material screen = scene.materials[static_cast<std::size_t>(base)];
    screen.name = name;
    const auto picture = static_cast<int>(scene.images.size());
    scene.images.push_back(blackPicture(kStationPictureSide));
    stationPictures[name] = picture;
    screen.texture = picture;
    screen.tileCount = 0;
    screen.tileSpeed = 0;
    screen.unlit = true;
    screen.lightTinted = false;
    scene.materials.push_back(std::move(screen));
    return static_cast<int>(scene.materials.size() - 1);
}

int ObjectMaterials::image(int storeIndex, wrn::scene::Scene& scene) {
    if (!inside(storeIndex, builder.scene.images)) return -1;
    // This must come before the store is touched: after the first request the store's record is
    // empty, and only the map knows where the picture went.
    if (const auto known = images.find(storeIndex); known != images.end()) return known->second;
    wrn::scene::Image& stored = builder.scene.images[static_cast<std::size_t>(storeIndex)];
    scene.images.push_back(std::move(stored));
    // The emptied record stays in its place, so the indexes of the store's other pictures still
    // hold.
    stored = {};
    const auto index = static_cast<int>(scene.images.size() - 1);
    images.emplace(storeIndex, index);
    return index;
}

// Works as image() does, with a cube's whole list of pictures moved as one.
int ObjectMaterials::envCube(int storeIndex, wrn::scene::Scene& scene) {
    if (!inside(storeIndex, builder.scene.envCubes)) return -1;
    if (const auto known = envCubes.find(storeIndex); known != envCubes.end()) return known->second;
    std::vector<wrn::scene::Image>& stored = builder.scene.envCubes[static_cast<std::size_t>(storeIndex)];
    scene.envCubes.push_back(std::move(stored));
    stored = {};
    const auto index = static_cast<int>(scene.envCubes.size() - 1);
    envCubes.emplace(storeIndex, index);
    return index;
}

// Expects primitives that still carry store material indexes. A mesh already translated must not
// come through again, as its lot-scene indexes would be looked up as store ones. Drawn and pick
// primitives that name the same store material end up sharing one lot-scene material.
int ObjectMaterials::appendMesh(wrn::scene::Mesh mesh, wrn::scene::Scene& scene) {
    for (wrn::scene::Primitive& primitive : mesh.primitives)
        primitive.material = builderMaterial(primitive.material, scene);
    for (wrn::scene::Primitive& primitive : mesh.pickPrimitives)
        primitive.material = builderMaterial(primitive.material, scene);
    scene.meshes.push_back(std::move(mesh));
    return static_cast<int>(scene.meshes.size() - 1);
}

int ObjectMaterials::takeModel(std::map<std::string, int>& cache, const std::string& key, int storeMesh, bool move,
                               wrn::scene::Scene& scene) {
    if (!inside(storeMesh, builder.scene.meshes)) return cache[key] = -1;
    if (!move) return cache[key] = copyStoreMesh(storeMesh, scene);
    wrn::scene::Mesh& stored = builder.scene.meshes[static_cast<std::size_t>(storeMesh)];
    wrn::scene::Mesh taken = std::move(stored);
    stored = {};
    const int index = appendMesh(std::move(taken), scene);
    // Later requests that lead to this store mesh find its lot-scene index here instead of copying
    // the emptied record.
    movedMeshes.emplace(storeMesh, index);
    return cache[key] = index;
}

// The store hands the same mesh to other requests (a pose that leaves every joint at rest is the plain model);
// one moved out already is the lot scene's.
int ObjectMaterials::copyStoreMesh(int storeMesh, wrn::scene::Scene& scene) {
    // The index must lie inside the store's meshes, which both callers check. Copies aren't
    // remembered here, so each caller keeps the result in its own map.
    if (const auto moved = movedMeshes.find(storeMesh); moved != movedMeshes.end()) return moved->second;
    return appendMesh(builder.scene.meshes[static_cast<std::size_t>(storeMesh)], scene);
}

int ObjectMaterials::model(const std::string& name, wrn::scene::Scene& scene) {
    const std::string key = modelKey(name, {});
    if (const auto known = models.find(key); known != models.end()) return known->second;
    return takeModel(models, key, builder.model(name, {}, nullptr, nullptr, false), true, scene);
}

int ObjectMaterials::model(const std::string& name, const Overrides& overrides, wrn::scene::Scene& scene) {
    // Without overrides the mesh takes the plain path, which moves it out of the store. Meshes
    // with overrides are copied and the store keeps its own.
    if (overrides.empty()) return model(name, scene);
    const std::string key = modelKey(name, overrides);
    if (const auto known = models.find(key); known != models.end()) return known->second;
    return takeModel(models, key, builder.model(name, overrides, nullptr, nullptr, false), false, scene);
}

int ObjectMaterials::posedModel(const std::string& name, const Overrides& overrides,
                                const std::vector<wrn::cobject::SavedJoint>& joints, wrn::scene::Scene& scene) {
    std::string poseKey;
    // The builder fills in the pose key, so it has to be asked before the cache can be. The cache
    // then saves only the copy into the lot scene.
    const int stored = builder.savedPoseModel(name, overrides, joints, poseKey);
    const std::string key = "posed|" + poseKey + wrn::scene::modelkeys::overrides(overrides);
    if (const auto known = models.find(key); known != models.end()) return known->second;
    return takeModel(models, key, stored, false, scene);
}

int ObjectMaterials::skinnedModel(const std::string& name, const Overrides& overrides, wrn::scene::Scene& scene) {
    // The key has the same form as a plain model's, which is why skinned meshes have a map of
    // their own.
    const std::string key = modelKey(name, overrides);
    if (const auto known = skinnedModels.find(key); known != skinnedModels.end()) return known->second;
    int stored = builder.skinnedModel(name, overrides, nullptr, nullptr, false);
    if (inside(stored, builder.scene.meshes) && builder.scene.meshes[static_cast<std::size_t>(stored)].joints.empty())
        stored = -1;
    return takeModel(skinnedModels, key, stored, false, scene);
}

wrn::scene::Actor ObjectMaterials::zora(const wrn::scene::ZoraLook& look, const std::string& namePrefix,
                                        const wrn::scene::Transform& place, int level, const std::string& idle,
                                        wrn::scene::Scene& scene, std::vector<std::uint64_t>& freeSlots) {
    std::vector<wrn::scene::Instance>& store = builder.scene.instances;
    // The builder appends the Zora's parts to its own scene, so everything from this index on
    // belongs to the Zora being built.
    const std::size_t first = store.size();
    std::vector<wrn::scene::Transform> joints;
    wrn::scene::Actor actor = wrn::scene::buildZora(builder, rigLibrary, look, place, level, namePrefix, idle, joints);
    std::map<std::uint64_t, std::uint64_t> placed;
    for (std::size_t s = first; s < store.size(); ++s) {
        wrn::scene::Instance part = std::move(store[s]);
        if (inside(part.mesh, builder.scene.meshes)) {
            // Zoras that share a store mesh share one lot-scene mesh, as only the first part to
            // name it has it copied.
            auto [known, added] = zoraMeshes.try_emplace(part.mesh, -1);
            if (added) known->second = copyStoreMesh(part.mesh, scene);
            part.mesh = known->second;
        }
        std::uint64_t at = scene.instances.size();
        // Only the last free slot is looked at. With 50 instances and slot 12 free, a Zora of two
        // parts puts the first at 12 and appends the second at 50.
        if (!freeSlots.empty() && freeSlots.back() < scene.instances.size()) {
            at = freeSlots.back();
            freeSlots.pop_back();
            scene.instances[at] = std::move(part);
        } else {
            scene.instances.push_back(std::move(part));
        }
        placed.emplace(s, at);
    }
    // Drops the moved-from parts, so the store's instances don't pile up with each Zora.
    store.resize(first);
    // Up to here the skinned entries name store instances. In the example above, an entry naming
    // the second part is rewritten to 50.
    for (wrn::scene::Actor::Skinned& skinned : actor.skinned) {
        const auto found = placed.find(skinned.instance);
        if (found == placed.end()) throw std::logic_error("a Zora's part names an instance it wasn't built with");
        skinned.instance = found->second;
    }
    return actor;
}

const std::shared_ptr<const wrn::scene::Rig>& ObjectMaterials::rigOf(const std::string& modelName) {
    // The reference returned stays valid while other models are added, as a std::map doesn't move
    // its entries. If loading throws, the entry stays null and the next call tries again.
    std::shared_ptr<const wrn::scene::Rig>& rig = rigs[wrn::scene::lower(modelName)];
    if (!rig) rig = std::make_shared<const wrn::scene::Rig>(wrn::scene::loadRig(assets, modelName));
    return rig;
}

std::shared_ptr<const wrn::scene::Rig> ObjectMaterials::objectRig(const std::string& modelName,
                                                                  const std::vector<wrn::cobject::SavedJoint>& joints) {
    const std::shared_ptr<const wrn::scene::Rig>& shared = rigOf(modelName);
    if (joints.empty() || shared->nodes.empty()) return shared;
    // The saved joints go into a copy, because the shared rig also serves other objects of the
    // same model.
    auto posed = std::make_shared<wrn::scene::Rig>(*shared);
    for (const wrn::cobject::SavedJoint& joint : joints) {
        const int found = posed->find(wrn::scene::lower(joint.name));
        // A joint the rig lacks, or one with a number that isn't finite, is passed over and keeps
        // the rig's own rest place.
        if (found < 0 || !allFinite(joint)) continue;
        wrn::scene::Rig::Node& node = posed->nodes[static_cast<std::size_t>(found)];
        node.place = joint.position;
        node.turn = joint.rotation;
    }
    return posed;
}

std::optional<wrn::scene::Transform>
ObjectMaterials::jointPose(const wrn::sim::SimObject& object, double nowMs, wrn::scene::AnimationLibrary& animations,
                           const std::string& rigName, const std::string& jointName,
                           std::vector<std::pair<unsigned, wrn::scene::Transform>>* jointsOut,
                           const std::vector<wrn::scene::HeldJoint>* held) {
    if (!object.animation || object.objectData[kPersonDataEntry] == kPerson) return std::nullopt;
    const wrn::sim::PlayingAnimation& playing = *object.animation;
    // This is the model's shared rig, without the joints saved for a single object.
    const std::shared_ptr<const wrn::scene::Rig>& rig = rigOf(rigName);
    const int joint = rig->find(jointName);
    // The early returns up to the posing leave jointsOut untouched, so a caller that reuses the
    // list must go by the returned value.
    if (joint < 0) return std::nullopt;
    const std::shared_ptr<const wrn::scene::RigAnimation> bound = animations.bound(rig, playing.name, playing.mirrored);
    if (!bound) return std::nullopt;
    const double lengthMs = bound->animation ? bound->animation->length : 0.0;
    // Overwrites the scratch pose of the call before, which is why the joint's transform is handed
    // back by value.
    wrn::scene::poseRig(*rig, bound.get(), clipMs(playing, lengthMs, nowMs), poseScratch, held);
    if (jointsOut) {
        jointsOut->clear();
        for (std::size_t j = 0; j < rig->nodes.size() && j < poseScratch.size(); ++j)
            if (!rig->nodes[j].name.empty())
                jointsOut->emplace_back(wrn::hash::crc32(rig->nodes[j].name), poseScratch[j]);
    }
    if (!inside(joint, poseScratch)) return std::nullopt;
    return poseScratch[static_cast<std::size_t>(joint)];
}

const ObjectMaterials::MorphNames& ObjectMaterials::savedMorphNames(const std::string& model) {
    // One lookup both finds and adds the entry. An empty answer is remembered as well, and the
    // reference returned survives later additions, since an unordered_map keeps its elements in
    // place when it rehashes.
    auto [entry, added] = savedMorphs.try_emplace(wrn::scene::lower(model));
    if (added) entry->second = builder.savedMorphNames(model);
    return entry->second;
}

} // namespace app
