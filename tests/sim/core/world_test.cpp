/*
 * Checks how a World makes, restores, lists, removes, keeps and purges its objects, and the books
 * it keeps about them. An object is created with the lowest free id or restored under a given one.
 * It can then be marked removed or kept, which hides it from find while it still holds its id, and
 * purge later frees the removed ones and clears what refers to them. The tests watch shared state
 * that must stay in step through all this: idTable, the linked list, removedCount and keptCount,
 * changedIds and objectSetVersion. Object ids in the tests follow from the order of making, so
 * adding or moving a made() call shifts the numbers expected after it.
 */
#include "sim/core/world.h"

#include "support/failure.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
using test::failureOf;
using test::personDefinition;
namespace word = test::objd_word;

SimObject& made(World& world, objd::ObjectDefinition definition = definitionOf({}), std::size_t slots = 0) {
    return *world.create(0x7F001234, std::move(definition), slots);
}

std::vector<std::int16_t> ids(std::initializer_list<std::int16_t> list) { return list; }

TEST(WorldStart, isEmptyWithItsStartValues) {
    World world;
    EXPECT_TRUE(world.objects.empty());
    // One entry for each value from 0 to 32767, so a 16-bit id indexes the tables directly; 0 is
    // no object's id and serves as the end of the list.
    EXPECT_EQ(world.idTable.size(), 32768u);
    EXPECT_EQ(world.listNext.size(), 32768u);
    EXPECT_EQ(world.listPrevious.size(), 32768u);
    const World& fresh = world;
    for (std::size_t id = 0; id < 32768; ++id) {
        ASSERT_EQ(fresh.idTable[id], nullptr) << id;
        ASSERT_EQ(fresh.listNext[id], 0) << id;
        ASSERT_EQ(fresh.listPrevious[id], 0) << id;
    }
    EXPECT_TRUE(world.listOrder().empty());
    EXPECT_EQ(world.highestId, 0);
    EXPECT_EQ(world.createdCount, 0);
    EXPECT_EQ(world.removedCount + world.keptCount, 0);
    EXPECT_FALSE(world.purgeRelationships);
    EXPECT_TRUE(world.changedIds.empty() && world.neighborObjects.byNeighbor.empty() && world.genericCallList.empty());
    EXPECT_EQ(world.objectSetVersion, 0u);
    EXPECT_FALSE(world.sharedWalkSet || world.beachSide || world.lotBounds || world.eventTime);
    EXPECT_EQ(world.testingCheats, 0);
    EXPECT_EQ(world.simulationTime, 0.0);
    EXPECT_EQ(world.tickCount, 0u);
    EXPECT_EQ(world.characterRandom, (std::array<std::uint32_t, 2>{}));
    EXPECT_EQ(world.madeCharacterCount, 0u);
    // Only the first of the eleven values is 1; the initializer leaves the other ten at 0.
    EXPECT_EQ(world.weather, (std::array<std::int32_t, 11>{1}));
    EXPECT_TRUE(world.roomMap.quarters.empty() && world.loadBearingRoomMap.quarters.empty());
    EXPECT_TRUE(world.objectGroups.empty() && world.objectRelationships.empty());
    EXPECT_FALSE(world.solidFloorAt || world.lockedTileAt || world.floorKindAt || world.terrainElevationAt ||
                 world.animationSound || world.clipKind);
}

TEST(WorldIds, firstObjectGetsIdAndSerialOne) {
    World world;
    SimObject& first = made(world);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.serialNumber, 1);
    EXPECT_EQ(first.group, 0x7F001234u);
    EXPECT_EQ(world.createdCount, 1);
}

TEST(WorldIds, lowestFreeIdIsHandedOutAgainAfterPurge) {
    World world;
    made(world);
    SimObject& second = made(world);
    made(world);
    world.removeOne(second);
    world.purge();
    SimObject& again = made(world);
    EXPECT_EQ(again.id, 2);
    // Serial numbers follow createdCount and are not reused, so the object that takes over id 2 is
    // still told apart from the earlier one.
    EXPECT_EQ(again.serialNumber, 4);
    EXPECT_EQ(made(world).id, 4);
}

TEST(WorldIds, removedAndKeptObjectsKeepTheirIds) {
    World world;
    made(world);
    SimObject& removed = made(world);
    SimObject& kept = made(world);
    world.removeOne(removed);
    world.keepSold(kept);
    // Ids 2 and 3 have hidden but unpurged owners. Handing one out now would put two objects on
    // one id.
    EXPECT_EQ(made(world).id, 4);
}

TEST(WorldIds, runningOutOfIdsChangesNothingAndAFullWorldIsFreed) {
    World world;
    for (int i = 0; i < World::kHighestId; ++i)
        made(world);
    world.removeOne(*world.find(100)); // removed but not purged: still taken
    // The order is taken after the removal and before the failing call. Creation must find out
    // that no id is free before it touches a count, the list or the object map.
    std::vector<std::int16_t> order = world.listOrder();
    EXPECT_EQ(failureOf([&] { made(world); }), "World: out of object ids");
    EXPECT_EQ(world.createdCount, World::kHighestId);
    EXPECT_EQ(world.highestId, World::kHighestId);
    EXPECT_EQ(world.objects.size(), static_cast<std::size_t>(World::kHighestId));
    EXPECT_EQ(world.listOrder(), order);
    // The World then goes out of scope with all of them: the sanitizers' leak check sees that nothing stays.
}

TEST(WorldCreate, fillsIdFieldsAndSizesItsLists) {
    World world;
    made(world);
    std::uint64_t version = world.objectSetVersion;
    // A made-up entry that creation must throw away, because a list of neighbors' objects built
    // earlier may lack the new object.
    world.neighborObjects.byNeighbor = {1};
    // This is the second object, so its own id 2 goes into objectData[11] and objectData[19]. The
    // four slots come from the argument, while the 3 arrays and 20 attributes come from the
    // definition's words.
    SimObject& object = made(world, definitionOf({{word::kArrayCount, 3}, {word::kAttributeCount, 20}}, 60), 4);
    EXPECT_EQ(object.objectData[11], 2);
    EXPECT_EQ(object.objectData[19], 2);
    EXPECT_EQ(object.objectArrays.size(), 3u);
    EXPECT_EQ(object.arrayIterators, ids({0, 0, 0}));
    EXPECT_EQ(object.slotContents, ids({0, 0, 0, 0}));
    EXPECT_EQ(object.objectData[67], 4);
    EXPECT_EQ(object.attributes.size(), 20u);
    EXPECT_EQ(world.highestId, 2);
    EXPECT_GT(world.objectSetVersion, version);
    EXPECT_EQ(world.changedIds.count(2), 1u);
    EXPECT_TRUE(world.neighborObjects.byNeighbor.empty());
    EXPECT_EQ(world.find(2), &object);
}

TEST(WorldCreate, listSizesFromShortDefinitions) {
    struct Row {
        const char* name;
        objd::ObjectDefinition definition;
        std::size_t slots;
        std::size_t arrays;
        std::size_t attributes;
        std::int16_t slotCount;
    };
    // Attributes do not go below 8: a definition that asks for 3 still gets 8, and so does one too
    // short to ask. The slot count is kept in a signed 16-bit value and stops at 32767, while
    // slotContents really has all 40000 slots.
    const Row rows[] = {
        {"59 words: no arrays", definitionOf({}, 59), 0, 0, 8, 0},
        {"58 words: 8 attributes", definitionOf({}, 58), 1, 0, 8, 1},
        {"few attributes still 8", definitionOf({{word::kAttributeCount, 3}}, 80), 0, 0, 8, 0},
        {"slot count capped", definitionOf({}, 80), 40000, 0, 8, 32767},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        SimObject& object = made(world, row.definition, row.slots);
        EXPECT_EQ(object.objectArrays.size(), row.arrays);
        EXPECT_EQ(object.arrayIterators.size(), row.arrays);
        EXPECT_EQ(object.attributes.size(), row.attributes);
        EXPECT_EQ(object.slotContents.size(), row.slots);
        EXPECT_EQ(object.objectData[67], row.slotCount);
    }
}

TEST(WorldCreate, personStartsWithItsMotives) {
    World world;
    SimObject& person = made(world, personDefinition());
    for (int motive = 0; motive < 16; ++motive) {
        // Motive 5 starts at 70 and motive 7 at -40. Only the 70 also goes into
        // motivesBeforeUpdate, so the two arrays differ at index 7 from the start.
        float expected = motive == 5 ? 70.0f : motive == 7 ? -40.0f : 0.0f;
        EXPECT_EQ(person.motives[motive], expected) << motive;
        EXPECT_EQ(person.motivesBeforeUpdate[motive], motive == 5 ? 70.0f : 0.0f) << motive;
    }
    EXPECT_FALSE(person.personData);
    SimObject& chair = made(world);
    for (float motive : chair.motives)
        EXPECT_EQ(motive, 0.0f);
}

TEST(WorldRestore, refusesTakenAndBadIds) {
    World world;
    world.restore(5, 0, personDefinition());
    // 5 is taken by the person above, and 0, -3 and 32768 lie outside 1 to 32767. The id is
    // checked as an int; cut to 16 bits first, 32768 would turn into -32768 in the message.
    for (int id : {5, 0, -3, 32768}) {
        EXPECT_EQ(failureOf([&] { world.restore(id, 0, definitionOf({})); }),
                  "World: object id " + std::to_string(id) + " is not free");
    }
    EXPECT_EQ(world.objects.size(), 1u);
    // Only the first restore counts; the refused ones must not use up serial numbers.
    EXPECT_EQ(world.createdCount, 1);
}

TEST(WorldRestore, leavesWhatTheSavedStateSupplies) {
    World world;
    // A restored object's fields are to be filled from saved data, so ids, slot count, slots and
    // motives stay at zero or empty where create would set them. The lists sized by the
    // definition, arrays and attributes, are still made.
    SimObject& person = *world.restore(9, 0x7F00AAAA, definitionOf({{word::kKind, 2}, {word::kArrayCount, 2}}));
    EXPECT_EQ(person.id, 9);
    EXPECT_EQ(person.serialNumber, 1);
    EXPECT_EQ(person.objectData[11], 0);
    EXPECT_EQ(person.objectData[19], 0);
    EXPECT_EQ(person.objectData[67], 0);
    EXPECT_TRUE(person.slotContents.empty());
    EXPECT_EQ(person.motives[5], 0.0f);
    EXPECT_EQ(person.motives[7], 0.0f);
    EXPECT_EQ(person.objectArrays.size(), 2u);
    EXPECT_EQ(person.attributes.size(), 8u);
    EXPECT_EQ(world.highestId, 9);
    EXPECT_EQ(world.changedIds.count(9), 1u);
    // Restoring id 9 leaves the ids below it free, and creation looks for the lowest free one, not
    // the one after highestId.
    EXPECT_EQ(made(world).id, 1);
}

TEST(WorldList, createdObjectsGoFirstAndRestoredOnesLast) {
    World created;
    made(created);
    made(created);
    EXPECT_EQ(created.listOrder(), ids({2, 1}));
    World restored;
    restored.restore(4, 0, definitionOf({}));
    // Restoring appends, so objects read back in list order come out in that order; if they went
    // in front as created ones do, the list would be reversed.
    restored.restore(2, 0, definitionOf({}));
    EXPECT_EQ(restored.listOrder(), ids({4, 2}));
}

TEST(WorldList, orderListMovesGivenIdsToTheEndSkippingOthers) {
    World world;
    for (int i = 0; i < 8; ++i)
        made(world);
    world.removeOne(*world.find(6));
    world.purge(); // 6 is free now
    // The list is 8 7 5 4 3 2 1 at this point. 7 and then 3 move to the end in the order given,
    // while 0, the too large 40000 and the freed 6 are skipped without breaking the links.
    world.orderList({7, 0, 40000, 6, 3});
    EXPECT_EQ(world.listOrder(), ids({8, 5, 4, 2, 1, 7, 3}));
    world.orderList({1});
    EXPECT_EQ(world.listOrder(), ids({8, 5, 4, 2, 7, 3, 1}));
}

TEST(WorldList, nextInListSkipsRemovedAndKeptAndStartsAtTheHeadForUnknownIds) {
    World world;
    for (int i = 0; i < 5; ++i)
        made(world); // list 5 4 3 2 1
    world.removeOne(*world.find(4));
    world.keepSold(*world.find(2));
    auto any = [](const SimObject&) { return true; };
    auto idOf = [](const SimObject* object) { return object ? object->id : 0; };
    // The walk goes 5 4 3 2 1. From 5 it passes the removed 4, from 3 it passes the kept 2, and
    // after 1 it ends with no object.
    EXPECT_EQ(idOf(world.nextInList(5, any)), 3);
    EXPECT_EQ(idOf(world.nextInList(3, any)), 1);
    EXPECT_EQ(idOf(world.nextInList(1, any)), 0);
    EXPECT_EQ(idOf(world.nextInList(0, any)), 5);
    EXPECT_EQ(idOf(world.nextInList(4, any)), 5); // removed: from the head
    EXPECT_EQ(idOf(world.nextInList(77, any)), 5);
    // The condition is tried on live objects only: 3 fails it, 2 would meet it but is kept, so the
    // answer is 1.
    EXPECT_EQ(idOf(world.nextInList(5, [](const SimObject& o) { return o.id < 3; })), 1);
}

TEST(WorldList, nextAfterWalksIdOrder) {
    World world;
    for (int i = 0; i < 5; ++i)
        made(world);
    world.removeOne(*world.find(2));
    world.keepUntilUnload(*world.find(3));
    auto any = [](const SimObject&) { return true; };
    auto idOf = [](const SimObject* object) { return object ? object->id : 0; };
    EXPECT_EQ(idOf(world.nextAfter(0, any)), 1);
    EXPECT_EQ(idOf(world.nextAfter(-5, any)), 1);
    // This walk goes by rising id and not by list order, which would be 5 4 3 2 1. From 1 it
    // passes the removed 2 and the kept 3.
    EXPECT_EQ(idOf(world.nextAfter(1, any)), 4);
    EXPECT_EQ(idOf(world.nextAfter(5, any)), 0);
    EXPECT_EQ(idOf(world.nextAfter(0, [](const SimObject& o) { return o.id % 5 == 0; })), 5);
}

// The persons' ids follow making, removing, purging and a change of an object's kind counted as a change of the
// object set, and keep id order.
TEST(WorldPersons, idsFollowTheObjectSetInIdOrder) {
    World world;
    made(world);
    made(world, personDefinition());
    made(world);
    world.restore(9, 0, personDefinition());
    // Ids 1, 2, 3 and 9 are taken, so this person gets 4 although it is made after 9; personIds
    // must still give them in id order.
    made(world, personDefinition());
    EXPECT_EQ(world.personIds(), ids({2, 4, 9}));
    world.removeOne(*world.find(2));
    EXPECT_EQ(world.personIds(), ids({2, 4, 9})) << "removed ones stay until purged";
    world.purge();
    EXPECT_EQ(world.personIds(), ids({4, 9}));
    world.find(1)->definition = personDefinition();
    // The definition was replaced directly on the object, so the change has to be counted by hand
    // here. Code that changes an object's kind in place has to do the same.
    ++world.objectSetVersion;
    EXPECT_EQ(world.personIds(), ids({1, 4, 9}));
    made(world, personDefinition());
    EXPECT_EQ(world.personIds(), ids({1, 2, 4, 9}));
}

TEST(WorldFind, byState) {
    World world;
    SimObject& live = made(world);
    SimObject& removed = made(world);
    SimObject& kept = made(world);
    world.removeOne(removed);
    world.keepSold(kept);
    struct Row {
        const char* name;
        int id;
        const SimObject* found;
        const SimObject* foundIncludingRemoved;
    };
    // Ids out of range and free ids give null instead of failing. findIncludingRemoved also
    // returns kept objects, though its name mentions only removed ones.
    const Row rows[] = {
        {"id 0", 0, nullptr, nullptr},      {"id -1", -1, nullptr, nullptr},
        {"a free id", 4, nullptr, nullptr}, {"past the ids", 32768, nullptr, nullptr},
        {"live", 1, &live, &live},          {"removed", 2, nullptr, &removed},
        {"kept", 3, nullptr, &kept},
    };
    const World& constWorld = world;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(world.find(row.id), row.found);
        EXPECT_EQ(constWorld.find(row.id), row.found);
        EXPECT_EQ(world.findIncludingRemoved(row.id), row.foundIncludingRemoved);
    }
}

// What the World counts after each step of a sequence of removals and keepings of object 1 (of 1 and 2).
struct Counts {
    std::int64_t removed;
    std::int64_t kept;
    bool changed; // object 1 in changedIds
    // How far objectSetVersion has risen since the sequence began, not since the step before.
    std::uint64_t versionRise;
};

struct Sequence {
    const char* name;
    // Each step needs its entry in after, which is read with the same index.
    std::vector<std::function<void(World&, SimObject&)>> steps;
    std::vector<Counts> after;
};

TEST(WorldRemoval, sequences) {
    auto removeOne = [](World& w, SimObject& o) { w.removeOne(o); };
    auto keepSold = [](World& w, SimObject& o) { w.keepSold(o); };
    auto keepUntilUnload = [](World& w, SimObject& o) { w.keepUntilUnload(o); };
    auto restoreKept = [](World& w, SimObject& o) { w.restoreKept(o); };
    auto lift = [](World& w, SimObject& o) { w.liftRemovedMark(o); };
    auto restoreMark = [](World& w, SimObject& o) { w.restoreRemovedMark(o); };
    // An object counts as removed or kept, not both: removing a kept one takes it out of keptCount
    // and adds it to removedCount. That step does not raise the version, since the object was
    // already hidden. Repeating a removal or a keeping changes nothing. keepUntilUnload differs
    // from keepSold in that it does not mark the object as changed. Lifting a removed mark and
    // putting it back each raise the version by 1, as the object becomes visible and hidden again.
    const std::vector<Sequence> sequences = {
        {"remove a live object, then again", {removeOne, removeOne}, {{1, 0, true, 1}, {1, 0, true, 1}}},
        {"keep sold, then remove", {keepSold, removeOne}, {{0, 1, true, 1}, {1, 0, true, 1}}},
        {"keep until unload", {keepUntilUnload}, {{0, 1, false, 1}}},
        {"keep until unload, then remove", {keepUntilUnload, removeOne}, {{0, 1, false, 1}, {1, 0, true, 1}}},
        {"keep sold and restore", {keepSold, restoreKept}, {{0, 1, true, 1}, {0, 0, true, 2}}},
        {"restore a live object", {restoreKept}, {{0, 0, false, 0}}},
        {"keep a removed object", {removeOne, keepSold}, {{1, 0, true, 1}, {1, 0, true, 1}}},
        {"restore a removed object", {removeOne, restoreKept}, {{1, 0, true, 1}, {1, 0, true, 1}}},
        {"keep twice", {keepSold, keepSold}, {{0, 1, true, 1}, {0, 1, true, 1}}},
        {"a run on a removed object",
         {removeOne, lift, restoreMark},
         {{1, 0, true, 1}, {0, 0, true, 2}, {1, 0, true, 3}}},
        {"a run that removes its object again",
         {removeOne, lift, removeOne, restoreMark},
         {{1, 0, true, 1}, {0, 0, true, 2}, {1, 0, true, 3}, {1, 0, true, 3}}},
        {"no mark to lift on a live or kept object",
         {lift, keepSold, lift},
         {{0, 0, false, 0}, {0, 1, true, 1}, {0, 1, true, 1}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        World world;
        SimObject& object = made(world);
        made(world);
        // Making the two objects marked them as changed; without this the check that object 2
        // stays unmarked would fail from the first step.
        world.changedIds.clear();
        std::uint64_t version = world.objectSetVersion;
        for (std::size_t step = 0; step < sequence.steps.size(); ++step) {
            SCOPED_TRACE(step);
            sequence.steps[step](world, object);
            const Counts& expected = sequence.after[step];
            EXPECT_EQ(world.removedCount, expected.removed);
            EXPECT_EQ(world.keptCount, expected.kept);
            EXPECT_EQ(world.changedIds.count(1) == 1, expected.changed);
            EXPECT_EQ(world.changedIds.count(2), 0u);
            EXPECT_EQ(world.objectSetVersion - version, expected.versionRise);
        }
    }
}

TEST(WorldRemoval, aRemovedObjectIsFoundWhileItsMarkIsLiftedAndListedOnceAfter) {
    World world;
    SimObject& object = made(world);
    world.removeOne(object);
    world.liftRemovedMark(object);
    EXPECT_EQ(world.find(1), &object);
    EXPECT_TRUE(world.removedIds().empty());
    // The object is removed again while its mark is lifted, so it is already listed when
    // restoreRemovedMark runs. That call must then do nothing, or id 1 would be listed and counted
    // twice.
    world.removeOne(object);
    world.restoreRemovedMark(object);
    EXPECT_EQ(world.find(1), nullptr);
    EXPECT_EQ(world.removedIds(), std::vector<std::int16_t>{1});
    EXPECT_EQ(world.removedCount, 1);
}

TEST(WorldRemoval, keptThenRemovedObjectIsPurged) {
    World world;
    SimObject& object = made(world);
    world.keepSold(object);
    world.purge();
    EXPECT_EQ(world.findIncludingRemoved(1), &object); // purge leaves kept objects alone
    world.removeOne(object);
    world.purge();
    EXPECT_EQ(world.findIncludingRemoved(1), nullptr);
    // Removing the kept object already moved it out of keptCount, so purge must lower only
    // removedCount.
    EXPECT_EQ(world.keptCount, 0);
    EXPECT_EQ(world.removedCount, 0);
}

TEST(WorldRemoval, restoredKeptObjectIsLiveWithItsState) {
    World world;
    SimObject& object = made(world);
    object.objectData[40] = 12;
    world.keepSold(object);
    // Restoring makes an object visible again, so this made-up entry has to be dropped just as on
    // creation.
    world.neighborObjects.byNeighbor = {1};
    world.restoreKept(object);
    EXPECT_EQ(world.find(1), &object);
    EXPECT_EQ(object.objectData[40], 12);
    EXPECT_FALSE(object.removed || object.kept);
    EXPECT_TRUE(world.neighborObjects.byNeighbor.empty());
}

// Three tiles of group 2 (lead 2, parts 3 and 4), a lone object 1 and a part of another group, 5.
struct GroupFixture {
    World world;
    // The four parts get ids 2 to 5. Creation gives an object its own id as group, so only 3 and 4
    // need changing to join group 2, and 5 stays in a group of its own.
    GroupFixture(objd::ObjectDefinition partDefinition) {
        made(world);
        for (int i = 0; i < 4; ++i)
            made(world, partDefinition);
        for (std::int16_t id : {3, 4})
            world.find(id)->objectData[19] = 2;
    }
};

TEST(WorldRemoval, removingOneTileRemovesItsWholeGroup) {
    GroupFixture fixture(definitionOf({{word::kMultiTileMaster, 0x4000}, {word::kSubIndex, 1}}));
    World& world = fixture.world;
    // Starting from a tile that is not the lead shows that remove finds the group through
    // objectData[19]. removeOne would have taken only tile 3.
    world.remove(*world.find(3));
    EXPECT_EQ(world.removedIds(), ids({2, 3, 4}));
    EXPECT_EQ(world.removedCount, 3);
    EXPECT_NE(world.find(1), nullptr);
    EXPECT_NE(world.find(5), nullptr);
}

TEST(WorldRemoval, whatCountsAsAPart) {
    struct Row {
        const char* name;
        objd::ObjectDefinition definition;
        std::vector<std::int16_t> removed;
    };
    // A part needs at least 11 words, a master other than 0 and a sub-index other than 0xFFFF;
    // sub-index 0 is fine. When a definition fails this, the shared group number in objectData[19]
    // is ignored and only tile 3 goes.
    const Row rows[] = {
        {"exactly 11 words: sub-index 0", definitionOf({{word::kMultiTileMaster, 1}}, 11), {2, 3, 4}},
        {"sub-index 0xFFFF", definitionOf({{word::kMultiTileMaster, 1}, {word::kSubIndex, 0xFFFF}}), {3}},
        {"no master", definitionOf({{word::kSubIndex, 1}}), {3}},
        {"10 words", definitionOf({}, 10), {3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GroupFixture fixture(row.definition);
        fixture.world.remove(*fixture.world.find(3));
        EXPECT_EQ(fixture.world.removedIds(), row.removed);
    }
    GroupFixture ungrouped(definitionOf({{word::kMultiTileMaster, 1}, {word::kSubIndex, 1}}));
    // Creation wrote ids here, so the zeros must be set by hand. If 0 counted as a group, removing
    // 3 would take 2 and 4 with it.
    for (std::int16_t id : {2, 3, 4})
        ungrouped.world.find(id)->objectData[19] = 0;
    ungrouped.world.remove(*ungrouped.world.find(3));
    EXPECT_EQ(ungrouped.world.removedIds(), ids({3})); // object data 19 of 0 is no group
}

TEST(WorldPurge, nothingWithoutRemovalsOrRelationshipsToClean) {
    World world;
    SimObject& a = made(world);
    // There is no object 9, so this relationship is one to clean. The first purge leaves it, as
    // nothing was removed and purgeRelationships is off. The second drops it from both places and
    // turns the flag off again, so the request holds for one purge.
    world.objectRelationships[{1, 9}] = {4};
    a.relationshipTable = {9};
    world.purge();
    EXPECT_EQ(world.objectRelationships.size(), 1u);
    world.purgeRelationships = true;
    world.purge();
    EXPECT_TRUE(world.objectRelationships.empty());
    EXPECT_TRUE(a.relationshipTable.empty());
    EXPECT_FALSE(world.purgeRelationships);
}

TEST(WorldPurge, freesTheIdEverywhere) {
    World world;
    for (int i = 0; i < 3; ++i)
        made(world);
    // Object 2 stands here twice, and purge must take out both entries, or a later object with id
    // 2 would inherit the call.
    world.genericCallList = {2, 3, 2};
    world.removeOne(*world.find(2));
    world.purge();
    EXPECT_EQ(world.idTable[2], nullptr);
    EXPECT_EQ(world.objects.count(2), 0u);
    EXPECT_EQ(world.listOrder(), ids({3, 1}));
    EXPECT_EQ(world.genericCallList, ids({3}));
    EXPECT_EQ(world.removedCount, 0);
    EXPECT_TRUE(world.removedIds().empty());
    // The highest id in use is still 3; freeing one below it must not lower the mark.
    EXPECT_EQ(world.highestId, 3);
    EXPECT_EQ(made(world).id, 2);
}

TEST(WorldPurge, emptiesOnlyContainerSlotsThatStillHoldThePurgedObject) {
    World world;
    SimObject& container = made(world, definitionOf({}), 3);
    SimObject& held = made(world);
    SimObject& moved = made(world);
    SimObject& other = made(world);
    container.slotContents = {held.id, other.id, 0};
    // objectData[2] names the container and objectData[3] the slot. The purged object points to
    // its slot this way, so purge need not search the containers, but it must compare the slot's
    // id before emptying it.
    held.objectData[2] = container.id;
    held.objectData[3] = 0;
    moved.objectData[2] = container.id; // it was in slot 1, which now holds another object
    moved.objectData[3] = 1;
    world.removeOne(held);
    world.removeOne(moved);
    world.purge();
    EXPECT_EQ(container.slotContents, ids({0, other.id, 0}));
}

TEST(WorldPurge, keepsObjectRelationshipsOfTwoObjectsOnly) {
    World world;
    for (int i = 0; i < 3; ++i)
        made(world);
    SimObject& a = *world.find(1);
    SimObject& kept = *world.find(3);
    // Object 2 is listed twice and 7 does not exist. Both entries of 2 and the 7 must go, which
    // leaves only the kept object 3.
    a.relationshipTable = {2, 3, 2, 7};
    // A relationship stays only if both ids still have an object after the purge. {1, 2} and {2,
    // 1} name the purged one, {0, 1} has the id of no object, and {1, 7} names one that was not
    // made. {1, 3} stays because a kept object can come back through restoreKept.
    world.objectRelationships = {{{1, 2}, {1}}, {{1, 3}, {2}}, {{2, 1}, {3}}, {{0, 1}, {4}}, {{1, 7}, {5}}};
    world.keepSold(kept); // kept objects keep their relationships
    world.removeOne(*world.find(2));
    world.purge();
    std::vector<std::pair<std::int16_t, std::int16_t>> left;
    for (const auto& [pair, values] : world.objectRelationships)
        left.push_back(pair);
    EXPECT_EQ(left, (std::vector<std::pair<std::int16_t, std::int16_t>>{{1, 3}}));
    EXPECT_EQ(a.relationshipTable, (std::vector<std::uint32_t>{3}));
}

} // namespace
} // namespace wrn::sim
