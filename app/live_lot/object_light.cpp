#include "app/live_lot/lot_life.h"

#include "app/live_lot/drawn_instances.h"
#include "scene/lighting/object_lights.h"
#include "scene/lighting/object_sun.h"
#include "scene/shadows/object_shadow_kinds.h"
#include "sim/core/sim_object.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

using wrn::scene::Instance;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;
using wrn::scene::Transform;

// The renderer stores every distinct lighting once; the list may not grow past this.
constexpr std::size_t kMostLightings = 4096;
constexpr wrn::scene::LightGroup kPortalLit = 2;
constexpr wrn::scene::objectshadow::Kind kShadowPicture = 2;
constexpr wrn::scene::objectshadow::Kind kNoShadow = 4;
constexpr std::size_t kShapeColourKind = 71;
constexpr std::size_t kShapeAlpha = 72;
constexpr std::size_t kShapeAlphaCap = 57;
constexpr std::size_t kShapeRed = 73;
constexpr std::int16_t kColoured = 4;
constexpr std::array<float, 4> kHoveredTint{0.5f, 0.5f, 0.5f, 0.9f};
constexpr std::array<float, 4> kRefusedTint{1.0f, 0.1f, 0.1f, 0.9f};

// The sun samples of the instance as if it stood at the placement, written over its own; whether they changed.
bool resampleSun(const Scene& scene, Instance& instance, const Transform& placement) {
    const Transform kept = std::exchange(instance.transform, placement);
    const bool changed = wrn::scene::objectsun::refillThingSun(scene.thingSun, scene, instance, instance.primitiveSun);
    instance.transform = kept;
    return changed;
}

// The list index of each of the first `count` parts' lightings into `indexes`, new ones appended; false when the
// list would grow past its limit.
bool lightingIndexes(Scene& scene, const std::vector<ObjectLighting>& parts, std::size_t count,
                     std::vector<int>& indexes) {
    indexes.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const ObjectLighting& lighting = parts[i];
        const auto found = std::find(scene.lightings.begin(), scene.lightings.end(), lighting);
        if (found != scene.lightings.end()) {
            indexes.push_back(int(found - scene.lightings.begin()));
            continue;
        }
        if (scene.lightings.size() >= kMostLightings) return false;
        scene.lightings.push_back(lighting);
        indexes.push_back(int(scene.lightings.size() - 1));
    }
    return true;
}

// Sets the lighting the parts share, or -1 and one index per part; true when that changed anything.
bool setLighting(Instance& instance, const std::vector<int>& indexes) {
    const bool shared =
        !indexes.empty() && std::all_of(indexes.begin(), indexes.end(), [&](int i) { return i == indexes.front(); });
    const int lighting = shared ? indexes.front() : -1;
    const bool sameParts = shared ? instance.primitiveLightings.empty() : indexes == instance.primitiveLightings;
    if (lighting == instance.lighting && sameParts) return false;
    instance.lighting = lighting;
    if (shared)
        instance.primitiveLightings.clear();
    else
        instance.primitiveLightings = indexes;
    return true;
}

int storeyOf(const Scene& scene, std::uint64_t instance) { return scene.instances[instance].level - scene.groundLevel; }

std::optional<std::array<float, 4>> simulationColour(const wrn::sim::SimObject* object) {
    if (!object || object->removed || object->objectData[kShapeColourKind] != kColoured) return std::nullopt;
    const auto byte = [](std::int16_t value) { return float(std::uint16_t(value) & 0xFF) / 255.0f; };
    const std::array<std::int16_t, 128>& data = object->objectData;
    return std::array<float, 4>{byte(data[kShapeRed]), byte(data[kShapeRed + 1]), byte(data[kShapeRed + 2]),
                                byte(std::min(data[kShapeAlpha], data[kShapeAlphaCap]))};
}

} // namespace

void LotLife::relight(Scene& scene, std::uint64_t instance, const Transform& placement, int storey) {
    if (instance >= scene.instances.size()) return;
    Instance& drawn = scene.instances[instance];
    if (scene.thingSun && drawn.part == wrn::scene::Part::kObject && resampleSun(scene, drawn, placement))
        relitInstances.push_back(instance);
    if (!scene.thingLights || drawn.lightGroup == kPortalLit || drawn.mesh < 0 ||
        std::size_t(drawn.mesh) >= scene.meshes.size())
        return;
    const int lit = wrn::scene::objectlights::lightStorey(scene.heightAt, placement, storey);
    const std::size_t count = wrn::scene::objectlights::thingLightsInto(
        scene.thingLights, scene.meshes[std::size_t(drawn.mesh)], placement, lit, drawn.lightGroup, relitParts);
    if (!lightingIndexes(scene, relitParts, count, relitIndexes)) return;
    if (setLighting(scene.instances[instance], relitIndexes)) relitInstances.push_back(instance);
}

void LotLife::relightAll(Scene& scene) {
    for (const wrn::scene::PlacedObject& object : scene.placedObjects) {
        if (!validInstance(scene, object.instance)) continue;
        const auto instance = std::uint64_t(object.instance);
        const Transform& placement = scene.instances[instance].transform;
        if (isCollapsed(placement)) continue;
        relight(scene, instance, object.transform.rigidInverse() * placement, storeyOf(scene, instance));
    }
    for (const wrn::scene::Actor& zora : scene.actors) {
        const Transform place = zora.root.rigidInverse() * zora.world;
        for (const wrn::scene::Actor::Skinned& part : zora.skinned)
            if (part.instance < scene.instances.size())
                relight(scene, part.instance, place, storeyOf(scene, part.instance));
        const bool firstValid = !zora.skinned.empty() && zora.skinned.front().instance < scene.instances.size();
        const int heldStorey = firstValid ? storeyOf(scene, zora.skinned.front().instance) : 0;
        for (const wrn::scene::Actor::Held& part : zora.held)
            relight(scene, part.instance, place, heldStorey);
    }
    sortAndUnique(relitInstances);
}

void LotLife::shadeCreated(Scene& scene, std::uint64_t instance, const Transform& placement, std::int16_t direction) {
    if (instance >= scene.instances.size()) return;
    Instance& drawn = scene.instances[instance];
    const wrn::scene::objectshadow::Kind requested = wrn::scene::objectshadow::requested(drawn.shadowFacts);
    bool outdoors = false;
    if (scene.roomAt) {
        const int storey =
            wrn::scene::objectlights::lightStorey(scene.heightAt, placement, drawn.level - scene.groundLevel);
        outdoors = scene.roomAt(storey, placement.m[3], placement.m[7]) == 0;
    }
    drawn.shadowKind = wrn::scene::objectshadow::resolved(requested, outdoors, drawn.shadowFacts);
    if (requested == kShadowPicture) {
        drawn.shadowMesh = drawn.mesh;
        drawn.shadowTurn = std::uint8_t((2 - direction) & 7);
    }
    heldShadows.erase(instance);
}

void LotLife::shadeHeld(Scene& scene) {
    for (const wrn::scene::PlacedObject& object : scene.placedObjects) {
        if (!validInstance(scene, object.instance)) continue;
        const auto instance = std::uint64_t(object.instance);
        Instance& drawn = scene.instances[instance];
        const auto saved = heldShadows.find(instance);
        if (!held.contains(instance)) {
            if (saved == heldShadows.end()) continue;
            drawn.shadowKind = saved->second;
            heldShadows.erase(saved);
        } else if (saved == heldShadows.end() &&
                   wrn::scene::objectshadow::requested(drawn.shadowFacts) == kShadowPicture) {
            heldShadows.emplace(instance, drawn.shadowKind);
            drawn.shadowKind = kNoShadow;
        }
    }
}

void LotLife::shapeColors(Scene& scene) {
    const wrn::sim::World& world = simulation->world();
    for (const wrn::scene::PlacedObject& object : scene.placedObjects) {
        if (object.objectId > 32767 || !validInstance(scene, object.instance)) continue;
        const auto id = std::int16_t(object.objectId);
        const std::optional<std::array<float, 4>> colour = simulationColour(world.findIncludingRemoved(id));
        const bool isHovered = hovered != 0 && hovered == id;
        const bool refused = handRefused.contains(id);
        std::optional<std::array<float, 4>> shown = colour;
        if (isHovered)
            shown = kHoveredTint;
        else if (refused)
            shown = kRefusedTint;
        const bool tinted = isHovered || refused;
        Instance& drawn = scene.instances[std::size_t(object.instance)];
        const bool same = shown.has_value() == drawn.shapeColor.has_value() && (!shown || *shown == *drawn.shapeColor);
        if (same && tinted == drawn.refusedLook) continue;
        drawn.shapeColor = shown;
        drawn.refusedLook = tinted;
        recolouredInstances.push_back(std::uint64_t(object.instance));
    }
}

} // namespace app
