/*
 * Checks how a limb target finds what it reaches for when its clip names another actor or object
 * by id. The name may be a joint of an animated object, a joint of another Zora or a slot of a
 * placed object. When nothing matches, the arm stays at rest. Each case builds its own scene,
 * poses it twice and compares where the reaching hand ends.
 */
#include "scene/posing/scene_pose.h"

#include "formats/hash.h"
#include "scene/posing/scene_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::scene {
namespace {

using posetest::actorOf;
using posetest::Vec;
using posetest::zoraJoints;
namespace body = posetest::body;

// The arm reaches for the joint or slot of `hashed` on the actor or object `targetObject` names.
std::shared_ptr<const RigAnimation> reachingFor(const Rig& rig, const std::string& hashed) {
    anim::Animation reach = layeredtest::reachingArm({0, 0, 0});
    reach.length = 1000;
    reach.ikChains[0].targets = {test::limbTargetRecord(2, test::samePair(hashed), 0, 0, test::nameHash("goal"), 0)};
    return posetest::shared(rig, std::move(reach));
}

TEST(ScenePoseTargets, LimbTargetsFindJointsAndSlotsOfOthers) {
    const auto zoraRig = posetest::bodyRig();
    struct Case {
        std::string name;
        int targetObject;
        std::string hashed;
        Vec hand; // where the arm's end ends, in the reaching Zora's space
    };
    const Vec rest{1, 3, 2};
    // The object at (1, -1, 2.5) has o2 three units up y, which gives (1, 2, 2.5). The table at
    // (1, 1.5, 2) has its slot 0.3 up z, which gives (1, 1.5, 2.3).
    const std::vector<Case> cases = {
        {"an animated object's joint", 30, "o2", {1, 2, 2.5f}},
        {"a Zora's joint, as the last frame left it", 2, "spine", {1, 1, 2.5f}},
        {"a placed object's slot, in the world", 50, "Slot_A", {1, 1.5f, 2.3f}},
        {"a joint the Zora lacks", 2, "nothing", rest},
        {"a slot the object lacks", 50, "slot_b", rest},
        {"nobody of that id", 77, "o2", rest},
    };
    for (const Case& c : cases) {
        Scene scene;
        // Stands at the origin without a turn, so world places and places in its own space are the
        // same numbers.
        Actor reacher = actorOf(1, zoraRig, Transform::at(0, 0, 0, 0));
        reacher.clips = {{.animation = reachingFor(*zoraRig, c.hashed), .weight = 1, .targetObject = c.targetObject}};
        scene.actors = {reacher, actorOf(2, zoraRig, Transform::at(1, 1, 0.5f, 0))};
        scene.objectActors = {actorOf(30, posetest::stickRig(3), Transform::at(1, -1, 2.5f, 0))};
        Instance& table = scene.instances.emplace_back();
        table.transform = Transform::at(1, 1.5f, 2, 0);
        PlacedObject placed{.objectId = 50, .instance = 0};
        // Slot keys are hashes of lower-case names, yet the case that asks for "Slot_A" must find
        // this one. The slot with key 0 comes first, so taking just any slot would give the wrong
        // place.
        placed.slots = {{.key = 0}, {.key = hash::crc32("slot_a"), .place = Transform::at(0, 0, 0.3f, 0)}};
        scene.placedObjects = {placed};
        ScenePose pose;
        poseActors(scene, 0, pose);
        // Another Zora's joints are read from the previous frame, and in the first frame there is
        // none. The second call is the one that can reach the spine.
        poseActors(scene, 0.1, pose);
        const Vec hand = layeredtest::placeOf(zoraJoints(pose, 0)->at(body::kHand));
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(hand[k], c.hand[k], 1e-3f) << c.name << " [" << k << "]";
    }
}

} // namespace
} // namespace wrn::scene
