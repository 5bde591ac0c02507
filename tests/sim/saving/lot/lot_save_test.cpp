/*
 * Saves a played lot into its package image and checks the records and the LotSaveCounts that come
 * out. PlayedLot holds both sides, the builder with the stored records and the World with the live
 * objects, which meet by object id. A test changes the listing or scene records first, then calls
 * standard() to build from them, liveStandard() to fill the World and fill() to save. Results are
 * read back from that same image through plain(), scene() and saved(). Tests of a single step put
 * a small image together by hand instead.
 */
#include "sim/saving/lot/lot_save.h"

#include "content/lot/lot_reader.h"
#include "formats/nhood/srel.h"
#include "formats/package/qfs.h"
#include "formats/scene/saved_camera.h"
#include "sim/loading/type_signature.h"
#include "sim/saving/lot/lot_records_fixture.h"
#include "sim/saving/lot/saved_queue.h"
#include "sim/saving/scene_records/scene_places.h"
#include "support/failure.h"
#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace savefixture;
using lot_save_detail::placeFloats;

constexpr std::uint32_t kSeed = 0xC0FFEE11;

// A played lot: its package image, its World and what the save is given. Listed: chair 3, Zora 5, lamp 6.
struct PlayedLot {
    World world;
    TypeOwners owners;
    std::vector<std::int16_t> globals;
    test::LotPackageBuilder builder;
    dbpf::PackageImage image;
    LotCameraView view;
    // Pairs of object id and type id, as the object map lists them. An id that is live but not
    // listed here, such as the 9 some tests place, has no record in the package yet.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listing{{3, kChair}, {kZoraPlace, kZora}, {kLampPlace, kLamp}};
    cobject::Record zoraScene = sceneOf(cobject::Chain::Person, 5);
    cobject::Record lampScene = sceneOf(cobject::Chain::Animatable, 6);

    PlayedLot() {
        // Each global is its index plus 1000, so a value written to the wrong slot shows up.
        // Global 36, from which interaction ids are numbered, starts at 1036 here.
        for (std::int16_t i = 0; i < 256; ++i)
            globals.push_back(static_cast<std::int16_t>(1000 + i));
        view.config.name = kCameraName;
        view.view.distance = 33;
    }

    // Puts an object into the World under a fixed id, bypassing the choice of a free one, so that
    // it meets the record of the same instance. The kind decides which record type the save looks
    // for: 2 is used for people, 4 asks for an XMTO record.
    SimObject& place(int id, std::uint32_t guid, std::uint16_t kind = 1, const Words& words = {}) {
        SimObject& object = *world.restore(id, kGroup, definitionFor(guid, kind, words));
        // Positions are fixed point with 16 fraction bits, and the id spreads the objects along x.
        // Chair 3 gets 0x20000 + 0x30000 = 0x50000, which is saved as 5.0.
        object.x = 0x20000 + 0x10000 * id;
        object.y = 0x30000;
        object.objectData[object_data::kOwnId] = static_cast<std::int16_t>(id);
        object.onGrid = true;
        return object;
    }

    // The standard records; `types` false leaves the type table out.
    test::LotPackageBuilder& standard(bool types = true) {
        // This replaces the whole builder, so records added before the call are lost and extra
        // ones have to be chained onto the result. The listing and both scene records are taken as
        // they are now; changing them afterwards has no effect on the package.
        builder = playedLotPackage({listing, zoraScene, lampScene, types});
        return builder;
    }
    void liveStandard() {
        place(3, kChairGuid);
        place(kZoraPlace, kZoraGuid, 2);
        place(kLampPlace, kLampGuid, 8);
    }

    // Runs the save on the image and hands back its counts. Any exception passes through, which
    // the tests of refusals rely on.
    LotSaveCounts fill(const LotCameraView* camera = nullptr) {
        // The package is built only when no image is there yet. A test that compares with the
        // state before the save reads the image itself first, and a second call works on the image
        // the first one left.
        if (image.resources.empty()) image = dbpf::readImage(builder.build());
        return fillLotPackage(image, world, globals, kSeed, owners, camera);
    }

    // The pointer leads into image.resources, so it must not be kept across a fill(), which can
    // append records and move the others.
    const dbpf::StoredResource* find(const dbpf::ResourceKey& key) const {
        auto found = std::ranges::find(image.resources, key, &dbpf::StoredResource::key);
        return found == image.resources.end() ? nullptr : &*found;
    }
    // A record that isn't there gives empty bytes, the same as an empty record; use find() where
    // the difference matters.
    Bytes plain(std::uint32_t type, std::uint32_t instance) const {
        const dbpf::StoredResource* resource = find({type, kNewGroup, instance, 0});
        return resource ? lot_save_detail::plainBytes(*resource) : Bytes{};
    }
    // A scene record that can't be read becomes a default one, so the test fails in its
    // comparisons instead of on an empty optional.
    cobject::Record scene(std::uint32_t instance) const {
        return cobject::readRecord(plain(cobject::kResourceType, instance)).value_or(cobject::Record{});
    }
    // Parsing at the written version also checks that the save brought the record to that version.
    // The kind picks both the resource type to look up and the layout to parse.
    xobj::SavedObject saved(std::uint32_t instance, RecordKind kind) const {
        return xobj::parse(plain(typeOf(kind), instance), xobj::kWrittenVersion, kind);
    }
};

// Inheriting from PlayedLot lets a test body use its members by name. GoogleTest makes a new
// fixture for each test, so no lot is shared; tests that loop over cases make a PlayedLot per case
// for the same reason.
class LotSaveTest : public ::testing::Test, protected PlayedLot {};

dbpf::StoredResource stored(std::uint32_t type, std::uint32_t instance, Bytes bytes, bool compress = false) {
    // The size is taken before the bytes are moved away. It stays the uncompressed length when the
    // stored bytes are compressed.
    auto size = static_cast<std::uint32_t>(bytes.size());
    if (compress) return {{type, kNewGroup, instance, 0}, qfs::compress(bytes), true, size};
    return {{type, kNewGroup, instance, 0}, std::move(bytes), false, size};
}

// Both records have to be there and readable. The simulator record counts under any of the
// instances tried, 0 and 4, but the object map only under 1, since 2 holds the groups. An
// unreadable map doesn't end the search: a later one under the same key still makes the lot
// saveable.
TEST(LotSave, canSaveALotWithASimulatorRecordAndAnObjectMapThatRead) {
    const Bytes simulator = simi::writeRecord(simulatorOf(1));
    const Bytes map = objm::writeMapRecord(test::sampleObjectMap({}));
    struct Case {
        const char* name;
        std::vector<dbpf::StoredResource> resources;
        bool saveable;
    };
    for (const Case& c : {
             Case{"both", {stored(simi::kMagic, 0, simulator), stored(objm::kResourceType, 1, map)}, true},
             Case{"both compressed",
                  {stored(simi::kMagic, 4, simulator, true), stored(objm::kResourceType, 1, map, true)},
                  true},
             Case{"no object map", {stored(simi::kMagic, 0, simulator)}, false},
             Case{"no simulator record", {stored(objm::kResourceType, 1, map)}, false},
             Case{"only the groups", {stored(simi::kMagic, 0, simulator), stored(objm::kResourceType, 2, map)}, false},
             Case{"a simulator record that doesn't read",
                  {stored(simi::kMagic, 0, {1, 2}), stored(objm::kResourceType, 1, map)},
                  false},
             Case{"a later map that reads",
                  {stored(objm::kResourceType, 1, {1, 2}), stored(simi::kMagic, 0, simulator),
                   stored(objm::kResourceType, 1, map)},
                  true},
         }) {
        dbpf::PackageImage image;
        image.resources = c.resources;
        EXPECT_EQ(canSaveLot(image), c.saveable) << c.name;
    }
    dbpf::PackageImage broken;
    // The map is good here, while the simulator record is marked compressed and holds bytes that
    // can't be decompressed. That throws, unlike a record that decompresses but doesn't read,
    // which just gives false.
    broken.resources = {stored(objm::kResourceType, 1, map), {{simi::kMagic, kNewGroup, 0, 0}, {1, 2, 3}, true, 90}};
    EXPECT_THROW(canSaveLot(broken), std::runtime_error) << "the decompressor's error";
}

// Person 9 has a type that is new to the lot and belongs to a neighbor made there. The save
// refuses until madeZoraIds names that neighbor, and then writes both the new type and the new
// person record.
TEST_F(LotSaveTest, refusesAZoraMadeOnTheLotWithoutItsCharacterFileAndSavesANewborn) {
    addMadeNeighbor(world);
    standard();
    liveStandard();
    place(9, kMadeGuid, 2);
    owners.newTypes = {entryOf(7, kMadeGuid, objt::kPersonKind)};
    image = dbpf::readImage(builder.build());
    const dbpf::PackageImage before = image;
    EXPECT_EQ(test::failureOf([&] { fill(); }), kMadeZoraRefusal);
    // The refusal has to come before the first change to the image, or a caller would be left with
    // a half-saved lot. The second fill() below depends on this too, as it goes on with the same
    // image.
    EXPECT_TRUE(sameImage(image, before));

    owners.madeZoraIds = {kMadeNeighbor};
    LotSaveCounts counts = fill();
    EXPECT_EQ(counts[LotSaveCounts::kNewTypes], 1u);
    EXPECT_EQ(counts[LotSaveCounts::kNewObjects], 1u);
    EXPECT_TRUE(find(newKey(xobj::kPersonResourceType, 9))) << "the newborn's record";
}

// Without a type table the object side of the save is skipped as a whole, even though the World
// has live objects that match the listing. Only the simulator records and, when a view is given,
// one camera record change.
TEST_F(LotSaveTest, rewritesOnlySimulatorAndCameraRecordsWithoutATypeTable) {
    standard(false)
        .raw(simi::kMagic, 1, simi::writeRecord(simulatorOf(2)))
        .raw(savedcamera::kType, 77, savedcamera::writeRecord(cameraRecord()));
    liveStandard();
    // This chair has no record in the package. With a type table it would be a new object; here
    // the number of resources must stay the same.
    place(9, kChairGuid);
    for (bool withView : {true, false}) {
        SCOPED_TRACE(withView);
        image = dbpf::readImage(builder.build());
        const dbpf::PackageImage before = image;
        LotSaveCounts counts = fill(withView ? &view : nullptr);
        ASSERT_EQ(image.resources.size(), before.resources.size()) << "nothing new";
        std::size_t simulators = 0;
        for (std::size_t i = 0; i < image.resources.size(); ++i) {
            const dbpf::ResourceKey& key = image.resources[i].key;
            Bytes now = lot_save_detail::plainBytes(image.resources[i]);
            if (key.type == simi::kMagic) {
                std::optional<simi::Record> record = simi::readRecord(now);
                ASSERT_TRUE(record);
                // The comparison runs over the length of the record, so the given globals must be
                // at least that long; the 256 of PlayedLot are enough.
                EXPECT_TRUE(std::equal(record->globals.begin(), record->globals.end(), globals.begin()));
                EXPECT_EQ(record->simulatorValue, kSeed);
                ++simulators;
            } else if (withView && key.type == savedcamera::kType && key.instance != 77) {
                // The camera under 77 has the same starting content as the one expected to change,
                // and it falls through to the unchanged branch below. So exactly one camera takes
                // the view, not each one that looks alike.
                EXPECT_EQ(now,
                          savedcamera::writeRecord(savedcamera::viewRecord(cameraRecord(), view.config, view.view)));
            } else {
                EXPECT_EQ(image.resources[i].bytes, before.resources[i].bytes) << "resource " << i;
            }
        }
        EXPECT_EQ(simulators, 2u);
        EXPECT_EQ(counts[LotSaveCounts::kSimulatorRecords], 2u);
        EXPECT_EQ(counts[LotSaveCounts::kSavedCameras], withView ? 1u : 0u);
        // Whatever wasn't rewritten is counted as left: all resources less the two simulator
        // records, and less one more when the camera was written.
        EXPECT_EQ(counts[LotSaveCounts::kLeftAsTheyWere], before.resources.size() - 2 - (withView ? 1 : 0));
        EXPECT_EQ(counts[LotSaveCounts::kSavedObjects] + counts[LotSaveCounts::kNewObjects] +
                      counts[LotSaveCounts::kSceneRecords] + counts[LotSaveCounts::kObjectMaps],
                  0u);
    }
}

// A short list of globals overwrites only the front of the record. With ten given, slots 0 to 9
// become 1000 to 1009 and slot 10 keeps the 1 that was stored.
TEST_F(LotSaveTest, takesTheFirstGlobalsThatAreGiven) {
    standard();
    liveStandard();
    globals.resize(10);
    fill();
    std::optional<simi::Record> record = simi::readRecord(plain(simi::kMagic, 0));
    ASSERT_TRUE(record);
    // The shorter list leads this comparison; the other way round it would read past the ten
    // globals.
    EXPECT_TRUE(std::equal(globals.begin(), globals.end(), record->globals.begin()));
    EXPECT_EQ(record->globals[10], 1) << "as read";
}

// The survey goes over the scene records once and collects the animation to copy for a Zora and
// the highest counters in use. Each record here is built to win or lose on one rule, among them an
// unreadable one and an Object record, which add nothing.
TEST(LotSave, surveysTheSceneRecordsForTheZoraAnimationAndTheClipCounters) {
    auto withAnimation = [](cobject::Chain chain, std::uint32_t first, std::uint32_t second, std::uint32_t kind,
                            const char* name, std::uint32_t clock) {
        cobject::Record record = test::sampleCObject(chain);
        record.animatable.values[0] = first;
        record.animatable.values[1] = second;
        cobject::Animation& animation = record.animatable.animations[0];
        animation.kind = kind;
        animation.request.name = name;
        animation.instance.body[28] = clock;
        return record;
    };
    // Comes first and has the right name but kind 2, so its animation is passed over and its clock
    // of 900 ignored. Its second value, 50, still counts as the largest.
    const cobject::Record attached = withAnimation(cobject::Chain::Person, 10, 50, 2, "zora", 900);
    const cobject::Record plainZora = withAnimation(cobject::Chain::Animatable, 30, 20, 1, "zora", 0x80000005);
    // The capital letter keeps this one from being taken as the animation, since the name must
    // match exactly. Its clock still counts.
    const cobject::Record other = withAnimation(cobject::Chain::Person, 4, 4, 1, "Zora", 77);
    dbpf::PackageImage image;
    image.resources = {stored(cobject::kResourceType, 1, {1, 2, 3}),
                       stored(cobject::kResourceType, 2, cobject::writeRecord(attached)),
                       stored(cobject::kResourceType, 3, cobject::writeRecord(plainZora), true),
                       stored(cobject::kResourceType, 4, cobject::writeRecord(other)),
                       stored(cobject::kResourceType, 5, cobject::writeRecord(sceneOf(cobject::Chain::Object, 99)))};
    World world;
    world.restore(1, kGroup, definitionFor(kZoraGuid, 2));
    world.restore(2, kGroup, definitionFor(kZoraGuid, 2));
    // A Zora removed from the World must not be counted. Of the four objects made here only 1 and
    // 2 are live Zora.
    world.removeOne(*world.restore(3, kGroup, definitionFor(kZoraGuid, 2)));
    world.restore(4, kGroup, definitionFor(kChairGuid, 1));

    lot_save_detail::SceneSurvey survey = lot_save_detail::surveySceneRecords(image, world);
    ASSERT_TRUE(survey.zoraAnimation);
    EXPECT_EQ(*survey.zoraAnimation, plainZora.animatable.animations[0]);
    EXPECT_EQ(survey.clips.zoraClip, 30u);
    // The largest first value among 10, 30 and 4 is 30, and each live Zora adds one, which gives
    // 32.
    EXPECT_EQ(survey.clips.pairFirst, 32u) << "and the two live Zora";
    EXPECT_EQ(survey.clips.pairSecond, 50u);
    // The clocks are 900, 0x80000005 and 77. The first belongs to kind 2, the second is negative
    // as a signed number, so 77 is left as the largest.
    EXPECT_EQ(survey.clips.clipClock, 77u) << "a plain animation's clock, taken as signed";

    // Only the unreadable record remains. The counters then start from 0, and the first one still
    // gets its 2 from the live Zora.
    image.resources.resize(1);
    survey = lot_save_detail::surveySceneRecords(image, world);
    EXPECT_FALSE(survey.zoraAnimation);
    EXPECT_EQ(survey.clips.pairFirst, 2u);
    EXPECT_EQ(survey.clips.clipClock, 0u);
}

// New interactions must not reuse an id or serial that is already out. The last id is global 36
// less one, and the last serial is the largest found in the fields and queues of the saved people.
// Records that can't be read are skipped.
TEST(LotSave, numbersInteractionsOnFromGlobal36AndTheLargestSavedSerial) {
    xobj::SavedObject first = test::sampleLotObject(1, RecordKind::Person);
    xobj::PersonState& state = first.person->state;
    state.interactionA.word1 = 5;
    state.interactionB.word1 = 0;
    state.extraInteraction = state.interactionA;
    // As a signed number this is negative, so it must lose against 40. Taken as unsigned it would
    // win and push the serials far out of range.
    state.extraInteraction->word1 = 0x90000000;
    // The sample's own queues are emptied so that their serials can't disturb the expected 40,
    // which then stands in queueB alone.
    state.queueA.clear();
    state.queueC.clear();
    state.queueB = {state.interactionA};
    state.queueB[0].word1 = 40;
    xobj::SavedObject second = test::sampleLotObject(2, RecordKind::Person);
    second.person->state = xobj::PersonState{};
    // This person's largest serial is 5. It comes after the 40 of the first person and must not
    // replace it.
    second.person->state.queueC = {first.person->state.interactionA};
    dbpf::PackageImage image;
    image.resources = {stored(xobj::kPersonResourceType, 1, xobj::write(first, RecordKind::Person)),
                       stored(xobj::kPersonResourceType, 2, xobj::write(second, RecordKind::Person)),
                       stored(xobj::kPersonResourceType, 3, {1, 2, 3})};
    struct Case {
        std::vector<std::int16_t> globals;
        std::uint16_t lastId;
    };
    std::vector<std::int16_t> zeroAt36(40, 9);
    zeroAt36[36] = 0;
    std::vector<std::int16_t> fiveAt36(40, 9);
    fiveAt36[36] = 5;
    // The id is 16 bits wide: 0 less one wraps to 0xFFFF, and 5 gives 4. A list too short to have
    // a global 36 counts as 0 there.
    for (const Case& c : {Case{zeroAt36, 0xFFFF}, Case{fiveAt36, 4}, Case{{}, 0xFFFF}}) {
        SaveCounters counters = lot_save_detail::saveCounters(image, xobj::kWrittenVersion, c.globals);
        EXPECT_EQ(counters.lastInteractionId, c.lastId);
        EXPECT_EQ(counters.lastInteractionSerial, 40);
    }
    image.resources.erase(image.resources.begin(), image.resources.begin() + 2);
    EXPECT_EQ(lot_save_detail::saveCounters(image, xobj::kWrittenVersion, {}).lastInteractionSerial, 0);
}

// With global 36 at 0 the last id is 0xFFFF, and one more wraps to 0. Id 0 is skipped, so
// interactionB gets 1 and interactionA, numbered after it, gets 2.
TEST_F(LotSaveTest, handsTheFirstInteractionIdOutAsOneWhenGlobal36IsZero) {
    standard();
    liveStandard();
    globals[36] = 0;
    LotSaveCounts counts = fill();
    const xobj::PersonState state = saved(kZoraPlace, RecordKind::Person).person->state;
    EXPECT_EQ(state.interactionB, lot_save_detail::blankInteraction(1));
    EXPECT_EQ(state.interactionA, lot_save_detail::blankInteraction(2));
    // This entry holds the last id handed out rather than a number of records, so the caller can
    // carry on from it.
    EXPECT_EQ(counts[LotSaveCounts::kLastInteractionId], 2u);
}

TEST_F(LotSaveTest, rewritesTheRecordsOfListedLiveObjects) {
    standard();
    liveStandard();
    SimObject& chair = *world.find(3);
    chair.attributes[2] = 77;
    LotSaveCounts counts = fill();
    EXPECT_EQ(counts[LotSaveCounts::kSavedObjects], 3u);
    // Only Zora 5 and lamp 6 have scene records; the chair has none and gets none.
    EXPECT_EQ(counts[LotSaveCounts::kSceneRecords], 2u);
    EXPECT_EQ(counts[LotSaveCounts::kObjectMaps], 1u);
    xobj::SavedObject record = saved(3, RecordKind::Object);
    EXPECT_EQ(record.attributes, chair.attributes);
    EXPECT_EQ(record.floats[4], 5.0f) << "its x";
    std::optional<objm::MapRecord> map = objm::readMapRecord(plain(objm::kResourceType, objm::kMapInstance));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->objects, listing) << "every listed object saved";
}

// Two listed objects can't be written. The sofa's kind asks for an XMTO record but an XOBJ record
// is stored, and chair 8 has bytes that don't parse. Both stay byte for byte, and only the sofa
// counts as unmatched.
TEST_F(LotSaveTest, leavesARecordOfTheWrongTypeOrOneThatFailsAsItWasAndKeepsItsTypesValues) {
    listing.emplace_back(4, kSofa);
    listing.emplace_back(8, kChair);
    standard()
        .savedObject(4, test::sampleLotObject(4, RecordKind::Object), RecordKind::Object)
        .raw(xobj::kObjectResourceType, 8, {1, 2, 3});
    liveStandard();
    place(4, kSofaGuid, 4);
    place(8, kChairGuid);
    owners.savedValuesOfGuid = {{kChairGuid, {0x1111, 0x2222}}, {kLampGuid, {0x3333, 0x4444}}};
    image = dbpf::readImage(builder.build());
    const dbpf::PackageImage before = image;
    LotSaveCounts counts = fill();
    EXPECT_EQ(counts[LotSaveCounts::kUnmatchedRecords], 1u) << "the sofa's XOBJ record where XMTO is asked for";
    EXPECT_FALSE(find(newKey(xobj::kXmtoResourceType, 4))) << "nor a new record for it";
    for (std::uint32_t instance : {4u, 8u}) {
        auto at =
            std::ranges::find(before.resources, dbpf::ResourceKey{xobj::kObjectResourceType, kNewGroup, instance, 0},
                              &dbpf::StoredResource::key);
        EXPECT_EQ(find(at->key)->bytes, at->bytes) << instance << " stays as it was";
    }
    EXPECT_EQ(counts[LotSaveCounts::kSavedObjects], 3u);
    EXPECT_EQ(counts[LotSaveCounts::kTypeTables], 1u);
    objt::ObjectTypeTable table = objt::parse(plain(objt::kResourceType, 0));
    // Chair 3 was written, but chair 8 still has its old record, which goes with the old type
    // values. So one record left behind keeps the values for its whole type, while those of the
    // lamp are replaced.
    EXPECT_EQ(table.find(kChair)->values, entryOf(kChair, kChairGuid).values) << "kept for the record left as it was";
    std::array<std::int16_t, 8> halves = typeValueHalves({0x3333, 0x4444});
    EXPECT_TRUE(std::equal(halves.begin(), halves.end(), table.find(kLamp)->values.begin()));
}

// At the current version an unreadable record is left alone, but a lot of an older version needs
// its objects rewritten at the new one. An object that can't be brought along therefore stops the
// whole save.
TEST_F(LotSaveTest, refusesAnOlderLotsObjectThatCantBeWrittenAtTheCurrentVersion) {
    Bytes map = objm::writeMapRecord(test::sampleObjectMap({{3, kChair}}));
    map[68] = 200; // the record version, as an older game wrote it
    builder.objectTypes({85, 0, lotTypes()}).raw(objm::kResourceType, objm::kMapInstance, map);
    builder.raw(xobj::kObjectResourceType, 3, {1, 2, 3});
    place(3, kChairGuid);
    // The expected cause comes from the parser itself, so the test fixes how the message is put
    // together and not the parser's own words.
    const std::string cause = test::failureOf([] { xobj::parse(Bytes{1, 2, 3}, 200, RecordKind::Object); });
    EXPECT_EQ(test::failureOf([&] { fill(); }),
              "an object of a lot saved by an older game could not be written at the version the game writes now: " +
                  cause);
}

// A stack frame is saved by the type id of its code group. A group without one can't be expressed,
// so the object is still written, with the stack its record had, and the case is counted.
TEST_F(LotSaveTest, writesTheRecordOfAStackWithoutSavedFormAndKeepsItsTypesValues) {
    standard();
    liveStandard();
    Frame frame;
    frame.codeGroup = 0x7F00DEAD; // no type id on the lot
    world.find(3)->thread.frames.push_back(frame);
    owners.savedValuesOfGuid = {{kChairGuid, {0x1111, 0x2222}}};
    LotSaveCounts counts = fill();
    EXPECT_EQ(counts[LotSaveCounts::kStacksWithoutSavedForm], 1u);
    EXPECT_EQ(counts[LotSaveCounts::kSavedObjects], 3u);
    EXPECT_EQ(saved(3, RecordKind::Object).tail->stack, test::sampleLotObject(3, RecordKind::Object).tail->stack)
        << "its frames as read";
    // The old frames remain in the record, so the chair's type values must stay those the frames
    // were saved with.
    EXPECT_EQ(objt::parse(plain(objt::kResourceType, 0)).find(kChair)->values, entryOf(kChair, kChairGuid).values);
}

// Splits the seven floats of a place into a joint: the first three are the position, the last four
// the orientation.
cobject::PosedJoint jointAt(const std::string& name, const std::array<float, 7>& place) {
    return {name, {place[0], place[1], place[2]}, {place[3], place[4], place[5], place[6]}};
}

// The model is renamed only when the object had a model name, the new one isn't empty and the two
// differ in more than case. The material node named after the model is renamed with it; the other
// node, shade, stays.
TEST(LotSave, renamesTheModelOfAnObjectWhoseModelNameChanged) {
    struct Case {
        const char* name;
        std::string ownName;
        std::string given;
        std::string model;
        std::vector<std::string> nodes;
    };
    for (const Case& c : {
             Case{"a new name", "lampA", "LampB", "LampB", {"LampB", "shade"}},
             Case{"the same name in other case", "lampA", "lampa", "LAMPA", {"lampa", "shade"}},
             Case{"no own model name", "", "LampB", "LAMPA", {"lampa", "shade"}},
             Case{"an empty new name", "lampA", "", "LAMPA", {"lampa", "shade"}},
         }) {
        PlayedLot t;
        cobject::Record lamp = sceneOf(cobject::Chain::Animatable, 6);
        lamp.object.name = "LAMPA";
        // The node, the record's model and the object's own name differ in case alone, so the node
        // is only renamed if the match ignores case.
        lamp.object.materials = {{"lampa", 12, {}}, {"shade", 12, {}}};
        t.lampScene = lamp;
        t.standard();
        t.liveStandard();
        t.world.find(kLampPlace)->modelName = c.ownName;
        t.owners.modelName = [&](const SimObject&) { return c.given; };
        t.fill();
        cobject::Record record = t.scene(kLampPlace);
        EXPECT_EQ(record.object.name, c.model) << c.name;
        std::vector<std::string> nodes;
        for (const cobject::NodeMaterials& entry : record.object.materials)
            nodes.push_back(entry.node);
        EXPECT_EQ(nodes, c.nodes) << c.name;
    }
}

// A Zora gets the place it has in the World, and the joints that were drawn replace the stored
// ones, so arm is gone afterwards. The root joint is kept apart from that: a stored one keeps its
// name, a missing one is made as type4_objt, and both end up first, at the new place.
TEST_F(LotSaveTest, placesAZoraAndPutsItsRootJointInFrontOfItsDrawnJoints) {
    for (bool withRoot : {true, false}) {
        SCOPED_TRACE(withRoot);
        PlayedLot t;
        cobject::Record zora = sceneOf(cobject::Chain::Person, 5);
        zora.object.joints = {{"arm", {1, 1, 1}, {0, 0, 0, 1}}};
        if (withRoot) zora.object.joints.insert(zora.object.joints.begin(), {"zbody_objt", {4, 4, 4}, {0, 0, 0, 1}});
        t.zoraScene = zora;
        t.standard();
        t.liveStandard();
        SimObject& placed = *t.world.find(kZoraPlace);
        // Level, x and y weigh differently, so mixed-up arguments give another height: level 0, x
        // 7 and y 3 give 7.3, with x and y swapped 3.7.
        t.owners.groundHeight = [](int level, float x, float y) { return static_cast<float>(level) + x + y / 10; };
        t.owners.drawnJoints = [](std::int16_t) {
            return std::optional{std::vector<cobject::PosedJoint>{{"hand", {2, 2, 2}, {0, 0, 0, 1}}}};
        };
        t.fill();
        cobject::Record record = t.scene(kZoraPlace);
        const ScenePlace place = zoraScenePlace(placed, t.owners.groundHeight);
        EXPECT_EQ(record.object.place, placeFloats(place));
        // The place is stored twice in a row here, and both copies have to be the new one.
        EXPECT_EQ(record.animatable.extra, lot_save_detail::storedPair({place, place}));
        EXPECT_EQ(record.object.joints,
                  (std::vector<cobject::PosedJoint>{jointAt(withRoot ? "zbody_objt" : "type4_objt", placeFloats(place)),
                                                    {"hand", {2, 2, 2}, {0, 0, 0, 1}}}));
    }
}

// A joint whose name ends in _objt counts as the root. Without drawn joints a stored root keeps
// its position in the list; with them it moves to the front of the drawn ones, and the other
// stored joints are dropped.
TEST(LotSave, givesAnAnimatableObjectItsRootJointAndDrawnBlendWeights) {
    struct Case {
        const char* name;
        bool withRoot;
        bool drawn;
        std::vector<std::string> joints;
    };
    for (const Case& c : {
             Case{"a new root joint before its own", false, false, {"type2_objt", "arm"}},
             Case{"its own root joint where it is", true, false, {"arm", "lamp_objt"}},
             Case{"a new root joint before the drawn ones", false, true, {"type2_objt", "hand"}},
             Case{"its own root joint before the drawn ones", true, true, {"lamp_objt", "hand"}},
         }) {
        PlayedLot t;
        cobject::Record lamp = sceneOf(cobject::Chain::Animatable, 6);
        lamp.object.joints = {{"arm", {1, 1, 1}, {0, 0, 0, 1}}};
        if (c.withRoot) lamp.object.joints.push_back({"lamp_objt", {4, 4, 4}, {0, 0, 0, 1}});
        // With the stored weights gone, the weight checked below can only come from drawnMorphs.
        lamp.object.morphs.clear();
        t.lampScene = lamp;
        t.standard();
        t.liveStandard();
        t.world.find(kLampPlace)->onGrid = false; // not moved along with its place
        if (c.drawn)
            t.owners.drawnJoints = [](std::int16_t) {
                return std::optional{std::vector<cobject::PosedJoint>{{"hand", {2, 2, 2}, {0, 0, 0, 1}}}};
            };
        t.owners.drawnMorphs = [](std::int16_t) {
            return std::optional{std::vector<cobject::NamedWeight>{{"open", "", 0.25f}}};
        };
        t.fill();
        cobject::Record record = t.scene(kLampPlace);
        std::vector<std::string> names;
        for (const cobject::PosedJoint& joint : record.object.joints)
            names.push_back(joint.name);
        EXPECT_EQ(names, c.joints) << c.name;
        const cobject::PosedJoint& root = *std::ranges::find_if(
            record.object.joints, [](const cobject::PosedJoint& joint) { return joint.name.ends_with("_objt"); });
        // A stored root keeps its own position even though it differs from the record's place;
        // only a newly made one is put at that place.
        if (c.withRoot) {
            EXPECT_EQ(root.position, (std::array<float, 3>{4, 4, 4})) << c.name;
        } else {
            EXPECT_EQ(root, jointAt("type2_objt", lamp.object.place)) << c.name << ": at the record's place";
        }
        EXPECT_EQ(record.object.morphs, (std::vector<cobject::NamedWeight>{{"open", "", 0.25f}})) << c.name;
    }
}

// A stored place is replaced only if the object stands free on the lot and has turned or shifted
// sideways by more than about a thousandth. A difference of 0.0015 counts and 0.0005 doesn't,
// which leaves room for rounding. Height alone doesn't count.
TEST(LotSave, movesAnObjectThatMovedOrTurnedAlongWithItsRootJoints) {
    struct Case {
        const char* name;
        float dx;
        float dz;
        std::uint8_t facing; // the record's; the lamp faces 0
        bool onLot;
        std::int16_t container;
        bool moved;
    };
    for (const Case& c : {
             Case{"where it was", 0, 0, 0, true, 0, false},
             Case{"a thousandth and a half away", 0.0015f, 0, 0, true, 0, true},
             Case{"half a thousandth away", 0.0005f, 0, 0, true, 0, false},
             Case{"only higher", 0, 5, 0, true, 0, false},
             Case{"turned", 0, 0, 2, true, 0, true},
             Case{"not on the lot", 0.5f, 0, 0, false, 0, false},
             Case{"held in a slot", 0.5f, 0, 0, true, 3, false},
         }) {
        PlayedLot t;
        t.liveStandard();
        SimObject& lamp = *t.world.find(kLampPlace);
        lamp.onGrid = c.onLot;
        lamp.objectData[object_data::kContainer] = c.container;
        // The copy stands where the lamp does but with the facing of the case and outside any
        // container. From it comes the place the record would have had, which dx and dz then
        // shift.
        SimObject before = lamp;
        before.objectData[object_data::kDirection] = c.facing;
        before.objectData[object_data::kContainer] = 0;
        ScenePlace old = zoraScenePlace(before, nullptr);
        std::array<float, 7> oldPlace = placeFloats(old);
        oldPlace[0] += c.dx;
        oldPlace[2] += c.dz;
        cobject::Record record = sceneOf(cobject::Chain::Animatable, 6);
        record.object.place = oldPlace;
        // The first joint sits exactly at the record's place and has to move with it. The second
        // is also a root by name but sits elsewhere, so it must be left alone.
        record.object.joints = {jointAt("lamp_objt", oldPlace), jointAt("other_objt", {9, 9, 9, 0, 0, 0, 1})};
        // The same place is held a second time in values 7 to 13, as the bit patterns of the
        // floats. Both have to change together.
        for (std::size_t i = 0; i < 7; ++i)
            record.animatable.values[7 + i] = std::bit_cast<std::uint32_t>(oldPlace[i]);
        // Starting without the extra pair makes its presence afterwards a sign that the object was
        // moved.
        record.animatable.extra.reset();
        t.lampScene = record;
        t.standard();
        t.fill();
        cobject::Record made = t.scene(kLampPlace);
        const ScenePlace now = zoraScenePlace(lamp, nullptr);
        const std::array<float, 7> expected = c.moved ? placeFloats(now) : oldPlace;
        EXPECT_EQ(made.object.place, expected) << c.name;
        EXPECT_EQ(made.object.joints[0], jointAt("lamp_objt", expected)) << c.name;
        EXPECT_EQ(made.object.joints[1], record.object.joints[1]) << c.name << ": a root joint elsewhere stays";
        if (c.moved) {
            EXPECT_EQ(made.animatable.extra, lot_save_detail::storedPair({now, now})) << c.name;
            EXPECT_TRUE(std::equal(now.begin(), now.end(), made.animatable.values.begin() + 7)) << c.name;
        } else {
            EXPECT_FALSE(made.animatable.extra) << c.name;
        }
    }
}

// A relationship record has the owner's id in the upper 16 bits of its instance and the other's in
// the lower: 3 and 4 give 0x30004. An existing record is rewritten where it is, a new one goes to
// the end, and an empty list makes none.
TEST_F(LotSaveTest, writesRelationshipsInPlaceOrAtTheEnd) {
    standard().relationship(3u << 16 | 4, {9, 9});
    liveStandard();
    SimObject& chair = *world.find(3);
    chair.relationshipTable = {4, 9, 0x10006};
    world.objectRelationships[{3, 4}] = {1, -2};
    world.objectRelationships[{3, 9}] = {5};
    world.objectRelationships[{3, 6}] = {};
    place(11, kNewGuid); // its records come before the new relationship
    image = dbpf::readImage(builder.build());
    // An index is kept rather than a pointer, because the save appends resources and the vector
    // may move.
    const std::size_t inPlace = static_cast<std::size_t>(
        std::ranges::find(image.resources, dbpf::ResourceKey{srel::kResourceType, kNewGroup, 3u << 16 | 4, 0},
                          &dbpf::StoredResource::key) -
        image.resources.begin());
    LotSaveCounts counts = fill();
    EXPECT_EQ(counts[LotSaveCounts::kRelationshipRecords], 2u);
    EXPECT_EQ(srel::readRecord(lot_save_detail::plainBytes(image.resources[inPlace]))->values,
              (std::vector<std::uint32_t>{1, 0xFFFFFFFE}));
    EXPECT_EQ(image.resources.back().key, (dbpf::ResourceKey{srel::kResourceType, kNewGroup, 3u << 16 | 9, 0}));
    EXPECT_EQ(srel::readRecord(lot_save_detail::plainBytes(image.resources.back()))->values,
              (std::vector<std::uint32_t>{5}));
    EXPECT_TRUE(find(newKey(xobj::kObjectResourceType, 11)));
    EXPECT_FALSE(find({srel::kResourceType, kNewGroup, 3u << 16 | 6, 0})) << "no values, no record";

    PlayedLot many;
    many.standard();
    many.liveStandard();
    many.world.find(3)->relationshipTable = {4};
    // 257 values are more than a record can take. The save fails with the writer's error instead
    // of cutting the list short.
    many.world.objectRelationships[{3, 4}] = std::vector<std::int16_t>(257, 1);
    EXPECT_EQ(test::failureOf([&] { many.fill(); }), "srel: too many values to write");
}

TEST_F(LotSaveTest, writesTheWorldsGroupsAndTheTypeTableWithItsNewTypes) {
    standard();
    liveStandard();
    world.objectGroups = {{7, {3, 6}}, {2, {5}}};
    LotSaveCounts counts = fill();
    // The groups were given as 7 and then 2 but are expected in ascending order of their ids.
    EXPECT_EQ(objm::readGroupsRecord(plain(objm::kResourceType, objm::kGroupsInstance))->groups,
              (std::vector<objm::GroupEntry>{{2, {5}}, {7, {3, 6}}}));
    // No type is new and no type has other values, so the table counts as not written. A single
    // new type in the second lot is enough to have it written, with the entry added at the end.
    EXPECT_EQ(counts[LotSaveCounts::kTypeTables], 0u) << "nothing to change in it";

    PlayedLot t;
    t.standard();
    t.liveStandard();
    const objt::Entry added = entryOf(9, 0x0C000009);
    t.owners.newTypes = {added};
    counts = t.fill();
    EXPECT_EQ(counts[LotSaveCounts::kNewTypes], 1u);
    EXPECT_EQ(counts[LotSaveCounts::kTypeTables], 1u);
    EXPECT_EQ(objt::parse(t.plain(objt::kResourceType, 0)).entries.back(), added);
}

} // namespace
} // namespace wrn::sim
