/*
 * Brings a live object's scene record up to date in steps: rename it to the current model, let
 * sceneRecord produce the updated copy, then fix joints and places. A person's record takes the
 * current place outright, while another object's stored place changes only when it has moved or
 * turned noticeably. When drawn joints replace the joint list, a root joint, known by its name
 * suffix, is put at the front. The place is held as floats in the object part and as bits in
 * ScenePlace, so small helpers convert between them.
 */
#include "sim/saving/scene_records/scene_record_rewrite.h"

#include "sim/core/object_type.h"
#include "sim/saving/scene_records/scene_animations.h"
#include "sim/saving/scene_records/scene_materials.h"
#include "sim/saving/scene_records/scene_places.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::sim::lot_save_detail {
namespace {

constexpr std::string_view kRootJointSuffix = "_objt";
constexpr float kMovedApart = 0.001f;
constexpr float kTurnedDot = 0.999f;
constexpr std::size_t kPlaceValue = 7; // where an animatable part's place starts

bool isRootJoint(const cobject::PosedJoint& joint) { return joint.name.ends_with(kRootJointSuffix); }

ScenePlace placeOf(const std::array<float, 7>& floats) {
    ScenePlace place{};
    for (std::size_t i = 0; i < place.size(); ++i)
        place[i] = std::bit_cast<std::uint32_t>(floats[i]);
    return place;
}

ScenePlace animatablePlace(const cobject::AnimatablePart& part) {
    ScenePlace place{};
    std::copy_n(part.values.begin() + kPlaceValue, place.size(), place.begin());
    return place;
}

std::array<float, 7> jointPlace(const cobject::PosedJoint& joint) {
    return {joint.position[0], joint.position[1], joint.position[2], joint.rotation[0],
            joint.rotation[1], joint.rotation[2], joint.rotation[3]};
}

void putJointPlace(cobject::PosedJoint& joint, const std::array<float, 7>& place) {
    joint.position = {place[0], place[1], place[2]};
    joint.rotation = {place[3], place[4], place[5], place[6]};
}

// Apart beyond a thousandth of a tile across the ground, or turned; a change of height alone is no move.
bool placeMoved(const ScenePlace& a, const ScenePlace& b) {
    auto value = [](const ScenePlace& place, std::size_t i) { return std::bit_cast<float>(place[i]); };
    if (std::fabs(value(a, 0) - value(b, 0)) > kMovedApart || std::fabs(value(a, 1) - value(b, 1)) > kMovedApart)
        return true;
    // For unit quaternions the dot product is the cosine of half the angle between them, so 0.999
    // lets turns of up to about 5 degrees pass as none. The absolute value is taken because q and
    // -q are the same turn.
    float dot = 0.0f;
    for (std::size_t i = 3; i < 7; ++i)
        dot += value(a, i) * value(b, i);
    return std::fabs(dot) < kTurnedDot;
}

const cobject::PosedJoint* firstRootJoint(const cobject::Record& record) {
    auto found = std::ranges::find_if(record.object.joints, isRootJoint);
    return found == record.object.joints.end() ? nullptr : &*found;
}

void renameModel(cobject::Record& record, const SimObject& object, const TypeOwners& owners) {
    if (isPerson(object) || object.modelName.empty() || !owners.modelName) return;
    std::string name = owners.modelName(object);
    if (name.empty() || sameIgnoringCase(name, record.object.name)) return;
    // Entries are matched against the old name, so this must run before the part itself is
    // renamed.
    for (cobject::NodeMaterials& entry : record.object.materials)
        if (sameIgnoringCase(entry.node, record.object.name)) entry.node = name;
    record.object.name = std::move(name);
}

void placeZora(cobject::Record& record, const SimObject& zora, const TypeOwners& owners) {
    const ScenePlace place = zoraScenePlace(zora, owners.groundHeight);
    record.object.place = placeFloats(place);
    if (std::optional<PlacePair> pair = zoraPlacePair(zora, place, owners)) record.animatable.extra = storedPair(*pair);
    if (owners.drawnJoints) {
        if (std::optional<std::vector<cobject::PosedJoint>> drawn = owners.drawnJoints(zora.id)) {
            // Only the name is set here; the loop at the end gives the position and rotation. The
            // old name is copied before the joint list that old points into is replaced.
            cobject::PosedJoint root;
            const cobject::PosedJoint* old = firstRootJoint(record);
            root.name = old ? old->name : zora.definition.name + std::string(kRootJointSuffix);
            drawn->insert(drawn->begin(), std::move(root));
            record.object.joints = std::move(*drawn);
        }
    }
    for (cobject::PosedJoint& joint : record.object.joints)
        if (isRootJoint(joint)) putJointPlace(joint, record.object.place);
}

void poseAnimatable(cobject::Record& record, const SimObject& object, const TypeOwners& owners) {
    const cobject::PosedJoint* old = firstRootJoint(record);
    // A copy, because old points into the joint list that is replaced or grown below.
    const cobject::PosedJoint root = old ? *old : rootJoint(object, placeOf(record.object.place));
    std::optional<std::vector<cobject::PosedJoint>> drawn;
    if (owners.drawnJoints) drawn = owners.drawnJoints(object.id);
    if (drawn) {
        drawn->insert(drawn->begin(), root);
        record.object.joints = std::move(*drawn);
    } else if (!old) {
        record.object.joints.insert(record.object.joints.begin(), root);
    }
    putDrawnMorphs(record.object, object.id, owners);
}

void followMove(cobject::Record& record, const SimObject& object, const TypeOwners& owners) {
    const ScenePlace now = zoraScenePlace(object, owners.groundHeight);
    const ScenePlace old = placeOf(record.object.place);
    const bool animatable = record.chain == cobject::Chain::Animatable;
    // An animatable part's own place is checked too, so a stale one is renewed even when the
    // object part already matches. Otherwise the stored places stay bit for bit.
    if (!placeMoved(old, now) && !(animatable && placeMoved(animatablePlace(record.animatable), now))) return;
    const std::array<float, 7> placed = placeFloats(now);
    // A root joint moves only if it sits exactly at the old place, so one posed elsewhere keeps
    // its pose. The comparison needs record.object.place before it is overwritten below.
    for (cobject::PosedJoint& joint : record.object.joints)
        if (isRootJoint(joint) && jointPlace(joint) == record.object.place) putJointPlace(joint, placed);
    record.object.place = placed;
    if (!animatable) return;
    // The caller keeps held objects out, so both places of the pair are the new one here.
    if (std::optional<PlacePair> pair = zoraPlacePair(object, now, owners)) {
        record.animatable.extra = storedPair(*pair);
        std::ranges::copy(pair->second, record.animatable.values.begin() + kPlaceValue);
    }
}

} // namespace

cobject::Record rewrittenSceneRecord(SaveState& state, cobject::Record record, const SimObject& object) {
    const TypeOwners& owners = state.owners;
    renameModel(record, object, owners);
    cobject::Record made =
        sceneRecord(record, object, state.world, state.world.simulationTime, state.zoraAnimation, &state.clips);
    if (isPerson(object)) {
        if (made.chain == cobject::Chain::Person) placeZora(made, object, owners);
        return made;
    }
    // A root joint made here sits at the record's old place, so followMove, run after, recognises
    // it and moves it along.
    if (made.chain == cobject::Chain::Animatable) poseAnimatable(made, object, owners);
    if (object.onGrid && object.objectData[object_data::kContainer] <= 0) followMove(made, object, owners);
    return made;
}

} // namespace wrn::sim::lot_save_detail
