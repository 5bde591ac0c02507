/*
 * Lays out object types and objects in a PortalLot and checks the portals that the searches make
 * of them. A slot's number picks a joint text, the text names a joint, and the joint's position in
 * the model gives an end. Two ends pair by the suffixes of their names or by a second joint in the
 * text. Objects are gathered by group, and the order of groups, objects and slots decides the
 * order of the portals and which end is a. Case tables build a new lot for each row.
 */
#include "sim/routing/portals.h"

#include "sim/routing/portal_lot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using sim::StairPortal;

// GUIDs for addType, which keys a type's group, texts and functions by them, so two types in one
// lot must not share one. The names do not fix a kind: the door tests give kStair the door kind.
constexpr std::uint32_t kStair = 0x100;
constexpr std::uint32_t kOther = 0x200;
constexpr std::uint32_t kLink = 0x300;

// Bottom at slot 1 and top at slot 2 behind a plain slot 0.
PortalLot::TypeSpec staircase(std::uint16_t kind = kPlainKind, bool portal = true) {
    // The plain slot is not given the bone flag and yields no end. It moves the real ends off slot
    // 0, which keeps the two directions as separate portals.
    slot::Entry plain;
    plain.type = 3;
    return {kind, {plain, boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}, portal};
}

// Keeps the portals' order, so a comparison also checks which direction comes first.
std::vector<std::pair<int, int>> endSlots(const std::vector<StairPortal>& portals) {
    std::vector<std::pair<int, int>> slots;
    for (const StairPortal& portal : portals)
        slots.emplace_back(portal.a.slot, portal.b.slot);
    return slots;
}

// Suffixes swap only at the very end of a name, and the text before them stays as it is: "_n_e"
// becomes "_n_w", with the earlier "_n" untouched, and "a__nw" becomes "a__se".
TEST(PartnerSlotName, SwapsTheFirstSuffixThatEndsTheName) {
    struct Case {
        const char* name;
        const char* partner;
    };
    for (const Case& c :
         {Case{"door_nw", "door_se"}, Case{"a_nw", "a_se"}, Case{"x_top", "x_bottom"}, Case{"x_bottom", "x_top"},
          Case{"p_e", "p_w"}, Case{"q_sw", "q_ne"}, Case{"q_n", "q_s"}, Case{"_top", ""}, Case{"top", ""}, Case{"", ""},
          Case{"door_x", ""}, Case{"a_b_top", "a_b_bottom"}, Case{"a__nw", "a__se"}, Case{"x_top_", ""},
          Case{"_n_e", "_n_w"}, Case{"x_nwe", ""}})
        EXPECT_EQ(sim::partnerSlotName(c.name), c.partner) << c.name;
}

TEST(StairPortals, SlotsOneAndTwoGiveTwoWayPortalsBothWays) {
    PortalLot lot;
    lot.addType(kStair, staircase());
    // The joints lie on opposite sides of the object's origin, so swapped ends would show: from 10
    // the bottom lands at 10 + 1 = 11 and the top at 10 - 1 = 9.
    lot.bones["stair_bottom"] = {1.0f, 0.0f, 0.0f, 0.0f};
    lot.bones["stair_top"] = {-1.0f, 0.0f, 0.0f, 0.0f};
    sim::SimObject& stair = lot.place(kStair, 10.0f, 20.0f);
    const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
    ASSERT_EQ(portals.size(), 2u);
    // Neither end is at slot 0, so each direction has its own portal, passable forward only and
    // marked twoWay.
    EXPECT_EQ(endSlots(portals), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
    for (const StairPortal& portal : portals) {
        EXPECT_TRUE(portal.forward);
        EXPECT_FALSE(portal.backward);
        EXPECT_TRUE(portal.twoWay);
        EXPECT_EQ(portal.leader, stair.id);
        EXPECT_EQ(portal.a.object, stair.id);
    }
    // Facing 0 puts a bone's x along the object's first coordinate.
    EXPECT_NEAR(portals[0].a.x, 11.0f, 1e-4f);
    EXPECT_NEAR(portals[0].b.x, 9.0f, 1e-4f);
}

// The same pair of names as above, but with an end at slot 0, gives a single portal. Passing both
// ways then shows as forward and backward both set, and twoWay stays clear.
TEST(StairPortals, ABottomAtSlotZeroMergesIntoOnePortalPassableBothWays) {
    PortalLot lot;
    lot.addType(kStair, {kPlainKind, {boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}});
    lot.place(kStair, 10.0f, 20.0f);
    const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(endSlots(portals), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(portals[0].forward);
    EXPECT_TRUE(portals[0].backward);
    EXPECT_FALSE(portals[0].twoWay);
}

TEST(StairPortals, AnEndTakesTheTargetTheObjectAndTheSlot) {
    PortalLot lot;
    // Only the bottom slot has the facing flag, so the two ends of one portal show both outcomes:
    // the bottom reports the object's direction 2 and the top has no facing.
    lot.addType(kStair, {kPlainKind, {boneSlot(0, kSetsFacingFlag), boneSlot(1)}, {"stair_bottom", "stair_top"}});
    lot.bones["stair_bottom"] = {1.0f, 0.5f, 0.0f, 0.0f};
    sim::SimObject& stair = lot.place(kStair, 10.0f, 20.0f, 2);
    stair.objectData[sim::object_data::kDirection] = 2;
    const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
    ASSERT_EQ(portals.size(), 1u);
    // Facing 2: the bone's y goes along the first coordinate and its x along the second.
    const sim::PortalEnd& bottom = portals[0].a;
    // The first coordinate is 10 + 0.5 from the bone's y, the second 20 + 1 from its x. Without
    // the turn they would be 11 and 20.5.
    EXPECT_NEAR(bottom.x, 10.5f, 1e-4f);
    EXPECT_NEAR(bottom.y, 21.0f, 1e-4f);
    EXPECT_EQ(bottom.level, 2);
    EXPECT_EQ(bottom.object, stair.id);
    EXPECT_EQ(bottom.slot, 0);
    EXPECT_TRUE(bottom.hasFacing);
    EXPECT_EQ(bottom.facing, 2);
    EXPECT_FALSE(portals[0].b.hasFacing);
    EXPECT_EQ(portals[0].b.slot, 1);
}

TEST(StairPortals, AnEndNeedsABoneSlotItsTextAJointAndATarget) {
    struct Case {
        const char* name;
        std::function<void(PortalLot&, PortalLot::TypeSpec&)> spoil;
    };
    // Each row spoils only the bottom end, at slot 1 with text 0. The top stays good but has no
    // partner left, so the answer is empty. Index 7 lies past the two texts, and in " ,
    // stair_bottom" the name after the comma does not stand in for the blank first one.
    const Case cases[] = {
        {"notABoneSlot", [](PortalLot&, PortalLot::TypeSpec& spec) { spec.slots[1].targetFlags = 0; }},
        {"negativeNameIndex", [](PortalLot&, PortalLot::TypeSpec& spec) { spec.slots[1].bone = 0xFFFFFFFF; }},
        {"noText", [](PortalLot&, PortalLot::TypeSpec& spec) { spec.slots[1].bone = 7; }},
        {"emptyFirstJoint", [](PortalLot&, PortalLot::TypeSpec& spec) { spec.names[0] = " , stair_bottom"; }},
        {"noModelJoint", [](PortalLot& lot, PortalLot::TypeSpec&) { lot.missingJoints.insert("stair_bottom"); }},
        {"noRoutingTarget",
         [](PortalLot& lot, PortalLot::TypeSpec&) { lot.bones["stair_bottom"].heading = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        PortalLot lot;
        PortalLot::TypeSpec spec = staircase();
        // Must run before addType, which copies the slots and names out of the spec. The lot's own
        // joints are looked up only when a search asks for them.
        c.spoil(lot, spec);
        lot.addType(kStair, spec);
        lot.place(kStair, 10.0f, 20.0f);
        EXPECT_TRUE(sim::stairPortals(lot.world, lot.code).empty()) << c.name;
    }
    // The unspoiled staircase gives its two portals, which shows that the empty answers above come
    // from the spoiling.
    PortalLot lot;
    lot.addType(kStair, staircase());
    lot.place(kStair, 10.0f, 20.0f);
    EXPECT_EQ(sim::stairPortals(lot.world, lot.code).size(), 2u);
}

TEST(StairPortals, AKnownNameIsSkippedUnlessItsSlotPairsWithItsSecondJoint) {
    struct Case {
        const char* name;
        std::vector<slot::Entry> slots;
        std::vector<std::string> names;
        std::vector<std::pair<int, int>> ends; // a and b slots
        bool forward;
        bool backward;
    };
    // The first slot to name a joint keeps that end. A slot with kSecondJointFlag pairs the first
    // joint of its text with the second. In "newEndTowardSlotZero" the pair runs from p at slot 1
    // to q at slot 0. Slot 0 becomes a, so the way from p to q runs from b to a, and only backward
    // is set.
    const Case cases[] = {
        // The repeated "stair_top" names are skipped: the top end stays at slot 0.
        {"repeatSkipped",
         {boneSlot(0), boneSlot(1), boneSlot(1), boneSlot(2)},
         {"stair_top", "stair_top", "stair_bottom"},
         {{0, 3}},
         true,
         true},
        // p comes from slot 0; slot 2 pairs p with q.
        {"secondJointPairsAKnownEnd",
         {boneSlot(0), boneSlot(1), boneSlot(2, kSecondJointFlag)},
         {"p", "q", "p, q"},
         {{0, 1}},
         true,
         false},
        // A new end at slot 1 toward q at slot 0: q becomes end a.
        {"newEndTowardSlotZero", {boneSlot(0), boneSlot(1, kSecondJointFlag)}, {"q", "p,q"}, {{0, 1}}, false, true},
        {"oneJointPairsNothing",
         {boneSlot(0), boneSlot(1), boneSlot(2, kSecondJointFlag)},
         {"p", "q", "p"},
         {},
         false,
         false},
        {"anEndPairedWithItselfMakesNothing", {boneSlot(0, kSecondJointFlag)}, {"p,p"}, {}, false, false},
    };
    for (const Case& c : cases) {
        PortalLot lot;
        lot.addType(kStair, {kPlainKind, c.slots, c.names});
        lot.place(kStair, 10.0f, 20.0f);
        const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
        EXPECT_EQ(endSlots(portals), c.ends) << c.name;
        // The flags belong to a single portal. For rows that expect none, the comparison of ends
        // has already checked everything.
        if (portals.size() != 1) continue;
        EXPECT_EQ(portals[0].forward, c.forward) << c.name;
        EXPECT_EQ(portals[0].backward, c.backward) << c.name;
        EXPECT_FALSE(portals[0].twoWay) << c.name;
    }
}

TEST(StairPortals, TakesStairKindsAlwaysDoorsNeverOthersOnlyAsPortals) {
    // The bottom comes from a member of the kind under test, the top from a portal object of its group: the top
    // to bottom portal shows the member was taken (its own portal would need a portal function).
    struct Case {
        std::uint16_t kind;
        bool portal;
        std::size_t portals;
    };
    // A plain member without a portal function is not taken, so the top finds no partner and the
    // count is 0. With the function it is taken and also makes its own portal, which gives 2. A
    // door is left out in spite of its function.
    for (const Case& c : {Case{10, false, 1}, Case{11, false, 1}, Case{12, false, 1}, Case{kDoorKind, true, 0},
                          Case{kPlainKind, false, 0}, Case{kPlainKind, true, 2}}) {
        PortalLot lot;
        lot.addType(kStair, {c.kind, {boneSlot(0)}, {"x_bottom"}, c.portal});
        lot.addType(kOther, {kPlainKind, {boneSlot(0)}, {"x_top"}});
        // Placed first so that its id can be handed to the second object as lead, which puts both
        // ends in one group.
        sim::SimObject& member = lot.place(kStair, 10.0f, 20.0f);
        lot.place(kOther, 10.0f, 21.0f, 1, member.id);
        EXPECT_EQ(sim::stairPortals(lot.world, lot.code).size(), c.portals) << c.kind << " " << c.portal;
    }
}

TEST(StairPortals, EachOfManyTypesGivesItsOwnSlotsAndPortalFunction) {
    // More types than a lot usually has, each twice, in turn: type k puts its ends behind 1 + k % 4 plain slots,
    // and only the even ones are portal objects.
    constexpr int kTypes = 100;
    PortalLot lot;
    for (int k = 0; k < kTypes; ++k) {
        slot::Entry plain;
        plain.type = 3;
        // For k = 6 there are 1 + 6 % 4 = 3 plain slots, so the bottom is at slot 3 and the top at
        // slot 4. Neighbouring types differ in this, so slots taken from the wrong type would give
        // wrong numbers.
        std::vector<slot::Entry> typeSlots(static_cast<std::size_t>(1 + k % 4), plain);
        typeSlots.push_back(boneSlot(0));
        typeSlots.push_back(boneSlot(1));
        lot.addType(0x1000 + static_cast<std::uint32_t>(k), {kPlainKind, typeSlots, {"x_bottom", "x_top"}, k % 2 == 0});
    }
    std::vector<std::pair<int, int>> slots;
    std::vector<int> leaders;
    // Each type returns only after the 99 others have been placed, so its second object tests a
    // lookup made long after the first.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < kTypes; ++k) {
            const sim::SimObject& object = lot.place(0x1000 + static_cast<std::uint32_t>(k), 10.0f, 20.0f);
            if (k % 2 != 0) continue;
            // No end is at slot 0, so an object gives both directions, bottom to top first: {3, 4}
            // and then {4, 3} for k = 6. Fifty even types in two rounds make 200 portals.
            slots.insert(slots.end(), {{1 + k % 4, 2 + k % 4}, {2 + k % 4, 1 + k % 4}});
            leaders.insert(leaders.end(), {object.id, object.id});
        }
    }
    const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
    EXPECT_EQ(endSlots(portals), slots);
    std::vector<int> made;
    for (const StairPortal& portal : portals) {
        made.push_back(portal.leader);
        EXPECT_EQ(portal.a.object, portal.leader);
    }
    EXPECT_EQ(made, leaders);
}

TEST(StairPortals, APassReadsItsTypesNamesAfreshAfterAnotherPass) {
    // The first pass reads names into places the second reuses: slot 1, naming nothing now, must not keep
    // "stair_bottom" for slot 3 to pair with, nor slot 2's text of one joint the second joint "stair_x" of the text
    // read before it.
    PortalLot first;
    PortalLot::TypeSpec named = staircase();
    // Slot 2 has no kSecondJointFlag, so "stair_x" pairs with nothing here and the first joint,
    // "stair_top", still meets "stair_bottom" by its suffix.
    named.names = {"stair_bottom", "stair_top, stair_x"};
    first.addType(kStair, named);
    first.place(kStair, 10.0f, 20.0f);
    ASSERT_EQ(sim::stairPortals(first.world, first.code).size(), 2u);

    PortalLot second;
    PortalLot::TypeSpec spoilt = staircase();
    spoilt.slots[1].targetFlags = 0;
    // Now slots 2 and 3 both ask for a second joint. Slot 2's text has none, and slot 3 asks for
    // "stair_bottom", which no slot of this lot supplies as a first joint. A pair could arise only
    // from a name kept from the first lot.
    spoilt.slots[2] = boneSlot(0, kSecondJointFlag);
    spoilt.slots.push_back(boneSlot(1, kSecondJointFlag));
    spoilt.names = {"stair_top", "stair_x, stair_bottom"};
    second.addType(kStair, spoilt);
    second.place(kStair, 10.0f, 20.0f);
    EXPECT_TRUE(sim::stairPortals(second.world, second.code).empty());
    // Asks the first lot again, to check that the pass over the second has not changed its answer
    // either.
    EXPECT_EQ(sim::stairPortals(first.world, first.code).size(), 2u);
}

TEST(StairPortals, LeavesOutRemovedPersonsUnplacedAndUntypedObjects) {
    struct Case {
        const char* name;
        std::function<void(PortalLot&, sim::SimObject&)> spoil;
    };
    // One coordinate at -65536 is enough to leave an object out, even though the other still holds
    // the value it was placed with.
    const Case cases[] = {
        {"removed", [](PortalLot& lot, sim::SimObject& stair) { lot.world.remove(stair); }},
        {"person", [](PortalLot&, sim::SimObject& stair) { stair.definition.words[sim::kKindWord] = 2; }},
        {"noFirst", [](PortalLot&, sim::SimObject& stair) { stair.x = -65536; }},
        {"noSecond", [](PortalLot&, sim::SimObject& stair) { stair.y = -65536; }},
        {"noType", [](PortalLot&, sim::SimObject& stair) { stair.definition.words[14] = 0x999; }},
    };
    for (const Case& c : cases) {
        PortalLot lot;
        lot.addType(kStair, staircase());
        c.spoil(lot, lot.place(kStair, 10.0f, 20.0f));
        EXPECT_TRUE(sim::stairPortals(lot.world, lot.code).empty()) << c.name;
    }
}

TEST(StairPortals, GroupsGoInAscendingGroupIdEachLedByItsGroup) {
    PortalLot lot;
    lot.addType(kStair, staircase());
    // Object 1 belongs to the group of object 3; object 2 leads its own.
    sim::SimObject& first = lot.place(kStair, 10.0f, 20.0f, 1, 3);
    sim::SimObject& second = lot.place(kStair, 30.0f, 20.0f);
    // No type is added for kOther in this lot, so place makes an object without one. It has no
    // ends to give, but its id still leads the group that object 1 names.
    sim::SimObject& third = lot.place(kOther, 40.0f, 20.0f);
    ASSERT_EQ(first.id, 1);
    ASSERT_EQ(second.id, 2);
    ASSERT_EQ(third.id, 3);
    const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
    ASSERT_EQ(portals.size(), 4u);
    // Object 1 has the lowest id, yet its portals come last, because groups are ordered by the id
    // of their lead and not by their first member. Each staircase gives two portals, so group 3
    // starts at index 2.
    EXPECT_EQ(portals[0].leader, 2);
    EXPECT_EQ(portals[0].a.object, 2);
    EXPECT_EQ(portals[2].leader, 3);
    EXPECT_EQ(portals[2].a.object, 1);
}

TEST(StairPortals, NothingWhenTheFirstEndsObjectIsGoneOrNoPortal) {
    // The bottom lies on an object without a portal function: only the top's portal is made.
    PortalLot lot;
    // The stair kind gets the object taken without a portal function. Its end can then be the
    // partner of another, but no portal starts from it.
    lot.addType(kStair, {kStairKind, {boneSlot(0)}, {"x_bottom"}, false});
    lot.addType(kOther, {kPlainKind, {boneSlot(0)}, {"x_top"}});
    sim::SimObject& bottom = lot.place(kStair, 10.0f, 20.0f);
    sim::SimObject& top = lot.place(kOther, 10.0f, 21.0f, 1, bottom.id);
    std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].a.object, top.id);

    // Both are portal objects, but the bottom's object goes while the top's joint is asked for.
    PortalLot gone;
    gone.addType(kStair, {kStairKind, {boneSlot(0)}, {"x_bottom"}});
    gone.addType(kOther, {kPlainKind, {boneSlot(0)}, {"x_top"}});
    sim::SimObject& leaving = gone.place(kStair, 10.0f, 20.0f);
    sim::SimObject& staying = gone.place(kOther, 10.0f, 21.0f, 1, leaving.id);
    // The bottom's object has the lower id and its joint is asked for first, so its end is already
    // known when this removes the object. No portal then starts at the bottom, but the top's
    // portal can still lead to it.
    gone.onJoint = [&](std::int16_t id, const std::string&) {
        if (id == staying.id) gone.world.removeOne(leaving);
    };
    portals = sim::stairPortals(gone.world, gone.code);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].a.object, staying.id);
    // An end keeps the id it was given when found, so a portal may name an object that has left
    // the world.
    EXPECT_EQ(portals[0].b.object, leaving.id);
}

TEST(StairPortals, ALinkedStairListsTheEndOfItsLinkChain) {
    // The stair holds the bottom; its chain's end holds the top. The chain's objects are plain and make no portals.
    struct Case {
        const char* name;
        int links;          // objects after the stair, each linking to the next
        bool backToStart;   // the last links back to the stair
        bool toMissing;     // the last links to an id no object has
        int listed;         // which link is listed, counting from 1; 0 for none
        std::uint16_t kind; // of the stair
    };
    // "backToTheStart" runs stair, link 1, link 2, stair and lists nothing. "toAMissingObject"
    // stops at the last object that exists, link 2. With 70 links the walk ends at the 64th, which
    // is chain[63].
    const Case cases[] = {
        {"oneLink", 1, false, false, 1, kLinkedStairKind},
        {"threeLinks", 3, false, false, 3, kLinkedStairKind},
        {"backToTheStart", 2, true, false, 0, kLinkedStairKind},
        {"toAMissingObject", 2, false, true, 2, kLinkedStairKind},
        {"cutAt64", 70, false, false, 64, kLinkedStairKind},
        {"noChain", 0, false, false, 0, kLinkedStairKind},
        {"otherStairKindsHaveNoChain", 1, false, false, 0, kStairKind},
    };
    for (const Case& c : cases) {
        PortalLot lot;
        lot.addType(kStair, {c.kind, {boneSlot(0, 0)}, {"s_bottom"}});
        lot.addType(kLink, {kPlainKind, {boneSlot(0)}, {"s_top"}, false});
        sim::SimObject& stair = lot.place(kStair, 10.0f, 20.0f);
        std::vector<sim::SimObject*> chain;
        // Starting at the stair makes the loop write the first link's id into the stair and each
        // later one into the link before it. Entry 80 of objectData holds the id of the next
        // object.
        sim::SimObject* last = &stair;
        for (int i = 0; i < c.links; ++i) {
            // Placed without a lead, so the link is not in the stair's group. Only the chain can
            // bring its top end to the stair.
            sim::SimObject& link = lot.place(kLink, 10.0f + static_cast<float>(i), 30.0f);
            last->objectData[80] = link.id;
            chain.push_back(&link);
            last = &link;
        }
        if (c.backToStart) last->objectData[80] = stair.id;
        // Three objects exist in the row that uses this, so no object has id 999.
        if (c.toMissing) last->objectData[80] = 999;
        const std::vector<StairPortal> portals = sim::stairPortals(lot.world, lot.code);
        if (c.listed == 0) {
            EXPECT_TRUE(portals.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(portals.size(), 1u) << c.name;
        EXPECT_EQ(portals[0].a.object, stair.id) << c.name;
        EXPECT_EQ(portals[0].b.object, chain[static_cast<std::size_t>(c.listed - 1)]->id) << c.name;
    }
}

TEST(DoorPortals, TakeTheDoorAndItsPlacedPartsLedByTheDoor) {
    PortalLot lot;
    lot.addType(kStair, {kDoorKind, {boneSlot(0)}, {"door_nw"}});
    // The part has no portal function, yet its end still serves as partner: being a placed member
    // of the door's group is enough.
    lot.addType(kOther, {kDoorKind, {boneSlot(0)}, {"door_se"}, false});
    sim::SimObject& door = lot.place(kStair, 10.0f, 20.0f);
    sim::SimObject& part = lot.place(kOther, 10.0f, 21.0f, 1, door.id);
    // Both objects are of the door kind, which the stair search leaves out even when they have a
    // portal function.
    EXPECT_TRUE(sim::stairPortals(lot.world, lot.code).empty());
    std::vector<StairPortal> portals = sim::doorPortals(lot.world, lot.code, door);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].leader, door.id);
    EXPECT_EQ(portals[0].a.object, door.id);
    EXPECT_EQ(portals[0].b.object, part.id);
    EXPECT_TRUE(portals[0].forward);
    EXPECT_FALSE(portals[0].backward); // the part is no portal object: its own pair makes nothing

    // Only the door's own group counts, and only its placed non-person members.
    struct Case {
        const char* name;
        std::function<void(sim::SimObject&)> spoil;
    };
    const Case cases[] = {
        {"otherGroup", [](sim::SimObject& p) { p.objectData[sim::object_data::kGroup] = 77; }},
        {"unplaced", [](sim::SimObject& p) { p.x = -65536; }},
        {"person", [](sim::SimObject& p) { p.definition.words[sim::kKindWord] = 2; }},
    };
    for (const Case& c : cases) {
        PortalLot spoilt;
        spoilt.addType(kStair, {kDoorKind, {boneSlot(0)}, {"door_nw"}});
        spoilt.addType(kOther, {kDoorKind, {boneSlot(0)}, {"door_se"}, false});
        sim::SimObject& lead = spoilt.place(kStair, 10.0f, 20.0f);
        // Once the part drops out, only the "door_nw" end remains. One end without its partner
        // makes no portal, so an empty answer means that the part was not counted.
        c.spoil(spoilt.place(kOther, 10.0f, 21.0f, 1, lead.id));
        EXPECT_TRUE(sim::doorPortals(spoilt.world, spoilt.code, lead).empty()) << c.name;
    }
}

// Holds the lead, both ends and the passing flags, but not positions or twoWay, so one comparison
// covers ownership, direction and order.
std::vector<std::tuple<int, int, int, int, int, bool, bool>> summary(const std::vector<StairPortal>& portals) {
    std::vector<std::tuple<int, int, int, int, int, bool, bool>> rows;
    for (const StairPortal& p : portals)
        rows.emplace_back(p.leader, p.a.object, p.a.slot, p.b.object, p.b.slot, p.forward, p.backward);
    return rows;
}

TEST(StairAndDoorPortals, GiveTheStairPortalsThenEachDoorGroupsInAscendingGroupId) {
    PortalLot lot;
    lot.addType(kStair, {kDoorKind, {boneSlot(0)}, {"door_nw"}});
    lot.addType(kOther, {kDoorKind, {boneSlot(0)}, {"door_se"}});
    lot.addType(kLink, {kStairKind, {boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}});
    // Object 1 is a member of object 3's group and leads a group of its own through object 5.
    sim::SimObject& memberAndLead = lot.place(kOther, 10.0f, 21.0f, 1, 3);
    sim::SimObject& first = lot.place(kStair, 20.0f, 20.0f);
    sim::SimObject& third = lot.place(kStair, 10.0f, 20.0f);
    lot.place(kOther, 20.0f, 21.0f, 1, first.id);
    // Object 5 makes object 1 a lead although object 1 names 3 as its own. The groups are then 1
    // with 5, 2 with 4 and 3 with 1, so the "door_se" end of object 1 counts in two of them.
    lot.place(kStair, 30.0f, 20.0f, 1, memberAndLead.id);
    // The staircase has the highest id, yet its portal must come before those of the doors.
    lot.place(kLink, 40.0f, 20.0f);
    std::vector<StairPortal> each = sim::stairPortals(lot.world, lot.code);
    ASSERT_EQ(each.size(), 1u);
    // Goes through the leads by id, 1, 2, 3, and appends two portals for each. With the staircase
    // that makes seven rows, in the order that the joint search must match.
    for (const sim::SimObject* door : {&memberAndLead, &first, &third}) {
        const std::vector<StairPortal> own = sim::doorPortals(lot.world, lot.code, *door);
        EXPECT_EQ(own.size(), 2u) << door->id;
        each.insert(each.end(), own.begin(), own.end());
    }
    EXPECT_EQ(summary(sim::stairAndDoorPortals(lot.world, lot.code)), summary(each));
}

TEST(StairAndDoorPortals, GatherEveryDoorGroupWhoseLeadIsLiveWhateverTheLead) {
    constexpr std::uint32_t kDoor = 0x400;  // a door part with both sides
    constexpr std::uint32_t kPlain = 0x500; // no slots, no portal function
    PortalLot lot;
    // Both sides lie on one object at slots 0 and 1, so a single placed door gives one merged
    // portal passable both ways.
    lot.addType(kDoor, {kDoorKind, {boneSlot(0), boneSlot(1)}, {"door_nw", "door_se"}});
    lot.addType(kPlain, {kPlainKind, {}, {}, false});
    // The lead off the lot comes first, so that its ends would be taken before its part's if it counted.
    sim::SimObject& offLotLead = lot.place(kDoor, 40.0f, 10.0f);
    // Set after placing, since place writes x. The object stays in the world as a lead, but its
    // own ends no longer count.
    offLotLead.x = -65536;
    sim::SimObject& offLotLeadsPart = lot.place(kDoor, 20.0f, 10.0f, 1, offLotLead.id);
    // Lead 4 does not exist yet; it is the object placed next. The assertion below checks the id,
    // and another place call put in between would break the group.
    sim::SimObject& plainLeadsPart = lot.place(kDoor, 30.0f, 10.0f, 1, 4);
    sim::SimObject& plainLead = lot.place(kPlain, 10.0f, 10.0f);
    sim::SimObject& door = lot.place(kDoor, 50.0f, 10.0f);
    // Has a full pair of ends and would give a portal under a live lead. `expected` has no row for
    // it, because no object has id 999.
    lot.place(kDoor, 60.0f, 10.0f, 1, 999); // led by no object
    ASSERT_EQ(plainLead.id, 4);

    using Row = std::tuple<int, int, int, int, int, bool, bool>;
    // The lead need not hold the ends: in the first row object 1 leads while both ends lie on
    // object 2. If the ends of object 1 were counted, it would stand there in place of its part.
    const std::vector<Row> expected{Row{offLotLead.id, offLotLeadsPart.id, 0, offLotLeadsPart.id, 1, true, true},
                                    Row{plainLead.id, plainLeadsPart.id, 0, plainLeadsPart.id, 1, true, true},
                                    Row{door.id, door.id, 0, door.id, 1, true, true}};
    EXPECT_EQ(summary(sim::stairAndDoorPortals(lot.world, lot.code)), expected);
    std::vector<StairPortal> each;
    // Asks for the leads in ascending id, 1, 4, 5, to match the order of the joint search. The
    // group of 999 cannot be asked for here, since doorPortals takes an object.
    for (const sim::SimObject* lead : {&offLotLead, &plainLead, &door}) {
        const std::vector<StairPortal> own = sim::doorPortals(lot.world, lot.code, *lead);
        each.insert(each.end(), own.begin(), own.end());
    }
    EXPECT_EQ(summary(each), expected);
}

} // namespace
} // namespace wrn::test
