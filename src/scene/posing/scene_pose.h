#pragma once

#include "scene/model/scene.h"
#include "scene/posing/morphs.h"
#include "scene/rig/rig.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wrn::scene {

// The pose of a scene's actors for one frame, and what posing carries from one frame to the next. Instance
// indices index the scene's instances; actor ids are the actors' `id`. Kept by its caller, one per scene.
struct ScenePose {
    using Joints = std::vector<Transform>;

    std::vector<std::pair<std::uint64_t, Joints>> skins{};        // per skinned instance, one per skin joint
    std::vector<std::pair<std::uint64_t, Transform>> places{};    // where each posed or held instance is drawn
    std::vector<std::pair<std::uint64_t, Joints>> actorJoints{};  // by index in the scene's Zora, actor space
    std::unordered_map<int, std::vector<HeldJoint>> heldJoints{}; // each actor's local pose, its next base
    std::unordered_map<int, std::pair<double, std::vector<HeldJoint>>> heldPoses{}; // by its held-pose clip's start
    std::unordered_map<int, Transform> holderPlaces{};                              // Zora sitting on a holder's joint
    std::unordered_map<int, Transform> worlds{};                                    // posed Zora and carried objects
    std::unordered_map<int, Joints> objectJoints{};                                 // animated objects posed this frame
    // Held by owner, so a rig rebuilt where a freed one lay still counts as a change.
    std::unordered_map<int, std::shared_ptr<const Rig>> posedRigs{};
    std::unordered_map<std::uint64_t, std::vector<float>> morphWeights{};
    std::unordered_map<std::uint64_t, int> morphMeshes{}; // the mesh the weights were made for
    std::unordered_map<std::uint64_t, EyeValues> eyes{};
    MorphBindings morphBindings{}; // keyed by mesh index
};

// Poses every actor of the scene at `time` (scene seconds): animated objects first, then the Zora, holders
// before what they hold; places what they carry and what hangs on objects. Scratch storage is per thread, so
// threads may pose their own ScenePoses at once; once warm a steady scene allocates nothing.
void poseActors(const Scene& scene, double time, ScenePose& pose);

} // namespace wrn::scene
