/*
 * Turns actor ids and slot name hashes into world places, and fills the pose with skin matrices,
 * morph weights and eye values for skinned instances. A frame gathers its results in the thread's
 * scratch and at the front of the pose's lists, with counters marking how much belongs to it.
 * Until commit runs, the pose's maps still hold the earlier frame's values, and slot lookups use
 * those for actors not posed yet. Commit therefore comes last: it cuts the lists to their counts
 * and replaces the maps' contents.
 */
#include "formats/hash.h"
#include "scene/posing/posing.h"
#include "scene/posing/scene_pose_frame.h"

#include <cmath>
#include <string_view>

namespace wrn::scene::scenepose {
namespace {

// A negative index would wrap to a huge value, so the callers here test the sign first.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

bool hasEyes(const Mesh& mesh) {
    return std::any_of(mesh.primitives.begin(), mesh.primitives.end(),
                       [](const Primitive& p) { return !p.eyeUvs.empty(); });
}

// `lowered` is already lower case; `text` is compared as if lower-cased (A to Z only).
bool equalsLowered(std::string_view lowered, std::string_view text) {
    if (lowered.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowered[i]) return false;
    }
    return true;
}

// A new mesh under the same instance: each morph keeps the weight of the old mesh's morph of the same names.
void carryOver(const Mesh& before, const Mesh& now, std::vector<float>& weights, std::vector<float>& carried) {
    // Morphs without a namesake stay at 0. With old names {a, b} at {0.2, 0.7} and new names {b,
    // c}, the result is {0.7, 0}.
    carried.assign(now.morphNames.size(), 0.0f);
    for (std::size_t k = 0; k < now.morphNames.size(); ++k) {
        const MorphName& name = now.morphNames[k];
        // The weights can be fewer than the old mesh's morphs, so both lengths bound the search;
        // the first namesake wins.
        for (std::size_t o = 0; o < before.morphNames.size() && o < weights.size(); ++o)
            if (before.morphNames[o].first == name.first && before.morphNames[o].second == name.second) {
                carried[k] = weights[o];
                break;
            }
    }
    // Copied back only now, because the loop above still reads the old weights by their old
    // positions.
    weights.assign(carried.begin(), carried.end());
}

// Both names must match, and the mesh's names are taken to be lower case already. The first match
// with a finite weight wins, so a non-finite entry doesn't hide a later usable one.
void seedFromSaved(const Mesh& mesh, const std::vector<cobject::SavedBlend>& saved, std::vector<float>& weights) {
    weights.assign(mesh.morphNames.size(), 0.0f);
    for (std::size_t k = 0; k < mesh.morphNames.size(); ++k)
        for (const cobject::SavedBlend& blend : saved)
            if (std::isfinite(blend.weight) && equalsLowered(mesh.morphNames[k].first, blend.name) &&
                equalsLowered(mesh.morphNames[k].second, blend.secondName)) {
                weights[k] = blend.weight;
                break;
            }
}

} // namespace

// One scratch per thread, kept between calls so its buffers keep their capacity. Two frames at
// work on one thread would overwrite each other's values.
Scratch& scratchOfThread() {
    thread_local Scratch scratch;
    return scratch;
}

// Actors are searched before object actors, so an id in both gives the actor. The index counts
// within the list that `zora` tells apart; id 0 and unknown ids give an empty holder.
Holder Frame::holder(int id) const {
    if (id == 0) return {};
    for (std::size_t i = 0; i < scene.actors.size(); ++i)
        if (scene.actors[i].id == id) return {.actor = &scene.actors[i], .zora = true, .index = i};
    for (std::size_t i = 0; i < scene.objectActors.size(); ++i)
        if (scene.objectActors[i].id == id) return {.actor = &scene.objectActors[i], .zora = false, .index = i};
    return {};
}

// Matches by address, not id, and stops at objectCount because later entries can be leftovers.
const std::vector<Transform>* Frame::objectJoints(const Actor* actor) const {
    for (std::size_t n = 0; n < objectCount; ++n)
        if (s.objectNodes[n].actor == actor) return &s.objectNodes[n].joints;
    return nullptr;
}

// With `earlier`, the search runs past this frame's jointCount entries into those still left from
// before; without it only this frame's joints are found.
const std::vector<Transform>* Frame::zoraJoints(std::size_t index, bool earlier) const {
    const std::size_t end = earlier ? pose.actorJoints.size() : jointCount;
    for (std::size_t k = 0; k < end; ++k)
        if (pose.actorJoints[k].first == index) return &pose.actorJoints[k].second;
    return nullptr;
}

bool Frame::posed(std::size_t zora) const {
    return std::find(s.posedNow.begin(), s.posedNow.end(), zora) != s.posedNow.end();
}

// The binary search needs s.inHand sorted in ascending order before the first call.
bool Frame::inHand(std::uint64_t instance) const {
    return std::binary_search(s.inHand.begin(), s.inHand.end(), instance);
}

bool Frame::carried(const Actor& object) const {
    return std::any_of(object.skinned.begin(), object.skinned.end(),
                       [&](const Actor::Skinned& skinned) { return inHand(skinned.instance); });
}

// Hashes a rig's joint names once and finds the rig again by its address, so later lookups only
// compare numbers. If two joints share a hash, the lower index is returned.
int Frame::jointByHash(const Rig& rig, std::uint32_t hash) {
    RigHashes* known = nullptr;
    for (std::size_t r = 0; r < rigHashCount && known == nullptr; ++r)
        if (s.rigHashes[r].rig == &rig) known = &s.rigHashes[r];
    if (known == nullptr) {
        // The list grows only when all its entries are taken; otherwise an old entry is
        // overwritten and its buffer reused.
        if (rigHashCount == s.rigHashes.size()) s.rigHashes.emplace_back();
        known = &s.rigHashes[rigHashCount++];
        known->rig = &rig;
        known->hashes.resize(rig.nodes.size());
        for (std::size_t j = 0; j < rig.nodes.size(); ++j)
            known->hashes[j] = hash::crc32(rig.nodes[j].name);
    }
    const auto found = std::find(known->hashes.begin(), known->hashes.end(), hash);
    return found == known->hashes.end() ? -1 : static_cast<int>(found - known->hashes.begin());
}

// Tries actors with joints, then posed objects, then placed objects. Once one of these matches the
// id, a slot it lacks ends the search with no place. An actor without a rig or joints is passed
// over instead.
std::optional<Transform> Frame::slotPlaceOf(int id, std::uint32_t hash) {
    for (std::size_t k = 0; k < scene.actors.size(); ++k) {
        const Actor& zora = scene.actors[k];
        const std::vector<Transform>* joints = zora.id == id && zora.rig ? zoraJoints(k, true) : nullptr;
        if (joints == nullptr) continue;
        const int joint = hash == 0 ? -1 : jointByHash(*zora.rig, hash);
        if (joint < 0 || at(joint) >= joints->size()) return std::nullopt;
        Transform world = zora.world;
        // An actor in posedNow must already have its world in s.worlds, since the result is used
        // untested. Other actors get their earlier world, to go with their earlier joints.
        if (posed(k)) {
            world = *findIn(s.worlds, zora.id);
        } else if (const auto before = pose.worlds.find(zora.id); before != pose.worlds.end()) {
            world = before->second;
        }
        return world * (*joints)[at(joint)];
    }
    for (std::size_t n = 0; n < objectCount; ++n) {
        const Actor& object = *s.objectNodes[n].actor;
        if (object.id != id) continue;
        const int joint = hash == 0 ? -1 : jointByHash(*object.rig, hash);
        if (joint < 0 || at(joint) >= s.objectNodes[n].joints.size()) return std::nullopt;
        Transform world = object.world;
        // Only a carried object takes its world from the earlier pose; others stay where the scene
        // puts them.
        if (const auto before = pose.worlds.find(id); before != pose.worlds.end() && carried(object))
            world = before->second;
        return world * s.objectNodes[n].joints[at(joint)];
    }
    for (const PlacedObject& placed : scene.placedObjects) {
        if (placed.objectId != static_cast<std::uint32_t>(id) || placed.slots.empty()) continue;
        if (hash == 0) return std::nullopt;
        // Slot places are in the model's frame: the object's instance puts them in the world.
        const bool drawn = placed.instance >= 0 && at(placed.instance) < scene.instances.size();
        const Transform& base = drawn ? scene.instances[at(placed.instance)].transform : placed.transform;
        for (const PlacedObject::Slot& slot : placed.slots)
            if (slot.key == hash && slot.place) return base * *slot.place;
        return std::nullopt;
    }
    return std::nullopt;
}

void Frame::setObjectWorlds(std::uint64_t instance, const Transform& place) {
    // The break leaves just the inner loop, so each object that shares the instance gets the
    // place.
    for (const Actor& object : scene.objectActors)
        for (const Actor::Skinned& skinned : object.skinned)
            if (skinned.instance == instance) {
                setIn(s.worlds, object.id, place);
                break;
            }
}

void Frame::skinAll(const Actor& actor, const std::vector<Transform>& joints, bool allPosed, bool alwaysPlace,
                    const Transform& world) {
    for (const Actor::Skinned& skinned : actor.skinned) {
        if (skinned.instance >= scene.instances.size()) continue;
        const int mesh = scene.instances[skinned.instance].mesh;
        if (mesh < 0 || at(mesh) >= scene.meshes.size()) continue;
        // Entries are reused by count to keep their matrix buffers; commit drops those past
        // skinCount.
        if (skinCount == pose.skins.size()) pose.skins.emplace_back();
        auto& [instance, matrices] = pose.skins[skinCount++];
        instance = skinned.instance;
        skinMatrices(scene.meshes[at(mesh)], skinned.nodes, *actor.rig, s.playing, joints, matrices, allPosed);
        morphsAndEyes(skinned.instance, mesh, actor);
        // An instance in hand gets no place here unless the caller insists.
        if (alwaysPlace || !inHand(skinned.instance)) pose.places.emplace_back(skinned.instance, world);
    }
}

void Frame::morphsAndEyes(std::uint64_t instance, int meshIndex, const Actor& actor) {
    const Mesh& mesh = scene.meshes[at(meshIndex)];
    if (hasEyes(mesh)) {
        // An existing entry is kept, so mixing starts from the eye values the instance had before.
        mixEyes(s.clips, pose.eyes.try_emplace(instance, EyeValues{}).first->second);
        s.eyeInstances.push_back(instance);
    }
    // Returning before the instance is listed lets commit drop weights left from a mesh that had
    // morphs.
    if (mesh.morphNames.empty()) return;
    auto weights = pose.morphWeights.find(instance);
    if (weights != pose.morphWeights.end()) {
        const auto made = pose.morphMeshes.find(instance);
        // Weights are stored by morph position, so after a mesh change they must be matched by
        // name again. If the old mesh's index is no longer valid its names can't be read, and the
        // weights are cleared.
        if (made != pose.morphMeshes.end() && made->second != meshIndex) {
            if (made->second >= 0 && at(made->second) < scene.meshes.size())
                carryOver(scene.meshes[at(made->second)], mesh, weights->second, s.carried);
            else
                weights->second.clear();
        }
    } else {
        weights = pose.morphWeights.try_emplace(instance).first;
        // Saved blends only seed a new entry; later frames go on from the mixed weights.
        if (!actor.savedBlends.empty()) seedFromSaved(mesh, actor.savedBlends, weights->second);
    }
    mixMorphWeights(mesh, s.clips, weights->second, &pose.morphBindings, meshIndex);
    pose.morphMeshes[instance] = meshIndex;
    s.morphInstances.push_back(instance);
}

void Frame::commit() {
    for (const auto& [instance, place] : s.hung)
        pose.places.emplace_back(instance, place);
    // Cutting this list any earlier would take away the joints that slotPlaceOf still finds beyond
    // jointCount.
    pose.actorJoints.resize(jointCount);
    pose.skins.resize(skinCount);
    keepOnly(pose.heldJoints, s.heldIds);
    keepOnly(pose.heldPoses, s.poseIds);
    keepOnly(pose.morphWeights, s.morphInstances);
    keepOnly(pose.morphMeshes, s.morphInstances);
    keepOnly(pose.eyes, s.eyeInstances);
    // The id list is shared scratch, so it is emptied and refilled before each map is pruned.
    s.ids.clear();
    for (const auto& [id, place] : s.holderPlaces) {
        pose.holderPlaces[id] = place;
        s.ids.push_back(id);
    }
    keepOnly(pose.holderPlaces, s.ids);
    s.ids.clear();
    for (const auto& [id, world] : s.worlds) {
        // Overwrites the earlier worlds that slotPlaceOf reads, so no slot lookup may follow in
        // this frame.
        pose.worlds[id] = world;
        s.ids.push_back(id);
    }
    keepOnly(pose.worlds, s.ids);
    s.ids.clear();
    for (std::size_t n = 0; n < objectCount; ++n) {
        const ObjectNode& node = s.objectNodes[n];
        // The joints are copied because the scratch entry is used again by later frames.
        pose.objectJoints[node.actor->id] = node.joints;
        s.ids.push_back(node.actor->id);
    }
    keepOnly(pose.objectJoints, s.ids);
}

} // namespace wrn::scene::scenepose
