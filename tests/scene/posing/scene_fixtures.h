/*
 * Builds small rigs, bound animations, meshes, instances and actors in memory, which the tests put
 * into a Scene and hand to poseActors. A scene grows in a fixed order: addShown appends a mesh
 * with its instance, actorOf gives the actor its rig, and skin then matches the two, so it needs
 * both to exist. The last helpers read a ScenePose back, some by an actor's position in the scene
 * and some by instance index. busyScene combines the builders into one scene that uses clips,
 * fades, held poses, head looks and a carried object together.
 */
#pragma once

#include "scene/posing/layered_fixtures.h"
#include "scene/posing/posing.h"
#include "scene/posing/scene_pose.h"

#include "support/rig_fixtures.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Scenes of actors built in code for the scene posing tests.
namespace wrn::scene::posetest {

using layeredtest::expectSame;
using layeredtest::Vec;
namespace body = layeredtest::body;

// Channel flag bits. valueChannel sets this one unless the caller passes others.
inline constexpr std::uint32_t kAbsolute = 1u << 15;
inline constexpr std::uint32_t kAtTimeZero = 1u << 16;

// Each call makes a new rig object. Actors meant to share a rig must share the pointer, because a
// pose treats an equal rig at another address as a new one.
inline std::shared_ptr<const Rig> bodyRig() { return std::make_shared<const Rig>(layeredtest::bodyRig(false)); }

// Joints "o0" to "o{count-1}", each one along y from its parent.
inline std::shared_ptr<const Rig> stickRig(int count) {
    Rig rig;
    // Joint 0 gets parent -1 and so is the root, and parents come before their children. With a
    // count of 3 the joints rest at y 1, 2 and 3.
    for (int j = 0; j < count; ++j)
        rig.nodes.push_back({.name = "o" + std::to_string(j), .parent = j - 1, .place = {0, 1, 0}});
    return std::make_shared<const Rig>(std::move(rig));
}

// The binding belongs to this rig. The animation moves into shared ownership, so the result stays
// usable after the caller's rig and animation variables are gone.
inline std::shared_ptr<const RigAnimation> shared(const Rig& rig, anim::Animation animation, bool mirrored = false) {
    return std::make_shared<const RigAnimation>(
        bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), mirrored));
}

// An absolute turn of one joint about z, the same at every time.
inline anim::Animation turning(const std::string& joint, float degrees, float length = 1000) {
    anim::Animation animation;
    // Lengths and curve times are in milliseconds while poseActors takes seconds, so 1000 lasts
    // one second of scene time.
    animation.length = length;
    animation.channels = {layeredtest::turnChannel(joint, {0, 0, degrees})};
    return animation;
}

inline anim::Channel valueChannel(std::string name, std::vector<anim::Curve> curves, std::uint32_t extra = kAbsolute) {
    anim::Channel channel = test::channel(std::move(name), 0, std::move(curves));
    // Added with OR, so flags that test::channel has already set are kept.
    channel.flags |= extra;
    return channel;
}

// The face targets in the tests use the default type, and the eye targets pass 9.
inline anim::Animation::MorphTarget morphTarget(std::string name, std::vector<anim::Channel> channels,
                                                std::uint16_t type = 7) {
    return {.type = type, .name = std::move(name), .channels = std::move(channels)};
}

// Start, speed, looping and fades keep the defaults of ActorClip. Where clips turn the same joint
// at full weight, the higher priority shows.
inline ActorClip playing(std::shared_ptr<const RigAnimation> animation, int priority = 0, float weight = 1) {
    return {.animation = std::move(animation), .weight = weight, .priority = priority};
}

// A mesh with one skin joint per name (identity binds) and the morphs given.
inline Mesh skinMesh(const std::vector<std::string>& joints, std::vector<MorphName> morphs = {}, bool eyes = false) {
    Mesh mesh;
    for (const std::string& name : joints)
        mesh.joints.push_back({.name = name});
    mesh.morphNames = std::move(morphs);
    Primitive primitive;
    primitive.positions = {0, 0, 0};
    // One UV pair for the single vertex. An instance whose mesh has no eye UVs gets no entry in
    // the pose's eyes.
    if (eyes) primitive.eyeUvs = {0.5f, 0.5f};
    mesh.primitives = {primitive};
    return mesh;
}

// Appends the mesh and one instance of it; gives the instance's index.
inline std::uint64_t addShown(Scene& scene, Mesh mesh) {
    scene.meshes.push_back(std::move(mesh));
    // This reference is good only until the next instance is added, so callers get an index, which
    // stays right as the list grows.
    Instance& instance = scene.instances.emplace_back();
    instance.mesh = static_cast<int>(scene.meshes.size()) - 1;
    return scene.instances.size() - 1;
}

inline Actor actorOf(int id, std::shared_ptr<const Rig> rig, const Transform& world = {}) {
    Actor actor;
    actor.id = id;
    actor.rig = std::move(rig);
    actor.world = world;
    return actor;
}

// The joint names are looked up here and the result is stored, so the actor needs a rig that isn't
// null, and joints added to the mesh afterwards are not picked up.
inline void skin(Scene& scene, Actor& actor, std::uint64_t instance) {
    const Mesh& mesh = scene.meshes[static_cast<std::size_t>(scene.instances[instance].mesh)];
    actor.skinned.push_back({.instance = instance, .nodes = skinNodes(mesh, *actor.rig)});
}

// The rest pose of the rig in its own space.
inline std::vector<Transform> restPose(const Rig& rig) { return layeredtest::placed(rig, layeredtest::restLocal(rig)); }

// Takes the position in scene.actors, not the actor's id. Gives null for a Zora that was not
// posed, and the pointer must not be kept across another poseActors call.
inline const std::vector<Transform>* zoraJoints(const ScenePose& pose, std::size_t zora) {
    for (const auto& [index, joints] : pose.actorJoints)
        if (index == zora) return &joints;
    return nullptr;
}

// Gives every match instead of the first, so that a test can also check that an instance is drawn
// exactly once.
inline std::vector<Transform> placesOf(const ScenePose& pose, std::uint64_t instance) {
    std::vector<Transform> found;
    for (const auto& [i, place] : pose.places)
        if (i == instance) found.push_back(place);
    return found;
}

inline float zTurnDegrees(const Transform& t) {
    const Turn q = t.rotation();
    // Right for turns about z alone, where z and w are the sine and cosine of half the angle. For
    // 30 degrees they are 0.259 and 0.966, atan2 gives 0.262, and twice that is 0.524 radians, or
    // 30 degrees.
    return 2 * std::atan2(q[2], q[3]) * 180 / 3.14159265f;
}

// Two Zora playing, fading and holding poses, one carrying an object that plays its own clip.
inline Scene busyScene() {
    const auto zoraRig = bodyRig();
    const auto stick = stickRig(3);
    Scene scene;
    anim::Animation turns = turning("spine", 40);
    turns.channels.push_back(layeredtest::turnChannel("head", {0, 20, 0}));
    const auto spin = shared(*zoraRig, std::move(turns));
    const auto nod = shared(*zoraRig, turning("head", -25, 600));
    const auto swing = shared(*stick, turning("o1", 15));
    const std::uint64_t carried = addShown(scene, skinMesh({"o0", "o2"}));
    for (int id : {1, 2}) {
        Actor zora = actorOf(id, zoraRig, Transform::at(float(id), 0, 0, 0.2f * float(id)));
        skin(scene, zora, addShown(scene, skinMesh({"spine", "head", "arm2"})));
        // The layers start at different times: the backwards nod at 0.2 and the held pose at 0.4.
        // The last clip has no animation because it plays a pose caught from the Zora's own
        // previous frame. A test must pose at 0.4 or later to reach all three.
        zora.clips = {ActorClip{.animation = spin, .weight = 0.7f, .loops = true},
                      ActorClip{.animation = nod,
                                .start = 0.2,
                                .speed = -1,
                                .weight = 1,
                                .priority = 2,
                                .loops = true,
                                .fadesIn = true,
                                .fadeIn = 0.3f},
                      ActorClip{.start = 0.4, .weight = 0.5f, .priority = 4, .holdsPose = true}};
        // Both points are offsets from the head's current place, so they move along with it
        // wherever the Zora stands.
        zora.headLook = [](const HeadPlace& place) -> std::optional<HeadLook> {
            const Place& h = place.place;
            return HeadLook{.weight = 0.8f, .target = {h[0] + 2, h[1] + 3, h[2]}, .up = {h[0], h[1], h[2] + 4}};
        };
        scene.actors.push_back(zora);
    }
    // The hand holds an instance, and the object actor below skins that same instance. This shared
    // index is what ties object 30 to the hand.
    scene.actors[0].held = {{.instance = carried, .joint = body::kHand}};
    Actor object = actorOf(30, stick);
    skin(scene, object, carried);
    object.clips = {ActorClip{.animation = swing, .weight = 1, .loops = true}};
    scene.objectActors = {object};
    return scene;
}

} // namespace wrn::scene::posetest
