/*
 * Checks the small fixed-form records: the DNA index, the two counters and the neighborhood info.
 * Good records are built by hand and compared with both the reader and the writer, so the two
 * cannot agree on a wrong layout unnoticed. A reader answers a bad record with no value, while the
 * DNA index writer fails with a message.
 */
#include "formats/lot/lot_counters.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::lotrecords {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// The count is passed apart from the instances so that a test can state a wrong one. Returning the
// builder lets the caller append stray bytes.
BuildRecordBuilder dnaIndex(std::uint32_t count, std::vector<std::uint32_t> instances) {
    BuildRecordBuilder record;
    record.u32(1).u32(count);
    for (std::uint32_t instance : instances)
        record.u32(instance);
    return record;
}

// The tail bytes run 0xA0, 0xA1, 0xA2 and so on, so a lost or shifted byte shows.
BuildRecordBuilder neighborhoodInfo(std::size_t tailBytes) {
    BuildRecordBuilder record;
    record.u32(10).countedText("Pleasantview").u32(1).u32(2).countedText("").u32(3).u32(4).u32(5).u32(6);
    for (std::size_t i = 0; i < tailBytes; ++i)
        record.u8(static_cast<std::uint8_t>(0xA0 + i));
    return record;
}

TEST(DnaIndex, takesOnlyStrictlyAscendingInstances) {
    EXPECT_EQ(readDnaIndex(dnaIndex(2, {5, 7}).bytes()), (std::vector<std::uint32_t>{5, 7}));
    EXPECT_EQ(readDnaIndex(dnaIndex(1, {9}).bytes()), (std::vector<std::uint32_t>{9}));
    // A count of 0 is a valid record: the result holds an empty list, which is not the same as no
    // result.
    EXPECT_EQ(readDnaIndex(dnaIndex(0, {}).bytes()), std::vector<std::uint32_t>{});
    struct Case {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"repeated instance", dnaIndex(2, {5, 5}).bytes()},
        {"falling instances", dnaIndex(2, {7, 5}).bytes()},
        {"count 3 with two instances", dnaIndex(3, {1, 2}).bytes()},
        {"byte after the instances", dnaIndex(1, {1}).u8(0).bytes()},
        {"version 2", BuildRecordBuilder().u32(2).u32(0).bytes()},
        {"count missing", BuildRecordBuilder().u32(1).bytes()},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(readDnaIndex(c.bytes)) << c.name;
}

TEST(DnaIndex, writerRefusesInstancesOutOfOrder) {
    EXPECT_EQ(writeDnaIndex({5, 7}), dnaIndex(2, {5, 7}).bytes());
    // The eight bytes are the version word and a count of 0.
    EXPECT_EQ(writeDnaIndex({}).size(), 8u);
    // Falling and repeated instances share one message, as the order must be strict in the writer
    // too.
    EXPECT_EQ(failureOf([] { writeDnaIndex({7, 5}); }), "DNA index: instances not in ascending order");
    EXPECT_EQ(failureOf([] { writeDnaIndex({4, 4}); }), "DNA index: instances not in ascending order");
}

TEST(Counters, takeOnlyTheirExactRecords) {
    // Three words and a 16-bit value make the 14 bytes. The refusals below add a byte, change the
    // third word, change the second, and drop the last byte.
    Bytes counter = BuildRecordBuilder().u32(kNeighborCounterType).u32(203).u32(0).u16(0x1234).bytes();
    ASSERT_EQ(counter.size(), 14u);
    EXPECT_EQ(readShortRecord(counter), std::uint16_t(0x1234));
    EXPECT_EQ(writeShortRecord(0x1234), counter);
    Bytes archive = BuildRecordBuilder().u32(4).u32(77).bytes();
    EXPECT_EQ(readArchiveCounter(archive), 77u);
    EXPECT_EQ(writeArchiveCounter(77), archive);

    Bytes longer = counter;
    longer.push_back(0);
    EXPECT_FALSE(readShortRecord(longer));
    EXPECT_FALSE(readShortRecord(BuildRecordBuilder().u32(kNeighborCounterType).u32(203).u32(1).u16(1).bytes()));
    EXPECT_FALSE(readShortRecord(BuildRecordBuilder().u32(kNeighborCounterType).u32(202).u32(0).u16(1).bytes()));
    EXPECT_FALSE(readShortRecord(Bytes(counter.begin(), counter.end() - 1)));
    EXPECT_FALSE(readArchiveCounter(BuildRecordBuilder().u32(3).u32(77).bytes()));
    EXPECT_FALSE(readArchiveCounter(BuildRecordBuilder().u32(4).u32(77).u8(0).bytes()));
}

// The record must end right after the four tail bytes, so three and five both fail. Both texts
// have their own lengths, which puts the tail at no fixed offset.
TEST(NeighborhoodInfo, keepsTheRecordWithExactlyFourBytesAtTheEnd) {
    Bytes bytes = neighborhoodInfo(4).bytes();
    auto info = readNeighborhoodInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->firstText, "Pleasantview");
    EXPECT_EQ(info->valueB, 2u);
    EXPECT_EQ(info->secondText, "");
    EXPECT_EQ(info->valueF, 6u);
    EXPECT_EQ(info->bytes, (std::array<std::uint8_t, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(writeNeighborhoodInfo(*info), bytes);

    EXPECT_FALSE(readNeighborhoodInfo(neighborhoodInfo(3).bytes()));
    EXPECT_FALSE(readNeighborhoodInfo(neighborhoodInfo(5).bytes()));
    EXPECT_FALSE(readNeighborhoodInfo(BuildRecordBuilder().u32(9).countedText("").bytes()));
    // The text length claims 0xFFFFFFF0 bytes with none behind it.
    EXPECT_FALSE(readNeighborhoodInfo(BuildRecordBuilder().u32(10).u32(0xFFFFFFF0).bytes())) << "text past the end";
}

} // namespace
} // namespace wrn::lotrecords
