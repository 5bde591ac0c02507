#pragma once

#include "app/live_lot/lot_life.h"
#include "formats/scene/anim.h"
#include "scene/builder/model_keys.h"
#include "scene/model/scene.h"
#include "scene/rig/rig.h"
#include "support/rig_fixtures.h"

#include <memory>
#include <string>
#include <utility>

// Lot objects that can play animations: the live lot's caches given a skinned mesh and a rig for an object's model.
namespace wrn::test {

// A root, a door under it and the root's "root_trans" mover.
inline std::shared_ptr<const scene::Rig> doorRig() {
    auto rig = std::make_shared<scene::Rig>();
    rig->nodes.push_back({.name = "root"});
    rig->nodes.push_back({.name = "door", .parent = 0, .place = {1, 0, 0}});
    rig->nodes.push_back({.name = "root_trans", .parent = 0});
    return rig;
}

// An animation of `length` ms that moves the door, and turns the root when asked.
inline anim::Animation doorAnimation(const std::string& name, float length, bool movesRoot = false) {
    anim::Animation animation;
    animation.name = name;
    animation.length = length;
    animation.channels.push_back(channel("door", 4, tripleCurves({{0, {0, 0, 5}}, {length, {0, 2, 5}}})));
    if (movesRoot)
        animation.channels.push_back(channel("root_trans", 3, tripleCurves({{0, {0, 0, 0}}, {length, {0, 0, 90}}})));
    return animation;
}

// Gives the object's model a skinned mesh of the rig's root and door (with one blend shape when asked) in the lot
// scene, and the object a model name of its own when it is drawn without one; the mesh's index.
inline int skinObjectModel(app::LotLife& life, scene::Scene& lot, scene::PlacedObject& object,
                           std::shared_ptr<const scene::Rig> rig = doorRig(), bool morphs = false) {
    if (object.model.empty()) object.model = "animated-" + std::to_string(object.objectId);
    scene::Mesh mesh{.name = object.model + "-skinned"};
    mesh.joints = {{.name = "root"}, {.name = "door"}};
    if (morphs) mesh.morphNames = {{"open", ""}};
    lot.meshes.push_back(std::move(mesh));
    const int index = static_cast<int>(lot.meshes.size() - 1);
    life.materials.skinnedModels[scene::lower(object.model) + scene::modelkeys::overrides(object.overrides)] = index;
    life.materials.rigs[scene::lower(object.model)] = std::move(rig);
    return index;
}

} // namespace wrn::test
