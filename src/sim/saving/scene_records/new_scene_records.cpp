/*
 * Assembles a complete record from live state, for cases where no saved record exists to update.
 * Each builder works out the place first, because the stored place, the root joint and the place
 * pair all derive from it. The half-filled record then goes through sceneRecord, which adds the
 * animation list and, when handles are given, overwrites the first two animatable values.
 */
#include "sim/saving/scene_records/new_scene_records.h"

#include "sim/saving/scene_records/scene_animations.h"
#include "sim/saving/scene_records/scene_materials.h"
#include "sim/saving/scene_records/scene_places.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::sim::lot_save_detail {
namespace {

constexpr std::uint32_t kOneBits = 0x3F800000; // 1.0f
constexpr std::size_t kSettingValues = 7;      // the handle pair and the five values after it

// The root joint at the place, then the joints the scene draws the object with.
std::vector<cobject::PosedJoint> posedJoints(const SimObject& object, const ScenePlace& place,
                                             const TypeOwners& owners) {
    std::vector<cobject::PosedJoint> joints{rootJoint(object, place)};
    // An unset hook and an empty answer for this id both leave the root joint alone in the list,
    // so the list is never empty.
    if (!owners.drawnJoints) return joints;
    if (std::optional<std::vector<cobject::PosedJoint>> drawn = owners.drawnJoints(object.id))
        joints.insert(joints.end(), drawn->begin(), drawn->end());
    return joints;
}

// Lead 1.0, the settings' first seven values, and the place pair with its second place as the part's place.
cobject::AnimatablePart animatablePart(const cobject::AnimatablePart& settings, const SimObject& object,
                                       const ScenePlace& place, const TypeOwners& owners) {
    cobject::AnimatablePart part;
    part.lead = kOneBits;
    std::copy_n(settings.values.begin(), kSettingValues, part.values.begin());
    std::optional<PlacePair> pair = zoraPlacePair(object, place, owners);
    if (pair) part.extra = storedPair(*pair);
    // Refers into the local pair when there is one, so it must be used before this function
    // returns.
    const ScenePlace& own = pair ? pair->second : place;
    // The settings fill indices 0 to 6 and the place starts at index 7, so the value array must
    // hold seven more than the place's length.
    std::copy(own.begin(), own.end(), part.values.begin() + kSettingValues);
    return part;
}

} // namespace

cobject::Record newObjectSceneRecord(cobject::Chain kind, const std::string& modelName,
                                     const cobject::AnimatablePart& settings, const SimObject& object,
                                     const World& world, double now, const cobject::Animation* fallback,
                                     const TypeOwners& owners, ClipHandles* handles) {
    cobject::Record record;
    record.chain = kind;
    record.object.name = modelName;
    // The model's own material entry goes in first, so that putScriptMaterials finds it by name
    // and adds its pairs there.
    record.object.materials.push_back({modelName, kModelMaterialsValue, {}});
    putScriptMaterials(record.object, object);
    const ScenePlace place = zoraScenePlace(object, owners.groundHeight);
    record.object.place = placeFloats(place);
    record.object.joints = posedJoints(object, place, owners);
    putDrawnMorphs(record.object, object.id, owners);
    // A plain object chain has no animatable part, and sceneRecord returns early for it too.
    if (kind != cobject::Chain::Object) record.animatable = animatablePart(settings, object, place, owners);
    // The record holds no animations yet, so the fallback is the model for every entry; if it is
    // null, no entry is made.
    return sceneRecord(record, object, world, now, fallback, handles);
}

cobject::Record newZoraSceneRecord(const cobject::Record& model, const SimObject& object, const World& world,
                                   double now, const cobject::Animation* fallback, float height,
                                   const TypeOwners& owners, ClipHandles* handles) {
    cobject::Record record;
    record.chain = cobject::Chain::Person;
    // The ground lookup is replaced by one that ignores its arguments and answers the given
    // height.
    const ScenePlace place = zoraScenePlace(object, [height](int, float, float) { return height; });
    record.object.place = placeFloats(place);
    record.object.joints = posedJoints(object, place, owners);
    cobject::AnimatablePart& part = record.animatable;
    part.lead = kOneBits;
    std::copy_n(model.animatable.values.begin(), kSettingValues, part.values.begin());
    // Unlike animatablePart, this stores the Zora's own place even when a place pair exists; the
    // pair only fills the extra part.
    std::copy(place.begin(), place.end(), part.values.begin() + kSettingValues);
    if (std::optional<PlacePair> pair = zoraPlacePair(object, place, owners)) part.extra = storedPair(*pair);
    record.locomotable.value = model.locomotable.value;
    return sceneRecord(record, object, world, now, fallback, handles);
}

} // namespace wrn::sim::lot_save_detail
