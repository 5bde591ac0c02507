/*
 * Places three kinds of record as scenery: the lots' imposter objects, plants with decorations,
 * and bridge pieces. The placing functions share one loop: get a mesh index from the builder's
 * model call, pass it to place, and mark the instance only when place returned one. A record that
 * can't be placed is skipped and the loop goes on, so the returned count may be lower than the
 * list's size.
 */
#include "scene/nhood/neighborhood_objects.h"

#include "diag/log.h"
#include "scene/builder/scene_builder.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace wrn::scene {

namespace {

constexpr double kQuaternionSlack = 0.01; // how far from unit length a bridge piece's turn may be

const char* const kEffectsKind = "effects";

SceneBuilder::Overrides overridesOf(const ImposterObject& object) {
    SceneBuilder::Overrides overrides;
    for (const auto& [material, subset] : object.designModes)
        overrides.push_back({.material = material, .subset = subset});
    return overrides;
}

bool finitePlace(const nhood::PlacedObject& object) {
    return std::isfinite(object.position[0]) && std::isfinite(object.position[1]) &&
           std::isfinite(object.position[2]) && std::isfinite(object.angle);
}

// Refuses a turn that isn't close to a unit quaternion. A length of 0.995 passes, 0.98 is off by
// 0.02 and fails, and so does an all-zero turn. Squares are summed as doubles, so large floats
// don't overflow.
bool soundPlace(const nhood::Bridge& piece) {
    for (float value : piece.position)
        if (!std::isfinite(value)) return false;
    double squared = 0;
    for (float value : piece.turn)
        squared += double(value) * value;
    const double length = std::sqrt(squared);
    return std::isfinite(length) && std::abs(length - 1) <= kQuaternionSlack;
}

std::string bridgeModelName(const nhood::Bridge& piece) {
    // The id has 16 bits, so at most four hex digits: a texture word of 0x0001002a gives
    // "002a-bridge", 11 characters and the ending null.
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "%04x-bridge", unsigned(bridgeModelId(piece)));
    return name.data();
}

} // namespace

std::uint16_t bridgeModelId(const nhood::Bridge& piece) { return static_cast<std::uint16_t>(piece.texture); }

std::uint64_t placeImposterObjects(SceneBuilder& builder, const std::vector<LotObject>& objects) {
    std::uint64_t placed = 0;
    for (const LotObject& standing : objects) {
        const ImposterObject& object = standing.object;
        const int mesh = builder.model(object.name, overridesOf(object));
        Instance* instance = builder.place(mesh, object.name, object.placement, Part::kScenery, 0);
        if (!instance) continue;
        instance->neighborhoodObject = true;
        instance->lotId = static_cast<int>(standing.lot);
        instance->hasLotId = true;
        ++placed;
    }
    return placed;
}

std::uint64_t placeNeighborhoodObjects(SceneBuilder& builder, const std::vector<nhood::PlacedObject>& objects,
                                       bool decorations, const content::NeighborhoodObjectTypes& types,
                                       std::vector<EffectDecoration>& effects) {
    std::uint64_t placed = 0;
    for (const nhood::PlacedObject& object : objects) {
        const auto type = types.find(object.guid);
        // An unknown type or one without a model is passed over silently; only a broken place is
        // warned about.
        if (type == types.end() || type->second.modelName.empty()) continue;
        if (!finitePlace(object)) {
            WRN_WARN_ONCE("neighborhood: a plant or decoration with a broken place is left out");
            continue;
        }
        const std::string& model = type->second.modelName;
        const auto [x, y, z] = object.position;
        // Listed before the model is placed, so the effect stays in the list even when place
        // returns no instance. The angle is handed on in degrees, while the transform below takes
        // radians (90 becomes about 1.5708).
        if (decorations && type->second.sort == kEffectsKind) effects.push_back({model, x, y, z, object.angle});
        Instance* instance = builder.place(builder.model(model), model,
                                           Transform::at(x, y, z, object.angle * 3.1415927f / 180), Part::kScenery, 0);
        if (!instance) continue;
        // The tint is taken from the record's rotation field; the turn about the vertical comes
        // from angle alone.
        instance->objectTint = object.rotation;
        instance->neighborhoodObject = true;
        instance->neighborhoodProp = true;
        ++placed;
    }
    return placed;
}

std::uint64_t placeBridges(SceneBuilder& builder, const std::vector<nhood::Bridge>& pieces) {
    std::uint64_t placed = 0;
    for (const nhood::Bridge& piece : pieces) {
        if (!soundPlace(piece)) {
            WRN_WARN_ONCE("neighborhood: a bridge piece with a broken place is left out");
            continue;
        }
        const std::string name = bridgeModelName(piece);
        const int mesh = builder.model(name);
        // A negative index means there is no such model, and the piece is reported by name instead
        // of reaching place.
        if (mesh < 0) {
            WRN_WARN_ONCE("neighborhood: bridge piece " + name + " is missing");
            continue;
        }
        Instance* instance = builder.place(mesh, name, Transform::of(piece.position, piece.turn), Part::kScenery, 0);
        if (!instance) continue;
        instance->neighborhoodObject = true;
        instance->neighborhoodProp = true;
        ++placed;
    }
    return placed;
}

} // namespace wrn::scene
