/*
 * Checks how a saved object record is read, blanked into a template and refilled from a live
 * object. The tests take a sample record, give it to objectRecord with a SimObject whose values
 * differ from it, and look at which side each field came from. Counts and shape tend to come from
 * the record, values from the object, and TypeOwners supplies what neither knows, such as the type
 * id behind a code group. Stack frames are matched with the saved ones by position, which decides
 * whether the saved counts and owner value survive. The last tests pass the results through the
 * writer and reader.
 */
#include "sim/saving/lot/saved_object_record.h"

#include "formats/package/qfs.h"
#include "sim/saving/lot/saved_queue.h"
#include "support/lot_package_builder.h"
#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::asTemplate;
using lot_save_detail::blankInteraction;
using lot_save_detail::readSaved;
using lot_save_detail::stackOf;
using xobj::RecordKind;

constexpr std::int16_t kObjectId = 5;
constexpr std::uint32_t kOwnGroup = 0x7F000100;
constexpr std::uint32_t kOtherGroup = 0x7F000200;
constexpr std::uint16_t kOwnTypeId = 3;
constexpr std::uint16_t kOtherTypeId = 4;

// The size field holds the plain length in both forms. It is computed before the bytes are moved
// or packed.
dbpf::StoredResource stored(std::vector<std::uint8_t> bytes, bool compress = false) {
    auto size = static_cast<std::uint32_t>(bytes.size());
    if (compress) return {{xobj::kObjectResourceType, 0xFFFFFFFF, 1, 0}, qfs::compress(bytes), true, size};
    return {{xobj::kObjectResourceType, 0xFFFFFFFF, 1, 0}, std::move(bytes), false, size};
}

// Gives the message of a std::runtime_error, or an empty string when the record is read, so that
// one table of cases can compare texts.
std::string failureOf(const dbpf::StoredResource& resource, std::uint32_t version, RecordKind kind) {
    try {
        readSaved(resource, version, kind);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(SavedObjectRecord, readSavedGivesACurrentRecordAsItIs) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Person);
    std::vector<std::uint8_t> bytes = xobj::write(record, RecordKind::Person);
    EXPECT_EQ(readSaved(stored(bytes), 216, RecordKind::Person), record);
    EXPECT_EQ(readSaved(stored(bytes, true), 216, RecordKind::Person), record) << "decompressed first";
}

TEST(SavedObjectRecord, readSavedBringsAnOlderRecordTo216) {
    xobj::SavedObject old = test::sampleSavedObject(200, RecordKind::Person);
    // The upgrade of the person data is only visible if the older sample has another count than
    // the written one, so that is required first.
    ASSERT_NE(old.person->data.size(), xobj::kWrittenPersonDataCount);
    xobj::SavedObject read =
        readSaved(stored(test::buildSavedObject(old, RecordKind::Person)), 200, RecordKind::Person);
    EXPECT_EQ(read.version, 216u);
    EXPECT_EQ(read.person->data.size(), xobj::kWrittenPersonDataCount);
    EXPECT_EQ(read.tail, old.tail);
    // Reading isn't enough: the upgraded record must also have the counts and shape that the
    // writer accepts.
    EXPECT_NO_THROW(xobj::write(read, RecordKind::Person));
}

TEST(SavedObjectRecord, readSavedRefusesWhatItCannotBringTo216AndPassesReadersTexts) {
    std::vector<std::uint8_t> current =
        xobj::write(test::sampleLotObject(kObjectId, RecordKind::Object), RecordKind::Object);
    // 80 bytes end inside the record, so the reader runs out of data. The sample must be at least
    // that long for the iterator to be valid.
    std::vector<std::uint8_t> cut(current.begin(), current.begin() + 80);
    std::string readerText;
    try {
        xobj::parse(cut, 216, RecordKind::Object);
    } catch (const std::runtime_error& error) {
        readerText = error.what();
    }
    dbpf::StoredResource badQfs = stored(current, true);
    badQfs.bytes.resize(badQfs.bytes.size() / 2);
    std::string qfsText;
    try {
        qfs::decompress(badQfs.bytes);
    } catch (const std::runtime_error& error) {
        qfsText = error.what();
    }
    // Both messages must exist, or the cases below would expect an empty string, which failureOf
    // also returns when nothing is thrown.
    ASSERT_FALSE(readerText.empty());
    ASSERT_FALSE(qfsText.empty());

    std::vector<std::uint8_t> person =
        xobj::write(test::sampleLotObject(kObjectId, RecordKind::Person), RecordKind::Person);
    // Losing its last 12 bytes doesn't make the parser throw for a person; it only sets
    // stateUnreadable. The refusal therefore has to come from readSaved, which could not write
    // such a state back.
    person.resize(person.size() - 12);
    ASSERT_TRUE(xobj::parse(person, 216, RecordKind::Person).person->stateUnreadable);

    struct Case {
        const char* name;
        dbpf::StoredResource resource;
        std::uint32_t version;
        RecordKind kind;
        std::string expected;
    };
    // Versions 146 and 217 lie outside what can be upgraded. The bytes given with 217 are a good
    // 216 record, so it is the version number alone that is refused. The errors of the parser and
    // the decompressor must come through with their text unchanged.
    for (const Case& c : {
             Case{"146",
                  stored(test::buildSavedObject(test::sampleSavedObject(146, RecordKind::Object), RecordKind::Object)),
                  146, RecordKind::Object, "XOBJ: no upgrade from this version"},
             Case{"217", stored(current), 217, RecordKind::Object, "XOBJ: no upgrade from this version"},
             Case{"a reader's error", stored(cut), 216, RecordKind::Object, readerText},
             Case{"a decompressor's error", badQfs, 216, RecordKind::Object, qfsText},
             Case{"a person state that can't be read", stored(person), 216, RecordKind::Person,
                  "XOBJ: a person state that can't be read can't be saved"},
         })
        EXPECT_EQ(failureOf(c.resource, c.version, c.kind), c.expected) << c.name;
}

TEST(SavedObjectRecord, asTemplateZeroesTheObjectsValuesKeepingTheirCounts) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Xmto);
    // Given a value so that keeping the trailing bytes can be told from leaving them empty.
    record.trailing = {1, 2, 3};
    xobj::SavedObject blank = asTemplate(record);
    // A template has as many attributes as the record, all zero: the vector is built from the
    // record's count, not from a constant.
    EXPECT_EQ(blank.attributes, std::vector<std::int16_t>(record.attributes.size(), 0));
    EXPECT_EQ(blank.semiAttributes, std::vector<std::int16_t>(record.semiAttributes.size(), 0));
    EXPECT_EQ(blank.blockA, (std::array<std::int16_t, 8>{}));
    EXPECT_EQ(blank.data, (std::array<std::int16_t, xobj::kDataSlots>{}));
    EXPECT_EQ(blank.blockB, (std::array<std::int16_t, 8>{}));
    EXPECT_EQ(blank.name, record.name);
    EXPECT_EQ(blank.version, record.version);
    EXPECT_EQ(blank.floats, record.floats);
    EXPECT_EQ(
        std::make_tuple(blank.valueA, blank.valueB, blank.valueC, blank.valueD, blank.valueE, blank.valueF),
        std::make_tuple(record.valueA, record.valueB, record.valueC, record.valueD, record.valueE, record.valueF));
    EXPECT_EQ(blank.trailing, record.trailing);
}

TEST(SavedObjectRecord, asTemplateEmptiesTheTailsRunningPartsAndKeepsItsShape) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Xmto);
    // The expected tail starts as a full copy, and only the parts that belong to a running object
    // are emptied. Comparing whole tails thus also proves that every other member is kept.
    xobj::Tail expected = *record.tail;
    expected.stack.clear();
    expected.effects.clear();
    expected.materialOverrides.clear();
    expected.timers.clear();
    expected.relationships.clear();
    expected.token = xobj::Token{};
    EXPECT_EQ(asTemplate(record).tail, expected);
}

TEST(SavedObjectRecord, asTemplateBlanksAPersonsStateKeepingItsUnnamedValues) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Person);
    xobj::SavedObject blank = asTemplate(record);
    const xobj::PersonPart& was = *record.person;
    const xobj::PersonPart& person = *blank.person;
    EXPECT_EQ(person.partVersion, was.partVersion);
    EXPECT_EQ(person.values, (std::array<std::uint32_t, 32>{}));
    EXPECT_EQ(person.data, std::vector<std::int16_t>(was.data.size(), 0));
    // The tail word is cleared for a person but kept for an object, which the end of this test
    // checks.
    EXPECT_EQ(blank.tail->tailWord, 0u);

    // Starting from a default state means that whatever isn't copied below must be blank in the
    // template, including the queue and the run marks.
    xobj::PersonState expected;
    expected.interactionA = blankInteraction(0);
    expected.interactionB = blankInteraction(0);
    expected.shortA = was.state.shortA;
    expected.shortB = was.state.shortB;
    expected.wordD = was.state.wordD;
    expected.wordE = was.state.wordE;
    expected.wordF = was.state.wordF;
    EXPECT_EQ(person.state, expected);
    // These two make the test meaningful: if the sample held zeros here, keeping the values and
    // clearing them would look the same.
    EXPECT_NE(was.state.shortA, 0);
    EXPECT_NE(was.state.wordD, 0u);

    xobj::SavedObject object = test::sampleLotObject(kObjectId, RecordKind::Object);
    EXPECT_EQ(asTemplate(object).tail->tailWord, object.tail->tailWord) << "kept for an object";
}

// A live object whose values all differ from the sample record's.
SimObject liveObject() {
    SimObject object;
    object.id = kObjectId;
    object.attributes = {7, 8, 9, 10};
    // The values encode their own index, 1000 upwards here and 2000 upwards for the object data,
    // so a shifted or mixed copy shows in the expected numbers.
    for (std::size_t i = 0; i < object.semiAttributes.size(); ++i)
        object.semiAttributes[i] = static_cast<std::int16_t>(1000 + i);
    for (std::size_t i = 0; i < object.objectData.size(); ++i)
        object.objectData[i] = static_cast<std::int16_t>(2000 + i);
    object.thread.temps = {41, 42, 43, 44, 45, 46, 47, 48};
    object.tokenContext = {51, 52, 53, 54, 55, 56, 57, 58};
    // Positions are in units of 1/65536: 0x20000 is 131072, which becomes 2.0 in the record, and
    // -65536 becomes -1.0.
    object.x = 0x20000;
    object.y = -65536;
    object.level = 2;
    // An outer list of two lists goes with two iterator values, one for each.
    object.objectArrays = {{4, 4}, {5}};
    object.arrayIterators = {1, 0};
    object.materialNames = {"own"};
    object.currentToken = {
        .guid = 0xABCD, .flags = 2, .storedValue = 3, .archive = 4, .category = 5, .properties = {6}};
    object.relationshipTable = {11, 12};
    object.slotContents = {21, 22};
    return object;
}

TEST(SavedObjectRecord, objectRecordTakesTheObjectsValues) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    // The record has more semi-attributes than the object, and 99 as filler. After the copy the
    // first 64 come from the object and the last six are 0, so no old filler remains.
    record.semiAttributes.assign(70, 99);
    SimObject object = liveObject();
    xobj::SavedObject made = objectRecord(record, object, {}, nullptr);
    EXPECT_EQ(made.attributes, object.attributes);
    ASSERT_EQ(made.semiAttributes.size(), 70u);
    EXPECT_EQ(made.semiAttributes[0], 1000);
    EXPECT_EQ(made.semiAttributes[63], 1063);
    EXPECT_EQ(std::vector<std::int16_t>(made.semiAttributes.begin() + 64, made.semiAttributes.end()),
              std::vector<std::int16_t>(6, 0));
    EXPECT_EQ(made.data[0], 2000);
    EXPECT_EQ(made.data[113], 2113);
    EXPECT_EQ(made.blockA, object.thread.temps);
    EXPECT_EQ(made.blockB, object.tokenContext);
    // x and y go to floats 4 and 5 as whole tiles; the other floats, such as the first, stay as
    // the record had them.
    EXPECT_EQ(made.floats[4], 2.0f);
    EXPECT_EQ(made.floats[5], -1.0f);
    EXPECT_EQ(made.floats[0], record.floats[0]);
    EXPECT_EQ(made.valueA, 2u);
    EXPECT_EQ(made.tail->lists, object.objectArrays);
    EXPECT_EQ(made.tail->listValues, object.arrayIterators);
    EXPECT_EQ(made.tail->texts, object.materialNames);
    EXPECT_EQ(made.tail->token, (xobj::Token{0xABCD, 2, 3, 4, 5, {6}}));
    EXPECT_EQ(made.tail->relationshipVersion, 3u);
    EXPECT_EQ(made.tail->relationships, object.relationshipTable);
    EXPECT_EQ(made.tail->slotValues, object.slotContents) << "under a negative marker";

    // With a shorter record the object's values are cut to the saved count, so two places take
    // only 1000 and 1001.
    record.semiAttributes = {1, 2};
    EXPECT_EQ(objectRecord(record, object, {}, nullptr).semiAttributes, (std::vector<std::int16_t>{1000, 1001}));
}

TEST(SavedObjectRecord, anExplicitHeightIsTakenOnlyWithAStairNumber) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    SimObject object = liveObject();
    object.elevation = 1.5f;
    // A negative index means that there is no stair, and the elevation of 1.5 is then ignored in
    // favour of the record's two values.
    object.elevationIndex = -1;
    xobj::SavedObject kept = objectRecord(record, object, {}, nullptr);
    EXPECT_EQ(kept.valueC, record.valueC);
    EXPECT_EQ(kept.valueD, record.valueD);
    // 0 is a valid stair number, so the test must be for negative and not for zero. The height is
    // stored as the bits of the float, not as a rounded number.
    for (std::int32_t stair : {0, 3}) {
        object.elevationIndex = stair;
        xobj::SavedObject made = objectRecord(record, object, {}, nullptr);
        EXPECT_EQ(made.valueC, std::bit_cast<std::uint32_t>(1.5f)) << stair;
        EXPECT_EQ(made.valueD, static_cast<std::uint32_t>(stair)) << stair;
    }
}

TEST(SavedObjectRecord, theTailKeepsWhatTheObjectDoesNotReplace) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    // The sign of the marker decides who owns the slot values: with 0 or more the record's are
    // kept, while a negative marker lets the object's slotContents replace them.
    record.tail->slotMarker = 3;
    SimObject object = liveObject();
    // While savedMaterialNames is set it takes precedence over materialNames, which liveObject
    // fills with "own".
    object.savedMaterialNames = std::vector<std::string>{"before", "recolour"};
    xobj::SavedObject made = objectRecord(record, object, {}, nullptr);
    EXPECT_EQ(made.tail->texts, *object.savedMaterialNames) << "the replacing list wins";
    EXPECT_EQ(made.tail->slotValues, record.tail->slotValues) << "marker 0 or more";
    EXPECT_EQ(made.tail->materialOverrides, record.tail->materialOverrides) << "no recolours";

    // An empty list of recolours leaves the saved overrides alone, whereas a filled one replaces
    // them as a whole instead of adding to them.
    object.chosenRecolours = {{"m1", "s1", "x1"}, {"m2", "s2", "x2"}};
    EXPECT_EQ(objectRecord(record, object, {}, nullptr).tail->materialOverrides,
              (std::vector<xobj::MaterialOverride>{{"m1", "s1", "x1"}, {"m2", "s2", "x2"}}));

    TypeOwners owners;
    // When the owners can compute the relationship targets, their answer is used instead of the
    // object's table, here 77 instead of 11 and 12.
    owners.relationshipTargets = [](const SimObject&) { return std::vector<std::uint32_t>{77}; };
    EXPECT_EQ(objectRecord(record, object, owners, nullptr).tail->relationships, std::vector<std::uint32_t>{77});
}

TEST(SavedObjectRecord, effectsAreTakenWhenTheOwnersGiveThem) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    const std::vector<xobj::Effect> given{{"glow", "", 1, 2, 1}};
    struct Case {
        const char* name;
        bool set;
        std::vector<xobj::Effect> effects;
        std::uint16_t marker, version;
        std::uint16_t expectedMarker, expectedVersion;
        bool expectGiven;
    };
    // An unset callback and one that returns an empty list differ: the first keeps the saved
    // effects, the second clears them. Marker 0 with version 1 stays only while there is nothing
    // to write; any effect, or a marker that was already non-zero, gives marker 1 and version 2,
    // so 5 becomes 1.
    for (const Case& c : {
             Case{"unset", false, {}, 0, 1, 0, 1, false},
             Case{"nothing over marker 0", true, {}, 0, 1, 0, 1, true},
             Case{"effects over marker 0", true, given, 0, 1, 1, 2, true},
             Case{"nothing over marker 5", true, {}, 5, 1, 1, 2, true},
         }) {
        // Each case changes its own copy, so the saved effects in record stay available for the
        // comparison.
        xobj::SavedObject one = record;
        one.tail->effectFlag = c.marker;
        one.tail->effectVersion = c.version;
        TypeOwners owners;
        // The callback refers to the case by reference, which holds because owners is used and
        // destroyed within the same pass of the loop.
        if (c.set) owners.effects = [&c](std::int16_t) { return c.effects; };
        xobj::Tail tail = *objectRecord(one, liveObject(), owners, nullptr).tail;
        EXPECT_EQ(tail.effectFlag, c.expectedMarker) << c.name;
        EXPECT_EQ(tail.effectVersion, c.expectedVersion) << c.name;
        EXPECT_EQ(tail.effects, c.expectGiven ? c.effects : record.tail->effects) << c.name;
    }
}

// A person with motives, person data and a running stack of three frames on its own code.
SimObject livePerson() {
    // Builds on liveObject and leaves the thread without frames; tests that need a stack set
    // thread.frames themselves.
    SimObject zora = liveObject();
    for (std::size_t i = 0; i < 16; ++i) {
        // The two offsets, -0.5 and +0.25, keep both sets apart: index 0 gives -0.5 and 0.25,
        // index 15 gives 14.5 and 15.25.
        zora.motives[i] = static_cast<float>(i) - 0.5f;
        zora.motivesBeforeUpdate[i] = static_cast<float>(i) + 0.25f;
    }
    // Set after the loop, which would otherwise overwrite it. This NaN has extra bits in its low
    // half, so only a copy of the bits, not a conversion through a number, gives the same word
    // back.
    zora.motives[3] = std::bit_cast<float>(0x7FC01234u);
    PersonData& data = zora.ensurePersonData();
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::int16_t>(3000 + i);
    zora.interactionExtra = {1, 0, 0, 0, 2, 0, 0, 0};
    return zora;
}

TEST(SavedObjectRecord, aPersonsMotivesDataAndEndValuesComeFromTheZora) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Person);
    SimObject zora = livePerson();
    xobj::SavedObject made = objectRecord(record, zora, {}, nullptr);
    const xobj::PersonPart& person = *made.person;
    EXPECT_EQ(person.partVersion, record.person->partVersion);
    // Motives fill values 0 to 15 and the ones from before the update 16 to 31. They are compared
    // as integers, because a NaN never equals itself as a float.
    EXPECT_EQ(person.values[3], 0x7FC01234u) << "a NaN's bits";
    EXPECT_EQ(person.values[0], std::bit_cast<std::uint32_t>(-0.5f));
    EXPECT_EQ(person.values[16], std::bit_cast<std::uint32_t>(0.25f));
    EXPECT_EQ(person.values[31], std::bit_cast<std::uint32_t>(15.25f));
    ASSERT_EQ(person.data.size(), record.person->data.size());
    EXPECT_EQ(person.data.front(), 3000);
    EXPECT_EQ(person.data.back(), static_cast<std::int16_t>(3000 + person.data.size() - 1));
    // Elements 0 and 4 of interactionExtra, set to 1 and 2 in livePerson, end up in these two
    // words.
    EXPECT_EQ(person.state.wordE, 1u);
    EXPECT_EQ(person.state.wordF, 2u);

    // Without person data the record still has its full count, filled with zeros rather than with
    // the values saved before.
    zora.personData = Boxed<PersonData>{};
    EXPECT_EQ(objectRecord(record, zora, {}, nullptr).person->data, std::vector<std::int16_t>(person.data.size(), 0));
}

TEST(SavedObjectRecord, theQueueIsNumberedFromTheGivenCountersOrFromZero) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Person);
    SimObject zora = livePerson();
    SaveCounters counters{40, 700};
    xobj::SavedObject given = objectRecord(record, zora, {}, &counters);
    // objectRecord advances the counters through the pointer, so the caller can pass the same pair
    // on to the next object and ids don't repeat. The check on interactionA below must come after
    // the call, because it uses the advanced value.
    EXPECT_GT(counters.lastInteractionId, 40);
    EXPECT_EQ(given.person->state.interactionA, blankInteraction(counters.lastInteractionId));
    xobj::SavedObject fresh = objectRecord(record, zora, {}, nullptr);
    // values5[3] carries the interaction id. Starting from 0 instead of 40 makes it smaller by
    // exactly 40, which shows that both runs used up the same number of ids.
    EXPECT_EQ(fresh.person->state.interactionA.values5[3], counters.lastInteractionId - 40)
        << "the same ids counted from zero";
}

// Only the two counts matter to these tests, so the tree has no nodes.
std::shared_ptr<const bhav::Behavior> treeWith(std::uint8_t arguments, std::uint8_t locals) {
    auto tree = std::make_shared<bhav::Behavior>();
    tree->argumentCount = arguments;
    tree->localCount = locals;
    return tree;
}

// The frame deliberately holds four params while its tree declares two, so the saved frame shows
// whether the count came from the tree, the saved record or the running frame. The parameter
// second ends up as the last value of the saved head.
Frame frameOf(std::uint16_t treeId, std::int16_t second, std::uint32_t codeGroup = kOwnGroup) {
    Frame frame;
    frame.tree = treeWith(2, 1);
    frame.codeGroup = codeGroup;
    frame.treeId = treeId;
    frame.node = 7;
    frame.params = {1, 2, 0, 0};
    frame.locals = {9};
    frame.stackObject = 30;
    frame.interactionObject = second;
    return frame;
}

TypeOwners codeOwners() {
    TypeOwners owners;
    // The two maps must be exact inverses of each other. A group in neither, such as 0x7F00FFFF,
    // stands for code without a type id.
    owners.typeIdOfGroup = {{kOwnGroup, kOwnTypeId}, {kOtherGroup, kOtherTypeId}};
    owners.groupOfTypeId = {{kOwnTypeId, kOwnGroup}, {kOtherTypeId, kOtherGroup}};
    return owners;
}

xobj::StackFrame savedFrame(std::uint16_t treeId, std::int16_t extra, std::int16_t owner = 60) {
    xobj::StackFrame frame;
    // The owner value 60 differs from kObjectId, and the counts of three and four differ from the
    // two and one of treeWith. Each result therefore tells whether the saved frame or the running
    // one was followed.
    frame.head = {1, static_cast<std::int16_t>(treeId), 2, owner, 3};
    frame.arguments = {5, 5, 5};
    frame.locals = {6, 6, 6, 6};
    frame.word = 0x0F;
    frame.extra = extra;
    return frame;
}

TEST(SavedObjectRecord, aPersonsRunMarksFollowItsRunStartDepthsWhenItsFramesAreSaved) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Person);
    SimObject zora = livePerson();
    zora.thread.frames = {frameOf(0x1001, 71), frameOf(0x1002, 72), frameOf(0x1003, 73)};
    // Depths count from 1, so depth 2 is the second frame and its run takes object 72 from there.
    // Depths 0 and 9 lie outside a stack of three and give no run.
    zora.depthMarks = {0, 2, 9};
    xobj::SavedObject made = objectRecord(record, zora, codeOwners(), nullptr);
    EXPECT_EQ(made.tail->stack.size(), 3u);
    EXPECT_EQ(made.person->state.runs, (std::vector<xobj::SavedRun>{{72, 2, false}}));

    // One frame without a type id makes the whole stack unsavable. The run marks then stay as
    // saved too, since marks for the running stack would not fit the saved frames.
    zora.thread.frames.front().codeGroup = 0x7F00FFFF;
    xobj::SavedObject kept = objectRecord(record, zora, codeOwners(), nullptr);
    EXPECT_EQ(kept.tail->stack, record.tail->stack);
    EXPECT_EQ(kept.person->state.runs, record.person->state.runs);
}

TEST(SavedObjectRecord, stackOfGivesNothingForAnOwnerWithoutATypeIdAndNoFramesForAnEmptyStack) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    SimObject object = liveObject();
    // An empty stack is a result with no frames, and it clears the saved stack. That differs from
    // no result at all, which leaves the saved stack as it was.
    std::optional<std::vector<xobj::StackFrame>> empty = stackOf(record, object, codeOwners());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(objectRecord(record, object, codeOwners(), nullptr).tail->stack.empty());

    // The first frame could be saved, but the second has an unknown group, and no partial stack is
    // given.
    object.thread.frames = {frameOf(0x1001, 71), frameOf(0x1002, 72, 0x7F00FFFF)};
    EXPECT_FALSE(stackOf(record, object, codeOwners()));
    EXPECT_EQ(objectRecord(record, object, codeOwners(), nullptr).tail->stack, record.tail->stack);
}

TEST(SavedObjectRecord, aFrameOnTheSavedTreeKeepsItsCountsAndOwnerValue) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    // The saved frames are compared with the running ones at the same position: the first agrees
    // in tree and type id, the second has another tree, the third has the same tree but another
    // owner, and the fourth has no saved partner.
    record.tail->stack = {savedFrame(0x1001, kOwnTypeId), savedFrame(0x1002, kOwnTypeId),
                          savedFrame(0x1003, kOtherTypeId)};
    SimObject object = liveObject();
    object.thread.frames = {frameOf(0x1001, 71), frameOf(0x1009, 72), frameOf(0x1003, 73), frameOf(0x1004, 74)};
    // Without a tree there are no declared counts to follow, so the six params must all be kept,
    // zeros included.
    object.thread.frames[3].tree = nullptr;
    object.thread.frames[3].params = {8, 0, 0, 0, 0, 0};
    object.thread.frames[3].locals = {};
    std::vector<xobj::StackFrame> frames = stackOf(record, object, codeOwners()).value();
    ASSERT_EQ(frames.size(), 4u);

    // The head holds the stack object, tree id, node, owner value and interaction object. The
    // params {1, 2, 0, 0} are cut to the saved count of three, and the single local is filled up
    // with zeros to four.
    EXPECT_EQ(frames[0].head, (std::array<std::int16_t, 5>{30, 0x1001, 7, 60, 71})) << "same tree: owner value kept";
    EXPECT_EQ(frames[0].arguments, (std::vector<std::int16_t>{1, 2, 0}));
    EXPECT_EQ(frames[0].locals, (std::vector<std::int16_t>{9, 0, 0, 0}));
    EXPECT_EQ(frames[0].extra, kOwnTypeId);

    EXPECT_EQ(frames[1].head, (std::array<std::int16_t, 5>{30, 0x1009, 7, kObjectId, 72})) << "another tree";
    EXPECT_EQ(frames[1].arguments, (std::vector<std::int16_t>{1, 2})) << "the tree's counts";
    EXPECT_EQ(frames[1].locals, (std::vector<std::int16_t>{9}));
    EXPECT_EQ(frames[1].extra, kOwnTypeId) << "the same owner keeps its type id";

    // The tree id 0x1003 agrees, but the same number under another type id is different code. The
    // frame is therefore treated as new: its owner becomes this object and its two arguments
    // follow the tree.
    EXPECT_EQ(frames[2].extra, kOwnTypeId) << "another owner takes the running owner's type id";
    EXPECT_EQ(frames[2].head[3], kObjectId);
    EXPECT_EQ(frames[2].arguments.size(), 2u);

    EXPECT_EQ(frames[3].arguments, (std::vector<std::int16_t>{8, 0, 0, 0, 0, 0})) << "no tree: the running counts";
    EXPECT_TRUE(frames[3].locals.empty());
    EXPECT_EQ(frames[3].head[3], kObjectId);
}

TEST(SavedObjectRecord, savedCountsAreReachedWithoutLosingANonZeroValue) {
    struct Case {
        std::vector<std::int16_t> values;
        std::size_t count;
        std::vector<std::int16_t> expected;
    };
    // The saved count is a target, but only zeros may be dropped to reach it. {5, 0, 7, 0, 0} with
    // count 2 stops at three because 7 is not zero, {1} grows to four, and three zeros shrink to
    // two.
    for (const Case& c : {Case{{5, 0, 7, 0, 0}, 2, {5, 0, 7}}, Case{{1}, 4, {1, 0, 0, 0}}, Case{{}, 0, {}},
                          Case{{0, 0, 0}, 2, {0, 0}}}) {
        xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
        xobj::StackFrame saved = savedFrame(0x1001, kOwnTypeId);
        saved.arguments.assign(c.count, 1);
        record.tail->stack = {saved};
        SimObject object = liveObject();
        object.thread.frames = {frameOf(0x1001, 71)};
        object.thread.frames[0].params = c.values;
        EXPECT_EQ(stackOf(record, object, codeOwners()).value().at(0).arguments, c.expected) << c.count;
    }
}

TEST(SavedObjectRecord, theWaitingFlagMarksAnIdleFrameThatStartedTheInteractionAbove) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    SimObject object = liveObject();
    object.thread.frames = {frameOf(0x1001, 71), frameOf(0x1002, 72), frameOf(0x1003, 73), frameOf(0x1004, 74)};
    // Frame 0 ran an interaction and frame 1 above it holds one, so frame 0 is waiting. Frame 1
    // isn't, because frame 2 above it holds none.
    object.thread.frames[0].ranInteraction = true;
    object.thread.frames[1].holdsInteraction = true;
    object.thread.frames[3].holdsInteraction = true;
    // Frame 2 never set ranInteraction; it is marked through falseCountsTrue on the frame above
    // it. Frame 3 has nothing above it and stays 0, although it holds an interaction itself.
    object.thread.frames[3].falseCountsTrue = true;
    std::vector<xobj::StackFrame> frames = stackOf(record, object, codeOwners()).value();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].word, 1u);
    EXPECT_EQ(frames[1].word, 0u);
    EXPECT_EQ(frames[2].word, 1u) << "the interaction above continues";
    EXPECT_EQ(frames[3].word, 0u);
}

TEST(SavedObjectRecord, everyRewrittenRecordReadsBackWhole) {
    for (RecordKind kind : {RecordKind::Object, RecordKind::Xmto, RecordKind::Person}) {
        xobj::SavedObject record = test::sampleLotObject(kObjectId, kind);
        SimObject object = kind == RecordKind::Person ? livePerson() : liveObject();
        object.thread.frames = {frameOf(0x1001, 71), frameOf(0x1002, 72)};
        object.chosenRecolours = {{"m", "s", "x"}};
        // Each kind starts with its own counters, so its ids don't depend on the kinds written
        // before.
        SaveCounters counters{40, 700};
        xobj::SavedObject made = objectRecord(record, object, codeOwners(), &counters);
        // Only an XMTO record has a material block, and rewriting must neither add one to the
        // other kinds nor lose it.
        ASSERT_EQ(made.tail->materialBlock.size(), kind == RecordKind::Xmto ? xobj::kMaterialBlockSize : 0u);
        // Whole records are compared, which also works for the person with the NaN motive, because
        // motives are held there as integer words.
        EXPECT_EQ(xobj::parse(xobj::write(made, kind), 216, kind), made) << static_cast<int>(kind);
    }
}

TEST(SavedObjectRecord, aFrameOfTooManyValuesIsRefusedByTheWriter) {
    xobj::SavedObject record = test::sampleLotObject(kObjectId, RecordKind::Object);
    SimObject object = liveObject();
    object.thread.frames = {frameOf(0x1001, 71)};
    object.thread.frames[0].tree = nullptr;
    // 256 is one more than a single byte can count. With no tree to limit them and no zeros to
    // drop, all the values reach the record.
    object.thread.frames[0].params.assign(256, 1);
    // Building the record doesn't throw; the limit is enforced when it is written, so a caller has
    // to expect the error from xobj::write.
    xobj::SavedObject made = objectRecord(record, object, codeOwners(), nullptr);
    try {
        xobj::write(made, RecordKind::Object);
        FAIL() << "written";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "XOBJ: a stack frame has too many values to write");
    }
}

} // namespace
} // namespace wrn::sim
