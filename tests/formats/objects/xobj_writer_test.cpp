/*
 * Tests xobj::write and writeArchived, which store a version-216 record, and xobj::upgraded, which
 * turns an older one into such a record. The expected bytes come from buildSavedObject rather than
 * from the writer, so a mistake shared by writer and parser still shows. Two tables drive much of
 * the work: normalisations lists stored forms that come out in one fixed form, and refusals lists
 * records the writer must reject with an exact message. The upgrade tests read an old record,
 * upgrade it, write it and read it again.
 */
#include "formats/objects/xobj.h"

#include "support/failure.h"
#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::buildSavedObject;
using test::failureOf;
using test::sampleSavedObject;
using test::XobjLayout;
using xobj::RecordKind;

class XobjWrittenKind : public testing::TestWithParam<RecordKind> {};

TEST_P(XobjWrittenKind, writesAVersion216RecordBackByteForByte) {
    RecordKind kind = GetParam();
    xobj::SavedObject sample = sampleSavedObject(216, kind);
    Bytes stored = buildSavedObject(sample, kind);
    xobj::SavedObject read = xobj::parse(stored, 216, kind);
    EXPECT_EQ(xobj::write(read, kind), stored);
    // The first check starts from stored bytes, this one from a record that was not parsed, so the
    // writer may not lean on anything parse leaves behind.
    EXPECT_EQ(xobj::parse(xobj::write(sample, kind), 216, kind), sample);
}

TEST_P(XobjWrittenKind, writesTextLengthsInTheShortestForm) {
    RecordKind kind = GetParam();
    xobj::SavedObject sample = sampleSavedObject(216, kind);
    XobjLayout padded;
    padded.paddedLengths = true;
    Bytes stored = buildSavedObject(sample, kind, padded);
    // The stored bytes spell text lengths with padding, while the expected ones are built with the
    // default layout. The padding is lost, so reading and writing does not keep such a record byte
    // for byte.
    EXPECT_EQ(xobj::write(xobj::parse(stored, 216, kind), kind), buildSavedObject(sample, kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, XobjWrittenKind,
                         testing::Values(RecordKind::Object, RecordKind::Xmto, RecordKind::Person));

TEST(XobjWriter, writesAnUnreadablePersonStateBackFromItsBytes) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Person);
    Bytes stored = buildSavedObject(sample, RecordKind::Person);
    // Losing five bytes at the end leaves the person state incomplete. Parse must accept that,
    // mark it unreadable and keep the raw bytes, so that the writer can put them back unchanged.
    stored.resize(stored.size() - 5);
    xobj::SavedObject read = xobj::parse(stored, 216, RecordKind::Person);
    ASSERT_TRUE(read.person->stateUnreadable);
    EXPECT_EQ(xobj::write(read, RecordKind::Person), stored);
}

TEST(XobjWriter, archivedFormRoundTripsObjectsAndXmto) {
    for (RecordKind kind : {RecordKind::Object, RecordKind::Xmto}) {
        xobj::SavedObject sample = sampleSavedObject(216, kind);
        // The archived form stores no name. A name left in the sample would be missing after
        // reading and break the comparison.
        sample.name = {};
        XobjLayout layout;
        layout.withName = false;
        layout.archivedTexts = true;
        Bytes bytes = xobj::writeArchived(sample, kind);
        EXPECT_EQ(bytes, buildSavedObject(sample, kind, layout));
        std::size_t consumed = 0;
        EXPECT_EQ(xobj::parseArchived(bytes, kind, consumed), sample);
        EXPECT_EQ(consumed, bytes.size());
    }
}

// Stored forms that the writer puts in its one form: each case is a stored quirk and the record that the
// written bytes must equal.
struct Normalisation {
    const char* name;
    RecordKind kind;
    XobjLayout stored;                                 // how the record was stored
    std::function<void(xobj::SavedObject&)> quirk;     // a member the writer does not write as held
    std::function<void(xobj::SavedObject&)> canonical; // what the written bytes hold instead
};

std::vector<Normalisation> normalisations() {
    auto none = [](xobj::SavedObject&) {};
    // These four change how the builder stores the record, not the record itself. The quirk is
    // lost in parsing, so both functions stay empty and the output must match the default layout:
    // a presence of 2 comes out as 1.
    XobjLayout stateWord, presence, runFlag, highBits;
    stateWord.stateWord = 0x12345678;
    presence.presence = 2;
    runFlag.trueFlag = 7;
    highBits.highBits = 0x0001;
    return {
        {"personStateFirstWordWrittenAsZero", RecordKind::Person, stateWord, none, none},
        {"presenceTwoWrittenAsOne", RecordKind::Person, presence, none, none},
        {"runFlagSevenWrittenAsOne", RecordKind::Person, runFlag, none, none},
        {"wideValuesWrittenSignExtended", RecordKind::Person, highBits, none, none},
        {"zeroEffectFlagWritesNoList",
         RecordKind::Object,
         {},
         [](auto& o) { o.tail->effectFlag = 0; },
         [](auto& o) {
             // The writer stores nothing of the list after a zero flag, even though the held
             // record still has a version and effects. The expected record must be cleared in the
             // same way.
             o.tail->effectFlag = 0;
             o.tail->effectVersion = 0;
             o.tail->effects.clear();
         }},
        {"effectListVersion1WritesNoFlagBytes",
         RecordKind::Object,
         {},
         [](auto& o) { o.tail->effectVersion = 1; },
         [](auto& o) {
             o.tail->effectVersion = 1;
             for (auto& effect : o.tail->effects)
                 effect.flag = 0;
         }},
        {"objectKindDropsMaterialBlock",
         RecordKind::Object,
         {},
         [](auto& o) { o.tail->materialBlock.assign(26, 0xAB); },
         none},
        {"zeroSlotMarkerWritesNoValues",
         RecordKind::Object,
         {},
         [](auto& o) { o.tail->slotMarker = 0; },
         [](auto& o) {
             o.tail->slotMarker = 0;
             o.tail->slotMarkerExtra = 0;
             o.tail->slotValues.clear();
         }},
        {"markerExtraOnlyAfterFF9C",
         RecordKind::Object,
         {},
         [](auto& o) { o.tail->slotMarker = 0x8005; },
         [](auto& o) {
             // Here the values stay: a marker with its top bit set keeps its list, and just the
             // extra word is dropped because it belongs to 0xFF9C.
             o.tail->slotMarker = 0x8005;
             o.tail->slotMarkerExtra = 0;
         }},
    };
}

TEST(XobjWriter, normalisesEachStoredQuirk) {
    for (const Normalisation& each : normalisations()) {
        xobj::SavedObject sample = sampleSavedObject(216, each.kind);
        // The quirk can enter in two ways: each.stored changes the bytes before parsing,
        // each.quirk changes the record after it. The expected side takes the clean sample through
        // canonical and the default layout, so it never passes the writer.
        xobj::SavedObject held = xobj::parse(buildSavedObject(sample, each.kind, each.stored), 216, each.kind);
        each.quirk(held);
        xobj::SavedObject expected = sample;
        each.canonical(expected);
        EXPECT_EQ(xobj::write(held, each.kind), buildSavedObject(expected, each.kind)) << each.name;
    }
}

struct Refusal {
    const char* name;
    RecordKind kind;
    std::function<void(xobj::SavedObject&)> change;
    std::string message;
};

std::vector<Refusal> refusals() {
    // Covers a version other than 216, a missing tail, and a person part that does not agree with
    // the kind, whether present on an Object or absent on a Person.
    const std::string notWhole = "XOBJ: only a whole record of the version the game writes can be written";
    const std::string tooLong = "XOBJ: a list is too long to write";
    // The list cases use 32768, one more than a signed 16-bit count can hold, and the frame cases
    // 256, one more than fits in a byte. The other cases break one rule each in a record that
    // could otherwise be written.
    return {
        {"version215", RecordKind::Object, [](auto& o) { o.version = 215; }, notWhole},
        {"noTail", RecordKind::Object, [](auto& o) { o.tail.reset(); }, notWhole},
        {"objectWithPersonPart", RecordKind::Object, [](auto& o) { o.person.emplace().data.resize(231); }, notWhole},
        {"personWithoutPart", RecordKind::Person, [](auto& o) { o.person.reset(); }, notWhole},
        {"countedListOf32768", RecordKind::Object, [](auto& o) { o.attributes.resize(32768); }, tooLong},
        {"32768Texts", RecordKind::Object, [](auto& o) { o.tail->texts.resize(32768); }, tooLong},
        {"32768Lists", RecordKind::Object, [](auto& o) { o.tail->lists.resize(32768); }, tooLong},
        {"32768Overrides", RecordKind::Object, [](auto& o) { o.tail->materialOverrides.resize(32768); }, tooLong},
        {"frameWith256Arguments", RecordKind::Object, [](auto& o) { o.tail->stack[0].arguments.resize(256); },
         "XOBJ: a stack frame has too many values to write"},
        {"frameWith256Locals", RecordKind::Object, [](auto& o) { o.tail->stack[0].locals.resize(256); },
         "XOBJ: a stack frame has too many values to write"},
        {"relationshipVersion4", RecordKind::Object, [](auto& o) { o.tail->relationshipVersion = 4; },
         "XOBJ: relationship block version not supported"},
        {"slotMarker4WithSevenValues", RecordKind::Object,
         [](auto& o) {
             // Without the top bit a marker of 4 calls for exactly 8 values, so 7 must be refused.
             o.tail->slotMarker = 4;
             o.tail->slotValues.assign(7, 1);
         },
         "XOBJ: slot values do not match their marker"},
        {"effectVersion3", RecordKind::Object, [](auto& o) { o.tail->effectVersion = 3; },
         "XOBJ: effect list version not supported"},
        {"xmtoWithoutMaterialBlock", RecordKind::Xmto, [](auto& o) { o.tail->materialBlock.clear(); },
         "XOBJ: material block of the wrong size"},
        {"personData230", RecordKind::Person, [](auto& o) { o.person->data.resize(230); },
         "XOBJ: person data of the wrong size"},
    };
}

TEST(XobjWriter, refusesWhatTheGameCouldNotRead) {
    for (const Refusal& each : refusals()) {
        xobj::SavedObject object = sampleSavedObject(216, each.kind);
        each.change(object);
        EXPECT_EQ(failureOf([&] { xobj::write(object, each.kind); }), each.message) << each.name;
    }
}

TEST(XobjWriter, slotMarkerWithTopBitTakesAnyCountAndBareMarkerExactlyTwice) {
    xobj::SavedObject object = sampleSavedObject(216, RecordKind::Object);
    // With the top bit set the count is not tied to the marker, so three values pass. The extra
    // word has to be 0, since it would not be stored and the record read back would differ.
    object.tail->slotMarker = 0x8005;
    object.tail->slotValues.assign(3, 2);
    object.tail->slotMarkerExtra = 0;
    EXPECT_EQ(xobj::parse(xobj::write(object, RecordKind::Object), 216, RecordKind::Object), object);
    object.tail->slotMarker = 4;
    object.tail->slotValues.assign(8, 2);
    EXPECT_EQ(xobj::parse(xobj::write(object, RecordKind::Object), 216, RecordKind::Object), object);
}

// An archived person's state could never be found again by the archived readers.
TEST(XobjWriter, archivedFormRefusesAPerson) {
    xobj::SavedObject person = sampleSavedObject(216, RecordKind::Person);
    EXPECT_EQ(failureOf([&] { xobj::writeArchived(person, RecordKind::Person); }),
              "XOBJ: archived record of unknown length");
    EXPECT_EQ(failureOf([&] { xobj::writeArchived(sampleSavedObject(215, RecordKind::Object), RecordKind::Object); }),
              "XOBJ: only a whole record of the version the game writes can be written");
}

class XobjUpgrade : public testing::TestWithParam<std::uint32_t> {};

TEST_P(XobjUpgrade, bringsTheRecordTo216AsItWouldHaveBeenWritten) {
    std::uint32_t version = GetParam();
    for (RecordKind kind : {RecordKind::Object, RecordKind::Xmto, RecordKind::Person}) {
        xobj::SavedObject read = xobj::parse(buildSavedObject(sampleSavedObject(version, kind), kind), version, kind);
        std::optional<xobj::SavedObject> upgraded = xobj::upgraded(read);
        ASSERT_TRUE(upgraded) << version;
        EXPECT_EQ(upgraded->version, 216u);
        Bytes written = xobj::write(*upgraded, kind);
        // The upgraded record must equal what a version-216 reader gets from its written bytes, so
        // it may hold nothing that the newer layout cannot store.
        EXPECT_EQ(xobj::parse(written, 216, kind), *upgraded) << version;
        if (kind == RecordKind::Person) {
            EXPECT_EQ(upgraded->person->data.size(), 231u);
        }
        // Only the version and the person data's length change.
        xobj::SavedObject back = *upgraded;
        back.version = version;
        // Cutting the data back to its old length removes the zeros the upgrade added. If the
        // upgrade changed an older value, the comparison below fails.
        if (back.person) back.person->data.resize(read.person->data.size());
        EXPECT_EQ(back, read) << version;
    }
}

// 147 and 215 are the two ends of the range that upgrades; 146 and 216 are tested below as giving
// nothing.
INSTANTIATE_TEST_SUITE_P(Versions, XobjUpgrade,
                         testing::Values(147u, 149u, 150u, 164u, 176u, 180u, 193u, 202u, 213u, 215u));

// An older person state that couldn't be read is in the older layout, which no version-216 reader may meet.
TEST(XobjUpgrade, givesAnOlderPersonWhoseStateCantBeReadNoStateBytes) {
    for (std::uint32_t version : {147u, 155u, 180u, 205u, 215u}) {
        Bytes stored = buildSavedObject(sampleSavedObject(version, RecordKind::Person), RecordKind::Person);
        stored.resize(stored.size() - 5);
        xobj::SavedObject read = xobj::parse(stored, version, RecordKind::Person);
        ASSERT_TRUE(read.person->stateUnreadable) << version;
        ASSERT_FALSE(read.trailing.empty()) << version;

        std::optional<xobj::SavedObject> upgraded = xobj::upgraded(read);
        ASSERT_TRUE(upgraded) << version;
        EXPECT_TRUE(upgraded->person->stateUnreadable) << version;
        // The old state bytes must go: written after the person part, they would be taken by a
        // version-216 reader for state in its own layout.
        EXPECT_TRUE(upgraded->trailing.empty()) << version;
        Bytes written = xobj::write(*upgraded, RecordKind::Person);
        xobj::SavedObject back = xobj::parse(written, 216, RecordKind::Person);
        // With no state bytes at all the person must again read as unreadable, so the flag
        // survives a write and a read and the bytes stay stable.
        EXPECT_EQ(back, *upgraded) << version;
        EXPECT_EQ(xobj::write(back, RecordKind::Person), written) << version;
    }
}

TEST(XobjUpgrade, padsShortPersonDataWithZerosAndCutsLongData) {
    xobj::SavedObject person = sampleSavedObject(180, RecordKind::Person);
    ASSERT_EQ(person.person->data.size(), 180u);
    auto upgraded = xobj::upgraded(person);
    ASSERT_TRUE(upgraded);
    ASSERT_EQ(upgraded->person->data.size(), 231u);
    EXPECT_TRUE(std::equal(person.person->data.begin(), person.person->data.end(), upgraded->person->data.begin()));
    EXPECT_TRUE(std::all_of(upgraded->person->data.begin() + 180, upgraded->person->data.end(),
                            [](std::int16_t value) { return value == 0; }));
    // 240 values are more than version 216 holds, so the last 9 go.
    person.person->data.assign(240, 3);
    EXPECT_EQ(xobj::upgraded(person)->person->data, std::vector<std::int16_t>(231, 3));
}

TEST(XobjUpgrade, givesNothingOutsideItsVersions) {
    EXPECT_FALSE(xobj::upgraded(sampleSavedObject(146, RecordKind::Object)));
    EXPECT_FALSE(xobj::upgraded(sampleSavedObject(216, RecordKind::Object)));
    xobj::SavedObject later = sampleSavedObject(216, RecordKind::Object);
    // The version is set by hand to look like a later record; an upgrade must not turn it back
    // into 216.
    later.version = 217;
    EXPECT_FALSE(xobj::upgraded(later));
    // A version-180 record normally upgrades, so here the missing tail alone causes the refusal.
    xobj::SavedObject noTail = sampleSavedObject(180, RecordKind::Object);
    noTail.tail.reset();
    EXPECT_FALSE(xobj::upgraded(noTail));
}

} // namespace
} // namespace wrn
