/*
 * Answers what the simulation asks about animation clips, outfits, rays, walking speed and the
 * camera, by installing callbacks on its World. installClipAnswers needs only the animations,
 * while traceIn ties the ray, speed and camera answers to one scene and pose. It also takes the
 * lot's placement from that scene into lotTransform. routePoint, sceneDirection and scenePlacement
 * use that placement to convert between lot and scene coordinates, so their results are right only
 * after traceIn has run for the scene.
 */
#include "app/live_lot/lot_life.h"

#include "sim/core/sim_object.h"

#include <algorithm>
#include <numbers>

namespace app {

namespace {

// Object positions are fixed-point numbers with 16 fraction bits: 98304 / 65536 is 1.5 tiles.
constexpr float kFixedOne = 65536.0f;

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / kFixedOne; }

// The 8-way direction d faces (2 - d) eighths of a turn.
float headingOf(std::int16_t direction) {
    // Direction 0 gives pi / 2, direction 2 gives 0 and direction 4 gives -pi / 2, so the angle
    // falls as the direction number rises.
    return static_cast<float>(double(direction) * -std::numbers::pi / 4 + std::numbers::pi / 2);
}

// The matrix is stored row by row, four to a row, so a column takes every fourth element. Columns
// 0 to 2 are the axes and column 3 is the translation.
std::array<float, 3> column(const wrn::scene::Transform& t, int c) { return {t.m[c], t.m[4 + c], t.m[8 + c]}; }

float dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

wrn::sim::LocoClip locoClipOf(const std::string& name, const wrn::anim::Animation& animation) {
    // Only the first five of the seven header floats are passed on.
    const std::array<float, 7>& header = animation.headerFloats;
    return {.name = name,
            .durationMs = animation.length,
            .distance = header[0],
            .foot = header[1],
            .reach = header[2],
            .speed = header[3],
            .turn = header[4],
            .kind = animation.headerCode};
}

// An end code: the object's id in the low 16 bits, the point's kind in bits 16 and 17, its number in the top byte.
wrn::scene::SceneRays::Point rayEnd(std::uint32_t end) {
    // 0x03020005 is object 5, kind 2, number 3.
    return {.objectId = static_cast<std::int16_t>(end & 0xFFFFu),
            .kind = static_cast<std::int32_t>((end >> 16) & 3u),
            .index = end >> 24};
}

wrn::sim::RayHit rayHitOf(const wrn::scene::SceneRays::Hit& hit) {
    // Kinds 1 and 2 carry over by number; every other value is reported as an object hit, so that
    // no undefined enum value reaches the simulation.
    const auto kind =
        hit.kind == 1 || hit.kind == 2 ? static_cast<wrn::sim::RayHitKind>(hit.kind) : wrn::sim::RayHitKind::Object;
    return {.kind = kind, .object = static_cast<std::int16_t>(hit.id), .at = hit.t};
}

// The stretch of the first actor drawing the Zora that has a skeleton; 1 without one.
float rigStretch(const wrn::scene::Scene& scene, std::int16_t zora) {
    for (const wrn::scene::Actor& actor : scene.actors)
        if (actor.id == zora && actor.rig) return actor.rig->stretch;
    return 1.0f;
}

} // namespace

// The callbacks capture this, so the LotLife has to stay at its address for as long as the World
// may call them.
void LotLife::installClipAnswers() {
    wrn::sim::World& world = simulation->world();
    world.clips.length = [this](const std::string& name) { return animations.length(name); };
    world.clips.hasTargetType2 = [this](const std::string& name) { return animations.hasTargetType(name, 2); };
    world.clipKind = [this](const std::string& name) { return animations.hasTargetType(name, 1); };
    world.clips.loco = [this](const std::string& name) -> std::optional<wrn::sim::LocoClip> {
        const std::shared_ptr<const wrn::anim::Animation> found = animations.find(name);
        if (!found) return std::nullopt;
        return locoClipOf(name, *found);
    };
    world.clips.eventTime = [this](const std::string& name, std::int32_t id) { return animations.eventTime(name, id); };
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // reference handed to the simulation would then point at a temporary.
    world.animationEvents = [this](const std::string& name) -> const std::vector<wrn::sim::AnimationEvent>& {
        return animationEventsOf(name);
    };
    world.clips.events = [this](const std::string& name) {
        std::vector<std::int32_t> ids;
        for (const auto& [time, id] : animations.rurAzirurEvents(name))
            ids.push_back(id);
        return ids;
    };
    world.clips.turn = [this](const std::string& name, float ms) { return animations.rootTurn(name, ms); };
}

// Merges an animation's numbered events and its sound events into one list by time, built on the
// first request and kept by name. An animation without events keeps an empty list.
const std::vector<wrn::sim::AnimationEvent>& LotLife::animationEventsOf(const std::string& animation) {
    if (auto found = animationEvents.find(animation); found != animationEvents.end()) return found->second;
    std::vector<wrn::sim::AnimationEvent> events;
    for (const auto& [time, id] : animations.rurAzirurEvents(animation))
        events.push_back({.time = time, .id = id, .text = {}});
    // Sound events carry their name as text and id 0; numbered events carry an id and no text.
    for (auto& [time, sound] : animations.soundEvents(animation))
        events.push_back({.time = time, .id = 0, .text = std::move(sound)});
    // Stable, so that at equal times the numbered events, added first, stay ahead of the sounds:
    // ids at 200 and 100 with a sound at 100 come out as id 100, sound 100, id 200.
    std::stable_sort(
        events.begin(), events.end(),
        [](const wrn::sim::AnimationEvent& a, const wrn::sim::AnimationEvent& b) { return a.time < b.time; });
    return animationEvents.emplace(animation, std::move(events)).first->second;
}

bool LotLife::hasOutfit(const wrn::sim::SimObject& zora, std::uint32_t category) {
    const std::int16_t neighbor = simulation->world().neighborIdOf(zora);
    // Neighbor id 0 means the Zora is no neighbor. Without an id or a character file, the outfits
    // are looked up by the object's own resource group.
    if (neighbor != 0)
        if (const std::optional<std::filesystem::path> file = simulation->characterFile(neighbor))
            return outfitProperties.hasOutfit(*file, category);
    return outfitProperties.hasOutfit(zora.group, category);
}

wrn::sim::RayAnswer LotLife::traceRay(std::span<const std::uint32_t> ends, const std::vector<std::uint8_t>& shown) {
    wrn::sim::RayAnswer answer;
    // Until traceIn has set rays and pose there is nothing to trace, and the answer is empty, as
    // it is without any end code.
    if (ends.empty() || !rays || !pose) return answer;
    std::optional<wrn::scene::SceneRays::Point> to;
    // The first code is where the ray starts and the second, if given, where it goes; further
    // codes are ignored.
    if (ends.size() > 1) to = rayEnd(ends[1]);
    const wrn::scene::SceneRays::Traced traced = rays->trace(rayEnd(ends[0]), to, *pose, shown);
    for (const wrn::scene::SceneRays::Hit& hit : traced.hits)
        answer.hits.push_back(rayHitOf(hit));
    answer.notDrawn = traced.missingObject;
    answer.slotOutOfRange = traced.missingSlot;
    return answer;
}

void LotLife::traceIn(wrn::scene::Scene& scene, const wrn::scene::ScenePose& tracedPose,
                      const std::vector<std::uint8_t>& shown) {
    rays = std::make_unique<wrn::scene::SceneRays>(scene);
    // Only the address is kept, so the pose must outlive the rays traced with it.
    pose = &tracedPose;
    installSceneAnswers(scene, shown);
    // A lot scene's Zora stand at their own tiles with the lot's placement as their root.
    if (!scene.actors.empty())
        lotTransform = scene.actors.front().root;
    else if (!scene.placedObjects.empty())
        lotTransform = scene.placedObjects.front().transform;
    // Comes after lotTransform is set, since scenePlacement multiplies by it. In a scene with
    // neither actors nor placed objects, lotTransform keeps its earlier value.
    placeObjects(scene);
}

// The callbacks hold scene and shown by reference, so both must live until others are installed or
// the World stops asking. Later changes to shown take effect at the next ray.
void LotLife::installSceneAnswers(wrn::scene::Scene& scene, const std::vector<std::uint8_t>& shown) {
    wrn::sim::World& world = simulation->world();
    world.walkSpeedFactor = [&scene](const wrn::sim::SimObject& zora, const std::optional<wrn::sim::LocoPair>&, float) {
        return rigStretch(scene, zora.id);
    };
    // What the running tick made is drawn and placed first, so that the ray meets it.
    world.rayTrace = [this, &scene, &shown](std::span<const std::uint32_t> ends) -> std::optional<wrn::sim::RayAnswer> {
        addCreatedObjects(scene, false);
        placeObjects(scene);
        // The filter is built for each ray, after the new objects were added, so it is made from
        // the scene as it now stands.
        return traceRay(ends, rayFilter(scene, shown));
    };
    world.cameraPoint = [this](const wrn::bhav::Instruction&, const wrn::sim::Frame&, const wrn::sim::SimObject&,
                               std::uint8_t, float) -> std::optional<std::pair<float, float>> {
        if (!cameraEye) return std::nullopt;
        return routePoint(*cameraEye);
    };
}

// Undoes the lot's placement by subtracting its translation and projecting on its first two axes,
// which works because they are perpendicular and of unit length. With unturned axes and the lot at
// (10, 0, 5), the point (13, 4, 5) becomes (3, 4); the height is dropped.
std::pair<float, float> LotLife::routePoint(const std::array<float, 3>& point) const {
    const std::array<float, 3> d{point[0] - lotTransform.m[3], point[1] - lotTransform.m[7],
                                 point[2] - lotTransform.m[11]};
    return {dot(d, column(lotTransform, 0)), dot(d, column(lotTransform, 1))};
}

// The way back from lot to scene, but for a direction: the lot's axes are applied and its
// translation left out.
std::array<float, 3> LotLife::sceneDirection(float x, float y) const {
    const std::array<float, 3> first = column(lotTransform, 0);
    const std::array<float, 3> second = column(lotTransform, 1);
    return {first[0] * x + second[0] * y, first[1] * x + second[1] * y, first[2] * x + second[2] * y};
}

// The object's x and y are fixed-point and go through tiles, while height is taken as it is, in
// tile units already.
wrn::scene::Transform LotLife::scenePlacement(const wrn::sim::SimObject& object, float height) const {
    return lotTransform * wrn::scene::Transform::at(tiles(object.x), tiles(object.y), height,
                                                    headingOf(object.objectData[wrn::sim::object_data::kDirection]));
}

} // namespace app
