/*
 * Works out which light record the parts of an object get and stores the records in the scene.
 * Inside light, instances of group 0 go through propParts and those of group 2 through
 * portalParts, and Store turns the records into indices into scene.lightings. Both paths start
 * from a base, a room's lights or the outdoor set, and hand it to choose with the corners of the
 * part's box and the point lights. ThingLighter does the same for single things, with its room
 * bases worked out beforehand. Room 0 means outdoors.
 */
#include "scene/lighting/object_lights.h"
#include "scene/lighting/object_sun.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace wrn::scene::objectlights {

namespace {

// The result points into scene.meshes, so it holds only while that vector isn't resized. A
// negative or too large index gives null.
const Mesh* meshOf(const Scene& scene, const Instance& instance) {
    if (instance.mesh < 0 || std::size_t(instance.mesh) >= scene.meshes.size()) return nullptr;
    return &scene.meshes[std::size_t(instance.mesh)];
}

// Looks at lights alone, not at zoraLights. Outdoors the callers use it to drop what no lamp
// reaches.
bool holdsPointLight(const ObjectLighting& lighting) {
    for (const ObjectLighting::Light& light : lighting.lights)
        if (light.point) return true;
    return false;
}

ObjectLighting roomBase(const lotlighting::Room& room, const roomlight::Lights& lights) {
    ObjectLighting base = fromRoom(lights);
    base.tint = room.average;
    return base;
}

// The floor light-map texel under a point, brightened as the window's ambient; nothing off the map.
std::optional<std::array<float, 3>> floorTexel(const Scene& scene, int storey, const Point& p) {
    if (!scene.lightMaps) return std::nullopt;
    const LightMaps& maps = *scene.lightMaps;
    // Widened before the subtraction so it cannot overflow an int. With firstLevel -1, storey 1
    // reads slot 2; a storey below the first level goes negative and is refused.
    const long long slot = (long long)storey - maps.firstLevel;
    if (slot < 0 || std::size_t(slot) >= maps.floorImages.size()) return std::nullopt;
    const int index = maps.floorImages[std::size_t(slot)];
    if (index < 0 || std::size_t(index) >= scene.images.size()) return std::nullopt;
    const Image& image = scene.images[std::size_t(index)];
    // Eight texels a unit: x = 2.3 gives floor(18.4) = 18.
    const float fx = std::floor(p[0] * 8);
    const float fy = std::floor(p[1] * 8);
    // A negated test, so that NaN, which fails each comparison, is refused before the unsigned
    // casts below.
    if (!(fx >= 0 && fy >= 0 && fx < float(image.width) && fy < float(image.height))) return std::nullopt;
    // Four bytes a texel, row by row: in an image 64 wide, texel (18, 8) starts at (8 * 64 + 18) *
    // 4 = 2120.
    const std::size_t at = (std::size_t(fy) * image.width + std::size_t(fx)) * 4;
    if (at + 3 >= image.pixels.size()) return std::nullopt;
    // A byte of 170 becomes 1.0 and 255 becomes 1.5, so the ambient can go above 1.
    constexpr float kScale = 1.5f / 255;
    return std::array<float, 3>{image.pixels[at] * kScale, image.pixels[at + 1] * kScale,
                                image.pixels[at + 2] * kScale};
}

std::vector<ObjectLighting> propParts(const Scene& scene, const Instance& instance, const Mesh& mesh, int storey,
                                      const Rooms& rooms, const ObjectLighting& outdoor,
                                      const std::vector<PointLight>& points, const RoomAt& roomAt) {
    std::array<float, 2> point{instance.transform.m[3], instance.transform.m[7]};
    // Objects tested at their top look up the room under the middle of their placed box instead of
    // at their translation. In this mode testPoints repeats one point for all parts, so the first
    // is enough.
    if (instance.sunTest == SunTest::top) {
        const std::vector<objectsun::Point> tests = objectsun::testPoints(scene, instance);
        if (!tests.empty()) point = {tests[0][0], tests[0][1]};
    }
    storey = lightStorey(scene.heightAt, instance.transform, storey);
    return thingSets(rooms, outdoor, points, roomAt, mesh, instance.transform, storey, point, 0);
}

// Each part asks for the room at its own test point, so with SunTest::eachPart the parts of one
// instance can take lights from different rooms. A part without a record stays nullopt, which
// keeps entry i matched to primitive i.
std::vector<std::optional<ObjectLighting>> portalParts(const Scene& scene, const Instance& instance, const Mesh& mesh,
                                                       int storey, const Rooms& rooms, const ObjectLighting& outdoor,
                                                       const std::vector<PointLight>& points, const RoomAt& roomAt) {
    const std::vector<objectsun::Point> tests = objectsun::testPoints(scene, instance);
    const std::size_t count = std::min(tests.size(), mesh.primitives.size());
    std::vector<std::optional<ObjectLighting>> parts(count);
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Point& p = tests[i];
        const Corners corners = boxCorners(mesh.primitives[i], instance.transform);
        const std::int16_t room = roomAt(storey, p[0], p[1]);
        if (room == 0) {
            ObjectLighting lit = choose(outdoor, points, 0, corners);
            if (holdsPointLight(lit)) parts[i] = std::move(lit);
        } else if (auto found = rooms.find(room); found != rooms.end() && found->second.wallLights) {
            ObjectLighting base = roomBase(found->second, *found->second.wallLights);
            // The floor's colour replaces the room's ambient before choose runs; off the map the
            // room's own ambient stays.
            if (auto texel = floorTexel(scene, storey, p)) base.ambient = *texel;
            parts[i] = choose(base, points, room, corners);
        }
        any = any || parts[i].has_value();
    }
    // With no part lit the list is emptied, so light leaves primitiveLightings empty instead of
    // filling it with -1.
    if (!any) parts.clear();
    return parts;
}

// Floats compare equal as the key's numbers do, so -0 and +0 hash alike; NaN keys are never looked up.
std::uint32_t bitsOf(float value) { return value == 0 ? 0u : std::bit_cast<std::uint32_t>(value); }

// Keys that KeyEqual calls equal must hash alike, which is why the values go through bitsOf. The
// arithmetic is unsigned, so overflow in the multiplication wraps and is well defined.
struct KeyHash {
    std::size_t operator()(const std::vector<float>& key) const {
        std::size_t hash = 1469598103934665603ull;
        for (float value : key)
            hash = (hash ^ bitsOf(value)) * 1099511628211ull;
        return hash;
    }
};

struct KeyEqual {
    bool operator()(const std::vector<float>& a, const std::vector<float>& b) const { return a == b; }
};

// Stores each distinct record once in the scene's list.
class Store {
public:
    // The list is held by reference: it must outlive the Store, and nothing else may remove or
    // reorder its entries meanwhile, or the indices in seen_ would name the wrong records.
    explicit Store(std::vector<ObjectLighting>& lightings) : lightings_(lightings) {}

    // Returns the record's index in the list. Adding A, B, A to an empty list gives 0, 1, 0 and
    // leaves two entries.
    int add(ObjectLighting lighting) {
        // Built before the record is moved into the list, which may leave it without its lights.
        std::vector<float> key = keyOf(lighting);
        bool hasNaN = false;
        for (float value : key)
            hasNaN = hasNaN || std::isnan(value);
        if (!hasNaN)
            if (auto found = seen_.find(key); found != seen_.end()) return found->second;
        const int index = int(lightings_.size());
        lightings_.push_back(std::move(lighting));
        // A NaN never equals itself, so such a record is stored each time and never matched.
        if (!hasNaN) seen_.emplace(std::move(key), index);
        return index;
    }

private:
    // Flattens the fields into one list of floats, with flags as 1 or 0, so that a single vector
    // comparison covers them.
    static std::vector<float> keyOf(const ObjectLighting& lighting) {
        std::vector<float> key(lighting.ambient.begin(), lighting.ambient.end());
        key.insert(key.end(), lighting.tint.begin(), lighting.tint.end());
        for (const ObjectLighting::Light& l : lighting.lights) {
            key.push_back(l.point ? 1.0f : 0.0f);
            key.insert(key.end(), l.direction.begin(), l.direction.end());
            key.insert(key.end(), l.colour.begin(), l.colour.end());
            key.insert(key.end(), l.position.begin(), l.position.end());
            key.insert(key.end(), {l.falloff, l.range, l.spot ? 1.0f : 0.0f, l.cosInner, l.cosOuter});
        }
        return key;
    }

    std::vector<ObjectLighting>& lightings_;
    std::unordered_map<std::vector<float>, int, KeyHash, KeyEqual> seen_;
};

// True for an empty list too, as the loop body, and with it front(), never runs.
bool allEqual(const std::vector<int>& list) {
    for (int index : list)
        if (index != list.front()) return false;
    return true;
}

// thingSets from its part base, into the front of `records`, growing it when it is shorter; how many it holds.
std::size_t setsInto(const ObjectLighting& base, const std::vector<PointLight>& points, std::int16_t room,
                     const Mesh& mesh, const Transform& transform, std::vector<ObjectLighting>& records) {
    const std::size_t count = mesh.primitives.size();
    // The list only grows here: a longer one keeps old entries behind the first count, so a reused
    // buffer needs no new storage but its user must go by the returned number.
    if (records.size() < count) records.resize(count);
    bool lamplit = false;
    for (std::size_t i = 0; i < count; ++i) {
        choose(base, points, room, boxCorners(mesh.primitives[i], transform), records[i]);
        lamplit = lamplit || holdsPointLight(records[i]);
    }
    // Outdoors without a lamp in reach the scene's default lighting does.
    return room == 0 && !lamplit ? 0 : count;
}

// The direction passes false to apply and the position true, since a direction must not take up
// the translation.
void placeLight(ObjectLighting::Light& light, const Transform& placement) {
    auto& d = light.direction;
    placement.apply(d.data(), false);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A placement may scale, so the direction is brought back to length 1. A zero direction is
    // left alone, as dividing by its length would give NaN.
    if (length > 0)
        for (float& v : d)
            v /= length;
    if (light.point) placement.apply(light.position.data(), true);
}

} // namespace

// An indoor room that is missing from rooms, or has no lights for the group, gives an empty list,
// just as outdoors without a lamp does.
std::vector<ObjectLighting> thingSets(const Rooms& rooms, const ObjectLighting& outdoor,
                                      const std::vector<PointLight>& points, const RoomAt& roomAt, const Mesh& mesh,
                                      const Transform& transform, int storey, std::array<float, 2> point,
                                      LightGroup group) {
    const std::int16_t room = roomAt(storey, point[0], point[1]);
    ObjectLighting base;
    if (room != 0) {
        const auto found = rooms.find(room);
        if (found == rooms.end()) return {};
        const std::optional<roomlight::Lights>& lights =
            group == 1 ? found->second.zoraLights : found->second.objectLights;
        if (!lights) return {};
        base = roomBase(found->second, *lights);
    } else {
        base = group == 1 ? withZoraLights(outdoor) : outdoor;
    }
    std::vector<ObjectLighting> records;
    // setsInto fills the records before resize runs; its count then trims them, down to nothing
    // when it answers 0.
    records.resize(setsInto(base, points, room, mesh, transform, records));
    return records;
}

std::vector<ObjectLighting> propLights(const Scene& scene, const Instance& instance, int storey, const Rooms& rooms,
                                       const ObjectLighting& outdoor, const std::vector<PointLight>& points,
                                       const RoomAt& roomAt) {
    const Mesh* mesh = meshOf(scene, instance);
    // roomAt is called further down without a test, so an unset one has to stop here.
    if (!roomAt || !mesh) return {};
    return propParts(scene, instance, *mesh, storey, rooms, outdoor, points, roomAt);
}

std::vector<std::optional<ObjectLighting>> portalLights(const Scene& scene, const Instance& instance, int storey,
                                                        const Rooms& rooms, const ObjectLighting& outdoor,
                                                        const std::vector<PointLight>& points, const RoomAt& roomAt) {
    const Mesh* mesh = meshOf(scene, instance);
    if (!roomAt || !mesh) return {};
    return portalParts(scene, instance, *mesh, storey, rooms, outdoor, points, roomAt);
}

// Works out the bases of each room once, so that into only has to look one up. A room without
// lights still gets an entry with its optionals unset, for which into answers 0.
ThingLighter::ThingLighter(const Rooms& rooms, const ObjectLighting& outdoor, std::vector<PointLight> points,
                           RoomAt roomAt)
    : outdoor_(outdoor), outdoorZora_(withZoraLights(outdoor)), points_(std::move(points)), roomAt_(std::move(roomAt)) {
    for (const auto& [number, room] : rooms) {
        Bases& bases = rooms_[number];
        if (room.objectLights) bases.objects = roomBase(room, *room.objectLights);
        if (room.zoraLights) bases.zora = roomBase(room, *room.zoraLights);
    }
}

std::size_t ThingLighter::into(const Mesh& mesh, const Transform& transform, int storey, LightGroup group,
                               std::vector<ObjectLighting>& records) const {
    const std::int16_t room = roomAt_(storey, transform.m[3], transform.m[7]);
    const ObjectLighting* base = group == 1 ? &outdoorZora_ : &outdoor_;
    if (room != 0) {
        const auto found = rooms_.find(room);
        if (found == rooms_.end()) return 0;
        const std::optional<ObjectLighting>& lights = group == 1 ? found->second.zora : found->second.objects;
        if (!lights) return 0;
        base = &*lights;
    }
    const std::size_t count = setsInto(*base, points_, room, mesh, transform, records);
    // Placements come after the choice of lights, so rooms and point lights are matched at the
    // unplaced transform and only the result is moved. Entries past count are left as they were.
    for (const Transform& placement : placements_)
        for (std::size_t i = 0; i < count; ++i)
            placeLights(records[i], placement);
    return count;
}

std::vector<ObjectLighting> ThingLighter::operator()(const Mesh& mesh, const Transform& transform, int storey,
                                                     LightGroup group) const {
    std::vector<ObjectLighting> records;
    records.resize(into(mesh, transform, storey, group, records));
    return records;
}

ThingLights thingLights(Rooms rooms, ObjectLighting outdoor, const std::vector<lotlighting::PortalLight>& portals,
                        const std::vector<LampLight>& lamps, float threshold, RoomAt roomAt) {
    if (!roomAt) return {};
    return ThingLighter(rooms, outdoor, pointLights(portals, lamps, threshold), std::move(roomAt));
}

// A ThingLighter writes into the caller's records and may leave old entries past the count, so go
// by the returned number and not by records.size(). Another callable makes a new list that
// replaces records.
std::size_t thingLightsInto(const ThingLights& lights, const Mesh& mesh, const Transform& transform, int storey,
                            LightGroup group, std::vector<ObjectLighting>& records) {
    if (const ThingLighter* lighter = lights.target<ThingLighter>())
        return lighter->into(mesh, transform, storey, group, records);
    records = lights(mesh, transform, storey, group);
    return records.size();
}

void placeLights(ObjectLighting& lighting, const Transform& placement) {
    for (ObjectLighting::Light& light : lighting.lights)
        placeLight(light, placement);
    for (ObjectLighting::Light& light : lighting.zoraLights)
        placeLight(light, placement);
}

ThingLights placedThingLights(ThingLights lights, const Transform& placement) {
    if (!lights) return {};
    // lights was taken by value, so placeBy changes the lighter in this copy and not the caller's.
    if (ThingLighter* lighter = lights.target<ThingLighter>()) {
        lighter->placeBy(placement);
        return lights;
    }
    // Other callables are wrapped: the inner function runs first, then its finished records are
    // moved. Both captures are held by value, so the wrapper can outlive this call.
    return [lights = std::move(lights), placement](const Mesh& mesh, const Transform& transform, int storey,
                                                   LightGroup group) {
        std::vector<ObjectLighting> records = lights(mesh, transform, storey, group);
        for (ObjectLighting& record : records)
            placeLights(record, placement);
        return records;
    };
}

void light(Scene& scene, const Rooms& rooms, const ObjectLighting& outdoor,
           const std::vector<lotlighting::PortalLight>& portals, const std::vector<LampLight>& lamps, float threshold,
           const RoomAt& roomAt, int groundLevel) {
    const std::vector<PointLight> points = pointLights(portals, lamps, threshold);
    // Emptying the list makes all old indices stale, so the loop resets each instance, including
    // those it then skips.
    scene.lightings.clear();
    Store store(scene.lightings);
    for (Instance& instance : scene.instances) {
        instance.lighting = -1;
        instance.primitiveLightings.clear();
        const Mesh* mesh = meshOf(scene, instance);
        if (instance.part != Part::kObject || !roomAt || !mesh) continue;
        // Storeys count from the ground: level 2 with groundLevel 1 is storey 1.
        const int storey = instance.level - groundLevel;
        if (instance.lightGroup == 0) {
            for (ObjectLighting& record : propParts(scene, instance, *mesh, storey, rooms, outdoor, points, roomAt))
                instance.primitiveLightings.push_back(store.add(std::move(record)));
            // Parts that share one record collapse to a single index: 4, 4, 4 becomes lighting = 4
            // with an empty list, while 4, 5, 4 stays a list.
            if (!instance.primitiveLightings.empty() && allEqual(instance.primitiveLightings)) {
                instance.lighting = instance.primitiveLightings.front();
                instance.primitiveLightings.clear();
            }
        } else if (instance.lightGroup == 2) {
            // Unset parts keep their place as -1, so the list still lines up with the primitives.
            for (auto& part : portalParts(scene, instance, *mesh, storey, rooms, outdoor, points, roomAt))
                instance.primitiveLightings.push_back(part ? store.add(std::move(*part)) : -1);
        }
    }
}

} // namespace wrn::scene::objectlights
