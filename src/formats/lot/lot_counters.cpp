/*
 * Reads and writes four small records that start straight with their own words, which is why the
 * readers pass NameHeader::None and the writers begin from an empty BinaryWriter. Each reader
 * hands keep a lambda that takes the fields in stored order, and the writer below it puts out the
 * same constants and fields in the same order. A change to one side of a pair has to be made on
 * the other too.
 */
#include "formats/lot/lot_counters.h"

#include "formats/lot/build_record_frame.h"
#include "formats/lot/lot_records_reader.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::lotrecords {

namespace {
constexpr std::uint32_t kDnaIndexVersion = 1;
constexpr std::uint32_t kNeighborCounterVersion = 203;
constexpr std::uint32_t kArchiveCounterWord = 4;
constexpr std::uint32_t kNeighborhoodInfoVersion = 10;
} // namespace

std::optional<std::vector<std::uint32_t>> readDnaIndex(std::span<const std::uint8_t> bytes) {
    return keep(
        bytes,
        [](Reader& in) {
            in.expect(kDnaIndexVersion);
            // The 4 is the size in bytes of one stored instance.
            std::vector<std::uint32_t> instances(in.count(4));
            for (std::size_t i = 0; i < instances.size(); ++i) {
                instances[i] = in.u32();
                // A repeated instance is refused as well as a falling one: 3, 5, 5 fails at the
                // third. writeDnaIndex throws for the same lists, so what is read can be written
                // again.
                if (i > 0 && instances[i] <= instances[i - 1]) throw NotWritten{};
            }
            return instances;
        },
        NameHeader::None);
}

std::vector<std::uint8_t> writeDnaIndex(const std::vector<std::uint32_t>& instances) {
    // Starting at 1 lets an empty list and a single instance pass. The check comes first, so a bad
    // list throws before any output is built.
    for (std::size_t i = 1; i < instances.size(); ++i)
        if (instances[i] <= instances[i - 1]) throw std::runtime_error("DNA index: instances not in ascending order");
    BinaryWriter out;
    out.u32(kDnaIndexVersion);
    buildframe::writeCount(out, instances.size());
    for (std::uint32_t instance : instances)
        out.u32(instance);
    return std::move(out.bytes);
}

std::optional<std::uint16_t> readShortRecord(std::span<const std::uint8_t> bytes) {
    return keep(
        bytes,
        [](Reader& in) {
            // The record type doubles as the first stored word. With the version, a zero word and
            // the 16-bit value, the record takes 4 + 4 + 4 + 2 = 14 bytes.
            in.expect(kNeighborCounterType);
            in.expect(kNeighborCounterVersion);
            in.expect(0);
            return in.u16();
        },
        NameHeader::None);
}

std::vector<std::uint8_t> writeShortRecord(std::uint16_t value) {
    BinaryWriter out;
    out.u32(kNeighborCounterType);
    out.u32(kNeighborCounterVersion);
    out.u32(0);
    out.u16(value);
    return std::move(out.bytes);
}

std::optional<std::uint32_t> readArchiveCounter(std::span<const std::uint8_t> bytes) {
    return keep(
        bytes,
        [](Reader& in) {
            // A fixed word and the counter, 8 bytes in all.
            in.expect(kArchiveCounterWord);
            return in.u32();
        },
        NameHeader::None);
}

std::vector<std::uint8_t> writeArchiveCounter(std::uint32_t value) {
    BinaryWriter out;
    out.u32(kArchiveCounterWord);
    out.u32(value);
    return std::move(out.bytes);
}

std::optional<NeighborhoodInfo> readNeighborhoodInfo(std::span<const std::uint8_t> bytes) {
    return keep(
        bytes,
        [](Reader& in) {
            in.expect(kNeighborhoodInfoVersion);
            NeighborhoodInfo info;
            info.firstText = in.fullText();
            info.valueA = in.u32();
            info.valueB = in.u32();
            info.secondText = in.fullText();
            // Goes through pointers so that one loop fills the four fields; their order here must
            // match the list in writeNeighborhoodInfo.
            for (std::uint32_t* value : {&info.valueC, &info.valueD, &info.valueE, &info.valueF})
                *value = in.u32();
            // The last four bytes are stored raw, without a length in front.
            auto tail = in.bytes(info.bytes.size());
            std::copy(tail.begin(), tail.end(), info.bytes.begin());
            return info;
        },
        NameHeader::None);
}

std::vector<std::uint8_t> writeNeighborhoodInfo(const NeighborhoodInfo& info) {
    BinaryWriter out;
    out.u32(kNeighborhoodInfoVersion);
    // Both texts carry a 32-bit length, so with both empty the record still takes 40 bytes.
    putFullText(out, info.firstText);
    out.u32(info.valueA);
    out.u32(info.valueB);
    putFullText(out, info.secondText);
    for (std::uint32_t value : {info.valueC, info.valueD, info.valueE, info.valueF})
        out.u32(value);
    out.bytes.insert(out.bytes.end(), info.bytes.begin(), info.bytes.end());
    return std::move(out.bytes);
}

} // namespace wrn::lotrecords
