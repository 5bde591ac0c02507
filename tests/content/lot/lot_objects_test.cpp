/*
 * Checks how the lot reader matches saved object records with the objects a lot lists. The object
 * map gives each instance a type, the type table decides which kind of record that instance needs,
 * and saved or scene records that don't fit are skipped, counted or reported. Each test builds a
 * package with lotListing, adds records, and reads it with readLot. The outcome shows in three
 * places: the objects kept, skippedRecords and the problem list, whose entries start with the
 * instance.
 */
#include "content/lot/lot_reader.h"

#include "content/lot/lot_problems.h"

#include "support/cobject_builder.h"
#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::content {
namespace {

using lotfixture::problemsOf;
using lotfixture::readLot;

using test::LotPackageBuilder;
using test::sampleLotObject;
using xobj::RecordKind;

// These ids only have to match between the type table and the object map. Id 9, used in one test,
// is left out of the table on purpose.
constexpr std::uint16_t kPlainType = 1;
constexpr std::uint16_t kPersonType = 2;
constexpr std::uint16_t kXmtoType = 3;

// A lot whose type table holds a plain object type, a person's and one saved as XMTO, listing the given objects.
LotPackageBuilder lotListing(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& objects) {
    // Each pair is an instance followed by its type id. The pairs go into the object map as given,
    // so a test can list an instance twice or name a type the table lacks.
    LotPackageBuilder builder;
    builder.objectTypes({85,
                         0,
                         {test::sampleTypeEntry(kPlainType), test::sampleTypeEntry(kPersonType, objt::kPersonKind),
                          test::sampleTypeEntry(kXmtoType, 0, objt::kXmtoFlag)}});
    builder.objectMap(test::sampleObjectMap(objects));
    return builder;
}

// Instances 5 and 7 each have two records, one of the kind their type asks for and one of another.
// The wrong one comes first, so taking the first record found would fail. Both wrong records count
// as skipped and cause no problem.
TEST(LotObjects, eachTypeAsksForItsRecordKind) {
    LotPackageBuilder builder = lotListing({{5, kPersonType}, {6, kXmtoType}, {7, kPlainType}});
    builder.savedObject(5, sampleLotObject(5, RecordKind::Object), RecordKind::Object);
    builder.savedObject(5, sampleLotObject(5, RecordKind::Person), RecordKind::Person);
    builder.savedObject(6, sampleLotObject(6, RecordKind::Xmto), RecordKind::Xmto).compressed();
    builder.savedObject(7, sampleLotObject(7, RecordKind::Xmto), RecordKind::Xmto);
    builder.savedObject(7, sampleLotObject(7, RecordKind::Object), RecordKind::Object);
    Lot lot = readLot(builder);

    ASSERT_EQ(lot.objects.size(), 3u);
    EXPECT_EQ(lot.objects[0].instance, 5u);
    EXPECT_EQ(lot.objects[0].recordType, 0x50455253u);
    ASSERT_TRUE(lot.objects[0].type);
    EXPECT_EQ(lot.objects[0].type->id, kPersonType);
    EXPECT_TRUE(lot.objects[0].saved.person);
    EXPECT_EQ(lot.objects[1].recordType, 0x584D544Fu);
    EXPECT_EQ(lot.objects[1].saved, sampleLotObject(6, RecordKind::Xmto));
    EXPECT_EQ(lot.objects[2].recordType, 0x584F424Au);
    EXPECT_EQ(lot.skippedRecords, 2u);
    EXPECT_TRUE(lot.problems.empty()) << problemsOf(lot).front();
}

// Object 5 has two readable records and then a cut one: the second wins, and the failure is
// reported without removing it. Object 6 has only unreadable records, so it gets both failures and
// a closing problem, and is not kept.
TEST(LotObjects, theLastReadableRecordWinsAndFailuresGiveTheirBareText) {
    xobj::SavedObject first = sampleLotObject(5, RecordKind::Person);
    xobj::SavedObject second = first;
    second.floats[0] = 42;
    LotPackageBuilder builder = lotListing({{5, kPersonType}, {6, kPersonType}});
    builder.savedObject(5, first, RecordKind::Person);
    builder.savedObject(5, second, RecordKind::Person);
    builder.savedObject(5, second, RecordKind::Person).cut(40);
    builder.savedObject(6, sampleLotObject(6, RecordKind::Person), RecordKind::Person).cut(80);
    builder.savedObject(6, sampleLotObject(6, RecordKind::Person), RecordKind::Person).badQfs();
    Lot lot = readLot(builder);

    ASSERT_EQ(lot.objects.size(), 1u);
    EXPECT_EQ(lot.objects[0].saved.floats[0], 42);
    std::vector<std::string> problems = problemsOf(lot);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "5 BinaryReader: unexpected end of data");
    // Only the instance is checked here, since the message depends on which field the cut falls
    // in.
    EXPECT_EQ(problems[1].rfind("6 ", 0), 0u);
    EXPECT_EQ(problems[2].rfind("6 QFS: ", 0), 0u) << problems[2];
    EXPECT_EQ(problems[3], "6 no record of the type the object table asks for");
}

// The first record is parsed to its end before its extra byte gets it refused. Its odd float and
// text would show up in the second record if the reader carried parsed values over.
TEST(LotObjects, aRecordThatFailsAtItsLastByteLeavesNothingInTheNextOnesState) {
    xobj::SavedObject failing = sampleLotObject(7, RecordKind::Object);
    failing.floats[0] = 9;
    failing.tail->texts = {"left over"};
    failing.trailing = {1}; // read whole, then refused for the byte after it
    LotPackageBuilder builder = lotListing({{7, kPlainType}});
    builder.savedObject(7, failing, RecordKind::Object);
    builder.savedObject(7, sampleLotObject(7, RecordKind::Object), RecordKind::Object);
    Lot lot = readLot(builder);

    ASSERT_EQ(lot.objects.size(), 1u);
    EXPECT_EQ(lot.objects[0].saved, sampleLotObject(7, RecordKind::Object));
    EXPECT_EQ(problemsOf(lot), std::vector<std::string>{"7 XOBJ: data left after the record"});
}

// Covers a missing type (4), a listed object without a record (8), an id that disagrees (12) and
// an instance that isn't listed (20). Object 8 is listed twice and reported once.
TEST(LotObjects, recordsThatFitNoListedObjectAreCountedOrReported) {
    LotPackageBuilder builder =
        lotListing({{3, kPlainType}, {4, 9}, {8, kPlainType}, {12, kPlainType}, {8, kPlainType}});
    builder.savedObject(3, sampleLotObject(3, RecordKind::Object), RecordKind::Object);
    builder.savedObject(4, sampleLotObject(4, RecordKind::Object), RecordKind::Object);
    builder.savedObject(4, sampleLotObject(4, RecordKind::Object), RecordKind::Object);
    builder.savedObject(20, sampleLotObject(20, RecordKind::Object), RecordKind::Object);
    // The broken stream causes no problem because a record of an unlisted instance is skipped
    // without being unpacked.
    builder.savedObject(20, sampleLotObject(20, RecordKind::Xmto), RecordKind::Xmto).badQfs();
    builder.savedObject(12, sampleLotObject(13, RecordKind::Object), RecordKind::Object);
    Lot lot = readLot(builder);

    ASSERT_EQ(lot.objects.size(), 2u);
    EXPECT_EQ(lot.objects[0].instance, 3u);
    EXPECT_EQ(lot.objects[1].instance, 12u); // kept despite its id field
    // Two records of instance 4, whose type is missing, and two of unlisted instance 20. Instance
    // 4 gets one problem for its two records.
    EXPECT_EQ(lot.skippedRecords, 2u + 2u);
    EXPECT_EQ(problemsOf(lot), (std::vector<std::string>{"4 object map points at a missing type",
                                                         "12 object data field 0x0B is not the object's id",
                                                         "8 listed object has no saved record"}));
}

// Instances 5 and 17 have no record and are listed twice; 25 lies past the last record. Each is
// reported once, in the order of its first listing: 17, 5, 25. A search that only moved forward
// through the records would go wrong at the jumps back.
TEST(LotObjects, listedObjectsWithoutRecordsAreFoundInAnyListedOrder) {
    // Jumps back, far ahead, repeats and past the last record.
    std::vector<std::uint32_t> order{20, 1, 17, 2, 3, 5, 19, 17, 25, 6, 5, 14, 18};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listed;
    for (std::uint32_t instance : order)
        listed.emplace_back(instance, kPlainType);
    LotPackageBuilder builder = lotListing(listed);
    for (std::uint32_t instance = 1; instance <= 20; ++instance)
        if (instance != 5 && instance != 17)
            builder.savedObject(instance, sampleLotObject(std::uint16_t(instance), RecordKind::Object),
                                RecordKind::Object);
    Lot lot = readLot(builder);

    EXPECT_EQ(problemsOf(lot),
              (std::vector<std::string>{"17 listed object has no saved record", "5 listed object has no saved record",
                                        "25 listed object has no saved record"}));
}

// A package without object records needs neither a type table nor an object map. An empty map
// beside a filled table is just as acceptable.
TEST(LotObjects, noObjectRecordsNeedNoTables) {
    Lot lot = readLot(LotPackageBuilder{}.roofs({}));
    EXPECT_TRUE(lot.objects.empty());
    EXPECT_TRUE(lot.problems.empty());
    Lot listed = readLot(lotListing({}));
    EXPECT_TRUE(listed.objects.empty());
    EXPECT_TRUE(listed.problems.empty());
}

// A scene record says whether its object is a person, and the object's type says so too. Where
// they disagree, as for 5 and 6, the names, joints, blends and animations are dropped while the
// position stays.
TEST(LotObjects, sceneDataOfADisagreeingPersonMarkIsDropped) {
    cobject::Record person = test::sampleCObject(cobject::Chain::Person);
    cobject::Record thing = test::sampleCObject(cobject::Chain::Animatable);
    LotPackageBuilder builder = lotListing({{5, kPersonType}, {6, kPlainType}, {7, kPlainType}, {8, kPersonType}});
    builder.sceneObject(5, thing);  // a person's type, not a person's scene record
    builder.sceneObject(6, person); // and the other way round
    builder.sceneObject(7, person);
    // Object 7 first gets a person's scene record and then one that fits its plain type. The
    // verdict rests on the last one, so its scene data is kept.
    builder.sceneObject(7, thing); // the later mark replaces the earlier
    builder.sceneObject(8, person);
    for (std::uint32_t instance : {5u, 8u})
        builder.savedObject(instance, sampleLotObject(std::uint16_t(instance), RecordKind::Person), RecordKind::Person);
    for (std::uint32_t instance : {6u, 7u})
        builder.savedObject(instance, sampleLotObject(std::uint16_t(instance), RecordKind::Object), RecordKind::Object);
    Lot lot = readLot(builder);

    ASSERT_EQ(lot.objects.size(), 4u);
    // Matches the disagreeing scene records of 5 and 6; the replaced record of 7 adds nothing.
    EXPECT_EQ(lot.skippedRecords, 2u);
    for (std::uint32_t dropped : {5u, 6u}) {
        EXPECT_FALSE(lot.sceneObjectNames.contains(dropped)) << dropped;
        EXPECT_FALSE(lot.savedJoints.contains(dropped)) << dropped;
        EXPECT_FALSE(lot.savedBlends.contains(dropped)) << dropped;
        EXPECT_FALSE(lot.savedAnimations.contains(dropped)) << dropped;
        EXPECT_TRUE(lot.savedPositions.contains(dropped)) << dropped;
    }
    for (std::uint32_t kept : {7u, 8u}) {
        EXPECT_TRUE(lot.sceneObjectNames.contains(kept)) << kept;
        EXPECT_TRUE(lot.savedJoints.contains(kept)) << kept;
    }
    EXPECT_TRUE(lot.savedAnimations.contains(8));
    EXPECT_TRUE(lot.problems.empty()) << problemsOf(lot).front();
}

} // namespace
} // namespace wrn::content
