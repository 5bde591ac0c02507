/*
 * Checks that xobj::parse and its embedded and archived variants read stored object records back
 * over many format versions and three record kinds. Round-trip tests take a SavedObject from
 * sampleSavedObject, turn it into bytes with buildSavedObject and compare the parsed result with
 * the sample as a whole struct. A member that a version does not store must therefore hold the
 * value parse gives it. The damage tests start from emptyRecord, whose fixed offsets let them hit
 * one chosen field. Tokens are tested by themselves through readToken and writeToken.
 */
#include "formats/objects/xobj.h"

#include "support/failure.h"
#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::buildSavedObject;
using test::failureOf;
using test::sampleSavedObject;
using test::XobjLayout;
using xobj::RecordKind;

// Overwrites four bytes in little-endian order, so 0x40400000 lands as 00 00 40 40. It does not
// grow the vector: at + 3 must already lie inside it.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}

std::string kindName(RecordKind kind) {
    return kind == RecordKind::Object ? "Object" : kind == RecordKind::Xmto ? "Xmto" : "Person";
}

// Each version where the layout changes, with its neighbours.
const std::uint32_t kVersions[] = {0,   1,   10,  11,  23,  24,  25,  46,  47,  54,  55,  56,  101, 102, 103,
                                   104, 105, 115, 116, 121, 122, 133, 134, 146, 147, 148, 149, 150, 151, 154,
                                   155, 156, 157, 158, 164, 165, 166, 168, 169, 176, 177, 178, 179, 180, 181,
                                   186, 187, 193, 194, 202, 203, 204, 205, 213, 214, 215, 216};

class XobjVersion : public testing::TestWithParam<std::tuple<std::uint32_t, RecordKind>> {};

TEST_P(XobjVersion, readsEveryStoredMemberBack) {
    auto [version, kind] = GetParam();
    xobj::SavedObject sample = sampleSavedObject(version, kind);
    EXPECT_EQ(xobj::parse(buildSavedObject(sample, kind), version, kind), sample);
}

INSTANTIATE_TEST_SUITE_P(EveryBand, XobjVersion,
                         testing::Combine(testing::ValuesIn(kVersions),
                                          testing::Values(RecordKind::Object, RecordKind::Xmto, RecordKind::Person)),
                         [](const auto& info) {
                             return "v" + std::to_string(std::get<0>(info.param)) + kindName(std::get<1>(info.param));
                         });

TEST(Xobj, convertsStoredIntegersToFloatsUpToVersion102) {
    xobj::SavedObject sample = sampleSavedObject(100, RecordKind::Object);
    Bytes bytes = buildSavedObject(sample, RecordKind::Object);
    putU32(bytes, 64, 3); // the first float, stored as an integer
    EXPECT_EQ(xobj::parse(bytes, 100, RecordKind::Object).floats[0], 3.0f);
    // The same four bytes that spell 3.0f must be taken as an integer here. 0x40400000 is
    // 1077936128, which a float holds exactly.
    putU32(bytes, 64, 0x40400000); // 3.0f as float bits
    EXPECT_EQ(xobj::parse(bytes, 100, RecordKind::Object).floats[0], 1077936128.0f);
}

TEST(Xobj, version55StoresOneMoreWordAfterValueB) {
    // The bytes are laid out for version 54 and then read as 55, with four bytes put in at 64 + 24
    // + 4 + 2 = 94. If parse did not step over them, the later fields would shift by four.
    xobj::SavedObject sample = sampleSavedObject(54, RecordKind::Object);
    Bytes bytes = buildSavedObject(sample, RecordKind::Object);
    // name 64, floats 24, valueA 4, valueB 2
    bytes.insert(bytes.begin() + 94, {0xEE, 0xEE, 0xEE, 0xEE});
    xobj::SavedObject read = xobj::parse(bytes, 55, RecordKind::Object);
    sample.version = 55;
    EXPECT_EQ(read, sample);
}

TEST(Xobj, versionsBelow147KeepEverythingAfterTheirDataAsTrailing) {
    for (RecordKind kind : {RecordKind::Object, RecordKind::Person}) {
        xobj::SavedObject sample = sampleSavedObject(146, kind);
        // These bytes follow the version-146 data and must come back untouched, without an error.
        // In version 216 a spare byte after an Object record is refused instead.
        sample.trailing = {1, 2, 3, 0xDE, 0xAD};
        xobj::SavedObject read = xobj::parse(buildSavedObject(sample, kind), 146, kind);
        EXPECT_EQ(read.trailing, sample.trailing) << kindName(kind);
        EXPECT_FALSE(read.tail);
        EXPECT_FALSE(read.person);
    }
}

TEST(Xobj, setsDataValue57Below177Only) {
    for (std::uint32_t version : {176u, 177u}) {
        xobj::SavedObject sample = sampleSavedObject(version, RecordKind::Object);
        // The stored value is 5, so a 255 in the result can come only from parse, which puts it
        // there for 176 and leaves 177 alone.
        sample.data[57] = 5;
        xobj::SavedObject read = xobj::parse(buildSavedObject(sample, RecordKind::Object), version, RecordKind::Object);
        EXPECT_EQ(read.data[57], version == 176 ? 255 : 5) << version;
    }
}

TEST(Xobj, readsEachSlotMarkerForm) {
    struct Case {
        std::uint16_t marker;
        std::vector<std::int16_t> values;
    };
    // A marker of 0xFF9C is followed by an extra word and here by three values, while 0x8005, with
    // its top bit set, goes with an empty list. A plain marker stands for twice its number of
    // values: 3 gives 6, and 0 gives none.
    for (const Case& each : {Case{0xFF9C, {1, 2, 3}}, Case{0x8005, {}}, Case{3, {1, 2, 3, 4, 5, 6}}, Case{0, {}}}) {
        xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Object);
        sample.tail->slotMarker = each.marker;
        sample.tail->slotMarkerExtra = each.marker == 0xFF9C ? 0x1234 : 0;
        sample.tail->slotValues = each.values;
        EXPECT_EQ(xobj::parse(buildSavedObject(sample, RecordKind::Object), 216, RecordKind::Object), sample)
            << each.marker;
    }
}

TEST(Xobj, readsNoEffectListBehindAZeroFlagAndNoFlagBytesInVersion1) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Object);
    sample.tail->effectFlag = 0;
    // With a zero flag neither the list version nor the effects are in the bytes, so both must be
    // at their empty values for the comparison to hold.
    sample.tail->effectVersion = 0;
    sample.tail->effects.clear();
    EXPECT_EQ(xobj::parse(buildSavedObject(sample, RecordKind::Object), 216, RecordKind::Object), sample);
    sample = sampleSavedObject(216, RecordKind::Object);
    sample.tail->effectVersion = 1;
    for (xobj::Effect& effect : sample.tail->effects)
        effect.flag = 0;
    EXPECT_EQ(xobj::parse(buildSavedObject(sample, RecordKind::Object), 216, RecordKind::Object), sample);
}

TEST(Xobj, embeddedBodyReportsItsOwnLength) {
    for (std::uint32_t version : {147u, 180u, 216u}) {
        xobj::SavedObject sample = sampleSavedObject(version, RecordKind::Xmto);
        XobjLayout layout;
        layout.withName = false;
        Bytes bytes = buildSavedObject(sample, RecordKind::Xmto, layout);
        // Taken before the three extra bytes go on, so consumed must mark the end of the body and
        // not the end of the buffer.
        std::size_t bodySize = bytes.size();
        bytes.insert(bytes.end(), {9, 9, 9});
        std::size_t consumed = 0;
        xobj::SavedObject read = xobj::parseEmbedded(bytes, version, RecordKind::Xmto, consumed);
        EXPECT_EQ(consumed, bodySize) << version;
        sample.name = {};
        EXPECT_EQ(read, sample) << version;
    }
}

TEST(Xobj, archivedBodyReadsTailTextsWithWordLengths) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Object);
    sample.name = {};
    XobjLayout layout;
    layout.withName = false;
    layout.archivedTexts = true;
    Bytes bytes = buildSavedObject(sample, RecordKind::Object, layout);
    std::size_t consumed = 0;
    EXPECT_EQ(xobj::parseArchived(bytes, RecordKind::Object, consumed), sample);
    EXPECT_EQ(consumed, bytes.size());
    // The same bytes must not pass as an embedded body, whose tail texts have another length form.
    // failureOf gives "(no failure)" when nothing is thrown, so this accepts whatever error text
    // comes.
    EXPECT_NE(failureOf([&] { xobj::parseEmbedded(bytes, 216, RecordKind::Object, consumed); }), "(no failure)");
}

TEST(Xobj, bytesAfterAPersonRecordBecomeTrailing) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Person);
    Bytes bytes = buildSavedObject(sample, RecordKind::Person);
    bytes.push_back(0x42);
    xobj::SavedObject read = xobj::parse(bytes, 216, RecordKind::Person);
    EXPECT_EQ(read.trailing, Bytes{0x42});
    EXPECT_FALSE(read.person->stateUnreadable);
}

// The smallest version-216 record: every list empty, no effect list.
xobj::SavedObject emptyRecord(RecordKind kind) {
    xobj::SavedObject object;
    object.version = 216;
    object.tail.emplace();
    // An Xmto record of this version needs a material block of exactly 26 elements, and a Person
    // record needs 231 data values; the writer refuses other sizes.
    if (kind == RecordKind::Xmto) object.tail->materialBlock.resize(26);
    if (kind == RecordKind::Person) {
        object.person.emplace();
        object.person->data.resize(231);
    }
    return object;
}

// Offsets into emptyRecord's bytes: name 64 and the fixed body 308 come before the tail.
constexpr std::size_t kTail = 64 + 308;
// Works out to byte 398. The token is 18 bytes because emptyRecord has no properties in it; one
// property would move this and the later offsets by two.
constexpr std::size_t kTextCount = kTail + 26; // after the 18-byte token, two counts and tailWord
constexpr std::size_t kStackCount = kTail + 30;
constexpr std::size_t kRelationship = kTail + 38; // version, then count
constexpr std::size_t kEffectFlag = kTail + 48;
constexpr std::size_t kTailEnd = kTail + 56;

TEST(Xobj, emptyRecordOffsetsMatchTheLayout) {
    // Ties the sum of the offsets to what the builder really writes. If the layout grows, this
    // fails and points at the constants that the damage cases below rely on.
    EXPECT_EQ(buildSavedObject(emptyRecord(RecordKind::Object), RecordKind::Object).size(), kTailEnd);
}

struct BadInput {
    const char* name;
    RecordKind kind;
    std::function<void(Bytes&)> damage;
    std::string message;
};

std::vector<BadInput> badInputs() {
    const std::string endOfData = "BinaryReader: unexpected end of data";
    // The cuts leave part of a field: 63 bytes are one short of the name, and 200 end inside the
    // fixed body. Text and stack counts are signed, so 0x8000 is reported as -32768, whereas the
    // relationship count is unsigned and 0xFFFFFFFF is reported as 4294967295. A positive count is
    // also checked against the bytes left: 200 texts cannot fit in the 28 bytes after the text
    // count.
    return {
        {"shortName", RecordKind::Object, [](Bytes& b) { b.erase(b.begin() + 63, b.end()); }, endOfData},
        {"cutInTheData", RecordKind::Object, [](Bytes& b) { b.erase(b.begin() + 200, b.end()); }, endOfData},
        {"byteAfterObject", RecordKind::Object, [](Bytes& b) { b.push_back(0); }, "XOBJ: data left after the record"},
        {"byteAfterXmto", RecordKind::Xmto, [](Bytes& b) { b.push_back(0); }, "XOBJ: data left after the record"},
        {"xmtoBlockShort", RecordKind::Xmto, [](Bytes& b) { b.pop_back(); }, endOfData},
        {"textCountNegative", RecordKind::Object, [](Bytes& b) { putU16(b, kTextCount, 0x8000); },
         "BinaryReader: bad count -32768"},
        {"textCountPastData", RecordKind::Object, [](Bytes& b) { putU16(b, kTextCount, 200); },
         "BinaryReader: bad count 200"},
        {"stackCountNegative", RecordKind::Object, [](Bytes& b) { putU32(b, kStackCount, 0x80000000); },
         "BinaryReader: bad count -2147483648"},
        {"relationshipCountUnsigned", RecordKind::Object, [](Bytes& b) { putU32(b, kRelationship + 4, 0xFFFFFFFF); },
         "BinaryReader: bad count 4294967295"},
        {"relationshipVersion4", RecordKind::Object, [](Bytes& b) { putU32(b, kRelationship, 4); },
         "XOBJ: relationship block version not supported"},
        {"effectVersion3", RecordKind::Object,
         [](Bytes& b) {
             putU16(b, kEffectFlag, 1);
             b.insert(b.begin() + kEffectFlag + 2, {3, 0});
         },
         "XOBJ: effect list version not supported"},
        {"textLengthOfSixBytes", RecordKind::Object,
         [](Bytes& b) {
             // One text is announced and its length is spelled with the top bit set in five bytes
             // running, which carries it into a sixth. The reader refuses that although the value
             // would be 0.
             putU16(b, kTextCount, 1);
             b.insert(b.begin() + kTextCount + 2, {0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
         },
         "BinaryReader: bad string length"},
        {"personWithoutMarker", RecordKind::Person, [](Bytes& b) { putU32(b, kTailEnd, 0xDEADBEEE); },
         "XOBJ: person part without its marker (old layout not supported)"},
        {"personPartVersion1", RecordKind::Person, [](Bytes& b) { putU32(b, kTailEnd + 4, 1); },
         "XOBJ: person part version not supported"},
        {"personPartVersionNegative", RecordKind::Person, [](Bytes& b) { putU32(b, kTailEnd + 4, 0x80000002); },
         "XOBJ: person part version not supported"},
        {"personDataCut", RecordKind::Person, [](Bytes& b) { b.erase(b.begin() + kTailEnd + 8 + 128 + 100, b.end()); },
         endOfData},
    };
}

TEST(Xobj, refusesDamagedRecordsWithTheirMessages) {
    for (const BadInput& input : badInputs()) {
        Bytes bytes = buildSavedObject(emptyRecord(input.kind), input.kind);
        input.damage(bytes);
        EXPECT_EQ(failureOf([&] { xobj::parse(bytes, 216, input.kind); }), input.message) << input.name;
    }
}

TEST(Xobj, embeddedAndArchivedFormsRefuseWhatTheyCannotMeasure) {
    Bytes bytes(600);
    std::size_t consumed = 0;
    const std::string embedded = "XOBJ: embedded record of unknown length";
    // Below version 147 the rest of the data becomes trailing, and a Person record may have
    // trailing bytes too, so neither shows where it ends.
    EXPECT_EQ(failureOf([&] { xobj::parseEmbedded(bytes, 146, RecordKind::Object, consumed); }), embedded);
    EXPECT_EQ(failureOf([&] { xobj::parseEmbedded(bytes, 216, RecordKind::Person, consumed); }), embedded);
    EXPECT_EQ(failureOf([&] { xobj::parseArchived(bytes, RecordKind::Person, consumed); }),
              "XOBJ: archived record of unknown length");
}

TEST(Xobj, dataCountsFollowTheVersionTable) {
    // The pairs give the first and last version of a run with the same count, for example 192 and
    // 197 for 108. Version 300 shows that versions past 216 keep the last count.
    const std::pair<std::uint32_t, std::size_t> kEdges[] = {
        {0, 72},    {124, 72},  {125, 78},  {126, 79},  {133, 79},  {134, 80},  {136, 80},  {137, 83},
        {144, 83},  {145, 84},  {147, 84},  {148, 85},  {151, 85},  {152, 86},  {153, 87},  {162, 87},
        {163, 88},  {177, 88},  {178, 98},  {179, 99},  {181, 99},  {182, 101}, {186, 101}, {187, 102},
        {188, 103}, {190, 103}, {191, 104}, {192, 108}, {197, 108}, {198, 111}, {199, 111}, {200, 112},
        {201, 113}, {213, 113}, {214, 114}, {216, 114}, {300, 114}};
    for (auto [version, count] : kEdges)
        EXPECT_EQ(xobj::dataCountForVersion(version), count) << version;
}

TEST(XobjToken, readsTheFieldsItsVersionStores) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Object);
    const xobj::Token& full = sample.tail->token;
    Bytes bytes = xobj::writeToken(full);
    // id 4, value1 2, value2 2, value3 4, value4 2, count 4, properties 6
    ASSERT_EQ(bytes.size(), 24u);
    BinaryReader reader{bytes};
    EXPECT_EQ(xobj::readToken(reader, 216), full);
    EXPECT_EQ(reader.left(), 0u);

    // A version-179 token is shorter: id 1, value1 0xFFFE read as -2, a count of 1 and the
    // property 7, twelve bytes in all. The three values it lacks come back as 0.
    Bytes old{0x01, 0, 0, 0, 0xFE, 0xFF, 0x01, 0, 0, 0, 0x07, 0};
    BinaryReader oldReader{old};
    xobj::Token token = xobj::readToken(oldReader, 179);
    EXPECT_EQ(token, (xobj::Token{1, -2, 0, 0, 0, {7}}));
    // writeToken takes no version and puts the full form down, so the twelve bytes above grow to
    // twenty, with eight zero bytes between value1 and the count.
    Bytes expected{0x01, 0, 0, 0, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x07, 0};
    EXPECT_EQ(xobj::writeToken(token), expected);
}

TEST(XobjToken, refusesANegativePropertyCount) {
    Bytes bytes{1, 0, 0, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    BinaryReader reader{bytes};
    EXPECT_EQ(failureOf([&] { xobj::readToken(reader, 179); }), "BinaryReader: bad count -1");
}

} // namespace
} // namespace wrn
