/*
 * Checks how a Zora's look request turns into a direction for its drawn head. A test plants a look
 * and its target record straight into the simulated Zora, then either asks the live lot for the
 * aim or runs lookHeads, which installs a headLook callback on the scene's actor. Calling that
 * callback works out the head's answer, and look state changes gather in lookChanges until a later
 * lookHeads hands them to the simulation. The tests therefore call lookHeads first, the callback
 * second, and read the gathered states last.
 */
#include "app/live_lot/lot_life.h"

#include "live_lot_case.h"
#include "sim/core/object_type.h"
#include "support/rig_fixtures.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Transform;
using wrn::sim::LookController;
using wrn::sim::LookTarget;
namespace sample = wrn::test::sample;

// Shared by the look and its target record, which is how the two are paired; it also comes back as
// the aim's request.
constexpr std::uint32_t kRequest = 7;

// Takes the translation, which sits in the fourth column of a row-major matrix.
std::array<float, 3> positionOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

// The base case gives each test a fresh life and scene, so tests may alter actors, rigs and placed
// objects. The fridge and door ids come from the sample shared by the suite.
class HeadAim : public wrn::test::LiveLotCase {
protected:
    void SetUp() override {
        LiveLotCase::SetUp();
        fridge = firstOf(sample::kFridgeGuid);
        door = shared()->sample().frontDoor();
    }
    // Makes the Zora look, holding, at the target's point of that slot kind and index.
    void lookAt(std::int16_t zoraId, std::int16_t target, std::uint8_t kind = 0, std::uint8_t index = 0) {
        // The look is written in directly as already holding, so no simulation tick has to start
        // it. A target of -1 means the point under the mouse; kind 0 aims at the object itself, 1
        // at a target slot and 2 at a routing slot.
        wrn::sim::SimObject& zora = simulated(zoraId);
        wrn::sim::LookRequest request;
        request.id = kRequest;
        request.turnSpeed = 2;
        request.returnSpeed = 2;
        request.duration = 5000;
        request.state = wrn::sim::kLookHolding;
        zora.look.current = request;
        zora.lookTargets = {LookTarget{.id = kRequest, .target = target, .operandByte14 = kind, .operandByte8 = index}};
    }
    // The reference points into the scene's own list, so a headLook that lookHeads sets later is
    // seen through it.
    wrn::scene::Actor& actorOf(std::int16_t id) {
        for (wrn::scene::Actor& actor : scene.actors)
            if (actor.id == id) return actor;
        throw std::runtime_error("no actor");
    }
    LotLife::LookAim aimOf(std::int16_t zoraId) { return life->lookAim(simulated(zoraId), scene); }
    // Reads the changes without draining them, so it must run before the next lookHeads, which
    // empties the map.
    std::vector<std::int32_t> statesTold(std::int16_t zoraId) {
        std::vector<std::int32_t> states;
        for (const LookController::Change& change : life->lookChanges[zoraId])
            states.push_back(change.state);
        return states;
    }
    // The door's model drawn over a rig of these joints.
    void rigDoor(const std::vector<std::string>& joints) {
        // The root is node 0, so the first joint named gets index 1. The rig is stored under the
        // model's lower-cased name and replaces an earlier one; the door must still be placed, or
        // placed() throws.
        auto rig = std::make_shared<wrn::scene::Rig>();
        rig->nodes.push_back({.name = "root"});
        for (const std::string& joint : joints)
            rig->nodes.push_back({.name = joint, .parent = 0, .place = {0, -0.25f, 1}});
        life->materials.rigs[wrn::scene::lower(placed(door).model)] = rig;
    }

    std::int16_t fridge = 0;
    std::int16_t door = 0;
};

TEST_F(HeadAim, lookChangesReachTheSimulationAtTheNextLookHeadsInIdOrderOnce) {
    const std::int16_t first = std::min(zora(0), zora(1));
    const std::int16_t second = std::max(zora(0), zora(1));
    // A look event tree the code doesn't have: each telling is one failure of that kind, under its Zora.
    for (std::int16_t id : {first, second})
        simulated(id).lookTargets = {LookTarget{.id = kRequest, .target = fridge, .eventTree = 0x7777}};
    const LookController::Change change{.id = kRequest, .state = wrn::sim::kLookHolding, .time = 10, .percent = 40};
    // The higher id is filled in first, so the order of filling can't pass for the id order
    // expected below.
    life->lookChanges[second] = {change};
    life->lookChanges[first] = {change};
    // Looks the failure up afresh at each call, by the hex digits of the made-up event tree in its
    // key; null means nothing has been told yet.
    const auto toldKind = [&]() -> const wrn::sim::ErrorKind* {
        for (const auto& [key, kind] : life->simulation->errors().kinds)
            if (key.find("7777") != std::string::npos) return &kind;
        return nullptr;
    };
    ASSERT_EQ(toldKind(), nullptr);
    life->lookHeads(scene, 20);
    EXPECT_TRUE(life->lookChanges.empty());
    ASSERT_NE(toldKind(), nullptr);
    EXPECT_EQ(toldKind()->count, 2u) << "each Zora's change once";
    EXPECT_EQ(toldKind()->object, first) << "the lower id first";
    life->lookHeads(scene, 40);
    EXPECT_EQ(toldKind()->count, 2u) << "drained: nothing told twice";
}

TEST_F(HeadAim, onlyAZoraWithALookGetsAHeadLookAndAMouseLookWithoutAPointIsLost) {
    // A callback is planted on a Zora without a look, to show that lookHeads clears a stale one
    // and doesn't merely skip the actor.
    actorOf(zora(0)).headLook = [](const wrn::scene::HeadPlace&) { return std::optional<wrn::scene::HeadLook>{}; };
    // No cursorPoint is set at this stage, so a look at the mouse has nothing to aim at.
    lookAt(zora(1), -1);
    wrn::sim::LookController& look = simulated(zora(1)).look;
    look.captured = true;
    look.lookPoint = {0.5f, 1.5f, 2.5f};
    life->lookHeads(scene, 100);
    EXPECT_FALSE(actorOf(zora(0)).headLook) << "following nothing, no requests";
    ASSERT_TRUE(actorOf(zora(1)).headLook);
    const std::optional<wrn::scene::HeadLook> lost = actorOf(zora(1)).headLook(wrn::scene::HeadPlace{});
    EXPECT_EQ(statesTold(zora(1)),
              (std::vector<std::int32_t>{wrn::sim::kLookReturningEarly, wrn::sim::kLookCancelled}));
    EXPECT_EQ(look.lookPoint, (std::array<float, 3>{0.5f, 1.5f, 2.5f})) << "the last look point is kept";
    EXPECT_FALSE(lost) << "the look is over";

    lookAt(zora(2), -1);
    const wrn::scene::Actor& looking = actorOf(zora(2));
    // Ahead of the head's forward axis, inside its limits.
    const std::array<float, 3> local{0.3f, 0.2f, 5};
    std::array<float, 3> cursor = local;
    // Turns the local point into lot coordinates in place, as cursorPoint expects them.
    looking.world.apply(cursor.data(), true);
    life->cursorPoint = cursor;
    life->lookHeads(scene, 100);
    ASSERT_TRUE(looking.headLook);
    const std::optional<wrn::scene::HeadLook> answer = looking.headLook(wrn::scene::HeadPlace{});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->weight, simulated(zora(2)).look.currentLook()->weightAt(100));
    const std::vector<std::int32_t> states = statesTold(zora(2));
    EXPECT_EQ(std::count(states.begin(), states.end(), wrn::sim::kLookReturningEarly), 0);
    // The point under the mouse is taken into the Zora's own space: the look keeps its distance from the eye.
    const auto& point = simulated(zora(2)).look.lookPoint;
    // Only the length is compared: the square root of 0.09 + 0.04 + 25, about 5.013. A point left
    // in lot coordinates would in general have a different length.
    EXPECT_NEAR(std::hypot(point[0], point[1], point[2]), std::hypot(local[0], local[1], local[2]), 1e-3f);
}

TEST_F(HeadAim, aHeadLookLeftInTheSceneAnswersNothingOnceTheLiveLotIsGone) {
    lookAt(zora(1), -1);
    // Keeps the head's limits from ending the look, so the empty answer after the reset can only
    // come from the live lot being gone.
    simulated(zora(1)).look.current->keepOutsideLimits = true;
    std::array<float, 3> cursor{0, 0, 5};
    actorOf(zora(1)).world.apply(cursor.data(), true);
    life->cursorPoint = cursor;
    life->lookHeads(scene, 100);
    // A copy of the callback, held past the life it was made by.
    const auto headLook = actorOf(zora(1)).headLook;
    ASSERT_TRUE(headLook);
    EXPECT_TRUE(headLook(wrn::scene::HeadPlace{}));
    life.reset();
    EXPECT_FALSE(headLook(wrn::scene::HeadPlace{}));
}

TEST_F(HeadAim, aTargetAimsAtItsGroupsLeadAndAPersonsSlotHasNoPlace) {
    const std::int16_t head = shared()->sample().stairHead();
    lookAt(zora(0), head);
    const LotLife::LookAim lead = aimOf(zora(0));
    EXPECT_EQ(lead.request, std::int32_t(kRequest));
    EXPECT_EQ(lead.target, shared()->sample().stairFoot());
    EXPECT_FALSE(lead.onSlot);

    lookAt(zora(0), zora(1), 1, 0);
    const LotLife::LookAim person = aimOf(zora(0));
    EXPECT_EQ(person.target, zora(1));
    EXPECT_FALSE(person.onSlot);
    EXPECT_FALSE(person.hasPlace);

    // The request is still current, but no record carries its id any more.
    simulated(zora(0)).lookTargets.clear();
    EXPECT_EQ(aimOf(zora(0)).target, 0) << "no target record: an empty aim";
}

TEST_F(HeadAim, aPlainSlotIsAimedAtWithItsYTurnedOver) {
    // The code source keeps its types in storage of its own; the fridge's gets a slot of type 4.
    auto* type =
        const_cast<wrn::sim::ObjectType*>(life->simulation->code().objectType(wrn::sim::guidOf(simulated(fridge))));
    ASSERT_NE(type, nullptr);
    const auto kept = type->targetSlots;
    type->targetSlots = {wrn::slot::Entry{.type = 4, .x = 1, .y = 2, .height = 3}};
    lookAt(zora(0), fridge, 1, 0);
    const LotLife::LookAim aim = aimOf(zora(0));
    EXPECT_TRUE(aim.onSlot);
    ASSERT_TRUE(aim.hasPlace);
    // The slot's x 1, y 2 and height 3 become 1, -2, 3: y changes sign and the height serves as z.
    EXPECT_EQ(positionOf(aim.place), (std::array<float, 3>{1, -2, 3}));
    // The list has one entry, so index 1 finds nothing. onSlot stays true, which tells a slot that
    // was asked for but not found from a look at the object itself.
    lookAt(zora(0), fridge, 1, 1);
    EXPECT_TRUE(aimOf(zora(0)).onSlot);
    EXPECT_FALSE(aimOf(zora(0)).hasPlace) << "an index past the list";
    type->targetSlots = kept;
}

TEST_F(HeadAim, aBoneSlotIsAimedAtOnlyWhenTheRigHasItsFirstJoint) {
    // The door's routing slot 0 sits at the joint "door_n".
    lookAt(zora(0), door, 2, 0);
    rigDoor({"door_n"});
    const LotLife::LookAim aim = aimOf(zora(0));
    EXPECT_TRUE(aim.onSlot);
    ASSERT_TRUE(aim.hasPlace);
    EXPECT_EQ(positionOf(aim.place), (std::array<float, 3>{0, -0.25f, 1}));
    EXPECT_EQ(aim.joint, "door_n");
    EXPECT_EQ(aim.jointIndex, 1);
    EXPECT_EQ(aim.model, placed(door).model);

    // One broken link in the chain from placed object to model name to rig to joint; the name
    // labels a failed check.
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // A copy, because a later row clears the placed object's own model name while the rig is still
    // looked up by it.
    const std::string model = placed(door).model;
    // The rows run in this order on one scene and none undoes its change. Removing the placed
    // object has to come last, since the other rows that call placed() would throw without it.
    const Row rows[] = {
        {"a rig without the joint", [&] { rigDoor({"door_s"}); }},
        {"a rig without bones",
         [&] { life->materials.rigs[wrn::scene::lower(model)] = std::make_shared<wrn::scene::Rig>(); }},
        {"no model name", [&] { placed(door).model.clear(); }},
        {"no placed object",
         [&] {
             std::erase_if(scene.placedObjects,
                           [&](const wrn::scene::PlacedObject& p) { return p.objectId == std::uint32_t(door); });
         }},
    };
    for (const Row& row : rows) {
        row.change();
        const LotLife::LookAim missing = aimOf(zora(0));
        EXPECT_TRUE(missing.onSlot) << row.name;
        EXPECT_FALSE(missing.hasPlace) << row.name;
    }
    // Without a place the look finds no point and is lost.
    life->lookHeads(scene, 100);
    ASSERT_TRUE(actorOf(zora(0)).headLook);
    actorOf(zora(0)).headLook(wrn::scene::HeadPlace{});
    const std::vector<std::int32_t> states = statesTold(zora(0));
    EXPECT_NE(std::find(states.begin(), states.end(), wrn::sim::kLookReturningEarly), states.end());
}

TEST_F(HeadAim, aBoneSlotOfAnAnimatedObjectFollowsTheJointsPose) {
    lookAt(zora(0), door, 2, 0);
    rigDoor({"door_n"});
    wrn::anim::Animation swing;
    swing.name = "swing";
    swing.length = 1000;
    // Moves the joint from 0 to 2 along x over 1000 ms, so at 500 it is under way and away from
    // its rest place.
    swing.channels.push_back(
        wrn::test::channel("door_n", 4, wrn::test::tripleCurves({{0, {0, 0, 0}}, {1000, {2, 0, 0}}})));
    addAnimation(swing);
    wrn::sim::PlayingAnimation playing;
    // The name is the link to the animation just added to the library.
    playing.name = "swing";
    playing.lengthMs = 1000;
    simulated(door).animation = playing;
    const LotLife::LookAim aim = aimOf(zora(0));
    ASSERT_TRUE(aim.hasPlace);
    // The aim holds the rest place even while the animation plays; drawnJoint applies the pose for
    // the time it is given, so one aim serves for several times.
    const std::optional<Transform> drawn = life->drawnJoint(aim, 500);
    const std::optional<Transform> posed =
        life->materials.jointPose(simulated(door), 500, life->animations, aim.model, "door_n", nullptr, nullptr);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(posed);
    EXPECT_EQ(drawn->m, posed->m);
    // Without this, the equality above would also hold if both calls had ignored the animation.
    EXPECT_NE(positionOf(*drawn), positionOf(aim.place));
    simulated(door).animation = std::nullopt;
    EXPECT_EQ(life->drawnJoint(aim, 500)->m, aim.place.m) << "still, the rest place";
}

} // namespace
} // namespace app
