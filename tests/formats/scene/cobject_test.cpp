/*
 * Tests two ways of reading the same object record. The lossless pair, readRecord and writeRecord,
 * with an archived form beside it, must give back the exact bytes, so the reader refuses whatever
 * the writer would write differently. cobject::parse takes older versions too and reduces a record
 * to a SavedObject, failing with a message. Test data comes from a sample record for each class
 * chain, written by the code under test or by the separate builder, which can also store old
 * versions. Damaged records are made by replacing a byte pattern that must occur exactly once.
 */
#include "formats/scene/cobject.h"

#include "support/cobject_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using cobject::Chain;

// Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void putU32(Bytes& bytes, std::uint32_t value) {
    for (int at = 0; at < 4; ++at)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
}

Bytes le32(std::uint32_t value) {
    Bytes bytes;
    putU32(bytes, value);
    return bytes;
}

// Swaps the one place where `from` occurs for `to`; fails the test when `from` is not there exactly once.
Bytes replaced(Bytes bytes, const Bytes& from, const Bytes& to) {
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end()) << "pattern not found";
    // The EXPECT above doesn't stop the function, so it has to leave here; erasing from the end
    // iterator would be undefined.
    if (at == bytes.end()) return bytes;
    // Searches on from one byte after the match, so a second occurrence that overlaps the first is
    // noticed as well.
    EXPECT_EQ(std::search(at + 1, bytes.end(), from.begin(), from.end()), bytes.end()) << "pattern not unique";
    // Erasing invalidates the old iterator, so the returned one is used for the insert. The two
    // patterns may differ in length.
    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(at, to.begin(), to.end());
    return bytes;
}

// Two words in a row make a pattern that is found once, where a small number such as 1 would be
// found in many places. The same helper serves for a word before a tag and for a class id before
// its version.
Bytes withTag(std::uint32_t word, std::uint32_t tag) {
    Bytes bytes = le32(word);
    Bytes after = le32(tag);
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

TEST(CObjectRecord, anEmptyObjectRecordHasTheExactLayout) {
    cobject::Record record;
    record.object.name = "lamp";
    record.object.place = {1, 2, 3, 0, 0, 0, 1};
    // The record starts with a name field of 64 zero bytes. With the 61 bytes added below, the
    // whole record is 125 bytes long.
    Bytes expected(64, 0);
    putU32(expected, 0xFA1C39F7);
    putU32(expected, 17);
    // Texts in this form have a length prefix and no closing zero; lengths this short take one
    // byte.
    expected.push_back(7);
    for (char c : std::string("cObject"))
        expected.push_back(static_cast<std::uint8_t>(c));
    expected.insert(expected.end(), {4, 'l', 'a', 'm', 'p'});
    putU32(expected, 0); // node materials
    // Stores the float's exact bits, so comparing bytes also compares the values without rounding.
    for (float value : record.object.place)
        putU32(expected, std::bit_cast<std::uint32_t>(value));
    putU32(expected, 0); // joints
    putU32(expected, 0); // morph weights

    EXPECT_EQ(cobject::writeRecord(record), expected);
    std::optional<cobject::Record> read = cobject::readRecord(expected);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
}

// Holds no state; it lets the round-trip tests run once for each class chain.
class CObjectChains : public ::testing::TestWithParam<Chain> {};

// Comparing with the builder matters because a reader and writer that shared a mistake would still
// agree with each other. Writing the read record again shows that nothing was lost which record
// equality might not notice.
TEST_P(CObjectChains, roundTripsInThePackageForm) {
    cobject::Record record = test::sampleCObject(GetParam());
    Bytes bytes = cobject::writeRecord(record);
    EXPECT_EQ(bytes, test::buildCObject(record)); // the builder agrees with the writer at current versions
    std::optional<cobject::Record> read = cobject::readRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
    EXPECT_EQ(cobject::writeRecord(*read), bytes);
}

// An archived record is followed by other data, so extra bytes aren't an error here as they are
// for readRecord; the used length tells the caller where to go on.
TEST_P(CObjectChains, roundTripsInTheArchivedFormAndReportsTheBytesItUsed) {
    cobject::Record record = test::sampleCObject(GetParam());
    Bytes bytes = cobject::writeArchived(record);
    std::size_t length = bytes.size();
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0, 0}); // the archive's own data behind it
    std::size_t used = 0;
    std::optional<cobject::Record> read = cobject::readArchived(bytes, used);
    ASSERT_TRUE(read);
    EXPECT_EQ(used, length);
    EXPECT_EQ(*read, record);
    // Texts carry u32 lengths: the model name's 12 bytes follow the headers with a four-byte length.
    Bytes name = le32(12);
    name.insert(name.end(), record.object.name.begin(), record.object.name.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());
    EXPECT_FALSE(cobject::readRecord(cobject::writeArchived(record))); // the forms don't mix
}

// Names the runs by the number of the enum value, because gtest allows only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P(AllChains, CObjectChains, ::testing::Values(Chain::Object, Chain::Animatable, Chain::Person),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(CObjectRecord, anEmptySlotKeepsItsPlaceBetweenTwoOthers) {
    cobject::Record record = test::sampleCObject(Chain::Animatable);
    std::optional<cobject::Record> read = cobject::readRecord(cobject::writeRecord(record));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->animatable.animations.size(), 3u);
    EXPECT_EQ(read->animatable.animations[0].kind, 1u);
    // The empty slot reads as a default animation and keeps index 1, since dropping it would move
    // the third one and change the bytes written back. cobject::parse, in contrast, leaves empty
    // slots out.
    EXPECT_EQ(read->animatable.animations[1], cobject::Animation{});
    EXPECT_EQ(read->animatable.animations[2].kind, 2u);
    EXPECT_EQ(read->animatable.animations[2].attachedTail, 0x9FFu);
}

TEST(CObjectRecord, aRequestPartValueMustBeStoredSignExtended) {
    Bytes bytes = cobject::writeRecord(test::sampleCObject(Chain::Animatable));
    // The sample's part value -32768 is stored as FFFF8000, right after the part tag and version.
    Bytes stored = le32(0x6C9EAF29);
    Bytes version = le32(1);
    stored.insert(stored.end(), version.begin(), version.end());
    Bytes value = le32(0xFFFF8000);
    Bytes kept = stored;
    kept.insert(kept.end(), value.begin(), value.end());
    Bytes unextended = stored;
    Bytes wrong = le32(0x00008000);
    unextended.insert(unextended.end(), wrong.begin(), wrong.end());

    std::optional<cobject::Record> read = cobject::readRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->animatable.animations[0].request.part->value, -32768);
    EXPECT_EQ(cobject::writeRecord(*read), bytes);
    // Cut to 16 bits, 00008000 would also be -32768, but the writer gives FFFF8000 for that value.
    // Accepting it would change the bytes on the way back.
    EXPECT_FALSE(cobject::readRecord(replaced(bytes, kept, unextended)));
}

TEST(CObjectRecord, aVersionOneInstanceIsWrittenBackAsVersionTwoWithATrailingZero) {
    cobject::Record record = test::sampleCObject(Chain::Animatable);
    // A version-1 instance has 35 body words, index 0 to 34. The sample's last word can't survive
    // the old form, so it is cleared before the records are compared.
    for (auto& slot : record.animatable.animations)
        slot.instance.body[35] = 0; // what a version-1 instance reads as
    test::CObjectVersions old;
    old.instance = 1;
    Bytes bytes = test::buildCObject(record, old);
    std::optional<cobject::Record> read = cobject::readRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
    Bytes written = cobject::writeRecord(*read);
    EXPECT_EQ(written.size(), bytes.size() + 2 * 4); // one more body word in each of the two slots
    // The builder at current versions gives the same bytes, so the upgrade touches nothing but the
    // instances.
    EXPECT_EQ(written, test::buildCObject(record));
}

// Each row changes one thing of a written record that the writer would not give back.
struct Refusal {
    const char* name;
    // Takes the bytes by value, so each row damages its own copy. A plain function pointer is
    // enough because the lambdas capture nothing.
    Bytes (*change)(Bytes);
};

Bytes withWordReplaced(Bytes bytes, std::uint32_t from, std::uint32_t to) {
    return replaced(bytes, le32(from), le32(to));
}

const Refusal kRefusals[] = {
    {"a non-zero byte in the name field",
     [](Bytes b) {
         // Index 17 lies inside the 64-byte name field. The writer fills that field with zeros, so
         // the 1 would be lost.
         b[17] = 1;
         return b;
     }},
    {"fewer than 64 bytes",
     [](Bytes b) {
         b.resize(63);
         return b;
     }},
    {"a byte after the last part",
     [](Bytes b) {
         b.push_back(0);
         return b;
     }},
    {"a cut-off record",
     [](Bytes b) {
         b.pop_back();
         return b;
     }},
    {"cAnimatable version 15",
     [](Bytes b) {
         // Version 15 is one that cobject::parse reads, but the writer stores 16, so the lossless
         // reader has to refuse it.
         Bytes from = le32(0x7D4F2BB8), to = le32(0x7D4F2BB8);
         Bytes v16 = le32(16), v15 = le32(15);
         from.insert(from.end(), v16.begin(), v16.end());
         to.insert(to.end(), v15.begin(), v15.end());
         return replaced(b, from, to);
     }},
    {"a class name of another length",
     [](Bytes b) {
         // The eleven letters of cAnimatable stay as they are and only the length byte in front
         // claims ten. The first letters in the pattern make the match unique.
         return replaced(b, {11, 'c', 'A', 'n', 'i', 'm'}, {10, 'c', 'A', 'n', 'i', 'm'});
     }},
    {"a wrong request tag", [](Bytes b) { return replaced(b, withTag(1, 0x09D0CE69), withTag(1, 0x09D0CE68)); }},
    {"a wrong attachment tag", [](Bytes b) { return withWordReplaced(b, 0x2A6F2E97, 0x2A6F2E96); }},
    {"a wrong curve tag", [](Bytes b) { return withWordReplaced(b, 0x8B969D64, 0x8B969D65); }},
    {"a wrong request part tag", [](Bytes b) { return withWordReplaced(b, 0x6C9EAF29, 0x6C9EAF28); }},
    {"a curve presence flag of 2",
     [](Bytes b) {
         // The flag is the word before the curve tag.
         Bytes from = le32(1), to = le32(2), tag = le32(0x8B969D64);
         // A word of 1 is common, so the tag behind it is part of both patterns and stays
         // unchanged.
         from.insert(from.end(), tag.begin(), tag.end());
         to.insert(to.end(), tag.begin(), tag.end());
         return replaced(b, from, to);
     }},
    {"an animation kind of 3",
     [](Bytes b) {
         // The kind is the word directly before the request tag. The sample uses kinds 1 and 2,
         // and here the 2 becomes a 3.
         Bytes from = le32(2), to = le32(3), tag = le32(0x09D0CE69);
         from.insert(from.end(), tag.begin(), tag.end());
         to.insert(to.end(), tag.begin(), tag.end());
         return replaced(b, from, to);
     }},
};

TEST(CObjectRecord, refusesWhatTheWriterWouldNotGiveBack) {
    Bytes bytes = cobject::writeRecord(test::sampleCObject(Chain::Person));
    // The undamaged record must be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(cobject::readRecord(bytes));
    for (const Refusal& refusal : kRefusals)
        EXPECT_FALSE(cobject::readRecord(refusal.change(bytes))) << refusal.name;
}

TEST(CObjectRecord, refusesAnOverlongLengthPrefixThatTheGameStateReaderTakes) {
    cobject::Record record;
    record.object.name = "lamp_";
    test::CObjectVersions padded;
    // Each length byte carries seven bits, and its high bit says that another byte follows: 0x85
    // gives 5 and goes on, 0x00 adds nothing. The writer would use the single byte 05, so the
    // bytes couldn't be given back.
    padded.paddedLengths = true; // length 5 as 0x85 0x00
    Bytes bytes = test::buildCObject(record, padded);
    Bytes overlong{0x85, 0x00, 'l'};
    // Makes sure the builder did pad the length; an ordinary 05 in the data would test something
    // else.
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), overlong.begin(), overlong.end()), bytes.end());
    EXPECT_FALSE(cobject::readRecord(bytes));
    EXPECT_EQ(test::failureOf([&] { cobject::parse(bytes); }), "(no failure)");
}

TEST(CObjectRecord, aJointCountBeyondTheDataFailsTheCountCheck) {
    cobject::Record record;
    Bytes bytes = cobject::writeRecord(record);
    // The joint count is the second-to-last word.
    Bytes huge = le32(0x40000000);
    std::copy(huge.begin(), huge.end(), bytes.end() - 8);
    EXPECT_FALSE(cobject::readRecord(bytes));
    // The message names the count, 0x40000000 in decimal, so the count itself is refused before
    // reading joints runs into the end of the data.
    EXPECT_EQ(test::failureOf([&] { cobject::parse(bytes); }), "BinaryReader: bad count 1073741824");
}

// The game-state reader.

struct StateVersions {
    // The versions with which the builder stores the cObject part, the cAnimatable part and the
    // animation requests. The writer's own are 17 for cObject and 16 for cAnimatable.
    std::uint32_t object;
    std::uint32_t animatable;
    std::uint32_t request;
};

// Carries one set of versions per run and has no other state.
class CObjectStateVersions : public ::testing::TestWithParam<StateVersions> {};

// Stores the same Person sample with different versions and checks which fields survive. Joints
// and the position appear from object version 15 on and blends from 16. In requests word 20 comes
// with version 2, the second name with 3, word 1 with 7, word 4 with 9 and the two tail words with
// 10. The remaining fields are expected in all the versions tried.
TEST_P(CObjectStateVersions, readsWhatEachVersionStores) {
    const StateVersions v = GetParam();
    test::CObjectVersions versions;
    versions.object = v.object;
    versions.animatable = v.animatable;
    versions.request = v.request;
    cobject::SavedObject saved = cobject::parse(test::buildCObject(test::sampleCObject(Chain::Person), versions));

    // Classes are listed from the most derived to the base, so firstClass is the person's id.
    EXPECT_EQ(saved.classNames, (std::vector<std::string>{"cPerson", "cLocomotable", "cAnimatable", "cObject"}));
    EXPECT_EQ(saved.firstClass, cobject::kPerson.id);
    ASSERT_EQ(saved.joints.size(), v.object >= 15 ? 2u : 0u);
    if (v.object >= 15) {
        EXPECT_EQ(saved.joints[1].name, "spine");
        EXPECT_EQ(saved.joints[1].position, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
        EXPECT_EQ(saved.joints[1].rotation, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
        ASSERT_TRUE(saved.position);
        EXPECT_EQ(*saved.position, (std::array<float, 3>{1.5f, 2.5f, 0.25f}));
    } else {
        EXPECT_FALSE(saved.position);
    }
    ASSERT_EQ(saved.blends.size(), v.object >= 16 ? 1u : 0u);
    if (v.object >= 16) {
        EXPECT_EQ(saved.blends[0].secondName, "body");
    }

    ASSERT_EQ(saved.animations.size(), 2u); // the empty slot between them adds nothing
    const cobject::SavedAnimation& plain = saved.animations[0];
    EXPECT_EQ(plain.kind, 1);
    EXPECT_EQ(plain.name, "a2o_sit");
    EXPECT_EQ(plain.secondName, v.request >= 3 ? "sit" : "");
    // Absent here is nullopt and not 0, so a caller can tell a missing word from a stored zero.
    // The other missing fields get plain defaults, which is 1 for requestWord4 and 0 or an empty
    // text for the rest.
    EXPECT_EQ(plain.requestWord1, v.request >= 7 ? std::optional<std::uint32_t>(0x301) : std::nullopt);
    EXPECT_EQ(plain.shortLow, 3);
    EXPECT_EQ(plain.shortHigh, -2);
    EXPECT_EQ(plain.requestWord20, v.request >= 2 ? 0x314u : 0u);
    EXPECT_EQ(plain.requestWord4, v.request >= 9 ? 0.5f : 1.0f);
    EXPECT_EQ(plain.requestWord10, 0x30A);
    EXPECT_EQ(plain.tail0, v.request >= 10 ? 0x401u : 0u);
    EXPECT_EQ(plain.tail1, v.request >= 10 ? 0x402u : 0u);
    EXPECT_TRUE(plain.flag);
    EXPECT_EQ(plain.headWord0, 0x500u);
    EXPECT_EQ(plain.headWord7, 0x507u);
    // The same kind of word as its neighbours, but read as a float, so the expected value is the
    // bit pattern 0x508 and not the number 1288.
    EXPECT_EQ(plain.headWord8, std::bit_cast<float>(0x508u));
    EXPECT_EQ(plain.bodyWord1, 0x701u);
    // 0x71C - 0x502 = 0x21A, or 538.
    EXPECT_EQ(plain.delta, 0x71Cu - 0x502u); // body word 28 minus head word 2
    EXPECT_EQ(plain.curveSum, 7.0f);
    EXPECT_EQ(plain.kind0Total, 2.0f);
    EXPECT_EQ(plain.kind2Total, 5.0f);
    const cobject::SavedAnimation& attached = saved.animations[1];
    EXPECT_EQ(attached.kind, 2);
    EXPECT_EQ(attached.name, "o_attached");
    // The attached animation has no blend curve. A missing sum differs from the sum 0 that a curve
    // without segments gives.
    EXPECT_FALSE(attached.curveSum);
}

// The sets lie on both sides of each limit tested above: object 14, 15 and 16, and request 1, 2
// and 3, 5 and 7, and 8, 9 and 10. The last ones combine the newest object version with older
// requests, so a reader that took one version for the other would fail.
INSTANTIATE_TEST_SUITE_P(Versions, CObjectStateVersions,
                         ::testing::Values(StateVersions{17, 16, 11}, StateVersions{16, 15, 10},
                                           StateVersions{15, 14, 9}, StateVersions{14, 12, 7}, StateVersions{13, 10, 3},
                                           StateVersions{12, 8, 1}, StateVersions{17, 9, 2}, StateVersions{17, 11, 5},
                                           StateVersions{17, 13, 8}),
                         [](const auto& info) {
                             return "object" + std::to_string(info.param.object) + "animatable" +
                                    std::to_string(info.param.animatable) + "request" +
                                    std::to_string(info.param.request);
                         });

// Replaces the segments in the first slot's curve, which the sample must have, as the optional is
// dereferenced unchecked. Values are stored as raw bits, so NaN and infinity reach the parser
// unchanged.
cobject::Record withCurve(std::vector<std::pair<std::uint32_t, float>> segments) {
    cobject::Record record = test::sampleCObject(Chain::Animatable);
    cobject::Curve& curve = *record.animatable.animations[0].instance.curve;
    curve.segments.clear();
    for (auto [kind, value] : segments)
        curve.segments.push_back({kind, 0, 0, std::bit_cast<std::uint32_t>(value)});
    return record;
}

TEST(CObjectState, sumsBlendCurvesAndLowersTotalsToTheSum) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, float>> segments;
        std::optional<float> sum;
        float kind0;
        float kind2;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The sum takes in all segments; the totals of kinds 0 and 2 add their positive values and are
    // then limited to the range from 0 to the sum. In the first row 2 + 5 - 4 = 3, so the kind 0
    // total stays 2 and the kind 2 total drops from 5 to 3. A sum of -1 pushes both to 0. When the
    // sum isn't finite it is left out and both totals are 0.
    const Case cases[] = {
        {"the worked example", {{0, 2.0f}, {2, 5.0f}, {1, -4.0f}}, 3.0f, 2.0f, 3.0f},
        {"a negative sum", {{0, 1.0f}, {2, 1.0f}, {1, -3.0f}}, -1.0f, 0.0f, 0.0f},
        {"an infinite sum", {{0, 1.0f}, {2, inf}}, std::nullopt, 0.0f, 0.0f},
        {"a NaN sum", {{0, 1.0f}, {1, std::nanf("")}}, std::nullopt, 0.0f, 0.0f},
        {"negative and zero values count only in the sum", {{0, -1.0f}, {0, 0.0f}, {2, 4.0f}}, 3.0f, 0.0f, 3.0f},
        {"a subnormal value counts", {{0, 1e-40f}}, 1e-40f, 1e-40f, 0.0f},
        {"no segments", {}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        cobject::SavedObject saved = cobject::parse(cobject::writeRecord(withCurve(c.segments)));
        const cobject::SavedAnimation& animation = saved.animations.at(0);
        EXPECT_EQ(animation.curveSum, c.sum) << c.name;
        EXPECT_EQ(animation.kind0Total, c.kind0) << c.name;
        EXPECT_EQ(animation.kind2Total, c.kind2) << c.name;
    }
}

TEST(CObjectState, aNonFinitePlaceGivesNoPositionButTheRestIsRead) {
    cobject::Record record = test::sampleCObject(Chain::Animatable);
    record.object.place[1] = std::nanf("");
    cobject::SavedObject saved = cobject::parse(cobject::writeRecord(record));
    EXPECT_FALSE(saved.position);
    EXPECT_EQ(saved.joints.size(), 2u);
    EXPECT_EQ(saved.animations.size(), 2u);
    // Clears the NaN first, so the second check depends on the infinity alone.
    record.object.place[1] = 0;
    record.object.place[2] = -std::numeric_limits<float>::infinity();
    EXPECT_FALSE(cobject::parse(cobject::writeRecord(record)).position);
}

TEST(CObjectState, aVersionOneInstanceEndsAfterItsThirtyFifthBodyWord) {
    cobject::Record record = test::sampleCObject(Chain::Animatable);
    test::CObjectVersions old;
    old.instance = 1;
    cobject::SavedObject saved = cobject::parse(test::buildCObject(record, old));
    ASSERT_EQ(saved.animations.size(), 2u);
    // The second filled slot is the one to look at: if a 36th word were taken from the first
    // instance, everything behind it would be read four bytes too late.
    EXPECT_EQ(saved.animations[1].bodyWord1, 0x701u);
}

TEST(CObjectState, aHeadWordAboveTheBodyWordGivesNoDelta) {
    cobject::Record record = test::sampleCObject(Chain::Animatable);
    // Body word 28 is 0x71C, below 0x800. The unsigned difference would wrap to 0xFFFFFF1C, so the
    // parser must compare before it subtracts.
    record.animatable.animations[0].instance.head[2] = 0x800;
    EXPECT_EQ(cobject::parse(cobject::writeRecord(record)).animations[0].delta, 0u);
}

// Builds a zero name field and a run of class headers without their parts. Ids count up from
// 0x1000, and with objectLast the final header gets the cObject id and version 13. Each class is
// named "x", that one included, so it can be found only by its id.
Bytes headers(int count, bool objectLast) {
    Bytes bytes(64, 0);
    for (int at = 0; at < count; ++at) {
        bool object = objectLast && at == count - 1;
        putU32(bytes, object ? cobject::kObject.id : 0x1000u + static_cast<std::uint32_t>(at));
        putU32(bytes, object ? 13 : 1);
        bytes.insert(bytes.end(), {1, 'x'});
    }
    return bytes;
}

TEST(CObjectState, looksForTheCObjectClassInTheFirstEightHeadersOnly) {
    EXPECT_EQ(test::failureOf([] { cobject::parse(headers(9, false)); }), "cObject: no cObject class");
    // The object class is present here, but as the ninth header, and gives the same message as if
    // it were absent.
    EXPECT_EQ(test::failureOf([] { cobject::parse(headers(9, true)); }), "cObject: no cObject class");
    // Found as the eighth: the object part reads (version 13: no name, no counts left) and the first class is
    // then the first unknown one.
    Bytes eighth = headers(8, true);
    // Two zero words let the object part be read to its end. Without them the data would run out
    // before the unknown class is reached.
    putU32(eighth, 0);
    putU32(eighth, 0);
    EXPECT_EQ(test::failureOf([&] { cobject::parse(eighth); }), "cObject: unknown class");
}

TEST(CObjectState, eachFailureHasItsMessage) {
    const Bytes person = cobject::writeRecord(test::sampleCObject(Chain::Person));
    cobject::Record plainOnly = test::sampleCObject(Chain::Animatable);
    // Leaves one animation, because the pattern used for the second instance tag has to occur
    // exactly once.
    plainOnly.animatable.animations.resize(1);
    const Bytes onePlain = cobject::writeRecord(plainOnly);
    auto header = [](std::uint32_t id, std::uint32_t version) { return withTag(id, version); };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // The version rows lie just outside what the versions test reads: cObject 12 to 17, hence 11,
    // and cAnimatable 8 to 16, hence 7 and 17. The tag rows change the tag by one and keep the
    // word before it, so the length and the rest of the record stay intact.
    const Case cases[] = {
        {"fewer than 64 bytes", Bytes(63, 0), "BinaryReader: unexpected end of data"},
        {"cObject version 11", replaced(person, header(0xFA1C39F7, 17), header(0xFA1C39F7, 11)),
         "cObject: unknown cObject version"},
        {"cAnimatable version 17", replaced(person, header(0x7D4F2BB8, 16), header(0x7D4F2BB8, 17)),
         "cObject: unknown cAnimatable version"},
        {"cAnimatable version 7", replaced(person, header(0x7D4F2BB8, 16), header(0x7D4F2BB8, 7)),
         "cObject: unknown cAnimatable version"},
        {"cLocomotable version 5", replaced(person, header(0xFD4F2EC7, 4), header(0xFD4F2EC7, 5)),
         "cObject: unknown cLocomotable version"},
        {"cPerson version 2", replaced(person, header(0xFA34F3EB, 3), header(0xFA34F3EB, 2)),
         "cObject: unknown cPerson version"},
        {"an unknown class", replaced(person, header(0xFA34F3EB, 3), header(0x12345678, 3)), "cObject: unknown class"},
        {"a byte after the end",
         [&] {
             // The lambda is called on the spot to get a changed copy, as the shared record is
             // const and used by the other rows.
             Bytes b = person;
             b.push_back(0);
             return b;
         }(),
         "cObject: data after the end"},
        {"a wrong instance tag", replaced(person, withTag(5, 0xC9DE69B6), withTag(5, 0xC9DE69B7)),
         "cObject: bad animation instance"},
        {"a wrong second instance tag", replaced(onePlain, withTag(2, 0x3AFF30DB), withTag(2, 0x3AFF30DC)),
         "cObject: bad animation instance"},
        {"a wrong blend curve tag", replaced(person, le32(0x8B969D64), le32(0x8B969D65)), "cObject: bad blend curve"},
        {"a wrong attachment tag", replaced(person, le32(0x2A6F2E97), le32(0x2A6F2E98)),
         "cObject: bad attached animation"},
        {"an animation kind of 3", replaced(person, withTag(2, 0x09D0CE69), withTag(3, 0x09D0CE69)),
         "cObject: bad animation kind"},
        {"a wrong request tag", replaced(person, withTag(1, 0x09D0CE69), withTag(1, 0x09D0CE6A)),
         "cObject: bad request"},
        {"a wrong request part tag", replaced(person, le32(0x6C9EAF29), le32(0x6C9EAF2A)), "cObject: bad request part"},
        {"a cut-off record", Bytes(person.begin(), person.end() - 1), "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::failureOf([&] { cobject::parse(c.bytes); }), c.message) << c.name;
}

TEST(CObjectState, acceptsWhatTheLosslessReaderRefuses) {
    Bytes bytes = cobject::writeRecord(test::sampleCObject(Chain::Animatable));
    // Any value but zero in this field would be lost on writing, which is why readRecord refuses a
    // record that parse takes without trouble.
    bytes[5] = 0xAB; // the name field isn't looked at
    EXPECT_EQ(cobject::parse(bytes).animations.size(), 2u);
    EXPECT_FALSE(cobject::readRecord(bytes));
}

} // namespace
} // namespace wrn
