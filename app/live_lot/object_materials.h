#pragma once

#include "formats/scene/cobject.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "scene/actors/animation_library.h"
#include "scene/actors/zora_actors.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/rig/rig.h"
#include "scene/zora/zora_look.h"
#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

// The time into a clip in ms: its play time (capped at its duration, times its speed, never below 0) wrapped into
// a looping clip's length or held at a one-shot's end. A looping clip exactly at a whole number of lengths shows its
// last frame.
float clipMs(const wrn::sim::PlayingAnimation& animation, double lengthMs, double nowMs);

// What a played lot adds to its drawn scene while it plays: models, materials, pictures, cubes and Zora parts
// are built once in a store scene of this cache's own builder and moved or copied into the lot scene once, their
// lot-scene indexes remembered, so the indexes the renderer holds never move. It also keeps every object's
// materials after behaviour changed them, the TV screens' pictures, and the objects' skeletons and joint poses.
// Main thread only; every cache only grows, and the lot scene must keep what it was given for the cache's life.
class ObjectMaterials {
public:
    using Overrides = std::vector<wrn::scenegraph::MaterialOverride>;
    using MorphNames = std::vector<std::pair<std::string, std::string>>;

    // The material every TV screen's own material is copied from; never asked of `isStationMaterial`.
    static constexpr const char* kScreenBase = "tvscreenanimations_screen_zoracommercial";
    static constexpr std::uint32_t kStationPictureSide = 128;

    explicit ObjectMaterials(wrn::scene::Assets& assets);
    ObjectMaterials(const ObjectMaterials&) = delete;
    ObjectMaterials& operator=(const ObjectMaterials&) = delete;

    // Refills `materialChanges` with the placed objects whose material state moved since the last look.
    void update(wrn::sim::World& world, wrn::scene::Scene& scene);
    // One lot-scene material per primitive of the mesh: its own, unless the object's material changes (later ones
    // winning) name another that can be had; a "_null" material is -2.
    std::vector<int> materialsOf(const wrn::sim::SimObject& object, const wrn::scene::Mesh& mesh,
                                 const Overrides& overrides, wrn::scene::Scene& scene);
    // By definition name, any letter case; -1, remembered for the cache's life, when none can be had.
    int material(const std::string& name, wrn::scene::Scene& scene);
    // The store's material copied in with its pictures and cube; -1 for an index the store lacks.
    int builderMaterial(int storeIndex, wrn::scene::Scene& scene);
    // A TV screen's material: the base screen's copy, unlit, showing a picture of its own that starts black.
    int stationMaterial(const std::string& name, wrn::scene::Scene& scene);
    int image(int storeIndex, wrn::scene::Scene& scene);
    int envCube(int storeIndex, wrn::scene::Scene& scene);

    // Object meshes by model name and overrides; -1, remembered, when they can't be built.
    int model(const std::string& name, wrn::scene::Scene& scene);
    int model(const std::string& name, const Overrides& overrides, wrn::scene::Scene& scene);
    int posedModel(const std::string& name, const Overrides& overrides,
                   const std::vector<wrn::cobject::SavedJoint>& joints, wrn::scene::Scene& scene);
    // A mesh without skin joints counts as one that can't be built.
    int skinnedModel(const std::string& name, const Overrides& overrides, wrn::scene::Scene& scene);

    // The Zora's actor with its part instances in the lot scene, reusing the last of `freeSlots` while it lies
    // inside the scene's instances; its skinned entries name lot-scene instances.
    wrn::scene::Actor zora(const wrn::scene::ZoraLook& look, const std::string& namePrefix,
                           const wrn::scene::Transform& place, int level, const std::string& idle,
                           wrn::scene::Scene& scene, std::vector<std::uint64_t>& freeSlots);

    // The model's skeleton, shared; with saved joints a copy of its own that rests them where they were saved.
    std::shared_ptr<const wrn::scene::Rig> objectRig(const std::string& modelName,
                                                     const std::vector<wrn::cobject::SavedJoint>& joints);
    // The posed transform of one joint of an object playing an animation; none for a Zora, an object playing
    // nothing, an unknown joint or an animation that doesn't bind. `jointsOut` gets every named joint's pose keyed
    // by the CRC-32 of its name.
    std::optional<wrn::scene::Transform> jointPose(const wrn::sim::SimObject& object, double nowMs,
                                                   wrn::scene::AnimationLibrary& animations, const std::string& rigName,
                                                   const std::string& jointName,
                                                   std::vector<std::pair<unsigned, wrn::scene::Transform>>* jointsOut,
                                                   const std::vector<wrn::scene::HeldJoint>* held);

    // The blend names a model's resources save, read once per model.
    const MorphNames& savedMorphNames(const std::string& model);

    std::map<std::string, std::shared_ptr<const wrn::scene::Rig>> rigs{}; // by lower-cased model name
    std::vector<wrn::scene::Transform> poseScratch{};                     // kept so posing allocates nothing once grown
    wrn::scene::Assets& assets;
    wrn::scene::SceneBuilder builder; // its scene is the store
    std::unordered_map<std::string, MorphNames> savedMorphs{};
    wrn::scene::RigLibrary rigLibrary;
    std::map<int, int> zoraMeshes{};              // store mesh -> lot-scene mesh of Zora parts
    std::vector<int> materialStates{};            // by object id, each object's material state when last worked out
    std::map<std::string, int> materialsByName{}; // by lower-cased name; -1 for a name that gave nothing
    bool materialsByNameFilled = false;
    std::map<int, int> images{};         // store -> lot-scene picture
    std::map<int, int> envCubes{};       // store -> lot-scene cube
    std::map<int, int> builtMaterials{}; // store -> lot-scene material
    std::map<std::string, int> models{}; // lot-scene mesh by model key; -1 for one that can't be built
    std::map<std::string, int> skinnedModels{};
    std::vector<std::pair<std::uint64_t, std::vector<int>>> materialChanges{}; // what the last update found
    std::function<bool(const std::string& lowerName)> isStationMaterial{};     // empty until the TV stations start
    std::map<std::string, int> stationPictures{}; // lower-cased screen material -> its lot-scene picture
    std::map<int, int> movedMeshes{};             // store -> lot-scene mesh of the meshes moved out

private:
    // The mesh with its primitives' materials made lot-scene ones, appended to the lot scene.
    int appendMesh(wrn::scene::Mesh mesh, wrn::scene::Scene& scene);
    // The store's mesh, moved out (leaving an emptied record) or copied, appended under `key`.
    int takeModel(std::map<std::string, int>& cache, const std::string& key, int storeMesh, bool move,
                  wrn::scene::Scene& scene);
    // A copy of the store's mesh in the lot scene; the lot-scene mesh of one moved out before.
    int copyStoreMesh(int storeMesh, wrn::scene::Scene& scene);
    // The `rigs` entry of the model, loaded on first use.
    const std::shared_ptr<const wrn::scene::Rig>& rigOf(const std::string& modelName);
};

} // namespace app
