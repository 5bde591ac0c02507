/*
 * An object held in a chain of containers gets its place by climbing: objectData[2] names the
 * container, objectData[3] the slot in it, and the container's type, found by GUID, gives that
 * slot's offset and height to add. Containers' own positions aren't added, so the result is the
 * object's own position plus the offsets. When a link can't be followed, the place reached so far
 * is the answer. The tests build such chains, break them in one spot and compare the sum.
 */
#include "sim/slots/slot_place.h"

#include "sim/core/object_type.h"
#include "sim/slots/slot_target.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

// Positions are fixed point with 16 fraction bits, so this is one tile.
constexpr std::int32_t kOne = 65536;
constexpr std::uint32_t kShelf = 0x10;
constexpr std::uint32_t kUnknown = 0x99;

objd::ObjectDefinition definitionOfGuid(std::uint32_t guid) {
    objd::ObjectDefinition definition;
    definition.words.assign(16, 0);
    // The GUID lies in two 16-bit words, low half first: 0x10 gives 16 in word 14 and 0 in word
    // 15.
    definition.words[14] = static_cast<std::uint16_t>(guid);
    definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    return definition;
}

// A chain of shelves at the origin, each held in slot 0 of the next; a shelf's slot 0 lies `step` tiles toward
// +x (facing 0) and half a tile up.
struct Chain {
    World world;
    test::MemoryCodeSource code;
    // The first link is the innermost object; each later one holds the link before it, and the
    // last is held by nothing.
    std::vector<SimObject*> links;

    explicit Chain(int count, float step = 1.0f) {
        ObjectType shelf;
        shelf.definition = definitionOfGuid(kShelf);
        slot::Entry entry;
        entry.x = step;
        entry.height = 0.5f;
        // With two slots, index 2 is the first out of range.
        shelf.containerSlots = {entry, entry};
        code.addType(shelf);
        for (int i = 0; i < count; ++i) {
            SimObject* link = world.create(1, definitionOfGuid(kShelf), 2);
            link->x = 0;
            link->y = 0;
            if (!links.empty()) {
                links.back()->objectData[2] = link->id;
                links.back()->objectData[3] = 0;
            }
            links.push_back(link);
        }
    }
};

TEST(HeldPlace, ClimbsAtMostEightContainers) {
    // Eleven links put ten containers above the first, so the limit ends this climb and not the
    // top of the chain: 8 steps of one tile, and 8 times 0.5 in height.
    Chain chain(11);
    const HeldPlace place = heldPlace(chain.world, chain.code, *chain.links[0]);
    EXPECT_EQ(place.x, 8 * kOne);
    EXPECT_EQ(place.y, 0);
    EXPECT_FLOAT_EQ(place.height, 4.0f);

    // Only links 8, 9 and 10 are above this one, so the climb runs out of containers after three.
    const HeldPlace three = heldPlace(chain.world, chain.code, *chain.links[7]);
    EXPECT_EQ(three.x, 3 * kOne);
    EXPECT_FLOAT_EQ(three.height, 1.5f);

    const HeldPlace own = slotPlace(chain.world, chain.code, *chain.links[9], 1);
    EXPECT_EQ(own.x, 2 * kOne); // its own slot 1, then the last shelf's slot 0
    EXPECT_FLOAT_EQ(own.height, 1.0f);
}

TEST(HeldPlace, StopsWhereTheChainBreaks) {
    struct Case {
        const char* name;
        void (*breakAt)(Chain&, SimObject& second);
    };
    // Each case spoils the link between the first object and its container. Stored as -1, the slot
    // index has bit 15 set; 2 is one past the shelf's two slots.
    const Case cases[] = {
        {"container of an unknown type",
         [](Chain&, SimObject& second) { second.definition = definitionOfGuid(kUnknown); }},
        {"slot index with bit 15", [](Chain& c, SimObject&) { c.links[0]->objectData[3] = -1; }},
        {"slot index out of range", [](Chain& c, SimObject&) { c.links[0]->objectData[3] = 2; }},
        {"container gone", [](Chain& c, SimObject&) { c.links[0]->objectData[2] = 500; }},
    };
    for (const Case& c : cases) {
        Chain chain(3);
        // A start away from the origin tells the object's own place, kept when the first step
        // fails, from a result that was merely reset to 0.
        chain.links[0]->x = 5 * kOne;
        c.breakAt(chain, *chain.links[1]);
        const HeldPlace place = heldPlace(chain.world, chain.code, *chain.links[0]);
        EXPECT_EQ(place.x, 5 * kOne) << c.name;
        EXPECT_EQ(place.height, 0.0f) << c.name;
    }
    // A type whose slot has no finite height, or whose slot lies far off any lot, ends the climb there.
    for (const float height : {NAN, 0.5f}) {
        // Each pass spoils one value only: the height with a step of one tile, or the step with a
        // good height. 40000 tiles times 65536 is 2621440000, more than a signed 32-bit position
        // can hold.
        Chain chain(3, std::isnan(height) ? 1.0f : 40000.0f);
        auto& entries = chain.code.types.at(kShelf).containerSlots;
        for (auto& entry : entries)
            entry.height = height;
        const HeldPlace place = heldPlace(chain.world, chain.code, *chain.links[0]);
        EXPECT_EQ(place.x, 0) << height;
        EXPECT_EQ(place.height, 0.0f) << height;
    }
}

// A bone slot is placed at the first joint its joint text names in the container's model.
TEST(HeldPlace, ClimbsThroughABoneSlotAtItsFirstJoint) {
    constexpr std::uint32_t kHands = 0x20;
    constexpr std::uint32_t kHandsGroup = 7;
    constexpr std::size_t kJointNames = 144;
    Chain chain(1);
    ObjectType hands;
    hands.definition = definitionOfGuid(kHands);
    hands.group = kHandsGroup;
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    entry.bone = 1;
    entry.x = 9.0f; // a bone slot ignores its offset
    entry.height = 0.25f;
    hands.containerSlots = {entry};
    chain.code.addType(hands);
    chain.code.texts[{kHandsGroup, kJointNames}] = {"", "Hand_R, hand_L"};
    SimObject& holder = *chain.world.create(kHandsGroup, definitionOfGuid(kHands), 2);
    holder.x = 4 * kOne;
    holder.y = 6 * kOne;
    chain.links[0]->objectData[2] = holder.id;
    chain.links[0]->objectData[3] = 0;

    const ModelBone hand{1.5f, -0.5f, 0.0f, 0.0f};
    std::vector<std::string> asked;
    chain.world.modelJoint = [&](std::int16_t, const std::string& name) -> std::optional<ModelBone> {
        asked.push_back(name);
        return name == "hand_r" ? std::optional<ModelBone>(hand) : std::nullopt;
    };
    const std::optional<SnapTarget> target = routingSlotTarget(holder, entry, hand);
    ASSERT_TRUE(target);
    const HeldPlace place = heldPlace(chain.world, chain.code, *chain.links[0]);
    // The holder stands at 4, 6, but the held object's own position is 0, 0 and the container's
    // isn't added, so what remains is the offset of the joint from the holder.
    EXPECT_EQ(place.x, target->first - holder.x);
    EXPECT_EQ(place.y, target->second - holder.y);
    EXPECT_NE(place.x, 9 * kOne);
    EXPECT_FLOAT_EQ(place.height, 0.25f);
    // Both names are looked up, in text order, although only the first joint is used.
    EXPECT_EQ(asked, (std::vector<std::string>{"hand_r", "hand_l"}));

    // Without its first joint the slot gives no target and the climb ends before it.
    chain.world.modelJoint = [](std::int16_t, const std::string&) { return std::optional<ModelBone>(); };
    const HeldPlace stopped = heldPlace(chain.world, chain.code, *chain.links[0]);
    EXPECT_EQ(stopped.x, 0);
    EXPECT_EQ(stopped.height, 0.0f);
}

TEST(HeldPlace, EndsBeforeThePointLeavesTheFixedRange) {
    Chain chain(4, 20000.0f);
    // One step gives 20000 tiles; a second would give 40000, past the 32767 that fit. That step is
    // dropped whole, so the height stays at one shelf's 0.5 too.
    const HeldPlace place = heldPlace(chain.world, chain.code, *chain.links[0]);
    EXPECT_EQ(place.x, 20000 * kOne);
    EXPECT_FLOAT_EQ(place.height, 0.5f);
}

TEST(SlotGoalBase, IsTheZoraAtItsHeldPlace) {
    Chain chain(3);
    chain.links[0]->y = 2 * kOne;
    chain.links[0]->objectData[1] = 3;
    // The result is a separate object with the position replaced: two shelves add 2 tiles to x,
    // while its own y, id and facing stay.
    const SimObject base = slotGoalBase(chain.world, chain.code, *chain.links[0]);
    EXPECT_EQ(base.x, 2 * kOne);
    EXPECT_EQ(base.y, 2 * kOne);
    EXPECT_EQ(base.id, chain.links[0]->id);
    EXPECT_EQ(base.objectData[1], 3);
}

} // namespace
} // namespace wrn::sim
