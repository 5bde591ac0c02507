/*
 * Exercises the moves of objects between container slots in small simulated worlds: taking out,
 * putting in, the ordered refusals and the clearing of what a removed container held. A held
 * object is linked from two sides, by its id in the container's slotContents and by the container
 * id and slot number in its own objectData. The tests build such links with holdIn, at times break
 * one side on purpose, run one operation and compare both sides. The put-in tests share a fixture
 * whose container, at facing 2, has a type in the code source, while the refusal tests hand the
 * type over directly.
 */
#include "sim/slots/container_slots.h"

#include "formats/hash.h"
#include "sim/walking/headings.h"
#include "support/lot_objects.h"
#include "support/memory_code_source.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {
namespace {

using sim::SimObject;

constexpr std::uint32_t kContainerGuid = 0x00AB0001;
constexpr std::uint32_t kTypeGroup = 0x7F000020;
constexpr std::uint32_t kPersonJointsGuid = 0x7FD96B54;
constexpr std::uint32_t kPersonJointsGroup = 0x7F000030;
// Number of the text list with the joint names. Together with a type's group it forms the key into
// code.texts.
constexpr std::uint16_t kJointNames = 144;
// This and the next two are indices into objectData: the height bits and the size are set on the
// object to be held, the capacity on the container.
constexpr std::size_t kHeights = 4;
constexpr std::size_t kSize = 27;
constexpr std::size_t kCapacity = 28;

// Splits the guid over two 16-bit words, where the first cast drops the upper half: 0x00AB0001 is
// stored as low word 0x0001 and high word 0x00AB. It must match the words containerType writes, as
// putInSlot gets the code source and not the type.
void setGuid(SimObject& object, std::uint32_t guid) {
    object.definition.words[objd_word::kGuidLow] = static_cast<std::uint16_t>(guid);
    object.definition.words[objd_word::kGuidHigh] = static_cast<std::uint16_t>(guid >> 16);
}

// A container type of two container slots, kind 5 (height bit 4), slot 1 naming the joints of text 2.
sim::ObjectType containerType(std::uint16_t kind = 4) {
    sim::ObjectType type;
    type.group = kTypeGroup;
    type.definition = definitionOf({{objd_word::kKind, kind},
                                    {objd_word::kGuidLow, static_cast<std::uint16_t>(kContainerGuid)},
                                    {objd_word::kGuidHigh, static_cast<std::uint16_t>(kContainerGuid >> 16)}});
    slot::Entry entry;
    entry.containerKind = 5;
    type.containerSlots = {entry, entry};
    // The number is a zero-based index into the text list, so the tests put the joint names in the
    // third text. Slot 0 keeps the entry's default and names no joints.
    type.containerSlots[1].bone = 2;
    type.containerSlotCount = 2;
    return type;
}

// The object's own link is cleared in all three cases, while the slot is emptied if it still names
// the object. Without that condition, taking out an object with an outdated link would throw out
// whatever has taken its place.
TEST(TakeOutOfSlot, EmptiesTheSlotOnlyWhileItHoldsTheObject) {
    struct Case {
        const char* name;
        bool containerRemoved;
        bool slotHoldsAnother;
        std::int16_t slotAfter; // 0 emptied, -1 the other object
    };
    for (const Case& c : {Case{"a live container", false, false, 0}, Case{"a removed container", true, false, 0},
                          Case{"a slot holding another", false, true, -1}}) {
        sim::World world;
        SimObject& container = objectIn(world, 2, 2, {}, 2);
        SimObject& object = objectIn(world, 2, 2);
        SimObject& other = objectIn(world, 2, 2);
        holdIn(container, 1, object);
        // Overwrites the container's side alone, so the object still claims slot 1 while the slot
        // names the other object.
        if (c.slotHoldsAnother) container.slotContents[1] = other.id;
        // Comes after holdIn, so the link exists when the container goes. The removed container
        // stays readable, and its slot is still expected to be emptied.
        if (c.containerRemoved) world.remove(container);
        sim::takeOutOfSlot(world, object);
        EXPECT_EQ(container.slotContents[1], c.slotAfter < 0 ? other.id : 0) << c.name;
        EXPECT_EQ(object.objectData[sim::object_data::kContainer], 0) << c.name;
        // No slot is -1 and not 0, because 0 is the number of a real slot.
        EXPECT_EQ(object.objectData[sim::object_data::kContainerSlot], -1) << c.name;
    }
}

class PutInSlot : public ::testing::Test {
protected:
    // The guid has to be set on the container as well as in its type, or the type could not be
    // found from the object. Each tile gets room 4, so the room expected after a move does not
    // depend on the exact position.
    void SetUp() override {
        code.addType(containerType());
        RoomMapBuilder rooms(16, 16);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                rooms.tile(0, x, y, 4);
        world.roomMap = rooms.build();
        world.simulationTime = 1234.5;
        setGuid(container, kContainerGuid);
        // Index 1 of objectData is the facing. The value 2 differs from the 5 that a later test
        // gives the object beforehand, so a copied facing can be told from an untouched one.
        container.objectData[1] = 2;
    }

    // Installs a joint lookup that notes who was asked for which name and answers the same joint
    // for any name, with the angle as its third value. The angle is captured by value because the
    // lookup runs after this method has returned.
    void jointAngle(float angle) {
        world.modelJoint = [this, angle](std::int16_t id, const std::string& name) -> std::optional<sim::ModelBone> {
            asked.emplace_back(id, name);
            return sim::ModelBone{0.25f, 0.5f, angle, 0.0f};
        };
    }

    MemoryCodeSource code;
    // Must stay declared before the two references below, since their initialisers create the
    // objects in this world and members are initialised in order of declaration.
    sim::World world;
    SimObject& container = objectIn(world, 6.5f, 7.5f, {}, 2, 1);
    SimObject& object = objectIn(world, 1, 1, {}, 0, 3);
    std::vector<std::pair<std::int16_t, std::string>> asked;
};

// Follows a move from one container straight into another: the old slot must be freed and the
// object must take over the container's position, level, room and facing.
TEST_F(PutInSlot, TakesTheContainersPlaceAndRecordsTheSlot) {
    SimObject& old = objectIn(world, 1, 1, {}, 1);
    holdIn(old, 0, object);
    // Both values are set to something the move has to undo, so that the checks cannot pass on
    // defaults.
    object.onGrid = true;
    object.heading = 1.0f;
    // Forgets the ids noted while the scene was built, so the check at the end sees what putInSlot
    // itself reports.
    world.changedIds.clear();

    sim::putInSlot(world, code, object, container, 0);
    EXPECT_EQ(old.slotContents[0], 0);
    EXPECT_EQ(container.slotContents[0], object.id);
    EXPECT_EQ(object.objectData[sim::object_data::kContainer], container.id);
    EXPECT_EQ(object.objectData[sim::object_data::kContainerSlot], 0);
    EXPECT_EQ(object.x, container.x);
    EXPECT_EQ(object.y, container.y);
    // Object levels count from 1 and the levels of the room map from 0, so this object on level 1
    // gets its room from the tiles that were set on map level 0.
    EXPECT_EQ(object.level, 1);
    EXPECT_EQ(object.objectData[sim::object_data::kRoom], 4);
    EXPECT_FALSE(object.onGrid);
    EXPECT_EQ(object.objectData[1], 2);
    EXPECT_FALSE(object.heading);
    EXPECT_EQ(object.slotAttachment.container, container.id);
    EXPECT_EQ(object.slotAttachment.anchorHash, 0u); // slot 0 names no joints
    EXPECT_EQ(object.slotAttachment.attachedAt, 1234.5);
    EXPECT_TRUE(world.changedIds.contains(object.id));
}

// The container has two slots, so 0 and 1 are valid: -1 and 2 lie just outside and 300 far
// outside. The checks after the refused call make sure that nothing was half done, such as an
// object moved but not recorded.
TEST_F(PutInSlot, ASlotTheContainerLacksChangesNothing) {
    for (short slot : {short{-1}, short{2}, short{300}}) {
        EXPECT_FALSE(sim::putInSlot(world, code, object, container, slot)) << slot;
        EXPECT_EQ(container.slotContents, (std::vector<std::int16_t>{0, 0})) << slot;
        EXPECT_EQ(object.objectData[sim::object_data::kContainer], 0) << slot;
        EXPECT_NE(object.x, container.x) << slot;
    }
    // The same scene accepts a valid slot, which shows that the refusals above came from the slot
    // number and not from the setup.
    EXPECT_TRUE(sim::putInSlot(world, code, object, container, 1));
}

// Slot 1 leads to the third text, which lists two joints. The first name up to the comma is used,
// in lower case, both for the lookup and for the hash in the attachment.
TEST_F(PutInSlot, TurnsByTheSlotsFirstJoint) {
    code.texts[{kTypeGroup, kJointNames}] = {"", "", "Seat_L, seat_R"};
    jointAngle(std::numbers::pi_v<float> / 2);
    sim::putInSlot(world, code, object, container, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(container.id, std::string("seat_l")));
    // Facings count in eighths of a turn, so the quarter turn of the joint is two steps, and here
    // it leads from 2 down to 0. The next line pins that number, so a fault shared by both heading
    // functions would still show.
    EXPECT_EQ(object.objectData[1], sim::compassDirection(sim::compassHeading(2) + std::numbers::pi_v<float> / 2));
    EXPECT_EQ(object.objectData[1], 0);
    EXPECT_EQ(object.slotAttachment.anchorHash, hash::crc32("seat_l"));
}

// Three ways to end up without an angle to turn by: no name to ask for, nobody to ask, and an
// answer that is not a number. In each case the object takes the container's facing 2 unturned.
TEST_F(PutInSlot, KeepsTheContainersFacingWithoutAUsableJoint) {
    struct Case {
        const char* name;
        bool texts;
        bool joints;
        float angle;
    };
    for (const Case& c : {Case{"no joint names", false, true, 1.6f}, Case{"no model joints", true, false, 1.6f},
                          Case{"a joint angle that is not finite", true, true, std::nanf("")}}) {
        // The cases share one fixture, so the texts and the joint lookup of the case before are
        // cleared first. The object also stays in slot 1 from one case to the next, and putting it
        // there again must still write its facing.
        code.texts.clear();
        if (c.texts) code.texts[{kTypeGroup, kJointNames}] = {"", "", "seat_l"};
        world.modelJoint = nullptr;
        if (c.joints) jointAngle(c.angle);
        object.objectData[1] = 5;
        sim::putInSlot(world, code, object, container, 1);
        EXPECT_EQ(object.objectData[1], 2) << c.name;
    }
}

// The person's group has no text list at first, so the names come from the type with the shared
// guid, at the same text index 2.
TEST_F(PutInSlot, ReadsAPersonsJointsFromTheSharedTypeWhenItsOwnLackThem) {
    // SetUp has already added a type with this guid but another kind. It has to go before the
    // person type takes its place.
    code.types.clear();
    code.addType(containerType(sim::kPersonKind));
    sim::ObjectType shared;
    shared.group = kPersonJointsGroup;
    shared.definition = definitionOf({{objd_word::kGuidLow, static_cast<std::uint16_t>(kPersonJointsGuid)},
                                      {objd_word::kGuidHigh, static_cast<std::uint16_t>(kPersonJointsGuid >> 16)}});
    code.addType(shared);
    code.texts[{kPersonJointsGroup, kJointNames}] = {"x", "y", "hand_r"};
    jointAngle(0.0f);
    sim::putInSlot(world, code, object, container, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].second, "hand_r");
    EXPECT_EQ(object.slotAttachment.anchorHash, hash::crc32("hand_r"));

    // With a text 0 of its own, the person's own list counts.
    code.texts[{kTypeGroup, kJointNames}] = {"own", "", "hand_l"};
    // The object already sits in this slot, and the joint is looked up anew, so the second entry
    // in asked comes from the person's own list.
    sim::putInSlot(world, code, object, container, 1);
    EXPECT_EQ(asked.back().second, "hand_l");
}

// One change to a scene that would otherwise be accepted, with the code expected for it. A null
// change keeps the scene as it is, and a refusal of 0 means that the object may go in.
struct RefusalCase {
    const char* name;
    std::function<void(sim::World&, SimObject& object, SimObject& container, sim::ObjectType& type)> change;
    short slot;
    unsigned refusal;
};

class ContainerSlotRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ContainerSlotRefusals, ComeInOrder) {
    const RefusalCase& c = GetParam();
    sim::World world;
    sim::ObjectType type = containerType();
    SimObject& container = objectIn(world, 2, 2, {}, 2);
    SimObject& object = objectIn(world, 2, 2);
    // The starting scene fits exactly: bit 4 is the height that kind 5 takes, and size 3 fills
    // capacity 3 to the last unit. A single change is therefore enough to tip a case into refusal.
    object.objectData[kHeights] = 1 << 4;
    object.objectData[kSize] = 3;
    container.objectData[kCapacity] = 3;
    if (c.change) c.change(world, object, container, type);
    EXPECT_EQ(sim::containerSlotRefusal(world, &type, object, container, c.slot), c.refusal) << c.name;
}

// Builds a chain in which the object stands the given number of steps above the container. With 1
// the loop adds nothing and the object holds the container directly; with 3 the container lies in
// a first holder, that one in a second, and the second in the object.
void holders(sim::World& world, SimObject& object, SimObject& container, int above) {
    SimObject* below = &container;
    for (int i = 1; i < above; ++i) {
        SimObject& holder = objectIn(world, 2, 2, {}, 1);
        holdIn(holder, 0, *below);
        below = &holder;
    }
    // The object was created without slots, so it needs one before holdIn can write to it.
    object.slotContents.assign(1, 0);
    holdIn(object, 0, *below);
}

INSTANTIATE_TEST_SUITE_P(Order, ContainerSlotRefusals,
                         ::testing::Values(RefusalCase{"a fitting slot", nullptr, 0, 0},
                                           RefusalCase{"a multi-tile part before all",
                                                       [](sim::World&, SimObject& o, SimObject&, sim::ObjectType&) {
                                                           // The slot -1 of this case would by itself give
                                                           // 0x1000E, so getting 0x10011 proves that the
                                                           // multi-tile test comes first.
                                                           o.definition.words[objd_word::kMultiTileMaster] = 1;
                                                       },
                                                       -1, 0x10011},
                                           RefusalCase{"a negative slot", nullptr, -1, 0x1000E},
                                           RefusalCase{"a slot past the container's", nullptr, 2, 0x1000E},
                                           RefusalCase{"a slot holding another before the room",
                                                       [](sim::World&, SimObject& o, SimObject& c, sim::ObjectType&) {
                                                           // An id that is neither 0 nor the object's own is
                                                           // enough for the slot to count as taken. The
                                                           // capacity of 0 would give 0x1000F for size 3, so
                                                           // the case also fixes which of the two tests is
                                                           // earlier.
                                                           c.slotContents[0] = static_cast<std::int16_t>(o.id + 1);
                                                           c.objectData[kCapacity] = 0;
                                                       },
                                                       0, 0x1000C},
                                           RefusalCase{"a slot holding the object itself",
                                                       [](sim::World&, SimObject& o, SimObject& c, sim::ObjectType&) {
                                                           c.slotContents[0] = o.id;
                                                       },
                                                       0, 0},
                                           RefusalCase{"too little room",
                                                       [](sim::World&, SimObject& o, SimObject&, sim::ObjectType&) {
                                                           o.objectData[kSize] = 4;
                                                       },
                                                       0, 0x1000F},
                                           RefusalCase{"the object holds the container",
                                                       [](sim::World& w, SimObject& o, SimObject& c, sim::ObjectType&) {
                                                           holders(w, o, c, 1);
                                                       },
                                                       0, 0x1000C},
                                           RefusalCase{"the object fifteen holders up",
                                                       [](sim::World& w, SimObject& o, SimObject& c, sim::ObjectType&) {
                                                           // The search up the chain of holders still finds the
                                                           // object at fifteen steps. The next case puts it one
                                                           // step further up, where it is no longer found and
                                                           // the answer is 0.
                                                           holders(w, o, c, 15);
                                                       },
                                                       0, 0x1000C},
                                           RefusalCase{"the object sixteen holders up",
                                                       [](sim::World& w, SimObject& o, SimObject& c, sim::ObjectType&) {
                                                           holders(w, o, c, 16);
                                                       },
                                                       0, 0},
                                           RefusalCase{"a slot the type lacks",
                                                       [](sim::World&, SimObject&, SimObject&, sim::ObjectType& t) {
                                                           // The container object keeps both of its slots, so
                                                           // slot 1 passes the range test and fails later, for
                                                           // want of an entry in the type.
                                                           t.containerSlots.resize(1);
                                                       },
                                                       1, 0x10025},
                                           RefusalCase{"a slot of no kind",
                                                       [](sim::World&, SimObject&, SimObject&, sim::ObjectType& t) {
                                                           t.containerSlots[0].containerKind = 0;
                                                       },
                                                       0, 0x10025},
                                           RefusalCase{"heights the kind misses",
                                                       [](sim::World&, SimObject& o, SimObject&, sim::ObjectType&) {
                                                           o.objectData[kHeights] = 1 << 3;
                                                       },
                                                       0, 0x10025},
                                           RefusalCase{"kind 13 takes every height",
                                                       [](sim::World&, SimObject& o, SimObject&, sim::ObjectType& t) {
                                                           // Bit 9 is not the bit used by kind 5, so acceptance
                                                           // here comes from kind 13 alone.
                                                           t.containerSlots[0].containerKind = 13;
                                                           o.objectData[kHeights] = 1 << 9;
                                                       },
                                                       0, 0}));

TEST(ContainerSlotRefusal, RefusesAContainerWithoutAType) {
    sim::World world;
    SimObject& container = objectIn(world, 2, 2, {}, 1);
    SimObject& object = objectIn(world, 2, 2);
    // -1 sets all the height bits, so a mismatch of heights cannot be what causes the refusal.
    object.objectData[kHeights] = -1;
    EXPECT_EQ(sim::containerSlotRefusal(world, nullptr, object, container, 0), 0x10025u);
    // An object put into itself gives 0x1000C even with no type at hand, so the search for loops
    // comes before the look at the type.
    EXPECT_EQ(sim::containerSlotRefusal(world, nullptr, container, container, 0), 0x1000Cu);
}

TEST(RemoveSlotContents, FreesTheZoraOfKinds16And17AndRemovesTheRest) {
    // 16 and 17 hand a person over to the callback, while 4 stands for the other kinds and has the
    // person removed with the container.
    for (std::uint16_t kind : {16, 17, 4}) {
        sim::World world;
        SimObject& container = objectIn(world, 2, 2, {{objd_word::kKind, kind}}, 3);
        SimObject& zora = personIn(world, 2, 2);
        SimObject& thing = objectIn(world, 2, 2);
        holdIn(container, 0, zora);
        // Slot 1 between the two stays empty, so the pass has to step over a 0 and go on to slot
        // 2.
        holdIn(container, 2, thing);
        world.remove(container);
        std::vector<std::int16_t> freed;
        sim::removeSlotContents(world, [&](SimObject& person) { freed.push_back(person.id); });
        const bool frees = kind != 4;
        EXPECT_EQ(freed, frees ? std::vector<std::int16_t>{zora.id} : std::vector<std::int16_t>{}) << kind;
        EXPECT_EQ(zora.removed, !frees) << kind;
        EXPECT_TRUE(thing.removed) << kind;
        // The callback does nothing but note the id, so it is removeSlotContents that has undone
        // both sides of the link.
        if (frees) {
            EXPECT_EQ(container.slotContents[0], 0);
            EXPECT_EQ(zora.objectData[sim::object_data::kContainer], 0);
        }
    }
}

// Removal spreads downwards: the shelf takes the box with it, and the box takes the cup. The way
// back from the box to the shelf must not start the walk again, or the call would not end.
TEST(RemoveSlotContents, FollowsWhatRemovedObjectsHeldOnceEach) {
    sim::World world;
    SimObject& shelf = objectIn(world, 2, 2, {}, 1);
    SimObject& box = objectIn(world, 2, 2, {}, 2);
    SimObject& cup = objectIn(world, 2, 2);
    SimObject& bystander = objectIn(world, 2, 2);
    holdIn(shelf, 0, box);
    holdIn(box, 0, cup);
    box.slotContents[1] = shelf.id; // a loop back up
    world.remove(shelf);
    // No person is held here, so there is nobody to free and the callback may be null.
    sim::removeSlotContents(world, nullptr);
    EXPECT_TRUE(box.removed);
    EXPECT_TRUE(cup.removed);
    EXPECT_FALSE(bystander.removed);
}

} // namespace
} // namespace wrn::test
