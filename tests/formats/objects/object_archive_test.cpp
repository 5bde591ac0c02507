/*
 * Builds archive records, writes them and reads them back, then alters the bytes or the records to
 * see each side refuse. The reader answers bad bytes with an empty optional, while the writer
 * fails with a message. The sample carries marker numbers such as 0xB0B0B0B0 and 0xC0FFEE02, which
 * a later test looks for in the written bytes, so a change to the sample can break that test.
 */
#include "formats/objects/object_archive.h"

#include "support/cobject_builder.h"
#include "support/failure.h"
#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using archive::Value;

// Low byte first: 216 becomes D8 00 00 00.
Bytes le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The stored form of a number value: its type byte, then the word, five bytes together. typed(3,
// 1) is 03 01 00 00 00.
Bytes typed(std::uint8_t type, std::uint32_t word) {
    Bytes bytes{type};
    Bytes rest = le32(word);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Swaps the first match only. The two patterns may differ in length, so the bytes behind them can
// shift. A missing pattern fails the test and returns the bytes unchanged.
Bytes replaced(Bytes bytes, const Bytes& from, const Bytes& to) {
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end()) << "pattern not found";
    if (at == bytes.end()) return bytes;
    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(at, to.begin(), to.end());
    return bytes;
}

// Types 0 to 3 carry a number, 3 being the boolean; 4 carries text and 5 a list. A list alternates
// key and value, so its length must be even.
Value number(std::uint32_t n, std::uint8_t type = 0) { return Value{type, n, {}, {}}; }
Value text(std::string t) { return Value{4, 0, std::move(t), {}}; }
Value nested(std::vector<Value> pairs) { return Value{5, 0, {}, std::move(pairs)}; }

// A list of pairs `levels` lists deep, counting itself; the innermost value is the number 0xC0FFEE02.
std::vector<Value> deepValues(int levels) {
    if (levels == 1) return {number(0xC0FFEE01), number(0xC0FFEE02)};
    // Each level is one pair whose value is the next list: deepValues(2) is the key 2 with a list
    // holding the two marker numbers.
    return {number(static_cast<std::uint32_t>(levels)), nested(deepValues(levels - 1))};
}

// Its saved object must start with a zero word for the part to be found again.
archive::Part part(std::vector<archive::NamedValues> groups) {
    archive::Part part{test::sampleSavedObject(xobj::kWrittenVersion, xobj::RecordKind::Object), std::move(groups)};
    part.object.floats[0] = 0;
    std::size_t used = 0; // as the archived reader gives it back, with what the form doesn't store left out
    // Without this round trip the sample could hold members the archived form drops, and comparing
    // it with what was read back would fail.
    part.object =
        xobj::parseArchived(xobj::writeArchived(part.object, xobj::RecordKind::Object), xobj::RecordKind::Object, used);
    return part;
}

archive::Record sampleArchive() {
    archive::Record record;
    record.keys = {{1, 2, 3}, {0xFFFFFFFF, 0, 7}};
    archive::Object first{0x44, 9, {}, test::sampleCObject(cobject::Chain::Animatable)};
    // The first object covers each value type, a group without values and, further down, a part
    // without groups. The number 0xB0B0B0B0 stands right before the boolean so that a test can
    // find that boolean's bytes.
    first.parts.push_back(part({{5,
                                 "state",
                                 {number(1), number(2, 1), number(3, 2), number(0xB0B0B0B0), number(1, 3), text("key"),
                                  text("value"), nested({number(8), text("inner")})}},
                                {6, "", {}}}));
    first.parts.push_back(part({}));
    archive::Object second{0x45, 0, {part({{1, "deep", deepValues(16)}})}, test::sampleCObject(cobject::Chain::Person)};
    record.objects = {first, second};
    return record;
}

TEST(ObjectArchive, roundTripsObjectsPartsAndNestedValues) {
    archive::Record record = sampleArchive();
    Bytes bytes = archive::writeRecord(record);
    std::optional<archive::Record> read = archive::readRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
    EXPECT_EQ(archive::writeRecord(*read), bytes);
    // The layout's head: 4, 216, the keys, then the object ids before the bodies.
    Bytes head = le32(4);
    // After 216 come the key count 2 with three words for each key, the object count 2 with both
    // ids, and then the first body, which repeats its id 0x44 before the word 9.
    for (std::uint32_t word : {216u, 2u, 1u, 2u, 3u, 0xFFFFFFFFu, 0u, 7u, 2u, 0x44u, 0x45u, 0x44u, 9u}) {
        Bytes more = le32(word);
        head.insert(head.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
}

TEST(ObjectArchive, givesNothingForWhatDoesNotWriteBack) {
    const Bytes good = archive::writeRecord(sampleArchive());
    archive::Record one;
    one.objects.push_back({7, 0, {part({})}, {}});
    const Bytes single = archive::writeRecord(one);
    // Five words of 4 bytes: 4, 216, the key count 0, the object count 1 and the id 7.
    const std::size_t firstBody = 20; // no keys, one id
    // The body opens with its id and one more word, hence 8. The word right after the saved object
    // must be 1.
    const std::size_t afterSavedObject =
        firstBody + 8 + xobj::writeArchived(one.objects[0].parts[0].object, xobj::RecordKind::Object).size();

    struct Case {
        const char* name;
        Bytes bytes;
    };
    auto changed = [](Bytes bytes, std::size_t at, std::uint32_t word) {
        Bytes stored = le32(word);
        std::copy(stored.begin(), stored.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    // Made by hand because the writer refuses an object without parts: the scene record follows
    // the body's two opening words directly.
    Bytes partless = le32(4);
    for (std::uint32_t word : {216u, 0u, 1u, 7u, 7u, 0u}) {
        Bytes more = le32(word);
        partless.insert(partless.end(), more.begin(), more.end());
    }
    Bytes scene = cobject::writeArchived({});
    partless.insert(partless.end(), scene.begin(), scene.end());

    // A list stores its count in pairs, so typed(5, 1) finds one holding a single key and value.
    // For 17 levels the innermost number turns into an empty list: even with nothing inside, it
    // counts as a level.
    const Case cases[] = {
        {"layout 3", changed(good, 0, 3)},
        {"version 215", changed(good, 4, 215)},
        {"a body id other than the listed one", changed(single, firstBody, 8)},
        {"a part not followed by 1", changed(single, afterSavedObject, 2)},
        {"an object without parts", partless},
        {"a byte after the last object",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"a cut-off scene record", Bytes(good.begin(), good.end() - 1)},
        {"a boolean stored as 2", replaced(
                                      good,
                                      [] {
                                          // The marker goes in front because the five bytes of a
                                          // true boolean alone might match somewhere earlier.
                                          Bytes b = typed(0, 0xB0B0B0B0);
                                          Bytes v = typed(3, 1);
                                          b.insert(b.end(), v.begin(), v.end());
                                          return b;
                                      }(),
                                      [] {
                                          Bytes b = typed(0, 0xB0B0B0B0);
                                          Bytes v = typed(3, 2);
                                          b.insert(b.end(), v.begin(), v.end());
                                          return b;
                                      }())},
        {"pairs nested 17 deep", replaced(good, typed(0, 0xC0FFEE02), typed(5, 0))},
        {"a value type of 6", replaced(good, typed(0, 0xC0FFEE02), typed(6, 0xC0FFEE02))},
        {"a pair count beyond the data", replaced(good, typed(5, 1), typed(5, 0x40000000))},
    };
    // Both inputs read when untouched, so the refusals of their altered copies come from the
    // change.
    ASSERT_TRUE(archive::readRecord(single));
    ASSERT_TRUE(archive::readRecord(good));
    for (const Case& c : cases)
        EXPECT_FALSE(archive::readRecord(c.bytes)) << c.name;
    // Sixteen deep is the limit, and it reads (the sample holds it).
    EXPECT_EQ(archive::readRecord(good)->objects[1].parts[0].groups[0].values, deepValues(16));
}

TEST(ObjectArchive, writesAnyTrueBooleanAsOne) {
    archive::Record record;
    record.objects.push_back({7, 0, {part({{0, "b", {number(0xB0B0B0B0), number(0x1234, 3)}}})}, {}});
    Bytes bytes = archive::writeRecord(record);
    Bytes stored = typed(3, 1);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end()), bytes.end());
    std::optional<archive::Record> read = archive::readRecord(bytes);
    ASSERT_TRUE(read);
    // The 0x1234 put in is lost for good: a boolean comes back as 0 or 1, so such a record does
    // not equal its own copy after a round trip.
    EXPECT_EQ(read->objects[0].parts[0].groups[0].values[1].number, 1u);
}

TEST(ObjectArchive, writerRefusesWhatItCannotStore) {
    auto withValues = [](std::vector<Value> values) {
        archive::Record record;
        record.objects.push_back({7, 0, {part({{0, "g", std::move(values)}})}, {}});
        return record;
    };
    archive::Record partless;
    partless.objects.push_back({7, 0, {}, {}});
    archive::Record nonZeroStart = withValues({});
    nonZeroStart.objects[0].parts[0].object.floats[0] = 1.5f;
    archive::Record person = withValues({});
    // A person in a record written as RecordKind::Object makes the xobj writer fail, and its own
    // message must come through unchanged.
    person.objects[0].parts[0].object.person.emplace();

    struct Case {
        const char* name;
        archive::Record record;
        const char* message;
    };
    // The pairing check reaches nested lists too, not just a group's own values.
    const Case cases[] = {
        {"no parts", partless, "object archive: an object without parts cannot be written"},
        {"pairs 17 deep", withValues(deepValues(17)), "object archive: values nested too deep"},
        {"an odd value list", withValues({number(1), number(2), number(3)}), "object archive: a key without a value"},
        {"an odd nested list", withValues({number(1), nested({number(2)})}), "object archive: a key without a value"},
        {"a value type of 6", withValues({number(1), Value{6, 0, {}, {}}}),
         "object archive: a value type the game does not write"},
        {"a saved object starting with a non-zero word", nonZeroStart,
         "object archive: a part whose saved object does not start with a zero word cannot be written"},
        {"a saved object the saved-object writer refuses", person,
         "XOBJ: only a whole record of the version the game writes can be written"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::failureOf([&] { archive::writeRecord(c.record); }), c.message) << c.name;
    // One level less than the refused list passes, which fixes the limit at exactly 16.
    EXPECT_EQ(test::failureOf([&] { archive::writeRecord(withValues(deepValues(16))); }), "(no failure)");
}

} // namespace
} // namespace wrn
