/*
 * Checks that buildWorld turns a saved content::Lot into a live World, and that platformRegions
 * answers queries from a lot's platform array. Most tests share a fixture: they fill its lot,
 * adjust its code source, fakes or World, run the build and then read the World and the returned
 * LotWorldReport. An object reaches its type in two steps, from a type id to the lot's entry and
 * from that entry's GUID to the code source, so a new type has to be entered in both. Saved values
 * that cannot be used mostly become report lines or are dropped, while a repeated id or a null
 * service ends the build with an exception. The last test starts one stage earlier, with package
 * bytes that loadLot reads into the lot.
 */
#include "sim/loading/build_world.h"

#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "sim/neighborhood/relationship_table.h"

#include "support/fake_rebuild_services.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"
#include "support/saved_lot_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;
using Problems = std::vector<std::pair<std::int32_t, std::string>>;

// The GUIDs identify types in the code source, while the small type ids are local to the lot and
// serve to find its entries.
constexpr std::uint32_t kLampGuid = 0x0000A001;
constexpr std::uint32_t kChairGuid = 0x0000A002;
constexpr std::uint32_t kZoraGuid = 0x0000A003;
constexpr std::uint16_t kLampTypeId = 1;
constexpr std::uint16_t kChairTypeId = 2;
constexpr std::uint16_t kZoraTypeId = 3;

// The definition stores its GUID as two 16-bit words: 0x7FD96B54 becomes low word 0x6B54 and high
// word 0x7FD9. They are written after the caller's words, so a GUID word passed in there would be
// overwritten.
objd::ObjectDefinition definitionWithGuid(std::uint32_t guid,
                                          std::initializer_list<std::pair<std::size_t, std::uint16_t>> words = {}) {
    objd::ObjectDefinition definition = definitionOf(words);
    definition.words[word::kGuidLow] = static_cast<std::uint16_t>(guid & 0xFFFF);
    definition.words[word::kGuidHigh] = static_cast<std::uint16_t>(guid >> 16);
    return definition;
}

// The name shows up in the problem text of an object whose GUID is unknown; other tests can leave
// the default.
objt::Entry typeEntry(std::uint16_t id, std::uint32_t guid, std::string name = "entry") {
    objt::Entry entry;
    entry.id = id;
    entry.guid = guid;
    entry.name = std::move(name);
    return entry;
}

// A saved object at tile (2.5, 3.5) on the ground floor, without a tail.
xobj::SavedObject savedAt(float x = 2.5f, float y = 3.5f, std::uint32_t level = 1) {
    xobj::SavedObject saved;
    // Positions are saved as floats in tiles, with x and y in slots 4 and 5. The World holds them
    // in 16.16 fixed point, so 2.5 ends up as 163840.
    saved.floats[4] = x;
    saved.floats[5] = y;
    saved.valueA = level;
    return saved;
}

// The tail is optional in a saved object, and the relationship list lives in it, so tests that
// write to saved.tail have to start from here.
xobj::SavedObject savedWithTail() {
    xobj::SavedObject saved = savedAt();
    saved.tail.emplace();
    return saved;
}

// A saved person needs both the tail and the person part. The first interaction starts out blank,
// with -1 in its two references, and tests overwrite the fields they need, for example target 5
// and tree 0x1001.
xobj::SavedObject savedPerson() {
    xobj::SavedObject saved = savedWithTail();
    saved.person.emplace();
    xobj::SavedInteraction blank;
    blank.otherObject = -1;
    blank.interaction = -1;
    saved.person->state.interactionA = blank;
    return saved;
}

// GoogleTest constructs a new fixture for each test, so objects, types and world settings do not
// carry over from one test to the next.
struct BuildWorldFixture : ::testing::Test {
    test::MemoryCodeSource code;
    test::FakeRebuildServices fakes;
    content::Lot lot;
    World world;

    BuildWorldFixture() {
        addType(kLampGuid, 0x7F00A001, {});
        addType(kChairGuid, 0x7F00A002, {});
        // This is the one fixture type with the person kind; the tests of interactions and
        // containers depend on it.
        addType(kZoraGuid, 0x7F00A003, {{word::kKind, kPersonKind}});
        lot.objectTypes.entries = {typeEntry(kLampTypeId, kLampGuid), typeEntry(kChairTypeId, kChairGuid),
                                   typeEntry(kZoraTypeId, kZoraGuid)};
    }

    // Makes a type known to the code source alone. For add to use it, the test must also push an
    // entry with the same GUID into lot.objectTypes.
    void addType(std::uint32_t guid, std::uint32_t group,
                 std::initializer_list<std::pair<std::size_t, std::uint16_t>> words) {
        ObjectType type;
        type.group = group;
        type.definition = definitionWithGuid(guid, words);
        code.addType(std::move(type));
    }

    // Appends without checking the id, which lets a test save one id twice. Use the returned
    // reference before the next add, since that call pushes into the same list.
    content::LotObject& add(std::uint32_t id, std::uint16_t typeId, xobj::SavedObject saved = savedAt()) {
        content::LotObject object;
        object.instance = id;
        // The entry is copied at this moment, so it has to be in the lot before add is called. An
        // id with no entry leaves the object untyped.
        if (const objt::Entry* entry = lot.objectTypes.find(typeId)) object.type = *entry;
        object.saved = std::move(saved);
        lot.objects.push_back(std::move(object));
        return lot.objects.back();
    }

    // Works on the fixture's World as it stands, so whatever a test puts there beforehand, such as
    // the simulation time or old groups, is seen by the rebuild.
    LotWorldReport build() { return buildWorld(lot, code, world, fakes.services()); }
};

using BuildWorldObjects = BuildWorldFixture;

// A rejected object costs one problem line and the build goes on. Ids 0 and 40000 are both
// refused; the second is above 32767, the largest value of the 16-bit ids the World uses. The
// report keeps the id in 32 bits, so 40000 appears there unchanged.
TEST_F(BuildWorldObjects, leavesOutWhatCannotBeRestoredUnderItsSavedId) {
    struct Case {
        const char* name;
        std::uint32_t id;
        std::optional<objt::Entry> type;
        std::string problem;
    };
    for (const Case& c : {
             Case{"untyped", 5, std::nullopt, "no definition for an untyped object"},
             Case{"unknown GUID", 6, typeEntry(9, 0x12345678, "Old Lamp"), "no definition for 0x12345678 Old Lamp"},
             Case{"id 0", 0, typeEntry(kLampTypeId, kLampGuid), "object id out of range"},
             Case{"id 40000", 40000, typeEntry(kLampTypeId, kLampGuid), "object id out of range"},
         }) {
        SCOPED_TRACE(c.name);
        World fresh;
        content::Lot one;
        // Built by hand because add takes the type from the lot's entries, and these cases need a
        // missing type or a GUID that the code source does not know.
        content::LotObject object;
        object.instance = c.id;
        object.type = c.type;
        object.saved = savedAt();
        one.objects = {object};

        LotWorldReport report = buildWorld(one, code, fresh, fakes.services());

        EXPECT_EQ(report.problems, (Problems{{static_cast<std::int32_t>(c.id), c.problem}}));
        EXPECT_EQ(report.restoredObjects, 0u);
        EXPECT_TRUE(fresh.objects.empty());
    }
}

// Unlike an id out of range, a repeated id is not turned into a problem line: the World's own
// exception passes through buildWorld to the caller.
TEST_F(BuildWorldObjects, anIdSavedTwiceEndsTheRebuildWithTheWorldsError) {
    add(7, kLampTypeId);
    add(7, kChairTypeId);

    try {
        build();
        FAIL() << "a repeated id was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "World: object id 7 is not free");
    }
}

// The services are checked before the first object is registered, so a failed call leaves the
// World as it was. The error text has to contain the name of the null member.
TEST_F(BuildWorldObjects, aMissingServiceIsNamedBeforeAnythingIsRegistered) {
    add(7, kLampTypeId);
    struct Case {
        const char* service;
        void (*drop)(RebuildServices&);
    };
    for (const Case& c : {
             Case{"lotRooms", [](RebuildServices& s) { s.lotRooms = nullptr; }},
             Case{"slotAnchorName", [](RebuildServices& s) { s.slotAnchorName = nullptr; }},
             Case{"typeChangedSinceSave", [](RebuildServices& s) { s.typeChangedSinceSave = nullptr; }},
         }) {
        // Every case starts from a full set of services, so exactly one of them is null when
        // buildWorld runs.
        RebuildServices services = fakes.services();
        c.drop(services);
        try {
            buildWorld(lot, code, world, services);
            // ADD_FAILURE records the failure and lets the loop go on to the remaining services,
            // where FAIL would leave the test.
            ADD_FAILURE() << c.service << " was not asked for";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.service), std::string::npos) << error.what();
        }
        // The cases share one World, so an object registered too early would still be there in the
        // cases after it.
        EXPECT_TRUE(world.objects.empty()) << c.service;
    }
}

TEST_F(BuildWorldObjects, registersEachObjectWithItsTypesGroupAndSavedState) {
    xobj::SavedObject saved = savedWithTail();
    saved.attributes = {3, 4};
    // 65 values are more than the engine keeps. That yields a problem line, yet the object is
    // still registered and counted as restored.
    saved.semiAttributes.assign(65, 1);
    saved.data[object_data::kOwnId] = 8;
    add(8, kChairTypeId, saved);

    LotWorldReport report = build();

    const SimObject* chair = world.find(8);
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->group, 0x7F00A002u);
    EXPECT_EQ(guidOf(*chair), kChairGuid);
    EXPECT_EQ(chair->attributes, (std::vector<std::int16_t>{3, 4}));
    // The thread takes the code group of the object's type even though no stack was saved, which
    // is why restoredStacks stays at 0.
    EXPECT_EQ(chair->thread.codeGroup, 0x7F00A002u);
    EXPECT_EQ(report.problems, (Problems{{8, "more saved semi-attributes than the engine keeps"}}));
    EXPECT_EQ(report.restoredObjects, 1u);
    EXPECT_EQ(report.restoredStacks, 0u);
}

TEST_F(BuildWorldObjects, placesEachObjectFromItsSavedPosition) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    // This is -1.0 in 16.16 fixed point. Both coordinates take it when either one is unusable, so
    // the valid 3.0 in the first two cases is given up as well.
    constexpr std::int32_t kOff = -65536;
    struct Case {
        const char* name;
        float x, y;
        std::uint32_t level;
        std::int32_t fixedX, fixedY;
        bool onGrid;
        std::uint8_t tileX, tileY, tileLevel;
        bool outOfRange;
    };
    // 40000 * 65536 is 2621440000, too large for a signed 32-bit value, and NaN has no integer
    // value. Fractions are cut off: 3.2 gives 209715.2 and is stored as 209715. Tiles run from 0
    // to 255, so -1.5 and 256.0 keep their fixed-point position but are off the grid, with zero
    // tile fields and no problem line. Level 0x102 stays 258 in level, while tileLevel takes its
    // low byte, 2.
    for (const Case& c : {
             Case{"far out", 40000.0f, 3.0f, 2, kOff, kOff, false, 0, 0, 0, true},
             Case{"not a number", kNan, 3.0f, 3, kOff, kOff, false, 0, 0, 0, true},
             Case{"on the grid", 255.9f, 3.2f, 2, static_cast<std::int32_t>(255.9f * 65536.0), 209715, true, 255, 3, 2,
                  false},
             Case{"below zero", -1.5f, 3.0f, 1, -98304, 196608, false, 0, 0, 0, false},
             Case{"past the grid", 256.0f, 3.0f, 1, 256 << 16, 196608, false, 0, 0, 0, false},
             Case{"level's low byte", 1.0f, 1.0f, 0x102, 65536, 65536, true, 1, 1, 2, false},
         }) {
        SCOPED_TRACE(c.name);
        World fresh;
        content::Lot one;
        // This lot has no type entries, so the test also shows that buildWorld goes by the entry
        // stored in the object itself.
        one.objects.push_back(
            {5, xobj::kObjectResourceType, typeEntry(kLampTypeId, kLampGuid), savedAt(c.x, c.y, c.level)});

        LotWorldReport report = buildWorld(one, code, fresh, fakes.services());

        // An unusable position does not keep an object out of the World, so find has to succeed in
        // every case.
        const SimObject& object = *fresh.find(5);
        EXPECT_EQ(object.x, c.fixedX);
        EXPECT_EQ(object.y, c.fixedY);
        EXPECT_EQ(object.level, static_cast<std::int32_t>(c.level));
        EXPECT_EQ(object.onGrid, c.onGrid);
        EXPECT_EQ(object.tileX, c.tileX);
        EXPECT_EQ(object.tileY, c.tileY);
        EXPECT_EQ(object.tileLevel, c.tileLevel);
        EXPECT_EQ(report.problems, (c.outOfRange ? Problems{{5, "position out of range"}} : Problems{}));
    }
}

// valueC holds the bits of a float and valueD a signed index. Both objects save 2.75, but
// 0xFFFFFFFF reads as -1, and with a negative index the elevation stays 0.
TEST_F(BuildWorldObjects, anElevationIndexOfZeroOrMoreBringsTheElevation) {
    xobj::SavedObject raised = savedAt();
    raised.valueC = std::bit_cast<std::uint32_t>(2.75f);
    raised.valueD = 0;
    add(5, kLampTypeId, raised);
    xobj::SavedObject unraised = raised;
    unraised.valueD = 0xFFFFFFFF;
    add(6, kLampTypeId, unraised);

    build();

    EXPECT_EQ(world.find(5)->elevationIndex, 0);
    EXPECT_EQ(world.find(5)->elevation, 2.75f);
    EXPECT_EQ(world.find(6)->elevationIndex, -1);
    EXPECT_EQ(world.find(6)->elevation, 0.0f);
}

// The staircase number is the same valueD that gives the elevation index. Objects with equal
// numbers form one staircase, and -1 belongs to none, so object 6 is left out. The ids are added
// as 9, 5, 7, 6, 8 to show that the ascending order does not come from the order in the lot.
TEST_F(BuildWorldObjects, theStaircasesAreGatheredFromTheObjectsNumbersByAscendingId) {
    xobj::SavedObject step = savedAt();
    const std::pair<std::uint32_t, std::int32_t> numbers[] = {{9, 3}, {5, 0}, {7, 3}, {6, -1}, {8, 0}};
    for (const auto& [id, number] : numbers) {
        step.valueD = static_cast<std::uint32_t>(number);
        add(id, kLampTypeId, step);
    }

    build();

    EXPECT_EQ(world.staircases, (std::map<std::int32_t, std::vector<std::int16_t>>{{0, {5, 8}}, {3, {7, 9}}}));
}

// Twenty saved values are cut to 12 by a definition that asks for 12. A definition that asks for 3
// still leaves 8. The lamp's type is not marked as changed, so object 8 keeps its 20.
TEST_F(BuildWorldObjects, aTypeChangedSinceTheSaveGetsTheAttributeCountOfItsDefinition) {
    addType(0x0000B001, 0x7F00B001, {{word::kAttributeCount, 12}});
    addType(0x0000B002, 0x7F00B002, {{word::kAttributeCount, 3}});
    lot.objectTypes.entries.push_back(typeEntry(11, 0x0000B001));
    lot.objectTypes.entries.push_back(typeEntry(12, 0x0000B002));
    xobj::SavedObject saved = savedAt();
    saved.attributes.assign(20, 9);
    add(5, 11, saved);
    add(6, 12, saved);
    add(7, 11, saved);
    // add merely fills the lot, so the changed types may be named between two calls as long as
    // that happens before build. They are listed in the opposite order to the objects, while the
    // report follows the objects.
    fakes.changedTypes = {0x0000B002, 0x0000B001};
    add(8, kLampTypeId, saved);

    LotWorldReport report = build();

    EXPECT_EQ(world.find(5)->attributes, std::vector<std::int16_t>(12, 9));
    EXPECT_EQ(world.find(6)->attributes, std::vector<std::int16_t>(8, 9));
    EXPECT_EQ(world.find(8)->attributes.size(), 20u);
    EXPECT_EQ(report.typeChangedIds, (std::vector<std::int16_t>{5, 6, 7}));
}

// The saved values stay in front: {4, 5} becomes 4, 5 and ten zeros.
TEST_F(BuildWorldObjects, aShortAttributeListOfAChangedTypeGrowsWithZeros) {
    addType(0x0000B001, 0x7F00B001, {{word::kAttributeCount, 12}});
    lot.objectTypes.entries.push_back(typeEntry(11, 0x0000B001));
    xobj::SavedObject saved = savedAt();
    saved.attributes = {4, 5};
    add(5, 11, saved);
    fakes.changedTypes = {0x0000B001};

    build();

    std::vector<std::int16_t> expected(12, 0);
    expected[0] = 4;
    expected[1] = 5;
    EXPECT_EQ(world.find(5)->attributes, expected);
}

TEST_F(BuildWorldObjects, restoresTheSavedAnimationsOfEachObject) {
    add(5, kLampTypeId);
    cobject::SavedAnimation overlay;
    overlay.kind = 1;
    overlay.headWord0 = 1;
    overlay.name = "glow";
    overlay.secondName = "oa1";
    overlay.headWord7 = 1;
    // Animations are saved outside the object, in a map keyed by its id, so the rebuild has to
    // join the two. This one ends up among the object's overlays.
    lot.savedAnimations[5] = {overlay};

    build();

    ASSERT_EQ(world.find(5)->overlays.size(), 1u);
    EXPECT_EQ(world.find(5)->overlays[0].name, "glow");
}

using BuildWorldPersons = BuildWorldFixture;

// interactionA becomes the running interaction, and its name becomes the text of the current
// action.
TEST_F(BuildWorldPersons, restoresTheInteractionStateOfAZora) {
    xobj::SavedObject saved = savedPerson();
    saved.person->state.interactionA.target = 5;
    saved.person->state.interactionA.tree = 0x1001;
    saved.person->state.interactionA.name = "Sit";
    add(5, kChairTypeId);
    add(6, kZoraTypeId, saved);

    build();

    const SimObject& zora = *world.find(6);
    ASSERT_TRUE(zora.running);
    EXPECT_EQ(zora.running->target, 5);
    EXPECT_EQ(zora.actionText, "Sit");
    EXPECT_EQ(zora.interactionState, 2);
}

// The flag rules out the interaction and the queue but not the rest of the person: values[0] holds
// the bits of a float and still arrives as motive 0.
TEST_F(BuildWorldPersons, anUnreadablePersonStateRestoresNoInteraction) {
    xobj::SavedObject saved = savedWithTail();
    saved.person.emplace();
    saved.person->stateUnreadable = true;
    saved.person->values[0] = std::bit_cast<std::uint32_t>(40.0f);
    add(6, kZoraTypeId, saved);

    build();

    const SimObject& zora = *world.find(6);
    EXPECT_FALSE(zora.running);
    EXPECT_EQ(zora.queuedCount, 0);
    EXPECT_EQ(zora.motives[0], 40.0f);
}

// Covers a container registered before the person, one registered after it, and one that is not in
// the lot. The second case works only if containers are looked up once the objects are registered,
// not while each person is being added.
TEST_F(BuildWorldPersons, aZoraInALiveContainerHangsFromItsAnchor) {
    // Attachments are stamped with the World's time at the rebuild, so it has to be set before
    // build.
    world.simulationTime = 1234.5;
    add(4, kChairTypeId);
    xobj::SavedObject seated = savedPerson();
    seated.data[object_data::kContainer] = 4;
    seated.data[object_data::kContainerSlot] = 2;
    add(6, kZoraTypeId, seated); // the container is registered before it
    xobj::SavedObject early = seated;
    early.data[object_data::kContainer] = 9;
    add(5, kZoraTypeId, early); // its container comes later in the lot
    add(9, kChairTypeId);
    xobj::SavedObject gone = seated;
    gone.data[object_data::kContainer] = 30;
    add(7, kZoraTypeId, gone);

    build();

    for (std::int16_t id : {6, 5}) {
        const SimObject::SlotAttachment& attachment = world.find(id)->slotAttachment;
        EXPECT_EQ(attachment.container, id == 6 ? 4 : 9) << id;
        EXPECT_EQ(attachment.anchorHash, test::FakeRebuildServices::anchorHash(kChairGuid, 2)) << id;
        EXPECT_EQ(attachment.attachedAt, 1234.5) << id;
    }
    EXPECT_EQ(world.find(7)->slotAttachment.container, 0);
    // Two questions for three persons: for the absent container 30 the anchor service is not asked
    // at all.
    EXPECT_EQ(fakes.anchorQuestions.size(), 2u);
}

TEST_F(BuildWorldPersons, aContainerWhoseGuidNamesNoTypeGivesAnchorHashZero) {
    // The lot's entry finds the type, but the definition it gives the container carries a GUID no type has.
    ObjectType stray;
    stray.group = 0x7F00C0DE;
    stray.definition = definitionWithGuid(0x0BAD0BAD);
    // Placed in the map directly, so that the key 0xC0DE can differ from the GUID in the
    // definition. The object is found by the key, but a later lookup by the container's own GUID,
    // 0x0BAD0BAD, finds nothing.
    code.types.emplace(0x0000C0DE, stray);
    lot.objectTypes.entries.push_back(typeEntry(31, 0x0000C0DE));
    add(4, 31);
    xobj::SavedObject seated = savedPerson();
    seated.data[object_data::kContainer] = 4;
    add(6, kZoraTypeId, seated);

    build();

    // The attachment itself survives; without a type there is no GUID to ask the service about, so
    // just the anchor hash falls back to 0.
    EXPECT_EQ(world.find(6)->slotAttachment.container, 4);
    EXPECT_EQ(world.find(6)->slotAttachment.anchorHash, 0u);
    EXPECT_TRUE(fakes.anchorQuestions.empty());
}

// The group is filled in for the running interaction, the continued one and the queue alike. The
// chair comes after the person in the lot, so targets have to be resolved after registration.
// Object 30 does not exist; its interaction stays in the queue with group 0.
TEST_F(BuildWorldPersons, interactionsWithoutACodeGroupTakeTheirLiveTargetsGroup) {
    xobj::SavedObject saved = savedPerson();
    xobj::SavedInteraction onChair;
    onChair.target = 9;
    onChair.otherObject = -1;
    onChair.tree = 0x1001;
    xobj::SavedInteraction onNothing = onChair;
    onNothing.target = 30;
    saved.person->state.interactionA = onChair;
    saved.person->state.extraInteraction = onChair;
    saved.person->state.queueA = {onChair, onNothing};
    add(6, kZoraTypeId, saved);
    add(9, kChairTypeId); // registered after the Zora

    build();

    const SimObject& zora = *world.find(6);
    ASSERT_TRUE(zora.running);
    ASSERT_TRUE(zora.continued);
    ASSERT_EQ(zora.queue.size(), 2u);
    EXPECT_EQ(zora.running->targetCodeGroup, 0x7F00A002u);
    EXPECT_EQ(zora.continued->targetCodeGroup, 0x7F00A002u);
    EXPECT_EQ(zora.queue[0].targetCodeGroup, 0x7F00A002u);
    EXPECT_EQ(zora.queue[1].targetCodeGroup, 0u);
}

using BuildWorldLot = BuildWorldFixture;

// Objects missing from the saved order come first by ascending id, here 5 and 12, followed by the
// listed ones in their saved order, 9 and 4. The entries 77 and -3 name no live object and are
// skipped.
TEST_F(BuildWorldLot, putsBackTheSavedListOrderGroupsBoundsAndRooms) {
    for (std::uint32_t id : {4, 5, 9, 12})
        add(id, kLampTypeId);
    lot.objectMap.order = {9, 4, 77, -3};
    lot.objectGroups.groups = {{2, {4, 5}}, {0x80000001, {9}}};
    // Group 2 is also in the save, so its old member 12 is replaced rather than merged. Group 3 is
    // not in the save and stays.
    world.objectGroups = {{2, {12}}, {3, {5}}};
    lot.worldBounds = content::WorldBounds{1, 2, -1, 40, 50, 3};
    fakes.rooms.sizeX = 7;

    build();

    EXPECT_EQ(world.listOrder(), (std::vector<std::int16_t>{5, 12, 9, 4}));
    EXPECT_EQ(world.objectGroups.at(2), (std::vector<std::int16_t>{4, 5}));
    EXPECT_EQ(world.objectGroups.at(3), (std::vector<std::int16_t>{5}));
    // Group ids are saved unsigned but used as signed keys, so 0x80000001 is found under
    // -2147483647.
    EXPECT_EQ(world.objectGroups.at(static_cast<std::int32_t>(0x80000001)), (std::vector<std::int16_t>{9}));
    ASSERT_TRUE(world.lotBounds);
    // The World orders the bounds differently from the lot: the -1 saved in third place moves to
    // the fifth, next to the 3.
    EXPECT_EQ(*world.lotBounds, (std::array<std::int32_t, 6>{1, 2, 40, 50, -1, 3}));
    EXPECT_EQ(world.roomMap.sizeX, 7);
}

TEST_F(BuildWorldLot, aLotWithoutBoundsLeavesTheWorldsAlone) {
    build();

    // The World starts with no bounds, so an empty value shows that the rebuild does not make up a
    // default.
    EXPECT_FALSE(world.lotBounds);
}

TEST_F(BuildWorldLot, dataTablesGoToLiveObjectsAndTheRestAreCounted) {
    add(5, kLampTypeId);
    datatables::DataTables tables;
    datatables::Table table;
    table.id = 3;
    table.name = "moods";
    datatables::Entry entry;
    entry.key.i32Value = 1;
    entry.value.i32Value = 44;
    table.entries = {entry};
    tables.tables = {table};
    // 65541 is 65536 + 5, so cutting the key to 16 bits before the range check would wrongly hand
    // its tables to object 5. Together with the absent 6 and the oversized 70000 it makes three
    // orphans.
    lot.dataTables = {{5, tables}, {6, tables}, {70000, tables}, {65541, tables}};

    LotWorldReport report = build();

    ASSERT_EQ(world.find(5)->dataTables.count(3), 1u);
    EXPECT_EQ(world.find(5)->dataTables.at(3).name, "moods");
    EXPECT_EQ(report.orphanDataTables, 3u);
}

TEST_F(BuildWorldLot, relationshipsKeepLiveIdsOnceWithTheirValuesCutToSixteenBits) {
    xobj::SavedObject saved = savedWithTail();
    // Of these five entries a single 5 remains: the duplicate is dropped, 7 is not in the lot, and
    // 0 and 40000 cannot be object ids.
    saved.tail->relationships = {5, 5, 0, 7, 40000};
    add(4, kLampTypeId, saved);
    add(5, kLampTypeId);
    // The low 16 bits are kept: 0x00012345 becomes 0x2345, -2 stays -2, and 70000 becomes 70000 -
    // 65536 = 4464.
    lot.relationships[{4, 5}] = {0x00012345, -2, 70000};
    lot.relationships[{4, 7}] = {9};

    build();

    EXPECT_EQ(world.find(4)->relationshipTable, (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(world.relationship(4, 5), (std::vector<std::int16_t>{0x2345, -2, 4464}));
    EXPECT_EQ(world.objectRelationships.count({4, 7}), 0u);
}

TEST_F(BuildWorldLot, relationshipTablesComeInTheHashedOrder) {
    xobj::SavedObject saved = savedWithTail();
    saved.tail->relationships = {5, 6, 8};
    add(4, kLampTypeId, saved);
    for (std::uint32_t id : {5, 6, 8})
        add(id, kLampTypeId);

    build();

    std::vector<std::uint32_t> ids{5, 6, 8};
    // The expected order comes from the same function that defines it, so this checks that the
    // rebuild uses that order, not what the order is.
    EXPECT_EQ(world.find(4)->relationshipTable, loadedRelationshipTable(ids));
    for (std::int16_t b : {5, 6, 8})
        EXPECT_EQ(world.objectRelationships.count({4, b}), 1u) << b;
}

// Kept objects leave the live list but can still be reached through findIncludingRemoved. The step
// has to come last: object 4 is related to object 2, and that relationship would be dropped if 2
// were already gone.
TEST_F(BuildWorldLot, objectsOfTheKeptTypesWithinTheWaitTableWaitForUnload) {
    addType(0x7FD96B54, 0x7F00C001, {});
    addType(0x3C08965F, 0x7F00C002, {});
    lot.objectTypes.entries.push_back(typeEntry(21, 0x7FD96B54));
    lot.objectTypes.entries.push_back(typeEntry(22, 0x3C08965F));
    add(2, 21);
    add(3, 22);
    xobj::SavedObject related = savedWithTail();
    related.tail->relationships = {2};
    add(4, kLampTypeId, related);
    add(9, 21); // past the wait table
    // The size of the table sets the limit, not its values: four entries cover ids 0 to 3, so 2
    // and 3 are kept and 9 stays live although it has a kept type.
    lot.objectMap.waits = {0, 0, 0, 0};

    LotWorldReport report = build();

    // Relationships were put back while every object was still live.
    EXPECT_EQ(world.find(4)->relationshipTable, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(report.keptUntilUnload, 2u);
    EXPECT_EQ(world.find(2), nullptr);
    EXPECT_EQ(world.find(3), nullptr);
    ASSERT_NE(world.findIncludingRemoved(2), nullptr);
    EXPECT_TRUE(world.findIncludingRemoved(2)->kept);
    EXPECT_NE(world.find(4), nullptr);
    EXPECT_NE(world.find(9), nullptr);
    // Being kept does not lower the count: 2, 3, 4 and 9 were all restored.
    EXPECT_EQ(report.restoredObjects, 4u);
}

// The platform array: one level per storey, each 16-byte cell four signed kinds.
array3d::Array3D platforms(std::uint32_t levels, std::size_t cellSize = 16) {
    array3d::Array3D grid;
    grid.sizeX = 2;
    grid.sizeY = 2;
    grid.levels = levels;
    grid.cellSize = cellSize;
    // The 4 is sizeX * sizeY and has to change with them. Two levels of 16-byte cells take 2 * 4 *
    // 16 = 128 bytes. The zero fill means that a quarter nobody wrote reads as kind 0.
    grid.cells.assign(levels * 4 * cellSize, 0);
    return grid;
}

// Writes the kind as four bytes, lowest first, at offset quarter * 4. Kind -7 in quarter 3 puts F9
// FF FF FF into bytes 12 to 15, so the cell must have 16 bytes and quarter must be 0 to 3.
void putKind(array3d::Array3D& grid, int level, int x, int y, int quarter, std::int32_t kind) {
    std::span<std::uint8_t> cell = grid.at(level, x, y);
    for (int i = 0; i < 4; ++i)
        cell[static_cast<std::size_t>(quarter * 4 + i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(kind) >> (8 * i));
}

// Queries count levels from the ground, while the array counts from the lowest storey. With one
// storey below ground, level -1 reads array level 0 and level 0 reads array level 1.
TEST(PlatformRegions, answersByLevelFromTheGroundAndQuarter) {
    content::Lot lot;
    lot.wallGraph.emplace();
    lot.wallGraph->header[2] = static_cast<std::uint32_t>(-1); // the lowest storey is one below the ground
    array3d::Array3D grid = platforms(2);
    putKind(grid, 0, 1, 0, 3, -7);
    putKind(grid, 1, 1, 0, 3, 12);
    lot.grids[20] = grid;
    lot.grids[0] = platforms(2, 8); // the floor patterns, which say how many levels the grids hold
    // The expected answers below depend on this offset, so the test stops here if the lot does not
    // yield it.
    ASSERT_EQ(content::groundGridLevel(lot), 1);

    auto query = platformRegions(lot);

    ASSERT_TRUE(query);
    EXPECT_EQ(query(-1, 1, 0, 3), -7);
    EXPECT_EQ(query(0, 1, 0, 3), 12);
    // An unwritten quarter inside the array answers 0, which callers can tell apart from the empty
    // answer for places outside it.
    EXPECT_EQ(query(0, 1, 0, 2), 0);
    EXPECT_EQ(query(-2, 1, 0, 3), std::nullopt);
    EXPECT_EQ(query(0, 1, 0, 4), std::nullopt);
    EXPECT_EQ(query(0, 1, 0, -1), std::nullopt);
    EXPECT_EQ(query(0, 2, 0, 0), std::nullopt);
    EXPECT_EQ(query(1, 0, 0, 0), std::nullopt);
    // Adding the ground offset of 1 to the largest int would overflow, so the range check has to
    // cope with this level without forming that sum in an int.
    EXPECT_EQ(query(std::numeric_limits<int>::max(), 0, 0, 0), std::nullopt);
}

// In both cases the returned query itself tests false, so a caller can find out that there is no
// usable array before asking about a place.
TEST(PlatformRegions, isEmptyWithoutAnArrayOfSixteenByteCells) {
    content::Lot none;
    EXPECT_FALSE(platformRegions(none));
    content::Lot narrow;
    narrow.grids[20] = platforms(1, 8);
    EXPECT_FALSE(platformRegions(narrow));
}

TEST(PlatformRegions, keepsItsOwnCopyOfTheArray) {
    // The lot is on the heap so that it can be destroyed while the query lives on. A query that
    // held a reference into the lot would read freed memory in the last line.
    auto lot = std::make_unique<content::Lot>();
    array3d::Array3D grid = platforms(1);
    putKind(grid, 0, 0, 1, 1, 5);
    lot->grids[20] = grid;

    auto query = platformRegions(*lot);
    lot.reset();

    EXPECT_EQ(query(0, 0, 1, 1), 5);
}

} // namespace
} // namespace wrn::sim

namespace wrn::sim {
namespace {

TEST(BuildWorldFromPackage, putsBackTheObjectsOfALotReadFromItsPackage) {
    std::vector<std::uint8_t> bytes = test::savedLotPackage({6, 2, 2, 1}).build();
    dbpf::Package package(bytes);
    content::Lot lot = content::loadLot(package);
    test::MemoryCodeSource code;
    // The code source needs the types of the saved lot before buildWorld runs; objects whose
    // definitions are not found would turn up as problems.
    test::addSavedLotCode(code);
    test::FakeRebuildServices fakes;
    World world;

    LotWorldReport report = buildWorld(lot, code, world, fakes.services());

    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.restoredObjects, 6u);
    EXPECT_EQ(report.restoredStacks, 2u);
    for (std::int16_t id : {5, 6}) {
        SCOPED_TRACE(id);
        const SimObject& zora = *world.find(id);
        // The frame count is asserted first because the checks that follow index into frame 1.
        ASSERT_EQ(zora.thread.frames.size(), 3u);
        EXPECT_TRUE(zora.thread.frames[1].callerReruns);
        EXPECT_TRUE(zora.thread.frames[1].holdsInteraction);
        EXPECT_EQ(zora.thread.frames[1].interactionId, 1u);
        EXPECT_EQ(zora.thread.waitTicks, 4);
        ASSERT_TRUE(zora.running);
        EXPECT_EQ(zora.running->targetCodeGroup, test::kSavedLotObjectGroup);
        EXPECT_EQ(zora.queue.size(), 2u);
        EXPECT_EQ(zora.overlays.size(), 1u);
        EXPECT_EQ(zora.slotAttachment.container, zora.objectData[object_data::kContainer]);
        // Rules out that the comparison above holds merely because both sides are 0, meaning no
        // container.
        EXPECT_GE(zora.slotAttachment.container, 1);
    }
    EXPECT_EQ(world.find(2)->relationshipTable.size(), 2u);
    EXPECT_EQ(world.relationship(2, 3), (std::vector<std::int16_t>{10, 20}));
    EXPECT_EQ(world.objectGroups.at(4), (std::vector<std::int16_t>{4}));
    // Tile 3.5 in 16.16 fixed point: three whole tiles plus half of 65536, which is 229376.
    EXPECT_EQ(world.find(3)->x, 3 * 65536 + 32768);
}

} // namespace
} // namespace wrn::sim
