/*
 * Joint texts reach these tests from an in-memory code source, keyed by type group and table
 * number, and joints from a callback set on the world, so a test decides both. A text is split
 * into names, the first name is hashed into a slot's anchor, and each name can be looked up as a
 * joint of a model. For a held object the lookup asks the container's model and turns the answer
 * into the held object's own frame, which is checked by placing the same slot from both objects.
 */
#include "sim/slots/slot_joints.h"

#include "formats/hash.h"
#include "sim/slots/slot_target.h"
#include "support/lot_objects.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::test {
namespace {

using sim::ModelBone;
using sim::SimObject;

constexpr std::uint32_t kTypeGroup = 0x7F000040;
constexpr std::uint16_t kJointNames = 144;

TEST(SlotJointNames, SplitAtCommasLowerCasedWithoutSpaces) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // A comma always parts two names, so empty text still gives one empty name and a lone comma
    // gives two. Spaces go from inside a name as well as from around it.
    for (const Case& c : {Case{"Seat_L, seat_R", {"seat_l", "seat_r"}}, Case{"", {""}}, Case{"hand,", {"hand", ""}},
                          Case{" Left Hand ", {"lefthand"}}, Case{",", {"", ""}}})
        EXPECT_EQ(sim::slotJointNames(c.text), c.names) << c.text;
}

TEST(SlotJointNames, IntoAVectorInUseGiveTheSameNames) {
    const char* texts[] = {"Seat_L, seat_R", "", "hand,", " Left Hand ", ",", "a,b,c,d", "ROOT"};
    // Eight names, more than any text here yields, and a long first one: names or characters left
    // over from earlier use would show in the comparison.
    std::vector<std::string> names{"left_over_name_longer_than_any", "x", "y", "z", "w", "v", "u", "t"};
    for (const char* text : texts) {
        sim::slotJointNames(text, names);
        EXPECT_EQ(names, sim::slotJointNames(text)) << text;
    }
}

TEST(SlotAnchorName, IsTheCrcOfTheFirstJointName) {
    MemoryCodeSource code;
    code.texts[{kTypeGroup, kJointNames}] = {"Seat_L, seat_R", "", ", back"};
    sim::ObjectType type;
    type.group = kTypeGroup;
    type.containerSlots.resize(5);
    type.containerSlots[0].bone = 0;
    type.containerSlots[1].bone = 1;  // an empty name
    type.containerSlots[2].bone = 2;  // an empty first name
    type.containerSlots[3].bone = -1; // none
    type.containerSlots[4].bone = 7;  // no such text
    EXPECT_EQ(sim::slotAnchorName(code, type, 0), hash::crc32("seat_l"));
    // 0 is the answer for no anchor, so the zeros below mean something only if a real name hashes
    // to another value.
    EXPECT_NE(hash::crc32("seat_l"), 0u);
    // Slot 5 is one past the five container slots and -1 lies before them; both give 0, as the
    // slots without a usable name do.
    for (short slot : {1, 2, 3, 4, 5, -1})
        EXPECT_EQ(sim::slotAnchorName(code, type, slot), 0u) << slot;
}

TEST(ModelJoint, NeedsTheWorldsFunctionAndALiveContainer) {
    sim::World world;
    SimObject& container = objectIn(world, 3, 3);
    SimObject& object = objectIn(world, 3, 3);
    object.objectData[sim::object_data::kContainer] = container.id;
    EXPECT_FALSE(sim::modelJoint(world, object, "seat"));
    std::vector<std::int16_t> asked;
    world.modelJoint = [&](std::int16_t id, const std::string&) -> std::optional<ModelBone> {
        asked.push_back(id);
        return ModelBone{1, 2, 0.5f, 3};
    };
    EXPECT_TRUE(sim::modelJoint(world, object, "seat"));
    world.remove(container);
    // The object still carries the id of the removed container. The lookup then fails without
    // asking the callback, and doesn't fall back to the object's own model.
    EXPECT_FALSE(sim::modelJoint(world, object, "seat"));
    // A container id of 0 means not held: the object's own model is asked and its joint comes back
    // unturned.
    object.objectData[sim::object_data::kContainer] = 0;
    const auto own = sim::modelJoint(world, object, "seat");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->x, 1.0f);
    EXPECT_EQ(own->heading, 0.5f);
    EXPECT_EQ(asked, (std::vector<std::int16_t>{container.id, object.id}));
}

TEST(ModelJoint, TurnsAContainersJointIntoTheHeldObjectsFrame) {
    slot::Entry bone;
    bone.targetFlags = 0x20000;
    bone.routeFlags = 0x1000;
    // The heading is a quarter of pi, one step of the eight facings.
    const ModelBone joint{0.75f, -0.5f, 0.7853982f, 0.25f};
    for (int containerFacing = 0; containerFacing < 8; containerFacing += 1) {
        for (int objectFacing : {0, 3, 6}) {
            sim::World world;
            SimObject& container = objectIn(world, 10, 12);
            SimObject& object = objectIn(world, 10.5f, 11.0f);
            container.objectData[1] = static_cast<std::int16_t>(containerFacing);
            object.objectData[1] = static_cast<std::int16_t>(objectFacing);
            object.objectData[sim::object_data::kContainer] = container.id;
            world.modelJoint = [&](std::int16_t, const std::string&) { return std::optional<ModelBone>(joint); };
            const auto turned = sim::modelJoint(world, object, "seat");
            ASSERT_TRUE(turned);
            // Placed from the held object, the turned joint stands where the container's joint does.
            const auto fromContainer = sim::routingSlotTarget(container, bone, joint);
            const auto fromObject = sim::routingSlotTarget(object, bone, turned);
            ASSERT_TRUE(fromContainer && fromObject);
            const auto where = std::to_string(containerFacing) + " " + std::to_string(objectFacing);
            // Positions count 65536 to the tile, so 2 allows only for rounding in the turn; the
            // facing has to match exactly.
            EXPECT_NEAR(fromObject->first, fromContainer->first, 2) << where;
            EXPECT_NEAR(fromObject->second, fromContainer->second, 2) << where;
            EXPECT_EQ(fromObject->facing, fromContainer->facing) << where;
            EXPECT_EQ(turned->z, 0.25f);
        }
    }
}

TEST(SlotJoints, GiveOneJointPerNameOfABoneSlot) {
    MemoryCodeSource code;
    code.texts[{kTypeGroup, kJointNames}] = {"", "Left, missing, Right"};
    sim::World world;
    world.modelJoint = [](std::int16_t, const std::string& name) -> std::optional<ModelBone> {
        if (name == "missing") return std::nullopt;
        return ModelBone{name == "left" ? -1.0f : 1.0f, 0, 0, 0};
    };
    SimObject& object = objectIn(world, 3, 3);
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    entry.bone = 1;
    const auto joints = sim::slotJoints(world, code, object, entry, kTypeGroup);
    ASSERT_EQ(joints.size(), 3u);
    ASSERT_TRUE(joints[0] && joints[2]);
    EXPECT_EQ(joints[0]->x, -1.0f);
    // A name without a joint keeps its place as an empty entry, so an index into the result is
    // still the index of the name in the text.
    EXPECT_FALSE(joints[1]);
    EXPECT_EQ(joints[2]->x, 1.0f);

    EXPECT_TRUE(sim::slotJoints(world, code, object, entry, kTypeGroup + 1).empty()); // no text there
    entry.bone = 0xFFFFFFFF;
    EXPECT_TRUE(sim::slotJoints(world, code, object, entry, kTypeGroup).empty());
    entry.bone = 1;
    // Bone 1 names a text again, but without this target flag the slot isn't a bone slot and gives
    // no joints.
    entry.targetFlags = 0;
    EXPECT_TRUE(sim::slotJoints(world, code, object, entry, kTypeGroup).empty());
}

} // namespace
} // namespace wrn::test
