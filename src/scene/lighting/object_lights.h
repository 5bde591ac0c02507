#pragma once

#include "scene/lighting/light_group.h"
#include "scene/lighting/lot_lighting.h"
#include "scene/lighting/object_lighting.h"
#include "scene/lighting/room_light.h"
#include "scene/model/instance.h"
#include "scene/model/mesh.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The lighting every drawn object part is drawn with: its room's light (or the outdoor default) and the lamps and
// window lights of that room that reach the part's box, the strongest eight.
namespace wrn::scene::objectlights {

// One lamp's light as it comes from the lot's objects.
struct LampLight {
    std::int16_t room = 0; // 0 outdoors
    std::array<float, 3> position{};
    std::array<float, 3> axis{};   // spot direction, any length
    std::array<float, 3> colour{}; // already times the intensity
    float falloff = 0;             // k of 1 / (1 + k d^2)
    bool spot = false;
    float coneAngle = 0;     // full cone, radians
    float penumbraAngle = 0; // the extra angle the cone fades over, radians
};

// A lamp or portal light ready to be chosen.
struct PointLight {
    std::int16_t room = 0;       // whose objects it may light
    ObjectLighting::Light light; // handed on when chosen
    float strength = 0;          // a quarter of |colour|
    bool oneSided = false;       // lights only the inner side of the portal's vertical plane
    std::array<float, 3> planePoint{};
    std::array<float, 2> planeNormal{}; // the lit side is where it points
};

using Rooms = std::map<std::int16_t, lotlighting::Room>;
using RoomAt = std::function<short(int storey, float x, float y)>; // 0 outdoors
using HeightAt = std::function<float(int level, float x, float y)>;
using Point = std::array<float, 3>;
using Corners = std::array<Point, 8>;
using ThingLights = std::function<std::vector<ObjectLighting>(const Mesh&, const Transform&, int storey, LightGroup)>;

// The configuration's "lightRangeCutoff" when it lacks one.
inline constexpr float kDefaultThreshold = 0.275f;

ObjectLighting fromRoom(const roomlight::Lights& lights);

// Lamps first, then each portal light's main and inner light; lights that reach nothing are dropped.
std::vector<PointLight> pointLights(const std::vector<lotlighting::PortalLight>& portals,
                                    const std::vector<LampLight>& lamps, float threshold);

// The storey an object counts as standing on: raised while the floor above is at or below it, at most 16 times.
int lightStorey(const HeightAt& height, const Transform& transform, int storey);

// The eight corners of a primitive's model-space box, placed by the transform.
Corners boxCorners(const Primitive& primitive, const Transform& transform);

// `base` with its lights and the point lights of `room` that reach the corners, strongest eight, directional
// ones first. The second form writes into `result`, reusing its storage.
ObjectLighting choose(const ObjectLighting& base, const std::vector<PointLight>& points, std::int16_t room,
                      const Corners& corners);
void choose(const ObjectLighting& base, const std::vector<PointLight>& points, std::int16_t room,
            const Corners& corners, ObjectLighting& result);

// One record per primitive of a mesh placed at `point`; empty where the default lighting applies.
std::vector<ObjectLighting> thingSets(const Rooms& rooms, const ObjectLighting& outdoor,
                                      const std::vector<PointLight>& points, const RoomAt& roomAt, const Mesh& mesh,
                                      const Transform& transform, int storey, std::array<float, 2> point,
                                      LightGroup group);

// An object's records, one per primitive, or empty.
std::vector<ObjectLighting> propLights(const Scene& scene, const Instance& instance, int storey, const Rooms& rooms,
                                       const ObjectLighting& outdoor, const std::vector<PointLight>& points,
                                       const RoomAt& roomAt);
// A window's or door's records, one per primitive (none where the default applies), or empty.
std::vector<std::optional<ObjectLighting>> portalLights(const Scene& scene, const Instance& instance, int storey,
                                                        const Rooms& rooms, const ObjectLighting& outdoor,
                                                        const std::vector<PointLight>& points, const RoomAt& roomAt);

// The object-light function a lit lot leaves in its scene: lights single objects and Zora later, owning copies of
// its inputs, each room's part bases made once. The answer's lights are then moved by each placement given, in turn
// (the lot's place among its neighbours). `into` fills the front of a list the caller keeps and answers how many
// records it holds: relighting what moves every frame reuses the list's storage.
class ThingLighter {
public:
    ThingLighter(const Rooms& rooms, const ObjectLighting& outdoor, std::vector<PointLight> points, RoomAt roomAt);

    std::size_t into(const Mesh& mesh, const Transform& transform, int storey, LightGroup group,
                     std::vector<ObjectLighting>& records) const;
    std::vector<ObjectLighting> operator()(const Mesh& mesh, const Transform& transform, int storey,
                                           LightGroup group) const;
    void placeBy(const Transform& placement) { placements_.push_back(placement); }

private:
    struct Bases {
        std::optional<ObjectLighting> objects{};
        std::optional<ObjectLighting> zora{};
    };
    std::map<std::int16_t, Bases> rooms_;
    ObjectLighting outdoor_;
    ObjectLighting outdoorZora_;
    std::vector<PointLight> points_;
    RoomAt roomAt_;
    std::vector<Transform> placements_{};
};

// A ThingLighter; empty without `roomAt`.
ThingLights thingLights(Rooms rooms, ObjectLighting outdoor, const std::vector<lotlighting::PortalLight>& portals,
                        const std::vector<LampLight>& lamps, float threshold, RoomAt roomAt);

// What `lights` answers, into the front of `records`; how many records that is. Only a ThingLighter answers without
// making a new list.
std::size_t thingLightsInto(const ThingLights& lights, const Mesh& mesh, const Transform& transform, int storey,
                            LightGroup group, std::vector<ObjectLighting>& records);

// Moves a lighting record's lamps and portal lights by a rigid placement: directions are turned (and made unit
// again unless zero), positions of the lights that have one are mapped as points.
void placeLights(ObjectLighting& lighting, const Transform& placement);

// `lights` with its answers' lights moved by `placement` after whatever moved them before; empty stays empty.
ThingLights placedThingLights(ThingLights lights, const Transform& placement);

// Refills the scene's lighting list and every instance's lighting indices.
void light(Scene& scene, const Rooms& rooms, const ObjectLighting& outdoor,
           const std::vector<lotlighting::PortalLight>& portals, const std::vector<LampLight>& lamps, float threshold,
           const RoomAt& roomAt, int groundLevel);

} // namespace wrn::scene::objectlights
