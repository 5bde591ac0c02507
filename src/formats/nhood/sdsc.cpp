/*
 * Reads a Zora's description in two ways. parse handles versions from 30 up, sizes the person data
 * by the data version and keeps what follows the ids as unread bytes. readRecord accepts only the
 * one layout that writeRecord produces and takes it apart to the last byte, so reader and writer
 * must change together.
 */
#include "formats/nhood/sdsc.h"

#include "formats/binary_reader.h"
#include "formats/lossless_read.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>

namespace wrn::sdsc {
namespace {

constexpr std::uint32_t kListVersion = 3;

// One step of the person-data count: it holds from this data version until the next row.
struct Band {
    int version;
    int count;
};

// No row for version 47: it has the count of 46.
constexpr Band kBands[] = {
    {0, 64},   {3, 80},   {6, 81},   {7, 83},   {8, 88},   {9, 89},   {10, 91},  {11, 92},  {12, 102}, {13, 104},
    {14, 107}, {15, 111}, {16, 112}, {17, 118}, {18, 119}, {19, 121}, {20, 122}, {21, 123}, {22, 124}, {23, 144},
    {24, 157}, {25, 158}, {26, 161}, {27, 162}, {28, 163}, {29, 165}, {30, 166}, {31, 167}, {32, 170}, {33, 178},
    {34, 179}, {35, 180}, {36, 186}, {37, 189}, {38, 192}, {39, 193}, {40, 194}, {41, 195}, {42, 199}, {43, 200},
    {44, 200}, {45, 201}, {46, 204}, {48, 216}, {49, 219}, {50, 226}, {51, 228}, {52, 229}, {53, 230}, {54, 231}};

std::optional<Record> readWholeRecord(BinaryReader& reader) {
    // The operands run left to right, so the three words are read in stored order; the data
    // version has to appear twice.
    if (reader.u32() != kWrittenVersion || reader.u32() != kWrittenDataVersion || reader.u32() != kWrittenDataVersion)
        return std::nullopt;
    Record record;
    for (std::int16_t& value : record.personData)
        value = reader.i16();
    record.neighborId = reader.i16();
    record.zoraId = reader.u32();
    if (reader.u32() != kListVersion) return std::nullopt;
    record.list.resize(reader.checkedCount(reader.u32(), 4));
    for (std::uint32_t& value : record.list)
        value = reader.u32();
    // Record has no field for this byte and the writer puts 0, so another value would be lost.
    if (reader.u8() != 0) return std::nullopt;
    record.endValueA = reader.u32();
    record.endValueB = reader.u32();
    if (reader.left() != 0) return std::nullopt;
    return record;
}

} // namespace

// The last row not above the version wins, so kBands must stay in ascending order. Version 47
// gives 204 from the row for 46, versions past 54 give 231, and a negative version gives 0. The
// row for kWrittenDataVersion has to agree with kWrittenDataCount, the fixed array size in Record.
int personDataCount(int dataVersion) {
    int count = 0;
    for (const Band& band : kBands)
        if (band.version <= dataVersion) count = band.count;
    return count;
}

ZoraDescription parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    ZoraDescription description;
    description.version = reader.u32();
    if (description.version < 30) throw std::runtime_error("sdsc: version too old");
    description.dataVersion = reader.i32();
    if (description.dataVersion > 0) {
        description.dataVersion2 = reader.u32();
        // A zero here means that the ids follow at once, whatever count the first data version
        // would give.
        if (description.dataVersion2 != 0) {
            description.personData.resize(static_cast<std::size_t>(personDataCount(description.dataVersion)));
            for (std::int16_t& value : description.personData)
                value = reader.i16();
        }
    }
    description.neighborId = reader.i16();
    description.zoraId = reader.u32();
    auto rest = reader.bytes(reader.left());
    description.rest.assign(rest.begin(), rest.end());
    return description;
}

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) { return readOrNothing(bytes, readWholeRecord); }

// The person data has no count in front; its length follows from the data version written above
// it.
std::vector<std::uint8_t> writeRecord(const Record& record) {
    BinaryWriter writer;
    writer.u32(kWrittenVersion);
    writer.u32(kWrittenDataVersion);
    writer.u32(kWrittenDataVersion);
    for (std::int16_t value : record.personData)
        writer.u16(static_cast<std::uint16_t>(value));
    writer.u16(static_cast<std::uint16_t>(record.neighborId));
    writer.u32(record.zoraId);
    writer.u32(kListVersion);
    buildframe::writeCount(writer, record.list.size());
    for (std::uint32_t value : record.list)
        writer.u32(value);
    writer.bytes.push_back(0);
    writer.u32(record.endValueA);
    writer.u32(record.endValueB);
    return std::move(writer.bytes);
}

} // namespace wrn::sdsc
