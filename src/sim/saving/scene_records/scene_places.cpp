/*
 * Turns an object's fixed-point tile position and drawn facing into the seven values of a scene
 * place: three for position, four for a rotation quaternion. The values travel as the bits of
 * floats, and storedPair and placeFloats convert them to the forms the record's parts hold. An
 * object held in a slot gets a fixed place of no offset and no turn, and its drawn place, when
 * known, goes second in the pair. The choice of record kind is separate and rests on the
 * definition's words alone.
 */
#include "sim/saving/scene_records/scene_places.h"

#include "sim/core/object_type.h"
#include "sim/walking/headings.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace wrn::sim {
namespace {

constexpr float kFixedPointUnit = 1.0f / 65536.0f;
constexpr float kFullTurn = 6.2831855f;
constexpr std::size_t kDefinitionValuesWanted = 10;
constexpr std::size_t kAnimatableFlagWord = 99;
constexpr std::uint16_t kTypesWithScene = 20; // types from 20 up have no scene record
constexpr std::string_view kRootJointSuffix = "_objt";

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

bool heldInSlot(const SimObject& object) { return object.objectData[object_data::kContainer] > 0; }

// Positions are 16.16 fixed point and the axes swap: a y of 98304 becomes a scene x of 1.5.
float sceneX(const SimObject& object) { return static_cast<float>(object.y) * kFixedPointUnit; }
float sceneY(const SimObject& object) { return static_cast<float>(object.x) * kFixedPointUnit; }

// The drawn facing as an angle from 0 up to a full turn.
float facingAngle(const SimObject& object) {
    float heading = object.heading ? *object.heading : compassHeading(object.objectData[object_data::kDirection]);
    float angle = wrapAngle(drawnHeading(heading));
    // A quarter turn back, -1.57, becomes 4.71, so placeAt halves it to 2.36 and writes z 0.71 and
    // w -0.71. The negative angle would give the same turn with both signs flipped.
    if (angle < 0.0f) angle += kFullTurn;
    return angle;
}

ScenePlace placeAt(const SimObject& object, float z) {
    float half = facingAngle(object) / 2.0f;
    return {bitsOf(sceneX(object)), bitsOf(sceneY(object)), bitsOf(z), bitsOf(0.0f), bitsOf(0.0f),
            bitsOf(std::sin(half)), bitsOf(std::cos(half))};
}

// A w of 1 makes the rotation a valid quaternion of no turn.
ScenePlace heldPlace() { return {0, 0, 0, 0, 0, 0, bitsOf(1.0f)}; }

} // namespace

ScenePlace standingScenePlace(const SimObject& object, float z) { return placeAt(object, z); }

ScenePlace zoraScenePlace(const SimObject& object, const std::function<float(int level, float x, float y)>& height) {
    if (heldInSlot(object)) return heldPlace();
    float z = 0.0f;
    // An index of 0 counts as explicit too; only a negative one asks the height callable.
    if (object.elevationIndex >= 0) {
        z = object.elevation;
    } else if (height) {
        z = height(object.level, sceneX(object), sceneY(object));
    }
    return placeAt(object, z);
}

namespace lot_save_detail {

std::optional<PlacePair> zoraPlacePair(const SimObject& object, const ScenePlace& place, const TypeOwners& owners) {
    if (!heldInSlot(object)) return PlacePair{place, place};
    if (!owners.drawnPlace) return std::nullopt;
    std::optional<ScenePlace> drawn = owners.drawnPlace(object.id);
    if (!drawn) return std::nullopt;
    return PlacePair{place, *drawn};
}

// The second place's height, its value 2, lands at index 9.
std::array<std::uint32_t, 14> storedPair(const PlacePair& pair) {
    std::array<std::uint32_t, 14> values{};
    for (std::size_t i = 0; i < 7; ++i) {
        values[i] = pair.first[i];
        values[7 + i] = pair.second[i];
    }
    return values;
}

std::array<float, 7> placeFloats(const ScenePlace& place) {
    std::array<float, 7> floats{};
    for (std::size_t i = 0; i < 7; ++i)
        floats[i] = std::bit_cast<float>(place[i]);
    return floats;
}

cobject::PosedJoint rootJoint(const SimObject& object, const ScenePlace& place) {
    std::array<float, 7> floats = placeFloats(place);
    cobject::PosedJoint joint;
    joint.name = object.definition.name + std::string(kRootJointSuffix);
    joint.position = {floats[0], floats[1], floats[2]};
    joint.rotation = {floats[3], floats[4], floats[5], floats[6]};
    return joint;
}

std::optional<cobject::Chain> sceneChainOf(const SimObject& object) {
    const objd::ObjectDefinition& definition = object.definition;
    // A definition with fewer than 10 words gets no record kind, whatever its type. One of exactly
    // 10 words passes, and a type that needs the animatable word then falls to Chain::Object.
    if (definition.words.size() < kDefinitionValuesWanted) return std::nullopt;
    std::uint16_t type = definitionWord(definition, kKindWord);
    if (type >= kTypesWithScene) return std::nullopt;
    switch (type) {
    case 4:
    case 5:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13:
    case 18:
    case 19: {
        // A word the definition is too short to hold reads as 0.
        std::uint16_t animatable = definitionWord(definition, kAnimatableFlagWord);
        if (animatable == 0) return cobject::Chain::Object;
        if (animatable == 1) return cobject::Chain::Animatable;
        return std::nullopt;
    }
    case 8:
    case 9:
        return cobject::Chain::Animatable;
    case 2:
    case 16:
        return cobject::Chain::Person;
    default:
        return std::nullopt;
    }
}

std::array<std::uint32_t, 7> newAnimatableSettings() { return {0, 0, 0x7FFFFF00, 0x7FFFFF00, bitsOf(0.5f), 0, 0}; }

} // namespace lot_save_detail
} // namespace wrn::sim
