#pragma once

#include "scene/posing/actor_clips.h"
#include "scene/posing/scene_pose.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// One call of poseActors: its inputs and its per-thread scratch. Only the posing units include this.
namespace wrn::scene::scenepose {

struct ObjectNode {
    const Actor* actor = nullptr;
    std::vector<Transform> joints{};
};

struct RigHashes {
    const Rig* rig = nullptr;
    std::vector<std::uint32_t> hashes{}; // CRC-32 of each joint's name
};

// Everything a call needs beyond the pose, kept by each thread with its room between calls.
struct Scratch {
    std::vector<Transform> world{}; // the posed joints of the actor being posed
    std::vector<LayeredClip> clips{};
    std::vector<const RigAnimation*> playing{};
    std::vector<ObjectNode> objectNodes{}; // the first `objectCount` are this frame's
    std::vector<std::size_t> posedNow{};   // Zora indices
    std::vector<std::uint64_t> inHand{};   // sorted
    std::vector<std::pair<int, std::size_t>> order{};
    std::vector<std::pair<std::uint64_t, Transform>> hung{};
    std::vector<std::pair<int, Transform>> worlds{};       // this frame's
    std::vector<std::pair<int, Transform>> holderPlaces{}; // this frame's
    std::vector<RigHashes> rigHashes{};                    // the first `rigHashCount` are this call's
    std::vector<float> carried{};
    std::vector<int> ids{}, heldIds{}, poseIds{};
    std::vector<std::uint64_t> morphInstances{}, eyeInstances{};
};

Scratch& scratchOfThread();

// A holder found by id: the Zora first, then the animated objects.
struct Holder {
    const Actor* actor = nullptr;
    bool zora = false;
    std::size_t index = 0;
};

struct Frame {
    const Scene& scene;
    double time = 0;
    ScenePose& pose;
    Scratch& s;
    std::size_t objectCount = 0;
    std::size_t skinCount = 0;
    std::size_t jointCount = 0;
    std::size_t rigHashCount = 0;
    SlotPlaceFunction slotPlace{};

    Holder holder(int id) const;
    const std::vector<Transform>* objectJoints(const Actor* actor) const;
    // This frame's joints of a Zora, or with `earlier` also those the previous frame left.
    const std::vector<Transform>* zoraJoints(std::size_t index, bool earlier) const;
    bool posed(std::size_t zora) const;
    bool carried(const Actor& object) const; // one of its skinned instances is held
    bool inHand(std::uint64_t instance) const;
    int jointByHash(const Rig& rig, std::uint32_t hash);
    std::optional<Transform> slotPlaceOf(int id, std::uint32_t hash);
    void setObjectWorlds(std::uint64_t instance, const Transform& place); // of every object skinning it
    // The skin matrices, morph weights and eye values of each skinned instance; the instances drawn are placed.
    void skinAll(const Actor& actor, const std::vector<Transform>& joints, bool allPosed, bool alwaysPlace,
                 const Transform& world);
    void morphsAndEyes(std::uint64_t instance, int mesh, const Actor& actor);
    void commit();
};

template <typename Key, typename T> T* findIn(std::vector<std::pair<Key, T>>& list, Key key) {
    for (auto& entry : list)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

template <typename Key, typename T> void setIn(std::vector<std::pair<Key, T>>& list, Key key, const T& value) {
    if (T* at = findIn(list, key))
        *at = value;
    else
        list.emplace_back(key, value);
}

// Drops every entry whose key `keep` lacks; sorts `keep`.
template <typename Map, typename Key> void keepOnly(Map& map, std::vector<Key>& keep) {
    std::sort(keep.begin(), keep.end());
    for (auto it = map.begin(); it != map.end();)
        it = std::binary_search(keep.begin(), keep.end(), it->first) ? std::next(it) : map.erase(it);
}

} // namespace wrn::scene::scenepose
