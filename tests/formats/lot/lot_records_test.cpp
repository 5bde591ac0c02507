/*
 * Checks each lot record reader together with its writer, on records assembled in memory. Small
 * builders make one valid record per kind, and through() joins a reader and writer into a single
 * bytes-to-bytes function that the table-driven tests call. A record that is taken must come back
 * byte for byte, and a record that could not be written back unchanged must give an empty result.
 * Further tests look at the decoded fields and at the errors the writers raise for values they
 * cannot store.
 */
#include "formats/lot/lot_records.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrn::lotrecords {
namespace {

using test::BuildRecordBuilder;
using test::failureOf;

// Starts a record with the 64-byte prefix that the size checks below count. The builders here keep
// nameByte at 0; a record with 'L' there is one the house reader must turn down.
BuildRecordBuilder named(std::uint8_t nameByte = 0) {
    BuildRecordBuilder record;
    record.prefix(nameByte);
    return record;
}

// Only version 85 is taken: 84 and 86 both appear among the refused records, so the default must
// stay at 85.
BuildRecordBuilder house(std::uint32_t version = 85) {
    return named().u32(0x484F5553).u32(version).u32(42).text("Lakeside");
}

// Writes a 12-byte header of kind, 1 and entry count, then entries * words words. Each word holds
// its own index, so a reader that skips or swaps one is noticed: 3 entries of 4 words end with
// word 11.
BuildRecordBuilder wordTable(std::uint32_t kind, std::uint32_t entries, std::uint32_t words) {
    BuildRecordBuilder record = named().u32(kind).u32(1).u32(entries);
    for (std::uint32_t i = 0; i < entries * words; ++i)
        record.u32(i);
    return record;
}

// Holds two lists: key 7 with the values 1 and 0xFFFF, and key 8 with none, so that an empty list
// is covered too. The third word has to be 0 for the record to be taken.
BuildRecordBuilder keyedLists(std::uint32_t third = 0) {
    return named().u32(0x54415454).u32(85).u32(third).u32(2).u32(7).u32(2).u16(1).u16(0xFFFF).u32(8).u32(0);
}

// The class name is a parameter so that a test can spoil it alone; one added space is enough for a
// refusal.
BuildRecordBuilder vertexLayer(std::string_view className = "cVertexLayer") {
    BuildRecordBuilder record = named().u32(0xCB4387A1).u32(1).text(className).u32(2);
    for (std::uint32_t i = 0; i < 8; ++i)
        record.u32(i * 3);
    return record;
}

// Box bytes are written only when hasBox is exactly 1, so a value of 2 yields a record with a bad
// flag and no box. tailFlag and tail are set separately to allow the mismatches that must be
// refused: 1 with no tail, or 0 with one.
BuildRecordBuilder routing(std::uint32_t hasBox, std::uint32_t tailFlag, std::vector<std::uint8_t> tail) {
    BuildRecordBuilder record = named().u32(0xBC66BAEC).u32(6).text("cTSRoutingObjectAggregate").u32(5).u32(6);
    record.u32(hasBox);
    if (hasBox == 1) record.u16(1).u16(2).u16(0xFFFD).u16(4);
    record.u32(3).u16(10).u16(11).u16(12).u32(tailFlag);
    for (std::uint8_t byte : tail)
        record.u8s({byte});
    return record;
}

// Pairs carry no count of their own; the reader has to work them out from the bytes left. Four
// words make two pairs, while three leave 4 bytes over and the record is refused.
BuildRecordBuilder sgSystem(std::uint32_t pairWords) {
    BuildRecordBuilder record = named().u32(0xBA353CE1).u32(4).text("cTSSGSystem").u32(1).u32(2).u32(3);
    for (std::uint32_t i = 0; i < pairWords; ++i)
        record.u32(100 + i);
    return record;
}

// Reads with one pair's reader and writes back what it took, or gives nothing.
using RoundTrip = std::function<std::optional<Bytes>(const Bytes&)>;

// Copies both functions into the closure, so the result can outlive this call. The writer runs
// only on a record the reader accepted, and an empty result therefore means that the reader
// refused.
template <typename Read, typename Write> RoundTrip through(Read read, Write write) {
    return [read, write](const Bytes& bytes) -> std::optional<Bytes> {
        auto record = read(bytes);
        if (!record) return std::nullopt;
        return write(*record);
    };
}

const RoundTrip kHouse = through(readHouse, writeHouse);
// The bytes do not say whether pairs are numbers or texts, so the caller has to. The lambda fixes
// that choice, because a RoundTrip takes nothing but the bytes.
const RoundTrip kNumberPairs = through([](const Bytes& b) { return readPairTable(b, false); }, writePairTable);
const RoundTrip kTextPairs = through([](const Bytes& b) { return readPairTable(b, true); }, writePairTable);
const RoundTrip kWords = through(readWordTable, writeWordTable);
const RoundTrip kKeyed = through(readKeyedLists, writeKeyedLists);
const RoundTrip kFlag = through(readFlagRecord, writeFlagRecord);
const RoundTrip kVertices = through(readVertexLayer, writeVertexLayer);
const RoundTrip kRouting = through(readRoutingAggregate, writeRoutingAggregate);
const RoundTrip kSg = through(readSgSystem, writeSgSystem);

// One table row. It points at one of the constants above instead of copying the std::function, and
// the name is printed when the row fails.
struct Kept {
    const char* name;
    const RoundTrip* pair;
    Bytes bytes;
};

TEST(LotRecords, writeBackEveryRecordTheyTakeUnchanged) {
    // The 200-byte text is there because its length does not fit in seven bits: 200 is 72 + 1 *
    // 128, stored as 0xC8 0x01.
    Kept cases[] = {
        {"house", &kHouse, house().bytes()},
        {"house with a 200-byte text", &kHouse,
         named().u32(0x484F5553).u32(85).u32(0).text(std::string(200, 'h')).bytes()},
        {"number pairs", &kNumberPairs,
         named().u32(0xACE46235).u32(1).u32(9).u32(2).u32(1).u32(2).u32(3).u32(4).bytes()},
        {"text pairs", &kTextPairs, named().u32(0xACE46235).u32(1).u32(9).u32(1).text("a").text("").bytes()},
        {"pool corners", &kWords, wordTable(kPoolCornersKind, 3, 4).bytes()},
        {"nine-word table", &kWords, wordTable(0x0C900FDB, 2, 9).bytes()},
        {"keyed lists", &kKeyed, keyedLists().bytes()},
        {"flag set", &kFlag, named().u32(3).u32(1).u32(7).u32(8).bytes()},
        {"flag clear", &kFlag, named().u32(3).u32(0).u32(7).u32(8).bytes()},
        {"vertex layer", &kVertices, vertexLayer().bytes()},
        {"routing with box and tail", &kRouting, routing(1, 1, {1, 2, 3}).bytes()},
        {"routing without either", &kRouting, routing(0, 0, {}).bytes()},
        {"SG system with pairs", &kSg, sgSystem(4).bytes()},
        {"SG system without pairs", &kSg, sgSystem(0).bytes()},
    };
    for (const Kept& c : cases) {
        std::optional<Bytes> written = (*c.pair)(c.bytes);
        // Has to be an ASSERT, since the next line dereferences the optional. It also ends the
        // test at the first refused record.
        ASSERT_TRUE(written) << c.name;
        EXPECT_EQ(*written, c.bytes) << c.name;
    }
}

TEST(LotRecords, giveNothingForRecordsTheyWouldNotWriteBack) {
    // 0x81 0x00 is the length 1 spelled in two bytes. A writer using the shortest form would store
    // 0x01, so the record would not come back the same.
    Bytes longPrefix = named().u32(0x484F5553).u32(85).u32(0).u8s({0x81, 0x00, 'x'}).bytes();
    // Each row breaks one rule of an otherwise plausible record. Zero spread over six length bytes
    // is refused because a 32-bit length needs at most five groups of seven bits. The text pair
    // read as numbers has only 4 bytes, "ab" with its length plus an empty text, where a number
    // pair needs 8.
    Kept cases[] = {
        {"house version 84", &kHouse, house(84).bytes()},
        {"house version 86", &kHouse, house(86).bytes()},
        {"house with a byte after its text", &kHouse, house().u8s({0}).bytes()},
        {"house under a name", &kHouse, named('L').u32(0x484F5553).u32(85).u32(42).text("Lakeside").bytes()},
        {"house text with a long length prefix", &kHouse, longPrefix},
        {"house text with a six-byte prefix", &kHouse,
         named().u32(0x484F5553).u32(85).u32(0).u8s({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}).bytes()},
        {"house shorter than its name field", &kHouse, Bytes(63, 0)},
        {"pair count past the data", &kNumberPairs, named().u32(0xACE46235).u32(1).u32(0).u32(2).u32(1).u32(2).bytes()},
        {"text pairs read as numbers", &kNumberPairs,
         named().u32(0xACE46235).u32(1).u32(9).u32(1).text("ab").text("").bytes()},
        {"pair table version 2", &kTextPairs, named().u32(0xACE46235).u32(2).u32(9).u32(0).bytes()},
        {"word table of another kind", &kWords, wordTable(5, 1, 4).bytes()},
        {"word table entry cut short", &kWords,
         named().u32(kPoolCornersKind).u32(1).u32(1).u32(0).u32(0).u32(0).bytes()},
        {"word table count 0xFFFFFFFF", &kWords, named().u32(kPoolCornersKind).u32(1).u32(0xFFFFFFFF).bytes()},
        {"keyed lists third word 1", &kKeyed, keyedLists(1).bytes()},
        {"keyed values past the data", &kKeyed,
         named().u32(0x54415454).u32(85).u32(0).u32(1).u32(7).u32(3).u16(1).bytes()},
        {"flag word 2", &kFlag, named().u32(3).u32(2).u32(7).u32(8).bytes()},
        {"flag record of another word", &kFlag, named().u32(4).u32(1).u32(7).u32(8).bytes()},
        {"vertex class name with a space", &kVertices, vertexLayer("cVertexLayer ").bytes()},
        {"vertex layer with a byte after it", &kVertices, vertexLayer().u8s({0}).bytes()},
        {"routing hasBox 2", &kRouting, routing(2, 0, {}).bytes()},
        {"routing tail flag without a tail", &kRouting, routing(0, 1, {}).bytes()},
        {"routing tail without the flag", &kRouting, routing(0, 0, {9}).bytes()},
        {"routing tail flag 2", &kRouting, routing(0, 2, {9}).bytes()},
        {"SG pairs 4 bytes short", &kSg, sgSystem(3).bytes()},
        {"SG system version 3", &kSg, named().u32(0xBA353CE1).u32(3).text("cTSSGSystem").u32(1).u32(2).u32(3).bytes()},
    };
    for (const Kept& c : cases)
        EXPECT_FALSE((*c.pair)(c.bytes)) << c.name;
}

TEST(LotRecords, readTheFieldsOfEachKind) {
    auto table = readPairTable(named().u32(0xACE46235).u32(1).u32(9).u32(1).text("a").text("b").bytes(), true);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->texts);
    EXPECT_EQ(table->value, 9u);
    ASSERT_EQ(table->textPairs.size(), 1u);
    EXPECT_EQ(table->textPairs[0].second, "b");

    auto corners = readWordTable(wordTable(kPoolCornersKind, 3, 4).bytes());
    ASSERT_TRUE(corners);
    // Three entries of four words give 12 words in one flat list; entries are not kept apart.
    EXPECT_EQ(corners->words.size(), 12u);
    EXPECT_EQ(corners->words[11], 11u);
    EXPECT_EQ(writeWordTable(*corners).size(), 64u + 12 + 48);
    EXPECT_EQ(writeWordTable({0x0C900FDB, std::vector<std::uint32_t>(27)}).size(), 64u + 12 + 108);

    auto lists = readKeyedLists(keyedLists().bytes());
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->lists.size(), 2u);
    // Values are signed 16-bit numbers, so the stored 0xFFFF reads as -1.
    EXPECT_EQ(lists->lists[0].values, (std::vector<std::int16_t>{1, -1}));
    EXPECT_EQ(lists->lists[1].key, 8u);

    auto aggregate = readRoutingAggregate(routing(1, 1, {1, 2, 3}).bytes());
    ASSERT_TRUE(aggregate);
    EXPECT_TRUE(aggregate->hasBox);
    EXPECT_EQ(aggregate->box[2], -3);
    EXPECT_EQ(aggregate->entries, (std::vector<std::int16_t>{10, 11, 12}));
    EXPECT_EQ(aggregate->tail, (Bytes{1, 2, 3}));
    auto boxless = readRoutingAggregate(routing(0, 0, {}).bytes());
    ASSERT_TRUE(boxless);
    EXPECT_FALSE(boxless->hasBox);
    // Without a box the entry count follows the flag directly. A reader that skipped 8 box bytes
    // anyway would start in the wrong place.
    EXPECT_EQ(boxless->entries.size(), 3u) << "no box bytes before the entries";

    auto system = readSgSystem(sgSystem(4).bytes());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->valueC, 3u);
    ASSERT_EQ(system->pairs.size(), 2u);
    // The words run from 100 to 103, so the second pair is 102 and 103.
    EXPECT_EQ(system->pairs[1], std::make_pair(102u, 103u));

    EXPECT_EQ(entryWords(0x0C900FDB), 9u);
    EXPECT_EQ(entryWords(kPoolCornersKind), 4u);
    // Zero marks a kind that has no known entry size; readWordTable gives nothing for such a
    // table.
    EXPECT_EQ(entryWords(5), 0u);
}

// Writers report a value they cannot store by throwing, unlike the readers, which return an empty
// optional. The exact message is part of what is checked.
TEST(LotRecords, writersRefuseWhatTheyCannotStore) {
    // Flag and tail must agree: 0 goes with an empty tail and 1 with a filled one. Each of these
    // three breaks that rule in its own way.
    RoutingAggregate tailWithoutFlag;
    tailWithoutFlag.tail = {1};
    RoutingAggregate flagWithoutTail;
    flagWithoutTail.tailFlag = 1;
    RoutingAggregate flagTwo;
    flagTwo.tailFlag = 2;
    flagTwo.tail = {1};
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string message;
    } cases[] = {
        {"pool corners of 6 words",
         [] {
             // Six words are one and a half entries of four.
             writeWordTable({kPoolCornersKind, std::vector<std::uint32_t>(6)});
         },
         "lot record: not a table of whole entries"},
        {"word table of kind 5",
         [] {
             // The four words would fit a four-word kind, but entryWords gives 0 for kind 5. It
             // must be rejected before any remainder is taken, as that would divide by zero.
             writeWordTable({5, std::vector<std::uint32_t>(4)});
         },
         "lot record: not a table of whole entries"},
        {"tail without its flag", [&] { writeRoutingAggregate(tailWithoutFlag); },
         "routing aggregate: objects that cannot be written"},
        {"flag without a tail", [&] { writeRoutingAggregate(flagWithoutTail); },
         "routing aggregate: objects that cannot be written"},
        {"tail flag 2", [&] { writeRoutingAggregate(flagTwo); }, "routing aggregate: objects that cannot be written"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.write), c.message) << c.name;

    // The caller passes only the flag and two values; the leading word 3 comes from the writer.
    Bytes flag = writeFlagRecord({true, 7, 8});
    EXPECT_EQ(flag, named().u32(3).u32(1).u32(7).u32(8).bytes());
}

} // namespace
} // namespace wrn::lotrecords
