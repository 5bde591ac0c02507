/*
 * Carries a finished relight of a lot into the shown scene and notes which images and instances it
 * touched. putLotLight replaces the light map pixels, then the scene-wide records (skybox, sun
 * function, shadow light, lit ground, shadow layout, thing lights), then relights instances, and
 * last switches skirt and pool water to day or night. The light is worked out in lot space, so
 * directions and lights are moved out by lotTransform, while instances are copied back through its
 * inverse. Instances share lighting records in scene.lightings through LightingList, and their sun
 * samples need scene.thingSun to be set first.
 */
#include "app/lot_light/put_lot_light.h"

#include "content/settings/lighting.h"
#include "scene/lighting/object_lights.h"
#include "scene/lighting/object_sun.h"
#include "scene/shadows/object_shadow_picture.h"
#include "scene/shadows/zora_shadows.h"
#include "scene/skirt/skirt_light.h"
#include "scene/water/pool_water.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

namespace app {

namespace {

namespace objectlights = wrn::scene::objectlights;
using wrn::scene::Image;
using wrn::scene::Instance;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;
using wrn::scene::Transform;

// False for a negative index and for one equal to the image count, so a caller can index images
// with what passes.
bool inside(int index, const Scene& scene) { return index >= 0 && std::size_t(index) < scene.images.size(); }

// Pairs the two scenes' light map images by their place in the two lists, not by index: shown
// image 7 may take its pixels from relit image 3. Entries past the end of the shorter list are
// ignored.
void putImages(Scene& scene, const LotLight& light, std::map<int, Image>* replaced, PutChanges& changes) {
    const std::vector<int> shown = lightMapImages(*scene.lightMaps);
    const std::vector<int> relit = lightMapImages(*light.scene.lightMaps);
    for (std::size_t i = 0; i < shown.size() && i < relit.size(); ++i) {
        const int u = shown[i];
        const int v = relit[i];
        if (!inside(u, scene) || !inside(v, light.scene)) continue;
        Image& target = scene.images[std::size_t(u)];
        const Image& source = light.scene.images[std::size_t(v)];
        // A pair of different sizes is skipped, never scaled.
        if (target.width != source.width || target.height != source.height) continue;
        if (replaced) {
            // Equal pixels are looked for only when the old images are kept; with a null map every
            // matching pair is copied and reported, identical or not.
            if (target.pixels == source.pixels) continue;
            // The shown pixels move over whole; the new ones are copied in once.
            (*replaced)[u] = std::move(target);
        }
        // Has to follow the move above, which empties the target. A skipped pair never gets here,
        // so it isn't reported.
        target = source;
        changes.changedImages.push_back(u);
    }
}

// Turns a copy of the sun's direction, so the light's settings stay in lot space.
void putShadowLight(Scene& scene, const LotLight& light, const Transform& lotTransform) {
    std::array<float, 3> direction = light.settings.daylight.sunDirection;
    lotTransform.apply(direction.data(), false);
    scene.sunShadow = Scene::SunShadow{
        .direction = direction,
        .shade = wrn::scene::zorahadows::shade(light.settings.daylight, light.settings.shadowStrength)};
}

// Puts a new ground object in place instead of writing into the current one, so whoever still
// holds the old pointer sees no change. A light without lit ground takes the scene's away.
void putLitGround(Scene& scene, const LotLight& light, const Transform& lotTransform) {
    if (!light.litGround) {
        scene.litGround.reset();
        return;
    }
    auto ground = std::make_shared<wrn::scene::LitGround>(*light.litGround);
    ground->transform = lotTransform.rigidInverse();
    // The shown ground's objects are carried over, as the copy would otherwise bring the relight's
    // own.
    if (scene.litGround) ground->objects = scene.litGround->objects;
    scene.litGround = std::move(ground);
}

// Gathers the lights in lot space, then moves them to where the lot stands. The qualified outer
// call is the objectlights function of the same name, not this one.
objectlights::ThingLights placedThingLights(const LotLight& light, const Transform& lotTransform) {
    return objectlights::placedThingLights(objectlights::thingLights(light.result.rooms, light.outdoor,
                                                                     light.result.portalLights, light.lampLights,
                                                                     light.lightRangeCutoff, light.base->roomAt),
                                           lotTransform);
}

// Gives 0.0 and -0.0 the same bits. They compare equal but are stored as 0x00000000 and
// 0x80000000, and equal records must hash alike to be found.
std::uint32_t bitsOf(float value) { return value == 0 ? 0u : std::bit_cast<std::uint32_t>(value); }

// Hashes ambient, tint and each light's colour and position. Records that differ elsewhere merely
// collide and are told apart by ==, but mixing in something == ignores would stop equal records
// from being shared.
struct LightingHash {
    std::size_t operator()(const ObjectLighting& lighting) const {
        std::size_t hash = 1469598103934665603ull;
        const auto mix = [&hash](float value) { hash = (hash ^ bitsOf(value)) * 1099511628211ull; };
        for (float value : lighting.ambient)
            mix(value);
        for (float value : lighting.tint)
            mix(value);
        for (const ObjectLighting::Light& l : lighting.lights) {
            for (float value : l.colour)
                mix(value);
            for (float value : l.position)
                mix(value);
        }
        return hash;
    }
};

// The scene's lighting list, where an equal record is shared and a new one added while there is room.
class LightingList {
public:
    // Indexes the records the scene already has, so a later put reuses them. Both arguments are
    // held by reference and must outlive the list, and nobody else may change the vector
    // meanwhile, since known_ wouldn't follow.
    LightingList(std::vector<ObjectLighting>& lightings, const Transform& lotTransform)
        : lightings_(lightings), lotTransform_(lotTransform) {
        for (std::size_t i = 0; i < lightings_.size(); ++i)
            known_.emplace(lightings_[i], int(i));
    }

    // The record's index once moved to where the lot stands; -1 when the list is full.
    int indexOf(ObjectLighting lighting) {
        // Placed before the lookup, because the known records are already in scene space.
        objectlights::placeLights(lighting, lotTransform_);
        const auto [first, last] = known_.equal_range(lighting);
        for (auto at = first; at != last; ++at)
            if (at->first == lighting) return at->second;
        // Tested after the lookup, so a full list still shares: with 4096 records an equal
        // lighting gets its index and only a new one gets -1.
        if (lightings_.size() >= kMaxSceneLightings) return -1;
        const int index = int(lightings_.size());
        lightings_.push_back(lighting);
        known_.emplace(std::move(lighting), index);
        return index;
    }

private:
    // Grows only at its end here, so indices already given to instances stay valid.
    std::vector<ObjectLighting>& lightings_;
    const Transform& lotTransform_;
    std::unordered_multimap<ObjectLighting, int, LightingHash> known_;
};

// What relighting one instance reads, shared by every instance of one put.
struct Relight {
    const LotLight& light;
    const Transform& lotTransform;
    Transform fromScene; // scene to lot space
    std::vector<objectlights::PointLight> points;
    std::vector<bool> marked; // a placed lot object draws it
    // Grows while instances are relit, so the portal and prop steps take the struct as non-const.
    LightingList list;
};

// One flag per instance, true where a placed object refers to it. A placed object whose instance
// is -1 or past the end marks nothing.
std::vector<bool> placedInstances(const Scene& scene) {
    std::vector<bool> marked(scene.instances.size(), false);
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects)
        if (placed.instance >= 0 && std::size_t(placed.instance) < marked.size())
            marked[std::size_t(placed.instance)] = true;
    return marked;
}

// Samples the sun for the lot-space copy and stores the result on the scene's own instance. An
// instance without samples is never given any, and one drawn by a placed lot object is left alone.
bool relightSun(Scene& scene, std::size_t i, const Instance& copy, const Relight& relight) {
    Instance& instance = scene.instances[i];
    if (relight.marked[i] || instance.primitiveSun.empty() || !scene.thingSun) return false;
    std::vector<float> samples = scene.thingSun(scene, copy);
    if (samples == instance.primitiveSun) return false;
    instance.primitiveSun = std::move(samples);
    return true;
}

// Finds one lighting per part, with -1 for a part that has none. The indices are gathered first,
// so a full list leaves the instance wholly as it was, though records added for its earlier parts
// stay in the list.
bool relightPortal(Scene& scene, std::size_t i, const Instance& copy, int storey, Relight& relight) {
    const LotLight& light = relight.light;
    std::vector<std::optional<ObjectLighting>> parts = objectlights::portalLights(
        scene, copy, storey, light.result.rooms, light.outdoor, relight.points, light.base->roomAt);
    std::vector<int> indices;
    indices.reserve(parts.size());
    for (std::optional<ObjectLighting>& part : parts) {
        const int index = part ? relight.list.indexOf(std::move(*part)) : -1;
        // Moving the value out leaves the optional engaged, so this still tells a full list from a
        // part without lighting.
        if (part && index < 0) return false;
        indices.push_back(index);
    }
    Instance& instance = scene.instances[i];
    if (indices == instance.primitiveLightings) return false;
    instance.primitiveLightings = std::move(indices);
    return true;
}

// Like relightPortal, but every part has a lighting, and parts that agree are reduced to a single
// index for the whole instance.
bool relightProp(Scene& scene, std::size_t i, const Instance& copy, int storey, Relight& relight) {
    const LotLight& light = relight.light;
    std::vector<ObjectLighting> parts = objectlights::propLights(scene, copy, storey, light.result.rooms, light.outdoor,
                                                                 relight.points, light.base->roomAt);
    std::vector<int> indices;
    indices.reserve(parts.size());
    for (ObjectLighting& part : parts) {
        const int index = relight.list.indexOf(std::move(part));
        if (index < 0) return false;
        indices.push_back(index);
    }
    int lighting = -1;
    bool allEqual = !indices.empty();
    for (int index : indices)
        allEqual = allEqual && index == indices.front();
    // Indices {5, 5, 5} become lighting 5 with an empty part list; {5, 7, 5} keep the part list
    // with lighting -1. No parts at all give -1 and an empty list.
    if (allEqual) {
        lighting = indices.front();
        indices.clear();
    }
    Instance& instance = scene.instances[i];
    if (lighting == instance.lighting && indices == instance.primitiveLightings) return false;
    instance.lighting = lighting;
    instance.primitiveLightings = std::move(indices);
    return true;
}

// Works on a copy moved to lot space, where the rooms and lights are, and counts storeys from the
// ground: level 3 with groundLevel 1 is storey 2.
bool relightInstance(Scene& scene, std::size_t i, Relight& relight) {
    Instance copy = scene.instances[i];
    copy.transform = relight.fromScene * copy.transform;
    const int storey = copy.level - scene.groundLevel;
    bool changed = relightSun(scene, i, copy, relight);
    // A placed object's instance takes portal lighting if its light group is 2, an unplaced object
    // part takes prop lighting if its group is 0, and others get the sun step alone. The call
    // stands left of || so that a changed sun doesn't skip it.
    if (relight.marked[i] && copy.lightGroup == 2)
        changed = relightPortal(scene, i, copy, storey, relight) || changed;
    else if (!relight.marked[i] && copy.part == wrn::scene::Part::kObject && copy.lightGroup == 0)
        changed = relightProp(scene, i, copy, storey, relight) || changed;
    return changed;
}

// Builds the shared inputs once, then visits the instances in order, passing over those that are
// neither objects nor sun-shaded.
void relightInstances(Scene& scene, const LotLight& light, const Transform& lotTransform, PutChanges& changes) {
    Relight relight{.light = light,
                    .lotTransform = lotTransform,
                    .fromScene = lotTransform.rigidInverse(),
                    .points =
                        objectlights::pointLights(light.result.portalLights, light.lampLights, light.lightRangeCutoff),
                    .marked = placedInstances(scene),
                    .list = LightingList(scene.lightings, lotTransform)};
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const Instance& instance = scene.instances[i];
        if (instance.part != wrn::scene::Part::kObject && !instance.sunShaded) continue;
        if (relightInstance(scene, i, relight)) changes.changedInstances.push_back(i);
    }
}

// Appends to what relightInstances reported, without looking for indices already listed. Every
// state time but night counts as day.
void switchDayOrNight(Scene& scene, const LotLight& light, PutChanges& changes) {
    const bool day = wrn::content::stateTime(light.stateName) != wrn::content::StateTime::night;
    for (const std::uint32_t i : wrn::scene::lightLotSkirt(scene, day))
        changes.changedInstances.push_back(i);
    for (const std::size_t i : wrn::scene::poolwater::lightPoolWater(scene, day))
        changes.changedInstances.push_back(i);
}

} // namespace

PutChanges putLotLight(Scene& scene, const LotLight& light, const Transform& lotTransform,
                       std::map<int, Image>* replaced) {
    PutChanges changes;
    // The base is required too, since the lighting lookups below read roomAt through it.
    if (!light.done || !scene.lightMaps || !light.scene.lightMaps || !light.base) return changes;
    putImages(scene, light, replaced, changes);
    // Without faces the scene keeps its skybox and the environment isn't reported.
    if (!light.environmentFaces.empty()) {
        scene.skybox = light.environmentFaces;
        changes.environmentChanged = true;
    }
    // Must come before relightInstances, whose sun step calls this function.
    scene.thingSun = wrn::scene::objectsun::thingSun(light.sunGrid, light.sunTransitionZone);
    putShadowLight(scene, light, lotTransform);
    putLitGround(scene, light, lotTransform);
    // Only a scene that already has a shadow layout gets a new one.
    if (scene.shadowLayout)
        scene.shadowLayout = std::make_shared<const wrn::scene::objectshadow::Layout>(
            wrn::scene::objectshadow::layout(scene, light.settings.daylight.sunDirection, lotTransform));
    scene.thingLights = placedThingLights(light, lotTransform);
    relightInstances(scene, light, lotTransform, changes);
    switchDayOrNight(scene, light, changes);
    return changes;
}

// Moves a copy, so the light itself stays in lot space and can be placed again.
ObjectLighting outdoorLotLight(const LotLight& light, const Transform& lotTransform) {
    ObjectLighting outdoor = light.outdoor;
    objectlights::placeLights(outdoor, lotTransform);
    return outdoor;
}

} // namespace app
