/*
 * Reads a lot's simulator record for three uses and writes it back. All readers check the magic
 * after the name header and use savedGlobalCount to find where the globals end, since what follows
 * has no fixed offset. parse takes the globals and one later value, readLotValue takes just the
 * numbers that lotValue adds up, and readRecord takes the whole record. writeRecord puts the
 * newest version only, so readRecord fills in what older versions lack.
 */
#include "formats/nhood/simi.h"

#include "formats/binary_reader.h"
#include "formats/lossless_read.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace wrn::simi {

namespace {

constexpr std::uint32_t kOldestRecordVersion = 148;
constexpr std::uint32_t kFiveLotValuesVersion = 173;
constexpr std::uint32_t kSimulatorValueVersion = 212;
constexpr std::size_t kGlobalStartingAtOne = 57; // records before version 203 don't store it
constexpr std::uint32_t kFourFifths = 0x3F4CCCCD;

struct GlobalStep {
    unsigned fromVersion;
    int globals;
};

// From each version on, until the next row.
constexpr GlobalStep kGlobalSteps[] = {
    {0, 0},    {18, 32},  {64, 33},  {112, 34}, {117, 35}, {121, 36}, {124, 37}, {125, 40},
    {140, 43}, {141, 44}, {142, 45}, {146, 46}, {161, 50}, {163, 51}, {167, 52}, {170, 53},
    {171, 54}, {175, 55}, {197, 56}, {202, 57}, {203, 58}, {212, 60},
};

// Fills the first `count` bytes and leaves the rest of the array as it was; `count` must not
// exceed N.
template <std::size_t N>
void readBytes(BinaryReader& reader, std::array<std::uint8_t, N>& into, std::size_t count = N) {
    auto bytes = reader.bytes(count);
    std::copy(bytes.begin(), bytes.end(), into.begin());
}

} // namespace

// The last row reached wins, so the rows must stay in ascending order: version 150 gives 46,
// version 17 gives 0. No row may exceed kGlobalCount, because the callers index arrays of that
// size with the result.
int savedGlobalCount(unsigned version) {
    int globals = 0;
    for (const GlobalStep& step : kGlobalSteps)
        if (version >= step.fromVersion) globals = step.globals;
    return globals;
}

SimulatorState parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skipNameHeader();
    if (reader.u32() != kMagic) throw std::runtime_error("SIMI: no magic");
    SimulatorState state;
    state.version = reader.u32();
    reader.u32(); // reserved
    int count = savedGlobalCount(state.version);
    for (int i = 0; i < count; ++i)
        state.globals[i] = reader.i16();
    // The 14 bytes are the 10 skipped and the 4 of the value; with fewer left the value stays
    // empty instead of failing the parse.
    if (state.version >= kSimulatorValueVersion && reader.left() >= 14) {
        reader.skip(10);
        state.simulatorValue = reader.u32();
    }
    return state;
}

std::optional<LotValue> readLotValue(std::span<const std::uint8_t> bytes) {
    // Covers the name header, magic, version and reserved word, which are read before the full
    // size can be worked out.
    if (bytes.size() < 76) return std::nullopt;
    BinaryReader reader{bytes};
    reader.pos = kNameHeaderSize;
    if (reader.u32() != kMagic) return std::nullopt;
    std::uint32_t version = reader.u32();
    if (version < 37) return std::nullopt;
    bool fiveValues = version >= kFiveLotValuesVersion;
    std::size_t globals = static_cast<std::size_t>(savedGlobalCount(version));
    // Those 76 bytes, the 22 skipped below and three values of 4 bytes make 110; the value added
    // in version 173 makes 114. A version 173 record has 54 globals and so needs 222 bytes.
    if (bytes.size() < 2 * globals + (fiveValues ? 114 : 110)) return std::nullopt;

    LotValue value;
    reader.u32(); // reserved
    for (std::size_t i = 0; i < globals; ++i) {
        std::int16_t global = reader.i16();
        if (i == 21) value.global21 = global;
    }
    // In readRecord's layout these are the 10 raw bytes, two 32-bit values and the first lot
    // value, so `first` here is lotValues[1] there.
    reader.skip(22);
    value.first = reader.i32();
    value.second = reader.i32();
    if (fiveValues) value.third = reader.i32();
    value.fourth = reader.i32();
    return value;
}

// With first 100, second 50, third 0 and fourth 7, the fourth adds 5 (5.6 cut off), giving 155, or
// 105 without the second.
std::int32_t lotValue(const LotValue& value, bool leaveOutSecond) {
    float fourFifths = std::bit_cast<float>(kFourFifths);
    // Truncation toward zero; the product of an i32 and 0.8 always fits in 64 bits.
    std::int64_t total = static_cast<std::int64_t>(static_cast<float>(value.fourth) * fourFifths);
    total += value.first;
    if (!leaveOutSecond) total += value.second;
    total += value.third;
    // The sum is made in 64 bits and held to the 32-bit range, so large values stop at the limit
    // instead of wrapping.
    total = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(total);
}

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) {
    return readOrNothing(bytes, [](BinaryReader& reader) -> std::optional<Record> {
        Record record;
        readBytes(reader, record.header);
        if (reader.u32() != kMagic) return std::nullopt;
        std::uint32_t version = reader.u32();
        if (version < kOldestRecordVersion || version > kVersion) return std::nullopt;
        if (reader.u32() != 0) return std::nullopt;
        int count = savedGlobalCount(version);
        for (int i = 0; i < count; ++i)
            record.globals[i] = reader.i16();
        // Versions 148 to 202 store at most 57 globals, indexes 0 to 56, so this one would
        // otherwise stay 0.
        if (version < 203) record.globals[kGlobalStartingAtOne] = 1;
        readBytes(reader, record.rawBytes);
        record.simulatorValue = reader.u32();
        record.secondValue = reader.u32();
        if (version >= kFiveLotValuesVersion) {
            for (std::uint32_t& slot : record.lotValues)
                slot = reader.u32();
        } else {
            // Slot 3 came with version 173 and stays 0 for older records.
            for (std::size_t slot : {0u, 1u, 2u, 4u})
                record.lotValues[slot] = reader.u32();
        }
        for (Block& block : record.blocks) {
            std::uint32_t kind = reader.u32();
            if (kind != 1 && kind != 2) return std::nullopt;
            // Kind 1 is 8 bytes shorter. Those bytes stay 0, and the block becomes kind 2 to match
            // the 40 bytes the writer puts.
            readBytes(reader, block.bytes, kind == 1 ? 32 : 40);
            block.kind = 2;
        }
        if (reader.left() != 0) return std::nullopt;
        return record;
    });
}

// Nothing here varies in length, so the result is 498 bytes whatever version was read. The kind in
// each block is ignored and 2 is written.
std::vector<std::uint8_t> writeRecord(const Record& record) {
    BinaryWriter writer;
    writer.bytes.assign(record.header.begin(), record.header.end());
    writer.u32(kMagic);
    writer.u32(kVersion);
    writer.u32(0);
    for (std::int16_t global : record.globals)
        writer.u16(static_cast<std::uint16_t>(global));
    writer.bytes.insert(writer.bytes.end(), record.rawBytes.begin(), record.rawBytes.end());
    writer.u32(record.simulatorValue);
    writer.u32(record.secondValue);
    for (std::uint32_t slot : record.lotValues)
        writer.u32(slot);
    for (const Block& block : record.blocks) {
        writer.u32(2);
        writer.bytes.insert(writer.bytes.end(), block.bytes.begin(), block.bytes.end());
    }
    return std::move(writer.bytes);
}

} // namespace wrn::simi
