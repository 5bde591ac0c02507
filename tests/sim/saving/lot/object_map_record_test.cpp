/*
 * Checks how a lot's object map is rebuilt for a save and when such a map is refused. Each test
 * places live objects in the fixture's World, hands an old map and the type table to the code
 * under test, and compares listings, wait values and subscriptions with hand-worked results. The
 * package helpers feed the other half: they build images whose records mapOf and
 * checkListedRecords look up by type and instance. An object's type is found through its GUID, so
 * the order of the fixture's type table decides several results.
 */
#include "sim/saving/lot/object_map_record.h"

#include "formats/package/qfs.h"
#include "support/lot_package_builder.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::checkListedRecords;
using lot_save_detail::listedObject;
using lot_save_detail::mapOf;
using Listing = std::pair<std::uint32_t, std::uint32_t>;
namespace word = test::objd_word;

constexpr std::uint32_t kGroup = 0x7F000100;
constexpr std::uint32_t kGuidA = 0x0A0A0001;
constexpr std::uint32_t kGuidB = 0x0B0B0002;
// No entry of the fixture's type table carries this GUID, so an object placed with it is live but
// can't be given a type id.
constexpr std::uint32_t kUnknownGuid = 0x0C0C0003;
constexpr std::uint32_t kTypeA = 1;
constexpr std::uint32_t kTypeB = 2;
constexpr std::uint32_t kTypeXmto = 3;
constexpr std::uint32_t kTypePerson = 4;

// The GUID is split over two 16-bit definition words: 0x0A0A0001 is stored as low word 0x0001 and
// high word 0x0A0A.
objd::ObjectDefinition definitionFor(std::uint32_t guid) {
    return test::definitionOf({{word::kGuidLow, static_cast<std::uint16_t>(guid & 0xFFFF)},
                               {word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}});
}

objt::Entry entryOf(std::uint16_t id, std::uint32_t guid, std::uint16_t kind = 0, std::uint32_t flags = 0) {
    objt::Entry entry = test::sampleTypeEntry(id, kind, flags);
    entry.guid = guid;
    return entry;
}

dbpf::StoredResource resourceOf(std::uint32_t type, std::uint32_t instance, std::vector<std::uint8_t> bytes) {
    // The length is read before the return moves the vector away; taken afterwards it could be 0.
    // For an uncompressed resource it equals the stored length.
    auto size = static_cast<std::uint32_t>(bytes.size());
    return {{type, 0xFFFFFFFF, instance, 0}, std::move(bytes), false, size};
}

void append(dbpf::PackageImage& image, dbpf::StoredResource resource) {
    // The index is taken before the push, when size() is still the position the new resource will
    // get. Swapping the two lines would make every dataOrder entry point one past its resource.
    image.dataOrder.push_back(image.resources.size());
    image.resources.push_back(std::move(resource));
}

std::vector<std::uint8_t> recordBytes(std::uint16_t id, xobj::RecordKind kind) {
    return xobj::write(test::sampleLotObject(id, kind), kind);
}

// A World of live objects and the lot's type table.
struct MapLot {
    World world;
    objt::ObjectTypeTable types;

    MapLot() {
        // Each GUID stands in two entries: kGuidA under kTypeA and kTypePerson, kGuidB under
        // kTypeB and kTypeXmto. The plain entries must stay first, since a new object takes the
        // type of the first entry with its GUID.
        types.entries = {entryOf(kTypeA, kGuidA), entryOf(kTypeB, kGuidB),
                         entryOf(kTypeXmto, kGuidB, 0, objt::kXmtoFlag),
                         entryOf(kTypePerson, kGuidA, objt::kPersonKind)};
    }
    // The returned reference is to the live object in the World, so a test can change its thread
    // or data before the map is built, or compare its address with a lookup's result.
    SimObject& place(int id, std::uint32_t guid) { return *world.restore(id, kGroup, definitionFor(guid)); }
};

using ListedPair = std::pair<const SimObject*, const objt::Entry*>;
const ListedPair kNeither{nullptr, nullptr};

class ObjectMapRecordTest : public ::testing::Test, protected MapLot {};

TEST_F(ObjectMapRecordTest, continuingObjectIsTheLiveObjectOfTheListedIdAndTypeGuid) {
    SimObject& listed = place(7, kGuidA);
    place(8, kGuidA);
    // Object 8 was live with the right GUID a moment ago, so only its removal can make the lookup
    // fail.
    world.removeOne(*world.find(8));
    struct Case {
        const char* name;
        std::uint32_t id;
        std::uint32_t typeId;
        const SimObject* expected;
    };
    for (const Case& c : {
             // 32768 is one more than a signed 16-bit id can hold. The type id 0x10001 is cut to
             // its low 16 bits, giving 1, and so still finds kTypeA. With kTypeB the entry is
             // found, but its GUID differs from that of object 7.
             Case{"id 0", 0, kTypeA, nullptr},
             Case{"id 32768", 32768, kTypeA, nullptr},
             Case{"no live object", 9, kTypeA, nullptr},
             Case{"a removed object", 8, kTypeA, nullptr},
             Case{"a type id without an entry", 7, 9, nullptr},
             Case{"a type id taken as 16 bits", 7, 0x10000 | kTypeA, &listed},
             Case{"another GUID", 7, kTypeB, nullptr},
             Case{"the same GUID", 7, kTypeA, &listed},
         })
        EXPECT_EQ(continuingObject(world, types, c.id, c.typeId), c.expected) << c.name;
}

// The image grows step by step: resource 0 has the other instance, resource 1 is the compressed
// map that must be found, and resource 2 is a later map that must not be picked.
TEST_F(ObjectMapRecordTest, mapOfReadsTheFirstObjectMapOfInstanceOne) {
    dbpf::PackageImage image;
    EXPECT_FALSE(mapOf(image)) << "no map";
    append(image, resourceOf(objm::kResourceType, objm::kGroupsInstance,
                             objm::writeMapRecord(test::sampleObjectMap({{1, 1}}))));
    EXPECT_FALSE(mapOf(image)) << "only instance 2";

    objm::MapRecord first = test::sampleObjectMap({{3, kTypeA}});
    std::vector<std::uint8_t> plain = objm::writeMapRecord(first);
    std::vector<std::uint8_t> packed = qfs::compress(plain);
    // A compressed resource states the length of its plain bytes, not of the packed ones, so this
    // can't go through resourceOf, which would give the packed length.
    append(image, {{objm::kResourceType, 0xFFFFFFFF, objm::kMapInstance, 0},
                   packed,
                   true,
                   static_cast<std::uint32_t>(plain.size())});
    append(image, resourceOf(objm::kResourceType, objm::kMapInstance,
                             objm::writeMapRecord(test::sampleObjectMap({{4, kTypeB}}))));
    std::optional<objm::MapRecord> read = mapOf(image);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objects, first.objects);

    // Resource 1 is still the first map of its instance. Clearing the flag sends the three bytes
    // to the map reader rather than the decompressor. The result is empty although resource 2
    // would read, so there is no falling back to a later map.
    image.resources[1].bytes = {1, 2, 3};
    image.resources[1].compressed = false;
    EXPECT_FALSE(mapOf(image)) << "the first one does not read";
}

TEST_F(ObjectMapRecordTest, listedObjectGivesTheContinuingObjectAndTheListedEntry) {
    SimObject& same = place(3, kGuidA);
    place(5, kGuidA);
    dbpf::PackageImage image;
    lot_save_detail::SaveState state{.image = image, .world = world};
    // Object 3 matches its listing, object 5 is live with kGuidA but listed as kTypeB, and type 9
    // has no entry in the table.
    state.listed = {{3, kTypeA}, {5, kTypeB}, {6, 9}};
    EXPECT_EQ(listedObject(state, 3), kNeither) << "no type table";

    state.types = types;
    auto [object, entry] = listedObject(state, 3);
    EXPECT_EQ(object, &same);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, kTypeA);

    // The two halves of the pair are independent: a GUID mismatch takes away the object but still
    // gives the entry of the type that was listed.
    auto [otherObject, otherEntry] = listedObject(state, 5);
    EXPECT_EQ(otherObject, nullptr) << "another GUID";
    ASSERT_NE(otherEntry, nullptr);
    EXPECT_EQ(otherEntry->id, kTypeB);

    EXPECT_EQ(listedObject(state, 6), kNeither) << "a type without an entry";
    EXPECT_EQ(listedObject(state, 4), kNeither) << "unlisted";
}

TEST_F(ObjectMapRecordTest, dropsListedObjectsThatAreGoneOrOfAnotherTypeAndZeroesTheirWaits) {
    place(3, kGuidA);
    place(5, kGuidB);
    world.removeOne(*world.find(5));
    place(9, kUnknownGuid);
    objm::MapRecord old = test::sampleObjectMap({{3, kTypeA}, {5, kTypeB}, {9, kTypeA}});
    // The old table has ten values although the highest listed id is 9. The result stays ten long,
    // so a rebuilt table doesn't shrink when objects go.
    old.waits.assign(10, 0x77);
    objm::MapRecord made = objectMapRecord(old, types, world);
    EXPECT_EQ(made.objects, (std::vector<Listing>{{3, kTypeA}}));
    ASSERT_EQ(made.waits.size(), 10u);
    // The wait value of an object is at its id minus one: object 3 uses index 2 and keeps 0x77,
    // while 5 and 9 leave the list and have theirs cleared. Index 9 belongs to id 10, which was
    // never listed.
    EXPECT_EQ(made.waits[2], 0x77u);
    EXPECT_EQ(made.waits[4], 0u);
    EXPECT_EQ(made.waits[8], 0u);
    EXPECT_EQ(made.waits[9], 0u);
    // waitWord comes out as the number of objects listed, here only object 3.
    EXPECT_EQ(made.waitWord, 1u);
}

TEST_F(ObjectMapRecordTest, listsNewObjectsFirstHighestIdFirst) {
    place(3, kGuidA);
    place(7, kGuidB);
    place(12, kGuidA);
    place(14, kUnknownGuid);
    objm::MapRecord old = test::sampleObjectMap({{3, kTypeA}});
    objm::MapRecord made = objectMapRecord(old, types, world);
    EXPECT_EQ(made.objects, (std::vector<Listing>{{12, kTypeA}, {7, kTypeB}, {3, kTypeA}}))
        << "the first entry of a GUID names a new object's type; an unknown GUID is left out";
    // Object 14 is live but unlisted, so the table ends at id 12 and not at 14.
    EXPECT_EQ(made.waits.size(), 12u) << "up to the highest listed id";
    EXPECT_EQ(made.waitWord, 3u);
    EXPECT_EQ(made.waits[11], 0x1FFFFu);
    EXPECT_EQ(made.waits[6], 0x1FFFFu);
    EXPECT_EQ(made.waits[2], 0x1FFFFu) << "a kept object past the old table starts afresh";

    // The set of saved ids limits new objects only: 12 is new and not in it, so it goes, while 3
    // is not in it either but was in the old map. Without 12 the table ends at id 7.
    objm::MapRecord saved = objectMapRecord(old, types, world, std::unordered_set<std::uint32_t>{7});
    EXPECT_EQ(saved.objects, (std::vector<Listing>{{7, kTypeB}, {3, kTypeA}}))
        << "a new object outside the saved ids is left out, a kept one stays";
    EXPECT_EQ(saved.waitWord, 2u);
    EXPECT_EQ(saved.waits.size(), 7u) << "an object left out takes no wait value";
}

TEST_F(ObjectMapRecordTest, waitValuesCarryThePausedRunFlagTheOldValueAndTheTicksStillToSleep) {
    place(1, kGuidA);
    place(2, kGuidA).objectData[object_data::kRunsWhilePaused] = 1;
    place(3, kGuidA).thread.waitTicks = 5;
    place(4, kGuidA);
    place(5, kGuidA).thread.waitTicks = 5;
    place(6, kGuidA).thread.waitTicks = -3;
    objm::MapRecord old = test::sampleObjectMap({{4, kTypeA}, {5, kTypeA}});
    old.waits = {0, 0, 0, 0x12345678, 0x0ABC0001};
    objm::MapRecord made = objectMapRecord(old, types, world);
    // A new object starts from 0x1FFFF, with 0x20000 added when it runs while paused, giving
    // 0x3FFFF. A positive waitTicks puts ticks minus one in the low 16 bits: 5 gives 0x10004, and
    // turns the old 0x0ABC0001 into 0x0ABC0004, keeping its high half. Without ticks, object 4
    // keeps its old value whole, and a negative count such as -3 is treated as no sleep.
    EXPECT_EQ(made.waits, (std::vector<std::uint32_t>{0x1FFFF, 0x3FFFF, 0x10004, 0x12345678, 0x0ABC0004, 0x1FFFF}));
    EXPECT_EQ(made.waitWord, 6u);
}

TEST_F(ObjectMapRecordTest, anOlderMapTakesTheWorldsSubscriptionsOfListedObjects) {
    place(2, kGuidA);
    place(4, kGuidA);
    place(6, kUnknownGuid);
    // Subscribed out of order on purpose: the result is sorted by the first number, then by object
    // id. Object 6 has no known type and isn't listed, so its subscription under 10 disappears
    // together with that group.
    world.messageSubscriptions.subscribe(30, 4, "late");
    world.messageSubscriptions.subscribe(30, 2, "early");
    world.messageSubscriptions.subscribe(10, 6, "unlisted");
    world.messageSubscriptions.subscribe(20, 4, "only");
    objm::MapRecord old = test::sampleObjectMap({{2, kTypeA}});
    old.version = 190;
    old.oldForm = true;
    objm::MapRecord made = objectMapRecord(old, types, world);
    EXPECT_EQ(made.subscriptions,
              (std::vector<objm::Subscription>{{20, {{4, "only"}}}, {30, {{2, "early"}, {4, "late"}}}}));
    EXPECT_FALSE(made.oldForm);
    EXPECT_EQ(made.version, objm::kWrittenVersion);

    std::optional<objm::MapRecord> back = objm::readMapRecord(objm::writeMapRecord(made));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, made);

    objm::MapRecord current = test::sampleObjectMap({{2, kTypeA}});
    // A map already in the current form keeps its own subscriptions, even though the World still
    // holds different ones.
    current.subscriptions = {{99, {{2, "kept"}}}};
    EXPECT_EQ(objectMapRecord(current, types, world).subscriptions, current.subscriptions);
}

// An image holding a saved-object record for each (type, id) given.
dbpf::PackageImage imageWith(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& records) {
    dbpf::PackageImage image;
    for (auto [type, id] : records) {
        // The record kind must follow the resource type, as the bytes are written in the layout of
        // that kind. Types other than person and XMTO get the object layout.
        xobj::RecordKind kind = type == xobj::kPersonResourceType ? xobj::RecordKind::Person
                                : type == xobj::kXmtoResourceType ? xobj::RecordKind::Xmto
                                                                  : xobj::RecordKind::Object;
        append(image, resourceOf(type, id, recordBytes(static_cast<std::uint16_t>(id), kind)));
    }
    return image;
}

// Turns the outcome into text that can be compared: the message of a std::runtime_error, or an
// empty string when the map is accepted. An exception of another kind isn't caught and fails the
// test.
std::string refusal(const dbpf::PackageImage& image, const objm::MapRecord& map, const objt::ObjectTypeTable& types,
                    const std::unordered_map<std::uint32_t, std::uint32_t>& listed = {}, bool olderMap = false) {
    try {
        checkListedRecords(image, map, types, listed, olderMap);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST_F(ObjectMapRecordTest, checkListedRecordsRefusesAMapTheGameCouldNotLoad) {
    std::vector<std::uint8_t> bad = recordBytes(12, xobj::RecordKind::Object);
    bad.resize(bad.size() / 2);
    // The reader's own message is captured here, so the expected text follows the reader's wording
    // instead of repeating it.
    std::string readerText;
    try {
        xobj::parse(bad, xobj::kWrittenVersion, xobj::RecordKind::Object);
    } catch (const std::runtime_error& error) {
        readerText = error.what();
    }
    // If half a record could be read, no message would be captured and the case below would
    // compare against an incomplete text.
    ASSERT_FALSE(readerText.empty());
    dbpf::PackageImage badImage;
    append(badImage, resourceOf(xobj::kObjectResourceType, 12, bad));

    struct Case {
        const char* name;
        dbpf::PackageImage image;
        std::uint32_t typeId;
        std::string expected;
    };
    // The type entry decides which resource type must hold the record: its flag asks for XMTO, its
    // person kind for a person record. So a readable XOBJ record under the same id doesn't count
    // for kTypeXmto or kTypePerson.
    for (const Case& c : {
             Case{"a type the table lacks", imageWith({{xobj::kObjectResourceType, 12}}), 9,
                  "the save would list object 12 with a type the lot does not hold"},
             Case{"no record", imageWith({{xobj::kObjectResourceType, 11}}), kTypeA,
                  "the save would list object 12 without a record"},
             Case{"an XMTO type with only an XOBJ record", imageWith({{xobj::kObjectResourceType, 12}}), kTypeXmto,
                  "the save would list object 12 without a record"},
             Case{"a person with only an XOBJ record", imageWith({{xobj::kObjectResourceType, 12}}), kTypePerson,
                  "the save would list object 12 without a record"},
             Case{"a record that does not read", badImage, kTypeA,
                  "the save would list object 12 with a record that does not read: " + readerText},
             Case{"an object record", imageWith({{xobj::kObjectResourceType, 12}}), kTypeA, ""},
             Case{"an XMTO record", imageWith({{xobj::kXmtoResourceType, 12}}), kTypeXmto, ""},
             Case{"a person record", imageWith({{xobj::kPersonResourceType, 12}}), kTypePerson, ""},
         })
        EXPECT_EQ(refusal(c.image, test::sampleObjectMap({{12, c.typeId}}), types), c.expected) << c.name;
}

TEST_F(ObjectMapRecordTest, aCurrentLotTakesObjectsTheOldMapListedAsTheyAre) {
    dbpf::PackageImage image = imageWith({{xobj::kObjectResourceType, 4}});
    objm::MapRecord map = test::sampleObjectMap({{12, kTypeA}, {4, kTypeA}});
    std::unordered_map<std::uint32_t, std::uint32_t> listed{{12, kTypeA}};
    // Object 12 has no record. It passes only when the old listing holds it and the map isn't an
    // older one; an older map, or an object absent from that listing, needs the record.
    EXPECT_EQ(refusal(image, map, types, listed, false), "");
    EXPECT_EQ(refusal(image, map, types, listed, true), "the save would list object 12 without a record");
    EXPECT_EQ(refusal(image, map, types, {}, false), "the save would list object 12 without a record");
}

TEST_F(ObjectMapRecordTest, checksTheFirstRecordInDataOrderDecompressed) {
    std::vector<std::uint8_t> good = recordBytes(12, xobj::RecordKind::Object);
    std::vector<std::uint8_t> packed = qfs::compress(good);
    dbpf::PackageImage image;
    // Both resources carry id 12 but different groups, and are still candidates for the same
    // object. They are pushed without append because the test sets dataOrder by hand.
    image.resources.push_back(resourceOf(xobj::kObjectResourceType, 12, {1, 2, 3}));
    image.resources.push_back(
        {{xobj::kObjectResourceType, 0x1234, 12, 0}, packed, true, static_cast<std::uint32_t>(good.size())});
    objm::MapRecord map = test::sampleObjectMap({{12, kTypeA}});

    // With order {1, 0} the good compressed record comes first and the unreadable one is never
    // reported. Reversing the order, with the same resources, makes the check fail.
    image.dataOrder = {1, 0};
    EXPECT_EQ(refusal(image, map, types), "");
    image.dataOrder = {0, 1};
    EXPECT_NE(refusal(image, map, types).find("with a record that does not read: "), std::string::npos);
}

} // namespace
} // namespace wrn::sim
