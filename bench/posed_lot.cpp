/*
 * Builds a fixed scene of eight Zora and two animated objects once, and poses it frame after frame
 * for the benchmarks. For each actor the rig comes first, since the clips are bound to it and the
 * skins look up their nodes in it. Meshes and instances of all actors go into the scene's shared
 * lists and are referred to by index, so the lists can grow while actors are added.
 */
#include "posed_lot.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/posing.h"
#include "scene/posing/scene_pose.h"

#include "support/rig_fixtures.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace wrn::bench {
namespace {

using scene::Actor;
using scene::ActorClip;
using scene::Transform;

constexpr int kZora = 8;
constexpr int kJoints = 64;
constexpr int kMorphs = 16;
// Added to the channels of every clip here except the Zora's fourth, which passes 0 instead.
constexpr std::uint32_t kAbsolute = 1u << 15;

// Every parent is added before its children, so a parent's index is smaller than its child's. The
// clips refer to nodes by the names given here, so a renamed node must be renamed there too.
scene::Rig zoraRig(int which) {
    scene::Rig rig;
    const auto add = [&](std::string name, int parent, scene::Place place) {
        rig.nodes.push_back({.name = std::move(name), .parent = parent, .place = place, .turnAxis = 2});
    };
    add("root", -1, {});
    add("root_trans", 0, {0, 0, 1});
    add("root_rot", 1, {});
    add("spine", 2, {0, 0, 0.5f});
    add("head", 3, {0, 0, 0.5f});
    add("head_grip", 4, {0, 0.2f, 0});
    for (const char* side : {"l", "r"}) {
        // The index the next node will get, taken before the adds: 6 for the left arm and 9 for
        // the right. The later arm nodes count their parents from it.
        const int base = static_cast<int>(rig.nodes.size());
        add(std::string(side) + "_arm0", 3, {side[0] == 'l' ? 0.3f : -0.3f, 0, 0.4f});
        add(std::string(side) + "_arm1", base, {0, 0.3f, 0});
        add(std::string(side) + "_arm2", base + 1, {0, 0.25f, 0});
    }
    while (rig.nodes.size() < kJoints) {
        const int n = static_cast<int>(rig.nodes.size());
        // Fills nodes 12 to 63 with chains of four hanging from the spine, node 3: 12 hangs from
        // 3, 13 from 12, and 16 from 3 again. The offset in x makes each Zora's rig slightly
        // different.
        add("bone" + std::to_string(n), n % 4 == 0 ? 3 : n - 1, {0.01f * float(which), 0.05f, 0});
    }
    return rig;
}

anim::Channel keyed(std::string name, int kind, float amplitude, std::uint32_t extra) {
    std::vector<std::pair<float, std::array<float, 3>>> keys;
    for (int k = 0; k < 30; ++k) {
        const float a = amplitude * std::sin(0.2f * float(k));
        // Thirty keys a thirtieth of 1000 apart, the last at about 966.7, inside the clip length
        // of 1000.
        keys.push_back({float(k) * 1000.0f / 30, {a, 0.5f * a, -a}});
    }
    anim::Channel channel = test::channel(std::move(name), kind, test::tripleCurves(keys));
    channel.flags |= extra;
    return channel;
}

anim::Animation everyJoint(const scene::Rig& rig, float amplitude, std::uint32_t extra) {
    anim::Animation animation;
    animation.length = 1000;
    for (const scene::Rig::Node& node : rig.nodes)
        animation.channels.push_back(keyed(node.name, 3, amplitude, extra));
    return animation;
}

anim::Animation baseClip(const scene::Rig& rig) {
    anim::Animation animation = everyJoint(rig, 20, kAbsolute);
    // These four nodes already have a channel of kind 3 from everyJoint and get a second one of
    // kind 4 under the same name. The two filler bones each begin a chain, so their whole chain
    // hangs from a node with both.
    for (const char* moved : {"root_trans", "spine", "bone20", "bone40"})
        animation.channels.push_back(keyed(moved, 4, 0.1f, kAbsolute));
    anim::Animation::MorphTarget face{.type = 7, .name = "face", .channels = {}};
    // The group name and the names m0 to m15 must match the morph names that skinMesh gives the
    // head mesh.
    for (int m = 0; m < kMorphs; ++m) {
        anim::Channel channel = test::channel("m" + std::to_string(m), 0, {test::keyedCurve({{0, 0}, {900, 1}})});
        channel.flags |= kAbsolute;
        face.channels.push_back(std::move(channel));
    }
    animation.morphTargets = {face};
    return animation;
}

anim::Animation reachClip() {
    anim::Animation animation;
    animation.length = 1000;
    animation.channels = {keyed("goal", 4, 0.2f, kAbsolute), keyed("pole", 4, 1, kAbsolute),
                          keyed("l_arm0", 3, 10, kAbsolute)};
    // Replaces the sine curves keyed made for the goal with two keys, so the goal has to stay the
    // first channel.
    animation.channels[0].curves = test::tripleCurves({{0, {0.3f, 0.4f, 1.6f}}, {1000, {0.4f, 0.3f, 1.7f}}});
    // The limb runs between two arm nodes of the rig, but its goal and pole are channels found by
    // name hash; no node of the rig has either name.
    animation.ikChains = {
        test::limbRecord({.begin = test::samePair("l_arm0"),
                          .end = test::samePair("l_arm2"),
                          .poleChannel = test::nameHash("pole"),
                          .targets = {test::limbTargetRecord(0, {}, 0, 0, test::nameHash("goal"), 0)}})};
    return animation;
}

std::shared_ptr<const scene::RigAnimation> bound(const scene::Rig& rig, anim::Animation animation) {
    return std::make_shared<const scene::RigAnimation>(
        scene::bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), false));
}

// One joint for each node, in the rig's order. Only a mesh made with head set carries the 16 morph
// names.
scene::Mesh skinMesh(const scene::Rig& rig, bool head) {
    scene::Mesh mesh;
    for (const scene::Rig::Node& node : rig.nodes)
        mesh.joints.push_back({.name = node.name, .inverseBind = Transform::at(0, 0, -1, 0.1f)});
    mesh.primitives.emplace_back();
    if (head)
        for (int m = 0; m < kMorphs; ++m)
            mesh.morphNames.push_back({"face", "m" + std::to_string(m)});
    return mesh;
}

void addSkinned(scene::Scene& scene, Actor& actor, scene::Mesh mesh) {
    scene.meshes.push_back(std::move(mesh));
    scene::Instance& instance = scene.instances.emplace_back();
    instance.mesh = static_cast<int>(scene.meshes.size()) - 1;
    // The actor's rig must be set before this call, as the skin's nodes are looked up in it.
    actor.skinned.push_back(
        {.instance = scene.instances.size() - 1, .nodes = scene::skinNodes(scene.meshes.back(), *actor.rig)});
}

Actor zora(scene::Scene& scene, int which) {
    Actor actor;
    actor.id = which + 1;
    actor.world = Transform::at(float(which), 2, 0, 0.3f * float(which));
    const auto rig = std::make_shared<const scene::Rig>(zoraRig(which));
    actor.rig = rig;
    // The second layer's fade lasts the whole run, so every frame weighs it.
    actor.clips = {
        ActorClip{.animation = bound(*rig, baseClip(*rig)), .weight = 1, .priority = 0, .loops = true},
        ActorClip{.animation = bound(*rig, everyJoint(*rig, 15, kAbsolute)),
                  .start = 0.5,
                  .weight = 0.6f,
                  .priority = 2,
                  .loops = true,
                  .fadesIn = true,
                  .fadeIn = 100},
        ActorClip{.animation = bound(*rig, reachClip()), .weight = 1, .priority = 4, .loops = true},
        ActorClip{.animation = bound(*rig, everyJoint(*rig, 5, 0)), .weight = 0.5f, .priority = 2, .loops = true}};
    // The target and the up point are offsets from the head's own place, so the look follows the
    // head, and it always returns a value, so no frame goes without one.
    actor.headLook = [](const scene::HeadPlace& place) -> std::optional<scene::HeadLook> {
        const scene::Place& h = place.place;
        return scene::HeadLook{.weight = 1, .target = {h[0] + 1, h[1] + 3, h[2]}, .up = {h[0], h[1], h[2] + 2}};
    };
    // Only the first mesh has morphs. The skinning benchmark sizes its matrix list by this same
    // constant, so an actor with more skins would run past its end.
    for (int k = 0; k < kPosedLotInstancesEach; ++k)
        addSkinned(scene, actor, skinMesh(*rig, k == 0));
    return actor;
}

Actor animatedObject(scene::Scene& scene, int which) {
    Actor object;
    // Numbered from 100 to stay clear of the Zora, whose ids run from 1 to 8.
    object.id = 100 + which;
    scene::Rig chain;
    for (int j = 0; j < 8; ++j)
        chain.nodes.push_back({.name = "part" + std::to_string(j), .parent = j - 1, .place = {0, 0.2f, 0}});
    const auto rig = std::make_shared<const scene::Rig>(std::move(chain));
    object.rig = rig;
    object.clips = {ActorClip{.animation = bound(*rig, everyJoint(*rig, 30, kAbsolute)), .weight = 1, .loops = true}};
    addSkinned(scene, object, skinMesh(*rig, false));
    return object;
}

} // namespace

const scene::Scene& posedLot() {
    // Built on the first call and shared by all later ones, so the cost of building falls on
    // whoever asks first.
    static const scene::Scene built = [] {
        scene::Scene scene;
        for (int z = 0; z < kZora; ++z)
            scene.actors.push_back(zora(scene, z));
        for (int o = 0; o < 2; ++o)
            scene.objectActors.push_back(animatedObject(scene, o));
        return scene;
    }();
    return built;
}

void poseFrames(benchmark::State& state, const scene::Scene& scene) {
    // One pose serves all frames, so storage it already holds can be used again.
    scene::ScenePose pose;
    // Starts past the second layer's start of 0.5, so that layer takes part from the first frame.
    // The clips loop, so the time may keep growing.
    double time = 1;
    for (auto _ : state) {
        scene::poseActors(scene, time, pose);
        benchmark::DoNotOptimize(pose.skins.data());
        time += 1 / 30.0;
    }
    state.counters["skins"] = static_cast<double>(pose.skins.size());
}

} // namespace wrn::bench
