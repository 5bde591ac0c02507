/*
 * Pins the shape and defaults of the data that a lot save passes around, and checks two readers
 * that work on it. Static assertions fix member types at compile time, and the struct tests fix
 * member order, starting values and the numbering of the count slots. The typesOf tests build
 * small package images through imageOf, with index order and data order chosen separately, and
 * compare the tables read back. The last test checks which relationship entries of an object are
 * fit to be saved.
 */
#include "sim/saving/lot/lot_save_state.h"

#include "formats/package/qfs.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::ClipHandles;
using lot_save_detail::SaveState;
using lot_save_detail::typesOf;

// The two maps are inverses, group to type id and type id to group, so their key and value types
// must mirror each other.
static_assert(std::is_same_v<decltype(TypeOwners::typeIdOfGroup), std::unordered_map<std::uint32_t, std::uint16_t>>);
static_assert(std::is_same_v<decltype(TypeOwners::groupOfTypeId), std::unordered_map<std::uint16_t, std::uint32_t>>);
static_assert(
    std::is_same_v<decltype(TypeOwners::savedValuesOfGuid), std::unordered_map<std::uint32_t, SavedTypeValues>>);
static_assert(std::is_same_v<decltype(TypeOwners::startedObjectIds), std::unordered_set<std::int16_t>>);
// An ordered set, unlike startedObjectIds, so a walk over it goes by rising id whatever order the
// Zoras were inserted in.
static_assert(std::is_same_v<decltype(TypeOwners::madeZoraIds), std::set<std::int16_t>>);
static_assert(std::is_same_v<decltype(SaveCounters::lastInteractionId), std::uint16_t>);
// The serial is signed and 32 bits wide, while the interaction id above is unsigned and wraps
// after 65535.
static_assert(std::is_same_v<decltype(SaveCounters::lastInteractionSerial), std::int32_t>);
static_assert(std::is_same_v<decltype(ClipHandles::zoraClip), std::uint32_t>);
static_assert(std::is_same_v<decltype(ClipHandles::pairFirst), std::uint32_t>);
static_assert(std::is_same_v<decltype(ClipHandles::pairSecond), std::uint32_t>);
static_assert(std::is_same_v<decltype(ClipHandles::clipClock), std::uint32_t>);
// Four 32-bit handles make 4 * 4 = 16 bytes, so adding a member or widening one stops the build
// here.
static_assert(sizeof(ClipHandles) == 16);
static_assert(std::is_same_v<decltype(LotSaveCounts::slots), std::array<std::uint32_t, 16>>);

TEST(TypeOwners, holdsItsFourteenMembersInOrder) {
    SimObject object;
    object.modelName = "chair";
    // Designated initializers must follow the declaration order, so this also pins the order.
    TypeOwners owners{
        .typeIdOfGroup = {{0x7F000001, 3}},
        .groupOfTypeId = {{3, 0x7F000001}},
        .savedValuesOfGuid = {{0xAB, {1, 2}}},
        .newTypes = {[] {
            // Built in a lambda because the entry needs a field set, yet must be a single
            // expression inside the initializer.
            objt::Entry entry;
            entry.guid = 0xCD;
            return entry;
        }()},
        .startedObjectIds = {4},
        .autonomy = AutonomyTunings{.memoryCount = 9},
        .madeZoraIds = {5, 2},
        .groundHeight = [](int level, float x, float y) { return static_cast<float>(level) + x + y; },
        .drawnPlace = [](std::int16_t id) { return ScenePlace{static_cast<std::uint32_t>(id)}; },
        .modelName = [](const SimObject& of) { return of.modelName; },
        .drawnJoints = [](std::int16_t) { return std::vector<cobject::PosedJoint>{{.name = "root"}}; },
        .drawnMorphs =
            [](std::int16_t) {
                // Named first and then assigned, so the other fields keep their defaults.
                cobject::NamedWeight smile;
                smile.name = "smile";
                return std::vector{smile};
            },
        .effects =
            [](std::int16_t) {
                xobj::Effect sparkle;
                sparkle.first = "sparkle";
                return std::vector{sparkle};
            },
        .relationshipTargets = [](const SimObject&) { return std::vector<std::uint32_t>{7}; },
    };
    EXPECT_EQ(owners.typeIdOfGroup.at(0x7F000001), 3);
    EXPECT_EQ(owners.groupOfTypeId.at(3), 0x7F000001u);
    EXPECT_EQ(owners.savedValuesOfGuid.at(0xAB), (SavedTypeValues{1, 2}));
    EXPECT_EQ(owners.newTypes.at(0).guid, 0xCDu);
    EXPECT_TRUE(owners.startedObjectIds.count(4));
    EXPECT_EQ(owners.autonomy.memoryCount, 9);
    // Inserted as 5, 2 and compared with 2, 5: the set's order does not depend on insertion.
    EXPECT_EQ(owners.madeZoraIds, (std::set<std::int16_t>{2, 5}));
    // Level 1 plus x 2 plus y 3 gives 6, which shows that all three arguments arrive.
    EXPECT_EQ(owners.groundHeight(1, 2.0f, 3.0f), 6.0f);
    // The arrow marks a callable that may answer with nothing, as drawnJoints and drawnMorphs may
    // too. effects and relationshipTargets return their list directly, so there an empty list is
    // the way to say none.
    EXPECT_EQ(owners.drawnPlace(8)->at(0), 8u);
    EXPECT_EQ(owners.modelName(object), "chair");
    EXPECT_EQ(owners.drawnJoints(1)->at(0).name, "root");
    EXPECT_EQ(owners.drawnMorphs(1)->at(0).name, "smile");
    EXPECT_EQ(owners.effects(1).at(0).first, "sparkle");
    EXPECT_EQ(owners.relationshipTargets(object), (std::vector<std::uint32_t>{7}));
}

// A callable that was not set tests as false, so code can see that there is nobody to ask before
// it calls. A default TypeOwners must therefore be usable as it is.
TEST(TypeOwners, startsEmptyWithNoCallableSet) {
    TypeOwners owners;
    EXPECT_TRUE(owners.typeIdOfGroup.empty());
    EXPECT_TRUE(owners.groupOfTypeId.empty());
    EXPECT_TRUE(owners.savedValuesOfGuid.empty());
    EXPECT_TRUE(owners.newTypes.empty());
    EXPECT_TRUE(owners.startedObjectIds.empty());
    EXPECT_EQ(owners.autonomy, AutonomyTunings{});
    EXPECT_TRUE(owners.madeZoraIds.empty());
    EXPECT_FALSE(owners.groundHeight);
    EXPECT_FALSE(owners.drawnPlace);
    EXPECT_FALSE(owners.modelName);
    EXPECT_FALSE(owners.drawnJoints);
    EXPECT_FALSE(owners.drawnMorphs);
    EXPECT_FALSE(owners.effects);
    EXPECT_FALSE(owners.relationshipTargets);
}

TEST(SaveState, startsAtTheCurrentMapVersionWithNothingFoundOrCounted) {
    dbpf::PackageImage image;
    World world;
    // image and world are held by reference, as the address checks below show, so both must
    // outlive the state. The remaining members take their defaults.
    SaveState state{.image = image, .world = world};
    EXPECT_EQ(&state.image, &image);
    EXPECT_EQ(&state.world, &world);
    EXPECT_FALSE(state.types);
    EXPECT_FALSE(state.olderMap);
    // The version a save starts from before any object map has been found.
    EXPECT_EQ(state.mapVersion, 216u);
    EXPECT_TRUE(state.listed.empty());
    EXPECT_TRUE(state.firstRecordOfType.empty());
    EXPECT_TRUE(state.savedIds.empty());
    EXPECT_TRUE(state.keptTypeGuids.empty());
    EXPECT_EQ(state.counters.lastInteractionId, 0);
    EXPECT_EQ(state.counters.lastInteractionSerial, 0);
    EXPECT_EQ(state.zoraAnimation, nullptr);
    EXPECT_EQ(state.clips.zoraClip + state.clips.pairFirst + state.clips.pairSecond + state.clips.clipClock, 0u);
    EXPECT_EQ(state.counts, LotSaveCounts{});
    EXPECT_TRUE(state.owners.newTypes.empty());
    EXPECT_FALSE(state.owners.relationshipTargets);
}

TEST(LotSaveCounts, namesEachOfItsSixteenZeroSlots) {
    LotSaveCounts counts;
    // Listed in slot order, so the position in this array is the expected number: kSavedObjects is
    // the sixth name and must be 5. Swapping two names, or adding one in the middle, fails the
    // loop.
    const std::size_t named[] = {
        LotSaveCounts::kSimulatorRecords,
        LotSaveCounts::kObjectMaps,
        LotSaveCounts::kNewTypes,
        LotSaveCounts::kTypeTables,
        LotSaveCounts::kSavedCameras,
        LotSaveCounts::kSavedObjects,
        LotSaveCounts::kSceneRecords,
        LotSaveCounts::kNewObjects,
        LotSaveCounts::kRelationshipRecords,
        LotSaveCounts::kNewObjectsLeftOut,
        LotSaveCounts::kStartedInPlace,
        LotSaveCounts::kUnmatchedRecords,
        LotSaveCounts::kStacksWithoutSavedForm,
        LotSaveCounts::kBlankRecords,
        LotSaveCounts::kLeftAsTheyWere,
        LotSaveCounts::kLastInteractionId,
    };
    for (std::size_t slot = 0; slot < LotSaveCounts::kSlots; ++slot) {
        EXPECT_EQ(named[slot], slot);
        EXPECT_EQ(counts[slot], 0u) << slot;
    }
    counts[LotSaveCounts::kSavedObjects] += 2;
    // Checks that the index operator writes to the same storage as the slots array.
    EXPECT_EQ(counts.slots[5], 2u);
}

TEST(LotCameraView, holdsTheViewThenTheCamera) {
    camera::Config config;
    config.name = "LotView";
    // Designated initializers must follow declaration order, so this stops compiling if the config
    // is moved before the view.
    LotCameraView stored{.view = savedcamera::ViewState{.x = 1.5f}, .config = config};
    EXPECT_EQ(stored.view.x, 1.5f);
    EXPECT_EQ(stored.config.name, "LotView");
}

// An image whose resources lie in `dataOrder`, each stored plain unless compressed.
struct Stored {
    dbpf::ResourceKey key;
    std::vector<std::uint8_t> bytes;
    // Tells imageOf to pack the bytes; a test gives them plain in either case.
    bool compressed = false;
};

// The position in the list becomes the index order, and dataOrder holds positions in that list:
// {2, 1, 0} means that the last resource listed lies first in the data.
dbpf::PackageImage imageOf(const std::vector<Stored>& resources, std::vector<std::size_t> dataOrder) {
    dbpf::PackageImage image;
    for (const Stored& stored : resources) {
        // The size recorded is that of the plain bytes. It is taken before the compression below,
        // which replaces the stored bytes and leaves the size alone.
        dbpf::StoredResource resource{stored.key, stored.bytes, stored.compressed,
                                      static_cast<std::uint32_t>(stored.bytes.size())};
        if (stored.compressed) resource.bytes = qfs::compress(stored.bytes);
        image.resources.push_back(std::move(resource));
    }
    image.dataOrder = std::move(dataOrder);
    return image;
}

// The name runs through both entries, once in the first and doubled in the second, so tables made
// from different names differ in both. The entries also set different fields, to give the writer
// and reader more than defaults to carry.
objt::ObjectTypeTable tableNamed(const std::string& name) {
    objt::ObjectTypeTable table;
    table.header0 = 85;
    table.header1 = 2;
    table.entries.push_back(objt::Entry{.guid = 0x1234, .id = 1, .name = name, .flags = 1, .word = 0x10002});
    table.entries.push_back(objt::Entry{.guid = 0x5678, .id = 2, .kind = 2, .name = name + name});
    return table;
}

dbpf::ResourceKey typesKey(std::uint32_t group, std::uint32_t instance) {
    return {objt::kResourceType, group, instance, 0};
}

// Compares the two header values and the entries in order, so the same entries in another order
// count as a different table.
bool sameTable(const objt::ObjectTypeTable& left, const objt::ObjectTypeTable& right) {
    return left.header0 == right.header0 && left.header1 == right.header1 && left.entries == right.entries;
}

TEST(TypesOf, readsTheFirstTypeTableInDataOrderOfAnyGroupOrInstance) {
    std::vector<std::uint8_t> first = objt::write(tableNamed("first"));
    std::vector<std::uint8_t> second = objt::write(tableNamed("second"));
    dbpf::ResourceKey other{0x20, 0x30, 1, 0};

    // The table named "first" is last in the index but first in the data, and the two tables have
    // different groups and instances. Reading by index order, or by a fixed key, would give
    // "second" or nothing.
    dbpf::PackageImage laterInIndex =
        imageOf({{typesKey(0x30, 9), second}, {other, {1, 2}}, {typesKey(0x7F000001, 4), first}}, {2, 1, 0});
    std::optional<objt::ObjectTypeTable> read = typesOf(laterInIndex);
    ASSERT_TRUE(read);
    EXPECT_TRUE(sameTable(*read, tableNamed("first")));

    dbpf::PackageImage none = imageOf({{other, {1, 2}}}, {0});
    // An image with other resources and an image with none both give an empty result, not an
    // error.
    EXPECT_FALSE(typesOf(none));
    EXPECT_FALSE(typesOf(dbpf::PackageImage{}));
}

TEST(TypesOf, readsACompressedTableAsItsPlainCopy) {
    // The repeated words give the compressor something to shorten.
    objt::ObjectTypeTable table = tableNamed("a name long enough to be worth compressing, compressing, compressing");
    std::vector<std::uint8_t> bytes = objt::write(table);
    dbpf::PackageImage plain = imageOf({{typesKey(0xFFFFFFFF, 0), bytes}}, {0});
    dbpf::PackageImage packed = imageOf({{typesKey(0xFFFFFFFF, 0), bytes, true}}, {0});
    // Makes sure that the packed image really stores different bytes; otherwise the comparison
    // below would prove nothing about unpacking.
    ASSERT_NE(packed.resources[0].bytes, bytes);
    std::optional<objt::ObjectTypeTable> fromPlain = typesOf(plain);
    std::optional<objt::ObjectTypeTable> fromPacked = typesOf(packed);
    ASSERT_TRUE(fromPlain && fromPacked);
    EXPECT_TRUE(sameTable(*fromPlain, *fromPacked));
    EXPECT_TRUE(sameTable(*fromPlain, table));
}

TEST(TypesOf, passesTheTableReadersErrorOut) {
    std::vector<std::uint8_t> bytes = objt::write(tableNamed("t"));
    // Flipping all the bits changes the byte whatever its value was.
    bytes[64] ^= 0xFF; // the magic follows the 64-byte name
    dbpf::PackageImage bad = imageOf({{typesKey(0xFFFFFFFF, 0), bytes}}, {0});
    try {
        typesOf(bad);
        // Reached when nothing is thrown. A missing table gives an empty result, but a damaged one
        // must not be passed off as missing.
        ADD_FAILURE() << "a table that doesn't read was taken";
    } catch (const std::runtime_error& error) {
        // The exact text is checked, so the reader's error must come through unwrapped.
        EXPECT_STREQ(error.what(), "objt: bad magic");
    }
}

TEST(SavedRelationships, givesWholeEntriesInTableOrderWithValuesInTheWorld) {
    World world;
    SimObject* object = world.create(0x7F000001, test::definitionOf({}), 0);
    // An entry's low 16 bits give the other object's id: 0x10005 stands for object 5, and must
    // still come out whole, with its upper bits.
    object->relationshipTable = {0x10005, 7, 9};
    world.objectRelationships[{object->id, 5}] = {1, 2};
    world.objectRelationships[{object->id, 9}] = {3};
    // Object 7 has an entry in the World but no values, so it is left out of the result although
    // the table names it.
    world.objectRelationships[{object->id, 7}] = {};
    // Values held by another object towards 7 must not count for this one, since the key is the
    // pair of ids and their order matters.
    world.objectRelationships[{static_cast<std::int16_t>(object->id + 1), 7}] = {4};
    EXPECT_EQ(savedRelationships(world, *object), (std::vector<std::uint32_t>{0x10005, 9}));

    // The World still holds values for 5 and 9, yet the result is empty: the object's own table
    // decides what is looked up.
    object->relationshipTable.clear();
    EXPECT_TRUE(savedRelationships(world, *object).empty());
}

} // namespace
} // namespace wrn::sim
